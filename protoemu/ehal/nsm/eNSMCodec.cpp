#include "eNSMCodec.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "eWireBytes.h"

using EmProto_Wire::EWireReader;
using EmProto_Wire::EWireWriter;
using EmProto_Wire::Store16;
using EmProto_Wire::Store32;

namespace {

// Link TLV types of ov_wire_nsm.h.
enum LinkTlv : uint16_t {
    kLinkTlvValue1 = NSM_LINK_TLV_FLAGS,
    kLinkTlvValue2 = NSM_LINK_TLV_VALUE2,
    kLinkTlvValue = NSM_LINK_TLV_VALUE3,
    kLinkTlvHardware = NSM_LINK_TLV_HW_ADDR,
    kLinkTlvSystemName = NSM_LINK_TLV_OPAQUE,
    kLinkTlvTagPairs = NSM_LINK_TLV_PAIRS,
};
// The system name TLV the library sends: 20 bytes, NUL-padded.
constexpr std::size_t kSystemNameValue = 20;

// Commits a finished encode or decode: advances the cursor and takes the
// bytes from the remaining size.
template <class Cursor>
int Commit(Cursor& cursor, uint16_t& size, std::size_t used)
{
    cursor += used;
    size = static_cast<uint16_t>(size - used);
    return static_cast<int>(used);
}

template <class Block>
int EncodeBlock(uint8_t*& cursor, uint16_t& size, const Block& block)
{
    if (cursor == nullptr || size < sizeof(Block)) {
        return -1;
    }
    std::memcpy(cursor, &block, sizeof(Block));
    return Commit(cursor, size, sizeof(Block));
}

template <class Block>
int DecodeBlock(const uint8_t*& cursor, uint16_t& size, Block& block)
{
    if (cursor == nullptr || size < sizeof(Block)) {
        return -1;
    }
    std::memcpy(&block, cursor, sizeof(Block));
    return Commit(cursor, size, sizeof(Block));
}

}  // namespace

// --- header -------------------------------------------------------------------

int ov_nsm_encode_header(uint8_t*& cursor, uint16_t& size, const nsm_msg_hdr& header)
{
    if (cursor == nullptr || size < kNsmHeaderSize) {
        return -1;
    }
    cursor[NSM_HDR_PORT] = header.port;
    cursor[NSM_HDR_TYPE] = header.type;
    Store16(cursor + NSM_HDR_LENGTH, header.length);
    Store32(cursor + NSM_HDR_MESSAGE_ID, header.message_id);
    return Commit(cursor, size, kNsmHeaderSize);
}

int ov_nsm_decode_header(const uint8_t*& cursor, uint16_t& size, nsm_msg_hdr& header)
{
    EWireReader r(cursor, size);
    nsm_msg_hdr h;
    if (!r.PeekU8(NSM_HDR_PORT, h.port) || !r.PeekU8(NSM_HDR_TYPE, h.type) || !r.PeekU16(NSM_HDR_LENGTH, h.length) ||
        !r.PeekU32(NSM_HDR_MESSAGE_ID, h.message_id)) {
        return -1;
    }
    header = h;
    return Commit(cursor, size, kNsmHeaderSize);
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
    if (cursor == nullptr || size < kNsmServiceSize) {
        return -1;
    }
    Store16(cursor + NSM_SVC_VERSION, service.version);
    Store16(cursor + NSM_SVC_RESERVED, service.reserved);
    Store32(cursor + NSM_SVC_PROTOCOL_ID, service.protocol_id);
    Store32(cursor + NSM_SVC_CLIENT_ID, service.client_id);
    Store32(cursor + NSM_SVC_BITS, service.bits);
    return Commit(cursor, size, kNsmServiceSize);
}

int ov_nsm_decode_service(const uint8_t*& cursor, uint16_t& size, nsm_msg_service& service)
{
    EWireReader r(cursor, size);
    nsm_msg_service s;
    if (!r.PeekU16(NSM_SVC_VERSION, s.version) || !r.PeekU16(NSM_SVC_RESERVED, s.reserved) ||
        !r.PeekU32(NSM_SVC_PROTOCOL_ID, s.protocol_id) || !r.PeekU32(NSM_SVC_CLIENT_ID, s.client_id) ||
        !r.PeekU32(NSM_SVC_BITS, s.bits)) {
        return -1;
    }
    r.Skip(kNsmServiceSize);
    while (r.Left() != 0) {
        uint16_t length = 0;
        if (!r.PeekU16(r.Position() + NSM_TLV_LENGTH, length) || length < NSM_TLV_HEAD || !r.Skip(length)) {
            return -1;
        }
    }
    service = s;
    return Commit(cursor, size, r.Position());
}

// --- link and address -----------------------------------------------------------

