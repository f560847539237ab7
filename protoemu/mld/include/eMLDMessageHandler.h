// EMLDMessageHandler: the codec between one port's MLD handler and the
// daemon mldd (application 13 on the shared link to 127.0.0.1:3612, layouts
// in ov_wire_mld.h). It turns the port's MLD tree into the daemon's requests
// (the global settings, hosts with their group ranges and sources, queriers,
// source lists and learned-information requests), numbers them from one
// process-wide counter and keeps a pending record per request until its
// status reply comes. What the daemon sends for the port (status replies,
// trace messages) ends as text on the port's MLD trace channel; its learned
// information goes to the handler.
//
// Threads: requests are built and sent on the thread that applies the
// port's configuration and client commands; HandleDaemonMessage runs on the
// link's thread. The codec's pending table is locked and its counter atomic;
// nothing else is shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eMCGMGroupRange.h"
#include "eVersionedDaemonCodec.h"
#include "eWireBytes.h"
#include "ov_wire_mld.h"

class EmProto_ETrace;
class EMCGMHost;
class EMCGMRouter;
class EMLDProtocolHandler;
class EMLDServer;
namespace EmProto_eHal {
class EmProto_EClientID;
class OvOSSendRecvThread;
}  // namespace EmProto_eHal

class EMLDMessageHandler {
public:
    static constexpr uint8_t kApplicationId = OV_APP_MLD;
    using Codec = EmProto_eHal::EVersionedDaemonCodec;
    using Pending = Codec::Pending;
    using Payload = std::vector<uint8_t>;

    // What a request asks of the daemon.
    enum Action : int {
        kActionAdd = 0,
        kActionUpdate = 1,
        kActionDelete = 2,
        kActionWholeHost = 3,  // a host: disabled, its group ranges, then as it is
        kActionJoin = 4,       // a source list
        kActionLeave = 5,
    };
    // The framework's control codes the codec sends for its port.
    static constexpr uint8_t kControlTraceLevel = kOV_MSG_GLOBAL_SET_TRACE_LEVEL;
    static constexpr uint8_t kControlBroadcast = OV_MSG_GLOBAL_BROADCAST;

    // `thread` may be null: every request is then refused (result 0).
    EMLDMessageHandler(EMLDProtocolHandler* handler, EmProto_eHal::OvOSSendRecvThread* thread);
    virtual ~EMLDMessageHandler();
    EMLDMessageHandler(const EMLDMessageHandler&) = delete;
    EMLDMessageHandler& operator=(const EMLDMessageHandler&) = delete;

    virtual EMLDProtocolHandler* GetProtocolHandler() const { return m_handler; }
    // A null channel leaves the one there is.
    void SetTracer(EmProto_ETrace* trace);

    // The framework's control frames for the port; true when sent.
    bool SendTraceLevel(uint32_t level);
    bool SendBroadcastControl();

    // Both headers in front of the payload; the process-wide count when
    // the link took the frame, else 0.
    uint32_t SendMessage(const Payload& payload, uint8_t code, uint8_t subCode);
    bool SendEstablishCommunication() { return SendMessage({}, OV_MLD_TYPE_GLOBAL, OV_MLD_GLOBAL_ESTABLISH) > 0; }
    uint32_t SendStart() { return SendMessage({}, OV_MLD_TYPE_GLOBAL, OV_MLD_GLOBAL_START); }
    uint32_t SendStop() { return SendMessage({}, OV_MLD_TYPE_GLOBAL, OV_MLD_GLOBAL_STOP); }
    uint32_t SendFlushConfig() { return SendMessage({}, OV_MLD_TYPE_GLOBAL, OV_MLD_GLOBAL_FLUSH); }
    uint32_t SendRateControl(uint32_t numGroups, uint32_t timePeriod, uint32_t param3, uint32_t param4);
    uint32_t SendReportType(uint8_t type);
    uint32_t SendLeaveOnStop(uint8_t leave);
    uint32_t SendGlobalFlags(uint8_t bits, uint8_t option);

    // The port's whole configuration: rate control, report type, leave on
    // stop, global flags, the trace level, every enabled host with a
    // protocol ID text and its group ranges, every such router. True when
    // all went out; the first failure ends it.
    bool SendConfig(const EMLDServer& server);
    // Add and update send the router record, delete its delete; 0 for any
    // other action.
    uint32_t SendRouter(const EMCGMRouter& router, int action);
    // Nothing for a host whose protocol ID text is empty (0). Add and update
    // send the host record, delete its delete, kActionWholeHost the host
    // disabled, its group ranges and the host again.
    uint32_t SendHost(const EMCGMHost& host, int action);
    uint32_t SendGroupRange(uint32_t hostId, uint32_t rangeId, const EMCGMGroupRange& range, int action,
                            bool withSources);
    uint32_t SendSourceList(uint32_t hostId, uint32_t rangeId, uint32_t sourceMode, const EMCGMSourceRangeList& sources,
                            int action, uint32_t value);
    // -1 for a null router; else the request's count, 0 when refused.
    int SendLearnedInfoRequest(const EMCGMRouter* router, const EmProto_eHal::EmProto_EClientID& client);

    // One frame of the daemon: `length` bytes at `frame`, the MLD header at
    // `offset`. Frames of another application are ignored; frames shorter
    // than their headers or than their stated payload are dropped. Always 0.
    int HandleDaemonMessage(int applicationId, const uint8_t* frame, std::size_t length, int offset);
    // A status reply's verdict (1 success, 2 warning, 3 error) and payload:
    // true when it was taken. The pending record of its request leaves the
    // table whatever it says.
    bool HandleStatusReply(uint8_t kind, const EmProto_Wire::EWireReader& payload);
    // A trace message of the daemon; true when understood. `frame` and the
    // payload's offset in it number the lines of a level-8 dump.
    bool HandleTraceMessage(uint8_t subtype, const EmProto_Wire::EWireReader& payload, const uint8_t* frame,
                            std::size_t payloadOffset);
    // The payload's bytes after its two words, numbered by their offset in
    // the frame, as one trace text at the level.
    void TraceHexDump(const std::string& heading, const uint8_t* frame, std::size_t payloadOffset,
                      std::size_t payloadLength, int level);

    std::size_t PendingCount() { return m_codec.PendingCount(); }
    bool FindPending(uint16_t msgId, Pending& out) { return m_codec.FindPending(msgId, out); }
    // Messages numbered by every MLD codec of the process so far.
    static uint32_t MessagesNumbered();

private:
    // Every group range of the host, added with its sources; the first
    // failure ends it (false).
    bool SendGroupRanges(const EMCGMHost& host);
    Payload HostRecord(const EMCGMHost& host, bool enabled) const;
    Payload GroupRangeRecord(uint32_t hostId, uint32_t rangeId, const EMCGMGroupRange& range, bool withSources) const;
    void AppendSource(Payload& payload, std::size_t at, const EMCGMSourceRange* source) const;
    bool IsCpfPort() const;
    void Say(int level, const std::string& text) const { m_codec.Say(level, text); }

    EMLDProtocolHandler* m_handler;  // the owner; not owned
    Codec m_codec;                   // the frames, their numbers and pending records
};
