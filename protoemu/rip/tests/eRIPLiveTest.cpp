// The RIP handler of a port against live peers, FRR's ripd and BIRD, over a
// veth pair of the shared lab. The peer must hold the port's ranges (every
// route, the next hop given or the emulated router, the metric plus one),
// the port must hear the peer's updates without finding fault in them,
// answer its request, and empty the peer's table by a withdrawal (metric
// 16) and by its stop (a withdrawal of everything, at once); a table of
// 100,000 routes must reach FRR whole in one update, and leave it in one
// stop; passwords and RIP-1 broadcasts must work as RFC 2453 has them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "ripLiveSupport.h"

using namespace riplive;
using Counter = RIPStatistics::Counter;

namespace {

constexpr auto kHold = std::chrono::seconds(30);
// FRR's and BIRD's time-out is 15 s here; a stopped port is forgotten by then.
constexpr auto kForget = std::chrono::seconds(45);
// A peer told by a withdrawal drops the routes at once (FRR in about
// 0.2 s); at the peers' own timers, a time-out would take 180 s.
constexpr auto kWithdrawn = std::chrono::seconds(1);
constexpr auto kQuickStep = std::chrono::milliseconds(50);

struct FrrRip {
    std::string authentication;  // the interface's password, or none
    int version = 2;
    std::string timers = "5 15 10";  // update, timeout, garbage; empty: FRR's own (30 180 120)
    bool passive = false;            // FRR sends no updates on vF
};

std::string RipdConfig(const FrrRip& f)
{
    std::ostringstream c;
    c << "hostname frr\n";
    if (!f.authentication.empty()) {
        c << "interface vF\n ip rip authentication mode text\n ip rip authentication string " << f.authentication
          << "\n";
    }
    c << "router rip\n version " << f.version << "\n network vF\n redistribute connected\n";
    if (!f.timers.empty()) c << " timers basic " << f.timers << "\n";
    if (f.passive) c << " passive-interface vF\n";
    return c.str();
}

bool StartFrr(testsupport::PeerLab& lab, const FrrRip& f)
{
    return lab.Net().StartFrr("F", "zebra", "hostname frr\n") && lab.Net().StartFrr("F", "ripd", RipdConfig(f));
}

// BIRD's RIP on the peer's side, with `timers` in its interface block
// (none: BIRD's own, a 180 s time-out).
bool StartBird(testsupport::PeerLab& lab, const std::string& timers)
{
    return lab.Net().StartBird("F",
                               "router id 4.4.4.4;\n"
                               "protocol device { scan time 1; }\n"
                               "protocol static { ipv4; route 198.51.100.0/24 blackhole; }\n"
                               "protocol rip rip1 {\n"
                               "  ipv4 { import all; export all; };\n"
                               "  interface \"vF\" { version 2; " +
                                   timers +
                                   "};\n"
                                   "}\n");
}

std::vector<PeerRoute> FrrRoutes(testsupport::PeerLab& lab)
{
    return FrrRipRoutes(lab.Vtysh("show ip route rip json"));
}

bool Holds(testsupport::PeerLab& lab, bool bird, const std::string& head, const std::set<std::string>& expected)
{
    return testsupport::Eventually(
        [&] {
            const auto routes = bird ? BirdRipRoutes(lab.Birdc("show route protocol rip1")) : FrrRoutes(lab);
            return Under(routes, head) == expected;
        },
        kHold, kPeerStep);
}

bool Forgets(testsupport::PeerLab& lab, bool bird, const std::string& head,
             std::chrono::milliseconds within = kForget, std::chrono::milliseconds step = kPeerStep)
{
    return testsupport::Eventually(
        [&] {
            const auto routes = bird ? BirdRipRoutes(lab.Birdc("show route protocol rip1")) : FrrRoutes(lab);
            return Under(routes, head).empty();
        },
        within, step);
}

// How many RIP routes FRR's zebra holds, from "show ip route summary json"
// (a table of 100,000 routes is too long to read route by route); -1 when
// FRR gave no summary.
long FrrRipRouteCount(testsupport::PeerLab& lab)
{
    const std::string json = lab.Vtysh("show ip route summary json");
    if (json.find("\"routesTotal\"") == std::string::npos) return -1;
    static const std::regex rip("\"rib\":\\s*([0-9]+),[^}]*\"type\":\\s*\"rip\"");
    std::smatch m;
    return std::regex_search(json, m, rip) ? std::stol(m[1].str()) : 0;
}

// A UDP counter of the peer's namespace, from /proc/net/snmp
// ("RcvbufErrors": the datagrams dropped for want of room in a socket's
// receive buffer); -1 when it gave none.
long PeerUdpCounter(testsupport::PeerLab& lab, const std::string& counter)
{
    const std::string text = testsupport::Output("ip netns exec " + lab.Peer() + " cat /proc/net/snmp");
    std::istringstream in(text);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Udp: ", 0) != 0) continue;
        std::istringstream fields(line.substr(5));
        std::vector<std::string> words;
        for (std::string w; fields >> w;) words.push_back(w);
        if (names.empty()) {
            names = words;
            continue;
        }
        for (std::size_t i = 0; i < names.size() && i < words.size(); ++i) {
            if (names[i] == counter) return std::stol(words[i]);
        }
    }
    return -1;
}

