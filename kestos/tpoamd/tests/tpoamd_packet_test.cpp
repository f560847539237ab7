// The packet path on a real interface: a veth pair in a network namespace
// the test makes, the daemon's ring on one end, frames crafted with scapy
// on the other. Every receive check drops its frame with its own line;
// frames that pass reach the receive handler of their channel with the
// LSP/PW their labels name.
#include <sys/wait.h>

#include <optional>

#include "testsupport/netlab.h"
#include "tpoamd_test_support.h"
#include "testsupport/sourceTree.h"

using namespace tpoamdtest;

namespace {

struct Received {
    uint32_t range;
    uint32_t sm;
    std::string payload;
    uint16_t channel;
};
std::vector<Received> g_received;

void Record(ov_tpoam_lsp_pw_range* r, uint32_t sm, const uint8_t* msg, uint32_t length, uint16_t channel)
{
    g_received.push_back({r->range_index, sm, std::string(msg, msg + length), channel});
}

// A namespace of a lab with the veth pair ovint0 / ovpeer0, both ends up.
class Namespace {
public:
    Namespace() : m_lab("tpring")
    {
        m_ok = m_lab.AddNamespace("N") && m_lab.Veth("N", "ovint0", "N", "ovpeer0");
    }
    ~Namespace() { Leave(); }
    bool Ok() const { return m_ok; }
    // The output of `cmd` run in the namespace, without its last line end.
    std::string Exec(const std::string& cmd) const { return Run(m_lab.In("N") + cmd); }
    // The calling thread enters the namespace; sockets made now belong to it.
    bool Enter()
    {
        m_inside.emplace(m_lab.Namespace("N"));
        return m_inside->Entered();
    }
    void Leave() { m_inside.reset(); }
    std::string In() const { return m_lab.In("N"); }

private:
    testsupport::NetLab m_lab;
    std::optional<testsupport::InNamespace> m_inside;
    bool m_ok = false;
};

class Ring : public Daemon {
protected:
    void TearDown() override
    {
        ov_tpoam_set_rx_handler(OV_TPOAM_CH_PSC, nullptr);
        ov_tpoam_udp_bfd_rcv = nullptr;
        if (ns) ns->Leave();
        Daemon::TearDown();
        ns.reset();
    }
    std::unique_ptr<Namespace> ns;
    Config cfg;
};

using LiveRing = Ring;

TEST_F(LiveRing, EveryReceiveCheckDropsItsFrameAndTheRestReachTheirHandlers)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to create a network namespace";
    ns = std::make_unique<Namespace>();
    ASSERT_TRUE(ns->Ok()) << "could not create the network namespace";
    const uint32_t ifindex = uint32_t(std::stoul(ns->Exec("cat /sys/class/net/ovint0/ifindex")));
    const std::string ourMac = ns->Exec("cat /sys/class/net/ovint0/address");
    const std::string peerMac = ns->Exec("cat /sys/class/net/ovpeer0/address");
    ASSERT_TRUE(ns->Enter());

    g_received.clear();
    ov_tpoam_set_rx_handler(OV_TPOAM_CH_PSC, Record);
    ov_tpoam_udp_bfd_rcv = Record;
    const uint32_t id = cfg.AddInterface(1, "ovint0", peerMac);
    Send(cfg.PortParams());
    Send(cfg.Router(1));
    ScriptInterface(ifindex, id, "ovint0");
    Send(cfg.Interface(1, 1));
    ASSERT_TRUE(PumpUntil([&] { return Iface(1, 1) && Iface(1, 1)->read_fd >= 0; }));
    EXPECT_TRUE(Logged("Created read socket for ifindex " + std::to_string(ifindex) + " : fd is " +
                       std::to_string(Iface(1, 1)->read_fd) + " .\n"));
    Range& l = cfg.AddRange(1, 1);
    l.SetLspCount(4);
    Edit<uint32_t>(l, kLspInStart, 16000);
    Edit<uint32_t>(l, kLspInStep, 10);
    Range& p = cfg.AddRange(1, 1);
    p.SetRangeType(Range::kPwRange);
    p.SetLspCount(2);
    p.SetPwPerLsp(3);
    Edit<uint32_t>(p, kLspInStart, 800);
    Edit<uint32_t>(p, kPwInStart, 5000);
    Edit<uint32_t>(p, kPwInLspStep, 100);
    Send(cfg.RangeMsg(1, 1, 1));
    Send(cfg.RangeMsg(1, 1, 2));

