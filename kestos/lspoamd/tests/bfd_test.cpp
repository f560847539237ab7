// BFD in lspoamd: the packets as built (golden frames, read back by tshark),
// the checks of received packets, interval negotiation, discriminators and
// source ports, detection on the manual clock, the state machine against
// an RFC 5880 model over random runs, and flapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "lspoamd_test_support.h"
#include "ov_lspoam_oam.h"
#include "ov_mpls_oam_fec.h"
#include "testsupport/sourceScan.h"

namespace {

using namespace bfd_test;
using lspoamd_test::Bytes;
using lspoamd_test::Logged;
using lspoamd_test::Put32;

Bytes FecLdp(uint32_t prefix) { return lspoamd_test::FecLdp(prefix); }
Bytes Fec128(uint32_t pw) { return lspoamd_test::Fec128(pw); }

// The left operand is taken by value and grown, so an expected send sequence can be written as a
// run plus its last element, such as seventeen Up states followed by one Down.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string Hex(const Bytes& b)
{
    // Byte strings are compared as hex text so that a failed comparison prints both frames
    // readably. Each byte takes two digits, and the four-character buffer leaves room for the
    // terminator.
    std::string s;
    char x[4];
    for (uint8_t v : b) {
        snprintf(x, sizeof x, "%02x", v);
        s += x;
    }
    return s;
}

// ---- golden frames ------------------------------------------------------------------------

class BfdPackets : public BfdUnit {};

TEST_F(BfdPackets, AnLspSessionSendsTheFiftySixByteLabelledPacket)
{
    ov_lspoam_svc* in = Service(2048, 5000, FecLdp(0x0A0A0A0A), LSPOAM_FN_LSP_BFD);
    ov_bfd_session* s = ov_bfd_mpls_session_create(in, 0x22, 0);
    ASSERT_NE(s, nullptr);
    // The allocator steps before it hands a number out, so the first session of a fresh fixture
    // gets 101. The same value stands in the expected frame below and shows up as 0x65 in the
    // tshark test.
    EXPECT_EQ(s->my_disc, 101u);
    // Port, state and intervals are set by hand before the build, because each of them ends up as
    // bytes in the frame that is compared.
    s->udp_src_port = 49152;
    ov_st_init(&s->state, BFD_DOWN);
    ov_bfd_session_slow_intervals(s);
    ov_lspoam_make_mpls_bfd_pkt(s);
    // The label word is 5000 << 12 (0x01388000) plus TC 7 << 9 (0xE00), the bottom bit (0x100) and
    // TTL 255, giving 0x01388FFF. The IPv4 length 0x34 is 20 + 8 + 24 = 52, and with the 4 label
    // bytes the packet is 56. The control packet carries its intervals in microseconds, so 1 s is
    // 0x0F4240.
    Bytes want = {0x01, 0x38, 0x8F, 0xFF,                                          // label 5000, TC 7, S, TTL 255
                  0x45, 0x00, 0x00, 0x34, 0, 0, 0, 0, 0x01, 0x11, 0, 0, 10, 0, 0, 1, 127, 0, 0, 1, // TTL 1 to 127.0.0.1
                  0xC0, 0x00, 0x0E, 0xC8, 0x00, 0x20, 0x00, 0x00,                   // 49152 -> 3784, length 32
                  0x20, 0x40, 0x03, 0x18, 0, 0, 0, 101, 0, 0, 0, 0x22,               // Down, mult 3
                  0x00, 0x0F, 0x42, 0x40, 0x00, 0x01, 0x86, 0xA0, 0, 0, 0, 0};      // 1 s, 100 ms, 0
    // The IPv4 header starts after the label at offset 4 and its checksum sits 10 bytes in, hence
    // 14. The sum must be taken while that field is still zero. The UDP checksum stays zero, which
    // IPv4 permits.
    ov_put16(&want[14], Rfc1071(&want[4], 20));
    ASSERT_EQ(stream_get_endp(s->tx_buf), 56u);
    EXPECT_EQ(Hex(Bytes(s->tx_buf->data, s->tx_buf->data + 56)), Hex(want));
    EXPECT_FALSE(s->mpls->udp_mode);
    ASSERT_EQ(ov_lspoam_send_triggered_bfd(s), 56);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].fd, kMplsFd);
    EXPECT_EQ(g_sent[0].protocol, LSPOAM_ETH_MPLS);
    EXPECT_EQ(s->tx_count, 1u);
    // The session was made directly and not through a start function, so the test takes it down
    // itself. The index entry goes first, because its key is read from the session and the entry
    // would otherwise outlive the memory.
    ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_delete(&i->tunnels, s->my_disc);
    ov_bfd_session_free(s);
}

TEST_F(BfdPackets, AnLspWithImplicitNullSendsPlainUdpToThePeer)
{
    // Implicit null means there is no label to push. Without a label the packet leaves through the
    // UDP socket to the peer address given at creation, not through the MPLS descriptor of the
    // previous test.
    ov_lspoam_svc* in = Service(2048, LSPOAM_LABEL_IMPLICIT_NULL, FecLdp(0x0A0A0A0B), LSPOAM_FN_LSP_BFD);
    ov_bfd_session* s = ov_bfd_mpls_session_create(in, 9, 0x0A000002);
    ASSERT_NE(s, nullptr);
    s->udp_src_port = 49153;
    ov_st_init(&s->state, BFD_DOWN);
    ov_bfd_session_slow_intervals(s);
    ov_lspoam_make_mpls_bfd_pkt(s);
    EXPECT_TRUE(s->mpls->udp_mode);
    // Only the 8 UDP bytes and the 24 control bytes are in the buffer, so the source port is at
    // offset 0 here and not behind a label and an IPv4 header.
    ASSERT_EQ(stream_get_endp(s->tx_buf), 32u);
    EXPECT_EQ(ov_get16(s->tx_buf->data), 49153);
    EXPECT_EQ(ov_get16(s->tx_buf->data + 2), BFD_IP_UDP_PORT);
    ASSERT_EQ(ov_lspoam_send_triggered_bfd(s), 32);
    EXPECT_EQ(g_sent.back().fd, kUdpFd);
    EXPECT_EQ(g_sent.back().addr, 0x0A000002u);
    EXPECT_EQ(g_sent.back().port, BFD_IP_UDP_PORT);
    ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_delete(&i->tunnels, s->my_disc);
    ov_bfd_session_free(s);
}

TEST_F(BfdPackets, VccvStacksFollowTheControlChannelAndTransportLabel)
{
    // Each stack is written out by hand. Transport label 1234 gives 1234 << 12 | 0xEFF =
    // 0x004D2EFF, without the bottom bit; PW label 600 gives 600 << 12 | 0xF01 = 0x00258F01, with
    // the bottom bit and TTL 1; Router Alert is label 1, 0x00001E01. Transport 3 is implicit null,
    // so those rows lack the first word. The ip column is 20 + 8 bytes, or 0 where the channel
    // header replaces IP and UDP.
    const struct {
        uint8_t cc, cv;
        uint32_t transport;
        Bytes stack;
        uint32_t ip;
    } rows[] = {
        // PW-ACH: transport, PW label with TTL 1, channel type 7, no IP/UDP.
        {LSPOAM_CC_PWACH, LSPOAM_CV_PWACH, 1234, {0x00, 0x4D, 0x2E, 0xFF, 0x00, 0x25, 0x8F, 0x01, 0x10, 0, 0, 0x07}, 0},
        {LSPOAM_CC_PWACH, LSPOAM_CV_PWACH, 3, {0x00, 0x25, 0x8F, 0x01, 0x10, 0, 0, 0x07}, 0},
        // Router Alert between transport and PW label, then IPv4/UDP with TTL 255.
        {LSPOAM_CC_RA, LSPOAM_CV_IPUDP, 1234, {0x00, 0x4D, 0x2E, 0xFF, 0x00, 0x00, 0x1E, 0x01, 0x00, 0x25, 0x8F, 0x01}, 28},
        {LSPOAM_CC_RA, LSPOAM_CV_IPUDP, 3, {0x00, 0x00, 0x1E, 0x01, 0x00, 0x25, 0x8F, 0x01}, 28},
        {LSPOAM_CC_TTL, LSPOAM_CV_IPUDP, 1234, {0x00, 0x4D, 0x2E, 0xFF, 0x00, 0x25, 0x8F, 0x01}, 28},
    };
    uint32_t pw = 1;
    for (auto& r : rows) {
        ov_lspoam_svc* in = Service(512, 600, Fec128(pw++), LSPOAM_FN_VCCV_BFD);
        // The tunnel must be complete before the length functions and the session are called,
        // since the stack follows from these fields.
        in->tunnel->flags |= LSPOAM_TUN_PROVIDER | LSPOAM_TUN_OUT_LABEL;
        in->tunnel->out_transport = r.transport;
        in->tunnel->cc = r.cc;
        in->tunnel->cv = r.cv;
        // The predicted lengths have to agree with what the builder writes. The first row must
        // come to 12 + 0 + 24 = 36 bytes and the Router Alert row with transport to 12 + 28 + 24 =
        // 64.
        EXPECT_EQ(ov_mpls_oam_bfd_vccv_get_label_stack_len(in), int(r.stack.size()));
        EXPECT_EQ(ov_bfd_vccv_ip_udp_hdr_len(in), r.ip);
        ov_bfd_session* s = ov_bfd_mpls_session_create(in, 0, 0);
        ASSERT_NE(s, nullptr);
        s->udp_src_port = 49152;
        ov_bfd_session_slow_intervals(s);
        ov_lspoam_make_mpls_bfd_pkt(s);
        uint32_t len = stream_get_endp(s->tx_buf);
        ASSERT_EQ(len, r.stack.size() + r.ip + 24) << int(r.cc) << " " << r.transport;
        EXPECT_EQ(Hex(Bytes(s->tx_buf->data, s->tx_buf->data + r.stack.size())), Hex(r.stack));
        if (r.ip) {
            // The TTL is byte 8 of the IPv4 header, which follows the stack. It is 255 for VCCV,
            // whereas the LSP packet uses 1.
            EXPECT_EQ(s->tx_buf->data[r.stack.size() + 8], 255); // IP TTL
        }
        ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_delete(&i->tunnels, s->my_disc);
        ov_bfd_session_free(s);
    }
}

