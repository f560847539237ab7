#include <gtest/gtest.h>

#include "lsTestSupport.h"
#include "ospfConfigTestSupport.h"
#include "eOSPFInterface.h"
#include "eOSPFRouteRange.h"
#include "eOSPFRouter.h"
#include "eRouteRange.h"

using namespace lstest;
using ospfconfigtest::BasePart;
using ospfconfigtest::Blob;

namespace {

// What every router archive ends with after the version's own items.
std::string RouterTail(const EOSPFRouter& r)
{
    return Bytes(r.GetRouterId()) + Bytes(r.GetUserLSAGroups()) + BasePart<ELSRouter>(r);
}

}  // namespace

TEST(OSPFRouterArchive, DefaultRouterGolden)
{
    EOSPFRouter r;
    const std::string bier = Bytes(r.GetBierSubDomains());
    // SR off twice, no lists; then the timers, flags and the tail.
    EXPECT_EQ(Bytes(r), "17829903 0 0 0 " + bier + "0 0 0 0 0 0 0 1 33 5 1800 0 0 0 0 1 15 0 0 1 60 0 0 1 " +
                            RouterTail(r));
    EOSPFRouter back;
    Read(back, Bytes(r));
    EXPECT_EQ(Bytes(back), Bytes(r));
    EXPECT_TRUE(back.GetDiscardLearnedLSAs());
    EXPECT_EQ(back.GetRestartOptions(), 15);
}

TEST(OSPFRouterArchive, Version11ReadsNodeSidAndSrgb)
{
    EOSPFRouter model;
    const std::string head = "17829899 1 1 77 3 1 0 1 0 1 2 16000 8000 30000 100 ";  // 0x110100B
    const std::string rest = "4 50 6 1900 1 1 9 0 1 7 1 0 0 45 12 0 0 ";
    EOSPFRouter r;
    Read(r, head + rest + RouterTail(model));
    EXPECT_TRUE(r.SegmentRoutingEnabled);
    EXPECT_TRUE(r.AdvertiseNodeSid);
    EXPECT_EQ(r.NodeSidValue, 77u);
    EXPECT_EQ(r.NodeSidAlgorithm, 3);
    EXPECT_TRUE(r.NodeSidFlagNP);
    EXPECT_TRUE(r.NodeSidFlagL);
    EXPECT_EQ(r.SrgbRanges, (std::vector<EOSPFRouter::LabelRange>{{16000, 8000}, {30000, 100}}));
    EXPECT_TRUE(r.SrlbRanges.empty());
    EXPECT_FALSE(r.AdvertiseSrmsPreference);
    EXPECT_EQ(r.GetMaxFloodLSUpdatesPerBurst(), 4u);
    EXPECT_EQ(r.GetLSARefreshTime(), 1900u);
    EXPECT_TRUE(r.IsRouterABR());
    EXPECT_EQ(r.GetTrafficGroupId(), 9u);
    EXPECT_EQ(r.GetRestartOptions(), 7);
    EXPECT_EQ(r.GetLSAMaxAgeMinutes(), 45);
    EXPECT_EQ(r.GetMaxLSAsPerUpdatePacket(), 12);
    EXPECT_FALSE(r.GetGenerateRouterLSA());
}

TEST(OSPFRouterArchive, OldestAndUnknownVersions)
{
    EOSPFRouter model;
    EOSPFRouter r;
    Read(r, "17829889 " + RouterTail(model));
    EXPECT_TRUE(r.GetGenerateRouterLSA());
    EXPECT_EQ(r.GetLSAMaxAgeMinutes(), 60);
    EXPECT_EQ(SerializeErrorOf([&] { Read(r, "17829904 "); }), "EOSPFRouter::SerializeIn");
    // A count larger than what is left fails before anything is read.
    const std::string hostile = "17829903 0 0 0 " + Bytes(model.GetBierSubDomains()) + "0 0 0 0 0 99999 ";
    EXPECT_EQ(SerializeErrorOf([&] { Read(r, hostile); }), "EOSPFRouter::SerializeIn");
    EOSPFRouterList list;
    EXPECT_EQ(SerializeErrorOf([&] { Read(list, "17829890 "); }), "EOSPFRouterList::SerializeIn");
}

