// The BGP handler against the bgpd stand-in on a loopback port: what Start
// sends and in which order, the shared link of several ports with the
// daemon's restart by the last one out, the trace level, the statistics
// Start and Stop reset, a refused link, and the descriptor's handler maker.
#include <gtest/gtest.h>

#include <algorithm>

#include "bgpHandlerLab.h"
#include "eBGPConfigNeighborRange.h"
#include "eDynamicLabelChangePSWrapper.h"
#include "eDaemonTranscript.h"
#include "eFakeFilterDevice.h"
#include "learnedRelayGolden.h"

using namespace bgp_handler_test;

// Without ranges: trace level, the port's clear, port parameters, start;
// a second Start sends nothing (the trace level sent after it comes next).
TEST_F(BgpHandlerFixture, StartClearsConfiguresAndStartsTheDaemon)
{
    BgpPort p(5);
    p.Root();
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    EXPECT_FALSE(handler->IsStopped());
    handler->Start();
    EEventDataSetTrace marker(2);
    ASSERT_EQ(handler->SetTraceLevel(marker), 1);
    const Lines expected = {"control 4 " + std::to_string(kTraceLowDebug), "kClear ids - length 12",
                            "kSetPortParameters ids - length 53", "kStart ids - length 17", "control 4 2"};
    EXPECT_EQ(WaitFor(5, 5), expected);
    handler->Stop();
    EXPECT_FALSE(handler->IsStarted());
    EXPECT_TRUE(handler->IsStopped());
    EXPECT_EQ(Restarts(), "stop\nstart\n") << "the only port out restarts bgpd";
}

// A range bound to a described interface goes to the daemon with Start,
// before the start; a range without one waits for its event.
TEST_F(BgpHandlerFixture, StartSendsTheDescribedRangesBeforeTheStart)
{
    BgpPort p(8);
    EBGPServer& bgp = p.Root();
    bgp.SetInterfaceTable(&p.Interfaces());
    EBGP::ConfigNeighborRange bound;
    bound.GetInterfaceReference().SetIds({p.AddPortInterface("eth-8")});
    // An unbound range finds its interface by its local address: none has it.
    EBGP::ConfigNeighborRange loose;
    EmProto_EIPAddress elsewhere;
    ASSERT_TRUE(elsewhere.FromString("10.9.9.9"));
    loose.SetLocalAddress(elsewhere);
    const uint32_t unbound = bgp.AddNeighborRange(loose);
    const uint32_t described = bgp.AddNeighborRange(bound);
    ASSERT_NE(bgp.FindNeighborRange(EmProto_EComponentId(std::vector<uint32_t>{3, described}))->GetInterfaceDescription(),
              nullptr);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    // The range's peer pair, AS path, peers and eight capability families.
    Lines lines = WaitFor(8, 15);
    for (std::string& line : lines) line = line.substr(0, line.find(" length "));
    const std::string id = std::to_string(described);
    const Lines expected = {"control 4 " + std::to_string(kTraceLowDebug), "kClear ids -", "kSetPortParameters ids -",
                            "kSetPeerPair ids " + id, "kSetASPath ids " + id, "kSetPeerInterfaceList ids " + id,
                            "kCapabilities ids " + id};
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(lines[14], "kStart ids -");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "kSetPeerPair ids " + std::to_string(unbound)), 0);
    handler->Stop();
}

// The label service of a CPF port hears of BGP's seven label kinds and its
// twelve providers, in order.
TEST_F(BgpHandlerFixture, ACpfStartRegistersTheLabelKindsAndProviders)
{
    struct Recording : EmProto_ELabelChangeService {
        void RegisterKind(void*, int kind, int value, Callback, Callback, EProtocolHandler*, const char* name) override
        {
            heard.push_back(std::to_string(kind) + " " + std::to_string(value) + (name != nullptr ? " " : "") +
                            (name != nullptr ? name : ""));
        }
        Lines heard;
    } service;
    EmProto_SetLabelChangeService(&service);
    BgpPort p(9);
    p.port.SetCPFMode();
    p.Root();
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    handler->Stop();
    EmProto_SetLabelChangeService(nullptr);
    p.port.ClearCPFMode();
    const std::string v4 = "2 vesk_mpls_provider.mpls_label_bgp_mpls_ipv4_";
    const std::string v6 = "5 vesk_mpls_provider.mpls_label_bgp_mpls_ipv6_";
    const Lines expected = {"9 3",         "5 3",         "6 6",         "7 2",         "8 5",        "78 3",
                            "79 6",        "80 " + v4 + "1", "81 " + v4 + "2", "82 " + v4 + "3", "83 " + v4 + "4",
                            "84 " + v4 + "5", "85 " + v4 + "6", "86 " + v4 + "7", "87 " + v4 + "8", "88 " + v6 + "1",
                            "89 " + v6 + "2", "90 " + v6 + "3", "91 " + v6 + "4"};
    EXPECT_EQ(service.heard, expected);
}

