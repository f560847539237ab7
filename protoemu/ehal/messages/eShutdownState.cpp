#include "eArchive.h"
#include "ePortRecords.h"

namespace EmProto_eHal {

void EShutdownState::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_mode;
}

void EShutdownState::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != kVersion) {
        EMPROTO_SERIALIZE_ERROR("EmProto_eHal::EShutdownState::SerializeIn");
    }
    m_mode = ar.GetUnsigned();
}

}  // namespace EmProto_eHal
