#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "eArchive.h"
#include "eClock.h"
#include "eDaemonClientBodies.h"
#include "eDynamicLabelChangePSWrapper.h"
#include "eESData.h"
#include "eFakeDaemon.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eTestHandler.h"
#include "testsupport/temporaryRoot.h"

using EmProto_Sim::EFakeDaemon;

namespace {

std::vector<EmProto_eHal::EmProto_EOutgoingMessage> g_sent;
bool HostSend(EmProto_eHal::EmProto_EOutgoingMessage& m, void*, uint32_t)
{
    g_sent.push_back(m);
    return true;
}

EmProto_EESData Request(uint32_t instance, const std::vector<std::vector<uint32_t>>& objects, uint32_t event = 1)
{
    EmProto_EESData es;
    es.instance = instance;
    es.event = event;
    es.flag = 3u << 2;
    es.client.SetName("client" + std::to_string(instance));
    for (const auto& ids : objects) {
        es.components.emplace_back(std::vector<uint32_t>{1}, ids);
    }
    return es;
}

template <typename T>
void ReadBlob(T& value, const EmProto_EBlob& blob)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(blob, false);
    ar >> value;
}

EmProto_EESReply ReplyOf(const EmProto_eHal::EmProto_EOutgoingMessage& m)
{
    EmProto_eHal::EmProto_EOutgoingProtocolMessage pm;
    ReadBlob(pm, m.GetData());
    EXPECT_EQ(pm.GetType(), 28u);
    EXPECT_EQ(pm.GetSubType(), 8u);
    EmProto_EESReply reply;
    ReadBlob(reply, pm.GetData());
    return reply;
}

struct HandlerFixture : ::testing::Test {
    EPort port;
    ETestHandler handler;
    void SetUp() override
    {
        port.SetPortNumber(6);
        EPortCallbacks cb;
        cb.sendEvent = HostSend;
        port.SetCallbackTable(cb);
        handler.SetPort(&port);
        g_sent.clear();
    }
};

}  // namespace

TEST_F(HandlerFixture, BindingGivesTheProtocolChannelOfThePort)
{
    ASSERT_NE(handler.GetTrace(), nullptr);
    EXPECT_EQ(handler.GetTrace()->GetName(), "TESTPROTO");
    EXPECT_EQ(handler.GetTrace()->GetOwningPort(), &port);
    EXPECT_EQ(handler.GetTrace(), CreateTrace("TESTPROTO", port.GetTracer()));
    std::unique_ptr<EProtocolHandler> clone(handler.Clone());
    EXPECT_EQ(clone->GetPort(), &port);
    EXPECT_EQ(clone->GetTrace(), handler.GetTrace());
    EXPECT_EQ(handler.GetDynamicLabelChangeContainer()->GetPortNumber(), 6u);
    EXPECT_EQ(handler.GetDynamicLabelChangeContainer()->GetHandler(), &handler);
}

TEST_F(HandlerFixture, RequestNamingThreeObjectsIsAnsweredOnceAtTheThird)
{
    handler.AddClientRequest(Request(10, {{4, 5, 6}}));
    EXPECT_EQ(handler.SendESReply(10, 0, ""), 1);
    EXPECT_EQ(handler.SendESReply(10, 0, ""), 1);
    EXPECT_TRUE(g_sent.empty());
    EXPECT_EQ(handler.SendESReply(10, 0, ""), 1);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].GetType(), 2u);
    EXPECT_EQ(g_sent[0].GetClientId().GetName(), "client10");
    const EmProto_EESReply reply = ReplyOf(g_sent[0]);
    EXPECT_EQ(reply.result, 0);
    EXPECT_EQ(reply.sequence, 10u);
    EXPECT_EQ(handler.GetPendingCount(), 0u);
}

