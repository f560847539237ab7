// BFD and S-BFD with the daemon around them: event-service requests and
// their single answers, messages 4, 6 and 7 through the framed channel,
// the reflector's checks and its learned information, static initiators
// and what sessions do when the interface's address goes and comes back.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "eESData.h"
#include "eValuePair.h"
#include "lspoamd_test_support.h"
#include "ov_es_request.h"

namespace {

using namespace lspoamd_test;
using bfd_test::Ctrl;
using bfd_test::g_sent;

struct Reply {
    uint32_t instance;
    int32_t status;
    std::string text;
};
std::vector<Reply> g_replies;
void capture_reply(uint32_t instance, int32_t status, const char* text)
{
    g_replies.push_back({instance, status, text ? text : ""});
}

class BfdDaemon : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        Start();
        g_replies.clear();
        g_sent.clear();
        ov_bfd_es_set_reply_hook(capture_reply);
        ov_lspoam_bfd_set_sendto(bfd_test::capture_sendto);
        ASSERT_EQ(Ask(Msg(1, 1, U32s({3, 0}))), 0);
        ASSERT_EQ(Configure(LibraryIfacePayload(3, 5, 1, "lo", 0), 1, "lo", if_nametoindex("lo")), 0);
        i = Iface(1, "lo");
        ASSERT_NE(i, nullptr);
    }
    void TearDown() override
    {
        // The services go with the interface's tunnels when it stops.
        Daemon::TearDown();
        ov_bfd_es_set_reply_hook(nullptr);
        ov_lspoam_bfd_set_sendto(nullptr);
    }
    void Address(uint32_t addr = 0x7F0000F1) { NsmAddr(1, "lo", addr); }
    ov_bfd_session* Vccv(uint32_t pw) { return bfd_test::VccvSession(i, pw, services); }
    // An event-service request on router 3, interface 5.
    void Es(uint32_t kind, uint32_t instance, int32_t proto = 18, int32_t diag = 0, uint32_t session = 0,
            uint32_t ack = 1)
    {
        EValuePair values, p, d;
        p.SetValueInt32(1001, proto);
        d.SetValueInt32(1002, diag);
        values.AppendToList(1, p);
        values.AppendToList(1, d);
        ov_es_data data{OV_ES_DATA_VALUE_PAIR, 0, &values, 0, 0};
        const uint32_t ids[6] = {101, 3, 102, 5, 103, session};
        ov_bfd_es_event(6, ids, kind, ack, instance, &data, nullptr);
    }
    const Reply* Answer(uint32_t instance)
    {
        for (auto& r : g_replies)
            if (r.instance == instance)
                return &r;
        return nullptr;
    }
    int Answers(uint32_t instance)
    {
        int n = 0;
        for (auto& r : g_replies)
            n += r.instance == instance;
        return n;
    }
    ov_bfd_iface* i = nullptr;
    std::vector<ov_lspoam_svc*> services;
};

// ---- event service ----------------------------------------------------------------------------

TEST_F(BfdDaemon, RequestsWithoutSessionsOrTargetsFailWithTheirTexts)
{
    Address();
    const uint32_t unknown_router[6] = {101, 9, 102, 5, 103, 0};
    ov_bfd_es_event(6, unknown_router, BFD_ES_PAUSE, 1, 1, nullptr, nullptr);
    ASSERT_NE(Answer(1), nullptr);
    EXPECT_EQ(Answer(1)->text, "Attempted event on unknown router id 9");
    const uint32_t unknown_iface[6] = {101, 3, 102, 8, 103, 0};
    ov_bfd_es_event(6, unknown_iface, BFD_ES_ADMIN_UP, 1, 2, nullptr, nullptr);
    EXPECT_EQ(Answer(2)->text, "Attempted event on unknown interface id 8");
    Es(BFD_ES_PAUSE, 3);
    EXPECT_EQ(Answer(3)->text, "No session found under interface 5");
    EXPECT_TRUE(Logged("No session(s) found under this iface"));
    // Without an acknowledgement nothing is answered.
    Es(BFD_ES_PAUSE, 4, 18, 0, 0, 0);
    EXPECT_EQ(Answer(4), nullptr);
    // Kinds outside the table are ignored.
    Es(99, 5);
    EXPECT_EQ(Answer(5), nullptr);
}

// Router (kind 11) and interface (kind 13) enables that wait in the port's
// event service are answered when the message configures their object.
TEST_F(BfdDaemon, EnableRequestsAreAnsweredWhenTheRouterOrInterfaceIsConfigured)
{
    ov_port_ctx* pc = ov_port_ctx_current();
    ASSERT_NE(pc, nullptr);
    void* saved = pc->es;
    auto* es = ov_es_context_new();
    pc->es = es;
    auto pending = [&](uint32_t instance, uint32_t kind, std::vector<uint32_t> parent, uint32_t id) {
        EmProto_EESData r;
        r.client.SetName("client-a");
        r.components.emplace_back(parent, std::vector<uint32_t>{id});
        r.event = kind;
        r.instance = instance;
        r.flag = EmProto_EESData::kFlagBlocking;
        r.type = 0;
        EmProto_EBlob blob;
        r.ToBlob(blob);
        auto noop = [](int, const uint32_t*, uint32_t, uint32_t, uint32_t, ov_es_data*) { return 0; };
        ASSERT_EQ(ov_es_handle_message(es, blob.GetData(), blob.GetSize(), noop, nullptr), 0);
    };
    pending(21, BFD_ES_ENABLE_ROUTER, {101}, 4);
    pending(22, BFD_ES_ENABLE_ROUTER, {101}, 9);
    EXPECT_EQ(Ask(Msg(1, 1, U32s({4, 0}))), 0);
    ASSERT_NE(Answer(21), nullptr);
    EXPECT_EQ(Answer(21)->status, 0);
    EXPECT_EQ(Answer(22), nullptr);
    // An interface set of an unknown router fails its enable; a known one
    // answers it.
    pending(23, BFD_ES_ENABLE_IFACE, {101, 7, 102}, 6);
    EXPECT_EQ(Ask(Msg(2, 1, LibraryIfacePayload(7, 6, 2, "lo", 0), 204)), OV_LSPOAM_RC_UNKNOWN_ROUTER);
    ASSERT_NE(Answer(23), nullptr);
    EXPECT_EQ(Answer(23)->status, -1);
    EXPECT_EQ(Answer(23)->text, "Attempted event on unknown router");
    // A second interface id on the kernel interface of interface 5 finds
    // no free slot: its enable fails instead of being told it succeeded.
    pending(24, BFD_ES_ENABLE_IFACE, {101, 3, 102}, 6);
    EXPECT_EQ(Ask(Msg(2, 1, LibraryIfacePayload(3, 6, 1, "lo", 0), 204)), OV_LSPOAM_RC_IF_IN_USE);
    ASSERT_NE(Answer(24), nullptr);
    EXPECT_EQ(Answer(24)->status, -1);
    EXPECT_EQ(Answer(24)->text, "No free OAM interface slot on this interface");
    ov_es_context_delete(es);
    pc->es = saved;
}

