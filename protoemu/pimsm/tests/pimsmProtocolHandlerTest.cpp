// The PIM-SM handler on a fake pimd listening on a free port: the start-up
// flush (trace level, port parameters, filter list, then each enabled
// router depth first), each configuration event kind, the learned records
// of the tracking ranges, one link for all ports with the daemon restarted
// once the last port leaves, the link's reading of what the daemon sends,
// and state reports racing page requests.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "eArchive.h"
#include "eClientID.h"
#include "eDaemonClientBodies.h"
#include "eEventDataFamily.h"
#include "eFakeDaemon.h"
#include "eFakeFilterDevice.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "ePIMSMConfigEvent.h"
#include "ePIMSMOvOSSendRecvThread.h"
#include "eProtocolMessage.h"
#include "pimsmDaemonLab.h"
#include "testsupport/eventually.h"
#include "testsupport/temporaryRoot.h"

namespace pimsm_handler_test {

using namespace pimsmlab;
using EmProto_Sim::DaemonFrame;
using EmProto_Sim::EFakeDaemon;

constexpr uint8_t kMarkLevel = 3;

struct PIMSMHandlerDaemon : ::testing::Test {
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-pimsm"};
    std::filesystem::path root{temporary.Path()};
    EFakeFilterDevice filters;
    EFakeDaemon daemon;
    std::size_t seen = 0;
    std::vector<DaemonFrame> controls;

    void SetUp() override
    {
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), EPIMSMProtocolHandler::kDaemonName));
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), EPIMSMProtocolHandler::kCpfDaemonName));
        filters.SetPresent(true);
        const int tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        EPIMSMProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    }
    void TearDown() override
    {
        EPIMSMProtocolHandler::SetDaemonAddress(EPIMSMProtocolHandler::kDaemonHost, EPIMSMProtocolHandler::kDaemonPort);
    }

    std::string RestartLog(const char* name = EPIMSMProtocolHandler::kDaemonName)
    {
        std::ifstream in(root / "opt" / name / "restart.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The PIM-SM frames the daemon received since the last mark, up to a
    // trace level sent now through the handler; control frames apart.
    std::vector<PimBytes> Mark(EPIMSMProtocolHandler& handler)
    {
        EEventDataPIMSM level(kMarkLevel, EEventDataPIMSM::kSetTraceLevelEvent);
        EXPECT_EQ(handler.SetTraceLevel(level), 1);
        std::vector<DaemonFrame> before;
        EXPECT_TRUE(daemon.FramesBeforeMark(seen, kMarkLevel, before)) << "the mark did not reach the daemon";
        std::vector<PimBytes> sent;
        for (const DaemonFrame& frame : before) {
            if (frame.app == OV_APP_CONTROL) {
                controls.push_back(frame);
                continue;
            }
            PimBytes whole = {frame.app, frame.port, static_cast<uint8_t>(frame.body.size() >> 8),
                              static_cast<uint8_t>(frame.body.size())};
            whole.insert(whole.end(), frame.body.begin(), frame.body.end());
            sent.push_back(whole);
        }
        return sent;
    }

    static void Event(EPIMSMProtocolHandler& handler, int type, const EmProto_EComponentId& path)
    {
        EmProto_eHal::ConfigEventPIMSM event;
        event.SetCommandType(type);
        EmProto_EMultiComponentId ids;
        ids.AddComponentId(path);
        event.SetMultiComponentId(ids);
        EXPECT_EQ(handler.HandleConfigEvent(event), type >= 2 && type <= 7 ? 1 : 0);
    }
};

template <class Object>
EmProto_EComponentId PathOf(const Object& o)
{
    EmProto_EComponentId path;
    o.GetIDPath(path);
    return path;
}

TEST_F(PIMSMHandlerDaemon, StartSendsPortParametersFiltersAndEachEnabledRouterDepthFirst)
{
    {
        Lab lab;
        lab.Build();
        // A second router, disabled, is counted and not sent.
        lab.server->AddRouterCopy(EPIMSMRouter());
        lab.handler->Start();
        ASSERT_TRUE(lab.handler->IsStarted());
        EXPECT_EQ(lab.stats.GetStat(EPIMSMProtocolHandler::kStatRoutersConfigured), 2);
        EXPECT_EQ(lab.port.Count("PIMSM Protocol Handler Started\n"), 1);
        EXPECT_EQ(lab.port.Count("Initial Configuration Completed in OvOS PIMD\n"), 1);
        const auto frames = Mark(*lab.handler);
        EXPECT_EQ(Lab::Kinds(frames), (std::vector<int>{131, 132, 11, 21, 31, 41, 81, 111}));
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i][1], 5);
            EXPECT_EQ(Field(frames[i], 4, 2), i + 1) << "numbered from 1 by the port's codec";
        }
        // Attach, then the trace level: the channel's highest.
        ASSERT_GE(controls.size(), 2u);
        EXPECT_EQ(controls[0].Code(), OV_MSG_ATTACH);
        EXPECT_EQ(controls[1].Code(), kOV_MSG_GLOBAL_SET_TRACE_LEVEL);
        EXPECT_EQ(controls[1].Option(), 8);
        // The group and register ranges track states: records made at enable.
        EXPECT_EQ(lab.handler->GetLearnedRecordCount(), 3u);
        lab.handler->Start();
        EXPECT_TRUE(Mark(*lab.handler).empty()) << "a second start sends nothing";
        lab.handler->Stop();
        EXPECT_FALSE(lab.handler->IsStarted());
        EXPECT_EQ(lab.handler->GetMessageHandler(), nullptr);
        EXPECT_EQ(lab.handler->GetLearnedRecordCount(), 0u);
        EXPECT_EQ(lab.stats.GetStat(EPIMSMProtocolHandler::kStatRoutersConfigured), 0);
        lab.handler->Stop();
    }
    EXPECT_EQ(EPIMSMProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(RestartLog(), "stop\nstart\n");
}

