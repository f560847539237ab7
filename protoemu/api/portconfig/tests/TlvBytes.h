// Builders of expected record bytes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Most significant byte first: 77 becomes 0, 0, 0, 77. The shift must be signed, as the loop ends
// when it reaches -8.
inline void Put32(Bytes& b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

inline Bytes Header(int type, uint32_t length)
{
    // Eight bytes, with the length taken as given, so a test can claim more data than follows.
    Bytes b;
    Put32(b, static_cast<uint32_t>(type));
    Put32(b, length);
    return b;
}

inline Bytes Record(int type, const Bytes& value)
{
    // An empty value gives a bare header with length 0.
    Bytes b = Header(type, static_cast<uint32_t>(value.size()));
    for (uint8_t byte : value) b.push_back(byte);
    return b;
}

// A record holding one 32-bit value.
inline Bytes U32(int type, uint32_t v)
{
    Bytes b;
    Put32(b, v);
    return Record(type, b);
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) {
        for (uint8_t byte : p) out.push_back(byte);
    }
    return out;
}
