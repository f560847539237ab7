// Our TRILL OAM frames on a wire: in a network namespace of its own, a
// child process sends a ping run's requests and the answers of a second
// router through the stand-in host's layer-2 send on one end of a veth
// pair, tshark captures the other end, and its trill dissector reads them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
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

class WireEngine : public Engine {
public:
    WireEngine(EPort& port, const EIsisRouterId& own, std::vector<NicknameEntry> table)
        : m_port(port), m_own(own), m_table(std::move(table))
    {
    }
    EIsisRouterId GetOwnSystemId() const override { return m_own; }
    EmProto_EMACAddress GetInterfaceMac() const override { return EmProto_EMACAddress("02:00:00:00:00:01"); }
    bool GetVlan(uint16_t&, uint8_t&) const override { return false; }
    uint32_t GetFrameSize() const override { return 1500; }
    int32_t GetHardwareType() const override { return 1; }
    int32_t GetInterfaceIndex() const override { return 1; }
    int32_t GetMtu() const override { return 1500; }
    std::vector<NicknameEntry> GetNicknames() const override { return m_table; }
    bool GetNextHop(const EIsisRouterId&, EIsisRouterId&) const override { return false; }
    EmProto_EMACAddress GetLayer2MulticastMac() const override { return EmProto_EMACAddress("01:80:c2:00:00:40"); }
    void ArmTrillDataTimer(int32_t) override {}
    bool SendLayer2Frame(int32_t socket, int32_t type, int32_t index, int32_t mtu, const EmProto_EBlob& frame,
                         const EmProto_EMACAddress& destination) override
    {
        return m_port.SendLayer2Frame(socket, type, index, mtu, frame, destination, nullptr, nullptr);
    }
    void Count(Counter, uint32_t) override {}
    void IncrementStat(uint32_t, uint32_t) override {}
    bool IsTraceEnabled(int) const override { return false; }
    void Trace(int, const std::string&) override {}

private:
    EPort& m_port;
    EIsisRouterId m_own;
    std::vector<NicknameEntry> m_table;
};

// The work of a child in the lab's namespace; its exit status says where
// it stopped.
int SendInNamespace(const std::string& capture)
{
    const pid_t tshark = fork();
    if (tshark == 0) {
        execlp("tshark", "tshark", "-q", "-i", "t1", "-f", "ether proto 0x22f3", "-c", "4", "-a", "duration:20",
               "-w", capture.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // tshark creates its file once it captures; the frames go out after.
    struct stat st {};
    for (int i = 0; i < 200 && stat(capture.c_str(), &st) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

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
    const auto frames = EmProto_SimHost::Layer2Frames(host);
    int status = 0;
    waitpid(tshark, &status, 0);
    return frames.size() == 4 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 4;
}

}  // namespace

TEST(LiveTrillOamVeth, TsharkReadsEchoFrames)
{
    if (const std::string why = testsupport::NetLabUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    testsupport::NetLab lab("trilloam");
    ASSERT_TRUE(lab.AddNamespace("N") && lab.Veth("N", "t0", "N", "t1")) << "cannot create the network namespace";
    const std::string capture = lab.Dir() + "/trill_oam_veth.pcapng";
    ASSERT_EQ(0, lab.RunInChild("N", [&] { return SendInNamespace(capture); }))
        << "100: no namespace, 4: frames or capture missing";

    const auto lines = Referee::RunLines("tshark -r " + capture +
                             " -Y trill -T fields -e trill.multi_dst -e trill.op_len -e trill.hop_cnt"
                             " -e trill.egress_nick -e trill.ingress_nick");
    const auto malformed = Referee::RunLines("tshark -r " + capture + " -Y _ws.malformed");
    // Two requests from nickname 1 to 2 with one options word, then B's two
    // replies back.
    EXPECT_EQ((std::vector<std::string>{"1\t1\t63\t2\t1", "1\t1\t63\t2\t1", "1\t0\t63\t1\t2", "1\t0\t63\t1\t2"}), lines);
    EXPECT_TRUE(malformed.empty()) << malformed.front();
}