TEST_F(PIMSMHandlerDaemon, EachConfigurationEvent)
{
    Lab lab;
    const Tree t = lab.Build();
    EPIMSMRouter& router = lab.Router(t);
    router.SetEnabled(false);
    lab.handler->Start();
    ASSERT_TRUE(lab.handler->IsStarted());
    EXPECT_EQ(Lab::Kinds(Mark(*lab.handler)), (std::vector<int>{131, 132}));
    EPIMSMInterface& iface = lab.Interface(t);
    const auto mgrPath = PathOf(*iface.FindMulticastGroupRange(t.mgr));

    // Enabling the router sends the subtree; an enable of a range under a
    // disabled router sends nothing (8).
    Event(*lab.handler, 3, PathOf(*iface.FindCRPRange(t.cgr)));
    EXPECT_EQ(lab.port.Count("EnableCGR (" + PathOf(*iface.FindCRPRange(t.cgr)).ToString() + ") Returned 8"), 1);
    router.SetEnabled(true);
    Event(*lab.handler, 3, PathOf(router));
    EXPECT_EQ(Lab::Kinds(Mark(*lab.handler)), (std::vector<int>{11, 21, 31, 41, 81, 111}));
    EXPECT_NE(lab.handler->FindLearnedRecord(mgrPath), nullptr);

    // Disable, replace and edit, add and remove.
    Event(*lab.handler, 4, mgrPath);
    EXPECT_EQ(lab.handler->FindLearnedRecord(mgrPath), nullptr);
    Event(*lab.handler, 2, mgrPath);
    Event(*lab.handler, 7, mgrPath);
    Event(*lab.handler, 9, mgrPath);
    Event(*lab.handler, 5, mgrPath);
    Event(*lab.handler, 6, PathOf(*iface.FindRegisterRange(t.rr)));
    Event(*lab.handler, 3, PathOf(*iface.FindAssertRange(t.ar)));
    EXPECT_EQ(Lab::Kinds(Mark(*lab.handler)), (std::vector<int>{32, 31, 42}));
    EXPECT_EQ(lab.port.Count("AddMGR (" + mgrPath.ToString() + ") Returned 0 (Success)"), 1);

    // An added router, disabled: counted, nothing sent; removing an
    // enabled router sends its disable and drops its ranges' records.
    const int before = lab.stats.GetStat(EPIMSMProtocolHandler::kStatRoutersConfigured);
    const uint32_t second = lab.server->AddRouterCopy(EPIMSMRouter());
    Event(*lab.handler, 5, PathOf(*lab.server->GetRouter(second)));
    EXPECT_EQ(lab.stats.GetStat(EPIMSMProtocolHandler::kStatRoutersConfigured), before + 1);
    EXPECT_EQ(lab.port.Count("AddRouter (" + PathOf(*lab.server->GetRouter(second)).ToString() +
                             ") Returned 0 (Success)"),
              1);
    Event(*lab.handler, 6, PathOf(router));
    EXPECT_EQ(Lab::Kinds(Mark(*lab.handler)), (std::vector<int>{12}));
    EXPECT_EQ(lab.handler->FindLearnedRecord(mgrPath), nullptr);
    EXPECT_EQ(lab.stats.GetStat(EPIMSMProtocolHandler::kStatRoutersConfigured), before);

    // The client's enable command runs the same loop.
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    PathOf(router).SerializeOut(ar);
    ar << true;
    EmProto_EBlob data;
    ar.GetBlob(data);
    EmProto_eHal::EmProto_EProtocolMessage message;
    message.SetType(57);
    message.SetSubType(4);
    message.SetData(data);
    EXPECT_TRUE(lab.handler->ProcessClientMessage(message, EmProto_eHal::EmProto_EClientID()));
    EXPECT_EQ(Lab::Kinds(Mark(*lab.handler)), (std::vector<int>{11, 21, 31, 41, 81, 111}));
    // Its disable, cut before or inside the flag, switches nothing and is
    // dropped as unreadable; the whole one goes.
    for (const EmProto_DaemonKitTest::RequestBody& c : EmProto_DaemonKitTest::SwitchOffBodies(PathOf(router).AsVector())) {
        SCOPED_TRACE(c.what);
        const int unreadable = lab.port.Count("Unreadable PIM-SM client request dropped\n");
        message.SetData(c.body);
        EXPECT_EQ(lab.handler->ProcessClientMessage(message, EmProto_eHal::EmProto_EClientID()), c.whole);
        EXPECT_EQ(Lab::Kinds(Mark(*lab.handler)), c.whole ? std::vector<int>{12} : std::vector<int>{});
        EXPECT_EQ(lab.port.Count("Unreadable PIM-SM client request dropped\n"), unreadable + (c.whole ? 0 : 1));
    }

    // Trace level 9 goes down as 0; the line names 9.
    EEventDataPIMSM nine(9, EEventDataPIMSM::kSetTraceLevelEvent);
    EXPECT_EQ(lab.handler->SetTraceLevel(nine), 1);
    EXPECT_EQ(lab.port.Count("Set Trace Message at Level 9 Sent To daemon\n"), 1);
    lab.handler->Stop();
    // After Stop: nothing to send through.
    Event(*lab.handler, 3, PathOf(router));
    EXPECT_EQ(lab.port.Count("EnableRouter (" + PathOf(router).ToString() + ") Returned 1"), 1);
}

