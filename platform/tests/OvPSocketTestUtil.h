// Loopback helpers for the socket layer tests: a recorder of callbacks,
// bounded waits for them, free ports and plain peer sockets.
#pragma once

#include "OvPSocketManager.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sockettest {

// Events can take a while under the thread sanitizer; waits end as soon as
// the awaited event is there.
constexpr std::chrono::seconds kEventLimit(20);

struct Failure {
    int code;
    std::string text;
    uint32_t unsent;
    std::string unread;
};

struct Recorder {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<OvPSocketPtr> connected;
    std::vector<OvPSocketPtr> accepted;
    std::map<OvPSocket*, std::thread::id> threadOf;
    std::map<OvPSocket*, std::string> received;
    std::vector<uint32_t> readLengths;
    std::vector<Failure> failures;
    std::vector<bool> closes;
    std::map<OvPSocket*, int> endings;  // callbacks that ended each socket
    // What the read callback consumes of what it is given: -1 all.
    int consume = -1;
    bool echo = false;

    // Copies taken under the lock, for checks after a wait: callbacks may
    // still be adding to the originals.
    std::vector<bool> Closes()
    {
        std::lock_guard<std::mutex> guard(lock);
        return closes;
    }
    std::vector<Failure> Failures()
    {
        std::lock_guard<std::mutex> guard(lock);
        return failures;
    }
    std::vector<OvPSocketPtr> Accepted()
    {
        std::lock_guard<std::mutex> guard(lock);
        return accepted;
    }

    template <typename Pred>
    bool WaitFor(Pred pred)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, kEventLimit, [&] { return pred(); });
    }
};

inline void OnConnect(void* user, const OvPSocketPtr& socket)
{
    auto* r = static_cast<Recorder*>(user);
    std::lock_guard<std::mutex> guard(r->lock);
    r->connected.push_back(socket);
    r->threadOf[socket.get()] = std::this_thread::get_id();
    r->changed.notify_all();
}

inline void OnAccept(void* user, const OvPSocketPtr& socket)
{
    auto* r = static_cast<Recorder*>(user);
    std::lock_guard<std::mutex> guard(r->lock);
    r->accepted.push_back(socket);
    r->changed.notify_all();
}

inline uint32_t OnRead(const OvPSocketPtr& socket, void* user, uint32_t length,
                       const unsigned char* bytes)
{
    auto* r = static_cast<Recorder*>(user);
    uint32_t taken;
    bool echo;
    {
        std::lock_guard<std::mutex> guard(r->lock);
        taken = r->consume < 0 ? length : std::min<uint32_t>(length, (uint32_t)r->consume);
        r->readLengths.push_back(length);
        r->received[socket.get()].append(reinterpret_cast<const char*>(bytes), taken);
        echo = r->echo;
        r->changed.notify_all();
    }
    if (echo && taken > 0) {
        socket->Write(taken, bytes);
    }
    return taken;
}

inline void OnFail(const OvPSocketPtr& socket, int code, const std::string& text, void* user,
                   uint32_t unsent, uint32_t unreadLength, const unsigned char* unread)
{
    auto* r = static_cast<Recorder*>(user);
    std::lock_guard<std::mutex> guard(r->lock);
    r->failures.push_back(Failure{code, text, unsent,
                                  std::string(reinterpret_cast<const char*>(unread),
                                              unread ? unreadLength : 0)});
    r->endings[socket.get()] += 1;
    r->changed.notify_all();
}

inline void OnClose(const OvPSocketPtr& socket, void* user, bool unrequested)
{
    auto* r = static_cast<Recorder*>(user);
    std::lock_guard<std::mutex> guard(r->lock);
    r->closes.push_back(unrequested);
    r->endings[socket.get()] += 1;
    r->changed.notify_all();
}

inline OvPSocketContext Context(Recorder* r, uint32_t threshold = 0)
{
    OvPSocketContext c;
    c.readCallback = OnRead;
    c.failCallback = OnFail;
    c.closeCallback = OnClose;
    c.userData = r;
    c.readThreshold = threshold;
    return c;
}

// A loopback port that was free a moment ago.
inline uint16_t FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

// A plain listening socket on loopback (the test accepts by hand, or not).
inline int RawListener(uint16_t* port, int backlog)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(listen(fd, backlog), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

// A plain blocking client connected to a loopback port.
inline int RawConnect(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return fd;
}

// Reads exactly n bytes (blocking) from a plain socket.
inline std::string ReadExactly(int fd, size_t n)
{
    std::string out;
    char buf[65536];
    while (out.size() < n) {
        const ssize_t got = recv(fd, buf, std::min(sizeof buf, n - out.size()), 0);
        if (got <= 0) {
            break;
        }
        out.append(buf, (size_t)got);
    }
    return out;
}

inline std::string Pattern(size_t n, unsigned seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 9)) & 0xFF);
    }
    return s;
}

}  // namespace sockettest
