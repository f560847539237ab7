// The server and the client message protocol with a recording host and
// plain loopback clients: socket ids, empty and oversized messages, sending
// and broadcasting, downloads answered through the host, the final status
// and the delayed port report on a manual clock.
#include "ClientMessageProtocol.h"
#include "eArchive.h"
#include "eBlobAt.h"
#include "eClock.h"
#include "eGlobalMessage.h"
#include "eOutgoingGlobalMessage.h"
#include "eOutgoingMessage.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using ClientServer::ClientMessageProtocol;
using namespace std::chrono_literals;

// Binds to port 0 so that the kernel picks a free port, reads the choice back with getsockname and
// releases it for the server under test.
uint16_t FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

std::string BE32(uint32_t n)
{
    const char b[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    return std::string(b, 4);
}

// A short handshake: the 4-byte length, then 28 bytes with the name at 0 and the version at 10.
// The zero fill supplies the NULs that end both fields (9 of 10 and 11 of 18 characters).
std::string Handshake()
{
    std::string record(28, '\0');
    std::memcpy(&record[0], "OvNetwork", 9);
    std::memcpy(&record[10], "9.10.2500.1", 11);
    return BE32(28) + record;
}

// A blocking loopback client that speaks raw bytes, so the tests see the exact framing. Its
// connect can succeed before the server's accept callback has run, which is why a test that needs
// the socket id waits for that callback.
struct RawClient {
    int fd;
    explicit RawClient(uint16_t port)
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    }
    ~RawClient() { close(fd); }
    void Send(const std::string& s) { ASSERT_EQ(write(fd, s.data(), s.size()), ssize_t(s.size())); }
    // Exactly n bytes, or fewer when the wait ends or the peer closes.
    std::string Read(size_t n, int waitMs = 20000)
    {
        std::string out;
        while (out.size() < n) {
            // The wait applies to each poll, not to the whole read, so data that trickles in can
            // take longer than waitMs in total.
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, waitMs) != 1) {
                break;
            }
            char b[512];
            // Capped at what is still wanted, so bytes of a following message stay in the socket
            // for the next Read.
            const ssize_t got = read(fd, b, std::min(sizeof b, n - out.size()));
            if (got <= 0) {
                break;
            }
            out.append(b, size_t(got));
        }
        return out;
    }
    std::string Message()
    {
        const std::string length = Read(4);
        if (length.size() < 4) {
            // Keeps a timeout or a closed connection distinct from an empty message, which returns
            // "".
            return "<none>";
        }
        const auto* p = reinterpret_cast<const unsigned char*>(length.data());
        return Read((uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
    }
};

// Stores what the protocol asks of its host. The overrides can run on the protocol's own threads,
// so they record through Note, and the tests look at the records through WaitFor.
class RecordingHost : public ClientServer::ClientPortHost {
public:
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int32_t> registered;
    std::vector<int32_t> closed;
    std::vector<EmProto_eHal::EmProto_EMessage> toPort;
    std::vector<std::pair<int32_t, EmProto_EBlob>> toClient;
    std::vector<std::string> logs;

    // The predicate runs with the lock held, so it can read the records directly but must not call
    // Note, which would lock the same mutex again. Returns false if the condition still does not
    // hold after 20 seconds.
    template <typename Pred>
    bool WaitFor(Pred pred)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, 20s, pred);
    }
    // Changes the records under the lock and wakes WaitFor, which then checks its predicate again.
    void Note(const std::function<void()>& f)
    {
        std::lock_guard<std::mutex> guard(lock);
        f();
        changed.notify_all();
    }

    uint32_t RegisterClient(int32_t id) override
    {
        Note([&] { registered.push_back(id); });
        return 1;
    }
    void ClientClosed(int32_t id, uint32_t) override { Note([&] { closed.push_back(id); }); }
    // Knows a single port, card 1 port 2, under handle 7; anything else is 0, meaning no port.
    uint32_t FindPort(uint16_t card, uint16_t port) override { return card == 1 && port == 2 ? 7 : 0; }
    bool GetPortIdentity(uint32_t, int32_t* ovos, uint16_t* card, uint16_t* port) override
    {
        *ovos = 4242;
        *card = 1;
        *port = 2;
        return true;
    }
    void AppendIncoming(uint32_t, uint32_t, const EmProto_EBlob&) override {}
    // The 3 is what the status tests look for at byte 8 of a report.
    uint32_t IncomingCount(uint32_t handle) override { return handle == 7 ? 3 : 0; }
    std::vector<OpenPort> OpenPorts() override { return {}; }
    // Expected again as multiNic 0 in the subscription sent to the port.
    bool IsMultiNicCapable(uint32_t) override { return false; }
    void SendMsgToSM(uint32_t, const EmProto_eHal::EmProto_EMessage& m) override
    {
        Note([&] { toPort.push_back(m); });
    }
    void SendMsgToClient(int32_t id, int32_t, const EmProto_EBlob& m) override
    {
        Note([&] { toClient.emplace_back(id, m); });
    }
    void AddConfigRequestSocket(uint32_t, int) override {}
    std::vector<int> TakeConfigRequestSockets(uint32_t) override { return {}; }
    void QueueConfigFileRequest(uint32_t) override {}
    void CollectConfigChunks(uint32_t, const std::function<void(const EmProto_EBlob&)>&) override {}
    std::string VersionText() override { return "v"; }
    void Log(const std::string& text) override { Note([&] { logs.push_back(text); }); }
    std::string LibraryDirectory() override { return ""; }
};

