// The NSM message codec on the side of the library: the 8-byte header and
// every body the library sends to or reads from the NSM server on its UNIX
// socket. The layouts, the header and the fixed blocks are the shared ones
// of ov_wire_nsm.h, which the daemons' NSM client uses as well; the records
// here are the library's decoded forms.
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

#include <cstdint>
#include <string>
#include <vector>

#include "ov_wire_nsm.h"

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

struct nsm_msg_service {
    uint16_t version = 1;
    uint16_t reserved = 0;
    uint32_t protocol_id = 0;
    uint32_t client_id = 0;  // request: from the last reply; reply: assigned
    uint32_t bits = 0;       // services requested or granted
};
inline constexpr int kNsmServiceSize = NSM_SERVICE_SIZE;

// Presence bits of the link TLVs.
enum : uint32_t {
    kNsmLinkValue1 = 1u << NSM_LINK_TLV_FLAGS,
    kNsmLinkValue2 = 1u << NSM_LINK_TLV_VALUE2,
    kNsmLinkValue = 1u << NSM_LINK_TLV_VALUE3,
    kNsmLinkHardware = 1u << NSM_LINK_TLV_HW_ADDR,
    kNsmLinkSystemName = 1u << NSM_LINK_TLV_OPAQUE
};

struct nsm_tag_pair {
    uint16_t first = 0;
    uint16_t second = 0;
};

// A decoded link message (types 2 and 5), host order.
struct nsm_msg_link {
    uint32_t system_ifindex = 0;
    uint32_t ifindex = 0;
    char ifname[kNsmInterfaceNameSize] = {};
    uint32_t carried1 = 0;  // not interpreted here
    uint32_t carried2 = 0;
    uint32_t presence = 0;  // kNsmLink... bits
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    uint32_t link_value = 0;
    uint16_t hardware_type = 0;  // 1 for Ethernet
    uint32_t hardware_length = 0;
    uint8_t hardware_address[kNsmMaxHardwareAddress] = {};
    std::string system_name;  // TLV 12, up to its first NUL
    uint8_t pair_count = 0;   // TLV 13
    nsm_tag_pair pairs[kNsmMaxTagPairs];
};
inline constexpr int kNsmLinkFixedSize = NSM_LINK_FIXED_SIZE;

// A decoded address message (types 6 and 7).
struct nsm_msg_address {
    uint32_t ifindex = 0;
    char ifname[kNsmInterfaceNameSize] = {};
    uint32_t carried1 = 0;
    uint8_t carried2[3] = {};
    uint8_t prefix_length = 0;
    uint16_t carried3 = 0;     // the address family (NSM_AF_*)
    uint8_t address[16] = {};  // network order; IPv4 in the first 4 bytes
};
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

// 8 bytes as lower-case hex pairs joined by ":" or by a blank.
std::string EHexColonText(const unsigned char* bytes);
std::string EHexBlankText(const unsigned char* bytes);
