// ETPOAMServerHooks: how the MPLS-TP configuration tree tells listeners of
// its routers and interfaces coming and going; a server keeps them by name
// in a MapHolder (eMapHolder.h). A notification reaches every registered
// hooks object in name order, before the change it announces is made; an
// addition is announced after it, with the new ID (0: the list took
// nothing). Outside a server nobody is told.
#pragma once

#include <cstdint>

#include "eMapHolder.h"

namespace TPOAM {

class ConfigTPOAMServer;
class ConfigTPOAMRouter;
class ConfigTPOAMInterface;

class ETPOAMServerHooks {
public:
    virtual ~ETPOAMServerHooks() = default;

    // The interface is about to take `localId` (an insertion into its
    // router's list, or a modification putting its ID back).
    virtual void OnInterfaceLocalIdChanged(ConfigTPOAMInterface& /*iface*/, uint32_t /*localId*/) {}
    virtual void OnInterfaceRemoved(ConfigTPOAMRouter& /*router*/, uint32_t /*localId*/) {}
    virtual void OnRouterAdded(ConfigTPOAMServer& /*server*/, uint32_t /*routerId*/) {}
    virtual void OnRouterRemoved(ConfigTPOAMServer& /*server*/, uint32_t /*routerId*/) {}
};

using ETPOAMHooksHolder = EmProto_eHal::MapHolder<ETPOAMServerHooks>;

}  // namespace TPOAM
