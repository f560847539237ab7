// Helpers that configuration roots share to apply a host command: reading
// the command's archive, telling a command on the root itself from one on an
// object below it, walking an id path down the root's lists (list id, item
// id, list id, item id, ...), and handing each command type to the root's
// own operation for it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eComponentId.h"
#include "eConfigComponent.h"

namespace EmProto_eHal::CommandPath {

// A configuration root's names for the command types it applies to itself
// and the objects below it, as the host numbers them, and for its two kinds
// of path lookup. Roots derive from it, next to any types of their own.
struct RootCommands {
    enum Command : int {
        kCommandReplace = 2,
        kCommandEnable = 3,
        kCommandDisable = 4,
        kCommandAdd = 5,
        kCommandRemove = 6,
        kCommandEdit = 7,
    };
    // Path lookups: the path may go on below the object, or must end at it.
    enum Match : int { kMatchPrefix = 1, kMatchExact = 2 };
};

// The command's data as an archive to load from.
inline EmProto_EArchive OpenData(const ESingleCommand& command)
{
    EmProto_EArchive ar;
    ar.SetBuffer(command.GetData(), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    return ar;
}

// A command with neither a parent path nor ids is aimed at the root.
inline bool NamesRoot(const EmProto_EMultiComponentId& ids)
{
    return ids.GetParentId().GetLength() == 0 && ids.GetCount() == 0;
}

// The parent path of the command followed by its first id.
inline bool FirstObjectPath(const ESingleCommand& command, EmProto_EComponentId& path)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    if (ids.GetCount() == 0) return false;
    path = ids.GetParentId();
    path.Append(ids.GetIds().front());
    return true;
}

// Whether `path` is `owner` followed by exactly `list`.
inline bool IsListOf(const EmProto_EComponentId& path, const EmProto_EComponentId& owner, uint32_t list)
{
    const auto& p = path.AsVector();
    const auto& o = owner.AsVector();
    return p.size() == o.size() + 1 && std::equal(o.begin(), o.end(), p.begin()) && p.back() == list;
}

inline EmProto_EComponentId PathOf(const ConfigComponent& component)
{
    EmProto_EComponentId path;
    component.GetIDPath(path);
    return path;
}

// Resolves one level: the element at `cursor` must be `listId`, the next the
// id of an item of `map`; on success the cursor moves past both.
template <class Map>
auto Step(Map& map, uint32_t listId, const EmProto_EComponentId& path, unsigned& cursor) -> decltype(map.GetByID(0))
{
    if (cursor + 2 > path.GetLength() || path.GetId(static_cast<int>(cursor)) != listId) return nullptr;
    auto* item = map.GetByID(path.GetId(static_cast<int>(cursor + 1)));
    if (item != nullptr) cursor += 2;
    return item;
}

// The item found, unless an exact match was asked and the path goes on.
template <class T>
T* Finish(T* item, const EmProto_EComponentId& path, unsigned cursor, bool exact)
{
    if (item == nullptr) return nullptr;
    if (exact && cursor != path.GetLength()) return nullptr;
    return item;
}

// Reads one object of a list's item type from the command's data.
template <class Item, class List>
std::unique_ptr<Item> ReadPrototype(List& list, const ESingleCommand& command)
{
    std::unique_ptr<Item> item(list.GetFactory()->Create());
    if (!item) return nullptr;
    EmProto_EArchive ar = OpenData(command);
    item->SerializeIn(ar);
    return item;
}

// Applies a replace, enable, disable or edit command aimed at the root
// itself; false for any other command type or a refused edit.
template <class Root>
bool ApplyToRoot(Root& root, const ESingleCommand& command)
{
    const int type = command.GetType();
    if (type == Root::kCommandReplace) {
        EmProto_EArchive ar = OpenData(command);
        root.SerializeIn(ar);
        return true;
    }
    if (type == Root::kCommandEnable || type == Root::kCommandDisable) {
        root.SetEnabled(type == Root::kCommandEnable);
        return true;
    }
    if (type == Root::kCommandEdit) {
        EmProto_EArchive ar = OpenData(command);
        const std::vector<uint32_t>& fields = command.GetPath();
        return root.ProcessEdit(fields.begin(), fields.end(), ar);
    }
    return false;
}

// An object added below `parent` with `id`: the event names it, `newPath`
// receives its path.
template <class Event>
bool NameAdded(const EmProto_EComponentId& parent, uint32_t id, Event& event, EmProto_EComponentId& newPath)
{
    EmProto_EMultiComponentId ids(parent);
    ids.AddId(id);
    event.SetMultiComponentId(ids);
    newPath = parent;
    newPath.Append(id);
    return true;
}

// Hands every object of the list that exists (null entries stand for
// missing ones) to `store`; whether there was one.
template <class Objects, class Store>
bool StoreInEach(const Objects& objects, Store store)
{
    bool stored = false;
    for (auto* object : objects) {
        if (object == nullptr) continue;
        store(*object);
        stored = true;
    }
    return stored;
}

// Erases each id with `erase`; whether any was erased.
template <class Erase>
bool EraseEach(const std::vector<uint32_t>& ids, Erase erase)
{
    bool removed = false;
    for (uint32_t id : ids) removed = erase(id) || removed;
    return removed;
}

// The item type of a configuration list.
template <class List>
using ListItemOf = std::remove_pointer_t<decltype(std::declval<List&>().GetByID(0))>;

// The list-command steps of a root whose `withList(parent, visit)` hands
// `visit` the list a parent path leads to and that list's owner (false
// when the path leads to none).

// The item of the command's first id takes the command's data, keeping its
// id and parent.
template <class Event, class WithList>
bool ReplaceInListAt(const ESingleCommand& command, Event& event, WithList withList)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    if (ids.GetCount() == 0) return false;
    const uint32_t first = ids.GetIds().front();
    const bool replaced = withList(ids.GetParentId(), [&](auto& list, auto*) {
        if (list.GetByID(first) == nullptr) return false;
        using Item = ListItemOf<std::remove_reference_t<decltype(list)>>;
        std::unique_ptr<Item> item = ReadPrototype<Item>(list, command);
        return item != nullptr && list.ModifyByID(first, *item);
    });
    if (replaced) event.SetMultiComponentId(ids);
    return replaced;
}

