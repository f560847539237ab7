// The least neighbour range a BGP neighbour-range list can hold: an address
// range, a local ID, a parent, one property of its own (a tag) and route
// ranges that are plain route ranges with an ID. Its SetAddressRange marks
// every route range with the range's first address, standing for the real
// ranges' refresh of their routes from the neighbour. Shared by the list's
// tests and its fuzz target.
#pragma once

#include <cstdint>

#include "eArchive.h"
#include "eBGPNeighborRangeList.h"
#include "eIPAddress.h"
#include "eRouteRange.h"
#include "eUniqueIDMap.h"

namespace bgpstub {

struct Config {};

class Range;

class Route : public EmProto_ERouteRange {
public:
    uint32_t GetLocalId() const { return m_id; }
    void SetLocalId(uint32_t id) { m_id = id; }
    void SetParent(const Range* parent) { m_parent = parent; }
    const Range* GetParent() const { return m_parent; }

    // The first address of the neighbour range last refreshed from.
    const EmProto_EIPAddress& GetNeighborStart() const { return m_neighborStart; }
    void SetNeighborStart(const EmProto_EIPAddress& start) { m_neighborStart = start; }

    void SerializeOut(EmProto_EArchive& ar) const
    {
        GetAddress().SerializeOut(ar);
        ar << GetCount();
        m_neighborStart.SerializeOut(ar);
    }
    void SerializeIn(EmProto_EArchive& ar)
    {
        EmProto_EIPAddress first;
        first.SerializeIn(ar);
        SetAddress(first);
        SetCount(ar.GetUnsigned());
        m_neighborStart.SerializeIn(ar);
    }

private:
    uint32_t m_id = 0;
    const Range* m_parent = nullptr;
    EmProto_EIPAddress m_neighborStart;
};

class Range {
public:
    static constexpr int kVersion = 1;
    using Routes = EmProto_EUniqueIDMap<Route, const Range*>;

    Range() : m_routes(this) {}
    Range(const Range& other) : m_routes(this) { CopyFrom(other, false); }
    Range& operator=(const Range& other)
    {
        if (this != &other) CopyFrom(other, false);
        return *this;
    }
    virtual ~Range() = default;

    EmProto_EIPAddressRange GetAddressRange() const { return m_addresses; }
    uint32_t GetAddressCount() const { return m_addresses.GetCount(); }
    void SetAddressRange(const EmProto_EIPAddressRange& addresses)
    {
        m_addresses = addresses;
        for (auto it = m_routes.Begin(); it != m_routes.End(); ++it) {
            m_routes.GetItem(it)->SetNeighborStart(addresses.GetStart());
        }
    }
    uint32_t GetLocalId() const { return m_id; }
    Range& SetLocalId(uint32_t id)
    {
        m_id = id;
        return *this;
    }
    void SetParent(const Config* parent) { m_parent = parent; }
    const Config* GetParent() const { return m_parent; }
    uint32_t GetTag() const { return m_tag; }
    void SetTag(uint32_t tag) { m_tag = tag; }

    // Refused when a route range with that first address is held; else a
    // new one under the next route ID with the route-range values of `route`.
    bool AddRouteRange(const EmProto_ERouteRange& route)
    {
        for (auto it = m_routes.Begin(); it != m_routes.End(); ++it) {
            if (m_routes.GetItem(it)->GetAddress() == route.GetAddress()) return false;
        }
        Route* added = m_routes.GetItem(m_routes.AddNew());
        static_cast<EmProto_ERouteRange&>(*added) = route;
        return true;
    }
    void RemoveRouteRange(const EmProto_EIPAddress& first)
    {
        for (auto it = m_routes.Begin(); it != m_routes.End(); ++it) {
            if (m_routes.GetItem(it)->GetAddress() == first) {
                m_routes.Erase(it);
                return;
            }
        }
    }
    void ClearRouteRanges() { m_routes.Clear(); }
    uint32_t GetRouteRangeCount() const { return m_routes.GetCount(); }
    Routes::Iterator RouteRangesBegin() { return m_routes.Begin(); }
    Routes::Iterator RouteRangesEnd() { return m_routes.End(); }
    Routes& GetRouteRanges() { return m_routes; }
    const Routes& GetRouteRanges() const { return m_routes; }

    void CopyFrom(const Range& source, bool keepRouteRanges)
    {
        m_addresses = source.m_addresses;
        m_id = source.m_id;
        m_tag = source.m_tag;
        if (!keepRouteRanges) m_routes = source.m_routes;
    }

    void SerializeOut(EmProto_EArchive& ar) const
    {
        ar << kVersion << m_tag;
        m_addresses.SerializeOut(ar);
        m_routes.SerializeOut(ar);
    }
    void SerializeIn(EmProto_EArchive& ar)
    {
        if (ar.GetSigned() != kVersion) EMPROTO_SERIALIZE_ERROR("bgpstub::Range::SerializeIn");
        ar >> m_tag;
        m_addresses.SerializeIn(ar);
        m_routes.SerializeIn(ar);
    }

private:
    EmProto_EIPAddressRange m_addresses;
    uint32_t m_id = 0;
    uint32_t m_tag = 0;
    const Config* m_parent = nullptr;
    Routes m_routes;  // parent: this range
};

inline EmProto_EArchive& operator>>(EmProto_EArchive& ar, Range& range)
{
    range.SerializeIn(ar);
    return ar;
}

inline EmProto_EArchive& operator<<(EmProto_EArchive& ar, const Range& range)
{
    range.SerializeOut(ar);
    return ar;
}

using List = EBGPNeighborRangeList<Range, Config>;

}  // namespace bgpstub
