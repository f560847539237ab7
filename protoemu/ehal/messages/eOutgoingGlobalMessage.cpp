#include "eOutgoingGlobalMessage.h"

#include "eArchive.h"

namespace EmProto_eHal {

void EmProto_EOutgoingGlobalMessage::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion) << m_objectType << m_type << m_data;
}

void EmProto_EOutgoingGlobalMessage::SerializeIn(EmProto_EArchive& ar)
{
    const uint32_t version = ar.GetUnsigned();
    switch (version) {
    case kVersion:
    case kVersionObjectType:
        ar >> m_objectType >> m_type >> m_data;
        break;
    case kVersionTypeOnly:
        ar >> m_type >> m_data;
        m_objectType = 1;
        break;
    default:
        EMPROTO_SERIALIZE_ERROR("EmProto_eHal::EmProto_EOutgoingGlobalMessage::SerializeIn");
    }
}

}  // namespace EmProto_eHal
