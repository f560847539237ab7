// Extended IP reachability (type 135) and IPv6 reachability (types 236 and
// 237): goldens of the RFC 5305 and 5308 layouts, the entry sizes, Split by
// real sizes, the decoders and their dump lines.
#include <gtest/gtest.h>

#include "eISISClvPrefix.h"
#include "eISISClvSid.h"
#include "isisTestSupport.h"

using namespace IsisTest;

namespace {


// Builds a route with its sub-CLVs empty and up/down clear, so callers set those afterwards. A
// refused prefix is reported with EXPECT_TRUE because gtest's ASSERT macros can't be used in a
// function that returns a value; the route is returned even then.
EISISClvExIPERI::RouteData V4Route(const char* prefix, uint8_t length, uint32_t metric)
{
    EISISClvExIPERI::RouteData r;
    r.metric = metric;
    EXPECT_TRUE(r.SetPrefix(Ip(prefix), length));
    return r;
}


}  // namespace

TEST(ISISClvPrefix, IPv4EntryGoldens)
{
    EISISClvExIPERI clv;
    const auto route = V4Route("10.1.0.0", 16, 20);
    // Four metric octets, one control octet and as many prefix octets as the length needs: 16 bits
    // take two, so 4 + 1 + 2 = 7.
    EXPECT_EQ(7u, route.size);
    ASSERT_TRUE(clv.AddRoute(route));
    EXPECT_EQ("87 07 00 00 00 14 10 0A 01", EncodeHex(clv));

    // A prefix is cut to its length, not just to whole octets: /20 takes three octets and the
    // third, 255, becomes F0. A /0 has no prefix octets at all. Up/down is the control byte's top
    // bit, so /32 gives 0x80 + 0x20 = A0.
    const struct {
        const char* prefix;
        uint8_t length;
        bool upDown;
        std::string hex;
    } cases[] = {
        {"10.1.255.255", 20, false, "87 08 00 00 00 14 14 0A 01 F0"},
        {"0.0.0.0", 0, false, "87 05 00 00 00 14 00"},
        {"192.0.2.77", 32, true, "87 09 00 00 00 14 A0 C0 00 02 4D"},
    };
    for (const auto& c : cases) {
        EISISClvExIPERI one;
        auto r = V4Route(c.prefix, c.length, 20);
        r.upDown = c.upDown;
        ASSERT_TRUE(one.AddRoute(r));
        EXPECT_EQ(c.hex, EncodeHex(one));
        // GetTotalLength counts the type and length octets too, unlike the length byte inside the
        // CLV.
        EXPECT_EQ(Bytes(c.hex).GetSize(), one.GetTotalLength()) << c.hex;
    }

    // One attribute flags sub-CLV: the control byte's bit 6, the sub-CLV
    // length byte, then the sub-CLV.
    auto r = V4Route("10.1.0.0", 16, 20);
    auto flags = std::make_unique<EISISSubClvIPv4ExtendedReachabilityAttrFlags>();
    flags->flags = EISISSubClvIPv4ExtendedReachabilityAttrFlags::kReadvertised;
    // A null result means the sub-CLV was taken; a refused one gives a non-null result, as Bounds
    // shows. Taking it also updates the route's size.
    EXPECT_EQ(nullptr, r.AddSubClv(std::move(flags)));
    EXPECT_EQ(7u + 1 + 3, r.size);
    EISISClvExIPERI withSub;
    ASSERT_TRUE(withSub.AddRoute(r));
    // The length is 7 + 1 + 3 = 0x0B, and the control byte is 0x40 for the sub-CLVs plus 16 for
    // the prefix length, 0x50.
    EXPECT_EQ("87 0B 00 00 00 14 50 0A 01 03 04 01 40", EncodeHex(withSub));
}

