#include "eOutgoingMessage.h"

#include "eArchive.h"

namespace EmProto_eHal {

void EmProto_EOutgoingMessage::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion) << m_card << m_port << m_client << m_type << m_data;
}

void EmProto_EOutgoingMessage::SerializeIn(EmProto_EArchive& ar)
{
    const uint32_t version = ar.GetUnsigned();
    switch (version) {
    case kVersion:
        ar >> m_card >> m_port;
        [[fallthrough]];
    case kVersion1:
    case kVersionClient:
        ar >> m_client;
        [[fallthrough]];
    case kVersionKindOnly:
        ar >> m_type >> m_data;
        break;
    default:
        EMPROTO_SERIALIZE_ERROR("EmProto_eHal::EmProto_EOutgoingMessage::SerializeIn");
    }
}

}  // namespace EmProto_eHal
