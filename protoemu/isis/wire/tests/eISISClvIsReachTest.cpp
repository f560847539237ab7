// Extended IS reachability (types 22 and 222) and the TE sub-CLVs: goldens
// of RFC 5305 layouts, the entry bounds, Split and the decoders.
#include <gtest/gtest.h>

#include "eISISClvIsReach.h"
#include "isisTestSupport.h"

using namespace IsisTest;

namespace {

EIsisPseudonodeId Node(uint8_t last, uint8_t circuit = 0)
{
    const unsigned char b[6] = {1, 2, 3, 4, 5, last};
    EIsisRouterId id;
    id.FromBytes(b);
    return EIsisPseudonodeId(id, circuit);
}

EISISClvExISReachability::NeighborData Entry(uint8_t last, uint32_t metric)
{
    EISISClvExISReachability::NeighborData e;
    e.neighborId = Node(last);
    e.metric = metric;
    return e;
}

std::unique_ptr<ESubClvTEDefaultMetric> TEMetric(uint32_t m)
{
    auto s = std::make_unique<ESubClvTEDefaultMetric>();
    s->metric = m;
    return s;
}

// Decodes with a fresh object of the factory, checks every byte was taken
// and that it encodes back to the same bytes.

}  // namespace

TEST(ISISClvIsReach, EntryGoldens)
{
    EISISClvExISReachability clv;
    ASSERT_TRUE(clv.AddNeighbor(Entry(6, 10)));
    EXPECT_EQ("16 0B 01 02 03 04 05 06 00 00 00 0A 00", EncodeHex(clv));

    EISISClvExISReachability te;
    auto e = Entry(6, 10);
    EXPECT_EQ(nullptr, e.AddSubClv(TEMetric(100)));
    EXPECT_EQ(5u, e.subClvLength);
    ASSERT_TRUE(te.AddNeighbor(e));
    EXPECT_EQ(16u, te.GetLength());
    EXPECT_EQ("16 10 01 02 03 04 05 06 00 00 00 0A 05 12 03 00 00 64", EncodeHex(te));

    // Only the low 24 bits of the metric reach the wire.
    EISISClvExISReachability wide;
    ASSERT_TRUE(wide.AddNeighbor(Entry(6, 0x12FFFFFE)));
    EXPECT_EQ("16 0B 01 02 03 04 05 06 00 FF FF FE 00", EncodeHex(wide));
}

TEST(ISISClvIsReach, BandwidthsInAnEntryGoOutAsTheirOwnEncodeWritesThem)
{
    // Signs, exponents and mantissas with bits above the 23 the wire
    // takes: the sub-CLV written within its entry and on its own agree.
    const EIEEFloat values[] = {EIEEFloat(0, 0x99, 0x6E6B28), EIEEFloat(1, 0xFF, 0xFFFFFFFF), EIEEFloat(3, 0x01, 0x00800001),
                                EIEEFloat()};
    for (const EIEEFloat& value : values) {
        for (bool reservable : {false, true}) {
            std::unique_ptr<ESubClvBandwidthBase> sub;
            if (reservable) {
                sub = std::make_unique<ESubClvMaxReservableLinkBandwidth>();
            } else {
                sub = std::make_unique<ESubClvMaxLinkBandwidth>();
            }
            sub->bandwidth = value;
            const std::string alone = EncodeHex(*sub);
            EISISClvExISReachability clv;
            auto e = Entry(6, 10);
            EXPECT_EQ(nullptr, e.AddSubClv(std::move(sub)));
            ASSERT_TRUE(clv.AddNeighbor(e));
            EXPECT_EQ("16 11 01 02 03 04 05 06 00 00 00 0A 06 " + alone, EncodeHex(clv));
        }
    }
}

