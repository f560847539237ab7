// The road of one MPLS-TP range in high performance mode, end to end: the
// library's MPLS-TP handler enables a BFD CC range on its port; tpoamd,
// inside a network namespace with the kernel-module marker, runs it and
// hands the session to the tpoam module in the module host once it is up
// against a second tpoamd across a veth pair; the module's CC frames are
// captured on the far end of the veth and decoded by tshark.
#include "kmodhost_fixture.h"
#include "ov_kern_tpoam_common.h"
#include "tpoamHandlerFixture.h"
#include "stat_engine_process.h"
#include "tpoamd_process.h"

#include <sstream>
#include "testsupport/sourceTree.h"

namespace {

using kmodhost_fixture::Host;
using kmodhost_fixture::Shell;
using kmodhost_fixture::ShellOut;
using tpoamdtest::Bytes;
using tpoamdtest::Config;
using tpoamdtest::Edit;

constexpr uint32_t kLspOutStart = 112, kLspInStart = 113, kCcCvType = 122;
constexpr uint32_t kOut = 1000, kIn = 2000;
// BFD at 10 ms detects a peer silent for 30 ms. On the port card the
// module's timers run in the kernel and the daemons at a raised priority;
// here the module host and both daemons are processes, and a loaded machine
// can leave one of them unscheduled that long: a real detection, which the
// near end answers with a Down frame. Each of them runs in the real-time
// class, so that the machine's other work cannot starve it.
constexpr int kRealtime = 20;

EIEEFloat Ms(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return EIEEFloat::FromBits(bits);
}

std::vector<uint32_t> ModuleCounters()
{
    std::vector<uint32_t> out;
    const int fd = kdev_open("/dev/proto_dev0", O_RDWR);
    if (fd < 0) return out;
    Bytes block(4 + OV_TPOAM_STAT_MAX * 4, 0);
    const uint32_t room = OV_TPOAM_STAT_MAX * 4;
    std::memcpy(block.data(), &room, 4);
    if (kdev_ioctl(fd, OV_PROTO_GET_STATS, block.data(), block.size()) == 0) {
        out.resize(OV_TPOAM_STAT_MAX);
        std::memcpy(out.data(), block.data() + 4, room);
    }
    kdev_close(fd);
    return out;
}

class LiveRoad : public tpoamtest::TPOAMHandlerFixture {
protected:
    struct Side : tpoamdtest::Process {
        void TestBody() override {}
    };
    void TearDown() override
    {
        peer.TearDown();
        if (daemonPid > 0) {
            int status = 0;
            if (!testsupport::Eventually([&] { return waitpid(daemonPid, &status, WNOHANG) != 0; },
                                         std::chrono::seconds(2), std::chrono::milliseconds(20))) {
                kill(daemonPid, SIGKILL);
                waitpid(daemonPid, &status, 0);
            }
        }
        if (nsm) nsm->Stop();
        tpoamtest::TPOAMHandlerFixture::TearDown();
    }
    Side peer;
    std::unique_ptr<tpoamdtest::NsmStub> nsm;
    pid_t daemonPid = -1;
    // The port's statistics engine: the handler's attach makes the near
    // end publish its counters there (and stop without one).
    stat_engine::Process engine;
};

TEST_F(LiveRoad, ARangeEnabledThroughTheLibraryRunsInTheKernelModuleAndItsFramesLeaveOnTheVeth)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to create network namespaces";
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    tpoamdtest::Link link("rd");
    ASSERT_TRUE(link.ok) << "could not create the network namespaces";
    const std::string macA = link.Read(link.a, "/sys/class/net/tpa/address");
    const std::string macB = link.Read(link.b, "/sys/class/net/tpb/address");
    const uint32_t indexA = uint32_t(std::stoul(link.Read(link.a, "/sys/class/net/tpa/ifindex")));
    const uint32_t indexB = uint32_t(std::stoul(link.Read(link.b, "/sys/class/net/tpb/ifindex")));
    const std::string here = root.string();
    for (const char* dir : {"tmp", "shared/port", "var/log"}) std::filesystem::create_directories(root / dir);
    Touch("shared/port/use_kernel_module.txt");

