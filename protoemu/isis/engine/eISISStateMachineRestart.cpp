// The engine's graceful restart (RFC 5306) and TRILL and SPB parts as the
// rest of the engine calls them: the restart, start and helper machines,
// the T1 timer, the TRILL data channel's timer, MTU acknowledgements, the
// TRILL and SPB hello handling and the TRILL CLVs of the own hellos.
// Filled by graceful restart and the TRILL and SPB hellos; until then the
// machines stay where they are and the layer-2 hellos carry nothing more.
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

bool EISISStateMachine::IsTrillAdjacencyReported(const EIsisRouterId&) const { return false; }

bool EISISStateMachine::ProcessTrillHello(EISISBaseHello&, Acceptance&) { return true; }

bool EISISStateMachine::ProcessSpbHello(EISISBaseHello&, Acceptance&) { return true; }

void EISISStateMachine::UpdateTrillBypass() {}

void EISISStateMachine::AddTrillNeighborClvs(EISISBaseHello&) {}

void EISISStateMachine::AddTrillPortCapability(EISISBaseHello&) {}