TEST(ISISClvIsReach, SubClvGoldens)
{
    auto v4 = [](const char* t) {
        EmProto_EIPAddress a;
        a.FromString(t);
        return a;
    };
    ESubClvAdministrativeGroup group;
    group.groupMask = 0x80000001;
    ESubClvIPv4InterfaceAddress local;
    local.address = v4("10.0.0.1");
    ESubClvIPv4NeighborAddress remote;
    remote.address = v4("10.0.0.2");
    ESubClvIPv6InterfaceAddress12 local6;
    local6.address = v4("2001:db8::1");
    ESubClvMaxLinkBandwidth max;
    max.bandwidth.SetFromUnsigned(125000000);  // 1 Gbit/s in bytes per second
    ESubClvUnReservedLinkBandwidth unreserved;
    unreserved.SetUnreservedBandwidth(7, max.bandwidth);
    unreserved.SetUnreservedBandwidth(8, max.bandwidth);
    EISISSubClvLinkProtection protection;
    protection.capabilities = 0x08;
    ESubClvUnknown unknown;
    unknown.typeCode = 250;
    unknown.value = Bytes("01 02 03");

    const struct {
        const EGenericTlvField& item;
        std::string hex;
    } cases[] = {
        {group, "03 04 80 00 00 01"},
        {local, "06 04 0A 00 00 01"},
        {remote, "08 04 0A 00 00 02"},
        {local6, "0C 10 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01"},
        {max, "09 04 4C EE 6B 28"},
        {unreserved, "0B 20 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 4C "
                     "EE 6B 28"},
        {protection, "14 02 08 00"},
        {unknown, "FA 03 01 02 03"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.hex, EncodeHex(c.item));
        EXPECT_EQ(Bytes(c.hex).GetSize(), c.item.GetTotalLength()) << c.hex;
    }
    EXPECT_EQ(EIEEFloat(), unreserved.GetUnreservedBandwidth(8));
    EXPECT_EQ(0u, unknown.GetType());
}

TEST(ISISClvIsReach, ExtendedTEGoldens)
{
    const struct {
        uint32_t type;
        bool flag;
        uint32_t first;
        uint32_t second;
        std::string bytes;
        std::string hex;
    } cases[] = {
        // RFC 7308: the length byte counts octets.
        {14, false, 2, 0, "00 00 00 01 80 00 00 00", "0E 08 00 00 00 01 80 00 00 00"},
        {16, true, 0x10, 0, "", "10 03 81 00 10"},
        {16, false, 0x90, 1, "AA", "10 04 01 01 90 AA"},
        {33, true, 1000, 0, "", "21 04 80 00 03 E8"},
        {34, false, 900, 1100, "", "22 08 00 00 03 84 00 00 04 4C"},
        {35, true, 20, 0, "", "23 04 00 00 00 14"},
        {36, false, 3, 0, "", "24 04 00 00 00 03"},
    };
    for (const auto& c : cases) {
        ESubClvExISReachExntd s;
        s.subType = c.type;
        s.flag = c.flag;
        s.firstValue = c.first;
        s.secondValue = c.second;
        s.bytes = Bytes(c.bytes);
        s.UpdateLength(0);
        EXPECT_EQ(c.hex, EncodeHex(s));
        EXPECT_EQ(Bytes(c.hex).GetSize(), s.GetTotalLength()) << c.hex;
    }
    ESubClvExISReachExntd residual;
    residual.subType = 37;
    residual.bandwidth.SetFromUnsigned(125000000);
    residual.UpdateLength(0);
    EXPECT_EQ("25 04 4C EE 6B 28", EncodeHex(residual));
    EXPECT_EQ(128u, residual.GetMaxLength());
}

TEST(ISISClvIsReach, ApplicationAttributesCoverFollowingSubClvs)
{
    // An L-clear application-specific link attributes sub-CLV covers the
    // attribute sub-CLVs after it; the entry counts each of them once.
    auto e = Entry(6, 10);
    EXPECT_EQ(nullptr, e.AddSubClv(TEMetric(100)));
    auto asla = std::make_unique<ESubClvExISReachExntd>();
    asla->subType = 16;
    asla->firstValue = 0x10;
    asla->UpdateLength(5);
    EXPECT_EQ(nullptr, e.InsertSubClv(0, std::move(asla)));
    EXPECT_EQ(10u, e.subClvLength);
    EISISClvExISReachability clv;
    ASSERT_TRUE(clv.AddNeighbor(e));
    const std::string hex = "16 15 01 02 03 04 05 06 00 00 00 0A 0A 10 08 01 00 10 12 03 00 00 64";
    EXPECT_EQ(hex, EncodeHex(clv));
    auto back = RoundTrip(hex);
    EISISClvExISReachability::NeighborData got;
    ASSERT_TRUE(static_cast<EISISClvExISReachability&>(*back).GetNeighbor(0, got));
    ASSERT_EQ(2u, got.subClvs.size());
    EXPECT_EQ(16u, got.GetSubClv(0)->GetType());
    EXPECT_EQ(18u, got.GetSubClv(1)->GetType());
}

