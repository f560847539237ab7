// MPLS OAM copies on Ethernet type 0x9999 and the pre-routing exclusion of
// MPLS-encapsulated LSP pings, on the stand-in kernel's receive path.
#include <gtest/gtest.h>

#include <kapi/kapi.h>

#include "lspoam.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& f, uint16_t v)
{
    f.push_back(static_cast<uint8_t>(v >> 8));
    f.push_back(static_cast<uint8_t>(v));
}

Bytes Eth(std::initializer_list<uint16_t> types)
{
    Bytes f = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00, 0x66, 0x77, 0x88, 0x99, 0xaa};
    for (uint16_t t : types) {
        Put16(f, t);
        if (t == 0x8100 || t == 0x88a8) Put16(f, 100);  // tag control
    }
    return f;
}

struct Label {
    uint32_t label;
    uint8_t ttl;
};

void Labels(Bytes& f, std::initializer_list<Label> ls)
{
    size_t i = 0;
    for (const Label& l : ls) {
        uint32_t w = (l.label << 12) | (++i == ls.size() ? 0x100u : 0u) | l.ttl;
        for (int s = 24; s >= 0; s -= 8) f.push_back(static_cast<uint8_t>(w >> s));
    }
}

void Gach(Bytes& f, uint16_t channel)
{
    f.insert(f.end(), {0x10, 0x00});
    Put16(f, channel);
}

// IPv4 (IHL 5) / UDP to dst:port with 8 payload bytes.
void Udp(Bytes& f, uint32_t dst, uint16_t port, uint8_t proto = 17)
{
    Bytes ip = {0x45, 0x00, 0x00, 36, 0, 0, 0, 0, 1, proto, 0, 0, 10, 0, 0, 9};
    for (int s = 24; s >= 0; s -= 8) ip.push_back(static_cast<uint8_t>(dst >> s));
    f.insert(f.end(), ip.begin(), ip.end());
    Put16(f, 49152);
    Put16(f, port);
    Put16(f, 16);
    Put16(f, 0);
    f.resize(f.size() + 8, 0x5a);
}

constexpr uint32_t kLo1 = 0x7f000001, kLo2 = 0x7f000002, kTen = 0x0a000001;

struct Socket {
    packet_type pt{};
    std::vector<Bytes> got;
};

int SocketRcv(sk_buff* skb, net_device*, packet_type* pt, net_device*)
{
    auto* s = static_cast<Socket*>(pt->af_packet_priv);
    s->got.emplace_back(skb->data, skb->data + skb->len);
    kfree_skb(skb);
    return 0;
}

class LspoamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kapi_log_clear();
        dev0_ = kapi_netdev_add("ovint0");
        dev1_ = kapi_netdev_add("ovint1");
        ASSERT_EQ(kapi_module_load("lspoam"), 0);
        EXPECT_TRUE(kapi_log_contains("loading lspoam module for ETH_P_OV_OAM socket.\n"));
        Bind(sock0_, dev0_);
        Bind(sock1_, dev1_);
    }
    void TearDown() override
    {
        dev_remove_pack(&sock0_.pt);
        dev_remove_pack(&sock1_.pt);
        kapi_module_unload("lspoam");
    }
    static void Bind(Socket& s, net_device* dev)
    {
        s.pt.type = cpu_to_be16(ETH_P_OV_OAM);
        s.pt.dev = dev;
        s.pt.func = SocketRcv;
        s.pt.af_packet_priv = &s;
        dev_add_pack(&s.pt);
    }
    // Receives a frame on ovint0 whose network header follows `net_off`
    // bytes of link-layer header.
    void Receive(const Bytes& f, unsigned net_off, uint16_t type, uint32_t ovflags = 0)
    {
        sk_buff* skb = kapi_skb_from_frame(dev0_, f.data(), static_cast<unsigned>(f.size()), net_off, type);
        ASSERT_NE(skb, nullptr);
        skb->ovflags = ovflags;
        kapi_netif_receive_skb(skb);
    }
    // The marker word of the one copy delivered, or -1 when none was.
    int Markers(size_t sent_len)
    {
        if (sock0_.got.size() != 1) return -1;
        const Bytes& b = sock0_.got[0];
        EXPECT_EQ(b.size(), sent_len + 2);
        return (b[b.size() - 2] << 8) | b[b.size() - 1];
    }
    net_device *dev0_ = nullptr, *dev1_ = nullptr;
    Socket sock0_, sock1_;
};

struct MarkerCase {
    const char* name;
    Bytes frame;
    uint16_t type;
    int markers;  // -1: nothing delivered
};

