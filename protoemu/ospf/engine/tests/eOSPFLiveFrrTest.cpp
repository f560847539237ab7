// The engine against live peers, FRR ospfd and BIRD 2: the peer runs in a
// network namespace the test creates, our engine in another one, joined by
// a veth pair (or by a bridge on the peer's side when there are several
// emulated routers). The adjacency must reach Full on both sides, the
// peer's database must hold every LSA we originate with our sequence number
// and checksum, ours the peer's, with nothing left unacknowledged; tshark
// checks what we sent.
#include <gtest/gtest.h>

#include "ospfLiveLab.h"

using namespace ospfengine_test;

namespace {

// One emulated router against FRR until both hold each other's LSAs.
struct Sync {
    std::string neighbors, database, status;
    bool full = false, oursAtFrr = false, frrsAtUs = false, networkAtFrr = false;
};

Sync WaitForSync(Lab& lab, bool weAreDR, std::chrono::seconds limit)
{
    Sync r;
    WaitFor(
        [&] {
            r.neighbors = lab.Vtysh("show ip ospf neighbor json");
            r.database = lab.Vtysh("show ip ospf database json");
            r.status = lab.Status(0);
            r.full = IsFull(NeighborEntry(r.neighbors, "1.1.1.1")) &&
                     r.status.find("nbr 2.2.2.2 Full") != std::string::npos;
            r.oursAtFrr = SameInstance(FrrLsa(r.database, "1.1.1.1", "1.1.1.1"),
                                       StatusLine(r.status, "own", 1, "1.1.1.1", "1.1.1.1"));
            r.frrsAtUs = SameInstance(FrrLsa(r.database, "2.2.2.2", "2.2.2.2"),
                                      StatusLine(r.status, "learned", 1, "2.2.2.2", "2.2.2.2"));
            r.networkAtFrr = !weAreDR || SameInstance(FrrLsa(r.database, "10.90.0.1", "1.1.1.1"),
                                                      StatusLine(r.status, "own", 2, "10.90.0.1", "1.1.1.1"));
            // Everything we flooded was acknowledged.
            return r.full && r.oursAtFrr && r.frrsAtUs && r.networkAtFrr &&
                   r.status.find("nbr 2.2.2.2 Full retrans 0") != std::string::npos;
        },
        limit);
    return r;
}

// The hellos an engine has received and sent, from its status.
long HellosReceived(const std::string& status)
{
    const std::size_t at = status.find("hellos rx ");
    return at == std::string::npos ? -1 : std::strtol(status.c_str() + at + 10, nullptr, 10);
}

long HellosSent(const std::string& status)
{
    const std::size_t at = status.find("hellos rx ");
    const std::size_t tx = at == std::string::npos ? at : status.find(" tx ", at);
    return tx == std::string::npos ? -1 : std::strtol(status.c_str() + tx + 4, nullptr, 10);
}

std::string Describe(const Sync& r)
{
    return "neighbors: " + r.neighbors + "\ndatabase: " + r.database + "\nours: " + r.status;
}

}  // namespace

