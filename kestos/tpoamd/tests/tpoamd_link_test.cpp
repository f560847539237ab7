// The real daemon, started as a program with three workers, configured by
// the library's MPLS-TP message builders over its framed channel, with the
// fake NSM server. NSM reports interfaces on whichever session it likes
// (here: the newest), so reports reach workers that do not own the
// interface; each interface and the range parked on it must still come up
// on its own worker, every time.
#include "tpoamd_process.h"

using namespace tpoamdtest;

namespace {

constexpr uint32_t kRouterList = 101, kIfaceList = 102, kRangeList = 103;

// One side of a protected pair: router 1, interface 1 on the veth end,
// protecting PSC range 1 (1:1) sending from label `out` and receiving on
// `in`, its working range 2.
void ConfigurePair(Config& cfg, const std::string& dev, const std::string& peerMac, uint32_t out, uint32_t in)
{
    cfg.AddInterface(1, dev, peerMac);
    Range& p = cfg.AddRange(1, 1);
    p.SetRangeRole(Range::kRoleProtect);
    p.SetLspCount(1);
    Edit<uint32_t>(p, kLspOutStart, out);
    Edit<uint32_t>(p, kLspInStart, in);
    Range& w = cfg.AddRange(1, 1);
    w.SetRangeRole(Range::kRoleWorking);
    EmProto_EComponentId path;
    p.GetIDPath(path);
    w.SetProtectRange(path);
}

TEST_F(Process, InterfacesAndTheirParkedRangesComeUpOnTheirOwnWorkersWhateverSessionNsmAnswersOn)
{
    Start(3);
    Config cfg(2);
    Send(cfg.PortParams());
    // Routers 1 and 2 of port 0 live on workers 2 and 3.
    uint32_t ids[3] = {};
    for (uint32_t r = 1; r <= 2; r++) {
        ids[r] = cfg.AddInterface(r, "eth-r" + std::to_string(r));
        cfg.AddRange(r, 1).SetLspCount(8);
        Send(cfg.Router(r));
        Send(EsRequest(10 * r + 1, 5, {kRouterList, r, kIfaceList}, 1));
        Send(cfg.Interface(r, 1));
        Send(EsRequest(10 * r + 2, 7, {kRouterList, r, kIfaceList, 1, kRangeList}, 1));
        Send(cfg.RangeMsg(r, 1, 1));
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (nsm->Count(NsmStub::kRegister) < 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(nsm->Count(NsmStub::kRegister), 2u);
    ASSERT_TRUE(ReadUntil([&] {
        return Logged("Mpls Range Add: Range 1 addded to Pending Interface 1\n");
    }));
    // Both reports on one session: at least one reaches a worker that does
    // not own its interface.
    ASSERT_TRUE(nsm->SendLink(NsmStub::kLinkAdd, 5001, ids[1], "eth-r1"));
    ASSERT_TRUE(nsm->SendLink(NsmStub::kLinkAdd, 5002, ids[2], "eth-r2"));
    ASSERT_TRUE(ReadUntil([&] { return Result(11) != 1 && Result(12) != 1 && Result(21) != 1 && Result(22) != 1; }))
        << root.Read("/daemon.out");
    EXPECT_EQ(Result(11), 0);
    EXPECT_EQ(Result(12), 0);
    EXPECT_EQ(Result(21), 0);
    EXPECT_EQ(Result(22), 0);
    EXPECT_TRUE(ReadUntil([&] {
        return Logged("Mpls Range Add: Range: 1 successfully added to Interface: 1 inside Router: 1\n") &&
               Logged("Mpls Range Add: Range: 1 successfully added to Interface: 1 inside Router: 2\n");
    }));
}

TEST_F(Process, OneWorkerDaemonAnswersAMissingRouterWithAFailure)
{
    Start(1);
    Config cfg(1);
    cfg.AddInterface(1, "eth0");
    cfg.AddRange(1, 1);
    Send(cfg.PortParams());
    Send(EsRequest(5, 7, {kRouterList, 1, kIfaceList, 1, kRangeList}, 1));
    Send(cfg.RangeMsg(1, 1, 1));
    ASSERT_TRUE(ReadUntil([&] { return Result(5) != 1; }));
    EXPECT_EQ(Result(5), -1);
    EXPECT_TRUE(Logged("Mpls Range Add: Range 1: Router 1 not found!!\n"));
}

// Two daemons, each the other's peer over a veth pair: a forced switch on
// one side reaches the other as PSC messages, and both move to the
// protecting path together; clearing it brings both back.
class TwoDaemons : public ::testing::Test {
protected:
    struct Side : Process {
        void TestBody() override {}
    };
    void TearDown() override
    {
        for (Side* s : {&a, &b}) s->TearDown();
    }
    Side a, b;
};

TEST_F(TwoDaemons, AForcedSwitchOnOneSideSwitchesBoth)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to create network namespaces";
    Link link("tp2" + std::to_string(getpid()));
    ASSERT_TRUE(link.ok) << "could not create the network namespaces";
    const std::string macA = link.Read(link.a, "/sys/class/net/tpa/address");
    const std::string macB = link.Read(link.b, "/sys/class/net/tpb/address");
    const uint32_t indexA = uint32_t(std::stoul(link.Read(link.a, "/sys/class/net/tpa/ifindex")));
    const uint32_t indexB = uint32_t(std::stoul(link.Read(link.b, "/sys/class/net/tpb/ifindex")));
    Config ca, cb;
    ConfigurePair(ca, "tpa", macB, 700, 800);
    ConfigurePair(cb, "tpb", macA, 800, 700);
    struct Leg {
        Side& side;
        Config& cfg;
        std::string ns;
        uint32_t ifindex;
        std::string dev;
    };
    Leg legs[] = {{a, ca, link.a, indexA, "tpa"}, {b, cb, link.b, indexB, "tpb"}};
    for (Leg& leg : legs) {
        setenv("PROTOEMU_ROOT", leg.side.root.path.c_str(), 1);
        leg.side.Start(1, leg.ns);
        leg.side.nsm->ScriptInterface(leg.ifindex, 1, leg.dev);
        leg.side.Send(leg.cfg.PortParams());
        leg.side.Send(leg.cfg.Router(1));
        leg.side.Send(leg.cfg.Interface(1, 1));
        leg.side.Send(leg.cfg.RangeMsg(1, 1, 1));
        leg.side.Send(leg.cfg.RangeMsg(1, 1, 2));
    }
    const std::string added = "Mpls Range Add: Range: 2 successfully added to Interface: 1 inside Router: 1\n";
    for (Leg& leg : legs)
        ASSERT_TRUE(leg.side.ReadUntil([&] { return leg.side.Logged(added); })) << leg.side.root.Read("/daemon.out");

    // Forced switch (admin code 2) on LSP 0 of a's protecting range.
    Bytes fs(12 + 20, 0);
    fs[0] = OV_TPOAM_APP_ID;
    fs[3] = 28;
    fs[6] = 4;
    fs[7] = 3;
    fs[11] = 20;
    const uint32_t words[] = {1, 1, 1, 0, 2};
    for (size_t i = 0; i < 5; i++) Put32(fs, 12 + 4 * i, words[i]);
    a.Send(fs);
    const std::string localFs = "[Rtr1:Intf1:Range1:LSP/PW:0] PSC FSM: State changed from PSC NORMAL to PSC "
                                "PROTECTING ADMIN( LOCAL FS) for event LOCAL FORCED SWITCH psc_flags = 18\n";
    const std::string remoteFs = "[Rtr1:Intf1:Range1:LSP/PW:0] PSC FSM: State changed from PSC NORMAL to PSC "
                                 "PROTECTING ADMIN( REMOTE FS) for event REMOTE FORCED SWITCH psc_flags = 18\n";
    EXPECT_TRUE(a.ReadUntil([&] { return a.Logged(localFs); }));
    EXPECT_TRUE(b.ReadUntil([&] { return b.Logged(remoteFs); })) << b.root.Read("/daemon.out");
    EXPECT_TRUE(b.ReadUntil([&] { return b.Logged("[Rtr1:Intf1:Range1:LSP/PW:0] PSC FSM: SWITCHING TRAFFIC. SWITCHING TO PROTECT \n"); }));

    // Clear: a returns to normal and sends NR; b follows.
    Put32(fs, 12 + 16, 1);
    a.Send(fs);
    EXPECT_TRUE(a.ReadUntil([&] {
        return a.Logged("[Rtr1:Intf1:Range1:LSP/PW:0] PSC FSM: State changed from PSC PROTECTING ADMIN( LOCAL FS) to "
                        "PSC NORMAL for event LOCAL CLEAR psc_flags = 18\n");
    }));
    EXPECT_TRUE(b.ReadUntil([&] {
        return b.Logged("[Rtr1:Intf1:Range1:LSP/PW:0] PSC FSM: State changed from PSC PROTECTING ADMIN( REMOTE FS) to "
                        "PSC NORMAL for event REMOTE NO REPORT psc_flags = 18\n");
    }));
}

}  // namespace
