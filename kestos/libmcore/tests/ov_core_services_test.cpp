// The core services joined to the start-up: each port's timestamp context,
// tracking records arriving in application-29 frames, stamps reaching the
// daemon's CPDP callback and leaving as application-28 frames, and the
// error-queue watch of a socket kept once.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "daemon_harness.h"
#include "ov_lib.h"
#include "ov_lib_frame.h"
#include "ov_txtimestamp.h"
#include "pal_memory.h"
#include "pal_port.h"

namespace {

using namespace mcore_test;

class CoreServices : public DaemonHarness {
protected:
    void SetUp() override
    {
        DaemonHarness::SetUp();
        ov_lib_use_core_services();
        // The command line is tested on its own; here only the services.
        ov_lib_set_cli_hooks(nullptr);
        desc.worker_clear = no_worker_clear;
        desc.cpdp = 1;
    }
    void TearDown() override
    {
        DaemonHarness::TearDown();
        ov_lib_set_services(nullptr);
        ov_lib_frame_set_sinks(nullptr);
    }
    ov_txtimestamp_ctx* Context(int port = 0) { return static_cast<ov_txtimestamp_ctx*>(ov_lib->ports[port]->cpdp); }
};

// The library's tracking-id frame: value byte, a text, the id's length in
// the port processor's byte order, the dotted id.
Bytes TrackingFrame(uint8_t port, uint8_t value, const std::string& id, uint16_t claimed = 0)
{
    Bytes body(104, 0);
    body[0] = value;
    memcpy(&body[4], "notify", 6);
    uint16_t a = claimed ? claimed : uint16_t(id.size() + 1);
    memcpy(&body[20], &a, 2);
    memcpy(&body[24], id.c_str(), id.size() + 1);
    return Frame(29, port, body);
}

ov_comp_id_key Key(const std::string& id)
{
    ov_comp_id_key k{};
    k.first_len = uint16_t(id.size() + 1);
    memcpy(k.bytes, id.c_str(), id.size() + 1);
    return k;
}

bool Tracked(ov_txtimestamp_ctx* ctx, const std::string& id)
{
    const ov_comp_id_key k = Key(id);
    return ov_cpdp_tracking_find(ctx, &k);
}

TEST_F(CoreServices, TrackingFramesAddAndRemoveWithTheirLengthsChecked)
{
    Start();
    ov_txtimestamp_ctx* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    Send(TrackingFrame(0, 1, "1.2.3"));
    Send(TrackingFrame(0, 1, "4.5"));
    Pump();
    EXPECT_TRUE(Tracked(ctx, "1.2.3"));
    EXPECT_TRUE(Tracked(ctx, "4.5"));
    // A length beyond the 84 bytes the frame holds after it, and a frame
    // shorter than the 104-byte body, change nothing.
    Send(TrackingFrame(0, 1, "6.6", 81));
    Bytes shorter = TrackingFrame(0, 1, "7.7");
    shorter.resize(shorter.size() - 1);
    shorter[3] = uint8_t(shorter.size() - 4);
    Send(shorter);
    Pump();
    EXPECT_EQ(ctx->comp_table->count, 2u);
    // Any other value byte removes.
    Send(TrackingFrame(0, 2, "1.2.3"));
    Pump();
    EXPECT_FALSE(Tracked(ctx, "1.2.3"));
    EXPECT_TRUE(Tracked(ctx, "4.5"));
}

TEST_F(CoreServices, NsmTrackingRecordsCarryTheirLengthsBigEndian)
{
    Start();
    Bytes body{0, 4, 0, 2};
    for (char c : std::string("lsp1.2"))
        body.push_back(uint8_t(c));
    ov_port_set(0);
    ov_cpdp_nsm_cb(27, nullptr, body.data());
    ov_comp_id_key k{};
    k.first_len = 4;
    k.second_len = 2;
    memcpy(k.bytes, "lsp1.2", 6);
    EXPECT_TRUE(ov_cpdp_tracking_find(Context(), &k));
    ov_cpdp_nsm_cb(28, nullptr, body.data());
    EXPECT_FALSE(ov_cpdp_tracking_find(Context(), &k));
    ov_port_set(OV_PORT_NONE);
}

TEST_F(CoreServices, EveryPortHasItsContextFreedWithThePort)
{
    pal_mem_ctx* mem = pal_mem_ctx_get();
    const uint32_t before = pal_mem_count(mem, MTYPE_OV_CPDP_DB);
    desc.module_id = 1;  // ports 0 to 32
    Start();
    EXPECT_EQ(pal_mem_count(mem, MTYPE_OV_CPDP_DB), before + 33);
    EXPECT_NE(Context(0), Context(32));
    ov_lib_teardown();
    EXPECT_EQ(pal_mem_count(mem, MTYPE_OV_CPDP_DB), before);
}

std::vector<Bytes> g_records;
std::vector<int> g_codes;

// A daemon's CPDP callback in CPF mode: the record goes to the chassis.
void to_chassis(void*, int code, void* data)
{
    const auto* record = static_cast<const uint8_t*>(data);
    g_codes.push_back(code);
    g_records.emplace_back(record, record + ov_cpdp_record_size(record));
    ov_cpdp_update_send(record, ov_cpdp_record_size(record));
}

TEST_F(CoreServices, AStampReachesTheCpdpCallbackAndLeavesAsAnApplication28Frame)
{
    g_records.clear();
    g_codes.clear();
    desc.cpdp_cb = to_chassis;
    Start();
    ov_txtimestamp_ctx* ctx = Context();
    list* items = ov_txtimestamp_comp_list_create();
    ov_comp_id_key id = Key("10.20.30");
    ASSERT_EQ(ov_txtimestamp_comp_list_add_key(items, &id, 2), 1);
    ov_port_set(0);
    ctx->report(ctx->user, ctx, static_cast<ov_txtimestamp_comp_info*>(items->head->data), "0x0000DEADBEEF");
    ov_port_set(OV_PORT_NONE);
    list_destroy(items);
    ASSERT_EQ(g_records.size(), 1u);
    EXPECT_EQ(g_codes[0], 2);
    const Bytes& r = g_records[0];
    ASSERT_EQ(r.size(), 24u + 9u);
    EXPECT_EQ(r[0], 2);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[4])), "0x0000DEADBEEF");
    EXPECT_EQ((r[20] << 8) | r[21], 9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[24])), "10.20.30");

    Pump();
    std::vector<Bytes> frames = Cut(Received());
    ASSERT_EQ(frames.size(), 1u);
    const Bytes& f = frames[0];
    ASSERT_EQ(f.size(), size_t(OV_CPDP_UPDATE_SIZE));
    EXPECT_EQ(f[0], 28);
    EXPECT_EQ((f[2] << 8) | f[3], 188);
    EXPECT_EQ(f[4], 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[8])), "0x0000DEADBEEF");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[28])), "10.20.30");
}

