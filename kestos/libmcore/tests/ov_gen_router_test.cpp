// Daemon frames toward the chassis, and the generic routers and interfaces
// that hold configuration frames until NSM reports their interface.
#include <gtest/gtest.h>

#include <cstring>

#include <arpa/inet.h>

#include "if.h"
#include "nsm_test_support.h"
#include "ov_gen_router.h"
#include "ov_lib_frame.h"
#include "pal_memory.h"

using namespace nsmtest;

namespace {

// A registration's interface id: the library's block, in the processor's
// own order (ov_wire_nsm.h), as the NSM server reads it from every client.
uint32_t hostOrder32(const uint8_t* p)
{
    uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

struct Posted {
    Bytes frame;
    int priority;
};
std::vector<Posted> g_posted;

int capturePost(void* frame, uint16_t length, int priority)
{
    auto* p = static_cast<uint8_t*>(frame);
    g_posted.push_back({Bytes(p, p + length), priority});
    pal_mem_free(MTYPE_TMP, frame);
    return 0;
}

std::vector<std::string> g_queued;
int captureHigh(void* frame)
{
    g_queued.push_back("high");
    pal_mem_free(MTYPE_TMP, frame);
    return 0;
}
int captureLow(void* frame)
{
    g_queued.push_back("low");
    pal_mem_free(MTYPE_TMP, frame);
    return 0;
}
int captureDefault(void* frame)
{
    g_queued.push_back("default");
    pal_mem_free(MTYPE_TMP, frame);
    return 0;
}

class Frames : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_posted.clear();
        g_queued.clear();
        ov_lib_frame_sinks sinks{capturePost, captureHigh, captureLow, captureDefault};
        ov_lib_frame_set_sinks(&sinks);
    }
    void TearDown() override { ov_lib_frame_set_sinks(nullptr); }
};

// A received request frame as the dispatcher hands it over (host order).
ov_lib_frame* request(uint8_t app, uint16_t seq, uint8_t code, uint8_t subcode, uint8_t option, const Bytes& payload)
{
    ov_lib_frame* f = ov_lib_new_frame(app, uint16_t(payload.size() + 8));
    f->msg_hdr->seq = seq;
    f->msg_hdr->code = code;
    f->msg_hdr->subcode = subcode;
    f->msg_hdr->option = option;
    f->msg_hdr->length = uint16_t(payload.size());
    std::copy(payload.begin(), payload.end(), f->payload);
    return f;
}

TEST_F(Frames, EmptyMessageIsATwelveByteFrame)
{
    EXPECT_EQ(ov_lib_send_hdr_msg(0x0102, 19, 5, 6, 0, 9, nullptr, 0), 0);
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].priority, 6);
    // kind 19, port left 0 for the queue, length 8; seq, code 5, sub-code 6, rc 0, option 9, length 0.
    EXPECT_EQ(g_posted[0].frame, (Bytes{19, 0, 0, 8, 1, 2, 5, 6, 0, 9, 0, 0}));
}

TEST_F(Frames, ReportCarriesItsPayloadInNetworkOrderHeaders)
{
    Bytes payload{0xaa, 0xbb, 0xcc};
    EXPECT_EQ(ov_lib_send_hdr_msg(7, 20, 3, 1, 0, 0, payload.data(), 3), 0);
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].frame, (Bytes{20, 0, 0, 11, 0, 7, 3, 1, 0, 0, 0, 3, 0xaa, 0xbb, 0xcc}));
}

TEST_F(Frames, ReplyChangesOnlyTheReturnCode)
{
    ov_lib_frame* f = request(19, 0x1234, 8, 2, 4, {1, 2, 3, 4});
    EXPECT_EQ(ov_lib_reply(f, OV_LIB_RC_SHORT, 6), 0);
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].frame, (Bytes{19, 0, 0, 12, 0x12, 0x34, 8, 2, 4, 4, 0, 4, 1, 2, 3, 4}));
}

TEST_F(Frames, QueueKindsChooseTheQueue)
{
    ov_lib_reply_by_queue(request(19, 1, 1, 1, 0, {}), 0, OV_LIB_QUEUE_HIGH);
    ov_lib_reply_by_queue(request(19, 1, 1, 1, 0, {}), 0, OV_LIB_QUEUE_LOW);
    ov_lib_reply_by_queue(request(19, 1, 1, 1, 0, {}), 0, 1);
    EXPECT_EQ(g_queued, (std::vector<std::string>{"high", "low", "default"}));
}

