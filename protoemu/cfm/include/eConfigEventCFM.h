// The configuration event of CFM: a command the port's server applied to
// the CFM root, and the root.
#pragma once

#include "eConfigEvent.h"

namespace CFM {
class ConfigCFMServer;
}

namespace EmProto_eHal {

EMPROTO_CONFIG_EVENT_CLASS(ConfigEventCFM, CFM::ConfigCFMServer);

}  // namespace EmProto_eHal
