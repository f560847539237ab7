// ERSVP::Object: the base of every RSVP object (RFC 2205, section 3.1.2):
// the 4-byte object header (length, class number, C-Type), the body length
// a received object arrived with, the included flag, the one checked entry
// to a subclass's body decoder, and the two object factories over one table
// of object kinds (eager: an object at a position of a blob, with trace
// texts; indexed: an object of a received message from its index record).
// Classes and C-Types that no kind of the table takes become
// ERSVP::ObjCustomTLV objects that keep their bytes and are sent unchanged.
//
// Lengths and positions are 32-bit: an object's length field is 16 bits on
// the wire, but sums over objects and positions in large blobs are not.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "eBlob.h"
#include "eIPAddress.h"
#include "eRSVPObjectSlot.h"

class EmProto_EStringList;

namespace ERSVP {

class Object;

// Decoded objects, owned by the list; a message's SetObjects moves those it
// takes into its own slots.
using ObjectList = std::vector<std::unique_ptr<Object>>;
// A message's objects in transmit order, lent by its GetObjects: they stay
// the message's and live as long as its slots are left as they are.
using ObjectRefs = std::vector<Object*>;

// Class numbers (RFC 2205, 2961, 3209, 3473, 4090, 4875).
enum ClassNum : uint8_t {
    kClassNull = 0,
    kClassSession = 1,
    kClassRsvpHop = 3,
    kClassTimeValues = 5,
    kClassErrorSpec = 6,
    kClassScope = 7,
    kClassStyle = 8,
    kClassFlowSpec = 9,
    kClassFilterSpec = 10,
    kClassSenderTemplate = 11,
    kClassSenderTSpec = 12,
    kClassAdSpec = 13,
    kClassPolicyData = 14,
    kClassResvConfirm = 15,
    kClassLabel = 16,
    kClassLabelRequest = 19,
    kClassExplicitRoute = 20,
    kClassRecordRoute = 21,
    kClassHello = 22,
    kClassMessageId = 23,
    kClassMessageIdAck = 24,
    kClassMessageIdList = 25,
    kClassRecoveryLabel = 34,
    kClassS2LSubLsp = 50,
    kClassDetour = 63,
    kClassRestartCap = 131,
    kClassP2MPSecondaryExplicitRoute = 200,
    kClassP2MPSecondaryRecordRoute = 201,
    kClassFastReroute = 205,
    kClassSessionAttribute = 207,
};

// One object of a received message's body, in wire order.
struct IndexRecord {
    uint8_t classNum = 0;
    uint8_t cType = 0;
    uint32_t offset = 0;  // first body byte, from the start of the raw body
    uint32_t length = 0;  // body length: the object's length minus the header
};
// The records of a received message's body in wire order, in room of the
// index's own or in room its owner lends it: a message reader that lends
// room for the records of the usual messages (a Path or Resv of a few
// senders) indexes one with no allocation. Records that outgrow the room
// move to the index's own, once; a copy takes room of its own.
class ObjectIndex {
public:
    ObjectIndex() = default;
    // Records go into the `capacity` records at `room`, which outlive the
    // index, until there are more.
    ObjectIndex(IndexRecord* room, std::size_t capacity)
        : m_data(room), m_capacity(static_cast<uint32_t>(capacity)), m_lent(true)
    {
    }
    ObjectIndex(const ObjectIndex& other) { *this = other; }
    ObjectIndex& operator=(const ObjectIndex& other)
    {
        if (this == &other) return *this;
        m_size = 0;
        reserve(other.m_size);
        std::copy(other.begin(), other.end(), m_data);
        m_size = other.m_size;
        m_classes = other.m_classes;
        return *this;
    }
    ~ObjectIndex() { Release(); }