    // The port's kernel: the modules in the host, its NIC on tpa.
    Host host({"ip", "netns", "exec", link.a, "chrt", "-f", std::to_string(kRealtime), testsupport::BuildPath(KMODHOST_PATH), "--nic", "tpa",
               "--load", "pktstack", "--load",
               "protocore", "--load", "ethstack", "--load", "mplsstack", "--load", "gachstack", "--load", "tpoam",
               "--node", "proto_dev:0"});
    ASSERT_TRUE(host.WaitReady());

    // The far end: a second tpoamd in the other namespace, user-space mode,
    // configured over its channel.
    Config cb;
    cb.AddInterface(1, "tpb", macA);
    tpoamdtest::Range& rb = cb.AddRange(1, 1);
    rb.SetLspCount(1);
    Edit<uint32_t>(rb, kLspOutStart, kIn);
    Edit<uint32_t>(rb, kLspInStart, kOut);
    rb.SetCcCvRxInterval(Ms(10));
    rb.SetCcCvTxInterval(Ms(10));
    peer.root.Use();
    peer.realtimePriority = kRealtime;
    peer.Start(1, link.b);
    temporary.Use();
    ASSERT_GE(peer.channel, 0);
    peer.nsm->ScriptInterface(indexB, 1, "tpb");
    peer.Send(cb.PortParams());
    peer.Send(cb.Router(1));
    peer.Send(cb.Interface(1, 1));
    peer.Send(cb.RangeMsg(1, 1, 1));

