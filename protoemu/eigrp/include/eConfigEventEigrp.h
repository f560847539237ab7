// The configuration event of EIGRP: a command the EIGRP root applied, and
// the root. The protocol server hands it to the EIGRP handler.
#pragma once

#include "eConfigEvent.h"

namespace EIGRP {
class ConfigEigrpServer;
}

namespace EmProto_eHal {

EMPROTO_CONFIG_EVENT_CLASS(ConfigEventEigrp, EIGRP::ConfigEigrpServer);

}  // namespace EmProto_eHal
