// The client-command table of a handler made here: the row of a message's
// type and subtype reads its request and answers the host; an unreadable
// request is traced and answered by the rules, as is a message no row takes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eDaemonClientBodies.h"
#include "eDaemonClientCommands.h"
#include "eTrace.h"
#include "recordingTracer.h"

namespace daemon_client_commands_test {

namespace DK = EmProto_DaemonKit;

class Handler {
public:
    explicit Handler(EmProto_ETrace* trace) : m_trace(trace) {}
    EmProto_ETrace* GetTrace() const { return m_trace; }
    std::vector<std::string> done;

private:
    EmProto_ETrace* m_trace;
};

// The kit's path, then a flag of the row's own behind it.
bool Enable(Handler& handler, EmProto_EArchive& request, const EmProto_eHal::EmProto_EClientID& client)
{
    const EmProto_EComponentId path = DK::ReadPath(request);
    bool on = false;
    request >> on;
    handler.done.push_back((on ? "+" : "-") + path.ToString() + " for " + client.GetName());
    return false;
}

bool Refuse(Handler& handler, EmProto_EArchive&, const EmProto_eHal::EmProto_EClientID&)
{
    handler.done.push_back("refused");
    return true;
}

// A request whose count asks for more than can be held: the reader gives up
// with the library's error, not the archive's.
bool Oversized(Handler&, EmProto_EArchive&, const EmProto_eHal::EmProto_EClientID&)
{
    throw std::length_error("vector::reserve");
}

constexpr DK::ClientCommand<Handler> kRows[] = {{57, 4, Enable}, {34, 4, Refuse}, {58, 4, Oversized}};

EmProto_eHal::EmProto_EProtocolMessage Message(uint32_t type, uint32_t subType, bool withBody)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    if (withBody) {
        EmProto_EComponentId(std::vector<uint32_t>{101, 9}).SerializeOut(ar);
        ar << true;
    }
    EmProto_eHal::EmProto_EProtocolMessage message;
    message.SetType(type);
    message.SetSubType(subType);
    message.SetData(ar.GetBuffer());
    return message;
}

// The lines the tracer took, without the time and channel name.
std::string Plain(const std::string& taken)
{
    std::string out;
    std::size_t at = 0;
    while (at < taken.size()) {
        std::size_t end = taken.find('\n', at);
        end = end == std::string::npos ? taken.size() : end + 1;
        const std::string line = taken.substr(at, end - at);
        const std::size_t name = line.find("KIT ");
        out += name != std::string::npos ? line.substr(name + 4) : line;
        at = end;
    }
    return out;
}

struct ClientCommandsFixture : ::testing::Test {
    testsupport::RecordingTracer tracer;
    EmProto_ETrace trace{"KIT", &tracer};
    Handler handler{&trace};
    EmProto_eHal::EmProto_EClientID client;
    void SetUp() override
    {
        trace.SetLevel(kTraceLowDebug, false);
        client.SetName("viewer");
    }
};

TEST_F(ClientCommandsFixture, TheRowOfTheTypeAndSubtypeRunsOnTheRequest)
{
    const DK::ClientCommandRules rules{};
    EXPECT_FALSE(DK::RunClientCommand<Handler>(handler, kRows, rules, Message(57, 4, true), client));
    EXPECT_TRUE(DK::RunClientCommand<Handler>(handler, kRows, rules, Message(34, 4, false), client));
    // Another subtype, another type: no row, the rules' answer.
    EXPECT_FALSE(DK::RunClientCommand<Handler>(handler, kRows, rules, Message(57, 5, true), client));
    EXPECT_TRUE(DK::RunClientCommand<Handler>(handler, kRows, {.otherAnswer = true}, Message(99, 4, true), client));
    EXPECT_EQ(handler.done, (std::vector<std::string>{"+101.9 for viewer", "refused"}));
    EXPECT_EQ(Plain(tracer.Take()), "");
}

TEST_F(ClientCommandsFixture, EveryMessageToldAndAnUnreadableRequestTracedAndAnswered)
{
    const DK::ClientCommandRules rules{.receivedLevel = kTraceAnnounce,
                                       .received = "Received\n",
                                       .unreadable = "Unreadable\n",
                                       .unreadableAnswer = true};
    EXPECT_TRUE(DK::RunClientCommand<Handler>(handler, kRows, rules, Message(57, 4, false), client));
    EXPECT_TRUE(handler.done.empty());
    EXPECT_EQ(Plain(tracer.Take()), "Received\nUnreadable\n");
    EXPECT_FALSE(DK::RunClientCommand<Handler>(handler, kRows, rules, Message(7, 1, false), client));
    EXPECT_EQ(Plain(tracer.Take()), "Received\n");
    // Any failure to read a request is an unreadable request, never an
    // exception out of the port's dispatcher.
    EXPECT_TRUE(DK::RunClientCommand<Handler>(handler, kRows, rules, Message(58, 4, true), client));
    EXPECT_EQ(Plain(tracer.Take()), "Received\nUnreadable\n");
}