    void clear()
    {
        m_size = 0;
        m_classes = 0;
    }
    void reserve(std::size_t n)
    {
        if (n <= m_capacity) return;
        // Room only: records are written as they go in.
        auto* grown = static_cast<IndexRecord*>(::operator new(n * sizeof(IndexRecord)));
        std::copy(begin(), end(), grown);
        Release();
        m_data = grown;
        m_capacity = static_cast<uint32_t>(n);
        m_lent = false;
    }
    void push_back(const IndexRecord& record)
    {
        if (m_size == m_capacity) reserve(m_capacity < 8 ? 16 : std::size_t{m_capacity} * 2);
        m_data[m_size++] = record;
        if (record.classNum < 64) m_classes |= uint64_t{1} << record.classNum;
    }
    // The classes below 64 of the records as a mask, bit n for class n
    // (records go in by push_back or a run of Written, and keep their class).
    uint64_t GetClassBits() const { return m_classes; }
    // A walk that writes records into data() itself, up to capacity():
    // the index takes the first `n` as written, their classes below 64
    // being `classes`.
    std::size_t capacity() const { return m_capacity; }
    void Written(std::size_t n, uint64_t classes)
    {
        m_size = static_cast<uint32_t>(n);
        m_classes |= classes;
    }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const IndexRecord* data() const { return m_data; }
    IndexRecord* data() { return m_data; }
    const IndexRecord& operator[](std::size_t i) const { return m_data[i]; }
    IndexRecord& operator[](std::size_t i) { return m_data[i]; }
    const IndexRecord* begin() const { return m_data; }
    const IndexRecord* end() const { return m_data + m_size; }
    IndexRecord* begin() { return m_data; }
    IndexRecord* end() { return m_data + m_size; }

private:
    static_assert(std::is_trivially_copyable_v<IndexRecord> && std::is_trivially_destructible_v<IndexRecord>);
    void Release()
    {
        if (!m_lent) ::operator delete(m_data);
    }

    IndexRecord* m_data = nullptr;
    uint64_t m_classes = 0;  // GetClassBits
    uint32_t m_size = 0;
    uint32_t m_capacity = 0;
    bool m_lent = false;  // m_data is the owner's room, not the index's
};

// How the object factory builds the object of one body when the class it
// makes is fixed by the class number, C-Type and body: that class, and the
// fill that decodes the body into a default-constructed object of it
// (returning what the factory's reader returns). No class when the factory
// picks one only while reading, or makes none.
using ObjectFill = uint32_t (*)(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint32_t bodyLength,
                                Object& into, EmProto_EStringList* trace);
struct ObjectPlacement {
    const std::type_info* type = nullptr;
    ObjectFill fill = nullptr;
};

class Object {
public:
    static constexpr uint32_t kHeaderLength = 4;
    // Header fields behind the 16-bit length (RFC 2205, section 3.1.2).
    static constexpr uint32_t kOffsetClassNum = 2;
    static constexpr uint32_t kOffsetCType = 3;
    static constexpr uint64_t kNoLimit = UINT64_MAX;

    Object(uint8_t classNum, uint8_t cType) : m_classNum(classNum), m_cType(cType) {}
    Object(const Object& other) = default;
    Object& operator=(const Object& other) = default;
    virtual ~Object() = default;

    // The whole object's length when encoded, header included.
    virtual uint32_t GetLength() const { return kHeaderLength; }
    // Writes the object at `pos`; returns the bytes it counts (all of them,
    // also those the blob's capacity could not take). The base writes the
    // header; subclasses write their body behind it.
    virtual uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const;
    // Reads the body that starts at `pos`, within the stored body length;
    // returns the body bytes consumed.
    virtual uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) = 0;
    // True when the stored body length suits the class and C-Type.
    virtual bool IsLengthValid() const = 0;
    virtual std::string GetName() const;
    virtual std::string ToString() const { return {}; }
    // Copies `other` into this object when it is of a kind this one takes.
    virtual bool CopyFrom(const Object* other);

    uint8_t GetClass() const { return m_classNum; }
    void SetClass(uint8_t classNum) { m_classNum = classNum; }
    uint8_t GetCType() const { return m_cType; }
    void SetCType(uint8_t cType) { m_cType = cType; }
    uint32_t GetBodyLength() const { return m_bodyLength; }
    void SetBodyLength(uint32_t length) { m_bodyLength = length; }
    bool IsIncluded() const { return m_included; }
    void SetIncluded(bool included) { m_included = included; }

    // Decodes the body at `pos` when the stored body length lies within the
    // data (the blob's size, or `limit` when that is nearer) and suits the
    // object; with a trace, the object's text or "Invalid data size".
    uint32_t DecodeChecked(const EmProto_EBlob& blob, uint32_t pos, EmProto_EStringList* trace,
                           uint64_t limit = kNoLimit);
    // Copies the first object of the list this one accepts, then drops it
    // from the list.
    bool TakeMatching(ObjectList& list);

