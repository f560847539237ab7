#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "testsupport/eventually.h"
#include "eTestHandler.h"
#include "eArchive.h"
#include "eClock.h"
#include "eESData.h"
#include "eFakeDaemon.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eOvOSSendRecvThread.h"
#include "eSettings.h"

using EmProto_Sim::DaemonFrame;
using EmProto_Sim::EFakeDaemon;

// A named namespace: gtest derives each test from the fixture.
namespace daemon_link_test {

// A single-port link whose protocol frames and statistics are recorded.
class ETestLink : public EmProto_eHal::OvOSSendRecvThread {
public:
    ~ETestLink() override
    {
        Release();
        EmProto_EThreadObject::Stop();
    }
    EProtocolHandler* GetHandler() override { return handler; }
    void Run() override
    {
        ++passes;
        {
            std::unique_lock<std::mutex> guard(gateLock);
            held = hold;
            gate.notify_all();
            gate.wait(guard, [&] { return !hold; });
            held = false;
        }
        OvOSSendRecvThread::Run();
    }
    // The link's thread stops before its next pass, and reads nothing until
    // Release; true once it waits there.
    bool Hold()
    {
        std::unique_lock<std::mutex> guard(gateLock);
        hold = true;
        Signal();  // ends the pass's wait for the socket
        return gate.wait_for(guard, std::chrono::seconds(10), [&] { return held; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> guard(gateLock);
        hold = false;
        gate.notify_all();
    }
    int HandleDaemonMsg(int offset) override
    {
        std::lock_guard<std::mutex> guard(lock);
        protocolFrames.emplace_back(reinterpret_cast<const char*>(GetReceiveBuffer() + offset), GetFrameLength());
        return 1;
    }
    void SetStatValue(uint32_t word, uint32_t id, uint32_t value) override
    {
        std::lock_guard<std::mutex> guard(lock);
        stats.push_back(std::to_string(word) + "/" + std::to_string(id) + "/" + std::to_string(value));
    }
    std::vector<std::string> ProtocolFrames()
    {
        std::lock_guard<std::mutex> guard(lock);
        return protocolFrames;
    }
    std::vector<std::string> Stats()
    {
        std::lock_guard<std::mutex> guard(lock);
        return stats;
    }
    EProtocolHandler* handler = nullptr;
    std::atomic<uint64_t> passes{0};
    std::mutex gateLock;  // guards hold and held
    std::condition_variable gate;
    bool hold = false;
    bool held = false;
    std::mutex lock;
    std::vector<std::string> protocolFrames;
    std::vector<std::string> stats;
};

using testsupport::Eventually;

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

struct LinkFixture : ::testing::Test {
    ERecordingTracer tracer;
    EmProto_ETrace* trace = nullptr;
    EFakeDaemon daemon;
    ETestLink link;
    int port = 0;

    void SetUp() override
    {
        trace = CreateTrace("LinkTest", &tracer);
        trace->SetLevel(8, false);
        link.SetTrace(trace, "TestLink");
        port = daemon.Listen(0);
        ASSERT_GT(port, 0);
    }
    void Connect()
    {
        ASSERT_TRUE(link.Start("127.0.0.1", port, false));
        ASSERT_TRUE(daemon.WaitForFrames(1));
        ASSERT_TRUE(Eventually([&] { return link.IsConnected(); }));
    }
};

TEST(DaemonFrame, HeaderOperations)
{
    ov_frame_hdr h{};
    EmProto_eHal::SetDaemonHeaderPort(&h, 29, 104, 3);
    EmProto_eHal::DaemonHeaderToNet(&h);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&h);
    EXPECT_EQ(std::vector<int>(b, b + 4), (std::vector<int>{29, 3, 0, 104}));
    EmProto_eHal::DaemonHeaderToHost(&h);
    EXPECT_EQ(h.length, 104);
    EmProto_eHal::SetDaemonHeader(&h, 2, 7);
    EXPECT_EQ(h.port, 3);
    ov_msg_hdr m{};
    m.seq = 0x0102;
    m.length = 0x0304;
    EmProto_eHal::DaemonSubHeaderToNet(&m);
    const unsigned char* mb = reinterpret_cast<const unsigned char*>(&m);
    EXPECT_EQ(mb[0], 1);
    EXPECT_EQ(mb[7], 4);
    EmProto_eHal::SetDaemonHeader(nullptr, 1, 1);
    EmProto_eHal::DaemonSubHeaderToHost(nullptr);
}

TEST_F(LinkFixture, FramesQueuedBeforeConnectGoOutInOrder)
{
    EmProto_Clock::ScopedManualClock clock;
    daemon.Close();  // nothing listens on the port yet
    ASSERT_TRUE(link.Start("127.0.0.1", port, true));
    const auto a = EFakeDaemon::Frame(40, 1, Bytes("first"));
    const auto b = EFakeDaemon::Frame(40, 2, Bytes("second"));
    EXPECT_TRUE(link.Send(a.data(), static_cast<int>(a.size())));
    EXPECT_TRUE(link.Send(b.data(), static_cast<int>(b.size())));
    EXPECT_EQ(link.GetQueuedCount(), 3);
    ASSERT_TRUE(clock->WaitForSleepers(1));
    ASSERT_EQ(daemon.Listen(port), port);
    clock->Advance(1000);
    ASSERT_TRUE(daemon.WaitForFrames(3));
    const auto frames = daemon.Frames();
    EXPECT_EQ(frames[0].Code(), OV_MSG_ATTACH);
    EXPECT_EQ(frames[0].Option(), 1);  // the CPF flag
    EXPECT_EQ(frames[0].port, 0);
    EXPECT_EQ(std::string(frames[1].body.begin(), frames[1].body.end()), "first");
    EXPECT_EQ(frames[2].port, 2);
    EXPECT_TRUE(tracer.Has("TestLink OvOS socket, attempt to connect failed"));
    EXPECT_TRUE(tracer.Has("TestLink OvOS socket, attempt to connect suceeded"));
    link.Stop(0);
}

// A connected link with nothing to do sleeps in its poll until the daemon
// sends, a sender queues or Stop comes: it makes about one pass a second.
// A thread that woke itself would pass a hundred times within microseconds,
// so the wait for that runs out on any machine, loaded or not. A frame
// queued afterwards still goes out at once.
TEST_F(LinkFixture, AnIdleLinkWaitsForTheDaemonOrASender)
{
    Connect();
    ASSERT_TRUE(Eventually([&] { return link.GetQueuedCount() == 0; }));
    const uint64_t before = link.passes.load();
    EXPECT_FALSE(Eventually([&] { return link.passes.load() - before > 100; }, std::chrono::milliseconds(250),
                            std::chrono::milliseconds(1)))
        << link.passes.load() - before << " passes";
    const auto frame = EFakeDaemon::Frame(40, 1, Bytes("after a while"));
    EXPECT_TRUE(link.Send(frame.data(), static_cast<int>(frame.size())));
    ASSERT_TRUE(daemon.WaitForFrames(2));
    const auto frames = daemon.Frames();
    EXPECT_EQ(std::string(frames[1].body.begin(), frames[1].body.end()), "after a while");
    daemon.SendRaw(EFakeDaemon::Frame(41, 0, Bytes("answer")));
    ASSERT_TRUE(Eventually([&] { return link.ProtocolFrames().size() == 1; }));
    link.Stop(0);
}

TEST_F(LinkFixture, SplitFramesAreDispatchedOnce)
{
    Connect();
    const auto frame = EFakeDaemon::Frame(40, 0, Bytes("hello daemon"));
    daemon.SendRaw({frame.begin(), frame.begin() + 2});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    daemon.SendRaw({frame.begin() + 2, frame.begin() + 7});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    daemon.SendRaw({frame.begin() + 7, frame.end()});
    daemon.SendRaw(EFakeDaemon::Frame(41, 0, {}));
    ASSERT_TRUE(Eventually([&] { return link.ProtocolFrames().size() == 2; }));
    EXPECT_EQ(link.ProtocolFrames()[0], "hello daemon");
    EXPECT_EQ(link.ProtocolFrames()[1], "");
    link.Stop(0);
}

TEST_F(LinkFixture, StatisticsRecordsAndFrameworkCodes)
{
    Connect();
    // 25 bytes of payload: two whole records, the partial third ignored.
    std::vector<uint8_t> payload = {0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 8, 0, 0, 0, 2, 0, 0, 0, 9, 0xEE};
    daemon.SendRaw(EFakeDaemon::ControlFrame(OV_MSG_STATS, 0, 0, payload));
    daemon.SendRaw(EFakeDaemon::ControlFrame(7, 0, 0));
    daemon.SendRaw(EFakeDaemon::ControlFrame(OV_MSG_DEBUG_DROPPED, 0, 0));
    // A control frame shorter than its sub-header, and one whose payload
    // length claims more than the frame holds.
    daemon.SendRaw(EFakeDaemon::Frame(OV_APP_CONTROL, 0, {0, 0, 5}));
    daemon.SendRaw(EFakeDaemon::Frame(OV_APP_CONTROL, 0, {0, 0, OV_MSG_STATS, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 3}));
    daemon.SendRaw(EFakeDaemon::ControlFrame(kOV_MSG_GLOBAL_CLEAR, 0, 0));
    ASSERT_TRUE(Eventually([&] { return tracer.Has("kOV_MSG_GLOBAL_CLEAR recieved"); }));
    EXPECT_EQ(link.Stats(), (std::vector<std::string>{"1/7/256", "2/8/9"}));
    EXPECT_TRUE(tracer.Has("!!!!!UNKNOWN GLOBAL MESSAGE TYPE!!!!!"));
    EXPECT_TRUE(tracer.Has("Some debug msgs are dropped due to system load"));
    EXPECT_TRUE(tracer.Has("Framework message shorter than its header"));
    EXPECT_TRUE(link.IsConnected());
    link.Stop(0);
}

TEST_F(LinkFixture, EventServiceRecordIsCutAtTheFragmentLimit)
{
    Connect();
    EmProto_EESData es;
    es.instance = 9;
    es.type = EmProto_EESData::kDataValuePair;
    // Grow the data until the archived record is exactly one byte over a fragment.
    for (unsigned n = 65400; n < 65600; ++n) {
        std::vector<uint8_t> bytes(n, 'd');
        es.data = EmProto_EBlob(bytes.data(), n);
        EmProto_EBlob blob;
        es.ToBlob(blob);
        if (blob.GetSize() == 65528) break;
    }
    EmProto_EBlob record;
    es.ToBlob(record);
    ASSERT_EQ(record.GetSize(), 65528u);
    link.SendESData(es, 4);
    ASSERT_TRUE(daemon.WaitForFrames(3));
    const auto frames = daemon.Frames();
    ASSERT_EQ(frames[1].app, OV_APP_ES);
    EXPECT_EQ(frames[1].port, 4);
    EXPECT_EQ(frames[1].body.size(), 65527u + 4);
    EXPECT_EQ(frames[2].body.size(), 1u + 4);
    for (int i : {1, 2}) {
        EXPECT_EQ(std::vector<int>(frames[i].body.begin(), frames[i].body.begin() + 4),
                  (std::vector<int>{0, 0, 0xFF, 0xF8}));
    }
    ASSERT_EQ(daemon.ESRecords().size(), 1u);
    EXPECT_TRUE(std::equal(record.GetData(), record.GetData() + record.GetSize(), daemon.ESRecords()[0].begin()));
    link.Stop(0);
}

TEST_F(LinkFixture, StopReturnsAfterTheDetachEcho)
{
    Connect();
    link.Stop(3);
    const auto frames = daemon.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].Code(), kOV_MSG_GLOBAL_CLEAR_FINAL);
    EXPECT_EQ(frames[1].port, 3);
    EXPECT_TRUE(tracer.Has("kOV_MSG_GLOBAL_CLEAR_FINAL recieved"));
    EXPECT_FALSE(link.IsRunning());
}

