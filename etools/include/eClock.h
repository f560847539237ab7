// The clock seam: every tick, timer and sleep of the library reads time and
// waits through here, so tests can swap in a manual clock and move time by
// hand, deterministically and without sleeping.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace EmProto_Clock {

class ManualClock;

// What cuts a sleep short: a thread's stop. Raise wakes every sleep on it at
// once, on whatever clock it sleeps, so a stop never waits for a clock that
// stands still; it stays raised (later sleeps on it return at once) until
// Clear.
class Interrupt {
public:
    Interrupt() = default;
    Interrupt(const Interrupt&) = delete;
    Interrupt& operator=(const Interrupt&) = delete;

    void Raise();
    void Clear();
    bool IsRaised() const { return m_raised.load(); }

private:
    friend class SystemClock;
    friend class ManualClock;

    // Lock order: this lock before a manual clock's own.
    std::mutex m_lock;  // guards m_sleepingOn and every change of m_raised
    std::condition_variable m_raisedSignal;  // the system clock's sleeps wait on it
    std::atomic<bool> m_raised{false};
    std::vector<ManualClock*> m_sleepingOn;  // one entry per sleep in a manual clock now
};

class ClockSource {
public:
    virtual ~ClockSource() = default;
    // Milliseconds since an arbitrary fixed origin; never goes backwards.
    virtual uint64_t NowMs() = 0;
    // Blocks the caller for `ms` milliseconds of this clock's time.
    virtual void SleepMs(uint64_t ms) = 0;
    // The same, cut short when `interrupt` is raised; false when it was.
    virtual bool SleepMs(uint64_t ms, Interrupt& interrupt) = 0;
    // Waits on `cv` (with `lock` held) until it is notified or this clock
    // reaches `deadlineMs` (a manual clock also wakes the waiter whenever it
    // moves). Returns like a timed condition wait: callers re-check their
    // predicate and the time.
    virtual void WaitUntil(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock,
                           uint64_t deadlineMs) = 0;
    void WaitFor(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock, uint64_t ms)
    {
        WaitUntil(cv, lock, NowMs() + ms);
    }

    // A reading of the same milliseconds that may lag them, for a clock
    // that keeps one cheaper to read: `nowMs` is never ahead of a NowMs
    // read after it and at most `lagMs` behind it. Exact (a lag of 0)
    // unless a clock says otherwise.
    struct CoarseReading {
        uint64_t nowMs;
        uint64_t lagMs;
    };
    virtual CoarseReading CoarseNowMs() { return {NowMs(), 0}; }
};

// The monotonic system clock.
class SystemClock final : public ClockSource {
public:
    uint64_t NowMs() override;
    // The kernel's coarse monotonic time, set at its ticks: a read without
    // the clock source's counter, allowed to lag by four ticks.
    CoarseReading CoarseNowMs() override;
    void SleepMs(uint64_t ms) override;
    bool SleepMs(uint64_t ms, Interrupt& interrupt) override;
    void WaitUntil(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock,
                   uint64_t deadlineMs) override;
};

// A clock that moves only when a test calls Advance. Sleepers block until
// the clock has passed their deadline; timed waits are woken whenever the
// clock moves so that they re-check their deadlines.
class ManualClock final : public ClockSource {
public:
    explicit ManualClock(uint64_t startMs = 1000);
    uint64_t NowMs() override;
    void SleepMs(uint64_t ms) override;
    bool SleepMs(uint64_t ms, Interrupt& interrupt) override;
    void WaitUntil(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock,
                   uint64_t deadlineMs) override;

    // Moves the clock forward and wakes every sleeper and waiter.
    void Advance(uint64_t ms);
    // Sets the clock (only forward moves wake sleepers early; a backward
    // set is allowed for wrap tests of 32-bit ticks).
    void Set(uint64_t ms);
    // Number of threads blocked in SleepMs or WaitFor right now; lets tests
    // wait until a worker has reached its sleep before advancing.
    int Sleepers();
    // Blocks (in real time, bounded) until at least `n` threads sleep.
    bool WaitForSleepers(int n, std::chrono::milliseconds limit = std::chrono::seconds(5));

private:
    friend class Interrupt;
    // Wakes every sleeper to re-check its interrupt.
    void Wake();

    std::mutex m_lock;                     // guards every field below
    std::condition_variable_any m_moved;   // signalled on Advance/Set and sleeper changes
    uint64_t m_now;
    int m_sleepers = 0;
};

// The clock in use (the system clock unless a test installed another).
ClockSource& Current();

// Installs `clock` for the whole process; null restores the system clock.
void Install(std::shared_ptr<ClockSource> clock);

inline uint64_t NowMs() { return Current().NowMs(); }
inline void SleepMs(uint64_t ms) { Current().SleepMs(ms); }
inline bool SleepMs(uint64_t ms, Interrupt& interrupt) { return Current().SleepMs(ms, interrupt); }

// Installs a manual clock for the life of the object (tests).
class ScopedManualClock {
public:
    explicit ScopedManualClock(uint64_t startMs = 1000);
    ~ScopedManualClock();
    ManualClock& operator*() { return *m_clock; }
    ManualClock* operator->() { return m_clock.get(); }

private:
    std::shared_ptr<ManualClock> m_clock;
};

}  // namespace EmProto_Clock
