// What the BFD tests share: an OAM interface of its own on the manual
// clock (no daemon around it), services in its tunnel database, sends
// captured at the socket seam, control packets built by hand, and pcap
// files for tshark.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lspoamd_test_support.h"
#include "ov_bfd.h"
#include "ov_timer_array.h"
#include "thread.h"

namespace bfd_test {

using lspoamd_test::Bytes;

// The family decides which fields count: an AF_PACKET send fills protocol and leaves addr and port
// 0, any other send does the reverse.
struct Sent {
    int fd;
    Bytes bytes;
    int family;
    uint16_t protocol; // link layer, host order
    uint32_t addr;     // IPv4, host order
    uint16_t port;
    // Manual-clock time of the send in milliseconds, so a test can check the spacing of packets.
    int32_t at;
};
inline std::vector<Sent> g_sent;
// While set, capture_sendto fails with EAGAIN and records nothing; SetUp clears it so that one
// test's failure mode does not reach the next.
inline bool g_send_fails;

inline ssize_t capture_sendto(int fd, const void* buf, size_t len, int, const sockaddr* to, socklen_t)
{
    if (g_send_fails) {
        errno = EAGAIN;
        return -1;
    }
    // The bytes are copied because the caller may reuse its buffer once the send returns.
    Sent s{fd, Bytes((const uint8_t*)buf, (const uint8_t*)buf + len), to->sa_family, 0, 0, 0,
           lspoamd_test::g_now};
    if (to->sa_family == AF_PACKET) {
        s.protocol = ntohs(((const sockaddr_ll*)to)->sll_protocol);
    } else {
        s.addr = ntohl(((const sockaddr_in*)to)->sin_addr.s_addr);
        s.port = ntohs(((const sockaddr_in*)to)->sin_port);
    }
    g_sent.push_back(s);
    // Reporting the full length makes the sender see a complete send.
    return ssize_t(len);
}

// A control packet as a peer sends it.
struct Ctrl {
    uint8_t diag = 0, state = BFD_DOWN, flags = 0, mult = 3;
    uint32_t my = 0, your = 0, tx_us = 1000000, rx_us = 1000000, echo_us = 0;
    uint8_t version = 1, length = 24;
    Bytes Wire() const
    {
        Bytes b(24);
        // diag must fit in the low 5 bits, or it spills into the version; the defaults give 0x20.
        b[0] = uint8_t(version << 5 | diag);
        // State takes the top two bits and flags the low six: Up (3) with the Final bit (0x10)
        // gives 0xD0.
        b[1] = uint8_t(state << 6 | flags);
        b[2] = mult;
        // Written as given while the buffer stays 24 bytes, so a test can send a length field that
        // does not match the packet.
        b[3] = length;
        ov_put32(&b[4], my);
        ov_put32(&b[8], your);
        ov_put32(&b[12], tx_us);
        ov_put32(&b[16], rx_us);
        ov_put32(&b[20], echo_us);
        return b;
    }
    // As the receive path hands it on: host order, intervals in ms.
    ov_bfd_ctrl Host() const
    {
        Bytes w = Wire();
        ov_bfd_ctrl c;
        // A packet that the check refuses fails the test here, so deliberately bad packets have to
        // go through Wire() instead.
        EXPECT_EQ(ov_bfd_ctrl_pkt_check(w.data(), 24, &c), 1);
        // The wire carries microseconds: the default 1000000 becomes 1000 ms, and the division
        // drops any remainder below 1 ms.
        c.desired_min_tx /= 1000;
        c.required_min_rx /= 1000;
        c.required_min_echo_rx /= 1000;
        return c;
    }
};

// Ones' complement sum of big-endian 16-bit words, returned in host order. The bytes 45 00 00 1C
// sum to 0x451C and give 0xBAE3. Data that already holds its right checksum gives 0.
inline uint16_t Rfc1071(const uint8_t* p, size_t n)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < n; i += 2)
        sum += uint32_t(p[i] << 8 | p[i + 1]);
    if (n & 1)
        sum += uint32_t(p[n - 1] << 8);
    // One fold may carry again, hence the loop: 0x1FFFF folds to 0x10000 and then to 1.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

// Frames to a pcap file (link type Ethernet).
inline bool WritePcap(const std::string& path, const std::vector<Bytes>& frames)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // Readers take the byte order from the magic number. The second word packs two 16-bit fields,
    // major version 2 and minor version 4, as a little-endian host lays them out.
    const uint32_t head[6] = {0xa1b2c3d4, 0x00040002, 0, 0, 65535, 1};
    std::fwrite(head, 4, 6, f);
    uint32_t t = 1;
    for (auto& fr : frames) {
        // Frames are stamped one second apart from second 1, which keeps their order visible;
        // captured and original length are equal because nothing is cut.
        const uint32_t rec[4] = {t++, 0, uint32_t(fr.size()), uint32_t(fr.size())};
        std::fwrite(rec, 4, 4, f);
        std::fwrite(fr.data(), 1, fr.size(), f);
    }
    std::fclose(f);
    return true;
}