TEST(PSocketServer, IdsEmptyMessagesAndSending)
{
    const uint16_t port = FreePort();
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int32_t> accepted;
    std::vector<std::pair<int32_t, unsigned>> messages;
    PSocketServerManager server(
        port,
        [&](const std::string&, uint16_t*, int32_t id, uint32_t* handle) {
            *handle = 90;
            std::lock_guard<std::mutex> g(lock);
            accepted.push_back(id);
            changed.notify_all();
        },
        nullptr,
        [&](const PSocketServerManager::BlobPtr& m, const std::string&, uint16_t*, int32_t id,
            uint32_t handle) {
            // The handle written by the accept callback has to come back with each message.
            EXPECT_EQ(handle, 90u);
            std::lock_guard<std::mutex> g(lock);
            messages.emplace_back(id, m->GetSize());
            changed.notify_all();
        });
    const PSocketServerManager::BlobPtr hello(new EmProto_EBlob("hi", 2));
    server.Broadcast(hello);  // nobody to write to
    // An empty pointer succeeds even for an id that does not exist; a real message to the same id
    // fails.
    EXPECT_TRUE(server.SendToClient(10001, PSocketServerManager::BlobPtr()));
    EXPECT_FALSE(server.SendToClient(10001, hello));

    RawClient a(port);
    RawClient b(port);
    {
        std::unique_lock<std::mutex> g(lock);
        ASSERT_TRUE(changed.wait_for(g, 20s, [&] { return accepted.size() == 2; }));
    }
    // Sorted so that the check depends on the ids handed out and not on the order in which the
    // callbacks recorded them.
    std::sort(accepted.begin(), accepted.end());
    EXPECT_EQ(accepted, (std::vector<int32_t>{10001, 10002}));
    EXPECT_TRUE(server.IsConnected(10001));
    EXPECT_FALSE(server.IsConnected(10003));

    // An empty message and one of three bytes, in one write.
    a.Send(Handshake() + BE32(0) + BE32(3) + "abc");
    {
        std::unique_lock<std::mutex> g(lock);
        ASSERT_TRUE(changed.wait_for(g, 20s, [&] { return messages.size() == 2; }));
    }
    // Handshake and both messages came in one write of 43 bytes (32 + 4 + 7), so this also checks
    // that each reader consumes just its own part and that the empty message is delivered first.
    EXPECT_EQ(messages[0].second, 0u);
    EXPECT_EQ(messages[1].second, 3u);

    server.Broadcast(hello);
    EXPECT_EQ(a.Read(6), BE32(2) + "hi");
    // This client sent no handshake, yet it receives the broadcast because being accepted is
    // enough to be in the map.
    EXPECT_EQ(b.Read(6), BE32(2) + "hi");
}

// Announces a message of 4294967280 bytes and sends none of it. The length alone must end the
// connection, and the close callback shows that it did.
TEST(PSocketServer, OversizedMessageEndsTheConnection)
{
    const uint16_t port = FreePort();
    std::mutex lock;
    std::condition_variable changed;
    int closes = 0;
    PSocketServerManager server(
        port, nullptr,
        [&](const std::string&, uint16_t*, int32_t, uint32_t) {
            std::lock_guard<std::mutex> g(lock);
            ++closes;
            changed.notify_all();
        },
        nullptr);
    RawClient a(port);
    a.Send(Handshake() + BE32(0xFFFFFFF0));
    std::unique_lock<std::mutex> g(lock);
    EXPECT_TRUE(changed.wait_for(g, 20s, [&] { return closes == 1; }));
}

// Each test creates its protocol as a local, so the protocol and its threads are gone before the
// host they refer to.
struct ProtocolFixture : ::testing::Test {
    RecordingHost host;
    uint16_t port = FreePort();
};

