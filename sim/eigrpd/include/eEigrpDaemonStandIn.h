// The outside EIGRP daemon "eigrpd" played as far as the library's EIGRP
// handler expects (ov_wire_eigrp.h), on the stand-in core of the
// message-header framing: router, interface and route range enables and
// disables and the port parameters echoed with their return code, a
// route-learned request answered behind its client record, cued traces, a
// record of it all. It plays no EIGRP on the wire.
#pragma once

#include "eMsgStandInDaemon.h"

namespace EmProto_Sim {

const MsgStandInProtocol& EigrpStandInProtocol();

}  // namespace EmProto_Sim
