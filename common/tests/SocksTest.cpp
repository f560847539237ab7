// ConnectThroughSocks against a small SOCKS 4 server on loopback that
// records the request and answers with a chosen code (or hangs up).
#include "NetworkUtils.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

struct SocksServer {
    int listener = -1;
    uint16_t port = 0;
    std::string request;
    std::thread thread;

    // replyCode < 0: close after reading the request without answering.
    explicit SocksServer(int replyCode)
    {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(listen(listener, 1), 0);
        socklen_t len = sizeof a;
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        thread = std::thread([this, replyCode] {
            const int c = accept(listener, nullptr, nullptr);
            char b[256];
            // A SOCKS 4 request ends with the user id's NUL.
            while (request.size() < 9 || request.back() != '\0') {
                const ssize_t n = read(c, b, sizeof b);
                if (n <= 0) {
                    break;
                }
                request.append(b, static_cast<size_t>(n));
            }
            if (replyCode >= 0) {
                const unsigned char reply[8] = {0, static_cast<unsigned char>(replyCode), 0, 0,
                                                0, 0, 0, 0};
                EXPECT_EQ(write(c, reply, sizeof reply), 8);
            } else {
                const unsigned char part[3] = {0, 90, 0};
                EXPECT_EQ(write(c, part, sizeof part), 3);
            }
            close(c);
        });
    }
    ~SocksServer()
    {
        if (thread.joinable()) {
            thread.join();
        }
        close(listener);
    }
    int Connect() const
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        return fd;
    }
};

TEST(Socks, GrantedConnectSendsTheV4Request)
{
    SocksServer server(90);
    const int fd = server.Connect();
    testing::internal::CaptureStdout();
    EXPECT_EQ(ConnectThroughSocks("agent", 0xC0000207, 6101, "manager-1", fd), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    server.thread.join();
    close(fd);
    const std::string expected("\x04\x01\x17\xd5\xc0\x00\x02\x07" "agent\0", 14);
    EXPECT_EQ(server.request, expected);
    EXPECT_EQ(out,
              "agent: Connecting through Socks to manager-1...\n"
              "agent: Connected to manager manager-1!\n");
}

TEST(Socks, RejectedAndShortReplies)
{
    {
        SocksServer server(91);
        const int fd = server.Connect();
        testing::internal::CaptureStdout();
        EXPECT_EQ(ConnectThroughSocks("a", 1, 2, "t", fd), -3);
        EXPECT_NE(testing::internal::GetCapturedStdout().find(
                      "a: ConnectThroughSocks(): Proxy rejected connect - 91!\n"),
                  std::string::npos);
        close(fd);
    }
    {
        SocksServer server(-1);
        const int fd = server.Connect();
        testing::internal::CaptureStdout();
        EXPECT_EQ(ConnectThroughSocks("a", 1, 2, "t", fd), -2);
        EXPECT_NE(testing::internal::GetCapturedStdout().find(
                      "a: ConnectThroughSocks(): Failed to read from proxy (3) - "),
                  std::string::npos);
        close(fd);
    }
}

TEST(Socks, LongUserIdIsCutToItsField)
{
    SocksServer server(90);
    const int fd = server.Connect();
    const std::string name(50, 'n');
    testing::internal::CaptureStdout();
    EXPECT_EQ(ConnectThroughSocks(name.c_str(), 1, 2, "t", fd), 0);
    testing::internal::GetCapturedStdout();
    server.thread.join();
    close(fd);
    ASSERT_EQ(server.request.size(), 8u + SOCKS_USER_ID_SIZE);
    EXPECT_EQ(server.request.substr(8), std::string(SOCKS_USER_ID_SIZE - 1, 'n') + '\0');
}

TEST(Socks, WriteFailureIsReported)
{
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    close(fds[1]);
    signal(SIGPIPE, SIG_IGN);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ConnectThroughSocks("a", 1, 2, "t", fds[0]), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "a: ConnectThroughSocks(): Failed to write to proxy - "),
              std::string::npos);
    close(fds[0]);
}

}  // namespace
