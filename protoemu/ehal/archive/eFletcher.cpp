#include "eFletcher.h"

namespace {

// Blocks of 4096 octets keep both 32-bit sums from overflow: over one block
// C1 grows by at most 255 x 4096 x 4097 / 2, about half the range.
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
        // Eight octets at a time: C1 gains 8 x C0 plus the octets weighted
        // 8 down to 1, C0 their sum; the same partial sums as one at a time,
        // without the chain through every octet.
        for (; i < block; i += 8) {
            const unsigned char* q = p + i;
            c1 += 8 * c0 + 8u * q[0] + 7u * q[1] + 6u * q[2] + 5u * q[3] + 4u * q[4] + 3u * q[5] + 2u * q[6] + q[7];
            c0 += 0u + q[0] + q[1] + q[2] + q[3] + q[4] + q[5] + q[6] + q[7];
        }
        p += block;
        n -= block;
    }
}

}  // namespace

uint16_t LspFletcherSums(const unsigned char* data, int32_t length)
{
    uint32_t c0 = 0;
    uint32_t c1 = 0;
    if (data != nullptr && length > 0) Sums(data, length, c0, c1);
    return static_cast<uint16_t>(c0 % 255 | (c1 % 255) << 8);
}

uint16_t LspFletcherChecksum(unsigned char* data, int32_t length, unsigned char* checksumField)
{
    if (checksumField == nullptr) return LspFletcherSums(data, length);
    checksumField[0] = 0;
    checksumField[1] = 0;
    uint32_t c0 = 0;
    uint32_t c1 = 0;
    if (data != nullptr && length > 0) {
        Sums(data, length, c0, c1);
    }
    c0 %= 255;
    c1 %= 255;
    const int64_t n = checksumField - data;
    int64_t y = (static_cast<int64_t>(c1) + (n - length) * static_cast<int64_t>(c0)) % 255;
    if (y <= 0) y += 255;
    int64_t x = 255 - y - static_cast<int64_t>(c0);
    if (x <= 0) x += 255;
    checksumField[0] = static_cast<unsigned char>(x);
    checksumField[1] = static_cast<unsigned char>(y);
    return static_cast<uint16_t>(y | x << 8);
}
