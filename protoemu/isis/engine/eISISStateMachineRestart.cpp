// The engine's graceful restart (RFC 5306) and TRILL parts as the rest of
// the engine calls them: the restart, start and helper machines, the T1
// timer, the TRILL data channel's timer, MTU acknowledgements and the
// TRILL next hops of the neighbour records. Filled by graceful restart and
// the TRILL and SPB hellos; until then the machines stay where they are.
#include "eISISStateMachine.h"

void EISISStateMachine::RestartEvent(int) {}

void EISISStateMachine::StartEvent(int) {}

void EISISStateMachine::HelperEvent(int, EISISNeighbor&) {}

void EISISStateMachine::HelperOnRestartRequest(EISISNeighbor&) {}

void EISISStateMachine::HelperOnSaSet(EISISNeighbor&) {}

void EISISStateMachine::HelperOnSaClear(EISISNeighbor&) {}

void EISISStateMachine::OnT1Expiry() {}

void EISISStateMachine::OnTrillDataTimer() {}

void EISISStateMachine::ProcessMtuAck(EISISMTUAck&) {}

bool EISISStateMachine::GetTrillNextHopItemCount(const EIsisRouterId&, unsigned&) const { return false; }
