// What the locsepd tests share: framed messages as the library writes
// them, the daemon run in-process with its framed channel on a socket
// pair, the log texts through the log hook, NSM's interface reports, and
// the port's counters.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "locsepd_frames.h"
#include "ov_lisp.h"
#include "ov_nsm_msg.h"
#include "pal_memory.h"
#include "thread.h"
#include "testsupport/temporaryRoot.h"
#include "stat_engine_process.h"

namespace locsepd_test {

using namespace locsepd_lab;

using stat_engine::WithoutStatEngine;

// A learned-information request's payload (sub-codes 8 and 10) of client
// "cl": a router's table of `instance`, or all its tables.
inline Bytes LiRequest(uint32_t router, uint32_t instance, uint32_t all)
{
    Bytes p(OV_LISP_GREQ_LEN, 0);
    memcpy(p.data(), "cl", 2);
    Put32(p, OV_LISP_LI_CLIENT_LEN - 4, 3);
    Put32(p, OV_LISP_LI_ROUTER, router);
    Put32(p, OV_LISP_GREQ_IID, instance);
    Put32(p, OV_LISP_GREQ_ALL, all);
    return p;
}

inline std::vector<std::pair<int, std::string>> g_logs;
// With child threads the daemon logs from every worker at once.
inline std::mutex g_logs_lock;
inline void RecordLog(int level, const char* text)
{
    std::lock_guard<std::mutex> hold(g_logs_lock);
    g_logs.emplace_back(level, text);
}
inline bool Logged(const std::string& part)
{
    std::lock_guard<std::mutex> hold(g_logs_lock);
    for (auto& l : g_logs)
        if (l.second.find(part) != std::string::npos)
            return true;
    return false;
}
// How many log lines hold `part`.
inline int LoggedTimes(const std::string& part)
{
    std::lock_guard<std::mutex> hold(g_logs_lock);
    int n = 0;
    for (auto& l : g_logs)
        n += l.second.find(part) != std::string::npos;
    return n;
}
struct MemEnv : ::testing::Environment {
    void SetUp() override
    {
        if (!pal_mem_ctx_get())
            pal_mem_start();
    }
};
inline const auto* const g_env = ::testing::AddGlobalTestEnvironment(new MemEnv);

// The daemon in-process: its descriptor as the program fills it, the
// framed channel on a socket pair, the main loop pumped by the test.
class Daemon : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root.emplace(testsupport::TemporaryRoot::kNoFolders, "locsepd");
        ASSERT_FALSE(m_root->Path().empty());
        g_logs.clear();
        ov_lisp_set_log_hook(RecordLog);
        ov_lisp_nonce_seed(1);
    }
    void Start(int children = 0, uint32_t trace = 7)
    {
        ov_lisp_daemon_defaults(&desc);
        desc.thread_count = children;
        desc.nsm_client = 0;
        ov_lib_use_core_services();
        WithoutStatEngine();
        ov_lib_setup(&desc);
        int sv[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        peer = sv[0];
        ASSERT_NE(ov_bdoor_conn_create(sv[1], nullptr, ov_lib), nullptr);
        ov_port_set(0);
        ov_port_ctx_current()->trace_level = trace;
        started = true;
    }
    void End()
    {
        if (!started)
            return;
        started = false;
        ov_port_set(0);
        ov_lib_teardown();
    }
    void TearDown() override
    {
        End();
        ov_lisp_set_log_hook(nullptr);
        ov_lisp_set_router_hooks(nullptr);
        ov_lisp_set_plugin_hooks(nullptr);
        if (peer >= 0)
            close(peer);
        m_root.reset();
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
    // Every frame that arrived so far, log frames (code 11) included when
    // `logs`; waits for `want` frames of that kind at most 5 seconds. Each
    // read of the channel goes on until it has been quiet for `quiet_ms`.
    std::vector<Bytes> Frames(size_t want, bool logs = false, int quiet_ms = 5)
    {
        std::vector<Bytes> frames;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(want ? 5 : 0);
        do {
            Pump(1);
            uint8_t buf[70000];
            pollfd p{peer, POLLIN, 0};
            while (poll(&p, 1, quiet_ms) > 0) {
                ssize_t n = read(peer, buf, sizeof buf);
                if (n <= 0)
                    break;
                m_stream.insert(m_stream.end(), buf, buf + n);
            }
            while (m_stream.size() >= 4) {
                size_t total = ((m_stream[2] << 8) | m_stream[3]) + 4u;
                if (total > m_stream.size())
                    break;
                m_all.emplace_back(m_stream.begin(), m_stream.begin() + long(total));
                m_stream.erase(m_stream.begin(), m_stream.begin() + long(total));
            }
            frames.clear();
            for (auto& f : m_all)
                if (f.size() >= 12 && (logs || f[6] != OV_LISP_MSG_TRACE))
                    frames.push_back(f);
        } while (frames.size() < want && std::chrono::steady_clock::now() < end);
        return frames;
    }
    // The answers to what the test sent since the last call.
    std::vector<Bytes> Answers(size_t want = 1, int quiet_ms = 5)
    {
        auto f = Frames(want + m_taken, false, quiet_ms);
        std::vector<Bytes> fresh(f.begin() + long(std::min(m_taken, f.size())), f.end());
        m_taken = f.size();
        return fresh;
    }
    // The return code of the frame's answer, told by its kind and code
    // from whatever else the channel brings beside it (a late answer, a
    // notice of log frames dropped); -1 when none came.
    int Ask(const Bytes& frame)
    {
        Send(frame);
        for (int tries = 0; tries < 10; tries++) {
            const std::vector<Bytes> got = Answers(1);
            if (got.empty())
                break;
            int rc = -1;
            for (const Bytes& a : got)
                if (a[0] == frame[0] && a[OV_MSG_OFF_CODE] == frame[OV_MSG_OFF_CODE])
                    rc = a[OV_MSG_OFF_RC];
            if (rc >= 0)
                return rc;
        }
        return -1;
    }
    // True when nothing answers the frame.
    bool Silent(const Bytes& frame)
    {
        Send(frame);
        Pump();
        return Answers(0).empty();
    }
    uint32_t Counter(int slot)
    {
        uint32_t* cells = ov_counters_current();
        return cells ? cells[slot] : 0;
    }
    // NSM reports an interface (message 2) and an address (6 or 7).
    void NsmLink(uint32_t id, const std::string& name, uint32_t kernel_index, bool up = true)
    {
        ov_nsm_link link{};
        link.system_ifindex = kernel_index;
        link.id = id;
        strncpy(link.name, name.c_str(), sizeof link.name - 1);
        link.presence = 1u << NSM_LINK_TLV_FLAGS;
        link.flags = up ? IFF_FLAG_UP : 0;
        ASSERT_EQ(ov_gen_iface_nsm_link_cb(NSM_MSG_LINK_ADD, nullptr, &link), 0);
    }
    void NsmAddr(int type, uint32_t id, const std::string& name, const std::string& text, uint8_t length)
    {
        ov_nsm_address a{};
        a.id = id;
        strncpy(a.name, name.c_str(), sizeof a.name - 1);
        bool v6 = text.find(':') != std::string::npos;
        a.family = v6 ? NSM_AF_IPV6 : NSM_AF_IPV4;
        a.prefix_length = length;
        ASSERT_EQ(inet_pton(v6 ? AF_INET6 : AF_INET, text.c_str(), a.address), 1);
        memcpy(a.destination, a.address, sizeof a.destination);
        ASSERT_EQ(ov_gen_iface_nsm_addr_cb(type, nullptr, &a), 0);
    }
    ov_lisp_router* Router(uint32_t index)
    {
        ov_gen_router* g = ov_lisp_router_find(index, nullptr);
        return g ? static_cast<ov_lisp_router*>(g->user) : nullptr;
    }
    ov_lisp_interface* Iface(uint32_t id, const std::string& name)
    {
        if_db* db = if_db_current();
        interface* ifp = db ? if_lookup(id, name.c_str(), db) : nullptr;
        return ifp ? ov_lisp_iface_of(ifp) : nullptr;
    }
    std::optional<testsupport::TemporaryRoot> m_root;
    ov_daemon_desc desc{};
    int peer = -1;
    bool started = false;
    Bytes m_stream;
    std::vector<Bytes> m_all;
    size_t m_taken = 0;
};

}  // namespace locsepd_test
