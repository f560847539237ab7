// What the archive fuzz targets share: a loading archive over the input, and
// reading one value of a type with the serialise error taken as a clean
// rejection of the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "eArchive.h"

namespace fuzz_support {

// The serialise error prints its text; keep the fuzzer's own output readable.
inline void QuietStdout()
{
    std::freopen("/dev/null", "w", stdout);
}

inline EmProto_EArchive Reader(const uint8_t* data, size_t size)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(static_cast<unsigned>(size), data, false);
    return ar;
}

struct ReadOptions {
    // A second read goes on where the first stopped, over whatever it left.
    int reads = 1;
    // Archive what was read again, as the port does when it answers with it.
    bool writeBack = false;
};

template <typename T>
void ReadOne(const uint8_t* data, size_t size, ReadOptions options = {})
{
    EmProto_EArchive ar = Reader(data, size);
    try {
        T value{};
        for (int i = 0; i < options.reads; ++i) ar >> value;
        if (options.writeBack) {
            EmProto_EArchive out;
            out.SetMode(EmProto_EArchive::kModeStoring);
            out << value;
        }
    } catch (const EmProto_ESerializeError&) {
    }
}

}  // namespace fuzz_support
