// The engine's flooding as the rest of the engine calls it: the SRM flags
// the database sets, the LSPs and sequence-number PDUs the timers send, and
// what an accepted LSP, CSNP or PSNP goes on to. Filled by flooding and
// database synchronisation; until then nothing is flooded or acknowledged.
#include "eISISStateMachine.h"

void EISISStateMachine::SetSRM(EIsisLSP&, bool) {}

void EISISStateMachine::SendPsnps(bool) {}

void EISISStateMachine::SendCsnps(bool) {}

void EISISStateMachine::TransmitLsps(bool) {}

void EISISStateMachine::ProcessAcceptedLsp(EISISBaseLinkState&, bool) {}

void EISISStateMachine::ProcessAcceptedCsnp(EISISBaseCompleteSequence&, bool) {}

void EISISStateMachine::ProcessAcceptedPsnp(EISISBasePartialSequence&, bool) {}
