// Independent referees: tshark reads a pcap of every packet and opaque
// body we encode without finding anything malformed, and scapy builds the
// same packets byte for byte and accepts ours, checksums included.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "eRefereeSupport.h"
#include "eProtocolLayers.h"
#include "ospfTestSupport.h"
#include "testsupport/sourceTree.h"

using namespace OspfTest;

namespace {

// Ethernet II + IPv4 (protocol 89) around an OSPF packet.
std::vector<unsigned char> Frame(const EmProto_EBlob& ospf)
{
    std::vector<unsigned char> f = {0x01, 0x00, 0x5e, 0x00, 0x00, 0x05, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x08, 0x00};
    const unsigned total = 20 + ospf.GetSize();
    // The total length goes in high byte first: a 44-byte OSPF packet gives 64, written 00 40. The
    // checksum bytes 10 and 11 start at zero, because the sum must be taken over a header whose
    // checksum field is zero, and are filled in afterwards.
    const unsigned char ip[20] = {0x45, 0xc0, static_cast<unsigned char>(total >> 8), static_cast<unsigned char>(total),
                                  0, 0, 0, 0, 1, 89, 0, 0, 10, 0, 0, 2, 224, 0, 0, 5};
    EmProto_EBlob header(ip, 20);
    const uint16_t c = EmProto_EIPv4::Checksum(header, 0, 20);
    header[10] = static_cast<unsigned char>(c >> 8);
    header[11] = static_cast<unsigned char>(c);
    f.insert(f.end(), header.GetData(), header.GetData() + 20);
    f.insert(f.end(), ospf.GetData(), ospf.GetData() + ospf.GetSize());
    return f;
}

// Adds a Hello with cryptographic authentication to the common corpus. Only the tshark test uses
// this list; the scapy test works on Corpus() alone.
std::vector<EmProto_EBlob> RefereeCorpus()
{
    std::vector<EmProto_EBlob> out = Corpus();
    EOSPFHello md5 = MakeHello(1);
    md5.SetAuthType(EOSPFMessage::kAuthCrypto);
    unsigned char auth[8];
    EOSPFMessage::BuildCryptoAuthData(auth, 1, 1, 16);
    md5.SetAuthData(auth);
    md5.SetKey("secret");
    out.push_back(EncodeMessage(md5));
    return out;
}

// The shell's "command -v" exits with 0 when it finds the command and takes a bare name as well as
// a full path, and the callers use both. Its output is thrown away, so the status alone decides.
bool HaveTool(const char* command)
{
    int status = 0;
    Referee::RunCommand(std::string("command -v ") + command + " >/dev/null 2>&1", status);
    return status == 0;
}

}  // namespace

TEST(LiveOSPFReferee, TsharkFindsNothingMalformed)
{
    if (!HaveTool("tshark")) GTEST_SKIP() << "tshark is not installed";
    std::vector<std::vector<unsigned char>> frames;
    for (const EmProto_EBlob& b : RefereeCorpus()) frames.push_back(Frame(b));
    const std::string dir = Referee::TempDir();
    const std::string pcap = dir + "/ospf.pcap";
    ASSERT_TRUE(Referee::WritePcap(pcap, frames));
    int status = 0;
    const std::string malformed =
        Referee::RunCommand("tshark -r " + pcap + " -Y '_ws.malformed || _ws.expert.severity >= warning' 2>/dev/null", status);
    // A tshark that failed to run would also print nothing, so the empty output below proves
    // something only together with a zero status.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(malformed, "");
    // Each frame decodes as the packet type we sent.
    const std::string types = Referee::RunCommand("tshark -r " + pcap + " -T fields -e ospf.msg 2>/dev/null", status);
    std::string expect;
    // Byte 1 of an OSPF header is the packet type, so a Hello adds "1" and a newline. The corpus
    // is built a second time here and must come out in the same order as the frames written above.
    for (const EmProto_EBlob& b : RefereeCorpus()) expect += std::to_string(b[1]) + "\n";
    EXPECT_EQ(types, expect);
    // Every LSA of the full update is read, and the opaque bodies with it.
    const std::string lsas = Referee::RunCommand(
        "tshark -r " + pcap + " -Y 'ospf.msg == 4' -T fields -E occurrence=a -e ospf.lsa 2>/dev/null", status);
    // With occurrence=a tshark prints all LS types of a packet on one comma-separated line. A
    // single line is expected, so exactly one Link State Update may be in the corpus, and its LSA
    // order matters.
    EXPECT_EQ(lsas, "1,2,3,4,5,7,9,10,10,10,10,10,11\n");
    const std::string details = Referee::RunCommand("tshark -r " + pcap + " -V -Y 'ospf.msg == 4' 2>/dev/null", status);
    // These are tshark's own field labels; finding them shows that the opaque bodies were
    // dissected and not just listed as raw data.
    for (const char* text : {"Grace Period: 120", "Router Address: 1.1.1.1", "SR-Algorithm", "SID/Label Range",
                             "Extended Prefix", "Extended Link", "Adj-SID", "Unreserved Bandwidth"}) {
        EXPECT_NE(details.find(text), std::string::npos) << text;
    }
    // After a failure the capture stays on disk for inspection. The file goes first because rmdir
    // removes only an empty directory.
    if (!HasFailure()) {
        std::remove(pcap.c_str());
        ::rmdir(dir.c_str());
    }
}

