#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "eWireBytes.h"
#include "ospfEngineTestSupport.h"
#include "testsupport/netlab.h"

using namespace ospfengine_test;
using EmProto_eHal::Protocol::OSPF;

namespace {

// An IPv4 header of 20 bytes in front of an encoded packet.
EmProto_EBlob Datagram(EOSPFMessage& m)
{
    EmProto_EBlob packet;
    m.Encode(packet, 0);
    unsigned char ip[20] = {0x45, 0xC0};
    ip[9] = 89;
    EmProto_EBlob out(ip, 20, packet.GetData(), packet.GetSize());
    return out;
}

}  // namespace

TEST(OSPFReceivePath, DecodesAfterTheIpHeaderAndChecksTheDigest)
{
    EOSPFHello* hello = NeighborHello("2.2.2.2", 1, {"1.1.1.1"});
    std::unique_ptr<EOSPFHello> owner(hello);
    auto plain = OSPF::DecodeReceived(Datagram(*hello), "");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetPacketType(), EOSPFMessage::kHello);
    EXPECT_EQ(Dotted(plain->GetRouterId()), "2.2.2.2");

    hello->SetAuthType(EOSPFMessage::kAuthCrypto);
    unsigned char data[8];
    EOSPFMessage::BuildCryptoAuthData(data, 5, 1, 16);
    hello->SetAuthData(data);
    hello->SetKey("right");
    const EmProto_EBlob signedDatagram = Datagram(*hello);
    EXPECT_TRUE(OSPF::DecodeReceived(signedDatagram, "right"));
    EXPECT_FALSE(OSPF::DecodeReceived(signedDatagram, "wrong"));
}

TEST(OSPFReceivePath, RefusesWhatIsNotAWholePacket)
{
    std::unique_ptr<EOSPFHello> hello(NeighborHello("2.2.2.2", 1, {}));
    const EmProto_EBlob whole = Datagram(*hello);
    for (unsigned cut = 0; cut < whole.GetSize(); ++cut) {
        EmProto_EBlob part(whole.GetData(), cut);
        EXPECT_FALSE(OSPF::DecodeReceived(part, "")) << cut;
    }
    EmProto_EBlob unknownType = whole;
    unknownType.GetData()[21] = 9;
    EXPECT_FALSE(OSPF::DecodeReceived(unknownType, ""));
    EmProto_EBlob badChecksum = whole;
    badChecksum.GetData()[20 + 12] ^= 0xFF;
    EXPECT_FALSE(OSPF::DecodeReceived(badChecksum, ""));
    EmProto_EBlob longIpHeader = whole;
    longIpHeader.GetData()[0] = 0x4F;  // 60 bytes: the packet would start past the end
    EXPECT_FALSE(OSPF::DecodeReceived(longIpHeader, ""));
}

// The length field decides what the packet is: a datagram is taken only
// when the packet's body decodes to exactly that length (its checksum made
// good over the length the field gives).
TEST(OSPFReceivePath, TakesAPacketOnlyAtTheLengthItsHeaderGives)
{
    std::unique_ptr<EOSPFHello> hello(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}));
    const EmProto_EBlob whole = Datagram(*hello);  // 20 + 48 bytes
    ASSERT_EQ(whole.GetSize(), 68u);
    struct Case {
        unsigned lengthField;
        unsigned datagramBytes;
        bool taken;
    };
    const Case cases[] = {
        {48, 68, true},    // as sent
        {44, 68, true},    // no neighbour: the 4 bytes after the packet are not its own
        {46, 68, false},   // 2 bytes of a neighbour the body cannot hold
        {28, 68, false},   // shorter than a Hello's fixed body
        {24, 68, false},   // the header alone
        {52, 68, false},   // longer than what arrived
        {48, 66, false},   // the datagram cut inside the packet
    };
    for (const Case& c : cases) {
        EmProto_EBlob d(whole.GetData(), c.datagramBytes);
        EmProto_Wire::Put16(d, 20 + 2, static_cast<uint16_t>(c.lengthField));
        EmProto_Wire::Put16(d, 20 + 12, 0);
        const int32_t sum = EOSPFMessage::ComputeChecksum(d, 20 + 16, 8, 20, 20 + c.lengthField);
        EmProto_Wire::Put16(d, 20 + 12, static_cast<uint16_t>(sum));
        auto message = OSPF::DecodeReceived(d, "");
        EXPECT_EQ(message != nullptr, c.taken) << c.lengthField << " of " << c.datagramBytes;
        if (message) {
            EXPECT_EQ(message->GetDecodedLength(), c.lengthField);
        }
    }
}

