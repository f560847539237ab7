#include "eRSVPConfigPLRNodeIDPair.h"

#include "eArchive.h"

void ERSVPConfigPLRNodeIDPair::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    m_plrId.SerializeOut(ar);
    m_avoidNodeId.SerializeOut(ar);
}

void ERSVPConfigPLRNodeIDPair::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR("ERSVPConfigPLRNodeIDPair::SerializeIn");
    }
    m_plrId.SerializeIn(ar);
    m_avoidNodeId.SerializeIn(ar);
}
