// The row operations of the sub-CLVs a reachability entry carries: the
// element operations, and a reader that makes an element of the row's class
// and reads it from a received sub-CLV in one step. An entry's decoder reads
// every sub-CLV so; the one call takes the place of the factory's call, the
// class's maker and the element's virtual decoder.
#pragma once

#include <cstdint>
#include <memory>

#include "eCodePointTable.h"

class EmProto_EBlob;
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

// The reader of a class that its maker only constructs: its own decoder,
// named, so the call is direct.
template <class T, class Item>
[[gnu::flatten]] Item* ReadNew(uint32_t, const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node, uint32_t& used)
{
    std::unique_ptr<T> made = std::make_unique<T>();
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
