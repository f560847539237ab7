// The acknowledgement of one received MESSAGE_ID, as both LSPs and
// neighbours send it.
#pragma once

#include <cstdint>
#include <string>

class EEventDataMessageId;

namespace ERSVP {

class Ack;

// RFC 2961, 4.4: the id with its epoch in a MESSAGE_ID_ACK of an Ack of its
// own, refresh-reduction capable; `trace` gets the "Acking MessageId
// epoch/id" line.
void BuildMessageIdAck(const EEventDataMessageId& data, Ack& ack, std::string& trace);

}  // namespace ERSVP
