// The MLD descriptor: the MLD root, its table and events, and the handler
// that drives mldd.
#pragma once

#include "eProtocolDescriptor.h"

EProtocolDescriptor EMLDProtocolDescriptor();