TEST(ISISClvPrefix, IPv6EntryGoldens)
{
    EISISClvIPv6Reachability clv;
    EISISClvIPv6Reachability::RouteData r;
    r.metric = 10;
    r.external = true;
    ASSERT_TRUE(r.SetPrefix(Ip("2001:db8::"), 32));
    // Unlike the IPv4 entry, the prefix length has its own octet after the control byte, so the
    // fixed part is 6 and a /32 adds four: 10.
    EXPECT_EQ(10u, r.size);
    ASSERT_TRUE(clv.AddRoute(r));
    EXPECT_EQ("EC 0A 00 00 00 0A 40 20 20 01 0D B8", EncodeHex(clv));

    // A route left at its defaults is a valid ::/0 entry of six octets. The multi-topology CLV
    // puts two topology octets before its entries, which makes the length 8, and uses topology 2
    // when none is set.
    EISISClvIPv6Reachability::RouteData zero;
    EXPECT_EQ(6u, zero.size);
    EISISClvMTIPv6Reachability mt;
    ASSERT_TRUE(mt.AddRoute(zero));
    EXPECT_EQ("ED 08 00 02 00 00 00 00 00 00", EncodeHex(mt));
}

TEST(ISISClvPrefix, Bounds)
{
    EISISClvExIPERI clv;
    // 28 entries of /32 (9 bytes) take 252 bytes; a 29th does not fit.
    for (int i = 0; i < 28; ++i) ASSERT_TRUE(clv.AddRoute(V4Route("10.0.0.1", 32, 1)));
    // A 29th entry would make 261 octets, more than the one-byte length can hold. The refusal
    // leaves the entries already added as they were.
    EXPECT_FALSE(clv.AddRoute(V4Route("10.0.0.1", 32, 1)));
    EXPECT_EQ(28u * 9, clv.GetLength());

    EISISClvExIPERI::RouteData r;
    // The cap covers the whole entry. A /32 needs 9 octets and is refused with the size still at
    // the bare 5; a /8 needs 6 and fits. The flags sub-CLV would then add 1 + 3 and reach 10, so
    // it is refused too.
    r.maximum = 8;
    EXPECT_FALSE(r.SetPrefix(Ip("10.0.0.0"), 32));
    EXPECT_EQ(5u, r.size);
    EXPECT_TRUE(r.SetPrefix(Ip("10.0.0.0"), 8));
    auto flags = std::make_unique<EISISSubClvIPv4ExtendedReachabilityAttrFlags>();
    EXPECT_NE(nullptr, r.AddSubClv(std::move(flags)));
    // Adding null is not a refusal but changes nothing. With no sub-CLV held, index 0 gives null.
    EXPECT_EQ(nullptr, r.AddSubClv(nullptr));
    EXPECT_EQ(nullptr, r.GetSubClv(0));
}

TEST(ISISClvPrefix, SplitByEntrySizes)
{
    EISISClvExIPERI clv;
    // The first element fixes the list's type as a pair of const char* and int, and the braced
    // ones convert to it; hence the cast of the length.
    for (const auto& [prefix, length] : {std::pair{"10.1.0.0", 16}, {"10.2.0.0", 16}, {"10.3.0.0", 16}, {"10.4.0.0", 16}}) {
        ASSERT_TRUE(clv.AddRoute(V4Route(prefix, static_cast<uint8_t>(length), 1)));
    }
    // The third entry takes 12 bytes: an attribute flags sub-CLV of two
    // flag bytes and the sub-CLV length byte (7 + 1 + 4).
    EISISClvExIPERI sized;
    EISISClvExIPERI::RouteData e;
    for (unsigned i = 0; i < 4; ++i) {
        // The same variable is reused each time round, so GetRoute has to replace its sub-CLVs as
        // well: the fourth entry must come out at 7 octets, not with the third one's flags.
        ASSERT_TRUE(clv.GetRoute(i, e));
        if (i == 2) {
            auto flags = std::make_unique<EISISSubClvIPv4ExtendedReachabilityAttrFlags>();
            flags->extraLength = 1;
            e.AddSubClv(std::move(flags));
        }
        ASSERT_TRUE(sized.AddRoute(e));
    }
    EXPECT_EQ(7u + 7 + 12 + 7, sized.GetLength());
    std::unique_ptr<EISISClvField> first, rest;
    // Split cuts between entries. Two entries make 14, and a third would make 26, over the limit
    // of 20, so the first part gets 14 octets and the rest gets 12 + 7 = 19.
    sized.Split(20, first, rest);
    ASSERT_TRUE(first && rest);
    EXPECT_EQ(14u, first->GetLength());
    EXPECT_EQ(19u, rest->GetLength());
    // No split is made when the first entry alone is too big (6 is less than 7) or when all 33
    // octets fit. Both pointers still hold the parts of the earlier split, so Split must clear
    // them.
    for (uint32_t at : {6u, 33u, 40u}) {
        sized.Split(at, first, rest);
        EXPECT_FALSE(first || rest) << at;
    }

    EISISClvMTIPv6Reachability mt;
    mt.SetTopologyId(2);
    EISISClvIPv6Reachability::RouteData r;
    r.SetPrefix(Ip("2001:db8::"), 32);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(mt.AddRoute(r));
    // The limit includes the topology octets: 2 + 10 + 10 = 22 takes two entries exactly. Both
    // parts must stay type 237 and carry the topology.
    mt.Split(22, first, rest);
    ASSERT_TRUE(first && rest);
    EXPECT_EQ(237u, first->GetType());
    EXPECT_EQ(22u, first->GetLength());
    EXPECT_EQ(2u, static_cast<EISISClvMTIPv6Reachability&>(*rest).GetTopologyId());
}

