// Test support for the daemon's NSM client: a port-card root of its own
// under /tmp, an event loop on a manual clock, and the server end of the
// NSM socket driven from the test thread (accept, read whole messages,
// write bytes), so every step is deterministic.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "ov_nsm_client.h"
#include "pal_port.h"
#include "loop_turn.h"
#include "thread.h"
#include "testsupport/temporaryRoot.h"

namespace nsmtest {

using Bytes = std::vector<uint8_t>;

// Shifts give big-endian bytes whatever the host's order; put32 builds on this, high half first.
inline void put16(Bytes& b, uint16_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

inline void put32(Bytes& b, uint32_t v)
{
    put16(b, uint16_t(v >> 16));
    put16(b, uint16_t(v));
}

// Produces a field of fixed size. A longer name is cut to one byte less than the field, so a
// terminating zero remains.
inline void putName(Bytes& b, const std::string& name)
{
    Bytes field(NSM_IFNAME_SIZE, 0);
    std::memcpy(field.data(), name.data(), std::min(name.size(), field.size() - 1));
    b.insert(b.end(), field.begin(), field.end());
}

// The length includes the four bytes of type and length: a 3-byte value is written with 7.
inline void putTlv(Bytes& b, uint16_t type, const Bytes& value)
{
    put16(b, type);
    put16(b, uint16_t(value.size() + 4));
    b.insert(b.end(), value.begin(), value.end());
}

inline uint16_t get16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t get32(const uint8_t* p) { return uint32_t(get16(p)) << 16 | get16(p + 2); }

// A whole message: header (message id 0) and body.
inline Bytes message(uint8_t port, uint8_t type, const Bytes& body)
{
    Bytes b{port, type};
    // The length covers the 8-byte header as well, which readMessage relies on when it subtracts
    // 8.
    put16(b, uint16_t(body.size() + 8));
    put32(b, 0);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline Bytes linkBody(uint32_t ifindex, uint32_t id, const std::string& name)
{
    Bytes b;
    put32(b, ifindex);
    put32(b, id);
    putName(b, name);
    put32(b, 0x11);
    put32(b, 0x22);
    return b;
}

// The address is written twice in a row, and an IPv4 body gets four more zero bytes at the end.
inline Bytes addressBody(uint32_t id, const std::string& name, uint16_t family, const Bytes& address,
                         uint8_t prefixLength)
{
    Bytes b;
    put32(b, id);
    putName(b, name);
    put32(b, 0x55);
    b.insert(b.end(), {0, 0, 0, prefixLength});
    put16(b, family);
    b.insert(b.end(), address.begin(), address.end());
    b.insert(b.end(), address.begin(), address.end());
    if (family == NSM_AF_IPV4)
        b.insert(b.end(), 4, 0);
    return b;
}

struct Received {
    uint8_t port;
    uint8_t type;
    uint32_t id;
    Bytes body;
};

// Static members let read be handed over as a plain function. The time is therefore shared by the
// whole process, and SetUp has to reset it.
class ManualClock {
public:
    static int32_t now;
    static int32_t read() { return now; }
};
inline int32_t ManualClock::now = 0;

// The fixture: own root, manual clock, a thread master on this thread.
class NsmFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ManualClock::now = 0;
        // The manual source goes in before the thread master is created, so the master does not
        // start out on real time.
        ov_time_set_source(ManualClock::read);
        ov_port_set(OV_PORT_NONE);
        master = thread_master_create();
    }

    void TearDown() override
    {
        if (peer >= 0)
            close(peer);
        if (listener >= 0)
            close(listener);
        // The master is freed while the manual clock is still installed; the source is taken away
        // last.
        thread_master_free(master);
        ov_time_set_source(nullptr);
    }

    std::string socketPath() const { return root + NSM_SERVER_PATH; }

    void listen()
    {
        listener = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(listener, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::string path = socketPath();
        // Strictly shorter, so that the zeroed address keeps a terminating zero behind the copied
        // path.
        ASSERT_LT(path.size(), sizeof addr.sun_path);
        std::memcpy(addr.sun_path, path.c_str(), path.size());
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        // The backlog lets the client's connect complete before accept is called, which a test on
        // a single thread needs. The :: reaches the system call past the member of the same name.
        ASSERT_EQ(::listen(listener, 5), 0);
    }

    // Blocks until a client has connected, so the client's connect has to be started first. A
    // reconnect replaces the earlier peer.
    void accept()
    {
        if (peer >= 0)
            close(peer);
        peer = ::accept(listener, nullptr, nullptr);
        ASSERT_GE(peer, 0);
    }

    // Reads one whole message from the client (waits at most 5 s).
    bool readMessage(Received& out)
    {
        Bytes head(8);
        if (!readExact(head.data(), 8))
            return false;
        uint16_t len = get16(&head[2]);
        // Without this check, len - 8 would go below zero and ask for a huge body.
        if (len < 8)
            return false;
        out.port = head[0];
        out.type = head[1];
        out.id = get32(&head[4]);
        out.body.assign(len - 8, 0);
        return len == 8 || readExact(out.body.data(), len - 8);
    }

    // A stream may deliver a message in pieces, so it reads until n bytes are in. The five seconds
    // apply to each wait, not to the sum.
    bool readExact(uint8_t* p, size_t n)
    {
        while (n) {
            pollfd pfd{peer, POLLIN, 0};
            if (poll(&pfd, 1, 5000) <= 0)
                return false;
            ssize_t r = read(peer, p, n);
            if (r <= 0)
                return false;
            p += r;
            n -= size_t(r);
        }
        return true;
    }

    // True when the client has sent nothing more (and not closed).
    bool nothingPending()
    {
        // A closed connection also counts as readable, so it gives false here.
        pollfd pfd{peer, POLLIN, 0};
        return poll(&pfd, 1, 0) == 0;
    }

    bool peerClosed()
    {
        uint8_t b;
        pollfd pfd{peer, POLLIN, 0};
        // End of file is a read of zero bytes. Unread data gives false and loses a byte, so read
        // expected messages first.
        return poll(&pfd, 1, 5000) == 1 && read(peer, &b, 1) == 0;
    }

    void send(const Bytes& b) { ASSERT_EQ(write(peer, b.data(), b.size()), ssize_t(b.size())); }

    // Runs every task due now without blocking.
    void runDue() { mcore_test::LoopTurn(master); }

    void advance(int32_t ms)
    {
        // Time moves in one jump: after advance(1000), tasks due at 300 and at 700 both see the
        // full 1000.
        ManualClock::now += ms;
        runDue();
    }

    // Has to stay declared before root, whose initialiser asks it for the path.
    testsupport::TemporaryRoot temporary{{"/tmp", "/shared/port"}, "nsmtest"};
    std::string root{temporary.Path()};
    struct thread_master* master = nullptr;
    int listener = -1;
    int peer = -1;
};

}  // namespace nsmtest
