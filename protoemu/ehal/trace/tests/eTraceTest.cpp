#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eCPFMessaging.h"
#include "eClock.h"
#include "ePortTracer.h"
#include "eTrace.h"

namespace {

struct Recorder : EmProto_ETracer {
    std::vector<std::string> text, cpfText, events, cpfEvents, named;
    void Text(const char* t) override { text.emplace_back(t); }
    void CpfText(const std::string& n, int level, const char* t) override
    {
        cpfText.push_back(n + "/" + std::to_string(level) + "/" + t);
    }
    void EventLog(uint32_t port, int zero, int a, int b, int c, const char* t1, const char* t2, const char* t3,
                  const char* t4) override
    {
        events.push_back(std::to_string(port) + " " + std::to_string(zero) + " " + std::to_string(a) + " " +
                         std::to_string(b) + " " + std::to_string(c) + " " + t1 + "|" + t2 + "|" + t3 + "|" + t4);
    }
    void CpfEventLog(uint32_t port, int, int a, int, int, const char* t1, const char*, const char*, const char*,
                     const char* t5) override
    {
        cpfEvents.push_back(std::to_string(port) + " " + std::to_string(a) + " " + t1 + "|" + t5);
    }
    void NamedOutput(const std::string& n) override { named.push_back(n); }
};

struct Port : EmProto_ETraceOwner {
    uint32_t GetPortNumber() const override { return 7; }
};

}  // namespace

TEST(Trace, NewChannelWritesOnlyCriticalToEventLog)
{
    Recorder r;
    EmProto_ETrace* t = CreateTrace("NewChan", &r);
    for (int level = 0; level <= 8; ++level) {
        t->Trace(level, "x\n");
    }
    EXPECT_TRUE(r.text.empty());
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0], "0 0 1 0 2 x\n|||");
}

TEST(Trace, LevelFilterStampAndEventLog)
{
    EmProto_Clock::ScopedManualClock clock;
    Recorder r;
    r.MarkStartTime();
    EmProto_ETrace* t = CreateTrace(std::string("OSPF"), &r);
    Port port;
    t->SetOwningPort(&port);
    t->SetLevel(7, false);
    clock->Advance(3600000 + 2 * 60000 + 3400);
    t->Trace(8, "dropped\n");
    t->Trace(7, "Hello");
    t->Trace(1, "crit", "a", "b", "c", "d");
    ASSERT_EQ(r.text.size(), 2u);
    EXPECT_EQ(r.text[0], "  1:02:03:OSPF Hello");
    EXPECT_EQ(r.text[1], "  1:02:03:OSPF crit");
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0], "7 0 1 0 2 crit|a|b|c");
}

TEST(Trace, TimeStampKeepsAllHourDigits)
{
    EXPECT_EQ(EmProto_ETrace::TimeStamp(100u * 3600000u), "100:00:00:");
    EXPECT_EQ(EmProto_ETrace::TimeStamp(1000u * 3600000u), "1000:00:00:");
    EXPECT_EQ(EmProto_ETrace::TimeStamp(61000), "  0:01:01:");
}

TEST(Trace, CreateTwiceSharesOneChannelPerTracer)
{
    Recorder a, b;
    EmProto_ETrace* t1 = CreateTrace("Shared", &a);
    EmProto_ETrace* t2 = CreateTrace("Shared", &a);
    EmProto_ETrace* t3 = CreateTrace("Shared", &b);
    EXPECT_EQ(t1, t2);
    EXPECT_NE(t1, t3);
    EXPECT_EQ(a.named, std::vector<std::string>{"Shared"});
    EmProto_ETrace::SetLevelByName("Shared", 6, false, nullptr);
    EXPECT_EQ(t1->GetLevel(), 6);
    EXPECT_EQ(t3->GetLevel(), 6);
    EmProto_ETrace::SetLevelByName("Shared", 3, false, &b);
    EXPECT_EQ(t1->GetLevel(), 6);
    EXPECT_EQ(t3->GetLevel(), 3);
}

