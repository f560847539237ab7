#include <gtest/gtest.h>

#include <cstring>

#include "lsTestSupport.h"
#include "eOSPFBierSubDomain.h"
#include "eOSPFInterface.h"
#include "eOSPFLSA.h"
#include "eOSPFLearnedLSAsFilter.h"
#include "eOSPFNetworkRange.h"
#include "eOSPFRouter.h"
#include "eOSPFSRMappingServerMapping.h"

using namespace lstest;

namespace {

EmProto_EBlob Id(unsigned char a, unsigned char b, unsigned char c, unsigned char d)
{
    const unsigned char bytes[4] = {a, b, c, d};
    return EmProto_EBlob(bytes, 4);
}

uint32_t RouterId(unsigned char a, unsigned char b, unsigned char c, unsigned char d)
{
    uint32_t id = 0;
    const unsigned char bytes[4] = {a, b, c, d};
    std::memcpy(&id, bytes, 4);
    return id;
}

EmProto_EComponentId P(std::vector<uint32_t> ids)
{
    return EmProto_EComponentId(ids);
}

// A learned LSA of any LS type number, classes or not.
class AnyTypeLSA : public EOSPFLSARouter {
public:
    AnyTypeLSA(uint8_t type, uint32_t id, uint32_t router) : m_type(type)
    {
        m_header.linkStateId = id;
        m_header.advertisingRouter = router;
    }
    uint8_t GetLSType() const override { return m_type; }

private:
    uint8_t m_type;
};

}  // namespace

TEST(OSPFLearnedLSAsFilter, Matches)
{
    const EmProto_EBlob a = Id(10, 0, 0, 1);
    const uint32_t ida = RouterId(10, 0, 0, 1), idb = RouterId(10, 0, 0, 2);
    EOSPFLearnedLSAsFilter off;
    for (uint8_t type : {1, 6, 12}) EXPECT_TRUE(off.Matches(AnyTypeLSA(type, ida, ida)));
    EOSPFLearnedLSAsFilter on;
    on.SetFilterEnabled(true);
    for (uint8_t type = 0; type <= 12; ++type) {
        const bool known = type != 0 && type != 6 && type != 8 && type != 12;
        EXPECT_EQ(on.Matches(AnyTypeLSA(type, ida, ida)), known) << int(type);
    }
    on.SetIncludeNSSALSA(false);
    EOSPFLSANSSA nssa;
    EXPECT_FALSE(on.Matches(nssa));
    EXPECT_TRUE(on.Matches(EOSPFLSAExternalAS()));

    struct Case {
        bool matchId, excludeId, matchRouter, excludeRouter;
        uint32_t id;
        uint32_t router;
        bool passes;
    } cases[] = {
        {true, false, false, false, ida, idb, true},   {true, false, false, false, idb, ida, false},
        {true, true, false, false, ida, idb, false},   {true, true, false, false, idb, ida, true},
        {true, false, true, false, ida, ida, true},    {true, false, true, false, idb, ida, false},
        {false, false, true, true, idb, ida, false},   {false, false, true, true, idb, idb, true},
    };
    for (const Case& c : cases) {
        EOSPFLearnedLSAsFilter f;
        f.SetFilterEnabled(true);
        f.SetMatchLinkStateID(c.matchId);
        f.SetExcludeLinkStateID(c.excludeId);
        f.SetMatchAdvertisingRouter(c.matchRouter);
        f.SetExcludeAdvertisingRouter(c.excludeRouter);
        f.SetLinkStateID(a);
        f.SetAdvertisingRouter(a);
        EOSPFLSARouter lsa;
        lsa.GetHeader().linkStateId = c.id;
        lsa.GetHeader().advertisingRouter = c.router;
        EXPECT_EQ(f.Matches(lsa), c.passes);
    }
}

TEST(OSPFLearnedLSAsFilter, Archive)
{
    EOSPFLearnedLSAsFilter f;
    f.SetFilterEnabled(true);
    f.SetIncludeNSSALSA(false);
    f.SetLinkStateID(Id(1, 2, 3, 4));
    const std::string ids = Bytes(Id(1, 2, 3, 4)) + Bytes(Id(0, 0, 0, 0));
    EXPECT_EQ(Bytes(f), "2 0 1 1 1 1 1 1 1 1 1 0 0 0 0 " + ids + ids);
    EOSPFLearnedLSAsFilter back;
    Read(back, Bytes(f));
    EXPECT_EQ(back, f);
    EOSPFLearnedLSAsFilter v1;
    Read(v1, "1 1 1 1 1 1 1 1 1 1 0 0 0 0 " + ids + Bytes(Id(9, 9, 9, 9)) + Bytes(Id(8, 8, 8, 8)));
    EXPECT_TRUE(v1.GetIncludeNSSALSA());
    EXPECT_EQ(v1.GetLinkStateID(), Id(9, 9, 9, 9));
    EXPECT_EQ(v1.GetAdvertisingRouter(), Id(8, 8, 8, 8));
    EXPECT_EQ(SerializeErrorOf([&] { Read(v1, "3 "); }), "EOSPFLearnedLSAsFilter::SerializeIn");
}

