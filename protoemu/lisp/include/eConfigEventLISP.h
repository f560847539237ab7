// The configuration event of LISP: a command the port's server applied to
// the LISP root, and the root.
#pragma once

#include "eConfigEvent.h"

namespace LISP {
class ConfigLISPServer;
}

namespace EmProto_eHal {

EMPROTO_CONFIG_EVENT_CLASS(ConfigEventLISP, LISP::ConfigLISPServer);

}  // namespace EmProto_eHal
