// The host commands on the OpenFlow tree: replace, enable and disable,
// add, remove and edit, matched to the list of the parent a command names.
#include <memory>
#include <type_traits>
#include <utility>

#include "eConfigCommandPath.h"
#include "eOpenFlowLists.h"
#include "eOpenFlowServer.h"

namespace OpenFlow {

namespace {

using Server = ConfigOpenFlowServer;
using namespace EmProto_eHal::CommandPath;

// A flow-grid match's actions, removed by position.
constexpr uint32_t kFlowgridActionList = 129;

template <class Owner, class List>
Owner* OwnerOf(List& list)
{
    return const_cast<Owner*>(dynamic_cast<const Owner*>(list.GetParent()));
}

template <class List>
using ItemOf = std::remove_pointer_t<decltype(std::declval<List&>().GetByID(0))>;

template <class List>
uint32_t AddPlain(List& list, const ItemOf<List>& item)
{
    return AddCopyTo(list, item);
}

// The list a parent path P names: a list find resolving P exactly to the
// list whose own path is P (P is its owner's path and the list id). The
// visitor gets the list, the add that keeps the owner's limit, and the
// removal.
template <class Visit>
bool VisitList(Server& s, const EmProto_EComponentId& parent, Visit visit)
{
    const Server::Path p = parent.AsVector();
    const auto match = [&](auto* list) -> decltype(list) {
        return list != nullptr && PathOf(*list) == parent ? list : nullptr;
    };
    const auto erase = [](auto& list) { return [&list](uint32_t id) { return list.EraseByID(id); }; };
    const auto plain = [](auto& list) { return [&list](const auto& item) { return AddPlain(list, item); }; };
    if (auto* l = match(s.FindDeviceList(p))) {
        return visit(*l, [&](const ConfigOpenFlowDevice& d) { return s.AddDevice(d); },
                     [&](uint32_t id) { return s.RemoveDevice(id); });
    }
    if (auto* l = match(s.FindInterfaceList(p))) {
        ConfigOpenFlowDevice* device = OwnerOf<ConfigOpenFlowDevice>(*l);
        return visit(*l, [device](const ConfigOpenFlowInterface& i) { return device->AddInterface(i); },
                     [device](uint32_t id) { return device->RemoveInterface(id); });
    }
    if (auto* l = match(s.FindSessionList(p))) return visit(*l, plain(*l), erase(*l));
    if (auto* l = match(s.FindSwitchList(p))) {
        ConfigOpenFlowInterface* interface = OwnerOf<ConfigOpenFlowInterface>(*l);
        return visit(*l, plain(*l), [interface](uint32_t id) { return interface->RemoveSwitch(id); });
    }
    if (auto* l = match(s.FindFlowgridList(p))) return visit(*l, plain(*l), erase(*l));
    if (auto* l = match(s.FindSwitchPortList(p))) return visit(*l, plain(*l), erase(*l));
    if (auto* l = match(s.FindSwitchTableList(p))) {
        ConfigOpenFlowSwitch* sw = OwnerOf<ConfigOpenFlowSwitch>(*l);
        return visit(*l, [sw](const ConfigOpenFlowSwitchTable& t) { return sw->AddTable(t); }, erase(*l));
    }
    if (auto* l = match(s.FindSwitchPacketInList(p))) {
        ConfigOpenFlowSwitch* sw = OwnerOf<ConfigOpenFlowSwitch>(*l);
        return visit(*l, [sw](const ConfigOpenFlowSwitchPacketIn& x) { return sw->AddPacketIn(x); }, erase(*l));
    }
    if (auto* l = match(s.FindSwitchOFChannelList(p))) return visit(*l, plain(*l), erase(*l));
    if (auto* l = match(s.FindSwitchGroupFeatureList(p))) {
        ConfigOpenFlowSwitch* sw = OwnerOf<ConfigOpenFlowSwitch>(*l);
        return visit(*l, [sw](const ConfigOpenFlowSwitchGroupFeature& f) { return sw->AddGroupFeature(f); },
                     erase(*l));
    }
    if (auto* l = match(s.FindSwitchPortQueueList(p))) {
        ConfigOpenFlowSwitchPort* port = OwnerOf<ConfigOpenFlowSwitchPort>(*l);
        return visit(*l, [port](const ConfigOpenFlowSwitchPortQueue& q) { return port->AddPortQueue(q); },
                     erase(*l));
    }
    if (auto* l = match(s.FindSwitchHostRangeList(p))) {
        ConfigOpenFlowSwitchPort* port = OwnerOf<ConfigOpenFlowSwitchPort>(*l);
        return visit(*l, [port](const ConfigOpenFlowSwitchHostRange& r) { return port->AddHostRange(r); },
                     erase(*l));
    }
    if (auto* l = match(s.FindSwitchAuxiliaryConnectionList(p))) {
        ConfigOpenFlowSwitchOFChannel* channel = OwnerOf<ConfigOpenFlowSwitchOFChannel>(*l);
        return visit(*l,
                     [channel](const ConfigOpenFlowSwitchAuxiliaryConnection& a) {
                         return channel->AddAuxiliaryConnection(a);
                     },
                     erase(*l));
    }
    if (auto* l = match(s.FindControllerTableList(p))) return visit(*l, plain(*l), erase(*l));
    if (auto* l = match(s.FindTableFlowRangeList(p))) {
        ConfigOpenFlowControllerTable* table = OwnerOf<ConfigOpenFlowControllerTable>(*l);
        return visit(*l, [table](const ConfigOpenFlowControllerTableFlowRange& r) { return table->AddFlowRange(r); },
                     erase(*l));
    }
    if (auto* l = match(s.FindInstructionList(p))) {
        ConfigOpenFlowControllerTableFlowRange* range = OwnerOf<ConfigOpenFlowControllerTableFlowRange>(*l);
        return visit(*l, [range](const ConfigOpenFlowInstruction& i) { return range->AddInstruction(i); },
                     erase(*l));
    }
    if (auto* l = match(s.FindInstructionActionList(p))) {
        ConfigOpenFlowInstruction* instruction = OwnerOf<ConfigOpenFlowInstruction>(*l);
        return visit(*l, [instruction](const ConfigOpenFlowInstructionAction& a) { return instruction->AddAction(a); },
                     erase(*l));
    }
    if (auto* l = match(s.FindMeterList(p))) return visit(*l, plain(*l), erase(*l));
    if (auto* l = match(s.FindGroupList(p))) return visit(*l, plain(*l), erase(*l));
    if (auto* l = match(s.FindBandList(p))) {
        ConfigOpenFlowMeter* meter = OwnerOf<ConfigOpenFlowMeter>(*l);
        return visit(*l, [meter](const ConfigOpenFlowBand& b) { return meter->AddBand(b); }, erase(*l));
    }
    if (auto* l = match(s.FindBucketList(p))) {
        ConfigOpenFlowGroup* group = OwnerOf<ConfigOpenFlowGroup>(*l);
        return visit(*l, [group](const ConfigOpenFlowBucket& b) { return group->AddBucket(b); }, erase(*l));
    }
    if (auto* l = match(s.FindBucketActionList(p))) {
        ConfigOpenFlowBucket* bucket = OwnerOf<ConfigOpenFlowBucket>(*l);
        return visit(*l, [bucket](const ConfigOpenFlowInstructionAction& a) { return bucket->AddAction(a); },
                     erase(*l));
    }
    return false;
}

}  // namespace

bool ConfigOpenFlowServer::ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event,
                                            EmProto_EComponentId* newPath)
{
    const auto other = [this](const ESingleCommand& c, Event& e) {
        return c.GetType() == kCommandReplaceOther && ReplaceObject(c, e);
    };
    return DispatchConfigCommand(*this, command, event, newPath, other);
}