TEST(OSPFSRMappingAndBier, ArchivesAndPaths)
{
    EOSPFSRMappingServerMapping m;
    m.SetLocalId(6);
    m.StartSID = 40;
    m.LFlag = true;
    EXPECT_EQ(Bytes(m), "17829890 " + Bytes(kComponent) + "6 0 0 0 0 0 40 0 0 0 0 0 1 ");
    EOSPFSRMappingServerMapping back;
    Read(back, "17829889 6 1 0 0 0 0 40 0 0 0 0 0 1 ");
    EXPECT_EQ(back.GetLocalId(), 6u);
    EXPECT_TRUE(back.IsEnabled());
    EXPECT_TRUE(back.LFlag);
    back.Reset();
    EXPECT_EQ(back.GetLocalId(), 6u);
    EXPECT_FALSE(back.IsEnabled());
    EXPECT_EQ(SerializeErrorOf([&] { Read(back, "3 "); }), "EOSPFSRMappingServerMapping::SerializeIn");

    EOSPFBierSubDomain d;
    d.SubDomainId = 4;
    d.AddEncapsulation({5, 1, 1000});
    d.AddEncapsulation({6, 2, 2000});
    d.SetLocalId(3);
    EXPECT_EQ(Bytes(d), "17829890 " + Bytes(kComponent) + "0 0 4 0 0 2 5 1 1000 6 2 2000 3 ");
    EOSPFBierSubDomain dback;
    Read(dback, Bytes(d));
    EXPECT_EQ(dback.Encapsulations, d.Encapsulations);
    EXPECT_EQ(dback.EncapsulationCount, 2);
    Read(dback, "17829889 0 0 0 0 0 0 9 ");
    EXPECT_TRUE(dback.Encapsulations.empty());
    EXPECT_EQ(dback.GetLocalId(), 9u);
    EXPECT_EQ(SerializeErrorOf([&] { Read(dback, "17829889 0 0 0 0 0 5000 "); }), "EOSPFBierSubDomain::SerializeIn");

    EXPECT_FALSE(EOSPFSRMappingServerMapping::IsSRMappingServerMappingPath(P({0, 1, 5, 1, 21, 2})));
    EXPECT_TRUE(EOSPFSRMappingServerMapping::IsSRMappingServerMappingPath(P({0, 1, 5, 1, 3, 21, 2})));
    EXPECT_EQ(EOSPFSRMappingServerMapping::GetSRMappingServerMappingId(P({0, 1, 5, 1, 3, 21, 2})), 2u);
    EXPECT_EQ(EOSPFBierSubDomain::GetBierSubDomainId(P({0, 1, 5, 26, 4})), 4u);
    EXPECT_EQ(EOSPFBierSubDomain::GetBierSubDomainId(P({0, 1, 5, 1, 4})), 0xFFFFFFFFu);

    // Copies start without parent; a null parent keeps the old one.
    EOSPFInterface owner;
    m.SetParent(static_cast<const EmProto_eHal::ConfigComponent2*>(&owner));
    EXPECT_EQ(m.GetParent(), &owner);
    EOSPFSRMappingServerMapping copy(m);
    EXPECT_EQ(copy.GetParent(), nullptr);
    m.SetParent(static_cast<const EmProto_eHal::ConfigComponent2*>(nullptr));
    EXPECT_EQ(m.GetParent(), &owner);
}

TEST(OSPFNetworkRange, DefaultGrid)
{
    EOSPFNetworkRange r;
    r.Generate();
    ASSERT_EQ(r.NoOfRouters(), 1u);
    EXPECT_EQ(r.GetRouters()[0].RouterID, RouterId(0, 0, 0, 1));
    EXPECT_EQ(r.GetRouters()[0].Index, 0);
    EXPECT_EQ(r.NoOfSubnets(), 0u);
    ASSERT_EQ(r.NoOfInterfaces(), 2u);
    EXPECT_EQ(r.GetInterfaces()[0].RouterIndex, -1);
    EXPECT_EQ(r.GetInterfaces()[1].Index, 1);
    EXPECT_EQ(r.GetInterfaces()[1].RouterIndex, 0);
    EXPECT_TRUE(r.GetRouters()[0].Interfaces.empty());
    // Without links the subnet range still holds its first subnet.
    EmProto_EAnyIpRouteRange range;
    r.ToRouteRange(range);
    EXPECT_EQ(range.GetCount(), 1u);
}

