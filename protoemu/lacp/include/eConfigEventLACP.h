// The configuration event of LACP: a command the LACP root applied (or a
// link trigger it passed on), and the root.
#pragma once

#include "eConfigEvent.h"

namespace LACP {
class ConfigLACPServer;
}

namespace EmProto_eHal {

EMPROTO_CONFIG_EVENT_CLASS(ConfigEventLACP, LACP::ConfigLACPServer);

}  // namespace EmProto_eHal
