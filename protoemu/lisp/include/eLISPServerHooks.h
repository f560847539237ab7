// ELISPServerHooks: what an observer of a port's LISP configuration tree is
// told. The root keeps observers by name (MapHolder) and tells them in name
// order; nothing in the library registers one. Every notice comes before
// the change it announces is stored, and its result is not looked at.
//
// The objects of the tree send the notices about interfaces and routers;
// the root sends those about itself. The declaration order is the order of
// the interface's slots.
#pragma once

#include <cstdint>

#include "eMapHolder.h"

namespace LISP {

class ELISPServerAccess;
class ConfigLISPRouter;
class ConfigLISPInterface;

class ELISPServerHooks {
public:
    virtual ~ELISPServerHooks() = default;

    // The root took this observer / lets it go.
    virtual void OnServerAttached(ELISPServerAccess& /*server*/) {}
    virtual void OnServerDetached(ELISPServerAccess& /*server*/) {}
    virtual void InterfaceEnabledChanged(ConfigLISPInterface& /*iface*/, bool /*enabled*/) {}
    virtual void InterfaceItemIdChanged(ConfigLISPInterface& /*iface*/, uint32_t /*interfaceItemId*/) {}
    virtual void InterfaceLocalIdChanged(ConfigLISPInterface& /*iface*/, uint32_t /*localId*/) {}
    virtual void RouterEnabledChanged(ConfigLISPRouter& /*router*/, bool /*enabled*/) {}
    // Before the router's interface of that local id is erased.
    virtual void InterfaceRemoving(ConfigLISPRouter& /*router*/, uint32_t /*localId*/) {}
    // Before the root erases the router of that local id.
    virtual void OnRouterRemoved(ELISPServerAccess& /*server*/, uint32_t /*routerId*/) {}
    virtual void OnServerEnabled(ELISPServerAccess& /*server*/, bool /*enabled*/) {}

    // MapHolder's Attach and Detach.
    void OnAttach(ELISPServerAccess& server) { OnServerAttached(server); }
    void OnDetach(ELISPServerAccess& server) { OnServerDetached(server); }
};

using ELISPHooksHolder = EmProto_eHal::MapHolder<ELISPServerHooks>;

}  // namespace LISP
