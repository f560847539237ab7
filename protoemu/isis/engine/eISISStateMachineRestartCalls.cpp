// What the database asks of an engine's graceful restart (RFC 5306): the
// restart on the fly, the end of the circuit's handshake, and whether the
// CSNPs received while restarting form a complete set. The restart and
// start machines themselves live with the rest of the engine's restart
// handling; until they keep T1, no circuit holds the synchronisation up.
#include "eISISStateMachine.h"

void EISISStateMachine::RestartRouter()
{
    if (grMode == 2) {
        StartEvent(0);
    } else {
        RestartEvent(0);
    }
}

bool EISISStateMachine::IsT1Stopped() const { return true; }

bool EISISStateMachine::IsCsnpSetComplete() const
{
    if (csnpRanges.empty()) return false;
    const EIsisLspId lowest;
    const EIsisLspId highest(EIsisRouterId(0xFFFFFFFFu, 0xFFFF), 0xFF, 0xFF);
    bool lowCovered = false;
    bool highCovered = false;
    EIsisLspId previousEnd = lowest;
    for (const auto& [start, end] : csnpRanges) {
        EIsisLspId before = start;
        before.Decrement();
        // A range joins the previous one when it starts at its end or right
        // after it; one that starts further on leaves LSP IDs unannounced.
        if (start != previousEnd && before != previousEnd && previousEnd < start) return false;
        if (start == lowest) lowCovered = true;
        if (end == highest) highCovered = true;
        // A range inside the previous one leaves its end where it was.
        if (previousEnd < end) previousEnd = end;
    }
    return lowCovered && highCovered;
}