bool ConfigOpenFlowServer::ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId* added)
{
    if (added == nullptr) return ApplyConfigEvent(command);
    return ApplyNamingCreated(*this, command, *added);
}

bool ConfigOpenFlowServer::ApplyToServer(const ESingleCommand& command, Event& event)
{
    return ApplyToRootEvent(*this, command, event);
}

bool ConfigOpenFlowServer::ReplaceObject(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    if (ids.GetCount() == 0) return false;
    const uint32_t first = ids.GetIds().front();
    const bool replaced = VisitList(*this, ids.GetParentId(), [&](auto& list, auto, auto) {
        using Item = ItemOf<std::remove_reference_t<decltype(list)>>;
        std::unique_ptr<Item> item = ReadPrototype<Item>(list, command);
        return item != nullptr && list.ModifyByID(first, *item);
    });
    if (replaced) event.SetMultiComponentId(ids);
    return replaced;
}

// Every object the command lists (not only the first).
bool ConfigOpenFlowServer::EnableObject(const ESingleCommand& command, Event& event)
{
    return EnableEach(command, command.GetType() == kCommandEnable, event,
                      [this](const EmProto_EComponentId& path) -> EmProto_eHal::ConfigComponent* {
                          const Path p = path.AsVector();
                          // Switch tables, port queues and bucket actions
                          // are not enabled by commands.
                          EmProto_eHal::ConfigComponent* const found[] = {
                              FindDevice(p),          FindInterface(p),
                              FindSession(p),         FindSwitch(p),
                              FindFlowgridMatch(p),   FindSwitchPort(p),
                              FindSwitchPacketIn(p),  FindSwitchHostRange(p),
                              FindControllerTable(p), FindControllerTableFlowRange(p),
                              FindInstruction(p),     FindInstructionAction(p),
                              FindSwitchOFChannel(p), FindSwitchGroupFeature(p),
                              FindSwitchAuxiliaryConnection(p), FindMeter(p),
                              FindGroup(p),           FindBand(p),
                              FindBucket(p),
                          };
                          for (EmProto_eHal::ConfigComponent* c : found) {
                              if (c != nullptr) return c;
                          }
                          return nullptr;
                      });
}

