// ELACPServerHooks: what an observer of a port's LACP configuration is
// told, by name through the root it registered with, before the change is
// stored (an added link after it was inserted). No part of the library
// registers one: the handler follows the tree through configuration events.
#pragma once

#include <cstdint>

#include "eMapHolder.h"

namespace LACP {

class ConfigLACPServer;
class ConfigLACPLink;

class ELACPServerHooks {
public:
    virtual ~ELACPServerHooks() = default;

    virtual void Attached(ConfigLACPServer& /*server*/) {}
    virtual void Detached(ConfigLACPServer& /*server*/) {}
    virtual void LinkEnabledChanged(ConfigLACPLink& /*link*/, bool /*enabled*/) {}
    // 0 when the list refused the link.
    virtual void LinkAdded(ConfigLACPServer& /*server*/, uint32_t /*linkId*/) {}
    virtual void LinkRemoved(ConfigLACPServer& /*server*/, uint32_t /*linkId*/) {}
    virtual void ServerEnabledChanged(ConfigLACPServer& /*server*/, bool /*enabled*/) {}
};

using ELACPHooksHolder = EmProto_eHal::MapHolder<ELACPServerHooks>;

}  // namespace LACP
