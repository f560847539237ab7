// The configuration event of MPLS OAM: a command the server applied to the
// MPLS OAM root, and the root.
#pragma once

#include "eConfigEvent.h"

namespace LSPOAM {
class ConfigLSPOAMServer;
}

namespace EmProto_eHal {

EMPROTO_CONFIG_EVENT_CLASS(ConfigEventLSPOAM, LSPOAM::ConfigLSPOAMServer);

}  // namespace EmProto_eHal
