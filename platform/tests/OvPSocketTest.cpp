// Loopback scenarios of the socket objects and managers.
#include "OvPSocketTestUtil.h"

#include "OvPSocketImpl.h"
#include "testsupport/temporaryRoot.h"

#include <boost/make_shared.hpp>

#include <cstdlib>
#include <fstream>
#include <sys/resource.h>

using namespace sockettest;

namespace {

// Runs the socket managers over real loopback connections and checks what their callbacks report.
// One fixture has managers on both ends, while the other pairs a managed client with a plain
// descriptor that reads only when the test does, so that large writes have to queue. Callbacks
// arrive on other threads and are gathered in Recorder objects, so a test acts, waits a bounded
// time for the event, and then checks under the recorder's lock or on a copy. WaitFor runs its
// predicate with that lock held, so a predicate reads the fields directly and must not call the
// locking accessors.
class OvPSocketLoopback : public ::testing::Test {
protected:
    // Server side: a listening port whose accepted sockets report to `server`.
    uint16_t Listen(OvPSocketServerManager& m, uint32_t threshold = 0)
    {
        const uint16_t port = FreePort();
        // The recorder gets the accept callback and is also the context of the port, so the end of
        // the listening port itself lands in server.closes or server.failures beside those of the
        // accepted sockets.
        m.do_AddListeningPort(port, OnAccept, &server, Context(&server, threshold));
        return port;
    }

    // The kernel can complete a connection before the accept callback has run, hence the wait. It
    // looks only for a non-empty list, so a second call in the same test would not wait for its
    // own peer.
    OvPSocketPtr ConnectClient(uint16_t port)
    {
        OvPSocketPtr s = client.do_BlockingConnect(OnConnect, &clientEvents,
                                                   Context(&clientEvents), "127.0.0.1", port, 0);
        EXPECT_TRUE(s);
        EXPECT_TRUE(server.WaitFor([&] { return !server.accepted.empty(); }));
        return s;
    }

    // Declared before the managers, which report to them until destroyed.
    Recorder server;
    Recorder clientEvents;
    // For tests that must tell the end of a listening port from other events: they pass it as the
    // port's context while OnAccept still reports to server.
    Recorder portEvents;
    OvPSocketServerManager serverManager;
    OvPSocketClientManager client;
};

TEST_F(OvPSocketLoopback, ConnectAcceptAndEcho)
{
    // Set before anything listens, so no callback can be reading the flag yet and no lock is
    // needed.
    server.echo = true;
    const uint16_t port = Listen(serverManager);
    OvPSocketPtr s = ConnectClient(port);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->IsOpen());
    {
        // The block ends the lock before the next WaitFor, which takes the same non-recursive
        // mutex and would deadlock otherwise.
        std::lock_guard<std::mutex> guard(clientEvents.lock);
        ASSERT_EQ(clientEvents.connected.size(), 1u);
        EXPECT_EQ(clientEvents.connected[0], s);
    }
    EXPECT_EQ(s->GetRemoteIp(), "127.0.0.1");
    EXPECT_EQ(s->GetRemotePort(), port);
    EXPECT_EQ(client.do_FindSocket(static_cast<uint32_t>(s->GetSockId())), s);
    // A number the manager does not know gives a null pointer.
    EXPECT_FALSE(client.do_FindSocket(100000));

    OvPSocketPtr peer;
    {
        std::lock_guard<std::mutex> guard(server.lock);
        peer = server.accepted[0];
    }
    EXPECT_EQ(peer->GetRemoteIp(), "127.0.0.1");
    EXPECT_EQ(peer->GetRemotePort(), s->GetLocalPort());
    EXPECT_EQ(peer->GetLocalPort(), port);
    EXPECT_EQ(serverManager.do_FindSocket(static_cast<uint32_t>(peer->GetSockId())), peer);

    EXPECT_TRUE(s->Write(5, "hello"));
    // TCP keeps no write boundaries, so the echo may arrive in pieces. The test compares the
    // collected text and not single callbacks.
    EXPECT_TRUE(clientEvents.WaitFor([&] { return clientEvents.received[s.get()] == "hello"; }));
    const std::string big = Pattern(300000, 1);
    EXPECT_TRUE(s->BlockingWrite(static_cast<uint32_t>(big.size()), big.data()));
    // The recorder appends, so the total is the 5 bytes of the first echo plus 300000, that is
    // 300005.
    EXPECT_TRUE(clientEvents.WaitFor(
        [&] { return clientEvents.received[s.get()].size() == 5 + big.size(); }));
    std::lock_guard<std::mutex> guard(clientEvents.lock);
    EXPECT_EQ(clientEvents.received[s.get()], "hello" + big);
}

