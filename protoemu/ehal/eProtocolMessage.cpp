#include "eProtocolMessage.h"

#include "eArchive.h"

namespace EmProto_eHal {

EmProto_EProtocolMessage& EmProto_EProtocolMessage::operator=(const EmProto_EProtocolMessage& other)
{
    if (this != &other) {
        m_type = other.m_type;
        m_subType = other.m_subType;
        m_data = other.m_data;
        m_protocol = other.m_protocol;
    }
    return *this;
}

void EmProto_EProtocolMessage::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion) << m_subType << m_type << m_data << m_protocol;
}

void EmProto_EProtocolMessage::SerializeIn(EmProto_EArchive& ar)
{
    const uint32_t version = ar.GetUnsigned();
    switch (version) {
    case kVersion:
    case kVersionSubType:
        ar >> m_subType >> m_type >> m_data >> m_protocol;
        break;
    case kVersionNoSubType:
        ar >> m_type >> m_data >> m_protocol;
        m_subType = 0;
        break;
    default:
        EMPROTO_SERIALIZE_ERROR("EmProto_eHal::EmProto_EProtocolMessage::SerializeIn");
    }
}

}  // namespace EmProto_eHal
