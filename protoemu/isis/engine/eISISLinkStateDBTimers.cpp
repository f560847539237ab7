// The database's timers: its own four (restart T2 and T3, the expected-LSP
// timer, the tick that works the LSP timer queues), the six queues that bind
// LSP identifiers to due ticks, the stop that cancels them, and the trace
// helpers every part of the database writes through.
#include <algorithm>
#include <sstream>

#include "eEngineEventData.h"
#include "eISISLinkStateDB.h"
#include "eISISOwnLsp.h"
#include "eLSProtocolHandler.h"
#include "eTimerEventsGenerator.h"
#include "eTimerListEntry.h"
#include "eTrace.h"

namespace {

constexpr int kTraceStop = 5;
constexpr int kTraceTick = 7;
// A router whose router-level lookups match the path exactly.
constexpr int kRouterExact = 2;

}  // namespace

void EISISLinkStateDB::StartTimer(EEventIsValidObject*& handle, uint32_t kind, int ms, EEventData* data,
                                  int32_t priority)
{
    if (handler == nullptr) {
        delete data;
        return;
    }
    ETimerEventsGenerator& timers = handler->GetEventGenerator().GetTimerEventsGenerator();
    CancelTimer(handle);
    auto* entry = new EmProto_ETimerListEntry(Query(2), this, kind, ms, data, priority);
    if (timers.ScheduleTimer(&handle, entry) != 0) {
        entry->DestroyPayload();
        delete entry;
        handle = nullptr;
    }
}

void EISISLinkStateDB::CancelTimer(EEventIsValidObject*& handle)
{
    if (handle != nullptr && handler != nullptr) {
        handler->GetEventGenerator().GetTimerEventsGenerator().CancelTimer(&handle);
    }
    handle = nullptr;
}

void EISISLinkStateDB::PostEngineEvent(EStateMachineEvent* event)
{
    if (handler == nullptr) {
        delete event;
        return;
    }
    handler->GetEventGenerator().PostEvent(event);
}

void EISISLinkStateDB::OnTimer(EStateMachineEvent& event)
{
    // An engine's timer carries the serial of the engine that armed it; one
    // that went meanwhile has nobody to fire for.
    if (auto* data = dynamic_cast<EEventDataTimer*>(event.GetData())) {
        DeliverCircuitTimer(data->GetValue(), event);
        return;
    }
    // A timer whose event came is gone: its handle must not be cancelled
    // (or armed over) any more.
    switch (event.GetValue()) {
    case kTimerT2: t2Timer = nullptr; break;
    case kTimerT3: t3Timer = nullptr; break;
    case kTimerExpectedLsp: expectedLspTimer = nullptr; break;
    case kTimerLspTick: lspTimerTick = nullptr; break;
    default: break;
    }
    OnDatabaseTimer(event);
}

void EISISLinkStateDB::OnDatabaseTimer(EStateMachineEvent& event)
{
    switch (event.GetValue()) {
    case kTimerT2: T2Expiry(); break;
    case kTimerT3: T3Expiry(); break;
    case kTimerExpectedLsp: ExpectedLspTimerExpiry(); break;
    case kTimerLspTick: RunTick(); break;
    default: break;
    }
}

void EISISLinkStateDB::PruneLspReferences(bool) {}

void EIsisStoredLsps::RunTick()
{
    const uint32_t now = static_cast<uint32_t>(EGetTickCount());
    RemoveDueLsps(lspTimers.lspRemovalQueue, now, false);
    if (db.emulationMode == 1) RemoveDueLsps(lspTimers.mgroupRemovalQueue, now, true);
    AgeDueLsps(lspTimers.lspAgingQueue, now, false);
    if (db.emulationMode == 1) AgeDueLsps(lspTimers.mgroupAgingQueue, now, true);
    RefreshDueLsps(lspTimers.lspRefreshQueue, now, false);
    if (++lspTimers.lspRefreshTicks % EISISLinkStateDB::kPruneTicks == 0) {
        lspTimers.lspRefreshTicks = 0;
        db.PruneLspReferences(false);
    }
    if (db.emulationMode == 1) {
        RefreshDueLsps(lspTimers.mgroupRefreshQueue, now, true);
        if (++lspTimers.mgroupRefreshTicks % EISISLinkStateDB::kPruneTicks == 0) {
            lspTimers.mgroupRefreshTicks = 0;
            db.PruneLspReferences(true);
        }
    }
    // The next tick in 1000 to 2000 ms.
    db.StartTimer(lspTimerTick, EISISLinkStateDB::kTimerLspTick, static_cast<int>((4000u + ERandomRange(4000, 0)) / 4u),
                  nullptr, 1);
}