TEST_F(OvPSocketLoopback, RefusedConnectFailsWithTheReceiveTableText)
{
    const uint16_t port = FreePort();  // nobody listens there
    OvPSocketPtr s = client.do_Connect(OnConnect, &clientEvents, Context(&clientEvents),
                                       "127.0.0.1", port, 0);
    // A non-null pointer only says that the attempt was started. The refusal comes later, through
    // the fail callback.
    ASSERT_TRUE(s);
    ASSERT_TRUE(clientEvents.WaitFor([&] { return !clientEvents.failures.empty(); }));
    std::lock_guard<std::mutex> guard(clientEvents.lock);
    EXPECT_EQ(clientEvents.failures[0].code, kOvPSocketSystemError);
    EXPECT_EQ(clientEvents.failures[0].text,
              "Error on socket to 127.0.0.1:" + std::to_string(port) +
                  ": socket recv error: ECONNREFUSED: connection refused. (111)");
    // A refused attempt is no connection: the connect callback never runs.
    EXPECT_TRUE(clientEvents.connected.empty());
    // Failing and closing are alternative endings: a socket that fails gets the fail callback and
    // no close callback.
    EXPECT_TRUE(clientEvents.closes.empty());
    EXPECT_FALSE(s->IsOpen());
}

TEST_F(OvPSocketLoopback, BlockingConnectReturnsWhenARefusedSocketHasEnded)
{
    OvPSocketPtr s = client.do_BlockingConnect(OnConnect, &clientEvents, Context(&clientEvents),
                                               "127.0.0.1", FreePort(), 0);
    // A refused blocking connect still returns the object, so callers have to ask IsOpen to learn
    // whether it succeeded.
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->IsOpen());
    EXPECT_TRUE(clientEvents.WaitFor([&] { return clientEvents.failures.size() == 1; }));
}

TEST_F(OvPSocketLoopback, WritesOnAnEndedSocketAreRefused)
{
    OvPSocketPtr s = client.do_BlockingConnect(OnConnect, &clientEvents, Context(&clientEvents),
                                               "127.0.0.1", FreePort(), 0);
    // Both OnFail and OnClose count in endings, so 1 means that exactly one callback has ended the
    // socket, whichever it was.
    ASSERT_TRUE(clientEvents.WaitFor([&] { return clientEvents.endings[s.get()] == 1; }));
    EXPECT_FALSE(s->Write(3, "abc"));
    EXPECT_FALSE(s->BlockingWrite(3, "abc"));
    // The shared-buffer overloads must refuse just like the copying ones, and the blocking forms
    // must return false instead of waiting for a queue that nobody will send.
    auto bytes = boost::make_shared<const std::vector<unsigned char> >(3, 'x');
    EXPECT_FALSE(s->Write(bytes));
    EXPECT_FALSE(s->BlockingWrite(bytes));
    // A socket object that no manager has connected or accepted refuses writes too.
    OvPSocket unserved;
    EXPECT_FALSE(unserved.Write(1, "x"));
}

TEST_F(OvPSocketLoopback, FailedSocketCreationIsGatheredInTheLastError)
{
    // Nothing is gathered before. The call also lets the sanitizer build's
    // type check of the client's calls know the client while descriptors are
    // free: it probes memory through a pipe it cannot open at the limit, and
    // would report a sound object as one without a type.
    EXPECT_EQ(client.do_GetLastError(), "");
    // Let the process have no descriptor to spare, twice.
    const int lowestFree = dup(0);
    // dup returns the lowest free number, and RLIMIT_NOFILE is one above the highest number
    // allowed. If dup gives 7, a limit of 7 permits 0 to 6, which are all taken, so the next
    // socket call fails with EMFILE.
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Only the soft limit changes. The hard limit stays, so the process may raise the soft one
    // back afterwards without privileges.
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    OvPSocketPtr a = client.do_Connect(OnConnect, &clientEvents, OvPSocketContext(), "127.0.0.1", 1, 0);
    OvPSocketPtr b = client.do_Connect(OnConnect, &clientEvents, OvPSocketContext(), "127.0.0.1", 1, 0);
    // Restored before the results are checked, so that a failing check and the rest of the run
    // have descriptors again.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    // With no descriptor there is no socket object at all, unlike a refused connection, which
    // returns one and reports through the fail callback.
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    const std::string one =
        "socket creation failed: socket create error: EMFILE: Process file table overflow. (24, 0)";
    // Messages are appended without a separator until they are read. Reading returns both and
    // empties the store, which the second call shows.
    EXPECT_EQ(client.do_GetLastError(), one + one);
    EXPECT_EQ(client.do_GetLastError(), "");
}

