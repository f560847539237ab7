#include "eRSVPObjHello.h"

#include "eRSVPCodecSupport.h"

namespace ERSVP {

uint32_t ObjHello::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    Object::Encode(blob, pos);
    Wire::Put32(blob, uint64_t{pos} + 4, m_srcInstance);
    Wire::Put32(blob, uint64_t{pos} + 8, m_dstInstance);
    return 12;
}

uint32_t ObjHello::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    const Wire::EWireReader r = Wire::Body(blob, pos, GetBodyLength());
    r.PeekU32(0, m_srcInstance);
    r.PeekU32(4, m_dstInstance);
    return 8;
}

std::string ObjHello::ToString() const
{
    return "Src Instance: " + Wire::Dec(m_srcInstance) + " Dst Instance: " + Wire::Dec(m_dstInstance);
}

bool ObjHello::CopyFrom(const Object* other)
{
    return CopyFromSameClass(*this, other);
}

bool ObjHelloAck::CopyFrom(const Object* other)
{
    return CopyFromKind(*this, other);
}

}  // namespace ERSVP
