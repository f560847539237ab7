#include "eRSVPBundle.h"

#include "eRSVPCodecSupport.h"

namespace ERSVP {

uint32_t Bundle::Decode(const EmProto_EBlob& blob, uint32_t pos, EmProto_EStringList* trace)
{
    m_subMessages.clear();
    // A fresh Bundle (no header read) walks to the end of the bytes.
    const uint64_t end = GetBodyLength() != 0 ? uint64_t{pos} + GetBodyLength() : blob.GetSize();
    if (pos >= blob.GetSize() || end > blob.GetSize()) return 0;
    uint64_t at = pos;
    while (end - at >= kHeaderLength) {
        uint16_t length = 0;
        Wire::Body(blob, static_cast<uint32_t>(at)).PeekU16(6, length);
        if (at + length > end) break;
        std::unique_ptr<Message> message;
        const uint32_t consumed = DecodeMessage(blob, static_cast<uint32_t>(at), message, trace);
        if (consumed == 0) break;
        if (message) m_subMessages.push_back(std::move(message));
        at += consumed;
    }
    return static_cast<uint32_t>(at - pos);
}

std::string Bundle::ToString()
{
    std::string out = "RSVP Bundle Message: ";
    for (const auto& message : m_subMessages) out += message->GetName() + "\n" + message->ToString() + "\n";
    return out;
}

uint32_t Bundle::EncodeBundle(EmProto_EBlob& blob, uint32_t pos, bool withoutChecksum)
{
    uint64_t total = kHeaderLength;
    for (const EmProto_EBlob& packet : m_packets) total += packet.GetSize();
    if (total > kMaxLength || uint64_t{pos} + total > UINT32_MAX) return 0;
    blob.SetCapacity(static_cast<unsigned>(pos + total), true);
    Wire::Putter out(blob, pos);
    out.U8((kVersion << 4) | kFlagRefreshReductionCapable).U8(kTypeBundle).U16(0).U8(GetTTL()).U8(0).U16(0);
    for (const EmProto_EBlob& packet : m_packets) out.Bytes(packet.GetData(), packet.GetSize());
    const uint32_t length = static_cast<uint32_t>(total);
    EmProto_Wire::Put16(blob, int64_t{pos} + 6, static_cast<uint16_t>(length));
    if (!withoutChecksum) EmProto_Wire::Put16(blob, int64_t{pos} + 2, Checksum(blob, pos, length));
    return length;
}

void Bundle::ReserveHeader(EmProto_EBlob& blob, uint32_t length)
{
    const uint64_t want = uint64_t{length} + kHeaderLength;
    if (blob.GetSize() < want) blob.SetCapacity(static_cast<unsigned>(want), true);
}

}  // namespace ERSVP
