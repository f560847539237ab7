// The layer-2 learned information of the IS-IS handler (TRILL RBridges and
// MACs, DCE switches, SPB bridges, multicast groups) as tables, and the
// archive replies of requests 54 and 55 with their limit of 1500 records.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdio>

#include "eDaemonClientBodies.h"
#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"
#include "eISISLayer2Clv.h"
#include "eISISLayer2State.h"
#include "eISISSpbInstanceRecord.h"
#include "isisLearnedInfoTestSupport.h"

using namespace isislearnedtest;

namespace {

constexpr uint64_t kA = 0x0000000000C1;
constexpr uint64_t kB = 0x0000000000C2;

RBridgeEntry Nickname(uint64_t system, uint16_t priority, uint16_t nickname, uint32_t receivedTime)
{
    RBridgeEntry e;
    e.systemId = Sys(system);
    e.treeRootPriority = priority;
    e.nickname = nickname;
    e.lspId = EIsisLspId(Sys(system), 0, 1);
    e.receivedTime = receivedTime;
    e.sequenceNumber = 40 + nickname;
    return e;
}

TRILLState& Trill(EISISLinkStateDB& db)
{
    if (db.l2TopologyRanges == nullptr) db.l2TopologyRanges = new TRILLState;
    return *db.l2TopologyRanges;
}

EmProto_EMACAddress MacOf(uint8_t last)
{
    char text[32];
    std::snprintf(text, sizeof text, "00:11:22:33:44:%02x", last);
    return EmProto_EMACAddress(text);
}

}  // namespace