int g_calls;
void* g_seen_arg;
int watch_cb(ov_err_read* rec)
{
    g_calls++;
    g_seen_arg = rec->arg;
    rec->would_block = 1;
    rec->done = 1;
    return 0;
}

TEST_F(CoreServices, ASocketWatchedAgainKeepsItsOneWatch)
{
    Start();
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    pal_mem_ctx* mem = pal_mem_ctx_get();
    const uint32_t before = pal_mem_count(mem, MTYPE_OV);
    int first = 1, second = 2;
    ASSERT_EQ(ov_register_err_read_record(sv[1], watch_cb, &first), 0);
    ASSERT_EQ(ov_register_err_read_record(sv[1], watch_cb, &second), 0);
    EXPECT_EQ(pal_mem_count(mem, MTYPE_OV), before + 1);
    g_calls = 0;
    close(sv[0]);  // the peer's close raises an error condition
    Pump();
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_seen_arg, &second);
    EXPECT_EQ(pal_mem_count(mem, MTYPE_OV), before) << "a finished watch is freed";
    ov_unregister_fd(sv[1]);
    close(sv[1]);
}

// The port kernel's socket calls as far as a send with a stamp request
// needs them.
ssize_t StampedSend(int, const struct msghdr* msg, int)
{
    ssize_t sent = 0;
    for (size_t i = 0; i < msg->msg_iovlen; ++i) sent += static_cast<ssize_t>(msg->msg_iov[i].iov_len);
    return sent;
}
ssize_t NoReport(int, struct msghdr*, int)
{
    errno = EAGAIN;
    return -1;
}
int NoOption(int, int, int, const void*, socklen_t) { return 0; }
int NoDevice(const char*, int) { return -1; }
int NoIoctl(int, unsigned long, void*) { return -1; }
const ov_txtimestamp_sys kPortKernelCalls = {StampedSend, NoReport, NoOption, NoDevice, NoIoctl, close};

