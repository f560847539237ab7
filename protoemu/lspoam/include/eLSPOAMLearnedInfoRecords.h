// The records of lspoamd's learned-information replies outside CPF mode:
// one general record per tunnel of an interface (its BFD session and LSP
// ping statistics), one record per triggered LSP ping and one per LSP
// traceroute with its hops. Each record reads its big-endian wire form,
// keeps the values and renders the display texts of the learned
// information views. Every decoder is given the bytes present and reads
// nothing beyond them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eIPAddress.h"

namespace LSPOAM {

// 0xFFFFFFFF in a label field: the label does not exist.
inline constexpr uint32_t kNoLabel = 0xFFFFFFFFu;
inline constexpr std::size_t kFecTextLength = 128;

// RFC 4379 3.1 return codes of echo replies (low 8 bits of `code`).
std::string ReturnCodeText(uint32_t code);
std::string ReachabilityText(uint32_t value);
// RFC 5880 4.1 session states.
std::string BfdStateText(uint32_t state);
std::string LabelText(uint32_t label);
// "P=32 | F=0 | C=0 | A=0 | D=0 | ": each flag masked, in decimal.
std::string PeerFlagsText(uint8_t flags);

class LSPOAMLearnedInfoRecordBase {
public:
    enum Reachability : uint8_t { kReachable = 0, kUnreachable = 1, kPartial = 2 };

    LSPOAMLearnedInfoRecordBase() = default;
    LSPOAMLearnedInfoRecordBase(const LSPOAMLearnedInfoRecordBase&) = default;
    LSPOAMLearnedInfoRecordBase& operator=(const LSPOAMLearnedInfoRecordBase& other);
    virtual ~LSPOAMLearnedInfoRecordBase() = default;

    // Reads one wire record from the `length` bytes at `record`; the size
    // consumed, or -1 (nothing changed) when the record does not lie inside
    // them. The buffer is not changed.
    virtual int Decode(const uint8_t* record, std::size_t length, const EmProto_EComponentId& path) = 0;
    virtual void Clear();

    const EmProto_EComponentId& GetComponentId() const { return m_componentId; }
    uint32_t GetOutgoingPwLabel() const { return m_outgoingPwLabel; }
    uint32_t GetIncomingPwLabel() const { return m_incomingPwLabel; }
    uint32_t GetOutgoingLspLabel() const { return m_outgoingLspLabel; }
    uint32_t GetIncomingLspLabel() const { return m_incomingLspLabel; }
    uint8_t GetReachability() const { return m_reachability; }
    const std::string& GetFec() const { return m_fec; }
    // The wire record last decoded (inside the caller's buffer).
    const uint8_t* GetRaw() const { return m_raw; }

    std::string GetOutgoingLabelStackText() const;
    std::string GetIncomingLabelStackText() const;

protected:
    // The FEC text: up to its NUL, never past the 128-byte field.
    static std::string ReadFec(const uint8_t* field);
    static EmProto_EIPAddress ReadIPv4(const uint8_t* bytes);

    EmProto_EComponentId m_componentId;
    uint32_t m_outgoingPwLabel = 0;
    uint32_t m_incomingPwLabel = 0;
    uint32_t m_outgoingLspLabel = 0;
    uint32_t m_incomingLspLabel = 0;
    uint8_t m_reachability = kReachable;
    std::string m_fec;
    const uint8_t* m_raw = nullptr;  // not owned
};

// One triggered LSP ping, 160 bytes on the wire.
class LSPOAMTriggeredPingLearnedInfoRecord : public LSPOAMLearnedInfoRecordBase {
public:
    static constexpr std::size_t kWireSize = 160;

    LSPOAMTriggeredPingLearnedInfoRecord() = default;
    LSPOAMTriggeredPingLearnedInfoRecord(const LSPOAMTriggeredPingLearnedInfoRecord&) = default;
    LSPOAMTriggeredPingLearnedInfoRecord& operator=(const LSPOAMTriggeredPingLearnedInfoRecord& other);
    ~LSPOAMTriggeredPingLearnedInfoRecord() override = default;

    int Decode(const uint8_t* record, std::size_t length, const EmProto_EComponentId& path) override;
    void Clear() override;

