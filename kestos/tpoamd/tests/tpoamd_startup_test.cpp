// Start-up: the worker table, which worker owns a frame or event, the port
// parameters with their receive handlers, the marker file and the device
// tuning, port clear, the log filter and assert records.
#include <glob.h>
#include <sys/stat.h>

#include <dirent.h>
#include <sys/resource.h>

#include "daemon_process.h"
#include "eTPOAMTriggerAttributes.h"
#include "tpoamd_process.h"
#include "tpoamd_test_support.h"
#include "testsupport/sourceTree.h"

using namespace tpoamdtest;

namespace {

TEST(TpoamdWorkers, OneWorkerPerProcessorButOneAndOneLessOnCardType170)
{
    Root root;
    struct Case {
        int processors;
        const char* card;
        int workers;
    };
    const Case cases[] = {{1, nullptr, 0}, {2, nullptr, 1}, {4, nullptr, 3}, {4, "170\n", 2},
                          {4, "240\n", 3}, {1, "170\n", 0}, {8, "170\n", 6}};
    for (const Case& c : cases) {
        if (c.card)
            root.Write("/proc/sys/net/cardtype", c.card);
        else
            std::remove((root.path + "/proc/sys/net/cardtype").c_str());
        EXPECT_EQ(ov_tpoam_multithread_callback(c.processors), c.workers) << c.processors << " " << (c.card ? c.card : "");
    }
    // No processors at all is impossible: an assert record, and no workers.
    EXPECT_EQ(ov_tpoam_multithread_callback(0), 0);
    const std::string file = ov_tpoam_assert_file();
    ASSERT_EQ(file.rfind(root.path + "/shared/port/assert_", 0), 0u) << file;
    const std::string text = root.Read(file);
    EXPECT_NE(text.find("Assert called from "), std::string::npos);
    EXPECT_NE(text.find("No of cores was 0 !\n"), std::string::npos);
}

class Selection : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = ov_msg_runtime_get()->thread_count;
        ov_msg_runtime_get()->thread_count = 3;
        ov_port_set(2);
        for (int i = 0; i < 8; i++) cfg.server.AddRouter(TPOAM::ConfigTPOAMRouter());
        cfg.AddInterface(7, "eth-a");
        cfg.AddRange(7, 1);
        cfg.builder.SetFrameSink([this](const Bytes& b) {
            sent.push_back(b);
            return true;
        });
    }
    void TearDown() override
    {
        ov_msg_runtime_get()->thread_count = saved;
        ov_port_set(OV_PORT_NONE);
    }
    int Select(Bytes b) { return ov_tpoam_msg_thread_select(b.data(), int(b.size())); }
    EmProto_eHal::EmProto_EClientID Client()
    {
        EmProto_eHal::EmProto_EClientID c;
        c.SetName("zzzz");  // a first payload word that would pick another worker
        c.SetId(1);
        return c;
    }
    int saved = 0;
    Config cfg{0};
    std::vector<Bytes> sent;
};

TEST_F(Selection, EveryMessageOfRouter7OnPort2GoesToWorker1)
{
    // (7 + 2) % 3 + 1 = 1, whichever form carries the router index.
    EXPECT_EQ(Select(cfg.Router(7)), 1);
    EXPECT_EQ(Select(cfg.Router(7, Handler::kDisable)), 1);
    EXPECT_EQ(Select(cfg.Interface(7, 1)), 1);
    EXPECT_EQ(Select(cfg.RangeMsg(7, 1, 1)), 1);
    // Requests with the requester's id in front: the word at offset 132.
    Bytes request;
    cfg.builder.BuildCCCVLearnedInfoRequest(cfg.R(7), Client(), request);
    ASSERT_EQ(request[7], 5);
    EXPECT_EQ(Select(request), 1);
    // Router 8: worker 2, by the same rule.
    EXPECT_EQ(Select(cfg.Router(8)), 2);
    cfg.builder.BuildCCCVLearnedInfoRequest(cfg.R(8), Client(), request);
    EXPECT_EQ(Select(request), 2);
}