// An S-BFD initiator's request as it leaves, and the reflector's answer.
struct SbfdFrames {
    Bytes request, answer;
};

// The byte comparison and, through the alias below, the tshark run both take their S-BFD frames
// from here, so the two tests look at the same exchange.
class BfdGolden : public BfdUnit {
protected:
    // Enables an initiator and copies the request it built, then sets up a reflector on the same
    // interface and feeds it a handmade request to capture the answer. The two halves share only
    // the discriminators 0x1234 and 77. A frame that could not be made comes back empty, which
    // callers can test for.
    SbfdFrames Build()
    {
        SbfdFrames f;
        i->bfd->ipv4_ready = 1;
        i->bfd->ipv4_src.family = PREFIX_AF_INET;
        i->bfd->ipv4_src.prefixlen = 32;
        i->bfd->ipv4_src.u.prefix4.s_addr = htonl(0x0A000001);
        // The configuration ends in an array of labels, so the allocation adds room for two
        // entries. Once the initiator has been accepted the test no longer frees it; a refused
        // configuration stays with the caller, as a later test shows.
        auto* cfg = static_cast<sbfd_initiator_config*>(
            pal_mem_zalloc(MTYPE_OV_SBFD_INITIATOR, sizeof(sbfd_initiator_config) + 2 * sizeof(sbfd_label_entry)));
        *cfg = sbfd_initiator_config{4, 0x1234, 77, 300, 0x0A000009, 3, 2};
        // The first entry is implicit null and yields no label word. The second becomes 7000 << 12
        // | 2 << 9 | 0x100 | 64 = 0x01B58540, with the bottom bit set although it is entry 1 of 2.
        cfg->labels[0] = {3, 0, 255};
        cfg->labels[1] = {7000, 2, 64};
        EXPECT_EQ(add_sbfd_static_initiator(i, 4, cfg), 0);
        ov_sbfd_static_initiator* init = ov_lspoam_sbfd_initiator_find(i, 4);
        EXPECT_NE(init, nullptr);
        EXPECT_NE(init->session, nullptr);
        // A failed EXPECT does not leave the function, and ASSERT cannot be used in one that
        // returns a value, so the pointers are tested again before they are followed.
        if (!init || !init->session)
            return f;
        f.request.assign(init->session->tx_buf->data, init->session->tx_buf->data + stream_get_endp(init->session->tx_buf));
        EXPECT_EQ(ov_lspoam_init_sbfd_responder(i, 1, 77, 50, 0, 2), 0);
        i->bfd->responder->write_fd = kUdpFd; // the answer goes to the capture
        // The request is described in wire units, microseconds: 300000 comes back in the answer as
        // 0x000493E0. The reflector's own 50 ms appears there as 50000, 0x0000C350.
        Ctrl req;
        req.state = BFD_DOWN;
        req.flags = OV_BFD_FLAG_P | OV_BFD_FLAG_D;
        req.my = 0x1234;
        req.your = 77;
        req.tx_us = 300000;
        Bytes wire = req.Wire();
        // The descriptor only points at the packet bytes, so the vector behind it has to live
        // until the receive call returns.
        ov_bfd_rx_info rx{wire.data(), 24, 0x0A000002, 0x7F000001, 50000, SBFD_UDP_PORT, 1, 9000, 9000, 0};
        // Adding the initiator may have captured frames of its own. They are dropped here so that
        // the last captured frame can only be the answer.
        g_sent.clear();
        EXPECT_EQ(ov_lspoam_bfd_rx(i, &rx), 0);
        if (!g_sent.empty())
            f.answer = g_sent.back().bytes;
        // The capture descriptor is only borrowed. It is taken away from the responder before the
        // fixture tears that down.
        i->bfd->responder->write_fd = -1;
        return f;
    }
};

TEST_F(BfdGolden, SbfdRequestAndReflectorAnswerAreTheDocumentedBytes)
{
    SbfdFrames f = Build();
    // One label (7000, EXP 2, S, TTL 64; the implicit null is left out),
    // IPv4 TTL 1 to the reflector, UDP to 7784, D set, Required Min RX 0.
    Bytes want = {0x01, 0xB5, 0x85, 0x40, 0x45, 0, 0, 0x34, 0, 0, 0, 0, 1, 17, 0, 0, 10, 0, 0, 1, 10, 0, 0, 9,
                  0xC0, 0x00, 0x1E, 0x68, 0, 0x20, 0, 0,
                  0x20, 0x42, 0x03, 0x18, 0, 0, 0x12, 0x34, 0, 0, 0, 77, 0, 0x0F, 0x42, 0x40, 0, 0, 0, 0, 0, 0, 0, 0};
    // As in the LSP frame, the checksum goes in after a 4-byte label. The configured 300 ms is
    // absent from this request: it announces 0x0F4240, one second, because a session that is not
    // Up keeps to the slow rate.
    ov_put16(&want[14], Rfc1071(&want[4], 20));
    EXPECT_EQ(Hex(f.request), Hex(want));
    // 32 bytes: 7784 back to the request's port, Up with Final, the
    // request's multiplier and Desired Min TX, Required Min RX 50 ms.
    Bytes answer = {0x1E, 0x68, 0xC3, 0x50, 0x00, 0x20, 0x00, 0x00, 0x20, 0xD0, 0x03, 0x18, 0, 0, 0, 77,
                    0,    0,    0x12, 0x34, 0x00, 0x04, 0x93, 0xE0, 0x00, 0x00, 0xC3, 0x50, 0, 0, 0, 0};
    // 0xD0 is state 3, Up, in the top two bits plus Final 0x10, while the request's 0x42 is state
    // 1, Down, plus Demand 0x02. The discriminators change places: the answer says My 77 and Your
    // 0x1234.
    EXPECT_EQ(Hex(f.answer), Hex(answer));
}

using LiveBfdGolden = BfdGolden;

