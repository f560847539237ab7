// Codes of the global messages that the port configuration and the port
// CPU exchange, used by more than one part of the holder.
#pragma once

#include <cstdint>
#include <string>

namespace PortGlobalCodes {

// Object type of a global message whose body names a protocol.
inline constexpr uint32_t kObjectTypeProtocolName = 4;
// Whether the host runs the protocol itself on a port without a CPU of its
// own (its descriptor says so): its starts and stops go to the host, and the
// holder answers its running state.
bool HostRunsWithoutPortCpu(const std::string& protocol);

}  // namespace PortGlobalCodes
