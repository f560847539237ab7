#include "eCFMServer.h"

#include <type_traits>

#include "eArchive.h"
#include "eInterfaceTable.h"

namespace CFM {

namespace {

using namespace EmProto_eHal::CommandPath;

template <class List>
using ItemOf = std::remove_pointer_t<decltype(std::declval<List&>().GetByID(0))>;

bool Exact(int mode) { return mode == ConfigCFMServer::kMatchExact; }

// Each list's items are added through their owner, which applies the
// list's limits (ten custom TLVs a bridge, a hundred services a trunk) and,
// for bridges, tells the observers.
uint32_t AddItem(ConfigCFMServer& s, const ConfigCFMBridge& item) { return s.AddBridge(item); }
uint32_t AddItem(ConfigCFMBridge& b, const ConfigCFMInterface& item) { return b.AddInterface(item); }
uint32_t AddItem(ConfigCFMBridge& b, const ConfigCFMLink& item) { return b.AddLink(item); }
uint32_t AddItem(ConfigCFMBridge& b, const ConfigCFMMP& item) { return b.AddMP(item); }
uint32_t AddItem(ConfigCFMBridge& b, const ConfigCFMMultiMDLevel& item) { return b.AddMultiMDLevel(item); }
uint32_t AddItem(ConfigCFMBridge& b, const ConfigCFMVlan& item) { return b.AddVlan(item); }
uint32_t AddItem(ConfigCFMBridge& b, const ConfigCFMTrunk& item) { return b.AddTrunk(item); }
uint32_t AddItem(ConfigCFMBridge& b, const ConfigCustomTLV& item) { return b.AddCustomTLV(item); }
uint32_t AddItem(ConfigCFMVlan& v, const ConfigCFMMacRange& item) { return v.AddMacRange(item); }
uint32_t AddItem(ConfigCFMTrunk& t, const ConfigCFMTrunkMacRange& item) { return t.AddMacRange(item); }

// Bridges and interfaces go through their owner, which tells the
// observers; the other kinds straight from their list.
template <class Owner, class List>
bool RemoveItem(Owner&, List& list, uint32_t id)
{
    return list.EraseByID(id);
}
bool RemoveItem(ConfigCFMServer& s, ConfigCFMServer::BridgeList&, uint32_t id) { return s.RemoveBridge(id); }
bool RemoveItem(ConfigCFMBridge& b, CFMInterfaceList&, uint32_t id) { return b.RemoveInterface(id); }
bool RemoveItem(ConfigCFMBridge& b, CFMMPList&, uint32_t id) { return b.RemoveMP(id); }

}  // namespace

ConfigCFMServer::ConfigCFMServer()
{
    SetName(GetStaticNameString());
    m_bridges.SetName("BridgeList");
    m_bridges.SetLocalId(kBridgeListId);
    m_bridges.SetParent(this);
}

ConfigCFMServer::ConfigCFMServer(const ConfigCFMServer& other) : ConfigCFMServer() { *this = other; }

ConfigCFMServer& ConfigCFMServer::operator=(const ConfigCFMServer& other)
{
    if (this == &other) return *this;
    m_commandLog.Clear();
    Fields().Assign(*this, other);
    m_bridges.SetLocalId(kBridgeListId);
    return *this;
}

ConfigCFMServer::~ConfigCFMServer() = default;

const EmProto_eHal::EProtocolName& ConfigCFMServer::GetStaticName() { return EmProto_eHal::EProtocolName::CFM(); }

const EmProto_eHal::ConfigFields<ConfigCFMServer>& ConfigCFMServer::Fields()
{
    using R = ConfigCFMServer;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "CFM::ConfigCFMServer::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .line = __LINE__,
    };
    // Each version put its additions in front of the older ones.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_optionByte>("optionByte").Archived(4),
        F::Member<&R::m_portOption2>("portOption2").Archived(3).Edit(kFieldPortOption2),
        F::Member<&R::m_portOption0>("portOption0").Archived(2).Edit(kFieldPortOption0),
        F::Member<&R::m_portOption1>("portOption1").Archived(2).Edit(kFieldPortOption1),
        F::Member<&R::m_statGroupEnabled>("statGroupEnabled").Archived(1).Edit(kFieldStatGroupEnabled),
        F::Member<&R::m_bridges>("BridgeList").Archived(1).Edit(kFieldBridges),
        F::View<&R::GetPortOption3, &R::SetPortOption3>("portOption3").Edit(kFieldPortOption3).Unlisted(),
        F::View<&R::GetPortOption4, &R::SetPortOption4>("portOption4").Edit(kFieldPortOption4).Unlisted(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigCFMServer::SerializeIn(EmProto_EArchive& ar)
{
    // An empty archive (or one of a lone byte) stands for a root at its
    // defaults.
    if (ar.Remaining() < 2) {
        Reset();
        return;
    }
    Fields().Read(*this, ar);
}

void ConfigCFMServer::Reset()
{
    NotifyHooks([&](ECFMServerHooks& h) { h.Detached(*this); });
    *this = ConfigCFMServer();
}

const EmProto_EInterfaceItem* ConfigCFMServer::GetInterface(uint32_t uniqueId) const
{
    return FindTableInterface(m_interfaceTable, uniqueId);
}

void ConfigCFMServer::SetEnabled(bool enabled)
{
    NotifyHooks([&](ECFMServerHooks& h) { h.ServerEnabledChanged(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

void ConfigCFMServer::CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const
{
    children.push_back(const_cast<BridgeList*>(&m_bridges));
}

// --- observers ---

void ConfigCFMServer::AddHooks(const std::string& name, const std::shared_ptr<ECFMServerHooks>& hooks)
{
    if (!m_hooks) m_hooks = std::make_shared<CFMHooksHolder>();
    if (hooks) hooks->Attached(*this);
    m_hooks->Add(name, hooks);
}

void ConfigCFMServer::RemoveHooks(const std::string& name)
{
    if (!m_hooks) return;
    if (std::shared_ptr<ECFMServerHooks> hooks = m_hooks->Find(name)) hooks->Detached(*this);
    m_hooks->Remove(name);
}

// --- the bridge list ---

uint32_t ConfigCFMServer::AddBridge(const ConfigCFMBridge& bridge)
{
    const auto it = m_bridges.AddCopy(bridge);
    const uint32_t id = it == m_bridges.End() ? 0 : m_bridges.GetIDAt(it);
    NotifyHooks([&](ECFMServerHooks& h) { h.BridgeAdded(*this, id); });
    return id;
}

bool ConfigCFMServer::RemoveBridge(uint32_t id)
{
    NotifyHooks([&](ECFMServerHooks& h) { h.BridgeRemoved(*this, id); });
    return m_bridges.EraseByID(id);
}

// --- finders ---

ConfigCFMBridge* ConfigCFMServer::StepBridge(const EmProto_EComponentId& path, unsigned& cursor)
{
    cursor = 0;
    return Step(m_bridges, kBridgeListId, path, cursor);
}

ConfigCFMBridge* ConfigCFMServer::FindBridge(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigCFMBridge* bridge = StepBridge(path, cursor);
    return Finish(bridge, path, cursor, Exact(mode));
}

#define CFM_BRIDGE_ITEM_FINDER(Find, Item, Get, ListId)                                      \
    Item* ConfigCFMServer::Find(const EmProto_EComponentId& path, int mode)                 \
    {                                                                                        \
        unsigned cursor = 0;                                                                 \
        ConfigCFMBridge* bridge = StepBridge(path, cursor);                                  \
        Item* item = bridge != nullptr ? Step(bridge->Get(), ListId, path, cursor) : nullptr; \
        return Finish(item, path, cursor, Exact(mode));                                      \
    }
CFM_BRIDGE_ITEM_FINDER(FindInterface, ConfigCFMInterface, GetInterfaceList, ConfigCFMBridge::kInterfaceListId)
CFM_BRIDGE_ITEM_FINDER(FindLink, ConfigCFMLink, GetLinkList, ConfigCFMBridge::kLinkListId)
CFM_BRIDGE_ITEM_FINDER(FindMP, ConfigCFMMP, GetMPList, ConfigCFMBridge::kMPListId)
CFM_BRIDGE_ITEM_FINDER(FindMDLevel, ConfigCFMMultiMDLevel, GetMdLevelList, ConfigCFMBridge::kMdLevelListId)
CFM_BRIDGE_ITEM_FINDER(FindVlan, ConfigCFMVlan, GetVlanList, ConfigCFMBridge::kVlanListId)
CFM_BRIDGE_ITEM_FINDER(FindTrunk, ConfigCFMTrunk, GetTrunkList, ConfigCFMBridge::kTrunkListId)
CFM_BRIDGE_ITEM_FINDER(FindCustomTLV, ConfigCustomTLV, GetCustomTLVList, ConfigCFMBridge::kCustomTLVListId)
#undef CFM_BRIDGE_ITEM_FINDER

ConfigCFMMacRange* ConfigCFMServer::FindMacRange(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigCFMBridge* bridge = StepBridge(path, cursor);
    ConfigCFMVlan* vlan =
        bridge != nullptr ? Step(bridge->GetVlanList(), ConfigCFMBridge::kVlanListId, path, cursor) : nullptr;
    ConfigCFMMacRange* range =
        vlan != nullptr ? Step(vlan->GetMacRangeList(), ConfigCFMVlan::kMacRangeListId, path, cursor) : nullptr;
    return Finish(range, path, cursor, Exact(mode));
}

ConfigCFMTrunkMacRange* ConfigCFMServer::FindTrunkMacRange(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigCFMBridge* bridge = StepBridge(path, cursor);
    ConfigCFMTrunk* trunk =
        bridge != nullptr ? Step(bridge->GetTrunkList(), ConfigCFMBridge::kTrunkListId, path, cursor) : nullptr;
    ConfigCFMTrunkMacRange* range =
        trunk != nullptr ? Step(trunk->GetTrunkMacRangeList(), ConfigCFMTrunk::kMacRangeListId, path, cursor) : nullptr;
    return Finish(range, path, cursor, Exact(mode));
}

// The list when the path ends at its owner or names the list next.
template <class List>
List* ConfigCFMServer::ListBelow(List& list, const EmProto_EComponentId& path, unsigned cursor)
{
    if (cursor == path.GetLength()) return &list;
    return path.GetId(static_cast<int>(cursor)) == list.GetLocalId() ? &list : nullptr;
}

#define CFM_BRIDGE_LIST_FINDER(Find, List, Get)                                  \
    List* ConfigCFMServer::Find(const EmProto_EComponentId& path)               \
    {                                                                            \
        unsigned cursor = 0;                                                     \
        ConfigCFMBridge* bridge = StepBridge(path, cursor);                      \
        return bridge != nullptr ? ListBelow(bridge->Get(), path, cursor) : nullptr; \
    }
CFM_BRIDGE_LIST_FINDER(FindInterfaceList, CFMInterfaceList, GetInterfaceList)
CFM_BRIDGE_LIST_FINDER(FindLinkList, CFMLinkList, GetLinkList)
CFM_BRIDGE_LIST_FINDER(FindMPList, CFMMPList, GetMPList)
CFM_BRIDGE_LIST_FINDER(FindMDLevelList, CFMMdLevelList, GetMdLevelList)
CFM_BRIDGE_LIST_FINDER(FindVlanList, CFMVlanList, GetVlanList)
CFM_BRIDGE_LIST_FINDER(FindTrunkList, CFMTrunkList, GetTrunkList)
CFM_BRIDGE_LIST_FINDER(FindCustomTLVList, CFMCustomTLVList, GetCustomTLVList)
#undef CFM_BRIDGE_LIST_FINDER

CFMMacRangeList* ConfigCFMServer::FindMacRangeList(const EmProto_EComponentId& path)
{
    unsigned cursor = 0;
    ConfigCFMBridge* bridge = StepBridge(path, cursor);
    ConfigCFMVlan* vlan =
        bridge != nullptr ? Step(bridge->GetVlanList(), ConfigCFMBridge::kVlanListId, path, cursor) : nullptr;
    return vlan != nullptr ? ListBelow(vlan->GetMacRangeList(), path, cursor) : nullptr;
}

CFMTrunkMacRangeList* ConfigCFMServer::FindTrunkMacRangeList(const EmProto_EComponentId& path)
{
    unsigned cursor = 0;
    ConfigCFMBridge* bridge = StepBridge(path, cursor);
    ConfigCFMTrunk* trunk =
        bridge != nullptr ? Step(bridge->GetTrunkList(), ConfigCFMBridge::kTrunkListId, path, cursor) : nullptr;
    return trunk != nullptr ? ListBelow(trunk->GetTrunkMacRangeList(), path, cursor) : nullptr;
}

// No two lists share a path, so the first match is the only one.
template <class Visit>
bool ConfigCFMServer::WithListAt(const EmProto_EComponentId& parent, Visit visit)
{
    if (IsListOf(parent, EmProto_EComponentId(), kBridgeListId)) return visit(m_bridges, *this);
    if (ConfigCFMBridge* bridge = FindBridge(parent, kMatchPrefix)) {
        const EmProto_EComponentId own = PathOf(*bridge);
        ConfigCFMBridge& b = *bridge;
        if (IsListOf(parent, own, ConfigCFMBridge::kInterfaceListId)) return visit(b.GetInterfaceList(), b);
        if (IsListOf(parent, own, ConfigCFMBridge::kMPListId)) return visit(b.GetMPList(), b);
        if (IsListOf(parent, own, ConfigCFMBridge::kMdLevelListId)) return visit(b.GetMdLevelList(), b);
        if (IsListOf(parent, own, ConfigCFMBridge::kLinkListId)) return visit(b.GetLinkList(), b);
        if (IsListOf(parent, own, ConfigCFMBridge::kVlanListId)) return visit(b.GetVlanList(), b);
        if (IsListOf(parent, own, ConfigCFMBridge::kTrunkListId)) return visit(b.GetTrunkList(), b);
        if (IsListOf(parent, own, ConfigCFMBridge::kCustomTLVListId)) return visit(b.GetCustomTLVList(), b);
    }
    if (ConfigCFMVlan* vlan = FindVlan(parent, kMatchPrefix)) {
        if (IsListOf(parent, PathOf(*vlan), ConfigCFMVlan::kMacRangeListId)) return visit(vlan->GetMacRangeList(), *vlan);
    }
    if (ConfigCFMTrunk* trunk = FindTrunk(parent, kMatchPrefix)) {
        if (IsListOf(parent, PathOf(*trunk), ConfigCFMTrunk::kMacRangeListId)) {
            return visit(trunk->GetTrunkMacRangeList(), *trunk);
        }
    }
    return false;
}

// --- commands ---

bool ConfigCFMServer::ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event,
                                       EmProto_EComponentId* newPath)
{
    // The RDI commands change nothing; the event names their objects.
    auto rdi = [](const ESingleCommand& c, Event& e) {
        if (c.GetType() != kCommandMPRDI && c.GetType() != kCommandTrunkRDI) return false;
        e.SetMultiComponentId(c.GetMultiComponentId());
        return true;
    };
    return DispatchConfigCommand(*this, command, event, newPath, rdi);
}

bool ConfigCFMServer::ApplyCommand(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event,
                                   std::vector<uint32_t>* newPath)
{
    EmProto_EComponentId path;
    const bool applied = ApplyConfigEvent(command, event, &path);
    if (newPath != nullptr) *newPath = path.AsVector();
    return applied;
}

bool ConfigCFMServer::ApplyCommandCollectIds(const ESingleCommand& command, EmProto_EMultiComponentId& created)
{
    return ApplyNamingCreated(*this, command, created);
}

bool ConfigCFMServer::ApplyToServer(const ESingleCommand& command, Event& event)
{
    return ApplyToRootEvent(*this, command, event);
}

// The object of the first id takes the read content and keeps its id;
// nobody hears of it.
bool ConfigCFMServer::ReplaceObject(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    if (ids.GetCount() == 0) return false;
    const uint32_t first = ids.GetIds().front();
    const bool replaced = WithListAt(ids.GetParentId(), [&](auto& list, auto&) {
        using Item = ItemOf<std::remove_reference_t<decltype(list)>>;
        std::unique_ptr<Item> item = ReadPrototype<Item>(list, command);
        return item != nullptr && list.ModifyByID(first, *item);
    });
    if (replaced) event.SetMultiComponentId(ids);
    return replaced;
}

// Every object the command names changes (not only the first), and the
// event names those that were found.
bool ConfigCFMServer::EnableObject(const ESingleCommand& command, Event& event)
{
    return EnableEach(command, command.GetType() == kCommandEnable, event,
                      [this](const EmProto_EComponentId& path) -> EmProto_eHal::ConfigComponent* {
                          if (auto* c = FindBridge(path)) return c;
                          if (auto* c = FindInterface(path)) return c;
                          if (auto* c = FindLink(path)) return c;
                          if (auto* c = FindMP(path)) return c;
                          if (auto* c = FindMDLevel(path)) return c;
                          if (auto* c = FindVlan(path)) return c;
                          if (auto* c = FindMacRange(path)) return c;
                          if (auto* c = FindTrunk(path)) return c;
                          if (auto* c = FindTrunkMacRange(path)) return c;
                          return FindCustomTLV(path);
                      });
}

// One object a command, read from the command's data whatever ids it lists.
bool ConfigCFMServer::AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& newPath)
{
    const EmProto_EComponentId parent = command.GetMultiComponentId().GetParentId();
    uint32_t id = 0;
    WithListAt(parent, [&](auto& list, auto& owner) {
        using Item = ItemOf<std::remove_reference_t<decltype(list)>>;
        std::unique_ptr<Item> item = ReadPrototype<Item>(list, command);
        if (item) id = AddItem(owner, *item);
        return id != 0;
    });
    if (id == 0) return false;
    return NameAdded(parent, id, event, newPath);
}

bool ConfigCFMServer::RemoveObjects(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const std::vector<uint32_t> children = ids.GetIds();
    const bool removed = WithListAt(ids.GetParentId(), [&](auto& list, auto& owner) {
        return EraseEach(children, [&](uint32_t id) { return RemoveItem(owner, list, id); });
    });
    if (removed) event.SetMultiComponentId(ids);
    return removed;
}

// The first object the command names; the event carries the edited field
// path for the handler.
bool ConfigCFMServer::EditObject(const ESingleCommand& command, Event& event)
{
    EmProto_EComponentId path;
    if (!FirstObjectPath(command, path)) return false;
    EmProto_eHal::ConfigComponent* target = FindBridge(path);
    if (target == nullptr) target = FindInterface(path);
    if (target == nullptr) target = FindMP(path);
    if (target == nullptr) target = FindMDLevel(path);
    if (target == nullptr) target = FindLink(path);
    if (target == nullptr) target = FindVlan(path);
    if (target == nullptr) target = FindMacRange(path);
    if (target == nullptr) target = FindTrunk(path);
    if (target == nullptr) target = FindCustomTLV(path);
    if (target == nullptr) target = FindTrunkMacRange(path);
    return EditTarget(target, command, event);
}

}  // namespace CFM
