#include "eRSVPObject.h"

#include "eProtocolName.h"
#include "eRSVPCodecSupport.h"

namespace ERSVP {

namespace {

// The header bytes that fit, one by one (a blob too small for the whole
// header), kept out of the encoders' usual path.
[[gnu::cold]] void PutHeaderBytes(EmProto_EBlob& blob, uint32_t pos, uint32_t length, uint8_t classNum, uint8_t cType)
{
    EmProto_Wire::Put8(blob, pos, static_cast<uint8_t>(length >> 8));
    EmProto_Wire::Put8(blob, int64_t{pos} + 1, static_cast<uint8_t>(length));
    EmProto_Wire::Put8(blob, int64_t{pos} + 2, classNum);
    EmProto_Wire::Put8(blob, int64_t{pos} + 3, cType);
}

// The trace text of a checked decode: the object's text, or the refusal
// (kept off the decoders' usual path).
[[gnu::cold]] void AddTrace(EmProto_EStringList& trace, const Object& decoded)
{
    trace.Add(decoded.ToString());
}
[[gnu::cold]] void AddTrace(EmProto_EStringList& trace, std::nullptr_t)
{
    trace.Add("Invalid data size");
}

}  // namespace

uint32_t Object::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    return EncodeHeader(blob, pos, GetLength());
}

uint32_t Object::EncodeHeaderBytes(EmProto_EBlob& blob, uint32_t pos, uint32_t length) const
{
    PutHeaderBytes(blob, pos, length, m_classNum, m_cType);
    return kHeaderLength;
}

std::string Object::GetName() const
{
    return "Class: " + Wire::Dec(m_classNum) + ", C-type: " + Wire::Dec(m_cType);
}

bool Object::CopyFrom(const Object*)
{
    return false;
}

uint32_t Object::DecodeChecked(const EmProto_EBlob& blob, uint32_t pos, EmProto_EStringList* trace, uint64_t limit)
{
    const uint64_t end = limit < blob.GetSize() ? limit : blob.GetSize();
    if (pos <= end && m_bodyLength <= end - pos && IsLengthValid()) {
        m_included = true;
        const uint32_t consumed = Decode(blob, pos);
        if (trace != nullptr) AddTrace(*trace, *this);
        return consumed;
    }
    if (trace != nullptr) AddTrace(*trace, nullptr);
    return 0;
}

bool Object::TakeMatching(ObjectList& list)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it != nullptr && CopyFrom(it->get())) {
            list.erase(it);
            return true;
        }
    }
    return false;
}


uint32_t Object::ReadIPv4Address(EmProto_EIPAddress& out, const EmProto_EBlob& blob, uint32_t pos)
{
    return Wire::ReadAddressPrefix(Wire::Body(blob, pos, 4), 4, out);
}

uint32_t Object::ReadIPv6Address(EmProto_EIPAddress& out, const EmProto_EBlob& blob, uint32_t pos)
{
    return Wire::ReadAddressPrefix(Wire::Body(blob, pos, 16), 16, out);
}

std::string Object::BitString(uint32_t value)
{
    std::string out(32, '0');
    for (int bit = 0; bit < 32; ++bit) {
        if ((value >> (31 - bit)) & 1u) out[bit] = '1';
    }
    return out;
}

}  // namespace ERSVP
