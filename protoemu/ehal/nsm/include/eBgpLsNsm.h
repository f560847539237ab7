// BGP-LS export to NSM. The OSPFv2 and IS-IS engines collect a tree of
// BGP-LS TLVs (RFC 7752, segment routing RFC 9085, SRv6 RFC 9514, MSD RFC
// 8814) in an info context, one builder call per NLRI, descriptor or
// attribute; the whole context is then encoded into one NSM message of type
// 58 and sent through the protocol's NSM client thread.
//
// Builder arguments are given as a list of typed values (numbers, floats,
// pointers) in the order each kind or code documents; a missing or mistyped
// argument makes the builder create nothing and answer null.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace EmProto_eHal {
class NSMSendRecvThread;
}

struct ov_bgp_ls_tlv {
    uint16_t type = 0;                                    // host order
    std::vector<uint8_t> value;                           // already in wire order
    std::list<std::unique_ptr<ov_bgp_ls_tlv>> children;  // encoded after the value, in order

    uint16_t ValueLength() const { return static_cast<uint16_t>(value.size()); }
};

struct ov_bgp_ls_info_context {
    std::list<std::unique_ptr<ov_bgp_ls_tlv>> attributes;  // top-level attribute TLVs
    std::list<std::unique_ptr<ov_bgp_ls_tlv>> nlris;       // top-level NLRI TLVs
    // Filled while the NLRI list is encoded: distance from the start of the
    // enclosing NLRI TLV to the value of the local AS [0], local BGP-LS
    // Identifier [1], remote AS [2] and remote BGP-LS Identifier [3]; 0
    // when absent.
    uint16_t offsets[4] = {0, 0, 0, 0};
};

// One builder argument.
class ov_bgp_ls_arg {
public:
    enum Kind { kNumber, kReal, kPointer };

    template <class T>
        requires std::is_integral_v<T> || std::is_enum_v<T>
    ov_bgp_ls_arg(T value) : m_kind(kNumber), m_number(static_cast<uint64_t>(value))
    {
    }
    ov_bgp_ls_arg(double value) : m_kind(kReal), m_real(value) {}
    ov_bgp_ls_arg(float value) : m_kind(kReal), m_real(value) {}
    ov_bgp_ls_arg(const void* pointer) : m_kind(kPointer), m_pointer(pointer) {}

    Kind GetKind() const { return m_kind; }
    uint64_t Number() const { return m_number; }
    double Real() const { return m_real; }
    const void* Pointer() const { return m_pointer; }

private:
    Kind m_kind;
    uint64_t m_number = 0;
    double m_real = 0;
    const void* m_pointer = nullptr;
};
using ov_bgp_ls_args = std::initializer_list<ov_bgp_ls_arg>;

// Descriptor kinds of ov_nsm_bgp_ls_descriptor_prepare.
enum {
    kBgpLsNodeNlri = 1,       // (protocol id, identifier 64-bit)
    kBgpLsLinkNlri = 2,
    kBgpLsIPv4PrefixNlri = 3,
    kBgpLsIPv6PrefixNlri = 4,
    kBgpLsLocalNode = 5,      // container 256 under the parent
    kBgpLsRemoteNode = 6,     // container 257 under the parent
    kBgpLsNodeDescriptor = 7, // (sub-code 512..515, value, length)
    kBgpLsLinkDescriptor = 8, // (sub-code 258..263, values)
    kBgpLsPrefixDescriptor = 9,  // (sub-code 263..265, values)
    kBgpLsSRv6Descriptor = 11,   // (sub-code 263 or 518, value)
};

// The code under which the several-range SR Capabilities is built (it is
// written with code 1034).
inline constexpr int kBgpLsSRCapabilitiesRanges = 99999;