TEST_F(PIMSMHandlerDaemon, TwoPortsShareOneLinkAndTheLastRestartsTheDaemon)
{
    auto first = std::make_unique<Lab>(5);
    auto second = std::make_unique<Lab>(6);
    first->handler->Start();
    second->handler->Start();
    ASSERT_TRUE(first->handler->IsStarted());
    ASSERT_TRUE(second->handler->IsStarted());
    ASSERT_TRUE(daemon.WaitForConnections(1));
    EXPECT_EQ(daemon.Connections(), 1);
    EPIMSMOvOSSendRecvThread* link = EPIMSMProtocolHandler::CurrentSendRecvThread();
    ASSERT_NE(link, nullptr);
    // The shared link is made as PIM-SM's own class.
    EXPECT_NE(dynamic_cast<EPIMSMOvOSSendRecvThread*>(static_cast<EOvOSMultiNicSendRecvThread*>(link)), nullptr);
    EXPECT_EQ(link->GetAttachCount(), 2);

    // A frame of application 12 on this connection: 14, a 4-byte dump.
    daemon.SendRaw(EFakeDaemon::Frame(12, 6, PimBytes(8, 0)));
    EXPECT_TRUE(testsupport::Eventually([&] { return second->port.Count("HandleOvMsg:\n 0c 06 00 08\n") == 1; }));
    // A reply for the first port reaches its codec only.
    daemon.SendRaw(PimFrame(1, 1, PimBytes(32, 0), 5, 17));
    EXPECT_TRUE(testsupport::Eventually([&] { return first->port.Count("RtrMsg Bad Rtr Id") == 1; }));
    EXPECT_EQ(second->port.Count("RtrMsg Bad Rtr Id"), 0);
    // A frame for a port without a handler is dropped.
    daemon.SendRaw(PimFrame(1, 1, PimBytes(32, 0), 9, 17));
    // Event-service frames: an ES reply (sub-type 8) goes to the port's
    // host, any other sub-type nowhere.
    auto es = [&](uint32_t subType) {
        EmProto_eHal::EmProto_EOutgoingProtocolMessage inner;
        inner.Set(28, EmProto_EBlob("x", 1));
        inner.SetSubType(subType);
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        ar << inner;
        EmProto_EBlob innerBlob;
        ar.GetBlob(innerBlob);
        EmProto_eHal::EmProto_EOutgoingMessage outer;
        outer.Set(2, innerBlob);
        EmProto_EArchive outerAr;
        outerAr.SetMode(EmProto_EArchive::kModeStoring);
        outerAr << outer;
        EmProto_EBlob body;
        outerAr.GetBlob(body);
        daemon.SendRaw(EFakeDaemon::Frame(OV_APP_ES, 6, PimBytes(body.GetData(), body.GetData() + body.GetSize())));
    };
    const std::size_t before = second->port.Events().size();
    es(3);
    es(8);
    EXPECT_TRUE(testsupport::Eventually([&] { return second->port.Events().size() == before + 1; }));
    EXPECT_EQ(first->port.Count("PH Sending ES Reply") + second->port.Count("PH Sending ES Reply"), 1)
        << "on the link's channel";

    first->handler->Stop();
    EXPECT_EQ(EPIMSMProtocolHandler::CurrentSendRecvThread(), link);
    EXPECT_EQ(link->GetAttachCount(), 1);
    EXPECT_EQ(RestartLog(), "");
    bool detached = false;
    for (const DaemonFrame& f : daemon.Frames()) detached |= f.Code() == kOV_MSG_GLOBAL_CLEAR_FINAL && f.port == 5;
    EXPECT_TRUE(detached);
    second->handler->Stop();
    EXPECT_EQ(EPIMSMProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(RestartLog(), "stop\nstart\n");
}

TEST(PIMSMHandlerLearned, ARefusedEnableRemovesTheRecordItMade)
{
    Lab lab;
    const Tree t = lab.Build();
    const EPIMSMRegisterRange& rr = *lab.Interface(t).FindRegisterRange(t.rr);
    lab.link.accept = false;
    EXPECT_EQ(lab.handler->EnableDisableRR(rr, true), kRcCommunication);
    EXPECT_EQ(lab.handler->FindLearnedRecord(PathOf(rr)), nullptr);
    lab.link.accept = true;
    EXPECT_EQ(lab.handler->EnableDisableRR(rr, true), 0);
    ASSERT_NE(lab.handler->FindLearnedRecord(PathOf(rr)), nullptr);
    EXPECT_EQ(lab.handler->FindLearnedRecord(PathOf(rr))->states.GetRows(), 3u);
    // Mapping 1: one row.
    EPIMSMRegisterRange& held = *lab.Interface(t).FindRegisterRange(t.rr);
    EPIMSMRange block = held.GetRange();
    block.SetSourceGroupMapping(1);
    held.SetRange(block);
    EXPECT_EQ(lab.handler->EnableDisableRR(held, true), 0);
    EXPECT_EQ(lab.handler->FindLearnedRecord(PathOf(rr))->states.GetRows(), 1u);
    EXPECT_EQ(lab.handler->FindLearnedRecord(PathOf(rr))->states.GetColumns(), 10u);
    // Tracking off: no record.
    held.SetParam1(true);
    EXPECT_EQ(lab.handler->EnableDisableRR(held, false), 0);
    EXPECT_EQ(lab.handler->EnableDisableRR(held, true), 0);
    EXPECT_EQ(lab.handler->FindLearnedRecord(PathOf(rr)), nullptr);
    // An empty description keeps the interface out.
    EXPECT_EQ(lab.handler->EnableDisableInterface(lab.Interface(t), true), 0);
    lab.table.GetInterface(lab.Interface(t).GetInterfaceTableId())->SetDescription("");
    EXPECT_EQ(lab.handler->EnableDisableInterface(lab.Interface(t), true), kRcNullPtr);
}

// Reports on the link's thread against page requests on the host's: the
// learned-state lock keeps each page whole (run under TSan by make tsan).
TEST(PIMSMHandlerLearned, StateReportsRaceWithPageRequests)
{
    Lab lab;
    const Tree t = lab.Build();
    EPIMSMRegisterRange& rr = *lab.Interface(t).FindRegisterRange(t.rr);
    EPIMSMRange block = rr.GetRange();
    block.SetSourceCount(900);
    block.SetGroupCount(32);
    rr.SetRange(block);
    ASSERT_EQ(lab.handler->EnableDisableRR(rr, true), 0);
    // The first report makes the matrix's rows: 900 words from then on.
    const PimBytes first = AsLinkHasIt(PimFrame(6, 1, Report(t.router, t.iface, t.rr, 0, 0)));
    ASSERT_EQ(lab.handler->HandleDaemonFrame(first.data(), first.size()), 0);
    std::atomic<bool> done{false};
    std::thread reports([&] {
        for (uint32_t i = 0; i < 500; ++i) {
            const PimBytes frame =
                AsLinkHasIt(PimFrame(6, 1 + i % 4, Report(t.router, t.iface, t.rr, i % 900, i % 32)));
            lab.handler->HandleDaemonFrame(frame.data(), frame.size());
        }
        done = true;
    });
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    PathOf(rr).SerializeOut(ar);
    EmProto_EBlob data;
    ar.GetBlob(data);
    EmProto_eHal::EmProto_EProtocolMessage request;
    request.SetType(18);
    request.SetSubType(4);
    request.SetData(data);
    int answers = 0;
    while (!done || answers == 0) {
        EXPECT_TRUE(lab.handler->ProcessClientMessage(request, EmProto_eHal::EmProto_EClientID()));
        ++answers;
    }
    reports.join();
    EXPECT_EQ(lab.port.Events().size(), static_cast<std::size_t>(answers) * 3);
}

// A client's request about an interface or a range that ends before its
// last field, or inside it, asks pimd and the host nothing and is dropped
// as unreadable; the whole one goes as before: an interface's C-RP
// information (its flag after the path), its MDT information and a range's
// learned states (the path alone).
TEST(PIMSMClientRequests, ARequestCutShortAsksNothing)
{
    using EmProto_DaemonKitTest::FieldBodies;
    using EmProto_DaemonKitTest::PathBodies;
    using EmProto_DaemonKitTest::PathText;
    using EmProto_DaemonKitTest::Text;
    Lab lab;
    const Tree t = lab.Build();
    EPIMSMInterface& iface = lab.Interface(t);
    const std::vector<uint32_t> ifacePath = PathOf(iface).AsVector();
    const std::vector<uint32_t> mgrPath = PathOf(*iface.FindMulticastGroupRange(t.mgr)).AsVector();
    struct Row {
        uint32_t type;
        std::vector<EmProto_DaemonKitTest::RequestBody> bodies;
        std::vector<int> sent;  // by the whole request
        std::size_t toHost;
        bool answer;
        const char* unreadable;
    };
    const Row rows[] = {
        {50, FieldBodies({PathText(ifacePath), Text(true)}), {24}, 0, false, "Unreadable PIM-SM client request dropped\n"},
        {32, PathBodies(ifacePath), {23}, 0, false, "Unreadable PIM-SM client request dropped\n"},
        {18, PathBodies(mgrPath), {}, 1, true, "Unreadable PIM-SM learned state request dropped\n"},
    };
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("viewer");
    lab.Sent();
    for (const Row& row : rows) {
        for (const EmProto_DaemonKitTest::RequestBody& c : row.bodies) {
            SCOPED_TRACE(std::to_string(row.type) + " " + c.what);
            lab.port.Take();
            const std::size_t events = lab.port.Events().size();
            EmProto_eHal::EmProto_EProtocolMessage message;
            message.Set(row.type, c.body);
            message.SetSubType(4);
            EXPECT_EQ(lab.handler->ProcessClientMessage(message, client), c.whole ? row.answer : false);
            EXPECT_EQ(Lab::Kinds(lab.Sent()), c.whole ? row.sent : std::vector<int>{});
            EXPECT_EQ(lab.port.Events().size() - events, c.whole ? row.toHost : 0);
            EXPECT_EQ(lab.port.Count(row.unreadable), c.whole ? 0 : 1);
        }
    }
}

}  // namespace pimsm_handler_test