    uint32_t GetRttWhole() const { return m_rttWhole; }
    uint32_t GetRttFraction() const { return m_rttFraction; }
    uint8_t GetReturnCode() const { return m_returnCode; }
    uint8_t GetReturnSubCode() const { return m_returnSubCode; }
    const EmProto_EIPAddress& GetPeerAddress() const { return m_peerAddress; }
    std::string GetRoundTripTimeText() const;

private:
    uint32_t m_rttWhole = 0;
    uint32_t m_rttFraction = 0;
    uint8_t m_returnCode = 0;
    uint8_t m_returnSubCode = 0;
    EmProto_EIPAddress m_peerAddress;
};

// One tunnel of an interface, 236 bytes on the wire.
class LSPOAMGeneralLearnedInfoRecord : public LSPOAMLearnedInfoRecordBase {
public:
    static constexpr std::size_t kWireSize = 236;

    // ccCvFlags: control-channel (CC) and connectivity-verification (CV)
    // types of the tunnel and those in use.
    enum : uint32_t {
        kCcRa = 0x001,
        kCcPwAch = 0x002,
        kCcTtlExpiry = 0x004,
        kCcRaInUse = 0x008,
        kCcPwAchInUse = 0x010,
        kCcTtlExpiryInUse = 0x020,
        kCvLspPing = 0x040,
        kCvBfdIpUdp = 0x080,
        kCvLspPingInUse = 0x100,
        kCvBfdIpUdpInUse = 0x200,
        kCvBfdPwAchInUse = 0x400,
    };

    LSPOAMGeneralLearnedInfoRecord() = default;
    LSPOAMGeneralLearnedInfoRecord(const LSPOAMGeneralLearnedInfoRecord&) = default;
    LSPOAMGeneralLearnedInfoRecord& operator=(const LSPOAMGeneralLearnedInfoRecord& other);
    ~LSPOAMGeneralLearnedInfoRecord() override = default;

    int Decode(const uint8_t* record, std::size_t length, const EmProto_EComponentId& path) override;
    void Clear() override;

    uint8_t GetMySessionState() const { return m_f.m_mySessionState; }
    uint8_t GetPeerSessionState() const { return m_f.m_peerSessionState; }
    uint8_t GetPeerFlags() const { return m_f.m_peerFlags; }
    uint8_t GetReceivedMultiplier() const { return m_f.m_receivedMultiplier; }
    uint8_t GetSignalingProtocol() const { return m_f.m_signalingProtocol; }
    uint8_t GetTunnelType() const { return m_f.m_tunnelType; }
    uint8_t GetTunnelEndpointType() const { return m_f.m_tunnelEndpointType; }
    uint8_t GetReturnCode() const { return m_f.m_returnCode; }
    uint8_t GetReturnSubCode() const { return m_f.m_returnSubCode; }
    uint32_t GetMyDiscriminator() const { return m_f.m_myDiscriminator; }
    uint32_t GetPeerDiscriminator() const { return m_f.m_peerDiscriminator; }
    uint32_t GetReceivedMinRxInterval() const { return m_f.m_receivedMinRxInterval; }
    uint32_t GetReceivedTxInterval() const { return m_f.m_receivedTxInterval; }
    uint32_t GetPingAttempts() const { return m_f.m_pingAttempts; }
    uint32_t GetPingSuccesses() const { return m_f.m_pingSuccesses; }
    uint32_t GetPingFailures() const { return m_f.m_pingFailures; }
    uint32_t GetPingRequestsReceived() const { return m_f.m_pingRequestsReceived; }
    uint32_t GetPingRepliesSent() const { return m_f.m_pingRepliesSent; }
    uint32_t GetTunnelId() const { return m_f.m_tunnelId; }
    uint32_t GetCcCvFlags() const { return m_f.m_ccCvFlags; }
    const EmProto_EIPAddress& GetMyAddress() const { return m_f.m_myAddress; }
    const EmProto_EIPAddress& GetPeerAddress() const { return m_f.m_peerAddress; }

