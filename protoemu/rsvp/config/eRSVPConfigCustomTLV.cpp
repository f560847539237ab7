#include "eRSVPConfigCustomTLV.h"

#include "eArchive.h"

namespace ERSVP {

void ConfigCustomTLV::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ar << m_classNum << m_cType << m_value;
}

void ConfigCustomTLV::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR("ERSVP::ConfigCustomTLV::SerializeIn");
    }
    ar >> m_classNum >> m_cType >> m_value;
}

}  // namespace ERSVP
