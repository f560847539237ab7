/*
 * Exercises two value types that do their own bit work: a 128-bit unsigned integer held in four
 * 32-bit words, most significant first, and a single-precision float split into sign, exponent and
 * mantissa. Integer results are mostly compared through Words, which prints all four words, so a
 * lost carry or a misplaced bit is visible in the failure text. Stored captures the archive form
 * of either type, and TestReader feeds such text back for the loading half. Many cases start from
 * a non-zero value to prove that an operation overwrites, or leaves alone, what was there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "reusedBlob.h"
#include "eArchive.h"
#include "eIEEFloat.h"
#include "eIPAddress.h"
#include "eInteger16Byte.h"
#include "testArchiveUtil.h"

using EmProto_eHal::EmProto_Integer16Byte;

namespace {

// Four groups of eight digits and three blanks take 35 characters, plus the terminator, so the
// 40-byte buffer has room.
std::string Words(const EmProto_Integer16Byte& v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%08X %08X %08X %08X", v.GetWord(0), v.GetWord(1), v.GetWord(2), v.GetWord(3));
    return text;
}

// One template serves both types because it needs nothing but their operator<< for the archive.
template <typename T>
std::string Stored(const T& value)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << value;
    return ar.ToText();
}

}  // namespace

TEST(Integer16Byte, BitRanges)
{
    // Bits count from the most significant end and both limits are included: bit 0 is the top of
    // word 0, bit 127 the bottom of word 3. Thus 4..67 covers 28 bits of word 0, all of word 1 and
    // the top four bits of word 2. A range with first above last changes nothing, and a last bit
    // past 127 is cut to 127.
    struct Case {
        unsigned first, last;
        bool set;  // else cleared from all ones
        const char* words;
    } cases[] = {
        {0, 7, true, "FF000000 00000000 00000000 00000000"},
        {4, 67, true, "0FFFFFFF FFFFFFFF F0000000 00000000"},
        {100, 27, true, "00000000 00000000 00000000 00000000"},
        {0, 127, true, "FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF"},
        {31, 32, true, "00000001 80000000 00000000 00000000"},
        {127, 127, true, "00000000 00000000 00000000 00000001"},
        {96, 500, true, "00000000 00000000 00000000 FFFFFFFF"},
        {120, 127, false, "FFFFFFFF FFFFFFFF FFFFFFFF FFFFFF00"},
        {33, 94, false, "FFFFFFFF 80000000 00000001 FFFFFFFF"},
        {64, 63, false, "FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF"},
    };
    for (const Case& c : cases) {
        EmProto_Integer16Byte v;
        // Clearing starts from all ones, since clearing bits of a zero value would prove nothing.
        if (!c.set) v = ~EmProto_Integer16Byte();
        if (c.set) {
            v.SetBits(c.first, c.last);
        } else {
            v.ClearBits(c.first, c.last);
        }
        EXPECT_EQ(Words(v), c.words) << c.first << ".." << c.last;
    }
}

TEST(Integer16Byte, BytesAndBlobs)
{
    EmProto_Integer16Byte v;
    v.SetByte(0, 0xAB);
    v.SetByte(15, 0xCD);
    // An index past 15 is ignored when writing and reads as 0, so the words below must show no
    // trace of 0xEE.
    v.SetByte(16, 0xEE);
    EXPECT_EQ(Words(v), "AB000000 00000000 00000000 000000CD");
    EXPECT_EQ(v.GetByte(0), 0xAB);
    EXPECT_EQ(v.GetByte(15), 0xCD);
    EXPECT_EQ(v.GetByte(16), 0);

    unsigned char bytes[16];
    for (int i = 0; i < 16; ++i) bytes[i] = static_cast<unsigned char>(i + 1);
    // Bytes are taken most significant first: 01 02 03 04 becomes the word 0x01020304 whatever the
    // host byte order.
    v.SetFromBytes(bytes);
    EXPECT_EQ(Words(v), "01020304 05060708 090A0B0C 0D0E0F10");
    unsigned char back[16];
    v.GetBytes(back);
    EXPECT_EQ(std::memcmp(back, bytes, 16), 0);

    const unsigned char one = 1;
    // A short blob is aligned to the top and the rest is zeroed. The single byte 1 lands in byte 0
    // and is worth 2 to the power 120, not 1.
    v.SetFromBlob(EmProto_EBlob(&one, 1));
    EXPECT_EQ(Words(v), "01000000 00000000 00000000 00000000");
    EXPECT_EQ(v, EmProto_Integer16Byte::PowerOfTwo(120));
    unsigned char long20[20];
    std::memset(long20, 0x11, sizeof long20);
    // Only 16 bytes fit; the surplus of a longer blob is dropped.
    v.SetFromBlob(EmProto_EBlob(long20, 20));
    EXPECT_EQ(Words(v), "11111111 11111111 11111111 11111111");
}

TEST(Integer16Byte, IPAddresses)
{
    EmProto_EIPAddress v4;
    ASSERT_TRUE(v4.FromString("10.0.0.1"));
    EmProto_Integer16Byte v(7, 7, 7, 7);
    EmProto_Integer16Byte::FromIPAddress(v4, v);
    EXPECT_EQ(Words(v), "00000000 00000000 00000000 0A000001");

    EmProto_EIPAddress v6;
    ASSERT_TRUE(v6.FromString("2001:db8::1:2"));
    EmProto_Integer16Byte::FromIPAddress(v6, v);
    EXPECT_EQ(Words(v), "20010DB8 00000000 00000000 00010002");

    EmProto_EIPAddress other;
    // With family 0 the address is neither IPv4 nor IPv6, and the conversion must leave its output
    // as it was. Callers get no value for such an address.
    other.Reset(0);
    EmProto_Integer16Byte untouched(1, 2, 3, 4);
    EmProto_Integer16Byte::FromIPAddress(other, untouched);
    EXPECT_EQ(untouched, EmProto_Integer16Byte(1, 2, 3, 4));

    EmProto_EIPAddress out;
    // ToIPAddress switches the family to IPv6 but keeps the kind in the upper half of the word: 2
    // * 65536 + 18.
    out.SetKind(2);
    EmProto_Integer16Byte(0xFE800000, 0, 0, 5).ToIPAddress(out);
    EXPECT_EQ(out.GetFamilyWord(), 2u * 65536 + 18);
    EXPECT_EQ(out.ToString(), "FE80:0:0:0:0:0:0:5");
}

TEST(Integer16Byte, Arithmetic)
{
    const EmProto_Integer16Byte max = ~EmProto_Integer16Byte();
    // Addition and subtraction wrap modulo 2 to the power 128, so the largest value plus 1 is zero
    // and zero minus 1 is the largest value.
    EXPECT_TRUE((max + EmProto_Integer16Byte(1)).IsZero());
    EXPECT_EQ(EmProto_Integer16Byte() - EmProto_Integer16Byte(1), max);
    EXPECT_EQ(Words(EmProto_Integer16Byte(0xFFFFFFFFull) + EmProto_Integer16Byte(1)),
              "00000000 00000000 00000001 00000000");
    // The minuend is 2 to the power 64. Taking 1 away makes the borrow pass through two zero words
    // before it reaches word 1.
    EXPECT_EQ(Words(EmProto_Integer16Byte(0, 1, 0, 0) - EmProto_Integer16Byte(1)),
              "00000000 00000000 FFFFFFFF FFFFFFFF");
    // The square of 2^64 - 1 is 2^128 - 2^65 + 1. It just fits, and it needs the carries between
    // all partial products.
    EXPECT_EQ(Words(EmProto_Integer16Byte(0xFFFFFFFFFFFFFFFFull) * EmProto_Integer16Byte(0xFFFFFFFFFFFFFFFFull)),
              "FFFFFFFF FFFFFFFE 00000000 00000001");
    // The true product is 2^128 + 2; the part above 128 bits is discarded and 2 remains.
    EXPECT_EQ(Words(EmProto_Integer16Byte(0x80000000, 0, 0, 1) * EmProto_Integer16Byte(2)),
              "00000000 00000000 00000000 00000002");
    EXPECT_EQ(Words(EmProto_Integer16Byte(1) << 127), "80000000 00000000 00000000 00000000");
    // 36 is one whole word plus four bits: 0x12345678 shifted by 4 is 0x1_23456780, and both
    // pieces then move up one word.
    EXPECT_EQ(Words(EmProto_Integer16Byte(0x12345678) << 36), "00000000 00000001 23456780 00000000");
    // A shift by the full width gives zero. A built-in shift by the operand's width is undefined
    // in C++, so this result cannot be left to one.
    EXPECT_TRUE((EmProto_Integer16Byte(1) << 128).IsZero());
    EXPECT_EQ(Words(max >> 100), "00000000 00000000 00000000 0FFFFFFF");
    EXPECT_EQ(Words(EmProto_Integer16Byte(0x80000000, 0, 0, 0) >> 33), "00000000 40000000 00000000 00000000");
    EXPECT_TRUE(EmProto_Integer16Byte(5) < EmProto_Integer16Byte(0, 0, 1, 0));
    EXPECT_TRUE(EmProto_Integer16Byte(1, 0, 0, 0) > EmProto_Integer16Byte(0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF));
    EXPECT_EQ(EmProto_Integer16Byte(100) / EmProto_Integer16Byte(7), EmProto_Integer16Byte(14));
    EXPECT_EQ(EmProto_Integer16Byte(100) % EmProto_Integer16Byte(7), EmProto_Integer16Byte(2));
    // Division by zero does not trap; quotient and remainder are both zero, so a caller who must
    // tell this case apart has to test the divisor.
    EXPECT_EQ(max / EmProto_Integer16Byte(), EmProto_Integer16Byte());
    EXPECT_EQ(max % EmProto_Integer16Byte(), EmProto_Integer16Byte());
    EXPECT_EQ(max.ToDecimalString(), "340282366920938463463374607431768211455");
    EXPECT_EQ(EmProto_Integer16Byte().ToDecimalString(), "0");
    EXPECT_EQ(EmProto_Integer16Byte(0, 0, 1, 0).ToDecimalString(), "4294967296");
}

TEST(Integer16Byte, Archive)
{
    const std::string one = Stored(EmProto_Integer16Byte(1));
    // The leading 1 is followed by the sixteen bytes as decimal numbers, most significant first.
    // In the next case 0x102 therefore ends as 1 2. A different leading number, as in the bad
    // input below, makes the reader throw.
    EXPECT_EQ(one, "1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 ");
    EXPECT_EQ(Stored(EmProto_Integer16Byte(0xFF000000, 0, 0, 0x102)), "1 255 0 0 0 0 0 0 0 0 0 0 0 0 0 1 2 ");
    EmProto_EArchive in = TestReader("1 255 0 0 0 0 0 0 0 0 0 0 0 0 0 1 2 ");
    EmProto_Integer16Byte v;
    in >> v;
    EXPECT_EQ(v, EmProto_Integer16Byte(0xFF000000, 0, 0, 0x102));
    EmProto_EArchive bad = TestReader("2 0 ");
    try {
        bad >> v;
        FAIL();
    } catch (const EmProto_ESerializeError& e) {
        EXPECT_EQ(e.Function(), "EmProto_eHal::EmProto_Integer16Byte::SerializeIn");
    }
}

TEST(IEEFloat, FromIntegers)
{
    // The exponent is stored with a bias of 127 and the mantissa without its leading one: 3 is 1.1
    // binary times 2, giving 128 and 0x400000. Only 24 bits fit, and surplus bits are cut, not
    // rounded, so 33554431 turns into 33554430. The value field is 64 bits wide to hold both the
    // signed and the unsigned 32-bit range.
    struct Case {
        int64_t value;  // negative values go through SetFromSigned
        uint8_t sign, exponent;
        uint32_t mantissa;
        const char* wire;
        const char* text;
    } cases[] = {
        {0, 0, 0, 0, "00 00 00 00", "0"},
        {1, 0, 127, 0, "3F 80 00 00", "1"},
        {3, 0, 128, 0x400000, "40 40 00 00", "3"},
        {-2, 1, 128, 0, "C0 00 00 00", "-2"},
        {33554431, 0, 151, 0x7FFFFF, "4B FF FF FF", "33554430"},
        {100000000, 0, 153, 0x3EBC20, "4C BE BC 20", "100000000"},
        {4294967295, 0, 158, 0x7FFFFF, "4F 7F FF FF", "4294967040"},
        {-2147483648LL, 1, 158, 0, "CF 00 00 00", "-2.14748e+09"},
    };
    for (const Case& c : cases) {
        EIEEFloat f;
        if (c.value < 0) {
            f.SetFromSigned(static_cast<int32_t>(c.value));
        } else {
            f.SetFromUnsigned(static_cast<uint32_t>(c.value));
        }
        EXPECT_EQ(f.GetSign(), c.sign) << c.value;
        EXPECT_EQ(f.GetExponent(), c.exponent) << c.value;
        EXPECT_EQ(f.GetMantissa(), c.mantissa) << c.value;
        EXPECT_EQ(f.ToBlob().ToHexString(), c.wire) << c.value;
        EXPECT_EQ(f.ToString(), c.text) << c.value;
    }
    EIEEFloat f;
    // The table sends only negative numbers through SetFromSigned, so a positive one is tried
    // here.
    f.SetFromSigned(5);
    EXPECT_EQ(f.GetSign(), 0);
    EXPECT_EQ(f.ToFloat(), 5.0f);
}

TEST(IEEFloat, ToInteger)
{
    // Starting at 7 makes it visible that 0.75 is truncated to a written 0.
    int out = 7;
    EXPECT_TRUE(EIEEFloat::FromBits(std::bit_cast<uint32_t>(0.75f)).ToInteger(out));
    EXPECT_EQ(out, 0);
    // Values up to the unsigned 32-bit range succeed although out is an int; the bits must then be
    // read as unsigned. A value too low, such as -3.0e9, fails and sets out to 0.
    EXPECT_TRUE(EIEEFloat::FromBits(std::bit_cast<uint32_t>(3.0e9f)).ToInteger(out));
    EXPECT_EQ(static_cast<unsigned>(out), 3000000000u);
    EXPECT_FALSE(EIEEFloat::FromBits(std::bit_cast<uint32_t>(-3.0e9f)).ToInteger(out));
    EXPECT_EQ(out, 0);
    EXPECT_FALSE(EIEEFloat::FromBits(std::bit_cast<uint32_t>(5.0e9f)).ToInteger(out));
    EXPECT_TRUE(EIEEFloat::FromBits(std::bit_cast<uint32_t>(-7.9f)).ToInteger(out));
    EXPECT_EQ(out, -7);
    // The fraction is cut before printing, so -0.5 loses its sign as well.
    EXPECT_EQ(EIEEFloat::FromBits(std::bit_cast<uint32_t>(-0.5f)).ToString(), "0");
    EXPECT_EQ(EIEEFloat::FromBits(std::bit_cast<uint32_t>(1.0e10f)).ToString(), "1e+10");

    const EIEEFloat one = EIEEFloat::FromBits(std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(one, EIEEFloat(0, 127, 0));
    EXPECT_EQ(one.ToString(), "1");
}

TEST(IEEFloat, BlobAndOrder)
{
    // The AA and BB around the four float bytes would spoil the result if the offset were applied
    // wrongly.
    const unsigned char wire[6] = {0xAA, 0x3F, 0x80, 0x00, 0x00, 0xBB};
    EIEEFloat f(1, 2, 3);
    EXPECT_EQ(f.FromBlob(EmProto_EBlob(wire, 6), 1), 4u);
    EXPECT_EQ(f, EIEEFloat(0, 127, 0));
    // From offset 3 only three bytes remain. The float falls back to its default value, yet the
    // return is still 4, so the return value does not tell whether the read succeeded.
    EXPECT_EQ(f.FromBlob(EmProto_EBlob(wire, 6), 3), 4u);
    EXPECT_EQ(f, EIEEFloat());

    const auto of = [](float v) { return EIEEFloat::FromBits(std::bit_cast<uint32_t>(v)); };
    EXPECT_TRUE(of(1.0f) < of(2.0f));
    EXPECT_TRUE(of(1.5f) < of(1.75f));
    EXPECT_TRUE(of(0.0f) < of(1.0e-30f));
    // The sign is decisive between a negative number and zero, but among negatives the larger
    // magnitude counts as greater. The order is thus not numeric, and code that sorts by it must
    // not assume so.
    EXPECT_TRUE(of(-100.0f) < of(0.0f));
    EXPECT_TRUE(of(-1.0f) < of(-2.0f));  // larger magnitudes sort later
    EXPECT_FALSE(of(2.0f) < of(2.0f));
}

TEST(IEEFloat, Archive)
{
    EIEEFloat f(1, 130, 0x123456);
    const std::string text = Stored(f);
    // The fields are written in decimal, so mantissa 0x123456 appears as 1193046.
    EXPECT_EQ(text, "403780625 1 130 1193046 ");
    EmProto_EArchive in = TestReader(text);
    EIEEFloat back;
    in >> back;
    EXPECT_EQ(back, f);
    EmProto_EArchive bad = TestReader("403780624 1 130 0 ");
    try {
        bad >> back;
        FAIL();
    } catch (const EmProto_ESerializeError& e) {
        EXPECT_EQ(e.Function(), "EIEEFloat::SerializeIn");
    }
}

TEST(IEEFloat, ReadsOnlyTheBytesTheBlobHolds)
{
    EmProto_EBlob blob;
    // Three bytes are one short of a float. Taking a fourth from beyond the blob's size would give
    // a number close to 1.0 instead of the expected default.
    FillReused(blob, {0x3F, 0x80, 0x00});
    EIEEFloat f(1, 2, 3);
    EXPECT_EQ(f.FromBlob(blob, 0), 4u);
    EXPECT_EQ(f, EIEEFloat());
}
