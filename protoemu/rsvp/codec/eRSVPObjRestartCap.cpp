#include "eRSVPObjRestartCap.h"

#include "eRSVPCodecSupport.h"

namespace ERSVP {

uint32_t ObjRestartCapability::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    Object::Encode(blob, pos);
    Wire::Put32(blob, uint64_t{pos} + 4, m_restartTime);
    Wire::Put32(blob, uint64_t{pos} + 8, m_recoveryTime);
    return 12;
}

uint32_t ObjRestartCapability::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    const Wire::EWireReader r = Wire::Body(blob, pos, GetBodyLength());
    r.PeekU32(0, m_restartTime);
    r.PeekU32(4, m_recoveryTime);
    return 8;
}

std::string ObjRestartCapability::ToString() const
{
    return "Restart time: " + Wire::Dec(m_restartTime) + ", Recovery time: " + Wire::Dec(m_recoveryTime);
}

bool ObjRestartCapability::CopyFrom(const Object* other)
{
    return CopyFromKind(*this, other);
}

bool ObjRestartCapability::TakeFirst(std::unique_ptr<ObjRestartCapability>& slot, ObjectList& list)
{
    return TakeFirstOf(slot, list);
}

void ObjRestartCapability::AssignCopy(std::unique_ptr<ObjRestartCapability>& slot,
                                      const ObjRestartCapability* object)
{
    ReplaceWithClone(slot, object);
}

}  // namespace ERSVP
