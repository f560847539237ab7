// Referee: BGP-LS attribute cells, PMSI tunnel texts and EVPN and MVPN
// route cells against tshark's BGP dissector, for UPDATEs that scapy
// builds. The daemon carries a
// BGP-LS TLV's value as the attribute holds it, so the records here take
// the very value bytes tshark reads.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bgpLearnedLinkStateRecords.h"
#include "bgpLearnedMvpnRecords.h"
#include "bgpLearnedReferee.h"
#include "bgpLearnedTestSupport.h"
#include "testsupport/sourceTree.h"

using namespace bgplearned_test;
using namespace bgplearned_referee;

namespace linkstate_referee {

// tshark's fields of each packet, one line per packet.
std::vector<std::string> Fields(const std::string& pcap, const std::string& field)
{
    // RunCommand hands the exit status back through this variable, and a failed tshark run is
    // reported without ending the test here, because a function that returns a value cannot use
    // ASSERT.
    int status = 0;
    // Port 179 is decoded as BGP explicitly, and occurrence=a prints every occurrence of a field
    // within a packet. A packet without the field still prints an empty line, so a line's index is
    // its packet's index. Warnings go to /dev/null so that they cannot shift the lines.
    const std::string out = RunCommand("tshark -n -r " + pcap + " -d tcp.port==179,bgp -T fields -E occurrence=a -e " +
                                           field + " 2>/dev/null",
                                       status);
    EXPECT_EQ(status, 0) << "tshark is needed for this test";
    std::vector<std::string> lines;
    // The added newline gives at least one line even for empty output, so at(0) finds an empty
    // text instead of throwing.
    std::istringstream in(out + "\n");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// An IPv4 address text's four bytes; zeros for a text that is none.
Bytes Address4(const std::string& text)
{
    // inet_pton leaves its destination untouched when the text does not parse, so the zeros set
    // here are what the caller then gets, along with a recorded failure.
    Bytes b(4, 0);
    EXPECT_EQ(inet_pton(AF_INET, text.c_str(), b.data()), 1) << text;
    return b;
}

// "00:11:...": the bytes of a colon-separated hex text.
Bytes ColonHex(std::string text)
{
    // The erase-remove pair drops the separators, so "00:1a" reaches FromHex as "001a".
    text.erase(std::remove(text.begin(), text.end(), ':'), text.end());
    return FromHex(text);
}

TEST(LiveBgpLearnedLinkStateReferee, AttributeCellsAndTunnelTextsAsTsharkReadsThem)
{
    if (geteuid() != 0) GTEST_SKIP() << "the referees run as root only";
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char dirTemplate[] = "/tmp/bgplearned-ls-referee-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string pcap = std::string(dirTemplate) + "/ls.pcap";
    int status = 0;
    const std::string script = testsupport::SourcePath("protoemu/bgp/learned/tests/data/bgp_ls_pmsi.py");
    // The script gets the capture's path as its argument and prints the TLV values. Standard error
    // is merged into the output so that a failure's reason appears in the assertion below.
    const std::string printed = RunCommand("/usr/bin/python3 " + script + " " + pcap + " 2>&1", status);
    ASSERT_EQ(status, 0) << "python3 with scapy is needed for this test: " << printed;
    std::map<uint16_t, Bytes> values;
    std::istringstream lines(printed);
    // Each pair is a decimal TLV type and its value in hex. The loop ends at the first token that
    // is no number, or at the end of the output.
    for (unsigned type = 0; lines >> type;) {
        std::string hex;
        lines >> hex;
        values[static_cast<uint16_t>(type)] = FromHex(hex);
    }
    // The records below look their values up with operator[], which would quietly insert empty
    // bytes for a missing type, so the count is checked first.
    ASSERT_EQ(values.size(), 5u) << printed;

    LsLinkHead h;
    h.protocol = 2;
    // The link and the node both become rows of "LinkStateLearnedInfo" in record order: row 0 is
    // the link, row 1 the node. The prefix goes to its own table. The count of 3 given to LsAnswer
    // must match this list.
    const Bytes records = Concat({
        LsLink(h, {{1089, values[1089]}, {1095, values[1095]}, {1099, values[1099]}}),
        LsNode(2, {0, 0, 0, 0, 0, 1}, {{1034, values[1034]}}),
        LsPrefix(false, 2, {0, 0, 0, 0, 0, 1}, 32, {10, 0, 0, 1}, {{1158, values[1158]}}),
    });
    const auto answers = Decode(LsAnswer(3, records));
    ASSERT_EQ(answers.size(), 1u);
    const TableCells& links = answers[0].tables.at("LinkStateLearnedInfo");
    ASSERT_EQ(links.rows.size(), 2u);
    const TableCells& prefixes = answers[0].tables.at("linkStateIPv4LearnedInfo");
    ASSERT_EQ(prefixes.rows.size(), 1u);

    // tshark shows a bandwidth in Mbit/s; the table its whole bytes per second.
    const double mbits = std::stod(Fields(pcap, "bgp.ls.bandwidth_value").at(0));
    // One Mbit/s is 125000 bytes per second, so 8 Mbit/s gives 1000000. The small addend keeps a
    // product that lands just under a whole number from being floored one too low.
    const auto bytesPerSecond = static_cast<uint32_t>(std::floor(mbits * 125000.0 + 1e-6));
    EXPECT_EQ(links.At(0, "linkStateTEMaximumBandwidth"), std::to_string(bytesPerSecond));
    // The metric's text is parsed as hex, with or without a 0x prefix, and compared as decimal:
    // "0x0a" would have to appear as "10".
    EXPECT_EQ(links.At(0, "linkStateMetric"),
              std::to_string(std::stoul(Fields(pcap, "bgp.ls.tlv.metric_value").at(0), nullptr, 16)));
    EXPECT_EQ(links.At(0, "linkStateSegmentRoutingSIDOrLabel"), Fields(pcap, "bgp.ls.sr.tlv.adjacency.sid.label").at(0));
    // The V flag makes the SID a label (kind 1).
    EXPECT_EQ(links.At(0, "linkStateSRLabelOrSidType"), Fields(pcap, "bgp.ls.sr.tlv.adjacency.sid.flags.v").at(0));
    const unsigned start = std::stoul(Fields(pcap, "bgp.ls.sr.tlv.capabilities.sid.label").at(0));
    const unsigned size = std::stoul(Fields(pcap, "bgp.ls.sr.tlv.capabilities.range_size").at(0));
    // The range's end is inclusive, hence the minus one: a start of 16000 and a size of 8000 read
    // "16000-23999".
    EXPECT_EQ(links.At(1, "linkStateSRGB"), std::to_string(start) + "-" + std::to_string(start + size - 1));
    // The node's SID cell repeats the first label of its block.
    EXPECT_EQ(links.At(1, "linkStateSegmentRoutingSIDOrLabel"), std::to_string(start));
    EXPECT_EQ(prefixes.At(0, "linkStateSegmentRoutingSIDOrLabel"), Fields(pcap, "bgp.ls.sr.tlv.prefix.sid.label").at(0));

    // The tunnels of the second and third UPDATE, in the daemon's layout.
    const std::string p2mp = Fields(pcap, "bgp.update.path_attribute.pmsi.rsvp.id").at(1);  // shown as an address
    const std::string tunnelId = Fields(pcap, "bgp.update.path_attribute.pmsi.rsvp.tunnel_id").at(1);
    const std::string ext = Fields(pcap, "bgp.update.path_attribute.pmsi.rsvp.ext_tunnel_idv4").at(1);
    const std::string ingress = Fields(pcap, "bgp.update.path_attribute.pmsi.ingress_rep_ip").at(2);
    // tshark prints this ID as an address while the table prints a plain number, so the four
    // address bytes are loaded as one 32-bit value.
    const uint32_t p2mpId = EmProto_Wire::Load32(Address4(p2mp).data());
    const Bytes extBytes = Address4(ext);
    const Bytes ingressBytes = Address4(ingress);
    const Bytes rd = Rd0(100, 1);
    // Both routes share the route distinguisher and the address, so only their tunnels tell the
    // rows apart: row 0 is RSVP, row 1 ingress replication.
    const auto mvpn = Decode(MvpnAnswer(1, 2,
                                        Concat({
                                            MvpnIPmsi(rd, {192, 0, 2, 1},
                                                      MvpnRsvp(100, static_cast<uint16_t>(std::stoul(tunnelId)), p2mpId, extBytes)),
                                            MvpnIPmsi(rd, {192, 0, 2, 1}, MvpnIngress(5, 2, ingressBytes)),
                                        })));
    ASSERT_EQ(mvpn.size(), 1u);
    const TableCells& t = mvpn[0].tables.at("mvpnIPmsiADRouteTable");
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.At(0, "tunnelId"),
              "<Ext. Tunnel ID: " + ext + ", Tunnel ID: " + tunnelId + ", P2MP ID: " + std::to_string(p2mpId) + ">");
    EXPECT_EQ(t.At(1, "tunnelId"), "<IP: " + ingress + ">");
    // Types 1 (RSVP-TE P2MP) and 6 (ingress replication) confirm that the captured packets carry
    // the same kinds of tunnel as the records built above.
    EXPECT_EQ(Fields(pcap, "bgp.update.path_attribute.pmsi.tunnel.type").at(1), "1");
    EXPECT_EQ(Fields(pcap, "bgp.update.path_attribute.pmsi.tunnel.type").at(2), "6");

    // The EVPN MAC/IP route of the fourth UPDATE.
    MacIpBody m;
    // The record is rebuilt from tshark's own reading of packet index 3, then decoded and compared
    // with the same fields again. A cell thus matches only if both readers agree on the value and
    // on its text.
    m.mac = ColonHex(Fields(pcap, "bgp.evpn.nlri.mac_addr").at(3));
    m.esi = ColonHex(Fields(pcap, "bgp.evpn.nlri.esi").at(3));
    m.tag = static_cast<uint32_t>(std::stoul(Fields(pcap, "bgp.evpn.nlri.etag").at(3)));
    m.label1 = static_cast<int>(std::stoul(Fields(pcap, "bgp.evpn.nlri.mpls_ls1").at(3)));
    m.ipPresent = 1;
    m.ip = Address4(Fields(pcap, "bgp.evpn.nlri.ip.addr").at(3));
    const auto evpn = Decode(EvpnAnswer(1, MacIp(m)));
    ASSERT_EQ(evpn.size(), 1u);
    const TableCells& e = evpn[0].tables.at("evpnMacIpTable");
    ASSERT_EQ(e.rows.size(), 1u);
    EXPECT_EQ(e.At(0, "macAddress"), Fields(pcap, "bgp.evpn.nlri.mac_addr").at(3));
    EXPECT_EQ(e.At(0, "ethernetTag"), Fields(pcap, "bgp.evpn.nlri.etag").at(3));
    EXPECT_EQ(e.At(0, "label1"), Fields(pcap, "bgp.evpn.nlri.mpls_ls1").at(3));
    EXPECT_EQ(e.At(0, "iP"), Fields(pcap, "bgp.evpn.nlri.ip.addr").at(3));
    std::string esi = Fields(pcap, "bgp.evpn.nlri.esi").at(3);
    // The table writes the ESI's bytes in upper case with spaces between them, so tshark's "00:1a"
    // must become "00 1A" before the comparison.
    std::replace(esi.begin(), esi.end(), ':', ' ');
    // The unsigned char parameter matters because toupper is undefined for negative values other
    // than EOF.
    std::transform(esi.begin(), esi.end(), esi.begin(), [](unsigned char ch) { return std::toupper(ch); });
    EXPECT_EQ(e.At(0, "esi"), esi);

    // The MVPN source active route of the fifth.
    const std::string source = Fields(pcap, "bgp.mcast_vpn_nlri_source_addr_ipv4").at(4);
    const std::string group = Fields(pcap, "bgp.mcast_vpn_nlri_group_addr_ipv4").at(4);
    // Route type 5 is Source Active. Checking it first shows that the source and group were taken
    // from the intended packet.
    EXPECT_EQ(Fields(pcap, "bgp.mcast_vpn_nlri_route_type").at(4), "5");
    const auto active = Decode(MvpnAnswer(1, 1, MvpnSourceActive(rd, Address4(source), Address4(group))));
    ASSERT_EQ(active.size(), 1u);
    const TableCells& sa = active[0].tables.at("mvpnSourceActiveADRouteTable");
    ASSERT_EQ(sa.rows.size(), 1u);
    EXPECT_EQ(sa.At(0, "source"), source);
    EXPECT_EQ(sa.At(0, "group"), group);
    // rmdir removes only an empty directory, so the capture has to go first.
    std::remove(pcap.c_str());
    rmdir(dirTemplate);
}

}  // namespace linkstate_referee