    // The near end: tpoamd in the port's namespace, with the marker file.
    nsm = std::make_unique<tpoamdtest::NsmStub>(here + "/tmp/.nsmserv");
    ASSERT_TRUE(nsm->Start());
    ASSERT_EQ(engine.Start(here), "");
    {
        const std::string out = here + "/tpoamd.out";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const std::string priority = std::to_string(kRealtime);
        const std::string daemonProgram = testsupport::BuildPath(TPOAMD_BINARY);
        const std::string ipc = "--ipc=" + engine.IpcNamespace();
        const char* argv[] = {"/usr/bin/nsenter", ipc.c_str(), "ip", "netns", "exec", link.a.c_str(), "chrt", "-f",
                              priority.c_str(), daemonProgram.c_str(), "-t", "1", nullptr};
        ASSERT_EQ(posix_spawn(&daemonPid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    // The library's port: router 1, its interface on tpa, one enabled BFD
    // CC range of one LSP at 10 ms, in high performance mode.
    tpoamtest::TpoamPort p(0);
    const uint32_t portInterface = p.AddPortInterface("tpa");
    p.AddRouter(true);
    p.AddInterface(1, true, portInterface);
    EmProto_EMACAddress dut;
    dut.FromString(macB.c_str());
    p.Interface(1, 1).SetMacAddress(dut);
    const uint32_t rangeId = p.AddRange(1, 1, true);
    TPOAM::ConfigTPOAMLspPwRange& ra = *p.Interface(1, 1).GetLspPwRangeList().GetByID(rangeId);
    ra.SetLspCount(1);
    Edit<uint32_t>(ra, kLspOutStart, kOut);
    Edit<uint32_t>(ra, kLspInStart, kIn);
    Edit<uint8_t>(ra, kCcCvType, 0);
    ra.SetCcCvRxInterval(Ms(10));
    ra.SetCcCvTxInterval(Ms(10));
    p.Root().SetHighPerformanceMode(true);
    nsm->ScriptInterface(indexA, portInterface, "tpa");
    TPOAM::TPOAMProtocolHandler::SetDaemonPort(TPOAM::TPOAMProtocolHandler::kDefaultDaemonPort);
    std::unique_ptr<TPOAM::TPOAMProtocolHandler> handler;
    {
        // The link's thread reaches the daemon on the namespace's loopback.
        testsupport::InNamespace in(link.a);
        ASSERT_TRUE(in.Entered());
        handler = p.MakeHandler();
        handler->Start();
    }
    ASSERT_TRUE(handler->IsStarted());
    EXPECT_TRUE(testsupport::Eventually([&] { return engine.NodeKeys("OvRouter/TPOAM/").size() == 1; },
                                        std::chrono::seconds(10), std::chrono::milliseconds(20)))
        << engine.Output();

    // Up on the far end; then the near end's module carries the session.
    EXPECT_TRUE(peer.ReadUntil([&] { return peer.Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Moved to UP state.\n"); }, 20000))
        << ShellOut("cat " + here + "/tpoamd.out");
    std::vector<uint32_t> counters;
    testsupport::Eventually(
        [&] {
            counters = ModuleCounters();
            return !counters.empty() && counters[OV_TPOAM_STATE_UP_COUNT] == 1 && counters[OV_TPOAM_PKT_TX] > 0;
        },
        std::chrono::seconds(20), std::chrono::milliseconds(50));
    ASSERT_FALSE(counters.empty());
    EXPECT_EQ(counters[OV_TPOAM_ADD_COUNT], 1u);
    EXPECT_EQ(counters[OV_TPOAM_STATE_UP_COUNT], 1u);
    EXPECT_GT(counters[OV_TPOAM_PKT_TX], 0u);

    // What leaves tpa now: the module's frames, one every 10 ms, that the
    // far end decodes as BFD Up; the capture ends once it holds a second's
    // worth of them.
    const std::string pcap = here + "/road.pcap";
    ASSERT_TRUE(link.lab.StartCapture("b", "tpb", "mpls", pcap)) << "tshark did not start capturing";
    const std::string ours = "bfd && mpls.label == " + std::to_string(kOut);
    EXPECT_TRUE(link.lab.WaitForCapture(ours, 100)) << "fewer than 100 of the module's frames";
    link.lab.StopCapture();
    const std::string read = "/usr/bin/tshark -n -r " + pcap + " ";
    EXPECT_EQ(ShellOut(read + "-Y '_ws.malformed || _ws.expert.severity >= \"warning\"' 2>/dev/null"), "");
    const std::string frames =
        ShellOut(read + "-Y '" + ours + "' -T fields -e bfd.sta 2>/dev/null");
    size_t up = 0, other = 0;
    for (size_t at = 0, next; (next = frames.find('\n', at)) != std::string::npos; at = next + 1) {
        const std::string state = frames.substr(at, next - at);
        up += state == "0x03";
        other += !state.empty() && state != "0x03";
    }
    EXPECT_GE(up, 100u) << frames;
    const std::vector<uint32_t> after = ModuleCounters();
    std::string why;
    if (other != 0 && !after.empty()) {
        // Both ends' frames around the first one that is not Up, in ms
        // from it: which end went quiet, and which one detected it.
        const std::string rows = ShellOut(read + "-Y bfd -T fields -e frame.time_relative -e mpls.label -e bfd.sta "
                                                 "-e bfd.diag -e bfd.flags 2>/dev/null");
        struct Row {
            double at;
            bool near;
            std::string line;
        };
        std::vector<Row> all;
        std::istringstream in(rows);
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            std::string at, label, state, diag, flags;
            if (fields >> at >> label >> state >> diag >> flags)
                all.push_back({std::stod(at) * 1000, std::stoul(label) == kOut,
                               state + " diag " + diag + " flags " + flags});
        }
        size_t first = 0;
        while (first < all.size() && !(all[first].near && all[first].line.rfind("0x03 ", 0) != 0)) first++;
        for (size_t i = first > 10 ? first - 10 : 0; first < all.size() && i < all.size() && i < first + 6; i++) {
            char text[160];
            std::snprintf(text, sizeof text, "%+8.1f ms %s %s\n", all[i].at - all[first].at,
                          all[i].near ? "near" : "far ", all[i].line.c_str());
            why += text;
        }
        // The far end's log lines written during the capture.
        peer.ReadUntil([] { return false; }, 300);
        std::string moves;
        for (const char* state : {"DOWN", "INIT"})
            if (peer.Logged(std::string("[Rtr1:Intf1:Range1:LSP/PW:0] Moved to ") + state + " state.\n"))
                moves += std::string(" ") + state;
        why += "far end moved to:" + (moves.empty() ? std::string(" nothing") : moves);
        why += "; the module saw " + std::to_string(after[OV_TPOAM_RX_TIMEOUT_EVENT_COUNT]) + " receive timeouts, " +
               std::to_string(after[OV_TPOAM_RX_MISMATCH_EVENT_COUNT]) + " changed packets";
    }
    EXPECT_EQ(other, 0u) << why;
    ASSERT_FALSE(after.empty());
    EXPECT_GE(after[OV_TPOAM_PKT_TX] - counters[OV_TPOAM_PKT_TX], up);
    EXPECT_EQ(after[OV_TPOAM_STATE_UP_COUNT], 1u) << "the session stayed up in the module";

    handler->Stop();
    handler.reset();
    EXPECT_EQ(host.Stop(), 0);
}

}  // namespace
