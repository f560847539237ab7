#include "eOpenFlowSwitchLearnedParam.h"

#include <algorithm>

#include "eArchive.h"
#include "eBlob.h"
#include "eOpenFlowTriggerRules.h"

namespace OpenFlow {

namespace {

using EmProto_eHal::ConfigRows;
using EmProto_eHal::FieldClamp;
using HostSimulation = ESwitchHostSimulationLearnedInfoParam;
using SwitchFlow = ESwitchFlowLearnedInfoAttribute;
using S = OpenFlowFlowSelection;

constexpr FieldClamp kRepeatCountRule{.min = 1, .max = HostSimulation::kMaxRepeatCount};
constexpr FieldClamp kDestinationCountRule{.min = 1, .max = HostSimulation::kMaxDestinationCount};

// The packet travels in its blob form.
void WritePacket(const HostSimulation& p, EmProto_EArchive& ar)
{
    EmProto_EBlob blob;
    p.packet.ToBlob(blob);
    ar << blob;
}
void ReadPacket(HostSimulation& p, EmProto_EArchive& ar)
{
    EmProto_EBlob blob;
    ar >> blob;
    p.packet.SetFromBlob(blob);
}

// The version word is written signed and read unsigned; 1 alone is read.
constexpr EmProto_eHal::ConfigClass kHostSimulationClass{
    .readFunction = "OpenFlow::ESwitchHostSimulationLearnedInfoParam::SerializeIn",
    .version = 1,
    .file = "openflow/eOpenFlowSwitchLearnedParam",
    .line = 140,
};

}  // namespace

OPENFLOW_TRIGGER_FIELDS(SwitchFlow, TriggerRow<SwitchFlow, &S::tableKind10>("tableKind10"),
                        TriggerRow<SwitchFlow, &S::outPortKind10>("outPortKind10"),
                        TriggerRow<SwitchFlow, &S::tableId10>("tableId10"),
                        TriggerRow<SwitchFlow, &S::outPort10>("outPort10"),
                        TriggerRow<SwitchFlow, &S::tableKind13>("tableKind13"),
                        TriggerRow<SwitchFlow, &S::tableId13>("tableId13"),
                        TriggerRow<SwitchFlow, &S::outGroupKind>("outGroupKind"),
                        TriggerRow<SwitchFlow, &S::outGroup>("outGroup"),
                        TriggerRow<SwitchFlow, &S::outPortKind13>("outPortKind13"),
                        TriggerRow<SwitchFlow, &S::outPort13>("outPort13"),
                        TriggerRow<SwitchFlow, &S::match10>("match10"),
                        TriggerRow<SwitchFlow, &S::match13>("match13"),
                        TriggerRow<SwitchFlow, &SwitchFlow::reservedValue>("reservedValue"),
                        TriggerRow<SwitchFlow, &SwitchFlow::switchList>("switchList"))

const EmProto_eHal::ConfigFields<HostSimulation>& HostSimulation::Fields()
{
    using H = HostSimulation;
    static constexpr EmProto_eHal::ConfigField<H> kRows[] = {
        TriggerRow<H, &H::sourceRanges>("sourceRanges"),
        TriggerRow<H, &H::destinationRanges>("destinationRanges"),
        TriggerRow<H, &H::repeat>("repeat"),
        TriggerRow<H, &H::useAddresses>("useAddresses"),
        TriggerRow<H, &H::timeout>("timeout"),
        TriggerRow<H, &H::interval>("interval"),
        TriggerRow<H, &H::destinationIp>("destinationIp"),
        TriggerRow<H, &H::destinationMac>("destinationMac"),
        TriggerRow<H, &H::reservedByte>("reservedByte"),
        TriggerRow<H, &H::packetKind>("packetKind"),
        ConfigRows<H>::Member<&H::packet>("packet").Through(&WritePacket, &ReadPacket).Archived(1),
        TriggerRow<H, &H::destinationCount>("destinationCount"),
        TriggerRow<H, &H::repeatCount>("repeatCount"),
        TriggerRow<H, &H::destinationIpStep>("destinationIpStep"),
        TriggerRow<H, &H::destinationMacStep>("destinationMacStep"),
    };
    static constexpr EmProto_eHal::ConfigFields<H> kFields(kHostSimulationClass, kRows);
    return kFields;
}

uint32_t HostSimulation::MinimumTimeout() const
{
    if (!repeat) return kMinimumTimeout;
    // In 64 bits: a 32-bit product of a long interval and many repeats
    // wraps to a timeout shorter than the repeats take.
    const uint64_t total = uint64_t{interval} * repeatCount;
    return static_cast<uint32_t>(std::clamp<uint64_t>(total, kMinimumTimeout, 0xFFFFFFFFull));
}

void HostSimulation::RaiseTimeout() { timeout = std::max(timeout, MinimumTimeout()); }

void HostSimulation::SetRepeat(bool on)
{
    repeat = on;
    RaiseTimeout();
}
void HostSimulation::SetTimeout(unsigned value) { timeout = std::max<uint32_t>(value, MinimumTimeout()); }
void HostSimulation::SetInterval(unsigned value)
{
    interval = std::max<uint32_t>(value, kMinimumInterval);
    RaiseTimeout();
}
void HostSimulation::SetRepeatCount(unsigned value)
{
    repeatCount = kRepeatCountRule(value);
    RaiseTimeout();
}
void HostSimulation::SetDestinationCount(unsigned value) { destinationCount = kDestinationCountRule(value); }

void SwitchRequestBundle::Reset()
{
    number = 0;
    vendorMessage.Reset();
    selection.clear();
    switchFlow.Reset();
}

}  // namespace OpenFlow