TEST(LiveOSPFFrr, BroadcastWithUsAsDRReachesFullAndSyncs)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build(1)) << "cannot create the network namespaces";
    ASSERT_TRUE(lab.StartCapture()) << "tshark did not start capturing";
    // Ours first: a DR is never pre-empted (RFC 2328 9.4).
    lab.StartEngine(0, Router("1.1.1.1", "10.90.0.1", 10));
    FrrSettings frr;
    frr.priority = 1;
    ASSERT_TRUE(lab.StartFrr(frr));
    const Sync r = WaitForSync(lab, true, std::chrono::seconds(90));
    EXPECT_TRUE(r.full) << Describe(r);
    EXPECT_TRUE(r.oursAtFrr) << Describe(r);
    EXPECT_TRUE(r.networkAtFrr) << Describe(r);
    EXPECT_TRUE(r.frrsAtUs) << Describe(r);
    EXPECT_EQ(Field(NeighborEntry(r.neighbors, "1.1.1.1"), "role"), "DR") << r.neighbors;

    // Our Hellos and updates as an independent decoder reads them.
    std::string ours;
    EXPECT_TRUE(WaitFor(
        [&] {
            ours = Capture("tshark -r " + lab.Pcap() +
                           " -Y 'ospf.msg.hello && ip.src == 10.90.0.1' -T fields -e ospf.srcrouter "
                           "-e ip.dsfield -e ospf.hello.router_priority -e ip.dst");
            return ours.find("1.1.1.1\t0xc0\t10\t224.0.0.5") != std::string::npos;
        },
        std::chrono::seconds(30)))
        << ours;
    const std::string pcap = lab.StopCapture();
    EXPECT_NE(Capture("tshark -r " + pcap + " -Y 'ospf.msg.lsupdate && ip.src == 10.90.0.1'"), "");
    EXPECT_EQ(Capture("tshark -r " + pcap + " -Y _ws.malformed"), "");
}

TEST(LiveOSPFFrr, BroadcastWithFrrAsDRReachesFullAndSyncs)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build(1)) << "cannot create the network namespaces";
    FrrSettings frr;
    frr.priority = 10;
    ASSERT_TRUE(lab.StartFrr(frr));
    // FRR has elected itself before we speak.
    std::string interfaces;
    ASSERT_TRUE(WaitFor(
        [&] {
            interfaces = lab.Vtysh("show ip ospf interface json");
            return Field(interfaces, "drId") == "2.2.2.2";
        },
        std::chrono::seconds(40)))
        << interfaces;
    lab.StartEngine(0, Router("1.1.1.1", "10.90.0.1", 1));
    const Sync r = WaitForSync(lab, false, std::chrono::seconds(90));
    EXPECT_TRUE(r.full) << Describe(r);
    EXPECT_TRUE(r.oursAtFrr) << Describe(r);
    EXPECT_TRUE(r.frrsAtUs) << Describe(r);
    // The databases can agree before FRR has either event below: we elect
    // ourselves Backup on FRR's first hello (BackupSeen, RFC 2328 9.4), but
    // FRR reads that from our next hello, a second on; and FRR originates its
    // network LSA for the adjacency once it is Full, then floods it.
    std::string neighbors, status;
    EXPECT_TRUE(WaitFor(
        [&] {
            neighbors = lab.Vtysh("show ip ospf neighbor json");
            status = lab.Status(0);
            return Field(NeighborEntry(neighbors, "1.1.1.1"), "role") == "Backup" &&
                   StatusLine(status, "learned", 2, "10.90.0.2", "2.2.2.2") != "";
        },
        std::chrono::seconds(30)))
        << neighbors << "\n" << status;
    EXPECT_EQ(Field(NeighborEntry(neighbors, "1.1.1.1"), "role"), "Backup") << neighbors;
    // FRR's network LSA reached us.
    EXPECT_NE(StatusLine(status, "learned", 2, "10.90.0.2", "2.2.2.2"), "") << status;
}

TEST(LiveOSPFFrr, PointToPointReachesFullAndSyncs)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build(1)) << "cannot create the network namespaces";
    ASSERT_TRUE(lab.StartCapture()) << "tshark did not start capturing";
    FrrSettings frr;
    frr.pointToPoint = true;
    ASSERT_TRUE(lab.StartFrr(frr));
    Emulated e = Router("1.1.1.1", "10.90.0.1", 1);
    e.settings.networkType = ELSInterface::kNetworkPointToPoint;
    lab.StartEngine(0, e);
    const Sync r = WaitForSync(lab, false, std::chrono::seconds(90));
    EXPECT_TRUE(r.full) << Describe(r);
    EXPECT_TRUE(r.oursAtFrr) << Describe(r);
    EXPECT_TRUE(r.frrsAtUs) << Describe(r);
    const std::string pcap = lab.StopCapture();
    EXPECT_EQ(Capture("tshark -r " + pcap + " -Y _ws.malformed"), "");
}

