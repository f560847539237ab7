// What the lspoamd tests share: byte helpers, the log hook, the library's
// interface set, framed messages, the daemon run in-process on a manual
// clock with its framed channel on a socket pair, and NSM's tunnel
// announcements, and the library's CPF table reader; for the BFD tests (namespace bfd_test) an OAM interface
// of its own on the manual clock (no daemon around it), services in its
// tunnel database, sends captured at the socket seam, control packets
// built by hand, and pcap files for tshark.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <map>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "ECPFEmLearnedInfoTable.h"
#include "MVSequenceBuilder.h"
#include "MVValueSequence.h"
#include "eCPFMessaging.h"
#include "eLSPOAMLearnedInfo.h"
#include "eLSPOAMProtocolHandler.h"
#include "ePort.h"
#include "ov_bfd.h"
#include "ov_bytes.h"
#include "ov_lspoam.h"
#include "ov_nsm_msg.h"
#include "ov_ring.h"
#include "ov_timer_array.h"
#include "pal_memory.h"
#include "loop_turn.h"
#include "thread.h"
#include "testsupport/labels.h"
#include "testsupport/temporaryRoot.h"
#include "stat_engine_process.h"

namespace lspoamd_test {

using Bytes = std::vector<uint8_t>;

using stat_engine::WithoutStatEngine;

inline void Put32(Bytes& b, size_t at, uint32_t v)
{
    if (b.size() < at + 4)
        b.resize(at + 4);
    ov_put32(&b[at], v);
}

// A label stack entry: traffic class 7, TTL 64, the bottom-of-stack bit
// as given (RFC 3032 2.1).
inline uint32_t LabelEntry(uint32_t label, bool bottom) { return (label << 12) | (7u << 9) | (bottom ? 0x100u : 0) | 64; }

// A label stack of such entries, outermost first.
inline Bytes Stack(std::vector<std::pair<uint32_t, bool>> entries)
{
    Bytes b;
    for (auto& e : entries)
        Put32(b, b.size(), LabelEntry(e.first, e.second));
    return b;
}

inline void PutName(Bytes& b, size_t at, const std::string& s)
{
    if (b.size() < at + 132)
        b.resize(at + 132);
    memcpy(&b[at], s.data(), s.size());
}

struct MemEnv : ::testing::Environment {
    void SetUp() override
    {
        if (!pal_mem_ctx_get())
            pal_mem_start();
    }
};
inline const auto* const g_env = ::testing::AddGlobalTestEnvironment(new MemEnv);

inline std::vector<std::string> g_logs;
inline void record_log(int, const char* text) { g_logs.emplace_back(text); }
inline bool Logged(const std::string& part)
{
    for (auto& l : g_logs)
        if (l.find(part) != std::string::npos)
            return true;
    return false;
}


// The library's interface enable: 344 payload bytes, its header says 204.
inline Bytes LibraryIfacePayload(uint32_t router, uint32_t iface, uint32_t index, const std::string& name, uint8_t kind)
{
    Bytes p(344, 0);
    Put32(p, 0, router);
    Put32(p, 4, iface);
    Put32(p, 8, index);
    PutName(p, 12, name);
    Put32(p, 144, index);
    PutName(p, 148, name);
    Put32(p, 280, 0x0A000001);
    p[284] = kind;
    p[285] = 0x01 | 0x02 | 0x04 | 0x10 | 0x40; // periodic, validate, pad, DSMAP, N
    p[286] = 3;                                // replyMode 1 (IPv4 UDP with... ) -> plain 3
    p[287] = 2;
    Put32(p, 288, 0x7F000001);
    Put32(p, 292, 64);
    Put32(p, 296, 4242);
    Put32(p, 300, 1500);
    Put32(p, 304, 3000);
    Put32(p, 308, 300);  // desired transmit interval
    Put32(p, 312, 700);  // required minimum receive interval
    Put32(p, 316, 300);  // multiplier above 255
    Put32(p, 320, 5);
    Put32(p, 324, 1000);
    Put32(p, 328, 2000);
    p[332] = 1; // ccType 0 + 1: PW-ACH
    p[333] = 2; // bfdCvType 1 + 1: PW-ACH
    p[334] = 2;
    Put32(p, 336, 17);
    Put32(p, 340, 0x0B000002);
    return p;
}

inline Bytes Frame(uint8_t kind, uint8_t port, const Bytes& body)
{
    Bytes f{kind, port, uint8_t(body.size() >> 8), uint8_t(body.size())};
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

inline Bytes Msg(uint8_t code, uint8_t sub, const Bytes& payload, uint16_t length_field = 0xFFFF, uint16_t seq = 7)
{
    uint16_t len = length_field == 0xFFFF ? uint16_t(payload.size()) : length_field;
    Bytes body{uint8_t(seq >> 8), uint8_t(seq), code, sub, 0, 0, uint8_t(len >> 8), uint8_t(len)};
    body.insert(body.end(), payload.begin(), payload.end());
    return Frame(LSPOAM_APP_ID, 0, body);
}

inline Bytes U32s(std::initializer_list<uint32_t> words)
{
    Bytes b;
    for (uint32_t w : words)
        Put32(b, b.size(), w);
    return b;
}

inline int32_t g_now;
inline int32_t manual_clock() { return g_now; }

class Daemon : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root.emplace(testsupport::TemporaryRoot::kNoFolders, "lspoamd");
        root = m_root->Path();
        ASSERT_FALSE(root.empty());
        ov_time_set_source(manual_clock);
        g_logs.clear();
        ov_lspoam_set_log_hook(record_log);
    }
    // With `nsm` every thread keeps a session with the NSM server under
    // the root, as the program's threads do.
    void Start(int workers = 0, bool nsm = false)
    {
        ov_lspoam_daemon_desc_init(&desc);
        desc.thread_count = workers;
        desc.nsm_client = nsm;
        if (nsm) {
            ov_lib_services services = *ov_lib_services_get();
            services.nsm_client_create = ov_lspoam_nsm_client_create;
            ov_lib_set_services(&services);
        }
        ov_lib_use_core_services();
        if (!stat_engine)
            WithoutStatEngine();
        ov_lib_setup(&desc);
        int sv[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        peer = sv[0];
        ASSERT_NE(ov_bdoor_conn_create(sv[1], nullptr, ov_lib), nullptr);
        ov_port_set(0);
    }
    // The daemon's end as its teardown runs it (TearDown repeats it for a
    // daemon the test has not ended itself: each step is a no-op then).
    void End()
    {
        ov_port_set(0);
        ov_gen_port_state_free_all();
        ov_lib_teardown();
        ov_lib_services services = *ov_lib_services_get();
        services.nsm_client_create = nullptr;
        ov_lib_set_services(&services);
    }
    void TearDown() override
    {
        End();
        ov_lspoam_set_log_hook(nullptr);
        ov_lspoam_set_oam_hooks(nullptr);
        if (peer >= 0)
            close(peer);
        ov_time_set_source(nullptr);
        m_root.reset();
    }
    // Runs the main loop until everything ready now has been served. The
    // lower-priority queue (log texts and the answers behind them) writes
    // one frame a turn, as a background task, so the loop turns until that
    // queue is empty too, or waits on a socket the test has not read.
    void Pump(int rounds = 4)
    {
        for (int i = 0; i < rounds || (LowerQueued() && i < kDrainTurns); i++)
            mcore_test::LoopTurn(ov_lib->threads[0].master);
        ov_port_set(0);
    }
    static bool LowerQueued()
    {
        return ov_lib && ov_lib->outq[OV_OUTQ_LOWER].count > 0 && !ov_lib->pending_frame;
    }
    static constexpr int kDrainTurns = 10 * OV_LOWER_QUEUE_MAX;
    void Send(const Bytes& b) { ASSERT_EQ(write(peer, b.data(), b.size()), ssize_t(b.size())); }
    std::vector<Bytes> Replies(size_t want = 1)
    {
        std::vector<Bytes> frames, notices;
        size_t logs = 0;
        Bytes stream;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            Pump(1);
            uint8_t buf[70000];
            pollfd p{peer, POLLIN, 0};
            while (poll(&p, 1, 5) > 0) {
                ssize_t n = read(peer, buf, sizeof buf);
                if (n <= 0)
                    break;
                stream.insert(stream.end(), buf, buf + n);
            }
            frames.clear();
            notices.clear();
            logs = 0;
            for (size_t at = 0; at + 4 <= stream.size();) {
                size_t total = ((stream[at + 2] << 8) | stream[at + 3]) + 4u;
                if (at + total > stream.size())
                    break;
                Bytes f(stream.begin() + long(at), stream.begin() + long(at + total));
                // Log frames (code 3) are not answers (counted), nor is the
                // notice that some of them were dropped (kept apart).
                if (f.size() >= 12 && f[0] == OV_APP_CONTROL && f[OV_MSG_OFF_CODE] == OV_MSG_DEBUG_DROPPED)
                    notices.push_back(f);
                else if (f[0] == LSPOAM_APP_ID && f.size() >= 12 && f[6] == OV_LSPOAM_CODE_LOG)
                    logs++;
                else
                    frames.push_back(f);
                at += total;
            }
            if (frames.size() >= want)
                break;
        }
        dropped_notices.insert(dropped_notices.end(), notices.begin(), notices.end());
        log_frames += logs;
        return frames;
    }
    // One answer: its return code, -1 when none came.
    int Ask(const Bytes& frame)
    {
        Send(frame);
        auto r = Replies(1);
        return r.empty() ? -1 : r.back()[8];
    }
    int Silent(const Bytes& frame)
    {
        Send(frame);
        Pump();
        auto r = Replies(0);
        return int(r.size());
    }
    // NSM reports an interface (message 2) and an IPv4 address (message 6).
    void NsmLink(uint32_t index, const std::string& name, uint32_t kernel_index)
    {
        ov_nsm_link link{};
        link.system_ifindex = kernel_index;
        link.id = index;
        strncpy(link.name, name.c_str(), sizeof link.name - 1);
        link.presence = 1u << NSM_LINK_TLV_FLAGS;
        link.flags = IFF_FLAG_UP;
        ASSERT_EQ(ov_gen_iface_nsm_link_cb(NSM_MSG_LINK_ADD, nullptr, &link), 0);
    }
    void NsmAddr(uint32_t index, const std::string& name, uint32_t addr)
    {
        ov_nsm_address a{};
        a.id = index;
        strncpy(a.name, name.c_str(), sizeof a.name - 1);
        a.family = NSM_AF_IPV4;
        a.prefix_length = 24;
        uint32_t n = htonl(addr);
        memcpy(a.address, &n, 4);
        memcpy(a.destination, &n, 4);
        ASSERT_EQ(ov_gen_iface_nsm_addr_cb(NSM_MSG_ADDR_ADD, nullptr, &a), 0);
    }
    // An interface set for an interface NSM reports afterwards (NSM reports
    // only what was registered with it).
    int Configure(const Bytes& payload, uint32_t index, const std::string& name, uint32_t kernel_index)
    {
        if (Silent(Msg(2, 1, payload, 204)) != 0)
            return -1;
        NsmLink(index, name, kernel_index);
        auto r = Replies(1);
        return r.empty() ? -1 : r.back()[8];
    }
    ov_bfd_iface* Iface(uint32_t index, const std::string& name) { return ov_lspoam_iface_by_key(index, name.c_str()); }
    std::optional<testsupport::TemporaryRoot> m_root;
    std::string root;
    ov_daemon_desc desc{};
    int peer = -1;
    bool stat_engine = false; // set before Start: the core publishes into the engine of the test's IPC namespace
    std::vector<Bytes> dropped_notices;  // the notices that log texts were dropped, as Replies met them
    size_t log_frames = 0;               // the log texts Replies met
};

