#include "eOSPFNSMMessageHandler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <list>
#include <string>

#include "eBgpLsNsm.h"
#include "eComponentId.h"
#include "eNSMCodec.h"
#include "eOSPFNSMSendRecvThread.h"
#include "eOSPFProtocolHandler.h"
#include "ePort.h"
#include "eTrace.h"
#include "ov_txtimestamp.h"

EOSPFNSMMessageHandler::EOSPFNSMMessageHandler(EOSPFNSMSendRecvThread* thread, EOSPFProtocolHandler* handler)
    : m_sendThread(thread), m_handler(handler)
{
}

// One table for every message handler, built once.
const EOSPFNSMMessageHandler::Receive* EOSPFNSMMessageHandler::Table()
{
    struct Built {
        Receive entries[kTableSize];
        Built()
        {
            for (Receive& entry : entries) entry = &EOSPFNSMMessageHandler::OnOther;
            entries[kLinkUpdate] = &EOSPFNSMMessageHandler::OnLink;
            entries[kLinkRemoval] = &EOSPFNSMMessageHandler::OnLink;
            entries[kAddressAdd] = &EOSPFNSMMessageHandler::OnAddress;
            entries[kAddressRemoval] = &EOSPFNSMMessageHandler::OnAddress;
            entries[kBfdLinkDown] = &EOSPFNSMMessageHandler::OnBfdLinkDown;
            entries[kComponentTrackRegister] = &EOSPFNSMMessageHandler::OnComponentTrack;
            entries[kComponentTrackDeregister] = &EOSPFNSMMessageHandler::OnComponentTrack;
            entries[kCPDPRegisterAck] = &EOSPFNSMMessageHandler::OnRegisterAck;
            entries[kInfo] = &EOSPFNSMMessageHandler::OnInfoRequest;
        }
    };
    static const Built table;
    return table.entries;
}

int EOSPFNSMMessageHandler::Dispatch(unsigned type, const uint8_t* buffer, int offset, int length)
{
    if (buffer == nullptr || offset < 0 || length < 0) {
        return kUnhandled;
    }
    const unsigned index = type < static_cast<unsigned>(kTableSize) ? type : kTableSize - 1;
    return (this->*Table()[index])(buffer + offset, length, type);
}

bool EOSPFNSMMessageHandler::TraceEnabled(int level) const
{
    EmProto_ETrace* trace = m_handler != nullptr ? m_handler->GetTrace() : nullptr;
    return trace != nullptr && trace->IsLevelEnabled(level);
}

// --- receive -------------------------------------------------------------------------

int EOSPFNSMMessageHandler::OnOther(const uint8_t*, int, unsigned)
{
    return kUnhandled;
}

int EOSPFNSMMessageHandler::OnLink(const uint8_t* body, int length, unsigned type)
{
    const uint8_t* cursor = body;
    uint16_t size = static_cast<uint16_t>(length > 0xFFFF ? 0xFFFF : length);
    // Not zeroed: a decode that succeeds writes every byte of it.
    nsm_msg_link link;
    if (m_handler == nullptr || ov_nsm_decode_link(cursor, size, link) < 0) {
        return 0;
    }
    if (type == kLinkUpdate) {
        if ((link.presence & kNsmLinkValue) != 0 && (link.presence & kNsmLinkSystemName) != 0) {
            m_handler->UpdateNSMInterfaceLink(link);
        }
    } else {
        m_handler->RemoveNSMInterface(link.id, ov_nsm_interface_name(link.name));
    }
    return 0;
}

int EOSPFNSMMessageHandler::OnAddress(const uint8_t* body, int length, unsigned type)
{
    const uint8_t* cursor = body;
    uint16_t size = static_cast<uint16_t>(length > 0xFFFF ? 0xFFFF : length);
    nsm_msg_address address{};
    if (m_handler == nullptr || ov_nsm_decode_address(cursor, size, address) < 0) {
        return 0;
    }
    // OSPFv2 runs on IPv4: NSM reports the IPv6 addresses of an interface
    // too, which are none of its business.
    if (address.family == NSM_AF_IPV6) {
        return 0;
    }
    const std::string name = ov_nsm_interface_name(address.name);
    if (type == kAddressAdd) {
        m_handler->AddNSMInterfaceAddress(address.id, name, address.address, address.prefix_length);
    } else {
        m_handler->RemoveNSMInterface(address.id, name);
    }
    return 0;
}

