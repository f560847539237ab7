#include "eRSVPObjLabel.h"

#include "eRSVPCodecSupport.h"
#include "eRSVPObjectWriters.h"

namespace ERSVP {

uint32_t ObjLabel::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    return Wire::InRoom<ObjLabel>::Encode(*this, blob, pos);
}

uint32_t ObjLabel::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    return Wire::PeekWords(Wire::Body(blob, pos, GetBodyLength()), {&m_label});
}

std::string ObjLabel::ToString() const
{
    return "Label: " + Wire::Dec(m_label);
}

}  // namespace ERSVP
