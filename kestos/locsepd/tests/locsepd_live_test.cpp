// locsepd's interfaces and control sockets on a veth pair between two
// namespaces the test makes (A ours, F the far end), the daemon in-process
// in A: NSM's reports drive the interfaces, the sockets are read back with
// ss, datagrams come from F, and what the daemon sends is read from a
// capture of F's end.
#include "locsepd_test_support.h"

#include <net/if.h>

#include "testsupport/netlab.h"

namespace {

using namespace locsepd_test;

class LiveLocsepd : public Daemon {
protected:
    void SetUp() override
    {
        if (const std::string why = testsupport::NetLabUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        Daemon::SetUp();
        ASSERT_TRUE(lab.AddNamespace("A") && lab.AddNamespace("F") && lab.Veth("A", "vA", "F", "vF") &&
                    lab.Address("A", "vA", "10.79.0.1/24") && lab.Address("F", "vF", "10.79.0.2/24") &&
                    lab.Ip("A", "-6 addr add 2001:db8:79::1/64 dev vA nodad") == 0 &&
                    lab.Ip("F", "-6 addr add 2001:db8:79::2/64 dev vF nodad") == 0)
            << "cannot create the network namespaces";
        inside.emplace(lab.Namespace("A"));
        ASSERT_TRUE(inside->Entered());
    }
    void TearDown() override
    {
        if (!testsupport::NetLabUnavailable().empty())
            return;
        Daemon::TearDown();
        inside.reset();
    }
    // Router 1 of `mode` with interface 3 on port interface 1 ("vA"),
    // reported by NSM after the request, as the port does.
    void Configure(int children, uint8_t mode = OV_LISP_MODE_ETR)
    {
        Start(children);
        ASSERT_TRUE(Silent(Msg(1, 1, RouterAdd(1, 7, 1, mode))));
        ASSERT_TRUE(Silent(Msg(2, 1, IfaceAdd(1, 3, 1, "vA"))));
        NsmLink(1, "vA", if_nametoindex("vA"));
        auto a = Answers(1);
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(a[0][OV_MSG_OFF_RC], OV_LISP_RC_DONE);
        li = Iface(1, "vA");
        ASSERT_NE(li, nullptr);
    }
    std::string Sockets() { return testsupport::Output(lab.In("A") + "ss -ulpn"); }
    testsupport::NetLab lab{"locsepd"};
    std::optional<testsupport::InNamespace> inside;
    ov_lisp_interface* li = nullptr;
};

TEST_F(LiveLocsepd, AnAddressOpensOneSocketBoundToTheDeviceAndTheAddress)
{
    Configure(0);
    NsmAddr(NSM_MSG_ADDR_ADD, 1, "vA", "10.79.0.1", 24);
    ASSERT_EQ(li->reads->count, 1u);
    EXPECT_TRUE(li->flags & OV_LISP_IF_F_STARTED);
    EXPECT_NE(Sockets().find("10.79.0.1%vA:4342"), std::string::npos) << Sockets();
    EXPECT_TRUE(Logged("write socket opened, socket fd"));
    EXPECT_EQ(Counter(5), 1u); // ETR running
    // The last address goes: the interface stops and the router no
    // longer runs.
    NsmAddr(NSM_MSG_ADDR_DELETE, 1, "vA", "10.79.0.1", 24);
    EXPECT_EQ(li->reads->count, 0u);
    EXPECT_FALSE(li->flags & OV_LISP_IF_F_STARTED);
    EXPECT_EQ(Counter(5), 0u);
    EXPECT_EQ(Sockets().find(":4342"), std::string::npos) << Sockets();
}

TEST_F(LiveLocsepd, ThreeChildThreadsShareOneDescriptor)
{
    Configure(3);
    NsmAddr(NSM_MSG_ADDR_ADD, 1, "vA", "10.79.0.1", 24);
    ASSERT_EQ(li->reads->count, 1u);
    int fd = static_cast<ov_lisp_socket_info*>(li->reads->head->data)->fd;
    ASSERT_EQ(li->threads, 3);
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(li->per_thread[i].socks->count, 1u) << i;
        ASSERT_NE(li->per_thread[i].v4, nullptr);
        EXPECT_EQ(li->per_thread[i].v4->fd, fd);
        EXPECT_TRUE(Logged("socket fd " + std::to_string(fd) + ", thread index " + std::to_string(i) + "\n")) << i;
    }
    EXPECT_TRUE(Logged("read socket opened, socket fd " + std::to_string(fd) + "\n"));
    std::string ss = Sockets();
    size_t first = ss.find("10.79.0.1%vA:4342");
    ASSERT_NE(first, std::string::npos) << ss;
    EXPECT_EQ(ss.find("10.79.0.1%vA:4342", first + 1), std::string::npos) << ss;
}

TEST_F(LiveLocsepd, ALinkLocalAddressOpensNoSocket)
{
    Configure(0);
    NsmAddr(NSM_MSG_ADDR_ADD, 1, "vA", "fe80::1", 64);
    EXPECT_EQ(li->reads->count, 0u);
    EXPECT_EQ(Counter(5), 0u);
    NsmAddr(NSM_MSG_ADDR_ADD, 1, "vA", "0.0.0.0", 8);
    EXPECT_EQ(li->reads->count, 0u);
}

TEST_F(LiveLocsepd, ASecondInterfaceMessageIsInUse)
{
    Configure(0);
    EXPECT_EQ(Ask(Msg(2, 1, IfaceAdd(1, 3, 1, "vA"))), OV_LISP_RC_IN_USE);
    EXPECT_EQ(Ask(Msg(2, 1, IfaceAdd(1, 4, 1, "vA"))), OV_LISP_RC_IN_USE);
}

int g_requests = 0;
int CountRequest(ov_lisp_interface*, stream*, const sockaddr*, uint32_t)
{
    g_requests++;
    return 0;
}

// A Map-Request shape: type 1 in the first nibble, twelve bytes at least.
int SendFromF(uint16_t source_port)
{
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    from.sin_port = htons(source_port);
    to.sin_port = htons(4342);
    inet_pton(AF_INET, "10.79.0.1", &to.sin_addr);
    int one = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from) < 0)
        return 2;
    uint8_t pkt[24] = {0x10};
    int rc = sendto(s, pkt, sizeof pkt, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == sizeof pkt ? 0 : 1;
    close(s);
    return rc;
}