inline Bytes LspAdd(uint32_t flags, uint32_t kind, uint8_t funcs, uint32_t in_label, uint32_t out_label, uint32_t index,
             const std::string& name, uint32_t first, uint32_t second, uint32_t cc, uint32_t cv, const Bytes& fec)
{
    Bytes b(220, 0);
    Put32(b, 0, flags);
    Put32(b, 4, kind);
    b[8] = funcs;
    Put32(b, 12, in_label);
    Put32(b, 16, out_label);
    Put32(b, 36, index);
    PutName(b, 40, name);
    Put32(b, 176, first);
    Put32(b, 192, second);
    Put32(b, 208, cc);
    Put32(b, 212, cv);
    Put32(b, 216, uint32_t(fec.size()));
    b.insert(b.end(), fec.begin(), fec.end());
    return b;
}

inline Bytes LspDel(uint32_t flags, uint32_t index, const std::string& name, const Bytes& fec)
{
    Bytes b(144, 0);
    Put32(b, 0, flags);
    Put32(b, 4, index);
    PutName(b, 8, name);
    Put32(b, 140, uint32_t(fec.size()));
    b.insert(b.end(), fec.begin(), fec.end());
    return b;
}

inline Bytes Fec128(uint32_t pw_id)
{
    Bytes f{0, 10, 0, 14};
    Put32(f, 4, 0x01010101);
    Put32(f, 8, 0x02020202);
    Put32(f, 12, pw_id);
    Put32(f, 16, 0x00050000);
    return f;
}