TEST_F(HandlerFixture, FirstFailureAnswersAndLaterReportsAreIgnored)
{
    handler.AddClientRequest(Request(11, {{4, 5, 6}}));
    handler.SendESReply(11, 0, "");
    handler.SendESReply(11, -1, "object gone");
    ASSERT_EQ(g_sent.size(), 1u);
    const EmProto_EESReply reply = ReplyOf(g_sent[0]);
    EXPECT_EQ(reply.result, -1);
    EXPECT_EQ(reply.text, "object gone");
    EXPECT_EQ(handler.SendESReply(11, 0, ""), 1);
    EXPECT_EQ(g_sent.size(), 1u);
}

TEST_F(HandlerFixture, PendingTableKeepsTheFirstOfAnInstance)
{
    handler.AddClientRequest(Request(12, {{4, 5}}));
    handler.AddClientRequest(Request(12, {{9}}));  // dropped: 12 is pending
    handler.AddClientRequest(Request(13, {}));
    EXPECT_EQ(handler.GetPendingCount(), 2u);
    handler.RemoveClientRequests(Request(99, {}));
    EXPECT_EQ(handler.GetPendingCount(), 2u);
    handler.SendESReply(13, 0, "");  // no object named: the first report answers
    EXPECT_EQ(g_sent.size(), 1u);
    handler.SendESReply(12, 0, "");
    EXPECT_EQ(g_sent.size(), 1u);  // still waits for object 5
    handler.RemoveClientRequests(Request(12, {}));
    EXPECT_EQ(handler.GetPendingCount(), 0u);
}

TEST_F(HandlerFixture, FindClientByObjectRelations)
{
    handler.AddClientRequest(Request(20, {{4}}, 7));
    handler.AddClientRequest(Request(21, {{5}}, 8));
    uint32_t instance = 0;
    struct Case {
        std::vector<uint32_t> path;
        uint32_t event;
        int relation;
        bool found;
        uint32_t instance;
    };
    const Case cases[] = {
        {{1, 4}, 7, 2, true, 20},     // equal
        {{1, 4, 9}, 7, 1, true, 20},  // the request's object is an ancestor of the path
        {{1}, 8, 3, true, 21},        // the path is an ancestor of the object
        {{1, 4}, 8, 2, false, 0},     // event differs
        {{2}, 7, 0, true, 20},        // unrelated
    };
    for (const Case& c : cases) {
        instance = 0;
        EXPECT_EQ(handler.FindClientByObject(EmProto_EComponentId(c.path), c.event, instance, c.relation), c.found);
        EXPECT_EQ(instance, c.instance);
    }
}

namespace {
struct CpfReplies : CPFMessaging {
    std::string got;
    int ESReply(uint32_t instance, bool failed, const std::string& text) override
    {
        got = std::to_string(instance) + (failed ? " failed " : " ok ") + text;
        return 0;
    }
};
}  // namespace

TEST_F(HandlerFixture, CpfModeRepliesThroughCpfMessaging)
{
    CpfReplies cpf;
    EmProto_SetCPFMessaging(&cpf);
    port.SetCPFMode();
    handler.AddClientRequest(Request(30, {}));
    handler.SendESReply(30, -1, "why");
    EmProto_SetCPFMessaging(nullptr);
    EXPECT_TRUE(g_sent.empty());
    EXPECT_EQ(cpf.got, "30 failed why");
}