TEST_F(LinkFixture, StopWaitsForASilentDaemonOnlyABoundedTime)
{
    EmProto_Clock::ScopedManualClock clock;
    daemon.SetEchoDetach(false);
    Connect();
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        link.Stop(0);
        stopped = true;
    });
    ASSERT_TRUE(daemon.WaitForFrames(2));
    ASSERT_TRUE(clock->WaitForSleepers(1));
    EXPECT_FALSE(stopped);
    clock->Advance(EmProto_eHal::OvOSSendRecvThread::kEchoWaitMs);
    stopper.join();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(tracer.Has("No detach answer from the daemon"));
}

TEST_F(LinkFixture, StopOnALinkThatIsDownDoesNotWait)
{
    daemon.Close();
    EmProto_Clock::ScopedManualClock clock;
    ASSERT_TRUE(link.Start("127.0.0.1", port, false));
    link.Stop(0);
    EXPECT_FALSE(link.IsRunning());
    EXPECT_FALSE(link.Send("x", 1));
    EXPECT_TRUE(tracer.Has("SendRcvThread not started"));
}

TEST_F(LinkFixture, ReconnectAfterTheDaemonDropsTheLink)
{
    Connect();
    daemon.DropConnection();
    ASSERT_TRUE(Eventually([&] { return link.HasFailed(); }));
    EXPECT_TRUE(tracer.Has("OvOS socket has failed to receive header"));
    EXPECT_FALSE(link.Send("late", 4));  // failed for good until the next Start
    ASSERT_TRUE(link.Start("127.0.0.1", port, false));
    const auto frame = EFakeDaemon::Frame(40, 0, Bytes("again"));
    EXPECT_TRUE(link.Send(frame.data(), static_cast<int>(frame.size())));
    ASSERT_TRUE(daemon.WaitForConnections(2));
    ASSERT_TRUE(daemon.WaitForFrames(3));
    const auto frames = daemon.Frames();
    EXPECT_EQ(frames[1].Code(), OV_MSG_ATTACH);
    EXPECT_EQ(std::string(frames[2].body.begin(), frames[2].body.end()), "again");
    link.Stop(0);
}