TEST(ISISLearnedLayer2, TrillRbridgeRolesFollowTheTreeCount)
{
    struct Case {
        uint16_t treeCount;
        bool ownHighest;
        std::vector<std::string> roles;  // rows from the highest RBridge down
    };
    const std::vector<Case> cases = {
        {2, true, {"1", "0"}}, {2, false, {"2", "1"}}, {0, false, {"0", "0"}}, {0, true, {"0", "0"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.treeCount * 10 + c.ownHighest);
        RecorderScope scope;
        LearnedLab lab(3);
        EISISLinkStateDB& db = lab.Db(1);
        const uint32_t now = static_cast<uint32_t>(EGetTickCount());
        TRILLState& trill = Trill(db);
        trill.treeCount = c.treeCount;
        trill.rbridges.insert(Nickname(kA, 10, 100, now - 3000));
        trill.rbridges.insert(Nickname(kB, 20, 200, now - 1000));
        if (c.ownHighest) trill.rbridges.insert(Nickname(db.ownSystemId.ToNumber(), 30, 300, 0));
        db.hostNames[Sys(kB)] = HostNameRecord{"rb2", 9, true};
        // B's link toward a pseudonode of the router counts; A has none.
        EISISBaseLinkState& lsp = lab.Learn(1, EIsisLspId(Sys(kB), 0, 0), 3);
        auto reach = std::make_unique<EISISClvExISReachability>();
        EISISClvExISReachability::NeighborData entry;
        entry.neighborId = EIsisPseudonodeId(db.ownSystemId, 1);
        entry.metric = 0x123456;
        reach->AddNeighbor(entry);
        LearnedLab::Add(lsp, std::move(reach));

        const Tables t = lab.Request101(scope);
        const std::string table = "learnedRbridges";
        ASSERT_EQ(2u, t.Rows(table));
        EXPECT_EQ(c.roles, t.Column(table, "role"));
        EXPECT_EQ((std::vector<std::string>{"00 00 00 00 00 C2", "00 00 00 00 00 C1"}), t.Column(table, "systemId"));
        EXPECT_EQ((std::vector<std::string>{"200", "100"}), t.Column(table, "nickname"));
        EXPECT_EQ((std::vector<std::string>{"20", "10"}), t.Column(table, "priority"));
        EXPECT_EQ((std::vector<std::string>{"1193046", "0"}), t.Column(table, "linkmetric"));
        EXPECT_EQ((std::vector<std::string>{"rb2", ""}), t.Column(table, "hostname"));
        EXPECT_EQ((std::vector<std::string>{"9", "0"}), t.Column(table, "extendedcircuitid"));
        EXPECT_EQ((std::vector<std::string>{"240", "140"}), t.Column(table, "seqNum"));
        EXPECT_EQ((std::vector<std::string>{"1", "3"}), t.Column(table, "age"));
        EXPECT_EQ((std::vector<std::string>{"1", "1"}), t.Column(table, "lspIndex"));
        EXPECT_EQ((std::vector<std::string>{"0", "0"}), t.Column(table, "mtid"));
        EXPECT_EQ((std::vector<std::string>{"1", "1"}), t.Column(table, "commonmtid"));
        EXPECT_EQ(0u, t.Rows("learnedTrillNeighbourMac"));
        EXPECT_TRUE(db.trillPortData.trillNeighbours.empty());
    }
}

TEST(ISISLearnedLayer2, TrillNeighbourMacsShowTheAdjacenciesOfEveryInterface)
{
    RecorderScope scope;
    LearnedLab lab(3);
    EISISLinkStateDB& db = lab.Db(1);
    db.trillPortData.trillNeighbours[Sys(kA)].state = TrillNeighbour::kReport;
    lab.Engine(1, {Sys(kA), Sys(kB)}, 12500);
    lab.Engine(1, {Sys(0xD1)}, -5500);  // its holding time ran out
    const Tables t = lab.Request101(scope);
    const std::string table = "learnedTrillNeighbourMac";
    ASSERT_EQ(3u, t.Rows(table));
    // Each engine's adjacencies in its own order (the higher system first).
    EXPECT_EQ((std::vector<std::string>{"00 00 00 00 00 C2", "00 00 00 00 00 C1", "00 00 00 00 00 D1"}),
              t.Column(table, "systemId"));
    EXPECT_EQ((std::vector<std::string>{"00:00:00:00:01:C2", "00:00:00:00:01:C1", "00:00:00:00:01:D1"}),
              t.Column(table, "learnedneighbourmac"));
    EXPECT_EQ((std::vector<std::string>{"0", "2", "0"}), t.Column(table, "state"));
    EXPECT_EQ(std::vector<std::string>(3, "64"), t.Column(table, "lanpriority"));
    EXPECT_EQ((std::vector<std::string>{"12", "12", "-5"}), t.Column(table, "remainingtime"));
    // Reading adds no record for the neighbours without one.
    EXPECT_EQ(1u, db.trillPortData.trillNeighbours.size());
}

TEST(ISISLearnedLayer2, TrillMacsAndGroupsComeFromTheLsps)
{
    RecorderScope scope;
    LearnedLab lab(3);
    lab.Db(1).hostNames[Sys(kA)].hostName = "rb1";
    EISISBaseLinkState& a = lab.Learn(1, EIsisLspId(Sys(kA), 0, 0), 11, 2);
    auto macs = std::make_unique<EISISMACReachabilityTLV>();
    macs->vlan = 10;
    macs->macs = {MacOf(1), MacOf(2), MacOf(3)};
    LearnedLab::Add(a, std::move(macs));
    auto groups = std::make_unique<EISISGroupAddressClv>();
    EISISIPv4GroupSubClv v4;
    v4.vlan = 20;
    v4.records.push_back({Ip("239.1.1.1"), 4, {Ip("10.0.0.1"), Ip("10.0.0.2"), Ip("10.0.0.3")}});
    v4.records.push_back({Ip("239.1.1.2"), 4, {}});  // no source: no row
    groups->ipv4Groups.push_back(v4);
    EISISMACGroupSubClv mac;
    mac.vlan = 30;
    mac.records.push_back({MacOf(0x10), {MacOf(0x20)}});
    groups->macGroups.push_back(mac);
    LearnedLab::Add(a, std::move(groups));
    EISISBaseLinkState& b = lab.Learn(1, EIsisLspId(Sys(kB), 0, 0), 12);
    auto more = std::make_unique<EISISGroupAddressClv>();
    EISISIPv6GroupSubClv v6;
    v6.vlan = 40;
    v6.records.push_back({Ip("ff0e::1"), 16, {Ip("2001:db8::1")}});
    more->ipv6Groups.push_back(v6);
    EISISIPv4GroupSubClv v4b;
    v4b.vlan = 21;
    v4b.records.push_back({Ip("239.2.2.2"), 4, {Ip("10.0.0.9")}});
    more->ipv4Groups.push_back(v4b);
    LearnedLab::Add(b, std::move(more));

    const Tables t = lab.Request101(scope);
    EXPECT_EQ((std::vector<std::string>{"00:11:22:33:44:01", "00:11:22:33:44:02", "00:11:22:33:44:03"}),
              t.Column("learnedTrillMacUnicast", "unicastMACAddress"));
    EXPECT_EQ(std::vector<std::string>(3, "10"), t.Column("learnedTrillMacUnicast", "vlanid"));
    EXPECT_EQ(std::vector<std::string>(3, "rb1"), t.Column("learnedTrillMacUnicast", "hostname"));
    EXPECT_EQ(std::vector<std::string>(3, "2"), t.Column("learnedTrillMacUnicast", "age"));
    const std::string v4t = "learnedTrillIPv4Multicast";
    EXPECT_EQ((std::vector<std::string>{"239.1.1.1", "239.1.1.1", "239.1.1.1", "239.2.2.2"}),
              t.Column(v4t, "ipv4MulticastGroupAddress"));
    EXPECT_EQ((std::vector<std::string>{"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.9"}),
              t.Column(v4t, "ipv4UnicastSourceAddress"));
    EXPECT_EQ((std::vector<std::string>{"20", "20", "20", "21"}), t.Column(v4t, "vlanid"));
    EXPECT_EQ((std::vector<std::string>{"11", "11", "11", "12"}), t.Column(v4t, "seqNum"));
    EXPECT_EQ((std::vector<std::string>{"rb1", "rb1", "rb1", ""}), t.Column(v4t, "hostname"));
    EXPECT_EQ((std::vector<std::string>{"ff0e::1"}), t.Column("learnedTrillIPv6Multicast", "ipv6MulticastGroupAddress"));
    EXPECT_EQ((std::vector<std::string>{"00:11:22:33:44:20"}),
              t.Column("learnedTrillMacMulticast", "unicastSourceMACAddress"));
    EXPECT_EQ((std::vector<std::string>{"30"}), t.Column("learnedTrillMacMulticast", "vlanid"));
}

TEST(ISISLearnedLayer2, DceSwitchesPerTopologyWithRolesAndFtags)
{
    RecorderScope scope;
    LearnedLab lab(1);
    EISISLinkStateDB& db = lab.Db(1);
    ASSERT_TRUE(db.perVlanRecords);
    const uint32_t now = static_cast<uint32_t>(EGetTickCount());
    for (unsigned t : {0u, 5u}) {
        if (db.perVlanRecords[t] == nullptr) db.perVlanRecords[t] = new DCETopologyState;
        DCETopologyState& topology = *db.perVlanRecords[t];
        topology.active = t == 0;
        topology.nicknameOwners[10] = NicknameOwner{Sys(kA), 5};
        topology.nicknameOwners[11] = NicknameOwner{Sys(kA), 6};
        topology.nicknameOwners[12] = NicknameOwner{db.ownSystemId, 7};  // the router's own
        DCERemoteSwitch& remote = topology.remoteSwitches[Sys(kA)];
        remote.lastReceived = now - 2000;
        remote.sequenceNumber = 8;
        remote.lspNumber = 2;
        topology.broadcastRoot.systemId = Sys(kA);
        topology.broadcastRoot.nickname = 10;
        topology.broadcastRoot.trees = {11};
        EISISFTAGRecord ftag;
        ftag.ftagNumber = 7;
        ftag.value = (3u << 16) | 258u;
        topology.ftagTable[11] = ftag;
    }
    const Tables t = lab.Request101(scope);
    const std::string table = "learnedRbridges";
    ASSERT_EQ(4u, t.Rows(table));
    EXPECT_EQ((std::vector<std::string>{"0", "0", "5", "5"}), t.Column(table, "mtid"));
    EXPECT_EQ((std::vector<std::string>{"1", "1", "0", "0"}), t.Column(table, "commonmtid"));
    EXPECT_EQ((std::vector<std::string>{"10", "11", "10", "11"}), t.Column(table, "nickname"));
    EXPECT_EQ((std::vector<std::string>{"5", "6", "5", "6"}), t.Column(table, "priority"));
    EXPECT_EQ((std::vector<std::string>{"2", "1", "0", "0"}), t.Column(table, "role"));
    EXPECT_EQ((std::vector<std::string>{"0", "7", "0", "7"}), t.Column(table, "graphid"));
    EXPECT_EQ((std::vector<std::string>{"0", "3", "0", "3"}), t.Column(table, "primaryftag"));
    EXPECT_EQ((std::vector<std::string>{"0", "2", "0", "2"}), t.Column(table, "secondaryftag"));
    EXPECT_EQ(std::vector<std::string>(4, "2"), t.Column(table, "lspIndex"));
    EXPECT_EQ(std::vector<std::string>(4, "8"), t.Column(table, "seqNum"));
    EXPECT_EQ(std::vector<std::string>(4, "2"), t.Column(table, "age"));
    EXPECT_EQ(std::vector<std::string>(4, "0"), t.Column(table, "linkmetric"));
}

namespace {

void AddBridges(EISISLinkStateDB& db)
{
    if (db.spbInstance == nullptr) {
        db.spbInstance = new SpbInstanceRecord(0, EmProto_EBlob(), EmProto_EBlob(), EmProto_EBlob(), EmProto_EBlob(),
                                               EISISSPBBaseVIDRangeList());
    }
    const uint32_t now = static_cast<uint32_t>(EGetTickCount());
    SpbRemoteBridge& first = db.spbInstance->remoteBridges[Sys(kA)];
    first.lastReceived = now - 4000;
    first.sequenceNumber = 3;
    first.bridgePriority = 0x8000;
    first.spbMetric = 10;
    SpbBaseVidEntry& entry = first.baseVids[100];
    entry.bmac = MacOf(0xAA);
    entry.tupleFlags = 0x40;
    entry.ectAlgorithm = 0x0080C201;
    for (uint32_t isid : {1000u, 1001u, 1002u}) entry.isids.push_back({isid == 1001, isid == 1002, isid});
    // A second bridge without base VIDs.
    db.spbInstance->remoteBridges[Sys(kB)].sequenceNumber = 4;
}

}  // namespace

TEST(ISISLearnedLayer2, SpbBridgesAsRowsAndAsRecords)
{
    RecorderScope scope;
    LearnedLab lab(2);
    EISISLinkStateDB& db = lab.Db(1);
    AddBridges(db);
    const Tables t = lab.Request101(scope);
    const std::string table = "learnedSpbBridges";
    ASSERT_EQ(4u, t.Rows(table));
    EXPECT_EQ((std::vector<std::string>{"1000", "1001", "1002", "0"}), t.Column(table, "isid"));
    EXPECT_EQ((std::vector<std::string>{"0", "1", "0", "0"}), t.Column(table, "tBit"));
    EXPECT_EQ((std::vector<std::string>{"0", "0", "1", "0"}), t.Column(table, "rBit"));
    EXPECT_EQ((std::vector<std::string>{"100", "100", "100", "0"}), t.Column(table, "baseVid"));
    EXPECT_EQ((std::vector<std::string>{"64", "64", "64", "0"}), t.Column(table, "useFlagBit"));
    EXPECT_EQ((std::vector<std::string>{"8438273", "8438273", "8438273", "0"}), t.Column(table, "ectAlgorithm"));
    EXPECT_EQ("00:11:22:33:44:AA", t.Column(table, "macAddress").front());
    EXPECT_EQ(std::vector<std::string>(4, "1"), t.Column(table, "mBit"));
    EXPECT_EQ(std::vector<std::string>(4, ""), t.Column(table, "mcid"));
    EXPECT_EQ(std::vector<std::string>(4, ""), t.Column(table, "auxillaryMcid"));
    EXPECT_EQ((std::vector<std::string>{"3", "3", "3", "4"}), t.Column(table, "seqNum"));
    EXPECT_EQ("4", t.Column(table, "age").front());

    // Archive form: the bridge without base VIDs comes after one that gave
    // records, so it gives none; then the own MAC, then the closing reply.
    EXPECT_TRUE(lab.handler->ProcessClientMessage(lab.Message(54, 4, lab.Body54(0x40)), lab.client));
    const std::vector<EISISLearnedInfo> replies = lab.Replies();
    ASSERT_EQ(3u, replies.size());
    EXPECT_EQ(3u, replies[0].CountOfKind(EISISLearnedInfo::kSPBNodes));
    EXPECT_EQ(0u, replies[1].Count());  // the MAC address list is not counted
    EXPECT_EQ(0u, replies[2].Count());
}

TEST(ISISLearnedLayer2, SpbRecordsGoOutIn1500s)
{
    LearnedLab lab(2);
    EISISLinkStateDB& db = lab.Db(1);
    AddBridges(db);
    std::vector<EISISSPBMISidEntry>& isids = db.spbInstance->remoteBridges[Sys(kA)].baseVids[100].isids;
    isids.clear();
    for (uint32_t i = 0; i < 3001; ++i) isids.push_back({false, false, i});
    EXPECT_TRUE(lab.handler->BuildLearnedSpbBridgeRecords(db, lab.client, lab.router));
    const std::vector<EISISLearnedInfo> replies = lab.Replies();
    ASSERT_EQ(3u, replies.size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(i < 2 ? 1500u : 1u, replies[i].CountOfKind(EISISLearnedInfo::kSPBNodes)) << i;
    }
    // Without bridges the one reply is empty.
    db.spbInstance->remoteBridges.clear();
    EXPECT_TRUE(lab.handler->BuildLearnedSpbBridgeRecords(db, lab.client, lab.router));
    EXPECT_EQ(1u, lab.Replies().size());
}

// --- archive replies --------------------------------------------------------------------------------

TEST(ISISLearnedArchive, NoFlagsOrNoRouterGiveEmptyReplies)
{
    LearnedLab lab(0);
    EXPECT_TRUE(lab.handler->ProcessClientMessage(lab.Message(54, 4, lab.Body54(0)), lab.client));
    std::vector<EISISLearnedInfo> replies = lab.Replies();
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ(0u, replies[0].Count());
    // Another sub-type is no request.
    EXPECT_TRUE(lab.handler->ProcessClientMessage(lab.Message(54, 3, lab.Body54(0x10)), lab.client));
    EXPECT_TRUE(lab.Replies().empty());
    // A router without interface: the closing reply alone.
    lab.handler->RemoveRouterInterface(lab.router);
    EXPECT_TRUE(lab.handler->ProcessClientMessage(lab.Message(54, 4, lab.Body54(0x10)), lab.client));
    EXPECT_EQ(1u, lab.Replies().size());
    // An unknown request and one that does not read are not answered.
    EXPECT_TRUE(lab.handler->ProcessClientMessage(lab.Message(57, 4, lab.Body54(0x10)), lab.client));
    EXPECT_TRUE(lab.lab.host.Traced("ISIS ProtocolHandler: Received Unknown message of Type (57)\n"));
    EXPECT_TRUE(lab.handler->ProcessClientMessage(lab.Message(54, 4, EmProto_EBlob()), lab.client));
    EXPECT_TRUE(lab.Replies().empty());
}

// A request that ends before its last field, or inside it, is not
// answered; the whole one is: a router's records (its flags after the
// path) and an interface's tables (the path in a blob, a value behind it).
TEST(ISISLearnedArchive, ARequestCutShortIsNotAnswered)
{
    using EmProto_DaemonKitTest::FieldBodies;
    using EmProto_DaemonKitTest::PathText;
    using EmProto_DaemonKitTest::Text;
    RecorderScope scope;
    LearnedLab lab(0);
    lab.Db(1);
    for (const EmProto_DaemonKitTest::RequestBody& c : FieldBodies({PathText(lab.router.AsVector()), Text(uint8_t{0x10})})) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(lab.handler->ProcessClientMessage(lab.Message(54, 4, c.body), lab.client));
        EXPECT_EQ(lab.Replies().empty(), !c.whole);
    }
    for (const EmProto_DaemonKitTest::RequestBody& c : EmProto_DaemonKitTest::PathBodies(lab.iface.AsVector())) {
        SCOPED_TRACE(c.what);
        const std::size_t before = scope.recorder.answers.size();
        EmProto_eHal::EmProto_EProtocolMessage m = TablesRequest(lab.iface);
        if (!c.whole) {
            EmProto_EArchive outer;
            outer.SetMode(EmProto_EArchive::kModeStoring);
            outer << c.body;
            m.SetData(outer.GetBuffer());
        }
        EXPECT_TRUE(lab.handler->ProcessClientMessage(m, lab.client));
        EXPECT_EQ(scope.recorder.answers.size() - before, c.whole ? 1u : 0u);
    }
}

