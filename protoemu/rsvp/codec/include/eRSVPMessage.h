// ERSVP::Message: the base of every RSVP message (RFC 2205 section 3.1.1,
// with the refresh-reduction flag of RFC 2961 section 2). It writes the
// common header, the objects in transmit order, the length and the
// checksum; its decoder checks a received header (version, length,
// checksum), makes the message class of the type and only indexes the
// body, whose objects are decoded when they are read. Every message may
// carry a MESSAGE_ID, received MESSAGE_ID_ACK/NACK objects and custom
// objects (classes the codec does not know, or configured custom TLVs).
//
// The raw-packet readers take single fields straight from received bytes,
// before any message object exists; none of them reads outside the message.
//
// A message belongs to the thread that built or decoded it: even reading a
// received message changes it (lazy decoding).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eRSVPConfigCustomTLV.h"
#include "eRSVPObjCustom.h"
#include "eRSVPObjMessageId.h"
#include "eRSVPObject.h"

class EmProto_EStringList;

namespace ERSVP {

class MessageView;

// What a message read over a view reads in place: the received bytes, the
// view's index of the body and where the body starts in the bytes (the
// index's offsets count from their start). The view holds it.
struct ReceivedBody {
    const EmProto_EBlob* bytes = nullptr;
    const ObjectIndex* index = nullptr;
    uint32_t base = 0;
};

// The plain members of a message (header fields and what a received one
// was decoded from): a copy takes them all by this part's own assignment.
struct MessageFields {
    bool m_unknownClass = false;
    bool m_unknownCType = false;
    uint8_t m_unknownClassNum = 0;
    uint8_t m_unknownCTypeValue = 0;
    // Two flags in the room beside the four above (a message of the usual
    // kinds then fits one small allocation).
    bool m_valid = false;        // of a received message: Validate right after indexing
    bool m_builtLocally = true;  // ToString reads the members, not the index (a copy keeps its own)
    uint8_t m_version = 1;
    uint8_t m_flags = 0;
    uint8_t m_type = 0;
    uint8_t m_ttl = 64;
    uint32_t m_bodyLength = 0;  // of a received message: its length minus the header
    EmProto_EBlob m_rawBody;    // of a received message: everything behind the header
    ObjectIndex m_index;
};

class Message : private MessageFields {
public:
    enum Type : uint8_t {
        kTypePath = 1,
        kTypeResv = 2,
        kTypePathErr = 3,
        kTypeResvErr = 4,
        kTypePathTear = 5,
        kTypeResvTear = 6,
        kTypeResvConf = 7,
        kTypeBundle = 12,
        kTypeAck = 13,
        kTypeSRefresh = 15,
        kTypeHello = 20,
    };
    static constexpr uint8_t kVersion = 1;
    static constexpr uint8_t kFlagRefreshReductionCapable = 0x01;
    static constexpr uint8_t kDefaultTTL = 64;
    static constexpr uint32_t kHeaderLength = 8;
    // The length field is 16 bits: a longer message cannot be sent.
    static constexpr uint32_t kMaxLength = 0xFFFF;

    using CustomObjectList = std::vector<std::unique_ptr<ObjCustomTLV>>;

    explicit Message(uint8_t type) { m_type = type; }
    // A copy of a received message keeps its raw body and its index, so the
    // objects it has not read yet can still be read from the copy.
    Message(const Message& other);
    Message& operator=(const Message& other);
    virtual ~Message() = default;

    // A received message is made and dropped for every packet, and the
    // usual kinds are larger than the allocator keeps at hand: the blocks
    // of the last few dropped on a thread are kept there for the next
    // messages of their size (given back when the thread ends).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    // Writes the whole message at `pos`; its length, or 0 (nothing written)
    // when a mandatory object is missing or the message would be longer
    // than kMaxLength.
    virtual uint32_t Encode(EmProto_EBlob& blob, uint32_t pos);
    // Eager decode of a body through the object factory; the bytes consumed.
    virtual uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos, EmProto_EStringList* trace);
    virtual std::string GetName();
    // One line per object, in transmit order: name, ": ", text.
    virtual std::string ToString();
    // The C-Type of the message's SESSION object; 0 for messages without one.
    virtual uint8_t GetSessionType() = 0;
    // Appends the message's objects in transmit order (still owned by the
    // message); false when a mandatory one is missing.
    virtual bool GetObjects(ObjectRefs& list);
    // Takes the objects it knows out of a decoded list (the message then
    // owns them); false when a mandatory one is missing.
    virtual bool SetObjects(ObjectList& list);
    // Checks the mandatory objects in the index.
    virtual bool Validate();