// A tracer that keeps, in order, what reaches the host's and the CPF
// event log.
struct EventTracer : ERecordingTracer {
    std::vector<std::string> events;  // "host: " or "CPF: ", then the first text
    void EventLog(uint32_t port, int zero, int a, int b, int c, const char* t1, const char* t2, const char* t3,
                  const char* t4) override
    {
        Record("host: ", t1);
        ERecordingTracer::EventLog(port, zero, a, b, c, t1, t2, t3, t4);
    }
    void CpfEventLog(uint32_t port, int zero, int a, int b, int c, const char* t1, const char* t2, const char* t3,
                     const char* t4, const char* t5) override
    {
        Record("CPF: ", t1);
        ERecordingTracer::CpfEventLog(port, zero, a, b, c, t1, t2, t3, t4, t5);
    }
    void Record(const char* log, const char* text)
    {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back(std::string(log) + text);
    }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> guard(lock);
        return events;
    }
};

// A link, on a channel that shows nothing, up with its daemon.
struct QuietLink {
    EventTracer tracer;
    EFakeDaemon daemon;
    ETestLink link;
    bool Connect(const char* channel, bool cpf)
    {
        EmProto_ETrace* trace = CreateTrace(channel, &tracer);
        trace->SetLevel(0, cpf);
        link.SetTrace(trace, "TestLink");
        const int port = daemon.Listen(0);
        return port > 0 && link.Start("127.0.0.1", port, cpf) && daemon.WaitForFrames(1) &&
               Eventually([&] { return link.IsConnected(); });
    }
};

