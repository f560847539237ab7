// The kit's send/receive base with a protocol made here: the codec made for
// the handler's port with the handler's channel, every operation's refusal
// reported under its label at its level and nothing reported for a 0, the
// "no handler" answer without a handler, the trace-level control message,
// the push steps' own lines, and the enabled walks (one stops at the first
// failure, one goes on).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "eDaemonSendRecv.h"
#include "ePort.h"
#include "eTrace.h"
#include "recordingTracer.h"

namespace daemon_sendrecv_test {

struct Link {};

// A codec that keeps what it was made with and what it was asked to send.
class KitCodec {
public:
    static constexpr uint8_t kControlTraceLevel = 4;
    KitCodec(uint8_t portNumber, Link* daemonLink) : port(portNumber), link(daemonLink) {}
    void SetTrace(EmProto_ETrace* channel) { trace = channel; }
    int SendGlobalControlMsg(uint8_t code, uint8_t value)
    {
        controls.emplace_back(code, value);
        return answer;
    }

    uint8_t port;
    Link* link;
    EmProto_ETrace* trace = nullptr;
    std::vector<std::pair<int, int>> controls;
    int answer = 0;
};

struct KitHandler {
    EPort* GetPort() const { return port; }
    EmProto_ETrace* GetTrace() const { return trace; }
    EPort* port = nullptr;
    EmProto_ETrace* trace = nullptr;
    std::vector<std::string> reports;
};

class KitSendRecv;
using KitBase = EmProto_DaemonKit::SendRecvBase<KitSendRecv, KitHandler, KitCodec>;

class KitSendRecv : public KitBase {
public:
    static constexpr int kNoHandler = 1;
    KitSendRecv(KitHandler* handler, Link* link) : KitBase(handler, link) {}
    // A codec made from the protocol's own arguments.
    KitSendRecv(KitHandler* handler, uint8_t port, Link* link) : KitBase(handler, std::in_place, port, link) {}