std::vector<MarkerCase> MarkerCases()
{
    std::vector<MarkerCase> cs;
    {
        Bytes f = Eth({0x8847});
        Labels(f, {{100, 64}, {1, 255}});
        Udp(f, kLo1, 3503);
        cs.push_back({"RouterAlertLspPingToLoopback", f, 0x8847, 0x0121});
    }
    {
        Bytes f = Eth({0x8847});
        Labels(f, {{200, 1}});
        f.insert(f.end(), {0x60, 0, 0, 0, 1, 2, 3, 4});
        cs.push_back({"ExpiringTtlOverOtherPayload", f, 0x8847, 0x0002});
    }
    {
        Bytes f = Eth({0x8847});
        Labels(f, {{300, 64}});
        Gach(f, 0x0007);
        f.resize(f.size() + 24, 0);
        cs.push_back({"GachBfd", f, 0x8847, 0x0010});
    }
    {
        Bytes f = Eth({0x8847});
        Labels(f, {{1, 1}});
        Gach(f, 0x0021);
        Udp(f, kLo2, 7784);
        cs.push_back({"GachIpv4SbfdUnderRouterAlertWithTtlOne", f, 0x8847, 0x0307});
    }
    {
        Bytes f = Eth({0x8847});
        Labels(f, {{300, 64}});
        Gach(f, 0x0022);
        cs.push_back({"OtherGachChannel", f, 0x8847, -1});
    }
    {
        Bytes f = Eth({0x8847});
        Labels(f, {{300, 64}});
        Udp(f, kLo1, 3503, 6);
        cs.push_back({"TcpIsNotReadAsUdp", f, 0x8847, -1});
    }
    {
        Bytes f = Eth({0x8847});
        Labels(f, {{300, 64}});
        Udp(f, kTen, 3784);
        cs.push_back({"MplsBfdToTenNet", f, 0x8847, 0x0040});
    }
    {
        // labels without a bottom of stack: the walk ends with the packet
        Bytes f = Eth({0x8847});
        f.insert(f.end(), {0x00, 0x06, 0x40, 0x01, 0x00, 0x07, 0x00, 0x40});
        cs.push_back({"TruncatedStack", f, 0x8847, 0x0002});
    }
    {
        Bytes f = Eth({0x0800});
        Udp(f, kLo2, 3784);
        cs.push_back({"Ipv4BfdToLoopback", f, 0x0800, 0x01C0});
    }
    {
        Bytes f = Eth({0x0800});
        Udp(f, kLo1, 3503);
        cs.push_back({"Ipv4LspPingToLoopback", f, 0x0800, 0x01A0});
    }
    {
        Bytes f = Eth({0x0800});
        Udp(f, kTen, 3784);
        cs.push_back({"Ipv4BfdToTenNet", f, 0x0800, -1});
    }
    {
        Bytes f = Eth({0x0800});
        Udp(f, kLo1, 53);
        cs.push_back({"Ipv4DnsToLoopback", f, 0x0800, -1});
    }
    {
        // the UDP header is cut after the destination port
        Bytes f = Eth({0x0800});
        Udp(f, kLo1, 3784);
        f.resize(14 + 20 + 4);
        cs.push_back({"Ipv4UdpHeaderCut", f, 0x0800, -1});
    }
    return cs;
}

TEST_F(LspoamTest, MarkerTable)
{
    for (const MarkerCase& c : MarkerCases()) {
        SCOPED_TRACE(c.name);
        sock0_.got.clear();
        Receive(c.frame, 14, c.type);
        EXPECT_EQ(Markers(c.frame.size() - 14), c.markers);
        if (c.markers >= 0) {
            // the copy is the received packet from its network header on
            EXPECT_TRUE(std::equal(c.frame.begin() + 14, c.frame.end(), sock0_.got[0].begin()));
        }
        EXPECT_TRUE(sock1_.got.empty()) << "another interface's socket got a copy";
    }
}

TEST_F(LspoamTest, FlaggedPacketsAreLeftAlone)
{
    Bytes f = Eth({0x8847});
    Labels(f, {{1, 64}});
    Udp(f, kLo1, 3503);
    Receive(f, 14, 0x8847, OV_SKB_FLAG_OAM_SKIP);
    EXPECT_TRUE(sock0_.got.empty());
    Receive(f, 14, 0x8847, 0x400);
    EXPECT_EQ(sock0_.got.size(), 1u);
}

TEST_F(LspoamTest, PacketWithoutTailroomIsCopiedWithRoomForTheMarkers)
{
    Bytes f = Eth({0x8847});
    Labels(f, {{1, 64}});
    Udp(f, kLo1, 3784);
    sk_buff* skb = alloc_skb(static_cast<unsigned>(f.size()), GFP_ATOMIC);
    memcpy(skb_put(skb, static_cast<unsigned>(f.size())), f.data(), f.size());
    skb_reset_mac_header(skb);
    skb_pull(skb, 14);
    skb_reset_network_header(skb);
    skb->dev = dev0_;
    skb->protocol = cpu_to_be16(0x8847);
    ASSERT_EQ(skb_tailroom(skb), 0u);
    kapi_netif_receive_skb(skb);
    EXPECT_EQ(Markers(f.size() - 14), 0x0141);
}

