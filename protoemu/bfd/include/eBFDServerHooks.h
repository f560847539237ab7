// EBFDServerHooks: an observer of a port's BFD configuration tree, registered
// by name at its root. Each operation is called on the thread that makes the
// change and before the change it announces (after it for a new router), so
// that the observer still sees the old state. Nothing in the library
// registers one; the protocol handler learns of changes from the applied
// configuration events.
#pragma once

#include <cstdint>

#include "eMapHolder.h"

namespace BFD {

class ConfigBFDServer;
class ConfigBFDRouter;
class ConfigBFDInterface;

class EBFDServerHooks {
public:
    virtual ~EBFDServerHooks() = default;
    virtual void Attached(ConfigBFDServer& server) = 0;
    virtual void Detached(ConfigBFDServer& server) = 0;
    virtual void InterfaceEnabledChanged(const ConfigBFDInterface& iface, bool enabled) = 0;
    // The interface-table id the interface's reference takes.
    virtual void InterfaceItemChanged(const ConfigBFDInterface& iface, uint32_t id) = 0;
    // The local id the interface takes in its router's list.
    virtual void InterfaceLocalIdChanged(const ConfigBFDInterface& iface, uint32_t id) = 0;
    virtual void RouterEnabledChanged(const ConfigBFDRouter& router, bool enabled) = 0;
    virtual void InterfaceRemoved(const ConfigBFDRouter& router, uint32_t id) = 0;
    // 0 when nothing was added.
    virtual void RouterAdded(ConfigBFDServer& server, uint32_t id) = 0;
    virtual void RouterRemoved(ConfigBFDServer& server, uint32_t id) = 0;
    virtual void ServerEnabledChanged(ConfigBFDServer& server, bool enabled) = 0;
};

using EBFDServerHooksHolder = EmProto_eHal::MapHolder<EBFDServerHooks>;

}  // namespace BFD
