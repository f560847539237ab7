// The engine's hellos and adjacencies as the rest of the engine calls them:
// sending a hello, processing an accepted one, BFD for the neighbours and
// the simulated topology's node-prefix labels at NSM. Filled by hello
// reception and transmission; until then an accepted hello changes no
// adjacency and no hello is sent.
#include "eISISStateMachine.h"

bool EISISStateMachine::SendHello() { return false; }

void EISISStateMachine::ProcessAcceptedHello(EISISBaseHello&) {}

void EISISStateMachine::RequestBfdFor(EISISNeighbor&) {}

void EISISStateMachine::RequestBfd(const EmProto_EIPAddress&, bool) {}

void EISISStateMachine::AdjacencyDown(EISISNeighbor*, uint32_t) {}

void EISISStateMachine::InstallSimulatedLabels(const EISISRouter&) {}

void EISISStateMachine::WithdrawSimulatedLabels(const EISISRouter*) {}