int EOSPFNSMMessageHandler::OnBfdLinkDown(const uint8_t* body, int length, unsigned)
{
    if (TraceEnabled(2)) {
        m_handler->GetTrace()->Trace(2, "Received Link-DOWN notification from BFD \n");
    }
    const uint8_t* cursor = body;
    uint16_t size = static_cast<uint16_t>(length > 0xFFFF ? 0xFFFF : length);
    nsm_msg_bfd_link_down block{};
    if (m_handler == nullptr || ov_nsm_decode_bfd_link_down(cursor, size, block) < 0) {
        return 0;
    }
    EmProto_EIPAddress peer;
    if (block.family == kFamilyIPv6) {
        peer.Set(block.address, EmProto_EIPAddress::kFamilyIPv6);
    } else {
        peer.Set(block.address, EmProto_EIPAddress::kFamilyIPv4);
    }
    m_handler->HandleBFDLinkDown(block.ifindex, ov_nsm_interface_name(block.ifname), peer);
    return 0;
}

int EOSPFNSMMessageHandler::OnComponentTrack(const uint8_t* body, int length, unsigned type)
{
    if (m_handler == nullptr || length < 4) {
        return 0;
    }
    // {u16 A, u16 B, A + B bytes} in host order.
    ov_comp_id_key key{};
    std::memcpy(&key.first_len, body, 2);
    std::memcpy(&key.second_len, body + 2, 2);
    const unsigned bytes = static_cast<unsigned>(key.first_len) + key.second_len;
    if (bytes > OV_COMP_ID_MAX || bytes > static_cast<unsigned>(length - 4)) {
        return 0;
    }
    std::memcpy(key.bytes, body + 4, bytes);
    m_handler->ApplyComponentTrack(static_cast<int>(type), key);
    if (TraceEnabled(6)) {
        m_handler->GetTrace()->Trace(6, type == kComponentTrackRegister
                                            ? "Received NSM_MSG_CPDP_COMPONENT_TRACK_REGISTER \n"
                                            : "Received NSM_MSG_CPDP_COMPONENT_TRACK_DEREGISTER \n");
    }
    return 0;
}

int EOSPFNSMMessageHandler::OnRegisterAck(const uint8_t*, int, unsigned)
{
    if (m_handler != nullptr) {
        m_handler->OnCPDPRegisterAck();
    }
    return 0;
}

int EOSPFNSMMessageHandler::OnInfoRequest(const uint8_t* body, int length, unsigned)
{
    if (TraceEnabled(2)) {
        m_handler->GetTrace()->Trace(2, "Received OSPF INFO Request message from NSM\n");
    }
    if (m_handler == nullptr || length < kInfoHeadSize) {
        return 0;
    }
    // The information block's head, host order.
    const uint8_t flags = body[1];
    uint32_t ifIndex = 0;
    uint16_t nameLength = 0, dataLength = 0, listLength = 0;
    std::memcpy(&ifIndex, body + 4, 4);
    std::memcpy(&nameLength, body + 8, 2);
    std::memcpy(&dataLength, body + 10, 2);
    std::memcpy(&listLength, body + 12, 2);
    if (static_cast<long>(kInfoHeadSize) + nameLength + dataLength + listLength > length) {
        return 0;
    }
    const uint8_t* at = body + kInfoHeadSize;
    const std::string name(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), nameLength));
    at += nameLength;
    const uint8_t* data = dataLength != 0 ? at : nullptr;
    at += dataLength;
    // Entries of a length byte and that many characters of a dotted path;
    // the walk ends at an empty entry or one that runs past the list.
    std::list<EmProto_EComponentId> paths;
    for (unsigned used = 0; used < listLength;) {
        const unsigned n = at[used];
        if (n == 0 || used + 1 + n > listLength) {
            break;
        }
        paths.emplace_back(std::string(reinterpret_cast<const char*>(at + used + 1), n));
        used += 1 + n;
    }
    m_exportSuspended = (flags & kInfoSuspendExport) != 0;
    if ((flags & kInfoSuspendExport) == 0 && (flags & kInfoRequestExport) != 0) {
        m_handler->HandleOSPFInfoRequest(flags, ifIndex, name, dataLength, data, paths);
    }
    return 0;
}