TEST_F(OvPSocketLoopback, ThresholdDelivery)
{
    const uint16_t port = Listen(serverManager, 4);
    // Set before a client connects, so no read callback is running yet.
    server.consume = 4;
    OvPSocketPtr s = ConnectClient(port);
    EXPECT_TRUE(s->Write(10, "0123456789"));
    // 10 bytes at once: called with 10, then with the remaining 6; the last
    // 2 wait for more.
    ASSERT_TRUE(server.WaitFor([&] { return server.readLengths.size() == 2; }));
    // The 2 bytes left over and these 2 make 4, which reaches the threshold and gives the third
    // call.
    EXPECT_TRUE(s->Write(2, "ab"));
    ASSERT_TRUE(server.WaitFor([&] { return server.readLengths.size() == 3; }));
    std::lock_guard<std::mutex> guard(server.lock);
    EXPECT_EQ(server.readLengths, (std::vector<uint32_t>{10, 6, 4}));
    EXPECT_EQ(server.received.begin()->second, "0123456789ab");
}

TEST_F(OvPSocketLoopback, CallbackThatConsumesNothingKeepsTheBytes)
{
    const uint16_t port = Listen(serverManager, 0);
    server.consume = 0;
    OvPSocketPtr s = ConnectClient(port);
    EXPECT_TRUE(s->Write(3, "abc"));
    ASSERT_TRUE(server.WaitFor([&] { return server.readLengths.size() == 1; }));
    {
        // The server's socket thread reads consume under this lock, so changing it in
        // mid-connection needs the lock as well.
        std::lock_guard<std::mutex> guard(server.lock);
        server.consume = -1;
    }
    EXPECT_TRUE(s->Write(2, "de"));
    // The first call took nothing but left an empty entry in received, so begin() is valid here.
    // The whole text then comes from the second call.
    ASSERT_TRUE(server.WaitFor([&] { return server.received.begin()->second == "abcde"; }));
    std::lock_guard<std::mutex> guard(server.lock);
    // The second call sees the 3 kept bytes and the 2 new ones. A repeated call with unchanged
    // bytes would show up here as an extra 3.
    EXPECT_EQ(server.readLengths, (std::vector<uint32_t>{3, 5}));
}

// Length-prefixed messages cut by raising the threshold from the callback.
struct Framer {
    std::mutex lock;
    std::condition_variable changed;
    // Message bodies without their 4-byte prefix, in order of arrival, guarded by lock.
    std::vector<std::string> messages;
};

// Takes one message per call. If the body is incomplete it raises the threshold to the full size
// and returns 0, so the bytes stay buffered and the next call comes once the message is whole. It
// reads four prefix bytes unchecked and so relies on a threshold of at least 4.
uint32_t FrameRead(const OvPSocketPtr& socket, void* user, uint32_t length,
                   const unsigned char* bytes)
{
    auto* f = static_cast<Framer*>(user);
    // The prefix is big-endian: 00 00 10 00 gives 16 << 8 = 4096, so the full message is 4100
    // bytes. The casts keep the top byte from being shifted into the sign bit of an int.
    const uint32_t body = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) |
                          (uint32_t(bytes[2]) << 8) | bytes[3];
    if (length < 4 + body) {
        socket->SetReadThreshold(4 + body);
        return 0;
    }
    std::lock_guard<std::mutex> guard(f->lock);
    f->messages.emplace_back(reinterpret_cast<const char*>(bytes) + 4, body);
    // Back to the prefix size for the next message. If the 20004 of the large message stayed in
    // force, the last one, 3 + 4 = 7 bytes, would never be delivered.
    socket->SetReadThreshold(4);
    f->changed.notify_all();
    return 4 + body;
}

