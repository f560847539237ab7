// The referee of the OpenFlow 1.0 match a flow-statistics request carries:
// the 40 bytes turned to network order inside an OFPT_STATS_REQUEST of a
// flow-statistics kind, written to a capture file and read back by
// tshark's OpenFlow 1.0 dissector, field by field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "eClientID.h"
#include "eOpenFlowDevice.h"
#include "eOpenFlowFlowStatTrigger.h"
#include "eOpenFlowInterface.h"
#include "eOpenFlowMessageHandler.h"
#include "eOpenFlowResult.h"
#include "eOpenFlowServer.h"
#include "openflowMessagesTestSupport.h"
#include "testsupport/labels.h"

using openflowmessagestest::Bytes;
using openflowmessagestest::RecordingSender;

namespace {

// Appends the low `bytes` bytes of value, most significant first; higher bits are dropped. Be(out,
// 6633, 2) shifts by 8, then by 0, and adds 0x19 0xe9.
void Be(Bytes& out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
// The mirror of Be, least significant byte first. Only the pcap file's own headers use it.
void Le(Bytes& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The request's match (payload integers in the payload's order) as the
// wire's ofp_match, big-endian.
Bytes NetworkOrder(const Bytes& m)
{
    using openflowmessagestest::LE16;
    using openflowmessagestest::LE32;
    // Fields are appended in wire order, so the order of these calls is the layout. The two MAC
    // addresses are copied as 12 plain bytes because they have no byte order. The zero byte after
    // the VLAN priority and the two after the protocol are padding; without them later fields
    // would shift and the total would not reach 40.
    Bytes out;
    Be(out, LE32(m, OV_OF_MATCH_WILDCARDS), 4);
    Be(out, LE16(m, OV_OF_MATCH_IN_PORT), 2);
    out.insert(out.end(), m.begin() + OV_OF_MATCH_DL_SRC, m.begin() + OV_OF_MATCH_DL_SRC + 12);
    Be(out, LE16(m, OV_OF_MATCH_DL_VLAN), 2);
    out.push_back(m[OV_OF_MATCH_DL_VLAN_PCP]);
    out.push_back(0);
    Be(out, LE16(m, OV_OF_MATCH_DL_TYPE), 2);
    out.push_back(m[OV_OF_MATCH_NW_TOS]);
    out.push_back(m[OV_OF_MATCH_NW_PROTO]);
    Be(out, 0, 2);
    Be(out, LE32(m, OV_OF_MATCH_NW_SRC), 4);
    Be(out, LE32(m, OV_OF_MATCH_NW_DST), 4);
    Be(out, LE16(m, OV_OF_MATCH_TP_SRC), 2);
    Be(out, LE16(m, OV_OF_MATCH_TP_DST), 2);
    return out;
}

// One Ethernet/IPv4/TCP frame to port 6633 holding `payload`, in a pcap
// file of its own.
Bytes Pcap(const Bytes& payload)
{
    Bytes tcp;
    Be(tcp, 40000, 2);
    Be(tcp, 6633, 2);
    Be(tcp, 1, 4);
    Be(tcp, 0, 4);
    // Data offset 5, meaning a 20-byte header without options, with the PSH and ACK flags.
    Be(tcp, 0x5018, 2);
    Be(tcp, 65535, 2);
    Be(tcp, 0, 4);
    tcp.insert(tcp.end(), payload.begin(), payload.end());
    Bytes ip = {0x45, 0};
    // The total length counts the 20-byte IP header as well: a 56-byte request makes 76 bytes of
    // TCP and 96 here. The IP and TCP checksums are left zero.
    Be(ip, 20 + tcp.size(), 2);
    Be(ip, 1, 2);
    Be(ip, 0, 2);
    ip.insert(ip.end(), {64, 6, 0, 0, 127, 0, 0, 1, 127, 0, 0, 1});
    ip.insert(ip.end(), tcp.begin(), tcp.end());
    Bytes frame(12, 0);
    frame.insert(frame.end(), {0x08, 0x00});
    frame.insert(frame.end(), ip.begin(), ip.end());
    Bytes file;
    // The magic number written little-endian tells the reader that the rest of the pcap headers
    // are little-endian too. Version 2.4, a 65535-byte snap length and link type 1 (Ethernet)
    // follow.
    Le(file, 0xa1b2c3d4, 4);
    Le(file, 2, 2);
    Le(file, 4, 2);
    Le(file, 0, 4);
    Le(file, 0, 4);
    Le(file, 65535, 4);
    Le(file, 1, 4);
    Le(file, 0, 8);
    // Captured length and original length are equal, which marks the frame as not truncated.
    Le(file, frame.size(), 4);
    Le(file, frame.size(), 4);
    file.insert(file.end(), frame.begin(), frame.end());
    return file;
}

std::string CommandOutput(const std::string& command)
{
    // The result is whatever the command printed. A command that cannot be started gives an empty
    // string, and the exit status is not looked at, so the caller judges by the text alone.
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
        ::pclose(p);
    }
    return out;
}

}  // namespace

