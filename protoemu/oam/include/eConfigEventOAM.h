// The configuration event of link OAM: a command the server applied to the
// link OAM root, and the root.
#pragma once

#include "eConfigEvent.h"

namespace OAM {
class ConfigOAMServer;
}

namespace EmProto_eHal {

EMPROTO_CONFIG_EVENT_CLASS(ConfigEventOAM, OAM::ConfigOAMServer);

}  // namespace EmProto_eHal