// The worker's receive buffer grows to the largest MTU of its configured
// interfaces (lo: 65536), so a jumbo packet is read whole.
TEST_F(BfdDaemon, TheReceiveBufferHoldsTheLargestMtu)
{
    ov_lspoam_thread_port* t = ov_lspoam_thread_port_current();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->rx, nullptr);
    EXPECT_EQ(t->max_mtu, 65536u);
    EXPECT_GE(t->rx->size, 65536u);
}

TEST_F(BfdDaemon, TheRequestTable)
{
    Address();
    ov_bfd_session* a = Vccv(1);
    ov_bfd_session* b = Vccv(2);
    ASSERT_TRUE(a && b);
    // A protocol outside the filter selects nothing.
    Es(BFD_ES_PAUSE, 1, 7);
    EXPECT_EQ(Answer(1)->status, -1);
    EXPECT_EQ(Answer(1)->text, "No session matching event request was found");
    // A zero diagnostic.
    Es(BFD_ES_SET_DIAG, 2, 18, 0);
    EXPECT_EQ(Answer(2)->text, "Attempted to send a pkt with no diagnostic");
    // Demand mode is never on: a poll always fails.
    Es(BFD_ES_POLL, 3, 500);
    EXPECT_EQ(Answer(3)->text, "No session found with Demand Mode enabled");
    // Administratively up on sessions that are not down by administration.
    Es(BFD_ES_ADMIN_UP, 4);
    EXPECT_EQ(Answer(4)->status, 0);
    EXPECT_TRUE(Logged("No session(s) found for this event request"));
    // Pause (LSP OAM sessions): answered once the last selected is paused.
    Es(BFD_ES_PAUSE, 5, 500);
    EXPECT_EQ(Answer(5), nullptr);
    Pump();
    EXPECT_EQ(Answers(5), 1);
    EXPECT_EQ(Answer(5)->status, 0);
    EXPECT_TRUE(a->flags & BFD_SESS_TX_PAUSE);
    EXPECT_TRUE(b->flags & BFD_SESS_TX_PAUSE);
    EXPECT_EQ(a->tx_timer, nullptr);
    // All paused already: success at once, nothing done.
    Es(BFD_ES_PAUSE, 6);
    EXPECT_EQ(Answer(6)->status, 0);
    // Resume: sending again.
    Es(BFD_ES_RESUME, 7);
    Pump();
    EXPECT_EQ(Answer(7)->status, 0);
    EXPECT_FALSE(a->flags & BFD_SESS_TX_PAUSE);
    // A diagnostic goes out at once in a Down packet.
    g_sent.clear();
    Es(BFD_ES_SET_DIAG, 8, 18, 5);
    Pump();
    EXPECT_EQ(Answer(8)->status, 0);
    EXPECT_EQ(a->local_diag, 5);
    EXPECT_EQ(b->local_diag, 5);
    // Two up sessions taken administratively down: one answer, after both.
    ov_st_init(&a->state, BFD_UP);
    ov_st_init(&b->state, BFD_UP);
    Es(BFD_ES_ADMIN_DOWN, 9);
    EXPECT_EQ(Answer(9), nullptr);
    Pump();
    EXPECT_EQ(Answers(9), 1);
    EXPECT_EQ(ov_bfd_state(a), BFD_ADMIN_DOWN);
    EXPECT_EQ(ov_bfd_state(b), BFD_ADMIN_DOWN);
    EXPECT_EQ(a->local_diag, BFD_DIAG_ADMIN_DOWN);
    // And up again: Init with a poll sequence.
    Es(BFD_ES_ADMIN_UP, 10);
    Pump();
    EXPECT_EQ(Answer(10)->status, 0);
    EXPECT_EQ(ov_bfd_state(a), BFD_INIT);
    EXPECT_TRUE(a->flags & BFD_SESS_POLL);
    EXPECT_FALSE(a->flags & BFD_SESS_ADMIN);
}

TEST_F(BfdDaemon, DeletingTheReplyingSessionHandsTheAnswerToAnotherSelectedOne)
{
    Address();
    ov_bfd_session* a = Vccv(1);
    ov_bfd_session* b = Vccv(2);
    ASSERT_TRUE(a && b);
    ov_st_init(&a->state, BFD_UP);
    ov_st_init(&b->state, BFD_UP);
    Es(BFD_ES_ADMIN_DOWN, 1);
    ASSERT_EQ(i->bfd->replying, b);
    ov_lspoam_stop_vccv_bfd_for_tunnel(b->mpls->svc, 0);
    EXPECT_EQ(i->bfd->replying, a);
    EXPECT_EQ(Answer(1), nullptr);
    Pump();
    EXPECT_EQ(Answers(1), 1);
    EXPECT_EQ(Answer(1)->status, 0);
    // Deleting the only one fails its request.
    ov_st_init(&a->state, BFD_UP);
    a->flags &= uint16_t(~BFD_SESS_ADMIN);
    Es(BFD_ES_ADMIN_DOWN, 2);
    ov_lspoam_stop_vccv_bfd_for_tunnel(a->mpls->svc, 0);
    ASSERT_NE(Answer(2), nullptr);
    EXPECT_EQ(Answer(2)->text, "Session has been deleted");
}

