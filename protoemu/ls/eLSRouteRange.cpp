#include "eLSRouteRange.h"

#include "eArchive.h"
#include "eLSRouter.h"
#include "eRouteRange.h"

ELSRouteRange::ELSRouteRange()
{
    ELSRouteRange::Reset();
}

ELSRouteRange::ELSRouteRange(const ELSRouteRange& other)
    : EmProto_EAnyIpRouteRange(other), m_localId(other.m_localId), m_flapInfo(other.m_flapInfo)
{
}

ELSRouteRange::ELSRouteRange(const EmProto_EAnyIpRouteRange& other)
{
    ELSRouteRange::Reset();
    ELSRouteRange::Assign(other);
}

ELSRouteRange::~ELSRouteRange()
{
    ELSRouteRange::Reset();
}

void ELSRouteRange::Reset()
{
    m_localId = 0;
    m_flapInfo.Reset();
    EmProto_EAnyIpRouteRange::Reset();
}

void ELSRouteRange::Swap(EmProto_EAnyIpRouteRange& other)
{
    EmProto_EAnyIpRouteRange::Swap(other);
    if (auto* range = dynamic_cast<ELSRouteRange*>(&other)) {
        std::swap(m_localId, range->m_localId);
        std::swap(m_flapInfo, range->m_flapInfo);
    }
}

void ELSRouteRange::Assign(const EmProto_EAnyIpRouteRange& other)
{
    if (&other == this) return;
    if (dynamic_cast<const ELSRouteRange*>(&other) != nullptr) {
        // Built through the receiver's own class, so a derived range takes
        // its own fields too (its Assign overrides this one).
        ELSRouteRange copy(static_cast<const ELSRouteRange&>(other));
        ELSRouteRange::Swap(copy);
    } else {
        EmProto_EAnyIpRouteRange::Assign(other);
    }
}

void ELSRouteRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_localId << m_flapInfo;
    EmProto_EAnyIpRouteRange::SerializeOut(ar);
}

void ELSRouteRange::SerializeIn(EmProto_EArchive& ar)
{
    ELSRouteRange::Reset();
    const uint32_t version = ar.GetUnsigned();
    if (version != kVersion && version != static_cast<uint32_t>(kVersionLegacyRange) &&
        version != static_cast<uint32_t>(kVersionLegacyRangeFlag)) {
        EMPROTO_SERIALIZE_ERROR("ELSRouteRange::SerializeIn");
    }
    ar >> m_localId >> m_flapInfo;
    if (version == kVersion) {
        EmProto_EAnyIpRouteRange::SerializeIn(ar);
        return;
    }
    if (version == static_cast<uint32_t>(kVersionLegacyRangeFlag)) ar.GetUnsigned();
    EmProto_ERouteRange old;
    ar >> old;
    TakeLegacyRange(old);
    TakeLegacyMetric(old.GetMetric());
}

void ELSRouteRange::TakeLegacyRange(const EmProto_ERouteRange& old)
{
    SetAddress(old.GetAddress());
    SetCount(old.GetCount());
    SetMaskStart(old.GetMaskStart());
    SetMaskEnd(old.GetMaskEnd());
}

void ELSRouteRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent == nullptr) return;
    m_parent = dynamic_cast<const ELSRouter*>(parent);
}

void ELSRouteRange::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_parent) m_parent->GetComponentId(path);
    path.Append(ELSRouter::kRouteRangeList);
    path.Append(m_localId);
}

bool ELSRouteRange::IsRouteRangeComponentId(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == ELSRouter::kRouteRangeList;
}

uint32_t ELSRouteRange::GetRouteRangeLocalIdFromPath(const EmProto_EComponentId& path)
{
    return IsRouteRangeComponentId(path) ? path.GetId(4) : 0xFFFFFFFFu;
}
