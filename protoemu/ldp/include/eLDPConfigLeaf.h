// The LDP tree's items take the shared list item of the configuration
// trees.
#pragma once

#include "eConfigLeaf.h"

namespace LDPConfig {

template <class Self, class Parent>
using ConfigLeaf = EmProto_eHal::ConfigLeaf<Self, Parent>;

}  // namespace LDPConfig
