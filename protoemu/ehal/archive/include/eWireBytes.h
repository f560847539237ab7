// Bounds-checked big-endian access to wire bytes.
//
// EWireReader reads every field that comes from outside; it sees only the
// bytes it was given (a blob's size, never its capacity). EWireWriter
// writes message bodies into a range it never runs past; its positional
// writes serve the header layers (the blob helpers at the end), whose
// encoders write what fits of a header into a blob's capacity and grow its
// size.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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
inline uint64_t Load64(const unsigned char* p)
{
    return (static_cast<uint64_t>(Load32(p)) << 32) | Load32(p + 4);
}
// Little-endian loads: the fields a daemon writes in its processor's own
// order, read the same on any host.
inline uint16_t Load16Le(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Load32Le(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
// On a little-endian host a store is one byte swap and one unaligned
// move (the compiler does not merge the byte stores of a field into one);
// a big-endian host writes the value as it holds it.
inline void Store16(unsigned char* p, uint16_t v)
{
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap16(v);
    std::memcpy(p, &v, 2);
}
inline void Store32(unsigned char* p, uint32_t v)
{
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}
inline void Store24(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 16);
    Store16(p + 1, static_cast<uint16_t>(v));
}
inline void Store64(unsigned char* p, uint64_t v)
{
    Store32(p, static_cast<uint32_t>(v >> 32));
    Store32(p + 4, static_cast<uint32_t>(v));
}

// --- cursors ------------------------------------------------------------------

// Reads big-endian fields from [data, data + size): the one reader of wire
// bytes. Cursor reads (U8 ... U64, Bytes, Skip, Sub) check what is left; a
// failed one consumes nothing and marks the reader failed for good, so a
// run of reads can be checked once at its end. Positional reads (Peek...,
// At, HasAt) take an offset from the start of the range, leave the cursor
// where it is and answer false (or null) for a field that does not lie
// inside the range.
class EWireReader {
public:
    EWireReader() : m_data(nullptr), m_size(0) {}
    EWireReader(const void* data, std::size_t size)
        : m_data(static_cast<const unsigned char*>(data)), m_size(data ? size : 0)
    {
    }
    // The bytes the blob holds: its size, never its capacity.
    explicit EWireReader(const EmProto_EBlob& blob) : EWireReader(blob.GetData(), blob.GetSize()) {}

    std::size_t Size() const { return m_size; }
    const unsigned char* Data() const { return m_data; }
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
    bool U24(uint32_t& v)
    {
        if (!Has(3)) return false;
        v = Load24(m_data + m_pos);
        m_pos += 3;
        return true;
    }
    bool U32(uint32_t& v)
    {
        if (!Has(4)) return false;
        v = Load32(m_data + m_pos);
        m_pos += 4;
        return true;
    }
    bool U64(uint64_t& v)
    {
        if (!Has(8)) return false;
        v = Load64(m_data + m_pos);
        m_pos += 8;
        return true;
    }
    bool U16Le(uint16_t& v)
    {
        if (!Has(2)) return false;
        v = Load16Le(m_data + m_pos);
        m_pos += 2;
        return true;
    }
    bool U32Le(uint32_t& v)
    {
        if (!Has(4)) return false;
        v = Load32Le(m_data + m_pos);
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
    // Moves the cursor to `pos` from the start; past the end fails.
    bool Seek(std::size_t pos)
    {
        if (pos > m_size) {
            m_failed = true;
            return false;
        }
        m_pos = pos;
        return true;
    }
    // A reader over exactly the next n bytes (a nested TLV's value), this
    // one moved past them. Not n bytes left: an empty, failed reader.
    EWireReader Sub(std::size_t n)
    {
        if (!Has(n)) {
            EWireReader none;
            none.m_failed = true;
            return none;
        }
        EWireReader sub(m_data + m_pos, n);
        m_pos += n;
        return sub;
    }

    // True when n bytes from `offset` lie inside the range (no overflow).
    bool HasAt(std::size_t offset, std::size_t n) const { return offset <= m_size && n <= m_size - offset; }
    const unsigned char* At(std::size_t offset, std::size_t n) const
    {
        return HasAt(offset, n) ? m_data + offset : nullptr;
    }
    bool PeekU8(std::size_t offset, uint8_t& v) const
    {
        if (!HasAt(offset, 1)) return false;
        v = m_data[offset];
        return true;
    }
    bool PeekU16(std::size_t offset, uint16_t& v) const
    {
        if (!HasAt(offset, 2)) return false;
        v = Load16(m_data + offset);
        return true;
    }
    bool PeekU24(std::size_t offset, uint32_t& v) const
    {
        if (!HasAt(offset, 3)) return false;
        v = Load24(m_data + offset);
        return true;
    }
    bool PeekU32(std::size_t offset, uint32_t& v) const
    {
        if (!HasAt(offset, 4)) return false;
        v = Load32(m_data + offset);
        return true;
    }
    bool PeekU16Le(std::size_t offset, uint16_t& v) const
    {
        if (!HasAt(offset, 2)) return false;
        v = Load16Le(m_data + offset);
        return true;
    }
    bool PeekU32Le(std::size_t offset, uint32_t& v) const
    {
        if (!HasAt(offset, 4)) return false;
        v = Load32Le(m_data + offset);
        return true;
    }
    bool PeekBytes(std::size_t offset, std::size_t n, void* out) const
    {
        if (!HasAt(offset, n)) return false;
        if (n != 0) std::memcpy(out, m_data + offset, n);
        return true;
    }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

// Writes big-endian fields into [data, data + size); refuses (and marks
// itself failed) what would not fit. Over a vector it appends instead,
// growing the vector as each field is written.
class EWireWriter {
public:
    EWireWriter(unsigned char* data, std::size_t size) : m_data(data), m_size(data ? size : 0) {}
    explicit EWireWriter(std::vector<uint8_t>& grow)
        : m_data(grow.data()), m_size(grow.size()), m_pos(grow.size()), m_grow(&grow)
    {
    }
    EWireWriter(const EWireWriter&) = delete;
    EWireWriter& operator=(const EWireWriter&) = delete;

    std::size_t Left() const { return m_size - m_pos; }
    std::size_t Position() const { return m_pos; }
    bool Failed() const { return m_failed; }
    unsigned char* Here() { return m_data + m_pos; }

    bool Has(std::size_t n)
    {
        if (n <= Left()) {
            return true;
        }
        if (m_grow != nullptr && n <= m_grow->max_size() - m_pos) {
            m_grow->resize(m_pos + n);
            m_data = m_grow->data();
            m_size = m_grow->size();
            return true;
        }
        m_failed = true;
        return false;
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
    bool U24(uint32_t v)
    {
        if (!Has(3)) return false;
        Store24(m_data + m_pos, v);
        m_pos += 3;
        return true;
    }
    bool U32(uint32_t v)
    {
        if (!Has(4)) return false;
        Store32(m_data + m_pos, v);
        m_pos += 4;
        return true;
    }
    bool U64(uint64_t v)
    {
        if (!Has(8)) return false;
        Store64(m_data + m_pos, v);
        m_pos += 8;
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

    // A positional write that keeps what fits: the bytes of [pos, pos + n)
    // inside the range are stored, the rest dropped, the cursor left alone
    // and nothing marked failed (a header cut short by a small buffer keeps
    // its leading bytes). Answers the end of the last byte stored, 0 when
    // none was.
    std::size_t PokeBytes(int64_t pos, const void* in, std::size_t n)
    {
        const int64_t size = static_cast<int64_t>(m_size);
        if (pos >= 0 && static_cast<uint64_t>(pos) <= m_size && n <= m_size - static_cast<std::size_t>(pos)) {
            // The whole field fits: the common case, kept to one copy.
            if (n == 0) return 0;
            std::memcpy(m_data + pos, in, n);
            return static_cast<std::size_t>(pos) + n;
        }
        const int64_t from = pos < 0 ? 0 : pos;
        const int64_t to = pos > size - static_cast<int64_t>(n) ? size : pos + static_cast<int64_t>(n);
        if (n == 0 || from >= to) return 0;
        std::memcpy(m_data + from, static_cast<const unsigned char*>(in) + (from - pos),
                    static_cast<std::size_t>(to - from));
        return static_cast<std::size_t>(to);
    }

private:
    unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_failed = false;
    std::vector<uint8_t>* m_grow = nullptr;  // appending: grown on demand
};

// Runs `slow`, an encoder's course for a blob too small (field by field,
// each whole or not at all), as a call out of line kept with the cold code:
// the usual course, fields stored into room found beforehand, then saves no
// registers for it. `slow` takes the values it needs as copies where it
// can, so that none of them has to live in memory on the usual course.
template <class Slow>
[[gnu::noinline, gnu::cold]] auto OutOfLine(Slow&& slow)
{
    return slow();
}

// --- blob helpers -----------------------------------------------------------

// True when [pos, pos + n) lies inside [0, limit).
inline bool Fits(int64_t pos, int64_t n, int64_t limit)
{
    return pos >= 0 && n >= 0 && pos + n <= limit;
}

// The header layers' writes: what fits of the field inside the blob's
// capacity, the size raised to cover the last byte written.
inline void PutBytes(EmProto_EBlob& blob, int64_t pos, const void* bytes, unsigned n)
{
    EWireWriter out(blob.GetData(), blob.GetCapacity());
    const std::size_t end = out.PokeBytes(pos, bytes, n);
    if (end > blob.GetSize()) {
        blob.SetUsedSize(static_cast<unsigned>(end));
    }
}

inline void Put8(EmProto_EBlob& blob, int64_t pos, uint8_t value)
{
    PutBytes(blob, pos, &value, 1);
}

inline void Put16(EmProto_EBlob& blob, int64_t pos, uint16_t value)
{
    unsigned char bytes[2];
    Store16(bytes, value);
    PutBytes(blob, pos, bytes, 2);
}

inline void Put32(EmProto_EBlob& blob, int64_t pos, uint32_t value)
{
    unsigned char bytes[4];
    Store32(bytes, value);
    PutBytes(blob, pos, bytes, 4);
}

}  // namespace EmProto_Wire
