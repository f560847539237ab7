// The configuration event of IGMPv3 and MLD: a command a multicast server
// applied to its tree, and the server (the IGMPv3 or the MLD root).
#pragma once

#include "eConfigEvent.h"

class EMCGMServer;

namespace EmProto_eHal {

EMPROTO_CONFIG_EVENT_CLASS(ConfigEventMCGM, EMCGMServer);

}  // namespace EmProto_eHal
