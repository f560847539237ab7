// ERSVP::DueIndex: when each LSP of a state table (or each part of one)
// next has a timer due, so that the handler's once-a-second pass serves
// the LSPs with something due instead of walking every LSP. A state's timer, once armed, files its LSP
// under the timer's expiry; a pass takes the LSPs whose entries have come
// due. Entries are not withdrawn when a timer is armed again or stopped: a
// stale entry costs a visit that finds nothing due. After a visit the pass
// files the LSP again under its earliest armed timer, so that a timer left
// expired is looked at again on every pass, as a walk of every LSP would.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <utility>
#include <vector>

#include "ePortable.h"
#include "eTimer.h"

namespace ERSVP {

// What an entry files: an LSP of the table and, where the table sweeps
// part of an LSP at a time, the part (an egress LSP's tunnel id).
struct DueKey {
    const void* lsp = nullptr;
    uint32_t part = 0;
    friend bool operator==(const DueKey& a, const DueKey& b) { return a.lsp == b.lsp && a.part == b.part; }
    friend bool operator<(const DueKey& a, const DueKey& b)
    {
        if (a.lsp != b.lsp) return std::less<const void*>()(a.lsp, b.lsp);
        return a.part < b.part;
    }
};

class DueIndex {
public:
    // `key` has a timer due at tick `expiry` of EGetTickCount.
    void Note(const DueKey& key, int32_t expiry)
    {
        const int32_t now = EGetTickCount();
        std::lock_guard<std::mutex> guard(m_lock);
        Advance(now);
        m_due.push(Entry{m_lastValue + ETickDiff(expiry, m_lastTick), key});
    }
    void Note(const void* lsp, int32_t expiry) { Note(DueKey{lsp, 0}, expiry); }
    // The same for an armed timer; an unarmed one files nothing.
    void Note(const DueKey& key, const EmProto_ETimer& timer)
    {
        if (timer.GetDuration() != 0) Note(key, timer.GetExpiry());
    }
    void Note(const void* lsp, const EmProto_ETimer& timer) { Note(DueKey{lsp, 0}, timer); }
    // The keys filed at or before tick `now`, each once, in their order (the
    // order of a table's own maps); their entries are taken.
    void TakeDue(int32_t now, std::vector<DueKey>& out)
    {
        out.clear();
        {
            std::lock_guard<std::mutex> guard(m_lock);
            Advance(now);
            const int64_t until = m_lastValue;
            while (!m_due.empty() && m_due.top().due <= until) {
                out.push_back(m_due.top().key);
                m_due.pop();
            }
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
    std::size_t PendingCount()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_due.size();
    }

private:
    // The clock's tick as a count that does not wrap, moved on to `now`:
    // an expiry is placed by the sign of its difference from the tick read
    // last, which holds since a timer runs for less than half the tick's
    // range.
    void Advance(int32_t now)
    {
        if (!m_started) {
            m_started = true;
            m_lastTick = now;
        }
        const int32_t step = ETickDiff(now, m_lastTick);
        if (step > 0) {
            m_lastValue += step;
            m_lastTick = now;
        }
    }

    struct Entry {
        int64_t due;
        DueKey key;
        // The heap's order: the earliest on top.
        friend bool operator>(const Entry& a, const Entry& b) { return a.due > b.due; }
    };
    std::mutex m_lock;  // guards every field below
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> m_due;
    bool m_started = false;
    int32_t m_lastTick = 0;
    int64_t m_lastValue = 0;
};

// The earliest expiry of the armed timers given, by the sign of their
// differences.
struct EarliestDue {
    bool any = false;
    int32_t tick = 0;
    void Add(const EmProto_ETimer& timer)
    {
        if (timer.GetDuration() == 0) return;
        if (!any || ETickDiff(timer.GetExpiry(), tick) < 0) tick = timer.GetExpiry();
        any = true;
    }
    void FileUnder(DueIndex& index, const DueKey& key) const
    {
        if (any) index.Note(key, tick);
    }
};

// A state's place in its table's index: its LSP and the index, set by the
// table when the state enters it. A copy of the state starts without one
// (it is no longer the table's), an assignment keeps the target's. While
// `pending`, the LSP is filed under `filed` or earlier and that entry is not
// yet taken: a timer armed to expire no earlier files nothing more (the
// visit at that entry files the LSP again under its earliest timer), so a
// timer re-armed on every refresh costs no entry each time.
struct DueLink {
    DueIndex* index = nullptr;
    DueKey key;
    int32_t filed = 0;
    bool pending = false;
    void Note(const EmProto_ETimer& timer)
    {
        if (index == nullptr || timer.GetDuration() == 0) return;
        const int32_t expiry = timer.GetExpiry();
        if (pending && ETickDiff(expiry, filed) >= 0) return;
        index->Note(key, expiry);
        filed = expiry;
        pending = true;
    }
    // The LSP was filed again under `earliest` of all its states' timers.
    void Refiled(const EarliestDue& earliest)
    {
        pending = earliest.any;
        filed = earliest.tick;
    }
};

}  // namespace ERSVP
