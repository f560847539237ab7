// What every RSVP codec file shares: a reader over the bytes of one object
// body (never past the blob's size, never past the body), a writer of
// fields into a blob's capacity, addresses in the width of their family,
// objects whose body is 32-bit words, and the number texts of the trace
// forms.
//
// Writers follow the codec's rule for encoders: a field is stored only when
// all of its bytes fit into the blob's capacity, and the blob's size is
// raised to cover it; the encoder still counts the field in what it returns.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "eBlob.h"
#include "eIEEFloat.h"
#include "eIPAddress.h"
#include "eRSVPObject.h"
#include "eWireBytes.h"

namespace ERSVP::Wire {

using EmProto_Wire::EWireReader;

// The bytes of the blob from `pos`, at most `length` of them and never past
// the blob's size.
inline EWireReader Body(const EmProto_EBlob& blob, uint64_t pos, uint64_t length = UINT64_MAX)
{
    const uint64_t size = blob.GetSize();
    if (pos >= size) return EWireReader(nullptr, 0);
    const uint64_t left = size - pos;
    return EWireReader(blob.GetData() + pos, static_cast<std::size_t>(length < left ? length : left));
}

// Stores the whole field at `pos` when it fits into the capacity.
inline void PutField(EmProto_EBlob& blob, uint64_t pos, const void* bytes, uint64_t n)
{
    if (n == 0 || pos > blob.GetCapacity() || n > blob.GetCapacity() - pos) return;
    // Checked whole above: one copy, and the size raised to its end.
    std::memcpy(blob.GetData() + pos, bytes, static_cast<std::size_t>(n));
    if (pos + n > blob.GetSize()) blob.SetUsedSize(static_cast<unsigned>(pos + n));
}

// The `n` bytes at `pos` to write in place when all of them fit into the
// capacity (the size raised to their end); null otherwise.
inline unsigned char* Room(EmProto_EBlob& blob, uint64_t pos, uint64_t n)
{
    if (pos > blob.GetCapacity() || n > blob.GetCapacity() - pos) return nullptr;
    if (pos + n > blob.GetSize()) blob.SetUsedSize(static_cast<unsigned>(pos + n));
    return blob.GetData() + pos;
}

// Copies `n` bytes, most of them in two fixed-size moves that may overlap
// (names and short strings: no call for fewer than 17 bytes).
[[gnu::always_inline]] inline void CopyShort(unsigned char* to, const void* source, std::size_t n)
{
    const auto* from = static_cast<const unsigned char*>(source);
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n != 0) {
        // One to three bytes: the first, the middle and the last.
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

using EmProto_Wire::OutOfLine;

// Writes fields one after another from `pos`, each whole or not at all,
// and counts them all.
class Putter {
public:
    Putter(EmProto_EBlob& blob, uint64_t pos) : m_blob(blob), m_start(pos), m_at(pos) {}

    Putter& U8(uint8_t v) { return Field(&v, 1); }
    Putter& U16(uint16_t v)
    {
        unsigned char b[2];
        EmProto_Wire::Store16(b, v);
        return Field(b, 2);
    }
    Putter& U24(uint32_t v)
    {
        unsigned char b[3];
        EmProto_Wire::Store24(b, v);
        return Field(b, 3);
    }
    Putter& U32(uint32_t v)
    {
        unsigned char b[4];
        EmProto_Wire::Store32(b, v);
        return Field(b, 4);
    }
    // A reserved field (RFC text: "must be zero").
    Putter& Zeros(unsigned n)
    {
        static const unsigned char zeros[16] = {};
        return Field(zeros, n);
    }
    // In the width of the address's own family.
    Putter& Address(const EmProto_EIPAddress& address)
    {
        // The two widths as fixed-size copies.
        if (address.GetLength() == 4) return Field(address.GetAddressBytes(), 4);
        if (address.GetLength() == 16) return Field(address.GetAddressBytes(), 16);
        return Field(address.GetAddressBytes(), address.GetLength());
    }
    Putter& Bytes(const void* bytes, uint64_t n) { return Field(bytes, n); }
    // As Address (the two writers name it alike for PutObject's fields).
    Putter& OwnWidthAddress(const EmProto_EIPAddress& address) { return Address(address); }

    uint64_t At() const { return m_at; }
    uint32_t Written() const { return static_cast<uint32_t>(m_at - m_start); }

private:
    Putter& Field(const void* bytes, uint64_t n)
    {
        PutField(m_blob, m_at, bytes, n);
        m_at += n;
        return *this;
    }

    EmProto_EBlob& m_blob;
    uint64_t m_start;
    uint64_t m_at;
};

// Writes fields one after another into bytes of the blob found free whole
// beforehand (`room` of them from `pos`), with no check per field; a field
// reaching past them is written as Putter writes it. The fields stored
// here raise the blob's size only when Finish is called.
class RoomWriter {
public:
    RoomWriter(EmProto_EBlob& blob, uint64_t pos, uint32_t room)
        : m_blob(blob), m_data(blob.GetData() + pos), m_pos(pos), m_room(room)
    {
    }

    [[gnu::always_inline]] RoomWriter& U8(uint8_t v)
    {
        if (Fits(1)) {
            m_data[m_at] = v;
            Stored(1);
        } else {
            Checked(&v, 1);
        }
        return *this;
    }
    [[gnu::always_inline]] RoomWriter& U16(uint16_t v)
    {
        unsigned char b[2];
        EmProto_Wire::Store16(b, v);
        return Field(b, 2);
    }
    [[gnu::always_inline]] RoomWriter& U24(uint32_t v)
    {
        unsigned char b[3];
        EmProto_Wire::Store24(b, v);
        return Field(b, 3);
    }
    [[gnu::always_inline]] RoomWriter& U32(uint32_t v)
    {
        unsigned char b[4];
        EmProto_Wire::Store32(b, v);
        return Field(b, 4);
    }
    [[gnu::always_inline]] RoomWriter& Zeros(unsigned n)
    {
        static const unsigned char zeros[16] = {};
        return Field(zeros, n);
    }
    [[gnu::always_inline]] RoomWriter& Address(const EmProto_EIPAddress& address)
    {
        if (address.GetLength() == 4) return Field(address.GetAddressBytes(), 4);
        return Field(address.GetAddressBytes(), 16);
    }
    [[gnu::always_inline]] RoomWriter& Bytes(const void* bytes, uint64_t n) { return Field(bytes, n); }
    // In the width the address itself has, as Putter::Address writes it
    // (none for an address without a family).
    [[gnu::always_inline]] RoomWriter& OwnWidthAddress(const EmProto_EIPAddress& address)
    {
        if (address.GetLength() == 4) return Field(address.GetAddressBytes(), 4);
        if (address.GetLength() == 16) return Field(address.GetAddressBytes(), 16);
        return Field(address.GetAddressBytes(), address.GetLength());
    }

    uint32_t Written() const { return static_cast<uint32_t>(m_at); }
    // Raises the blob's size over the fields stored in the room.
    [[gnu::always_inline]] void Finish()
    {
        if (m_stored != 0 && m_pos + m_stored > m_blob.GetSize()) {
            m_blob.SetUsedSize(static_cast<unsigned>(m_pos + m_stored));
        }
    }

private:
    [[gnu::always_inline]] bool Fits(uint64_t n) const { return n <= m_room && m_at <= m_room - n; }
    [[gnu::always_inline]] void Stored(uint64_t n)
    {
        m_at += n;
        if (n != 0) m_stored = m_at;
    }
    [[gnu::always_inline]] RoomWriter& Field(const void* bytes, uint64_t n)
    {
        if (Fits(n)) {
            std::memcpy(m_data + m_at, bytes, static_cast<std::size_t>(n));
            Stored(n);
        } else {
            Checked(bytes, n);
        }
        return *this;
    }
    [[gnu::noinline, gnu::cold]] void Checked(const void* bytes, uint64_t n)
    {
        PutField(m_blob, m_pos + m_at, bytes, n);
        m_at += n;
    }

    EmProto_EBlob& m_blob;
    unsigned char* m_data;
    uint64_t m_pos;
    uint64_t m_room;
    uint64_t m_at = 0;
    uint64_t m_stored = 0;  // the end of the last field stored in the room
};

// The fields `put` writes (through the U8, U16, ... of the writer it is
// handed) from `pos`, each whole or not at all, as a Putter writes them;
// when the `length` bytes they take fit into the blob's capacity they are
// checked once, not field by field. Returns the bytes the fields count.
template <class Put>
[[gnu::always_inline]] inline uint32_t PutFields(EmProto_EBlob& blob, uint64_t pos, uint32_t length, Put&& put)
{
    if (pos <= blob.GetCapacity() && length <= blob.GetCapacity() - pos) {
        RoomWriter out(blob, pos, length);
        put(out);
        out.Finish();
        return out.Written();
    }
    Putter out(blob, pos);
    put(out);
    return out.Written();
}

// Writes fields one after another through a raw pointer into bytes found
// free whole beforehand: no check per field. What it writes must lie
// within those bytes (PutObject's fields take the object's length).
class RawCursor {
public:
    explicit RawCursor(unsigned char* at) : m_start(at), m_at(at) {}

    [[gnu::always_inline]] RawCursor& U8(uint8_t v)
    {
        *m_at++ = v;
        return *this;
    }
    [[gnu::always_inline]] RawCursor& U16(uint16_t v)
    {
        EmProto_Wire::Store16(m_at, v);
        m_at += 2;
        return *this;
    }
    [[gnu::always_inline]] RawCursor& U24(uint32_t v)
    {
        EmProto_Wire::Store24(m_at, v);
        m_at += 3;
        return *this;
    }
    [[gnu::always_inline]] RawCursor& U32(uint32_t v)
    {
        EmProto_Wire::Store32(m_at, v);
        m_at += 4;
        return *this;
    }
    [[gnu::always_inline]] RawCursor& Zeros(unsigned n)
    {
        std::memset(m_at, 0, n);
        m_at += n;
        return *this;
    }
    [[gnu::always_inline]] RawCursor& OwnWidthAddress(const EmProto_EIPAddress& address)
    {
        const unsigned n = address.GetLength();
        if (n == 4) {
            std::memcpy(m_at, address.GetAddressBytes(), 4);
        } else if (n == 16) {
            std::memcpy(m_at, address.GetAddressBytes(), 16);
        } else {
            std::memcpy(m_at, address.GetAddressBytes(), n);
        }
        m_at += n;
        return *this;
    }
    // As Putter::Address: in the address's own width.
    [[gnu::always_inline]] RawCursor& Address(const EmProto_EIPAddress& address) { return OwnWidthAddress(address); }
    [[gnu::always_inline]] RawCursor& Bytes(const void* bytes, std::size_t n)
    {
        if (n != 0) std::memcpy(m_at, bytes, n);
        m_at += n;
        return *this;
    }

    uint32_t Written() const { return static_cast<uint32_t>(m_at - m_start); }

private:
    unsigned char* m_start;
    unsigned char* m_at;
};

// Fields that take exactly `length` bytes from `pos`: through a raw cursor
// under one check when they fit into the blob's capacity, otherwise as a
// Putter writes them. Returns `length`.
template <class Put>
[[gnu::always_inline]] inline uint32_t PutExact(EmProto_EBlob& blob, uint64_t pos, uint32_t length, Put&& put)
{
    if (pos <= blob.GetCapacity() && length <= blob.GetCapacity() - pos) [[likely]] {
        RawCursor out(blob.GetData() + pos);
        put(out);
        if (pos + length > blob.GetSize()) blob.SetUsedSize(static_cast<unsigned>(pos + length));
        return length;
    }
    return OutOfLine([&] {
        Putter out(blob, pos);
        put(out);
        return length;
    });
}

// A whole object of `length` bytes from `pos`: its header (the length, the
// object's class and C-Type), then the fields `put` writes. When the object
// fits into the blob's capacity, header and fields go in under one check;
// otherwise the header goes in as Object::Encode writes it and the fields as
// a Putter writes them. The fields must take `length` less the header,
// as the object's GetLength counts them. Returns `length`.
template <class Put>
[[gnu::always_inline]] inline uint32_t PutObject(const Object& object, EmProto_EBlob& blob, uint32_t pos,
                                                 uint32_t length, Put&& put)
{
    // Two 32-bit values: their sum in 64 bits is exact.
    if (uint64_t{pos} + length <= blob.GetCapacity()) [[likely]] {
        RawCursor out(blob.GetData() + pos);
        out.U16(static_cast<uint16_t>(length)).U8(object.GetClass()).U8(object.GetCType());
        put(out);
        if (pos + length > blob.GetSize()) blob.SetUsedSize(pos + length);
        return length;
    }
    return OutOfLine([&] {
        object.Object::Encode(blob, pos);
        Putter out(blob, uint64_t{pos} + Object::kHeaderLength);
        put(out);
        return length;
    });
}

// An address of `width` bytes (4: IPv4, 16: IPv6) at `offset` of the reader:
// the family is set, and the bytes are taken only when all of them lie
// inside the reader. Returns the width.
inline uint32_t ReadAddress(const EWireReader& r, std::size_t offset, uint32_t width, EmProto_EIPAddress& out)
{
    const unsigned short family = width == 4 ? EmProto_EIPAddress::kFamilyIPv4 : EmProto_EIPAddress::kFamilyIPv6;
    out.SetFamily(family);
    if (const unsigned char* p = r.At(offset, width)) out.Set(p, family);
    return width;
}

// The next `width` bytes of the reader as an address of that width's
// family; the bytes are taken (and the cursor moved) only when all of them
// are there. Returns whether they were.
inline bool Address(EWireReader& r, uint32_t width, EmProto_EIPAddress& out)
{
    out.SetFamily(width == 4 ? EmProto_EIPAddress::kFamilyIPv4 : EmProto_EIPAddress::kFamilyIPv6);
    const unsigned char* p = r.At(r.Position(), width);
    if (p == nullptr || !r.Skip(width)) return false;
    out.Set(p, out.GetFamily());
    return true;
}

// The family of `width`, and as many of the address bytes as the reader
// holds from its start; the others stay as they were. Returns the width.
inline uint32_t ReadAddressPrefix(const EWireReader& r, uint32_t width, EmProto_EIPAddress& out)
{
    const unsigned short family = width == 4 ? EmProto_EIPAddress::kFamilyIPv4 : EmProto_EIPAddress::kFamilyIPv6;
    unsigned char bytes[16];
    std::memcpy(bytes, out.GetAddressBytes(), sizeof bytes);
    const std::size_t n = r.Size() < width ? r.Size() : width;
    if (n != 0) std::memcpy(bytes, r.Data(), n);
    out.SetFamily(family);
    out.Set(bytes, family);
    return width;
}

inline uint32_t AddressWidth(bool ipv6) { return ipv6 ? 16 : 4; }

// A float's 4-byte wire form (EIEEFloat::ToBits), made where an encoder
// stores it.
[[gnu::always_inline]] inline uint32_t FloatBits(const EIEEFloat& value)
{
    return (static_cast<uint32_t>(value.GetSign() & 1) << 31) | (static_cast<uint32_t>(value.GetExponent()) << 23) |
           (value.GetMantissa() & 0x7FFFFF);
}

// An object whose body is 32-bit words: the header, then the words.
[[gnu::always_inline]] inline uint32_t PutObjectWords(const Object& object, EmProto_EBlob& blob, uint32_t pos,
                               std::initializer_list<uint32_t> words)
{
    // The header takes the whole object's length, which may count more
    // behind these words (a list's entries).
    const uint32_t length = Object::kHeaderLength + 4 * static_cast<uint32_t>(words.size());
    if (uint64_t{pos} + length <= blob.GetCapacity()) [[likely]] {
        RawCursor out(blob.GetData() + pos);
        out.U16(static_cast<uint16_t>(object.GetLength())).U8(object.GetClass()).U8(object.GetCType());
        for (uint32_t word : words) out.U32(word);
        if (pos + length > blob.GetSize()) blob.SetUsedSize(pos + length);
        return length;
    }
    object.Object::Encode(blob, pos);
    Putter out(blob, uint64_t{pos} + Object::kHeaderLength);
    for (uint32_t word : words) out.U32(word);
    return Object::kHeaderLength + out.Written();
}

// The words of a body from its start, each read when it lies wholly inside
// (otherwise left as it was); returns the bytes they span.
inline uint32_t PeekWords(const EWireReader& r, std::initializer_list<uint32_t*> words)
{
    uint32_t at = 0;
    for (uint32_t* word : words) {
        r.PeekU32(at, *word);
        at += 4;
    }
    return at;
}

// A set of C-Types (0 to 63), or every C-Type.
struct CTypeSet {
    uint64_t bits = 0;
    bool any = false;
    constexpr bool Has(uint8_t cType) const { return any || (cType < 64 && ((bits >> cType) & 1u) != 0); }
};
constexpr CTypeSet CTypes(std::initializer_list<uint8_t> cTypes)
{
    CTypeSet set;
    for (uint8_t t : cTypes) set.bits |= uint64_t{1} << t;
    return set;
}
constexpr CTypeSet kAnyCType{0, true};

// The classes a message kind accepts, each with its C-Types (RFC 2205
// section 3.10: an unknown class below 128 is refused, 128 to 255 passed
// over; a known class with an unknown C-Type is refused).
struct AcceptedObject {
    uint8_t classNum;
    CTypeSet cTypes;
};
// The rows of a message kind as a table by class number.
struct AcceptedClasses {
    CTypeSet cTypes[256] = {};
    bool known[256] = {};
};
template <std::size_t N>
constexpr AcceptedClasses MakeAcceptedClasses(const AcceptedObject (&rows)[N])
{
    AcceptedClasses table;
    for (const AcceptedObject& row : rows) {
        if (table.known[row.classNum]) continue;  // the first row of a class decides
        table.known[row.classNum] = true;
        table.cTypes[row.classNum] = row.cTypes;
    }
    return table;
}

// True when the table refuses an object of the class and C-Type.
inline bool Refuses(const AcceptedClasses& table, uint8_t classNum, uint8_t cType)
{
    return !table.known[classNum] ? classNum < 128 : !table.cTypes[classNum].Has(cType);
}

// The tables of the Path and the Resv, for readers of a received one that
// make no message.
const AcceptedClasses& PathClasses();
const AcceptedClasses& ResvClasses();

// The first record of the index the table refuses; false when none is.
inline bool FindRefusedObject(const ObjectIndex& index, const AcceptedClasses& table, const IndexRecord*& refused,
                              bool& unknownClass)
{
    for (const IndexRecord& record : index) {
        const bool known = table.known[record.classNum];
        if (Refuses(table, record.classNum, record.cType)) {
            refused = &record;
            unknownClass = !known;
            return true;
        }
    }
    return false;
}

// True when the table accepts every object of the message's index;
// otherwise the first refused one goes to the message's unknown-object
// fields.
template <class M>
bool AcceptsEveryObject(M& message, const AcceptedClasses& table)
{
    const IndexRecord* refused = nullptr;
    bool unknownClass = false;
    if (!FindRefusedObject(message.GetIndex(), table, refused, unknownClass)) return true;
    message.SetUnknownObject(unknownClass, !unknownClass, refused->classNum, refused->cType);
    return false;
}

inline std::string Dec(uint64_t v) { return std::to_string(v); }
inline std::string Hex(uint64_t v)
{
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(v));
    return text;
}

// The walk of a received body's object headers that indexes it (the
// records written into the index's room in wire order, its size and class
// mask kept here until the end or until the room is full), passing each
// record's class and C-Type (as the header's 16-bit word: class << 8 |
// C-Type) and position to `note` as it goes in, so that a
// reader of the message can take what it needs in the same walk. Returns
// the bytes walked. The body holds `length` bytes (under 64 KiB): an
// offset plus one object length stays far from overflow.
// Bit n for a class n below 64, as an index's class mask holds it.
inline constexpr auto kClassBits = [] {
    std::array<uint64_t, 256> bits{};
    for (unsigned c = 0; c < 64; ++c) bits[c] = uint64_t{1} << c;
    return bits;
}();

// The index's room doubled (the first `size` records written, of classes
// `classes`), out of the walk's way; its records.
[[gnu::noinline, gnu::cold]] inline IndexRecord* GrowIndex(ObjectIndex& index, std::size_t size, uint64_t classes)
{
    const std::size_t capacity = index.capacity();
    index.Written(size, classes);
    index.reserve(capacity < 8 ? 16 : capacity * 2);
    return index.data();
}

template <class Note>
[[gnu::always_inline]] inline uint32_t WalkObjects(const unsigned char* bytes, uint32_t length, uint32_t base,
                                                   ObjectIndex& index, Note&& note)
{
    uint32_t offset = 0;
    IndexRecord* records = index.data();
    std::size_t size = index.size();
    std::size_t capacity = index.capacity();
    uint64_t classes = 0;
    // The whole object header, or the end of the index.
    while (offset + Object::kHeaderLength <= length) {
        const unsigned char* header = bytes + offset;
        const uint16_t objectLength = EmProto_Wire::Load16(header);
        if (objectLength < Object::kHeaderLength) [[unlikely]] {
            offset += 2;  // no record; resynchronise a word further on
            continue;
        }
        if (size == capacity) [[unlikely]] {
            records = GrowIndex(index, size, classes);
            capacity = index.capacity();
        }
        const uint8_t classNum = header[Object::kOffsetClassNum];
        const uint8_t cType = header[Object::kOffsetCType];
        note(EmProto_Wire::Load16(header + Object::kOffsetClassNum), size);
        records[size++] = {classNum, cType, base + offset + Object::kHeaderLength,
                           uint32_t{objectLength} - Object::kHeaderLength};
        classes |= kClassBits[classNum];
        offset += objectLength;
    }
    index.Written(size, classes);
    return offset;
}

}  // namespace ERSVP::Wire
