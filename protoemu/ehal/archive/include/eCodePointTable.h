// Code-point tables of the C++ codecs (the C form of the daemons is
// ov_codepoint.h): per context (the CLVs of a PDU, the sub-CLVs of one CLV,
// the objects of a message) one row per code with the code, its name, the
// class that serves it, its emission rank, a sample element and the
// operations on the context's base class. The factory, the names, the
// ranks, the classes' own codes, the round-trip test and the fuzz target
// all read the rows, so a code is written once; a code no row has goes to
// the context's unknown row, which carries the element raw.
//
// The operations work on an element through its row rather than through
// the element's class, so that a holder may keep elements by value (a row
// knows how to make, copy and compare its class) without each element
// being an allocation of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <typeinfo>

#include "eBlob.h"
#include "ePacketDumpNode.h"

namespace ECodePoint {

// A whole element, its header included, as its RFC, a capture of a live
// peer or the documentation gives it.
struct Sample {
    const uint8_t* bytes = nullptr;
    std::size_t size = 0;

    constexpr Sample() = default;
    template <std::size_t N>
    constexpr Sample(const uint8_t (&b)[N]) : bytes(b), size(N)
    {
    }
    bool Empty() const { return size == 0; }
    // The bytes in a blob of exactly their size (no spare capacity).
    EmProto_EBlob Blob() const { return EmProto_EBlob(bytes, static_cast<unsigned>(size)); }
};

// The operations of a row on the context's base class `Item`, whose
// elements encode at a position of a blob and decode from one (optionally
// describing themselves in a dump node).
template <class Item>
struct ElementOps {
    // A new element of the row's class serving `code`: a copy of `source`
    // when it is of that class, else default-made. Never null.
    std::unique_ptr<Item> (*make)(uint32_t code, const Item* source);
    uint32_t (*decode)(Item& item, const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node);
    uint32_t (*encode)(const Item& item, EmProto_EBlob& blob, uint32_t position);
    std::unique_ptr<Item> (*copy)(const Item& item);
    // The entries the element's decoder gives, below `node`.
    void (*dump)(const Item& item, EPacketDumpNode& node);
    // True when both encode to the same bytes.
    bool (*same)(const Item& a, const Item& b);
};

template <class Item, class Ops = ElementOps<Item>>
struct Row {
    using ItemType = Item;

    uint32_t code;
    // What the code is (traces, tests); `dumpName` is the text decoded-packet
    // descriptions show for it, null for the context's text of unnamed codes.
    const char* name;
    const std::type_info* klass;
    // Where the element goes among its siblings when its holder orders them.
    uint32_t rank;
    Sample sample;
    Ops ops;
    const char* dumpName = nullptr;
    // The configuration setting whose value the class writes as its code
    // (null: it writes `code`).
    const char* setting = nullptr;
    // False: received elements are not recognised by `code` (the sample's)
    // but by the setting; the context's user matches them.
    bool matchesCode = true;
    // The bits of a code the row tells apart (another context's codes may
    // carry a sub-code the row takes whatever it is).
    uint32_t mask = 0xFFFFFFFFu;

    bool Matches(uint32_t c) const { return matchesCode && (c & mask) == code; }
};

// The rows of one context, searched in order, and the row of the codes no
// row has.
template <class RowT>
class Table {
public:
    template <std::size_t N>
    constexpr Table(const char* name, const RowT (&rows)[N], const RowT& unknown, const char* unnamed)
        : m_name(name), m_rows(rows), m_count(N), m_unknown(&unknown), m_unnamed(unnamed)
    {
    }

    const char* Name() const { return m_name; }
    const RowT* begin() const { return m_rows; }
    const RowT* end() const { return m_rows + m_count; }
    std::size_t Size() const { return m_count; }
    const RowT& Unknown() const { return *m_unknown; }

