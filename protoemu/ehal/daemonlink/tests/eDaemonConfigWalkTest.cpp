// The configuration walk of a protocol made here: its codes (0 success,
// 1 no codec, 8 ancestor not enabled), one kind that waits for its
// ancestor and one that does not, and a state sender that answers what the
// case says. Each case gives the lines written and the states sent.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "eDaemonConfigWalk.h"

namespace configwalktest {

using EmProto_DaemonKit::WalkStep;

constexpr EmProto_DaemonKit::WalkCodes kCodes{0, 1, 8};
constexpr EmProto_DaemonKit::WalkLabels kChild{"EnableChild", "DisableChild", "AddChild", "RemoveChild", true};
constexpr EmProto_DaemonKit::WalkLabels kTop{"EnableTop", "DisableTop", "AddTop", "RemoveTop", false};

struct Case {
    WalkStep step;
    bool ready;
    bool enabled;
    const EmProto_DaemonKit::WalkLabels* labels;
    int answer;  // what the state sender answers
    std::vector<std::string> sent;
    std::vector<std::string> lines;
};

}  // namespace configwalktest

using namespace configwalktest;

TEST(DaemonConfigWalk, EachStepSendsAndWritesAsTheRulesSay)
{
    const Case cases[] = {
        // The event's flag, whatever the object's own.
        {WalkStep::kEnable, false, false, &kChild, 1, {"on"}, {"EnableChild 1"}},
        {WalkStep::kDisable, true, true, &kChild, 0, {"off"}, {}},
        {WalkStep::kDisable, true, true, &kTop, 8, {"off"}, {"DisableTop 8"}},
        // An add or remove without the root or the codec sends nothing.
        {WalkStep::kAdd, false, true, &kChild, 0, {}, {"AddChild 1"}},
        {WalkStep::kRemove, false, false, &kTop, 0, {}, {"RemoveTop 1"}},
        // A disabled object is not active in the daemon.
        {WalkStep::kAdd, true, false, &kChild, 0, {}, {}},
        {WalkStep::kRemove, true, true, &kChild, 0, {"off"}, {}},
        {WalkStep::kAdd, true, true, &kTop, 11, {"on"}, {"EnableTop 11", "AddTop 11"}},
        {WalkStep::kRemove, true, true, &kTop, 11, {"off"}, {"DisableTop 11", "RemoveTop 11"}},
        // Below a disabled ancestor: no failure of the add for the kind
        // that waits, one for the kind that does not.
        {WalkStep::kAdd, true, true, &kChild, 8, {"on"}, {"EnableChild 8"}},
        {WalkStep::kRemove, true, true, &kChild, 8, {"off"}, {"DisableChild 8"}},
        {WalkStep::kAdd, true, true, &kTop, 8, {"on"}, {"EnableTop 8", "AddTop 8"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::vector<std::string> sent, lines;
        EmProto_DaemonKit::WalkObject(
            c.step, c.ready, c.enabled, *c.labels, kCodes,
            [&](bool on) {
                sent.push_back(on ? "on" : "off");
                return c.answer;
            },
            [&](const char* label, int code) { lines.push_back(std::string(label) + " " + std::to_string(code)); });
        EXPECT_EQ(sent, c.sent) << "case " << n;
        EXPECT_EQ(lines, c.lines) << "case " << n;
        ++n;
    }
}

TEST(DaemonConfigWalk, AQuietAddBelowADisabledAncestorWritesNothingWhileItsRemoveWritesBoth)
{
    const EmProto_DaemonKit::WalkOptions quiet{.addWaitsQuietly = true};
    const auto walk = [&](WalkStep step, int answer) {
        std::vector<std::string> lines;
        const int result = EmProto_DaemonKit::WalkObjectStep(
            step, true, true, kTop, kCodes, quiet, [&](bool) { return answer; },
            [&](const char* label, int code) { lines.push_back(std::string(label) + " " + std::to_string(code)); },
            [](bool) {});
        return std::make_pair(result, lines);
    };
    EXPECT_EQ(walk(WalkStep::kAdd, 8), std::make_pair(0, std::vector<std::string>{}));
    EXPECT_EQ(walk(WalkStep::kRemove, 8), std::make_pair(8, std::vector<std::string>{"DisableTop 8", "RemoveTop 8"}));
    // Any other failure of the add is written as before.
    EXPECT_EQ(walk(WalkStep::kAdd, 11), std::make_pair(11, std::vector<std::string>{"EnableTop 11", "AddTop 11"}));
}

TEST(DaemonConfigWalk, PathsUntilTheRootGoes)
{
    EmProto_EMultiComponentId ids;
    for (uint32_t id : {1U, 2U, 3U}) ids.AddComponentId(EmProto_EComponentId(std::vector<uint32_t>{101, id}));
    std::vector<std::string> seen;
    bool root = true;
    EmProto_DaemonKit::ForEachPath(ids, [&] { return root; },
                                   [&](const EmProto_EComponentId& path) {
                                       seen.push_back(path.ToString());
                                       // The second step takes the root away.
                                       root = seen.size() < 2;
                                   });
    EXPECT_EQ(seen, (std::vector<std::string>{"101.1", "101.2"}));
}

TEST(DaemonConfigWalk, TheOptionsWriteSuccessesLeaveTheAddsLineAndCount)
{
    struct OptionCase {
        WalkStep step;
        bool ready;
        bool enabled;
        const EmProto_DaemonKit::WalkLabels* labels;
        EmProto_DaemonKit::WalkOptions options;
        int answer;
        int result;  // what the step answers
        std::vector<std::string> lines;
        std::vector<std::string> counted;
    };
    const EmProto_DaemonKit::WalkOptions everyLine{.writesSuccess = true};
    const EmProto_DaemonKit::WalkOptions noAddLine{.writesAdd = false};
    const OptionCase cases[] = {
        // Every result written, a success too.
        {WalkStep::kEnable, true, false, &kTop, everyLine, 0, 0, {"EnableTop 0"}, {}},
        {WalkStep::kAdd, true, true, &kTop, everyLine, 0, 0, {"EnableTop 0", "AddTop 0"}, {"add"}},
        {WalkStep::kAdd, true, false, &kTop, everyLine, 0, 0, {"AddTop 0"}, {"add"}},
        {WalkStep::kRemove, true, true, &kChild, everyLine, 8, 0, {"DisableChild 8", "RemoveChild 0"}, {"remove"}},
        // Nothing counted without the root or the codec.
        {WalkStep::kAdd, false, true, &kTop, everyLine, 0, 1, {"AddTop 1"}, {}},
        // The add's own line left out, the remove's kept.
        {WalkStep::kAdd, true, true, &kTop, noAddLine, 11, 11, {"EnableTop 11"}, {"add"}},
        {WalkStep::kAdd, false, true, &kTop, noAddLine, 0, 1, {}, {}},
        {WalkStep::kRemove, true, true, &kTop, noAddLine, 11, 11, {"DisableTop 11", "RemoveTop 11"}, {"remove"}},
    };
    int n = 0;
    for (const OptionCase& c : cases) {
        std::vector<std::string> lines, counted;
        const int result = EmProto_DaemonKit::WalkObjectStep(
            c.step, c.ready, c.enabled, *c.labels, kCodes, c.options, [&](bool) { return c.answer; },
            [&](const char* label, int code) { lines.push_back(std::string(label) + " " + std::to_string(code)); },
            [&](bool add) { counted.push_back(add ? "add" : "remove"); });
        EXPECT_EQ(result, c.result) << "case " << n;
        EXPECT_EQ(lines, c.lines) << "case " << n;
        EXPECT_EQ(counted, c.counted) << "case " << n;
        ++n;
    }
}
