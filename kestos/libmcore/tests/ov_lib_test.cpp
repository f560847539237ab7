// The daemon framework in-process: options, the framed channel over a
// socket pair (cutting, event-service reassembly, clear, the lower-priority
// cap), per-port statistics and rate control on the manual clock, and
// frames handed to worker threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <mutex>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "channel_reader.h"
#include "daemon_harness.h"
#include "fd_limit.h"
#include "ov_lib.h"
#include "pal_memory.h"
#include "sigterm_counter.h"

// A named namespace: the recorders and fixtures of other sources of a unity
// batch go by the same names.
namespace ov_lib_test {

using namespace mcore_test;

struct Seen {
    uint16_t port;
    Bytes frame;
};
std::vector<Seen> g_frames;
std::vector<Bytes> g_es;
int g_worker_clears;
int g_port_clears;
std::vector<int> g_worker_threads;

void record_frame(void* payload, uint8_t, uint8_t, uint16_t size)
{
    auto* p = static_cast<uint8_t*>(payload);
    g_frames.push_back({ov_port_get(), Bytes(p, p + size)});
    free(payload);
}

void worker_clear(ov_done_fn done)
{
    g_worker_clears++;
    done();
}

void port_clear(ov_done_fn done)
{
    g_port_clears++;
    done();
}

void es_handle(void*, const uint8_t* bytes, uint32_t size, const ov_daemon_desc*)
{
    g_es.emplace_back(bytes, bytes + size);
}

void* es_new() { return reinterpret_cast<void*>(1); }

class Framework : public DaemonHarness {
protected:
    void SetUp() override
    {
        DaemonHarness::SetUp();
        g_frames.clear();
        g_es.clear();
        g_worker_clears = g_port_clears = 0;
        g_worker_threads.clear();
        desc.worker_clear = worker_clear;
        desc.port_clear = port_clear;
        desc.incoming[OV_PRIO_FRAME] = record_frame;
        ov_lib_es_hooks hooks{};
        hooks.context_new = es_new;
        hooks.handle = es_handle;
        ov_lib_set_es_hooks(&hooks);
    }
    void TearDown() override
    {
        DaemonHarness::TearDown();
        ov_lib_set_es_hooks(nullptr);
    }
};

TEST(FrameworkOptions, OptionsSetTheDescriptorOrEndWithTheirStatus)
{
    struct Case {
        std::vector<const char*> args;
        int status;
        int threads;
        int cpus;
        int vty;
        uint8_t daemon;
    };
    const Case cases[] = {
        {{"/usr/bin/lspoamd"}, -1, 4, 4, 2620, 0},
        {{"lspoamd", "-t", "0"}, -1, 0, 4, 2620, 0},
        {{"lspoamd", "-c", "8"}, -1, 4, 8, 2620, 0},
        {{"lspoamd", "--vty_port", "3000", "-d"}, -1, 4, 4, 3000, 1},
        {{"lspoamd", "-P", "70000"}, 1, 4, 4, 2620, 0},
        {{"lspoamd", "-t", "two"}, 1, 4, 4, 2620, 0},
        {{"lspoamd", "-r"}, 1, 4, 4, 2620, 0},
        {{"lspoamd", "-p", "1"}, 1, 4, 4, 2620, 0},
        {{"lspoamd", "-h"}, 0, 4, 4, 2620, 0},
        {{"lspoamd", "-v"}, 2, 4, 4, 2620, 0},
    };
    for (const Case& c : cases) {
        ov_daemon_desc d{};
        d.vty_port = 2620;
        // The worker rule is the daemon's: here one worker per processor,
        // and the processors as a four-processor card reports them.
        d.worker_count = [](int) { return 4; };
        std::vector<char*> argv;
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        int status = ov_lib_apply_options(&d, int(c.args.size()), argv.data());
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(status, c.status);
        if (status != -1)
            continue;
        EXPECT_EQ(d.thread_count, c.threads);
        if (c.cpus != 4) {
            EXPECT_EQ(d.cpu_count, c.cpus);
        }
        EXPECT_EQ(d.vty_port, c.vty);
        EXPECT_EQ(d.daemon_mode, c.daemon);
    }
}

TEST_F(Framework, FramesAreCutWholeInOrderWithTheirPortCurrent)
{
    Start();
    Bytes a = Frame(21, 0, {1, 2, 3});
    Bytes b = Frame(21, 0, {4});
    Bytes c = Frame(21, 0, Bytes(300, 7));
    Bytes two = a;
    two.insert(two.end(), b.begin(), b.end());
    Send(two);
    Pump();
    // The third arrives in three pieces, the first shorter than a header.
    Send(Bytes(c.begin(), c.begin() + 2));
    Pump();
    Send(Bytes(c.begin() + 2, c.begin() + 100));
    Pump();
    EXPECT_EQ(g_frames.size(), 2u);
    Send(Bytes(c.begin() + 100, c.end()));
    Pump();
    ASSERT_EQ(g_frames.size(), 3u);
    EXPECT_EQ(g_frames[0].frame, a);
    EXPECT_EQ(g_frames[1].frame, b);
    EXPECT_EQ(g_frames[2].frame, c);
    for (const Seen& s : g_frames)
        EXPECT_EQ(s.port, 0);
}

bool PeerOpen(int fd)
{
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) == 0)
        return true;
    char byte;
    return recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) != 0;
}

