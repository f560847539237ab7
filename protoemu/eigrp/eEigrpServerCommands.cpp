// The host's configuration commands on the EIGRP tree: each either changes
// the tree and names what it changed in the event, or changes nothing and
// leaves the event's objects empty.
#include <memory>
#include <type_traits>
#include <vector>

#include "eArchive.h"
#include "eEigrpServer.h"

namespace EIGRP {

namespace {

using namespace EmProto_eHal::CommandPath;

}  // namespace

bool ConfigEigrpServer::ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event,
                                         Path* newPath)
{
    if (newPath != nullptr && command.GetType() == kCommandAdd) newPath->Clear();
    return DispatchConfigCommand(*this, command, event, newPath);
}

bool ConfigEigrpServer::ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId& created)
{
    return ApplyNamingCreated(*this, command, created);
}

bool ConfigEigrpServer::ApplyCommand(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event,
                                     std::vector<uint32_t>* newPath)
{
    Path created;
    const bool applied = ApplyConfigEvent(command, event, &created);
    if (applied && newPath != nullptr && created.GetLength() != 0) *newPath = created.AsVector();
    return applied;
}

// The router list under the root, or a router's interface or route range
// list (the router found by the path's first ids).
template <class Visit>
bool ConfigEigrpServer::WithListAt(const Path& parent, Visit visit)
{
    if (IsListOf(parent, Path(), kRouterListId)) return visit(m_routers, static_cast<ConfigEigrpRouter*>(nullptr));
    ConfigEigrpRouter* router = FindRouter(parent, kMatchPrefix);
    if (router == nullptr) return false;
    const Path own = PathOf(*router);
    if (IsListOf(parent, own, ConfigEigrpRouter::kInterfaceListId)) return visit(router->GetInterfaceList(), router);
    if (IsListOf(parent, own, ConfigEigrpRouter::kRouteRangeListId)) return visit(router->GetRouteRangeList(), router);
    return false;
}

bool ConfigEigrpServer::ApplyToServer(const ESingleCommand& command, Event& event)
{
    return ApplyToRootEvent(*this, command, event);
}

// The item of the first id takes the read content and keeps its id and
// parent.
bool ConfigEigrpServer::ReplaceObject(const ESingleCommand& command, Event& event)
{
    const auto lists = [this](const Path& parent, auto visit) { return WithListAt(parent, visit); };
    return ReplaceInListAt(command, event, lists);
}

// Every object the command names changes, not the first alone: the handler
// acts on each of them and must find each changed. The event names the
// command's objects.
bool ConfigEigrpServer::EnableObject(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const Path parent = ids.GetParentId();
    const bool enable = command.GetType() == kCommandEnable;
    bool changed = false;
    for (uint32_t id : ids.GetIds()) {
        EmProto_eHal::ConfigComponent* target = FindObject(parent + id);
        if (target == nullptr) continue;
        target->SetEnabled(enable);
        changed = true;
    }
    if (changed) event.SetMultiComponentId(ids);
    return changed;
}

// Routers through AddRouter, interfaces through the router (one each).
bool ConfigEigrpServer::AddObject(const ESingleCommand& command, Event& event, Path& newPath)
{
    const auto lists = [this](const Path& parent, auto visit) { return WithListAt(parent, visit); };
    return AddToListAt(command, event, newPath, lists, [this](auto& list, ConfigEigrpRouter* router, auto& item) {
        using List = std::remove_reference_t<decltype(list)>;
        if constexpr (std::is_same_v<List, RouterList>) {
            return AddRouter(item);
        } else if constexpr (std::is_same_v<List, ConfigEigrpRouter::InterfaceList>) {
            return router->AddInterface(item);
        } else {
            return router->AddRouteRange(item);
        }
    });
}

bool ConfigEigrpServer::RemoveObjects(const ESingleCommand& command, Event& event)
{
    const auto lists = [this](const Path& parent, auto visit) { return WithListAt(parent, visit); };
    return RemoveFromListAt(command, event, lists, [this](auto& list, ConfigEigrpRouter* router, uint32_t id) {
        using List = std::remove_reference_t<decltype(list)>;
        if constexpr (std::is_same_v<List, RouterList>) {
            return RemoveRouter(id);
        } else if constexpr (std::is_same_v<List, ConfigEigrpRouter::InterfaceList>) {
            return router->RemoveInterface(id);
        } else {
            return list.EraseByID(id);
        }
    });
}

// The first object the command names takes the field; one it does not
// consume goes to the interface reference of the interface the path leads
// into (the reference is no object of its own: the host names it by the
// interface's path, or its own below it, with the reference's field ids).
bool ConfigEigrpServer::EditObject(const ESingleCommand& command, Event& event)
{
    Path path;
    if (!FirstObjectPath(command, path)) return false;
    const std::vector<uint32_t>& fields = command.GetPath();
    bool done = false;
    if (EmProto_eHal::ConfigComponent* target = FindObject(path)) {
        EmProto_EArchive ar = OpenData(command);
        done = target->ProcessEdit(fields.begin(), fields.end(), ar);
    }
    if (!done) {
        ConfigEigrpInterface* iface = FindInterface(path, kMatchPrefix);
        if (iface == nullptr) return false;
        // Edited on a copy first: the hooks hear of a new item before the
        // reference holds it.
        ConfigEigrpInterface::Reference edited = iface->GetReference();
        EmProto_EArchive ar = OpenData(command);
        if (!edited.ProcessEdit(fields.begin(), fields.end(), ar)) return false;
        if (edited.IsDefaultKind() && !fields.empty() && fields.front() == EInterfaceAccessor::kFieldIds) {
            const uint32_t first = edited.GetFirstId();
            if (const EEIGRPHooksHolder* hooks = iface->GetServerHooks()) {
                hooks->Notify([&](EEIGRPServerHooks& h) { h.InterfaceItemChanged(*iface, first); });
            }
        }
        iface->GetReference() = edited;
    }
    event.SetMultiComponentId(command.GetMultiComponentId());
    event.SetComponentId(Path(fields));
    return true;
}

}  // namespace EIGRP
