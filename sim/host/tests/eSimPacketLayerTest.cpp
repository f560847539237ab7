// The stand-in host's IS-IS packet layer on its in-memory wire: a port's
// registrations, what the listeners of a segment hear of each other's
// sends (by kind and destination), and what ends a listener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ePort.h"
#include "eSimPacketLayer.h"

namespace {

using namespace EmProto_SimHost;

struct Heard {
    std::string listener;
    std::vector<unsigned char> frame;
    std::string source;
};
std::vector<Heard> g_heard;

void Hear(void* listener, const unsigned char* frame, int32_t length, const unsigned char* source)
{
    EmProto_EMACAddress from;
    from.Assign(EmProto_EBlob(source, 6));
    g_heard.push_back({*static_cast<std::string*>(listener), std::vector<unsigned char>(frame, frame + length),
                       from.ToString()});
}

class SimPacketLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        PacketLayer::Reset();
        g_heard.clear();
        EPortCallbacks cb;
        PacketLayer::Fill(cb);
        port.SetCallbackTable(cb);
        PacketLayer::AddWireInterface("a0", "lan", EmProto_EMACAddress("02:00:00:00:00:0a"));
        PacketLayer::AddWireInterface("b0", "lan", EmProto_EMACAddress("02:00:00:00:00:0b"));
        PacketLayer::AddWireInterface("c0", "elsewhere", EmProto_EMACAddress("02:00:00:00:00:0c"));
    }
    void TearDown() override
    {
        for (const auto& l : PacketLayer::Listeners()) port.UnregisterPacketListener(l.interfaceIndex, l.listener, l.kind);
        PacketLayer::Reset();
    }
    int32_t Register(std::string& who, int32_t kind, const std::string& name, int32_t index)
    {
        int32_t socket = 0;
        EXPECT_TRUE(port.RegisterPacketListener(&who, &Hear, kind, name, index, 1500, 1, &socket, nullptr)) << name;
        return socket;
    }
    bool Send(int32_t socket, const char* destination)
    {
        const unsigned char pdu[] = {0x83, 0x1b, 0x01, 0x00, 0x0f};
        return port.SendIsisFrame(socket, 1, 1, 1500, EmProto_EBlob(pdu, sizeof pdu), EmProto_EMACAddress(destination),
                                  nullptr, nullptr);
    }

    EPort port;
    std::string a1 = "a1", b1 = "b1", b2 = "b2", c1 = "c1";
};

TEST_F(SimPacketLayer, ASegmentsListenersHearEachOtherByKindAndDestination)
{
    const int32_t fromA = Register(a1, 1, "a0", 1);
    Register(b1, 1, "b0", 2);
    Register(b2, 2, "b0", 2);
    Register(c1, 1, "c0", 3);

    // Level-1 group address: the level-1 listener of the other interface
    // hears it, from the LLC header on, with the sender's address.
    ASSERT_TRUE(Send(fromA, "01:80:c2:00:00:14"));
    ASSERT_EQ(1u, g_heard.size());
    EXPECT_EQ("b1", g_heard[0].listener);
    EXPECT_EQ((std::vector<unsigned char>{0xFE, 0xFE, 0x03, 0x83, 0x1b, 0x01, 0x00, 0x0f}), g_heard[0].frame);
    EXPECT_EQ("02:00:00:00:00:0a", g_heard[0].source);

    g_heard.clear();
    ASSERT_TRUE(Send(fromA, "09:00:2b:00:00:05"));
    EXPECT_EQ(2u, g_heard.size()) << "AllISs reaches both levels";
    g_heard.clear();
    ASSERT_TRUE(Send(fromA, "02:00:00:00:00:0b"));
    EXPECT_EQ(2u, g_heard.size()) << "unicast to b0";
    g_heard.clear();
    ASSERT_TRUE(Send(fromA, "02:00:00:00:00:99"));
    EXPECT_TRUE(g_heard.empty()) << "unicast to nobody on the segment";

    const auto sent = PacketLayer::SentFrames();
    ASSERT_EQ(4u, sent.size());
    EXPECT_EQ(fromA, sent[0].socket);
    EXPECT_TRUE(sent[0].delivered);
    EXPECT_FALSE(sent[3].delivered);
}

TEST_F(SimPacketLayer, UnregisteredRefusedAndUnknownListenersHearNothing)
{
    const int32_t fromA = Register(a1, 1, "a0", 1);
    Register(b1, 1, "b0", 2);
    EXPECT_TRUE(port.UnregisterPacketListener(2, &b1, 1));
    EXPECT_FALSE(port.UnregisterPacketListener(2, &b1, 1)) << "once";
    ASSERT_TRUE(Send(fromA, "01:80:c2:00:00:14"));
    EXPECT_TRUE(g_heard.empty());

    int32_t socket = 0;
    EXPECT_FALSE(port.RegisterPacketListener(&b1, &Hear, 1, "no-such-device0", 4, 1500, 1, &socket, nullptr));
    PacketLayer::SetRefuse(true);
    EXPECT_FALSE(port.RegisterPacketListener(&b1, &Hear, 1, "b0", 2, 1500, 1, &socket, nullptr));
    EXPECT_FALSE(Send(fromA, "01:80:c2:00:00:14"));
    EXPECT_FALSE(port.SendIsisFrame(12345, 1, 1, 1500, EmProto_EBlob(), EmProto_EMACAddress(), nullptr, nullptr));
}

}  // namespace
