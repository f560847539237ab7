#include "eFletcher.h"

namespace {

// 4096 octets of at most 255 each keep both 32-bit sums far from overflow
// (C1 grows by at most 4096 * 4096 * 255 per block).
constexpr int32_t kBlock = 4096;

void Sums(const unsigned char* p, int32_t n, uint32_t& c0, uint32_t& c1)
{
    int32_t first = n % kBlock;
    for (bool reduce = false; n > 0; reduce = true) {
        if (reduce) {
            c0 %= 255;
            c1 %= 255;
        }
        const int32_t block = first != 0 ? first : kBlock;
        first = 0;
        int32_t i = 0;
        for (; i < block % 8; ++i) {
            c0 += p[i];
            c1 += c0;
        }
        for (; i < block; i += 8) {
            c0 += p[i]; c1 += c0;
            c0 += p[i + 1]; c1 += c0;
            c0 += p[i + 2]; c1 += c0;
            c0 += p[i + 3]; c1 += c0;
            c0 += p[i + 4]; c1 += c0;
            c0 += p[i + 5]; c1 += c0;
            c0 += p[i + 6]; c1 += c0;
            c0 += p[i + 7]; c1 += c0;
        }
        p += block;
        n -= block;
    }
}

}  // namespace

uint16_t LspFletcherChecksum(unsigned char* data, int32_t length, unsigned char* checksumField)
{
    if (checksumField != nullptr) {
        checksumField[0] = 0;
        checksumField[1] = 0;
    }
    uint32_t c0 = 0;
    uint32_t c1 = 0;
    if (data != nullptr && length > 0) {
        Sums(data, length, c0, c1);
    }
    c0 %= 255;
    c1 %= 255;
    if (checksumField == nullptr) {
        return static_cast<uint16_t>(c0 | c1 << 8);
    }
    const int64_t n = checksumField - data;
    int64_t y = (static_cast<int64_t>(c1) + (n - length) * static_cast<int64_t>(c0)) % 255;
    if (y <= 0) y += 255;
    int64_t x = 255 - y - static_cast<int64_t>(c0);
    if (x <= 0) x += 255;
    checksumField[0] = static_cast<unsigned char>(x);
    checksumField[1] = static_cast<unsigned char>(y);
    return static_cast<uint16_t>(y | x << 8);
}
