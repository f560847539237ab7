#include "eTimerList.h"

#include <cstring>

namespace {

constexpr uint64_t kTicksPerRevolution = EmProto_ETimerList::kWheelSize;                    // 1000 ms
constexpr uint64_t kTicksPerEpoch = kTicksPerRevolution * EmProto_ETimerList::kWheelSize;  // 1,000,000 ms

int SlotOf(uint64_t index)
{
    return static_cast<int>(index % EmProto_ETimerList::kWheelSize) + 1;
}

}  // namespace

void EmProto_ETimerListEntryBase::DestroyPayload()
{
    delete m_validity;
    m_validity = nullptr;
}

EmProto_ETimerListDue::~EmProto_ETimerListDue()
{
    while (EmProto_ETimerListEntryBase* e = Pop()) {
        e->DestroyPayload();
        delete e;
    }
}

EmProto_ETimerList::EmProto_ETimerList()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::memset(&m_second, 0, sizeof m_second);
    std::memset(&m_minute, 0, sizeof m_minute);
    std::memset(&m_hour, 0, sizeof m_hour);
    m_lastTick = EGetTickCount();
}

EmProto_ETimerList::~EmProto_ETimerList()
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (Wheel* wheel : {&m_second, &m_minute, &m_hour}) {
        for (int slot = 1; slot <= kWheelSize; ++slot) {
            Activity* a = wheel->slots[slot].head;
            while (a != nullptr) {
                Activity* next = a->m_next;
                a->DestroyPayload();
                delete a;
                a = next;
            }
            wheel->slots[slot] = Slot{nullptr, nullptr};
        }
    }
}

void EmProto_ETimerList::Append(Wheel& wheel, int slot, Activity* a)
{
    a->m_next = nullptr;
    Slot& s = wheel.slots[slot];
    if (s.head == nullptr) {
        s.head = a;
    } else {
        s.tail->m_next = a;
    }
    s.tail = a;
    ++wheel.count;
}

int32_t EmProto_ETimerList::ScheduleTimer(EEventIsValidObject** cursor, EmProto_ETimerListEntryBase* entry)
{
    if (entry == nullptr) {
        return -1;
    }
    const int64_t d = entry->GetDuration();
    std::lock_guard<std::mutex> guard(m_lock);
    // The ticks since the last pass have not been processed yet: the entry
    // goes that much further from the wheel's position, so that it comes
    // due d + 1 ticks after now however long the wheel was left alone.
    const int32_t behind = ETickDiff(EGetTickCount(), m_lastTick);
    const int64_t offset = d + (behind > 0 ? behind : 0);
    // Beyond 10^9 ticks the hour wheel would wrap onto slots it has yet to
    // cascade; a negative delay has no slot at all.
    if (d < 0 || offset + 1 > kMaxDelayTicks) {
        return -1;
    }
    if (cursor != nullptr && *cursor != nullptr && (*cursor)->IsValid()) {
        (*cursor)->Set(0);
    }
    EEventIsValidObject* flag = new EEventIsValidObject(1);
    if (cursor != nullptr) {
        *cursor = flag;
    }
    entry->SetValidity(flag);

    Activity* a = entry;
    const uint64_t due = m_tick + static_cast<uint64_t>(offset);
    a->m_due = due;
    a->m_secIndex = SlotOf(due);
    a->m_minIndex = -1;
    a->m_hrIndex = -1;
    if (due / kTicksPerRevolution == m_tick / kTicksPerRevolution) {
        Append(m_second, a->m_secIndex, a);
    } else if (due / kTicksPerEpoch == m_tick / kTicksPerEpoch) {
        a->m_minIndex = SlotOf(due / kTicksPerRevolution);
        Append(m_minute, a->m_minIndex, a);
    } else {
        // At most 1000 epochs ahead (d < 10^9): the slot of epoch e is next
        // cascaded at the start of epoch e, also when it is the slot of the
        // current epoch, which was cascaded when this epoch began.
        a->m_minIndex = SlotOf(due / kTicksPerRevolution);
        a->m_hrIndex = SlotOf(due / kTicksPerEpoch);
        Append(m_hour, a->m_hrIndex, a);
    }
    ++m_pending;
    return 0;
}

EEventIsValidObject** EmProto_ETimerList::CancelTimer(EEventIsValidObject** cursor)
{
    if (cursor != nullptr && *cursor != nullptr) {
        (*cursor)->Set(0);
        *cursor = nullptr;
    }
    return cursor;
}

