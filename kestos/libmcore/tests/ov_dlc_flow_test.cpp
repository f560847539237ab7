// The port's label tracker: a flow table loaded by label commands (in
// fragments), flow changes by key with the results of every refusal, the
// implicit-null label and the chassis' tracker message, and, with two
// workers, the ready report reaching every worker's callback and a
// worker's change reaching the main thread.
#include <atomic>
#include <mutex>
#include <thread>

#include "daemon_harness.h"
#include "mvlist_builder.h"
#include "ov_dlc_flow.h"
#include "ov_thread_msg.h"

using namespace mcore_test;

namespace {

constexpr uint32_t kOuter = 13;
constexpr uint32_t kStackBits = 0x140;  // S and TTL 64 of the flows' entries

// One label command record: length, context id, kind, command, flags.
Bytes Command(uint8_t command, const Bytes& payload, uint8_t flags = 0)
{
    Bytes r(8, 0);
    const uint32_t l = uint32_t(8 + payload.size());
    r[0] = uint8_t(l >> 24), r[1] = uint8_t(l >> 16), r[2] = uint8_t(l >> 8), r[3] = uint8_t(l);
    r[4] = 23, r[5] = uint8_t(kOuter), r[6] = command, r[7] = flags;
    r.insert(r.end(), payload.begin(), payload.end());
    return r;
}

// Four flows keyed {router, interface, range, sm_id} = {1, 1, 1, 0..2},
// sm_id 1 twice (two streams of one LSP). Keys of four words are held
// least significant word first; entries {A 7, index i, label word}.
Bytes Keys()
{
    return mvb::Make(128, mvb::List({{0, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {2, 1, 1, 1}}));
}
Bytes Entries()
{
    std::vector<mvb::Value> e;
    for (uint32_t i = 0; i < 4; i++) e.push_back({kStackBits << 16 | 7, i});
    return mvb::Make(64, mvb::List(e));
}
Bytes Labels() { return mvb::Make(32, mvb::List32({100, 101, 101, 102})); }

struct Change {
    uint32_t kind, label, first, count;
    std::vector<uint32_t> words;
    std::vector<uint32_t> indexes;
};
std::mutex g_lock;
std::vector<Change> g_changes;
std::atomic<int> g_ready_calls{0};
std::atomic<uint32_t> g_ready_threads{0};

int Capture(void*, uint8_t kind, uint32_t label, uint32_t first, uint32_t count, const mplsmap_record* flows,
            const uint32_t* words)
{
    Change c{kind, label, first, count, {}, {}};
    for (uint32_t i = 0; words && i < count; i++) {
        c.words.push_back(words[i]);
        c.indexes.push_back(flows[i].c);
    }
    std::lock_guard<std::mutex> g(g_lock);
    g_changes.push_back(c);
    return 0;
}

int OnReady(void*, uint32_t)
{
    g_ready_calls++;
    g_ready_threads |= 1u << ov_thread_ctx_get()->index;
    return 0;
}

class LabelTracker : public DaemonHarness {
protected:
    void SetUp() override
    {
        DaemonHarness::SetUp();
        g_changes.clear();
        g_ready_calls = 0;
        g_ready_threads = 0;
        desc.label_tracker = 1;
        desc.incoming[OV_PRIO_SHARED] = ov_dlc_tracker_shared_msg;
        ov_lib_use_core_services();
        ov_dlc_tracker_use_services();
    }
    void TearDown() override
    {
        DaemonHarness::TearDown();
        ov_lib_set_services(nullptr);
        ov_lib_set_cli_hooks(nullptr);
    }
    void* Tracker() { return ov_lib->ports[0]->label_tracker; }
    // The chassis' ready report for a kind (application 4).
    void Ready(uint32_t kind, uint8_t value)
    {
        Send(Frame(4, 0, {uint8_t(kind >> 24), uint8_t(kind >> 16), uint8_t(kind >> 8), uint8_t(kind), value}));
    }
    int Load(uint8_t command, const Bytes& payload, uint8_t flags = 0)
    {
        const Bytes r = Command(command, payload, flags);
        return ov_dlc_tracker_command(Tracker(), r.data(), uint32_t(r.size()));
    }
    static int ChangeOf(void* t, uint32_t sm, uint32_t label)
    {
        const uint32_t key[4] = {1, 1, 1, sm};
        return ov_dlc_change_flow_label(t, kOuter, key, 128, label);
    }
};

TEST_F(LabelTracker, AFlowChangeByKeyReplacesTheLabelOfEveryMatchingFlow)
{
    Start();
    ov_port_set(0);
    ASSERT_NE(Tracker(), nullptr);
    EXPECT_EQ(ChangeOf(Tracker(), 1, 2000), OV_DLC_FLOW_NOT_REGISTERED);
    ASSERT_EQ(ov_dlc_register_handler(Tracker(), kOuter, OnReady, 4, 3), 0);
    EXPECT_EQ(ChangeOf(Tracker(), 1, 2000), OV_DLC_FLOW_NOT_READY);
    Ready(kOuter, 1);
    Pump();
    ov_port_set(0);
    EXPECT_EQ(g_ready_calls, 1);
    EXPECT_TRUE(ov_dlc_tracker_ready(Tracker(), kOuter));
    EXPECT_EQ(ChangeOf(Tracker(), 1, 2000), OV_DLC_FLOW_NO_TABLE);

    // The keys in two fragments, then the entries and the initial labels.
    const Bytes keys = Keys();
    const Bytes head(keys.begin(), keys.begin() + 20), tail(keys.begin() + 20, keys.end());
    ASSERT_EQ(Load(1, head, 1), 0);
    ASSERT_EQ(Load(1, tail), 0);
    ASSERT_EQ(Load(2, Entries()), 0);
    ASSERT_EQ(Load(3, Labels()), 0);
    ov_dlc_tracker_set_sink(Tracker(), Capture, nullptr);
    EXPECT_EQ(ChangeOf(Tracker(), 9, 2000), OV_DLC_FLOW_NO_MATCH);
    EXPECT_EQ(ChangeOf(Tracker(), 1, 2000), 0);
    ASSERT_EQ(g_changes.size(), 1u);
    EXPECT_EQ(g_changes[0].first, 1u);
    EXPECT_EQ(g_changes[0].count, 2u);
    EXPECT_EQ(g_changes[0].indexes, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(g_changes[0].words, (std::vector<uint32_t>{2000u << 12 | kStackBits, 2000u << 12 | kStackBits}));

    // Label 3 is only reported.
    EXPECT_EQ(ChangeOf(Tracker(), 2, 3), OV_DLC_FLOW_IMPLICIT_NULL);
    ASSERT_EQ(g_changes.size(), 2u);
    EXPECT_EQ(g_changes[1].label, 3u);
    EXPECT_TRUE(g_changes[1].words.empty());

    // The chassis reads a change as the tracker message of application 4:
    // label, kind, bits, the bitmap of the changed flows.
    ov_dlc_tracker_set_sink(Tracker(), nullptr, nullptr);
    Received();
    EXPECT_EQ(ChangeOf(Tracker(), 1, 2001), 0);
    Pump();
    const std::vector<Bytes> frames = Cut(ReceivedEventually());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Frame(4, 0, {0, 0, 0x07, 0xD1, 0, 0, 0, 13, 0, 0, 0, 3, 0, 0, 0, 6}));

    // Dropped, the table is gone; a report of "not ready" holds changes.
    ASSERT_EQ(Load(6, {}), 0);
    EXPECT_EQ(ChangeOf(Tracker(), 1, 2000), OV_DLC_FLOW_NO_TABLE);
    Ready(kOuter, 0);
    Pump();
    ov_port_set(0);
    EXPECT_FALSE(ov_dlc_tracker_ready(Tracker(), kOuter));
    EXPECT_EQ(ChangeOf(Tracker(), 1, 2000), OV_DLC_FLOW_NOT_READY);
    EXPECT_EQ(g_ready_calls, 1);
    // A kind the tracker cannot hold, from the chassis, is refused.
    Ready(OV_DLC_FLOW_KINDS, 1);
    Pump();
    EXPECT_EQ(g_ready_calls, 1);
}

TEST_F(LabelTracker, CommandsOfAKindWithoutHandlerOrBeyondTheirLengthAreRefused)
{
    Start();
    ov_port_set(0);
    EXPECT_EQ(Load(1, Keys()), OV_DLC_FLOW_NOT_REGISTERED);
    ov_dlc_register_handler(Tracker(), kOuter, OnReady, 4, 3);
    Bytes r = Command(1, Keys());
    EXPECT_EQ(ov_dlc_tracker_command(Tracker(), r.data(), uint32_t(r.size() - 1)), -1);
    EXPECT_EQ(Load(1, {1, 2, 3}), -1) << "not a value list";
    EXPECT_EQ(Load(9, Keys()), OV_DLC_RC_UNKNOWN_KIND);
    EXPECT_EQ(ov_dlc_register_handler(Tracker(), kOuter, OnReady, 5, 3), -1);
    EXPECT_EQ(ov_dlc_register_handler(Tracker(), OV_DLC_FLOW_KINDS, OnReady, 4, 3), -1);
}

TEST_F(LabelTracker, AClearedTrackerHoldsNoKindTableOrReadyFlagUntilRegisteredAgain)
{
    Start();
    ov_port_set(0);
    ov_dlc_register_handler(Tracker(), kOuter, OnReady, 4, 3);
    ASSERT_EQ(Load(1, Keys()), 0);
    ASSERT_EQ(Load(2, Entries()), 0);
    ASSERT_EQ(Load(1, {1, 2}, 1), 0) << "a fragment waiting for the rest";
    Ready(kOuter, 1);
    Pump();
    ov_port_set(0);
    ov_dlc_tracker_set_sink(Tracker(), Capture, nullptr);
    ASSERT_EQ(ChangeOf(Tracker(), 2, 4000), 0);

    ov_dlc_tracker_reset(Tracker());
    EXPECT_FALSE(ov_dlc_tracker_ready(Tracker(), kOuter));
    EXPECT_EQ(ChangeOf(Tracker(), 2, 4000), OV_DLC_FLOW_NOT_REGISTERED);
    ov_dlc_register_handler(Tracker(), kOuter, OnReady, 4, 3);
    EXPECT_EQ(ChangeOf(Tracker(), 2, 4000), OV_DLC_FLOW_NOT_READY);
    Ready(kOuter, 1);
    Pump();
    ov_port_set(0);
    EXPECT_EQ(g_ready_calls, 2);
    EXPECT_EQ(ChangeOf(Tracker(), 2, 4000), OV_DLC_FLOW_NO_TABLE);
    // The old fragment is gone: a whole key list loads on its own.
    ASSERT_EQ(Load(1, Keys()), 0);
    ASSERT_EQ(Load(2, Entries()), 0);
    EXPECT_EQ(ChangeOf(Tracker(), 2, 4001), 0);
    ASSERT_EQ(g_changes.size(), 2u);
    EXPECT_EQ(g_changes[1].words, (std::vector<uint32_t>{4001u << 12 | kStackBits}));
}

// A shared message as the other threads send it: 32-bit words in the
// machine's order, then raw bytes.
void Shared(const std::vector<uint32_t>& words, const Bytes& tail = {}, size_t cut = SIZE_MAX)
{
    Bytes body(words.size() * 4);
    memcpy(body.data(), words.data(), body.size());
    body.insert(body.end(), tail.begin(), tail.end());
    if (cut < body.size()) body.resize(cut);
    ov_thread_msg* msg = ov_thread_msg_new(0, uint32_t(body.size()));
    if (!body.empty()) memcpy(msg->payload, body.data(), body.size());
    ov_dlc_tracker_shared_msg(msg, OV_MSG_FRAME, 0, uint16_t(body.size()));
    ov_thread_msg_release(msg);
}

TEST_F(LabelTracker, MalformedRecordsAndMessagesAreRefusedWithoutTouchingTheTable)
{
    Start();
    ov_port_set(0);
    ov_dlc_register_handler(Tracker(), kOuter, OnReady, 4, 3);
    ASSERT_EQ(Load(1, Keys()), 0);
    ASSERT_EQ(Load(2, Entries()), 0);
    Ready(kOuter, 1);
    Pump();
    ov_port_set(0);
    ov_dlc_tracker_set_sink(Tracker(), Capture, nullptr);

    // Label command records: lengths that lie, kinds beyond the tracker.
    const Bytes good = Command(1, Keys());
    struct Case {
        const char* what;
        Bytes record;
        uint32_t length;
        int rc;
    };
    Bytes tooLong = good, tooShort = good, badKind = good;
    tooLong[3] = uint8_t(tooLong[3] + 1);
    tooShort[0] = tooShort[1] = tooShort[2] = 0, tooShort[3] = 7;
    badKind[5] = 0xFF;
    const Case cases[] = {
        {"shorter than a head", Bytes(good.begin(), good.begin() + 7), 7, -1},
        {"length beyond the bytes present", tooLong, uint32_t(tooLong.size()), -1},
        {"length shorter than a head", tooShort, uint32_t(tooShort.size()), -1},
        {"kind beyond the tracker", badKind, uint32_t(badKind.size()), OV_DLC_FLOW_NOT_REGISTERED},
        {"payload not a value list", Command(2, Bytes(40, 0xFF)), 48, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ov_dlc_tracker_command(Tracker(), c.record.data(), c.length), c.rc) << c.what;
    EXPECT_EQ(ov_dlc_tracker_command(Tracker(), nullptr, 64), -1);
    // Fragments past the bound are dropped together.
    Bytes big(1 << 16, 0);
    int rc = 0;
    for (int i = 0; i < 4096 && rc == 0; i++) rc = Load(1, big, 1);
    EXPECT_EQ(rc, -13);

    // Shared messages: too short for their operation, an oversized key,
    // an operation nobody knows, a command whose record lies.
    Shared({OV_DLC_FLOW_OP_CHANGE});
    Shared({OV_DLC_FLOW_OP_CHANGE, kOuter, 128, 5000, 2, 1, 1, 1}, {}, 20);
    Shared({OV_DLC_FLOW_OP_CHANGE, kOuter, 4096, 5000, 2, 1, 1, 1});
    Shared({OV_DLC_FLOW_OP_CHANGE, OV_DLC_FLOW_KINDS + 7, 128, 5000, 2, 1, 1, 1});
    Shared({77, kOuter});
    Shared({OV_DLC_FLOW_OP_COMMAND}, {0xFF, 0xFF, 0xFF, 0xFF, 23, uint8_t(kOuter), 2, 0});
    Shared({OV_DLC_FLOW_OP_READY, 0xFFFFFFFFu});
    EXPECT_TRUE(g_changes.empty());
    EXPECT_EQ(g_ready_calls, 1);
    // The table is whole: a good change still finds its flows.
    Shared({OV_DLC_FLOW_OP_CHANGE, kOuter, 128, 5000, 1, 1, 1, 2});
    ASSERT_EQ(g_changes.size(), 1u);
    EXPECT_EQ(g_changes[0].words, (std::vector<uint32_t>{5000u << 12 | kStackBits}));
}

// Two workers: frames for the port go to worker 1 + (byte 4 mod 2), which
// asks for a flow change.
int ToWorker(void* frame, int) { return 1 + static_cast<uint8_t*>(frame)[4] % 2; }
std::atomic<int> g_worker_rc{99};
std::atomic<int> g_worker_saw_ready{-1};
void WorkerChanges(void* payload, uint8_t, uint8_t, uint16_t size)
{
    struct ov_port_ctx* pc = ov_port_ctx_current();
    g_worker_saw_ready = ov_dlc_tracker_ready(pc->label_tracker, kOuter);
    const uint32_t key[4] = {1, 1, 1, 2};
    g_worker_rc = ov_dlc_change_flow_label(pc->label_tracker, kOuter, key, 128, 3000);
    ov_thread_msg_send(nullptr, ov_thread_ctx_get()->index, 0, 1, payload, size, OV_PRIO_FRAME, OV_MSG_FRAME, 0);
}

TEST_F(LabelTracker, ReadyRunsOnEveryWorkerAndAWorkersChangeIsMadeOnTheMainThread)
{
    desc.thread_count = 2;
    desc.frame_to_worker = ToWorker;
    desc.incoming[OV_PRIO_FRAME] = WorkerChanges;
    Start();
    ov_port_set(0);
    ov_dlc_register_handler(Tracker(), kOuter, OnReady, 4, 3);
    ASSERT_EQ(Load(1, Keys()), 0);
    ASSERT_EQ(Load(2, Entries()), 0);
    ov_dlc_tracker_set_sink(Tracker(), Capture, nullptr);
    Ready(kOuter, 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (g_ready_calls < 2 && std::chrono::steady_clock::now() < deadline) {
        Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(g_ready_threads.load(), 0b110u) << "the callback runs on the workers, not the main thread";
    Send(Frame(21, 0, {1, 0}));
    ReceivedEventually();
    while (std::chrono::steady_clock::now() < deadline) {
        Pump(1);
        std::lock_guard<std::mutex> g(g_lock);
        if (!g_changes.empty()) break;
    }
    EXPECT_EQ(g_worker_saw_ready, 1);
    EXPECT_EQ(g_worker_rc, 0);
    std::lock_guard<std::mutex> g(g_lock);
    ASSERT_EQ(g_changes.size(), 1u);
    EXPECT_EQ(g_changes[0].first, 3u);
    EXPECT_EQ(g_changes[0].words, (std::vector<uint32_t>{3000u << 12 | kStackBits}));
}

}  // namespace
