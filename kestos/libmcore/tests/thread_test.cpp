// The event loop on a manual clock: timer order and periods, descriptor
// readiness kept across handler changes, round-robin service, cross-thread
// wake-up.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "manual_clock.h"
#include "pal_memory.h"
#include "thread.h"

namespace {

using mcore_test::g_now;
using mcore_test::manual_clock;

std::vector<std::string> g_log;

int log_task(struct thread* t)
{
    g_log.push_back(static_cast<const char*>(t->arg));
    return 0;
}

class EventLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_now = 0;
        g_log.clear();
        ov_time_set_source(manual_clock);
        ov_port_set(OV_PORT_NONE);
        master = thread_master_create();
    }
    void TearDown() override
    {
        thread_master_free(master);
        thread_master_set_workers(0);
        ov_time_set_source(nullptr);
    }
    // Runs every task that is due now without blocking: a background marker
    // task ends the round.
    std::vector<std::string> run_due()
    {
        g_log.clear();
        static char stop[] = "stop";
        thread_add_background(log_task, stop, 0);
        struct thread out;
        while (thread_fetch(master, &out)) {
            thread_call(&out);
            if (!g_log.empty() && g_log.back() == "stop")
                break;
        }
        g_log.pop_back();
        return g_log;
    }
    struct thread_master* master = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(EventLoop, NegativeIntervalIsTheLargestSignedInterval)
{
    static char t[] = "t";
    struct thread* timer = ov_timer_add_msec(log_task, t, -5);
    EXPECT_EQ(ov_timer_interval(timer), INT32_MAX);
    g_now = INT32_MAX - 1;
    EXPECT_EQ(run_due(), Names{});
    g_now = INT32_MAX;
    EXPECT_EQ(run_due(), Names{"t"});
}

TEST_F(EventLoop, EqualIntervalsFireInArmingOrderEveryPeriod)
{
    static char a[] = "a", b[] = "b", c[] = "c";
    ov_timer_add_msec(log_task, a, 100);
    g_now = 10;
    ov_timer_add_msec(log_task, b, 100);
    // Buckets are scanned by ascending interval: at a shared instant the
    // 50 ms timer comes first.
    struct thread* fifty = ov_timer_add_msec(log_task, c, 50);
    EXPECT_NE(fifty->opaque, nullptr);
    struct thread* other = ov_timer_add_msec(log_task, c, 50);
    EXPECT_EQ(fifty->opaque, other->opaque);
    thread_cancel(other);

    const struct { int32_t at; Names fired; } steps[] = {
        {59, {}}, {60, {"c"}}, {100, {"a"}}, {110, {"c", "b"}},
        {160, {"c"}}, {200, {"a"}}, {210, {"c", "b"}},
    };
    for (const auto& s : steps) {
        g_now = s.at;
        EXPECT_EQ(run_due(), s.fired) << "at " << s.at;
    }
}

TEST_F(EventLoop, ExpiriesCompareByDifferenceAcrossTheWrap)
{
    static char t[] = "t";
    g_now = INT32_MAX - 5;
    struct thread* timer = ov_timer_add_msec(log_task, t, 10);
    EXPECT_EQ(thread_timer_remain_msec(timer), 10);
    g_now = static_cast<int32_t>(static_cast<uint32_t>(INT32_MAX) + 3u);
    EXPECT_EQ(run_due(), Names{});
    g_now = static_cast<int32_t>(static_cast<uint32_t>(INT32_MAX) + 5u);
    EXPECT_EQ(run_due(), Names{"t"});
}

TEST_F(EventLoop, RestartCancelAndRemainingTime)
{
    static char t[] = "t";
    struct thread* timer = ov_timer_add_sec(log_task, t, 2);
    g_now = 1500;
    EXPECT_EQ(thread_timer_remain_msec(timer), 500);
    EXPECT_EQ(thread_timer_remain_second(timer), 0);
    EXPECT_EQ(thread_timer_elapsed_msec(timer), 1500);
    ov_timer_restart(timer);
    g_now = 3000;
    EXPECT_EQ(run_due(), Names{});
    ov_timer_restart_in(timer, 100);
    g_now = 3100;
    EXPECT_EQ(run_due(), Names{"t"});
    thread_cancel(timer);
    g_now = 100000;
    EXPECT_EQ(run_due(), Names{});
}