void EmProto_ETimerList::Cascade(Wheel& from, int slot, Wheel& to, bool toSecond)
{
    Activity* a = from.slots[slot].head;
    from.slots[slot] = Slot{nullptr, nullptr};
    while (a != nullptr) {
        Activity* next = a->m_next;
        --from.count;
        Append(to, toSecond ? a->m_secIndex : a->m_minIndex, a);
        a = next;
    }
}

void EmProto_ETimerList::Tick(EmProto_ETimerListDue& out)
{
    const int slot = SlotOf(m_tick);
    Slot& s = m_second.slots[slot];
    Activity* const first = s.head;
    if (first != nullptr) {
        // The slot's chain (up to the per-tick limit) moves onto the end of
        // the due chain as it stands.
        Activity* last = first;
        std::size_t taken = 1;
        while (last->m_next != nullptr && taken < static_cast<std::size_t>(kPerTickLimit)) {
            last = last->m_next;
            ++taken;
        }
        Activity* const rest = last->m_next;
        last->m_next = nullptr;
        if (out.m_tail == nullptr) {
            out.m_head = first;
        } else {
            out.m_tail->m_next = first;
        }
        out.m_tail = last;
        out.m_size += taken;
        m_pending -= taken;
        m_second.count -= taken;
        if (rest != nullptr) {
            // Over the per-tick limit: the rest goes, in order, in front of
            // the next slot (slot 1 after slot 1000, before anything the
            // minute wheel cascades into it).
            Slot& next = m_second.slots[slot == kWheelSize ? 1 : slot + 1];
            Activity* const restTail = s.tail;
            if (next.head == nullptr) {
                next.tail = restTail;
            }
            restTail->m_next = next.head;
            next.head = rest;
        }
        s = Slot{nullptr, nullptr};
    }

    ++m_tick;
    if (m_tick % kTicksPerRevolution == 0) {
        if (m_tick % kTicksPerEpoch == 0) {
            Cascade(m_hour, SlotOf(m_tick / kTicksPerEpoch), m_minute, false);
        }
        Cascade(m_minute, SlotOf(m_tick / kTicksPerRevolution), m_second, true);
    }
}

int EmProto_ETimerList::ExpireTimers(std::list<EmProto_ETimerListEntryBase*>& out)
{
    EmProto_ETimerListDue due;
    const int rc = ExpireTimers(due);
    while (EmProto_ETimerListEntryBase* e = due.Pop()) {
        out.push_back(e);
    }
    return rc;
}

int EmProto_ETimerList::ExpireTimers(EmProto_ETimerListDue& out)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const int32_t now = EGetTickCount();
    const int32_t n = ETickDiff(now, m_lastTick);
    // A tick that went backwards processes nothing and the wheel counts on
    // from the new time: pending timers keep the ticks they still had to
    // wait (a clock swapped under a running wheel must not stall it).
    if (n <= 0) {
        m_lastTick = now;
        return 1;
    }
    uint64_t remaining = static_cast<uint64_t>(n);
    while (remaining > 0) {
        if (m_pending == 0) {
            m_tick += remaining;
            break;
        }
        // Ticks over empty wheels do nothing but reach the next cascade: skip
        // to the last tick before it and let that one tick cascade.
        uint64_t skip = 1;
        if (m_second.count == 0) {
            skip = m_minute.count == 0 ? kTicksPerEpoch - m_tick % kTicksPerEpoch
                                       : kTicksPerRevolution - m_tick % kTicksPerRevolution;
        }
        const uint64_t k = skip < remaining ? skip : remaining;
        m_tick += k - 1;
        Tick(out);
        remaining -= k;
    }
    m_lastTick = now;
    return 1;
}

uint64_t EmProto_ETimerList::EarliestLive(const Wheel& wheel, int slot)
{
    uint64_t earliest = UINT64_MAX;
    for (const Activity* a = wheel.slots[slot].head; a != nullptr; a = a->m_next) {
        const EEventIsValidObject* v = a->GetValidity();
        if (a->m_due < earliest && (v == nullptr || v->IsValid())) {
            earliest = a->m_due;
        }
    }
    return earliest;
}

