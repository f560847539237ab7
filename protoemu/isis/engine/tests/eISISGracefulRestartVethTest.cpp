// A restarting point-to-point neighbour, played by scapy over a veth in a
// network namespace, and our level-1 engine as its helper (RFC 5306 3.2):
// the restart request is acknowledged in exactly one hello, naming the
// neighbour with the time it has left, and our CSNPs follow at once.
// (FRR 8.4's isisd sends no restart TLV, so it cannot play the neighbour.)
#include <gtest/gtest.h>

#include <net/if.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include "eRefereeSupport.h"
#include "isisEngineTestSupport.h"
#include "testsupport/eventually.h"
#include "testsupport/netlab.h"
#include "testsupport/sourceTree.h"

namespace {

using namespace isisengine_test;

// Runs one restart exchange in two halves: a child in a network namespace drives the engine on t0
// while a Python script plays the neighbour on t1, and the test body judges the result. The child
// reports through its return code and a file of name and value pairs. The test reads that file,
// waits until the capture holds as many frames as the child says it sent, stops the capture and
// only then decodes it with tshark. The MAC below ties the interface, the port item, the script
// and the capture filter together.
constexpr const char* kHelperMac = "02:00:00:00:00:01";

// The child's work in the lab's namespace: the engine on t0, scapy on t1.
int RunHelperOnVeth(const std::string& results)
{
    EngineLab lab;
    EISISRouter& router = lab.port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x00, 0x01});
    const unsigned char area[] = {0x49, 0x00, 0x01};
    router.GetAreaAddressList().Add(EmProto_EBlob(area, 3));
    router.SetGracefulRestart(true);
    router.SetRestartMode(3);
    lab.port.ConnectItem(1, kHelperMac, nullptr, "t0-item");
    EISISInterface& iface = lab.port.Interface(1);
    // Point-to-point makes the hellos PDU type 17, the type the parent searches the decoded rows
    // for.
    iface.SetNetworkType(ELSInterface::kNetworkPointToPoint);
    iface.SetAutoAdjustArea(false);
    iface.SetAutoAdjustProtocols(false);
    EISISStateMachine& e = lab.Make(1);
    const int index = static_cast<int>(if_nametoindex("t0"));
    e.OnInterfaceUp("t0", 1500, index, EISISStateMachine::kHardwareEthernet, EmProto_EIPMaskedAddress());
    if (!e.listenerRegistered) return 2;
    const std::string script = testsupport::SourcePath("protoemu/isis/engine/tests/data/restart_neighbour.py");
    if (testsupport::Shell("/usr/bin/python3 " + script + " t1 " + kHelperMac) != 0) return 3;
    // The script has ended by now, but its hellos may still be on their way into the queue. The
    // outcome of the wait is not tested here; a shortfall shows up in the count written as
    // "heard".
    testsupport::Eventually([&] { return lab.lsdb->Queued() >= 2; }, std::chrono::seconds(10));
    const size_t heard = lab.lsdb->Queued();
    lab.lsdb->Pump();
    // The next periodic hello.
    e.SendHello();
    std::ofstream out(results);
    out << "heard " << heard << "\n";
    out << "received " << lab.Link(EISISStateMachine::kLinkHellosReceived) << "\n";
    out << "rejected " << lab.Link(EISISStateMachine::kLinkHellosRejected) << "\n";
    out << "neighbours " << e.neighbours.size() << "\n";
    // The emptiness test guards front(), and a bool streams as 1 or 0, which the parent reads back
    // as a number.
    out << "up " << (!e.neighbours.empty() && e.neighbours.front()->GetState() == EISISNeighbor::kStateUp) << "\n";
    out << "restarting " << (!e.neighbours.empty() && e.neighbours.front()->neighborRestarting != 0) << "\n";
    e.Stop();
    // Every PDU the engine sent, for the capture to see before it ends.
    long pdus = 0;
    // Read after Stop, so a PDU sent on the way down is in the total as well. All four kinds count
    // because the capture filter takes any IS-IS frame from our address, not only hellos.
    for (int32_t id : {EISISStateMachine::kLinkHellosSent, EISISStateMachine::kLinkLspsSent,
                       EISISStateMachine::kLinkCsnpsSent, EISISStateMachine::kLinkPsnpsSent}) {
        pdus += lab.Link(id);
    }
    out << "sent " << pdus << "\n";
    return 0;
}

}  // namespace