int ov_nsm_encode_tlv_header(uint8_t*& cursor, uint16_t& size, uint16_t type, uint16_t valueLength)
{
    EWireWriter w(cursor, size);
    if (valueLength > 0xFFFF - NSM_TLV_HEAD || !w.Has(NSM_TLV_HEAD)) {
        return -1;
    }
    w.U16(type);
    w.U16(static_cast<uint16_t>(valueLength + NSM_TLV_HEAD));
    return Commit(cursor, size, NSM_TLV_HEAD);
}

int ov_nsm_encode_link(uint8_t*& cursor, uint16_t& size, const nsm_msg_link& link)
{
    if (link.hardware_length > kNsmMaxHardwareAddress) {
        return -1;
    }
    // The whole message measured first: when it fits, it is written with
    // no further bounds check per field.
    std::size_t total = kNsmLinkFixedSize;
    total += (link.presence & kNsmLinkValue1) ? NSM_TLV_HEAD + 4 : 0;
    total += (link.presence & kNsmLinkValue2) ? NSM_TLV_HEAD + 4 : 0;
    total += (link.presence & kNsmLinkValue) ? NSM_TLV_HEAD + 4 : 0;
    total += (link.presence & kNsmLinkHardware) ? NSM_TLV_HEAD + NSM_HW_ADDRESS + link.hardware_length : 0;
    total += (link.presence & kNsmLinkSystemName) ? NSM_TLV_HEAD + kSystemNameValue : 0;
    if (cursor != nullptr && total <= size) {
        uint8_t* p = cursor;
        auto u16 = [&p](uint16_t v) {
            Store16(p, v);
            p += 2;
        };
        auto u32 = [&p](uint32_t v) {
            Store32(p, v);
            p += 4;
        };
        auto tlv = [&u16](uint16_t type, uint16_t valueLength) {
            u16(type);
            u16(static_cast<uint16_t>(valueLength + NSM_TLV_HEAD));
        };
        Store32(p + NSM_LINK_IFINDEX, link.system_ifindex);
        Store32(p + NSM_LINK_ID, link.ifindex);
        std::memcpy(p + NSM_LINK_NAME, link.ifname, kNsmInterfaceNameSize);
        Store32(p + NSM_LINK_ATTR1, link.carried1);
        Store32(p + NSM_LINK_ATTR2, link.carried2);
        p += kNsmLinkFixedSize;
        if (link.presence & kNsmLinkValue1) {
            tlv(kLinkTlvValue1, 4);
            u32(link.value1);
        }
        if (link.presence & kNsmLinkValue2) {
            tlv(kLinkTlvValue2, 4);
            u32(link.value2);
        }
        if (link.presence & kNsmLinkValue) {
            tlv(kLinkTlvValue, 4);
            u32(link.link_value);
        }
        if (link.presence & kNsmLinkHardware) {
            tlv(kLinkTlvHardware, static_cast<uint16_t>(NSM_HW_ADDRESS + link.hardware_length));
            Store16(p + NSM_HW_TYPE, link.hardware_type);
            Store32(p + NSM_HW_LENGTH, link.hardware_length);
            std::memcpy(p + NSM_HW_ADDRESS, link.hardware_address, link.hardware_length);
            p += NSM_HW_ADDRESS + link.hardware_length;
        }
        if (link.presence & kNsmLinkSystemName) {
            tlv(kLinkTlvSystemName, kSystemNameValue);
            const std::size_t n = std::min(link.system_name.size(), kSystemNameValue);
            std::memcpy(p, link.system_name.data(), n);
            std::memset(p + n, 0, kSystemNameValue - n);
            p += kSystemNameValue;
        }
        return Commit(cursor, size, static_cast<std::size_t>(p - cursor));
    }
    // Too little room: as much as fits is written and the encode fails.
    EWireWriter w(cursor, size);
    w.U32(link.system_ifindex);
    w.U32(link.ifindex);
    w.Bytes(link.ifname, kNsmInterfaceNameSize);
    w.U32(link.carried1);
    w.U32(link.carried2);
    auto tlv = [&w](uint16_t type, uint16_t valueLength) {
        w.U16(type);
        w.U16(static_cast<uint16_t>(valueLength + NSM_TLV_HEAD));
    };
    if (link.presence & kNsmLinkValue1) {
        tlv(kLinkTlvValue1, 4);
        w.U32(link.value1);
    }
    if (link.presence & kNsmLinkValue2) {
        tlv(kLinkTlvValue2, 4);
        w.U32(link.value2);
    }
    if (link.presence & kNsmLinkValue) {
        tlv(kLinkTlvValue, 4);
        w.U32(link.link_value);
    }
    if (link.presence & kNsmLinkHardware) {
        tlv(kLinkTlvHardware, static_cast<uint16_t>(NSM_HW_ADDRESS + link.hardware_length));
        w.U16(link.hardware_type);
        w.U32(link.hardware_length);
        w.Bytes(link.hardware_address, link.hardware_length);
    }
    if (link.presence & kNsmLinkSystemName) {
        char name[kSystemNameValue] = {};
        std::memcpy(name, link.system_name.data(), std::min(link.system_name.size(), kSystemNameValue));
        tlv(kLinkTlvSystemName, kSystemNameValue);
        w.Bytes(name, kSystemNameValue);
    }
    if (w.Failed()) {
        return -1;
    }
    return Commit(cursor, size, w.Position());
}