TEST(ISISClvIsReach, ApplicationAttributesWriteWhatTheirLengthStates)
{
    // Read on its own, an application-specific link attributes sub-CLV
    // holds the attribute sub-CLVs inside its length (RFC 8919 section 3)
    // and writes them back: its length byte states the bytes it writes.
    const struct {
        const char* what;
        const char* hex;
    } cases[] = {
        {"masks only", "10 03 81 00 10"},
        {"a user-defined mask and three bytes of attributes", "10 07 01 01 01 01 02 03 02"},
        {"a TE default metric inside", "10 08 01 00 10 12 03 00 00 64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EmProto_EBlob in = Bytes(c.hex);
        std::unique_ptr<ESubClvExISReachability> sub = ESubClvExISReachability::Create(16, nullptr);
        ASSERT_EQ(in.GetSize(), sub->Decode(in, 0, nullptr));
        EXPECT_EQ(in.GetSize(), sub->GetTotalLength());
        EXPECT_EQ(c.hex, EncodeHex(*sub));
        std::unique_ptr<ESubClvExISReachability> copy = ESubClvExISReachability::Create(16, sub.get());
        EXPECT_EQ(c.hex, EncodeHex(*copy));
    }
}

TEST(ISISClvIsReach, ApplicationAttributesNotFilledBySubClvsStayWhole)
{
    // The attribute bytes of this sub-CLV 16 hold a TE default metric and a
    // sub-CLV cut off at its end: they are not sub-CLVs that fill it, so
    // the entry keeps it whole, attributes inside, and reads on behind it.
    const std::string hex =
        "16 1C 01 02 03 04 05 06 00 00 00 0A 11 10 0A 01 00 10 12 03 00 00 64 01 02 12 03 00 00 0A";
    auto back = RoundTrip(hex);
    EISISClvExISReachability::NeighborData got;
    ASSERT_TRUE(static_cast<EISISClvExISReachability&>(*back).GetNeighbor(0, got));
    EXPECT_EQ(17u, got.subClvLength);
    ASSERT_EQ(2u, got.subClvs.size());
    EXPECT_EQ(16u, got.GetSubClv(0)->GetType());
    EXPECT_EQ(12u, got.GetSubClv(0)->GetTotalLength());
    EXPECT_EQ(18u, got.GetSubClv(1)->GetType());
    EXPECT_EQ(hex, EncodeHex(*RoundTrip(EncodeHex(*back))));
}

TEST(ISISClvIsReach, AddNeighborBounds)
{
    EISISClvExISReachability clv;
    for (uint8_t i = 0; i < 23; ++i) ASSERT_TRUE(clv.AddNeighbor(Entry(i, 1)));
    EXPECT_EQ(253u, clv.GetLength());
    EXPECT_FALSE(clv.AddNeighbor(Entry(99, 1)));
    EXPECT_EQ(23u, clv.GetCount());

    EISISClvMTExISReachability mt;
    for (uint8_t i = 0; i < 23; ++i) ASSERT_TRUE(mt.AddNeighbor(Entry(i, 1)));
    EXPECT_EQ(255u, mt.GetLength());
    EXPECT_FALSE(mt.AddNeighbor(Entry(99, 1)));

    EXPECT_TRUE(clv.RemoveNeighbor(Node(5)));
    EXPECT_FALSE(clv.RemoveNeighbor(Node(5)));
    EXPECT_EQ(242u, clv.GetLength());

    // A sub-CLV that would take the entry past its maximum comes back.
    auto e = Entry(1, 1);
    e.maxLength = 20;
    auto refused = e.AddSubClv(std::make_unique<ESubClvUnReservedLinkBandwidth>());
    EXPECT_NE(nullptr, refused);
    EXPECT_EQ(0u, e.subClvLength);
    EXPECT_EQ(nullptr, e.AddSubClv(nullptr));
}

TEST(ISISClvIsReach, SplitAtTheAverageEntrySize)
{
    EISISClvExISReachability clv;
    for (uint8_t i = 0; i < 20; ++i) ASSERT_TRUE(clv.AddNeighbor(Entry(i, 1)));
    std::unique_ptr<EISISClvField> first, rest;
    clv.Split(100, first, rest);
    ASSERT_TRUE(first && rest);
    EXPECT_EQ(99u, first->GetLength());
    EXPECT_EQ(121u, rest->GetLength());
    EXPECT_EQ(220u, clv.GetLength());
    EISISClvExISReachability::NeighborData e;
    ASSERT_TRUE(static_cast<EISISClvExISReachability&>(*rest).GetNeighbor(0, e));
    EXPECT_EQ(Node(9), e.neighborId);
    for (uint32_t at : {220u, 300u, 10u}) {
        clv.Split(at, first, rest);
        EXPECT_FALSE(first || rest) << at;
    }

    EISISClvMTExISReachability mt;
    mt.SetTopologyId(2);
    for (uint8_t i = 0; i < 20; ++i) ASSERT_TRUE(mt.AddNeighbor(Entry(i, 1)));
    mt.Split(102, first, rest);
    ASSERT_TRUE(first && rest);
    EXPECT_EQ(222u, first->GetType());
    EXPECT_EQ(9u, static_cast<EISISClvMTExISReachability&>(*first).GetCount());
    EXPECT_EQ(2u, static_cast<EISISClvMTExISReachability&>(*rest).GetTopologyId());
}

TEST(ISISClvIsReach, MultiTopologyWord)
{
    auto clv = EISISClvField::Create(222, nullptr);
    const EmProto_EBlob in = Bytes("DE 0D 80 02 01 02 03 04 05 06 00 00 00 0A 00");
    EXPECT_EQ(in.GetSize(), clv->Decode(in, 0, nullptr));
    auto& mt = static_cast<EISISClvMTExISReachability&>(*clv);
    EXPECT_EQ(2u, mt.GetTopologyId());
    EXPECT_EQ(1u, mt.GetCount());
    EXPECT_EQ("DE 0D 00 02 01 02 03 04 05 06 00 00 00 0A 00", EncodeHex(mt));
}

TEST(ISISClvIsReach, DecodedEntriesEncodeAsReceived)
{
    const char* cases[] = {
        // Every TE sub-CLV of RFC 5305 and RFC 6119 in one entry.
        "16 78 01 02 03 04 05 06 01 00 00 14 6D 03 04 00 00 00 0F 06 04 0A 00 00 01 08 04 0A 00 00 02 09 04 4C EE 6B 28 "
        "0A 04 4C EE 6B 28 0B 20 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 4C "
        "EE 6B 28 0C 10 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 0D 10 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 "
        "00 02 12 03 00 00 64 14 02 08 00",
        // Delay, loss and bandwidth metrics and an extended group.
        "16 2D 01 02 03 04 05 06 00 00 00 0A 22 0E 04 00 00 00 01 21 04 80 00 03 E8 22 08 00 00 03 84 00 00 04 4C 25 04 "
        "4C EE 6B 28 24 04 00 00 00 03",
        // An unknown sub-CLV and ones whose length their class cannot read
        // (a 3-byte group, a 5-byte TE metric, an extended group of 6
        // octets) are kept raw.
        "16 24 01 02 03 04 05 06 00 00 00 0A 19 FA 03 01 02 03 03 03 01 02 03 12 05 00 00 00 00 64 0E 06 01 02 03 04 05 "
        "06",
        // Two entries, the second a pseudonode.
        "16 16 01 02 03 04 05 06 00 00 00 0A 00 01 02 03 04 05 07 02 00 00 0B 00",
    };
    for (const char* hex : cases) RoundTrip(hex);
}

TEST(ISISClvIsReach, PartsThatRunPastTheirEndAreDropped)
{
    // The sub-CLV length says 8 but the sub-CLV inside takes 9: dropped,
    // and the entry re-encodes with the bytes it kept.
    auto clv = EISISClvField::Create(22, nullptr);
    EmProto_EBlob in = Bytes("16 13 01 02 03 04 05 06 00 00 00 0A 08 03 07 00 00 00 00 00 00");
    EXPECT_EQ(in.GetSize(), clv->Decode(in, 0, nullptr));
    EXPECT_EQ("16 0B 01 02 03 04 05 06 00 00 00 0A 00", EncodeHex(*clv));
    EXPECT_EQ(13u, clv->GetTotalLength());

    // The second entry's sub-CLVs run past the CLV's value: only the first
    // entry stays.
    in = Bytes("16 17 01 02 03 04 05 06 00 00 00 0A 00 01 02 03 04 05 07 00 00 00 0B 05 12");
    EXPECT_EQ(in.GetSize(), clv->Decode(in, 0, nullptr));
    EXPECT_EQ(1u, static_cast<EISISClvExISReachability&>(*clv).GetCount());

    // A value that runs past the data is refused whole.
    in = Bytes("16 20 01 02 03 04 05 06 00 00 00 0A 00");
    EXPECT_EQ(0u, clv->Decode(in, 0, nullptr));

    // An MT value too short for the topology word.
    in = Bytes("DE 01 00");
    EXPECT_EQ(0u, EISISClvField::Create(222, nullptr)->Decode(in, 0, nullptr));
}

TEST(ISISClvIsReach, DumpLines)
{
    EPacketDumpNode node;
    RoundTrip("16 22 01 02 03 04 05 06 00 00 00 0A 17 12 03 00 00 64 0C 10 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01",
              &node);
    ASSERT_EQ(1u, node.GetChildCount());
    const EPacketDumpNode& n = *node.GetChild(0);
    EXPECT_EQ("Neighbor 01 02 03 04 05 06 00 ", n.GetText());
    ASSERT_EQ(5u, n.GetChildCount());
    EXPECT_EQ("Metric: 10", n.GetChild(1)->GetText());
    EXPECT_EQ("Sub-Tlv Length: 23", n.GetChild(2)->GetText());
    const EPacketDumpNode& metric = *n.GetChild(3);
    EXPECT_EQ("TE Default Metric", metric.GetText());
    ASSERT_EQ(3u, metric.GetChildCount());
    EXPECT_EQ("Code: TE Default Metric (18)", metric.GetChild(0)->GetText());
    EXPECT_EQ("Length: 5", metric.GetChild(1)->GetText());
    EXPECT_EQ("TE Default Metric: 100", metric.GetChild(2)->GetText());
    EXPECT_EQ(15u, metric.GetChild(2)->GetPosition());
    const EPacketDumpNode& v6 = *n.GetChild(4);
    EXPECT_EQ("Unknown IS Reachability Sub Clv", v6.GetText());
    ASSERT_EQ(2u, v6.GetChildCount());
    EXPECT_EQ("Code: Unknown IS Reachability Sub Clv (12)", v6.GetChild(0)->GetText());
}

TEST(ISISClvIsReach, CopiesShareSubClvs)
{
    auto e = Entry(6, 10);
    e.AddSubClv(TEMetric(100));
    EISISClvExISReachability clv;
    clv.AddNeighbor(e);
    auto copy = EISISClvField::Create(22, &clv);
    EISISClvExISReachability::NeighborData a, b;
    clv.GetNeighbor(0, a);
    static_cast<EISISClvExISReachability&>(*copy).GetNeighbor(0, b);
    EXPECT_EQ(a.GetSubClv(0), b.GetSubClv(0));
    EXPECT_EQ(nullptr, a.GetSubClv(1));

    auto made = ESubClvExISReachability::Create(34, nullptr);
    EXPECT_EQ(34u, made->GetType());
    EXPECT_NE(nullptr, dynamic_cast<ESubClvUnknown*>(ESubClvExISReachability::Create(200, nullptr).get()));
    ESubClvTEDefaultMetric source;
    source.metric = 7;
    auto copied = ESubClvExISReachability::Create(18, &source);
    EXPECT_EQ(7u, static_cast<ESubClvTEDefaultMetric&>(*copied).metric);
}

// An entry with TE sub-CLVs written into rooms too short for it: each field
// that fits is written, the rest skipped, and the length counts them all,
// as when the room holds the whole.
TEST(ISISClvIsReach, AnEntryInAShortRoomWritesWhatFits)
{
    EISISClvExISReachability clv;
    auto e = Entry(6, 10);
    auto local = std::make_unique<ESubClvIPv4InterfaceAddress>();
    local->address = Ip("10.0.0.1");
    EXPECT_EQ(nullptr, e.AddSubClv(std::move(local)));
    auto max = std::make_unique<ESubClvMaxLinkBandwidth>();
    max->bandwidth.SetFromUnsigned(125000000);
    EXPECT_EQ(nullptr, e.AddSubClv(std::move(max)));
    EXPECT_EQ(nullptr, e.AddSubClv(TEMetric(100)));
    ASSERT_TRUE(clv.AddNeighbor(e));
    ASSERT_EQ(30u, clv.GetTotalLength());
    const struct {
        unsigned room;
        const char* hex;
    } cases[] = {
        {0, ""},
        {1, "16"},
        {2, "16 1C"},
        {8, "16 1C"},
        {9, "16 1C 01 02 03 04 05 06 00"},
        {12, "16 1C 01 02 03 04 05 06 00 00 00 0A"},
        {13, "16 1C 01 02 03 04 05 06 00 00 00 0A 11"},
        {14, "16 1C 01 02 03 04 05 06 00 00 00 0A 11 06"},
        {18, "16 1C 01 02 03 04 05 06 00 00 00 0A 11 06 04"},
        {19, "16 1C 01 02 03 04 05 06 00 00 00 0A 11 06 04 0A 00 00 01"},
        {20, "16 1C 01 02 03 04 05 06 00 00 00 0A 11 06 04 0A 00 00 01 09"},
        {24, "16 1C 01 02 03 04 05 06 00 00 00 0A 11 06 04 0A 00 00 01 09 04"},
        {25, "16 1C 01 02 03 04 05 06 00 00 00 0A 11 06 04 0A 00 00 01 09 04 4C EE 6B 28"},
        {29, "16 1C 01 02 03 04 05 06 00 00 00 0A 11 06 04 0A 00 00 01 09 04 4C EE 6B 28 12 03"},
        {30, "16 1C 01 02 03 04 05 06 00 00 00 0A 11 06 04 0A 00 00 01 09 04 4C EE 6B 28 12 03 00 00 64"},
    };
    for (const auto& c : cases) {
        EmProto_EBlob out = Room(c.room);
        EXPECT_EQ(30u, clv.Encode(out, 0)) << c.room;
        EXPECT_EQ(c.hex, Hex(out)) << c.room;
    }
}

TEST(ISISClvIsReach, SplitPiecesHoldTheWholeEntriesAndLeaveTheOriginal)
{
    // The full type-22 and type-135 LSPs: each reachability CLV cut at every
    // offset; where it cuts, the two pieces' values one after the other are
    // the whole value, each piece of the original's type, and the original
    // still encodes as before.
    const auto value = [](const EISISClvField& clv) {
        EmProto_EBlob b = Room(clv.GetTotalLength());
        clv.Encode(b, 0);
        return std::vector<unsigned char>(b.GetData() + 2, b.GetData() + b.GetSize());
    };
    for (bool prefixes : {false, true}) {
        const EISISLinkStateL2 lsp = FullReachabilityLsp(prefixes);
        unsigned cuts = 0;
        for (const EISISClvPtr& clv : lsp.GetClvs()) {
            if (clv->GetType() != 22 && clv->GetType() != 135) continue;
            const std::vector<unsigned char> whole = value(*clv);
            for (uint32_t at = 0; at <= clv->GetLength() + 1; ++at) {
                std::unique_ptr<EISISClvField> first, rest;
                clv->Split(at, first, rest);
                ASSERT_EQ(first == nullptr, rest == nullptr) << at;
                if (first == nullptr) continue;
                ++cuts;
                EXPECT_EQ(clv->GetType(), first->GetType());
                EXPECT_EQ(clv->GetType(), rest->GetType());
                EXPECT_EQ(clv->GetLength(), first->GetLength() + rest->GetLength()) << at;
                std::vector<unsigned char> joined = value(*first);
                const std::vector<unsigned char> second = value(*rest);
                EXPECT_EQ(first->GetLength(), joined.size()) << at;
                joined.insert(joined.end(), second.begin(), second.end());
                ASSERT_EQ(whole, joined) << (prefixes ? "type 135 at " : "type 22 at ") << at;
                first.reset();
                ASSERT_EQ(whole, value(*clv)) << at;
                ASSERT_EQ(second, value(*rest)) << at;
            }
        }
        EXPECT_GT(cuts, 100u) << prefixes;
    }
}

// Entries of every kind side by side (the fixed TE sub-CLVs, an interface
// address that holds an IPv6 address, an IPv6 address sub-CLV, link
// protection, an entry without sub-CLVs), in the plain and the
// multi-topology CLV: in a room that holds them the bytes are the layout's,
// and in every shorter room what is written is the start of those bytes,
// the count is the same, and no octet past the size is touched.
TEST(ISISClvIsReach, MixedEntriesInEveryRoom)
{
    auto fill = [](EISISClvExISReachability& clv) {
        auto e = Entry(1, 10);
        auto local = std::make_unique<ESubClvIPv4InterfaceAddress>();
        local->address = Ip("10.0.0.1");
        EXPECT_EQ(nullptr, e.AddSubClv(std::move(local)));
        auto remote = std::make_unique<ESubClvIPv4NeighborAddress>();
        remote->address = Ip("10.0.0.2");
        EXPECT_EQ(nullptr, e.AddSubClv(std::move(remote)));
        auto max = std::make_unique<ESubClvMaxLinkBandwidth>();
        max->bandwidth.SetFromUnsigned(125000000);
        EXPECT_EQ(nullptr, e.AddSubClv(std::move(max)));
        auto reservable = std::make_unique<ESubClvMaxReservableLinkBandwidth>();
        reservable->bandwidth.SetFromUnsigned(1000);
        EXPECT_EQ(nullptr, e.AddSubClv(std::move(reservable)));
        EXPECT_EQ(nullptr, e.AddSubClv(TEMetric(0x123456)));
        auto group = std::make_unique<ESubClvAdministrativeGroup>();
        group->groupMask = 0x80000001;
        EXPECT_EQ(nullptr, e.AddSubClv(std::move(group)));
        ASSERT_TRUE(clv.AddNeighbor(e));
        ASSERT_TRUE(clv.AddNeighbor(Entry(2, 0xABCDEF)));
        auto v6 = Entry(3, 30);
        auto wide = std::make_unique<ESubClvIPv4InterfaceAddress>();
        wide->address = Ip("2001:db8::1");
        EXPECT_EQ(nullptr, v6.AddSubClv(std::move(wide)));
        auto v6local = std::make_unique<ESubClvIPv6InterfaceAddress12>();
        v6local->address = Ip("2001:db8::2");
        EXPECT_EQ(nullptr, v6.AddSubClv(std::move(v6local)));
        auto protection = std::make_unique<EISISSubClvLinkProtection>();
        protection->capabilities = 0x08;
        EXPECT_EQ(nullptr, v6.AddSubClv(std::move(protection)));
        EXPECT_EQ(nullptr, v6.AddSubClv(TEMetric(7)));
        ASSERT_TRUE(clv.AddNeighbor(v6));
    };
    EISISClvExISReachability plain;
    fill(plain);
    EISISClvMTExISReachability topology;
    fill(topology);
    const std::string entries =
        " 01 02 03 04 05 01 00 00 00 0A 23"
        " 06 04 0A 00 00 01 08 04 0A 00 00 02 09 04 4C EE 6B 28 0A 04 44 7A 00 00 12 03 12 34 56 03 04 80 00 00 01"
        " 01 02 03 04 05 02 00 AB CD EF 00"
        " 01 02 03 04 05 03 00 00 00 1E 2D"
        " 06 10 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01"
        " 0C 10 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 02"
        " 14 02 08 00 12 03 00 00 07";
    const struct {
        EISISClvExISReachability* clv;
        std::string whole;
    } cases[] = {
        {&plain, "16 71" + entries},
        {&topology, "DE 73 00 02" + entries},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.whole, EncodeHex(*c.clv));
        const EmProto_EBlob full = Bytes(c.whole);
        for (unsigned room = 0; room <= full.GetSize() + 4; ++room) {
            EmProto_EBlob out = Room(room);
            std::fill(out.GetData(), out.GetData() + room, 0xEE);
            EXPECT_EQ(full.GetSize(), c.clv->Encode(out, 0)) << room;
            ASSERT_LE(out.GetSize(), full.GetSize()) << room;
            EXPECT_EQ(0, std::memcmp(out.GetData(), full.GetData(), out.GetSize())) << room;
            for (unsigned i = out.GetSize(); i < room; ++i) EXPECT_EQ(0xEE, out.GetData()[i]) << room << " " << i;
        }
    }
}

