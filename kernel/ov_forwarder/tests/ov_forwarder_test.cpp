// The backplane forwarder on the stand-in kernel: control device, sequence
// checks, datagram layout and fragments, MAC table, packet paths, debug file.
#include <gtest/gtest.h>

#include <kapi/kapi.h>
#include <kapi/ovnam_sim.h>

#include "ov_forwarder.h"

#include <arpa/inet.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/labels.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kMe = 0x0a000101;      // 10.0.1.1, card 1
constexpr uint32_t kOther = 0x0a000201;   // 10.0.2.1, card 2
constexpr uint32_t kThird = 0x0a000301;   // 10.0.3.1, card 3

uint16_t Csum(const Bytes& b, uint32_t sum = 0)
{
    for (size_t i = 0; i + 1 < b.size(); i += 2) sum += static_cast<uint32_t>(b[i] << 8 | b[i + 1]);
    if (b.size() & 1) sum += static_cast<uint32_t>(b.back() << 8);
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

uint32_t Pseudo(uint32_t src, uint32_t dst, size_t len)
{
    return (src >> 16) + (src & 0xffff) + (dst >> 16) + (dst & 0xffff) + 17 + static_cast<uint32_t>(len);
}

void Put16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
void Put32(Bytes& b, uint32_t v)
{
    Put16(b, static_cast<uint16_t>(v >> 16));
    Put16(b, static_cast<uint16_t>(v));
}

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// Ethernet frame: dst, src, tags {tpid, tci}, type, payload bytes.
Bytes Frame(const Bytes& dst, const Bytes& src, std::vector<std::pair<uint16_t, uint16_t>> tags = {},
            uint16_t type = 0x0800, size_t payload = 46)
{
    Bytes f = dst;
    f.insert(f.end(), src.begin(), src.end());
    for (auto [tpid, tci] : tags) {
        Put16(f, tpid);
        Put16(f, tci);
    }
    Put16(f, type);
    f.resize(f.size() + payload, 0x5a);
    return f;
}

const Bytes kMacA = {0x00, 0x10, 0x94, 0x00, 0x00, 0x0a};
const Bytes kMacB = {0x00, 0x10, 0x94, 0x00, 0x00, 0x0b};
const Bytes kMacC = {0x00, 0x10, 0x94, 0x00, 0x00, 0x0c};
const Bytes kBcast = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};

sk_buff* Skb(const Bytes& f)
{
    sk_buff* s = alloc_skb(static_cast<unsigned>(f.size()) + 128, GFP_ATOMIC);
    skb_reserve(s, 64);
    memcpy(skb_put(s, static_cast<unsigned>(f.size())), f.data(), f.size());
    skb_reset_mac_header(s);
    s->dev = dev_get_by_name(&init_net, "ovint0");
    dev_put(s->dev);
    return s;
}

// A backplane message as another port sends it (UDP header, message header, packet).
Bytes Datagram(uint32_t src, uint32_t dst, uint8_t flags, uint64_t seq, const Bytes& pkt, uint32_t dst_id = 0,
               uint16_t src_port = 0)
{
    Bytes u;
    Put16(u, 30000);
    Put16(u, 30001);
    Put16(u, static_cast<uint16_t>(pkt.size() + 40));
    Put16(u, 0);
    Put32(u, dst_id);
    Put16(u, src_port);
    u.push_back(flags);
    u.push_back(0);
    u.resize(u.size() + 8, 0);  // lh, nh, th, protocol
    Put32(u, static_cast<uint32_t>(seq >> 32));
    Put32(u, static_cast<uint32_t>(seq));
    u.resize(u.size() + 8, 0);
    u.insert(u.end(), pkt.begin(), pkt.end());
    uint16_t c = Csum(u, Pseudo(src, dst, u.size()));
    u[6] = static_cast<uint8_t>(c >> 8);
    u[7] = static_cast<uint8_t>(c);
    return u;
}

class Forwarder : public ::testing::Test {
protected:
    void SetUp() override
    {
        kapi_log_set_echo(0);
        kapi_jiffies_set(100000);
        kapi_sock_virtual(1);
        kapi_ip_capture(1);
        kapi_ip_capture_clear();
        kapi_netdev_add("ovint0");
        kapi_netdev_add("ovvnet1");
        ovnam_sim_llm_clear();
        kapi_current_set_capable(1);
        fwd_debug = 1;
        kapi_log_clear();
        ASSERT_EQ(kapi_module_load("ov_forwarder"), 0);
        fops_ = kapi_chrdev_find("ov_forwarder", &major_);
        ASSERT_NE(fops_, nullptr);
    }
    void TearDown() override
    {
        kapi_softirq_run();
        kapi_module_unload("ov_forwarder");
        kapi_ip_capture_clear();
        ovnam_sim_llm_clear();
    }

    long Ioctl(unsigned cmd, void* arg, size_t len)
    {
        kapi_user_region_set(arg, len);
        long r = fops_->unlocked_ioctl(&file_, cmd, reinterpret_cast<unsigned long>(arg));
        kapi_user_region_clear();
        return r;
    }
    long Backplane(uint32_t addr)
    {
        uint32_t a = htonl(addr);
        return Ioctl(OV_FORWARDER_INIT_BACKPLANE, &a, sizeof a);
    }
    long Port()
    {
        uint32_t id = 0;
        return Ioctl(OV_FORWARDER_INIT_PORT, &id, sizeof id);
    }
    long Fwd(unsigned cmd, uint32_t addr, uint32_t port_id = 0, ov_forwarder_ioctl_data* out = nullptr)
    {
        ov_forwarder_ioctl_data d{};
        d.port_addr.ip_addr = htonl(addr);
        d.port_addr.port_id = port_id;
        long r = Ioctl(cmd, &d, sizeof d);
        if (out) *out = d;
        return r;
    }
    long Switch(unsigned cmd, uint32_t val)
    {
        ov_forwarder_ioctl_data2 d{0, val};
        return Ioctl(cmd, &d, sizeof d);
    }
    void Ready()
    {
        ASSERT_EQ(Backplane(kMe), 0);
        ASSERT_EQ(Port(), 0);
    }
    forwarder_port_info* Pi() { return ov_forwarder_ports[0]; }
    forwarder_t* Find(uint32_t addr, uint32_t port_id = 0)
    {
        ov_forwarder_port_addr a{htonl(addr), port_id};
        return forwarder_find_locked(Pi(), &a);
    }
    unsigned PortCounter(int i) { return static_cast<unsigned>(atomic_read(&Pi()->port_debug_info[i])); }
    unsigned FwdCounter(forwarder_t* f, int i) { return static_cast<unsigned>(atomic_read(&f->debug_info.c[i])); }
    void Inject(const Bytes& udp, uint32_t src = kOther)
    {
        ASSERT_EQ(kapi_sock_inject(kapi_sock_last(), htonl(src), htonl(kMe), udp.data(),
                                   static_cast<unsigned>(udp.size())),
                  0);
    }
    std::string Debug()
    {
        char* t = kapi_proc_read("net/forwarder_debug");
        std::string s = t ? t : "";
        free(t);
        return s;
    }
    Bytes Captured(unsigned i)
    {
        Bytes b(70000);
        int n = kapi_ip_captured_datagram(i, b.data(), static_cast<unsigned>(b.size()));
        b.resize(n < 0 ? 0 : static_cast<size_t>(n));
        return b;
    }