TEST(ISISLearnedArchive, AGroupOf3001SourcesGoesOutIn1500s)
{
    LearnedLab lab(1);
    lab.Db(1);
    EISISBaseLinkState& pdu = lab.Learn(1, EIsisLspId(Sys(kA), 0, 0), 5);
    auto groups = std::make_unique<EISISGroupAddressClv>();
    EISISIPv4GroupSubClv v4;
    v4.vlan = 7;
    EISISIPGroupRecord record{Ip("239.0.0.1"), 4, {}};
    for (uint32_t i = 0; i < 3001; ++i) {
        const uint32_t n = htonl(0x0A000000u + i);
        record.sources.push_back(EmProto_EIPAddress(&n, EmProto_EIPAddress::kFamilyIPv4));
    }
    v4.records.push_back(record);
    groups->ipv4Groups.push_back(v4);
    LearnedLab::Add(pdu, std::move(groups));

    EXPECT_TRUE(lab.handler->ProcessClientMessage(lab.Message(54, 4, lab.Body54(0x01)), lab.client));
    const std::vector<EISISLearnedInfo> replies = lab.Replies();
    ASSERT_EQ(4u, replies.size());
    const std::size_t sources[] = {1500, 1500, 1};
    for (int i = 0; i < 3; ++i) {
        const std::vector<EISISLearnedIPGroupLsp> entries = replies[i].GetIPv4Groups();
        ASSERT_EQ(1u, entries.size()) << i;
        ASSERT_EQ(1u, entries[0].groups.size());
        EXPECT_EQ(sources[i], entries[0].groups[0].sources.size()) << i;
        EXPECT_EQ(7u, entries[0].groups[0].topology);
        EXPECT_EQ(5u, entries[0].lspValue);
    }
    EXPECT_EQ(0u, replies[3].Count());
}

