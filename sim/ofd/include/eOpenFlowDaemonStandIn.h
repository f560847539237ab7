// The outside OpenFlow daemon "ofd" played as far as the library's OpenFlow
// messages expect (ov_wire_openflow.h), on the stand-in core of the
// message-header framing: the port parameters and every enable, disable,
// completion and trigger of the configuration objects echoed whole with
// their return code, the learned-information requests (and the host
// packet trigger) answered behind their client record, cued traces, the
// final clear on detach, a record of it all. It plays no OpenFlow toward
// any switch or controller.
#pragma once

#include "eMsgStandInDaemon.h"

namespace EmProto_Sim {

const MsgStandInProtocol& OpenFlowStandInProtocol();

}  // namespace EmProto_Sim
