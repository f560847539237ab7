// TRILL OAM echo over the RBridge channel (RFC 7178, RFC 7455): the TRILL
// data frames that carry it, and EISISTRILLOAMChannel, which runs the pings
// of an emulated router, answers echo requests and keeps the ping table of
// the current run.
//
// Frames start at the TRILL header (RFC 6325 section 3.2): the port adds and
// strips the outer Ethernet header. The inner Ethernet header (optionally
// 802.1Q-tagged) is followed at once by the RBridge channel header.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eClientID.h"
#include "eComponentId.h"
#include "eISISLearnedRoutes.h"
#include "eIsisLspId.h"
#include "eMACAddress.h"

class EISISTRILLOAMPing;

namespace EISISTrillOam {

// The inner destination of every RBridge channel message (RFC 7178 2.2).
const EmProto_EMACAddress& AllRBridgesChannelMac();

struct TrillHeader {
    uint8_t version = 0;
    bool multiDestination = true;
    uint8_t optionsLength = 0;  // 4-byte words
    uint8_t hopCount = 63;
    uint16_t ingressNickname = 0;
    uint16_t egressNickname = 0;
    uint32_t firstOptionWord = 0;  // least significant byte first on the wire

    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position);
};

struct TrillInnerHeader {
    EmProto_EMACAddress destinationMac;
    EmProto_EMACAddress sourceMac;
    uint16_t vlanTpid = 0;  // 0 or 0x8100
    uint8_t vlanPriority = 0;
    uint16_t vlanId = 0;
    uint16_t tagLength = 0;

    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position);
};

struct RBridgeChannelHeader {
    static constexpr uint16_t kChannelError = 1;
    static constexpr uint16_t kEcho = 4;
    static constexpr uint16_t kEchoError = 5;

    uint16_t ethertype = 0;
    uint8_t version = 0;
    uint16_t protocol = 0;
    bool flag15 = false;
    bool flag14 = false;
    bool flag13 = false;
    uint8_t errorCode = 0;

    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position);
};

struct EchoTlv {
    uint16_t type = 0;
    uint16_t length = 0;
    uint16_t value16 = 0;       // types 0 and 1
    EIsisRouterId systemId;     // types 0 and 1
    uint16_t value2or3 = 0;     // types 2 and 3
    uint16_t value4 = 0;        // type 4
    EIsisRouterId responderId;  // type 5

    static EchoTlv Responder(const EIsisRouterId& id);
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position);
};

struct EchoBody {
    static constexpr uint8_t kRequest = 0;
    static constexpr uint8_t kReply = 1;

    uint8_t messageType = 0;
    uint32_t sequence = 0;  // 28 bits
    uint16_t tlvLength = 0;
    std::vector<EchoTlv> tlvs;

    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position);
};

struct EchoErrorBody {
    uint8_t messageType = 0;
    uint32_t sequence = 0;  // 28 bits
    uint8_t reserved4 = 0;
    uint16_t errorCode = 0;  // 12 bits
    uint16_t tlvLength = 0;
    std::vector<EchoTlv> tlvs;

    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position);
};

// One received frame with what its decoders found.
struct TrillDataFrame {
    EmProto_EBlob bytes;  // from the TRILL header on
    int32_t arrivalMs = 0;
    unsigned char outerSource[6] = {0, 0, 0, 0, 0, 0};
    TrillHeader trill;
    TrillInnerHeader inner;
    RBridgeChannelHeader channel;
    EchoBody echo;
    EchoErrorBody echoError;
};

struct TrillPingRecord {
    EIsisRouterId type0SystemId;
    EIsisRouterId type1SystemId;
    EIsisRouterId responderId;
    uint16_t sourceNickname = 0;
    uint16_t destinationNickname = 0;
    uint16_t type1Value = 0;
    uint16_t type0Value = 0;
    uint16_t type2Value = 0;
    uint16_t type3Value = 0;
    uint16_t type4Value = 0;
    int32_t sentMs = 0;
    int32_t answeredMs = 0;  // 0: no answer
    uint8_t answerHopCount = 0;
    bool answerIsReply = false;
};

struct NicknameEntry {
    uint16_t nickname = 0;
    EIsisRouterId systemId;  // the RBridge that holds the nickname
    bool remote = false;     // clear: the emulation answers for it
};

// The counters the channel's events add to (the port's and the router's).
enum class Counter {
    kFrameSent,
    kEchoRequestSent,
    kEchoReplySent,
    kChannelErrorSent,
    kEchoErrorSent,
    kFrameReceived,
    kEchoRequestReceived,
    kEchoReplyReceived,
    kChannelErrorReceived,
    kEchoErrorReceived,
};

// The ping table as the learned ping records a client gets, in sequence
// order; the round trip is 0 for a request without an answer.
std::vector<EISISLearnedTRILLPingInfo> ToLearnedPings(const std::map<uint32_t, TrillPingRecord>& table);

// Statistics of the router's list.
constexpr uint32_t kStatEchoTx = 14;
constexpr uint32_t kStatEchoRx = 15;
constexpr uint32_t kStatEchoReplyTx = 16;
constexpr uint32_t kStatEchoReplyRx = 17;

