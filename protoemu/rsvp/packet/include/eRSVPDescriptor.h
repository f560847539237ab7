// What the receive path knows of one RSVP message before any state machine
// reads it (RSVPDescriptor), the message-kind bits it routes by
// (RSVPMessageFlag) and the keys under which the LSP and neighbour state
// machines register for their messages. A descriptor also carries what a
// state machine sends with: the addresses of its IPDescriptor base, a TTL
// and the transmit socket.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "eIPAddress.h"
#include "eSocketDescriptor.h"

namespace EmProto_eHal {
namespace Protocol {

// One bit per RSVP message type; 0x0400 stands for "acknowledgement wanted"
// (a MESSAGE_ID with ACK_Desired, RFC 2961 section 4.2), no message type.
namespace RSVPMessageFlag {
constexpr uint16_t kHello = 0x0001;
constexpr uint16_t kPath = 0x0002;
constexpr uint16_t kResv = 0x0004;
constexpr uint16_t kPathErr = 0x0008;
constexpr uint16_t kPathTear = 0x0010;
constexpr uint16_t kResvErr = 0x0020;
constexpr uint16_t kResvTear = 0x0040;
constexpr uint16_t kResvConf = 0x0080;
constexpr uint16_t kSrefresh = 0x0100;
constexpr uint16_t kAck = 0x0200;
constexpr uint16_t kAckWanted = 0x0400;
constexpr uint16_t kBundle = 0x0800;
constexpr uint16_t kIntegrityChallenge = 0x1000;
constexpr uint16_t kIntegrityResponse = 0x2000;
constexpr uint16_t kAll = 0x3FFF;

// The state machines each kind of message is for.
constexpr uint16_t kIngressMask = 0x044C;   // Resv, PathErr, ResvTear
constexpr uint16_t kEgressMask = 0x04B2;    // Path, PathTear, ResvErr, ResvConf
constexpr uint16_t kNeighborMask = 0x3F01;  // Hello, Srefresh, Ack, Bundle, integrity handshake
// Kinds without a SESSION: their event data carries no tunnel fields.
constexpr uint16_t kSessionless = 0x0701;

// The bit of a message type; 0 for a type without one.
uint16_t FromType(uint8_t type);
// The message type of a set that is exactly one message bit; else 0.
uint8_t ToType(uint16_t flags);
// The Bundle trace's name of a type ("Path Message "); "" for none.
const char* Name(uint8_t type);
}  // namespace RSVPMessageFlag

class RSVPDescriptor : public IPDescriptor {
public:
    RSVPDescriptor();
    RSVPDescriptor(const RSVPDescriptor& other) = default;
    RSVPDescriptor& operator=(const RSVPDescriptor& other) = default;
    ~RSVPDescriptor() override = default;

    SocketDescriptor* Clone() const override { return new RSVPDescriptor(*this); }
    // This descriptor as a registered pattern against a received one: zero
    // source and end-point addresses here are wildcards, the flag sets must
    // share a bit, and messages without a SESSION match on the source alone.
    bool Equals(const SocketDescriptor* other) const override;
    std::string ToString() const;

