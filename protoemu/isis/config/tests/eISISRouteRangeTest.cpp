// IS-IS route ranges: the archive form and its versions, the metric and
// external-bit rules under narrow and wide metrics, field edits, copies and
// the router's list.
#include <gtest/gtest.h>

#include <memory>

#include "lsTestSupport.h"
#include "isisConfigTestSupport.h"
#include "eISISRouteRange.h"
#include "eISISRouter.h"
#include "eRouteRange.h"

using namespace lstest;
using isisconfigtest::Blob;
using isisconfigtest::ReadWhole;

namespace {


// A range that lives in `router`'s list, so that its parent is the router.
EISISRouteRange& RangeIn(EISISRouter& router, const EISISRouteRange& model = EISISRouteRange())
{
    const uint32_t id = router.AddRouteRange(model);
    return *static_cast<EISISRouteRange*>(router.GetRouteRangeList().GetByID(id));
}

}  // namespace

TEST(ISISRouteRangeArchive, DefaultFormHasItsPlaceholders)
{
    EISISRouteRange r;
    const std::string expected = "17829904 0 "                  // version, placeholder entries
                                 "0 0 0 0 "                     // BIER on, IPA, two placeholders
                                 "0 0 0 0 0 0 0 0 " +           // BIER fields
                                 Bytes(Ip("0.0.0.0")) + "0 0 0 " // address block placeholder
                                 "0 1 " + Bytes(EmProto_EBlob()) + "0 "  // steps, placeholder
                                 "0 0 0 1 "                     // algorithm, R, SID on, first SID
                                 "0 0 0 0 0 "                   // N P E V L
                                 "0 0 0 " +                     // metric, up/down, external
                                 isisconfigtest::ArchivedAs<ELSRouteRange>(r);
    EXPECT_EQ(Bytes(r), expected);
}

TEST(ISISRouteRangeArchive, EachVersionEntersWhereItsFieldsBegin)
{
    ELSRouteRange base;
    base.SetLocalId(9);
    base.SetAddress(Ip("10.9.0.0"));
    const std::string entry = "1 1 1 1 1 1 1 4000 5000 ";
    // Segments by the version that introduced them, newest first.
    const std::vector<std::pair<uint32_t, std::string>> segments = {
        {0x10, "3 " + entry + entry + entry},
        {0xF, "1 "},
        {0xE, "5 "},
        {0xD, "9 "},
        {0xC, "1 "},
        {0xB, "2 3 100 2 1 6 7 9000 "},
        {0xA, Bytes(Ip("192.0.2.1")) + "1 9 99 "},
        {0x9, "1 "},
        {0x8, "4 " + Bytes(Blob({0, 1}))},
        {0x7, "1 "},
        {0x6, "128 "},
        {0x5, "1 1 500 "},
        {0x4, "1 1 1 1 1 "},
        {0x3, "70 1 "},
        {0x2, "1 "},
    };
    for (uint32_t v = 0x10; v >= 1; --v) {
        std::string archive = std::to_string(0x1101000 + v) + " ";
        for (const auto& s : segments) {
            if (s.first <= v) archive += s.second;
        }
        archive += isisconfigtest::ArchivedAs<ELSRouteRange>(base);
        EISISRouteRange r;
        SCOPED_TRACE(v);
        EXPECT_TRUE(ReadWhole(r, archive));
        EXPECT_EQ(r.bierEnabled, v >= 0xF);
        EXPECT_EQ(r.bierIpa, v >= 0xE ? 5 : 0);
        EXPECT_EQ(r.bierSubDomainId, v >= 0xB ? 2 : 0);
        EXPECT_EQ(r.bfrIdStart, v >= 0xB ? 100 : 0);
        EXPECT_EQ(r.bierLabel, v >= 0xB ? 9000u : 0u);
        EXPECT_EQ(r.ipv6StepEnabled, v >= 0x9);
        EXPECT_EQ(r.ipv4Step, v >= 0x8 ? 4u : 1u);
        EXPECT_EQ(r.ipv6Step, v >= 0x8 ? Blob({0, 1}) : EmProto_EBlob());
        EXPECT_EQ(r.sidAlgorithm, v >= 0x6 ? 128u : 0u);
        EXPECT_EQ(r.prefixSidEnabled, v >= 0x5);
        EXPECT_EQ(r.sidStart, v >= 0x5 ? 500u : 1u);
        EXPECT_EQ(r.prefixSidFlagL, v >= 0x4);
        EXPECT_EQ(r.GetStoredMetric(), v >= 0x3 ? 70u : 0u);
        EXPECT_EQ(r.GetUpDownBit(), v >= 0x3);
        EXPECT_EQ(r.GetExternalBit(), v >= 0x2);
        EXPECT_EQ(r.GetLocalId(), 9u);
        EXPECT_EQ(r.GetAddress(), Ip("10.9.0.0"));
    }
}

