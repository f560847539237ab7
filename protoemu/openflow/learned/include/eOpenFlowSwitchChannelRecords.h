// The switch side's channel and host-simulation replies. A switch channel
// is laid out as the controller's (same header, 24-byte block, port and
// auxiliary entries), with two more features fields and, in place of the
// detail block, a list of controller peers, each followed by its auxiliary
// connections; the block's 16-bit field at 16 counts the peers. A
// host-simulation result is a 32-byte header and its hops.
//
// Counts are checked against the bytes given: an entry that does not fit
// is not read, and ends the decode with what was whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "eIPAddress.h"
#include "eOpenFlowChannelRecords.h"

namespace OpenFlow {

// Auxiliary connections and ports are those of the controller side.
using OpenFlowSwitchAuxConnectionLearnedInfoRecord = OpenFlowAuxConnectionLearnedInfoRecord;
using OpenFlowSwitchPortsLearnedInfoRecord = OpenFlowPortsLearnedInfoRecord;

class OpenFlowSwitchSessionPeersLearnedInfoRecord {
public:
    static constexpr size_t kSize = 80;

    OpenFlowSwitchSessionPeersLearnedInfoRecord() = default;
    OpenFlowSwitchSessionPeersLearnedInfoRecord(const OpenFlowSwitchSessionPeersLearnedInfoRecord& other) = default;
    OpenFlowSwitchSessionPeersLearnedInfoRecord& operator=(const OpenFlowSwitchSessionPeersLearnedInfoRecord& other) = default;
    virtual ~OpenFlowSwitchSessionPeersLearnedInfoRecord() = default;

    // The peer entry and its auxiliary connections: 80 + 8 per connection,
    // or 0 when they do not fit.
    virtual int Decode(uint8_t* entry, size_t length);
    virtual void Clear() { *this = OpenFlowSwitchSessionPeersLearnedInfoRecord(); }
    // The bytes the entry at `entry` takes, or 0 when it does not fit.
    static size_t EntrySize(const uint8_t* entry, size_t length);

    // "TCP Connection down" ... "Feature Reply Sent".
    std::string GetChannelStateText() const;
    std::string GetRoleText() const;

    uint32_t role = 0;  // 1 equal, 2 master, 3 slave
    uint8_t channelState = 0;
    uint16_t peerId = 0;
    uint16_t detailValue2 = 0;
    uint16_t auxiliaryCount = 0;  // held
    uint16_t auxiliaryTotal = 0;  // the peer has in all
    uint32_t channelNumber = 0;
    uint32_t detailWords[6] = {};
    uint64_t detailCounter3 = 0;
    uint64_t detailCounter1 = 0;
    uint64_t detailCounter2 = 0;
    uint32_t detailValue3 = 0, detailValue4 = 0, detailValue5 = 0;
    OwnedList<OpenFlowSwitchAuxConnectionLearnedInfoRecord> auxiliaryConnections;
};

class OpenFlowSwitchOFChannelLearnedInfoRecord {
public:
    static constexpr size_t kFeaturesSize = 40;

    OpenFlowSwitchOFChannelLearnedInfoRecord() = default;
    OpenFlowSwitchOFChannelLearnedInfoRecord(const OpenFlowSwitchOFChannelLearnedInfoRecord& other) = default;
    OpenFlowSwitchOFChannelLearnedInfoRecord& operator=(const OpenFlowSwitchOFChannelLearnedInfoRecord& other) = default;
    virtual ~OpenFlowSwitchOFChannelLearnedInfoRecord() = default;

    // The data after a (converted) channel block: the features block of a
    // first part, the peers (a peer entry with the last peer's id while
    // that peer lacks connections continues it), the ports. The bytes
    // read, or -1 when they do not all fit (nothing taken).
    virtual int Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path, const uint8_t* block);
    // Defaults but the path; ports and peers released.
    virtual void Clear();

    std::string GetActionsText() const;
    std::string GetCapabilitiesText() const;
    std::string GetFragmentHandlingText() const;
    std::string GetPeerOriginText() const;
    // "NA" without an error; by version (1: OpenFlow 1.0, else 1.3).
    std::string GetErrorTypeText() const;
    std::string GetErrorText() const;
    // The tables behind them; OpenFlow 1.0 by the low 8 bits.
    static std::string ErrorTypeText10(uint16_t type);
    static std::string ErrorCodeText10(uint16_t type, uint16_t code);
    static std::string ErrorTypeText13(uint16_t type);
    static std::string ErrorCodeText13(uint16_t type, uint16_t code);

