// The OSPFv3 handler on a fake ospf6d listening on a free port: the whole
// configuration at start, configuration events and client commands, trace
// levels, the one link of all ports and the daemon restart after the last
// one leaves, IP protocol 89 on the port's second filter manager, and the
// link's names of the session data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eClientID.h"
#include "eConfigEventOSPF3.h"
#include "eDaemonClientBodies.h"
#include "eDaemonTranscript.h"
#include "eEventDataFamily.h"
#include "eFakeDaemon.h"
#include "eFakeFilterDevice.h"
#include "eOSPF3ProtocolHandler.h"
#include "eOSPF3Server.h"
#include "eProtocolMessage.h"
#include "eWireBytes.h"
#include "ov_wire_ospf3.h"
#include "testsupport/portLab.h"
#include "testsupport/sourceTree.h"
#include "testsupport/temporaryRoot.h"

using EmProto_Sim::EFakeDaemon;

namespace ospf3_handler_test {

constexpr uint8_t kMarkLevel = 3;  // the trace level the marks send

struct Message {
    uint8_t port;
    int kind;  // code * 10 + sub-code
    std::vector<uint8_t> payload;
    uint32_t Word(size_t at) const { return at + 4 <= payload.size() ? EmProto_Wire::Load32(&payload[at]) : 0; }
};

std::vector<int> Kinds(const std::vector<Message>& messages)
{
    std::vector<int> kinds;
    for (const Message& m : messages) kinds.push_back(m.kind);
    return kinds;
}

using Lab = testsupport::PortLab<EOSPF3Server>;

struct OSPF3Handler : ::testing::Test {
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-ospf3"};
    std::filesystem::path root{temporary.Path()};
    EFakeFilterDevice filters;
    EFakeDaemon daemon;
    int tcp = 0;
    std::size_t seen = 0;
    std::unique_ptr<Lab> first;
    std::unique_ptr<Lab> second;

