// The fuzz targets of the replay driver, each under its own name: the
// build renames their entry points after them (cmake/Protoemu.cmake).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz_replay {

struct Target {
    const char* name;
    int (*testOneInput)(const uint8_t* data, size_t size);
    int (*initialize)(int* argc, char*** argv);  // none when the target has no LLVMFuzzerInitialize
};

extern const Target kTargets[];
extern const size_t kTargetCount;

}  // namespace fuzz_replay
