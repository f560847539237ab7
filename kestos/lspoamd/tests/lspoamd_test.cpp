// lspoamd in-process: thread selection, label stacks, the interface set as
// the library writes it (plain and CPF alike), router and interface
// replies through the framed channel, the worker packet queue, tunnels
// from NSM with their negotiation and transport labels, and the sockets
// over a veth pair in a namespace.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "daemon_process.h"
#include "eFakeDaemon.h"
#include "eLSPOAMInterface.h"
#include "eLSPOAMOvOSSendRecvThread.h"
#include "eLSPOAMRouter.h"
#include "ov_bytes.h"
#include "ov_lspoam.h"
#include "ov_lspoam_oam.h"
#include "ov_nsm_msg.h"
#include "ov_ring.h"
#include "ov_timer_array.h"
#include "pal_memory.h"

#include "lspoamd_test_support.h"
#include "testsupport/netlab.h"
#include "testsupport/sourceTree.h"

namespace {

using namespace lspoamd_test;

// ---- threads ------------------------------------------------------------

TEST(LspoamThreads, WorkerCountFollowsTheCores)
{
    const struct {
        int cores, workers;
    } rows[] = {{1, 2}, {2, 2}, {3, 2}, {4, 6}, {8, 14}};
    for (auto r : rows)
        EXPECT_EQ(ov_lspoam_override_no_child_threads(r.cores), r.workers) << r.cores;
}

TEST(LspoamThreads, SelectorSpreadsRouterAndInterfaceByPort)
{
    ov_msg_runtime_init(4, 0, 2);
    const struct {
        uint16_t port;
        uint32_t a, b, worker;
    } rows[] = {{2, 3, 5, 3}, {0, 5, 7, 1}, {1, 5, 7, 2}, {0, 0, 0, 1}, {0, 0xFFFFFFFFu, 1, 1}};
    for (auto r : rows) {
        ov_port_set(r.port);
        EXPECT_EQ(ov_lspoam_select_thread(r.a, r.b), r.worker) << r.port << " " << r.a << " " << r.b;
    }
    // Event-service paths: {101, router, 102, interface}, one level deeper in CPF.
    ov_port_set(0);
    const uint32_t ids[] = {101, 5, 102, 7};
    EXPECT_EQ(ov_lspoam_es_select_thread(4, ids, 0, 0, 0, nullptr), 1);
    EXPECT_EQ(ov_lspoam_es_select_thread(1, ids, 0, 0, 0, nullptr), int(ov_lspoam_select_thread(0, 0)));
    ov_port_set(OV_PORT_NONE);
    ov_msg_runtime_free();
}

// S-BFD responder and initiator messages go to the worker that received
// the interface message of their interface (the id path's words 2 and 4).
TEST(LspoamThreads, SbfdMessagesReachTheWorkerOfTheirInterface)
{
    ov_msg_runtime_init(6, 0, 2);
    const uint32_t router = 5, iface = 9;
    const Bytes path = U32s({7, 0, 101, router, 102, iface, 104, 1});
    Bytes responder = path, initiator = path;
    responder.resize(path.size() + 12, 0);
    initiator.resize(path.size() + 20, 0);
    for (uint16_t port : {0, 1, 2}) {
        ov_port_set(port);
        Bytes set = Msg(2, 1, U32s({router, iface}));
        int owner = ov_lspoam_frame_select_thread(set.data(), int(set.size()));
        EXPECT_EQ(owner, int(ov_lspoam_select_thread(router, iface))) << port;
        const struct {
            uint8_t code, sub;
            const Bytes& payload;
        } rows[] = {{6, 1, responder}, {7, 1, initiator}, {7, 3, initiator}, {6, 2, responder}};
        for (auto& r : rows) {
            Bytes f = Msg(r.code, r.sub, r.payload);
            EXPECT_EQ(ov_lspoam_frame_select_thread(f.data(), int(f.size())), owner)
                << "port " << port << " code " << int(r.code) << " sub " << int(r.sub);
        }
        // Too short for the path: still a worker (its handler answers 4).
        Bytes shorter = Msg(6, 1, U32s({7, 0, 101}));
        EXPECT_EQ(ov_lspoam_frame_select_thread(shorter.data(), int(shorter.size())), port % 6 + 1);
        // The port option stays on the master thread.
        Bytes option = Msg(4, 1, U32s({0, 0x01000000}));
        EXPECT_EQ(ov_lspoam_frame_select_thread(option.data(), int(option.size())), 0);
    }
    ov_port_set(OV_PORT_NONE);
    ov_msg_runtime_free();
}

// ---- label stacks -------------------------------------------------------

TEST(LspoamLabels, StacksAreWrittenWithTrafficClassSevenAndNoImplicitNull)
{
    const struct {
        uint32_t outer, inner;
        int has_outer, has_inner, ra, ach;
        Bytes bytes;
        int entries;
    } rows[] = {
        {100, 0, 1, 0, 0, 0, {0x00, 0x06, 0x4F, 0xFF}, 1},
        {100, 200, 1, 1, 0, 0, {0x00, 0x06, 0x4E, 0xFF, 0x00, 0x0C, 0x8F, 0x01}, 2},
        {100, 200, 1, 1, 1, 0, {0x00, 0x06, 0x4E, 0xFF, 0x00, 0x00, 0x1E, 0x01, 0x00, 0x0C, 0x8F, 0x01}, 3},
        {0, 200, 0, 1, 0, 1, {0x00, 0x0C, 0x8F, 0x01, 0x10, 0x00, 0x00, 0x07}, 1},
    };
    for (auto& r : rows) {
        stream* s = stream_create(64);
        int n = ov_mpls_oam_encode_mpls_label_stack(s, r.outer, r.inner, r.has_outer, r.has_inner, r.ra, r.ach, 255,
                                                    1, LSPOAM_ACH_BFD);
        EXPECT_EQ(n, r.entries);
        EXPECT_EQ(Bytes(s->data, s->data + stream_get_endp(s)), r.bytes);
        stream_destroy(s);
    }
}

TEST(LspoamLabels, ReceivedStacksClassifyByDepthAndRouterAlert)
{
    const uint32_t X = 5000;
    const struct {
        Bytes stack;
        int depth;
        uint32_t outer, bottom;
        uint8_t ra, pos;
    } rows[] = {
        {Stack({{X, true}}), 1, X, X, 0, 0},
        {Stack({{1, false}, {X, true}}), 2, X, X, 1, 2},
        {Stack({{X, false}, {1, true}}), 2, X, 1, 1, 1},
        {Stack({{0, false}, {X, true}}), 2, X, X, 0, 0},
        {Stack({{3, false}, {X, true}}), 2, 3, X, 0, 0},
        {Stack({{0, false}, {1, false}, {X, true}}), 3, X, X, 1, 2},
        {Stack({{X, false}, {7, false}, {1, true}}), 3, X, 1, 1, 1},
        {Stack({{X, false}, {7, false}, {8, false}, {9, true}}), 4, 0, 0, 0, 0},
    };
    for (auto& r : rows) {
        uint32_t outer = 0, bottom = 0;
        uint8_t ra = 9, pos = 9;
        int depth = ov_lspoam_classify_label_stack(r.stack.data(), uint32_t(r.stack.size() / 4), &outer, &bottom,
                                                   &ra, &pos);
        EXPECT_EQ(depth, r.depth);
        EXPECT_EQ(ra, r.ra);
        if (depth < 4) {
            EXPECT_EQ(outer, r.outer);
            EXPECT_EQ(bottom, r.bottom);
            EXPECT_EQ(pos, r.pos);
        }
    }
    // A stack cut before its bottom entry is not read past its bytes.
    Bytes cut = Stack({{X, false}, {X, false}});
    uint32_t o, b;
    uint8_t ra, pos;
    EXPECT_EQ(ov_lspoam_classify_label_stack(cut.data(), 2, &o, &b, &ra, &pos), 0);
    uint32_t* copy = nullptr;
    EXPECT_EQ(ov_lspoam_copy_label_stack(cut.data(), uint32_t(cut.size()), &copy), 0);
    EXPECT_EQ(copy, nullptr);
    Bytes full = Stack({{X, false}, {7, true}, {9, true}});
    EXPECT_EQ(ov_lspoam_copy_label_stack(full.data(), uint32_t(full.size()), &copy), 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy[1], LabelEntry(7, true));
    free(copy);
}

// ---- the interface set as the library writes it ---------------------------

Bytes CpfIfacePayload(const Bytes& plain)
{
    Bytes c(276, 0);
    memcpy(&c[4], &plain[12], 132);
    memcpy(&c[136], &plain[148], 132);
    memcpy(&c[268], &plain[8], 4);
    Put32(c, 272, 5);
    const uint32_t ids[5] = {9, 9, ov_get32(&plain[0]), 9, ov_get32(&plain[4])};
    for (uint32_t w : ids)
        Put32(c, c.size(), w);
    Put32(c, c.size(), ov_get32(&plain[280]));
    Put32(c, c.size(), ov_get32(&plain[144]));
    c.push_back(plain[284]);
    c.push_back(0);
    size_t s = c.size();
    c.resize(s + 83, 0);
    Put32(c, s + 0, plain[332] == 1 ? 1 : 0);
    Put32(c, s + 4, plain[333] == 2 ? 1 : 0);
    c[s + 8] = plain[285] & 1;
    const uint32_t reply_back[5] = {0, 4, 1, 2, 3}; // plain 286 -> RFC numbering
    Put32(c, s + 9, reply_back[plain[286]]);
    c[s + 13] = (plain[285] >> 1) & 1;
    memcpy(&c[s + 14], &plain[288], 4);
    c[s + 18] = (plain[285] >> 2) & 1;
    memcpy(&c[s + 19], &plain[292], 4);
    Put32(c, s + 23, plain[287]);
    c[s + 27] = (plain[285] >> 3) & 1;
    memcpy(&c[s + 28], &plain[296], 4);
    memcpy(&c[s + 32], &plain[300], 8);
    c[s + 40] = (plain[285] >> 4) & 1;
    c[s + 41] = (plain[285] >> 5) & 1;
    c[s + 42] = (plain[285] >> 6) & 1;
    Put32(c, s + 43, plain[334]);
    memcpy(&c[s + 47], &plain[340], 4);
    memcpy(&c[s + (plain[334] == 2 ? 51 : 55)], &plain[336], 4);
    memcpy(&c[s + 59], &plain[308], 24);
    return c;
}

TEST(LspoamIfaceMessage, CpfSetsDecodeToThePlainFormOfTheSameSettings)
{
    Bytes plain = LibraryIfacePayload(3, 5, 77, "eth-if-77", 1);
    Bytes cpf = CpfIfacePayload(plain);
    EXPECT_EQ(cpf.size(), 369u + 20u);
    uint8_t decoded[OV_LSPOAM_IF_PLAIN_LEN];
    ASSERT_EQ(ov_lspoam_cpf_to_plain(cpf.data(), uint32_t(cpf.size()), decoded), 0);
    EXPECT_EQ(Bytes(decoded, decoded + 344), plain);
    // An identifier count other than 5 names router 0, interface 0.
    Bytes four = cpf;
    Put32(four, 272, 4);
    four.erase(four.begin() + 276, four.begin() + 280);
    ASSERT_EQ(ov_lspoam_cpf_to_plain(four.data(), uint32_t(four.size()), decoded), 0);
    EXPECT_EQ(ov_get32(decoded + 0), 0u);
    EXPECT_EQ(ov_get32(decoded + 4), 0u);
    // Counts that run past the bytes are refused.
    Bytes lying = cpf;
    Put32(lying, 272, 0x40000000);
    EXPECT_EQ(ov_lspoam_cpf_to_plain(lying.data(), uint32_t(lying.size()), decoded), -1);
    EXPECT_EQ(ov_lspoam_cpf_to_plain(cpf.data(), uint32_t(cpf.size() - 1), decoded), -1);
}

TEST(LspoamIfaceMessage, EchoSettingsMapTheReplyModes)
{
    const struct {
        uint8_t plain, stored;
    } rows[] = {{1, LSPOAM_REPLY_ACH}, {2, LSPOAM_REPLY_NONE}, {3, LSPOAM_REPLY_UDP}, {4, LSPOAM_REPLY_UDP_RA},
                {9, LSPOAM_REPLY_ACH}};
    for (auto r : rows) {
        ov_lspoam_ping_config cfg;
        ov_lspoam_ping_cfg_default(&cfg);
        Bytes p(344, 0);
        p[286] = r.plain;
        ov_lspoam_ping_cfg_from_iface_msg(&cfg, p.data());
        EXPECT_EQ(cfg.reply_mode, r.stored) << int(r.plain);
    }
}

// ---- the daemon in-process -------------------------------------------------

TEST_F(Daemon, RouterAndInterfaceRepliesWithoutWorkers)
{
    Start();
    const struct {
        Bytes frame;
        int rc;
    } rows[] = {
        {Msg(1, 1, {0, 0, 0, 10, 0, 0}), OV_LSPOAM_RC_SHORT},
        {Msg(1, 1, U32s({10, 1})), OV_LSPOAM_RC_DONE},
        {Msg(1, 1, U32s({10, 2})), OV_LSPOAM_RC_ROUTER_EXISTS},
        {Msg(1, 9, U32s({10, 2})), OV_LSPOAM_RC_BAD_SUBCODE},
        {Msg(2, 1, Bytes(203, 0)), OV_LSPOAM_RC_SHORT},
        {Msg(2, 9, U32s({10, 1})), OV_LSPOAM_RC_BAD_SUBCODE},
        {Msg(2, 2, U32s({10, 99})), OV_LSPOAM_RC_DONE},
        {Msg(2, 2, U32s({77, 99})), OV_LSPOAM_RC_DONE},
        {Msg(2, 2, U32s({10})), OV_LSPOAM_RC_SHORT},
        {Msg(2, 1, LibraryIfacePayload(55, 1, 3, "x", 0), 204), OV_LSPOAM_RC_UNKNOWN_ROUTER},
        {Msg(2, 1, LibraryIfacePayload(10, 1, 3, "gre", 2), 204), OV_LSPOAM_RC_SHORT},
        {Msg(2, 1, LibraryIfacePayload(10, 1, 3, "routed", 1) /* parent set */, 204), -2},
        {Msg(1, 2, U32s({10})), OV_LSPOAM_RC_DONE},
        {Msg(1, 2, U32s({10})), OV_LSPOAM_RC_UNKNOWN_ROUTER},
    };
    int line = 0;
    for (auto& r : rows) {
        line++;
        if (r.rc == -2) // held until NSM reports the interface: no answer yet
            EXPECT_EQ(Silent(r.frame), 0) << line;
        else
            EXPECT_EQ(Ask(r.frame), r.rc) << line;
    }
    // A routed interface without the link under it is refused.
    Bytes orphan = LibraryIfacePayload(11, 1, 3, "routed", 1);
    Put32(orphan, 144, 0);
    EXPECT_EQ(Ask(Msg(1, 1, U32s({11, 0}))), 0);
    EXPECT_EQ(Ask(Msg(2, 1, orphan, 204)), OV_LSPOAM_RC_SHORT);
    uint32_t* cells = ov_counters_current();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells[LSPOAM_STAT_ROUTERS_CONFIGURED], 1u);
}

