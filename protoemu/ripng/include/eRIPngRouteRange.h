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

class ERIPngRouter;

class ERIPngRouteRange : public EmProto_EAnyIpRouteRange {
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

    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const ERIPngRouter* GetParent() const { return m_router; }
    ERIPngRouteRange* SetParent(const ERIPngRouter* router);
    // Null leaves the router as it is; a component that is no RIPng router
    // leaves the range without one.
    ERIPngRouteRange* SetParent(const EmProto_eHal::ConfigComponent2* parent);
    // The router's path, 2, the local ID; without a router 2 and the local ID.
    void GetIDPath(EmProto_EComponentId& path) const;
    void GetComponentId(EmProto_EComponentId& path) const { GetIDPath(path); }

    uint16_t GetRouteTag() const { return m_routeTag; }
    void SetRouteTag(uint16_t tag) { m_routeTag = tag; }
    uint16_t GetMetric() const { return m_metric; }
    void SetMetric(uint16_t metric) { m_metric = metric; }
    const EmProto_EIPAddress& GetNextHop() const { return m_nextHop; }
    void SetNextHop(const EmProto_EIPAddress& address) { m_nextHop = address; }

private:
    void CopyOwnFields(const ERIPngRouteRange& other);

    const ERIPngRouter* m_router = nullptr;  // not owned; set by the router's list
    uint32_t m_localId = 0;                  // given by the router's list
    uint16_t m_routeTag = 0;
    uint16_t m_metric = kDefaultMetric;
    EmProto_EIPAddress m_nextHop;            // IPv6 :: after Reset
};
