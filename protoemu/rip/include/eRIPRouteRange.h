// ERIPRouteRange: one block of routes an emulated RIP router advertises:
// the networks of an EmProto_EAnyIpRouteRange, and what RIP sends with each
// of them (route tag, next hop, metric), with the range's flapping settings
// and its key in its router's range list.
#pragma once

#include <cstdint>
#include <vector>

#include "eAnyIpRouteRange.h"
#include "eArchive.h"
#include "eComponentId.h"
#include "eFlapInfo.h"
#include "eIPAddress.h"

class ERIPRouter;

class ERIPRouteRange : public EmProto_EAnyIpRouteRange {
public:
    static constexpr int kVersion = 1;
    // Older forms that held an EmProto_ERouteRange; the first of them kept
    // the enable flag in front of the route tag.
    static constexpr uint32_t kVersionLegacyRange = 0x2080301;
    static constexpr uint32_t kVersionLegacyRangeFlag = 0x2080300;
    static constexpr uint32_t kDefaultMetric = 1;

    // The RIP fields of a field edit, the element after a leading 0.
    enum Field : uint32_t { kFieldFlap = 1, kFieldRouteTag = 2, kFieldNextHop = 3, kFieldMetric = 4 };

    ERIPRouteRange();
    // Every field but the parent, which the map sets.
    ERIPRouteRange(const ERIPRouteRange& other);
    ERIPRouteRange& operator=(const ERIPRouteRange& other)
    {
        Assign(other);
        return *this;
    }
    ~ERIPRouteRange() override;

    virtual void Reset();
    // The generic parts always; the RIP fields too when `other` is a RIP
    // range. Parents stay where they are.
    virtual void Swap(EmProto_EAnyIpRouteRange& other);
    virtual void Assign(const ERIPRouteRange& other);
    // Only the networks; the RIP fields go back to their defaults.
    virtual void Assign(const EmProto_EAnyIpRouteRange& other);
    virtual void SerializeOut(EmProto_EArchive& ar) const;
    virtual void SerializeIn(EmProto_EArchive& ar);

    uint32_t GetLocalId() const { return m_localId; }
    bool SetID(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const ERIPRouter* GetParent() const { return m_parent; }
    void SetParent(const ERIPRouter* router) { m_parent = router; }
    // Null leaves the parent as it is; a component that is no RIP router
    // leaves the range without one.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    // The router's path, 1, the local ID; the local ID alone without a router.
    void GetComponentId(EmProto_EComponentId& path) const;

    const EmProto_EFlapInfo& GetFlapInfo() const { return m_flapInfo; }
    void SetFlapInfo(const EmProto_EFlapInfo& flap) { m_flapInfo = flap; }
    uint16_t GetRouteTag() const { return m_routeTag; }
    void SetRouteTag(uint16_t tag) { m_routeTag = tag; }
    const EmProto_EIPAddress& GetNextHop() const { return m_nextHop; }
    void SetNextHop(const EmProto_EIPAddress& address);
    uint32_t GetMetric() const { return m_metric; }
    void SetMetric(uint32_t metric) { m_metric = metric; }

    // One field edit read once and stored in every range of the list: a path
    // that does not start with 0 edits the networks, [0, F] the RIP field F.
    // True when a range took the value.
    static bool ApplyFieldEdit(const std::vector<ERIPRouteRange*>& ranges, const EmProto_eHal::FieldPath& path,
                               EmProto_EArchive& ar);

private:
    void ReadLegacyRange(EmProto_EArchive& ar, bool flagInFront);

    uint32_t m_localId = 0;  // given by the router's list
    EmProto_EFlapInfo m_flapInfo;
    EmProto_EIPAddress m_nextHop;
    uint32_t m_metric = kDefaultMetric;
    const ERIPRouter* m_parent = nullptr;  // not owned; set by the router's list
    uint16_t m_routeTag = 0;
};