TEST(LiveOSPFFrr, Md5KeysDecideTheAdjacency)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    for (const bool good : {true, false}) {
        SCOPED_TRACE(good ? "same key" : "other key");
        Lab lab;
        ASSERT_TRUE(lab.Build(1)) << "cannot create the network namespaces";
        FrrSettings frr;
        frr.md5Key = "s3cret";
        ASSERT_TRUE(lab.StartFrr(frr));
        Emulated e = Router("1.1.1.1", "10.90.0.1", 10);
        e.settings.auth = EOSPFInterface::kAuthMD5;
        e.settings.md5Key = good ? "s3cret" : "wrong";
        e.settings.keyId = 1;
        lab.StartEngine(0, e);
        if (good) {
            const Sync r = WaitForSync(lab, true, std::chrono::seconds(90));
            EXPECT_TRUE(r.full) << Describe(r);
            EXPECT_TRUE(r.oursAtFrr) << Describe(r);
            EXPECT_TRUE(r.frrsAtUs) << Describe(r);
        } else {
            // Five of our hellos, each of which FRR would list us on
            // were the key the same.
            std::string neighbors;
            const bool listed = WaitFor(
                [&] {
                    neighbors = lab.Vtysh("show ip ospf neighbor json");
                    return !NeighborEntry(neighbors, "1.1.1.1").empty();
                },
                std::chrono::seconds(5 * kHelloSeconds));
            EXPECT_FALSE(listed) << neighbors;
        }
    }
}

TEST(LiveOSPFFrr, TwoEmulatedRoutersOnOneLan)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build(2)) << "cannot create the network namespaces";
    lab.StartEngine(0, Router("1.1.1.1", "10.90.0.1", 10));
    lab.StartEngine(1, Router("3.3.3.3", "10.90.0.3", 0));
    FrrSettings frr;
    frr.priority = 1;
    ASSERT_TRUE(lab.StartFrr(frr));
    std::string neighbors, interfaces;
    const bool elected = WaitFor(
        [&] {
            neighbors = lab.Vtysh("show ip ospf neighbor json");
            interfaces = lab.Vtysh("show ip ospf interface json");
            return Field(NeighborEntry(neighbors, "1.1.1.1"), "role") == "DR" &&
                   Field(NeighborEntry(neighbors, "3.3.3.3"), "role") == "DROther" &&
                   Field(interfaces, "drId") == "1.1.1.1" && Field(interfaces, "bdrId") == "2.2.2.2" &&
                   IsFull(NeighborEntry(neighbors, "1.1.1.1")) && IsFull(NeighborEntry(neighbors, "3.3.3.3"));
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(elected) << neighbors << interfaces;
}

TEST(LiveOSPFFrr, GracefulRestartOfFrrKeepsUsFullAsHelper)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build(1)) << "cannot create the network namespaces";
    Emulated e = Router("1.1.1.1", "10.90.0.1", 10);
    e.settings.helper = true;
    e.settings.options = EOSPFInterface::kOptionE | 0x40;  // opaque capable: grace LSAs reach us
    lab.StartEngine(0, e);
    FrrSettings frr;
    frr.gracefulRestart = true;
    ASSERT_TRUE(lab.StartFrr(frr));
    const Sync before = WaitForSync(lab, true, std::chrono::seconds(90));
    ASSERT_TRUE(before.full && before.oursAtFrr && before.frrsAtUs) << Describe(before);

    lab.Vtysh("graceful-restart prepare ip ospf");
    std::string status;
    ASSERT_TRUE(WaitFor(
        [&] {
            status = lab.Status(0);
            return status.find("helper attempted 1") != std::string::npos;
        },
        std::chrono::seconds(20)))
        << status;
    const long sent = HellosSent(lab.Status(0));
    ASSERT_TRUE(lab.KillOspfd());
    // Down for longer than its dead interval (4 s): we keep it Full while
    // our engine sends six more hellos, a second apart. The test's point is
    // that window, and it keeps it: the six seconds and FRR's own restart
    // and resynchronisation make the test take over 15 s.
    bool alwaysFull = true;
    EXPECT_TRUE(WaitFor(
        [&] {
            status = lab.Status(0);
            alwaysFull = alwaysFull && status.find("nbr 2.2.2.2 Full") != std::string::npos;
            return !alwaysFull || HellosSent(status) >= sent + 6;
        },
        std::chrono::seconds(40)))
        << status;
    EXPECT_TRUE(alwaysFull) << status;
    ASSERT_TRUE(lab.StartOspfd());
    // FRR comes back, resynchronises and ends its restart (its grace LSA
    // flushed): helping ends without a failure, and the databases agree.
    const Sync after = WaitForSync(lab, true, std::chrono::seconds(90));
    EXPECT_TRUE(after.full && after.oursAtFrr && after.frrsAtUs && after.networkAtFrr) << Describe(after);
    EXPECT_TRUE(WaitFor(
        [&] {
            status = lab.Status(0);
            return status.find("helping 2.2.2.2 0") != std::string::npos;
        },
        std::chrono::seconds(60)))
        << status;
    EXPECT_NE(status.find("helper attempted 1 failed 0"), std::string::npos) << status;
}

