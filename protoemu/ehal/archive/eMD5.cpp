#include "eMD5.h"

#include <cstring>

namespace {

// Per-round shift amounts and the sine-derived constants of RFC 1321, 3.4.
constexpr unsigned kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

inline uint32_t Rotl(uint32_t x, unsigned n)
{
    return (x << n) | (x >> (32 - n));
}

void Transform(uint32_t state[4], const unsigned char block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        // Words are taken little-endian from the block, whatever the host.
        x[i] = static_cast<uint32_t>(block[4 * i]) | (static_cast<uint32_t>(block[4 * i + 1]) << 8) |
               (static_cast<uint32_t>(block[4 * i + 2]) << 16) | (static_cast<uint32_t>(block[4 * i + 3]) << 24);
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (unsigned i = 0; i < 64; ++i) {
        uint32_t f;
        unsigned g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const uint32_t rotated = Rotl(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

void MD5Init(MD5Context& context)
{
    context.count[0] = context.count[1] = 0;
    context.state[0] = 0x67452301;
    context.state[1] = 0xEFCDAB89;
    context.state[2] = 0x98BADCFE;
    context.state[3] = 0x10325476;
}

void MD5Update(MD5Context& context, const unsigned char* data, unsigned int length)
{
    unsigned index = (context.count[0] >> 3) & 0x3F;
    const uint32_t bits = length << 3;
    context.count[0] += bits;
    if (context.count[0] < bits) {
        ++context.count[1];
    }
    context.count[1] += length >> 29;

    const unsigned partLength = 64 - index;
    unsigned i = 0;
    if (length >= partLength) {
        std::memcpy(&context.buffer[index], data, partLength);
        Transform(context.state, context.buffer);
        for (i = partLength; i + 63 < length; i += 64) {
            Transform(context.state, &data[i]);
        }
        index = 0;
    }
    if (length > i) {
        std::memcpy(&context.buffer[index], &data[i], length - i);
    }
}

void MD5Final(unsigned char digest[16], MD5Context& context)
{
    unsigned char bits[8];
    for (int i = 0; i < 8; ++i) {
        bits[i] = static_cast<unsigned char>(context.count[i / 4] >> (8 * (i % 4)));
    }
    static const unsigned char kPadding[64] = {0x80};
    const unsigned index = (context.count[0] >> 3) & 0x3F;
    const unsigned padLength = index < 56 ? 56 - index : 120 - index;
    MD5Update(context, kPadding, padLength);
    MD5Update(context, bits, 8);
    for (int i = 0; i < 16; ++i) {
        digest[i] = static_cast<unsigned char>(context.state[i / 4] >> (8 * (i % 4)));
    }
    std::memset(&context, 0, sizeof context);
}

void HmacMd5Begin(HmacMd5Context& context, const unsigned char* key, int keyLength)
{
    unsigned char keyDigest[16];
    if (keyLength > 64) {
        MD5Context ctx;
        MD5Init(ctx);
        MD5Update(ctx, key, static_cast<unsigned>(keyLength));
        MD5Final(keyDigest, ctx);
        key = keyDigest;
        keyLength = 16;
    }
    unsigned char ipad[64] = {};
    std::memset(context.opad, 0, sizeof context.opad);
    if (keyLength > 0) {
        std::memcpy(ipad, key, static_cast<size_t>(keyLength));
        std::memcpy(context.opad, key, static_cast<size_t>(keyLength));
    }
    for (int i = 0; i < 64; ++i) {
        ipad[i] ^= 0x36;
        context.opad[i] ^= 0x5C;
    }
    MD5Init(context.inner);
    MD5Update(context.inner, ipad, 64);
}

void HmacMd5End(HmacMd5Context& context, unsigned char digest[16])
{
    unsigned char inner[16];
    MD5Final(inner, context.inner);
    MD5Context ctx;
    MD5Init(ctx);
    MD5Update(ctx, context.opad, 64);
    MD5Update(ctx, inner, 16);
    MD5Final(digest, ctx);
}

void hmac_md5(const unsigned char* text, int textLength, const unsigned char* key, int keyLength,
              unsigned char digest[16])
{
    HmacMd5Context context;
    HmacMd5Begin(context, key, keyLength);
    if (textLength > 0) {
        MD5Update(context.inner, text, static_cast<unsigned>(textLength));
    }
    HmacMd5End(context, digest);
}
