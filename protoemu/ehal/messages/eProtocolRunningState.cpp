#include "eArchive.h"
#include "ePortRecords.h"

void EProtocolRunningState::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_name << m_state;
}

void EProtocolRunningState::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != kVersion) {
        EMPROTO_SERIALIZE_ERROR("EProtocolRunningState::SerializeIn");
    }
    ar >> m_name >> m_state;
}
