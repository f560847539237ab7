// OAMOvOSMessageHandler: the messages of the link OAM daemon link
// (application 19, "oamd" on 127.0.0.1:3618) and the dispatch of what the
// daemon sends back for one port. The layouts are the shared ones of
// ov_wire_oam.h: every link message carries the link's id first; header
// fields and payload fields are big-endian except the three 64-bit values
// of the errored symbol period TLV, which the daemon reads in the byte
// order of the port processor it shares with the library.
//
// One message handler lives in each handler's adapter: senders run on the
// host threads that drive the handler, the dispatch on the shared link
// thread. The sequence counter is the only state both touch.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eFrameWriter.h"
#include "ov_wire_oam.h"

class EmProto_ETrace;
namespace EmProto_eHal {
class EmProto_EClientID;
class OvOSSendRecvThread;
}  // namespace EmProto_eHal

namespace OAM {

class ConfigOAMServer;
class ConfigOAMLink;
class ConfigOAMInterface;
class ConfigVarRespContainerTLV;
class ConfigOrgSpecTLV;
class EOAMLearnedParams;
class OAMOvOSSendRecvThread;
class OAMProtocolHandler;

class OAMOvOSMessageHandler {
public:
    static constexpr uint8_t kApplicationId = OV_APP_LINK_OAM;
    static constexpr int kHeaderLength = OV_FRAME_HEAD_LEN;  // frame header and message header
    // The longest information or variable-request message built.
    static constexpr std::size_t kMaxMessage = OV_LINKOAM_MESSAGE_MAX;
    static constexpr uint8_t kControlSetTraceLevel = 4;
    static constexpr uint8_t kControlTraceLevel = kControlSetTraceLevel;

    enum Code : uint8_t { kCodeLink = OV_LINKOAM_CODE_LINK, kCodeTrace = OV_LINKOAM_CODE_TRACE };
    enum SubCode : uint8_t {
        kLinkDisable = OV_LINKOAM_LINK_DISABLE,
        kInterfaceEnable = OV_LINKOAM_IFACE_ENABLE,
        kInterfaceDisable = OV_LINKOAM_IFACE_DISABLE,
        kInformation = OV_LINKOAM_INFORMATION,
        kEvent = OV_LINKOAM_EVENT,
        kVarRespContainer = OV_LINKOAM_VAR_RESP_CONTAINER,
        kOrgSpecTLV = OV_LINKOAM_ORG_SPEC_TLV,
        kAdvance = OV_LINKOAM_ADVANCE,
        kUpdatedParameters = OV_LINKOAM_UPDATED_PARAMETERS,
        kEventPDUStart = OV_LINKOAM_EVENT_PDU_START,
        kEventPDUStop = OV_LINKOAM_EVENT_PDU_STOP,
        kRestartDiscovery = OV_LINKOAM_RESTART_DISCOVERY,
        kOrgSpecPDUStart = OV_LINKOAM_ORG_PDU_START,
        kOrgSpecPDUStop = OV_LINKOAM_ORG_PDU_STOP,
        kEnableLoopbackPDUStart = OV_LINKOAM_ENABLE_LOOPBACK_START,
        kDisableLoopbackPDUStart = OV_LINKOAM_DISABLE_LOOPBACK_START,
        kEnableLoopbackPDUStop = OV_LINKOAM_ENABLE_LOOPBACK_STOP,
        kDisableLoopbackPDUStop = OV_LINKOAM_DISABLE_LOOPBACK_STOP,
        kVarReqPDUStart = OV_LINKOAM_VAR_REQ_PDU_START,
        kVarReqPDUStop = OV_LINKOAM_VAR_REQ_PDU_STOP,
        kLinkFaultEnable = OV_LINKOAM_LINK_FAULT_ENABLE,
        kLinkFaultDisable = OV_LINKOAM_LINK_FAULT_DISABLE,
        kStartInfoPDU = OV_LINKOAM_START_INFO_PDU,
        kStopInfoPDU = OV_LINKOAM_STOP_INFO_PDU,
        kDiscLearned = OV_LINKOAM_DISC_LEARNED,
        kLoopbackLearned = OV_LINKOAM_LOOPBACK_LEARNED,
        kEventLearned = OV_LINKOAM_EVENT_LEARNED,
        kVarReqLearned = OV_LINKOAM_VAR_REQ_LEARNED,
        kLoopbackNotification = OV_LINKOAM_LOOPBACK_NOTIFICATION,
    };
    enum TraceSubCode : uint8_t {
        kTraceText = OV_LINKOAM_TRACE_TEXT,
        kTraceBinary = OV_LINKOAM_TRACE_BINARY,
        kTraceStatus = OV_LINKOAM_TRACE_STATUS,
    };
    // Results of every operation of the handler, its adapter and this codec.
    enum Result : int {
        kOk = 0,
        kNullPointer = 1,
        kBadLength = 2,
        kBadCode = 3,
        kBadSubCode = 4,
        kBadReturnCode = 5,
        kUnknownInterface = 6,
        kUnknownGateway = 7,
        kAncestorNotEnabled = 8,
        kNotEnabled = 9,
        kInvalidParameters = 10,
        kSendFailed = 11,
        kUnclassified = 12,
    };

