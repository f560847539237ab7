// Helpers of the CLV encoders and decoders of this folder.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "eBlob.h"
#include "eISISPduArena.h"
#include "ePacketDumpNode.h"
#include "eWireBytes.h"

namespace EISISCodec {

// The rows of a sub-CLV table by one-byte code, looked up once each, so a
// decode takes its sub-CLV's row in one load instead of a walk of the table
// (the rows are in order of the registry, not of frequency). Codes beyond a
// byte, which only some contexts have, still walk the table.
template <class TableT>
class SubClvCodeIndex {
public:
    using RowT = std::remove_cvref_t<decltype(*std::declval<const TableT&>().begin())>;
    explicit SubClvCodeIndex(const TableT& table) : m_table(table)
    {
        for (uint32_t code = 0; code < 256; ++code) m_rows[code] = &table.FindOrUnknown(code);
    }
    const RowT& operator[](uint32_t code) const { return code < 256 ? *m_rows[code] : m_table.FindOrUnknown(code); }

private:
    const TableT& m_table;
    const RowT* m_rows[256];
};

// Writes the n bytes at `position` only when all of them fit below the
// capacity, raising the size to cover them.
inline bool PutIfFits(EmProto_EBlob& blob, uint64_t position, const void* bytes, unsigned n)
{
    if (position + n > blob.GetCapacity()) return false;
    if (n == 0) return true;
    std::memcpy(blob.GetData() + position, bytes, n);
    if (position + n > blob.GetSize()) blob.SetUsedSize(static_cast<unsigned>(position + n));
    return true;
}
inline bool Put8IfFits(EmProto_EBlob& blob, uint64_t position, uint8_t v)
{
    if (position + 1 > blob.GetCapacity()) return false;
    blob.GetData()[position] = v;
    if (position + 1 > blob.GetSize()) blob.SetUsedSize(static_cast<unsigned>(position + 1));
    return true;
}
inline bool Put16IfFits(EmProto_EBlob& blob, uint64_t position, uint16_t v)
{
    if (position + 2 > blob.GetCapacity()) return false;
    EmProto_Wire::Store16(blob.GetData() + position, v);
    if (position + 2 > blob.GetSize()) blob.SetUsedSize(static_cast<unsigned>(position + 2));
    return true;
}
inline bool Put32IfFits(EmProto_EBlob& blob, uint64_t position, uint32_t v)
{
    if (position + 4 > blob.GetCapacity()) return false;
    EmProto_Wire::Store32(blob.GetData() + position, v);
    if (position + 4 > blob.GetSize()) blob.SetUsedSize(static_cast<unsigned>(position + 4));
    return true;
}

// The n bytes at `position` when all of them lie below the capacity (the
// size raised to cover them), for encoders that write a whole CLV at once;
// null otherwise, and the encoder takes the field-by-field way.
inline unsigned char* Span(EmProto_EBlob& blob, uint64_t position, unsigned n)
{
    if (position + n > blob.GetCapacity()) return nullptr;
    if (position + n > blob.GetSize()) blob.SetUsedSize(static_cast<unsigned>(position + n));
    return blob.GetData() + position;
}

using EmProto_Wire::OutOfLine;

// The value bytes of a CLV or sub-CLV of `type` and `n` value bytes at
// `position`, its type and length bytes written, when all of it lies below
// the capacity; null otherwise (the encoder writes what fits field by
// field then).
inline unsigned char* SpanWithHeader(EmProto_EBlob& blob, uint64_t position, uint32_t type, unsigned n)
{
    unsigned char* p = Span(blob, position, 2 + n);
    if (p == nullptr) return nullptr;
    p[0] = static_cast<unsigned char>(type);
    p[1] = static_cast<unsigned char>(n);
    return p + 2;
}

// The value of the CLV whose type byte is at `position`, as a reader over
// exactly its bytes; false when the received data do not hold it whole.
inline bool ValueOf(const EmProto_EBlob& blob, uint32_t position, EmProto_Wire::EWireReader& value)
{
    const uint64_t size = blob.GetSize();
    if (static_cast<uint64_t>(position) + 2 > size) return false;
    const unsigned length = blob.GetData()[position + 1];
    if (static_cast<uint64_t>(position) + 2 + length > size) return false;
    value = EmProto_Wire::EWireReader(blob.GetData() + position + 2, length);
    return true;
}

// The sub-CLVs of one entry as its decoder makes them, held here until
// the walk ends and then placed in the entry's list, sized once (an
// entry's at most 255 bytes hold at most 127 of them); those not placed
// when a decoder throws go with the run.
template <class Sub>
class SubClvRun {
public:
    static constexpr uint32_t kMost = 128;
    SubClvRun() = default;
    SubClvRun(const SubClvRun&) = delete;
    SubClvRun& operator=(const SubClvRun&) = delete;
    ~SubClvRun()
    {
        for (uint32_t i = 0; i < m_count; ++i) delete m_items[i];
    }
    // Each sub-CLV a walk adds takes two bytes at least.
    void Add(std::unique_ptr<Sub> sub)
    {
        assert(m_count < kMost);
        m_items[m_count++] = sub.release();
    }
    uint32_t Count() const { return m_count; }
    Sub* At(uint32_t i) const { return i < m_count ? m_items[i] : nullptr; }
    // Deletes the sub-CLVs added from the `from`th on (a walk taken back).
    void DropFrom(uint32_t from)
    {
        while (m_count > from) delete m_items[--m_count];
    }
    template <class List>
    void PlaceIn(List& list)
    {
        // The list takes them all or, when its room cannot be had, none (the
        // run still deletes them then).
        list.AdoptAll(m_items, m_count);
        m_count = 0;
    }

private:
    Sub* m_items[kMost];
    uint32_t m_count = 0;
};

// Decodes the entries of a list CLV from `position` to `end` into
// `entries` (sized once for `expected`): each made by `prepare`, read by its
// own Decode, handed with the bytes it used to `accept`, and dumped under
// `label`. A malformed entry, or one that runs past `end`, ends the walk.
template <class List, class Prepare, class Accept, class Label>
void DecodeEntryRun(List& entries, size_t expected, const EmProto_EBlob& blob, uint32_t position,
                    uint32_t end, EPacketDumpNode* node, Prepare prepare, Accept accept, Label label)
{
    entries.clear();
    entries.reserve(expected);
    uint32_t p = position;
    while (p < end) {
        auto& e = entries.emplace_back();
        prepare(e);
        std::optional<EPacketDumpNode> child;
        if (node != nullptr) child.emplace();
        const uint32_t used = e.Decode(blob, p, end, child ? &*child : nullptr);
        if (used == 0) {
            entries.pop_back();
            break;
        }
        if (child) {
            child->SetText(label(e));
            child->SetPosition(p);
            child->SetLength(used);
            node->AddChild(*child);
        }
        accept(e, used);
        p += used;
    }
}

inline void Dump(EPacketDumpNode* node, const std::string& text, uint32_t position, uint32_t length)
{
    if (node != nullptr) node->AddChild(text, position, length);
}

inline std::string Hex(const unsigned char* p, unsigned n)
{
    return EmProto_EBlob(p, n).ToHexString(true);
}

// "..1. .... = " style: the eight positions of a byte, dots except the
// field's bits (mask), which show the value's bits.
inline std::string BitPattern(uint8_t value, uint8_t mask)
{
    std::string s;
    for (int bit = 7; bit >= 0; --bit) {
        const uint8_t m = static_cast<uint8_t>(1u << bit);
        s += (mask & m) ? ((value & m) ? '1' : '0') : '.';
        if (bit == 4) s += ' ';
    }
    return s + " = ";
}

// A sub-CLV of class `T` for a factory: a copy of `source` when it is one,
// else a default one.
template <class T, class Base>
std::unique_ptr<Base> MakeSub(const Base* source)
{
    if (const T* same = dynamic_cast<const T*>(source)) return std::make_unique<T>(*same);
    return std::make_unique<T>();
}

// Runs `make`, the objects and lists it makes carved from one block with
// room for `room` bytes (further chunks when that falls short): the two
// pieces of a Split, their entry lists and their entries' sub-CLV lists
// take one allocation instead of one each, and the block goes with the
// last of them.
template <class Make>
void InOneBlock(size_t room, Make make)
{
    struct Opened {
        EISISPduArena* arena;
        ~Opened() { arena->Drop(); }
    } opened{EISISPduArena::Open(room)};
    EISISPduArena::DecodeScope scope(opened.arena);
    make();
}

// The octets of a reachability entry that decide whether it reads again as
// it lies (its lengths, the codes and lengths of its sub-CLVs, the flags a
// check depends on) and those of its bits that must be clear, marked while
// one entry is walked whole: an entry of a CLV that has the same size,
// the same deciding octets and those bits clear reads as that one did, so
// a walk takes the entries of one shape (most CLVs hold nothing else) by
// two masked compares each instead of octet by octet. Entries of kLeast to
// kMost octets.
class EISISEntryShape {
public:
    static constexpr uint32_t kLeast = 8;
    static constexpr uint32_t kMost = 32;

