// The NSM client thread against the fake NSM server, on a socket under a
// temporary path root. Connection pacing runs on the manual clock; the
// socket I/O itself takes (bounded) real time.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "eBgpLsNsm.h"
#include "eClock.h"
#include "eFakeNSMServer.h"
#include "eNSMCodec.h"
#include "eNSMSendRecvThread.h"
#include "eSettings.h"
#include "testsupport/temporaryRoot.h"

using namespace std::chrono_literals;
using SimNSM::FakeNSMServer;

namespace {

// A trace channel at every level; a line is kept as the text after the
// time stamp, the channel name and the (empty) prefix.
class Tracer : public EmProto_ETracer {
public:
    Tracer() : m_channel("NSMTest", this) { m_channel.SetLevel(8, false); }
    EmProto_ETrace* Channel() { return &m_channel; }
    void Text(const char* text) override
    {
        const std::string line = text;
        const std::string lead = "NSMTest  ";
        const std::size_t at = line.find(lead);
        std::lock_guard<std::mutex> guard(m_lock);
        m_lines.push_back(at == std::string::npos ? line : line.substr(at + lead.size()));
        m_changed.notify_all();
    }
    void CpfText(const std::string&, int, const char* text) override { Text(text); }
    void EventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*) override {}
    void CpfEventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*,
                     const char*) override
    {
    }
    void NamedOutput(const std::string&) override {}
    int Count(const std::string& line)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return static_cast<int>(std::count(m_lines.begin(), m_lines.end(), line));
    }
    bool WaitFor(const std::string& line, int times = 1, std::chrono::milliseconds limit = 10s)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, limit, [&] {
            return std::count(m_lines.begin(), m_lines.end(), line) >= times;
        });
    }

    std::string All()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::string out;
        for (const auto& l : m_lines) out += l;
        return out;
    }

private:
    EmProto_ETrace m_channel;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

struct Received {
    nsm_msg_hdr header;
    std::vector<uint8_t> body;
};

// A protocol client as the engines build them: one queued message per pass
// and a 10-second send wait; it records what it is handed.
class Client : public EmProto_eHal::NSMSendRecvThread {
public:
    Client()
    {
        SetSendWait(10);
        SetMessagesPerPass(1);
    }
    ~Client() override { Stop(); }

    bool WaitForReceived(std::size_t n, std::chrono::milliseconds limit = 10s)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, limit, [&] { return m_received.size() >= n; });
    }
    std::vector<Received> GetReceived()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_received;
    }
    int Failures()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_failures;
    }

protected:
    int HandleMessage(int bodyOffset) override
    {
        Received r;
        r.header = *m_header;
        const unsigned char* buffer = GetReceiveBuffer();
        r.body.assign(buffer + bodyOffset, buffer + m_header->length);
        std::lock_guard<std::mutex> guard(m_lock);
        m_received.push_back(std::move(r));
        m_changed.notify_all();
        return 0;
    }
    void OnConnectFailed() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_failures;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Received> m_received;
    int m_failures = 0;
};

std::vector<uint8_t> ServiceRequest(uint8_t port)
{
    nsm_msg_service service{};
    service.version = kNsmServiceVersion;
    service.protocol_id = kNsmProtocolOSPF;
    service.bits = 0x88083;
    std::vector<uint8_t> body(16);
    uint8_t* cursor = body.data();
    uint16_t size = 16;
    ov_nsm_encode_service(cursor, size, service);
    return FakeNSMServer::Frame(port, kNsmServiceRequest, body);
}

bool Send(Client& client, const std::vector<uint8_t>& message)
{
    return client.Send(message.data(), static_cast<int>(message.size()));
}

const char* const kConnected = "NSM socket, attempt to connect suceeded\n";
const char* const kConnectFailed = "NSM socket, attempt to connect failed\n";

}  // namespace

// A named namespace: gtest derives each test from the fixture.
namespace nsm_client_test {

class NSMClient : public ::testing::Test {
protected:
    testsupport::TemporaryRoot m_temporary{{"/tmp"}, "protoemu-nsm"};
    std::string m_root{m_temporary.Path()};
    std::string m_path{EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath)};
};

TEST_F(NSMClient, SendBeforeStartIsRefused)
{
    // The tracer outlives the client, which may log until it is stopped.
    Tracer tracer;
    Client client;
    client.SetLogger(tracer.Channel(), "");
    EXPECT_FALSE(Send(client, ServiceRequest(1)));
    EXPECT_EQ(tracer.Count("SendRcvThread not started\n"), 1);
}