TEST_F(Daemon, TheLibrarysInterfaceSetIsReadFieldByField)
{
    Start();
    EXPECT_EQ(Ask(Msg(1, 1, U32s({3, 0}))), 0);
    Bytes p = LibraryIfacePayload(3, 5, 77, "eth-if-77", 0);
    EXPECT_EQ(Configure(p, 77, "eth-if-77", 1), OV_LSPOAM_RC_DONE);
    ov_bfd_iface* i = Iface(77, "eth-if-77");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->router_id, 3u);
    EXPECT_EQ(i->iface_id, 5u);
    EXPECT_EQ(i->tx_ms, 300u);
    EXPECT_EQ(i->rx_ms, 700u);
    EXPECT_EQ(i->slow_ms, 1000u);
    EXPECT_EQ(i->mult, 255u);
    EXPECT_EQ(i->flap, 5u);
    EXPECT_EQ(i->disc_min, 1000u);
    EXPECT_EQ(i->disc_next, 1000u);
    EXPECT_EQ(i->disc_max, 2000u);
    EXPECT_EQ(i->cc, LSPOAM_CC_PWACH);
    EXPECT_EQ(i->cv, LSPOAM_CV_PWACH);
    EXPECT_EQ(i->gateway, 0x0A000001u);
    EXPECT_EQ(i->con_id, 77u);
    EXPECT_STREQ(i->con_name, "eth-if-77");
    EXPECT_EQ(i->ping.reply_mode, LSPOAM_REPLY_UDP);
    EXPECT_EQ(i->ping.dest, 0x7F000001u);
    EXPECT_EQ(i->ping.pad_len, 64u);
    EXPECT_EQ(i->ping.vendor, 4242u);
    EXPECT_EQ(i->ping.timeout_ms, 1500u);
    EXPECT_EQ(i->ping.interval_ms, 3000u);
    EXPECT_TRUE(i->ping.periodic && i->ping.validate_fec && i->ping.include_pad && i->ping.include_dsmap &&
                i->ping.ds_flag_n);
    EXPECT_FALSE(i->ping.include_vendor || i->ping.ds_flag_i);
    EXPECT_TRUE(i->ping.drop_pad_in_reply);
    EXPECT_EQ(i->ping.ds_addr_type, 2);
    EXPECT_EQ(i->ping.ds_if_addr, 17u);
    EXPECT_EQ(i->ping.ds_ip, 0x0B000002u);
    EXPECT_TRUE(Logged("Multiplier value is greater than Maximum (255)"));
    // The same id again on the router: 20; the interface taken: 19.
    EXPECT_EQ(Ask(Msg(2, 1, p, 204)), OV_LSPOAM_RC_IF_IN_USE);
    // Router Alert is 2 in the library's numbering.
    EXPECT_EQ(Ask(Msg(2, 2, U32s({3, 5}))), 0);
    Bytes ra = LibraryIfacePayload(3, 6, 78, "eth-if-78", 0);
    ra[332] = 2;
    ra[333] = 1;
    EXPECT_EQ(Configure(ra, 78, "eth-if-78", 1), 0);
    ASSERT_NE(Iface(78, "eth-if-78"), nullptr);
    EXPECT_EQ(Iface(78, "eth-if-78")->cc, LSPOAM_CC_RA);
    EXPECT_EQ(Iface(78, "eth-if-78")->cv, LSPOAM_CV_IPUDP);
}