// BIRD's LSDB line of one LSA ("TYPE LSID ROUTER SEQUENCE AGE CHECKSUM"),
// or empty.
std::string BirdLsa(const std::string& lsadb, const std::string& type, const std::string& lsId,
                    const std::string& advertising)
{
    std::istringstream in(lsadb);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string t, id, adv;
        fields >> t >> id >> adv;
        if (t == type && id == lsId && adv == advertising) return line;
    }
    return std::string();
}

bool SameAsBird(const std::string& birdLine, const std::string& ourLine)
{
    if (birdLine.empty() || ourLine.empty()) return false;
    std::istringstream b(birdLine), o(ourLine);
    std::string t, id, adv, seq, age, checksum;
    b >> t >> id >> adv >> seq >> age >> checksum;
    std::string what, type, oid, oadv, oseq, ochecksum;
    o >> what >> type >> oid >> oadv >> oseq >> ochecksum;
    return seq == oseq && checksum == ochecksum;
}

TEST(LiveOSPFBird, BroadcastReachesFullAndSyncs)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    if (::access("/usr/sbin/bird", X_OK) != 0) GTEST_SKIP() << "BIRD 2 is not installed";
    Lab lab;
    ASSERT_TRUE(lab.Build(1)) << "cannot create the network namespaces";
    lab.StartEngine(0, Router("1.1.1.1", "10.90.0.1", 10));
    ASSERT_TRUE(lab.StartBird());
    std::string neighbors, lsadb, status;
    const bool synced = WaitFor(
        [&] {
            neighbors = lab.Birdc("show ospf neighbors o1");
            lsadb = lab.Birdc("show ospf lsadb");
            status = lab.Status(0);
            return neighbors.find("Full") != std::string::npos &&
                   status.find("nbr 4.4.4.4 Full retrans 0") != std::string::npos &&
                   SameAsBird(BirdLsa(lsadb, "0001", "1.1.1.1", "1.1.1.1"),
                              StatusLine(status, "own", 1, "1.1.1.1", "1.1.1.1")) &&
                   SameAsBird(BirdLsa(lsadb, "0002", "10.90.0.1", "1.1.1.1"),
                              StatusLine(status, "own", 2, "10.90.0.1", "1.1.1.1")) &&
                   SameAsBird(BirdLsa(lsadb, "0001", "4.4.4.4", "4.4.4.4"),
                              StatusLine(status, "learned", 1, "4.4.4.4", "4.4.4.4"));
        },
        std::chrono::seconds(90));
    EXPECT_TRUE(synced) << neighbors << lsadb << status;
}