// A daemon that goes while the link is up (it closes the link between
// frames, or in the middle of one) is said to the host: a critical line,
// which reaches the port's event log at any level of the channel, and on a
// CPF port the CPF event log, though the channel is no link-state engine's.
TEST(DaemonLinkLost, ADaemonThatGoesIsSaidToTheHostsEventLog)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> last;  // what the daemon sends before it goes
        const char* said;
    };
    const Case cases[] = {
        {"between frames", {}, EmProto_eHal::OvOSSendRecvThread::kHeaderLostText},
        {"within a frame", {40, 0, 0, 9, 1, 2}, EmProto_eHal::OvOSSendRecvThread::kBodyLostText},
    };
    for (const bool cpf : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (cpf ? ", CPF port" : ", host port"));
            QuietLink up;
            EventTracer& tracer = up.tracer;
            EFakeDaemon& daemon = up.daemon;
            ETestLink& link = up.link;
            ASSERT_TRUE(up.Connect("LinkLostTest", cpf));
            if (!c.last.empty()) {
                ASSERT_TRUE(daemon.SendRaw(c.last));
            }
            daemon.Close();
            ASSERT_TRUE(Eventually([&] { return link.HasFailed(); }));
            const std::vector<std::string> events = tracer.Events();
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].rfind(cpf ? "CPF: " : "host: ", 0), 0u) << events[0];
            EXPECT_NE(events[0].find(std::string("TestLink ") + c.said), std::string::npos) << events[0];
            EXPECT_TRUE(EmProto_eHal::OvOSSendRecvThread::SaysDaemonLost(events[0])) << events[0];
            link.Stop(0);
        }
    }
}