    // Sizes of the fixed messages.
    static constexpr std::size_t kClientRecordLength = OV_LINKOAM_REQUESTER_LEN;
    static constexpr std::size_t kLoopbackNotificationLength = OV_LINKOAM_NOTIFY_LEN;  // client, link id, state
    static constexpr std::size_t kLoopbackStateOffset = OV_LINKOAM_NOTIFY_STATE;
    static constexpr std::size_t kInterfaceDescriptionLength = OV_LINKOAM_IF_DESCRIPTION_LEN;

    using Bytes = std::vector<uint8_t>;

    // `thread` may be null: every sender then answers 1 and sends nothing.
    OAMOvOSMessageHandler(OAMOvOSSendRecvThread* adapter, EmProto_eHal::OvOSSendRecvThread* thread);
    virtual ~OAMOvOSMessageHandler();
    OAMOvOSMessageHandler(const OAMOvOSMessageHandler&) = delete;
    OAMOvOSMessageHandler& operator=(const OAMOvOSMessageHandler&) = delete;

    // ---- senders: 0, 11 when the thread refused the message, 1 without a
    // thread, 8 when the configuration or the interface's link is missing,
    // 10 for lists past the message limit ----
    int SendGlobalControlMsg(uint8_t code, uint8_t value);
    int SendLinkDisable(const ConfigOAMLink& link);
    int SendInterfaceEnable(const ConfigOAMInterface& iface);
    int SendInterfaceDisable(const ConfigOAMInterface& iface);
    int SendLinkInfoMsg(const ConfigOAMLink& link);
    int SendLinkEventMsg(const ConfigOAMLink& link);
    int SendLinkRespDBMsg(const ConfigOAMLink& link, const ConfigVarRespContainerTLV& container);
    int SendLinkOrgTlvMsg(const ConfigOAMLink& link, const ConfigOrgSpecTLV& tlv);
    int SendLinkAdvanceMsg(const ConfigOAMLink& link);
    int SendUpdatedParameters(const ConfigOAMLink& link);
    int SendLinkEventPDUTransmissionStart(const ConfigOAMLink& link);
    int SendLinkEventPDUTransmissionStop(const ConfigOAMLink& link);
    int SendRestartDiscovery(const ConfigOAMLink& link);
    int SendOrgSpecificPDUStart(const ConfigOAMLink& link);
    int SendOrgSpecificPDUStop(const ConfigOAMLink& link);
    int SendEnableLoopbackPDUStart(const ConfigOAMLink& link);
    int SendDisableLoopbackPDUStart(const ConfigOAMLink& link);
    int SendEnableLoopbackPDUStop(const ConfigOAMLink& link);
    int SendDisableLoopbackPDUStop(const ConfigOAMLink& link);
    int SendVarReqPDUStart(const ConfigOAMLink& link);
    int SendVarReqPDUStop(const ConfigOAMLink& link);
    int SendLinkFaultEnable(const ConfigOAMLink& link);
    int SendLinkFaultDisable(const ConfigOAMLink& link);
    int StartInfoPDU(const ConfigOAMLink& link);
    int StopInfoPDU(const ConfigOAMLink& link);
    // Sub-code 32 or 34.
    int SendLinkLearnedMsg(const ConfigOAMLink& link, const EmProto_eHal::EmProto_EClientID& client,
                           uint8_t subCode);
    int SendLinkLearnedLoopbackMsg(const ConfigOAMLink& link, const EmProto_eHal::EmProto_EClientID& client,
                                   const EOAMLearnedParams& params);
    int SendLinkLearnedVarReqMsg(const ConfigOAMLink& link, const EmProto_eHal::EmProto_EClientID& client,
                                 const EOAMLearnedParams& params);