// A frame longer than the read window (length + 4 above 65535) can never
// be held whole, but it states its length: its bytes are passed over as
// they come, over several reads, the frame is counted, and the frame right
// behind it is read as any other; the daemon runs on.
TEST_F(Framework, AFrameLongerThanTheReadWindowIsSkippedByItsLengthAndTheNextOneRead)
{
    for (uint16_t length : {65532, 65535}) {
        SCOPED_TRACE(length);
        g_frames.clear();
        Start();
        CatchSigterm();
        Bytes head{21, 0, uint8_t(length >> 8), uint8_t(length)};
        head.resize(4 + 1000, 7);
        Send(head);
        Pump();
        const size_t rest = size_t(length) + 4 - head.size();
        Send(Bytes(rest / 2, 7));
        Pump();
        // The frame's last bytes and a good frame in one read.
        Bytes tail(rest - rest / 2, 7);
        const Bytes good = Frame(21, 0, {1, 2, 3});
        tail.insert(tail.end(), good.begin(), good.end());
        Send(tail);
        Pump();
        EXPECT_EQ(g_sigterms, 0);
        EXPECT_TRUE(PeerOpen(peer));
        ASSERT_EQ(g_frames.size(), 1u);
        EXPECT_EQ(g_frames[0].frame, good);
        auto* c = static_cast<ov_bdoor_conn*>(vector_slot(ov_lib->conns, 0));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->skipped, 1u);
        ov_lib_teardown();
        close(peer);
        peer = -1;
    }
}

// An answer of `frames` frames of `body` bytes, each numbered by its first
// body word, made as the channel drains and sent with `send`: every step is
// asked for about OV_ANSWER_STEP_BYTES.
struct FakeAnswer {
    uint32_t frames;
    uint16_t body;
    int (*send)(uint8_t* frame) = ov_send_highpriority_message;
    uint32_t made = 0;
    uint32_t steps = 0;
    int dropped = 0;
    static int More(void* state, uint32_t budget)
    {
        auto* a = static_cast<FakeAnswer*>(state);
        a->steps++;
        for (uint32_t bytes = 0; a->made < a->frames && bytes < budget; bytes += a->body + 4u) {
            uint8_t* f = ov_lib_new_raw_frame(21, a->body);
            const uint32_t n = a->made++;
            f[4] = uint8_t(n >> 24), f[5] = uint8_t(n >> 16), f[6] = uint8_t(n >> 8), f[7] = uint8_t(n);
            a->send(f);
        }
        return a->made < a->frames;
    }
    static void Drop(void* state) { static_cast<FakeAnswer*>(state)->dropped++; }
};
const ov_answer_ops kFakeAnswer = {FakeAnswer::More, FakeAnswer::Drop};

// What the four queues hold; here they hold nothing but answers.
uint64_t QueuesHeld()
{
    uint64_t held = 0;
    for (int q = 0; q < OV_OUTQ_COUNT; q++)
        held += ov_lib->outq_size[q];
    return held;
}

int SendClassSixAnswer(uint8_t* frame)
{
    return ov_send_class_message(frame, OV_LIB_REPLY_PRIORITY, 0);
}

// An answer of more than the cap is made as the library takes it: it
// arrives whole and in order while the queues hold little of it, and its
// state goes once it has ended; at the high priority as at send class 6,
// whose queue it shares with log text.
TEST_F(Framework, AnAnswerLongerThanTheCapIsMadeAsTheChannelDrainsAndArrivesWhole)
{
    for (int (*send)(uint8_t*) : {ov_send_highpriority_message, SendClassSixAnswer}) {
        SCOPED_TRACE(send == SendClassSixAnswer ? "send class 6" : "high priority");
        Start();
        CatchSigterm();
        ov_port_set(0);
        FakeAnswer a{OV_OUTQ_BYTES_MAX / 60000 + 200, 60000, send};
        ov_answer_start(&kFakeAnswer, &a);
        ov_port_set(OV_PORT_NONE);
        uint32_t seen = 0;
        bool ordered = true;
        uint64_t most = 0;
        mcore_test::ChannelReader reader(peer);
        const bool all = reader.Drain(
            [&] {
                Pump(1);
                most = std::max(most, QueuesHeld());
            },
            [&](const uint8_t* f, size_t n) {
                ordered &= n == a.body + 4u && Word(Bytes(f, f + 8), 4) == seen;
                return ++seen < a.frames;
            });
        EXPECT_TRUE(all) << seen << " of " << a.frames;
        EXPECT_TRUE(ordered);
        EXPECT_LT(most, uint64_t(OV_ANSWER_LOW_BYTES) + 2 * OV_ANSWER_STEP_BYTES + 2 * (a.body + 64u));
        EXPECT_GT(a.steps, a.frames * (a.body + 4u) / OV_ANSWER_STEP_BYTES / 2);
        EXPECT_EQ(a.dropped, 1);
        EXPECT_EQ(g_sigterms, 0);
        ov_lib_teardown();
        close(peer);
        peer = -1;
    }
}

// Answers run one after another in the order they began, never mixed; a
// clear of their port or the end of the channel ends those still running.
TEST_F(Framework, AnswersRunOneAfterAnotherAndGoWithTheirPortsClearOrTheChannel)
{
    desc.flags |= OV_DESC_FLAG_CHANNEL_SERIAL;
    Start();
    CatchSigterm();
    ov_port_set(0);
    FakeAnswer first{100, 4000}, second{100, 3000};
    ov_answer_start(&kFakeAnswer, &first);
    ov_answer_start(&kFakeAnswer, &second);
    EXPECT_EQ(second.made, 0u) << "the second waits for the first";
    ov_port_set(OV_PORT_NONE);
    std::vector<size_t> sizes;
    mcore_test::ChannelReader reader(peer);
    ASSERT_TRUE(reader.Drain([&] { Pump(1); },
                             [&](const uint8_t*, size_t n) {
                                 sizes.push_back(n);
                                 return sizes.size() < 200;
                             }));
    EXPECT_TRUE(std::all_of(sizes.begin(), sizes.begin() + 100, [](size_t n) { return n == 4004; }));
    EXPECT_TRUE(std::all_of(sizes.begin() + 100, sizes.end(), [](size_t n) { return n == 3004; }));
    EXPECT_EQ(first.dropped + second.dropped, 2);

    // The library reads nothing: the answer waits, it is not cut off.
    ov_port_set(0);
    FakeAnswer cleared{1000000, 60000};
    ov_answer_start(&kFakeAnswer, &cleared);
    ov_port_set(OV_PORT_NONE);
    Pump(20);
    EXPECT_LT(uint64_t(cleared.made) * 60004, uint64_t(OV_OUTQ_BYTES_MAX) / 16);
    EXPECT_EQ(cleared.dropped, 0);
    Send(Control(0, 2, 0));
    Pump();
    EXPECT_EQ(cleared.dropped, 1);
    const uint32_t made = cleared.made;
    (void)Received();
    Pump(20);
    EXPECT_EQ(cleared.made, made) << "no step after the clear";

    // As the daemon's start does: a write to a library that has gone fails
    // with EPIPE instead of ending the process.
    void (*was)(int) = signal(SIGPIPE, SIG_IGN);
    ov_port_set(0);
    FakeAnswer closed{1000000, 60000};
    ov_answer_start(&kFakeAnswer, &closed);
    ov_port_set(OV_PORT_NONE);
    Pump(4);
    close(peer);
    peer = -1;
    for (int i = 0; i < 200 && closed.dropped == 0; i++)
        Pump(1);
    EXPECT_EQ(closed.dropped, 1);
    EXPECT_EQ(g_sigterms, 0);
    signal(SIGPIPE, was);
}
Bytes EsFragment(uint32_t total, const Bytes& part)
{
    Bytes body{uint8_t(total >> 24), uint8_t(total >> 16), uint8_t(total >> 8), uint8_t(total)};
    body.insert(body.end(), part.begin(), part.end());
    return Frame(2, 0, body);
}

