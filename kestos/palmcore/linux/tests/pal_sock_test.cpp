// Descriptor creation under exhausted limits (and accept, which raises
// none), the socket-option wrappers, the command and dump helpers,
// neighbour lookups and the packet ring in a network namespace of the
// test's own.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ov_ring.h"
#include "pal_memory.h"
#include "pal_sock.h"
#include "testsupport/netlab.h"
#include "testsupport/temporaryRoot.h"

namespace {

// Runs fn in a child process so limits and namespaces stay there; its exit
// status (0 on success).
template <typename Fn>
int InChild(Fn fn)
{
    // Pending output is written out before the fork; otherwise the child would inherit a copy of
    // the buffered text and could print it a second time.
    fflush(nullptr);
    const pid_t pid = fork();
    // _exit skips the exit handlers and static destructors that belong to the test runner.
    // Failures in the child reach the parent only through this status, so each check in fn returns
    // its own small number, which shows up in the parent's failed EXPECT_EQ.
    if (pid == 0)
        _exit(fn());
    int status = 0;
    waitpid(pid, &status, 0);
    // 200 marks a child that did not exit normally, such as one killed by a signal; the tests' own
    // codes stay well below it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

TEST(PalSock, PipeAndSocketRaiseTheDescriptorLimitWhenItRunsOut)
{
    EXPECT_EQ(InChild([] {
        struct rlimit rl;
        getrlimit(RLIMIT_NOFILE, &rl);
        if (rl.rlim_max != RLIM_INFINITY && rl.rlim_max < 200)
            return 0;  // no room under the hard limit to test in
        // Only the soft limit drops. The hard limit stays where it was, so it can be raised again
        // without privileges.
        rl.rlim_cur = 64;
        if (setrlimit(RLIMIT_NOFILE, &rl) != 0)
            return 1;
        // Fills every free slot below 64. The loop must end with EMFILE: if descriptor 0 were
        // closed, dup would fail with EBADF and the child would return 2.
        while (dup(0) >= 0) {
        }
        if (errno != EMFILE)
            return 2;
        int fds[2];
        // No slot is free here and a pipe needs two, so success means that the limit went up
        // during the call.
        if (pal_pipe(fds) != 0)
            return 3;
        if (ov_sock(AF_INET, SOCK_DGRAM, 0) < 0)
            return 4;
        struct rlimit now;
        getrlimit(RLIMIT_NOFILE, &now);
        // A raise of at least 500 over the lowered limit is expected: 64 + 500 = 564 passes, 563
        // returns 5.
        return now.rlim_cur >= 64 + 500 ? 0 : 5;
    }),
              0);
}

// How many descriptors accept takes is the peers' choice: out of them it
// fails with EMFILE and leaves the limits as they are (as root too, which
// could raise them), and takes the waiting peer once one is free.
TEST(PalSock, AcceptOutOfDescriptorsFailsAndLeavesTheLimitAlone)
{
    EXPECT_EQ(InChild([] {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // The address is bound with port 0, so the kernel picks a free port; getsockname writes it
        // back into a, which the client then connects to.
        if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 4) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return 1;
        // The connection completes against the listen backlog with no accept call, so a peer is
        // already waiting when the descriptors run out. Both sockets have to be made before the
        // limit is lowered and the table filled.
        const int client = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return 2;
        struct rlimit rl;
        getrlimit(RLIMIT_NOFILE, &rl);
        rl.rlim_cur = 64;
        if (setrlimit(RLIMIT_NOFILE, &rl) != 0)
            return 3;
        // Remembers the latest duplicate, so that exactly one slot can be given back later.
        int last = -1;
        for (int fd; (fd = dup(0)) >= 0;)
            last = fd;
        if (errno != EMFILE || last < 0)
            return 4;
        if (pal_sock_accept(listener, nullptr, nullptr) >= 0 || errno != EMFILE)
            return 5;
        struct rlimit now;
        getrlimit(RLIMIT_NOFILE, &now);
        // rl still holds the pair that was set above, with the soft limit at 64, so a change to
        // either limit is caught.
        if (now.rlim_cur != rl.rlim_cur || now.rlim_max != rl.rlim_max)
            return 6;
        // Frees one slot. The failed accept must have left the peer in the queue, because this
        // second call blocks or fails without it.
        close(last);
        return pal_sock_accept(listener, nullptr, nullptr) >= 0 ? 0 : 7;
    }),
              0);
}

TEST(PalSock, OptionSettersAndGettersReachTheSocket)
{
    int udp = ov_sock(AF_INET, SOCK_DGRAM, 0);
    int tcp = ov_sock(AF_INET, SOCK_STREAM, 0);
    int udp6 = ov_sock(AF_INET6, SOCK_DGRAM, 0);
    ASSERT_GE(udp, 0);
    ASSERT_GE(tcp, 0);
    ASSERT_GE(udp6, 0);
    // One option per row: the wrapper pair, the socket of the matching family and type, and the
    // value to write and read back. The name only labels a failure.
    struct Case {
        const char* name;
        int fd;
        int (*set)(int, int);
        int (*get)(int, int*);
        int value;
    } cases[] = {
        {"ttl", udp, pal_sock_set_ttl, pal_sock_get_ttl, 17},
        {"tos", udp, pal_sock_set_tos, pal_sock_get_tos, 0x20},
        {"multicast ttl", udp, pal_sock_set_mcast_ttl, pal_sock_get_mcast_ttl, 9},
        {"multicast loop", udp, pal_sock_set_mcast_loop, pal_sock_get_mcast_loop, 0},
        {"packet info", udp, pal_sock_set_pktinfo, pal_sock_get_pktinfo, 1},
        {"address reuse", udp, pal_sock_set_reuseaddr, pal_sock_get_reuseaddr, 1},
        {"broadcast", udp, pal_sock_set_broadcast, pal_sock_get_broadcast, 1},
        {"no delay", tcp, pal_sock_set_nodelay, pal_sock_get_nodelay, 1},
        {"unicast hops", udp6, pal_sock_set_ipv6_unicast_hops, pal_sock_get_ipv6_unicast_hops, 33},
        {"ipv6 multicast hops", udp6, pal_sock_set_ipv6_mcast_hops, pal_sock_get_ipv6_mcast_hops, 5},
        {"ipv6 multicast loop", udp6, pal_sock_set_ipv6_mcast_loop, pal_sock_get_ipv6_mcast_loop, 0},
        {"traffic class", udp6, pal_sock_set_ipv6_tclass, pal_sock_get_ipv6_tclass, 0xb8},
    };
    for (const auto& c : cases) {
        // No row expects -1, so a getter that returns 0 without storing a value is noticed.
        int got = -1;
        EXPECT_EQ(c.set(c.fd, c.value), 0) << c.name;
        EXPECT_EQ(c.get(c.fd, &got), 0) << c.name;
        EXPECT_EQ(got, c.value) << c.name;
    }
    // Cleared first, so that the EINVAL checked below cannot be left over from an earlier call.
    errno = 0;
    EXPECT_EQ(pal_sock_set_reuseport(udp, 1), -1);
    EXPECT_EQ(errno, EINVAL);
    int nb = 0;
    EXPECT_EQ(pal_sock_set_nonblocking(udp, 1), 0);
    EXPECT_EQ(pal_sock_get_nonblocking(udp, &nb), 0);
    EXPECT_EQ(nb, 1);
    struct in_addr any{}, group{};
    inet_pton(AF_INET, "224.0.0.9", &group);
    errno = 0;
    EXPECT_EQ(pal_sock_ipv4_mreqn(udp, 99, any, group, 0), -1);
    EXPECT_EQ(errno, EINVAL);
    close(udp);
    close(tcp);
    close(udp6);
}

TEST(PalSock, SignatureKeysNeedThePortKernel)
{
    int tcp = ov_sock(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in a{}, b{};
    a.sin_family = b.sin_family = AF_INET;
    errno = 0;
    // The test expects a kernel that lacks this option: the call has to fail with ENOPROTOOPT, and
    // a kernel that accepted the key would make the test fail.
    EXPECT_EQ(pal_tcp_md5_set(tcp, 1, &a, &b, "secret"), -1);
    EXPECT_EQ(errno, ENOPROTOOPT);
    close(tcp);
}

TEST(PalSock, DrainDiscardsQueuedDatagrams)
{
    int rx = ov_sock(AF_INET, SOCK_DGRAM, 0);
    int tx = ov_sock(AF_INET, SOCK_DGRAM, 0);
    struct sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(rx, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(rx, reinterpret_cast<sockaddr*>(&addr), &len);
    // Three datagrams, so that a flush which read only one would leave the socket readable.
    for (int i = 0; i < 3; i++)
        sendto(tx, "abc", 3, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // Shows that something was queued; without this check the one after the flush would also pass
    // on a socket that never received anything.
    EXPECT_TRUE(pal_fd_readable(rx));
    pal_sock_flush_rx(rx);
    EXPECT_FALSE(pal_fd_readable(rx));
    close(rx);
    close(tx);
}

TEST(PalSock, PacketDumpLines)
{
    const uint8_t data[18] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                              0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10, 0xff};
    testing::internal::CaptureStderr();
    // 18 bytes give one full row of 16 and a short row of two. Row offsets are hexadecimal, so the
    // second starts at 000010, and every byte is followed by a space, the last in a row included.
    ov_pkt_dump(data, sizeof data, "rx", 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              " ========= Pkt(len 18) Dump Start rx : 3 ==============\n"
              "000000 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f \n"
              "000010 10 ff \n"
              " ========= Pkt Dump End rx : 3 ==============\n");
}

TEST(PalSock, ACommandFailingTwiceIsLoggedUnderThePortRoot)
{
    const testsupport::TemporaryRoot root({"/shared/port"}, "palsock");
    const std::string dir = root / "/shared/port";
    // The child keeps the closed stderr away from the test runner. InChild waits for it to end, so
    // the log is complete when it is read below.
    EXPECT_EQ(InChild([&] {
        fclose(stderr);  // keep the test's output clean
        return ov_system("exit 3") != 0 && ov_system("true") == 0 ? 0 : 1;
    }),
              0);
    std::ifstream log(dir + "/error_log.txt");
    std::stringstream text;
    text << log.rdbuf();
    // 768 is the raw wait status, exit code 3 in the high byte: 3 * 256. The whole file is
    // compared, so the successful command must not have added a line.
    EXPECT_EQ(text.str(), "system(exit 3) failed again and returned 768\n");
}

TEST(PalRing, LayoutOfTheRequestedRing)
{
    struct ov_ring_attr attr = {1500, 2048};
    struct ov_ring_layout l;
    // The frame size is rounded up to a multiple of 16, as packet rings require: 1500 becomes
    // 1504, and the caller's attr is updated too. The 2048 frames fall into two blocks of 1024,
    // each 1504 * 1024 = 1540096 bytes, or 376 pages of 4096.
    ov_ring_plan(&attr, &l);
    EXPECT_EQ(attr.frame_size, 1504u);
    EXPECT_EQ(l.frame_size, 1504u);
    EXPECT_EQ(l.frame_nr, 2048u);
    EXPECT_EQ(l.block_nr, 2u);
    EXPECT_EQ(l.block_size, 1504u * 1024u);
}

// The lab's namespace with the veth pair ovint0/ovpeer0, both up.
class Netns {
public:
    explicit Netns(const std::string& tag) : m_lab(tag)
    {
        // The pair is created only if the namespace was. A constructor cannot use ASSERT, so a
        // failure is kept in m_ok and each test has to check Ok() before going on.
        m_ok = m_lab.AddNamespace("N") && m_lab.Veth("N", "ovint0", "N", "ovpeer0");
    }
    bool Ok() const { return m_ok; }
    int Ip(const std::string& args) const { return m_lab.Ip("N", args); }
    // Runs fn in a child that has entered the namespace; its result (100:
    // the namespace could not be entered).
    int In(const std::function<int()>& fn) { return m_lab.RunInChild("N", fn); }

private:
    testsupport::NetLab m_lab;
    bool m_ok = false;
};

// GTEST_SKIP returns from the enclosing function, so this belongs directly in a test body, ahead
// of any set-up.
#define NEEDS_ROOT()                                                        \
    if (geteuid() != 0)                                                     \
    GTEST_SKIP() << "needs root to create a network namespace"

struct Seen {
    int frames = 0;
    int ours = 0;
};

int count_frame(const uint8_t* data, uint32_t len, void* arg)
{
    auto* s = static_cast<Seen*>(arg);
    s->frames++;
    // The length is checked before bytes 12 and 13 are read, the EtherType of an Ethernet header
    // of 14 bytes. 0x88b5 marks the test's own frames, so other traffic on the link raises frames
    // but not ours.
    if (len >= 14 && data[12] == 0x88 && data[13] == 0xb5)
        s->ours++;
    return 0;
}

TEST(LivePalRing, FramesSentOnAVethArriveThroughTheRing)
{
    NEEDS_ROOT();
    Netns ns("palring");
    ASSERT_TRUE(ns.Ok()) << "could not create the network namespace";
    EXPECT_EQ(ns.In([] {
        int rx = socket(AF_PACKET, SOCK_RAW, htons(ETH_P_ALL));
        int tx = socket(AF_PACKET, SOCK_RAW, htons(ETH_P_ALL));
        if (rx < 0 || tx < 0)
            return 1;
        struct sockaddr_ll ll{};
        ll.sll_family = AF_PACKET;
        ll.sll_protocol = htons(ETH_P_ALL);
        ll.sll_ifindex = static_cast<int>(if_nametoindex("ovpeer0"));
        // Ties the ring's socket to the receiving end. Unbound, it would also see the frames
        // leaving ovint0 and count them twice.
        if (bind(rx, reinterpret_cast<sockaddr*>(&ll), sizeof ll) != 0)
            return 2;
        // A block must be a whole number of pages: 1024 frames of 1504 bytes are.
        struct ov_ring_attr attr = {1500, 1024};
        struct ov_ring* ring = nullptr;
        pal_mem_start();  // the ring record is typed memory of this thread
        if (ov_ring_initialize(rx, 1, &attr, &ring) != 0)
            return 3;
        // The same address now names the other end of the pair: what is sent out of ovint0 arrives
        // at ovpeer0.
        ll.sll_ifindex = static_cast<int>(if_nametoindex("ovint0"));
        uint8_t frame[60] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x02, 0, 0, 0, 0, 1, 0x88, 0xb5};
        for (int i = 0; i < 5; i++)
            if (sendto(tx, frame, sizeof frame, 0, reinterpret_cast<sockaddr*>(&ll), sizeof ll) != sizeof frame)
                return 4;
        Seen seen;
        int empty = 0;
        // Frames are copied into the ring by the sender's transmit path;
        // poll for arrival rather than hope for a moment.
        for (int tries = 0; seen.ours < 5 && tries < 100; tries++) {
            struct pollfd p = {rx, POLLIN, 0};
            // Each wait lasts at most 100 ms, so 100 tries end the loop after about ten seconds
            // when frames are missing.
            poll(&p, 1, 100);
            ov_ring_rx_n(ring, count_frame, &seen, 2, &empty);
        }
        ov_ring_destroy(ring);
        // The count must be exact, so a frame delivered twice fails as well as a lost one; empty
        // holds what the last read stored.
        return seen.ours == 5 && empty == 1 ? 0 : 5;
    }),
              0);
}

TEST(LivePalNeigh, PermanentNeighboursAreFound)
{
    NEEDS_ROOT();
    Netns ns("palneigh");
    ASSERT_TRUE(ns.Ok()) << "could not create the network namespace";
    ASSERT_EQ(ns.Ip("addr add 10.9.0.1/24 dev ovint0"), 0);
    ASSERT_EQ(ns.Ip("neigh add 10.9.0.2 lladdr 02:00:00:00:00:02 dev ovint0 nud permanent"), 0);
    // The two neighbours differ in the last byte, 02 and 06. As mac is reused, an IPv6 lookup that
    // returned 1 without writing the address would leave 02 there and be caught.
    ASSERT_EQ(ns.Ip("-6 neigh add fe80::2 lladdr 02:00:00:00:00:06 dev ovint0 nud permanent"), 0);
    EXPECT_EQ(ns.In([] {
        uint8_t mac[6] = {0};
        struct in_addr v4;
        struct in6_addr v6, other;
        inet_pton(AF_INET, "10.9.0.2", &v4);
        inet_pton(AF_INET6, "fe80::2", &v6);
        inet_pton(AF_INET6, "fe80::3", &other);
        // Looked up inside the child, because interface indexes belong to the namespace it has
        // entered.
        int ifindex = static_cast<int>(if_nametoindex("ovint0"));
        if (pal_neigh_lookup(AF_INET, &v4, "ovint0", ifindex, mac) != 1 || mac[5] != 0x02)
            return 1;
        if (pal_neigh_lookup(AF_INET6, &v6, "ovint0", ifindex, mac) != 1 || mac[5] != 0x06)
            return 2;
        // fe80::3 was never added, so this covers the answer for an unknown neighbour on a valid
        // interface.
        if (pal_neigh_lookup(AF_INET6, &other, "ovint0", ifindex, mac) != -1)
            return 3;
        uint8_t hw[6];
        if (pal_if_get_hwaddr("ovint0", hw) != 1 || pal_if_get_hwaddr("nosuch0", hw) != -1)
            return 4;
        return 0;
    }),
              0);
}

}  // namespace
