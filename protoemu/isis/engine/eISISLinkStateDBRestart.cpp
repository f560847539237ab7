// The database's side of a graceful restart or start (RFC 5306 3.3, 3.4):
// the T2 and T3 timers, the completion of the synchronisation, and the two
// floods that put the router's own LSPs back on the wire, LSP 0 with the
// overload bit while the restart asks for it (3.3.1) and every own LSP
// without it once the database is synchronised.
#include <vector>

#include "eIsisCircuitQueries.h"
#include "eIsisCircuits.h"
#include "eIsisDatabaseCalls.h"
#include "eIsisDatabaseTimers.h"
#include "eIsisCircuitRecords.h"
#include "eIsisFloodingView.h"
#include "eIsisOwnPdus.h"
#include "eIsisRestartProcess.h"

#include "eISISOwnLsp.h"

namespace {

// Restart timers (RFC 5306 section 3.3): T2 bounds the wait for database
// synchronisation, T3 the restarting router's hold time.
constexpr int kT2Ms = 90000;
constexpr int kT3Ms = 65535000;
constexpr int kExpectedLspMs = 1000;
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
        EIsisCircuitQueries::GiveRestartEvent(engine, restartEvent);
    } else {
        EIsisCircuitQueries::GiveStartEvent(engine, startEvent);
    }
}

void EIsisRestartProcess::StartRestartTimers()
{
    const EIsisFloodingView view = FloodingViewOf(db);
    view.timers.StartTimer(t2Timer, EIsisEventDispatch::kTimerT2, kT2Ms, nullptr, 1);
    if (restartMode == kRestartModeRestarting) {
        EmProto_EAutoLock held(restartSync.t3Lock);
        restartSync.StartT3(static_cast<uint32_t>(EGetTickCount()) + static_cast<uint32_t>(kT3Ms));
        view.timers.StartTimer(t3Timer, EIsisEventDispatch::kTimerT3, kT3Ms, nullptr, 1);
    }
    view.timers.StartTimer(expectedLspTimer, EIsisEventDispatch::kTimerExpectedLsp, kExpectedLspMs, nullptr, 1);
}

void EIsisRestartProcess::T2Expiry()
{
    const EIsisFloodingView view = FloodingViewOf(db);
    for (CircuitNeighborRecord* record : std::vector<CircuitNeighborRecord*>(view.circuitRecords.circuits)) {
        EISISStateMachine* circuit = record != nullptr ? view.circuits.CircuitOf(*record) : nullptr;
        if (circuit == nullptr) continue;
        view.traces.LogText(kTraceRestart, " Generating T2 timer expiry event : \n");
        SendRestartEvent(*circuit, kRestartT2Expiry, kStartT2Expiry);
    }
    {
        EmProto_EAutoLock held(restartSync.t3Lock);
        view.timers.CancelTimer(t3Timer);
        restartSync.StopT3();
    }
    lsdbSynchronized = true;
    ClearExpectedLsps();
    view.timers.CancelTimer(expectedLspTimer);
    // The engines learn of the synchronisation through T2 itself.
    view.traces.LogText(kTraceRestart, " Generating LSDBSync event from T2Expiry: \n");
    FloodNonOverloadedSelfOriginatedLSPs();
}

void EIsisRestartProcess::T3Expiry()
{
    const EIsisFloodingView view = FloodingViewOf(db);
    EmProto_EAutoLock held(restartSync.t3Lock);
    restartSync.StopT3();
    for (CircuitNeighborRecord* record : std::vector<CircuitNeighborRecord*>(view.circuitRecords.circuits)) {
        EISISStateMachine* circuit = record != nullptr ? view.circuits.CircuitOf(*record) : nullptr;
        if (circuit == nullptr) continue;
        view.traces.LogText(kTraceRestart, " Generating T3 timer expiry event : \n");
        EIsisCircuitQueries::GiveRestartEvent(*circuit, kRestartT3Expiry);
    }
    overloadInZerothLsp = true;
    FloodZerothLsp();
}

void EIsisRestartProcess::UpdateT3(uint16_t seconds)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    EmProto_EAutoLock held(restartSync.t3Lock);
    const uint32_t ms = static_cast<uint32_t>(seconds) * 1000u;
    if (restartSync.AdvanceT3(static_cast<uint32_t>(EGetTickCount()) + ms)) {
        view.timers.StartTimer(t3Timer, EIsisEventDispatch::kTimerT3, static_cast<int>(ms), nullptr, 1);
    }
}

