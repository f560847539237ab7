#include "eISISClvSRv6.h"

#include <cstring>

#include "eISISClvSupport.h"

using namespace EISISCodec;

// --- SID tail and sub-sub-CLVs ------------------------------------------------------

uint32_t EISISSRv6SidCommon::EncodeTail(EmProto_EBlob& blob, uint64_t position) const
{
    PutIfFits(blob, position, &endpointBehavior, 2);
    PutIfFits(blob, position + 2, sid, 16);
    const uint32_t n = SubSubClvLength();
    Put8IfFits(blob, position + 18, static_cast<uint8_t>(n));
    uint64_t p = position + 19;
    if (structurePresent) {
        const unsigned char s[6] = {1, 4, structure.locatorBlockLength, structure.locatorNodeLength,
                                    structure.functionLength, structure.argumentLength};
        PutIfFits(blob, p, s, 6);
        p += 6;
    }
    PutIfFits(blob, p, otherSubSubClvs.data(), static_cast<unsigned>(otherSubSubClvs.size()));
    return 19 + n;
}

bool EISISSRv6SidCommon::DecodeTail(const unsigned char* value, uint32_t length)
{
    if (length < 19 || value[18] != length - 19) return false;
    std::memcpy(&endpointBehavior, value, 2);
    std::memcpy(sid, value + 2, 16);
    structurePresent = false;
    otherSubSubClvs.clear();
    const unsigned char* p = value + 19;
    uint32_t n = length - 19;
    // The first well-formed SID structure is held; every other byte of the
    // sub-sub-CLVs is kept as received.
    while (n > 0) {
        const uint32_t take = n <= 2 ? n : std::min<uint32_t>(n, p[1] + 2u);
        if (take == 6 && p[0] == 1 && p[1] == 4 && !structurePresent) {
            structurePresent = true;
            structure = {p[2], p[3], p[4], p[5]};
        } else {
            otherSubSubClvs.insert(otherSubSubClvs.end(), p, p + take);
        }
        p += take;
        n -= take;
    }
    return true;
}

// --- locator CLV ---------------------------------------------------------------------------

EISISClvSRv6LocatorTlv::EISISClvSRv6LocatorTlv()
{
    const EISISSubClvCodePoints codes = EISISSubClvCodePoints::Current();
    type = codes.srv6LocatorType;
    endSidType = codes.srv6EndSidType;
}

uint32_t EISISSRv6LocatorData::SubClvLength(uint8_t) const
{
    uint32_t n = static_cast<uint32_t>(otherSubClvs.size());
    for (const auto& e : endSids) n += 22 + e.SubSubClvLength();
    return n;
}

uint32_t EISISClvSRv6LocatorTlv::GetLength() const
{
    uint32_t n = 2;
    for (const auto& l : locators) n += 8 + static_cast<uint32_t>(l.locator.size()) + l.SubClvLength(endSidType);
    return n;
}

uint32_t EISISClvSRv6LocatorTlv::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    PutIfFits(blob, static_cast<uint64_t>(position) + 2, &topology, 2);
    uint64_t p = static_cast<uint64_t>(position) + 4;
    for (const auto& l : locators) {
        PutIfFits(blob, p, &l.metric, 4);
        const unsigned char head[3] = {l.flags, l.algorithm, l.locatorSize};
        PutIfFits(blob, p + 4, head, 3);
        PutIfFits(blob, p + 7, l.locator.data(), static_cast<unsigned>(l.locator.size()));
        p += 7 + l.locator.size();
        Put8IfFits(blob, p, static_cast<uint8_t>(l.SubClvLength(endSidType)));
        p += 1;
        for (const auto& e : l.endSids) {
            Put8IfFits(blob, p, endSidType);
            Put8IfFits(blob, p + 1, static_cast<uint8_t>(20 + e.SubSubClvLength()));
            Put8IfFits(blob, p + 2, e.flags);
            p += 3 + e.EncodeTail(blob, p + 3);
        }
        PutIfFits(blob, p, l.otherSubClvs.data(), static_cast<unsigned>(l.otherSubClvs.size()));
        p += l.otherSubClvs.size();
    }
    return static_cast<uint32_t>(p - position);
}