inline Bytes FecLdp(uint32_t prefix)
{
    Bytes f{0, 1, 0, 5};
    Put32(f, 4, prefix);
    f.push_back(32);
    f.resize(12, 0);
    return f;
}

inline int Shell(const std::string& cmd)
{
    testsupport::RequireLiveLabelForCommand(cmd);
    return std::system((cmd + " >/dev/null 2>&1").c_str());
}

// What the library hands its CPF messaging, over all the replies of one
// answer: per table, its rows as the formatted cells of each column.
struct TableRecorder : CPFMessaging {
    // Hands each CPF reply frame to the library's table builder; true
    // when every one was taken.
    bool Read(const std::vector<Bytes>& frames)
    {
        EmProto_SetCPFMessaging(this);
        EPort port;
        port.SetPortNumber(0);
        LSPOAM::LSPOAMProtocolHandler handler(&port, nullptr);
        LSPOAM::ELSPOAMLearnedInfo reader(&handler);
        bool all = true;
        for (auto& f : frames) {
            Bytes message(f.begin() + 4, f.end());
            all = reader.HandleLspoamCPFLearnedResponseMsg(message.data(), message.size()) && all;
        }
        EmProto_SetCPFMessaging(nullptr);
        return all;
    }
    std::map<std::string, std::vector<std::string>> cells; // "table/column"
    std::map<std::string, size_t> rows;
    std::vector<uint32_t> ids;
    int complete = -1;
    int SendLearnedInfo(uint32_t, int, const std::vector<uint32_t>& path, const EmProto_eHal::ECPFEmLearnedInfoDB& db,
                        int done) override
    {
        ids = path;
        complete = done;
        for (const char* name : {"LspoamLspPingLearnedInfo", "LspoamMplsBfdLearnedInfo", "LspoamSbfdLearnedInfo",
                                 "lspoamSbfdResponderLearnedInfo"}) {
            const auto table = db.GetTable(name);
            if (!table)
                continue;
            for (size_t c = 0; c < table->GetColumnCount(); ++c) {
                const auto column = table->GetColumnAt(c);
                MVSequenceBuilder& builder = *column->GetBuilder();
                const MVValueSequence values = builder->Get();
                if (c == 0)
                    rows[name] += values.GetCount();
                auto walk = values.GetEnumerator();
                auto& out = cells[std::string(name) + "/" + column->GetName()];
                while (walk.MoveNext())
                    out.push_back(walk.Current().Format(builder.GetMultiValueFormat()));
            }
        }
        return 0;
    }
};