    ASSERT_EQ(testsupport::Shell(ns->In() + "/usr/bin/python3 " +
                                 testsupport::SourcePath(TPOAMD_TEST_DIR "/ring_frames.py") + " ovpeer0 " + ourMac),
              0);
    const std::vector<std::string> errors = {
        " Packet too small, 12 bytes only.",
        " Unexpected outer label 3.",
        " Unexpected first label TTL 0.",
        " Unexpected Bottom of stack in first label.",
        " Unexpected inner label 7.",
        " Unexpected inner label TTL 0.",
        " Unexpected 0 Bottom of stack in inner label.",
        " Unexpected channel type 38 in GAch.",
        " No matching lsp/pw found.",
    };
    auto rejections = [&] {
        std::vector<std::string> out;
        for (const std::string& line : Logs())
            if (line.rfind("Errors percieved :", 0) == 0) out.push_back(line);
        return out;
    };
    ASSERT_TRUE(PumpUntil([&] { return rejections().size() >= errors.size() && g_received.size() >= 3; }));
    std::vector<std::string> expected;
    for (const std::string& e : errors) expected.push_back("Errors percieved : " + e + " . Packet dropped.\n");
    EXPECT_EQ(rejections(), expected);
    // A rejected frame of 12 bytes or more shows its first three words.
    EXPECT_TRUE(Logged("Rejecting PDU with first three octets :  3E94040     D101 10000026 .\n"));
    ASSERT_EQ(g_received.size(), 3u);
    EXPECT_EQ(g_received[0].range, 1u);
    EXPECT_EQ(g_received[0].sm, 2u);
    EXPECT_EQ(g_received[0].payload, "PSC!");
    EXPECT_EQ(g_received[0].channel, OV_TPOAM_CH_PSC);
    EXPECT_EQ(g_received[1].range, 2u);
    EXPECT_EQ(g_received[1].sm, 4u);
    EXPECT_EQ(g_received[1].payload, "PW");
    EXPECT_EQ(g_received[2].sm, 2u);
    EXPECT_EQ(g_received[2].payload, "bfd");
    EXPECT_EQ(g_received[2].channel, OV_TPOAM_CH_IPV4);
    EXPECT_TRUE(PumpUntil([&] {
        return Logged("[Rtr1:Intf1:Range1:LSP/PW:2] Rejecting UDP packet to unsupported destination port (53)\n");
    }));
}

TEST_F(LiveRing, SendsLeaveOnTheWriteSocketToTheDutMac)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to create a network namespace";
    ns = std::make_unique<Namespace>();
    ASSERT_TRUE(ns->Ok()) << "could not create the network namespace";
    const uint32_t ifindex = uint32_t(std::stoul(ns->Exec("cat /sys/class/net/ovint0/ifindex")));
    const uint32_t peerIndex = uint32_t(std::stoul(ns->Exec("cat /sys/class/net/ovpeer0/ifindex")));
    const std::string peerMac = ns->Exec("cat /sys/class/net/ovpeer0/address");
    ASSERT_TRUE(ns->Enter());
    const int listener = socket(AF_PACKET, SOCK_DGRAM, htons(0x8847));
    ASSERT_GE(listener, 0);
    sockaddr_ll sll{};
    sll.sll_family = AF_PACKET;
    sll.sll_protocol = htons(0x8847);
    sll.sll_ifindex = int(peerIndex);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&sll), sizeof sll), 0);

    const uint32_t id = cfg.AddInterface(1, "ovint0", peerMac);
    Send(cfg.PortParams());
    Send(cfg.Router(1));
    ScriptInterface(ifindex, id, "ovint0");
    Send(cfg.Interface(1, 1));
    ASSERT_TRUE(PumpUntil([&] { return Iface(1, 1) && Iface(1, 1)->write_fd >= 0; }));
    uint8_t packet[16];
    ov_tpoam_write_gach_hdr(packet, ov_tpoam_label_entry(16020, 7, 0, 255), ov_tpoam_label_entry(13, 7, 1, 1), 0x24);
    std::memcpy(packet + 12, "ping", 4);
    EXPECT_EQ(ov_tpoam_iface_send(Iface(1, 1), packet, sizeof packet), 1);
    pollfd pfd{listener, POLLIN, 0};
    ASSERT_EQ(poll(&pfd, 1, 5000), 1);
    uint8_t got[64];
    sockaddr_ll from{};
    socklen_t fromLen = sizeof from;
    const ssize_t n = recvfrom(listener, got, sizeof got, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
    ASSERT_EQ(n, ssize_t(sizeof packet));
    EXPECT_EQ(std::memcmp(got, packet, sizeof packet), 0);
    EXPECT_EQ(from.sll_pkttype, PACKET_HOST);  // addressed to the DUT's MAC
    close(listener);

    // Down: the sockets close and a send fails with its line.
    ov_tpoam_iface_down(Iface(1, 1)->gen->ifp);
    EXPECT_EQ(ov_tpoam_iface_send(Iface(1, 1), packet, sizeof packet), 0);
    Pump();
    EXPECT_TRUE(Logged("Send to [" + peerMac + "] on Interface with ifindex " + std::to_string(ifindex) +
                       " failed. Reason [Bad file descriptor]\n"));
}

}  // namespace
