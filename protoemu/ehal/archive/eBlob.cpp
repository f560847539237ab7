/*
 * Holds a byte buffer that the object owns, with copying, editing, big-endian arithmetic, hex text
 * and archive support on top. The used size is at most the capacity, and the capacity at most the
 * block really allocated, so a block can be reused for shorter contents and widened again without
 * a new allocation. Allocate and Free manage the block for the operations that may discard the
 * contents; those that must keep them build a new block first and then delete the old one.
 * Serialization goes through EmProto_EArchive, with a version number in front.
 */
#include "eBlob.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "eArchive.h"

namespace {

// 0..15 for hex digits of either case, 0xFF for anything else.
struct HexTable {
    unsigned char value[256];
    constexpr HexTable() : value()
    {
        // Everything starts as invalid, then the 22 digit characters are overwritten. Zero could
        // not serve as the mark, being the value of '0'.
        for (int i = 0; i < 256; ++i) value[i] = 0xFF;
        for (int i = 0; i < 10; ++i) value['0' + i] = static_cast<unsigned char>(i);
        for (int i = 0; i < 6; ++i) {
            value['A' + i] = static_cast<unsigned char>(10 + i);
            value['a' + i] = static_cast<unsigned char>(10 + i);
        }
    }
};
constexpr HexTable kHex;
constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

EmProto_EBlob::EmProto_EBlob(const void* data, unsigned length)
{
    Assign(data, length);
}

EmProto_EBlob::EmProto_EBlob(const void* data1, unsigned length1, const void* data2, unsigned length2)
{
    Assign(data1, length1, data2, length2);
}

EmProto_EBlob::EmProto_EBlob(const EmProto_EBlob& other)
{
    // The used bytes are copied, not spare capacity, so the copy's block can be smaller than the
    // original's.
    Assign(other.m_data, other.m_size);
}

EmProto_EBlob& EmProto_EBlob::operator=(const EmProto_EBlob& other)
{
    if (this != &other) {
        Assign(other.m_data, other.m_size);
    }
    return *this;
}

EmProto_EBlob::~EmProto_EBlob()
{
    Free();
}

// Leaves an empty blob that can be filled again; clearing the pointer also makes a second call
// harmless.
void EmProto_EBlob::Free()
{
    delete[] m_data;
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
    m_allocated = 0;
}

void EmProto_EBlob::Allocate(unsigned n)
{
    // A blob refilled message after message keeps its allocation: a small
    // one always, a large one while the new capacity is at least half of it
    // (a buffer never holds on to much more than it serves).
    if (n != 0 && m_data != nullptr && n <= m_allocated && (m_allocated <= kKeptAllocation || n >= m_allocated / 2)) {
        // The old bytes count as discarded even though the block stays. Where a block of 100000
        // bytes is above kKeptAllocation, a request for 50000 reuses it and one for 49999 does
        // not.
        m_size = 0;
        m_capacity = n;
        return;
    }
    // The old block goes before the new one is requested, so both need not fit in memory together.
    // If new throws, the blob is left empty but consistent.
    Free();
    if (n != 0) {
        m_data = new unsigned char[n];
        m_capacity = n;
        m_allocated = n;
    }
}

void EmProto_EBlob::Swap(EmProto_EBlob& other)
{
    // Exchanges the blocks themselves without copying bytes; all four members must move together,
    // as they describe one block.
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_allocated, other.m_allocated);
}

// Without `keep` the contents are dropped. With it, a smaller n cuts the used size but leaves the
// capacity and the block as they are.
void EmProto_EBlob::SetCapacity(unsigned n, bool keep)
{
    if (!keep) {
        Allocate(n);
        return;
    }
    if (m_size > n) {
        m_size = n;
    }
    // The block is already large enough from earlier use, so raising the limit is all it takes and
    // the bytes stay in place.
    if (n > m_capacity && n <= m_allocated) {
        m_capacity = n;
    } else if (n > m_capacity) {
        // Allocated before the old block is deleted, so the contents survive if new throws.
        unsigned char* fresh = new unsigned char[n];
        if (m_size != 0) {
            std::memcpy(fresh, m_data, m_size);
        }
        delete[] m_data;
        m_data = fresh;
        m_capacity = n;
        m_allocated = n;
    }
}

// Empties the blob and provides room for at least n bytes; 0 gives the memory back.
void EmProto_EBlob::Reset(unsigned n)
{
    if (n == 0) {
        Free();
        return;
    }
    m_size = 0;
    if (n > m_capacity) {
        Allocate(n);
    }
}

