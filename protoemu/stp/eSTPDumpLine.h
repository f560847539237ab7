// One "label value" line of the tree's text dumps.
#pragma once

#include <cstdint>
#include <string>

#include "eMACAddress.h"

namespace STP::dump {

inline std::string Line(const char* label, uint32_t value) { return label + std::to_string(value) + "\n"; }
inline std::string Line(const char* label, const std::string& value) { return label + value + "\n"; }
inline std::string Line(const char* label, const EmProto_EMACAddress& mac) { return label + mac.ToString() + "\n"; }

}  // namespace STP::dump
