// TPOAMOvOSMessageHandler: the configuration messages of the MPLS-TP
// daemon link (application 20, tpoamd on 127.0.0.1:3619) and the dispatch
// of what comes back. The layouts are the shared ones of ov_wire_tpoam.h,
// which tpoamd reads them with: frame and message headers and the
// identifiers in network order, every other multi-byte payload field in the
// byte order of the port processor, on which the library and tpoamd both
// run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "eClientID.h"
#include "eDaemonTrace.h"
#include "eFrameWriter.h"
#include "ov_wire_tpoam.h"

class EIEEFloat;
class EmProto_EMultiComponentId;
class EmProto_ETrace;

namespace EmProto_eHal {
class OvOSSendRecvThread;
class EVPLSId;
}

namespace TPOAM {

class ConfigTPOAMServer;
class ConfigTPOAMRouter;
class ConfigTPOAMInterface;
class ConfigTPOAMLspPwRange;
class ETPOAMPingTriggerAttribute;
class ETPOAMTraceRouteTriggerAttribute;
class ETPOAMPWStatusFaultTriggerAttribute;
class ETPOAMPWStatusClearTriggerAttribute;
class ETPOAMLMTriggerAttribute;
class ETPOAMDMTriggerAttribute;
class ETPOAMAlarmTriggerAttribute;
class ETPOAMChangeSessionParametersTriggerAttribute;
class ETPOAMMisConnectivityDefectTriggerAttribute;

class TPOAMOvOSMessageHandler {
public:
    static constexpr uint8_t kApplicationId = OV_APP_TPOAM;
    static constexpr int kDaemonPort = 3619;
    static constexpr int kHeaderLength = OV_FRAME_HEAD_LEN;  // frame header and message header

    enum Code : uint8_t {
        kCodePort = OV_TPOAM_CODE_PORT,
        kCodeRouter = OV_TPOAM_CODE_ROUTER,
        kCodeInterface = OV_TPOAM_CODE_IFACE,
        kCodeRange = OV_TPOAM_CODE_RANGE,
        kCodeTrace = OV_TPOAM_CODE_LOG,
    };
    enum SubCode : uint8_t {
        kEnable = OV_TPOAM_SUB_ENABLE,
        kDisable = OV_TPOAM_SUB_DISABLE,
        kCcCvLearnedInfo = OV_TPOAM_RTR_CCCV_LEARNED,
    };
    // Results of the builders and of the dispatch.
    enum Result : int {
        kOk = 0,
        kNoAdapter = 1,
        kBadLength = 2,
        kBadCode = 3,
        kBadSubCode = 4,
        kAncestorNotEnabled = 8,
        kBadAttribute = 10,
        kSendRefused = 11,
        kUnknownApplication = 13,
    };
    // Framework control code that carries the daemon's trace level.
    static constexpr uint8_t kControlTraceLevel = 4;
    // Trace messages of the daemon (code 5), by sub-code.
    enum TraceSubCode : uint8_t {
        kTraceText = OV_TPOAM_LOG_TEXT,
        kTraceBinary = OV_TPOAM_LOG_BINARY,
        kTraceReturnCode = OV_TPOAM_LOG_RETURN_CODE,
    };
    static constexpr int kMaxTraceLevel = 8;
    // Level of the hex dumps of sent messages.
    static constexpr int kDumpLevel = 8;

    static constexpr int kPortParamsLength = kHeaderLength + OV_TPOAM_PORT_PARAMS_LEN;
    static constexpr int kRouterLength = kHeaderLength + OV_TPOAM_ROUTER_LEN;
    static constexpr int kInterfaceEnableLength = kHeaderLength + OV_TPOAM_IFACE_ENABLE_LEN;
    static constexpr int kInterfaceDisableLength = kHeaderLength + OV_TPOAM_IFACE_DISABLE_LEN;
    static constexpr int kRangeEnableLength = kHeaderLength + OV_TPOAM_RANGE_ENABLE_LEN;
    static constexpr int kRangeDisableLength = kHeaderLength + OV_TPOAM_RANGE_DISABLE_LEN;
    static constexpr int kClientIdLength = OV_TPOAM_REQUESTER_LEN;
    static constexpr int kLearnedInfoRequestLength = kHeaderLength + OV_TPOAM_CCCV_REQUEST_LEN;

    static constexpr int kTriggerLimit = OV_TPOAM_TRIGGER_FRAME_MAX;  // bytes of one trigger message
    static constexpr int kEntryLength = OV_TPOAM_ENTRY_LEN;

    using Bytes = std::vector<uint8_t>;
    using Targets = std::vector<EmProto_EMultiComponentId>;
    // Sees every frame instead of the thread (captures, tests); answers
    // whether it took the frame.
    using FrameSink = std::function<bool(const Bytes&)>;
    // Learned information of router sub-codes 5, 6, 7, 10 and 11 goes to
    // the protocol handler: (frame, payload offset, sub-code).
    using LearnedInfoSink = std::function<void(const uint8_t*, int, int, uint8_t)>;

    // `thread` may be null: the builders then answer kSendRefused.
    TPOAMOvOSMessageHandler(uint8_t portNumber, EmProto_eHal::OvOSSendRecvThread* thread);
    virtual ~TPOAMOvOSMessageHandler() = default;

    // The handler's trace channel (may be null): hex dumps, reply reports
    // and the daemon's trace messages go there.
    void SetTrace(EmProto_ETrace* trace) { m_trace = trace; }
    EmProto_ETrace* GetTrace() const { return m_trace; }

