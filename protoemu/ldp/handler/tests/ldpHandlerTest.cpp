// The LDP handler on a fake ldpd listening on a free port: the start-up push
// in order (port settings, the daemon's trace level, the tree), the
// refusal table of the per-object operations, what each configuration event
// sends, the one link shared by all ports with the daemon restart after the
// last one leaves, and the starts that leave the handler stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "configCommandTestSupport.h"
#include "eEventDataFamily.h"
#include "eFakeDaemon.h"
#include "eFakeFilterDevice.h"
#include "eInterfaceTable.h"
#include "eLDPConfigEvent.h"
#include "eLDPProtocol.h"
#include "eLDPProtocolHandler.h"
#include "eLDPServer.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eProtocolDescriptor.h"
#include "eProtocols.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "eVPNConfigL2VCRange.h"
#include "eVPNConfigL2VplsMacRange.h"
#include "ov_wire_ldp.h"
#include "testAddress.h"
#include "testsupport/eventually.h"
#include "testsupport/temporaryRoot.h"
#include "versionedDaemonTestSupport.h"

using EmProto_Sim::DaemonFrame;
using EmProto_Sim::EFakeDaemon;
using testsupport::Ip;

namespace ldp_handler_test {

constexpr uint8_t kMarkLevel = 3;  // the trace level the marks send; the port's channel runs at 8
constexpr int kEnable = 3, kDisable = 4, kAdd = 5, kRemove = 6, kEdit = 7;
using Handler = ELDPProtocolHandler;
using Path = std::vector<uint32_t>;

// One frame as the tests read it: "port N" for a port-settings message,
// "ctl N" for a control frame, else "<type> op<op> <size>".
std::string Describe(const DaemonFrame& f)
{
    if (f.app == OV_APP_CONTROL) return "ctl " + std::to_string(f.Code());
    const std::size_t head = OV_FRAME_HDR_LEN;
    if (f.app != OV_APP_LDP || f.body.size() < OV_LDP_HDR_LEN) return "app " + std::to_string(f.app);
    const int type = f.body[OV_LDP_OFF_MSG_TYPE - head] << 8 | f.body[OV_LDP_OFF_MSG_TYPE + 1 - head];
    if (type == kLdpMsgPortParams) return "port " + std::to_string(f.body[OV_LDP_OFF_SUBTYPE - head]);
    if (f.body.size() <= OV_LDP_OBJ_OFF_OP - head) return std::to_string(type);
    return std::to_string(type) + " op" + std::to_string(f.body[OV_LDP_OBJ_OFF_OP - head]) + " " +
           std::to_string(f.body.size() + head);
}

class TracedPort : public vdtest::TracedPort {
public:
    explicit TracedPort(uint32_t number) : vdtest::TracedPort(number, "LDP", Handler::kThreadName, kTraceLowDebug) {}
};

// Router 1 (router id 10.0.0.1) with interface 1 on an item of the table
// and the interface's targeted peer 1, all enabled.
struct Tree {
    explicit Tree(ELDPServer& server) : root(server)
    {
        EmProto_EInterfaceItem item;
        item.SetDescription("eth1");
        itemId = table.AddInterface(item);
        server.SetInterfaceTable(&table);
        server.SetEnabled(true);
        server.GetRouters().AddNewWithID(1);
        router = root.GetRouters().GetByID(1);
        router->SetRouterId(0x0A000001);
        router->SetEnabled(true);
        router->GetInterfaces().AddNewWithID(1);
        iface = router->GetInterfaces().GetByID(1);
        iface->SetInterfaceId(itemId);
        iface->SetEnabled(true);
        iface->GetTargetedPeers().AddNewWithID(1);
        peer = iface->GetTargetedPeers().GetByID(1);
        peer->SetAddress(Ip("10.0.0.9"));
        peer->SetEnabled(true);
    }
    ~Tree() { root.SetInterfaceTable(nullptr); }