TEST_F(Framework, EventServiceMessagesAreReassembledPerConnection)
{
    Start();
    // Whole in one fragment: used in place.
    Send(EsFragment(3, {9, 8, 7}));
    Pump();
    ASSERT_EQ(g_es.size(), 1u);
    EXPECT_EQ(g_es[0], (Bytes{9, 8, 7}));
    // Three fragments.
    Send(EsFragment(5, {1, 2}));
    Send(EsFragment(5, {3}));
    Pump();
    EXPECT_EQ(g_es.size(), 1u);
    Send(EsFragment(5, {4, 5}));
    Pump();
    ASSERT_EQ(g_es.size(), 2u);
    EXPECT_EQ(g_es[1], (Bytes{1, 2, 3, 4, 5}));
}

TEST_F(Framework, EventServiceFragmentsThatDoNotFitAreRefused)
{
    Start();
    // A claimed size beyond any sane message allocates nothing.
    Send(EsFragment(0xffffffffu, {1}));
    // A fragment past its message's end drops the message.
    Send(EsFragment(4, {1, 2, 3}));
    Send(EsFragment(4, {4, 5}));
    // A frame too short to carry the size.
    Send(Frame(2, 0, {0, 0}));
    Pump();
    EXPECT_TRUE(g_es.empty());
    // The channel still works.
    Send(EsFragment(2, {6, 6}));
    Pump();
    ASSERT_EQ(g_es.size(), 1u);
}

TEST_F(Framework, AClearWithoutWorkersEchoesTheRequestAfterOnePollTick)
{
    Start();
    Bytes clear = Control(0, 2, 0);
    clear[4] = 0x12;  // a sequence number the echo keeps
    clear[8] = 0x55;  // the echo's return code is 0
    Send(clear);
    Pump();
    EXPECT_EQ(g_worker_clears, 1);
    EXPECT_EQ(g_port_clears, 0);
    EXPECT_TRUE(Received().empty());
    g_now += 1000;
    Pump();
    EXPECT_EQ(g_port_clears, 1);
    Bytes echo = clear;
    echo[8] = 0;
    EXPECT_EQ(Received(), echo);
    g_now += 3000;
    Pump();
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(g_port_clears, 1);
}

void slow_port_clear(ov_done_fn) { g_port_clears++; }

TEST_F(Framework, APortClearThatTakesLongerIsAskedOnce)
{
    desc.port_clear = slow_port_clear;
    Start();
    Send(Control(0, 2, 0));
    Pump();
    for (int i = 0; i < 3; i++) {
        g_now += 1000;
        Pump();
    }
    EXPECT_EQ(g_port_clears, 1);
    EXPECT_TRUE(Received().empty());
    ov_port_set(0);
    ov_clear_done();
    ov_port_set(OV_PORT_NONE);
    g_now += 1000;
    Pump();
    EXPECT_EQ(Cut(Received()).size(), 1u);
}

TEST_F(Framework, TheTwoHundredAndFirstDebugFrameIsRefusedAfterOneNotice)
{
    Start();
    ov_port_set(0);
    for (int i = 0; i < OV_LOWER_QUEUE_MAX; i++)
        ASSERT_EQ(ov_send_lower_priority_message(ov_lib_new_msg_frame(21, 9, 0, 4)), 0);
    EXPECT_EQ(ov_send_message(ov_lib_new_msg_frame(21, 9, 0, 4)), -1);
    ov_port_set(OV_PORT_NONE);
    // The notice went out at once, before any queued frame.
    std::vector<Bytes> frames = Cut(Received());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Control(0, 1, 0));
    for (int i = 0; i < 2 * OV_LOWER_QUEUE_MAX; i++)
        Pump(1);
    frames = Cut(Received());
    EXPECT_EQ(frames.size(), size_t(OV_LOWER_QUEUE_MAX));
    for (const Bytes& f : frames)
        EXPECT_EQ(f[6], 9);
}

// Answers share the lower-priority queue with log text, but only log text
// counts toward its cap and is dropped for it: an answer stays behind the
// texts it follows, whether the queue has room for more text or not.
TEST_F(Framework, AnAnswerAtTheLowerPriorityIsNeverDroppedWithTheLogTextsBeforeIt)
{
    Start();
    ov_port_set(0);
    const uint8_t text = 9, first = 1, second = 2;
    ASSERT_EQ(ov_send_lower_priority_message(ov_lib_new_msg_frame(21, text, 0, 4)), 0);
    ASSERT_EQ(ov_send_lower_priority_answer(ov_lib_new_msg_frame(21, first, 0, 8)), 0);
    for (int i = 1; i < OV_LOWER_QUEUE_MAX; i++)
        ASSERT_EQ(ov_send_lower_priority_message(ov_lib_new_msg_frame(21, text, 0, 4)), 0);
    EXPECT_EQ(ov_send_lower_priority_message(ov_lib_new_msg_frame(21, text, 0, 4)), -1);
    EXPECT_EQ(ov_send_lower_priority_answer(ov_lib_new_msg_frame(21, second, 0, 8)), 0);
    ov_port_set(OV_PORT_NONE);
    for (int i = 0; i < 2 * OV_LOWER_QUEUE_MAX; i++)
        Pump(1);
    const std::vector<Bytes> frames = Cut(Received());
    std::vector<std::pair<uint8_t, uint8_t>> want{{1, 1}, {21, text}, {21, first}};
    want.resize(OV_LOWER_QUEUE_MAX + 2u, {21, text});
    want.emplace_back(21, second);
    std::vector<std::pair<uint8_t, uint8_t>> got;
    for (const Bytes& f : frames)
        got.emplace_back(f[0], f[6]);
    EXPECT_EQ(got, want);
}

