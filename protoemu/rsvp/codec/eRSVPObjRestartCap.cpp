#include "eRSVPObjRestartCap.h"

#include "eRSVPCodecSupport.h"

namespace ERSVP {

uint32_t ObjRestartCapability::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    return Wire::PutObjectWords(*this, blob, pos, {m_restartTime, m_recoveryTime});
}

uint32_t ObjRestartCapability::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    return Wire::PeekWords(Wire::Body(blob, pos, GetBodyLength()), {&m_restartTime, &m_recoveryTime});
}

std::string ObjRestartCapability::ToString() const
{
    return "Restart time: " + Wire::Dec(m_restartTime) + ", Recovery time: " + Wire::Dec(m_recoveryTime);
}

}  // namespace ERSVP