    const file_operations* fops_ = nullptr;
    unsigned major_ = 0;
    file file_{};
};

// ---- control device --------------------------------------------------------------
TEST_F(Forwarder, IoctlTableBeforeAndAfterTheBackplaneAndThePort)
{
    struct Case {
        unsigned cmd;
        long result;
        const char* log;
    };
    for (const Case& c : {Case{0, -EINVAL, "Received invalid ioctl() request 0 from user"},
                          Case{13, -EINVAL, "Received invalid ioctl() request 13 from user"},
                          Case{3, -EINVAL, "operation failed as backplane is unavailable"},
                          Case{2, -EINVAL, "operation failed as backplane is unavailable"},
                          Case{11, -EINVAL, "operation failed as backplane is unavailable"}}) {
        kapi_log_clear();
        ov_forwarder_ioctl_data d{};
        EXPECT_EQ(Ioctl(c.cmd, &d, sizeof d), c.result) << c.cmd;
        EXPECT_TRUE(kapi_log_contains(c.log)) << c.log;
    }
    uint32_t id = 0;
    EXPECT_EQ(Ioctl(OV_FORWARDER_DESTROY_ALL_FORWARDERS, &id, sizeof id), 0);  // needs no backplane
    EXPECT_EQ(fops_->unlocked_ioctl(&file_, OV_FORWARDER_INIT_BACKPLANE, 0x10), -EFAULT);
    EXPECT_TRUE(kapi_log_contains("OV_FORWARDER_INIT_BACKPLANE operation failed"));

    ASSERT_EQ(Backplane(kMe), 0);
    kapi_log_clear();
    EXPECT_EQ(Fwd(OV_FORWARDER_ADD_FORWARDER, kOther), -EINVAL);
    EXPECT_TRUE(kapi_log_contains("operation failed as port id 0 not created yet"));
    EXPECT_EQ(Switch(OV_FORWARDER_PORT_FORWARDING, 1), -EINVAL);
    EXPECT_EQ(fops_->unlocked_ioctl(&file_, OV_FORWARDER_INIT_PORT, 0x10), -EFAULT);
    EXPECT_TRUE(kapi_log_contains("Copy port id from user failed"));
    ASSERT_EQ(Port(), 0);
    EXPECT_EQ(Port(), -EFAULT);
    EXPECT_TRUE(kapi_log_contains("OV_FORWARDER_INIT_PORT operation failed while creating port"));

    kapi_log_clear();
    EXPECT_EQ(Fwd(OV_FORWARDER_GET_CURR_FORWARDER, 0), -EINVAL);
    EXPECT_TRUE(kapi_log_contains("Best forwarder not available yet"));
    EXPECT_EQ(Fwd(OV_FORWARDER_ADD_FORWARDER, 0x0a001101), -EFAULT);  // card 17
    EXPECT_TRUE(kapi_log_contains("Card-17, Port-1 is out of bound (max-card-number=16)"));
    EXPECT_TRUE(kapi_log_contains("OV_FORWARDER_ADD_FORWARDER operation failed"));
    EXPECT_EQ(Fwd(OV_FORWARDER_DEL_FORWARDER, kThird), 0);     // unknown: ignored
    EXPECT_EQ(Fwd(OV_FORWARDER_ACTIVATE_RX, kThird), 0);
    EXPECT_EQ(fops_->unlocked_ioctl(&file_, OV_FORWARDER_ACTIVATE_TX, 0x10), -EFAULT);
    EXPECT_TRUE(kapi_log_contains("copy ioctl data from user failed"));
    EXPECT_EQ(fops_->unlocked_ioctl(&file_, OV_FORWARDER_SEAMLESS_TRAFFIC_TRANSFER, 0x10), -EFAULT);
    EXPECT_TRUE(kapi_log_contains("copy ioctl data2 from user failed"));
    EXPECT_TRUE(kapi_log_contains("OV_FORWARDER_SEAMLESS_TRAFFIC_TRANSFER operation failed"));
}

TEST_F(Forwarder, IoctlsNeedNetworkAdministration)
{
    kapi_current_set_capable(0);
    EXPECT_EQ(Backplane(kMe), -EPERM);
    kapi_current_set_capable(1);
    EXPECT_FALSE(forwarder_backplane_is_ready());
}