TEST_F(BfdDaemon, ASupersededRequestIsAnsweredWithTheOneThatTookItsPlace)
{
    Address();
    ASSERT_TRUE(Vccv(1) && Vccv(2));
    // A pause, then before it is carried out a resume, which cancels it.
    Es(BFD_ES_PAUSE, 1);
    Es(BFD_ES_RESUME, 2);
    EXPECT_EQ(Answers(2), 1);
    EXPECT_EQ(Answers(1), 1);
    EXPECT_EQ(Answer(1)->status, 0);
    Pump();
    EXPECT_EQ(Answers(1), 1);
    // A later request that takes the replying role answers the earlier
    // one when it is answered itself.
    ov_bfd_session* c = Vccv(3);
    ASSERT_NE(c, nullptr);
    Es(BFD_ES_SET_DIAG, 3, 18, 4);
    Es(BFD_ES_PAUSE, 4);
    EXPECT_EQ(Answer(3), nullptr);
    Pump();
    EXPECT_EQ(Answers(4), 1);
    EXPECT_EQ(Answers(3), 1);
}

TEST_F(BfdDaemon, DeletesOfSessionsInterfacesAndRouters)
{
    Address();
    ov_bfd_session* a = Vccv(1);
    ASSERT_NE(a, nullptr);
    // Used by LSP OAM: it stays.
    Es(BFD_ES_DELETE_SESSION, 1, 0, 0, a->session_id);
    EXPECT_EQ(Answer(1)->status, 0);
    EXPECT_EQ(ov_bfd_session_find_by_disc(i, a->session_id), a);
    // The router's unknown: 101.
    const uint32_t ids[6] = {101, 9, 102, 5, 103, 1};
    ov_bfd_es_event(6, ids, BFD_ES_DELETE_SESSION, 1, 2, nullptr, nullptr);
    EXPECT_EQ(Answer(2)->text, "Attempted event on unknown router id 9");
    ov_bfd_es_event(6, ids, BFD_ES_DISABLE_IFACE, 1, 3, nullptr, nullptr);
    EXPECT_EQ(Answer(3)->status, -1);
    Es(BFD_ES_DISABLE_IFACE, 4);
    EXPECT_EQ(Answer(4)->status, 0);
    EXPECT_EQ(Iface(1, "lo"), nullptr);
    Es(BFD_ES_DISABLE_ROUTER, 5);
    EXPECT_EQ(Answer(5)->status, 0);
    EXPECT_TRUE(Logged("Router 3 Disabled"));
    Es(BFD_ES_DISABLE_ROUTER, 6);
    EXPECT_TRUE(Logged("Router 3 Couldn't Disabled, Gen Router Not Found"));
}

// ---- messages 4, 6 and 7 ------------------------------------------------------------------------

Bytes Path(uint32_t router, uint32_t iface, uint32_t index)
{
    return U32s({7, 101, 1, router, 102, iface, 103, index});
}

Bytes ResponderMsg(uint32_t router, uint32_t iface, uint32_t index, uint32_t disc, uint8_t info, uint8_t pause,
                   uint32_t rx)
{
    Bytes p = Path(router, iface, index);
    size_t c = p.size();
    Put32(p, c, disc);
    p.resize(c + 8, 0);
    p[c + 4] = info;
    p[c + 5] = pause;
    Put32(p, c + 8, rx);
    return p;
}

Bytes InitiatorMsg(uint32_t router, uint32_t iface, uint32_t index, std::vector<uint32_t> labels)
{
    Bytes p = Path(router, iface, index);
    size_t c = p.size();
    Put32(p, c, 0x1234);
    Put32(p, c + 4, 77);
    Put32(p, c + 8, 300);
    Put32(p, c + 12, 0x0A000009);
    p.resize(c + 20, 0);
    p[c + 16] = 3;
    p[c + 17] = uint8_t(labels.size());
    for (uint32_t l : labels) {
        size_t at = p.size();
        Put32(p, at, l);
        p.resize(at + 8, 0);
        p[at + 4] = 1;
        p[at + 5] = 64;
    }
    return p;
}

// A CPF learned-information request of a type for router 3, interface 5,
// and the records of the reply frames that come back: (type, body).
Bytes CpfRequest(uint16_t type)
{
    Bytes req(20, 0);
    Put32(req, 0, 0xCAFE);
    ov_put16(&req[6], type);
    Put32(req, 16, 5);
    for (uint32_t w : {101u, 1u, 3u, 102u, 5u})
        Put32(req, req.size(), w);
    return req;
}

std::vector<std::pair<uint16_t, Bytes>> CpfRecords(const std::vector<Bytes>& frames)
{
    std::vector<std::pair<uint16_t, Bytes>> out;
    for (auto& f : frames) {
        if (f.size() < 32 || f[7] != OV_LSPOAM_SUB_LEARNED)
            continue;
        size_t at = 32 + 4 * ov_get32(&f[28]);
        for (uint32_t k = 0; k < ov_get32(&f[24]) && at + 10 <= f.size(); k++) {
            uint16_t type = ov_get16(&f[at]);
            size_t size = type == 100 ? 1084 : type == 101 ? 804 : type == 102 ? 284 : 180;
            if (at + 10 + size > f.size())
                break;
            out.emplace_back(type, Bytes(f.begin() + long(at + 10), f.begin() + long(at + 10 + size)));
            at += 10 + size;
        }
    }
    return out;
}

Bytes Cut(Bytes b, size_t n)
{
    b.resize(b.size() - n);
    return b;
}