TEST(LiveOpenFlowRequestReferee, TsharkReadsTheOpenFlow10MatchOfAFlowStatisticsRequest)
{
    if (::access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    OpenFlow::ConfigOpenFlowServer server;
    server.AddDevice(OpenFlow::ConfigOpenFlowDevice());
    server.GetDevices().GetByID(1)->AddInterface(OpenFlow::ConfigOpenFlowInterface());
    const OpenFlow::ConfigOpenFlowInterface& interface = *server.GetDevices().GetByID(1)->GetInterfaces().GetByID(1);
    OpenFlow::EFlowStatTriggerAttribute flow;
    flow.match10 = openflowmessagestest::SampleMatch10();
    RecordingSender sender(2);
    OpenFlow::OpenFlowMessageHandler handler(&sender);
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("referee");
    OpenFlow::OpenFlowMessageHandler::SessionList one(1);
    ASSERT_EQ(handler.SendFlowStatsLearnedMsg(interface, client, one, flow), OpenFlow::kResultSuccess);
    // The match is cut from the frame the handler sent, not from flow.match10, so the handler's
    // own encoding is what tshark ends up judging.
    const Bytes match = openflowmessagestest::Part(sender.frames[0], 152, 40);

    // OFPT_STATS_REQUEST (version 1, type 16), OFPST_FLOW, the match, table
    // 0xff, out_port OFPP_NONE.
    Bytes body;
    Be(body, 1, 2);
    Be(body, 0, 2);
    const Bytes wire = NetworkOrder(match);
    body.insert(body.end(), wire.begin(), wire.end());
    body.insert(body.end(), {0xff, 0, 0xff, 0xff});
    Bytes request = {1, 16};
    // The length covers the 8-byte OpenFlow header too: 8 + 4 + 40 + 4 = 56.
    Be(request, 8 + body.size(), 2);
    Be(request, 1, 4);
    request.insert(request.end(), body.begin(), body.end());

    // The process ID in the name keeps test processes running at the same time out of each other's
    // capture file.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("openflow-referee-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string pcap = (dir / "match.pcap").string();
    const Bytes file = Pcap(request);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // tshark opens the file.
    std::ofstream(pcap, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                               static_cast<std::streamsize>(file.size()));
    // The -e options set the column order of the expected line. Errors and warnings are discarded
    // so that only the fields are compared.
    const std::string command =
        "/usr/bin/tshark -n -r " + pcap +
        " -d tcp.port==6633,openflow -T fields -E separator=, -e openflow_1_0.type -e openflow.stats.type"
        " -e openflow.wildcards -e openflow.in_port -e openflow.eth_src -e openflow.eth_dst -e openflow.dl_vlan"
        " -e openflow.dl_vlan_pcp -e openflow.ofp_match.dl_type -e openflow.ofp_match.tos"
        " -e openflow.ofp_match.nw_proto -e openflow.ofp_match.source_addr -e openflow.ofp_match.dest_addr"
        " -e openflow.ofp_match.source_port -e openflow.ofp_match.dest_port 2>/dev/null";
    ASSERT_TRUE(testsupport::RequireLiveLabelForCommand(command));
    const std::string read = CommandOutput(command);
    // Removed before the comparison, so a mismatch leaves no capture behind.
    std::filesystem::remove_all(dir);
    // Wildcards 3145968 is 0x3000f0, and Ethernet type 2048 is 0x0800, IPv4. A field left in
    // payload order would show up here as a different number.
    EXPECT_EQ(read, "16,1,3145968,3,00:11:22:33:44:55,66:77:88:99:aa:bb,100,5,2048,4,6,10.0.0.1,192.168.1.2,1024,80\n");
}