namespace {

EOSPFInterface& FirstInterface(EOSPFRouter& router)
{
    ELSInterfaceList& list = router.GetInterfaceList();
    return dynamic_cast<EOSPFInterface&>(*list.GetItem(list.Begin()));
}

// Router 1.1.1.1 with a summary and an external range, a summary user LSA
// of three LSAs, a 3 x 3 grid behind an unconnected interface and segment
// routing (Router Information, Extended Prefix and Extended Link LSAs).
void ConfigureEverything(EOSPFRouter& router)
{
    router.SegmentRoutingEnabled = true;
    router.AdvertiseNodeSid = true;
    router.NodeSidValue = 11;
    router.SrAlgorithms = {0};
    router.SrgbRanges = {{16000, 8000}};
    EOSPFInterface& own = FirstInterface(router);
    own.AdjSIDEnabled = true;
    own.AdjSIDVFlag = own.AdjSIDLFlag = true;
    own.AdjSID = 24000;
    router.AddRouteRange(RouteRange("10.60.0.0", 24, 3, EOSPFRouteRange::kOriginSummary, 20));
    router.AddRouteRange(RouteRange("10.70.0.0", 24, 10, EOSPFRouteRange::kOriginExternalType2, 20));

    EOSPFUserLSAGroup group;
    group.SetEnabled(true);
    group.SetAreaId(0);
    const uint32_t g = router.AddUserLSAGroup(group);
    EOSPFUserLSA user;
    user.SetLSType(kOSPFLSSummaryIP);
    EmProto_EBlob id, adv;
    const uint32_t first = Id("10.80.0.0"), self = Id("1.1.1.1");
    id.Assign(&first, 4);
    adv.Assign(&self, 4);
    user.SetLinkStateId(id);
    user.SetAdvertisingRouterId(adv);
    user.SetNetworkMask(Ip("255.255.255.0"));
    user.SetMetric(5);
    user.SetNumberOfLSAs(3);
    user.SetIncrementLinkStateIdBy(256);
    user.SetEnabled(true);
    router.GetUserLSAGroup(g)->AddUserLSA(user);

    EOSPFInterface simulated;
    simulated.SetEnabled(true);
    simulated.SetIPAddressOnly(Masked("20.1.0.1", 24));
    simulated.SetMetric(1);
    simulated.SetAdvertiseNetworkRange(true);
    EOSPFNetworkRange grid;
    grid.SetNumberOfRows(3, 0);
    grid.SetNumberOfCols(3, 0);
    grid.SetFirstRouterID(Id("9.0.0.1"), 1);
    grid.SetFirstSubnet(Masked("21.0.0.0", 24), 256);
    simulated.AddNetworkRange(grid);
    router.AddInterface(simulated);
}

std::vector<std::string> OwnLines(const std::string& status, int type)
{
    std::vector<std::string> out;
    std::istringstream in(status);
    std::string line;
    const std::string head = "own " + std::to_string(type) + " ";
    while (std::getline(in, line)) {
        if (line.compare(0, head.size(), head) == 0) out.push_back(line);
    }
    return out;
}

// Every own LSA of the type is in FRR's database with our sequence number
// and checksum; `missing` names the first that is not.
bool AllAtFrr(const std::string& database, const std::string& status, int type, std::size_t atLeast,
              std::string& missing)
{
    const auto lines = OwnLines(status, type);
    if (lines.size() < atLeast) {
        missing = "only " + std::to_string(lines.size()) + " own LSAs of type " + std::to_string(type);
        return false;
    }
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string what, t, id, adv;
        in >> what >> t >> id >> adv;
        const bool same = type == kOSPFLSOpaqueArea ? SameOpaque(FrrOpaque(database, id, adv), line)
                                                    : SameInstance(FrrLsa(database, id, adv), line);
        if (!same) {
            missing = line;
            return false;
        }
    }
    return true;
}

// FRR's OSPF routes of the prefixes "10.70.N.0/24", by N.
std::set<int> ExternalRoutes(const std::string& routes)
{
    std::set<int> out;
    for (int n = 0; n < 10; ++n) {
        if (routes.find("\"10.70." + std::to_string(n) + ".0/24\"") != std::string::npos) out.insert(n);
    }
    return out;
}

}  // namespace

