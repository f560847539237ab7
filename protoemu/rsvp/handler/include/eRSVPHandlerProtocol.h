// The RSVP-TE descriptor of the protocol registry: the configuration root's
// descriptor with the library's handler.
#pragma once

#include "eProtocolDescriptor.h"

EProtocolDescriptor ERSVPHandlerProtocolDescriptor();
