// ERIPServerHooks: what an observer of a port's RIP configuration is told,
// by name through the server it registered with (ERIPServer::AddHooks).
// Calls about a change come before it is stored (a router's or the
// server's enabled flag, a router's interface, a removal) or after it (an
// added router). A router reaches the hooks through its server; without
// one, nobody is told.
#pragma once

#include <cstdint>

class ERIPServer;
class ERIPRouter;

class ERIPServerHooks {
public:
    virtual ~ERIPServerHooks() = default;

    virtual void OnAttach(ERIPServer& /*server*/) {}
    virtual void OnDetach(ERIPServer& /*server*/) {}
    virtual void RouterEnabledChanging(ERIPRouter& /*router*/, bool /*enabled*/) {}
    virtual void RouterInterfaceIdChanging(ERIPRouter& /*router*/, uint32_t /*interfaceId*/) {}
    virtual void RouterRemoving(ERIPServer& /*server*/, uint32_t /*routerId*/) {}
    // 0 when the list refused the router.
    virtual void RouterAdded(ERIPServer& /*server*/, uint32_t /*routerId*/) {}
    virtual void ServerEnabledChanging(ERIPServer& /*server*/, bool /*enabled*/) {}
};