// The tunnel database's key of a target FEC sub-TLV given as on the wire:
// the core's record, host order but for addresses.
inline ov_lspoam_fec_key TunnelKeyOf(const Bytes& fec, uint32_t words[9])
{
    ov_mpls_oam_fec_tlv rec{};
    rec.type = ov_get16(&fec[0]);
    rec.length = ov_get16(&fec[2]);
    memcpy(rec.value, fec.data() + 4, std::min(fec.size() - 4, sizeof rec.value));
    ov_mpls_oam_fec_flip_order(&rec);
    memset(words, 0, 36);
    memcpy(words, &rec, std::min(fec.size(), sizeof rec));
    return ov_lspoam_fec_key{uint32_t(fec.size() / 4), words};
}

} // namespace lspoamd_test

namespace bfd_test {

using lspoamd_test::Bytes;
using lspoamd_test::TunnelKeyOf;

struct Sent {
    int fd;
    Bytes bytes;
    int family;
    uint16_t protocol; // link layer, host order
    uint32_t addr;     // IPv4, host order
    uint16_t port;
    int32_t at;
};
inline std::vector<Sent> g_sent;
inline bool g_send_fails;

inline ssize_t capture_sendto(int fd, const void* buf, size_t len, int, const sockaddr* to, socklen_t)
{
    if (g_send_fails) {
        errno = EAGAIN;
        return -1;
    }
    Sent s{fd, Bytes((const uint8_t*)buf, (const uint8_t*)buf + len), to->sa_family, 0, 0, 0,
           lspoamd_test::g_now};
    if (to->sa_family == AF_PACKET) {
        s.protocol = ntohs(((const sockaddr_ll*)to)->sll_protocol);
    } else {
        s.addr = ntohl(((const sockaddr_in*)to)->sin_addr.s_addr);
        s.port = ntohs(((const sockaddr_in*)to)->sin_port);
    }
    g_sent.push_back(s);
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
        b[0] = uint8_t(version << 5 | diag);
        b[1] = uint8_t(state << 6 | flags);
        b[2] = mult;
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
        EXPECT_EQ(ov_bfd_ctrl_pkt_check(w.data(), 24, &c), 1);
        c.desired_min_tx /= 1000;
        c.required_min_rx /= 1000;
        c.required_min_echo_rx /= 1000;
        return c;
    }
};

