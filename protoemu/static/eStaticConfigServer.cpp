#include "eStaticConfigServer.h"

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "eArchive.h"

namespace Static {

namespace {

using namespace EmProto_eHal::CommandPath;

// The item class a list holds.
template <class List>
using ItemOf = std::remove_pointer_t<decltype(std::declval<List&>().GetByID(0))>;

// [listId] exactly, or at the start of the path in the prefix mode.
template <class List>
List* ListAt(List& list, const EmProto_EComponentId& path, int mode, unsigned first = 0)
{
    if (path.GetLength() < first + 1 || path.GetId(static_cast<int>(first)) != list.GetLocalId()) return nullptr;
    if (mode == ConfigServer::kMatchExact && path.GetLength() != first + 1) return nullptr;
    return &list;
}

// [listId, item ID] from `first` on.
template <class List>
ItemOf<List>* ItemAt(List& list, const EmProto_EComponentId& path, int mode, unsigned first = 0)
{
    unsigned cursor = first;
    auto* item = Step(list, list.GetLocalId(), path, cursor);
    return Finish(item, path, cursor, mode == ConfigServer::kMatchExact);
}

}  // namespace

ConfigServer::ConfigServer()
{
    m_lanList.SetName("LANList");
    m_atmList.SetName("ATMList");
    m_frList.SetName("FRList");
    m_ipList.SetName("IPList");
    m_groupList.SetName("InterfaceGroupList");
    SetName(TableName().GetName());
    AdoptLists();
}

ConfigServer::ConfigServer(const ConfigServer& other) : ConfigComponent()
{
    *this = other;
}

ConfigServer& ConfigServer::operator=(const ConfigServer& other)
{
    m_commandLog.Clear();
    if (this != &other) Fields().Assign(*this, other);
    AdoptLists();
    return *this;
}

ConfigServer::~ConfigServer() = default;

void ConfigServer::AdoptLists()
{
    m_lanList.SetLocalId(kLANListId);
    m_atmList.SetLocalId(kATMListId);
    m_frList.SetLocalId(kFRListId);
    m_ipList.SetLocalId(kIPListId);
    m_groupList.SetLocalId(kInterfaceGroupListId);
    AnyList([this](auto& list) {
        list.SetParent(this);
        return false;
    });
}

void ConfigServer::Reset()
{
    *this = ConfigServer();
}

const EmProto_eHal::EmProto_ETableName& ConfigServer::TableName()
{
    static const EmProto_eHal::EmProto_ETableName name(EmProto_eHal::EProtocolName::Static().GetName());
    return name;
}

const EmProto_eHal::ConfigFields<ConfigServer>& ConfigServer::Fields()
{
    using R = ConfigServer;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "Static::ConfigServer::SerializeIn",
        .version = kVersion,
        .oldest = kOldestVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
    };
    // Version 3 put the interface groups in front.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_groupList>("InterfaceGroupList").Archived(3).Edit(kInterfaceGroupListId),
        F::Member<&R::m_lanList>("LANList").Archived(2).Edit(kLANListId),
        F::Member<&R::m_atmList>("ATMList").Archived(2).Edit(kATMListId),
        F::Member<&R::m_frList>("FRList").Archived(2).Edit(kFRListId),
        F::Member<&R::m_ipList>("IPList").Archived(2).Edit(kIPListId),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigServer::SerializeIn(EmProto_EArchive& ar)
{
    // An empty archive (or one of a lone byte) stands for a root at its
    // defaults.
    if (ar.Remaining() <= 1) {
        Reset();
        return;
    }
    Fields().Read(*this, ar);
}

void ConfigServer::CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const
{
    AnyList([&](const auto& list) {
        children.push_back(const_cast<std::remove_cvref_t<decltype(list)>*>(&list));
        return false;
    });
}

std::string ConfigServer::ToString() const
{
    std::string text = ConfigComponent::ToString();
    AnyList([&](const auto& list) {
        for (auto it = list.Begin(); it != list.End(); ++it) {
            if (const auto* item = list.GetItem(it)) text += item->ToString() + "\n";
        }
        return false;
    });
    return text;
}

void ConfigServer::ClearLists()
{
    auto eraseAll = [](auto& list) {
        while (list.Size() != 0) list.EraseByID(list.GetIDAt(list.Begin()));
    };
    eraseAll(m_lanList);
    eraseAll(m_frList);
    eraseAll(m_atmList);
    eraseAll(m_ipList);
    eraseAll(m_groupList);
}

// --- finders ---

ConfigServer::LANList* ConfigServer::FindLANList(const EmProto_EComponentId& path, int mode)
{
    return ListAt(m_lanList, path, mode);
}
ConfigServer::ATMList* ConfigServer::FindATMList(const EmProto_EComponentId& path, int mode)
{
    return ListAt(m_atmList, path, mode);
}
ConfigServer::FRList* ConfigServer::FindFRList(const EmProto_EComponentId& path, int mode)
{
    return ListAt(m_frList, path, mode);
}
ConfigServer::IPList* ConfigServer::FindIPList(const EmProto_EComponentId& path, int mode)
{
    return ListAt(m_ipList, path, mode);
}
ConfigServer::InterfaceGroupList* ConfigServer::FindInterfaceGroupList(const EmProto_EComponentId& path, int mode)
{
    return ListAt(m_groupList, path, mode);
}
ConfigLAN* ConfigServer::FindLAN(const EmProto_EComponentId& path, int mode) { return ItemAt(m_lanList, path, mode); }
ConfigATMRange* ConfigServer::FindATMRange(const EmProto_EComponentId& path, int mode)
{
    return ItemAt(m_atmList, path, mode);
}
ConfigFRRange* ConfigServer::FindFRRange(const EmProto_EComponentId& path, int mode)
{
    return ItemAt(m_frList, path, mode);
}
ConfigIPRange* ConfigServer::FindIPRange(const EmProto_EComponentId& path, int mode)
{
    return ItemAt(m_ipList, path, mode);
}
ConfigInterfaceGroup* ConfigServer::FindInterfaceGroup(const EmProto_EComponentId& path, int mode)
{
    return ItemAt(m_groupList, path, mode);
}

ConfigInterfaceGroup::InterfaceList* ConfigServer::FindGroupInterfaceList(const EmProto_EComponentId& path, int mode)
{
    ConfigInterfaceGroup* group = FindInterfaceGroup(path, kMatchPrefix);
    return group != nullptr ? ListAt(group->GetInterfaceList(), path, mode, 2) : nullptr;
}

ConfigInterface* ConfigServer::FindGroupInterface(const EmProto_EComponentId& path, int mode)
{
    ConfigInterfaceGroup* group = FindInterfaceGroup(path, kMatchPrefix);
    return group != nullptr ? ItemAt(group->GetInterfaceList(), path, mode, 2) : nullptr;
}

EmProto_eHal::ConfigComponent* ConfigServer::FindObject(const EmProto_EComponentId& path)
{
    EmProto_eHal::ConfigComponent* found = nullptr;
    AnyList([&](auto& list) {
        found = ItemAt(list, path, kMatchExact);
        return found != nullptr;
    });
    return found != nullptr ? found : FindGroupInterface(path, kMatchExact);
}

ConfigInterfaceGroup* ConfigServer::GroupOfInterfaceList(const EmProto_EComponentId& path)
{
    ConfigInterfaceGroup* group = FindInterfaceGroup(path, kMatchPrefix);
    if (group == nullptr || !IsListOf(path, PathOf(*group), ConfigInterfaceGroup::kInterfaceListId)) return nullptr;
    return group;
}

// --- commands ---

bool ConfigServer::ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event,
                                    EmProto_EComponentId* newPath)
{
    if (newPath != nullptr && command.GetType() == kCommandAdd) newPath->Clear();
    return DispatchConfigCommand(*this, command, event, newPath);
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
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    if (ids.GetCount() == 0) return false;
    const EmProto_EComponentId parent = ids.GetParentId();
    const uint32_t first = ids.GetIds().front();
    auto replace = [&](auto& list) {
        using Item = ItemOf<std::remove_reference_t<decltype(list)>>;
        std::unique_ptr<Item> item = ReadPrototype<Item>(list, command);
        return item != nullptr && list.ModifyByID(first, *item);
    };
    bool replaced = AnyList([&](auto& list) {
        return IsListOf(parent, EmProto_EComponentId(), list.GetLocalId()) && replace(list);
    });
    if (!replaced) {
        if (ConfigInterfaceGroup* group = GroupOfInterfaceList(parent)) replaced = replace(group->GetInterfaceList());
    }
    if (replaced) event.SetMultiComponentId(ids);
    return replaced;
}