unsigned char* EmProto_EBlob::Assign(const void* data, unsigned length)
{
    if (length > m_capacity) {
        Allocate(length);
    }
    if (m_data != nullptr && data != nullptr && length != 0) {
        // memmove, because the source may be a part of this blob and overlap the target.
        std::memmove(m_data, data, length);
    }
    m_size = length <= m_capacity ? length : m_capacity;
    return m_data;
}

void EmProto_EBlob::Assign(const void* data1, unsigned length1, const void* data2, unsigned length2)
{
    const unsigned total = length1 + length2;
    // Nothing to take over means that the blob keeps its earlier contents; it is not emptied.
    if (total == 0 || (data1 == nullptr && data2 == nullptr)) {
        return;
    }
    // A range whose pointer is null contributes zero bytes in its place.
    if (total > m_capacity) {
        // The sources may lie inside this blob: copy before freeing.
        unsigned char* fresh = new unsigned char[total];
        if (length1) {
            if (data1) std::memcpy(fresh, data1, length1); else std::memset(fresh, 0, length1);
        }
        if (length2) {
            if (data2) std::memcpy(fresh + length1, data2, length2); else std::memset(fresh + length1, 0, length2);
        }
        delete[] m_data;
        m_data = fresh;
        m_capacity = total;
        m_allocated = total;
    } else {
        if (length1) {
            if (data1) std::memmove(m_data, data1, length1); else std::memset(m_data, 0, length1);
        }
        if (length2) {
            if (data2) std::memmove(m_data + length1, data2, length2); else std::memset(m_data + length1, 0, length2);
        }
    }
    m_size = total;
}

bool EmProto_EBlob::Append(const EmProto_EBlob& other)
{
    const unsigned add = other.m_size;
    if (add == 0) {
        return true;
    }
    // Going through a copy keeps the source apart from the buffer that is about to grow.
    if (&other == this) {
        EmProto_EBlob copy(other);
        return Append(copy);
    }
    SetCapacity(m_size + add, true);
    if (m_capacity < m_size + add) {
        return false;
    }
    std::memcpy(m_data + m_size, other.m_data, add);
    m_size += add;
    return true;
}

void EmProto_EBlob::Fill(unsigned char value, unsigned offset, unsigned length)
{
    offset = std::min(offset, m_capacity);
    // Length 0 means up to the end of the capacity, and a range reaching beyond it is cut there.
    // The sum is formed in 64 bits so that it cannot wrap.
    if (length == 0 || static_cast<uint64_t>(offset) + length > m_capacity) {
        length = m_capacity - offset;
    }
    if (m_data != nullptr && length != 0) {
        std::memset(m_data + offset, value, length);
    }
    // The used size can grow but not shrink: filling 4 bytes at offset 8 of a blob with size 4 and
    // capacity 16 makes it 12.
    m_size = std::max(m_size, offset + length);
}

// Resizes at the front, as for a big-endian number: 12 34 becomes 00 00 12 34 with n = 4, and 34
// with n = 1.
void EmProto_EBlob::SetNonZeroSize(unsigned n)
{
    if (n > m_size) {
        unsigned char* fresh = new unsigned char[n];
        std::memset(fresh, 0, n - m_size);
        if (m_size != 0) {
            std::memcpy(fresh + (n - m_size), m_data, m_size);
        }
        delete[] m_data;
        m_data = fresh;
        m_size = n;
        m_capacity = n;
        m_allocated = n;
    } else if (n < m_size) {
        // The last n bytes move to the front.
        std::memmove(m_data, m_data + (m_size - n), n);
        m_size = n;
    }
}

// Drops bytes from the end and refuses to grow; the capacity stays for later use.
bool EmProto_EBlob::Truncate(unsigned n)
{
    if (n > m_size) {
        return false;
    }
    m_size = n;
    return true;
}

bool EmProto_EBlob::RemoveFront(unsigned n)
{
    // Checked before n == 0, so removing nothing from an empty blob gives true, while removing
    // nothing from a filled one gives false.
    if (n >= m_size) {
        Free();
        return true;
    }
    if (n == 0) {
        return false;
    }
    std::memmove(m_data, m_data + n, m_size - n);
    m_size -= n;
    return true;
}

