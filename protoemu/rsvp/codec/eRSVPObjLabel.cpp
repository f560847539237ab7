#include "eRSVPObjLabel.h"

#include "eRSVPCodecSupport.h"

namespace ERSVP {

uint32_t ObjLabel::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    Object::Encode(blob, pos);
    Wire::Put32(blob, uint64_t{pos} + 4, m_label);
    return 8;
}

uint32_t ObjLabel::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    Wire::Body(blob, pos, GetBodyLength()).PeekU32(0, m_label);
    return 4;
}

std::string ObjLabel::ToString() const
{
    return "Label: " + Wire::Dec(m_label);
}

bool ObjLabel::CopyFrom(const Object* other)
{
    return CopyFromKind(*this, other);
}

void ObjLabel::AssignCopy(std::unique_ptr<ObjLabel>& slot, const ObjLabel* source)
{
    AssignCopyOf(slot, source);
}

}  // namespace ERSVP
