// The configuration event of MPLS-TP OAM: a command the server applied to
// the MPLS-TP root, and the root.
#pragma once

#include "eConfigEvent.h"

namespace TPOAM {
class ConfigTPOAMServer;
}

namespace EmProto_eHal {

EMPROTO_CONFIG_EVENT_CLASS(ConfigEventTPOAM, TPOAM::ConfigTPOAMServer);

}  // namespace EmProto_eHal
