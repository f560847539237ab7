// EmProto_eHal::EmProto_Integer16Byte: a 128-bit unsigned integer kept as
// four 32-bit words, word 0 most significant. Bytes and bit indices count
// from the most significant end (byte 0 is bits 127..120, bit index 0 is the
// top bit), the network order of an IPv6 address, so prefix masks of IPv6
// route ranges read naturally.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

class EmProto_EArchive;
class EmProto_EBlob;
class EmProto_EIPAddress;

namespace EmProto_eHal {

class EmProto_Integer16Byte {
public:
    EmProto_Integer16Byte() = default;
    // Widens a 64-bit value into words 2 and 3.
    EmProto_Integer16Byte(uint64_t low) { SetLow64(low); }
    EmProto_Integer16Byte(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) : m_words{w0, w1, w2, w3} {}

    void Clear() { m_words[0] = m_words[1] = m_words[2] = m_words[3] = 0; }

    uint32_t GetWord(unsigned index) const { return index < 4 ? m_words[index] : 0; }
    void SetWord(unsigned index, uint32_t value)
    {
        if (index < 4) m_words[index] = value;
    }
    uint64_t High64() const { return (static_cast<uint64_t>(m_words[0]) << 32) | m_words[1]; }
    uint64_t Low64() const { return (static_cast<uint64_t>(m_words[2]) << 32) | m_words[3]; }
    uint32_t Low32() const { return m_words[3]; }
    void SetLow64(uint64_t low)
    {
        m_words[0] = m_words[1] = 0;
        m_words[2] = static_cast<uint32_t>(low >> 32);
        m_words[3] = static_cast<uint32_t>(low);
    }
    // True when the value needs more than 32 bits.
    bool Above32Bits() const { return m_words[0] != 0 || m_words[1] != 0 || m_words[2] != 0; }
    bool Above64Bits() const { return m_words[0] != 0 || m_words[1] != 0; }
    bool IsZero() const { return (m_words[0] | m_words[1] | m_words[2] | m_words[3]) == 0; }

    // Bit ranges, first..last inclusive, bit index 0 the most significant.
    // Nothing happens when first > last; indices past 127 are clipped.
    void SetBits(unsigned first, unsigned last);
    void ClearBits(unsigned first, unsigned last);

    void SetByte(unsigned index, unsigned char byte);
    unsigned char GetByte(unsigned index) const;
    void SetFromBytes(const unsigned char bytes[16]);
    void GetBytes(unsigned char bytes[16]) const;
    // Left-aligned: a short blob fills the most significant bytes.
    void SetFromBlob(const EmProto_EBlob& blob);

    // Family 17: the address in word 3; family 18: its 16 bytes. Any other
    // family leaves the result as it was.
    static void FromIPAddress(const EmProto_EIPAddress& address, EmProto_Integer16Byte& result);
    // The address becomes family 18 holding the value.
    void ToIPAddress(EmProto_EIPAddress& address) const;

    // Arithmetic modulo 2^128.
    EmProto_Integer16Byte& operator+=(const EmProto_Integer16Byte& other);
    EmProto_Integer16Byte& operator-=(const EmProto_Integer16Byte& other);
    EmProto_Integer16Byte& operator*=(const EmProto_Integer16Byte& other);
    EmProto_Integer16Byte& operator<<=(unsigned bits);  // bits >= 128 gives 0
    EmProto_Integer16Byte& operator>>=(unsigned bits);  // bits >= 128 gives 0
    EmProto_Integer16Byte& operator&=(const EmProto_Integer16Byte& other);
    EmProto_Integer16Byte& operator|=(const EmProto_Integer16Byte& other);
    EmProto_Integer16Byte& operator++() { return *this += EmProto_Integer16Byte(1); }
    EmProto_Integer16Byte& operator--() { return *this -= EmProto_Integer16Byte(1); }
    EmProto_Integer16Byte operator~() const
    {
        return EmProto_Integer16Byte(~m_words[0], ~m_words[1], ~m_words[2], ~m_words[3]);
    }
    // Quotient and remainder; a divisor of 0 gives 0 for both.
    static void DivMod(const EmProto_Integer16Byte& a, const EmProto_Integer16Byte& b, EmProto_Integer16Byte& quotient,
                       EmProto_Integer16Byte& remainder);

    friend EmProto_Integer16Byte operator+(EmProto_Integer16Byte a, const EmProto_Integer16Byte& b) { return a += b; }
    friend EmProto_Integer16Byte operator-(EmProto_Integer16Byte a, const EmProto_Integer16Byte& b) { return a -= b; }
    friend EmProto_Integer16Byte operator*(EmProto_Integer16Byte a, const EmProto_Integer16Byte& b) { return a *= b; }
    friend EmProto_Integer16Byte operator<<(EmProto_Integer16Byte a, unsigned bits) { return a <<= bits; }
    friend EmProto_Integer16Byte operator>>(EmProto_Integer16Byte a, unsigned bits) { return a >>= bits; }
    friend EmProto_Integer16Byte operator&(EmProto_Integer16Byte a, const EmProto_Integer16Byte& b) { return a &= b; }
    friend EmProto_Integer16Byte operator|(EmProto_Integer16Byte a, const EmProto_Integer16Byte& b) { return a |= b; }
    friend EmProto_Integer16Byte operator/(const EmProto_Integer16Byte& a, const EmProto_Integer16Byte& b)
    {
        EmProto_Integer16Byte q, r;
        DivMod(a, b, q, r);
        return q;
    }
    friend EmProto_Integer16Byte operator%(const EmProto_Integer16Byte& a, const EmProto_Integer16Byte& b)
    {
        EmProto_Integer16Byte q, r;
        DivMod(a, b, q, r);
        return r;
    }

    bool operator==(const EmProto_Integer16Byte& other) const = default;
    std::strong_ordering operator<=>(const EmProto_Integer16Byte& other) const;

    // 2^bits for bits 0..127, 0 for 128 and above.
    static EmProto_Integer16Byte PowerOfTwo(unsigned bits);
    // Decimal text.
    std::string ToDecimalString() const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static constexpr int kVersion = 1;

private:
    uint32_t m_words[4] = {0, 0, 0, 0};  // word 0 most significant, host order
};

}  // namespace EmProto_eHal
