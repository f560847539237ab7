// The configuration event of E-LMI: a command the E-LMI root applied, and
// the root. The protocol server passes it to the E-LMI handler.
#pragma once

#include "eConfigEvent.h"

namespace ELMI {
class ConfigELMIServer;
}

namespace EmProto_eHal {

EMPROTO_CONFIG_EVENT_CLASS(ConfigEventELMI, ELMI::ConfigELMIServer);

}  // namespace EmProto_eHal