TEST_F(HandlerFixture, SummaryOfSelectedStatistics)
{
    ERecordingTracer tracer;
    EmProto_EStatList list(EmProto_EStatId("EHAL", "TESTPROTO"));
    list.UpdateStat({1, "one", kStatInteger});
    list.UpdateStat({2, "two", kStatInteger});
    list.SetStat(2, 5);
    AddStatList(handler.GetStatLists(), list);
    AddStatList(handler.GetStatLists(), EmProto_EStatList(EmProto_EStatId("EHAL", "OTHER")));

    auto summary = [&](uint32_t subtype, const std::vector<EmProto_EStatIdCouple>& couples) {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        ar << couples;
        EmProto_EBlob data;
        ar.GetBlob(data);
        EmProto_eHal::EmProto_EProtocolMessage m;
        m.Set(10, data);
        m.SetSubType(subtype);
        EmProto_eHal::EmProto_EClientID client;
        client.SetName("summary");
        return handler.HandleGetSummary(m, client);
    };
    EXPECT_EQ(summary(3, {EmProto_EStatIdCouple(EmProto_EStatId("EHAL", "TESTPROTO"), {2, 9})}), 0);
    ASSERT_EQ(g_sent.size(), 1u);
    EmProto_eHal::EmProto_EOutgoingProtocolMessage pm;
    ReadBlob(pm, g_sent[0].GetData());
    EXPECT_EQ(pm.GetType(), 6u);
    EXPECT_EQ(pm.GetSubType(), 3u);
    EXPECT_EQ(pm.GetProtocolName(), "TESTPROTO");
    EXPECT_EQ(g_sent[0].GetClientId().GetName(), "summary");
    const EmProto_EBlob data = pm.GetData();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.GetData()), data.GetSize()),
              "1 1 0 1 4 EHAL9 TESTPROTO1 2 0 5 ");

    summary(3, {});
    ReadBlob(pm, g_sent[1].GetData());
    const EmProto_EBlob empty = pm.GetData();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(empty.GetData()), empty.GetSize()), "0 ");

    EmProto_ETrace* trace = handler.GetTrace();
    trace->SetLevel(4, false);
    summary(1, {});
    summary(7, {});
    EXPECT_EQ(g_sent.size(), 2u);

    // A request that ends early, wherever it is cut (before a statistic id
    // too, which would read as 0), is not answered.
    EmProto_EArchive whole;
    whole.SetMode(EmProto_EArchive::kModeStoring);
    whole << std::vector<EmProto_EStatIdCouple>{EmProto_EStatIdCouple(EmProto_EStatId("EHAL", "TESTPROTO"), {2, 1})};
    for (const EmProto_DaemonKitTest::RequestBody& c : EmProto_DaemonKitTest::EveryCut(whole.ToText())) {
        SCOPED_TRACE(c.what);
        const std::size_t sent = g_sent.size();
        EmProto_eHal::EmProto_EProtocolMessage m;
        m.Set(10, c.body);
        m.SetSubType(3);
        testing::internal::CaptureStdout();  // the serialise error prints its report
        EXPECT_EQ(handler.HandleGetSummary(m, EmProto_eHal::EmProto_EClientID()), 0);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(g_sent.size() - sent, c.whole ? 1u : 0u);
    }
}

TEST_F(HandlerFixture, EventServiceRequestWithoutALinkIsNotQueued)
{
    EXPECT_EQ(handler.ProcessESEvent(Request(1, {})), 0);
}

TEST_F(HandlerFixture, ObjectNotificationGolden)
{
    EFakeDaemon daemon;
    const int tcp = daemon.Listen(0);
    EmProto_eHal::OvOSSendRecvThread link;
    handler.link = &link;
    ASSERT_TRUE(link.Start("127.0.0.1", tcp, false));
    ASSERT_TRUE(daemon.WaitForFrames(1));
    handler.SendObjectNotification({EmProto_EComponentId("1.2.3"), EmProto_EComponentId(std::vector<uint32_t>(40, 7))},
                                   1, "a text longer than sixteen bytes");
    ASSERT_TRUE(daemon.WaitForFrames(3));
    const auto frames = daemon.Frames();
    const auto& f = frames[1];
    EXPECT_EQ(f.app, 29);
    EXPECT_EQ(f.port, 6);
    ASSERT_EQ(f.body.size(), 104u);
    std::vector<uint8_t> expected(104, 0);
    expected[0] = 1;
    std::memcpy(expected.data() + 4, "a text longer th", 16);
    const uint16_t idLength = 6;
    std::memcpy(expected.data() + 20, &idLength, 2);
    std::memcpy(expected.data() + 24, "1.2.3", 6);
    EXPECT_EQ(f.body, expected);
    // A long id path is cut to 79 characters, still zero-terminated.
    uint16_t longLength;
    std::memcpy(&longLength, frames[2].body.data() + 20, 2);
    EXPECT_EQ(longLength, 80);
    EXPECT_EQ(frames[2].body[24 + 79], 0);
    link.Stop(6);
    handler.link = nullptr;
}

