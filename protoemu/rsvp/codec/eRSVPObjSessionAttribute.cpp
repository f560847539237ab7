#include "eRSVPObjSessionAttribute.h"

#include <cstring>

#include "eRSVPCodecSupport.h"
#include "eRSVPObjectWriters.h"

namespace ERSVP {

// --- SESSION_ATTRIBUTE (RFC 3209, section 4.7) -----------------------------------------

void ObjSessionAttributeLSPTunnel::EncodeTail(EmProto_EBlob& blob, uint64_t pos) const
{
    // The name padded with zeros to a whole word, as one field.
    unsigned char padded[(kMaxNameLength + 3) & ~size_t{3}];
    const std::size_t paddedLength = PaddedNameLength();
    std::string longName;
    const unsigned char* name = padded;
    if (paddedLength <= sizeof padded) {
        std::memcpy(padded, m_name.data(), m_name.size());
        std::memset(padded + m_name.size(), 0, paddedLength - m_name.size());
    } else {
        longName = m_name;
        longName.resize(paddedLength, '\0');
        name = reinterpret_cast<const unsigned char*>(longName.data());
    }
    Wire::Putter(blob, pos)
        .U8(m_setupPriority)
        .U8(m_holdingPriority)
        .U8(m_flags)
        .U8(static_cast<uint8_t>(m_name.size()))
        .Bytes(name, paddedLength);
}

void ObjSessionAttributeLSPTunnel::DecodeTail(const EmProto_EBlob& blob, uint32_t pos, uint32_t offset)
{
    const Wire::EWireReader r = Wire::Body(blob, pos, GetBodyLength());
    uint8_t nameLength = 0;
    r.PeekU8(offset, m_setupPriority);
    r.PeekU8(offset + 1, m_holdingPriority);
    r.PeekU8(offset + 2, m_flags);
    r.PeekU8(offset + 3, nameLength);
    const size_t start = size_t{offset} + 4;
    const size_t room = r.Size() > start ? r.Size() - start : 0;
    const size_t n = nameLength < room ? nameLength : room;
    if (n == 0) {
        m_name.clear();
        return;
    }
    // The name runs to its length byte, or to a zero before that.
    const auto* name = reinterpret_cast<const char*>(r.Data() + start);
    const void* zero = std::memchr(name, 0, n);
    m_name.assign(name, zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - name) : n);
}

uint32_t ObjSessionAttributeLSPTunnel::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    // With the room for it, the whole object under one check (a class
    // that counts more behind this one's fields writes them its own way).
    const auto general = [&] {
        EncodeHeader(blob, pos, GetLength());
        EncodeTail(blob, uint64_t{pos} + kHeaderLength);
        return GetLength();
    };
    if (GetLength() == ObjSessionAttributeLSPTunnel::GetLength()) return Wire::EncodeInRoom(*this, blob, pos, general);
    return Wire::OutOfLine(general);
}

uint32_t ObjSessionAttributeLSPTunnel::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    DecodeTail(blob, pos, 0);
    return GetBodyLength();
}

std::string ObjSessionAttributeLSPTunnel::ToString() const
{
    static const char* const kFlagTexts[] = {"Local Protection Desired, ", "Label Recording Desired, ",
                                             "SE Style Desired, ", "Bandwidth Protection Desired, ",
                                             "Node Protoection Desired, "};
    std::string out = "Setup Priority: " + Wire::Dec(m_setupPriority) +
                      " Holding Priority: " + Wire::Dec(m_holdingPriority) + " Flags: ";
    for (unsigned bit = 0; bit < 5; ++bit) {
        if (m_flags & (1u << bit)) out += kFlagTexts[bit];
    }
    return out + "Session Name: " + m_name;
}

uint32_t ObjSessionAttributeLSPTunnelRA::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    EncodeHeader(blob, pos, GetLength());
    Wire::Putter(blob, uint64_t{pos} + kHeaderLength).U32(m_excludeAny).U32(m_includeAny).U32(m_includeAll);
    EncodeTail(blob, uint64_t{pos} + kHeaderLength + 12);
    return GetLength();
}

uint32_t ObjSessionAttributeLSPTunnelRA::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    Wire::PeekWords(Wire::Body(blob, pos, GetBodyLength()), {&m_excludeAny, &m_includeAny, &m_includeAll});
    DecodeTail(blob, pos, 12);
    return GetBodyLength();
}

std::string ObjSessionAttributeLSPTunnelRA::ToString() const
{
    return "Exclude-Any: " + BitString(m_excludeAny) + " Include-Any: " + BitString(m_includeAny) +
           " Include-All: " + BitString(m_includeAll) + " " + ObjSessionAttributeLSPTunnel::ToString();
}

// --- FAST_REROUTE (RFC 4090, section 4.1) ----------------------------------------------

uint32_t ObjFastReroute::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    return Wire::InRoom<ObjFastReroute>::Encode(*this, blob, pos);
}

uint32_t ObjFastReroute::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    const Wire::EWireReader r = Wire::Body(blob, pos, GetBodyLength());
    r.PeekU8(0, m_setupPriority);
    r.PeekU8(1, m_holdingPriority);
    r.PeekU8(2, m_hopLimit);
    r.PeekU8(3, m_flags);
    uint32_t bandwidth = 0;
    r.PeekU32(4, bandwidth);
    m_bandwidth = EIEEFloat::FromBits(bandwidth);
    r.PeekU32(8, m_includeAny);
    r.PeekU32(12, m_excludeAny);
    r.PeekU32(16, m_includeAll);
    return 20;
}

std::string ObjFastReroute::ToString() const
{
    std::string out = "Setup Priority: " + Wire::Dec(m_setupPriority) +
                      ", Holding Priority: " + Wire::Dec(m_holdingPriority) + ", Hop Limit: " + Wire::Dec(m_hopLimit) +
                      ", Flags:";
    if (TestFlags(kFlagOneToOneBackup)) out += " One To One Backup Desired";
    if (TestFlags(kFlagFacilityBackup)) out += " Facility Backup Desired";
    return out + ", Bandwidth: " + m_bandwidth.ToString() + ", Exclude-Any: " + BitString(m_excludeAny) + " " +
           ", Include-Any: " + BitString(m_includeAny) + " " + ", Include-All: " + BitString(m_includeAll) + " ";
}

}  // namespace ERSVP
