// The module in the module host, driven through the protocol device as
// tpoamd drives it, its stand-in NIC on a veth pair in a network namespace
// the test makes: the continuity-check frames it sends are decoded by
// tshark, and a peer that sends nothing is reported once per session.
#include "tpoam_test_support.h"  // first: it orders the standard and kernel headers
#include "kmodhost_fixture.h"

#include <sys/stat.h>
#include "testsupport/sourceTree.h"

namespace tpoam_test {
namespace {

using kmodhost_fixture::Host;
using kmodhost_fixture::Netns;
using kmodhost_fixture::Shell;
using kmodhost_fixture::ShellOut;
using kmodhost_fixture::TempRoot;

long DeviceIoctl(int fd, unsigned cmd, const Bytes& records, size_t room = 0)
{
    Bytes block(4 + std::max(records.size(), room), 0);
    const uint32_t len = static_cast<uint32_t>(room ? room : records.size());
    memcpy(block.data(), &len, 4);
    if (!records.empty()) memcpy(block.data() + 4, records.data(), records.size());
    return kdev_ioctl(fd, cmd, block.data(), block.size());
}

// Drained records as {type, config index}.
std::vector<std::pair<uint16_t, uint32_t>> DrainDevice(int fd)
{
    Bytes block(4 + 0xFFFF, 0);
    uint32_t len = 0xFFFF;
    memcpy(block.data(), &len, 4);
    std::vector<std::pair<uint16_t, uint32_t>> out;
    if (kdev_ioctl(fd, OV_PROTO_GET_MESSAGES, block.data(), block.size()) != 0) {
        ADD_FAILURE() << "drain failed: " << strerror(errno);
        return out;
    }
    const uint32_t total = Get32(block.data());
    const uint8_t* d = block.data() + 4;
    uint32_t pos = 0;
    while (total >= 2 && pos + 24 <= total - 2) {
        const uint16_t data_len = Get16(d + pos + 2);
        EXPECT_EQ(Bytes(d + pos + 8, d + pos + 24), Opaque(Get32(d + pos + 4)));
        out.emplace_back(Get16(d + pos), Get32(d + pos + 4));
        pos += 4 + data_len;
    }
    EXPECT_EQ(pos + 2, total);
    EXPECT_EQ(Get16(d + pos), OV_PROTO_MSG_END_MARKER);
    return out;
}

TEST(LiveTpoamModuleHost, ContinuityCheckFramesDecodeAndASilentPeerIsReportedOnce)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to create a network namespace";
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    Netns ns("tpoam");
    ASSERT_TRUE(ns.Ok()) << "cannot create network namespace " << ns.name();
    for (const char* scope : {"all", "default"})
        ASSERT_EQ(Shell(ns.In() + "sysctl -qw net.ipv6.conf." + scope + ".disable_ipv6=1"), 0);
    ASSERT_TRUE(ns.Veth("tpA", "tpB"));

    TempRoot root;
    Host host({"ip", "netns", "exec", ns.name(), testsupport::BuildPath(KMODHOST_PATH), "--nic", "tpA", "--load", "pktstack", "--load",
               "ethstack", "--load", "mplsstack", "--load", "gachstack", "--load", "protocore", "--load", "tpoam",
               "--node", "proto_dev:0"});
    ASSERT_TRUE(host.WaitReady());

    // Every frame the module sends from here on is captured.
    const std::string pcap = root.path() + "/cc.pcap";
    ASSERT_TRUE(ns.Lab().StartCapture("N", "tpB", "mpls", pcap)) << "tshark did not start capturing";

    int fd = kdev_open("/dev/proto_dev0", O_RDWR);
    ASSERT_GE(fd, 0) << strerror(errno);
    // as tpoamd switches the kernel mode on: BFD CC on 0x0022 and 0x0007, Y.1731 on 0x8902
    ASSERT_EQ(DeviceIoctl(fd, OV_TPOAM_SET_CHANNEL_TYPE,
                          Concat({ChannelRecord(1, 0, 1, kBfdCc), ChannelRecord(1, 0, 3, kBfdCc7),
                                  ChannelRecord(1, 1, 2, kY1731)})),
              0);
    // an LSP with BFD CC and one with Y.1731 CCM, a frame every 10 ms, a
    // detection time of 300 ms
    ASSERT_EQ(DeviceIoctl(fd, OV_TPOAM_ADD, Concat({AddRecord(1, 1, 1000, kGal), AddRecord(2, 1, 1100, kGal)})), 0);
    const Bytes bfd_out = OutPacket({2000, kGal}, kBfdCc, BfdPdu());
    const Bytes ccm_out = OutPacket({2100, kGal}, kY1731, CcmPdu());
    ASSERT_EQ(bfd_out.size(), 36u);
    ASSERT_EQ(ccm_out.size(), 87u);
    ASSERT_EQ(DeviceIoctl(fd, OV_TPOAM_UP,
                          Concat({UpRecord(1, 10, 300, bfd_out, BfdPdu()), UpRecord(2, 10, 300, ccm_out, CcmPdu())})),
              0);

