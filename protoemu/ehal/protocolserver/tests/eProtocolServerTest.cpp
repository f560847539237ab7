/*
 * Runs two protocol servers on two ports through starting, stopping, table messages and client
 * requests, with recording handlers in place of real protocol engines. The server builds a handler
 * through the registered factory, and the handler writes what it is told to a journal shared by
 * all its clones. Replies, trace lines and package loader commands are recorded as well, and the
 * tests compare these records and the roots' state with what they expect. A start usually needs
 * its root enabled and its global statistics created first, so most tests begin with EnableAll and
 * AllStats.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "configCommandTestSupport.h"
#include "eArchive.h"
#include "eCommandLog.h"
#include "eMessage.h"
#include "eOutgoingMessage.h"
#include "ePort.h"
#include "eProtocolRoots.h"
#include "eProtocolServer.h"
#include "eStatDefinitions.h"
#include "eTrace.h"
#include "hostTraceRecorder.h"
#include "testsupport/temporaryRoot.h"
#include "testsupport/sourceTree.h"

namespace {

using EmProto_eHal::EmProto_ConfigEvent;
using EmProto_eHal::EmProto_EGlobalMessage;
using EmProto_eHal::EmProto_ETableMessage;

// What every recording handler saw, in order, across clones.
struct Journal {
    std::vector<std::string> lines;
};

// Stands in for a protocol engine: it takes no packets and turns starts, stops, configuration
// events and requests into journal lines. The exact wording matters, since the tests compare whole
// lines.
class RecordingHandler : public EProtocolHandler {
public:
    // The statistics list is not kept. Whether one was passed is all that is noted, and Start
    // shows it as the suffix " stats".
    RecordingHandler(std::string name, Journal* journal, EmProto_EStatList* stats)
        : m_name(std::move(name)), m_journal(journal), m_hadStats(stats != nullptr)
    {
    }
    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    // The copy carries the same journal pointer, so lines from a clone and from its original end
    // up in one list in the order they happened.
    EProtocolHandler* Clone() const override { return new RecordingHandler(*this); }
    void Start() override { m_journal->lines.push_back(m_name + " start" + (m_hadStats ? " stats" : "")); }
    void Stop() override { m_journal->lines.push_back(m_name + " stop"); }
    bool MatchesProtocolName(const std::string& name) const override { return name == m_name; }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return true;
    }
    // Only the command type is recorded, so a journal shows which events came and in what order,
    // but not which object they named.
    int HandleConfigEvent(EmProto_ConfigEvent& event) override
    {
        m_journal->lines.push_back(m_name + " event " + std::to_string(event.GetCommandType()));
        return 1;
    }
    int ProcessESEvent(const EmProto_EESData& data) override
    {
        m_journal->lines.push_back(m_name + " request " + std::to_string(data.instance));
        return 1;
    }
    std::string GetProtocolName() const override { return m_name; }
    void SetFiltersStart() override {}
    void SetFiltersStop() override {}

private:
    std::string m_name;
    // Not owned. The fixture declares its journal ahead of the ports and servers, so it outlives
    // the handlers that they hold.
    Journal* m_journal;
    bool m_hadStats;
};

// SetUp registers a factory for each of these names. The start table test has a row for each too,
// so a name added here needs a row there to be covered.
const char* const kAllProtocols[] = {"BGP",  "OSPF", "LDP", "AVB", "PCEP", "PIMSM", "OSPF3", "RSVP", "RIPNG",
                                     "IGMP", "MLD",  "RIP", "STP", "EIGRP", "BFD",  "LSPOAM", "CFM",  "LACP",
                                     "MPLS-TP", "ELMI", "LISP", "OpenFlow", "ISIS", "OAM", "DOTONEX", "NETCONF",
                                     "BONDEDGRE"};

using protocolservertest::g_traces;
using protocolservertest::HostTrace;

// Where HostSend puts copies of outgoing messages. It is null outside a test, and a message sent
// then is dropped but still reported as sent.
std::vector<EmProto_eHal::EmProto_EOutgoingMessage>* g_events = nullptr;
bool HostSend(EmProto_eHal::EmProto_EOutgoingMessage& m, void*, uint32_t)
{
    if (g_events != nullptr) g_events->push_back(m);
    return true;
}

// Two ports, numbered 1 and 2, each with a server made for the test, so that uses shared between
// ports can be counted. The recorders are reached through globals that SetUp points at this
// fixture and TearDown clears.
class ProtocolServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The package loader of the port card: the recording command, which
        // logs its command lines to /var/log/pkgloader.log under the root.
        std::filesystem::copy_file(testsupport::BuildPath(PROTOEMU_SIMCMD), root / "opt/bin/pkgloader");
        for (const char* name : kAllProtocols) {
            // Registration belongs to the class and not to a server, while the factory holds this
            // fixture's address. Each SetUp registers again, so that the handlers of the next test
            // write to the new journal and not to a destroyed one.
            EProtocolServer::RegisterHandler(name, [this, n = std::string(name)](EPort*, EmProto_EStatList* stats) {
                return new RecordingHandler(n, &journal, stats);
            });
        }
        g_events = &events;
        EPortCallbacks cb{};
        cb.sendEvent = HostSend;
        cb.traceText = HostTrace;
        g_traces = &traces;
        for (int i = 0; i < 2; ++i) {
            ports[i].SetPortNumber(i + 1);
            ports[i].SetCallbackTable(cb);
            ports[i].GetTrace()->SetLevel(kTraceLowDebug, false);
            servers[i] = std::make_unique<EProtocolServer>(&ports[i]);
        }
    }
    void TearDown() override
    {
        // The servers go while the ports they point to and both recorders are still in place, so
        // anything sent or traced during destruction has somewhere to go.
        servers[0].reset();
        servers[1].reset();
        // The switch is global: left on, it would make later tests load packages too.
        loadPackagesOnDemand = false;
        g_events = nullptr;
        g_traces = nullptr;
    }

    // Whether a trace line of either port contains the text.
    bool Traced(const std::string& part)
    {
        for (const std::string& line : traces) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> Packages()
    {
        // Gives one entry per logged command line, in order. When no package was touched the log
        // doesn't exist, and the result is empty.
        std::vector<std::string> out;
        std::ifstream in(root / "var/log/pkgloader.log");
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // RIP is missing here because its root doesn't exist until a table message creates it, and
    // GetRIPServer would give null. The other protocols left out start without being enabled here.
    void EnableAll(EProtocolServer& s)
    {
        GetBGPServer(s)->SetEnabled(true);
        GetOSPFServer(s)->SetEnabled(true);
        GetLDPServer(s)->SetEnabled(true);
        GetPIMSMServer(s)->SetEnabled(true);
        GetOSPF3Server(s)->SetEnabled(true);
        GetRSVPServer(s)->SetEnabled(true);
        GetRIPngServer(s)->SetEnabled(true);
        GetIGMPServer(s)->SetEnabled(true);
        GetMLDServer(s)->SetEnabled(true);
        GetSTPServer(s)->SetEnabled(true);
        GetEIGRPServer(s)->SetEnabled(true);
        GetBFDServer(s)->SetEnabled(true);
        GetLSPOAMServer(s)->SetEnabled(true);
        GetCFMServer(s)->SetEnabled(true);
        GetLACPServer(s)->SetEnabled(true);
        GetTPOAMServer(s)->SetEnabled(true);
        GetELMIServer(s)->SetEnabled(true);
        GetLISPServer(s)->SetEnabled(true);
        GetOpenFlowServer(s)->SetEnabled(true);
        GetISISServer(s)->SetEnabled(true);
        GetOAMServer(s)->SetEnabled(true);
    }
    void AllStats(int port)
    {
        // Asks for every type from 1 to 22. Some of these calls add no list, as the test of the
        // LISP and LSPOAM lists shows.
        for (int type = 1; type <= 22; ++type) servers[port]->CreateGlobalStatList(&ports[port].GetStatLists(), type);
    }
    bool Start(int port, const char* name) { return servers[port]->StartProtocol(EmProto_EGlobalMessage(), name); }

    // Declared first, so that the temporary root exists before the ports and servers are built and
    // is removed after they are gone.
    testsupport::TemporaryRoot root{{"/opt/bin", "/var/log"}};
    Journal journal;
    std::vector<std::string> traces;
    std::vector<EmProto_eHal::EmProto_EOutgoingMessage> events;
    EPort ports[2];
    std::unique_ptr<EProtocolServer> servers[2];
};

// Every row of the start table: what the handler saw right after its start.
TEST_F(ProtocolServerTest, EveryStartRowStartsItsHandlerAndSendsItsStartEvent)
{
    // cpfOnly marks a protocol that is refused outside CPF mode, startEvent one whose handler gets
    // a replace event (type 2) right after its start, and stats one that is handed a statistics
    // list.
    struct Row {
        const char* name;
        bool cpfOnly;
        bool startEvent;
        bool stats;
    };
    const Row rows[] = {
        {"BGP", false, false, true},     {"OSPF", false, false, true},   {"LDP", false, false, true},
        {"AVB", true, false, false},     {"PCEP", false, false, false},  {"PIMSM", false, false, true},
        {"OSPF3", false, false, true},   {"RSVP", false, true, true},    {"RIPNG", false, false, false},
        {"IGMP", false, false, true},    {"MLD", false, false, true},    {"RIP", false, true, false},
        {"STP", false, true, false},     {"EIGRP", false, true, true},   {"BFD", false, true, true},
        {"LSPOAM", false, true, false},  {"CFM", false, true, true},     {"LACP", false, true, true},
        {"MPLS-TP", false, true, true},  {"ELMI", false, true, true},    {"LISP", false, true, false},
        {"OpenFlow", false, true, false}, {"ISIS", false, false, true},  {"OAM", false, true, true},
        {"DOTONEX", false, false, false}, {"NETCONF", true, false, false}, {"BONDEDGRE", true, false, false},
    };
    EnableAll(*servers[0]);
    AllStats(0);
    long processors = 0;
    EProtocolServerHost host;
    // The callback stands for the host's own server and keeps the processor count it is given. It
    // refers to a local variable, so SetHost({}) at the end of the test has to remove it before
    // that variable goes.
    host.startProtocolServer = [&](long n, bool) { processors = n; };
    EProtocolServer::SetHost(host);
    // CPF mode is on for the first pass, because AVB, NETCONF and BONDEDGRE start in no other.
    ports[0].SetCPFMode();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        journal.lines.clear();
        EXPECT_TRUE(Start(0, row.name));
        // RSVP, for example, must give exactly "RSVP start stats" and then "RSVP event 2".
        // Comparing the whole journal also catches a wrong order or an extra line.
        std::vector<std::string> expected{std::string(row.name) + " start" + (row.stats ? " stats" : "")};
        if (row.startEvent) expected.push_back(std::string(row.name) + " event 2");
        EXPECT_EQ(journal.lines, expected);
    }
    EXPECT_EQ(processors, 0) << "in CPF mode the host's server is not started";
    ports[0].ClearCPFMode();
    // DOTONEX still runs from the loop, and a second start would be refused as already started.
    // After the stop it starts again outside CPF mode, and this time the host is called.
    servers[0]->StopProtocol("DOTONEX");
    EXPECT_TRUE(Start(0, "DOTONEX"));
    EXPECT_EQ(processors, sysconf(_SC_NPROCESSORS_ONLN));
    for (const Row& row : rows) {
        if (row.cpfOnly) {
            // Stopped first, so that the refusal comes from the mode and not from the protocol
            // still running.
            servers[0]->StopProtocol(row.name);
            EXPECT_FALSE(Start(0, row.name)) << row.name << " outside CPF mode";
        }
    }
    EProtocolServer::SetHost({});
}

// Each refusal is set up so that one condition is missing while the others hold, and the trace
// text then tells which check answered.
TEST_F(ProtocolServerTest, RefusedStartsAnswerFalseAndTraceWhy)
{
    // The statistics exist but BGP was not enabled, so being disabled is the one reason left.
    AllStats(0);
    EXPECT_FALSE(Start(0, "BGP"));
    EXPECT_TRUE(Traced("BGP Protocol Handler not started because it's not enabled\n"));
    EXPECT_FALSE(servers[0]->IsProtocolRunning("BGP"));
    GetISISServer(*servers[1])->SetEnabled(true);
    // A port builds its global lists when it is made; without IS-IS's:
    RemoveStatList(ports[1].GetStatLists(), EmProto_EStatId("EHAL", "ISIS"));
    EXPECT_FALSE(Start(1, "ISIS"));
    EXPECT_TRUE(Traced("ISIS Protocol Handler could not be started since global stats don't exist\n"));
    GetLISPServer(*servers[1])->SetEnabled(true);
    EXPECT_TRUE(Start(1, "LISP")) << "LISP needs no global statistics";
    GetOSPFServer(*servers[0])->SetEnabled(true);
    EXPECT_TRUE(Start(0, "OSPF"));
    EXPECT_FALSE(Start(0, "OSPF"));
    EXPECT_TRUE(Traced("Unable to Start Protocol OSPF because it was already started\n"));
    // E-CPRI has no row in the start table and is traced as unrecognized. Static is refused in the
    // same way for the caller, with false.
    EXPECT_FALSE(Start(0, "E-CPRI"));
    EXPECT_TRUE(Traced("ProtocolServer is unable to start Protocol (E-CPRI) - Unrecognized Protocol\n"));
    EXPECT_FALSE(Start(0, "Static"));
    EXPECT_FALSE(servers[0]->StopProtocol("BGP"));
    EXPECT_TRUE(Traced("Unable to Stop Protocol BGP, it is not running\n"));
    // The refused second start must not have started another handler: the journal holds the line
    // of the first start and no more.
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "OSPF start stats"), 1);
}

TEST_F(ProtocolServerTest, UseCountsLoadAndDeletePackagesOnFirstAndLastPort)
{
    loadPackagesOnDemand = true;
    for (int i = 0; i < 2; ++i) {
        EnableAll(*servers[i]);
        AllStats(i);
        EXPECT_TRUE(Start(i, "BGP"));
        EXPECT_TRUE(Start(i, "LSPOAM"));
    }
    // Four starts on two ports give three loads: LSPOAM needs two packages, and the second port
    // finds everything loaded. When the last user goes, LSPOAM's two packages are deleted in the
    // reverse order of loading.
    EXPECT_EQ(Packages(), (std::vector<std::string>{"load bgpd", "load lspoam", "load lspoamd"}));
    EXPECT_TRUE(servers[0]->StopProtocol("BGP"));
    EXPECT_TRUE(servers[0]->StopProtocol("LSPOAM"));
    EXPECT_EQ(Packages().size(), 3u) << "port 2 still uses both";
    EXPECT_TRUE(servers[1]->StopProtocol("BGP"));
    servers[1]->Shutdown();  // stops LSPOAM and releases its use
    EXPECT_EQ(Packages(), (std::vector<std::string>{"load bgpd", "load lspoam", "load lspoamd", "delete bgpd",
                                                    "delete lspoamd", "delete lspoam"}));
    // A disabled start takes and releases its use: load then delete.
    GetLDPServer(*servers[0])->SetEnabled(false);
    EXPECT_FALSE(Start(0, "LDP"));
    const auto all = Packages();
    // The log holds six older lines by now, so the last two are those of the refused LDP start.
    EXPECT_EQ(std::vector<std::string>(all.end() - 2, all.end()),
              (std::vector<std::string>{"load ldpd", "delete ldpd"}));
}

// The answer is the number of other ports using the name, so 0 means the first user on an add and
// the last one on a release. Traced for X: port 1 adds (0), port 2 adds (1), port 2 releases (1
// left), port 1 releases (0 left).
TEST_F(ProtocolServerTest, CountDaemonUseTable)
{
    EXPECT_EQ(servers[0]->CountDaemonUse("X", true), 0u);
    EXPECT_EQ(servers[1]->CountDaemonUse("X", true), 1u);
    EXPECT_EQ(servers[1]->CountDaemonUse("X", false), 1u);
    EXPECT_EQ(servers[0]->CountDaemonUse("X", false), 0u);
    EXPECT_EQ(servers[0]->CountDaemonUse("X", false), 0u) << "absent";
    // With port number 0 the second add answers 0 again, so a use by such a port doesn't show in
    // the count.
    ports[0].SetPortNumber(0);
    EXPECT_EQ(servers[0]->CountDaemonUse("Y", true), 0u);
    EXPECT_EQ(servers[0]->CountDaemonUse("Y", true), 0u);
}

TEST_F(ProtocolServerTest, StopAllLeavesAVBAndResetDeletesWithoutStop)
{
    EnableAll(*servers[0]);
    AllStats(0);
    // AVB starts in CPF mode alone, and it has to be running to show that StopAllProtocols passes
    // it over.
    ports[0].SetCPFMode();
    Start(0, "AVB");
    Start(0, "BGP");
    Start(0, "OSPF");
    journal.lines.clear();
    servers[0]->StopAllProtocols();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"BGP stop", "OSPF stop"}));
    EXPECT_TRUE(servers[0]->IsProtocolRunning("AVB"));
    // Reset takes the handlers away, AVB included, without calling their Stop, so the journal
    // keeps its two lines. A later stop of BGP then finds nothing running.
    servers[0]->Reset();
    EXPECT_FALSE(servers[0]->HasRunningProtocols());
    EXPECT_EQ(journal.lines.size(), 2u) << "reset stops nothing";
    EXPECT_FALSE(servers[0]->StopProtocol("BGP"));
}

// The form in which a request record travels, both attached to a table or start message and as the
// body of a protocol message.
EmProto_EBlob Archived(const EmProto_EESData& es)
{
    EmProto_EBlob blob;
    es.ToBlob(blob);
    return blob;
}

// Builds a message from bare commands that share one component id and carry no data. It suits
// tests that look at how a table is routed or answered, not at what the commands change.
EmProto_ETableMessage TableWith(const std::string& table, const std::vector<int>& types)
{
    EmProto_ECommandLog log;
    for (int t : types) {
        ESingleCommand c;
        c.SetType(t);
        c.SetMultiComponentId(EmProto_EMultiComponentId(std::vector<uint32_t>{1}, {2}));
        log.AddCommand(0, c);
    }
    return configtest::TableMessage(table, log);
}

// CFM's commands on its bridge list: an add of a new bridge (type 5), a
// remove of bridge 1 (type 6).
EmProto_ETableMessage CFMBridgeTable(const std::vector<int>& types)
{
    EmProto_ECommandLog log;
    for (int t : types) {
        // An add carries an archived bridge and names no id, leaving the number to the root. A
        // remove carries no data and names bridge 1, the number that the first added bridge gets.
        const EmProto_EBlob data = t == 5 ? configtest::Archived(CFM::ConfigCFMBridge()) : EmProto_EBlob();
        log.AddCommand(0, configtest::Command(t, {101}, t == 5 ? std::vector<uint32_t>{} : std::vector<uint32_t>{1}, data));
    }
    return configtest::TableMessage("CFM", log);
}

size_t CFMBridges(EProtocolServer& server) { return GetCFMServer(server)->GetBridgeList().GetCount(); }

TEST_F(ProtocolServerTest, RemoveIsDeliveredBeforeTheRootAppliesIt)
{
    EnableAll(*servers[0]);
    AllStats(0);
    Start(0, "CFM");
    journal.lines.clear();
    // The add creates bridge 1 and the remove takes it away again within one message. The journal
    // shows one event for each in log order, and the empty list shows that the remove was applied
    // as well as delivered.
    EmProto_ETableMessage m = CFMBridgeTable({5, 6});
    EXPECT_EQ(servers[0]->ProcessTableMessage(m), 0);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"CFM event 5", "CFM event 6"}));
    EXPECT_EQ(CFMBridges(*servers[0]), 0u);
}

// A table message is outside input, in whichever form the protocol's root
// takes its commands (CFM's one event for the message, OSPF's link-state
// event per command): a command whose data does not read is refused and
// reaches no handler, the next applies, and nothing escapes the server.
TEST_F(ProtocolServerTest, ACommandThatDoesNotReadIsRefusedInEitherForm)
{
    EnableAll(*servers[0]);
    AllStats(0);
    Start(0, "CFM");
    Start(0, "OSPF");
    journal.lines.clear();
    const EmProto_EBlob unreadable("0 ", 2);  // version 0: no version of any class

    EmProto_ECommandLog cfm;
    // The unreadable command stands first in each log, so the good one behind it also proves that
    // a refusal doesn't end the message.
    cfm.AddCommand(0, configtest::Command(5, {101}, {}, unreadable));
    cfm.AddCommand(0, configtest::Command(5, {101}, {}, configtest::Archived(CFM::ConfigCFMBridge())));
    EXPECT_NO_THROW(servers[0]->ProcessTableMessage(configtest::TableMessage("CFM", cfm)));
    EXPECT_EQ(CFMBridges(*servers[0]), 1u);

    EmProto_ECommandLog ospf;
    ospf.AddCommand(0, configtest::Command(5, {0, 1}, {}, unreadable));
    ospf.AddCommand(0, configtest::Command(5, {0, 1}, {}, configtest::Archived(EOSPFRouter())));
    EXPECT_NO_THROW(servers[0]->ProcessTableMessage(configtest::TableMessage("OSPF", ospf)));
    EXPECT_EQ(GetOSPFServer(*servers[0])->GetRouterList().Size(), 1u);
    // Two commands went to each protocol and one event came out of each: the refused command left
    // no trace in the journal.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"CFM event 5", "OSPF event 5"}));
}

// Covers what the flag of an attached request changes. The mode sits above the two lowest bits,
// and the bit of value 2 asks for an answer, so (2u << 2) | 2u is 10: mode 2 with an answer
// wanted.
TEST_F(ProtocolServerTest, EventServiceModes)
{
    struct Case {
        const char* table;
        bool running;
        uint32_t flag;
        std::vector<std::string> journal;
        int replies;
    };
    const Case cases[] = {
        // Mode 2 with the answer bit: handed over, events delivered.
        {"CFM", true, (2u << 2) | 2u, {"CFM request 7", "CFM event 5"}, 0},
        // Mode 2 without the answer bit: not handed over.
        {"CFM", true, 2u << 2, {"CFM event 5"}, 0},
        // Other modes: handed over, no events.
        {"CFM", true, 3u << 2, {"CFM request 7"}, 0},
        // Not running, answer asked.
        {"CFM", false, (2u << 2) | 2u, {}, 1},
        // No protocol of that table.
        {"E-CPRI", false, (2u << 2) | 2u, {}, 1},
    };
    EnableAll(*servers[0]);
    AllStats(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.flag));
        // Brings every case to the same state. The stop answers false when CFM isn't running,
        // which doesn't matter here.
        servers[0]->StopProtocol("CFM");
        if (c.running) Start(0, "CFM");
        // The server lives through all the cases, so its bridges pile up and each case compares
        // with the count from just before its message.
        const size_t bridges = CFMBridges(*servers[0]);
        journal.lines.clear();
        events.clear();
        EmProto_ETableMessage m = std::string(c.table) == "CFM" ? CFMBridgeTable({5}) : TableWith(c.table, {5});
        EmProto_EESData es;
        es.instance = 7;
        es.flag = c.flag;
        m.SetES(1, Archived(es));
        servers[0]->ProcessTableMessage(m);
        EXPECT_EQ(journal.lines, c.journal);
        // A reply is expected when no running handler can take the request but an answer was asked
        // for: CFM stopped, or a table that has no protocol.
        EXPECT_EQ(static_cast<int>(events.size()), c.replies);
        if (std::string(c.table) == "CFM") {
            EXPECT_EQ(CFMBridges(*servers[0]), bridges + 1) << "commands always apply";
        }
    }
}

TEST_F(ProtocolServerTest, RipRootIsCreatedOnceAndAgainAfterReset)
{
    // This root is made on demand, so it is null until the first RIP table message. Callers of
    // GetRIPServer must allow for that.
    EXPECT_EQ(GetRIPServer(*servers[0]), nullptr);
    servers[0]->ProcessTableMessage(TableWith("RIP", {5}));
    ERIPServer* first = GetRIPServer(*servers[0]);
    ASSERT_NE(first, nullptr);
    // The switch serves as a mark on this root: it survives the second message, which shows that
    // the root was kept and not replaced.
    first->SetEnabled(true);
    servers[0]->ProcessTableMessage(TableWith("RIP", {7}));
    EXPECT_EQ(GetRIPServer(*servers[0]), first);
    EXPECT_TRUE(first->IsEnabled());
    servers[0]->Reset();
    servers[0]->ProcessTableMessage(TableWith("RIP", {5}));
    // After the reset a new root could lie at the old address, so comparing pointers would prove
    // nothing. The cleared switch is what shows that it is a different root.
    ASSERT_NE(GetRIPServer(*servers[0]), nullptr);
    EXPECT_FALSE(GetRIPServer(*servers[0])->IsEnabled()) << "a new root after the reset";
}

TEST_F(ProtocolServerTest, IpAddressTableOperations)
{
    EmProto_ETableMessage m;
    m.SetTableName("IPADDRESSTABLE");
    // Operation 1 is missing from the list because it needs an archive. It is tried below and is
    // the one that answers 1.
    const struct {
        uint32_t op;
        int answer;
    } cases[] = {{0, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {9, 0}};
    for (const auto& c : cases) {
        m.SetOperation(c.op);
        EXPECT_EQ(servers[0]->ProcessTableMessage(m), c.answer) << c.op;
    }
    // Operation 1 with the archive of an empty table.
    EmProto_EIPAddressTable empty;
    EmProto_EArchive ar;
    // Storing mode is set before the table writes itself, and the bytes are then taken out as the
    // blob that goes with operation 1.
    ar.SetMode(EmProto_EArchive::kModeStoring);
    empty.SerializeOut(ar);
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    m.Set(1, blob);
    EXPECT_EQ(servers[0]->ProcessTableMessage(m), 1);
    // A torn archive leaves the table as it was and answers 0.
    m.Set(1, EmProto_EBlob());
    EXPECT_EQ(servers[0]->ProcessTableMessage(m), 0);
}

TEST_F(ProtocolServerTest, IsisAndOamTablesAnswerOne)
{
    EXPECT_EQ(servers[0]->ProcessTableMessage(TableWith("OAM", {5})), 1);
    // The link OAM root took the add, which named no list of its own.
    EXPECT_EQ(GetOAMServer(*servers[0])->GetLinkList().GetCount(), 0u);
    // An ISIS message without any command still answers 1, so the answer follows from the table
    // and not from what was applied. AVB, by contrast, answers 0.
    EXPECT_EQ(servers[0]->ProcessTableMessage(TableWith("ISIS", {})), 1);
    EXPECT_EQ(servers[0]->ProcessTableMessage(TableWith("AVB", {5})), 0);
}

// A replace of the root itself, carrying the root's switch, on `path`: a
// recording root's archive is the switch alone, a multicast root's its whole
// archive.
EmProto_ETableMessage SwitchOn(const std::string& table, const std::vector<uint32_t>& path)
{
    ESingleCommand command;
    command.SetType(2);
    if (!path.empty()) {
        // The last number of the path becomes the one selected id and those before it the path to
        // it, so {0} turns into an empty path with the id 0. An empty path skips this, since it
        // has no last element, and the command keeps its default id.
        command.SetMultiComponentId(EmProto_EMultiComponentId(std::vector<uint32_t>(path.begin(), path.end() - 1),
                                                              std::vector<uint32_t>{path.back()}));
    }
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    if (table == "MLD" || table == "IGMP") {
        // Both multicast roots are built and enabled, but just the one that the table names is
        // written to the archive.
        EMLDServer mld;
        EIGMPv3Server igmp;
        mld.SetEnabled(true);
        igmp.SetEnabled(true);
        table == "MLD" ? mld.SerializeOut(ar) : igmp.SerializeOut(ar);
    } else if (table == "EIGRP") {
        EIGRP::ConfigEigrpServer eigrp;
        eigrp.SetEnabled(true);
        eigrp.SerializeOut(ar);
    } else if (table == "BFD") {
        BFD::ConfigBFDServer bfd;
        bfd.SetEnabled(true);
        bfd.SerializeOut(ar);
    } else {
        ar << true;
    }
    // The archive is written straight into the command's own data, so this has to happen before
    // the command is added to the log.
    ar.GetBlob(command.GetDataRef());
    EmProto_ECommandLog log;
    log.AddCommand(0, command);
    return configtest::TableMessage(table, log);
}

// The same replace is sent on the right path and on the wrong one. On the wrong one the root must
// stay disabled, even though the archive it carries is in order.
TEST_F(ProtocolServerTest, RootsTakeTheirSwitchOnlyOnTheirOwnPath)
{
    struct Case {
        const char* table;
        std::vector<uint32_t> path;
        bool enabled;
    };
    // The multicast roots are the one id 0; the others are the empty path.
    const Case cases[] = {
        {"MLD", {0}, true}, {"MLD", {}, false},
        {"IGMP", {0}, true}, {"IGMP", {}, false}, {"BFD", {}, true},  {"BFD", {0}, false},
        {"EIGRP", {}, true}, {"EIGRP", {0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.path.empty() ? " {}" : " {0}"));
        // A fresh server for each case, because a switch turned on by one case would still be on
        // in the next and hide a refusal.
        EProtocolServer server(&ports[0]);
        server.ProcessTableMessage(SwitchOn(c.table, c.path));
        const std::string table = c.table;
        const bool enabled = table == "MLD"    ? GetMLDServer(server)->IsEnabled()
                             : table == "IGMP" ? GetIGMPServer(server)->IsEnabled()
                             : table == "BFD"  ? GetBFDServer(server)->IsEnabled()
                                               : GetEIGRPServer(server)->IsEnabled();
        EXPECT_EQ(enabled, c.enabled);
    }
    EmProto_EComponentId path;
    GetLDPServer(*servers[0])->GetComponentId(path);
    EXPECT_EQ(path.AsVector(), std::vector<uint32_t>{0});
    // The path still holds the 0 that LDP wrote. It must come back empty, so GetComponentId
    // replaces what it is given and doesn't add to it.
    GetBFDServer(*servers[0])->GetComponentId(path);
    EXPECT_TRUE(path.AsVector().empty());
}

TEST_F(ProtocolServerTest, InterfaceTableMessageIsNotedOnALineOfItsOwn)
{
    ::testing::internal::CaptureStdout();
    // No protocol handles this table: the message is noted on standard output and answered with 0.
    // The comparison below is exact, with the two spaces and the newline.
    EXPECT_EQ(servers[0]->ProcessTableMessage(TableWith("INTERFACEMANAGER", {})), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Processing  InterfaceTable Msg\n");
}

TEST_F(ProtocolServerTest, GlobalStatListsOfLispAndLspOamAreNeverAdded)
{
    // A separate set of lists, because the port already has lists of its own and the count would
    // not start from zero.
    EmProto_EStatLists lists;
    servers[0]->CreateGlobalStatList(&lists, 1);
    servers[0]->CreateGlobalStatList(&lists, 1);
    servers[0]->CreateGlobalStatList(&lists, 20);
    servers[0]->CreateGlobalStatList(&lists, 22);
    servers[0]->CreateGlobalStatList(&lists, 5);
    // Five calls leave one list: the repeated type 1 adds no second one, and the types 20, 22 and
    // 5 add none.
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_NE(FindStatList(lists, EmProto_EStatId("EHAL", "BGP")), nullptr);
}

}  // namespace

namespace {

// Follows start and stop messages first, then client requests to a protocol that isn't running.
// Type 3 starts, type 4 stops, and type 7 is refused with a trace line.
TEST_F(ProtocolServerTest, StartStopMessagesAndBlockingRequests)
{
    EnableAll(*servers[0]);
    AllStats(0);
    EmProto_EESData es;
    es.instance = 9;
    es.flag = EmProto_EESData::kFlagBlocking;
    EmProto_EGlobalMessage start;
    start.SetType(3);
    // The blocking request travels with the start message, and the server answers it itself. BGP
    // gets no start event, so no event has to pass through the handler before the client hears
    // back.
    start.SetES(1, Archived(es));
    EXPECT_TRUE(servers[0]->ProcessStartStopMessage(start, "BGP"));
    EXPECT_EQ(events.size(), 1u) << "the blocking start is answered at once";
    EmProto_EGlobalMessage other;
    other.SetType(7);
    EXPECT_FALSE(servers[0]->ProcessStartStopMessage(other, "BGP"));
    EXPECT_TRUE(Traced("ProtocolServer expected a Start/Stop Command\n"));
    EmProto_EGlobalMessage stop;
    stop.SetType(4);
    EXPECT_TRUE(servers[0]->ProcessStartStopMessage(stop, "BGP"));
    EXPECT_FALSE(servers[0]->HasRunningProtocols());

    // A request for a protocol that does not run: one reply when asked for.
    EmProto_eHal::EmProto_EProtocolMessage request;
    request.Set(EmProto_eHal::EmProto_EProtocolMessage::kTypeESData, Archived(es));
    request.GetProtocolName() = EmProto_eHal::EProtocolName("OSPF");
    // Cleared so that the count covers requests alone. The blocking request to OSPF, which isn't
    // running, gives one reply, and the same request with flag 0 leaves the count at 1. The call
    // returns false both times.
    events.clear();
    EXPECT_FALSE(servers[0]->DispatchProtocolMessage(request, EmProto_eHal::EmProto_EClientID()));
    EXPECT_EQ(events.size(), 1u);
    es.flag = 0;
    request.Set(EmProto_eHal::EmProto_EProtocolMessage::kTypeESData, Archived(es));
    EXPECT_FALSE(servers[0]->DispatchProtocolMessage(request, EmProto_eHal::EmProto_EClientID()));
    EXPECT_EQ(events.size(), 1u);
    // A torn request record is dropped.
    request.Set(EmProto_eHal::EmProto_EProtocolMessage::kTypeESData, EmProto_EBlob());
    EXPECT_FALSE(servers[0]->DispatchProtocolMessage(request, EmProto_eHal::EmProto_EClientID()));
}

}  // namespace
