// The LISP handler on the port lab against locsepd's stand-in on a loopback
// port: the shared link, the start-up configuration and its cascades,
// configuration events, learned-information requests and their replies,
// trace levels, the UDP 4342 filter and the restart of the daemon by the
// last stop.
#include <gtest/gtest.h>

#include <regex>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <list>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eClientID.h"
#include "eDaemonClientBodies.h"
#include "eConfigEvent.h"
#include "eEventDataFamily.h"
#include "eDaemonTranscript.h"
#include "eFakeDaemon.h"
#include "eLISPLearnedParams.h"
#include "eLISPProtocol.h"
#include "eLISPProtocolHandler.h"
#include "eLISPServer.h"
#include "eOutgoingProtocolMessage.h"
#include "eProtocolMessage.h"
#include "eWireBytes.h"
#include "hostReplies.h"
#include "learnedRelayGolden.h"
#include "lispStandIn.h"
#include "lispTestSupport.h"
#include "recordingFilterManager.h"
#include "testsupport/eventually.h"
#include "testsupport/netlab.h"
#include "testsupport/sourceTree.h"
#include "testsupport/portLab.h"
#include "testsupport/temporaryRoot.h"

namespace lisp_handler_test {

using namespace LISP;
using lisptest::Ip;
using Path = std::vector<uint32_t>;
using Lines = std::vector<std::string>;

// One port with LISP: router 1 (enabled) with interface 1 on port interface
// "eth-1" and EID table 1 (instance 5) holding one of each of its four
// kinds, the local range with an address locator; router 2 disabled; site
// ranges 1 (enabled) and 2 (disabled); burst words 1 to 7.
struct LispPort : testsupport::PortLab<ConfigLISPServer> {
    // With withTree false the port has no routers or site ranges, so a start sends only the trace
    // level and one port parameter message. Router(), Table(), Interface() and Local() need the
    // filled tree.
    explicit LispPort(uint32_t number, bool withTree = true) : PortLab(number, "LISP")
    {
        // Port interface names are looked up through this table: the tests that blank a
        // description in it get a null pointer result for the interface's enable.
        Root().SetInterfaceTable(&Interfaces());
        if (withTree) Fill();
    }
    // Builds the tree from the top down. Each Add call returns an id, and the object fetched back
    // by that id is the one that gets the children, so they hang below the stored object and not
    // below the local value. The first object of each list gets id 1, which the accessors below
    // and the expected records rely on.
    void Fill()
    {
        // The burst words go in through ProcessEdit, one field at a time, as an edit of the server
        // object would bring them.
        ConfigLISPServer& root = Root();
        static const uint32_t kWords[] = {1, 2, 3, 4, 5, 6, 7};
        // The loop takes the burst fields as consecutive numbers and uses the distance from the
        // first as index into kWords. The first field gets 1, the next 2, up to 7 for the last, so
        // a swapped pair shows in the message. A field added to this range needs another word in
        // kWords.
        for (uint32_t f = ConfigLISPServer::kFieldIpv4MapRegisterBurst; f <= ConfigLISPServer::kFieldBurstInterval; ++f) {
            EmProto_EArchive ar;
            ar.SetMode(EmProto_EArchive::kModeStoring);
            ar << kWords[f - ConfigLISPServer::kFieldIpv4MapRegisterBurst];
            EmProto_EBlob blob;
            ar.GetBlob(blob);
            // A second archive is needed because the first one is in storing mode; its bytes are
            // handed over as a blob and read back in loading mode.
            EmProto_EArchive in;
            in.SetMode(EmProto_EArchive::kModeLoading);
            in.SetBuffer(blob, false);
            const std::vector<uint32_t> fields{f};
            root.ProcessEdit(fields.begin(), fields.end(), in);
        }
        ConfigLISPRouter r;
        r.SetEnabled(true);
        ConfigLISPRouter& router = *root.GetRouterList().GetByID(root.AddRouter(r));
        ConfigLISPInterface i;
        i.SetEnabled(true);
        // The interface refers to the port interface by the item id that AddPortInterface returns,
        // not by the name. The handler finds the name from that id when it builds the message.
        i.SetInterfaceItemId(AddPortInterface("eth-1"));
        router.AddInterface(i);
        ConfigLISPEIDTable t;
        t.SetEnabled(true);
        ERangeListValue ids;
        // Instance ids are a range list read from text, here the single id 5. The live test asks
        // for learned information of this same id.
        ids.FromString("5");
        t.SetInstanceIds(ids);
        ConfigLISPEIDTable& table = *router.GetEIDTableList().GetByID(router.AddEIDTable(t));
        ConfigLISPMAPServerResolverAddress a;
        a.SetEnabled(true);
        a.SetAddress(Ip("198.51.100.9"));
        table.AddMsMrAddress(a);
        ConfigLISPAcceptPrefix prefix;
        prefix.SetEnabled(true);
        table.AddAcceptPrefix(prefix);
        ConfigLISPEIDRangeLocal l;
        l.SetEnabled(true);
        ConfigLISPEIDRangeLocal& local = *table.GetLocalRangeList().GetByID(table.AddLocalRange(l));
        ConfigLISPLocator locator;
        locator.SetEnabled(true);
        locator.SetAddress(Ip("192.0.2.7"));
        local.AddLocator(locator);
        ConfigLISPEIDRangeRemote remote;
        remote.SetEnabled(true);
        table.AddRemoteRange(remote);
        // A default router is disabled. It takes id 2 and is left out of the start's messages,
        // which shows that the walk passes over it; the default site range at the end does the
        // same for its list.
        root.AddRouter(ConfigLISPRouter());
        ConfigLISPAddressRange site;
        site.SetEnabled(true);
        root.AddAddressRange(site);
        root.AddAddressRange(ConfigLISPAddressRange());
    }
    std::unique_ptr<LISPProtocolHandler> MakeHandler()
    {
        // As the protocol server does: a prototype, then its clone runs.
        LISPProtocolHandler prototype(&port, &stats);
        // Clone returns the new handler as a base pointer owned by the caller, and the unique_ptr
        // takes it over. The prototype is destroyed on return, so the clone has to live without
        // it.
        return std::unique_ptr<LISPProtocolHandler>(static_cast<LISPProtocolHandler*>(prototype.Clone()));
    }
    // The result of GetByID is dereferenced unchecked here and in the three accessors below, so
    // the id must exist in the tree.
    ConfigLISPRouter& Router(uint32_t id) { return *Root().GetRouterList().GetByID(id); }
    ConfigLISPEIDTable& Table() { return *Router(1).GetEIDTableList().GetByID(1); }
    ConfigLISPInterface& Interface() { return *Router(1).GetInterfaceList().GetByID(1); }
    ConfigLISPEIDRangeLocal& Local() { return *Table().GetLocalRangeList().GetByID(1); }
    // Joins the port's traces since its creation, without separators because the lines bring their
    // own line ends. Nothing is cleared between steps: a search also finds what an earlier step
    // traced, so a test that needs only new lines has to count, as WalkLines does.
    std::string Traced()
    {
        std::string all;
        for (const std::string& line : host.Traces()) all += line;
        return all;
    }
};

// The name and id identify the client that asks for learned information and to which the replies
// are addressed.
EmProto_eHal::EmProto_EClientID ClientNamed(const std::string& name, int id)
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName(name);
    client.SetId(id);
    return client;
}

