// Simulated layer-3 topologies: adding a topology and enabling, removing
// nodes (what LSPs exist after each step, and what the router's own LSP
// carries toward them), and the content of one node's LSPs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "isisTestSupport.h"
#include "eClock.h"
#include "eISISClvSid.h"
#include "eISISClvTE.h"
#include "eISISL3NetworkTopology.h"
#include "eISISNetworkTopology.h"
#include "eISISTopologyRecord.h"
#include "isisBgpLsTestSupport.h"
#include "isisEngineTestSupport.h"
#include "isisSimulatedTopologyTestSupport.h"

namespace isissimulatedtopologies_test {

using namespace isisengine_test;
using IsisTest::Ip;

const std::vector<unsigned char> kOwnSystemId = {0x10, 0x00, 0x00, 0x00, 0x00, 0x01};
const EIsisRouterId kOwn(0x10000000, 0x0001);

EIsisRouterId NodeId(uint16_t n) { return EIsisRouterId(0x0A000000, n); }

std::vector<const EISISClvField*> ClvsOf(const EISISLinkStateDB& db, const EIsisRouterId& system, uint32_t type)
{
    return OwnClvsOfSystem(db, system, type);
}

size_t FragmentsOf(const EISISLinkStateDB& db, const EIsisRouterId& system)
{
    size_t n = 0;
    for (const EIsisOwnLsp* f : db.ownFragments.ownLsps) n += f->GetLspId().GetSystemId() == system ? 1 : 0;
    return n;
}

// The neighbours that the system's extended IS reachability CLVs name.
std::vector<EIsisRouterId> NeighboursOf(const EISISLinkStateDB& db, const EIsisRouterId& system)
{
    std::vector<EIsisRouterId> out;
    for (const EISISClvField* clv : ClvsOf(db, system, 22)) {
        const auto* reach = dynamic_cast<const EISISClvExISReachability*>(clv);
        for (unsigned i = 0; reach != nullptr && i < reach->GetCount(); ++i) {
            EISISClvExISReachability::NeighborData entry;
            reach->GetNeighbor(i, entry);
            out.push_back(entry.neighborId.GetSystemId());
        }
    }
    for (const EISISClvField* clv : ClvsOf(db, system, 2)) {
        const auto* reach = dynamic_cast<const EISISClvISNeighborLSP*>(clv);
        EISISClvISNeighborLSP::Entry entry;
        for (unsigned i = 0; reach != nullptr && reach->GetEntry(i, entry); ++i) out.push_back(entry.neighbor.GetSystemId());
    }
    return out;
}

struct SimulatedTopologies : testing::Test {
    EmProto_Clock::ScopedManualClock clock{300000};
    std::unique_ptr<EngineLab> lab = std::make_unique<EngineLab>();
    EISISRouter* router = nullptr;
    EISISNetworkTopology* topology = nullptr;
    EmProto_EComponentId path;
    std::vector<uint32_t> nodeIds;

    void SetUp() override { router = &lab->port.AddRouter(kOwnSystemId, "10.0.0.1"); }