TEST(ISISClvPrefix, DecodedCLVsEncodeAsReceived)
{
    // Among these are a metric with its top bit set (80 00 00 01), which must not be taken for a
    // flag, and two IPv6 /0 entries in a row, which show that an entry without prefix octets still
    // advances the walk.
    const char* cases[] = {
        "87 0C 00 00 00 0A 58 C0 00 02 03 04 01 40",
        "87 10 00 00 00 14 10 0A 01 80 00 00 01 20 C0 00 02 01",
        // Attribute flags of two bytes and an unknown sub-CLV, kept whole.
        "87 0F 00 00 00 0A 48 0A 08 04 02 40 01 FA 02 01 02",
        "EC 16 00 00 00 0A 20 40 20 01 0D B8 00 01 00 00 07 04 01 20 FA 02 01 02",
        "EC 0C 00 00 00 0A 80 00 00 00 00 01 00 00",
        "ED 0C 00 02 00 00 00 0A 40 20 20 01 0D B8",
    };
    for (const char* hex : cases) RoundTrip(hex);

    auto clv = RoundTrip("87 0F 00 00 00 0A 48 0A 08 04 02 40 01 FA 02 01 02");
    EISISClvExIPERI::RouteData r;
    ASSERT_TRUE(static_cast<EISISClvExIPERI&>(*clv).GetRoute(0, r));
    ASSERT_NE(nullptr, r.GetSubClv(1));
    EXPECT_EQ(2u, r.GetSubClv(0)->GetLength());
    EXPECT_EQ(0x40, static_cast<EISISSubClvIPv4ExtendedReachabilityAttrFlags&>(*r.GetSubClv(0)).flags);
    // An unknown sub-CLV reports type 0, although its received type, FA, is written back when it
    // is encoded.
    EXPECT_EQ(0u, r.GetSubClv(1)->GetType());

    auto mt = EISISClvField::Create(237, nullptr);
    // The topology is the low 12 bits, so F0 02 reads as 2. A CLV with no entries after the
    // topology is accepted.
    const EmProto_EBlob in = Bytes("ED 02 F0 02");
    EXPECT_EQ(4u, mt->Decode(in, 0, nullptr));
    EXPECT_EQ(2u, static_cast<EISISClvMTIPv6Reachability&>(*mt).GetTopologyId());
}

