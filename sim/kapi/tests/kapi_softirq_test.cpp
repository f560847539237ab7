// The module host's time and soft interrupts on the user-space kernel API:
// jiffies following the clock, and the "ksoftirqd" threads.
#include <gtest/gtest.h>

#include <kapi/kapi.h>

#include "testsupport/eventually.h"

#include <dirent.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// The threads of this process with the given name prefix, and the CPUs
// each may run on ("Cpus_allowed_list").
std::vector<std::pair<std::string, std::string>> Threads(const std::string& prefix)
{
    std::vector<std::pair<std::string, std::string>> out;
    DIR* d = opendir("/proc/self/task");
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string dir = std::string("/proc/self/task/") + e->d_name;
        std::string name, line, cpus;
        std::getline(std::ifstream(dir + "/comm"), name);
        if (name.rfind(prefix, 0) != 0) continue;
        std::ifstream status(dir + "/status");
        while (std::getline(status, line))
            if (line.rfind("Cpus_allowed_list:", 0) == 0) cpus = line.substr(line.find_first_not_of(" \t", 18));
        out.emplace_back(name, cpus);
    }
    closedir(d);
    return out;
}

std::atomic<int> fired;
void CountTimer(timer_list*) { fired++; }
void CountTasklet(unsigned long) { fired++; }

TEST(KapiClock, FollowingTheClockJiffiesMoveWithoutASoftInterruptRound)
{
    // The ioctl and receive paths read jiffies while no soft interrupt
    // runs: it is the clock's, not the last round's.
    kapi_jiffies_follow_real_clock(1);
    const unsigned long before = jiffies;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const unsigned long after = jiffies;
    EXPECT_GE(after - before, 30u);
    // Back on the manual clock, the counter goes on from there.
    kapi_jiffies_follow_real_clock(0);
    const unsigned long held = jiffies;
    EXPECT_GE(held, after);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(jiffies, held);
    kapi_jiffies_advance(7);
    EXPECT_EQ(jiffies, held + 7);
}

TEST(KapiSoftirq, OneThreadBoundToEachOfUpToFourCpusRunsWhatIsDue)
{
    kapi_jiffies_follow_real_clock(1);
    kapi_softirq_thread_start();
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    const size_t expected = std::min(CPU_COUNT(&allowed), 4);
    EXPECT_EQ(size_t(kapi_softirq_thread_count()), expected);
    const auto threads = Threads("ksoftirqd/");
    ASSERT_EQ(threads.size(), expected);
    std::set<std::string> cpus;
    for (const auto& [name, list] : threads) {
        // each bound to the one CPU its name gives
        EXPECT_EQ(name, "ksoftirqd/" + list);
        cpus.insert(list);
    }
    EXPECT_EQ(cpus.size(), expected) << "on different CPUs";

    // A timer 20 ms ahead and a tasklet: the threads wake for both.
    fired = 0;
    timer_list t;
    timer_setup(&t, CountTimer, 0);
    mod_timer(&t, jiffies + 20);
    tasklet_struct tl;
    tasklet_init(&tl, CountTasklet, 0);
    tasklet_schedule(&tl);
    EXPECT_TRUE(testsupport::Eventually([] { return fired >= 2; }, std::chrono::seconds(10)));
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(timer_pending(&t));

    kapi_softirq_thread_stop();
    EXPECT_EQ(kapi_softirq_thread_count(), 0);
    // A joined thread's task leaves /proc/self/task a moment after the join
    // returns (the kernel wakes the joiner before it releases the task).
    EXPECT_TRUE(testsupport::Eventually([] { return Threads("ksoftirqd/").empty(); }));
    kapi_jiffies_follow_real_clock(0);
}

}  // namespace
