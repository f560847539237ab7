// The port's receive filter for OSPF packets: IP protocol 89 (RFC 2328
// A.1, RFC 5340 A.1) passes while a handler runs. OSPFv2 asks the port's
// filter manager, OSPFv3 its second one, so either can stop without
// closing the other's filter.
#pragma once

#include <cstdint>

class EFilterManagerBase;

inline constexpr uint8_t kIpProtocolOspfPackets = 89;

// Nothing without a manager.
void EnableOSPFProtocolFilter(EFilterManagerBase* manager);
void DisableOSPFProtocolFilter(EFilterManagerBase* manager);
