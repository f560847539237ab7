// What the OSPF codec fuzz targets share: the input in a blob whose spare
// capacity behind the data is poisoned, so a decoder that reads past the
// data's size (into the capacity) is caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "eBlob.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define OSPF_FUZZ_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define OSPF_FUZZ_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#endif
#endif
#ifndef OSPF_FUZZ_POISON
#define OSPF_FUZZ_POISON(p, n) ((void)(p), (void)(n))
#define OSPF_FUZZ_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace ospf_fuzz {

constexpr unsigned kTail = 64;

class PoisonedBlob {
public:
    PoisonedBlob(const uint8_t* data, size_t size) : m_size(static_cast<unsigned>(size))
    {
        m_blob.SetCapacity(m_size + kTail, false);
        if (m_size != 0) std::memcpy(m_blob.GetData(), data, m_size);
        std::memset(m_blob.GetData() + m_size, 0xA5, kTail);
        m_blob.SetUsedSize(m_size);
        OSPF_FUZZ_POISON(m_blob.GetData() + m_size, kTail);
    }
    ~PoisonedBlob() { OSPF_FUZZ_UNPOISON(m_blob.GetData() + m_size, kTail); }
    PoisonedBlob(const PoisonedBlob&) = delete;
    PoisonedBlob& operator=(const PoisonedBlob&) = delete;

    const EmProto_EBlob& Get() const { return m_blob; }

private:
    unsigned m_size;
    EmProto_EBlob m_blob;
};

}  // namespace ospf_fuzz
