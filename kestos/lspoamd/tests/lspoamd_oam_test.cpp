// lspoamd's OAM packet paths: the received packet map, Downstream Mapping
// TLVs, routing of captured frames, echo requests and replies as tshark
// reads them, periodic and triggered ping on the manual clock, traceroute,
// and the learned-information reports in the plain and the CPF form.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/time.h>

#include <fstream>
#include <functional>
#include <map>

#include "eLSPOAMLearnedInfoMessages.h"
#include "eRefereeSupport.h"
#include "lspoamd_test_support.h"
#include "ov_lspoam_oam.h"
#include "ov_memory.h"
#include "pal_memory.h"
#include "prefix.h"
#include "ov_checksum.h"

namespace {

using namespace lspoamd_test;

// ---- packets as peers send them ---------------------------------------------------

Bytes EchoHeader(uint8_t type, uint8_t mode, uint8_t rc, uint32_t handle, uint32_t seq, uint32_t sec = 0,
                 uint32_t frac = 0, uint16_t flags = 1)
{
    Bytes b(32, 0);
    b[1] = 1;
    b[2] = uint8_t(flags >> 8);
    b[3] = uint8_t(flags);
    b[4] = type;
    b[5] = mode;
    b[6] = rc;
    b[7] = rc == 3 ? 1 : 0;
    Put32(b, 8, handle);
    Put32(b, 12, seq);
    Put32(b, 16, sec);
    Put32(b, 20, frac);
    return b;
}

Bytes Tlv(uint16_t type, const Bytes& value)
{
    Bytes b{uint8_t(type >> 8), uint8_t(type), uint8_t(value.size() >> 8), uint8_t(value.size())};
    b.insert(b.end(), value.begin(), value.end());
    return b;
}

// IPv4 (with Router Alert) and UDP 3503 around an echo message.
Bytes IpUdp(const Bytes& echo, uint32_t src, uint32_t dst, uint8_t ttl, uint16_t dport = 3503, uint16_t sport = 3503)
{
    Bytes b(24, 0);
    b[0] = 0x46;
    Put32(b, 0, 0x46000000u | uint32_t(24 + 8 + echo.size()));
    b[8] = ttl;
    b[9] = 17;
    Put32(b, 12, src);
    Put32(b, 16, dst);
    Put32(b, 20, 0x94040000);
    Bytes u(8, 0);
    u[0] = uint8_t(sport >> 8);
    u[1] = uint8_t(sport);
    u[2] = uint8_t(dport >> 8);
    u[3] = uint8_t(dport);
    u[4] = uint8_t((8 + echo.size()) >> 8);
    u[5] = uint8_t(8 + echo.size());
    b.insert(b.end(), u.begin(), u.end());
    b.insert(b.end(), echo.begin(), echo.end());
    return b;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (auto& p : parts)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

Bytes Dsmap(uint8_t mp_type, const Bytes& multipath, std::vector<std::pair<uint32_t, bool>> labels)
{
    Bytes v(16, 0);
    Put32(v, 0, 0x05DC0200);
    v[12] = mp_type;
    v[14] = uint8_t(multipath.size() >> 8);
    v[15] = uint8_t(multipath.size());
    v.insert(v.end(), multipath.begin(), multipath.end());
    for (auto& l : labels)
        Put32(v, v.size(), (l.first << 12) | 0xE00 | (l.second ? 0x100 : 0) | 3);
    return Tlv(2, v);
}

// ---- the packet map ---------------------------------------------------------------

TEST(LspoamPacketMap, EchoRequestsOverAnLsp)
{
    const Bytes fec = Tlv(1, FecLdp(0x0A0A0A0A));
    const struct {
        const char* name;
        Bytes packet;
        int rv;
        uint8_t result;
        uint16_t errors, present;
    } rows[] = {
        {"well formed", IpUdp(Concat({EchoHeader(1, 2, 0, 9, 1), fec}), 0x0A000001, 0x7F000001, 1), 0, 2, 0, 0x08},
        {"not 127/8, TTL 64", IpUdp(Concat({EchoHeader(1, 2, 0, 9, 1), fec}), 0x0A000001, 0x0A000001, 64), 0, 2, 0x03,
         0x08},
        {"type 0x8000 skipped", IpUdp(Concat({EchoHeader(1, 2, 0, 9, 1), fec, Tlv(0x8000, {1, 2, 3, 4})}), 1, 0x7F000001, 1),
         0, 2, 0, 0x08},
        {"type 0x7FFF not understood",
         IpUdp(Concat({EchoHeader(1, 2, 0, 9, 1), fec, Tlv(0x7FFF, {1, 2, 3, 4})}), 1, 0x7F000001, 1), 0, 2, 0x04, 0x08},
        {"TLV past the end", IpUdp(Concat({EchoHeader(2, 2, 3, 9, 1), Bytes{0, 3, 0, 40, 1}}), 1, 0x7F000001, 1), 0, 4,
         0x08, 0},
        {"Pad of length 0, walk goes on",
         IpUdp(Concat({EchoHeader(1, 2, 0, 9, 1), Tlv(3, {}), fec}), 1, 0x7F000001, 1), 0, 2, 0x04, 0x08},
        {"FEC not a multiple of 4", IpUdp(Concat({EchoHeader(1, 2, 0, 9, 1), Tlv(1, Bytes(13, 0))}), 1, 0x7F000001, 1),
         0, 2, 0x24, 0},
        {"unknown message type", IpUdp(EchoHeader(7, 2, 0, 9, 1), 1, 0x7F000001, 1), 0, 0, 0x08, 0},
        {"S-BFD by port 7784", IpUdp(Bytes(24, 0), 1, 0x7F000001, 1, 7784), 0, 0, 0, 0},
        {"IP header past the end", Bytes{0x4F, 0, 0, 0, 0, 0, 0, 0, 1, 17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -1, 0, 0, 0},
    };
    for (auto& r : rows) {
        ov_lspoam_pkt_map m;
        int rv = ov_lspoam_get_pkt_map(r.packet.data(), uint32_t(r.packet.size()), 500, 500, 1, nullptr, 0, 0,
                                       LSPOAM_PI_ECHO_LSP, &m);
        EXPECT_EQ(rv, r.rv) << r.name;
        EXPECT_EQ(m.result, r.result) << r.name;
        EXPECT_EQ(m.errors, r.errors) << r.name;
        EXPECT_EQ(m.present, r.present) << r.name;
    }
    ov_lspoam_pkt_map m;
    Bytes sbfd = IpUdp(Bytes(24, 0), 1, 0x7F000001, 1, 7784);
    ov_lspoam_get_pkt_map(sbfd.data(), uint32_t(sbfd.size()), 500, 500, 1, nullptr, 0, 0, LSPOAM_PI_ECHO_LSP, &m);
    EXPECT_EQ(m.kind, LSPOAM_PKT_SBFD);
    // Every cut of a request is read within its bytes (the poisoned tail of
    // the fuzz target checks the same under ASan).
    Bytes whole = IpUdp(Concat({EchoHeader(1, 2, 0, 9, 1), fec, Dsmap(0, {}, {{16, true}})}), 1, 0x7F000001, 1);
    for (size_t n = 0; n < whole.size(); n++) {
        Bytes cut(whole.begin(), whole.begin() + long(n));
        ov_lspoam_get_pkt_map(cut.data(), uint32_t(cut.size()), 500, 500, 1, nullptr, 0, 0, LSPOAM_PI_ECHO_LSP, &m);
    }
}

TEST(LspoamPacketMap, ControlChannelsAndBfd)
{
    ov_lspoam_pkt_map m;
    // Echo over PW-ACH: 36 bytes after the channel header at least.
    Bytes short_ach(4 + 35, 0);
    short_ach[0] = 0x10;
    short_ach[3] = 0x21;
    g_logs.clear();
    ov_lspoam_set_log_hook(record_log);
    EXPECT_EQ(ov_lspoam_get_pkt_map(short_ach.data(), uint32_t(short_ach.size()), 0, 0, 1, nullptr, 0, 0,
                                    LSPOAM_PI_CC_PWACH_A, &m),
              -1);
    EXPECT_TRUE(Logged("The PW-ACH payload length is 35, minimum expected is 36."));
    Bytes ach = Concat({Bytes{0x10, 0, 0, 0x21}, IpUdp(EchoHeader(2, 4, 3, 1, 1), 1, 2, 255)});
    EXPECT_EQ(ov_lspoam_get_pkt_map(ach.data(), uint32_t(ach.size()), 0, 0, 1, nullptr, 0, 0, LSPOAM_PI_CC_PWACH_A, &m),
              0);
    EXPECT_EQ(m.cc_type, LSPOAM_CC_PWACH);
    EXPECT_EQ(m.result, LSPOAM_RES_ECHO_REPLY);
    EXPECT_EQ(m.ach, 0x1000);
    // BFD: the map only locates the control packet, behind IP/UDP 3784 or
    // as the whole datagram of the BFD socket; its checks come later, on
    // the BFD receive path (a wrong version passes here).
    const Bytes bad_version{0x00, 0xC4, 3, 26, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (uint8_t udp : {uint8_t(0), uint8_t(LSPOAM_UDP_BFD)}) {
        Bytes p = udp ? bad_version : IpUdp(bad_version, 1, 0x7F000001, 255, 3784);
        ASSERT_EQ(ov_lspoam_get_pkt_map(p.data(), uint32_t(p.size()), 77, 77, 1, nullptr, udp, 0x0A000002,
                                        udp ? 0 : LSPOAM_PI_BFD_LSP, &m),
                  0);
        EXPECT_EQ(m.kind, LSPOAM_PKT_BFD);
        EXPECT_EQ(m.payload, p.data() + p.size() - 24);
        EXPECT_EQ(m.payload_len, 24u);
        EXPECT_EQ(m.ip_src, udp ? 0x0A000002u : 1u);
    }
    ov_lspoam_set_log_hook(nullptr);
}

TEST(LspoamPacketMap, DownstreamMappingTlvs)
{
    const struct {
        Bytes tlv;
        int ok;
        uint32_t count;
    } rows[] = {
        {Dsmap(0, {}, {{16, true}, {17, false}}), 0, 0},
        {Dsmap(0, {}, {{16, false}}), 0, 0},
        {Dsmap(0, {}, {{16, false}, {17, false}, {18, true}}), 1, 3},
        {Dsmap(0, {}, {}), 1, 0},
        {Dsmap(2, {}, {{16, true}}), 0, 0},
        {Dsmap(0, {1, 2, 3, 4}, {{16, true}}), 0, 0},
        {Dsmap(8, {1, 2, 3, 4}, {{16, true}}), 1, 1},
    };
    for (auto& r : rows) {
        ov_lspoam_pkt_map m{};
        ov_rd tlv;
        ov_rd_init(&tlv, r.tlv.data(), r.tlv.size());
        EXPECT_EQ(ov_lspoam_parse_dsmap_tlv(&m, tlv), r.ok);
        if (r.ok) {
            EXPECT_EQ(m.dsm_label_count, r.count);
        }
    }
    // A length field that promises more than the multipath leaves.
    Bytes lie = Dsmap(8, {1, 2, 3, 4}, {});
    lie[4 + 14] = 0x01; // multipath length 0x0104
    ov_lspoam_pkt_map m{};
    ov_rd tlv;
    ov_rd_init(&tlv, lie.data(), lie.size());
    EXPECT_EQ(ov_lspoam_parse_dsmap_tlv(&m, tlv), 0);
}

// ---- the daemon with tunnels ------------------------------------------------------------

struct TunnelSent {
    ov_bfd_iface* iface;
    int kind;
    Bytes bytes;
    uint32_t dest;
    uint16_t port;
};
std::vector<TunnelSent> g_tunnelSent;
int capture(ov_bfd_iface* i, int kind, const uint8_t* b, uint32_t n, uint32_t dest, uint16_t port)
{
    g_tunnelSent.push_back({i, kind, Bytes(b, b + n), dest, port});
    return int(n);
}

timeval g_tod{1700000000, 250000};
void tod(timeval* tv) { *tv = g_tod; }

class Oam : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        g_tunnelSent.clear();
        ov_lspoam_set_echo_tx_hook(capture);
        ov_lspoam_set_tod_source(tod);
        g_tod = {1700000000, 250000};
        g_now = 0;
    }
    void TearDown() override
    {
        ov_lspoam_set_echo_tx_hook(nullptr);
        ov_lspoam_set_tod_source(nullptr);
        Daemon::TearDown();
    }
    // Router 3, interface 5 on "lo" at 127.0.0.241; echo flags as given.
    void Up(uint8_t echo_flags, uint8_t reply_mode = 3)
    {
        Start();
        ASSERT_EQ(Ask(Msg(1, 1, U32s({3, 0}))), 0);
        Bytes p = LibraryIfacePayload(3, 5, 1, "lo", 0);
        p[285] = echo_flags;
        p[286] = reply_mode;
        Put32(p, 300, 1000); // echo response time-out
        Put32(p, 304, 3000); // interval
        ASSERT_EQ(Configure(p, 1, "lo", if_nametoindex("lo")), 0);
        NsmAddr(1, "lo", 0x7F0000F1);
        i = Iface(1, "lo");
        ASSERT_NE(i, nullptr);
        i->nh_valid = 1;
        memcpy(i->nh_mac, "\x02\x00\x00\x00\x00\x02", 6);
        g_logs.clear();
    }
    // An LSP with both sides (ingress label out, egress label in).
    void Lsp(uint32_t prefix, uint32_t out_label, uint32_t in_label, uint32_t kind = 2048, uint8_t funcs = 0x01)
    {
        Bytes fec = FecLdp(prefix);
        ASSERT_EQ(ov_lspoam_lsp_add(LspAdd(0, kind, funcs, 0, out_label, 1, "lo", 0, 0, 0, 0, fec).data(), 232), 0);
        ASSERT_EQ(ov_lspoam_lsp_add(LspAdd(0, kind + 1, funcs, in_label, 0, 1, "lo", 0, 0, 0, 0, fec).data(), 232), 0);
    }
    ov_lspoam_svc* Service(uint32_t prefix, bool egress)
    {
        Bytes fec = FecLdp(prefix);
        uint32_t words[9];
        ov_lspoam_fec_key key = TunnelKeyOf(fec, words);
        auto* fe = ov_mpls_oam_tunnel_accessor_via_fec_find(&i->tunnels, &key);
        return fe ? ov_lspoam_service_of(egress ? fe->egress : fe->ingress) : nullptr;
    }
    // An echo reply from a peer, as the echo UDP socket hands it over.
    void Reply(uint32_t handle, uint32_t seq, uint8_t rc, uint32_t sec, uint32_t frac, uint32_t from = 0x0A000002,
               const Bytes& tlvs = {})
    {
        Bytes r = Concat({EchoHeader(2, 3, rc, handle, seq, sec, frac), tlvs});
        ov_lspoam_worker_packet_rx(i, r.data(), uint32_t(r.size()), 0, 0, 0, nullptr, 0, LSPOAM_UDP_ECHO, from, 3503,
                                   0);
    }
    Bytes Trigger(uint32_t type, const Bytes& params, const std::vector<uint32_t>& ids, bool last = true)
    {
        Bytes p(172, 0);
        Put32(p, 132, 3);
        Put32(p, 136, 5);
        Put32(p, 140, type);
        p[145] = last ? 1 : 0;
        memcpy(&p[148], params.data(), params.size());
        Put32(p, 168, uint32_t(ids.size()));
        for (uint32_t id : ids) {
            Put32(p, p.size(), 0);
            Put32(p, p.size(), 0);
            Put32(p, p.size(), id);
        }
        return Msg(2, 4, p);
    }
    // The frames of one sub-code, waiting for `want` of them.
    std::vector<Bytes> Reports(uint8_t sub, size_t want)
    {
        std::vector<Bytes> out;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (out.size() < want && std::chrono::steady_clock::now() < end) {
            for (auto& f : Replies(0))
                if (f[7] == sub)
                    out.push_back(f);
        }
        return out;
    }
    ov_bfd_iface* i = nullptr;
};

using LiveOam = Oam;

// Every echo request the daemon sends: a golden ping request and tshark's view.
TEST_F(LiveOam, TheTriggeredRequestIsByteForByteAndTsharkReadsIt)
{
    Up(0x02 | 0x04 | 0x08);
    Lsp(0x0A0A0A0A, 1000, 2000);
    ov_lspoam_svc* in = Service(0x0A0A0A0A, false);
    ASSERT_NE(in, nullptr);
    Bytes params(20, 0);
    params[0] = 0x01 | 0x02 | 0x08; // validate, pad, vendor
    params[1] = 2;                  // reply by IPv4 UDP
    Put32(params, 4, 0x7F000001);
    Put32(params, 8, 1000);
    Put32(params, 12, 8);
    Put32(params, 16, 4242);
    Send(Trigger(1, params, {in->ct->unique_tunnel_id}));
    auto ack = Replies(1);
    ASSERT_FALSE(ack.empty());
    EXPECT_EQ(ack[0][7], 6);
    EXPECT_EQ(ack[0][8], 0);
    ASSERT_EQ(g_tunnelSent.size(), 1u);
    const Bytes& req = g_tunnelSent[0].bytes;
    uint32_t sec = 1700000000u + 2208988800u, frac = uint32_t(0.25 * 4294967295.0);
    Bytes echo = Concat({EchoHeader(1, 2, 0, in->ct->unique_tunnel_id, 1, sec, frac), Tlv(1, FecLdp(0x0A0A0A0A)),
                         Tlv(3, {2, 0, 0, 0, 0, 0, 0, 0}), Tlv(5, U32s({4242}))});
    Bytes ip = IpUdp(echo, 0x7F0000F1, 0x7F000001, 1);
    ip[1] = 0;
    Bytes golden = Concat({U32s({(1000u << 12) | 0xFFF}), ip});
    // The IPv4 header checksum covers the 24 bytes, option included.
    uint16_t sum = in_checksum(&golden[4], 24);
    golden[14] = uint8_t(sum >> 8);
    golden[15] = uint8_t(sum);
    EXPECT_EQ(in_checksum(&req[4], 24), 0);
    EXPECT_EQ(req, golden);
    EXPECT_EQ(g_tunnelSent[0].kind, 0);

    // A reply comes back over UDP: tshark reads request and reply.
    Reply(in->ct->unique_tunnel_id, 1, 3, sec, frac);
    Bytes reply_echo = Concat({EchoHeader(2, 2, 3, in->ct->unique_tunnel_id, 1, sec, frac)});
    std::string dir = Referee::TempDir();
    Bytes eth{2, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 1, 0x88, 0x47};
    Bytes eth_ip{2, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 1, 0x08, 0x00};
    Bytes udp_reply = IpUdp(reply_echo, 0x0A000002, 0x7F0000F1, 255, 3503, 3503);
    udp_reply[0] = 0x46;
    std::vector<std::vector<unsigned char>> frames{Concat({eth, req}), Concat({eth_ip, udp_reply})};
    ASSERT_TRUE(Referee::WritePcap(dir + "/echo.pcap", frames));
    int status = 0;
    std::string malformed = Referee::RunCommand("tshark -r " + dir + "/echo.pcap -Y _ws.malformed 2>/dev/null", status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(malformed.empty()) << malformed;
    std::string fields = Referee::RunCommand("tshark -r " + dir + "/echo.pcap -T fields -e mpls_echo.msg_type -e "
                                             "mpls_echo.reply_mode -e mpls_echo.sender_handle -e mpls_echo.tlv.type "
                                             "2>/dev/null",
                                             status);
    char handle[16];
    snprintf(handle, sizeof handle, "0x%08x", in->ct->unique_tunnel_id);
    EXPECT_NE(fields.find(std::string("1\t2\t") + handle + "\t1,3,5"), std::string::npos) << fields;
    std::system(("rm -rf " + dir).c_str());
    // The reply ended the ping: its report carries one record, reachable.
    auto report = Reports(4, 1);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(ov_get16(&report[0][12 + 140]), 1);
    EXPECT_EQ(report[0][12 + 144 + 148], 0);
    EXPECT_EQ(report[0][12 + 144 + 149], 3);
}

TEST_F(Oam, EgressAnswersWithForcedCodesAndPausesAndUnknownFecsGetCodeFour)
{
    Up(0x02 | 0x04 | 0x08);
    Lsp(0x0A0A0A0A, 1000, 2000);
    ov_lspoam_svc* eg = Service(0x0A0A0A0A, true);
    ASSERT_NE(eg, nullptr);
    auto request = [&](uint32_t prefix, uint8_t mode, const Bytes& extra) {
        Bytes echo = Concat({EchoHeader(1, mode, 0, 77, 5), Tlv(1, FecLdp(prefix)), extra});
        Bytes pkt = IpUdp(echo, 0x0A000002, 0x7F000001, 1, 3503, 49999);
        g_tunnelSent.clear();
        ov_lspoam_worker_packet_rx(i, pkt.data(), uint32_t(pkt.size()), 2000, 1, 2000, nullptr, 0, 0, 0, 0,
                                   LSPOAM_PI_ECHO_LSP);
    };
    // Return code 3 subcode 1; the Pad TLV asking to be copied comes back, and the vendor TLV.
    request(0x0A0A0A0A, 2, Concat({Tlv(3, {2, 0, 0, 0}), Tlv(5, U32s({9}))}));
    ASSERT_EQ(g_tunnelSent.size(), 1u);
    EXPECT_EQ(g_tunnelSent[0].kind, 2);
    EXPECT_EQ(g_tunnelSent[0].port, 49999);
    EXPECT_EQ(g_tunnelSent[0].dest, 0x0A000002u);
    EXPECT_EQ(g_tunnelSent[0].bytes.size(), 32u + 8 + 8);
    EXPECT_EQ(g_tunnelSent[0].bytes[4], 2);
    EXPECT_EQ(g_tunnelSent[0].bytes[6], 3);
    EXPECT_EQ(g_tunnelSent[0].bytes[7], 1);
    // Forced code, then paused replies (still counted), then unknown FEC.
    Send(Trigger(3, {0, 10, 2}, {eg->ct->unique_tunnel_id}));
    Replies(1);
    request(0x0A0A0A0A, 2, {});
    ASSERT_EQ(g_tunnelSent.size(), 1u);
    EXPECT_EQ(g_tunnelSent[0].bytes[6], 10);
    EXPECT_EQ(g_tunnelSent[0].bytes[7], 2);
    Send(Trigger(2, U32s({0}), {eg->ct->unique_tunnel_id}));
    Replies(1);
    request(0x0A0A0A0A, 2, {});
    EXPECT_TRUE(g_tunnelSent.empty());
    auto* data = static_cast<ov_lspoam_egress_ping_data*>(ov_lspoam_svc_ping_data(eg));
    EXPECT_EQ(data->received, 3u);
    EXPECT_EQ(data->replies_sent, 2u);
    request(0x0B0B0B0B, 2, {});
    ASSERT_EQ(g_tunnelSent.size(), 1u);
    EXPECT_EQ(g_tunnelSent[0].bytes[6], 4);
    EXPECT_EQ(g_tunnelSent[0].bytes[7], 1);
    // Reply mode 1 asks for no reply; reply mode 4 goes back labelled.
    request(0x0B0B0B0B, 1, {});
    EXPECT_TRUE(g_tunnelSent.empty());
    Send(Trigger(2, U32s({1}), {eg->ct->unique_tunnel_id}));
    Replies(1);
    request(0x0A0A0A0A, 4, {Tlv(10, {0xB8, 0, 0, 0})});
    ASSERT_EQ(g_tunnelSent.size(), 1u);
    EXPECT_EQ(g_tunnelSent[0].kind, 0);
    EXPECT_EQ(ov_get32(&g_tunnelSent[0].bytes[0]) >> 12, 1000u); // the ingress side's label carries it back
    EXPECT_EQ(g_tunnelSent[0].bytes[5], 0xB8);                    // TOS from the Reply TOS Byte TLV
    EXPECT_EQ(ov_get16(&g_tunnelSent[0].bytes[4 + 22]), 49999);
    // A request that came over the echo UDP socket is answered to the
    // address and port it came from.
    g_tunnelSent.clear();
    Bytes udp = Concat({EchoHeader(1, 2, 0, 9, 1), Tlv(1, FecLdp(0x0A0A0A0A))});
    ov_lspoam_worker_packet_rx(i, udp.data(), uint32_t(udp.size()), 0, 0, 0, nullptr, 0, LSPOAM_UDP_ECHO, 0x0A000003,
                               40000, 0);
    ASSERT_EQ(g_tunnelSent.size(), 1u);
    EXPECT_EQ(g_tunnelSent[0].dest, 0x0A000003u);
    EXPECT_EQ(g_tunnelSent[0].port, 40000);
}

// BFD over an LSP whose two ends are this interface's: the ingress
// bootstrap's echo requests carry the session's discriminator (RFC 5884
// 6), the egress side makes its session from one, and the BFD packets that
// each side sends, handed back through the demultiplexer, bring both up.
std::vector<bfd_test::Sent>* g_bfd_sent;
ssize_t capture_bfd(int, const void* buf, size_t len, int, const sockaddr* to, socklen_t)
{
    bfd_test::Sent s{};
    s.bytes.assign(static_cast<const uint8_t*>(buf), static_cast<const uint8_t*>(buf) + len);
    s.family = to->sa_family;
    g_bfd_sent->push_back(s);
    return ssize_t(len);
}

TEST_F(Oam, BfdOverAnLspBootstrapsThroughTheDemultiplexerAndReports)
{
    std::vector<bfd_test::Sent> bfd;
    g_bfd_sent = &bfd;
    ov_lspoam_bfd_set_sendto(capture_bfd);
    Up(0x02, 3);
    Lsp(0x0A0A0A0A, 1000, 2000, 2048, LSPOAM_FN_LSP_BFD);
    ov_lspoam_svc* in = Service(0x0A0A0A0A, false);
    ov_lspoam_svc* eg = Service(0x0A0A0A0A, true);
    ASSERT_TRUE(in && eg);
    auto* h = static_cast<ov_bfd_holder*>(in->ct->service_data[OV_LSPOAM_SERVICE_LSP_BFD]);
    ASSERT_TRUE(h && h->session && h->ping);
    ov_bfd_session* ingress = h->session;
    // The bootstrap's first echo request: label 1000, then IP/UDP to 3503
    // with the BFD Discriminator TLV naming the ingress session.
    for (int ms = 0; ms <= 6000 && g_tunnelSent.empty(); ms += 50) {
        g_now = ms;
        Pump(1);
    }
    ASSERT_EQ(g_tunnelSent.size(), 1u);
    Bytes req = g_tunnelSent[0].bytes;
    ASSERT_EQ(ov_get32(&req[0]) >> 12, 1000u);
    const uint8_t* echo = &req[4 + 24 + 8];
    size_t at = 32;
    uint32_t announced = 0;
    while (at + 8 <= req.size() - (echo - req.data())) {
        if (ov_get16(echo + at) == 15 && ov_get16(echo + at + 2) == 4)
            announced = ov_get32(echo + at + 4);
        at += 4 + ov_get16(echo + at + 2);
    }
    EXPECT_EQ(announced, ingress->my_disc);
    // Arriving on the egress side (label 2000): a session, and no echo reply.
    g_tunnelSent.clear();
    EXPECT_EQ(ov_lspoam_worker_packet_rx(i, req.data() + 4, uint32_t(req.size() - 4), 2000, 1, 2000, nullptr, 0, 0,
                                         0, 0, LSPOAM_PI_ECHO_LSP),
              0);
    EXPECT_TRUE(g_tunnelSent.empty());
    auto* eh = static_cast<ov_bfd_holder*>(eg->ct->service_data[OV_LSPOAM_SERVICE_LSP_BFD]);
    ASSERT_TRUE(eh && eh->session);
    ov_bfd_session* egress = eh->session;
    EXPECT_EQ(egress->your_disc, ingress->my_disc);
    // Each side's BFD packets go to the other through the demultiplexer
    // (the capture module's packet-information word says BFD over an LSP).
    auto deliver = [&] {
        std::vector<bfd_test::Sent> out;
        out.swap(bfd);
        for (auto& p : out) {
            if (p.bytes.size() == 56)
                ov_lspoam_worker_packet_rx(i, p.bytes.data() + 4, 52, 2000, 1, 2000, nullptr, 0, 0, 0, 0,
                                           LSPOAM_PI_BFD_LSP);
        }
    };
    for (int ms = g_now; ms < g_now + 20000 && !(ov_bfd_state(ingress) == BFD_UP && ov_bfd_state(egress) == BFD_UP); ms += 10) {
        g_now = ms;
        Pump(1);
        deliver();
    }
    ASSERT_EQ(ov_bfd_state(ingress), BFD_UP);
    ASSERT_EQ(ov_bfd_state(egress), BFD_UP);
    EXPECT_FALSE(ingress->mpls->bootstrap);
    EXPECT_EQ(static_cast<ov_lspoam_ingress_ping_data*>(h->ping)->send_timer, nullptr);
    EXPECT_TRUE(Logged("LSP Ping bootstrapping for the BFD session is complete"));
    // Trigger type 4 pauses the ingress session's reception, then resumes it.
    Send(Trigger(4, {2, 1}, {in->ct->unique_tunnel_id}));
    Replies(1);
    EXPECT_TRUE(ingress->flags & BFD_SESS_RX_PAUSE);
    EXPECT_TRUE(Logged("received trigger PAUSE RX."));
    Send(Trigger(4, {2, 2}, {in->ct->unique_tunnel_id}));
    Replies(1);
    EXPECT_FALSE(ingress->flags & BFD_SESS_RX_PAUSE);
    // The learned information carries each side's session.
    Bytes li(144, 0);
    Put32(li, 132, 3);
    Put32(li, 136, 5);
    Send(Msg(2, 3, li));
    auto frames = Reports(3, 1);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(ov_get16(&frames[0][12 + 140]), 2);
    const uint8_t* rec = &frames[0][12 + 144];
    EXPECT_EQ(rec[6] & 0x01, 0x01); // BFD configured
    EXPECT_EQ(rec[1], BFD_UP);
    EXPECT_EQ(rec[2], BFD_UP);
    EXPECT_EQ(ov_get32(rec + 16), ingress->my_disc);
    EXPECT_EQ(ov_get32(rec + 20), egress->my_disc);
    EXPECT_EQ(ov_get32(rec + 236 + 16), egress->my_disc);
    EXPECT_EQ(ov_get32(rec + 236 + 20), ingress->my_disc);
    ov_lspoam_bfd_set_sendto(nullptr);
}

TEST_F(Oam, PeriodicPingRunsOnTheManualClock)
{
    Up(0x01 | 0x02, 3);
    Lsp(0x0A0A0A0A, 1000, 2000);
    ov_lspoam_svc* in = Service(0x0A0A0A0A, false);
    auto* d = static_cast<ov_lspoam_ingress_ping_data*>(ov_lspoam_svc_ping_data(in));
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->pending, nullptr);
    // The first request leaves 500 to 5450 ms after the start.
    g_now = 499;
    Pump();
    EXPECT_TRUE(g_tunnelSent.empty());
    g_now = 5450;
    Pump();
    ASSERT_EQ(g_tunnelSent.size(), 1u);
    EXPECT_EQ(d->sent, 1u);
    EXPECT_EQ(d->outstanding, 1u);
    uint32_t sent_sec = ov_get32(&g_tunnelSent[0].bytes[4 + 32 + 16]);
    uint32_t sent_frac = ov_get32(&g_tunnelSent[0].bytes[4 + 32 + 20]);
    // A reply 1.5 s later: minimum, maximum, average and last alike.
    g_tod.tv_sec += 1;
    g_tod.tv_usec += 500000;
    Reply(in->ct->unique_tunnel_id, 1, 3, sent_sec, sent_frac);
    EXPECT_EQ(d->received, 1u);
    EXPECT_EQ(d->outstanding, 0u);
    EXPECT_EQ(d->last.sec, 1u);
    EXPECT_NEAR(double(d->last.usec), 500000.0, 2.0);
    EXPECT_EQ(d->min.sec, d->avg.sec);
    EXPECT_EQ(d->max.usec, d->last.usec);
    EXPECT_EQ(d->peer, 0x0A000002u);
    // The next request gets no answer and expires one time-out later.
    g_now += 3000;
    Pump();
    EXPECT_EQ(g_tunnelSent.size(), 2u);
    EXPECT_EQ(ov_get32(&g_tunnelSent[1].bytes[4 + 32 + 12]), 2u);
    g_now += 3000;
    Pump();
    EXPECT_EQ(d->failures, 1u);
    EXPECT_EQ(d->last_result, 0u);
    // Replies of a fraction that wraps borrow a second.
    ov_lspoam_rtt r = ov_lspoam_rtt_from_ntp(10, 0x10000000, 9, 0xF0000000);
    EXPECT_EQ(r.sec, 0u);
    EXPECT_EQ(r.usec, 125000u);
}

TEST_F(Oam, SixteenTriggeredPingsReportInFramesOfFifteenAndOne)
{
    Up(0x02);
    std::vector<uint32_t> ids;
    for (uint32_t k = 0; k < 16; k++) {
        Lsp(0x0A0A0A00 + k, 1000 + k, 2000 + k);
        ids.push_back(Service(0x0A0A0A00 + k, false)->ct->unique_tunnel_id);
    }
    Bytes params(20, 0);
    params[1] = 2;
    Put32(params, 4, 0x7F000001);
    Put32(params, 8, 1000);
    Send(Trigger(1, params, ids));
    Replies(1);
    ASSERT_EQ(g_tunnelSent.size(), 16u);
    // The records are counted under their memory types, and a dump names them.
    auto count = [](int type) { return pal_mem_count(pal_mem_ctx_get(), type); };
    EXPECT_EQ(count(MTYPE_LSPOAM_TRIGGERED_LSP_PING_DB_DATA_T), 16u);
    EXPECT_EQ(count(MTYPE_LSPOAM_STORED_REQUEST), 1u);
    EXPECT_EQ(count(MTYPE_LSPOAM_PER_LSPPW_TIMER_ARGS), 16u);
    const std::string dump = root + "/memory.txt";
    ASSERT_EQ(ov_mem_dump_file(dump.c_str(), MTYPE_MODULE_LSPOAM), 0);
    std::ifstream in(dump);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Memory Daemon:\n"), std::string::npos);
    EXPECT_NE(text.find("LSPOAM Interface\t1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("LSPOAM Triggered ping record\t16\n"), std::string::npos) << text;
    // A second trigger of a service whose ping is not reported yet is refused.
    Send(Trigger(1, params, {ids[0]}));
    Replies(1);
    EXPECT_EQ(g_tunnelSent.size(), 16u);
    for (auto& s : g_tunnelSent)
        Reply(ov_get32(&s.bytes[4 + 32 + 8]), ov_get32(&s.bytes[4 + 32 + 12]), 3, ov_get32(&s.bytes[4 + 32 + 16]),
              ov_get32(&s.bytes[4 + 32 + 20]));
    auto report = Reports(4, 2);
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(ov_get16(&report[0][12 + 140]), 15);
    EXPECT_EQ(ov_get16(&report[0][12 + 142]), 0);
    EXPECT_EQ(ov_get16(&report[1][12 + 140]), 1);
    EXPECT_EQ(ov_get16(&report[1][12 + 142]), 1);
    EXPECT_EQ(report[0].size(), 2560u);
    EXPECT_EQ(ov_get16(&report[0][10]), 144 + 15 * 160);
    // Reported: the records, the stored request and the timers' arguments go.
    EXPECT_EQ(count(MTYPE_LSPOAM_TRIGGERED_LSP_PING_DB_DATA_T), 0u);
    EXPECT_EQ(count(MTYPE_LSPOAM_STORED_REQUEST), 0u);
    EXPECT_EQ(count(MTYPE_LSPOAM_PER_LSPPW_TIMER_ARGS), 0u);
}

TEST_F(Oam, ATriggeredPingTimesOutAndAnEmptyRequestIsAnsweredAtOnce)
{
    Up(0x02);
    Lsp(0x0A0A0A0A, 1000, 2000);
    ov_lspoam_svc* in = Service(0x0A0A0A0A, false);
    Bytes params(20, 0);
    params[1] = 2;
    Put32(params, 8, 700);
    Send(Trigger(1, params, {in->ct->unique_tunnel_id}));
    Replies(1);
    g_now += 700;
    auto report = Reports(4, 1);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0][12 + 144 + 148], 1); // unreachable
    EXPECT_TRUE(Logged("Echo Response Time-out Timer fired for Triggered Ping"));
    // None of the tunnels exists: an empty report at once.
    Send(Trigger(1, params, {999}));
    report = Reports(4, 1);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(ov_get16(&report[0][12 + 140]), 0);
    EXPECT_EQ(ov_get16(&report[0][12 + 142]), 1);
    // Reply modes outside 1 to 4 are refused.
    params[1] = 9;
    Send(Trigger(1, params, {in->ct->unique_tunnel_id}));
    EXPECT_EQ(Reports(4, 1).size(), 1u);
    EXPECT_TRUE(Logged("Reply mode of the trigger is not valid"));
}

TEST_F(Oam, TwentyTwoTunnelRecordsGoInFramesOfTenTenAndTwo)
{
    Up(0x02);
    for (uint32_t k = 0; k < 11; k++)
        Lsp(0x0A0A0A00 + k, 1000 + k, 2000 + k);
    Bytes req(140, 0);
    Put32(req, 132, 3);
    Put32(req, 136, 5);
    Send(Msg(2, 3, req));
    auto frames = Reports(3, 3);
    ASSERT_EQ(frames.size(), 3u);
    const uint16_t counts[] = {10, 10, 2};
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(ov_get16(&frames[k][12 + 140]), counts[k]);
        EXPECT_EQ(ov_get16(&frames[k][12 + 142]), k == 2 ? 1 : 0);
        EXPECT_EQ(ov_get16(&frames[k][10]), 144 + 236 * counts[k]);
    }
    const uint8_t* rec = &frames[0][12 + 144];
    EXPECT_EQ(rec[183], 1); // ingress first
    EXPECT_EQ(rec[233], 1);
    EXPECT_EQ(rec[232], 2);
    EXPECT_EQ(ov_get32(rec + 44), ov_get32(rec + 44)); // outgoing transport: the LSP label
    EXPECT_EQ(rec[236 + 183], 2);
    // Short, unknown interface, empty database.
    EXPECT_EQ(Ask(Msg(2, 3, Bytes(139, 0))), OV_LSPOAM_RC_SHORT);
    Put32(req, 136, 6);
    EXPECT_EQ(Silent(Msg(2, 3, req)), 0);
    ov_bfd_iface_stop(i);
    Put32(req, 136, 5);
    Send(Msg(2, 3, req));
    frames = Reports(3, 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 156u);
    EXPECT_EQ(ov_get16(&frames[0][12 + 142]), 1);
}

TEST_F(Oam, TracerouteStopRulesAndReportPayloads)
{
    Up(0x02);
    Lsp(0x0A0A0A01, 1001, 2001);
    Lsp(0x0A0A0A02, 1002, 2002);
    ov_lspoam_svc* a = Service(0x0A0A0A01, false);
    ov_lspoam_svc* b = Service(0x0A0A0A02, false);
    ASSERT_NE(ov_lspoam_svc_ping_data(a), nullptr);
    Bytes params(12, 0);
    params[1] = 255; // hops
    params[2] = 2;
    // Transit replies (code 8) until TTL 231 and 44, then the egress
    // answers; two messages of one request, the report after the second.
    auto ttl_of = [](const Bytes& req) { return req[3]; };
    std::map<uint32_t, uint32_t> stop{{a->ct->unique_tunnel_id, 231}, {b->ct->unique_tunnel_id, 44}};
    size_t next = 0;
    auto run = [&]() {
        while (next < g_tunnelSent.size()) {
            Bytes req = g_tunnelSent[next++].bytes;
            uint32_t handle = ov_get32(&req[4 + 32 + 8]);
            uint8_t rc = ttl_of(req) >= stop[handle] ? 3 : 8;
            Reply(handle, ov_get32(&req[4 + 32 + 12]), rc, 0, 0, 0x0A000000 + ttl_of(req));
        }
    };
    Send(Trigger(5, params, {a->ct->unique_tunnel_id}, false));
    Replies(1);
    ASSERT_EQ(g_tunnelSent.size(), 1u);
    run();
    for (auto& f : Replies(0))
        EXPECT_NE(f[7], 5) << "reported before the last message";
    Send(Trigger(5, params, {b->ct->unique_tunnel_id}));
    Replies(1);
    run();
    auto frames = Reports(5, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(ov_get16(&frames[0][10]), 2144);
    EXPECT_EQ(ov_get16(&frames[0][12 + 142]), 0);
    EXPECT_EQ(ov_get16(&frames[1][10]), 648);
    EXPECT_EQ(ov_get16(&frames[1][12 + 142]), 1);
    EXPECT_EQ(frames[0][12 + 144 + 149], 231);
    EXPECT_EQ(frames[0][12 + 144 + 148], 0); // succeeded
    auto* pa = static_cast<ov_lspoam_ingress_ping_data*>(ov_lspoam_svc_ping_data(a));
    EXPECT_EQ(pa->peer, 0x0A000000u + 231);

    // Stop rules: hop limit, code 5 with and without the Downstream Mapping,
    // a failure code, a timeout.
    const struct {
        uint8_t flags, hops;
        std::vector<uint8_t> codes; // one per reply; 0xFF: no reply
        uint8_t failed, hop_count;
    } rows[] = {
        {0x00, 1, {8}, 1, 1},
        {0x00, 2, {8, 8}, 1, 2},
        {0x00, 9, {5, 3}, 0, 2},
        {0x01, 9, {5}, 1, 1},
        {0x00, 9, {4, 11}, 1, 2},
        {0x00, 9, {8, 8, 0xFF}, 1, 3},
    };
    for (auto& r : rows) {
        g_tunnelSent.clear();
        Bytes p(12, 0);
        p[0] = r.flags;
        p[1] = r.hops;
        p[2] = 2;
        Send(Trigger(5, p, {a->ct->unique_tunnel_id}));
        Replies(1);
        for (uint8_t code : r.codes) {
            ASSERT_FALSE(g_tunnelSent.empty());
            Bytes req = g_tunnelSent.back().bytes;
            if (code == 0xFF) {
                g_now += 2000;
                break;
            }
            Reply(a->ct->unique_tunnel_id, ov_get32(&req[4 + 32 + 12]), code, 0, 0);
        }
        auto f = Reports(5, 1);
        ASSERT_EQ(f.size(), 1u) << int(r.hops);
        EXPECT_EQ(f[0][12 + 144 + 148], r.failed) << int(r.hops);
        EXPECT_EQ(f[0][12 + 144 + 149], r.hop_count) << int(r.hops);
    }
    // Ended traceroutes keep no configuration, timer or label copy.
    const struct pal_mem_ctx* ctx = pal_mem_ctx_get();
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_LSPOAM_INGRESS_TR_CONFIG), 0u);
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_LSPOAM_PER_LSPPW_TIMER_ARGS), 0u);
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_LSPOAM_DSM_TLV_LABEL_STACK), 0u);
}