// The library's own interface enable (the golden frame its handler is held
// to) read by the daemon: the library's router 1, interface 1 on its routed
// item 2 "ROUTED-1" over "eth1" (item 1, gateway 10.0.0.254), vendor value
// 0xDEADBEEF, BFD extra value 4, downstream interface 9, every other
// setting at the library's default.
TEST_F(Daemon, TheLibrarysGoldenInterfaceEnableIsReadAsTheLibraryMeantIt)
{
    Start();
    EXPECT_EQ(Ask(Msg(1, 1, U32s({1, 7}))), OV_LSPOAM_RC_DONE);
    Bytes frame = EmProto_Sim::EFakeDaemon::ReadByteFile(testsupport::SourcePath(PROTOEMU_LSPOAM_TEST_DATA "/interface_enable.hex"));
    ASSERT_EQ(frame.size(), size_t(OV_FRAME_HEAD_LEN + OV_LSPOAM_IF_PLAIN_LEN));
    // The library's port 1 is this daemon's port 0.
    frame[OV_FRAME_OFF_PORT] = 0;
    EXPECT_EQ(Silent(frame), 0); // held until NSM reports "ROUTED-1"
    NsmLink(2, "ROUTED-1", 1);
    auto r = Replies(1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][OV_MSG_OFF_RC], OV_LSPOAM_RC_DONE);
    ov_bfd_iface* i = Iface(2, "ROUTED-1");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->router_id, 1u);
    EXPECT_EQ(i->iface_id, 1u);
    EXPECT_EQ(i->kind, OV_LSPOAM_IF_KIND_UNCONNECTED);
    EXPECT_EQ(i->con_id, 1u);
    EXPECT_STREQ(i->con_name, "eth1");
    EXPECT_EQ(i->gateway, 0x0A0000FEu);
    EXPECT_EQ(i->tx_ms, 1000u);
    EXPECT_EQ(i->rx_ms, 1000u);
    EXPECT_EQ(i->mult, 3u);
    EXPECT_EQ(i->flap, 4u);
    EXPECT_EQ(i->disc_min, 5000u);
    EXPECT_EQ(i->disc_max, 10000u);
    EXPECT_EQ(i->cc, LSPOAM_CC_PWACH);
    EXPECT_EQ(i->cv, LSPOAM_CV_IPUDP);
    EXPECT_EQ(i->ping.reply_mode, LSPOAM_REPLY_ACH);
    EXPECT_EQ(i->ping.dest, 0x7F000001u);
    EXPECT_EQ(i->ping.pad_len, 1u);
    EXPECT_EQ(i->ping.vendor, 0xDEADBEEFu);
    EXPECT_EQ(i->ping.timeout_ms, 2000u);
    EXPECT_EQ(i->ping.interval_ms, 180000u);
    EXPECT_TRUE(i->ping.validate_fec && i->ping.ds_flag_n && i->ping.drop_pad_in_reply);
    EXPECT_FALSE(i->ping.periodic || i->ping.include_pad || i->ping.include_vendor || i->ping.include_dsmap ||
                 i->ping.ds_flag_i);
    EXPECT_EQ(i->ping.ds_addr_type, OV_LSPOAM_DS_IPV4_UNNUMBERED);
    EXPECT_EQ(i->ping.ds_if_addr, 9u);
    EXPECT_EQ(i->ping.ds_ip, 0x7F000001u);
}

