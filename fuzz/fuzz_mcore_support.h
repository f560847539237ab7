// What the fuzz targets of the daemon core share: the calling thread's
// memory context, which every typed allocation of the core is counted in.
// Without one each such allocation fails, and the code under test refuses
// at its first step whatever the input holds.
#pragma once

#include "fuzz_support.h"
#include "pal_memory.h"

namespace fuzz_support {

inline void StartMemoryContext()
{
    if (pal_mem_ctx_get() == nullptr) Require(pal_mem_start() != nullptr, "the daemon core's memory context");
}

}  // namespace fuzz_support
