// Our level-1 interface engine on one end of a veth pair in a network
// namespace, on the stand-in host's AF_PACKET packet layer: a neighbour
// played by scapy sends hellos, PSNPs, LSPs, an unknown PDU and an MTU
// probe, which the engine accepts, refuses or drops as its checks say; then
// the engine sends PDUs of its own, which tshark's isis dissector reads.
#include <gtest/gtest.h>

#include <net/if.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "eISISLinkState.h"
#include "eISISSequence.h"
#include "eRefereeSupport.h"
#include "isisEngineTestSupport.h"
#include "testsupport/eventually.h"
#include "testsupport/netlab.h"
#include "testsupport/sourceTree.h"

namespace {

using namespace isisengine_test;
using EmProto_SimHost::PacketLayer::Listeners;

constexpr const char* kOurMac = "02:00:00:00:00:01";
// Of the eleven frames the neighbour sends, the level-2 hello is not for a
// level-1 listener.
constexpr size_t kHeardFrames = 10;

EISISClvPtr VethAreas()
{
    auto clv = std::make_unique<EISISClvAreaAddresses>();
    const unsigned char a[] = {0x49, 0x00, 0x01};
    clv->AddAreaAddress(EmProto_EBlob(a, 3));
    return ShareClv(std::move(clv));
}

// The work of the child in the lab's namespace: the engine on t0, scapy on
// t1. Writes what the engine counted to `results`; its exit status says
// where it stopped.
int RunEngineOnVeth(const std::string& results)
{
    EngineLab lab;
    EISISRouter& router = lab.port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x00, 0x01});
    router.SetLevel1AuthType(2);
    router.SetLevel1Password("lsp-key");
    const unsigned char area[] = {0x49, 0x00, 0x01};
    router.GetAreaAddressList().Add(EmProto_EBlob(area, 3));
    lab.port.ConnectItem(1, kOurMac, nullptr, "t0-item");
    EISISInterface& iface = lab.port.Interface(1);
    iface.SetAuthType(EISISInterface::kAuthPassword);
    iface.SetAuthKey("good");
    iface.SetAutoAdjustArea(false);
    iface.SetAutoAdjustProtocols(false);
    EISISStateMachine& e = lab.Make(1);
    const int index = static_cast<int>(if_nametoindex("t0"));
    e.OnInterfaceUp("t0", 1500, index, EISISStateMachine::kHardwareEthernet, EmProto_EIPMaskedAddress());
    if (!e.listenerRegistered) return 2;

    const std::string script = testsupport::SourcePath("protoemu/isis/engine/tests/data/engine_frames.py");
    if (testsupport::Shell("/usr/bin/python3 " + script + " t1 " + kOurMac) != 0) return 3;
    testsupport::Eventually([&] { return lab.lsdb->Queued() >= kHeardFrames; }, std::chrono::seconds(10));
    const size_t heard = lab.lsdb->Queued();
    lab.lsdb->Pump();

    std::ofstream out(results);
    out << "heard " << heard << "\n";
    for (int32_t id : {EISISStateMachine::kLinkHellosReceived, EISISStateMachine::kLinkHellosProcessed,
                       EISISStateMachine::kLinkHellosRejected, EISISStateMachine::kLinkPsnpsReceived,
                       EISISStateMachine::kLinkPsnpsProcessed, EISISStateMachine::kLinkPsnpsRejected,
                       EISISStateMachine::kLinkLspsReceived, EISISStateMachine::kLinkLspsProcessed,
                       EISISStateMachine::kLinkLspsRejected, EISISStateMachine::kLinkUnknownReceived}) {
        out << "link" << id << " " << lab.Link(id) << "\n";
    }
    out << "mtuAcks " << EmProto_SimHost::PacketLayer::SentFrames().size() << "\n";

    // PDUs of our own: a PSNP, a CSNP and an LSP, the last two with the
    // level's HMAC-MD5.
    EISISPartialSequenceL1 psnp;
    psnp.SetSourceId(EIsisRouterId(0x19216800, 0x0001));
    EISISCompleteSequenceL1 csnp;
    csnp.SetSourceId(EIsisRouterId(0x19216800, 0x0001));
    csnp.GetEndLspId() = EIsisLspId(EIsisRouterId(0xFFFFFFFF, 0xFFFF), 0xFF, 0xFF);
    csnp.SetAuthType(EISISAuthSettings::kHmacMd5);
    csnp.SetAuthKey("lsp-key");
    EISISLinkStateL1 lsp;
    lsp.SetLspId(EIsisLspId(EIsisRouterId(0x19216800, 0x0001), 0, 0));
    lsp.SetSequenceNumber(3);
    // A checksum field of 0 would send the lifetime as 0 (a purge); the
    // encoder fills the field anew.
    lsp.SetChecksum(1);
    lsp.SetRemainingLifetime(1200);
    lsp.SetAuthType(EISISAuthSettings::kHmacMd5);
    lsp.SetAuthKey("lsp-key");
    lsp.AddClv(VethAreas());
    const bool sent = e.Send(psnp) && e.Send(csnp) && e.Send(lsp);
    out << "sent " << (sent ? 1 : 0) << "\n";
    out.close();
    e.Stop();
    return e.listenerRegistered && !Listeners().empty() ? 4 : 0;
}