    // L2 interface range 1 of the router with VC ranges 1 and 2 (2 with a
    // multi-segment), the router's L2 parameter flag `l2`.
    void AddL2(bool l2)
    {
        router->SetL2ParamFlag(l2);
        router->GetL2InterfaceRanges().AddNewWithID(1);
        l2Range = router->GetL2InterfaceRanges().GetByID(1);
        l2Range->SetEnabled(true);
        for (uint32_t id : {1u, 2u}) {
            EVPN::ConfigL2VCRange vc;
            vc.SetPeerAddress(Ip("10.9.8.7"));
            vc.SetVcId(1000 * id);
            vc.SetEnabled(true);
            l2Range->GetVCRanges().AddCopyWithID(id, vc);
        }
        l2Range->GetVCRanges().GetByID(2)->GetMultiSegments().AddNewWithID(1);
        l2Range->GetVCRanges().GetByID(1)->GetVplsMacRanges().AddNewWithID(1);
    }

    ELDPServer& root;
    EmProto_EInterfaceTable table;
    uint32_t itemId = 0;
    ELDPRouter* router = nullptr;
    ELDPInterface* iface = nullptr;
    ELDPTargetedPeer* peer = nullptr;
    EVPN::ConfigL2InterfaceRange* l2Range = nullptr;
};

struct LdpHandler : ::testing::Test {
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-ldp"};
    std::filesystem::path folder{temporary.Path()};
    EFakeFilterDevice filters;
    EFakeDaemon daemon;
    int tcp = 0;
    std::size_t seen = 0;  // daemon frames the marks have consumed
    std::unique_ptr<TracedPort> first;
    std::unique_ptr<TracedPort> second;

