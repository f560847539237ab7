#include "eOpenFlowServer.h"

#include <set>
#include <utility>

#include "eArchive.h"
#include "eConfigCommandPath.h"
#include "eFilterManager.h"
#include "eInterfaceTable.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowLists.h"
#include "eOpenFlowSwitchLearnedParam.h"
#include "eOpenFlowTraffic.h"

namespace OpenFlow {

namespace {

using Server = ConfigOpenFlowServer;
using TrafficList = EmProto_eHal::EUniqueIDMapComponent<ConfigOpenFlowTraffic>;

// Members older archives carried: written as their defaults, read and
// dropped.
void WriteHostSimulation(const Server&, EmProto_EArchive& ar) { ar << ESwitchHostSimulationLearnedInfoParam(); }
void DropHostSimulation(Server&, EmProto_EArchive& ar) { DropArchived<ESwitchHostSimulationLearnedInfoParam>(ar); }
void WriteEmptySet(const Server&, EmProto_EArchive& ar) { ar << std::set<uint8_t>(); }
void DropSet(Server&, EmProto_EArchive& ar) { DropArchived<std::set<uint8_t>>(ar); }
void DropFlag(Server&, EmProto_EArchive& ar) { DropArchived<bool>(ar); }
void WriteTraffic(const Server&, EmProto_EArchive& ar)
{
    ar << 0u;
    ar << TrafficList();
    ar << 0;
}
void DropTraffic(Server&, EmProto_EArchive& ar)
{
    DropArchived<uint32_t>(ar);
    DropArchived<TrafficList>(ar);
    DropArchived<int>(ar);
}

}  // namespace

struct ServerRows {
    using R = Server;
    using F = EmProto_eHal::ConfigRows<R>;
    // Version 8 carries all four sets, 4 the first alone.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("host simulation", &DropHostSimulation, &WriteHostSimulation).Archived(8),
        F::Hook("set 1", &DropSet, &WriteEmptySet).Archived(4),
        F::Hook("set 2", &DropSet, &WriteEmptySet).Archived(5),
        F::Hook("set 3", &DropSet, &WriteEmptySet).Archived(6),
        F::Hook("set 4", &DropSet, &WriteEmptySet).Archived(7),
        F::Hook("version 3 flag", &DropFlag).Archived(3, 3),
        F::Hook("traffic", &DropTraffic, &WriteTraffic).Archived(2),
        F::Member<&R::statGroupEnabled>("statGroupEnabled").Archived(1).Edit(R::kFieldStatGroup),
        F::Member<&R::devices>("devices").Archived(1).Edit(R::kDeviceListId),
    };
};

const EmProto_eHal::ConfigFields<ConfigOpenFlowServer>& ConfigOpenFlowServer::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass =
        ComponentClassRow(kReadFunction, kVersion, 1, false, "eOpenFlowServer", 264);
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowServer> kFields(kClass, ServerRows::kRows);
    return kFields;
}

const std::string& ConfigOpenFlowServer::GetTableName()
{
    static const std::string kName = "OpenFlow";
    return kName;
}

ConfigOpenFlowServer::ConfigOpenFlowServer()
{
    SetName(GetTableName());
}

ConfigOpenFlowServer::ConfigOpenFlowServer(const ConfigOpenFlowServer& other) : ConfigOpenFlowServer()
{
    *this = other;
}

ConfigOpenFlowServer& ConfigOpenFlowServer::operator=(const ConfigOpenFlowServer& other)
{
    commandLog.Clear();
    return EmProto_eHal::AssignRows(*this, other);
}

void ConfigOpenFlowServer::Swap(ConfigOpenFlowServer& other)
{
    devices.Swap(other.devices);
    std::swap(statGroupEnabled, other.statGroupEnabled);
}

void ConfigOpenFlowServer::ResetToDefaults()
{
    const ConfigOpenFlowServer fresh;
    *this = fresh;
    stateValue = 1;
}

void ConfigOpenFlowServer::MarkState(bool marked)
{
    if (marked && stateValue <= 2) stateValue = 3;
    if (!marked && stateValue > 2) stateValue = 2;
}

const EmProto_EInterfaceItem* ConfigOpenFlowServer::GetPortInterface(uint32_t uniqueId) const
{
    return EmProto_eHal::CommandPath::FindTableInterface(interfaceTable, uniqueId);
}

void ConfigOpenFlowServer::AddFilterPort(EFilterManagerBase& filters, uint16_t port)
{
    filters.AddTCPPorts(1, &port);
    filters.AddUDPPorts(1, &port);
}

