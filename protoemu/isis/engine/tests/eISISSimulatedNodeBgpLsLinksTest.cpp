// The BGP-LS report of a simulated layer-3 node's links: the node NLRI
// with the router's area, and a link NLRI with the TE attributes, the
// protection type, the IGP metric sized by the node's metric style, the
// SRLGs of an IPv4 link and the adjacency SID of an SR node.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "isisTestSupport.h"
#include "eClock.h"
#include "eISISL3NetworkTopology.h"
#include "eISISNetworkTopology.h"
#include "isisBgpLsTestSupport.h"
#include "isisEngineTestSupport.h"

namespace isissimulatednodebgplslinks_test {

using namespace isisengine_test;
using namespace isisbgpls_test;
using IsisTest::Ip;

const std::vector<unsigned char> kOwnSystemId = {0x10, 0x00, 0x00, 0x00, 0x00, 0x01};

// The attribute TLVs of a message by type: {type: values}.
std::multimap<uint16_t, Bytes> AttributesOf(const LsMessage& m)
{
    std::multimap<uint16_t, Bytes> out;
    for (size_t i = 0; i + 4 <= m.attributes.size();) {
        const auto type = static_cast<uint16_t>(m.attributes[i] << 8 | m.attributes[i + 1]);
        const size_t length = static_cast<size_t>(m.attributes[i + 2] << 8 | m.attributes[i + 3]);
        out.emplace(type, Bytes(m.attributes.begin() + static_cast<long>(i + 4),
                                m.attributes.begin() + static_cast<long>(std::min(i + 4 + length, m.attributes.size()))));
        i += 4 + length;
    }
    return out;
}

struct SimulatedNodeLinks : testing::Test {
    EmProto_Clock::ScopedManualClock clock{300000};
    std::unique_ptr<EngineLab> lab = std::make_unique<EngineLab>();
    EISISRouter* router = nullptr;

    void SetUp() override { router = &lab->port.AddRouter(kOwnSystemId, "10.0.0.1"); }

