#include "eRSVPObjCustom.h"

#include "eRSVPCodecSupport.h"

namespace ERSVP {

namespace {

// The header, then the body in one copy when all of it fits.
uint32_t EncodeRawObject(const Object& object, const EmProto_EBlob& data, EmProto_EBlob& blob, uint32_t pos)
{
    object.Object::Encode(blob, pos);
    Wire::PutField(blob, uint64_t{pos} + Object::kHeaderLength, data.GetData(), data.GetSize());
    return Object::kHeaderLength + data.GetSize();
}

// The stored body length's bytes at `pos`; the checked decode has made sure
// they are there.
uint32_t DecodeRawBody(const EmProto_EBlob& blob, uint32_t pos, uint32_t length, EmProto_EBlob& data)
{
    const Wire::EWireReader r = Wire::Body(blob, pos, length);
    data.Assign(r.Data(), static_cast<unsigned>(r.Size()));
    return static_cast<uint32_t>(r.Size());
}

}  // namespace

uint32_t ObjCustomTLV::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    return EncodeRawObject(*this, m_data, blob, pos);
}

uint32_t ObjCustomTLV::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    return DecodeRawBody(blob, pos, GetBodyLength(), m_data);
}

std::string ObjCustomTLV::ToString() const
{
    return " Data: " + m_data.ToHexString(true);
}

uint32_t ObjNull::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    return EncodeRawObject(*this, m_data, blob, pos);
}

uint32_t ObjNull::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    return DecodeRawBody(blob, pos, GetBodyLength(), m_data);
}

}  // namespace ERSVP
