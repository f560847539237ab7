// BGP-LS on request and route ranges announced and withdrawn: the
// messages a database answers a request with, the links of simulated
// topologies, and the prefixes of ranges that come and go.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eEngineEventData.h"
#include "eISISL3NetworkTopology.h"
#include "eISISSubClvCodePoints.h"
#include "isisBgpLsTestSupport.h"

namespace isis_bgpls_request_test {

using namespace isisbgpls_test;
using isisengine_test::Harness;
using isisengine_test::TestHandler;
using isisengine_test::IsisPort;

// kNodeSystem and kFarSystem are also written as EIsisRouterId(0xA1A2A3A4, 0xA5A6) and
// EIsisRouterId(0xB1B2B3B4, 0xB5B6) in the tests, and both forms must change together.
const Bytes kSystem = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
const Bytes kNodeSystem = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};
const Bytes kFarSystem = {0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6};

// Fixes the protocol at 2, which fits because Make() builds a level-2 database; a level-1 test
// would need the full helper.
Bytes Nlri(uint16_t type, const Bytes& descriptors)
{
    return isisbgpls_test::Nlri(type, 2, descriptors);
}

EmProto_EIPMaskedAddress Masked(const char* text, uint32_t length)
{
    EmProto_EIPMaskedAddress a;
    a.FromString(text);
    a.SetPrefixLength(length);
    return a;
}

// The router exists from the constructor on. Make() does not switch export on: a test either sets
// the flag itself or lets a request do it.
struct BgpLsRequest : testing::Test {
    TestHandler handler;
    IsisPort port;
    RecordingTracer trace;
    std::unique_ptr<Harness> db;
    EISISRouter* router = nullptr;

    BgpLsRequest()
    {
        handler.SetPort(port.port);
        router = &port.AddRouter(std::vector<unsigned char>(kSystem.begin(), kSystem.end()));
    }
    Harness& Make()
    {
        db = std::make_unique<Harness>(handler, port, &trace, 1, 2);
        return *db;
    }
    std::vector<LsMessage> Sent() { return TakeBgpLs(handler.nsm); }
    // Reduces messages to short words so that a whole sequence fits in one comparison: the NLRI
    // type, then W for a withdrawal and R for an answer. An advertised prefix is "3", the same one
    // withdrawn "3W", and a node sent as an answer "1R".
    static std::vector<std::string> Kinds(const std::vector<LsMessage>& m)
    {
        std::vector<std::string> out;
        for (const LsMessage& one : m) {
            std::string k = std::to_string(one.NlriType());
            if (one.operation == 2) k += "W";
            if (one.flags == 0x40) k += "R";  // answers the request (updates carry 0x80)
            out.push_back(k);
        }
        return out;
    }
    EEventDataSendResponseToNSM Request(bool naming = true)
    {
        std::list<EmProto_EComponentId> ids;
        // The request names its router by a path ending in the router's local id. Without it the
        // list is empty, the case in which no router is found.
        if (naming) ids.push_back(EmProto_EComponentId(std::vector<uint32_t>{0, 1, router->GetLocalId()}));
        return EEventDataSendResponseToNSM(0x40, 5, "asker", 0, nullptr, ids);
    }
    EISISRouteRange& AddRange(const char* first, unsigned count, uint32_t step)
    {
        EISISRouteRange range;
        range.SetEnabled(true);
        // The address is entered as a host address; the advertised length is the 24 set on the
        // next line.
        range.SetAddress(Masked(first, 32));
        range.SetMaskStart(24);
        range.SetCount(count);
        range.ipv4Step = step;
        const uint32_t id = router->AddRouteRange(range);
        // Returns the stored range so that tests can alter it after it was added.
        return const_cast<EISISRouteRange&>(dynamic_cast<const EISISRouteRange&>(*router->GetRouteRangeById(id)));
    }
};

