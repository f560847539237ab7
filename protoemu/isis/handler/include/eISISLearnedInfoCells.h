// The names of the IS-IS learned-information tables and the cell values
// their rows hold: system ids and MAC addresses as the 48-bit number of
// their six bytes, IPv4 and IPv6 addresses as the 32-bit and 128-bit number
// of theirs (first byte most significant), the blank " " for a value that
// is absent or repeats the row above, "NA" for one that does not apply.
#pragma once

#include <cstdint>
#include <string>

#include "MVValue.h"
#include "eIPAddress.h"
#include "eIsisLspId.h"
#include "eMACAddress.h"

namespace EISISLearnedCells {

inline constexpr const char* kIPv4Prefixes = "learnedIPv4Prefixes";
inline constexpr const char* kIPv6Prefixes = "learnedIPv6Prefixes";
inline constexpr const char* kSRv6Sids = "learnedSRv6Sids";
inline constexpr const char* kSRAdjacencies = "learnedSRAdjacencies";
inline constexpr const char* kRbridges = "learnedRbridges";
inline constexpr const char* kDceIPv4Multicast = "learnedDceIPv4Multicast";
inline constexpr const char* kDceIPv6Multicast = "learnedDceIPv6Multicast";
inline constexpr const char* kDceMacMulticast = "learnedDceMacMulticast";
inline constexpr const char* kSpbBridges = "learnedSpbBridges";
inline constexpr const char* kTrillIPv4Multicast = "learnedTrillIPv4Multicast";
inline constexpr const char* kTrillIPv6Multicast = "learnedTrillIPv6Multicast";
inline constexpr const char* kTrillMacUnicast = "learnedTrillMacUnicast";
inline constexpr const char* kTrillMacMulticast = "learnedTrillMacMulticast";
inline constexpr const char* kTrillNeighbourMac = "learnedTrillNeighbourMac";

inline MVValue Number(uint32_t value)
{
    return MVValue(static_cast<unsigned int>(value));
}

inline MVValue Text(const std::string& text)
{
    return MVValue::CreateStringValue(text);
}

inline MVValue Blank()
{
    return MVValue::CreateStringValue(" ");
}

inline MVValue NotApplicable()
{
    return MVValue::CreateStringValue("NA");
}

inline MVValue SystemId(const EIsisRouterId& id)
{
    return MVValue(static_cast<unsigned long long>(id.ToNumber()));
}

inline MVValue Mac(const EmProto_EMACAddress& mac)
{
    const EmProto_EBlob& blob = mac.GetBlob();
    unsigned long long n = 0;
    for (unsigned i = 0; i < 6; ++i) n = n << 8 | (i < blob.GetSize() ? blob.GetData()[i] : 0);
    return MVValue(n);
}

// Up to 16 bytes, missing ones zero, as one 128-bit number.
inline MVValue Bytes128(const uint8_t* bytes, std::size_t count)
{
    unsigned long long high = 0;
    unsigned long long low = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        const unsigned long long b = i < count ? bytes[i] : 0;
        if (i < 8) {
            high = high << 8 | b;
        } else {
            low = low << 8 | b;
        }
    }
    return MVValue::CreateInt128Value(MVValue::UInt128(high, low));
}

inline MVValue Address(const EmProto_EIPAddress& address)
{
    const unsigned char* b = address.GetAddressBytes();
    if (address.IsIPv4()) {
        return Number(static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                      static_cast<uint32_t>(b[2]) << 8 | b[3]);
    }
    return Bytes128(b, 16);
}

}  // namespace EISISLearnedCells
