// The library's end of a daemon's framed channel in a test that runs the
// daemon's loop itself: what the daemon writes is read as it comes, cut
// into frames (length + 4 bytes) and handed over one at a time, the way
// the library reads all along, however much the daemon has to say.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace mcore_test {

class ChannelReader {
public:
    // `fd` is the test's end; `already` what was read from it before and
    // not cut yet.
    explicit ChannelReader(int fd, std::vector<uint8_t> already = {}) : m_fd(fd), m_stream(std::move(already)) {}

    // Runs `pump` (one turn of the daemon's loop), reads what came and
    // hands each whole frame to `frame`, until `frame` returns false: then
    // true. False when nothing came for `quiet` first.
    bool Drain(const std::function<void()>& pump, const std::function<bool(const uint8_t*, size_t)>& frame,
               std::chrono::milliseconds quiet = std::chrono::seconds(10))
    {
        auto quiet_since = std::chrono::steady_clock::now();
        for (;;) {
            pump();
            uint8_t buf[65536];
            bool came = false;
            for (ssize_t n; (n = recv(m_fd, buf, sizeof buf, MSG_DONTWAIT)) > 0;) {
                m_stream.insert(m_stream.end(), buf, buf + n);
                came = true;
            }
            size_t at = 0;
            bool wanted = true;
            while (wanted && m_stream.size() - at >= 4) {
                const size_t total = size_t(m_stream[at + 2] << 8 | m_stream[at + 3]) + 4;
                if (m_stream.size() - at < total)
                    break;
                wanted = frame(m_stream.data() + at, total);
                at += total;
            }
            m_stream.erase(m_stream.begin(), m_stream.begin() + long(at));
            if (!wanted)
                return true;
            const auto now = std::chrono::steady_clock::now();
            if (came)
                quiet_since = now;
            else if (now - quiet_since > quiet)
                return false;
        }
    }

private:
    int m_fd;
    std::vector<uint8_t> m_stream;
};

}  // namespace mcore_test