// Send class 6 carries a daemon's log texts and its answers alike. A
// multi-frame answer sent across the texts' cap of 200, with the texts that
// fill the queue before it or between its frames, reaches the library with
// every frame, in the order sent and behind the texts sent before it; the
// texts past the cap are dropped after the one notice. The library reads
// only once everything is sent; the large frames make the socket block
// part-way and resume.
TEST_F(Framework, AClassSixAnswerAcrossTheLogTextsCapArrivesWholeInOrderBehindTheTextsBeforeIt)
{
    struct Run {
        bool answer;
        int frames;
    };
    struct Case {
        const char* name;
        std::vector<Run> runs;
        uint16_t answer_body;
    };
    const Case cases[] = {
        {"its first frame before the texts that fill the queue", {{true, 1}, {false, 250}, {true, 4}}, 8},
        {"the texts fill the queue before it", {{false, 250}, {true, 5}}, 8},
        {"texts between its frames across the cap",
         {{false, 150}, {true, 1}, {false, 30}, {true, 1}, {false, 30}, {true, 1}, {false, 30}, {true, 1}},
         8},
        {"frames larger than the socket takes at once", {{true, 2}, {false, 220}, {true, 6}}, 60000},
    };
    const uint8_t kTextCode = 3, kAnswerCode = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        ov_port_set(0);
        // What the library should read: (code, sequence), the notice as
        // (0, 0); it is written at once, so it comes first.
        std::vector<std::pair<uint8_t, uint16_t>> want;
        int texts = 0;
        bool noticed = false;
        uint16_t seq = 0;
        for (const Run& r : c.runs) {
            for (int i = 0; i < r.frames; i++, seq++) {
                const uint16_t body = r.answer ? c.answer_body : 4;
                uint8_t* f = ov_lib_new_msg_frame(21, r.answer ? kAnswerCode : kTextCode, 7, body);
                f[4] = uint8_t(seq >> 8), f[5] = uint8_t(seq);
                const bool kept = r.answer || texts < OV_LOWER_QUEUE_MAX;
                EXPECT_EQ(ov_send_class_message(f, OV_LIB_REPLY_PRIORITY, !r.answer), kept ? 0 : -1) << seq;
                if (!kept)
                    continue;
                want.emplace_back(r.answer ? kAnswerCode : kTextCode, seq);
                if (!r.answer && ++texts == OV_LOWER_QUEUE_MAX)
                    noticed = true;
            }
        }
        ASSERT_TRUE(noticed);
        want.insert(want.begin(), {0, 0});
        ov_port_set(OV_PORT_NONE);
        std::vector<std::pair<uint8_t, uint16_t>> got;
        bool sized = true;
        mcore_test::ChannelReader reader(peer);
        EXPECT_TRUE(reader.Drain([&] { Pump(1); },
                                 [&](const uint8_t* f, size_t n) {
                                     if (f[0] == 1 && f[6] == 1) {
                                         got.emplace_back(0, 0);
                                     } else {
                                         got.emplace_back(f[6], uint16_t(f[4] << 8 | f[5]));
                                         sized &= n == 12u + (f[6] == kAnswerCode ? c.answer_body : 4u);
                                     }
                                     return got.size() < want.size();
                                 }))
            << got.size() << " of " << want.size();
        Pump();
        EXPECT_TRUE(Received().empty()) << "nothing more";
        auto answer_frames = [&](const std::vector<std::pair<uint8_t, uint16_t>>& frames) {
            std::vector<uint16_t> seqs;
            for (const auto& f : frames)
                if (f.first == kAnswerCode)
                    seqs.push_back(f.second);
            return seqs;
        };
        EXPECT_EQ(answer_frames(got), answer_frames(want));
        EXPECT_EQ(got, want);
        EXPECT_TRUE(sized);
        ov_lib_teardown();
        close(peer);
        peer = -1;
    }
}

// Counters: 0 and 1 report differences, 2 its value.
ov_extra_counter g_extra[] = {{0, 100, OV_COUNTER_KIND_DELTA}, {1, 101, OV_COUNTER_KIND_DELTA},
                              {2, 102, OV_COUNTER_KIND_VALUE}};

TEST_F(Framework, CounterChangesAreReportedOncePerSecond)
{
    desc.extra_counter_count = 3;
    desc.extra_counters = g_extra;
    Start();
    uint32_t* counters = ov_lib->threads[0].ports[0]->counters;
    counters[0] = 10;
    counters[1] = 7;
    Send(Control(0, 6, 0));
    Pump();
    Received();
    counters[0] = 7;
    counters[1] = 10;
    counters[2] = 42;
    g_now += 1000;
    Pump();
    std::vector<Bytes> frames = Cut(Received());
    ASSERT_EQ(frames.size(), 1u);
    const Bytes& r = frames[0];
    ASSERT_EQ(r.size(), 12u + 36u);
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[6], 5);
    EXPECT_EQ((r[10] << 8) | r[11], 36);
    const uint32_t expected[] = {100, 1, 3, 101, 2, 3, 102, 0, 42};
    for (size_t i = 0; i < 9; i++)
        EXPECT_EQ(Word(r, 12 + 4 * i), expected[i]) << i;
    // A second without changes sends nothing.
    g_now += 1000;
    Pump();
    EXPECT_TRUE(Received().empty());
}

