// locsepd's interfaces and control sockets on a veth pair between two
// namespaces the test makes (A ours, F the far end), the daemon in-process
// in A: NSM's reports drive the interfaces, the sockets are read back with
// ss, datagrams come from F, and what the daemon sends is read from a
// capture of F's end.
#include "locsepd_site_lab.h"
#include "locsepd_test_support.h"

#include <net/if.h>

#include <fcntl.h>
#include <functional>

#include "testsupport/eventually.h"
#include "testsupport/netlab.h"
#include "testsupport/sourceTree.h"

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

int g_registering = 0;

TEST_F(LiveLocsepd, AnAddressOpensOneSocketBoundToTheDeviceAndTheAddress)
{
    ov_lisp_router_hooks hooks{};
    hooks.map_registers_start = [](ov_lisp_router*) { g_registering++; };
    hooks.map_registers_stop = [](ov_lisp_router*) { g_registering--; };
    ov_lisp_set_router_hooks(&hooks);
    g_registering = 0;
    Configure(0);
    NsmAddr(NSM_MSG_ADDR_ADD, 1, "vA", "10.79.0.1", 24);
    EXPECT_EQ(g_registering, 1);
    ASSERT_EQ(li->reads->count, 1u);
    EXPECT_TRUE(li->flags & OV_LISP_IF_F_STARTED);
    EXPECT_NE(Sockets().find("10.79.0.1%vA:4342"), std::string::npos) << Sockets();
    EXPECT_TRUE(Logged("write socket opened, socket fd"));
    EXPECT_EQ(Counter(5), 1u); // ETR running
    // The last address goes: the interface stops registering and the
    // router no longer runs.
    NsmAddr(NSM_MSG_ADDR_DELETE, 1, "vA", "10.79.0.1", 24);
    EXPECT_EQ(g_registering, 0);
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
    PumpUntil([] { return g_requests != 0; });
    EXPECT_EQ(g_requests, 1);
    g_logs.clear();
    ASSERT_EQ(lab.RunInChild("F", [] { return SendFromF(4341); }), 0);
    PumpUntil([] { return Logged("Source UDP port of received packet is 4341"); });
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
    PumpUntil([&] { return pal_mem_count(mem, MTYPE_OV_LISP_ROUTER) == routers - 1; });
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

namespace {

using namespace locsepd_test;

// The program itself in namespace A with NSM's stand-in bound to the veth:
// the library's messages arrive on the framed channel, and the interface
// waits for NSM's answer to its registration (whose id travels in the
// processor's order, as the library's block). Its link carries no up flag,
// so no socket opens here (the tests above open them).
class LiveLocsepdProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = testsupport::NetLabUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        root.emplace(testsupport::TemporaryRoot::kNoFolders, "locsepd");
        ASSERT_TRUE(root->MakeFolder("/tmp"));
        ASSERT_TRUE(lab.AddNamespace("A") && lab.AddNamespace("F") && lab.Veth("A", "vA", "F", "vF") &&
                    lab.Address("A", "vA", "10.79.1.1/24") && lab.Address("F", "vF", "10.79.1.2/24"))
            << "cannot create the network namespaces";
    }
    bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit = kWaitLimit)
    {
        return testsupport::Eventually(done, limit, std::chrono::milliseconds(20));
    }
    static std::string FileText(const std::string& path) { return locsepd_lab::FileText(path); }
    // The next frame of the channel that is not a log text, or an empty one.
    Bytes Answer(int fd) { return locsepd_lab::NextAnswer(fd, stream, logs); }
    testsupport::NetLab lab{"locsepdp"};
    std::string logs;
    std::optional<testsupport::TemporaryRoot> root;
    Bytes stream;
};

