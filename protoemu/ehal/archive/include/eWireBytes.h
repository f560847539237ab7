// Bounds-checked big-endian access to wire bytes.
//
// Two shapes serve the two kinds of codec in the library:
// - the blob helpers of header layers, where a field is read only when its
//   last byte lies inside a limit and a byte is written only when it lies
//   inside the blob's capacity (the size then grows to cover it);
// - EWireReader / EWireWriter, cursors over a byte range that refuse any
//   access past its end, for message bodies whose lengths come from a peer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "eBlob.h"

namespace EmProto_Wire {

// --- raw loads and stores (the caller has checked the bounds) ---------------

inline uint16_t Load16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t Load24(const unsigned char* p)
{
    return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
}
inline uint32_t Load32(const unsigned char* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
inline void Store16(unsigned char* p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}
inline void Store32(unsigned char* p, uint32_t v)
{
    Store16(p, static_cast<uint16_t>(v >> 16));
    Store16(p + 2, static_cast<uint16_t>(v));
}

// --- blob helpers -----------------------------------------------------------

// True when [pos, pos + n) lies inside [0, limit).
inline bool Fits(int64_t pos, int64_t n, int64_t limit)
{
    return pos >= 0 && n >= 0 && pos + n <= limit;
}

inline void Put8(EmProto_EBlob& blob, int64_t pos, uint8_t value)
{
    if (!Fits(pos, 1, blob.GetCapacity())) {
        return;
    }
    blob.GetData()[pos] = value;
    if (blob.GetSize() < pos + 1) {
        blob.SetUsedSize(static_cast<unsigned>(pos + 1));
    }
}

inline void Put16(EmProto_EBlob& blob, int64_t pos, uint16_t value)
{
    Put8(blob, pos, static_cast<uint8_t>(value >> 8));
    Put8(blob, pos + 1, static_cast<uint8_t>(value));
}

inline void Put32(EmProto_EBlob& blob, int64_t pos, uint32_t value)
{
    Put16(blob, pos, static_cast<uint16_t>(value >> 16));
    Put16(blob, pos + 2, static_cast<uint16_t>(value));
}

inline void PutBytes(EmProto_EBlob& blob, int64_t pos, const void* bytes, unsigned n)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (unsigned i = 0; i < n; ++i) {
        Put8(blob, pos + i, p[i]);
    }
}

// Readers: false (out untouched) unless the whole field lies below `limit`,
// which callers pass as the blob's capacity or size.
inline bool Get8(const EmProto_EBlob& blob, int64_t pos, uint8_t& out, int64_t limit)
{
    if (!Fits(pos, 1, limit) || !Fits(pos, 1, blob.GetCapacity())) {
        return false;
    }
    out = blob.GetData()[pos];
    return true;
}

inline bool Get16(const EmProto_EBlob& blob, int64_t pos, uint16_t& out, int64_t limit)
{
    if (!Fits(pos, 2, limit) || !Fits(pos, 2, blob.GetCapacity())) {
        return false;
    }
    out = Load16(blob.GetData() + pos);
    return true;
}

inline bool Get32(const EmProto_EBlob& blob, int64_t pos, uint32_t& out, int64_t limit)
{
    if (!Fits(pos, 4, limit) || !Fits(pos, 4, blob.GetCapacity())) {
        return false;
    }
    out = Load32(blob.GetData() + pos);
    return true;
}

// --- cursors ------------------------------------------------------------------

// Reads big-endian fields from [data, data + size). Every read checks what
// is left; a failed read consumes nothing and marks the reader failed.
class EWireReader {
public:
    EWireReader(const unsigned char* data, std::size_t size) : m_data(data), m_size(data ? size : 0) {}

    std::size_t Left() const { return m_size - m_pos; }
    std::size_t Position() const { return m_pos; }
    bool Failed() const { return m_failed; }
    const unsigned char* Here() const { return m_data + m_pos; }

    bool Has(std::size_t n)
    {
        if (n > Left()) {
            m_failed = true;
            return false;
        }
        return true;
    }
    bool U8(uint8_t& v)
    {
        if (!Has(1)) return false;
        v = m_data[m_pos++];
        return true;
    }
    bool U16(uint16_t& v)
    {
        if (!Has(2)) return false;
        v = Load16(m_data + m_pos);
        m_pos += 2;
        return true;
    }
    bool U32(uint32_t& v)
    {
        if (!Has(4)) return false;
        v = Load32(m_data + m_pos);
        m_pos += 4;
        return true;
    }
    bool Bytes(void* out, std::size_t n)
    {
        if (!Has(n)) return false;
        if (n != 0) std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return true;
    }
    bool Skip(std::size_t n)
    {
        if (!Has(n)) return false;
        m_pos += n;
        return true;
    }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

// Writes big-endian fields into [data, data + size); refuses (and marks
// itself failed) what would not fit.
class EWireWriter {
public:
    EWireWriter(unsigned char* data, std::size_t size) : m_data(data), m_size(data ? size : 0) {}

    std::size_t Left() const { return m_size - m_pos; }
    std::size_t Position() const { return m_pos; }
    bool Failed() const { return m_failed; }
    unsigned char* Here() { return m_data + m_pos; }

    bool Has(std::size_t n)
    {
        if (n > Left()) {
            m_failed = true;
            return false;
        }
        return true;
    }
    bool U8(uint8_t v)
    {
        if (!Has(1)) return false;
        m_data[m_pos++] = v;
        return true;
    }
    bool U16(uint16_t v)
    {
        if (!Has(2)) return false;
        Store16(m_data + m_pos, v);
        m_pos += 2;
        return true;
    }
    bool U32(uint32_t v)
    {
        if (!Has(4)) return false;
        Store32(m_data + m_pos, v);
        m_pos += 4;
        return true;
    }
    bool Bytes(const void* in, std::size_t n)
    {
        if (!Has(n)) return false;
        if (n != 0) std::memcpy(m_data + m_pos, in, n);
        m_pos += n;
        return true;
    }
    bool Zeros(std::size_t n)
    {
        if (!Has(n)) return false;
        if (n != 0) std::memset(m_data + m_pos, 0, n);
        m_pos += n;
        return true;
    }

private:
    unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

}  // namespace EmProto_Wire
