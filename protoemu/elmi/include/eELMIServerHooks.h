// EELMIServerHooks: what an observer of a port's E-LMI configuration is
// told. The root keeps observers by name (MapHolder) and tells them in name
// order; an LMI finds them through its list and the root. Only the LMIs and
// the root notify: archive reads, copies and replace commands tell nobody.
#pragma once

#include <cstdint>

#include "eMapHolder.h"

namespace ELMI {

class ConfigELMIServer;
class ConfigELMILmi;

class EELMIServerHooks {
public:
    virtual ~EELMIServerHooks() = default;

    // Before the observer is stored.
    virtual void OnServerAttached(ConfigELMIServer& /*server*/) {}
    // When the observer is removed, and for every observer on a reset.
    virtual void OnServerCleared(ConfigELMIServer& /*server*/) {}
    // Before the LMI stores the new flag.
    virtual void OnLmiEnabled(ConfigELMILmi& /*lmi*/, bool /*enabled*/) {}
    // Before the LMI stores the new interface id (an edit or its setter).
    virtual void OnLmiInterfaceChanged(ConfigELMILmi& /*lmi*/, uint32_t /*interfaceId*/) {}
    // After the root added an LMI; 0 when it took none.
    virtual void OnLmiAdded(ConfigELMIServer& /*server*/, uint32_t /*lmiId*/) {}
    // Before the root erases the LMI of that id, whether or not it holds one.
    virtual void OnLmiRemoved(ConfigELMIServer& /*server*/, uint32_t /*lmiId*/) {}
    // Before the root stores the new flag.
    virtual void OnServerEnabled(ConfigELMIServer& /*server*/, bool /*enabled*/) {}
};

using ELMIHooksHolder = EmProto_eHal::MapHolder<EELMIServerHooks>;

}  // namespace ELMI