TEST_F(Forwarder, ManualShiftOfTheTransmitterStopsForwardingAndNamesThePreviousOne)
{
    Ready();
    ASSERT_EQ(Fwd(OV_FORWARDER_ADD_FORWARDER, kOther), 0);
    ASSERT_EQ(Fwd(OV_FORWARDER_ADD_FORWARDER, kThird), 0);
    ASSERT_EQ(Fwd(OV_FORWARDER_ACTIVATE_TX, kThird), 0);
    ov_forwarder_ioctl_data d{};
    ASSERT_EQ(Fwd(OV_FORWARDER_GET_CURR_FORWARDER, 0, 0, &d), 0);
    EXPECT_EQ(ntohl(d.port_addr.ip_addr), kThird);
    EXPECT_EQ(d.prev_fwdr_addr.ip_addr, 0u);

    // 10.0.2.1 comes first in address order: it becomes the best one
    ASSERT_EQ(Fwd(OV_FORWARDER_ACTIVATE_TX, kOther, 0, &d), 0);
    EXPECT_EQ(ntohl(d.prev_fwdr_addr.ip_addr), kThird);
    EXPECT_TRUE(Pi()->port->flags & PORT_FWD_OFF);
    ASSERT_EQ(Switch(OV_FORWARDER_PORT_FORWARDING, 1), 0);
    EXPECT_FALSE(Pi()->port->flags & PORT_FWD_OFF);

    // seamless: forwarding follows the new transmitter
    ASSERT_EQ(Switch(OV_FORWARDER_SEAMLESS_TRAFFIC_TRANSFER, 1), 0);
    d = {};
    ASSERT_EQ(Fwd(OV_FORWARDER_DEACTIVATE_TX, kOther, 0, &d), 0);
    EXPECT_EQ(d.prev_fwdr_addr.ip_addr, 0u);
    EXPECT_FALSE(Pi()->port->flags & PORT_FWD_OFF);
    EXPECT_EQ(Pi()->best_forwarder, Find(kThird));
}

TEST_F(Forwarder, ForwardingOffTimeIsKeptAsItsLongestSpell)
{
    Ready();
    ASSERT_EQ(Switch(OV_FORWARDER_PORT_FORWARDING, 0), 0);
    kapi_jiffies_advance(7000);
    ASSERT_EQ(Switch(OV_FORWARDER_PORT_FORWARDING, 1), 0);
    ASSERT_EQ(Switch(OV_FORWARDER_PORT_FORWARDING, 0), 0);
    kapi_jiffies_advance(2000);
    ASSERT_EQ(Switch(OV_FORWARDER_PORT_FORWARDING, 1), 0);
    EXPECT_EQ(PortCounter(max_time_fwd_off), 7u);
}

TEST_F(Forwarder, DeletingTheBestTransmitterChoosesTheNextAndSendsNothingToIt)
{
    Ready();
    ASSERT_EQ(Fwd(OV_FORWARDER_ADD_FORWARDER, kOther), 0);
    ASSERT_EQ(Fwd(OV_FORWARDER_ADD_FORWARDER, kThird), 0);
    ASSERT_EQ(Fwd(OV_FORWARDER_ACTIVATE_TX, kOther), 0);
    ASSERT_EQ(Fwd(OV_FORWARDER_ACTIVATE_TX, kThird), 0);
    ASSERT_EQ(Pi()->best_forwarder, Find(kOther));
    ASSERT_EQ(Fwd(OV_FORWARDER_DEL_FORWARDER, kOther), 0);
    EXPECT_EQ(Pi()->best_forwarder, Find(kThird));
    EXPECT_EQ(Pi()->num_forwarders, 1u);
    ASSERT_EQ(Fwd(OV_FORWARDER_DEL_FORWARDER, kOther), 0);  // twice: counted once
    EXPECT_EQ(Pi()->num_forwarders, 1u);
    ASSERT_EQ(Fwd(OV_FORWARDER_ADD_FORWARDER, kOther), 0);  // revived, flags cleared
    EXPECT_EQ(Pi()->num_forwarders, 2u);
    EXPECT_EQ(Find(kOther)->flags, 0u);
}

TEST_F(Forwarder, PortComesBackAfterItsDatabaseWasDestroyed)
{
    Ready();
    ASSERT_EQ(Fwd(OV_FORWARDER_ADD_FORWARDER, kOther), 0);
    uint32_t id = 0;
    ASSERT_EQ(Ioctl(OV_FORWARDER_DESTROY_ALL_FORWARDERS, &id, sizeof id), 0);
    EXPECT_TRUE(kapi_log_contains("Destroying all 1 forwarders"));
    EXPECT_EQ(Fwd(OV_FORWARDER_ADD_FORWARDER, kOther), -EINVAL);
    ASSERT_EQ(Port(), 0);
    EXPECT_EQ(Fwd(OV_FORWARDER_ADD_FORWARDER, kOther), 0);
    EXPECT_EQ(Pi()->num_forwarders, 1u);
}

TEST_F(Forwarder, FailedBindReleasesTheSocketSoTheNextInitRetries)
{
    kapi_sock_fail_bind(1);
    ASSERT_EQ(Backplane(kMe), 0);
    EXPECT_TRUE(kapi_log_contains("Error during binding of Backplane Rx Socket; terminating (code = -99) IP Address "
                                  "was 10.0.1.1"));
    EXPECT_FALSE(forwarder_backplane_is_ready());
    ASSERT_EQ(Backplane(0), 0);  // 0 keeps the address
    EXPECT_TRUE(forwarder_backplane_is_ready());
    EXPECT_EQ(Port(), 0);
    EXPECT_EQ(ntohl(Pi()->port->port_addr.ip_addr), kMe);
}

// ---- backplane: sequence numbers ---------------------------------------------------
TEST_F(Forwarder, OneToOneSequenceHolesMisorderAndRepeats)
{
    Ready();
    const Bytes mac = Frame(kMacC, kMacB);
    struct Step {
        uint64_t seq;
        uint64_t rx_seq;
        unsigned holes, start_holes, misordered;
    };
    for (const Step& s : {Step{5, 5, 0, 4, 0}, Step{6, 6, 0, 4, 0}, Step{9, 9, 2, 4, 0}, Step{7, 9, 2, 4, 1},
                          Step{9, 9, 2, 4, 1}}) {
        Inject(Datagram(kOther, kMe, MSG_FLAG_MAC_ONLY, s.seq, mac));
        kapi_softirq_run();
        forwarder_t* f = Find(kOther);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->rx_seq, s.rx_seq) << s.seq;
        EXPECT_EQ(FwdCounter(f, FWD_STAT_HOLES), s.holes) << s.seq;
        EXPECT_EQ(FwdCounter(f, FWD_STAT_START_HOLES), s.start_holes) << s.seq;
        EXPECT_EQ(PortCounter(rx_packet_misorder_count), s.misordered) << s.seq;
    }
    EXPECT_EQ(PortCounter(rx_packet_loss_count), 6u);  // 4 before the first, 2 later
    EXPECT_EQ(FwdCounter(Find(kOther), FWD_STAT_RX_MAC), 5u);
}

