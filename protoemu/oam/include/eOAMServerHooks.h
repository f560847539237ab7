// EOAMServerHooks: how the link OAM configuration tree tells listeners of
// its link and interface coming and going and of a reset; the server keeps
// them by name in a MapHolder (eMapHolder.h), walked in name order. A
// removal or a new interface ID is announced before it is made, even for an
// ID the list does not hold; an added link after it, with its ID (0: the
// list took nothing). Outside a server nobody is told.
#pragma once

#include <cstdint>

#include "eMapHolder.h"

namespace OAM {

class ConfigOAMServer;
class ConfigOAMLink;
class ConfigOAMInterface;

class EOAMServerHooks {
public:
    virtual ~EOAMServerHooks() = default;

    virtual void OnLinkAdded(ConfigOAMServer& /*server*/, uint32_t /*linkId*/) {}
    virtual void OnLinkRemoved(ConfigOAMServer& /*server*/, uint32_t /*linkId*/) {}
    virtual void OnInterfaceRemoved(ConfigOAMLink& /*link*/, uint32_t /*localId*/) {}
    // The interface is about to take `localId` (an insertion into its
    // link's list, or a modification putting its ID back).
    virtual void OnInterfaceLocalIdChanged(ConfigOAMInterface& /*iface*/, uint32_t /*localId*/) {}
    virtual void OnServerReset(ConfigOAMServer& /*server*/) {}
};

using EOAMHooksHolder = EmProto_eHal::MapHolder<EOAMServerHooks>;

}  // namespace OAM