TEST(OSPFNetworkRange, TwoByTwoGrid)
{
    for (int pointToPoint : {0, 1}) {
        EOSPFNetworkRange r;
        r.SetNumberOfRows(2, 0);
        r.SetNumberOfCols(2, 0);
        r.SetFirstSubnet(Net("10.0.0.0", 24), 256);
        r.SetPointToPoint(pointToPoint, 0);
        r.Generate();
        ASSERT_EQ(r.NoOfRouters(), 4u);
        for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(r.GetRouters()[k].RouterID, RouterId(0, 0, 0, k + 1));
        ASSERT_EQ(r.NoOfInterfaces(), 10u);
        const struct {
            int a, b;
            const char* first;
            const char* second;
        } links[] = {{0, 1, "10.0.0.1", "10.0.0.2"},
                     {0, 2, "10.0.1.1", "10.0.1.2"},
                     {1, 3, "10.0.2.1", "10.0.2.2"},
                     {2, 3, "10.0.3.1", "10.0.3.2"}};
        for (int k = 0; k < 4; ++k) {
            const auto& ia = r.GetInterfaces()[2 * k];
            const auto& ib = r.GetInterfaces()[2 * k + 1];
            EXPECT_EQ(ia.RouterIndex, links[k].a);
            EXPECT_EQ(ib.RouterIndex, links[k].b);
            EXPECT_EQ(ia.PeerRouterIndex, links[k].b);
            EXPECT_EQ(ia.Address, Ip(links[k].first));
            EXPECT_EQ(ib.Address, Ip(links[k].second));
            EXPECT_EQ(ia.SubnetIndex, pointToPoint ? -1 : k);
            EXPECT_EQ(ib.DRInterfaceIndex, 2 * k);
        }
        EXPECT_EQ(r.NoOfSubnets(), pointToPoint ? 0u : 4u);
        EXPECT_EQ(r.GetInterfaces()[9].RouterIndex, 0);
        if (!pointToPoint) {
            EXPECT_EQ(r.NoOfGeneratedLSAs(), 8u);
            r.SetTEEnabled(true);
            EXPECT_EQ(r.NoOfGeneratedLSAs(), 22u);
            const auto* third = r.FindSubnet(Ip("10.0.2.77"));
            ASSERT_NE(third, nullptr);
            EXPECT_EQ(third->Index, 2);
            EXPECT_EQ(r.FindSubnet(Ip("10.0.9.1")), nullptr);
            EXPECT_EQ(*r.GetSubnetDRAddress(*third), Ip("10.0.2.1"));
            EXPECT_EQ(r.GetLSAObject(5).kind, EOSPFNetworkRange::LSAKind::kNetwork);
            EXPECT_EQ(r.GetLSAObject(21).kind, EOSPFNetworkRange::LSAKind::kTERouter);
            EXPECT_EQ(r.LastSubnetIP(), Ip("10.0.3.0"));
            EXPECT_EQ(EOSPFNetworkRange().LastSubnetIPFor(2, 2, Net("10.0.0.0", 24)), Ip("10.0.3.0"));
        }
        EXPECT_EQ(r.LastRouterID(), RouterId(0, 0, 0, 4));
        EXPECT_EQ(r.RouterIndexOf(RouterId(0, 0, 0, 3)), 2u);
        EXPECT_EQ(r.RouterIndexOf(RouterId(0, 0, 0, 5)), 0xFFFFFFFFu);
    }
}