TEST_F(BfdDaemon, SbfdMessagesAreCheckedAgainstTheBytesCarried)
{
    Address();
    const struct {
        Bytes frame;
        int rc;
    } rows[] = {
        {Msg(4, 2, Bytes(8, 0)), OV_LSPOAM_RC_BAD_SUBCODE},
        {Msg(4, 1, Bytes(4, 0)), OV_LSPOAM_RC_SHORT},
        {Msg(6, 2, ResponderMsg(3, 5, 1, 77, 1, 0, 50)), OV_LSPOAM_RC_BAD_SUBCODE},
        {Msg(6, 1, U32s({7, 0, 0})), OV_LSPOAM_RC_SHORT},
        {Msg(6, 1, U32s({3, 0, 0, 0})), OV_LSPOAM_RC_SHORT},
        {Msg(6, 1, Cut(ResponderMsg(3, 5, 1, 77, 1, 0, 50), 1)), OV_LSPOAM_RC_SHORT},
        {Msg(6, 1, ResponderMsg(3, 5, 1, 77, 2, 0, 50)), OV_LSPOAM_RC_BAD_SUBCODE},
        {Msg(6, 1, ResponderMsg(9, 5, 1, 77, 1, 0, 50)), OV_LSPOAM_RC_UNKNOWN_ROUTER},
        {Msg(6, 1, ResponderMsg(3, 8, 1, 77, 1, 0, 50)), 17},
        {Msg(7, 1, Cut(InitiatorMsg(3, 5, 1, {5000, 6000}), 1)), OV_LSPOAM_RC_SHORT},
        {Msg(7, 1, InitiatorMsg(9, 5, 1, {})), OV_LSPOAM_RC_UNKNOWN_ROUTER},
        {Msg(7, 1, InitiatorMsg(3, 8, 1, {})), 17},
        {Msg(6, 1, ResponderMsg(3, 5, 1, 77, 1, 0, 50)), 0},
        {Msg(7, 1, InitiatorMsg(3, 5, 1, {3, 5000})), 0},
        // The same index again is refused.
        {Msg(7, 1, InitiatorMsg(3, 5, 1, {})), 20},
    };
    int line = 0;
    for (auto& r : rows) {
        line++;
        EXPECT_EQ(Ask(r.frame), r.rc) << line;
    }
    ASSERT_NE(i->bfd->responder, nullptr);
    EXPECT_EQ(i->bfd->responder->local_disc, 77u);
    EXPECT_EQ(i->bfd->responder->state, 2u);
    EXPECT_EQ(i->bfd->responder->required_min_rx, 50u);
    ov_sbfd_static_initiator* init = ov_lspoam_sbfd_initiator_find(i, 1);
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->cfg->label_count, 2u);
    EXPECT_EQ(init->cfg->labels[1].label, 5000u);
    EXPECT_EQ(init->cfg->dest, 0x0A000009u);
    EXPECT_NE(init->session, nullptr); // the interface has its IPv4 address
}

TEST_F(BfdDaemon, ThePortOptionKeepsItsValueWhileAMarkerFileExists)
{
    ov_lspoam_port* port = ov_lspoam_port_current();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(Ask(Msg(4, 1, {0, 0, 0, 0, 1})), 0);
    EXPECT_EQ(port->sbfd_route_option, 1);
    ASSERT_EQ(std::system(("mkdir -p " + root + "/shared/port").c_str()), 0);
    std::ofstream(root + "/shared/port/sbfd_do_not_route_packet.txt") << "";
    EXPECT_EQ(Ask(Msg(4, 1, {0, 0, 0, 0, 0})), 0);
    EXPECT_EQ(port->sbfd_route_option, 1);
    unlink((root + "/shared/port/sbfd_do_not_route_packet.txt").c_str());
    ASSERT_EQ(std::system(("mkdir -p " + root + "/shared/chassis/arch").c_str()), 0);
    std::ofstream(root + "/shared/chassis/arch/sbfd_do_not_route_packet.txt") << "";
    EXPECT_EQ(Ask(Msg(4, 1, {0, 0, 0, 0, 0})), 0);
    EXPECT_EQ(port->sbfd_route_option, 1);
    unlink((root + "/shared/chassis/arch/sbfd_do_not_route_packet.txt").c_str());
    EXPECT_EQ(Ask(Msg(4, 1, {0, 0, 0, 0, 0})), 0);
    EXPECT_EQ(port->sbfd_route_option, 0);
}

TEST_F(BfdDaemon, SbfdMessagesForAnInterfaceNsmHasNotReportedWaitForIt)
{
    Bytes p = LibraryIfacePayload(3, 6, 90, "later", 0);
    EXPECT_EQ(Silent(Msg(2, 1, p, 204)), 0);
    EXPECT_EQ(Silent(Msg(6, 1, ResponderMsg(3, 6, 2, 88, 0, 0, 10))), 0);
    EXPECT_EQ(Silent(Msg(7, 1, InitiatorMsg(3, 6, 4, {}))), 0);
    EXPECT_EQ(Silent(Msg(7, 1, InitiatorMsg(3, 6, 5, {}))), 0);
    EXPECT_TRUE(Logged("Responder 2 message added to Pending-Interface"));
    EXPECT_TRUE(Logged("Initiator 4 message added to Pending-Interface"));
    // An event-service delete takes the held initiator 5 away (CPF mode
    // only reaches here through the event; the delete itself is direct).
    EXPECT_EQ(ov_lspoam_es_sbfd_initiator_responder_del(3, 6, 5, BFD_ES_DELETE_INITIATOR), 0);
    NsmLink(90, "later", 1);
    auto r = Replies(3);
    ASSERT_EQ(r.size(), 3u);
    for (auto& f : r)
        EXPECT_EQ(f[8], 0);
    ov_bfd_iface* later = Iface(90, "later");
    ASSERT_NE(later, nullptr);
    ASSERT_NE(later->bfd->responder, nullptr);
    EXPECT_EQ(later->bfd->responder->state, 0u);
    EXPECT_NE(ov_lspoam_sbfd_initiator_find(later, 4), nullptr);
    EXPECT_EQ(ov_lspoam_sbfd_initiator_find(later, 5), nullptr);
    // Not started before the interface has an IPv4 address.
    EXPECT_EQ(ov_lspoam_sbfd_initiator_find(later, 4)->session, nullptr);
}

// ---- the reflector ----------------------------------------------------------------------------