TEST_F(Oam, CpfRepliesCarryTheIdPathAndTwoTunnelSummariesPerBuffer)
{
    Up(0x02);
    for (uint32_t k = 0; k < 2; k++)
        Lsp(0x0A0A0A00 + k, 1000 + k, 2000 + k);
    ov_lib->ports[0]->flags |= OV_PORT_FLAG_CPF;
    Bytes req(20, 0);
    Put32(req, 0, 0xCAFE);
    Put32(req, 16, 7);
    for (uint32_t w : {9u, 9u, 3u, 9u, 5u, 9u, 9u})
        Put32(req, req.size(), w);
    Send(Msg(2, 3, req));
    auto frames = Reports(3, 4);
    ASSERT_GE(frames.size(), 3u);
    const Bytes& f = frames[0];
    EXPECT_EQ(ov_get32(&f[24]), 2u);
    EXPECT_EQ(f[22], 0);
    EXPECT_EQ(ov_get16(&f[2]), ov_get16(&f[10]));
    EXPECT_EQ(f.size(), ov_get16(&f[2]) + 4u);
    EXPECT_EQ(ov_get32(&f[12]), 0xCAFEu);
    EXPECT_EQ(ov_get32(&f[28]), 7u);
    EXPECT_EQ(ov_get16(&f[60]), 100);
    EXPECT_EQ(ov_get32(&f[60 + 10]), 0x7F0000F1u);
    std::string fec(reinterpret_cast<const char*>(&f[60 + 10 + 276]));
    EXPECT_FALSE(fec.empty());
    EXPECT_STREQ(reinterpret_cast<const char*>(&f[60 + 10 + 416]), "0.000000");
    EXPECT_STREQ(reinterpret_cast<const char*>(&f[60 + 10 + 828]), "Unknown");
    EXPECT_EQ(frames.back()[22], 1);
    // Short, unknown version or type; the library's plain request in CPF mode.
    EXPECT_EQ(Ask(Msg(2, 3, Bytes(27, 0))), OV_LSPOAM_RC_SHORT);
    Bytes bad = req;
    bad[5] = 1;
    EXPECT_EQ(Ask(Msg(2, 3, bad)), OV_LSPOAM_RC_BAD_SUBCODE);
    Bytes plain(140, 0);
    Put32(plain, 132, 3);
    Put32(plain, 136, 5);
    Send(Msg(2, 3, plain));
    frames = Reports(3, 3);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(ov_get32(&frames[0][28]), 0u);
    EXPECT_EQ(ov_get32(&frames[0][24]), 2u);
    ov_lib->ports[0]->flags &= ~OV_PORT_FLAG_CPF;
}

