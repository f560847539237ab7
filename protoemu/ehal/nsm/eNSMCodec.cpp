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

// Link TLV types.
enum LinkTlv : uint16_t {
    kLinkTlvValue1 = 1,
    kLinkTlvValue2 = 2,
    kLinkTlvValue = 3,
    kLinkTlvHardware = 8,
    kLinkTlvSystemName = 12,
    kLinkTlvTagPairs = 13,
};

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
    EWireWriter w(cursor, size);
    if (!w.Has(kNsmHeaderSize)) {
        return -1;
    }
    w.U8(header.port);
    w.U8(header.type);
    w.U16(header.length);
    w.U32(header.message_id);
    return Commit(cursor, size, w.Position());
}

int ov_nsm_decode_header(const uint8_t*& cursor, uint16_t& size, nsm_msg_hdr& header)
{
    EWireReader r(cursor, size);
    if (!r.Has(kNsmHeaderSize)) {
        return -1;
    }
    r.U8(header.port);
    r.U8(header.type);
    r.U16(header.length);
    r.U32(header.message_id);
    return Commit(cursor, size, r.Position());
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
    EWireWriter w(cursor, size);
    if (!w.Has(kNsmServiceSize)) {
        return -1;
    }
    w.U16(service.version);
    w.U16(service.reserved);
    w.U32(service.protocol_id);
    w.U32(service.client_id);
    w.U32(service.bits);
    return Commit(cursor, size, w.Position());
}

int ov_nsm_decode_service(const uint8_t*& cursor, uint16_t& size, nsm_msg_service& service)
{
    EWireReader r(cursor, size);
    nsm_msg_service s;
    if (!r.U16(s.version) || !r.U16(s.reserved) || !r.U32(s.protocol_id) || !r.U32(s.client_id) ||
        !r.U32(s.bits)) {
        return -1;
    }
    while (r.Left() != 0) {
        uint16_t type = 0, length = 0;
        if (!r.U16(type) || !r.U16(length) || length < 4 || !r.Skip(length - 4u)) {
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
    if (valueLength > 0xFFFF - 4 || !w.Has(4)) {
        return -1;
    }
    w.U16(type);
    w.U16(static_cast<uint16_t>(valueLength + 4));
    return Commit(cursor, size, 4);
}

int ov_nsm_encode_link(uint8_t*& cursor, uint16_t& size, const nsm_msg_link& link)
{
    if (link.hardware_length > kNsmMaxHardwareAddress) {
        return -1;
    }
    // The whole message measured first: when it fits, it is written with
    // no further bounds check per field.
    std::size_t total = kNsmLinkFixedSize;
    total += (link.presence & kNsmLinkValue1) ? 8 : 0;
    total += (link.presence & kNsmLinkValue2) ? 8 : 0;
    total += (link.presence & kNsmLinkValue) ? 8 : 0;
    total += (link.presence & kNsmLinkHardware) ? 4 + 6 + link.hardware_length : 0;
    total += (link.presence & kNsmLinkSystemName) ? 4 + 20 : 0;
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
            u16(static_cast<uint16_t>(valueLength + 4));
        };
        u32(link.system_ifindex);
        u32(link.ifindex);
        std::memcpy(p, link.ifname, kNsmInterfaceNameSize);
        p += kNsmInterfaceNameSize;
        u32(link.carried1);
        u32(link.carried2);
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
            tlv(kLinkTlvHardware, static_cast<uint16_t>(6 + link.hardware_length));
            u16(link.hardware_type);
            u32(link.hardware_length);
            std::memcpy(p, link.hardware_address, link.hardware_length);
            p += link.hardware_length;
        }
        if (link.presence & kNsmLinkSystemName) {
            tlv(kLinkTlvSystemName, 20);
            const std::size_t n = link.system_name.size() < 20 ? link.system_name.size() : 20;
            std::memcpy(p, link.system_name.data(), n);
            std::memset(p + n, 0, 20 - n);
            p += 20;
        }
        return Commit(cursor, size, static_cast<std::size_t>(p - cursor));
    }
    EWireWriter w(cursor, size);
    w.U32(link.system_ifindex);
    w.U32(link.ifindex);
    w.Bytes(link.ifname, kNsmInterfaceNameSize);
    w.U32(link.carried1);
    w.U32(link.carried2);
    auto tlv = [&w](uint16_t type, uint16_t valueLength) {
        w.U16(type);
        w.U16(static_cast<uint16_t>(valueLength + 4));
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
        tlv(kLinkTlvHardware, static_cast<uint16_t>(6 + link.hardware_length));
        w.U16(link.hardware_type);
        w.U32(link.hardware_length);
        w.Bytes(link.hardware_address, link.hardware_length);
    }
    if (link.presence & kNsmLinkSystemName) {
        char name[20] = {};
        std::memcpy(name, link.system_name.data(), link.system_name.size() < 20 ? link.system_name.size() : 20);
        tlv(kLinkTlvSystemName, 20);
        w.Bytes(name, 20);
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
        if (!r.U16(type) || !r.U16(length) || length < 4 || !r.Has(length - 4u)) {
            return false;
        }
        EWireReader v(r.Here(), length - 4u);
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
        r.Skip(length - 4u);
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
    r.U32(out.system_ifindex);
    r.U32(out.ifindex);
    r.Bytes(out.ifname, kNsmInterfaceNameSize);
    r.U32(out.carried1);
    r.U32(out.carried2);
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
    if (!r.Has(kNsmAddressSize)) {
        return -1;
    }
    nsm_msg_address a;
    r.U32(a.ifindex);
    r.Bytes(a.ifname, kNsmInterfaceNameSize);
    r.U32(a.carried1);
    r.Bytes(a.carried2, 3);
    r.U8(a.prefix_length);
    r.U16(a.carried3);
    r.Bytes(a.address, 16);
    out = a;
    return Commit(cursor, size, r.Position());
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