// The library's side of the channel: its message handler on a port of
// its own, which writes down every frame it would send the daemon.
struct LibraryEnd {
    LibraryEnd()
    {
        library.SetFrameSink([this](const Bytes& f) {
            written.push_back(f);
            return true;
        });
    }
    EPort port;
    LSPOAM::LSPOAMProtocolHandler handler{&port, nullptr};
    LSPOAM::LSPOAMOvOSMessageHandler& library = [this]() -> LSPOAM::LSPOAMOvOSMessageHandler& {
        port.SetPortNumber(0);
        handler.AttachAdapter(std::make_unique<LSPOAM::LSPOAMOvOSSendRecvThread>(&handler, nullptr));
        return handler.GetAdapter()->GetMessageHandler();
    }();
    std::vector<Bytes> written;
};

// The ping trigger as the library writes it, read by the daemon: router and
// interface where the daemon looks for them, the acknowledgement under the
// library's sub-code, and each parameter as the daemon reads it.
TEST_F(Daemon, TheLibrarysPingTriggerIsReadWhereTheLibraryWroteIt)
{
    Start();
    LibraryEnd end;
    LSPOAM::LSPOAMOvOSMessageHandler& library = end.library;
    std::vector<Bytes>& written = end.written;
    LSPOAM::ConfigLSPOAMRouter router;
    router.SetLocalId(3);
    LSPOAM::ConfigLSPOAMInterface iface;
    iface.SetLocalId(5);
    EmProto_EIPAddress dest;
    dest.FromString("10.1.2.3");
    struct Case {
        bool validate, pad, vendor;
        uint8_t padAction, replyMode;
        uint32_t padLength, vendorValue;
        const char* text;
    } cases[] = {
        {true, false, true, 0, 1, 1, 77,
         "Validate FEC TLV: on, Include Pad TLV: off, Ask replier to drop Pad TLV: yes,Include VEN TLV: on, Pad TLV "
         "length: 1, VEN TLV value: 77, Reply Mode: 2, Dest IP Addr: 127.1.2.3\n"},
        {false, true, false, 1, 3, 300, 0,
         "Validate FEC TLV: off, Include Pad TLV: on, Ask replier to drop Pad TLV: no,Include VEN TLV: off, Pad TLV "
         "length: 300, VEN TLV value: 0, Reply Mode: 4, Dest IP Addr: 127.1.2.3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LSPOAM::ELSPOAMSendTriggeredPingTriggerAttribute a;
        a.SetValidateFec(c.validate);
        a.SetIncludePadTlv(c.pad);
        a.SetIncludeVendorTlv(c.vendor);
        a.SetPadTlvReplyAction(c.padAction);
        a.SetReplyMode(c.replyMode);
        a.SetPadTlvLength(c.padLength);
        a.SetVendorTlvValue(c.vendorValue);
        a.SetDestinationAddress(dest);
        written.clear();
        g_logs.clear();
        ASSERT_EQ(library.SendLSPPingTriggerMsg(router, iface, {LSPOAM::ELSPOAMLearnedTriggerItem(42, 0, 0)}, a), 0);
        ASSERT_EQ(written.size(), 1u);
        const Bytes& frame = written[0];
        ASSERT_GE(frame.size(), size_t(OV_FRAME_HEAD_LEN + OV_LSPOAM_TRG_TUNNELS));
        char text[512];
        ov_lspoam_format_trigger_ping_params(&frame[OV_FRAME_HEAD_LEN + OV_LSPOAM_TRG_PARAMS], text, sizeof text);
        EXPECT_EQ(std::string(text), std::string("Triggerd Ping parameters: ") + c.text);
        // No router 3 here: the daemon says so, and acknowledges.
        Send(frame);
        auto r = Replies(1);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0][OV_MSG_OFF_SUBCODE], OV_LSPOAM_SUB_TRIGGER_ACK);
        EXPECT_EQ(r[0][OV_MSG_OFF_RC], 0);
        EXPECT_TRUE(Logged("Process Trigger: No Router found with id: 3, unable to proceed."));
    }
}

TEST_F(Daemon, AHeldInterfaceSetIsAnsweredWhenNsmReportsTheInterface)
{
    Start();
    EXPECT_EQ(Ask(Msg(1, 1, U32s({3, 0}))), 0);
    Bytes p = LibraryIfacePayload(3, 5, 90, "later", 0);
    EXPECT_EQ(Silent(Msg(2, 1, p, 204)), 0);
    EXPECT_TRUE(Logged("Interface 5 added to Pending-Interface Queue"));
    // The same interface id again while it waits: 20.
    EXPECT_EQ(Ask(Msg(2, 1, p, 204)), OV_LSPOAM_RC_IF_ID_USED);
    NsmLink(90, "later", 1);
    auto r = Replies(1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][8], 0);
    ASSERT_NE(Iface(90, "later"), nullptr);
    EXPECT_TRUE(Iface(90, "later")->configured);
}

TEST_F(Daemon, WithWorkersRouterMessagesGetNoReplyAndInterfacesGoToTheirWorker)
{
    Start(2);
    EXPECT_EQ(Silent(Msg(1, 1, U32s({3, 0}))), 0);
    EXPECT_EQ(Ask(Msg(1, 1, {0, 0})), OV_LSPOAM_RC_SHORT);
    EXPECT_EQ(Ask(Msg(1, 3, U32s({3, 0}))), OV_LSPOAM_RC_BAD_SUBCODE);
    // Unknown routers are answered by the worker.
    EXPECT_EQ(Ask(Msg(2, 1, LibraryIfacePayload(4, 1, 3, "x", 0), 204)), OV_LSPOAM_RC_UNKNOWN_ROUTER);
    EXPECT_EQ(Ask(Msg(2, 2, U32s({3, 1}))), 0);
    // A disable is applied by the master thread and every worker, silently.
    EXPECT_EQ(Silent(Msg(1, 2, U32s({3}))), 0);
    EXPECT_TRUE(Logged("Router 3 Disabled"));
    EXPECT_EQ(Ask(Msg(2, 1, LibraryIfacePayload(3, 1, 3, "x", 0), 204)), OV_LSPOAM_RC_UNKNOWN_ROUTER);
}

