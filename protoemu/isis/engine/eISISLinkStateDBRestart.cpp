// The database's side of a graceful restart or start (RFC 5306 3.3, 3.4):
// the T2 and T3 timers, the completion of the synchronisation, and the two
// floods that put the router's own LSPs back on the wire, LSP 0 with the
// overload bit while the restart asks for it (3.3.1) and every own LSP
// without it once the database is synchronised.
#include <vector>

#include "eISISLinkStateDB.h"
#include "eISISOwnLsp.h"

namespace {

constexpr int kTraceRestart = 7;
constexpr int32_t kRestartModeRestarting = 1;
// Events of the engines' restart (mode 1) and start (mode 2) machines.
constexpr int kRestartT2Expiry = 6;
constexpr int kRestartT3Expiry = 7;
constexpr int kStartT2Expiry = 7;
constexpr int kLsdbSync = 8;

bool IsZerothLsp(const EIsisLspId& id, const EIsisRouterId& ownSystemId)
{
    return id.GetSystemId() == ownSystemId && id.GetCircuit() == 0 && id.GetFragment() == 0;
}

}  // namespace

void EIsisRestartProcess::SendRestartEvent(EISISStateMachine& engine, int restartEvent, int startEvent)
{
    if (restartMode == kRestartModeRestarting) {
        db.GiveRestartEvent(engine, restartEvent);
    } else {
        db.GiveStartEvent(engine, startEvent);
    }
}

void EIsisRestartProcess::T2Expiry()
{
    for (CircuitNeighborRecord* record : std::vector<CircuitNeighborRecord*>(db.circuits)) {
        if (record == nullptr || record->stateMachine == nullptr) continue;
        db.LogText(kTraceRestart, " Generating T2 timer expiry event : \n");
        SendRestartEvent(*record->stateMachine, kRestartT2Expiry, kStartT2Expiry);
    }
    {
        EmProto_EAutoLock held(restartSync.t3Lock);
        db.CancelTimer(t3Timer);
        restartSync.StopT3();
    }
    lsdbSynchronized = true;
    ClearExpectedLsps();
    db.CancelTimer(expectedLspTimer);
    // The engines learn of the synchronisation through T2 itself.
    db.LogText(kTraceRestart, " Generating LSDBSync event from T2Expiry: \n");
    FloodNonOverloadedSelfOriginatedLSPs();
}

void EIsisRestartProcess::T3Expiry()
{
    EmProto_EAutoLock held(restartSync.t3Lock);
    restartSync.StopT3();
    for (CircuitNeighborRecord* record : std::vector<CircuitNeighborRecord*>(db.circuits)) {
        if (record == nullptr || record->stateMachine == nullptr) continue;
        db.LogText(kTraceRestart, " Generating T3 timer expiry event : \n");
        db.GiveRestartEvent(*record->stateMachine, kRestartT3Expiry);
    }
    overloadInZerothLsp = true;
    FloodZerothLsp();
}

void EIsisRestartProcess::UpdateT3(uint16_t seconds)
{
    EmProto_EAutoLock held(restartSync.t3Lock);
    const uint32_t ms = static_cast<uint32_t>(seconds) * 1000u;
    if (restartSync.AdvanceT3(static_cast<uint32_t>(EGetTickCount()) + ms)) {
        db.StartTimer(t3Timer, EISISLinkStateDB::kTimerT3, static_cast<int>(ms), nullptr, 1);
    }
}

void EIsisRestartProcess::FinishStart()
{
    lsdbSynchronized = true;
    overloadInZerothLsp = false;
    db.CancelTimer(t2Timer);
    db.CancelTimer(expectedLspTimer);
    FloodNonOverloadedSelfOriginatedLSPs();
}

void EIsisRestartProcess::FinishRestart()
{
    lsdbSynchronized = true;
    overloadInZerothLsp = false;
    db.CancelTimer(t2Timer);
    {
        EmProto_EAutoLock held(restartSync.t3Lock);
        db.CancelTimer(t3Timer);
        restartSync.StopT3();
    }
    db.CancelTimer(expectedLspTimer);
    FloodNonOverloadedSelfOriginatedLSPs();
}

bool EISISLinkStateDB::AllRestartHandshakesDone()
{
    if (circuits.empty()) return false;
    for (CircuitNeighborRecord* record : circuits) {
        if (record != nullptr && record->stateMachine != nullptr && !CircuitT1Stopped(*record->stateMachine)) {
            return false;
        }
    }
    return true;
}

bool EIsisRestartProcess::CompleteSynchronization(const std::vector<CircuitNeighborRecord*>& engines, const char* text)
{
    {
        EmProto_EAutoLock held(restartSync.expectedLspLock);
        if (!restartSync.NothingExpected()) return false;
    }
    if (!db.AllRestartHandshakesDone()) return false;
    for (CircuitNeighborRecord* record : std::vector<CircuitNeighborRecord*>(engines)) {
        if (record == nullptr || record->stateMachine == nullptr) continue;
        db.LogText(kTraceRestart, text);
        SendRestartEvent(*record->stateMachine, kLsdbSync, kLsdbSync);
    }
    if (restartMode == kRestartModeRestarting) {
        FinishRestart();
    } else {
        FinishStart();
    }
    return true;
}

void EIsisRestartProcess::FloodZerothLsp()
{
    if (db.ownFragments.ownLsps.empty()) return;
    db.LogText(kTraceRestart, " In FloodZerothLsp \n");
    std::vector<EIsisOwnLsp*>::iterator own;
    const EIsisLspId zeroth(db.ownSystemId, 0, 0);
    if (!db.FindLspInfo(zeroth, own, false)) return;
    auto stored = db.FindLsp(zeroth, false);
    if (stored == db.lspStore.lspList.end()) return;
    RefloodZerothLspCopy(*stored, overloadInZerothLsp, false);
}

void EIsisRestartProcess::RefloodZerothLspCopy(EIsisLSP& stored, bool setOverload, bool clearOverload)
{
    {
        EmProto_EAutoLock held(floodLock);
        // Only the store copy changes; the own fragment keeps its PDU, so
        // the next change of LSP 0 goes out as configured.
        EISISBaseLinkState* copy = db.ClonePdu(stored.GetPdu());
        if (copy == nullptr) return;
        if (setOverload) copy->SetOverload(true);
        if (clearOverload) copy->SetOverload(false);
        stored.pdu = EmProto_ECountedRef<EISISBaseLinkState>(copy);
        stored.encoded = false;
        stored.placeholder = false;
    }
    db.InstallLspEntry(stored, static_cast<uint16_t>(db.lspLifetime), false);
}

void EIsisRestartProcess::FloodNonOverloadedSelfOriginatedLSPs()
{
    db.LogText(kTraceRestart, " In FloodNonOverloadedSelfOriginatedLSPs \n");
    for (EIsisOwnLsp* fragment : std::vector<EIsisOwnLsp*>(db.ownFragments.ownLsps)) {
        const EIsisLspId id = fragment->GetLspId();
        if (!IsZerothLsp(id, db.ownSystemId)) {
            db.FloodLsp(*fragment, false);
            continue;
        }
        auto stored = db.FindLsp(id, false);
        if (stored != db.lspStore.lspList.end()) RefloodZerothLspCopy(*stored, false, true);
    }
    // The copies of own-system LSPs no longer originated that arrived while
    // the database waited are purged now (RFC 5306 3.4).
    std::map<EIsisLspId, EIsisLSP> stale = restartSync.TakeStale();
    for (auto& [id, entry] : stale) db.PurgeOwnLsp(entry, false, 1);
}