TEST(FrameworkStatNames, MultiNicNodesCarryThePortAfterTheFirstPart)
{
    char name[64];
    ov_stat_node_name(name, sizeof name, "OvRouter/LSPOAM/", 3, 1);
    EXPECT_STREQ(name, "OvRouter/Port3/LSPOAM/");
    ov_stat_node_name(name, sizeof name, "OvRouter/LSPOAM/", 3, 0);
    EXPECT_STREQ(name, "OvRouter/LSPOAM/");
}

int g_rate_columns[] = {2};

TEST_F(Framework, RateRowsLimitUntilTheNextRefill)
{
    desc.rate_row_count = 1;
    desc.rate_columns = g_rate_columns;
    Start();
    ov_port_set(0);
    const uint32_t amounts[] = {30, 0};
    EXPECT_EQ(ov_rate_row_start(0, 100, amounts), 1);
    EXPECT_EQ(ov_rate_row_start(0, 100, amounts), 0) << "a running row is not restarted";
    uint32_t amount = 100, generation = 0;
    ov_lib_rate_control_request(0, 0, &amount, &generation);
    EXPECT_EQ(amount, 30u);
    amount = 5;
    ov_lib_rate_control_request(0, 0, &amount, &generation);
    EXPECT_EQ(amount, 0u);
    amount = 1000000;
    ov_lib_rate_control_request(0, 1, &amount, nullptr);
    EXPECT_EQ(amount, 1000000u) << "a column configured with 0 is never limited";
    // Given back in the same period it counts; after a refill it does not.
    ov_rate_return(0, 0, 10, generation);
    amount = 100;
    ov_lib_rate_control_request(0, 0, &amount, &generation);
    EXPECT_EQ(amount, 10u);
    ov_port_set(OV_PORT_NONE);
    g_now += 100;
    Pump();
    ov_port_set(0);
    ov_rate_return(0, 0, 10, generation);
    amount = 100;
    ov_lib_rate_control_request(0, 0, &amount, &generation);
    EXPECT_EQ(amount, 30u);
    ov_rate_reset_all();
    amount = 100;
    ov_lib_rate_control_request(0, 0, &amount, &generation);
    EXPECT_EQ(amount, 100u);
    ov_port_set(OV_PORT_NONE);
}

int g_parked_runs;
int parked_task(thread*)
{
    g_parked_runs++;
    return 0;
}

TEST_F(Framework, ParkedWorkRunsAfterTheRefill)
{
    desc.rate_row_count = 1;
    desc.rate_columns = g_rate_columns;
    Start();
    ov_port_set(0);
    const uint32_t amounts[] = {1, 1};
    ov_rate_row_start(0, 50, amounts);
    g_parked_runs = 0;
    thread* t = thread_add_parked_event(parked_task, nullptr, 0);
    ov_rate_park(0, t);
    EXPECT_TRUE(ov_rate_is_parked(0, t));
    thread* gone = thread_add_parked_event(parked_task, nullptr, 0);
    ov_rate_park(0, gone);
    ov_rate_unpark(0, gone);
    ov_port_set(OV_PORT_NONE);
    Pump();
    EXPECT_EQ(g_parked_runs, 0);
    g_now += 50;
    Pump();
    EXPECT_EQ(g_parked_runs, 1);
}

// Workers: every application frame goes to worker 1 + (byte 4 mod 2); the
// worker answers through its outgoing queue with its index in byte 5.
int to_worker(void* frame, int) { return 1 + static_cast<uint8_t*>(frame)[4] % 2; }

void worker_echo(void* payload, uint8_t, uint8_t, uint16_t size)
{
    auto* f = static_cast<uint8_t*>(payload);
    f[5] = uint8_t(ov_thread_ctx_get()->index);
    ov_thread_msg_send(nullptr, ov_thread_ctx_get()->index, 0, 1, f, size, OV_PRIO_FRAME, OV_MSG_FRAME, 0);
}

TEST_F(Framework, FramesReachTheirWorkerAndRepliesLeaveThroughTheMainThread)
{
    desc.thread_count = 2;
    desc.frame_to_worker = to_worker;
    desc.incoming[OV_PRIO_FRAME] = worker_echo;
    Start();
    // A port the daemon does not run is dropped on the way.
    Send(Frame(21, 7, {1, 0}));
    Send(Frame(21, 0, {1, 0}));
    std::vector<Bytes> frames = Cut(ReceivedEventually());
    Send(Frame(21, 0, {2, 0}));
    std::vector<Bytes> more = Cut(ReceivedEventually());
    frames.insert(frames.end(), more.begin(), more.end());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], Frame(21, 0, {1, 2}));
    EXPECT_EQ(frames[1], Frame(21, 0, {2, 1}));
}

// Without workers as with them, a frame of a port the daemon does not run
// reaches no handler: there is no port context for what it would make.
TEST_F(Framework, WithoutWorkersAFrameOfAPortNotRunReachesNoHandler)
{
    Start();
    Send(Frame(21, 7, {1}));
    Send(Frame(21, 0, {2}));
    Pump();
    ASSERT_EQ(g_frames.size(), 1u);
    EXPECT_EQ(g_frames[0].frame, Frame(21, 0, {2}));
    EXPECT_EQ(g_frames[0].port, 0);
}

}  // namespace ov_lib_test