// Fixture for a handler that talks to a daemon object in this process over a real loopback TCP
// connection. Messages arrive on other threads, so tests wait with RecordUntil, WaitForKinds or
// Eventually before they compare. The daemon address and the shared link are static to
// LISPProtocolHandler, so each test stops its handlers and TearDown resets the address.
class LispHandlerLab : public ::testing::Test {
protected:
    // The order matters: the temporary root must be in use before the restart scripts go into it,
    // and the daemon must listen and be served before its address is given to the handler class. A
    // handler started earlier would have nothing to join.
    void SetUp() override
    {
        temporary.Use();
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), LISPProtocolHandler::kDaemonName));
        // Port 0 lets the system choose a free port, so tests running at the same time do not
        // collide. Listen returns the chosen number, and a value of 0 or less ends the set-up.
        const int tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        locsepd.Serve(daemon);
        LISPProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    }
    // The address is reset first because it is static: a later test in the same process would
    // otherwise try to join the port that closes here.
    void TearDown() override
    {
        LISPProtocolHandler::ResetDaemonAddress();
        daemon.Close();
    }

    // Reads the log of the restart scripts, one line per call. If no script has run, the file
    // cannot be opened and the list is empty, which is how a test asserts that no restart took
    // place.
    Lines Restarts()
    {
        Lines lines;
        std::ifstream in(root / "opt/locsepd/restart.log");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The stand-in's record from the port's attach on, once it holds `last`.
    Lines RecordUntil(const std::string& last)
    {
        Lines seen;
        // Only the last line is compared, so `last` must name the final line expected; once
        // further lines follow, the condition no longer holds. On a timeout the lines seen so far
        // are returned and the caller's comparison shows what is missing.
        testsupport::Eventually([&] {
            seen = locsepd.Record();
            return !seen.empty() && seen.back().find(last) != std::string::npos;
        });
        return seen;
    }
    // The LISP messages locsepd was sent, as "code/sub-code".
    Lines Kinds()
    {
        Lines kinds;
        for (const EmProto_Sim::DaemonFrame& f : daemon.Frames()) {
            // The length check comes before the reads of bytes 2 and 3, the message's code and
            // sub-code. Frames of other applications, such as the trace level, are not counted, so
            // a start without a tree adds exactly one entry.
            if (f.app == OV_APP_LISP && f.body.size() >= OV_MSG_HDR_LEN) {
                kinds.push_back(std::to_string(f.body[2]) + "/" + std::to_string(f.body[3]));
            }
        }
        return kinds;
    }
    // Payload behind the message header of the latest LISP message with this code and sub-code.
    // Each match overwrites the one before. With no match the result is empty, so callers assert
    // the size before they index into it.
    std::vector<uint8_t> LastPayload(uint8_t code, uint8_t subCode)
    {
        std::vector<uint8_t> payload;
        for (const EmProto_Sim::DaemonFrame& f : daemon.Frames()) {
            if (f.app == OV_APP_LISP && f.body.size() >= OV_MSG_HDR_LEN && f.body[2] == code && f.body[3] == subCode) {
                payload.assign(f.body.begin() + OV_MSG_HDR_LEN, f.body.end());
            }
        }
        return payload;
    }
    // The port's handler started, once locsepd has heard the tree's last
    // message; the record starts anew from there.
    std::unique_ptr<LISPProtocolHandler> StartedAndHeard(LispPort& p)
    {
        auto handler = p.MakeHandler();
        handler->Start();
        // After a failed start there is nothing to wait for; the handler is returned all the same
        // and the caller's assertion on IsStarted reports it.
        if (handler->IsStarted()) {
            // This is the last message of the tree made by Fill, so the port must have been built
            // with its tree. Taking the record before this line arrives would leave part of the
            // start in the next step's record.
            RecordUntil("2/1 interface enable 1.1");
            locsepd.TakeRecord();
        }
        return handler;
    }
    // Waits until at least `n` LISP messages have arrived, counted over all ports on the link.
    bool WaitForKinds(std::size_t n)
    {
        return testsupport::Eventually([&] { return Kinds().size() >= n; });
    }

    testsupport::TemporaryRoot temporary{{"/opt/bin", "/bin", "/var/log", "/shared/port"}, "lispph"};
    // Initialised from `temporary`, so it has to stay declared after it.
    std::filesystem::path root{temporary.Path()};
    EmProto_Sim::EFakeDaemon daemon;
    EmProto_Sim::EMsgStandInDaemon locsepd{lisptest::LocsepdStandInProtocol()};
};

// Packs what has been stored in the archive so far into a client message. The learned-information
// requests are types 95 to 97 with subtype 4; other pairs are passed to show that they are not
// taken as requests.
EmProto_eHal::EmProto_EProtocolMessage ClientMessage(uint32_t type, uint32_t subType, const EmProto_EArchive& ar)
{
    EmProto_EBlob data;
    ar.GetBlob(data);
    EmProto_eHal::EmProto_EProtocolMessage message;
    message.Set(type, data);
    message.SetSubType(subType);
    return message;
}

// Every request body begins with the path of the object it is about, so the archive is returned
// with the path already stored and the caller appends the parameters. {101, 1, 105, 1} is table 1
// of router 1, and {101, 1} is router 1 itself.
EmProto_EArchive Storing(const Path& path)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    EmProto_EComponentId(path).SerializeOut(ar);
    return ar;
}

