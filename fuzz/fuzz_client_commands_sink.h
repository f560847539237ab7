// The daemon end of the client-command fuzz target: one listening socket
// per protocol on the loopback address, and one thread that reads every
// connection's bytes as the daemon would, frame after frame. Each frame must
// be whole: a framework frame (control, event service, session data, object
// notification) or a frame of the protocol's own application whose message
// header fits and states no more payload than follows. A stream that breaks
// that rule stops the run, as a crash does; the frame and the protocol are
// printed first.
//
// A mark is a control frame of a code no daemon knows, sent by the target
// through the protocol's link after each input: once the sink has read it,
// every frame the input made has been read and checked before it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ov_frame.h"

namespace fuzz_client {

// Only the sink reads it.
constexpr uint8_t kMarkCode = 0xEE;

// How a protocol's messages begin after the frame header: the header's
// length and where in it the 16-bit payload length stands.
struct MessageShape {
    const char* protocol;
    uint8_t application;
    unsigned headerLength;
    unsigned lengthOffset;
};

class DaemonSink {
public:
    DaemonSink() = default;
    DaemonSink(const DaemonSink&) = delete;
    DaemonSink& operator=(const DaemonSink&) = delete;

    // A listening socket for the protocol; its TCP port, 0 when none.
    int Listen(const MessageShape& shape)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return 0;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(fd);
            return 0;
        }
        m_listeners.push_back({fd, m_shapes.size()});
        m_shapes.push_back({shape, 0, 0});
        return ntohs(address.sin_port);
    }

    // The reading thread; it runs until the process ends.
    void Start()
    {
        std::thread([this] { Run(); }).detach();
    }

    // Until protocol `row`'s connection is up, at most `limit`.
    bool WaitConnected(std::size_t row, std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, limit, [&] { return m_shapes[row].connections > 0; });
    }

    // Until the mark `value` of protocol `row` has been read, at most `limit`.
    bool WaitMark(std::size_t row, uint8_t value, std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, limit,
                                  [&] { return m_shapes[row].marks > 0 && m_shapes[row].lastMark == value; });
    }

private:
    struct Listener {
        int fd;
        std::size_t row;
    };
    struct Connection {
        int fd;
        std::size_t row;
        std::vector<uint8_t> pending;
    };
    struct Protocol {
        MessageShape shape;
        int connections;
        unsigned marks;
        uint8_t lastMark = 0;
    };

    [[noreturn]] static void Broken(const MessageShape& shape, const char* what, const uint8_t* frame,
                                    std::size_t length)
    {
        std::fprintf(stderr, "fuzz oracle: %s sent a frame that %s:", shape.protocol, what);
        for (std::size_t i = 0; i < length && i < 64; ++i) std::fprintf(stderr, " %02x", frame[i]);
        std::fprintf(stderr, "%s\n", length > 64 ? " ..." : "");
        std::abort();
    }

    static unsigned Load16(const uint8_t* p) { return static_cast<unsigned>(p[0] << 8 | p[1]); }

    // One whole frame: its 4 header bytes, then `body` bytes.
    void Frame(Protocol& protocol, const uint8_t* frame, std::size_t body)
    {
        const MessageShape& shape = protocol.shape;
        const uint8_t* message = frame + OV_FRAME_HDR_LEN;
        switch (frame[OV_FRAME_OFF_KIND]) {
        case OV_APP_CONTROL:
            if (body < OV_MSG_HDR_LEN) Broken(shape, "is a control frame shorter than its header", frame, body + 4);
            if (message[OV_MSG_OFF_CODE - OV_FRAME_HDR_LEN] == kMarkCode) {
                std::lock_guard<std::mutex> guard(m_lock);
                protocol.lastMark = message[OV_MSG_OFF_OPTION - OV_FRAME_HDR_LEN];
                ++protocol.marks;
                m_changed.notify_all();
            }
            return;
        case OV_APP_ES:
        case OV_APP_SESSION_DATA:
        case OV_APP_OBJECT_NOTIFY: return;
        default: break;
        }
        if (frame[OV_FRAME_OFF_KIND] != shape.application) {
            Broken(shape, "names another application (or the stream lost its step)", frame, body + 4);
        }
        if (body < shape.headerLength) Broken(shape, "is shorter than its message header", frame, body + 4);
        if (Load16(message + shape.lengthOffset) > body - shape.headerLength) {
            Broken(shape, "states more payload than it carries", frame, body + 4);
        }
    }

    // False when the peer closed.
    bool Read(Connection& c)
    {
        uint8_t chunk[65536];
        const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        c.pending.insert(c.pending.end(), chunk, chunk + n);
        Protocol& protocol = m_shapes[c.row];
        std::size_t at = 0;
        while (c.pending.size() - at >= OV_FRAME_HDR_LEN) {
            const std::size_t body = Load16(&c.pending[at + OV_FRAME_OFF_LENGTH]);
            if (c.pending.size() - at - OV_FRAME_HDR_LEN < body) break;
            Frame(protocol, &c.pending[at], body);
            at += OV_FRAME_HDR_LEN + body;
        }
        c.pending.erase(c.pending.begin(), c.pending.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }

    void Run()
    {
        std::vector<Connection> connections;
        for (;;) {
            std::vector<pollfd> fds;
            for (const Listener& l : m_listeners) fds.push_back({l.fd, POLLIN, 0});
            for (const Connection& c : connections) fds.push_back({c.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), -1) < 0) continue;
            // Back to front, so that a closed connection can go; the ones
            // accepted below are polled from the next round on.
            for (std::size_t k = connections.size(); k-- > 0;) {
                const pollfd& p = fds[m_listeners.size() + k];
                if (p.revents == 0) continue;
                if (!Read(connections[k])) {
                    ::close(connections[k].fd);
                    std::lock_guard<std::mutex> guard(m_lock);
                    --m_shapes[connections[k].row].connections;
                    connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(k));
                }
            }
            for (std::size_t i = 0; i < m_listeners.size(); ++i) {
                if ((fds[i].revents & POLLIN) == 0) continue;
                const int fd = ::accept4(m_listeners[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) continue;
                connections.push_back({fd, m_listeners[i].row, {}});
                std::lock_guard<std::mutex> guard(m_lock);
                ++m_shapes[m_listeners[i].row].connections;
                m_changed.notify_all();
            }
        }
    }

    std::vector<Listener> m_listeners;
    std::vector<Protocol> m_shapes;  // by row; the counters under m_lock
    std::mutex m_lock;
    std::condition_variable m_changed;
};

}  // namespace fuzz_client
