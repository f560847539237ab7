// What a protocol handler handed its host, read back the way the host
// reads it: archived values in blobs, and the event-service replies among
// the outgoing messages. Shared by the handler tests of every protocol.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eESData.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"

namespace testsupport {

template <typename T>
void ReadArchived(T& value, const EmProto_EBlob& blob)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(blob, false);
    ar >> value;
}

// The protocol message a client reply carries.
inline EmProto_eHal::EmProto_EOutgoingProtocolMessage ProtocolMessageOf(const EmProto_eHal::EmProto_EOutgoingMessage& m)
{
    EmProto_eHal::EmProto_EOutgoingProtocolMessage inner;
    ReadArchived(inner, m.GetData());
    return inner;
}

// The event-service replies among `events` from index `from` on, each as
// "sequence:result:text".
inline std::vector<std::string> EventServiceReplies(const std::vector<EmProto_eHal::EmProto_EOutgoingMessage>& events,
                                                    std::size_t from = 0)
{
    std::vector<std::string> out;
    for (std::size_t i = from; i < events.size(); ++i) {
        EmProto_eHal::EmProto_EOutgoingProtocolMessage pm;
        ReadArchived(pm, events[i].GetData());
        if (pm.GetType() != EmProto_eHal::EmProto_EOutgoingProtocolMessage::kTypeESReply) continue;
        EmProto_EESReply reply;
        ReadArchived(reply, pm.GetData());
        out.push_back(std::to_string(reply.sequence) + ":" + std::to_string(reply.result) + ":" + reply.text);
    }
    return out;
}

}  // namespace testsupport