    // the peer sends nothing: one timeout record per session
    std::vector<std::pair<uint16_t, uint32_t>> records;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (records.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        if (kdev_poll(fd, POLLIN, 1000) != POLLIN) continue;
        for (const auto& r : DrainDevice(fd)) records.push_back(r);
    }
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records, (std::vector<std::pair<uint16_t, uint32_t>>{{OV_TPOAM_USER_MSG_RX_TIMEOUT, 1},
                                                                   {OV_TPOAM_USER_MSG_RX_TIMEOUT, 2}}));
    auto counter = [fd](int index) {
        Bytes block(4 + 108, 0);
        uint32_t room = 108;
        memcpy(block.data(), &room, 4);
        EXPECT_EQ(kdev_ioctl(fd, OV_PROTO_GET_STATS, block.data(), block.size()), 0);
        return Get32(block.data() + 4 + 4 * static_cast<size_t>(index));
    };
    const uint32_t sent = counter(OV_TPOAM_PKT_TX);

    // the capture ends once tshark has every frame the sessions sent; by
    // then the sleeping sessions have sent nothing more and reported
    // nothing more
    EXPECT_TRUE(ns.Lab().WaitForCapturedFrames(sent)) << ns.Lab().CapturedFrames() << " of " << sent << " frames";
    ns.Lab().StopCapture();
    EXPECT_TRUE(DrainDevice(fd).empty());
    EXPECT_EQ(counter(OV_TPOAM_PKT_TX), sent);
    EXPECT_EQ(counter(OV_TPOAM_RX_TIMEOUT_EVENT_COUNT), 2u);
    EXPECT_EQ(counter(OV_TPOAM_STATE_SLEEPING_COUNT), 2u);
    kdev_close(fd);

    const std::string read = "/usr/bin/tshark -n -r " + pcap + " ";
    EXPECT_EQ(ShellOut(read + "-Y '_ws.malformed || _ws.expert.severity >= \"warning\"' 2>/dev/null"), "");
    const std::string bfd = ShellOut(read + "-Y bfd -T fields -e mpls.label -e pwach.channel_type -e bfd.sta "
                                            "-e bfd.my_discriminator -e bfd.your_discriminator 2>/dev/null");
    const std::string ccm = ShellOut(read + "-Y cfm.ccm.maid -T fields -e mpls.label -e pwach.channel_type "
                                            "-e cfm.md.level -e cfm.ccm.ma.ep.id -e cfm.maid.ma.name.string "
                                            "2>/dev/null");
    const std::string bfd_line = "2000,13\t0x0022\t0x03\t0x00000001\t0x00000002\n", ccm_line = "2100,13\t0x8902\t7\t1\tICC000MEG0001\n";
    auto lines = [](const std::string& text, const std::string& line) {
        size_t n = 0;
        for (size_t p = 0; (p = text.find(line, p)) != std::string::npos; p += line.size()) n++;
        return n;
    };
    // every frame is one of the two, each session sent about thirty before
    // it timed out, and the capture holds every one
    EXPECT_GE(lines(bfd, bfd_line), 10u) << bfd;
    EXPECT_GE(lines(ccm, ccm_line), 10u) << ccm;
    EXPECT_EQ(lines(bfd, bfd_line) * bfd_line.size(), bfd.size()) << bfd;
    EXPECT_EQ(lines(ccm, ccm_line) * ccm_line.size(), ccm.size()) << ccm;
    EXPECT_EQ(lines(bfd, bfd_line) + lines(ccm, ccm_line), sent);
    EXPECT_EQ(host.Stop(), 0);
}

}  // namespace
}  // namespace tpoam_test