TEST(ISISClvPrefix, MalformedPartsAreDropped)
{
    // What is dropped also disappears from the encoding: the entry that loses its only sub-CLV has
    // its control byte go from 50 to 10, and an IPv6 length of 129 (0x81) leaves an empty CLV.
    const struct {
        const char* hex;
        unsigned entries;
        const char* again;
    } cases[] = {
        // A prefix length of 33: the walk ends there.
        {"87 0E 00 00 00 0A 10 0A 01 00 00 00 0A 21 0A 01", 1, "87 07 00 00 00 0A 10 0A 01"},
        // The second entry's prefix runs past the value.
        {"87 0A 00 00 00 0A 10 0A 01 00 00 00", 1, "87 07 00 00 00 0A 10 0A 01"},
        // A sub-CLV that runs past its entry's sub-CLV bytes is dropped.
        {"87 0C 00 00 00 0A 50 0A 01 03 04 02 40 01", 1, "87 07 00 00 00 0A 10 0A 01"},
        {"EC 07 00 00 00 0A 00 81 00", 0, "EC 00"},
    };
    for (const auto& c : cases) {
        const EmProto_EBlob in = Bytes(c.hex);
        auto clv = EISISClvField::Create(in.GetData()[0], nullptr);
        // Decode returns the full received size even when it drops entries, so a caller can step
        // to the next CLV. The total length below counts just what was kept.
        EXPECT_EQ(in.GetSize(), clv->Decode(in, 0, nullptr)) << c.hex;
        EXPECT_EQ(c.again, EncodeHex(*clv)) << c.hex;
        EXPECT_EQ(Bytes(c.again).GetSize(), clv->GetTotalLength()) << c.hex;
    }
    // The length byte claims 9 octets but 5 follow. A value cut off by the buffer fails as a whole
    // and returns 0, unlike a bad entry inside a complete value.
    const EmProto_EBlob shortValue = Bytes("87 09 00 00 00 0A 10");
    EXPECT_EQ(0u, EISISClvField::Create(135, nullptr)->Decode(shortValue, 0, nullptr));
}

TEST(ISISClvPrefix, DumpLines)
{
    EPacketDumpNode node;
    RoundTrip("87 0E 00 00 00 0A 58 C0 00 02 05 04 01 40 FA 00", &node);
    ASSERT_EQ(1u, node.GetChildCount());
    const EPacketDumpNode& e = *node.GetChild(0);
    EXPECT_EQ("192.0.2.0/24", e.GetText());
    // Five lines for the entry's own fields, then one child for each of its two sub-CLVs, types 4
    // and FA.
    ASSERT_EQ(7u, e.GetChildCount());
    EXPECT_EQ("Metric: 10", e.GetChild(0)->GetText());
    EXPECT_EQ("0... .... = Up/Down: Up", e.GetChild(1)->GetText());
    EXPECT_EQ(".1.. .... = Has Sub-Clvs", e.GetChild(2)->GetText());
    // This line shows the prefix's octet count, 3 for a /24; the length in bits appears in the
    // entry's title.
    EXPECT_EQ("Prefix Length: 3", e.GetChild(3)->GetText());
    EXPECT_EQ("192.0.2.0", e.GetChild(4)->GetText());
    EXPECT_EQ("Unknown IP Reachability Sub Clv", e.GetChild(5)->GetText());
    EXPECT_EQ("Code: Unknown IP Reachability Sub Clv (4)", e.GetChild(5)->GetChild(0)->GetText());
    // The dumped length covers the type and length octets as well: 2 + 1 for a one-byte value.
    EXPECT_EQ("Length: 3", e.GetChild(5)->GetChild(1)->GetText());

    EPacketDumpNode v6;
    RoundTrip("EC 0A 00 00 00 0A C0 20 20 01 0D B8", &v6);
    const EPacketDumpNode& f = *v6.GetChild(0);
    EXPECT_EQ("2001:DB8:0:0:0:0:0:0/32", f.GetText());
    ASSERT_EQ(5u, f.GetChildCount());
    EXPECT_EQ("1... .... = Up/Down: Down", f.GetChild(1)->GetText());
    EXPECT_EQ(".1.. .... = External", f.GetChild(2)->GetText());
    EXPECT_EQ("..0. .... = No Sub-Clvs", f.GetChild(3)->GetText());
}

