// ERSVP::TableLock: the lock of a pair's sender or reservation table, which
// every dispatcher of the handler's pool takes for a short step of one LSP.
// A waiter first spins a little while the holder is running, and only then
// sleeps: with many dispatchers taking it in turn for a few microseconds
// each, a sleep and a wake per hand-over cost more than the step held.
// Like EmProto_ELock it is not recursive and has no owner (any thread may
// unlock); Lock and Unlock are strictly paired.
#pragma once

#include <atomic>
#include <cstdint>

#include "ePortable.h"

namespace ERSVP {

class EM_CAPABILITY("mutex") TableLock : public EmProto_EBaseLock {
public:
    // Looks at the lock this often before sleeping.
    static constexpr int kSpins = 200;

    TableLock() = default;
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    void Lock(bool = false) override EM_ACQUIRE()
    {
        for (int i = 0; i < kSpins; ++i) {
            uint32_t expected = kFree;
            if (m_state.load(std::memory_order_relaxed) == kFree &&
                m_state.compare_exchange_weak(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed)) {
                return;
            }
            Pause();
        }
        // Marked as waited on: the unlock that follows wakes one sleeper.
        while (m_state.exchange(kWaitedOn, std::memory_order_acquire) != kFree) {
            m_state.wait(kWaitedOn, std::memory_order_relaxed);
        }
    }
    void Unlock(bool = false) override EM_RELEASE()
    {
        if (m_state.exchange(kFree, std::memory_order_release) == kWaitedOn) m_state.notify_one();
    }

private:
    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kHeld = 1;
    static constexpr uint32_t kWaitedOn = 2;  // held, and someone may sleep on it

    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    std::atomic<uint32_t> m_state{kFree};
};

}  // namespace ERSVP
