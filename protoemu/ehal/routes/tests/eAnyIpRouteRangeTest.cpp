/*
 * Pins the wire form of a route prefix and the rules of a route range that can hold either IP
 * family. The prefix tests encode into blobs and decode from them, including blobs too short for
 * the prefix. The range tests take one object through address changes, field edits, copies and
 * archive loads, in which the range it owns is replaced, kept or absent. Storing and Loading meet
 * in the archive's text form, so a value written by one test step can be read back or compared as
 * plain text.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "reusedBlob.h"
#include "eAnyIpRouteRange.h"
#include "eArchive.h"
#include "eIpRoutePrefix.h"
#include "testAddress.h"

using EmProto_eHal::EmProto_ConfigIPv4RouteRange;
using EmProto_eHal::EmProto_ConfigIPv6RouteRange;
using EmProto_eHal::EmProto_Integer16Byte;
using EmProto_eHal::FieldPath;

namespace {

using testsupport::Ip;

EmProto_EIPMaskedAddress Net(const char* text, unsigned length)
{
    EmProto_EIPMaskedAddress m(Ip(text));
    m.SetPrefixLength(length);
    return m;
}

EmProto_EArchive Storing()
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    return ar;
}

// Reading starts at position 0, which the field edit test relies on to show that a refused edit
// consumed nothing. The hand-written texts end their last number with a space.
EmProto_EArchive Loading(const std::string& text)
{
    EmProto_EArchive ar;
    ar.SetBuffer(static_cast<unsigned>(text.size()), text.data(), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    return ar;
}

// Stands in for the shared route range with BGP-style attributes.
struct FakeRouteRange {
    EmProto_EIPAddress address;
    // lower and upper bound a window of routes that counts when both flags are on. There are no
    // window setters, so the test writes these fields directly.
    unsigned maskStart = 0, maskEnd = 0, count = 0, lower = 0, upper = 0;
    bool lowerOn = false, upperOn = false, enabled = false;
    void SetAddress(const EmProto_EIPAddress& a) { address = a; }
    void SetMaskStart(unsigned v) { maskStart = v; }
    void SetMaskEnd(unsigned v) { maskEnd = v; }
    void SetCount(unsigned v) { count = v; }
    void SetEnabled(bool v) { enabled = v; }
    const EmProto_EIPAddress& GetAddress() const { return address; }
    unsigned GetMaskStart() const { return maskStart; }
    unsigned GetMaskEnd() const { return maskEnd; }
    unsigned GetCount() const { return count; }
    unsigned GetWindowLower() const { return lower; }
    unsigned GetWindowUpper() const { return upper; }
    bool IsWindowLowerOn() const { return lowerOn; }
    bool IsWindowUpperOn() const { return upperOn; }
    bool IsEnabled() const { return enabled; }
};

}  // namespace

TEST(IpRoutePrefix, WireForm)
{
    struct Case {
        const char* address;
        unsigned char length;
        const char* wire;
    } cases[] = {
        {"192.168.0.0", 16, "10 C0 A8"},
        {"10.1.2.3", 0, "00"},
        {"10.1.2.3", 20, "14 0A 01 02"},
        {"10.1.2.3", 32, "20 0A 01 02 03"},
        {"10.1.2.3", 200, "20 0A 01 02 03"},  // never past the address's own bytes
        {"2001:db8::1", 33, "21 20 01 0D B8 00"},
        {"2001:db8::1", 255, "80 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01"},
    };
    for (const Case& c : cases) {
        EmProto_EIpRoutePrefix p;
        p.SetPrefix(c.length, Ip(c.address));
        EmProto_EBlob blob;
        // The capacity bounds what an encode may write. The longest row needs 17 bytes, one for
        // the length and 16 for the address, so 40 holds any of them.
        blob.SetCapacity(40, false);
        const int size = p.EncodeToBlob(blob, 0);
        EXPECT_EQ(blob.ToHexString(), c.wire) << c.address << "/" << int(c.length);
        EXPECT_EQ(size, static_cast<int>(blob.GetSize())) << c.address;
        // The size can be told from the length byte alone, and must agree with what the encoder
        // returned, or a reader would step to the wrong place.
        EXPECT_EQ(EmProto_EIpRoutePrefix::EncodedSizeAt(blob, 0), size);
    }
    EmProto_EIpRoutePrefix p;
    p.SetPrefix(16, Ip("192.168.0.0"));
    EXPECT_EQ(p.GetEncodedSize(), 3);
    EXPECT_EQ(p.ToString(), "192.168.0.0/16");

    // Too small a blob: what fits, and the full size all the same.
    EmProto_EBlob small;
    // The prefix needs three bytes, 10 C0 A8. With room for two, the length byte is written but no
    // part of the address, and the return value still tells the caller how much room was needed.
    small.SetCapacity(2, false);
    EXPECT_EQ(p.EncodeToBlob(small, 0), 3);
    EXPECT_EQ(small.ToHexString(), "10");
    EmProto_EBlob none;
    none.SetCapacity(2, false);
    // Offset 2 is already the end of the capacity, so nothing is written and the blob stays empty.
    EXPECT_EQ(p.EncodeToBlob(none, 2), 3);
    EXPECT_EQ(none.GetSize(), 0u);
    // With no length byte to read, the length counts as 0, which leaves a size of 1.
    EXPECT_EQ(EmProto_EIpRoutePrefix::EncodedSizeAt(none, 2), 1);
}

TEST(IpRoutePrefix, Decode)
{
    const unsigned char wire[] = {0x14, 0x0A, 0x01, 0x20, 0x99};
    const EmProto_EBlob blob(wire, sizeof wire);
    EmProto_EIpRoutePrefix p;
    // 0x14 is 20 bits, so three bytes follow, 0A 01 20. The trailing 0x99 belongs to no part of
    // the prefix and must not show up in the address.
    p.DecodeFromBlob(blob, 0, EmProto_EIPAddress::kFamilyIPv4);
    EXPECT_EQ(p.ToString(), "10.1.32.0/20");
    EXPECT_EQ(p.GetEncodedSize(), 4);

    // Covered bytes running past the blob: zero address, family and length kept.
    const unsigned char cut[] = {0x40, 0x20, 0x01};
    // 0x40 asks for eight bytes and two are there. The encoded size is still 1 + 8 = 9, taken from
    // the length and not from the bytes found.
    p.DecodeFromBlob(EmProto_EBlob(cut, sizeof cut), 0, EmProto_EIPAddress::kFamilyIPv6);
    EXPECT_EQ(p.ToString(), "0:0:0:0:0:0:0:0/64");
    EXPECT_EQ(p.GetEncodedSize(), 9);
    // A length past the family's bits still consumes what the wire says.
    const unsigned char longer[] = {0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                    21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    // 255 bits round up to 32 bytes, so the size is 33, while the IPv4 address takes the first
    // four. A caller that steps by the size lands behind the whole prefix.
    p.DecodeFromBlob(EmProto_EBlob(longer, sizeof longer), 0, EmProto_EIPAddress::kFamilyIPv4);
    EXPECT_EQ(p.ToString(), "1.2.3.4/255");
    EXPECT_EQ(p.GetEncodedSize(), 33);
    // The offset lies past the five bytes of the blob, which decodes as length 0 and also clears
    // the address left by the decode before.
    p.DecodeFromBlob(EmProto_EBlob(wire, sizeof wire), 9, EmProto_EIPAddress::kFamilyIPv4);
    EXPECT_EQ(p.ToString(), "0.0.0.0/0");

    int length = 0;
    EmProto_EIPAddress out;
    // Here the length is passed in and the blob starts at the address, so the length byte is
    // skipped with wire + 1.
    p.SetPrefixFromBlob(24, EmProto_EBlob(wire + 1, 3), EmProto_EIPAddress::kFamilyIPv4);
    p.GetPrefix(length, out);
    EXPECT_EQ(length, 24);
    EXPECT_EQ(out.ToString(), "10.1.32.0");
    EmProto_EBlob bytes;
    // The bytes come back as the full four of the address, not the three that a length of 24
    // covers.
    p.GetPrefixBytes(length, bytes);
    EXPECT_EQ(bytes.ToHexString(), "0A 01 20 00");
    p.Reset(18);
    EXPECT_EQ(p.ToString(), "0:0:0:0:0:0:0:0/0");
}

// An address of the other family replaces the owned range by one of that family with its own
// default masks, 24 or 64. An address of the same family keeps masks, count and step.
TEST(AnyIpRouteRange, FamilySwitch)
{
    EmProto_EAnyIpRouteRange r;
    EXPECT_EQ(r.GetMaskStart(), 24);
    EXPECT_FALSE(r.IsEnabled());
    r.SetAddress(Ip("2001:db8::"));
    ASSERT_NE(dynamic_cast<const EmProto_ConfigIPv6RouteRange*>(r.GetConfigRange()), nullptr);
    EXPECT_EQ(r.GetMaskStart(), 64);
    EXPECT_EQ(r.GetMaskEnd(), 64);
    EXPECT_EQ(r.GetCount(), 1u);
    EXPECT_EQ(r.GetStep(), 1u);
    EXPECT_TRUE(r.GetExcludeLoopback());
    EXPECT_TRUE(r.GetExcludeMulticast());
    EXPECT_EQ(r.GetAddress().ToString(), "2001:DB8:0:0:0:0:0:0");
    r.SetAddress(Ip("10.0.0.0"));
    ASSERT_NE(dynamic_cast<const EmProto_ConfigIPv4RouteRange*>(r.GetConfigRange()), nullptr);
    EXPECT_EQ(r.GetMaskStart(), 24);
    EXPECT_EQ(r.GetMaskEnd(), 24);

    r.SetMasks(20);
    r.SetStep(4);
    r.SetCount(50);
    r.SetAddress(Ip("11.0.0.0"));
    EXPECT_EQ(r.GetMaskStart(), 20);
    EXPECT_EQ(r.GetCount(), 50u);
    EXPECT_EQ(r.GetStep(), 4u);
    r.SetAddress(Ip("127.9.9.9"));
    EXPECT_EQ(r.GetAddress().ToString(), "128.0.0.0");

    // Without an owned range readers see the default and writers copy it.
    r.SetConfigRange(nullptr);
    EXPECT_EQ(r.GetConfigRange(), nullptr);
    EXPECT_EQ(r.GetMaskStart(), 24);
    EXPECT_EQ(r.GetCount(), 1u);
    // The first write after the range was dropped creates an owned one, starting from the defaults
    // the readers just saw.
    r.SetCount(5);
    ASSERT_NE(r.GetConfigRange(), nullptr);
    EXPECT_EQ(r.GetCount(), 5u);
}

TEST(AnyIpRouteRange, CountsAndRoutes)
{
    EmProto_EAnyIpRouteRange r;
    r.SetAddress(Ip("223.255.246.0"));
    r.SetCount(100);
    EXPECT_EQ(r.GetCount(), 100u);
    EXPECT_EQ(r.GetEffectiveCount(), 10u);

    EmProto_EAnyIpRouteRange big;
    big.SetAddress(Ip("::"));
    big.SetMasks(128);
    big.SetExcludeLoopback(false);
    EmProto_eHal::EmProto_ConfigIPv6RouteRange wide(Ip("::"), 128, 128);
    wide.SetExcludeLoopback(false);
    wide.SetCount(EmProto_Integer16Byte(0, 0, 1, 5));
    big.SetConfigRange(&wide);
    EXPECT_EQ(big.GetCount(), 5u);  // the low 32 bits

    EmProto_EAnyIpRouteRange a;
    a.SetAddress(Ip("10.0.0.0"));
    a.SetCount(10);
    EmProto_EIPMaskedAddress m;
    EXPECT_TRUE(a.GetRoute(3, m));
    EXPECT_EQ(m.ToString(), "10.0.3.0");
    EXPECT_EQ(m.GetPrefixLength(), 24u);
    // Indexes run from 0 to 9 for a count of 10. A refused index clears the address but still
    // leaves the mask length of the range in the output.
    EXPECT_FALSE(a.GetRoute(10, m));
    EXPECT_EQ(m.ToString(), "0.0.0.0");
    EXPECT_EQ(m.GetPrefixLength(), 24u);
    EmProto_EIPAddress addr;
    EXPECT_TRUE(a.GetRouteAddress(9, addr));
    EXPECT_EQ(addr.ToString(), "10.0.9.0");
    EmProto_EIpRoutePrefix prefix;
    EXPECT_TRUE(a.GetRoutePrefix(2, prefix));
    EXPECT_EQ(prefix.ToString(), "10.0.2.0/24");

    EXPECT_TRUE(a.ContainsPrefix(Net("10.0.5.0", 24)));
    EXPECT_TRUE(a.ContainsPrefix(Net("10.0.9.0", 24)));
    EXPECT_FALSE(a.ContainsPrefix(Net("10.0.10.0", 24)));
    EXPECT_FALSE(a.ContainsPrefix(Net("10.0.5.0", 25)));
    EXPECT_FALSE(a.ContainsPrefix(Net("9.255.255.0", 24)));
    EXPECT_TRUE(a.HasRoutes());
}

TEST(AnyIpRouteRange, CopyEqualSwap)
{
    EmProto_EAnyIpRouteRange a;
    a.SetAddress(Ip("10.0.0.0"));
    a.SetCount(7);
    a.SetEnabled(true);
    EmProto_EAnyIpRouteRange b(a);
    EXPECT_TRUE(b == a);
    EXPECT_TRUE(b.IsEnabled());
    // The copy owns a range of its own, so the edits to b below leave a as it was.
    EXPECT_NE(b.GetConfigRange(), a.GetConfigRange());
    b.SetStep(3);
    b.SetEnabled(false);
    EXPECT_TRUE(b == a);  // step and Enabled take no part
    b.SetCount(8);
    EXPECT_FALSE(b == a);
    EmProto_EAnyIpRouteRange c;
    c = a;
    EXPECT_TRUE(c == a);
    c.Swap(b);
    EXPECT_EQ(c.GetCount(), 8u);
    EXPECT_EQ(b.GetCount(), 7u);
    c.Reset();
    EXPECT_EQ(c.GetCount(), 1u);
    EmProto_EAnyIpRouteRange empty;
    empty.SetConfigRange(nullptr);
    // Copying a range that owns nothing must not create a default one on the way.
    EmProto_EAnyIpRouteRange copyOfEmpty(empty);
    EXPECT_EQ(copyOfEmpty.GetConfigRange(), nullptr);
}

TEST(AnyIpRouteRange, SharedRouteRange)
{
    EmProto_EAnyIpRouteRange a;
    a.SetAddress(Ip("10.0.0.0"));
    a.SetMaskStart(20);
    a.SetMaskEnd(22);
    a.SetCount(40);
    a.SetEnabled(true);
    FakeRouteRange r;
    a.CopyToRouteRange(r);
    EXPECT_EQ(r.address.ToString(), "10.0.0.0");
    EXPECT_EQ(r.maskStart, 20u);
    EXPECT_EQ(r.maskEnd, 22u);
    EXPECT_EQ(r.count, 40u);
    EXPECT_TRUE(r.enabled);

    r.count = 100;
    r.lower = 10;
    r.upper = 30;
    r.lowerOn = true;
    EmProto_EAnyIpRouteRange b;
    // With one window flag on, the window is ignored and the count is the full 100. With both on,
    // the count becomes upper minus lower, 30 - 10 = 20.
    b.AssignFromRouteRange(r);
    EXPECT_EQ(b.GetCount(), 100u);
    EXPECT_EQ(b.GetMaskStart(), 20);
    EXPECT_EQ(b.GetMaskEnd(), 22);
    r.upperOn = true;
    b.AssignFromRouteRange(r);
    EXPECT_EQ(b.GetCount(), 20u);
    EXPECT_TRUE(b.IsEnabled());
}

TEST(AnyIpRouteRange, FieldEdits)
{
    EmProto_EAnyIpRouteRange r;
    EmProto_EArchive value = Storing();
    value << Ip("2001:db8::");
    EmProto_EArchive in = Loading(value.ToText());
    EXPECT_TRUE(r.ApplyFieldEdit(FieldPath{1}, in));
    EXPECT_EQ(r.GetMaskStart(), 64);

    // The rows build on each other, since one range goes through them in order: field 2 sets the
    // mask start, 3 the end, 4 both, 5 the step and 6 the count. A step of 0 is taken as 1. Moving
    // a row changes what the later ones must expect.
    struct Case {
        uint32_t field;
        unsigned value;
        int start, end;
        unsigned step, count;
    } cases[] = {
        {2, 48, 48, 64, 1, 1}, {3, 56, 48, 56, 1, 1}, {4, 60, 60, 60, 1, 1}, {5, 0, 60, 60, 1, 1},
        {5, 9, 60, 60, 9, 1},  {6, 77, 60, 60, 9, 77},
    };
    for (const Case& c : cases) {
        EmProto_EArchive ar = Loading(std::to_string(c.value) + " ");
        EXPECT_TRUE(r.ApplyFieldEdit(FieldPath{c.field}, ar));
        EXPECT_EQ(r.GetMaskStart(), c.start) << c.field;
        EXPECT_EQ(r.GetMaskEnd(), c.end) << c.field;
        EXPECT_EQ(r.GetStep(), c.step) << c.field;
        EXPECT_EQ(r.GetCount(), c.count) << c.field;
    }
    EmProto_EArchive untouched = Loading("5 ");
    EXPECT_FALSE(r.ApplyFieldEdit(FieldPath{}, untouched));
    // An empty path and an unknown field are refused before the value is read, so the archive
    // stays at position 0.
    EXPECT_FALSE(r.ApplyFieldEdit(FieldPath{7}, untouched));
    EXPECT_EQ(untouched.GetReadPosition(), 0u);

    EmProto_EAnyIpRouteRange x, y;
    std::list<EmProto_EAnyIpRouteRange*> list{&x, nullptr, &y};
    EmProto_EArchive masks = Loading("20 ");
    // One value is read and given to both ranges, and the null entry is skipped. The second path
    // element, 9, does not stop the edit.
    EXPECT_TRUE(EmProto_EAnyIpRouteRange::ApplyFieldEdit(list, FieldPath{4, 9}, masks));
    EXPECT_EQ(x.GetMaskStart(), 20);
    EXPECT_EQ(y.GetMaskEnd(), 20);
    std::vector<EmProto_EAnyIpRouteRange*> none;
    EmProto_EArchive read = Loading("30 ");
    EXPECT_FALSE(EmProto_EAnyIpRouteRange::ApplyFieldEdit(none, FieldPath{6}, read));
    EXPECT_TRUE(read.AtEnd());  // read once even with nobody to take it
}

TEST(AnyIpRouteRange, ArchiveVersions)
{
    EmProto_EAnyIpRouteRange r;
    r.SetAddress(Ip("10.0.0.0"));
    r.SetCount(3);
    r.SetEnabled(true);
    EmProto_EArchive out = Storing();
    out << r;
    const std::string text = out.ToText();
    // The text opens with the version, 2, followed by the component part and then the Enabled
    // flag, the final 1 here. The owned range comes after these nine numbers.
    EXPECT_EQ(text.substr(0, 17), "2 3 3 0 0 0 0 0 1");
    EmProto_EArchive in = Loading(text);
    EmProto_EAnyIpRouteRange back;
    in >> back;
    EXPECT_TRUE(back == r);
    EXPECT_TRUE(back.IsEnabled());
    EXPECT_TRUE(in.AtEnd());

    // Version 1: no component part.
    EmProto_EArchive range = Storing();
    EmProto_ConfigIPv4RouteRange v4(Ip("20.0.0.0"), 16, 16, 1, 9);
    EmProto_eHal::EmProto_ConfigIPRouteRange::SerializeDataOut(range, &v4);
    EmProto_EArchive old = Loading("1 1 " + range.ToText());
    old >> back;
    EXPECT_TRUE(back.IsEnabled());
    EXPECT_EQ(back.GetAddress().ToString(), "20.0.0.0");
    EXPECT_EQ(back.GetCount(), 9u);

    // A range of type 0 leaves nothing owned; readers fall back to the default.
    EmProto_EArchive empty = Loading("2 3 3 0 0 0 0 0 0 2 0 ");
    // back still owns the range from the load above, so this load has to drop it and not just
    // leave it alone.
    empty >> back;
    EXPECT_EQ(back.GetConfigRange(), nullptr);
    EXPECT_EQ(back.GetMaskStart(), 24);

    EmProto_EArchive bad = Loading("3 1 2 0 ");
    try {
        bad >> back;
        // Reached when the load did not throw, so an unknown version that is accepted fails the
        // test.
        FAIL();
    } catch (const EmProto_ESerializeError& e) {
        EXPECT_EQ(e.Function(), "EmProto_EAnyIpRouteRange::SerializeIn");
    }
}

// The length byte and the covered bytes come from the blob's own bytes, not
// from stale ones behind its size.
TEST(IpRoutePrefix, ReadsOnlyTheBytesTheBlobHolds)
{
    EmProto_EBlob blob;
    FillReused(blob, {0x14, 0x0A, 0x01, 0x20});
    // Offset 4 has to act like the end of the blob: the length counts as 0, the size is 1 and the
    // address stays zero.
    EXPECT_EQ(EmProto_EIpRoutePrefix::EncodedSizeAt(blob, 4), 1);
    EmProto_EIpRoutePrefix p;
    p.DecodeFromBlob(blob, 4, EmProto_EIPAddress::kFamilyIPv4);
    EXPECT_EQ(p.ToString(), "0.0.0.0/0");
    EXPECT_EQ(p.GetEncodedSize(), 1);
}