// Every message carries the port's number in header byte 1; the start
// carries the root's five options.
TEST_F(BgpHandlerFixture, EveryMessageCarriesItsPort)
{
    BgpPort p(6);
    OvOSProtocolHandler handler(&p.port, &p.stats);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    ASSERT_EQ(WaitFor(6, 4).back(), "kStart ids - length 17");
    std::vector<EmProto_Sim::DaemonFrame> bgp;
    for (const EmProto_Sim::DaemonFrame& frame : link.Frames()) {
        if (frame.app == OV_APP_BGP) bgp.push_back(frame);
    }
    ASSERT_EQ(bgp.size(), 3u);
    for (const EmProto_Sim::DaemonFrame& frame : bgp) EXPECT_EQ(frame.port, 6);
    const EBGPServer& server = *handler.GetBGPServer();
    const std::vector<uint8_t> options = {server.GetStartOption1(), server.GetStartOption2(), server.GetStartOption3(),
                                          server.GetStartOption4(), server.GetStartOption5()};
    EXPECT_EQ(std::vector<uint8_t>(bgp.back().body.begin() + 8, bgp.back().body.end()), options);
    handler.Stop();
}

// Two ports on the one link: the first stop detaches its port, the last
// restarts the daemon; a later start makes a new link.
TEST_F(BgpHandlerFixture, TwoPortsShareOneLinkAndTheLastRestartsTheDaemon)
{
    BgpPort a(1), b(2);
    a.Root();
    b.Root();
    auto one = a.MakeHandler();
    auto two = b.MakeHandler();
    one->Start();
    two->Start();
    ASSERT_TRUE(one->IsStarted() && two->IsStarted());
    EOvOSMultiNicSendRecvThread* shared = OvOSProtocolHandler::CurrentSendRecvThread();
    ASSERT_NE(shared, nullptr);
    EXPECT_STREQ(shared->GetStatName(0), "bgpFsmState") << "the link names the daemon's state value";
    EXPECT_STREQ(shared->GetStatName(1), "");
    EXPECT_EQ(shared->GetAttachCount(), 2);
    EXPECT_EQ(WaitFor(1, 4).back(), "kStart ids - length 17");
    EXPECT_EQ(WaitFor(2, 4).back(), "kStart ids - length 17");
    one->Stop();
    EXPECT_EQ(OvOSProtocolHandler::CurrentSendRecvThread(), shared);
    EXPECT_EQ(Restarts(), "") << "a port stays";
    EXPECT_TRUE(testsupport::Eventually([&] {
        for (const std::string& line : bgpd.Record()) {
            if (line.rfind("bgpd port 1 control " + std::to_string(kOV_MSG_GLOBAL_CLEAR_FINAL), 0) == 0) return true;
        }
        return false;
    })) << "the first port detached";
    two->Stop();
    EXPECT_EQ(OvOSProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(Restarts(), "stop\nstart\n");
    EXPECT_EQ(Restarts(OvOSProtocolHandler::kCpfDaemonName), "");
    one->Start();
    EXPECT_TRUE(link.WaitForConnections(2));
    one->Stop();
}

// The last port out in CPF mode restarts the CPF daemon.
TEST_F(BgpHandlerFixture, TheCpfPortRestartsItsOwnDaemon)
{
    BgpPort p(3);
    p.port.SetCPFMode();
    OvOSProtocolHandler handler(&p.port, &p.stats);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    handler.Stop();
    EXPECT_EQ(Restarts(OvOSProtocolHandler::kCpfDaemonName), "stop\nstart\n");
    EXPECT_EQ(Restarts(), "");
    p.port.ClearCPFMode();
}

TEST_F(BgpHandlerFixture, StartAndStopResetThePortStatistics)
{
    BgpPort p(4);
    EmProto_EStatList list;
    list.SetId(EmProto_EStatId("EHAL", "BGP"));
    EmProto_EStatList& kept = AddStatList(p.port.GetStatLists(), list);
    for (const int32_t id : {17, 18, 19, 20, 21}) kept.SetStat(id, 7);
    OvOSProtocolHandler handler(&p.port, &p.stats);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    EXPECT_EQ(kept.GetStat(17), 7);
    for (const int32_t id : OvOSProtocolHandler::kResetStats) EXPECT_EQ(kept.GetStat(id), 0) << id;
    EXPECT_EQ(kept.GetStat(21), 7);
    kept.SetStat(19, 3);
    handler.Stop();
    EXPECT_EQ(kept.GetStat(19), 0);
}

// A statistic the daemon reports for the port lands in the port's BGP
// list; a port without that list keeps nothing and nothing breaks.
TEST_F(BgpHandlerFixture, TheDaemonsStatisticsReachThePortsBgpList)
{
    BgpPort p(6);
    EmProto_EStatList list;
    list.SetId(EmProto_EStatId("EHAL", "BGP"));
    EmProto_EStatList& kept = AddStatList(p.port.GetStatLists(), list);
    OvOSProtocolHandler handler(&p.port, &p.stats);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    ASSERT_TRUE(link.WaitForConnections(1));
    // Statistic 19 (sessions established) = 4, word 0.
    ASSERT_TRUE(link.SendRaw(EmProto_Sim::EFakeDaemon::ControlFrame(OV_MSG_STATS, 0, 6,
                                                                    {0, 0, 0, 19, 0, 0, 0, 0, 0, 0, 0, 4})));
    EXPECT_TRUE(testsupport::Eventually([&] { return kept.GetStat(19) == 4; }));
    handler.SetStatistic(20, 9);
    EXPECT_EQ(kept.GetStat(20), 9);
    handler.Stop();

    BgpPort bare(9);
    OvOSProtocolHandler without(&bare.port, &bare.stats);
    without.SetStatistic(20, 9);
    EXPECT_EQ(bare.stats.GetStat(20), 0) << "the port holds no BGP list";
}

// The daemon's trace level for the port, with and without a link.
TEST_F(BgpHandlerFixture, TheDaemonsTraceLevelIsOneControlFrame)
{
    BgpPort p(11);
    OvOSProtocolHandler handler(&p.port, &p.stats);
    EXPECT_FALSE(handler.SetDaemonTraceLevel(5)) << "no link before Start";
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    EXPECT_TRUE(handler.SetDaemonTraceLevel(5));
    EXPECT_EQ(WaitFor(11, 5).back(), "control 4 5");
    EXPECT_FALSE(p.host.Traced("Set Trace Message at Level 5 Sent To daemon\n")) << "only the event announces it";
    handler.Stop();
}

// The port's packet filter lets TCP 179 through while BGP runs on it: the
// port's filter device gets the add on Start and the remove on Stop.
TEST_F(BgpHandlerFixture, StartAndStopSetTheSessionsTcpPortFilter)
{
    EFakeFilterDevice device;
    device.SetPresent(true);
    BgpPort p(10);
    p.Root();
    OvOSProtocolHandler handler(&p.port, &p.stats);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    ASSERT_FALSE(device.RequestTexts().empty());
    EXPECT_EQ(device.RequestTexts().back(), "0x63 [0xb3]") << "add TCP 179";
    handler.Stop();
    EXPECT_EQ(device.RequestTexts().back(), "0x64 [0xb3]") << "remove TCP 179";
    device.ClearRequests();
    handler.Stop();
    OvOSProtocolHandler never(&p.port, &p.stats);
    never.Stop();
    EXPECT_TRUE(device.RequestTexts().empty()) << "no filter change for a handler that is not running";
}

// A set-trace event sends the level to the daemon for the port; any other
// event, or no link, sends nothing.
TEST_F(BgpHandlerFixture, TheTraceLevelGoesToTheDaemon)
{
    BgpPort p(7);
    OvOSProtocolHandler handler(&p.port, &p.stats);
    EEventDataSetTrace level(3);
    EXPECT_EQ(handler.SetTraceLevel(level), 0) << "no link before Start";
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    EXPECT_EQ(handler.SetTraceLevel(level), 1);
    EXPECT_EQ(WaitFor(7, 5).back(), "control 4 3");
    EXPECT_TRUE(p.host.Traced("Set Trace Message at Level 3 Sent To daemon\n"));
    OtherEvent other;
    EXPECT_EQ(handler.SetTraceLevel(other), 0);
    handler.Stop();
}

// A link whose daemon went away refuses the start: the handler stays
// stopped, off the link, without the filter.
TEST_F(BgpHandlerFixture, ARefusedLinkLeavesTheHandlerStopped)
{
    BgpPort a(1), b(2);
    OvOSProtocolHandler one(&a.port, &a.stats);
    one.Start();
    ASSERT_TRUE(one.IsStarted());
    EOvOSMultiNicSendRecvThread* shared = OvOSProtocolHandler::CurrentSendRecvThread();
    ASSERT_TRUE(link.WaitForConnections(1));
    link.DropConnection();
    ASSERT_TRUE(testsupport::Eventually([&] { return shared->HasFailed(); }));
    OvOSProtocolHandler two(&b.port, &b.stats);
    two.Start();
    EXPECT_FALSE(two.IsStarted());
    EXPECT_TRUE(two.IsStopped());
    EXPECT_EQ(shared->GetAttachCount(), 1) << "the second port left the link again";
    EXPECT_TRUE(b.host.Traced("Error Sending Configuration to OvOS\n"));
    EXPECT_EQ(Restarts(), "");
    one.Stop();
    EXPECT_EQ(Restarts(), "stop\nstart\n");
}

TEST(BgpHandler, NamesAndTheLinkState)
{
    BgpPort p(1);
    OvOSProtocolHandler handler(&p.port, &p.stats);
    const std::pair<const char*, bool> names[] = {{"BGP", true}, {"bgp", false}, {"BGP ", false}, {"", false}};
    for (const auto& [name, matches] : names) EXPECT_EQ(handler.MatchesProtocolName(name), matches) << name;
    EXPECT_EQ(handler.GetProtocolName(), "BGP");
    EXPECT_FALSE(handler.IsWaitingForInterfaces());
    EmProto_DaemonKit::ENamedStatesLink thread(OvOSProtocolHandler::kFacts.stateNames,
                                               OvOSProtocolHandler::kFacts.stateNameCount);
    // Kind 0 is the FSM state, the one value the daemon reports.
    const std::pair<int, std::string> kinds[] = {{0, "bgpFsmState"}, {1, ""}, {7, ""}, {-1, ""}};
    for (const auto& [kind, text] : kinds) EXPECT_EQ(std::string(thread.GetStatName(kind)), text) << kind;
}

TEST(BgpHandler, TheDescriptorMakesTheHandler)
{
    BgpPort p(2);
    const EProtocolDescriptor d = EBGPProtocolDescriptor();
    ASSERT_TRUE(d.makeHandler);
    std::unique_ptr<EProtocolHandler> made(d.makeHandler(&p.port, &p.stats));
    auto* handler = dynamic_cast<OvOSProtocolHandler*>(made.get());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetStatList(), &p.stats);
    EXPECT_EQ(handler->GetPort(), &p.port);
    EXPECT_FALSE(handler->IsStarted());
}

