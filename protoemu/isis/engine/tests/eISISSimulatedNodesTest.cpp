// Simulated layer-3 nodes: the router capability CLV with its SR or SRv6
// sub-CLVs by the process-wide capability form, node SID labels, the
// withdrawal of a topology's reported labels through NSM, the SRv6 locator
// CLVs of a node split by room, and the reachability CLVs of route ranges.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "isisTestSupport.h"
#include "eClock.h"
#include "eISISClvRouterCap.h"
#include "eISISClvSRv6.h"
#include "eISISL3NetworkTopology.h"
#include "eISISNetworkTopology.h"
#include "eISISRouteRange.h"
#include "isisEngineTestSupport.h"

namespace isissimulatednodes_test {

using namespace isisengine_test;
using IsisTest::Ip;

const std::vector<unsigned char> kOwnSystemId = {0x10, 0x00, 0x00, 0x00, 0x00, 0x01};
const EIsisRouterId kNode(0x0A000000, 0x0001);

std::vector<const EISISClvField*> ClvsOf(const EISISLinkStateDB& db, const EIsisRouterId& system, uint32_t type)
{
    return OwnClvsOfSystem(db, system, type);
}

// Publishes codes for one test and puts the earlier ones back.
struct ScopedCodePoints {
    EISISSubClvCodePoints saved = EISISSubClvCodePoints::Current();
    explicit ScopedCodePoints(void (*change)(EISISSubClvCodePoints&))
    {
        EISISSubClvCodePoints codes = saved;
        change(codes);
        EISISSubClvCodePoints::Publish(codes);
    }
    ~ScopedCodePoints() { EISISSubClvCodePoints::Publish(saved); }
};

EISISNetworkTopologyNode SrNode(const EIsisRouterId& system = kNode)
{
    EISISNetworkTopologyNode node;
    node.SetEnabled(true);
    auto data = std::make_shared<EISISL3NetworkTopologyNodeData>();
    data->SetSystemId(system);
    node.SetData(data);
    node.SetSrEnabled(true);
    return node;
}

struct SimulatedNodes : testing::Test {
    EmProto_Clock::ScopedManualClock clock{300000};
    EngineLab lab;
    EISISRouter* router = nullptr;

    Harness& Db()
    {
        router = &lab.port.AddRouter(kOwnSystemId, "10.0.0.1");
        lab.lsdb = std::make_unique<Harness>(lab.handler, lab.port, &lab.trace, 1, 1, &lab.protocolStats);
        return *lab.lsdb;
    }
};

TEST_F(SimulatedNodes, CapabilityFormsGrowTheClvAsRfc8667Lays)
{
    const struct {
        uint32_t form;
        uint32_t growth;
        size_t single;
        size_t multi;
    } cases[] = {{0, 22, 2, 0}, {1, 19, 0, 1}, {2, 0, 0, 0}};
    Harness& db = Db();
    for (const auto& c : cases) {
        EISISSubClvCodePoints codes = EISISSubClvCodePoints::Current();
        const EISISSubClvCodePoints saved = codes;
        codes.srCapabilityForm = c.form;
        EISISSubClvCodePoints::Publish(codes);
        EISISNetworkTopologyNode node = SrNode();
        node.AddSrgbRange(16000, 8000);
        node.AddSrgbRange(30000, 100);
        std::unique_ptr<EISISClvRouterCapability> capability(db.NewNodeRouterCapabilityClv(node));
        const uint32_t before = capability->GetLength();
        db.AddNodeSRCapability(*capability, node, 0x80);
        EISISSubClvCodePoints::Publish(saved);
        EXPECT_EQ(before + c.growth, capability->GetLength()) << "form " << c.form;
        EXPECT_EQ(c.single, capability->srCaps.size());
        EXPECT_EQ(c.multi, capability->srCapNews.size());
    }
}

TEST_F(SimulatedNodes, NodeSidLabels)
{
    const ScopedCodePoints codes([](EISISSubClvCodePoints& c) { c.srCapabilityForm = 0; });
    Harness& db = Db();
    const struct {
        bool vFlag;
        uint32_t value;
        bool enabled;
        uint32_t label;
    } cases[] = {{true, 0x123456, true, 0x23456}, {false, 5, true, 16005}, {false, 9000, true, 0}, {true, 7, false, 0}};
    for (const auto& c : cases) {
        EISISNetworkTopologyNode node = SrNode();
        node.AddSrgbRange(16000, 8000);
        node.SetSidFlagV(c.vFlag);
        node.SetNodeSidValue(c.value);
        node.SetNodeSidEnabled(c.enabled);
        std::unique_ptr<EISISClvRouterCapability> capability(db.BuildNodeRouterCapability(node));
        EXPECT_EQ(c.label, EISISLinkStateDB::NodeSidLabel(node, *capability)) << c.value;
    }
}

TEST_F(SimulatedNodes, Srv6NodeHasNoSrCapabilityButItsAlgorithmsAndLocalBlock)
{
    const ScopedCodePoints codes([](EISISSubClvCodePoints& c) { c.srCapabilityForm = 0; });
    Harness& db = Db();
    EISISNetworkTopologyNode node = SrNode();
    node.AddSrgbRange(16000, 8000);
    node.SetSrv6Enabled(true);
    node.SetSrlbEnabled(true);
    node.SetSrlbRanges({{15000, 100}});
    node.SetCapabilityDownFlag(true);
    std::unique_ptr<EISISClvRouterCapability> capability(db.BuildNodeRouterCapability(node));
    EXPECT_TRUE(capability->srCaps.empty());
    EXPECT_TRUE(capability->srv6Cap.present);
    ASSERT_EQ(1u, capability->srAlgos.size());
    EXPECT_TRUE(capability->srAlgos[0].algorithms.empty()) << "sent also without algorithms";
    ASSERT_EQ(1u, capability->srlbs.size());
    EXPECT_EQ(15000u, capability->srlbs[0].sids.at(0).value);
    EXPECT_EQ(0x02, capability->flags);
}

// --- withdrawal of reported labels --------------------------------------------------------------

struct LabelWithdrawal : SimulatedNodes {
    EmProto_EComponentId path;
    EISISNetworkTopology* topology = nullptr;