TEST_F(BfdDaemon, TheReflectorAnswersOnlyValidRequestsToItsDiscriminator)
{
    Address();
    ASSERT_EQ(Ask(Msg(6, 1, ResponderMsg(3, 5, 1, 77, 1, 1, 50))), 0);
    ov_sbfd_responder* r = i->bfd->responder;
    ASSERT_NE(r, nullptr);
    r->write_fd = r->write_fd >= 0 ? r->write_fd : 999; // answers go to the capture
    const struct {
        uint32_t dst;
        uint8_t state, flags;
        uint32_t your;
        const std::vector<const char*> logs;
        bool answered;
    } rows[] = {
        {0x7F000001, BFD_DOWN, OV_BFD_FLAG_D | OV_BFD_FLAG_P, 77, {}, true},
        {0x0A000001, BFD_DOWN, OV_BFD_FLAG_D, 77, {"SBFD Drop due to dest IP not in 127/8 subnet (rx 0xA000001 )"}, false},
        {0x7F000001, BFD_INIT, 0, 78,
         {"SBFD Drop due to D flag not set for initiator", "SBFD Drop due to non matching discriminator [rx 78 , expected 77]",
          "SBFD Drop due to INIT state"},
         false},
    };
    for (auto& row : rows) {
        g_logs.clear();
        g_sent.clear();
        Ctrl c;
        c.state = row.state;
        c.flags = row.flags;
        c.my = 0x1234;
        c.your = row.your;
        Bytes w = c.Wire();
        ov_bfd_rx_info rx{w.data(), 24, 0x0A000002, row.dst, 50000, SBFD_UDP_PORT, 0, 0, 0, 0};
        ov_lspoam_bfd_rx(i, &rx);
        for (auto* l : row.logs)
            EXPECT_TRUE(Logged(l)) << l;
        EXPECT_EQ(!g_sent.empty(), row.answered);
        if (row.answered) {
            ASSERT_EQ(g_sent[0].bytes.size(), 32u);
            EXPECT_EQ(g_sent[0].bytes[9], 0xD0); // Up, Final
            EXPECT_EQ(g_sent[0].addr, 0x0A000002u);
            EXPECT_EQ(g_sent[0].port, SBFD_UDP_PORT);
        }
    }
    // Pause check on: the initiator was recorded; paused, it gets no answer
    // though it is still seen.
    Bytes req(40, 0);
    ov_put16(&req[6], 2); // pause
    Put32(req, 16, 5);
    const uint32_t path[5] = {101, 0, 3, 0, 5};
    for (int k = 0; k < 5; k++)
        Put32(req, 20 + 4 * k, path[k]);
    Put32(req, 40, 1);
    Put32(req, 44, 0x7F0000F1); // responder
    Put32(req, 48, 0x0A000002); // initiator
    Put32(req, 52, 0x1234);
    EXPECT_EQ(ov_lspoam_cpf_sbfd_pause_resume(req.data(), uint32_t(req.size())), 0);
    g_sent.clear();
    Ctrl c;
    c.flags = OV_BFD_FLAG_D;
    c.my = 0x1234;
    c.your = 77;
    Bytes w = c.Wire();
    ov_bfd_rx_info rx{w.data(), 24, 0x0A000002, 0x7F000001, 50000, SBFD_UDP_PORT, 0, 0, 0, 0};
    ov_lspoam_bfd_rx(i, &rx);
    EXPECT_TRUE(g_sent.empty());
    // Seen now; read 2.5 s later on the loop's clock.
    g_now += 2500;
    // The report: one record of type 103 for that initiator.
    ov_lspoam_sbfd_li_iter it{};
    uint8_t record[SBFD_LI_RECORD_SIZE];
    const uint32_t ids[5] = {101, 0, 3, 0, 5};
    ASSERT_EQ(ov_lspoam_sbfd_li_next(&it, ids, 5, record), 1);
    EXPECT_EQ(ov_get32(record), 0x7F0000F1u);
    EXPECT_EQ(ov_get32(record + 4), 0x0A000002u);
    EXPECT_EQ(ov_get32(record + 12), 0x1234u);
    EXPECT_EQ(ov_get32(record + 20), 1u);
    EXPECT_EQ(ov_get32(record + 16), 2u);    // seconds since first seen
    EXPECT_EQ(ov_get32(record + 24), 2500u); // milliseconds since the last request
    EXPECT_STREQ(reinterpret_cast<const char*>(record + 44), "P=0| F=0| C=0| A=0| D=1| ");
    EXPECT_EQ(ov_get32(record + 172), 3u);
    EXPECT_EQ(ov_lspoam_sbfd_li_next(&it, ids, 5, record), 0);
    // The same record as CPF request type 1 answers it: one reply sequence
    // of type-103 records behind the request's id path.
    ov_port_ctx* pc = ov_port_ctx_current();
    pc->flags |= OV_PORT_FLAG_CPF;
    Send(Msg(2, 3, CpfRequest(1)));
    auto frames = Replies(1);
    pc->flags &= ~uint32_t(OV_PORT_FLAG_CPF);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(ov_get16(&frames[0][18]), 1);
    EXPECT_EQ(frames[0][22], 1);
    auto records = CpfRecords(frames);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].first, 103);
    // The clock stood still between the two reads: the same record.
    EXPECT_EQ(Bytes(records[0].second.begin(), records[0].second.end()), Bytes(record, record + 180));
    // The library reads it into its responder table.
    TableRecorder tables;
    ASSERT_TRUE(tables.Read(frames));
    EXPECT_EQ(tables.rows["lspoamSbfdResponderLearnedInfo"], 1u);
    const auto& cells = tables.cells;
    EXPECT_EQ(cells.at("lspoamSbfdResponderLearnedInfo/myIpAddress")[0], "127.0.0.241");
    EXPECT_EQ(cells.at("lspoamSbfdResponderLearnedInfo/peerIpAddress")[0], "10.0.0.2");
    EXPECT_EQ(cells.at("lspoamSbfdResponderLearnedInfo/peerDiscriminator")[0], "4660");
    EXPECT_EQ(cells.at("lspoamSbfdResponderLearnedInfo/replyingState")[0], "1");
    EXPECT_EQ(cells.at("lspoamSbfdResponderLearnedInfo/receivedPeerFlag")[0], "P=0| F=0| C=0| A=0| D=1| ");
    EXPECT_EQ(cells.at("lspoamSbfdResponderLearnedInfo/lspoamRouterIndex")[0], "3");
    EXPECT_EQ(cells.at("lspoamSbfdResponderLearnedInfo/lspoamInterfaceIndex")[0], "5");
    // Resume: answered again. An unknown key only logs.
    ov_put16(&req[6], 3);
    EXPECT_EQ(ov_lspoam_cpf_sbfd_pause_resume(req.data(), uint32_t(req.size())), 0);
    ov_lspoam_bfd_rx(i, &rx);
    EXPECT_EQ(g_sent.size(), 1u);
    Put32(req, 52, 0x9999);
    ov_lspoam_cpf_sbfd_pause_resume(req.data(), uint32_t(req.size()));
    EXPECT_TRUE(Logged("No such session located"));
    // A count that runs past the bytes is refused.
    Put32(req, 40, 1000);
    EXPECT_EQ(ov_lspoam_cpf_sbfd_pause_resume(req.data(), uint32_t(req.size())), -1);
    // Deleting with another index: logged, deleted all the same.
    r->write_fd = -1;
    EXPECT_EQ(ov_lspoam_sbfd_responder_delete(i, 9), 0);
    EXPECT_TRUE(Logged("Ignoring mismatched localindex"));
    EXPECT_EQ(i->bfd->responder, nullptr);
}

