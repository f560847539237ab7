// ELDPServerHooks: an observer of an LDP configuration tree, registered
// by name at its root. Each operation is called on the thread that makes
// the change, before the change it announces (after it for a new router).
// Nothing in the library registers one; they serve whoever builds on the
// classes.
#pragma once

#include <cstdint>

#include "eMapHolder.h"

class ELDPServer;
class ELDPRouter;
class ELDPInterface;

class ELDPServerHooks {
public:
    virtual ~ELDPServerHooks();
    virtual void OnAttach(ELDPServer& root) = 0;
    virtual void OnDetach(ELDPServer& root) = 0;
    virtual void OnInterfaceEnable(const ELDPInterface& iface, bool enabled) = 0;
    // The interface-table id the interface's reference takes.
    virtual void OnInterfaceReference(const ELDPInterface& iface, uint32_t interfaceId) = 0;
    // The local id the interface takes in its router's list.
    virtual void OnInterfaceId(const ELDPInterface& iface, uint32_t id) = 0;
    virtual void OnRouterEnable(const ELDPRouter& router, bool enabled) = 0;
    virtual void OnInterfaceRemove(const ELDPRouter& router, uint32_t interfaceId) = 0;
    // 0 when the add failed.
    virtual void OnRouterAdd(ELDPServer& root, uint32_t routerId) = 0;
    virtual void OnServerEnable(ELDPServer& root, bool enabled) = 0;
    virtual void OnRouterRemove(ELDPServer& root, uint32_t routerId) = 0;
};

using ELDPServerHooksHolder = EmProto_eHal::MapHolder<ELDPServerHooks>;