TEST(Trace, LevelNames)
{
    EXPECT_EQ(EmProto_ETrace::LevelFromName("debug"), 7);
    EXPECT_EQ(EmProto_ETrace::LevelFromName("LowDebug"), 8);
    EXPECT_EQ(EmProto_ETrace::LevelFromName("verbose"), 0);
    EXPECT_EQ(EmProto_ETrace::LevelName(9), "");
    EXPECT_EQ(EmProto_ETrace::LevelName(3), "ALERT");
}

TEST(Trace, CpfModeTextAndEventLogOnlyForLinkStateNames)
{
    // As the IS-IS descriptor names its channel when it is registered.
    EmProto_ETrace::AddCpfEventLogChannel("ISIS");
    Recorder r;
    EmProto_ETrace* ehal = CreateTrace("EHAL", &r);
    EmProto_ETrace* isis = CreateTrace("ISIS", &r);
    ehal->SetLevel(4, true);
    isis->SetLevel(4, true);
    ehal->Trace(1, "e");
    isis->Trace(1, "i");
    isis->Trace(5, "quiet");
    EXPECT_EQ(r.cpfText, (std::vector<std::string>{"EHAL/1/e", "ISIS/1/i"}));
    EXPECT_EQ(r.cpfEvents, std::vector<std::string>{"0 1 i|"});
    EXPECT_TRUE(r.text.empty());
    EXPECT_TRUE(r.events.empty());
}

// A line written for the event log reaches it from every channel: the host's
// outside CPF mode, the CPF event log in CPF mode whatever the name.
TEST(Trace, ALineForTheEventLogReachesItFromEveryChannel)
{
    Recorder r;
    EmProto_ETrace* quiet = CreateTrace("EventLogQuiet", &r);
    EmProto_ETrace* cpf = CreateTrace("EventLogCpf", &r);
    quiet->SetLevel(0, false);
    cpf->SetLevel(4, true);
    quiet->TraceToEventLog("host");
    cpf->TraceToEventLog("cpf");
    EXPECT_TRUE(r.text.empty());
    EXPECT_EQ(r.events, std::vector<std::string>{"0 0 1 0 2 host|||"});
    EXPECT_EQ(r.cpfText, std::vector<std::string>{"EventLogCpf/1/cpf"});
    EXPECT_EQ(r.cpfEvents, std::vector<std::string>{"0 1 cpf|"});
}

TEST(Trace, PrefixForms)
{
    Recorder r;
    EmProto_ETrace* t = CreateTrace("Prefix", &r);
    t->SetLevel(8, false);
    t->TraceWithPrefix(7, "PRE", "text");
    t->TraceWithPrefix(7, "PRE", nullptr);
    ASSERT_EQ(r.text.size(), 2u);
    EXPECT_NE(r.text[0].find("Prefix PRE text"), std::string::npos);
    EXPECT_EQ(r.text[1].substr(r.text[1].size() - 4), "PRE ");
}

TEST(Trace, DaemonEventRecordIsBoundedByItsLength)
{
    Recorder r;
    EmProto_ETrace* t = CreateTrace("Daemon", &r);
    std::vector<unsigned char> rec(EmProto_ETrace::kEventText5 + 8, 'z');  // texts without terminators
    int32_t words[6] = {0, 0, 0, 11, 12, 13};
    std::memcpy(rec.data(), words, sizeof words);
    t->LogDaemonEvent(rec.data(), EmProto_ETrace::kEventText5 - 1);
    EXPECT_TRUE(r.events.empty());
    t->LogDaemonEvent(rec.data(), rec.size());
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].substr(0, 12), "0 0 11 12 13");
    EXPECT_EQ(r.events[0].size(), 13 + 150 + 1 + 400 + 1 + 150 + 1 + 150u);
    words[0] = 1;
    std::memcpy(rec.data(), words, sizeof words);
    t->LogDaemonEvent(rec.data(), rec.size());
    ASSERT_EQ(r.cpfEvents.size(), 1u);
    EXPECT_EQ(r.cpfEvents[0].substr(r.cpfEvents[0].size() - 9), "|zzzzzzzz");
}

