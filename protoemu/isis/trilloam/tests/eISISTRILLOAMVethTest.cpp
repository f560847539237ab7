// Our TRILL OAM frames on a wire: in a network namespace of its own, a
// child process sends a ping run's requests and the answers of a second
// router through the stand-in host's layer-2 send on one end of a veth
// pair, tshark captures the other end, and its trill dissector reads them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "eISISTRILLOAMChannel.h"
#include "eISISTRILLOAMPing.h"
#include "eRefereeSupport.h"
#include "eSimHost.h"
#include "testsupport/netlab.h"
#include "trillOamTestSupport.h"

using namespace EISISTrillOam;

namespace {

using trilloamtest::kRA;
using trilloamtest::kRB;

using WireEngine = trilloamtest::PortEngine;

// The work of a child in the lab's namespace, once tshark captures there;
// its exit status says where it stopped.
int SendInNamespace()
{
    EmProto_SimHost::PortRecord host;
    host.layer2Device = "t0";
    host.layer2Source = EmProto_EMACAddress("02:00:00:00:00:01");
    EPort port;
    port.SetCallbackTable(EmProto_SimHost::RecordingCallbacks(host));
    WireEngine a(port, kRA, {{1, kRA, false}, {2, kRB, true}});
    WireEngine b(port, kRB, {{1, kRA, true}, {2, kRB, false}});
    EISISTRILLOAMChannel channelA(a);
    EISISTRILLOAMChannel channelB(b);
    EISISTRILLOAMPing ping;
    ping.requestCount = 2;
    channelA.StartPing(ping, EmProto_EComponentId(), EmProto_eHal::EmProto_EClientID());
    for (const auto& f : EmProto_SimHost::Layer2Frames(host)) {
        TrillDataFrame frame;
        frame.bytes = f.bytes;
        channelB.ReceiveFrame(frame);
    }
    return EmProto_SimHost::Layer2Frames(host).size() == 4 ? 0 : 4;
}

}  // namespace

TEST(LiveTrillOamVeth, TsharkReadsEchoFrames)
{
    if (const std::string why = testsupport::NetLabUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    testsupport::NetLab lab("trilloam");
    ASSERT_TRUE(lab.AddNamespace("N") && lab.Veth("N", "t0", "N", "t1")) << "cannot create the network namespace";
    const std::string capture = lab.Dir() + "/trill_oam_veth.pcapng";
    ASSERT_TRUE(lab.StartCapture("N", "t1", "ether proto 0x22f3", capture)) << "tshark did not start capturing";
    ASSERT_EQ(0, lab.RunInChild("N", [] { return SendInNamespace(); })) << "100: no namespace, 4: frames missing";
    EXPECT_TRUE(lab.WaitForCapturedFrames(4)) << lab.CapturedFrames() << " of the 4 frames";
    lab.StopCapture();

    const auto lines = Referee::RunLines("tshark -r " + capture +
                             " -Y trill -T fields -e trill.multi_dst -e trill.op_len -e trill.hop_cnt"
                             " -e trill.egress_nick -e trill.ingress_nick");
    const auto malformed = Referee::RunLines("tshark -r " + capture + " -Y _ws.malformed");
    // Two requests from nickname 1 to 2 with one options word, then B's two
    // replies back.
    EXPECT_EQ((std::vector<std::string>{"1\t1\t63\t2\t1", "1\t1\t63\t2\t1", "1\t0\t63\t1\t2", "1\t0\t63\t1\t2"}), lines);
    EXPECT_TRUE(malformed.empty()) << malformed.front();
}