TEST(LiveISISRestartHelperVeth, ARestartingNeighbourGetsOneAcknowledgementThenOurCsnps)
{
    if (const std::string why = testsupport::NetLabUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    if (testsupport::Shell("/usr/bin/python3 -c 'import scapy.contrib.isis'") != 0) {
        GTEST_SKIP() << "scapy's IS-IS layers are not available";
    }
    testsupport::NetLab lab("isisrestart");
    ASSERT_TRUE(lab.AddNamespace("N") && lab.Veth("N", "t0", "N", "t1")) << "cannot create the network namespace";
    ASSERT_EQ(0, lab.Ip("N", std::string("link set t0 address ") + kHelperMac));
    const std::string pcap = lab.Dir() + "/isis_restart_helper.pcapng";
    // The capture starts before the child, so the engine's first hello is in it. It listens at the
    // far end of the veth, and the source filter keeps the neighbour's own frames out of the
    // count.
    ASSERT_TRUE(lab.StartCapture("N", "t1", std::string("isis and ether src ") + kHelperMac, pcap));
    const std::string results = lab.Dir() + "/results.txt";
    ASSERT_EQ(0, lab.RunInChild("N", [&] { return RunHelperOnVeth(results); }))
        << "2: not registered, 3: scapy failed; 100: no namespace";
    std::ifstream in(results);
    std::string name;
    long value = 0;
    std::map<std::string, long> values;
    while (in >> name >> value) values[name] = value;
    // Frames can reach the capture file later than they were sent, so the capture must not be
    // stopped before this wait.
    EXPECT_TRUE(lab.WaitForCapturedFrames(static_cast<std::size_t>(values["sent"])))
        << lab.CapturedFrames() << " of the " << values["sent"] << " PDUs we sent";
    lab.StopCapture();

    EXPECT_EQ(2, values["heard"]);
    EXPECT_EQ(2, values["received"]);
    EXPECT_EQ(0, values["rejected"]);
    EXPECT_EQ(1, values["neighbours"]);
    EXPECT_EQ(1, values["up"]) << "the adjacency stays up through the restart";
    EXPECT_EQ(1, values["restarting"]);

    const auto frames = Referee::RunLines("tshark -r " + pcap +
                                          " -Y isis -T fields -e isis.type -e isis.hello.clv_restart_flags.ra"
                                          " -e isis.hello.clv_restart.neighbor -e isis.hello.clv_restart.remain_time");
    // The row count stands for "not found": with no acknowledgement the ASSERT_LT below fails
    // before any row past the end is read.
    size_t acknowledgement = frames.size();
    int acknowledgements = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Rows are tab-separated in the order of the -e options, so this prefix means a
        // point-to-point hello with the acknowledgement flag set.
        if (frames[i].rfind("17\t1\t", 0) == 0) {
            ++acknowledgements;
            acknowledgement = i;
            EXPECT_EQ("17\t1\t1921.6800.3043\t30", frames[i]);
        }
    }
    EXPECT_EQ(1, acknowledgements) << testing::PrintToString(frames);
    // Two more rows are needed after the acknowledgement: the CSNP and a later hello.
    ASSERT_LT(acknowledgement + 2, frames.size()) << testing::PrintToString(frames);
    EXPECT_EQ(0u, frames[acknowledgement + 1].rfind("24\t", 0)) << "the CSNP follows the acknowledgement";
    EXPECT_EQ(0u, frames.back().rfind("17\t0\t", 0)) << "the next hello acknowledges nothing";
    const auto malformed = Referee::RunLines("tshark -r " + pcap + " -Y _ws.malformed");
    EXPECT_TRUE(malformed.empty()) << malformed.front();
}
