/*
 * Checks the formatter core_snprintf in two ways: against the C library's snprintf where both
 * should agree, and against literal strings where it follows rules of its own. Core formats into a
 * buffer and also checks that the returned length matches the text, and SameAsLibc passes the same
 * format and arguments to both formatters. Address and prefix directives have no counterpart in
 * the C library and are compared with literals. Truncation is tested by calling the formatter
 * directly with small buffers, since it returns the full length and not the length written.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <sys/types.h>
#include <string>

#include "core_format.h"
#include "prefix.h"

namespace {

// The length check holds only for output below 512 bytes without a NUL character in it, so longer
// results must call core_snprintf directly.
template <typename... Args>
std::string Core(const char* format, Args... args)
{
    char buf[512];
    int32_t n = core_snprintf(buf, sizeof buf, format, args...);
    EXPECT_EQ(n, static_cast<int32_t>(strlen(buf))) << format;
    return buf;
}

template <typename... Args>
std::string Libc(const char* format, Args... args)
{
    char buf[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    snprintf(buf, sizeof buf, format, args...);
#pragma GCC diagnostic pop
    return buf;
}

// Nothing checks the arguments against the format, so callers must pass the exact type each
// directive reads.
template <typename... Args>
void SameAsLibc(const char* format, Args... args)
{
    EXPECT_EQ(Core(format, args...), Libc(format, args...)) << "format " << format;
}

}  // namespace

// Where the C library and this formatter agree by design, they must print
// the same.
TEST(CoreFormat, AgreesWithTheCLibraryOnCommonFormats)
{
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    for (int v : {0, 1, 42, -42, 7, 255, 65535, -2147483647 - 1, 2147483647}) {
        for (const char* f : {"%d", "%i", "%5d", "%-5d", "%05d", "%+d", "% d", "%.3d", "%8.3d",
                              "%-8.3d|", "%+08.3d", "%08.3d", "[%12d]", "%-+6d|", "%+.0d"}) {
            // Leaves out one pair, 0 with "%+.0d", where precision 0 leaves the value no digits.
            if (v == 0 && strstr(f, ".0")) continue;
            SameAsLibc(f, v);
        }
    }
    for (unsigned v : {1u, 8u, 42u, 255u, 4294967295u, 3735928559u}) {
        for (const char* f : {"%u", "%o", "%x", "%X", "%#x", "%#X", "%#o", "%10x", "%-10X|",
                              "%010u", "%.10o", "%#12x"}) {
            SameAsLibc(f, v);
        }
    }
    for (const char* s : {"", "a", "hello", "a longer text"}) {
        // Precision cuts the text before the width pads it: "%8.2s" of "hello" gives six spaces
        // and "he".
        for (const char* f : {"%s", "%10s", "%-10s|", "%.3s", "%8.2s", "%-8.0s|"}) {
            SameAsLibc(f, s);
        }
    }
    for (int c : {'a', 'Z', ' '}) {
        SameAsLibc("%c", c);
        SameAsLibc("%3c", c);
        SameAsLibc("%-3c|", c);
    }
    // -0.75 with one digit is an exact tie, but rounding half up in magnitude and rounding to even
    // both give -0.8, so it can be compared here.
    for (double v : {0.0, 1.0, 3.14159, -1.5, 2.5, 1234.5678, 99.99, 1e10, -0.75, 0.3}) {
        for (const char* f : {"%f", "%.2f", "%10.3f", "%-10.2f|", "%08.2f", "%+.1f", "% .3f",
                              "%.1f", "%12f"}) {
            SameAsLibc(f, v);
        }
    }
    int x = 0;
    SameAsLibc("%p", static_cast<void*>(&x));
    SameAsLibc("%20p", static_cast<void*>(&x));
    SameAsLibc("%p", static_cast<void*>(nullptr));
    SameAsLibc("%8p", static_cast<void*>(nullptr));
    SameAsLibc("100%% sure %s", "yes");
    SameAsLibc("%*d|%-*d|", 6, 42, 4, 7);
    // A negative width argument means left alignment: "42" followed by four spaces.
    SameAsLibc("%*d|", -6, 42);
    // Small values on purpose: a single l prints only the low 32 bits here, as the 0x100000005L
    // case further down shows.
    SameAsLibc("%ld %lu %lx", 5L, 6UL, 255UL);
}

// The C library's 64-bit length modifiers read the whole argument and print
// the whole value; an argument read at the wrong width would shift every
// later one (a %s after it would read a number as a pointer).
TEST(CoreFormat, SixtyFourBitLengthModifiersAgreeWithTheCLibrary)
{
    // The low half of 0x100000005 is 5, so a formatter that dropped the upper half would print a
    // plausible but different number.
    for (long long v : {0LL, 1LL, -1LL, 42LL, 0x100000005LL, -0x100000005LL, 9223372036854775807LL,
                        -9223372036854775807LL - 1}) {
        for (const char* f : {"%lld", "%lli", "%+lld", "%20lld|", "%-20lld|", "%.25lld", "%020lld"}) SameAsLibc(f, v);
        SameAsLibc("%lld and %s", v, "the next argument");
        SameAsLibc("%jd|%s", intmax_t(v), "next");
        SameAsLibc("%zd|%s", ssize_t(v), "next");
    }
    for (unsigned long long v : {0ULL, 7ULL, 0xFFFFFFFFULL, 0x100000000ULL, 18446744073709551615ULL}) {
        for (const char* f : {"%llu", "%llx", "%llX", "%llo", "%24llu|", "%-24llx|"}) SameAsLibc(f, v);
        // The alternate form of 0 keeps this formatter's own prefix.
        if (v != 0)
            for (const char* f : {"%#llx", "%#llo"}) SameAsLibc(f, v);
        SameAsLibc("%llu %s %d", v, "then", 5);
        SameAsLibc("%zu %zx %s", size_t(v), size_t(v), "then");
        SameAsLibc("%ju %jX %s", uintmax_t(v), uintmax_t(v), "then");
    }
    // Three l are no modifier: the directive comes out as it is.
    EXPECT_EQ(Core("%lll|%d", 5), "%lll|5");
}

TEST(CoreFormat, ItsOwnRulesWhereTheyDifferFromTheCLibrary)
{
    // Each case formats while the array is built. Unknown directives are copied through: "%q"
    // takes no argument, while "%M" and "%N" each consume one, so the following "%d" prints 5 and
    // not 9. A directive cut off by the end of the format is dropped. "%.0f" truncates, giving 2
    // for 2.9, while other precisions round and carry, 9.999 becoming 10.00. NaN ignores the
    // width, but infinity is padded.
    struct Case {
        std::string got;
        const char* expect;
    } cases[] = {
        {Core("%.0d", 0), ""},
        {Core("%#x", 255u), "0xff"},
        {Core("%#o", 8u), "010"},
        {Core("%03.5d", 7), "007"},
        {Core("%08.3d", 7), "     007"},
        {Core("%q|%d", 5), "%q|5"},
        {Core("%M|%d", 9, 5), "%M|5"},
        {Core("%N%d", 9, 5), "%N5"},
        {Core("%ll|%d", 5), "%ll|5"},
        {Core("%.s|%d", 5), "%.s|5"},
        {Core("%.*d|%d", 5), "%.*d|5"},
        {Core("abc%5"), "abc"},
        {Core("a%{b"), "a%{b"},
        {Core("%5-d|%d", 3), "%5-d|3"},
        // Halves round up, where the C library rounds exact binary ties to even.
        {Core("%.2f", 0.125), "0.13"},
        {Core("%.1f", -0.25), "-0.3"},
        {Core("%hd", 70000), "70000"},
        {Core("%ld", 0x100000005L), "5"},
        {Core("%-8p", static_cast<void*>(nullptr)), "   (nil)"},
        {Core("%s", static_cast<const char*>(nullptr)), "(null)"},
        {Core("%.2f", 0.996), "1.00"},
        {Core("%.2f", 9.999), "10.00"},
        {Core("%.0f", 2.9), "2"},
        {Core("%8.3f", 3.14159), "   3.142"},
        {Core("%08.2f", -1.5), "-0001.50"},
        {Core("%f", std::nan("")), "NaN"},
        {Core("%8f", std::nan("")), "NaN"},
        {Core("%f", HUGE_VAL), "Inf"},
        {Core("%6f", -HUGE_VAL), "  -Inf"},
        {Core("%+f", -0.0), "+0.000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expect);
    // 127 fraction digits at most.
    std::string many = Core("%.200f", 0.5);
    EXPECT_EQ(many.size(), 2u + 127u);
    // More than 127 integer digits: the area keeps 127, nothing overruns.
    std::string big = Core("%.1f", 1e300);
    // 1e300 has 301 integer digits; 127 kept digits, the point and one fraction digit make the
    // upper bound.
    EXPECT_LE(big.size(), 127u + 2u);
    char small[8];
    EXPECT_EQ(core_snprintf(small, sizeof small, "%1000000000d", 1), 1000000000);
    // The three widths add up to 3000000000, more than an int32_t holds, so the returned length
    // stops at the maximum. The buffer still gets just seven spaces and the terminator.
    EXPECT_EQ(core_snprintf(small, sizeof small, "%1000000000d%1000000000d%1000000000d", 1, 2, 3),
              INT32_MAX);
    EXPECT_STREQ(small, "       ");
    // A precision far beyond the digit area is written as zeros.
    std::string wide = Core("%.40d", 5);
    EXPECT_EQ(wide, std::string(39, '0') + "5");
}

TEST(CoreFormat, AddressesAndPrefixes)
{
    struct Case {
        const char* text;
        const char* shown;
    } v6[] = {
        {"2001:db8::1", "2001:db8::1"},
        {"1:0:0:2:0:0:0:3", "1::2:0:0:0:3"},
        {"0:0:1:0:0:0:0:0", "::1:0:0:0:0:0"},
        {"::", "::"},
        {"1::", "1::"},
        {"::ffff:1.2.3.4", "::ffff:102:304"},
        {"1:2:3:4:5:6:7:0", "1:2:3:4:5:6:7::"},
        {"1:0:2:3:4:5:6:7", "1::2:3:4:5:6:7"},
    };
    for (const Case& c : v6) {
        in6_addr a;
        ASSERT_EQ(inet_pton(AF_INET6, c.text, &a), 1);
        EXPECT_EQ(Core("%R", &a), c.shown) << c.text;
    }
    const uint8_t v4[4] = {10, 0, 200, 7};
    // The address has 10 characters, so a width of 12 adds two spaces on the left, or on the right
    // with "-".
    EXPECT_EQ(Core("%r|%12r|%-12r|", v4, v4, v4), "10.0.200.7|  10.0.200.7|10.0.200.7  |");
    prefix p{};
    ASSERT_TRUE(str2prefix("192.0.2.0/24", &p));
    EXPECT_EQ(Core("%P %O", &p, &p), "192.0.2.0/24 192.0.2.0/24");
    prefix q{};
    ASSERT_TRUE(str2prefix("2001:db8::/32", &q));
    EXPECT_EQ(Core("%Q %O", &q, &q), "2001:db8::/32 2001:db8::/32");
    prefix other{};
    // "%O" picks the notation by the family; for this value it prints nothing between the
    // brackets.
    other.family = 1;
    EXPECT_EQ(Core("[%O]", &other), "[]");
    EXPECT_EQ(Core("%r", static_cast<const void*>(nullptr)), "(null)");
}

TEST(CoreFormat, WritesOnlyWithinTheRoomAndReportsTheFullLength)
{
    char buf[16];
    // The filler makes a write beyond the given size visible in the bytes checked after each call.
    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(core_snprintf(buf, 1, "%s", "hello"), 5);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(buf[1], 'x');
    memset(buf, 'x', sizeof buf);
    // The full text has 10 + 1 + 4 = 15 characters; the five that fit are all padding.
    EXPECT_EQ(core_snprintf(buf, 6, "%10d|%s", 42, "tail"), 15);
    EXPECT_STREQ(buf, "     ");
    EXPECT_EQ(buf[6], 'x');
    memset(buf, 'x', sizeof buf);
    // An exact fit: seven characters and the terminator fill the room of 8.
    EXPECT_EQ(core_snprintf(buf, 8, "%.5f", 3.14159), 7);
    EXPECT_STREQ(buf, "3.14159");
    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(core_snprintf(buf, 4, "%.50f", 1.0), 52);
    EXPECT_STREQ(buf, "1.0");
    EXPECT_EQ(buf[4], 'x');
}