// What the channel uses of the IS-IS engine that owns it and of the
// link-state database behind that engine.
class Engine {
public:
    virtual ~Engine() = default;
    virtual EIsisRouterId GetOwnSystemId() const = 0;
    virtual EmProto_EMACAddress GetInterfaceMac() const = 0;
    // False when the interface has no VLAN.
    virtual bool GetVlan(uint16_t& id, uint8_t& priority) const = 0;
    virtual uint32_t GetFrameSize() const = 0;
    virtual int32_t GetHardwareType() const = 0;
    virtual int32_t GetInterfaceIndex() const = 0;
    virtual int32_t GetMtu() const = 0;
    // The TRILL nickname table in key order.
    virtual std::vector<NicknameEntry> GetNicknames() const = 0;
    // The neighbour through which an RBridge is reached; false for none.
    virtual bool GetNextHop(const EIsisRouterId& rbridge, EIsisRouterId& nextHop) const = 0;
    // The second of the IS-IS layer-2 multicast addresses.
    virtual EmProto_EMACAddress GetLayer2MulticastMac() const = 0;
    // Cancels and restarts the router's TRILL ping timer.
    virtual void ArmTrillDataTimer(int32_t ms) = 0;
    // The port's layer-2 send (EPort::SendLayer2Frame).
    virtual bool SendLayer2Frame(int32_t socket, int32_t hardwareType, int32_t interfaceIndex, int32_t mtu,
                                 const EmProto_EBlob& frame, const EmProto_EMACAddress& destination) = 0;
    virtual void Count(Counter counter, uint32_t n) = 0;
    virtual void IncrementStat(uint32_t id, uint32_t n) = 0;
    virtual bool IsTraceEnabled(int level) const = 0;
    virtual void Trace(int level, const std::string& text) = 0;
};

}  // namespace EISISTrillOam

class EISISTRILLOAMChannel {
public:
    static constexpr int kTraceLevel = 8;

    explicit EISISTRILLOAMChannel(EISISTrillOam::Engine& engine);
    EISISTRILLOAMChannel(const EISISTRILLOAMChannel&) = delete;
    EISISTRILLOAMChannel& operator=(const EISISTRILLOAMChannel&) = delete;

    // Starts a run: empties the table and sends the run's echo requests. 0.
    // Called on the engine's dispatcher thread only: the run reads the
    // interface the engine keeps and arms the engine's timer.
    int StartPing(const EISISTRILLOAMPing& ping, const EmProto_EComponentId& path, const EmProto_eHal::EmProto_EClientID& client);
    void ReceiveFrame(EISISTrillOam::TrillDataFrame& frame);

    std::map<uint32_t, EISISTrillOam::TrillPingRecord> GetPingTable() const;
    // Copies, taken under pingLock. A run starts, takes its answers and is
    // reported on the dispatcher thread of the engine that owns the channel.
    EmProto_EComponentId GetRequestPath() const;
    EmProto_eHal::EmProto_EClientID GetRequester() const;

    bool IsLocalNickname(uint16_t nickname) const;
    bool IsKnownNickname(uint16_t nickname) const;
    uint16_t GetOwnNickname(const EISISTrillOam::TrillDataFrame& frame) const;
    EmProto_EMACAddress GetSourceMac(uint16_t nickname) const;
    // True (multi-destination) when no next hop is known for the nickname.
    bool FindNextHopMac(uint16_t nickname, EmProto_EMACAddress& mac) const;

    // The engine stopped: nothing goes out until the packet layer hands
    // the channel a socket again (Reopened).
    void Close()
    {
        socket = -1;
        m_closed = true;
    }
    void Reopened() { m_closed = false; }
    bool IsOpen() const { return !m_closed; }

    uint16_t channelEthertype = 0x22F5;
    // The packet layer's socket of the TRILL data listener.
    int32_t socket = -1;

private:
    void SendRequests(const EISISTRILLOAMPing& ping, const EISISTrillOam::NicknameEntry& source,
                      const EISISTrillOam::NicknameEntry& destination);
    uint32_t EncodeAnswerHeaders(EmProto_EBlob& frame, uint16_t ingress, uint16_t egress,
                                 EmProto_EMACAddress& destination, bool& multi) const;
    void ReceiveEcho(EISISTrillOam::TrillDataFrame& frame, uint32_t at);
    void SendReply(const EISISTrillOam::TrillDataFrame& request);
    void SendEchoError(const EISISTrillOam::TrillDataFrame& frame, uint16_t code);
    void SendChannelError(const EISISTrillOam::TrillDataFrame& frame, uint8_t code);
    void Record(const EISISTrillOam::TrillDataFrame& frame, bool reply);
    bool Send(const EmProto_EBlob& frame, const EmProto_EMACAddress& destination);
    void Count(EISISTrillOam::Counter counter, uint32_t n = 1) { m_engine.Count(counter, n); }
    EmProto_EBlob NewFrame() const;
    void EncodeInner(EmProto_EBlob& frame, uint32_t& p, const EmProto_EMACAddress& source) const;

    EmProto_EComponentId requestPath;
    EmProto_eHal::EmProto_EClientID requester;
    std::map<uint32_t, EISISTrillOam::TrillPingRecord> pingTable;
    mutable std::mutex pingLock;  // guards pingTable, requestPath and requester
    uint32_t m_sequence = 0;      // the run's next sequence number
    bool m_closed = false;        // from Close until the listener is registered again
    EISISTrillOam::Engine& m_engine;
};