TEST_F(Selection, TriggersAreReadWhereAndHowTheLibraryWritesThem)
{
    EmProto_EMultiComponentId targets(std::vector<uint32_t>{7, 1});
    targets.SetIds({1});
    const Handler::Targets list{targets};
    cfg.builder.SendAPSTriggerMsg(cfg.R(7), list, 2);
    cfg.builder.SendPWStatusFaultTriggerMsg(cfg.R(7), list, TPOAM::ETPOAMPWStatusFaultTriggerAttribute());
    cfg.builder.SendPWStatusClearTriggerMsg(cfg.R(7), list, TPOAM::ETPOAMPWStatusClearTriggerAttribute());
    cfg.builder.SendLMTriggerMsg(cfg.R(7), list, TPOAM::ETPOAMLMTriggerAttribute(), Client());
    cfg.builder.SendDMTriggerMsg(cfg.R(7), list, TPOAM::ETPOAMDMTriggerAttribute(), Client());
    cfg.builder.SendAlarmTriggerMsg(cfg.R(7), list, TPOAM::ETPOAMAlarmTriggerAttribute());
    cfg.builder.SendCVDefectClearTriggerMsg(cfg.R(7), list);
    ASSERT_EQ(sent.size(), 7u);
    const uint8_t subcodes[] = {3, 8, 9, 10, 11, 12, 15};
    for (size_t i = 0; i < sent.size(); i++) {
        EXPECT_EQ(sent[i][7], subcodes[i]);
        EXPECT_EQ(Select(sent[i]), 1) << "sub-code " << int(subcodes[i]);
    }
}

TEST_F(Selection, TheMainThreadTakesPortParametersAndUnknownSubcodesAndShortFramesAreDropped)
{
    EXPECT_EQ(Select(cfg.PortParams()), 0);
    Bytes unknown = cfg.Router(7);
    unknown[7] = 7;
    EXPECT_EQ(Select(unknown), 0);
    unknown[7] = 16;
    EXPECT_EQ(Select(unknown), 0);
    Bytes cut = cfg.Router(7);
    cut.resize(14);
    EXPECT_EQ(Select(cut), -1);
    Bytes request;
    cfg.builder.BuildCCCVLearnedInfoRequest(cfg.R(7), Client(), request);
    request.resize(12 + 134);
    EXPECT_EQ(Select(request), -1);
    EXPECT_EQ(Select(Bytes(11, 0)), -1);
    // Event-service events by their router word.
    const uint32_t ids[] = {101, 7, 102, 1};
    EXPECT_EQ(ov_tpoam_es_thread_select(4, ids, 6, 1, 1, nullptr), 1);
    EXPECT_EQ(ov_tpoam_es_thread_select(1, ids, 6, 1, 1, nullptr), 0);
}

// ---- port parameters --------------------------------------------------------

const uint16_t kChannelOrder[] = {0x0007, 0x0022, 0x0023, 0x0024, 0x8902, 0x000B,
                                  0x000C, 0x0025, 0x0027, 0x0058, 0x0021};

class Port : public Daemon {
protected:
    ov_tpoam_master* Master() { return ov_tpoam_master_current(); }
    Config cfg;
};

TEST_F(Port, ParametersRegisterTheReceiveHandlersOnceAndTheFlagAloneEnablesNothing)
{
    Send(cfg.PortParams(true));
    for (uint16_t type : kChannelOrder) EXPECT_NE(ov_tpoam_channel_handler(Master(), type), nullptr) << type;
    EXPECT_EQ(ov_tpoam_channel_handler(Master(), 0x0026), nullptr);
    EXPECT_EQ(ov_tpoam_channel_handler(Master(), 0x0021), ov_tpoam_ip_rcv);
    EXPECT_TRUE(Logged("High performance mode is supported only on Corvane LM. Not being enabled.\n"));
    EXPECT_TRUE(Logged("High performance mode not enabled.\n"));
    EXPECT_EQ(Master()->kernel_mode, 0);
    // Again: every registration is refused, the table stays.
    const ov_tpoam_rx_fn psc = ov_tpoam_channel_handler(Master(), 0x0024);
    Send(cfg.PortParams(false));
    for (uint16_t type : kChannelOrder)
        EXPECT_EQ(CountLogged("Handler for " + std::to_string(type) +
                              " already assigned. Cannot use same channel type for two functions.\n"),
                  1)
            << type;
    EXPECT_EQ(ov_tpoam_channel_handler(Master(), 0x0024), psc);
}

int g_kernel_starts;
void CountKernelStart() { g_kernel_starts++; }

