// The BGP-LS message builder of the link-state database's exports: one
// info context with its NLRI under construction, and the descriptor and
// attribute shapes the exports share (value encodings of eBgpLsNsm.h).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "eBgpLsNsm.h"
#include "eInteger16Byte.h"

class EmProto_EBlob;

namespace isisbgpls {

// NLRI type 6, SRv6 SID (RFC 9514 6).
inline constexpr int kSrv6SidNlri = 6;

// One range of an SR capability or SR local block: its size, and the value
// and length of its SID/Label (3 octets a label, 4 an index: RFC 8667 2.3).
struct SrRange {
    uint32_t size = 0;
    uint32_t sid = 0;
    uint32_t sidLength = 3;
};

struct LsContext {
    ov_bgp_ls_info_context context;
    ov_bgp_ls_tlv* nlri = nullptr;
    int count = 0;

    // The NLRI (type 1 to 4 or 6) with its protocol id and identifier 0.
    void Head(int kind, uint8_t protocol);
    // Node descriptors 512 and 513 (0, for NSM to fill in) and 515.
    void Node(int container, const uint8_t* routerId, unsigned length);
    void EmptyNode(int container);
    void Descriptor(int kind, ov_bgp_ls_args args);
    // 265: the prefix length and the bytes it covers.
    void Prefix(uint8_t prefixLength, const uint8_t* prefix);
    void Attribute(int code, ov_bgp_ls_args args);
    void PrefixSid(uint8_t flags, uint8_t algorithm, uint32_t sid);
    // 1095: width 0 one byte, width 1 three bytes, else none.
    void Metric(uint32_t metric, int width);
    // 1034 from {size, first label} ranges: format 0 one TLV per range,
    // 1 the first range, else none.
    void SrCapabilities(uint8_t flags, const std::vector<std::pair<uint32_t, uint32_t>>& ranges, unsigned format);
    // 1035, one byte per algorithm.
    void Algorithms(const std::vector<uint8_t>& algorithms);
    // A flags byte and {size, first label} ranges with 3-byte labels.
    void Ranges(int code, uint8_t flags, const std::vector<std::pair<uint32_t, uint32_t>>& ranges);
    // SR Capabilities (1034) or SR Local Block (1036), RFC 9085 2.1.2 and
    // 2.1.4: the flags, a reserved octet, then per range its 3-octet size
    // and a SID/Label sub-TLV (1161) of the range's own length. No range,
    // no TLV.
    void SrRanges(int code, uint8_t flags, const std::vector<SrRange>& ranges);
};

// The 6 bytes of a system id held in a blob.
void SystemIdBytes(const EmProto_EBlob& blob, uint8_t out[6]);
// A 128-bit step held as up to 16 bytes, most significant first.
EmProto_eHal::EmProto_Integer16Byte Ipv6Step(const EmProto_EBlob& blob);
// A Prefix-SID's value: a label (V) is 20 bits, an index all 32
// (RFC 8667 2.1.1.1).
uint32_t PrefixSidValue(uint32_t sid, bool vFlag);
// The Prefix-SID flag byte (RFC 8667 2.1.1.1).
uint8_t PrefixSidFlags(bool r, bool n, bool p, bool e, bool v, bool l);

}  // namespace isisbgpls