TEST(ProtocolHandler, RestartDaemonRunsTheScriptsUnderThePathRoot)
{
    testsupport::TemporaryRoot temporary(testsupport::TemporaryRoot::kNoFolders);
    const std::filesystem::path root = temporary.Path();
    ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), "testd"));
    auto log = [&] {
        std::ifstream in(root / "opt/testd/restart.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    EProtocolHandler::RestartDaemon(nullptr, "testd");
    EXPECT_EQ(log(), "stop\nstart\n");
    loadPackagesOnDemand = true;
    EProtocolHandler::RestartDaemon(nullptr, "testd");
    loadPackagesOnDemand = false;
    EXPECT_EQ(log(), "stop\nstart\nstop\n");
    // Names that would leave the daemon's folder or reach the shell run nothing.
    EProtocolHandler::RestartDaemon(nullptr, "../testd");
    EProtocolHandler::RestartDaemon(nullptr, "testd;touch x");
    EProtocolHandler::RestartDaemon(nullptr, nullptr);
    EXPECT_EQ(log(), "stop\nstart\nstop\n");
}

TEST(ProtocolHandler, FilterPortIdNeedsAPortNumber)
{
    EXPECT_EQ(EProtocolHandler::SetPortIdInFilter(-1, 0), 0);
}

TEST(DynamicLabelChange, OpenCountsAndTheServiceOfThisLibrary)
{
    PH_DynamicLabelChangeContainer c(nullptr, 4);
    c.Open(nullptr, 8, nullptr);
    c.Open(nullptr, 8, nullptr);
    EXPECT_EQ(c.GetOpenCount(), 2);
    c.Close();
    EXPECT_EQ(c.GetOpenCount(), 1);
    c.Close();
    EXPECT_EQ(c.GetOpenCount(), 0);
    EXPECT_FALSE(c.HasSession());
    c.Close();  // more closes than opens change nothing
    EXPECT_EQ(c.GetOpenCount(), 0);
    for (int kind : {1, 10, 79}) EXPECT_FALSE(c.IsKindActive(kind));
    EXPECT_EQ(c.CheckState(0), -16);
    EXPECT_FALSE(c.IsTimerRunning());
    EXPECT_EQ(c.ProcessTrackerData(10, "x", 1, 0, 0), -16);
    EXPECT_EQ(PH_DynamicLabelChangeContainer::KindName(12), "");
    EXPECT_EQ(PH_DynamicLabelChangeContainer::KindName(15), "rsvp_pcinitiate");
    EXPECT_EQ(PH_DynamicLabelChangeContainer::KindName(79), "sr_l3vpn_ipv6_overbgp");
}

namespace {
// A service that asks for the timer thread and counts its steps.
struct TimerService : EmProto_ELabelChangeService {
    int fds[2] = {-1, -1};
    std::atomic<int> housekeeping{0};
    int opened = 0;
    TimerService() { [[maybe_unused]] int r = ::pipe(fds); }
    ~TimerService() override
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void* Open(EProtocolHandler*, uint8_t, Callback, int, uint32_t) override { return &opened; }
    int CheckState(void*, int value) override { return value; }
    int EventDescriptor(void*) override { return fds[0]; }
    void HousekeepingStep(void*) override { ++housekeeping; }
};
}  // namespace

TEST(DynamicLabelChange, TimerThreadRunsUntilAskedToStop)
{
    TimerService service;
    EmProto_SetLabelChangeService(&service);
    {
        PH_DynamicLabelChangeContainer c(nullptr, 1);
        c.Open(nullptr, 8, nullptr);
        EXPECT_EQ(c.CheckState(1), 1);
        EXPECT_TRUE(c.IsTimerRunning());
        for (int i = 0; i < 1000 && service.housekeeping == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_GT(service.housekeeping.load(), 0);
        EXPECT_EQ(c.CheckState(2), 2);
        EXPECT_FALSE(c.IsTimerRunning());
        c.CheckState(1);
        c.Close();  // the last close stops the thread too
        EXPECT_FALSE(c.IsTimerRunning());
    }
    EmProto_SetLabelChangeService(nullptr);
}