TEST(ISISRouteRangeArchive, RoundTripKeepsEveryField)
{
    EISISRouteRange r;
    r.SetLocalId(4);
    r.SetAddress(Ip("2001:db8::"));
    r.SetMetric(0x123456);
    r.SetUpDownBit(true);
    r.SetExternalBit(true);
    r.prefixSidFlagR = r.prefixSidFlagN = r.prefixSidFlagP = r.prefixSidFlagE = r.prefixSidFlagV = true;
    r.prefixSidFlagL = r.prefixSidEnabled = true;
    r.sidStart = 16000;
    r.sidAlgorithm = 1;
    r.ipv4Step = 3;
    r.ipv6Step = Blob({0, 0, 0, 1});
    r.ipv6StepEnabled = r.bierEnabled = r.bierMplsEncapEnabled = true;
    r.bierSubDomainId = 7;
    r.bierBar = 1;
    r.bierIpa = 2;
    r.bfrIdStart = 300;
    r.bfrIdStep = 2;
    r.bierBitStringLength = 4;
    r.bierMaxSi = 9;
    r.bierLabel = 20000;
    EISISRouteRange back;
    Read(back, Bytes(r));
    EXPECT_EQ(Bytes(back), Bytes(r));
    EXPECT_EQ(back.GetStoredMetric(), 0x123456u);
    EXPECT_EQ(back.ipv6Step, Blob({0, 0, 0, 1}));
    EXPECT_EQ(back.GetAddress(), Ip("2001:db8::"));
}

TEST(ISISRouteRangeArchive, UnknownVersionsAreSerializeErrors)
{
    EXPECT_EQ(SerializeErrorOf([] {
                  EISISRouteRange r;
                  Read(r, "17829905 ");
              }),
              "EISISRouteRange::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([] {
                  EISISRouteRangeList list;
                  Read(list, "17829890 ");
              }),
              "EISISRouteRangeList::SerializeIn");
    // A placeholder count that cannot fit in what follows.
    EXPECT_EQ(SerializeErrorOf([] {
                  EISISRouteRange r;
                  Read(r, "17829904 5 1 1 1 1 1 1 1 1 1 ");
              }),
              "EISISRouteRange::SerializeIn");
}

TEST(ISISRouteRangeArchive, LegacyBaseMetricIsCappedUnderNarrowMetrics)
{
    EmProto_ERouteRange old;
    old.SetAddress(Ip("192.0.2.0"));
    old.SetMetric(0x2000000);
    const std::string archive = "17829889 17829890 3 " + Bytes(EmProto_EFlapInfo()) + Bytes(old);
    EISISRouter router;
    EISISRouteRange& r = RangeIn(router);
    Read(r, archive);
    EXPECT_EQ(r.GetStoredMetric(), 0xFFFFFFu);
    EXPECT_EQ(r.GetAddress(), Ip("192.0.2.0"));
    EISISRouteRange loose;
    Read(loose, archive);
    EXPECT_EQ(loose.GetStoredMetric(), 0x2000000u);
}

