// ELSServerHooks: what a component that watches a link-state configuration
// tree is told of changes. Calls come before the object stores the new
// value, except where an operation says "already stored". The hooks reached
// from an interface or a router are those of the server above it; when a
// link of interface -> router -> server is missing, nothing is called.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class ELSServer;
class ELSRouter;
class ELSInterface;

class ELSServerHooks {
public:
    virtual ~ELSServerHooks() = default;

    virtual void OnAttach(ELSServer& /*server*/) {}
    virtual void OnDetach(ELSServer& /*server*/) {}
    // A field edit is about to rebind an interface to another item of the
    // port's interface table (the first of the new item IDs).
    virtual void InterfaceItemChanging(ELSInterface& /*iface*/, uint32_t /*itemId*/) {}
    virtual void OnInterfaceEnabled(ELSInterface& /*iface*/, bool /*enabled*/) {}
    virtual void OnInterfaceItemChanged(ELSInterface& /*iface*/, uint32_t /*itemId*/) {}
    virtual void OnInterfaceLocalIdChanged(ELSInterface& /*iface*/, uint32_t /*localId*/) {}
    virtual void OnInterfaceConnected(ELSInterface& /*iface*/, bool /*connected*/) {}
    // The new router is already stored.
    virtual void OnInterfaceParentChanged(ELSInterface& /*iface*/, const ELSRouter* /*router*/) {}
    virtual void OnRouterEnabled(ELSRouter& /*router*/, bool /*enabled*/) {}
    virtual void OnRouterInterfaceRemoved(ELSRouter& /*router*/, uint32_t /*interfaceId*/) {}
    // The new server is already stored.
    virtual void OnRouterParentChanged(ELSRouter& /*router*/, const ELSServer* /*server*/) {}
    virtual void OnRouterRemoved(ELSServer& /*server*/, uint32_t /*routerId*/) {}
    // After the add; 0 when the list refused the router.
    virtual void OnRouterAdded(ELSServer& /*server*/, uint32_t /*routerId*/) {}
    virtual void OnServerEnabled(ELSServer& /*server*/, bool /*enabled*/) {}
};

// The registry: hooks by name, called in name order.
struct ELSServerHookRegistry {
    std::map<std::string, std::shared_ptr<ELSServerHooks>> hooks;

    template <typename Fn>
    void ForEach(Fn fn) const
    {
        for (const auto& entry : hooks) {
            if (entry.second) fn(*entry.second);
        }
    }
};

using ELSServerHookRegistryPtr = std::shared_ptr<ELSServerHookRegistry>;
