// One turn of a daemon core loop that a test (or a benchmark) drives on the
// loop's own thread: every task due now runs, and what those tasks make due
// meanwhile, events first; the loop comes back once nothing more is ready.
// The end of a turn is also where thread 0 of a daemon sends what its turn
// made due (an event queued by the turn's handlers runs before it).
#pragma once

#include "thread.h"

namespace mcore_test {

inline int TurnEnd(struct thread* t)
{
    *static_cast<bool*>(t->arg) = true;
    return 0;
}

inline void LoopTurn(struct thread_master* m)
{
    bool ended = false;
    // A background task runs only once no event, timer or ready socket is
    // left before it.
    thread_add_background(TurnEnd, &ended, 0);
    struct thread run;
    while (!ended && thread_fetch(m, &run))
        thread_call(&run);
}

}  // namespace mcore_test
