// The protocol objects of a port's configuration that need an interface,
// and what each needs. Each protocol's descriptor carries its collector,
// which walks its root in map order and adds one requirement per object
// (per address for range objects); the collectors themselves live with
// their protocols, and this header gathers them for callers that name one.
#pragma once

#include "eConfigPort.h"
#include "eInterfaceRequirements.h"
#include "eProtocolRoots.h"