TEST_F(LiveBfdGolden, TsharkReadsEveryFrameAsBfdAndNothingMalformed)
{
    // The skip comes before any session exists, so nothing has to be undone on a machine without
    // tshark.
    if (access("/usr/bin/tshark", X_OK) != 0)
        GTEST_SKIP() << "tshark is not installed";
    // The order of insertion matters, because the output is later checked by position: LSP, VCCV
    // over PW-ACH, S-BFD request, S-BFD answer.
    std::vector<Bytes> frames;
    ov_lspoam_svc* lsp = Service(2048, 5000, FecLdp(0x0A0A0A0A), LSPOAM_FN_LSP_BFD);
    ov_bfd_session* a = ov_bfd_mpls_session_create(lsp, 0x22, 0);
    ov_lspoam_svc* pw = Service(512, 600, Fec128(9), LSPOAM_FN_VCCV_BFD);
    pw->tunnel->flags |= LSPOAM_TUN_PROVIDER | LSPOAM_TUN_OUT_LABEL;
    pw->tunnel->out_transport = 1234;
    pw->tunnel->cc = LSPOAM_CC_PWACH;
    pw->tunnel->cv = LSPOAM_CV_PWACH;
    ov_bfd_session* b = ov_bfd_mpls_session_create(pw, 0x33, 0);
    ASSERT_TRUE(a && b);
    for (auto* s : {a, b}) {
        s->udp_src_port = 49152;
        ov_st_init(&s->state, BFD_DOWN);
        ov_bfd_session_slow_intervals(s);
        ov_lspoam_make_mpls_bfd_pkt(s);
        // All three frames with a label stack go under the MPLS Ethernet type 0x8847. The
        // reflector's answer further down has no labels and goes under IPv4, 0x0800.
        frames.push_back(Ether(0x8847, Bytes(s->tx_buf->data, s->tx_buf->data + stream_get_endp(s->tx_buf))));
    }
    SbfdFrames f = Build();
    ASSERT_FALSE(f.request.empty());
    ASSERT_FALSE(f.answer.empty());
    frames.push_back(Ether(0x8847, f.request));
    // The kernel adds the IPv4 header to the reflector's answer.
    Bytes ip(20);
    ip[0] = 0x45;
    // 20 bytes of IPv4 header plus the 32-byte answer. The checksum is computed after the other
    // fields are filled and while its own bytes are zero, since a later change to the header would
    // invalidate it.
    ov_put16(&ip[2], 52);
    ip[8] = 255;
    ip[9] = 17;
    ov_put32(&ip[12], 0x7F000001);
    ov_put32(&ip[16], 0x0A000002);
    ov_put16(&ip[10], Rfc1071(ip.data(), 20));
    ip.insert(ip.end(), f.answer.begin(), f.answer.end());
    frames.push_back(Ether(0x0800, ip));
    char tmpl[] = "/tmp/bfdpcapXXXXXX";
    // mkstemp both picks the unique name and creates the file. Only the name is needed, so the
    // descriptor is closed and the pcap writer opens the path itself.
    int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(WritePcap(tmpl, frames));
    // Port 7784 is bound to the BFD dissector by hand. The udp.port form matches either end, which
    // is needed because the request has 7784 as its destination and the answer has it as its
    // source.
    std::string base = std::string("tshark -r ") + tmpl + " -d udp.port==7784,bfd";
    std::string protos = Shellout(base + " -T fields -e frame.protocols");
    // This run prints only frames that match the filter, so an empty result is the success case.
    std::string malformed = Shellout(base + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'");
    std::string fields = Shellout(base + " -T fields -e bfd.my_discriminator -e bfd.sta -e bfd.flags.d");
    unlink(tmpl);
    std::vector<std::string> lines;
    size_t at = 0;
    // Splits the output into one entry per frame. A final newline leaves the position at the end
    // and adds no empty entry; a last line without one is taken up to the end of the text.
    while (at < protos.size()) {
        size_t nl = protos.find('\n', at);
        lines.push_back(protos.substr(at, nl - at));
        at = nl == std::string::npos ? protos.size() : nl + 1;
    }
    ASSERT_EQ(lines.size(), 4u) << protos;
    for (auto& l : lines)
        EXPECT_NE(l.find("bfd"), std::string::npos) << l;
    EXPECT_NE(lines[0].find("mpls:ip:udp:bfd"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("pwach"), std::string::npos) << lines[1];
    EXPECT_EQ(malformed, "") << malformed;
    // 0x65 is 101, the discriminator of the LSP session, which was the first one created.
    EXPECT_NE(fields.find("0x00000065"), std::string::npos) << fields;
    ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_delete(&i->tunnels, a->my_disc);
    ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_delete(&i->tunnels, b->my_disc);
    ov_bfd_session_free(a);
    ov_bfd_session_free(b);
}

// ---- reception checks ------------------------------------------------------------------------

TEST(BfdReceive, ChecksComeInTheirOrderAndTheMatchFollowsTheLabel)
{
    lspoamd_test::g_logs.clear();
    // The log hook is global and this test has no fixture to restore it, so it is cleared again at
    // the end.
    ov_lspoam_set_log_hook(lspoamd_test::record_log);
    // The first packet is wrong in three ways, version, length and authentication flag, and only
    // the version may be reported, which shows that it is looked at first. The last rows differ in
    // how a valid packet is matched: no Your Discriminator and no label is refused, a label alone
    // selects by label, Your Discriminator 9 selects by discriminator, and the same packet to port
    // 7784 goes to S-BFD.
    const struct {
        Ctrl c;
        uint32_t depth;
        uint16_t dport;
        int result;
        const char* log;
    } rows[] = {
        {[] { Ctrl c; c.version = 0; c.flags = OV_BFD_FLAG_A; c.length = 26; c.my = 1; return c; }(), 0, 4784, -1,
         "incorrect BFD-Version"},
        {[] { Ctrl c; c.length = 26; c.my = 1; return c; }(), 0, 4784, -1, "incompatible Length-field"},
        {[] { Ctrl c; c.flags = OV_BFD_FLAG_A; c.my = 1; return c; }(), 0, 4784, -1, "Authentication-Flag Set"},
        {[] { Ctrl c; c.my = 0; return c; }(), 0, 4784, -1, "My-Discriminator 0"},
        {[] { Ctrl c; c.my = 5; c.mult = 0; return c; }(), 0, 4784, -1, "Multiplier 0"},
        {[] { Ctrl c; c.my = 5; return c; }(), 0, 4784, -1, "No Incoming Label Stack available either"},
        {[] { Ctrl c; c.my = 5; return c; }(), 1, 3784, BFD_RX_BY_LABEL, nullptr},
        {[] { Ctrl c; c.my = 5; c.your = 9; return c; }(), 0, 4784, BFD_RX_BY_DISC, nullptr},
        {[] { Ctrl c; c.my = 5; c.your = 9; return c; }(), 0, 7784, BFD_RX_SBFD, nullptr},
    };
    for (auto& r : rows) {
        lspoamd_test::g_logs.clear();
        Bytes w = r.c.Wire();
        // The buffer length is 24 in every row, so the length error of the first two packets can
        // only come from the Length field inside the packet.
        ov_bfd_rx_info rx{w.data(), 24, 1, 2, 49152, r.dport, r.depth, 100, 100, 0};
        ov_bfd_ctrl out;
        EXPECT_EQ(ov_lspoam_bfd_check_received(&rx, &out, nullptr), r.result);
        if (r.log) {
            EXPECT_TRUE(Logged(r.log)) << r.log;
        }
    }
    // Intervals in milliseconds for what follows; a packet cut short is a
    // wrong length, nothing past it is read.
    Ctrl c;
    // Host intervals are whole milliseconds and the division cuts off: 2500000 microseconds become
    // 2500, and 999 become 0.
    c.my = 1;
    c.your = 2;
    c.tx_us = 2500000;
    c.rx_us = 999;
    Bytes w = c.Wire();
    ov_bfd_rx_info rx{w.data(), 24, 1, 2, 0, 4784, 0, 0, 0, 0};
    ov_bfd_ctrl out;
    ASSERT_EQ(ov_lspoam_bfd_check_received(&rx, &out, nullptr), BFD_RX_BY_DISC);
    EXPECT_EQ(out.desired_min_tx, 2500u);
    EXPECT_EQ(out.required_min_rx, 0u);
    // The packet still claims 24 bytes, but only 23 were received. The optional last argument
    // reports which basic check refused it, beside the plain reject result.
    rx.ctrl_len = 23;
    int basic = 0;
    EXPECT_EQ(ov_lspoam_bfd_check_received(&rx, &out, &basic), BFD_RX_REJECT);
    EXPECT_EQ(basic, OV_BFD_CHECK_LENGTH);
    ov_lspoam_set_log_hook(nullptr);
}

// ---- negotiation, allocation ----------------------------------------------------------------------

class BfdSessions : public BfdUnit {
protected:
    // Sessions that live at the same time need different pseudowire numbers, because each one is
    // tied to its own service.
    ov_bfd_session* Vccv(uint32_t pw = 1) { return VccvSession(i, pw, services); }
    // A packet from the peer, as the receive path hands it to the session.
    void Receive(ov_bfd_session* s, Ctrl c)
    {
        if (!c.my)
            c.my = 0xBEEF;
        c.your = s->my_disc;
        ov_bfd_ctrl h = c.Host();
        // The count is raised here because this helper bypasses the receive path, and the number
        // of silent sends a session tolerates depends on it.
        s->rx_count++;
        ov_bfd_session_rx(s, &h);
    }
};

TEST_F(BfdSessions, IntervalsAreNegotiatedFromEachAcceptedPacket)
{
    // The send interval is the larger of the own desired interval and the peer's Required Min RX;
    // the detect interval is the larger of the interface's receive interval and the peer's Desired
    // Min TX. The limit is multiplier * detect / send in whole numbers plus an allowance of 7
    // sends, or 2 once enough packets have arrived: 3 * 300 / 100 = 9 gives 16 after one packet
    // and 11 after six. In Down both intervals are 1000 ms and there is no limit.
    const struct {
        uint32_t state, desired, iface_rx;
        uint32_t rx_tx_us, rx_rx_us;
        uint8_t mult;
        uint32_t tx, detect, rx_count, limit;
    } rows[] = {
        {BFD_UP, 1000, 100, 300000, 50000, 3, 1000, 300, 0, 3 * 300 / 1000 + 7},
        {BFD_UP, 100, 100, 300000, 100000, 3, 100, 300, 1, 16},
        {BFD_UP, 100, 100, 300000, 100000, 3, 100, 300, 6, 11},
        {BFD_INIT, 100, 400, 300000, 200000, 5, 200, 400, 0, 5 * 400 / 200 + 7},
        {BFD_DOWN, 100, 100, 300000, 200000, 5, 1000, 1000, 0, 0},
    };
    uint32_t pw = 10;
    for (auto& r : rows) {
        ov_bfd_session* s = Vccv(pw++);
        ASSERT_NE(s, nullptr);
        i->rx_ms = r.iface_rx;
        ov_st_init(&s->state, r.state);
        s->desired_min_tx = r.desired;
        s->rx_count = r.rx_count;
        // Cleared so that a limit seen afterwards was computed by this call. The row for Down
        // expects it to remain 0.
        s->missed_limit = 0;
        Ctrl c;
        c.my = 1;
        c.tx_us = r.rx_tx_us;
        c.rx_us = r.rx_rx_us;
        c.mult = r.mult;
        ov_bfd_ctrl h = c.Host();
        // A new session runs at 1000 ms, so the first and last rows keep their interval and must
        // send nothing, while the other three change it and must send at once.
        uint32_t before = s->tx_interval;
        size_t sent = g_sent.size();
        ov_bfd_process_timer_changes(s, &h);
        EXPECT_EQ(s->tx_interval, r.tx);
        EXPECT_EQ(s->detect_interval, r.detect);
        EXPECT_EQ(s->missed_limit, r.limit);
        // Only a changed interval restarts periodic sending (without timer
        // arrays: a timer of its own, and one send now).
        EXPECT_EQ(g_sent.size() > sent, before != r.tx);
        ov_lspoam_stop_vccv_bfd_for_tunnel(s->mpls->svc, 0);
    }
}

// What the demultiplexer hands the BFD receive path: captured packets
// (with the labels they came with) and datagrams of the BFD socket, each
// checked once and matched to its session or to the reflector.
TEST_F(BfdSessions, TheDemultiplexerHandsCapturedAndUdpPacketsToTheBfdPath)
{
    // Hands one packet to the worker with the same label as received and as searched for. A
    // nonzero udp marks a datagram from the BFD socket, which starts at the control packet and has
    // no labels; a captured packet is classified by info instead.
    auto rx = [&](const Bytes& p, uint32_t depth, uint32_t label, uint8_t udp, uint16_t info) {
        return ov_lspoam_worker_packet_rx(i, p.data(), uint32_t(p.size()), label, depth, label, nullptr, 0, udp,
                                          0x0A000002, 49152, info);
    };
    // A packet that fails a check returns -1. One that is valid but belongs to no session returns
    // 0 and is only logged as not found, so the caller cannot tell it from a delivered one by the
    // result.
    const struct {
        Ctrl c;
        uint32_t depth;
        uint8_t udp;
        int rv;
        const char* log;
    } rows[] = {
        {[] { Ctrl c; c.version = 0; c.my = 1; return c; }(), 0, LSPOAM_UDP_BFD, -1, "incorrect BFD-Version"},
        {[] { Ctrl c; c.my = 5; return c; }(), 0, LSPOAM_UDP_BFD, -1, "No Incoming Label Stack available either"},
        {[] { Ctrl c; c.my = 5; return c; }(), 1, 0, 0, "Label Stack Depth: 1, Label for search: 77"},
        {[] { Ctrl c; c.my = 5; c.your = 9; return c; }(), 0, LSPOAM_UDP_BFD, 0,
         "Searching tunnel tagged to BFD Discriminator : 9"},
    };
    for (auto& r : rows) {
        lspoamd_test::g_logs.clear();
        Bytes p = r.udp ? r.c.Wire() : IpUdp(0x0A000002, 0x7F000001, 1, 49152, 3784, r.c.Wire());
        EXPECT_EQ(rx(p, r.depth, 77, r.udp, r.udp ? 0 : LSPOAM_PI_BFD_LSP), r.rv) << r.log;
        EXPECT_TRUE(Logged(r.log)) << r.log;
        if (r.rv == 0) {
            EXPECT_TRUE(Logged("Tunnel NOT FOUND!")) << r.log;
        }
        // The line must appear exactly once, since a second occurrence would mean that the packet
        // went through the checks twice. The comparison includes the newline with which the log
        // entry ends.
        EXPECT_EQ(std::count_if(lspoamd_test::g_logs.begin(), lspoamd_test::g_logs.end(),
                                [](const std::string& l) { return l == "Received BFD Packet\n"; }),
                  1)
            << r.log;
    }
    // A VCCV packet over PW-ACH (no IP/UDP) finds its session by Your
    // Discriminator and moves it.
    ov_bfd_session* s = Vccv();
    ASSERT_NE(s, nullptr);
    Ctrl c;
    c.my = 0x4444;
    c.your = s->my_disc;
    c.state = BFD_DOWN;
    Bytes ach{0x10, 0x00, 0x00, 0x07};
    Bytes w = c.Wire();
    ach.insert(ach.end(), w.begin(), w.end());
    EXPECT_EQ(rx(ach, 2, 601, 0, LSPOAM_PI_BFD_PWACH), 0);
    // The session was Down and the peer reports Down, which leads to Init. The same packet teaches
    // the session the peer's discriminator.
    EXPECT_EQ(ov_bfd_state(s), BFD_INIT);
    EXPECT_EQ(s->your_disc, 0x4444u);
    // An S-BFD request to 127/8 reaches the reflector, which answers it.
    ASSERT_EQ(ov_lspoam_init_sbfd_responder(i, 1, 77, 50, 0, 2), 0);
    i->bfd->responder->write_fd = kUdpFd;
    Ctrl req;
    req.flags = OV_BFD_FLAG_D;
    req.my = 0x1234;
    req.your = 77;
    g_sent.clear();
    Bytes sbfd = IpUdp(0x0A000002, 0x7F000001, 255, 50000, SBFD_UDP_PORT, req.Wire());
    EXPECT_EQ(rx(sbfd, 1, 9000, 0, LSPOAM_PI_SBFD), 0);
    ASSERT_EQ(g_sent.size(), 1u);
    // The answer brings its own UDP header. Bytes 2 and 3 of it hold the port the requester sent
    // from, 50000, while the port passed to the send call is still 7784.
    EXPECT_EQ(g_sent[0].port, SBFD_UDP_PORT);
    EXPECT_EQ(ov_get16(&g_sent[0].bytes[2]), 50000u);
    i->bfd->responder->write_fd = -1;
}

TEST_F(BfdSessions, DiscriminatorsWrapToTheMinimumAndSkipThoseInUse)
{
    // With the range 10 to 12 and the last number at 10, the calls give 11, 12, then 10 after the
    // wrap, then 11 again. A number given out is not reserved; only a session that holds it keeps
    // it out of circulation.
    i->disc_min = i->disc_next = 10;
    i->disc_max = 12;
    lspoamd_test::g_logs.clear();
    EXPECT_EQ(ov_bfd_disc_alloc(i), 11u);
    EXPECT_EQ(ov_bfd_disc_alloc(i), 12u);
    EXPECT_FALSE(Logged("Discriminator pool got exhausted"));
    // The exhaustion line is also logged at an ordinary wrap, when numbers are still free. Refusal
    // is signalled by the return value 0, not by the log.
    EXPECT_EQ(ov_bfd_disc_alloc(i), 10u);
    EXPECT_TRUE(Logged("Error!!! LSPOAM BFD Discriminator pool got exhausted!!"));
    EXPECT_EQ(ov_bfd_disc_alloc(i), 11u);
    // Sessions hold 12 and 10: the next ones skip them.
    i->disc_next = 11;
    ov_bfd_session* a = Vccv(1);
    ov_bfd_session* b = Vccv(2);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->my_disc, 12u);
    EXPECT_EQ(b->my_disc, 10u);
    EXPECT_EQ(ov_bfd_disc_alloc(i), 11u);
    // The last number was 11, so the search tries 12 and 10, finds both held, and comes all the
    // way round to 11.
    ov_bfd_session* c = Vccv(3);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->my_disc, 11u);
    // None free: refused, with the log.
    lspoamd_test::g_logs.clear();
    EXPECT_EQ(ov_bfd_disc_alloc(i), 0u);
    EXPECT_TRUE(Logged("Discriminator pool got exhausted"));
    // Starting a session passes the failure on as a null holder, so callers have to check it.
    EXPECT_EQ(ov_lspoam_start_vccv_bfd_for_tunnel(Service(512, 601, Fec128(4), LSPOAM_FN_VCCV_BFD)), nullptr);
}

