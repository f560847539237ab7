// Helpers shared by the NSM tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nsmcodectest {

// Bytes as upper-case hex pairs, one blank between two bytes.
inline std::string Hex(const uint8_t* p, std::size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        if (i) out += ' ';
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

}  // namespace nsmcodectest
