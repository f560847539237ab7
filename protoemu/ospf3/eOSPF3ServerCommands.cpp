// The host's configuration commands on the OSPFv3 tree: each either changes
// the tree and names what it changed in the event, or changes nothing and
// leaves the event's objects empty.
#include <memory>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eOSPF3Server.h"
#include "eProtocolServer.h"
#include "eProtocolTableApply.h"

namespace CommandPath = EmProto_eHal::CommandPath;

namespace {

using Ids = EOSPF3Server::Ids;

// The objects of a command on the server itself: no parent, the one id 0.
EmProto_EMultiComponentId ServerObjects()
{
    return EmProto_EMultiComponentId(Ids{}, Ids{EOSPF3Server::kRootId});
}

// A new object of the list's item type read from the command's data. An
// empty blob reads as version 0 and, like any version the reader does not
// know, throws.
template <class List>
auto ReadObject(List& list, const ESingleCommand& command)
{
    using Item = std::remove_pointer_t<decltype(list.GetByID(0))>;
    std::unique_ptr<Item> item(list.GetFactory()->Create());
    if (!item) EMPROTO_SERIALIZE_ERROR("EOSPF3Server::ApplyConfigEvent");
    EmProto_EArchive ar = CommandPath::OpenData(command);
    item->SerializeIn(ar);
    return item;
}

// The full path of every object the command names, in its order.
std::vector<Ids> NamedPaths(const EmProto_EMultiComponentId& ids)
{
    std::vector<Ids> paths;
    for (unsigned i = 0; i < ids.GetCount(); ++i) {
        EmProto_EComponentId path;
        if (ids.GetComponentId(i, path)) paths.push_back(path.AsVector());
    }
    return paths;
}

// The list's owner path followed by its selector: where an added object's
// event names it.
template <class Owner>
EmProto_EComponentId ListPath(const Owner& owner, uint32_t selector)
{
    EmProto_EComponentId path;
    owner.GetIDPath(path);
    path.Append(selector);
    return path;
}

}  // namespace

bool EOSPF3Server::ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId* created)
{
    if (created == nullptr) return ApplyConfigEvent(command, nullptr, nullptr);
    created->Clear();
    Path path;
    const bool applied = ApplyConfigEvent(command, nullptr, &path);
    if (applied && path.GetLength() != 0) created->AddComponentId(path);
    return applied;
}

bool EOSPF3Server::ApplyConfigEvent(const ESingleCommand& command, Event* out, Path* created)
{
    Event event;
    event.SetServer(this);
    event.SetCommandType(command.GetType());
    bool applied = false;
    if (command.GetMultiComponentId() == ServerObjects()) applied = ApplyToServer(command, event);
    if (!applied) {
        switch (command.GetType()) {
        case kCommandReplace: applied = ApplyModify(command, event); break;
        case kCommandEnable:
        case kCommandDisable: applied = ApplyEnable(command, event); break;
        case kCommandAdd: applied = ApplyAdd(command, event, created); break;
        case kCommandRemove: applied = ApplyRemove(command, event); break;
        case kCommandEdit: applied = ApplyEdit(command, event); break;
        default: break;
        }
    }
    if (out != nullptr) out->Assign(event);
    return applied;
}