    const EmProto_EIPAddress& GetSourceAddress() const { return m_sourceAddress; }
    void SetSourceAddress(const EmProto_EIPAddress& a) { m_sourceAddress = a; }
    const EmProto_EIPAddress& GetDestinationAddress() const { return m_destinationAddress; }
    void SetDestinationAddress(const EmProto_EIPAddress& a) { m_destinationAddress = a; }
    uint8_t GetTTL() const { return m_ttl; }
    void SetTTL(uint8_t ttl) { m_ttl = ttl; }
    uint16_t GetMessageFlags() const { return m_flags; }
    void SetMessageFlags(uint16_t flags) { m_flags = flags; }
    void AddMessageFlags(uint16_t flags) { m_flags |= flags; }
    void KeepMessageFlags(uint16_t flags) { m_flags &= flags; }
    const EmProto_EIPAddress& GetTunnelEndPoint() const { return m_tunnelEndPoint; }
    void SetTunnelEndPoint(const EmProto_EIPAddress& a) { m_tunnelEndPoint = a; }
    uint16_t GetTunnelId() const { return m_tunnelId; }
    void SetTunnelId(uint16_t id) { m_tunnelId = id; }
    uint16_t GetLspId() const { return m_lspId; }
    void SetLspId(uint16_t id) { m_lspId = id; }
    uint16_t GetSubGroupId() const { return m_subGroupId; }
    void SetSubGroupId(uint16_t id) { m_subGroupId = id; }
    const EmProto_EIPAddress& GetTunnelSender() const { return m_tunnelSender; }
    void SetTunnelSender(const EmProto_EIPAddress& a) { m_tunnelSender = a; }
    bool GetAnyTunnel() const { return m_anyTunnel; }
    void SetAnyTunnel(bool any) { m_anyTunnel = any; }
    uint32_t GetMessageOffset() const { return m_messageOffset; }
    void SetMessageOffset(uint32_t offset) { m_messageOffset = offset; }
    uint8_t GetTransmitSocket() const { return m_transmitSocket; }
    void SetTransmitSocket(uint8_t socket) { m_transmitSocket = socket; }
    bool GetSubLsp() const { return m_subLsp; }
    void SetSubLsp(bool sub) { m_subLsp = sub; }
    uint16_t GetSubLspIndex() const { return m_subLspIndex; }
    void SetSubLspIndex(uint16_t index) { m_subLspIndex = index; }

private:
    EmProto_EIPAddress m_sourceAddress;       // IP source of a received message
    EmProto_EIPAddress m_destinationAddress;  // IP destination of a received message
    uint8_t m_ttl = 64;                       // sent with
    uint16_t m_flags = RSVPMessageFlag::kAll;
    EmProto_EIPAddress m_tunnelEndPoint;  // SESSION's end point or P2MP ID
    uint16_t m_tunnelId = 0;
    uint16_t m_lspId = 0;
    uint16_t m_subGroupId = 0;
    EmProto_EIPAddress m_tunnelSender;
    bool m_anyTunnel = true;
    uint32_t m_messageOffset = 0;  // within the RSVP payload of the packet
    uint8_t m_transmitSocket = 0;  // 0 plain, 1 with Router Alert
    bool m_subLsp = false;
    uint16_t m_subLspIndex = 0;
};

// The keys of the lookup tables. Addresses order by family, then bytes.
struct RSVPLspKey {
    uint16_t tunnelId = 0;
    uint16_t lspId = 0;
    uint16_t subGroupId = 0;
    EmProto_EIPAddress tunnelSender;
    EmProto_EIPAddress source;
    EmProto_EIPAddress destination;
    EmProto_EIPAddress tunnelEndPoint;
    int32_t interfaceIndex = 0;

    bool operator<(const RSVPLspKey& o) const
    {
        return std::tie(tunnelId, lspId, tunnelEndPoint, tunnelSender, subGroupId, source, interfaceIndex,
                        destination) < std::tie(o.tunnelId, o.lspId, o.tunnelEndPoint, o.tunnelSender, o.subGroupId,
                                                o.source, o.interfaceIndex, o.destination);
    }
};

struct RSVPIngressKey {
    uint16_t tunnelId = 0;
    EmProto_EIPAddress source;
    EmProto_EIPAddress destination;
    EmProto_EIPAddress tunnelEndPoint;
    int32_t interfaceIndex = 0;

    bool operator<(const RSVPIngressKey& o) const
    {
        return std::tie(tunnelId, source, destination, tunnelEndPoint, interfaceIndex) <
               std::tie(o.tunnelId, o.source, o.destination, o.tunnelEndPoint, o.interfaceIndex);
    }
};

struct RSVPEgressKey {
    EmProto_EIPAddress tunnelEndPoint;
    int32_t interfaceIndex = 0;

    bool operator<(const RSVPEgressKey& o) const
    {
        return std::tie(tunnelEndPoint, interfaceIndex) < std::tie(o.tunnelEndPoint, o.interfaceIndex);
    }
};

// The TTL is carried, not compared: a neighbour is one whatever TTL its
// hellos arrive with.
struct RSVPNeighborKey {
    EmProto_EIPAddress source;
    EmProto_EIPAddress destination;
    uint8_t ttl = 0;
    int32_t interfaceIndex = 0;

    bool operator<(const RSVPNeighborKey& o) const
    {
        return std::tie(source, destination, interfaceIndex) < std::tie(o.source, o.destination, o.interfaceIndex);
    }
};

}  // namespace Protocol
}  // namespace EmProto_eHal
