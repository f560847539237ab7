// Segment-routing SIDs of IS-IS (RFC 8667): the prefix SID of IPv4 and IPv6
// prefix entries, the adjacency and LAN adjacency SIDs of neighbour
// entries, the IPv6 prefix sub-CLV of type 5, and the SID/label binding CLV
// (type 149) with its multi-topology form (type 150).
//
// The SID width follows the V flag (a 3-byte label with V set, a 4-byte
// index with V clear) and each length is counted from it. A received SID
// whose width disagrees with its V flag is kept raw by the entry's unknown
// holder, so it goes out again as received.
#pragma once

#include <cstdint>
#include <vector>

#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"
#include "eWireBytes.h"

struct EISISPrefixSidValue {
    static constexpr uint8_t kR = 0x80, kN = 0x40, kP = 0x20, kE = 0x10, kV = 0x08, kL = 0x04;
    void Clear() { *this = EISISPrefixSidValue(); }
    uint32_t SidBytes() const { return (flags & kV) ? 3 : 4; }

    uint32_t sid = 0;          // an index, or a 20-bit label with V set
    uint32_t valueLength = 0;  // 3 for a label, 4 for an index, as decoded
    uint8_t flags = 0;
    uint8_t algorithm = 0;
};

// flags, algorithm, SID.
template <class Base>
class EISISSubClvPrefixSidOf : public Base {
public:
    uint32_t GetType() const override { return EISISClvRows::PrefixSubCode<Base>(*this); }
    uint32_t GetLength() const override { return value.SidBytes() + 2; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t ReadValue(const EmProto_EBlob& blob, uint32_t position)
    {
        const uint64_t size = blob.GetSize();
        if (static_cast<uint64_t>(position) + 2 > size) return 0;
        const unsigned char* d = blob.GetData() + position;
        const uint32_t length = d[1];
        if (static_cast<uint64_t>(position) + 2 + length > size || length < 2) return 0;
        EISISPrefixSidValue read;
        read.flags = d[2];
        read.algorithm = d[3];
        read.valueLength = length - 2;
        // RFC 8667 section 2.1: V set carries a label, clear an index.
        if (read.valueLength != read.SidBytes()) return 0;
        read.sid = read.valueLength == 4 ? EmProto_Wire::Load32(d + 4) : EmProto_Wire::Load24(d + 4);
        value = read;
        return 2 + length;
    }

    EISISPrefixSidValue value;
};

// Their codes are their rows', found once by a call of its own (every
// encode asks; see IsReachSubCode).
template <class T, class Base>
[[gnu::noinline, gnu::cold]] uint32_t FindPrefixSubCode()
{
    return ECodePoint::RowOfClass<T, &EISISClvRows::PrefixSubClvs<Base>>().code;
}
class EISISSubClvPrefixIPv4Sid : public EISISSubClvPrefixSidOf<ESubClvExIPEReachability> {
public:
    uint32_t GetType() const override
    {
        static const uint32_t code = FindPrefixSubCode<EISISSubClvPrefixIPv4Sid, ESubClvExIPEReachability>();
        return code;
    }
};
class EISISSubClvPrefixIPv6Sid : public EISISSubClvPrefixSidOf<ESubClvIPv6Reachability> {
public:
    uint32_t GetType() const override
    {
        static const uint32_t code = FindPrefixSubCode<EISISSubClvPrefixIPv6Sid, ESubClvIPv6Reachability>();
        return code;
    }
};

// Adjacency SID (sub-type 31) and, with the neighbour's system ID, LAN
// adjacency SID (sub-type 32): flags, weight, then the SIDs, or the IPv6
// SID when the list is empty.
class EISISSubSClvAdjSid : public ESubClvExISReachability {
public:
    static constexpr uint8_t kF = 0x80, kB = 0x40, kV = 0x20, kL = 0x10, kS = 0x08, kP = 0x04;
    EISISSubSClvAdjSid();
    uint32_t GetType() const override { return EISISClvRows::IsReachSubCode<EISISSubSClvAdjSid>(); }
    uint32_t GetLength() const override { return SidBytes() + 2; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    std::vector<uint32_t> sids;
    EmProto_EIPAddress ipv6Sid;
    uint32_t valueLength = 0;  // as decoded: 3, 4 or 16
    uint8_t flags = 0;
    uint8_t weight = 0;

protected:
    uint32_t SidBytes() const;
    uint32_t EncodeSids(EmProto_EBlob& blob, uint64_t position) const;
    // Reads `length` SID bytes at `position`; false for a width the flags
    // do not allow.
    bool DecodeSids(const unsigned char* value, uint32_t length);
};

class EISISSubClvAdjLanSid : public EISISSubSClvAdjSid {
public:
    uint32_t GetType() const override { return EISISClvRows::IsReachSubCode<EISISSubClvAdjLanSid>(); }
    uint32_t GetLength() const override { return SidBytes() + 8; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    EIsisRouterId neighborSystemId;
};

// IPv6 prefix sub-CLV of type 5: a 16-bit field (its first wire byte in the
// low 8 bits, so every host sends it as received), a byte, and any further
// bytes, kept as received.
class EISISSubClvIPv6PrefixSID : public ESubClvIPv6Reachability {
public:
    uint32_t GetType() const override { return EISISClvRows::PrefixSubCode<ESubClvIPv6Reachability>(*this); }
    uint32_t GetLength() const override { return extraLength + 3; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    uint32_t extraLength = 0;
    uint16_t wordInWireOrder = 0;
    uint8_t byte = 0;
    EmProto_EBlob extraBytes;
};

// SID/label binding (RFC 8667 section 2.4): flags, weight, range, prefix,
// then the prefix SID and any other sub-CLVs (kept as received).
class EISISClvSIDLabelBinding : public EISISClvCloneable<EISISClvSIDLabelBinding> {
public:
    static constexpr uint8_t kF = 0x80, kM = 0x40, kS = 0x20, kD = 0x10, kA = 0x08;
    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    uint8_t flags = 0;
    uint8_t weight = 0;
    uint16_t range = 0;
    uint8_t prefixLength = 0;
    std::vector<uint8_t> prefix;  // (prefix length + 7) / 8 bytes
    bool hasPrefixSid = true;
    EISISSubClvPrefixIPv4Sid prefixSid;
    EmProto_EBlob otherSubClvs;

protected:
    uint32_t EncodeBody(EmProto_EBlob& blob, uint32_t position) const;
    uint32_t DecodeBody(const EmProto_EBlob& blob, uint32_t position, uint32_t end, EPacketDumpNode* node);
};

class EISISClvMTSIDLabelBinding : public EISISClvCloneable<EISISClvMTSIDLabelBinding, EISISClvSIDLabelBinding> {
public:
    uint32_t GetLength() const override { return EISISClvSIDLabelBinding::GetLength() + 2; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    uint16_t topology = 0;  // the whole word, as sent
};

// The readers of the prefix SIDs are made beside their decoder
// (eISISClvSid.cpp), which they inline.
namespace EISISClvRows {
extern template ESubClvExIPEReachability* ReadNew<EISISSubClvPrefixIPv4Sid, ESubClvExIPEReachability>(uint32_t,
    const EmProto_EBlob&, uint32_t, EPacketDumpNode*, uint32_t&);
extern template ESubClvIPv6Reachability* ReadNew<EISISSubClvPrefixIPv6Sid, ESubClvIPv6Reachability>(uint32_t,
    const EmProto_EBlob&, uint32_t, EPacketDumpNode*, uint32_t&);
}  // namespace EISISClvRows