// Pins the complete start with order, sequence numbers and message sizes, then the second start,
// the filter, a repeated push and the stop, each on the same handler. The later parts depend on
// the earlier ones.
TEST_F(LispHandlerLab, StartSendsTheWholeConfigurationInItsOrderAndOpensUdp4342)
{
    LispPort p(3);
    RecordingFilterManager filters;
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted()) << p.Traced();
    // The trace level first, then the burst words and the enabled site
    // range, then router 1 and below it table, address, accept prefix,
    // local range with its locator, remote range, and the named interface.
    const Lines record = RecordUntil("2/1 interface enable 1.1");
    // The trace level carries no sequence number; numbering begins with the port parameters.
    // Router 2 and site range 2 have no line because they are disabled. Parents come before their
    // children, so the daemon knows a router before it hears of its table.
    const Lines expected = {
        "locsepd port 0 attach",
        "locsepd port 3 trace level 8",
        "locsepd port 3 seq 1 9/12 port parameters (28 bytes) -> 0",
        "locsepd port 3 seq 2 10/1 site range enable 1 (32 bytes) -> 0",
        "locsepd port 3 seq 3 1/1 router enable 1 (16 bytes) -> 0",
        "locsepd port 3 seq 4 3/1 EID table enable 1.1 (100 bytes) -> 0",
        "locsepd port 3 seq 5 4/1 map-server/resolver enable 1.1.1 (96 bytes) -> 0",
        "locsepd port 3 seq 6 8/1 accept prefix enable 1.1.1 (104 bytes) -> 0",
        "locsepd port 3 seq 7 6/1 local range enable 1.1.1 (72 bytes) -> 0",
        "locsepd port 3 seq 8 7/1 locator enable 1.1.1.1 (40 bytes) -> 0",
        "locsepd port 3 seq 9 5/1 remote range enable 1.1.1 (60 bytes) -> 0",
        "locsepd port 3 seq 10 2/1 interface enable 1.1 (148 bytes) -> 0",
    };
    EXPECT_EQ(record, expected);
    const std::vector<uint8_t> burst = LastPayload(OV_LISP_MSG_PORT_PARAMS, OV_LISP_SUB_PORT_BURST);
    // Seven words of four bytes. The assertion has to come first, as the loop reads up to byte 27.
    ASSERT_EQ(burst.size(), 28u);
    // Word i starts at byte 4 * i and holds i + 1: word 3 is at byte 12 and holds 4, the fourth
    // value that Fill stored.
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(EmProto_Wire::Load32(&burst[4 * i]), i + 1) << "word " << i;
    EXPECT_NE(p.Traced().find("Initial Configuration Completed in OvOS LOCSEPD\n"), std::string::npos);
    EXPECT_NE(p.Traced().find("LISP Protocol Handler Started\n"), std::string::npos);

    handler->Start();  // started already: nothing more
    // A second start that sent anything would lengthen the record beyond the lines compared above.
    EXPECT_EQ(locsepd.Record().size(), expected.size());

    // The filter is applied from the class's facts alone, without the running handler, and the
    // recording manager keeps the calls as text. The true adds the filter and the false removes
    // it.
    LISPProtocolHandler::ApplyFilter(LISPProtocolHandler::kFacts, &filters, true);
    LISPProtocolHandler::ApplyFilter(LISPProtocolHandler::kFacts, &filters, false);
    EXPECT_EQ(filters.calls, (Lines{"add udp 4342", "remove udp 4342"}));

    // A push made on its own traces its outcome, as the start's did.
    const auto completed = [&p] {
        const std::string traced = p.Traced(), line = "Initial Configuration Completed in OvOS LOCSEPD\n";
        int n = 0;
        // Each search begins one character behind the last hit, so the count covers the whole text
        // and ends when nothing more is found.
        for (std::size_t at = traced.find(line); at != std::string::npos; at = traced.find(line, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(completed(), 1);
    // SendInitialConfig can be called again on a running handler. It repeats the push and adds a
    // second completion line, where Start on the same handler did nothing.
    EXPECT_EQ(handler->SendInitialConfig(), kSuccess);
    EXPECT_EQ(completed(), 2);

    handler->Stop();
    EXPECT_FALSE(handler->IsStarted());
    EXPECT_EQ(handler->GetAdapter(), nullptr);
    // This was the only handler on the link, so its stop also ends the shared thread.
    EXPECT_EQ(LISPProtocolHandler::CurrentSendRecvThread(), nullptr);
    // Freed at stop: what comes after answers 1 and sends nothing.
    EXPECT_EQ(handler->SetEnabled(p.Router(1), true), kNullPointer);
    EXPECT_EQ(handler->HandleOvMsg(OV_APP_LISP, nullptr, 0), kNullPointer);
}

// Covers the shared link's lifetime: the second start joins the existing connection, the first
// stop leaves it for the other port, and the last stop ends it and restarts the daemon.
TEST_F(LispHandlerLab, TwoPortsShareOneLinkAndTheLastStopRestartsLocsepdOnce)
{
    // Without trees each port sends one LISP message, its port parameters, so two messages mean
    // that both ports have been heard.
    LispPort p3(3, false), p4(4, false);
    auto h3 = p3.MakeHandler();
    auto h4 = p4.MakeHandler();
    h3->Start();
    h4->Start();
    ASSERT_TRUE(h3->IsStarted() && h4->IsStarted());
    EXPECT_EQ(h3->GetSendRecvThread(), h4->GetSendRecvThread());
    // The connections are counted only after both ports' messages have arrived; before that, a
    // second connection might still be on its way and the count of 1 would prove nothing.
    ASSERT_TRUE(WaitForKinds(2));
    EXPECT_EQ(daemon.Connections(), 1);
    h3->Stop();
    EXPECT_NE(LISPProtocolHandler::CurrentSendRecvThread(), nullptr);
    // The other port still uses the daemon, so the stop of port 3 must not restart it.
    EXPECT_EQ(Restarts(), Lines{});
    h4->Stop();
    EXPECT_EQ(LISPProtocolHandler::CurrentSendRecvThread(), nullptr);
    // One stop and one start in this order; a restart for each port would give four lines.
    EXPECT_EQ(Restarts(), (Lines{"stop", "start"}));
}

// Two failure rules of the cascade: a failed table message does not keep its children from being
// sent but gives the result, while a failed locator is only traced and does not change its range's
// result.
TEST_F(LispHandlerLab, CascadesGoOnPastATableFailureAndAreNotStoppedByALocator)
{
    LispPort p(3);
    auto handler = StartedAndHeard(p);
    ASSERT_TRUE(handler->IsStarted());

    // A key longer than the daemon's field fails the table's message; what
    // lies below it is still sent and the table's code is the result.
    p.Table().SetAuthKey(std::string(OV_LISP_KEY_LEN + 1, 'k'));
    // The key is one character over OV_LISP_KEY_LEN, the shortest length that fails. The 10 comes
    // from the table's own message even though everything below it is sent successfully
    // afterwards.
    EXPECT_EQ(handler->SetEnabled(p.Table(), true), kInvalidParameter);
    EXPECT_NE(p.Traced().find("EnableEIDTable (SendEIDTableMsg) Returned 10 (Config Item Has Invalid Parameter "
                              "Values)\n"),
              std::string::npos);
    const Lines below = RecordUntil("5/1 remote range enable");
    // The five are the map-server address, the accept prefix, the local range, its locator and the
    // remote range. The locator is therefore at index 3, directly behind its range, and the table
    // itself has no line.
    ASSERT_EQ(below.size(), 5u);
    EXPECT_NE(below[0].find("4/1 map-server/resolver enable"), std::string::npos);
    EXPECT_NE(below[3].find("7/1 locator enable"), std::string::npos);

    // A locator on an interface the router does not have fails (6); the
    // range's result stays 0.
    locsepd.TakeRecord();
    ConfigLISPLocator bad;
    bad.SetEnabled(true);
    // The router's only interface has id 1, so a locator on interface 99 cannot be resolved and
    // fails before it is sent.
    bad.SetInterfaceAddress(99, 0);
    p.Local().AddLocator(bad);
    // The range is sent again with both of its locators; the failure of the second shows only in
    // the trace.
    EXPECT_EQ(handler->SetEnabled(p.Local(), true), kSuccess);
    EXPECT_NE(p.Traced().find("EnableEIDLocator (SendEIDLocatorMsg) Returned 6 (Unknown Interface)\n"),
              std::string::npos);
    handler->Stop();
}

// Follows the result of ConfigPortParameters when its first message fails. The site range walk
// still begins and, if its first range is enabled, that range's result replaces the failure; if
// the first range is disabled, the failure ends the walk.
TEST_F(LispHandlerLab, AFailingPortParameterMessageEndsTheSiteRangesAtTheirFirstStep)
{
    LispPort p(3);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    // The adapter belongs to the handler and goes away with Stop, so it is not used after that.
    LISPOvOSSendRecvThread* adapter = handler->GetAdapter();
    ASSERT_NE(adapter, nullptr);
    Lines sent;
    // The sink receives each frame in place of the link. Its return value is the outcome of the
    // send: false for the port parameters makes that send fail with kCommunicationFailure, and the
    // other frames succeed. Only the message code is kept, 9 for port parameters and 10 for a site
    // range.
    adapter->GetMessageHandler().SetFrameSink([&](const std::vector<uint8_t>& frame) {
        sent.push_back(std::to_string(frame[OV_MSG_OFF_CODE]));
        return frame[OV_MSG_OFF_CODE] != OV_LISP_MSG_PORT_PARAMS;
    });
    // Site range 1 enabled: sent, and its result is the walk's.
    EXPECT_EQ(adapter->ConfigPortParameters(), kSuccess);
    EXPECT_EQ(sent, (Lines{"9", "10"}));
    // The first range disabled: the failure stands and nothing is sent.
    sent.clear();
    // The enabled state moves from range 1 to range 2. Range 2 would now be sent if the walk got
    // to it, so the missing "10" shows that the walk ended at range 1.
    p.Root().GetAddressRangeList().GetByID(1)->SetEnabled(false);
    p.Root().GetAddressRangeList().GetByID(2)->SetEnabled(true);
    EXPECT_EQ(adapter->ConfigPortParameters(), kCommunicationFailure);
    EXPECT_EQ(sent, Lines{"9"});
    EXPECT_NE(p.Traced().find("ConfigPortParameters (SendPortParameters) Returned 11 (Failed PH<->Daemon "
                              "Communication)\n"),
              std::string::npos);
    handler->Stop();
}

// Every operation a refused send ends is traced under its own label at its
// level; a push whose trace level is refused ends there with its line.
TEST_F(LispHandlerLab, EveryRefusedOperationIsTracedUnderItsLabel)
{
    LispPort p(3);
    auto handler = p.MakeHandler();
    // The handler supplies the port for traces and configuration, but the link is null, so every
    // send is refused with 11. The handler is never started, hence no daemon takes part. It must
    // outlive this adapter.
    LISPOvOSSendRecvThread adapter(handler.get(), nullptr);
    // References into the tree are taken once, and the lambdas below capture them, so the tree
    // must stay unchanged while the cases run.
    ConfigLISPEIDTable& table = p.Table();
    const ConfigLISPAddressRange& site = *p.Root().GetAddressRangeList().GetByID(1);
    const ConfigLISPMAPServerResolverAddress& address = *table.GetMsMrAddressList().GetByID(1);
    const ConfigLISPAcceptPrefix& prefix = *table.GetAcceptPrefixList().GetByID(1);
    const ConfigLISPEIDRangeRemote& remote = *table.GetRemoteRangeList().GetByID(1);
    const ConfigLISPLocator& locator = *p.Local().GetLocatorList().GetByID(1);
    const auto client = ClientNamed("console", 42);
    // The label is the text expected before " Returned", and run performs the one operation that
    // has to trace it.
    struct Case {
        const char* label;
        std::function<int()> run;
    };
    // Labels are compared exactly as traced, including those with no blank before the bracket. A
    // changed spelling in the adapter has to be changed here too.
    const Case cases[] = {
        {"DisableRouter (SendLISPRouterMsg)", [&] { return adapter.Set(p.Router(1), false); }},
        {"EnableLISPSiteEIDRange(SendLISPSiteEIDRange)", [&] { return adapter.Set(site, true); }},
        {"DisableLISPSiteEIDRange(SendLISPSiteEIDRange)", [&] { return adapter.Set(site, false); }},
        {"EnableInterface (SendInterfaceMsg)", [&] { return adapter.Set(p.Interface(), true); }},
        {"DisableInterface (SendInterfaceMsg)", [&] { return adapter.Set(p.Interface(), false); }},
        {"DisableEIDTable(SendEIDTableMsg)", [&] { return adapter.Set(table, false); }},
        {"DisableEIDRangeLocal (SendEIDRangeLocalMsg)", [&] { return adapter.Set(p.Local(), false); }},
        {"EnableEIDRangeRemote (SendEIDRangeRemoteMsg)", [&] { return adapter.Set(remote, true); }},
        {"DisableEIDRangeRemote (SendEIDRangeRemoteMsg)", [&] { return adapter.Set(remote, false); }},
        {"EnableMAPServerResolverAddress (SendMapResolverSettingeMsg)",
         [&] { return adapter.Set(address, true); }},
        {"DisableMAPServerResolverAddress (SendMapResolverSettingeMsg)",
         [&] { return adapter.Set(address, false); }},
        {"EnableMapServerRecord (SendMapServerRecordMsg)", [&] { return adapter.Set(prefix, true); }},
        {"DisableMapServerRecord (SendMapServerRecordMsg)", [&] { return adapter.Set(prefix, false); }},
        {"EnableEIDLocator (SendEIDLocatorMsg)", [&] { return adapter.Set(locator, true); }},
        {"DisableEIDLocator (SendEIDLocatorMsg)", [&] { return adapter.Set(locator, false); }},
        {"ConfigTrace (SendGlobalControlMsg)", [&] { return adapter.ConfigTrace(8); }},
        {"SendLISPGeneralLearnedRequestMsg",
         [&] {
             // Send is the common path for all messages: it takes the label, the trace level for a
             // failure and a function that receives the codec. The request is called through it
             // directly here, without a client message.
             return adapter.Send("SendLISPGeneralLearnedRequestMsg", LISPOvOSSendRecvThread::kFailureLevel,
                                 [&](LISPOvOSMessageHandler& codec) {
                                     return codec.SendLISPGeneralLearnedRequestMsg(p.Router(1), client, 1,
                                                                                   std::list<uint32_t>{1});
                                 });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.run(), kCommunicationFailure);
        // The traces of earlier cases are still in the text, so this check works only because the
        // labels differ from one another.
        EXPECT_NE(p.Traced().find(std::string(c.label) + " Returned 11 (Failed PH<->Daemon Communication)\n"),
                  std::string::npos);
    }
    EXPECT_EQ(adapter.SendInitialConfig(), kCommunicationFailure);
    EXPECT_NE(p.Traced().find("Failed to set up Port Traces in OvOS LOCSEPD\n"), std::string::npos);
    // The port parameters would have been refused as well. That their line is absent shows that
    // the push ended at the trace level and did not try the next step.
    EXPECT_EQ(p.Traced().find("Failed to set Port Parameters in OvOS LOCSEPD\n"), std::string::npos);
}

// Runs configuration events and direct calls in sequence on one handler. The expected record sizes
// depend on where the record was last taken, so a step that is added or moved changes the counts
// behind it.
TEST_F(LispHandlerLab, ConfigurationEventsBecomeDaemonMessages)
{
    LispPort p(3);
    auto handler = StartedAndHeard(p);
    ASSERT_TRUE(handler->IsStarted());
    // Builds one event for several objects below the same parent: {101} with {1, 2} stands for
    // 101.1 and 101.2. The result is 1 for a command type the handler knows, even if it sends
    // nothing for it, and 0 for an unknown one.
    auto event = [&](int type, const Path& parent, const std::vector<uint32_t>& ids) {
        EmProto_eHal::ConfigEventLISP e;
        e.SetCommandType(type);
        e.SetMultiComponentId(EmProto_EMultiComponentId(parent, ids));
        return handler->HandleConfigEvent(e);
    };
    // Disable of two routers: each is told.
    EXPECT_EQ(event(4, {101}, {1, 2}), 1);
    // The wait makes sure that both disables are in the record before it is counted further down.
    RecordUntil("1/2 router disable 2");
    // An edit and a replace send nothing; an unknown type is not handled.
    EXPECT_EQ(event(7, {101}, {1}), 1);
    EXPECT_EQ(event(2, {101}, {1}), 1);
    EXPECT_EQ(event(99, {101}, {1}), 0);
    // Adding a disabled router sends nothing.
    EXPECT_EQ(handler->AddLISPRouter(p.Router(2)), kSuccess);
    // Under a disabled router an interface is not sent (8).
    p.Router(1).SetEnabled(false);
    EXPECT_EQ(handler->SetEnabled(p.Interface(), true), kAncestorNotEnabled);
    // The count also covers the edit, the replace, the unknown type, the add of disabled router 2
    // and the interface under the disabled router: a message from one of them, once recorded,
    // would make it larger than 2.
    EXPECT_EQ(locsepd.TakeRecord().size(), 2u) << "the two router disables only";
    // Router 1 has to be enabled again, or the add further down would send nothing.
    p.Router(1).SetEnabled(true);
    // The remove walk of an interface withdraws it.
    EXPECT_EQ(event(6, {101, 1, 104}, {1}), 1);
    const Lines removed = RecordUntil("2/2 interface disable 1.1");
    EXPECT_EQ(removed.size(), 1u);
    // Adding an enabled router sends it with its cascade: the table and
    // what lies below it, then its named interface.
    locsepd.TakeRecord();
    EXPECT_EQ(event(5, {101}, {1}), 1);
    const Lines added = RecordUntil("2/1 interface enable 1.1");
    // Eight lines: router, table, map-server address, accept prefix, local range, locator, remote
    // range and interface. This is the order of the start without the port parameters and the site
    // range.
    ASSERT_EQ(added.size(), 8u);
    EXPECT_NE(added[0].find("1/1 router enable 1"), std::string::npos);
    EXPECT_NE(added[1].find("3/1 EID table enable 1.1"), std::string::npos);
    // An interface whose port interface has no description is not sent (1).
    p.Interfaces().GetInterface(p.Interface().GetInterfaceItemId())->SetDescription("");
    EXPECT_EQ(handler->SetEnabled(p.Interface(), true), kNullPointer);
    handler->Stop();
}

// The three learned-information requests of router 1 for `client`: 95 for
// table 1 with `param`, 96 with "all", 97 for the instance ids `ids`;
// true when the handler took each.
bool AskLearned(LISPProtocolHandler& handler, const EmProto_eHal::EmProto_EClientID& client,
                const ELISPRemoteEIDRlocLearnedParam& param, const std::list<uint32_t>& ids)
{
    // The stored order is what the handler reads: first the path down to the table, then the
    // parameter.
    EmProto_EArchive remote = Storing({101, 1, 105, 1});
    // `param` is const, so the parameter is serialised from a copy.
    ELISPRemoteEIDRlocLearnedParam copy = param;
    copy.SerializeOut(remote);
    // ProcessClientMessage returns true for a failed request, so "taken" is its negation. The
    // three results are joined only at the end, which lets all three requests go out even if the
    // first one fails.
    const bool remoteTaken = !handler.ProcessClientMessage(ClientMessage(95, 4, remote), client);
    EmProto_EArchive all = Storing({101, 1});
    // The flag behind the path says "all"; when it is true nothing follows it. When it is false,
    // as in the third request, the list of instance ids comes next.
    all << true;
    const bool allTaken = !handler.ProcessClientMessage(ClientMessage(96, 4, all), client);
    EmProto_EArchive some = Storing({101, 1});
    ELISPGeneralLearnedParam general;
    general.ids = ids;
    some << false;
    general.SerializeOut(some);
    const bool someTaken = !handler.ProcessClientMessage(ClientMessage(97, 4, some), client);
    return remoteTaken && allTaken && someTaken;
}

// Follows the requests in both directions: from the client message to the bytes the daemon
// receives, and from the daemon's answer to the event on the port's host. Requests that are
// refused or not recognised are placed in between, so that the counts show they sent nothing.
TEST_F(LispHandlerLab, ClientRequestsReachLocsepdAndTheRepliesTheirClient)
{
    LispPort p(3);
    // The three answers differ in bytes and length, so a reply that is delivered under the wrong
    // subtype shows.
    locsepd.SetLearnedAnswer(OV_LISP_MSG_ROUTER, OV_LISP_SUB_REMOTE_EID_LEARNED, {0xA1, 0xA2});
    locsepd.SetLearnedAnswer(OV_LISP_MSG_ROUTER, OV_LISP_SUB_MS_LEARNED, {0xB1});
    locsepd.SetLearnedAnswer(OV_LISP_MSG_TABLE, OV_LISP_SUB_EID_RLOC_MAP_LEARNED, {0xC1, 0xC2, 0xC3});
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    const auto client = ClientNamed("console", 9);

    // 95: the EID-to-RLOC traffic of table 1, its words in archive order;
    // 96 with "all": one request for every table; 97 with two instance
    // ids: one request each.
    ELISPRemoteEIDRlocLearnedParam param;
    // Four different words, so that a mix-up in their order shows in the payload.
    param.word0 = 0x10;
    param.word1 = 0x11;
    param.word2 = 0x12;
    param.word3 = 0x13;
    // Two blobs of different length, 2 and 3 bytes. They travel one behind the other at the end of
    // the message, as "abxyz".
    param.data0 = EmProto_EBlob(reinterpret_cast<const uint8_t*>("ab"), 2);
    param.data1 = EmProto_EBlob(reinterpret_cast<const uint8_t*>("xyz"), 3);
    EXPECT_TRUE(AskLearned(*handler, client, param, {5, 6}));
    // Not a request: another subtype, another type; a request for a
    // router that does not exist fails.
    EmProto_EArchive all = Storing({101, 1});
    all << true;
    // False here means that the message is not a learned-information request and is left alone; it
    // does not mean success. The request for router 9 below is recognised and fails, and so
    // returns true.
    EXPECT_FALSE(handler->ProcessClientMessage(ClientMessage(96, 3, all), client));
    EXPECT_FALSE(handler->ProcessClientMessage(ClientMessage(94, 4, all), client));
    EmProto_EArchive nobody = Storing({101, 9});
    nobody << true;
    EXPECT_TRUE(handler->ProcessClientMessage(ClientMessage(96, 4, nobody), client));
    // A request cut short of its parameters fails without a message.
    EXPECT_TRUE(handler->ProcessClientMessage(ClientMessage(95, 4, Storing({101, 1, 105, 1})), client));

    // Four replies are due: one for 95, one for 96 and two for 97, which sends a request for each
    // of its two instance ids.
    ASSERT_TRUE(testsupport::Eventually([&] { return p.host.Events().size() >= 4; }));
    const std::vector<uint8_t> traffic = LastPayload(OV_LISP_MSG_TABLE, OV_LISP_SUB_EID_RLOC_MAP_LEARNED);
    // The fixed part plus 2 and 3 bytes of blob data. The offsets read next are within the message
    // only if this holds.
    ASSERT_EQ(traffic.size(), OV_LISP_TREQ_FIXED_LEN + 5u);
    EXPECT_EQ(EmProto_Wire::Load32(&traffic[OV_LISP_LI_ROUTER]), 1u);
    EXPECT_EQ(EmProto_Wire::Load32(&traffic[OV_LISP_TREQ_TABLE]), 1u);
    EXPECT_EQ(EmProto_Wire::Load32(&traffic[OV_LISP_TREQ_WORD1]), 0x11u);
    EXPECT_EQ(EmProto_Wire::Load32(&traffic[OV_LISP_TREQ_WORD2]), 0x12u);
    EXPECT_EQ(std::string(traffic.begin() + OV_LISP_TREQ_DATA, traffic.end()), "abxyz");
    const Lines kinds = Kinds();
    // One request for 96 and two for 97. The messages with the wrong subtype or type and the one
    // for the missing router would otherwise raise these counts.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "1/8"), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "1/10"), 2);
    const std::vector<uint8_t> everything = LastPayload(OV_LISP_MSG_ROUTER, OV_LISP_SUB_REMOTE_EID_LEARNED);
    ASSERT_EQ(everything.size(), std::size_t{OV_LISP_GREQ_LEN});
    // With "all" the instance id stays 0 and the flag is 1, so the daemon can tell it from a
    // request for one id.
    EXPECT_EQ(EmProto_Wire::Load32(&everything[OV_LISP_GREQ_IID]), 0u);
    EXPECT_EQ(EmProto_Wire::Load32(&everything[OV_LISP_GREQ_ALL]), 1u);

    // Each reply to the client as type 5 of its subtype, the bytes behind
    // the client record.
    std::map<uint32_t, std::vector<uint8_t>> replies;
    for (const auto& event : p.host.Events()) {
        const auto message = testsupport::ProtocolMessageOf(event);
        // Other events of the port may be among these; only type 5 carries learned information.
        if (message.GetType() != 5) continue;
        const EmProto_EBlob& data = message.GetData();
        // The two replies to 97 share subtype 47 and carry the same byte, so it does not matter
        // that the later one overwrites the earlier.
        replies[message.GetSubType()].assign(data.GetData(), data.GetData() + data.GetSize());
    }
    // The reply's subtype is the request's type less 50: 95 gives 45, 96 gives 46 and 97 gives 47.
    EXPECT_EQ(replies[45], (std::vector<uint8_t>{0xC1, 0xC2, 0xC3}));
    EXPECT_EQ(replies[46], (std::vector<uint8_t>{0xA1, 0xA2}));
    EXPECT_EQ(replies[47], (std::vector<uint8_t>{0xB1}));
    handler->Stop();
}

TEST_F(LispHandlerLab, TraceLevelsOutsideOneToEightAreSentAsZero)
{
    LispPort p(3, false);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    // Pairs of the level asked and the level the daemon should get. 9 is the first value above the
    // range; 0xFFFFFFFF is far above it as an unsigned number and would be -1 as a signed one, and
    // 0 is expected for either reading.
    for (const auto& [asked, sent] : std::vector<std::pair<uint32_t, int>>{{0, 0}, {9, 0}, {0xFFFFFFFFu, 0}, {8, 8}, {3, 3}}) {
        EEventDataLISP data(asked, EEventDataLISP::kSetTraceLevelEvent);
        EXPECT_EQ(handler->SetTraceLevel(data), 1) << asked;
        const std::string line = "locsepd port 3 trace level " + std::to_string(sent);
        const Lines record = RecordUntil(line);
        // The assertion keeps back() from being called on an empty record if no message arrived in
        // time.
        ASSERT_FALSE(record.empty()) << asked;
        EXPECT_EQ(record.back(), line) << asked;
        // Three rounds in a row expect level 0. Without emptying the record, the line of the round
        // before would satisfy the wait and the new message would go unchecked.
        locsepd.TakeRecord();
    }
    // An event of another kind is not handled, whatever level it carries, and answers 0.
    EEventDataLISP other(3, 0);
    EXPECT_EQ(handler->SetTraceLevel(other), 0);
    handler->Stop();
}

// What each trace level asked sends the daemon and traces, and what a
// stopped handler makes of one: pinned.
TEST_F(LispHandlerLab, TraceLevelTranscriptIsPinned)
{
    LispPort p(3, false);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    std::string transcript;
    std::size_t levels = 0;
    auto sentLevels = [&] {
        std::vector<int> out;
        for (const EmProto_Sim::DaemonFrame& f : daemon.Frames()) {
            // The trace level goes out as a control message with code 4 and the level in its
            // option, not as a LISP message, so Kinds() does not show it.
            if (f.app == OV_APP_CONTROL && f.Code() == 4) out.push_back(f.Option());
        }
        return out;
    };
    // Asks for one level and appends the handler's result and the levels that newly arrived at the
    // daemon. With `sends` false there is no wait, since no message is expected. A failed wait
    // leaves only this lambda, and the test goes on to the comparison.
    auto ask = [&](const std::string& title, uint32_t asked, int kind, bool sends) {
        EEventDataLISP data(asked, kind);
        transcript += "== " + title + " -> " + std::to_string(handler->SetTraceLevel(data)) + "\n";
        if (sends) {
            ASSERT_TRUE(testsupport::Eventually([&] { return sentLevels().size() > levels; })) << title;
        }
        const std::vector<int> sent = sentLevels();
        // `levels` counts those already written, so each level stands under the request that
        // caused it.
        for (; levels < sent.size(); ++levels) transcript += "level " + std::to_string(sent[levels]) + "\n";
    };
    // The start's own level first.
    ASSERT_TRUE(testsupport::Eventually([&] { return !sentLevels().empty(); }));
    transcript += "start level " + std::to_string(sentLevels()[0]) + "\n";
    // The start's own level has just been written and must not appear again under the first
    // request.
    levels = 1;
    // Both ends of the valid range, a value within it, and the nearest values outside on either
    // side.
    for (uint32_t asked : {0u, 1u, 3u, 8u, 9u, 0xFFFFFFFFu}) {
        ask("asked " + std::to_string(asked), asked, EEventDataLISP::kSetTraceLevelEvent, true);
    }
    ask("another kind", 3, 0, false);
    handler->Stop();
    ask("stopped", 3, EEventDataLISP::kSetTraceLevelEvent, false);
    for (const std::string& line : p.host.Traces()) {
        if (line.find("SetTrace") != std::string::npos || line.find("Set Trace") != std::string::npos) {
            // Cutting the line at "LISP" drops the time before it, which differs from run to run
            // and could not be pinned.
            transcript += "trace " + line.substr(line.find("LISP"));
        }
    }
    const std::filesystem::path golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/traceLevelTranscript.txt");
    // With the variable set, the transcript becomes the new expected file and the comparison below
    // passes by itself. The stream is a temporary and is closed at the end of the statement,
    // before the file is opened for reading.
    if (std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr) std::ofstream(golden) << transcript;
    std::ifstream in(golden);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(transcript, expected.str());
}

TEST_F(LispHandlerLab, DaemonFramesOfAnotherApplicationAndCodeElevenTexts)
{
    LispPort p(3, false);
    // The text is given to the daemon before the start and has to come back as a trace of this
    // port.
    locsepd.CueTrace(6, OV_LISP_TRACE_TEXT, 0, "locsepd says hello\n");
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    ASSERT_TRUE(testsupport::Eventually([&] { return p.Traced().find("locsepd says hello\n") != std::string::npos; }));
    // Only the head of the frame is filled and the remaining bytes are zero. The application is
    // not LISP, which alone makes the handler refuse it.
    const uint8_t frame[OV_FRAME_HEAD_LEN] = {OV_APP_EIGRP, 3, 0, OV_MSG_HDR_LEN};
    // Called directly, past the link, so that the result can be checked: 13, which is also traced.
    EXPECT_EQ(handler->HandleOvMsg(OV_APP_EIGRP, frame, OV_FRAME_HDR_LEN), kUnknownOvMsgCode);
    EXPECT_NE(p.Traced().find("HandleOvMsg Returned 13 (Unknown PH<->Daemon Ov Msg Code)\n"), std::string::npos);
    handler->Stop();
}

// Needs no daemon, as nothing here gets as far as a connection. Calls on a handler without an
// adapter answer 1 instead of failing hard, and a stop without a start has no effect.
TEST(LispHandler, ANotStartedHandlerAnswersOneAndStopsQuietly)
{
    LispPort p(3);
    auto handler = p.MakeHandler();
    handler->Stop();
    EXPECT_FALSE(handler->IsStarted());
    EXPECT_TRUE(handler->MatchesProtocolName("LISP"));
    // The name must match as a whole; a longer one that begins with "LISP" is refused.
    EXPECT_FALSE(handler->MatchesProtocolName("LISPX"));
    EXPECT_EQ(handler->GetProtocolName(), "LISP");
    EXPECT_EQ(handler->GetStatList(), &p.stats);
    EXPECT_EQ(handler->SendInitialConfig(), kNullPointer);
    EXPECT_EQ(handler->AddLISPRouter(p.Router(1)), kNullPointer);
    EXPECT_EQ(handler->SetEnabled(p.Interface(), true), kNullPointer);
    // An adapter without a handler answers 1 for each operation, because it has no port to work
    // on. An adapter with a handler but no link gets further and answers 11 when it sends.
    LISPOvOSSendRecvThread orphan(nullptr, nullptr);
    EXPECT_EQ(orphan.Set(p.Router(1), true), kNullPointer);
    EXPECT_EQ(orphan.ConfigTrace(8), kNullPointer);
    EXPECT_EQ(orphan.SendInitialConfig(), kNullPointer);
    // 19 has no text of its own and gets the general one.
    EXPECT_EQ(ResultText(19), std::string("Unclassified Error"));
}

TEST(LispHandler, TheDescriptorMakesTheHandler)
{
    LispPort p(3, false);
    const EProtocolDescriptor d = ProtocolDescriptor();
    // The function object has to be set before it is called in the next line.
    ASSERT_TRUE(d.makeHandler);
    std::unique_ptr<EProtocolHandler> handler(d.makeHandler(&p.port, &p.stats));
    // The descriptor hands out the base type, so the cast is what shows that a LISP handler was
    // made.
    ASSERT_NE(dynamic_cast<LISPProtocolHandler*>(handler.get()), nullptr);
}


// The handler against the real locsepd: the program in a namespace of its
// own (its channel is the fixed 127.0.0.1:3622 there), NSM's stand-in
// reporting the port interface "eth-1" as the namespace's veth end; the
// handler joins from inside the namespace. Every message of the start is
// answered 0, locsepd's log texts come back as code-11 traces, and the
// three learned-information requests come back to the client as 45-47.
// The handler's attach makes locsepd publish its counters into the port
// card's statistics engine: its stand-in runs in an IPC namespace of the
// test's own (its key is the card's one fixed key), which locsepd joins.
class LiveLispHandlerLocsepd : public LispHandlerLab {
protected:
    // Does not call the base SetUp, since the in-process daemon is not used here. The programs
    // start in the order of their needs: NSM, the statistics engine, then locsepd. The test itself
    // enters the namespace last.
    void SetUp() override
    {
        // The skip leaves SetUp at once and the test body does not run. TearDown still does, and
        // finds `inside` empty.
        if (const std::string why = testsupport::NetLabUnavailable(); !why.empty()) GTEST_SKIP() << why;
        temporary.Use();
        // NSM's socket and locsepd's files are below the port card's /tmp.
        ASSERT_TRUE(temporary.MakeFolder("/tmp"));
        // The handler shares one link among the card's ports: the program
        // must run every port (multi-NIC), or frames of port 3 find no port
        // of it and are dropped unanswered.
        ASSERT_TRUE(temporary.MakeFolder("/proc/net") && temporary.Write("/proc/net/multinic_active", "1\n"));
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), LISPProtocolHandler::kDaemonName));
        ASSERT_TRUE(lab.AddNamespace("A") && lab.AddNamespace("F") && lab.Veth("A", "vA", "F", "vF") &&
                    lab.Address("A", "vA", "10.79.7.1/24") && lab.Address("F", "vF", "10.79.7.2/24"))
            << "cannot create the network namespaces";
        const std::string nsm = testsupport::BuildPath(LISP_NSM_FAKE_SERVER);
        const std::string prog = testsupport::BuildPath(LISP_LOCSEPD_BINARY);
        const std::string nsmOut = lab.Dir() + "/nsm.out", out = lab.Dir() + "/locsepd.out";
        // The stand-in serves while its input stays open: a pipe it holds
        // both ends of.
        ASSERT_GT(lab.Fork("A",
                           [&] {
                               int in[2];
                               const int o = open(nsmOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                               // Both pipe ends stay open across the exec, because pipe() does not
                               // mark them to close. The program itself thus holds the writing end
                               // of its own input and never sees its end.
                               if (pipe(in) != 0 || o < 0) return 1;
                               dup2(in[0], 0), dup2(o, 1), dup2(o, 2);
                               execl(nsm.c_str(), nsm.c_str(), "--bind", "eth-1=vA", static_cast<char*>(nullptr));
                               // Reached only if execl fails, as it does not return otherwise. The
                               // other two children end in the same way.
                               return 127;
                           }),
                  0);
        // locsepd is started only once NSM is listening. Its output is attached to the failure,
        // because the child's own errors appear nowhere else.
        ASSERT_TRUE(testsupport::Eventually([&] { return FileText(nsmOut).find("listening") != std::string::npos; },
                                            std::chrono::seconds(20)))
            << FileText(nsmOut);
        const std::string engine = testsupport::BuildPath(LISP_STATENGINE), engineOut = lab.Dir() + "/statengine.out";
        const pid_t engined = lab.Fork("A", [&] {
            const int o = open(engineOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // The new IPC namespace is made in the child before the exec, so the engine creates
            // its objects in there and the test process keeps its own namespace.
            if (o < 0 || unshare(CLONE_NEWIPC) != 0) return 1;
            dup2(o, 1), dup2(o, 2);
            execl(engine.c_str(), engine.c_str(), static_cast<char*>(nullptr));
            return 127;
        });
        ASSERT_GT(engined, 0);
        // Besides the engine's readiness, this wait guarantees that the child has already left the
        // test's IPC namespace. Opened earlier, its /proc entry could still name the old one, and
        // locsepd would join that instead.
        ASSERT_TRUE(testsupport::Eventually([&] { return FileText(engineOut).find("ready") != std::string::npos; },
                                            std::chrono::seconds(20)))
            << FileText(engineOut);
        const std::string ipc = "/proc/" + std::to_string(engined) + "/ns/ipc";
        ASSERT_GT(lab.Fork("A",
                           [&] {
                               const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                               const int ns = open(ipc.c_str(), O_RDONLY);
                               // Joining comes before the exec, so the program runs in the
                               // engine's IPC namespace from its first instruction. If the file
                               // cannot be opened or joined, the child ends with 1 and locsepd is
                               // not started.
                               if (o < 0 || ns < 0 || setns(ns, CLONE_NEWIPC) != 0) return 1;
                               close(ns);
                               dup2(o, 1), dup2(o, 2);
                               execl(prog.c_str(), prog.c_str(), "-t", "0", static_cast<char*>(nullptr));
                               return 127;
                           }),
                  0);
        // A network namespace belongs to a thread and is inherited by the threads it creates.
        // Entering it before a handler is started therefore puts the handler's link in there too.
        inside.emplace(lab.Namespace("A"));
        ASSERT_TRUE(inside->Entered());
        // Selects the handler's default address, the fixed one that locsepd listens on in this
        // namespace.
        LISPProtocolHandler::ResetDaemonAddress();
    }
    // Leaves the namespace while `lab` still exists. The base TearDown is not called, as there is
    // no in-process daemon to close and the address is already the default.
    void TearDown() override { inside.reset(); }
    // A file that does not exist yet reads as empty text, so the waits in SetUp can poll it before
    // the child has created it.
    static std::string FileText(const std::string& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    testsupport::NetLab lab{"lisphandler"};
    // Optional because it can be filled only late in SetUp, and has to be emptied before the
    // namespaces are taken down.
    std::optional<testsupport::InNamespace> inside;
};

TEST_F(LiveLispHandlerLocsepd, EveryEnableIsAnsweredZeroTracesComeBackAndRequestsAreAnswered)
{
    LispPort p(3);
    std::unique_ptr<LISPProtocolHandler> handler;
    // The program may not listen yet: the handler stays stopped until it
    // can join.
    ASSERT_TRUE(testsupport::Eventually(
        [&] {
            // The handler of the last attempt is stopped before it is replaced, which is also
            // allowed when its start failed.
            if (handler) handler->Stop();
            handler = p.MakeHandler();
            handler->Start();
            return handler->IsStarted();
        },
        std::chrono::seconds(20), std::chrono::milliseconds(200)))
        << p.Traced();
    EXPECT_NE(p.Traced().find("Initial Configuration Completed in OvOS LOCSEPD\n"), std::string::npos) << p.Traced();
    // The line of a refused or failed send has its message's name in brackets before " Returned ".
    // None of these means that the whole start went through.
    EXPECT_EQ(p.Traced().find(") Returned "), std::string::npos) << p.Traced();
    // locsepd's own texts, as code-11 traces.
    EXPECT_TRUE(testsupport::Eventually(
        [&] { return p.Traced().find("Adding LISP Router: Index: 1") != std::string::npos; }, std::chrono::seconds(20)))
        << p.Traced();

    const auto client = ClientNamed("console", 9);
    EXPECT_TRUE(AskLearned(*handler, client, ELISPRemoteEIDRlocLearnedParam{}, {5}));
    std::map<uint32_t, int> replies;
    EXPECT_TRUE(testsupport::Eventually(
        [&] {
            // Each poll goes over all events again from the first, so the counts start from zero
            // each time.
            replies.clear();
            for (const auto& event : p.host.Events()) {
                const auto message = testsupport::ProtocolMessageOf(event);
                if (message.GetType() == 5) replies[message.GetSubType()]++;
            }
            // One reply of each kind is enough. The operator does not insert a missing subtype, as
            // indexing would.
            return replies.count(45) && replies.count(46) && replies.count(47);
        },
        std::chrono::seconds(20)))
        << p.Traced() << FileText(lab.Dir() + "/locsepd.out") << FileText(lab.Dir() + "/nsm.out");
    handler->Stop();
}


// The result lines of each command over each kind of object, in order.
Lines WalkLines(LispPort& p, LISPProtocolHandler& handler)
{
    ConfigLISPEIDTable& table = p.Table();
    // The order here is the order of the lines within each command in the two expected lists
    // below.
    const EmProto_eHal::ConfigComponent* items[] = {&p.Router(1),
                                                    p.Root().GetAddressRangeList().GetByID(1),
                                                    &p.Interface(),
                                                    &table,
                                                    &p.Local(),
                                                    table.GetRemoteRangeList().GetByID(1),
                                                    table.GetMsMrAddressList().GetByID(1),
                                                    table.GetAcceptPrefixList().GetByID(1),
                                                    p.Local().GetLocatorList().GetByID(1)};
    Lines out;
    for (int command : {3, 4, 5, 6}) {
        for (const EmProto_eHal::ConfigComponent* item : items) {
            EmProto_EComponentId path;
            item->GetIDPath(path);
            // The number of traces before the event marks where the new ones begin, so that lines
            // of earlier events are not read again.
            const std::size_t seen = p.host.Traces().size();
            EmProto_eHal::ConfigEventLISP event;
            event.SetCommandType(command);
            EmProto_EMultiComponentId ids;
            ids.AddComponentId(path);
            event.SetMultiComponentId(ids);
            handler.HandleConfigEvent(event);
            const Lines traces = p.host.Traces();
            for (std::size_t i = seen; i < traces.size(); ++i) {
                // Behind the channel's time and name.
                const std::size_t text = traces[i].find("LISP ");
                // Only lines with the object's path in brackets are taken. Lines that name a
                // message in the brackets come from the sending layer and are left out.
                if (traces[i].find(" (" + path.ToString() + ") Returned ") != std::string::npos &&
                    text != std::string::npos) {
                    out.push_back(std::to_string(command) + " " + traces[i].substr(text + 5));
                }
            }
        }
    }
    return out;
}

// The handler is never started, so it has no adapter and every result is 1. The list pins which
// label each command uses for each kind of object.
TEST_F(LispHandlerLab, WalkGoldenWithoutAnAdapter)
{
    LispPort p(4);
    auto handler = p.MakeHandler();
    const Lines lines = WalkLines(p, *handler);
    // 8 lines each for commands 3 and 4, which have none for the locator, and 9 each for 5 and 6.
    // Command 4 keeps the Enable labels for tables, ranges, addresses and prefixes, while routers,
    // site ranges and interfaces have a Disable label.
    const Lines expected = {
        "3 EnableLISPRouter (101.1) Returned 1 (Failed Null Ptr Check)\n",
        "3 EnableLISPSiteEIDRange (102.1) Returned 1 (Failed Null Ptr Check)\n",
        "3 EnableInterface (101.1.104.1) Returned 1 (Failed Null Ptr Check)\n",
        "3 EnableEIDTable (101.1.105.1) Returned 1 (Failed Null Ptr Check)\n",
        "3 EnableEIDRangeLocal (101.1.105.1.101.1) Returned 1 (Failed Null Ptr Check)\n",
        "3 EnableEIDRangeRemote (101.1.105.1.102.1) Returned 1 (Failed Null Ptr Check)\n",
        "3 EnableMAPServerResolverAddress (101.1.105.1.104.1) Returned 1 (Failed Null Ptr Check)\n",
        "3 EnableAcceptPrefix (101.1.105.1.105.1) Returned 1 (Failed Null Ptr Check)\n",
        "4 DisableLISPRouter (101.1) Returned 1 (Failed Null Ptr Check)\n",
        "4 DisableLISPSiteEIDRange (102.1) Returned 1 (Failed Null Ptr Check)\n",
        "4 DisableInterface (101.1.104.1) Returned 1 (Failed Null Ptr Check)\n",
        "4 EnableEIDTable (101.1.105.1) Returned 1 (Failed Null Ptr Check)\n",
        "4 EnableEIDRangeLocal (101.1.105.1.101.1) Returned 1 (Failed Null Ptr Check)\n",
        "4 EnableEIDRangeRemote (101.1.105.1.102.1) Returned 1 (Failed Null Ptr Check)\n",
        "4 EnableMAPServerResolverAddress (101.1.105.1.104.1) Returned 1 (Failed Null Ptr Check)\n",
        "4 EnableAcceptPrefix (101.1.105.1.105.1) Returned 1 (Failed Null Ptr Check)\n",
        "5 AddLISPRouter (101.1) Returned 1 (Failed Null Ptr Check)\n",
        "5 AddLISPSiteEIDRange (102.1) Returned 1 (Failed Null Ptr Check)\n",
        "5 EnableInterface (101.1.104.1) Returned 1 (Failed Null Ptr Check)\n",
        "5 AddEIDTable (101.1.105.1) Returned 1 (Failed Null Ptr Check)\n",
        "5 AddEIDRangeLocal (101.1.105.1.101.1) Returned 1 (Failed Null Ptr Check)\n",
        "5 AddEIDRangeRemote (101.1.105.1.102.1) Returned 1 (Failed Null Ptr Check)\n",
        "5 AddMAPServerResolverAddress (101.1.105.1.104.1) Returned 1 (Failed Null Ptr Check)\n",
        "5 AddAcceptPrefix (101.1.105.1.105.1) Returned 1 (Failed Null Ptr Check)\n",
        "5 AddLISPLocator (101.1.105.1.101.1.101.1) Returned 1 (Failed Null Ptr Check)\n",
        "6 RemoveLISPRouter (101.1) Returned 1 (Failed Null Ptr Check)\n",
        "6 RemoveLISPSiteEIDRange (102.1) Returned 1 (Failed Null Ptr Check)\n",
        "6 DisableInterface (101.1.104.1) Returned 1 (Failed Null Ptr Check)\n",
        "6 RemoveEIDTable (101.1.105.1) Returned 1 (Failed Null Ptr Check)\n",
        "6 RemoveEIDRangeLocal (101.1.105.1.101.1) Returned 1 (Failed Null Ptr Check)\n",
        "6 RemoveEIDRangeRemote (101.1.105.1.102.1) Returned 1 (Failed Null Ptr Check)\n",
        "6 RemoveMAPServerResolverAddress (101.1.105.1.104.1) Returned 1 (Failed Null Ptr Check)\n",
        "6 RemoveAcceptPrefix (101.1.105.1.105.1) Returned 1 (Failed Null Ptr Check)\n",
        "6 RemoveLISPLocator (101.1.105.1.101.1.101.1) Returned 1 (Failed Null Ptr Check)\n",
    };
    EXPECT_EQ(lines, expected);
}

// The same walk with an adapter whose sends fail. It shows at how many levels a failure is traced,
// which the walk without an adapter cannot.
TEST_F(LispHandlerLab, WalkGoldenWhenEverySendIsRefused)
{
    LispPort p(5);
    auto handler = StartedAndHeard(p);
    ASSERT_TRUE(handler->IsStarted());
    // Set only after the start has gone through, so that the handler is running and each later
    // frame is refused.
    handler->GetAdapter()->GetMessageHandler().SetFrameSink([](const std::vector<uint8_t>&) { return false; });
    const Lines lines = WalkLines(p, *handler);
    // Commands 3 and 4 trace one line per object. Commands 5 and 6 trace two, except for the
    // interface with one, which makes 8 + 8 + 17 + 17 lines. The first line for the router's
    // remove carries the label DisableRouter, so the two of that pair differ.
    const Lines expected = {
        "3 EnableLISPRouter (101.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "3 EnableLISPSiteEIDRange (102.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "3 EnableInterface (101.1.104.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "3 EnableEIDTable (101.1.105.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "3 EnableEIDRangeLocal (101.1.105.1.101.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "3 EnableEIDRangeRemote (101.1.105.1.102.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "3 EnableMAPServerResolverAddress (101.1.105.1.104.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "3 EnableAcceptPrefix (101.1.105.1.105.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "4 DisableLISPRouter (101.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "4 DisableLISPSiteEIDRange (102.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "4 DisableInterface (101.1.104.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "4 EnableEIDTable (101.1.105.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "4 EnableEIDRangeLocal (101.1.105.1.101.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "4 EnableEIDRangeRemote (101.1.105.1.102.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "4 EnableMAPServerResolverAddress (101.1.105.1.104.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "4 EnableAcceptPrefix (101.1.105.1.105.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "5 AddLISPRouter (101.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "5 AddLISPRouter (101.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "5 AddLISPSiteEIDRange (102.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "5 AddLISPSiteEIDRange (102.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "5 EnableInterface (101.1.104.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "5 AddEIDTable (101.1.105.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "5 AddEIDTable (101.1.105.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "5 AddEIDRangeLocal (101.1.105.1.101.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "5 AddEIDRangeLocal (101.1.105.1.101.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "5 AddEIDRangeRemote (101.1.105.1.102.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "5 AddEIDRangeRemote (101.1.105.1.102.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "5 AddMAPServerResolverAddress (101.1.105.1.104.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "5 AddMAPServerResolverAddress (101.1.105.1.104.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "5 AddAcceptPrefix (101.1.105.1.105.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "5 AddAcceptPrefix (101.1.105.1.105.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "5 AddLISPLocator (101.1.105.1.101.1.101.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "5 AddLISPLocator (101.1.105.1.101.1.101.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "6 DisableRouter (101.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "6 RemoveLISPRouter (101.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "6 RemoveLISPSiteEIDRange (102.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "6 RemoveLISPSiteEIDRange (102.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "6 DisableInterface (101.1.104.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "6 RemoveEIDTable (101.1.105.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "6 RemoveEIDTable (101.1.105.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "6 RemoveEIDRangeLocal (101.1.105.1.101.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "6 RemoveEIDRangeLocal (101.1.105.1.101.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "6 RemoveEIDRangeRemote (101.1.105.1.102.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "6 RemoveEIDRangeRemote (101.1.105.1.102.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "6 RemoveMAPServerResolverAddress (101.1.105.1.104.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "6 RemoveMAPServerResolverAddress (101.1.105.1.104.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "6 RemoveAcceptPrefix (101.1.105.1.105.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "6 RemoveAcceptPrefix (101.1.105.1.105.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "6 RemoveLISPLocator (101.1.105.1.101.1.101.1) Returned 11 (Failed PH<->Daemon Communication)\n",
        "6 RemoveLISPLocator (101.1.105.1.101.1.101.1) Returned 11 (Failed PH<->Daemon Communication)\n",
    };
    EXPECT_EQ(lines, expected);
    // The learned-information requests, refused too, under their messages'
    // names.
    EXPECT_FALSE(AskLearned(*handler, ClientNamed("console", 9), ELISPRemoteEIDRlocLearnedParam{}, {5}));
    // 95 goes out under the first name, 96 and 97 under the second, so two labels cover the three
    // requests.
    for (const char* label : {"SendLISPRemoteLearnedRequestMsg", "SendLISPGeneralLearnedRequestMsg"}) {
        EXPECT_NE(p.Traced().find(std::string(label) + " Returned 11 (Failed PH<->Daemon Communication)\n"),
                  std::string::npos)
            << label;
    }
    handler->Stop();
}


// A learned-information request that ends after its path, before its
// last field or inside it asks locsepd nothing and is answered as not
// taken; the whole one goes as before.
TEST_F(LispHandlerLab, ALearnedRequestCutShortAsksNothing)
{
    using EmProto_DaemonKitTest::FieldBodies;
    using EmProto_DaemonKitTest::PathText;
    using EmProto_DaemonKitTest::Text;
    // The mark must be a level that the start does not send itself; that one is 8.
    constexpr uint32_t kMarkLevel = 3;
    LispPort p(3);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    std::size_t seen = 0;
    // Sends a trace level as a mark and counts the LISP messages that came before it. All frames
    // use one link in order, so once the mark has arrived, anything the request sent has arrived
    // too. A count of 0 is therefore certain without waiting for a fixed time.
    auto sent = [&] {
        EEventDataLISP mark(kMarkLevel, EEventDataLISP::kSetTraceLevelEvent);
        handler->SetTraceLevel(mark);
        std::vector<EmProto_Sim::DaemonFrame> before;
        // `seen` keeps the position in the daemon's frames from one call to the next, so each
        // count covers one request only.
        EXPECT_TRUE(daemon.FramesBeforeMark(seen, kMarkLevel, before));
        return std::count_if(before.begin(), before.end(),
                             [](const EmProto_Sim::DaemonFrame& f) { return f.app == OV_APP_LISP; });
    };
    // Consumes the messages of the start, which would otherwise be counted for the first request.
    sent();
    ELISPRemoteEIDRlocLearnedParam param;
    param.word0 = 0x10;
    param.word1 = 0x11;
    param.data0 = EmProto_EBlob(reinterpret_cast<const uint8_t*>("ab"), 2);
    struct Row {
        uint32_t type;
        std::vector<EmProto_DaemonKitTest::RequestBody> bodies;
        long requests;  // by the whole one
    };
    // The fields are listed one by one so that bodies cut at or within each of them can be made.
    // The whole body of 97 carries two instance ids and so sends two requests.
    const Row rows[] = {
        {95, FieldBodies({PathText({101, 1, 105, 1}), Text(param)}), 1},
        {96, FieldBodies({PathText({101, 1}), Text(true)}), 1},
        {97, FieldBodies({PathText({101, 1}), Text(false), Text(std::list<uint32_t>{5, 6})}), 2},
    };
    const auto client = ClientNamed("console", 9);
    for (const Row& row : rows) {
        for (const EmProto_DaemonKitTest::RequestBody& c : row.bodies) {
            SCOPED_TRACE(std::to_string(row.type) + " " + c.what);
            EmProto_eHal::EmProto_EProtocolMessage m;
            m.Set(row.type, c.body);
            m.SetSubType(4);
            // A cut body has to fail, which is true, and the whole one has to be taken, which is
            // false.
            EXPECT_EQ(handler->ProcessClientMessage(m, client), !c.whole);
            EXPECT_EQ(sent(), c.whole ? row.requests : 0);
        }
    }
    handler->Stop();
}

// What the handler sends locsepd and traces for its start, every command
// over every kind of object, the client requests and a trace level, step
// by step: each step's frames are those before a trace-level mark. What
// the link's thread traces of locsepd's answers comes when it comes, and is
// left out.
TEST_F(LispHandlerLab, EventTranscriptIsPinned)
{
    // Differs from the start's level 8 and from the level 6 asked near the end. A step that sent
    // this same level would be taken for its own mark.
    constexpr uint32_t kMarkLevel = 3;
    LispPort p(3);
    auto handler = p.MakeHandler();
    std::size_t seen = 0;
    std::size_t traced = 0;
    std::string transcript;
    // The action runs as the argument `result`, before the body of the lambda, so its frames are
    // on the link ahead of the mark. The mark sent here then closes the step.
    const auto step = [&](const std::string& name, int result) {
        EEventDataLISP mark(kMarkLevel, EEventDataLISP::kSetTraceLevelEvent);
        handler->SetTraceLevel(mark);
        std::vector<EmProto_Sim::DaemonFrame> before;
        EXPECT_TRUE(daemon.FramesBeforeMark(seen, kMarkLevel, before)) << name;
        transcript += "== " + name + " -> " + std::to_string(result) + "\n" + EmProto_Sim::FrameLines(before) +
                      EmProto_Sim::TraceLinesOffLink(p.host.Traces(), traced, "LISP Handle");
        // Taken after the lines were read, so the next step begins behind this step's traces,
        // those of the mark included.
        traced = p.host.Traces().size();
    };
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    step("start", 1);
    ConfigLISPEIDTable& table = p.Table();
    // Unlike the list in WalkLines this one also holds the disabled router 2 and site range 2, to
    // pin what the commands do for disabled objects.
    const EmProto_eHal::ConfigComponent* items[] = {&p.Router(1),
                                                    &p.Router(2),
                                                    p.Root().GetAddressRangeList().GetByID(1),
                                                    p.Root().GetAddressRangeList().GetByID(2),
                                                    &p.Interface(),
                                                    &table,
                                                    &p.Local(),
                                                    table.GetRemoteRangeList().GetByID(1),
                                                    table.GetMsMrAddressList().GetByID(1),
                                                    table.GetAcceptPrefixList().GetByID(1),
                                                    p.Local().GetLocatorList().GetByID(1)};
    // Six commands over eleven objects give 66 steps. The objects stay in the tree through the add
    // and remove events, so the pointers collected above serve every round.
    for (int command : {3, 4, 5, 6, 2, 7}) {
        for (const EmProto_eHal::ConfigComponent* item : items) {
            EmProto_EComponentId path;
            item->GetIDPath(path);
            EmProto_eHal::ConfigEventLISP event;
            event.SetCommandType(command);
            EmProto_EMultiComponentId ids;
            ids.AddComponentId(path);
            event.SetMultiComponentId(ids);
            step("event " + std::to_string(command) + " " + path.ToString(), handler->HandleConfigEvent(event));
        }
    }
    // Two routers in one event, then the interface's enable under a
    // disabled router and without a description.
    {
        EmProto_eHal::ConfigEventLISP event;
        event.SetCommandType(4);
        event.SetMultiComponentId(EmProto_EMultiComponentId(Path{101}, {1, 2}));
        step("event 4 routers", handler->HandleConfigEvent(event));
    }
    p.Router(1).SetEnabled(false);
    step("interface under a disabled router", handler->SetEnabled(p.Interface(), true));
    // Enabled again before the next steps, so that the disabled state affects the one step only.
    p.Router(1).SetEnabled(true);
    step("add router 2", handler->AddLISPRouter(p.Router(2)));
    const auto client = ClientNamed("console", 9);
    ELISPRemoteEIDRlocLearnedParam param;
    param.word0 = 0x10;
    param.word3 = 0x13;
    param.data0 = EmProto_EBlob(reinterpret_cast<const uint8_t*>("ab"), 2);
    EmProto_EArchive remote = Storing({101, 1, 105, 1});
    param.SerializeOut(remote);
    step("client 95", handler->ProcessClientMessage(ClientMessage(95, 4, remote), client));
    EmProto_EArchive all = Storing({101, 1});
    all << true;
    step("client 96", handler->ProcessClientMessage(ClientMessage(96, 4, all), client));
    EmProto_EArchive some = Storing({101, 1});
    ELISPGeneralLearnedParam general;
    general.ids = {5, 6};
    some << false;
    general.SerializeOut(some);
    step("client 97", handler->ProcessClientMessage(ClientMessage(97, 4, some), client));
    EmProto_EArchive other = Storing({101, 1});
    other << true;
    step("client 96/3", handler->ProcessClientMessage(ClientMessage(96, 3, other), client));
    // This body ends after the path and its router does not exist, so the request fails for either
    // reason.
    step("client 96 router 9", handler->ProcessClientMessage(ClientMessage(96, 4, Storing({101, 9})), client));
    step("client 95 short", handler->ProcessClientMessage(ClientMessage(95, 4, Storing({101, 1, 105, 1})), client));
    EEventDataLISP level(6, EEventDataLISP::kSetTraceLevelEvent);
    step("trace level 6", handler->SetTraceLevel(level));
    // The name is taken away last, because it is not put back and every later step with the
    // interface would be changed by it.
    p.Interfaces().GetInterface(p.Interface().GetInterfaceItemId())->SetDescription("");
    step("interface without a description", handler->SetEnabled(p.Interface(), true));
    // Compared before the stop, so the transcript ends with the last step and holds nothing of the
    // shutdown.
    testsupport::ExpectGoldenFile(transcript, PROTOEMU_TEST_DATA_DIR "/handlerTranscript.txt");
    handler->Stop();
}

}  // namespace lisp_handler_test

// Feeds answers straight into the handler and pins what it passes on to the host. The handler is
// neither cloned nor started, since the delivery needs no link.
TEST(LISPRelay, LearnedAnswersArePinned)
{
    testsupport::PortLab<LISP::ConfigLISPServer> lab(3, "LISP");
    LISP::LISPProtocolHandler handler(&lab.port, &lab.stats);
    std::string transcript;
    // One lab serves the three rounds, and the number written before each part says which subtype
    // its lines belong to.
    for (uint32_t subType : {32u, 33u, 34u}) {
        transcript += std::to_string(subType) + "\n" + testsupport::LearnedRelayTranscript(lab, [&](const uint8_t* p, std::size_t n) {
                          handler.DeliverLearnedInfo(subType, p, n);
                      });
    }
    testsupport::ExpectGoldenFile(transcript, PROTOEMU_TEST_DATA_DIR "/learnedRelay.txt");
}