void EIsisStoredLsps::RemoveDueLsps(ELspTimerQueue& queue, uint32_t now, bool isMgroup)
{
    std::vector<EIsisLspId> due;
    queue.PopDue(now, due);
    if (due.empty()) return;
    std::sort(due.begin(), due.end());
    std::vector<EIsisLSP>& store = GetStore(isMgroup);
    const bool forget = !storeHeadersOnly && (isMgroup || db.emulationMode != 1);
    // One pass over the part of the store up to the last due id: kept
    // entries close up behind the removed ones, the store shrinks once.
    size_t read = static_cast<size_t>(LowerBoundByLspId(store.begin(), store.end(), due.front()) - store.begin());
    size_t write = read;
    size_t removed = 0;
    std::vector<EIsisRouterId> expired;
    for (const EIsisLspId& id : due) {
        while (read < store.size() && store[read].IsBeforeLspId(id)) {
            if (write != read) store[write] = std::move(store[read]);
            ++write;
            ++read;
        }
        if (read == store.size() || !store[read].EqualsLspId(id)) continue;
        if (forget) db.ForgetLspContents(store[read]);
        if (db.IsLogLevelEnabled(kTraceTick)) {
            std::ostringstream line;
            line << (isMgroup ? "Removed MGROUP-PDU " : "Removed LSP ") << id.ToHexString() << " from the LSDB\n";
            db.Log(kTraceTick, line);
        }
        if (!isMgroup) expired.push_back(id.GetSystemId());
        ++read;
        ++removed;
    }
    if (removed == 0) return;
    while (read < store.size()) store[write++] = std::move(store[read++]);
    store.resize(write);
    CountStoreChange(isMgroup, -static_cast<int32_t>(removed));
    db.ExpireLayer2Systems(expired);
}

void EIsisStoredLsps::AgeDueLsps(ELspTimerQueue& queue, uint32_t now, bool isMgroup)
{
    std::vector<EIsisLspId> due;
    queue.PopDue(now, due);
    for (const EIsisLspId& id : due) {
        auto at = FindLsp(id, isMgroup);
        if (at == GetStore(isMgroup).end()) continue;
        if (db.IsLogLevelEnabled(kTraceTick)) {
            std::ostringstream line;
            line << (isMgroup ? "Aging out MGROUP-PDU " : "Aging out LSP ") << id.ToHexString() << "\n";
            db.Log(kTraceTick, line);
        }
        // An LSP's contents are forgotten at its removal; its labels go as
        // it ages out.
        if (isMgroup && !storeHeadersOnly) db.ForgetLspContents(*at);
        if (!isMgroup && !storeHeadersOnly) db.AgeOutLspContents(*at);
        db.PurgeOwnLsp(*at, isMgroup, 1);
    }
}

void EIsisStoredLsps::RefreshDueLsps(ELspTimerQueue& queue, uint32_t now, bool isMgroup)
{
    std::vector<EIsisLspId> due;
    queue.PopDue(now, due);
    for (const EIsisLspId& id : due) {
        if (FindLsp(id, isMgroup) == GetStore(isMgroup).end()) continue;
        if (db.IsLogLevelEnabled(kTraceTick)) {
            std::ostringstream line;
            line << (isMgroup ? "Refreshing MGROUP-PDU " : "Refreshing LSP ") << id.ToHexString() << "\n";
            db.Log(kTraceTick, line);
        }
        EIsisOwnFragments::List::iterator own;
        if (!FindLspInfo(id, own, isMgroup)) continue;
        EIsisOwnLsp* fragment = *own;
        db.ReplaceLspPdu(fragment, isMgroup);
        // A refresh goes out under a new number (ISO 10589 7.3.16.3).
        fragment->imageKnown = false;
        db.InstallOwnLsp(fragment, static_cast<uint16_t>(lspLifetime), isMgroup);
        // ISO 10589 7.3.16.3 jitter: 0.75 to 1.0 of the refresh interval.
        const uint32_t r = static_cast<uint32_t>(lspRefreshInterval);
        const uint32_t delay = (3000u * r + ERandomScaled(1000u * r)) >> 2;
        if (isMgroup) {
            ScheduleMgroupPduRefresh(now + delay, *fragment);
        } else {
            ScheduleLspRefresh(now + delay, *fragment);
        }
    }
}

void EISISLinkStateDB::CancelAllTimers()
{
    CancelTimer(t2Timer);
    CancelTimer(t3Timer);
    CancelTimer(expectedLspTimer);
    CancelTimer(lspTimerTick);
}

void EIsisEventDispatch::Stop()
{
    if (!lsdbStarted) {
        return;
    }
    db.LogText(kTraceStop, "Stoping...ISIS Link State DB\n");
    db.CancelAllTimers();
    lsdbStarted = false;
    if (db.bgpLsExport.bgpLsExportEnabled) {
        if (EISISRouter* router = db.FindRouter(kRouterExact)) {
            db.WithdrawRouterBgpLs(router);
        }
    }
    // The deregistration names the circuit of the first engine; a database
    // that never had one keeps the registration for a later stop.
    if ((clientFlags & kPcepRegistered) != 0 && !db.stateMachines.empty()) {
        db.DeregisterPcep();
        clientFlags &= ~kPcepRegistered;
    }
}

// --- timer queues ---------------------------------------------------------------------

