// The NSM message codec on the side of the library: the library's forms of
// the header and of the bodies it sends to or reads from the NSM server on
// its UNIX socket, over the one NSM codec (ov_nsm_codec.h) that the daemons
// and the NSM stand-in use as well. The records are the codec's; the
// library's names for them are below.
//
// Bodies come in three forms: encoded bodies (fields one by one in network
// byte order: service request and reply, link and address messages), fixed
// blocks copied byte for byte in host order (the server runs on the same
// processor), and the info block (a 16-byte head in host order followed by
// up to three byte strings).
//
// Codec convention: every encoder and decoder takes a cursor (advanced in
// place), the remaining size (decreased in place) and a record, and returns
// the bytes written or read, or -1 when the bytes do not hold what the
// record needs; nothing is consumed then. Decoders check every length that
// comes from the peer against what is left of the body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ov_nsm_codec.h"

// Message types (direction seen from the library).
enum : uint8_t {
    kNsmServiceRequest = NSM_MSG_SERVICE_REQUEST,
    kNsmServiceReply = NSM_MSG_SERVICE_REPLY,
    kNsmLinkAdd = NSM_MSG_LINK_ADD,
    kNsmLinkChange = NSM_MSG_LINK_ATTR_UPDATE,
    kNsmAddressAdd = NSM_MSG_ADDR_ADD,
    kNsmAddressDelete = NSM_MSG_ADDR_DELETE,
    kNsmInterfaceRegister = NSM_MSG_IF_REGISTER,
    kNsmInterfaceDeregister = NSM_MSG_IF_DEREGISTER,
    kNsmBfdSessionStart = NSM_MSG_BFD_SESSION_START,
    kNsmBfdSessionStop = NSM_MSG_BFD_SESSION_STOP,
    kNsmBfdLinkDown = NSM_MSG_BFD_LINK_DOWN,
    kNsmInfo = NSM_MSG_INFO,  // INFO request in, BGP-LS data out
    kNsmSrLabelRequest = NSM_MSG_SR_LABEL_REQUEST,
    kNsmSrUpdate = NSM_MSG_SR_UPDATE,
};

inline constexpr int kNsmHeaderSize = NSM_MSG_HEADER_SIZE;
// Types above the last entry of a client's handler table use that entry.
inline constexpr int kNsmHandlerTableSize = 90;
inline constexpr int kNsmInterfaceNameSize = NSM_IFNAME_SIZE;
inline constexpr int kNsmMaxHardwareAddress = 20;
inline constexpr int kNsmMaxTagPairs = 6;

// Protocol ids of the clients.
inline constexpr uint32_t kNsmProtocolOSPF = 4;
inline constexpr uint32_t kNsmProtocolRSVP = 8;
inline constexpr uint32_t kNsmProtocolISIS = 9;

// Records of the codec. A service request's version is 1.
using nsm_msg_service = ov_nsm_service;
// The library's link record holds at most 20 hardware address bytes and 6
// tag pairs: a message with more is refused. TLV 13 sets no presence bit.
// TLV 12, the system name, points into the decoded message (see
// ov_nsm_link_system_name); the library writes it as 20 bytes, NUL-padded.
using nsm_msg_link = ov_nsm_link;
using nsm_msg_address = ov_nsm_address;
using nsm_tag_pair = ov_nsm_pair;
inline constexpr uint16_t kNsmServiceVersion = 1;
inline constexpr int kNsmServiceSize = NSM_SERVICE_SIZE;

// Presence bits of the link TLVs.
enum : uint32_t {
    kNsmLinkValue1 = 1u << NSM_LINK_TLV_FLAGS,
    kNsmLinkValue2 = 1u << NSM_LINK_TLV_VALUE2,
    kNsmLinkValue = 1u << NSM_LINK_TLV_VALUE3,
    kNsmLinkHardware = 1u << NSM_LINK_TLV_HW_ADDR,
    kNsmLinkSystemName = 1u << NSM_LINK_TLV_OPAQUE
};

inline constexpr int kNsmLinkFixedSize = NSM_LINK_FIXED_SIZE;

// The size of an address message of a family other than IPv4 and IPv6.
inline constexpr int kNsmAddressSize = NSM_ADDR_ANY_SIZE;

// The fixed blocks (nsm_msg_interface_request, nsm_msg_bfd_session,
// nsm_msg_bfd_link_down, nsm_msg_sr_update, nsm_msg_sr_label_request,
// nsm_msg_rsvp_block, nsm_msg_info_head) are those of ov_wire_nsm.h; bytes
// not named are 0 when the library sends.

// An INFO request with its strings checked against the body; the
// pointers point into the received message.
struct nsm_info_request {
    nsm_msg_info_head head{};
    std::string name;
    const uint8_t* data = nullptr;
    uint16_t data_length = 0;
    std::vector<std::string> entries;  // string 3: entries of a length byte and that many bytes
};

// Header.
int ov_nsm_encode_header(uint8_t*& cursor, uint16_t& size, const nsm_msg_hdr& header);
int ov_nsm_decode_header(const uint8_t*& cursor, uint16_t& size, nsm_msg_hdr& header);
void ov_nsm_header_length_to_host(nsm_msg_hdr* header);
void ov_nsm_header_length_to_net(nsm_msg_hdr* header);

