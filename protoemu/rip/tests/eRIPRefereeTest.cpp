// An independent referee: tshark reads a pcap of every RIP encoding the
// codec writes (requests and responses of both versions, a full message,
// authentication), behind the IPv4 and UDP headers the RIP stack builds,
// and finds nothing malformed and every field as it was meant.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "eRIPDescriptor.h"
#include "eRIPMessage.h"
#include "eRIPStack.h"
#include "eRefereeSupport.h"
#include "ripTestSupport.h"

using namespace EmProto_eHal::RIP;

namespace {

bool HaveTshark()
{
    int status = 0;
    Referee::RunCommand("command -v tshark >/dev/null 2>&1", status);
    return status == 0;
}

Entry RefereeRoute(const char* network, unsigned length, uint32_t metric)
{
    Entry e;
    e.SetNetwork(riptest::Net(network, length));
    e.SetMetric(metric);
    return e;
}

// Ethernet II around the IPv4 packet the stack builds for the router
// 10.0.0.1/24 sending `m` to the group.
std::vector<unsigned char> RefereeFrame(const Message& m)
{
    EmProto_EBlob payload;
    m.Encode(payload, 0);
    Stack stack;
    Descriptor d(riptest::Net("10.0.0.1", 24));
    EmProto_EBlob packet;
    EXPECT_TRUE(stack.BuildPacket(packet, &d, payload));
    std::vector<unsigned char> frame = {0x01, 0x00, 0x5e, 0x00, 0x00, 0x09, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x08, 0x00};
    frame.insert(frame.end(), packet.GetData(), packet.GetData() + packet.GetSize());
    return frame;
}

std::vector<std::string> Fields(const std::string& pcap, const std::string& field)
{
    return Referee::RunLines("tshark -r " + pcap + " -T fields -E occurrence=a -E aggregator=, -e " + field);
}

}  // namespace

TEST(LiveRIPReferee, TsharkReadsEveryEncodingAsMeant)
{
    if (!HaveTshark()) GTEST_SKIP() << "tshark is not installed";
    Message full;
    full.SetHeader(kCommandResponse, 2);
    for (int i = 0; i < 25; ++i) {
        full.AddEntry(RefereeRoute(("20.0." + std::to_string(i) + ".0").c_str(), 24, 1 + i % 16));
    }
    Message password;
    password.SetHeader(kCommandResponse, 2);
    password.SetAuthentication(true, "abcde");
    password.AddEntry(RefereeRoute("10.1.0.0", 16, 2));
    Message v1;
    v1.SetHeader(kCommandResponse, 1);
    Entry classful;
    classful.SetNetwork(riptest::Ip("10.0.0.0"), EmProto_EIPAddress());
    classful.SetMetric(16);
    v1.AddEntry(classful);
    const GeneralRequest request1(1), request2(2);
    const std::vector<const Message*> messages = {&full, &password, &v1, &request1, &request2};

    const std::string dir = Referee::TempDir();
    const std::string pcap = dir + "/rip.pcap";
    std::vector<std::vector<unsigned char>> frames;
    for (const Message* m : messages) frames.push_back(RefereeFrame(*m));
    ASSERT_TRUE(Referee::WritePcap(pcap, frames));

    int status = 0;
    const std::string bad = Referee::RunCommand(
        "tshark -r " + pcap + " -Y '_ws.malformed || _ws.expert.severity >= warning' 2>/dev/null", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(bad, "") << "tshark finds these malformed";

    EXPECT_EQ(Fields(pcap, "rip.command"), (std::vector<std::string>{"2", "2", "2", "1", "1"}));
    EXPECT_EQ(Fields(pcap, "rip.version"), (std::vector<std::string>{"2", "2", "1", "1", "2"}));
    EXPECT_EQ(Fields(pcap, "udp.srcport"), std::vector<std::string>(5, "520"));
    EXPECT_EQ(Fields(pcap, "ip.ttl"), std::vector<std::string>(5, "1"));
    const std::vector<std::string> metrics = Fields(pcap, "rip.metric");
    ASSERT_EQ(metrics.size(), 5u);
    std::ostringstream expected;
    for (int i = 0; i < 25; ++i) expected << (i ? "," : "") << 1 + i % 16;
    EXPECT_EQ(metrics[0], expected.str());
    EXPECT_EQ(metrics[2], "16");
    EXPECT_EQ(metrics[3], "16") << "the whole-table request asks with infinity";
    EXPECT_EQ(Fields(pcap, "rip.ip")[1], "10.1.0.0");
    EXPECT_EQ(Fields(pcap, "rip.netmask")[1], "255.255.0.0");
    EXPECT_EQ(Fields(pcap, "rip.auth.type")[1], "2");
    EXPECT_EQ(Fields(pcap, "rip.auth.passwd")[1], "abcde");
    EXPECT_EQ(Fields(pcap, "rip.ip")[2], "10.0.0.0");
    Referee::RunCommand("rm -rf " + dir, status);
}
