#include "eISISNSMMessageHandler.h"

#include <cstring>

#include "eISISNSMSendRecvThread.h"
#include "eNSMCodec.h"

EISISNSMMessageHandler::EISISNSMMessageHandler(EISISNSMSendRecvThread* thread, uint32_t portNumber)
    : m_thread(thread), m_portNumber(portNumber)
{
}

bool EISISNSMMessageHandler::WriteHeader(uint8_t* buffer, uint8_t type, int bodyLength) const
{
    if (buffer == nullptr || bodyLength < 0 || bodyLength > kMaxBody) return false;
    nsm_msg_hdr header{};
    header.port = static_cast<uint8_t>(m_portNumber);
    header.type = type;
    header.length = static_cast<uint16_t>(bodyLength + kHeaderSize);
    uint8_t* cursor = buffer;
    uint16_t room = kMessageSize;
    return ov_nsm_encode_header(cursor, room, header) == kHeaderSize;
}

int EISISNSMMessageHandler::SentToNSM(uint8_t* buffer, int bodyLength, uint8_t type)
{
    EISISNSMSendRecvThread* thread = m_thread.load();
    if (thread == nullptr) return kNoThread;
    if (!WriteHeader(buffer, type, bodyLength)) return kRefused;
    return thread->Send(buffer, bodyLength + kHeaderSize) ? kSent : kRefused;
}

int EISISNSMMessageHandler::SendRouterState(uint32_t id, const std::string& name, const char* data, int dataLength,
                                            uint8_t type)
{
    // The data travels as one counted string: its length byte, then the
    // bytes.
    const int n = data == nullptr || dataLength < 0 ? 0 : (dataLength > 255 ? 255 : dataLength);
    uint8_t list[256];
    list[0] = static_cast<uint8_t>(n);
    if (n > 0) std::memcpy(list + 1, data, static_cast<std::size_t>(n));
    uint8_t message[kMessageSize] = {};
    const uint16_t nameLength = static_cast<uint16_t>(name.size() > kMaxBody ? kMaxBody : name.size());
    const int body = ov_nsm_encode_info_block(message + kHeaderSize, kMaxBody, name.data(), nameLength, id, 0, 0,
                                              static_cast<uint16_t>(n + 1), nullptr, list);
    if (body < 0) return kRefused;
    return SentToNSM(message, body, type);
}

int EISISNSMMessageHandler::StopSRUpdateMsg(uint32_t value, uint8_t type)
{
    uint8_t message[kHeaderSize + sizeof value] = {};
    std::memcpy(message + kHeaderSize, &value, sizeof value);
    return SentToNSM(message, sizeof value, type);
}
