#include "eGlobalMessage.h"

#include "eArchive.h"

namespace EmProto_eHal {

EmProto_EGlobalMessage& EmProto_EGlobalMessage::operator=(const EmProto_EGlobalMessage& other)
{
    if (this != &other) {
        m_type = other.m_type;
        m_esFlag = other.m_esFlag;
        m_data = other.m_data;
        m_esData = other.m_esData;
        m_objectType = other.m_objectType;
    }
    return *this;
}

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