// Service request and reply.
int ov_nsm_encode_service(uint8_t*& cursor, uint16_t& size, const nsm_msg_service& service);
// 16 plus every TLV of a reply, each skipped by its length.
int ov_nsm_decode_service(const uint8_t*& cursor, uint16_t& size, nsm_msg_service& service);

// Link and address.
int ov_nsm_encode_tlv_header(uint8_t*& cursor, uint16_t& size, uint16_t type, uint16_t valueLength);
int ov_nsm_encode_link(uint8_t*& cursor, uint16_t& size, const nsm_msg_link& link);
// The link as the NSM server writes it to the library: the same, and the
// tag pairs (TLV 13) behind when the record holds any.
int ov_nsm_encode_server_link(uint8_t*& cursor, uint16_t& size, const nsm_msg_link& link);
// Refuses a TLV whose value runs past the body or whose content does not
// fit its value or the record (more than 20 address bytes, more than 6
// pairs).
int ov_nsm_decode_link(const uint8_t*& cursor, uint16_t& size, nsm_msg_link& link);
// The fixed part, then the address by the family: 4 bytes and a 4-byte
// destination for IPv4 (154 bytes), 16 and 16 for IPv6 (178), 16 bytes of
// address for any other family (162).
int ov_nsm_decode_address(const uint8_t*& cursor, uint16_t& size, nsm_msg_address& address);

// Fixed blocks.
int ov_nsm_encode_interface_request(uint8_t*& cursor, uint16_t& size, const nsm_msg_interface_request& block);
int ov_nsm_encode_bfd_session(uint8_t*& cursor, uint16_t& size, const nsm_msg_bfd_session& block);
int ov_nsm_decode_bfd_session(const uint8_t*& cursor, uint16_t& size, nsm_msg_bfd_session& block);
int ov_nsm_encode_bfd_link_down(uint8_t*& cursor, uint16_t& size, const nsm_msg_bfd_link_down& block);
int ov_nsm_decode_bfd_link_down(const uint8_t*& cursor, uint16_t& size, nsm_msg_bfd_link_down& block);
int ov_nsm_encode_sr_update(uint8_t*& cursor, uint16_t& size, const nsm_msg_sr_update& block);
int ov_nsm_decode_sr_label_request(const uint8_t*& cursor, uint16_t& size, nsm_msg_sr_label_request& block);
// In the byte order of the request block (85) it answers.
int ov_nsm_encode_sr_label_reply(uint8_t*& cursor, uint16_t& size, const nsm_msg_sr_label_reply& block);
int ov_nsm_encode_rsvp_block(uint8_t*& cursor, uint16_t& size, const nsm_msg_rsvp_block& block);
int ov_nsm_decode_info_head(const uint8_t*& cursor, uint16_t& size, nsm_msg_info_head& head);

// The info block: head (its length field left 0) and the three strings.
// 16 plus the three lengths, or -1 for a null block or too little room.
int ov_nsm_encode_info_block(uint8_t* block, uint16_t room, const void* name, uint16_t nameLength, uint32_t id,
                             uint8_t kind, uint16_t dataLength, uint16_t listLength, const void* data,
                             const void* list);
// An INFO request: the head and the strings behind it, each length checked
// against what is left.
int ov_nsm_decode_info_request(const uint8_t*& cursor, uint16_t& size, nsm_info_request& request);

// The BFD session block (17 and 18) of a client's request for a session
// to `address` (16 bytes as the address holds them; IPv4 in the first 4):
// marker 1, the interface, family 10 for IPv6 and 2 otherwise, and the
// client's protocol id.
nsm_msg_bfd_session ov_nsm_bfd_session_block(uint32_t ifindex, const std::string& name, bool ipv6,
                                             const uint8_t* address, uint32_t protocol);

// The interface name of a received block: up to its first NUL, at most the
// 132 bytes of the field.
std::string ov_nsm_interface_name(const char (&name)[kNsmInterfaceNameSize]);
// Copies a name into a 132-byte field, NUL-padded (cut to the field).
void ov_nsm_set_interface_name(char (&field)[kNsmInterfaceNameSize], const std::string& name);
// The system name of a link record (TLV 12) up to its first NUL; empty
// without one.
std::string ov_nsm_link_system_name(const nsm_msg_link& link);
// Points the record's TLV 12 at the bytes of `name`, which must outlive the
// record's use.
void ov_nsm_link_set_system_name(nsm_msg_link& link, const std::string& name);
void ov_nsm_link_set_system_name(nsm_msg_link& link, std::string&& name) = delete;
template <std::size_t N>
void ov_nsm_link_set_system_name(nsm_msg_link& link, const char (&name)[N])
{
    link.opaque = reinterpret_cast<const uint8_t*>(name);
    link.opaque_len = static_cast<uint16_t>(strnlen(name, N));
}

// 8 bytes as lower-case hex pairs joined by ":" or by a blank.
std::string EHexColonText(const unsigned char* bytes);
std::string EHexBlankText(const unsigned char* bytes);
