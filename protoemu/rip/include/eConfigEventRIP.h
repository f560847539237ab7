// The configuration event of RIP: a command the server applied to the RIP
// root, and the root.
#pragma once

#include "eConfigEvent.h"

class ERIPServer;

namespace EmProto_eHal {

EMPROTO_CONFIG_EVENT_CLASS(ConfigEventRIP, ERIPServer);

}  // namespace EmProto_eHal
