// LSPOAMOvOSMessageHandler: the frames of the MPLS OAM daemon link
// (application 21, lspoamd on 127.0.0.1:3620) that the library writes, and
// the handling of what lspoamd sends back. The layouts are the shared ones
// of ov_wire_lspoam.h; every field is big-endian. The
// handler belongs to one port's adapter (LSPOAMOvOSSendRecvThread) and sends
// through the process-wide send/receive thread of MPLS OAM.
//
// Replies are read only within the bytes of their frame: a reply whose
// stated lengths or record counts run past them is refused with result 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eFrameWriter.h"
#include "eLSPOAMTriggerAttributes.h"
#include "ov_wire_lspoam.h"

class EOvOSMultiNicSendRecvThread;
class EmProto_EInterfaceItem;

namespace EmProto_eHal {
class EmProto_EClientID;
}

namespace LSPOAM {

class ConfigLSPOAMRouter;
class ConfigLSPOAMInterface;
class LSPOAMOvOSSendRecvThread;
class ELSPOAMLearnedInfo;

// Results of the MPLS OAM operations of the library.
enum Result : int {
    kSuccess = 0,
    kNullPointer = 1,
    kBadMsgLength = 2,
    kUnknownMsgCode = 3,
    kUnknownMsgSubCode = 4,
    kUnknownMsgReturnCode = 5,
    kUnknownInterface = 6,
    kUnknownGateway = 7,
    kAncestorNotEnabled = 8,
    kNotEnabled = 9,
    kInvalidParameter = 10,
    kCommunicationFailure = 11,
    kUnclassifiedError = 12,
    kUnknownOvMsgCode = 13,
    kBadOvMsgLength = 14,
    kUnknownOptionCode = 15,
    kUnknownStatId = 16,
};
// The text of a result; codes above 16 are unclassified.
const char* ResultText(int code);

class LSPOAMOvOSMessageHandler {
public:
    static constexpr uint8_t kApplicationId = OV_APP_LSPOAM;
    static constexpr std::size_t kHeaderLength = OV_FRAME_HEAD_LEN;  // frame header and message header

    enum Code : uint8_t {
        kCodeRouter = OV_LSPOAM_CODE_ROUTER,
        kCodeInterface = OV_LSPOAM_CODE_IFACE,
        kCodeTrace = OV_LSPOAM_CODE_LOG,
        kCodePort = OV_LSPOAM_CODE_PORT_OPTION,
        kCodeSbfdResponder = OV_LSPOAM_CODE_SBFD_RESPONDER,
        kCodeSbfdInitiator = OV_LSPOAM_CODE_SBFD_INITIATOR,
    };
    enum SubCode : uint8_t {
        kEnable = OV_LSPOAM_SUB_SET,
        kDisable = OV_LSPOAM_SUB_UNSET,
        kLearnedInfo = OV_LSPOAM_SUB_LEARNED,
        kTrigger = OV_LSPOAM_SUB_TRIGGER,
        kTriggeredPingInfo = OV_LSPOAM_SUB_TRIGGER,
        kTraceRouteInfo = OV_LSPOAM_SUB_TRACEROUTE,
        kTriggerAck = OV_LSPOAM_SUB_TRIGGER_ACK,  // lspoamd answers a trigger with its frame under this sub-code
    };
    // Sub-codes of the daemon's trace messages (code 3).
    enum TraceSubCode : uint8_t {
        kTraceText = OV_LSPOAM_LOG_TEXT,
        kTraceBinary = OV_LSPOAM_LOG_BINARY,
        kTraceReturnCode = OV_LSPOAM_LOG_RETURN_CODE,
    };
    enum TriggerType : uint32_t {
        kTriggerPing = OV_LSPOAM_TRIGGER_PING,
        kTriggerPauseResumeReply = OV_LSPOAM_TRIGGER_PAUSE_REPLY,
        kTriggerSetResetReturnCode = OV_LSPOAM_TRIGGER_RETURN_CODE,
        kTriggerPauseResumeBfd = OV_LSPOAM_TRIGGER_PAUSE_BFD,
        kTriggerTraceRoute = OV_LSPOAM_TRIGGER_TRACEROUTE,
    };