class PortWithMarker : public Port {
protected:
    void Configure() override
    {
        root.Write("/shared/port/use_kernel_module.txt", "");
        root.Write("/proc/sys/net/cardtype", "240\n");
        root.Write("/proc/sys/net/card_variant", "255\n");
        root.Write("/proc/net/multinic", "index name\n0 eth4\n");
        mkdir((root.path + "/bin").c_str(), 0755);
        const std::string script = root.path + "/bin/tunedev.sh";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s ' \"$@\" >> " << root.path << "/tuned\n";
        chmod(script.c_str(), 0755);
        const char* path = getenv("PATH");
        savedPath = path ? path : "";
        setenv("PATH", (root.path + "/bin:" + savedPath).c_str(), 1);
        g_kernel_starts = 0;
    }
    // The daemon's start-up registers the kernel client: replaced after it.
    void SetUp() override
    {
        Port::SetUp();
        saved = ov_tpoam_fn.kernel_start;
        ov_tpoam_fn.kernel_start = CountKernelStart;
    }
    void TearDown() override
    {
        ov_tpoam_fn.kernel_start = saved;
        setenv("PATH", savedPath.c_str(), 1);
        Port::TearDown();
    }
    std::string savedPath;
    void (*saved)() = nullptr;
};

TEST_F(PortWithMarker, TheMarkerFileAloneTurnsHighPerformanceModeOnAndTunesTheDevices)
{
    Send(cfg.PortParams(false));
    EXPECT_TRUE(Logged("Enabled high performance mode since use_kernel_module.txt was present even though not set in "
                       "configuration.\n"));
    EXPECT_EQ(Master()->kernel_mode, 1);
    EXPECT_EQ(g_kernel_starts, 1);
    EXPECT_EQ(root.Read("/tuned"), "-i eth4 -c 7 -f 2048 -b 26 ");
}

TEST_F(Port, ClearingThePortTakesItsRoutersAndHandlers)
{
    Send(cfg.PortParams());
    Send(cfg.Router(1));
    ASSERT_NE(Router(1), nullptr);
    // Control frame 2: every thread resets the port, then the port is
    // cleared, and the request comes back.
    const Bytes clear{1, 0, 0, 8, 0x12, 0x34, 2, 0, 9, 0, 0, 0};
    Send(clear);
    ManualClock::now += 1000;
    Pump();
    EXPECT_EQ(Router(1), nullptr);
    EXPECT_EQ(ov_tpoam_channel_handler(Master(), 0x0024), nullptr);
    EXPECT_TRUE(Logged(" Destroying pre-existing rcv handler hash table for mpls-tp gach.\n"));
    bool answered = false;
    for (const Bytes& f : frames) answered |= f.size() == 12 && f[0] == 1 && f[6] == 2 && f[8] == 0;
    EXPECT_TRUE(answered);
    // The port starts again.
    Send(cfg.PortParams());
    Send(cfg.Router(1));
    EXPECT_NE(Router(1), nullptr);
}

TEST_F(Port, LogLinesFollowThePortsLevelAndModules)
{
    ov_port_ctx_current()->trace_level = 5;
    Send(cfg.Router(1));
    EXPECT_TRUE(Logged("Received RtrEnable in thread " + std::to_string(gettid()) + "\n"));  // level 5
    EXPECT_FALSE(Logged("Router 1 Added!!\n"));                                              // level 6
    Master()->log_modules = OV_TPOAM_LOG_GACH;
    ov_port_ctx_current()->trace_level = 8;
    Send(cfg.Router(1));
    EXPECT_FALSE(Logged("Router 1 already exists!!\n"));
    Master()->log_modules = OV_TPOAM_LOG_ALL;
    Send(cfg.Router(1));
    EXPECT_TRUE(Logged("Router 1 already exists!!\n"));
    // A log line is a frame of application 20, code 5, sub-code 1, with its
    // level as the option.
    for (const Bytes& f : frames)
        if (f[0] == OV_TPOAM_APP_ID && f[6] == OV_TPOAM_CODE_LOG && std::string(f.begin() + 12, f.end()) ==
                                                                          "Router 1 already exists!!\n") {
            EXPECT_EQ(f[7], 1);
            EXPECT_EQ(f[9], 2);
            EXPECT_EQ(size_t(f[10] << 8 | f[11]), f.size() - 12);
        }
}