    // ---- builders behind the senders: each fills `out` with the whole
    // frame and takes the next sequence number; kOk or the failure, in which
    // case no number is taken ----
    // Every link message of sub-codes 2, 5, 6 and 9 to 25.
    int BuildLinkMsg(const ConfigOAMLink& link, uint8_t subCode, Bytes& out);
    int BuildInterfaceMsg(const ConfigOAMInterface& iface, bool enable, Bytes& out);
    int BuildLinkRespDBMsg(const ConfigOAMLink& link, const ConfigVarRespContainerTLV& container, Bytes& out);
    int BuildLinkOrgTlvMsg(const ConfigOAMLink& link, const ConfigOrgSpecTLV& tlv, Bytes& out);
    int BuildLinkLearnedMsg(const ConfigOAMLink& link, const EmProto_eHal::EmProto_EClientID& client,
                            uint8_t subCode, const EOAMLearnedParams* params, Bytes& out);

    // Dispatches one received message whose message header starts at
    // `offset` of the `length` bytes of `frame`; nothing outside them is
    // read. 0, or 1 for a missing header (what the receive call reports);
    // the result of the message's decoder is traced.
    int DispatchMsg(const uint8_t* frame, std::size_t length, int offset);
    // The result of the last decoder run by DispatchMsg.
    int GetLastDecodeResult() const { return m_lastDecode; }

    uint16_t GetNextSequence() const { return m_sequence.load(); }

    // Texts of the result codes (above 17: "Unclassified Error") and of
    // the daemon's status codes.
    static const char* ResultCodeText(int code);
    static const char* DaemonStatusText(uint8_t status);
    // The label, ":\n", then " %.2x" per byte with a line end after every
    // 100th byte and after the last; empty for no bytes.
    static std::string HexDump(const std::string& label, const uint8_t* bytes, std::size_t length);
    // The request's payload length of a status reply's sub-code (2 to 14),
    // 0 for others.
    static uint16_t StatusReplyLength(uint8_t subCode);

private:
    // A link frame of this handler's port that takes the next sequence
    // number and states `payloadLength` in its message header.
    EmProto_eHal::EFrameWriter Frame(uint8_t subCode, std::size_t total, uint16_t payloadLength);
    // The frame's bytes into `out` when every field was written; else
    // kInvalidParameters.
    static int Finish(EmProto_eHal::EFrameWriter& frame, Bytes& out);
    int Send(const Bytes& bytes, const char* dumpLabel);
    int SendBuilt(int built, const Bytes& bytes, const char* dumpLabel);
    int SendLink(const ConfigOAMLink& link, uint8_t subCode, const char* dumpLabel);
    static Bytes EventTLVs(const ConfigOAMLink& link, unsigned& count);
    int HandleLinkMsg(const uint8_t* payload, std::size_t available, uint8_t subCode, uint16_t payloadLength);
    int HandleTraceMsg(const uint8_t* payload, std::size_t available, uint8_t subCode, uint8_t level,
                       uint8_t returnCode, uint16_t payloadLength);
    uint8_t PortNumber() const;
    EmProto_ETrace* Trace() const;
    ConfigOAMServer* Root() const;
    OAMProtocolHandler* Handler() const;
    void TraceResult(int level, const char* name, int code) const;

    OAMOvOSSendRecvThread* m_adapter;            // owns this handler
    EmProto_eHal::OvOSSendRecvThread* m_thread;  // the process-wide link; not owned
    std::atomic<uint16_t> m_sequence{1};         // taken and advanced in one step
    int m_lastDecode = 0;                        // link thread only
};

}  // namespace OAM
