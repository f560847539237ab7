// EOSPFNSMMessageHandler: the NSM codec of one OSPF protocol handler. It
// decodes what the NSM server sends for the handler's port (link and address
// reports, BFD link-down, component tracking, the CPDP registration
// acknowledgement, OSPF information requests) and hands it to the handler's
// NSM operations, and builds what OSPF sends to NSM (interface registration,
// BFD sessions, component-track notifications, router announcements, BGP-LS
// data).
//
// Every length that comes from the server is checked against the body
// before it is read; a body too short for its message is dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "eIPAddress.h"

class EOSPFProtocolHandler;
class EOSPFNSMSendRecvThread;
struct ov_txtimestamp_comp_info;
struct ov_bgp_ls_info_context;

class EOSPFNSMMessageHandler {
public:
    static constexpr int kMessageSize = 4096;
    static constexpr int kHeaderSize = 8;
    static constexpr int kMaxBody = kMessageSize - kHeaderSize;
    static constexpr int kTableSize = 90;  // types from 89 on share the last entry

    // Results of the senders.
    enum SendResult : int { kSent = 0, kNoThread = 1, kRefused = 7 };
    // Result of a type no receive operation is for.
    static constexpr int kUnhandled = 2;

    // NSM message types of OSPF.
    enum Type : uint8_t {
        kLinkUpdate = 2,
        kLinkRemoval = 5,
        kAddressAdd = 6,
        kAddressRemoval = 7,
        kInterfaceRegister = 8,
        kInterfaceDeregister = 9,
        kBfdSessionAdd = 17,
        kBfdSessionDelete = 18,
        kBfdLinkDown = 22,
        kComponentTrackNotify = 26,
        kComponentTrackRegister = 27,
        kComponentTrackDeregister = 28,
        kCPDPRegisterAck = 29,
        kRouterStart = 54,
        kRouterStop = 55,
        kInfo = 58,
    };

    // Flags of an information request.
    static constexpr uint8_t kInfoSuspendExport = 0x20;
    static constexpr uint8_t kInfoRequestExport = 0x40;

    // Fixed parts of the bodies.
    static constexpr int kInfoHeadSize = 16;
    static constexpr int kTrackValueSize = 16;
    static constexpr int kTrackHeadSize = 24;
    static constexpr uint8_t kBfdSessionMarker = 1;
    static constexpr uint32_t kBfdSessionProtocol = 4;  // OSPF, as the server numbers its clients
    static constexpr uint16_t kFamilyIPv4 = 2;
    static constexpr uint16_t kFamilyIPv6 = 10;

    EOSPFNSMMessageHandler(EOSPFNSMSendRecvThread* thread, EOSPFProtocolHandler* handler);
    virtual ~EOSPFNSMMessageHandler() = default;
    EOSPFNSMMessageHandler(const EOSPFNSMMessageHandler&) = delete;
    EOSPFNSMMessageHandler& operator=(const EOSPFNSMMessageHandler&) = delete;

    void SetNSMThread(EOSPFNSMSendRecvThread* thread) { m_sendThread.store(thread); }
    EOSPFNSMSendRecvThread* GetNSMThread() const { return m_sendThread.load(); }
    bool IsExportSuspended() const { return m_exportSuspended.load(); }

    // One received message: its type, the receive buffer, the offset of the
    // body and the body's length. The receive operation's result.
    int Dispatch(unsigned type, const uint8_t* buffer, int offset, int length);

    int SendInterfaceRegistration(uint32_t ifIndex, const std::string& name);
    int SendInterfaceDeregistration(uint32_t ifIndex, const std::string& name);
    int SendBFDSessionAdd(uint32_t ifIndex, const std::string& name, const EmProto_EIPAddress& peer);
    int SendBFDSessionDelete(uint32_t ifIndex, const std::string& name, const EmProto_EIPAddress& peer);
    // A tracking record (kind, two lengths and their bytes) with the value
    // text of the notification.
    int SendComponentTrackNotification(const ov_txtimestamp_comp_info& record, const std::string& value);
    // Type 54 when a router starts, 55 when it stops.
    int SendRouterAnnouncement(const uint32_t* interfaceId, const std::string& name, const char* path,
                               int pathLength, uint8_t type);
    // Type 58: the BGP-LS TLVs of the context behind an information block
    // with the flags and the echoed request data. The context is emptied
    // once encoded; one too large for a message is refused and left as it is.
    int SendBgpLsData(ov_bgp_ls_info_context& context, uint32_t interfaceId, const std::string& name,
                      const uint8_t* data, uint16_t dataLength, uint8_t flags, uint8_t protocolId, uint8_t operation);

    // The header for a body of the length: 8, or 0 without room.
    int BuildHeader(uint8_t* buffer, uint8_t type, uint16_t bodyLength);
    void TraceHexDump(const char* prefix, const uint8_t* bytes, int length, int level);

private:
    using Receive = int (EOSPFNSMMessageHandler::*)(const uint8_t* body, int length, unsigned type);
    static const Receive* Table();

    int OnLink(const uint8_t* body, int length, unsigned type);
    int OnAddress(const uint8_t* body, int length, unsigned type);
    int OnBfdLinkDown(const uint8_t* body, int length, unsigned type);
    int OnComponentTrack(const uint8_t* body, int length, unsigned type);
    int OnRegisterAck(const uint8_t* body, int length, unsigned type);
    int OnInfoRequest(const uint8_t* body, int length, unsigned type);
    int OnOther(const uint8_t* body, int length, unsigned type);

    int SendInterface(uint8_t type, uint32_t ifIndex, const std::string& name);
    int SendBfdSession(uint8_t type, uint32_t ifIndex, const std::string& name, const EmProto_EIPAddress& peer);
    int Send(uint8_t* message, int bodyLength);
    bool TraceEnabled(int level) const;

    std::atomic<EOSPFNSMSendRecvThread*> m_sendThread;  // not owned; set by the registry
    EOSPFProtocolHandler* m_handler;                     // the owner
    std::atomic<bool> m_exportSuspended{false};          // set by information requests
};
