// The flag operations the database calls on a circuit besides SetSRM;
// until the circuit keeps its SSN and SRM sets they change nothing.
#include "eISISStateMachine.h"

void EISISStateMachine::ClearSRM(EIsisLSP&, bool) {}

void EISISStateMachine::SetSSN(EIsisLSP&, bool) {}

void EISISStateMachine::ClearSSN(EIsisLSP&, bool) {}