TEST(ISISRouteRangeMetric, NarrowAndWideRules)
{
    EISISRouter router;
    EISISRouteRange& r = RangeIn(router);
    r.SetMetric(100);
    EXPECT_EQ(r.GetMetric(), 63u);
    EXPECT_EQ(r.GetStoredMetric(), 100u);
    router.SetWideMetric(true);
    EXPECT_EQ(r.GetMetric(), 100u);
    router.SetWideMetric(false);
    router.SetTEEnabled(true);  // traffic engineering implies wide metrics
    EXPECT_EQ(r.GetMetric(), 100u);
    router.SetTEEnabled(false);

    r.SetMetric(0x1000000);
    EXPECT_EQ(r.GetStoredMetric(), 0xFFFFFFu);
    router.SetWideMetric(true);
    r.SetMetric(0x1000000);
    EXPECT_EQ(r.GetStoredMetric(), 0x1000000u);
    r.SetMetric(0xFFFFFFFF);
    EXPECT_EQ(r.GetMetric(), 0xFE000000u);

    EISISRouteRange alone;
    alone.SetMetric(0xFFFFFFFF);
    EXPECT_EQ(alone.GetStoredMetric(), 0xFFFFFFFFu);
    EXPECT_EQ(alone.GetMetric(), 0xFE000000u);
    alone.SetMetric(100);
    EXPECT_EQ(alone.GetMetric(), 100u);
}

TEST(ISISRouteRangeMetric, ExternalBitHiddenForIPv4UnderWideMetrics)
{
    EISISRouter router;
    EISISRouteRange v4;
    v4.SetAddress(Ip("10.0.0.0"));
    v4.SetExternalBit(true);
    EISISRouteRange v6;
    v6.SetAddress(Ip("2001:db8::"));
    v6.SetExternalBit(true);
    EISISRouteRange& in4 = RangeIn(router, v4);
    EISISRouteRange& in6 = RangeIn(router, v6);
    EXPECT_TRUE(in4.GetExternalBit());
    EXPECT_TRUE(in6.GetExternalBit());
    router.SetWideMetric(true);
    EXPECT_FALSE(in4.GetExternalBit());
    EXPECT_TRUE(in6.GetExternalBit());
    EXPECT_TRUE(v4.GetExternalBit());  // no router: the stored bit
}

