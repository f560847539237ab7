#include "eFletcher.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Blocks of 4096 octets keep both 32-bit sums from overflow: over one block
// C1 grows by at most 255 x 4096 x 4097 / 2, about half the range.
constexpr int32_t kBlock = 4096;

void ScalarSums(const unsigned char* p, int32_t n, uint32_t& c0, uint32_t& c1)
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

#if defined(__x86_64__)
// Sixteen octets a step: C1 gains 16 x C0 (C0 as it stood before the step)
// plus the octets weighted 16 down to 1, C0 their sum. The weighted sums
// come from multiply-adds of the octets with the weights, the plain sums
// from sums of absolute differences against zero. Rounds of 256 steps keep
// every 32-bit lane far from overflow; the totals are folded into 64-bit
// sums and reduced after each round.
__attribute__((target("ssse3"))) void SteppedSums(const unsigned char* p, int32_t steps, uint64_t& c0, uint64_t& c1)
{
    const __m128i weights = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i zero = _mm_setzero_si128();
    while (steps > 0) {
        const int32_t round = steps < 256 ? steps : 256;
        __m128i sum = zero;       // two 64-bit lanes: the octets of the round so far
        __m128i before = zero;    // two 64-bit lanes: per step, the octets before it
        __m128i weighted = zero;  // four 32-bit lanes
        for (int32_t j = 0; j < round; ++j) {
            const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * j));
            before = _mm_add_epi64(before, sum);
            sum = _mm_add_epi64(sum, _mm_sad_epu8(q, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_maddubs_epi16(q, weights), ones));
        }
        alignas(16) uint64_t s[2];
        alignas(16) uint64_t b[2];
        alignas(16) uint32_t w[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(s), sum);
        _mm_store_si128(reinterpret_cast<__m128i*>(b), before);
        _mm_store_si128(reinterpret_cast<__m128i*>(w), weighted);
        c1 += 16 * c0 * static_cast<uint64_t>(round) + 16 * (b[0] + b[1]) + w[0] + w[1] + w[2] + w[3];
        c0 += s[0] + s[1];
        c0 %= 255;
        c1 %= 255;
        p += 16 * round;
        steps -= round;
    }
}

bool HasSteppedSums()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

// The same sums sixty-four octets a step, on the 256-bit unit: C1 gains
// 64 x C0 plus the octets weighted 64 down to 1. Both halves of a step are
// weighted 32 down to 1 and the first half's plain sum counted 32 times
// more, so the two halves' multiply-add pairs, at most 255 x (32 + 31)
// each, add within a signed 16-bit lane before they are widened. The
// 64-bit and 32-bit lanes are folded only at the end of a round of 128
// steps, and the two sums reduced there, not per step.
__attribute__((target("avx2"))) void WideSums(const unsigned char* p, int32_t steps, uint64_t& c0, uint64_t& c1)
{
    const __m256i weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15,
                                             14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i zero = _mm256_setzero_si256();
    for (bool reduce = false; steps > 0; reduce = true) {
        // Reduced before every round but the first, not after the last: the
        // caller reduces once, and the sums of one round stay far below 2^64.
        if (reduce) {
            c0 %= 255;
            c1 %= 255;
        }
        const int32_t round = steps < 128 ? steps : 128;
        __m256i sum = zero;       // four 64-bit lanes: the octets of the round so far
        __m256i before = zero;    // four 64-bit lanes: per step, the octets before it
        __m256i first = zero;     // four 64-bit lanes: the octets of the steps' first halves
        __m256i weighted = zero;  // eight 32-bit lanes
        for (int32_t j = 0; j < round; ++j) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64 * j));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64 * j + 32));
            const __m256i sa = _mm256_sad_epu8(a, zero);
            before = _mm256_add_epi64(before, sum);
            first = _mm256_add_epi64(first, sa);
            sum = _mm256_add_epi64(sum, _mm256_add_epi64(sa, _mm256_sad_epu8(b, zero)));
            const __m256i pairs = _mm256_add_epi16(_mm256_maddubs_epi16(a, weights), _mm256_maddubs_epi16(b, weights));
            weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(pairs, ones));
        }
        // The round's gain of C1 in four 64-bit lanes: 64 x the octets
        // before each step, 32 x the first halves' octets and the weighted
        // octets widened; then both sums across their lanes.
        const __m256i gain = _mm256_add_epi64(
            _mm256_add_epi64(_mm256_slli_epi64(before, 6), _mm256_slli_epi64(first, 5)),
            _mm256_add_epi64(_mm256_unpacklo_epi32(weighted, zero), _mm256_unpackhi_epi32(weighted, zero)));
        const __m128i g = _mm_add_epi64(_mm256_castsi256_si128(gain), _mm256_extracti128_si256(gain, 1));
        const __m128i t = _mm_add_epi64(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
        c1 += 64 * c0 * static_cast<uint64_t>(round) +
              static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_add_epi64(g, _mm_unpackhi_epi64(g, g))));
        c0 += static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_add_epi64(t, _mm_unpackhi_epi64(t, t))));
        p += 64 * round;
        steps -= round;
    }
}

bool HasWideSums()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

#if defined(__x86_64__)
void Sums(const unsigned char* p, int32_t n, uint32_t& c0, uint32_t& c1);

// The sums of the octets after the 64-octet steps are taken first, from 0
// and on their own, so that they need not wait for the steps: over the
// whole range C0 is the two C0s added, C1 the steps' C1 plus the tail's
// length times the steps' C0 plus the tail's C1.
void WideAndTailSums(const unsigned char* p, int32_t n, uint32_t& c0, uint32_t& c1)
{
    const int32_t steps = n / 64;
    const int32_t tail = n - 64 * steps;
    uint32_t t0 = 0;
    uint32_t t1 = 0;
    if (tail > 0) Sums(p + 64 * steps, tail, t0, t1);
    uint64_t a = c0;
    uint64_t b = c1;
    WideSums(p, steps, a, b);
    b += static_cast<uint64_t>(tail) * a + t1;
    a += t0;
    c0 = static_cast<uint32_t>(a % 255);
    c1 = static_cast<uint32_t>(b % 255);
}
#endif

void Sums(const unsigned char* p, int32_t n, uint32_t& c0, uint32_t& c1)
{
#if defined(__x86_64__)
    if (n >= 64 && HasWideSums()) {
        WideAndTailSums(p, n, c0, c1);
        return;
    }
    if (n >= 16 && HasSteppedSums()) {
        uint64_t a = c0;
        uint64_t b = c1;
        const int32_t steps = n / 16;
        SteppedSums(p, steps, a, b);
        c0 = static_cast<uint32_t>(a);
        c1 = static_cast<uint32_t>(b);
        p += 16 * steps;
        n -= 16 * steps;
    }
#endif
    ScalarSums(p, n, c0, c1);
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
