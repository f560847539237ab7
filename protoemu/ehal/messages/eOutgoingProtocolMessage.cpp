#include "eOutgoingProtocolMessage.h"

#include "eArchive.h"

namespace EmProto_eHal {

void EmProto_EOutgoingProtocolMessage::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion) << m_subType << m_type << m_data << m_protocol;
}

void EmProto_EOutgoingProtocolMessage::SerializeIn(EmProto_EArchive& ar)
{
    // Unlike the incoming protocol message, version 1 is not a form of this one.
    const uint32_t version = ar.GetUnsigned();
    switch (version) {
    case kVersion:
        ar >> m_subType >> m_type >> m_data >> m_protocol;
        break;
    case kVersionNoSubType:
        ar >> m_type >> m_data >> m_protocol;
        m_subType = 0;
        break;
    default:
        EMPROTO_SERIALIZE_ERROR("EmProto_eHal::EmProto_EOutgoingProtocolMessage::SerializeIn");
    }
}

}  // namespace EmProto_eHal