std::set<std::string> Expected(const std::string& head, int first, int count, int metric, const std::string& via)
{
    std::set<std::string> out;
    for (int i = first; i < first + count; ++i) {
        out.insert(head + std::to_string(i) + ".0/24 " + std::to_string(metric) + " " + via);
    }
    return out;
}

}  // namespace

TEST(LiveRIPFrr, FrrHoldsOurRangesHearsOurWithdrawalAndForgetsUsAfterOurStop)
{
    if (const std::string missing = LiveRipMissing(false); !missing.empty()) GTEST_SKIP() << missing;
    testsupport::PeerLab lab("ripfrr", "10.70.0");
    ASSERT_TRUE(lab.Build("198.51.100.1/24")) << "cannot create the network namespaces";
    // A second subnet on the emulated side: its router hears nothing of FRR.
    ASSERT_TRUE(lab.Net().Address("E", "vE", "10.71.0.2/24"));
    LiveRipPort live(lab.Emulated());
    ASSERT_TRUE(live.inside.Entered());
    const EmProto_EComponentId router = live.AddRouter(LiveRouter(lab.EmulatedAddress()));
    const EmProto_EComponentId plain = live.AddRange(router, LiveRange("40.0.0.0", 10, 2));
    live.AddRange(router, LiveRange("41.0.0.0", 3, 5, "10.70.0.9"));
    const EmProto_EComponentId aside = live.AddRouter(LiveRouter("10.71.0.2"));
    // The port runs before FRR does: FRR's request at its start is answered.
    live.Start();
    ASSERT_TRUE(StartFrr(lab, FrrRip())) << "FRR did not start";

    EXPECT_TRUE(Holds(lab, false, "40.0.", Expected("40.0.", 0, 10, 3, lab.EmulatedAddress())))
        << lab.Vtysh("show ip rip");
    EXPECT_TRUE(Holds(lab, false, "41.0.", Expected("41.0.", 0, 3, 6, "10.70.0.9"))) << lab.Vtysh("show ip rip");

    // FRR's updates reach the router of its subnet, fault-free.
    ProbingHandler::Seen seen;
    EXPECT_TRUE(Heard(*live.handler, router, lab.PeerAddress(), seen, [](ProbingHandler::Seen& s) {
        return s.peer && s.counters[Counter::kResponseRx] >= 2 && s.counters[Counter::kRoutesAdvertisedRx] >= 2;
    }));
    EXPECT_EQ(seen.badPackets, 0u);
    EXPECT_EQ(seen.badRoutes, 0u);
    EXPECT_EQ(seen.version, 2);
    EXPECT_GE(seen.counters[Counter::kRequestRx], 1) << "FRR asks for our table when it starts";
    EXPECT_GE(seen.counters[Counter::kResponseTx], 1);
    const ProbingHandler::Seen other = live.handler->Look(aside, lab.PeerAddress().c_str());
    EXPECT_TRUE(other.engine);
    EXPECT_EQ(other.peers, 0u) << "a router of another subnet does not hear FRR";

    // All of the first range withdrawn: FRR lets it go; the second stays.
    live.handler->ProcessESEvent(riptest::WithdrawRequest(41, plain, 100));
    EXPECT_TRUE(testsupport::Eventually([&] { return live.Replies() == std::vector<std::string>{"41:0:"}; },
                                        kHold, kPeerStep));
    EXPECT_TRUE(Forgets(lab, false, "40.0.")) << lab.Vtysh("show ip rip");
    EXPECT_EQ(Under(FrrRoutes(lab), "41.0.").size(), 3u);

    // Stopped, the port withdraws the rest.
    live.handler->Stop();
    EXPECT_TRUE(Forgets(lab, false, "41.0.")) << lab.Vtysh("show ip rip");
}

