#include "eGlobalMessage.h"

#include "eArchive.h"

namespace EmProto_eHal {

void EmProto_EGlobalMessage::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion) << m_esFlag << m_esData << m_objectType << m_type << m_data;
}

void EmProto_EGlobalMessage::SerializeIn(EmProto_EArchive& ar)
{
    const uint32_t version = ar.GetUnsigned();
    switch (version) {
    case kVersion:
        ar >> m_esFlag >> m_esData;
        [[fallthrough]];
    case kVersion1:
    case kVersionObjectType:
        ar >> m_objectType >> m_type >> m_data;
        break;
    case kVersionTypeOnly:
        ar >> m_type >> m_data;
        m_objectType = 0;
        break;
    default:
        EMPROTO_SERIALIZE_ERROR("EmProto_eHal::EmProto_EGlobalMessage::SerializeIn");
    }
}

}  // namespace EmProto_eHal
