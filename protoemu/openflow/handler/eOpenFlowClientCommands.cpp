// The client commands of an OpenFlow port: learned-information requests
// and triggers a client addresses to the protocol, each a row of its
// number, subtype and the operation that reads its archive body, finds the
// objects it names and hands them to the sender. Nothing is answered to
// the client here: learned information comes back with the daemon's reply.
#include <cstdint>
#include <exception>
#include <list>
#include <string>
#include <type_traits>
#include <vector>

#include "eArchive.h"
#include "eClientID.h"
#include "eMVConfigRange.h"
#include "eOpenFlowFlowStatTrigger.h"
#include "eOpenFlowFlowgridMatch.h"
#include "eOpenFlowGroup.h"
#include "eOpenFlowInterface.h"
#include "eOpenFlowMeter.h"
#include "eOpenFlowPortModTrigger.h"
#include "eOpenFlowProtocolHandler.h"
#include "eOpenFlowResult.h"
#include "eOpenFlowServer.h"
#include "eOpenFlowSession.h"
#include "eOpenFlowSwitch.h"
#include "eOpenFlowSwitchHostRange.h"
#include "eOpenFlowSwitchLearnedParam.h"
#include "eOpenFlowSwitchPacketIn.h"
#include "eOpenFlowSwitchPort.h"
#include "eOpenFlowTable.h"
#include "eOpenFlowTableFeatures.h"
#include "eOpenFlowTableFlowRange.h"
#include "eOpenFlowTriggerAttributes.h"
#include "eProtocolMessage.h"
#include "eTrace.h"

namespace OpenFlow {

using Path = ConfigOpenFlowServer::Path;

namespace {

using Client = EmProto_eHal::EmProto_EClientID;
using Sessions = std::list<SessionTriggerItem>;
using Paths = std::list<EmProto_EComponentId>;

constexpr uint32_t kRequest = 4;
constexpr uint32_t kTrigger = 5;
constexpr uint32_t kCommandTableMod = 149;
constexpr int kReceivedLevel = 5;
constexpr int kUnreadLevel = 2;

// One command being carried out: the port's root and sender, the body's
// archive and the client that sent it.
struct Command {
    ConfigOpenFlowServer& root;
    OpenFlowSendRecvThread* sender;
    EmProto_EArchive& ar;
    const Client& client;
    uint8_t action;

