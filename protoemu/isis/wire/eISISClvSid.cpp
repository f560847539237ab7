#include "eISISClvSid.h"

#include <algorithm>
#include <cstring>

#include "eISISClvSupport.h"

using namespace EISISCodec;

namespace {

void PutSid(EmProto_EBlob& blob, uint64_t position, uint32_t sid, uint32_t bytes)
{
    if (bytes == 4) {
        Put32IfFits(blob, position, sid);
        return;
    }
    const unsigned char b[3] = {static_cast<unsigned char>((sid >> 16) & 0x0F), static_cast<unsigned char>(sid >> 8),
                                static_cast<unsigned char>(sid)};
    PutIfFits(blob, position, b, 3);
}

}  // namespace

// --- prefix SID -------------------------------------------------------------------

template <class Base>
uint32_t EISISSubClvPrefixSidOf<Base>::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    const uint32_t type = this->GetType();
    const uint32_t n = value.SidBytes();
    unsigned char* v = SpanWithHeader(blob, position, type, 2 + n);
    if (v == nullptr) [[unlikely]] {
        return OutOfLine([=, this, &blob] {
            this->EncodeHeader(blob, position);
            Put8IfFits(blob, static_cast<uint64_t>(position) + 2, value.flags);
            Put8IfFits(blob, static_cast<uint64_t>(position) + 3, value.algorithm);
            PutSid(blob, static_cast<uint64_t>(position) + 4, value.sid, value.SidBytes());
            return 4 + value.SidBytes();
        });
    }
    v[0] = value.flags;
    v[1] = value.algorithm;
    if (n == 4) {
        EmProto_Wire::Store32(v + 2, value.sid);
    } else {
        EmProto_Wire::Store24(v + 2, value.sid & 0x0FFFFF);
    }
    return 4 + n;
}

template <class Base>
uint32_t EISISSubClvPrefixSidOf<Base>::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    return ReadValue(blob, position);
}

template class EISISSubClvPrefixSidOf<ESubClvExIPEReachability>;
template class EISISSubClvPrefixSidOf<ESubClvIPv6Reachability>;

// --- adjacency SIDs -------------------------------------------------------------------

EISISSubSClvAdjSid::EISISSubSClvAdjSid()
{
    const unsigned char zero[16] = {};
    ipv6Sid.Set(zero, EmProto_EIPAddress::kFamilyIPv6);
}

uint32_t EISISSubSClvAdjSid::SidBytes() const
{
    if (sids.empty()) return 16;
    return static_cast<uint32_t>(sids.size()) * ((flags & kV) ? 3 : 4);
}

uint32_t EISISSubSClvAdjSid::EncodeSids(EmProto_EBlob& blob, uint64_t position) const
{
    if (sids.empty()) {
        unsigned char b[16] = {};
        std::memcpy(b, ipv6Sid.GetAddressBytes(), std::min(16u, ipv6Sid.GetLength()));
        PutIfFits(blob, position, b, 16);
        return 16;
    }
    const uint32_t width = (flags & kV) ? 3 : 4;
    for (std::size_t i = 0; i < sids.size(); ++i) PutSid(blob, position + width * i, sids[i], width);
    return SidBytes();
}

bool EISISSubSClvAdjSid::DecodeSids(const unsigned char* value, uint32_t length)
{
    // RFC 8667 section 2.2.1: a label with V set, an index with V clear;
    // 16 bytes are an IPv6 SID. Any other width is not read.
    std::vector<uint32_t> read;
    if (length == 16) {
        ipv6Sid.Set(value, EmProto_EIPAddress::kFamilyIPv6);
    } else if (length == 3 && (flags & kV)) {
        read.push_back(EmProto_Wire::Load24(value));
    } else if (length == 4 && !(flags & kV)) {
        read.push_back(EmProto_Wire::Load32(value));
    } else {
        return false;
    }
    sids = read;
    valueLength = length;
    return true;
}

uint32_t EISISSubSClvAdjSid::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 2, flags);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 3, weight);
    return 4 + EncodeSids(blob, static_cast<uint64_t>(position) + 4);
}

uint32_t EISISSubSClvAdjSid::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v) || v.Size() < 2) return 0;
    const uint8_t savedFlags = flags;
    v.U8(flags);
    v.U8(weight);
    if (!DecodeSids(v.Here(), static_cast<uint32_t>(v.Left()))) {
        flags = savedFlags;
        return 0;
    }
    return 2 + static_cast<uint32_t>(v.Size());
}

uint32_t EISISSubClvAdjLanSid::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 2, flags);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 3, weight);
    const uint32_t id = neighborSystemId.Encode(blob, position + 4);
    return 4 + id + EncodeSids(blob, static_cast<uint64_t>(position) + 4 + id);
}

uint32_t EISISSubClvAdjLanSid::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v) || v.Size() < 8) return 0;
    const uint8_t savedFlags = flags;
    v.U8(flags);
    v.U8(weight);
    if (!DecodeSids(v.Here() + 6, static_cast<uint32_t>(v.Left() - 6))) {
        flags = savedFlags;
        return 0;
    }
    neighborSystemId.FromBytes(v.Here());
    return 2 + static_cast<uint32_t>(v.Size());
}

