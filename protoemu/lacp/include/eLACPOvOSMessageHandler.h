// LACP::LACPOvOSMessageHandler: the messages between one port's LACP
// handler and lacpd (application 18 on the shared link to 127.0.0.1:3617,
// layouts in ov_wire_lacp.h). It builds every message the library sends
// (dynamic and static link messages, markers, LACPDU start and stop, port
// parameters, traffic state, learned-information requests and the
// framework's control frames), numbers it, sends it and dumps it to the
// trace; and it reads what lacpd sends for the port (link replies, trace
// messages, learned information), which end as trace lines or go to the
// client that asked. Nothing received changes the configuration.
//
// Threads: the builders run on the protocol server's thread, HandleMessage
// on the link's; the sequence counter belongs to the builders' thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "eDaemonTrace.h"
#include "eFrameWriter.h"
#include "ov_wire_lacp.h"

class EmProto_ETrace;
namespace EmProto_eHal {
class EmProto_EClientID;
class OvOSSendRecvThread;
}  // namespace EmProto_eHal

namespace LACP {

class ConfigLACPLink;
class ConfigLACPServer;

class LACPOvOSMessageHandler {
public:
    static constexpr uint8_t kApplicationId = OV_APP_LACP;
    static constexpr uint8_t kControlTraceLevel = kOV_MSG_GLOBAL_SET_TRACE_LEVEL;
    static constexpr int kMaxTraceLevel = 8;

    enum Result : int {
        kOk = 0,
        kNullPointer = 1,
        kBadLength = 2,
        kBadCode = 3,
        kBadSubCode = 4,
        kBadReturnCode = 5,
        kNotEnabled = 6,
        kBadParameters = 7,
        kSendFailed = 8,
        kUnclassified = 9,
        kBadOvCode = 10,
        kBadOvLength = 11,
        kBadOptionCode = 12,
        kUnknownStatId = 13,
    };
    static const EmProto_DaemonTrace::CodeTexts& ResultTexts();
    static const char* ReplyText(uint8_t returnCode);

    using Bytes = std::vector<uint8_t>;
    using Sink = std::function<bool(const Bytes&)>;
    using LearnedSink = std::function<void(const uint8_t* payload, std::size_t length)>;

    // `thread` may be null: every message is then refused (1).
    LACPOvOSMessageHandler(uint8_t portNumber, EmProto_eHal::OvOSSendRecvThread* thread);
    virtual ~LACPOvOSMessageHandler() = default;
    LACPOvOSMessageHandler(const LACPOvOSMessageHandler&) = delete;
    LACPOvOSMessageHandler& operator=(const LACPOvOSMessageHandler&) = delete;

    void SetTrace(EmProto_ETrace* trace) { m_trace = trace; }
    void SetSink(Sink sink) { m_sink = std::move(sink); }
    void SetLearnedSink(LearnedSink sink) { m_learned = std::move(sink); }
    uint16_t GetSequence() const { return m_sequence; }

    int SendGlobalControlMsg(uint8_t code, uint8_t value);
    // Code 1 (dynamic) with sub-codes 1 to 4, 6 and 7, or code 4 (static)
    // with 9 to 11; any other pair is 4, nothing sent.
    int SendLinkMsg(const ConfigLACPLink& link, uint8_t code, uint8_t subCode);
    int SendPortParameters(const ConfigLACPServer& server);
    int SendLearnedInfoMsg(const EmProto_eHal::EmProto_EClientID& client);
    int SendLinkStateMsg(uint8_t state);

    // One frame the link delivered: `length` bytes at `frame`, the message
    // header at `offset`; read only within the frame. The receiver's result.
    int HandleMessage(const uint8_t* frame, std::size_t length, int offset);

private:
    struct Received {
        const uint8_t* frame;
        std::size_t payload;
        std::size_t length;
        uint8_t code;
        uint8_t subCode;
        uint8_t returnCode;
        uint8_t option;
    };
    EmProto_eHal::EFrameWriter Frame(uint8_t code, uint8_t subCode, std::size_t total);
    int Finish(EmProto_eHal::EFrameWriter& frame, const char* title);
    int Send(const Bytes& bytes);
    int HandleLinkMsg(const Received& message);
    void Report(const Received& message, const char* title);

    uint8_t m_port;
    EmProto_eHal::OvOSSendRecvThread* m_thread;  // the shared link; not owned; may be null
    EmProto_ETrace* m_trace = nullptr;           // the handler's channel; not owned
    uint16_t m_sequence = 1;
    Sink m_sink;
    LearnedSink m_learned;
};

}  // namespace LACP
