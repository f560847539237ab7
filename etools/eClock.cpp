#include "eClock.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <time.h>

namespace EmProto_Clock {

uint64_t SystemClock::NowMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

ClockSource::CoarseReading SystemClock::CoarseNowMs()
{
    // The same timeline as the steady clock's. It lags by a step of the
    // coarse clock and part of the next, and by more when a tick comes
    // late: the lag allowed is four steps in whole milliseconds, rounded
    // up.
    static const uint64_t lagMs = [] {
        timespec step{};
        if (clock_getres(CLOCK_MONOTONIC_COARSE, &step) != 0) return uint64_t{0};
        const uint64_t ns = static_cast<uint64_t>(step.tv_sec) * 1000000000u + static_cast<uint64_t>(step.tv_nsec);
        return 4 * ((ns + 999999u) / 1000000u);
    }();
    timespec now{};
    if (lagMs == 0 || clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return {NowMs(), 0};
    return {static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u, lagMs};
}

void SystemClock::SleepMs(uint64_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool SystemClock::SleepMs(uint64_t ms, Interrupt& interrupt)
{
    std::unique_lock<std::mutex> guard(interrupt.m_lock);
    return !interrupt.m_raisedSignal.wait_for(guard, std::chrono::milliseconds(ms),
                                              [&] { return interrupt.m_raised.load(); });
}

void SystemClock::WaitUntil(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock,
                            uint64_t deadlineMs)
{
    const uint64_t now = NowMs();
    if (deadlineMs > now) {
        cv.wait_for(lock, std::chrono::milliseconds(deadlineMs - now));
    }
}

ManualClock::ManualClock(uint64_t startMs) : m_now(startMs) {}

uint64_t ManualClock::NowMs()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_now;
}

void ManualClock::SleepMs(uint64_t ms)
{
    std::unique_lock<std::mutex> guard(m_lock);
    const uint64_t deadline = m_now + ms;
    ++m_sleepers;
    m_moved.notify_all();
    m_moved.wait(guard, [&] { return m_now >= deadline; });
    --m_sleepers;
}

bool ManualClock::SleepMs(uint64_t ms, Interrupt& interrupt)
{
    // Registered before the flag is read under the clock's lock: a Raise
    // either finds this sleep and wakes it, or came first and is seen.
    {
        std::lock_guard<std::mutex> registered(interrupt.m_lock);
        interrupt.m_sleepingOn.push_back(this);
    }
    bool raised = false;
    {
        std::unique_lock<std::mutex> guard(m_lock);
        const uint64_t deadline = m_now + ms;
        ++m_sleepers;
        m_moved.notify_all();
        m_moved.wait(guard, [&] { return m_now >= deadline || interrupt.m_raised.load(); });
        raised = m_now < deadline;
        --m_sleepers;
    }
    std::lock_guard<std::mutex> registered(interrupt.m_lock);
    auto& sleeps = interrupt.m_sleepingOn;
    sleeps.erase(std::find(sleeps.begin(), sleeps.end(), this));
    return !raised;
}

void ManualClock::Wake()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_moved.notify_all();
}

void ManualClock::WaitUntil(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock,
                            uint64_t deadlineMs)
{
    (void)cv;
    // The caller's lock is let go while the clock is watched; a notification
    // on the caller's condition in that time is picked up by the short real
    // time-out, after which the caller re-checks its predicate.
    lock.unlock();
    {
        std::unique_lock<std::mutex> guard(m_lock);
        if (m_now < deadlineMs) {
            const uint64_t start = m_now;
            ++m_sleepers;
            m_moved.notify_all();
            m_moved.wait_for(guard, std::chrono::milliseconds(2), [&] { return m_now != start; });
            --m_sleepers;
        }
    }
    lock.lock();
}

void ManualClock::Advance(uint64_t ms)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_now += ms;
    m_moved.notify_all();
}

void ManualClock::Set(uint64_t ms)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_now = ms;
    m_moved.notify_all();
}

int ManualClock::Sleepers()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_sleepers;
}

bool ManualClock::WaitForSleepers(int n, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_moved.wait_for(guard, limit, [&] { return m_sleepers >= n; });
}

void Interrupt::Raise()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_raised = true;
    m_raisedSignal.notify_all();
    for (ManualClock* clock : m_sleepingOn) clock->Wake();
}

void Interrupt::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_raised = false;
}

namespace {

std::mutex g_clockLock;  // guards g_clock and g_retired
std::shared_ptr<ClockSource> g_clock;
// Clocks installed before: a thread that read Current() just before a
// clock was replaced may still be waiting in it, so none is destroyed
// before the process ends.
std::vector<std::shared_ptr<ClockSource>>* g_retired = new std::vector<std::shared_ptr<ClockSource>>;
std::atomic<ClockSource*> g_current{nullptr};
SystemClock g_system;

}  // namespace

ClockSource& Current()
{
    ClockSource* c = g_current.load(std::memory_order_acquire);
    return c ? *c : g_system;
}

void Install(std::shared_ptr<ClockSource> clock)
{
    std::lock_guard<std::mutex> guard(g_clockLock);
    if (g_clock) g_retired->push_back(g_clock);
    g_clock = std::move(clock);
    g_current.store(g_clock.get(), std::memory_order_release);
}

ScopedManualClock::ScopedManualClock(uint64_t startMs)
    : m_clock(std::make_shared<ManualClock>(startMs))
{
    Install(m_clock);
}

ScopedManualClock::~ScopedManualClock()
{
    Install(nullptr);
}

}  // namespace EmProto_Clock
