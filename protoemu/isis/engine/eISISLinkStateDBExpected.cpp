// The expected-LSP table of a restarting or starting router (RFC 5306
// 3.4): the LSP IDs its neighbours' CSNPs announced, each until the LSP
// arrives or the lifetime announced for it has run out. The database is
// synchronised only once the table is empty.
#include <sstream>

#include "eIsisDatabaseTimers.h"
#include "eIsisFloodingView.h"
#include "eIsisRestartProcess.h"

namespace {

constexpr int kTraceExpected = 7;
constexpr int kExpectedLspRearmMs = 1000;

}  // namespace

void EIsisRestartProcess::AddExpectedLsp(const EIsisLspId& id, uint32_t sequenceNumber, uint16_t remainingLifetime)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    EmProto_EAutoLock held(restartSync.expectedLspLock);
    // A second announcement keeps the first one's expiry.
    if (restartSync.IsExpected(id)) return;
    // An LSP already here is not waited for, unless it is one of the
    // router's own systems': their copies must come back from the network.
    if (!view.store.HasLsp(id, false) && view.store.FindLsp(id, false) != view.store.lspStore.lspList.end()) return;
    const uint32_t due = static_cast<uint32_t>(EGetTickCount()) + static_cast<uint32_t>(remainingLifetime) * 1000u;
    restartSync.Expect(id, sequenceNumber, due);
    if (view.traces.IsLogLevelEnabled(kTraceExpected)) {
        std::ostringstream text;
        text << " Adding LSPID :  " << id.ToHexString() << " into Expected LSP Table" << "\n";
        view.traces.Log(kTraceExpected, text);
    }
}

void EIsisRestartProcess::DeleteExpectedLsp(const EIsisLspId& id)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    EmProto_EAutoLock held(restartSync.expectedLspLock);
    if (!restartSync.Forget(id)) return;
    if (view.traces.IsLogLevelEnabled(kTraceExpected)) {
        std::ostringstream text;
        text << " Deleting LSPID :  " << id.ToHexString() << " from  Expected LSP Table" << "\n";
        view.traces.Log(kTraceExpected, text);
    }
}

void EIsisRestartProcess::ExpectedLspTimerExpiry()
{
    {
        EmProto_EAutoLock held(restartSync.expectedLspLock);
        restartSync.ForgetDue(static_cast<uint32_t>(EGetTickCount()));
    }
    FloodingViewOf(db).timers.StartTimer(expectedLspTimer, EIsisEventDispatch::kTimerExpectedLsp, kExpectedLspRearmMs,
                                         nullptr, 1);
}

void EIsisRestartProcess::ClearExpectedLsps()
{
    EmProto_EAutoLock held(restartSync.expectedLspLock);
    restartSync.ForgetAll();
}