    // The first row that recognises the code; null when none does.
    const RowT* Find(uint32_t code) const
    {
        for (const RowT& row : *this) {
            if (row.Matches(code)) return &row;
        }
        return nullptr;
    }
    const RowT& FindOrUnknown(uint32_t code) const
    {
        const RowT* row = Find(code);
        return row != nullptr ? *row : *m_unknown;
    }
    // The first row whose class is `klass` (the unknown row's included);
    // null when none is.
    const RowT* RowOf(const std::type_info& klass) const
    {
        for (const RowT& row : *this) {
            if (*row.klass == klass) return &row;
        }
        return *m_unknown->klass == klass ? m_unknown : nullptr;
    }
    // The first row whose class writes the setting's value as its code.
    const RowT* RowOfSetting(const char* setting) const
    {
        for (const RowT& row : *this) {
            if (row.setting != nullptr && std::strcmp(row.setting, setting) == 0) return &row;
        }
        return nullptr;
    }
    // The text decoded-packet descriptions show for a code.
    const char* DumpName(uint32_t code) const
    {
        const RowT* row = Find(code);
        return row != nullptr && row->dumpName != nullptr ? row->dumpName : m_unnamed;
    }
    const char* DumpName(const RowT& row) const { return row.dumpName != nullptr ? row.dumpName : m_unnamed; }
    const char* UnnamedText() const { return m_unnamed; }

private:
    const char* m_name;
    const RowT* m_rows;
    std::size_t m_count;
    const RowT* m_unknown;
    const char* m_unnamed;
};

// --- the operations of a class with its own virtual Encode and Decode -------------

template <class Item>
bool SameEncoding(const Item& a, const Item& b)
{
    const uint32_t n = a.GetTotalLength();
    if (n != b.GetTotalLength()) return false;
    EmProto_EBlob x;
    EmProto_EBlob y;
    x.SetCapacity(n, false);
    y.SetCapacity(n, false);
    if (a.Encode(x, 0) != b.Encode(y, 0)) return false;
    return x.GetSize() == y.GetSize() && (n == 0 || std::memcmp(x.GetData(), y.GetData(), x.GetSize()) == 0);
}

template <class T, class Item>
std::unique_ptr<Item> MakeOf(uint32_t, const Item* source)
{
    if (const T* same = dynamic_cast<const T*>(source)) return std::make_unique<T>(*same);
    return std::make_unique<T>();
}

template <class T, class Item>
void DumpOf(const Item& item, EPacketDumpNode& node)
{
    EmProto_EBlob bytes;
    bytes.SetCapacity(item.GetTotalLength(), false);
    item.Encode(bytes, 0);
    T again;
    again.Decode(bytes, 0, &node);
}

template <class T, class Item, auto Make = &MakeOf<T, Item>>
constexpr ElementOps<Item> OpsOf()
{
    return ElementOps<Item>{
        Make,
        [](Item& item, const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) -> uint32_t {
            return item.Decode(blob, position, node);
        },
        [](const Item& item, EmProto_EBlob& blob, uint32_t position) -> uint32_t {
            return item.Encode(blob, position);
        },
        [](const Item& item) -> std::unique_ptr<Item> { return std::make_unique<T>(static_cast<const T&>(item)); },
        &DumpOf<T, Item>,
        &SameEncoding<Item>,
    };
}

// A row of a class `T` of the context whose base class is `Item`.
template <class T, class Item>
constexpr Row<Item> RowOf(uint32_t code, const char* name, uint32_t rank, Sample sample,
                          const char* dumpName = nullptr)
{
    return Row<Item>{code, name, &typeid(T), rank, sample, OpsOf<T, Item>(), dumpName};
}

// The row of the class `Derived` in the table `Rows()` returns, found once.
template <class Derived, auto Rows>
const auto& RowOfClass()
{
    static const auto* row = Rows().RowOf(typeid(Derived));
    return row != nullptr ? *row : Rows().Unknown();
}

// A class that takes its code from its row: `Base` (an element class of the
// context) with GetType answered from the row of `Derived` in `Rows()`.
template <class Derived, class Base, auto Rows>
class OfRow : public Base {
public:
    using Base::Base;
    uint32_t GetType() const override { return Code(); }
    static uint32_t Code() { return RowOfClass<Derived, Rows>().code; }
    static const auto& CodeRow() { return RowOfClass<Derived, Rows>(); }
};

}  // namespace ECodePoint