// At namespace scope, so it outlives the fixture's managers, whose threads may still call
// FrameRead until they are destroyed.
Framer g_framer;

void FrameAccept(void*, const OvPSocketPtr&) {}

TEST_F(OvPSocketLoopback, LengthPrefixedMessagesAcrossTheBufferSize)
{
    OvPSocketContext c;
    c.readCallback = FrameRead;
    c.userData = &g_framer;
    c.readThreshold = 4;
    const uint16_t port = FreePort();
    serverManager.do_AddListeningPort(port, FrameAccept, nullptr, c);
    // This end only writes, so it passes neither a connect callback nor a filled context.
    OvPSocketPtr s = client.do_BlockingConnect(nullptr, nullptr, OvPSocketContext(), "127.0.0.1",
                                               port, 0);
    ASSERT_TRUE(s && s->IsOpen());
    std::string wire;
    // An empty body, then bodies that with their prefix just pass 4096 bytes (4099 and 4100), one
    // far beyond it, and a short one to show that the threshold came down again.
    const std::vector<size_t> sizes = {0, 1, 4095, 4096, 20000, 3};
    for (size_t n : sizes) {
        const std::string body = Pattern(n, static_cast<unsigned>(n));
        const char head[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
        wire.append(head, 4);
        wire += body;
    }
    // All six messages go out in one write of 28219 bytes, so their boundaries have no relation to
    // the pieces the receiver reads.
    EXPECT_TRUE(s->BlockingWrite(static_cast<uint32_t>(wire.size()), wire.data()));
    std::unique_lock<std::mutex> guard(g_framer.lock);
    ASSERT_TRUE(g_framer.changed.wait_for(guard, kEventLimit,
                                          [&] { return g_framer.messages.size() == sizes.size(); }));
    for (size_t i = 0; i < sizes.size(); ++i) {
        // The size also serves as the seed, so swapped or shifted messages would differ in
        // content.
        EXPECT_EQ(g_framer.messages[i], Pattern(sizes[i], static_cast<unsigned>(sizes[i])));
    }
}

TEST_F(OvPSocketLoopback, FullBufferThatIsNotDrainedIsAnError)
{
    const uint16_t port = Listen(serverManager, 0);
    server.consume = 0;
    OvPSocketPtr s = ConnectClient(port);
    const std::string data = Pattern(10000, 3);
    EXPECT_TRUE(s->Write(static_cast<uint32_t>(data.size()), data.data()));
    ASSERT_TRUE(server.WaitFor([&] { return !server.failures.empty(); }));
    std::lock_guard<std::mutex> guard(server.lock);
    EXPECT_EQ(server.failures[0].code, kOvPSocketSystemError);
    EXPECT_NE(server.failures[0].text.find(": socket recv error: unknown (90)"), std::string::npos)
        << server.failures[0].text;
    // The fail callback hands over what was received but never consumed: the first 4096 of the
    // 10000 bytes, which filled the buffer.
    EXPECT_EQ(server.failures[0].unread, data.substr(0, 4096));
    EXPECT_TRUE(server.closes.empty());
}

TEST_F(OvPSocketLoopback, ReadThresholdFromThePeerIsCapped)
{
    // A peer's length field asks for 4 GiB; the buffer stops at the cap and
    // the socket fails once that is full, the callback never having run.
    const uint16_t port = Listen(serverManager, 0xFFFFFFFFu);
    OvPSocketPtr s = ConnectClient(port);
    const std::string chunk = Pattern(1 << 20, 5);
    // Writing needs its own thread, because BlockingWrite may block once the server stops reading,
    // while this thread has to wait for the failure.
    std::thread writer([&] {
        // The loop stops only after sent has passed the cap, so there is always more data than the
        // buffer may hold.
        for (uint32_t sent = 0; sent <= kOvPSocketMaxReadThreshold; sent += chunk.size()) {
            if (!s->BlockingWrite(static_cast<uint32_t>(chunk.size()), chunk.data())) {
                break;
            }
        }
    });
    ASSERT_TRUE(server.WaitFor([&] { return !server.failures.empty(); }));
    // Closing comes before the join: it releases a writer still blocked in BlockingWrite, which
    // then gets false and leaves the loop.
    s->Close();
    writer.join();
    std::lock_guard<std::mutex> guard(server.lock);
    EXPECT_TRUE(server.readLengths.empty());
    EXPECT_EQ(server.failures[0].unread.size(), kOvPSocketMaxReadThreshold);
}

TEST_F(OvPSocketLoopback, CallbackClaimingMoreThanItGotIsHeldToWhatItGot)
{
    const uint16_t port = Listen(serverManager, 0);
    server.consume = 1 << 30;
    OvPSocketPtr s = ConnectClient(port);
    EXPECT_TRUE(s->Write(3, "abc"));
    // Waiting here keeps the two writes from reaching the callback as one piece of 5 bytes.
    ASSERT_TRUE(server.WaitFor([&] { return server.readLengths.size() == 1; }));
    EXPECT_TRUE(s->Write(2, "de"));
    ASSERT_TRUE(server.WaitFor([&] { return server.readLengths.size() == 2; }));
    std::lock_guard<std::mutex> guard(server.lock);
    EXPECT_EQ(server.readLengths, (std::vector<uint32_t>{3, 2}));
}

TEST_F(OvPSocketLoopback, PeerCloseGivesOneUnrequestedClose)
{
    const uint16_t port = Listen(serverManager);
    OvPSocketPtr s = ConnectClient(port);
    OvPSocketPtr peer;
    {
        std::lock_guard<std::mutex> guard(server.lock);
        peer = server.accepted[0];
    }
    peer->Close();
    ASSERT_TRUE(clientEvents.WaitFor([&] { return clientEvents.closes.size() == 1; }));
    // The listening port reports to the same recorder but is still open, so the single close is
    // that of the accepted socket.
    ASSERT_TRUE(server.WaitFor([&] { return server.closes.size() == 1; }));
    EXPECT_TRUE(clientEvents.Closes()[0]);  // the peer closed it
    EXPECT_FALSE(server.Closes()[0]);       // closed on request
    EXPECT_TRUE(clientEvents.Failures().empty());
    EXPECT_FALSE(s->IsOpen());
}

// --- writes against a peer that does not read -------------------------------

class OvPSocketQueued : public ::testing::Test {
protected:
    void SetUp() override
    {
        listener = RawListener(&port, 4);
        s = client.do_BlockingConnect(OnConnect, &events, Context(&events), "127.0.0.1", port, 0);
        // A fatal failure here leaves SetUp before accept, which would block forever without a
        // connection.
        ASSERT_TRUE(s && s->IsOpen());
        // The kernel completes the connection from the listener's backlog, so one thread can
        // connect first and accept afterwards.
        peer = accept(listener, nullptr, nullptr);
        ASSERT_GE(peer, 0);
        // A fixed receive window, so that kernel buffers hold well under the
        // 8 MB the tests write and the rest has to queue.
        const int window = 256 * 1024;
        setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    }
    // Also runs after a failed SetUp, so peer may still be -1. It is -1 too when a test has closed
    // the descriptor itself.
    void TearDown() override
    {
        if (peer >= 0) {
            close(peer);
        }
        close(listener);
    }

    uint16_t port = 0;
    int listener = -1;
    int peer = -1;
    // Declared before the manager and so destroyed after it, since callbacks may report here until
    // the manager is gone.
    Recorder events;
    OvPSocketClientManager client;
    OvPSocketPtr s;
};

TEST_F(OvPSocketQueued, QueuedWritesKeepTheirOrderAcrossCopiedAndSharedData)
{
    const std::string a = Pattern(8000000, 1);
    const std::string b = Pattern(300000, 2);
    const std::string c = Pattern(200000, 3);
    auto shared = boost::make_shared<const std::vector<unsigned char> >(b.begin(), b.end());
    // Returns although nobody is reading yet; what the kernel does not take is queued, and the
    // next two writes must line up behind it.
    EXPECT_TRUE(s->Write(static_cast<uint32_t>(a.size()), a.data()));
    EXPECT_TRUE(s->Write(shared));
    bool lastDone = false;
    // BlockingWrite returns only when its data is out, which needs this thread to read the peer.
    // The flag is read after the join, so it needs no lock.
    std::thread writer([&] { lastDone = s->BlockingWrite(static_cast<uint32_t>(c.size()), c.data()); });
    EXPECT_EQ(ReadExactly(peer, a.size() + b.size() + c.size()), a + b + c);
    writer.join();
    EXPECT_TRUE(lastDone);
    EXPECT_TRUE(s->IsOpen());
}

TEST_F(OvPSocketQueued, SharedBlockingWriteWaitsUntilSent)
{
    const std::string a = Pattern(8000000, 9);
    auto shared = boost::make_shared<const std::vector<unsigned char> >(a.begin(), a.end());
    bool done = false;
    std::thread writer([&] { done = s->BlockingWrite(shared); });
    EXPECT_EQ(ReadExactly(peer, a.size()), a);
    writer.join();
    EXPECT_TRUE(done);
}

TEST_F(OvPSocketQueued, CloseAfterWriteStaysOpenUntilTheQueueIsSent)
{
    const std::string a = Pattern(8000000, 4);
    EXPECT_TRUE(s->Write(static_cast<uint32_t>(a.size()), a.data()));
    s->CloseAfterWrite();
    EXPECT_TRUE(s->IsOpen());  // the peer has not read anything yet
    EXPECT_EQ(ReadExactly(peer, a.size()), a);
    ASSERT_TRUE(events.WaitFor([&] { return events.closes.size() == 1; }));
    // The socket closes itself once the queue is empty, yet this counts as requested because
    // CloseAfterWrite asked for it.
    EXPECT_FALSE(events.Closes()[0]);
    EXPECT_FALSE(s->IsOpen());
    char byte;
    EXPECT_EQ(recv(peer, &byte, 1, 0), 0);  // and the connection is closed
}

TEST_F(OvPSocketQueued, CloseAfterWriteWithNothingQueuedClosesAtOnce)
{
    s->CloseAfterWrite();
    // The state changes before the call returns, whereas the close callback may come later and is
    // waited for.
    EXPECT_FALSE(s->IsOpen());
    ASSERT_TRUE(events.WaitFor([&] { return events.closes.size() == 1; }));
    EXPECT_FALSE(events.Closes()[0]);
}

TEST_F(OvPSocketQueued, BlockedWriterIsReleasedWhenTheSocketEnds)
{
    const std::string a = Pattern(8000000, 6);
    // Starts as true, so a false at the end must come from the writer. The result holds whether
    // Close comes before the write, which is then refused, or during it, since the peer never
    // reads and the 8 MB cannot all leave.
    bool done = true;
    std::thread writer([&] { done = s->BlockingWrite(static_cast<uint32_t>(a.size()), a.data()); });
    s->Close();
    writer.join();
    EXPECT_FALSE(done);
    ASSERT_TRUE(events.WaitFor([&] { return events.closes.size() == 1; }));
}

TEST_F(OvPSocketQueued, ResetPeerFailsTheSocketWithoutEndingTheProcess)
{
    const std::string a = Pattern(8000000, 8);
    EXPECT_TRUE(s->Write(static_cast<uint32_t>(a.size()), a.data()));
    // Closing with unread data makes the peer's stack answer with a reset.
    linger hard{1, 0};
    // Linger switched on with a time of zero makes close drop the connection with a reset instead
    // of an orderly end.
    setsockopt(peer, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close(peer);
    // Keeps TearDown from closing the number again, which may belong to another descriptor by
    // then.
    peer = -1;
    // Writing to a reset connection raises SIGPIPE unless that is suppressed, and its default
    // action ends the process. Reaching the checks below is therefore part of the result.
    ASSERT_TRUE(events.WaitFor([&] { return events.endings[s.get()] == 1; }));
    std::lock_guard<std::mutex> guard(events.lock);
    ASSERT_EQ(events.failures.size(), 1u);
    EXPECT_EQ(events.failures[0].code, kOvPSocketSystemError);
    EXPECT_GT(events.failures[0].unsent, 0u);
}

// --- listening ports --------------------------------------------------------

TEST_F(OvPSocketLoopback, RemovedListeningPortClosesOnRequestAndIsNotListenedAgain)
{
    const uint16_t port = FreePort();
    serverManager.do_AddListeningPort(port, OnAccept, &server, Context(&portEvents));
    ConnectClient(port);
    serverManager.do_RemoveListeningPort(port);
    ASSERT_TRUE(portEvents.WaitFor([&] { return portEvents.closes.size() == 1; }));
    EXPECT_FALSE(portEvents.Closes()[0]);
    serverManager.do_RemoveListeningPort(port);  // not listened on: nothing
    serverManager.do_RemoveListeningPort(1);
    OvPSocketPtr again = client.do_BlockingConnect(OnConnect, &clientEvents,
                                                   Context(&clientEvents), "127.0.0.1", port, 0);
    ASSERT_TRUE(again);
    // The refusal shows that a port removed on request stays closed, unlike one that ends by
    // itself.
    EXPECT_FALSE(again->IsOpen());
}

// Asks the kernel about each descriptor number above the standard three and returns the first
// listening socket on the port, or -1. Closed numbers and plain files make getsockopt fail and are
// passed over. Only the port is compared, not the address.
int ListeningDescriptor(uint16_t port)
{
    for (int fd = 3; fd < 65536; ++fd) {
        int listening = 0;
        socklen_t len = sizeof listening;
        sockaddr_in a{};
        socklen_t alen = sizeof a;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) == 0 && listening &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &alen) == 0 &&
            ntohs(a.sin_port) == port) {
            return fd;
        }
    }
    return -1;
}

