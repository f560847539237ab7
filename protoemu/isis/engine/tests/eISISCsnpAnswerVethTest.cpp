// A point-to-point neighbour played by scapy over a veth pair
// (data/csnp_peer.py) and our router of both levels, which keeps only the
// headers of what it learns and floods only its own LSPs: the neighbour
// floods in a third system's LSP at each level, then sends a CSNP that
// lacks it. ISO 10589 7.3.15.2 c: the LSP goes back to the neighbour, as
// the octets that arrived.
#include <gtest/gtest.h>

#include <fstream>

#include "isisLiveFrrLab.h"
#include "isisTestSupport.h"

namespace isiscsnpanswer_test {

using namespace isislivefrr_test;
using Bytes = std::vector<unsigned char>;

// The third system's zeroth LSP, as the script names it.
const EIsisLspId kThird(EIsisRouterId(0x19216800, 0x9577), 0, 0);
const char* const kThirdFilter = "isis.lsp.lsp_id == 19:21:68:00:95:77:00:00";

struct Form {
    const char* name;
    const char* script;  // the CSNP's form in data/csnp_peer.py
};

void PrintTo(const Form& form, std::ostream* out) { *out << form.name; }

class LiveISISCsnpAnswerVeth : public testing::TestWithParam<Form> {};

OurSettings BothLevelsPointToPoint()
{
    OurSettings ours;
    ours.levels = EISISInterface::kLevel12;
    ours.pointToPoint = true;
    ours.threeWay = true;
    ours.report = [](EISISLinkStateDB& db, EISISStateMachine&) { return DescribeLsps(db); };
    return ours;
}

// The octets the script flooded, by level.
std::map<int, Bytes> Flooded(const std::string& path)
{
    std::map<int, Bytes> out;
    std::ifstream in(path);
    int level = 0;
    std::string hex;
    while (in >> level >> hex) {
        const EmProto_EBlob b = IsisTest::Bytes(hex);
        out[level] = Bytes(b.GetData(), b.GetData() + b.GetSize());
    }
    return out;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_P(LiveISISCsnpAnswerVeth, TheLspTheCsnpLacksGoesBackAsItArrivedAtBothLevels)
{
    if (const std::string why = testsupport::NetLabUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    if (testsupport::Shell("/usr/bin/python3 -c 'import scapy.contrib.isis'") != 0) {
        GTEST_SKIP() << "scapy's IS-IS layers are not available";
    }
    Lab lab;
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    testsupport::NetLab& net = lab.Net();
    ASSERT_TRUE(lab.StartCapture());
    lab.StartOurs(BothLevelsPointToPoint());
    const std::string script =
        "/usr/bin/python3 " + testsupport::SourcePath("protoemu/isis/engine/tests/data/csnp_peer.py");
    const std::vector<std::string> hellos = {"/usr/bin/python3",
                                             testsupport::SourcePath("protoemu/isis/engine/tests/data/csnp_peer.py"),
                                             "hellos", "vF", kOurMac};
    const pid_t peer = net.Spawn("F", hellos, net.Dir() + "/hellos.out");
    ASSERT_GT(peer, 0);

    // The three-way adjacency is up at both levels.
    std::string status;
    bool peerEnded = false;
    ASSERT_TRUE(WaitFor(
        [&] {
            status = lab.Status();
            peerEnded = net.Ended(peer);
            return peerEnded || Count(status, "threeway 0") == 2;
        },
        std::chrono::seconds(40)))
        << status;
    ASSERT_FALSE(peerEnded) << "the neighbour's hellos ended: " << testsupport::Output("cat " + net.Dir() + "/hellos.out");

    const std::string octets = net.Dir() + "/third.hex";
    ASSERT_EQ(0, testsupport::Shell(net.In("F") + script + " lsps vF " + kOurMac + " " + octets));
    const std::map<int, Bytes> flooded = Flooded(octets);
    ASSERT_EQ(2u, flooded.size()) << "the script wrote the LSPs it flooded";
    ASSERT_TRUE(WaitFor(
        [&] {
            status = lab.Status();
            return status.find("lsp L1 " + kThird.ToHexString() + "seq 5 ") != std::string::npos &&
                   status.find("lsp L2 " + kThird.ToHexString() + "seq 5 ") != std::string::npos;
        },
        std::chrono::seconds(20)))
        << "we hold the third system's LSPs\n"
        << status;

    ASSERT_EQ(0, testsupport::Shell(net.In("F") + script + " csnp vF " + kOurMac + " " + GetParam().script));
    for (int type : {18, 20}) {
        EXPECT_TRUE(net.WaitForCapture(std::string(kThirdFilter) + " && isis.type == " + std::to_string(type), 1,
                                       std::chrono::seconds(20)))
            << "no LSP of PDU type " << type << " of the third system came back\n"
            << lab.Status();
    }
    const std::string pcapng = lab.StopCapture();
    net.Stop(peer);
    EXPECT_EQ(0, lab.StopOurs());

    // The copies that came back, each as it arrived but for the lifetime
    // it has aged by, the one field its checksum does not cover.
    const std::string pcap = net.Dir() + "/ours.pcap";
    ASSERT_EQ(0, testsupport::Shell("tshark -r " + pcapng + " -F pcap -w " + pcap));
    std::map<int, size_t> copies;
    for (const EmProto_EBlob& b : IsisTest::PcapPdus(pcap)) {
        const Bytes pdu(b.GetData(), b.GetData() + b.GetSize());
        if (pdu.size() < 20 || (pdu[4] != 18 && pdu[4] != 20)) continue;
        EIsisRouterId system;
        system.FromBytes(pdu.data() + 12);
        if (EIsisLspId(system, pdu[18], pdu[19]) != kThird) continue;
        const int level = pdu[4] == 18 ? 1 : 2;
        SCOPED_TRACE("level " + std::to_string(level));
        const Bytes& sent = flooded.at(level);
        ASSERT_EQ(sent.size(), pdu.size());
        EXPECT_LE(pdu[10] << 8 | pdu[11], sent[10] << 8 | sent[11]);
        Bytes same = pdu;
        same[10] = sent[10];
        same[11] = sent[11];
        EXPECT_EQ(IsisTest::Hex(EmProto_EBlob(sent.data(), static_cast<unsigned>(sent.size()))),
                  IsisTest::Hex(EmProto_EBlob(same.data(), static_cast<unsigned>(same.size()))));
        ++copies[level];
    }
    EXPECT_GE(copies[1], 1u);
    EXPECT_GE(copies[2], 1u);
}

INSTANTIATE_TEST_SUITE_P(Csnps, LiveISISCsnpAnswerVeth,
                         testing::Values(Form{"RangeHoldsItListsAnother", "omitting"},
                                         Form{"EmptyDatabase", "empty"}),
                         [](const testing::TestParamInfo<Form>& row) { return std::string(row.param.name); });

}  // namespace isiscsnpanswer_test