// A daemon that goes while frames are on their way to it resets the link,
// and a write may learn of it before the link's thread reads: the write that
// fails says so to the event log, as a failed read does, and the read that
// follows on the broken link says nothing more.
TEST(DaemonLinkLost, ADaemonThatResetsTheLinkIsSaidOnceByTheWriteThatFails)
{
    for (const bool cpf : {false, true}) {
        SCOPED_TRACE(cpf ? "CPF port" : "host port");
        QuietLink up;
        EventTracer& tracer = up.tracer;
        ETestLink& link = up.link;
        ASSERT_TRUE(up.Connect("LinkResetTest", cpf));
        ASSERT_TRUE(link.Hold());
        up.daemon.Close();
        // The first frame after the daemon's close still leaves; the daemon
        // answers it with a reset, and a later write fails.
        const auto frame = EFakeDaemon::Frame(40, 0, Bytes("late"));
        ASSERT_TRUE(Eventually([&] { return !link.Send(frame.data(), static_cast<int>(frame.size())); }));
        EXPECT_TRUE(link.HasFailed());
        std::vector<std::string> events = tracer.Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], std::string(cpf ? "CPF: " : "host: ") + "TestLink " +
                                 EmProto_eHal::OvOSSendRecvThread::kSendLostText);
        EXPECT_TRUE(EmProto_eHal::OvOSSendRecvThread::SaysDaemonLost(events[0])) << events[0];
        link.Release();
        ASSERT_TRUE(Eventually([&] { return link.GetLinkState() == EmProto_eHal::OvOSLinkState::kFailed; }));
        EXPECT_EQ(tracer.Events().size(), 1u);
        link.Stop(0);
    }
}

TEST_F(LinkFixture, FrameLongerThanTheBufferFailsTheLink)
{
    Connect();
    daemon.SendRaw({50, 0, 0xFF, 0xFF, 1, 2, 3});
    ASSERT_TRUE(Eventually([&] { return link.HasFailed(); }));
    EXPECT_TRUE(tracer.Has("OvOS frame longer than the receive buffer"));
    EXPECT_TRUE(link.ProtocolFrames().empty());
    link.Stop(0);
}

TEST_F(LinkFixture, ConnectWindowRunsOutOnce)
{
    EmProto_Clock::ScopedManualClock clock;
    daemon.Close();
    ASSERT_TRUE(link.Start("127.0.0.1", port, false));
    // A loaded machine may let several advances pass before the link's
    // thread has armed its window or gone back to its retry pause, so the
    // clock moves on until the window has run out, not a fixed count.
    for (int i = 0; i < 200 && !link.HasFailed(); ++i) {
        // The link waits for the clock, or has just given up.
        ASSERT_TRUE(Eventually([&] { return link.HasFailed() || clock->Sleepers() > 0; }));
        if (link.HasFailed()) break;
        clock->Advance(1000);
    }
    ASSERT_TRUE(Eventually([&] { return link.HasFailed(); }));
    EXPECT_EQ(tracer.Count("OvOS socket failed to connect, Bailing Out"), 1);
    EXPECT_FALSE(link.Send("x", 1));
    link.Stop(0);
}