    // One SR node (TE and wide metrics as given) with one link toward
    // 0A00.0000.0002 over 10.1.0.1/30 - 10.1.0.2/30.
    std::vector<LsMessage> Export(bool te, bool wide, bool ipv4 = true, int srv6LinkKind = -1)
    {
        EISISNetworkTopology made(std::make_shared<EISISL3NetworkTopologyData>());
        made.GetData().SetEnabled(true);
        EISISNetworkTopologyNode node;
        node.SetEnabled(true);
        node.SetSrEnabled(true);
        auto data = std::make_shared<EISISL3NetworkTopologyNodeData>();
        data->SetSystemId(EIsisRouterId(0x0A000000, 1));
        data->SetWideMetrics(wide);
        data->SetTrafficEngineering(te);
        node.SetData(data);
        EISISNetworkTopologyLinkNode link;
        link.SetEnabled(true);
        link.SetNeighborSystemId(EIsisRouterId(0x0A000000, 2));
        link.SetMetric(0x010203);
        auto linkData = std::make_shared<EISISL3NetworkTopologyLinkNodeData>();
        EmProto_EIPMaskedAddress local(Ip(ipv4 ? "10.1.0.1" : "2001:db8::1"));
        local.SetPrefixLength(ipv4 ? 30 : 64);
        EmProto_EIPMaskedAddress remote(Ip(ipv4 ? "10.1.0.2" : "2001:db8::2"));
        remote.SetPrefixLength(ipv4 ? 30 : 64);
        linkData->AddInterfaceAddress(local);
        linkData->AddNeighborAddress(remote);
        linkData->GetTEData().SetAdminGroup(0x11).SetTEMetric(33);
        linkData->SetLinkProtectionEnabled(true);
        linkData->SetLinkProtectionType(0x04);
        linkData->SetSrlgEnabled(true);
        linkData->SetSrlgs({5, 6});
        linkData->SetAdjSidEnabled(true);
        linkData->SetAdjSidValueFlag(true);
        linkData->SetAdjSidLocalFlag(true);
        linkData->SetAdjSidValue(9001);
        linkData->SetAdjSidWeight(2);
        if (srv6LinkKind >= 0) {
            // An SRv6 node and link with one End.X SID.
            node.SetSrEnabled(false);
            node.SetSrv6Enabled(true);
            linkData->SetSrv6Enabled(true);
            link.SetLinkAttribute(srv6LinkKind);
            EISISL3NetworkTopologyLinkNodeData::SRv6AdjSid endX;
            endX.sid = Ip("2001:db8:1::40");
            endX.backupFlag = true;
            endX.weight = 3;
            endX.endpointBehavior = 0x0005;
            linkData->SetSRv6AdjSids({endX});
        }
        link.SetData(linkData);
        node.AddLink(link);
        made.AddNode(node);
        return AddTopology(made);
    }
    // The topology added while the database runs with BGP-LS export on;
    // what it reported.
    std::vector<LsMessage> AddTopology(const EISISNetworkTopology& made)
    {
        lab->Make(2);
        EISISNetworkTopology* topology = router->GetNetworkTopologies().GetByID(router->AddNetworkTopology(made));
        lab->lsdb->bgpLsExport.bgpLsExportEnabled = true;
        lab->handler.nsm.messages.clear();
        lab->lsdb->AddCustomTopology(*router, *topology);
        return TakeBgpLs(lab->handler.nsm);
    }
    static const LsMessage* LinkOf(const std::vector<LsMessage>& sent)
    {
        for (const LsMessage& m : sent) {
            if (m.nlris.size() > 2 && m.nlris[1] == 2) return &m;
        }
        return nullptr;
    }
};

TEST_F(SimulatedNodeLinks, NodeNlriCarriesTheRoutersArea)
{
    const std::vector<LsMessage> sent = Export(false, true);
    ASSERT_FALSE(sent.empty());
    uint8_t area[4] = {};
    EISISLinkStateDB::GetAreaId(*router, area);
    const auto attributes = AttributesOf(sent[0]);
    ASSERT_EQ(1u, attributes.count(1027));
    EXPECT_EQ(Bytes(area, area + 4), attributes.find(1027)->second);
}

TEST_F(SimulatedNodeLinks, LinkAttributesFollowTheNodesSettings)
{
    const struct {
        bool te, wide, ipv4;
        Bytes metric;
    } cases[] = {
        {true, false, true, {1, 2, 3}},
        {false, true, true, {1, 2, 3}},
        {false, false, true, {3}},
        {false, true, false, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.te << c.wide << c.ipv4);
        lab = std::make_unique<EngineLab>();
        router = &lab->port.AddRouter(kOwnSystemId, "10.0.0.1");
        const std::vector<LsMessage> sent = Export(c.te, c.wide, c.ipv4);
        const LsMessage* link = LinkOf(sent);
        ASSERT_NE(nullptr, link);
        const auto attributes = AttributesOf(*link);
        for (uint16_t type : {1088, 1089, 1090, 1091, 1092}) EXPECT_EQ(c.te ? 1u : 0u, attributes.count(type)) << type;
        ASSERT_EQ(1u, attributes.count(1093));
        EXPECT_EQ(Bytes({0x04, 0x00}), attributes.find(1093)->second);
        ASSERT_EQ(1u, attributes.count(1095));
        EXPECT_EQ(c.metric, attributes.find(1095)->second);
        // SRLGs only on a link with IPv4 addresses at both ends.
        ASSERT_EQ(c.ipv4 ? 1u : 0u, attributes.count(1096));
        if (c.ipv4) {
            EXPECT_EQ(Bytes({0, 0, 0, 5, 0, 0, 0, 6}), attributes.find(1096)->second);
        }
        // Flags V and L, weight 2, reserved, the label in 3 bytes.
        ASSERT_EQ(1u, attributes.count(1099));
        EXPECT_EQ(Bytes({0x30, 2, 0, 0, 0x00, 0x23, 0x29}), attributes.find(1099)->second);
    }
}

// Link kind (0 point-to-point, 1 broadcast, 2 other) -> End.X attribute.
TEST_F(SimulatedNodeLinks, Srv6LinksCarryTheirEndXSidsByLinkKind)
{
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        lab = std::make_unique<EngineLab>();
        router = &lab->port.AddRouter(kOwnSystemId, "10.0.0.1");
        const LsMessage* link = nullptr;
        const std::vector<LsMessage> sent = Export(false, true, true, kind);
        link = LinkOf(sent);
        ASSERT_NE(nullptr, link);
        const auto attributes = AttributesOf(*link);
        EXPECT_EQ(0u, attributes.count(1099)) << "no adjacency SID with SRv6";
        EXPECT_EQ(kind == 0 ? 1u : 0u, attributes.count(1106));
        EXPECT_EQ(kind == 1 ? 1u : 0u, attributes.count(1107));
        const Bytes sid = V6("2001:db8:1::40");
        if (kind == 0) {
            // RFC 9514 4.1: behaviour, flags (B), algorithm, weight,
            // reserved, the SID.
            EXPECT_EQ(Cat({{0, 5, 0x80, 0, 3, 0}, sid}), attributes.find(1106)->second);
        }
        if (kind == 1) {
            // RFC 9514 4.2: the neighbour's system id before the SID.
            EXPECT_EQ(Cat({{0, 5, 0x80, 0, 3, 0}, {0x0A, 0, 0, 0, 0, 2}, sid}), attributes.find(1107)->second);
        }
    }
}

bool Holds(const Bytes& whole, const Bytes& part)
{
    return std::search(whole.begin(), whole.end(), part.begin(), part.end()) != whole.end();
}