    // Frame sizes, headers included.
    static constexpr std::size_t kRouterEnableLength = kHeaderLength + OV_LSPOAM_ROUTER_SET_LEN;
    static constexpr std::size_t kRouterDisableLength = kHeaderLength + OV_LSPOAM_ROUTER_UNSET_LEN;
    static constexpr std::size_t kInterfaceEnableLength = kHeaderLength + OV_LSPOAM_IF_PLAIN_LEN;
    // The payload length the interface enable states; lspoamd reads 344.
    static constexpr uint16_t kInterfaceEnablePayloadLength = OV_LSPOAM_IF_SET_STATED;
    static constexpr std::size_t kInterfaceDisableLength = kHeaderLength + OV_LSPOAM_IF_UNSET_LEN;
    static constexpr std::size_t kLearnedInfoRequestLength = kHeaderLength + OV_LSPOAM_LI_REQ_LEN;
    static constexpr std::size_t kPortParametersLength = kHeaderLength + OV_LSPOAM_PORT_LEN;
    static constexpr uint16_t kPortParametersPayloadLength = OV_LSPOAM_PORT_STATED;
    static constexpr std::size_t kTriggerFixedLength = kHeaderLength + OV_LSPOAM_TRG_TUNNELS;
    static constexpr std::size_t kTriggerItemLength = OV_LSPOAM_TRG_ENTRY_LEN;
    static constexpr std::size_t kTriggerMaxItems = OV_LSPOAM_TRG_MAX_TUNNELS;
    static constexpr std::size_t kTriggerBufferLength = OV_LSPOAM_TRG_FRAME_MAX;
    static constexpr std::size_t kObjectRequestFixedLength = kHeaderLength + OV_LSPOAM_OBJ_HEAD_LEN;

    // Reply payload layouts (the learned-information replies).
    static constexpr std::size_t kClientRecordLength = OV_LSPOAM_REQUESTER_LEN;
    static constexpr std::size_t kReplyHeaderLength = OV_LSPOAM_LI_HDR;
    static constexpr std::size_t kReplyRecordCountOffset = OV_LSPOAM_LI_COUNT;
    static constexpr std::size_t kGeneralRecordLength = OV_LSPOAM_GR_LEN;
    static constexpr std::size_t kTriggeredPingRecordLength = OV_LSPOAM_PR_LEN;
    static constexpr std::size_t kHexDumpLine = 100;

    using Bytes = std::vector<uint8_t>;
    // Sees every frame instead of the thread (captures, tests); answers
    // whether it took the frame.
    using FrameSink = std::function<bool(const Bytes&)>;

    // `thread` may be null: every send then fails with 11.
    LSPOAMOvOSMessageHandler(LSPOAMOvOSSendRecvThread& adapter, EOvOSMultiNicSendRecvThread* thread);
    virtual ~LSPOAMOvOSMessageHandler();
    LSPOAMOvOSMessageHandler(const LSPOAMOvOSMessageHandler&) = delete;
    LSPOAMOvOSMessageHandler& operator=(const LSPOAMOvOSMessageHandler&) = delete;

    // --- senders: 0, or the failure result ------------------------------------
    int SendGlobalControlMsg(uint8_t code, uint8_t value);
    int SendRouterMsg(const ConfigLSPOAMRouter& router, int type);
    int SendInterfaceMsg(const ConfigLSPOAMInterface& iface, int type);
    int SendIfaceLearnedMsg(uint32_t routerId, uint32_t interfaceId, const EmProto_eHal::EmProto_EClientID& client,
                            uint8_t subCode);
    int SendPortParametersMsg(int type, uint32_t value);
    // Triggers: 1 for an empty item list, 10 for a selector without a wire
    // code (nothing sent), else the result of the last fragment sent.
    int SendPauseResumeEchoReplyTriggerMsg(const ConfigLSPOAMRouter& router, const ConfigLSPOAMInterface& iface,
                                           const ELSPOAMLearnedTriggerItemList& items,
                                           const ELSPOAMPauseResumeReplyTriggerAttribute& attribute);
    int SendSetResetEchoReturnCodeTriggerMsg(const ConfigLSPOAMRouter& router, const ConfigLSPOAMInterface& iface,
                                             const ELSPOAMLearnedTriggerItemList& items,
                                             const ELSPOAMSetResetEchoReturnCodeTriggerAttribute& attribute);
    int SendLSPPingTriggerMsg(const ConfigLSPOAMRouter& router, const ConfigLSPOAMInterface& iface,
                              const ELSPOAMLearnedTriggerItemList& items,
                              const ELSPOAMSendTriggeredPingTriggerAttribute& attribute);
    int SendLSPTracertTriggerMsg(const ConfigLSPOAMRouter& router, const ConfigLSPOAMInterface& iface,
                                 const ELSPOAMLearnedTriggerItemList& items,
                                 const ELSPOAMTraceRouteTriggerAttribute& attribute);
    int SendBFDPauseResumeTriggerMsg(const ConfigLSPOAMRouter& router, const ConfigLSPOAMInterface& iface,
                                     const ELSPOAMLearnedTriggerItemList& items,
                                     const ELSPOAMPauseResumeBFDPDUTriggerAttribute& attribute);
    // The S-BFD responder request of one object (sequence number 0).
    int SendObjectRequest(const std::vector<uint32_t>& ids);

