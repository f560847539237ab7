// EmProto_EByteReader: bounds-checked big-endian reads over bytes that came
// from outside (daemon replies, packets). Every read names its offset and
// fails, leaving its output alone, when the bytes do not lie inside the
// span. A cursor serves layouts that are walked in sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "eBlob.h"
#include "eWireBytes.h"

class EmProto_EByteReader {
public:
    EmProto_EByteReader(const void* data, size_t size)
        : m_data(static_cast<const uint8_t*>(data)), m_size(data ? size : 0)
    {
    }
    explicit EmProto_EByteReader(const EmProto_EBlob& blob) : EmProto_EByteReader(blob.GetData(), blob.GetSize()) {}

    size_t Size() const { return m_size; }
    const uint8_t* Data() const { return m_data; }
    // True when n bytes from offset lie inside the span (no overflow).
    bool Has(size_t offset, size_t n) const { return offset <= m_size && n <= m_size - offset; }

    bool U8(size_t offset, uint8_t& out) const
    {
        if (!Has(offset, 1)) return false;
        out = m_data[offset];
        return true;
    }
    bool U16(size_t offset, uint16_t& out) const
    {
        if (!Has(offset, 2)) return false;
        out = EmProto_Wire::Load16(m_data + offset);
        return true;
    }
    bool U24(size_t offset, uint32_t& out) const
    {
        if (!Has(offset, 3)) return false;
        out = EmProto_Wire::Load24(m_data + offset);
        return true;
    }
    bool U32(size_t offset, uint32_t& out) const
    {
        if (!Has(offset, 4)) return false;
        out = EmProto_Wire::Load32(m_data + offset);
        return true;
    }
    bool Bytes(size_t offset, size_t n, void* out) const
    {
        if (!Has(offset, n)) return false;
        if (n != 0) std::memcpy(out, m_data + offset, n);
        return true;
    }
    const uint8_t* At(size_t offset, size_t n) const { return Has(offset, n) ? m_data + offset : nullptr; }

    // Cursor reads: advance only when they succeed.
    size_t Position() const { return m_pos; }
    void Seek(size_t pos) { m_pos = pos; }
    bool Skip(size_t n)
    {
        if (!Has(m_pos, n)) return false;
        m_pos += n;
        return true;
    }
    bool Next8(uint8_t& out) { return U8(m_pos, out) && Skip(1); }
    bool Next16(uint16_t& out) { return U16(m_pos, out) && Skip(2); }
    bool Next24(uint32_t& out) { return U24(m_pos, out) && Skip(3); }
    bool Next32(uint32_t& out) { return U32(m_pos, out) && Skip(4); }
    bool NextBytes(size_t n, void* out) { return Bytes(m_pos, n, out) && Skip(n); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};
