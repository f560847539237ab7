// Codes of the global messages that the port configuration and the port
// CPU exchange, used by more than one part of the holder.
#pragma once

#include <cstdint>

namespace PortGlobalCodes {

// Object type of a global message whose body names a protocol.
inline constexpr uint32_t kObjectTypeProtocolName = 4;
// The protocol that a port without its own CPU runs in the library.
inline constexpr char kIgmpName[] = "IGMP";

}  // namespace PortGlobalCodes
