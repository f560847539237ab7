#include "eLDPRouterId.h"

#include "eArchive.h"
#include "eBlob.h"
#include "eWireBytes.h"

EmProto_EBlob ELdpRouterId::ToBlob() const
{
    unsigned char bytes[4];
    EmProto_Wire::Store32(bytes, m_value);
    return EmProto_EBlob(bytes, sizeof bytes);
}

void ELdpRouterId::FromBlob(const EmProto_EBlob& blob)
{
    if (blob.GetSize() >= 4) m_value = EmProto_Wire::Load32(blob.GetData());
}

std::string ELdpRouterId::ToString() const
{
    return std::to_string(m_value >> 24) + "." + std::to_string((m_value >> 16) & 0xFF) + "." +
           std::to_string((m_value >> 8) & 0xFF) + "." + std::to_string(m_value & 0xFF);
}

void ELdpRouterId::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_value;
}

void ELdpRouterId::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) EMPROTO_SERIALIZE_ERROR("ELdpRouterId::SerializeIn");
    ar >> m_value;
}
