// Positional writes of the fixed records the BGP encoders place in a blob:
// the bytes that lie inside the blob's capacity are written (the blob's
// size grows over them), the others are dropped, and the caller still
// counts the record's whole length.
#pragma once

#include <cstdint>

#include "eBlob.h"

namespace EBGP {

inline void PutBytes(EmProto_EBlob& blob, unsigned offset, const uint8_t* bytes, unsigned length)
{
    const unsigned capacity = blob.GetCapacity();
    if (offset >= capacity) return;
    const unsigned n = length < capacity - offset ? length : capacity - offset;
    for (unsigned i = 0; i < n; ++i) blob[offset + i] = bytes[i];
    if (offset + n > blob.GetSize()) blob.SetUsedSize(offset + n);
}

}  // namespace EBGP
