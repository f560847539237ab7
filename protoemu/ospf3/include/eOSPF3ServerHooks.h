// EOSPF3ServerHooks: what an observer of a port's OSPFv3 configuration is
// told, by name through the server it registered with
// (EOSPF3Server::AddHooks). Each change is told before it is stored, on the
// thread that makes it, so a hook sees the old value in the object and the
// new one as the argument; an added router is told after the insert (0
// when nothing was inserted). An object reaches the hooks only through its
// parents; without them nobody is told.
#pragma once

#include <cstdint>

class EOSPF3Server;
class EOSPF3Router;
class EOSPF3Interface;

class EOSPF3ServerHooks {
public:
    virtual ~EOSPF3ServerHooks() = default;

    virtual void Attach(EOSPF3Server& /*server*/) {}
    virtual void Detach(EOSPF3Server& /*server*/) {}
    virtual void InterfaceEnabledChanged(EOSPF3Interface& /*iface*/, bool /*enabled*/) {}
    // The interface's accessor is edited to another interface-table item.
    virtual void InterfaceBindingChanged(EOSPF3Interface& /*iface*/, uint32_t /*interfaceTableId*/) {}
    // The interface is pointed at another port interface (SetInterfaceId).
    virtual void InterfaceLocalIdChanged(EOSPF3Interface& /*iface*/, uint32_t /*interfaceTableId*/) {}
    // The interface list gives the interface its local id.
    virtual void InterfaceIdChanged(EOSPF3Interface& /*iface*/, uint32_t /*localId*/) {}
    virtual void RouterEnabledChanged(EOSPF3Router& /*router*/, bool /*enabled*/) {}
    virtual void InterfaceRemoved(EOSPF3Router& /*router*/, uint32_t /*interfaceLocalId*/) {}
    virtual void RouterAdded(EOSPF3Server& /*server*/, uint32_t /*routerLocalId*/) {}
    virtual void RouterRemoved(EOSPF3Server& /*server*/, uint32_t /*routerLocalId*/) {}
    virtual void ServerEnabledChanged(EOSPF3Server& /*server*/, bool /*enabled*/) {}
};
