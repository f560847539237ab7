// What the fuzz targets of the daemon core share: the calling thread's
// memory context, which every typed allocation of the core is counted in
// (without one each such allocation fails, and the code under test refuses
// at its first step whatever the input holds), and a turn of a loop.
#pragma once

#include "fuzz_support.h"
#include "pal_memory.h"
#include "thread.h"

namespace fuzz_support {

inline void StartMemoryContext()
{
    if (pal_mem_ctx_get() == nullptr) Require(pal_mem_start() != nullptr, "the daemon core's memory context");
}

// A thread's loop, until what is ready now has run: the loop serves its
// background tasks only once nothing else is ready.
inline void RunReady(thread_master* master)
{
    bool stopped = false;
    thread_add_background(
        [](thread* t) {
            *static_cast<bool*>(t->arg) = true;
            return 0;
        },
        &stopped, 0);
    thread run;
    while (!stopped && thread_fetch(master, &run)) thread_call(&run);
}

}  // namespace fuzz_support