    void SetUp() override
    {
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), EOSPF3ProtocolHandler::kDaemonName));
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), EOSPF3ProtocolHandler::kCpfDaemonName));
        filters.SetPresent(true);
        tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        EOSPF3ProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
        first = std::make_unique<Lab>(5, "OSPF3");
        second = std::make_unique<Lab>(6, "OSPF3");
    }
    void TearDown() override
    {
        first.reset();
        second.reset();
        EOSPF3ProtocolHandler::SetDaemonAddress("127.0.0.1", EOSPF3ProtocolHandler::kDaemonPort);
    }

    std::string RestartLog(const char* name = EOSPF3ProtocolHandler::kDaemonName)
    {
        std::ifstream in(root / "opt" / name / "restart.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The application-12 messages the daemon received since the last mark,
    // up to a trace level sent now through the handler.
    std::vector<Message> Mark(EOSPF3ProtocolHandler& handler)
    {
        EEventDataOSPF3 level(kMarkLevel, EEventDataOSPF3::kSetTraceLevelEvent);
        EXPECT_EQ(handler.SetTraceLevel(level), 1);
        std::vector<EmProto_Sim::DaemonFrame> before;
        EXPECT_TRUE(daemon.FramesBeforeMark(seen, kMarkLevel, before)) << "the mark did not reach the daemon";
        std::vector<Message> out;
        for (const EmProto_Sim::DaemonFrame& frame : before) {
            if (frame.app == OV_APP_CONTROL) controls.push_back(frame.Code());
            if (frame.app != OV_APP_OSPF3 || frame.body.size() < OV_MSG_HDR_LEN) continue;
            out.push_back({frame.port, frame.body[2] * 10 + frame.body[3],
                           std::vector<uint8_t>(frame.body.begin() + OV_MSG_HDR_LEN, frame.body.end())});
        }
        return out;
    }
    std::vector<int> controls;  // codes of the control frames before the marks

    static int Event(EOSPF3ProtocolHandler& handler, int type, const EmProto_EMultiComponentId& ids)
    {
        EmProto_eHal::ConfigEventOSPF3 event;
        event.SetCommandType(type);
        event.SetMultiComponentId(ids);
        return handler.HandleConfigEvent(event);
    }
    static EmProto_EMultiComponentId One(const EmProto_EComponentId& path)
    {
        EmProto_EMultiComponentId ids;
        ids.AddComponentId(path);
        return ids;
    }
    template <class Object>
    static EmProto_EComponentId PathOf(const Object& object)
    {
        EmProto_EComponentId path;
        object.GetIDPath(path);
        return path;
    }

    // The second filter manager's requests that name IP protocol 89, and
    // those of the first.
    std::vector<std::string> OspfRequests(Lab& lab, bool secondManager)
    {
        const int fd = secondManager ? lab.port.GetSecondKernelFilterManager().GetDeviceHandle()
                                     : lab.port.GetKernelFilterManager().GetDeviceHandle();
        std::vector<std::string> out;
        for (const EFakeFilterRequest& r : filters.Requests()) {
            const std::string text = r.ToString();
            if (r.fd == fd && text.find("0x59") != std::string::npos) out.push_back(text);
        }
        return out;
    }

    // Router 1 (enabled): route ranges 1 (on), 2 (off), 3 (on), a disabled
    // network range, an enabled group with user LSAs 1 (off) and 2 (on),
    // the interface on port interface "eth-1"; router 2 (off); router 3 (on).
    static void BuildTree(Lab& lab)
    {
        EOSPF3Server& server = lab.Root();
        server.SetInterfaceTable(&lab.Interfaces());
        EOSPF3Router router;
        router.SetEnabled(true);
        EOSPF3Router& r1 = *server.GetRouterByID(server.AddRouter(router));
        EOSPF3RouteRange range;
        for (bool on : {true, false, true}) {
            range.SetEnabled(on);
            r1.AddRouteRange(range);
        }
        r1.AddNetworkRange(EOSPF3NetworkRange());
        EOSPF3UserLSAGroup group;
        group.SetEnabled(true);
        EOSPF3UserLSAGroup& g = *r1.GetUserLSAGroupByID(r1.AddUserLSAGroup(group));
        EOSPF3UserLSA lsa;
        g.AddUserLSA(lsa);
        lsa.SetEnabled(true);
        g.AddUserLSA(lsa);
        EOSPF3Interface iface;
        iface.SetEnabled(true);
        iface.SetInterfaceId(lab.AddPortInterface("eth-1"));
        r1.AddInterface(iface);
        router.SetEnabled(false);
        server.AddRouter(router);
        router.SetEnabled(true);
        server.AddRouter(router);
    }
};

TEST_F(OSPF3Handler, StartSendsTheWholeTreeAndStopRestartsTheDaemon)
{
    BuildTree(*first);
    first->stats.SetStat(EOSPF3ProtocolHandler::kStatFullNeighbors, 4);
    auto handler = std::make_unique<EOSPF3ProtocolHandler>(&first->port, &first->stats);
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    const std::vector<Message> sent = Mark(*handler);
    EXPECT_EQ(Kinds(sent), (std::vector<int>{91, 11, 31, 31, 41, 51, 21, 11}));
    EXPECT_EQ(sent[3].Word(4), 3u);   // route range 3
    EXPECT_EQ(sent[5].Word(8), 2u);   // user LSA 2
    EXPECT_EQ(sent[7].Word(0), 3u);   // router 3
    for (const Message& m : sent) EXPECT_EQ(m.port, 5);
    // The attach, then the channel's trace level, before the port message.
    ASSERT_GE(controls.size(), 2u);
    EXPECT_EQ(controls[0], OV_MSG_ATTACH);
    EXPECT_EQ(controls[1], kOV_MSG_GLOBAL_SET_TRACE_LEVEL);
    EXPECT_EQ(first->stats.GetStat(EOSPF3ProtocolHandler::kStatFullNeighbors), 0);
    EXPECT_TRUE(first->host.Traced("Initial Configuration Completed in OvOS OSPF6D\n"));
    EXPECT_TRUE(first->host.Traced("OSPFv3 Protocol Handler Started\n"));
    EXPECT_TRUE(first->host.Traced("EnableUserLSA (0.1.1.3.1.1.2)\n"));
    // IP 89 passes on the second filter manager only.
    EXPECT_EQ(OspfRequests(*first, true), std::vector<std::string>{"0x5a [0x59]"});
    EXPECT_TRUE(OspfRequests(*first, false).empty());

    // A second start while started does nothing.
    handler->Start();
    EXPECT_TRUE(Mark(*handler).empty());

    handler->Stop();
    EXPECT_FALSE(handler->IsStarted());
    EXPECT_EQ(EOSPF3ProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(RestartLog(), "stop\nstart\n");
    EXPECT_EQ(OspfRequests(*first, true), (std::vector<std::string>{"0x5a [0x59]", "0x5b [0x59]"}));
    EXPECT_TRUE(first->host.Traced("OSPFv3 Protocol Handler Stopped\n"));
    handler->Stop();  // stopped: nothing
    EXPECT_EQ(RestartLog(), "stop\nstart\n");
}

TEST_F(OSPF3Handler, PortsShareOneLinkAndTheLastToLeaveRestartsTheDaemon)
{
    EOSPF3ProtocolHandler a(&first->port, &first->stats);
    second->port.SetCPFMode();
    EOSPF3ProtocolHandler b(&second->port, &second->stats);
    a.Start();
    b.Start();
    ASSERT_TRUE(a.IsStarted() && b.IsStarted());
    EXPECT_EQ(a.GetSendRecvThread(), b.GetSendRecvThread());
    ASSERT_TRUE(daemon.WaitForConnections(1));
    EXPECT_EQ(daemon.Connections(), 1);
    a.Stop();
    EXPECT_NE(EOSPF3ProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(RestartLog(), "");
    b.Stop();
    EXPECT_EQ(EOSPF3ProtocolHandler::CurrentSendRecvThread(), nullptr);
    // Named after the CPF mode of the port that left last.
    EXPECT_EQ(RestartLog(), "");
    EXPECT_EQ(RestartLog(EOSPF3ProtocolHandler::kCpfDaemonName), "stop\nstart\n");
}

TEST_F(OSPF3Handler, EventsEnableDisableAddAndRemove)
{
    BuildTree(*first);
    EOSPF3ProtocolHandler handler(&first->port, &first->stats);
    handler.Start();
    Mark(handler);
    EOSPF3Router& r1 = *first->Root().GetRouterByID(1);
    EOSPF3Router& r2 = *first->Root().GetRouterByID(2);

    // Enable and disable whatever the object's own flag says.
    EXPECT_EQ(Event(handler, EOSPF3Server::kCommandDisable, One(PathOf(*r1.GetRouteRangeAt(1)))), 1);
    EXPECT_EQ(Kinds(Mark(handler)), std::vector<int>{32});
    // The router's own enable takes its enabled children; its interface
    // on its own goes alone.
    EXPECT_EQ(Event(handler, EOSPF3Server::kCommandEnable, One(PathOf(r1))), 1);
    EXPECT_EQ(Kinds(Mark(handler)), (std::vector<int>{11, 31, 31, 41, 51, 21}));
    EXPECT_EQ(Event(handler, EOSPF3Server::kCommandEnable, One(PathOf(*r1.GetInterfaceAt(0)))), 1);
    EXPECT_EQ(Kinds(Mark(handler)), std::vector<int>{21});

    // Below a disabled router nothing goes: code 7, traced.
    EOSPF3RouteRange range;
    range.SetEnabled(true);
    EOSPF3RouteRange& below = *r2.GetRouteRangeByID(r2.AddRouteRange(range));
    EXPECT_EQ(Event(handler, EOSPF3Server::kCommandAdd, One(PathOf(below))), 1);
    EXPECT_TRUE(Mark(handler).empty());
    EXPECT_TRUE(first->host.Traced("EnableRouteRange (0.1.2.2.1) Returned 7 (Ancestor Config Item(s) not Enabled)\n"));

    // Remove disables only what is still enabled.
    EXPECT_EQ(Event(handler, EOSPF3Server::kCommandRemove, One(PathOf(*r1.GetRouteRangeAt(0)))), 1);
    EXPECT_EQ(Event(handler, EOSPF3Server::kCommandRemove, One(PathOf(*r1.GetRouteRangeAt(1)))), 1);
    EXPECT_EQ(Kinds(Mark(handler)), std::vector<int>{32});

    // An interface bound to no named port interface is not sent.
    r1.GetInterfaceAt(0)->SetInterfaceId(first->AddPortInterface(""));
    EXPECT_EQ(Event(handler, EOSPF3Server::kCommandEnable, One(PathOf(*r1.GetInterfaceAt(0)))), 1);
    EXPECT_TRUE(Mark(handler).empty());
    EXPECT_TRUE(first->host.Traced("EnableInterface (0.1.1.1.1) Returned 1 (Failed Null Ptr Check)\n"));

    // Modify and edit send nothing; other kinds are not the handler's.
    for (int kind : {EOSPF3Server::kCommandReplace, EOSPF3Server::kCommandEdit}) {
        EXPECT_EQ(Event(handler, kind, One(PathOf(r1))), 1);
    }
    for (int kind : {0, 1, 8}) EXPECT_EQ(Event(handler, kind, One(PathOf(r1))), 0);
    EXPECT_TRUE(Mark(handler).empty());
}

EmProto_eHal::EmProto_EProtocolMessage ClientMessage(uint32_t type, uint32_t subType,
                                                     const std::function<void(EmProto_EArchive&)>& body)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    body(ar);
    EmProto_eHal::EmProto_EProtocolMessage message;
    message.SetType(type);
    message.SetSubType(subType);
    message.SetData(ar.GetBuffer());
    return message;
}

TEST_F(OSPF3Handler, ClientCommands)
{
    BuildTree(*first);
    EOSPF3ProtocolHandler handler(&first->port, &first->stats);
    handler.Start();
    Mark(handler);
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("viewer");
    client.SetId(7);
    const EmProto_EComponentId r1 = PathOf(*first->Root().GetRouterByID(1));
    EmProto_EMultiComponentId routers = One(r1);
    routers.AddComponentId(PathOf(*first->Root().GetRouterByID(3)));

    EXPECT_FALSE(handler.ProcessClientMessage(ClientMessage(34, 4, [&](EmProto_EArchive& ar) { r1.SerializeOut(ar); }),
                                              client));
    auto gr = [&](bool withParameters) {
        return ClientMessage(94, 11, [&](EmProto_EArchive& ar) {
            routers.SerializeOut(ar);
            ar << withParameters;
            if (withParameters) ar << static_cast<unsigned short>(10) << static_cast<unsigned short>(20)
                                   << static_cast<unsigned short>(30);
        });
    };
    EXPECT_FALSE(handler.ProcessClientMessage(gr(true), client));
    EXPECT_FALSE(handler.ProcessClientMessage(gr(false), client));
    EXPECT_FALSE(handler.ProcessClientMessage(
        ClientMessage(57, 4, [&](EmProto_EArchive& ar) { r1.SerializeOut(ar); ar << false; }), client));
    // Another subtype is not the command.
    EXPECT_FALSE(handler.ProcessClientMessage(ClientMessage(34, 5, [&](EmProto_EArchive& ar) { r1.SerializeOut(ar); }),
                                              client));
    const std::vector<Message> sent = Mark(handler);
    ASSERT_EQ(Kinds(sent), (std::vector<int>{13, 15, 15, 15, 15, 12}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent[0].payload[4])), "viewer");
    EXPECT_EQ(sent[0].Word(132), 7u);
    EXPECT_EQ(sent[2].Word(0), 3u);
    EXPECT_EQ(std::vector<uint8_t>(sent[1].payload.begin() + 136, sent[1].payload.end()),
              (std::vector<uint8_t>{1, 0, 0, 10, 0, 20, 0, 30}));
    EXPECT_EQ(std::vector<uint8_t>(sent[3].payload.begin() + 136, sent[3].payload.end()), std::vector<uint8_t>(8, 0));
    EXPECT_TRUE(first->host.Traced("Request for RouteLearned, (SendRouteLearnedMsg) Returned 0 (Success)\n"));

    // Without such a router: true, nothing sent.
    EmProto_EComponentId missing = r1;
    missing.Append(99);
    EXPECT_TRUE(handler.ProcessClientMessage(
        ClientMessage(34, 4, [&](EmProto_EArchive& ar) { missing.SerializeOut(ar); }), client));
    EXPECT_TRUE(Mark(handler).empty());
}

// A client's request that ends before its last field, or inside it, tells
// the daemon nothing and is dropped as unreadable; the whole one goes: a
// router's disable, its learned LSAs, and a graceful restart of two
// routers with and without its three values.
TEST_F(OSPF3Handler, AClientRequestCutShortIsUnreadable)
{
    using EmProto_DaemonKitTest::FieldBodies;
    using EmProto_DaemonKitTest::Text;
    using U16 = unsigned short;
    BuildTree(*first);
    EOSPF3ProtocolHandler handler(&first->port, &first->stats);
    handler.Start();
    Mark(handler);
    const EmProto_EComponentId r1 = PathOf(*first->Root().GetRouterByID(1));
    EmProto_EMultiComponentId routers = One(r1);
    routers.AddComponentId(PathOf(*first->Root().GetRouterByID(3)));
    struct Row {
        uint32_t type;
        uint32_t subType;
        std::vector<EmProto_DaemonKitTest::RequestBody> bodies;
        std::vector<int> sent;  // by the whole request
    };
    const Row rows[] = {
        {57, 4, EmProto_DaemonKitTest::SwitchOffBodies(r1.AsVector()), {12}},
        {34, 4, EmProto_DaemonKitTest::PathBodies(r1.AsVector()), {13}},
        {94, 11, FieldBodies({Text(routers), Text(true), Text(U16{10}, U16{20}), Text(U16{30})}), {15, 15}},
        {94, 11, FieldBodies({Text(routers), Text(false)}), {15, 15}},
    };
    for (const Row& row : rows) {
        for (const EmProto_DaemonKitTest::RequestBody& c : row.bodies) {
            SCOPED_TRACE(std::to_string(row.type) + " " + c.what);
            const std::size_t traced = first->host.Traces().size();
            EmProto_eHal::EmProto_EProtocolMessage message;
            message.Set(row.type, c.body);
            message.SetSubType(row.subType);
            EXPECT_FALSE(handler.ProcessClientMessage(message, EmProto_eHal::EmProto_EClientID()));
            EXPECT_EQ(Kinds(Mark(handler)), c.whole ? row.sent : std::vector<int>{});
            const std::vector<std::string> lines = first->host.Traces();
            EXPECT_EQ(std::count_if(lines.begin() + static_cast<std::ptrdiff_t>(traced), lines.end(),
                                    [](const std::string& line) {
                                        return line.find("Unreadable OSPFv3 client request dropped\n") !=
                                               std::string::npos;
                                    }),
                      c.whole ? 0 : 1);
        }
    }
    handler.Stop();
}

TEST_F(OSPF3Handler, TraceLevelsOutsideOneToEightAreSentAsZero)
{
    EOSPF3ProtocolHandler handler(&first->port, &first->stats);
    handler.Start();
    Mark(handler);
    for (uint32_t level : {0u, 9u, 5u}) {
        EEventDataOSPF3 event(level, EEventDataOSPF3::kSetTraceLevelEvent);
        EXPECT_EQ(handler.SetTraceLevel(event), 1);
        EXPECT_TRUE(first->host.Traced("Set Trace Message at Level " + std::to_string(level) + " Sent To daemon\n"));
    }
    Mark(handler);
    std::vector<uint8_t> levels;
    for (const EmProto_Sim::DaemonFrame& frame : daemon.Frames()) {
        if (frame.app == OV_APP_CONTROL && frame.Code() == kOV_MSG_GLOBAL_SET_TRACE_LEVEL) levels.push_back(frame.Option());
    }
    // The flush's 8, the first mark, the three levels, the second mark.
    EXPECT_EQ(levels, (std::vector<uint8_t>{8, kMarkLevel, 0, 0, 5, kMarkLevel}));
    EEventDataOSPF3 other(3, EEventDataOSPF3::kUnknownEvent);
    EXPECT_EQ(handler.SetTraceLevel(other), 0);
}

// Every frame the handler sends ospf6d and every line it traces, for each
// configuration event on each kind of object in several states, the client
// commands, the trace levels, the start and the stop, pinned as one file.
TEST_F(OSPF3Handler, EventTranscriptIsPinned)
{
    BuildTree(*first);
    EOSPF3Server& tree = first->Root();
    EOSPF3Router& r1 = *tree.GetRouterByID(1);
    EOSPF3Router& r2 = *tree.GetRouterByID(2);
    EOSPF3RouteRange below;
    below.SetEnabled(true);
    r2.AddRouteRange(below);
    auto handler = std::make_unique<EOSPF3ProtocolHandler>(&first->port, &first->stats);
    std::size_t traced = 0;
    std::string transcript;
    // The lines since the last call, but the link thread's own (it writes
    // them whenever it connects or the daemon answers the detach).
    auto Traced = [&] {
        std::vector<std::string> lines = first->host.Traces();
        std::vector<std::string> own;
        for (std::size_t n = traced; n < lines.size(); ++n) {
            if (lines[n].find(EOSPF3ProtocolHandler::kThreadName) == std::string::npos) own.push_back(lines[n]);
        }
        traced = lines.size();
        return EmProto_Sim::TraceLines(own, 0, "Set Trace Message at Level 3");
    };
    auto step = [&](const std::string& title, const std::function<int()>& act) {
        transcript += "== " + title + " -> " + std::to_string(act()) + "\n";
        EEventDataOSPF3 level(kMarkLevel, EEventDataOSPF3::kSetTraceLevelEvent);
        handler->SetTraceLevel(level);
        std::vector<EmProto_Sim::DaemonFrame> before;
        ASSERT_TRUE(daemon.FramesBeforeMark(seen, kMarkLevel, before)) << "no mark after " << title;
        std::vector<EmProto_Sim::DaemonFrame> sent;
        for (const EmProto_Sim::DaemonFrame& frame : before) {
            if (frame.app != OV_APP_CONTROL) sent.push_back(frame);  // a control frame is the link's own
        }
        transcript += EmProto_Sim::FrameLines(sent);
        transcript += Traced();
    };
    step("start", [&] {
        handler->Start();
        return static_cast<int>(handler->IsStarted());
    });
    struct Object {
        const char* name;
        EmProto_EComponentId path;
    };
    EmProto_EComponentId nothing = PathOf(r1);
    nothing.Append(99);
    const Object objects[] = {{"router", PathOf(r1)},
                              {"interface", PathOf(*r1.GetInterfaceAt(0))},
                              {"range", PathOf(*r1.GetRouteRangeAt(0))},
                              {"range off", PathOf(*r1.GetRouteRangeAt(1))},
                              {"network range", PathOf(*r1.GetNetworkRangeAt(0))},
                              {"group", PathOf(*r1.GetUserLSAGroupAt(0))},
                              {"lsa off", PathOf(*r1.GetUserLSAGroupAt(0)->GetUserLSAAt(0))},
                              {"lsa", PathOf(*r1.GetUserLSAGroupAt(0)->GetUserLSAAt(1))},
                              {"router off", PathOf(r2)},
                              {"range below off router", PathOf(*r2.GetRouteRangeAt(0))},
                              {"nothing", nothing}};
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("viewer");
    client.SetId(7);
    auto all = [&](const std::string& state) {
        for (const Object& o : objects) {
            for (int command : {3, 4, 5, 6, 2, 7, 9}) {
                step(state + ": " + std::to_string(command) + " " + o.name,
                     [&, command] { return Event(*handler, command, One(o.path)); });
            }
            for (bool enable : {true, false}) {
                step(state + ": client enable " + std::to_string(enable) + " " + o.name, [&, enable] {
                    return static_cast<int>(handler->ProcessClientMessage(ClientMessage(57, 4, [&](EmProto_EArchive& ar) {
                                                                              o.path.SerializeOut(ar);
                                                                              ar << enable;
                                                                          }),
                                                                          client));
                });
            }
            step(state + ": client learned " + o.name, [&] {
                return static_cast<int>(handler->ProcessClientMessage(
                    ClientMessage(34, 4, [&](EmProto_EArchive& ar) { o.path.SerializeOut(ar); }), client));
            });
        }
        for (bool withParameters : {true, false}) {
            step(state + ": graceful restart " + std::to_string(withParameters), [&, withParameters] {
                EmProto_EMultiComponentId routers = One(PathOf(r1));
                routers.AddComponentId(PathOf(r2));
                routers.AddComponentId(nothing);
                return static_cast<int>(handler->ProcessClientMessage(ClientMessage(94, 11, [&](EmProto_EArchive& ar) {
                                                                          routers.SerializeOut(ar);
                                                                          ar << withParameters;
                                                                          if (withParameters) {
                                                                              ar << static_cast<unsigned short>(10)
                                                                                 << static_cast<unsigned short>(20)
                                                                                 << static_cast<unsigned short>(30);
                                                                          }
                                                                      }),
                                                                      client));
            });
        }
        step(state + ": unknown client command", [&] {
            return static_cast<int>(handler->ProcessClientMessage(
                ClientMessage(34, 5, [&](EmProto_EArchive& ar) { PathOf(r1).SerializeOut(ar); }), client));
        });
        step(state + ": unreadable client command", [&] {
            return static_cast<int>(
                handler->ProcessClientMessage(ClientMessage(57, 4, [](EmProto_EArchive&) {}), client));
        });
        for (uint32_t level : {0u, 5u, 9u}) {
            step(state + ": trace level " + std::to_string(level), [&, level] {
                EEventDataOSPF3 event(level, EEventDataOSPF3::kSetTraceLevelEvent);
                return handler->SetTraceLevel(event);
            });
        }
    };
    all("tree");
    r1.GetUserLSAGroupAt(0)->SetEnabled(false);
    all("group off");
    r1.GetUserLSAGroupAt(0)->SetEnabled(true);
    r1.SetEnabled(false);
    all("router 1 off");
    r1.SetEnabled(true);
    r1.GetInterfaceAt(0)->SetInterfaceId(first->AddPortInterface(""));
    all("interface unnamed");
    handler->Stop();
    transcript += "== stop\n" + Traced();
    const std::string golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/eventTranscript.txt");
    EXPECT_EQ(transcript, EmProto_Sim::Golden(transcript, golden));
}

TEST(OSPF3SessionData, TheLinkNamesTheStateValues)
{
    eOSPF3OvOSMultiNicSendRecvThread link;
    EXPECT_EQ(link.GetSessionDataName(0), "ospfv3IfaceState");
    EXPECT_EQ(link.GetSessionDataName(1), "Ospfv3NeighbourState");
    EXPECT_EQ(link.GetSessionDataName(2), "");
    EXPECT_STREQ(link.GetStatName(1), "Ospfv3NeighbourState");
    EOvOSMultiNicSendRecvThread plain;
    EXPECT_EQ(plain.GetSessionDataName(0), "");
}

TEST(OSPF3ResultTexts, CodesOutsideTheTableAreUnclassified)
{
    const auto& texts = EOSPF3ProtocolHandler::ResultTexts();
    EXPECT_STREQ(texts.Text(7), "Ancestor Config Item(s) not Enabled");
    EXPECT_STREQ(texts.Text(19), "Unknown PH<->Daemon OSPF3 Msg Options");
    EXPECT_STREQ(texts.Text(20), "Unclassified Error");
    EXPECT_STREQ(texts.Text(11), "Unclassified Error");
}

}  // namespace ospf3_handler_test
