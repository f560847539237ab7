#include "eRSVPObjAdSpec.h"

namespace ERSVP {

ObjAdSpec::ObjAdSpec() : Object(kClassAdSpec, 2)
{
    // The break bit in every fragment we create, where RFC 2210 sets it only
    // behind a hop that lacks IntServ or the fragment's service.
    m_blocks.reserve(3);
    for (uint8_t service :
         {EIntServ::kServiceGeneral, EIntServ::kServiceGuaranteed, EIntServ::kServiceControlledLoad}) {
        m_blocks.emplace_back(service);
        m_blocks.back().SetBreakBit(true);
    }
}

uint32_t ObjAdSpec::GetLength() const
{
    uint32_t length = kHeaderLength + EIntServ::kHeaderLength;
    for (const auto& block : m_blocks) length += block.GetLength();
    return length;
}

uint32_t ObjAdSpec::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    EncodeHeader(blob, pos, GetLength());
    return kHeaderLength + EIntServ::EncodeMessage(blob, pos + kHeaderLength, m_blocks);
}

uint32_t ObjAdSpec::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    m_blocks.clear();
    const uint64_t end = uint64_t{pos} + GetBodyLength();
    uint32_t consumed = 0;
    while (consumed < GetBodyLength()) {
        EIntServ::DataBlock block;
        const uint32_t n = block.DecodeFrom(blob, pos + consumed, end);
        if (n == 0) break;
        consumed += n;
        m_blocks.push_back(std::move(block));
    }
    return consumed;
}

std::string ObjAdSpec::ToString() const
{
    std::string out;
    for (const auto& block : m_blocks) out += "\n" + block.ToString();
    return out;
}

bool ObjAdSpec::CopyFrom(const Object* other)
{
    return CopyFromKind(*this, other);
}

void ObjAdSpec::SetFragment(uint8_t service, const EIntServ::DataBlock& block)
{
    for (auto& held : m_blocks) {
        if (held.GetServiceNumber() == service) {
            held = block;
            return;
        }
    }
}

bool ObjAdSpec::GetFragment(uint8_t service, EIntServ::DataBlock& out) const
{
    for (const auto& held : m_blocks) {
        if (held.GetServiceNumber() == service) {
            out = held;
            return true;
        }
    }
    return false;
}

uint32_t ObjAdSpec::Read(const EmProto_EBlob& blob, uint32_t pos, uint8_t, uint32_t bodyLength,
                         std::unique_ptr<Object>& out, EmProto_EStringList* trace)
{
    return EIntServ::DecodeIntServObject(blob, pos, kClassAdSpec, bodyLength, out, trace);
}

}  // namespace ERSVP
