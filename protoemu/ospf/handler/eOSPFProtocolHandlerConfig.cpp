// Configuration events of the port's OSPF server applied to the running
// engines: engines start and stop with the enabled, connected interfaces of
// enabled routers; every other object's change is posted to the engines of
// the router that owns it.
//
// The protocol server applies a command to the tree before it hands the
// event here (a removal too), so a removed object is recognised by the shape
// of its path alone.
#include <algorithm>

#include "eConfigEvent.h"
#include "eLSServer.h"
#include "eOSPFProtocolHandler.h"
#include "eOSPFServer.h"
#include "eOSPFStateMachine.h"
#include "ePort.h"

namespace {

using Path = EmProto_EComponentId;

// Path shapes of the OSPF objects: the list index second to last.
bool IsRouterPath(const Path& p)
{
    return p.GetLength() == 3 && p.GetId(1) == EOSPFServer::kRouterList;
}
bool IsInterfacePath(const Path& p)
{
    return p.GetLength() == 5 && p.GetId(3) == 1;
}
bool ListIndexIs(const Path& p, unsigned minimum, uint32_t list)
{
    const unsigned n = p.GetLength();
    return n >= minimum && p.GetId(static_cast<int>(n) - 2) == list;
}
bool IsRouteRangePath(const Path& p)
{
    return ListIndexIs(p, 5, 2);
}
bool IsUserLSAPath(const Path& p)
{
    return ListIndexIs(p, 6, 1);
}
bool IsUserLSAGroupPath(const Path& p)
{
    return p.GetLength() == 5 && p.GetId(3) == 3;
}
bool IsMappingServerPath(const Path& p)
{
    return ListIndexIs(p, 7, 21);
}
bool IsBierSubDomainPath(const Path& p)
{
    return ListIndexIs(p, 5, 26);
}

// The full paths of a command's objects, in order.
std::vector<Path> PathsOf(const EmProto_EMultiComponentId& objects)
{
    std::vector<Path> paths;
    for (unsigned i = 0; i < objects.GetCount(); ++i) {
        Path path;
        if (objects.GetComponentId(i, path)) {
            paths.push_back(path);
        }
    }
    return paths;
}

}  // namespace

int EOSPFProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    const EmProto_EMultiComponentId& objects = event.GetMultiComponentId();
    switch (event.GetCommandType()) {
    case ELSServer::kCommandEnable:
        EnableComponents(objects, true);
        return 1;
    case ELSServer::kCommandDisable:
        EnableComponents(objects, false);
        return 1;
    case ELSServer::kCommandAdd:
        AddComponents(objects);
        return 1;
    case ELSServer::kCommandRemove:
        RemoveComponents(objects);
        return 1;
    case ELSServer::kCommandReplace:
    case ELSServer::kCommandEdit:
        ReapplyComponents(objects);
        return 1;
    default:
        return ELSProtocolHandler::HandleConfigEvent(event);
    }
}

bool EOSPFProtocolHandler::AnswerPending(const EmProto_EComponentId& path, uint32_t kind, int result,
                                         const std::string& text)
{
    uint32_t instance = 0;
    // 2: the pending request names exactly this object.
    if (!FindClientByObject(path, kind, instance, 2)) {
        return false;
    }
    SendESReply(instance, result, text);
    return true;
}

bool EOSPFProtocolHandler::PostToRouter(uint16_t kind, const EmProto_EComponentId& path)
{
    EOSPFServer* server = GetServer();
    if (server == nullptr || server->FindOSPFRouter(path, ELSServer::kMatchPrefix) == nullptr) {
        return false;
    }
    const std::vector<EmProto_EComponentId> engines = GetRouterEngines(GetRouterPath(path));
    for (const EmProto_EComponentId& engine : engines) {
        PostCommandEvent(kind, engine, &path);
    }
    return !engines.empty();
}