namespace {
std::vector<std::string> g_hostText;
std::vector<std::string> g_hostEvents;
bool HostText(const char* t, void*)
{
    g_hostText.emplace_back(t);
    return true;
}
bool HostEvent(int w0, int a, int b, int c, const char* t1, const char*, const char*, const char*, void*)
{
    g_hostEvents.push_back(std::to_string(w0) + " " + std::to_string(a) + std::to_string(b) + std::to_string(c) +
                           " " + t1);
    return true;
}
struct CpfRecorder : CPFMessaging {
    int events = 0;
    std::vector<std::string> text;
    int CpfEventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*,
                    const char*) override
    {
        ++events;
        return 0;
    }
    int CpfText(std::string name, int level, int zero, const char* t) override
    {
        text.push_back(name + std::to_string(level) + std::to_string(zero) + t);
        return 0;
    }
};
}  // namespace

TEST(PortTracer, EventLogLimiterAllowsTwentyFivePerFiveSeconds)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    EmProto_EventLogLimiter::Reset();
    g_hostEvents.clear();
    EmProto_EPortTracer tracer;
    EPortCallbacks cb;
    cb.eventLog = HostEvent;
    tracer.SetCallbacks(cb);
    for (int i = 0; i < 26; ++i) {
        tracer.EventLog(99, 0, 1, 0, 2, "ev", "", "", "");
    }
    EXPECT_EQ(g_hostEvents.size(), 25u);
    EXPECT_EQ(g_hostEvents[0], "0 102 ev");  // the port number is not passed on
    clock->Advance(6000);
    tracer.EventLog(99, 0, 1, 0, 2, "ev", "", "", "");
    EXPECT_EQ(g_hostEvents.size(), 26u);

    CpfRecorder cpf;
    EmProto_SetCPFMessaging(&cpf);
    EmProto_EventLogLimiter::Reset();
    for (int i = 0; i < 30; ++i) {
        tracer.CpfEventLog(1, 0, 1, 0, 2, "", "", "", "", "");
    }
    tracer.CpfText("BGP", 3, "t");
    EmProto_SetCPFMessaging(nullptr);
    EXPECT_EQ(cpf.events, 25);
    EXPECT_EQ(cpf.text, std::vector<std::string>{"BGP30t"});
    EmProto_EventLogLimiter::Reset();
}

TEST(PortTracer, RegisteredLevelReachesChannelsMadeLater)
{
    g_hostText.clear();
    EmProto_EPortTracer tracer;
    EPortCallbacks cb;
    cb.traceText = HostText;
    tracer.SetCallbacks(cb);
    EmProto_ETrace* none = CreateTrace("NeverLevelled", &tracer);
    EXPECT_EQ(none->GetLevel(), 0);
    EXPECT_FALSE(none->IsCpfMode());
    EmProto_ETrace* early = CreateTrace("LDPLevelled", &tracer);
    RegisterTraceLevel("LDPLevelled", "DEBUG", false, &tracer);
    EXPECT_EQ(early->GetLevel(), 7);
    EmProto_EPortTracer other;
    EmProto_ETrace* later = CreateTrace("LDPLevelled", &other);
    EXPECT_EQ(later->GetLevel(), 7);
    early->Trace(7, "line\n");
    ASSERT_EQ(g_hostText.size(), 1u);
    EXPECT_NE(g_hostText[0].find("LDPLevelled line\n"), std::string::npos);
}

TEST(PortTracer, ChannelsGoWithTheirTracer)
{
    Recorder keep;
    EmProto_ETrace* kept = CreateTrace("Goes", &keep);
    {
        EmProto_EPortTracer tracer;
        CreateTrace("Goes", &tracer)->SetLevel(2, false);
    }
    // Setting by name no longer reaches a channel of the destroyed tracer.
    EmProto_ETrace::SetLevelByName("Goes", 5, false, nullptr);
    EXPECT_EQ(kept->GetLevel(), 5);
    EmProto_EPortTracer again;
    EXPECT_EQ(CreateTrace("Goes", &again)->GetLevel(), 0);
}
