// What every OSPF codec file shares: cursors over a blob at an offset, the
// memory-order ID words, IPv4 address fields, the TLV header and padding
// rule.
//
// Readers cover the bytes the blob holds from the offset (its size, never
// its spare capacity); a decoder given a tighter end (the end of a packet,
// of an LSA) passes it as `limit`. Writers first make room for what they are
// about to write, so an encoding is never cut short silently.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "eBlob.h"
#include "eIPAddress.h"
#include "eWireBytes.h"

namespace EOSPFCodec {

using EmProto_Wire::EWireReader;
using EmProto_Wire::EWireWriter;

// Bytes of the blob from offset up to min(size, limit).
inline EWireReader ReaderAt(const EmProto_EBlob& blob, uint64_t offset, uint64_t limit = UINT64_MAX)
{
    const uint64_t end = std::min<uint64_t>(blob.GetSize(), limit);
    if (offset >= end) {
        return EWireReader(nullptr, 0);
    }
    return EWireReader(blob.GetData() + offset, static_cast<std::size_t>(end - offset));
}

inline uint64_t Available(const EmProto_EBlob& blob, uint64_t offset, uint64_t limit = UINT64_MAX)
{
    const uint64_t end = std::min<uint64_t>(blob.GetSize(), limit);
    return offset >= end ? 0 : end - offset;
}

// Room for n bytes at offset: the capacity grows (keeping the bytes), any
// gap between the old size and the offset is zeroed, and the size covers
// offset + n. Returns a writer over exactly those n bytes.
inline EWireWriter WriterAt(EmProto_EBlob& blob, uint64_t offset, uint64_t n)
{
    const uint64_t end = offset + n;
    if (end > 0xFFFFFFF0u) {
        return EWireWriter(nullptr, 0);
    }
    if (end > blob.GetCapacity()) {
        const uint64_t doubled = std::min<uint64_t>(2ull * blob.GetCapacity(), 0xFFFFFFF0u);
        blob.SetCapacity(static_cast<unsigned>(std::max(end, doubled)), true);
    }
    if (blob.GetSize() < end) {
        std::memset(blob.GetData() + blob.GetSize(), 0, static_cast<std::size_t>(end - blob.GetSize()));
        blob.SetUsedSize(static_cast<unsigned>(end));
    }
    return EWireWriter(blob.GetData() + offset, static_cast<std::size_t>(n));
}

// IDs (router, area, link state, advertising router) are kept as the four
// wire bytes in memory order and copied unchanged.
inline bool Id(EWireReader& r, uint32_t& word) { return r.Bytes(&word, 4); }
inline bool Id(EWireWriter& w, uint32_t word) { return w.Bytes(&word, 4); }

inline uint32_t Load24(EWireReader& r, bool& ok)
{
    uint8_t b[3] = {};
    ok = r.Bytes(b, 3);
    return EmProto_Wire::Load24(b);
}
inline bool U24(EWireWriter& w, uint32_t v)
{
    const uint8_t b[3] = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    return w.Bytes(b, 3);
}

// An IPv4 address field (a network mask, a designated router, a forwarding
// address): four bytes in network order.
inline EmProto_EIPAddress ReadIPv4(EWireReader& r)
{
    unsigned char b[4] = {};
    r.Bytes(b, 4);
    return EmProto_EIPAddress(b, EmProto_EIPAddress::kFamilyIPv4);
}

// A TLV's type and length fields (RFC 3630 2.3.2; in an LLS block RFC 5613 2.3).
constexpr unsigned kTlvHeader = 4;

// TLV values are padded to a multiple of 4 bytes (RFC 3630 2.3.2, RFC 7684).
inline uint32_t Pad4(uint32_t n) { return (n + 3u) & ~3u; }

}  // namespace EOSPFCodec