// One object a command, read from its data; `add(list, owner, item)` stores
// it (through the owner where the owner must hear of it) and gives its id,
// 0 when refused.
template <class Event, class WithList, class Add>
bool AddToListAt(const ESingleCommand& command, Event& event, EmProto_EComponentId& newPath, WithList withList,
                 Add add)
{
    const EmProto_EComponentId parent = command.GetMultiComponentId().GetParentId();
    uint32_t id = 0;
    withList(parent, [&](auto& list, auto* owner) {
        using Item = ListItemOf<std::remove_reference_t<decltype(list)>>;
        std::unique_ptr<Item> item = ReadPrototype<Item>(list, command);
        if (item) id = add(list, owner, *item);
        return true;
    });
    if (id == 0) return false;
    return NameAdded(parent, id, event, newPath);
}

// Each id the command names goes by `remove(list, owner, id)`; the event
// names them all when any went.
template <class Event, class WithList, class Remove>
bool RemoveFromListAt(const ESingleCommand& command, Event& event, WithList withList, Remove remove)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const std::vector<uint32_t> children = ids.GetIds();
    const bool removed = withList(ids.GetParentId(), [&](auto& list, auto* owner) {
        return EraseEach(children, [&](uint32_t id) { return remove(list, owner, id); });
    });
    if (removed) event.SetMultiComponentId(ids);
    return removed;
}

// Enables or disables the object an enable or disable command names first;
// the event names all the command's objects.
template <class Event>
bool EnableTarget(ConfigComponent* target, const ESingleCommand& command, bool enable, Event& event)
{
    if (target == nullptr) return false;
    target->SetEnabled(enable);
    event.SetMultiComponentId(command.GetMultiComponentId());
    return true;
}

// Applies an edit command's field edit to the object it names first; the
// event names the command's objects and the edited field path.
template <class Event>
bool EditTarget(ConfigComponent* target, const ESingleCommand& command, Event& event)
{
    if (target == nullptr) return false;
    EmProto_EArchive ar = OpenData(command);
    const std::vector<uint32_t>& fields = command.GetPath();
    if (!target->ProcessEdit(fields.begin(), fields.end(), ar)) return false;
    event.SetMultiComponentId(command.GetMultiComponentId());
    event.SetComponentId(EmProto_EComponentId(fields));
    return true;
}

// Enables or disables every object the command names (each ID after its
// parent path, looked up by `find`), not only the first; the event names
// those found. False when none was.
template <class Event, class Find>
bool EnableEach(const ESingleCommand& command, bool enable, Event& event, Find find)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const EmProto_EComponentId parent = ids.GetParentId();
    std::vector<uint32_t> changed;
    for (uint32_t id : ids.GetIds()) {
        ConfigComponent* target = find(parent + id);
        if (target == nullptr) continue;
        target->SetEnabled(enable);
        changed.push_back(id);
    }
    if (changed.empty()) return false;
    event.SetMultiComponentId(EmProto_EMultiComponentId(parent, changed));
    return true;
}