void EIsisStoredLsps::ScheduleIn(ELspTimerQueue& queue, uint32_t due, EIsisLSP& lsp, const char* text, const char* what)
{
    const EIsisLspId id = lsp.GetLspId();
    if (db.IsLogLevelEnabled(db.traceLevel)) {
        std::ostringstream line;
        line << text << id.ToHexString() << " for " << what << " in "
             << static_cast<uint32_t>(due - static_cast<uint32_t>(EGetTickCount())) << "ms\n";
        db.Log(db.traceLevel, line);
    }
    queue.Schedule(due, id);
}

void EIsisStoredLsps::CancelIn(ELspTimerQueue& queue, EIsisLSP& lsp, const char* text)
{
    const EIsisLspId id = lsp.GetLspId();
    if (db.IsLogLevelEnabled(db.traceLevel)) {
        std::ostringstream line;
        line << text << id.ToHexString() << "\n";
        db.Log(db.traceLevel, line);
    }
    queue.Cancel(id);
}

bool EIsisStoredLsps::TracesTimers()
{
    return db.IsLogLevelEnabled(db.traceLevel);
}

void EIsisStoredLsps::ScheduleLspRemoval(uint32_t due, EIsisLSP& lsp)
{
    ScheduleIn(lspTimers.lspRemovalQueue, due, lsp, "Scheduling LSP ", "removal");
}

void EIsisStoredLsps::ScheduleLspRefresh(uint32_t due, EIsisLSP& lsp)
{
    ScheduleIn(lspTimers.lspRefreshQueue, due, lsp, "Scheduling LSP ", "refresh");
}

void EIsisStoredLsps::ScheduleLspPurge(uint32_t due, EIsisLSP& lsp)
{
    ScheduleIn(lspTimers.lspAgingQueue, due, lsp, "Scheduling LSP ", "purging");
}

void EIsisStoredLsps::ScheduleMgroupPduRemoval(uint32_t due, EIsisLSP& lsp)
{
    ScheduleIn(lspTimers.mgroupRemovalQueue, due, lsp, "Scheduling MGROUP-PDU ", "removal");
}

void EIsisStoredLsps::ScheduleMgroupPduRefresh(uint32_t due, EIsisLSP& lsp)
{
    ScheduleIn(lspTimers.mgroupRefreshQueue, due, lsp, "Scheduling MGROUP-PDU ", "refresh");
}

void EIsisStoredLsps::ScheduleMgroupPduPurge(uint32_t due, EIsisLSP& lsp)
{
    ScheduleIn(lspTimers.mgroupAgingQueue, due, lsp, "Scheduling MGROUP-PDU ", "purging");
}

void EIsisStoredLsps::CancelPurgedLspRemoval(EIsisLSP& lsp)
{
    CancelIn(lspTimers.lspRemovalQueue, lsp, "Canceling purged LSP removal timer for ");
}

void EIsisStoredLsps::CancelLspPurge(EIsisLSP& lsp)
{
    CancelIn(lspTimers.lspAgingQueue, lsp, "Canceling LSP purge timer for ");
}

void EIsisStoredLsps::CancelMgroupPduPurge(EIsisLSP& lsp)
{
    CancelIn(lspTimers.mgroupAgingQueue, lsp, "Canceling MGROUP-PDU purge timer for ");
}

void EIsisStoredLsps::CancelPurgedMgroupPduRemoval(EIsisLSP& lsp)
{
    CancelIn(lspTimers.mgroupRemovalQueue, lsp, "Canceling purged MGROUP-PDU removal timer for ");
}

// --- traces -----------------------------------------------------------------------------

bool EIsisDatabaseTraces::IsLogLevelEnabled(int traceLevelAsked) const
{
    return logger != nullptr && logger->IsLevelEnabled(traceLevelAsked);
}

void EIsisDatabaseTraces::Log(int traceLevelAsked, const std::ostringstream& text) const
{
    if (logger != nullptr) {
        logger->TraceStream(traceLevelAsked, traceName, text);
    }
}

void EIsisDatabaseTraces::LogText(int traceLevelAsked, const std::string& text) const
{
    if (IsLogLevelEnabled(traceLevelAsked)) {
        logger->TraceWithPrefix(traceLevelAsked, traceName, text.c_str());
    }
}

void EIsisDatabaseTraces::TraceOwnLsps(bool isMgroup)
{
    if (!IsLogLevelEnabled(traceLevel)) {
        return;
    }
    const EIsisOwnFragments::List& own = db.GetOwnList(isMgroup);
    std::ostringstream header;
    if (isMgroup) {
        header << " MGROUP LSP List (" << own.size() << " MGROUP LSPs)";
    } else {
        header << " LSP List (" << own.size() << " LSPs)";
    }
    Log(traceLevel, header);
    for (EIsisOwnLsp* fragment : own) {
        const EISISBaseLinkState* pdu = db.LspEntryOf(fragment).GetPdu();
        if (pdu == nullptr) continue;
        std::ostringstream line;
        line << "\t " << pdu->GetLspId().ToHexString() << pdu->GetClvs().size() << " Clvs"
             << " Size " << pdu->GetPduLength() << "\n";
        for (const EISISClvPtr& clv : pdu->GetClvs()) {
            line << "\t\t Clv Type " << clv->GetType() << " , Priority " << clv->GetOrderRank() << "\n";
        }
        Log(traceLevel, line);
    }
}