TEST(OSPFReceivePath, SocketThreadKeepsTheFirstRegistration)
{
    EOSPFSocketThread thread;
    ASSERT_TRUE(thread.IsReady());
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(thread.AddSocket(fd, nullptr));
    EXPECT_FALSE(thread.AddSocket(fd, nullptr));
    EXPECT_TRUE(thread.AddKey(fd, "first"));
    EXPECT_FALSE(thread.AddKey(fd, "second"));
    EXPECT_EQ(thread.GetSocketCount(), 1u);
    thread.RemoveSocket(fd);
    EXPECT_EQ(thread.GetSocketCount(), 0u);
    ::close(fd);
}

// The options the opened socket carries, read back from the kernel, in a
// network namespace of a child process (gone with the child).
TEST(LiveOSPFReceivePath, SocketOptionsOfAnOpenedSocket)
{
    if (const std::string why = testsupport::NetLabUnavailable(); !why.empty()) GTEST_SKIP() << why;
    struct Case {
        unsigned prefix;
        int broadcast;
    };
    for (const Case c : {Case{24, 0}, Case{30, 0}, Case{31, 1}, Case{32, 1}}) {
        testsupport::NetLab lab("ospfsock");
        ASSERT_TRUE(lab.AddNamespace("N") && lab.Veth("N", "vO", "N", "vP") && lab.Address("N", "vO", "10.80.0.1/24"))
            << "cannot create the network namespace";
        const int result = lab.RunInChild("N", [&c] {
            TestHandler handler;
            InterfaceSettings s;
            s.address = "10.80.0.1";
            s.prefix = c.prefix;
            const EmProto_EComponentId path = handler.AddRouter(s);
            EOSPFNsmInterfaceInfo info;
            info.systemName = "vO";
            info.mtu = 1400;
            info.address = Masked("10.80.0.1", c.prefix);
            handler.systemInterfaces["vO"] = info;
            EOSPFStateMachine engine(&handler, nullptr, nullptr, nullptr, nullptr, path, nullptr, "vO");
            engine.GetDatabase().ApplyInterfaceConfig(*engine.GetInterfaceConfig());
            engine.GetDatabase().ApplyRouterConfig(*engine.GetRouterConfig());
            if (!engine.OpenSocket()) return 64;
            const int fd = engine.GetSocket();
            auto get = [fd](int level, int name) {
                int v = -1;
                socklen_t n = sizeof v;
                return ::getsockopt(fd, level, name, &v, &n) == 0 ? v : -1;
            };
            char device[32] = {};
            socklen_t n = sizeof device;
            ::getsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, device, &n);
            int code = 0;
            if (std::string(device) != "vO") code |= 1;
            if (get(IPPROTO_IP, IP_TOS) != 0xC0) code |= 2;
            if (get(IPPROTO_IP, IP_MULTICAST_LOOP) != 0) code |= 4;
            if (get(IPPROTO_IP, IP_PKTINFO) != 1) code |= 8;
            if (get(SOL_SOCKET, SO_BROADCAST) != c.broadcast) code |= 16;
            if (engine.GetDatabase().ackMtuLimit != 1400) code |= 32;
            return code;
        });
        EXPECT_EQ(result, 0) << "prefix " << c.prefix;
    }
}
