#include "eRSVPObjDetour.h"

#include "eRSVPCodecSupport.h"

namespace ERSVP {

uint32_t ObjDetour::GetLength() const
{
    uint32_t length = kHeaderLength;
    for (const auto& pair : m_pairs) length += pair.GetPlrId().GetLength() + pair.GetAvoidNodeId().GetLength();
    return length;
}

uint32_t ObjDetour::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    Object::Encode(blob, pos);
    uint64_t at = uint64_t{pos} + kHeaderLength;
    for (const auto& pair : m_pairs) {
        at += Wire::PutAddress(blob, at, pair.GetPlrId());
        at += Wire::PutAddress(blob, at, pair.GetAvoidNodeId());
    }
    return static_cast<uint32_t>(at - pos);
}

uint32_t ObjDetour::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    const Wire::EWireReader r = Wire::Body(blob, pos, GetBodyLength());
    m_pairs.clear();
    uint32_t consumed = 0;
    while (r.HasAt(consumed, kPairLength)) {
        ERSVPConfigPLRNodeIDPair pair;
        EmProto_EIPAddress address;
        Wire::ReadAddress(r, consumed, 4, address);
        pair.SetPlrId(address);
        Wire::ReadAddress(r, consumed + 4, 4, address);
        pair.SetAvoidNodeId(address);
        m_pairs.push_back(pair);
        consumed += kPairLength;
    }
    return consumed;
}

std::string ObjDetour::ToString() const
{
    std::string out;
    unsigned n = 0;
    for (const auto& pair : m_pairs) {
        const std::string number = Wire::Dec(++n);
        out += ", PLR ID " + number + ": " + pair.GetPlrId().ToString() + ", Avoid Node ID " + number + ": " +
               pair.GetAvoidNodeId().ToString();
    }
    return out;
}

bool ObjDetour::CopyFrom(const Object* other)
{
    return CopyFromSameClass(*this, other);
}

bool TakeDetour(ObjectList& list, std::unique_ptr<ObjDetour>& holder)
{
    return TakeFirstOf(holder, list);
}

}  // namespace ERSVP
