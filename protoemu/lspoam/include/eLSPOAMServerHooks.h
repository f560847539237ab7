// ELSPOAMServerHooks: how the MPLS OAM configuration tree tells listeners
// about changes; a server keeps them in a MapHolder (eMapHolder.h). A
// notification reaches every registered hooks object in name order; an
// absent holder means nobody is told. A removal is announced before it is
// made, even of an ID the list does not hold; an added router after it,
// with its ID (0: the list took nothing).
#pragma once

#include <cstdint>

#include "eMapHolder.h"

namespace LSPOAM {

class ConfigLSPOAMServer;
class ConfigLSPOAMRouter;
class ConfigLSPOAMInterface;

class ELSPOAMServerHooks {
public:
    virtual ~ELSPOAMServerHooks() = default;

    virtual void OnInterfaceEnabled(ConfigLSPOAMInterface& /*iface*/, bool /*enabled*/) {}
    virtual void OnInterfaceIdChanged(ConfigLSPOAMInterface& /*iface*/, uint32_t /*interfaceId*/) {}
    virtual void OnInterfaceLocalIdChanged(ConfigLSPOAMInterface& /*iface*/, uint32_t /*localId*/) {}
    virtual void OnRouterEnabled(ConfigLSPOAMRouter& /*router*/, bool /*enabled*/) {}
    virtual void OnInterfaceRemoved(ConfigLSPOAMRouter& /*router*/, uint32_t /*localId*/) {}
    virtual void OnRouterAdded(ConfigLSPOAMServer& /*server*/, uint32_t /*routerId*/) {}
    virtual void OnRouterRemoved(ConfigLSPOAMServer& /*server*/, uint32_t /*routerId*/) {}
    virtual void OnServerEnabled(ConfigLSPOAMServer& /*server*/, bool /*enabled*/) {}
};

template <class Hooks>
using MapHolder = EmProto_eHal::MapHolder<Hooks>;

using ELSPOAMHooksHolder = MapHolder<ELSPOAMServerHooks>;

}  // namespace LSPOAM
