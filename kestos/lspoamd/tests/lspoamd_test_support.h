// What the lspoamd tests share: byte helpers, the log hook, the library's
// interface set, framed messages, the daemon run in-process on a manual
// clock with its framed channel on a socket pair, and NSM's tunnel
// announcements.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <net/if.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "ov_bytes.h"
#include "ov_lspoam.h"
#include "ov_nsm_msg.h"
#include "pal_memory.h"

namespace lspoamd_test {

using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes& b, size_t at, uint32_t v)
{
    if (b.size() < at + 4)
        b.resize(at + 4);
    ov_put32(&b[at], v);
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
        char tmpl[] = "/tmp/lspoamdXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        setenv("PROTOEMU_ROOT", root.c_str(), 1);
        ov_time_set_source(manual_clock);
        g_logs.clear();
        ov_lspoam_set_log_hook(record_log);
    }
    void Start(int workers = 0)
    {
        ov_lspoam_daemon_desc_init(&desc);
        desc.thread_count = workers;
        desc.nsm_client = 0;
        ov_lib_use_core_services();
        ov_lib_setup(&desc);
        int sv[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        peer = sv[0];
        ASSERT_NE(ov_bdoor_conn_create(sv[1], nullptr, ov_lib), nullptr);
        ov_port_set(0);
    }
    void TearDown() override
    {
        ov_port_set(0);
        ov_gen_port_state_free_all();
        ov_lib_teardown();
        ov_lspoam_set_log_hook(nullptr);
        ov_lspoam_set_oam_hooks(nullptr);
        if (peer >= 0)
            close(peer);
        ov_time_set_source(nullptr);
        unsetenv("PROTOEMU_ROOT");
        std::system(("rm -rf " + root).c_str());
    }
    static int Stop(thread* t)
    {
        *static_cast<bool*>(t->arg) = true;
        return 0;
    }
    void Pump(int rounds = 4)
    {
        for (int i = 0; i < rounds; i++) {
            bool stopped = false;
            thread_add_background(Stop, &stopped, 0);
            thread run;
            while (!stopped && thread_fetch(ov_lib->threads[0].master, &run))
                thread_call(&run);
        }
        ov_port_set(0);
    }
    void Send(const Bytes& b) { ASSERT_EQ(write(peer, b.data(), b.size()), ssize_t(b.size())); }
    std::vector<Bytes> Replies(size_t want = 1)
    {
        std::vector<Bytes> frames;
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
            for (size_t at = 0; at + 4 <= stream.size();) {
                size_t total = ((stream[at + 2] << 8) | stream[at + 3]) + 4u;
                if (at + total > stream.size())
                    break;
                Bytes f(stream.begin() + long(at), stream.begin() + long(at + total));
                // Log frames (code 3) are not answers.
                if (!(f[0] == LSPOAM_APP_ID && f.size() >= 12 && f[6] == LSPOAM_CODE_LOG))
                    frames.push_back(f);
                at += total;
            }
            if (frames.size() >= want)
                break;
        }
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
        link.ifindex = kernel_index;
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
        a.flags[3] = 24;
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
    std::string root;
    ov_daemon_desc desc{};
    int peer = -1;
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

inline int Shell(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

} // namespace lspoamd_test
