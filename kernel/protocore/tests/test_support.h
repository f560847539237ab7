// Shared set-up of the protocore tests: both modules loaded on the
// user-space kernel API with the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <kapi/kapi.h>
#include <kapi/ovnam_sim.h>

#include "ov_protocore.h"
#include "ov_proto_stack.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Gives a test a known starting point: an empty log, jiffies at 1000 on the manual clock, a reset
// network simulation, and pktstack loaded before protocore. Teardown runs pending softirqs first,
// while the modules still exist, and then unloads in the reverse order. The signal type lets a
// test wait for work done in kernel threads.
class ProtocoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kapi_log_clear();
        kapi_jiffies_follow_real_clock(0);
        kapi_jiffies_set(1000);
        kapi_current_set_capable(1);
        kapi_netdev_add("ovint0");
        ovnam_sim_reset(nullptr);
        ASSERT_EQ(kapi_module_load("pktstack"), 0);
        ASSERT_EQ(kapi_module_load("protocore"), 0);
    }

    void TearDown() override
    {
        kapi_softirq_run();
        kapi_module_unload("protocore");
        kapi_module_unload("pktstack");
        kapi_user_region_clear();
    }

    static std::string ProcText(const char* path)
    {
        char* t = kapi_proc_read(path);
        std::string s = t ? t : "";
        free(t);
        return s;
    }
};

// Waits (bounded) for a condition signalled by kernel threads.
struct Signal {
    std::mutex m;
    std::condition_variable cv;
    int count = 0;
    void Raise()
    {
        std::lock_guard<std::mutex> l(m);
        ++count;
        cv.notify_all();
    }
    bool WaitFor(int n)
    {
        std::unique_lock<std::mutex> l(m);
        // The predicate tests a running count, so a Raise that came before the wait is not missed;
        // false means ten seconds passed without reaching n.
        return cv.wait_for(l, std::chrono::seconds(10), [&] { return count >= n; });
    }
};
