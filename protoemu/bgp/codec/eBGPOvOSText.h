// What the message sources share: the writer class's short name, the 16-bit
// switch form, and the words the dumps print.
#pragma once

#include <cstdint>
#include <string>

#include "eBGPOvOSMessage.h"

namespace EBGP::ovos {

using M = OvOSMessage;

inline uint16_t Bit(bool on) { return on ? 1 : 0; }
inline std::string N(uint64_t v) { return std::to_string(v); }
inline const char* YesNo(bool on) { return on ? "Yes" : "No"; }
inline const char* SpacedYesNo(bool on) { return on ? " Yes" : " No"; }
inline const char* SpacedEnabled(bool on) { return on ? " Enabled" : " Disabled"; }
inline const char* EnabledText(bool on) { return on ? "enabled" : "disabled"; }

}  // namespace EBGP::ovos
