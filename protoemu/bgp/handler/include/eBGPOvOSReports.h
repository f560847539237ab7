// The daemon's reports as records: a neighbour's summary statistics (the
// client's statistics list, answered 6/3), a route report (5/5) and the
// label-install status (answered 5/7). Each decoder reads only the bytes it is given and
// refuses a report that does not fit in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eClientID.h"
#include "eComponentId.h"
#include "eConfigIPRouteExtInfo.h"
#include "eConfigIPRoutePrefix.h"
#include "eConfigIPRouteRange.h"
#include "eIPAddress.h"
#include "eOutgoingMessage.h"
#include "eStatList.h"
#include "ov_wire_bgp.h"

namespace EBGP {

// The names of the peer states (values of statistic 65).
const EmProto_EStat::ValueNames& PeerStateNames();

class SummaryStatsReport {
public:
    static constexpr uint32_t kReplyType = 6;
    static constexpr uint32_t kReplySubType = 3;
    static constexpr int32_t kStatCount = 71;

    SummaryStatsReport() { Init(); }
    // Addresses IPv4 0.0.0.0, counters 0, texts empty, active.
    void Init();
    // The 828-byte record at `record`; false (nothing read) when `size` is
    // shorter.
    bool Decode(const uint8_t* record, std::size_t size);
    std::string ToString() const;
    // The BGP per-neighbour statistics, 65 named by the peer states, with
    // this record's values; 63 only when active.
    void FillStatList(EmProto_EStatList& list) const;
    void BuildReply(EmProto_eHal::EmProto_EOutgoingMessage& out, const std::string& protocol) const;

    EmProto_EStatId ListId() const;
    const EmProto_eHal::EmProto_EClientID& Client() const { return m_client; }
    uint32_t Value(int32_t id) const { return id >= 0 && id < kStatCount ? m_values[id] : 0; }
    // The text of statistic 0, 1, 4, 5, 32 or 33; empty for the others.
    std::string Text(int32_t id) const;
    bool Active() const { return m_active; }

private:
    uint32_t m_values[kStatCount] = {};
    EmProto_EIPAddress m_addresses[4];  // ids 0, 1, 4, 5
    std::string m_lastErrorReceived;
    std::string m_lastErrorSent;
    std::string m_statId;
    bool m_active = true;
    EmProto_eHal::EmProto_EClientID m_client;
};

// The answer to an Install or Clear Labels request: values the library
// only passes on, named after their place.
class OvOSLabelInstallStatus {
public:
    static constexpr uint32_t kReplyType = 5;
    static constexpr uint32_t kReplySubType = 7;

    // The record from the report's first byte; false when it does not fit
    // in `size` bytes (the record is then left as far as it was read).
    bool Decode(const uint8_t* report, std::size_t size);
    // The path, A to G without the route count, and the routes, as a 5/7
    // protocol message to the record's client.
    void ToHostReply(EmProto_eHal::EmProto_EOutgoingMessage& out, const std::string& protocol) const;

    EmProto_eHal::EmProto_EClientID client;
    EmProto_EComponentId path;
    uint32_t a = 0;
    uint16_t b = 0;  // address family, 1 for IPv4
    uint16_t c = 0;
    uint16_t d = 0;
    uint16_t routeCount = 0;
    uint16_t e = 0;
    uint16_t f = 0;
    uint32_t g = 0;
    std::vector<EmProto_eHal::BasicIPRouteRange> routes;
};

// A route report (routes a client asked for): the client, the object's
// path (prefixed by 3), the family, the flags and the routes of its kind
// ((flags >> 1) & 7: 0 prefixes, 1 with attributes, 2 with a second
// level of them; other kinds carry none the library reads).
class RouteReport {
public:
    static constexpr uint32_t kReplyType = 5;
    static constexpr uint32_t kReplySubType = 5;

    RouteReport() { Init(); }
    void Init();
    // False when the report, or any of the routes it counts, does not fit
    // in `size` bytes.
    bool Decode(const uint8_t* report, std::size_t size);
    std::string ToString() const;
    void BuildReply(EmProto_eHal::EmProto_EOutgoingMessage& out, const std::string& protocol) const;
    unsigned Kind() const { return (flags >> OV_BGP_RR_KIND_SHIFT) & OV_BGP_RR_KIND_MASK; }
    std::size_t RouteCount() const;

    EmProto_eHal::EmProto_EClientID client;
    EmProto_EComponentId path;
    uint16_t afi = 0;
    uint16_t safi = 0;
    uint32_t flags = 0;
    std::vector<EmProto_eHal::EmProto_ConfigIPRoutePrefix> prefixes;
    std::vector<EmProto_eHal::ConfigIPRouteExtInfo> extended;
    std::vector<EmProto_eHal::ConfigIPRouteExtInfoLevel2> level2;
};

}  // namespace EBGP
