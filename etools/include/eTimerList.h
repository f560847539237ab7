// The timer wheel of the in-process protocol engines, the locked timer and
// the read/write lock.
//
// EmProto_ETimerList is a hierarchical wheel of three wheels of 1000 slots:
// one slot of the second wheel is one tick (1 ms), one slot of the minute
// wheel one revolution of the second wheel (1000 ms), one slot of the hour
// wheel one revolution of the minute wheel (1,000,000 ms). Scheduling and
// expiry cost constant work per timer. An entry of d ms comes due on the
// (d + 1)-th tick counted from when it was scheduled: ticks that passed since
// the last expiry pass count toward its place, so the thread driving the
// wheel may sleep until the next deadline instead of ticking it every
// millisecond. An entry carries its own filing record (its activity): it is
// filed in one slot at a time, so scheduling allocates nothing for the
// filing and a tick walks the entries themselves, one object per timer
// instead of two.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>

#include "eEventIsValidObject.h"
#include "ePortable.h"
#include "eTimer.h"

// The part of a timer-list entry that the wheel knows: its delay (the
// timer's duration) and its validity flag. The event layer derives the entry
// proper (EmProto_ETimerListEntry), which adds listener, payload and token.
class EmProto_ETimerListEntryBase : public EmProto_ETimer {
public:
    EmProto_ETimerListEntryBase() = default;
    ~EmProto_ETimerListEntryBase() override = default;
    EmProto_ETimerListEntryBase(const EmProto_ETimerListEntryBase&) = delete;
    EmProto_ETimerListEntryBase& operator=(const EmProto_ETimerListEntryBase&) = delete;

    EEventIsValidObject* GetValidity() const { return m_validity; }
    void SetValidity(EEventIsValidObject* validity) { m_validity = validity; }
    // Hands the validity flag on (to the event made from the entry).
    EEventIsValidObject* TakeValidity()
    {
        EEventIsValidObject* v = m_validity;
        m_validity = nullptr;
        return v;
    }

    // Deletes what the entry still owns for an event that will not be
    // posted: the validity flag here, the payload in the derived entry.
    virtual void DestroyPayload();
    void ReleasePayload() { DestroyPayload(); }

protected:
    EEventIsValidObject* m_validity = nullptr;  // owned; null until scheduled

private:
    friend class EmProto_ETimerList;
    friend class EmProto_ETimerListDue;
    // The activity: where the wheel filed the entry (-1 where it does not
    // pass that wheel), the next entry of its slot and its due tick. Only
    // the wheel that holds the entry reads or writes them.
    int32_t m_secIndex = -1;
    int32_t m_minIndex = -1;
    int32_t m_hrIndex = -1;
    EmProto_ETimerListEntryBase* m_next = nullptr;
    uint64_t m_due = 0;
};

// The entries that expiry passes returned, oldest first, chained through
// their filing records: handing them over allocates nothing. The chain owns
// what it holds until it is popped; entries left in it when it ends are
// freed with their flags and payloads.
class EmProto_ETimerListDue {
public:
    EmProto_ETimerListDue() = default;
    ~EmProto_ETimerListDue();
    EmProto_ETimerListDue(const EmProto_ETimerListDue&) = delete;
    EmProto_ETimerListDue& operator=(const EmProto_ETimerListDue&) = delete;

    // The oldest entry, now the caller's; null when the chain is empty.
    EmProto_ETimerListEntryBase* Pop()
    {
        EmProto_ETimerListEntryBase* e = m_head;
        if (e != nullptr) {
            m_head = e->m_next;
            e->m_next = nullptr;
            --m_size;
            if (m_head == nullptr) {
                m_tail = nullptr;
            }
        }
        return e;
    }
    bool Empty() const { return m_head == nullptr; }
    std::size_t Size() const { return m_size; }

private:
    friend class EmProto_ETimerList;
    EmProto_ETimerListEntryBase* m_head = nullptr;
    EmProto_ETimerListEntryBase* m_tail = nullptr;
    std::size_t m_size = 0;
};

class EmProto_ETimerList {
public:
    static constexpr int kWheelSize = 1000;
    static constexpr int kPerTickLimit = 10000;
    // The longest accepted delay: d + 1 may not exceed this.
    static constexpr int64_t kMaxDelayTicks = 1000000000;

    EmProto_ETimerList();
    // Frees every pending entry with its flag and payload.
    ~EmProto_ETimerList();
    EmProto_ETimerList(const EmProto_ETimerList&) = delete;
    EmProto_ETimerList& operator=(const EmProto_ETimerList&) = delete;