namespace {

// What the TLVs behind a link message's fixed part carry, gathered in one
// pass over them before anything is written to the caller's record (a
// refused message leaves that as it was). Each field as the record holds
// it after reading the TLVs in order into a fresh record: a TLV given twice
// counts as written twice.
struct LinkTlvs {
    uint32_t presence = 0;
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    uint32_t linkValue = 0;
    uint16_t hardwareType = 0;
    uint32_t hardwareLength = 0;
    const char* systemName = nullptr;  // inside the message
    std::size_t systemNameLength = 0;
    uint8_t pairCount = 0;
    // The two arrays are zeroed by the first TLV that writes into them (a
    // later one overwrites only its own length); until then they read as
    // zeros without being filled, which keeps a message without them cheap.
    bool hardwareSeen = false;
    bool pairsSeen = false;
    uint8_t hardwareAddress[kNsmMaxHardwareAddress];
    uint16_t pairs[kNsmMaxTagPairs][2];
};

// Each TLV is read inside its own value: content that does not fit the
// value or the record refuses the message.
bool ReadLinkTlvs(EWireReader r, LinkTlvs& t)
{
    while (r.Left() != 0) {
        uint16_t type = 0, length = 0;
        if (!r.U16(type) || !r.U16(length) || length < NSM_TLV_HEAD || !r.Has(length - std::size_t{NSM_TLV_HEAD})) {
            return false;
        }
        EWireReader v(r.Here(), length - std::size_t{NSM_TLV_HEAD});
        switch (type) {
        case kLinkTlvValue1:
            if (!v.U32(t.value1)) return false;
            t.presence |= kNsmLinkValue1;
            break;
        case kLinkTlvValue2:
            if (!v.U32(t.value2)) return false;
            t.presence |= kNsmLinkValue2;
            break;
        case kLinkTlvValue:
            if (!v.U32(t.linkValue)) return false;
            t.presence |= kNsmLinkValue;
            break;
        case kLinkTlvHardware: {
            uint16_t hardwareType = 0;
            uint32_t hardwareLength = 0;
            if (!v.U16(hardwareType) || !v.U32(hardwareLength) || hardwareLength > kNsmMaxHardwareAddress ||
                !v.Has(hardwareLength)) {
                return false;
            }
            t.hardwareType = hardwareType;
            t.hardwareLength = hardwareLength;
            if (!t.hardwareSeen) {
                std::memset(t.hardwareAddress, 0, sizeof t.hardwareAddress);
                t.hardwareSeen = true;
            }
            v.Bytes(t.hardwareAddress, hardwareLength);
            t.presence |= kNsmLinkHardware;
            break;
        }
        case kLinkTlvSystemName: {
            const std::size_t n = v.Left();
            t.systemName = reinterpret_cast<const char*>(v.Here());
            t.systemNameLength = strnlen(t.systemName, n);
            t.presence |= kNsmLinkSystemName;
            break;
        }
        case kLinkTlvTagPairs: {
            uint8_t count = 0;
            if (!v.U8(count) || count > kNsmMaxTagPairs || !v.Has(std::size_t{count} * 4)) return false;
            if (!t.pairsSeen) {
                std::memset(t.pairs, 0, sizeof t.pairs);
                t.pairsSeen = true;
            }
            for (uint8_t i = 0; i < count; ++i) {
                v.U16(t.pairs[i][0]);
                v.U16(t.pairs[i][1]);
            }
            t.pairCount = count;
            break;
        }
        default:
            break;
        }
        r.Skip(length - std::size_t{NSM_TLV_HEAD});
    }
    return true;
}

}  // namespace

