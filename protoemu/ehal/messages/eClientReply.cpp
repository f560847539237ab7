#include "eClientReply.h"

#include "eArchive.h"
#include "eOutgoingProtocolMessage.h"

namespace EmProto_eHal {

void PackClientReply(EmProto_EOutgoingMessage& out, uint32_t type, uint32_t subType, const EProtocolName& protocol,
                     const EmProto_EClientID& client, const EmProto_EBlob& data)
{
    EmProto_EOutgoingProtocolMessage message;
    message.Set(type, data);
    message.SetSubType(subType);
    message.SetProtocolName(protocol);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << message;
    EmProto_EBlob body;
    ar.GetBlob(body);
    out.Set(EmProto_EOutgoingMessage::kProtocol, body);
    out.SetClientId(client);
}

}  // namespace EmProto_eHal
