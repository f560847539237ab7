// ESTPServerHooks: what an observer of a port's spanning-tree configuration
// is told. The root keeps observers by name (MapHolder) and tells them in
// name order; bridges and interfaces find them through their parents. No
// part of the library registers one: the protocol handler follows the tree
// through configuration events.
#pragma once

#include <cstdint>

#include "eMapHolder.h"

namespace STP {

class ConfigServer;
class ConfigBridge;
class ConfigInterface;

class ESTPServerHooks {
public:
    virtual ~ESTPServerHooks() = default;

    virtual void Attach(ConfigServer& /*server*/) {}
    virtual void Detach(ConfigServer& /*server*/) {}
    // Before the interface stores the new flag.
    virtual void InterfaceEnabled(ConfigInterface& /*interface*/, bool /*enabled*/) {}
    // Before the interface stores the new interface ID (an edit, not an
    // archive read).
    virtual void InterfaceIdChanged(ConfigInterface& /*interface*/, uint32_t /*interfaceId*/) {}
    // Before the interface stores the local ID its list gives it.
    virtual void InterfaceLocalIdChanged(ConfigInterface& /*interface*/, uint32_t /*localId*/) {}
    // Before the bridge erases the interface.
    virtual void InterfaceRemoved(ConfigBridge& /*bridge*/, uint32_t /*interfaceLocalId*/) {}
    // After the root added the bridge; 0 when the list refused it.
    virtual void BridgeAdded(ConfigServer& /*server*/, uint32_t /*bridgeId*/) {}
    // Before the root erases the bridge.
    virtual void BridgeRemoved(ConfigServer& /*server*/, uint32_t /*bridgeId*/) {}
    // Before the root stores the new flag.
    virtual void ServerEnabled(ConfigServer& /*server*/, bool /*enabled*/) {}
    // Before the bridge stores the new flag; a mode edit tells false before
    // and true after the change.
    virtual void BridgeEnabled(ConfigBridge& /*bridge*/, bool /*enabled*/) {}
};

using STPHooksHolder = EmProto_eHal::MapHolder<ESTPServerHooks>;

// What the objects of the tree ask their root for: its observers, null
// while none is registered.
class STPHooksOwner {
public:
    virtual ~STPHooksOwner() = default;
    virtual const STPHooksHolder* GetHooks() const = 0;
};

}  // namespace STP
