// Shared by the IS-IS benches: a simulated grid of rows x columns nodes
// from system ID 1921.6802.0001, linked to our router at its first row and
// column, each node advertising two /32 routes from 100.0.0.0.
#pragma once

#include <cstdint>

#include "eIsisGrid.h"

namespace protoemu_bench {

inline EIsisGrid IsisGrid(uint32_t rows, uint32_t columns)
{
    EIsisGrid grid;
    grid.SetEnabled(true);
    grid.SetRows(rows);
    grid.SetColumns(columns);
    grid.SetConnectedRow(1);
    grid.SetConnectedColumn(1);
    grid.SetStartSystemId(EIsisRouterId(0x19216802, 0x0001));
    EIsisGridNodeRoutes routes;
    routes.SetEnabled(true);
    EmProto_EIPAddress first;
    first.FromString("100.0.0.0");
    routes.SetAddress(first);
    routes.SetMaskStart(32);
    routes.SetCount(2);
    routes.SetRoutesPerNode(2);
    grid.AddNodeRoutes(routes);
    return grid;
}

}  // namespace protoemu_bench
