#include "eNSMCodec.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ov_cursor.h"

namespace {

// The system name TLV the library sends: 20 bytes, NUL-padded.
constexpr std::size_t kSystemNameValue = 20;
// The TLVs the library writes.
constexpr uint32_t kLibraryLinkTlvs = kNsmLinkValue1 | kNsmLinkValue2 | kNsmLinkValue | kNsmLinkHardware |
                                      kNsmLinkSystemName;

template <class Block>
int EncodeBlock(uint8_t*& cursor, uint16_t& size, const Block& block)
{
    static_assert(sizeof(Block) <= 0xFFFF);
    return nsm_encode_bytes(&cursor, &size, &block, sizeof(Block));
}

template <class Block>
int DecodeBlock(const uint8_t*& cursor, uint16_t& size, Block& block)
{
    static_assert(sizeof(Block) <= 0xFFFF);
    return nsm_parse_bytes(&cursor, &size, &block, sizeof(Block));
}

}  // namespace

// --- header -------------------------------------------------------------------

int ov_nsm_encode_header(uint8_t*& cursor, uint16_t& size, const nsm_msg_hdr& header)
{
    return nsm_encode_header(&cursor, &size, &header);
}

int ov_nsm_decode_header(const uint8_t*& cursor, uint16_t& size, nsm_msg_hdr& header)
{
    return nsm_decode_header(&cursor, &size, &header);
}

void ov_nsm_header_length_to_host(nsm_msg_hdr* header)
{
    if (header != nullptr) {
        header->length = ntohs(header->length);
    }
}

void ov_nsm_header_length_to_net(nsm_msg_hdr* header)
{
    if (header != nullptr) {
        header->length = htons(header->length);
    }
}

// --- service --------------------------------------------------------------------

int ov_nsm_encode_service(uint8_t*& cursor, uint16_t& size, const nsm_msg_service& service)
{
    return nsm_encode_service(&cursor, &size, &service);
}

int ov_nsm_decode_service(const uint8_t*& cursor, uint16_t& size, nsm_msg_service& service)
{
    return nsm_parse_service(&cursor, &size, &service);
}

// --- link and address -----------------------------------------------------------

int ov_nsm_encode_tlv_header(uint8_t*& cursor, uint16_t& size, uint16_t type, uint16_t valueLength)
{
    if (valueLength > 0xFFFF - NSM_TLV_HEAD) {
        return -1;
    }
    uint8_t head[NSM_TLV_HEAD];
    ov_wr w;
    ov_wr_init(&w, head, sizeof head);
    ov_wr_u16_at(&w, NSM_TLV_TYPE, type);
    ov_wr_u16_at(&w, NSM_TLV_LENGTH, static_cast<uint16_t>(valueLength + NSM_TLV_HEAD));
    return nsm_encode_bytes(&cursor, &size, head, sizeof head);
}

namespace {

// The link with the TLVs of `presence` (TLV 12 in its 20 bytes, the name
// NUL-padded, written by the codec straight from the record's bytes); the
// record is not copied to change its presence word or system name.
int EncodeLink(uint8_t*& cursor, uint16_t& size, const nsm_msg_link& link, uint32_t presence)
{
    if (link.hw_len > kNsmMaxHardwareAddress) {
        return -1;
    }
    return nsm_encode_link_padded(&cursor, &size, &link, presence, link.opaque, link.opaque_len, kSystemNameValue);
}

}  // namespace

int ov_nsm_encode_link(uint8_t*& cursor, uint16_t& size, const nsm_msg_link& link)
{
    return EncodeLink(cursor, size, link, link.presence & kLibraryLinkTlvs);
}

int ov_nsm_encode_server_link(uint8_t*& cursor, uint16_t& size, const nsm_msg_link& link)
{
    if (link.pair_count > kNsmMaxTagPairs) {
        return -1;
    }
    uint32_t presence = link.presence & kLibraryLinkTlvs;
    if (link.pair_count != 0) {
        presence |= 1u << NSM_LINK_TLV_PAIRS;
    }
    return EncodeLink(cursor, size, link, presence);
}

int ov_nsm_decode_link(const uint8_t*& cursor, uint16_t& size, nsm_msg_link& link)
{
    // The codec refuses a record the library cannot hold before it writes
    // the caller's record, so no copy of it is needed to keep the old one.
    const int n = nsm_parse_link_within(&cursor, &size, &link, kNsmMaxHardwareAddress, kNsmMaxTagPairs);
    if (n < 0) {
        return -1;
    }
    link.presence &= ~(1u << NSM_LINK_TLV_PAIRS);
    return n;
}

int ov_nsm_decode_address(const uint8_t*& cursor, uint16_t& size, nsm_msg_address& address)
{
    nsm_msg_address read{};
    const uint8_t* p = cursor;
    uint16_t left = size;
    const int n = nsm_parse_address(&p, &left, &read);
    // Another family than IPv4 and IPv6 is read with its 16 address bytes
    // only, as the library always read it.
    if (n < 0 || (read.family != NSM_AF_IPV4 && read.family != NSM_AF_IPV6 && n != kNsmAddressSize)) {
        return -1;
    }
    address = read;
    cursor = p;
    size = left;
    return n;
}

// --- fixed blocks -----------------------------------------------------------------

int ov_nsm_encode_interface_request(uint8_t*& cursor, uint16_t& size, const nsm_msg_interface_request& block)
{
    return EncodeBlock(cursor, size, block);
}

