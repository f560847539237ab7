// LSPOAMOvOSMessageHandler: the frames of the MPLS OAM daemon link
// (application 21, lspoamd on 127.0.0.1:3620) that the library writes, and
// the handling of what lspoamd sends back. Every field is big-endian. The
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

#include "eLSPOAMTriggerAttributes.h"

class EOvOSMultiNicSendRecvThread;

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
    static constexpr uint8_t kApplicationId = 21;
    static constexpr std::size_t kHeaderLength = 12;  // frame header and message header

    enum Code : uint8_t {
        kCodeRouter = 1,
        kCodeInterface = 2,
        kCodeTrace = 3,
        kCodePort = 4,
        kCodeSbfdResponder = 6,
        kCodeSbfdInitiator = 7,
    };
    enum SubCode : uint8_t {
        kEnable = 1,
        kDisable = 2,
        kLearnedInfo = 3,
        kTrigger = 4,
        kTriggeredPingInfo = 4,
        kTraceRouteInfo = 5,
        kTriggerAck = 6,  // lspoamd answers a trigger with its frame under this sub-code
    };
    // Sub-codes of the daemon's trace messages (code 3).
    enum TraceSubCode : uint8_t { kTraceText = 1, kTraceBinary = 2, kTraceReturnCode = 3 };
    enum TriggerType : uint32_t {
        kTriggerPing = 1,
        kTriggerPauseResumeReply = 2,
        kTriggerSetResetReturnCode = 3,
        kTriggerPauseResumeBfd = 4,
        kTriggerTraceRoute = 5,
    };

    // Frame sizes, headers included.
    static constexpr std::size_t kRouterEnableLength = 20;
    static constexpr std::size_t kRouterDisableLength = 16;
    static constexpr std::size_t kInterfaceEnableLength = 356;
    // The payload length the interface enable states; lspoamd reads 344.
    static constexpr uint16_t kInterfaceEnablePayloadLength = 204;
    static constexpr std::size_t kInterfaceDisableLength = 20;
    static constexpr std::size_t kLearnedInfoRequestLength = 152;
    static constexpr std::size_t kPortParametersLength = 20;
    static constexpr uint16_t kPortParametersPayloadLength = 4;
    static constexpr std::size_t kTriggerFixedLength = 184;
    static constexpr std::size_t kTriggerItemLength = 12;
    static constexpr std::size_t kTriggerMaxItems = 198;
    static constexpr std::size_t kTriggerBufferLength = 2560;
    static constexpr std::size_t kObjectRequestFixedLength = 32;

    // Reply payload layouts (the learned-information replies).
    static constexpr std::size_t kClientRecordLength = 132;
    static constexpr std::size_t kReplyHeaderLength = 144;
    static constexpr std::size_t kReplyRecordCountOffset = 140;
    static constexpr std::size_t kGeneralRecordLength = 236;
    static constexpr std::size_t kTriggeredPingRecordLength = 160;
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

    // The text of a router (or interface) reply's return code.
    static std::string ReturnCodeText(uint8_t code, bool router);
    // The text of a trace reply's return code.
    static std::string TraceReturnCodeText(uint8_t code);

private:
    struct Reply;

    uint8_t PortNumber() const;
    Bytes Frame(uint8_t code, uint8_t subCode, std::size_t totalLength, uint16_t payloadLength);
    int Send(const Bytes& bytes);
    // Sends the items in fragments of at most 198; `attributes` are the 20
    // bytes at payload offset 148.
    int SendTrigger(const ConfigLSPOAMRouter& router, const ConfigLSPOAMInterface& iface, uint32_t type,
                    const uint8_t (&attributes)[20], const ELSPOAMLearnedTriggerItemList& items);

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
