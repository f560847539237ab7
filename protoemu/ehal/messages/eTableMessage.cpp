#include "eTableMessage.h"

#include "eArchive.h"

namespace EmProto_eHal {

void EmProto_ETableMessage::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion) << m_esFlag << m_esData << m_type << m_data << m_table;
}

void EmProto_ETableMessage::SerializeIn(EmProto_EArchive& ar)
{
    const uint32_t version = ar.GetUnsigned();
    switch (version) {
    case kVersion:
        ar >> m_esFlag >> m_esData;
        [[fallthrough]];
    case kVersionNoES:
        ar >> m_type >> m_data >> m_table;
        break;
    default:
        EMPROTO_SERIALIZE_ERROR("EmProto_eHal::EmProto_ETableMessage::SerializeIn");
    }
}

}  // namespace EmProto_eHal
