// The message classes by message type, the one table the decoder reads.
#include "eRSVPHelloMessage.h"
#include "eRSVPMessage.h"
#include "eRSVPRefreshMessages.h"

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

const MessageKind kMessageKinds[] = {
    {Message::kTypeAck, &MakeMessage<Ack>},
    {Message::kTypeSRefresh, &MakeMessage<SRefresh>},
    {Message::kTypeHello, &MakeMessage<Hello>},
};

}  // namespace

std::unique_ptr<Message> Message::CreateMessage(uint8_t type)
{
    for (const MessageKind& kind : kMessageKinds) {
        if (kind.type == type) return kind.make();
    }
    return nullptr;
}

}  // namespace ERSVP