TEST(ISISLearnedArchive, RoutesOfBothLevelsShareTheLimit)
{
    LearnedLab lab(0);
    auto fill = [&](int level, uint64_t system, unsigned count) {
        EISISBaseLinkState& pdu = lab.Learn(level, EIsisLspId(Sys(system), 0, 0), 1);
        for (unsigned done = 0; done < count;) {
            auto reach = std::make_unique<EISISClvExIPERI>();
            for (unsigned k = 0; k < 20 && done < count; ++k, ++done) {
                EISISClvExIPERI::RouteData route;
                const uint32_t n = htonl(0x0A000000u + (done << 8));
                route.SetPrefix(EmProto_EIPAddress(&n, EmProto_EIPAddress::kFamilyIPv4), 24);
                route.metric = 1;
                reach->AddRoute(route);
            }
            LearnedLab::Add(pdu, std::move(reach));
        }
    };
    fill(1, kA, 700);
    fill(2, kB, 1000);
    EXPECT_TRUE(lab.handler->ProcessClientMessage(lab.Message(54, 4, lab.Body54(0x10)), lab.client));
    const std::vector<EISISLearnedInfo> replies = lab.Replies();
    ASSERT_EQ(3u, replies.size());
    auto prefixes = [](const EISISLearnedInfo& reply, uint32_t level) {
        std::size_t n = 0;
        for (const EISISLearnedRouteLsp& r : reply.GetIPv4Routes()) n += r.level == level ? r.routes.size() : 0;
        return n;
    };
    EXPECT_EQ(700u, prefixes(replies[0], 1));
    EXPECT_EQ(800u, prefixes(replies[0], 2));
    EXPECT_EQ(200u, prefixes(replies[1], 2));
    EXPECT_EQ(0u, replies[2].Count());
}

