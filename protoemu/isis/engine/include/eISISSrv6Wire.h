// The SRv6 codec keeps some fields as they lie on the wire (network order
// in memory); these put a host value into that form.
#pragma once

#include <cstdint>
#include <cstring>

inline uint16_t Srv6Wire16(uint16_t value)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    uint16_t wire = 0;
    std::memcpy(&wire, bytes, 2);
    return wire;
}

inline uint32_t Srv6Wire32(uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                              static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    uint32_t wire = 0;
    std::memcpy(&wire, bytes, 4);
    return wire;
}