TEST(OSPFRouter, SetterRulesAndEdits)
{
    struct Case {
        uint32_t field;
        std::string data;
        bool gracefulRestart;
        bool rebuild;
        bool ok;
    } cases[] = {
        {8, "1 ", true, true, true}, {9, "0 ", true, true, true}, {21, "0 ", false, false, true},
        {21, "70000 ", false, false, true}, {25, "3 ", false, false, true}, {22, "5 ", false, false, true},
        {23, "5 ", false, false, true}, {4, Bytes(Blob({1, 2, 3, 4, 5, 6})), false, false, true},
        {4, Bytes(Blob({7, 8})), false, false, true}, {18, "1 ", false, false, false},
    };
    for (const Case& c : cases) {
        EOSPFRouter r;
        r.SetGracefulRestart(c.gracefulRestart);
        if (c.rebuild) {
            r.SetDiscardLearnedLSAs(false);
            r.SetRebuildAdjForLSDBChange(true);
        }
        EmProto_EArchive ar = Reader(c.data);
        EXPECT_EQ(EOSPFRouter::ApplyEdit({&r}, {0, c.field}, ar), c.ok) << c.field;
        switch (c.field) {
        case 8: EXPECT_FALSE(r.GetDiscardLearnedLSAs()); break;
        case 9: EXPECT_FALSE(r.GetRebuildAdjForLSDBChange()); break;
        case 21: EXPECT_EQ(r.GetInterFloodLSUpdateBurstGap(), c.data == "0 " ? 1u : 60000u); break;
        case 25: EXPECT_EQ(r.GetLSARefreshTime(), 5u); break;
        case 4:
            EXPECT_EQ(r.GetRouterId(), c.data.size() > 8 ? Blob({3, 4, 5, 6}) : Blob({0, 0, 7, 8}));
            break;
        default: break;
        }
    }
    EOSPFRouter r;
    EmProto_EArchive ar = Reader("1 ");
    EXPECT_FALSE(EOSPFRouter::ApplyEdit({&r}, {8}, ar));
    EXPECT_FALSE(EOSPFRouter::ApplyEdit({nullptr}, {0, 8}, ar));
    r.SetNodeSidValue(0x200000);
    EXPECT_EQ(r.GetNodeSidValue(), 0xFFFFFu);
    r.SetReasonSoftRestart(false);
    EXPECT_EQ(r.GetRestartOptions(), 13);
    EXPECT_EQ(r.GetFirstSrAlgorithm(), 0);
    // With graceful restart and discarding on, rebuilding stops discarding.
    EOSPFRouter g;
    g.SetGracefulRestart(true);
    g.SetRebuildAdjForLSDBChange(true);
    EXPECT_FALSE(g.GetDiscardLearnedLSAs());
}

TEST(OSPFRouter, CopiesKeepChildrenWithTheirParents)
{
    EOSPFRouter r;
    r.SetLocalId(4);
    r.AddInterface(EOSPFInterface());
    r.AddUserLSAGroup(EOSPFUserLSAGroup());
    EOSPFBierSubDomain domain;
    domain.AddEncapsulation({1, 2, 3000});
    r.AddBierSubDomain(domain);
    EOSPFRouter copy(r);
    EXPECT_EQ(copy.GetUserLSAGroup(1)->GetParentRouter(), &copy);
    EXPECT_EQ(copy.GetBierSubDomain(1)->GetParent(), &copy);
    EXPECT_NE(dynamic_cast<const EOSPFInterface*>(copy.GetInterfaceById(1)), nullptr);
    EXPECT_EQ(copy.GetInterfaceById(1)->GetParent(), &copy);
    EOSPFRouter other;
    other = r;
    EXPECT_EQ(other.GetLocalId(), 4u);
    EXPECT_EQ(other.GetBierSubDomain(1)->Encapsulations.size(), 1u);
    EXPECT_EQ(other.GetBierSubDomain(1)->GetParent(), &other);
    EmProto_EMultiComponentId ids;
    r.CollectUserLSAGroupIds(ids);
    EXPECT_EQ(ids, EmProto_EMultiComponentId(std::vector<uint32_t>{1, 4, 3}, std::vector<uint32_t>{1}));
}

