/*
 * Lets a socket thread sleep until a deadline or a wake-up, and holds the one-shot signal and two
 * descriptor helpers. The waker pairs a flag, seen by a pausing thread, with an eventfd, seen by a
 * polling one; a wake raises both and a drain clears both. While the flag is up, further wakes
 * skip the write.
 */
#include "OvPSocketSupport.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace OvPSocketSupport {

void LowerWait(uint32_t now, uint32_t deadline, int64_t* waitUs)
{
    if (deadline == 0) {
        return;
    }
    // The signed difference survives a wrap of the tick: now 0xFFFFFFF0 and deadline 0x10 leave
    // 32. A deadline 500 ahead gives 500 << 10 = 512000 microseconds.
    const int32_t left = static_cast<int32_t>(deadline - now);
    if (left <= 0) {
        *waitUs = 1;
        return;
    }
    const int64_t us = static_cast<int64_t>(left) << 10;
    if (us < *waitUs) {
        *waitUs = us;
    }
}

void Signal::Up(bool completed)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_up) {
        m_up = true;
        m_completed = completed;
    }
    m_raised.notify_all();
}

bool Signal::Down()
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_raised.wait(guard, [this] { return m_up; });
    return m_completed;
}

Waker::Waker() : m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

Waker::~Waker()
{
    if (m_fd >= 0) {
        close(m_fd);
    }
}

void Waker::Wake()
{
    bool signalFd = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        signalFd = !m_pending;
        m_pending = true;
        m_woken.notify_all();
    }
    if (signalFd && m_fd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(m_fd, &one, sizeof one);
    }
}

void Waker::Drain()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_fd >= 0) {
        uint64_t count;
        // The descriptor is non-blocking, so this returns at once when nothing was written.
        [[maybe_unused]] ssize_t n = read(m_fd, &count, sizeof count);
    }
    m_pending = false;
}

void Waker::Pause(uint32_t ms)
{
    EmProto_Clock::ClockSource& clock = EmProto_Clock::Current();
    std::unique_lock<std::mutex> guard(m_lock);
    const uint64_t deadline = clock.NowMs() + ms;
    // The flag stays set on return; the next Drain clears it.
    while (!m_pending && clock.NowMs() < deadline) {
        clock.WaitUntil(m_woken, guard, deadline);
    }
}

int PendingError(int fd)
{
    int err = 0;
    // Reading SO_ERROR also clears it, so the caller has to keep the result.
    socklen_t len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) < 0) {
        return errno;
    }
    return err;
}

bool SetNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace OvPSocketSupport