TEST_F(EventLoop, EventsBeforeTimersBeforeLockedBeforeBackground)
{
    static char e[] = "event", r[] = "timer", l[] = "locked", b[] = "background", gone[] = "gone";
    thread_add_background(log_task, b, 0);
    thread_add_event_locked(log_task, l, 0);
    ov_timer_add_msec(log_task, r, 10);
    thread_add_event(log_task, gone, 0);
    thread_add_event(log_task, e, 0);
    thread_cancel_event_by_arg(gone);
    g_now = 10;
    EXPECT_EQ(run_due(), (Names{"event", "timer", "locked", "background"}));
}

uint16_t g_seen_port;
int port_task(struct thread*)
{
    g_seen_port = ov_port_get();
    return 0;
}

TEST_F(EventLoop, TasksRunUnderThePortCurrentAtRegistration)
{
    ov_port_set(7);
    thread_add_event(port_task, nullptr, 0);
    ov_port_set(OV_PORT_NONE);
    struct thread out;
    ASSERT_NE(thread_fetch(master, &out), nullptr);
    thread_call(&out);
    EXPECT_EQ(g_seen_port, 7);
}

struct Reader {
    int fds[2];
    std::string name;
    bool drain;
    int calls = 0;
    int high = -1;  // a descriptor a reader opened during its call
};

int reader_cb(struct ov_io_ctx* ctx)
{
    auto* r = static_cast<Reader*>(ctx->arg);
    r->calls++;
    g_log.push_back(r->name);
    if (r->drain) {
        char buf[64];
        while (read(ctx->fd, buf, sizeof buf) > 0) {
        }
        ctx->drained = 1;
    }
    return 0;
}

void open_reader(Reader& r)
{
    ASSERT_EQ(pipe(r.fds), 0);
    ASSERT_EQ(ov_register_readfd(r.fds[0]), 0);
}

void close_reader(Reader& r)
{
    ov_unregister_fd(r.fds[0]);
    close(r.fds[0]);
    close(r.fds[1]);
}

TEST_F(EventLoop, DataBeforeTheHandlerIsServedWhenItRegisters)
{
    Reader r{{-1, -1}, "r", true};
    open_reader(r);
    ASSERT_EQ(write(r.fds[1], "x", 1), 1);
    EXPECT_EQ(run_due(), Names{});  // seen by epoll, no handler yet: pending
    ov_register_read(r.fds[0], reader_cb, &r);
    EXPECT_EQ(run_due(), Names{"r"});
    EXPECT_EQ(run_due(), Names{});  // drained: not served again until new data
    close_reader(r);
}

TEST_F(EventLoop, UndrainedReaderIsServedEveryRoundAfterTheOthers)
{
    Reader a{{-1, -1}, "a", false}, b{{-1, -1}, "b", true};
    open_reader(a);
    open_reader(b);
    ov_register_read(a.fds[0], reader_cb, &a);
    ov_register_read(b.fds[0], reader_cb, &b);
    ASSERT_EQ(write(a.fds[1], "x", 1), 1);
    ASSERT_EQ(write(b.fds[1], "x", 1), 1);
    Names first = run_due();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(run_due(), Names{"a"});
    ASSERT_EQ(write(b.fds[1], "x", 1), 1);
    EXPECT_EQ(run_due(), (Names{"a", "b"}));
    ov_unregister_read(a.fds[0]);
    EXPECT_EQ(run_due(), Names{});
    ov_register_read(a.fds[0], reader_cb, &a);  // readiness was kept
    EXPECT_EQ(run_due(), Names{"a"});
    close_reader(a);
    close_reader(b);
}

int queue_event_reader(struct ov_io_ctx* ctx)
{
    static char ev[] = "event";
    reader_cb(ctx);
    thread_add_event(log_task, ev, 0);
    return 0;
}

TEST_F(EventLoop, EventQueuedByAReaderRunsBeforeTheNextReader)
{
    Reader a{{-1, -1}, "a", true}, b{{-1, -1}, "b", true};
    open_reader(a);
    open_reader(b);
    ov_register_read(a.fds[0], queue_event_reader, &a);
    ov_register_read(b.fds[0], queue_event_reader, &b);
    ASSERT_EQ(write(a.fds[1], "x", 1), 1);
    ASSERT_EQ(write(b.fds[1], "x", 1), 1);
    Names got = run_due();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[1], "event");
    EXPECT_EQ(got[3], "event");
    close_reader(a);
    close_reader(b);
}

int deferring_reader(struct ov_io_ctx* ctx)
{
    EXPECT_EQ(ov_defer_unregister_read(ctx->fd), 1);
    return reader_cb(ctx);
}

