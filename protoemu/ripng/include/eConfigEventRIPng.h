// The configuration event of RIPng: a command the server applied to the
// RIPng root, and the root.
#pragma once

#include "eConfigEvent.h"

class ERIPngServer;

namespace EmProto_eHal {

EMPROTO_CONFIG_EVENT_CLASS(ConfigEventRIPng, ERIPngServer);

}  // namespace EmProto_eHal
