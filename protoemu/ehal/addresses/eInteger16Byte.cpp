#include "eInteger16Byte.h"

#include <algorithm>
#include <cstring>

#include "eArchive.h"
#include "eBlob.h"
#include "eIPAddress.h"
#include "eWireBytes.h"

namespace EmProto_eHal {

namespace {

// Ones at bit indices first..last (0..31, index 0 the word's top bit).
inline uint32_t WordMask(unsigned first, unsigned last)
{
    const uint32_t high = first == 0 ? 0xFFFFFFFFu : (0xFFFFFFFFu >> first);
    const uint32_t low = last == 31 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> (last + 1));
    return high & low;
}

}  // namespace

void EmProto_Integer16Byte::SetBits(unsigned first, unsigned last)
{
    if (first > last || first > 127) return;
    last = std::min(last, 127u);
    for (unsigned w = first / 32; w <= last / 32; ++w) {
        const unsigned lo = std::max(first, w * 32) - w * 32;
        const unsigned hi = std::min(last, w * 32 + 31) - w * 32;
        m_words[w] |= WordMask(lo, hi);
    }
}

void EmProto_Integer16Byte::ClearBits(unsigned first, unsigned last)
{
    if (first > last || first > 127) return;
    last = std::min(last, 127u);
    for (unsigned w = first / 32; w <= last / 32; ++w) {
        const unsigned lo = std::max(first, w * 32) - w * 32;
        const unsigned hi = std::min(last, w * 32 + 31) - w * 32;
        m_words[w] &= ~WordMask(lo, hi);
    }
}

void EmProto_Integer16Byte::SetByte(unsigned index, unsigned char byte)
{
    if (index >= 16) return;
    const unsigned shift = 8 * (3 - index % 4);
    uint32_t& word = m_words[index / 4];
    word = (word & ~(0xFFu << shift)) | (static_cast<uint32_t>(byte) << shift);
}

unsigned char EmProto_Integer16Byte::GetByte(unsigned index) const
{
    if (index >= 16) return 0;
    return static_cast<unsigned char>(m_words[index / 4] >> (8 * (3 - index % 4)));
}

void EmProto_Integer16Byte::SetFromBytes(const unsigned char bytes[16])
{
    for (unsigned i = 0; i < 16; ++i) SetByte(i, bytes[i]);
}

void EmProto_Integer16Byte::GetBytes(unsigned char bytes[16]) const
{
    for (unsigned i = 0; i < 16; ++i) bytes[i] = GetByte(i);
}

void EmProto_Integer16Byte::SetFromBlob(const EmProto_EBlob& blob)
{
    Clear();
    const unsigned n = std::min(blob.GetSize(), 16u);
    for (unsigned i = 0; i < n; ++i) SetByte(i, blob[i]);
}

void EmProto_Integer16Byte::FromIPAddress(const EmProto_EIPAddress& address, EmProto_Integer16Byte& result)
{
    const unsigned char* b = address.GetAddressBytes();
    const auto word = [b](unsigned k) { return EmProto_Wire::Load32(b + 4 * k); };
    if (address.GetFamily() == EmProto_EIPAddress::kFamilyIPv4) {
        result = EmProto_Integer16Byte(0, 0, 0, word(0));
    } else if (address.GetFamily() == EmProto_EIPAddress::kFamilyIPv6) {
        result = EmProto_Integer16Byte(word(0), word(1), word(2), word(3));
    }
}

void EmProto_Integer16Byte::ToIPAddress(EmProto_EIPAddress& address) const
{
    address.Set(*this, EmProto_EIPAddress::kFamilyIPv6);
}

EmProto_Integer16Byte& EmProto_Integer16Byte::operator+=(const EmProto_Integer16Byte& other)
{
    uint64_t carry = 0;
    for (int w = 3; w >= 0; --w) {
        const uint64_t sum = static_cast<uint64_t>(m_words[w]) + other.m_words[w] + carry;
        m_words[w] = static_cast<uint32_t>(sum);
        carry = sum >> 32;
    }
    return *this;
}

EmProto_Integer16Byte& EmProto_Integer16Byte::operator-=(const EmProto_Integer16Byte& other)
{
    // a - b == a + ~b + 1 modulo 2^128.
    EmProto_Integer16Byte negated = ~other;
    ++negated;
    return *this += negated;
}

