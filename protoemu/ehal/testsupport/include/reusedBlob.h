// A blob as a reused receive buffer looks: the frame's bytes at the front,
// stale bytes of an earlier, longer frame behind its size. A decoder that
// reads past the size picks up the stale bytes.
#pragma once

#include <cstring>
#include <initializer_list>

#include "eBlob.h"

inline constexpr unsigned char kStaleByte = 0xAB;

// Filled in place: a copy of a blob keeps only its size, not its capacity.
inline void FillReused(EmProto_EBlob& blob, std::initializer_list<unsigned char> bytes, unsigned capacity = 64)
{
    blob.SetCapacity(capacity, false);
    blob.Fill(kStaleByte, 0, capacity);
    if (bytes.size() != 0) std::memcpy(blob.GetData(), bytes.begin(), bytes.size());
    blob.Truncate(static_cast<unsigned>(bytes.size()));
}