TEST_F(NSMClient, QueuedServiceRequestGoesOutOnConnect)
{
    EmProto_Clock::ScopedManualClock clock;
    // The tracer outlives the client, which may log until it is stopped.
    Tracer tracer;
    Client client;
    client.SetLogger(tracer.Channel(), "");
    client.Start("/tmp/.nsmserv", 0);
    ASSERT_TRUE(tracer.WaitFor(kConnectFailed));
    EXPECT_TRUE(Send(client, ServiceRequest(5)));
    EXPECT_EQ(client.GetQueuedCount(), 1);
    ASSERT_TRUE(clock->WaitForSleepers(1));

    FakeNSMServer server(m_path);
    server.SetNextClientId(41);
    ASSERT_TRUE(server.Start());
    clock->Advance(EmProto_eHal::NSMSendRecvThread::kConnectRetryMs);
    ASSERT_TRUE(server.WaitForMessages(1));
    const auto messages = server.Messages();
    EXPECT_EQ(messages[0].bytes, ServiceRequest(5));
    EXPECT_EQ(tracer.Count(kConnected), 1);
    EXPECT_EQ(client.GetQueuedCount(), 0);

    ASSERT_TRUE(client.WaitForReceived(1));
    const Received reply = client.GetReceived()[0];
    EXPECT_EQ(reply.header.type, kNsmServiceReply);
    EXPECT_EQ(reply.header.port, 5);
    EXPECT_EQ(reply.header.length, 8 + 16 + 8);
    nsm_msg_service service{};
    const uint8_t* cursor = reply.body.data();
    uint16_t size = static_cast<uint16_t>(reply.body.size());
    EXPECT_EQ(ov_nsm_decode_service(cursor, size, service), 24);
    EXPECT_EQ(service.client_id, 41u);
    EXPECT_EQ(service.bits, 0x88083u);
}

TEST_F(NSMClient, MessagesInPiecesAndEveryBodyKind)
{
    EmProto_Clock::ScopedManualClock clock;
    FakeNSMServer server(m_path);
    ASSERT_TRUE(server.Start());
    // The tracer outlives the client, which may log until it is stopped.
    Tracer tracer;
    Client client;
    client.SetLogger(tracer.Channel(), "");
    client.Start("/tmp/.nsmserv", 0);
    ASSERT_TRUE(server.WaitForConnections(1));
    ASSERT_TRUE(tracer.WaitFor(kConnected));

    nsm_msg_link link{};
    link.system_ifindex = 21;
    link.id = 2;
    ov_nsm_set_interface_name(link.name, "eth2");
    link.presence = kNsmLinkValue | kNsmLinkHardware | kNsmLinkSystemName;
    link.value3 = 9;
    link.hw_type = 1;
    link.hw_len = 6;
    ov_nsm_link_set_system_name(link, "port2");
    link.pair_count = 1;
    link.pairs[0] = {100, 200};
    std::vector<uint8_t> body(512);
    uint8_t* out = body.data();
    uint16_t room = static_cast<uint16_t>(body.size());
    body.resize(static_cast<std::size_t>(ov_nsm_encode_link(out, room, link)));
    body.insert(body.end(), {0, 13, 0, 9, 1, 0, 100, 0, 200});
    const std::vector<uint8_t> linkMessage = FakeNSMServer::Frame(3, kNsmLinkAdd, body);
    // The header in two pieces, the body in several.
    ASSERT_TRUE(server.SendInPieces(linkMessage, {3, 8, 20, 100}, 30ms));
    ASSERT_TRUE(client.WaitForReceived(1));

    ASSERT_TRUE(server.SendRaw(FakeNSMServer::Frame(3, 30, {})));
    ASSERT_TRUE(client.WaitForReceived(2));
    EXPECT_EQ(tracer.Count("NSM socket received header with no body\n"), 1);

    nsm_msg_address address{};
    address.id = 2;
    ov_nsm_set_interface_name(address.name, "eth2");
    address.prefix_length = 24;
    address.address[0] = 10;
    address.address[3] = 1;
    ASSERT_TRUE(server.SendAddress(3, kNsmAddressAdd, address));
    nsm_msg_bfd_link_down down{};
    down.ifindex = 2;
    down.family = 2;
    down.address[0] = 10;
    down.address[3] = 2;
    ASSERT_TRUE(server.SendBfdLinkDown(3, down));
    ASSERT_TRUE(server.SendInfoRequest(3, "ls", {1, 2, 3}, {"ab", "c"}));
    ASSERT_TRUE(client.WaitForReceived(5));

    const auto got = client.GetReceived();
    EXPECT_EQ(got[0].header.type, kNsmLinkAdd);
    nsm_msg_link decoded{};
    const uint8_t* cursor = got[0].body.data();
    uint16_t size = static_cast<uint16_t>(got[0].body.size());
    ASSERT_EQ(ov_nsm_decode_link(cursor, size, decoded), static_cast<int>(body.size()));
    EXPECT_EQ(ov_nsm_link_system_name(decoded), "port2");
    EXPECT_EQ(decoded.presence, link.presence);
    EXPECT_EQ(decoded.pairs[0].second, 200);

    EXPECT_EQ(got[1].header.type, 30);
    EXPECT_TRUE(got[1].body.empty());

    nsm_msg_address a{};
    cursor = got[2].body.data();
    size = static_cast<uint16_t>(got[2].body.size());
    ASSERT_EQ(ov_nsm_decode_address(cursor, size, a), 162);
    EXPECT_EQ(a.prefix_length, 24);
    EXPECT_EQ(ov_nsm_interface_name(a.name), "eth2");

    nsm_msg_bfd_link_down d{};
    cursor = got[3].body.data();
    size = static_cast<uint16_t>(got[3].body.size());
    ASSERT_EQ(ov_nsm_decode_bfd_link_down(cursor, size, d), 160);
    EXPECT_EQ(d.ifindex, 2u);
    EXPECT_EQ(d.address[3], 2);

    nsm_info_request request;
    cursor = got[4].body.data();
    size = static_cast<uint16_t>(got[4].body.size());
    ASSERT_GT(ov_nsm_decode_info_request(cursor, size, request), 0);
    EXPECT_EQ(request.name, "ls");
    EXPECT_EQ(request.data_length, 3);
    EXPECT_EQ(request.entries, (std::vector<std::string>{"ab", "c"}));
}

