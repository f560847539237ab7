/*
 * Pins down how an IP address with a netmask derives its network, broadcast and host addresses,
 * tests membership, and travels through an archive. Subjects mostly come from Net, which parses an
 * address and then replaces the constructor's mask with a prefix length; expected values come from
 * a golden text file or from literals. The mask is checked as a prefix length, blob, number, raw
 * word and text, because these are views of one byte array whose tail lies beyond an IPv4 address.
 * Several tests reuse one object on purpose, so that state left by the previous step shows up in
 * the next expectation.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eIPMaskedAddress.h"
#include "testAddress.h"
#include "testsupport/sourceTree.h"

namespace {

using testsupport::Hex;
using testsupport::Ip;

// The result of SetPrefixLength is dropped, so a length above 128 would leave the constructor's
// mask in place without any sign of it.
EmProto_EIPMaskedAddress Net(const char* text, unsigned length)
{
    EmProto_EIPMaskedAddress m(Ip(text));
    m.SetPrefixLength(length);
    return m;
}

}  // namespace

TEST(IPMaskedAddress, GoldenNetworkAndBroadcast)
{
    std::ifstream in(testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/ip_golden.txt"));
    std::string line;
    int rows = 0;
    // A blank line leaves kind empty and is skipped like a row of another kind. A mask row with
    // missing fields is still compared, against empty strings, and so fails.
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string kind, text, network, broadcast;
        unsigned length = 0;
        f >> kind >> text >> length >> network >> broadcast;
        if (kind != "mask") continue;
        ++rows;
        const EmProto_EIPMaskedAddress m = Net(text.c_str(), length);
        // This holds only while the data keeps lengths within the address family: an IPv4 row with
        // length 40 would read back as 32.
        EXPECT_EQ(m.GetPrefixLength(), length) << text;
        EXPECT_EQ(Hex(m.GetNetworkAddress()), network) << text << "/" << length;
        EXPECT_EQ(Hex(m.GetBroadcastAddress()), broadcast) << text << "/" << length;
        // Both ends of the block count as members, so neither the cleared nor the filled host bits
        // may influence Contains.
        EXPECT_TRUE(m.Contains(m.GetNetworkAddress()));
        EXPECT_TRUE(m.Contains(m.GetBroadcastAddress()));
    }
    // If the data cannot be opened, the loop body never runs and no expectation fails. Requiring
    // at least 31 rows turns that into a failure.
    EXPECT_GT(rows, 30);
}

TEST(IPMaskedAddress, DefaultsAndConversions)
{
    EmProto_EIPMaskedAddress d;
    EXPECT_EQ(d.ToString(), "0.0.0.0");
    EXPECT_EQ(d.MaskToString(), "255.255.255.255");
    // The default mask fills just the four IPv4 bytes; the bytes behind them start at zero.
    EXPECT_EQ(d.GetMaskBytes()[4], 0);

    // A bare address gets a mask chosen by its family: /24 here, not the /8 of the historic class
    // A, and /64 for the IPv6 address below.
    const EmProto_EIPMaskedAddress v4(Ip("10.1.2.3"));
    EXPECT_EQ(v4.ToString(), "10.1.2.3");
    EXPECT_EQ(v4.MaskToString(), "255.255.255.0");
    const EmProto_EIPMaskedAddress v6(Ip("2001:db8::1"));
    EXPECT_EQ(v6.GetPrefixLength(), 64u);
    EXPECT_EQ(v6.MaskToString(), "FFFF:FFFF:FFFF:FFFF:0:0:0:0");

    EmProto_EIPMaskedAddress r(Ip("10.1.2.3"));
    // 18 is the family word for IPv6. Reset with it also installs the /64 mask, which leaves mask
    // bytes 4 to 7 at 0xFF for the next step.
    r.Reset(18);
    EXPECT_EQ(r.ToString(), "0:0:0:0:0:0:0:0");
    EXPECT_EQ(r.GetPrefixLength(), 64u);
    r.Reset();
    EXPECT_EQ(r.ToString(), "0.0.0.0");
    EXPECT_EQ(r.MaskToString(), "255.255.255.255");
    EXPECT_EQ(r.GetMaskBytes()[4], 0xFF);  // bytes past the IPv4 mask are kept
    EXPECT_EQ(r.GetPrefixLength(), 32u);
}

TEST(IPMaskedAddress, MaskForms)
{
    EmProto_EIPMaskedAddress m(Ip("10.0.0.0"));
    // The number is read with its top byte as the first mask byte, so 0xFFFFFF00 becomes FF FF FF
    // 00 on a host of either byte order.
    m.SetMask(0xFFFFFF00u);
    EXPECT_EQ(m.GetMask().ToHexString(), "FF FF FF 00");
    EXPECT_EQ(m.GetMaskAsUInt32(), 0xFFFFFF00u);
    m.SetMask(0xFF00FF00u);
    EXPECT_EQ(m.GetPrefixLength(), 8u);  // counts up to the first hole
    const unsigned char two[2] = {0xFF, 0xFF};
    // A blob shorter than the address is padded with zeros. The loop below looks at all remaining
    // bytes up to 15, because a stale byte there would resurface once the object held an IPv6
    // address.
    m.SetMask(EmProto_EBlob(two, 2));
    EXPECT_EQ(m.MaskToString(), "255.255.0.0");
    for (int i = 2; i < 16; ++i) EXPECT_EQ(m.GetMaskBytes()[i], 0);
    const unsigned char word[4] = {0xFF, 0xF0, 0, 0};
    unsigned int w;
    // The word form is the mask as it lies in memory, so copying the bytes keeps the test
    // independent of host byte order. FF F0 gives 8 + 4 = 12 bits.
    std::memcpy(&w, word, 4);
    m.SetMaskWord(w);
    EXPECT_EQ(m.GetPrefixLength(), 12u);
    EXPECT_EQ(m.GetMaskWord(), w);
    // The output blob starts with two bytes to show that GetMask replaces both its content and its
    // size.
    EmProto_EBlob out(two, 2);
    m.GetMask(out);
    EXPECT_EQ(out.ToHexString(), "FF F0 00 00");

    // 128 is the upper limit for either family; a rejected length must leave the earlier 12
    // untouched.
    EXPECT_FALSE(m.SetPrefixLength(129));
    EXPECT_EQ(m.GetPrefixLength(), 12u);
    EXPECT_TRUE(m.SetPrefixLength(40));  // an IPv4 mask saturates
    EXPECT_EQ(m.MaskToString(), "255.255.255.255");

    EmProto_EBlob blob;
    // 20 bits are two full bytes plus four bits: FF FF F0 00. A length of 100 is accepted and
    // saturates at four bytes of FF, whereas 129 is refused and the blob stays as it was.
    EXPECT_TRUE(EmProto_EIPMaskedAddress::PrefixLengthToMaskBlob(blob, 20));
    EXPECT_EQ(blob.ToHexString(), "FF FF F0 00");
    EXPECT_TRUE(EmProto_EIPMaskedAddress::PrefixLengthToMaskBlob(blob, 100));
    EXPECT_EQ(blob.ToHexString(), "FF FF FF FF");
    EXPECT_FALSE(EmProto_EIPMaskedAddress::PrefixLengthToMaskBlob(blob, 129));
    EXPECT_EQ(blob.ToHexString(), "FF FF FF FF");
    // FE has seven leading ones, so the length is 8 + 7 = 15.
    const unsigned char mask[4] = {0xFF, 0xFE, 0, 0};
    EXPECT_EQ(EmProto_EIPMaskedAddress::MaskBlobToPrefixLength(EmProto_EBlob(mask, 4)), 15u);
}

TEST(IPMaskedAddress, HostAddresses)
{
    const EmProto_EIPMaskedAddress m = Net("10.1.2.3", 24);
    EXPECT_EQ(m.GetNetworkAddress().ToString(), "10.1.2.0");
    EXPECT_EQ(m.GetBroadcastAddress().ToString(), "10.1.2.255");
    // Index n stands for host number n + 1. Index 254 therefore reaches the broadcast address, and
    // 255 gives 256, which wraps within the eight host bits to .0. Negative indexes act like 0.
    EXPECT_EQ(m.GetHostAddress(0).ToString(), "10.1.2.1");
    EXPECT_EQ(m.GetHostAddress(254).ToString(), "10.1.2.255");
    EXPECT_EQ(m.GetHostAddress(255).ToString(), "10.1.2.0");
    EXPECT_EQ(m.GetHostAddress(-5).ToString(), "10.1.2.1");
    // For this /64 the index does not show in the result, which is the bare network address; a
    // /128 likewise returns its own address.
    EXPECT_EQ(Net("2001:db8::5", 64).GetHostAddress(3).ToString(), "2001:DB8:0:0:0:0:0:0");
    const EmProto_EIPMaskedAddress host = Net("2001:db8::5", 128);
    EXPECT_EQ(host.GetHostAddress(3), Ip("2001:db8::5"));
    // The network keeps kind 0 whatever this object's kind.
    EmProto_EIPMaskedAddress k = Net("10.1.2.3", 24);
    // The kind occupies the upper 16 bits of the family word, so a result of exactly 17 means IPv4
    // with kind 0.
    k.SetKind(2);
    EXPECT_EQ(k.GetNetworkAddress().GetFamilyWord(), 17u);
}

TEST(IPMaskedAddress, Membership)
{
    const EmProto_EIPMaskedAddress m = Net("10.1.2.0", 24);
    EXPECT_TRUE(m.Contains(Ip("10.1.2.200")));
    EXPECT_FALSE(m.Contains(Ip("10.1.3.1")));
    EXPECT_FALSE(m.Contains(Ip("::")));
    // a01:200:: begins with the bytes 0A 01 02 00, the same as 10.1.2.0. Comparing bytes alone
    // would accept it, so the family has to be compared too.
    EXPECT_FALSE(m.Contains(Ip("a01:200::")));

    const EmProto_EIPMaskedAddress n8 = Net("10.0.0.0", 8), n16 = Net("10.1.0.0", 16);
    EXPECT_TRUE(n16.IsWithin(n8));
    EXPECT_FALSE(n8.IsWithin(n16));
    EXPECT_FALSE(Net("11.1.0.0", 16).IsWithin(n8));
    // A /12 covers the top four bits of the second byte. 1 is 0000 0001 and agrees with 0 there;
    // 16 is 0001 0000 and does not.
    EXPECT_TRUE(Net("10.1.0.0", 12).IsWithin(Net("10.0.0.0", 12)));
    EXPECT_FALSE(Net("10.16.0.0", 12).IsWithin(Net("10.0.0.0", 12)));

    EmProto_EIPMaskedAddress common;
    // The second bytes 0000 0001 and 0000 0010 share six bits, giving 8 + 6 = 14. The resulting
    // address is masked to that length, hence 10.0.0.0.
    n16.GetCommonPrefix(EmProto_EIPMaskedAddress(Ip("10.2.0.0")), common);
    EXPECT_EQ(common.ToString(), "10.0.0.0");
    EXPECT_EQ(common.GetPrefixLength(), 14u);
    // Never longer than this object's prefix.
    Net("10.1.2.3", 20).GetCommonPrefix(Net("10.1.2.3", 32), common);
    EXPECT_EQ(common.GetPrefixLength(), 20u);
    // The /20 keeps only the top four bits of the third byte, and 2 is 0000 0010, so that byte
    // becomes 0.
    EXPECT_EQ(common.ToString(), "10.1.0.0");
    Net("10.1.2.3", 24).GetCommonPrefix(Net("10.1.2.3", 32), common);
    EXPECT_EQ(common.GetPrefixLength(), 24u);
    EXPECT_EQ(common.ToString(), "10.1.2.0");
    Net("128.0.0.0", 8).GetCommonPrefix(Net("0.0.0.0", 8), common);
    EXPECT_EQ(common.GetPrefixLength(), 0u);
    Net("2001:db8::", 64).GetCommonPrefix(Net("2001:db9::", 64), common);
    // db8 and db9 differ in the last bit of the second 16-bit group, so 16 + 15 = 31 bits agree.
    EXPECT_EQ(common.GetPrefixLength(), 31u);
    EXPECT_EQ(common.ToString(), "2001:DB8:0:0:0:0:0:0");

    // Check_bit reads, from the argument, the bit just after this object's prefix. With /8 that is
    // the top bit of 128, so 1; with /9 it is the next one, 0. After a full /128 no bit remains
    // and the answer is 0.
    EXPECT_EQ(Net("10.0.0.0", 8).Check_bit(Net("10.128.0.0", 32)), 1);
    EXPECT_EQ(Net("10.0.0.0", 9).Check_bit(Net("10.128.0.0", 32)), 0);
    EXPECT_EQ(Net("10.0.0.0", 0).Check_bit(Net("128.0.0.0", 32)), 1);
    EXPECT_EQ(Net("::", 127).Check_bit(Net("::1", 128)), 1);
    EXPECT_EQ(Net("::", 128).Check_bit(Net("::1", 128)), 0);
}

TEST(IPMaskedAddress, EqualityAndSwap)
{
    EXPECT_TRUE(Net("10.0.0.0", 8) == Net("10.0.0.0", 8));
    EXPECT_FALSE(Net("10.0.0.0", 8) == Net("10.0.0.0", 9));
    // Mask bytes past the address length take no part.
    EmProto_EIPMaskedAddress a = Net("10.0.0.0", 32), b = Net("10.0.0.0", 40);
    EXPECT_TRUE(a == b);

    EmProto_EIPMaskedAddress m = Net("10.0.0.0", 8);
    EmProto_EIPAddress plain = Ip("2001:db8::1");
    // Swapping with a plain address exchanges the address alone; the /8 mask stays behind and now
    // applies to an IPv6 address. Swapping with another masked address, below, exchanges the masks
    // as well.
    m.Swap(plain);
    EXPECT_EQ(m.ToString(), "2001:DB8:0:0:0:0:0:1");
    EXPECT_EQ(plain.ToString(), "10.0.0.0");
    EXPECT_EQ(m.GetMaskAsUInt32(), 0xFF000000u);
    EmProto_EIPMaskedAddress other = Net("192.168.0.0", 16);
    m.Swap(other);
    EXPECT_EQ(m.GetPrefixLength(), 16u);
    EXPECT_EQ(other.GetPrefixLength(), 8u);
}

TEST(IPMaskedAddress, Archive)
{
    EmProto_EIPMaskedAddress m = Net("10.1.0.0", 16);
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    out << m;
    // Raw address bytes include zeros, so the literal needs its explicit length: 17 characters of
    // text plus 4 bytes make 21. Only the four mask bytes that an IPv4 address uses are written.
    EXPECT_EQ(out.ToText(),
              std::string("403771666 17 1 4 \x0A\x01\x00\x00", 21) + "420548881 1 4 " + std::string("\xFF\xFF\x00\x00", 4));
    // Through a base reference the masked form is written too.
    EmProto_EArchive viaBase;
    viaBase.SetMode(EmProto_EArchive::kModeStoring);
    const EmProto_EIPAddress& base = m;
    viaBase << base;
    EXPECT_EQ(viaBase.ToText(), out.ToText());

    EmProto_EArchive in;
    in.SetBuffer(out.GetBuffer(), false);
    in.SetMode(EmProto_EArchive::kModeLoading);
    EmProto_EIPMaskedAddress back;
    in >> back;
    EXPECT_TRUE(back == m);
    EXPECT_EQ(back.GetMaskBytes()[4], 0);  // SetMask clears what the blob does not cover

    // Legacy IPv4-only address part, then the mask.
    const std::string legacy = std::string("403771665 1 4 \x0A\x00\x00\x00", 18) + "420548881 1 1 " + "\xF0";
    EmProto_EArchive old;
    old.SetBuffer(static_cast<unsigned>(legacy.size()), legacy.data(), false);
    old.SetMode(EmProto_EArchive::kModeLoading);
    // The old address part has no family word and means IPv4. Its one-byte mask F0 is loaded over
    // the /16 still in back, so the length is 4 only if the second mask byte is cleared.
    old >> back;
    EXPECT_EQ(back.ToString(), "10.0.0.0");
    EXPECT_EQ(back.GetPrefixLength(), 4u);

    // The address part is valid and the number before the mask is one too high, so the error must
    // come from the masked class and carry its name.
    const std::string bad = std::string("403771666 17 1 4 \x0A\x01\x00\x00", 21) + "420548882 1 4 abcd";
    EmProto_EArchive wrong;
    wrong.SetBuffer(static_cast<unsigned>(bad.size()), bad.data(), false);
    wrong.SetMode(EmProto_EArchive::kModeLoading);
    try {
        wrong >> back;
        FAIL();
    } catch (const EmProto_ESerializeError& e) {
        EXPECT_EQ(e.Function(), "EmProto_EIPMaskedAddress::SerializeIn");
    }
}