    // --- builders: each takes the next sequence number ------------------------
    int BuildRouterMsg(const ConfigLSPOAMRouter& router, int type, Bytes& out);
    int BuildInterfaceMsg(const ConfigLSPOAMInterface& iface, int type, Bytes& out);
    int BuildIfaceLearnedMsg(uint32_t routerId, uint32_t interfaceId, const EmProto_eHal::EmProto_EClientID& client,
                             uint8_t subCode, Bytes& out);
    int BuildPortParametersMsg(int type, uint32_t value, Bytes& out);
    static Bytes BuildObjectRequest(uint8_t port, const std::vector<uint32_t>& ids);

    // Dispatches one received frame of `length` bytes whose message header
    // starts at `offset`.
    int HandleLSPOAMMsg(const uint8_t* frame, std::size_t length, std::size_t offset);

    void TraceHexDump(const std::string& name, const uint8_t* data, std::size_t length, int level);

    void SetFrameSink(FrameSink sink) { m_sink = std::move(sink); }
    uint16_t GetNextSequence() const { return m_sequence; }
    ELSPOAMLearnedInfo& GetLearnedInfo() { return *m_learnedInfo; }
    LSPOAMOvOSSendRecvThread& GetAdapter() { return m_adapter; }

    // The interface kinds of the interface message.
    enum InterfaceKind : uint8_t { kKindLinkLayer = 0, kKindRouted = 1, kKindGre = 2 };
    // The link-layer item that carries a port interface: the item itself, or
    // the table's item named by its routed IDs; none when there is none.
    const EmProto_EInterfaceItem* GetCarryingItem(uint32_t interfaceId);
    uint8_t GetInterfaceKindCode(uint32_t interfaceId);

    // The text of a router (or interface) reply's return code.
    static std::string ReturnCodeText(uint8_t code, bool router);
    // The text of a trace reply's return code.
    static std::string TraceReturnCodeText(uint8_t code);

private:
    struct Reply;

    uint8_t PortNumber() const;
    // A frame of this handler's port that takes the next sequence number and
    // states `payloadLength` in its message header.
    EmProto_eHal::EFrameWriter Frame(uint8_t code, uint8_t subCode, std::size_t totalLength, uint16_t payloadLength);
    int Send(const Bytes& bytes);
    // Sends the items in fragments of at most 198; `attributes` are the
    // trigger's parameters (OV_LSPOAM_TRG_PARAMS_LEN bytes).
    int SendTrigger(const ConfigLSPOAMRouter& router, const ConfigLSPOAMInterface& iface, uint32_t type,
                    EmProto_eHal::EFrameWriter& attributes, const ELSPOAMLearnedTriggerItemList& items);

    int HandleRouterMsg(const Reply& reply);
    int HandleInterfaceMsg(const Reply& reply);
    int HandleTraceMsg(const Reply& reply);
    void ReportReturnCode(const Reply& reply, const char* name, bool router);

    LSPOAMOvOSSendRecvThread& m_adapter;
    EOvOSMultiNicSendRecvThread* m_sendThread;  // not owned
    uint16_t m_sequence = 1;                    // the next message's; wraps
    std::unique_ptr<ELSPOAMLearnedInfo> m_learnedInfo;
    FrameSink m_sink;
};

}  // namespace LSPOAM
