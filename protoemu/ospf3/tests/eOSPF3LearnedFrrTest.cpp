// ospf6d's own LSAs through our learned-LSA decoder: two FRR ospf6d on a
// veth pair (r1 with a passive stub network, r2 the DR and an AS boundary
// router redistributing a connected network with a route tag), their LS
// Updates captured by tcpdump, every LSA of the latest instances put in a
// learned-LSA block as ospf6d's learned answer carries them. Each decoded
// field must be what the two daemons were configured with; on the live run
// the fields the configuration cannot fix (interface ids, sequence numbers)
// must also be what tshark reads of the same frames. The committed capture
// (data/ospf6d_lsupdates.pcap, from a run of the live test) goes through the
// same checks without root.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "eOSPF3LearnedLSA.h"
#include "eOSPF3LearnedTables.h"
#include "eOSPF3RouterLSA.h"
#include "ospf3LearnedTestSupport.h"
#include "eRefereeSupport.h"
#include "testsupport/eventually.h"
#include "testsupport/netlab.h"
#include "testsupport/sourceTree.h"

namespace ospf3_frr_test {

using ospf3test::Cells;

using Bytes = std::vector<uint8_t>;

// What the two daemons are configured with.
constexpr uint32_t kR1 = 0x01010101, kR2 = 0x02020202;
constexpr int kR1Cost = 15, kR2Cost = 25, kStubCost = 7;
constexpr int kR1Priority = 1, kR2Priority = 10;  // r2 is the DR
constexpr int kExternalMetric = 123;
constexpr uint32_t kRouteTag = 77;
constexpr const char* kLinkPrefix = "2001:db8:12::";
constexpr const char* kStubPrefix = "2001:db8:100::";
constexpr const char* kExternalPrefix = "2001:db8:ee::";
// The same /64s as our prefix objects write them.
constexpr const char* kLinkPrefixRead = "2001:DB8:12:0:0:0:0:0/64";
constexpr const char* kStubPrefixRead = "2001:DB8:100:0:0:0:0:0/64";
constexpr const char* kExternalPrefixRead = "2001:DB8:EE:0:0:0:0:0/64";
// Fixed MACs, so that each end's link-local address is known.
constexpr const char* kR1Mac = "02:00:00:00:00:01";
constexpr const char* kR2Mac = "02:00:00:00:00:02";
constexpr const char* kR1LinkLocal = "FE80:0:0:0:0:FF:FE00:1";
constexpr const char* kR2LinkLocal = "FE80:0:0:0:0:FF:FE00:2";

// Short hello and dead intervals, so that the adjacency and the flooding
// are over in a few seconds.
std::string Ospf6dConf(const std::string& host, const std::string& routerId, int cost, int priority,
                       const std::string& extra)
{
    return "hostname " + host + "\n" + extra + "interface v0\n ipv6 ospf6 area 0\n ipv6 ospf6 hello-interval 1\n" +
           " ipv6 ospf6 dead-interval 4\n ipv6 ospf6 cost " + std::to_string(cost) + "\n ipv6 ospf6 priority " +
           std::to_string(priority) + "\nrouter ospf6\n ospf6 router-id " + routerId + "\n";
}

std::string R1Conf()
{
    return Ospf6dConf("r1", "1.1.1.1", kR1Cost, kR1Priority,
                      "interface s1\n ipv6 ospf6 area 0\n ipv6 ospf6 passive\n ipv6 ospf6 cost " +
                          std::to_string(kStubCost) + "\n");
}

std::string R2Conf()
{
    // Only the network of d0: the link's prefix is connected too.
    return "ipv6 prefix-list EXTERNAL permit " + std::string(kExternalPrefix) +
           "/64\nroute-map TAGGED permit 10\n match ipv6 address prefix-list EXTERNAL\n set tag " +
           std::to_string(kRouteTag) + "\n" +
           Ospf6dConf("r2", "2.2.2.2", kR2Cost, kR2Priority, "") + " redistribute connected metric " +
           std::to_string(kExternalMetric) + " route-map TAGGED\n";
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// Every LSA of the LS Updates of a pcap file of Ethernet frames, in the
// order sent. A file still being written ends at its last whole record.
std::vector<Bytes> CapturedLsas(const std::string& pcap)
{
    const Bytes d = ReadFile(pcap);
    std::vector<Bytes> lsas;
    auto le32 = [&](std::size_t p) {
        return static_cast<uint32_t>(d[p] | d[p + 1] << 8 | d[p + 2] << 16 | uint32_t(d[p + 3]) << 24);
    };
    constexpr std::size_t kEthernet = 14, kIpv6 = 40, kOspfHeader = 16;
    for (std::size_t p = 24; p + 16 <= d.size();) {
        const std::size_t length = le32(p + 8);
        const uint8_t* frame = d.data() + p + 16;
        p += 16 + length;
        if (p > d.size() || length < kEthernet + kIpv6 + kOspfHeader + 4) break;
        // IPv6 carrying OSPF (89) straight after its header, version 3, LS Update.
        if (Be16(frame + 12) != 0x86DD || frame[kEthernet + 6] != 89) continue;
        const uint8_t* ospf = frame + kEthernet + kIpv6;
        const std::size_t ospfLength = std::min<std::size_t>(Be16(ospf + 2), length - kEthernet - kIpv6);
        if (ospf[0] != 3 || ospf[1] != 4 || ospfLength < kOspfHeader + 4) continue;
        const uint32_t count = Be32(ospf + kOspfHeader);
        std::size_t at = kOspfHeader + 4;
        for (uint32_t i = 0; i < count && at + 20 <= ospfLength; ++i) {
            const std::size_t lsaLength = Be16(ospf + at + 18);
            if (lsaLength < 20 || at + lsaLength > ospfLength) break;
            lsas.emplace_back(ospf + at, ospf + at + lsaLength);
            at += lsaLength;
        }
    }
    return lsas;
}

// What a database holds of the LSAs: the latest instance of each (by LS
// type, link state ID and advertising router: the higher sequence number,
// or at the same one the instance at MaxAge, RFC 5340 4.1 with RFC 2328
// 13.1), in the order first seen; one flushed (at MaxAge) is gone.
std::vector<Bytes> LatestInstances(const std::vector<Bytes>& lsas)
{
    constexpr uint16_t kMaxAge = 3600;
    std::vector<Bytes> latest;
    std::map<std::tuple<uint16_t, uint32_t, uint32_t>, std::size_t> at;
    for (const Bytes& lsa : lsas) {
        const auto key = std::make_tuple(Be16(&lsa[2]), Be32(&lsa[4]), Be32(&lsa[8]));
        const auto [it, added] = at.try_emplace(key, latest.size());
        if (added) {
            latest.push_back(lsa);
            continue;
        }
        const Bytes& held = latest[it->second];
        const int32_t sequence = static_cast<int32_t>(Be32(&lsa[12])), heldSequence = static_cast<int32_t>(Be32(&held[12]));
        if (sequence > heldSequence || (sequence == heldSequence && Be16(&lsa[0]) >= kMaxAge)) latest[it->second] = lsa;
    }
    std::erase_if(latest, [](const Bytes& lsa) { return Be16(&lsa[0]) >= kMaxAge; });
    return latest;
}

// The LSAs as one learned-LSA block of ospf6d: head word, count, last flag.
Bytes Block(const std::vector<Bytes>& lsas)
{
    Bytes b = {0, 0, 0, 0, static_cast<uint8_t>(lsas.size() >> 8), static_cast<uint8_t>(lsas.size()), 0, 1};
    for (const Bytes& lsa : lsas) b.insert(b.end(), lsa.begin(), lsa.end());
    return b;
}

template <class Lsa>
std::vector<const Lsa*> OfKind(const std::vector<EOSPF3LearnedLSA>& objects, uint32_t advertising)
{
    std::vector<const Lsa*> out;
    for (const EOSPF3LearnedLSA& r : objects) {
        if (r.lsa != nullptr && r.lsa->GetType() == Lsa::kType && r.lsa->GetAdvertisingRouterId() == advertising) {
            out.push_back(static_cast<const Lsa*>(r.lsa.get()));
        }
    }
    return out;
}

std::string PrefixText(const EOSPF3IPv6Prefix& p)
{
    return p.GetAddress().ToString() + "/" + std::to_string(p.GetPrefixLength());
}

std::set<std::string> Prefixes(const std::vector<EOSPF3IPv6Prefix>& prefixes)
{
    std::set<std::string> out;
    for (const EOSPF3IPv6Prefix& p : prefixes) out.insert(PrefixText(p));
    return out;
}

// The block of the latest instances decoded, each field against what the
// two daemons were configured with, and the tables by kind made of it.
void ExpectWhatOspf6dWasConfiguredWith(const Bytes& block)
{
    EOSPF3LearnedLSAMessage m;
    ASSERT_EQ(m.Decode(block.data(), block.size()), block.size());
    EXPECT_TRUE(m.lastChunk);
    const std::vector<EOSPF3LearnedLSA> objects = m.Objects();
    for (const EOSPF3LearnedLSA& r : objects) {
        EXPECT_GE(r.sequenceNumber, 0x80000001u);
        EXPECT_LT(r.age, 3600u);
    }

    // Router LSAs: one transit link each (RFC 5340 A.4.3), to the DR r2,
    // at the configured cost; r2 redistributes, so it is an ASBR (E bit).
    for (const auto& [router, cost, flags] : {std::make_tuple(kR1, kR1Cost, 0), std::make_tuple(kR2, kR2Cost, 2)}) {
        SCOPED_TRACE(router);
        const auto lsas = OfKind<EOSPF3RouterLSA>(objects, router);
        ASSERT_EQ(lsas.size(), 1u);
        EXPECT_EQ(lsas[0]->GetFlags() & 0x07, flags);
        EXPECT_EQ(lsas[0]->GetOptions() & 0x13, 0x13u);  // V6, E, R
        ASSERT_EQ(lsas[0]->GetInterfaceInfos().size(), 1u);
        const EOSPF3InterfaceInfo& link = lsas[0]->GetInterfaceInfos()[0];
        EXPECT_EQ(link.GetLinkType(), 2);
        EXPECT_EQ(link.GetMetric(), cost);
        EXPECT_EQ(link.GetNeighborRouterId(), kR2);
    }
    // The DR's network LSA lists both routers.
    const auto networks = OfKind<EOSPF3NetworkLSA>(objects, kR2);
    ASSERT_EQ(networks.size(), 1u);
    const std::vector<uint32_t>& attached = networks[0]->GetAttachedRouters();
    EXPECT_EQ(std::set<uint32_t>(attached.begin(), attached.end()), (std::set<uint32_t>{kR1, kR2}));
    EXPECT_TRUE(OfKind<EOSPF3NetworkLSA>(objects, kR1).empty());

    // Link LSAs (link-local scope: those of the link alone): each end's
    // priority, link-local address and the link's prefix.
    for (const auto& [router, priority, address] :
         {std::make_tuple(kR1, kR1Priority, kR1LinkLocal), std::make_tuple(kR2, kR2Priority, kR2LinkLocal)}) {
        SCOPED_TRACE(router);
        const auto links = OfKind<EOSPF3LinkLSA>(objects, router);
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(links[0]->GetRouterPriority(), static_cast<uint32_t>(priority));
        EXPECT_EQ(links[0]->GetLinkLocalAddress().ToString(), address);
        EXPECT_EQ(links[0]->GetOptions() & 0x13, 0x13u);
        EXPECT_EQ(Prefixes(links[0]->GetPrefixes()), (std::set<std::string>{kLinkPrefixRead}));
    }

    // Intra-area prefixes: r1's stub network on its router LSA, the link's
    // prefix on the DR's network LSA (metric 0, RFC 5340 4.4.3.9).
    std::map<uint16_t, std::map<std::string, uint32_t>> intra;  // referenced type -> prefix -> metric
    for (const uint32_t router : {kR1, kR2}) {
        for (const auto* lsa : OfKind<EOSPF3IntraAreaPrefixLSA>(objects, router)) {
            EXPECT_EQ(lsa->GetReferencedAdvertisingRouter(), router);
            for (const EOSPF3IPv6Prefix& p : lsa->GetPrefixes()) intra[lsa->GetReferencedLsType()][PrefixText(p)] = p.GetMetric();
        }
    }
    EXPECT_EQ(intra[1], (std::map<std::string, uint32_t>{{kStubPrefixRead, kStubCost}}));
    EXPECT_EQ(intra[2], (std::map<std::string, uint32_t>{{kLinkPrefixRead, 0}}));

    // r2's redistributed network: type 2 metric (E), the tag (T), no
    // forwarding address.
    const auto externals = OfKind<EOSPF3ASExternalLSA>(objects, kR2);
    ASSERT_EQ(externals.size(), 1u);
    EXPECT_EQ(PrefixText(externals[0]->GetPrefix()), kExternalPrefixRead);
    EXPECT_EQ(externals[0]->GetMetric(), static_cast<uint32_t>(kExternalMetric));
    EXPECT_EQ(externals[0]->GetExternalFlags(), EOSPF3ASExternalLSA::kBitE | EOSPF3ASExternalLSA::kBitT);
    EXPECT_EQ(externals[0]->GetRouteTag(), kRouteTag);
    EXPECT_TRUE(OfKind<EOSPF3ASExternalLSA>(objects, kR1).empty());

    // The same through the tables by kind of a CPF port.
    const auto db = EOSPF3PerKindLsaTables(m);
    const auto external = Cells(*db, "externalAsLsaTable");
    ASSERT_EQ(external.size(), 1u);
    EXPECT_EQ(external[0].at("advRouterID"), "2.2.2.2");
    EXPECT_EQ(external[0].at("metric"), std::to_string(kExternalMetric));
    EXPECT_EQ(external[0].at("prefixLength"), "64");
    EXPECT_EQ(external[0].at("routeTag"), "0.0.0." + std::to_string(kRouteTag));
    EXPECT_EQ(external[0].at("forwardingAddress"), " ");
    const auto routers = Cells(*db, "routerLsaTable");
    ASSERT_EQ(routers.size(), 2u);
    std::set<std::string> metrics;
    for (const auto& row : routers) metrics.insert(row.at("linkMetric"));
    EXPECT_EQ(metrics, (std::set<std::string>{std::to_string(kR1Cost), std::to_string(kR2Cost)}));
    EXPECT_EQ(Cells(*db, "networkLsaTable").size(), 2u);
}

TEST(OSPF3LearnedFrrCorpus, Ospf6dLsasReadAsConfigured)
{
    const auto lsas = CapturedLsas(testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/ospf6d_lsupdates.pcap"));
    ASSERT_FALSE(lsas.empty());
    ExpectWhatOspf6dWasConfiguredWith(Block(LatestInstances(lsas)));
}

// The values tshark gives for `fields` over every LS Update of the capture,
// each field's set of every occurrence.
std::map<std::string, std::set<std::string>> TsharkValues(const std::string& pcap,
                                                          const std::vector<std::string>& fields)
{
    std::string command = "tshark -r " + pcap + " -Y ospf.msg.lsupdate -T fields -E occurrence=a -E aggregator=,";
    for (const std::string& f : fields) command += " -e " + f;
    std::map<std::string, std::set<std::string>> out;
    for (const std::string& line : Referee::RunLines(command)) {
        std::istringstream columns(line);
        std::string column;
        for (std::size_t i = 0; i < fields.size() && std::getline(columns, column, '\t'); ++i) {
            std::istringstream values(column);
            std::string value;
            while (std::getline(values, value, ',')) {
                if (!value.empty()) out[fields[i]].insert(value);
            }
        }
    }
    return out;
}

std::string Dotted(uint32_t v)
{
    return std::to_string(v >> 24) + "." + std::to_string(v >> 16 & 255) + "." + std::to_string(v >> 8 & 255) + "." +
           std::to_string(v & 255);
}

// An address as tshark writes it (RFC 5952).
std::string Canonical(const EmProto_EIPAddress& address)
{
    in6_addr bytes{};
    char text[INET6_ADDRSTRLEN] = {};
    if (::inet_pton(AF_INET6, address.ToString().c_str(), &bytes) != 1) return address.ToString();
    return ::inet_ntop(AF_INET6, &bytes, text, sizeof text) != nullptr ? text : address.ToString();
}

TEST(LiveOSPF3LearnedFrr, Ospf6dLsasReadAsConfiguredAndAsTsharkReadsThem)
{
    if (const std::string why = testsupport::NetLabUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (const std::string why = testsupport::FrrMissing({"zebra", "ospf6d"}); !why.empty()) GTEST_SKIP() << why;
    if (testsupport::Shell("command -v tcpdump") != 0) GTEST_SKIP() << "tcpdump is not installed";

    testsupport::NetLab lab("ospf6lsa");
    ASSERT_TRUE(lab.AddNamespace("A") && lab.AddNamespace("B")) << "cannot create the network namespaces";
    // Link-local addresses usable at once, not after duplicate detection.
    for (const char* name : {"A", "B"}) {
        ASSERT_EQ(testsupport::Shell(lab.In(name) + " sysctl -qw net.ipv6.conf.default.accept_dad=0"), 0);
    }
    ASSERT_TRUE(lab.Veth("A", "v0", "B", "v0"));
    // Down, so that the link-local address is made again of the new MAC.
    for (const auto& [name, mac] : {std::pair{"A", kR1Mac}, std::pair{"B", kR2Mac}}) {
        ASSERT_EQ(lab.Ip(name, "link set dev v0 down"), 0);
        ASSERT_EQ(lab.Ip(name, "link set dev v0 address " + std::string(mac)), 0);
        ASSERT_EQ(lab.Ip(name, "link set dev v0 up"), 0);
    }
    // The stub network of r1 and the network r2 redistributes, each on an
    // interface of its own (a veth pair within the namespace: up, with a
    // carrier, nothing behind it).
    ASSERT_TRUE(lab.Veth("A", "s1", "A", "s1peer"));
    ASSERT_TRUE(lab.Veth("B", "d0", "B", "d0peer"));
    ASSERT_TRUE(lab.Address("A", "v0", std::string(kLinkPrefix) + "1/64"));
    ASSERT_TRUE(lab.Address("B", "v0", std::string(kLinkPrefix) + "2/64"));
    ASSERT_TRUE(lab.Address("A", "s1", std::string(kStubPrefix) + "1/64"));
    ASSERT_TRUE(lab.Address("B", "d0", std::string(kExternalPrefix) + "1/64"));

    // tcpdump: a pcap file (not pcapng), each packet written as it comes.
    const std::string pcap = lab.Dir() + "/lsupdates.pcap";
    const std::string log = lab.Dir() + "/tcpdump.log";
    const pid_t capture = lab.Spawn("A", {"tcpdump", "-Z", "root", "-U", "-i", "v0", "-w", pcap, "ip6 proto 89"}, log);
    ASSERT_GT(capture, 0);
    ASSERT_TRUE(testsupport::Eventually(
        [&] { return testsupport::Output("cat " + log).find("listening on") != std::string::npos; },
        std::chrono::seconds(10), std::chrono::milliseconds(20)))
        << testsupport::Output("cat " + log);

    ASSERT_TRUE(lab.StartFrr("A", "zebra", "hostname r1\n"));
    ASSERT_TRUE(lab.StartFrr("B", "zebra", "hostname r2\n"));
    ASSERT_TRUE(lab.StartFrr("A", "ospf6d", R1Conf()));
    ASSERT_TRUE(lab.StartFrr("B", "ospf6d", R2Conf()));

    // Flooded once r1 holds every LSA it should: both router and link LSAs,
    // the DR's network LSA with both routers, r2's external LSA; and r1 has
    // sent its own LSAs to r2 (they are in the capture).
    std::string database;
    const bool flooded = testsupport::Eventually(
        [&] {
            database = lab.Vtysh("A", "show ipv6 ospf6 database");
            const auto lsas = LatestInstances(CapturedLsas(pcap));
            std::set<std::pair<uint16_t, uint32_t>> seen;
            for (const Bytes& lsa : lsas) seen.insert({Be16(&lsa[2]), Be32(&lsa[8])});
            std::size_t attached = 0;
            for (const Bytes& lsa : lsas) {
                if (Be16(&lsa[2]) == 0x2002) attached = (lsa.size() - 24) / 4;
            }
            return attached == 2 && seen.count({0x2001, kR1}) && seen.count({0x2001, kR2}) &&
                   seen.count({0x0008, kR1}) && seen.count({0x0008, kR2}) && seen.count({0x4005, kR2}) &&
                   seen.count({0x2009, kR1}) && seen.count({0x2009, kR2});
        },
        std::chrono::seconds(60), std::chrono::milliseconds(250));
    // r1's router LSA names the DR once the DR is elected; give the
    // flooding of its final instance a moment through the same check.
    ASSERT_TRUE(flooded) << database;
    const bool settled = testsupport::Eventually(
        [&] {
            EOSPF3LearnedLSAMessage m;
            const Bytes block = Block(LatestInstances(CapturedLsas(pcap)));
            m.Decode(block.data(), block.size());
            const std::vector<EOSPF3LearnedLSA> objects = m.Objects();
            for (const uint32_t router : {kR1, kR2}) {
                const auto lsas = OfKind<EOSPF3RouterLSA>(objects, router);
                if (lsas.size() != 1 || lsas[0]->GetInterfaceInfos().size() != 1 ||
                    lsas[0]->GetInterfaceInfos()[0].GetNeighborRouterId() != kR2) {
                    return false;
                }
            }
            return OfKind<EOSPF3IntraAreaPrefixLSA>(objects, kR2).size() == 1;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(250));
    EXPECT_TRUE(settled) << lab.Vtysh("A", "show ipv6 ospf6 database detail");
    lab.Stop(capture, SIGINT);

    const std::vector<Bytes> all = CapturedLsas(pcap);
    ExpectWhatOspf6dWasConfiguredWith(Block(LatestInstances(all)));

    // Run with PROTOEMU_OSPF3_CAPTURE_TO=FILE, the capture is kept there
    // (how data/ospf6d_lsupdates.pcap was made).
    if (const char* keep = std::getenv("PROTOEMU_OSPF3_CAPTURE_TO")) {
        EXPECT_EQ(testsupport::Shell("cp " + pcap + " " + keep), 0);
    }

    // Every instance captured, decoded, against tshark's reading of the
    // same LS Updates: the values no configuration fixes.
    EOSPF3LearnedLSAMessage m;
    const Bytes block = Block(all);
    ASSERT_EQ(m.Decode(block.data(), block.size()), block.size());
    std::map<std::string, std::set<std::string>> ours;
    auto prefix = [&](const EOSPF3IPv6Prefix& p) {
        ours["ospf.v3.address_prefix.ipv6"].insert(Canonical(p.GetAddress()));
        ours["ospf.prefix_length"].insert(std::to_string(p.GetPrefixLength()));
    };
    const std::vector<EOSPF3LearnedLSA> objects = m.Objects();
    for (const EOSPF3LearnedLSA& r : objects) {
        ours["ospf.link_state_id"].insert(Dotted(r.lsa->GetLinkStateId()));
        ours["ospf.advrouter"].insert(Dotted(r.lsa->GetAdvertisingRouterId()));
        ours["ospf.lsa.seqnum"].insert(std::to_string(r.sequenceNumber));
        ours["ospf.lsa.age"].insert(std::to_string(r.age));
        if (r.lsa->GetType() == EOSPF3LSABase::kRouter) {
            for (const EOSPF3InterfaceInfo& link : static_cast<const EOSPF3RouterLSA&>(*r.lsa).GetInterfaceInfos()) {
                ours["ospf.v3.lsa.interface_id"].insert(std::to_string(link.GetInterfaceId()));
                ours["ospf.v3.lsa.neighbor_interface_id"].insert(std::to_string(link.GetNeighborInterfaceId()));
                ours["ospf.v3.lsa.neighbor_router_id"].insert(Dotted(link.GetNeighborRouterId()));
            }
        } else if (r.lsa->GetType() == EOSPF3LSABase::kNetwork) {
            for (const uint32_t router : static_cast<const EOSPF3NetworkLSA&>(*r.lsa).GetAttachedRouters()) {
                ours["ospf.v3.lsa.attached_router"].insert(Dotted(router));
            }
        } else if (r.lsa->GetType() == EOSPF3LSABase::kASExternal) {
            const auto& external = static_cast<const EOSPF3ASExternalLSA&>(*r.lsa);
            ours["ospf.v3.lsa.external_route_tag"].insert(std::to_string(external.GetRouteTag()));
            prefix(external.GetPrefix());
        } else if (r.lsa->GetType() == EOSPF3LSABase::kLink) {
            const auto& link = static_cast<const EOSPF3LinkLSA&>(*r.lsa);
            ours["ospf.v3.lsa.router_priority"].insert(std::to_string(link.GetRouterPriority()));
            ours["ospf.v3.lsa.link_local_interface_address.ipv6"].insert(Canonical(link.GetLinkLocalAddress()));
            for (const EOSPF3IPv6Prefix& p : link.GetPrefixes()) prefix(p);
        } else if (r.lsa->GetType() == EOSPF3LSABase::kIntraAreaPrefix) {
            const auto& intra = static_cast<const EOSPF3IntraAreaPrefixLSA&>(*r.lsa);
            ours["ospf.v3.lsa.referenced_link_state_id"].insert(Dotted(intra.GetReferencedLinkStateId()));
            ours["ospf.v3.lsa.referenced_advertising_router"].insert(Dotted(intra.GetReferencedAdvertisingRouter()));
            for (const EOSPF3IPv6Prefix& p : intra.GetPrefixes()) prefix(p);
        }
    }
    std::vector<std::string> fields;
    for (const auto& [field, values] : ours) fields.push_back(field);
    auto theirs = TsharkValues(pcap, fields);
    // tshark writes sequence numbers in hexadecimal.
    std::set<std::string> sequences;
    for (const std::string& s : theirs["ospf.lsa.seqnum"]) sequences.insert(std::to_string(std::stoul(s, nullptr, 0)));
    theirs["ospf.lsa.seqnum"] = sequences;
    for (const std::string& field : fields) EXPECT_EQ(ours[field], theirs[field]) << field;
}

}  // namespace ospf3_frr_test