TEST_F(EventLoop, ReadNowCallsAtMostCountMinusOne)
{
    Reader a{{-1, -1}, "a", false};
    open_reader(a);
    EXPECT_EQ(ov_read_now(a.fds[0], 5, nullptr), -1);
    ov_register_read(a.fds[0], reader_cb, &a);
    int drained = 0;
    EXPECT_EQ(ov_read_now(a.fds[0], 5, &drained), 4);
    EXPECT_EQ(drained, 0);
    a.drain = true;
    EXPECT_EQ(ov_read_now(a.fds[0], 0, &drained), 1);
    EXPECT_EQ(drained, 1);
    ov_register_read(a.fds[0], deferring_reader, &a);
    EXPECT_EQ(ov_read_now(a.fds[0], 0, nullptr), 1);
    EXPECT_EQ(ov_read_now(a.fds[0], 0, nullptr), -1);
    EXPECT_EQ(ov_defer_unregister_read(a.fds[0]), 0);
    close_reader(a);
}

TEST_F(EventLoop, TablesGrowPastTheFirstThirtyTwoDescriptors)
{
    std::vector<Reader> readers(40);
    for (size_t i = 0; i < readers.size(); i++) {
        readers[i].name = std::to_string(i);
        readers[i].drain = true;
        open_reader(readers[i]);
        ov_register_read(readers[i].fds[0], reader_cb, &readers[i]);
    }
    Reader& last = readers.back();
    ASSERT_GE(last.fds[0], 32);
    ASSERT_EQ(write(last.fds[1], "x", 1), 1);
    EXPECT_EQ(run_due(), Names{last.name});
    for (auto& r : readers)
        close_reader(r);
}

// A reader that, on its first call, registers a descriptor far above the
// tables' size, which moves them while the loop is inside the reader.
int growing_reader(struct ov_io_ctx* ctx)
{
    auto* r = static_cast<Reader*>(ctx->arg);
    if (r->calls == 0) {
        const int high = fcntl(r->fds[1], F_DUPFD_CLOEXEC, 3000);
        EXPECT_GE(high, 3000);
        r->high = high;
        EXPECT_EQ(ov_register_readfd(high), 0);
    }
    return reader_cb(ctx);
}

TEST_F(EventLoop, AReaderThatMakesTheTablesGrowIsServedAgainAfterward)
{
    Reader a{{-1, -1}, "a", false};
    open_reader(a);
    ov_register_read(a.fds[0], growing_reader, &a);
    ASSERT_EQ(write(a.fds[1], "x", 1), 1);
    // Not drained: still queued after the tables moved under the call.
    EXPECT_EQ(run_due(), Names{"a"});
    EXPECT_EQ(run_due(), Names{"a"});
    ov_unregister_fd(a.high);
    close(a.high);
    close_reader(a);
}

TEST(EventLoopThreads, ALockedEventFromAnotherThreadWakesABlockedLoop)
{
    thread_master_set_workers(1);
    ov_time_set_source(nullptr);
    ov_time_start();
    struct thread_master* m = thread_master_create();
    ASSERT_GE(m->pipe_fd[0], 0);
    static char from[] = "from worker";
    g_log.clear();
    std::thread other([m] {
        // No timers, no ready fds: the loop blocks in epoll without a timeout
        // until this event's wake-up byte arrives.
        pal_mem_start();  // every daemon thread counts its memory
        thread_add_event_locked_to(m, log_task, from, 0);
        pal_mem_stop();
    });
    struct thread out;
    ASSERT_NE(thread_fetch(m, &out), nullptr);
    thread_call(&out);
    other.join();
    EXPECT_EQ(g_log, Names{"from worker"});
    thread_master_free(m);
    thread_master_set_workers(0);
}

TEST(EventLoopTime, DifferencesBorrowAMillionMicroseconds)
{
    struct timeval a{10, 100}, b{8, 900000}, d;
    pal_time_sub(&a, &b, &d);
    EXPECT_EQ(d.tv_sec, 1);
    EXPECT_EQ(d.tv_usec, 100100);
    EXPECT_EQ(pal_time_diff_sec(&a, &b), 1);
    EXPECT_EQ(pal_time_diff_msec(&a, &b), 1100);
    EXPECT_EQ(pal_time_diff_usec(&a, &b), 1100100);
    time_t t = 0;
    struct tm tm{};
    EXPECT_EQ(pal_time_gmtime(&t, &tm), 0);
    EXPECT_EQ(tm.tm_year, 70);
}

}  // namespace
