/*
 * Runs one daemon link shared by several ports against a fake daemon on a local socket. The tests
 * attach handlers for ports 1 and 2, let the daemon send raw frames, and check where each one
 * lands: in the handler of its port, in the CPF recorder or in the label change service, the last
 * two being registered globally. Frames are handled on the link's thread, so the recorders lock
 * and the tests poll before they compare. All frames share one connection and keep their order, so
 * the effect of a later frame shows that the earlier ones have been handled too.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "testsupport/eventually.h"
#include "eTestHandler.h"
#include "eArchive.h"
#include "eCPFMessaging.h"
#include "eClock.h"
#include "eDynamicLabelChangePSWrapper.h"
#include "eESData.h"
#include "eFakeDaemon.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eOvOSMultiNicSendRecvThread.h"

using EmProto_Sim::EFakeDaemon;

namespace {

using testsupport::Eventually;

// Appends the word big-endian, whatever the machine: 300 becomes 00 00 01 2c.
void Put32(std::vector<uint8_t>& v, uint32_t w)
{
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(w >> s));
}

// Appends the word in the machine's own byte order, which the plug-in frames use, unlike the
// session and tracker frames.
void PutHost32(std::vector<uint8_t>& v, uint32_t w)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&w);
    v.insert(v.end(), p, p + 4);
}

}  // namespace

// A named namespace: gtest derives each test from the fixture.
namespace multi_nic_link_test {

// Turns every callback into one line of text, so a test can compare content and order together.
// The callbacks come from the link's thread while the test reads, hence the lock.
struct CpfRecorder : CPFMessaging {
    std::mutex lock;
    std::vector<std::string> calls;
    void Add(const std::string& s)
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back(s);
    }
    // Hands out a copy, so the caller can index it without holding the lock.
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> guard(lock);
        return calls;
    }
    static std::string Ids(const std::vector<uint32_t>& ids)
    {
        std::string s;
        for (uint32_t id : ids) s += std::to_string(id) + ".";
        return s;
    }
    // Of the ids only their number is written, as "ids60"; W and S are the words of the optional
    // block, and k shows the two ids that the record itself refers to.
    int ReportStat(uint8_t port, int protocolId, const std::vector<uint32_t>& ids, const CPFSessionRecord& r) override
    {
        Add("stat p" + std::to_string(port) + " c" + std::to_string(protocolId) + " ids" + std::to_string(ids.size()) +
            " t" + std::to_string(r.type) + "/" + std::to_string(r.subType) + " w" + std::to_string(r.word) + " W" +
            std::to_string(r.blockWord) + " S" + std::to_string(r.blockValue) + " k" + std::to_string(r.idK) + "," +
            std::to_string(r.idK1) + " '" + r.text + "'");
        return 0;
    }
    // The two flags end the line as adjacent digits, so "11" means that both are set.
    int CpdpUpdate(uint8_t port, int protocolId, const std::vector<uint32_t>& ids, uint64_t number, bool a,
                   bool b) override
    {
        Add("cpdp p" + std::to_string(port) + " c" + std::to_string(protocolId) + " " + Ids(ids) + " " +
            std::to_string(number) + " " + std::to_string(a) + std::to_string(b));
        return 0;
    }
    int ESReply(uint32_t instance, bool failed, const std::string& text) override
    {
        Add("es " + std::to_string(instance) + " " + std::to_string(failed) + " " + text);
        return 0;
    }
    int PluginMessage(uint8_t port, int protocolId, const std::vector<uint32_t>& ids, const void* data,
                      std::size_t length) override
    {
        Add("plugin p" + std::to_string(port) + " c" + std::to_string(protocolId) + " " + Ids(ids) + " " +
            std::string(static_cast<const char*>(data), length));
        return 0;
    }
};

// Members are destroyed in reverse order, so the link goes before the handlers, ports, daemon and
// tracer it works with. The CPF recorder goes before the link, which is why TearDown has to
// unregister it first.
struct MultiFixture : ::testing::Test {
    ERecordingTracer tracer;
    EFakeDaemon daemon;
    EPort port1, port2;
    ETestHandler h1, h2;
    std::unique_ptr<EOvOSMultiNicSendRecvThread> link = std::make_unique<EOvOSMultiNicSendRecvThread>();
    int tcp = 0;
    CpfRecorder cpf;

    void SetUp() override
    {
        port1.SetPortNumber(1);
        port2.SetPortNumber(2);
        h1.SetPort(&port1);
        h2.SetPort(&port2);
        EmProto_ETrace* trace = CreateTrace("MultiTest", &tracer);
        trace->SetLevel(8, false);
        link->SetTrace(trace, "TESTMultiNicSendRcvThread");
        // The port is kept so that a test can close the daemon and listen on the same one again.
        tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        EmProto_SetCPFMessaging(&cpf);
    }
    void TearDown() override { EmProto_SetCPFMessaging(nullptr); }
    // Two handlers cause a single attach frame, so one frame is awaited. An ASSERT failing in here
    // leaves only this helper, not the test that called it.
    void AttachBoth()
    {
        ASSERT_TRUE(link->AddHandlerToMap(&h1, "127.0.0.1", tcp));
        ASSERT_TRUE(link->AddHandlerToMap(&h2, "127.0.0.1", tcp));
        ASSERT_TRUE(daemon.WaitForFrames(1));
        ASSERT_TRUE(Eventually([&] { return link->IsConnected(); }));
    }
};

TEST_F(MultiFixture, FramesAreRoutedByPortAndDetachIsEchoed)
{
    AttachBoth();
    EXPECT_EQ(link->GetAttachCount(), 2);
    daemon.SendRaw(EFakeDaemon::Frame(40, 1, {'o', 'n', 'e'}));
    daemon.SendRaw(EFakeDaemon::Frame(41, 2, {'t', 'w', 'o'}));
    // No handler has port 9, so this frame must vanish without disturbing the others.
    daemon.SendRaw(EFakeDaemon::Frame(42, 9, {'n', 'o'}));
    // The payload reads as id 3, word 0 and value 12, which the handler records as "0/3/12". It is
    // sent last, so once it has arrived the three frames before it are done and the exact
    // comparisons hold.
    daemon.SendRaw(EFakeDaemon::ControlFrame(OV_MSG_STATS, 0, 2, {0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 12}));
    ASSERT_TRUE(Eventually([&] { return h2.Stats().size() == 1; }));
    EXPECT_EQ(h1.Frames(), std::vector<std::string>{"40:one"});
    EXPECT_EQ(h2.Frames(), std::vector<std::string>{"41:two"});
    EXPECT_EQ(h2.Stats(), std::vector<std::string>{"0/3/12"});

    // False means that the link goes on for another port. The daemon's frames are read right after
    // this without a wait, so the detach must have reached it by the time the call returns.
    EXPECT_FALSE(link->DeleteHandlerFromMap(&h1));
    auto frames = daemon.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].Code(), OV_MSG_ATTACH);
    EXPECT_EQ(frames[0].port, 0);
    EXPECT_EQ(frames[1].Code(), kOV_MSG_GLOBAL_CLEAR_FINAL);
    EXPECT_EQ(frames[1].port, 1);
    EXPECT_EQ(link->FindHandler(1), nullptr);
    EXPECT_TRUE(link->DeleteHandlerFromMap(&h2));
    EXPECT_FALSE(link->IsRunning());
    EXPECT_FALSE(link->DeleteHandlerFromMap(nullptr));
    EXPECT_TRUE(link->AddHandlerToMap(nullptr, "127.0.0.1", tcp));
}

TEST_F(MultiFixture, SamePortTwiceNeedsTwoRemovals)
{
    ETestHandler again;
    again.SetPort(&port1);
    ASSERT_TRUE(link->AddHandlerToMap(&h1, "127.0.0.1", tcp));
    ASSERT_TRUE(link->AddHandlerToMap(&again, "127.0.0.1", tcp));
    // The later handler takes over the port in the map, yet both attachments count.
    EXPECT_EQ(link->FindHandler(1), &again);
    EXPECT_EQ(link->GetAttachCount(), 2);
    ASSERT_TRUE(daemon.WaitForFrames(1));
    ASSERT_TRUE(Eventually([&] { return link->IsConnected(); }));
    // Removes the handler the map holds now, and the link still stays up; only the second removal,
    // of the one that was replaced, ends it. The count decides, not the map entry.
    EXPECT_FALSE(link->DeleteHandlerFromMap(&again));
    EXPECT_TRUE(link->DeleteHandlerFromMap(&h1));
}

TEST_F(MultiFixture, LeavingPortLosesItsQueuedFramesAndLastRemovalDoesNotWaitWhenDown)
{
    // Set up before the link starts, so that its retry pause runs on this clock.
    EmProto_Clock::ScopedManualClock clock;
    daemon.Close();
    ASSERT_TRUE(link->AddHandlerToMap(&h1, "127.0.0.1", tcp));
    ASSERT_TRUE(link->AddHandlerToMap(&h2, "127.0.0.1", tcp));
    const auto f1 = EFakeDaemon::Frame(40, 1, {'1'});
    const auto f2 = EFakeDaemon::Frame(40, 2, {'2'});
    link->Send(f1.data(), static_cast<int>(f1.size()));
    link->Send(f2.data(), static_cast<int>(f2.size()));
    // Drops the queued frame of port 1 but not that of port 2, and queues a detach for port 1
    // behind it. After the reconnect the daemon therefore sees attach, port 2's frame, detach.
    EXPECT_FALSE(link->DeleteHandlerFromMap(&h1));
    // The link's thread must be in its pause after the failed attempt before the clock moves; an
    // advance made earlier would not end that pause.
    ASSERT_TRUE(clock->WaitForSleepers(1));
    ASSERT_EQ(daemon.Listen(tcp), tcp);
    clock->Advance(1000);
    ASSERT_TRUE(daemon.WaitForFrames(3));
    const auto frames = daemon.Frames();
    EXPECT_EQ(frames[0].Code(), OV_MSG_ATTACH);
    EXPECT_EQ(frames[1].port, 2);
    EXPECT_EQ(frames[2].Code(), kOV_MSG_GLOBAL_CLEAR_FINAL);
    EXPECT_EQ(frames[2].port, 1);
    daemon.Close();
    ASSERT_TRUE(Eventually([&] { return !link->IsConnected(); }));
    // Nobody advances the manual clock any more, so a timed wait for the detach answer would hang
    // here.
    EXPECT_TRUE(link->DeleteHandlerFromMap(&h2));
}

TEST_F(MultiFixture, SessionDataRecordsWithTheOptionalBlock)
{
    AttachBoth();
    std::vector<uint8_t> body;
    // The 60 ids take 240 bytes and help bring the body to 307, above the 252 asserted below. With
    // the record count too high, reading has to end at the end of the frame.
    const uint16_t ids = 60, records = 100;  // more records named than present
    body.push_back(ids >> 8);
    body.push_back(ids & 0xFF);
    body.push_back(records >> 8);
    body.push_back(records & 0xFF);
    for (uint32_t i = 0; i < ids; ++i) Put32(body, i + 1);
    body.insert(body.end(), {4, 0, 0, 0});
    Put32(body, 7);                       // W
    Put32(body, 0);
    Put32(body, 9);                       // S = 9
    body.insert(body.end(), {3, 0, 1, 2});  // type 3 sub 0 -> reported as 4 with W and S
    Put32(body, 300);
    body.insert(body.end(), {5, 0, 0, 0});
    Put32(body, 500);
    body.insert(body.end(), {4, 0, 0, 0});  // skipped, 4 bytes
    body.insert(body.end(), {2, 5, 0, 0});
    Put32(body, 20);
    // The index counts from zero: ids[59] is 60, and ids[60] does not exist and gives 0. The
    // report then carries only the 59 ids before that index.
    Put32(body, 59);                      // k: ids 60 and (past the end) 0
    // The text ends at its NUL, and the next record follows directly, without padding.
    body.insert(body.end(), {2, 3, 0, 0, 'u', 'p', 0});
    body.insert(body.end(), {0, 0, 0, 0});
    Put32(body, 1);
    ASSERT_GE(body.size(), 252u);
    daemon.SendRaw(EFakeDaemon::Frame(OV_APP_SESSION_DATA, 2, body));
    ASSERT_TRUE(Eventually([&] { return cpf.Calls().size() == 5; }));
    const auto calls = cpf.Calls();
    EXPECT_EQ(calls[0], "stat p2 c5 ids60 t4/0 w300 W7 S9 k0,0 ''");
    EXPECT_EQ(calls[1], "stat p2 c5 ids60 t5/0 w500 W7 S9 k0,0 ''");
    // The block's W and S go with types 3 and 5 only; the records of types 2 and 0 show -1 and 0
    // instead.
    EXPECT_EQ(calls[2], "stat p2 c5 ids59 t2/5 w20 W-1 S0 k60,0 ''");
    EXPECT_EQ(calls[3], "stat p2 c5 ids60 t2/3 w0 W-1 S0 k0,0 'up'");
    EXPECT_EQ(calls[4], "stat p2 c5 ids60 t0/0 w1 W-1 S0 k0,0 ''");

    // Shorter than 252, and an id count that runs past the frame: nothing.
    daemon.SendRaw(EFakeDaemon::Frame(OV_APP_SESSION_DATA, 2, std::vector<uint8_t>(100, 0)));
    // Long enough to pass the minimum length, but 65535 ids would need 262140 bytes, so the id
    // count has to be checked on its own.
    std::vector<uint8_t> lying(260, 0);
    lying[0] = 0xFF;
    lying[1] = 0xFF;
    daemon.SendRaw(EFakeDaemon::Frame(OV_APP_SESSION_DATA, 2, lying));
    ASSERT_TRUE(Eventually([&] { return tracer.Has("names more ids than it holds"); }));
    EXPECT_EQ(cpf.Calls().size(), 5u);
    EXPECT_TRUE(link->IsConnected());
    link->DeleteHandlerFromMap(&h1);
    link->DeleteHandlerFromMap(&h2);
}

TEST_F(MultiFixture, CpdpPluginAndCpfEventServiceReplies)
{
    port1.SetCPFMode();
    AttachBoth();
    // The zero fill terminates both texts. The one at offset 4 is read as hex, so "1f" is reported
    // as 31, and the dotted one at offset 24 becomes the ids 1, 2 and 3.
    std::vector<uint8_t> cpdp(188, 0);
    cpdp[0] = 1;
    std::memcpy(cpdp.data() + 4, "1f", 2);
    std::memcpy(cpdp.data() + 24, "1.2.3", 5);
    daemon.SendRaw(EFakeDaemon::Frame(OV_APP_CPDP, 1, cpdp));

    std::vector<uint8_t> plugin;
    PutHost32(plugin, 0);
    PutHost32(plugin, 2);
    PutHost32(plugin, 0);
    PutHost32(plugin, 11);
    PutHost32(plugin, 12);
    plugin.insert(plugin.end(), {'d', 'a', 't', 'a'});
    daemon.SendRaw(EFakeDaemon::ControlFrame(OV_MSG_PLUGIN, 0, 1, plugin));
    std::vector<uint8_t> lying = plugin;
    // Changes the first byte of the id count. In either byte order the count is now at least 200,
    // while only 12 bytes follow the three leading words.
    lying[4] = 200;
    daemon.SendRaw(EFakeDaemon::ControlFrame(OV_MSG_PLUGIN, 0, 1, lying));

    // The reply is packed from the inside out, each layer taking the finished blob of the one
    // before: reply, protocol message, outgoing message, frame body. The code -1 arrives as
    // failed, shown as the 1 in "es 77 1".
    EmProto_EESReply reply(-1, 77, "no such object");
    EmProto_EBlob replyBlob;
    reply.ToBlob(replyBlob);
    EmProto_eHal::EmProto_EOutgoingProtocolMessage pm;
    pm.Set(28, replyBlob);
    pm.SetSubType(8);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << pm;
    EmProto_EBlob pmBlob;
    ar.GetBlob(pmBlob);
    EmProto_eHal::EmProto_EOutgoingMessage m;
    m.Set(2, pmBlob);
    EmProto_EArchive outer;
    outer.SetMode(EmProto_EArchive::kModeStoring);
    outer << m;
    EmProto_EBlob body;
    outer.GetBlob(body);
    daemon.SendRaw(EFakeDaemon::Frame(OV_APP_ES, 1, std::vector<uint8_t>(body.GetData(), body.GetData() + body.GetSize())));

    // Four frames give three calls, as the plug-in frame with the false count yields none. It was
    // sent before the reply, so its trace line can be checked without a further wait.
    ASSERT_TRUE(Eventually([&] { return cpf.Calls().size() == 3; }));
    const auto calls = cpf.Calls();
    EXPECT_EQ(calls[0], "cpdp p1 c5 1.2.3. 31 11");
    EXPECT_EQ(calls[1], "plugin p1 c5 11.12. data");
    EXPECT_EQ(calls[2], "es 77 1 no such object");
    EXPECT_TRUE(tracer.Has("Plug-in frame names more ids than it holds"));
    link->DeleteHandlerFromMap(&h1);
    link->DeleteHandlerFromMap(&h2);
}

namespace {
// Takes kind 10 only and keeps just the last delivery, so a later one would overwrite the text the
// test compares.
struct ActiveService : EmProto_ELabelChangeService {
    std::mutex lock;
    std::string got;  // guarded by lock
    std::string Got()
    {
        std::lock_guard<std::mutex> guard(lock);
        return got;
    }
    bool IsKindActive(void*, int kind) override { return kind == 10; }
    int ProcessTrackerData(void*, int kind, const void* data, std::size_t length, uint32_t w2, uint32_t w0) override
    {
        std::lock_guard<std::mutex> guard(lock);
        got = std::to_string(kind) + " " + std::string(static_cast<const char*>(data), length) + " " +
              std::to_string(w2) + " " + std::to_string(w0);
        return 0;
    }
};
}  // namespace

TEST_F(MultiFixture, TrackerFramesReachTheLabelChangeContainer)
{
    ActiveService service;
    EmProto_SetLabelChangeService(&service);
    AttachBoth();
    // The daemon writes the three words big-endian, as every frame of the
    // link carries them.
    std::vector<uint8_t> tracker;
    Put32(tracker, 3);
    Put32(tracker, 11);  // not active
    Put32(tracker, 4);
    tracker.push_back('x');
    daemon.SendRaw(EFakeDaemon::Frame(OV_APP_TRACKER, 2, tracker));
    // Byte 7 is the low byte of the second big-endian word, so the kind turns from 11 into 10 and
    // the same frame is now delivered.
    tracker[7] = 10;
    daemon.SendRaw(EFakeDaemon::Frame(OV_APP_TRACKER, 2, tracker));
    daemon.SendRaw(EFakeDaemon::Frame(OV_APP_TRACKER, 2, {1, 2}));  // shorter than its three words
    ASSERT_TRUE(Eventually([&] { return !service.Got().empty(); }));
    // Removing both handlers stops the link's thread before the service, a local of this test, is
    // unregistered and destroyed. The comparison comes after that, when no frame can change the
    // result any more.
    link->DeleteHandlerFromMap(&h1);
    link->DeleteHandlerFromMap(&h2);
    EmProto_SetLabelChangeService(nullptr);
    EXPECT_EQ(service.Got(), "10 x 4 3");
}

}  // namespace multi_nic_link_test