bool EmProto_EBlob::GetSubBlob(EmProto_EBlob& out, unsigned offset, unsigned length) const
{
    // Offset and length are added in 64 bits, as a wrapped sum could look valid. On failure `out`
    // is left untouched.
    if (static_cast<uint64_t>(offset) + length > m_size) {
        return false;
    }
    if (length == 0) {
        out.Free();
        return true;
    }
    // Writing into this blob directly would overwrite its own source, so the part is built aside
    // and swapped in.
    if (&out == this) {
        EmProto_EBlob copy;
        GetSubBlob(copy, offset, length);
        out.Swap(copy);
        return true;
    }
    if (out.m_capacity < length) {
        out.Allocate(length);
    }
    std::memcpy(out.m_data, m_data + offset, length);
    out.m_size = length;
    return true;
}

bool EmProto_EBlob::GetBytes(void* destination, unsigned offset, unsigned length) const
{
    if (static_cast<uint64_t>(offset) + length > m_capacity) {
        return false;
    }
    if (length != 0) {
        std::memcpy(destination, m_data + offset, length);
    }
    return true;
}

bool EmProto_EBlob::IsEqual(const EmProto_EBlob& other) const
{
    // Capacity plays no part. The size test in front keeps memcmp from getting null pointers when
    // both are empty.
    return m_size == other.m_size && (m_size == 0 || std::memcmp(m_data, other.m_data, m_size) == 0);
}

bool EmProto_EBlob::operator<(const EmProto_EBlob& other) const
{
    // A blob without a buffer sorts before one that has a buffer, and two without are equivalent.
    if (other.m_data == nullptr) {
        return false;
    }
    if (m_data == nullptr) {
        return true;
    }
    const unsigned common = std::min(m_size, other.m_size);
    const int c = common ? std::memcmp(m_data, other.m_data, common) : 0;
    if (c != 0) {
        return c < 0;
    }
    // With equal leading bytes the shorter blob comes first: 01 sorts before 01 00.
    return m_size < other.m_size;
}

bool EmProto_EBlob::StartsWith(const void* prefix, unsigned n) const
{
    // An empty prefix counts as no match, not as a match with everything.
    if (prefix == nullptr || n == 0 || n > m_size) {
        return false;
    }
    return std::memcmp(m_data, prefix, n) == 0;
}

void EmProto_EBlob::Invert()
{
    for (unsigned i = 0; i < m_size; ++i) {
        m_data[i] = static_cast<unsigned char>(~m_data[i]);
    }
}

void EmProto_EBlob::And(const EmProto_EBlob& other)
{
    // Bytes are paired from the front, and those beyond the shorter blob keep their value.
    const unsigned n = std::min(m_size, other.m_size);
    for (unsigned i = 0; i < n; ++i) {
        m_data[i] &= other.m_data[i];
    }
}

void EmProto_EBlob::AddNumber(uint32_t n)
{
    if (m_size == 0 || n == 0) {
        return;
    }
    unsigned carry = 0;
    // The blob is one big-endian number, so k counts from its last byte. Adding 1 to 00 FF gives
    // 00 with carry 1, then 01, so 01 00. A carry out of the first byte is dropped, as the size is
    // fixed.
    for (unsigned k = 0; k < m_size; ++k) {
        const unsigned part = k < 4 ? (n >> (8 * k)) & 0xFF : 0;
        unsigned char& byte = m_data[m_size - 1 - k];
        const unsigned sum = byte + part + carry;
        byte = static_cast<unsigned char>(sum);
        carry = sum >> 8;
    }
}

bool EmProto_EBlob::Add(const EmProto_EBlob& other)
{
    unsigned carry = 0;
    for (unsigned k = 0; k < m_size; ++k) {
        // The numbers are aligned at their last bytes; a shorter `other` is extended with zeros,
        // and bytes of a longer one beyond this size are ignored.
        const unsigned part = k < other.m_size ? other.m_data[other.m_size - 1 - k] : 0;
        unsigned char& byte = m_data[m_size - 1 - k];
        const unsigned sum = byte + part + carry;
        byte = static_cast<unsigned char>(sum);
        carry = sum >> 8;
    }
    // False tells that the sum did not fit, with the wrapped result left in place: FF plus 01
    // gives 00 and false.
    return carry == 0;
}

