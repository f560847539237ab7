#include "eSTPConfigServer.h"

#include <type_traits>
#include <vector>

#include "eArchive.h"

namespace STP {

namespace {

using namespace EmProto_eHal::CommandPath;

// [listId, item ID] from `cursor` on, the cursor moved past it.
template <class List>
ListItemOf<List>* StepInto(List& list, const EmProto_EComponentId& path, unsigned& cursor)
{
    return Step(list, list.GetLocalId(), path, cursor);
}

bool Exact(int mode) { return mode == ConfigServer::kMatchExact; }

}  // namespace

ConfigServer::ConfigServer()
{
    m_bridges.SetName("BridgeList");
    m_instances.SetName("InstanceList");
    m_instanceSets.SetName("InstanceSetList");
    m_lans.SetName("LANList");
    SetName(TableName().GetName());
    AdoptLists();
}

ConfigServer::ConfigServer(const ConfigServer& other) : ConfigComponent(), STPHooksOwner()
{
    *this = other;
}

ConfigServer& ConfigServer::operator=(const ConfigServer& other)
{
    if (this == &other) return *this;
    m_commandLog.Clear();
    Fields().Assign(*this, other);
    AdoptLists();
    return *this;
}

ConfigServer::~ConfigServer() = default;

void ConfigServer::AdoptLists()
{
    m_bridges.SetLocalId(kBridgeListId);
    m_instances.SetLocalId(kInstanceListId);
    m_instanceSets.SetLocalId(kInstanceSetListId);
    m_lans.SetLocalId(kLANListId);
    m_bridges.SetParent(this);
    m_instances.SetParent(this);
    m_instanceSets.SetParent(this);
    m_lans.SetParent(this);
}

void ConfigServer::Reset()
{
    NotifyHooks([&](ESTPServerHooks& h) { h.Detach(*this); });
    *this = ConfigServer();
    m_commandLog.Clear();
}

const EmProto_eHal::EmProto_ETableName& ConfigServer::TableName()
{
    static const EmProto_eHal::EmProto_ETableName name(EmProto_eHal::EProtocolName::STP().GetName());
    return name;
}

const EmProto_eHal::ConfigFields<ConfigServer>& ConfigServer::Fields()
{
    using R = ConfigServer;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "STP::ConfigServer::SerializeIn",
        .version = kVersion,
        .oldest = kOldestVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_portFlag>("portFlag").Archived(2).Edit(kFieldPortFlag),
        F::Member<&R::m_bridges>("BridgeList").Archived(2).Edit(kBridgeListId),
        F::Member<&R::m_instances>("InstanceList").Archived(2).Edit(kInstanceListId),
        F::Member<&R::m_instanceSets>("InstanceSetList").Archived(2).Edit(kInstanceSetListId),
        F::Member<&R::m_lans>("LANList").Archived(2).Edit(kLANListId),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigServer::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    // An empty archive (or one of a lone byte) stands for a root at its
    // defaults.
    if (ar.Remaining() < 2) return;
    Fields().Read(*this, ar);
}

void ConfigServer::SetEnabled(bool enabled)
{
    NotifyHooks([&](ESTPServerHooks& h) { h.ServerEnabled(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

void ConfigServer::CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const
{
    children.push_back(const_cast<BridgeList*>(&m_bridges));
    children.push_back(const_cast<InstanceList*>(&m_instances));
    children.push_back(const_cast<InstanceSetList*>(&m_instanceSets));
    children.push_back(const_cast<LANList*>(&m_lans));
}

std::string ConfigServer::ToString() const
{
    std::string text = ConfigComponent::ToString();
    auto items = [&](const auto& list) {
        for (auto it = list.Begin(); it != list.End(); ++it) {
            if (const auto* item = list.GetItem(it)) text += item->ToString() + "\n";
        }
    };
    items(m_bridges);
    items(m_instances);
    items(m_instanceSets);
    items(m_lans);
    return text;
}

// --- observers ---

bool ConfigServer::AddHooks(const std::string& name, const std::shared_ptr<ESTPServerHooks>& hooks)
{
    if (!hooks) return false;
    if (!m_hooks) m_hooks = std::make_shared<STPHooksHolder>();
    hooks->Attach(*this);
    m_hooks->Add(name, hooks);
    return true;
}

void ConfigServer::RemoveHooks(const std::string& name)
{
    if (!m_hooks) return;
    if (std::shared_ptr<ESTPServerHooks> hooks = m_hooks->Find(name)) hooks->Detach(*this);
    m_hooks->Remove(name);
}

// --- the lists ---

uint32_t ConfigServer::AddBridge(const ConfigBridge& bridge)
{
    const uint32_t id = AddTo(m_bridges, bridge);
    NotifyHooks([&](ESTPServerHooks& h) { h.BridgeAdded(*this, id); });
    return id;
}

bool ConfigServer::RemoveBridge(uint32_t id)
{
    NotifyHooks([&](ESTPServerHooks& h) { h.BridgeRemoved(*this, id); });
    return m_bridges.EraseByID(id);
}

// --- finders ---

ConfigBridge* ConfigServer::FindBridge(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    auto* item = StepInto(m_bridges, path, cursor);
    return Finish(item, path, cursor, Exact(mode));
}

ConfigInterface* ConfigServer::FindInterface(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigBridge* bridge = StepInto(m_bridges, path, cursor);
    if (bridge == nullptr) return nullptr;
    auto* item = StepInto(bridge->GetInterfaceList(), path, cursor);
    return Finish(item, path, cursor, Exact(mode));
}

ConfigMultipleSpanningTreeInstances* ConfigServer::FindMsti(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigBridge* bridge = StepInto(m_bridges, path, cursor);
    if (bridge == nullptr) return nullptr;
    auto* item = StepInto(bridge->GetMstiList(), path, cursor);
    return Finish(item, path, cursor, Exact(mode));
}

ConfigMultipleSpanningTreeInstances* ConfigServer::FindVlanListItem(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigBridge* bridge = StepInto(m_bridges, path, cursor);
    if (bridge == nullptr) return nullptr;
    auto* item = StepInto(bridge->GetVlanList(), path, cursor);
    return Finish(item, path, cursor, Exact(mode));
}

ConfigMSTIVLANRanges* ConfigServer::FindMstiVlanRange(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigBridge* bridge = StepInto(m_bridges, path, cursor);
    ConfigMultipleSpanningTreeInstances* msti = bridge != nullptr ? StepInto(bridge->GetMstiList(), path, cursor)
                                                                  : nullptr;
    if (msti == nullptr) return nullptr;
    auto* item = StepInto(msti->GetVlanList(), path, cursor);
    return Finish(item, path, cursor, Exact(mode));
}

ConfigInstance* ConfigServer::FindInstance(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    auto* item = StepInto(m_instances, path, cursor);
    return Finish(item, path, cursor, Exact(mode));
}

ConfigInstanceSet* ConfigServer::FindInstanceSet(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    auto* item = StepInto(m_instanceSets, path, cursor);
    return Finish(item, path, cursor, Exact(mode));
}

ConfigLAN* ConfigServer::FindLAN(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    auto* item = StepInto(m_lans, path, cursor);
    return Finish(item, path, cursor, Exact(mode));
}

EmProto_eHal::ConfigComponent* ConfigServer::Lookup(const EmProto_EComponentId& path)
{
    EmProto_eHal::ConfigComponent* found = nullptr;
    WithListAt(path, [&](auto& list, auto*) {
        found = &list;
        return true;
    });
    return found != nullptr ? found : FindTarget(path, true);
}

template <class Visit>
bool ConfigServer::WithListAt(const EmProto_EComponentId& parent, Visit visit)
{
    const EmProto_EComponentId root;
    if (IsListOf(parent, root, kBridgeListId)) return visit(m_bridges, this);
    ConfigBridge* bridge = FindBridge(parent, kMatchPrefix);
    if (bridge != nullptr && IsListOf(parent, PathOf(*bridge), ConfigBridge::kInterfaceListId)) {
        return visit(bridge->GetInterfaceList(), bridge);
    }
    if (IsListOf(parent, root, kInstanceListId)) return visit(m_instances, this);
    if (IsListOf(parent, root, kInstanceSetListId)) return visit(m_instanceSets, this);
    if (IsListOf(parent, root, kLANListId)) return visit(m_lans, this);
    if (bridge != nullptr && IsListOf(parent, PathOf(*bridge), ConfigBridge::kMstiListId)) {
        return visit(bridge->GetMstiList(), bridge);
    }
    if (bridge != nullptr && IsListOf(parent, PathOf(*bridge), ConfigBridge::kVlanListId)) {
        return visit(bridge->GetVlanList(), bridge);
    }
    ConfigMultipleSpanningTreeInstances* msti = FindMsti(parent, kMatchPrefix);
    if (msti != nullptr && IsListOf(parent, PathOf(*msti), ConfigMultipleSpanningTreeInstances::kVlanListId)) {
        return visit(msti->GetVlanList(), msti);
    }
    return false;
}

EmProto_eHal::ConfigComponent* ConfigServer::FindTarget(const EmProto_EComponentId& path, bool withRanges)
{
    if (EmProto_eHal::ConfigComponent* c = FindBridge(path)) return c;
    if (EmProto_eHal::ConfigComponent* c = FindInterface(path)) return c;
    if (EmProto_eHal::ConfigComponent* c = FindInstance(path)) return c;
    if (EmProto_eHal::ConfigComponent* c = FindInstanceSet(path)) return c;
    if (EmProto_eHal::ConfigComponent* c = FindLAN(path)) return c;
    if (EmProto_eHal::ConfigComponent* c = FindMsti(path)) return c;
    if (withRanges) {
        if (EmProto_eHal::ConfigComponent* c = FindMstiVlanRange(path)) return c;
    }
    return FindVlanListItem(path);
}

// --- commands ---

bool ConfigServer::ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event,
                                    EmProto_EComponentId* newPath)
{
    if (newPath != nullptr && command.GetType() == kCommandAdd) newPath->Clear();
    // The handler's own commands change nothing in the tree and are
    // accepted whatever they name.
    auto handlerCommands = [](const ESingleCommand& c, Event& e) {
        const int type = c.GetType();
        if (type < kCommandUpdate || type > kCommandCistTopologyChange) return false;
        e.SetMultiComponentId(c.GetMultiComponentId());
        return true;
    };
    return DispatchConfigCommand(*this, command, event, newPath, handlerCommands);
}

bool ConfigServer::ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId& created)
{
    return ApplyNamingCreated(*this, command, created);
}

// Replace, enable and disable of the root itself; an edit of the root goes
// by EditObject.
bool ConfigServer::ApplyToServer(const ESingleCommand& command, Event& event)
{
    if (command.GetType() == kCommandEdit) return false;
    return ApplyToRootEvent(*this, command, event);
}

// Only the object of the first ID takes the read content.
bool ConfigServer::ReplaceObject(const ESingleCommand& command, Event& event)
{
    const auto lists = [this](const EmProto_EComponentId& parent, auto visit) { return WithListAt(parent, visit); };
    return ReplaceInListAt(command, event, lists);
}

// Every object the command names changes (not only the first), and the
// event names those that were found.
bool ConfigServer::EnableObject(const ESingleCommand& command, Event& event)
{
    return EnableEach(command, command.GetType() == kCommandEnable, event,
                      [this](const EmProto_EComponentId& path) { return FindTarget(path, false); });
}

// One object a command, read from its data; bridges through AddBridge.
bool ConfigServer::AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& newPath)
{
    const auto lists = [this](const EmProto_EComponentId& parent, auto visit) { return WithListAt(parent, visit); };
    return AddToListAt(command, event, newPath, lists, [this](auto& list, auto*, auto& item) {
        if constexpr (std::is_same_v<std::remove_reference_t<decltype(list)>, BridgeList>) {
            return AddBridge(item);
        } else {
            return AddTo(list, item);
        }
    });
}

// Bridges go through RemoveBridge, a bridge's interfaces through the
// bridge: their observers hear of it first.
bool ConfigServer::RemoveObjects(const ESingleCommand& command, Event& event)
{
    const auto lists = [this](const EmProto_EComponentId& parent, auto visit) { return WithListAt(parent, visit); };
    return RemoveFromListAt(command, event, lists, [this](auto& list, auto* owner, uint32_t id) {
        using List = std::remove_reference_t<decltype(list)>;
        if constexpr (std::is_same_v<List, BridgeList>) {
            return RemoveBridge(id);
        } else if constexpr (std::is_same_v<List, ConfigBridge::InterfaceList>) {
            return owner->RemoveInterface(id);
        } else {
            return list.EraseByID(id);
        }
    });
}

// The first object the command names, or the root when it names none; only
// the first field ID counts.
bool ConfigServer::EditObject(const ESingleCommand& command, Event& event)
{
    return EditFirstOrRoot(*this, command, event,
                           [this](const EmProto_EComponentId& path) { return FindTarget(path, true); });
}

}  // namespace STP
