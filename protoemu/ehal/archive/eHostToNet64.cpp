#include "eHostToNet64.h"

#include <atomic>
#include <cstring>

namespace {

// 0 not yet known, 1 big-endian host, 2 little-endian host; recorded on
// first use.
std::atomic<unsigned char> g_hostOrder{0};

}  // namespace

uint64_t EHostToNet64(uint64_t value)
{
    unsigned char order = g_hostOrder.load(std::memory_order_relaxed);
    if (order == 0) {
        const uint16_t probe = 1;
        unsigned char first = 0;
        std::memcpy(&first, &probe, 1);
        order = first == 1 ? 2 : 1;
        g_hostOrder.store(order, std::memory_order_relaxed);
    }
    if (order == 1) return value;
    uint64_t out = 0;
    for (int i = 0; i < 8; ++i) out = (out << 8) | ((value >> (8 * i)) & 0xFF);
    return out;
}