// What the handler sends bgpd, traces and keeps in the port's statistics
// for a start with a described range, a trace level, another event, a
// second start and the stop, on a port and on a CPF port, against a file.
// Each step's frames are those before a trace-level mark; the stop's are
// not looked at (the link goes with it).
TEST_F(BgpHandlerFixture, StartTraceLevelAndStopArePinned)
{
    constexpr uint8_t kMarkLevel = 3;
    std::string transcript;
    for (bool cpf : {false, true}) {
        BgpPort p(cpf ? 12 : 13);
        if (cpf) p.port.SetCPFMode();
        EBGPServer& bgp = p.Root();
        bgp.SetInterfaceTable(&p.Interfaces());
        EBGP::ConfigNeighborRange bound;
        bound.GetInterfaceReference().SetIds({p.AddPortInterface("eth-12")});
        bgp.AddNeighborRange(bound);
        EmProto_EStatList list;
        list.SetId(EmProto_EStatId("EHAL", "BGP"));
        EmProto_EStatList& kept = AddStatList(p.port.GetStatLists(), list);
        for (const int32_t id : {17, 18, 19, 20, 21}) kept.SetStat(id, 7);
        auto handler = p.MakeHandler();
        EmProto_Sim::StepTranscript steps(link, kMarkLevel, "Level 3 Sent To daemon", link.Frames().size());
        const auto step = [&](const std::string& name, int result, bool mark) {
            transcript += "== " + std::string(cpf ? "cpf " : "") + name + " -> " + std::to_string(result) + "\n";
            if (mark) {
                EEventDataSetTrace level(kMarkLevel);
                handler->SetTraceLevel(level);
                EXPECT_TRUE(steps.Frames(transcript, true)) << name;
            }
            // The link's thread traces the daemon's echo of the detach
            // whenever it comes.
            steps.Traces(p.host.Traces(), transcript, "kOV_MSG_GLOBAL_CLEAR_FINAL");
            transcript += "stats";
            for (const int32_t id : {17, 18, 19, 20, 21}) transcript += " " + std::to_string(kept.GetStat(id));
            transcript += " started " + std::to_string(handler->IsStarted()) + " stopped " +
                          std::to_string(handler->IsStopped()) + "\n";
        };
        handler->Start();
        step("start", handler->IsStarted(), true);
        kept.SetStat(19, 3);
        EEventDataSetTrace level(5);
        step("trace level 5", handler->SetTraceLevel(level), true);
        OtherEvent other;
        step("other event", handler->SetTraceLevel(other), true);
        handler->Start();
        step("second start", handler->IsStarted(), true);
        handler->Stop();
        step("stop", handler->IsStarted(), false);
        handler->Stop();
        step("second stop", handler->IsStarted(), false);
        p.port.ClearCPFMode();
    }
    testsupport::ExpectGoldenFile(transcript, PROTOEMU_TEST_DATA_DIR "/startStopTranscript.txt");
}
