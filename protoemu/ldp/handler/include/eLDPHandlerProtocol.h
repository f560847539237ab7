// The LDP descriptor the registry takes: the configuration root's, with the
// handler maker.
#pragma once

#include "eProtocolDescriptor.h"

EProtocolDescriptor ELDPHandlerProtocolDescriptor();
