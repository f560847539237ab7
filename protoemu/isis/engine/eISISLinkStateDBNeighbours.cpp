// The router's IS neighbours as its LSPs advertise them, as the engines call
// them. Filled by the adjacencies' side of the own LSPs; until then a
// neighbour that goes leaves the LSPs as they are.
#include "eISISLinkStateDB.h"

void EISISLinkStateDB::DropISNeighbor(EISISStateMachine&, const EIsisPseudonodeId&, unsigned) {}

void EISISLinkStateDB::ClearNeighbourCircuitId(const EIsisRouterId&) {}
