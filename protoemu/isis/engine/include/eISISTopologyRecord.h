// What the database keeps of one simulated topology it has originated: the
// nodes whose LSPs exist and the router links placed in the router's own
// LSP, so that removal takes out exactly those.
#pragma once

#include <set>

#include "eComponentId.h"
#include "eIsisLspId.h"

struct TopologyRecord {
    EmProto_EComponentId componentId;
    std::set<EIsisRouterId> nodeSystemIds;
    std::set<EIsisRouterId> routerLinkNeighbors;
};
