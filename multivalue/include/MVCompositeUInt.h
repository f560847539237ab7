// MVUtils::CompositeUInt: unsigned 128-bit integer of two 64-bit halves.
// Ports without a native 128-bit type must get the same results, so nothing
// here relies on one; every operation is modulo 2^128.
#pragma once

#include <cstdint>

namespace MVUtils {

template <typename T>
class CompositeUInt {
public:
    constexpr CompositeUInt() : high(0), low(0) {}
    constexpr CompositeUInt(T lowHalf) : high(0), low(lowHalf) {}  // NOLINT: widening like a built-in
    constexpr CompositeUInt(T highHalf, T lowHalf) : high(highHalf), low(lowHalf) {}

    constexpr T GetHigh() const { return high; }
    constexpr T GetLow() const { return low; }

    friend constexpr bool operator==(const CompositeUInt& a, const CompositeUInt& b)
    {
        return a.high == b.high && a.low == b.low;
    }
    friend constexpr bool operator!=(const CompositeUInt& a, const CompositeUInt& b) { return !(a == b); }
    friend constexpr bool operator<(const CompositeUInt& a, const CompositeUInt& b)
    {
        return a.high != b.high ? a.high < b.high : a.low < b.low;
    }
    friend constexpr bool operator>(const CompositeUInt& a, const CompositeUInt& b) { return b < a; }
    friend constexpr bool operator<=(const CompositeUInt& a, const CompositeUInt& b) { return !(b < a); }
    friend constexpr bool operator>=(const CompositeUInt& a, const CompositeUInt& b) { return !(a < b); }

    friend constexpr CompositeUInt operator+(const CompositeUInt& a, const CompositeUInt& b)
    {
        T lo = a.low + b.low;
        return CompositeUInt(a.high + b.high + (lo < a.low ? 1 : 0), lo);
    }
    friend constexpr CompositeUInt operator-(const CompositeUInt& a, const CompositeUInt& b)
    {
        return CompositeUInt(a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low);
    }
    constexpr CompositeUInt operator-() const { return CompositeUInt() - *this; }
    constexpr CompositeUInt operator~() const { return CompositeUInt(~high, ~low); }
    friend constexpr CompositeUInt operator&(const CompositeUInt& a, const CompositeUInt& b)
    {
        return CompositeUInt(a.high & b.high, a.low & b.low);
    }
    friend constexpr CompositeUInt operator|(const CompositeUInt& a, const CompositeUInt& b)
    {
        return CompositeUInt(a.high | b.high, a.low | b.low);
    }
    friend constexpr CompositeUInt operator^(const CompositeUInt& a, const CompositeUInt& b)
    {
        return CompositeUInt(a.high ^ b.high, a.low ^ b.low);
    }
    constexpr CompositeUInt operator<<(unsigned n) const
    {
        n &= 127;
        if (n == 0) return *this;
        if (n >= 64) return CompositeUInt(low << (n - 64), 0);
        return CompositeUInt((high << n) | (low >> (64 - n)), low << n);
    }
    constexpr CompositeUInt operator>>(unsigned n) const
    {
        n &= 127;
        if (n == 0) return *this;
        if (n >= 64) return CompositeUInt(0, high >> (n - 64));
        return CompositeUInt(high >> n, (low >> n) | (high << (64 - n)));
    }

    // Low 128 bits of the product.
    friend constexpr CompositeUInt operator*(const CompositeUInt& a, const CompositeUInt& b)
    {
        CompositeUInt p = MulHalves(a.low, b.low);
        p.high += a.low * b.high + a.high * b.low;
        return p;
    }

    CompositeUInt& operator+=(const CompositeUInt& o) { return *this = *this + o; }
    CompositeUInt& operator-=(const CompositeUInt& o) { return *this = *this - o; }
    CompositeUInt& operator*=(const CompositeUInt& o) { return *this = *this * o; }
    CompositeUInt& operator&=(const CompositeUInt& o) { return *this = *this & o; }
    CompositeUInt& operator|=(const CompositeUInt& o) { return *this = *this | o; }
    CompositeUInt& operator^=(const CompositeUInt& o) { return *this = *this ^ o; }
    CompositeUInt& operator<<=(unsigned n) { return *this = *this << n; }
    CompositeUInt& operator>>=(unsigned n) { return *this = *this >> n; }

    // Full 64 x 64 -> 128 product from 32-bit limbs.
    static constexpr CompositeUInt MulHalves(T a, T b)
    {
        const T mask = 0xFFFFFFFFull;
        T a0 = a & mask, a1 = a >> 32, b0 = b & mask, b1 = b >> 32;
        T p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        T mid = (p00 >> 32) + (p01 & mask) + (p10 & mask);
        T lo = (p00 & mask) | (mid << 32);
        T hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
        return CompositeUInt(hi, lo);
    }

    T high;
    T low;
};

typedef CompositeUInt<unsigned long long> UInt128;

// Unsigned 128-bit division by shift and subtract. A zero divisor gives a
// zero quotient and remainder. The operands are copied first, so quotient or
// remainder may be the same object as either of them.
template <typename T>
void CompositeUInt_divide(const CompositeUInt<T>& dividendIn, const CompositeUInt<T>& divisorIn,
                          CompositeUInt<T>& quotient, CompositeUInt<T>& remainder)
{
    const CompositeUInt<T> dividend = dividendIn;
    const CompositeUInt<T> divisor = divisorIn;
    quotient = CompositeUInt<T>();
    if (divisor == CompositeUInt<T>()) {
        remainder = CompositeUInt<T>();
        return;
    }
    CompositeUInt<T> rest = dividend;
    if (rest < divisor) {
        remainder = rest;
        return;
    }
    auto highBit = [](const CompositeUInt<T>& v) {
        if (v.high != 0) return 127 - __builtin_clzll(v.high);
        if (v.low != 0) return 63 - __builtin_clzll(v.low);
        return -1;
    };
    int shift = highBit(rest) - highBit(divisor);
    for (; shift >= 0; --shift) {
        CompositeUInt<T> d = divisor << unsigned(shift);
        if (!(rest < d)) {
            rest -= d;
            quotient |= (CompositeUInt<T>(1) << unsigned(shift));
        }
    }
    remainder = rest;
}

}  // namespace MVUtils

namespace MVInternals {
// Unsigned decimal text of the value and a terminating zero byte; the buffer
// holds at least 40 bytes.
void WriteDecimalToBuffer(const MVUtils::CompositeUInt<unsigned long long>& value, char* buffer);
}  // namespace MVInternals
