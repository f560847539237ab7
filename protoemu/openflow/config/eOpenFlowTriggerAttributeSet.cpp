#include "eOpenFlowTriggerAttributeSet.h"

namespace OpenFlow {

namespace {

struct FlagBit {
    uint8_t itemFlag;
    unsigned bit;
};
constexpr FlagBit kFlagBits[] = {{1, 1u << 0}, {3, 1u << 1}, {4, 1u << 2}};

}  // namespace

TriggerAttributeSet& TriggerAttributeSet::operator=(const TriggerAttributeSet& other)
{
    selectionMask = other.selectionMask;
    if (this == &other) return *this;
    flowStat.Assign(other.flowStat);
    aggregateStat.Assign(other.aggregateStat);
    portStat.Assign(other.portStat);
    // The vendor-message copy, then the timeout the statistics add.
    vendorStat.Assign(static_cast<const EVendorMsgTriggerAttribute&>(other.vendorStat));
    vendorStat.timeout = other.vendorStat.timeout;
    vendorMessage.Assign(other.vendorMessage);
    descriptionStat.Assign(other.descriptionStat);
    tableStat.Assign(other.tableStat);
    queueStat.Assign(other.queueStat);
    queueConfig.Assign(other.queueConfig);
    topology = other.topology;
    portFeatures.Assign(other.portFeatures);
    meterStats.Assign(other.meterStats);
    meterConfig.Assign(other.meterConfig);
    meterFeatures.Assign(other.meterFeatures);
    tableFeatures = other.tableFeatures;
    asyncConfig.Assign(other.asyncConfig);
    groupStats.Assign(other.groupStats);
    groupDesc.Assign(other.groupDesc);
    groupFeatures.Assign(other.groupFeatures);
    roleRequest.Assign(other.roleRequest);
    portModification.Assign(other.portModification);
    packetOut.Assign(other.packetOut);
    switchConfig.Assign(other.switchConfig);
    sessionLists = other.sessionLists;
    return *this;
}

void TriggerAttributeSet::Reset()
{
    selectionMask = 0;
    flowStat.Reset();
    aggregateStat.Reset();
    portStat.Reset();
    vendorStat.Reset();
    vendorMessage.Reset();
    descriptionStat.Reset();
    tableStat.Reset();
    queueStat.Reset();
    queueConfig.Reset();
    topology.Reset();
    portFeatures.Reset();
    meterStats.Reset();
    meterConfig.Reset();
    meterFeatures.Reset();
    tableFeatures.Reset();
    asyncConfig.Reset();
    groupStats.Reset();
    groupDesc.Reset();
    groupFeatures.Reset();
    roleRequest.Reset();
    portModification.Reset();
    packetOut.Reset();
    switchConfig.Reset();
    sessionLists.clear();
}

unsigned TriggerAttributeSet::ItemFlagSummary(const SessionLists& lists)
{
    unsigned summary = 0;
    for (const auto& [path, items] : lists) {
        for (const SessionTriggerItem& item : items) {
            for (const FlagBit& f : kFlagBits) {
                if (item.itemFlag == f.itemFlag) summary |= f.bit;
            }
        }
    }
    return summary;
}

}  // namespace OpenFlow
