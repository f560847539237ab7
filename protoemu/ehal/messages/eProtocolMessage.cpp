#include "eProtocolMessage.h"

#include "eArchive.h"

namespace EmProto_eHal {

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