int64_t EmProto_ETimerList::GetNextDueInMs()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_pending == 0) {
        return -1;
    }
    // Cancelled entries stay filed until their tick but wake nobody: only
    // live ones are looked for, the lowest wheel first, each wheel's slots
    // in the order its position reaches them.
    uint64_t due = UINT64_MAX;
    if (m_second.count != 0) {
        // The second wheel holds this revolution only (and what the per-tick
        // limit spilled forward), every entry of a slot due on its tick.
        const uint64_t end = (m_tick / kTicksPerRevolution + 1) * kTicksPerRevolution;
        for (uint64_t t = m_tick; t < end && due == UINT64_MAX; ++t) {
            if (EarliestLive(m_second, SlotOf(t)) != UINT64_MAX) {
                due = t;
            }
        }
    }
    if (due == UINT64_MAX && m_minute.count != 0) {
        const uint64_t end = (m_tick / kTicksPerEpoch + 1) * (kTicksPerEpoch / kTicksPerRevolution);
        for (uint64_t r = m_tick / kTicksPerRevolution + 1; r < end && due == UINT64_MAX; ++r) {
            due = EarliestLive(m_minute, SlotOf(r));
        }
    }
    if (due == UINT64_MAX && m_hour.count != 0) {
        // A slot holds one epoch: the one the position reaches next (the
        // current epoch's slot holds the epoch 1000 ahead).
        const uint64_t first = m_tick / kTicksPerEpoch + 1;
        for (uint64_t e = first; e < first + kWheelSize && due == UINT64_MAX; ++e) {
            due = EarliestLive(m_hour, SlotOf(e));
        }
    }
    if (due == UINT64_MAX) {
        return -1;
    }
    // The pass at m_lastTick + k processes ticks m_tick .. m_tick + k - 1.
    const uint64_t ticks = (due < m_tick ? 0 : due - m_tick) + 1;
    const int32_t behind = ETickDiff(EGetTickCount(), m_lastTick);
    const int64_t left = static_cast<int64_t>(ticks) - (behind > 0 ? behind : 0);
    return left > 0 ? left : 0;
}

std::size_t EmProto_ETimerList::GetPendingCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_pending;
}

int EmProto_ETimerList::GetSecondPosition()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return SlotOf(m_tick);
}

bool EmProto_ETimerList::Locate(const EmProto_ETimerListEntryBase* entry, Placement& out)
{
    std::lock_guard<std::mutex> guard(m_lock);
    int wheelNo = 0;
    for (Wheel* wheel : {&m_second, &m_minute, &m_hour}) {
        for (int slot = 1; slot <= kWheelSize; ++slot) {
            for (const Activity* a = wheel->slots[slot].head; a != nullptr; a = a->m_next) {
                if (a == entry) {
                    out.wheel = wheelNo;
                    out.slot = slot;
                    out.secIndex = a->m_secIndex;
                    out.minIndex = a->m_minIndex;
                    out.hrIndex = a->m_hrIndex;
                    return true;
                }
            }
        }
        ++wheelNo;
    }
    return false;
}

namespace EmProto_eHal {

void EmProto_ReadWriteLock::ReadLock(bool flag)
{
    std::unique_lock<std::mutex> guard(m_guard);
    ++m_waitingReaders;
    m_noWriter.wait(guard, [this] { return m_writers == 0; });
    --m_waitingReaders;
    if (m_readers == 0) {
        // No writer waits or holds, so the main lock is free or on its way
        // back from the last reader of the previous group.
        m_main.Lock(flag);
    }
    ++m_readers;
}

void EmProto_ReadWriteLock::ReadUnlock(bool flag)
{
    std::lock_guard<std::mutex> guard(m_guard);
    if (m_readers > 0) {
        --m_readers;
        if (m_readers == 0) {
            m_main.Unlock(flag);
        }
    }
}

void EmProto_ReadWriteLock::WriteLock(bool flag)
{
    {
        std::lock_guard<std::mutex> guard(m_guard);
        ++m_writers;
    }
    m_main.Lock(flag);
}

void EmProto_ReadWriteLock::WriteUnlock(bool flag)
{
    std::lock_guard<std::mutex> guard(m_guard);
    if (m_writers > 0) {
        --m_writers;
    }
    m_main.Unlock(flag);
    if (m_writers == 0) {
        m_noWriter.notify_all();
    }
}

int32_t EmProto_ReadWriteLock::GetReaderCount()
{
    std::lock_guard<std::mutex> guard(m_guard);
    return m_readers;
}

int32_t EmProto_ReadWriteLock::GetWriterCount()
{
    std::lock_guard<std::mutex> guard(m_guard);
    return m_writers;
}

int32_t EmProto_ReadWriteLock::GetWaitingReaderCount()
{
    std::lock_guard<std::mutex> guard(m_guard);
    return m_waitingReaders;
}

}  // namespace EmProto_eHal