    // The body's next item, read whole: an item that the body ends before
    // or inside does not read.
    template <class T>
    T Read()
    {
        return EmProto_ReadWhole<T>(ar);
    }
    // The interface the body's first item names; nothing more is read
    // when there is none.
    const ConfigOpenFlowInterface* Interface() { return root.FindInterface(Read<EmProto_EComponentId>().AsVector()); }
};

// A request about one interface: the trigger read with its own reader
// between the interface and the sessions (`Attribute` void: none), then
// the sender's request.
template <class Attribute, bool WithSessions, class Send>
int Learned(Command& c, Send send)
{
    const ConfigOpenFlowInterface* interface = c.Interface();
    if (interface == nullptr) return kResultNullPointer;
    if constexpr (std::is_void_v<Attribute>) {
        const Sessions sessions = WithSessions ? c.Read<Sessions>() : Sessions();
        if (c.sender == nullptr) return kResultNullPointer;
        return send(*c.sender, *interface, sessions, 0);
    } else {
        const Attribute attribute = c.Read<Attribute>();
        const Sessions sessions = WithSessions ? c.Read<Sessions>() : Sessions();
        if (c.sender == nullptr) return kResultNullPointer;
        return send(*c.sender, *interface, sessions, attribute);
    }
}

// The sessions of a switch-side request: the listed switches that exist,
// in list order and whatever their flag, or with no list every enabled
// switch of the interface.
Sessions SwitchSessions(const ConfigOpenFlowServer& root, const ConfigOpenFlowInterface& interface,
                        const Paths& selection)
{
    Sessions sessions;
    auto add = [&](const ConfigOpenFlowSwitch& sw) { sessions.emplace_back(0, 0, sw.GetDatapathId(), 0, 0); };
    if (!selection.empty()) {
        for (const EmProto_EComponentId& path : selection) {
            if (const ConfigOpenFlowSwitch* sw = root.FindSwitch(path.AsVector())) add(*sw);
        }
        return sessions;
    }
    const auto& switches = interface.GetSwitches();
    for (auto it = switches.Begin(); it != switches.End(); ++it) {
        const ConfigOpenFlowSwitch* sw = switches.GetItem(it);
        if (sw != nullptr && sw->IsEnabled()) add(*sw);
    }
    return sessions;
}

template <class Send>
int SwitchLearned(Command& c, Send send)
{
    const ConfigOpenFlowInterface* interface = c.Interface();
    if (interface == nullptr) return kResultNullPointer;
    const Paths selection = c.Read<Paths>();
    const Sessions sessions = SwitchSessions(c.root, *interface, selection);
    return c.sender != nullptr ? send(*c.sender, *interface, sessions) : int{kResultNullPointer};
}

int SwitchFlows(Command& c)
{
    const ConfigOpenFlowInterface* interface = c.Interface();
    if (interface == nullptr) return kResultNullPointer;
    ESwitchFlowLearnedInfoAttribute attribute = c.Read<ESwitchFlowLearnedInfoAttribute>();
    const Sessions sessions = SwitchSessions(c.root, *interface, attribute.switchList);
    // The selection has become the sessions.
    attribute.switchList.clear();
    if (c.sender == nullptr) return kResultNullPointer;
    return c.sender->SendSwitchFlowLearnedMsg(*interface, c.client, sessions, attribute);
}

// A trigger on each listed object its finder resolves; groups and meters
// only when enabled. What each request returns is its own trace's.
template <class T, const T* (ConfigOpenFlowServer::*Find)(const Path&, int) const,
          int (OpenFlowSendRecvThread::*Trigger)(const T&, uint8_t), bool OnlyEnabled>
int RangeTrigger(Command& c)
{
    for (const EmProto_EComponentId& path : c.Read<Paths>()) {
        const T* object = (c.root.*Find)(path.AsVector(), ConfigOpenFlowServer::kMatchExact);
        if (object == nullptr || (OnlyEnabled && !object->IsEnabled()) || c.sender == nullptr) continue;
        (c.sender->*Trigger)(*object, c.action);
    }
    return kResultSuccess;
}

int TableMod(Command& c)
{
    const Paths paths = c.Read<Paths>();
    const EOpenFlowTableModMessageTriggerParam parameters = c.Read<EOpenFlowTableModMessageTriggerParam>();
    if (c.sender == nullptr) return kResultSuccess;
    if (!parameters.GetAllTables()) {
        for (const EmProto_EComponentId& path : paths) {
            const ConfigOpenFlowControllerTable* table = c.root.FindControllerTable(path.AsVector());
            if (table != nullptr && table->IsEnabled()) c.sender->SendTableModTrigger(*table, parameters);
        }
        return kResultSuccess;
    }
    // All tables: one request per run of paths of one session.
    const ConfigOpenFlowSession* last = nullptr;
    for (const EmProto_EComponentId& path : paths) {
        const ConfigOpenFlowSession* session =
            c.root.FindSession(path.AsVector(), ConfigOpenFlowServer::kMatchPrefix);
        if (session == nullptr || !session->IsEnabled() || session == last) continue;
        if (const ConfigOpenFlowControllerTable* table = c.root.FindControllerTable(path.AsVector())) {
            c.sender->SendTableModTrigger(*table, parameters);
            last = session;
        }
    }
    return kResultSuccess;
}

// Host simulation: the addresses the packet triggers carry.
struct HostAddresses {
    MVConfigRange mac{MVValueConstants::kMac, 48, 1};
    MVConfigRange ipv4{MVValueConstants::kIpv4, 32, 1};
};

uint64_t MacNumber(const EmProto_EMACAddress& mac)
{
    // The all-zero address may hold no bytes at all.
    const EmProto_EBlob& bytes = mac.GetBlob();
    uint64_t number = 0;
    for (unsigned i = 0; i < bytes.GetSize() && i < 6; ++i) number = (number << 8) | bytes[i];
    return number;
}

// The first octet most significant.
uint32_t Ipv4Number(const EmProto_EIPAddress& address)
{
    const unsigned char* b = address.GetAddressBytes();
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 |
           b[3];
}

const ConfigOpenFlowSwitchPort* PortOf(const ConfigOpenFlowSwitchHostRange& hostRange)
{
    const EmProto_eHal::ConfigComponent* list = hostRange.GetParent();
    return list != nullptr ? dynamic_cast<const ConfigOpenFlowSwitchPort*>(list->GetParent()) : nullptr;
}

// One packet trigger per run of consecutive host ranges of one switch; a
// host range of a disabled switch neither joins nor ends a run.
void PacketTriggers(Command& c, const ESwitchHostSimulationLearnedInfoParam& parameters, uint32_t value,
                    const HostAddresses& addresses)
{
    const ConfigOpenFlowSwitch* current = nullptr;
    OpenFlowMessageHandler::HostRangeList group;
    // Host ranges gathered before any switch was found belong to none.
    auto send = [&] {
        if (current != nullptr) {
            EmProto_EComponentId path;
            current->GetIDPath(path);
            c.sender->SendSwitchHostRangePacketTriggerMsg(path, c.client, group, addresses.ipv4, addresses.mac,
                                                          value, parameters);
        }
        group.clear();
    };
    for (const EmProto_EComponentId& path : parameters.sourceRanges) {
        const ConfigOpenFlowSwitch* sw = c.root.FindSwitch(path.AsVector(), ConfigOpenFlowServer::kMatchPrefix);
        const ConfigOpenFlowSwitchHostRange* host = c.root.FindSwitchHostRange(path.AsVector());
        if (sw != nullptr && sw != current) {
            if (!sw->IsEnabled()) continue;
            if (!group.empty()) send();
            current = sw;
        } else if (sw == nullptr && current != nullptr) {
            continue;
        }
        if (host != nullptr && host->IsEnabled()) group.push_back(host);
    }
    if (!group.empty()) send();
}

int HostSimulation(Command& c)
{
    // The body is read before anything goes: one that does not read clears
    // no switch.
    const uint32_t value = c.Read<uint32_t>();
    const ESwitchHostSimulationLearnedInfoParam parameters = c.Read<ESwitchHostSimulationLearnedInfoParam>();
    // Every enabled switch of the port forgets its simulated hosts first.
    if (c.sender != nullptr) {
        const auto& devices = c.root.GetDevices();
        for (auto d = devices.Begin(); d != devices.End(); ++d) {
            const ConfigOpenFlowDevice* device = devices.GetItem(d);
            if (device == nullptr || !device->IsEnabled()) continue;
            const auto& interfaces = device->GetInterfaces();
            for (auto i = interfaces.Begin(); i != interfaces.End(); ++i) {
                const ConfigOpenFlowInterface* interface = interfaces.GetItem(i);
                if (interface == nullptr || !interface->IsEnabled()) continue;
                const auto& switches = interface->GetSwitches();
                for (auto s = switches.Begin(); s != switches.End(); ++s) {
                    const ConfigOpenFlowSwitch* sw = switches.GetItem(s);
                    if (sw == nullptr || !sw->IsEnabled()) continue;
                    EmProto_EComponentId path;
                    sw->GetIDPath(path);
                    c.sender->SendSwitchHostRangeClearTriggerMsg(path);
                }
            }
        }
    }
    if (c.sender == nullptr) return kResultSuccess;
    if (parameters.useAddresses) {
        HostAddresses addresses;
        addresses.mac.SetRangeStart(MVConfigRange::MakeValue(MacNumber(parameters.destinationMac), 48));
        addresses.mac.SetRangeStep(MVConfigRange::MakeValue(MacNumber(parameters.destinationMacStep), 48));
        addresses.ipv4.SetRangeStart(MVConfigRange::MakeValue(Ipv4Number(parameters.destinationIp), 32));
        addresses.ipv4.SetRangeStep(MVConfigRange::MakeValue(Ipv4Number(parameters.destinationIpStep), 32));
        for (MVConfigRange* range : {&addresses.mac, &addresses.ipv4}) {
            range->SetRangeRepeat(1);
            range->SetRangeWrap(ConfigOpenFlowSwitchHostRange::kHostWrap);
            range->SetTotalCount(parameters.destinationCount);
        }
        PacketTriggers(c, parameters, value, addresses);
        return kResultSuccess;
    }
    // The addresses of each destination host range, as many as its hosts
    // times its switch port's MAC addresses.
    for (const EmProto_EComponentId& path : parameters.destinationRanges) {
        const ConfigOpenFlowSwitchHostRange* host = c.root.FindSwitchHostRange(path.AsVector());
        const ConfigOpenFlowSwitchPort* port = host != nullptr ? PortOf(*host) : nullptr;
        if (port == nullptr) continue;
        const MVConfigRangeCollection& ranges = host->GetRanges();
        const MVConfigRange* mac = ranges.FindMVConfigRange(ConfigOpenFlowSwitchHostRange::kRangeMac);
        const MVConfigRange* ipv4 = ranges.FindMVConfigRange(ConfigOpenFlowSwitchHostRange::kRangeIpv4);
        std::list<EDWORD> ids;
        ranges.GetRangeIds(ids);
        if (mac == nullptr || ipv4 == nullptr || ids.empty()) continue;
        HostAddresses addresses{*mac, *ipv4};
        const MVINDEX total =
            ranges.GetMVConfigRange(ids.front()).GetTotalCount() * port->GetHardwareAddresses().GetTotalCount();
        addresses.mac.SetTotalCount(total);
        addresses.ipv4.SetTotalCount(total);
        PacketTriggers(c, parameters, value, addresses);
    }
    return kResultSuccess;
}

using S = OpenFlowSendRecvThread;
using I = ConfigOpenFlowInterface;
using CS = ConfigOpenFlowServer;

struct CommandRow {
    uint32_t number;
    uint32_t subtype;
    int (*run)(Command& c);
    uint8_t action = 0;
};

// A request reading the trigger `Attribute` and sessions; the request's
// arguments after the interface as given (the command taken by reference,
// as not every request names it).
#define OF_WITH(Attribute, WithSessions, Request, ...)                                                 \
    [](Command& c) {                                                                                   \
        return Learned<Attribute, WithSessions>(                                                       \
            c, [&]([[maybe_unused]] S& s, [[maybe_unused]] const I& i, [[maybe_unused]] const auto& l, \
                   [[maybe_unused]] const auto& a) { return s.Request(__VA_ARGS__); });                \
    }
#define OF_SWITCHES(Request) \
    [](Command& c) { return SwitchLearned(c, [&c](S& s, const I& i, const auto& l) { return s.Request(i, c.client, l); }); }

const CommandRow kCommands[] = {
    {103, kRequest, OF_WITH(void, false, SendSessionLearnedMsg, i, c.client)},
    {104, kRequest, OF_WITH(EFlowStatTriggerAttribute, true, SendFlowStatsLearnedMsg, i, c.client, l, a)},
    {105, kRequest, OF_WITH(EFlowAggrStatTriggerAttribute, true, SendAggregateStatsLearnedMsg, i, c.client, l, a)},
    {106, kRequest, OF_WITH(EPortStatTriggerAttribute, true, SendPortStatsLearnedMsg, i, c.client, l, a)},
    {107, kRequest, OF_WITH(EVendorStatTriggerAttribute, true, SendVendorStatsLearnedMsg, i, c.client, l, a)},
    {108, kRequest, OF_WITH(EVendorMsgTriggerAttribute, true, SendVendorMsgLearnedMsg, i, l, a)},
    {109, kRequest, OF_WITH(EOpenFlowTopologyLearnedParam, false, SendTopologyLearnedMsg, i, c.client, a)},
    {110, kRequest, OF_WITH(EDescriptionStatTriggerAttribute, true, SendDescStatsLearnedMsg, i, c.client, l, a)},
    {111, kRequest, OF_WITH(ETableStatTriggerAttribute, true, SendTableStatsLearnedMsg, i, c.client, l, a)},
    {112, kRequest, OF_WITH(EQueueStatTriggerAttribute, true, SendQueueStatsLearnedMsg, i, c.client, l, a)},
    {113, kRequest, OF_WITH(EQueueConfigTriggerAttribute, true, SendQueueConfigLearnedMsg, i, c.client, l, a)},
    {114, kRequest, OF_WITH(void, true, SendBarrierRequestLearnedMsg, i, l)},
    {115, kRequest, OF_WITH(void, false, SendSwitchLearnedMsg, i, c.client)},
    {116, kRequest, SwitchFlows},
    {117, kTrigger, RangeTrigger<ConfigOpenFlowFlowgridMatch, &CS::FindFlowgridMatch, &S::SendFlowRangeTrigger, false>,
     OV_OPENFLOW_SUB_FLOW_ADD},
    {118, kTrigger, RangeTrigger<ConfigOpenFlowFlowgridMatch, &CS::FindFlowgridMatch, &S::SendFlowRangeTrigger, false>,
     OV_OPENFLOW_SUB_FLOW_DELETE},
    {119, kTrigger, RangeTrigger<ConfigOpenFlowFlowgridMatch, &CS::FindFlowgridMatch, &S::SendFlowRangeTrigger, false>,
     OV_OPENFLOW_SUB_FLOW_MODIFY},
    {120, kRequest,
     OF_WITH(EPortFeaturesTriggerAttribute, true, SendPortDescriptionLearnedMsg, i, c.client, l, a)},
    {121, kTrigger,
     RangeTrigger<ConfigOpenFlowSwitchPacketIn, &CS::FindSwitchPacketIn, &S::SendSwitchPacketInTrigger, false>,
     OV_OPENFLOW_SUB_PACKET_IN_START},
    {122, kTrigger,
     RangeTrigger<ConfigOpenFlowSwitchPacketIn, &CS::FindSwitchPacketIn, &S::SendSwitchPacketInTrigger, false>,
     OV_OPENFLOW_SUB_PACKET_IN_STOP},
    {123, kTrigger,
     RangeTrigger<ConfigOpenFlowSwitchPacketIn, &CS::FindSwitchPacketIn, &S::SendSwitchPacketInTrigger, false>,
     OV_OPENFLOW_SUB_PACKET_IN_PAUSE},
    {124, kTrigger,
     RangeTrigger<ConfigOpenFlowControllerTableFlowRange, &CS::FindControllerTableFlowRange,
                  &S::SendTableFlowRangeTrigger, false>,
     OV_OPENFLOW_SUB_TABLE_FLOW_ADD},
    {125, kTrigger,
     RangeTrigger<ConfigOpenFlowControllerTableFlowRange, &CS::FindControllerTableFlowRange,
                  &S::SendTableFlowRangeTrigger, false>,
     OV_OPENFLOW_SUB_TABLE_FLOW_DELETE},
    {126, kTrigger,
     RangeTrigger<ConfigOpenFlowControllerTableFlowRange, &CS::FindControllerTableFlowRange,
                  &S::SendTableFlowRangeTrigger, false>,
     OV_OPENFLOW_SUB_TABLE_FLOW_MODIFY},
    {128, kRequest, OF_WITH(EMeterStatsTriggerAttribute, true, SendMeterStatsLearnedMsg, i, c.client, l, a)},
    {129, kRequest, OF_WITH(EMeterConfigStatsTriggerAttribute, true, SendMeterConfigLearnedMsg, i, c.client, l, a)},
    {130, kRequest,
     OF_WITH(EMeterFeatureStatsTriggerAttribute, true, SendMeterFeaturesLearnedMsg, i, c.client, l, a)},
    {131, kRequest,
     OF_WITH(ETableFeatureStatsTriggerAttribute, true, SendTableFeaturesLearnedMsg, i, c.client, l, a)},
    {132, kRequest, OF_WITH(EGroupStatsTriggerAttribute, true, SendGroupStatsLearnedMsg, i, c.client, l, a)},
    {133, kRequest, OF_WITH(ERoleRequestTriggerAttribute, true, SendRoleRequestTriggerMsg, i, l, a)},
    {134, kTrigger, RangeTrigger<ConfigOpenFlowGroup, &CS::FindGroup, &S::SendControllerGroupTrigger, true>,
     OV_OPENFLOW_SUB_GROUP_ADD},
    {135, kTrigger, RangeTrigger<ConfigOpenFlowGroup, &CS::FindGroup, &S::SendControllerGroupTrigger, true>,
     OV_OPENFLOW_SUB_GROUP_DELETE},
    {136, kTrigger, RangeTrigger<ConfigOpenFlowGroup, &CS::FindGroup, &S::SendControllerGroupTrigger, true>,
     OV_OPENFLOW_SUB_GROUP_MODIFY},
    {137, kTrigger, RangeTrigger<ConfigOpenFlowMeter, &CS::FindMeter, &S::SendControllerMeterTrigger, true>,
     OV_OPENFLOW_SUB_METER_ADD},
    {138, kTrigger, RangeTrigger<ConfigOpenFlowMeter, &CS::FindMeter, &S::SendControllerMeterTrigger, true>,
     OV_OPENFLOW_SUB_METER_DELETE},
    {139, kTrigger, RangeTrigger<ConfigOpenFlowMeter, &CS::FindMeter, &S::SendControllerMeterTrigger, true>,
     OV_OPENFLOW_SUB_METER_MODIFY},
    {140, kRequest,
     OF_WITH(EPortFeatureModificationTriggerAttribute, true, SendPortModLearnedMsg, i, c.client, l, a)},
    {141, kRequest,
     OF_WITH(EAsyncConfStatsTriggerAttribute, true, SendAsyncConfigTriggerLearnedInfoMsg, i, c.client, l, a)},
    {142, kRequest, OF_WITH(EGroupDescTriggerAttribute, true, SendGroupDescLearnedMsg, i, c.client, l, a)},
    {143, kRequest,
     OF_WITH(EGroupFeatureStatTriggerAttribute, true, SendGroupFeaturesLearnedMsg, i, c.client, l, a)},
    {144, kRequest, OF_SWITCHES(SendSwitchGroupLearnedMsg)},
    {145, kRequest, OF_SWITCHES(SendSwitchTableFeaturesLearnedMsg)},
    {146, kRequest, HostSimulation},
    {147, kRequest, OF_SWITCHES(SendSwitchMeterLearnedMsg)},
    {148, kRequest, OF_WITH(EPacketOutTriggerAttribute, true, SendPacketOutTriggerMsg, i, c.client, l, a)},
    {kCommandTableMod, kTrigger, TableMod},
    {150, kRequest, OF_WITH(ESwitchConfigTriggerAttribute, true, SendSwitchConfigLearnedMsg, i, c.client, l, a)},
};

#undef OF_WITH
#undef OF_SWITCHES

const CommandRow* CommandOf(uint32_t number)
{
    for (const CommandRow& row : kCommands) {
        if (row.number == number) return &row;
    }
    return nullptr;
}

}  // namespace

bool OpenFlowProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                                   const EmProto_eHal::EmProto_EClientID& client)
{
    EmProto_ETrace* trace = GetTrace();
    if (trace != nullptr && trace->IsLevelEnabled(kReceivedLevel)) {
        trace->Trace(kReceivedLevel, "ProtocolHandler Received Protocol Msg From Client\n");
    }
    const CommandRow* row = CommandOf(message.GetType());
    if (row == nullptr || row->subtype != message.GetSubType()) return false;
    // Triggers on configured objects report nothing; the rest say true
    // when they could not be carried out.
    const bool reportsResult = row->subtype == kRequest || row->number == kCommandTableMod;
    ConfigOpenFlowServer* root = GetConfigServer();
    if (root == nullptr) return true;
    // Without a terminator behind the body: it would stand in for the
    // blank a cut body lacks, and a token cut at the body's end would read
    // whole.
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(message.GetData(), false);
    Command command{*root, GetSender(), ar, client, row->action};
    int result = kResultSuccess;
    try {
        result = row->run(command);
    } catch (const std::exception& error) {
        // The host's lock is held here: a body that does not read as its
        // command's fails the command and nothing else.
        TraceResult(("ProcessClientMessage " + std::to_string(row->number) + " (" + error.what() + ")").c_str(),
                    kResultInvalidParameters, kUnreadLevel);
        return true;
    }
    return reportsResult ? result != kResultSuccess : true;
}

}  // namespace OpenFlow
