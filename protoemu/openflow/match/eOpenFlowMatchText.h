// The text kinds both match classes show their fields in, and the number
// readers of the 1.0 text setters.
#pragma once

#include <cstdint>
#include <string>

#include "eOpenFlowMatchFields.h"

namespace OpenFlow::MatchText {

inline constexpr const char* kWildcard = "*";
inline constexpr const char* kNotApplicable = "N/A";

std::string Decimal(uint64_t value);
std::string TypeHex(uint16_t value);
std::string VlanId(uint16_t value);
std::string VlanPresent(uint16_t value);

// What strtol reads in base 10 from the start of the text (0 without a
// digit), taken as its low 32 bits.
uint32_t ReadDecimal(const std::string& text);
// An unsigned 32-bit number read in hexadecimal by a stream ("0x" allowed,
// white space skipped); 0 when none can be read.
uint32_t ReadHex(const std::string& text);

}  // namespace OpenFlow::MatchText
