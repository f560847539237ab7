// The host's configuration commands on the RIPng tree: each either changes
// the tree and names what it changed in the event, or changes nothing and
// leaves the event's objects empty.
#include <memory>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eProtocolServer.h"
#include "eProtocolTableApply.h"
#include "eRIPngServer.h"

namespace CommandPath = EmProto_eHal::CommandPath;

namespace {

// The objects of a command on the server itself: no parent, the one ID 0.
EmProto_EMultiComponentId RipngServerObjects()
{
    return EmProto_EMultiComponentId(std::vector<uint32_t>{}, std::vector<uint32_t>{ERIPngServer::kRootId});
}

// The full path of every object the command names, in its order.
std::vector<EmProto_EComponentId> RipngNamedPaths(const EmProto_EMultiComponentId& ids)
{
    std::vector<EmProto_EComponentId> paths;
    for (unsigned i = 0; i < ids.GetCount(); ++i) {
        EmProto_EComponentId path;
        if (ids.GetComponentId(i, path)) paths.push_back(path);
    }
    return paths;
}

// A new object of the list's item type read from the command's data. An
// empty blob reads as version 0 and, like any version the reader does not
// know, throws.
template <class Item, class List>
std::unique_ptr<Item> RipngReadObject(List& list, const ESingleCommand& command)
{
    std::unique_ptr<Item> item(list.GetFactory()->Create());
    if (!item) EMPROTO_SERIALIZE_ERROR("ERIPngServer::ApplyConfigEvent");
    EmProto_EArchive ar = CommandPath::OpenData(command);
    item->SerializeIn(ar);
    return item;
}

}  // namespace

bool ERIPngServer::IsRouterList(const Path& parent)
{
    return parent.GetLength() == 2 && parent.GetId(1) == kRouterList;
}

ERIPngRouter* ERIPngServer::RouterOfList(const Path& parent, uint32_t list)
{
    ERIPngRouter* router = FindRouter(parent, kMatchPrefix);
    if (router == nullptr) return nullptr;
    Path own;
    router->GetIDPath(own);
    // The router's own path begins with 0; the command's first element is
    // not compared.
    std::vector<uint32_t> named = parent.AsVector();
    if (!named.empty()) named[0] = kRootId;
    return CommandPath::IsListOf(Path(named), own, list) ? router : nullptr;
}

bool ERIPngServer::ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId* created)
{
    if (created != nullptr) created->Clear();
    Path path;
    const bool applied = ApplyConfigEvent(command, nullptr, &path);
    if (applied && created != nullptr && path.GetLength() != 0) created->AddComponentId(path);
    return applied;
}

bool ERIPngServer::ApplyConfigEvent(const ESingleCommand& command, Event* out, Path* created)
{
    return CommandPath::DispatchConfigCommand(*this, command, out, created);
}

bool ERIPngServer::NamesItself(const EmProto_EMultiComponentId& ids) const
{
    return ids == RipngServerObjects();
}

bool ERIPngServer::ApplyToServer(const ESingleCommand& command, Event& event)
{
    switch (command.GetType()) {
    case kCommandReplace: {
        EmProto_EArchive ar = CommandPath::OpenData(command);
        SerializeIn(ar);
        break;
    }
    case kCommandEnable:
    case kCommandDisable: SetEnabled(command.GetType() == kCommandEnable); break;
    case kCommandEdit: {
        EmProto_EArchive ar = CommandPath::OpenData(command);
        if (!ProcessEdit(command.GetPath(), ar)) return false;
        break;
    }
    default: return false;
    }
    event.SetMultiComponentId(RipngServerObjects());
    return true;
}

bool ERIPngServer::ReplaceObject(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    if (ids.GetCount() == 0) return false;
    const uint32_t id = ids.GetIds().front();
    const Path parent = ids.GetParentId();
    bool applied = false;
    if (IsRouterList(parent)) {
        std::unique_ptr<ERIPngRouter> router = RipngReadObject<ERIPngRouter>(m_routers, command);
        applied = m_routers.ModifyByID(id, *router);
    } else if (ERIPngRouter* owner = RouterOfList(parent, ERIPngRouter::kInterfaceList)) {
        std::unique_ptr<ERIPngInterface> iface = RipngReadObject<ERIPngInterface>(owner->GetInterfaceList(), command);
        applied = owner->GetInterfaceList().ModifyByID(id, *iface);
    } else if (ERIPngRouter* holder = RouterOfList(parent, ERIPngRouter::kRouteRangeList)) {
        std::unique_ptr<ERIPngRouteRange> range =
            RipngReadObject<ERIPngRouteRange>(holder->GetRouteRangeList(), command);
        applied = holder->GetRouteRangeList().ModifyByID(id, *range);
    }
    if (applied) event.SetMultiComponentId(ids);
    return applied;
}

