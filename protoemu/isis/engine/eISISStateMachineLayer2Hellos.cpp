// The TRILL (RFC 6325, 7176, 7177) and SPB (IEEE 802.1aq) sides of the
// engine's hellos: what a received hello teaches of the neighbour RBridge or
// bridge, and the TRILL CLVs of the own hellos.
#include "eISISStateMachine.h"

void EISISStateMachine::OnTrillDataTimer() {}

void EISISStateMachine::ProcessMtuAck(EISISMTUAck&) {}

bool EISISStateMachine::IsTrillAdjacencyReported(const EIsisRouterId&) const { return false; }

bool EISISStateMachine::ProcessTrillHello(EISISBaseHello&, Acceptance&) { return true; }

bool EISISStateMachine::ProcessSpbHello(EISISBaseHello&, Acceptance&) { return true; }

void EISISStateMachine::UpdateTrillBypass() {}

void EISISStateMachine::AddTrillNeighborClvs(EISISBaseHello&) {}

void EISISStateMachine::AddTrillPortCapability(EISISBaseHello&) {}