TEST(LiveOSPFFrr, RangesUserLSAsGridAndSegmentRoutingReachFrr)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build(1)) << "cannot create the network namespaces";
    Emulated e = Router("1.1.1.1", "10.90.0.1", 10);
    e.configure = ConfigureEverything;
    lab.StartEngine(0, e);
    FrrSettings frr;
    frr.opaque = true;
    ASSERT_TRUE(lab.StartFrr(frr));
    const Sync r = WaitForSync(lab, true, std::chrono::seconds(90));
    ASSERT_TRUE(r.full && r.oursAtFrr) << Describe(r);

    std::string database, status, missing;
    const bool all = WaitFor(
        [&] {
            database = lab.Vtysh("show ip ospf database json") + lab.Vtysh("show ip ospf database opaque-area json");
            status = lab.Status(0);
            // Summary ranges and the user LSA (3 + 3), external routes (10),
            // the grid's 9 routers and 12 subnets, and our RI, EP and EL.
            return AllAtFrr(database, status, 3, 6, missing) && AllAtFrr(database, status, 5, 10, missing) &&
                   AllAtFrr(database, status, 1, 10, missing) && AllAtFrr(database, status, 2, 13, missing) &&
                   AllAtFrr(database, status, 10, 3, missing);
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(all) << missing << "\n" << database << "\n" << status;
    for (const char* id : {"4.0.0.0", "7.0.0.0", "8.0.0.0"}) {
        EXPECT_NE(StatusLine(status, "own", 10, id, "1.1.1.1"), "") << id;
    }
    // 30 % of the external range ages out: exactly its first three routes
    // leave FRR's routing table; the readvertisement brings them back.
    std::string routes;
    ASSERT_TRUE(WaitFor(
        [&] {
            routes = lab.Vtysh("show ip ospf route json");
            return ExternalRoutes(routes).size() == 10;
        },
        std::chrono::seconds(60)))
        << routes;
    ASSERT_TRUE(lab.Command(0, "ageout 2 10 30"));
    EXPECT_TRUE(WaitFor(
        [&] {
            routes = lab.Vtysh("show ip ospf route json");
            return ExternalRoutes(routes) == std::set<int>{3, 4, 5, 6, 7, 8, 9};
        },
        std::chrono::seconds(60)))
        << routes;
    ASSERT_TRUE(lab.Command(0, "readvertise 2 10 10.70.0.0"));
    EXPECT_TRUE(WaitFor(
        [&] {
            routes = lab.Vtysh("show ip ospf route json");
            return ExternalRoutes(routes).size() == 10;
        },
        std::chrono::seconds(60)))
        << routes;

    // The database as BGP-LS entries in BGP UPDATEs, read by tshark.
    const std::string pcap = lab.Dir() + "/bgpls.pcap";
    ASSERT_TRUE(lab.Command(0, "bgpls " + pcap));
    EXPECT_NE(Capture("tshark -n -r " + pcap + " -Y bgp.ls.nlri_type"), "");
    EXPECT_EQ(Capture("tshark -n -r " + pcap + " -Y _ws.malformed"), "");
}

TEST(LiveOSPFFrr, NssaRangeReachesFrr)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build(1)) << "cannot create the network namespaces";
    Emulated e = Router("1.1.1.1", "10.90.0.1", 10);
    e.settings.options = EOSPFInterface::kOptionNP;
    e.configure = [](EOSPFRouter& router) {
        FirstInterface(router).SetAreaID(Id("0.0.0.1"));
        FirstInterface(router).SetOptions(EOSPFInterface::kOptionNP);
        EOSPFRouteRange nssa = RouteRange("10.75.0.0", 24, 4, EOSPFRouteRange::kOriginNSSA, 20);
        nssa.SetPropagateEnabled(true);
        router.AddRouteRange(nssa);
    };
    lab.StartEngine(0, e);
    FrrSettings frr;
    frr.area = "0.0.0.1";
    frr.nssa = true;
    ASSERT_TRUE(lab.StartFrr(frr));
    std::string database, status, missing;
    const bool all = WaitFor(
        [&] {
            database = lab.Vtysh("show ip ospf database json");
            status = lab.Status(0);
            return status.find("nbr 2.2.2.2 Full") != std::string::npos && AllAtFrr(database, status, 7, 4, missing);
        },
        std::chrono::seconds(90));
    EXPECT_TRUE(all) << missing << "\n" << database << "\n" << status;
}