TEST(OSPFNetworkRange, AddressStepAndClamps)
{
    EOSPFNetworkRange r;
    r.SetNumberOfCols(3, 0);
    r.SetFirstSubnet(Net("10.0.0.0", 24), 512);
    r.SetIncrementAddressFromMask(false);
    r.Generate();
    ASSERT_GE(r.NoOfInterfaces(), 4u);
    EXPECT_EQ(r.GetInterfaces()[2].Address, Ip("10.0.2.1"));

    struct Case {
        int32_t count, limit, rows;
        int pointToPoint;
        bool te;
        int32_t stored;
    } cases[] = {
        {500, 0, 1, 0, false, 200}, {0, 0, 1, 0, false, 1},   {50, 100, 4, 0, false, 9},
        {50, 100, 4, 0, true, 5},   {50, 100, 4, 1, false, 25}, {50, 100, 4, 1, true, 9},
        {50, -1, 4, 0, false, 50},  {-3, 100, 4, 0, false, 1},
    };
    for (const Case& c : cases) {
        EOSPFNetworkRange g;
        g.SetNumberOfRows(c.rows, 0);
        g.SetPointToPoint(c.pointToPoint, 0);
        g.SetTEEnabled(c.te);
        g.SetNumberOfCols(c.count, c.limit);
        EXPECT_EQ(g.GetNumberOfCols(), c.stored) << c.count << "/" << c.limit << " p2p " << c.pointToPoint;
    }
    EOSPFNetworkRange e;
    e.SetNumberOfRows(3, 0);
    e.SetNumberOfCols(4, 0);
    EXPECT_FALSE(e.SetEntryPoint(0, 9));
    int32_t row = 0, column = 0;
    e.GetEntryPoint(row, column);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 4);
    EXPECT_TRUE(e.SetEntryPoint(2, 3));
    EXPECT_EQ(e.EntryRouterLocalId(), 6);
    EXPECT_EQ(e.EntryRouterID(), RouterId(0, 0, 0, 7));
    e.SetRouterIDIncrementBy(0);
    EXPECT_EQ(e.GetRouterIDIncrementBy(), 1);
    e.SetEntryInterfaceAddress(Ip("192.0.2.1"));
    EXPECT_EQ(e.GetEntryInterfaceIP(), Ip("192.0.2.2"));
}

TEST(OSPFNetworkRange, ArchiveAndSwap)
{
    EOSPFNetworkRange r;
    r.SetNumberOfRows(3, 0);
    r.SetFirstRouterID(RouterId(192, 0, 2, 1), 2);
    r.SetLinkMetric(7);
    EOSPFNetworkRange back;
    Read(back, Bytes(r));
    EXPECT_EQ(back, r);
    EXPECT_EQ(Bytes(back), Bytes(r));
    const std::string id = "1 3221225985 ";  // 192.0.2.1
    EXPECT_NE(Bytes(r).find(id), std::string::npos);
    EOSPFNetworkRange core;
    Read(core, "17829889 2 3 1 2 " + id + "0 " + Bytes(Net("10.0.0.0", 24)) + "256 1 ");
    EXPECT_EQ(core.GetNumberOfRows(), 2);
    EXPECT_EQ(core.GetNumberOfCols(), 3);
    EXPECT_EQ(core.GetFirstRouterID(), RouterId(192, 0, 2, 1));
    EXPECT_EQ(core.GetRouterIDIncrementBy(), 1);
    EOSPFNetworkRange older;
    Read(older, "17829889 1 1 1 1 4352 16777415 0 " + Bytes(Net("10.0.0.0", 24)) + "256 1 ");  // the older router-ID form: first octet lowest
    EXPECT_EQ(older.GetFirstRouterID(), RouterId(199, 0, 0, 1));
    EXPECT_EQ(SerializeErrorOf([&] { Read(older, "3 "); }), "EOSPFNetworkRange::SerializeIn");

    EOSPFNetworkRange a, b;
    a.SetEntryInterfaceAddress(Ip("10.9.9.9"));
    a.SetNumberOfRows(4, 0);
    a.Swap(b);
    EXPECT_EQ(b.GetEntryNBInterfaceIP(), Ip("10.9.9.9"));
    EXPECT_EQ(b.GetNumberOfRows(), 4);
    EXPECT_EQ(a.GetNumberOfRows(), 1);

    std::vector<EOSPFNetworkRange> list{r, core};
    EmProto_EArchive out = Writer();
    EOSPFNetworkRange::SerializeListOut(out, list);
    std::vector<EOSPFNetworkRange> readBack;
    EmProto_EArchive in = Reader(std::string(reinterpret_cast<const char*>(out.GetBuffer().GetData()),
                                             out.GetBuffer().GetSize()));
    EOSPFNetworkRange::SerializeListIn(in, readBack);
    EXPECT_EQ(readBack, list);
    EmProto_EArchive hostile = Reader("1 9999 ");
    EXPECT_EQ(SerializeErrorOf([&] { EOSPFNetworkRange::SerializeListIn(hostile, readBack); }),
              "EOSPFNetworkRangeList::SerializeIn");
}