TEST(ISISClvPrefix, FactoriesAndCopies)
{
    EXPECT_NE(nullptr, dynamic_cast<EISISSubClvIPv4ExtendedReachabilityAttrFlags*>(
                           ESubClvExIPEReachability::Create(4, nullptr).get()));
    EXPECT_NE(nullptr, dynamic_cast<EISISSubClvIPv6ExtendedReachabilityAttrFlags*>(
                           ESubClvIPv6Reachability::Create(4, nullptr).get()));
    for (uint32_t type : {0u, 5u, 99u}) {
        EXPECT_NE(nullptr, dynamic_cast<ESubClvExIPEUnknown*>(ESubClvExIPEReachability::Create(type, nullptr).get()));
    }
    EXPECT_NE(nullptr, dynamic_cast<ESubClvIPv6Unknown*>(ESubClvIPv6Reachability::Create(0, nullptr).get()));

    EISISClvExIPERI clv;
    auto r = V4Route("10.1.0.0", 16, 20);
    r.AddSubClv(std::make_unique<EISISSubClvIPv4ExtendedReachabilityAttrFlags>());
    clv.AddRoute(r);
    // With a source as second argument, Create copies it; with null it makes a new object.
    auto copy = EISISClvField::Create(135, &clv);
    EISISClvExIPERI::RouteData a, b;
    clv.GetRoute(0, a);
    static_cast<EISISClvExIPERI&>(*copy).GetRoute(0, b);
    // Copies share their sub-CLVs by pointer rather than cloning them, so a change made through
    // one route's sub-CLV would show in the others.
    EXPECT_EQ(a.GetSubClv(0), b.GetSubClv(0));
    EXPECT_EQ(EncodeHex(clv), EncodeHex(*copy));
}

// An entry with a prefix SID written into rooms too short for it: each
// field that fits is written, the rest skipped, and the length counts them
// all, as when the room holds the whole.
TEST(ISISClvPrefix, AnEntryInAShortRoomWritesWhatFits)
{
    EISISClvExIPERI clv;
    auto r = V4Route("10.1.0.0", 16, 20);
    auto sid = std::make_unique<EISISSubClvPrefixIPv4Sid>();
    sid->value.sid = 100;
    EXPECT_EQ(nullptr, r.AddSubClv(std::move(sid)));
    ASSERT_TRUE(clv.AddRoute(r));
    ASSERT_EQ(18u, clv.GetTotalLength());
    // Fields are written whole or not at all: room 5 leaves three octets for a four-octet metric,
    // so none are written. Once a field doesn't fit, nothing later is written either, even a
    // control byte that would. The length byte stays 0x10, as for the full entry.
    const struct {
        unsigned room;
        const char* hex;
    } cases[] = {
        {0, ""},
        {2, "87 10"},
        {5, "87 10"},
        {6, "87 10 00 00 00 14"},
        {8, "87 10 00 00 00 14 50"},
        {9, "87 10 00 00 00 14 50 0A 01"},
        {10, "87 10 00 00 00 14 50 0A 01 08"},
        {12, "87 10 00 00 00 14 50 0A 01 08 03 06"},
        {13, "87 10 00 00 00 14 50 0A 01 08 03 06 00"},
        {14, "87 10 00 00 00 14 50 0A 01 08 03 06 00 00"},
        {17, "87 10 00 00 00 14 50 0A 01 08 03 06 00 00"},
        {18, "87 10 00 00 00 14 50 0A 01 08 03 06 00 00 00 00 00 64"},
    };
    for (const auto& c : cases) {
        EmProto_EBlob out = Room(c.room);
        EXPECT_EQ(18u, clv.Encode(out, 0)) << c.room;
        EXPECT_EQ(c.hex, Hex(out)) << c.room;
    }
}

