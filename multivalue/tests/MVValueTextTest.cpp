/*
 * Pins down the exact text and bytes that values turn into: display text from Format, stored text
 * from Serialize, and big-endian bytes from the vector and the buffer forms. Most tests run a
 * table of values against expected results, so a change to one output rule fails the row that
 * shows it. The rest cover the edges: formats a kind does not support, buffers that are too small,
 * values without bytes, and splitting a value into components.
 */
#include <gtest/gtest.h>

#include "MVTestUtil.h"
#include "MVValueStorages.h"

using namespace mvtest;
typedef MVValueConstants C;

namespace {

// One table row. The same struct serves both text tests, so display holds the expected Format text
// in one and the expected Serialize text in the other; what names the row when it fails.
struct TextCase {
    const char* what;
    MVValue value;
    C::MultiValueFormat format;
    const char* display;
};

// Builds a variable-length integer from a 32-bit number. The bit count may also be zero or
// negative, and the tables below use both.
MVValue VarLen(unsigned int v, int bits)
{
    return MVValue::CreateVarLenInt(MVValue(v), bits);
}

// A format that a kind does not support gives empty text, not an error. kDecimalFixed2 counts in
// hundredths, so 5 becomes 0.05. kDecimalSigned8 looks at the low byte only: 0x17F is cut to 0x7F,
// 127, and 0xFE reads as -2. Plain hex drops leading zeros, and is lower case for 32-bit values
// but upper case for 48-bit and wider ones; the spaced and colon forms keep every byte.
TEST(ValueText, DisplayTextGoldens)
{
    // IPv6 text shortens the longest run of zero groups, and the first one when two are equally
    // long: 1:0:0:2:0:0:3:4 becomes 1::2:0:0:3:4. Variable-length hex keeps only the given bits
    // and pads to their width, so 0x35 in 5 bits is 15 and 5 in 12 bits is 005, while 0 bits means
    // no mask and whole bytes. removePacket keeps its brackets when its text is empty, the other
    // specials drop them, and a NUL ends the text.
    TextCase cases[] = {
        {"ipv4", MVValue(0xC0A80001u), C::kIpv4, "192.168.0.1"},
        {"hex32", MVValue(0xC0A80001u), C::kHex, "c0a80001"},
        {"spaces32", MVValue(0xC0A80001u), C::kHex8WithSpaces, "C0 A8 00 01"},
        {"colons32", MVValue(0xC0A80001u), C::kHex8WithColons, "C0:A8:00:01"},
        {"decimal32", MVValue(0xC0A80001u), C::kDecimal, "3232235521"},
        {"fixed2", MVValue(1234u), C::kDecimalFixed2, "12.34"},
        {"fixed2 small", MVValue(5u), C::kDecimalFixed2, "0.05"},
        {"signed8", MVValue(0xFEu), C::kDecimalSigned8, "-2"},
        {"signed8 pos", MVValue(0x17Fu), C::kDecimalSigned8, "127"},
        // Written as the hexadecimal bytes the value reader reads back.
        {"fcid", MVValue(0x0A0B0Cu), C::kFcid, "0A.0B.0C"},
        {"bool32", MVValue(3u), C::kBool, "true"},
        {"bool32 false", MVValue(2u), C::kBool, "false"},
        {"int32 as mac", MVValue(2u), C::kMac, ""},
        {"mac", MVValue(0x0000AB0012FFull), C::kMac, "00:00:AB:00:12:FF"},
        {"decimal48", MVValue(0x0000AB0012FFull), C::kDecimal, "2868908799"},
        {"fixed2 48", MVValue(12345ull), C::kDecimalFixed2, "123.45"},
        {"hex48", MVValue(0x0000AB0012FFull), C::kHex, "AB0012FF"},
        {"spaces48", MVValue(0x0000AB0012FFull), C::kHex8WithSpaces, "00 00 AB 00 12 FF"},
        {"bool48", MVValue(1ull), C::kBool, "true"},
        {"ipv4 of 48", MVValue(1ull), C::kIpv4, ""},
        {"decimal64", MVValue::CreateInt64Value(18446744073709551615ull), C::kDecimal, "18446744073709551615"},
        {"hex64", MVValue::CreateInt64Value(0xABCDEF0123ull), C::kHex, "ABCDEF0123"},
        {"colons64", MVValue::CreateInt64Value(0x0102030405060708ull), C::kHex8WithColons, "01:02:03:04:05:06:07:08"},
        {"fixed2 64", MVValue::CreateInt64Value(7ull), C::kDecimalFixed2, "0.07"},
        {"ipv6 zero", MVValue(U128()), C::kIpv6, "::"},
        {"ipv6 v4 compat", MVValue(U128(1)), C::kIpv6, "::0.0.0.1"},
        {"ipv6 v4 mapped", MVValue(U128(0x0000FFFF01020304ull)), C::kIpv6, "::ffff:1.2.3.4"},
        {"ipv6 siit", MVValue(U128(0xFFFF000001020304ull)), C::kIpv6, "::ffff:0:1.2.3.4"},
        {"ipv6 first run", MVValue(U128(0x20010db800000000ull, 0x0001000000000001ull)), C::kIpv6,
         "2001:db8::1:0:0:1"},
        {"ipv6 tie", MVValue(U128(0x0001000000000002ull, 0x0000000000030004ull)), C::kIpv6, "1::2:0:0:3:4"},
        {"hex128", MVValue(U128(1, 0)), C::kHex, "10000000000000000"},
        {"fixed2 128 5", MVValue(U128(5)), C::kDecimalFixed2, "0.05"},
        {"fixed2 128 42", MVValue(U128(42)), C::kDecimalFixed2, "0.42"},
        {"fixed2 128", MVValue(U128(12345)), C::kDecimalFixed2, "123.45"},
        {"spaces128", MVValue(U128(0x0102ull, 0xFFull)), C::kHex8WithSpaces,
         "00 00 00 00 00 00 01 02 00 00 00 00 00 00 00 FF"},
        {"bool128", MVValue(U128(1)), C::kBool, ""},
        {"arb hex", Arb({0, 0, 0x0A}), C::kHex, "0A"},
        {"arb spaces", Arb({0, 0, 0x0A}), C::kHex8WithSpaces, "00 00 0A"},
        {"arb colons", Arb({0, 0, 0x0A}), C::kHex8WithColons, "00:00:0A"},
        {"arb empty", Arb({}), C::kHex, "00"},
        {"arb zeros", Arb({0, 0}), C::kHex, "00"},
        {"arb empty spaces", Arb({}), C::kHex8WithSpaces, "00"},
        {"arb string", Arb({'h', 'i'}), C::kString, "hi"},
        {"string", MVValue::CreateStringValue("AB"), C::kString, "AB"},
        {"string hex", MVValue::CreateStringValue("AB"), C::kHex, "4142"},
        {"string negative hex", Str({0x01, 0x80}, true), C::kHex, "-0180"},
        {"string empty hex", Str({}), C::kHex, "0"},
        {"string decimal", MVValue::CreateStringValue("AB"), C::kDecimal, ""},
        {"float", MVValue(2.5f), C::kFloat, "2.50"},
        {"floatEng", MVValue(2.5f), C::kFloatEng, "2.5000000e+00"},
        {"float as decimal", MVValue(2.5f), C::kDecimal, ""},
        {"varlen pad", VarLen(0x5, 12), C::kVarLenHex, "005"},
        {"varlen mask keep", VarLen(0x35, 6), C::kVarLenHex, "35"},
        {"varlen mask", VarLen(0x35, 5), C::kVarLenHex, "15"},
        {"varlen cut", VarLen(0x1235, 8), C::kVarLenHex, "35"},
        {"varlen zero bits", VarLen(0x123, 0), C::kVarLenHex, "0123"},
        {"macVlan", MVValue(100u, 0x000102030405ull), C::kMacVlan, "100:00:01:02:03:04:05"},
        {"atm", MVValue(1u, 2u), C::kAtm, "1:2"},
        {"macMac", MVValue::CreateDualValue(MVValue(1ull), MVValue(2ull)), C::kMacMac,
         "00:00:00:00:00:01:00:00:00:00:00:02"},
        {"macVlanSiteId", MVValue(7u, 0x0A0B0C0D0E0Full, 9u), C::kMacVlanSiteId, "7:0A:0B:0C:0D:0E:0F:9"},
        {"remove packet", MVValue(std::string()), C::kDecimal, "removePacket[]"},
        {"remove packet text", MVValue(std::string("x")), C::kMac, "removePacket[x]"},
        {"remove protocol", MVValue::CreateRemoveProtocolValue(""), C::kDecimal, "removeProtocol"},
        {"remove protocol text", MVValue::CreateRemoveProtocolValue("y"), C::kDecimal, "removeProtocol[y]"},
        {"reserve slot", MVValue::CreateSpecialValue(C::kReserveSlot, ""), C::kDecimal, "reserveSlot"},
        {"reserve slot text", MVValue::CreateSpecialValue(C::kReserveSlot, std::string("a\0b", 3)), C::kDecimal,
         "reserveSlot[a]"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(c.value.Format(c.format), c.display) << c.what;
}

TEST(ValueText, FormatLeavesTextOfUnknownSpecialsAndBadValue)
{
    // This form of Format writes into the caller's string. A bad value and a special of unknown
    // type leave it alone, so old text stays in it unless the caller clears it first.
    std::string text = "kept";
    MVValue().Format(C::kDecimal, text);
    EXPECT_EQ(text, "kept");
    MVValue(static_cast<C::MultiValueType>(4)).Format(C::kDecimal, text);
    EXPECT_EQ(text, "kept");
    // An ordinary value with an unsupported format does overwrite the string, with empty text.
    MVValue(2u).Format(C::kMac, text);
    EXPECT_EQ(text, "");
}

TEST(ValueText, StoredTextGoldens)
{
    // Stored text does not follow the requested display format: the string row asks for kString
    // and gets hex bytes, and the float row asks for kFloat and gets the exponent form.
    // Variable-length integers are stored as bit count, comma and hex digits without padding,
    // which lets a negative count through.
    TextCase cases[] = {
        {"int", MVValue(258u), C::kHex, "102"},
        {"string", MVValue::CreateStringValue("AB"), C::kString, "4142"},
        {"float", MVValue(2.5f), C::kFloat, "2.5000000e+00"},
        {"varlen", VarLen(0x5, 12), C::kVarLenHex, "12,5"},
        {"varlen negative", VarLen(0x5, -4), C::kVarLenHex, "-4,5"},
        {"pair", MVValue(1u, 2u), C::kAtm, "1:2"},
        {"special", MVValue(std::string("z")), C::kDecimal, "removePacket[z]"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(c.value.Serialize(c.format), c.display) << c.what;
}

// A negative bit count can be stored, as the table above shows, but displaying it throws.
TEST(ValueText, NegativeVarLenCannotBeShown)
{
    try {
        VarLen(1, -8).Format(C::kVarLenHex);
        FAIL();
    } catch (const MVError& e) {
        EXPECT_STREQ(e.what(),
                     "MVVarLenInt cannot be formatted when it has negative bits. This type of value is only for "
                     "delta use, and should not be displayed.");
    }
}

TEST(ValueText, BigEndianBytes)
{
    // A variable-length integer is masked to its bit count and then fills whole bytes. So 0xFFFFF
    // in 12 bits gives 0F FF, 0xFFFF in 9 bits gives 01 FF, and 0x1234 in 8 bits gives the single
    // byte 34.
    struct Case {
        MVValue v;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {MVValue(0x01020304u), Bytes({1, 2, 3, 4})},
        {MVValue(0x010203040506ull), Bytes({1, 2, 3, 4, 5, 6})},
        {MVValue::CreateInt64Value(0x0102030405060708ull), Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {MVValue(U128(0x0102ull, 0x0304ull)), Bytes({0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 3, 4})},
        {MVValue(1.0f), Bytes({0x3F, 0x80, 0, 0})},
        {Arb({9, 8, 7}), Bytes({9, 8, 7})},
        {MVValue::CreateStringValue("AB"), Bytes({'A', 'B'})},
        {VarLen(0x5, 12), Bytes({0x00, 0x05})},
        {VarLen(0x1FF, 12), Bytes({0x01, 0xFF})},
        {VarLen(0xFFFFF, 12), Bytes({0x0F, 0xFF})},
        {VarLen(0xFFFF, 9), Bytes({0x01, 0xFF})},
        {VarLen(0x1234, 8), Bytes({0x34})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.GetBigEndianBytes(), c.bytes);
        unsigned char buffer[32] = {0};
        // The length goes in as the room in the buffer and comes back as the number of bytes the
        // value has.
        int length = sizeof buffer;
        c.v->FormatBinaryBigEndian(buffer, length);
        // This must stop the test on a mismatch, because the next line uses the length to read
        // from the buffer.
        ASSERT_EQ(length, static_cast<int>(c.bytes.size()));
        EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + length), c.bytes);
    }
}

TEST(ValueText, BufferFormTellsTheNeededSize)
{
    unsigned char small[2] = {0xAA, 0xAA};
    int length = 2;
    // Two bytes of room are too few for four, so the call only reports the 4 it needs and leaves
    // the buffer untouched. A caller can then try again with enough room.
    MVValue(0x01020304u)->FormatBinaryBigEndian(small, length);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(small[0], 0xAA);

    unsigned int n = 77;
    // A pair has no single byte form: the result is null and the count keeps its old value, so
    // check the pointer before using the count.
    EXPECT_EQ(MVValue(1u, 2u)->FormatBinaryBigEndian(n), nullptr);
    EXPECT_EQ(n, 77u);
    length = 10;
    MVValue()->FormatBinaryBigEndian(small, length);
    EXPECT_EQ(length, 0);
}

TEST(ValueText, SplitIntoComponents)
{
    // SplitMVValue appends, so one vector collects the results of all five calls. The integer adds
    // itself, the string, the byte array and the bad value add nothing, and the special adds one
    // of its own type but without its text.
    std::vector<MVValue> parts;
    MVValue(5u).SplitMVValue(parts);
    MVValue::CreateStringValue("a").SplitMVValue(parts);
    Arb({1}).SplitMVValue(parts);
    MVValue().SplitMVValue(parts);
    MVValue(std::string("t")).SplitMVValue(parts);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].GetAsUint32(), 5u);
    EXPECT_NE(parts[0].GetStorage(), nullptr);
    EXPECT_EQ(parts[1].GetMultiValueType(), C::kRemovePacket);
    EXPECT_EQ(parts[1].GetErrorString(), "");
}

TEST(ValueText, IPv6Helpers)
{
    MVValue v(U128(0x20010db800000000ull, 1));
    const auto* s = static_cast<const MVInternals::MVInt128*>(v.GetStorage());
    EXPECT_EQ(s->Get16(0), 0x2001u);
    // The argument is a byte offset, not a group number: 2 is the second group and 14 the last. An
    // offset past the end gives 0.
    EXPECT_EQ(s->Get16(2), 0x0db8u);
    EXPECT_EQ(s->Get16(14), 1u);
    EXPECT_EQ(s->Get16(16), 0u);
    EXPECT_EQ(s->GetHigh64(), 0x20010db800000000ull);
    // The longest text written here has eight groups of four digits and seven colons, 39
    // characters plus the closing NUL, so 46 is enough.
    char buffer[46];
    s->WriteIPv6ToBuffer(buffer);
    EXPECT_STREQ(buffer, "2001:db8::1");
    MVValue longest(U128(~0ull, 0xFFFFFFFFFFFFFFFFull));
    static_cast<const MVInternals::MVInt128*>(longest.GetStorage())->WriteIPv6ToBuffer(buffer);
    EXPECT_STREQ(buffer, "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff");
}

}  // namespace
