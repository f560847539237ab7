// The referee of the peer-flag cells: scapy builds an RFC 5880 control
// packet with one flag bit set, tshark names the bit it reads, and the
// "recvdPeerFlags" cell of a learned record holding that packet's flag
// octet says "=1" for the same flag and for no other.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "eBFDProtocolHandler.h"
#include "ov_wire_bfd.h"
#include "recordingCPFMessaging.h"
#include "testsupport/netlab.h"
#include "testsupport/portLab.h"
#include "testsupport/temporaryRoot.h"

namespace {

struct FlagCase {
    const char* scapy;    // the flag's name in scapy's BFD layer
    const char* tshark;   // tshark's field
    const char* cell;     // what the cell says when it is set
};

}  // namespace

TEST(LiveBFDFlags, TsharkReadsTheBitsTheCellsName)
{
    if (::geteuid() != 0) GTEST_SKIP() << "the live referee runs as root";
    if (::access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    if (testsupport::Shell("/usr/bin/python3 -c 'import scapy.contrib.bfd'") != 0) {
        GTEST_SKIP() << "scapy's BFD layer is not available";
    }
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-bfd-flags"};
    const FlagCase cases[] = {{"P", "bfd.flags.p", "P=1|"}, {"F", "bfd.flags.f", "F=1|"},
                              {"C", "bfd.flags.c", "C=1|"}, {"A", "bfd.flags.a", "A=1|"},
                              {"D", "bfd.flags.d", "D=1|"}};
    const std::string fields = " -e bfd.flags.p -e bfd.flags.f -e bfd.flags.c -e bfd.flags.a -e bfd.flags.d";
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.scapy);
        const std::string pcap = temporary.Path() + "/" + c.scapy + ".pcap";
        // Up (state 3), the one flag, to UDP 3784 (RFC 5881).
        const std::string script =
            "from scapy.all import *\nfrom scapy.contrib.bfd import BFD\n"
            "p = Ether()/IP(src='192.0.2.1', dst='192.0.2.2')/UDP(sport=49152, dport=3784)/"
            "BFD(sta=3, flags='" + std::string(c.scapy) + "', my_discriminator=1, your_discriminator=2)\n"
            "wrpcap('" + pcap + "', [p])\n"
            "print('%02x' % bytes(p[BFD])[1])\n";
        int status = 0;
        const std::string octet = testsupport::Output("/usr/bin/python3 -c \"" + script + "\"", &status);
        ASSERT_EQ(status, 0) << octet;
        const unsigned flags = std::stoul(octet, nullptr, 16);
        const std::string read = testsupport::Output("tshark -r " + pcap + " -T fields" + fields, &status);
        ASSERT_EQ(status, 0) << read;
        // tshark's five fields, P F C A D, each 1 or 0 (or True/False).
        std::vector<bool> set;
        for (std::size_t at = 0; at < read.size();) {
            const std::size_t end = read.find_first_of("\t\n", at);
            const std::string field = read.substr(at, end - at);
            set.push_back(field == "1" || field == "True");
            at = end == std::string::npos ? read.size() : end + 1;
        }
        ASSERT_GE(set.size(), 5u) << read;

        // The cell of a record holding that octet.
        testsupport::PortLab<BFD::ConfigBFDServer> lab(3, "BFD");
        lab.port.SetCPFMode();
        BFD::BFDProtocolHandler handler(&lab.port, &lab.stats);
        testsupport::RecordingCPFScope cpf;
        std::vector<uint8_t> reply(OV_BFD_LRP_RECORDS + OV_BFD_SR_LEN, 0);
        reply[OV_BFD_LRP_COUNT + 1] = 1;
        reply[OV_BFD_LRP_RECORDS + OV_BFD_SR_PEER_FLAGS] = static_cast<uint8_t>(flags);
        handler.SendLearnedToClient(reply.data(), reply.size());
        const auto learned = cpf.recorder.Learned();
        ASSERT_EQ(learned.size(), 2u);
        const std::string& xml = learned[0].xml;
        const char* names[] = {"P=", "F=", "C=", "A=", "D="};
        for (std::size_t i = 0; i < 5; ++i) {
            const std::string expected = std::string(names[i]) + (set[i] ? "1" : "0") + "|";
            EXPECT_NE(xml.find(expected), std::string::npos) << expected << " in " << xml;
        }
        EXPECT_TRUE(set[static_cast<std::size_t>(&c - cases)]) << "tshark reads the flag scapy set";
        EXPECT_NE(xml.find(c.cell), std::string::npos);
    }
}