bool ConfigOpenFlowServer::AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& newPath)
{
    const EmProto_EComponentId parent = command.GetMultiComponentId().GetParentId();
    uint32_t id = 0;
    VisitList(*this, parent, [&](auto& list, auto add, auto) {
        using Item = ItemOf<std::remove_reference_t<decltype(list)>>;
        if (std::unique_ptr<Item> item = ReadPrototype<Item>(list, command)) id = add(*item);
        return id != 0;
    });
    if (id == 0) return false;
    return NameAdded(parent, id, event, newPath);
}

bool ConfigOpenFlowServer::RemoveObjects(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const EmProto_EComponentId parent = ids.GetParentId();
    bool removed = VisitList(*this, parent, [&](auto&, auto, auto erase) { return EraseEach(ids.GetIds(), erase); });
    if (!removed && parent.GetLength() > 0 && parent.GetLastId() == kFlowgridActionList) {
        // A flow-grid match's actions by position, each in the list the
        // removals before it left.
        Path owner = parent.AsVector();
        owner.pop_back();
        if (ConfigOpenFlowFlowgridMatch* match = FindFlowgridMatch(owner)) {
            removed = EraseEach(ids.GetIds(), [match](uint32_t index) { return match->RemoveAction(index); });
        }
    }
    if (removed) event.SetMultiComponentId(ids);
    return removed;
}

bool ConfigOpenFlowServer::EditObject(const ESingleCommand& command, Event& event)
{
    EmProto_EComponentId path;
    if (!FirstObjectPath(command, path)) return false;
    return EditTarget(FindObject(path.AsVector()), command, event);
}

EmProto_eHal::ConfigComponent* ConfigOpenFlowServer::FindObject(const Path& p)
{
    EmProto_eHal::ConfigComponent* const found[] = {
        FindDevice(p),          FindInterface(p),         FindSession(p),
        FindSwitch(p),          FindFlowgridMatch(p),     FindControllerTable(p),
        FindControllerTableFlowRange(p), FindInstruction(p), FindInstructionAction(p),
        FindMeter(p),           FindBand(p),              FindGroup(p),
        FindBucket(p),          FindBucketAction(p),      FindSwitchPort(p),
        FindSwitchPortQueue(p), FindSwitchHostRange(p),   FindSwitchTable(p),
        FindSwitchPacketIn(p),  FindSwitchOFChannel(p),   FindSwitchAuxiliaryConnection(p),
        FindSwitchGroupFeature(p),
    };
    for (EmProto_eHal::ConfigComponent* c : found) {
        if (c != nullptr) return c;
    }
    return nullptr;
}

}  // namespace OpenFlow
