// Links of simulated topologies in their near ends' LSPs: the table of the
// CLVs placed per directed link and its withdrawal, the link CLVs of each
// emulation mode (SPB link metric, one CLV per DCE/TRILL topology, the
// layer-3 neighbour with TE, adjacency SID, SRLG and End.X SIDs), and the
// SRLG CLV as it is first made.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "isisTestSupport.h"
#include "eClock.h"
#include "eRefereeSupport.h"
#include "eISISClvRouterCap.h"
#include "eISISClvSRv6.h"
#include "eISISClvSid.h"
#include "eISISClvTE.h"
#include "eISISL2NetworkTopology.h"
#include "eISISL3NetworkTopology.h"
#include "eISISNetworkTopology.h"
#include "eISISSPBNetworkTopology.h"
#include "eISISSPBNodeTopologyRange.h"
#include "eISISSimulatedLinks.h"
#include "isisEngineTestSupport.h"
#include "testArchiveUtil.h"

namespace isissimulatedlinks_test {

using namespace isisengine_test;
using IsisTest::EncodeHex;
using IsisTest::Ip;

const std::vector<unsigned char> kOwnSystemId = {0x10, 0x00, 0x00, 0x00, 0x00, 0x01};
// The same id as kOwnSystemId in the form the database's tables use as a key.
const EIsisRouterId kOwn(0x10000000, 0x0001);
const EIsisRouterId kNodeA(0x0A000000, 0x0001);
const EIsisRouterId kNodeB(0x0B000000, 0x0001);

// The CLVs of this type in the fragments of one system, in fragment order.
std::vector<const EISISClvField*> ClvsOf(const EISISLinkStateDB& db, const EIsisRouterId& system, uint32_t type)
{
    return OwnClvsOfSystem(db, system, type);
}

// Reads one neighbour entry out of an extended IS reachability CLV; the tests use it for types 22
// and 222 alike. A null pointer or a CLV of another class gives a default entry, so the comparison
// fails in the test and nothing crashes here.
EISISClvExISReachability::NeighborData NeighborOf(const EISISClvField* clv, unsigned index = 0)
{
    EISISClvExISReachability::NeighborData entry;
    const auto* reach = dynamic_cast<const EISISClvExISReachability*>(clv);
    if (reach != nullptr) reach->GetNeighbor(index, entry);
    return entry;
}

// Keeps the order of the entry, so comparing with a full list checks the sequence as well as the
// set.
std::vector<uint32_t> SubClvTypes(const EISISClvExISReachability::NeighborData& entry)
{
    std::vector<uint32_t> types;
    for (const auto& sub : entry.subClvs) types.push_back(sub->GetType());
    return types;
}

EmProto_EIPMaskedAddress Masked(const char* address, unsigned length)
{
    EmProto_EIPMaskedAddress masked(Ip(address));
    masked.SetPrefixLength(length);
    return masked;
}

// Tests get a database of the wanted mode from Db(), build a link with NodeLink() and hand it to
// AddTopologyLinkClvs(). Results are read from two places that must agree: the fragments through
// ClvsOf(), and the table db.linkClvs, which decides what DeleteLink() takes out.
struct SimulatedLinks : testing::Test {
    EmProto_Clock::ScopedManualClock clock{300000};
    EngineLab lab;
    // Null until Db() has run; kept for tests that rebuild the own LSPs or set the router's
    // switches.
    EISISRouter* router = nullptr;

    Harness& Db(uint8_t mode)
    {
        router = &lab.port.AddRouter(kOwnSystemId, "10.0.0.1");
        lab.lsdb = std::make_unique<Harness>(lab.handler, lab.port, &lab.trace, 1, 1, &lab.protocolStats);
        lab.lsdb->emulationMode = mode;
        // Starts without topologies, so a test sees exactly which ids the link code enters itself.
        lab.lsdb->topologyIds.clear();
        return *lab.lsdb;
    }