TEST_F(LiveLocsepd, DatagramsFromTheFarEndReachTheEtrButNotFromTheDataPort)
{
    Configure(0);
    NsmAddr(NSM_MSG_ADDR_ADD, 1, "vA", "10.79.0.1", 24);
    ov_lisp_rx_fn saved = ov_lisp_role_ops[OV_LISP_ROLE_ETR][3];
    ov_lisp_role_ops[OV_LISP_ROLE_ETR][3] = CountRequest;
    g_requests = 0;
    ASSERT_EQ(lab.RunInChild("F", [] { return SendFromF(40000); }), 0);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (g_requests == 0 && std::chrono::steady_clock::now() < end)
        Pump(1);
    EXPECT_EQ(g_requests, 1);
    g_logs.clear();
    ASSERT_EQ(lab.RunInChild("F", [] { return SendFromF(4341); }), 0);
    end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Logged("Source UDP port of received packet is 4341") && std::chrono::steady_clock::now() < end)
        Pump(1);
    EXPECT_TRUE(Logged("Source UDP port of received packet is 4341, discarding packet"));
    EXPECT_EQ(g_requests, 1);
    ov_lisp_role_ops[OV_LISP_ROLE_ETR][3] = saved;
}

TEST_F(LiveLocsepd, AnIpv6SendTakesItsSourceFromTheSocketAndHopLimit255)
{
    Configure(0);
    NsmAddr(NSM_MSG_ADDR_ADD, 1, "vA", "2001:db8:79::1", 64);
    ASSERT_EQ(li->reads->count, 1u);
    ASSERT_TRUE(lab.StartCapture("F", "vF", "udp port 4342", lab.Dir() + "/lisp.pcap"));
    prefix dst{};
    dst.family = PREFIX_AF_INET6;
    dst.prefixlen = 128;
    ASSERT_EQ(inet_pton(AF_INET6, "2001:db8:79::2", dst.u.val), 1);
    stream* s = stream_create(64);
    uint8_t pkt[20] = {0x10};
    stream_put(s, pkt, sizeof pkt);
    uint32_t before = Counter(8);
    EXPECT_EQ(ov_lisp_pkt_send(li, s, sizeof pkt, 4342, &dst, 0, OV_LISP_ST_MAP_REQ_TX), int(sizeof pkt));
    stream_destroy(s);
    EXPECT_EQ(Counter(8), before + 1);
    EXPECT_TRUE(lab.WaitForCapture("ipv6.src == 2001:db8:79::1 && ipv6.dst == 2001:db8:79::2 && ipv6.hlim == 255 && "
                                   "udp.srcport == 4342 && udp.dstport == 4342"));
    lab.StopCapture();
    // No IPv4 socket: nothing is sent and nothing counted.
    s = stream_create(64);
    stream_put(s, pkt, sizeof pkt);
    EXPECT_EQ(ov_lisp_pkt_send(li, s, sizeof pkt, 4342, &dst, 1, OV_LISP_ST_MAP_REQ_TX), 0);
    stream_destroy(s);
    EXPECT_TRUE(Logged("Socket not yet available for writing for IP4 destination"));
    EXPECT_EQ(Counter(8), before + 1);
}

TEST_F(LiveLocsepd, ARouterDeletedUnderChildThreadsGoesWithItsSocketsAndComesBackFresh)
{
    Configure(3);
    NsmAddr(NSM_MSG_ADDR_ADD, 1, "vA", "10.79.0.1", 24);
    ASSERT_EQ(li->reads->count, 1u);
    pal_mem_ctx* mem = pal_mem_ctx_get();
    uint32_t routers = pal_mem_count(mem, MTYPE_OV_LISP_ROUTER);
    EXPECT_EQ(Ask(Msg(1, 2, {0, 0, 0, 1})), OV_LISP_RC_DONE);
    EXPECT_EQ(Router(1), nullptr);
    EXPECT_EQ(li->reads->count, 0u);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pal_mem_count(mem, MTYPE_OV_LISP_ROUTER) != routers - 1 && std::chrono::steady_clock::now() < end)
        Pump(1);
    EXPECT_EQ(pal_mem_count(mem, MTYPE_OV_LISP_ROUTER), routers - 1);
    EXPECT_EQ(Sockets().find(":4342"), std::string::npos) << Sockets();
    EXPECT_EQ(Counter(4), 0u);
    EXPECT_EQ(Counter(5), 0u);
    ASSERT_TRUE(Silent(Msg(1, 1, RouterAdd(1, 8, 1, OV_LISP_MODE_ETR))));
    ov_lisp_router* r = Router(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->router_id, 8u);
    EXPECT_EQ(r->started_ifaces, 0u);
    EXPECT_EQ(r->gen->ifaces->count, 0u);
    // The interface binds again.
    EXPECT_EQ(Ask(Msg(2, 1, IfaceAdd(1, 3, 1, "vA"))), OV_LISP_RC_DONE);
    EXPECT_EQ(li->reads->count, 1u);
}

}  // namespace
