// EEIGRPServerHooks: what an observer of a port's EIGRP configuration is
// told. The root keeps observers by name and tells them in name order;
// routers and interfaces reach them through their list nodes and the root
// above. A change is told before it is stored, an added router after it
// was inserted. No part of the library registers one: the handler follows
// the tree through configuration events.
#pragma once

#include <cstdint>

#include "eMapHolder.h"

namespace EIGRP {

class ConfigEigrpServer;
class ConfigEigrpRouter;
class ConfigEigrpInterface;

class EEIGRPServerHooks {
public:
    virtual ~EEIGRPServerHooks() = default;

    virtual void Attached(ConfigEigrpServer& /*server*/) {}
    virtual void Detached(ConfigEigrpServer& /*server*/) {}
    virtual void InterfaceEnabledChanged(ConfigEigrpInterface& /*iface*/, bool /*enabled*/) {}
    // The interface-table item the interface is about to name.
    virtual void InterfaceItemChanged(ConfigEigrpInterface& /*iface*/, uint32_t /*itemId*/) {}
    virtual void InterfaceLocalIdChanged(ConfigEigrpInterface& /*iface*/, uint32_t /*localId*/) {}
    virtual void RouterEnabledChanged(ConfigEigrpRouter& /*router*/, bool /*enabled*/) {}
    virtual void InterfaceRemoved(ConfigEigrpRouter& /*router*/, uint32_t /*interfaceId*/) {}
    // 0 when the list refused the router.
    virtual void RouterAdded(ConfigEigrpServer& /*server*/, uint32_t /*routerId*/) {}
    virtual void RouterRemoved(ConfigEigrpServer& /*server*/, uint32_t /*routerId*/) {}
    virtual void ServerEnabledChanged(ConfigEigrpServer& /*server*/, bool /*enabled*/) {}
};

using EEIGRPHooksHolder = EmProto_eHal::MapHolder<EEIGRPServerHooks>;

}  // namespace EIGRP