// ---- the library's readers of the reports -------------------------------------------------

// Every report the daemon writes, read back by the library's own readers:
// the plain general, triggered-ping and traceroute replies by their message
// classes, the CPF replies by the table builder.
TEST_F(Oam, TheLibrarysReadersReadEveryReport)
{
    Up(0x02);
    Lsp(0x0A0A0A0A, 1000, 2000, 2048, LSPOAM_FN_PING);
    ov_lspoam_svc* in = Service(0x0A0A0A0A, false);
    ASSERT_NE(in, nullptr);
    const uint32_t id = in->ct->unique_tunnel_id;
    char fec[OV_MPLS_OAM_FEC_TEXT_SIZE];
    ov_lspoam_fec_text(in->tunnel, fec, sizeof fec);
    auto decode = [](auto& message, const Bytes& frame) {
        // After the frame and message headers, past the request identity.
        Bytes payload(frame.begin() + 12 + 132, frame.end());
        return message.Decode(payload.data(), payload.size());
    };
    // A triggered ping answered with return code 3 after 1.5 s.
    Bytes params(20, 0);
    params[1] = 2;
    Put32(params, 4, 0x7F000001);
    Put32(params, 8, 5000);
    Send(Trigger(1, params, {id}));
    Replies(1);
    ASSERT_EQ(g_tunnelSent.size(), 1u);
    Bytes req = g_tunnelSent[0].bytes;
    uint32_t sent_sec = ov_get32(&req[4 + 32 + 16]), sent_frac = ov_get32(&req[4 + 32 + 20]);
    g_tod.tv_sec += 1;
    g_tod.tv_usec += 500000;
    Reply(id, ov_get32(&req[4 + 32 + 12]), 3, sent_sec, sent_frac, 0x0A000002);
    auto pings = Reports(4, 1);
    ASSERT_EQ(pings.size(), 1u);
    LSPOAM::LSPOAMTriggeredPingLearnedInfoMessage ping;
    ASSERT_GT(decode(ping, pings[0]), 0);
    EXPECT_TRUE(ping.IsLastFragment());
    EXPECT_EQ(ping.GetRouterId(), 3u);
    EXPECT_EQ(ping.GetInterfaceId(), 5u);
    ASSERT_EQ(ping.GetRecordCount(), 1u);
    const auto* pr = ping.GetTypedRecord(0);
    ASSERT_NE(pr, nullptr);
    EXPECT_EQ(pr->GetPeerAddress().ToString(), "10.0.0.2");
    EXPECT_EQ(pr->GetReturnCode(), 3);
    EXPECT_EQ(pr->GetReachability(), 0); // reachable
    EXPECT_EQ(pr->GetFec(), fec);
    EXPECT_EQ(pr->GetOutgoingLspLabel(), 1000u);
    EXPECT_EQ(pr->GetRttWhole(), 1u);
    EXPECT_NEAR(pr->GetRttFraction(), 500000u, 2);
    // A traceroute: a transit hop, then the egress.
    g_tunnelSent.clear();
    Bytes tr(12, 0);
    tr[1] = 9;
    tr[2] = 2;
    Send(Trigger(5, tr, {id}));
    Replies(1);
    for (uint8_t rc : {8, 3}) {
        ASSERT_FALSE(g_tunnelSent.empty());
        Bytes probe = g_tunnelSent.back().bytes;
        Reply(id, ov_get32(&probe[4 + 32 + 12]), rc, 0, 0, 0x0A000000u + probe[3]);
    }
    auto traces = Reports(5, 1);
    ASSERT_EQ(traces.size(), 1u);
    LSPOAM::LSPOAMTraceRouteLearnedInfoMessage trace;
    ASSERT_GT(decode(trace, traces[0]), 0);
    ASSERT_EQ(trace.GetRecordCount(), 1u);
    const auto* trr = trace.GetTypedRecord(0);
    ASSERT_NE(trr, nullptr);
    EXPECT_EQ(trr->GetTunnelId(), id);
    EXPECT_EQ(trr->GetFec(), fec);
    EXPECT_EQ(trr->GetReachability(), 0);
    ASSERT_EQ(trr->GetHopCount(), 2);
    EXPECT_EQ(trr->GetHops()[0].GetTtl(), 1);
    EXPECT_EQ(trr->GetHops()[0].GetReturnCode(), 8u);
    EXPECT_EQ(trr->GetHops()[1].GetAddress().ToString(), "10.0.0.2");
    EXPECT_EQ(trr->GetHopsText(), "(1, 10.0.0.1), (2, 10.0.0.2)...");
    // The general report: both sides of the LSP.
    Bytes li(144, 0);
    Put32(li, 132, 3);
    Put32(li, 136, 5);
    Send(Msg(2, 3, li));
    auto generals = Reports(3, 1);
    ASSERT_EQ(generals.size(), 1u);
    LSPOAM::LSPOAMGeneralLearnedInfoMessage general;
    ASSERT_GT(decode(general, generals[0]), 0);
    ASSERT_EQ(general.GetRecordCount(), 2u);
    const auto* gi = general.GetTypedRecord(0);
    const auto* ge = general.GetTypedRecord(1);
    ASSERT_TRUE(gi && ge);
    EXPECT_EQ(gi->GetTunnelEndpointTypeText(), "Ingress");
    EXPECT_EQ(ge->GetTunnelEndpointTypeText(), "Egress");
    EXPECT_EQ(gi->GetTunnelTypeText(), "LSP");
    EXPECT_EQ(gi->GetSignalingProtocolText(), "LDP");
    EXPECT_EQ(gi->GetTunnelId(), id);
    EXPECT_EQ(gi->GetFec(), fec);
    EXPECT_EQ(gi->GetOutgoingLabelStackText(), "NULL-1000");
    EXPECT_EQ(ge->GetIncomingLabelStackText(), "NULL-2000");
    EXPECT_EQ(gi->GetPingAttempts(), 1u);
    EXPECT_EQ(gi->GetPingSuccesses(), 1u);
    EXPECT_EQ(gi->GetReturnCode(), 3);
    EXPECT_EQ(gi->GetPeerAddress().ToString(), "10.0.0.2");
    EXPECT_EQ(LSPOAM::BfdStateText(gi->GetMySessionState()), "Admindown"); // no session: zeros
    // The same in CPF form, through the table builder.
    ov_lib->ports[0]->flags |= OV_PORT_FLAG_CPF;
    Bytes cpf(20, 0);
    Put32(cpf, 0, 0xCAFE);
    Put32(cpf, 16, 5);
    for (uint32_t w : {0u, 101u, 3u, 102u, 5u})
        Put32(cpf, cpf.size(), w);
    Send(Msg(2, 3, cpf));
    // Two tunnel summaries fill a buffer: the answer takes two replies.
    auto frames = Reports(3, 2);
    ov_lib->ports[0]->flags &= ~OV_PORT_FLAG_CPF;
    ASSERT_EQ(frames.size(), 2u);
    TableRecorder tables;
    EXPECT_TRUE(tables.Read(frames));
    EXPECT_EQ(tables.complete, 1);
    EXPECT_EQ(tables.ids, (std::vector<uint32_t>{0, 101, 3, 102, 5}));
    EXPECT_EQ(tables.rows["LspoamLspPingLearnedInfo"], 2u);
    EXPECT_EQ(tables.rows["LspoamMplsBfdLearnedInfo"], 2u);
    EXPECT_EQ(tables.rows["LspoamSbfdLearnedInfo"], 0u);
    const auto& c = tables.cells;
    EXPECT_EQ(c.at("LspoamLspPingLearnedInfo/fec")[0], fec);
    EXPECT_EQ(c.at("LspoamLspPingLearnedInfo/myIpAddress")[0], "127.0.0.241");
    EXPECT_EQ(c.at("LspoamLspPingLearnedInfo/peerIpAddress")[0], "10.0.0.2");
    EXPECT_EQ(c.at("LspoamLspPingLearnedInfo/outgoingLabelStack")[0], "NULL-1000");
    EXPECT_EQ(c.at("LspoamLspPingLearnedInfo/tunnelEndpointType"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(c.at("LspoamLspPingLearnedInfo/pingAttempts")[0], "1");
    EXPECT_EQ(c.at("LspoamLspPingLearnedInfo/returnCode")[0], "3");
    EXPECT_EQ(c.at("LspoamLspPingLearnedInfo/cvinUse")[0], "Unknown");
    EXPECT_EQ(c.at("LspoamMplsBfdLearnedInfo/outgoingLSPLabel")[0], "1000");
    EXPECT_EQ(c.at("LspoamMplsBfdLearnedInfo/ReceivedPeerFlag")[0], "P=0| F=0| C=0| A=0| D=0| ");
}

// ---- routing of captured frames ------------------------------------------------------

TEST_F(Oam, CapturedFramesGoToTheOwnerOfTheirLabel)
{
    Start();
    ov_lspoam_set_echo_tx_hook(capture);
    ov_lspoam_unconf_iface* c = ov_lspoam_unconf_iface_get(50, "con", 1, nullptr);
    ASSERT_NE(c, nullptr);
    ov_bfd_iface a{}, b{};
    for (ov_bfd_iface* x : {&a, &b}) {
        ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_create(&x->tunnels);
        ov_mpls_oam_tunnel_accessor_via_fec_create(&x->tunnels);
        ov_mpls_oam_tunnel_accessor_via_label_create(&x->tunnels);
        ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_create(&x->tunnels);
        x->echo_fd = -1;
        listnode_append(c->users, x);
    }
    c->owner = &a;
    ov_lspoam_claim_label(c, &b, 5000);
    // An echo request for an unknown FEC: the OAM interface that gets it
    // answers with return code 4 over UDP.
    Bytes echo = IpUdp(Concat({EchoHeader(1, 2, 0, 1, 1), Tlv(1, FecLdp(1))}), 0x0A000002, 0x7F000001, 1);
    auto frame = [&](std::vector<std::pair<uint32_t, bool>> labels, uint16_t info) {
        Bytes f = Stack(labels);
        if (labels.empty())
            f.clear();
        if (info & LSPOAM_PI_CC_PWACH_A)
            f.insert(f.end(), {0x10, 0, 0, 0x21}); // associated channel, IPv4
        f.insert(f.end(), echo.begin(), echo.end());
        f.push_back(uint8_t(info >> 8));
        f.push_back(uint8_t(info));
        return f;
    };
    const struct {
        const char* name;
        Bytes f;
        int rv;
        std::vector<ov_bfd_iface*> to;
    } rows[] = {
        {"loopback LSP ping to the connected interface", frame({{5000, true}}, 0x0020 | 0x0100), 0, {&a}},
        {"VCCV to the label's owner", frame({{5000, true}}, 0x0020 | 0x0100 | 0x0004), 0, {&b}},
        {"not loopback", frame({{5000, true}}, 0x0020), 0, {&b}},
        {"unknown label", frame({{6000, true}}, 0x0020), 0, {}},
        {"four labels", frame({{5000, false}, {5, false}, {6, false}, {7, true}}, 0x0020), -1, {}},
        {"Router Alert at the bottom", frame({{5000, false}, {1, true}}, 0x0021), -1, {}},
        {"unlabelled to both interfaces", frame({}, 0x0080 | 0x0100), 0, {&a, &b}},
        {"too short", Bytes{0, 1}, -1, {}},
    };
    for (auto& r : rows) {
        g_tunnelSent.clear();
        EXPECT_EQ(ov_bfd_route_lspoam_packet_to_pe_router_iface(r.f.data(), uint32_t(r.f.size()), c), r.rv) << r.name;
        std::vector<ov_bfd_iface*> got;
        for (auto& s : g_tunnelSent)
            got.push_back(s.iface);
        EXPECT_EQ(got, r.to) << r.name;
    }
    for (ov_bfd_iface* x : {&a, &b}) {
        listnode_remove_data(c->users, x);
        ov_mpls_oam_tunnel_accessor_via_label_free(&x->tunnels);
        ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_free(&x->tunnels);
        ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_free(&x->tunnels);
        ov_mpls_oam_tunnel_accessor_via_fec_free(&x->tunnels);
    }
    c->owner = nullptr;
}

// tshark reads what our encoders put on the wire as MPLS echo messages,
// field by field: the egress's echo reply (return code, the copied Pad
// TLV) and a traceroute request with its Downstream Mapping.
using LiveOamReferee = Oam;

std::string Complaints(const std::string& pcap)
{
    int status = 0;
    return Referee::RunCommand("tshark -n -r " + pcap +
                                   " -Y '_ws.malformed || _ws.expert.severity >= \"warning\"' -T fields -e "
                                   "frame.number -e _ws.expert.message 2>/dev/null",
                               status);
}

std::string Fields(const std::string& pcap, const std::string& fields)
{
    int status = 0;
    return Referee::RunCommand("tshark -n -r " + pcap + " -Y mpls-echo -T fields " + fields + " 2>/dev/null", status);
}

TEST_F(LiveOamReferee, TsharkReadsTheEchoReplyAndTheTracerouteRequestWithItsDownstreamMapping)
{
    Up(0x02 | 0x04 | 0x08);
    Lsp(0x0A0A0A0A, 1000, 2000);
    Lsp(0x0A0A0A0B, 1001, 2001);
    ov_lspoam_svc* eg = Service(0x0A0A0A0A, true);
    ov_lspoam_svc* in = Service(0x0A0A0A0B, false);
    ASSERT_NE(eg, nullptr);
    ASSERT_NE(in, nullptr);
    const Bytes eth{2, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 1, 0x88, 0x47};
    const Bytes eth_ip{2, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 1, 0x08, 0x00};
    // A request that asks for a reply by IPv4 UDP with a Pad TLV to copy:
    // the reply our egress sends, in the IPv4 and UDP headers it goes in.
    Bytes echo = Concat({EchoHeader(1, 2, 0, 77, 5), Tlv(1, FecLdp(0x0A0A0A0A)), Tlv(3, {2, 0xAA, 0xBB, 0xCC})});
    Bytes pkt = IpUdp(echo, 0x0A000002, 0x7F000001, 1, 3503, 49999);
    g_tunnelSent.clear();
    ov_lspoam_worker_packet_rx(i, pkt.data(), uint32_t(pkt.size()), 2000, 1, 2000, nullptr, 0, 0, 0, 0,
                               LSPOAM_PI_ECHO_LSP);
    ASSERT_EQ(g_tunnelSent.size(), 1u);
    ASSERT_EQ(g_tunnelSent[0].kind, 2);
    const Bytes reply = IpUdp(g_tunnelSent[0].bytes, 0x7F000001, 0x0A000002, 255, 49999, 3503);
    // A traceroute with the Downstream Mapping (flags: DSMAP, I flag).
    Bytes params(12, 0);
    params[0] = 0x01 | 0x02;
    params[1] = 3;
    params[2] = 2;
    g_tunnelSent.clear();
    Send(Trigger(5, params, {in->ct->unique_tunnel_id}));
    Replies(1);
    ASSERT_EQ(g_tunnelSent.size(), 1u);
    ASSERT_EQ(g_tunnelSent[0].kind, 0);
    const Bytes trace = g_tunnelSent[0].bytes;

    const std::string dir = Referee::TempDir();
    const std::string pcap = dir + "/echo.pcap";
    ASSERT_TRUE(Referee::WritePcap(pcap, {Concat({eth_ip, reply}), Concat({eth, trace})}));
    EXPECT_EQ(Complaints(pcap), "");
    EXPECT_EQ(Fields(pcap, "-e mpls_echo.msg_type -e mpls_echo.reply_mode -e mpls_echo.return_code "
                           "-e mpls_echo.return_subcode -e mpls_echo.sender_handle -e mpls_echo.sequence "
                           "-e mpls_echo.tlv.type -e mpls_echo.tlv.pad_action"),
              // The reply: code 3 subcode 1 (egress at stack depth 1), the
              // request's handle and sequence, the Pad TLV copied; then the
              // traceroute request: FEC and Downstream Mapping TLVs.
              "2\t2\t3\t1\t0x0000004d\t5\t3\t2\n1\t2\t0\t0\t0x00000002\t1\t1,2\t\n");
    EXPECT_EQ(Fields(pcap, "-e mpls_echo.tlv.ds_map.mtu -e mpls_echo.tlv.ds_map.addr_type -e mpls_echo.tlv.ds_map.flag_i "
                           "-e mpls_echo.tlv.ds_map.flag_n -e mpls_echo.tlv.ds_map.ds_ip -e mpls_echo.tlv.ds_map.int_ip "
                           "-e mpls_echo.tlv.ds_map.hash_type -e mpls_echo.tlv.ds_map.depth "
                           "-e mpls_echo.tlv.ds_map.multi_len -e mpls_echo.tlv.ds_map.mp_label"),
              // MTU 1500, IPv4 unnumbered, the I flag, no multipath, the
              // label the request goes out with.
              "\t\t\t\t\t\t\t\t\t\n1500\t2\t1\t0\t0.0.0.0\t\t0\t0\t0\t1001\n");
    std::system(("rm -rf " + dir).c_str());
}

// ---- a port that comes and goes -------------------------------------------------------

// Configured (router, interface, LSPs, a traceroute run to its end) and
// cleared again many times, the daemon holds its memory flat: every
// typed-memory counter returns to where the first round left it.
class PortCycles : public Oam {
protected:
    void Round()
    {
        ASSERT_EQ(Ask(Msg(1, 1, U32s({3, 0}))), 0);
        Bytes p = LibraryIfacePayload(3, 5, 1, "lo", 0);
        p[285] = 0x02;
        p[286] = 3;
        Put32(p, 300, 1000);
        Put32(p, 304, 3000);
        Send(Msg(2, 1, p, 204));
        Pump();
        auto answer = Replies(0);
        if (answer.empty()) {
            NsmLink(1, "lo", if_nametoindex("lo"));
            answer = Replies(1);
        }
        ASSERT_FALSE(answer.empty());
        ASSERT_EQ(answer.back()[8], 0);
        // NSM reports the address once: the interface outlives the clears.
        if (!addressed)
            NsmAddr(1, "lo", 0x7F0000F1);
        addressed = true;
        i = Iface(1, "lo");
        ASSERT_NE(i, nullptr);
        i->nh_valid = 1;
        memcpy(i->nh_mac, "\x02\x00\x00\x00\x00\x02", 6);
        Lsp(0x0A0A0A01, 1001, 2001);
        Lsp(0x0A0A0A02, 1002, 2002);
        ov_lspoam_svc* a = Service(0x0A0A0A01, false);
        ASSERT_NE(a, nullptr);
        // A traceroute answered by transit routers and then the egress.
        g_tunnelSent.clear();
        Bytes params(12, 0);
        params[1] = 255;
        params[2] = 2;
        Send(Trigger(5, params, {a->ct->unique_tunnel_id}));
        Replies(1);
        for (size_t next = 0; next < g_tunnelSent.size() && next < 50; next++) {
            const Bytes req = g_tunnelSent[next].bytes;
            if (ov_get32(&req[4 + 32 + 8]) != a->ct->unique_tunnel_id)
                continue;
            Reply(a->ct->unique_tunnel_id, ov_get32(&req[4 + 32 + 12]), req[3] >= 3 ? 3 : 8, 0, 0,
                  0x0A000000u + req[3]);
        }
        bool reported = false;
        for (auto& f : Replies(0))
            reported |= f[0] == LSPOAM_APP_ID && f[7] == 5;
        ASSERT_TRUE(reported) << "the traceroute ended";
        // Time passes.
        for (int step = 0; step < 4; step++) {
            g_now += 3000;
            Pump();
        }
        // Clear: every thread resets the port, then the port; the request
        // comes back.
        Send(Frame(1, 0, {0, 0, 2, 0, 0, 0, 0, 0}));
        Pump();
        g_now += 1000;
        bool echoed = false;
        for (int tries = 0; tries < 3 && !echoed; tries++) {
            Pump();
            for (auto& f : Replies(0))
                echoed |= f.size() == 12 && f[0] == 1 && f[6] == 2;
        }
        ASSERT_TRUE(echoed);
        i = nullptr;
    }
    static std::vector<uint32_t> Counts()
    {
        std::vector<uint32_t> counts(PAL_MEM_TYPE_COUNT);
        for (int type = 0; type < PAL_MEM_TYPE_COUNT; type++)
            counts[size_t(type)] = pal_mem_count(pal_mem_ctx_get(), type);
        return counts;
    }
    bool addressed = false;
};

TEST_F(PortCycles, APortConfiguredAndClearedManyTimesHoldsItsMemoryFlat)
{
    Start();
    Round();
    if (HasFatalFailure())
        return;
    const std::vector<uint32_t> start = Counts();
    for (int round = 0; round < 8; round++) {
        Round();
        if (HasFatalFailure())
            return;
    }
    const std::vector<uint32_t> end = Counts();
    for (int type = 0; type < PAL_MEM_TYPE_COUNT; type++) {
        const mtype_row* row = mtype_lookup(type);
        EXPECT_EQ(end[size_t(type)], start[size_t(type)]) << (row && row->name ? row->name : "") << " (" << type << ")";
    }
}

} // namespace