// Send class 6 carries both the daemon's log texts and its answers, into
// a queue that takes 200 texts: log texts past them are dropped after the
// one notice, an answer never is.
TEST_F(Daemon, AnAnswerOfSendClassSixAfterMoreLogTextsThanTheirQueueHoldsComes)
{
    Start();
    ov_port_set(0);
    auto text = [] { return ov_lib_new_msg_frame(LSPOAM_APP_ID, OV_LSPOAM_CODE_LOG, 7, 4); };
    for (int i = 0; i < OV_LOWER_QUEUE_MAX; i++)
        ASSERT_EQ(ov_lspoam_send_prio_msg(text(), OV_LIB_REPLY_PRIORITY), 0);
    EXPECT_EQ(ov_lspoam_send_prio_msg(text(), OV_LIB_REPLY_PRIORITY), -1);
    Bytes answer = Msg(1, 2, U32s({10}));
    answer[8] = OV_LSPOAM_RC_UNKNOWN_ROUTER;
    auto* frame = static_cast<uint8_t*>(malloc(answer.size()));
    memcpy(frame, answer.data(), answer.size());
    EXPECT_EQ(ov_lspoam_send_prio_msg(frame, OV_LIB_REPLY_PRIORITY), 0);
    // The notice of dropped texts is a control frame, not an answer.
    const std::vector<Bytes> replies = Replies(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(dropped_notices, std::vector<Bytes>({{1, 0, 0, 8, 0, 0, OV_MSG_DEBUG_DROPPED, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(replies[0], answer);
}

// The library asks lspoamd for trace level 8 and for a triggered ping of
// 300 tunnels the interface does not have (two trigger frames, as the
// library cuts them), and reads nothing while the daemon works: the log
// texts (send class 6) stop at the lower queue's 200 after one notice,
// while the trigger's report (class 2) and both acknowledgements (class 6)
// come whole and read as the library reads them, and the daemon answers on.
TEST_F(Daemon, AtTraceLevelEightTheLogTextsPastTheirQueueAreDroppedAndTheAnswersCome)
{
    Start();
    ov_lspoam_set_log_hook(nullptr);  // the port's trace level decides, as in the program
    LibraryEnd end;
    LSPOAM::LSPOAMOvOSMessageHandler& library = end.library;
    std::vector<Bytes>& written = end.written;
    ASSERT_EQ(library.SendGlobalControlMsg(kOV_MSG_GLOBAL_SET_TRACE_LEVEL, 8), 0);
    ASSERT_EQ(written.size(), 1u);
    Send(written[0]);
    ASSERT_EQ(Ask(Msg(1, 1, U32s({3, 0}))), OV_LSPOAM_RC_DONE);
    ASSERT_EQ(Configure(LibraryIfacePayload(3, 5, 77, "eth-if-77", 0), 77, "eth-if-77", 1), OV_LSPOAM_RC_DONE);
    Replies(0);
    const size_t logs_before = log_frames;
    ASSERT_TRUE(dropped_notices.empty());

    LSPOAM::ConfigLSPOAMRouter router;
    router.SetLocalId(3);
    LSPOAM::ConfigLSPOAMInterface iface;
    iface.SetLocalId(5);
    LSPOAM::ELSPOAMLearnedTriggerItemList tunnels;
    for (uint32_t id = 1000; id < 1300; id++)
        tunnels.push_back(LSPOAM::ELSPOAMLearnedTriggerItem(id, 0, 0));
    written.clear();
    ASSERT_EQ(library.SendLSPPingTriggerMsg(router, iface, tunnels, LSPOAM::ELSPOAMSendTriggeredPingTriggerAttribute()),
              0);
    ASSERT_EQ(written.size(), 2u);
    for (const Bytes& f : written)
        Send(f);
    Pump();

    const std::vector<Bytes> answers = Replies(3);
    ASSERT_EQ(answers.size(), 3u);
    std::vector<uint16_t> acknowledged;
    int reports = 0;
    for (const Bytes& f : answers) {
        ASSERT_EQ(f[0], LSPOAM_APP_ID);
        ASSERT_EQ(f[OV_MSG_OFF_CODE], OV_LSPOAM_CODE_IFACE);
        if (f[OV_MSG_OFF_SUBCODE] == OV_LSPOAM_SUB_TRIGGER_ACK) {
            EXPECT_EQ(f[OV_MSG_OFF_RC], 0);
            acknowledged.push_back(ov_get16(&f[OV_MSG_OFF_SEQ]));
        } else {
            // The empty report of pings none of whose tunnels exist.
            EXPECT_EQ(f[OV_MSG_OFF_SUBCODE], OV_LSPOAM_SUB_TRIGGER);
            EXPECT_EQ(ov_get16(&f[OV_FRAME_HEAD_LEN + OV_LSPOAM_LI_COUNT]), 0);
            EXPECT_EQ(ov_get16(&f[OV_FRAME_HEAD_LEN + OV_LSPOAM_LI_FLAGS]), OV_LSPOAM_LI_LAST);
            reports++;
        }
        EXPECT_EQ(library.HandleLSPOAMMsg(f.data(), f.size(), OV_FRAME_HDR_LEN), 0);
    }
    EXPECT_EQ(reports, 1);
    // Each acknowledgement waits behind the texts before it, the second
    // too, which finds their queue full: they come in the order sent.
    EXPECT_EQ(acknowledged,
              std::vector<uint16_t>({ov_get16(&written[0][OV_MSG_OFF_SEQ]), ov_get16(&written[1][OV_MSG_OFF_SEQ])}));
    // A text for each tunnel and more were said; the queue took 200 of them.
    EXPECT_EQ(dropped_notices, std::vector<Bytes>({{1, 0, 0, 8, 0, 0, OV_MSG_DEBUG_DROPPED, 0, 0, 0, 0, 0}}));
    EXPECT_LE(log_frames - logs_before, size_t(OV_LOWER_QUEUE_MAX));
    EXPECT_EQ(Ask(Msg(1, 1, U32s({4, 0}))), OV_LSPOAM_RC_DONE);
}

// Every thread of a daemon with workers keeps an NSM session of its own
// (the main thread one for its few services): the daemon's end closes
// each, its client freed on its own thread.
TEST_F(Daemon, EveryThreadsNsmSessionEndsWithTheDaemon)
{
    ASSERT_EQ(mkdir((root + "/tmp").c_str(), 0755), 0);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = root + "/tmp/.nsmserv";
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 8), 0);
    Start(2, true);
    std::vector<int> sessions;
    for (int i = 0; i < 3; i++) {
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, 10000) != 1)
            break;
        sessions.push_back(accept(listener, nullptr, nullptr));
    }
    close(listener);
    ASSERT_EQ(sessions.size(), 3u);
    End();
    for (int fd : sessions) {
        // What a client sent before its end is read past up to its close.
        bool closed = false;
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 10000) != 1)
                break;
            char buf[512];
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) {
                closed = n == 0;
                break;
            }
        }
        EXPECT_TRUE(closed) << "session " << fd << " still open";
        close(fd);
    }
}

// ---- packet queue ------------------------------------------------------------

