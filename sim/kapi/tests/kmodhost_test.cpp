// The module host serving the protocol device and /proc files as sockets,
// driven through the user-side client; and the stand-in NIC on a veth pair
// in a network namespace made by the test.
#include "kmodhost_fixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "testsupport/sourceTree.h"

namespace {

using kmodhost_fixture::Block;
using kmodhost_fixture::Host;
using kmodhost_fixture::ReadAll;
using kmodhost_fixture::Shell;
using kmodhost_fixture::ShellOut;
using kmodhost_fixture::TempRoot;
using kmodhost_fixture::U32;

const std::vector<std::string> kModules = {testsupport::BuildPath(KMODHOST_PATH), "--load", "pktstack", "--load", "protocore",
                                           "--demo-protocol", "--node", "proto_dev:0"};

TEST(KapiPath, RootIsPutInFrontOfThePortCardPath)
{
    char out[64];
    setenv("PROTOEMU_ROOT", "/tmp/r", 1);
    EXPECT_STREQ(kapi_path("/dev/proto_dev0", out, sizeof out), "/tmp/r/dev/proto_dev0");
    unsetenv("PROTOEMU_ROOT");
    EXPECT_STREQ(kapi_path("/dev/proto_dev0", out, sizeof out), "/dev/proto_dev0");
    EXPECT_EQ(kapi_path("/a/very/long/path/that/does/not/fit/in/the/buffer", out, 16), nullptr);
}

TEST(LiveKmodHost, ProtocolDeviceAnswersOverItsSocket)
{
    TempRoot root;
    Host host(kModules);
    ASSERT_TRUE(host.WaitReady());

    int fd = kdev_open("/dev/proto_dev0", O_RDWR);
    ASSERT_GE(fd, 0) << strerror(errno);
    EXPECT_EQ(kdev_poll(fd, POLLIN, 0), 0);

    auto echo = Block(5, {'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(kdev_ioctl(fd, 6, echo.data(), echo.size()), 0);
    EXPECT_EQ(kdev_poll(fd, POLLIN, 5000), POLLIN);

    auto drain = Block(0xFFFF, {}, 0xFFFF);
    ASSERT_EQ(kdev_ioctl(fd, 2, drain.data(), drain.size()), 0);
    ASSERT_EQ(U32(drain, 0), 4u + 5u + 2u);
    const uint8_t record[] = {1, 0, 5, 0, 'h', 'e', 'l', 'l', 'o', 0xFE, 0xFE};
    EXPECT_EQ(memcmp(drain.data() + 4, record, sizeof record), 0);
    EXPECT_EQ(kdev_poll(fd, POLLIN, 0), 0);

    auto stats = Block(108, {}, 108);
    ASSERT_EQ(kdev_ioctl(fd, 1, stats.data(), stats.size()), 0);
    EXPECT_EQ(U32(stats, 0), 108u);
    EXPECT_EQ(U32(stats, 4), 1u);  // counter 0 counted the echo

    auto per_core = Block(2, {0, 3});
    EXPECT_EQ(kdev_ioctl(fd, 7, per_core.data(), per_core.size()), -1);
    EXPECT_EQ(errno, 3);  // the first failing per-core result, -3
    EXPECT_EQ(kdev_ioctl(fd, 3, nullptr, 0), -1);
    EXPECT_EQ(errno, EINVAL);
    kdev_close(fd);
}

TEST(LiveKmodHost, EndsOnTheFirstSigtermWhicheverThreadTheSignalReaches)
{
    TempRoot root;
    for (int i = 0; i < 30; i++) {
        Host host(kModules);
        ASSERT_TRUE(host.WaitReady());
        ASSERT_EQ(host.Stop(), 0) << "start " << i;
    }
}

TEST(LiveKmodHost, SecondIoctlOnTheDeviceIsBusy)
{
    TempRoot root;
    Host host(kModules);
    ASSERT_TRUE(host.WaitReady());
    int a = kdev_open("/dev/proto_dev0", O_RDWR);
    int b = kdev_open("/dev/proto_dev0", O_RDWR);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    std::atomic<bool> held_done{false};
    std::thread holder([a, &held_done] {
        uint32_t ms = 1500;
        std::vector<uint8_t> data(4);
        memcpy(data.data(), &ms, 4);
        // The other descriptor's short ioctls may hold the device for a
        // moment first; then this one is the busy one and tries again.
        int rc;
        bool again;
        do {
            auto hold = Block(4, data);
            rc = kdev_ioctl(a, 8, hold.data(), hold.size());
            again = rc == -1 && errno == EBUSY;
            if (again) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (again);
        EXPECT_EQ(rc, 0);
        held_done = true;
    });
    bool busy = false;
    auto stats = Block(108, {}, 108);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!busy && !held_done && std::chrono::steady_clock::now() < deadline) {
        busy = kdev_ioctl(b, 1, stats.data(), stats.size()) == -1 && errno == EBUSY;
        if (!busy) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    holder.join();
    EXPECT_TRUE(busy);
    EXPECT_EQ(kdev_ioctl(b, 1, stats.data(), stats.size()), 0);
    kdev_close(a);
    kdev_close(b);
}

TEST(LiveKmodHost, ProcFilesAreServedWithTheirModes)
{
    TempRoot root;
    Host host(kModules);
    ASSERT_TRUE(host.WaitReady());
    EXPECT_EQ(ReadAll("/proc/proto/simproto-trigger"), "protocol_trigger_proc_read Current State 0\n");
    std::string stats = ReadAll("/proc/proto/simproto");
    EXPECT_EQ(stats.rfind("0:counter0 : 0\n1:counter1 : 0\n", 0), 0u) << stats;
    EXPECT_NE(ReadAll("/proc/proto/driver").find("rx for Linux        0\n"), std::string::npos);

    struct stat st;
    ASSERT_EQ(stat((root.path() + "/proc/proto/simproto-trigger").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    int t = kdev_open("/proc/proto/simproto-trigger", O_WRONLY);
    ASSERT_GE(t, 0);
    EXPECT_EQ(kdev_write(t, "1\n", 2), 2);
    EXPECT_EQ(kdev_write(t, "0123456789", 10), -1);
    EXPECT_EQ(errno, EINVAL);
    kdev_close(t);
    int fd = kdev_open("/dev/proto_dev0", O_RDWR);
    EXPECT_EQ(kdev_poll(fd, POLLIN, 1000), POLLIN);
    kdev_close(fd);
    EXPECT_EQ(host.Stop(), 0);
    EXPECT_NE(access((root.path() + "/dev/proto_dev0").c_str(), F_OK), 0);  // removed on exit
}

// ---- the stand-in NIC on a veth pair ------------------------------------------

TEST(LiveKmodHostNic, FramesFromAVethPeerReachTheReceiveTasklet)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to create a network namespace";
    testsupport::NetLab lab("kapi-nic");
    ASSERT_TRUE(lab.AddNamespace("N")) << "cannot create the network namespace";
    const std::string ns = lab.Namespace("N");
    const std::string in = lab.In("N");
    ASSERT_TRUE(lab.Veth("N", "nicA", "N", "nicB"));

    TempRoot root;
    Host host({"ip", "netns", "exec", ns, testsupport::BuildPath(KMODHOST_PATH), "--nic", "nicA", "--param", "pktstack.auto_enable=1",
               "--load", "pktstack", "--load", "ethstack", "--load", "mplsstack", "--load", "gachstack"});
    ASSERT_TRUE(host.WaitReady());

    // three MPLS/G-ACh frames nobody claims: received, then handed to Linux
    const std::string send =
        in +
        "/usr/bin/python3 -c \"import socket; s=socket.socket(socket.AF_PACKET, socket.SOCK_RAW); "
        "s.bind(('nicB', 0)); f=bytes.fromhex('0200000000010200000000028847000641ff10000022')+bytes(40); "
        "[s.send(f) for i in range(3)]\"";
    ASSERT_EQ(Shell(send), 0);

    unsigned long bh = 0, linux_count = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (linux_count < 3 && std::chrono::steady_clock::now() < deadline) {
        std::string t = ReadAll("/proc/proto/driver");
        size_t p = t.find("rx packet in BH     ");
        size_t q = t.find("rx for Linux        ");
        if (p != std::string::npos && q != std::string::npos) {
            bh = std::stoul(t.substr(p + 20));
            linux_count = std::stoul(t.substr(q + 20));
        }
        if (linux_count < 3) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(bh, 3ul);
    EXPECT_GE(linux_count, 3ul);
    EXPECT_EQ(host.Stop(), 0);
}

// ---- two ports sharing a wire frame over a backplane veth --------------------

// ioctl of the forwarder's control device: record bytes as the ABI lays them out
long ForwarderIoctl(unsigned cmd, std::vector<uint8_t> rec)
{
    int fd = kdev_open("/dev/ov_forwarder0", O_RDWR);
    if (fd < 0) return -1000;
    long r = kdev_ioctl(fd, cmd, rec.data(), rec.size());
    kdev_close(fd);
    return r;
}

std::vector<uint8_t> Addr(const char* ip)
{
    std::vector<uint8_t> a(4);
    inet_pton(AF_INET, ip, a.data());
    return a;
}

std::vector<uint8_t> FwdRecord(const char* ip)
{
    std::vector<uint8_t> d(20, 0);
    auto a = Addr(ip);
    memcpy(d.data() + 4, a.data(), 4);
    return d;
}

TEST(LiveKmodHostForwarder, WireFrameReachesTheOtherPortInTwoFragments)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to create network namespaces";
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    testsupport::NetLab lab("ovf");
    ASSERT_TRUE(lab.AddNamespace("A") && lab.AddNamespace("B")) << "cannot create the network namespaces";
    const std::string a = lab.Namespace("A"), b = lab.Namespace("B");
    const std::string in_a = lab.In("A"), in_b = lab.In("B");
    // no IPv6: its multicast chatter on the wire would be forwarded too
    for (const std::string& in : {in_a, in_b})
        for (const char* scope : {"all", "default"})
            ASSERT_EQ(Shell(in + "sysctl -qw net.ipv6.conf." + scope + ".disable_ipv6=1"), 0);
    // the backplane: one veth named as the port card names it, an end in each port
    ASSERT_TRUE(lab.Veth("A", "ovvnet1", "B", "ovvnet1"));
    ASSERT_TRUE(lab.Address("A", "ovvnet1", "10.0.1.1/16"));
    ASSERT_TRUE(lab.Address("B", "ovvnet1", "10.0.2.1/16"));
    // port A's wire
    ASSERT_TRUE(lab.Veth("A", "ovwire0", "A", "ovwire1"));

    TempRoot root_a;  // each host serves below the root set when it starts
    Host host_a({"ip", "netns", "exec", a, testsupport::BuildPath(KMODHOST_PATH), "--load", "ov_forwarder", "--node", "ov_forwarder:0",
                 "--netdev", "ovvnet1", "--llm-wire", "ovwire0"});
    TempRoot root_b;
    Host host_b({"ip", "netns", "exec", b, testsupport::BuildPath(KMODHOST_PATH), "--load", "ov_forwarder", "--node", "ov_forwarder:0",
                 "--netdev", "ovvnet1"});
    root_a.Use();
    ASSERT_TRUE(host_a.WaitReady());
    root_b.Use();
    ASSERT_TRUE(host_b.WaitReady());

    root_a.Use();
    ASSERT_EQ(ForwarderIoctl(1, Addr("10.0.1.1")), 0);
    ASSERT_EQ(ForwarderIoctl(2, {0, 0, 0, 0}), 0);
    ASSERT_EQ(ForwarderIoctl(6, FwdRecord("10.0.1.1")), 0);
    ASSERT_EQ(ForwarderIoctl(3, FwdRecord("10.0.2.1")), 0);
    root_b.Use();
    ASSERT_EQ(ForwarderIoctl(1, Addr("10.0.2.1")), 0);
    ASSERT_EQ(ForwarderIoctl(2, {0, 0, 0, 0}), 0);
    ASSERT_EQ(ForwarderIoctl(3, FwdRecord("10.0.1.1")), 0);

    // the capture stops by itself after the two fragments; tcpdump says
    // "listening on" only once its socket and filter are in place, and -U
    // writes each packet as it comes
    const std::string pcap = root_b.path() + "/backplane.pcap", log = root_b.path() + "/capture.log";
    ASSERT_EQ(Shell("(" + in_b + "timeout 60 /usr/bin/tcpdump -i ovvnet1 -U -c 2 -w " + pcap +
                    " 'ip proto 17' >" + log + " 2>&1 &)"),
              0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ShellOut("cat " + log).find("listening on") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(ShellOut("cat " + log).find("listening on"), std::string::npos) << ShellOut("cat " + log);

    // a 1427-byte unicast frame nobody owns yet: to every other group
    ASSERT_EQ(Shell(in_a + "/usr/bin/python3 -c \"import socket; s=socket.socket(socket.AF_PACKET, socket.SOCK_RAW); "
                           "s.bind(('ovwire1', 0)); s.send(bytes.fromhex('020000000099020000000001080045')+"
                           "bytes(1412))\""),
              0);

    const std::string label = "IN Unicast Pkts:       from other port                 = ";
    std::string t;
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (t.find(label + "1\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        t = ReadAll("/proc/net/forwarder_debug");
    }
    EXPECT_NE(t.find(label + "1\n"), std::string::npos) << t;
    EXPECT_NE(t.find("Backplane peer 10.0.1.1\n\nTX-OUT=0, TX-IN=0, RX-OUT=0, RX-IN=1,"), std::string::npos) << t;
    root_a.Use();
    EXPECT_NE(ReadAll("/proc/net/forwarder_debug").find("IN Packets:            to all ports                    = 1\n"),
              std::string::npos);

    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(35);
    while (ShellOut("cat " + log).find("2 packets captured") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(ShellOut("cat " + log).find("2 packets captured"), std::string::npos) << ShellOut("cat " + log);
    const std::string read = "/usr/bin/tshark -n -r " + pcap + " -o udp.check_checksum:TRUE -o ip.defragment:TRUE ";
    EXPECT_EQ(ShellOut(read + "-o ip.defragment:FALSE -T fields -e ip.len -e ip.frag_offset -e ip.flags.mf"),
              "748\t0\t1\n759\t91\t0\n");
    EXPECT_EQ(ShellOut(read + "-Y '_ws.malformed || _ws.expert.severity >= \"warning\"'"), "");
    EXPECT_EQ(ShellOut(read + "-T fields -e udp.srcport -e udp.dstport -e udp.length -e udp.checksum.status "
                              "-Y udp"),
              "30000\t30001\t1467\t1\n");
    EXPECT_EQ(host_a.Stop(), 0);
    EXPECT_EQ(host_b.Stop(), 0);
}

}  // namespace