TEST_F(Forwarder, FirstMessageWithSequenceFourCountsThreeStartHoles)
{
    Ready();
    Inject(Datagram(kOther, kMe, MSG_FLAG_MAC_ONLY, 4, Frame(kMacC, kMacB)));
    kapi_softirq_run();
    EXPECT_EQ(FwdCounter(Find(kOther), FWD_STAT_START_HOLES), 3u);
    EXPECT_EQ(FwdCounter(Find(kOther), FWD_STAT_HOLES), 0u);
}

TEST_F(Forwarder, OneToManySequenceIsKeptPerAddress)
{
    Ready();
    for (uint64_t seq : {4u, 5u, 8u, 6u}) Inject(Datagram(kOther, kMe, MSG_FLAG_MAC_ONLY | MSG_FLAG_PORTMAP, seq,
                                                          Frame(kMacC, kMacB), 1));
    kapi_softirq_run();
    backplane_peer* p = backplane_peer_get(htonl(kOther));
    EXPECT_EQ(p->rx_seq, 8u);
    EXPECT_EQ(static_cast<unsigned>(atomic_read(&p->debug_info.c[FWD_STAT_START_HOLES])), 3u);
    EXPECT_EQ(static_cast<unsigned>(atomic_read(&p->debug_info.c[FWD_STAT_HOLES])), 2u);
    EXPECT_EQ(static_cast<unsigned>(atomic_read(&p->debug_info.c[FWD_STAT_RX_MAC])), 4u);
    EXPECT_EQ(Find(kOther)->rx_seq, 0u);  // one-to-many messages leave the forwarder's count alone
}

TEST_F(Forwarder, TwelveQueuedDatagramsAreReadAsTenThenTwo)
{
    Ready();
    for (uint64_t seq = 1; seq <= 12; seq++)
        Inject(Datagram(kOther, kMe, MSG_FLAG_MAC_ONLY, seq, Frame(kMacC, kMacB)));
    kapi_softirq_run_rounds(1);
    EXPECT_EQ(FwdCounter(Find(kOther), FWD_STAT_RX_MAC), 10u);
    EXPECT_EQ(skb_queue_len(&kapi_sock_last()->sk->sk_receive_queue), 2u);
    kapi_softirq_run_rounds(1);
    EXPECT_EQ(FwdCounter(Find(kOther), FWD_STAT_RX_MAC), 12u);
    EXPECT_EQ(atomic_read(&debug_info[max_rx_burst_count]), 10);
}

TEST_F(Forwarder, RuntsStrangersAndBadChecksumsAreDropped)
{
    Ready();
    Bytes runt(20, 0);
    Inject(runt);
    Bytes bad = Datagram(kOther, kMe, MSG_FLAG_MAC_ONLY, 1, Frame(kMacC, kMacB));
    bad[bad.size() - 1] ^= 0xff;
    Inject(bad);
    Inject(Datagram(0x0a010201, kMe, MSG_FLAG_MAC_ONLY, 1, Frame(kMacC, kMacB)), 0x0a010201);  // other /16
    Bytes nosum = Datagram(kOther, kMe, MSG_FLAG_MAC_ONLY, 1, Frame(kMacC, kMacB));
    nosum[6] = nosum[7] = 0;
    Inject(nosum);
    Inject(Datagram(kOther, kMe, MSG_FLAG_MAC_ONLY, 1, Frame(kMacC, kMacB)));
    kapi_softirq_run();
    EXPECT_TRUE(kapi_log_contains("Error in receiving data/read insufficient data (size/code = 12)"));
    ASSERT_NE(Find(kOther), nullptr);
    EXPECT_EQ(FwdCounter(Find(kOther), FWD_STAT_RX_MAC), 1u);
    EXPECT_EQ(Find(0x0a010201), nullptr);
}

TEST_F(Forwarder, MessageFromCardSeventeenIsDroppedAsFatal)
{
    Ready();
    Inject(Datagram(0x0a001101, kMe, MSG_FLAG_MAC_ONLY, 1, Frame(kMacC, kMacB)), 0x0a001101);
    kapi_softirq_run();
    EXPECT_TRUE(kapi_log_contains("FATAL: could not create forwarder for remote 10.0.17.1"));
}

// ---- backplane: datagrams and fragments --------------------------------------------
struct Sent {
    Bytes ip;
    uint16_t tot_len() const { return Get16(&ip[2]); }
    uint16_t frag() const { return Get16(&ip[6]); }
    uint16_t id() const { return Get16(&ip[4]); }
};

class ForwarderSend : public Forwarder {
protected:
    std::vector<Sent> SendOutgoing(size_t len)
    {
        kapi_ip_capture_clear();
        Bytes pkt = Frame(kMacC, kMacA, {}, 0x0800, len - 14);
        sk_buff* skb = Skb(pkt);
        int r = PacketForwardViaForwarder(Pi(), skb, Find(kOther), PKT_IS_OUTGOING, nullptr, 0);
        kfree_skb(skb);
        std::vector<Sent> out;
        for (unsigned i = 0; i < kapi_ip_captured(); i++) out.push_back({Captured(i)});
        size_t total = 0;
        for (auto& s : out) total += s.ip.size();
        EXPECT_EQ(static_cast<size_t>(r), total);
        return out;
    }
    void SetUp() override
    {
        Forwarder::SetUp();
        Ready();
        ASSERT_EQ(Fwd(OV_FORWARDER_ADD_FORWARDER, kOther), 0);
    }
};

