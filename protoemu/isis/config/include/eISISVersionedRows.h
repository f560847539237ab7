// Rows of a value struct that its owner archives with a version word of its
// own: each row is a word of the archive and the first version that
// carries it. Archive order
// is row order, so a struct whose newer versions put their additions in
// front lists them first. The owner's local ID travels beside the struct
// and has a row of its own. A row that names an edit ID reads its word for
// that edit too.
#pragma once

#include <cstdint>
#include <span>

#include "eArchive.h"

namespace EISISVersionedRows {

template <class V>
struct Row {
    int since = 1;
    void (*write)(const V&, uint32_t localId, EmProto_EArchive&) = nullptr;
    void (*read)(V&, uint32_t& localId, EmProto_EArchive&) = nullptr;
    int editId = -1;

    constexpr Row Edit(int id) const
    {
        Row row = *this;
        row.editId = id;
        return row;
    }
};

// A member of the struct, or a member of its member: `M` walks from the
// struct to the word.
template <class V, auto... M>
constexpr Row<V> Field(int since)
{
    return {since, [](const V& v, uint32_t, EmProto_EArchive& ar) { ar << (v .* ... .* M); },
            [](V& v, uint32_t&, EmProto_EArchive& ar) { ar >> (v .* ... .* M); }};
}

// The owner's local ID.
template <class V>
constexpr Row<V> LocalId(int since)
{
    return {since, [](const V&, uint32_t localId, EmProto_EArchive& ar) { ar << localId; },
            [](V&, uint32_t& localId, EmProto_EArchive& ar) { ar >> localId; }};
}

// The version word `newest` (a signed token), then every row, in order.
template <class V>
void Write(std::span<const Row<V>> rows, int newest, const V& v, uint32_t localId, EmProto_EArchive& ar)
{
    ar << newest;
    for (const Row<V>& row : rows) row.write(v, localId, ar);
}

// The version word, then the rows its version carries; false, before
// reading anything else, for a version outside 1 to `newest`.
template <class V>
bool Read(std::span<const Row<V>> rows, int newest, V& v, uint32_t& localId, EmProto_EArchive& ar)
{
    const int version = ar.GetSigned();
    if (version < 1 || version > newest) return false;
    for (const Row<V>& row : rows) {
        if (row.since <= version) row.read(v, localId, ar);
    }
    return true;
}

// The edit `id` read into the row that names it; false, without reading,
// when no row does.
template <class V>
bool Edit(std::span<const Row<V>> rows, V& v, uint32_t id, EmProto_EArchive& ar)
{
    for (const Row<V>& row : rows) {
        if (row.editId >= 0 && static_cast<uint32_t>(row.editId) == id) {
            uint32_t unused = 0;
            row.read(v, unused, ar);
            return true;
        }
    }
    return false;
}

}  // namespace EISISVersionedRows