    uint8_t GetVersion() const { return m_version; }
    void SetVersion(uint8_t version) { m_version = version; }
    uint8_t GetType() const { return m_type; }
    void SetType(uint8_t type) { m_type = type; }
    uint8_t GetTTL() const { return m_ttl; }
    void SetTTL(uint8_t ttl) { m_ttl = ttl; }
    uint32_t GetBodyLength() const { return m_bodyLength; }
    void SetBodyLength(uint32_t length) { m_bodyLength = length; }
    uint8_t GetFlags() const { return m_flags; }
    void SetFlag(uint8_t bits) { m_flags |= bits; }
    void ClearFlag(uint8_t bits) { m_flags &= static_cast<uint8_t>(~bits); }
    bool TestFlag(uint8_t bits) const { return (m_flags & bits) != 0; }
    bool IsValid() const { return m_valid; }
    bool IsBuiltLocally() const { return m_builtLocally; }

    // What a message kind's validity check found, for the ERROR_SPEC that
    // reports an unknown object class or C-Type (RFC 2205, section 3.10).
    bool HasUnknownClass() const { return m_unknownClass; }
    bool HasUnknownCType() const { return m_unknownCType; }
    uint8_t GetUnknownClassNum() const { return m_unknownClassNum; }
    uint8_t GetUnknownCType() const { return m_unknownCTypeValue; }
    void SetUnknownObject(bool unknownClass, bool unknownCType, uint8_t classNum, uint8_t cType);

    // The message class of a type (RFC 2205 3.1.1, RFC 2961 sections 3 to 5,
    // RFC 3209 section 5); null for a type the codec refuses.
    static std::unique_ptr<Message> CreateMessage(uint8_t type);
    // True for a type CreateMessage makes a message of.
    static bool IsKnownType(uint8_t type);
    // The decoder by message type: `out` receives a new message, or null.
    // Returns the bytes consumed: 0 when no header is there, 8 for a header
    // refused (version, length, checksum, type).
    static uint32_t DecodeMessage(const EmProto_EBlob& blob, uint32_t pos, std::unique_ptr<Message>& out,
                                  EmProto_EStringList* trace);
    // Copies the body at `pos` (body length bytes) and indexes its objects;
    // the bytes indexed.
    uint32_t IndexBody(const EmProto_EBlob& blob, uint32_t pos, EmProto_EStringList* trace);
    // Indexes the `length` bytes of a body at `bytes`, each record's offset
    // counted from `base` plus its place in the body, as IndexBody does; the
    // bytes indexed.
    static uint32_t WalkBody(const unsigned char* bytes, uint32_t length, uint32_t base, ObjectIndex& index);

    // The n-th indexed object of a class, decoded; null when there are fewer.
    std::unique_ptr<Object> FindObject(uint8_t classNum, unsigned n = 0) const
    {
        return FindInIndex(GetIndex(), GetRawBody(), classNum, n);
    }
    static std::unique_ptr<Object> FindInIndex(const ObjectIndex& index, const EmProto_EBlob& rawBody,
                                               uint8_t classNum, unsigned n = 0);
    // The n-th record of a class in the index; null when there are fewer.
    static const IndexRecord* FindRecord(const ObjectIndex& index, uint8_t classNum, unsigned n = 0)
    {
        for (const IndexRecord& record : index) {
            if (record.classNum == classNum && n-- == 0) return &record;
        }
        return nullptr;
    }
    bool HasObject(uint8_t classNum) const { return IndexHasClass(classNum, GetIndex()); }
    static bool IndexHasClass(uint8_t classNum, const ObjectIndex& index);
    // The classes below 64 of a list as a mask, bit n for class n.
    static constexpr uint64_t ClassBits(std::initializer_list<uint8_t> classes)
    {
        uint64_t bits = 0;
        for (uint8_t classNum : classes) bits |= uint64_t{1} << (classNum & 63);
        return bits;
    }
    // True when the index holds an object of every class of the mask, read
    // from the index's own mask of its classes.
    bool HasObjects(uint64_t classes) const { return IndexHasClasses(classes, GetIndex()); }
    static bool IndexHasClasses(uint64_t classes, const ObjectIndex& index);
    // Appends every indexed object that decodes, in index order.
    void DecodeAllObjects(ObjectList& list) const;
    const ObjectIndex& GetIndex() const { return m_received != nullptr ? *m_received->index : m_index; }
    // The bytes the index's offsets count in: the message's own copy of its
    // body, or the received bytes of a message read over a view.
    const EmProto_EBlob& GetRawBody() const { return m_received != nullptr ? *m_received->bytes : m_rawBody; }
    // True while the message reads its objects over a view, from bytes it
    // does not own.
    bool ReadsInPlace() const { return m_received != nullptr; }