// Entries of every kind side by side (bare prefixes of 0 to 32 bits, an
// index SID, a label SID, a SID beside another sub-CLV, a prefix length
// above 32): in a room that holds them the bytes are the layout's, and in
// every shorter room what is written is the start of those bytes, the count
// is the same, and no octet past the size is touched.
TEST(ISISClvPrefix, MixedEntriesInEveryRoom)
{
    EISISClvExIPERI clv;
    ASSERT_TRUE(clv.AddRoute(V4Route("10.1.2.3", 24, 1)));
    auto indexed = V4Route("10.2.0.0", 16, 2);
    auto sid = std::make_unique<EISISSubClvPrefixIPv4Sid>();
    sid->value.sid = 0x01020304;
    EXPECT_EQ(nullptr, indexed.AddSubClv(std::move(sid)));
    ASSERT_TRUE(clv.AddRoute(indexed));
    ASSERT_TRUE(clv.AddRoute(V4Route("0.0.0.0", 0, 3)));
    auto labelled = V4Route("192.168.1.129", 25, 4);
    labelled.upDown = true;
    auto label = std::make_unique<EISISSubClvPrefixIPv4Sid>();
    // With both flags set (0x0C) the SID is written as a three-octet label, so the sub-CLV's
    // length is 5 instead of the 6 of an index. The /25 prefix also clears the last octet from 129
    // to 128.
    label->value.flags = EISISPrefixSidValue::kV | EISISPrefixSidValue::kL;
    label->value.sid = 0x12345;
    label->value.algorithm = 1;
    EXPECT_EQ(nullptr, labelled.AddSubClv(std::move(label)));
    ASSERT_TRUE(clv.AddRoute(labelled));
    auto two = V4Route("10.3.3.0", 24, 5);
    auto flags = std::make_unique<EISISSubClvIPv4ExtendedReachabilityAttrFlags>();
    flags->flags = EISISSubClvIPv4ExtendedReachabilityAttrFlags::kNode;
    EXPECT_EQ(nullptr, two.AddSubClv(std::move(flags)));
    auto second = std::make_unique<EISISSubClvPrefixIPv4Sid>();
    second->value.sid = 7;
    EXPECT_EQ(nullptr, two.AddSubClv(std::move(second)));
    ASSERT_TRUE(clv.AddRoute(two));
    ASSERT_TRUE(clv.AddRoute(V4Route("10.4.4.4", 32, 6)));
    auto wide = V4Route("10.5.5.5", 32, 7);
    // Set directly, since the length goes past the four octets of an IPv4 address. 40 bits take
    // five octets, the fifth written as zero, and the entry counts as 10 in the CLV's length.
    wide.prefixLength = 40;
    ASSERT_TRUE(clv.AddRoute(wide));

    const std::string whole =
        "87 55"
        " 00 00 00 01 18 0A 01 02"
        " 00 00 00 02 50 0A 02 08 03 06 00 00 01 02 03 04"
        " 00 00 00 03 00"
        " 00 00 00 04 D9 C0 A8 01 80 07 03 05 0C 01 01 23 45"
        " 00 00 00 05 58 0A 03 03 0B 04 01 20 03 06 00 00 00 00 00 07"
        " 00 00 00 06 20 0A 04 04 04"
        " 00 00 00 07 28 0A 05 05 05 00";
    const unsigned total = 2 + 0x55;
    ASSERT_EQ(whole, EncodeHex(clv));
    const EmProto_EBlob full = Bytes(whole);
    for (unsigned room = 0; room <= total + 4; ++room) {
        EmProto_EBlob out = Room(room);
        // The filler makes stray writes visible: an octet past the reported size that is no longer
        // 0xEE was touched by a field that did not fit.
        std::fill(out.GetData(), out.GetData() + room, 0xEE);
        EXPECT_EQ(total, clv.Encode(out, 0)) << room;
        // Checked first, and fatally, because the memcmp below reads that many octets from the
        // expected bytes.
        ASSERT_LE(out.GetSize(), full.GetSize()) << room;
        EXPECT_EQ(0, std::memcmp(out.GetData(), full.GetData(), out.GetSize())) << room;
        for (unsigned i = out.GetSize(); i < room; ++i) EXPECT_EQ(0xEE, out.GetData()[i]) << room << " " << i;
    }
}
