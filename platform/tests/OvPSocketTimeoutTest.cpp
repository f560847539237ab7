// Time-outs of the socket layer, on a manual clock: time moves only when the
// test says so, and every fired text is exact.
#include "OvPSocketTestUtil.h"

#include "eClock.h"

using namespace sockettest;

namespace {

class OvPSocketTimeouts : public ::testing::Test {
protected:
    // The clock outlives the managers (members go in reverse order).
    EmProto_Clock::ScopedManualClock clock{1000};
    Recorder server;
    Recorder clientEvents;
    OvPSocketServerManager serverManager;
    OvPSocketClientManager client;

    // Two connections accepted with the given context: the first stays
    // idle, the second echoes and proves that the server's socket thread has
    // looked at its sockets since the clock last moved.
    void TwoConnections(const OvPSocketContext& accepted)
    {
        server.echo = true;
        const uint16_t port = FreePort();
        serverManager.do_AddListeningPort(port, OnAccept, &server, accepted);
        idle = client.do_BlockingConnect(OnConnect, &clientEvents, Context(&clientEvents),
                                         "127.0.0.1", port, 0);
        ASSERT_TRUE(server.WaitFor([&] { return server.accepted.size() == 1; }));
        busy = client.do_BlockingConnect(OnConnect, &clientEvents, Context(&clientEvents),
                                         "127.0.0.1", port, 0);
        ASSERT_TRUE(server.WaitFor([&] { return server.accepted.size() == 2; }));
        std::lock_guard<std::mutex> guard(server.lock);
        idlePeer = server.accepted[0];
    }

    void RoundTrip()
    {
        size_t before;
        {
            std::lock_guard<std::mutex> guard(clientEvents.lock);
            before = clientEvents.received[busy.get()].size();
        }
        ASSERT_TRUE(busy->Write(1, "x"));
        ASSERT_TRUE(clientEvents.WaitFor(
            [&] { return clientEvents.received[busy.get()].size() == before + 1; }));
    }