    static EISISNetworkTopologyNode Node(uint16_t n, bool enabled)
    {
        EISISNetworkTopologyNode node;
        node.SetEnabled(enabled);
        auto data = std::make_shared<EISISL3NetworkTopologyNodeData>();
        data->SetSystemId(NodeId(n));
        data->SetWideMetrics(true);
        node.SetData(data);
        return node;
    }
    // An SR node with node prefix 1.1.1.1/32 and the label `sid` (V).
    static EISISNetworkTopologyNode SrNode(uint16_t n, uint32_t sid)
    {
        EISISNetworkTopologyNode node = Node(n, true);
        node.SetSrEnabled(true);
        node.SetSidFlagV(true);
        node.SetNodeSidEnabled(true);
        node.SetNodeSidValue(sid);
        node.SetNodePrefixLength(32);
        EmProto_EBlob prefix;
        const unsigned char bytes[4] = {1, 1, 1, 1};
        prefix.Assign(bytes, 4);
        node.SetNodePrefix(prefix);
        return node;
    }
    static void Link(EISISNetworkTopologyNode& node, const EIsisRouterId& to)
    {
        node.AddLink(isissimulatedtopology_test::L3Link<EISISNetworkTopologyLinkNode>(to));
    }
    // Nodes 1..count (enabled as given), each with a link to the next, and
    // a router link to node 1.
    void Make(std::vector<bool> enabled, bool dataEnabled = true, bool routerLink = true)
    {
        EISISNetworkTopology made(std::make_shared<EISISL3NetworkTopologyData>());
        made.GetData().SetEnabled(dataEnabled);
        for (size_t i = 0; i < enabled.size(); ++i) {
            EISISNetworkTopologyNode node = Node(static_cast<uint16_t>(i + 1), enabled[i]);
            if (i + 1 < enabled.size()) Link(node, NodeId(static_cast<uint16_t>(i + 2)));
            if (i > 0) Link(node, NodeId(static_cast<uint16_t>(i)));
            nodeIds.push_back(made.AddNode(node));
        }
        if (routerLink) {
            made.AddRouterLink(isissimulatedtopology_test::L3Link<EISISNetworkTopologyRtrLink>(NodeId(1)));
        }
        topology = router->GetNetworkTopologies().GetByID(router->AddNetworkTopology(made));
        topology->GetComponentId(path);
        lab->Make(1);
    }
    EISISNetworkTopologyNode& NodeAt(size_t i) { return *topology->GetNodes().GetByID(nodeIds.at(i)); }
    EmProto_EComponentId NodePath(size_t i)
    {
        EmProto_EComponentId p;
        NodeAt(i).GetComponentId(p);
        return p;
    }
    EISISLinkStateDB& Db() { return *lab->lsdb; }
};

// Each row: the steps, then which nodes own LSPs and what the router's own
// LSP names as simulated neighbours.
TEST_F(SimulatedTopologies, LifecycleOfATopologyAndItsNodes)
{
    enum Step { kAdd, kEnable0, kEnable1, kRemoveNode0, kRemoveNode1, kRemoveTopology };
    const struct {
        const char* name;
        std::vector<bool> enabled;
        bool dataEnabled;
        std::vector<Step> steps;
        std::vector<bool> hasLsps;
        bool routerNamesNode1;
        const char* trace;
    } cases[] = {
        {"added twice", {true, true}, true, {kAdd, kAdd}, {true, true}, true, nullptr},
        {"disabled data", {true}, false, {kAdd, kEnable0}, {false}, false, "Network Topology Data Is Not Enabled\n"},
        {"enabled twice", {true, true}, true, {kAdd, kEnable1}, {true, true}, true,
         "Trying to Enable Node That is already Enabled\n"},
        {"disabled at add, then enabled", {true, false}, true, {kAdd}, {true, false}, true, nullptr},
        {"a node removed twice", {true, true}, true, {kAdd, kRemoveNode1, kRemoveNode1}, {true, false}, true, nullptr},
        {"the router's neighbour removed", {true, true}, true, {kAdd, kRemoveNode0}, {false, true}, false, nullptr},
        {"topology removed", {true, true}, true, {kAdd, kRemoveTopology}, {false, false}, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lab = std::make_unique<EngineLab>();
        router = &lab->port.AddRouter(kOwnSystemId, "10.0.0.1");
        nodeIds.clear();
        Make(c.enabled, c.dataEnabled);
        for (Step s : c.steps) {
            switch (s) {
            case kAdd: Db().AddCustomTopology(*router, *topology); break;
            case kEnable0: Db().EnableTopologyNode(NodeAt(0)); break;
            case kEnable1: Db().EnableTopologyNode(NodeAt(1)); break;
            case kRemoveNode0: Db().RemoveTopologyNode(NodePath(0)); break;
            case kRemoveNode1: Db().RemoveTopologyNode(NodePath(1)); break;
            case kRemoveTopology: Db().RemoveNetworkTopology(path); break;
            }
        }
        for (size_t i = 0; i < c.hasLsps.size(); ++i) {
            EXPECT_EQ(c.hasLsps[i], FragmentsOf(Db(), NodeId(static_cast<uint16_t>(i + 1))) != 0) << "node " << i;
        }
        // An LSP is originated once: one protocols CLV per node.
        if (c.hasLsps[0]) {
            EXPECT_EQ(1u, ClvsOf(Db(), NodeId(1), 129).size());
        }
        const std::vector<EIsisRouterId> own = NeighboursOf(Db(), kOwn);
        EXPECT_EQ(c.routerNamesNode1, std::count(own.begin(), own.end(), NodeId(1)) == 1);
        if (c.trace != nullptr) {
            EXPECT_EQ(1, lab->trace.Count(c.trace));
        }
    }
}

TEST_F(SimulatedTopologies, AConfiguredTopologyIsOriginatedWithTheOwnLspsAndOnceAfterARebuild)
{
    Make({true, true});
    EXPECT_NE(0u, FragmentsOf(Db(), NodeId(1)));
    EXPECT_NE(0u, FragmentsOf(Db(), NodeId(2)));
    Db().RebuildOwnLsps(router);
    EXPECT_EQ(1u, ClvsOf(Db(), NodeId(1), 129).size());
    EXPECT_EQ((std::vector<EIsisRouterId>{NodeId(1)}), NeighboursOf(Db(), NodeId(2)));
    const std::vector<EIsisRouterId> own = NeighboursOf(Db(), kOwn);
    EXPECT_EQ(1, std::count(own.begin(), own.end(), NodeId(1)));
}

// The configuration's events by path: a topology's, then a node's removal.
TEST_F(SimulatedTopologies, ConfigurationEventsReachTheTopologyAndItsNodes)
{
    Make({true, true});
    Db().RemoveNetworkTopology(path);
    ASSERT_EQ(0u, FragmentsOf(Db(), NodeId(1)));
    lab->lsdb->Deliver(EISISLinkStateDB::kEventAdd, new EEventDataCommand(path, 0, nullptr));
    EXPECT_NE(0u, FragmentsOf(Db(), NodeId(1)));
    EXPECT_NE(0u, FragmentsOf(Db(), NodeId(2)));
    lab->lsdb->Deliver(EISISLinkStateDB::kEventRemove, new EEventDataCommand(NodePath(1), 0, nullptr));
    EXPECT_EQ(0u, FragmentsOf(Db(), NodeId(2)));
    EXPECT_NE(0u, FragmentsOf(Db(), NodeId(1)));
    lab->lsdb->Deliver(EISISLinkStateDB::kEventRemove, new EEventDataCommand(path, 0, nullptr));
    EXPECT_EQ(0u, FragmentsOf(Db(), NodeId(1)));
    EXPECT_EQ(nullptr, Db().FindTopologyRecord(path));
}

TEST_F(SimulatedTopologies, ANodeDisabledAtAddIsEnabledLaterWithTheLinksTowardIt)
{
    Make({true, false});
    Db().AddCustomTopology(*router, *topology);
    // The disabled node originates nothing; enabling it places its LSPs,
    // its link and node 1's link toward it.
    ASSERT_EQ(0u, FragmentsOf(Db(), NodeId(2)));
    NodeAt(1).SetEnabled(true);
    Db().EnableTopologyNode(NodeAt(1));
    EXPECT_NE(0u, FragmentsOf(Db(), NodeId(2)));
    EXPECT_EQ((std::vector<EIsisRouterId>{NodeId(1)}), NeighboursOf(Db(), NodeId(2)));
    EXPECT_EQ((std::vector<EIsisRouterId>{NodeId(2)}), NeighboursOf(Db(), NodeId(1)));
    const TopologyRecord* record = Db().FindTopologyRecord(path);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ((std::set<EIsisRouterId>{NodeId(1), NodeId(2)}), record->nodeSystemIds);
    EXPECT_EQ((std::set<EIsisRouterId>{NodeId(1)}), record->routerLinkNeighbors);
    EXPECT_EQ(0, lab->trace.Count("already Enabled"));
}

TEST_F(SimulatedTopologies, RemovedNodeLspsArePurgedWithLifetimeZero)
{
    Make({true, true});
    Db().AddCustomTopology(*router, *topology);
    Db().RemoveTopologyNode(NodePath(1));
    bool purged = false;
    for (const EIsisLSP& lsp : Db().lspStore.lspList) {
        if (lsp.GetLspId().GetSystemId() != NodeId(2)) continue;
        EXPECT_EQ(0, lsp.GetPdu()->GetRemainingLifetime());
        EXPECT_TRUE(lsp.GetPdu()->GetClvs().empty());
        purged = true;
    }
    EXPECT_TRUE(purged);
    // Node 1's link toward the removed node goes with it.
    EXPECT_TRUE(NeighboursOf(Db(), NodeId(1)).empty());
}

TEST_F(SimulatedTopologies, EnablingANodeOfATopologyWithoutRecordMakesTheRecord)
{
    Make({true}, true, false);
    Db().EnableTopologyNode(NodeAt(0));
    const TopologyRecord* record = Db().FindTopologyRecord(path);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(1u, record->nodeSystemIds.count(NodeId(1)));
    EXPECT_NE(0u, FragmentsOf(Db(), NodeId(1)));
}

// --- the LSPs of one layer-3 node -------------------------------------------------------------------

TEST_F(SimulatedTopologies, TwoHundredTopologiesSplit127And73ThenTheLinksIds)
{
    EISISNetworkTopology made(std::make_shared<EISISL3NetworkTopologyData>());
    made.GetData().SetEnabled(true);
    EISISNetworkTopologyNode node = Node(1, true);
    node.SetSrv6Enabled(true);
    std::vector<EISISNetworkTopologyNode::MtId> ids;
    for (uint16_t t = 0; t < 200; ++t) ids.push_back({true, static_cast<uint16_t>(10 + t)});
    node.SetMtIds(ids);
    auto linkData = std::make_shared<EISISL3NetworkTopologyLinkNodeData>();
    // 12 is the node's own; 900 and 901 are new.
    linkData->SetMtEntries({{true, 12}, {true, 900}, {false, 902}, {true, 901}});
    EISISNetworkTopologyLinkNode link;
    link.SetEnabled(true);
    link.SetNeighborSystemId(NodeId(2));
    link.SetData(linkData);
    node.AddLink(link);
    nodeIds.push_back(made.AddNode(node));
    topology = router->GetNetworkTopologies().GetByID(router->AddNetworkTopology(made));
    lab->Make(1);
    Db().AddCustomTopology(*router, *topology);
    std::vector<std::vector<uint16_t>> got;
    for (const EISISClvField* clv : ClvsOf(Db(), NodeId(1), 229)) {
        const auto* mt = dynamic_cast<const EISISClvMultiTopology*>(clv);
        std::vector<uint16_t> one;
        for (unsigned i = 0; i < mt->GetCount(); ++i) one.push_back(mt->GetTopologyId(i));
        got.push_back(one);
    }
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(127u, got[0].size());
    EXPECT_EQ(10, got[0].front());
    EXPECT_EQ(73u, got[1].size());
    EXPECT_EQ(209, got[1].back());
    EXPECT_EQ((std::vector<uint16_t>{900, 901}), got[2]);
}

TEST_F(SimulatedTopologies, TeRouterIdAndItsHostRoute)
{
    EISISNetworkTopology made(std::make_shared<EISISL3NetworkTopologyData>());
    made.GetData().SetEnabled(true);
    EISISNetworkTopologyNode node = Node(1, true);
    auto data = std::dynamic_pointer_cast<EISISL3NetworkTopologyNodeData>(node.GetData());
    data->SetTrafficEngineering(true);
    data->SetTeRouterId(0xC0A80105);
    nodeIds.push_back(made.AddNode(node));
    topology = router->GetNetworkTopologies().GetByID(router->AddNetworkTopology(made));
    lab->Make(1);
    Db().AddCustomTopology(*router, *topology);
    const auto te = ClvsOf(Db(), NodeId(1), 134);
    ASSERT_EQ(1u, te.size());
    EXPECT_EQ(0xC0A80105u, dynamic_cast<const EISISClvTERouterId*>(te[0])->GetRouterId());
    const auto reach = ClvsOf(Db(), NodeId(1), 135);
    ASSERT_EQ(1u, reach.size());
    EISISClvExIPERI::RouteData route;
    ASSERT_TRUE(dynamic_cast<const EISISClvExIPERI*>(reach[0])->GetRoute(0, route));
    EXPECT_EQ(Ip("192.168.1.5"), route.prefix);
    EXPECT_EQ(32, route.prefixLength);
    EXPECT_EQ(0u, route.metric);
    EXPECT_TRUE(route.subClvs.empty());
}

TEST_F(SimulatedTopologies, RouteBlockSidsRunOnAcrossClvs)
{
    EISISNetworkTopology made(std::make_shared<EISISL3NetworkTopologyData>());
    made.GetData().SetEnabled(true);
    EISISNetworkTopologyNode node = SrNode(1, 1048577);
    auto data = std::dynamic_pointer_cast<EISISL3NetworkTopologyNodeData>(node.GetData());
    EISISL3NetworkTopologyNodeData::RouteBlock& block = data->GetIpv4Routes();
    block.routesEnabled = true;
    block.prefix = EmProto_EIPMaskedAddress(Ip("20.0.0.0"));
    block.prefix.SetPrefixLength(24);
    block.routeCount = 40;
    block.metric = 7;
    block.prefixSidEnabled = true;
    block.sidIndexStart = 100;
    nodeIds.push_back(made.AddNode(node));
    topology = router->GetNetworkTopologies().GetByID(router->AddNetworkTopology(made));
    lab->Make(1);
    Db().AddCustomTopology(*router, *topology);
    // The node prefix first: label 1 (the low 20 bits of 1048577) in 3 bytes.
    const auto reach = ClvsOf(Db(), NodeId(1), 135);
    ASSERT_GE(reach.size(), 3u);
    EISISClvExIPERI::RouteData route;
    ASSERT_TRUE(dynamic_cast<const EISISClvExIPERI*>(reach[0])->GetRoute(0, route));
    EXPECT_EQ(Ip("1.1.1.1"), route.prefix);
    const auto* nodeSid = dynamic_cast<const EISISSubClvPrefixIPv4Sid*>(route.GetSubClv(0));
    ASSERT_NE(nullptr, nodeSid);
    EXPECT_EQ(1u, nodeSid->value.sid);
    EXPECT_EQ(5u, nodeSid->GetLength());
    // 40 routes of 12 bytes (5 + 8 of SID): 19 in the first CLV.
    uint32_t expected = 100;
    EmProto_EIPAddress next = Ip("20.0.0.0");
    size_t clvs = 0;
    for (size_t k = 1; k < reach.size(); ++k) {
        const auto* clv = dynamic_cast<const EISISClvExIPERI*>(reach[k]);
        ++clvs;
        for (unsigned i = 0; i < clv->GetCount(); ++i) {
            clv->GetRoute(i, route);
            EXPECT_EQ(next, route.prefix);
            const auto* sid = dynamic_cast<const EISISSubClvPrefixIPv4Sid*>(route.GetSubClv(0));
            ASSERT_NE(nullptr, sid);
            EXPECT_EQ(expected++, sid->value.sid);
            EXPECT_EQ(4u, sid->value.valueLength);
            next.Increment(1, 24);
        }
    }
    EXPECT_EQ(140u, expected);
    EXPECT_GE(clvs, 2u);
}

TEST_F(SimulatedTopologies, ANodeLabelIsReportedOnceAndWithdrawnWithTheNode)
{
    router->SetNetworkTopologyEnabled(true);
    EISISNetworkTopology made(std::make_shared<EISISL3NetworkTopologyData>());
    made.GetData().SetEnabled(true);
    EISISNetworkTopologyNode node = SrNode(1, 16001);
    nodeIds.push_back(made.AddNode(node));
    lab->Make(1);
    topology = router->GetNetworkTopologies().GetByID(router->AddNetworkTopology(made));
    topology->GetComponentId(path);
    lab->handler.nsm.messages.clear();
    Db().AddCustomTopology(*router, *topology);
    Db().AddCustomTopology(*router, *topology);
    const auto count = [&](uint8_t type) {
        size_t n = 0;
        for (const RecordingNsm::Message& m : lab->handler.nsm.messages) n += m.type == type ? 1 : 0;
        return n;
    };
    EXPECT_EQ(1u, count(EISISNSMMessageHandler::kSrPrefixInstall));
    EXPECT_TRUE(NodeAt(0).GetSidAnnounced());
    Db().RemoveTopologyNode(NodePath(0));
    EXPECT_EQ(1u, count(EISISNSMMessageHandler::kSrPrefixWithdraw));
    EXPECT_FALSE(NodeAt(0).GetSidAnnounced());
}

// --- BGP-LS reports of a node ------------------------------------------------------------------------

struct SimulatedNodeBgpLs : SimulatedTopologies {
    // One node with a block of `count` IPv4 /24 routes from 20.0.0.0.
    void AddNode(bool sr, uint32_t count)
    {
        EISISNetworkTopology made(std::make_shared<EISISL3NetworkTopologyData>());
        made.GetData().SetEnabled(true);
        EISISNetworkTopologyNode node = SrNode(1, 0);
        node.SetSrEnabled(sr);
        node.SetSidFlagV(false);
        node.SetNodeSidEnabled(false);
        auto data = std::dynamic_pointer_cast<EISISL3NetworkTopologyNodeData>(node.GetData());
        EISISL3NetworkTopologyNodeData::RouteBlock& block = data->GetIpv4Routes();
        block.routesEnabled = true;
        block.prefix = EmProto_EIPMaskedAddress(Ip("20.0.0.0"));
        block.prefix.SetPrefixLength(24);
        block.routeCount = count;
        block.metric = 7;
        block.prefixSidEnabled = true;
        block.sidIndexStart = 100;
        nodeIds.push_back(made.AddNode(node));
        // Added while the database runs, as the configuration's add event.
        lab->Make(2);
        topology = router->GetNetworkTopologies().GetByID(router->AddNetworkTopology(made));
        Db().bgpLsExport.bgpLsExportEnabled = true;
        lab->handler.nsm.messages.clear();
        Db().AddCustomTopology(*router, *topology);
    }
    static bgplstest::Bytes Route(unsigned third)
    {
        return bgplstest::Tlv(265, {24, 20, 0, static_cast<uint8_t>(third)});
    }
};

const bgplstest::Bytes kNodeOne = {0x0A, 0x00, 0x00, 0x00, 0x00, 0x01};

TEST_F(SimulatedNodeBgpLs, HundredSrPrefixesGoInHundredMessagesWithTheirSids)
{
    using namespace isisbgpls_test;
    AddNode(true, 100);
    const std::vector<LsMessage> sent = TakeBgpLs(lab->handler.nsm);
    std::vector<LsMessage> routes;
    for (const LsMessage& m : sent) {
        if (m.nlris.size() > 4 && m.nlris[1] == 3 && m.nlris[m.nlris.size() - 4] == 24) routes.push_back(m);
    }
    ASSERT_EQ(100u, routes.size());
    for (unsigned i = 0; i < 100; ++i) {
        EXPECT_EQ(Nlri(3, 2, Cat({isisbgpls_test::Node(256, kNodeOne), Route(i)})), routes[i].nlris) << i;
        // Prefix-SID index 100 + i, IGP flags clear, the block's metric.
        const uint32_t sid = 100 + i;
        EXPECT_EQ(Cat({Tlv(1158, {0, 0, 0, 0, static_cast<uint8_t>(sid >> 24), static_cast<uint8_t>(sid >> 16),
                                  static_cast<uint8_t>(sid >> 8), static_cast<uint8_t>(sid)}),
                       Tlv(1152, {0}), Tlv(1155, {0, 0, 0, 7})}),
                  routes[i].attributes)
            << i;
    }
}

TEST_F(SimulatedNodeBgpLs, WithoutSrTheBlockIsOneNlriCutToOneMessage)
{
    using namespace isisbgpls_test;
    const struct {
        uint32_t count;
        bool whole;
    } cases[] = {{100, true}, {1000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        lab = std::make_unique<EngineLab>();
        router = &lab->port.AddRouter(kOwnSystemId, "10.0.0.1");
        nodeIds.clear();
        AddNode(false, c.count);
        const std::vector<LsMessage> sent = TakeBgpLs(lab->handler.nsm);
        // The node NLRI and the block: no node prefix without SR.
        ASSERT_EQ(2u, sent.size());
        const LsMessage& block = sent[1];
        EXPECT_EQ(Cat({Tlv(1152, {0}), Tlv(1155, {0, 0, 0, 7})}), block.attributes);
        if (c.whole) {
            bgplstest::Bytes descriptors = isisbgpls_test::Node(256, kNodeOne);
            for (unsigned i = 0; i < 100; ++i) descriptors = Cat({descriptors, Route(i)});
            EXPECT_EQ(Nlri(3, 2, descriptors), block.nlris);
        } else {
            EXPECT_LE(block.data.size(), 4096u);
            EXPECT_GT(block.nlris.size(), 3000u);
        }
    }
}

TEST_F(SimulatedTopologies, TopologyRouteRangesShiftByTheNodeNumber)
{
    EISISNetworkTopology made(std::make_shared<EISISL3NetworkTopologyData>());
    made.GetData().SetEnabled(true);
    auto* data = dynamic_cast<EISISL3NetworkTopologyData*>(&made.GetData());
    EIsisNetworkTopologyNodeRoutes routes;
    routes.SetEnabled(true);
    routes.SetAddress(Ip("30.0.0.0"));
    routes.SetMasks(24);
    routes.SetCount(2);
    routes.SetNodeStep(4);
    data->AddNodeRoutes(routes);
    for (uint16_t n = 1; n <= 2; ++n) {
        EISISNetworkTopologyNode node = Node(n, true);
        node.GetData()->SetEnabled(true);
        nodeIds.push_back(made.AddNode(node));
    }
    topology = router->GetNetworkTopologies().GetByID(router->AddNetworkTopology(made));
    lab->Make(1);
    Db().AddCustomTopology(*router, *topology);
    const auto firstOf = [&](uint16_t n) {
        EISISClvExIPERI::RouteData route;
        for (const EISISClvField* clv : ClvsOf(Db(), NodeId(n), 135)) {
            const auto* reach = dynamic_cast<const EISISClvExIPERI*>(clv);
            if (reach->GetRoute(0, route) && route.prefixLength == 24) return route.prefix;
        }
        return EmProto_EIPAddress();
    };
    // Node 1 (n = 0) unshifted; node 2 four /24s on.
    EXPECT_EQ(Ip("30.0.0.0"), firstOf(1));
    EXPECT_EQ(Ip("30.0.4.0"), firstOf(2));
}

}  // namespace isissimulatedtopologies_test