EmProto_Integer16Byte& EmProto_Integer16Byte::operator*=(const EmProto_Integer16Byte& other)
{
    // Schoolbook over 32-bit limbs, little end first, keeping 4 limbs.
    uint32_t a[4], b[4], r[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        a[i] = m_words[3 - i];
        b[i] = other.m_words[3 - i];
    }
    for (int i = 0; i < 4; ++i) {
        uint64_t carry = 0;
        for (int j = 0; i + j < 4; ++j) {
            const uint64_t t = static_cast<uint64_t>(a[i]) * b[j] + r[i + j] + carry;
            r[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
    }
    for (int i = 0; i < 4; ++i) m_words[3 - i] = r[i];
    return *this;
}

EmProto_Integer16Byte& EmProto_Integer16Byte::operator<<=(unsigned bits)
{
    if (bits >= 128) {
        Clear();
        return *this;
    }
    const unsigned wordShift = bits / 32, bitShift = bits % 32;
    uint32_t out[4] = {0, 0, 0, 0};
    for (unsigned i = 0; i + wordShift < 4; ++i) {
        const unsigned src = i + wordShift;
        uint32_t v = m_words[src] << bitShift;
        if (bitShift != 0 && src + 1 < 4) v |= m_words[src + 1] >> (32 - bitShift);
        out[i] = v;
    }
    std::memcpy(m_words, out, sizeof out);
    return *this;
}

EmProto_Integer16Byte& EmProto_Integer16Byte::operator>>=(unsigned bits)
{
    if (bits >= 128) {
        Clear();
        return *this;
    }
    const unsigned wordShift = bits / 32, bitShift = bits % 32;
    uint32_t out[4] = {0, 0, 0, 0};
    for (unsigned i = wordShift; i < 4; ++i) {
        const unsigned src = i - wordShift;
        uint32_t v = m_words[src] >> bitShift;
        if (bitShift != 0 && src >= 1) v |= m_words[src - 1] << (32 - bitShift);
        out[i] = v;
    }
    std::memcpy(m_words, out, sizeof out);
    return *this;
}

EmProto_Integer16Byte& EmProto_Integer16Byte::operator&=(const EmProto_Integer16Byte& other)
{
    for (int w = 0; w < 4; ++w) m_words[w] &= other.m_words[w];
    return *this;
}

EmProto_Integer16Byte& EmProto_Integer16Byte::operator|=(const EmProto_Integer16Byte& other)
{
    for (int w = 0; w < 4; ++w) m_words[w] |= other.m_words[w];
    return *this;
}

std::strong_ordering EmProto_Integer16Byte::operator<=>(const EmProto_Integer16Byte& other) const
{
    for (int w = 0; w < 4; ++w) {
        if (m_words[w] != other.m_words[w]) return m_words[w] <=> other.m_words[w];
    }
    return std::strong_ordering::equal;
}

void EmProto_Integer16Byte::DivMod(const EmProto_Integer16Byte& a, const EmProto_Integer16Byte& b,
                                   EmProto_Integer16Byte& quotient, EmProto_Integer16Byte& remainder)
{
    if (b.IsZero()) {
        quotient = EmProto_Integer16Byte();
        remainder = EmProto_Integer16Byte();
        return;
    }
    if (!a.Above64Bits() && !b.Above64Bits()) {
        quotient = EmProto_Integer16Byte(a.Low64() / b.Low64());
        remainder = EmProto_Integer16Byte(a.Low64() % b.Low64());
        return;
    }
    if (!b.Above32Bits()) {
        // Long division by one 32-bit word, most significant word first.
        const uint64_t d = b.m_words[3];
        uint64_t rest = 0;
        EmProto_Integer16Byte q;
        for (int w = 0; w < 4; ++w) {
            const uint64_t part = (rest << 32) | a.m_words[w];
            q.m_words[w] = static_cast<uint32_t>(part / d);
            rest = part % d;
        }
        quotient = q;
        remainder = EmProto_Integer16Byte(rest);
        return;
    }
    EmProto_Integer16Byte q, r;
    for (unsigned bit = 0; bit < 128; ++bit) {
        r <<= 1;
        if (a.m_words[bit / 32] & (0x80000000u >> (bit % 32))) r.m_words[3] |= 1;
        if (r >= b) {
            r -= b;
            q.m_words[bit / 32] |= 0x80000000u >> (bit % 32);
        }
    }
    quotient = q;
    remainder = r;
}

EmProto_Integer16Byte EmProto_Integer16Byte::PowerOfTwo(unsigned bits)
{
    return EmProto_Integer16Byte(1) << bits;
}

std::string EmProto_Integer16Byte::ToDecimalString() const
{
    if (IsZero()) return "0";
    std::string digits;
    EmProto_Integer16Byte v = *this;
    const EmProto_Integer16Byte ten(10);
    while (!v.IsZero()) {
        EmProto_Integer16Byte q, r;
        DivMod(v, ten, q, r);
        digits.push_back(static_cast<char>('0' + r.Low32()));
        v = q;
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

void EmProto_Integer16Byte::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    for (unsigned i = 0; i < 16; ++i) ar.PutUnsigned(GetByte(i));
}

void EmProto_Integer16Byte::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EmProto_eHal::EmProto_Integer16Byte::SerializeIn");
    }
    for (unsigned i = 0; i < 16; ++i) SetByte(i, static_cast<unsigned char>(ar.GetUnsigned()));
}

}  // namespace EmProto_eHal