    // Sixteen octets of an entry and around it.
    using Window = uint64_t __attribute__((vector_size(16)));

    // What an entry is compared by: two windows of sixteen octets, the
    // first at the entry's start (or, for an entry shorter than that, both
    // at its end), masked. The octets of a window before the entry belong
    // to the entries before it, which the walk read already: an entry is
    // only compared behind one of its size, and sixteen octets back from
    // its end lie inside the CLV's value.
    struct Compare {
        int32_t first;
        int32_t second;
        Window mask[2];
        Window same[2];

        [[gnu::always_inline]] bool operator()(const unsigned char* entry) const
        {
            const Window diff = ((Load(entry + first) & mask[0]) ^ same[0]) | ((Load(entry + second) & mask[1]) ^ same[1]);
            return (diff[0] | diff[1]) == 0;
        }
    };

    // Only the octets before the marks are cleared here: a walk makes a
    // shape for every CLV, and the marks are cleared by Begin.
    EISISEntryShape()
    {
        std::memset(m_sameBytes, 0, kPad);
        std::memset(m_clearBytes, 0, kPad);
    }
    EISISEntryShape(const EISISEntryShape&) = delete;
    EISISEntryShape& operator=(const EISISEntryShape&) = delete;

    // The size of the entries the shape takes; 0 while it has none.
    uint32_t Size() const { return m_size; }
    const Compare& Get() const { return m_compare; }