TEST_F(ForwarderSend, SmallPacketGoesAsOneDatagramWithDontFragment)
{
    auto s = SendOutgoing(100);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].tot_len(), 160);
    EXPECT_EQ(s[0].frag(), 0x4000);
    EXPECT_EQ(Get16(&s[0].ip[20 + 4]), 140);  // UDP length
    EXPECT_EQ(Get16(&s[0].ip[20 + 0]), 30000);
    EXPECT_EQ(Get16(&s[0].ip[20 + 2]), 30001);
    EXPECT_EQ(Csum(Bytes(s[0].ip.begin(), s[0].ip.begin() + 20)), 0);
}

TEST_F(ForwarderSend, FragmentsAtTheMtuBoundary)
{
    struct Case {
        size_t len;
        std::vector<std::pair<uint16_t, uint16_t>> frags;  // total length, flags|offset
    };
    for (const Case& c : {Case{1426, {{1486, 0x4000}}}, Case{1427, {{748, 0x2000}, {759, 91}}},
                          Case{1500, {{788, 0x2000}, {792, 96}}}}) {
        auto s = SendOutgoing(c.len);
        ASSERT_EQ(s.size(), c.frags.size()) << c.len;
        for (size_t i = 0; i < s.size(); i++) {
            EXPECT_EQ(s[i].tot_len(), c.frags[i].first) << c.len;
            EXPECT_EQ(s[i].frag(), c.frags[i].second) << c.len;
            EXPECT_EQ(s[i].id(), s[0].id());
        }
    }
}

TEST_F(ForwarderSend, SequenceNumbersCountPerForwarderAndPerAddress)
{
    auto seq = [](const Sent& s) {
        uint64_t v = 0;
        for (int i = 0; i < 8; i++) v = v << 8 | s.ip[20 + 8 + 16 + i];
        return v;
    };
    EXPECT_EQ(seq(SendOutgoing(100)[0]), 1u);
    EXPECT_EQ(seq(SendOutgoing(100)[0]), 2u);
    kapi_ip_capture_clear();
    sk_buff* skb = Skb(Frame(kMacC, kMacA));
    PacketForwardViaForwarder(Pi(), skb, nullptr, PKT_IS_INCOMING, Find(kOther)->rg->backplane_endpoint, 1);
    kfree_skb(skb);
    Sent m{Captured(0)};
    EXPECT_EQ(seq(m), 1u);
    EXPECT_EQ(m.ip[20 + 8 + 6], MSG_FLAG_PORTMAP | MSG_FLAG_INCOMING);
    EXPECT_EQ(seq(SendOutgoing(100)[0]), 3u);
}

TEST_F(ForwarderSend, PacketTwoFragmentsCannotCarryGetsAsManyAsItNeeds)
{
    auto s = SendOutgoing(4000);
    ASSERT_EQ(s.size(), 3u);
    size_t payload = 0;
    for (size_t i = 0; i < s.size(); i++) {
        EXPECT_LE(s[i].ip.size(), 1500u);
        EXPECT_EQ((s[i].frag() & 0x1fff) * 8u, payload);
        EXPECT_EQ((s[i].frag() & 0x2000) != 0, i + 1 < s.size());
        payload += s[i].ip.size() - 20;
    }
    EXPECT_EQ(payload, 4040u);
}

using LiveForwarderSend = ForwarderSend;

// tshark, with UDP checksums checked, reassembles the fragments we wrote.
TEST_F(LiveForwarderSend, TsharkReassemblesTheFragmentsWithAValidUdpChecksum)
{
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    std::vector<Sent> all;
    for (size_t len : {100u, 1426u, 1427u, 4000u}) {
        auto s = SendOutgoing(len);
        all.insert(all.end(), s.begin(), s.end());
    }
    char path[] = "/tmp/ov_forwarder_fragsXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream f(path, std::ios::binary);
        auto w32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto w16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        w32(0xa1b2c3d4);
        w16(2);
        w16(4);
        w32(0);
        w32(0);
        w32(65535);
        w32(101);  // raw IPv4
        for (auto& s : all) {
            w32(1);
            w32(0);
            w32(static_cast<uint32_t>(s.ip.size()));
            w32(static_cast<uint32_t>(s.ip.size()));
            f.write(reinterpret_cast<const char*>(s.ip.data()), static_cast<std::streamsize>(s.ip.size()));
        }
    }
    auto run = [&](const std::string& filter) {
        std::string cmd = "/usr/bin/tshark -n -r " + std::string(path) +
                          " -o udp.check_checksum:TRUE -o ip.defragment:TRUE -Y '" + filter + "' 2>/dev/null | wc -l";
        testsupport::RequireLiveLabelForCommand(cmd);
        FILE* p = popen(cmd.c_str(), "r");
        int n = -1;
        if (p) {
            if (fscanf(p, "%d", &n) != 1) n = -1;
            pclose(p);
        }
        return n;
    };
    EXPECT_EQ(run("_ws.malformed || _ws.expert.severity >= \"warning\""), 0);
    EXPECT_EQ(run("udp.checksum.status == \"Good\" && udp.length == 4040"), 1);
    EXPECT_EQ(run("udp.checksum.status == \"Good\" && udp.length == 1467"), 1);
    EXPECT_EQ(run("udp.checksum.status == \"Good\""), 4);
    unlink(path);
}

// ---- MAC learning table --------------------------------------------------------------
class MacTable : public Forwarder {
protected:
    void SetUp() override
    {
        Forwarder::SetUp();
        Ready();
        me_ = Pi()->port;
    }
    int Learn(const Bytes& f, forwarder_t* who)
    {
        sk_buff* s = Skb(f);
        int r = pkt_mac_learn(Pi(), s, who);
        kfree_skb(s);
        return r;
    }
    umac_hash_entry* Lookup(const Bytes& mac, std::vector<std::pair<uint16_t, uint16_t>> tags)
    {
        mac_hash_key k{};
        memcpy(k.addr16, mac.data(), 6);
        k.vlan.numVlan = static_cast<u8>(tags.size());
        for (size_t i = 0; i < tags.size(); i++) k.vlan.vlan[i] = {tags[i].first, tags[i].second};
        for (umac_hash_entry* e = nullptr;;) {
            list_head* head = &umac_hash_table[mac_hash(&k)];
            for (list_head* p = head->next; p != head; p = p->next) {
                e = list_entry(p, umac_hash_entry, list);
                if (mac_hash_match_key(&e->key, &k)) return e;
            }
            return nullptr;
        }
    }
    forwarder_t* me_ = nullptr;
};