// --- send ------------------------------------------------------------------------------------

int EOSPFNSMMessageHandler::BuildHeader(uint8_t* buffer, uint8_t type, uint16_t bodyLength)
{
    nsm_msg_hdr header{};
    EPort* port = m_handler != nullptr ? m_handler->GetPort() : nullptr;
    header.port = static_cast<uint8_t>(port != nullptr ? port->GetPortNumber() : 0);
    header.type = type;
    header.length = static_cast<uint16_t>(bodyLength + kHeaderSize);
    header.message_id = 0;
    uint8_t* cursor = buffer;
    uint16_t room = kHeaderSize;
    return ov_nsm_encode_header(cursor, room, header) < 0 ? 0 : kHeaderSize;
}

int EOSPFNSMMessageHandler::Send(uint8_t* message, int bodyLength)
{
    EOSPFNSMSendRecvThread* thread = m_sendThread.load();
    if (thread == nullptr) {
        return kNoThread;
    }
    return thread->Send(message, bodyLength + kHeaderSize) ? kSent : kRefused;
}

void EOSPFNSMMessageHandler::TraceHexDump(const char* prefix, const uint8_t* bytes, int length, int level)
{
    if (length <= 0 || bytes == nullptr || !TraceEnabled(level)) {
        return;
    }
    std::string text = prefix != nullptr ? prefix : "";
    text += ":";
    char pair[4];
    for (int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, " %.2x", bytes[i]);
        text += pair;
    }
    text += "\n";
    m_handler->GetTrace()->TraceString(level, text);
}

int EOSPFNSMMessageHandler::SendInterface(uint8_t type, uint32_t ifIndex, const std::string& name)
{
    if (m_sendThread.load() == nullptr || m_handler == nullptr) {
        return kNoThread;
    }
    uint8_t message[kMessageSize] = {};
    nsm_msg_interface_request block{};
    block.ifindex = ifIndex;
    ov_nsm_set_interface_name(block.ifname, name);
    uint8_t* cursor = message + kHeaderSize;
    uint16_t room = kMaxBody;
    const int body = ov_nsm_encode_interface_request(cursor, room, block);
    if (body < 0 || BuildHeader(message, type, static_cast<uint16_t>(body)) == 0) {
        return kRefused;
    }
    TraceHexDump("SendNSMMsg", message, body + kHeaderSize, 8);
    return Send(message, body);
}

int EOSPFNSMMessageHandler::SendInterfaceRegistration(uint32_t ifIndex, const std::string& name)
{
    return SendInterface(kInterfaceRegister, ifIndex, name);
}

int EOSPFNSMMessageHandler::SendInterfaceDeregistration(uint32_t ifIndex, const std::string& name)
{
    return SendInterface(kInterfaceDeregister, ifIndex, name);
}

int EOSPFNSMMessageHandler::SendBfdSession(uint8_t type, uint32_t ifIndex, const std::string& name,
                                           const EmProto_EIPAddress& peer)
{
    if (m_sendThread.load() == nullptr || m_handler == nullptr) {
        return kNoThread;
    }
    uint8_t message[kMessageSize] = {};
    uint8_t address[16] = {};
    std::memcpy(address, peer.GetAddressBytes(), std::min<std::size_t>(sizeof address, peer.GetLength()));
    const nsm_msg_bfd_session block =
        ov_nsm_bfd_session_block(ifIndex, name, peer.GetFamily() == EmProto_EIPAddress::kFamilyIPv6, address,
                                 kBfdSessionProtocol);
    uint8_t* cursor = message + kHeaderSize;
    uint16_t room = kMaxBody;
    const int body = ov_nsm_encode_bfd_session(cursor, room, block);
    if (body < 0 || BuildHeader(message, type, static_cast<uint16_t>(body)) == 0) {
        return kRefused;
    }
    return Send(message, body);
}

