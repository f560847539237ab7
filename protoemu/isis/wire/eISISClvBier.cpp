/*
 * Writes and reads the BIER information sub-CLV of a prefix, one template body serving both the
 * IPv4 and the IPv6 reachability base, along with the MPLS encapsulation nested in it. Decoding
 * sorts the nested entries into encapsulations and raw bytes; encoding writes all encapsulations
 * first and the raw bytes after them. The sizes returned include the two header bytes, and a
 * decode returns 0 when the value has the wrong length.
 */
#include "eISISClvBier.h"

#include <algorithm>

#include "eISISClvSupport.h"

using namespace EISISCodec;

uint32_t EISISSubClvBierMPLSEncap::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    const uint32_t v = bslAndLabel.Get();
    const unsigned char b[4] = {maxSetIdentifier, static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v)};
    PutIfFits(blob, static_cast<uint64_t>(position) + 2, b, 4);
    return 6;
}

uint32_t EISISSubClvBierMPLSEncap::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    // Any length but 4 leaves the fields untouched, and the 0 returned makes the enclosing decode
    // keep the entry as raw bytes.
    if (!ValueOf(blob, position, v) || v.Size() != 4) return 0;
    uint32_t value = 0;
    v.U8(maxSetIdentifier);
    v.U24(value);
    bslAndLabel.Set(value);
    return 6;
}

template <class Base>
uint32_t EISISSubClvBierInfoOf<Base>::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    this->EncodeHeader(blob, position);
    const unsigned char head[5] = {bar, ipa, subDomainId, static_cast<unsigned char>(bfrId >> 8),
                                   static_cast<unsigned char>(bfrId)};
    PutIfFits(blob, static_cast<uint64_t>(position) + 2, head, 5);
    uint32_t n = 7;
    for (const auto& e : encapsulations) n += e.Encode(blob, position + n);
    PutIfFits(blob, static_cast<uint64_t>(position) + n, otherSubSubClvs.data(),
              static_cast<unsigned>(otherSubSubClvs.size()));
    return n + static_cast<uint32_t>(otherSubSubClvs.size());
}

template <class Base>
uint32_t EISISSubClvBierInfoOf<Base>::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    // RFC 8401 section 4.1: BAR, IPA, sub-domain, BFR-ID, sub-sub-TLVs.
    if (!ValueOf(blob, position, v) || v.Size() < 5) return 0;
    v.U8(bar);
    v.U8(ipa);
    v.U8(subDomainId);
    v.U16(bfrId);
    encapsulations.clear();
    otherSubSubClvs.clear();
    const uint32_t end = position + 2 + static_cast<uint32_t>(v.Size());
    uint32_t q = position + 7;
    while (q < end) {
        const unsigned char* d = blob.GetData() + q;
        // An entry that declares more than is left is clipped to the end, and a lone last byte is
        // taken by itself, so take is at least 1 and the loop ends.
        const uint32_t take = q + 2 <= end ? std::min<uint32_t>(end - q, d[1] + 2u) : end - q;
        EISISSubClvBierMPLSEncap e;
        if (take == 6 && d[0] == 1 && e.Decode(blob, q, nullptr) == 6) {
            encapsulations.push_back(e);
        } else {
            otherSubSubClvs.insert(otherSubSubClvs.end(), d, d + take);
        }
        q += take;
    }
    return 2 + static_cast<uint32_t>(v.Size());
}

// The member bodies are defined here and not in a header, so both bases are instantiated for other
// files to link against.
template class EISISSubClvBierInfoOf<ESubClvExIPEReachability>;
template class EISISSubClvBierInfoOf<ESubClvIPv6Reachability>;