const Bytes kOwn(kOwnSystemId.begin(), kOwnSystemId.end());
const Bytes kNodeOne = {0x0A, 0, 0, 0, 0, 1};

TEST_F(SimulatedNodeLinks, RouterLinkAddedLaterGoesFromOurRouterWithItsSettings)
{
    Export(false, true);
    EISISNetworkTopology& topology = *router->GetNetworkTopologies().GetItem(router->GetNetworkTopologies().Begin());
    EISISNetworkTopologyRtrLink added;
    added.SetEnabled(true);
    added.SetNeighborSystemId(EIsisRouterId(0x0A000000, 1));
    added.SetMetric(0x010203);
    auto data = std::make_shared<EISISL3NetworkTopologyLinkNodeData>();
    EmProto_EIPMaskedAddress local(Ip("10.2.0.1"));
    local.SetPrefixLength(30);
    data->AddInterfaceAddress(local);
    data->GetTEData().SetTEMetric(33);
    added.SetData(data);
    EISISNetworkTopologyRtrLink& link =
        *topology.GetRouterLinks().GetByID(topology.AddRouterLink(added));
    router->SetWideMetric(false);
    lab->lsdb->ProcessRouterLinkAdd(link);
    const std::vector<LsMessage> sent = TakeBgpLs(lab->handler.nsm);
    ASSERT_EQ(2u, sent.size()) << "the link, then its subnet";
    EXPECT_TRUE(Holds(sent[0].nlris, Node(256, kOwn)));
    EXPECT_TRUE(Holds(sent[0].nlris, Node(257, kNodeOne)));
    const auto attributes = AttributesOf(sent[0]);
    EXPECT_EQ(0u, attributes.count(1092)) << "the router's TE is off";
    ASSERT_EQ(1u, attributes.count(1095));
    EXPECT_EQ(Bytes({3}), attributes.find(1095)->second) << "narrow metrics: the low byte";
    EXPECT_EQ(Nlri(3, 2, Cat({Node(256, kOwn), Tlv(265, {30, 10, 2, 0, 0})})), sent[1].nlris);
    EXPECT_FALSE(lab->lsdb->linkClvs[lab->lsdb->ownSystemId].empty()) << "and its CLVs";
}

TEST_F(SimulatedNodeLinks, NodeLinkTowardOurRouterIsAlsoReportedFromOurSide)
{
    EISISNetworkTopology made(std::make_shared<EISISL3NetworkTopologyData>());
    made.GetData().SetEnabled(true);
    EISISNetworkTopologyNode node;
    node.SetEnabled(true);
    auto data = std::make_shared<EISISL3NetworkTopologyNodeData>();
    data->SetSystemId(EIsisRouterId(0x0A000000, 1));
    data->SetWideMetrics(true);
    node.SetData(data);
    EISISNetworkTopologyLinkNode link;
    link.SetEnabled(true);
    EIsisRouterId own;
    EmProto_EBlob ownBlob;
    ownBlob.Assign(kOwnSystemId.data(), 6);
    own.FromBlob(ownBlob);
    link.SetNeighborSystemId(own);
    link.SetMetric(10);
    auto linkData = std::make_shared<EISISL3NetworkTopologyLinkNodeData>();
    EmProto_EIPMaskedAddress near(Ip("10.3.0.2"));
    near.SetPrefixLength(30);
    EmProto_EIPMaskedAddress far(Ip("10.3.0.1"));
    far.SetPrefixLength(30);
    linkData->AddInterfaceAddress(near);
    linkData->AddNeighborAddress(far);
    link.SetData(linkData);
    node.AddLink(link);
    made.AddNode(node);
    std::vector<const LsMessage*> links;
    const std::vector<LsMessage> sent = AddTopology(made);
    for (const LsMessage& m : sent) {
        if (m.nlris.size() > 2 && m.nlris[1] == 2) links.push_back(&m);
    }
    ASSERT_EQ(2u, links.size()) << "the node's link, then the same from our router";
    EXPECT_TRUE(Holds(links[0]->nlris, Node(256, kNodeOne)));
    EXPECT_TRUE(Holds(links[0]->nlris, Tlv(259, V4("10.3.0.2"))));
    EXPECT_TRUE(Holds(links[1]->nlris, Node(256, kOwn)));
    EXPECT_TRUE(Holds(links[1]->nlris, Node(257, kNodeOne)));
    EXPECT_TRUE(Holds(links[1]->nlris, Tlv(259, V4("10.3.0.1"))));
    EXPECT_TRUE(Holds(links[1]->nlris, Tlv(260, V4("10.3.0.2"))));
    EXPECT_TRUE(lab->lsdb->routerLinksExported) << "the topology's router links went out";
}

}  // namespace isissimulatednodebgplslinks_test
