#include "eISISSPBNodeTopologyRange.h"

#include <iterator>
#include <utility>

#include "eArchive.h"
#include "eISISSPBNetworkTopology.h"
#include "eISISSPBTopologyRanges.h"

// ---- I-SID ranges ----

void EISISSPBMNodeISIDRange::Swap(EISISSPBMNodeISIDRange& o)
{
    std::swap(m_id, o.m_id);
    std::swap(m_values, o.m_values);
}

void EISISSPBMNodeISIDRange::Reset()
{
    EISISSPBMNodeISIDRange fresh;
    Swap(fresh);
}

const EmProto_EMACAddress& EISISSPBMNodeISIDRange::GetMac(unsigned n) const
{
    switch (n) {
    case 1: return m_values.mac13;
    case 2: return m_values.mac14;
    case 3: return m_values.mac22;
    default: return m_values.mac23;
    }
}

void EISISSPBMNodeISIDRange::SetMac(unsigned n, const EmProto_EMACAddress& mac)
{
    const_cast<EmProto_EMACAddress&>(GetMac(n)) = mac;
}

// router path, 44, topology, 15, node topology range, 1, base VID range, 5, ID
bool EISISSPBMNodeISIDRange::IsIsidRangeComponentId(const EmProto_EComponentId& path)
{
    return EISISComponentPath::Matches(path, 11,
                                       {{3, 44},
                                        {5, EISISSPBNodeTopologyRange::kListIndex},
                                        {7, EISISSPBNodeBaseVIDRange::kListIndex},
                                        {9, kListIndex}});
}

uint32_t EISISSPBMNodeISIDRange::GetIsidRangeIdFromComponentId(const EmProto_EComponentId& path)
{
    return EISISComponentPath::IdIf(path, IsIsidRangeComponentId(path));
}

bool EISISSPBMNodeISIDRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                         EmProto_EArchive& ar)
{
    if (first == last) return false;
    if (!m_values.Edit(*first, ar)) EMPROTO_SERIALIZE_ERROR_TEXT("EISISSPBMNodeISIDRange::ProcessEdit", "Unknown ID");
    return true;
}

void EISISSPBMNodeISIDRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    m_values.Write(ar, m_id);
}

void EISISSPBMNodeISIDRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    if (!m_values.Read(ar, ar.GetSigned(), m_id)) EMPROTO_SERIALIZE_ERROR("EISISSPBMNodeISIDRange::SerializeIn");
}

// ---- base VID ranges ----

EISISSPBNodeBaseVIDRange::EISISSPBNodeBaseVIDRange() : EISISComponentObject(1), m_isidRanges(this) {}

EISISSPBNodeBaseVIDRange::EISISSPBNodeBaseVIDRange(const EISISSPBNodeBaseVIDRange& o)
    : EISISComponentObject(o), m_isidRanges(o.m_isidRanges, this), m_values(o.m_values)
{
    m_isidRanges.SetParent(this);
}

EISISSPBNodeBaseVIDRange& EISISSPBNodeBaseVIDRange::operator=(const EISISSPBNodeBaseVIDRange& o)
{
    if (this != &o) {
        EISISComponentObject::operator=(o);
        m_isidRanges = o.m_isidRanges;
        m_isidRanges.SetParent(this);
        m_values = o.m_values;
    }
    return *this;
}

void EISISSPBNodeBaseVIDRange::Swap(EISISSPBNodeBaseVIDRange& o)
{
    std::swap(m_id, o.m_id);
    m_isidRanges.Swap(o.m_isidRanges);
    std::swap(m_values, o.m_values);
    m_isidRanges.SetParent(this);
    o.m_isidRanges.SetParent(&o);
}

void EISISSPBNodeBaseVIDRange::Reset()
{
    EISISSPBNodeBaseVIDRange fresh;
    Swap(fresh);
}

