/*
 * Checks address and address-range values from text to bytes, through arithmetic, masking and
 * comparison, and back out to text, blobs and archives. Expected results come partly from rows of
 * a shared golden data file, picked by their first column, and partly from literals in the tests.
 * Many checks read the family word, which holds the kind times 65536 plus the family, with 17 for
 * IPv4 and 18 for IPv6. The tests build their own values and can run in any order, but the stack
 * address resolver is shared state, so the test that installs one must remove it again.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eIPAddress.h"
#include "eInteger16Byte.h"
#include "testAddress.h"
#include "testsupport/sourceTree.h"

using EmProto_eHal::EmProto_Integer16Byte;

namespace {

using testsupport::Hex;
using testsupport::Ip;

// Splits each line of the data file on whitespace and keeps the rows whose first field equals the
// kind. The kind stays in column 0, so callers read their data from column 1 onwards. Blank lines
// and rows of other kinds are skipped.
std::vector<std::vector<std::string>> Golden(const std::string& kind)
{
    std::ifstream in(testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/ip_golden.txt"));
    // EXPECT is used here because the ASSERT macros return without a value and so cannot be used
    // in a function that returns rows.
    EXPECT_TRUE(in.good());
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> row;
        std::string f;
        while (fields >> f) row.push_back(f);
        if (!row.empty() && row[0] == kind) rows.push_back(row);
    }
    // Without this check a missing file or a misspelt kind would give an empty list, and the
    // calling loop would pass without testing anything.
    EXPECT_FALSE(rows.empty()) << kind;
    return rows;
}

EmProto_EArchive Storing()
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    return ar;
}

// The size is passed along with the pointer because archive text carries raw address bytes, and a
// zero byte among them would end a plain C string early.
EmProto_EArchive Loading(const std::string& text)
{
    EmProto_EArchive ar;
    ar.SetBuffer(static_cast<unsigned>(text.size()), text.data(), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    return ar;
}

}  // namespace

// Row columns are the input text, the family number, the address bytes in hex and the canonical
// printed form. The printed form is parsed again and must give an equal address, so printing may
// change the spelling but not the value.
TEST(IPAddress, GoldenParseAndPrint)
{
    for (const auto& row : Golden("parse")) {
        EmProto_EIPAddress a;
        ASSERT_TRUE(a.FromString(row[1])) << row[1];
        EXPECT_EQ(a.GetFamily(), std::stoi(row[2])) << row[1];
        EXPECT_EQ(Hex(a), row[3]) << row[1];
        EXPECT_EQ(a.ToString(), row[4]) << row[1];
        EmProto_EIPAddress back;
        ASSERT_TRUE(back.FromString(a.ToString()));
        EXPECT_EQ(back, a) << row[4];
    }
}

// A failed parse must not leave a half-written address, so the text and the kind are checked after
// every rejected input. The list covers too few and too many groups, an octet above 255,
// surrounding spaces, two "::" gaps, a zone suffix, a group of five digits, a cut-off embedded
// IPv4 tail and a host name.
TEST(IPAddress, RejectedTextsLeaveAddressUnchanged)
{
    EmProto_EIPAddress a = Ip("10.9.8.7");
    a.SetKind(3);
    for (const char* text : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.4 ", " 1.2.3.4", "1:2:3:4:5:6:7:8:9",
                             "1::2::3", "fe80::1%eth0", "12345::", "g::1", "::ffff:1.2.3", "host.example"}) {
        EXPECT_FALSE(a.FromString(text)) << text;
        EXPECT_EQ(a.ToString(), "10.9.8.7");
        EXPECT_EQ(a.GetKind(), 3);
    }
    // The cast gives the null argument a definite type for overload resolution. A null text is
    // reported as a failed parse.
    EXPECT_FALSE(a.FromString(static_cast<const char*>(nullptr)));
}

// Parsing replaces the family and the bytes that family uses, nothing else. Starting from all ones
// makes a leftover byte visible, and the kind 2 set before the parse gives 2 * 65536 + 17 = 131089
// afterwards.
TEST(IPAddress, ParseKeepsKindAndUnusedBytes)
{
    EmProto_EIPAddress a = Ip("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff");
    a.SetKind(2);
    ASSERT_TRUE(a.FromString("1.2.3.4"));
    EXPECT_EQ(a.GetFamilyWord(), 2u * 65536 + 17);
    EXPECT_EQ(a.GetAddressBytes()[4], 0xFF);  // not part of an IPv4 value
}

TEST(IPAddress, UnknownFamilyPrints)
{
    EmProto_EIPAddress a;
    a.Reset(0);
    EXPECT_EQ(a.ToString(), "unknown type");
}

// Row columns are the address, the prefix length and the masked bytes. A masked address must still
// match the original over the prefix, which ties ApplyPrefixMask and MatchesPrefix to the same bit
// numbering.
TEST(IPAddress, GoldenMasks)
{
    for (const auto& row : Golden("mask")) {
        EmProto_EIPAddress a = Ip(row[1].c_str());
        const int prefix = std::stoi(row[2]);
        const int width = a.IsIPv4() ? 32 : 128;
        EmProto_EIPAddress net = a;
        net.ApplyPrefixMask(prefix, width);
        EXPECT_EQ(Hex(net), row[3]) << row[1] << "/" << prefix;
        EXPECT_TRUE(net.MatchesPrefix(a, prefix)) << row[1] << "/" << prefix;
        if (prefix > 0 && prefix < width) {
            // Flipping the last prefix bit leaves the prefix.
            EmProto_EIPAddress other = a;
            other.SetPrefixByte(static_cast<unsigned char>(a.GetPrefixByte(prefix, 0) ^ 1), prefix, 0);
            EXPECT_FALSE(other.MatchesPrefix(a, prefix)) << row[1] << "/" << prefix;
            EXPECT_TRUE(other.MatchesPrefix(a, prefix - 1)) << row[1] << "/" << prefix;
        }
    }
}

// Row columns are the start address, the count, the prefix length and the resulting bytes. The
// plain and the 128-bit count are separate overloads and must agree on every row.
TEST(IPAddress, GoldenStepping)
{
    for (const auto& row : Golden("step")) {
        EmProto_EIPAddress a = Ip(row[1].c_str());
        const unsigned n = static_cast<unsigned>(std::stoul(row[2]));
        const int prefix = std::stoi(row[3]);
        EmProto_EIPAddress b = a;
        b.Increment(n, prefix);
        EXPECT_EQ(Hex(b), row[4]) << row[1] << " + " << n << " /" << prefix;
        EXPECT_EQ(b.GetFamilyWord(), a.GetFamilyWord());
        EmProto_EIPAddress c = a;
        c.Increment(EmProto_Integer16Byte(n), prefix);
        EXPECT_EQ(Hex(c), row[4]) << row[1] << " + " << n << " /" << prefix << " (128-bit count)";
    }
}

TEST(IPAddress, SteppingEdges)
{
    EmProto_EIPAddress a = Ip("10.0.0.0");
    // The count is added at the last prefix bit, so a step of 1 at length 24 adds 1 << (32 - 24) =
    // 256 to the IPv4 value.
    a.Increment(1u, 24);
    EXPECT_EQ(a.ToString(), "10.0.1.0");
    for (const char* text : {"192.168.0.0", "2001:db8::"}) {
        EmProto_EIPAddress b = Ip(text);
        // At length 0 there is no prefix bit to step, so the address must stay as it is instead of
        // being shifted by the full width.
        b.Increment(1u, 0);
        EXPECT_EQ(b, Ip(text));
    }
    EmProto_EIPAddress v6 = Ip("2001:db8::");
    // A prefix longer than the address is also ignored, here one bit past the 128 of IPv6.
    v6.Increment(1u, 129);
    EXPECT_EQ(v6, Ip("2001:db8::"));
    // A 128-bit count shifted past bit 127 loses its top bits.
    EmProto_EIPAddress big = Ip("::");
    // The four words run from most to least significant, so the count is 3. Shifted left by 128 -
    // 1 = 127, its low bit lands on the top bit of the address and its second bit falls off.
    big.Increment(EmProto_Integer16Byte(0, 0, 0, 3), 1);
    EXPECT_EQ(big.ToString(), "8000:0:0:0:0:0:0:0");
    EmProto_EIPAddress other;
    other.Reset(5);
    other.Increment(1u, 24);
    EXPECT_TRUE(other.IsUnset());
}

// The operator and the in-place form are checked against the same expected bytes. The operator has
// to run first, because Add and *= overwrite the left operand.
TEST(IPAddress, GoldenAddAndMultiply)
{
    for (const auto& row : Golden("add")) {
        EmProto_EIPAddress a = Ip(row[1].c_str());
        EmProto_EIPAddress b = Ip(row[2].c_str());
        EmProto_EIPAddress sum = a + b;
        EXPECT_EQ(Hex(sum), row[3]) << row[1] << " + " << row[2];
        a.Add(b);
        EXPECT_EQ(Hex(a), row[3]) << row[1] << " + " << row[2];
    }
    for (const auto& row : Golden("mul")) {
        EmProto_EIPAddress a = Ip(row[1].c_str());
        const unsigned n = static_cast<unsigned>(std::stoul(row[2]));
        EXPECT_EQ(Hex(a * n), row[3]) << row[1] << " * " << n;
        a *= n;
        EXPECT_EQ(Hex(a), row[3]);
    }
    // The typical use: first address + step * index.
    EmProto_EIPAddress step = Ip("0.0.1.0");
    EXPECT_EQ((Ip("10.0.0.0") + step * 5).ToString(), "10.0.5.0");
}

// The sum is a fresh value: it takes the family from the left operand but drops that operand's
// kind 2, so the family word is 17 and not 131089.
TEST(IPAddress, PlusTakesLeftFamilyAndKindZero)
{
    EmProto_EIPAddress a = Ip("10.0.0.1");
    a.SetKind(2);
    const EmProto_EIPAddress sum = a + Ip("0.0.0.1");
    EXPECT_EQ(sum.GetFamilyWord(), 17u);
    EXPECT_EQ(sum.ToString(), "10.0.0.2");
}

TEST(IPAddress, GoldenScopes)
{
    for (const auto& row : Golden("scope")) {
        EXPECT_EQ(Ip(row[1].c_str()).GetIPv6Scope(), std::stoi(row[2])) << row[1];
    }
    EXPECT_EQ(Ip("10.0.0.1").GetIPv6Scope(), 0);
}

// Equality looks at the kind but ordering does not. Two addresses that differ only in kind are
// therefore unequal while neither is less, and a container sorted with < would treat them as
// duplicates.
TEST(IPAddress, EqualityAndOrder)
{
    EmProto_EIPAddress a = Ip("10.0.0.1"), b = Ip("10.0.0.1");
    b.SetKind(2);
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    const EmProto_EIPAddress v4 = Ip("255.255.255.255"), v6 = Ip("::");
    // The family decides before the bytes do, so the highest IPv4 address still sorts before the
    // all-zero IPv6 address.
    EXPECT_TRUE(v4 < v6);
    EXPECT_FALSE(v4 == v6);
    EXPECT_TRUE(Ip("10.0.0.1") < Ip("10.0.0.2"));
    EXPECT_TRUE(Ip("10.0.0.2") >= Ip("10.0.0.1"));
    EXPECT_TRUE(Ip("10.0.0.1") <= Ip("10.0.0.1"));
    EXPECT_TRUE(Ip("9.0.0.0") < Ip("10.0.0.0"));  // unsigned bytes, not text
    // This fails if bytes are compared as signed char, where 128 becomes -128 and sorts below 127.
    EXPECT_TRUE(Ip("127.0.0.1") < Ip("128.0.0.0"));
    // Bytes past an IPv4 address's length take no part.
    EmProto_EIPAddress c = Ip("1.2.3.4");
    EmProto_EIPAddress d = Ip("ffff::");
    d.FromString("1.2.3.4");
    EXPECT_EQ(c, d);
}

TEST(IPAddress, Predicates)
{
    EmProto_EIPAddress zero;
    zero.Reset(0);
    unsigned char ones[16];
    std::memset(ones, 0xFF, sizeof ones);
    // A family of 0 counts as unset even after non-zero bytes are passed in. The cast gives the
    // literal 0 the type of the family argument.
    zero.Set(ones, static_cast<unsigned short>(0));
    EXPECT_TRUE(zero.IsUnset());
    EXPECT_TRUE(Ip("0.0.0.0").IsUnset());
    EXPECT_TRUE(Ip("::").IsUnset());
    EXPECT_FALSE(Ip("::1").IsUnset());

    // For IPv4 the two tests differ at the top: IsMulticast accepts first octets from 224 up to
    // 255, while IsClassDMulticast stops at 239. For the IPv6 address below both give the same
    // answer.
    EXPECT_TRUE(Ip("240.0.0.1").IsMulticast());
    EXPECT_TRUE(Ip("255.255.255.255").IsMulticast());
    EXPECT_FALSE(Ip("240.0.0.1").IsClassDMulticast());
    EXPECT_FALSE(Ip("255.255.255.255").IsClassDMulticast());
    EXPECT_TRUE(Ip("224.0.0.5").IsClassDMulticast());
    EXPECT_TRUE(Ip("239.255.255.255").IsClassDMulticast());
    EXPECT_FALSE(Ip("223.255.255.255").IsMulticast());
    EXPECT_TRUE(Ip("ff02::5").IsMulticast());
    EXPECT_TRUE(Ip("ff02::5").IsClassDMulticast());

    EXPECT_TRUE(Ip("127.200.0.1").IsLoopback());
    EXPECT_TRUE(Ip("::1").IsLoopback());
    EXPECT_FALSE(Ip("::2").IsLoopback());
    // The last byte alone is not enough for IPv6: 1::1 also ends in 1, but its leading bytes are
    // not zero.
    EXPECT_FALSE(Ip("1::1").IsLoopback());

    EXPECT_TRUE(Ip("fe80::1").IsLinkLocal());
    // The link-local block is fe80::/10, so it runs up to febf and ends just before fec0.
    EXPECT_TRUE(Ip("febf::1").IsLinkLocal());
    EXPECT_FALSE(Ip("fec0::1").IsLinkLocal());
}

// The last octets 3 (00000011) and 4 (00000100) share their top five bits, so the addresses agree
// up to length 24 + 5 = 29 and differ at 30. A length beyond the address width compares the whole
// address and does not read further.
TEST(IPAddress, MatchesPrefixEdges)
{
    EmProto_EIPAddress a = Ip("10.1.2.3"), b = Ip("10.1.2.4");
    EXPECT_TRUE(a.MatchesPrefix(b, 0));
    EXPECT_TRUE(a.MatchesPrefix(b, 29));
    EXPECT_FALSE(a.MatchesPrefix(b, 30));
    EXPECT_FALSE(a.MatchesPrefix(b, 200));
    EXPECT_TRUE(a.MatchesPrefix(a, 200));
    EmProto_EIPAddress k = a;
    k.SetKind(1);
    // The family words are compared before any bits, so even a prefix of length 0 does not match
    // across kinds.
    EXPECT_FALSE(a.MatchesPrefix(k, 0));  // family words differ
}

// Prefix bytes are counted backwards from the end of the prefix, not from the start of the
// address. At length 24, indexes 0, 1 and 2 give octets 2, 1 and 10; an index past the top of the
// address reads as zero.
TEST(IPAddress, PrefixBytes)
{
    EmProto_EIPAddress a = Ip("10.1.2.3");
    EXPECT_EQ(a.GetPrefixByte(24, 0), 2u);  // address byte 2
    EXPECT_EQ(a.GetPrefixByte(24, 1), 1u);
    EXPECT_EQ(a.GetPrefixByte(24, 2), 10u);
    EXPECT_EQ(a.GetPrefixByte(24, 3), 0u);
    EXPECT_EQ(a.GetPrefixByte(24, 20), 0u);
    // Length 20, index 0: bits 12 to 19 (0x0A01 0x2 -> 0x12).
    EXPECT_EQ(a.GetPrefixByte(20, 0), 0x10u);
    EmProto_EIPAddress b = Ip("10.255.255.255");
    EXPECT_EQ(b.GetPrefixByte(20, 0), 0xFFu);
    // Length 20 puts byte 0 across bits 12 to 19. Clearing it takes the low half of the second
    // octet (255 to 240) and the high half of the third (255 to 15).
    b.SetPrefixByte(0x00, 20, 0);
    EXPECT_EQ(b.ToString(), "10.240.15.255");
    // A byte reaching past the prefix's top changes only the prefix bits.
    EmProto_EIPAddress c = Ip("0.0.0.0");
    // Only four bits of the byte lie inside a prefix of length 4, so the low half of 0xFF lands in
    // the top half of the first octet and the rest is dropped.
    c.SetPrefixByte(0xFF, 4, 0);
    EXPECT_EQ(c.ToString(), "240.0.0.0");
    EmProto_EIPAddress d = Ip("2001:db8::");
    EXPECT_EQ(d.GetPrefixByte(32, 0), 0xB8u);
    d.SetPrefixByte(0xB9, 32, 0);
    EXPECT_EQ(d.ToString(), "2001:DB9:0:0:0:0:0:0");
}

// The mask clears the bits from the first argument up to, but not including, the second. The end
// is capped at 128, and a range that is empty after that leaves the address alone. The steps build
// on one another, so their order matters.
TEST(IPAddress, ApplyPrefixMaskRules)
{
    EmProto_EIPAddress a = Ip("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff");
    a.ApplyPrefixMask(128, 200);
    EXPECT_EQ(a, Ip("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"));
    a.ApplyPrefixMask(10, 10);
    EXPECT_EQ(a, Ip("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"));
    // Bits 4 to 11 are cleared, which turns the leading FFFF into F00F and shows that bits beyond
    // the second argument survive.
    a.ApplyPrefixMask(4, 12);
    EXPECT_EQ(a.ToString(), "F00F:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF");
    a.ApplyPrefixMask(120, 500);
    EXPECT_EQ(a.ToString(), "F00F:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FF00");
    // IPv4 masks work on all 16 bytes; the family word stays.
    EmProto_EIPAddress v4 = Ip("10.1.2.3");
    v4.SetKind(1);
    v4.ApplyPrefixMask(8, 128);
    EXPECT_EQ(v4.ToString(), "10.0.0.0");
    EXPECT_EQ(v4.GetFamilyWord(), 65536u + 17);
}

// The setters differ in what they leave behind. The forms taking a pointer or a blob overwrite
// only the bytes supplied, while the counted form zeroes the address first; swapping one for the
// other can leave stale bytes or lose wanted ones.
TEST(IPAddress, Setters)
{
    const unsigned char bytes[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    EmProto_EIPAddress a = Ip("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff");
    a.SetKind(4);
    a.Set(bytes, EmProto_EIPAddress::kFamilyIPv4);
    EXPECT_EQ(a.GetFamilyWord(), 4u * 65536 + 17);
    EXPECT_EQ(a.GetAddressBytes()[4], 0xFF);
    // A null source makes the call do nothing at all, so the requested IPv6 family is not applied
    // either.
    a.Set(static_cast<const void*>(nullptr), EmProto_EIPAddress::kFamilyIPv6);
    EXPECT_TRUE(a.IsIPv4());

    // The counted form clears first and never copies past 16 bytes.
    EmProto_EIPAddress b = Ip("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff");
    b.Set(bytes, 3u, EmProto_EIPAddress::kFamilyIPv6);
    EXPECT_EQ(b.ToString(), "102:300:0:0:0:0:0:0");
    b.Set(bytes, 20u, EmProto_EIPAddress::kFamilyIPv6);
    EXPECT_EQ(b.ToString(), "102:304:506:708:90A:B0C:D0E:F10");

    EmProto_EIPAddress c = Ip("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff");
    // The blob has only two bytes, so only the first group changes and the other fourteen bytes
    // keep their old value.
    c.Set(EmProto_EBlob(bytes, 2), EmProto_EIPAddress::kFamilyIPv6);
    EXPECT_EQ(c.ToString(), "102:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF");

    EmProto_EIPAddress d;
    d.Set(EmProto_Integer16Byte(0x20010DB8, 0, 0, 1), EmProto_EIPAddress::kFamilyIPv6);
    EXPECT_EQ(d.ToString(), "2001:DB8:0:0:0:0:0:1");

    const EmProto_EBlob blob(bytes, 20);
    EmProto_EIPAddress e;
    // The whole address must fit in the blob: offset 16 plus 4 bytes ends exactly at 20 and is
    // accepted, while 17 + 4 and 5 + 16 both reach 21 and are refused.
    EXPECT_TRUE(e.SetFromBlobAt(blob, 16, EmProto_EIPAddress::kFamilyIPv4));
    EXPECT_EQ(e.ToString(), "17.18.19.20");
    EXPECT_FALSE(e.SetFromBlobAt(blob, 17, EmProto_EIPAddress::kFamilyIPv4));
    EXPECT_FALSE(e.SetFromBlobAt(blob, 5, EmProto_EIPAddress::kFamilyIPv6));
    // Adding 4 to this offset in 32 bits wraps round to 3, which would look in range, so the
    // bounds check must not rely on that sum.
    EXPECT_FALSE(e.SetFromBlobAt(blob, 0xFFFFFFFFu, EmProto_EIPAddress::kFamilyIPv4));
    EXPECT_EQ(e.ToString(), "17.18.19.20");
    EXPECT_TRUE(e.SetFromBlobAt(blob, 4, EmProto_EIPAddress::kFamilyIPv6));
    EXPECT_EQ(e.ToString(), "506:708:90A:B0C:D0E:F10:1112:1314");
}

// The socket family constant is not stored as it is: the constructor must yield family word 17, or
// an address taken from a socket would never equal one parsed from text.
TEST(IPAddress, SocketAddressComparesWithConfiguredAddress)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(0x0A000001);
    const EmProto_EIPAddress a(sa);
    EXPECT_EQ(a, Ip("10.0.0.1"));
    EXPECT_EQ(a.GetFamilyWord(), 17u);
}

TEST(IPAddress, BlobWriters)
{
    EmProto_EBlob blob;
    blob.SetCapacity(8, false);
    // Writing four bytes at offset 4 raises the size to 8. Each byte prints as two digits and a
    // space, so skipping 12 characters skips the first four bytes.
    Ip("1.2.3.4").WriteToBlobAt(blob, 4);
    EXPECT_EQ(blob.GetSize(), 8u);
    EXPECT_EQ(blob.ToHexString().substr(12), "01 02 03 04");
    Ip("5.6.7.8").WriteToBlobAt(blob, 5);  // beyond the capacity: nothing
    EXPECT_EQ(blob.ToHexString().substr(12), "01 02 03 04");
    EXPECT_EQ(Ip("::1").GetBytes().GetSize(), 16u);

    EmProto_EBlob typed;
    typed.SetCapacity(20, false);
    // The typed form puts two 16-bit fields before the address bytes, the first being 1 for IPv6
    // and 0 for IPv4. The return value is 20 in every case here, so callers must read the bytes
    // really written from the blob's size; for IPv4 that is 8.
    EXPECT_EQ(Ip("2001:db8::1").WriteTypedToBlobAt(typed, 0), 20u);
    EXPECT_EQ(typed.ToHexString(), "00 01 00 00 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01");
    EmProto_EBlob typed4;
    typed4.SetCapacity(20, false);
    EXPECT_EQ(Ip("10.0.0.1").WriteTypedToBlobAt(typed4, 0), 20u);
    EXPECT_EQ(typed4.GetSize(), 8u);
    EXPECT_EQ(typed4.ToHexString(), "00 00 00 00 0A 00 00 01");
    // A short blob gets whole 16-bit fields and the bytes that fit.
    EmProto_EBlob shortBlob;
    shortBlob.SetCapacity(7, false);
    // From offset 1 the two header fields take bytes 1 to 4, which leaves room for just two of the
    // sixteen address bytes.
    EXPECT_EQ(Ip("2001:db8::1").WriteTypedToBlobAt(shortBlob, 1), 20u);
    EXPECT_EQ(shortBlob.GetSize(), 7u);
    EXPECT_EQ(shortBlob.ToHexString().substr(3), "00 01 00 00 20 01");
    EmProto_EBlob tiny;
    tiny.SetCapacity(1, false);
    // One byte of room cannot hold a 16-bit field, so nothing is written, not even half a field.
    EXPECT_EQ(Ip("10.0.0.1").WriteTypedToBlobAt(tiny, 0), 20u);
    EXPECT_EQ(tiny.GetSize(), 0u);
}

// ResetForKind picks the default from both kind and family: kind 2 gives a multicast group
// address, kind 1 gives all zeros. SetGroupDefault gives the group address whatever the kind, as
// the last step shows with kind 1 still set.
TEST(IPAddress, GroupDefaults)
{
    EmProto_EIPAddress a = Ip("10.1.1.1");
    a.SetKind(2);
    a.ResetForKind();
    EXPECT_EQ(a.ToString(), "224.0.1.1");
    EXPECT_EQ(a.GetFamilyWord(), 2u * 65536 + 17);
    a.SetFamily(18);
    a.ResetForKind();
    EXPECT_EQ(a.ToString(), "FF15:0:0:0:0:0:0:1");
    a.SetKind(1);
    a.ResetForKind();
    EXPECT_EQ(a.ToString(), "0:0:0:0:0:0:0:0");
    a.SetGroupDefault();
    EXPECT_EQ(a.ToString(), "FF15:0:0:0:0:0:0:1");
}

// The resolver maps an interface name to an IPv4 address in network byte order. An address matches
// only if its bytes agree and its kind is 0.
TEST(IPAddress, StackInterfaceAddressSeam)
{
    EXPECT_FALSE(Ip("10.0.0.1").IsStackInterfaceAddress("eth0"));  // no stack registered
    EmProto_SetStackAddressResolver([](const char* name) -> uint32_t {
        return std::string(name) == "eth0" ? htonl(0x0A000001) : 0xFFFFFFFFu;
    });
    EXPECT_TRUE(Ip("10.0.0.1").IsStackInterfaceAddress("eth0"));
    EXPECT_FALSE(Ip("10.0.0.2").IsStackInterfaceAddress("eth0"));
    EXPECT_FALSE(Ip("10.0.0.1").IsStackInterfaceAddress("eth1"));
    EmProto_EIPAddress kinded = Ip("10.0.0.1");
    kinded.SetKind(1);
    EXPECT_FALSE(kinded.IsStackInterfaceAddress("eth0"));
    // Removes the resolver so that later tests, and a repeated run of this one, start with none
    // registered.
    EmProto_SetStackAddressResolver(nullptr);
}

// The kind travels with the address in a swap. Reset without an argument then clears it and
// returns to a zero IPv4 address.
TEST(IPAddress, SwapAndReset)
{
    EmProto_EIPAddress a = Ip("10.0.0.1"), b = Ip("2001:db8::1");
    b.SetKind(7);
    a.Swap(b);
    EXPECT_EQ(a.ToString(), "2001:DB8:0:0:0:0:0:1");
    EXPECT_EQ(a.GetKind(), 7);
    EXPECT_EQ(b.ToString(), "10.0.0.1");
    a.Reset();
    EXPECT_EQ(a.GetFamilyWord(), 17u);
    EXPECT_TRUE(a.IsUnset());
    b.Reset(18);
    EXPECT_EQ(b.ToString(), "0:0:0:0:0:0:0:0");
}

// Archive forms: (written address, exact text).
TEST(IPAddressArchive, GoldenForms)
{
    // The text holds raw address bytes after the decimal fields, so its length is given
    // explicitly: 17 characters of fields plus 4 bytes make 21. The second field is the whole
    // family word, so kind 2 with IPv6 appears as 2 * 65536 + 18 = 131090.
    struct Case {
        const char* address;
        unsigned short kind;
        std::string text;
    } cases[] = {
        {"10.0.0.1", 0, std::string("403771666 17 1 4 \x0A\x00\x00\x01", 21)},
        {"::1", 2, std::string("403771666 131090 1 16 ") + std::string(15, '\0') + "\x01"},
    };
    for (const Case& c : cases) {
        EmProto_EIPAddress a = Ip(c.address);
        a.SetKind(c.kind);
        EmProto_EArchive out = Storing();
        out << a;
        EXPECT_EQ(out.ToText(), c.text) << c.address;
        EmProto_EArchive in = Loading(out.ToText());
        EmProto_EIPAddress back;
        in >> back;
        EXPECT_EQ(back, a);
        EXPECT_EQ(back.GetKind(), c.kind);
    }
}

// The older version number has no family word after it. Loading must therefore set IPv4 with kind
// 0 itself instead of keeping the IPv6 family and kind 5 the target held before.
TEST(IPAddressArchive, LegacyVersionIsIPv4KindZero)
{
    EmProto_EArchive in = Loading(std::string("403771665 1 4 \x0A\x00\x00\x01", 18));
    EmProto_EIPAddress a = Ip("2001:db8::1");
    a.SetKind(5);
    in >> a;
    EXPECT_EQ(a.GetFamilyWord(), 17u);
    EXPECT_EQ(a.ToString(), "10.0.0.1");
}

// The stored byte count is 2, fewer than the 16 of IPv6. Only those two bytes are replaced, so the
// trailing FFFF of the target survives.
TEST(IPAddressArchive, ShortBlobKeepsOtherBytes)
{
    EmProto_EArchive in = Loading(std::string("403771666 18 1 2 \x20\x01", 20));
    EmProto_EIPAddress a = Ip("ffff::ffff");
    in >> a;
    EXPECT_EQ(a.ToString(), "2001:0:0:0:0:0:0:FFFF");
}

// An unrecognised version must raise an error that names the function, not be read as if its
// fields had a known layout.
TEST(IPAddressArchive, UnknownVersionIsSerializeError)
{
    EmProto_EArchive in = Loading("403771667 17 1 4 abcd");
    EmProto_EIPAddress a;
    try {
        in >> a;
        FAIL();
    } catch (const EmProto_ESerializeError& e) {
        EXPECT_EQ(e.Function(), "EmProto_EIPAddress::SerializeIn");
    }
}

TEST(IPAddressRange, Basics)
{
    EmProto_EIPAddressRange r;
    EXPECT_EQ(r.GetCount(), 1u);
    EXPECT_EQ(r.GetStart().GetFamilyWord(), 17u);
    r.SetStart(Ip("10.0.0.254"));
    r.SetCount(4);
    // Index 3 is the last of four addresses: 254 + 3 = 257 carries into the third octet and gives
    // 10.0.1.1.
    EXPECT_EQ(EmProto_EIPAddress(r.GetAddressBytesAt(3).GetData(), 17).ToString(), "10.0.1.1");
    EXPECT_EQ(r.GetLastAddressBytes().ToHexString(), "0A 00 01 01");
    EXPECT_EQ(r.GetStartBytes().ToHexString(), "0A 00 00 FE");
    EmProto_EIPAddressRange top;
    top.SetStart(Ip("255.255.255.255"));
    // Stepping past the highest IPv4 address wraps to zero. The index is also beyond this range's
    // default count of one, so it is not checked against the count.
    EXPECT_EQ(top.GetAddressBytesAt(1).ToHexString(), "00 00 00 00");

    const unsigned char first[4] = {10, 0, 0, 5}, last[4] = {10, 0, 0, 9};
    // Both ends belong to the range, so 5 to 9 gives a count of 9 - 5 + 1 = 5. Ends in the wrong
    // order give a count of 1 instead of an underflowed one.
    r.SetFromTo(EmProto_EBlob(first, 4), EmProto_EBlob(last, 4));
    EXPECT_EQ(r.GetStart().ToString(), "10.0.0.5");
    EXPECT_EQ(r.GetCount(), 5u);
    r.SetFromTo(EmProto_EBlob(last, 4), EmProto_EBlob(first, 4));
    EXPECT_EQ(r.GetCount(), 1u);
    r.Reset();
    EXPECT_EQ(r, EmProto_EIPAddressRange());
}

// The start decides first and the count only breaks ties. The case expected to be false with
// counts 1 and 5 catches a comparison that looks at the count although the starts differ.
TEST(IPAddressRange, Order)
{
    const auto make = [](const char* start, unsigned count) {
        EmProto_EIPAddressRange r;
        r.SetStart(Ip(start));
        r.SetCount(count);
        return r;
    };
    EXPECT_TRUE(make("10.0.0.0", 2) < make("10.0.0.0", 5));
    EXPECT_TRUE(make("10.0.0.0", 5) < make("10.0.0.1", 1));
    EXPECT_TRUE(make("10.0.0.0", 2) < make("10.0.0.1", 1));
    EXPECT_FALSE(make("10.0.0.1", 1) < make("10.0.0.0", 5));
    EXPECT_FALSE(make("10.0.0.0", 2) < make("10.0.0.0", 2));
}

TEST(IPAddressRange, Archive)
{
    EmProto_EIPAddressRange r;
    r.SetStart(Ip("10.0.0.1"));
    r.SetCount(300);
    EmProto_EArchive out = Storing();
    out << r;
    // A range is written as its own version number, the complete archive form of the start address
    // with its own version, and then the count. The first part is 11 characters of range version
    // plus the 21 of the address, hence 32.
    EXPECT_EQ(out.ToText(), std::string("1145324612 403771666 17 1 4 \x0A\x00\x00\x01", 32) + "300 ");
    EmProto_EArchive in = Loading(out.ToText());
    EmProto_EIPAddressRange back;
    in >> back;
    EXPECT_EQ(back, r);

    EmProto_EArchive bad = Loading("1145324613 ");
    try {
        bad >> back;
        FAIL();
    } catch (const EmProto_ESerializeError& e) {
        // The function name shows that the range rejected its own version number before reaching
        // the nested address.
        EXPECT_EQ(e.Function(), "EmProto_EIPAddressRange::SerializeIn");
    }
}

TEST(IPAddress, IPv4BytesInPlaceAreResetAndSet)
{
    // Whatever the address held before (another family, a kind, bytes past
    // the fourth), the in-place form leaves what Reset and Set leave.
    EmProto_EIPAddress before;
    ASSERT_TRUE(before.FromString("2001:db8::1"));
    before.SetKind(EmProto_EIPAddress::kKindGroup);
    const unsigned char bytes[4] = {10, 60, 0, 2};
    EmProto_EIPAddress expected = before;
    // Reset has to come before Set, because Set alone keeps the kind and the bytes past the
    // fourth.
    expected.Reset();
    expected.Set(bytes, EmProto_EIPAddress::kFamilyIPv4);
    EmProto_EIPAddress inPlace = before;
    inPlace.SetIPv4Bytes(bytes);
    EXPECT_EQ(expected.GetFamilyWord(), inPlace.GetFamilyWord());
    // All 16 bytes are compared directly, since equality ignores the bytes an IPv4 address does
    // not use and would miss leftovers there.
    EXPECT_EQ(0, std::memcmp(expected.GetAddressBytes(), inPlace.GetAddressBytes(), 16));
    EXPECT_EQ("10.60.0.2", inPlace.ToString());
}
