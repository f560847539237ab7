// Address rules the PIM-SM configuration classes share: the families as
// the classes number them (1 IPv4, 2 IPv6) against the address's own (17,
// 18), zero addresses, and the multicast, loopback and scope tests the
// setters apply.
#pragma once

#include <cstdint>

#include "eIPAddress.h"

namespace ePIMSM::Address {

inline constexpr int32_t kIPv4 = 1;
inline constexpr int32_t kIPv6 = 2;
// The last IPv4 multicast address plus one: counts are held so that a block
// ends at 239.255.255.255.
inline constexpr uint32_t kIPv4MulticastEnd = 0xF0000000u;
inline constexpr uint32_t kFirstRoutableGroup = 0xE0000100u;  // 224.0.1.0, past the link-local block

inline unsigned short FamilyOf(int32_t family)
{
    return family == kIPv6 ? EmProto_EIPAddress::kFamilyIPv6 : EmProto_EIPAddress::kFamilyIPv4;
}
inline EmProto_EIPAddress Zero(int32_t family)
{
    EmProto_EIPAddress a;
    a.Reset(FamilyOf(family));
    return a;
}
inline EmProto_EIPAddress FromText(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}
inline EmProto_EIPAddress V4(uint32_t value)
{
    const unsigned char b[4] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                                static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return EmProto_EIPAddress(b, EmProto_EIPAddress::kFamilyIPv4);
}
// The first four address bytes as a big-endian number.
inline uint32_t V4Value(const EmProto_EIPAddress& a)
{
    const unsigned char* b = a.GetAddressBytes();
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}
// The 16 bytes of `a` taken as an IPv6 address.
inline EmProto_EIPAddress AsV6(const EmProto_EIPAddress& a)
{
    return EmProto_EIPAddress(a.GetAddressBytes(), EmProto_EIPAddress::kFamilyIPv6);
}
inline bool V4MulticastOrLoopback(const EmProto_EIPAddress& a)
{
    const uint32_t v = V4Value(a);
    return v >= 0xE0000000u || (v >> 24) == 127;
}
inline bool V6Loopback(const EmProto_EIPAddress& a)
{
    const unsigned char* b = a.GetAddressBytes();
    for (int i = 0; i < 15; ++i) {
        if (b[i] != 0) return false;
    }
    return b[15] == 1;
}
inline bool V6Unset(const EmProto_EIPAddress& a)
{
    const unsigned char* b = a.GetAddressBytes();
    for (int i = 0; i < 16; ++i) {
        if (b[i] != 0) return false;
    }
    return true;
}
inline bool V6MulticastOrLoopback(const EmProto_EIPAddress& a)
{
    return a.GetAddressBytes()[0] == 0xFF || V6Loopback(a);
}
// A source: neither unset, loopback, multicast nor (IPv6) link-local.
inline bool V4Source(const EmProto_EIPAddress& a)
{
    const uint32_t v = V4Value(a);
    return v != 0 && (v >> 24) != 127 && v < 0xE0000000u;
}
inline bool V6Source(const EmProto_EIPAddress& a)
{
    const unsigned char* b = a.GetAddressBytes();
    const bool linkLocal = b[0] == 0xFE && b[1] >= 0x80 && b[1] <= 0xBF;
    return !V6Unset(a) && !V6Loopback(a) && b[0] != 0xFF && !linkLocal;
}
// An IPv6 group of a scope wider than link-local (RFC 4291 section 2.7).
inline bool V6RoutableGroup(const EmProto_EIPAddress& a)
{
    const unsigned char* b = a.GetAddressBytes();
    return b[0] == 0xFF && (b[1] & 0x0F) > 2;
}
// How many IPv6 addresses lie from `a` up to the last one, capped at `cap`.
inline uint32_t V6RoomUpTo(const EmProto_EIPAddress& a, uint32_t cap)
{
    const unsigned char* b = a.GetAddressBytes();
    for (int i = 0; i < 12; ++i) {
        if (b[i] != 0xFF) return cap;
    }
    const uint64_t low = (uint64_t{b[12]} << 24) | (uint64_t{b[13]} << 16) | (uint64_t{b[14]} << 8) | b[15];
    const uint64_t room = 0x100000000ull - low;
    return room < cap ? static_cast<uint32_t>(room) : cap;
}

}  // namespace ePIMSM::Address
