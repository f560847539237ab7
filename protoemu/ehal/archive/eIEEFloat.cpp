/*
 * Holds a single-precision float as separate sign, exponent and mantissa fields and converts it to
 * and from integers, raw bits, blob bytes and an archive. ToBits joins the fields, and ToFloat and
 * ToBlob build on it; FromBlob goes through FromBits. The mantissa is kept without its implicit
 * leading one, which ToInteger puts back.
 */
#include "eIEEFloat.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "eArchive.h"
#include "eWireBytes.h"

void EIEEFloat::SetMagnitude(uint32_t m)
{
    if (m == 0) {
        Clear();
        return;
    }
    // The top set bit becomes the implicit one. For 5, n is 3, the exponent 129, and 5 << 21 is
    // 0xA00000, which leaves the mantissa 0x200000. Values wider than 24 bits lose their low bits
    // without rounding: 16777217 becomes 16777216.
    const unsigned n = static_cast<unsigned>(std::bit_width(m));
    m_exponent = static_cast<uint8_t>(126 + n);
    const uint32_t aligned = n <= 24 ? m << (24 - n) : m >> (n - 24);
    m_mantissa = aligned & 0x7FFFFF;
}

void EIEEFloat::SetFromUnsigned(uint32_t value)
{
    m_sign = 0;
    SetMagnitude(value);
}

void EIEEFloat::SetFromSigned(int32_t value)
{
    // Negating in unsigned arithmetic also works for the smallest int, whose magnitude does not
    // fit in an int.
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    SetMagnitude(magnitude);
    m_sign = value < 0 ? 1 : 0;
}

// Drops any fraction, so 2.5 gives 2 and values below 1 give 0. A negative value must have a
// magnitude below 2^31, so -2^31 itself does not fit. When the value does not fit, out is set to 0
// and the result is false.
bool EIEEFloat::ToInteger(int& out) const
{
    bool fits = true;
    uint32_t magnitude = 0;
    if (m_exponent < 127) {
        magnitude = 0;
    } else if (m_exponent > (m_sign ? 157 : 158)) {
        fits = false;
    } else {
        const uint32_t m = m_mantissa | 0x800000;
        // The 24-bit mantissa is an integer as it stands at exponent 150. At 129 it shifts right
        // by 21, turning 0xA00000 back into 5.
        magnitude = m_exponent < 150 ? m >> (150 - m_exponent) : m << (m_exponent - 150);
    }
    // A positive value up to 2^32 - 1 is returned in the int's bits, to be
    // read as unsigned by the caller.
    out = static_cast<int>(m_sign ? 0u - magnitude : magnitude);
    return fits;
}

uint32_t EIEEFloat::ToBits() const
{
    return (static_cast<uint32_t>(m_sign & 1) << 31) | (static_cast<uint32_t>(m_exponent) << 23) |
           (m_mantissa & 0x7FFFFF);
}

float EIEEFloat::ToFloat() const
{
    return std::bit_cast<float>(ToBits());
}

EmProto_EBlob EIEEFloat::ToBlob() const
{
    const uint32_t bits = ToBits();
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits >> 24), static_cast<unsigned char>(bits >> 16),
                                    static_cast<unsigned char>(bits >> 8), static_cast<unsigned char>(bits)};
    return EmProto_EBlob(bytes, 4);
}

unsigned EIEEFloat::FromBlob(const EmProto_EBlob& blob, unsigned offset)
{
    // Too few bytes clear the value, yet 4 is still returned, so the result does not tell the
    // caller of a short blob.
    if (static_cast<uint64_t>(offset) + 4 > blob.GetSize()) {
        Clear();
        return 4;
    }
    *this = FromBits(EmProto_Wire::Load32(blob.GetData() + offset));
    return 4;
}

EIEEFloat EIEEFloat::FromBits(uint32_t bits)
{
    return EIEEFloat(static_cast<uint8_t>(bits >> 31), static_cast<uint8_t>(bits >> 23), bits & 0x7FFFFF);
}

std::string EIEEFloat::ToString() const
{
    char text[48];
    int value = 0;
    // A value in integer range prints without its fraction, 2.5 as "2"; only larger magnitudes,
    // infinities and NaNs reach the %g form.
    if (ToInteger(value)) {
        if (m_sign) {
            std::snprintf(text, sizeof text, "%d", value);
        } else {
            std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
        }
    } else {
        std::snprintf(text, sizeof text, "%g", static_cast<double>(ToFloat()));
    }
    return text;
}

bool EIEEFloat::operator<(const EIEEFloat& other) const
{
    if (m_sign != other.m_sign) return m_sign > other.m_sign;
    if (m_exponent != other.m_exponent) return m_exponent < other.m_exponent;
    return m_mantissa < other.m_mantissa;
}

void EIEEFloat::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ar.PutUnsigned(m_sign);
    ar.PutUnsigned(m_exponent);
    ar.PutUnsigned(m_mantissa);
}

void EIEEFloat::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EIEEFloat::SerializeIn");
    }
    // The fields are read in the order SerializeOut wrote them, and the two must change together.
    m_sign = static_cast<uint8_t>(ar.GetUnsigned());
    m_exponent = static_cast<uint8_t>(ar.GetUnsigned());
    m_mantissa = ar.GetUnsigned();
}