TEST_F(OvPSocketLoopback, ListeningPortThatEndsByItselfIsListenedAgainAndLogged)
{
    testsupport::TemporaryRoot root(testsupport::TemporaryRoot::kNoFolders);
    const uint16_t port = FreePort();
    serverManager.do_AddListeningPort(port, OnAccept, &server, Context(&portEvents));
    const int fd = ListeningDescriptor(port);
    ASSERT_GE(fd, 0);
    // The port's descriptor stops being a socket under the manager's feet.
    // The swap is made under the port's own lock, which its socket thread
    // takes before it touches the descriptor again.
    OvPSocketPtr listening = serverManager.do_FindSocket(static_cast<uint32_t>(fd));
    ASSERT_TRUE(listening);
    const int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    {
        std::lock_guard<std::mutex> guard(listening->Impl()->lock);
        // dup2 replaces the descriptor in one step, so the number is never free for another thread
        // to take. The listening socket loses its descriptor, and the next accept on that number
        // fails with ENOTSOCK.
        ASSERT_EQ(dup2(devnull, fd), fd);
    }
    close(devnull);
    ASSERT_TRUE(portEvents.WaitFor([&] { return portEvents.failures.size() == 1; }));
    EXPECT_EQ(portEvents.Failures()[0].code, kOvPSocketSystemError);
    EXPECT_EQ(portEvents.Failures()[0].text,
              "Error on socket to 127.0.0.1:" + std::to_string(port) +
                  ": socket accept error: ENOTSOCK: The descriptor references a file, not a "
                  "socket. (88)");
    // Listened on again, with the same callbacks and context. The port is
    // listened on again only after its failure has been reported, so the
    // first attempts may still be refused.
    OvPSocketPtr s;
    for (int attempt = 0; attempt < 1000 && !(s && s->IsOpen()); ++attempt) {
        s = client.do_BlockingConnect(nullptr, nullptr, OvPSocketContext(), "127.0.0.1", port, 0);
    }
    ASSERT_TRUE(s && s->IsOpen());
    // Refused attempts never reached the accept callback, so exactly one socket is recorded, by
    // the same recorder as before the failure.
    ASSERT_TRUE(server.WaitFor([&] { return server.accepted.size() == 1; }));
    std::ifstream log(root / "/TroubleShootingLog.txt");
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    const std::string tail = ": Dropped accepting socket on " + std::to_string(port);
    ASSERT_GT(line.size(), tail.size());
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
    // The line is a run of digits followed by the tail, as in "123: Dropped accepting socket on
    // 40000". The first non-digit must sit where the tail begins, and the length check above rules
    // out an empty number.
    EXPECT_EQ(line.find_first_not_of("0123456789"), line.size() - tail.size());
    EXPECT_FALSE(std::getline(log, line));
    // The manager belongs to the fixture and would outlive root, a local of this test, so it is
    // shut down while the temporary folder still exists.
    serverManager.do_Shutdown();
}