// Queues a request as the port's own handling would and unpacks the answer that reaches the host,
// layer by layer: outgoing message, global message, then the body.
TEST_F(ProtocolFixture, PortDownloadRequestIsAnsweredThroughTheHost)
{
    ClientMessageProtocol protocol(host, port);
    EmProto_EBlob request;
    // The setters refuse to write past the capacity, so it is reserved first. They then raise the
    // size themselves: 4 after the request id, 6 after the name length, 10 after the name.
    request.SetCapacity(16, false);
    request.SetUsedSize(0);
    EmProto_BlobAt::SetU32At(request, 55, 0);
    EmProto_BlobAt::SetU16At(request, 4, 4);
    EmProto_BlobAt::SetBytesAt(request, "a.cf", 6, 4);
    protocol.QueuePortDownloadRequest(3, 7, request);
    ASSERT_TRUE(host.WaitFor([&] { return !host.toClient.empty(); }));
    EXPECT_EQ(host.toClient[0].first, 3);

    EmProto_EArchive outer;
    outer.SetMode(EmProto_EArchive::kModeLoading);
    outer.SetBuffer(host.toClient[0].second, true);
    EmProto_eHal::EmProto_EOutgoingMessage outgoing;
    outgoing.SerializeIn(outer);
    // Type 1 encloses a global message, whose type 23 and object type 1 match kDownloadReplyCode
    // and kDownloadReplyObjectType.
    EXPECT_EQ(outgoing.GetType(), 1u);
    EmProto_EArchive inner;
    inner.SetMode(EmProto_EArchive::kModeLoading);
    inner.SetBuffer(outgoing.GetData(), true);
    EmProto_eHal::EmProto_EOutgoingGlobalMessage global;
    global.SerializeIn(inner);
    EXPECT_EQ(global.GetType(), 23u);
    EXPECT_EQ(global.GetObjectType(), 1u);
    EmProto_EArchive body;
    body.SetMode(EmProto_EArchive::kModeLoading);
    body.SetBuffer(global.GetData(), true);
    unsigned requestId = 0;
    // Starts at 9 so that the 0 expected below must have been read from the archive.
    unsigned char status = 9;
    unsigned short length = 0;
    body >> requestId >> status >> length;
    EXPECT_EQ(requestId, 55u);
    EXPECT_EQ(status, 0);
    // The length counts the 32 characters of the text without a terminating NUL, so exactly that
    // many are read.
    EXPECT_EQ(length, 32);
    std::string text(length, '\0');
    body.GetRaw(&text[0], length);
    EXPECT_EQ(text, "Not supported on Linux Chassis !");
}

// Subscribes to a port's status over a real connection, checks the message passed to the port,
// then moves the manual clock to see when the report goes out.
TEST_F(ProtocolFixture, StatusReportWaitsFiveSecondsOfTheClock)
{
    EmProto_Clock::ScopedManualClock clock;
    ClientMessageProtocol protocol(host, port);
    RawClient c(port);
    std::string request(16, '\0');
    // Frame type 4 is kFramePortStatus. Card and port follow at 4 and 6, then two 32-bit values at
    // 8 and 12; being little-endian, small numbers need just their first byte.
    request[0] = 4;
    request[4] = 1;
    request[6] = 2;
    request[8] = 0x0A;
    request[12] = 0x0B;
    c.Send(Handshake() + BE32(16) + request);
    ASSERT_TRUE(host.WaitFor([&] { return host.toPort.size() == 1; }));
    // The subscription goes to the port's CPU as global message 52.
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(host.toPort[0].GetData(), true);
    EmProto_eHal::EmProto_EGlobalMessage global;
    global.SerializeIn(ar);
    EXPECT_EQ(global.GetType(), 52u);
    EmProto_EArchive data;
    data.SetMode(EmProto_EArchive::kModeLoading);
    data.SetBuffer(global.GetData(), true);
    int socketId = 0;
    unsigned short card = 0, prt = 0;
    unsigned b = 0, a = 0, multiNic = 9;
    // The order matters: the second value of the frame (b, 0x0B) comes before the first (a, 0x0A).
    data >> socketId >> card >> prt >> b >> a >> multiNic;
    EXPECT_EQ(socketId, 10001);
    EXPECT_EQ(card, 1);
    EXPECT_EQ(prt, 2);
    EXPECT_EQ(a, 0x0Au);
    EXPECT_EQ(b, 0x0Bu);
    EXPECT_EQ(multiNic, 0u);

    ASSERT_TRUE(clock->WaitForSleepers(1));
    // One millisecond short of kStatusDelayMs, so nothing may arrive yet; the single millisecond
    // added afterwards completes the 5000.
    clock->Advance(4999);
    // This wait is 200 ms of real time, which the manual clock does not shorten.
    EXPECT_EQ(c.Read(1, 200), "");
    clock->Advance(1);
    const std::string report = c.Message();
    ASSERT_EQ(report.size(), 44u);
    EXPECT_EQ(report[0], 4);
    EXPECT_EQ(report[1], 5);
    EXPECT_EQ(report[8], 3);     // messages waiting for the port
    EXPECT_EQ(report[20], 0x0A);  // A
    EXPECT_EQ(report[24], 0x0B);  // B
    // Byte 32 is 0 in a delayed report and 1 in the one caused by a final status, as the next test
    // checks.
    EXPECT_EQ(report[32], 0);
}