TEST_F(Frames, WithoutASinkTheFrameIsDroppedAndReported)
{
    ov_lib_frame_set_sinks(nullptr);
    uint32_t before = pal_mem_count(pal_mem_ctx_get(), MTYPE_TMP);
    EXPECT_EQ(ov_lib_send_hdr_msg(1, 19, 1, 1, 0, 0, nullptr, 0), -1);
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_TMP), before);
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_BDOOR_MSG_BUF), 0u);
}

// Routers and pending interfaces, with an NSM client on the test socket.
struct Handled {
    uint16_t seq;
    uint8_t code;
    uint8_t subcode;
};
std::vector<Handled> g_handled;
std::vector<std::string> g_events;

int configHandler(ov_lib_frame* frame, uint8_t subcode)
{
    g_handled.push_back({frame->msg_hdr->seq, frame->msg_hdr->code, subcode});
    return ov_lib_reply(frame, OV_LIB_RC_DONE, 6);
}

ov_gen_frame_handler lookup(uint8_t code) { return code == 8 ? configHandler : nullptr; }

struct if_db* g_db;
struct if_db* currentDb() { return g_db; }
uint32_t currentPort() { return ov_port_get(); }

void onAdded(struct interface* ifp) { g_events.push_back(std::string("added ") + ifp->proto_id); }
void onUpdated(struct interface* ifp) { g_events.push_back(std::string("updated ") + ifp->proto_id); }
void onDetached(struct interface* ifp) { g_events.push_back(std::string("detached ") + ifp->proto_id); }
void onAddr(struct interface* ifp, struct connected*) { g_events.push_back(std::string("addr+ ") + ifp->proto_id); }
void onAddrDel(struct interface* ifp, struct prefix*) { g_events.push_back(std::string("addr- ") + ifp->proto_id); }

int createGen(struct interface* ifp)
{
    ov_gen_iface_create(ifp, nullptr, nullptr, onDetached, onAdded, onAddr, onAddrDel, onUpdated);
    return 0;
}
struct if_hooks g_hooks{createGen, nullptr};

int g_userAlive;
void* userCreate(void*)
{
    g_userAlive++;
    return &g_userAlive;
}
void userFree(void*) { g_userAlive--; }

class GenRouter : public NsmFixture {
protected:
    void SetUp() override
    {
        NsmFixture::SetUp();
        g_posted.clear();
        g_handled.clear();
        g_events.clear();
        g_userAlive = 0;
        ov_lib_frame_sinks sinks{capturePost, captureHigh, captureLow, captureDefault};
        ov_lib_frame_set_sinks(&sinks);
        g_db = if_db_new(IF_DB_INDEX_TABLE | IF_DB_IPV4_INDEX | IF_DB_IPV6_INDEX);
        if_db_set_context(currentDb, currentPort);
        ov_gen_set_frame_lookup(lookup);
        ov_gen_set_if_hooks(&g_hooks);
        ov_port_set(2);

        nc = ov_nsm_client_new();
        ov_nsm_client_set_version(nc, 1);
        ov_nsm_client_set_protocol(nc, 24);
        ov_nsm_client_add_service(nc, 0);
        ov_nsm_client_set_handler(nc, 2, ov_gen_iface_nsm_link_cb);
        ov_nsm_client_set_handler(nc, 5, ov_gen_iface_nsm_update_cb);
        ov_nsm_client_set_handler(nc, 6, ov_gen_iface_nsm_addr_cb);
        ov_nsm_client_set_handler(nc, 7, ov_gen_iface_nsm_addr_cb);
        listen();
        ASSERT_EQ(ov_nsm_client_start(nc), 0);
        accept();
        Received r;
        ASSERT_TRUE(readMessage(r));
    }
    void TearDown() override
    {
        ov_gen_port_state_free_all();
        ov_nsm_client_free(nc);
        if_db_set_context(nullptr, nullptr);
        if_db_free(g_db);
        ov_gen_set_frame_lookup(nullptr);
        ov_gen_set_if_hooks(nullptr);
        ov_lib_frame_set_sinks(nullptr);
        ov_if_port_map_free();
        NsmFixture::TearDown();
    }
    // NSM reports the interface (message 2) on port 2.
    void report(uint8_t type, uint32_t ifindex, uint32_t id, const std::string& name, uint32_t flags = 0)
    {
        Bytes b = linkBody(ifindex, id, name);
        Bytes v;
        put32(v, flags);
        putTlv(b, 1, v);
        send(message(2, type, b));
        runDue();
        ov_port_set(2);
    }
    struct interface* find(uint32_t id, const std::string& name) { return if_lookup(id, name.c_str(), g_db); }
    nsm_client* nc = nullptr;
};

