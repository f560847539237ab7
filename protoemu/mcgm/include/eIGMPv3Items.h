// The objects of an IGMPv3 tree (RFC 3376): hosts, queriers, group ranges
// and source ranges as the MCGM bases give them, with what IGMPv3 adds, and
// the lists and factories that make every object of an IGMPv3 tree an
// IGMPv3 object. The host process's IGMPv3 handler reads them; no daemon
// message is built from them in this library.
//
// Each class writes its own version word in front of the base's archive and
// takes the base's field edits under a first ID of 0 (a group range's
// PackingFlag is [0, 1]).
#pragma once

#include <cstdint>

#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eMCGMDerived.h"
#include "eMCGMGroupRange.h"
#include "eMCGMHost.h"
#include "eMCGMLists.h"
#include "eMCGMRouter.h"
#include "eMCGMSourceRange.h"

class EIGMPv3SourceRange : public EMCGMDerived<EMCGMSourceRange, EIGMPv3SourceRange> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kListReadFunction = "EIGMPv3SourceRangeList::SerializeIn";

    EIGMPv3SourceRange() = default;
    // The base part of any source range.
    explicit EIGMPv3SourceRange(const EMCGMSourceRange& other) : EMCGMDerived(other) {}
    static const EmProto_eHal::ConfigFields<EIGMPv3SourceRange>& Fields();
};

class EIGMPv3GroupRange : public EMCGMDerived<EMCGMGroupRange, EIGMPv3GroupRange> {
public:
    static constexpr int kVersion = 2;
    static constexpr const char* kListReadFunction = "EIGMPv3GroupRangeList::SerializeIn";

    // GroupFrom 224.0.0.0; IGMPv3 source ranges.
    EIGMPv3GroupRange();
    // The base part of any group range; GroupRangeParameter only from an
    // IGMPv3 one (0 otherwise).
    explicit EIGMPv3GroupRange(const EMCGMGroupRange& other);
    EIGMPv3GroupRange(const EIGMPv3GroupRange& other);
    EIGMPv3GroupRange& operator=(const EIGMPv3GroupRange& other);
    static const EmProto_eHal::ConfigFields<EIGMPv3GroupRange>& Fields();

    uint32_t GetGroupRangeParameter() const { return m_groupRangeParameter; }
    void SetGroupRangeParameter(uint32_t value) { m_groupRangeParameter = value; }

private:
    uint32_t m_groupRangeParameter = 0;  // the host process's; archived and copied only
};

class EIGMPv3Router : public EMCGMLimitedRouter<EIGMPv3Router> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kListReadFunction = "EIGMPv3RouterList::SerializeIn";
    // Milliseconds: RFC 3376 section 4.1.1's maximum response code carries
    // tenths of a second up to 31744 (3174.4 s); below 100 ms is one tenth.
    static constexpr EmProto_eHal::FieldClamp kQueryResponseRule{.min = 100, .max = 3174400};
    static constexpr EmProto_eHal::FieldClamp kLastMemberQueryRule = kQueryResponseRule;

    // Version 2.
    EIGMPv3Router();
    // The base part of any router, its version included.
    explicit EIGMPv3Router(const EMCGMRouter& other) : EMCGMLimitedRouter(other) {}
    static const EmProto_eHal::ConfigFields<EIGMPv3Router>& Fields();
};

class EIGMPv3Host : public EMCGMQueryHost<EIGMPv3Host, 2, 3> {
public:
    static constexpr int kVersion = 2;
    static constexpr const char* kListReadFunction = "EIGMPv3HostList::SerializeIn";

    // Version 2; IGMPv3 group ranges.
    EIGMPv3Host();
    // The base part of any host; the IGMPv3 fields from an IGMPv3 host,
    // else their defaults and version 3.
    explicit EIGMPv3Host(const EMCGMHost& other);
    EIGMPv3Host(const EIGMPv3Host& other) = default;
    EIGMPv3Host& operator=(const EIGMPv3Host& other);
    // The base part; from a host of another class RespToQueries and
    // MaxResponseTime take their defaults and the version stays as copied.
    EIGMPv3Host& operator=(const EMCGMHost& other);
    static const EmProto_eHal::ConfigFields<EIGMPv3Host>& Fields();

    const EmProto_EIPAddress& GetHostAddress() const { return m_hostAddress; }
    // The address the host's interface needs (its interface requirement).
    const EmProto_EIPAddress& GetAddress() const { return m_hostAddress; }
    void SetHostAddress(const EmProto_EIPAddress& address) { m_hostAddress = address; }

private:
    EmProto_EIPAddress m_hostAddress;  // the host process's
};

using EIGMPv3SourceRangeList = EMCGMList<EMCGMSourceRange, EIGMPv3SourceRange>;
using EIGMPv3GroupRangeList = EMCGMList<EMCGMGroupRange, EIGMPv3GroupRange>;
using EIGMPv3RouterList = EMCGMList<EMCGMRouter, EIGMPv3Router>;
using EIGMPv3HostList = EMCGMList<EMCGMHost, EIGMPv3Host>;
using EIGMPv3SourceRangeFactory = EMCGMItemFactory<EMCGMSourceRange, EIGMPv3SourceRange>;
using EIGMPv3GroupRangeFactory = EMCGMItemFactory<EMCGMGroupRange, EIGMPv3GroupRange>;
using EIGMPv3RouterFactory = EMCGMItemFactory<EMCGMRouter, EIGMPv3Router>;
using EIGMPv3HostFactory = EMCGMItemFactory<EMCGMHost, EIGMPv3Host>;
using EIGMPv3SourceRangeListFactory = EMCGMListFactory<EMCGMSourceRange, EIGMPv3SourceRange>;
using EIGMPv3GroupRangeListFactory = EMCGMListFactory<EMCGMGroupRange, EIGMPv3GroupRange>;
using EIGMPv3RouterListFactory = EMCGMListFactory<EMCGMRouter, EIGMPv3Router>;
using EIGMPv3HostListFactory = EMCGMListFactory<EMCGMHost, EIGMPv3Host>;
