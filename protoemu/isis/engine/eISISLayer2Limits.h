// Limits and trace levels the layer-2 content of the own LSPs shares.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

namespace IsisLayer2 {

// A CLV value is at most 255 bytes (ISO 10589 9.3).
constexpr uint32_t kMaxValue = 255;
constexpr uint16_t kHighestTopologyId = 4095;
constexpr int kLevelRefused = 2;
constexpr int kLevelLimits = 4;
constexpr int kLevelChanges = 6;

template <class... Parts>
std::string Text(const Parts&... parts)
{
    std::ostringstream text;
    (text << ... << parts);
    return text.str();
}

}  // namespace IsisLayer2
