#include "eRSVPObjHello.h"

#include "eRSVPCodecSupport.h"

namespace ERSVP {

uint32_t ObjHello::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    return Wire::PutObjectWords(*this, blob, pos, {m_srcInstance, m_dstInstance});
}

uint32_t ObjHello::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    return Wire::PeekWords(Wire::Body(blob, pos, GetBodyLength()), {&m_srcInstance, &m_dstInstance});
}

std::string ObjHello::ToString() const
{
    return "Src Instance: " + Wire::Dec(m_srcInstance) + " Dst Instance: " + Wire::Dec(m_dstInstance);
}

}  // namespace ERSVP