TEST_F(LiveLocsepdProgram, AnInterfaceWaitsForNsmAndIsAnsweredWhenNsmReportsIt)
{
    const std::string nsm_out = lab.Dir() + "/nsm.out", daemon_out = lab.Dir() + "/locsepd.out";
    // The stand-in serves while its input stays open: a pipe it holds both
    // ends of.
    const std::string server = testsupport::BuildPath(NSM_FAKE_SERVER);
    ASSERT_GT(lab.Fork("A",
                       [&] {
                           int in[2];
                           const int out = open(nsm_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                           if (pipe(in) != 0 || out < 0)
                               return 1;
                           dup2(in[0], 0);
                           dup2(out, 1);
                           dup2(out, 2);
                           execl(server.c_str(), server.c_str(), "--bind", "vA", static_cast<char*>(nullptr));
                           return 127;
                       }),
              0);
    ASSERT_TRUE(WaitFor([&] { return FileText(nsm_out).find("listening") != std::string::npos; }))
        << FileText(nsm_out);
    ASSERT_GT(lab.Spawn("A", {testsupport::BuildPath(LOCSEPD_BINARY), "-t", "0"}, daemon_out), 0);
    testsupport::InNamespace inside(lab.Namespace("A"));
    ASSERT_TRUE(inside.Entered());
    int fd = -1;
    // The channel listens on the vty port plus 1000.
    ASSERT_TRUE(WaitFor([&] {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(OV_LISP_VTY_PORT + 1000);
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0)
            return true;
        close(fd);
        fd = -1;
        return false;
    })) << FileText(daemon_out);
    // Log texts up to level 7 come along on the channel.
    const Bytes trace = {OV_APP_CONTROL, 0, 0, 8, 0, 0, kOV_MSG_GLOBAL_SET_TRACE_LEVEL, 0, 0, 7, 0, 0};
    ASSERT_EQ(write(fd, trace.data(), trace.size()), ssize_t(trace.size()));
    Bytes router = Msg(1, 1, RouterAdd(1, 7, 1, OV_LISP_MODE_ETR));
    ASSERT_EQ(write(fd, router.data(), router.size()), ssize_t(router.size()));
    Bytes iface = Msg(2, 1, IfaceAdd(1, 3, 0x01000001, "vA"));
    ASSERT_EQ(write(fd, iface.data(), iface.size()), ssize_t(iface.size()));
    Bytes a = Answer(fd);
    ASSERT_FALSE(a.empty()) << logs << FileText(nsm_out);
    EXPECT_EQ(a[OV_MSG_OFF_CODE], OV_LISP_MSG_INTERFACE);
    EXPECT_EQ(a[OV_MSG_OFF_RC], OV_LISP_RC_DONE);
    EXPECT_NE(logs.find("Interface 3 added to Pending-Interface Queue"), std::string::npos) << logs;
    EXPECT_TRUE(WaitFor([&] { return FileText(nsm_out).find("registration of vA answered") != std::string::npos; }))
        << FileText(nsm_out);
    // The same interface again is in use.
    ASSERT_EQ(write(fd, iface.data(), iface.size()), ssize_t(iface.size()));
    a = Answer(fd);
    ASSERT_FALSE(a.empty()) << logs;
    EXPECT_EQ(a[OV_MSG_OFF_RC], OV_LISP_RC_IN_USE);
    close(fd);
}

}  // namespace

namespace {

using namespace locsepd_test;

// The program's channel serves one library at a time for as long as it
// runs: ten bare connects and closes (a probe's, a host's that restarted)
// leave it serving, the next library configures a router, and a second
// connection made meanwhile waits until the first one ends, then is
// answered with what the port still holds.
class LiveLocsepdChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = testsupport::NetLabUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        ASSERT_EQ(site.Make("10.79.7.1", "10.79.7.2"), "");
    }
    locsepd_lab::SiteLab site{"locsepdchan"};
};

TEST_F(LiveLocsepdChannel, ConnectionsComeAndGoOneAtATimeWhileTheDaemonRuns)
{
    locsepd_lab::Side& a = site.a;
    ASSERT_EQ(site.Bring(a, 0), "");
    testsupport::InNamespace inside(site.lab.Namespace("A"));
    ASSERT_TRUE(inside.Entered());
    const uint16_t port = OV_LISP_VTY_PORT + 1000;
    close(a.fd);
    a.fd = -1;
    for (int i = 0; i < 10; i++) {
        int fd = locsepd_lab::ConnectLoopback(port, locsepd_lab::kWaitSeconds);
        ASSERT_GE(fd, 0) << "connection " << i + 2 << " refused: " << locsepd_lab::FileText(site.lab.Dir() + "/locsepdA.out");
        close(fd);
    }
    a.fd = locsepd_lab::ConnectLoopback(port, locsepd_lab::kWaitSeconds);
    ASSERT_GE(a.fd, 0) << locsepd_lab::FileText(site.lab.Dir() + "/locsepdA.out");
    a.stream.clear();
    ASSERT_EQ(site.Router(a, OV_LISP_MODE_XTR), "");

    // A second library while the first is served: taken when it goes.
    int second = locsepd_lab::ConnectLoopback(port, locsepd_lab::kWaitSeconds);
    ASSERT_GE(second, 0);
    Bytes request(OV_LISP_GREQ_LEN, 0);
    memcpy(request.data(), "cl", 2);
    Put32(request, OV_LISP_LI_ROUTER, 1);
    Put32(request, OV_LISP_GREQ_ALL, 1);
    const Bytes ask = Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_REMOTE_EID_LEARNED, request);
    ASSERT_EQ(write(second, ask.data(), ask.size()), ssize_t(ask.size()));
    Bytes stream;
    std::string logs;
    EXPECT_TRUE(locsepd_lab::NextAnswer(second, stream, logs, 2).empty()) << "served beside the first";
    close(a.fd);
    a.fd = -1;
    Bytes answer = locsepd_lab::NextAnswer(second, stream, logs, 20);
    close(second);
    ASSERT_EQ(answer.size(), size_t(OV_LISP_LI_FRAME_LEN)) << locsepd_lab::FileText(site.lab.Dir() + "/locsepdA.out");
    EXPECT_EQ(answer[OV_MSG_OFF_CODE], OV_LISP_MSG_ROUTER);
    EXPECT_EQ(Get32(answer, OV_FRAME_HEAD_LEN + OV_LISP_LI_ROUTER), 1u) << "the router configured before";
}

}  // namespace