    void SetUp() override
    {
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(folder.string(), Handler::kDaemonName));
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(folder.string(), Handler::kCpfDaemonName));
        filters.SetPresent(true);
        tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        Handler::SetDaemonAddress("127.0.0.1", tcp);
        first = std::make_unique<TracedPort>(5);
        second = std::make_unique<TracedPort>(6);
    }
    void TearDown() override
    {
        first.reset();
        second.reset();
        Handler::SetDaemonAddress(Handler::kDaemonHost, Handler::kDaemonPort);
    }

    static ELDPServer& Root(TracedPort& port) { return *GetLDPServer(port.port.GetProtocolServer()); }

    std::string RestartLog(const char* daemonName = Handler::kDaemonName)
    {
        std::ifstream in(folder / "opt" / daemonName / "restart.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The frames the daemon received since the last mark, up to a trace
    // level the test sends through the handler: what an action sent, or
    // that it sent nothing.
    std::vector<std::string> Mark(Handler& handler)
    {
        EEventDataLDP level(kMarkLevel, EEventDataLDP::kSetTraceLevelEvent);
        EXPECT_EQ(handler.SetTraceLevel(level), 1);
        std::vector<DaemonFrame> before;
        EXPECT_TRUE(daemon.FramesBeforeMark(seen, kMarkLevel, before)) << "the mark did not reach the daemon";
        std::vector<std::string> sent;
        // The link's own attach is not the handler's.
        for (const DaemonFrame& f : before) {
            if (f.app != OV_APP_CONTROL || f.Code() == kOV_MSG_GLOBAL_SET_TRACE_LEVEL) sent.push_back(Describe(f));
        }
        return sent;
    }

    // Applies a command to the port's root and hands the event on, as the
    // protocol server does (a remove before it is applied).
    static int Apply(Handler& handler, ELDPServer& server, const ESingleCommand& command)
    {
        EmProto_eHal::ConfigEventLDP event;
        if (command.GetType() == kRemove) {
            event.SetServer(&server);
            event.SetCommandType(command.GetType());
            event.SetMultiComponentId(command.GetMultiComponentId());
            const int handled = handler.HandleConfigEvent(event);
            server.ApplyConfigEvent(command, &event);
            return handled;
        }
        server.ApplyConfigEvent(command, &event);
        return handler.HandleConfigEvent(event);
    }

    // The port's trace lines that hold `part`.
    static std::vector<std::string> LinesWith(TracedPort& port, const std::string& part)
    {
        std::vector<std::string> out;
        for (const std::string& line : port.Take()) {
            if (line.find(part) != std::string::npos) out.push_back(line);
        }
        return out;
    }
};

using Frames = std::vector<std::string>;

TEST_F(LdpHandler, StartSendsThePortSettingsThenTheTree)
{
    Tree tree(Root(*first));
    EmProto_EStatList stats;
    for (int32_t id = 31; id <= 34; ++id) stats.SetStat(id, 9);
    Handler handler(&first->port, &stats);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    for (int32_t id = 31; id <= 34; ++id) EXPECT_EQ(stats.GetStat(id), 0) << "reset at start: " << id;
    handler.SetStatValue(0, Handler::kStatBasicUp, 4);
    EXPECT_EQ(stats.GetStat(Handler::kStatBasicUp), 4) << "the daemon's value through the codec";
    EXPECT_EQ(Mark(handler), (Frames{"port 0", "ctl 4", "port 5", "2 op0 368", "3 op0 448", "6 op0 308"}));
    EXPECT_EQ(first->Count("LDP Protocol Handler Started\n"), 1);
    EXPECT_EQ(first->Count("Will Retain all Learned IPv4 FECs"), 1);
    EXPECT_EQ(first->Count("LDP Hello Jitter is enabled for this port\n"), 1);
    const std::vector<std::string> requests = filters.RequestTexts();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[requests.size() - 2], "0x60 [0x286]") << "UDP 646 in the port's filter";
    EXPECT_EQ(requests.back(), "0x63 [0x286]") << "then TCP 646";

    // A second start sends nothing.
    handler.Start();
    EXPECT_TRUE(Mark(handler).empty());
    handler.Stop();
    EXPECT_FALSE(handler.IsStarted());
    EXPECT_EQ(handler.GetCodec(), nullptr);
    EXPECT_EQ(first->Count("LDP Protocol Handler Stopped\n"), 1);
    EXPECT_EQ(filters.RequestTexts().back(), "0x64 [0x286]");
    EXPECT_EQ(stats.GetStat(Handler::kStatBasicUp), 0) << "reset at stop";
    EXPECT_EQ(Handler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(RestartLog(), "stop\nstart\n");
}

TEST_F(LdpHandler, PortSettingsFollowTheRoot)
{
    struct Case {
        const char* what;
        void (*set)(ELDPServer&);
        Frames frames;
        const char* text;
    };
    const Case cases[] = {
        {"discard on, jitter off, label exchange off",
         [](ELDPServer& r) {
             r.SetDiscardSelfAdvertisedFecs(true);
             r.SetHelloJitter(false);
             r.SetLabelExchange(false);
         },
         {"port 0", "ctl 4", "port 2", "port 3", "port 4", "port 5"}, "Label Exchange is disabled for this port\n"},
        {"labels for MPLS OAM", [](ELDPServer& r) { r.SetUseLabelsForOam(true); },
         {"port 0", "ctl 4", "port 6", "port 5"}, "Use Labels for MPLS OAM is enabled for this port\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ELDPServer& root = Root(*first);
        root.Reset();
        root.SetEnabled(true);
        c.set(root);
        Handler handler(&first->port, nullptr);
        handler.Start();
        ASSERT_TRUE(handler.IsStarted());
        EXPECT_EQ(Mark(handler), c.frames) << "a root without routers sends no router";
        EXPECT_EQ(first->Count(c.text), 1);
        handler.Stop();
        first->Take();
    }
}

TEST_F(LdpHandler, DaemonTraceLevelIsTheChannelsHighest)
{
    Root(*first).SetEnabled(true);
    for (int level : {3, 0}) {
        first->Channel()->SetLevel(level, false);
        Handler handler(&first->port, nullptr);
        handler.Start();
        ASSERT_TRUE(handler.IsStarted());
        ASSERT_TRUE(daemon.WaitForFrames(seen + 3));
        std::vector<uint8_t> levels;
        const std::vector<DaemonFrame> frames = daemon.Frames();
        for (std::size_t i = seen; i < frames.size(); ++i) {
            if (frames[i].app == OV_APP_CONTROL && frames[i].Code() == kOV_MSG_GLOBAL_SET_TRACE_LEVEL) {
                levels.push_back(frames[i].Option());
            }
        }
        ASSERT_FALSE(levels.empty());
        EXPECT_EQ(levels.front(), level == 3 ? 3 : 1) << "level 1 is always on";
        handler.Stop();
        seen = daemon.Frames().size();
    }
}

// Each refusal of the per-object operations: the result and the outcome
// trace, with nothing sent.
TEST_F(LdpHandler, RefusalTable)
{
    ELDPServer& root = Root(*first);
    Tree tree(root);
    tree.AddL2(true);
    Handler handler(&first->port, nullptr);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    Mark(handler);
    first->Take();
    ELDPAdvertisingFecRange* adv = nullptr;
    {
        tree.router->GetAdvertisingFecRanges().AddNewWithID(2);
        adv = tree.router->GetAdvertisingFecRanges().GetByID(2);
    }
    tree.router->GetIncludeIpFecRanges().AddNewWithID(3);
    ELDPIncludeIpFecRange* include = tree.router->GetIncludeIpFecRanges().GetByID(3);
    EVPN::ConfigL2VCRange* vc = tree.l2Range->GetVCRanges().GetByID(1);

    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<int()> run;
        int result;
        std::string trace;  // empty: no outcome trace
    };
    const std::vector<Case> cases = {
        {"router id 0", [&] { tree.router->SetRouterId(0); }, [&] { return handler.EnableRouter(tree.router, true); },
         -1, "Unable Enabling LDP Router 0.1.1 because Unable to Send Enable Rtr to ldpd\n"},
        {"interface of a disabled router", [&] { tree.router->SetEnabled(false); },
         [&] { return handler.EnableInterface(tree.iface, true); }, -1,
         "Unable Enabling LDP Interface 0.1.1.1.1 because Interface's Parent Router is not Enabled\n"},
        {"interface without a name", [&] { tree.root.SetInterfaceTable(nullptr); },
         [&] { return handler.EnableInterface(tree.iface, true); }, -1, ""},
        {"adv FEC range of a disabled router", [&] { tree.router->SetEnabled(false); },
         [&] { return handler.EnableAdvertisingFecRange(adv, false); }, -1,
         "Unable Disabling LDP Adv Fec Range 0.1.1.2.2 because Parent Router Is Not Enabled\n"},
        {"include range without the explicit include flag", [&] { tree.router->SetExplicitIncludeFlag(false); },
         [&] { return handler.EnableIncludeIpFecRange(include, false); }, -1,
         "Unable Disabling LDP Include IP Fec Range " + [&] {
             EmProto_EComponentId p;
             include->GetIDPath(p);
             return p.ToString();
         }() + " because Router's Explicit Include Flag is not on\n"},
        {"peer of a disabled interface", [&] { tree.iface->SetEnabled(false); },
         [&] { return handler.EnableTargetedPeer(tree.peer, true); }, -1,
         "Unable Enabling LDP Targeted Peer 0.1.1.1.1.1.1 because Parent Interface is not Enabled\n"},
        {"peer of a disabled router", [&] { tree.router->SetEnabled(false); },
         [&] { return handler.EnableTargetedPeer(tree.peer, true); }, -1,
         "Unable Enabling LDP Targeted Peer 0.1.1.1.1.1.1 because Parent Router is not Enabled\n"},
        {"peer without an address", [&] { tree.peer->SetAddress(Ip("0.0.0.0")); },
         [&] { return handler.EnableTargetedPeer(tree.peer, true); }, -1,
         "Unable Enabling LDP Targeted Peer 0.1.1.1.1.1.1 because Targeted Peer Has an Invalid Address\n"},
        {"VC range of a disabled L2 interface range", [&] { tree.l2Range->SetEnabled(false); },
         [&] { return handler.EnableL2VCRange(vc, true); }, -1,
         "Unable Enabling LDP L2 VC Range 0.1.1.6.1.3.1 because Parent L2 Interface Range is Not Enabled\n"},
        {"VC range under the L2 parameter flag off", [&] { tree.router->SetL2ParamFlag(false); },
         [&] { return handler.EnableL2VCRange(vc, true); }, 3,
         "Unable Enabling LDP L2 VC Range 0.1.1.6.1.3.1 because Parent Router L2 Param Flag is Not Enabled\n"},
        {"L2 interface range of a disabled router", [&] { tree.router->SetEnabled(false); },
         [&] { return handler.EnableL2InterfaceRange(tree.l2Range, true); }, 3,
         "Unable Enabling LDP L2 Interface Range 0.1.1.6.1 because Parent Router is Not Enabled\n"},
        {"L2 interface range under the L2 parameter flag off", [&] { tree.router->SetL2ParamFlag(false); },
         [&] { return handler.EnableL2InterfaceRange(tree.l2Range, false); }, 3,
         "Unable Disabling LDP L2 Interface Range 0.1.1.6.1 because Parent Router L2 Param Flag is Not Enabled\n"},
        {"null L2 interface range", [] {}, [&] { return handler.EnableL2InterfaceRange(nullptr, true); }, 2, ""},
        {"L2 parameters of a disabled router", [&] { tree.router->SetEnabled(false); },
         [&] { return handler.SetRouterL2Parameters(tree.router, true); }, -1,
         "Unable Enabling LDP Router L2 Parameters 0.1.1 because Router is Not Enabled\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_EQ(c.run(), c.result);
        const std::vector<std::string> lines = LinesWith(*first, "Unable ");
        if (c.trace.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_EQ(lines, std::vector<std::string>{c.trace});
        }
        EXPECT_TRUE(Mark(handler).empty()) << "a refusal sends nothing";
        // Back to the whole tree.
        tree.router->SetRouterId(0x0A000001);
        tree.router->SetEnabled(true);
        tree.router->SetExplicitIncludeFlag(true);
        tree.router->SetL2ParamFlag(true);
        tree.root.SetInterfaceTable(&tree.table);
        tree.iface->SetEnabled(true);
        tree.peer->SetAddress(Ip("10.0.0.9"));
        tree.l2Range->SetEnabled(true);
        first->Take();
    }
    handler.Stop();
}

// A child walk checks the parents once for its list; each child's own
// rows still hold: an invalid child is refused with its trace and its result
// in the walk's line, and the walk pushes the rest.
TEST_F(LdpHandler, AChildWalkRefusesAnInvalidChildAndPushesTheRest)
{
    ELDPServer& root = Root(*first);
    Tree tree(root);
    tree.AddL2(true);
    tree.l2Range->GetVCRanges().GetByID(1)->SetPeerAddress(Ip("0.0.0.0"));
    tree.iface->GetTargetedPeers().AddNewWithID(2);
    tree.iface->GetTargetedPeers().GetByID(2)->SetEnabled(true);
    Handler handler(&first->port, nullptr);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    EXPECT_EQ(Mark(handler), (Frames{"port 0", "ctl 4", "port 5", "2 op0 368", "7 op0 36", "8 op0 172", "8 op3 1076",
                                     "3 op0 448", "6 op0 308"}))
        << "VC range 1 (no peer) and targeted peer 2 (no address) are left out";
    const std::vector<std::string> lines = first->Take();
    const auto has = [&lines](const std::string& text) {
        return std::count(lines.begin(), lines.end(), text) == 1;
    };
    EXPECT_TRUE(has("Unable Enabling LDP L2 VC Range 0.1.1.6.1.3.1 because L2 VC Range Has Invalid Values\n"));
    EXPECT_TRUE(has("In PH::OvOSSetL2InterfaceVCRanges, called EnableL2VCRange (ComponentId is 0.1.1.6.1.3.1) "
                    "return value is -1 Unclassified Error\n"));
    EXPECT_TRUE(has("In PH::OvOSSetL2InterfaceVCRanges, called EnableL2VCRange (ComponentId is 0.1.1.6.1.3.2) "
                    "return value is 0 Okay\n"));
    EXPECT_TRUE(has("Unable Enabling LDP Targeted Peer 0.1.1.1.1.1.2 because Targeted Peer Has an Invalid Address\n"));
    EXPECT_TRUE(has("In PH::OvOSSetInterfaceTargetedPeers, called EnableTargetedPeer (ComponentId is 0.1.1.1.1.1.2) "
                    "return value is -1 Unclassified Error\n"));
    handler.Stop();
}

TEST_F(LdpHandler, ResultTraceTexts)
{
    Handler handler(&first->port, nullptr);
    const EmProto_EComponentId path(Path{0, 1, 2});
    const struct {
        int result;
        const char* meaning;
    } rows[] = {{0, "Okay\n"},
                {2, "Null Ptr in called function\n"},
                {3, "Parent of Object passed into called function is not Configured in OvOS\n"},
                {4, "Object passed into called function is not Configured in OvOS\n"},
                {5, "Object has Invalid Values\n"},
                {6, "Socket Errors communicating to ldpd\n"},
                {-1, "Unclassified Error\n"},
                {1, "Unclassified Error\n"}};
    for (const auto& row : rows) {
        first->Take();
        handler.TraceResult("AddComponents", "AddInterface", path, row.result);
        EXPECT_EQ(LinesWith(*first, "In AddComponents"),
                  std::vector<std::string>{"In AddComponents, called AddInterface (ComponentId is 0.1.2) return value is " +
                                           std::to_string(row.result) + " " + row.meaning});
    }
}

TEST_F(LdpHandler, ConfigurationEvents)
{
    ELDPServer& root = Root(*first);
    Tree tree(root);
    tree.AddL2(false);
    Handler handler(&first->port, nullptr);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    EXPECT_EQ(Mark(handler), (Frames{"port 0", "ctl 4", "port 5", "2 op0 368", "3 op0 448", "6 op0 308"}))
        << "the L2 interface range waits for the router's L2 parameter flag";

    const uint32_t l2Flag = ELDPRouter::kFieldL2ParamFlag;
    // The router's L2 parameters, then the L2 interface range with its VC
    // ranges (the second with its multi-segment).
    EXPECT_EQ(Apply(handler, root, configtest::Command(kEdit, {0, 1}, {1}, configtest::Value(true), {l2Flag})), 1);
    EXPECT_EQ(Mark(handler), (Frames{"2 op2 24", "7 op0 36", "8 op0 172", "8 op0 172", "8 op3 1076"}));
    // Field 7 together with another field sends nothing.
    EXPECT_EQ(Apply(handler, root,
                    configtest::Command(kEdit, {0, 1}, {1}, configtest::Value(true), {l2Flag, ELDPRouter::kFieldRouterId})),
              1);
    EXPECT_TRUE(Mark(handler).empty());

    // A VPLS MAC range's path disables and enables its whole VC range (the
    // root keeps no switch of a MAC range: the client's enable command
    // brings such a path).
    EmProto_EMultiComponentId macRange;
    macRange.AddComponentId(EmProto_EComponentId(Path{0, 1, 1, 6, 1, 3, 1, 17, 1}));
    handler.EnableComponents(macRange, false);
    EXPECT_EQ(Mark(handler), (Frames{"8 op1 28"}));
    handler.EnableComponents(macRange, true);
    EXPECT_EQ(Mark(handler), (Frames{"8 op0 172"}));

    // Disable and enable of the interface: its peer follows the enable.
    EXPECT_EQ(Apply(handler, root, configtest::Command(kDisable, {0, 1, 1, 1}, {1})), 1);
    EXPECT_EQ(Mark(handler), (Frames{"3 op1 24"}));
    EXPECT_EQ(Apply(handler, root, configtest::Command(kEnable, {0, 1, 1, 1}, {1})), 1);
    EXPECT_EQ(Mark(handler), (Frames{"3 op0 448", "6 op0 308"}));

    // Removing a disabled peer sends nothing and is reported removed.
    tree.peer->SetEnabled(false);
    first->Take();
    EXPECT_EQ(Apply(handler, root, configtest::Command(kRemove, {0, 1, 1, 1, 1, 1}, {1})), 1);
    EXPECT_TRUE(Mark(handler).empty());
    EXPECT_EQ(LinesWith(*first, "Removed"), std::vector<std::string>{"0.1.1.1.1.1.1 is Removed\n"});

    // A disabled interface added: no message, the result trace says 0.
    ELDPInterface added;
    EmProto_EArchive ar = configtest::Writer();
    added.SerializeOut(ar);
    EXPECT_EQ(Apply(handler, root, configtest::Command(kAdd, {0, 1, 1, 1}, {}, ar.GetBuffer())), 1);
    EXPECT_TRUE(Mark(handler).empty());
    const std::vector<std::string> results = LinesWith(*first, "In AddComponents");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NE(results[0].find("called AddInterface (ComponentId is 0.1.1.1."), std::string::npos) << results[0];
    EXPECT_NE(results[0].find(") return value is 0 Okay\n"), std::string::npos) << results[0];

    // Removing the router disables it.
    EXPECT_EQ(Apply(handler, root, configtest::Command(kRemove, {0, 1}, {1})), 1);
    EXPECT_EQ(Mark(handler), (Frames{"2 op1 20"}));
    EXPECT_EQ(LinesWith(*first, "Removed"), std::vector<std::string>{"0.1.1 is Removed\n"});

    // An unknown command type is not handled.
    EmProto_eHal::ConfigEventLDP other;
    other.SetCommandType(9);
    EXPECT_EQ(handler.HandleConfigEvent(other), 0);
    handler.Stop();
}

TEST_F(LdpHandler, TwoPortsShareOneLinkAndTheLastRestartsTheDaemon)
{
    struct Case {
        bool cpf;
        const char* restarted;
    };
    for (const Case c : {Case{false, Handler::kDaemonName}, Case{true, Handler::kCpfDaemonName}}) {
        SCOPED_TRACE(c.restarted);
        Root(*first).SetEnabled(true);
        Root(*second).SetEnabled(true);
        TracedPort cpfPort(7);
        if (c.cpf) cpfPort.port.SetCPFMode();
        Root(cpfPort).SetEnabled(true);
        Handler one(&first->port, nullptr);
        Handler two(&cpfPort.port, nullptr);
        one.Start();
        EOvOSMultiNicSendRecvThread* link = Handler::CurrentSendRecvThread();
        ASSERT_NE(link, nullptr);
        two.Start();
        EXPECT_EQ(Handler::CurrentSendRecvThread(), link);
        EXPECT_EQ(link->GetAttachCount(), 2);
        one.Stop();
        EXPECT_EQ(Handler::CurrentSendRecvThread(), link) << "the other port still runs";
        EXPECT_EQ(RestartLog(Handler::kDaemonName), "");
        EXPECT_TRUE(testsupport::Eventually([&] {
            for (const DaemonFrame& f : daemon.Frames()) {
                if (f.app == OV_APP_CONTROL && f.Code() == kOV_MSG_GLOBAL_CLEAR_FINAL && f.port == 5) return true;
            }
            return false;
        })) << "the first port detached";
        two.Stop();
        EXPECT_EQ(Handler::CurrentSendRecvThread(), nullptr);
        EXPECT_EQ(RestartLog(c.restarted), "stop\nstart\n") << "the last port out restarts its daemon";
        std::filesystem::remove(folder / "opt" / c.restarted / "restart.log");
        seen = daemon.Frames().size();
    }
}

// The handler is not told of a lost connection; nothing restarts until the
// last port leaves.
TEST_F(LdpHandler, ALostConnectionRestartsNothing)
{
    Root(*first).SetEnabled(true);
    Handler one(&first->port, nullptr);
    one.Start();
    ASSERT_TRUE(one.IsStarted());
    Mark(one);
    EOvOSMultiNicSendRecvThread* link = Handler::CurrentSendRecvThread();
    daemon.DropConnection();
    ASSERT_TRUE(testsupport::Eventually([&] { return link->HasFailed(); }));
    EXPECT_TRUE(one.IsStarted());
    EXPECT_EQ(RestartLog(), "");
    one.Stop();
    EXPECT_EQ(RestartLog(), "stop\nstart\n");
}

// A daemon that does not take the trace level gets nothing else, and the
// handler stays stopped: off the link, no filter.
TEST_F(LdpHandler, AFailedPushLeavesTheHandlerStopped)
{
    Root(*first).SetEnabled(true);
    Tree tree(Root(*second));
    Handler one(&first->port, nullptr);
    one.Start();
    ASSERT_TRUE(one.IsStarted());
    Mark(one);
    EOvOSMultiNicSendRecvThread* link = Handler::CurrentSendRecvThread();
    daemon.DropConnection();
    ASSERT_TRUE(testsupport::Eventually([&] { return link->HasFailed(); }));
    filters.ClearRequests();
    Handler two(&second->port, nullptr);
    two.Start();
    EXPECT_FALSE(two.IsStarted());
    EXPECT_EQ(two.GetCodec(), nullptr);
    EXPECT_EQ(second->Count("Unable to set up Traces in OvOS ldpd\n"), 1);
    EXPECT_EQ(second->Count("Error Sending Running Configs to LDP Daemon\n"), 1);
    EXPECT_EQ(second->Count("LDP Protocol Handler Started"), 0);
    EXPECT_TRUE(filters.RequestTexts().empty()) << "no filter for a handler that did not start";
    EXPECT_EQ(link->GetAttachCount(), 1) << "the second port left the link again";
    // Nothing to send through: events are refused quietly.
    EXPECT_EQ(Apply(two, Root(*second), configtest::Command(kDisable, {0, 1}, {1})), 1);
    EXPECT_EQ(two.EnableRouter(tree.router, true), -1);
    one.Stop();
    EXPECT_EQ(RestartLog(), "stop\nstart\n");
}

TEST_F(LdpHandler, StopOfAHandlerNeverStarted)
{
    Tree tree(Root(*first));
    Handler handler(&first->port, nullptr);
    handler.Stop();
    EXPECT_EQ(first->Count("LDP Protocol Handler Stopped"), 0);
    EXPECT_EQ(RestartLog(), "");
    EXPECT_EQ(daemon.Connections(), 0);
}

TEST_F(LdpHandler, NamesClonesAndTheRegistry)
{
    Handler handler(&first->port, nullptr);
    EXPECT_TRUE(handler.MatchesProtocolName("LDP"));
    for (const char* other : {"ldp", "LDP ", "LD", ""}) EXPECT_FALSE(handler.MatchesProtocolName(other)) << other;
    EXPECT_EQ(handler.GetProtocolName(), "LDP");
    EXPECT_EQ(handler.GetLDPServer(), &Root(*first));
    EXPECT_EQ(Handler(nullptr, nullptr).GetLDPServer(), nullptr);
    std::unique_ptr<EProtocolHandler> clone(handler.Clone());
    EXPECT_EQ(clone->GetPort(), &first->port);
    EXPECT_EQ(static_cast<Handler*>(clone.get())->GetCodec(), nullptr);
    EXPECT_FALSE(handler.IsAtmPort());
    first->port.SetPortType(Handler::kAtmPortType);
    EXPECT_TRUE(handler.IsAtmPort());

    const EProtocolDescriptor* d = EProtocolRegistry::Find("LDP");
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->makeHandler);
    EmProto_EStatList stats;
    std::unique_ptr<EProtocolHandler> made(d->makeHandler(&first->port, &stats));
    EXPECT_NE(dynamic_cast<Handler*>(made.get()), nullptr);
}

}  // namespace ldp_handler_test