    OvPSocketPtr idle, busy, idlePeer;
};

TEST_F(OvPSocketTimeouts, ReadTimeoutFiresOnlyAfterItHasPassed)
{
    OvPSocketContext accepted = Context(&server);
    accepted.readTimeout = 5000;
    TwoConnections(accepted);
    clock->Advance(5000);
    RoundTrip();
    {
        std::lock_guard<std::mutex> guard(server.lock);
        EXPECT_TRUE(server.failures.empty());
    }
    EXPECT_TRUE(idlePeer->IsOpen());
    clock->Advance(1);
    RoundTrip();  // wakes the socket thread rather than waiting for its poll
    ASSERT_TRUE(server.WaitFor([&] { return !server.failures.empty(); }));
    std::lock_guard<std::mutex> guard(server.lock);
    ASSERT_EQ(server.failures.size(), 1u);
    EXPECT_EQ(server.failures[0].code, kOvPSocketReadTimeout);
    EXPECT_EQ(server.failures[0].text, "Read Timeout of 5000 ticks fired after 5001 ticks.");
    EXPECT_EQ(server.endings[idlePeer.get()], 1);
    EXPECT_FALSE(idlePeer->IsOpen());
}

TEST_F(OvPSocketTimeouts, SetReadTimeoutCountsFromNow)
{
    TwoConnections(Context(&server));
    clock->Advance(4000);
    idlePeer->SetReadTimeout(5000);
    EXPECT_EQ(idlePeer->GetLastReadCallbackTimestamp(), 5000u);
    EXPECT_EQ(idlePeer->GetReadTimeout(), 5000u);
    clock->Advance(4000);
    RoundTrip();
    EXPECT_TRUE(idlePeer->IsOpen());
    clock->Advance(1001);
    RoundTrip();
    ASSERT_TRUE(server.WaitFor([&] { return !server.failures.empty(); }));
    std::lock_guard<std::mutex> guard(server.lock);
    EXPECT_EQ(server.failures[0].text, "Read Timeout of 5000 ticks fired after 5001 ticks.");
}

TEST_F(OvPSocketTimeouts, ConsumingReadsKeepTheReadTimeoutAway)
{
    OvPSocketContext accepted = Context(&server);
    accepted.readTimeout = 5000;
    TwoConnections(accepted);
    for (int i = 0; i < 4; ++i) {
        clock->Advance(4000);
        RoundTrip();  // the busy peer consumes: its count restarts
        ASSERT_TRUE(idle->Write(1, "y"));  // and so does the idle one's
        ASSERT_TRUE(clientEvents.WaitFor(
            [&] { return clientEvents.received[idle.get()].size() == size_t(i + 1); }));
    }
    std::lock_guard<std::mutex> guard(server.lock);
    EXPECT_TRUE(server.failures.empty());
}

TEST_F(OvPSocketTimeouts, WriteTimeoutReportsTheUnsentBytes)
{
    uint16_t port = 0;
    const int listener = RawListener(&port, 4);
    OvPSocketPtr s = client.do_BlockingConnect(OnConnect, &clientEvents, Context(&clientEvents),
                                               "127.0.0.1", port, 0);
    ASSERT_TRUE(s && s->IsOpen());
    const int peer = accept(listener, nullptr, nullptr);
    const int window = 256 * 1024;
    setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    s->SetWriteTimeout(1000);
    EXPECT_EQ(s->GetWriteTimeout(), 1000u);
    const std::string data = Pattern(8000000, 2);
    ASSERT_TRUE(s->Write(static_cast<uint32_t>(data.size()), data.data()));
    clock->Advance(1000);
    clock->Advance(1);
    ASSERT_TRUE(clientEvents.WaitFor([&] { return !clientEvents.failures.empty(); }));
    {
        std::lock_guard<std::mutex> guard(clientEvents.lock);
        EXPECT_EQ(clientEvents.failures[0].code, kOvPSocketWriteTimeout);
        EXPECT_EQ(clientEvents.failures[0].text,
                  "Write Timeout of 1000 ticks fired after 1001 ticks.");
        EXPECT_GT(clientEvents.failures[0].unsent, 0u);
        EXPECT_LT(clientEvents.failures[0].unsent, data.size());
    }
    close(peer);
    close(listener);
}

// A loopback port that takes no more connections: its accept queue is full,
// so further connection attempts get no answer.
class Unanswering {
public:
    Unanswering()
    {
        listener = RawListener(&port, 0);
        for (int i = 0; i < 4; ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(port);
            connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
            fillers.push_back(fd);
        }
    }
    ~Unanswering()
    {
        for (int fd : fillers) {
            close(fd);
        }
        close(listener);
    }
    uint16_t port = 0;

private:
    int listener = -1;
    std::vector<int> fillers;
};

TEST_F(OvPSocketTimeouts, ConnectTimeout)
{
    Unanswering target;
    OvPSocketPtr s = client.do_Connect(OnConnect, &clientEvents, Context(&clientEvents),
                                       "127.0.0.1", target.port, 100);
    ASSERT_TRUE(s);
    clock->Advance(101);
    ASSERT_TRUE(clientEvents.WaitFor([&] { return !clientEvents.failures.empty(); }));
    std::lock_guard<std::mutex> guard(clientEvents.lock);
    EXPECT_EQ(clientEvents.failures[0].code, kOvPSocketConnectTimeout);
    EXPECT_EQ(clientEvents.failures[0].text, "Connect Timeout of 100 ticks fired after 101 ticks.");
    EXPECT_TRUE(clientEvents.connected.empty());
}

TEST_F(OvPSocketTimeouts, BlockingConnectReturnsWhenTheConnectTimesOut)
{
    Unanswering target;
    std::mutex lock;
    std::condition_variable returned;
    bool done = false;
    OvPSocketPtr result;
    std::thread connector([&] {
        OvPSocketPtr s = client.do_BlockingConnect(OnConnect, &clientEvents,
                                                   Context(&clientEvents), "127.0.0.1",
                                                   target.port, 100);
        std::lock_guard<std::mutex> guard(lock);
        result = s;
        done = true;
        returned.notify_all();
    });
    // The connect may start before or after any one step of the clock; step
    // it until the attempt has ended.
    std::unique_lock<std::mutex> guard(lock);
    for (int i = 0; i < 200 && !done; ++i) {
        clock->Advance(101);
        returned.wait_for(guard, std::chrono::milliseconds(100), [&] { return done; });
    }
    guard.unlock();
    connector.join();
    ASSERT_TRUE(done);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->IsOpen());
    ASSERT_TRUE(clientEvents.WaitFor([&] { return !clientEvents.failures.empty(); }));
    EXPECT_EQ(clientEvents.Failures()[0].code, kOvPSocketConnectTimeout);
}

}  // namespace
