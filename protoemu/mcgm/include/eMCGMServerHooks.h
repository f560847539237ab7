// EMCGMServerHooks: what an observer of a port's IGMPv3 or MLD
// configuration is told, by name, through the server it registered with
// (EMCGMServer::AddHooks). Every registered observer is told in ascending
// order of its name. A change is told before it is stored, an added host or
// router after the insert, an accessor edit of a host's interface list after
// the edit. An object reaches the hooks only through its server; without one
// nobody is told.
//
// Nothing in the library registers an observer: the protocol handlers follow
// the tree through the applied configuration events.
#pragma once

#include <cstdint>

class EMCGMServer;
class EMCGMHost;
class EMCGMRouter;

class EMCGMServerHooks {
public:
    virtual ~EMCGMServerHooks() = default;

    virtual void Attach(EMCGMServer& /*server*/) {}
    virtual void Detach(EMCGMServer& /*server*/) {}
    virtual void HostEnabledChanged(EMCGMHost& /*host*/, bool /*enabled*/) {}
    virtual void HostInterfaceChanged(EMCGMHost& /*host*/, uint32_t /*interfaceId*/) {}
    virtual void RouterEnabledChanged(EMCGMRouter& /*router*/, bool /*enabled*/) {}
    virtual void RouterInterfaceChanged(EMCGMRouter& /*router*/, uint32_t /*interfaceId*/) {}
    virtual void HostRemoved(EMCGMServer& /*server*/, uint32_t /*hostId*/) {}
    // 0 when the list refused the host.
    virtual void HostAdded(EMCGMServer& /*server*/, uint32_t /*hostId*/) {}
    virtual void RouterRemoved(EMCGMServer& /*server*/, uint32_t /*routerId*/) {}
    // 0 when the list refused the router.
    virtual void RouterAdded(EMCGMServer& /*server*/, uint32_t /*routerId*/) {}
    virtual void ServerEnabledChanged(EMCGMServer& /*server*/, bool /*enabled*/) {}
};

// Told by a server when it is switched on or off, after the hooks and the
// switch itself.
class EMCGMEnableListener {
public:
    virtual ~EMCGMEnableListener() = default;
    virtual void EnabledChanged(bool enabled) = 0;
};
