// ERSVPNSMMessageHandler: one per RSVP-TE protocol handler. It decodes the
// NSM messages received for the handler's port through a table of
// callbacks indexed by message type, and builds every message RSVP-TE
// sends to NSM (and through NSM to the MPLS OAM daemon): interface
// registration (8, 9), label mappings (14, 15, 16, 25), BFD sessions (17,
// 18), the dynamic-label-change report (36), egress labels (39, 40) and the
// LSPs announced to MPLS OAM (42, 43).
//
// Every message is the 8-byte NSM header (network order) and a body. The
// bodies built here carry their integers little-endian, the order of the
// port processors NSM runs beside, their IPv4 addresses as the four
// address bytes unless a field says it holds the address as a number, and
// the target FEC sub-TLV in network order. Bytes not named are zero.
// Received bodies are read only within the bytes that arrived.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "eIPAddress.h"
#include "ePortable.h"

class ERSVPNSMSendRecvThread;
namespace ERSVP {
class ProtocolHandler;
}

class ERSVPNSMMessageHandler {
public:
    static constexpr int kMessageSize = 4096;
    static constexpr int kRawMessageSize = 3980;
    static constexpr int kHeaderSize = 8;
    static constexpr int kMaxRawPayload = kRawMessageSize - kHeaderSize;  // 3972
    static constexpr int kTableSize = 89;
    enum SendResult : int { kSent = 0, kNoThread = 1, kRefused = 7 };
    static constexpr int kUnhandled = 2;

    enum Type : uint8_t {
        kLinkAdd = 2,
        kLinkDelete = 5,
        kAddress = 6,
        kInterfaceRegister = 8,
        kInterfaceDeregister = 9,
        kTrackRequest = 12,
        kUntrackRequest = 13,
        kLabelAdd = 14,
        kLabelWithdraw = 15,
        kLabelReplace = 16,
        kBfdRegister = 17,
        kBfdDeregister = 18,
        kBfdLinkDown = 22,
        kLabelNoLsp = 25,
        kDynamicLabelChange = 35,
        kDynamicLabelReport = 36,
        kEgressLabelAdd = 39,
        kEgressLabelWithdraw = 40,
        kOamAddLsp = 42,
        kOamDeleteLsp = 43,
        kPcepTailRange = 63,
        kPcepReport = 67,
        kPcepInitiatedLsp = 70,
        kPcepLsp = 73,
    };

    // The label mapping body (14, 15, 16, 25).
    enum LabelMapping : std::size_t {
        kLmMarker = 0,        // 8 bits, 1
        kLmFlags = 1,         // 8 bits
        kLmFamily = 6,        // 16 bits
        kLmPrefixLength = 8,  // 8 bits
        kLmEndPoint = 12,     // 16-byte field
        kLmNextHop = 28,      // 16-byte field
        kLmSystemIndex = 44,  // 32 bits
        kLmConstant = 48,     // 32 bits
        kLmLabel = 52,        // 32 bits
        kLmSender = 56,       // 16-byte field
        kLabelMappingSize = 72,
    };
    static constexpr uint8_t kLabelFlagAsked = 0x40;
    // The egress label body (39, 40).
    enum EgressLabel : std::size_t {
        kElMarker = 0,     // 32 bits, 1
        kElEndPoint = 8,   // the address as a number
        kElLabel = 12,
        kElLocal = 16,     // the address as a number
        kEgressLabelSize = 20,
    };
    // LSP roles of the OAM announcements.
    static constexpr uint32_t kOamAddIngress = 0x1000;
    static constexpr uint32_t kOamAddEgress = 0x1001;
    static constexpr uint32_t kOamDeleteIngress = 1;
    static constexpr uint32_t kOamDeleteEgress = 2;
    static constexpr std::size_t kFecSize = 24;
    static constexpr std::size_t kOamAddSize = 244;
    static constexpr std::size_t kOamDeleteSize = 168;
    static constexpr std::size_t kBfdSessionSize = 192;
    static constexpr std::size_t kInterfaceRequestSize = 136;

    // An entry of the LSP OAM interface table.
    struct OamInterface {
        std::string name;
        int index = 0;
        int references = 0;
    };

    ERSVPNSMMessageHandler(ERSVPNSMSendRecvThread* thread, ERSVP::ProtocolHandler* handler);
    virtual ~ERSVPNSMMessageHandler() = default;
    ERSVPNSMMessageHandler(const ERSVPNSMMessageHandler&) = delete;
    ERSVPNSMMessageHandler& operator=(const ERSVPNSMMessageHandler&) = delete;