// A final status from the port must be reported at once and must cancel the delayed report that
// the subscription started.
TEST_F(ProtocolFixture, FinalStatusReportsAndStopsTheWaitingReport)
{
    EmProto_Clock::ScopedManualClock clock;
    ClientMessageProtocol protocol(host, port);
    RawClient c(port);
    std::string request(16, '\0');
    request[0] = 4;
    request[4] = 1;
    request[6] = 2;
    c.Send(Handshake() + BE32(16) + request);
    ASSERT_TRUE(host.WaitFor([&] { return host.toPort.size() == 1; }));

    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    // Names the receiver: 10001 is the first connection of this server, that is c. The casts make
    // card and port 16-bit values in the archive, as in the subscription message.
    ar << 10001 << static_cast<unsigned short>(1) << static_cast<unsigned short>(2);
    for (unsigned v : {11u, 12u, 13u, 14u, 15u}) {
        ar << v;
    }
    EmProto_EBlob data;
    ar.GetBlob(data);
    protocol.HandleFinalStatus(data);
    const std::string final = c.Message();
    ASSERT_EQ(final.size(), 44u);
    for (int i = 0; i < 5; ++i) {
        // The five values sit four bytes apart from byte 12: 11 at 12, up to 15 at 28.
        EXPECT_EQ(final[12 + 4 * i], 11 + i);
    }
    EXPECT_EQ(final[8], 3);
    EXPECT_EQ(final[32], 1);

    // Twice the report delay, so a report still waiting would now be due.
    clock->Advance(10000);
    EXPECT_EQ(c.Read(1, 300), "");
}

// A host whose first call of the download path waits until the test lets it
// go, so that the protocol can be torn down while a download is half done.
class HeldDownloadHost : public RecordingHost {
public:
    // Both flags are guarded by the base class's lock, so the test can use them inside WaitFor and
    // Note.
    bool entered = false;
    bool released = false;
    std::string LibraryDirectory() override
    {
        std::unique_lock<std::mutex> guard(lock);
        entered = true;
        changed.notify_all();
        // Waiting gives up the lock, without which the test could neither see entered nor set
        // released.
        changed.wait(guard, [&] { return released; });
        return "";
    }
};

// Probes by connecting, so each successful call also gives the server a short-lived connection.
bool Listening(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const bool open = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return open;
}

// The library can be unloaded while a download is being answered: the
// answer still has a server to go through, so the worker ends before the
// server does. The download is let go once the server is gone or, when it
// rightly waits for the worker, after a bounded look.
TEST(ClientMessageProtocolTeardown, DownloadInProgressEndsBeforeTheServer)
{
    HeldDownloadHost host;
    const uint16_t port = FreePort();
    auto* protocol = new ClientMessageProtocol(host, port);
    // 18 bytes: the 8-byte header, a 4-byte request id left at 0, the 2-byte name length and the
    // 4-byte name.
    std::string frame(ClientServer::kFrameHeader + 6 + 4, '\0');
    frame[ClientServer::kFrameType] = static_cast<char>(ClientServer::kFrameDownload);
    frame[ClientServer::kFrameCard] = 1;
    frame[ClientServer::kFramePort] = 2;
    frame[ClientServer::kFrameHeader + 4] = 4;  // the file name's length
    std::memcpy(&frame[ClientServer::kFrameHeader + 6], "a.cf", 4);
    protocol->OnData(PSocketServerManager::BlobPtr(new EmProto_EBlob(frame.data(), frame.size())),
                     "127.0.0.1", nullptr, 10001, 1);
    // Teardown may start once the worker is held inside the host, which guarantees that a download
    // is half done.
    ASSERT_TRUE(host.WaitFor([&] { return host.entered; }));

    // Deleted on a second thread because the destructor may block until the worker ends, and the
    // worker waits for this thread to release it.
    std::thread teardown([protocol] { delete protocol; });
    // Looks for at most about a second, and stops sooner if the server has already gone.
    for (int i = 0; i < 100 && Listening(port); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    // Set through Note so that the change is made under the lock and the held worker is woken.
    host.Note([&] { host.released = true; });
    teardown.join();
    EXPECT_FALSE(Listening(port));
}

}  // namespace
