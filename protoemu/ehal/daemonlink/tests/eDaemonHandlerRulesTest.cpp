// A host's trace level passed to a daemon (1 to 8 as asked, else off; a
// refusal traced, a level taken told) and a daemon's statistic records of
// each kind applied to the port's list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eDaemonHandlerRules.h"
#include "eStatList.h"
#include "eTrace.h"
#include "recordingTracer.h"

namespace daemon_handler_rules_test {

namespace DK = EmProto_DaemonKit;

// The lines the tracer took, without the time and channel name each
// starts with.
inline std::string Plain(const std::string& taken)
{
    std::string out;
    std::size_t at = 0;
    while (at < taken.size()) {
        std::size_t end = taken.find('\n', at);
        end = end == std::string::npos ? taken.size() : end + 1;
        std::string line = taken.substr(at, end - at);
        const std::size_t name = line.find("KIT ");
        out += name != std::string::npos ? line.substr(name + 4) : line;
        at = end;
    }
    return out;
}

const char* Text(int code) { return code == 4 ? "Refused" : "Other"; }

TEST(DaemonHandlerRules, TheTraceLevelTheDaemonIsTold)
{
    testsupport::RecordingTracer tracer;
    EmProto_ETrace trace("KIT", &tracer);
    trace.SetLevel(kTraceLowDebug, false);
    std::vector<int> sent;
    auto send = [&](int result) {
        return [&sent, result](int level) {
            sent.push_back(level);
            return result;
        };
    };
    const DK::TraceLevelRules rules{.text = &Text};
    EXPECT_EQ(DK::PushTraceLevel(&trace, 9, rules, send(0)), 1);
    EXPECT_EQ(DK::PushTraceLevel(&trace, 0, rules, send(0)), 1);
    EXPECT_EQ(DK::PushTraceLevel(&trace, 5, rules, send(0)), 1);
    EXPECT_EQ(sent, (std::vector<int>{0, 0, 5}));
    EXPECT_EQ(Plain(tracer.Take()), "Set Trace Message at Level 9 Sent To daemon\n"
                             "Set Trace Message at Level 0 Sent To daemon\n"
                             "Set Trace Message at Level 5 Sent To daemon\n");
    EXPECT_EQ(DK::PushTraceLevel(&trace, 3, rules, send(4)), 0);
    EXPECT_EQ(Plain(tracer.Take()), "SetTrace at Level 3 Returned 4 (Refused)\n");
    const DK::TraceLevelRules quiet{.announceLevel = 0};
    EXPECT_EQ(DK::PushTraceLevel(&trace, 2, quiet, send(0)), 1);
    EXPECT_EQ(DK::PushTraceLevel(nullptr, 2, quiet, send(7)), 0) << "no channel: no line, same result";
    EXPECT_EQ(Plain(tracer.Take()), "");
}

TEST(DaemonHandlerRules, StatisticRecordsOfEachKind)
{
    EmProto_EStatList stats;
    stats.SetStat(81, 0);
    DK::ApplyStatValue(&stats, DK::kStatSet, 81, 10);
    DK::ApplyStatValue(&stats, DK::kStatAdd, 81, 5);
    DK::ApplyStatValue(&stats, DK::kStatSubtract, 81, 3);
    DK::ApplyStatValue(&stats, 3, 81, 100);
    EXPECT_EQ(stats.GetStat(81), 12);
    DK::ApplyStatValue(nullptr, DK::kStatSet, 81, 1);
}

}  // namespace daemon_handler_rules_test
