// OpenFlow::OpenFlowSendRecvThread: the adapter between one port's OpenFlow
// protocol handler and the process-wide link to the OpenFlow daemon. Not a
// thread of its own: it owns the port's message handler, offers one
// operation per configuration object and action, traces what fails, walks
// an enabled object's children so the whole subtree reaches the daemon,
// flushes the port's configuration at start, and passes the daemon's
// frames and learned information between the link and the handler.
//
// Threads: the operations run on the caller's thread (host messages,
// configuration events, client commands); HandleOvMsg and the learned
// forwarders run on the link's thread. No lock of its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "eDaemonSendRecv.h"
#include "eOpenFlowMessageHandler.h"
#include "eOpenFlowResult.h"

class EOvOSMultiNicSendRecvThread;
class EPort;

namespace OpenFlow {

class ConfigOpenFlowServer;
class ConfigOpenFlowDevice;

// The objects a walk hands to the handler's hook of their kind.
#define OPENFLOW_WALKED_OBJECTS(X)                                                                                  \
    X(ConfigOpenFlowDevice)                                                                                         \
    X(ConfigOpenFlowInterface) X(ConfigOpenFlowSession) X(ConfigOpenFlowSwitch) X(ConfigOpenFlowFlowgridMatch)      \
        X(ConfigOpenFlowControllerTable) X(ConfigOpenFlowGroup) X(ConfigOpenFlowMeter)                              \
            X(ConfigOpenFlowControllerTableFlowRange) X(ConfigOpenFlowSwitchOFChannel)                              \
                X(ConfigOpenFlowSwitchAuxiliaryConnection) X(ConfigOpenFlowSwitchPort) X(ConfigOpenFlowSwitchTable) \
                    X(ConfigOpenFlowSwitchPacketIn) X(ConfigOpenFlowSwitchHostRange)

// What the adapter needs of its protocol handler: the port, its trace
// channel and configuration root, the per-object hooks a walk calls (each
// with the child and its enabled flag, answering a result code), the port
// parameters, and the client side of learned information.
class OpenFlowHandlerSide {
public:
    virtual ~OpenFlowHandlerSide() = default;
    virtual uint8_t GetPortNumber() const = 0;
    virtual EmProto_ETrace* GetTrace() const = 0;
    virtual ConfigOpenFlowServer* GetRoot() const = 0;
    // "<text> Returned <code> (<code text>)\n" on the port's channel.
    virtual void TraceResult(const char* text, int result, int level) = 0;
    virtual int SendPortParameters() = 0;
    virtual void ForwardLearnedInfo(LearnedKind kind, const uint8_t* payload, std::size_t length) = 0;

#define OPENFLOW_APPLY_HOOK(Type) virtual int Apply(const Type& object, bool enabled) = 0;
    OPENFLOW_WALKED_OBJECTS(OPENFLOW_APPLY_HOOK)
#undef OPENFLOW_APPLY_HOOK
};

// The message owner comes first: it exists before the message handler that
// is given it.
class OpenFlowSendRecvThread
    : private OpenFlowMessageOwner,
      public EmProto_DaemonKit::SendRecvBase<OpenFlowSendRecvThread, OpenFlowHandlerSide, OpenFlowMessageHandler> {
public:
    static constexpr int kNoHandler = kResultNullPointer;
    // Failures are traced at this level; a received frame's at kOvMsgLevel.
    static constexpr int kResultLevel = 2;
    static constexpr int kOvMsgLevel = 6;

    // `handler` may be null (every operation then answers 1 and sends
    // nothing), `link` too (every message is then refused, 11).
    OpenFlowSendRecvThread(OpenFlowHandlerSide* handler, EOvOSMultiNicSendRecvThread* link);

    // An object's own message, enable or disable: its builder's message
    // under the sub-code, a failure traced under the operation's text. The
    // objects with children have their enables with a walk below.
    template <class Object>
    int Enable(const Object& object)
    {
        return Plain(object, OV_OPENFLOW_SUB_ENABLE);
    }
    template <class Object>
    int Disable(const Object& object)
    {
        return Plain(object, OV_OPENFLOW_SUB_DISABLE);
    }
    template <class Object>
    int Plain(const Object& object, uint8_t subCode);
    // The handler passes 16, set link.
    int SetSwitchPort(const ConfigOpenFlowSwitchPort& port, uint8_t subCode);
    int SendTableModTrigger(const ConfigOpenFlowControllerTable& table,
                            const EOpenFlowTableModMessageTriggerParam& trigger);
    int SendSwitchHostRangeClearTriggerMsg(const EmProto_EComponentId& path);
    // The packet trigger of the switch `path` names, for its host ranges.
    int SendSwitchHostRangePacketTriggerMsg(const EmProto_EComponentId& path,
                                            const EmProto_eHal::EmProto_EClientID& client,
                                            const OpenFlowMessageHandler::HostRangeList& hostRanges,
                                            const MVConfigRange& ipv4Range, const MVConfigRange& macRange,
                                            uint32_t value, const ESwitchHostSimulationLearnedInfoParam& parameters);

    // The learned-information requests and triggers of code 3, one per
    // sub-code: each takes its builder's arguments (the interface, the
    // client where the request answers one, the sessions, the trigger),
    // and a failure is traced under the row's text.
#define OPENFLOW_LEARNED_REQUESTS(X)                                                    \
    X(SendSessionLearnedMsg, "SendSessionLearnedMsg ")                                 \
    X(SendFlowStatsLearnedMsg, "SendFlowStatsLearnedMsg ")                             \
    X(SendAggregateStatsLearnedMsg, "SendAggregateStatsLearnedMsg")                    \
    X(SendPortStatsLearnedMsg, "SendPortStatsLearnedMsg ")                             \
    X(SendVendorStatsLearnedMsg, "SendVendorStatsLearnedMsg ")                         \
    X(SendDescStatsLearnedMsg, "SendDescStatsLearnedMsg ")                             \
    X(SendTableStatsLearnedMsg, "SendTableStatsLearnedMsg ")                           \
    X(SendQueueStatsLearnedMsg, "SendQueueStatsLearnedMsg ")                           \
    X(SendVendorMsgLearnedMsg, "SendVendorMsgLearnedMsg ")                             \
    X(SendTopologyLearnedMsg, "SendTopologyLearnedMsg ")                               \
    X(SendQueueConfigLearnedMsg, "SendQueueConfigLearnedMsg ")                         \
    X(SendSwitchLearnedMsg, "SendSwitchLearnedMsg ")                                   \
    X(SendSwitchFlowLearnedMsg, "SendSwitchFlowLearnedMsg ")                           \
    X(SendPortDescriptionLearnedMsg, "SendPortDescriptionLearnedMsg ")                 \
    X(SendBarrierRequestLearnedMsg, "SendBarrierRequestLearnedMsg ")                   \
    X(SendRoleRequestTriggerMsg, "SendRoleRequestTriggerMsg ")                         \
    X(SendAsyncConfigTriggerLearnedInfoMsg, "SendAsyncConfigTriggerLearnedInfoMsg ")   \
    X(SendTableFeaturesLearnedMsg, "SendTableFeaturesLearnedMsg ")                     \
    X(SendGroupStatsLearnedMsg, "SendGroupStatsLearnedMsg ")                           \
    X(SendGroupDescLearnedMsg, "SendGroupDescLearnedMsg ")                             \
    X(SendGroupFeaturesLearnedMsg, "SendGroupFeaturesLearnedMsg ")                     \
    X(SendMeterStatsLearnedMsg, "SendMeterStatsLearnedMsg ")                           \
    X(SendMeterConfigLearnedMsg, "SendMeterConfigLearnedMsg ")                         \
    X(SendMeterFeaturesLearnedMsg, "SendMeterFeaturesLearnedMsg ")                     \
    X(SendSwitchTableFeaturesLearnedMsg, "SendSwitchTableFeaturesLearnedMsg ")         \
    X(SendSwitchGroupLearnedMsg, "SendSwitchGroupLearnedMsg ")                         \
    X(SendSwitchMeterLearnedMsg, "SendSwitchMeterLearnedMsg ")                         \
    X(SendSwitchConfigLearnedMsg, "SendSwitchConfigLearnedMsg ")                       \
    X(SendPortModLearnedMsg, "SendPortModLearnedMsg ")                                 \
    X(SendPacketOutTriggerMsg, "SendPacketOutTriggerMsg ")

#define OPENFLOW_LEARNED_REQUEST(Name, Text)                                               \
    template <class... Args>                                                               \
    int Name(const Args&... args)                                                          \
    {                                                                                      \
        if (m_handler == nullptr) return kResultNullPointer;                               \
        return Checked(m_messages.Name(args...), Text);                                    \
    }
    OPENFLOW_LEARNED_REQUESTS(OPENFLOW_LEARNED_REQUEST)
#undef OPENFLOW_LEARNED_REQUEST
#undef OPENFLOW_LEARNED_REQUESTS

    // The kind is the sub-code; a kind without a trace text of its
    // operation goes to the builder (which answers 4) untraced.
    int SendFlowRangeTrigger(const ConfigOpenFlowFlowgridMatch& range, uint8_t kind);
    int SendTableFlowRangeTrigger(const ConfigOpenFlowControllerTableFlowRange& range, uint8_t kind);
    int SendSwitchPacketInTrigger(const ConfigOpenFlowSwitchPacketIn& packetIn, uint8_t kind);
    int SendControllerGroupTrigger(const ConfigOpenFlowGroup& group, uint8_t kind);
    int SendControllerMeterTrigger(const ConfigOpenFlowMeter& meter, uint8_t kind);

    // The device message, then its enabled interfaces on a named port
    // interface; a device the link refuses walks nothing.
    int Enable(const ConfigOpenFlowDevice& device);
    // The interface, then its enabled switches (switch-role device) or
    // sessions.
    int Enable(const ConfigOpenFlowInterface& interface);
    // The session, its enabled flow ranges, controller tables, groups and
    // meters, then its configuration complete.
    int Enable(const ConfigOpenFlowSession& session);
    // The switch, its enabled channels and ports, every table, the enabled
    // packet-ins and every group feature, then its configuration complete.
    int Enable(const ConfigOpenFlowSwitch& sw);
    // The channel, then its enabled auxiliary connections when its device
    // may use the third version.
    int Enable(const ConfigOpenFlowSwitchOFChannel& channel);
    int Enable(const ConfigOpenFlowSwitchPort& port);
    int Enable(const ConfigOpenFlowControllerTable& table);

    // The daemon's trace level for the port.
    int ConfigTrace(int level)
    {
        return SendTraceLevel(level);
    }
    int ClearAllStatistics();
    // The port message; its result is always traced.
    int SendPortMag();
    // Trace level, port parameters, every enabled device: the first
    // failure ends it.
    int FlushInitialConfig();

    // A frame the link delivered (its frame length in host order), the
    // message header at `offset`: 5 for another application.
    int HandleOvMsg(int applicationId, const uint8_t* frame, int offset);
    // A reply's payload from the client record on, to the handler's
    // learned-information forwarding of the kind: 0.
    int ForwardLearned(LearnedKind kind, const uint8_t* payload, std::size_t length) override;

    void TraceResult(const char* text, int result, int level);
    // "<text> Returned <code> (<code text>)\n" when the level is enabled.
    void TraceReturnText(const char* text, int code, const char* codeText, int level);
    EmProto_ETrace* GetTrace() const override;

private:
    friend SendRecvBase;
    void Report(const char* label, int code, int level) { TraceResult(label, code, level); }
    uint8_t GetPortNumber() const override;
    bool SendFrame(const uint8_t* frame, std::size_t length) override;
    // Traces a non-zero result under `text` at the result level; returns it.
    int Checked(int result, const char* text) { return SendRecvBase::Checked(result, text, kResultLevel); }
    // The same for a session's or a switch's configuration complete.
    int CheckedCompletion(int result);

    EOvOSMultiNicSendRecvThread* m_link;  // not owned; may be null
};

}  // namespace OpenFlow