TEST_F(NSMClient, ReconnectsOnABoundedBackOff)
{
    EmProto_Clock::ScopedManualClock clock;
    FakeNSMServer server(m_path);
    ASSERT_TRUE(server.Start());
    // The tracer outlives the client, which may log until it is stopped.
    Tracer tracer;
    Client client;
    client.SetLogger(tracer.Channel(), "");
    client.Start("/tmp/.nsmserv", 0);
    ASSERT_TRUE(server.WaitForConnections(1));

    // The server goes away between messages.
    server.DropConnections();
    ASSERT_TRUE(tracer.WaitFor("NSM socket has failed to receive header, Bailing Out, Click Stop and Restart\n"));
    EXPECT_EQ(client.Failures(), 1);
    EXPECT_FALSE(client.IsConnected());
    ASSERT_TRUE(clock->WaitForSleepers(1));
    clock->Advance(EmProto_eHal::NSMSendRecvThread::kMaxBackOffMs);
    ASSERT_TRUE(server.WaitForConnections(2)) << tracer.All();

    // Headers that cannot frame a message drop the connection: shorter than
    // the header itself, longer than the receive buffer.
    const std::vector<std::vector<uint8_t>> badHeaders = {{1, 2, 0, 4, 0, 0, 0, 0},
                                                          {1, 2, 0x23, 0x28, 0, 0, 0, 0}};
    int expected = 2;
    for (const auto& header : badHeaders) {
        const int seen = tracer.Count("NSM socket received header with bad length\n");
        ASSERT_TRUE(server.SendRaw(header));
        ASSERT_TRUE(tracer.WaitFor("NSM socket received header with bad length\n", seen + 1));
        ASSERT_TRUE(clock->WaitForSleepers(1));
        clock->Advance(EmProto_eHal::NSMSendRecvThread::kMaxBackOffMs);
        ASSERT_TRUE(server.WaitForConnections(++expected));
    }
    // And the new connection works.
    ASSERT_TRUE(server.SendRaw(FakeNSMServer::Frame(1, 6, std::vector<uint8_t>(162, 0))));
    ASSERT_TRUE(client.WaitForReceived(1));
}

