// The watch of long-held work on the manual clock.
#include <gtest/gtest.h>

#include <kapi/kapi.h>

#include "ov_proto_stack.h"

namespace {

class WatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kapi_log_clear();
        kapi_jiffies_follow_real_clock(0);
        kapi_jiffies_set(10000);
        kapi_netdev_add("ovint0");
        ASSERT_EQ(kapi_module_load("pktstack"), 0);
    }
    void TearDown() override
    {
        if (started_) ov_proto_stop_watch_timer();
        kapi_softirq_run();
        kapi_module_unload("pktstack");
    }
    void Start(unsigned long interval)
    {
        ov_proto_start_watch_timer(0, interval);
        started_ = true;
    }
    // Moves the clock in steps of `step` ticks, running the due timers.
    static void Pass(unsigned long ticks, unsigned long step = 10)
    {
        for (unsigned long t = 0; t < ticks; t += step) {
            kapi_jiffies_advance(step);
            kapi_softirq_run();
        }
    }
    bool started_ = false;
};

TEST_F(WatchTest, HandleHeldTwoAndAHalfIntervalsIsReportedOnceAndAgainAfterReRegistering)
{
    Start(100);
    EXPECT_TRUE(kapi_log_contains("watch timer starting on core 0 interval 100 ms interval"));
    watch_db_handle h;
    watch_db_handle_init(&h, 0);
    EXPECT_STREQ(h.info, "unregistered");
    ASSERT_EQ(watch_db_register(&h, "rx walk"), 0);
    Pass(250);
    EXPECT_EQ(kapi_log_count("starved for more than 100 ms"), 1);
    EXPECT_TRUE(kapi_log_contains(" Core 0 ID 0[rx walk] starved for more than 100 ms insertion time 10000 curr time"));
    EXPECT_GE(kapi_log_count("watchdog timer rescheduling"), 2);
    ASSERT_EQ(watch_db_unregister(&h), 0);
    EXPECT_EQ(h.remove_time, 10250ul);

    ASSERT_EQ(watch_db_register(&h, "tx walk"), 0);
    Pass(250);
    EXPECT_EQ(kapi_log_count("starved for more than 100 ms"), 2);
    EXPECT_TRUE(kapi_log_contains("ID 0[tx walk] starved"));
    watch_db_unregister(&h);
}

TEST_F(WatchTest, HandleLeftBeforeOneIntervalIsNeverReported)
{
    Start(100);
    watch_db_handle h;
    watch_db_handle_init(&h, 0);
    watch_db_register(&h, "short");
    Pass(90);
    watch_db_unregister(&h);
    Pass(400);
    EXPECT_EQ(kapi_log_count("starved"), 0);
}

TEST_F(WatchTest, HandlesStillRegisteredAtStopAreEachListedOnce)
{
    Start(100);
    watch_db_handle a, b, c;
    watch_db_handle_init(&a, 0);
    watch_db_handle_init(&b, 0);
    watch_db_handle_init(&c, 0);
    EXPECT_EQ(b.id, a.id + 1);
    watch_db_register(&a, "first");
    watch_db_register(&b, "second");
    watch_db_register(&c, "third");
    watch_db_unregister(&b);
    ov_proto_stop_watch_timer();
    started_ = false;
    EXPECT_EQ(kapi_log_count("was not cleaned up"), 2);
    EXPECT_TRUE(kapi_log_contains("ov_proto_stop_watch_timer Core 0 ID 0[first] was not cleaned up"));
    EXPECT_TRUE(kapi_log_contains("ov_proto_stop_watch_timer Core 0 ID 2[third] was not cleaned up"));
    EXPECT_EQ(kapi_timers_armed(), 0);
    watch_db_unregister(&a);
    watch_db_unregister(&c);
}

TEST_F(WatchTest, SecondStartReplacesTheRunningWatch)
{
    Start(100);
    Start(200);
    EXPECT_EQ(kapi_timers_armed(), 1);
    watch_db_handle h;
    watch_db_handle_init(&h, 0);
    watch_db_register(&h, "long");
    Pass(200);  // the run at 200 ticks finds it held exactly one interval
    EXPECT_EQ(kapi_log_count("starved"), 0);
    Pass(200);
    EXPECT_TRUE(kapi_log_contains("starved for more than 200 ms"));
    watch_db_unregister(&h);
}

TEST_F(WatchTest, WrongStateIsLoggedAndLeavesTheListIntact)
{
    watch_db_handle h;
    watch_db_handle_init(&h, 0);
    watch_db_unregister(&h);
    EXPECT_TRUE(kapi_log_contains("watch_db_unregister handle empty!!! id 0[unregistered]"));
    watch_db_register(&h, "once");
    watch_db_register(&h, "twice");
    EXPECT_TRUE(kapi_log_contains("watch_db_register handle not empty!!! id 0[twice], insertion time 10000"));
    watch_db_unregister(&h);
    EXPECT_TRUE(h.node.next == &h.node);
}

}  // namespace