TEST_F(MacTable, UntaggedFrameMakesOneEntryAndNoVlanEntry)
{
    EXPECT_EQ(Learn(Frame(kBcast, kMacA), me_), 1);
    umac_hash_entry* e = Lookup(kMacA, {});
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->num_forwarders, 1u);
    EXPECT_EQ(e->forwarders[0], me_);
    EXPECT_EQ(Lookup(Bytes(6, 0), {}), nullptr);
    EXPECT_EQ(PortCounter(local_macs_learnt_without_vlan), 1u);
}

TEST_F(MacTable, TaggedFrameFeedsTheVlanEntry)
{
    EXPECT_EQ(Learn(Frame(kBcast, kMacA, {{0x8100, 10}}), me_), 1);
    ASSERT_NE(Lookup(kMacA, {{0x8100, 10}}), nullptr);
    umac_hash_entry* z = Lookup(Bytes(6, 0), {{0x8100, 10}});
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->num_forwarders, 1u);
    EXPECT_EQ(PortCounter(local_macs_learnt_with_vlan), 1u);
}

TEST_F(MacTable, KeyMatchingRules)
{
    struct Case {
        std::vector<std::pair<uint16_t, uint16_t>> a, b;
        bool match;
    };
    for (const Case& c : {Case{{{0x8100, 10}}, {{0x88A8, 10}}, false}, Case{{{0x8100, 0}, {0x8100, 10}}, {{0x8100, 10}}, true},
                          Case{{{0x8100, 0xA000}}, {}, true}, Case{{{0x8100, 0x1000}}, {}, true},
                          Case{{{0x8100, 10}}, {{0x8100, 11}}, false}, Case{{{0x8100, 0x200A}}, {{0x8100, 10}}, true}}) {
        mac_hash_key a{}, b{};
        a.vlan.numVlan = static_cast<u8>(c.a.size());
        for (size_t i = 0; i < c.a.size(); i++) a.vlan.vlan[i] = {c.a[i].first, c.a[i].second};
        b.vlan.numVlan = static_cast<u8>(c.b.size());
        for (size_t i = 0; i < c.b.size(); i++) b.vlan.vlan[i] = {c.b[i].first, c.b[i].second};
        EXPECT_EQ(mac_hash_match_key(&a, &b) != 0, c.match);
    }
    // a priority-only tag leaves the hash alone
    mac_hash_key plain{}, prio{};
    prio.vlan.numVlan = 1;
    prio.vlan.vlan[0] = {0x8100, 0xA000};
    EXPECT_EQ(mac_hash(&plain), mac_hash(&prio));
}

TEST_F(MacTable, SendersAreAppendedOnceUpToSixtyFour)
{
    std::vector<forwarder_t*> fwd;
    for (uint32_t i = 1; i <= 65; i++) {
        ov_forwarder_port_addr a{htonl(0x0a000200 | i), 0};
        if (i <= 63) {
            fwd.push_back(forwarder_add(Pi(), &a, 0));
        } else {
            ov_forwarder_port_addr b{htonl(0x0a000300 | i), i};
            fwd.push_back(forwarder_add(Pi(), &b, 1));  // not counted, so the database takes them
        }
        ASSERT_NE(fwd.back(), nullptr) << i;
    }
    EXPECT_EQ(Learn(Frame(kBcast, kMacB), fwd[0]), 1);
    EXPECT_EQ(Learn(Frame(kBcast, kMacB), fwd[0]), 0);
    umac_hash_entry* e = Lookup(kMacB, {});
    EXPECT_EQ(e->num_forwarders, 1u);
    for (size_t i = 1; i < fwd.size(); i++) Learn(Frame(kBcast, kMacB), fwd[i]);
    EXPECT_EQ(e->num_forwarders, 64u);
    EXPECT_EQ(e->forwarders[1], fwd[1]);
    EXPECT_EQ(e->forwarders[63], fwd[63]);
    EXPECT_EQ(PortCounter(remote_macs_learnt_without_vlan), 1u);
}

TEST_F(MacTable, AnnouncementOfThreeTagsIsTwentySixBytes)
{
    Learn(Frame(kBcast, kMacA, {{0x88A8, 5}, {0x8100, 10}, {0x8100, 20}}), me_);
    umac_hash_entry* e = Lookup(kMacA, {{0x88A8, 5}, {0x8100, 10}, {0x8100, 20}});
    ASSERT_NE(e, nullptr);
    sk_buff* s = build_skb_from_umac_hash_entry(e);
    ASSERT_NE(s, nullptr);
    Bytes got(s->data, s->data + s->len);
    kfree_skb(s);
    Bytes want = Frame(Bytes(6, 0), kMacA, {{0x88A8, 5}, {0x8100, 10}, {0x8100, 20}}, 0x0000, 0);
    EXPECT_EQ(got, want);
    EXPECT_EQ(got.size(), 26u);
}

TEST_F(MacTable, NewForwarderHearsEveryLocallyOwnedAddress)
{
    Learn(Frame(kBcast, kMacA), me_);
    Learn(Frame(kBcast, kMacB, {{0x8100, 10}}), me_);
    ASSERT_EQ(Fwd(OV_FORWARDER_ADD_FORWARDER, kThird), 0);
    kapi_softirq_run();
    Learn(Frame(kBcast, kMacC), Find(kThird));  // owned by another port only
    kapi_ip_capture_clear();
    ASSERT_EQ(Fwd(OV_FORWARDER_ADD_FORWARDER, kOther), 0);
    EXPECT_EQ(skb_queue_len(&Pi()->llm_outbound_pkt_queue), 2u);
    kapi_softirq_run();
    ASSERT_EQ(kapi_ip_captured(), 2u);
    for (unsigned i = 0; i < 2; i++) {
        Bytes d = Captured(i);
        EXPECT_EQ(Get16(&d[16]) << 16 | Get16(&d[18]), static_cast<int>(kOther));
        EXPECT_EQ(d[20 + 8 + 6], MSG_FLAG_MAC_ONLY);
    }
    EXPECT_EQ(FwdCounter(Find(kOther), FWD_STAT_TX_MAC), 2u);
    EXPECT_EQ(PortCounter(mac_entry_tx_specific), 4u);  // two to each new forwarder
}

