// The configuration events of the protocols whose configuration classes do
// not exist yet, beside their recording roots (eStandInRoots.h): a command
// the server applied to the root, and the root.
#pragma once

#include "eConfigEvent.h"
#include "eProtocolName.h"

namespace CFM { class ConfigCFMServer; }

namespace EmProto_eHal {

EMPROTO_CONFIG_EVENT_CLASS(ConfigEventCFM, CFM::ConfigCFMServer);

}  // namespace EmProto_eHal