TEST(LspoamPacketQueue, ABusyWorkerKeeps65536PacketsAndIsWokenOnce)
{
    ov_msg_runtime_init(1, 0, 0);
    ov_port_set(0);
    ov_lspoam_thread_init(0); // the master thread makes the workers' queues
    ov_tarray_thread_exit();
    g_logs.clear();
    ov_lspoam_set_log_hook(record_log);
    interface ifp{};
    ifp.id = 12;
    strcpy(ifp.proto_id, "eth-12");
    ov_gen_iface gen{};
    gen.ifp = &ifp;
    ov_bfd_iface iface{};
    iface.gen = &gen;
    iface.worker = 1;
    uint8_t packet[200];
    for (int k = 0; k < 200; k++)
        packet[k] = uint8_t(k);
    int kept = 0;
    for (int n = 0; n < 70000; n++)
        if (ov_lspoam_queue_packet_to_iface_thread(&iface, packet, n == 0 ? 129 : 64, 16, 16, 1, nullptr, 0, 0) == 0)
            kept++;
    EXPECT_EQ(kept, 65536);
    EXPECT_TRUE(Logged("DROPPING PACKET."));
    ov_pq* pq = ov_lspoam_worker_queue(1);
    ASSERT_NE(pq, nullptr);
    EXPECT_EQ(ov_pq_backlog(pq), 65536u);
    ov_port_thread_ctx* worker = ov_msg_runtime_get()->threads[1].ports[0];
    EXPECT_EQ(worker->incoming.prio[OV_PRIO_SHARED].list.count, 1u);

    // The worker drains in order; the interface is unknown there, so each
    // packet is dropped with its text and the separate copy is released.
    ov_thread_ctx_set(&ov_msg_runtime_get()->threads[1]);
    int before = pal_mem_ctx_get()->types[MTYPE_LSPOAM_PQ_PACKET].count;
    ov_lspoam_drain_packet_queue();
    EXPECT_EQ(ov_pq_backlog(pq), 0u);
    EXPECT_EQ(pal_mem_ctx_get()->types[MTYPE_LSPOAM_PQ_PACKET].count, uint32_t(before - 1));
    EXPECT_TRUE(Logged("Interface: 12 protocol_id: eth-12 not found for BFD, Dropping packet."));
    // Room again: the next packet wakes the worker once more.
    EXPECT_EQ(ov_lspoam_queue_packet_to_iface_thread(&iface, packet, 10, 16, 16, 1, nullptr, 0, 0), 0);
    EXPECT_EQ(ov_pq_backlog(pq), 1u);
    ov_lspoam_drain_packet_queue();
    ov_thread_ctx_set(nullptr);
    ov_lspoam_set_log_hook(nullptr);
    ov_port_set(OV_PORT_NONE);
    ov_msg_runtime_free();
}

// ---- tunnels ---------------------------------------------------------------

int g_ping_starts, g_ping_stops, g_tr_starts;
void* hook_ping(ov_lspoam_svc*, int)
{
    g_ping_starts++;
    return &g_ping_starts;
}
void hook_ping_stop(ov_lspoam_svc*) { g_ping_stops++; }
void* hook_tr(ov_lspoam_svc*)
{
    g_tr_starts++;
    return &g_tr_starts;
}

class Tunnels : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        Start();
        g_ping_starts = g_ping_stops = g_tr_starts = 0;
        ov_lspoam_oam_hooks hooks{};
        hooks.start_ping = hook_ping;
        hooks.stop_ping = hook_ping_stop;
        hooks.start_traceroute = hook_tr;
        ov_lspoam_set_oam_hooks(&hooks);
        EXPECT_EQ(Ask(Msg(1, 1, U32s({3, 0}))), 0);
        Bytes p = LibraryIfacePayload(3, 5, 1, "lo", 0);
        p[285] = 0x01; // periodic
        EXPECT_EQ(Configure(p, 1, "lo", if_nametoindex("lo")), 0);
        NsmAddr(1, "lo", 0x7F0000F1);
        i = Iface(1, "lo");
        ASSERT_NE(i, nullptr);
        ASSERT_TRUE(i->nsm_registered);
    }
    ov_lspoam_svc* Service(const Bytes& fec, bool egress)
    {
        uint32_t words[9];
        ov_lspoam_fec_key key = TunnelKeyOf(fec, words);
        auto* fe = ov_mpls_oam_tunnel_accessor_via_fec_find(&i->tunnels, &key);
        if (!fe)
            return nullptr;
        return ov_lspoam_service_of(egress ? fe->egress : fe->ingress);
    }
    ov_bfd_iface* i = nullptr;
};

TEST_F(Tunnels, LdpPseudowireNegotiationTable)
{
    const struct {
        uint32_t cc, cv;
        int accepted;
        uint8_t want_cc, want_cv;
        bool vccv_ping;
        const char* log;
    } rows[] = {
        {0x02, 0x06, 1, LSPOAM_CC_RA, LSPOAM_CV_IPUDP, true, "Negotiated CC type for LDP PW is Router Alert"},
        {0x01, 0x10, 1, LSPOAM_CC_PWACH, LSPOAM_CV_PWACH, false, "Negotiated BFD CV type for LDP PW is PW-ACH"},
        {0x04, 0x12, 1, LSPOAM_CC_TTL, LSPOAM_CV_PWACH, true, "TTL Expiry"},
        {0x00, 0x00, 1, LSPOAM_CC_PWACH, LSPOAM_CV_PWACH, false, "will be initialized using OAM Local Config"},
        {0x02, 0x14, 0, 0, 0, false, "Received BFD CV: 14"},
        {0x03, 0x04, 0, 0, 0, false, "Negotiated CC type (3) for LDP PW is invalid"},
    };
    uint32_t pw = 100;
    for (auto& r : rows) {
        g_logs.clear();
        Bytes fec = Fec128(++pw);
        int rc = ov_lspoam_lsp_add(LspAdd(0x08, 512, 0x01, 0, 5000 + pw, 1, "lo", 0x02020202, 0x01010101, r.cc, r.cv,
                                          fec)
                                       .data(),
                                   220 + 20);
        EXPECT_EQ(rc, r.accepted ? 0 : -1) << pw;
        EXPECT_TRUE(Logged(r.log)) << r.log;
        ov_lspoam_svc* s = Service(fec, false);
        if (!r.accepted) {
            EXPECT_EQ(s, nullptr);
            continue;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->tunnel->cc, r.want_cc) << pw;
        EXPECT_EQ(s->tunnel->cv, r.want_cv) << pw;
        EXPECT_EQ((s->ct->services & LSPOAM_FN_VCCV_PING) != 0, r.vccv_ping) << pw;
        // Without its egress side a pseudowire is never ready.
        EXPECT_FALSE(ov_lspoam_fec_tunnels_ready(s));
    }
    // A second add of the same kind and FEC is refused.
    g_logs.clear();
    Bytes fec = Fec128(101);
    EXPECT_EQ(ov_lspoam_lsp_add(LspAdd(0x08, 512, 1, 0, 1, 1, "lo", 0, 0, 2, 4, fec).data(), 240), -1);
    EXPECT_TRUE(Logged("as Tunnel Entry already exists"));
}