// Frames too long for the read window are passed over by their length:
// the daemon answers the frame behind them and runs on.
TEST(LiveTpoamdChannel, FramesLongerThanTheReadWindowAreSkippedAndTheNextOneAnswered)
{
    EXPECT_EQ(daemon_process::LongestFramesAreSkipped(testsupport::BuildPath(TPOAMD_BINARY), OV_TPOAM_APP_ID), "");
}

// A peer that keeps connecting cannot make the daemon raise its limits
// (the soft one up to the hard one, and as root both, without bound): with
// 64 descriptors and 500 connections to its command line the daemon stops
// accepting at the limit, keeps it, answers on its channel and on the
// session it had, and accepts again once the connections are gone.
using LiveTpoamdDescriptors = Process;

int OpenDescriptors(pid_t pid)
{
    DIR* d = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (!d) return -1;
    int n = 0;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') n++;
    closedir(d);
    return n;
}

int VtyClient(int port, bool block)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (block ? 0 : SOCK_NONBLOCK), 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    return fd;
}

// True once the session sends something within the time.
bool Speaks(int fd, int ms = 20000)
{
    pollfd p{fd, POLLIN, 0};
    char buf[4096];
    return poll(&p, 1, ms) == 1 && read(fd, buf, sizeof buf) > 0;
}

TEST_F(LiveTpoamdDescriptors, ADaemonOutOfDescriptorsKeepsServingAndNeverRaisesItsLimit)
{
    Start(0);
    const int before = VtyClient(vty, true);
    ASSERT_GE(before, 0);
    ASSERT_TRUE(Speaks(before));
    ASSERT_LT(OpenDescriptors(pid), 48);
    auto limit = [&] {
        rlimit now{};
        prlimit(pid, RLIMIT_NOFILE, nullptr, &now);
        return now;
    };
    // The soft limit low, the hard one where it was, with room above.
    const rlimit low{64, limit().rlim_max};
    ASSERT_GT(low.rlim_max, 64u + 500u);
    ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &low, nullptr), 0);
    auto spentOrRaised = [&](int open) {
        return open >= 64 || limit().rlim_cur != 64 || limit().rlim_max != low.rlim_max;
    };
    // The command line listens with a backlog of 3, and a connection the
    // full backlog drops waits out SYN retries of seconds: connect one at a
    // time, each once the daemon has taken the one before, until it has
    // spent its descriptors (or raised its limit); the rest then wait in
    // the backlog while it is out of them.
    std::vector<int> flood;
    int open = OpenDescriptors(pid);
    while (flood.size() < 500 && !spentOrRaised(open)) {
        const int fd = VtyClient(vty, false);
        if (fd >= 0) flood.push_back(fd);
        const int was = open;
        if (!testsupport::Eventually(
                [&] {
                    open = OpenDescriptors(pid);
                    return open > was || spentOrRaised(open);
                },
                std::chrono::seconds(20), std::chrono::milliseconds(5)))
            break;
    }
    EXPECT_TRUE(spentOrRaised(open)) << open << " descriptors open";
    while (flood.size() < 500) {
        const int fd = VtyClient(vty, false);
        if (fd < 0) break;
        flood.push_back(fd);
    }
    EXPECT_EQ(limit().rlim_cur, 64u);
    EXPECT_EQ(limit().rlim_max, low.rlim_max);
    EXPECT_LE(OpenDescriptors(pid), 64);
    // It still serves: a port clear is echoed, the old session answers.
    frames.clear();
    Send({1, 0, 0, 8, 0, 1, 2, 0, 0, 0, 0, 0});
    EXPECT_TRUE(ReadUntil([&] {
        for (const Bytes& f : frames)
            if (f.size() == 12 && f[0] == 1 && f[6] == 2) return true;
        return false;
    }));
    ASSERT_EQ(write(before, "\r\n", 2), 2);
    EXPECT_TRUE(Speaks(before));
    for (int fd : flood) close(fd);
    // Descriptors come back as the sessions end: a new one is accepted.
    EXPECT_TRUE(testsupport::Eventually(
        [&] {
            const int fd = VtyClient(vty, true);
            const bool spoke = fd >= 0 && Speaks(fd, 500);
            if (fd >= 0) close(fd);
            return spoke;
        },
        std::chrono::seconds(20), std::chrono::milliseconds(100)));
    EXPECT_EQ(limit().rlim_cur, 64u);
    close(before);
}

}  // namespace