TEST_F(NSMClient, FailedReconnectsAfterALossBackOffDoubling)
{
    EmProto_Clock::ScopedManualClock clock;
    auto server = std::make_unique<FakeNSMServer>(m_path);
    ASSERT_TRUE(server->Start());
    Tracer tracer;
    Client client;
    client.SetLogger(tracer.Channel(), "");
    client.Start("/tmp/.nsmserv", 0);
    ASSERT_TRUE(server->WaitForConnections(1));
    ASSERT_TRUE(tracer.WaitFor("NSM connection: Window -> Connected on ConnectOk\n"));

    // The server goes away for good.
    server->DropConnections();
    ASSERT_TRUE(tracer.WaitFor("NSM connection: Connected -> BackOff on ReceiveFailed\n"));
    server.reset();

    // 1 s, then 2 s, then 4 s, then 8 s between the failed attempts.
    uint64_t wait = EmProto_eHal::NSMSendRecvThread::kFirstBackOffMs;
    for (int attempt = 1; attempt <= 4; ++attempt, wait *= 2) {
        ASSERT_TRUE(clock->WaitForSleepers(1));
        clock->Advance(wait);
        ASSERT_TRUE(tracer.WaitFor(kConnectFailed, attempt)) << "attempt " << attempt << "\n" << tracer.All();
    }
    EXPECT_EQ(client.GetConnectionState(), EmProto_eHal::NSMConnection::kBackOff);
}

TEST_F(NSMClient, QueueBounds)
{
    EmProto_Clock::ScopedManualClock clock;
    // The tracer outlives the client, which may log until it is stopped.
    Tracer tracer;
    Client client;
    client.SetLogger(tracer.Channel(), "");
    client.Start("/tmp/.nsmserv", 0);
    ASSERT_TRUE(tracer.WaitFor(kConnectFailed));
    const std::vector<uint8_t> largest(EmProto_eHal::NSMSendRecvThread::kMaxQueuedMessageSize, 0x55);
    const std::vector<uint8_t> tooBig(EmProto_eHal::NSMSendRecvThread::kMaxQueuedMessageSize + 1, 0x55);
    EXPECT_TRUE(Send(client, largest));
    EXPECT_FALSE(Send(client, tooBig));
    EXPECT_EQ(tracer.Count("NSM message too big, discarding\n"), 1);
    EXPECT_EQ(client.GetQueuedCount(), 1);
    const std::vector<uint8_t> small = ServiceRequest(1);
    while (client.GetQueuedCount() < EmProto_eHal::NSMSendRecvThread::kMaxQueuedMessages) {
        ASSERT_TRUE(Send(client, small));
    }
    EXPECT_FALSE(Send(client, small));
    EXPECT_EQ(tracer.Count("NSM send queue full, discarding\n"), 1);
    EXPECT_EQ(client.GetQueuedCount(), EmProto_eHal::NSMSendRecvThread::kMaxQueuedMessages);
}

TEST_F(NSMClient, QueuedMessagesLeaveOnePerPassInOrder)
{
    EmProto_Clock::ScopedManualClock clock;
    // The tracer outlives the client, which may log until it is stopped.
    Tracer tracer;
    Client client;
    client.SetLogger(tracer.Channel(), "");
    client.Start("/tmp/.nsmserv", 0);
    ASSERT_TRUE(tracer.WaitFor(kConnectFailed));
    for (uint8_t port = 1; port <= 3; ++port) ASSERT_TRUE(Send(client, ServiceRequest(port)));
    ASSERT_TRUE(clock->WaitForSleepers(1));
    FakeNSMServer server(m_path);
    server.SetAutoServiceReply(false);
    ASSERT_TRUE(server.Start());
    clock->Advance(EmProto_eHal::NSMSendRecvThread::kConnectRetryMs);
    ASSERT_TRUE(server.WaitForMessages(3));
    ASSERT_TRUE(Send(client, ServiceRequest(4)));
    ASSERT_TRUE(server.WaitForMessages(4));
    const auto messages = server.Messages();
    for (uint8_t i = 0; i < 4; ++i) EXPECT_EQ(messages[i].header.port, i + 1);
}

TEST_F(NSMClient, ConnectWindowEndsOnceThenBackOff)
{
    EmProto_Clock::ScopedManualClock clock;
    // The tracer outlives the client, which may log until it is stopped.
    Tracer tracer;
    Client client;
    client.SetLogger(tracer.Channel(), "");
    client.Start("/tmp/.nsmserv", 0);
    ASSERT_TRUE(tracer.WaitFor(kConnectFailed));
    ASSERT_TRUE(clock->WaitForSleepers(1));
    clock->Advance(EmProto_eHal::NSMSendRecvThread::kConnectWindowSeconds * 1000 + 1000);
    const std::string bailOut = "NSM socket failed to connect, Bailing Out, Click Stop and Restart\n";
    ASSERT_TRUE(tracer.WaitFor(bailOut));
    EXPECT_EQ(client.Failures(), 1);

    FakeNSMServer server(m_path);
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(clock->WaitForSleepers(1));
    clock->Advance(EmProto_eHal::NSMSendRecvThread::kMaxBackOffMs);
    ASSERT_TRUE(server.WaitForConnections(1));
    EXPECT_EQ(tracer.Count(bailOut), 1);
}