int ov_nsm_decode_link(const uint8_t*& cursor, uint16_t& size, nsm_msg_link& out)
{
    EWireReader r(cursor, size);
    if (!r.Has(kNsmLinkFixedSize)) {
        return -1;
    }
    LinkTlvs t;
    if (!ReadLinkTlvs(EWireReader(cursor + kNsmLinkFixedSize, size - std::size_t{kNsmLinkFixedSize}), t)) {
        return -1;
    }
    r.PeekU32(NSM_LINK_IFINDEX, out.system_ifindex);
    r.PeekU32(NSM_LINK_ID, out.ifindex);
    r.PeekBytes(NSM_LINK_NAME, kNsmInterfaceNameSize, out.ifname);
    r.PeekU32(NSM_LINK_ATTR1, out.carried1);
    r.PeekU32(NSM_LINK_ATTR2, out.carried2);
    // What no TLV of this message sets reads as in a fresh record.
    out.presence = t.presence;
    out.value1 = t.value1;
    out.value2 = t.value2;
    out.link_value = t.linkValue;
    out.hardware_type = t.hardwareType;
    out.hardware_length = t.hardwareLength;
    if (t.hardwareSeen) {
        std::memcpy(out.hardware_address, t.hardwareAddress, sizeof out.hardware_address);
    } else {
        std::memset(out.hardware_address, 0, sizeof out.hardware_address);
    }
    if (t.systemName != nullptr) {
        out.system_name.assign(t.systemName, t.systemNameLength);
    } else {
        out.system_name.clear();
    }
    out.pair_count = t.pairCount;
    for (int i = 0; i < kNsmMaxTagPairs; ++i) {
        out.pairs[i].first = t.pairsSeen ? t.pairs[i][0] : 0;
        out.pairs[i].second = t.pairsSeen ? t.pairs[i][1] : 0;
    }
    return Commit(cursor, size, size);
}

int ov_nsm_decode_address(const uint8_t*& cursor, uint16_t& size, nsm_msg_address& out)
{
    EWireReader r(cursor, size);
    nsm_msg_address a;
    if (!r.PeekU16(NSM_ADDR_FAMILY, a.carried3)) {
        return -1;
    }
    // The server writes the address and the destination in the size of the
    // family (the writer's layout holds); another family is read as the 16
    // address bytes it always was.
    std::size_t whole = kNsmAddressSize;
    std::size_t addressLength = sizeof a.address;
    if (a.carried3 == NSM_AF_IPV4) {
        whole = NSM_ADDR_IPV4_SIZE;
        addressLength = 4;
    } else if (a.carried3 == NSM_AF_IPV6) {
        whole = NSM_ADDR_IPV6_SIZE;
    }
    if (!r.Has(whole)) {
        return -1;
    }
    r.PeekU32(NSM_ADDR_ID, a.ifindex);
    r.PeekBytes(NSM_ADDR_NAME, kNsmInterfaceNameSize, a.ifname);
    r.PeekU32(NSM_ADDR_ATTR, a.carried1);
    r.PeekBytes(NSM_ADDR_FLAGS, sizeof a.carried2, a.carried2);
    r.PeekU8(NSM_ADDR_PREFIX_LENGTH, a.prefix_length);
    r.PeekBytes(NSM_ADDR_ADDRESS, addressLength, a.address);
    out = a;
    return Commit(cursor, size, whole);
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
    const std::size_t total = sizeof(nsm_msg_info_head) + nameLength + dataLength + listLength;
    if (block == nullptr || room < total) {
        return -1;
    }
    nsm_msg_info_head head{};
    head.marker = 1;
    head.kind = kind;
    head.length = 0;
    head.id = id;
    head.nameLength = nameLength;
    head.dataLength = dataLength;
    head.listLength = listLength;
    head.zero = 0;
    EWireWriter w(block, room);
    w.Bytes(&head, sizeof head);
    // A string without bytes behind it is written as zeros of its length.
    const void* strings[3] = {name, data, list};
    const uint16_t lengths[3] = {nameLength, dataLength, listLength};
    for (int i = 0; i < 3; ++i) {
        if (strings[i] != nullptr) {
            w.Bytes(strings[i], lengths[i]);
        } else {
            w.Zeros(lengths[i]);
        }
    }
    return static_cast<int>(total);
}

int ov_nsm_decode_info_request(const uint8_t*& cursor, uint16_t& size, nsm_info_request& out)
{
    EWireReader r(cursor, size);
    nsm_info_request request;
    if (!r.Bytes(&request.head, sizeof request.head)) {
        return -1;
    }
    const nsm_msg_info_head& h = request.head;
    if (!r.Has(static_cast<std::size_t>(h.nameLength) + h.dataLength + h.listLength)) {
        return -1;
    }
    request.name.assign(reinterpret_cast<const char*>(r.Here()), h.nameLength);
    r.Skip(h.nameLength);
    request.data = h.dataLength != 0 ? r.Here() : nullptr;
    request.data_length = h.dataLength;
    r.Skip(h.dataLength);
    EWireReader list(r.Here(), h.listLength);
    while (list.Left() != 0) {
        uint8_t n = 0;
        list.U8(n);
        if (!list.Has(n)) {
            return -1;
        }
        request.entries.emplace_back(reinterpret_cast<const char*>(list.Here()), n);
        list.Skip(n);
    }
    r.Skip(h.listLength);
    out = std::move(request);
    return Commit(cursor, size, r.Position());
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