TEST(LiveRIPFrr, APasswordMustMatchBothWays)
{
    if (const std::string missing = LiveRipMissing(false); !missing.empty()) GTEST_SKIP() << missing;
    testsupport::PeerLab lab("rippw", "10.72.0");
    ASSERT_TRUE(lab.Build("198.51.100.1/24")) << "cannot create the network namespaces";
    FrrRip frr;
    frr.authentication = "secret";
    ASSERT_TRUE(StartFrr(lab, frr)) << "FRR did not start";
    LiveRipPort live(lab.Emulated());
    ASSERT_TRUE(live.inside.Entered());
    ERIPRouter r = LiveRouter(lab.EmulatedAddress());
    r.SetAuthenticationEnabled(true);
    r.SetAuthenticationKey(EmProto_EBlob("wrong", 5));
    const EmProto_EComponentId router = live.AddRouter(r);
    live.AddRange(router, LiveRange("42.0.0.0", 4, 1));
    live.Start();

    // With the wrong password neither side takes the other's updates.
    ProbingHandler::Seen seen;
    EXPECT_TRUE(Heard(*live.handler, router, lab.PeerAddress(), seen, [](ProbingHandler::Seen& s) {
        return s.badPackets >= 2;
    }));
    EXPECT_EQ(seen.counters[Counter::kResponseRx], 0);
    EXPECT_TRUE(Under(FrrRoutes(lab), "42.0.").empty()) << lab.Vtysh("show ip rip");

    // The right one: FRR holds the range, and its updates are taken.
    {
        EmProto_EAutoLock guard(live.root->GetLock());
        live.server->GetRouter(router.GetId(2))->SetAuthenticationKey(EmProto_EBlob("secret", 6));
    }
    EXPECT_TRUE(Holds(lab, false, "42.0.", Expected("42.0.", 0, 4, 2, lab.EmulatedAddress())))
        << lab.Vtysh("show ip rip");
    EXPECT_TRUE(Heard(*live.handler, router, lab.PeerAddress(), seen, [](ProbingHandler::Seen& s) {
        return s.counters[Counter::kResponseRx] >= 2;
    }));
}

TEST(LiveRIPFrr, RipOneBroadcastsBothWays)
{
    if (const std::string missing = LiveRipMissing(false); !missing.empty()) GTEST_SKIP() << missing;
    testsupport::PeerLab lab("ripv1", "10.73.0");
    ASSERT_TRUE(lab.Build("198.51.100.1/24")) << "cannot create the network namespaces";
    FrrRip frr;
    frr.version = 1;
    ASSERT_TRUE(StartFrr(lab, frr)) << "FRR did not start";
    LiveRipPort live(lab.Emulated());
    ASSERT_TRUE(live.inside.Entered());
    const EmProto_EComponentId router =
        live.AddRouter(LiveRouter(lab.EmulatedAddress(), ERIPRouter::kSendV1Broadcast, ERIPRouter::kReceiveV1));
    // Class C networks: RIP-1 carries no masks.
    live.AddRange(router, LiveRange("200.1.1.0", 3, 4));
    live.Start();
    EXPECT_TRUE(Holds(lab, false, "200.1.", Expected("200.1.", 1, 3, 5, lab.EmulatedAddress())))
        << lab.Vtysh("show ip rip");
    ProbingHandler::Seen seen;
    EXPECT_TRUE(Heard(*live.handler, router, lab.PeerAddress(), seen, [](ProbingHandler::Seen& s) {
        return s.counters[Counter::kRoutesAdvertisedRx] >= 1;
    }));
    EXPECT_EQ(seen.version, 1);
    EXPECT_EQ(seen.badPackets, 0u);
    EXPECT_EQ(seen.badRoutes, 0u);
}

