#include "eISISNSMMessageHandler.h"

#include <algorithm>
#include <cstring>

#include "eBgpLsNsm.h"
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
    header.port = static_cast<uint8_t>(m_portNumber.load());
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

int EISISNSMMessageHandler::SendSRUpdateMsg(uint32_t valueA, uint32_t valueB, const std::string& name, uint8_t type)
{
    uint8_t message[kHeaderSize + 2 * sizeof(uint32_t) + kSrUpdateNameSize] = {};
    uint8_t* body = message + kHeaderSize;
    std::memcpy(body, &valueA, sizeof valueA);
    std::memcpy(body + sizeof valueA, &valueB, sizeof valueB);
    std::memcpy(body + 2 * sizeof(uint32_t), name.data(), std::min(name.size(), kSrUpdateNameSize));
    return SentToNSM(message, static_cast<int>(sizeof message - kHeaderSize), type);
}

int EISISNSMMessageHandler::SendSRLabelResponseMsg(int32_t requestValue, const EmProto_EIPMaskedAddress& prefix,
                                                   uint32_t label, bool found, uint8_t type)
{
    // The family in the socket numbering the request block uses (AF_INET6
    // 10, AF_INET 2), not the NSM address codes.
    constexpr uint16_t kFamilyIPv4 = 2;
    constexpr uint16_t kFamilyIPv6 = 10;
    nsm_msg_sr_label_reply block{};
    block.family = prefix.GetFamily() == EmProto_EIPAddress::kFamilyIPv6 ? kFamilyIPv6 : kFamilyIPv4;
    block.prefix_length = static_cast<uint8_t>(prefix.GetPrefixLength());
    std::memcpy(block.prefix, prefix.GetAddressBytes(), std::min<std::size_t>(sizeof block.prefix, prefix.GetLength()));
    block.value1 = static_cast<uint32_t>(requestValue);
    block.label = label;
    block.found = found ? 1 : 0;
    uint8_t message[kHeaderSize + sizeof block] = {};
    uint8_t* cursor = message + kHeaderSize;
    uint16_t room = sizeof block;
    const int body = ov_nsm_encode_sr_label_reply(cursor, room, block);
    if (body < 0) return kRefused;
    return SentToNSM(message, body, type);
}

int EISISNSMMessageHandler::SendBfdSession(uint8_t type, uint32_t ifIndex, const std::string& name,
                                           const EmProto_EIPAddress& peer)
{
    uint8_t address[16] = {};
    std::memcpy(address, peer.GetAddressBytes(), std::min<std::size_t>(sizeof address, peer.GetLength()));
    const nsm_msg_bfd_session block = ov_nsm_bfd_session_block(
        ifIndex, name, peer.GetFamily() == EmProto_EIPAddress::kFamilyIPv6, address, kNsmProtocolISIS);
    uint8_t message[kMessageSize] = {};
    uint8_t* cursor = message + kHeaderSize;
    uint16_t room = kMaxBody;
    const int body = ov_nsm_encode_bfd_session(cursor, room, block);
    if (body < 0) return kRefused;
    return SentToNSM(message, body, type);
}

int EISISNSMMessageHandler::RegisterBFDSession(uint32_t ifIndex, const std::string& name,
                                               const EmProto_EIPAddress& peer)
{
    return SendBfdSession(kBfdRegister, ifIndex, name, peer);
}

int EISISNSMMessageHandler::DeregisterBFDSession(uint32_t ifIndex, const std::string& name,
                                                 const EmProto_EIPAddress& peer)
{
    return SendBfdSession(kBfdDeregister, ifIndex, name, peer);
}

int EISISNSMMessageHandler::SendSRPrefixList(uint32_t value, std::list<EISISSRPrefixEntry>& list, uint8_t type)
{
    int result = kNoThread;
    do {
        uint8_t message[kMessageSize] = {};
        uint8_t* body = message + kHeaderSize;
        uint32_t count = 0;
        uint8_t* entry = body + 8;
        while (!list.empty() && count < kMaxSrPrefixEntries) {
            const EISISSRPrefixEntry& e = list.front();
            // The prefix as a number: its first byte the most significant.
            const unsigned char* a = e.prefix.GetAddressBytes();
            const uint32_t prefix = static_cast<uint32_t>(a[0]) << 24 | static_cast<uint32_t>(a[1]) << 16 |
                                    static_cast<uint32_t>(a[2]) << 8 | a[3];
            std::memcpy(entry, &prefix, 4);
            std::memcpy(entry + 4, &e.label, 4);
            std::memcpy(entry + 8, &e.value, 4);
            entry += 12;
            ++count;
            list.pop_front();
        }
        std::memcpy(body, &count, 4);
        std::memcpy(body + 4, &value, 4);
        result = SentToNSM(message, static_cast<int>(8 + 12 * count), type);
    } while (!list.empty());
    return result;
}

int EISISNSMMessageHandler::SendInterfaceRequest(uint8_t type, uint32_t ifIndex, const std::string& name)
{
    nsm_msg_interface_request block{};
    block.ifindex = ifIndex;
    std::memcpy(block.ifname, name.data(), std::min(name.size(), sizeof block.ifname));
    uint8_t message[kHeaderSize + sizeof block] = {};
    std::memcpy(message + kHeaderSize, &block, sizeof block);
    return SentToNSM(message, static_cast<int>(sizeof block), type);
}

int EISISNSMMessageHandler::RegisterInterface(uint32_t ifIndex, const std::string& name)
{
    return SendInterfaceRequest(kInterfaceRegister, ifIndex, name);
}

int EISISNSMMessageHandler::DeregisterInterface(uint32_t ifIndex, const std::string& name)
{
    return SendInterfaceRequest(kInterfaceDeregister, ifIndex, name);
}

int EISISNSMMessageHandler::SendComponentEvent(uint8_t kind, const std::string& value, const uint8_t* bytes,
                                               uint16_t firstLength, uint16_t secondLength)
{
    const std::size_t carried = static_cast<std::size_t>(firstLength) + secondLength;
    if (kComponentEventHeadSize + carried > static_cast<std::size_t>(kMaxBody) || (carried != 0 && bytes == nullptr)) {
        return kRefused;
    }
    uint8_t message[kMessageSize] = {};
    uint8_t* body = message + kHeaderSize;
    body[0] = kind;
    // At most 15 characters, so that the field keeps its terminating zero.
    std::memcpy(body + 4, value.data(), std::min<std::size_t>(value.size(), 15));
    std::memcpy(body + 20, &firstLength, 2);
    std::memcpy(body + 22, &secondLength, 2);
    if (carried != 0) std::memcpy(body + kComponentEventHeadSize, bytes, carried);
    return SentToNSM(message, static_cast<int>(kComponentEventHeadSize + carried), kComponentEvent);
}

int EISISNSMMessageHandler::SendBgpLsData(ov_bgp_ls_info_context& context, uint32_t id, const std::string& name,
                                          const uint8_t* data, uint16_t dataLength, uint8_t kind,
                                          uint8_t protocolId, uint8_t action)
{
    uint8_t message[kMessageSize];
    const int total = ov_bgp_ls_data_mesg_build(message, static_cast<uint8_t>(m_portNumber), &context, id,
                                                name.c_str(), data, dataLength, kind, protocolId, action);
    if (total < 0) {
        // Too big for one message: nothing of it goes out.
        context.attributes.clear();
        context.nlris.clear();
        return kRefused;
    }
    return SentToNSM(message, total - kHeaderSize, kBgpLsData);
}