TEST_F(BfdSessions, SourcePortsRunFrom49152AndWrapThere)
{
    ov_bfd_router r{};
    r.src_port = LSPOAM_BFD_SRC_PORT_START;
    EXPECT_EQ(ov_bfd_udp_src_port_next(&r), 49152u);
    EXPECT_EQ(ov_bfd_udp_src_port_next(&r), 49153u);
    // From the highest port number the next step leads back to 49152, the start of the dynamic
    // range, and not to 0.
    r.src_port = 65535;
    EXPECT_EQ(ov_bfd_udp_src_port_next(&r), 49152u);
    // A session keeps its port when it starts again.
    ov_bfd_session* s = Vccv();
    uint32_t port = s->udp_src_port;
    ASSERT_NE(port, 0u);
    ov_bfd_mpls_session_init(s);
    EXPECT_EQ(s->udp_src_port, port);
}

// ---- detection and periodic sending on the manual clock ------------------------------------------

// The wire state of each captured send.
std::vector<int> WireStates()
{
    // Whatever headers stand in front, the control packet is the last 24 bytes, so its second byte
    // is 23 from the end and the state is in the top two bits. In a 36-byte PW-ACH frame that is
    // byte 13. A frame too short to hold a control packet counts as -1.
    std::vector<int> v;
    for (auto& s : g_sent)
        v.push_back(s.bytes.size() >= 24 ? s.bytes[s.bytes.size() - 23] >> 6 : -1);
    return v;
}

