// ERSVP::MessageView: a received RSVP message read where it lies. One walk
// checks the common header as the decoder does (version, length, checksum,
// a type the codec knows) and records each object of the body by class,
// C-Type, offset and length, with no copy of the body and no allocation for
// the usual messages; objects are read from the received bytes when asked.
//
// The view reads the bytes it was made over and must not outlive them; a
// message it makes must not outlive the view (a copy of that message takes
// a body and index of its own).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "eBlob.h"
#include "eRSVPMessage.h"
#include "eRSVPObject.h"

namespace ERSVP {

// What the view's walk of a Path or a Resv notes for its field readers
// (PathFields, ResvFields), which then bind with no walk of their own: the
// position in the index of each reader slot's first record and, of a Resv,
// of its first senders' records; and whether a message of the type accepts
// the class and C-Type of every object.
struct FieldNotes {
    // A body under 64 KiB holds fewer records than this.
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr unsigned kSlots = 16;
    static constexpr unsigned kRoomSenders = 8;
    struct Sender {
        uint16_t filterSpec;
        uint16_t label;  // kNone: none
        uint16_t recordRoute;
    };
    // Bit n: slot n holds its first record (the slots are not cleared first).
    uint32_t found = 0;
    bool accepted = true;
    uint16_t first[kSlots];
    // The FILTER_SPECs seen; the first kRoomSenders of them are noted.
    uint32_t senderCount = 0;
    Sender senders[kRoomSenders];
};

class MessageView {
public:
    // What the header check found, in the decoder's order of checks.
    enum class Status : uint8_t {
        kNoHeader,     // fewer bytes than a common header
        kBadVersion,   // a version the codec does not speak
        kBadLength,    // a length below the header's or past the bytes
        kBadChecksum,  // a checksum the bytes do not sum to
        kUnknownType,  // a message type the codec refuses
        kMessage,      // a message: its objects are indexed
    };

    // Checks and indexes the message at `pos` of `bytes`.
    MessageView(const EmProto_EBlob& bytes, uint32_t pos);
    MessageView(const MessageView&) = delete;
    MessageView& operator=(const MessageView&) = delete;

    Status GetStatus() const { return m_status; }
    // True when the decoder would make a message of the bytes.
    bool IsMessage() const { return m_status == Status::kMessage; }
    // The bytes the decoder counts as consumed: 0 without a header, the
    // header's for one refused, else the header and the bytes indexed.
    uint32_t GetConsumed() const { return m_consumed; }

    uint8_t GetVersion() const { return m_version; }
    uint8_t GetFlags() const { return m_flags; }
    bool TestFlag(uint8_t bits) const { return (m_flags & bits) != 0; }
    uint8_t GetType() const { return m_type; }
    uint8_t GetTTL() const { return m_ttl; }
    uint16_t GetChecksum() const { return m_checksum; }
    // The header's length field and the body behind the header.
    uint16_t GetLength() const { return m_length; }
    uint32_t GetBodyLength() const { return m_length >= Message::kHeaderLength ? m_length - Message::kHeaderLength : 0; }

    // The objects of the body in wire order; their offsets count from the
    // start of GetBytes().
    const ObjectIndex& GetIndex() const { return m_index; }
    const EmProto_EBlob& GetBytes() const { return *m_bytes; }
    // Where the body starts in GetBytes().
    uint32_t GetBodyOffset() const { return m_pos + Message::kHeaderLength; }
    // True when an object's length runs past the end of the message.
    bool HasOverlongObject() const { return m_overlong; }
    // What the walk noted for the field readers; of a Path or Resv only.
    const FieldNotes& GetFieldNotes() const { return m_notes; }
    // The body and index a message made over the view reads.
    const ReceivedBody& GetReceivedBody() const { return m_received; }
    // True when the message's objects can be read from the received bytes
    // with the bounds the decoder's copy of the body would give them: no
    // object runs past the message, or nothing lies behind it.
    bool ReadsInPlace() const;
    // True when the record's object runs past the end of the message.
    bool RunsPastMessage(const IndexRecord& record) const { return IsOverlong(record); }

    // The n-th record of a class (and of a C-Type), null when there are fewer.
    const IndexRecord* Find(uint8_t classNum, unsigned n = 0) const;
    const IndexRecord* Find(uint8_t classNum, uint8_t cType, unsigned n) const;
    // The object of a record, decoded from the received bytes; null when
    // it does not decode. A record past the message's end decodes as the
    // decoder's would (it is read from the body alone).
    std::unique_ptr<Object> Decode(const IndexRecord& record) const;
    // The first object of a class read into `into` in place, when the
    // object factory makes an object of T's own class of it: false
    // otherwise, or when there is none.
    template <class T>
    bool Read(uint8_t classNum, T& into) const
    {
        const IndexRecord* record = Find(classNum);
        if (record == nullptr || IsOverlong(*record)) return false;
        const ObjectPlacement place = Object::PlaceIndexed(*m_bytes, *record);
        if (place.type == nullptr || *place.type != typeid(T)) return false;
        place.fill(*m_bytes, record->offset, record->cType, record->length, into, nullptr);
        return true;
    }
    // The refresh period of the TIME_VALUES object, 0 without one.
    uint32_t GetRefreshPeriod() const;

    // The message class of the type reading over this view: its index and
    // header fields are the view's and its objects are read from the
    // received bytes; null when IsMessage() is false. A message whose
    // objects run past its end, with more bytes behind it, reads a copy of
    // its body instead, as the decoder's would.
    std::unique_ptr<Message> MakeMessage() const;
    // The same into a message of the view's type made by the caller.
    bool ReadInto(Message& message) const;

private:
    bool IsOverlong(const IndexRecord& record) const
    {
        return uint64_t{record.offset} + record.length > uint64_t{GetBodyOffset()} + GetBodyLength();
    }
    const EmProto_EBlob* m_bytes;
    uint32_t m_pos;
    uint32_t m_consumed = 0;
    Status m_status = Status::kNoHeader;
    bool m_overlong = false;
    uint8_t m_version = 0;
    uint8_t m_flags = 0;
    uint8_t m_type = 0;
    uint8_t m_ttl = 0;
    uint16_t m_checksum = 0;
    uint16_t m_length = 0;
    // Room for the records of the usual messages, left unwritten until
    // records go in; more move the index to the heap once.
    static constexpr std::size_t kRoomRecords = 32;
    alignas(IndexRecord) unsigned char m_room[kRoomRecords * sizeof(IndexRecord)];
    ObjectIndex m_index;
    ReceivedBody m_received;
    FieldNotes m_notes;
};

}  // namespace ERSVP
