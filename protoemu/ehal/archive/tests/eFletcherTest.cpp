// The ISO 8473 Fletcher checksum shared by IS-IS LSPs and OSPF LSAs.
#include <gtest/gtest.h>

#include <vector>

#include "eFletcher.h"

namespace {

// The sums with 128-bit arithmetic, which no range of these tests comes
// near overflowing, reduced once at the end.
uint16_t ReferenceSums(const std::vector<unsigned char>& b)
{
    unsigned __int128 c0 = 0;
    unsigned __int128 c1 = 0;
    for (unsigned char v : b) {
        c0 += v;
        c1 += c0;
    }
    return static_cast<uint16_t>(c0 % 255 | (c1 % 255) << 8);
}

std::vector<unsigned char> Pattern(std::size_t n, unsigned seed)
{
    std::vector<unsigned char> b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>((i * 131 + seed * 7 + (i >> 3)) & 0xFF);
    return b;
}

}  // namespace

TEST(LspFletcherChecksum, EmptyRangeVerifies)
{
    EXPECT_EQ(0, LspFletcherChecksum(nullptr, 0, nullptr));
}

TEST(LspFletcherChecksum, LongRangesMatchOnePassWithExactSums)
{
    for (std::size_t n : {1u, 7u, 8u, 4095u, 4096u, 4097u, 8191u, 8192u, 8193u, 9000u, 20000u, 65535u, 65543u, 1u << 20}) {
        std::vector<unsigned char> b = Pattern(n, static_cast<unsigned>(n));
        EXPECT_EQ(ReferenceSums(b), LspFletcherChecksum(b.data(), static_cast<int32_t>(n), nullptr)) << n;
    }
}

TEST(LspFletcherChecksum, EveryLengthAndStartMatchesOnePass)
{
    // Every length around the sixteen-octet steps and their 4096-octet
    // rounds, from every start within a step, with the largest octets too
    // (the sums grow fastest).
    std::vector<unsigned char> all(9000 + 16);
    for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 255u, 256u, 1492u, 4095u, 4096u, 4097u, 4111u, 4112u,
                          4113u, 8192u, 8208u, 9000u}) {
        for (std::size_t start = 0; start < 16; ++start) {
            for (unsigned fill : {0u, 1u}) {
                for (std::size_t i = 0; i < all.size(); ++i) {
                    all[i] = fill ? 0xFF : static_cast<unsigned char>((i * 131 + start * 7 + (i >> 3)) & 0xFF);
                }
                const std::vector<unsigned char> b(all.begin() + start, all.begin() + start + n);
                ASSERT_EQ(ReferenceSums(b), LspFletcherChecksum(all.data() + start, static_cast<int32_t>(n), nullptr))
                    << n << " from " << start << (fill ? " of 0xFF" : "");
            }
        }
    }
}

TEST(LspFletcherChecksum, FilledRangeVerifiesAndNeverHoldsZero)
{
    // Every place of the field in ranges of a few sizes, every fill of the
    // data: the filled range verifies, and 0 is never written.
    for (std::size_t n : {14u, 27u, 300u, 5000u}) {
        for (std::size_t at = 0; at + 1 < n; at += (n > 300 ? 997 : 5)) {
            for (unsigned seed = 0; seed < 40; ++seed) {
                std::vector<unsigned char> b = Pattern(n, seed);
                const uint16_t xy = LspFletcherChecksum(b.data(), static_cast<int32_t>(n), b.data() + at);
                ASSERT_NE(0, b[at]);
                ASSERT_NE(0, b[at + 1]);
                ASSERT_EQ(b[at], xy >> 8);
                ASSERT_EQ(b[at + 1], xy & 0xFF);
                ASSERT_EQ(0, LspFletcherChecksum(b.data(), static_cast<int32_t>(n), nullptr)) << n << " " << at;
            }
        }
    }
}

TEST(LspFletcherChecksum, KnownLsp)
{
    // An L2 LSP (from the LSP identifier on) of system 1921.6800.1001
    // fragment 0, sequence 1, flags 0x03, with an area address CLV 49.0001;
    // the checksum field is 12 octets in.
    std::vector<unsigned char> b = {0x19, 0x21, 0x68, 0x00, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
                                    0xAB, 0xCD, 0x03, 0x01, 0x04, 0x03, 0x49, 0x00, 0x01};
    const uint16_t xy = LspFletcherChecksum(b.data(), static_cast<int32_t>(b.size()), b.data() + 12);
    // ISO 8473 Annex C: X = ((L - n - 1) C0 - C1) mod 255, Y = (C1 - (L - n) C0) mod 255.
    EXPECT_EQ(0xA74E, xy);
    EXPECT_EQ(0xA7, b[12]);
    EXPECT_EQ(0x4E, b[13]);
    EXPECT_EQ(0, LspFletcherChecksum(b.data(), static_cast<int32_t>(b.size()), nullptr));
}

TEST(LspFletcherChecksum, TheConstFormVerifiesWithoutTouchingTheOctets)
{
    std::vector<unsigned char> b = Pattern(300, 3);
    LspFletcherChecksum(b.data(), static_cast<int32_t>(b.size()), b.data() + 12);
    const std::vector<unsigned char> filled = b;
    EXPECT_EQ(0, LspFletcherSums(filled.data(), static_cast<int32_t>(filled.size())));
    EXPECT_EQ(filled, b);
    b[100] ^= 0x5A;
    EXPECT_EQ(ReferenceSums(b), LspFletcherSums(b.data(), static_cast<int32_t>(b.size())));
    EXPECT_NE(0, LspFletcherSums(b.data(), static_cast<int32_t>(b.size())));
    EXPECT_EQ(0, LspFletcherSums(nullptr, 0));
}

namespace {

// The sums one octet at a time, reduced after every octet.
uint16_t OctetByOctet(const unsigned char* p, std::size_t n)
{
    uint32_t c0 = 0;
    uint32_t c1 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        c0 = (c0 + p[i]) % 255;
        c1 = (c1 + c0) % 255;
    }
    return static_cast<uint16_t>(c0 | c1 << 8);
}

}  // namespace

TEST(LspFletcherSums, MatchOctetByOctetOverShortAndLongRanges)
{
    // Every length to 320 from even and odd starts (the 64- and 16-octet
    // steps and the octets left after them), then long runs around the
    // 4096-octet blocks and the rounds of steps, to the largest length.
    struct Case {
        std::size_t length;
        std::size_t start;
        unsigned fill;  // 0: a pattern, 1: all 0xFF, 2: all 0x01
    };
    std::vector<Case> cases;
    for (std::size_t n = 0; n <= 320; ++n) {
        for (std::size_t start : {0u, 1u, 3u, 17u, 31u}) cases.push_back({n, start, static_cast<unsigned>(n % 3)});
    }
    for (std::size_t n : {4095u, 4096u, 4097u, 8191u, 8192u, 8193u, 8223u, 12288u, 16400u, 65504u, 65535u}) {
        for (std::size_t start : {0u, 1u, 7u}) {
            for (unsigned fill : {0u, 1u, 2u}) cases.push_back({n, start, fill});
        }
    }
    std::vector<unsigned char> all(65535 + 32);
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            all[i] = c.fill == 1   ? 0xFF
                     : c.fill == 2 ? 0x01
                                   : static_cast<unsigned char>((i * 167 + c.length * 3 + (i >> 5)) & 0xFF);
        }
        const unsigned char* p = all.data() + c.start;
        ASSERT_EQ(OctetByOctet(p, c.length), LspFletcherSums(p, static_cast<int32_t>(c.length)))
            << c.length << " from " << c.start << " fill " << c.fill;
    }
}
