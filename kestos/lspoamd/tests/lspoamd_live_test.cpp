// lspoamd against live far ends across a veth pair between two namespaces
// the test makes, on the real clock with the daemon in-process: FRR's bfdd
// (a multihop BFD peer on port 4784) with an egress session bootstrapped
// to bfdd's discriminator; scapy peers that answer the discriminator an
// ingress bootstrap announces in its echo requests, and that answer LSP
// ping and traceroute as transit and egress LSRs.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "lspoamd_test_support.h"
#include "eLSPOAMLearnedInfoMessages.h"
#include "ov_lspoam_oam.h"
#include "testsupport/eventually.h"
#include "testsupport/netlab.h"
#include "testsupport/sourceTree.h"

namespace {

using namespace lspoamd_test;

const uint32_t kOurs = 0x0A4E0001, kTheirs = 0x0A4E0002; // 10.78.0.1, 10.78.0.2

// Namespaces A (ours) and F (the far end), joined by vA - vF, with fixed
// MAC addresses and permanent neighbours so that no ARP delays a probe.
bool Build(testsupport::NetLab& lab)
{
    return lab.AddNamespace("A") && lab.AddNamespace("F") && lab.Veth("A", "vA", "F", "vF") &&
           lab.Ip("A", "link set vA address 02:00:00:00:78:01") == 0 &&
           lab.Ip("F", "link set vF address 02:00:00:00:78:02") == 0 && lab.Address("A", "vA", "10.78.0.1/24") &&
           lab.Address("F", "vF", "10.78.0.2/24") &&
           lab.Ip("A", "neigh replace 10.78.0.2 lladdr 02:00:00:00:78:02 dev vA nud permanent") == 0 &&
           lab.Ip("F", "neigh replace 10.78.0.1 lladdr 02:00:00:00:78:01 dev vF nud permanent") == 0;
}

// The value of a numeric or text member of the first object in a JSON text.
std::string JsonField(const std::string& json, const std::string& name)
{
    size_t at = json.find("\"" + name + "\":");
    if (at == std::string::npos)
        return "";
    at += name.size() + 3;
    size_t end = json.find_first_of(",\n}", at);
    std::string v = json.substr(at, end - at);
    if (!v.empty() && v.front() == '"')
        v = v.substr(1, v.size() - 2);
    return v;
}

class Live : public Daemon {
protected:
    void SetUp() override
    {
        if (const std::string why = testsupport::NetLabUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        Daemon::SetUp();
        ASSERT_TRUE(Build(lab)) << "cannot create the network namespaces";
        inside.emplace(lab.Namespace("A"));
        ASSERT_TRUE(inside->Entered());
        ov_time_set_source(nullptr); // live peers keep real time
        Start();
        ASSERT_EQ(Ask(Msg(1, 1, U32s({3, 0}))), 0);
        Bytes p = LibraryIfacePayload(3, 5, 1, "vA", 0);
        Put32(p, 280, kTheirs); // gateway
        Put32(p, 308, 300);     // desired transmit interval
        Put32(p, 312, 300);     // required minimum receive interval
        Put32(p, 316, 3);
        Put32(p, 320, 0);       // no flapping
        p[285] = 0x02;          // triggered pings and traceroutes, FEC validated
        ASSERT_EQ(Configure(p, 1, "vA", if_nametoindex("vA")), 0);
        NsmAddr(1, "vA", kOurs);
        i = Iface(1, "vA");
        ASSERT_NE(i, nullptr);
        ASSERT_TRUE(i->nsm_registered);
    }
    void TearDown() override
    {
        if (!testsupport::NetLabUnavailable().empty())
            return;
        Daemon::TearDown();
        inside.reset();
    }
    ov_lspoam_svc* AddLsp(uint32_t kind, uint32_t label, uint8_t funcs = LSPOAM_FN_LSP_BFD)
    {
        Bytes fec = FecLdp(0x0A0A0A0A);
        Bytes add = LspAdd(0, kind, funcs, kind & 1 ? label : 0, kind & 1 ? 0 : label, 1, "vA", 0, 0, 0, 0, fec);
        EXPECT_EQ(ov_lspoam_lsp_add(add.data(), uint32_t(add.size())), 0);
        uint32_t words[9];
        ov_lspoam_fec_key key = TunnelKeyOf(fec, words);
        auto* fe = ov_mpls_oam_tunnel_accessor_via_fec_find(&i->tunnels, &key);
        return fe ? ov_lspoam_service_of(kind & 1 ? fe->egress : fe->ingress) : nullptr;
    }
    // Runs the loop on the real clock until the condition holds; the
    // condition (which may ask a live peer) is looked at twice a second so
    // that the loop keeps its pace.
    template <typename Fn>
    bool RunUntil(Fn done, int seconds)
    {
        using clock = std::chrono::steady_clock;
        auto look = clock::now();
        const bool held = testsupport::Eventually(
            [&] {
                Pump(1);
                if (clock::now() < look)
                    return false;
                look = clock::now() + std::chrono::milliseconds(500);
                return static_cast<bool>(done());
            },
            std::chrono::seconds(seconds));
        return held || done();
    }
    testsupport::NetLab lab{"bfdlive"};
    std::optional<testsupport::InNamespace> inside;
    ov_bfd_iface* i = nullptr;
};

TEST_F(Live, FrrBfddComesUpWithAnEgressSessionOverIpUdp)
{
    if (const std::string why = testsupport::FrrMissing({"bfdd"}); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(lab.StartFrr("F", "bfdd",
                             "hostname frr\nbfd\n peer 10.78.0.1 multihop local-address 10.78.0.2\n"
                             "  receive-interval 300\n  transmit-interval 300\n !\n!\n",
                             "--bfdctl " + lab.DaemonDir("F") + "/bfdd.sock"));
    std::string json;
    testsupport::Eventually(
        [&] {
            json = lab.Vtysh("F", "show bfd peers json");
            return !JsonField(json, "id").empty();
        },
        std::chrono::seconds(5), std::chrono::milliseconds(100));
    uint32_t frr_disc = uint32_t(std::stoul(JsonField(json, "id")));
    ASSERT_NE(frr_disc, 0u);
    ov_lspoam_svc* egress = AddLsp(2049, 16);
    ASSERT_NE(egress, nullptr);
    // The bootstrap echo request names bfdd's discriminator.
    ASSERT_EQ(ov_lspoam_bootstrap_bfd_mpls_session(egress, i, frr_disc, kTheirs), 0);
    auto* h = static_cast<ov_bfd_holder*>(egress->ct->service_data[OV_LSPOAM_SERVICE_LSP_BFD]);
    ASSERT_TRUE(h && h->session);
    ov_bfd_session* s = h->session;
    EXPECT_TRUE(s->mpls->udp_mode);
    bool up = RunUntil(
        [&] {
            // Up, and the intervals of the poll sequence in use.
            if (ov_bfd_state(s) != BFD_UP || s->tx_interval != 300)
                return false;
            json = lab.Vtysh("F", "show bfd peers json");
            return JsonField(json, "status") == "up";
        },
        30);
    ASSERT_TRUE(up) << "ours " << ov_bfd_state_names[ov_bfd_state(s)] << ", bfdd: " << json;
    EXPECT_EQ(JsonField(json, "remote-id"), std::to_string(s->my_disc));
    EXPECT_EQ(s->your_disc, frr_disc);
    EXPECT_EQ(s->tx_interval, 300u);
    // Both stay up for a while: detection on neither side.
    RunUntil([] { return false; }, 3);
    EXPECT_EQ(ov_bfd_state(s), BFD_UP);
    json = lab.Vtysh("F", "show bfd peers json");
    EXPECT_EQ(JsonField(json, "status"), "up") << json;
}

// The whole bootstrap of the daemon: its LSP ping announces the session's
// discriminator in the echo requests' BFD Discriminator TLV, the peer
// reads it from the wire and answers with BFD over IP/UDP.
TEST_F(Live, AnIngressBootstrapComesUpWithTheScapyPeer)
{
    // Implicit null: the echo requests go as plain IP, BFD over IP/UDP to
    // port 4784.
    ov_lspoam_svc* ingress = AddLsp(2048, LSPOAM_LABEL_IMPLICIT_NULL);
    ASSERT_NE(ingress, nullptr);
    auto* h = static_cast<ov_bfd_holder*>(ingress->ct->service_data[OV_LSPOAM_SERVICE_LSP_BFD]);
    ASSERT_TRUE(h && h->session && h->ping);
    ov_bfd_session* s = h->session;
    std::string out = lab.Dir() + "/peer.out";
    pid_t far = lab.Spawn("F", {"/usr/bin/python3", testsupport::SourcePath(LSPOAMD_TEST_DIR "/bfd_peer.py"), "10.78.0.1", "10.78.0.2",
                                "sniff:vF", "30"},
                          out);
    ASSERT_GT(far, 0);
    int status = -1;
    bool done = RunUntil([&] { return lab.Ended(far, &status); }, 45);
    std::stringstream said;
    said << std::ifstream(out).rdbuf();
    ASSERT_TRUE(done) << said.str();
    EXPECT_EQ(status, 0) << said.str();
    // RFC 8029 4.3: to 127.0.0.1 with IP TTL 1.
    EXPECT_NE(said.str().find("ANNOUNCED " + std::to_string(s->my_disc) + " to 127.0.0.1 ttl 1"), std::string::npos)
        << said.str();
    EXPECT_NE(said.str().find("UP"), std::string::npos) << said.str();
    EXPECT_EQ(ov_bfd_state(s), BFD_UP);
    EXPECT_EQ(s->your_disc, 0x5151u);
    EXPECT_EQ(ntohl(s->peer.u.prefix4.s_addr), kTheirs);
    EXPECT_FALSE(s->mpls->bootstrap);
    EXPECT_TRUE(Logged("LSP Ping bootstrapping for the BFD session is complete"));
    // The bootstrap's echo requests stopped with the session up.
    auto* ping = static_cast<ov_lspoam_ingress_ping_data*>(h->ping);
    EXPECT_EQ(ping->send_timer, nullptr);
}

// LSP ping and traceroute over a labelled LSP to a scapy peer: the requests
// leave on the veth with the LSP's label, the answers come back to the
// echo UDP socket, and the reports read as the library reads them.
TEST_F(Live, PingAndTracerouteReachTheScapyPeerAsTransitAndEgress)
{
    ov_lspoam_svc* ingress = AddLsp(2048, 16, LSPOAM_FN_PING);
    ASSERT_NE(ingress, nullptr);
    ASSERT_NE(ov_lspoam_svc_ping_data(ingress), nullptr);
    const uint32_t id = ingress->ct->unique_tunnel_id;
    std::string out = lab.Dir() + "/ping.out";
    // Probes with a label TTL below 2 meet a transit LSR.
    pid_t far = lab.Spawn("F", {"/usr/bin/python3", testsupport::SourcePath(LSPOAMD_TEST_DIR "/ping_peer.py"), "vF", "10.78.0.2", "2", "40"},
                          out);
    ASSERT_GT(far, 0);
    auto said = [&] {
        std::stringstream s;
        s << std::ifstream(out).rdbuf();
        return s.str();
    };
    // The peer listens before the first request leaves.
    ASSERT_TRUE(RunUntil([&] { return said().find("READY") != std::string::npos; }, 20)) << said();
    auto trigger = [&](uint32_t type, const Bytes& params) {
        Bytes p(172, 0);
        Put32(p, 132, 3);
        Put32(p, 136, 5);
        Put32(p, 140, type);
        p[145] = 1;
        memcpy(&p[148], params.data(), params.size());
        Put32(p, 168, 1);
        Put32(p, p.size(), 0);
        Put32(p, p.size(), 0);
        Put32(p, p.size(), id);
        Send(Msg(2, 4, p));
    };
    auto report = [&](uint8_t sub) {
        std::vector<Bytes> got;
        RunUntil(
            [&] {
                for (auto& f : Replies(0))
                    if (f[7] == sub)
                        got.push_back(f);
                return !got.empty();
            },
            20);
        return got;
    };
    // A triggered ping: the egress answers (label TTL 255).
    Bytes ping(20, 0);
    ping[0] = 0x01;
    ping[1] = 2; // reply by IPv4 UDP
    Put32(ping, 4, 0x7F000001);
    Put32(ping, 8, 3000);
    trigger(1, ping);
    auto pings = report(4);
    ASSERT_EQ(pings.size(), 1u) << said();
    LSPOAM::LSPOAMTriggeredPingLearnedInfoMessage pm;
    Bytes pp(pings[0].begin() + 12 + 132, pings[0].end());
    ASSERT_GT(pm.Decode(pp.data(), pp.size()), 0);
    ASSERT_EQ(pm.GetRecordCount(), 1u);
    EXPECT_EQ(pm.GetTypedRecord(0)->GetReturnCode(), 3) << said();
    EXPECT_EQ(pm.GetTypedRecord(0)->GetReachability(), 0);
    EXPECT_EQ(pm.GetTypedRecord(0)->GetPeerAddress().ToString(), "10.78.0.2");
    EXPECT_NE(said().find("REQUEST label-ttl 255 mode 2"), std::string::npos) << said();
    // RFC 8029 4.3: to 127/8 with IP TTL 1.
    EXPECT_NE(said().find("to 127.0.0.1 ip-ttl 1 -> 3"), std::string::npos) << said();
    // A traceroute: label TTL 1 meets the transit LSR, TTL 2 the egress.
    Bytes tr(12, 0);
    tr[1] = 9;
    tr[2] = 2;
    trigger(5, tr);
    auto traces = report(5);
    ASSERT_EQ(traces.size(), 1u) << said();
    LSPOAM::LSPOAMTraceRouteLearnedInfoMessage tm;
    Bytes tp(traces[0].begin() + 12 + 132, traces[0].end());
    ASSERT_GT(tm.Decode(tp.data(), tp.size()), 0);
    ASSERT_EQ(tm.GetRecordCount(), 1u);
    const auto* t = tm.GetTypedRecord(0);
    EXPECT_EQ(t->GetReachability(), 0) << said();
    ASSERT_EQ(t->GetHopCount(), 2) << said();
    EXPECT_EQ(t->GetHops()[0].GetReturnCode(), 8u);
    EXPECT_EQ(t->GetHops()[1].GetReturnCode(), 3u);
    EXPECT_EQ(t->GetHops()[1].GetAddress().ToString(), "10.78.0.2");
    EXPECT_NE(said().find("REQUEST label-ttl 1 mode 2"), std::string::npos) << said();
}

} // namespace
