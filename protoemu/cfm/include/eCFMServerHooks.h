// ECFMServerHooks: what an observer of a port's CFM configuration is told.
// The root keeps observers by name and tells them in name order; bridges and
// interfaces find them through their lists and the root, and tell them
// before the change is made. Archive reads, copies and replace commands tell
// nobody.
#pragma once

#include <cstdint>

#include "eMapHolder.h"

namespace CFM {

class ConfigCFMServer;
class ConfigCFMBridge;
class ConfigCFMInterface;

class ECFMServerHooks {
public:
    virtual ~ECFMServerHooks() = default;

    // Before the observer is stored.
    virtual void Attached(ConfigCFMServer& /*server*/) {}
    // When the observer is removed, and for every observer on a reset.
    virtual void Detached(ConfigCFMServer& /*server*/) {}
    // Before the bridge stores the new flag.
    virtual void BridgeEnabled(ConfigCFMBridge& /*bridge*/, bool /*enabled*/) {}
    // Before the bridge erases the interface.
    virtual void BridgeInterfaceRemoved(ConfigCFMBridge& /*bridge*/, uint32_t /*interfaceLocalId*/) {}
    // Before the interface stores the new flag, unique id or local id.
    virtual void InterfaceEnabled(ConfigCFMInterface& /*interface*/, bool /*enabled*/) {}
    virtual void InterfaceIdChanged(ConfigCFMInterface& /*interface*/, uint32_t /*interfaceId*/) {}
    virtual void InterfaceLocalIdChanged(ConfigCFMInterface& /*interface*/, uint32_t /*localId*/) {}
    // After the root added a bridge; 0 when the list took none.
    virtual void BridgeAdded(ConfigCFMServer& /*server*/, uint32_t /*bridgeId*/) {}
    // Before the root erases the bridge.
    virtual void BridgeRemoved(ConfigCFMServer& /*server*/, uint32_t /*bridgeId*/) {}
    // Before the root stores the new flag.
    virtual void ServerEnabledChanged(ConfigCFMServer& /*server*/, bool /*enabled*/) {}
};

using CFMHooksHolder = EmProto_eHal::MapHolder<ECFMServerHooks>;

}  // namespace CFM
