// The message classes by message type, the one table the decoder reads.
#include "eRSVPBundle.h"
#include "eRSVPHelloMessage.h"
#include "eRSVPMessage.h"
#include "eRSVPPathMessages.h"
#include "eRSVPRefreshMessages.h"
#include "eRSVPResvMessages.h"

namespace ERSVP {

namespace {

template <class T>
std::unique_ptr<Message> MakeMessage()
{
    return std::make_unique<T>();
}

struct MessageKind {
    uint8_t type;
    std::unique_ptr<Message> (*make)();
};

// RFC 2205 section 3.1.1, RFC 2961 sections 3 to 5, RFC 3209 section 5.
const MessageKind kMessageKinds[] = {
    {Message::kTypePath, &MakeMessage<Path>},
    {Message::kTypeResv, &MakeMessage<Resv>},
    {Message::kTypePathErr, &MakeMessage<PathErr>},
    {Message::kTypeResvErr, &MakeMessage<ResvErr>},
    {Message::kTypePathTear, &MakeMessage<PathTear>},
    {Message::kTypeResvTear, &MakeMessage<ResvTear>},
    {Message::kTypeResvConf, &MakeMessage<ResvConf>},
    {Message::kTypeBundle, &MakeMessage<Bundle>},
    {Message::kTypeAck, &MakeMessage<Ack>},
    {Message::kTypeSRefresh, &MakeMessage<SRefresh>},
    {Message::kTypeHello, &MakeMessage<Hello>},
};

}  // namespace

bool Message::IsKnownType(uint8_t type)
{
    for (const MessageKind& kind : kMessageKinds) {
        if (kind.type == type) return true;
    }
    return false;
}

std::unique_ptr<Message> Message::CreateMessage(uint8_t type)
{
    for (const MessageKind& kind : kMessageKinds) {
        if (kind.type == type) return kind.make();
    }
    return nullptr;
}

}  // namespace ERSVP