    // The MESSAGE_ID; taken from the index on first use when none is held.
    ObjMessageId* GetMessageId();
    void SetMessageId(const ObjMessageId& id);
    // The n-th received MESSAGE_ID_ACK or NACK (from 0), null past the end;
    // the list is filled from the index on first use. Owned by the message.
    ObjMessageIdAck* GetMessageIdAck(unsigned n);
    // The refresh period of the TIME_VALUES object, 0 without one.
    uint32_t GetRefreshPeriod() const;

    // Custom objects, sent behind the MESSAGE_ID and before the message's own.
    void SetCustomObjects(const ConfigCustomTLVList& tlvs);
    void CopyCustomObjects(const CustomObjectList& objects);
    void ClearCustomObjects() { m_customObjects.clear(); }
    const CustomObjectList& GetCustomObjects() const { return m_customObjects; }
    void ReleaseObjects();

    // The Internet checksum (RFC 1071) of [pos, pos + length) with the
    // checksum field counted as zero.
    static uint16_t Checksum(const EmProto_EBlob& blob, uint32_t pos, uint32_t length);

    // --- raw-packet readers -----------------------------------------------------------
    static uint8_t PeekMessageType(const EmProto_EBlob& blob, uint32_t pos);
    static uint32_t PeekRefreshReductionCapable(const EmProto_EBlob& blob, uint32_t pos, uint32_t length,
                                                bool& capable);
    // The step from the sub-message at base + offset of a Bundle whose body
    // ends at base + end to the next one; 0 when none can follow.
    static uint32_t GetSubMessageStep(uint32_t offset, const EmProto_EBlob& blob, uint32_t base, uint32_t end);
    // The first MESSAGE_ID of the message's objects: its first body word and
    // id; the result is its ACK_Desired flag (false when there is none).
    static bool PeekMessageId(const unsigned char* message, uint32_t length, uint32_t& firstWord,
                              uint32_t& messageId);
    // The blob offset of the body of the first LSP_TUNNEL SESSION (C-Types
    // 7, 8, 13, 14) lying within the message; 0 when there is none.
    static uint32_t FindTunnelSession(const EmProto_EBlob& blob, uint32_t pos, uint32_t length, uint8_t& cType);

protected:
    // Called when the message's index and body are set from a view, before
    // Validate: kinds that keep pointers to them point them again.
    virtual void OnBodyAttached() {}