TEST_F(BfdSessions, DetectionComesAfterTheLimitOfSilentTransmissions)
{
    // No timer arrays: the session sends from a timer of its own.
    ov_bfd_session* s = Vccv();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ov_bfd_state(s), BFD_DOWN);
    EXPECT_EQ(s->tx_interval, 1000u);
    Ctrl c;
    c.state = BFD_INIT;
    c.tx_us = 300000;
    c.rx_us = 100000;
    // A received Init takes the session from Down straight to Up. The send interval becomes 100
    // ms, the peer's Required Min RX, and the limit 3 * 300 / 100 + 7 = 16.
    Receive(s, c);
    ASSERT_EQ(ov_bfd_state(s), BFD_UP);
    EXPECT_EQ(s->tx_interval, 100u);
    EXPECT_EQ(s->missed_limit, 16);
    // 90 ms apart (nine tenths of 100 ms).
    g_sent.clear();
    // At 90 ms a second holds 11 sends, fewer than the limit of 16, so the session stays Up while
    // the spacing is measured.
    RunUntil(lspoamd_test::g_now + 1000);
    ASSERT_GE(g_sent.size(), 3u);
    for (size_t k = 2; k < g_sent.size(); k++)
        EXPECT_EQ(g_sent[k].at - g_sent[k - 1].at, 90);
    // Silence after one reception: 17 sends, then the timeout.
    c.state = BFD_UP;
    c.flags = OV_BFD_FLAG_P;
    Receive(s, c);
    EXPECT_EQ(s->missed_limit, 16);
    // The peer is silent from here on. The clock moves one millisecond at a time so that the loop
    // stops at the change of state, before further slow sends are captured; the bound ends it if
    // detection does not come.
    g_sent.clear();
    while (ov_bfd_state(s) == BFD_UP && lspoamd_test::g_now < 100000)
        RunUntil(lspoamd_test::g_now + 1);
    // Detection counts the session's own sends instead of elapsed time. With a limit of 16 the
    // seventeenth send exceeds it and the following tick is the timeout, so 17 Up frames go out,
    // about 1.5 s at this rate.
    EXPECT_EQ(ov_bfd_state(s), BFD_DOWN);
    EXPECT_EQ(s->local_diag, BFD_DIAG_DETECT_EXPIRED);
    // The timeout tick sends nothing Up; the restart at the slow rate sends Down.
    EXPECT_EQ(WireStates(), std::vector<int>(17, BFD_UP) + std::vector<int>{BFD_DOWN});
    // Up again; after six receptions the limit is 11: 12 sends, then the timeout.
    c.state = BFD_INIT;
    c.flags = 0;
    Receive(s, c);
    ASSERT_EQ(ov_bfd_state(s), BFD_UP);
    for (int k = 0; k < 6; k++) {
        c.state = BFD_UP;
        c.flags = OV_BFD_FLAG_P;
        Receive(s, c);
    }
    // The peer has now been heard often enough for the allowance to shrink from 7 sends to 2, so
    // the limit is 9 + 2. Detection then comes after 12 sends, again one more than the limit.
    EXPECT_EQ(s->missed_limit, 11);
    g_sent.clear();
    while (ov_bfd_state(s) == BFD_UP && lspoamd_test::g_now < 200000)
        RunUntil(lspoamd_test::g_now + 1);
    EXPECT_EQ(ov_bfd_state(s), BFD_DOWN);
    EXPECT_EQ(WireStates(), std::vector<int>(12, BFD_UP) + std::vector<int>{BFD_DOWN});
    EXPECT_EQ(s->tx_interval, 1000u);
}

TEST_F(BfdSessions, AOneMillisecondIntervalSendsEveryMillisecond)
{
    // The timer period is nine tenths of the interval in whole numbers, with 1 ms as the floor.
    // Without the floor, intervals 0 and 1 would both give a period of 0.
    EXPECT_EQ(ov_lspoam_bfd_periodic_period(1), 1u);
    EXPECT_EQ(ov_lspoam_bfd_periodic_period(100), 90u);
    EXPECT_EQ(ov_lspoam_bfd_periodic_period(0), 1u);
    ov_bfd_session* s = Vccv();
    s->tx_interval = 1;
    // The running timer still has the old period, so sending is started again after the interval
    // is changed. That start sends a packet at once, which is why the capture is cleared only
    // afterwards.
    ov_lspoam_initiate_periodic_bfd(s);
    g_sent.clear();
    RunUntil(lspoamd_test::g_now + 20);
    EXPECT_EQ(g_sent.size(), 20u);
}

TEST_F(BfdSessions, SessionsAtAnInterfaceIntervalShareItsTimerArray)
{
    // The arrays must exist before the session is created, since the session picks one when it
    // starts to send. Without them it would fall back to a timer of its own, as in the tests
    // above.
    ov_lspoam_iface_timer_arrays_create(i);
    ASSERT_NE(i->tarrays[0], nullptr);
    ov_bfd_session* s = Vccv();
    EXPECT_EQ(s->tx_array, i->tarrays[1]); // the slow interval
    EXPECT_EQ(s->tx_timer, nullptr);
    g_sent.clear();
    RunUntil(lspoamd_test::g_now + 3000);
    EXPECT_EQ(g_sent.size(), 3u);
    s->tx_interval = 100;
    // Starting again moves the session from the slow array to the one for the interface's 100 ms.
    ov_lspoam_initiate_periodic_bfd(s);
    EXPECT_EQ(s->tx_array, i->tarrays[0]);
    g_sent.clear();
    RunUntil(lspoamd_test::g_now + 1000);
    // An array ticks at the full interval: 10 sends in a second, where a timer of the session's
    // own at 90 ms would make 11.
    EXPECT_EQ(g_sent.size(), 10u);
    // The session hangs on one of the arrays, so it is stopped before they are released.
    ov_lspoam_stop_vccv_bfd_for_tunnel(s->mpls->svc, 0);
    ov_lspoam_iface_timer_arrays_release(i);
}

TEST_F(BfdSessions, AFlappingSessionSendsItsCountdownWhileUpThenFallsSilent)
{
    // Both settings are made before the session exists, so they apply from its start.
    i->flap = 4;
    i->tx_ms = 200;
    ov_bfd_session* s = Vccv();
    Ctrl c;
    c.state = BFD_INIT;
    c.rx_us = 100000;
    Receive(s, c);
    ASSERT_EQ(ov_bfd_state(s), BFD_UP);
    EXPECT_EQ(s->tx_timer != nullptr, true);
    // The packet sent on the change to Up is already counted here. At about 200 ms, five seconds
    // would hold more than twenty sends, so a difference of 4 shows that the countdown ended them.
    size_t before = g_sent.size();
    RunUntil(lspoamd_test::g_now + 5000);
    // Four more while up, then nothing.
    EXPECT_EQ(g_sent.size() - before, 4u);
    EXPECT_TRUE(Logged("Flapping enabled, STOP Sending Packets"));
}

// ---- the state machine against a model of RFC 5880 6.8.6 ---------------------------------------------

uint32_t Model(uint32_t state, uint32_t event)
{
    // The model covers only the next state, without diagnostics, timers or flags. It knows the
    // four received peer states and the detection timeout; another event leaves the state as it
    // is.
    const uint32_t down = BFD_DOWN, init = BFD_INIT, up = BFD_UP;
    switch (state) {
    case BFD_ADMIN_DOWN:
        // No packet from the peer leads out of an administrative down.
        return state;
    case BFD_DOWN:
        // A received Up changes nothing in Down: the peer has to be seen in Down or Init first.
        // The S-BFD exception is not in the model but added by the table test.
        return event == PEER_DOWN ? init : event == PEER_INIT ? up : state;
    case BFD_INIT:
        if (event == PEER_ADMIN_DOWN || event == DETECT_CTRL_TIMEOUT)
            return down;
        return event == PEER_INIT || event == PEER_UP ? up : state;
    // Up ends here, and so would a state the model does not know. Callers therefore must not pass
    // BFD_AWAITING_IP.
    default:
        return event == PEER_ADMIN_DOWN || event == PEER_DOWN || event == DETECT_CTRL_TIMEOUT ? down : state;
    }
}