// ---- static initiators ----------------------------------------------------------------------------

TEST_F(BfdDaemon, AnInitiatorStartsOnTheFirstIpv4AddressAndChecksItsReplies)
{
    ASSERT_EQ(Ask(Msg(7, 1, InitiatorMsg(3, 5, 4, {3, 6000}))), 0);
    ov_sbfd_static_initiator* init = ov_lspoam_sbfd_initiator_find(i, 4);
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->session, nullptr);
    Address(0x7F0000F1);
    ASSERT_NE(init->session, nullptr);
    ov_bfd_session* s = init->session;
    EXPECT_EQ(init->reported, 1u);
    EXPECT_EQ(ntohl(s->local.u.prefix4.s_addr), 0x7F0000F1u);
    // A later address does not restart it.
    Address(0x7F0000F2);
    EXPECT_EQ(init->session, s);
    // Replies: each failed check is logged, the reply dropped.
    const struct {
        uint8_t state, flags;
        uint32_t your;
        uint16_t port;
        std::vector<const char*> logs;
    } rows[] = {
        {BFD_UP, OV_BFD_FLAG_D, 0x1234, 7784, {"dropped due to D flag set"}},
        {BFD_INIT, 0, 0x1234, 7784, {"dropped due to state set to INIT"}},
        {BFD_UP, 0, 0x9999, 1234,
         {"mismatched Your Discriminator. Rcvd 39321 , Expected 4660", "bad source port. Rcvd 1234 , Expected 7784"}},
    };
    for (auto& r : rows) {
        g_logs.clear();
        Ctrl c;
        c.state = r.state;
        c.flags = r.flags;
        c.my = 77;
        c.your = r.your;
        Bytes w = c.Wire();
        EXPECT_EQ(ov_lspoam_sbfd_initiator_reply(init, w.data(), 24, r.port), -1);
        for (auto* l : r.logs)
            EXPECT_TRUE(Logged(l)) << l;
        EXPECT_EQ(ov_bfd_state(s), BFD_DOWN);
    }
    EXPECT_EQ(ov_lspoam_sbfd_initiator_reply(init, Bytes(20, 0).data(), 20, 7784), -1);
    EXPECT_TRUE(Logged("Failed to Retrieve BFD packet correctly"));
    // An Up answer brings the initiator up, its intervals in milliseconds.
    Ctrl c;
    c.state = BFD_UP;
    c.my = 77;
    c.your = 0x1234;
    c.tx_us = 2500000;
    c.rx_us = 2500000;
    Bytes w = c.Wire();
    ASSERT_EQ(ov_lspoam_sbfd_initiator_reply(init, w.data(), 24, 7784), 0);
    EXPECT_EQ(ov_bfd_state(s), BFD_UP);
    EXPECT_EQ(s->last_rx->desired_min_tx, 2500u);
    EXPECT_EQ(s->tx_interval, 2500u); // the larger of its 300 ms and the reflector's 2500 ms
    EXPECT_EQ(init->reported, 2u);
    EXPECT_EQ(i->bfd->initiators_up, 1u);
    // A second initiator while this one is up; removing the one that is up.
    ASSERT_EQ(Ask(Msg(7, 1, InitiatorMsg(3, 5, 6, {}))), 0);
    EXPECT_EQ(i->bfd->initiators_up, 1u);
    EXPECT_EQ(remove_sbfd_static_initiator(i, 4), 0);
    EXPECT_EQ(i->bfd->initiators_up, 0u);
    EXPECT_EQ(ov_lspoam_sbfd_initiator_find(i, 4), nullptr);
    g_logs.clear();
    EXPECT_EQ(remove_sbfd_static_initiator(i, 4), 0);
    EXPECT_TRUE(Logged("Removing initiator 4: no such initiator"));
}

