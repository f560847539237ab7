// The separately allocated count block of a counted pointer. Whoever
// changes a count holds the process-wide counted-reference lock; the block
// itself is not locked.
#pragma once

#include <cstdint>

struct ECountedPtr {
    struct CountBlock {
        int32_t count;
        void* object;
    };

    // A block with count 1 and no object; the caller stores the object.
    static CountBlock* NewCountBlock();
    // Frees the block only; the object's owner deletes the object first.
    static void FreeCountBlock(CountBlock* block);
};