TEST(LiveRIPBird, BirdHoldsOurRangesAndForgetsUsAfterOurStop)
{
    if (const std::string missing = LiveRipMissing(true); !missing.empty()) GTEST_SKIP() << missing;
    testsupport::PeerLab lab("ripbird", "10.74.0");
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    ASSERT_TRUE(StartBird(lab, "update time 5; timeout time 15; ")) << "BIRD did not start";
    LiveRipPort live(lab.Emulated());
    ASSERT_TRUE(live.inside.Entered());
    const EmProto_EComponentId router = live.AddRouter(LiveRouter(lab.EmulatedAddress()));
    live.AddRange(router, LiveRange("43.0.0.0", 5, 3));
    live.AddRange(router, LiveRange("44.0.0.0", 2, 1, "10.74.0.9"));
    live.Start();
    EXPECT_TRUE(Holds(lab, true, "43.0.", Expected("43.0.", 0, 5, 4, lab.EmulatedAddress())))
        << lab.Birdc("show route protocol rip1");
    EXPECT_TRUE(Holds(lab, true, "44.0.", Expected("44.0.", 0, 2, 2, "10.74.0.9")))
        << lab.Birdc("show route protocol rip1");
    ProbingHandler::Seen seen;
    EXPECT_TRUE(Heard(*live.handler, router, lab.PeerAddress(), seen, [](ProbingHandler::Seen& s) {
        return s.counters[Counter::kRoutesAdvertisedRx] >= 1;
    }));
    EXPECT_EQ(seen.badPackets, 0u);
    EXPECT_EQ(seen.badRoutes, 0u);
    live.handler->Stop();
    EXPECT_TRUE(Forgets(lab, true, "43.0.")) << lab.Birdc("show route protocol rip1");
}

// Stopped, the port withdraws its routes (metric 16) before its socket
// closes: FRR, at its own timers (a 180 s time-out), drops them within a
// second.
TEST(LiveRIPFrr, OurStopWithdrawsOurRoutesFromFrrAtOnce)
{
    if (const std::string missing = LiveRipMissing(false); !missing.empty()) GTEST_SKIP() << missing;
    testsupport::PeerLab lab("ripstopf", "10.76.0");
    ASSERT_TRUE(lab.Build("198.51.100.1/24")) << "cannot create the network namespaces";
    FrrRip frr;
    frr.timers.clear();
    ASSERT_TRUE(StartFrr(lab, frr)) << "FRR did not start";
    LiveRipPort live(lab.Emulated());
    ASSERT_TRUE(live.inside.Entered());
    const EmProto_EComponentId router = live.AddRouter(LiveRouter(lab.EmulatedAddress()));
    live.AddRange(router, LiveRange("45.0.0.0", 30, 2));
    live.AddRange(router, LiveRange("46.0.0.0", 3, 4, "10.76.0.9"));
    live.Start();
    ASSERT_TRUE(Holds(lab, false, "45.0.", Expected("45.0.", 0, 30, 3, lab.EmulatedAddress())))
        << lab.Vtysh("show ip rip");
    ASSERT_TRUE(Holds(lab, false, "46.0.", Expected("46.0.", 0, 3, 5, "10.76.0.9"))) << lab.Vtysh("show ip rip");

    live.handler->Stop();
    EXPECT_TRUE(Forgets(lab, false, "45.0.", kWithdrawn, kQuickStep)) << lab.Vtysh("show ip rip");
    EXPECT_TRUE(Forgets(lab, false, "46.0.", kWithdrawn, kQuickStep)) << lab.Vtysh("show ip rip");
}

// The same with BIRD at its own timers.
TEST(LiveRIPBird, OurStopWithdrawsOurRoutesFromBirdAtOnce)
{
    if (const std::string missing = LiveRipMissing(true); !missing.empty()) GTEST_SKIP() << missing;
    testsupport::PeerLab lab("ripstopb", "10.79.0");
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    ASSERT_TRUE(StartBird(lab, "")) << "BIRD did not start";
    LiveRipPort live(lab.Emulated());
    ASSERT_TRUE(live.inside.Entered());
    const EmProto_EComponentId router = live.AddRouter(LiveRouter(lab.EmulatedAddress()));
    live.AddRange(router, LiveRange("47.0.0.0", 30, 2));
    live.Start();
    ASSERT_TRUE(Holds(lab, true, "47.0.", Expected("47.0.", 0, 30, 3, lab.EmulatedAddress())))
        << lab.Birdc("show route protocol rip1");

    live.handler->Stop();
    EXPECT_TRUE(Forgets(lab, true, "47.0.", kWithdrawn, kQuickStep)) << lab.Birdc("show route protocol rip1");
}

