// ERIPngServerHooks: what an observer of a port's RIPng configuration is
// told, by name through the server it registered with
// (ERIPngServer::AddHooks). A change is told before it is stored, an added
// router after it was inserted. An object reaches the hooks only through
// its parents (an interface through its router and the router's server, a
// router through its server); without them nobody is told.
#pragma once

#include <cstdint>

class ERIPngServer;
class ERIPngRouter;
class ERIPngInterface;

class ERIPngServerHooks {
public:
    virtual ~ERIPngServerHooks() = default;

    virtual void OnAttach(ERIPngServer& /*server*/) {}
    virtual void OnDetach(ERIPngServer& /*server*/) {}
    virtual void InterfaceEnabledChanging(ERIPngInterface& /*iface*/, bool /*enabled*/) {}
    virtual void InterfaceIdChanging(ERIPngInterface& /*iface*/, int /*interfaceId*/) {}
    virtual void InterfaceLocalIdChanging(ERIPngInterface& /*iface*/, uint32_t /*localId*/) {}
    virtual void RouterEnabledChanging(ERIPngRouter& /*router*/, bool /*enabled*/) {}
    virtual void InterfaceRemoving(ERIPngRouter& /*router*/, uint32_t /*interfaceLocalId*/) {}
    // 0 when the list refused the router.
    virtual void RouterAdded(ERIPngServer& /*server*/, uint32_t /*routerLocalId*/) {}
    virtual void RouterRemoving(ERIPngServer& /*server*/, uint32_t /*routerLocalId*/) {}
    virtual void ServerEnabledChanging(ERIPngServer& /*server*/, bool /*enabled*/) {}
};
