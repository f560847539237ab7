// The handler kit: a codec slot that a call after Stop finds empty, the
// length of a frame the link read, a start-up sequence that ends at its
// first failure with that step's line, and the start and stop lines made
// from a protocol's and its daemon's names.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "eDaemonHandler.h"
#include "eDaemonHandlerKit.h"
#include "eDaemonStartLines.h"
#include "eConfigEvent.h"
#include "eEventDataFamily.h"
#include "eTrace.h"
#include "ov_wire_frame.h"
#include "recordingTracer.h"

namespace daemon_handler_kit_test {

namespace DK = EmProto_DaemonKit;

struct Codec {
    explicit Codec(int* counter) : freed(counter) {}
    ~Codec() { ++*freed; }
    int Frame() { return 7; }
    int* freed;
};

TEST(DaemonHandlerKit, TheCodecSlotFromStartToStop)
{
    int freed = 0;
    DK::ECodecSlot<Codec> slot;
    EXPECT_FALSE(slot);
    EXPECT_EQ(slot.With([](Codec& c) { return c.Frame(); }, 1), 1) << "before Start: the fallback";
    slot.Replace(std::make_unique<Codec>(&freed));
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot.With([](Codec& c) { return c.Frame(); }, 1), 7);
    slot.Replace(std::make_unique<Codec>(&freed));
    EXPECT_EQ(freed, 1) << "the old codec freed when replaced";
    slot.Replace(nullptr);
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(slot.Get(), nullptr);
    EXPECT_EQ(slot.With([](Codec& c) { return c.Frame(); }, 1), 1) << "after Stop: the fallback";
}

TEST(DaemonHandlerKit, TheLengthOfAFrameTheLinkRead)
{
    std::vector<unsigned char> frame(OV_FRAME_HDR_LEN + 20, 0);
    const uint16_t rest = 20;  // host order, as the link leaves it
    std::memcpy(frame.data() + OV_FRAME_OFF_LENGTH, &rest, sizeof rest);
    EXPECT_EQ(DK::LinkFrameLength(frame.data()), OV_FRAME_HDR_LEN + 20u);
    EXPECT_EQ(DK::LinkFrameLength(nullptr), 0u);
}

TEST(DaemonHandlerKit, StepsEndAtTheFirstFailure)
{
    testsupport::RecordingTracer tracer;
    EmProto_ETrace trace("KIT", &tracer);
    trace.SetLevel(kTraceLowDebug, false);
    std::vector<std::string> ran;
    auto step = [&](const char* name, bool ok) {
        return DK::Step{[&ran, name, ok] {
                            ran.push_back(name);
                            return ok;
                        },
                        std::string("Failed to ") + name + "\n"};
    };
    EXPECT_TRUE(DK::RunSteps(&trace, kTraceError, {step("open", true), step("start", true)}));
    EXPECT_EQ(tracer.Take(), "");
    ran.clear();
    EXPECT_FALSE(DK::RunSteps(&trace, kTraceError, {step("open", true), step("flush", false), step("start", true)}));
    EXPECT_EQ(ran, (std::vector<std::string>{"open", "flush"}));
    EXPECT_NE(tracer.Take().find("Failed to flush\n"), std::string::npos);
    EXPECT_FALSE(DK::RunSteps(nullptr, kTraceError, {step("open", false)})) << "no channel: no line, same result";
}

TEST(DaemonHandlerKit, APushsOutcomeIsWrittenUnderTheDaemonsName)
{
    testsupport::RecordingTracer tracer;
    EmProto_ETrace trace("KIT", &tracer);
    trace.SetLevel(kTraceInfo, false);
    EXPECT_EQ(DK::FlushOutcome(&trace, "KITD", 0), 0);
    EXPECT_NE(tracer.Take().find("KIT Initial Configuration Completed in OvOS KITD\n"), std::string::npos);
    EXPECT_EQ(DK::FlushOutcome(&trace, "KITD", 11), 11);
    EXPECT_NE(tracer.Take().find("KIT Failed to Flush Down Initial Config to OvOS KITD\n"), std::string::npos);
    // The protocol's own success code; each line at its level.
    EXPECT_EQ(DK::FlushOutcome(&trace, "KITD", 0, 1), 0);
    EXPECT_NE(tracer.Take().find("Failed to Flush Down"), std::string::npos);
    EXPECT_EQ(DK::FlushOutcome(&trace, "KITD", 1, 1, kTraceError, kTraceDebug), 1);
    EXPECT_EQ(tracer.Take(), "");
    EXPECT_EQ(DK::FlushOutcome(nullptr, "KITD", 11), 11) << "no channel: no line, same result";
}