    // A framework control frame for this port (code 4: the trace level);
    // 11 when there is no thread or it refuses the frame.
    int SendGlobalControlMsg(uint8_t code, uint8_t value);
    int SendPortParamsMsg(const ConfigTPOAMServer& server);
    int SendRouterMsg(const ConfigTPOAMRouter& router, uint8_t subCode);
    int SendInterfaceMsg(const ConfigTPOAMInterface& iface, uint8_t subCode);
    int SendLSPPWRangeMsg(const ConfigTPOAMLspPwRange& range, uint8_t subCode);
    int SendCCCVLearnedInfoRequest(const ConfigTPOAMRouter& router, const EmProto_eHal::EmProto_EClientID& client);

    // Triggers: one or more router messages, each with a batch of targets;
    // 1 when there is no target, 10 for a selector outside its domain, else
    // the result of the last message sent.
    int SendAPSTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets, uint8_t command);
    int SendPDUTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets, uint8_t pduType,
                          uint32_t commandNumber);
    int SendLSPPingTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                              const ETPOAMPingTriggerAttribute& attribute, const EmProto_eHal::EmProto_EClientID& client);
    int SendLSPTracertTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                 const ETPOAMTraceRouteTriggerAttribute& attribute, const EmProto_eHal::EmProto_EClientID& client);
    int SendPWStatusFaultTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                    const ETPOAMPWStatusFaultTriggerAttribute& attribute);
    int SendPWStatusClearTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                    const ETPOAMPWStatusClearTriggerAttribute& attribute);
    int SendLMTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                         const ETPOAMLMTriggerAttribute& attribute, const EmProto_eHal::EmProto_EClientID& client);
    int SendDMTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                         const ETPOAMDMTriggerAttribute& attribute, const EmProto_eHal::EmProto_EClientID& client);
    int SendAlarmTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                            const ETPOAMAlarmTriggerAttribute& attribute);
    int SendCCReconfigTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                 const ETPOAMChangeSessionParametersTriggerAttribute& attribute);
    int SendCVDefectTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                               const ETPOAMMisConnectivityDefectTriggerAttribute& attribute);
    int SendCVDefectClearTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets);

    void SetFrameSink(FrameSink sink) { m_sink = std::move(sink); }

    // The builders behind the senders: each takes the next sequence number
    // and fills `out` with the whole frame; kOk or the failure result.
    int BuildPortParamsMsg(const ConfigTPOAMServer& server, Bytes& out);
    int BuildRouterMsg(const ConfigTPOAMRouter& router, uint8_t subCode, Bytes& out);
    int BuildInterfaceMsg(const ConfigTPOAMInterface& iface, uint8_t subCode, Bytes& out);
    int BuildLSPPWRangeMsg(const ConfigTPOAMLspPwRange& range, uint8_t subCode, Bytes& out);
    int BuildCCCVLearnedInfoRequest(const ConfigTPOAMRouter& router, const EmProto_eHal::EmProto_EClientID& client,
                                    Bytes& out);

    // Dispatches one received message whose message header starts at
    // `offset` of the `length` bytes of `frame`; nothing is read outside
    // them.
    int HandleTPOAMMsg(const uint8_t* frame, int length, int offset);

    void SetLearnedInfoSink(LearnedInfoSink sink) { m_learnedInfo = std::move(sink); }
    uint16_t GetNextSequence() const { return m_sequence; }

    // The text of a handler result code; codes above 16 are unclassified.
    static const char* ResultCodeText(int code);
    static const EmProto_DaemonTrace::CodeTexts& ResultTexts();
    // The return code text of a router or interface reply.
    static std::string ReturnCodeText(uint8_t code, bool router);
    // A range interval in milliseconds as microseconds, truncated.
    static uint32_t IntervalMicroseconds(const EIEEFloat& milliseconds);

    // The last return code reported by a reply, and its text (for tests and
    // traces).
    int GetLastReturnCode() const { return m_lastReturnCode; }
    const std::string& GetLastReturnText() const { return m_lastReturnText; }

private:
    // One received message: its header in host order and where its payload
    // lies in the frame (inside it: checked before dispatch).
    struct Received {
        const uint8_t* frame;
        int payload;
        uint8_t code;
        uint8_t subCode;
        uint8_t ret;
        uint8_t option;
        uint16_t length;
        uint16_t sequence;
    };

    // A frame of this handler's port that takes the next sequence number;
    // its stated payload length is all that follows the headers.
    EmProto_eHal::EFrameWriter Frame(uint8_t code, uint8_t subCode, int totalLength, uint8_t option = 0);
    // The frame's bytes into `out` when every field was written; else
    // kBadAttribute.
    int Finish(EmProto_eHal::EFrameWriter& frame, Bytes& out);
    int Send(const Bytes& bytes);
    // Dumps the bytes under `label`, then sends them.
    int SendDumped(const Bytes& bytes, const char* label);
    int HandleRouterMsg(const Received& message);
    int HandleInterfaceMsg(const Received& message);
    int HandleLspPwRangeMsg(const Received& message);
    int HandleTraceMsg(const Received& message);
    void Report(const Received& message, bool router, const char* label);
    // Sends the payload `head` (router id and parameters; the target list
    // follows it from offset `list`) with the targets in batches.
    int SendTrigger(uint8_t subCode, EmProto_eHal::EFrameWriter& head, std::size_t list, bool markLast,
                    const Targets& targets);

    uint8_t m_port;
    EmProto_eHal::OvOSSendRecvThread* m_thread;  // not owned
    EmProto_ETrace* m_trace = nullptr;           // not owned (the channel registry's)
    uint16_t m_sequence = 1;
    LearnedInfoSink m_learnedInfo;
    FrameSink m_sink;
    int m_lastReturnCode = 0;
    std::string m_lastReturnText;
};

}  // namespace TPOAM