inline uint16_t Rfc1071(const uint8_t* p, size_t n)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < n; i += 2)
        sum += uint32_t(p[i] << 8 | p[i + 1]);
    if (n & 1)
        sum += uint32_t(p[n - 1] << 8);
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
    const uint32_t head[6] = {0xa1b2c3d4, 0x00040002, 0, 0, 65535, 1};
    std::fwrite(head, 4, 6, f);
    uint32_t t = 1;
    for (auto& fr : frames) {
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
    if (!payload.empty())
        memcpy(f.data() + 14, payload.data(), payload.size());
    return f;
}

// An IPv4 header (with its checksum) and UDP header in front of a payload.
inline Bytes IpUdp(uint32_t src, uint32_t dst, uint8_t ttl, uint16_t sport, uint16_t dport, const Bytes& payload)
{
    Bytes b(28 + payload.size());
    std::copy(payload.begin(), payload.end(), b.begin() + 28);
    b[0] = 0x45;
    ov_put16(&b[2], uint16_t(28 + payload.size()));
    b[8] = ttl;
    b[9] = 17;
    ov_put32(&b[12], src);
    ov_put32(&b[16], dst);
    ov_put16(&b[10], Rfc1071(b.data(), 20));
    ov_put16(&b[20], sport);
    ov_put16(&b[22], dport);
    ov_put16(&b[24], uint16_t(8 + payload.size()));
    return b;
}

inline std::string Shellout(const std::string& cmd)
{
    std::string out;
    testsupport::RequireLiveLabelForCommand(cmd);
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
    static uint32_t words[64][9];
    static int next;
    uint32_t* w = words[next++ % 64];
    ov_lspoam_fec_key key = TunnelKeyOf(fec, w);
    auto* svc = static_cast<ov_lspoam_svc*>(pal_mem_zalloc(MTYPE_LSPOAM_SERVICE_INFO, sizeof(ov_lspoam_svc)));
    auto* fe = ov_mpls_oam_tunnel_accessor_via_fec_find(&i->tunnels, &key);
    ov_lspoam_svc* other = nullptr;
    if (fe)
        other = ov_lspoam_service_of((kind & 1) ? fe->ingress : fe->egress);
    ov_lspoam_tunnel* t = other ? other->tunnel : nullptr;
    if (!t) {
        t = static_cast<ov_lspoam_tunnel*>(pal_mem_zalloc(MTYPE_LSPOAM_TUNNEL_INFO, sizeof(ov_lspoam_tunnel)));
        t->iface = i;
        memcpy(&t->fec, w, sizeof t->fec);
    }
    t->refs++;
    svc->tunnel = t;
    svc->kind = kind;
    svc->own_label = own_label;
    svc->ct = ov_mpls_oam_configured_tunnel_create(i, kind, funcs, nullptr, svc, &key, 1, nullptr, &i->tunnels);
    EXPECT_NE(svc->ct, nullptr);
    if (svc->ct)
        svc->ct->services = funcs;
    keep.push_back(svc);
    return svc;
}

// A pseudowire's ingress with BFD over PW-ACH, its session started.
inline ov_bfd_session* VccvSession(ov_bfd_iface* i, uint32_t pw, std::vector<ov_lspoam_svc*>& keep)
{
    ov_lspoam_svc* in = MakeService(i, 512, 600 + pw, lspoamd_test::Fec128(pw), LSPOAM_FN_VCCV_BFD, keep);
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
            mcore_test::LoopTurn(master);
        }
    }
    static constexpr int kMplsFd = 1000, kNullFd = 1001, kUdpFd = 1002;
    thread_master* master = nullptr;
    interface ifp{};
    ov_gen_iface gen{};
    ov_bfd_router router{};
    ov_bfd_iface* i = nullptr;
    std::vector<ov_lspoam_svc*> services;
};

} // namespace bfd_test
