// The trigger attributes that change something on a switch rather than ask
// for statistics: a port modification, the asynchronous configuration of a
// session (asked for or set) and a packet-out. Their bit sets travel as
// texts of "0" and "1", highest bit first; a text with any other character
// among the bits used raises std::invalid_argument out of SerializeIn. The
// name lists give the bits' names in bit order to whoever shows them.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eMACAddress.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowInstructionAction.h"
#include "eOpenFlowTriggerAttributes.h"
#include "eUniqueIDMapComponent.h"

namespace OpenFlow {

void GetSpeedNames(std::vector<std::string>& names);
void GetMediumNames(std::vector<std::string>& names);
void GetAutoPauseNames(std::vector<std::string>& names);
void GetPacketInReasonNames(std::vector<std::string>& names);
void GetPortStatusReasonNames(std::vector<std::string>& names);
void GetFlowRemovedReasonNames(std::vector<std::string>& names);

// The words of the request are the OpenFlow 1.3 port configuration and
// port feature bits.
class EPortFeatureModificationTriggerAttribute {
public:
    static constexpr unsigned kSpeedBits = 11;
    static constexpr unsigned kMediumBits = 2;
    static constexpr unsigned kAutoPauseBits = 3;
    OPENFLOW_TRIGGER_OPERATIONS(EPortFeatureModificationTriggerAttribute);

    void SetPortDown(bool on) { portDown = on; }
    void SetNoForward(bool on) { noForward = on; }
    void SetNoReceive(bool on) { noReceive = on; }
    void SetNoPacketIn(bool on) { noPacketIn = on; }
    void SetExtraConfigFlag(bool on) { extraConfigFlag = on; }
    void SetUseGivenPort(bool on) { useGivenPort = on; }
    void SetSendHwAddress(bool on) { sendHwAddress = on; }
    void SetUseRawConfig(bool on) { useRawConfig = on; }
    void SetUseRawAdvertise(bool on) { useRawAdvertise = on; }
    void SetPortNo(unsigned port) { portNo = port; }
    void SetConfigValue(unsigned value) { configValue = value; }
    void SetMaskValue(unsigned value) { maskValue = value; }
    void SetAdvertiseValue(unsigned value) { advertiseValue = value; }
    void SetHwAddress(const EmProto_EMACAddress& address) { hwAddress = address; }
    // Positions past the set's width are ignored.
    void SetSpeedBit(unsigned position, bool on);
    void SetMediumBit(unsigned position, bool on);
    void SetAutoPauseBit(unsigned position, bool on);

    // OFPPC_PORT_DOWN, NO_RECV, NO_FWD and NO_PACKET_IN (bits 0, 2, 5, 6)
    // with mask 0, or the raw words.
    uint32_t ConfigWord() const;
    uint32_t ConfigMask() const { return useRawConfig ? maskValue : 0; }
    // Speeds in bits 0 to 10, media in 11 and 12, auto-negotiation and
    // pause in 13 to 15, or the raw word.
    uint32_t AdvertisedWord() const;

    bool portDown = false;
    bool noForward = false;
    bool noReceive = false;
    bool noPacketIn = false;
    // Archived only.
    bool extraConfigFlag = false;
    std::bitset<kSpeedBits> speedBits;
    std::bitset<kMediumBits> mediumBits;
    std::bitset<kAutoPauseBits> autoPauseBits;
    uint32_t portNo = 0;
    EmProto_EMACAddress hwAddress;
    uint32_t configValue = 0;
    uint32_t advertiseValue = 0;
    // False: the request's port is 0 and each session item carries its own.
    bool useGivenPort = false;
    bool sendHwAddress = false;
    bool useRawConfig = false;
    uint32_t maskValue = 0;
    bool useRawAdvertise = false;
};

// Element 0 of each mask pair is for the master and equal roles, element 1
// for the slave role. Set: the six masks go out without the client's
// identity; get: the client's identity and the timeout.
class EAsyncConfStatsTriggerAttribute : public RowsValue<EAsyncConfStatsTriggerAttribute>,
                                        public RowsAssign<EAsyncConfStatsTriggerAttribute> {
public:
    static constexpr unsigned kPacketInReasons = 3;
    static constexpr unsigned kPortStatusReasons = 3;
    static constexpr unsigned kFlowRemovedReasons = 4;
    using MaskPair = std::array<uint32_t, 2>;

    EAsyncConfStatsTriggerAttribute() = default;
    EAsyncConfStatsTriggerAttribute(const EAsyncConfStatsTriggerAttribute&) = default;
    OPENFLOW_CONFIG_ROWS_ASSIGN(EAsyncConfStatsTriggerAttribute)
    virtual ~EAsyncConfStatsTriggerAttribute() = default;
    static const EmProto_eHal::ConfigFields<EAsyncConfStatsTriggerAttribute>& Fields();

    void SetTimeout(unsigned value) { timeout = CappedTimeout(value); }
    void SetSetAsyncConfig(bool on) { setAsyncConfig = on; }
    // Element 0 or 1; other elements and positions are ignored (count 0).
    int CountPacketInReasons(unsigned element) const;
    int CountPortStatusReasons(unsigned element) const;
    int CountFlowRemovedReasons(unsigned element) const;
    void SetPacketInReason(unsigned element, unsigned position, bool on);
    void SetPortStatusReason(unsigned element, unsigned position, bool on);
    void SetFlowRemovedReason(unsigned element, unsigned position, bool on);

    bool setAsyncConfig = false;
    uint32_t timeout = 5000;
    MaskPair packetInMask{7, 7};
    MaskPair portStatusMask{7, 7};
    MaskPair flowRemovedMask{15, 15};
};

// Buffer kinds: 0 no buffer, 1 a given buffer. In-port kinds: 0
// OFPP_CONTROLLER, 1 OFPP_LOCAL, 2 a given port. The archive form is also
// what the daemon receives.
class EPacketOutTriggerAttribute {
public:
    using ActionMap = EmProto_eHal::EUniqueIDMapComponent<ConfigOpenFlowInstructionAction>;
    OPENFLOW_TRIGGER_OPERATIONS(EPacketOutTriggerAttribute);

    void SetPacketData(const EmProto_EBlob& data) { packetData = data; }
    void SetAuxByte(unsigned char value) { auxByte = value; }
    void SetAuxValue(unsigned value) { auxValue = value; }
    void SetBufferKind(unsigned char kind);
    void SetBufferId(unsigned id);
    void SetInPortKind(unsigned char kind);
    void SetInPort(unsigned port);
    // The new action's local ID, 0 when the map refuses it.
    uint32_t AddAction();
    void RemoveAction(uint32_t id) { actions.EraseByID(id); }
    // The stored action, or null for an unknown ID.
    ConfigOpenFlowInstructionAction* SetAction(uint32_t id, const ConfigOpenFlowInstructionAction& action);

    EmProto_EBlob packetData;
    // Carried to the daemon; no meaning on this side.
    uint8_t auxByte = 0;
    uint32_t bufferId = 0xFFFFFFFF;
    uint32_t inPort = 0xFFFFFFFD;
    uint32_t auxValue = 0;
    uint8_t bufferKind = 0;
    uint8_t inPortKind = 0;
    ActionMap actions;
};

}  // namespace OpenFlow
