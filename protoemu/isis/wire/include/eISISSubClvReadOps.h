// The row operations of the sub-CLVs a reachability entry carries: the
// element operations, and a reader that makes an element of the row's class
// and reads it from a received sub-CLV in one step. An entry's decoder reads
// every sub-CLV so; the one call takes the place of the factory's call, the
// class's maker and the element's virtual decoder.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>

#include "eBlob.h"
#include "eCodePointTable.h"

class EPacketDumpNode;

namespace EISISClvRows {

template <class Item>
struct SubClvReadOps : ECodePoint::ElementOps<Item> {
    // A new element serving `code`, read from the sub-CLV at `position`;
    // `used` is the bytes it took, 0 when its class cannot read it. Never
    // null.
    Item* (*read)(uint32_t code, const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node, uint32_t& used);
};

template <class Item>
using SubClvRow = ECodePoint::Row<Item, SubClvReadOps<Item>>;

// The value of the sub-CLV at `position` when it lies whole in the data
// and its length byte is `n`; null otherwise (its class cannot read it).
[[gnu::always_inline]] inline const unsigned char* FixedValueAt(const EmProto_EBlob& blob, uint32_t position, unsigned n)
{
    const uint64_t size = blob.GetSize();
    if (static_cast<uint64_t>(position) + 2 + n > size) return nullptr;
    const unsigned char* d = blob.GetData() + position;
    return d[1] == n ? d + 2 : nullptr;
}

// A class of a fixed layout reads its value straight from the bytes into an
// object as made (every field at its default): `ReadValue` gives the bytes
// it took, 0 when its class cannot read them, as its decoder does.
template <class T>
concept ReadsInPlace = requires(T& t, const EmProto_EBlob& blob, uint32_t position) {
    { t.ReadValue(blob, position) } -> std::same_as<uint32_t>;
};

// The reader of a class that its maker only constructs: its own decoder,
// named, so the call is direct; without a dump, the in-place read of a
// fixed layout (the most frequent TE sub-CLVs and the prefix SIDs), inline,
// into an object that is not zeroed first (each member of those classes has
// its initialiser).
template <class T, class Item>
[[gnu::flatten]] Item* ReadNew(uint32_t, const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node, uint32_t& used)
{
    if constexpr (ReadsInPlace<T>) {
        if (node == nullptr) {
            T* made = new T;
            used = made->ReadValue(blob, position);
            return made;
        }
    }
    std::unique_ptr<T> made(new T());
    used = made->T::Decode(blob, position, node);
    return made.release();
}

// The reader of a class whose maker `Make` does more (keeps the code it
// serves): made by it, read by the element's decoder.
template <class Item, auto Make>
Item* ReadMade(uint32_t code, const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node, uint32_t& used)
{
    std::unique_ptr<Item> made = Make(code, nullptr);
    used = made->Decode(blob, position, node);
    return made.release();
}

// The row of a class `T` of a sub-CLV context whose base class is `Item`.
template <class T, class Item>
constexpr SubClvRow<Item> SubRowOf(uint32_t code, const char* name, uint32_t rank, ECodePoint::Sample sample,
                                   const char* dumpName = nullptr)
{
    return SubClvRow<Item>{code,   name, &typeid(T), rank, sample,
                           SubClvReadOps<Item>{ECodePoint::OpsOf<T, Item>(), &ReadNew<T, Item>}, dumpName};
}

}  // namespace EISISClvRows
