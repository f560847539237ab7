// STP as the registry holds it: the root's descriptor with the handler
// that keeps stpd configured.
#pragma once

#include "eProtocolDescriptor.h"

namespace STP {

EProtocolDescriptor HandlerProtocolDescriptor();

}  // namespace STP