    OwnedList<OpenFlowSwitchPortsLearnedInfoRecord> ports;
    OwnedList<OpenFlowSwitchSessionPeersLearnedInfoRecord> peers;
    EmProto_EComponentId componentPath;
    uint64_t sessionId = 0;
    uint32_t featureValue2 = 0;
    uint32_t featureByte = 0;
    uint32_t capabilities = 0;
    uint32_t actions = 0;
    uint32_t featureValue1 = 0;
    uint32_t sessionNumber = 0;
    uint8_t fragmentHandling = 0;  // 0 normal, 1 drop, 2 reassemble
    uint16_t errorPresent = 0;
    uint16_t errorType = 0;
    uint16_t errorCode = 0;
    uint16_t featureValue3 = 0;
    uint8_t peerOrigin = 1;
    uint8_t version = 0;
    uint64_t switchId = 0;

private:
    void AddPeer(std::unique_ptr<OpenFlowSwitchSessionPeersLearnedInfoRecord> peer);
};

using SwitchOFChannelLearnedInfoMessage = OFChannelMessage<OpenFlowSwitchOFChannelLearnedInfoRecord>;

class SwitchHostSimulationHopLearnedInfoRecord {
public:
    static constexpr size_t kSize = 32;
    SwitchHostSimulationHopLearnedInfoRecord();
    virtual ~SwitchHostSimulationHopLearnedInfoRecord() = default;
    // 32, or 0 for fewer bytes.
    virtual int Decode(uint8_t* entry, size_t length);
    virtual void Clear() { *this = SwitchHostSimulationHopLearnedInfoRecord(); }
    std::string GetHopTypeText() const;

    bool flag = false;
    uint8_t hopType = 0;
    uint32_t hopValue12 = 0;
    uint32_t hopValue16 = 0;
    EmProto_EIPAddress address;
    uint64_t hopId = 0;
    uint64_t hopValue20 = 0;
    uint64_t hopValue24 = 0;
};

class SwitchHostSimulationLearnedInfoRecord {
public:
    static constexpr size_t kHeaderSize = 32;
    SwitchHostSimulationLearnedInfoRecord();
    // Deep: the copy holds copies of the hops.
    SwitchHostSimulationLearnedInfoRecord(const SwitchHostSimulationLearnedInfoRecord& other) = default;
    SwitchHostSimulationLearnedInfoRecord& operator=(const SwitchHostSimulationLearnedInfoRecord& other) = default;
    virtual ~SwitchHostSimulationLearnedInfoRecord() = default;
    // 32 + 32 per hop, or 0 when they do not all fit (nothing taken).
    virtual int Decode(uint8_t* data, size_t length);
    virtual void Clear() { *this = SwitchHostSimulationLearnedInfoRecord(); }
    std::string GetReachabilityText() const;
    std::string GetPacketTypeText() const;

    OwnedList<SwitchHostSimulationHopLearnedInfoRecord> hops;
    uint8_t packetType = 0;
    EmProto_EIPAddress firstIp;
    EmProto_EIPAddress secondIp;
    EmProto_EMACAddress firstMac;
    EmProto_EMACAddress secondMac;
    uint8_t reachability = 0;
    uint32_t hostValue = 0;
};

class SwitchHostSimulationLearnedInfoMessage {
public:
    SwitchHostSimulationLearnedInfoMessage() = default;
    // The two values; the copy holds no results.
    SwitchHostSimulationLearnedInfoMessage(const SwitchHostSimulationLearnedInfoMessage& other) = default;
    // The two values; the target's results are released.
    SwitchHostSimulationLearnedInfoMessage& operator=(const SwitchHostSimulationLearnedInfoMessage& other) = default;
    virtual ~SwitchHostSimulationLearnedInfoMessage() = default;

    // One result (no reply header precedes it), appended: the bytes it
    // takes, or 0 when it does not fit.
    virtual int Decode(uint8_t* data, size_t length);
    virtual void Clear();
    virtual void Merge(const SwitchHostSimulationLearnedInfoMessage& other);

    uint32_t carriedValue = 0;
    uint32_t lastHostValue = 0;
    DroppedOnCopy<std::list<std::unique_ptr<SwitchHostSimulationLearnedInfoRecord>>> results;
};

}  // namespace OpenFlow
