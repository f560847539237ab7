// The configuration event of OSPFv3: a command the server applied to the
// OSPFv3 root, and the root.
#pragma once

#include "eConfigEvent.h"

class EOSPF3Server;

namespace EmProto_eHal {

EMPROTO_CONFIG_EVENT_CLASS(ConfigEventOSPF3, EOSPF3Server);

}  // namespace EmProto_eHal