std::string EmProto_EBlob::ToHexString(bool trailingBlank) const
{
    std::string out;
    if (m_size == 0) {
        return out;
    }
    out.reserve(m_size * 3);
    for (unsigned i = 0; i < m_size; ++i) {
        out.push_back(kHexDigits[m_data[i] >> 4]);
        out.push_back(kHexDigits[m_data[i] & 0x0F]);
        // Blanks stand between bytes, so 0A FF has none at the end unless trailingBlank asks for
        // it.
        if (i + 1 < m_size || trailingBlank) {
            out.push_back(' ');
        }
    }
    return out;
}

std::string EmProto_EBlob::HexDump() const
{
    std::string out;
    for (unsigned i = 0; i < m_size; ++i) {
        // Each row of 16 bytes starts with its offset in hex; the line break goes in front of a
        // row, so the text ends without one.
        if (i % 16 == 0) {
            char head[24];
            std::snprintf(head, sizeof head, i == 0 ? "\t%08x :" : "\n\t%08x :", i);
            out += head;
        }
        out.push_back(' ');
        out.push_back(kHexDigits[m_data[i] >> 4]);
        out.push_back(kHexDigits[m_data[i] & 0x0F]);
        if (i % 8 == 7) {
            out.push_back(' ');
        }
    }
    return out;
}

void EmProto_EBlob::FromHexString(const std::string& text)
{
    m_size = 0;
    if (text.empty()) {
        Free();
        return;
    }
    // One character per byte is the upper bound, reached when single digits stand alone, so the
    // writes below need no further check.
    if (text.size() > m_capacity) {
        Allocate(static_cast<unsigned>(text.size()));
    }
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char hi = kHex.value[static_cast<unsigned char>(text[i])];
        if (hi == 0xFF) {
            ++i;
            continue;
        }
        if (i + 1 == n) {
            // A single digit at the end becomes the high half of a byte: "ABC" gives AB C0.
            m_data[m_size++] = static_cast<unsigned char>(hi << 4);
            break;
        }
        unsigned char lo = kHex.value[static_cast<unsigned char>(text[i + 1])];
        if (lo == 0xFF) {
            // A digit followed by something else also becomes a high half, and that other
            // character is consumed with it: "A BC" gives A0 BC.
            lo = 0;
        }
        m_data[m_size++] = static_cast<unsigned char>((hi << 4) | lo);
        i += 2;
    }
}

unsigned EmProto_EBlob::HexDigitValue(char c)
{
    const unsigned char v = kHex.value[static_cast<unsigned char>(c)];
    // Other characters give 0, so the result alone does not tell them from the digit '0'.
    return v == 0xFF ? 0 : v;
}

char EmProto_EBlob::HexDigitChar(unsigned nibble)
{
    // The mask limits the index to the 16 digits; higher bits are ignored, so 0x1F gives 'F'.
    return kHexDigits[nibble & 0x0F];
}

void EmProto_EBlob::ByteToHex(unsigned char byte, char out[4], bool trailingBlank)
{
    out[0] = kHexDigits[byte >> 4];
    out[1] = kHexDigits[byte & 0x0F];
    if (trailingBlank) {
        // With the blank all four bytes of `out` are used, without it three: 0x5C gives "5C " or
        // "5C", each zero-terminated.
        out[2] = ' ';
        out[3] = 0;
    } else {
        out[2] = 0;
    }
}

void EmProto_EBlob::SerializeOut(EmProto_EArchive& ar) const
{
    // The version goes first because SerializeIn chooses the format by it. The bytes 41 42 then
    // follow as "2 " and two raw bytes.
    ar.PutSigned(static_cast<int>(kVersion));
    ar.PutBytes(*this);
}

void EmProto_EBlob::SerializeIn(EmProto_EArchive& ar)
{
    const uint32_t version = ar.GetUnsigned();
    // Both of these formats hold a count and raw bytes, so one reader serves them.
    if (version == kVersion || version == kVersionLegacyRaw) {
        ar.GetBytes(*this);
    } else if (version == kVersionLegacyHex) {
        std::string line;
        // The separator behind the version is already consumed, so the line starts with the hex
        // text.
        ar.ReadLine(line);
        FromHexString(line);
    } else {
        // An unknown version says nothing about what follows, so no bytes are read and the blob is
        // left as it was.
        EMPROTO_SERIALIZE_ERROR("EmProto_EBlob::SerializeIn");
    }
}

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EmProto_EBlob& blob)
{
    blob.SerializeOut(ar);
    return ar;
}

EmProto_EArchive& operator>>(EmProto_EArchive& ar, EmProto_EBlob& blob)
{
    blob.SerializeIn(ar);
    return ar;
}