    static bool AppendIfIncluded(ObjectRefs& list, Object* object)
    {
        if (object == nullptr || !object->IsIncluded()) return false;
        list.push_back(object);
        return true;
    }
    // As AppendIfIncluded, the object passed to `put` instead.
    template <class Put>
    [[gnu::always_inline]] static bool PutIfIncluded(Put&& put, Object* object)
    {
        if (object == nullptr || !object->IsIncluded()) return false;
        put(object);
        return true;
    }
    // As PutIfIncluded for the object of a slot. A put that takes objects
    // by their exact class (its Exact, as a message's encode has) is handed
    // the slot's own class when the object is of it: held in the slot, or
    // any object of a slot whose class is final.
    template <class Put, class Slot>
    [[gnu::always_inline]] static bool PutSlotIfIncluded(Put&& put, const Slot& slot)
    {
        Object* object = slot.get();
        if (object == nullptr || !object->IsIncluded()) return false;
        using V = typename Slot::inline_type;
        if constexpr (requires(const V& value) { put.Exact(value); }) {
            constexpr bool kAlwaysExact = std::is_final_v<V> && std::is_same_v<V, typename Slot::element_type>;
            if (kAlwaysExact || slot.IsInline()) [[likely]] {
                put.Exact(static_cast<const V&>(*slot.get()));
                return true;
            }
        }
        put(object);
        return true;
    }
    static uint32_t ReadIPv4Address(EmProto_EIPAddress& out, const EmProto_EBlob& blob, uint32_t pos);
    static uint32_t ReadIPv6Address(EmProto_EIPAddress& out, const EmProto_EBlob& blob, uint32_t pos);
    // 32 characters '1' or '0', most significant bit first.
    static std::string BitString(uint32_t value);

    // The eager factory: the object at `pos` of the blob; returns the bytes
    // consumed (0 or 2 without an object).
    static uint32_t DecodeObject(const EmProto_EBlob& blob, uint32_t pos, std::unique_ptr<Object>& out,
                                 EmProto_EStringList* trace);
    // The index factory: the object a record of a message's raw body names.
    static std::unique_ptr<Object> DecodeIndexed(const EmProto_EBlob& rawBody, const IndexRecord& record);
    // What the factories would make of a record, when that is fixed.
    static ObjectPlacement PlaceIndexed(const EmProto_EBlob& rawBody, const IndexRecord& record);

protected:
    // The object header for an object of `length` bytes (Encode's first
    // step, for encoders that know their length). A header that fits goes
    // in as one field; one cut short by a small blob keeps its leading
    // bytes, so they go in one by one.
    uint32_t EncodeHeader(EmProto_EBlob& blob, uint32_t pos, uint32_t length) const
    {
        const unsigned capacity = blob.GetCapacity();
        if (pos > capacity || kHeaderLength > capacity - pos) return EncodeHeaderBytes(blob, pos, length);
        unsigned char* header = blob.GetData() + pos;
        header[0] = static_cast<unsigned char>(length >> 8);
        header[1] = static_cast<unsigned char>(length);
        header[kOffsetClassNum] = m_classNum;
        header[kOffsetCType] = m_cType;
        if (pos + kHeaderLength > blob.GetSize()) blob.SetUsedSize(pos + kHeaderLength);
        return kHeaderLength;
    }
    // True when `other` is of exactly this object's class.
    bool IsSameClass(const Object* other) const { return other != nullptr && typeid(*other) == typeid(*this); }

private:
    uint32_t EncodeHeaderBytes(EmProto_EBlob& blob, uint32_t pos, uint32_t length) const;

    uint32_t m_bodyLength = 0;  // of a received object: its length minus the header
    uint8_t m_classNum;
    uint8_t m_cType;
    bool m_included = true;  // left out of a message's transmit list when clear
};

template <class Slot>
using SlotObject = typename Slot::element_type;

// Moves the list's object at `it`, known to be a T, into the slot and drops
// its entry; the position after it.
template <class Slot>
ObjectList::iterator MoveOutAs(Slot& slot, ObjectList& list, ObjectList::iterator it)
{
    slot.reset(static_cast<SlotObject<Slot>*>(it->release()));
    return list.erase(it);
}

// Moves the first object of the list that is a T (or derived from one) and
// passes `accept` into the slot, whose old object is deleted; false, with
// the slot empty, when there is none. Null entries are skipped.
template <class Slot, class Accept>
bool TakeFirstOf(Slot& slot, ObjectList& list, Accept accept)
{
    using T = SlotObject<Slot>;
    slot.reset();
    for (auto it = list.begin(); it != list.end(); ++it) {
        T* object = dynamic_cast<T*>(it->get());
        if (object != nullptr && accept(*object)) {
            MoveOutAs(slot, list, it);
            return true;
        }
    }
    return false;
}
template <class Slot>
bool TakeFirstOf(Slot& slot, ObjectList& list)
{
    return TakeFirstOf(slot, list, [](const SlotObject<Slot>&) { return true; });
}

