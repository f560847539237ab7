// The outside LACP daemon "lacpd" played as far as the library's LACP
// handler expects (ov_wire_lacp.h), on the stand-in core of the
// message-header framing: dynamic and static link enables, disables and
// updates, marker, LACPDU start and stop, port parameters and traffic states
// echoed with their return code, a learned-information request answered
// behind its client record, cued traces, a record of it all. It plays no
// LACP on the wire.
#pragma once

#include "eMsgStandInDaemon.h"

namespace EmProto_Sim {

const MsgStandInProtocol& LACPStandInProtocol();

}  // namespace EmProto_Sim