void EOSPFProtocolHandler::EnableComponents(const EmProto_EMultiComponentId& objects, bool enable)
{
    EOSPFServer* server = GetServer();
    if (server == nullptr) {
        return;
    }
    for (const Path& path : PathsOf(objects)) {
        // A path may name objects of several kinds; each test stands alone.
        if (server->FindOSPFRouter(path, ELSServer::kMatchExact) != nullptr) {
            ActivateRouter(path, enable);
        }
        if (server->FindOSPFInterface(path, ELSServer::kMatchExact) != nullptr) {
            ActivateInterface(path, enable);
        }
        if (server->FindOSPFRouteRange(path, ELSServer::kMatchExact) != nullptr) {
            if (!PostToRouter(enable ? kEnableRouteRange : kDisableRouteRange, path)) {
                AnswerPending(path, enable ? kPendingEnableRouteRange : kPendingDisableRouteRange, -1,
                              "Router not found");
            }
        }
        if (server->FindUserLSA(path, ELSServer::kMatchExact) != nullptr) {
            PostToRouter(enable ? kEnableUserLSA : kDisableUserLSA, path);
        }
        if (server->FindUserLSAGroup(path, ELSServer::kMatchExact) != nullptr) {
            PostToRouter(enable ? kEnableUserLSAGroup : kDisableUserLSAGroup, path);
        }
    }
}

void EOSPFProtocolHandler::AddComponents(const EmProto_EMultiComponentId& objects)
{
    EOSPFServer* server = GetServer();
    if (server == nullptr) {
        return;
    }
    for (const Path& path : PathsOf(objects)) {
        EOSPFRouter* router = server->FindOSPFRouter(path, ELSServer::kMatchExact);
        if (router != nullptr && router->IsEnabled()) {
            ActivateRouter(path, true);
        }
        if (EOSPFInterface* iface = server->FindOSPFInterface(path, ELSServer::kMatchExact)) {
            AddInterface(path, iface->IsEnabled());
        }
        if (server->FindOSPFRouteRange(path, ELSServer::kMatchExact) != nullptr) {
            PostToRouter(kAddRouteRange, path);
        }
        if (server->FindSRMappingServerMapping(path, ELSServer::kMatchExact) != nullptr) {
            PostToRouter(kAddSRMappingServerMapping, path);
        }
        if (server->FindUserLSAGroup(path, ELSServer::kMatchExact) != nullptr) {
            PostToRouter(kAddUserLSAGroup, path);
        }
        if (server->FindUserLSA(path, ELSServer::kMatchExact) != nullptr) {
            PostToRouter(kAddUserLSA, path);
        }
    }
}

void EOSPFProtocolHandler::RemoveComponents(const EmProto_EMultiComponentId& objects)
{
    if (GetServer() == nullptr) {
        return;
    }
    for (const Path& path : PathsOf(objects)) {
        if (IsRouterPath(path)) {
            StopRouterEngines(path);
        }
        if (IsInterfacePath(path)) {
            if (HasStateMachine(path)) {
                StopEngine(path);
            }
            // The router's other engines drop the interface from their
            // router LSA.
            PostToRouter(kRemoveInterface, path);
        }
        if (IsRouteRangePath(path)) {
            PostToRouter(kRemoveRouteRange, path);
        }
        if (IsUserLSAPath(path)) {
            PostToRouter(kRemoveUserLSA, path);
        }
        if (IsUserLSAGroupPath(path)) {
            PostToRouter(kRemoveUserLSAGroup, path);
        }
        if (IsMappingServerPath(path)) {
            PostToRouter(kRemoveSRMappingServerMapping, path);
        }
        if (IsBierSubDomainPath(path)) {
            PostToRouter(kRemoveBierSubDomain, path);
        }
    }
}

void EOSPFProtocolHandler::ReapplyComponents(const EmProto_EMultiComponentId& objects)
{
    EOSPFServer* server = GetServer();
    if (server == nullptr) {
        return;
    }
    for (const Path& path : PathsOf(objects)) {
        if (!IsRouterPath(path) && !IsInterfacePath(path)) {
            continue;
        }
        if (IsInterfacePath(path) && HasStateMachine(path)) {
            RestartEngine(path);
            continue;
        }
        // The router itself, or an interface that every engine of the
        // router describes in its router LSA.
        for (const EmProto_EComponentId& engine : GetRouterEngines(GetRouterPath(path))) {
            RestartEngine(engine);
        }
    }
}