// The daemons' one table, state by event under every fact, against RFC 5880
// 6.8.6 (the model above; an S-BFD initiator goes up from Down on Up, RFC
// 7880 7.2), 6.8.5 (the Echo function's detection time), the session's own
// events and the MPLS-TP faults of tpoamd's sessions (RFC 6428); every cell
// of 6.8.6 and of the detection time has its row.
TEST(BfdTable, TheTableIsRfc5880Section6_8_6)
{
    const ov_st_table* table = ov_bfd_machine();
    int cells = 0;
    for (uint32_t state = BFD_ADMIN_DOWN; state <= BFD_AWAITING_IP; state++) {
        for (uint32_t event = 0; event < BFD_EVENT_COUNT; event++) {
            // These two are markers of the enumeration and not events that a session receives.
            if (event == UNKNOWN_EVENT || event == MAX_EVENT) continue;
            for (ov_st_facts facts = 0; facts <= (BFD_FACT_SBFD | BFD_FACT_ADMIN); facts++) {
                const bool running = state == BFD_DOWN || state == BFD_INIT || state == BFD_UP;
                // Unless a branch below says otherwise, a cell is expected to leave the state
                // alone. That includes received states and timeouts while an address is awaited.
                uint32_t want = state;
                // This relies on the order of the enumeration: the events of the model are those
                // up to DETECT_CTRL_TIMEOUT.
                if (event <= DETECT_CTRL_TIMEOUT && state != BFD_AWAITING_IP) {
                    want = Model(state, event);
                    if (state == BFD_DOWN && event == PEER_UP && (facts & BFD_FACT_SBFD)) want = BFD_UP;
                } else if (event == DETECT_ECHO_TIMEOUT) {
                    want = state == BFD_UP ? uint32_t(BFD_DOWN) : state;
                } else if (event == SESS_STOP || event == BFD_EV_FORCE_DOWN) {
                    // A stop works only on the three running states, whereas a forced down leads
                    // to Down from every state, administrative down and awaiting an address
                    // included.
                    want = running || event == BFD_EV_FORCE_DOWN ? uint32_t(BFD_DOWN) : state;
                } else if (event == IP_ADDR_REMOVED) {
                    want = BFD_AWAITING_IP;
                } else if (event == IP_ADDR_RECIEVED) {
                    want = BFD_DOWN;
                } else if (event == BFD_EV_START) {
                    want = (facts & BFD_FACT_ADMIN) ? BFD_ADMIN_DOWN : BFD_DOWN;
                } else if (event == BFD_EV_ADMIN_DOWN) {
                    want = state == BFD_UP ? uint32_t(BFD_ADMIN_DOWN) : state;
                } else if (event == BFD_EV_ADMIN_UP) {
                    want = state == BFD_ADMIN_DOWN ? uint32_t(BFD_INIT) : state;
                } else if (event == BFD_EV_PATH_DOWN) {
                    want = state == BFD_INIT || state == BFD_UP ? uint32_t(BFD_DOWN) : state;
                } else if (event == BFD_EV_MISCONNECTED) {
                    want = state == BFD_UP ? uint32_t(BFD_DOWN) : state;
                }
                // The lookup may find no row. That is an error only for the cells of the RFC
                // procedure; elsewhere it means the same as a row marked OV_ST_UNCHANGED, and both
                // are read as the old state.
                const ov_st_row* row = ov_st_find(table, int(state), int(event), facts);
                if (event <= DETECT_CTRL_TIMEOUT && state != BFD_AWAITING_IP) {
                    EXPECT_NE(row, nullptr) << ov_bfd_state_names[state] << " x " << ov_bfd_event_names[event];
                }
                const uint32_t next = row == nullptr || row->next == OV_ST_UNCHANGED ? state : uint32_t(row->next);
                EXPECT_EQ(next, want) << ov_bfd_state_names[state] << " x " << ov_bfd_event_names[event] << " facts "
                                      << facts;
                cells += row != nullptr;
            }
        }
    }
    // Guards against a run in which the lookups find nothing at all, where the cells expected to
    // stay unchanged would still agree.
    EXPECT_GT(cells, 0);
}

// RFC 5880 6.8.5: an Up session whose Echo detection time passes goes down
// with diagnostic 2 (it used to report Down and stay Up).
TEST_F(BfdSessions, AnEchoDetectionTimeoutTakesTheSessionDown)
{
    ov_bfd_session* s = Vccv();
    ASSERT_NE(s, nullptr);
    ov_st_init(&s->state, BFD_UP);
    EXPECT_EQ(ov_bfd_fsm_event(s, DETECT_ECHO_TIMEOUT), BFD_DOWN);
    EXPECT_EQ(ov_bfd_state(s), BFD_DOWN);
    EXPECT_EQ(s->local_diag, BFD_DIAG_ECHO_FAILED);
}

// The session machine as it behaves: each state by each event through the
// machine on a session of its own (what it returned, the session after,
// the frames sent and the log lines), then the session's own events through
// their applier under each fact.
TEST_F(BfdSessions, MachineGolden)
{
    i->disc_max = 1000;  // a session per cell
    std::string got;
    uint32_t pw = 1;
    for (uint32_t state = BFD_ADMIN_DOWN; state <= BFD_AWAITING_IP; state++)
        for (uint32_t event = 0; event <= BFD_EV_ADMIN_UP; event++) {
            // A new session for each cell keeps timers, flags and diagnostics of one event out of
            // the next.
            ov_bfd_session* s = Vccv(pw++);
            ASSERT_NE(s, nullptr);
            ov_st_init(&s->state, int(state));
            // The Poll flag is dropped for cells that begin in Up, so that one reported afterwards
            // was set by the event.
            if (state == BFD_UP) s->flags &= uint16_t(~BFD_SESS_POLL);
            // Logs and sends are measured from here, after creation and setup, because starting
            // the session produces both.
            lspoamd_test::g_logs.clear();
            const size_t sent = g_sent.size();
            const int result = ov_bfd_fsm_event(s, event);
            got += std::string(ov_bfd_state_names[state]) + " x " + ov_bfd_event_names[event] + " -> " +
                   std::to_string(result);
            // Once the machine reports the session as deleted the pointer must not be followed, so
            // only the result is written for such a cell.
            if (result != BFD_SESSION_DELETED)
                got += std::string(", ") + ov_bfd_state_names[ov_bfd_state(s)] + " diag " +
                       std::to_string(s->local_diag) + ((s->flags & BFD_SESS_POLL) ? " poll" : "") + ", tx " +
                       std::to_string(s->desired_min_tx) + "/" + std::to_string(s->tx_interval) + " ms";
            got += ", sent " + std::to_string(g_sent.size() - sent) + "\n";
            // The logged lines end in a newline of their own, so none is added.
            for (const std::string& line : lspoamd_test::g_logs) got += "    log " + line;
        }
    for (uint32_t state = BFD_ADMIN_DOWN; state <= BFD_AWAITING_IP; state++)
        for (uint32_t event = BFD_EV_START; event <= BFD_EV_ADMIN_UP; event++)
            for (const uint16_t admin : {uint16_t(0), uint16_t(BFD_SESS_ADMIN)}) {
                ov_bfd_session* s = Vccv(pw++);
                ASSERT_NE(s, nullptr);
                ov_st_init(&s->state, int(state));
                // The administrative flag is the fact that decides where a start leads: to Down
                // without it, to administrative down with it.
                s->flags = uint16_t((s->flags & ~BFD_SESS_ADMIN) | admin);
                lspoamd_test::g_logs.clear();
                got += std::string(ov_bfd_state_names[state]) + " x own " + ov_bfd_event_names[event] +
                       (admin ? " (admin down)" : "") + " -> " + ov_bfd_state_names[ov_bfd_apply(s, event)] +
                       ", logs " + std::to_string(lspoamd_test::g_logs.size()) + "\n";
            }
    // The text depends on state and event names, log wording, send counts and the order of the
    // loops. A deliberate change to one of them needs the golden file changed with it.
    EXPECT_EQ(got, testsupport::SourceText(LSPOAMD_TEST_DIR "/data/bfd_machine.golden"));
}

// Only the applier sets a session's state: the machine's table, applied in
// ov_bfd_fsm_event to RFC 5880's events and in ov_bfd_apply to the
// session's own (its start, the event service's requests, the interface's
// stop); nothing else of the daemon writes the state.
TEST(BfdTable, OnlyTheAppliersSetTheState)
{
    const std::string header = testsupport::SourceText("kestos/lspoamd/include/ov_bfd.h");
    // The match is on the exact text, indentation included, so reformatting this declaration fails
    // the test too.
    EXPECT_NE(header.find("    struct ov_st_state state;"), std::string::npos);
    using Counts = std::map<std::string, unsigned>;
    // The result maps file names to counts, so a third call is caught in the state machine's own
    // file as well as a first one in another. Only .c files are searched; tests may set states
    // directly.
    EXPECT_EQ(testsupport::Occurrences("kestos/lspoamd", ".c", "ov_st_apply("), (Counts{{"ov_bfd_fsm.c", 2}}));
    EXPECT_EQ(testsupport::Occurrences("kestos/lspoamd", ".c", "ov_st_init("), Counts{});
    EXPECT_EQ(testsupport::Occurrences("kestos/lspoamd", ".c", "ov_st_value_"), Counts{});
}