namespace ov_lib_test {

TEST_F(Framework, MultiNicPortsRunFromTheBaseOverThePortCount)
{
    std::system(("mkdir -p " + root + "/proc/net " + root + "/proc/orva").c_str());
    std::system(("echo 1 > " + root + "/proc/net/multinic_active").c_str());
    std::system(("echo 4 > " + root + "/proc/orva/port_base").c_str());
    Start();
    // Without a port count file the card has 32 ports.
    EXPECT_EQ(ov_lib->first_port, 4);
    EXPECT_EQ(ov_lib->last_port, 36);
    for (int port = 4; port <= 36; port++)
        ASSERT_NE(ov_lib->ports[port], nullptr) << port;
    Send(Frame(21, 9, {5}));
    Pump();
    ASSERT_EQ(g_frames.size(), 1u);
    EXPECT_EQ(g_frames[0].port, 9);
}

TEST_F(Framework, WithoutMultiNicOnlyPortZeroUnlessTheModuleIsOne)
{
    desc.module_id = 1;
    Start();
    EXPECT_EQ(ov_lib->first_port, 0);
    EXPECT_EQ(ov_lib->last_port, 32);
    ov_lib_teardown();
    desc.module_id = 24;
    Start();
    EXPECT_EQ(ov_lib->last_port, 0);
}

TEST_F(Framework, TheInterfaceDatabaseIsTheCallingThreadsOfTheCurrentPort)
{
    desc.module_id = 1;
    Start();
    ov_port_set(3);
    EXPECT_EQ(if_db_current(), ov_lib->threads[0].ports[3]->if_db);
    EXPECT_EQ(if_current_port(), 3u);
    ov_port_set(OV_PORT_NONE);
    EXPECT_EQ(if_db_current(), nullptr);
}

int g_err_calls;
int err_cb(ov_err_read* rec)
{
    g_err_calls++;
    char buf[16];
    // Drain what is there; the second call ends the watch.
    while (read(rec->fd, buf, sizeof buf) > 0) {
    }
    rec->would_block = 1;
    rec->done = g_err_calls >= 2;
    return 0;
}

TEST_F(Framework, ErrorQueueWatchesRunOnTheLoopUntilDone)
{
    Start();
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    g_err_calls = 0;
    ASSERT_EQ(ov_register_err_read_record(sv[1], err_cb, nullptr), 0);
    // A closed peer makes the socket report an error condition (hang-up).
    close(sv[0]);
    Pump();
    EXPECT_GE(g_err_calls, 1);
    Pump();
    EXPECT_LE(g_err_calls, 2);
    ov_unregister_fd(sv[1]);
    close(sv[1]);
}

int never_done_cb(ov_err_read*) { return 0; }

// The watch's record belongs to the loop: a socket closed before its watch
// is done (its descriptor unregistered first) takes the record with it.
TEST_F(Framework, AnErrorQueueWatchGoesWithItsDescriptor)
{
    Start();
    pal_mem_ctx* mem = pal_mem_ctx_get();
    const uint32_t before = pal_mem_count(mem, MTYPE_OV);
    for (int round = 0; round < 3; round++) {
        int sv[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        ASSERT_EQ(ov_register_err_read_record(sv[1], never_done_cb, nullptr), 0);
        // A second ask for the same socket keeps the one record.
        ASSERT_EQ(ov_register_err_read_record(sv[1], never_done_cb, nullptr), 0);
        EXPECT_EQ(pal_mem_count(mem, MTYPE_OV), before + 1);
        ov_unregister_fd(sv[1]);
        close(sv[1]);
        close(sv[0]);
        EXPECT_EQ(pal_mem_count(mem, MTYPE_OV), before);
    }
}

// The port's label tracker goes with the port's record.
int g_trackers_made, g_trackers_freed;
void* MakeTracker(uintptr_t) { return reinterpret_cast<void*>(uintptr_t(0x7000 + g_trackers_made++)); }
void FreeTracker(void* t)
{
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t), uintptr_t(0x7000 + g_trackers_freed));
    g_trackers_freed++;
}

TEST_F(Framework, ThePortsLabelTrackerIsFreedWithThePort)
{
    ov_lib_services s{};
    s.label_tracker_create = MakeTracker;
    s.label_tracker_free = FreeTracker;
    ov_lib_set_services(&s);
    g_trackers_made = g_trackers_freed = 0;
    desc.label_tracker = 1;
    Start();
    EXPECT_EQ(g_trackers_made, 1);
    ov_lib_teardown();
    EXPECT_EQ(g_trackers_freed, 1);
    ov_lib_set_services(nullptr);
}

// The daemon's per-port and per-thread contexts go when the framework is
// torn down: each thread's on that thread, the port's last.
std::vector<std::string> g_ctx_events;
std::mutex g_ctx_mutex;
void CtxEvent(const std::string& e)
{
    std::lock_guard<std::mutex> lock(g_ctx_mutex);
    g_ctx_events.push_back(e);
}
void* PortCtx(int port) { return new std::string("port" + std::to_string(port)); }
void* ThreadPortCtx(int) { return new std::string("thread" + std::to_string(ov_thread_ctx_get()->index)); }
void PortCtxFree(void* c)
{
    auto* s = static_cast<std::string*>(c);
    CtxEvent("free " + *s);
    delete s;
}
void ThreadPortFree(void* c)
{
    auto* s = static_cast<std::string*>(c);
    // On its own thread, with its port current.
    EXPECT_EQ(*s, "thread" + std::to_string(ov_thread_ctx_get()->index));
    EXPECT_EQ(ov_port_get(), 0);
    CtxEvent("free " + *s);
    delete s;
}
void ThreadEnd() { CtxEvent("end thread" + std::to_string(ov_thread_ctx_get()->index)); }

TEST_F(Framework, TheDaemonsContextsAreFreedOnTheirThreadsWhenTheFrameworkEnds)
{
    g_ctx_events.clear();
    desc.thread_count = 2;
    desc.frame_to_worker = to_worker;
    desc.port_ctx = PortCtx;
    desc.thread_port_init = ThreadPortCtx;
    desc.port_ctx_free = PortCtxFree;
    desc.thread_port_free = ThreadPortFree;
    desc.thread_end = ThreadEnd;
    Start();
    ov_lib_teardown();
    ASSERT_EQ(g_ctx_events.size(), 7u);
    // The workers end first, each freeing its own; then the main thread's;
    // the port's record goes last.
    std::vector<std::string> workers(g_ctx_events.begin(), g_ctx_events.begin() + 4);
    std::sort(workers.begin(), workers.end());
    EXPECT_EQ(workers, (std::vector<std::string>{"end thread1", "end thread2", "free thread1", "free thread2"}));
    EXPECT_EQ(g_ctx_events[4], "free thread0");
    EXPECT_EQ(g_ctx_events[5], "end thread0");
    EXPECT_EQ(g_ctx_events[6], "free port0");
}