TEST(LiveOSPFReferee, ScapyBuildsTheSameBytesAndReadsOurs)
{
    if (!HaveTool("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is not installed";
    int status = 0;
    // Trying the import separately lets a missing scapy skip the test, while an error in the
    // script later on fails it.
    Referee::RunCommand("/usr/bin/python3 -c 'import scapy.contrib.ospf' 2>/dev/null", status);
    if (status != 0) GTEST_SKIP() << "scapy is not installed for /usr/bin/python3";

    // Our corpus, one packet per line; scapy rebuilds each with its own
    // checksums (packet and LSAs) and prints it again.
    const std::string dir = Referee::TempDir();
    const std::string input = dir + "/ours.hex";
    {
        // The enclosing block closes the stream, so the whole file is written out before Python
        // opens it.
        std::ofstream f(input);
        for (const EmProto_EBlob& b : Corpus()) f << HexOf(b) << "\n";
    }
    const std::string script = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/ospf_scapy.py");
    // Standard error is merged into the result so that the assertion below can show a Python
    // traceback. It also means that a stray warning would break the text comparison.
    const std::string rebuilt = Referee::RunCommand("/usr/bin/python3 " + script + " rebuild " + input + " 2>&1", status);
    ASSERT_EQ(status, 0) << rebuilt;
    std::string expect;
    for (const EmProto_EBlob& b : Corpus()) expect += HexOf(b) + "\n";
    EXPECT_EQ(rebuilt, expect);

    // Packets built by scapy from the same fields as ours.
    const std::string built = Referee::RunCommand("/usr/bin/python3 " + script + " build 2>&1", status);
    ASSERT_EQ(status, 0) << built;
    EOSPFHello hello = MakeHello(3);
    EOSPFDatabaseDescription dd;
    dd.SetRouterId(Id("1.1.1.1"));
    dd.SetOptions(0x02);
    dd.SetFlags(7);
    dd.SetSequence(4711);
    EOSPFLinkStateRequest lsr;
    lsr.SetRouterId(Id("2.2.2.2"));
    for (int i = 0; i < 3; ++i) {
        EOSPFLSRequestEntry e;
        e.lsType = 1 + i;
        e.linkStateId = Id("10.0.0.1");
        e.advertisingRouter = Id("1.1.1.1");
        lsr.requests.push_back(e);
    }
    EOSPFLinkStateUpdate lsu;
    lsu.SetRouterId(Id("1.1.1.1"));
    lsu.AddLsa(MakeRouterLsa(2));
    EOSPFLSAExternalAS e5;
    SetHeader(e5, "192.0.2.0", "1.1.1.1");
    e5.SetNetworkMask(Ip("255.255.255.0"));
    e5.SetMetricAndType(20, true);
    lsu.AddLsa(e5);
    EOSPFLinkStateAcknowledge ack;
    ack.SetRouterId(Id("1.1.1.1"));
    EOSPFLSARouter r = MakeRouterLsa(2);
    EmProto_EBlob rb;
    // An acknowledgement carries LSA headers without bodies, so the checksum has to come from a
    // full encoding. The inner Encode runs first, filling rb and returning the length that
    // ComputeChecksum covers; the header is copied into ack after that.
    r.GetHeader().lsChecksum = EOSPFLSABase::ComputeChecksum(rb, 0, r.Encode(rb, 0));
    ack.headers.push_back(r.GetHeader());
    std::string ours;
    // The outputs are compared as one text, so this order must be the one in which the script
    // prints its packets.
    for (EOSPFMessage* m : std::vector<EOSPFMessage*>{&hello, &dd, &lsr, &lsu, &ack}) {
        ours += HexOf(EncodeMessage(*m)) + "\n";
    }
    EXPECT_EQ(built, ours);
    std::remove(input.c_str());
    ::rmdir(dir.c_str());
}