bool EOSPF3Server::ApplyToServer(const ESingleCommand& command, Event& event)
{
    switch (command.GetType()) {
    case kCommandReplace: {
        // Read whole before it replaces the tree: an archive that cannot be
        // read leaves the server as it was. The hooks and the listener stay.
        EOSPF3Server read;
        EmProto_EArchive ar = CommandPath::OpenData(command);
        read.SerializeIn(ar);
        Swap(read);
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
    event.SetMultiComponentId(ServerObjects());
    return true;
}

// Only the first id is replaced; the list is the one the parent path names.
bool EOSPF3Server::ApplyModify(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    if (ids.GetCount() == 0) return false;
    const uint32_t id = ids.GetIds().front();
    const Ids parent = ids.GetParentId().AsVector();
    auto modify = [&](auto* list) {
        if (list == nullptr) return false;
        auto item = ReadObject(*list, command);
        return list->ModifyByID(id, *item);
    };
    bool applied = false;
    switch (ClassifyPath(parent)) {
    case kKindRouterList: applied = modify(GetRouterList(parent, kMatchExact)); break;
    case kKindInterfaceList: applied = modify(GetInterfaceList(parent, kMatchExact)); break;
    case kKindRouteRangeList: applied = modify(GetRouteRangeList(parent, kMatchExact)); break;
    case kKindNetworkRangeList: applied = modify(GetNetworkRangeList(parent, kMatchExact)); break;
    case kKindUserLSAGroupList: applied = modify(GetUserLSAGroupList(parent, kMatchExact)); break;
    case kKindUserLSAList: applied = modify(GetUserLSAList(parent, kMatchExact)); break;
    default: break;
    }
    if (applied) event.SetMultiComponentId(ids);
    return applied;
}

// Every object the command names changes, not the first alone: the
// handler that hears of all of them must find all of them changed.
bool EOSPF3Server::ApplyEnable(const ESingleCommand& command, Event& event)
{
    const bool enable = command.GetType() == kCommandEnable;
    bool applied = false;
    for (const Ids& path : NamedPaths(command.GetMultiComponentId())) {
        if (EOSPF3Router* router = FindRouter(path, kMatchExact)) {
            router->SetEnabled(enable);
        } else if (EOSPF3Interface* iface = FindInterface(path, kMatchExact)) {
            iface->SetEnabled(enable);
        } else if (EOSPF3RouteRange* range = FindRouteRange(path, kMatchExact)) {
            range->SetEnabled(enable);
        } else if (EOSPF3NetworkRange* network = FindNetworkRange(path, kMatchExact)) {
            network->SetEnabled(enable);
        } else if (EOSPF3UserLSAGroup* group = FindUserLSAGroup(path, kMatchExact)) {
            group->SetEnabled(enable);
        } else if (EOSPF3UserLSA* lsa = FindUserLSA(path, kMatchExact)) {
            lsa->SetEnabled(enable);
        } else {
            continue;
        }
        applied = true;
    }
    if (applied) event.SetMultiComponentId(command.GetMultiComponentId());
    return applied;
}

bool EOSPF3Server::ApplyAdd(const ESingleCommand& command, Event& event, Path* created)
{
    const Ids parent = command.GetMultiComponentId().GetParentId().AsVector();
    uint32_t id = 0;
    Path list;
    size_t pos = 0;
    switch (ClassifyPath(parent)) {
    case kKindRouterList:
        if (auto* routers = GetRouterList(parent, kMatchExact)) {
            id = AddRouter(*ReadObject(*routers, command));
            GetIDPath(list);
            list.Append(kRouterList);
        }
        break;
    case kKindInterfaceList:
        if (auto* interfaces = GetInterfaceList(parent, kMatchExact)) {
            EOSPF3Router* router = FindRouter(parent, pos, kMatchPrefix);
            id = router->AddInterface(*ReadObject(*interfaces, command));
            list = ListPath(*router, EOSPF3Router::kInterfaceList);
        }
        break;
    case kKindRouteRangeList:
        if (auto* ranges = GetRouteRangeList(parent, kMatchExact)) {
            EOSPF3Router* router = FindRouter(parent, pos, kMatchPrefix);
            id = router->AddRouteRange(*ReadObject(*ranges, command));
            list = ListPath(*router, EOSPF3Router::kRouteRangeList);
        }
        break;
    case kKindNetworkRangeList:
        if (auto* ranges = GetNetworkRangeList(parent, kMatchExact)) {
            EOSPF3Router* router = FindRouter(parent, pos, kMatchPrefix);
            id = router->AddNetworkRange(*ReadObject(*ranges, command));
            list = ListPath(*router, EOSPF3Router::kNetworkRangeList);
        }
        break;
    case kKindUserLSAGroupList:
        if (auto* groups = GetUserLSAGroupList(parent, kMatchExact)) {
            EOSPF3Router* router = FindRouter(parent, pos, kMatchPrefix);
            id = router->AddUserLSAGroup(*ReadObject(*groups, command));
            list = ListPath(*router, EOSPF3Router::kUserLSAGroupList);
        }
        break;
    case kKindUserLSAList:
        if (auto* lsas = GetUserLSAList(parent, kMatchExact)) {
            EOSPF3UserLSAGroup* group = FindUserLSAGroup(parent, pos, kMatchPrefix);
            id = group->AddUserLSA(*ReadObject(*lsas, command));
            list = ListPath(*group, kUserLSAList);
        }
        break;
    default: break;
    }
    if (id == 0) return false;
    event.SetMultiComponentId(EmProto_EMultiComponentId(list, Ids{id}));
    if (created != nullptr) {
        *created = list;
        created->Append(id);
    }
    return true;
}

bool EOSPF3Server::ApplyRemove(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const Ids parent = ids.GetParentId().AsVector();
    auto each = [&](auto erase) { return CommandPath::EraseEach(ids.GetIds(), erase); };
    size_t pos = 0;
    bool removed = false;
    switch (ClassifyPath(parent)) {
    case kKindRouterList:
        if (GetRouterList(parent, kMatchExact) != nullptr) {
            removed = each([&](uint32_t id) { return RemoveRouter(id); });
        }
        break;
    case kKindInterfaceList:
        if (GetInterfaceList(parent, kMatchExact) != nullptr) {
            EOSPF3Router* router = FindRouter(parent, pos, kMatchPrefix);
            removed = each([&](uint32_t id) { return router->RemoveInterface(id); });
        }
        break;
    case kKindRouteRangeList:
        if (auto* list = GetRouteRangeList(parent, kMatchExact)) {
            removed = each([&](uint32_t id) { return list->EraseByID(id); });
        }
        break;
    case kKindNetworkRangeList:
        if (auto* list = GetNetworkRangeList(parent, kMatchExact)) {
            removed = each([&](uint32_t id) { return list->EraseByID(id); });
        }
        break;
    case kKindUserLSAGroupList:
        if (auto* list = GetUserLSAGroupList(parent, kMatchExact)) {
            removed = each([&](uint32_t id) { return list->EraseByID(id); });
        }
        break;
    case kKindUserLSAList:
        if (EOSPF3UserLSAGroup* group = FindUserLSAGroup(parent, pos, kMatchPrefix);
            group != nullptr && GetUserLSAList(parent, kMatchExact) != nullptr) {
            removed = each([&](uint32_t id) { return group->RemoveUserLSA(id); });
        }
        break;
    default: break;
    }
    if (removed) event.SetMultiComponentId(ids);
    return removed;
}

bool EOSPF3Server::ApplyEdit(const ESingleCommand& command, Event& event)
{
    EmProto_EComponentId first;
    if (!CommandPath::FirstObjectPath(command, first)) return false;
    const Ids target = first.AsVector();
    const EmProto_eHal::FieldPath& fields = command.GetPath();
    auto edit = [&](auto* object) {
        if (object == nullptr) return false;
        EmProto_EArchive ar = CommandPath::OpenData(command);
        return object->ProcessEdit(fields, ar);
    };
    bool applied = edit(FindRouter(target, kMatchExact)) || edit(FindInterface(target, kMatchExact)) ||
                   edit(FindRouteRange(target, kMatchExact)) || edit(FindNetworkRange(target, kMatchExact)) ||
                   edit(FindUserLSAGroup(target, kMatchExact)) || edit(FindUserLSA(target, kMatchExact));
    if (!applied) applied = ApplyAccessorEdit(command, target);
    if (!applied) return false;
    event.SetMultiComponentId(command.GetMultiComponentId());
    event.SetComponentId(Path(fields));
    return true;
}

// A path below an interface edits its accessor. A new interface-table id
// for a reference of the default kind is told to the hooks first.
bool EOSPF3Server::ApplyAccessorEdit(const ESingleCommand& command, const Ids& target)
{
    EOSPF3Interface* iface = FindInterface(target, kMatchPrefix);
    if (iface == nullptr) return false;
    const EmProto_eHal::FieldPath& fields = command.GetPath();
    EInterfaceAccessor& accessor = iface->GetInterfaceRef();
    if (accessor.IsDefaultKind() && !fields.empty() && fields.front() == EInterfaceAccessor::kFieldIds) {
        EmProto_EArchive peek = CommandPath::OpenData(command);
        std::vector<uint32_t> ids;
        peek >> ids;
        if (!ids.empty()) {
            NotifyServerHooks(m_hooks.get(), &EOSPF3ServerHooks::InterfaceBindingChanged, *iface, ids.front());
        }
    }
    EmProto_EArchive ar = CommandPath::OpenData(command);
    return accessor.ProcessEdit(fields.begin(), fields.end(), ar);
}

void EOSPF3Server::ApplyCommands(const EmProto_ECommandLog& log, EProtocolServer* server)
{
    EmProto_TableApply::EachChange<Event>(server, log, *this, GetProtocolName());
}
