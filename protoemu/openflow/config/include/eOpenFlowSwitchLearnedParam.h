// The parameters of the switch-side requests: the flows of emulated
// switches, and the packets that emulated hosts behind switch ports send to
// each other (host simulation), whose path the daemon then reports.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "eComponentId.h"
#include "eIPAddress.h"
#include "eMACAddress.h"
#include "eOpenFlowFlowStatTrigger.h"
#include "eOpenFlowPacketContent.h"
#include "eOpenFlowTriggerAttributes.h"

namespace OpenFlow {

using ComponentIdList = std::list<EmProto_EComponentId>;

// The flow selection of a flow-statistics request without its timeout and
// flag; `switchList` names the switches (none: every enabled switch of the
// addressed interface).
class ESwitchFlowLearnedInfoAttribute : public OpenFlowFlowSelection {
public:
    OPENFLOW_TRIGGER_OPERATIONS(ESwitchFlowLearnedInfoAttribute);

    uint16_t reservedValue = 0;
    ComponentIdList switchList;
};

// A version word 1 in front. The request timeout is kept at least at the
// minimum timeout: 2000 ms, or with `repeat` the time the repeats take
// (interval x count), whichever is longer.
class ESwitchHostSimulationLearnedInfoParam {
public:
    static constexpr uint32_t kMinimumTimeout = 2000;
    static constexpr uint32_t kMinimumInterval = 1000;
    static constexpr uint32_t kMaxRepeatCount = 1000;
    static constexpr uint32_t kMaxDestinationCount = 10000;
    OPENFLOW_TRIGGER_OPERATIONS(ESwitchHostSimulationLearnedInfoParam);

    void SetRepeat(bool on);
    void SetTimeout(unsigned value);
    void SetInterval(unsigned value);
    void SetRepeatCount(unsigned value);
    void SetDestinationCount(unsigned value);
    void SetUseAddresses(bool on) { useAddresses = on; }
    void SetPacketKind(unsigned char kind) { packetKind = kind; }
    void ClearReservedByte() { reservedByte = 0; }
    void SetDestinationIp(const EmProto_EIPAddress& address) { destinationIp = address; }
    void SetDestinationIpStep(const EmProto_EIPAddress& address) { destinationIpStep = address; }
    void SetDestinationMac(const EmProto_EMACAddress& address) { destinationMac = address; }
    void SetDestinationMacStep(const EmProto_EMACAddress& address) { destinationMacStep = address; }
    void SetPacket(const EOpenFlowPacketContent& content) { packet = content; }
    void SetSourceRanges(const ComponentIdList& ranges) { sourceRanges = ranges; }
    void SetDestinationRanges(const ComponentIdList& ranges) { destinationRanges = ranges; }

    // Held at 0xFFFFFFFF when interval x count passes 32 bits.
    uint32_t MinimumTimeout() const;
    // The packet kind of the request: 0, 1, or 3 for any other.
    uint8_t SentPacketKind() const { return packetKind <= 1 ? packetKind : 3; }

    ComponentIdList sourceRanges;
    ComponentIdList destinationRanges;
    bool repeat = false;
    bool useAddresses = false;
    uint32_t timeout = 10000;
    uint32_t interval = 1000;
    EmProto_EIPAddress destinationIp;
    EmProto_EMACAddress destinationMac;
    uint8_t reservedByte = 0;
    uint8_t packetKind = 0;
    EOpenFlowPacketContent packet;
    uint32_t destinationCount = 1;
    uint32_t repeatCount = 1;
    EmProto_EIPAddress destinationIpStep;
    EmProto_EMACAddress destinationMacStep;

private:
    void RaiseTimeout();
};

// One set of switch-side request parameters.
struct SwitchRequestBundle {
    using Selection = std::map<std::vector<uint32_t>, std::list<SessionTriggerItem>>;

    SwitchRequestBundle() { Reset(); }
    SwitchRequestBundle(const SwitchRequestBundle&) = default;
    SwitchRequestBundle& operator=(const SwitchRequestBundle&) = default;
    void Reset();
    void SetSelection(const Selection& other) { selection = other; }

    uint32_t number = 0;
    EVendorMsgTriggerAttribute vendorMessage;
    Selection selection;
    ESwitchFlowLearnedInfoAttribute switchFlow;
};

}  // namespace OpenFlow