TEST_F(LspoamTest, CopyAllocationFailureIsLoggedAndNothingDelivered)
{
    Bytes f = Eth({0x0800});
    Udp(f, kLo1, 3503);
    sk_buff* skb = kapi_skb_from_frame(dev0_, f.data(), static_cast<unsigned>(f.size()), 14, 0x0800);
    kapi_fail_alloc_after(0);
    kapi_netif_receive_skb(skb);
    kapi_fail_alloc_after(-1);
    EXPECT_TRUE(kapi_log_contains("error: could not allocate new skb.\n"));
    EXPECT_TRUE(sock0_.got.empty());
}

struct HookCase {
    const char* name;
    Bytes frame;
    unsigned net_off;
    unsigned verdict;
};

TEST_F(LspoamTest, PreRoutingDropsOnlyMplsEncapsulatedLspPings)
{
    std::vector<HookCase> cs;
    {
        Bytes f = Eth({0x88a8, 0x8100, 0x8847});
        Labels(f, {{100, 64}});
        unsigned off = static_cast<unsigned>(f.size());
        Udp(f, kTen, 3503);
        cs.push_back({"QinqMplsLspPing", f, off, NF_DROP});
    }
    {
        Bytes f = Eth({0x88a8, 0x8100, 0x0800});
        unsigned off = static_cast<unsigned>(f.size());
        Udp(f, kTen, 3503);
        cs.push_back({"QinqLspPingWithoutMpls", f, off, NF_ACCEPT});
    }
    {
        Bytes f = Eth({0x8847});
        Labels(f, {{100, 64}});
        unsigned off = static_cast<unsigned>(f.size());
        Udp(f, kTen, 3784);
        cs.push_back({"MplsBfd", f, off, NF_ACCEPT});
    }
    {
        Bytes f = Eth({0x8847});
        Labels(f, {{100, 64}});
        unsigned off = static_cast<unsigned>(f.size());
        Udp(f, kTen, 3503);
        f.resize(off + 20 + 4);
        cs.push_back({"UdpHeaderCut", f, off, NF_ACCEPT});
    }
    for (const HookCase& c : cs) {
        SCOPED_TRACE(c.name);
        sk_buff* skb =
            kapi_skb_from_frame(dev0_, c.frame.data(), static_cast<unsigned>(c.frame.size()), c.net_off, 0x0800);
        EXPECT_EQ(kapi_nf_hook_run(NFPROTO_IPV4, NF_INET_PRE_ROUTING, skb), c.verdict);
        kfree_skb(skb);
    }
    EXPECT_EQ(kapi_nf_hook_run(NFPROTO_IPV4, NF_INET_PRE_ROUTING, nullptr), static_cast<unsigned>(NF_ACCEPT));
}

TEST_F(LspoamTest, UnloadRemovesHandlersAndHook)
{
    kapi_module_unload("lspoam");
    EXPECT_TRUE(kapi_log_contains("unloading lspoam module for ETH_P_OV_OAM socket.\n"));
    Bytes f = Eth({0x8847});
    Labels(f, {{1, 64}});
    unsigned off = static_cast<unsigned>(f.size());
    Udp(f, kLo1, 3503);
    Receive(f, 14, 0x8847);
    EXPECT_TRUE(sock0_.got.empty());
    sk_buff* skb = kapi_skb_from_frame(dev0_, f.data(), static_cast<unsigned>(f.size()), off, 0x0800);
    EXPECT_EQ(kapi_nf_hook_run(NFPROTO_IPV4, NF_INET_PRE_ROUTING, skb), static_cast<unsigned>(NF_ACCEPT));
    kfree_skb(skb);
    ASSERT_EQ(kapi_module_load("lspoam"), 0);
}

TEST_F(LspoamTest, HookRegistrationFailureFailsTheLoadCleanly)
{
    kapi_module_unload("lspoam");
    kapi_nf_fail_register(1);
    EXPECT_NE(kapi_module_load("lspoam"), 0);
    Bytes f = Eth({0x8847});
    Labels(f, {{1, 64}});
    Udp(f, kLo1, 3503);
    Receive(f, 14, 0x8847);
    EXPECT_TRUE(sock0_.got.empty());
    ASSERT_EQ(kapi_module_load("lspoam"), 0);
    Receive(f, 14, 0x8847);
    EXPECT_EQ(sock0_.got.size(), 1u);
}

TEST(LspoamTable, ZeroKeyListIsEntry269)
{
    EXPECT_EQ(jhash_2words(0, 0, 0) % OV_PTYPE_HASH_SIZE, 269u);
}

TEST_F(LspoamTest, PrintPacketDumpsRowsOfEight)
{
    const unsigned char b[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0xab};
    print_packet(b, sizeof b);
    EXPECT_TRUE(kapi_log_contains("[00]\t00\t01\t02\t03\t04\t05\t06\t07\t\n"));
    EXPECT_TRUE(kapi_log_contains("[08]\t08\tab\t\n"));
}

}  // namespace