void EIsisRestartProcess::FinishStart()
{
    const EIsisFloodingView view = FloodingViewOf(db);
    lsdbSynchronized = true;
    overloadInZerothLsp = false;
    view.timers.CancelTimer(t2Timer);
    view.timers.CancelTimer(expectedLspTimer);
    FloodNonOverloadedSelfOriginatedLSPs();
}

void EIsisRestartProcess::FinishRestart()
{
    const EIsisFloodingView view = FloodingViewOf(db);
    lsdbSynchronized = true;
    overloadInZerothLsp = false;
    view.timers.CancelTimer(t2Timer);
    {
        EmProto_EAutoLock held(restartSync.t3Lock);
        view.timers.CancelTimer(t3Timer);
        restartSync.StopT3();
    }
    view.timers.CancelTimer(expectedLspTimer);
    FloodNonOverloadedSelfOriginatedLSPs();
}

bool EIsisRestartProcess::EveryRestartHandshakeDone()
{
    const EIsisFloodingView view = FloodingViewOf(db);
    if (view.circuitRecords.circuits.empty()) return false;
    for (CircuitNeighborRecord* record : view.circuitRecords.circuits) {
        const EISISStateMachine* circuit = record != nullptr ? view.circuits.CircuitOf(*record) : nullptr;
        if (circuit != nullptr && !EIsisCircuitQueries::CircuitT1Stopped(*circuit)) {
            return false;
        }
    }
    return true;
}

bool EIsisRestartProcess::CompleteSynchronization(const std::vector<CircuitNeighborRecord*>& engines, const char* text)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    {
        EmProto_EAutoLock held(restartSync.expectedLspLock);
        if (!restartSync.NothingExpected()) return false;
    }
    if (!view.calls.AllRestartHandshakesDone()) return false;
    for (CircuitNeighborRecord* record : std::vector<CircuitNeighborRecord*>(engines)) {
        EISISStateMachine* circuit = record != nullptr ? view.circuits.CircuitOf(*record) : nullptr;
        if (circuit == nullptr) continue;
        view.traces.LogText(kTraceRestart, text);
        SendRestartEvent(*circuit, kLsdbSync, kLsdbSync);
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
    const EIsisFloodingView view = FloodingViewOf(db);
    if (view.store.ownFragments.ownLsps.empty()) return;
    view.traces.LogText(kTraceRestart, " In FloodZerothLsp \n");
    EIsisOwnFragments::List::iterator own;
    const EIsisLspId zeroth(view.ownSystemId, 0, 0);
    if (!view.store.FindLspInfo(zeroth, own, false)) return;
    auto stored = view.store.FindLsp(zeroth, false);
    if (stored == view.store.lspStore.lspList.end()) return;
    RefloodZerothLspCopy(*stored, overloadInZerothLsp, false);
}

void EIsisRestartProcess::RefloodZerothLspCopy(EIsisLSP& stored, bool setOverload, bool clearOverload)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    {
        EmProto_EAutoLock held(floodLock);
        // Only the store copy changes; the own fragment keeps its PDU, so
        // the next change of LSP 0 goes out as configured.
        EISISBaseLinkState* copy = view.ownPdus.ClonePdu(stored.GetPdu());
        if (copy == nullptr) return;
        if (setOverload) copy->SetOverload(true);
        if (clearOverload) copy->SetOverload(false);
        stored.pdu = EmProto_ECountedRef<EISISBaseLinkState>(copy);
        stored.encoded = false;
        stored.placeholder = false;
    }
    view.assembly.InstallLspEntry(stored, static_cast<uint16_t>(view.store.lspLifetime), false);
}

void EIsisRestartProcess::FloodNonOverloadedSelfOriginatedLSPs()
{
    const EIsisFloodingView view = FloodingViewOf(db);
    view.traces.LogText(kTraceRestart, " In FloodNonOverloadedSelfOriginatedLSPs \n");
    const EIsisOwnFragments::List& own = view.store.ownFragments.ownLsps;
    for (EIsisOwnLsp* fragment : std::vector<EIsisOwnLsp*>(own.begin(), own.end())) {
        const EIsisLspId id = fragment->GetLspId();
        if (!IsZerothLsp(id, view.ownSystemId)) {
            view.store.FloodLsp(*fragment, false);
            continue;
        }
        auto stored = view.store.FindLsp(id, false);
        if (stored != view.store.lspStore.lspList.end()) RefloodZerothLspCopy(*stored, false, true);
    }
    // The copies of own-system LSPs no longer originated that arrived while
    // the database waited are purged now (RFC 5306 3.4).
    std::map<EIsisLspId, EIsisLSP> stale = restartSync.TakeStale();
    for (auto& [id, entry] : stale) view.assembly.PurgeOwnLsp(entry, false, 1);
}