TEST_F(Tunnels, AnnouncedFecsPrintTheirFieldsAndGoBackOnTheWireAsAnnounced)
{
    // RFC 8029 section 3.2.3: end point, MBZ, tunnel id, extended tunnel
    // id, sender, MBZ, LSP id.
    Bytes rsvp{0, 3, 0, 20};
    Put32(rsvp, 4, 0x02020202);
    Put32(rsvp, 8, 7);
    Put32(rsvp, 12, 0x01010101);
    Put32(rsvp, 16, 0x01010101);
    Put32(rsvp, 20, 9);
    const struct {
        Bytes fec;
        uint32_t kind;
        const char* text;
    } rows[] = {
        {FecLdp(0x0A010203), 2049, "LDP IPv4 FEC : 10.1.2.3/32"},
        {rsvp, 4097, "RSVP IPv4 FEC: 1.1.1.1 -> 2.2.2.2:T 7 L 9"},
        {Fec128(300), 513, "LDP FEC128:1.1.1.1-2.2.2.2 Type: 5 PW ID: 300"},
    };
    for (auto& r : rows) {
        g_logs.clear();
        Bytes add = LspAdd(0, r.kind, 0x01, 800, 0, 1, "lo", 0x0A000001, 0, 0, 0, r.fec);
        ASSERT_EQ(ov_lspoam_lsp_add(add.data(), uint32_t(add.size())), 0) << r.text;
        ov_lspoam_svc* s = Service(r.fec, true);
        ASSERT_NE(s, nullptr) << r.text;
        char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
        EXPECT_STREQ(ov_lspoam_fec_text(s->tunnel, text, sizeof text), r.text);
        EXPECT_TRUE(Logged(std::string("[Rtr3:LSP ") + r.text + "]ADD Recieved.")) << r.text;
        // An echo request carries the sub-TLV exactly as it was announced.
        stream* st = stream_create(64);
        ASSERT_EQ(ov_mpls_oam_echo_req_pkt_encode_fec_subtlv(st, s), int(r.fec.size()));
        EXPECT_EQ(Bytes(st->data, st->data + stream_get_endp(st)), r.fec) << r.text;
        stream_destroy(st);
        EXPECT_EQ(ov_lspoam_lsp_del(LspDel(2, 1, "lo", r.fec).data(), uint32_t(144 + r.fec.size())), 0);
    }
}

TEST_F(Tunnels, ProviderLabelsMakeAPseudowireReadyAndStartItsServices)
{
    Bytes fec = Fec128(7);
    ASSERT_EQ(ov_lspoam_lsp_add(LspAdd(0x08, 512, 0x01, 0, 600, 1, "lo", 0x0A000002, 0x0A000001, 2, 4, fec).data(),
                                240),
              0);
    ASSERT_EQ(ov_lspoam_lsp_add(LspAdd(0x08, 513, 0x01, 700, 0, 1, "lo", 0x0A000001, 0, 0, 0, fec).data(), 240), 0);
    ov_lspoam_svc* in = Service(fec, false);
    ov_lspoam_svc* eg = Service(fec, true);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(eg, nullptr);
    EXPECT_EQ(in->tunnel, eg->tunnel);
    EXPECT_FALSE(ov_lspoam_fec_tunnels_ready(in));
    EXPECT_EQ(g_ping_starts, 0);
    ov_lspoam_out_label_available_cb(in, 1234);
    EXPECT_FALSE(ov_lspoam_fec_tunnels_ready(in));
    const uint32_t labels[] = {3};
    ov_lspoam_in_labels_received_cb(eg, labels, 1, 1, 1);
    EXPECT_TRUE(ov_lspoam_fec_tunnels_ready(in));
    EXPECT_TRUE(Logged("Tunnel is ready . Starting services"));
    EXPECT_EQ(g_ping_starts, 2); // egress and ingress
    EXPECT_EQ(g_tr_starts, 0);   // periodic echo settings: no traceroute
    // The implicit-null transport label puts the pseudowire label in the table.
    EXPECT_TRUE(ov_lspoam_iface_has_label(i, 700));
    int64_t it, is, ot, os;
    ov_lspoam_gen_db_get_tunnel_label_stack(in, &it, &is, &ot, &os);
    EXPECT_EQ(ot, 1234);
    EXPECT_EQ(os, 600);
    EXPECT_EQ(is, 700);
    EXPECT_EQ(it, 3);
    EXPECT_EQ(ov_lspoam_gen_db_get_num_tunnel_entries_for_gen_learned_info(&i->tunnels), 1u);
    // A modified label is taken without a restart; a deleted one stops both sides.
    ov_lspoam_out_label_modified_cb(in, 4321);
    EXPECT_EQ(g_ping_starts, 2);
    ov_lspoam_out_label_deleted_cb(in, 0);
    EXPECT_EQ(g_ping_stops, 2);
    EXPECT_EQ(ov_lspoam_gen_db_get_num_tunnel_entries_for_gen_learned_info(&i->tunnels), 0u);
    EXPECT_TRUE(Logged("No Learned Information will be added for this Tunnel"));
    // Deleting the egress side alone keeps the ingress service.
    EXPECT_EQ(ov_lspoam_lsp_del(LspDel(2, 1, "lo", fec).data(), 164), 0);
    EXPECT_EQ(Service(fec, true), nullptr);
    EXPECT_NE(Service(fec, false), nullptr);
    EXPECT_EQ(ov_lspoam_lsp_del(LspDel(3, 1, "lo", fec).data(), 164), 0);
    EXPECT_EQ(Service(fec, false), nullptr);
}

TEST_F(Tunnels, AnLspWithoutTheProviderIsReadyAtOnceAndItsLabelGoesToTheTable)
{
    Bytes fec = FecLdp(0x0A0A0A0A);
    ASSERT_EQ(ov_lspoam_lsp_add(LspAdd(0, 2049, 0x01, 900, 0, 1, "lo", 0, 0, 0, 0, fec).data(), 232), 0);
    ov_lspoam_svc* eg = Service(fec, true);
    ASSERT_NE(eg, nullptr);
    EXPECT_TRUE(ov_lspoam_fec_tunnels_ready(eg));
    EXPECT_EQ(g_ping_starts, 1);
    EXPECT_TRUE(i->mpls_enabled);
    EXPECT_TRUE(ov_lspoam_iface_has_label(i, 900));
    // Connected interface "lo" is up at once without workers: MPLS is ready.
    EXPECT_FALSE(i->pending);
    ov_lspoam_port* port = ov_lspoam_port_current();
    ov_lspoam_unconf_iface* c = ov_lspoam_unconf_iface_get(1, "lo", 0, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ov_lspoam_find_label_owner(c, 900), i);
    EXPECT_EQ(c->owner, i);
    (void)port;
    // Short and lying bodies are refused without reading past them.
    Bytes add = LspAdd(0, 2048, 1, 0, 5, 1, "lo", 0, 0, 0, 0, fec);
    EXPECT_EQ(ov_lspoam_lsp_add(add.data(), 219), -1);
    Put32(add, 216, 4000);
    EXPECT_EQ(ov_lspoam_lsp_add(add.data(), uint32_t(add.size())), -1);
    // Deleting all OAM of the interface stops the service and empties the tree.
    ov_bfd_iface_stop(i);
    EXPECT_EQ(g_ping_stops, 1);
    EXPECT_EQ(Service(fec, true), nullptr);
    EXPECT_FALSE(i->mpls_enabled);
    EXPECT_EQ(ov_lspoam_unconf_iface_get(1, "lo", 0, nullptr), nullptr);
}

