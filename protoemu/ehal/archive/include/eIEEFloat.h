// EIEEFloat: an IEEE 754 single-precision number kept as its three fields.
// Bandwidths of traffic engineering and RSVP-TE live in it and go on the
// wire as its 4-byte big-endian form.
#pragma once

#include <cstdint>
#include <string>

#include "eBlob.h"

class EmProto_EArchive;

class EIEEFloat {
public:
    static constexpr int kVersion = 0x18113411;

    EIEEFloat() = default;
    EIEEFloat(uint8_t sign, uint8_t exponent, uint32_t mantissa)
        : m_sign(sign), m_exponent(exponent), m_mantissa(mantissa)
    {
    }
    EIEEFloat(const EIEEFloat& other) = default;
    EIEEFloat& operator=(const EIEEFloat& other) = default;

    void Clear() { m_sign = 0, m_exponent = 0, m_mantissa = 0; }

    uint8_t GetSign() const { return m_sign; }
    uint8_t GetExponent() const { return m_exponent; }
    uint32_t GetMantissa() const { return m_mantissa; }

    // Integer to float, truncating the bits that do not fit (no rounding).
    void SetFromUnsigned(uint32_t value);
    void SetFromSigned(int32_t value);
    // False (out 0) when the magnitude does not fit; fractions truncate.
    bool ToInteger(int& out) const;
    float ToFloat() const;
    uint32_t ToBits() const;
    EmProto_EBlob ToBlob() const;
    // Reads the wire form at offset; 0.0 when it does not fit the blob's
    // capacity. Returns 4 either way.
    unsigned FromBlob(const EmProto_EBlob& blob, unsigned offset);
    static EIEEFloat FromBits(uint32_t bits);
    std::string ToString() const;

    bool operator==(const EIEEFloat& other) const
    {
        return m_sign == other.m_sign && m_exponent == other.m_exponent && m_mantissa == other.m_mantissa;
    }
    bool operator!=(const EIEEFloat& other) const { return !(*this == other); }
    // Numeric for non-negative values (the order that keeps the largest
    // bandwidth); negatives sort before them, larger magnitudes later.
    bool operator<(const EIEEFloat& other) const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    void SetMagnitude(uint32_t magnitude);

    uint8_t m_sign = 0;       // 1 for negative
    uint8_t m_exponent = 0;   // biased by 127
    uint32_t m_mantissa = 0;  // the 23 fraction bits
};