// The high-priority, statistics and low-priority queues and the answers on
// the lower-priority one hold a bounded amount for a library that takes
// nothing: past it what is queued goes, nothing more is taken, and the
// channel ends (as on a write error).
TEST_F(Framework, OutgoingQueuesPastTheirCapEndTheChannel)
{
    Start();
    CatchSigterm();
    ov_port_set(0);
    const uint16_t body = 65000;
    const uint64_t most = 2ull * OV_OUTQ_BYTES_MAX / (body + 4) + 10;
    uint64_t taken = 0;
    for (uint64_t i = 0; i < most && g_sigterms == 0; i++) {
        uint8_t* f = ov_lib_new_raw_frame(21, body);
        int (*const send[])(uint8_t*) = {ov_send_low_priority_message, ov_send_highpriority_message,
                                         SendClassSixAnswer};
        if (send[i % 3](f) == 0)
            taken++;
    }
    EXPECT_EQ(g_sigterms, 1);
    EXPECT_LE(taken * (body + 4), uint64_t(OV_OUTQ_BYTES_MAX));
    EXPECT_GT(taken * (body + 4), uint64_t(OV_OUTQ_BYTES_MAX) - 2 * (body + 4));
    EXPECT_EQ(ov_lib->outq[OV_OUTQ_HIGH].count + ov_lib->outq[OV_OUTQ_LOW].count, 0u);
    EXPECT_EQ(ov_lib->outq_size[OV_OUTQ_HIGH] + ov_lib->outq_size[OV_OUTQ_LOW], 0u);
    EXPECT_EQ(ov_lib->outq[OV_OUTQ_LOWER].count, 0u);
    EXPECT_EQ(ov_lib->outq_size[OV_OUTQ_LOWER], 0u);
    EXPECT_EQ(ov_send_highpriority_message(ov_lib_new_raw_frame(21, 4)), -1);
    EXPECT_EQ(SendClassSixAnswer(ov_lib_new_raw_frame(21, 4)), -1);
    EXPECT_EQ(g_sigterms, 1);
    // The core ended the channel, not the library: the daemon's status says so.
    EXPECT_EQ(ov_lib->end_status, OV_LIB_CHANNEL_LOST_EXIT);
    ov_port_set(OV_PORT_NONE);
}

// The cap is memory, not frame bytes: 12-byte replies that the library
// never takes end the channel when the heap they hold is near the cap, not
// at several times it. The allocator's own count of the heap in use is the
// referee.
TEST_F(Framework, ManySmallRepliesEndTheChannelWithTheirMemoryNearTheCap)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator keeps no count of the heap in use";
#else
    Start();
    CatchSigterm();
    ov_port_set(0);
    const size_t before = mallinfo2().uordblks;
    auto held = [&] {
        const size_t now = mallinfo2().uordblks;
        return now > before ? now - before : 0;
    };
    size_t most = 0;
    for (uint64_t i = 0; g_sigterms == 0 && i < 2ull * OV_OUTQ_BYTES_MAX / 12; i++) {
        ov_send_highpriority_message(ov_lib_new_msg_frame(21, 2, 0, 0));
        if (i % 1024 == 0)
            most = std::max(most, held());
    }
    EXPECT_EQ(g_sigterms, 1);
    EXPECT_LE(most, size_t(OV_OUTQ_BYTES_MAX) + OV_OUTQ_BYTES_MAX / 16);
    EXPECT_GE(most, size_t(OV_OUTQ_BYTES_MAX) - OV_OUTQ_BYTES_MAX / 16);
    // What was queued went with the channel.
    EXPECT_LT(held(), size_t(OV_OUTQ_BYTES_MAX) / 16);
    ov_port_set(OV_PORT_NONE);
#endif
}

// Without a framework nobody can be answered, and every sender still
// takes the frame it is handed and frees it, as it does without a
// connection (a caller never frees what it sent). The allocator's count of
// the heap in use is the referee; under the sanitizers the leak check at
// the end is.
int SendLogText(uint8_t* frame) { return ov_send_class_message(frame, OV_LIB_REPLY_PRIORITY, 1); }

TEST(FrameworkAbsent, EverySenderFreesTheFrameItIsHanded)
{
    ASSERT_EQ(ov_lib, nullptr);
    const struct {
        const char* name;
        int (*send)(uint8_t*);
    } senders[] = {
        {"high priority", ov_send_highpriority_message},
        {"low priority", ov_send_low_priority_message},
        {"lower priority", ov_send_lower_priority_message},
        {"lower-priority answer", ov_send_lower_priority_answer},
        {"message", ov_send_message},
        {"send class 6 log text", SendLogText},
        {"send class 6 answer", SendClassSixAnswer},
    };
    constexpr uint16_t kBody = 60000;
    constexpr int kFrames = 64;
    for (const auto& sender : senders) {
        SCOPED_TRACE(sender.name);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        const size_t before = mallinfo2().uordblks;
#endif
        for (int i = 0; i < kFrames; i++)
            EXPECT_EQ(sender.send(ov_lib_new_raw_frame(21, kBody)), -1);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        const size_t after = mallinfo2().uordblks;
        EXPECT_LT(after > before ? after - before : 0, size_t(kBody)) << "heap still held after " << kFrames
                                                                       << " frames of " << kBody << " bytes";
#endif
    }
}

int FreeLoopbackPort()
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