TEST(ISISLearnedArchive, DceSwitchesAndTrillRbridgesInBatches)
{
    {
        LearnedLab lab(1);
        EISISLinkStateDB& db = lab.Db(1);
        db.perVlanRecords[3] = new DCETopologyState;
        for (uint16_t n = 1; n <= 1501; ++n) {
            const uint64_t system = 0x100 + n;
            db.perVlanRecords[3]->nicknameOwners[n] = NicknameOwner{Sys(system), 1};
            db.perVlanRecords[3]->remoteSwitches[Sys(system)].sequenceNumber = n;
        }
        EXPECT_TRUE(lab.handler->ProcessClientMessage(lab.Message(54, 4, lab.Body54(0x08)), lab.client));
        const std::vector<EISISLearnedInfo> replies = lab.Replies();
        ASSERT_EQ(3u, replies.size());
        EXPECT_EQ(1500u, replies[0].CountOfKind(EISISLearnedInfo::kRBridges));
        EXPECT_EQ(1u, replies[1].CountOfKind(EISISLearnedInfo::kRBridges));
        EXPECT_EQ(0u, replies[2].Count());
    }
    {
        LearnedLab lab(3);
        EISISLinkStateDB& db = lab.Db(1);
        const uint32_t now = static_cast<uint32_t>(EGetTickCount());
        Trill(db).rbridges.insert(Nickname(kA, 10, 100, now));
        Trill(db).rbridges.insert(Nickname(kB, 20, 200, 0));  // own: no record
        EXPECT_TRUE(lab.handler->ProcessClientMessage(lab.Message(54, 4, lab.Body54(0x08)), lab.client));
        std::vector<EISISLearnedInfo> replies = lab.Replies();
        // The RBridges, the node MACs, the closing reply.
        ASSERT_EQ(3u, replies.size());
        EXPECT_EQ(1u, replies[0].CountOfKind(EISISLearnedInfo::kRBridges));
        EXPECT_EQ(0u, replies[2].Count());
        // A router keeping LSP headers only reports nothing: one empty reply.
        db.storeHeadersOnly = true;
        EXPECT_TRUE(lab.handler->ProcessClientMessage(lab.Message(54, 4, lab.Body54(0x08)), lab.client));
        replies = lab.Replies();
        ASSERT_EQ(1u, replies.size());
        EXPECT_EQ(0u, replies[0].Count());
    }
}

