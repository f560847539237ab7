// The state one level's database keeps for all of its parts: the router's
// path and the look-ups of its configuration through the port's IS-IS root.
#include "eIsisDatabaseState.h"

#include "eISISProtocol.h"
#include "eISISServer.h"
#include "ePort.h"

EIsisDatabaseState::EIsisDatabaseState(ELSProtocolHandler* handler_, EPort* port_, void* handlerEntry_,
                                       EmProto_EStatList* statList_, OvOSSendRecvThread* sendRecvThread_,
                                       const std::vector<unsigned>& componentId_, int level_)
    : port(port_),
      handlerEntry(handlerEntry_),
      statList(statList_),
      sendRecvThread(sendRecvThread_),
      handler(handler_),
      componentId(std::vector<uint32_t>(componentId_.begin(), componentId_.end())),
      builtRouterPath(GetRouterPath()),
      level(level_)
{
}

EmProto_EComponentId EIsisDatabaseState::GetRouterPath() const
{
    // Asked for by every new own fragment: one allocation for the ids.
    const std::vector<uint32_t> ids = {componentId.GetId(0), componentId.GetId(1), componentId.GetId(2)};
    return EmProto_EComponentId(ids);
}

EISISServer* EIsisDatabaseState::GetServer() const
{
    return port != nullptr ? GetISISServer(port->GetProtocolServer()) : nullptr;
}

EmProto_ELock* EIsisDatabaseState::GetServerLock() const
{
    return port != nullptr ? &GetISISLock(port->GetProtocolServer()) : nullptr;
}

EISISRouter* EIsisDatabaseState::FindRouter(int match) const
{
    EISISServer* server = GetServer();
    if (server == nullptr) return nullptr;
    // The kept path while componentId still leads with the same three ids.
    for (int i = 0; i < 3; ++i) {
        if (componentId.GetId(i) != builtRouterPath.GetId(i)) return server->FindRouter(GetRouterPath(), match);
    }
    return server->FindRouter(builtRouterPath, match);
}
