/*
 * Sends messages to an EPort as the host or the CPF side would, and checks the traces, answers and
 * device requests that come back. Most tests wrap a command in a global message through Send, then
 * read the recorded events through Answers, which leaves out the statistics reports. Protocol
 * handlers are replaced by NotingHandler, whose factories are registered by name before each test
 * and whose notes show which handlers were reached. The last part puts recording functions in the
 * IS-IS slots of the callback table to pin how arguments are passed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "eESData.h"
#include "eEventData.h"
#include "eFakeFilterDevice.h"
#include "eKeyNames.h"
#include "eOutgoingProtocolMessage.h"
#include "ePort.h"
#include "ePortRecords.h"
#include "ePortTestSupport.h"
#include "eProtocolRoots.h"
#include "eProtocolServer.h"
#include "eSimHost.h"
#include "eTlvRecord.h"
#include "testsupport/temporaryRoot.h"

namespace {

using namespace porttest;
using EmProto_eHal::EmProto_EMessage;

// A handler that notes the trace-level events it is handed.
class NotingHandler : public EProtocolHandler {
public:
    // The notes list is borrowed, not owned, and must outlive the handler and its clones.
    NotingHandler(std::string name, std::vector<std::string>* notes) : m_name(std::move(name)), m_notes(notes) {}
    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    // A clone copies the pointer as well, so its notes land in the same list.
    EProtocolHandler* Clone() const override { return new NotingHandler(*this); }
    // Names must match exactly, case included.
    bool MatchesProtocolName(const std::string& name) const override { return name == m_name; }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return true;
    }
    int SetTraceLevel(EEventData& event) override
    {
        // The handler's name goes in front, so one shared list shows both who was called and in
        // what order.
        m_notes->push_back(m_name + ": " + event.ToString());
        return 1;
    }
    std::string GetProtocolName() const override { return m_name; }
    void SetFiltersStart() override {}
    void SetFiltersStop() override {}

private:
    std::string m_name;
    std::vector<std::string>* m_notes;
};

class PortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        port.SetPortNumber(3);
        port.SetCallbackTable(EmProto_SimHost::RecordingCallbacks(host));
        port.GetTrace()->SetLevel(kTraceLowDebug, false);
        for (const char* name : {"BGP", "LDP", "OpenFlow", "IGMP", "EIGRP", "MLD", "STP"}) {
            // The factory may run long after this loop, so it keeps its own copy of the name. It
            // also holds the fixture's address for the notes.
            EProtocolServer::RegisterHandler(name, [this, n = std::string(name)](EPort*, EmProto_EStatList*) {
                return new NotingHandler(n, &notes);
            });
        }
    }
    void TearDown() override
    {
        // The registrations are kept by name outside the fixture and refer to it, so they must go
        // before it does.
        for (const char* name : {"BGP", "LDP", "OpenFlow", "IGMP", "EIGRP", "MLD", "STP"}) {
            EProtocolServer::UnregisterHandler(name);
        }
    }
    // The answers the port sent, decoded.
    // Global messages that answer commands; the statistics reports (type 6)
    // that the port's reporter sends on its own time are not answers.
    std::vector<EmProto_eHal::EmProto_EOutgoingGlobalMessage> Answers()
    {
        std::vector<EmProto_eHal::EmProto_EOutgoingGlobalMessage> out;
        for (const auto& event : host.Events()) {
            // AnswerOf reads the body as a global message, so other kinds are skipped before it is
            // called.
            if (event.GetType() != EmProto_eHal::EmProto_EOutgoingMessage::kGlobal) continue;
            auto answer = AnswerOf(event);
            if (answer.GetType() != kGlobalStatsReport) out.push_back(answer);
        }
        return out;
    }
    static constexpr uint32_t kGlobalStatsReport = 6;
    void Send(uint32_t type, const EmProto_EBlob& data, uint32_t objectType = 0)
    {
        port.ProcessMessage(Global(type, data, objectType));
    }
    void StartBGP()
    {
        // Enabling comes first, because a start command for a protocol that is not enabled runs no
        // handler and gets no answer.
        GetBGPServer(port.GetProtocolServer())->SetEnabled(true);
        Send(2, Archived(std::string("BGP")));
    }

    // The order matters: the fake device is in place before the port's constructor looks for one,
    // and the record and notes outlive the port that writes to them.
    EFakeFilterDevice device;
    EmProto_SimHost::PortRecord host;
    std::vector<std::string> notes;
    EPort port;
};

TEST_F(PortTest, MessagesAreRoutedByKind)
{
    struct Case {
        uint32_t kind;
        const char* trace;
    };
    // The kind is unsigned, so 0xFFFFFFFF is traced as 4294967295 and not as -1. The tab in some
    // texts is part of the trace.
    const Case cases[] = {
        {0, "kNull Message Received\n"},
        {1, "Unimplemented Message Type Received\n"},
        {2, "Unimplemented Message Type Received\n"},
        {6, "Invalid Message\tReceived Of Type 6\n"},
        {0xFFFFFFFF, "Invalid Message\tReceived Of Type 4294967295\n"},
    };
    for (const Case& c : cases) {
        // Clearing per case keeps an earlier trace from satisfying a later check.
        host.Clear();
        EmProto_EMessage message;
        message.SetType(c.kind);
        port.ProcessMessage(message);
        EXPECT_TRUE(host.Traced(c.trace)) << c.kind;
    }
    // In CPF mode nothing is looked at.
    host.Clear();
    port.SetCPFMode();
    EmProto_EMessage message;
    port.ProcessMessage(message);
    EXPECT_FALSE(host.Traced("Processing Incoming Message"));
    EmProto_eHal::EmProto_EOutgoingMessage out;
    // The call still answers true in CPF mode, although the host receives nothing.
    EXPECT_TRUE(port.SendEventToHost(out));
    EXPECT_TRUE(host.Events().empty());
}

// A CPF port takes its messages from the CPF side alone, routed as the
// host's are on any other port; any other port takes none from the CPF side.
TEST_F(PortTest, ACpfPortTakesTheCpfSidesMessagesAlone)
{
    EmProto_EMessage message;
    message.SetType(EmProto_EMessage::kNull);
    port.ProcessCPFMessage(message);
    EXPECT_FALSE(host.Traced("kNull Message Received")) << "not a CPF port";
    // The same message that was ignored a moment ago is now routed, so the mode alone makes the
    // difference.
    port.SetCPFMode();
    port.ProcessCPFMessage(message);
    EXPECT_TRUE(host.Traced("kNull Message Received\n"));
    host.Clear();
    message.SetType(6);
    port.ProcessCPFMessage(message);
    EXPECT_TRUE(host.Traced("Invalid Message\tReceived Of Type 6\n"));
}

// A message whose body cannot be read is refused where it arrives: the
// exception of its archive never reaches the host's thread.
TEST_F(PortTest, DamagedMessageBodiesAreTracedNotThrown)
{
    const unsigned char damaged[] = {'9', '9', '9', ' ', 'x'};
    for (const uint32_t kind : {EmProto_EMessage::kGlobal, EmProto_EMessage::kProtocol, EmProto_EMessage::kTable}) {
        host.Clear();
        EmProto_EMessage message;
        message.SetType(kind);
        // The body travels as plain bytes, so building the message succeeds; the failure comes
        // only when ProcessMessage reads it.
        message.SetData(EmProto_EBlob(damaged, sizeof damaged));
        EXPECT_NO_THROW(port.ProcessMessage(message)) << kind;
        EXPECT_TRUE(host.Traced("Refused Message Of Type " + std::to_string(kind))) << kind;
    }
}

TEST_F(PortTest, GlobalMessagesWithoutAnAnswerAreTraced)
{
    struct Case {
        uint32_t type;
        uint32_t objectType;
        const char* trace;
    };
    // The object type picks the trace only for type 6; the other types pass 0 for it. The number 9
    // appears in its trace as sent.
    const Case cases[] = {
        {0, 0, "kNull Global Message Received\n"},
        {1, 0, "Unimplemented Global Message\tType Received\n"},
        {25, 0, "Unimplemented Global Message\tType Received\n"},
        {27, 0, "Unimplemented Global Message\tType Received\n"},
        {99, 0, "Non-existent Global Message Type Received\n"},
        {6, 0, "Tried to Process a Global Set Message with Unknown Object\n"},
        {6, 1, "Tried to Process a Global Set Message with No Object\n"},
        {6, 6, "kApplicationCommand Message Received\n"},
        {6, 9, "Tried to Process a Global Set Message with Invalid Object\tType (9)\n"},
        {29, 0, "kGetGlobalStats Global Message\tReceived\n"},
    };
    for (const Case& c : cases) {
        host.Clear();
        Send(c.type, EmProto_EBlob(), c.objectType);
        EXPECT_TRUE(host.Traced(c.trace)) << c.type << "/" << c.objectType;
        // The trace is the only outcome: none of these messages may produce an answer.
        EXPECT_TRUE(Answers().empty()) << c.type;
    }
}

TEST_F(PortTest, StartAndStopCommandsAnswerAsTheTableSays)
{
    struct Case {
        uint32_t type;
        std::string name;
        int answerType;  // -1: no answer
        const char* trace;
    };
    // The rows depend on their order, because all of them run on one port: a start, a start of the
    // other type while the server already runs, then a stop. The answer has a type of its own:
    // command 2 is answered with 2, but command 4 with 3.
    const Case cases[] = {
        {2, "EPORT", 2, "ProtocolServer Started\n"},
        {3, "EPORT", -1, nullptr},  // already started
        {4, "EPORT", 3, "ProtocolServer Shut Down\n"},
    };
    for (const Case& c : cases) {
        host.Clear();
        Send(c.type, Archived(c.name));
        const auto answers = Answers();
        // A row without an answer has no trace to compare, so it ends here.
        if (c.answerType < 0) {
            EXPECT_TRUE(answers.empty());
            continue;
        }
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(static_cast<int>(answers[0].GetType()), c.answerType);
        EXPECT_EQ(StringOf(answers[0].GetData()), c.name);
        EXPECT_TRUE(host.Traced(c.trace));
    }
    // Shut down: everything is ignored, a start command too, until the
    // server is started directly.
    host.Clear();
    Send(2, Archived(std::string("EPORT")));
    EXPECT_TRUE(Answers().empty());
    EXPECT_FALSE(port.IsProtocolServerStarted());
    // The direct call works where the start command was ignored, and message handling resumes with
    // it.
    EXPECT_TRUE(port.StartProtocolServer());
    Send(4, Archived(std::string("EPORT")));
    EXPECT_EQ(Answers().size(), 1u) << "a stop always answers";
}

TEST_F(PortTest, ProtocolStartAnswersWithTheNameAndStaticIsSilent)
{
    port.StartProtocolServer();
    StartBGP();
    auto answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].GetType(), 2u);
    EXPECT_EQ(StringOf(answers[0].GetData()), "BGP");
    EXPECT_TRUE(port.GetProtocolServer().IsProtocolRunning("BGP"));
    // The reporter's statistics reports may come before the answer.
    bool found = false;
    for (const auto& event : host.Events()) {
        if (event.GetType() != EmProto_eHal::EmProto_EOutgoingMessage::kGlobal) continue;
        if (AnswerOf(event).GetType() == kGlobalStatsReport) continue;
        // The answer has to carry the client's id and this port's number, so the host can tell
        // whom it is for.
        EXPECT_EQ(event.GetClientId().GetId(), 9);
        EXPECT_EQ(event.GetPort(), 3u);
        found = true;
    }
    // Without this flag the loop would also pass if no answer had been recorded at all.
    EXPECT_TRUE(found);

    // A start that runs no handler is not answered "started".
    host.Clear();
    Send(2, Archived(std::string("LDP")));  // not enabled
    EXPECT_TRUE(Answers().empty());
    EXPECT_TRUE(host.Traced("Protocol LDP did not start: no start response sent\n"));

    host.Clear();
    // "Static" is accepted in silence, neither answered nor traced, whereas the unknown name below
    // is traced as unrecognized.
    Send(2, Archived(std::string("Static")));
    EXPECT_TRUE(Answers().empty());
    EXPECT_FALSE(host.Traced("Static"));

    Send(2, Archived(std::string("FOO")));
    EXPECT_TRUE(host.Traced("Don't know how to start/stop FOO(Unrecognized\tProtocol)\n"));
    EXPECT_TRUE(Answers().empty());

    Send(4, Archived(std::string("BGP")));
    answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].GetType(), 3u);
    EXPECT_FALSE(port.GetProtocolServer().IsProtocolRunning("BGP"));
}

TEST_F(PortTest, ShutdownStopsAllProtocolsOnlyInModeTwo)
{
    StartBGP();
    EmProto_eHal::EShutdownState state;
    state.SetMode(1);
    Send(8, Archived(state));
    EXPECT_TRUE(host.Traced("Error: Showdown Called with an unsupported Mode (1)\n"));
    // The unsupported mode leaves a trace and nothing else: BGP goes on running.
    EXPECT_TRUE(port.GetProtocolServer().IsProtocolRunning("BGP"));
    state.SetMode(2);
    Send(8, Archived(state));
    EXPECT_TRUE(host.Traced("All Protocols Stopped\n"));
    EXPECT_FALSE(port.GetProtocolServer().IsProtocolRunning("BGP"));
}

TEST_F(PortTest, ReporterFollowsTheStartStopAndPeriodMessages)
{
    // A new port already has a reporter with a period of 500, but it stays disabled until a
    // protocol start arrives.
    EXPECT_TRUE(port.HasStatsReporter());
    EXPECT_FALSE(port.IsStatsReporterEnabled());
    EXPECT_EQ(port.GetStatsReportPeriod(), 500);
    StartBGP();
    EXPECT_TRUE(port.IsStatsReporterEnabled());
    // LDP was never started; stopping it must not turn the reporter off while another protocol
    // runs.
    Send(4, Archived(std::string("LDP")));  // BGP still runs
    EXPECT_TRUE(port.IsStatsReporterEnabled());
    Send(4, Archived(std::string("BGP")));
    Send(4, Archived(std::string("BGP")));  // nothing runs when it arrives
    EXPECT_FALSE(port.IsStatsReporterEnabled());

    // A period of 0 removes the reporter, and a later non-zero period creates a new one. The new
    // one is enabled at once, even though the old one was disabled when it was removed.
    Send(23, Archived(int32_t{0}));
    EXPECT_FALSE(port.HasStatsReporter());
    Send(23, Archived(int32_t{0}));  // no reporter: nothing happens
    EXPECT_FALSE(port.HasStatsReporter());
    Send(23, Archived(int32_t{250}));
    EXPECT_TRUE(port.HasStatsReporter());
    EXPECT_TRUE(port.IsStatsReporterEnabled());
    EXPECT_EQ(port.GetStatsReportPeriod(), 250);
}

TEST_F(PortTest, FilterSwitchesAskTheFirstFilterManager)
{
    device.SetPresent(true);
    // The fixture's own port was built while the device was absent, so this test needs a port
    // built after SetPresent.
    EPort fresh;  // opens its two devices now that the device is there
    struct Case {
        uint32_t type;
        int32_t on;
        std::vector<std::string> requests;
    };
    // The value acts as a switch, where anything but 0 is on, as the 5 shows. Turning a switch off
    // sends the removing request for each list that turning it on added to, with the same values
    // and in the same order.
    const Case cases[] = {
        {36, 1, {"0x57 [0x806]", "0x5a [0x3a]"}},
        {36, 0, {"0x58 [0x806]", "0x5b [0x3a]"}},
        {37, 5, {"0x5a [0x1]", "0x5d [0x0,0x8]", "0x66 [0x80,0x81]"}},
        {37, 0, {"0x5b [0x1]", "0x5e [0x0,0x8]", "0x67 [0x80,0x81]"}},
    };
    for (const Case& c : cases) {
        device.ClearRequests();
        fresh.ProcessMessage(Global(c.type, Archived(c.on)));
        EXPECT_EQ(device.RequestTexts(), c.requests) << c.type << "/" << c.on;
        for (const auto& r : device.Requests()) {
            // A port has two filter managers with a device handle each; comparing handles shows
            // that the switches use only this one.
            EXPECT_EQ(r.fd, fresh.GetKernelFilterManager().GetDeviceHandle());
        }
    }
    device.ClearRequests();
    fresh.SetPortNumber(0);
    EXPECT_TRUE(device.Requests().empty()) << "port 0 binds nothing";
    fresh.SetPortNumber(5);
    // Both managers bind the new number, so the same request appears twice.
    EXPECT_EQ(device.RequestTexts(), (std::vector<std::string>{"0x81 [0x5]", "0x81 [0x5]"}));
}

TEST_F(PortTest, RecordNameListsAndConfigurationRecords)
{
    EmProto_RegisterPortRecordHandlers();
    // The list of names is shared by the whole process, so a copy is taken here and put back at
    // the end.
    const EmProto_NameList saved = RegisteredStatNames();
    // The host's names: position 1 is the interface table.
    const char names[] = "X\0InterfaceTable\0";
    // The names are separated by zero bytes and each ends with one. The literal adds a further
    // zero of its own, which the - 1 leaves out, so 17 bytes are sent.
    Send(22, EmProto_EBlob(reinterpret_cast<const unsigned char*>(names), sizeof names - 1));
    ASSERT_EQ(RegisteredStatNames().size(), 2u);
    EXPECT_STREQ(RegisteredStatNames()[1], "InterfaceTable");
    EXPECT_EQ(port.GetRecordNameBuffer(false).GetSize(), sizeof names - 1);
    {
        // The names outlive the port that installed them.
        EPort other;
        const char otherNames[] = "A\0B\0";
        other.ProcessMessage(Global(22, EmProto_EBlob(reinterpret_cast<const unsigned char*>(otherNames), 4)));
    }
    // The port that sent these names is already destroyed here, so the list must not depend on
    // that port's lifetime.
    EXPECT_STREQ(RegisteredStatNames()[1], "B");
    // Installs the first list again, so that position 1 is the interface table for the records
    // below.
    Send(22, EmProto_EBlob(reinterpret_cast<const unsigned char*>(names), sizeof names - 1));

    // 7 bytes: nothing; a type past the list: skipped; an overrun: refused.
    const unsigned char seven[7] = {0, 0, 0, 1, 0, 0, 0};
    EXPECT_NO_THROW(Send(21, EmProto_EBlob(seven, sizeof seven)));
    const unsigned char unknown[] = {0, 0, 0, 9, 0, 0, 0, 1, 0xAA};
    EXPECT_NO_THROW(Send(21, EmProto_EBlob(unknown, sizeof unknown)));
    const unsigned char overrun[] = {0, 0, 0, 1, 0, 0, 0, 9, 0xAA};
    host.Clear();
    EXPECT_NO_THROW(Send(21, EmProto_EBlob(overrun, sizeof overrun)));
    // The 3 is the kind of the enclosing message, not the global type 21 inside it.
    EXPECT_TRUE(host.Traced("Refused Message Of Type 3"));

    // An empty buffer is valid and empties the list.
    Send(22, EmProto_EBlob());
    EXPECT_TRUE(RegisteredStatNames().empty());
    RegisteredStatNames() = saved;
}

TEST_F(PortTest, PortCheckReadsTheFilterProcessAndInterfaceTables)
{
    testsupport::TemporaryRoot temporary(testsupport::TemporaryRoot::kNoFolders);
    const std::filesystem::path root = temporary.Path();
    // The tables are laid out in a temporary folder, so the counts do not depend on the machine
    // that runs the test.
    std::filesystem::create_directories(root / "proc/net");
    std::filesystem::create_directories(root / "proc/41");
    std::filesystem::create_directories(root / "proc/42");
    std::ofstream(root / "proc/net/hw_filter") << "MAC 0800 a\nIP x\nMAC 0806 b\nMAC 86dd c\n";
    // A command line holds zero bytes between its arguments, so the length is given; otherwise the
    // string would end at the first zero. The 25 bytes are 21 of path, 2 of option and the two
    // zeros.
    std::ofstream(root / "proc/41/cmdline") << std::string("/opt/InterfaceManager\0-d\0", 25);
    std::ofstream(root / "proc/42/cmdline") << std::string("/bin/sh\0", 8);
    std::ofstream(root / "proc/net/dev") << "Inter-|\n face |\n  ovint4: 1 2\n ovint41: 1 2\n    lo: 1 2\n";
    struct Case {
        uint32_t line;
        int32_t select;
        uint32_t filterHit;
    };
    const Case cases[] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 1}, {7, 1, 0}};
    for (const Case& c : cases) {
        host.Clear();
        Send(52, Archived(int32_t{-5}, uint32_t{6}, c.line, int32_t{4}, uint32_t{77}, c.select));
        const auto answers = Answers();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].GetType(), 25u);
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(answers[0].GetData(), false);
        int32_t tag;
        uint32_t b, line, hit, processes, e, d, interfaces;
        // The answer repeats the request's values around the results, but not in the order sent: 4
        // and 77 went out in that order and come back as 77, then 4.
        ar >> tag >> b >> line >> hit >> processes >> e >> d >> interfaces;
        EXPECT_EQ(tag, -5);
        EXPECT_EQ(b, 6u);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(hit, c.filterHit) << c.line << "/" << c.select;
        // Process 41 counts by its command line; process 42 is a shell and does not.
        EXPECT_EQ(processes, 1u);
        EXPECT_EQ(e, 77u);
        EXPECT_EQ(d, 4u);
        EXPECT_EQ(interfaces, 2u) << "ovint4 and ovint41, as a text search finds them";
    }
}

TEST_F(PortTest, LogLevelsAndClearStatisticsReachTheRunningHandlers)
{
    for (const char* name : {"LDP", "BGP", "OpenFlow", "MLD"}) {
        // Each protocol must be enabled before its start message, and the order of the names is
        // the order in which the handlers start.
        GetBGPServer(port.GetProtocolServer())->SetEnabled(true);
        GetLDPServer(port.GetProtocolServer())->SetEnabled(true);
        GetOpenFlowServer(port.GetProtocolServer())->SetEnabled(true);
        GetMLDServer(port.GetProtocolServer())->SetEnabled(true);
        Send(2, Archived(std::string(name)));
    }
    for (const char* name : {"LDP", "BGP", "RIP"}) {
        EmProto_eHal::ELogLevel level;
        level.SetProtocolName(EmProto_eHal::EProtocolName(name));
        level.SetLevel("DEBUG");
        Send(5, Archived(level));
        // The trace appears for RIP too, although no RIP handler runs and so no note is written
        // for it.
        EXPECT_TRUE(host.Traced(std::string("Received SetLogLevel For Protocol (") + name + ") Level=DEBUG\n"));
    }
    Send(48, EmProto_EBlob());
    // The first two notes come from the level messages, with DEBUG arriving as 7. The other two
    // come from the clear command, which leaves a note with OpenFlow and MLD but none with LDP or
    // BGP.
    EXPECT_EQ(notes, (std::vector<std::string>{"LDP: LDP kSetTraceLevelEvent, Arg: 7", "BGP: Set Trace Event, level: 7",
                                                "OpenFlow: OpenFlow kUnknownEvent, Arg: 0",
                                                "MLD: MLD kUnknownEvent, Arg: 0"}));
    EXPECT_TRUE(host.Traced("Received ClearAllStatistics \n"));
}

TEST_F(PortTest, RunningStateRequestsAreAnswered)
{
    StartBGP();
    host.Clear();
    // BGP was started and answers 1; LDP was never started and still gets an answer, with state 2.
    for (const auto& [name, state] : std::vector<std::pair<std::string, uint32_t>>{{"BGP", 1}, {"LDP", 2}}) {
        host.Clear();
        Send(28, Archived(EmProto_eHal::EProtocolName(name)), 4);
        const auto answers = Answers();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].GetType(), 5u);
        EXPECT_EQ(answers[0].GetObjectType(), 6u);
        EProtocolRunningState running;
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(answers[0].GetData(), false);
        running.SerializeIn(ar);
        EXPECT_EQ(running.GetName(), name);
        EXPECT_EQ(running.GetState(), state);
    }
    host.Clear();
    // The request must carry object type 4; with 3 it is traced as an error and not answered.
    Send(28, Archived(EmProto_eHal::EProtocolName("BGP")), 3);
    EXPECT_TRUE(Answers().empty());
    EXPECT_TRUE(host.Traced("ERROR: Received GetProtocolRunningState with invalid ObjectType (3 )\n"));
}

TEST_F(PortTest, HostFacingCallsUseTheirSlots)
{
    EmProto_EBlob blob(reinterpret_cast<const unsigned char*>("ab"), 2);
    Send(41, blob);
    EXPECT_EQ(host.hostData.size(), 1u);
    EXPECT_TRUE(port.SendPacketToStack(blob));
    EXPECT_EQ(host.packets.size(), 1u);
    EXPECT_FALSE(port.SendPdu(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
        << "an empty slot answers 0";

    // Type 1 has no name, so the brackets in its trace stay empty, while type 3 prints as POS.
    port.SetPortType(1);
    port.PrintPortType();
    EXPECT_TRUE(host.Traced("PortType is 1 ()\n"));
    port.SetPortType(3);
    port.PrintPortType();
    EXPECT_TRUE(host.Traced("PortType is 3 (POS)\n"));
    EXPECT_TRUE(port.IsPOS());
    EXPECT_GE(port.GetCoreCount(), 1);
}

TEST_F(PortTest, EventServiceRepliesCarryTheTextOnlyOnFailure)
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetId(4);
    // Both results send one event of the same type and subtype; only the data differs. For 0 the
    // text "why" is left out.
    for (int result : {-1, 0}) {
        host.Clear();
        port.SendESReply(client, 12, result, "why");
        const auto events = host.Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].GetType(), EmProto_eHal::EmProto_EOutgoingMessage::kProtocol);
        EmProto_eHal::EmProto_EOutgoingProtocolMessage protocol;
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(events[0].GetData(), false);
        ar >> protocol;
        EXPECT_EQ(protocol.GetType(), 28u);
        EXPECT_EQ(protocol.GetSubType(), 8u);
        const std::string data(reinterpret_cast<const char*>(protocol.GetData().GetData()), protocol.GetData().GetSize());
        // Searches the raw bytes, so the check does not depend on where the text stands in the
        // reply.
        EXPECT_EQ(data.find("why") != std::string::npos, result == -1);
    }
}

// What the host's IS-IS slots (4, 6, 7) saw of their last call.
struct IsisSlotCall {
    std::vector<int32_t> words;
    std::string name;
    EmProto_EBlob frame;
    EmProto_EMACAddress destination;
    void* listener = nullptr;
    void* handler = nullptr;
    int32_t* socket = nullptr;
    EPortCallbacks::PacketReceiveFn receive = nullptr;
};
// The slots are plain function pointers and cannot carry state, so the recorders leave what they
// saw in this global. Each one resets it first, so nothing from an earlier call can pass for the
// current one.
IsisSlotCall g_isisSlot;

bool RecordSendPdu(void* s, void* hw, void* index, void* mtu, void* frame, void* to, void*, void* handler)
{
    g_isisSlot = IsisSlotCall();
    // Each pointer leads to a 32-bit value of the caller, read here while the call is still
    // running. The frame and the address are copied for the same reason.
    for (void* w : {s, hw, index, mtu}) g_isisSlot.words.push_back(*static_cast<int32_t*>(w));
    g_isisSlot.frame = *static_cast<EmProto_EBlob*>(frame);
    g_isisSlot.destination = *static_cast<EmProto_EMACAddress*>(to);
    // The handler is stored as it comes: here the pointer itself is the argument.
    g_isisSlot.handler = handler;
    return true;
}

bool RecordRegister(void* listener, void* receive, void* kind, void* name, void* index, void* mtu, void* hw,
                    void* socket, void* handler)
{
    g_isisSlot = IsisSlotCall();
    g_isisSlot.listener = listener;
    // Even the function pointer is passed by its address, so it is read through one more level.
    g_isisSlot.receive = *static_cast<EPortCallbacks::PacketReceiveFn*>(receive);
    for (void* w : {kind, index, mtu, hw}) g_isisSlot.words.push_back(*static_cast<int32_t*>(w));
    g_isisSlot.name = *static_cast<std::string*>(name);
    // This is a result, not an input: the 77 written through it must show up in the caller's own
    // variable.
    g_isisSlot.socket = static_cast<int32_t*>(socket);
    *g_isisSlot.socket = 77;
    g_isisSlot.handler = handler;
    return true;
}

bool RecordUnregister(void* index, void* listener, void* kind)
{
    g_isisSlot = IsisSlotCall();
    g_isisSlot.words = {*static_cast<int32_t*>(index), *static_cast<int32_t*>(kind)};
    g_isisSlot.listener = listener;
    // Answers false on purpose, so the test can tell that the port passes the host's answer on.
    return false;
}

// Serves only as an address to compare; the recorder stores it without calling it.
void NoReceive(void*, const unsigned char*, int32_t, const unsigned char*) {}

TEST_F(PortTest, IsisSlotsTakeEachArgumentAsAPointerToIt)
{
    EPortCallbacks cb;
    cb.sendPdu = &RecordSendPdu;
    cb.registerListener = &RecordRegister;
    cb.unregisterListener = &RecordUnregister;
    port.SetCallbackTable(cb);
    // The two integers only provide distinct addresses for the owner and the handler; their values
    // are not used.
    int owner = 0;
    int handler = 0;
    const EmProto_EBlob pdu(reinterpret_cast<const unsigned char*>("\x83\x1b"), 2);
    EXPECT_TRUE(port.SendIsisFrame(5, 1, 9, 1500, pdu, EmProto_EMACAddress("01:80:c2:00:00:14"), nullptr, &handler));
    // The four different numbers would show up any two arguments that changed places.
    EXPECT_EQ((std::vector<int32_t>{5, 1, 9, 1500}), g_isisSlot.words);
    EXPECT_EQ(pdu, g_isisSlot.frame);
    EXPECT_EQ("01:80:c2:00:00:14", g_isisSlot.destination.ToString());
    EXPECT_EQ(&handler, g_isisSlot.handler);

    int32_t socket = 0;
    EXPECT_TRUE(port.RegisterPacketListener(&owner, &NoReceive, 2, "veth0", 9, 1500, 1, &socket, &handler));
    EXPECT_EQ(&owner, g_isisSlot.listener);
    EXPECT_EQ(&NoReceive, g_isisSlot.receive);
    EXPECT_EQ((std::vector<int32_t>{2, 9, 1500, 1}), g_isisSlot.words);
    EXPECT_EQ("veth0", g_isisSlot.name);
    EXPECT_EQ(77, socket) << "the host fills the caller's socket field";

    EXPECT_FALSE(port.UnregisterPacketListener(9, &owner, 2)) << "the host's answer";
    EXPECT_EQ((std::vector<int32_t>{9, 2}), g_isisSlot.words);
    EXPECT_EQ(&owner, g_isisSlot.listener);

    // A default table has no functions in it, so the three calls must answer false without calling
    // anything.
    port.SetCallbackTable(EPortCallbacks());
    EXPECT_FALSE(port.SendIsisFrame(5, 1, 9, 1500, pdu, EmProto_EMACAddress(), nullptr, nullptr));
    EXPECT_FALSE(port.RegisterPacketListener(&owner, &NoReceive, 2, "veth0", 9, 1500, 1, &socket, nullptr));
    EXPECT_FALSE(port.UnregisterPacketListener(9, &owner, 2)) << "empty slots answer false";
}

}  // namespace
