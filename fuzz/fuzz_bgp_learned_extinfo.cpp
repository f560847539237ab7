// Daemon replies of routes with path attributes (detail levels 1 and 2): the
// decoders must check every length and count against the bytes given.
#include <cstddef>
#include <cstdint>
#include <string>

#include "eConfigIPRouteExtInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const uint16_t bits = static_cast<uint16_t>((data[0] << 8) | data[1]);
    data += 2;
    size -= 2;

    EmProto_eHal::ConfigIPRouteExtInfo level1;
    if (level1.Decode(data, size, bits) >= 0) {
        std::string text = level1.ToString(1, 1, 0) + level1.GetAsPathKey();
        text += level1.ToStringWithKeyedLabel(25, 65, 1);
    }
    EmProto_eHal::ConfigIPRouteExtInfoLevel2 level2;
    const int used = level2.Decode(data, size, bits);
    if (used >= 0) {
        if (static_cast<size_t>(used) > size) __builtin_trap();
        std::string text = level2.ToString(2, 128, 0) + level2.GetCommunitiesText();
    }
    return 0;
}