TEST_F(GenRouter, HeldFramesReplayInOrderAndAreAnsweredOnlyThen)
{
    int created = 0;
    ov_gen_router* r = ov_gen_router_get(1, &created, userCreate, userFree);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(g_userAlive, 1);

    EXPECT_EQ(ov_gen_iface_hold_request(r, 100, 7, "eth1", nc, request(19, 1, 8, 1, 0, {})), 0);
    Received reg;
    ASSERT_TRUE(readMessage(reg));
    EXPECT_EQ(reg.type, NSM_MSG_IF_REGISTER);
    EXPECT_EQ(reg.port, 2);
    ASSERT_EQ(reg.body.size(), 136u);
    EXPECT_EQ(hostOrder32(reg.body.data()), 7u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&reg.body[4]), "eth1");

    ov_pending_iface* p = ov_gen_router_find_pending_iface(r, 100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ov_pending_iface_hold(p, request(19, 2, 8, 3, 0, {})), 0);

    // The same chassis interface again while it waits: refused at once.
    ov_lib_frame* again = request(19, 3, 8, 1, 0, {});
    EXPECT_EQ(ov_gen_iface_hold_request(r, 100, 7, "eth1", nc, again), -1);
    ov_lib_frame_free(again);
    EXPECT_TRUE(g_posted.empty());
    EXPECT_TRUE(g_handled.empty());

    report(2, 41, 7, "eth1");
    ASSERT_EQ(g_handled.size(), 2u);
    EXPECT_EQ(g_handled[0].seq, 1);
    EXPECT_EQ(g_handled[0].subcode, 1);
    EXPECT_EQ(g_handled[1].seq, 2);
    EXPECT_EQ(g_handled[1].subcode, 3);
    ASSERT_EQ(g_posted.size(), 2u);
    EXPECT_EQ(g_posted[0].frame[5], 1);  // sequences in the replies, in order
    EXPECT_EQ(g_posted[1].frame[5], 2);
    EXPECT_EQ(ov_gen_router_find_pending_iface(r, 100), nullptr);
    EXPECT_EQ(ov_pending_iface_map_get("eth1", 7, nullptr, 0), nullptr);
    EXPECT_EQ(ov_if_port_map_port(41), 2);
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_PENDING_IFACE), 0u);
}

TEST_F(GenRouter, UnneededInterfaceIsRemovedAgain)
{
    uint32_t before = pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_GEN_IFACE);
    report(2, 50, 9, "eth9");
    EXPECT_EQ(find(9, "eth9"), nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"added eth9"}));
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_GEN_IFACE), before);
}