inline Bytes Ether(uint16_t type, const Bytes& payload)
{
    Bytes f(14 + payload.size());
    const uint8_t head[14] = {0x02, 0, 0, 0, 0, 2, 0x02, 0, 0, 0, 0, 1, uint8_t(type >> 8), uint8_t(type)};
    memcpy(f.data(), head, 14);
    // An empty vector may hand out a null pointer, which memcpy must not get even for zero bytes.
    if (!payload.empty())
        memcpy(f.data() + 14, payload.data(), payload.size());
    return f;
}

// An IPv4 header (with its checksum) and UDP header in front of a payload.
inline Bytes IpUdp(uint32_t src, uint32_t dst, uint8_t ttl, uint16_t sport, uint16_t dport, const Bytes& payload)
{
    Bytes b(28);
    b[0] = 0x45;
    ov_put16(&b[2], uint16_t(28 + payload.size()));
    b[8] = ttl;
    b[9] = 17;
    ov_put32(&b[12], src);
    ov_put32(&b[16], dst);
    // Summed once the other header fields are in place and while bytes 10 and 11 are still zero.
    // The UDP checksum stays 0, which in IPv4 means that none was computed.
    ov_put16(&b[10], Rfc1071(b.data(), 20));
    ov_put16(&b[20], sport);
    ov_put16(&b[22], dport);
    // Counts the UDP header too: a 24-byte control packet gives 32 here and 52 as the IP total
    // length.
    ov_put16(&b[24], uint16_t(8 + payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// Returns standard output only. A command that cannot start and one that prints nothing both give
// an empty string, and the exit status is dropped.
inline std::string Shellout(const std::string& cmd)
{
    std::string out;
    FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// A service of an interface's tunnel database (the list keeps it for the
// clean-up).
inline ov_lspoam_svc* MakeService(ov_bfd_iface* i, uint32_t kind, uint32_t own_label, const Bytes& fec,
                                  uint8_t funcs, std::vector<ov_lspoam_svc*>& keep)
{
    // Static storage keeps the key's words valid after the return. The 65th call reuses the first
    // slot, and a FEC may take at most 36 bytes.
    static uint32_t words[64][9];
    static int next;
    uint32_t* w = words[next++ % 64];
    memset(w, 0, 36);
    memcpy(w, fec.data(), fec.size());
    // The key holds type and length in host order, so the first four bytes are converted; the rest
    // stays as on the wire.
    uint16_t tl[2] = {ov_get16(&fec[0]), ov_get16(&fec[2])};
    memcpy(w, tl, 4);
    ov_lspoam_fec_key key{uint32_t(fec.size() / 4), w};
    auto* svc = static_cast<ov_lspoam_svc*>(pal_mem_zalloc(MTYPE_LSPOAM_SERVICE_INFO, sizeof(ov_lspoam_svc)));
    auto* fe = ov_mpls_oam_tunnel_accessor_via_fec_find(&i->tunnels, &key);
    ov_lspoam_svc* other = nullptr;
    // An odd kind is an egress, so it looks for the ingress of the same FEC, and the other way
    // round. When found, both sides share one tunnel and refs reaches 2.
    if (fe)
        other = ov_lspoam_service_of((kind & 1) ? fe->ingress : fe->egress);
    ov_lspoam_tunnel* t = other ? other->tunnel : nullptr;
    if (!t) {
        t = static_cast<ov_lspoam_tunnel*>(pal_mem_zalloc(MTYPE_LSPOAM_TUNNEL_INFO, sizeof(ov_lspoam_tunnel)));
        t->iface = i;
        t->fec.type = tl[0];
        t->fec.length = tl[1];
        memcpy(t->fec.value, fec.data() + 4, fec.size() - 4);
    }
    t->refs++;
    svc->tunnel = t;
    svc->kind = kind;
    svc->own_label = own_label;
    svc->ct = ov_mpls_oam_configured_tunnel_create(i, kind, funcs, nullptr, svc, &key, 1, nullptr, &i->tunnels);
    EXPECT_NE(svc->ct, nullptr);
    if (svc->ct)
        svc->ct->services = funcs;
    // Kept even if the create call failed, so that the clean-up still frees the service.
    keep.push_back(svc);
    return svc;
}

// A pseudowire's ingress with BFD over PW-ACH, its session started.
inline ov_bfd_session* VccvSession(ov_bfd_iface* i, uint32_t pw, std::vector<ov_lspoam_svc*>& keep)
{
    ov_lspoam_svc* in = MakeService(i, 512, 600 + pw, lspoamd_test::Fec128(pw), LSPOAM_FN_VCCV_BFD, keep);
    // The tunnel's flags, label and channel types are filled in before the start call, which is
    // handed this service.
    in->tunnel->flags |= LSPOAM_TUN_PROVIDER | LSPOAM_TUN_OUT_LABEL;
    in->tunnel->out_transport = 1234;
    in->tunnel->cc = LSPOAM_CC_PWACH;
    in->tunnel->cv = LSPOAM_CV_PWACH;
    auto* h = static_cast<ov_bfd_holder*>(ov_lspoam_start_vccv_bfd_for_tunnel(in));
    return h ? h->session : nullptr;
}

// An OAM interface with MPLS ready and its writers standing in (the sends
// are captured), on a thread loop with the manual clock.
class BfdUnit : public ::testing::Test {
protected:
    void SetUp() override
    {
        lspoamd_test::g_now = 0;
        ov_time_set_source(lspoamd_test::manual_clock);
        master = thread_master_create();
        ASSERT_EQ(ov_tarray_thread_start(), 0);
        lspoamd_test::g_logs.clear();
        ov_lspoam_set_log_hook(lspoamd_test::record_log);
        g_sent.clear();
        g_send_fails = false;
        // Replaced before the interface exists, so none of its BFD sends can reach a real socket.
        ov_lspoam_bfd_set_sendto(capture_sendto);
        ifp.ifindex = 7;
        ifp.id = 7;
        strcpy(ifp.name, "bfd0");
        strcpy(ifp.proto_id, "bfd0");
        gen.ifp = &ifp;
        router.src_port = LSPOAM_BFD_SRC_PORT_START;
        i = static_cast<ov_bfd_iface*>(ov_bfd_iface_new(&gen));
        ASSERT_NE(i, nullptr);
        gen.user = i;
        i->router = &router;
        i->router_id = 3;
        i->iface_id = 5;
        i->configured = 1;
        i->mult = 3;
        i->rx_ms = 100;
        i->tx_ms = 100;
        i->slow_ms = 1000;
        i->disc_min = i->disc_next = 100;
        i->disc_max = 200;
        i->addr.sin_family = AF_INET;
        i->addr.sin_addr.s_addr = htonl(0x0A000001);
        i->mpls_enabled = 1;
        i->pending = 0;
        i->mpls_wfd = kMplsFd;
        i->inull_wfd = kNullFd;
        i->bfd_raw_fd = kUdpFd;
        i->con_ifindex = 7;
        i->nh_valid = 1;
        const uint8_t mac[6] = {0x02, 0, 0, 0, 0, 2};
        memcpy(i->nh_mac, mac, 6);
    }
    void TearDown() override
    {
        // The stand-in descriptors are not ours to close.
        i->mpls_wfd = i->inull_wfd = i->bfd_raw_fd = -1;
        i->mpls_enabled = 0;
        // The interface goes while its services and the send hook are still there; the services
        // are freed next, and the hooks are removed after that.
        ov_bfd_iface_destroy(i);
        for (auto* s : services)
            ov_lspoam_service_free(s);
        ov_lspoam_bfd_set_sendto(nullptr);
        ov_lspoam_set_log_hook(nullptr);
        ov_tarray_thread_exit();
        thread_master_free(master);
        ov_time_set_source(nullptr);
    }
    ov_lspoam_svc* Service(uint32_t kind, uint32_t own_label, const Bytes& fec, uint8_t funcs = 0)
    {
        return MakeService(i, kind, own_label, fec, funcs, services);
    }
    // Advances the clock 1 ms at a time, running what is due.
    void RunUntil(int32_t until)
    {
        while (lspoamd_test::g_now < until) {
            ++lspoamd_test::g_now;
            bool stop = false;
            // Marks the end of this millisecond's work: a background thread yields to threads that
            // are ready, and it gives thread_fetch something to return when no timer is due.
            // Without it the fetch could wait while the manual clock stands still.
            thread_add_background(
                [](struct thread* t) {
                    *static_cast<bool*>(t->arg) = true;
                    return 0;
                },
                &stop, 0);
            thread run;
            while (!stop && thread_fetch(master, &run))
                thread_call(&run);
        }
    }
    static constexpr int kMplsFd = 1000, kNullFd = 1001, kUdpFd = 1002;
    thread_master* master = nullptr;
    interface ifp{};
    ov_gen_iface gen{};
    // The interface keeps a pointer to this member, so TearDown has to destroy it before the
    // fixture goes.
    ov_bfd_router router{};
    ov_bfd_iface* i = nullptr;
    std::vector<ov_lspoam_svc*> services;
};

} // namespace bfd_test