uint32_t EISISClvSRv6LocatorTlv::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v) || v.Size() < 2 || blob.GetData()[position] != type) return 0;
    const unsigned char* d = v.Data();
    const uint32_t size = static_cast<uint32_t>(v.Size());
    std::vector<EISISSRv6LocatorData> read;
    uint32_t q = 2;
    while (q < size) {
        // RFC 9352 section 7.1: metric, flags, algorithm, locator size,
        // locator, sub-TLV length, sub-TLVs.
        if (q + 7 > size) return 0;
        EISISSRv6LocatorData l;
        std::memcpy(&l.metric, d + q, 4);
        l.flags = d[q + 4];
        l.algorithm = d[q + 5];
        l.locatorSize = d[q + 6];
        const uint32_t bytes = (l.locatorSize + 7u) / 8u;
        if (l.locatorSize > 128 || q + 8 + bytes > size) return 0;
        l.locator.assign(d + q + 7, d + q + 7 + bytes);
        const uint32_t t = d[q + 7 + bytes];
        uint32_t s = q + 8 + bytes;
        const uint32_t subEnd = s + t;
        if (subEnd > size) return 0;
        while (s < subEnd) {
            const uint32_t take = s + 2 <= subEnd ? std::min<uint32_t>(subEnd - s, d[s + 1] + 2u) : subEnd - s;
            EISISSRv6EndSidData e;
            if (take >= 3 && d[s] == endSidType && endSidType != 0 && take == d[s + 1] + 2u &&
                e.DecodeTail(d + s + 3, take - 3)) {
                e.flags = d[s + 2];
                l.endSids.push_back(e);
            } else {
                l.otherSubClvs.insert(l.otherSubClvs.end(), d + s, d + s + take);
            }
            s += take;
        }
        read.push_back(std::move(l));
        q = subEnd;
    }
    std::memcpy(&topology, d, 2);
    locators = std::move(read);
    return 2 + size;
}

// --- End.X and LAN End.X SIDs ---------------------------------------------------------------

uint32_t EISISSubClvSRv6EndXSID::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    const unsigned char head[3] = {flags, algorithm, weight};
    PutIfFits(blob, static_cast<uint64_t>(position) + 2, head, 3);
    return 5 + EncodeTail(blob, static_cast<uint64_t>(position) + 5);
}

uint32_t EISISSubClvSRv6EndXSID::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v) || type == 0 || blob.GetData()[position] != type || v.Size() < 3) return 0;
    if (!DecodeTail(v.Data() + 3, static_cast<uint32_t>(v.Size()) - 3)) return 0;
    flags = v.Data()[0];
    algorithm = v.Data()[1];
    weight = v.Data()[2];
    return 2 + static_cast<uint32_t>(v.Size());
}

uint32_t EISISSubClvSRv6LanEndXSID::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    const uint32_t id = neighborSystemId.Encode(blob, position + 2);
    const uint64_t p = static_cast<uint64_t>(position) + 2 + id;
    const unsigned char head[3] = {flags, algorithm, weight};
    PutIfFits(blob, p, head, 3);
    return 5 + id + EncodeTail(blob, p + 3);
}

uint32_t EISISSubClvSRv6LanEndXSID::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v) || type == 0 || blob.GetData()[position] != type || v.Size() < 9) return 0;
    if (!DecodeTail(v.Data() + 9, static_cast<uint32_t>(v.Size()) - 9)) return 0;
    neighborSystemId.FromBytes(v.Data());
    flags = v.Data()[6];
    algorithm = v.Data()[7];
    weight = v.Data()[8];
    return 2 + static_cast<uint32_t>(v.Size());
}
