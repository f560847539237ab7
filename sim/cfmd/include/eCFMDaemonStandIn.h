// The outside CFM daemon "cfmd" played as far as the library's CFM codec
// expects (ov_wire_cfm.h), on the stand-in core of the message-header
// framing: the enables and disables of bridges, interfaces, points, links,
// MD levels, VLANs, trunks and custom TLVs, the per-point and per-trunk
// settings and the port parameters echoed whole with their return code,
// the learned-information requests answered behind their client record,
// cued traces, the final clear on detach, a record of it all. It plays no
// CFM on the wire.
#pragma once

#include "eMsgStandInDaemon.h"

namespace EmProto_Sim {

const MsgStandInProtocol& CFMStandInProtocol();

}  // namespace EmProto_Sim
