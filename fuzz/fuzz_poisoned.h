// The fuzz input copied into a larger buffer whose tail is poisoned: a read
// one byte past the data is reported even where the input itself would sit
// inside a bigger allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define FUZZ_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define FUZZ_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#endif
#endif
#ifndef FUZZ_POISON
#define FUZZ_POISON(p, n) ((void)(p), (void)(n))
#define FUZZ_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace fuzz_support {

class PoisonedCopy {
public:
    static constexpr size_t kTail = 64;

    PoisonedCopy(const uint8_t* data, size_t size) : buffer_(size + kTail), size_(size)
    {
        if (size > 0) std::memcpy(buffer_.data(), data, size);
        FUZZ_POISON(buffer_.data() + size, kTail);
    }
    ~PoisonedCopy() { FUZZ_UNPOISON(buffer_.data() + size_, kTail); }
    PoisonedCopy(const PoisonedCopy&) = delete;
    PoisonedCopy& operator=(const PoisonedCopy&) = delete;

    uint8_t* data() { return buffer_.data(); }
    size_t size() const { return size_; }

private:
    std::vector<uint8_t> buffer_;
    size_t size_;
};

}  // namespace fuzz_support