void ConfigOpenFlowServer::RemoveFilterPort(EFilterManagerBase& filters, uint16_t port)
{
    filters.RemoveTCPPorts(1, &port);
    filters.RemoveUDPPorts(1, &port);
}

void ConfigOpenFlowServer::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.Remaining() < 2) {
        ResetToDefaults();
        return;
    }
    Fields().Read(*this, ar);
}

void ConfigOpenFlowServer::SetEnabled(bool enabled)
{
    ForEachHook([&](EOpenFlowServerHooks& h) { h.OnServerEnabled(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

void ConfigOpenFlowServer::CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const
{
    children.push_back(const_cast<DeviceList*>(&devices));
}

uint32_t ConfigOpenFlowServer::AddDevice(const ConfigOpenFlowDevice& device) { return AddCopyTo(devices, device); }

bool ConfigOpenFlowServer::RemoveDevice(uint32_t id)
{
    ForEachHook([&](EOpenFlowServerHooks& h) { h.OnDeviceRemoving(*this, id); });
    return devices.EraseByID(id);
}

bool ConfigOpenFlowServer::ModifyDevice(uint32_t id, const ConfigOpenFlowDevice& device)
{
    return devices.ModifyByID(id, device);
}

bool ConfigOpenFlowServer::RegisterHooks(const std::string& name, std::shared_ptr<EOpenFlowServerHooks> given)
{
    if (!given) return false;
    if (!hooks) hooks = std::make_shared<Hooks>();
    given->OnAttached(*this);
    hooks->items[name] = std::move(given);
    return true;
}

void ConfigOpenFlowServer::UnregisterHooks(const std::string& name)
{
    if (!hooks) return;
    const auto found = hooks->items.find(name);
    if (found == hooks->items.end()) return;
    if (found->second) found->second->OnDetached(*this);
    hooks->items.erase(found);
}

void ConfigOpenFlowServer::ForEachHook(const std::function<void(EOpenFlowServerHooks&)>& call) const
{
    if (!hooks) return;
    // A copy: a hook may register or unregister others.
    const auto items = hooks->items;
    for (const auto& [name, hook] : items) {
        if (hook) call(*hook);
    }
}

// The walk of an id path: list id, local id, list id, ... from the root.
// Every step but the last runs in prefix mode; the caller's mode applies
// at the end.
namespace {

struct Walk {
    const Server::Path& ids;
    size_t at = 0;
};

// A list below an object: the path may end at the object (the object's
// path addresses each of its lists), else the next id must be the list's.
template <class List>
const List* ListStep(Walk& w, const List* list, uint32_t listId)
{
    if (list == nullptr) return nullptr;
    if (w.at == w.ids.size()) return list;
    if (w.ids[w.at] != listId) return nullptr;
    ++w.at;
    return list;
}

template <class List>
auto ItemStep(Walk& w, const List* list) -> decltype(list->GetByID(0))
{
    if (list == nullptr || w.at >= w.ids.size()) return nullptr;
    auto* item = list->GetByID(w.ids[w.at]);
    if (item != nullptr) ++w.at;
    return item;
}

template <class T>
T* Finish(const T* found, const Walk& w, int mode)
{
    if (found == nullptr) return nullptr;
    if (mode == Server::kMatchExact && w.at != w.ids.size()) return nullptr;
    return const_cast<T*>(found);
}

const Server::DeviceList* DeviceListOf(Walk& w, const Server& s)
{
    if (w.at >= w.ids.size() || w.ids[w.at] != Server::kDeviceListId) return nullptr;
    ++w.at;
    return &s.GetDevices();
}

// One level of the tree: the list below the parent object, then its item.
#define OPENFLOW_LEVEL(Item, List, Parent, listId, Getter)                                         \
    auto List(Walk& w, const Server& s)                                                            \
    {                                                                                              \
        const auto* parent = Parent(w, s);                                                         \
        return ListStep(w, parent != nullptr ? &parent->Getter() : nullptr, listId);               \
    }                                                                                              \
    auto Item(Walk& w, const Server& s) { return ItemStep(w, List(w, s)); }

auto DeviceOf(Walk& w, const Server& s) { return ItemStep(w, DeviceListOf(w, s)); }
OPENFLOW_LEVEL(InterfaceOf, InterfaceListOf, DeviceOf, 102, GetInterfaces)
OPENFLOW_LEVEL(SessionOf, SessionListOf, InterfaceOf, 102, GetSessions)
OPENFLOW_LEVEL(SwitchOf, SwitchListOf, InterfaceOf, 118, GetSwitches)
OPENFLOW_LEVEL(FlowgridMatchOf, FlowgridListOf, SessionOf, 101, GetFlowRanges)
OPENFLOW_LEVEL(ControllerTableOf, ControllerTableListOf, SessionOf, 114, GetControllerTables)
OPENFLOW_LEVEL(TableFlowRangeOf, TableFlowRangeListOf, ControllerTableOf, 101, GetFlowRanges)
OPENFLOW_LEVEL(InstructionOf, InstructionListOf, TableFlowRangeOf, 101, GetInstructions)
OPENFLOW_LEVEL(InstructionActionOf, InstructionActionListOf, InstructionOf, 101, GetActions)
OPENFLOW_LEVEL(MeterOf, MeterListOf, SessionOf, 123, GetMeters)
OPENFLOW_LEVEL(BandOf, BandListOf, MeterOf, 101, GetBands)
OPENFLOW_LEVEL(GroupOf, GroupListOf, SessionOf, 124, GetGroups)
OPENFLOW_LEVEL(BucketOf, BucketListOf, GroupOf, 101, GetBuckets)
OPENFLOW_LEVEL(BucketActionOf, BucketActionListOf, BucketOf, 101, GetActions)
OPENFLOW_LEVEL(SwitchPortOf, SwitchPortListOf, SwitchOf, 112, GetPorts)
OPENFLOW_LEVEL(SwitchPortQueueOf, SwitchPortQueueListOf, SwitchPortOf, 122, GetQueues)
OPENFLOW_LEVEL(SwitchHostRangeOf, SwitchHostRangeListOf, SwitchPortOf, 132, GetHostRanges)
OPENFLOW_LEVEL(SwitchTableOf, SwitchTableListOf, SwitchOf, 116, GetTables)
OPENFLOW_LEVEL(SwitchPacketInOf, SwitchPacketInListOf, SwitchOf, 123, GetPacketIns)
OPENFLOW_LEVEL(SwitchOFChannelOf, SwitchOFChannelListOf, SwitchOf, 128, GetChannels)
OPENFLOW_LEVEL(SwitchAuxiliaryConnectionOf, SwitchAuxiliaryConnectionListOf, SwitchOFChannelOf, 101,
               GetAuxiliaryConnections)
OPENFLOW_LEVEL(SwitchGroupFeatureOf, SwitchGroupFeatureListOf, SwitchOf, 156, GetGroupFeatures)
#undef OPENFLOW_LEVEL

}  // namespace

// The walk runs on the const tree; the entry on a mutable root hands out
// the same object for change.
#define OPENFLOW_FIND(Type, Name, Walker)                                                          \
    const Type* ConfigOpenFlowServer::Name(const Path& path, int mode) const                       \
    {                                                                                              \
        const Path ids = path;                                                                     \
        Walk w{ids};                                                                               \
        return Finish(Walker(w, *this), w, mode);                                                  \
    }                                                                                              \
    Type* ConfigOpenFlowServer::Name(const Path& path, int mode)                                   \
    {                                                                                              \
        return const_cast<Type*>(std::as_const(*this).Name(path, mode));                           \
    }

OPENFLOW_FIND(ConfigOpenFlowDevice, FindDevice, DeviceOf)
OPENFLOW_FIND(ConfigOpenFlowInterface, FindInterface, InterfaceOf)
OPENFLOW_FIND(ConfigOpenFlowSession, FindSession, SessionOf)
OPENFLOW_FIND(ConfigOpenFlowSwitch, FindSwitch, SwitchOf)
OPENFLOW_FIND(ConfigOpenFlowFlowgridMatch, FindFlowgridMatch, FlowgridMatchOf)
OPENFLOW_FIND(ConfigOpenFlowControllerTable, FindControllerTable, ControllerTableOf)
OPENFLOW_FIND(ConfigOpenFlowControllerTableFlowRange, FindControllerTableFlowRange, TableFlowRangeOf)
OPENFLOW_FIND(ConfigOpenFlowInstruction, FindInstruction, InstructionOf)
OPENFLOW_FIND(ConfigOpenFlowInstructionAction, FindInstructionAction, InstructionActionOf)
OPENFLOW_FIND(ConfigOpenFlowMeter, FindMeter, MeterOf)
OPENFLOW_FIND(ConfigOpenFlowBand, FindBand, BandOf)
OPENFLOW_FIND(ConfigOpenFlowGroup, FindGroup, GroupOf)
OPENFLOW_FIND(ConfigOpenFlowBucket, FindBucket, BucketOf)
OPENFLOW_FIND(ConfigOpenFlowInstructionAction, FindBucketAction, BucketActionOf)
OPENFLOW_FIND(ConfigOpenFlowSwitchPort, FindSwitchPort, SwitchPortOf)
OPENFLOW_FIND(ConfigOpenFlowSwitchPortQueue, FindSwitchPortQueue, SwitchPortQueueOf)
OPENFLOW_FIND(ConfigOpenFlowSwitchHostRange, FindSwitchHostRange, SwitchHostRangeOf)
OPENFLOW_FIND(ConfigOpenFlowSwitchTable, FindSwitchTable, SwitchTableOf)
OPENFLOW_FIND(ConfigOpenFlowSwitchPacketIn, FindSwitchPacketIn, SwitchPacketInOf)
OPENFLOW_FIND(ConfigOpenFlowSwitchOFChannel, FindSwitchOFChannel, SwitchOFChannelOf)
OPENFLOW_FIND(ConfigOpenFlowSwitchAuxiliaryConnection, FindSwitchAuxiliaryConnection, SwitchAuxiliaryConnectionOf)
OPENFLOW_FIND(ConfigOpenFlowSwitchGroupFeature, FindSwitchGroupFeature, SwitchGroupFeatureOf)

OPENFLOW_FIND(ConfigOpenFlowServer::DeviceList, FindDeviceList, DeviceListOf)
OPENFLOW_FIND(ConfigOpenFlowDevice::InterfaceList, FindInterfaceList, InterfaceListOf)
OPENFLOW_FIND(ConfigOpenFlowInterface::SessionList, FindSessionList, SessionListOf)
OPENFLOW_FIND(ConfigOpenFlowInterface::SwitchList, FindSwitchList, SwitchListOf)
OPENFLOW_FIND(ConfigOpenFlowSession::FlowRangeList, FindFlowgridList, FlowgridListOf)
OPENFLOW_FIND(ConfigOpenFlowSession::ControllerTableList, FindControllerTableList, ControllerTableListOf)
OPENFLOW_FIND(ConfigOpenFlowControllerTable::FlowRangeList, FindTableFlowRangeList, TableFlowRangeListOf)
OPENFLOW_FIND(ConfigOpenFlowControllerTableFlowRange::InstructionList, FindInstructionList, InstructionListOf)
OPENFLOW_FIND(ConfigOpenFlowInstruction::ActionList, FindInstructionActionList, InstructionActionListOf)
OPENFLOW_FIND(ConfigOpenFlowSession::MeterList, FindMeterList, MeterListOf)
OPENFLOW_FIND(ConfigOpenFlowMeter::BandList, FindBandList, BandListOf)
OPENFLOW_FIND(ConfigOpenFlowSession::GroupList, FindGroupList, GroupListOf)
OPENFLOW_FIND(ConfigOpenFlowGroup::BucketList, FindBucketList, BucketListOf)
OPENFLOW_FIND(ConfigOpenFlowBucket::ActionList, FindBucketActionList, BucketActionListOf)
OPENFLOW_FIND(ConfigOpenFlowSwitch::PortList, FindSwitchPortList, SwitchPortListOf)
OPENFLOW_FIND(ConfigOpenFlowSwitchPort::QueueList, FindSwitchPortQueueList, SwitchPortQueueListOf)
OPENFLOW_FIND(ConfigOpenFlowSwitchPort::HostRangeList, FindSwitchHostRangeList, SwitchHostRangeListOf)
OPENFLOW_FIND(ConfigOpenFlowSwitch::TableList, FindSwitchTableList, SwitchTableListOf)
OPENFLOW_FIND(ConfigOpenFlowSwitch::PacketInList, FindSwitchPacketInList, SwitchPacketInListOf)
OPENFLOW_FIND(ConfigOpenFlowSwitch::ChannelList, FindSwitchOFChannelList, SwitchOFChannelListOf)
OPENFLOW_FIND(ConfigOpenFlowSwitchOFChannel::AuxiliaryList, FindSwitchAuxiliaryConnectionList,
              SwitchAuxiliaryConnectionListOf)
OPENFLOW_FIND(ConfigOpenFlowSwitch::GroupFeatureList, FindSwitchGroupFeatureList, SwitchGroupFeatureListOf)
#undef OPENFLOW_FIND

}  // namespace OpenFlow