TEST_F(LinkFixture, QueueIsBoundedWhileTheLinkIsDown)
{
    EmProto_Clock::ScopedManualClock clock;
    daemon.Close();
    ASSERT_TRUE(link.Start("127.0.0.1", port, false));
    const auto frame = EFakeDaemon::Frame(40, 9, Bytes("q"));
    int accepted = 0;
    for (std::size_t i = 0; i < EmProto_eHal::OvOSSendRecvThread::kMaxQueuedFrames + 5; ++i) {
        accepted += link.Send(frame.data(), static_cast<int>(frame.size())) ? 1 : 0;
    }
    EXPECT_EQ(static_cast<std::size_t>(accepted), EmProto_eHal::OvOSSendRecvThread::kMaxQueuedFrames - 1);
    link.PurgePort(9);
    EXPECT_EQ(link.GetQueuedCount(), 1);  // the attach frame of port 0 stays
    link.Stop(0);
}

TEST_F(LinkFixture, EventServiceReplyOfASinglePortLinkReachesTheHost)
{
    static std::mutex sentLock;
    static std::vector<EmProto_eHal::EmProto_EOutgoingMessage> sent;  // guarded by sentLock
    auto sentCount = [] {
        std::lock_guard<std::mutex> guard(sentLock);
        return sent.size();
    };
    sent.clear();
    EPort port3;
    port3.SetPortNumber(3);
    EPortCallbacks cb;
    cb.sendEvent = [](EmProto_eHal::EmProto_EOutgoingMessage& m, void*, uint32_t) {
        std::lock_guard<std::mutex> guard(sentLock);
        sent.push_back(m);
        return true;
    };
    port3.SetCallbackTable(cb);
    ETestHandler handler;
    handler.SetPort(&port3);
    handler.link = &link;
    link.handler = &handler;
    // The daemon answers each record with an event-service reply frame.
    daemon.SetESScript([](uint8_t p, const std::vector<uint8_t>&) {
        EmProto_EESReply reply(0, 77, "");
        EmProto_EBlob replyBlob;
        reply.ToBlob(replyBlob);
        EmProto_eHal::EmProto_EOutgoingProtocolMessage pm;
        pm.Set(28, replyBlob);
        pm.SetSubType(8);
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        ar << pm;
        EmProto_eHal::EmProto_EOutgoingMessage m;
        EmProto_EBlob body;
        ar.GetBlob(body);
        m.Set(2, body);
        EmProto_EArchive outer;
        outer.SetMode(EmProto_EArchive::kModeStoring);
        outer << m;
        EmProto_EBlob frameBody;
        outer.GetBlob(frameBody);
        return std::vector<std::vector<uint8_t>>{
            EFakeDaemon::Frame(OV_APP_ES, p,
                               std::vector<uint8_t>(frameBody.GetData(), frameBody.GetData() + frameBody.GetSize())),
            EFakeDaemon::Frame(OV_APP_ES, p, {'1', ' ', 'j', 'u', 'n', 'k'})};
    });
    Connect();
    EmProto_EESData es;
    es.instance = 77;
    EXPECT_EQ(handler.ProcessESEvent(es), 1);
    ASSERT_TRUE(Eventually([&] { return sentCount() == 1; }));
    {
        std::lock_guard<std::mutex> guard(sentLock);
        EXPECT_EQ(sent[0].GetPort(), 3u);
    }
    EXPECT_EQ(daemon.Frames()[1].port, 3);
    ASSERT_TRUE(Eventually([&] { return tracer.Has("does not read as a message"); }));
    link.Stop(3);
}

TEST(DaemonLink, UnloadErrorFileLiesUnderThePathRoot)
{
    EXPECT_EQ(EmProto_Path(EmProto_eHal::OvOSSendRecvThread::kUnloadErrorFile).substr(EmProto_Settings::Root().size()),
              "/shared/port/UnloadQueueSendErr.txt");
}

}  // namespace daemon_link_test