int EOSPFNSMMessageHandler::SendBFDSessionAdd(uint32_t ifIndex, const std::string& name,
                                              const EmProto_EIPAddress& peer)
{
    return SendBfdSession(kBfdSessionAdd, ifIndex, name, peer);
}

int EOSPFNSMMessageHandler::SendBFDSessionDelete(uint32_t ifIndex, const std::string& name,
                                                 const EmProto_EIPAddress& peer)
{
    return SendBfdSession(kBfdSessionDelete, ifIndex, name, peer);
}

int EOSPFNSMMessageHandler::SendComponentTrackNotification(const ov_txtimestamp_comp_info& record,
                                                           const std::string& value)
{
    if (m_sendThread.load() == nullptr) {
        return kNoThread;
    }
    const int bytes = record.first_len + record.second_len;
    if (kTrackHeadSize + bytes > kMaxBody) {
        return kRefused;
    }
    uint8_t message[kMessageSize] = {};
    uint8_t* body = message + kHeaderSize;
    body[0] = record.kind;
    // The value text fills its 16 bytes; a full field has no terminator.
    std::memcpy(body + 4, value.data(), value.size() < kTrackValueSize ? value.size() : kTrackValueSize);
    std::memcpy(body + 20, &record.first_len, 2);
    std::memcpy(body + 22, &record.second_len, 2);
    std::memcpy(body + kTrackHeadSize, record.bytes, static_cast<std::size_t>(bytes));
    const int length = kTrackHeadSize + bytes;
    if (BuildHeader(message, kComponentTrackNotify, static_cast<uint16_t>(length)) == 0) {
        return kRefused;
    }
    return Send(message, length);
}

int EOSPFNSMMessageHandler::SendRouterAnnouncement(const uint32_t* interfaceId, const std::string& name,
                                                   const char* path, int pathLength, uint8_t type)
{
    if (m_sendThread.load() == nullptr) {
        return kNoThread;
    }
    // One list entry: a length byte and the router's dotted path.
    const int n = path == nullptr || pathLength < 0 ? 0 : (pathLength > 255 ? 255 : pathLength);
    uint8_t list[256];
    list[0] = static_cast<uint8_t>(n);
    if (n > 0) {
        std::memcpy(list + 1, path, static_cast<std::size_t>(n));
    }
    uint8_t message[kMessageSize] = {};
    const uint16_t nameLength = static_cast<uint16_t>(name.size() > kMaxBody ? kMaxBody : name.size());
    const int body = ov_nsm_encode_info_block(message + kHeaderSize, kMaxBody, name.data(), nameLength,
                                              interfaceId != nullptr ? *interfaceId : 0, 0, 0,
                                              static_cast<uint16_t>(n + 1), nullptr, list);
    if (body < 0 || BuildHeader(message, type, static_cast<uint16_t>(body)) == 0) {
        return kRefused;
    }
    return Send(message, body);
}

int EOSPFNSMMessageHandler::SendBgpLsData(ov_bgp_ls_info_context& context, uint32_t interfaceId,
                                          const std::string& name, const uint8_t* data, uint16_t dataLength,
                                          uint8_t flags, uint8_t protocolId, uint8_t operation)
{
    // The codec's view of this client: its thread and the handler's port.
    struct Sender : ENSMMessageSender {
        EOSPFNSMSendRecvThread* thread = nullptr;
        uint8_t port = 0;
        EmProto_eHal::NSMSendRecvThread* GetNSMThread() const override { return thread; }
        uint8_t GetNSMPort() const override { return port; }
    } sender;
    sender.thread = m_sendThread.load();
    if (sender.thread == nullptr) {
        return kNoThread;
    }
    EPort* port = m_handler != nullptr ? m_handler->GetPort() : nullptr;
    sender.port = static_cast<uint8_t>(port != nullptr ? port->GetPortNumber() : 0);
    // The name goes out up to its first NUL, as the codec measures it.
    return ov_bgp_ls_data_mesg_send_for_ospf(&sender, &context, interfaceId, name.c_str(), data, dataLength, flags,
                                             protocolId, operation)
               ? kSent
               : kRefused;
}
