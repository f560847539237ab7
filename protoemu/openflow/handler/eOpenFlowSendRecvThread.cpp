#include "eOpenFlowSendRecvThread.h"

#include <string>

#include "eDaemonTrace.h"
#include "eOpenFlowDevice.h"
#include "eOpenFlowFlowgridMatch.h"
#include "eOpenFlowGroup.h"
#include "eOpenFlowInterface.h"
#include "eOpenFlowMeter.h"
#include "eOpenFlowResult.h"
#include "eOpenFlowServer.h"
#include "eOpenFlowSession.h"
#include "eOpenFlowSwitch.h"
#include "eOpenFlowSwitchAuxiliaryConnection.h"
#include "eOpenFlowSwitchGroupFeature.h"
#include "eOpenFlowSwitchHostRange.h"
#include "eOpenFlowSwitchOFChannel.h"
#include "eOpenFlowSwitchPacketIn.h"
#include "eOpenFlowSwitchPort.h"
#include "eOpenFlowSwitchTable.h"
#include "eOpenFlowTable.h"
#include "eOpenFlowTableFlowRange.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eTrace.h"

namespace OpenFlow {

namespace {

using MH = OpenFlowMessageHandler;

// A walk's outcome: the first non-zero hook result, and whether any hook
// ran at all.
struct Walk {
    int result = kResultSuccess;
    bool visited = false;
};

// Visits the list's children in ascending ID order, those with `enabledOnly`
// cleared whatever their flag, until a visit fails.
template <class List, class Visit>
void WalkList(Walk& walk, const List& list, bool enabledOnly, Visit visit)
{
    for (auto it = list.Begin(); it != list.End() && walk.result == kResultSuccess; ++it) {
        const auto* item = list.GetItem(it);
        if (item == nullptr || (enabledOnly && !item->IsEnabled())) continue;
        walk.visited = true;
        walk.result = visit(*item);
    }
}

template <class List, class Visit>
Walk WalkEnabled(const List& list, Visit visit)
{
    Walk walk;
    WalkList(walk, list, true, visit);
    return walk;
}

// A walk that ran decides the result; one that ran nothing leaves the
// parent's own send result.
int WalkOrSent(const Walk& walk, int sent) { return walk.visited ? walk.result : sent; }

}  // namespace

OpenFlowSendRecvThread::OpenFlowSendRecvThread(OpenFlowHandlerSide* handler, EOvOSMultiNicSendRecvThread* link)
    : SendRecvBase(handler, std::in_place, handler != nullptr ? static_cast<OpenFlowMessageOwner*>(this) : nullptr),
      m_link(link)
{
}

uint8_t OpenFlowSendRecvThread::GetPortNumber() const
{
    return m_handler != nullptr ? m_handler->GetPortNumber() : 0;
}

EmProto_ETrace* OpenFlowSendRecvThread::GetTrace() const
{
    return m_handler != nullptr ? m_handler->GetTrace() : nullptr;
}

bool OpenFlowSendRecvThread::SendFrame(const uint8_t* frame, std::size_t length)
{
    return m_link != nullptr && m_link->Send(frame, static_cast<int>(length));
}

void OpenFlowSendRecvThread::TraceResult(const char* text, int result, int level)
{
    if (m_handler != nullptr) m_handler->TraceResult(text, result, level);
}

void OpenFlowSendRecvThread::TraceReturnText(const char* text, int code, const char* codeText, int level)
{
    OpenFlow::TraceReturnText(GetTrace(), text != nullptr ? text : "", code, codeText, level);
}

int OpenFlowSendRecvThread::CheckedCompletion(int result)
{
    // A switch's completion carries the session's text too: the daemon's
    // operators read both as one.
    return Checked(result, "ConfigCompleteSession (SendSessionMsg)");
}

// An object's builder and the texts of its enable and disable (OF_PLAIN).
template <class Object>
struct PlainRow;

// Every operation answers 1 and sends nothing without a handler: the
// message handler has no owner then.
template <class Object>
int OpenFlowSendRecvThread::Plain(const Object& object, uint8_t subCode)
{
    if (m_handler == nullptr) return kResultNullPointer;
    using Row = PlainRow<Object>;
    return Checked(Row::Build(m_messages, object, subCode),
                   subCode == OV_OPENFLOW_SUB_ENABLE ? Row::kEnable : Row::kDisable);
}

// Each object's builder and the texts of its enable and disable.
#define OF_PLAIN(Type, Builder, EnableText, DisableText)                                            \
    template <>                                                                                     \
    struct PlainRow<Type> {                                                                         \
        static int Build(MH& m, const Type& object, uint8_t sub) { return m.Builder(object, sub); } \
        static constexpr const char* kEnable = EnableText;                                          \
        static constexpr const char* kDisable = DisableText;                                        \
    };                                                                                              \
    template int OpenFlowSendRecvThread::Plain<Type>(const Type&, uint8_t);

OF_PLAIN(ConfigOpenFlowDevice, SendDeviceMsg, "EnableDevice (SendDeviceMsg)", "DisableDevice (SendDeviceMsg)")
OF_PLAIN(ConfigOpenFlowInterface, SendInterfaceMsg, "EnableInterface (SendInterfaceMsg)",
         "DisableInterface (SendInterfaceMsg)")
OF_PLAIN(ConfigOpenFlowSession, SendSessionMsg, "EnableSession (SendSessionMsg)", "DisableSession (SendSessionMsg)")
OF_PLAIN(ConfigOpenFlowSwitch, SendSwitchMsg, "EnableSwitch (SendSwitchMsg)", "DisableSwitch (SendSwitchMsg)")
OF_PLAIN(ConfigOpenFlowFlowgridMatch, SendFlowRangeMsg, "EnableFlowRange (SendFlowRangeMsg)",
         "DisableFlowRange (SendFlowRangeMsg)")
OF_PLAIN(ConfigOpenFlowSwitchOFChannel, SendSwitchOFChannelMsg, "EnableSwitchOFChannel (SendSwitchOFChannelMsg)",
         "DisableSwitchOFChannel (SendSwitchOFChannelMsg)")
OF_PLAIN(ConfigOpenFlowSwitchAuxiliaryConnection, SendSwitchAuxConnectionMsg,
         "EnableSwitchAuxConnection (SendSwitchAuxConnectionMsg)",
         "DisableSwitchAuxConnection (SendSwitchAuxConnectionMsg)")
OF_PLAIN(ConfigOpenFlowSwitchPort, SendSwitchPortMsg, "EnableSwitchPort (SendSwitchPortMsg)",
         "DisableSwitchPort (SendSwitchPortMsg)")
// A switch's tables and group features have no disable: the disabled ones
// go with their flag.
OF_PLAIN(ConfigOpenFlowSwitchTable, SendSwitchTableMsg, "EnableSwitchTable (SendSwitchTableMsg)", nullptr)
OF_PLAIN(ConfigOpenFlowSwitchGroupFeature, SendSwitchGroupFeatureMsg,
         "EnableSwitchGroupFeature (SendSwitchGroupFeatureMsg)", nullptr)
OF_PLAIN(ConfigOpenFlowControllerTable, SendTableMsg, "EnableTableMsg (SendTableMsg)", "DisableTableMsg (SendTableMsg)")
OF_PLAIN(ConfigOpenFlowControllerTableFlowRange, SendTableFlowRangeMsg, "EnableTableFlowRangeMsg",
         "DisableTableFlowRangeMsg")
OF_PLAIN(ConfigOpenFlowSwitchPacketIn, SendSwitchPacketInMsg, "EnableSwitchPacketInMsg", "DisableSwitchPacketInMsg")
OF_PLAIN(ConfigOpenFlowGroup, SendControllerGroupMsg, "EnableControllerGroupMsg", "DisableControllerGroupMsg")
OF_PLAIN(ConfigOpenFlowMeter, SendControllerMeterMsg, "EnableControllerMeterMsg", "DisableControllerMeterMsg")
OF_PLAIN(ConfigOpenFlowSwitchHostRange, SendSwitchHostRangeMsg, "EnableSwitchHostRangeMsg", "DisableSwitchHostRangeMsg")

#undef OF_PLAIN

int OpenFlowSendRecvThread::SetSwitchPort(const ConfigOpenFlowSwitchPort& port, uint8_t subCode)
{
    if (m_handler == nullptr) return kResultNullPointer;
    return Checked(m_messages.SendSwitchPortMsg(port, subCode), "SetSwitchPort (SendSwitchPortMsg)");
}

int OpenFlowSendRecvThread::SendTableModTrigger(const ConfigOpenFlowControllerTable& table,
                                                const EOpenFlowTableModMessageTriggerParam& trigger)
{
    if (m_handler == nullptr) return kResultNullPointer;
    return Checked(m_messages.SendTableModTrigger(table, trigger), "SendTableModTrigger");
}

int OpenFlowSendRecvThread::SendSwitchHostRangeClearTriggerMsg(const EmProto_EComponentId& path)
{
    if (m_handler == nullptr) return kResultNullPointer;
    return Checked(m_messages.SendSwitchHostPacketTrigger(path, OV_OPENFLOW_SUB_HOST_CLEAR_TRIGGER),
                   "SendSwitchHostRangeClearTriggerMsg");
}

int OpenFlowSendRecvThread::SendSwitchHostRangePacketTriggerMsg(
    const EmProto_EComponentId& path, const EmProto_eHal::EmProto_EClientID& client,
    const OpenFlowMessageHandler::HostRangeList& hostRanges, const MVConfigRange& ipv4Range,
    const MVConfigRange& macRange, uint32_t value, const ESwitchHostSimulationLearnedInfoParam& parameters)
{
    if (m_handler == nullptr) return kResultNullPointer;
    return Checked(m_messages.SendSwitchHostPacketTrigger(path, client, hostRanges, ipv4Range, macRange, value,
                                                          parameters, OV_OPENFLOW_SUB_HOST_PACKET_TRIGGER),
                   "SendSwitchHostRangePacketTriggerMsg");
}

// Each trigger operation: its object, its builder and its three kinds, a
// failure of each traced as "<noun> <verb> Trigger (<builder>)".
#define OF_TRIGGER_TEXT(Noun, Verb, Builder) Noun " " Verb " Trigger (" #Builder ")"
#define OF_TRIGGER(Operation, Type, Builder, Noun, K1, V1, K2, V2, K3, V3)   \
    int OpenFlowSendRecvThread::Operation(const Type& object, uint8_t kind) \
    {                                                                       \
        if (m_handler == nullptr) return kResultNullPointer;                \
        const int result = m_messages.Builder(object, kind);                \
        const char* text = kind == K1   ? OF_TRIGGER_TEXT(Noun, V1, Builder) \
                           : kind == K2 ? OF_TRIGGER_TEXT(Noun, V2, Builder) \
                           : kind == K3 ? OF_TRIGGER_TEXT(Noun, V3, Builder) \
                                        : nullptr;                          \
        if (text != nullptr) Checked(result, text);                         \
        return result;                                                      \
    }

OF_TRIGGER(SendFlowRangeTrigger, ConfigOpenFlowFlowgridMatch, SendFlowRangeTriggerMsg, "Flow", OV_OPENFLOW_SUB_FLOW_ADD,
           "Add", OV_OPENFLOW_SUB_FLOW_DELETE, "Del", OV_OPENFLOW_SUB_FLOW_MODIFY, "Mod")
OF_TRIGGER(SendTableFlowRangeTrigger, ConfigOpenFlowControllerTableFlowRange, SendTableFlowRangeTriggerMsg, "Flow",
           OV_OPENFLOW_SUB_TABLE_FLOW_ADD, "Add", OV_OPENFLOW_SUB_TABLE_FLOW_DELETE, "Del",
           OV_OPENFLOW_SUB_TABLE_FLOW_MODIFY, "Mod")
OF_TRIGGER(SendSwitchPacketInTrigger, ConfigOpenFlowSwitchPacketIn, SendSwitchPacketInTriggerMsg, "PacketIn",
           OV_OPENFLOW_SUB_PACKET_IN_START, "Start", OV_OPENFLOW_SUB_PACKET_IN_STOP, "Stop",
           OV_OPENFLOW_SUB_PACKET_IN_PAUSE, "Pause")
OF_TRIGGER(SendControllerGroupTrigger, ConfigOpenFlowGroup, SendControllerGroupTriggerMsg, "Group",
           OV_OPENFLOW_SUB_GROUP_ADD, "Add", OV_OPENFLOW_SUB_GROUP_MODIFY, "Mod", OV_OPENFLOW_SUB_GROUP_DELETE, "Del")
OF_TRIGGER(SendControllerMeterTrigger, ConfigOpenFlowMeter, SendControllerMeterTriggerMsg, "Meter",
           OV_OPENFLOW_SUB_METER_ADD, "Add", OV_OPENFLOW_SUB_METER_MODIFY, "Mod", OV_OPENFLOW_SUB_METER_DELETE, "Del")

#undef OF_TRIGGER
#undef OF_TRIGGER_TEXT

int OpenFlowSendRecvThread::Enable(const ConfigOpenFlowDevice& device)
{
    if (m_handler == nullptr) return kResultNullPointer;
    const int sent = Plain(device, OV_OPENFLOW_SUB_ENABLE);
    if (sent != kResultSuccess) return sent;
    // An interface on no named port interface has nothing to run on yet.
    return WalkEnabled(device.GetInterfaces(), [&](const ConfigOpenFlowInterface& interface) {
               const std::string* name = interface.GetInterfaceItemDescription();
               if (interface.GetInterfaceItem() == nullptr || name == nullptr || name->empty()) {
                   return int{kResultSuccess};
               }
               return m_handler->Apply(interface, true);
           })
        .result;
}

int OpenFlowSendRecvThread::Enable(const ConfigOpenFlowInterface& interface)
{
    if (m_handler == nullptr) return kResultNullPointer;
    const int sent = Plain(interface, OV_OPENFLOW_SUB_ENABLE);
    const Walk walk = interface.IsSwitchRole()
                          ? WalkEnabled(interface.GetSwitches(),
                                        [&](const ConfigOpenFlowSwitch& sw) { return m_handler->Apply(sw, true); })
                          : WalkEnabled(interface.GetSessions(),
                                        [&](const ConfigOpenFlowSession& s) { return m_handler->Apply(s, true); });
    return WalkOrSent(walk, sent);
}

int OpenFlowSendRecvThread::Enable(const ConfigOpenFlowSession& session)
{
    if (m_handler == nullptr) return kResultNullPointer;
    // A refused enable shows only in the trace: the children and the
    // completion still go, so the daemon sees as much of the tree as the
    // link takes.
    Plain(session, OV_OPENFLOW_SUB_ENABLE);
    Walk walk;
    WalkList(walk, session.GetFlowRanges(), true,
             [&](const ConfigOpenFlowFlowgridMatch& r) { return m_handler->Apply(r, true); });
    WalkList(walk, session.GetControllerTables(), true,
             [&](const ConfigOpenFlowControllerTable& t) { return m_handler->Apply(t, true); });
    WalkList(walk, session.GetGroups(), true, [&](const ConfigOpenFlowGroup& g) { return m_handler->Apply(g, true); });
    WalkList(walk, session.GetMeters(), true, [&](const ConfigOpenFlowMeter& m) { return m_handler->Apply(m, true); });
    if (walk.result != kResultSuccess) return walk.result;
    return CheckedCompletion(m_messages.SendSessionMsg(session, OV_OPENFLOW_SUB_CONFIG_COMPLETE));
}

int OpenFlowSendRecvThread::Enable(const ConfigOpenFlowSwitch& sw)
{
    if (m_handler == nullptr) return kResultNullPointer;
    Plain(sw, OV_OPENFLOW_SUB_ENABLE);
    Walk walk;
    WalkList(walk, sw.GetChannels(), true,
             [&](const ConfigOpenFlowSwitchOFChannel& c) { return m_handler->Apply(c, true); });
    // Every port, enabled or not, takes its current configuration as the
    // one the daemon knows it by: its later disable and set link name it so.
    for (auto it = sw.GetPorts().Begin(); it != sw.GetPorts().End(); ++it) {
        if (const ConfigOpenFlowSwitchPort* port = sw.GetPorts().GetItem(it)) port->TakeEnableSnapshot();
    }
    WalkList(walk, sw.GetPorts(), true, [&](const ConfigOpenFlowSwitchPort& p) { return m_handler->Apply(p, true); });
    // The daemon builds a switch's tables and group features from what it
    // is told, so the disabled ones go too.
    WalkList(walk, sw.GetTables(), false,
             [&](const ConfigOpenFlowSwitchTable& t) { return m_handler->Apply(t, t.IsEnabled()); });
    WalkList(walk, sw.GetPacketIns(), true,
             [&](const ConfigOpenFlowSwitchPacketIn& p) { return m_handler->Apply(p, true); });
    WalkList(walk, sw.GetGroupFeatures(), false, [&](const ConfigOpenFlowSwitchGroupFeature& f) { return Enable(f); });
    if (walk.result != kResultSuccess) return walk.result;
    return CheckedCompletion(m_messages.SendSwitchMsg(sw, OV_OPENFLOW_SUB_CONFIG_COMPLETE));
}

int OpenFlowSendRecvThread::Enable(const ConfigOpenFlowSwitchOFChannel& channel)
{
    if (m_handler == nullptr) return kResultNullPointer;
    const int sent = Plain(channel, OV_OPENFLOW_SUB_ENABLE);
    EmProto_EComponentId path;
    channel.GetIDPath(path);
    const ConfigOpenFlowServer* root = m_handler->GetRoot();
    const ConfigOpenFlowDevice* device = nullptr;
    if (root != nullptr) {
        const auto& devices = root->GetDevices();
        device = devices.GetItem(devices.Find(path.GetId(1)));
    }
    Walk walk;
    // Auxiliary connections came with OpenFlow 1.3.
    if (device != nullptr && (device->GetVersions() & ConfigOpenFlowDevice::kVersion13) != 0) {
        WalkList(walk, channel.GetAuxiliaryConnections(), true,
                 [&](const ConfigOpenFlowSwitchAuxiliaryConnection& a) { return m_handler->Apply(a, true); });
    }
    return WalkOrSent(walk, sent);
}

int OpenFlowSendRecvThread::Enable(const ConfigOpenFlowSwitchPort& port)
{
    if (m_handler == nullptr) return kResultNullPointer;
    const int sent = Plain(port, OV_OPENFLOW_SUB_ENABLE);
    return WalkOrSent(WalkEnabled(port.GetHostRanges(),
                                  [&](const ConfigOpenFlowSwitchHostRange& h) { return m_handler->Apply(h, true); }),
                      sent);
}

int OpenFlowSendRecvThread::Enable(const ConfigOpenFlowControllerTable& table)
{
    if (m_handler == nullptr) return kResultNullPointer;
    const int sent = Plain(table, OV_OPENFLOW_SUB_ENABLE);
    return WalkOrSent(
        WalkEnabled(table.GetFlowRanges(),
                    [&](const ConfigOpenFlowControllerTableFlowRange& r) { return m_handler->Apply(r, true); }),
        sent);
}

int OpenFlowSendRecvThread::ClearAllStatistics()
{
    return Send("ConfigTrace (SendGlobalControlMsg)", kResultLevel,
                [](MH& codec) { return codec.SendGlobalControlMsg(MH::kControlClearStatistics, 0); });
}

int OpenFlowSendRecvThread::SendPortMag()
{
    if (m_handler == nullptr) return kResultNullPointer;
    const int result = m_messages.SendPortMsg(0);
    TraceResult("SendPortMag ", result, kResultLevel);
    return result;
}

int OpenFlowSendRecvThread::FlushInitialConfig()
{
    if (m_handler == nullptr) return kResultNullPointer;
    const ConfigOpenFlowServer* root = m_handler->GetRoot();
    if (root == nullptr) return kResultNullPointer;
    if (const int r = PushStep(SendChannelTraceLevel(), "Failed to set up Port Traces in OvOS OpenFlowD\n")) return r;
    if (const int r = PushStep(m_handler->SendPortParameters(), "Failed to set Port Parameters in OvOS OpenFlowD\n")) {
        return r;
    }
    return EmProto_DaemonKit::ForEachEnabled(root->GetDevices(),
                                             [&](const ConfigOpenFlowDevice& d) { return m_handler->Apply(d, true); });
}

int OpenFlowSendRecvThread::HandleOvMsg(int applicationId, const uint8_t* frame, int offset)
{
    return Send("HandleOvMsg", kOvMsgLevel, [&](MH& codec) {
        return applicationId == MH::kApplicationId ? codec.HandleDaemonMsg(frame, offset) : int{kResultUnknownReturnCode};
    });
}

int OpenFlowSendRecvThread::ForwardLearned(LearnedKind kind, const uint8_t* payload, std::size_t length)
{
    if (m_handler == nullptr) return kResultNullPointer;
    m_handler->ForwardLearnedInfo(kind, payload, length);
    return kResultSuccess;
}

}  // namespace OpenFlow
