// The BFD configuration event: what the root did with one command (its type,
// the objects concerned, for an edit the fields), and the root.
#pragma once

#include "eConfigEvent.h"

namespace BFD { class ConfigBFDServer; }

namespace EmProto_eHal {

EMPROTO_CONFIG_EVENT_CLASS(ConfigEventBFD, BFD::ConfigBFDServer);

}  // namespace EmProto_eHal
