/*
 * Drives ENativeSocket against real kernel sockets: loopback TCP and UDP, a Unix path in the
 * temporary directory, and a descriptor already closed. Listener supplies a listening peer on a
 * port the kernel picked, and IsBlocking reads the descriptor's flags to check that a connect
 * leaves the socket blocking whether it succeeds, times out or is refused. Connect results fall
 * into three groups: 0 for success, 1 for a time-out, and -1 or an error number for failure. No
 * accepting thread is needed, because the kernel completes handshakes in the listen queue before
 * Accept is called.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <vector>
#include <netinet/in.h>
#include <string>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "eNativeSocket.h"

using EmProto_eHal::ENativeSocket;

namespace {

bool IsBlocking(int fd)
{
    // If fcntl fails it gives -1, whose bits are all set, so a bad descriptor reads as
    // non-blocking and an expectation of blocking fails.
    return (::fcntl(fd, F_GETFL, 0) & O_NONBLOCK) == 0;
}

// A listening TCP socket on 127.0.0.1 and the port the system chose.
struct Listener {
    ENativeSocket socket{AF_INET, SOCK_STREAM};
    int port = 0;
    explicit Listener(int backlog = 8)
    {
        in_addr lo {};
        lo.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 leaves the choice to the kernel, so tests running side by side do not fight over
        // a number; getsockname below reads the choice back in network byte order.
        EXPECT_EQ(socket.Bind(lo, 0), 0);
        EXPECT_EQ(::listen(socket.GetDescriptor(), backlog), 0);
        sockaddr_in sa {};
        socklen_t len = sizeof sa;
        ::getsockname(socket.GetDescriptor(), reinterpret_cast<sockaddr*>(&sa), &len);
        port = ntohs(sa.sin_port);
    }
};

// The process id keeps concurrent runs apart, but a file left by an earlier process with the same
// id can still be there, so callers unlink the path before use.
std::string TempSocketPath(const char* name)
{
    return std::filesystem::temp_directory_path().string() + "/" + name + std::to_string(::getpid());
}

}  // namespace

TEST(NativeSocket, CloseTwiceAndOperationsWithoutDescriptor)
{
    ENativeSocket s(AF_INET, SOCK_STREAM);
    ASSERT_FALSE(s.IsInvalid());
    EXPECT_EQ(s.Close(), 0);
    EXPECT_EQ(s.Close(), -1);
    EXPECT_TRUE(s.IsInvalid());
    char byte = 0;
    EXPECT_EQ(s.SendAll(&byte, 1, 0, 1), -1);
    EXPECT_EQ(s.Receive(&byte, 1, 0), -1);
    EXPECT_EQ(s.ConnectUnix("/tmp/x", 1), -1);
    EXPECT_EQ(s.ConnectInet(1, 1), -1);
    // Even an empty send fails here, while the next test gets 0 for it on an open socket: the
    // missing descriptor outranks the zero length.
    EXPECT_EQ(s.SendAll(&byte, 0, 0, 1), -1);
}

TEST(NativeSocket, SendAllOfNothingMakesNoCall)
{
    ENativeSocket s(AF_INET, SOCK_STREAM);  // not connected: a send would fail
    char byte = 0;
    EXPECT_EQ(s.SendAll(&byte, 0, 0, 1), 0);
}

TEST(NativeSocket, CreateClosesTheDescriptorItHeld)
{
    auto openDescriptors = [] {
        std::size_t n = 0;
        // The iterator holds a descriptor of its own while counting. It is in both counts, so the
        // comparison still holds.
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
            ++n;
        }
        return n;
    };
    ENativeSocket s(AF_INET, SOCK_DGRAM);
    ASSERT_GE(s.GetDescriptor(), 0);
    const std::size_t before = openDescriptors();
    // If Create dropped the old descriptor without closing it, the second count would be 5 higher.
    for (int i = 0; i < 5; ++i) {
        ASSERT_GE(s.Create(AF_INET, SOCK_STREAM, 0), 0);
    }
    EXPECT_EQ(openDescriptors(), before);
}

TEST(NativeSocket, ConnectToAPeerThatDoesNotAnswerTimesOut)
{
    // Backlog 0 and nobody accepting: once the accept queue is full the
    // listener drops further handshakes, so a connect stays in progress.
    Listener server(0);
    std::vector<std::unique_ptr<ENativeSocket>> fillers;
    int r = 0;
    // Connects succeed with 0 while the queue has room; the first 1 ends the loop. Eight attempts
    // are the bound if the queue never fills.
    for (int i = 0; i < 8 && r != 1; ++i) {
        auto s = std::make_unique<ENativeSocket>(AF_INET, SOCK_STREAM);
        r = s->Connect("127.0.0.1", server.port, 0);
        EXPECT_TRUE(r == 0 || r == 1) << r;
        if (r == 1) {
            EXPECT_FALSE(s->IsConnected());
            EXPECT_TRUE(IsBlocking(s->GetDescriptor()));
        }
        // Keeping the sockets leaves the earlier connections open while later ones are tried.
        fillers.push_back(std::move(s));
    }
    EXPECT_EQ(r, 1);
}

TEST(NativeSocket, BindAnyAnswersThePortAskedFor)
{
    ENativeSocket s(AF_INET, SOCK_DGRAM);
    EXPECT_EQ(s.BindAny(0), 0);
}

TEST(NativeSocket, TtlKeepsTheLowEightBits)
{
    ENativeSocket s(AF_INET, SOCK_DGRAM);
    // 300 is 0x12C; its low byte 0x2C is 44, the value read back from the kernel below.
    ASSERT_EQ(s.SetTTL(300), 0);
    int ttl = 0;
    socklen_t len = sizeof ttl;
    ASSERT_EQ(::getsockopt(s.GetDescriptor(), IPPROTO_IP, IP_TTL, &ttl, &len), 0);
    EXPECT_EQ(ttl, 44);
    EXPECT_EQ(s.SetTOS(0x10), 0);
    EXPECT_EQ(s.SetReceiveBufferSize(65536), 0);
}

TEST(NativeSocket, ConnectReopensAClosedSocketAndExchangesBytes)
{
    Listener server;
    ENativeSocket client(AF_INET, SOCK_STREAM);
    // With the descriptor gone, Connect has to create a new one before it can succeed.
    client.Close();
    ASSERT_EQ(client.Connect("127.0.0.1", server.port, 2), 0);
    EXPECT_TRUE(client.IsConnected());
    EXPECT_TRUE(IsBlocking(client.GetDescriptor()));
    EXPECT_EQ(client.GetRemoteAddress(), 0x7F000001u);
    EXPECT_EQ(client.GetRemotePort(), server.port);

    // Wraps the accepted descriptor instead of opening a new one. Accept finds the connection
    // already queued, since Connect returned 0.
    ENativeSocket peer(AF_INET, SOCK_STREAM, server.socket.Accept());
    ASSERT_FALSE(peer.IsInvalid());
    const std::string text = "hello, loopback";
    EXPECT_EQ(client.SendAll(text.data(), text.size(), 0, 1), static_cast<int>(text.size()));
    // 0 means ready to read; a time-out would give 1, as the zero-second test below shows.
    EXPECT_EQ(peer.Wait(1, true), 0);
    // Zero-filled and longer than the 15 bytes sent, so the received text is null-terminated for
    // the std::string comparison.
    char buffer[64] = {};
    EXPECT_EQ(peer.Receive(buffer, sizeof buffer, 0), static_cast<int>(text.size()));
    EXPECT_EQ(std::string(buffer), text);
    EXPECT_EQ(client.ShutdownWrite(), 0);
    EXPECT_EQ(client.Close(), 0);
    EXPECT_FALSE(client.IsConnected());
}

TEST(NativeSocket, ConnectRefusesTextsThatAreNotAddresses)
{
    ENativeSocket s(AF_INET, SOCK_STREAM);
    EXPECT_EQ(s.Connect("not-an-address", 80, 1), -1);
    // A well-formed address, but its 32-bit value is INADDR_NONE, which inet_addr also returns for
    // bad text, and it is refused the same way.
    EXPECT_EQ(s.Connect("255.255.255.255", 80, 1), -1);
}

TEST(NativeSocket, RefusedConnectGivesAnErrorNumber)
{
    int port = 0;
    {
        Listener closed;  // bound, then closed: nothing listens there now
        port = closed.port;
    }
    ENativeSocket s(AF_INET, SOCK_STREAM);
    const int r = s.Connect("127.0.0.1", port, 2);
    EXPECT_EQ(r, ECONNREFUSED);
    EXPECT_FALSE(s.IsConnected());
    EXPECT_TRUE(IsBlocking(s.GetDescriptor()));
}

TEST(NativeSocket, WaitWithZeroSecondsPollsOnce)
{
    Listener server;
    EXPECT_EQ(server.socket.Wait(0, true), 1);  // nobody connects
}

TEST(NativeSocket, UnixConnectToNothingAndToAListener)
{
    const std::string path = TempSocketPath("ens-");
    ::unlink(path.c_str());
    ENativeSocket client(AF_UNIX, SOCK_STREAM);
    // On an AF_UNIX socket Connect takes the text as a path, and the port plays no part.
    const int r = client.Connect(path.c_str(), 0, 1);
    EXPECT_GT(r, 1);  // an error number (ENOENT)
    EXPECT_TRUE(IsBlocking(client.GetDescriptor()));

    ENativeSocket server(AF_UNIX, SOCK_STREAM);
    sockaddr_un sa {};
    sa.sun_family = AF_UNIX;
    std::snprintf(sa.sun_path, sizeof sa.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(server.GetDescriptor(), reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::listen(server.GetDescriptor(), 4), 0);
    // The same client object connects after its earlier failure, so a failed attempt must leave it
    // usable.
    EXPECT_EQ(client.ConnectUnix(path.c_str(), 1), 0);
    EXPECT_TRUE(client.IsConnected());
    EXPECT_TRUE(IsBlocking(client.GetDescriptor()));
    ::unlink(path.c_str());
}

TEST(NativeSocket, UnixPathLongerThanTheAddressIsRefused)
{
    ENativeSocket client(AF_UNIX, SOCK_STREAM);
    // With the leading slash the path is one character longer than sun_path even before its
    // terminator: 109 against 108 on Linux.
    const std::string tooLong(sizeof(sockaddr_un::sun_path), 'p');
    EXPECT_EQ(client.ConnectUnix(("/" + tooLong).c_str(), 1), ENAMETOOLONG);
    EXPECT_FALSE(client.IsConnected());
}

TEST(NativeSocket, SendAllGivesUpWhenThePeerTakesNothing)
{
    Listener server;
    ENativeSocket client(AF_INET, SOCK_STREAM);
    ASSERT_EQ(client.Connect("127.0.0.1", server.port, 2), 0);
    ENativeSocket peer(AF_INET, SOCK_STREAM, server.socket.Accept());
    int small = 4096;
    client.SetSocketOption(SO_SNDBUF, &small, sizeof small);
    peer.SetReceiveBufferSize(4096);
    // Non-blocking, so a full buffer makes the kernel call return instead of holding the thread.
    client.SetBlocking(false);
    // The peer never reads: once both buffers are full the send waits one
    // time-out (0 s: a single poll) for room and gives up.
    std::string big(8 << 20, 'x');
    // 8 MiB is far more than the shrunken buffers hold. The result is -1 although some bytes were
    // taken, so a caller cannot tell from it how many went out.
    EXPECT_EQ(client.SendAll(big.data(), big.size(), 0, 0), -1);
}

TEST(NativeSocket, SendToOnADatagramSocket)
{
    ENativeSocket receiver(AF_INET, SOCK_DGRAM);
    in_addr lo {};
    lo.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(receiver.Bind(lo, 0), 0);
    sockaddr_in sa {};
    socklen_t len = sizeof sa;
    ::getsockname(receiver.GetDescriptor(), reinterpret_cast<sockaddr*>(&sa), &len);
    // SendTo addresses port 0 (it serves raw IP sockets); on a datagram
    // socket the kernel refuses that, which comes back as the failure.
    ENativeSocket sender(AF_INET, SOCK_DGRAM);
    const char msg[] = "x";
    EXPECT_LT(sender.SendTo(lo, msg, 1, 0), 0);
    // The kernel would refuse port 0 for an empty datagram too, so 0 shows that nothing is sent
    // for length zero.
    EXPECT_EQ(sender.SendTo(lo, msg, 0, 0), 0);
}