// ---- packet paths ----------------------------------------------------------------------
class Paths : public Forwarder {
protected:
    int Receive(const Bytes& f)
    {
        return ovnam_sim_llm_deliver(Skb(f));  // 1: the link-layer module delivered it
    }
    int Send(const Bytes& f) { return ovnam_sim_llm_xmit(Skb(f)); }
};

TEST_F(Paths, BeforeThePortEverythingPassesBothHooks)
{
    EXPECT_EQ(Receive(Frame(kMacA, kMacB)), 1);
    EXPECT_EQ(Send(Frame(kMacB, kMacA)), 0);
    EXPECT_EQ(ovnam_sim_llm_wire_count(), 1u);
}

TEST_F(Paths, SlowProtocolsLacpStaysOamIsForwarded)
{
    Ready();
    ASSERT_EQ(Fwd(OV_FORWARDER_ADD_FORWARDER, kOther), 0);
    ASSERT_EQ(Fwd(OV_FORWARDER_ACTIVATE_RX, kMe), 0);
    Bytes lacp = Frame({0x01, 0x80, 0xc2, 0, 0, 2}, kMacB, {}, 0x8809, 46);
    lacp[14] = 1;
    Bytes oam = lacp;
    oam[14] = 3;
    EXPECT_EQ(Receive(lacp), 1);
    EXPECT_EQ(PortCounter(pkts_received_from_wire), 0u);
    EXPECT_EQ(Receive(oam), 1);
    EXPECT_EQ(PortCounter(pkts_received_from_wire), 1u);
    kapi_softirq_run();
    EXPECT_EQ(kapi_ip_captured(), 1u);  // one-to-many to 10.0.2.1
}

TEST_F(Paths, PortThatDoesNotReceiveDropsWireFrames)
{
    Ready();
    EXPECT_EQ(Receive(Frame(kMacA, kMacB)), 0);
    EXPECT_EQ(PortCounter(pkt_drops_incoming_while_rx_off), 1u);
}

TEST_F(Paths, UnicastGoesWhereItsDestinationIsOwned)
{
    Ready();
    ASSERT_EQ(Fwd(OV_FORWARDER_ADD_FORWARDER, kOther), 0);
    ASSERT_EQ(Fwd(OV_FORWARDER_ACTIVATE_RX, kMe), 0);
    ASSERT_EQ(Fwd(OV_FORWARDER_ACTIVATE_TX, kMe), 0);
    forwarder_t* other = Find(kOther);
    auto learn = [&](const Bytes& mac, forwarder_t* f) {
        sk_buff* s = Skb(Frame(kBcast, mac));
        pkt_mac_learn(Pi(), s, f);
        kfree_skb(s);
    };
    learn(kMacA, Pi()->port);
    learn(kMacB, Pi()->port);
    learn(kMacB, other);
    learn(kMacC, other);
    struct Case {
        Bytes dst;
        int delivered;
        unsigned sent;
    };
    const Bytes unknown = {0x00, 0x10, 0x94, 0, 0, 0x99};
    for (const Case& c : {Case{kMacA, 1, 0}, Case{kMacB, 1, 1}, Case{kMacC, 0, 1}, Case{unknown, 1, 1}}) {
        kapi_ip_capture_clear();
        EXPECT_EQ(Receive(Frame(c.dst, {0x00, 0x20, 0, 0, 0, 1})), c.delivered);
        kapi_softirq_run();
        EXPECT_EQ(kapi_ip_captured(), c.sent);
    }
    EXPECT_EQ(FwdCounter(other, FWD_STAT_TX_IN), 2u);
}

TEST_F(Paths, StackFramesOfAPortThatDoesNotTransmit)
{
    Ready();
    EXPECT_EQ(Send(Frame(kMacB, kMacA)), 0);  // no remote forwarder: dropped without a count
    EXPECT_EQ(PortCounter(pkt_drops_outgoing_no_best_fwd), 0u);
    ASSERT_EQ(Fwd(OV_FORWARDER_ADD_FORWARDER, kOther), 0);
    kapi_softirq_run();
    kapi_ip_capture_clear();
    EXPECT_EQ(Send(Frame(kMacB, kMacA)), 0);  // known source, no best forwarder
    EXPECT_EQ(PortCounter(pkt_drops_outgoing_no_best_fwd), 1u);
    EXPECT_EQ(Send(Frame(kMacB, kMacC)), 0);  // new source: announced
    kapi_softirq_run();
    EXPECT_EQ(kapi_ip_captured(), 1u);
    EXPECT_EQ(PortCounter(mac_entry_tx), 1u);

    ASSERT_EQ(Fwd(OV_FORWARDER_ACTIVATE_TX, kOther), 0);
    kapi_ip_capture_clear();
    EXPECT_EQ(Send(Frame(kMacB, kMacA)), 0);
    kapi_softirq_run();
    ASSERT_EQ(kapi_ip_captured(), 1u);
    EXPECT_EQ(FwdCounter(Find(kOther), FWD_STAT_TX_OUT), 1u);
    EXPECT_EQ(ovnam_sim_llm_simif_count(), 1u);

    ASSERT_EQ(Switch(OV_FORWARDER_PORT_FORWARDING, 0), 0);
    EXPECT_EQ(Send(Frame(kMacB, kMacA)), 0);
    EXPECT_EQ(PortCounter(tx_pkt_discard_port_fwd_off), 1u);
}