// The two pieces of a Split share one block: each outlives the whole and
// the other, a piece grows after the cut, and together they encode as the
// whole did; the sub-CLVs stay shared with the whole.
TEST(ISISClvIsReach, SplitPiecesOutliveEachOtherAndTheWhole)
{
    auto whole = std::make_unique<EISISClvExISReachability>();
    for (uint8_t i = 0; i < 8; ++i) {
        auto e = Entry(i, 10u + i);
        auto local = std::make_unique<ESubClvIPv4InterfaceAddress>();
        local->address = Ip("10.0.0.1");
        EXPECT_EQ(nullptr, e.AddSubClv(std::move(local)));
        EXPECT_EQ(nullptr, e.AddSubClv(TEMetric(100u + i)));
        if (i % 2 == 0) {
            EXPECT_EQ(nullptr, e.AddSubClv(TEMetric(7)));
        }
        ASSERT_TRUE(whole->AddNeighbor(e));
    }
    const std::string encoded = EncodeHex(*whole);
    EISISClvExISReachability::NeighborData kept;
    ASSERT_TRUE(whole->GetNeighbor(3, kept));
    const ESubClvExISReachability* shared = kept.GetSubClv(1);
    std::unique_ptr<EISISClvField> first, rest;
    whole->Split(whole->GetLength() / 2, first, rest);
    ASSERT_TRUE(first && rest);
    auto& a = static_cast<EISISClvExISReachability&>(*first);
    auto& b = static_cast<EISISClvExISReachability&>(*rest);
    EXPECT_EQ(8u, a.GetCount() + b.GetCount());
    EISISClvExISReachability::NeighborData piece;
    ASSERT_TRUE(a.GetCount() > 3 ? a.GetNeighbor(3, piece) : b.GetNeighbor(3 - a.GetCount(), piece));
    EXPECT_EQ(shared, piece.GetSubClv(1));
    whole.reset();
    kept = EISISClvExISReachability::NeighborData();
    piece = EISISClvExISReachability::NeighborData();

    // The entries of both pieces in order are the whole's.
    const std::string firstHex = EncodeHex(a);
    const std::string restHex = EncodeHex(b);
    EXPECT_EQ(encoded.substr(6), firstHex.substr(6) + " " + restHex.substr(6));
    EXPECT_EQ(a.GetLength() + b.GetLength(), (encoded.size() + 1) / 3 - 2);

    first.reset();
    auto more = Entry(9, 1);
    EXPECT_EQ(nullptr, more.AddSubClv(TEMetric(5)));
    ASSERT_TRUE(b.AddNeighbor(more));
    EXPECT_EQ(restHex.substr(6) + " 01 02 03 04 05 09 00 00 00 01 05 12 03 00 00 05", EncodeHex(b).substr(6));
    rest.reset();
}
