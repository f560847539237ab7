#include "eRSVPConfigRanges.h"

namespace ERSVPConfigRanges {

namespace {

uint32_t StartNumber(const EmProto_EIPAddressRange& range)
{
    // GetStart answers a copy: keep it while its bytes are read.
    const EmProto_EIPAddress start = range.GetStart();
    const unsigned char* bytes = start.GetAddressBytes();
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

}  // namespace

uint32_t UsableCount(const EmProto_EIPAddressRange& range)
{
    const uint64_t room = 0x100000000ull - StartNumber(range);
    return range.GetCount() < room ? range.GetCount() : static_cast<uint32_t>(room);
}

EmProto_EIPAddress AddressAt(const EmProto_EIPAddressRange& range, uint32_t n)
{
    const uint32_t number = StartNumber(range) + n;
    const unsigned char bytes[4] = {static_cast<unsigned char>(number >> 24), static_cast<unsigned char>(number >> 16),
                                    static_cast<unsigned char>(number >> 8), static_cast<unsigned char>(number)};
    EmProto_EIPAddress address;
    address.Set(bytes, 4u, EmProto_EIPAddress::kFamilyIPv4);
    return address;
}

uint16_t MovedLast(uint16_t oldFirst, uint16_t oldLast, uint16_t first)
{
    // The count is kept as 16-bit values keep it (last - first + 1 modulo
    // 2^16), so a range whose last lies below its first moves as it is.
    const uint32_t last = uint32_t(first) + uint16_t(oldLast - oldFirst);
    return last > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(last);
}

uint16_t LastOfCount(uint16_t first, uint16_t count)
{
    const uint32_t last = uint32_t(first) + (count == 0 ? 1 : count) - 1;
    return last > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(last);
}

}  // namespace ERSVPConfigRanges