TEST_F(OvPSocketLoopback, ListeningBindsTheGivenAddressOnly)
{
    const uint16_t port = FreePort();
    serverManager.do_AddListeningPort(port, OnAccept, &server, Context(&server), "127.0.0.2");
    OvPSocketPtr wrong = client.do_BlockingConnect(OnConnect, &clientEvents,
                                                   Context(&clientEvents), "127.0.0.1", port, 0);
    ASSERT_TRUE(wrong);
    EXPECT_FALSE(wrong->IsOpen());
    OvPSocketPtr right = client.do_BlockingConnect(OnConnect, &clientEvents,
                                                   Context(&clientEvents), "127.0.0.2", port, 0);
    ASSERT_TRUE(right);
    EXPECT_TRUE(right->IsOpen());
}

TEST_F(OvPSocketLoopback, ClientServerManagerDoesBoth)
{
    OvPSocketClientServerManager both;
    both.do_Startup();
    server.echo = true;
    const uint16_t port = FreePort();
    both.do_AddListeningPort(port, OnAccept, &server, Context(&server));
    OvPSocketPtr s = both.do_BlockingConnect(OnConnect, &clientEvents, Context(&clientEvents),
                                             "localhost", port, 0);
    ASSERT_TRUE(s && s->IsOpen());
    // The remote address is reported as the text passed to the connect call, not as the address it
    // resolved to.
    EXPECT_EQ(s->GetRemoteIp(), "localhost");
    EXPECT_TRUE(s->Write(4, "ping"));
    EXPECT_TRUE(clientEvents.WaitFor([&] { return clientEvents.received[s.get()] == "ping"; }));
    OvPSocketManager& base = both;
    EXPECT_EQ(base.do_FindSocket(static_cast<uint32_t>(s->GetSockId())), s);
    EXPECT_EQ(both.do_GetLastError(), "");
    both.do_RemoveListeningPort(port);
    both.do_Shutdown();
}