// Follows the memory the database keeps for a range: filled when the range is announced, kept
// while export is off, and used for the withdrawal once the range itself has gone.
TEST_F(BgpLsRequest, ARangeIsAnnouncedAfterTheNodeAndWithdrawnWhenGone)
{
    router->SetSrEnabled(true);
    EISISRouteRange& range = AddRange("10.0.0.0", 3, 2);
    range.prefixSidEnabled = true;
    range.sidStart = 0x1FFFFF;
    Make();
    db->bgpLsExport.bgpLsExportEnabled = true;
    EmProto_EComponentId path;
    // Taken now because the range is removed from the router later, and the withdrawal can then
    // only be asked for by path.
    range.GetComponentId(path);
    db->routeRangeFirstRoutes.clear();
    db->AddRouteRange(db->ownSystemId, range, 0, false);
    std::vector<LsMessage> m = Sent();
    // The node and its own prefix come first, then the three prefixes of the range, which is why
    // the checks start at m[2].
    ASSERT_EQ(Kinds(m), std::vector<std::string>({"1", "3", "3", "3", "3"}));
    EXPECT_EQ(m[2].nlris, Nlri(3, Cat({Node(256, kSystem), Tlv(265, {24, 10, 0, 0})})));
    // Step 2 skips every second /24: 10.0.0, 10.0.2, 10.0.4.
    EXPECT_EQ(m[3].nlris, Nlri(3, Cat({Node(256, kSystem), Tlv(265, {24, 10, 0, 2})})));
    EXPECT_EQ(m[4].nlris, Nlri(3, Cat({Node(256, kSystem), Tlv(265, {24, 10, 0, 4})})));
    // An index is 32 bits (RFC 8667 2.1.1.1): 0x1FFFFF, then 0x200000.
    EXPECT_EQ(Bytes(m[2].attributes.begin(), m[2].attributes.begin() + 12),
              Tlv(1158, {0, 0, 0, 0, 0, 0x1F, 0xFF, 0xFF}));
    EXPECT_EQ(Bytes(m[3].attributes.begin(), m[3].attributes.begin() + 12), Tlv(1158, {0, 0, 0, 0, 0, 0x20, 0, 0}));

    db->AddRouteRange(db->ownSystemId, range, 0, true);
    EXPECT_TRUE(Sent().empty()) << "a readvertised range announces nothing here";

    // Gone from the configuration: the remembered routes go, stepped as
    // first remembered, though the range changed since.
    range.SetCount(1);
    router->RemoveRouteRange(range.GetLocalId());
    db->bgpLsExport.bgpLsExportEnabled = false;
    // With export off the call sends nothing and must not forget the routes, otherwise they could
    // not be withdrawn after export returns.
    db->RemoveRouteRange(path, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(db->routeRangeFirstRoutes.count(path), 1u) << "kept while export is off";
    db->bgpLsExport.bgpLsExportEnabled = true;
    db->WithdrawRemovedRouteRange(path);
    m = Sent();
    ASSERT_EQ(Kinds(m), std::vector<std::string>({"3W", "3W", "3W"}));
    EXPECT_EQ(m[2].nlris, Nlri(3, Cat({Node(256, kSystem), Tlv(265, {24, 10, 0, 4})})));
    EXPECT_TRUE(m[2].attributes.empty());
    // Both maps are emptied for the path once the withdrawals are out, so a second removal has
    // nothing left to work from.
    EXPECT_EQ(db->routeRangeFirstRoutes.count(path), 0u);
    EXPECT_EQ(db->routeRangeIPv4Steps.count(path), 0u);
}

TEST_F(BgpLsRequest, ARequestWithoutACircuitHasNoLinkAndOneNamingNoRouterNothing)
{
    router->SetSrEnabled(true);
    AddRange("10.5.0.0", 1, 1);
    Make();
    EEventDataSendResponseToNSM none = Request(false);
    // Naming no router is traced and sends nothing, yet the call still turns export on.
    db->ExportBgpLsOnRequest(none);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(trace.Count("BGP-LS request names no router\n"), 1);
    EXPECT_TRUE(db->bgpLsExport.bgpLsExportEnabled) << "the request is remembered all the same";
    EEventDataSendResponseToNSM request = Request();
    db->ExportBgpLsOnRequest(request);
    EXPECT_EQ(Kinds(Sent()), std::vector<std::string>({"1R", "3R", "3"}))
        << "node, node prefix, the range (SR-MPLS: unsolicited with the request's identity)";
    EXPECT_EQ(db->bgpLsExport.bgpLsRequestId, 5u);
    EXPECT_EQ(db->bgpLsExport.bgpLsRequestName, "asker");
    // Later updates carry 0x80 although the request itself came with 0x40; only the id and the
    // name are taken over from it.
    EXPECT_EQ(db->bgpLsExport.bgpLsUpdateKind, 0x80);
}

// The circuit's neighbour and SRv6 setting vary, while addresses, metric and Adj-SID stay fixed.
// Each case changes just the remote descriptor or the SID.
TEST_F(BgpLsRequest, TheLinkToTheFirstCircuitsNeighbour)
{
    router->SetSrEnabled(true);
    EISISInterface& first = port.Interface(1);
    first.adjSidEnabled = true;
    // 9001 is 0x2329, so the three-byte label reads 0x00, 0x23, 0x29. The V flag shows as 0x20 in
    // the first byte.
    first.adjSid = 9001;
    first.adjSidVFlag = true;
    Make();
    CircuitNeighborRecord record;
    // A pointer to a local object, which is why the list is cleared before the test ends.
    db->circuits.push_back(&record);
    // A is the neighbour's end and B the router's own: the expected TLV 259 holds B and TLV 260
    // holds A.
    db->linkIpv4AddressA = Masked("10.1.0.2", 32);
    db->linkIpv4AddressB = Masked("10.1.0.1", 32);
    db->linkIpv4PrefixLength = 24;
    struct Case {
        const char* what;
        EIsisPseudonodeId neighbor;
        bool srv6;
        Bytes remote;
        Bytes adjSid;
    };
    const Case cases[] = {
        {"no neighbour recorded: empty remote descriptors", EIsisPseudonodeId(), false, Tlv(257, {}),
         Tlv(1099, {0x20, 0, 0, 0, 0x00, 0x23, 0x29})},
        {"a pseudonode: 7 bytes ending in its own byte", EIsisPseudonodeId(EIsisRouterId(0xB1B2B3B4, 0xB5B6), 1),
         false, Node(257, Cat({kFarSystem, {1}})), Tlv(1099, {0x20, 0, 0, 0, 0x00, 0x23, 0x29})},
        {"SR-MPLS with SRv6: no Adj-SID", EIsisPseudonodeId(EIsisRouterId(0xB1B2B3B4, 0xB5B6), 0), true,
         Node(257, kFarSystem), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        router->SetSrv6Enabled(c.srv6);
        db->lastNeighborId = c.neighbor;
        EEventDataSendResponseToNSM request = Request();
        db->ExportBgpLsOnRequest(request);
        const std::vector<LsMessage> m = Sent();
        std::size_t link = 0;
        while (link < m.size() && m[link].NlriType() != 2) ++link;
        // Also catches a missing link: the search then stops at m.size(), and this fails before
        // m[link] is read.
        ASSERT_LT(link + 1, m.size());
        EXPECT_EQ(m[link].flags, 0x40);
        EXPECT_EQ(m[link].nlris, Nlri(2, Cat({Node(256, kSystem), c.remote, Tlv(259, V4("10.1.0.1")),
                                              Tlv(260, V4("10.1.0.2"))})));
        // Metric 10 in one byte, then the Adj-SID with V as a 3-byte label.
        EXPECT_EQ(m[link].attributes, Cat({Tlv(1095, {10}), c.adjSid}));
        EXPECT_EQ(m[link + 1].nlris, Nlri(3, Cat({Node(256, kSystem), Tlv(265, {24, 10, 1, 0})})))
            << "the interface prefix follows";
        EXPECT_EQ(m[link + 1].flags, 0x80) << "as an update";
    }
    db->circuits.clear();
}

// The same link data serves twice, under the router with narrow metrics and under a simulated node
// with wide ones, so the two results differ only in the node ids and the metric bytes.
TEST_F(BgpLsRequest, SimulatedLinksOfTheRouterAndOfANode)
{
    Make();
    auto linkData = std::make_shared<EISISL3NetworkTopologyLinkNodeData>();
    linkData->AddInterfaceAddress(Masked("10.7.0.1", 24));
    linkData->AddInterfaceAddress(Masked("10.8.0.1", 24));
    linkData->AddNeighborAddress(Masked("10.8.0.2", 24));
    // Enabled but with no groups added, which still produces TLV 1096, with an empty value.
    linkData->SetSrlgEnabled(true);
    linkData->SetAdjSidEnabled(true);
    linkData->SetAdjSidValue(70000);
    // Too large for the one-byte weight field; 0x102 goes out as 2.
    linkData->SetAdjSidWeight(0x102);
    linkData->SetLinkProtectionEnabled(true);
    linkData->SetLinkProtectionType(4);
    // Pairs of enabled flag and topology id: 2 is sent, while the disabled 3 is left out.
    linkData->SetMtEntries({{true, 2}, {false, 3}});
    EISISNetworkTopology topology;
    EISISNetworkTopologyRtrLink routerLink;
    routerLink.SetNeighborSystemId(EIsisRouterId(0xA1A2A3A4, 0xA5A6));
    routerLink.SetMetric(300);
    routerLink.SetData(linkData);
    topology.AddRouterLink(routerLink);
    router->SetSrEnabled(true);
    EEventDataSendResponseToNSM request = Request();
    db->SendTopologyRouterLinksToBGPLS(topology, *router, &request, EISISLinkStateDB::kBgpLsAnswer);
    std::vector<LsMessage> m = Sent();
    ASSERT_EQ(Kinds(m), std::vector<std::string>({"2R", "3R"}));
    const Bytes descriptors = Cat({Tlv(259, V4("10.8.0.1")), Tlv(260, V4("10.8.0.2")), Tlv(263, {0, 2})});
    EXPECT_EQ(m[0].nlris, Nlri(2, Cat({Node(256, kSystem), Node(257, kNodeSystem), descriptors})));
    EXPECT_EQ(m[0].attributes, Cat({Tlv(1093, {4, 0}), Tlv(1095, {300 & 0xFF}), Tlv(1096, {}),
                                    Tlv(1099, {0, 2, 0, 0, 0x00, 0x01, 0x11, 0x70})}))
        << "narrow metric: the low byte; an empty SRLG list; the Adj-SID as an index";
    EXPECT_EQ(m[1].nlris, Nlri(3, Cat({Node(256, kSystem), Tlv(265, {24, 10, 8, 0})})))
        << "the last IPv4 interface address";

    EISISNetworkTopologyNode node;
    auto nodeData = std::make_shared<EISISL3NetworkTopologyNodeData>();
    nodeData->SetSystemId(EIsisRouterId(0xA1A2A3A4, 0xA5A6));
    nodeData->SetWideMetrics(true);
    node.SetData(nodeData);
    node.SetSrEnabled(true);
    EISISNetworkTopologyLinkNode nodeLink;
    nodeLink.SetNeighborSystemId(EIsisRouterId(0xB1B2B3B4, 0xB5B6));
    nodeLink.SetMetric(300);
    nodeLink.SetEnabled(true);
    nodeLink.SetData(linkData);
    node.AddLink(nodeLink);
    // The node holds its own copy of the first link, so disabling the object here affects just the
    // second one added.
    nodeLink.SetEnabled(false);
    node.AddLink(nodeLink);
    db->SendTopologyNodeLinksToBGPLS(node, *router, request);
    m = Sent();
    ASSERT_EQ(Kinds(m), std::vector<std::string>({"2R", "3R"})) << "the disabled link is passed over";
    // The local end is the simulated node, not the router that is passed along with it.
    EXPECT_EQ(m[0].nlris, Nlri(2, Cat({Node(256, kNodeSystem), Node(257, kFarSystem), descriptors})));
    EXPECT_EQ(m[0].attributes, Cat({Tlv(1093, {4, 0}), Tlv(1095, {0, 1, 44}), Tlv(1096, {}),
                                    Tlv(1099, {0, 2, 0, 0, 0x00, 0x01, 0x11, 0x70})}));
}

// tshark as the referee: a live test.
using LiveBgpLsRequest = BgpLsRequest;

TEST_F(LiveBgpLsRequest, TsharkReadsAWholeAnswer)
{
    router->SetSrEnabled(true);
    router->AddSrgbRange(16000, 100);
    router->AddSrAlgorithm(0);
    AddRange("10.5.0.0", 2, 1).prefixSidEnabled = true;
    port.Interface(1).adjSidEnabled = true;
    Make();
    CircuitNeighborRecord record;
    db->circuits.push_back(&record);
    db->lastNeighborId = EIsisPseudonodeId(EIsisRouterId(0xB1B2B3B4, 0xB5B6), 0);
    db->linkIpv4AddressA = Masked("10.1.0.2", 32);
    db->linkIpv4AddressB = Masked("10.1.0.1", 32);
    db->linkIpv4PrefixLength = 24;
    EEventDataSendResponseToNSM request = Request();
    db->ExportBgpLsOnRequest(request);
    const std::vector<LsMessage> m = Sent();
    // An answer about a router with a circuit, in order: the node, the link, its interface prefix,
    // the node prefix and the two prefixes of the range. The interface and range prefixes go out
    // as updates, so they have no R.
    EXPECT_EQ(Kinds(m), std::vector<std::string>({"1R", "2R", "3", "3R", "3", "3"}));
    EXPECT_EQ(TsharkProblems(m), "");
    db->circuits.clear();
}

}  // namespace isis_bgpls_request_test
