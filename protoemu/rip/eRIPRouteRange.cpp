#include "eRIPRouteRange.h"

#include <utility>

#include "eConfigCommandPath.h"
#include "eRIPRouter.h"
#include "eRouteRange.h"

ERIPRouteRange::ERIPRouteRange() = default;

ERIPRouteRange::ERIPRouteRange(const ERIPRouteRange& other) : EmProto_EAnyIpRouteRange()
{
    ERIPRouteRange::Assign(other);
}

ERIPRouteRange::~ERIPRouteRange() = default;

void ERIPRouteRange::Reset()
{
    EmProto_EAnyIpRouteRange::Reset();
    m_localId = 0;
    m_flapInfo.Reset();
    m_routeTag = 0;
    m_nextHop = EmProto_EIPAddress();
    m_metric = kDefaultMetric;
}

void ERIPRouteRange::Swap(EmProto_EAnyIpRouteRange& other)
{
    EmProto_EAnyIpRouteRange::Swap(other);
    if (auto* range = dynamic_cast<ERIPRouteRange*>(&other)) {
        std::swap(m_localId, range->m_localId);
        std::swap(m_flapInfo, range->m_flapInfo);
        std::swap(m_routeTag, range->m_routeTag);
        m_nextHop.Swap(range->m_nextHop);
        std::swap(m_metric, range->m_metric);
    }
}

void ERIPRouteRange::Assign(const ERIPRouteRange& other)
{
    if (&other == this) return;
    // Through the virtual reset: an engine's table entry clears its own state.
    Reset();
    EmProto_EAnyIpRouteRange::Assign(other);
    m_localId = other.m_localId;
    m_flapInfo = other.m_flapInfo;
    m_routeTag = other.m_routeTag;
    m_nextHop = other.m_nextHop;
    m_metric = other.m_metric;
}

void ERIPRouteRange::Assign(const EmProto_EAnyIpRouteRange& other)
{
    if (&other == this) return;
    Reset();
    EmProto_EAnyIpRouteRange::Assign(other);
}

void ERIPRouteRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_localId << m_flapInfo << m_routeTag << m_nextHop << m_metric;
    EmProto_EAnyIpRouteRange::SerializeOut(ar);
}

void ERIPRouteRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    const uint32_t version = ar.GetUnsigned();
    if (version == static_cast<uint32_t>(kVersion)) {
        ar >> m_localId >> m_flapInfo >> m_routeTag >> m_nextHop >> m_metric;
        EmProto_EAnyIpRouteRange::SerializeIn(ar);
    } else if (version == kVersionLegacyRange || version == kVersionLegacyRangeFlag) {
        ReadLegacyRange(ar, version == kVersionLegacyRangeFlag);
    } else {
        EMPROTO_SERIALIZE_ERROR("ERIPRouteRange::SerializeIn");
    }
}

void ERIPRouteRange::ReadLegacyRange(EmProto_EArchive& ar, bool flagInFront)
{
    ar >> m_localId >> m_flapInfo;
    bool enabled = false;
    if (flagInFront) ar >> enabled;
    ar >> m_routeTag >> m_nextHop;
    EmProto_ERouteRange old;
    ar >> old;
    SetAddress(old.GetAddress());
    SetCount(old.GetCount());
    SetMaskStart(old.GetMaskStart());
    SetMaskEnd(old.GetMaskEnd());
    m_metric = old.GetMetric();
    // The first form's own flag wins over the one its stored range kept.
    SetEnabled(flagInFront ? enabled : old.IsEnabled());
}

void ERIPRouteRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent == nullptr) return;
    m_parent = dynamic_cast<const ERIPRouter*>(parent);
}

void ERIPRouteRange::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_parent != nullptr) {
        m_parent->GetComponentId(path);
        path.Append(ERIPRouter::kRouteRangeList);
    }
    path.Append(m_localId);
}

void ERIPRouteRange::SetNextHop(const EmProto_EIPAddress& address)
{
    m_nextHop.Set(address.GetAddressBytes(), address.GetFamily());
}

bool ERIPRouteRange::ApplyFieldEdit(const std::vector<ERIPRouteRange*>& ranges, const EmProto_eHal::FieldPath& path,
                                    EmProto_EArchive& ar)
{
    if (path.empty()) return false;
    if (path[0] != 0) {
        const std::vector<EmProto_EAnyIpRouteRange*> routes(ranges.begin(), ranges.end());
        return EmProto_EAnyIpRouteRange::ApplyFieldEdit(routes, path, ar);
    }
    if (path.size() < 2) return false;
    auto each = [&](auto store) { return EmProto_eHal::CommandPath::StoreInEach(ranges, store); };
    switch (path[1]) {
    case kFieldFlap: {
        const auto flap = EmProto_ReadFromArchive<EmProto_EFlapInfo>(ar);
        return each([&](ERIPRouteRange& r) { r.SetFlapInfo(flap); });
    }
    case kFieldRouteTag: {
        const auto tag = EmProto_ReadFromArchive<uint16_t>(ar);
        return each([&](ERIPRouteRange& r) { r.SetRouteTag(tag); });
    }
    case kFieldNextHop: {
        const auto hop = EmProto_ReadFromArchive<EmProto_EIPAddress>(ar);
        return each([&](ERIPRouteRange& r) { r.SetNextHop(hop); });
    }
    case kFieldMetric: {
        const auto metric = EmProto_ReadFromArchive<uint32_t>(ar);
        return each([&](ERIPRouteRange& r) { r.SetMetric(metric); });
    }
    default: return false;
    }
}