namespace {

// The RBridge records of the replies the host got, in order (each reply's
// other lists are empty).
std::vector<EISISLearnedRBridge> RBridgeRecords(EmProto_SimHost::PortRecord& host)
{
    std::vector<EISISLearnedRBridge> out;
    for (const EmProto_eHal::EmProto_EOutgoingMessage& m : host.Events()) {
        EmProto_eHal::EmProto_EOutgoingProtocolMessage pm;
        isishandlertest::ReadBlob(pm, m.GetData());
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(pm.GetData(), false);
        Path router;
        router.SerializeIn(ar);
        Path path;
        path.SerializeIn(ar);
        uint8_t b1 = 0, b2 = 0;
        ar >> b1 >> b2;
        for (int list = 0; list < 5; ++list) EXPECT_EQ(0, ar.GetSigned());
        const int n = ar.GetSigned();
        for (int i = 0; i < n; ++i) {
            out.emplace_back();
            out.back().SerializeIn(ar);
        }
    }
    host.Clear();
    return out;
}

}  // namespace

TEST(ISISLearnedArchive, RbridgeRecordsCarryTheirRoles)
{
    {
        // TRILL: the highest learned RBridge is the broadcast root even
        // without trees; the router's own nickname takes a number too.
        LearnedLab lab(3);
        EISISLinkStateDB& db = lab.Db(1);
        const uint32_t now = static_cast<uint32_t>(EGetTickCount());
        Trill(db).treeCount = 0;
        Trill(db).rbridges.insert(Nickname(kA, 10, 100, now));
        Trill(db).rbridges.insert(Nickname(kB, 20, 200, now));
        db.hostNames[Sys(kB)] = HostNameRecord{"rb2", 9, true};
        lab.handler->CollectLearnedRBridges(db, lab.client, lab.router);
        const std::vector<EISISLearnedRBridge> records = RBridgeRecords(lab.lab.host);
        ASSERT_EQ(2u, records.size());
        EXPECT_EQ(EISISLearnedRBridge::kBroadcastRoot, records[0].role);
        EXPECT_EQ(EISISLearnedRBridge::kRBridge, records[1].role);
        EXPECT_EQ(200u, records[0].values[0]);
        EXPECT_EQ(20u, records[0].values[2]);
        EXPECT_EQ("rb2", records[0].hostName);
        EXPECT_EQ(9u, records[0].hostNameValue);
        EXPECT_TRUE(records[0].hostNameValuePresent);
        EXPECT_TRUE(records[0].tableFlag);
        EXPECT_EQ(240u, records[0].lspValue);
    }
    {
        // DCE: root 1, tree 2, others 4; the FTAG entry's values.
        LearnedLab lab(1);
        EISISLinkStateDB& db = lab.Db(1);
        db.perVlanRecords[2] = new DCETopologyState;
        DCETopologyState& topology = *db.perVlanRecords[2];
        topology.active = true;
        for (uint16_t n : {10, 11, 12}) topology.nicknameOwners[n] = NicknameOwner{Sys(kA), 5};
        topology.remoteSwitches[Sys(kA)].sequenceNumber = 8;
        topology.broadcastRoot.systemId = Sys(kA);
        topology.broadcastRoot.nickname = 10;
        topology.broadcastRoot.trees = {11};
        EISISFTAGRecord ftag;
        ftag.ftagNumber = 7;
        ftag.value = (3u << 16) | 258u;
        topology.ftagTable[11] = ftag;
        lab.handler->BuildLearnedDceSwitchRecords(db, lab.client, lab.router, 2);
        const std::vector<EISISLearnedRBridge> records = RBridgeRecords(lab.lab.host);
        ASSERT_EQ(3u, records.size());
        EXPECT_EQ(EISISLearnedRBridge::kBroadcastRoot, records[0].role);
        EXPECT_EQ(EISISLearnedRBridge::kMulticastRoot, records[1].role);
        EXPECT_EQ(EISISLearnedRBridge::kRBridge, records[2].role);
        EXPECT_TRUE(records[1].valuesPresent);
        EXPECT_EQ(7u, records[1].values[1]);
        EXPECT_EQ(3u, records[1].values[3]);
        EXPECT_EQ(2u, records[1].values[4]);
        EXPECT_EQ(2u, records[1].vlan);
        EXPECT_FALSE(records[0].valuesPresent);
    }
}