TEST(OSPFRouteRangeArchive, Versions)
{
    EOSPFRouteRange model;
    const std::string base = BasePart<ELSRouteRange>(model);
    EOSPFRouteRange v1;
    Read(v1, "1 77 " + base + "2 ");
    EXPECT_EQ(v1.GetMetric(), 77u);
    EXPECT_EQ(v1.GetOrigin(), 2u);
    EXPECT_FALSE(v1.IsPropagateEnabled());
    EXPECT_FALSE(v1.PrefixSidEnabled);
    EOSPFRouteRange v3;
    Read(v3, "3 0 1 9 " + base + "0 ");
    EXPECT_TRUE(v3.IsPropagateEnabled());
    EXPECT_EQ(v3.GetMetric(), 9u);
    EOSPFRouteRange v0;
    Read(v0, "17829889 " + base + "4 ");
    EXPECT_EQ(v0.GetOrigin(), 4u);

    EOSPFRouteRange full;
    full.AdvertisePrefixSourceRouterId = true;
    full.PrefixSourceRouterId = 0x0A000001;
    full.PrefixSidEnabled = true;
    full.PrefixSidValue = 5;
    full.BierLabel = 1000;
    full.SetMetric(20);
    EOSPFRouteRange back;
    Read(back, Bytes(full));
    EXPECT_EQ(Bytes(back), Bytes(full));
    EXPECT_EQ(Bytes(full).substr(0, 13), "7 1 167772161");
    EXPECT_EQ(SerializeErrorOf([&] { Read(back, "8 "); }), "EOSPFRouteRange::SerializeIn");

    // Older link-state forms take the old range's metric within 24 bits.
    EmProto_ERouteRange old;
    old.SetMetric(0x2000000);
    EOSPFRouteRange legacy;
    Read(legacy, "17829889 17829890 1 " + Bytes(EmProto_EFlapInfo()) + Bytes(old) + "0 ");
    EXPECT_EQ(legacy.GetMetric(), 0xFFFFFFu);
}

TEST(OSPFRouteRange, EditsOrderingAndPaths)
{
    EOSPFRouteRange a, b;
    EmProto_EArchive metric = Reader("19088743 ");  // 0x1234567
    EXPECT_TRUE(EOSPFRouteRange::ApplyEdit({&a, &b}, {0, 0, 2}, metric));
    EXPECT_EQ(a.GetMetric(), 0xFFFFFFu);
    EXPECT_EQ(b.GetMetric(), 0xFFFFFFu);
    EmProto_EArchive origin = Reader("7 ");
    EXPECT_TRUE(EOSPFRouteRange::ApplyEdit({&a}, {0, 0, 1}, origin));
    EXPECT_EQ(a.GetOrigin(), 7u);
    EmProto_EArchive other = Reader("1 ");
    EXPECT_FALSE(EOSPFRouteRange::ApplyEdit({&a}, {0, 0, 4}, other));
    EXPECT_FALSE(EOSPFRouteRange::ApplyEdit({nullptr}, {0, 0, 3}, other));
    EXPECT_FALSE(EOSPFRouteRange::ApplyEdit({&a}, {0, 0}, other));

    EOSPFRouteRange x, y;
    x.SetMaskStart(20);
    y.SetMaskStart(22);
    EXPECT_TRUE(x < y);
    EXPECT_FALSE(y < x);
    y.SetMaskStart(20);
    x.SetMaskEnd(28);
    y.SetMaskEnd(30);
    EXPECT_TRUE(x < y);
    EXPECT_FALSE(x < x);

    EXPECT_EQ(EOSPFRouteRange::GetRouteRangeLocalId(EmProto_EComponentId(std::vector<uint32_t>{0, 1, 5, 2, 9})), 9u);
    EXPECT_EQ(EOSPFRouteRange::GetRouteRangeLocalId(EmProto_EComponentId(std::vector<uint32_t>{0, 1, 5, 1, 9})),
              0xFFFFFFFFu);
}