// The initiator's receive socket: opened when its session starts, bound to
// the interface's address and the session's source port; the reflector's
// answers (from port 7784) come in through the event loop.
TEST_F(BfdDaemon, AnInitiatorListensOnItsSessionPortForTheReflector)
{
    ASSERT_EQ(Ask(Msg(7, 1, InitiatorMsg(3, 5, 4, {}))), 0);
    ov_sbfd_static_initiator* init = ov_lspoam_sbfd_initiator_find(i, 4);
    ASSERT_NE(init, nullptr);
    EXPECT_LE(init->rx_fd, 0);
    // Nothing answers address resolution on the loopback: the next hop is
    // taken as known.
    i->nh_valid = 1;
    g_logs.clear();
    Address(0x7F0000F1);
    Pump();
    ov_bfd_session* s = init->session;
    ASSERT_NE(s, nullptr);
    ASSERT_GT(init->rx_fd, 0);
    sockaddr_in at{};
    socklen_t len = sizeof at;
    ASSERT_EQ(getsockname(init->rx_fd, reinterpret_cast<sockaddr*>(&at), &len), 0);
    EXPECT_EQ(ntohl(at.sin_addr.s_addr), 0x7F0000F1u);
    EXPECT_EQ(ntohs(at.sin_port), s->udp_src_port);
    EXPECT_TRUE(Logged("Opened rx socket " + std::to_string(init->rx_fd) + " listening on port " +
                       std::to_string(s->udp_src_port)));
    // Opening again keeps the socket.
    int fd = init->rx_fd;
    EXPECT_EQ(lspoam_sbfd_initiator_open_rx_socket(init), 0);
    EXPECT_EQ(init->rx_fd, fd);

    int peer_fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(peer_fd, 0);
    int on = 1;
    setsockopt(peer_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(0x7F000001);
    from.sin_port = htons(7784);
    ASSERT_EQ(bind(peer_fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0) << strerror(errno);
    Ctrl c;
    c.state = BFD_UP;
    c.my = 77;
    c.your = 0x1234;
    Bytes w = c.Wire();
    ASSERT_EQ(sendto(peer_fd, w.data(), w.size(), 0, reinterpret_cast<sockaddr*>(&at), sizeof at), ssize_t(w.size()));
    close(peer_fd);
    for (int k = 0; k < 50 && ov_bfd_state(s) != BFD_UP; k++)
        Pump(1);
    EXPECT_EQ(ov_bfd_state(s), BFD_UP);
    EXPECT_EQ(init->reported, 2u);
    // Removing the initiator closes its socket.
    EXPECT_EQ(remove_sbfd_static_initiator(i, 4), 0);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

// The reflector's write socket: a raw UDP socket on the interface, opened
// with the reflector and closed with it.
TEST_F(BfdDaemon, TheReflectorOpensItsWriteSocketOnce)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root for a raw socket";
    ASSERT_EQ(Ask(Msg(6, 1, ResponderMsg(3, 5, 1, 77, 1, 0, 50))), 0);
    ov_sbfd_responder* r = i->bfd->responder;
    ASSERT_NE(r, nullptr);
    ASSERT_GE(r->write_fd, 0);
    int type = 0, proto = 0;
    socklen_t len = sizeof type;
    ASSERT_EQ(getsockopt(r->write_fd, SOL_SOCKET, SO_TYPE, &type, &len), 0);
    len = sizeof proto;
    ASSERT_EQ(getsockopt(r->write_fd, SOL_SOCKET, SO_PROTOCOL, &proto, &len), 0);
    EXPECT_EQ(type, SOCK_RAW);
    EXPECT_EQ(proto, IPPROTO_UDP);
    char dev[IFNAMSIZ] = "";
    len = sizeof dev;
    ASSERT_EQ(getsockopt(r->write_fd, SOL_SOCKET, SO_BINDTODEVICE, dev, &len), 0);
    EXPECT_STREQ(dev, "lo");
    int fd = r->write_fd;
    g_logs.clear();
    EXPECT_EQ(ov_lspoam_sbfd_responder_open_socket(i), 1);
    EXPECT_EQ(r->write_fd, fd);
    EXPECT_TRUE(Logged("Router 3 Interface 5 (lo) SBFD UDP write Socket already open."));
    EXPECT_EQ(ov_lspoam_sbfd_responder_delete(i, 1), 0);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

TEST_F(BfdDaemon, LabelsSkipImplicitNullAndEndWithTheBottomOfStack)
{
    Address();
    ASSERT_EQ(Ask(Msg(7, 1, InitiatorMsg(3, 5, 4, {100, 3, 200, 3}))), 0);
    ov_sbfd_static_initiator* init = ov_lspoam_sbfd_initiator_find(i, 4);
    ASSERT_TRUE(init && init->session);
    stream* st = stream_create(64);
    EXPECT_EQ(ov_lspoam_sbfd_insert_labels(st, init->session, 2), 2);
    ASSERT_EQ(stream_get_endp(st), 8u);
    EXPECT_EQ(ov_get32(st->data), (100u << 12) | (1u << 9) | 64u);
    EXPECT_EQ(ov_get32(st->data + 4), (200u << 12) | (1u << 9) | 0x100u | 64u);
    stream_reset(st);
    EXPECT_EQ(ov_lspoam_sbfd_insert_labels(st, init->session, 1), 1);
    EXPECT_EQ(ov_get32(st->data), (100u << 12) | (1u << 9) | 0x100u | 64u);
    stream_destroy(st);
}

// ---- addresses ----------------------------------------------------------------------------------

TEST_F(BfdDaemon, SessionsFollowTheirLocalAddress)
{
    Address(0x7F0000F1);
    ASSERT_EQ(Ask(Msg(7, 1, InitiatorMsg(3, 5, 4, {}))), 0);
    ov_sbfd_static_initiator* init = ov_lspoam_sbfd_initiator_find(i, 4);
    ASSERT_TRUE(init && init->session);
    ov_bfd_session* s = init->session;
    ov_bfd_session* m = Vccv(1);
    ASSERT_NE(m, nullptr);
    uint32_t mdisc = m->my_disc;
    // The address goes: the MPLS session ends, the initiator's session waits.
    prefix p{};
    p.family = PREFIX_AF_INET;
    p.prefixlen = 32;
    p.u.prefix4.s_addr = htonl(0x7F0000F1);
    interface* ifp = ov_lspoam_if_lookup(1, "lo");
    ASSERT_NE(ifp, nullptr);
    ov_bfd_iface_addr_del(ifp, &p);
    EXPECT_EQ(ov_bfd_session_find_by_disc(i, mdisc), nullptr);
    EXPECT_EQ(ov_bfd_state(s), BFD_AWAITING_IP);
    EXPECT_EQ(s->where, BFD_IN_WAITING);
    EXPECT_TRUE(Logged("added to Waiting-Sessions-List"));
    // It comes back: the session is in the table again, Down and sending.
    g_sent.clear();
    Address(0x7F0000F1);
    EXPECT_EQ(s->where, BFD_IN_TABLE);
    EXPECT_EQ(ov_bfd_state(s), BFD_DOWN);
    EXPECT_TRUE(Logged("added successfully in session database"));
    EXPECT_TRUE(Logged("FSM: Local-IP set to [127.0.0.241]"));
    // A waiting session whose peer has a session in the table meanwhile is dropped.
    ov_bfd_iface_addr_del(ifp, &p);
    ASSERT_EQ(s->where, BFD_IN_WAITING);
    ov_bfd_session* other = ov_bfd_session_new();
    other->my_disc = 4242;
    other->iface = i;
    other->peer = s->peer;
    ASSERT_EQ(ov_bfd_session_table_add(i, other, nullptr), 1);
    g_logs.clear();
    Address(0x7F0000F1);
    EXPECT_TRUE(Logged("Duplicate Session[Disc: 4242] Found from Waiting session list"));
    ov_bfd_session_delete(i, 4242);
}

TEST_F(BfdDaemon, AutoCreatedSessionsWaitWhileTheConnectedInterfaceIsDown)
{
    Address();
    ov_bfd_session* a = Vccv(1);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->where, BFD_IN_TABLE);
    ov_lspoam_send_iface_to_unconf_iface_info_pending_state(i);
    EXPECT_EQ(a->where, BFD_IN_PENDING);
    EXPECT_EQ(a->tx_timer, nullptr);
    EXPECT_TRUE(Logged("Sending Auto-Created BFD MPLS Session[Disc: " + std::to_string(a->my_disc) +
                       "] to pending list."));
    interface* con = ov_lspoam_if_lookup(1, "lo");
    ov_lspoam_complete_enabling_mpls_on_iface(i, con, con ? con->ifindex : 1);
    EXPECT_EQ(a->where, BFD_IN_TABLE);
    EXPECT_EQ(ov_bfd_state(a), BFD_DOWN);
}

// ---- per-session statistics (CPF mode) ------------------------------------------------------------

TEST_F(BfdDaemon, InCpfModeTheInterfaceRowCountsSessionsAndPackets)
{
    ov_port_ctx* pc = ov_port_ctx_current();
    ASSERT_NE(pc, nullptr);
    pc->flags |= OV_PORT_FLAG_CPF;
    Address();
    ov_per_session_stats* row = i->stats;
    ASSERT_NE(row, nullptr);
    auto counter = [&](int id) { return row->containers[row->session_stat_index_start + id].value; };
    EXPECT_EQ(ov_per_session_state(row), uint32_t(OV_PSS_UP));
    ov_bfd_session* a = Vccv(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(counter(BFD_PSS_SESSIONS), 1u);
    ov_st_init(&a->state, BFD_DOWN);
    ov_bfd_ctrl c = [] {
        Ctrl k;
        k.my = 9;
        k.state = BFD_INIT;
        return k.Host();
    }();
    c.your_disc = a->my_disc;
    ov_bfd_session_rx(a, &c);
    EXPECT_EQ(ov_bfd_state(a), BFD_UP);
    EXPECT_EQ(counter(BFD_PSS_RX), 1u);
    EXPECT_EQ(counter(BFD_PSS_UP), 1u);
    // Identifiers 0 and 1 have no counter.
    UpdateCpfLspoamSessionStat(i, 1, 5);
    ov_lspoam_stop_vccv_bfd_for_tunnel(a->mpls->svc, 0);
    EXPECT_EQ(counter(BFD_PSS_SESSIONS), 0u);
    EXPECT_EQ(counter(BFD_PSS_UP), 0u);
    EXPECT_EQ(counter(BFD_PSS_FLAPS), 1u);
    // An initiator that is not up makes the interface's status down.
    ASSERT_EQ(Ask(Msg(7, 1, InitiatorMsg(3, 5, 4, {}))), 0);
    EXPECT_EQ(ov_per_session_state(row), uint32_t(OV_PSS_DOWN));
    EXPECT_EQ(counter(SBFD_PSS_INITIATORS), 1u);
    ov_sbfd_static_initiator* init = ov_lspoam_sbfd_initiator_find(i, 4);
    ASSERT_TRUE(init && init->stats_row);
    Ctrl up;
    up.state = BFD_UP;
    up.my = 77;
    up.your = 0x1234;
    Bytes w = up.Wire();
    ASSERT_EQ(ov_lspoam_sbfd_initiator_reply(init, w.data(), 24, SBFD_UDP_PORT), 0);
    EXPECT_EQ(ov_per_session_state(row), uint32_t(OV_PSS_UP));
    EXPECT_EQ(counter(SBFD_PSS_INITIATORS_UP), 1u);
    EXPECT_EQ(counter(SBFD_PSS_RX), 1u);
    // The general report ends with the initiator's record 102.
    Send(Msg(2, 3, CpfRequest(0)));
    auto frames = Replies(1);
    auto records = CpfRecords(frames);
    ASSERT_FALSE(records.empty());
    ASSERT_EQ(records.back().first, 102);
    const uint8_t* r102 = records.back().second.data();
    EXPECT_EQ(ov_get32(r102), 0x7F0000F1u);
    EXPECT_EQ(ov_get32(r102 + 4), 0x1234u);
    EXPECT_EQ(ov_get32(r102 + 8), 77u);
    EXPECT_STREQ(reinterpret_cast<const char*>(r102 + 12), "No Label");
    EXPECT_EQ(ov_get32(r102 + 140), 2u);
    EXPECT_EQ(ov_get32(r102 + 152), 3u);
    EXPECT_STREQ(reinterpret_cast<const char*>(r102 + 156), "P=0| F=0| C=0| A=0| D=0| ");
    TableRecorder tables;
    ASSERT_TRUE(tables.Read(frames));
    EXPECT_EQ(tables.rows["LspoamSbfdLearnedInfo"], 1u);
    EXPECT_EQ(tables.cells.at("LspoamSbfdLearnedInfo/myDiscriminator")[0], "4660");
    EXPECT_EQ(tables.cells.at("LspoamSbfdLearnedInfo/labelStack")[0], "No Label");
    EXPECT_EQ(tables.cells.at("LspoamSbfdLearnedInfo/state")[0], "2");
    pc->flags &= ~uint32_t(OV_PORT_FLAG_CPF);
}

TEST_F(BfdDaemon, InCpfModeTheRouterRowFollowsItsInterfacesStatus)
{
    ov_port_ctx* pc = ov_port_ctx_current();
    pc->flags |= OV_PORT_FLAG_CPF;
    // The interface set (here a repeated one) makes the router's row.
    EXPECT_EQ(Ask(Msg(2, 1, LibraryIfacePayload(3, 5, 1, "lo", 0), 204)), OV_LSPOAM_RC_IF_IN_USE);
    ASSERT_NE(i->router, nullptr);
    ov_per_session_stats* router_row = i->router->stats;
    ASSERT_NE(router_row, nullptr);
    EXPECT_EQ(router_row->key_count, 3u);
    EXPECT_EQ(router_row->keys[2], 3u);
    Address();
    ASSERT_NE(i->stats, nullptr);
    EXPECT_EQ(ov_per_session_state(router_row), uint32_t(OV_PSS_UP));
    // Stopping the interface writes status 2 into both.
    ov_bfd_iface_stop(i);
    EXPECT_EQ(ov_per_session_state(i->stats), uint32_t(OV_PSS_DOWN));
    EXPECT_EQ(ov_per_session_state(router_row), uint32_t(OV_PSS_DOWN));
    pc->flags &= ~uint32_t(OV_PORT_FLAG_CPF);
}

} // namespace