    // Marks begin for the entry at `entry`, whose octets are walked next.
    void Begin(const unsigned char* entry)
    {
        m_entry = entry;
        std::memset(m_sameBytes + kPad, 0, kMost);
        std::memset(m_clearBytes + kPad, 0, kMost);
    }
    // The octet at `offset` of the entry decides how it reads (beyond the
    // kMost octets there is nothing to mark: Take refuses such an entry).
    void Same(uint32_t offset)
    {
        if (offset < kMost) m_sameBytes[kPad + offset] = 0xFF;
    }
    // Its `bits` must be clear.
    void Clear(uint32_t offset, uint8_t bits)
    {
        if (offset < kMost) m_clearBytes[kPad + offset] |= bits;
    }
    // The walked entry read well and takes `size` octets: the shape is
    // its own when that size is one the windows cover, else none.
    void Take(uint32_t size)
    {
        if (size < kLeast || size > kMost) {
            m_size = 0;
            return;
        }
        m_size = size;
        const int32_t last = static_cast<int32_t>(size) - 16;
        m_compare.first = last < 0 ? last : 0;
        m_compare.second = last;
        // The entry's octets with nothing around them, so that a window
        // reaching before it reads none of the data.
        unsigned char entry[kPad + kMost] = {};
        std::memcpy(entry + kPad, m_entry, size);
        const int32_t at[2] = {m_compare.first, m_compare.second};
        for (int w = 0; w < 2; ++w) {
            const Window same = Load(m_sameBytes + kPad + at[w]);
            m_compare.mask[w] = same | Load(m_clearBytes + kPad + at[w]);
            m_compare.same[w] = Load(entry + kPad + at[w]) & same;
        }
    }

private:
    [[gnu::always_inline]] static Window Load(const unsigned char* p)
    {
        Window w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }

    uint32_t m_size = 0;
    Compare m_compare;
    const unsigned char* m_entry = nullptr;
    // The marks from kPad on; the octets before them stay clear (a window
    // starts at most kPad octets before the entry).
    static constexpr int32_t kPad = 16;
    unsigned char m_sameBytes[kPad + kMost];
    unsigned char m_clearBytes[kPad + kMost];
};

// The entries of a reachability CLV's value from `p` to `end` that read
// again as they lie: their starts (from 0, the last one `end` - `p`) and
// count, 0 when one does not. `whole` walks the entry at a position whole
// (where the next one starts, 0 when it does not read so) and marks its
// shape in `shape`; an entry of that shape is taken by the shape's compare.
// The shape may come from a CLV before (the CLVs of a code in a PDU mostly
// hold entries of one shape); a CLV's first entry is compared by it only
// when its windows lie inside the value, else it is walked whole.
template <class Whole>
[[gnu::always_inline]] inline unsigned WalkEntries(uint32_t p, uint32_t end, uint8_t* starts, EISISEntryShape& shape,
                                                   const unsigned char* d, Whole whole)
{
    unsigned count = 0;
    uint32_t q = p;
    while (q < end) {
        if (const uint32_t size = shape.Size(); size != 0) {
            // The compare by value, in registers for the run.
            const EISISEntryShape::Compare matches = shape.Get();
            const uint32_t lead = size >= 16 ? 0 : 16 - size;
            while (q + size <= end && q - p >= lead && matches(d + q)) {
                starts[count++] = static_cast<uint8_t>(q - p);
                q += size;
            }
            if (q >= end) break;
        }
        starts[count++] = static_cast<uint8_t>(q - p);
        q = whole(q);
        if (q == 0) return 0;
    }
    starts[count] = static_cast<uint8_t>(q - p);
    return count;
}

// The walks of the type-22 and type-135 entries (eISISClvIsReach.cpp,
// eISISClvPrefix.cpp) with a shape kept across the CLVs of a PDU.
unsigned WalkNeighboursInPlace(const unsigned char* d, uint32_t p, uint32_t end, uint8_t* starts,
                               EISISEntryShape& shape);
unsigned WalkIPv4PrefixesInPlace(const unsigned char* d, uint32_t p, uint32_t end, uint8_t* starts,
                                 EISISEntryShape& shape);

}  // namespace EISISCodec