int ov_nsm_encode_bfd_session(uint8_t*& cursor, uint16_t& size, const nsm_msg_bfd_session& block)
{
    return EncodeBlock(cursor, size, block);
}

int ov_nsm_decode_bfd_session(const uint8_t*& cursor, uint16_t& size, nsm_msg_bfd_session& block)
{
    return DecodeBlock(cursor, size, block);
}

int ov_nsm_encode_bfd_link_down(uint8_t*& cursor, uint16_t& size, const nsm_msg_bfd_link_down& block)
{
    return EncodeBlock(cursor, size, block);
}

int ov_nsm_decode_bfd_link_down(const uint8_t*& cursor, uint16_t& size, nsm_msg_bfd_link_down& block)
{
    return DecodeBlock(cursor, size, block);
}

int ov_nsm_encode_sr_update(uint8_t*& cursor, uint16_t& size, const nsm_msg_sr_update& block)
{
    return EncodeBlock(cursor, size, block);
}

int ov_nsm_decode_sr_label_request(const uint8_t*& cursor, uint16_t& size, nsm_msg_sr_label_request& block)
{
    return DecodeBlock(cursor, size, block);
}

int ov_nsm_encode_sr_label_reply(uint8_t*& cursor, uint16_t& size, const nsm_msg_sr_label_reply& block)
{
    return EncodeBlock(cursor, size, block);
}

int ov_nsm_encode_rsvp_block(uint8_t*& cursor, uint16_t& size, const nsm_msg_rsvp_block& block)
{
    return EncodeBlock(cursor, size, block);
}

int ov_nsm_decode_info_head(const uint8_t*& cursor, uint16_t& size, nsm_msg_info_head& head)
{
    return DecodeBlock(cursor, size, head);
}

// --- info block -------------------------------------------------------------------

int ov_nsm_encode_info_block(uint8_t* block, uint16_t room, const void* name, uint16_t nameLength, uint32_t id,
                             uint8_t kind, uint16_t dataLength, uint16_t listLength, const void* data,
                             const void* list)
{
    ov_nsm_info info{};
    info.head.marker = 1;
    info.head.kind = kind;
    info.head.id = id;
    info.head.nameLength = nameLength;
    info.head.dataLength = dataLength;
    info.head.listLength = listLength;
    // A string without bytes behind it is written as zeros of its length.
    info.name = static_cast<const uint8_t*>(name);
    info.data = static_cast<const uint8_t*>(data);
    info.list = static_cast<const uint8_t*>(list);
    uint8_t* cursor = block;
    return block == nullptr ? -1 : nsm_encode_info(&cursor, &room, &info);
}

int ov_nsm_decode_info_request(const uint8_t*& cursor, uint16_t& size, nsm_info_request& out)
{
    ov_nsm_info info;
    const uint8_t* p = cursor;
    uint16_t left = size;
    const int n = nsm_parse_info(&p, &left, &info);
    if (n < 0) {
        return -1;
    }
    nsm_info_request request;
    request.head = info.head;
    request.name.assign(reinterpret_cast<const char*>(info.name), info.head.nameLength);
    request.data = info.head.dataLength != 0 ? info.data : nullptr;
    request.data_length = info.head.dataLength;
    uint16_t offset = 0;
    ov_nsm_raw entry;
    while (nsm_info_next_entry(&info, &offset, &entry)) {
        request.entries.emplace_back(reinterpret_cast<const char*>(entry.data), entry.length);
    }
    out = std::move(request);
    cursor = p;
    size = left;
    return n;
}

// --- texts ----------------------------------------------------------------------

std::string ov_nsm_interface_name(const char (&name)[kNsmInterfaceNameSize])
{
    return std::string(name, strnlen(name, kNsmInterfaceNameSize));
}

void ov_nsm_set_interface_name(char (&field)[kNsmInterfaceNameSize], const std::string& name)
{
    std::memset(field, 0, kNsmInterfaceNameSize);
    std::memcpy(field, name.data(), name.size() < kNsmInterfaceNameSize ? name.size() : kNsmInterfaceNameSize);
}

std::string ov_nsm_link_system_name(const nsm_msg_link& link)
{
    if (link.opaque == nullptr) {
        return {};
    }
    const char* text = reinterpret_cast<const char*>(link.opaque);
    return std::string(text, strnlen(text, link.opaque_len));
}

void ov_nsm_link_set_system_name(nsm_msg_link& link, const std::string& name)
{
    link.opaque = reinterpret_cast<const uint8_t*>(name.data());
    link.opaque_len = static_cast<uint16_t>(std::min<std::size_t>(name.size(), 0xFFFF));
}

nsm_msg_bfd_session ov_nsm_bfd_session_block(uint32_t ifindex, const std::string& name, bool ipv6,
                                             const uint8_t* address, uint32_t protocol)
{
    nsm_msg_bfd_session block{};
    block.marker = 1;
    block.ifindex = ifindex;
    ov_nsm_set_interface_name(block.ifname, name);
    block.family = ipv6 ? 10 : 2;
    if (address != nullptr) std::memcpy(block.address, address, sizeof block.address);
    block.protocol_id = protocol;
    return block;
}

namespace {
std::string HexText(const unsigned char* bytes, const char* separator)
{
    std::string out;
    char pair[4];
    for (int i = 0; i < 8; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        if (i != 0) out += separator;
        out += pair;
    }
    return out;
}
}  // namespace

std::string EHexColonText(const unsigned char* bytes)
{
    return HexText(bytes, ":");
}

std::string EHexBlankText(const unsigned char* bytes)
{
    return HexText(bytes, " ");
}
