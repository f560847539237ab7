// Writes compiled value lists in the machine's byte order, as the library
// hands them to the daemons: header, then nested nodes.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "ov_multivalue_util.h"

namespace mvb {

using Bytes = std::vector<uint8_t>;
// A value in node word order (W words).
using Value = std::vector<uint32_t>;

inline void U32(Bytes& b, uint32_t v)
{
    uint8_t raw[4];
    memcpy(raw, &v, 4);
    b.insert(b.end(), raw, raw + 4);
}

inline void U64(Bytes& b, uint64_t v)
{
    // The high word goes first although each word is in machine order: 0x100000002 is written as
    // the words 1 and 2.
    U32(b, static_cast<uint32_t>(v >> 32));
    U32(b, static_cast<uint32_t>(v));
}

inline void Val(Bytes& b, const Value& v)
{
    for (uint32_t w : v) U32(b, w);
}

// The node carries no value width, so start and step must both have the number of words that
// belongs to the bits given to Make.
inline Bytes Step(uint64_t count, const Value& start, const Value& step)
{
    Bytes b{MVNODE_STEP};
    U64(b, count);
    Val(b, start);
    Val(b, step);
    return b;
}

inline Bytes List(const std::vector<Value>& values)
{
    Bytes b{MVNODE_LIST};
    U64(b, values.size());
    for (const Value& v : values) Val(b, v);
    return b;
}

inline Bytes List32(const std::vector<uint32_t>& values)
{
    std::vector<Value> v;
    for (uint32_t x : values) v.push_back({x});
    return List(v);
}

// Writes the kind, the child count, an offset table and then the children back to back. Only a
// concat has a 32-bit count; for another kind it is one byte, so more than 255 children do not
// fit.
inline Bytes Children(uint8_t kind, const std::vector<Bytes>& children)
{
    Bytes b{kind};
    if (kind == MVNODE_CONCAT) {
        U32(b, static_cast<uint32_t>(children.size()));
    } else {
        b.push_back(static_cast<uint8_t>(children.size()));
    }
    uint32_t offset = 0;
    for (size_t k = 0; k < children.size(); ++k) {
        // Offsets count from the first child's first byte: children of 13 and 17 bytes give the
        // entries 13 and 30.
        offset += static_cast<uint32_t>(children[k].size());
        U32(b, offset);  // entry k: offset of child k + 1; the last is not read
    }
    for (const Bytes& c : children) b.insert(b.end(), c.begin(), c.end());
    return b;
}

inline Bytes Concat(const std::vector<Bytes>& c) { return Children(MVNODE_CONCAT, c); }
inline Bytes NestedSum(const std::vector<Bytes>& c) { return Children(MVNODE_NESTED_SUM, c); }

inline Bytes Wrapped(uint8_t kind, uint64_t a, uint64_t count, const Bytes& child)
{
    Bytes b{kind};
    U64(b, a);
    U64(b, count);
    b.insert(b.end(), child.begin(), child.end());
    return b;
}

inline Bytes Repeat(uint64_t r, uint64_t count, const Bytes& child) { return Wrapped(MVNODE_REPEAT, r, count, child); }
inline Bytes Window(uint64_t s, uint64_t count, const Bytes& child) { return Wrapped(MVNODE_WINDOW, s, count, child); }

// Puts the 9-byte header (magic, a zero byte, the value width in bits) before the root node, so
// what follows is not word-aligned.
inline Bytes Make(uint32_t bits, const Bytes& root)
{
    Bytes b;
    U32(b, MVLIST_MAGIC);
    b.push_back(0);
    U32(b, bits);
    b.insert(b.end(), root.begin(), root.end());
    return b;
}

}  // namespace mvb
