#include "eOutgoingProtocolMessage.h"

#include "eArchive.h"

namespace EmProto_eHal {

EmProto_EOutgoingProtocolMessage& EmProto_EOutgoingProtocolMessage::operator=(
    const EmProto_EOutgoingProtocolMessage& other)
{
    if (this != &other) {
        m_type = other.m_type;
        m_data = other.m_data;
        m_subType = other.m_subType;
        m_protocol = other.m_protocol;
    }
    return *this;
}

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
