// Two daemons, each the other's peer over a veth pair between two network
// namespaces: their BFD CC/CV and Y.1731 sessions come up, and BFD leaves
// the slow rate through a Poll sequence.
#include "eIEEFloat.h"
#include "tpoamd_process.h"

using namespace tpoamdtest;

namespace {

// Range 1: BFD CC/CV on two LSPs; range 2: Y.1731 on two LSPs; both at
// 100 ms. `side` 0 sends from 700/900 and receives on 800/1000, side 1
// the other way round; its node and MEP IDs mirror the other's.
void Configure(Config& cfg, const std::string& dev, const std::string& peerMac, int side)
{
    cfg.AddInterface(1, dev, peerMac);
    // The label bases leave room for the offset of 100 and two LSPs: range 1 uses 700-701 one way
    // and 800-801 the other, range 2 uses 900-901 and 1000-1001, so no label is shared.
    for (uint32_t i = 0; i < 2; i++) {
        Range& r = cfg.AddRange(1, 1);
        r.SetLspCount(2);
        const uint32_t base = i == 0 ? 700 : 900;
        // One side's out labels must be the other side's in labels: side 0 sends on 700, where
        // side 1 receives.
        Edit<uint32_t>(r, kLspOutStart, side == 0 ? base : base + 100);
        Edit<uint32_t>(r, kLspInStart, side == 0 ? base + 100 : base);
        Edit<uint8_t>(r, kCcCvType, i == 0 ? kCfgBfdCcCv : kCfgY1731);
        r.SetCcCvRxInterval(Ms(100));
        r.SetCcCvTxInterval(Ms(100));
        // A crossed pair is required here: a CV with an unexpected node ID takes BFD down as
        // mis-connected, and a CCM with an unexpected MEP ID is a defect.
        Edit<uint32_t>(r, kSourceNode, side == 0 ? 1 : 2);
        Edit<uint32_t>(r, kDestNode, side == 0 ? 2 : 1);
        Edit<uint16_t>(r, kLocalMep, side == 0 ? 1 : 2);
        Edit<uint16_t>(r, kPeerMep, side == 0 ? 2 : 1);
    }
}

class LiveTwoDaemonsCc : public ::testing::Test {
protected:
    // The empty TestBody makes the fixture concrete, so that one test can hold two of them as
    // plain members.
    struct Side : Process {
        void TestBody() override {}
    };
    void TearDown() override
    {
        // gtest calls TearDown only on the running fixture, so the members need it by hand. It
        // also runs after a skip or a failed ASSERT, when neither side has been started.
        for (Side* s : {&a, &b}) s->TearDown();
    }
    Side a, b;
};

TEST_F(LiveTwoDaemonsCc, BfdAndY1731SessionsComeUpBackToBack)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to create network namespaces";
    Link link("tc");
    ASSERT_TRUE(link.ok) << "could not create the network namespaces";
    const std::string macA = link.Read(link.a, "/sys/class/net/tpa/address");
    const std::string macB = link.Read(link.b, "/sys/class/net/tpb/address");
    const uint32_t indexA = uint32_t(std::stoul(link.Read(link.a, "/sys/class/net/tpa/ifindex")));
    const uint32_t indexB = uint32_t(std::stoul(link.Read(link.b, "/sys/class/net/tpb/ifindex")));
    Config ca, cb;
    Configure(ca, "tpa", macB, 0);
    Configure(cb, "tpb", macA, 1);
    // The references make each leg an alias of the fixture's side and the local config, not a
    // copy.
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
        // The index comes from this side's own namespace, so the two legs may have different
        // values.
        leg.side.nsm->ScriptInterface(leg.ifindex, 1, leg.dev);
        leg.side.Send(leg.cfg.PortParams());
        leg.side.Send(leg.cfg.Router(1));
        leg.side.Send(leg.cfg.Interface(1, 1));
        leg.side.Send(leg.cfg.RangeMsg(1, 1, 1));
        leg.side.Send(leg.cfg.RangeMsg(1, 1, 2));
    }
    // Waiting begins only once both daemons are configured, since a session needs its peer to
    // answer before it can come up.
    for (Leg& leg : legs) {
        Side& s = leg.side;
        for (uint32_t sm = 0; sm < 2; sm++) {
            const std::string tag = "[Rtr1:Intf1:Range1:LSP/PW:" + std::to_string(sm) + "] ";
            EXPECT_TRUE(s.ReadUntil([&] { return s.Logged(tag + "Moved to UP state.\n"); }, 15000))
                << leg.dev << " " << sm << s.root.Read("/daemon.out");
            // BFD starts at 1000 ms and takes the configured 100 ms only after coming up and
            // finishing the Poll sequence.
            EXPECT_TRUE(s.ReadUntil([&] { return s.Logged(tag + "Slow timer : Changing Tx timer from 1000 to 100 \n"); }))
                << leg.dev << " " << sm;
            const std::string y = "[Rtr1:Intf1:Range2:LSP/PW:" + std::to_string(sm) + "] ";
            // The timeout is 3.5 times the 100 ms interval.
            EXPECT_TRUE(s.ReadUntil([&] { return s.Logged(y + "Started Rx timeout of 350 ms.\n"); }, 15000))
                << leg.dev << " " << sm;
        }
    }
    // A second later nothing went down again on either side.
    for (Leg& leg : legs) {
        // The predicate is never true, so this reads for the full 1000 ms, well beyond the 350 ms
        // Y.1731 timeout.
        leg.side.ReadUntil([] { return false; }, 1000);
        for (const char* line :
             {"Timed out due to not receiving packets.\n", "Y1731 timeout!\n", "Moved to MIS_CONNECTIVITY DOWN state.\n"})
            for (uint32_t range = 1; range <= 2; range++)
                for (uint32_t sm = 0; sm < 2; sm++)
                    EXPECT_FALSE(leg.side.Logged("[Rtr1:Intf1:Range" + std::to_string(range) + ":LSP/PW:" +
                                                 std::to_string(sm) + "] " + std::string(line)))
                        << leg.dev << " " << line;
    }
}

}  // namespace
