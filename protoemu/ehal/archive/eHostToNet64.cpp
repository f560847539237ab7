/*
 * Puts a 64-bit value in big-endian network order, swapping bytes only on hosts that need it.
 */
#include "eHostToNet64.h"

#include <bit>

uint64_t EHostToNet64(uint64_t value)
{
    if constexpr (std::endian::native == std::endian::big) {
        return value;
    } else {
        return __builtin_bswap64(value);
    }
}
