// The real daemon, started as a program with three workers, configured by
// the library's MPLS-TP message builders over its framed channel, with the
// fake NSM server. NSM reports interfaces on whichever session it likes
// (here: the newest), so reports reach workers that do not own the
// interface; each interface and the range parked on it must still come up
// on its own worker, every time.
#include <set>
#include <sstream>
#include <vector>

#include "eIEEFloat.h"
#include "tpoamd_process.h"

using namespace tpoamdtest;

namespace {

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

using LiveProcess = Process;

TEST_F(LiveProcess, InterfacesAndTheirParkedRangesComeUpOnTheirOwnWorkersWhateverSessionNsmAnswersOn)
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
    // Each interface is asked for. A worker whose session comes up after it
    // asked asks again (a request made before might have gone nowhere), so
    // on a slow machine one interface can be asked for twice.
    const auto registered = [&] {
        const auto bodies = nsm->Bodies(NsmStub::kRegister);
        return std::set<std::vector<uint8_t>>(bodies.begin(), bodies.end()).size();
    };
    testsupport::Eventually([&] { return registered() >= 2; }, std::chrono::seconds(10),
                            std::chrono::milliseconds(5));
    ASSERT_EQ(registered(), 2u);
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

TEST_F(LiveProcess, OneWorkerDaemonAnswersAMissingRouterWithAFailure)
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
    // The log line leaves on the lowest queue, behind the answer.
    EXPECT_TRUE(ReadUntil([&] { return Logged("Mpls Range Add: Range 1: Router 1 not found!!\n"); }));
}

