#include "eRSVPMessageView.h"

#include "eRSVPCodecSupport.h"
#include "eRSVPReceivedFields.h"

namespace ERSVP {

namespace {

// Common header fields behind the version and flags (RFC 2205, section 3.1.1).
constexpr uint32_t kHeaderType = 1;
constexpr uint32_t kHeaderChecksum = 2;
constexpr uint32_t kHeaderTTL = 4;
constexpr uint32_t kHeaderLengthField = 6;

}  // namespace

MessageView::MessageView(const EmProto_EBlob& bytes, uint32_t pos)
    : m_bytes(&bytes),
      m_pos(pos),
      m_index(std::launder(reinterpret_cast<IndexRecord*>(m_room)), kRoomRecords),
      m_received{&bytes, &m_index, pos + Message::kHeaderLength}
{
    const Wire::EWireReader r = Wire::Body(bytes, pos);
    if (r.Size() < Message::kHeaderLength) return;
    const unsigned char* header = r.Data();
    m_consumed = Message::kHeaderLength;
    m_version = header[0] >> 4;
    m_flags = header[0] & 0x0F;
    m_type = header[kHeaderType];
    m_checksum = EmProto_Wire::Load16(header + kHeaderChecksum);
    m_ttl = header[kHeaderTTL];
    m_length = EmProto_Wire::Load16(header + kHeaderLengthField);
    if (m_version != Message::kVersion) {
        m_status = Status::kBadVersion;
        return;
    }
    // A length below the header's own would leave a negative body.
    if (m_length < Message::kHeaderLength || r.Size() < m_length) {
        m_status = Status::kBadLength;
        return;
    }
    if (m_checksum != 0 && m_checksum != Message::Checksum(bytes, pos, m_length)) {
        m_status = Status::kBadChecksum;
        return;
    }
    if (!Message::IsKnownType(m_type)) {
        m_status = Status::kUnknownType;
        return;
    }
    m_status = Status::kMessage;
    // A Bundle's sub-messages are split and decoded by the receive path.
    if (m_type == Message::kTypeBundle) return;
    const uint32_t body = GetBodyLength();
    const unsigned char* objects = header + Message::kHeaderLength;
    // A Path or Resv notes what its field readers bind in the same walk.
    if (m_type == Message::kTypePath) {
        m_consumed += PathFields::WalkNoting(objects, body, GetBodyOffset(), m_index, m_notes);
    } else if (m_type == Message::kTypeResv) {
        m_consumed += ResvFields::WalkNoting(objects, body, GetBodyOffset(), m_index, m_notes);
    } else {
        m_consumed += Message::WalkBody(objects, body, GetBodyOffset(), m_index);
    }
    // The walk records objects in wire order and stops behind the first one
    // that runs past the body: only the last record can.
    m_overlong = !m_index.empty() && IsOverlong(m_index[m_index.size() - 1]);
}

const IndexRecord* MessageView::Find(uint8_t classNum, unsigned n) const
{
    return Message::FindRecord(m_index, classNum, n);
}

const IndexRecord* MessageView::Find(uint8_t classNum, uint8_t cType, unsigned n) const
{
    for (const IndexRecord& record : m_index) {
        if (record.classNum == classNum && record.cType == cType && n-- == 0) return &record;
    }
    return nullptr;
}

std::unique_ptr<Object> MessageView::Decode(const IndexRecord& record) const
{
    if (!IsOverlong(record) || ReadsInPlace()) return Object::DecodeIndexed(*m_bytes, record);
    // Only the body bounds what an object of the decoder's copy reads.
    EmProto_EBlob body(m_bytes->GetData() + GetBodyOffset(), GetBodyLength());
    IndexRecord inBody = record;
    inBody.offset -= GetBodyOffset();
    return Object::DecodeIndexed(body, inBody);
}

uint32_t MessageView::GetRefreshPeriod() const
{
    const IndexRecord* record = Find(kClassTimeValues);
    uint32_t period = 0;
    if (record == nullptr) return 0;
    // A period cut by the message's end is read as far as the body holds it.
    const uint32_t bodyEnd = GetBodyOffset() + GetBodyLength();
    const uint32_t length = IsOverlong(*record) ? bodyEnd - record->offset : record->length;
    Wire::Body(*m_bytes, record->offset, length).PeekU32(0, period);
    return period;
}

bool MessageView::ReadsInPlace() const
{
    // The body's end is the bytes' end, or no object reaches past it.
    return !m_overlong || uint64_t{GetBodyOffset()} + GetBodyLength() == m_bytes->GetSize();
}

std::unique_ptr<Message> MessageView::MakeMessage() const
{
    if (!IsMessage()) return nullptr;
    std::unique_ptr<Message> message = Message::CreateMessage(m_type);
    if (message) ReadInto(*message);
    return message;
}

bool MessageView::ReadInto(Message& message) const
{
    if (!IsMessage() || message.GetType() != m_type) return false;
    message.ReadOver(*this);
    return true;
}

}  // namespace ERSVP