TEST_F(NSMClient, BgpLsMessageTravelsThroughTheThread)
{
    EmProto_Clock::ScopedManualClock clock;
    FakeNSMServer server(m_path);
    ASSERT_TRUE(server.Start());
    Client client;
    client.Start("/tmp/.nsmserv", 0);
    ASSERT_TRUE(server.WaitForConnections(1));

    struct Sender : ENSMMessageSender {
        EmProto_eHal::NSMSendRecvThread* thread;
        EmProto_eHal::NSMSendRecvThread* GetNSMThread() const override { return thread; }
        uint8_t GetNSMPort() const override { return 7; }
    } sender;
    sender.thread = &client;
    auto fill = [](ov_bgp_ls_info_context& ctx) {
        int count = 0;
        ov_bgp_ls_tlv* node = ov_nsm_bgp_ls_descriptor_prepare(&ctx, nullptr, count, kBgpLsNodeNlri, {3, uint64_t{0}});
        ov_bgp_ls_tlv* local = ov_nsm_bgp_ls_descriptor_prepare(&ctx, node, count, kBgpLsLocalNode);
        ov_nsm_bgp_ls_descriptor_prepare(&ctx, local, count, kBgpLsNodeDescriptor, {512, 100});
        ov_nsm_bgp_ls_attrib_prepare(&ctx, nullptr, 0, count, 1026, {2, "r1"});
    };
    ov_bgp_ls_info_context sent, expected;
    fill(sent);
    fill(expected);
    ASSERT_TRUE(ov_bgp_ls_data_mesg_send_for_ospf(&sender, &sent, 0x0A000001, "ospf", nullptr, 0, 128, 3, 1));
    static uint8_t message[4096];
    const int total = ov_bgp_ls_data_mesg_build(message, 7, &expected, 0x0A000001, "ospf", nullptr, 0, 128, 3, 1);
    ASSERT_TRUE(server.WaitForMessages(1));
    const auto got = server.Messages()[0];
    EXPECT_EQ(got.header.type, kNsmInfo);
    EXPECT_EQ(got.header.port, 7);
    EXPECT_EQ(got.bytes, std::vector<uint8_t>(message, message + total));

    sender.thread = nullptr;
    fill(sent);
    EXPECT_FALSE(ov_bgp_ls_data_mesg_send(&sender, &sent, 1, "isis", nullptr, 0, 0, 2, 1));
}

// A server run by another user is refused.
TEST_F(NSMClient, UntrustedPeerIsRefused)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run the server as another user";
    }
    ASSERT_EQ(::chmod(m_root.c_str(), 0777), 0);
    ASSERT_EQ(::chmod((m_root + "/tmp").c_str(), 0777), 0);
    // The child says it listens through a pipe: the socket's file appears at
    // bind, before listen, and a connect in between is refused as if no
    // server were there.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        ::close(ready[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
        ::alarm(20);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        struct sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) ::_exit(2);
        const char up = 1;
        if (::write(ready[1], &up, 1) != 1) ::_exit(3);
        for (;;) {
            const int c = ::accept(fd, nullptr, nullptr);
            (void)c;
        }
    }
    ::close(ready[1]);
    struct pollfd wait {ready[0], POLLIN, 0};
    char up = 0;
    const bool listening = ::poll(&wait, 1, 10000) == 1 && ::read(ready[0], &up, 1) == 1;
    ::close(ready[0]);
    if (listening) {
        EmProto_Clock::ScopedManualClock clock;
        Tracer tracer;
        Client client;
        client.SetLogger(tracer.Channel(), "");
        client.Start("/tmp/.nsmserv", 0);
        EXPECT_TRUE(tracer.WaitFor("NSM socket peer is neither this user nor root, connection refused\n"));
        EXPECT_FALSE(client.IsConnected()) << tracer.All();
        EXPECT_EQ(tracer.Count(kConnected), 0);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(listening) << "the server child did not start";
}

}  // namespace nsm_client_test