TEST(LiveOSPFFrr, ARouterWithTwoInterfacesOriginatesOneRouterLsa)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.BuildTwoLinks()) << "cannot create the network namespaces";
    // FRR with two point-to-point interfaces, one toward each interface of
    // the emulated router.
    FrrSettings frr;
    frr.pointToPoint = true;
    frr.interfaces = "interface vF1\n ip ospf hello-interval " + std::to_string(kHelloSeconds) +
                     "\n ip ospf dead-interval " + std::to_string(kDeadSeconds) + "\n ip ospf network point-to-point\n";
    frr.extra = " network 10.91.0.0/24 area 0\n";
    ASSERT_TRUE(lab.StartFrr(frr));
    Emulated e = Router("1.1.1.1", "10.90.0.1", 1);
    e.settings.networkType = ELSInterface::kNetworkPointToPoint;
    lab.StartTwoInterfaceRouter(e, "10.91.0.1");
    // RFC 2328 12.4.1.1: both adjacencies as point-to-point links and both
    // subnets as stub links, in the one router LSA of 1.1.1.1 that both
    // engines flood.
    std::string neighbors, router, database, status0, status1;
    auto synced = [&] {
        neighbors = lab.Vtysh("show ip ospf neighbor");
        router = lab.Vtysh("show ip ospf database router 1.1.1.1");
        database = lab.Vtysh("show ip ospf database json");
        status0 = lab.Status(0);
        status1 = lab.Status(1);
        const std::string frrs = FrrLsa(database, "1.1.1.1", "1.1.1.1");
        return router.find("Number of Links: 4") != std::string::npos &&
               router.find("Router Interface address: 10.90.0.1") != std::string::npos &&
               router.find("Router Interface address: 10.91.0.1") != std::string::npos &&
               SameInstance(frrs, StatusLine(status0, "own", 1, "1.1.1.1", "1.1.1.1")) &&
               SameInstance(frrs, StatusLine(status1, "own", 1, "1.1.1.1", "1.1.1.1")) &&
               status0.find("nbr 2.2.2.2 Full retrans 0") != std::string::npos &&
               status1.find("nbr 2.2.2.2 Full retrans 0") != std::string::npos;
    };
    auto described = [&] {
        return "neighbors: " + neighbors + "\nrouter LSA at FRR: " + router + "\nengine 0: " + status0 +
               "\nengine 1: " + status1;
    };
    ASSERT_TRUE(WaitFor(synced, std::chrono::seconds(90))) << described();
    // Nothing changes: the instance stays, no engine outbids the other.
    // Two engines that did would each answer the other's copy within
    // MinLSInterval (5 s, RFC 2328 12.4); each engine hears FRR's hellos
    // for longer than that and than a dead interval first (six more, a
    // second apart).
    const std::string sequence = Field(FrrLsa(database, "1.1.1.1", "1.1.1.1"), "sequenceNumber");
    ASSERT_FALSE(sequence.empty());
    const long hellos0 = HellosReceived(status0), hellos1 = HellosReceived(status1);
    ASSERT_TRUE(WaitFor(
        [&] {
            return HellosReceived(lab.Status(0)) >= hellos0 + 6 && HellosReceived(lab.Status(1)) >= hellos1 + 6;
        },
        std::chrono::seconds(40)))
        << described();
    ASSERT_TRUE(synced()) << described();
    EXPECT_EQ(Field(FrrLsa(database, "1.1.1.1", "1.1.1.1"), "sequenceNumber"), sequence) << described();
}
