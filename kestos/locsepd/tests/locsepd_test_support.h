// What the locsepd tests share: framed messages as the library writes
// them, the daemon run in-process with its framed channel on a socket
// pair, the log texts through the log hook, NSM's interface reports, and
// the port's counters.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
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
#include "loop_turn.h"
#include "thread.h"
#include "testsupport/eventually.h"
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
    void Pump(int rounds = 4)
    {
        for (int i = 0; i < rounds; i++)
            mcore_test::LoopTurn(ov_lib->threads[0].master);
        ov_port_set(0);
    }
    void Send(const Bytes& b) { ASSERT_EQ(write(peer, b.data(), b.size()), ssize_t(b.size())); }
    // Pumps the main loop until `done`, `limit` at most; done()'s last
    // answer.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kWaitLimit)
    {
        return testsupport::Eventually(
            [&] {
                Pump(1);
                return done();
            },
            limit, std::chrono::microseconds(200));
    }
    // Every frame that arrived so far, log frames (code 11, and the notices
    // that some were dropped) included when `logs`; waits for `want` frames
    // of that kind, kWaitLimit at most. Each read of the channel goes on
    // until it has been quiet for `quiet_ms`.
    std::vector<Bytes> Frames(size_t want, bool logs = false, int quiet_ms = 5)
    {
        Await(want, 0, logs, quiet_ms);
        return Since(0, logs);
    }
    // The answers to what the test sent since the last call.
    std::vector<Bytes> Answers(size_t want = 1, int quiet_ms = 5)
    {
        Await(want, m_taken, false, quiet_ms);
        std::vector<Bytes> fresh = Since(m_taken, false);
        m_taken = m_all.size();
        return fresh;
    }
    // The return code of the frame's answer, told by its kind and code
    // from whatever else the channel brings beside it (a late answer, an
    // answer a worker sent on its own). An answer that does not come
    // within kWaitLimit fails the test, which then reads -1.
    int Ask(const Bytes& frame)
    {
        Send(frame);
        std::vector<Bytes> others;
        int rc = -1;
        const auto answered = [&] {
            // Of two in one read the later one, the earlier being late.
            for (const Bytes& a : Answers(0, 0)) {
                if (a[0] == frame[0] && a[OV_MSG_OFF_CODE] == frame[OV_MSG_OFF_CODE])
                    rc = a[OV_MSG_OFF_RC];
                else
                    others.push_back(a);
            }
            return rc >= 0;
        };
        if (!testsupport::Eventually(answered, kWaitLimit, std::chrono::microseconds(200)))
            ADD_FAILURE() << "no answer to " << Head(frame) << " within " << kWaitLimit.count()
                          << " s; came instead: " << Heads(others);
        return rc;
    }
    // True when nothing answers the frame: nothing came by the time thread
    // 0 has handled it (see Settle). An answer that follows the frame's
    // handling, posted back by a worker, may come after that.
    bool Silent(const Bytes& frame)
    {
        Send(frame);
        if (!Settle())
            return false;
        return Answers(0, 0).empty();
    }
    // Thread 0 has handled every frame sent before: the answer has come to
    // a frame sent after them that changes nothing, port parameters of a
    // sub-code no message has (answered 2, logged nowhere), an answer the
    // other calls never see. When it does not come within kWaitLimit, the
    // test fails and this is false.
    bool Settle()
    {
        const size_t seen = m_settled;
        Send(kSettle);
        if (testsupport::Eventually(
                [&] {
                    Take(0);
                    return m_settled > seen;
                },
                kWaitLimit, std::chrono::microseconds(200)))
            return true;
        ADD_FAILURE() << "the daemon did not answer " << Head(kSettle) << ", sent after the frames before, within "
                      << kWaitLimit.count() << " s";
        return false;
    }
    // Every worker has served what thread 0 posted to it before: a release
    // record comes back once each has met it in its queue (at once without
    // child threads). What the test did on thread 0 outside the loop (an
    // NSM report handed to its callback) is a turn that ends first, so that
    // what it made due is posted ahead of the record.
    bool WorkersServed()
    {
        Pump(1);
        // Each call its own flag: one given up on may still come back, and
        // then the one who sees it last frees it.
        enum : int { kWaiting, kBack, kGivenUp };
        auto* back = new std::atomic<int>(kWaiting);
        ov_lisp_release(back, [](void* flag) {
            auto* state = static_cast<std::atomic<int>*>(flag);
            if (state->exchange(kBack) == kGivenUp)
                delete state;
        });
        const bool served = PumpUntil([&] { return back->load() == kBack; });
        if (served || back->exchange(kGivenUp) == kBack)
            delete back;
        return served;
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

private:
    // Settle's frame: the sequence number tells its answer from the answer
    // to a test's own port parameters of that sub-code.
    static constexpr uint16_t kSettleSeq = 0x5e77;
    static constexpr uint8_t kSettleSub = 0xee;
    inline static const Bytes kSettle = {OV_APP_LISP, 0, 0, 8, kSettleSeq >> 8, kSettleSeq & 0xff,
                                         OV_LISP_MSG_PORT_PARAMS, kSettleSub, 0, 0, 0, 0};
    static bool Shown(const Bytes& f, bool logs)
    {
        if (f.size() < OV_FRAME_HEAD_LEN)
            return false;
        return logs || !((f[0] == OV_APP_LISP && f[OV_MSG_OFF_CODE] == OV_LISP_MSG_TRACE) ||
                         (f[0] == OV_APP_CONTROL && f[OV_MSG_OFF_CODE] == OV_MSG_DEBUG_DROPPED));
    }
    static bool IsSettled(const Bytes& f)
    {
        return f.size() == kSettle.size() && f[0] == OV_APP_LISP && f[OV_MSG_OFF_CODE] == OV_LISP_MSG_PORT_PARAMS &&
               f[OV_MSG_OFF_SUBCODE] == kSettleSub && f[OV_MSG_OFF_SEQ] == kSettle[OV_MSG_OFF_SEQ] &&
               f[OV_MSG_OFF_SEQ + 1] == kSettle[OV_MSG_OFF_SEQ + 1];
    }
    // One turn of the main loop, then what the channel holds, read until it
    // has been quiet for `quiet_ms` and cut into frames.
    void Take(int quiet_ms)
    {
        Pump(1);
        uint8_t buf[70000];
        pollfd p{peer, POLLIN, 0};
        while (poll(&p, 1, quiet_ms) > 0) {
            ssize_t n = read(peer, buf, sizeof buf);
            if (n <= 0)
                break;
            m_stream.insert(m_stream.end(), buf, buf + n);
        }
        while (std::optional<Bytes> f = TakeFrame(m_stream)) {
            if (IsSettled(*f))
                m_settled++;
            else
                m_all.push_back(std::move(*f));
        }
    }
    // Reads the channel until `want` of the frames from `from` on are
    // shown (log frames only when `logs`), kWaitLimit at most; one read
    // when `want` is 0.
    void Await(size_t want, size_t from, bool logs, int quiet_ms)
    {
        const auto enough = [&] {
            Take(quiet_ms);
            size_t n = 0;
            for (size_t i = from; i < m_all.size(); i++)
                n += Shown(m_all[i], logs);
            return n >= want;
        };
        if (!enough() && want)
            testsupport::Eventually(enough, kWaitLimit, std::chrono::microseconds(200));
    }
    std::vector<Bytes> Since(size_t from, bool logs) const
    {
        std::vector<Bytes> frames;
        for (size_t i = from; i < m_all.size(); i++)
            if (Shown(m_all[i], logs))
                frames.push_back(m_all[i]);
        return frames;
    }
    // A frame's head as the failures tell it.
    static std::string Head(const Bytes& f)
    {
        if (f.size() < OV_FRAME_HEAD_LEN)
            return std::to_string(f.size()) + " bytes";
        return "kind " + std::to_string(f[0]) + " port " + std::to_string(f[OV_FRAME_OFF_PORT]) + " code " +
               std::to_string(f[OV_MSG_OFF_CODE]) + " sub-code " + std::to_string(f[OV_MSG_OFF_SUBCODE]) + " seq " +
               std::to_string(f[OV_MSG_OFF_SEQ] << 8 | f[OV_MSG_OFF_SEQ + 1]);
    }
    static std::string Heads(const std::vector<Bytes>& frames)
    {
        if (frames.empty())
            return "nothing";
        const size_t shown = 16;
        std::string text;
        for (size_t i = 0; i < frames.size() && i < shown; i++)
            text += (i ? "; " : "") + Head(frames[i]) + " rc " + std::to_string(frames[i][OV_MSG_OFF_RC]);
        if (frames.size() > shown)
            text += "; and " + std::to_string(frames.size() - shown) + " more";
        return text;
    }
    // The answers to Settle's frames so far.
    size_t m_settled = 0;
};

}  // namespace locsepd_test