// A handler whose object switch notes what it is asked, for the rows that
// switch one object in the daemon alone.
class SwitchingHandler : public Handler {
public:
    using Handler::Handler;
    struct NotingSwitch {
        void Switch(SwitchingHandler& h, const std::string* root, const EmProto_EComponentId& path, bool on) const
        {
            h.done.push_back((on ? "+" : "-") + path.ToString() + " on " + *root);
        }
    };
    static const NotingSwitch& Objects()
    {
        static const NotingSwitch kSwitch;
        return kSwitch;
    }
    const std::string* GetServer() const { return &m_root; }

private:
    std::string m_root = "root";
};

void Noted(SwitchingHandler& handler, const EmProto_EComponentId& path, bool on)
{
    handler.done.push_back((on ? "noted +" : "noted -") + path.ToString());
}

TEST_F(ClientCommandsFixture, ASwitchRowReadsThePathAndTheFlagAndAnswersItsOwn)
{
    SwitchingHandler switching{&trace};
    constexpr DK::ClientCommand<SwitchingHandler> kSwitchRows[] = {
        {57, 4, DK::SwitchedByClient<SwitchingHandler, true>},
        {57, 5, DK::SwitchedByClient<SwitchingHandler, false, &Noted>}};
    const DK::ClientCommandRules rules{.unreadable = "Unreadable\n"};
    EXPECT_TRUE(DK::RunClientCommand<SwitchingHandler>(switching, kSwitchRows, rules, Message(57, 4, true), client));
    EXPECT_FALSE(DK::RunClientCommand<SwitchingHandler>(switching, kSwitchRows, rules, Message(57, 5, true), client));
    // Without its path and flag nothing is switched.
    EXPECT_FALSE(DK::RunClientCommand<SwitchingHandler>(switching, kSwitchRows, rules, Message(57, 4, false), client));
    EXPECT_EQ(switching.done, (std::vector<std::string>{"+101.9 on root", "noted +101.9"}));
    EXPECT_EQ(Plain(tracer.Take()), "Unreadable\n");
}

EmProto_eHal::EmProto_EProtocolMessage Request(uint32_t type, const EmProto_EBlob& body)
{
    EmProto_eHal::EmProto_EProtocolMessage message;
    message.Set(type, body);
    message.SetSubType(4);
    return message;
}

// A request that ends before its flag, or inside it, would read as a
// switch off: it switches nothing and is answered as unreadable; the
// whole one is carried out and answered as its row says.
TEST_F(ClientCommandsFixture, ASwitchCutShortSwitchesNothingAndIsUnreadable)
{
    SwitchingHandler switching{&trace};
    constexpr DK::ClientCommand<SwitchingHandler> kSwitchRows[] = {{57, 4, DK::SwitchedByClient<SwitchingHandler, true>}};
    const DK::ClientCommandRules rules{.unreadable = "Unreadable\n"};
    for (const EmProto_DaemonKitTest::RequestBody& c : EmProto_DaemonKitTest::SwitchOffBodies({101, 9})) {
        SCOPED_TRACE(c.what);
        switching.done.clear();
        EXPECT_EQ(DK::RunClientCommand<SwitchingHandler>(switching, kSwitchRows, rules, Request(57, c.body), client),
                  c.whole);
        EXPECT_EQ(switching.done, c.whole ? std::vector<std::string>{"-101.9 on root"} : std::vector<std::string>{});
        EXPECT_EQ(Plain(tracer.Take()), c.whole ? "" : "Unreadable\n");
    }
}

// A path that ends before its last id, or inside it, names no object: the
// request is unreadable, and the row that reads it acts on nothing.
TEST_F(ClientCommandsFixture, APathCutShortIsUnreadable)
{
    constexpr DK::ClientCommand<Handler> kPathRows[] = {
        {35, 4, [](Handler& h, EmProto_EArchive& request, const EmProto_eHal::EmProto_EClientID&) {
             h.done.push_back(DK::ReadPath(request).ToString());
             return false;
         }}};
    const DK::ClientCommandRules rules{.unreadable = "Unreadable\n", .unreadableAnswer = true};
    for (const EmProto_DaemonKitTest::RequestBody& c : EmProto_DaemonKitTest::PathBodies({101, 1, 102, 9})) {
        SCOPED_TRACE(c.what);
        handler.done.clear();
        EXPECT_EQ(DK::RunClientCommand<Handler>(handler, kPathRows, rules, Request(35, c.body), client), !c.whole);
        EXPECT_EQ(handler.done, c.whole ? std::vector<std::string>{"101.1.102.9"} : std::vector<std::string>{});
        EXPECT_EQ(Plain(tracer.Take()), c.whole ? "" : "Unreadable\n");
    }
}

}  // namespace daemon_client_commands_test
