#include "eISISSPBNetworkTopology.h"

#include <algorithm>

#include "eArchive.h"

// ---- topology data ----

EISISSPBNetworkTopologyData::EISISSPBNetworkTopologyData() : EISISNetworkTopologyData(kKindSpb), m_nodeTopologyRanges(this)
{
}

EISISSPBNetworkTopologyData::EISISSPBNetworkTopologyData(const EISISSPBNetworkTopologyData& other)
    : EISISNetworkTopologyData(other),
      m_nodeTopologyRanges(other.m_nodeTopologyRanges, this),
      m_isReachabilityMetric(other.m_isReachabilityMetric)
{
    m_nodeTopologyRanges.SetParent(this);
}

std::shared_ptr<EISISNetworkTopologyData> EISISSPBNetworkTopologyData::Clone() const
{
    return std::make_shared<EISISSPBNetworkTopologyData>(*this);
}

void EISISSPBNetworkTopologyData::Reset()
{
    ResetBase();
    m_nodeTopologyRanges.Clear();
    m_isReachabilityMetric = 10;
}

void EISISSPBNetworkTopologyData::SetIsReachabilityMetric(uint32_t metric)
{
    m_isReachabilityMetric = std::min(metric, kMaxReachabilityMetric);
}

uint32_t EISISSPBNetworkTopologyData::AddNodeTopologyRange(const EISISSPBNodeTopologyRange& range)
{
    return m_nodeTopologyRanges.GetIDAt(m_nodeTopologyRanges.AddCopy(range));
}

bool EISISSPBNetworkTopologyData::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                              EmProto_EArchive& ar)
{
    if (EISISNetworkTopologyData::ProcessEdit(first, last, ar)) return true;
    if (first == last || *first != kFieldIsReachabilityMetric) return false;
    SetIsReachabilityMetric(ar.GetUnsigned());
    return true;
}

void EISISSPBNetworkTopologyData::SerializeOut(EmProto_EArchive& ar) const
{
    EISISNetworkTopologyData::SerializeOut(ar);
    ar << kSpbVersion;
    WriteHostName(ar);
    m_nodeTopologyRanges.SerializeOut(ar);
    WriteSystemIds(ar);
    ar << m_isReachabilityMetric;
}

void EISISSPBNetworkTopologyData::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    EISISNetworkTopologyData::SerializeIn(ar);
    if (ar.GetSigned() != kSpbVersion) EMPROTO_SERIALIZE_ERROR("EISISSPBNetworkTopologyData::SerializeIn");
    ReadHostName(ar);
    m_nodeTopologyRanges.SerializeIn(ar);
    ReadSystemIds(ar);
    ar >> m_isReachabilityMetric;
}

// ---- node data ----

EISISSPBNetworkTopologyNodeData::EISISSPBNetworkTopologyNodeData()
    : EISISNetworkTopologyNodeData(kKindSpb), m_nodeTopologyRanges(nullptr)
{
}

EISISSPBNetworkTopologyNodeData::EISISSPBNetworkTopologyNodeData(const EISISSPBNetworkTopologyNodeData& other)
    : EISISNetworkTopologyNodeData(other),
      m_spSourceId(other.m_spSourceId),
      m_bridgePriority(other.m_bridgePriority),
      m_nodeTopologyRanges(other.m_nodeTopologyRanges, nullptr)
{
}

std::shared_ptr<EISISNetworkTopologyNodeData> EISISSPBNetworkTopologyNodeData::Clone() const
{
    return std::make_shared<EISISSPBNetworkTopologyNodeData>(*this);
}

uint32_t EISISSPBNetworkTopologyNodeData::AddNodeTopologyRange(const EISISSPBNodeTopologyRange& range)
{
    return m_nodeTopologyRanges.GetIDAt(m_nodeTopologyRanges.AddCopy(range));
}

bool EISISSPBNetworkTopologyNodeData::ProcessEdit(EmProto_eHal::FieldIterator first,
                                                  EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    if (EISISNetworkTopologyNodeData::ProcessEdit(first, last, ar)) return true;
    if (first == last) return false;
    switch (*first) {
    case kFieldSpSourceId: SetSpSourceId(ar.GetUnsigned()); return true;
    case kFieldBridgePriority: SetBridgePriority(EmProto_ReadFromArchive<uint16_t>(ar)); return true;
    default: return false;
    }
}

void EISISSPBNetworkTopologyNodeData::SerializeOut(EmProto_EArchive& ar) const
{
    EISISNetworkTopologyNodeData::SerializeOut(ar);
    ar << kSpbVersion;
    m_nodeTopologyRanges.SerializeOut(ar);
    ar << m_spSourceId << m_bridgePriority;
}

void EISISSPBNetworkTopologyNodeData::SerializeIn(EmProto_EArchive& ar)
{
    EISISNetworkTopologyNodeData::SerializeIn(ar);
    m_spSourceId = 0;
    m_bridgePriority = 0x8000;
    switch (ar.GetSigned()) {
    case 2: m_nodeTopologyRanges.SerializeIn(ar); break;
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISSPBNetworkTopologyNodeData::SerializeIn");
    }
    ar >> m_spSourceId >> m_bridgePriority;
}