TEST_F(Tunnels, LabelClaimsPassOnlyFromTheConnectedInterface)
{
    ov_lspoam_unconf_iface* c = ov_lspoam_unconf_iface_get(50, "con", 1, nullptr);
    ASSERT_NE(c, nullptr);
    ov_bfd_iface a{}, b{}, d{};
    c->owner = &a; // a is the connected OAM interface
    ov_lspoam_claim_label(c, &a, 10);
    ov_lspoam_claim_label(c, &b, 10);
    EXPECT_EQ(ov_lspoam_find_label_owner(c, 10), &b);
    ov_lspoam_claim_label(c, &a, 10);
    EXPECT_EQ(ov_lspoam_find_label_owner(c, 10), &b);
    EXPECT_TRUE(Logged("Unconnected interface was registered first"));
    c->owner = nullptr;
    ov_lspoam_claim_label(c, &d, 10);
    EXPECT_EQ(ov_lspoam_find_label_owner(c, 10), &b);
    EXPECT_TRUE(Logged("Two unconnected Interfaces with the same Label. P2MP:Not Supported!"));
    ov_lspoam_remove_label(c, 10);
    EXPECT_EQ(ov_lspoam_find_label_owner(c, 10), nullptr);
}

// ---- sockets in a namespace ----------------------------------------------------


int g_ring_frames;
int count_frame(ov_lspoam_unconf_iface*, const uint8_t*, uint32_t length)
{
    if (length >= 4)
        g_ring_frames++;
    return 0;
}

using LiveDaemon = Daemon;

TEST_F(LiveDaemon, SocketsOverAVethPairInANamespace)
{
    if (const std::string why = testsupport::NetLabUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    Start();
    testsupport::NetLab lab("lspoamd");
    ASSERT_TRUE(lab.AddNamespace("N")) << "cannot create a network namespace";
    ASSERT_TRUE(lab.Veth("N", "va", "N", "vb"));
    ASSERT_TRUE(lab.Address("N", "va", "10.77.0.1/24"));
    testsupport::InNamespace inside(lab.Namespace("N"));
    ASSERT_TRUE(inside.Entered());

    // The capture ring of the connected interface: 120 frames of 0x9999
    // arrive in bursts of at most 50.
    ov_lspoam_unconf_iface* c = ov_lspoam_unconf_iface_get(9, "va", 1, nullptr);
    ASSERT_NE(c, nullptr);
    c->ifindex = if_nametoindex("va");
    ASSERT_EQ(ov_lspoam_open_mpls_read_socket(c), 1);
    ASSERT_EQ(ov_lspoam_open_mpls_read_socket(c), 1);
    EXPECT_TRUE(Logged("Read MPLS read socket already open"));
    int tx = socket(AF_PACKET, SOCK_RAW, htons(ETH_P_ALL));
    ASSERT_GE(tx, 0);
    sockaddr_ll to{};
    to.sll_family = AF_PACKET;
    to.sll_ifindex = int(if_nametoindex("vb"));
    to.sll_halen = 6;
    for (int n = 0; n < 120; n++) {
        uint8_t f[64] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 2, 0, 0, 0, 0, 1, 0x99, 0x99};
        f[14] = uint8_t(n);
        ASSERT_EQ(sendto(tx, f, sizeof f, 0, (sockaddr*)&to, sizeof to), ssize_t(sizeof f));
    }
    close(tx);
    g_ring_frames = 0;
    ov_lspoam_set_mpls_rx_hook(count_frame);
    ov_io_ctx io{c->read_fd, c, 0, 0};
    std::vector<int> bursts;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (g_ring_frames < 120 && std::chrono::steady_clock::now() < end) {
        int before = g_ring_frames;
        io.drained = 0;
        ov_lspoam_mpls_ring_read(&io);
        if (g_ring_frames > before)
            bursts.push_back(g_ring_frames - before);
        else
            usleep(1000);
    }
    ov_lspoam_set_mpls_rx_hook(nullptr);
    EXPECT_EQ(g_ring_frames, 120);
    for (int b : bursts)
        EXPECT_LE(b, LSPOAM_RING_BURST);

    // An OAM interface on va: the writers bind to it, 3503 and 4784 open;
    // a second enabling keeps one socket of each kind.
    EXPECT_EQ(Ask(Msg(1, 1, U32s({3, 0}))), 0);
    Bytes p = LibraryIfacePayload(3, 5, 9, "va", 0);
    p[286] = 1; // replies over the control channel
    EXPECT_EQ(Configure(p, 9, "va", if_nametoindex("va")), 0);
    NsmAddr(9, "va", 0x0A4D0001);
    ov_bfd_iface* i = Iface(9, "va");
    ASSERT_NE(i, nullptr);
    // Port 4784 taken, as by a BFD daemon on the same interface.
    int squatter = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_port = htons(LSPOAM_BFD_PORT);
    sin.sin_addr.s_addr = htonl(0x0A4D0001);
    ASSERT_EQ(bind(squatter, (sockaddr*)&sin, sizeof sin), 0);
    ASSERT_EQ(ov_bfd_enable_mpls_on_interface(i, nullptr, 0), 1);
    EXPECT_GE(i->mpls_wfd, 0);
    EXPECT_GE(i->inull_wfd, 0);
    EXPECT_GE(i->echo_fd, 0);
    EXPECT_LT(i->bfd_rfd, 0);
    EXPECT_TRUE(Logged("Check whether you are running BFD along with LSPOAM on the same interface"));
    int w = i->mpls_wfd, e = i->echo_fd;
    EXPECT_EQ(ov_bfd_enable_mpls_on_interface(i, nullptr, 0), 1);
    EXPECT_EQ(i->mpls_wfd, w);
    EXPECT_EQ(i->echo_fd, e);
    // Periodic echo with replies over the control channel: not read.
    EXPECT_FALSE(i->echo_registered);
    close(squatter);
    ov_bfd_disable_mpls_on_interface(i);
    EXPECT_LT(i->mpls_wfd, 0);
    EXPECT_LT(i->echo_fd, 0);
    // Its last user gone, the connected interface went with its read socket.
    EXPECT_EQ(ov_lspoam_unconf_iface_get(9, "va", 0, nullptr), nullptr);
}

// Frames too long for the read window are passed over by their length:
// the daemon answers the frame behind them and runs on.
TEST(LiveLspoamdChannel, FramesLongerThanTheReadWindowAreSkippedAndTheNextOneAnswered)
{
    EXPECT_EQ(daemon_process::LongestFramesAreSkipped(testsupport::BuildPath(LSPOAMD_BINARY), LSPOAM_APP_ID), "");
}

// A library that sends and never reads: the router frames of an unknown
// sub-code, each answered with itself, pile up until the core ends the
// channel; the daemon ends with the status that says so, and why.
TEST(LiveLspoamdChannel, ALibraryThatStopsReadingIsCutOffAndTheDaemonSaysSo)
{
    Bytes unknown(12 + 60000, 0);
    unknown[0] = LSPOAM_APP_ID;
    unknown[2] = uint8_t((unknown.size() - 4) >> 8);
    unknown[3] = uint8_t(unknown.size() - 4);
    unknown[6] = OV_LSPOAM_CODE_ROUTER;
    unknown[7] = 0x7f;
    unknown[10] = uint8_t(60000 >> 8);
    unknown[11] = uint8_t(60000 & 0xff);
    std::string out;
    EXPECT_EQ(daemon_process::AStoppedLibraryEndsTheDaemon(testsupport::BuildPath(LSPOAMD_BINARY), unknown, out),
              OV_LIB_CHANNEL_LOST_EXIT)
        << out;
    EXPECT_NE(out.find("not taken by the library, channel ended"), std::string::npos) << out;
}

} // namespace
