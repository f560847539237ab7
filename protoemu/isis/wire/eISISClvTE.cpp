#include "eISISClvTE.h"

#include <algorithm>

#include "eISISClvSupport.h"

using namespace EISISCodec;

// --- TE router ids -------------------------------------------------------------

EISISClvTERouterId::EISISClvTERouterId(const EmProto_EBlob& blob)
{
    if (blob.GetSize() >= 4) m_routerId = EmProto_Wire::Load32(blob.GetData());
}

uint32_t EISISClvTERouterId::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Put32IfFits(blob, static_cast<uint64_t>(position) + 2, m_routerId);
    return 6;
}

uint32_t EISISClvTERouterId::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v) || v.Size() != 4) return 0;
    v.U32(m_routerId);
    if (node != nullptr) {
        EmProto_EIPAddress a;
        a.Set(v.Data(), EmProto_EIPAddress::kFamilyIPv4);
        Dump(node, "TE Router Id: " + a.ToString(), position + 2, 4);
    }
    return 6;
}

uint32_t EISISClvIPv6TERouterId::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    PutIfFits(blob, static_cast<uint64_t>(position) + 2, routerId.GetAddressBytes(), GetLength());
    return 2 + GetLength();
}

uint32_t EISISClvIPv6TERouterId::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    // Bytes after the address (a longer length byte) are passed over.
    if (!ValueOf(blob, position, v) || v.Size() < 16) return 0;
    routerId.Set(v.Data(), EmProto_EIPAddress::kFamilyIPv6);
    return 2 + static_cast<uint32_t>(v.Size());
}

// --- SRLG (RFC 5307 section 1.4) ------------------------------------------------

uint32_t EISISClvSRLGInformation::GetLength() const
{
    return 8 + interfaceAddress.GetLength() + neighborAddress.GetLength() + 4 * static_cast<uint32_t>(values.size());
}

uint32_t EISISClvSRLGInformation::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    uint64_t p = static_cast<uint64_t>(position) + 2;
    p += neighborSystemId.Encode(blob, static_cast<unsigned>(p));
    Put8IfFits(blob, p, pseudonode);
    Put8IfFits(blob, p + 1, flags);
    p += 2;
    PutIfFits(blob, p, interfaceAddress.GetAddressBytes(), interfaceAddress.GetLength());
    p += interfaceAddress.GetLength();
    PutIfFits(blob, p, neighborAddress.GetAddressBytes(), neighborAddress.GetLength());
    p += neighborAddress.GetLength();
    for (uint32_t value : values) {
        const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
        PutIfFits(blob, p, b, 4);
        p += 4;
    }
    return static_cast<uint32_t>(p - position);
}

uint32_t EISISClvSRLGInformation::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    // The fixed part is 16 bytes; a shorter value is not this CLV.
    if (!ValueOf(blob, position, v) || v.Size() < 16) return 0;
    const unsigned char* d = v.Data();
    neighborSystemId.FromBytes(d);
    pseudonode = d[6];
    flags = d[7];
    interfaceAddress.Set(d + 8, EmProto_EIPAddress::kFamilyIPv4);
    neighborAddress.Set(d + 12, EmProto_EIPAddress::kFamilyIPv4);
    values.clear();
    // A remainder that is not a whole value is passed over.
    for (std::size_t at = 16; at + 4 <= v.Size(); at += 4) {
        values.push_back(static_cast<uint32_t>(d[at]) | static_cast<uint32_t>(d[at + 1]) << 8 |
                         static_cast<uint32_t>(d[at + 2]) << 16 | static_cast<uint32_t>(d[at + 3]) << 24);
    }
    return 2 + static_cast<uint32_t>(v.Size());
}

// --- multi-topology (RFC 5120 section 7.1) -----------------------------------------

bool EISISClvMultiTopology::HasNonZeroTopology() const
{
    return std::any_of(m_topologies.begin(), m_topologies.end(), [](uint16_t w) { return w != 0; });
}

uint32_t EISISClvMultiTopology::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    for (std::size_t i = 0; i < m_topologies.size(); ++i) {
        Put16IfFits(blob, static_cast<uint64_t>(position) + 2 + 2 * i, m_topologies[i]);
    }
    return GetTotalLength();
}

uint32_t EISISClvMultiTopology::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    m_topologies.clear();
    // The O and A bits and the reserved bits are the sender's state, not
    // part of the topology id; an odd last byte is passed over.
    uint16_t word = 0;
    while (v.U16(word)) m_topologies.push_back(word & 0x0FFF);
    return 2 + static_cast<uint32_t>(v.Size());
}
