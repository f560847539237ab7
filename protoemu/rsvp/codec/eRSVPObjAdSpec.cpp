#include "eRSVPObjAdSpec.h"

#include "eRSVPCodecSupport.h"
#include "eRSVPObjectWriters.h"

namespace ERSVP {

ObjAdSpec::ObjAdSpec() : ObjectOf(kClassAdSpec, 2)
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
    // The usual ADSPEC, fragments of no parameters, whole into the blob as
    // one run of fields laid out as the IntServ writer lays them; one cut
    // short is written as below.
    return Wire::EncodeInRoom(*this, blob, pos, [&] {
        // The body first: the header takes the length it wrote.
        const uint32_t length = kHeaderLength + EIntServ::EncodeMessage(blob, pos + kHeaderLength, m_blocks);
        EncodeHeader(blob, pos, length);
        return length;
    });
}

uint32_t ObjAdSpec::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    // The blocks read take the places of those held (the three an ADSPEC is
    // made with), each read over as a new one; the rest go.
    const uint64_t end = uint64_t{pos} + GetBodyLength();
    std::size_t count = 0;
    uint32_t consumed = 0;
    while (consumed < GetBodyLength()) {
        if (count == m_blocks.size()) m_blocks.emplace_back();
        const uint32_t n = m_blocks[count].DecodeFrom(blob, pos + consumed, end);
        if (n == 0) break;
        consumed += n;
        ++count;
    }
    m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(count), m_blocks.end());
    return consumed;
}

std::string ObjAdSpec::ToString() const
{
    std::string out;
    for (const auto& block : m_blocks) out += "\n" + block.ToString();
    return out;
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