// 100,000 routes reach FRR whole in our first update: it arrives paced (in
// the capture of its first datagrams no 6 lie within 4 ms, half the pace's
// pause), none of its datagrams overflows ripd's socket, and FRR holds
// every route long before our next update (an interval of 10 minutes here)
// could bring it what it lost. Stopped, the port withdraws them all in one
// pass that FRR takes whole too: its table ends without any of them long
// before its own time-out (180 s) could empty it.
TEST(LiveRIPFrr, AHundredThousandRoutesReachFrrWholeInOurFirstUpdateAndOurStopLeavesItNone)
{
    if (const std::string missing = LiveRipMissing(false); !missing.empty()) GTEST_SKIP() << missing;
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    constexpr long kRoutes = 100000;
    constexpr std::size_t kCaptured = 200;
    testsupport::PeerLab lab("ripmany", "10.77.0");
    ASSERT_TRUE(lab.Build("198.51.100.1/24")) << "cannot create the network namespaces";
    FrrRip frr;
    frr.timers.clear();
    // ripd, passive, still asks for its neighbours' tables as it starts;
    // an answer of ours goes out after our first update, paced as it is.
    frr.passive = true;
    ASSERT_TRUE(StartFrr(lab, frr)) << "FRR did not start";
    LiveRipPort live(lab.Emulated());
    ASSERT_TRUE(live.inside.Entered());
    ERIPRouter r = LiveRouter(lab.EmulatedAddress());
    r.SetUpdateInterval(600);
    r.SetUpdateJitter(0);
    // The update is all the router sends.
    r.SetSendRequestAtStart(false);
    const EmProto_EComponentId router = live.AddRouter(r);
    live.AddRange(router, LiveRange("30.0.0.0", kRoutes, 2));
    const long dropsBefore = PeerUdpCounter(lab, "RcvbufErrors");
    ASSERT_GE(dropsBefore, 0) << "no UDP counters in FRR's namespace";
    const std::string pcap = lab.Net().Dir() + "/update.pcap";
    ASSERT_TRUE(lab.Net().StartCapture("F", "vF", "udp port 520 and src host " + lab.EmulatedAddress(), pcap))
        << "tshark did not start capturing";
    live.Start();
    ASSERT_TRUE(lab.Net().WaitForCapturedFrames(kCaptured)) << "our update did not reach FRR's side";
    lab.Net().StopCapture();
    std::vector<double> at;
    std::istringstream times(testsupport::Output("tshark -n -r " + pcap + " -T fields -e frame.time_epoch"));
    for (std::string line; std::getline(times, line);) at.push_back(std::stod(line));
    ASSERT_GE(at.size(), kCaptured);
    double closest = 1;
    for (std::size_t i = 0; i + 5 < at.size(); ++i) closest = std::min(closest, at[i + 5] - at[i]);
    EXPECT_GE(closest, 0.004) << "the closest 6 datagrams of our first update, in seconds";

    long held = -1, drops = 0;
    // A datagram ripd had no room for ends the wait.
    EXPECT_TRUE(testsupport::Eventually(
        [&] {
            drops = PeerUdpCounter(lab, "RcvbufErrors") - dropsBefore;
            return (held = FrrRipRouteCount(lab)) == kRoutes || drops != 0;
        },
        std::chrono::seconds(60), kPeerStep));
    EXPECT_EQ(held, kRoutes) << "FRR held " << held << " RIP routes when the wait ended";
    EXPECT_EQ(drops, 0) << "datagrams of our first update ripd's socket had no room for";

    live.handler->Stop();
    // FRR drops a withdrawn route as the datagram arrives; what it still
    // holds a few seconds after the stop, it lost.
    EXPECT_TRUE(testsupport::Eventually([&] { return (held = FrrRipRouteCount(lab)) == 0; },
                                        std::chrono::seconds(10), kPeerStep))
        << "FRR still holds " << held << " RIP routes; "
        << testsupport::Output("ip netns exec " + lab.Peer() + " grep Udp: /proc/net/snmp");
    EXPECT_EQ(PeerUdpCounter(lab, "RcvbufErrors") - dropsBefore, 0)
        << "datagrams of ours (update, answers, stop) ripd's socket had no room for";
}
