// EIsisRestartSync: what one level's database keeps while the router
// restarts or starts (RFC 5306 3.3, 3.4): T3's deadline, the expected-LSP
// table (the LSP IDs the neighbours' CSNPs announced, each until it arrives
// or its announced lifetime ends) and the copies of the router's own
// systems' LSPs that it no longer originates, received while unsynchronised
// and purged when the synchronisation completes.
//
// Threads: the dispatcher thread of the database changes everything here;
// the tables are read from the engines' callbacks and the timers of the
// same delivery. Each of the three has its own lock, none re-entrant. Lock
// order: t3Lock before the database's floodLock (T3's expiry floods LSP 0
// with the lock held).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "eIsisLSP.h"
#include "eIsisLspId.h"
#include "eLspTimerQueue.h"
#include "ePortable.h"
#include "eThreadSafety.h"

class EIsisRestartSync {
public:
    // --- T3 (RFC 5306 3.3.1) -----------------------------------------------------
    // T3 runs until `deadline` (a tick of EGetTickCount).
    void StartT3(uint32_t deadline) EM_REQUIRES(t3Lock)
    {
        t3Deadline = deadline;
        t3Running = true;
    }
    void StopT3() EM_REQUIRES(t3Lock) { t3Running = false; }
    // T3 only ever moves earlier: true when it runs and `due` ends before
    // it, which is then its deadline. The signed difference keeps that
    // true across the wrap of the tick counter.
    bool AdvanceT3(uint32_t due) EM_REQUIRES(t3Lock)
    {
        if (!t3Running || static_cast<int32_t>(due - t3Deadline) >= 0) return false;
        t3Deadline = due;
        return true;
    }

    // --- the expected-LSP table (RFC 5306 3.4) ------------------------------------
    bool IsExpected(const EIsisLspId& id) const EM_REQUIRES(expectedLspLock) { return expectedLsps.count(id) != 0; }
    // `id` is expected with the sequence number its CSNP announced until
    // `due`; a second announcement keeps the first one's expiry.
    bool Expect(const EIsisLspId& id, uint32_t sequenceNumber, uint32_t due) EM_REQUIRES(expectedLspLock)
    {
        if (!expectedLsps.emplace(id, sequenceNumber).second) return false;
        expectedLspQueue.Schedule(due, id);
        return true;
    }
    // True when `id` was expected.
    bool Forget(const EIsisLspId& id) EM_REQUIRES(expectedLspLock)
    {
        expectedLspQueue.Cancel(id);
        return expectedLsps.erase(id) != 0;
    }
    // The entries whose announced lifetime ended by `now` are no longer
    // waited for.
    void ForgetDue(uint32_t now) EM_REQUIRES(expectedLspLock)
    {
        std::vector<EIsisLspId> due;
        expectedLspQueue.PopDue(now, due);
        for (const EIsisLspId& id : due) expectedLsps.erase(id);
    }
    void ForgetAll() EM_REQUIRES(expectedLspLock)
    {
        expectedLspQueue.Clear();
        expectedLsps.clear();
    }
    bool NothingExpected() const EM_REQUIRES(expectedLspLock) { return expectedLsps.empty(); }

    // --- own LSPs no longer originated --------------------------------------------
    // The first copy received of `id` is kept.
    void KeepStale(const EIsisLspId& id, const EIsisLSP& received) EM_EXCLUDES(staleOwnLspLock)
    {
        EmProto_EAutoLock held(staleOwnLspLock);
        staleOwnLsps.emplace(id, received);
    }
    // The copies kept, which the table no longer holds.
    std::map<EIsisLspId, EIsisLSP> TakeStale() EM_EXCLUDES(staleOwnLspLock)
    {
        std::map<EIsisLspId, EIsisLSP> taken;
        EmProto_EAutoLock held(staleOwnLspLock);
        taken.swap(staleOwnLsps);
        return taken;
    }

    EmProto_ELock t3Lock;
    uint32_t t3Deadline EM_GUARDED_BY(t3Lock) = 0;
    bool t3Running EM_GUARDED_BY(t3Lock) = false;
    // Each expected id with the sequence number its CSNP announced.
    std::map<EIsisLspId, uint32_t> expectedLsps EM_GUARDED_BY(expectedLspLock);
    ELspTimerQueue expectedLspQueue EM_GUARDED_BY(expectedLspLock);
    EmProto_ELock expectedLspLock;
    std::map<EIsisLspId, EIsisLSP> staleOwnLsps EM_GUARDED_BY(staleOwnLspLock);
    EmProto_ELock staleOwnLspLock;
};