    void SetNSMThread(ERSVPNSMSendRecvThread* thread) { m_thread.store(thread); }
    ERSVPNSMSendRecvThread* GetNSMThread() const { return m_thread.load(); }
    // The periodic worker's stop request.
    std::atomic<uint8_t>& StopRequest() { return m_stopRequest; }

    // One received message: the body of `length` bytes starts at `offset`
    // of `message`. Types above 88 take the table's last (default) entry.
    int Dispatch(unsigned type, const uint8_t* message, int offset, int length);

    // --- senders: kSent, kRefused, or kNoThread without thread or handler --
    int RegisterInterface(int32_t ifIndex, const std::string& name);
    int DeregisterInterface(int32_t ifIndex, const std::string& name);
    int SendLabelMapping(const EmProto_EIPAddress& endPoint, const EmProto_EIPAddress& sender, uint32_t label,
                         const EmProto_EIPAddress& nextHop, int32_t systemIndex, uint16_t family, uint8_t type,
                         uint8_t prefixLength, uint32_t constant, bool flag);
    int RegisterBfdSession(int32_t ifIndex, const std::string& name, const EmProto_EIPAddress& peer);
    int DeregisterBfdSession(int32_t ifIndex, const std::string& name, const EmProto_EIPAddress& peer);
    // kRefused for more than kMaxRawPayload bytes: nothing of it is sent.
    int SendRaw(const uint8_t* data, int length);
    int SendEgressLabel(uint8_t type, const EmProto_EIPAddress& endPoint, uint32_t label,
                        const EmProto_EIPAddress& localAddress);
    // `addReference` false announces again an LSP whose interface entry
    // already counts it.
    int LSPOAMAddLSP(bool ingress, const EmProto_EIPAddress& sender, const EmProto_EIPAddress& endPoint,
                     uint16_t tunnelId, uint16_t lspId, int lspNumber, uint32_t lspValue, uint8_t oamMask,
                     const std::string& ifName, int ifIndex, bool addReference = true);
    int LSPOAMDeleteLSP(bool ingress, const EmProto_EIPAddress& sender, const EmProto_EIPAddress& endPoint,
                        unsigned short tunnelId, unsigned short lspId, int lspNumber, const std::string& ifName,
                        const int& ifIndex);
    // "SendNSMMsg" ":" then " %.2x" per byte, as one line at `level`.
    void TraceMessageBytes(const char* name, const uint8_t* data, int length, int level);

    // The LSP OAM interface table (tests).
    std::map<uint32_t, OamInterface> GetOamInterfaces();

    // The body's header is written in front of `body` (8 free bytes) and
    // the message handed to the thread.
    int SendToNSM(uint8_t* message, int bodyLength, uint8_t type);

    // --- callbacks of the table (message, body offset, body length) --------
    int OnLinkAdd(const uint8_t* message, int offset, int length);
    int OnLinkDelete(const uint8_t* message, int offset, int length);
    int OnAddress(const uint8_t* message, int offset, int length);
    int OnTrackRequest(const uint8_t* message, int offset, int length);
    int OnUntrackRequest(const uint8_t* message, int offset, int length);
    int OnBfdLinkDown(const uint8_t* message, int offset, int length);
    int OnDynamicLabelChange(const uint8_t* message, int offset, int length);
    int OnPcepTailRangeMessage(const uint8_t* message, int offset, int length);
    int OnPcepReport(const uint8_t* message, int offset, int length);
    int OnPcepInitiatedLsp(const uint8_t* message, int offset, int length);
    int OnPcepLspMessage(const uint8_t* message, int offset, int length);
    int OnUnhandledMessage(const uint8_t* message, int offset, int length);

private:
    int SendInterfaceRequest(uint8_t type, int32_t ifIndex, const std::string& name);
    int SendBfdSession(uint8_t type, int32_t ifIndex, const std::string& name, const EmProto_EIPAddress& peer);
    void Trace(int level, const std::string& text);

    EmProto_ELock m_oamLock;                     // guards m_oamInterfaces
    std::map<uint32_t, OamInterface> m_oamInterfaces;  // by IPv4 address as a big-endian number
    std::atomic<ERSVPNSMSendRecvThread*> m_thread;     // not owned
    ERSVP::ProtocolHandler* m_handler;                 // the owner
    std::atomic<uint8_t> m_stopRequest{0};
};
