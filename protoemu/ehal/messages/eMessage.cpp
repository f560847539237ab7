#include "eMessage.h"

#include "eArchive.h"

namespace EmProto_eHal {

void EmProto_EMessage::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion) << m_card << m_port << static_cast<unsigned char>(m_flag) << m_sender
       << m_type << m_data;
}

void EmProto_EMessage::SerializeIn(EmProto_EArchive& ar)
{
    const uint32_t version = ar.GetUnsigned();
    switch (version) {
    case kVersion:
        ar >> m_card >> m_port;
        [[fallthrough]];
    case kVersion1: {
        unsigned char flag = 0;
        ar >> flag;
        m_flag = flag;
        [[fallthrough]];
    }
    case kVersionSender:
    case kVersionSender2:
        ar >> m_sender;
        [[fallthrough]];
    case kVersionKindOnly:
        ar >> m_type >> m_data;
        break;
    default:
        EMPROTO_SERIALIZE_ERROR("EmProto_eHal::EmProto_EMessage::SerializeIn");
    }
}

}  // namespace EmProto_eHal
