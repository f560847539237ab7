// A daemon framework built in-process for tests: the loop on the manual
// clock, one framed-channel connection over a socket pair on which the test
// speaks as the library, and helpers to pump the main loop and cut what the
// daemon wrote into frames.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "loop_turn.h"
#include "manual_clock.h"
#include "ov_lib.h"
#include "testsupport/temporaryRoot.h"

namespace mcore_test {

using Bytes = std::vector<uint8_t>;

// A worker clear with nothing to clear.
inline void no_worker_clear(ov_done_fn done) { done(); }

inline Bytes Frame(uint8_t kind, uint8_t port, const Bytes& body)
{
    Bytes f(4 + body.size());
    f[0] = kind;
    f[1] = port;
    f[2] = uint8_t(body.size() >> 8);
    f[3] = uint8_t(body.size());
    std::copy(body.begin(), body.end(), f.begin() + 4);
    return f;
}

inline Bytes Control(uint8_t port, uint8_t code, uint8_t option)
{
    return Frame(1, port, {0, 0, code, 0, 0, option, 0, 0});
}

// A big-endian word of a frame.
inline uint32_t Word(const Bytes& b, size_t at)
{
    return uint32_t(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
}

class DaemonHarness : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_now = 0;
        ov_time_set_source(manual_clock);
        desc = ov_daemon_desc{};
        desc.vty_port = 2620;
    }
    void TearDown() override
    {
        ov_lib_teardown();
        if (peer >= 0)
            close(peer);
        peer = -1;
        ov_time_set_source(nullptr);
    }
    // Builds the framework and one channel connection; the test speaks as
    // the library on `peer`.
    void Start()
    {
        ov_lib_setup(&desc);
        int sv[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        peer = sv[0];
        ASSERT_NE(ov_bdoor_conn_create(sv[1], nullptr, ov_lib), nullptr);
    }
    // Runs the main loop until everything ready now has been served.
    void Pump(int rounds = 4)
    {
        for (int i = 0; i < rounds; i++)
            mcore_test::LoopTurn(ov_lib->threads[0].master);
    }
    void Send(const Bytes& b) { ASSERT_EQ(write(peer, b.data(), b.size()), ssize_t(b.size())); }
    // What the daemon wrote so far.
    Bytes Received()
    {
        Bytes out;
        static uint8_t buf[70000];
        for (;;) {
            pollfd p{peer, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0)
                break;
            ssize_t n = read(peer, buf, sizeof buf);
            if (n <= 0)
                break;
            out.insert(out.end(), buf, buf + n);
        }
        return out;
    }
    // Waits (pumping the loop) until the daemon wrote something; a guard
    // against hanging, not a timing check.
    Bytes ReceivedEventually()
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        Bytes out;
        while (out.empty() && std::chrono::steady_clock::now() < end) {
            Pump(1);
            pollfd p{peer, POLLIN, 5};
            if (poll(&p, 1, 5) > 0)
                out = Received();
        }
        return out;
    }
    // The whole frames of what was read (a frame still arriving is left).
    static std::vector<Bytes> Cut(const Bytes& stream)
    {
        std::vector<Bytes> frames;
        for (size_t at = 0; at + 4 <= stream.size();) {
            size_t total = ((stream[at + 2] << 8) | stream[at + 3]) + 4u;
            if (at + total > stream.size())
                break;
            frames.emplace_back(stream.begin() + long(at), stream.begin() + long(at + total));
            at += total;
        }
        return frames;
    }
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "ovlib"};
    std::string root{temporary.Path()};
    ov_daemon_desc desc{};
    int peer = -1;
};

}  // namespace mcore_test
