#include "eISISSPBNetworkTopology.h"

#include <algorithm>

#include "eArchive.h"

// ---- topology data ----

EISISSPBNetworkTopologyData::EISISSPBNetworkTopologyData() : EISISTopologyDataKind(kKindSpb), m_nodeTopologyRanges(this)
{
}

EISISSPBNetworkTopologyData::EISISSPBNetworkTopologyData(const EISISSPBNetworkTopologyData& other)
    : EISISTopologyDataKind(other),
      m_nodeTopologyRanges(other.m_nodeTopologyRanges, this),
      m_isReachabilityMetric(other.m_isReachabilityMetric)
{
    m_nodeTopologyRanges.SetParent(this);
}

std::shared_ptr<EISISNetworkTopologyData> EISISSPBNetworkTopologyData::Clone() const
{
    return std::make_shared<EISISSPBNetworkTopologyData>(*this);
}

void EISISSPBNetworkTopologyData::SetIsReachabilityMetric(uint32_t metric)
{
    m_isReachabilityMetric = std::min(metric, kMaxReachabilityMetric);
}

uint32_t EISISSPBNetworkTopologyData::AddNodeTopologyRange(const EISISSPBNodeTopologyRange& range)
{
    return m_nodeTopologyRanges.GetIDAt(m_nodeTopologyRanges.AddCopy(range));
}

// The host-name settings and the system-ID start and step are the base's
// members, archived around this kind's own.
const EmProto_eHal::ConfigFields<EISISSPBNetworkTopologyData>& EISISSPBNetworkTopologyData::Fields()
{
    using R = EISISSPBNetworkTopologyData;
    using B = EISISNetworkTopologyData;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISSPBNetworkTopologyData::SerializeIn",
        .version = kSpbVersion,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::View<&B::GetHostNameEnabled, &B::SetHostNameEnabled>("hostNameEnabled").Archived(1),
        F::View<&B::GetHostName, &B::SetHostName>("hostName").Archived(1),
        F::Member<&R::m_nodeTopologyRanges>("nodeTopologyRanges").Archived(1),
        F::View<&B::GetStartSystemId, &B::SetStartSystemId>("startSystemId").Archived(1),
        F::View<&B::GetSystemIdIncrement, &B::StoreSystemIdIncrement>("systemIdIncrement").Archived(1),
        F::Member<&R::m_isReachabilityMetric>("isReachabilityMetric")
            .Setter<&R::SetIsReachabilityMetric>()
            .Archived(1)
            .Edit(kFieldIsReachabilityMetric),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// ---- node data ----

EISISSPBNetworkTopologyNodeData::EISISSPBNetworkTopologyNodeData()
    : EISISTopologyDataKind(kKindSpb), m_nodeTopologyRanges(nullptr)
{
}

EISISSPBNetworkTopologyNodeData::EISISSPBNetworkTopologyNodeData(const EISISSPBNetworkTopologyNodeData& other)
    : EISISTopologyDataKind(other),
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

// Version 2 put the node's instances in front; a version-1 node keeps
// those it has.
const EmProto_eHal::ConfigFields<EISISSPBNetworkTopologyNodeData>& EISISSPBNetworkTopologyNodeData::Fields()
{
    using R = EISISSPBNetworkTopologyNodeData;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISSPBNetworkTopologyNodeData::SerializeIn",
        .version = kSpbVersion,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_nodeTopologyRanges>("nodeTopologyRanges").Archived(2),
        F::Member<&R::m_spSourceId>("spSourceId").Setter<&R::SetSpSourceId>().Archived(1).Edit(kFieldSpSourceId),
        F::Member<&R::m_bridgePriority>("bridgePriority")
            .Setter<&R::SetBridgePriority>()
            .EditAs<uint16_t>()
            .Archived(1)
            .Edit(kFieldBridgePriority),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