TEST(ISISRouteRangeEdit, FieldPaths)
{
    EISISRouter router;
    EISISRouteRange& a = RangeIn(router);
    EISISRouteRange& b = RangeIn(router);
    const std::vector<EISISRouteRange*> both = {&a, nullptr, &b};
    struct Case {
        std::vector<uint32_t> path;
        std::string value;
        bool applied;
        bool consumed;
    } cases[] = {
        {{0, 0, 2}, "70 ", true, true},
        {{0, 0, 1}, "1 ", true, true},
        {{0, 0, 3}, "1 ", true, true},
        {{0, 0, 4}, "1 ", false, false},
        {{0}, "1 ", false, false},
        {{}, "1 ", false, false},
        {{0, 1}, Bytes(EmProto_EFlapInfo()), true, true},
        {{EmProto_EAnyIpRouteRange::kFieldCount}, "12 ", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        EmProto_EArchive ar = Reader(c.value);
        EXPECT_EQ(EISISRouteRange::ApplyFieldEdit(both, c.path, ar), c.applied);
        EXPECT_EQ(ar.AtEnd(), c.consumed);
    }
    for (EISISRouteRange* r : {&a, &b}) {
        EXPECT_EQ(r->GetStoredMetric(), 70u);
        EXPECT_EQ(r->GetMetric(), 63u);
        EXPECT_TRUE(r->GetExternalBit());
        EXPECT_TRUE(r->GetUpDownBit());
        EXPECT_EQ(r->GetCount(), 12u);
    }
    EmProto_EArchive ar = Reader("5 ");
    EXPECT_FALSE(EISISRouteRange::ApplyFieldEdit({}, {0, 0, 2}, ar));
    EXPECT_TRUE(ar.AtEnd());
    EmProto_EArchive big = Reader("16777217 ");
    EXPECT_TRUE(EISISRouteRange::ApplyFieldEdit({&a}, {0, 0, 2}, big));
    EXPECT_EQ(a.GetStoredMetric(), 0xFFFFFFu);
}

TEST(ISISRouteRangeCopy, CopiesHaveNoRouterAndFactoriesMakeISISRanges)
{
    EISISRouter router;
    EISISRouteRange& r = RangeIn(router);
    r.SetMetric(40);
    r.bierLabel = 7;
    ASSERT_EQ(r.GetRouter(), &router);
    EISISRouteRange copy(r);
    EXPECT_EQ(copy.GetRouter(), nullptr);
    EXPECT_EQ(copy.bierLabel, 7u);
    EISISRouteRange assigned;
    assigned = r;
    EXPECT_EQ(assigned.GetStoredMetric(), 40u);
    EXPECT_EQ(assigned.GetRouter(), nullptr);
    // Assignment keeps the destination's router.
    EISISRouteRange& other = RangeIn(router);
    other = copy;
    EXPECT_EQ(other.GetRouter(), &router);
    EXPECT_EQ(other.GetLocalId(), r.GetLocalId());

    ELSRouteRange plain;
    plain.SetAddress(Ip("172.16.0.0"));
    plain.SetLocalId(6);
    EISISRouteRangeFactory factory;
    std::unique_ptr<ELSRouteRange> made(factory.CreateCopy(plain));
    auto* isis = dynamic_cast<EISISRouteRange*>(made.get());
    ASSERT_NE(isis, nullptr);
    EXPECT_EQ(isis->GetAddress(), Ip("172.16.0.0"));
    EXPECT_EQ(isis->GetLocalId(), 6u);
    EXPECT_EQ(isis->sidStart, 1u);
    EXPECT_EQ(isis->ipv4Step, 1u);
}

TEST(ISISRouteRangeList, RouterListsHoldISISRangesThroughCopiesAndArchives)
{
    EISISRouter router;
    EISISRouteRange model;
    model.SetMetric(30);
    model.SetUpDownBit(true);
    router.AddRouteRange(model);
    router.AddRouteRange(model);
    router.RemoveRouteRange(1);
    const auto& list = router.GetRouteRangeList();
    EXPECT_EQ(Bytes(list).rfind("17829889 17829889 1 2 ", 0), 0u);

    EISISRouter copy(router);
    const auto* range = dynamic_cast<const EISISRouteRange*>(copy.GetRouteRangeById(2));
    ASSERT_NE(range, nullptr);
    EXPECT_TRUE(range->GetUpDownBit());
    EXPECT_EQ(range->GetRouter(), &copy);

    EISISRouter read;
    Read(read.GetRouteRangeList(), Bytes(list));
    const auto* back = dynamic_cast<const EISISRouteRange*>(read.GetRouteRangeById(2));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetStoredMetric(), 30u);
    EXPECT_EQ(Bytes(read.GetRouteRangeList()), Bytes(list));
}

TEST(ISISRouteRangePath, ComponentIdUnderItsRouter)
{
    EISISRouter router;
    router.SetLocalId(3);
    EISISRouteRange& r = RangeIn(router);
    EmProto_EComponentId path;
    r.GetComponentId(path);
    EmProto_EComponentId routerPath;
    router.GetComponentId(routerPath);
    std::vector<uint32_t> ids, routerIds;
    path.CopyTo(ids);
    routerPath.CopyTo(routerIds);
    routerIds.push_back(ELSRouter::kRouteRangeList);
    routerIds.push_back(r.GetLocalId());
    EXPECT_EQ(ids, routerIds);
}
