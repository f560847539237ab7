/*
 * Exercises the port's statistics on a manual clock with a simulated host: the handle sets that
 * engines share, the rate limiters, the global report and its reporter, and the server counters. A
 * handle set is created by its first user, caches each value, and writes values through once the
 * host registers that statistic by path and name. It lives as long as an engine uses it or the
 * host has a statistic of it registered. The name-to-index finders are process-wide, so they are
 * installed before a test and taken out after it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "eClock.h"
#include "ePort.h"
#include "ePortRecords.h"
#include "ePortTestSupport.h"
#include "eSimHost.h"
#include "eStatDefinitions.h"

namespace {

using namespace porttest;

// Index 46 is the last of the 47 values in an OSPF set; -1 means the name is unknown.
int OspfIndex(const std::string& name)
{
    return name == "Hellos Sent" ? 3 : name == "LSAs" ? 46 : -1;
}
int RsvpIndex(const std::string& name)
{
    return name == "Paths" ? 7 : -1;
}

class PortStatsTest : public ::testing::Test {
protected:
    // The port has its number, callbacks and trace level before the simulated host learns of it,
    // since the number becomes part of each statistic's path.
    void SetUp() override
    {
        SetStatIndexFinder(kStatGroupOSPF, &OspfIndex);
        SetStatIndexFinder(kStatGroupRSVP, &RsvpIndex);
        port.SetPortNumber(3);
        port.SetCallbackTable(EmProto_SimHost::RecordingCallbacks(host));
        port.GetTrace()->SetLevel(kTraceLowDebug, false);
        EmProto_SimHost::AddPort(&port);
    }
    void TearDown() override
    {
        // The port leaves the host while both still exist, and the finders are cleared so that
        // they do not carry over into other tests.
        EmProto_SimHost::RemovePort(&port);
        SetStatIndexFinder(kStatGroupOSPF, nullptr);
        SetStatIndexFinder(kStatGroupRSVP, nullptr);
    }
    size_t Reports()
    {
        size_t n = 0;
        for (const auto& event : host.Events()) {
            // A statistics report is a global message of type 6 with object type 2; other events
            // do not count.
            n += AnswerOf(event).GetType() == 6 && AnswerOf(event).GetObjectType() == 2 ? 1 : 0;
        }
        return n;
    }
    EmProto_EStatList& List(const char* name)
    {
        // The named list must exist, because the found pointer is dereferenced at once.
        return *FindStatList(port.GetStatLists(), EmProto_EStatId("EHAL", name));
    }

    // Members are destroyed in reverse order, so the port goes first, while the clock, the
    // services and the record it reports to are still there.
    EmProto_Clock::ScopedManualClock clock;
    EmProto_SimHost::Services services;
    EmProto_SimHost::PortRecord host;
    EPort port;
};

TEST_F(PortStatsTest, PathsNameThePortGroupAndObject)
{
    // Port number 0 gives a path without the "Port" prefix.
    EXPECT_EQ(EPort::StatPath(0, kStatGroupOSPF, "x"), "OvRouter/ProtocolServer/OSPF/x");
    EXPECT_EQ(EPort::StatPath(3, kStatGroupOSPF, "x"), "Port3/OvRouter/ProtocolServer/OSPF/x");
    EXPECT_EQ(EPort::StatPath(3, kStatGroupISIS, "r1"), "Port3/OvRouter/ProtocolServer/ISIS/r1");
    EXPECT_EQ(EPort::StatPath(12, kStatGroupRSVP, "t"), "Port12/OvRouter/ProtocolServer/RSVP/t");
}

TEST_F(PortStatsTest, SetsLiveWhileUsedOrReadByTheHost)
{
    bool added = false;
    EStatHandleSet* set = port.AddStatHandle("r1", kStatGroupOSPF, added);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(added);
    EXPECT_EQ(set->GetSize(), 47);
    // A second add under the same name returns the same set and counts another user. The first
    // removal therefore keeps the set, the second drops it, and a third finds nothing.
    EXPECT_EQ(port.AddStatHandle("r1", kStatGroupOSPF, added), set);
    EXPECT_TRUE(port.RemoveStatHandle("r1", kStatGroupOSPF));
    EXPECT_EQ(port.GetStatHandleSets(kStatGroupOSPF).size(), 1u);
    EXPECT_TRUE(port.RemoveStatHandle("r1", kStatGroupOSPF));
    EXPECT_TRUE(port.GetStatHandleSets(kStatGroupOSPF).empty());
    EXPECT_FALSE(port.RemoveStatHandle("r1", kStatGroupOSPF));

    // The host registers one of its statistics: the set outlives its user,
    // with its values zeroed.
    port.EnableEngineStatNodes();
    const std::string path = EPort::StatPath(3, kStatGroupOSPF, "r2");
    set = port.AddStatHandle("r2", kStatGroupOSPF, added);
    // No handle exists yet, so the 11 is only cached in the set until the registration below.
    EXPECT_TRUE(port.SetOSPFStatValue(set, 3, 11));
    EXPECT_EQ(services.Stats().Request(path, "Hellos Sent", true), StatRegistrationChangeRequest::kDone);
    EmProto_SimHost::StatHandle* handle = services.Stats().Find(path, "Hellos Sent");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->GetValue(), 11) << "the cached value is written at registration";
    EXPECT_TRUE(port.SetOSPFStatValue(set, 3, 12));
    EXPECT_EQ(handle->GetValue(), 12);
    EXPECT_FALSE(port.SetOSPFStatValue(set, 47, 1));
    // The writes are 11 and 12; index 47 lies just past the last value and wrote nothing.
    EXPECT_EQ(handle->Writes().size(), 2u);
    EXPECT_TRUE(port.RemoveStatHandle("r2", kStatGroupOSPF));
    // The only user is gone, but the registered statistic keeps the set in the map.
    ASSERT_EQ(port.GetStatHandleSets(kStatGroupOSPF).count(path), 1u);
    EXPECT_EQ(handle->GetValue(), 0);
    // Unregistering the last statistic of an unused set drops it.
    EXPECT_EQ(services.Stats().Request(path, "Hellos Sent", false), StatRegistrationChangeRequest::kDone);
    EXPECT_TRUE(port.GetStatHandleSets(kStatGroupOSPF).empty());
}

// What the IS-IS counts leave in a set and write to the host: rows of
// deltas before and after the host registers the statistic (the value it
// holds then is written at once), a wrap of the 32-bit value, and indexes
// outside the table, pinned as the values written through the handle and
// the value the set holds.
int IsisIndex(const std::string& name)
{
    // Index 51 is the last one in the table; 52 is refused further down.
    return name == "L1 LSP Rx" ? 9 : name == "Last" ? 51 : -1;
}

TEST_F(PortStatsTest, IsisAddGoldens)
{
    struct Case {
        const char* stat;
        int index;
        std::vector<int32_t> before;
        std::vector<int32_t> after;
        std::vector<int64_t> writes;
        int32_t value;
    };
    // In the second row 5 and -2 leave 3, written at registration, and adding 4 writes 7. In the
    // third, 2147483647 plus 1 wraps to -2147483648 and one more gives -2147483647. The last row
    // shows that a delta of 0 is written as well.
    const Case cases[] = {
        {"L1 LSP Rx", 9, {}, {1, 1, 1}, {0, 1, 2, 3}, 3},
        {"L1 LSP Rx", 9, {5, -2}, {4}, {3, 7}, 7},
        {"L1 LSP Rx", 9, {2147483647}, {1, 1}, {2147483647, -2147483648LL, -2147483647LL}, -2147483647},
        {"Last", 51, {1}, {0, 2}, {1, 1, 3}, 3},
    };
    SetStatIndexFinder(kStatGroupISIS, &IsisIndex);
    port.EnableEngineStatNodes();
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case gives it a fresh set, so no value carries over.
        const std::string name = "i" + std::to_string(n++);
        bool added = false;
        EStatHandleSet* set = port.AddStatHandle(name, kStatGroupISIS, added);
        ASSERT_NE(set, nullptr);
        for (int32_t d : c.before) EXPECT_TRUE(port.AddISISStatValue(set, c.index, d));
        const std::string path = EPort::StatPath(3, kStatGroupISIS, name);
        ASSERT_EQ(services.Stats().Request(path, c.stat, true), StatRegistrationChangeRequest::kDone);
        for (int32_t d : c.after) EXPECT_TRUE(port.AddISISStatValue(set, c.index, d));
        EXPECT_FALSE(port.AddISISStatValue(set, 52, 1));
        EXPECT_FALSE(port.AddISISStatValue(set, -1, 1));
        EXPECT_FALSE(port.AddISISStatValue(nullptr, c.index, 1));
        EmProto_SimHost::StatHandle* handle = services.Stats().Find(path, c.stat);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->Writes(), c.writes) << name;
        EXPECT_EQ(set->GetValue(c.index), c.value) << name;
        // With the registration gone first, removing the only user really drops the set.
        EXPECT_EQ(services.Stats().Request(path, c.stat, false), StatRegistrationChangeRequest::kDone);
        EXPECT_TRUE(port.RemoveStatHandle(name, kStatGroupISIS));
    }
    // TearDown clears only the OSPF and RSVP finders.
    SetStatIndexFinder(kStatGroupISIS, nullptr);
}

// Two engines add to one statistic of a set without its lock while the
// host registers and drops its handle: the set and the host's value end at
// the sum.
TEST_F(PortStatsTest, IsisAddsFromThreadsEndAtTheSum)
{
    SetStatIndexFinder(kStatGroupISIS, &IsisIndex);
    port.EnableEngineStatNodes();
    bool added = false;
    EStatHandleSet* set = port.AddStatHandle("t", kStatGroupISIS, added);
    ASSERT_NE(set, nullptr);
    const std::string path = EPort::StatPath(3, kStatGroupISIS, "t");
    constexpr int kAdds = 20000;
    std::vector<std::thread> engines;
    for (int e = 0; e < 2; ++e) {
        engines.emplace_back([&] {
            for (int i = 0; i < kAdds; ++i) port.AddISISStatValue(set, 9, 1);
        });
    }
    // Each registration has to pick up the cached value without losing adds that run at the same
    // moment.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(services.Stats().Request(path, "L1 LSP Rx", true), StatRegistrationChangeRequest::kDone);
        EXPECT_EQ(services.Stats().Request(path, "L1 LSP Rx", false), StatRegistrationChangeRequest::kDone);
    }
    // The last registration stays in place, so the handle starts from the sum so far and later
    // adds are written through it.
    EXPECT_EQ(services.Stats().Request(path, "L1 LSP Rx", true), StatRegistrationChangeRequest::kDone);
    // Joining before the reads makes both totals final: two threads of 20000 adds give 40000. The
    // set must not be removed while a thread still uses its pointer.
    for (std::thread& t : engines) t.join();
    EXPECT_EQ(set->GetValue(9), 2 * kAdds);
    EmProto_SimHost::StatHandle* handle = services.Stats().Find(path, "L1 LSP Rx");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->GetValue(), 2 * kAdds);
    EXPECT_EQ(services.Stats().Request(path, "L1 LSP Rx", false), StatRegistrationChangeRequest::kDone);
    EXPECT_TRUE(port.RemoveStatHandle("t", kStatGroupISIS));
    SetStatIndexFinder(kStatGroupISIS, nullptr);
}

TEST_F(PortStatsTest, RsvpValuesAccumulateDeltas)
{
    port.EnableEngineStatNodes();
    bool added = false;
    port.AddStatHandle("t1", kStatGroupRSVP, added);
    const std::string path = EPort::StatPath(3, kStatGroupRSVP, "t1");
    ASSERT_EQ(services.Stats().Request(path, "Paths", true), StatRegistrationChangeRequest::kDone);
    // Despite its name the call adds its argument: two calls with 5 follow the 0 written at
    // registration with 5 and 10.
    EXPECT_TRUE(port.SetRSVPStatValue("t1", 7, 5));
    EXPECT_TRUE(port.SetRSVPStatValue("t1", 7, 5));
    EmProto_SimHost::StatHandle* handle = services.Stats().Find(path, "Paths");
    EXPECT_EQ(handle->Writes(), (std::vector<int64_t>{0, 5, 10}));
    // An index outside the table and a name without a set are both refused.
    EXPECT_FALSE(port.SetRSVPStatValue("t1", 49, 1));
    EXPECT_FALSE(port.SetRSVPStatValue("nobody", 7, 1));
    EXPECT_TRUE(port.ResetRSVPStatValues("t1", 7));
    EXPECT_EQ(handle->GetValue(), 0);
    // Releasing the group takes the engine's use away, leaving a reference count of 0 on the set
    // that the host's registration holds.
    EXPECT_EQ(port.ReleaseStatHandles(kStatGroupRSVP), 1);
    ASSERT_EQ(port.GetStatHandleSets(kStatGroupRSVP).size(), 1u) << "a registered set stays";
    EXPECT_EQ(port.GetStatHandleSets(kStatGroupRSVP).begin()->second->GetReferenceCount(), 0);
}

TEST_F(PortStatsTest, RateLimitersAllowMaxEventsPerWindow)
{
    // Numbers 0 and 7 name no limiter and are refused.
    EXPECT_FALSE(port.RateLimitArm(0, 1000, 2));
    EXPECT_FALSE(port.RateLimitArm(7, 1000, 2));
    EXPECT_FALSE(port.RateLimitArm(1, 0, 2)) << "a zero window disarms";
    uint32_t wait = 0;
    EXPECT_TRUE(port.RateLimitCheck(1, wait)) << "an unarmed limiter lets everything pass";

    EXPECT_TRUE(port.RateLimitArm(5, 1000, 2));
    // Passes fall at times 0 and 300. At 500 the oldest is 500 old, so the wait is 1000 - 500 =
    // 500. At 1000 it is exactly one window old, which is enough to pass. The oldest is then the
    // one from 300, now 700 old, so the wait is 300.
    EXPECT_TRUE(port.RateLimitCheck(5, wait));
    clock->Advance(300);
    EXPECT_TRUE(port.RateLimitCheck(5, wait));
    clock->Advance(200);
    EXPECT_FALSE(port.RateLimitCheck(5, wait));
    EXPECT_EQ(wait, 500u);
    clock->Advance(500);
    EXPECT_TRUE(port.RateLimitCheck(5, wait));
    EXPECT_FALSE(port.RateLimitCheck(5, wait));
    EXPECT_EQ(wait, 300u);

    // Reconfigured: an empty ring again, still armed.
    port.RateLimitConfigure(5, 1000, 2);
    EXPECT_TRUE(port.RateLimitIsArmed(5));
    // No time has passed since the refusal above, so two passes in a row show that the old stamps
    // are gone.
    EXPECT_TRUE(port.RateLimitCheck(5, wait));
    EXPECT_TRUE(port.RateLimitCheck(5, wait));
    EXPECT_TRUE(port.RateLimitDisarm(5));
    EXPECT_FALSE(port.RateLimitIsArmed(5));
    EXPECT_FALSE(port.RateLimitDisarm(0));
}

TEST_F(PortStatsTest, ReportsAreSuppressedWhileNothingChanges)
{
    EmProto_eHal::EmProto_EClientID client;
    EXPECT_TRUE(port.SendGlobalStats(client));
    EXPECT_EQ(Reports(), 1u);
    EXPECT_FALSE(port.SendGlobalStats(client)) << "nothing changed";
    EXPECT_EQ(Reports(), 1u);

    List("ISIS").IncrementStat(0, 1);  // "ISIS L1 Sessions Configured"
    EXPECT_TRUE(port.SendGlobalStats(client));
    EXPECT_EQ(Reports(), 2u);

    // An event counter alone forces a report, and restarts from 0 after it.
    List("IGMP").SetStat(42, 1);
    // The report carries the 1 and the counter then returns to 0. That differs from what was
    // reported, so one more report goes out before things are quiet again.
    EXPECT_TRUE(port.SendGlobalStats(client));
    EXPECT_EQ(List("IGMP").GetStat(42), 0);
    EXPECT_TRUE(port.SendGlobalStats(client)) << "42 went back to 0: a change";
    EXPECT_FALSE(port.SendGlobalStats(client));

    // At least one report every two minutes, changed or not.
    clock->Advance(120001);
    EXPECT_TRUE(port.SendGlobalStats(client));
    EXPECT_FALSE(port.SendGlobalStats(client));

    // One missing list is enough to stop the whole report.
    RemoveStatList(port.GetStatLists(), EmProto_EStatId("EHAL", "ELMI"));
    EXPECT_FALSE(port.SendGlobalStats(client));
    EXPECT_TRUE(host.Traced("SendGlobalStats: One or more protocol stat groups do not exist"));
}

TEST_F(PortStatsTest, TheReporterSendsEveryPeriodWhenEnabled)
{
    port.EnableStatsReporter(true);
    // The reporter wakes on the manual clock; wait (bounded) for its report.
    for (int i = 0; i < 500 && Reports() == 0; ++i) {
        // The manual clock moves by 500 per turn, while the short real sleep lets the reporter's
        // thread run. At most 500 turns keep a failing test from hanging.
        clock->Advance(500);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(Reports(), 1u);
    // A period of 0 removes the reporter altogether instead of pausing it.
    port.SetStatsReportPeriod(0);
    EXPECT_FALSE(port.HasStatsReporter());
}

TEST_F(PortStatsTest, TheHostSetsTheServerCounters)
{
    EPortServerStatsSettings settings;
    settings.SetOctetsReceived(1500);
    settings.SetErroredFramesReceived(2);
    port.ProcessMessage(Global(6, Archived(settings), 3));
    EmProto_EStatList copy;
    ASSERT_TRUE(port.CopyServerStats(copy));
    EXPECT_EQ(copy.GetStat(2), 1500);
    EXPECT_EQ(copy.GetStat(6), 2);
    // Increments add to what the host set: 2 and 3 make 5.
    port.IncrementServerStat(6, 3);
    ASSERT_TRUE(port.CopyServerStats(copy));
    EXPECT_EQ(copy.GetStat(6), 5);
    EXPECT_EQ(copy.GetStatName(0), "TimeStamp (low)");
}

}  // namespace
