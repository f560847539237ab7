#include "eOpenFlowMatchText.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace OpenFlow::MatchText {

namespace {
constexpr uint16_t kVlanPresentBit = 0x1000;  // OFPVID_PRESENT
constexpr uint16_t kVlanIdMask = 0x0FFF;
}  // namespace

std::string Decimal(uint64_t value) { return std::to_string(value); }

std::string TypeHex(uint16_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

std::string VlanId(uint16_t value) { return std::to_string(value & kVlanIdMask); }

std::string VlanPresent(uint16_t value) { return (value & kVlanPresentBit) != 0 ? "Yes" : "No"; }

uint32_t ReadDecimal(const std::string& text)
{
    return static_cast<uint32_t>(std::strtol(text.c_str(), nullptr, 10));
}

uint32_t ReadHex(const std::string& text)
{
    std::istringstream in(text);
    uint32_t value = 0;
    if (!(in >> std::hex >> value)) return 0;
    return value;
}

}  // namespace OpenFlow::MatchText