    // The base's objects as GetObjects lists them (the MESSAGE_ID when
    // included, then the custom objects), each passed to `put`.
    template <class Put>
    void WalkOwnObjects(Put&& put) const
    {
        Object::PutSlotIfIncluded(put, m_messageId);
        for (const auto& custom : m_customObjects) put(custom.get());
    }
    // Encode's work with no transmit list for a kind that walks its objects:
    // `walk(room)` passes each object GetObjects would list to the `Room`,
    // in its order (any object to its call, one of an exact class to its
    // Exact), and answers as GetObjects would. A blob with the room written
    // at its end takes the objects straight from the walk; any other blob,
    // or a message too long, takes Encode's own course through the list.
    template <class Room, class Walk>
    uint32_t EncodeWalked(EmProto_EBlob& blob, uint32_t pos, Walk&& walk)
    {
        const unsigned before = blob.GetSize();
        const unsigned capacity = blob.GetCapacity();
        if (pos < before || pos >= capacity) return Message::Encode(blob, pos);
        // The size stands at the capacity while the objects go in: each one
        // writes what it would (encoders check the capacity, and only ever
        // raise the size), and none raises the size on its own. The size is
        // set once, over the message or back to what it was.
        // The common header goes in last, whole, once the length and the
        // sum of the objects are known.
        blob.SetUsedSize(capacity);
        Room room(blob, uint64_t{pos} + kHeaderLength);
        const bool complete = walk(room);
        const uint64_t length = room.At() - pos;
        if (complete && length <= capacity - pos && length <= kMaxLength) {
            blob.SetUsedSize(static_cast<unsigned>(pos + length));
            return FinishWalkedInRoom(blob, pos, static_cast<uint32_t>(length));
        }
        // Nothing of it counts: the blob keeps its size.
        blob.SetUsedSize(before);
        return complete ? Message::Encode(blob, pos) : 0;
    }

private:
    friend class MessageView;
    // The header fields, the index and the body of a checked view: the
    // view's bytes are read in place when they hold every indexed object
    // within the message; otherwise the body is copied, as IndexBody does.
    void ReadOver(const MessageView& view);

    // The common header and the objects from `pos`; the bytes they count.
    uint32_t EncodeObjects(EmProto_EBlob& blob, uint32_t pos, const ObjectRefs& objects) const;
    // The common header at `pos`, its length and checksum zero.
    void WriteHeader(EmProto_EBlob& blob, uint32_t pos) const;
    // The length and the checksum into the written header; the length.
    static uint32_t FinishEncode(EmProto_EBlob& blob, uint32_t pos, uint32_t length);
    // As FinishEncode, for a message of at least a header lying wholly
    // within the blob's size.
    static uint32_t FinishEncodeInRoom(EmProto_EBlob& blob, uint32_t pos, uint32_t length);
    // The whole common header, its length and checksum filled in, before
    // objects written from `pos` + kHeaderLength that end within the blob's
    // size; the length.
    uint32_t FinishWalkedInRoom(EmProto_EBlob& blob, uint32_t pos, uint32_t length) const;
    // The RFC 1071 checksum of `n` bytes from `p`, the checksum field
    // counted as zero.
    static uint16_t SumBytes(const unsigned char* p, std::size_t n);

    static_assert(kVersion == 1 && kDefaultTTL == 64, "the defaults of MessageFields");
    ObjectSlot<ObjMessageId> m_messageId;
    std::vector<std::unique_ptr<ObjMessageIdAck>> m_messageIdAcks;  // received ones
    CustomObjectList m_customObjects;
    // Encode's list of the objects to send, kept for its room (never copied).
    ObjectRefs m_transmit;
    // Of a message read over a view: the view's body and index, which the
    // message must not outlive. A copy takes a body and index of its own.
    const ReceivedBody* m_received = nullptr;
};

// The assignment of a message kind: the part of its base class, then its
// own slots (its CopySlots); nothing on self-assignment.
template <class Base, class M>
M& AssignMessage(M& self, const M& other)
{
    if (&self != &other) {
        self.Base::operator=(other);
        self.CopySlots(other);
    }
    return self;
}

// The first indexed object of a class, kept in an empty slot when it
// decodes as a T; the slot's object (null without one).
template <class Slot>
SlotObject<Slot>* HoldFromIndex(const ObjectIndex* index, const EmProto_EBlob* rawBody, uint8_t classNum, Slot& slot)
{
    if (slot || index == nullptr || rawBody == nullptr) return slot.get();
    const IndexRecord* record = Message::FindRecord(*index, classNum);
    return record != nullptr ? HoldIndexed(slot, *rawBody, *record) : nullptr;
}
template <class Slot>
SlotObject<Slot>* HoldFromIndex(const Message& message, uint8_t classNum, Slot& slot)
{
    return HoldFromIndex(&message.GetIndex(), &message.GetRawBody(), classNum, slot);
}

}  // namespace ERSVP