    int Trace(int level) { return SendTraceLevel(level); }
    int Message(int answer) { return Send("Message (SendMessage)", kTraceInfo, [answer](KitCodec&) { return answer; }); }
    int Step(int result, const char* failure) { return PushStep(result, failure); }
    int State(const char* kind, bool enable, int answer)
    {
        return SendState(kind, enable, kTraceError, [answer](KitCodec&) { return answer; });
    }
    int Answered(int answer)
    {
        return SendAnswered("Request for Info, (SendInfoMsg)", kTraceInfo, [answer](KitCodec&) { return answer; });
    }
    int Push(int traceLevel, int parameters, int objects, std::vector<std::string>& steps)
    {
        return PushPortFirst(
            "KITD", [&] { steps.push_back("trace"); return traceLevel; },
            [&] { steps.push_back("parameters"); return parameters; },
            [&] { steps.push_back("objects"); return objects; });
    }

private:
    friend KitBase;
    void Report(const char* label, int code, int level)
    {
        m_handler->reports.push_back(std::string(label) + " " + std::to_string(code) + " " + std::to_string(level));
    }
};

struct Channel {
    testsupport::RecordingTracer tracer;
    EmProto_ETrace trace{"KIT", &tracer};
    Channel() { trace.SetLevel(kTraceLowDebug, false); }
};

TEST(DaemonSendRecv, TheCodecIsMadeForTheHandlersPortWithItsChannel)
{
    Channel channel;
    EPort port;
    port.SetPortNumber(7);
    KitHandler handler{&port, &channel.trace, {}};
    Link link;
    KitSendRecv kit(&handler, &link);
    EXPECT_EQ(kit.GetHandler(), &handler);
    EXPECT_EQ(kit.GetMessageHandler().port, 7);
    EXPECT_EQ(kit.GetMessageHandler().link, &link);
    EXPECT_EQ(kit.GetMessageHandler().trace, &channel.trace);

    // Without a port the messages carry port 0; without a handler no
    // channel is taken and every operation answers "no handler".
    KitHandler portless;
    EXPECT_EQ(KitSendRecv(&portless, &link).GetMessageHandler().port, 0);
    KitSendRecv orphan(nullptr, &link);
    EXPECT_EQ(orphan.GetMessageHandler().port, 0);
    EXPECT_EQ(orphan.Message(0), 1);
    EXPECT_EQ(orphan.Trace(8), 1);
    EXPECT_TRUE(orphan.GetMessageHandler().controls.empty());

    // A codec made from the protocol's arguments takes them as they are.
    KitSendRecv own(&handler, 9, &link);
    EXPECT_EQ(own.GetMessageHandler().port, 9);
    EXPECT_EQ(own.GetMessageHandler().trace, nullptr);
}

TEST(DaemonSendRecv, ARefusalIsReportedUnderItsLabelAndA0IsNot)
{
    KitHandler handler;
    Link link;
    KitSendRecv kit(&handler, &link);
    EXPECT_EQ(kit.Message(0), 0);
    EXPECT_EQ(kit.Message(11), 11);
    EXPECT_EQ(kit.Trace(8), 0);
    kit.GetMessageHandler().answer = 11;
    EXPECT_EQ(kit.Trace(3), 11);
    EXPECT_EQ(kit.GetMessageHandler().controls, (std::vector<std::pair<int, int>>{{4, 8}, {4, 3}}));
    EXPECT_EQ(handler.reports, (std::vector<std::string>{"Message (SendMessage) 11 6",
                                                         "ConfigTrace (SendGlobalControlMsg) 11 2"}));
}

TEST(DaemonSendRecv, APushStepThatFailsWritesItsLine)
{
    Channel channel;
    KitHandler handler{nullptr, &channel.trace, {}};
    Link link;
    KitSendRecv kit(&handler, &link);
    EXPECT_EQ(kit.Step(0, "Failed to set up Port Traces in OvOS KITD\n"), 0);
    EXPECT_EQ(channel.tracer.lines.find("Failed"), std::string::npos);
    EXPECT_EQ(kit.Step(11, "Failed to set up Port Traces in OvOS KITD\n"), 11);
    EXPECT_NE(channel.tracer.lines.find("Failed to set up Port Traces in OvOS KITD\n"), std::string::npos);
    // Without a channel the result stands alone.
    KitHandler silent;
    EXPECT_EQ(KitSendRecv(&silent, &link).Step(11, "Failed\n"), 11);
}

TEST(DaemonSendRecv, AStateIsRefusedUnderItsKindsLabelsAndARequestIsReportedWhateverItsResult)
{
    KitHandler handler;
    Link link;
    KitSendRecv kit(&handler, &link);
    EXPECT_EQ(kit.State("Router", true, 0), 0);
    EXPECT_EQ(kit.State("Router", true, 11), 11);
    EXPECT_EQ(kit.State("RouteRange", false, 8), 8);
    EXPECT_EQ(kit.Answered(0), 0);
    EXPECT_EQ(kit.Answered(11), 11);
    EXPECT_EQ(handler.reports,
              (std::vector<std::string>{"EnableRouter (SendRouterMsg) 11 2", "DisableRouteRange (SendRouteRangeMsg) 8 2",
                                        "Request for Info, (SendInfoMsg) 0 6", "Request for Info, (SendInfoMsg) 11 6"}));
    KitSendRecv orphan(nullptr, &link);
    EXPECT_EQ(orphan.State("Router", true, 0), 1);
    EXPECT_EQ(orphan.Answered(0), 1);
}

TEST(DaemonSendRecv, APortFirstPushStopsAtItsFirstFailureWithItsLine)
{
    Channel channel;
    KitHandler handler{nullptr, &channel.trace, {}};
    Link link;
    KitSendRecv kit(&handler, &link);
    std::vector<std::string> steps;
    EXPECT_EQ(kit.Push(0, 0, 4, steps), 4);
    EXPECT_EQ(steps, (std::vector<std::string>{"trace", "parameters", "objects"}));
    EXPECT_EQ(channel.tracer.lines.find("Failed"), std::string::npos);
    steps.clear();
    EXPECT_EQ(kit.Push(0, 11, 0, steps), 11);
    EXPECT_EQ(steps, (std::vector<std::string>{"trace", "parameters"}));
    EXPECT_NE(channel.tracer.lines.find("Failed to set Port Parameters in OvOS KITD\n"), std::string::npos);
    steps.clear();
    EXPECT_EQ(kit.Push(11, 0, 0, steps), 11);
    EXPECT_EQ(steps, (std::vector<std::string>{"trace"}));
    EXPECT_NE(channel.tracer.lines.find("Failed to set up Port Traces in OvOS KITD\n"), std::string::npos);
}

TEST(DaemonSendRecv, TheTraceLevelFromTheChannelIsItsHighestLevelOn)
{
    Channel channel;
    channel.trace.SetLevel(kTraceInfo, false);
    KitHandler handler{nullptr, &channel.trace, {}};
    Link link;
    KitSendRecv kit(&handler, &link);
    EXPECT_EQ(kit.SendChannelTraceLevel(KitSendRecv::QuietChannel::kZero), 0);
    EXPECT_EQ(kit.GetMessageHandler().controls, (std::vector<std::pair<int, int>>{{4, kTraceInfo}}));
    KitHandler silent;
    EXPECT_EQ(KitSendRecv(&silent, &link).SendChannelTraceLevel(KitSendRecv::QuietChannel::kZero), 1);
}

// A configuration list as the roots have them: items in id order.
struct Item {
    bool enabled;
    int result;
    bool IsEnabled() const { return enabled; }
};
struct ItemList {
    std::vector<Item> items;
    auto Begin() const { return items.begin(); }
    auto End() const { return items.end(); }
    const Item* GetItem(std::vector<Item>::const_iterator it) const { return &*it; }
};

TEST(DaemonSendRecv, TheEnabledWalksSkipTheDisabledAndOneStopsAtTheFirstFailure)
{
    struct Case {
        std::vector<Item> items;
        int result;
        int visits;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{{true, 0}, {false, 5}, {true, 0}}, 0, 2},
        {{{true, 0}, {true, 11}, {true, 4}}, 11, 2},
        {{{false, 11}, {true, 4}}, 4, 1},
    };
    for (const Case& c : cases) {
        int visits = 0;
        const ItemList list{c.items};
        EXPECT_EQ(EmProto_DaemonKit::ForEachEnabled(list,
                                                    [&](const Item& item) {
                                                        ++visits;
                                                        return item.result;
                                                    }),
                  c.result);
        EXPECT_EQ(visits, c.visits);
    }
    // The visit that goes on past a failure sees every enabled item.
    const ItemList list{{{true, 11}, {false, 0}, {true, 4}, {true, 0}}};
    std::vector<int> seen;
    EmProto_DaemonKit::VisitEnabled(list, [&](const Item& item) { seen.push_back(item.result); });
    EXPECT_EQ(seen, (std::vector<int>{11, 4, 0}));
}

TEST(DaemonSendRecv, TheWalksThatGoOnPastAFailureAnswerTheFirstOrTheLast)
{
    const ItemList list{{{true, 0}, {true, 11}, {false, 5}, {true, 0}, {true, 4}, {true, 0}}};
    std::vector<int> seen;
    const auto visit = [&](const Item& item) {
        seen.push_back(item.result);
        return item.result;
    };
    EXPECT_EQ(EmProto_DaemonKit::VisitEnabledFirstFailure(list, visit), 11);
    EXPECT_EQ(seen, (std::vector<int>{0, 11, 0, 4, 0}));
    seen.clear();
    EXPECT_EQ(EmProto_DaemonKit::VisitEnabledLastFailure(list, visit), 4);
    EXPECT_EQ(seen, (std::vector<int>{0, 11, 0, 4, 0}));
    const ItemList clean{{{true, 0}, {false, 3}}};
    EXPECT_EQ(EmProto_DaemonKit::VisitEnabledFirstFailure(clean, visit), 0);
    EXPECT_EQ(EmProto_DaemonKit::VisitEnabledLastFailure(clean, visit), 0);
}

}  // namespace daemon_sendrecv_test
