#include "eOpenFlowTriggerAttributeSet.h"

#include <tuple>

namespace OpenFlow {

namespace {

struct FlagBit {
    uint8_t itemFlag;
    unsigned bit;
};
constexpr FlagBit kFlagBits[] = {{1, 1u << 0}, {3, 1u << 1}, {4, 1u << 2}};

// Every attribute of the set, each reset by its own rows.
constexpr std::tuple kAttributes{
    &TriggerAttributeSet::flowStat,      &TriggerAttributeSet::aggregateStat,   &TriggerAttributeSet::portStat,
    &TriggerAttributeSet::vendorStat,    &TriggerAttributeSet::vendorMessage,   &TriggerAttributeSet::descriptionStat,
    &TriggerAttributeSet::tableStat,     &TriggerAttributeSet::queueStat,       &TriggerAttributeSet::queueConfig,
    &TriggerAttributeSet::topology,      &TriggerAttributeSet::portFeatures,    &TriggerAttributeSet::meterStats,
    &TriggerAttributeSet::meterConfig,   &TriggerAttributeSet::meterFeatures,   &TriggerAttributeSet::tableFeatures,
    &TriggerAttributeSet::asyncConfig,   &TriggerAttributeSet::groupStats,      &TriggerAttributeSet::groupDesc,
    &TriggerAttributeSet::groupFeatures, &TriggerAttributeSet::roleRequest,     &TriggerAttributeSet::portModification,
    &TriggerAttributeSet::packetOut,     &TriggerAttributeSet::switchConfig,
};

}  // namespace

void TriggerAttributeSet::Reset()
{
    selectionMask = 0;
    std::apply([this](auto... part) { ((this->*part).Reset(), ...); }, kAttributes);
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