// Applies an edit command's fields to the first object it names (looked up
// by `find`), or to `root` when it names none; only the first field ID
// counts. The event names the command's objects.
template <class Root, class Event, class Find>
bool EditFirstOrRoot(Root& root, const ESingleCommand& command, Event& event, Find find)
{
    EmProto_EComponentId path;
    ConfigComponent* target = FirstObjectPath(command, path) ? find(path) : &root;
    if (target == nullptr) return false;
    EmProto_EArchive ar = OpenData(command);
    const std::vector<uint32_t>& fields = command.GetPath();
    if (!target->ProcessEdit(fields.begin(), fields.end(), ar)) return false;
    event.SetMultiComponentId(command.GetMultiComponentId());
    return true;
}

// The form of a root's ApplyConfigEvent without an event: `created` is
// emptied and given the path of an added object.
template <class Root>
bool ApplyNamingCreated(Root& root, const ESingleCommand& command, EmProto_EMultiComponentId& created)
{
    created.Clear();
    EmProto_EComponentId path;
    const bool applied = root.ApplyConfigEvent(command, nullptr, &path);
    created.AddComponentId(path);
    return applied;
}

// ApplyToRoot, and on success an event that names no object below the root.
template <class Root, class Event>
bool ApplyToRootEvent(Root& root, const ESingleCommand& command, Event& event)
{
    if (!ApplyToRoot(root, command)) return false;
    event.SetMultiComponentId(EmProto_EMultiComponentId());
    return true;
}

// The item of a port's interface table with that unique id; none without a
// table.
template <class Table>
auto FindTableInterface(const Table* table, uint32_t interfaceId) -> decltype(table->GetInterface(interfaceId))
{
    return table != nullptr ? table->GetInterface(interfaceId) : nullptr;
}

// What a root without commands of its own beyond the six object commands
// does with any other type: nothing, and the command is not applied.
struct NoOtherCommands {
    template <class Event>
    bool operator()(const ESingleCommand& /*command*/, Event& /*event*/) const
    {
        return false;
    }
};

// Whether a command is aimed at the root itself: a root whose commands name
// it by an id of its own says so through NamesItself, any other root is named
// by a command with neither parent path nor ids.
template <class Root>
bool CommandNamesRoot(const Root& root, const EmProto_EMultiComponentId& ids)
{
    if constexpr (requires { root.NamesItself(ids); }) {
        return root.NamesItself(ids);
    } else {
        return NamesRoot(ids);
    }
}

// Applies one command to a configuration root. A command naming the root
// itself goes to the root's ApplyToServer first; any other command, or one
// the root refused, to the root's operation for its type (ReplaceObject,
// EnableObject for enable and disable, AddObject, RemoveObjects,
// EditObject), which knows the root's object kinds; `other` takes the types
// beyond those. `newPath`, when given, receives the path of an added object.
// The root's event is filled whatever happens and copied to `out` when
// given: the port's protocol server reuses one event object for a whole
// command list, and a stale type would replay the previous command in the
// handler.
template <class Root, class Out, class Other = NoOtherCommands>
bool DispatchConfigCommand(Root& root, const ESingleCommand& command, Out* out, EmProto_EComponentId* newPath,
                           Other other = Other())
{
    typename Root::Event local;
    local.SetServer(&root);
    local.SetCommandType(command.GetType());
    bool applied = false;
    if (CommandNamesRoot(root, command.GetMultiComponentId())) applied = root.ApplyToServer(command, local);
    if (!applied) {
        switch (command.GetType()) {
        case Root::kCommandReplace: applied = root.ReplaceObject(command, local); break;
        case Root::kCommandEnable:
        case Root::kCommandDisable: applied = root.EnableObject(command, local); break;
        case Root::kCommandAdd: {
            EmProto_EComponentId created;
            applied = root.AddObject(command, local, created);
            if (applied && newPath != nullptr) *newPath = created;
            break;
        }
        case Root::kCommandRemove: applied = root.RemoveObjects(command, local); break;
        case Root::kCommandEdit: applied = root.EditObject(command, local); break;
        default: applied = other(command, local); break;
        }
    }
    if (out != nullptr) out->Copy(local);
    return applied;
}

}  // namespace EmProto_eHal::CommandPath