std::map<std::string, long> ReadResults(const std::string& path)
{
    std::map<std::string, long> values;
    std::ifstream in(path);
    std::string name;
    long value = 0;
    while (in >> name >> value) values[name] = value;
    return values;
}

}  // namespace

TEST(LiveISISEngineVeth, NeighbourFramesAreCheckedAndTsharkReadsOurs)
{
    if (const std::string why = testsupport::NetLabUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    if (testsupport::Shell("/usr/bin/python3 -c 'import scapy.contrib.isis'") != 0) {
        GTEST_SKIP() << "scapy's IS-IS layers are not available";
    }
    testsupport::NetLab lab("isisengine");
    ASSERT_TRUE(lab.AddNamespace("N") && lab.Veth("N", "t0", "N", "t1")) << "cannot create the network namespace";
    ASSERT_EQ(0, lab.Ip("N", std::string("link set t0 address ") + kOurMac));
    const std::string pcap = lab.Dir() + "/isis_engine_veth.pcapng";
    ASSERT_TRUE(lab.StartCapture("N", "t1", std::string("isis and ether src ") + kOurMac, pcap));
    const std::string results = lab.Dir() + "/results.txt";
    ASSERT_EQ(0, lab.RunInChild("N", [&] { return RunEngineOnVeth(results); }))
        << "2: not registered, 3: scapy failed, 4: still registered; 100: no namespace";
    // Ours on the wire: the acknowledgement of the probe, the PSNP, the CSNP
    // and the LSP.
    EXPECT_TRUE(lab.WaitForCapturedFrames(4)) << lab.CapturedFrames() << " IS-IS frames from us";
    lab.StopCapture();

    const auto values = ReadResults(results);
    EXPECT_EQ(static_cast<long>(kHeardFrames), values.at("heard"));
    // Four hellos: one with the right area and password; one of another
    // area, one with a wrong password and one without any are refused.
    EXPECT_EQ(4, values.at("link7"));
    EXPECT_EQ(1, values.at("link12"));
    EXPECT_EQ(3, values.at("link16"));
    // The accepted hello made the neighbour an adjacency: the PSNP with a
    // good digest (in a padded frame) passes HMAC-MD5 and reaches its
    // receiver, which refuses it while the adjacency is not up yet (the
    // hello does not list us); the one without a digest is dropped before
    // it is counted.
    EXPECT_EQ(1, values.at("link10"));
    EXPECT_EQ(0, values.at("link15"));
    EXPECT_EQ(1, values.at("link19"));
    // The same for the LSPs: the one with the wrong key is dropped.
    EXPECT_EQ(1, values.at("link8"));
    EXPECT_EQ(1, values.at("link13"));
    EXPECT_EQ(0, values.at("link17"));
    EXPECT_EQ(1, values.at("link11")) << "the PDU of type 21";
    EXPECT_EQ(1, values.at("mtuAcks")) << "the probe was answered";
    EXPECT_EQ(1, values.at("sent"));

    // tshark reads what we sent: the acknowledgement of the probe, the
    // PSNP, the CSNP and the LSP, each behind the 802.3 length and LLC.
    const auto types =
        Referee::RunLines("tshark -r " + pcap + " -Y isis -T fields -e isis.type -e llc.dsap -e frame.len");
    ASSERT_EQ(4u, types.size()) << testing::PrintToString(types);
    EXPECT_EQ("28\t0xfe\t217", types[0]) << "the acknowledgement, as long as the 200-byte probe";
    EXPECT_EQ("26\t0xfe\t60", types[1]) << "padded to the Ethernet minimum";
    EXPECT_EQ(0u, types[2].rfind("24\t0xfe\t", 0));
    EXPECT_EQ(0u, types[3].rfind("18\t0xfe\t", 0));
    const auto checksum = Referee::RunLines("tshark -r " + pcap + " -Y isis.lsp -T fields -e isis.lsp.checksum.status");
    EXPECT_EQ((std::vector<std::string>{"1"}), checksum) << "the LSP's checksum is good";
    const auto malformed = Referee::RunLines("tshark -r " + pcap + " -Y _ws.malformed");
    EXPECT_TRUE(malformed.empty()) << malformed.front();
}