    // Cancels the timer the cursor held (clears its flag), gives the entry a
    // new flag of 1 (also stored in the cursor, which may be null) and files
    // it by its duration. The list then owns the entry. Returns 0, or -1 when
    // the delay is negative or longer than the wheels reach: the entry stays
    // the caller's and the cursor is untouched.
    int32_t ScheduleTimer(EEventIsValidObject** cursor, EmProto_ETimerListEntryBase* entry);
    // Clears the cursor's flag and the cursor. The entry stays filed and is
    // dropped when it comes due.
    EEventIsValidObject** CancelTimer(EEventIsValidObject** cursor);
    // Moves every entry whose tick has come since the previous call onto
    // the end of `out`, oldest first; the caller owns them. Returns 1.
    int ExpireTimers(EmProto_ETimerListDue& out);
    // The same into a list (a node per entry).
    int ExpireTimers(std::list<EmProto_ETimerListEntryBase*>& out);
    bool CollectExpired(std::list<EmProto_ETimerListEntryBase*>& out) { return ExpireTimers(out) != 0; }

    // Entries filed and not yet returned.
    std::size_t GetPendingCount();
    // Milliseconds of the clock seam from now until the expiry pass that
    // would return the earliest entry not cancelled (0 when one is due
    // already); -1 when no such entry is filed.
    int64_t GetNextDueInMs();

    // Where an entry is filed (tests and dumps): wheel 0 second, 1 minute,
    // 2 hour; the slot; the three indices (-1 where it does not pass).
    struct Placement {
        int wheel = -1;
        int slot = 0;
        int secIndex = -1;
        int minIndex = -1;
        int hrIndex = -1;
    };
    bool Locate(const EmProto_ETimerListEntryBase* entry, Placement& out);
    // Position of the second wheel: the slot the next tick processes (1..1000).
    int GetSecondPosition();

private:
    using Activity = EmProto_ETimerListEntryBase;
    // A slot's chain: head and tail side by side, so filing an entry
    // touches one line of the wheel.
    struct Slot {
        Activity* head;
        Activity* tail;
    };
    struct Wheel {
        Slot slots[kWheelSize + 1];
        std::size_t count;  // activities filed in this wheel
    };

    static void Append(Wheel& wheel, int slot, Activity* a);
    // The earliest due tick of a live entry in the slot, or UINT64_MAX.
    static uint64_t EarliestLive(const Wheel& wheel, int slot);
    void Tick(EmProto_ETimerListDue& out);
    void Cascade(Wheel& from, int slot, Wheel& to, bool toSecond);

    // Guards every field below. Every holder is a scope of this class, so
    // an owning mutex serves (it costs less than the semaphore lock).
    std::mutex m_lock;
    Wheel m_second;
    Wheel m_minute;
    Wheel m_hour;
    // Ticks processed since construction: the absolute index of the slot the
    // next tick processes. The three wheel positions derive from it.
    uint64_t m_tick = 0;
    int32_t m_lastTick;  // EGetTickCount of the last expiry pass
    std::size_t m_pending = 0;
};

// A timer that guards its own fields, for timers shared between threads.
class EmProto_ELockedTimer : public EmProto_ETimer {
public:
    explicit EmProto_ELockedTimer(int seconds = 0) : EmProto_ETimer(seconds) {}
    EmProto_ELockedTimer(const EmProto_ELockedTimer& other) : EmProto_ETimer(0) { Assign(other); }
    EmProto_ELockedTimer& operator=(const EmProto_ELockedTimer& other)
    {
        if (this != &other) {
            Assign(other);
        }
        return *this;
    }
    void Lock() const override EM_ACQUIRE(m_lock) { m_lock.Lock(false); }
    void Unlock() const override EM_RELEASE(m_lock) { m_lock.Unlock(false); }

private:
    mutable EmProto_ELock m_lock;  // guards duration and expiry
};

namespace EmProto_eHal {

// A writer-preferring read/write lock: a waiting writer stops new readers at
// once. The first reader takes the main lock for all readers and the last
// one releases it, so the main lock may be released by another thread than
// the one that took it (it is a semaphore).
class EmProto_ReadWriteLock {
public:
    EmProto_ReadWriteLock() = default;
    virtual ~EmProto_ReadWriteLock() = default;
    EmProto_ReadWriteLock(const EmProto_ReadWriteLock&) = delete;
    EmProto_ReadWriteLock& operator=(const EmProto_ReadWriteLock&) = delete;

    virtual void ReadLock(bool flag = false);
    virtual void ReadUnlock(bool flag = false);
    virtual void WriteLock(bool flag = false);
    virtual void WriteUnlock(bool flag = false);

    // Counts as they stand (tests and dumps).
    int32_t GetReaderCount();
    int32_t GetWriterCount();
    int32_t GetWaitingReaderCount();

private:
    EmProto_ELock m_main;
    std::mutex m_guard;                 // guards the two counts
    std::condition_variable m_noWriter;  // readers wait here while a writer waits or holds
    int32_t m_readers = 0;
    int32_t m_writers = 0;  // writers waiting or holding
    int32_t m_waitingReaders = 0;
};

}  // namespace EmProto_eHal