    // One enabled node of system A in `topology` with a link to B; the link
    // as the topology holds it.
    static const EISISNetworkTopologyLinkNode& NodeLink(EISISNetworkTopology& topology,
                                                        std::shared_ptr<EISISNetworkTopologyNodeData> data,
                                                        std::shared_ptr<EISISNetworkTopologyLinkNodeData> linkData,
                                                        int32_t networkType = 0, uint32_t metric = 10)
    {
        EISISNetworkTopologyNode node;
        node.SetEnabled(true);
        // Done while `data` still points at the object, since the next line moves it away. The
        // move empties only this parameter: a caller that passed its own shared pointer can go on
        // using the node data.
        data->SetSystemId(kNodeA);
        node.SetData(std::move(data));
        EISISNetworkTopologyNode* held = topology.GetNodes().GetByID(topology.AddNode(node));
        EISISNetworkTopologyLinkNode link;
        link.SetEnabled(true);
        link.SetNeighborSystemId(kNodeB);
        link.SetMetric(metric);
        // 0 makes the link point-to-point and 1 broadcast, as the layer-3 tests below use it.
        link.SetLinkAttribute(networkType);
        // The layer-2 and SPB tests pass no link data, and the link then keeps what it was created
        // with.
        if (linkData) link.SetData(std::move(linkData));
        return *held->GetLinks().GetByID(held->AddLink(link));
    }
};

// --- the table of a link's CLVs ---------------------------------------------------------------

TEST_F(SimulatedLinks, DeletingALinkTakesOutExactlyItsCLVs)
{
    // Three CLVs of one type on A to B and one on B to A. The deletion must find its CLVs by link
    // and not by type or by content.
    Harness& db = Db(0);
    for (int i = 0; i < 3; ++i) {
        auto clv = std::make_unique<EISISClvIpInterfaceAddress>();
        clv->AddAddress(Ip(("10.1.0." + std::to_string(i + 1)).c_str()));
        db.PlaceLinkClv(kNodeA, kNodeB, ShareClv(std::move(clv)));
    }
    auto back = std::make_unique<EISISClvIpInterfaceAddress>();
    back->AddAddress(Ip("10.2.0.1"));
    db.PlaceLinkClv(kNodeB, kNodeA, ShareClv(std::move(back)));
    EXPECT_EQ(1, lab.trace.Count("Link From = 0A 00 00 00 00 01  To = 0B 00 00 00 00 01 Adding Clv Type 132 List "
                                 "Size = 2\n"));
    ASSERT_EQ(3u, ClvsOf(db, kNodeA, 132).size());

    EXPECT_EQ(0, db.DeleteLink(kNodeA, kNodeB));
    EXPECT_TRUE(ClvsOf(db, kNodeA, 132).empty());
    EXPECT_EQ(1u, ClvsOf(db, kNodeB, 132).size()) << "the opposite direction is another link";
    // Table and fragments are checked separately: a CLV gone from the LSP but still listed would
    // leave a stale handle for the next deletion.
    EXPECT_TRUE(db.linkClvs[kNodeA][kNodeB].empty());
    EXPECT_EQ(1u, db.linkClvs[kNodeB][kNodeA].size());
    EXPECT_EQ(1, lab.trace.Count("Delete Link From = 0A 00 00 00 00 01  To = 0B 00 00 00 00 01  List Size = 0\n"));
}

// The commit works through fixed slots, and a slot counts when a CLV is set in it, whatever that
// CLV holds. Empty sets therefore place nothing, while the extended prefix CLV below is placed
// although no prefix was added to it.
TEST_F(SimulatedLinks, CommitsPlaceTheSlotsInOrderAndNothingWhenEmpty)
{
    Harness& db = Db(0);
    LinkAddressClvs none;
    db.CommitLinkAddressClvs(none, kNodeA, kNodeB);
    LinkIsReachClvs noReach;
    db.CommitLinkIsReachClvs(noReach, kNodeA, kNodeB);
    EXPECT_TRUE(db.linkClvs[kNodeA][kNodeB].empty());

    LinkAddressClvs clvs;
    clvs.extendedPrefixes = std::make_unique<EISISClvExIPERI>();
    clvs.ipv4Addresses = std::make_unique<EISISClvIpInterfaceAddress>();
    clvs.ipv4Addresses->AddAddress(Ip("10.1.0.1"));
    db.CommitLinkAddressClvs(clvs, kNodeA, kNodeB);
    const auto& list = db.linkClvs[kNodeA][kNodeB];
    ASSERT_EQ(2u, list.size());
    // The order comes from the slots, not from the order of filling: the addresses were set last
    // and still go ahead of the prefixes.
    EXPECT_EQ(132u, list.front()->Clv().GetType());
    EXPECT_EQ(135u, list.back()->Clv().GetType());
}

// A rebuild makes new fragments, so table entries pointing into the old ones must not survive it.
// Otherwise a later DeleteLink() would work on handles whose CLVs are gone.
TEST_F(SimulatedLinks, ARebuildOfTheOwnLspsEmptiesTheTable)
{
    Harness& db = Db(0);
    db.PlaceLinkClv(kOwn, kNodeA, ShareClv(std::make_unique<EISISClvIpInterfaceAddress>()));
    db.RebuildOwnLsps(router);
    EXPECT_TRUE(db.linkClvs.empty()) << "its handles went with the fragments";
}

// --- the link CLVs by emulation mode ----------------------------------------------------------

TEST_F(SimulatedLinks, DceNodeLinkGivesOneCLVPerTopologyOfItsRanges)
{
    Harness& db = Db(1);
    auto data = std::make_shared<EISISL2NetworkTopologyData>();
    data->SetEnabled(true);
    EISISL2NodeTopologyRange range;
    range.SetVlanId(0);  // switches the range on
    // Field 3 is the number of topologies in the range: three from 0 on. Topology 0 goes into CLV
    // 22, while 1 and 2 go into CLV 222, which carries a topology id.
    const EmProto_eHal::FieldPath count{3};
    EmProto_EArchive ar = TestReader("3 ");
    ASSERT_TRUE(range.ProcessEdit(count.begin(), count.end(), ar));
    data->GetTopologyRanges().AddCopy(range);
    EISISNetworkTopology topology(data);
    const auto& link = NodeLink(topology, std::make_shared<EISISTRILLNetworkTopologyNodeData>(), nullptr, 0, 7);

    db.AddTopologyLinkClvs(kNodeA, link);
    // A link already in the table is left alone, so enabling it twice does not double its
    // neighbour entries.
    db.AddTopologyLinkClvs(kNodeA, link);
    const auto base = ClvsOf(db, kNodeA, 22);
    const auto mt = ClvsOf(db, kNodeA, 222);
    ASSERT_EQ(1u, base.size());
    ASSERT_EQ(2u, mt.size()) << "the second call places nothing";
    EXPECT_EQ(1, dynamic_cast<const EISISClvMTExISReachability*>(mt[0])->GetTopologyId());
    EXPECT_EQ(2, dynamic_cast<const EISISClvMTExISReachability*>(mt[1])->GetTopologyId());
    for (const EISISClvField* clv : {base[0], mt[0], mt[1]}) {
        // The neighbour is the system itself, so the pseudonode number is 0. The metric 7 is the
        // link's own and is the same in each topology.
        EXPECT_EQ(EIsisPseudonodeId(kNodeB, 0), NeighborOf(clv).neighborId);
        EXPECT_EQ(7u, NeighborOf(clv).metric);
    }
    EXPECT_EQ(3u, db.linkClvs[kNodeA][kNodeB].size());
}

// Without ranges the link still needs a topology, so 0 is used and kept in db.topologyIds, which
// Db() had emptied. Hence one CLV 22 and no CLV 222.
TEST_F(SimulatedLinks, TrillRouterLinkWithoutTopologiesUsesTheBaseOneAndKeepsIt)
{
    Harness& db = Db(3);
    EISISNetworkTopology topology(std::make_shared<EISISL2NetworkTopologyData>());
    EISISNetworkTopologyRtrLink link;
    link.SetEnabled(true);
    link.SetNeighborSystemId(kNodeB);
    link.SetParent(&topology);
    db.AddRouterLinkClvs(kOwn, link);
    EXPECT_EQ(1u, ClvsOf(db, kOwn, 22).size());
    EXPECT_TRUE(ClvsOf(db, kOwn, 222).empty());
    EXPECT_EQ(std::vector<uint16_t>{0}, db.topologyIds);
}

TEST_F(SimulatedLinks, SpbLinkCarriesTheLinkMetricSubClvOfItsFirstRange)
{
    Harness& db = Db(2);
    auto data = std::make_shared<EISISSPBNetworkTopologyData>();
    data->SetEnabled(true);
    // Deliberately unlike the link's metric 10: the neighbour entry must show 20, and the link's
    // 10 must appear in the sub-CLV.
    data->SetIsReachabilityMetric(20);
    EISISSPBNodeTopologyRange range;
    range.SetPortCount(4);
    range.SetPortId(0x0102);
    data->AddNodeTopologyRange(range);
    EISISNetworkTopology topology(data);
    const auto& link = NodeLink(topology, std::make_shared<EISISNetworkTopologyNodeData>(), nullptr, 0, 10);

    db.AddTopologyLinkClvs(kNodeA, link);
    const auto clvs = ClvsOf(db, kNodeA, 22);
    ASSERT_EQ(1u, clvs.size());
    const auto entry = NeighborOf(clvs[0]);
    EXPECT_EQ(20u, entry.metric);
    ASSERT_EQ(1u, entry.subClvs.size());
    // Type 29 and length 6: the link metric 10 in three bytes, the port count 4, then the port id
    // 01 02.
    EXPECT_EQ("1D 06 00 00 0A 04 01 02", EncodeHex(*entry.subClvs[0]));
}

// The topology data is left disabled, and in SPB mode that is enough to keep the link out of the
// LSP although node and link are both enabled.
TEST_F(SimulatedLinks, SpbNodeLinkOfADisabledTopologyPlacesNothing)
{
    Harness& db = Db(2);
    EISISNetworkTopology topology(std::make_shared<EISISSPBNetworkTopologyData>());
    const auto& link = NodeLink(topology, std::make_shared<EISISNetworkTopologyNodeData>(), nullptr);
    db.AddTopologyLinkClvs(kNodeA, link);
    EXPECT_TRUE(ClvsOf(db, kNodeA, 22).empty());
}

// --- layer-3 links ---------------------------------------------------------------------------------

struct Layer3Links : SimulatedLinks {
    // Tests set switches on these before calling NodeLink(), which puts them into the topology.
    // Switches that belong to the node object itself, such as segment routing, have to be set
    // afterwards on the node held there.
    std::shared_ptr<EISISL3NetworkTopologyNodeData> node = std::make_shared<EISISL3NetworkTopologyNodeData>();
    std::shared_ptr<EISISL3NetworkTopologyLinkNodeData> link = std::make_shared<EISISL3NetworkTopologyLinkNodeData>();
    EISISNetworkTopology topology{std::make_shared<EISISL3NetworkTopologyData>()};
};

// Traffic engineering alone is enough for the wide forms, CLV 22 and 135; wide metrics are not
// switched on here. A broadcast link has no single far end, so sub-CLV 8 (neighbour address) is
// missing from the list and no SRLG CLV is made, although the link has groups.
TEST_F(Layer3Links, BroadcastLinkWithTeHasNoNeighbourAddressNorSrlg)
{
    Harness& db = Db(0);
    node->SetTrafficEngineering(true);
    link->AddInterfaceAddress(Masked("10.1.1.1", 24));
    link->AddNeighborAddress(Masked("10.1.1.2", 24));
    link->SetSrlgEnabled(true);
    link->SetSrlgs({7});
    db.AddTopologyLinkClvs(kNodeA, NodeLink(topology, node, link, 1));
    const auto clvs = ClvsOf(db, kNodeA, 22);
    ASSERT_EQ(1u, clvs.size());
    const std::vector<uint32_t> types = SubClvTypes(NeighborOf(clvs[0]));
    // Interface address, administrative group, maximum, reservable and unreserved bandwidth, then
    // the TE metric.
    EXPECT_EQ((std::vector<uint32_t>{6, 3, 9, 10, 11, 18}), types);
    EXPECT_TRUE(ClvsOf(db, kNodeA, 138).empty());
    EXPECT_EQ(1u, ClvsOf(db, kNodeA, 135).size());
}

// The CLV has room for one interface address, so a link with two IPv4 addresses repeats its groups
// in two CLVs. Each is 24 bytes long: 6 + 1 + 1 for neighbour, pseudonode and flags, 4 + 4 for the
// addresses and 2 * 4 for the groups.
TEST_F(Layer3Links, PointToPointLinkGetsOneSrlgClvPerIpv4Address)
{
    Harness& db = Db(0);
    node->SetWideMetrics(true);
    link->AddInterfaceAddress(Masked("10.1.1.1", 24));
    link->AddInterfaceAddress(Masked("10.2.2.1", 24));
    link->AddNeighborAddress(Masked("10.1.1.2", 24));
    link->AddNeighborAddress(Masked("10.2.2.2", 24));
    link->SetSrlgEnabled(true);
    link->SetSrlgs({0x01020304, 9});
    db.AddTopologyLinkClvs(kNodeA, NodeLink(topology, node, link, 0));
    const auto srlgs = ClvsOf(db, kNodeA, 138);
    ASSERT_EQ(2u, srlgs.size());
    // RFC 5307 1.3: neighbour, pseudonode, flags (numbered), both
    // addresses, then each SRLG most significant byte first.
    EXPECT_EQ("8A 18 0B 00 00 00 00 01 00 01 0A 01 01 01 0A 02 02 02 01 02 03 04 00 00 00 09",
              EncodeHex(*srlgs[0]));
    EXPECT_EQ("8A 18 0B 00 00 00 00 01 00 01 0A 02 02 01 0A 02 02 02 01 02 03 04 00 00 00 09",
              EncodeHex(*srlgs[1]));
    EXPECT_EQ(2u, dynamic_cast<const EISISClvIpInterfaceAddress*>(ClvsOf(db, kNodeA, 132).at(0))->GetCount());
    // Both SRLG CLVs, the addresses, the prefixes and the neighbour.
    EXPECT_EQ(5u, db.linkClvs[kNodeA][kNodeB].size());
    // All five CLVs must go together, the second SRLG CLV included.
    db.DeleteLink(kNodeA, kNodeB);
    for (uint32_t type : {138u, 132u, 135u, 22u}) EXPECT_TRUE(ClvsOf(db, kNodeA, type).empty()) << type;
}

// With neither wide metrics nor traffic engineering the old forms are used: the prefix in CLV 128
// instead of 135, and the neighbour in CLV 2 instead of 22 with the link's metric 12.
TEST_F(Layer3Links, NarrowMetricsPutThePrefixInClv128)
{
    Harness& db = Db(0);
    link->AddInterfaceAddress(Masked("10.1.1.1", 24));
    db.AddTopologyLinkClvs(kNodeA, NodeLink(topology, node, link, 0, 12));
    EXPECT_TRUE(ClvsOf(db, kNodeA, 135).empty());
    ASSERT_EQ(1u, ClvsOf(db, kNodeA, 128).size());
    const auto& narrow = dynamic_cast<const EISISClvISNeighborLSP&>(*ClvsOf(db, kNodeA, 2).at(0));
    EISISClvISNeighborLSP::Entry entry;
    ASSERT_TRUE(narrow.GetEntry(0, entry));
    EXPECT_EQ(12, entry.metric);
}

// With the value flag the SID is a label of three bytes, so the length is 1 + 1 + 3 = 5 with flags
// and weight; without it the SID is an index of four bytes and the length is 6. Flag 0x20 marks
// the value form and 0x40 the backup.
TEST_F(Layer3Links, AdjacencySidIsALabelWithTheValueFlagElseAnIndex)
{
    const struct {
        bool valueFlag;
        uint32_t length;
        uint8_t flags;
    } cases[] = {{true, 5, 0x20 | 0x40}, {false, 6, 0x40}};
    Harness& db = Db(0);
    for (const auto& c : cases) {
        node->SetWideMetrics(true);
        link->SetAdjSidEnabled(true);
        link->SetAdjSidValue(16001);
        link->SetAdjSidValueFlag(c.valueFlag);
        link->SetAdjSidBackupFlag(true);
        // Wider than the one-byte field: the low byte, 5, is what gets advertised.
        link->SetAdjSidWeight(0x105);
        EISISNetworkTopology held{std::make_shared<EISISL3NetworkTopologyData>()};
        const auto& l = NodeLink(held, node, link, 0);
        // The switch sits on the node object, which NodeLink() creates without it. It must be set
        // before the CLVs are built, or the adjacency SID would be left out.
        const_cast<EISISNetworkTopologyNode*>(l.GetNode())->SetSrEnabled(true);
        db.AddTopologyLinkClvs(kNodeA, l);
        const auto entry = NeighborOf(ClvsOf(db, kNodeA, 22).at(0));
        ASSERT_EQ(1u, entry.subClvs.size());
        const auto& adj = dynamic_cast<const EISISSubSClvAdjSid&>(*entry.subClvs[0]);
        EXPECT_EQ(31u, adj.GetType());
        EXPECT_EQ(c.length, adj.GetLength()) << c.valueFlag;
        EXPECT_EQ(c.flags, adj.flags);
        EXPECT_EQ(5, adj.weight);
        // Both cases use one database and the same pair of systems. A link still in the table
        // would not be placed again, and the second round would read the first round's CLV.
        db.DeleteLink(kNodeA, kNodeB);
    }
}

// The IPv6 topology puts the neighbour into CLV 222 as well as 22, and both entries must carry the
// same sub-CLVs in the same order. The link has no addresses here, so the list starts at 3, and
// the adjacency SID (31) closes it.
TEST_F(Layer3Links, MultiTopologyAndWideEntriesShareTheSubClvsBuiltOnce)
{
    Harness& db = Db(0);
    node->SetWideMetrics(true);
    node->SetTrafficEngineering(true);
    node->SetIpv6MultiTopology(true);
    link->SetAdjSidEnabled(true);
    link->SetAdjSidValue(30);
    const auto& l = NodeLink(topology, node, link, 0);
    const_cast<EISISNetworkTopologyNode*>(l.GetNode())->SetSrEnabled(true);
    db.AddTopologyLinkClvs(kNodeA, l);
    const auto mt = NeighborOf(ClvsOf(db, kNodeA, 222).at(0));
    const auto wide = NeighborOf(ClvsOf(db, kNodeA, 22).at(0));
    const std::vector<uint32_t> expected{3, 9, 10, 11, 18, 31};
    EXPECT_EQ(expected, SubClvTypes(mt));
    EXPECT_EQ(expected, SubClvTypes(wide));
}

TEST_F(Layer3Links, SixEndXSidsGoFiveToAnExtendedISReachabilityCLV)
{
    EISISSubClvCodePoints codes = EISISSubClvCodePoints::Current();
    // The code points are shared beyond this database, so the former set is kept and published
    // again once the CLVs are built. Later tests would otherwise run with type 43.
    const EISISSubClvCodePoints saved = codes;
    codes.srv6EndXSidType = 43;
    EISISSubClvCodePoints::Publish(codes);
    Harness& db = Db(0);
    node->SetWideMetrics(true);
    link->SetSrv6Enabled(true);
    std::vector<EISISL3NetworkTopologyLinkNodeData::SRv6AdjSid> sids(6);
    for (unsigned i = 0; i < sids.size(); ++i) {
        sids[i].sid = Ip(("2001:db8::" + std::to_string(i + 1)).c_str());
        sids[i].endpointBehavior = 5;
    }
    link->SetSRv6AdjSids(sids);
    const auto& l = NodeLink(topology, node, link, 0);
    // SRv6 has to be on at the node as well as on the link data, and again it is set on the node
    // held by the topology.
    const_cast<EISISNetworkTopologyNode*>(l.GetNode())->SetSrv6Enabled(true);
    db.AddTopologyLinkClvs(kNodeA, l);
    EISISSubClvCodePoints::Publish(saved);

    std::vector<size_t> endXCounts;
    for (const EISISClvField* clv : ClvsOf(db, kNodeA, 22)) {
        const auto entry = NeighborOf(clv);
        size_t n = 0;
        for (uint32_t type : SubClvTypes(entry)) n += type == 43 ? 1 : 0;
        // The CLV 22 of the link itself has no End.X SID and is passed over. The counts thus
        // describe the extra CLVs alone: five SIDs in the first and the sixth in another.
        if (n != 0) endXCounts.push_back(n);
    }
    EXPECT_EQ((std::vector<size_t>{5, 1}), endXCounts);
    EXPECT_EQ(1u, db.linkClvs[kNodeA][kNodeB].size()) << "End.X CLVs are not the link's";
}


// Topology 0 gives the plain IPv6 prefix CLV 236 and topology 2 the multi-topology CLV 237; the
// entry for topology 3 is switched off and gives nothing. These prefixes are not entered in the
// link's table, so DeleteLink() leaves them in the LSP.
TEST_F(Layer3Links, UnderAMultiTopologyRouterAnIpv6PrefixGoesOncePerLinkTopologyAndStays)
{
    Harness& db = Db(0);
    router->SetMultiTopologyEnabled(true);
    // Ties the topology to the router whose multi-topology switch was just set.
    topology.SetParent(router);
    node->SetWideMetrics(true);
    link->AddInterfaceAddress(Masked("2001:db8:5::1", 64));
    link->SetMultiTopologyEnabled(true);
    link->SetMtEntries({{true, 0}, {true, 2}, {false, 3}});
    db.AddTopologyLinkClvs(kNodeA, NodeLink(topology, node, link, 0));
    ASSERT_EQ(1u, ClvsOf(db, kNodeA, 236).size());
    const auto mt = ClvsOf(db, kNodeA, 237);
    ASSERT_EQ(1u, mt.size());
    EXPECT_EQ(2, dynamic_cast<const EISISClvMTIPv6Reachability*>(mt[0])->GetTopologyId());
    db.DeleteLink(kNodeA, kNodeB);
    EXPECT_EQ(1u, ClvsOf(db, kNodeA, 236).size()) << "placed at once, not the link's";
    EXPECT_EQ(1u, ClvsOf(db, kNodeA, 237).size());
    EXPECT_TRUE(ClvsOf(db, kNodeA, 232).empty());
}

// A second decoder: tshark's isis dissector reads the node's LSP with the
// link's SRLG, its End.X SIDs and a node's SR capability, nothing malformed.
struct LiveISISSimulatedLinkTshark : Layer3Links {};

TEST_F(LiveISISSimulatedLinkTshark, LinkClvsDecodeWhole)
{
    // Skips before the code points are changed, so a machine without tshark leaves no altered
    // setting behind.
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    EISISSubClvCodePoints codes = EISISSubClvCodePoints::Current();
    const EISISSubClvCodePoints saved = codes;
    codes.srv6EndXSidType = 43;  // RFC 9352 10.2
    codes.srCapabilityForm = 0;
    EISISSubClvCodePoints::Publish(codes);
    Harness& db = Db(0);
    node->SetWideMetrics(true);
    link->AddInterfaceAddress(Masked("10.1.1.1", 24));
    link->AddNeighborAddress(Masked("10.1.1.2", 24));
    link->SetSrlgEnabled(true);
    link->SetSrlgs({7, 0x01020304});
    link->SetSrv6Enabled(true);
    std::vector<EISISL3NetworkTopologyLinkNodeData::SRv6AdjSid> sids(6);
    for (unsigned i = 0; i < sids.size(); ++i) {
        sids[i].sid = Ip(("2001:db8::" + std::to_string(i + 1)).c_str());
        sids[i].endpointBehavior = 5;
        // Sets the backup flag on the first SID alone, so both forms are put before the dissector.
        sids[i].backupFlag = i == 0;
    }
    link->SetSRv6AdjSids(sids);
    const auto& l = NodeLink(topology, node, link, 0);
    const_cast<EISISNetworkTopologyNode*>(l.GetNode())->SetSrv6Enabled(true);
    db.AddTopologyLinkClvs(kNodeA, l);
    EISISNetworkTopologyNode srNode;
    srNode.SetSrEnabled(true);
    // A label block starting at 16000 with 8000 labels; the start is what the tshark output is
    // searched for below.
    srNode.AddSrgbRange(16000, 8000);
    srNode.AddSrAlgorithm(0);
    // BuildNodeRouterCapability() returns a plain pointer that passes to the caller, so it is
    // wrapped at once and then shared with the fragment.
    db.PlaceClvOf(kNodeA, ShareClv(std::unique_ptr<EISISClvRouterCapability>(db.BuildNodeRouterCapability(srNode))));
    // Restored only now, because the router capability above was also built under the changed
    // settings.
    EISISSubClvCodePoints::Publish(saved);

    std::vector<std::vector<unsigned char>> frames;
    // Each fragment of A becomes one frame, and so one line of tshark output. The single line
    // expected for the SRLG fields also shows that everything fitted into one LSP.
    for (EIsisOwnLsp* fragment : db.ownFragments.ownLsps) {
        if (fragment->GetLspId().GetSystemId() != kNodeA) continue;
        EmProto_EBlob image;
        db.RegenerateLsp(*fragment, image, false);
        frames.push_back(IsisTest::LlcFrame(image, kNodeA, EISISMessage::AllL1IS()));
    }
    ASSERT_FALSE(frames.empty());
    const std::string path = Referee::TempDir() + "/simulated-link.pcap";
    ASSERT_TRUE(Referee::WritePcap(path, frames));
    const std::string base = "tshark -r " + path;
    const auto srlgs = Referee::RunLines(base + " -T fields -e isis.lsp.srlg.value -e isis.lsp.srlg.ipv4_remote");
    const auto endX = Referee::RunLines(base + " -T fields -E occurrence=a -e isis.lsp.srv6_endx_sid.sid");
    const auto labels = Referee::RunLines(base + " -T fields -e isis.lsp.sr_cap.label");
    const auto malformed = Referee::RunLines(base + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'");
    unlink(path.c_str());
    // The directory made by TempDir() is recovered from the path; it has to be empty by now, so
    // the file is removed first.
    rmdir(path.substr(0, path.rfind('/')).c_str());

    ASSERT_EQ(1u, srlgs.size());
    // Groups are joined by a comma and fields by a tab. 16909060 is 0x01020304 in decimal, which
    // confirms the byte order.
    EXPECT_EQ("7,16909060\t10.1.1.2", srlgs[0]);
    size_t sidCount = 0;
    // SIDs of one frame stand in one line with commas between them, so a line with five commas
    // counts as six. An empty line has none and must not count as one.
    for (const std::string& line : endX) sidCount += line.empty() ? 0 : std::count(line.begin(), line.end(), ',') + 1;
    EXPECT_EQ(6u, sidCount);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "16000"), labels.end());
    EXPECT_TRUE(malformed.empty()) << malformed.front();
}

// --- the SRLG CLV -----------------------------------------------------------------------------------

TEST(SrlgInformationClv, AFreshOneHoldsNoGroupAndTwoUnsetIpv4Addresses)
{
    EISISClvSRLGInformation clv;
    EXPECT_EQ(138u, clv.GetType());
    EXPECT_EQ(12u, clv.GetOrderRank());
    EXPECT_EQ(255u, clv.GetMaxLength());
    EXPECT_TRUE(clv.values.empty());
    EXPECT_TRUE(clv.interfaceAddress.IsIPv4());
    EXPECT_TRUE(clv.neighborAddress.IsIPv4());
    EXPECT_EQ(Ip("0.0.0.0"), clv.interfaceAddress);
    EXPECT_EQ(0, clv.flags);
    std::unique_ptr<EISISClvField> first;
    std::unique_ptr<EISISClvField> rest;
    // There are no groups to share out, so neither part is made. Whoever splits such a CLV has to
    // expect two null results.
    clv.Split(8, first, rest);
    EXPECT_EQ(nullptr, first);
    EXPECT_EQ(nullptr, rest);
}

}  // namespace isissimulatedlinks_test