// Two daemons, each the other's peer over a veth pair: a forced switch on
// one side reaches the other as PSC messages, and both move to the
// protecting path together; clearing it brings both back.
class LiveTwoDaemons : public ::testing::Test {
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

TEST_F(LiveTwoDaemons, AForcedSwitchOnOneSideSwitchesBoth)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to create network namespaces";
    Link link("tp2");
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
        leg.side.root.Use();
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

// Two daemons with a protected LSP: protecting range 1 (1:1, revertive,
// no continuity check) and working range 2 with BFD continuity check at
// 100 ms. Side a sends from 700/900 and receives on 800/1000, side b the
// other way round.
void ConfigureProtected(Config& cfg, const std::string& dev, const std::string& peerMac, int side, uint8_t protocol)
{
    cfg.AddInterface(1, dev, peerMac);
    Range& p = cfg.AddRange(1, 1);
    p.SetRangeRole(Range::kRoleProtect);
    p.SetProtectionType(2);
    Edit<uint8_t>(p, kProtocol, protocol);
    Edit<uint8_t>(p, kCcCvType, kCfgNone);
    Edit<uint32_t>(p, kLspOutStart, side == 0 ? 700 : 800);
    Edit<uint32_t>(p, kLspInStart, side == 0 ? 800 : 700);
    Range& w = cfg.AddRange(1, 1);
    w.SetRangeRole(Range::kRoleWorking);
    Edit<uint8_t>(w, kCcCvType, kCfgBfd);
    Edit<uint32_t>(w, kLspOutStart, side == 0 ? 900 : 1000);
    Edit<uint32_t>(w, kLspInStart, side == 0 ? 1000 : 900);
    w.SetCcCvRxInterval(Ms(100));
    w.SetCcCvTxInterval(Ms(100));
    EmProto_EComponentId path;
    p.GetIDPath(path);
    w.SetProtectRange(path);
}

// A working path that fails: side b stops sending continuity check on its
// working LSP (a PDU pause), side a detects it, and both ends move the
// traffic to the protecting LSP by their protection protocol. Checked from
// each daemon's own account (its state machine's log and the protection
// state of its CCCV learned information) and on the wire, where tshark
// reads the protection messages that crossed the veth.
class LiveProtection : public LiveTwoDaemons {
protected:
    struct Outcome {
        uint8_t stateA = 0, stateB = 0;  // byte 17 of the protecting LSP's CCCV record
        std::string pcap;
    };
    // `finalA` and `finalB`: tshark's display filters of the protection
    // messages each end sends once switched; the capture ends when it holds
    // both.
    Outcome SwitchOnWorkingFailure(uint8_t protocol, const std::string& switchedA, const std::string& switchedB,
                                   const std::string& finalA, const std::string& finalB)
    {
        Outcome out;
        Link link("tl");
        EXPECT_TRUE(link.ok) << "could not create the network namespaces";
        if (!link.ok) return out;
        const std::string macA = link.Read(link.a, "/sys/class/net/tpa/address");
        const std::string macB = link.Read(link.b, "/sys/class/net/tpb/address");
        const uint32_t indexA = uint32_t(std::stoul(link.Read(link.a, "/sys/class/net/tpa/ifindex")));
        const uint32_t indexB = uint32_t(std::stoul(link.Read(link.b, "/sys/class/net/tpb/ifindex")));
        Config ca, cb;
        ConfigureProtected(ca, "tpa", macB, 0, protocol);
        ConfigureProtected(cb, "tpb", macA, 1, protocol);
        struct Leg {
            Side& side;
            Config& cfg;
            std::string ns;
            uint32_t ifindex;
            std::string dev;
        };
        Leg legs[] = {{a, ca, link.a, indexA, "tpa"}, {b, cb, link.b, indexB, "tpb"}};
        for (Leg& leg : legs) {
            leg.side.root.Use();
            leg.side.Start(1, leg.ns);
            leg.side.nsm->ScriptInterface(leg.ifindex, 1, leg.dev);
            leg.side.Send(leg.cfg.PortParams());
            leg.side.Send(leg.cfg.Router(1));
            leg.side.Send(leg.cfg.Interface(1, 1));
            leg.side.Send(leg.cfg.RangeMsg(1, 1, 1));
            leg.side.Send(leg.cfg.RangeMsg(1, 1, 2));
        }
        const std::string up = "[Rtr1:Intf1:Range2:LSP/PW:0] Moved to UP state.\n";
        for (Leg& leg : legs)
            if (!leg.side.ReadUntil([&] { return leg.side.Logged(up); }, 20000)) {
                ADD_FAILURE() << leg.dev << ": the working LSP did not come up\n" << leg.side.root.Read("/daemon.out");
                return out;
            }

        // Capture what crosses the veth from here on, at b's end.
        out.pcap = b.root.path + "/protection.pcap";
        if (!link.lab.StartCapture("b", "tpb", "mpls", out.pcap)) {
            ADD_FAILURE() << "tshark did not start capturing";
            out.pcap.clear();
            return out;
        }

        // PDU trigger on b: continuity check (kind 0) of working LSP 0 paused.
        Bytes pause(12 + 28, 0);
        pause[0] = OV_TPOAM_APP_ID;
        pause[3] = 36;
        pause[6] = OV_TPOAM_CODE_RANGE;
        pause[7] = OV_TPOAM_SUB_PDU_TRIGGER;
        pause[11] = 28;
        const uint32_t words[] = {1, 1, 2, 0, 0, 1, 0};
        for (size_t i = 0; i < 7; i++) Put32(pause, 12 + 4 * i, words[i]);
        b.Send(pause);
        EXPECT_TRUE(a.ReadUntil([&] { return a.Logged(switchedA); }, 10000)) << a.root.Read("/daemon.out");
        EXPECT_TRUE(b.ReadUntil([&] { return Seen(b, switchedB); }, 10000)) << b.root.Read("/daemon.out");

        for (Side* s : {&a, &b}) {
            // The CCCV learned information of router 1.
            Bytes request(12 + 136, 0);
            request[0] = OV_TPOAM_APP_ID;
            request[2] = 0;
            request[3] = 144;
            request[6] = OV_TPOAM_CODE_ROUTER;
            request[7] = 5;
            request[9] = 0x80;
            request[11] = 136;
            request[12] = 0xC1;
            request[12 + 131] = 0x1E;
            Put32(request, 12 + 132, 1);
            s->Send(request);
            const uint8_t* record = nullptr;
            s->ReadUntil([&] { return (record = ProtectingRecord(*s)) != nullptr; }, 10000);
            EXPECT_NE(record, nullptr) << "no CCCV record of the protecting LSP";
            if (record) (s == &a ? out.stateA : out.stateB) = record[17];
        }
        for (const std::string& last : {finalA, finalB}) EXPECT_TRUE(link.lab.WaitForCapture(last)) << last;
        link.lab.StopCapture();
        return out;
    }
    // A log line of the daemon that begins with `head`.
    static bool Seen(Side& s, const std::string& head)
    {
        for (const Bytes& f : s.frames)
            if (f.size() >= 12 && f[0] == OV_TPOAM_APP_ID && f[6] == OV_TPOAM_CODE_LOG &&
                std::string(f.begin() + 12, f.end()).rfind(head, 0) == 0)
                return true;
        return false;
    }
    // The record of LSP 0 of range 1 in the newest CCCV answer.
    static const uint8_t* ProtectingRecord(const Side& s)
    {
        for (auto f = s.frames.rbegin(); f != s.frames.rend(); ++f)
            if (f->size() >= 12 + 200 + 68 && (*f)[0] == OV_TPOAM_APP_ID && (*f)[6] == OV_TPOAM_CODE_ROUTER &&
                (*f)[7] == 5 && Get32(f->data() + 12 + 140) == 1)
                return f->data() + 12 + 200;
        return nullptr;
    }
    static std::vector<std::string> Read(const std::string& pcap, const std::string& args)
    {
        std::vector<std::string> lines;
        std::istringstream in(tpoamdtest::Run("/usr/bin/tshark -n -r " + pcap + " " + args + " 2>/dev/null"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(LiveProtection, PscMovesBothEndsToTheProtectingLspWhenTheWorkingLspFails)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to create network namespaces";
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    const Outcome o = SwitchOnWorkingFailure(
        0,
        "[Rtr1:Intf1:Range1:LSP/PW:0] PSC FSM: State changed from PSC NORMAL to PSC PROTECTING FAILURE (LOCAL SF) "
        "for event LOCAL SIGNAL FAIL ON WORKING psc_flags = 18\n",
        "[Rtr1:Intf1:Range1:LSP/PW:0] PSC FSM: State changed from PSC NORMAL to PSC PROTECTING FAILURE (",
        "mpls_psc && mpls.label == 700 && mpls_psc.req == 10 && mpls_psc.fpath == 1 && mpls_psc.dpath == 1",
        "mpls_psc && mpls.label == 800 && mpls_psc.req == 10 && mpls_psc.fpath == 1 && mpls_psc.dpath == 1");
    for (Side* s : {&a, &b})
        EXPECT_TRUE(s->Logged("[Rtr1:Intf1:Range1:LSP/PW:0] PSC FSM: SWITCHING TRAFFIC. SWITCHING TO PROTECT \n"));
    // Protection state 13: protecting after a failure, at both ends.
    EXPECT_EQ(o.stateA, 13);
    EXPECT_EQ(o.stateB, 13);
    ASSERT_FALSE(o.pcap.empty());
    EXPECT_EQ(Read(o.pcap, "-Y '_ws.malformed || _ws.expert.severity >= \"warning\"'"), std::vector<std::string>{});
    // The PSC messages on the protecting LSP, each end's last: a reports
    // signal fail on working with both paths on protection, SF(1,1); so
    // does b, whose working LSP went down when a's BFD said Down.
    const std::vector<std::string> psc = Read(
        o.pcap, "-Y mpls_psc -T fields -e mpls.label -e mpls_psc.ver -e mpls_psc.req -e mpls_psc.pt -e mpls_psc.fpath "
                "-e mpls_psc.dpath -e mpls_psc.tlvlen");
    std::string lastA, lastB;
    for (const std::string& line : psc) {
        if (line.rfind("700,13\t", 0) == 0) lastA = line;
        if (line.rfind("800,13\t", 0) == 0) lastB = line;
    }
    EXPECT_EQ(lastA, "700,13\t1\t10\t2\t1\t1\t0") << tpoamdtest::Run("tshark -n -r " + o.pcap + " -Y mpls_psc 2>/dev/null");
    EXPECT_EQ(lastB, "800,13\t1\t10\t2\t1\t1\t0");
}

TEST_F(LiveProtection, G8031ApsMovesBothEndsToTheProtectingLspWhenTheWorkingLspFails)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to create network namespaces";
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    const Outcome o = SwitchOnWorkingFailure(
        1,
        "[Rtr1:Intf1:Range1:LSP/PW:0] State changed from APS_G8031 NR_WORKING_ACTIVE to APS_G8031 "
        "SFW_PROTECTING_ACTIVE for event LOCAL SFW\n",
        "[Rtr1:Intf1:Range1:LSP/PW:0] State changed from APS_G8031 NR_WORKING_ACTIVE to APS_G8031 ",
        "cfm.aps.pdu && mpls.label == 700 && cfm.aps.req.sgnl == 1 && cfm.aps.brdgd.sgnl == 1",
        "cfm.aps.pdu && mpls.label == 800 && cfm.aps.req.sgnl == 1 && cfm.aps.brdgd.sgnl == 1");
    // Protection state 4: signal fail on working, protecting path active.
    EXPECT_EQ(o.stateA, 4);
    EXPECT_EQ(o.stateB, 4);
    ASSERT_FALSE(o.pcap.empty());
    EXPECT_EQ(Read(o.pcap, "-Y '_ws.malformed || _ws.expert.severity >= \"warning\"'"), std::vector<std::string>{});
    const std::vector<std::string> aps = Read(
        o.pcap, "-Y cfm.aps.pdu -T fields -e mpls.label -e cfm.md.level -e cfm.opcode -e cfm.aps.protec.type.A "
                "-e cfm.aps.protec.type.B -e cfm.aps.protec.type.D -e cfm.aps.protec.type.R -e cfm.aps.req.sgnl "
                "-e cfm.aps.brdgd.sgnl");
    // Each end's last APS PDU: MEL 7, opcode 39, protection type A, B, D and
    // R (APS channel, 1:1, bidirectional, revertive), SF with the normal
    // traffic signal requested and bridged (1, 1).
    std::string lastA, lastB;
    for (const std::string& line : aps) {
        if (line.rfind("700,13\t", 0) == 0) lastA = line;
        if (line.rfind("800,13\t", 0) == 0) lastB = line;
    }
    EXPECT_EQ(lastA, "700,13\t7\t39\t1\t1\t1\t1\t0x01\t0x01");
    EXPECT_EQ(lastB, "800,13\t7\t39\t1\t1\t1\t1\t0x01\t0x01");
}

}  // namespace