uint32_t EISISSPBNodeBaseVIDRange::AddIsidRange(const EISISSPBMNodeISIDRange& range)
{
    EISISSPBMNodeISIDRange copy(range);
    copy.SetIsidStart(m_values.NumberIsid(copy.GetIsidStart()));
    return m_isidRanges.GetIDAt(m_isidRanges.AddCopy(copy));
}

// router path, 44, topology, 15, node topology range, 1, ID
bool EISISSPBNodeBaseVIDRange::IsBaseVidRangeComponentId(const EmProto_EComponentId& path)
{
    return EISISComponentPath::Matches(path, 9, {{3, 44}, {5, EISISSPBNodeTopologyRange::kListIndex}, {7, kListIndex}});
}

uint32_t EISISSPBNodeBaseVIDRange::GetBaseVidRangeIdFromComponentId(const EmProto_EComponentId& path)
{
    return EISISComponentPath::IdIf(path, IsBaseVidRangeComponentId(path));
}

bool EISISSPBNodeBaseVIDRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                           EmProto_EArchive& ar)
{
    if (first == last) return false;
    if (*first == 0) {
        // The value is read and dropped: the entry stays advertised.
        EmProto_ReadFromArchive<bool>(ar);
        m_values.enabled = true;
        return true;
    }
    if (!m_values.Edit(*first, ar)) {
        EMPROTO_SERIALIZE_ERROR_TEXT("EISISSPBNodeBaseVIDRange::ProcessEdit", "Unknown ID");
    }
    return true;
}

void EISISSPBNodeBaseVIDRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    m_values.Write(ar, m_id);
    m_isidRanges.SerializeOut(ar);
}

void EISISSPBNodeBaseVIDRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    if (!m_values.Read(ar, ar.GetSigned(), m_id)) EMPROTO_SERIALIZE_ERROR("EISISSPBNodeBaseVIDRange::SerializeIn");
    m_isidRanges.SerializeIn(ar);
    m_isidRanges.SetParent(this);
}

// ---- node topology ranges ----

EISISSPBNodeTopologyRange::EISISSPBNodeTopologyRange()
    : m_cistRootId(EISISSPBBytes::DefaultCistRootId()), m_baseVidRanges(this)
{
}

EISISSPBNodeTopologyRange::EISISSPBNodeTopologyRange(const EISISSPBNodeTopologyRange& o)
    : EISISComponentObject(o),
      m_active(o.m_active),
      m_enabled(o.m_enabled),
      m_cistRootPathCost(o.m_cistRootPathCost),
      m_spbMetricA(o.m_spbMetricA),
      m_spbMetricB(o.m_spbMetricB),
      m_bridgeMac(o.m_bridgeMac),
      m_topologyId(o.m_topologyId),
      m_portCount(o.m_portCount),
      m_portId(o.m_portId),
      m_mcid(o.m_mcid),
      m_cistRootId(o.m_cistRootId),
      m_baseVidRanges(o.m_baseVidRanges, this)
{
    m_baseVidRanges.SetParent(this);
}

EISISSPBNodeTopologyRange& EISISSPBNodeTopologyRange::operator=(const EISISSPBNodeTopologyRange& o)
{
    if (this != &o) {
        // Copy and exchange; the parent stays.
        EISISSPBNodeTopologyRange copy(o);
        Swap(copy);
    }
    return *this;
}

void EISISSPBNodeTopologyRange::Swap(EISISSPBNodeTopologyRange& o)
{
    std::swap(m_id, o.m_id);
    std::swap(m_active, o.m_active);
    std::swap(m_enabled, o.m_enabled);
    std::swap(m_cistRootPathCost, o.m_cistRootPathCost);
    std::swap(m_spbMetricA, o.m_spbMetricA);
    std::swap(m_spbMetricB, o.m_spbMetricB);
    m_bridgeMac.Swap(o.m_bridgeMac);
    std::swap(m_topologyId, o.m_topologyId);
    std::swap(m_portCount, o.m_portCount);
    std::swap(m_portId, o.m_portId);
    std::swap(m_mcid, o.m_mcid);
    std::swap(m_cistRootId, o.m_cistRootId);
    m_baseVidRanges.Swap(o.m_baseVidRanges);
    m_baseVidRanges.SetParent(this);
    o.m_baseVidRanges.SetParent(&o);
}