// --- shutdown ---------------------------------------------------------------

TEST(OvPSocketShutdown, EmptyManagerShutsDownAtOnce)
{
    OvPSocketClientManager m;
    m.do_Startup();
    m.do_Shutdown();
    Recorder r;
    // After shutdown a connect returns a null pointer, while a merely refused one would return a
    // closed socket.
    EXPECT_FALSE(m.do_Connect(OnConnect, &r, Context(&r), "127.0.0.1", 1, 0));
    OvPSocketServerManager s;
    s.do_Shutdown();
    s.do_AddListeningPort(FreePort(), OnAccept, &r, Context(&r));
    EXPECT_FALSE(s.do_FindSocket(3));
}

TEST(OvPSocketShutdown, ClosesAndReportsEverySocket)
{
    Recorder serverEvents, clientEvents, portEvents;
    OvPSocketClientServerManager m;
    const uint16_t port = FreePort();
    m.do_AddListeningPort(port, OnAccept, &serverEvents, Context(&serverEvents));
    std::vector<OvPSocketPtr> clients;
    for (int i = 0; i < 5; ++i) {
        clients.push_back(m.do_BlockingConnect(OnConnect, &clientEvents, Context(&clientEvents),
                                               "127.0.0.1", port, 0));
        ASSERT_TRUE(clients.back() && clients.back()->IsOpen());
    }
    // All five must be accepted before the shutdown, because a connection still waiting in the
    // backlog has no socket object to report a close, and the count of 6 below would not be
    // reached.
    ASSERT_TRUE(serverEvents.WaitFor([&] { return serverEvents.accepted.size() == 5; }));
    m.do_Shutdown();
    // 5 clients and 5 accepted sockets closed on request; the port, which
    // reports through the same context as its accepted sockets, too.
    EXPECT_TRUE(clientEvents.WaitFor([&] { return clientEvents.closes.size() == 5; }));
    EXPECT_TRUE(serverEvents.WaitFor([&] { return serverEvents.closes.size() == 6; }));
    for (bool unrequested : serverEvents.Closes()) {
        EXPECT_FALSE(unrequested);
    }
    for (bool unrequested : clientEvents.Closes()) {
        EXPECT_FALSE(unrequested);
    }
    for (const auto& c : clients) {
        // The pointers held here keep the objects usable after the manager has shut down; they
        // just report closed and refuse writes.
        EXPECT_FALSE(c->IsOpen());
        EXPECT_FALSE(c->Write(1, "x"));
    }
    EXPECT_EQ(ListeningDescriptor(port), -1);
}

}  // namespace