TEST(DaemonHandlerKit, TheTraceLevelAnEventAsks)
{
    struct Case {
        uint32_t asked;
        int level;
    };
    for (const Case& c : {Case{1, 1}, Case{6, 6}, Case{8, 8}, Case{0, 0}, Case{9, 0}}) {
        EEventDataBFD event(c.asked, EEventDataBFD::kSetTraceLevelEvent);
        const auto asked = DK::AskedTraceLevel<EEventDataBFD>(event);
        ASSERT_TRUE(asked.has_value()) << c.asked;
        EXPECT_EQ(asked->asked, c.asked);
        EXPECT_EQ(asked->level, c.level);
    }
    EEventDataBFD other(3, EEventDataBFD::kUnknownEvent);
    EXPECT_FALSE(DK::AskedTraceLevel<EEventDataBFD>(other).has_value()) << "another kind";
    EEventDataLDP ldp(3, EEventDataLDP::kSetTraceLevelEvent);
    EXPECT_FALSE(DK::AskedTraceLevel<EEventDataBFD>(ldp).has_value()) << "another protocol's event";

    testsupport::RecordingTracer tracer;
    EmProto_ETrace trace("KIT", &tracer);
    trace.SetLevel(kTraceAnnounce, false);
    DK::AnnounceTraceLevel(&trace, 9);
    EXPECT_NE(tracer.Take().find("KIT Set Trace Message at Level 9 Sent To daemon\n"), std::string::npos);
    trace.SetLevel(kTraceError, false);
    DK::AnnounceTraceLevel(&trace, 9);
    EXPECT_EQ(tracer.Take(), "") << "not at a lower level";
    DK::AnnounceTraceLevel(nullptr, 9);
}

TEST(DaemonHandlerKit, ConfigurationEventsForTheDaemon)
{
    std::vector<std::string> calls;
    auto path = [](const EmProto_EMultiComponentId& ids) { return std::to_string(ids.GetCount()); };
    auto run = [&](int command) {
        EmProto_eHal::EmProto_ConfigEvent event;
        event.SetCommandType(command);
        EmProto_EMultiComponentId ids;
        ids.AddComponentId(EmProto_EComponentId(std::vector<uint32_t>{1, 2}));
        event.SetMultiComponentId(ids);
        return DK::ConfigEventToDaemon(
            event,
            [&](const EmProto_EMultiComponentId& i, bool enable) {
                calls.push_back((enable ? "enable " : "disable ") + path(i));
            },
            [&](const EmProto_EMultiComponentId& i) { calls.push_back("add " + path(i)); },
            [&](const EmProto_EMultiComponentId& i) { calls.push_back("remove " + path(i)); });
    };
    for (int command = 2; command <= 7; ++command) EXPECT_EQ(run(command), 1) << command;
    EXPECT_EQ(calls, (std::vector<std::string>{"enable 1", "disable 1", "add 1", "remove 1"}));
    EXPECT_EQ(run(1), 0);
    EXPECT_EQ(run(8), 0);
    EXPECT_EQ(calls.size(), 4u) << "nothing for another command";
}

TEST(DaemonHandlerKit, AWholePushProtocolsLinesCarryItsAndItsDaemonsNames)
{
    static constexpr DK::HandlerFacts kFacts =
        DK::WholePushLines<"KIT", "KITD">({"KIT", "KitThread", "kitd", 3600, "c_kitd", 12, 40, 44, 9}, 47);
    const auto line = [](const DK::Line& l) { return std::to_string(l.level) + " " + (l.text ? l.text : "-"); };
    EXPECT_EQ(line(kFacts.linkFailure[0]), "1 Error Sending Configuration to OvOS KITD\n");
    EXPECT_EQ(line(kFacts.linkFailure[1]), "0 -");
    EXPECT_EQ(line(kFacts.pushFailure[0]), "2 Failed to Flush Down Initial Config to OvOS KITD\n");
    EXPECT_EQ(line(kFacts.pushFailure[1]), "1 Error Sending Configuration to OvOS KITD\n");
    EXPECT_EQ(line(kFacts.started[0]), "6 Initial Configuration Completed in OvOS KITD\n");
    EXPECT_EQ(line(kFacts.started[1]), "5 KIT Protocol Handler Started\n");
    EXPECT_EQ(line(kFacts.stopped), "5 KIT Protocol Handler Stopped\n");
    // The row's facts stand, the filter passes the IP protocol given.
    EXPECT_STREQ(kFacts.cpfDaemonName, "c_kitd");
    EXPECT_EQ(kFacts.cpfProtocolId, 12);
    EXPECT_EQ(kFacts.firstStat, 40);
    EXPECT_EQ(kFacts.lastStat, 44);
    EXPECT_EQ(kFacts.noCodec, 9);
    EXPECT_EQ(kFacts.filter, DK::PortFilter::kIpProtocol);
    EXPECT_EQ(kFacts.filterValue, 47);
    constexpr DK::HandlerFacts kUnfiltered = DK::WholePushLines<"KIT", "KITD">({"KIT", "T", "kitd", 1, nullptr, 1, 0, -1, 1});
    EXPECT_EQ(kUnfiltered.filter, DK::PortFilter::kNone);
    using Joined = DK::JoinedText<"a", "", "bc">;
    EXPECT_STREQ(Joined::kText, "abc");
}

// A link that names its daemon's state values from a row, by selector.
TEST(DaemonHandlerKit, TheNamedStatesOfALink)
{
    static constexpr const char* kNames[] = {"first", "second"};
    EmProto_DaemonKit::ENamedStatesLink link(kNames, 2);
    EXPECT_STREQ(link.GetStatName(0), "first");
    EXPECT_STREQ(link.GetStatName(1), "second");
    EXPECT_STREQ(link.GetStatName(2), "");
    EXPECT_STREQ(link.GetStatName(-1), "");
}

}  // namespace daemon_handler_kit_test