TEST_F(Paths, MessagesFromOtherPortsAreDelivered)
{
    Ready();
    const Bytes frame = Frame(kMacA, kMacC);
    Inject(Datagram(kOther, kMe, MSG_FLAG_INCOMING, 1, frame));
    kapi_softirq_run();
    ASSERT_EQ(ovnam_sim_llm_stack_count(), 1u);
    Bytes got(2000);
    u32 flags = 0;
    got.resize(static_cast<size_t>(ovnam_sim_llm_stack_frame(0, got.data(), 2000, &flags, nullptr)));
    EXPECT_EQ(got, frame);
    EXPECT_EQ(flags & kRxPktInfoFlagsQuickReturn, kRxPktInfoFlagsQuickReturn);

    // outgoing while this port does not transmit: learnt, then dropped
    Inject(Datagram(kOther, kMe, 0, 2, Frame(kMacA, kMacB)));
    kapi_softirq_run();
    EXPECT_EQ(FwdCounter(Find(kOther), FWD_STAT_RX_OUT_DROP), 1u);
    EXPECT_EQ(PortCounter(remote_macs_learnt_without_vlan), 1u);
    ASSERT_EQ(Fwd(OV_FORWARDER_ACTIVATE_TX, kMe), 0);
    Inject(Datagram(kOther, kMe, 0, 3, Frame(kMacA, kMacB)));
    kapi_softirq_run();
    EXPECT_EQ(ovnam_sim_llm_wire_count(), 1u);
    EXPECT_EQ(PortCounter(out_pkts_received_from_forwarder), 2u);

    ASSERT_EQ(Fwd(OV_FORWARDER_DEL_FORWARDER, kOther), 0);
    Inject(Datagram(kOther, kMe, 0, 4, Frame(kMacA, kMacB)));
    kapi_softirq_run();
    EXPECT_EQ(PortCounter(pkt_drops_src_deleted), 1u);
}

TEST_F(Paths, UnloadWithPacketsWaitingFreesThemAll)
{
    Ready();
    ASSERT_EQ(Fwd(OV_FORWARDER_ADD_FORWARDER, kOther), 0);
    ASSERT_EQ(Fwd(OV_FORWARDER_ACTIVATE_RX, kMe), 0);
    ASSERT_EQ(Fwd(OV_FORWARDER_ACTIVATE_TX, kOther), 0);
    Receive(Frame(kBcast, kMacB));
    Send(Frame(kMacB, kMacA));
    Inject(Datagram(kOther, kMe, MSG_FLAG_MAC_ONLY, 1, Frame(kMacC, kMacB)));
    EXPECT_EQ(skb_queue_len(&Pi()->llm_inbound_pkt_queue), 1u);
    EXPECT_EQ(skb_queue_len(&Pi()->llm_outbound_pkt_queue), 1u);
    kapi_module_unload("ov_forwarder");
    EXPECT_EQ(kapi_softirq_run(), 0);
    EXPECT_TRUE(kapi_log_contains("EXIT OVFORWARDER"));
    ASSERT_EQ(kapi_module_load("ov_forwarder"), 0);
}

// ---- debug file --------------------------------------------------------------------------
std::string ModuleCounters()
{
    std::string s;
    for (const char* n : stat_names) s += std::string(n) + " 0\n";
    return s;
}

TEST_F(Forwarder, DebugFileRightAfterLoading)
{
    EXPECT_EQ(kapi_proc_mode("net/forwarder_debug"), 0444);
    EXPECT_EQ(Debug(), "No port added\n\n" + ModuleCounters());
    EXPECT_TRUE(kapi_log_contains("INIT OVFORWARDER (1 CPUs)"));
    fwd_debug = 0;
    EXPECT_EQ(Debug(), "enable debug flag to get forwarder statistics\n");
}

TEST_F(Forwarder, DebugFileOfAPortWithoutForwarders)
{
    Ready();
    std::string want = "1 ports added\n\n" + ModuleCounters() + "\nport 0:\n\n";
    for (const char* n : port_stat_names) want += std::string(n) + " 0\n";
    want += "0 forwarders active:\nNo forwarders present at the moment\n";
    want += "\n\nBackplane peer 10.0.1.1\n\nTX-OUT=0, TX-IN=0, RX-OUT=0, RX-IN=0, RX-OUT-DROP=0, START-HOLES=0, "
            "HOLES=0, TX-MAC=0, RX-MAC=0, ";
    want += "\n--- MAC/VLAN Forwarding Table ---\n";
    EXPECT_EQ(Debug(), want);
}

TEST_F(Forwarder, DebugFileForwarderLinesAndTable)
{
    Ready();
    ASSERT_EQ(Fwd(OV_FORWARDER_ADD_FORWARDER, 0x0a008103, 2), 0);  // 10.0.129.3:2
    ASSERT_EQ(Fwd(OV_FORWARDER_ACTIVATE_TX, kMe), 0);
    ASSERT_EQ(Fwd(OV_FORWARDER_ACTIVATE_RX, kMe), 0);
    ASSERT_EQ(Switch(OV_FORWARDER_SEAMLESS_TRAFFIC_TRANSFER, 1), 0);
    sk_buff* s = Skb(Frame(kBcast, kMacA, {{0x8100, 10}}));
    pkt_mac_learn(Pi(), s, Pi()->port);
    kfree_skb(s);
    std::string d = Debug();
    EXPECT_NE(d.find("1 forwarders active:\n"
                     "Me (10.0.1.1) Tx=Yes, Rx=Yes, Forwarding Traffic=Yes, Traffic Switching Mode=Auto\n"
                     "Forwarder-1 (10.0.1.3:2) Tx=No, Deleted=No, Best=No TX-OUT=0, TX-IN=0, RX-OUT=0, RX-IN=0, "
                     "RX-OUT-DROP=0, START-HOLES=0, HOLES=0, TX-MAC=0, RX-MAC=0, \n"),
              std::string::npos)
        << d;
    EXPECT_NE(d.find("\n\nBackplane peer 10.0.1.3\n\n"), std::string::npos);
    EXPECT_NE(d.find("MAC=00:10:94:00:00:0A VLAN-0=10, 1 forwarders, 10.0.1.1, RX-MATCH=0, \n"), std::string::npos)
        << d;
    EXPECT_NE(d.find(": VLAN-0=10, 1 forwarders, 10.0.1.1, RX-MATCH=0, \n"), std::string::npos) << d;
}

}  // namespace
