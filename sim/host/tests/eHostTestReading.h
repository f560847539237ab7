// What the host stand-in's tests read back: an object from its archive, and
// the envelope of a message the stand-in sends the port; and the message a
// port sends its client with a protocol's learned answer.
#pragma once

#include <cstdint>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eHostProtocols.h"
#include "eMessage.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"

namespace hosttest {

template <typename T>
T ReadBack(const EmProto_EBlob& bytes)
{
    EmProto_EArchive ar;
    ar.SetBuffer(bytes, false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    T value;
    value.SerializeIn(ar);
    return value;
}

inline EmProto_eHal::EmProto_EMessage Envelope(const std::vector<uint8_t>& bytes)
{
    return ReadBack<EmProto_eHal::EmProto_EMessage>(EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size())));
}

// A protocol message of type 5 and `subtype` of the protocol, holding
// `body`, as the data of an outgoing message to the client.
inline std::vector<uint8_t> LearnedReply(const char* protocol, uint32_t subtype, const std::vector<uint8_t>& body)
{
    EmProto_eHal::EmProto_EOutgoingProtocolMessage answer;
    answer.Set(5, EmProto_EBlob(body.data(), static_cast<unsigned>(body.size())));
    answer.SetSubType(subtype);
    answer.SetProtocolName(EmProto_eHal::EProtocolName(protocol));
    EmProto_eHal::EmProto_EOutgoingMessage message;
    message.Set(EmProto_eHal::EmProto_EOutgoingMessage::kProtocol, EmProto_SimHost::ObjectArchive(answer));
    const EmProto_EBlob blob = EmProto_SimHost::ObjectArchive(message);
    return std::vector<uint8_t>(blob.GetData(), blob.GetData() + blob.GetSize());
}

}  // namespace hosttest