void EISISSPBNodeTopologyRange::Reset()
{
    EISISSPBNodeTopologyRange fresh;
    Swap(fresh);
}

void EISISSPBNodeTopologyRange::SetCistRootId(const EmProto_EBlob& bytes)
{
    m_cistRootId = EISISSPBBytes::Sized(bytes, kBridgeIdSize);
}

EISISSPBNodeBaseVIDRange* EISISSPBNodeTopologyRange::GetBaseVidRangeAt(unsigned position)
{
    if (position >= m_baseVidRanges.Size()) return nullptr;
    return m_baseVidRanges.GetItem(std::next(m_baseVidRanges.Begin(), position));
}

const EISISSPBNodeBaseVIDRange* EISISSPBNodeTopologyRange::GetBaseVidRangeAt(unsigned position) const
{
    return const_cast<EISISSPBNodeTopologyRange*>(this)->GetBaseVidRangeAt(position);
}

uint32_t EISISSPBNodeTopologyRange::AddBaseVidRange(const EISISSPBNodeBaseVIDRange& range)
{
    return m_baseVidRanges.GetIDAt(m_baseVidRanges.AddCopy(range));
}

// router path, 44, topology, 15, ID
bool EISISSPBNodeTopologyRange::IsNodeTopologyRangeComponentId(const EmProto_EComponentId& path)
{
    return EISISComponentPath::Matches(path, 7, {{3, 44}, {5, kListIndex}});
}

uint32_t EISISSPBNodeTopologyRange::GetNodeTopologyRangeIdFromComponentId(const EmProto_EComponentId& path)
{
    return EISISComponentPath::IdIf(path, IsNodeTopologyRangeComponentId(path));
}

bool EISISSPBNodeTopologyRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                            EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case 1: ar >> m_enabled; return true;
    case 2: m_cistRootPathCost = ar.GetUnsigned(); return true;
    case 3: SetSpbMetricA(ar.GetUnsigned()); return true;
    case 5: SetSpbMetricB(ar.GetUnsigned()); return true;
    case 6: ar >> m_bridgeMac; return true;
    case 7: SetTopologyId(ar.GetUnsigned()); return true;
    case 8: SetPortCount(ar.GetUnsigned()); return true;
    case 9: SetPortId(ar.GetUnsigned()); return true;
    case 10:
    case 11:
    case 12:
    case 13: m_mcid.Edit(*first - 10, ar); return true;
    case 14: SetCistRootId(EmProto_ReadFromArchive<EmProto_EBlob>(ar)); return true;
    default: EMPROTO_SERIALIZE_ERROR_TEXT("EISISSPBNodeTopologyRange::ProcessEdit", "Unknown ID");
    }
}

void EISISSPBNodeTopologyRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_id << m_active << m_enabled << m_cistRootPathCost << m_spbMetricA << m_spbMetricB << m_bridgeMac
       << m_topologyId << m_portCount << m_portId;
    m_mcid.Write(ar);
    ar << m_cistRootId;
    m_baseVidRanges.SerializeOut(ar);
}

void EISISSPBNodeTopologyRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    switch (ar.GetSigned()) {
    case 2: ar >> m_id; break;
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISSPBNodeTopologyRange::SerializeIn");
    }
    ar >> m_active >> m_enabled >> m_cistRootPathCost >> m_spbMetricA >> m_spbMetricB >> m_bridgeMac >> m_topologyId >>
        m_portCount >> m_portId;
    // Texts are stored as read.
    m_mcid.Read(ar, false);
    ar >> m_cistRootId;
    m_baseVidRanges.SerializeIn(ar);
    m_baseVidRanges.SetParent(this);
}

void EISISSPBNodeTopologyRange::GetComponentId(EmProto_EComponentId& path) const
{
    ItemPath(kListIndex, path);
}