TEST_F(GenRouter, ConfiguredInterfaceGetsUpdatesAndAddressesExceptOnLoopback)
{
    ov_gen_router* r = ov_gen_router_get(1, nullptr, userCreate, userFree);
    ASSERT_EQ(ov_gen_iface_hold_request(r, 100, 7, "eth1", nc, request(19, 1, 8, 1, 0, {})), 0);
    report(2, 41, 7, "eth1");
    struct interface* ifp = find(7, "eth1");
    ASSERT_NE(ifp, nullptr);
    ASSERT_EQ(ov_gen_router_attach_iface(r, ov_gen_iface_of(ifp), 100), 0);
    EXPECT_EQ(ov_gen_router_find_iface(r, 100), ov_gen_iface_of(ifp));

    report(5, 41, 7, "eth1");
    send(message(2, 6, addressBody(7, "eth1", 1, {10, 1, 1, 1}, 24)));
    runDue();
    EXPECT_EQ(ifp->connected->count, 1u);
    send(message(2, 7, addressBody(7, "eth1", 1, {10, 1, 1, 1}, 24)));
    runDue();
    EXPECT_EQ(ifp->connected->count, 0u);
    EXPECT_EQ(g_events, (std::vector<std::string>{"added eth1", "updated eth1", "addr+ eth1", "addr- eth1"}));

    // Now a loopback: the address is recorded, nobody is called.
    g_events.clear();
    report(5, 41, 7, "eth1", IFF_FLAG_LOOPBACK);
    g_events.clear();
    send(message(2, 6, addressBody(7, "eth1", 1, {10, 9, 9, 9}, 32)));
    runDue();
    EXPECT_EQ(ifp->connected->count, 1u);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(GenRouter, IndexMapKeepsReportedIndexesAndGivesHugeOnesNoSlot)
{
    ov_if_port_map_update(3000, 1, "a", 5, 0, 0);
    ov_if_port_map_update(0x7fffffffu, 1, "b", 6, 0, 0);
    EXPECT_EQ(ov_if_port_map_port(3000), 5);
    EXPECT_EQ(ov_if_port_map_port(2999), -1);
    EXPECT_EQ(ov_if_port_map_port(0x7fffffffu), -1);
}

TEST_F(GenRouter, UpdateForAnInterfaceNotHeldIsRefused)
{
    ov_nsm_link link{};
    link.id = 3;
    std::strcpy(link.name, "nope");
    EXPECT_EQ(ov_gen_iface_nsm_update_cb(5, nc->conn, &link), -1);
}

TEST_F(GenRouter, DestroyingARouterDeregistersEachPendingInterfaceOnce)
{
    ov_gen_router* r = ov_gen_router_get(4, nullptr, userCreate, userFree);
    ASSERT_EQ(ov_gen_iface_hold_request(r, 100, 7, "eth1", nc, request(19, 1, 8, 1, 0, {})), 0);
    Received reg;
    ASSERT_TRUE(readMessage(reg));
    EXPECT_EQ(ov_gen_router_delete(4), 1);
    EXPECT_EQ(ov_gen_router_delete(4), 0);
    Received dereg;
    ASSERT_TRUE(readMessage(dereg));
    EXPECT_EQ(dereg.type, NSM_MSG_IF_DEREGISTER);
    EXPECT_EQ(hostOrder32(dereg.body.data()), 7u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&dereg.body[4]), "eth1");
    EXPECT_TRUE(nothingPending());
    EXPECT_EQ(g_userAlive, 0);
    EXPECT_TRUE(g_posted.empty());  // held frames are dropped unanswered
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_BDOOR_MSG_BUF), 0u);
    EXPECT_EQ(ov_pending_iface_map_get("eth1", 7, nullptr, 0), nullptr);
}

TEST_F(GenRouter, RouterTableResetDetachesConfiguredInterfaces)
{
    ov_gen_router* r = ov_gen_router_get(1, nullptr, userCreate, userFree);
    ASSERT_EQ(ov_gen_iface_hold_request(r, 100, 7, "eth1", nc, request(19, 1, 8, 1, 0, {})), 0);
    report(2, 41, 7, "eth1");
    struct interface* ifp = find(7, "eth1");
    ASSERT_NE(ifp, nullptr);
    ov_gen_router_attach_iface(r, ov_gen_iface_of(ifp), 100);
    g_events.clear();
    ov_gen_router_table_reset();
    EXPECT_EQ(g_events, (std::vector<std::string>{"detached eth1"}));
    EXPECT_EQ(ov_gen_iface_of(ifp)->configured_id, OV_GEN_UNCONFIGURED);
    EXPECT_EQ(ov_gen_router_get(1, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(g_userAlive, 0);
}

// Looking a port's state up does not make it.
TEST_F(GenRouter, APortStateIsHeldOnlyOnceTheThreadMadeIt)
{
    ov_port_set(7);
    EXPECT_EQ(ov_gen_port_state_held(), nullptr);
    ov_gen_port_state* made = ov_gen_port_state_current();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(ov_gen_port_state_held(), made);
    ov_port_set(2);
    EXPECT_NE(ov_gen_port_state_held(), made);
}

}  // namespace