// NLRI headers (kinds 1 to 4, the new NLRI TLV), containers (5, 6: the new
// container) and descriptors (7 to 11: the parent). Null for an unknown
// kind or sub-code, a missing parent, or arguments that do not fit.
ov_bgp_ls_tlv* ov_nsm_bgp_ls_descriptor_prepare(ov_bgp_ls_info_context* context, ov_bgp_ls_tlv* parent,
                                                int& count, int kind, ov_bgp_ls_args args = {});
// NLRI TLV of type 6 (SRv6 SID) with protocol id and identifier.
ov_bgp_ls_tlv* ov_nsm_bgp_ls_srv6_nlri_prepare(ov_bgp_ls_info_context* context, ov_bgp_ls_tlv* parent, int& count,
                                               int kind, uint8_t protocolId, uint64_t identifier);
// An empty TLV of the type under the parent.
ov_bgp_ls_tlv* ov_nsm_bgp_ls_container_prepare(ov_bgp_ls_info_context* context, ov_bgp_ls_tlv* parent, int& count,
                                               uint16_t type);
// A new attribute TLV appended to the context's attribute list. An
// attribute code outside the table is a programming error and ends the
// process; badly typed arguments give null.
ov_bgp_ls_tlv* ov_nsm_bgp_ls_attrib_prepare(ov_bgp_ls_info_context* context, ov_bgp_ls_tlv* parent,
                                            uint32_t unused, int& count, int code, ov_bgp_ls_args args = {});

// Bytes an encoding of the context would take (both sections).
int ov_nsm_bgp_ls_data_size(const ov_bgp_ls_info_context* context);
// Writes the attribute section and the NLRI section and empties the
// context. -1 for a null context, and (the context left as it was) when
// the encoding would not fit `room`.
int ov_nsm_bgp_ls_data_encode(uint8_t* buffer, int room, ov_bgp_ls_info_context* context);
// Encodes one TLV with its children and frees the children. -1 when it
// does not fit `room`.
int ov_nsm_bgp_ls_tlv_encode(uint8_t*& cursor, int room, ov_bgp_ls_tlv* tlv, const ov_bgp_ls_tlv* parent,
                             uint16_t* offsets, const uint8_t* base);
// The 16-byte LS head; with TLV bytes that fit, also the length and the
// bytes behind the head. 16 plus the TLV length.
int ov_nsm_encode_bgp_ls_header(uint8_t* head, int room, uint8_t operation, uint8_t protocolId, uint32_t value,
                                const uint8_t* tlvBytes, int tlvLength, const ov_bgp_ls_info_context* context);

// The NSM side of a protocol's NSM message handler: its client thread and
// the port of its protocol handler.
class ENSMMessageSender {
public:
    virtual ~ENSMMessageSender() = default;
    virtual EmProto_eHal::NSMSendRecvThread* GetNSMThread() const = 0;
    virtual uint8_t GetNSMPort() const = 0;
};

// Encodes the whole type-58 message and sends it. False without a client
// thread or context, when the context does not fit the 4096-byte message
// (the context is then left for the caller), or when the send failed.
bool ov_bgp_ls_data_mesg_send_for_ospf(const ENSMMessageSender* handler, ov_bgp_ls_info_context* context,
                                       uint32_t id, const char* name, const uint8_t* data, uint16_t dataLength,
                                       uint8_t kind, uint8_t protocolId, uint8_t operation);
bool ov_bgp_ls_data_mesg_send(const ENSMMessageSender* handler, ov_bgp_ls_info_context* context, uint32_t id,
                              const char* name, const uint8_t* data, uint16_t dataLength, uint8_t kind,
                              uint8_t protocolId, uint8_t operation);
// The message bytes that the senders send (for tests and tools): -1 when
// the context is missing or does not fit.
int ov_bgp_ls_data_mesg_build(uint8_t (&message)[4096], uint8_t port, ov_bgp_ls_info_context* context, uint32_t id,
                              const char* name, const uint8_t* data, uint16_t dataLength, uint8_t kind,
                              uint8_t protocolId, uint8_t operation);

uint64_t ov_htonll(uint64_t value);
float ov_htonf(float value);
