// Small private helpers of the socket layer: the tick, a one-shot signal,
// the wake-up of a socket thread, and descriptor helpers.
//
// The tick and the signal stand in for the platform's own time and
// semaphore primitives; they keep the same meaning (a wrapping 32-bit
// millisecond tick from the clock seam; a count-0 semaphore raised once).
#pragma once

#include "eClock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace OvPSocketSupport {

// Milliseconds from the clock seam, wrapping; only differences are used.
inline uint32_t Tick()
{
    return static_cast<uint32_t>(EmProto_Clock::NowMs());
}

// Lowers a wait (microseconds) towards a deadline tick, counting 1024
// microseconds per tick; a deadline of 0 means none, a passed deadline gives
// 1 microsecond.
void LowerWait(uint32_t now, uint32_t deadline, int64_t* waitUs);

// A one-shot signal: Down blocks until Up has been called once. Raising it
// again changes nothing. `completed` tells a waiting writer whether its bytes
// went out or the socket ended first.
class Signal {
public:
    void Up(bool completed = false);
    // Returns the completed flag of the Up that released the waiter.
    bool Down();

private:
    std::mutex m_lock;             // guards the two flags
    std::condition_variable m_raised;
    bool m_up = false;
    bool m_completed = false;
};

// Wakes a socket thread out of its poll or its pause when a socket it
// serves changes (new data queued, close requested, new socket).
class Waker {
public:
    Waker();
    ~Waker();
    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;

    void Wake();
    // The descriptor that polls readable after Wake; -1 when none could be
    // made (the thread then notices changes at its next pass).
    int Fd() const { return m_fd; }
    // Clears the wake-up; called at the start of each pass, before the
    // sockets are looked at, so that no later wake-up is lost.
    void Drain();
    // Pauses for `ms` milliseconds of the clock seam, or until woken.
    void Pause(uint32_t ms);

private:
    std::mutex m_lock;                  // guards m_pending
    std::condition_variable_any m_woken;
    bool m_pending = false;
    int m_fd = -1;
};

// The descriptor's pending error (SO_ERROR); when the pending error cannot
// be read, the errno of that attempt.
int PendingError(int fd);

bool SetNonBlocking(int fd);

}  // namespace OvPSocketSupport