// The timestamp unit has no loop of its own: the core's services give the
// port's context the core's, which watches the socket's error queue while a
// request waits on it.
TEST_F(CoreServices, APortsTimestampContextWatchesItsSocketThroughTheCoreLoop)
{
    Start();
    ov_txtimestamp_ctx* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    ov_txtimestamp_set_sys(&kPortKernelCalls);
    pal_port_kernel_set_override(1);
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM, 0, sv), 0);
    pal_mem_ctx* mem = pal_mem_ctx_get();
    const uint32_t before = pal_mem_count(mem, MTYPE_OV);
    list* items = ov_txtimestamp_comp_list_create();
    ov_comp_id_key id = Key("10.20.30");
    ASSERT_EQ(ov_txtimestamp_comp_list_add_key(items, &id, 2), 1);
    EXPECT_EQ(ov_txtimestamp_send_req(ctx, sv[1], "x", 1, 0, items), 1);
    EXPECT_EQ(pal_mem_count(mem, MTYPE_OV), before + 1) << "one error-queue watch in the core's loop";
    ov_unregister_fd(sv[1]);
    ov_txtimestamp_fd_remove(ctx, sv[1]);
    ov_txtimestamp_set_sys(nullptr);
    pal_port_kernel_set_override(-1);
    close(sv[0]);
    close(sv[1]);
}

// A daemon's worker makes frames of each send class through the frame
// builders: an answer of class 2, one of class 5, more log texts of class 6
// than the lower queue holds, then an answer of class 6.
constexpr uint8_t kApp = 21, kLogCode = 3;
constexpr int kTexts = OV_LOWER_QUEUE_MAX + 50;

Bytes Message(uint16_t seq, uint8_t code, const std::string& text)
{
    Bytes body{uint8_t(seq >> 8), uint8_t(seq), code, 1, 0, 7, 0, uint8_t(text.size())};
    body.insert(body.end(), text.begin(), text.end());
    return Frame(kApp, 0, body);
}

void PostRaw(const Bytes& f, int send_class)
{
    auto* b = static_cast<uint8_t*>(malloc(f.size()));
    memcpy(b, f.data(), f.size());
    ov_lib_frame_post_raw(b, uint16_t(f.size()), send_class);
}

// The worker makes its frames while the main thread stands still, so that
// all of them wait in its outgoing queue when the main thread next looks.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool go = false, done = false;
} g_gate;

void worker_sends_every_class(void* payload, uint8_t, uint8_t, uint16_t)
{
    free(payload);
    std::unique_lock<std::mutex> lock(g_gate.mutex);
    if (!g_gate.changed.wait_for(lock, std::chrono::seconds(10), [] { return g_gate.go; }))
        return;
    PostRaw(Message(1, 2, "learned"), OV_LIB_QUEUE_HIGH);
    PostRaw(Message(2, 2, "cpf"), OV_LIB_QUEUE_LOW);
    for (int i = 0; i < kTexts; i++)
        ov_lib_send_hdr_msg(uint16_t(100 + i), kApp, kLogCode, 1, 0, 7, "text", 4);
    ov_lib_send_hdr_msg(3, kApp, 1, 1, 0, 7, "done", 4);
    g_gate.done = true;
    g_gate.changed.notify_all();
}

int log_text_by_code(uint8_t* frame, int send_class)
{
    return ov_send_class_message(frame, send_class, ov_frame_is_msg(frame, kApp, kLogCode));
}

// The main thread hands each frame to the sender of its class, its bytes
// as made: the high queue takes the class-2 answer, the low one the class-5
// answer, the lower one the first 200 log texts, after which the rest are
// dropped with one notice, and the class-6 answer behind them.
TEST_F(CoreServices, AWorkersFramesLeaveOnTheQueueOfTheirSendClass)
{
    desc.thread_count = 1;
    desc.frame_to_worker = [](void*, int) { return 1; };
    desc.incoming[OV_PRIO_FRAME] = worker_sends_every_class;
    desc.send_prio = log_text_by_code;
    g_gate.go = g_gate.done = false;
    Start();
    Send(Frame(kApp, 0, {0, 0, 9, 0, 0, 0, 0, 0}));
    Pump();
    {
        std::unique_lock<std::mutex> lock(g_gate.mutex);
        g_gate.go = true;
        g_gate.changed.notify_all();
        ASSERT_TRUE(g_gate.changed.wait_for(lock, std::chrono::seconds(10), [] { return g_gate.done; }));
    }
    std::vector<Bytes> want{{1, 0, 0, 8, 0, 0, OV_MSG_DEBUG_DROPPED, 0, 0, 0, 0, 0},
                            Message(1, 2, "learned"),
                            Message(2, 2, "cpf")};
    for (int i = 0; i < OV_LOWER_QUEUE_MAX; i++)
        want.push_back(Message(uint16_t(100 + i), kLogCode, "text"));
    want.push_back(Message(3, 1, "done"));
    Bytes stream;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Cut(stream).size() < want.size() && std::chrono::steady_clock::now() < end) {
        Pump(1);
        const Bytes more = Received();
        stream.insert(stream.end(), more.begin(), more.end());
    }
    Pump();
    const Bytes rest = Received();
    stream.insert(stream.end(), rest.begin(), rest.end());
    EXPECT_EQ(Cut(stream), want);
}

}  // namespace
