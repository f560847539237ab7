// One trigger attribute of every controller-side kind and the session
// selections per addressed object, kept, reset and copied as one value.
#pragma once

#include <cstdint>
#include <list>
#include <map>

#include "eComponentId.h"
#include "eOpenFlowFlowStatTrigger.h"
#include "eOpenFlowPortModTrigger.h"
#include "eOpenFlowTableFeatures.h"
#include "eOpenFlowTriggerAttributes.h"

namespace OpenFlow {

class TriggerAttributeSet {
public:
    using SessionLists = std::map<EmProto_EComponentId, std::list<SessionTriggerItem>>;

    TriggerAttributeSet() { Reset(); }
    TriggerAttributeSet(const TriggerAttributeSet& other) { *this = other; }
    // Each attribute by its own assignment (its rows).
    TriggerAttributeSet& operator=(const TriggerAttributeSet& other) = default;

    void Reset();
    void SetSessionLists(const SessionLists& lists) { sessionLists = lists; }
    // Any of bits 0 to 9 and 11 to 22 set.
    bool HasSelection() const { return (selectionMask & kSelectionBits) != 0; }
    // Bit 0: some item with flag 1; bit 1: flag 3; bit 2: flag 4.
    static unsigned ItemFlagSummary(const SessionLists& lists);

    uint32_t selectionMask = 0;
    EFlowStatTriggerAttribute flowStat;
    EFlowAggrStatTriggerAttribute aggregateStat;
    EPortStatTriggerAttribute portStat;
    EVendorStatTriggerAttribute vendorStat;
    EVendorMsgTriggerAttribute vendorMessage;
    EDescriptionStatTriggerAttribute descriptionStat;
    ETableStatTriggerAttribute tableStat;
    EQueueStatTriggerAttribute queueStat;
    EQueueConfigTriggerAttribute queueConfig;
    EOpenFlowTopologyLearnedParam topology;
    EPortFeaturesTriggerAttribute portFeatures;
    EMeterStatsTriggerAttribute meterStats;
    EMeterConfigStatsTriggerAttribute meterConfig;
    EMeterFeatureStatsTriggerAttribute meterFeatures;
    ETableFeatureStatsTriggerAttribute tableFeatures;
    EAsyncConfStatsTriggerAttribute asyncConfig;
    EGroupStatsTriggerAttribute groupStats;
    EGroupDescTriggerAttribute groupDesc;
    EGroupFeatureStatTriggerAttribute groupFeatures;
    ERoleRequestTriggerAttribute roleRequest;
    EPortFeatureModificationTriggerAttribute portModification;
    EPacketOutTriggerAttribute packetOut;
    ESwitchConfigTriggerAttribute switchConfig;
    SessionLists sessionLists;

private:
    static constexpr uint32_t kSelectionBits = 0x007FFBFF;
};

}  // namespace OpenFlow
