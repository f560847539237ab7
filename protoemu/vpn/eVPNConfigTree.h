// The tree helpers of the configuration classes, under the VPN classes'
// short name.
#pragma once

#include "eConfigTree.h"

namespace EVPN {
namespace Tree = EmProto_eHal::ConfigTree;
}