TEST_F(BfdSessions, TheMachineFollowsTheModelOverRandomRuns)
{
    // The fixed seed makes each execution draw the same events, so a failure can be repeated from
    // its run and step number.
    std::mt19937 rng(5880);
    const uint32_t events[] = {PEER_ADMIN_DOWN, PEER_DOWN, PEER_INIT, PEER_UP, DETECT_CTRL_TIMEOUT};
    ov_bfd_session* s = Vccv();
    ASSERT_NE(s, nullptr);
    int ups = 0;
    for (int run = 0; run < 40; run++) {
        // Runs 0, 7, 14 and so on begin in administrative down and must stay there through all 50
        // events.
        ov_st_init(&s->state, run % 7 == 0 ? BFD_ADMIN_DOWN : BFD_DOWN);
        for (int step = 0; step < 50; step++) {
            uint32_t ev = events[rng() % 5];
            // The expected state has to be worked out before the event is delivered, because the
            // model needs the state the session is about to leave.
            uint32_t want = Model(ov_bfd_state(s), ev);
            uint32_t before = ov_bfd_state(s);
            int result = ov_bfd_fsm_event(s, ev);
            ASSERT_EQ(ov_bfd_state(s), want) << "run " << run << " step " << step << " " << ov_bfd_event_names[ev]
                                      << " in " << ov_bfd_state_names[before];
            EXPECT_EQ(uint32_t(result), want);
            // On entering Up the session returns from the slow rate to the interface's interval,
            // and it announces the change with a Poll.
            if (want == BFD_UP && before != BFD_UP) {
                ups++;
                EXPECT_TRUE(s->flags & BFD_SESS_POLL);
                EXPECT_EQ(s->desired_min_tx, i->tx_ms);
            }
            // Only a fall from Init or Up is checked. An event that leaves the session in Down
            // gives no new diagnostic to compare.
            if (before != BFD_DOWN && before != BFD_ADMIN_DOWN && want == BFD_DOWN) {
                int diag = ev == DETECT_CTRL_TIMEOUT ? int(BFD_DIAG_DETECT_EXPIRED) : int(BFD_DIAG_NEIGHBOR_DOWN);
                EXPECT_EQ(s->local_diag, diag);
                EXPECT_EQ(s->desired_min_tx, 1000u); // the slow interval while down
            }
        }
    }
    // Makes sure that the random runs entered Up often enough for the checks on that transition to
    // mean something.
    EXPECT_GT(ups, 10);
    // Only an S-BFD initiator goes up from Down on a received Up.
    ov_st_init(&s->state, BFD_DOWN);
    EXPECT_EQ(ov_bfd_fsm_event(s, PEER_UP), BFD_DOWN);
    EXPECT_TRUE(Logged("FSM: No State-Transition"));
    // Addresses: away to awaiting IP, back to Down sending again.
    ov_st_init(&s->state, BFD_UP);
    EXPECT_EQ(ov_bfd_fsm_event(s, IP_ADDR_REMOVED), BFD_AWAITING_IP);
    EXPECT_EQ(s->tx_timer, nullptr);
    // While the address is missing, even a received Up has no effect; the return of the address is
    // what leads back to Down and restarts the timer.
    EXPECT_EQ(ov_bfd_fsm_event(s, PEER_UP), BFD_AWAITING_IP);
    size_t sent = g_sent.size();
    EXPECT_EQ(ov_bfd_fsm_event(s, IP_ADDR_RECIEVED), BFD_DOWN);
    EXPECT_GT(g_sent.size(), sent);
    EXPECT_NE(s->tx_timer, nullptr);
}

TEST_F(BfdSessions, ARepeatedPacketOnlyResetsTheMissedCount)
{
    ov_bfd_session* s = Vccv();
    Ctrl c;
    c.state = BFD_DOWN;
    // This first packet is handled in full and becomes the one that later packets are compared
    // with.
    Receive(s, c);
    ASSERT_EQ(ov_bfd_state(s), BFD_INIT);
    ov_st_init(&s->state, BFD_DOWN); // a repeat must not move it again
    // A nonzero count is planted so that the 0 below can only come from the repeated packet.
    s->missed = 5;
    Receive(s, c);
    EXPECT_EQ(ov_bfd_state(s), BFD_DOWN);
    EXPECT_EQ(s->missed, 0);
    // A Poll is answered with a Final in the next packet, and only then.
    c.flags = OV_BFD_FLAG_P;
    // The Poll flag makes this packet differ from the previous one, so it is not passed over as a
    // repeat.
    Receive(s, c);
    EXPECT_TRUE(s->flags & BFD_SESS_FINAL);
    EXPECT_EQ(ov_lspoam_bfd_state_flags(s) & OV_BFD_FLAG_F, OV_BFD_FLAG_F);
    // Sending is what uses up the Final. The flag lasts until a packet has carried it and is then
    // cleared, so one Poll gets one Final.
    ASSERT_GT(ov_lspoam_send_triggered_bfd(s), 0);
    EXPECT_FALSE(s->flags & BFD_SESS_FINAL);
}

TEST_F(BfdSessions, AnLspSessionThatGoesDownIsReplacedByANewBootstrap)
{
    std::vector<uint32_t> boots;
    // The hooks are plain function pointers and their lambdas cannot capture, so they reach the
    // test's data through statics. These outlive the test and are set anew on each run.
    static std::vector<uint32_t>* seen;
    seen = &boots;
    ov_lspoam_bfd_ping_hooks hooks{};
    hooks.start = [](ov_lspoam_svc*, ov_lspoam_ping_config* cfg, uint32_t disc) -> void* {
        EXPECT_TRUE(cfg->periodic);
        EXPECT_FALSE(cfg->include_pad || cfg->include_vendor || cfg->include_dsmap);
        seen->push_back(disc);
        // The handle is opaque to the daemon, so the discriminator cast to a pointer will do. It
        // is nonzero, and the hooks here do not follow it.
        return reinterpret_cast<void*>(uintptr_t(disc));
    };
    static int stops, destroys;
    stops = destroys = 0;
    hooks.stop = [](void*) { stops++; };
    hooks.destroy = [](void*) { destroys++; };
    ov_lspoam_bfd_set_ping_hooks(&hooks);
    ov_lspoam_svc* in = Service(2048, 5000, FecLdp(0x0A0A0A0A), LSPOAM_FN_LSP_BFD);
    auto* h = static_cast<ov_bfd_holder*>(ov_lspoam_start_mpls_bfd_for_ingress_tunnel(in));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(boots.size(), 1u);
    ov_bfd_session* s = h->session;
    EXPECT_EQ(boots[0], s->my_disc);
    EXPECT_TRUE(s->mpls->bootstrap);
    EXPECT_EQ(s->tx_timer, nullptr); // not started before the first answer
    // The egress answers over UDP: that starts the session.
    Ctrl c;
    c.my = 0x4444;
    c.your = s->my_disc;
    c.state = BFD_DOWN;
    Bytes w = c.Wire();
    ov_bfd_rx_info rx{w.data(), 24, 0x0A000002, 0x0A000001, 49200, 4784, 0, 3, 0, 0};
    ASSERT_EQ(ov_lspoam_bfd_rx(i, &rx), 0);
    EXPECT_EQ(s->your_disc, 0x4444u);
    EXPECT_EQ(ntohl(s->peer.u.prefix4.s_addr), 0x0A000002u);
    EXPECT_EQ(ov_bfd_state(s), BFD_INIT);
    EXPECT_NE(s->tx_timer, nullptr);
    c.state = BFD_UP;
    w = c.Wire();
    rx.ctrl = w.data();
    // A packet that finds the session in Init ends the echo requests.
    ASSERT_EQ(ov_lspoam_bfd_rx(i, &rx), 0);
    EXPECT_EQ(ov_bfd_state(s), BFD_UP);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(s->mpls->bootstrap);
    ASSERT_EQ(ov_lspoam_bfd_rx(i, &rx), 0);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(Logged("LSP Ping bootstrapping for the BFD session is complete"));
    // The peer goes down: a new session and a new bootstrap.
    c.state = BFD_DOWN;
    w = c.Wire();
    // Assigning a new vector replaces the buffer of the old one, so the descriptor has to be
    // pointed at the new bytes each time.
    rx.ctrl = w.data();
    ASSERT_EQ(ov_lspoam_bfd_rx(i, &rx), 0);
    EXPECT_EQ(destroys, 1);
    ASSERT_EQ(boots.size(), 2u);
    // The session that went down has been freed together with its holder, so the replacement is
    // fetched from the service and the old pointer is not used again.
    auto* h2 = static_cast<ov_bfd_holder*>(in->ct->service_data[OV_LSPOAM_SERVICE_LSP_BFD]);
    ASSERT_NE(h2, nullptr);
    EXPECT_EQ(h2->session->my_disc, boots[1]);
    // The replacement has its own discriminator, so packets meant for the old session do not match
    // the new one.
    EXPECT_NE(boots[1], boots[0]);
    EXPECT_TRUE(Logged("BFD-MPLS Session went DOWN. Stopping BFD for Ingress tunnel."));
    ov_lspoam_stop_mpls_bfd_for_tunnel(in, 0);
    EXPECT_EQ(destroys, 2);
    ov_lspoam_bfd_set_ping_hooks(nullptr);
}