// --- IPv6 prefix sub-CLV of type 5 ------------------------------------------------------

uint32_t EISISSubClvIPv6PrefixSID::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    const unsigned char b[3] = {static_cast<unsigned char>(wordInWireOrder),
                                static_cast<unsigned char>(wordInWireOrder >> 8), byte};
    PutIfFits(blob, static_cast<uint64_t>(position) + 2, b, 3);
    for (uint32_t i = 0; i < extraLength; ++i) {
        Put8IfFits(blob, static_cast<uint64_t>(position) + 5 + i, i < extraBytes.GetSize() ? extraBytes.GetData()[i] : 0);
    }
    return 5 + extraLength;
}

uint32_t EISISSubClvIPv6PrefixSID::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v) || v.Size() < 3) return 0;
    const unsigned char* d = v.Data();
    wordInWireOrder = static_cast<uint16_t>(d[0] | d[1] << 8);
    byte = d[2];
    extraLength = static_cast<uint32_t>(v.Size()) - 3;
    extraBytes.SetSize(0);
    if (extraLength > 0) extraBytes.Assign(d + 3, extraLength);
    return 2 + static_cast<uint32_t>(v.Size());
}

// --- SID/label binding -----------------------------------------------------------------

uint32_t EISISClvSIDLabelBinding::GetLength() const
{
    return 5 + static_cast<uint32_t>(prefix.size()) + (hasPrefixSid ? prefixSid.GetTotalLength() : 0) +
           otherSubClvs.GetSize();
}

uint32_t EISISClvSIDLabelBinding::EncodeBody(EmProto_EBlob& blob, uint32_t position) const
{
    Put8IfFits(blob, position, flags);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 1, weight);
    Put16IfFits(blob, static_cast<uint64_t>(position) + 2, range);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 4, prefixLength);
    PutIfFits(blob, static_cast<uint64_t>(position) + 5, prefix.data(), static_cast<unsigned>(prefix.size()));
    uint32_t n = 5 + static_cast<uint32_t>(prefix.size());
    if (hasPrefixSid) n += prefixSid.Encode(blob, position + n);
    PutIfFits(blob, static_cast<uint64_t>(position) + n, otherSubClvs.GetData(), otherSubClvs.GetSize());
    return n + otherSubClvs.GetSize();
}

uint32_t EISISClvSIDLabelBinding::DecodeBody(const EmProto_EBlob& blob, uint32_t position, uint32_t end,
                                             EPacketDumpNode* node)
{
    if (position + 5 > end) return 0;
    const unsigned char* d = blob.GetData() + position;
    const uint32_t bytes = (d[4] + 7u) / 8u;
    // The prefix is at most an IPv6 address (RFC 8667 section 2.4).
    if (d[4] > 128 || position + 5 + bytes > end) return 0;
    flags = d[0];
    weight = d[1];
    range = EmProto_Wire::Load16(d + 2);
    prefixLength = d[4];
    prefix.assign(d + 5, d + 5 + bytes);
    uint32_t q = position + 5 + bytes;
    hasPrefixSid = false;
    if (q + 2 <= end && blob.GetData()[q] == 3 && q + 2 + blob.GetData()[q + 1] <= end &&
        prefixSid.Decode(blob, q, node) != 0) {
        hasPrefixSid = true;
        q += prefixSid.GetTotalLength();
    }
    otherSubClvs.SetSize(0);
    if (end > q) otherSubClvs.Assign(blob.GetData() + q, end - q);
    return end - position;
}

uint32_t EISISClvSIDLabelBinding::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    return 2 + EncodeBody(blob, position + 2);
}

uint32_t EISISClvSIDLabelBinding::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    const uint32_t end = position + 2 + static_cast<uint32_t>(v.Size());
    return DecodeBody(blob, position + 2, end, node) == 0 ? 0 : end - position;
}

uint32_t EISISClvMTSIDLabelBinding::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Put16IfFits(blob, static_cast<uint64_t>(position) + 2, topology);
    return 4 + EncodeBody(blob, position + 4);
}

uint32_t EISISClvMTSIDLabelBinding::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v) || v.Size() < 2) return 0;
    v.U16(topology);
    const uint32_t end = position + 2 + static_cast<uint32_t>(v.Size());
    return DecodeBody(blob, position + 4, end, node) == 0 ? 0 : end - position;
}

// The readers of the prefix SIDs, where their decoder is seen.
namespace EISISClvRows {
template ESubClvExIPEReachability* ReadNew<EISISSubClvPrefixIPv4Sid, ESubClvExIPEReachability>(uint32_t,
    const EmProto_EBlob&, uint32_t, EPacketDumpNode*, uint32_t&);
template ESubClvIPv6Reachability* ReadNew<EISISSubClvPrefixIPv6Sid, ESubClvIPv6Reachability>(uint32_t,
    const EmProto_EBlob&, uint32_t, EPacketDumpNode*, uint32_t&);
}  // namespace EISISClvRows
