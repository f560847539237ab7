// One answer of a protocol to the client that asked for it (learned
// information, a summary): the protocol message (type, subtype, protocol
// name, data) archived into an outgoing message of kind 2 addressed to the
// client, which the port hands to the host.
#pragma once

#include <cstdint>

#include "eBlob.h"
#include "eClientID.h"
#include "eOutgoingMessage.h"
#include "eProtocolName.h"

namespace EmProto_eHal {

void PackClientReply(EmProto_EOutgoingMessage& out, uint32_t type, uint32_t subType, const EProtocolName& protocol,
                     const EmProto_EClientID& client, const EmProto_EBlob& data);

}  // namespace EmProto_eHal