TEST_F(BfdSessions, AnEgressSessionIsMadeByTheBootstrapRequestAndEndsWhenThePeerGoesDown)
{
    // Three services for the three answers: an egress with the BFD function, which is accepted,
    // one without that function, and an ingress, which are both refused.
    ov_lspoam_svc* eg = Service(2049, 16, FecLdp(0x0A0A0A0C), LSPOAM_FN_LSP_BFD);
    ov_lspoam_svc* no_bfd = Service(4097, 17, FecLdp(0x0A0A0A0D), 0);
    ov_lspoam_svc* in = Service(2048, 18, FecLdp(0x0A0A0A0E), LSPOAM_FN_LSP_BFD);
    lspoamd_test::g_logs.clear();
    EXPECT_EQ(ov_lspoam_bootstrap_bfd_mpls_session(no_bfd, i, 5, 0x0A000002), -1);
    EXPECT_EQ(ov_lspoam_bootstrap_bfd_mpls_session(in, i, 5, 0x0A000002), -1);
    EXPECT_TRUE(Logged("Rejecting new session bootstrap request. Either the tunnel is not Egress"));
    ASSERT_EQ(ov_lspoam_bootstrap_bfd_mpls_session(eg, i, 5, 0x0A000002), 0);
    ov_bfd_session* s = ov_lspoam_bfd_holder_of(eg)->session;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->your_disc, 5u);
    EXPECT_EQ(ntohl(s->peer.u.prefix4.s_addr), 0x0A000002u);
    EXPECT_EQ(s->where, BFD_IN_TABLE);
    EXPECT_TRUE(s->mpls->udp_mode); // no ingress on this FEC: plain UDP to the ingress
    // The same discriminator again: the session stays; another one ends it.
    EXPECT_EQ(ov_lspoam_bootstrap_bfd_mpls_session(eg, i, 5, 0x0A000002), -1);
    EXPECT_TRUE(Logged("Alraedy a BFD session exists for this tunnel"));
    EXPECT_EQ(ov_lspoam_bfd_holder_of(eg)->session, s);
    // The changed discriminator ends the old session, yet the call still returns -1. The new
    // session is made only when the request is repeated.
    EXPECT_EQ(ov_lspoam_bootstrap_bfd_mpls_session(eg, i, 6, 0x0A000002), -1);
    EXPECT_EQ(ov_lspoam_bfd_holder_of(eg), nullptr);
    ASSERT_EQ(ov_lspoam_bootstrap_bfd_mpls_session(eg, i, 6, 0x0A000002), 0);
    s = ov_lspoam_bfd_holder_of(eg)->session;
    EXPECT_EQ(s->your_disc, 6u);
    // Up, then the ingress goes down: the egress session ends.
    ov_st_init(&s->state, BFD_UP);
    // Unlike an ingress, an egress does not bootstrap again by itself. The session is freed inside
    // this call, so from here on only the holder lookup may be used.
    EXPECT_EQ(ov_bfd_fsm_event(s, PEER_DOWN), BFD_SESSION_DELETED);
    EXPECT_EQ(ov_lspoam_bfd_holder_of(eg), nullptr);
    EXPECT_TRUE(Logged("BFD-MPLS Session went DOWN. Stopping BFD for Egress tunnel."));
}

TEST_F(BfdSessions, AnUnresolvedNextHopIsRetriedEveryFiveSeconds)
{
    i->nh_valid = 0;
    i->gateway = 0x0A0000FE; // nothing answers for it on this interface
    ov_bfd_session* s = Vccv();
    ASSERT_NE(s, nullptr);
    // The session exists although it cannot send: the retry timer runs in place of the transmit
    // timer.
    EXPECT_NE(s->retry_timer, nullptr);
    EXPECT_EQ(s->tx_timer, nullptr);
    size_t arps = 0;
    lspoamd_test::g_logs.clear();
    RunUntil(lspoamd_test::g_now + 15000);
    for (auto& l : lspoamd_test::g_logs)
        arps += l.find("Sending ARP for") != std::string::npos;
    // One attempt every 5 s makes three in 15 s. The attempt made at creation is not among them,
    // because the log was cleared afterwards.
    EXPECT_EQ(arps, 3u);
    EXPECT_TRUE(g_sent.empty());
    // Resolved: the next retry starts transmission and the retries end.
    i->nh_valid = 1;
    ov_bfd_mpls_session_init(s);
    EXPECT_NE(s->tx_timer, nullptr);
}

TEST_F(BfdSessions, AddressResolutionNamesTheInterfaceKind)
{
    interface con{};
    con.ifindex = 9;
    strcpy(con.name, "con0");
    i->gateway = 0x0A0000FE; // nothing answers for it
    const struct {
        uint8_t kind;
        interface* held;
        const char* text;
    } rows[] = {
        // A connected interface with MPLS up holds its own kernel interface.
        {OV_LSPOAM_IF_KIND_CONNECTED, &ifp, "Sending ARP for connected iface: bfd0, 7 [a0000fe]"},
        {OV_LSPOAM_IF_KIND_CONNECTED, nullptr, "Sending ARP for connected iface: bfd0, 7 [a0000fe]"},
        {OV_LSPOAM_IF_KIND_UNCONNECTED, &con, "Sending ARP for unconnected iface: con0, 9 [a0000fe]"},
        {OV_LSPOAM_IF_KIND_UNCONNECTED, nullptr, "Sending ARP for connected iface: bfd0, 7 [a0000fe]"},
    };
    for (auto& r : rows) {
        lspoamd_test::g_logs.clear();
        i->kind = r.kind;
        i->con_ifp = r.held;
        EXPECT_EQ(ov_bfd_iface_resolve_next_hop(i), -1);
        EXPECT_TRUE(lspoamd_test::Logged(r.text)) << r.text;
    }
    // The held interface is a local of this test, so the pointer is cleared before the fixture
    // goes on to use it.
    i->con_ifp = nullptr;
}

TEST_F(BfdSessions, AnInitiatorWithoutLabelsSendsRawIpThroughTheImplicitNullWriter)
{
    i->bfd->ipv4_ready = 1;
    i->bfd->ipv4_src.family = PREFIX_AF_INET;
    i->bfd->ipv4_src.prefixlen = 32;
    i->bfd->ipv4_src.u.prefix4.s_addr = htonl(0x0A000001);
    auto* cfg = static_cast<sbfd_initiator_config*>(
        pal_mem_zalloc(MTYPE_OV_SBFD_INITIATOR, sizeof(sbfd_initiator_config) + sizeof(sbfd_label_entry)));
    *cfg = sbfd_initiator_config{9, 0x99, 77, 2000, 0x0A000009, 5, 1};
    // The only label is implicit null, so the stack is empty and the frame starts directly with
    // its IPv4 header.
    cfg->labels[0] = {3, 0, 255};
    ASSERT_EQ(add_sbfd_static_initiator(i, 9, cfg), 0);
    ov_sbfd_static_initiator* init = ov_lspoam_sbfd_initiator_find(i, 9);
    ASSERT_TRUE(init && init->session);
    ov_bfd_session* s = init->session;
    EXPECT_TRUE(s->mpls->raw_ip_mode);
    // The configured 2000 ms lies above the one-second floor and is used as it is, unlike the 300
    // ms of the golden request.
    EXPECT_EQ(s->tx_interval, 2000u); // its own interval, at least 1 s
    ASSERT_FALSE(g_sent.empty());
    const Sent& p = g_sent.back();
    EXPECT_EQ(p.fd, kNullFd);
    EXPECT_EQ(p.protocol, 0x0800);
    // 20 bytes of IPv4, 8 of UDP and 24 of control packet. The offsets below follow from that: the
    // destination port is at 20 + 2, the flags at 28 + 1, the multiplier at 28 + 2 and Required
    // Min RX at 28 + 16.
    ASSERT_EQ(p.bytes.size(), 52u);
    EXPECT_EQ(p.bytes[8], 1);                     // IP TTL
    EXPECT_EQ(ov_get16(&p.bytes[22]), SBFD_UDP_PORT);
    EXPECT_EQ(p.bytes[29] & OV_BFD_FLAG_D, OV_BFD_FLAG_D);
    EXPECT_EQ(p.bytes[30], 5);                    // the initiator's multiplier
    EXPECT_EQ(ov_get32(&p.bytes[44]), 0u);        // Required Min RX
    // A second enable for the same index is refused.
    auto* again = static_cast<sbfd_initiator_config*>(pal_mem_zalloc(MTYPE_OV_SBFD_INITIATOR, sizeof(sbfd_initiator_config)));
    EXPECT_EQ(add_sbfd_static_initiator(i, 9, again), -1);
    // A refused configuration has not been taken over, so the caller frees it.
    pal_mem_free(MTYPE_OV_SBFD_INITIATOR, again);
}

TEST_F(BfdSessions, APausedSessionDeletedComesBackPaused)
{
    ov_bfd_session* s = Vccv(1);
    ov_lspoam_svc* svc = s->mpls->svc;
    s->peer.u.prefix4.s_addr = htonl(0x0A000009);
    s->flags |= BFD_SESS_TX_PAUSE;
    // The discriminator is copied now because the stop two lines on frees the session.
    uint32_t disc = s->my_disc;
    // The pause is remembered under the local and peer addresses and not under the discriminator
    // or the service, so it outlasts the session and applies to a later one with the same pair.
    ov_bfd_paused_session_remember(i, s);
    ov_lspoam_stop_vccv_bfd_for_tunnel(svc, 0);
    EXPECT_EQ(ov_bfd_session_find_by_disc(i, disc), nullptr);
    // The same local and peer address: paused at once, no sending.
    auto* h = static_cast<ov_bfd_holder*>(ov_lspoam_start_vccv_bfd_for_tunnel(svc));
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->session->flags & BFD_SESS_TX_PAUSE); // peer 0.0.0.0: another key
    ov_lspoam_stop_vccv_bfd_for_tunnel(svc, 0);
    ov_bfd_session* t = ov_bfd_mpls_session_create(svc, 0, 0x0A000009);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->flags & BFD_SESS_TX_PAUSE);
    ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_delete(&i->tunnels, t->my_disc);
    ov_bfd_session_free(t);
}

} // namespace