// Every object the command names changes (not only the first), and the
// event names those that were found.
bool ConfigServer::EnableObject(const ESingleCommand& command, Event& event)
{
    return EnableEach(command, command.GetType() == kCommandEnable, event,
                      [this](const EmProto_EComponentId& path) { return FindObject(path); });
}

// One object a command, read from its data.
bool ConfigServer::AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& newPath)
{
    const EmProto_EComponentId parent = command.GetMultiComponentId().GetParentId();
    uint32_t id = 0;
    auto add = [&](auto& list) {
        using Item = ItemOf<std::remove_reference_t<decltype(list)>>;
        if (std::unique_ptr<Item> item = ReadPrototype<Item>(list, command)) id = AddTo(list, *item);
        return true;
    };
    if (!AnyList([&](auto& list) { return IsListOf(parent, EmProto_EComponentId(), list.GetLocalId()) && add(list); })) {
        if (ConfigInterfaceGroup* group = GroupOfInterfaceList(parent)) add(group->GetInterfaceList());
    }
    if (id == 0) return false;
    return NameAdded(parent, id, event, newPath);
}

bool ConfigServer::RemoveObjects(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const EmProto_EComponentId parent = ids.GetParentId();
    const std::vector<uint32_t> children = ids.GetIds();
    auto removeFrom = [&](auto& list) {
        return EraseEach(children, [&](uint32_t id) { return list.EraseByID(id); });
    };
    bool removed = AnyList([&](auto& list) {
        return IsListOf(parent, EmProto_EComponentId(), list.GetLocalId()) && removeFrom(list);
    });
    if (!removed) {
        if (ConfigInterfaceGroup* group = GroupOfInterfaceList(parent)) {
            removed = EraseEach(children, [&](uint32_t id) { return group->EraseInterface(id); });
        }
    }
    if (removed) event.SetMultiComponentId(ids);
    return removed;
}

// The first object the command names, or the root when it names none; only
// the first field ID counts.
bool ConfigServer::EditObject(const ESingleCommand& command, Event& event)
{
    return EditFirstOrRoot(*this, command, event,
                           [this](const EmProto_EComponentId& path) { return FindObject(path); });
}

}  // namespace Static
