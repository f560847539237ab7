// Network ranges: the LSPs of a grid's simulated routers (neighbours in the
// order left, right, up, down, entry; pseudonodes of broadcast links; link
// subnets and host numbers; TE router ids, host names, node routes), the
// router's side of the entry link, the accumulators' CLV kinds, the
// fragments counted for the range, and a second add refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eClock.h"
#include "eISISClvTE.h"
#include "eISISGridAccumulators.h"
#include "eISISNetworkRangeRecord.h"
#include "eIsisGrid.h"
#include "isisEngineTestSupport.h"
#include "testAddress.h"

namespace isisnetworkrange_test {

using namespace isisengine_test;
using testsupport::Ip;

const std::vector<unsigned char> kRouterSystemId = {0x10, 0x00, 0x00, 0x00, 0x00, 0x01};
const EIsisRouterId kRouter(0x10000000, 1);
const EIsisRouterId kFirstNode(0x20000000, 0x0100);

struct NetworkRange : testing::Test {
    EmProto_Clock::ScopedManualClock clock{300000};
    EngineLab lab;
    EISISRouter* router = nullptr;

    EISISRouter& Router()
    {
        if (router == nullptr) router = &lab.port.AddRouter(kRouterSystemId, "10.0.0.1");
        return *router;
    }
    // An enabled grid of rows x columns entered at (entryRow, entryColumn).
    static EIsisGrid Grid(uint32_t rows, uint32_t columns, uint32_t entryRow, uint32_t entryColumn,
                          uint32_t linkType = 0)
    {
        EIsisGrid grid;
        grid.SetEnabled(true);
        grid.SetRows(rows);
        grid.SetColumns(columns);
        grid.SetConnectedRow(entryRow);
        grid.SetConnectedColumn(entryColumn);
        grid.SetLinkType(linkType);
        grid.SetStartSystemId(kFirstNode);
        return grid;
    }
    static EmProto_EAnyIpRouteRange LinkRange(const char* first, unsigned length, unsigned count)
    {
        EmProto_EAnyIpRouteRange range;
        range.SetEnabled(true);
        range.SetAddress(Ip(first));
        range.SetMaskStart(length);
        range.SetCount(count);
        return range;
    }
    Harness& Database(const EIsisGrid& grid)
    {
        Router().AddGrid(grid);
        lab.lsdb = std::make_unique<Harness>(lab.handler, lab.port, &lab.trace, 1, 1, &lab.protocolStats);
        return *lab.lsdb;
    }
    static EIsisRouterId Node(uint32_t row, uint32_t column, uint32_t columns)
    {
        EIsisRouterId id(0, 1);
        id.Multiply((row - 1) * columns + (column - 1));
        id.Add(kFirstNode);
        return id;
    }
    // The CLVs of this type in the LSP (system, pseudonode), fragment order.
    std::vector<const EISISClvField*> Clvs(const EIsisRouterId& system, uint8_t pseudonode, uint32_t type) const
    {
        std::vector<const EISISClvField*> found;
        for (const EIsisOwnLsp* f : lab.lsdb->ownFragments.ownLsps) {
            if (!(f->GetLspId().GetPseudonodeId() == EIsisPseudonodeId(system, pseudonode))) continue;
            for (const EISISClvPtr& clv : f->GetPdu()->GetClvs()) {
                if (clv->GetType() == type) found.push_back(clv.Get());
            }
        }
        return found;
    }
    // The neighbours of the LSP's CLVs 22, in order, as "system/pseudonode".
    std::vector<std::string> Neighbours(const EIsisRouterId& system, uint8_t pseudonode = 0) const
    {
        std::vector<std::string> out;
        for (const EISISClvField* clv : Clvs(system, pseudonode, 22)) {
            const auto& reach = dynamic_cast<const EISISClvExISReachability&>(*clv);
            for (unsigned i = 0; i < reach.GetCount(); ++i) {
                EISISClvExISReachability::NeighborData entry;
                reach.GetNeighbor(i, entry);
                out.push_back(entry.neighborId.ToHexString() + "@" + std::to_string(entry.metric));
            }
        }
        return out;
    }
    static std::string Id(const EIsisRouterId& system, uint8_t pseudonode, uint32_t metric)
    {
        return EIsisPseudonodeId(system, pseudonode).ToHexString() + "@" + std::to_string(metric);
    }
    std::vector<std::string> InterfaceAddresses(const EIsisRouterId& system) const
    {
        std::vector<std::string> out;
        for (const EISISClvField* clv : Clvs(system, 0, 132)) {
            const auto& list = dynamic_cast<const EISISClvIpInterfaceAddress&>(*clv);
            EmProto_EIPAddress address;
            for (unsigned i = 0; list.GetAddress(i, address); ++i) out.push_back(address.ToString());
        }
        return out;
    }
    std::vector<std::string> Prefixes(const EIsisRouterId& system) const
    {
        std::vector<std::string> out;
        for (const EISISClvField* clv : Clvs(system, 0, 135)) {
            const auto& reach = dynamic_cast<const EISISClvExIPERI&>(*clv);
            EISISClvExIPERI::RouteData route;
            for (unsigned i = 0; reach.GetRoute(i, route); ++i) {
                out.push_back(route.prefix.ToString() + "/" + std::to_string(route.prefixLength) + "@" +
                              std::to_string(route.metric));
            }
        }
        return out;
    }
    NetworkRangeRecord& Record(size_t i = 0) const { return *lab.lsdb->networkRangeRecords.at(i); }
};

TEST_F(NetworkRange, APointToPointGridListsItsNeighboursLeftRightUpDownThenTheRouter)
{
    Database(Grid(3, 3, 2, 2));
    const EIsisRouterId centre = Node(2, 2, 3);
    EXPECT_EQ((std::vector<std::string>{Id(Node(2, 1, 3), 0, 10), Id(Node(2, 3, 3), 0, 10), Id(Node(1, 2, 3), 0, 10),
                                        Id(Node(3, 2, 3), 0, 10), Id(kRouter, 0, 10)}),
              Neighbours(centre));
    EXPECT_EQ((std::vector<std::string>{Id(Node(1, 2, 3), 0, 10), Id(Node(2, 1, 3), 0, 10)}), Neighbours(Node(1, 1, 3)))
        << "a corner: right and down only";
    EXPECT_EQ((std::vector<std::string>{Id(centre, 0, 10)}), Neighbours(kRouter)) << "the router's side of the entry link";
    ASSERT_EQ(1u, lab.lsdb->networkRangeRecords.size());
    EXPECT_EQ(9u, Record().nodeCount);
    // Every node: protocols 0xCC 0x81 0x8E, one LSP each; no pseudonodes.
    for (uint32_t r = 1; r <= 3; ++r) {
        for (uint32_t c = 1; c <= 3; ++c) {
            const auto protocols = Clvs(Node(r, c, 3), 0, 129);
            ASSERT_EQ(1u, protocols.size()) << r << "," << c;
            uint8_t nlpid = 0;
            dynamic_cast<const EISISClvProtocolSupported&>(*protocols[0]).GetProtocol(2, nlpid);
            EXPECT_EQ(0x8E, nlpid);
        }
    }
    EXPECT_EQ(9u + 1u, lab.lsdb->ownFragments.ownLsps.size()) << "nine nodes and the router's own fragment";
}

TEST_F(NetworkRange, ABroadcastGridReachesItsNeighboursThroughPseudonodes)
{
    Database(Grid(3, 3, 2, 2, EIsisGrid::kBroadcast));
    const EIsisRouterId centre = Node(2, 2, 3);
    EXPECT_EQ((std::vector<std::string>{Id(centre, 2, 10), Id(Node(2, 3, 3), 2, 10), Id(centre, 1, 10),
                                        Id(Node(3, 2, 3), 1, 10), Id(centre, 5, 10)}),
              Neighbours(centre));
    EXPECT_EQ((std::vector<std::string>{Id(centre, 5, 10)}), Neighbours(kRouter));
    // The centre originates the pseudonodes of its right, down and entry
    // links, each listing its two routers at metric 0.
    struct Case {
        EIsisRouterId system;
        uint8_t pseudonode;
        EIsisRouterId other;
    } cases[] = {{Node(2, 3, 3), 2, centre}, {Node(3, 2, 3), 1, centre}, {centre, 5, kRouter}};
    for (const Case& c : cases) {
        EXPECT_EQ((std::vector<std::string>{Id(c.system, 0, 0), Id(c.other, 0, 0)}), Neighbours(c.system, c.pseudonode))
            << c.system.ToHexString() << "/" << int(c.pseudonode);
        EXPECT_EQ(1u, Clvs(c.system, c.pseudonode, 22).size());
    }
    // 12 links, each a pseudonode, plus the entry link: 13 pseudonode LSPs.
    size_t pseudonodes = 0;
    for (const EIsisOwnLsp* f : lab.lsdb->ownFragments.ownLsps)
        pseudonodes += f->GetLspId().GetPseudonodeId().GetCircuit() != 0;
    EXPECT_EQ(13u, pseudonodes);
}

TEST_F(NetworkRange, LinksAreNumberedRowByRowThenColumnByColumnAndTakeTheirHostNumbers)
{
    // A 2 x 3 grid: horizontal links 1-4, vertical 5-7, the entry link 0;
    // the range's one route is read as 8.
    EIsisGrid grid = Grid(2, 3, 1, 1);
    grid.AddLinkAddressRange(LinkRange("10.0.0.0", 30, 1));
    Database(grid);
    // Route n of the /30 range is 10.0.0.(4n).
    EXPECT_EQ((std::vector<std::string>{"10.0.0.6", "10.0.0.21", "10.0.0.2"}), InterfaceAddresses(Node(1, 1, 3)))
        << "right link 1 (left end .2), down link 5 (upper end .1), entry link 0 (.2)";
    EXPECT_EQ((std::vector<std::string>{"10.0.0.5", "10.0.0.10", "10.0.0.25"}), InterfaceAddresses(Node(1, 2, 3)));
    EXPECT_EQ((std::vector<std::string>{"10.0.0.17", "10.0.0.30"}), InterfaceAddresses(Node(2, 3, 3)))
        << "left link 4 (right end .1), up link 7 (lower end .2)";
    // The prefixes are handed over with the host bits; the encoding keeps
    // the bits of the prefix length.
    EXPECT_EQ((std::vector<std::string>{"10.0.0.6/30@10", "10.0.0.21/30@10", "10.0.0.2/30@10"}),
              Prefixes(Node(1, 1, 3)));
    EXPECT_EQ((std::vector<std::string>{"10.0.0.1"}), InterfaceAddresses(kRouter).size() > 1
                                                          ? std::vector<std::string>{InterfaceAddresses(kRouter)[1]}
                                                          : std::vector<std::string>{})
        << "the router is .1 of the entry link, after its own interface";
    EXPECT_EQ(1u, Router().GetGridAt(0)->GetLinkAddressRanges().at(0).GetCount()) << "the configured range is kept";
}

TEST_F(NetworkRange, TeGridsCarryRouterIdsAddressAndTeSubClvs)
{
    EIsisGrid grid = Grid(2, 4, 1, 1);
    grid.SetTeEnabled(true);
    grid.SetTeRouterIdStart(1);
    grid.SetTeRouterIdStep(1);
    EmProto_ETrafficEngineeringData te;
    te.SetAdminGroup(0x5).SetTEMetric(77);
    grid.SetLinkTeData(te);
    grid.AddLinkAddressRange(LinkRange("10.0.0.0", 30, 20));
    Database(grid);
    const auto ids = Clvs(Node(2, 3, 4), 0, 134);
    ASSERT_EQ(1u, ids.size());
    EXPECT_EQ(7u, dynamic_cast<const EISISClvTERouterId&>(*ids[0]).GetRouterId()) << "1 + (1 x 4 + 2) x 1";
    const auto prefixes = Prefixes(Node(2, 3, 4));
    EXPECT_NE(prefixes.end(), std::find(prefixes.begin(), prefixes.end(), "0.0.0.7/32@0"));
    // Node (1,1): right (link 1, .2 toward .1) and down (link 4 + 1 = 5);
    // each entry: interface and neighbour address, then the five TE ones.
    const auto clvs = Clvs(Node(1, 1, 4), 0, 22);
    ASSERT_EQ(1u, clvs.size());
    EISISClvExISReachability::NeighborData right;
    ASSERT_TRUE(dynamic_cast<const EISISClvExISReachability&>(*clvs[0]).GetNeighbor(0, right));
    std::vector<uint32_t> types;
    for (const auto& sub : right.subClvs) types.push_back(sub->GetType());
    EXPECT_EQ((std::vector<uint32_t>{6, 8, 3, 9, 10, 11, 18}), types);
    EXPECT_EQ("10.0.0.6", dynamic_cast<const ESubClvIPAddressBase&>(*right.subClvs[0]).address.ToString());
    EXPECT_EQ("10.0.0.5", dynamic_cast<const ESubClvIPAddressBase&>(*right.subClvs[1]).address.ToString());
    EXPECT_EQ(5u, dynamic_cast<const ESubClvAdministrativeGroup&>(*right.subClvs[2]).groupMask);
}

TEST_F(NetworkRange, NarrowMetricsUseIsNeighboursAndMultiTopologyAddsTopologyTwo)
{
    struct Case {
        bool wide;
        bool multiTopology;
        std::vector<uint32_t> kinds;  // of the centre's neighbour CLVs, by type
    } cases[] = {{false, false, {2}}, {false, true, {222, 2}}, {true, false, {22}}, {true, true, {222, 22}}};
    for (const Case& c : cases) {
        EngineLab fresh;
        EISISRouter& r = fresh.port.AddRouter(kRouterSystemId, "10.0.0.1");
        if (c.multiTopology) {
            r.SetMultiTopologyEnabled(true);
            r.SetMultiTopologies({{true, 0}, {true, 2}});
        }
        EIsisGrid grid = Grid(3, 3, 2, 2);
        grid.SetWideMetrics(c.wide);
        r.AddGrid(grid);
        Harness db(fresh.handler, fresh.port, &fresh.trace, 1, 1, &fresh.protocolStats);
        db.multiTopologyEnabled = c.multiTopology;
        db.RebuildOwnLsps(&r);
        std::vector<uint32_t> kinds;
        for (const EIsisOwnLsp* f : db.ownFragments.ownLsps) {
            if (!(f->GetLspId().GetPseudonodeId() == EIsisPseudonodeId(Node(2, 2, 3), 0))) continue;
            for (const EISISClvPtr& clv : f->GetPdu()->GetClvs()) {
                const uint32_t t = clv->GetType();
                if (t == 2 || t == 22 || t == 222) kinds.push_back(t);
            }
        }
        EXPECT_EQ(c.kinds, kinds) << "wide " << c.wide << " mt " << c.multiTopology;
    }
}

TEST_F(NetworkRange, HostNamesAndNodeRouteRangesFollowTheNodesPosition)
{
    EIsisGrid grid = Grid(2, 3, 1, 1);
    grid.SetHostNameEnabled(true);
    grid.SetHostNamePrefix("core");
    EIsisGridNodeRoutes routes;
    routes.SetEnabled(true);
    routes.SetAddress(Ip("100.0.0.0"));
    routes.SetMaskStart(24);
    routes.SetCount(2);
    routes.SetRoutesPerNode(256);
    routes.SetMetric(20);
    grid.AddNodeRoutes(routes);
    Database(grid);
    const auto names = Clvs(Node(2, 3, 3), 0, 137);
    ASSERT_EQ(1u, names.size());
    EXPECT_EQ("core.2.3", dynamic_cast<const EISISClvDynamicHostName&>(*names[0]).GetHostName());
    // Node index 5 starts 5 x 256 /24s above the range: 100.5.0.0.
    const auto prefixes = Prefixes(Node(2, 3, 3));
    EXPECT_EQ((std::vector<std::string>{"100.5.0.0/24@20", "100.5.1.0/24@20"}),
              std::vector<std::string>(prefixes.end() - 2, prefixes.end()));
    const auto first = Prefixes(Node(1, 1, 3));
    EXPECT_EQ("100.0.0.0/24@20", first.at(first.size() - 2));
}

// The node routes of every node of a 2 x 3 grid are the routes of the
// range GetNodeRange gives it, whether they run plainly below 127/8 or
// meet the loopback or multicast networks, span prefix lengths or step
// over networks.
struct NodeRoutesCase {
    const char* first;
    unsigned maskStart;
    unsigned maskEnd;
    uint32_t count;
    uint32_t perNode;
    uint32_t step;
};

class GridNodeRoutes : public NetworkRange, public testing::WithParamInterface<NodeRoutesCase> {};

TEST_P(GridNodeRoutes, AreEachNodesRangeRoutes)
{
    const NodeRoutesCase& c = GetParam();
    EIsisGrid grid = Grid(2, 3, 1, 1);
    EIsisGridNodeRoutes routes;
    routes.SetEnabled(true);
    routes.SetAddress(Ip(c.first));
    routes.SetMaskStart(c.maskStart);
    routes.SetMaskEnd(c.maskEnd);
    routes.SetStep(c.step);
    routes.SetCount(c.count);
    routes.SetRoutesPerNode(c.perNode);
    routes.SetMetric(9);
    grid.AddNodeRoutes(routes);
    Database(grid);
    for (uint32_t k = 0; k < 6; ++k) {
        std::vector<std::string> expected;
        EISISRouteRange range;
        if (routes.GetNodeRange(k, range)) {
            for (uint32_t i = 0; i < range.GetCount(); ++i) {
                EmProto_EIPMaskedAddress route;
                if (!range.GetRoute(i, route)) continue;
                expected.push_back(route.ToString() + "/" + std::to_string(c.maskStart) + "@9");
            }
        }
        std::vector<std::string> got = Prefixes(Node(k / 3 + 1, k % 3 + 1, 3));
        EXPECT_EQ(expected, got) << "node " << k;
    }
}

// The link subnets the nodes read from the grid's link ranges are those
// of each range raised to two subnets a node, subnet by subnet, whether a
// range runs plainly below 127/8 or meets the loopback or multicast
// networks, spans prefix lengths or steps over networks.
TEST_P(GridNodeRoutes, AsLinkRangesGiveEachSubnetOfTheRange)
{
    const NodeRoutesCase& c = GetParam();
    EIsisGrid grid = Grid(2, 3, 1, 1);
    EmProto_EAnyIpRouteRange range;
    range.SetEnabled(true);
    range.SetAddress(Ip(c.first));
    range.SetMaskStart(c.maskStart);
    range.SetMaskEnd(c.maskEnd);
    range.SetStep(c.step);
    range.SetCount(c.count);
    grid.AddLinkAddressRange(range);
    grid.AddLinkAddressRange(LinkRange("2001:db8::", 64, 1));
    const GridNodeLinkRanges ranges(grid);
    ASSERT_EQ(2u, ranges.ranges.size());
    for (size_t k = 0; k < 2; ++k) {
        EmProto_EAnyIpRouteRange raised(grid.GetLinkAddressRanges()[k]);
        if (raised.GetCount() < 12) raised.SetCount(12);
        for (uint32_t i = 0; i < 12; ++i) {
            EmProto_EIPMaskedAddress expected;
            EmProto_EIPMaskedAddress got;
            const bool found = raised.GetRoute(i, expected);
            ASSERT_EQ(found, ranges.Subnet(k, i, got)) << "range " << k << " subnet " << i;
            if (!found) continue;
            EXPECT_EQ(expected.ToString(), got.ToString()) << "range " << k << " subnet " << i;
            EXPECT_EQ(expected.GetPrefixLength(), got.GetPrefixLength()) << "range " << k << " subnet " << i;
            EXPECT_EQ(expected.GetNetworkAddress().ToString(), got.GetNetworkAddress().ToString());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GridNodeRoutes,
                         testing::Values(NodeRoutesCase{"100.0.0.0", 24, 24, 3, 5, 2},
                                         NodeRoutesCase{"100.0.0.77", 32, 32, 2, 2, 1},
                                         NodeRoutesCase{"10.0.0.0", 8, 8, 2, 20, 1},
                                         NodeRoutesCase{"10.0.0.0", 8, 8, 2, 40, 1},
                                         NodeRoutesCase{"126.255.255.250", 32, 32, 2, 2, 1},
                                         NodeRoutesCase{"126.255.255.0", 24, 24, 3, 1, 1},
                                         NodeRoutesCase{"200.0.0.0", 16, 16, 2, 3, 3},
                                         NodeRoutesCase{"223.255.255.250", 32, 32, 2, 2, 1},
                                         NodeRoutesCase{"100.0.0.0", 24, 25, 4, 2, 1},
                                         NodeRoutesCase{"1.0.0.0", 30, 30, 1, 0, 1},
                                         NodeRoutesCase{"255.255.255.0", 24, 24, 2, 1, 1}));

TEST_F(NetworkRange, NodeFragmentsCountForTheRangeAndASecondAddIsRefused)
{
    Harness& db = Database(Grid(3, 3, 2, 2));
    EXPECT_EQ(9u, Record().tracking->targetCount) << "one fragment per node; the router's own is not counted";
    for (const EIsisOwnLsp* f : db.ownFragments.ownLsps) {
        const bool own = f->GetLspId().GetSystemId() == kRouter;
        EXPECT_EQ(own, !f->GetPdu()->GetOwnTracking()) << f->GetLspId().GetSystemId().ToHexString();
    }
    const size_t fragments = db.ownFragments.ownLsps.size();
    const EIsisGrid& grid = *Router().GetGridAt(0);
    EXPECT_EQ(11, db.AddNetworkRange(Router(), grid, false, 0));
    EXPECT_EQ(fragments, db.ownFragments.ownLsps.size());
    EXPECT_EQ(1u, db.networkRangeRecords.size());
    // A rebuild builds the range again from its configuration.
    db.RebuildOwnLsps(&Router());
    EXPECT_EQ(1u, db.networkRangeRecords.size());
    EXPECT_EQ(fragments, db.ownFragments.ownLsps.size());
    // Removed: the nodes' LSPs go, the router's entry-link CLV with them.
    EXPECT_EQ(1, db.RemoveNetworkRange(Record().componentId, false, 0));
    EXPECT_EQ(1u, db.ownFragments.ownLsps.size());
    EXPECT_TRUE(Neighbours(kRouter).empty());
    EIsisGrid disabled = grid;
    disabled.SetEnabled(false);
    EXPECT_EQ(14, db.AddNetworkRange(Router(), disabled, false, 0));
}

TEST_F(NetworkRange, AConfigurationAddBuildsTheGridItNamesAndTracesOneItCannotFind)
{
    Harness& db = Database(Grid(1, 1, 1, 1));
    EIsisGrid second = Grid(2, 2, 1, 1);
    second.SetStartSystemId(EIsisRouterId(0x40000000, 0));
    const uint32_t id = Router().AddGrid(second);
    const EmProto_EComponentId path(std::vector<uint32_t>{0, 1, Router().GetLocalId(), 10, id});
    db.AddConfiguredObject(&lab.port.Server(), path);
    ASSERT_EQ(2u, db.networkRangeRecords.size());
    EXPECT_EQ(path, db.networkRangeRecords[1]->componentId);
    EXPECT_EQ(1u + 1u + 4u, db.ownFragments.ownLsps.size()) << "the router, the first grid's node, the second's four";
    const EmProto_EComponentId missing(std::vector<uint32_t>{0, 1, Router().GetLocalId(), 10, id + 7});
    db.AddConfiguredObject(&lab.port.Server(), missing);
    EXPECT_EQ(1, lab.trace.Count("Internal Error: Tried to add Grid " + missing.ToString() + " but couldn't find the data\n"));
    EXPECT_EQ(2u, db.networkRangeRecords.size());
    // The path's removal takes the second grid out again.
    db.RemoveConfiguredObject(path);
    EXPECT_EQ(1u, db.networkRangeRecords.size());
    EXPECT_EQ(2u, db.ownFragments.ownLsps.size());
}

TEST_F(NetworkRange, AnAddressAccumulatorFlushesItsAddressThenItsPrefix)
{
    Harness& db = Database(Grid(1, 1, 1, 1));
    const EIsisRouterId owner(0x30000000, 7);
    struct Case {
        bool wide;
        std::vector<uint32_t> types;
    } cases[] = {{true, {132, 135}}, {false, {132, 128}}};
    for (const Case& c : cases) {
        EIsisGrid grid = Grid(1, 1, 1, 1);
        grid.SetWideMetrics(c.wide);
        GridAddressAccumulator addresses;
        EmProto_EIPMaskedAddress subnet;
        subnet.FromString("10.9.0.0");
        subnet.SetPrefixLength(30);
        db.AddLinkAddress(grid, addresses, 10, owner, subnet, 2, nullptr, nullptr);
        std::vector<EIsisClvHandle*> handles;
        db.FlushNodeAddressClvs(addresses, owner, nullptr, &handles);
        ASSERT_EQ(2u, handles.size());
        std::vector<uint32_t> types;
        for (EIsisClvHandle* h : handles) types.push_back(h->Clv().GetType());
        EXPECT_EQ(c.types, types);
        EmProto_EIPAddress address;
        dynamic_cast<const EISISClvIpInterfaceAddress&>(handles[0]->Clv()).GetAddress(0, address);
        EXPECT_EQ("10.9.0.2", address.ToString());
        for (EIsisClvHandle* h : handles) {
            db.RemoveClv(h, false, false);
            delete h;
        }
    }
}

}  // namespace isisnetworkrange_test
