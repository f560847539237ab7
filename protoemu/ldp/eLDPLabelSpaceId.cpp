#include "eLDPLabelSpaceId.h"

#include "eArchive.h"
#include "eBlob.h"

EmProto_EBlob ELdpLabelSpaceId::ToBlob() const
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(m_value), static_cast<unsigned char>(m_value >> 8),
                                    static_cast<unsigned char>(m_value >> 16), static_cast<unsigned char>(m_value >> 24)};
    return EmProto_EBlob(bytes, sizeof bytes);
}

uint32_t ELdpLabelSpaceId::FromBlob(const EmProto_EBlob& blob)
{
    if (blob.GetSize() < 4) return 0;
    const unsigned char* b = blob.GetData();
    const uint32_t value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return value > kMax ? kMax : value;
}

void ELdpLabelSpaceId::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_value;
}

void ELdpLabelSpaceId::SerializeIn(EmProto_EArchive& ar)
{
    m_value = 0;
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) EMPROTO_SERIALIZE_ERROR("ELdpLabelSpaceId::SerializeIn");
    ar >> m_value;
}
