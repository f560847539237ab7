// EIGRP::EIGRPOvOSMessageHandler: the messages between one port's EIGRP
// handler and eigrpd (application 15 on the shared link to 127.0.0.1:3614,
// layouts in ov_wire_eigrp.h). It builds every message the library sends
// (router, interface, route range, port parameters, route-learned
// requests, and the framework's control frames), numbers it, dumps it to
// the trace and hands it to the link; and it reads what the daemon sends
// for the port (replies, trace messages, learned routes), which end as
// trace lines or go to the client that asked. Nothing received changes the
// configuration.
//
// Threads: the senders run on the protocol server's thread, HandleMessage
// on the link's; the codec has no lock: its sequence counter belongs to
// the senders' thread alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "eDaemonTrace.h"
#include "eFrameWriter.h"
#include "ov_wire_eigrp.h"

class EmProto_ETrace;
namespace EmProto_eHal {
class EmProto_EClientID;
class OvOSSendRecvThread;
}  // namespace EmProto_eHal

namespace EIGRP {

class ConfigEigrpInterface;
class ConfigEigrpRouteRange;
class ConfigEigrpRouter;

class EIGRPOvOSMessageHandler {
public:
    static constexpr uint8_t kApplicationId = OV_APP_EIGRP;
    static constexpr uint8_t kControlTraceLevel = kOV_MSG_GLOBAL_SET_TRACE_LEVEL;
    static constexpr uint8_t kControlClearStatistics = OV_MSG_GLOBAL_BROADCAST;
    static constexpr int kMaxTraceLevel = 8;

    // What the senders, the adapter and the handler return, and the traces
    // name (the texts of ResultTexts()).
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
        kBadParameters = 10,
        kSendFailed = 11,
        kUnclassified = 12,
        kBadOvCode = 13,
        kBadOvLength = 14,
        kBadOptionCode = 15,
        kUnknownStatId = 16,
    };
    static const EmProto_DaemonTrace::CodeTexts& ResultTexts();
    // The text of a daemon's return code in a reply of `code` (router,
    // interface or route range).
    static const char* ReplyText(uint8_t code, uint8_t returnCode);

    using Bytes = std::vector<uint8_t>;
    // Where the bytes go instead of the link (tests); true when taken.
    using Sink = std::function<bool(const Bytes&)>;
    // The learned routes of a reply: its payload, from the client record on.
    using LearnedSink = std::function<void(const uint8_t* payload, std::size_t length)>;

    // `thread` may be null: every message is then refused (11).
    EIGRPOvOSMessageHandler(uint8_t portNumber, EmProto_eHal::OvOSSendRecvThread* thread);
    virtual ~EIGRPOvOSMessageHandler() = default;
    EIGRPOvOSMessageHandler(const EIGRPOvOSMessageHandler&) = delete;
    EIGRPOvOSMessageHandler& operator=(const EIGRPOvOSMessageHandler&) = delete;

    void SetTrace(EmProto_ETrace* trace) { m_trace = trace; }
    void SetSink(Sink sink) { m_sink = std::move(sink); }
    void SetLearnedSink(LearnedSink sink) { m_learned = std::move(sink); }
    // The number the next message takes (1 for a fresh codec).
    uint16_t GetSequence() const { return m_sequence; }

    // The framework's control frame of `code` with `value` for the port; it
    // takes no sequence number.
    int SendGlobalControlMsg(uint8_t code, uint8_t value);
    int SendRouterMsg(const ConfigEigrpRouter& router, uint8_t subCode);
    int SendInterfaceMsg(const ConfigEigrpInterface& iface, uint8_t subCode);
    int SendRouteRangeMsg(const ConfigEigrpRouteRange& range, uint8_t subCode);
    int SendPortParameters(uint8_t subCode, uint32_t first, uint32_t second);
    int SendRouteLearnedMsg(const ConfigEigrpRouter& router, const EmProto_eHal::EmProto_EClientID& client,
                            uint8_t subCode);

    // One frame the link delivered: `length` bytes at `frame`, the message
    // header at `offset`. Read only within the frame; what a field claims
    // beyond it is a length error. The receiver's result (only traced by
    // the callers).
    int HandleMessage(const uint8_t* frame, std::size_t length, int offset);

    // "<title>:\n" and the bytes in lines of 100 at `level`.
    void HexDump(const std::string& title, const uint8_t* bytes, std::size_t length, int level) const;

private:
    struct Received {
        const uint8_t* frame;
        std::size_t payload;  // offset of the first payload byte in the frame
        std::size_t length;   // the payload bytes the header states
        uint8_t code;
        uint8_t subCode;
        uint8_t returnCode;
        uint8_t option;
    };
    // The frame of a message of this application: headers written, the
    // next sequence number taken.
    EmProto_eHal::EFrameWriter Frame(uint8_t code, uint8_t subCode, std::size_t total, uint16_t stated);
    // The frame's bytes dumped under `title` and sent; a frame a field did
    // not fit is no message (10).
    int Finish(EmProto_eHal::EFrameWriter& frame, const char* title);
    int SendDumped(const Bytes& bytes, const char* title);
    int Send(const Bytes& bytes);
    int HandleObjectReply(const Received& message);
    int HandleTraceMsg(const Received& message);
    void Report(const Received& message, const char* label);

    uint8_t m_port;
    EmProto_eHal::OvOSSendRecvThread* m_thread;  // the shared link; not owned; may be null
    EmProto_ETrace* m_trace = nullptr;           // the handler's channel; not owned
    uint16_t m_sequence = 1;                     // wraps at 65536
    Sink m_sink;
    LearnedSink m_learned;
};

}  // namespace EIGRP
