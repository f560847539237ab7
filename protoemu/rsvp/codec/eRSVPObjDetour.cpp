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
    EncodeHeader(blob, pos, GetLength());
    Wire::Putter out(blob, uint64_t{pos} + kHeaderLength);
    for (const auto& pair : m_pairs) out.Address(pair.GetPlrId()).Address(pair.GetAvoidNodeId());
    return kHeaderLength + out.Written();
}

uint32_t ObjDetour::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    Wire::EWireReader r = Wire::Body(blob, pos, GetBodyLength());
    m_pairs.clear();
    while (r.Left() >= kPairLength) {
        EmProto_EIPAddress plrId;
        EmProto_EIPAddress avoidNodeId;
        Wire::Address(r, 4, plrId);
        Wire::Address(r, 4, avoidNodeId);
        m_pairs.emplace_back(plrId, avoidNodeId);
    }
    return static_cast<uint32_t>(r.Position());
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

}  // namespace ERSVP