TEST(ISISLearnedArchive, PingResultsGoOutIn1500sAndEndWithAnEmptyReply)
{
    LearnedLab lab(3);
    lab.handler->SendTRILLPingResults(lab.router, lab.client, {});
    std::vector<EISISLearnedInfo> replies = lab.Replies();
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ(0u, replies[0].Count());

    std::map<uint32_t, EISISTrillOam::TrillPingRecord> results;
    for (uint32_t i = 1; i <= 1501; ++i) {
        EISISTrillOam::TrillPingRecord& r = results[i];
        r.destinationNickname = 7;
        r.sentMs = 100;
        r.answeredMs = i == 1 ? 130 : 0;
        r.answerIsReply = i == 1;
    }
    lab.handler->SendTRILLPingResults(lab.router, lab.client, results);
    replies = lab.Replies();
    ASSERT_EQ(3u, replies.size());
    const std::vector<EISISLearnedTRILLPingInfo> first = replies[0].GetPings();
    ASSERT_EQ(1500u, first.size());
    EXPECT_EQ(30u, first[0].roundTripMs);
    EXPECT_TRUE(first[0].reply);
    EXPECT_EQ(0u, first[1].roundTripMs);
    EXPECT_EQ(1u, replies[1].GetPings().size());
    EXPECT_EQ(1501, replies[1].GetPings()[0].sequence);
    EXPECT_EQ(0u, replies[2].Count());
}