    std::string GetMinRttText() const;
    std::string GetMaxRttText() const;
    std::string GetAvgRttText() const;
    std::string GetSignalingProtocolText() const;
    std::string GetTunnelTypeText() const;
    std::string GetTunnelEndpointTypeText() const;
    std::string GetCcTypesText() const;
    std::string GetCcInUseText() const;
    std::string GetCvTypesText() const;
    std::string GetCvInUseText() const;

private:
    // The record's own fields, copied together.
    struct Fields {
        uint8_t m_mySessionState = 0;
        uint8_t m_peerSessionState = 0;
        uint8_t m_peerFlags = 0;
        uint8_t m_receivedMultiplier = 0;
        uint8_t m_signalingProtocol = 0;
        uint8_t m_tunnelType = 0;
        uint8_t m_tunnelEndpointType = 0;
        uint8_t m_returnCode = 0;
        uint8_t m_returnSubCode = 0;
        uint32_t m_myDiscriminator = 0;
        uint32_t m_peerDiscriminator = 0;
        uint32_t m_receivedMinRxInterval = 0;
        uint32_t m_receivedTxInterval = 0;
        uint32_t m_maxRttWhole = 0;
        uint32_t m_maxRttFraction = 0;
        uint32_t m_avgRttWhole = 0;
        uint32_t m_avgRttFraction = 0;
        uint32_t m_pingAttempts = 0;
        uint32_t m_pingSuccesses = 0;
        uint32_t m_pingFailures = 0;
        uint32_t m_pingRequestsReceived = 0;
        uint32_t m_pingRepliesSent = 0;
        uint32_t m_tunnelId = 0;
        uint32_t m_ccCvFlags = 0;  // a 16-bit wire field
        uint32_t m_minRttWhole = 0;
        uint32_t m_minRttFraction = 0;
        EmProto_EIPAddress m_myAddress;
        EmProto_EIPAddress m_peerAddress;
    };
    Fields m_f;
};

// One hop of an LSP traceroute, 8 bytes on the wire.
class LSPOAMTraceRouteHop {
public:
    static constexpr std::size_t kWireSize = 8;

    LSPOAMTraceRouteHop() = default;
    LSPOAMTraceRouteHop(const LSPOAMTraceRouteHop&) = default;
    LSPOAMTraceRouteHop& operator=(const LSPOAMTraceRouteHop&) = default;
    virtual ~LSPOAMTraceRouteHop() = default;

    // Reads the 8 bytes at `hop`; 8.
    int Decode(const uint8_t* hop);
    void Reset();

    uint8_t GetTtl() const { return m_ttl; }
    uint32_t GetReturnSubCode() const { return m_returnSubCode; }
    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    uint32_t GetReturnCode() const { return m_returnCode; }
    // "NA" for a traceroute that did not reach its end (unreachable 1).
    std::string GetReturnCodeText(uint8_t unreachable) const;

private:
    uint8_t m_ttl = 1;
    uint32_t m_returnSubCode = 0;
    EmProto_EIPAddress m_address;
    uint32_t m_returnCode = 0;
};

// One LSP traceroute, 152 bytes plus 8 per hop on the wire.
class LSPOAMTraceRouteLearnedInfoRecord : public LSPOAMLearnedInfoRecordBase {
public:
    static constexpr std::size_t kFixedSize = 152;
    static constexpr std::size_t kShownHops = 3;

    LSPOAMTraceRouteLearnedInfoRecord() = default;
    LSPOAMTraceRouteLearnedInfoRecord(const LSPOAMTraceRouteLearnedInfoRecord&) = default;
    LSPOAMTraceRouteLearnedInfoRecord& operator=(const LSPOAMTraceRouteLearnedInfoRecord& other);
    ~LSPOAMTraceRouteLearnedInfoRecord() override = default;

    int Decode(const uint8_t* record, std::size_t length, const EmProto_EComponentId& path) override;
    void Clear() override;

    // The wire size of the record at `record`, or -1 when its fixed part or
    // its hops do not lie inside the `length` bytes.
    static int WireSize(const uint8_t* record, std::size_t length);

    uint8_t GetHopCount() const { return m_hopCount; }
    uint32_t GetTunnelId() const { return m_tunnelId; }
    const std::vector<LSPOAMTraceRouteHop>& GetHops() const { return m_hops; }
    std::string GetHopsText() const;

private:
    uint8_t m_hopCount = 0;
    uint32_t m_tunnelId = 0;
    std::vector<LSPOAMTraceRouteHop> m_hops;
};

}  // namespace LSPOAM