// Replaces the slot's object by a copy of `source` made as a T (none for a
// null source).
template <class Slot, class Source>
void AssignCopyOf(Slot& slot, const Source* source)
{
    using T = SlotObject<Slot>;
    if (source == nullptr) {
        slot.reset();
        return;
    }
    if constexpr (kIsObjectSlot<Slot>) {
        if constexpr (std::is_same_v<T, typename Slot::inline_type>) {
            // A copy of itself leaves the slot as it is.
            if (static_cast<const Object*>(source) != static_cast<const Object*>(slot.get())) slot.emplace(*source);
            return;
        }
    }
    slot.reset(new T(*source));
}

// Replaces the slot's object by the source's Clone, or by a copy of the
// slot's class for objects without one (none for a null source). A slot
// that holds values of the source's class copies it in place.
template <class Slot>
void ReplaceWithClone(Slot& holder, const SlotObject<Slot>* object)
{
    using T = SlotObject<Slot>;
    if (object == nullptr) {
        holder.reset();
        return;
    }
    if constexpr (kIsObjectSlot<Slot>) {
        using V = typename Slot::inline_type;
        if (object == holder.get()) return;
        if (typeid(*object) == typeid(V)) {
            holder.emplace(static_cast<const V&>(*object));
            return;
        }
    }
    if constexpr (requires { object->Clone(); }) {
        holder.reset(object->Clone());
    } else {
        holder.reset(new T(*object));
    }
}

// Decodes an indexed object into the slot: in place when the factory makes
// the slot's own class of it, otherwise through the index factory, kept
// when it is a T. The slot's object, null when there is none.
template <class Slot>
SlotObject<Slot>* HoldIndexed(Slot& slot, const EmProto_EBlob& rawBody, const IndexRecord& record)
{
    using T = SlotObject<Slot>;
    if constexpr (kIsObjectSlot<Slot>) {
        using V = typename Slot::inline_type;
        const ObjectPlacement place = Object::PlaceIndexed(rawBody, record);
        if (place.type != nullptr && *place.type == typeid(V)) {
            V& value = slot.emplace();
            place.fill(rawBody, record.offset, record.cType, record.length, value, nullptr);
            return slot.get();
        }
    }
    std::unique_ptr<Object> object = Object::DecodeIndexed(rawBody, record);
    if (auto* held = dynamic_cast<T*>(object.get())) {
        object.release();
        slot.reset(held);
    } else {
        slot.reset();
    }
    return slot.get();
}

// Copies `other` into `self` when it is a T or derived from one.
template <class T>
bool CopyFromKind(T& self, const Object* other)
{
    const T* source = nullptr;
    if constexpr (std::is_final_v<T>) {
        // Nothing derives from T: its exact class is the whole kind.
        if (other != nullptr && typeid(*other) == typeid(T)) source = static_cast<const T*>(other);
    } else {
        source = dynamic_cast<const T*>(other);
    }
    if (source == nullptr) return false;
    if (source != &self) self = *source;
    return true;
}

// Copies `other` into `self` when it is of exactly self's class.
template <class T>
bool CopyFromSameClass(T& self, const Object* other)
{
    if (other == nullptr || typeid(*other) != typeid(self)) return false;
    if (other != &self) self = static_cast<const T&>(*other);
    return true;
}

// Which objects an object class takes a copy of: those of its kind (its
// class and the classes derived from it, as CopyFromKind), or those of its
// class alone (CopyFromSameClass).
enum class CopyRule : uint8_t { kKind, kSameClass };

// An object class T on Base, with the CopyFrom of its rule.
template <class T, class Base, CopyRule kRule = CopyRule::kKind>
class ObjectOf : public Base {
public:
    bool CopyFrom(const Object* other) override
    {
        if constexpr (kRule == CopyRule::kSameClass) return CopyFromSameClass(static_cast<T&>(*this), other);
        return CopyFromKind(static_cast<T&>(*this), other);
    }

protected:
    using Base::Base;
    ObjectOf() = default;
    // A T made of an object of its base class (a record route of an
    // explicit one).
    explicit ObjectOf(const Base& other) : Base(other) {}
};

// The C-Type of an object, 0 for none.
inline uint8_t GetObjectCType(const Object* object) { return object != nullptr ? object->GetCType() : 0; }

}  // namespace ERSVP