    // A topology of `count` SR nodes whose labels were reported.
    void Topology(unsigned count, uint32_t prefixLength = 32)
    {
        router = &lab.port.AddRouter(kOwnSystemId, "10.0.0.1");
        router->SetNetworkTopologyEnabled(true);
        EISISNetworkTopology made(std::make_shared<EISISL3NetworkTopologyData>());
        for (unsigned i = 0; i < count; ++i) {
            EISISNetworkTopologyNode node = SrNode(EIsisRouterId(0x0A000000, static_cast<uint16_t>(i + 1)));
            node.SetSidAnnounced(true);
            node.SetSidFlagV(true);
            node.SetNodeSidValue(100 + i);
            node.SetNodePrefixLength(prefixLength);
            EmProto_EBlob prefix;
            const unsigned char bytes[4] = {1, 1, static_cast<unsigned char>(i >> 8), static_cast<unsigned char>(i)};
            prefix.Assign(bytes, 4);
            node.SetNodePrefix(prefix);
            made.AddNode(node);
        }
        topology = router->GetNetworkTopologies().GetByID(router->AddNetworkTopology(made));
        topology->GetComponentId(path);
        lab.Make(1);
    }
    size_t Announced() const
    {
        size_t n = 0;
        auto& nodes = topology->GetNodes();
        for (auto it = nodes.Begin(); it != nodes.End(); ++it) n += nodes.GetItem(it)->GetSidAnnounced() ? 1 : 0;
        return n;
    }
};

TEST_F(LabelWithdrawal, FiveHundredLabelsGoIn340And160)
{
    Topology(500);
    lab.handler.nsm.messages.clear();
    lab.lsdb->WithdrawTopologySRLabels(path);
    std::vector<uint32_t> counts;
    for (const RecordingNsm::Message& m : lab.handler.nsm.messages) {
        if (m.type != EISISNSMMessageHandler::kSrPrefixWithdraw) continue;
        uint32_t count = 0;
        std::memcpy(&count, m.body.data(), 4);
        counts.push_back(count);
    }
    EXPECT_EQ((std::vector<uint32_t>{340, 160}), counts);
    EXPECT_EQ(0u, Announced());
    // The first record: prefix 1.1.0.0, label 100.
    const std::vector<uint8_t>& first = lab.handler.nsm.messages.front().body;
    uint32_t prefix = 0;
    uint32_t label = 0;
    std::memcpy(&prefix, first.data() + 8, 4);
    std::memcpy(&label, first.data() + 12, 4);
    EXPECT_EQ(0x01010000u, prefix);
    EXPECT_EQ(100u, label);
}

TEST_F(LabelWithdrawal, ANodePrefixNotOfLength32IsRefusedAndKeepsItsFlag)
{
    Topology(1, 24);
    lab.handler.nsm.messages.clear();
    const char* refusal = "Error in Configuartion, Node Prefix Mask should always be 32 in Simulated Router for this "
                          "scenario";
    const int before = lab.trace.Count(refusal);
    lab.lsdb->WithdrawTopologySRLabels(path);
    EXPECT_EQ(0, lab.handler.nsm.Count(EISISNSMMessageHandler::kSrPrefixWithdraw));
    EXPECT_EQ(1u, Announced());
    EXPECT_EQ(before + 1, lab.trace.Count(refusal));
}

// --- SRv6 locators and route ranges ------------------------------------------------------------------

TEST_F(SimulatedNodes, ASlash48LocatorHoldsTenEndSidsAndOpensASecondClvForTheEleventh)
{
    const ScopedCodePoints codes([](EISISSubClvCodePoints& c) {
        c.srv6LocatorType = 27;
        c.srv6EndSidType = 5;
    });
    Harness& db = Db();
    EISISNetworkTopologyNode node = SrNode();
    node.SetSrv6Enabled(true);
    node.SetMtIds({{true, 0}, {true, 2}});
    EISISNetworkTopologyNode::LocatorEntry locator;
    locator.prefixLength = 48;
    locator.locator = Ip("2001:db8:1::");
    locator.endSids.resize(11);
    for (unsigned i = 0; i < locator.endSids.size(); ++i) {
        locator.endSids[i].sid = Ip(("2001:db8:1::" + std::to_string(i + 1)).c_str());
        locator.endSids[i].behavior = 1;
    }
    node.SetLocators({locator});
    db.AddNodeSRv6Locators(node);
    const auto tlvs = ClvsOf(db, kNode, 27);
    ASSERT_EQ(4u, tlvs.size()) << "two per topology";
    std::vector<size_t> sids;
    for (const EISISClvField* clv : tlvs) {
        const auto& tlv = dynamic_cast<const EISISClvSRv6LocatorTlv&>(*clv);
        ASSERT_EQ(1u, tlv.locators.size());
        EXPECT_EQ(6u, tlv.locators[0].locator.size());
        sids.push_back(tlv.locators[0].endSids.size());
    }
    std::sort(sids.begin(), sids.end());
    EXPECT_EQ((std::vector<size_t>{1, 1, 10, 10}), sids);
    EXPECT_TRUE(ClvsOf(db, kNode, 236).empty()) << "the prefix is not advertised";
}

TEST_F(SimulatedNodes, RouteRangeReachabilityByFamilyAndMetricStyle)
{
    const struct {
        const char* first;
        unsigned count;
        bool external;
        bool wide;
        bool mt;
        uint32_t type;
    } cases[] = {
        {"20.0.0.0", 1, false, false, false, 128},
        {"20.0.0.0", 3, true, false, false, 130},
        {"20.0.0.0", 3, true, true, false, 135},
        {"2001:db8::", 2, false, false, false, 236},
        {"2001:db8::", 2, false, false, true, 237},
    };
    Harness& db = Db();
    uint16_t next = 1;
    for (const auto& c : cases) {
        const EIsisRouterId system(0x0C000000, next++);
        EISISRouteRange range;
        range.SetAddress(Ip(c.first));
        range.SetMasks(Ip(c.first).IsIPv4() ? 24 : 64);
        range.SetCount(c.count);
        range.SetExternalBit(c.external);
        EISISL3NetworkTopologyNodeData data;
        data.SetWideMetrics(c.wide);
        data.SetIpv6MultiTopology(c.mt);
        db.AddRouteRangeReachability(system, range, data);
        const auto clvs = ClvsOf(db, system, c.type);
        ASSERT_EQ(1u, clvs.size()) << c.type;
        unsigned held = 0;
        if (const auto* narrow = dynamic_cast<const EISISClvIpReachability*>(clvs[0])) held = narrow->GetCount();
        if (const auto* v4 = dynamic_cast<const EISISClvExIPERI*>(clvs[0])) held = v4->GetCount();
        if (const auto* v6 = dynamic_cast<const EISISClvIPv6Reachability*>(clvs[0])) held = v6->GetCount();
        EXPECT_EQ(c.count, held) << c.type;
    }
}

}  // namespace isissimulatednodes_test
