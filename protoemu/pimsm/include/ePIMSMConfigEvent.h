// The PIM-SM configuration event: what the root did with one command (its
// type, the objects concerned, for an edit the fields), and the root.
#pragma once

#include "eConfigEvent.h"

namespace ePIMSM { class EPIMSMServer; }

namespace EmProto_eHal {

EMPROTO_CONFIG_EVENT_CLASS(ConfigEventPIMSM, ePIMSM::EPIMSMServer);

}  // namespace EmProto_eHal