// Every object the command names changes, not the first alone: a handler
// that hears of all of them must find all of them changed.
bool ERIPngServer::EnableObject(const ESingleCommand& command, Event& event)
{
    const bool enable = command.GetType() == kCommandEnable;
    bool applied = false;
    for (const Path& path : RipngNamedPaths(command.GetMultiComponentId())) {
        if (ERIPngRouter* router = FindRouter(path, kMatchExact)) {
            router->SetEnabled(enable);
        } else if (ERIPngInterface* iface = FindInterface(path, kMatchExact)) {
            iface->SetEnabled(enable);
        } else if (ERIPngRouteRange* range = FindRouteRange(path, kMatchExact)) {
            range->SetEnabled(enable);
        } else {
            continue;
        }
        applied = true;
    }
    if (applied) event.SetMultiComponentId(command.GetMultiComponentId());
    return applied;
}

bool ERIPngServer::AddObject(const ESingleCommand& command, Event& event, Path& created)
{
    const Path parent = command.GetMultiComponentId().GetParentId();
    uint32_t id = 0;
    Path list;
    if (IsRouterList(parent)) {
        std::unique_ptr<ERIPngRouter> router = RipngReadObject<ERIPngRouter>(m_routers, command);
        id = AddRouter(*router);
        list = parent;
    } else if (ERIPngRouter* owner = RouterOfList(parent, ERIPngRouter::kInterfaceList)) {
        std::unique_ptr<ERIPngInterface> iface = RipngReadObject<ERIPngInterface>(owner->GetInterfaceList(), command);
        id = owner->AddInterface(*iface);
        owner->GetIDPath(list);
        list.Append(ERIPngRouter::kInterfaceList);
    } else if (ERIPngRouter* holder = RouterOfList(parent, ERIPngRouter::kRouteRangeList)) {
        std::unique_ptr<ERIPngRouteRange> range =
            RipngReadObject<ERIPngRouteRange>(holder->GetRouteRangeList(), command);
        id = holder->AddRouteRange(*range);
        holder->GetIDPath(list);
        list.Append(ERIPngRouter::kRouteRangeList);
    }
    if (id == 0) return false;
    return CommandPath::NameAdded(list, id, event, created);
}

bool ERIPngServer::RemoveObjects(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const Path parent = ids.GetParentId();
    bool removed = false;
    if (IsRouterList(parent)) {
        removed = CommandPath::EraseEach(ids.GetIds(), [&](uint32_t id) { return RemoveRouter(id); });
    } else if (ERIPngRouter* owner = RouterOfList(parent, ERIPngRouter::kInterfaceList)) {
        removed = CommandPath::EraseEach(ids.GetIds(), [&](uint32_t id) { return owner->RemoveInterface(id); });
    } else if (ERIPngRouter* holder = RouterOfList(parent, ERIPngRouter::kRouteRangeList)) {
        removed = CommandPath::EraseEach(ids.GetIds(), [&](uint32_t id) { return holder->RemoveRouteRange(id); });
    }
    if (removed) event.SetMultiComponentId(ids);
    return removed;
}

bool ERIPngServer::EditObject(const ESingleCommand& command, Event& event)
{
    Path path;
    if (!CommandPath::FirstObjectPath(command, path)) return false;
    EmProto_EArchive ar = CommandPath::OpenData(command);
    const EmProto_eHal::FieldPath& fields = command.GetPath();
    bool applied = false;
    if (ERIPngRouter* router = FindRouter(path, kMatchExact)) {
        applied = router->ProcessEdit(fields, ar);
    } else if (ERIPngInterface* iface = FindInterface(path, kMatchExact)) {
        applied = iface->ProcessEdit(fields, ar);
    } else if (ERIPngRouteRange* range = FindRouteRange(path, kMatchExact)) {
        applied = range->ProcessEdit(fields, ar);
    }
    if (applied) {
        event.SetMultiComponentId(command.GetMultiComponentId());
        event.SetComponentId(Path(fields));
    }
    return applied;
}

void ERIPngServer::ApplyCommands(const EmProto_ECommandLog& log, EProtocolServer* server)
{
    EmProto_TableApply::EachChange<Event>(server, log, *this, GetTableName());
}