void EOSPFProtocolHandler::ActivateRouter(const EmProto_EComponentId& path, bool enable)
{
    EOSPFServer* server = GetServer();
    if (server == nullptr) {
        return;
    }
    EOSPFRouter* router = server->FindOSPFRouter(path, ELSServer::kMatchExact);
    if (router == nullptr) {
        return;
    }
    if (!enable) {
        StopRouterEngines(path);
        return;
    }
    std::vector<std::pair<Path, bool>> interfaces;
    ELSInterfaceList& list = router->GetInterfaceList();
    for (auto it = list.Begin(); it != list.End(); ++it) {
        auto* iface = dynamic_cast<EOSPFInterface*>(list.GetItem(it));
        if (iface != nullptr) {
            Path ifPath;
            iface->GetComponentId(ifPath);
            interfaces.emplace_back(ifPath, iface->IsEnabled());
        }
    }
    for (const auto& [ifPath, enabled] : interfaces) {
        if (enabled) {
            ActivateInterface(ifPath, true);
        } else {
            AnswerPending(path, kPendingActivateRouter, 0, std::string());
        }
    }
}

void EOSPFProtocolHandler::ActivateInterface(const EmProto_EComponentId& path, bool enable)
{
    ActivateInterfaceAs(path, enable, false);
}

void EOSPFProtocolHandler::ActivateInterfaceCPF(const EmProto_EComponentId& path)
{
    ActivateInterfaceAs(path, true, true);
}

void EOSPFProtocolHandler::ActivateInterfaceAs(const EmProto_EComponentId& path, bool enable, bool cpf)
{
    EOSPFServer* server = GetServer();
    if (server == nullptr) {
        return;
    }
    EOSPFRouter* router = server->FindOSPFRouter(path, ELSServer::kMatchPrefix);
    EOSPFInterface* iface = server->FindOSPFInterface(path, ELSServer::kMatchExact);
    if (router == nullptr) {
        return;
    }
    if (!router->IsEnabled()) {
        AnswerPending(path, kPendingActivateInterface, -1, "Cannot Activate Interface for a Disabled Router");
        return;
    }
    if (!enable && HasStateMachine(path)) {
        StopEngine(path);
        // The router's remaining engines take the interface out of their
        // router LSA.
        PostToRouter(kDisableInterface, path);
        return;
    }
    if (iface == nullptr) {
        return;
    }
    const bool connected = iface->IsConnected();
    const std::string name = connected ? iface->GetInterfaceItemName() : std::string();
    if (connected && name.empty()) {
        return;
    }
    if (!enable) {
        PostToRouter(kDisableInterface, path);
        return;
    }
    if (!connected) {
        PostToRouter(kEnableInterface, path);
        return;
    }
    if (HasStateMachine(path)) {
        return;
    }
    // The router's running engines add the interface to their router LSA;
    // the interface gets an engine of its own.
    PostToRouter(kEnableInterface, path);
    EmProto_EStatList* stats = nullptr;
    EPort* port = GetPort();
    if (!cpf && port != nullptr && !port->IsCPFMode()) {
        stats = CreateRouterStatList(path);
    }
    Path routerPath;
    router->GetComponentId(routerPath);
    StartEngine(routerPath, path, stats, name);
}

void EOSPFProtocolHandler::AddInterface(const EmProto_EComponentId& path, bool enabled)
{
    EOSPFServer* server = GetServer();
    if (server == nullptr) {
        return;
    }
    EOSPFInterface* iface = server->FindOSPFInterface(path, ELSServer::kMatchExact);
    if (iface != nullptr && !iface->IsConnected()) {
        PostToRouter(kAddInterface, path);
    }
    if (enabled) {
        EPort* port = GetPort();
        if (port != nullptr && port->IsCPFMode()) {
            ActivateInterfaceCPF(path);
        } else {
            ActivateInterface(path, true);
        }
    }
}

bool EOSPFProtocolHandler::EngineForRequest(const EmProto_EComponentId& path, EmProto_EComponentId& engine)
{
    // A request about an interface that runs an engine, or about anything
    // below it, goes to that engine; any other to the router's first.
    if (path.GetLength() >= 5) {
        const std::vector<uint32_t>& ids = path.AsVector();
        const Path interfacePath(std::vector<uint32_t>(ids.begin(), ids.begin() + 5));
        if (IsInterfacePath(interfacePath) && HasStateMachine(interfacePath)) {
            engine = interfacePath;
            return true;
        }
    }
    return FindStateMachineKey(GetRouterPath(path), engine);
}