// When descriptors run out the channel's listener neither spins on its
// ready socket nor stays deaf: it pauses and accepts again once
// descriptors are back.
TEST_F(Framework, TheChannelListenerPausesWhileDescriptorsRunOutAndThenAccepts)
{
    std::string failure = fd_limit::InChild([&]() -> std::string {
        Start();
        const int port = FreeLoopbackPort();
        if (ov_bdoor_listen(port, AF_INET, ov_lib) != 0)
            return "no listener";
        const int client = socket(AF_INET, SOCK_STREAM, 0);
        std::vector<int> held = fd_limit::Exhaust(fd_limit::OpenNow() + 4);
        if (held.empty())
            return "descriptors not exhausted";
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(port));
        if (connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return "no connect";
        // A spinning listener never lets this return.
        Pump();
        if (!ov_io_idle())
            return "the listener is still served";
        if (vector_count(ov_lib->conns) != 1)
            return "accepted without descriptors";
        g_now += OV_ACCEPT_PAUSE_MS;
        Pump();
        if (vector_count(ov_lib->conns) != 1)
            return "accepted without descriptors after the pause";
        fd_limit::Release(held);
        g_now += OV_ACCEPT_PAUSE_MS;
        Pump();
        if (vector_count(ov_lib->conns) != 2)
            return "not accepted once descriptors came back";
        return "";
    });
    EXPECT_EQ(failure, "");
}

// A daemon whose channel is serial outlives each library: a close ends
// that connection only and the listener takes the next one then; a second
// library that connects meanwhile waits in the backlog, its frames unread,
// until the first one is gone.
TEST_F(Framework, ASerialChannelServesOneConnectionAtATimeAndOutlivesEach)
{
    desc.flags |= OV_DESC_FLAG_CHANNEL_SERIAL;
    Start();
    CatchSigterm();
    const int port = FreeLoopbackPort();
    ASSERT_EQ(ov_bdoor_listen(port, AF_INET, ov_lib), 0);
    auto connect_one = [&] {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(port));
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        return fd;
    };
    auto open_now = [&] { return vector_count(ov_lib->conns); };
    auto pump_until = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); i++) {
            Pump();
            poll(nullptr, 0, 5);
        }
        return done();
    };
    close(peer);
    peer = -1;
    EXPECT_TRUE(pump_until([&] { return open_now() == 0; }));
    for (int i = 0; i < 10; i++) {
        SCOPED_TRACE(i);
        const int fd = connect_one();
        EXPECT_TRUE(pump_until([&] { return open_now() == 1; }));
        close(fd);
        EXPECT_TRUE(pump_until([&] { return open_now() == 0; }));
    }
    const int first = connect_one();
    ASSERT_TRUE(pump_until([&] { return open_now() == 1; }));
    const int second = connect_one();
    const Bytes frame = Frame(21, 0, {1, 0});
    ASSERT_EQ(write(second, frame.data(), frame.size()), ssize_t(frame.size()));
    Pump();
    EXPECT_EQ(open_now(), 1u);
    EXPECT_TRUE(g_frames.empty()) << "served beside the first";
    close(first);
    ASSERT_TRUE(pump_until([&] { return g_frames.size() == 1; }));
    EXPECT_EQ(g_frames[0].frame, frame);
    EXPECT_EQ(open_now(), 1u);
    close(second);
    EXPECT_TRUE(pump_until([&] { return open_now() == 0; }));
    EXPECT_EQ(g_sigterms, 0) << "the daemon outlives its libraries";
}

// One event-service reassembly for the process: while one connection's
// message is being put together, another's fragments are dropped.
TEST_F(Framework, EventServiceReassemblyIsOneForTheProcess)
{
    Start();
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    ASSERT_NE(ov_bdoor_conn_create(sv[1], nullptr, ov_lib), nullptr);
    auto second = [&](const Bytes& b) { ASSERT_EQ(write(sv[0], b.data(), b.size()), ssize_t(b.size())); };
    Send(EsFragment(4, {1, 2}));
    Pump();
    second(EsFragment(OV_ES_TOTAL_MAX, {9}));
    second(EsFragment(3, {7, 7}));
    // A whole message needs no reassembly and passes.
    second(EsFragment(2, {8, 8}));
    Pump();
    EXPECT_EQ(ov_lib->es_total, 4u);
    ASSERT_EQ(g_es.size(), 1u);
    EXPECT_EQ(g_es[0], (Bytes{8, 8}));
    Send(EsFragment(4, {3, 4}));
    Pump();
    ASSERT_EQ(g_es.size(), 2u);
    EXPECT_EQ(g_es[1], (Bytes{1, 2, 3, 4}));
    // Now the other connection may.
    second(EsFragment(3, {5}));
    second(EsFragment(3, {6, 7}));
    Pump();
    ASSERT_EQ(g_es.size(), 3u);
    EXPECT_EQ(g_es[2], (Bytes{5, 6, 7}));
    // A connection that closes mid-message frees the reassembly.
    second(EsFragment(8, {1}));
    Pump();
    EXPECT_EQ(ov_lib->es_total, 8u);
    close(sv[0]);
    for (uint32_t i = 0; i < vector_active(ov_lib->conns); i++) {
        auto* c = static_cast<ov_bdoor_conn*>(vector_slot(ov_lib->conns, i));
        if (c && c->fd == sv[1]) {
            ov_bdoor_conn_close(c);
            break;
        }
    }
    EXPECT_EQ(ov_lib->es_buf, nullptr);
    EXPECT_EQ(ov_lib->es_total, 0u);
}

}  // namespace ov_lib_test

namespace ov_lib_test {

std::vector<std::string> g_cli;
void CliInit() { g_cli.push_back("init"); }
void CliTest() { g_cli.push_back("test-commands"); }
void CliMem(int install) { g_cli.push_back("memory " + std::to_string(install)); }
int CliStart(int port)
{
    g_cli.push_back("listen " + std::to_string(port));
    return 0;
}
void CliClose() { g_cli.push_back("close"); }

TEST_F(Framework, TheCommandLineIsBuiltBeforeAndOpenedOnceAfterTheWorkers)
{
    g_cli.clear();
    ov_lib_cli_hooks hooks{CliInit, CliTest, CliMem, CliStart, CliClose};
    ov_lib_set_cli_hooks(&hooks);
    Start();
    ov_lib_open_listeners();
    ov_lib_open_listeners();
    ov_lib_teardown();
    ov_lib_set_cli_hooks(nullptr);
    const std::vector<std::string> expected = {"init", "memory 1", "test-commands", "listen 2620", "close"};
    EXPECT_EQ(g_cli, expected);
}

}  // namespace ov_lib_test
