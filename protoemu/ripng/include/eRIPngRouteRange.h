// ERIPngRouteRange: one block of IPv6 routes an emulated RIPng router
// advertises: the networks of an EmProto_EAnyIpRouteRange, and what RIPng
// sends with each of them (route tag, metric, next hop), with its key in
// its router's range list.
#pragma once

#include <cstdint>

#include "eAnyIpRouteRange.h"
#include "eArchive.h"
#include "eComponentId.h"
#include "eIPAddress.h"
#include "eRIPngChild.h"

class ERIPngRouter;

class ERIPngRouteRange : public EmProto_EAnyIpRouteRange,
                         public ERIPngChild<ERIPngRouteRange, ERIPngRouter, kRipngRouteRangeList> {
public:
    static constexpr int kVersion = 1;
    static constexpr uint16_t kDefaultMetric = 1;
    static constexpr uint16_t kMaxMetric = 15;  // RFC 2080 section 2.1: 16 is infinity

    // The RIPng fields of a field edit: the element after a leading 0.
    enum Field : uint32_t { kFieldRouteTag = 1, kFieldMetric = 2, kFieldNextHop = 3 };

    // An IPv6 range at :: with next hop :: and metric 1, not enabled.
    ERIPngRouteRange();
    // Every field, the router included.
    ERIPngRouteRange(const ERIPngRouteRange& other);
    // Every field but the router.
    ERIPngRouteRange& operator=(const ERIPngRouteRange& other);
    ~ERIPngRouteRange() override;

    // The defaults of a new range; the router stays.
    void Reset();
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
    // A path that does not start with 0 edits the networks; [0, F] the
    // RIPng field F. True when the path named a field.
    bool ProcessEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar);

    uint16_t GetRouteTag() const { return m_routeTag; }
    void SetRouteTag(uint16_t tag) { m_routeTag = tag; }
    uint16_t GetMetric() const { return m_metric; }
    void SetMetric(uint16_t metric) { m_metric = metric; }
    const EmProto_EIPAddress& GetNextHop() const { return m_nextHop; }
    void SetNextHop(const EmProto_EIPAddress& address) { m_nextHop = address; }

private:
    void CopyOwnFields(const ERIPngRouteRange& other);

    uint16_t m_routeTag = 0;
    uint16_t m_metric = kDefaultMetric;
    EmProto_EIPAddress m_nextHop;            // IPv6 :: after Reset
};
