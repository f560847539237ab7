// What the test application asks of a running router through the event
// service: the overload bit of LSP 0 (ISO 10589 7.3.4), a graceful restart
// on the fly (RFC 5306), and the stop and resumption of its hellos. Each
// operation answers success itself; the dispatcher answers the rest.
#include <sstream>
#include <vector>

#include "eIsisCircuits.h"
#include "eIsisCircuitRecords.h"
#include "eIsisDatabaseState.h"
#include "eIsisFloodingView.h"
#include "eIsisOperations.h"
#include "eIsisRestartProcess.h"

#include "eISISOwnLsp.h"
#include "eIsisClvHandle.h"

namespace {

constexpr int kTraceOperation = 7;
constexpr int32_t kOperationRestarting = 1;
constexpr int32_t kOperationStarting = 2;

}  // namespace

void EIsisOperations::ReplyRequestDone()
{
    const EIsisFloodingView view = FloodingViewOf(db);
    view.events.AcknowledgeRequest(view.state.GetRouterPath(), static_cast<uint32_t>(view.events.currentEventSequence), 0, nullptr, false);
}

int EIsisOperations::SetOverloadBit(bool on)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    if (on == view.settings.overloadBit) return EIsisEventDispatch::kOverloadAsDesired;
    // New fragments take the bit from here on; of the present ones only
    // LSP 0 carries it.
    view.settings.overloadBit = on;
    const EIsisLspId zeroth(view.ownSystemId, 0, 0);
    if (view.traces.IsLogLevelEnabled(kTraceOperation)) {
        std::ostringstream text;
        text << "Changing Overload bit on LSP " << zeroth.ToHexString() << "\n";
        view.traces.Log(kTraceOperation, text);
    }
    EIsisOwnFragments::List::iterator own;
    if (view.store.FindLspInfo(zeroth, own, false)) {
        EISISBaseLinkState* copy = view.assembly.ReplaceLspPdu(*own, false);
        copy->SetOverload(view.settings.overloadBit);
        view.assembly.InstallOwnLsp(*own, static_cast<uint16_t>(view.store.lspLifetime), false);
    }
    ReplyRequestDone();
    return EIsisEventDispatch::kSuccess;
}

int EIsisOperations::RestartOnTheFly()
{
    const EIsisFloodingView view = FloodingViewOf(db);
    if (!view.restart.gracefulRestart || view.circuitRecords.circuits.empty()) return EIsisEventDispatch::kGracefulRestartNotEnabled;
    if (view.traces.IsLogLevelEnabled(kTraceOperation)) {
        std::ostringstream text;
        text << "Restarting router " << view.ownSystemId.ToHexString() << "on the fly\n";
        view.traces.Log(kTraceOperation, text);
    }
    view.restart.lsdbSynchronized = false;
    // The database waits for its LSPs as it does after a start with a
    // restart configured; without T2 it would never synchronise again.
    if (view.restart.restartMode == kOperationRestarting || view.restart.restartMode == kOperationStarting) view.restart.StartRestartTimers();
    for (CircuitNeighborRecord* record : std::vector<CircuitNeighborRecord*>(view.circuitRecords.circuits)) {
        EISISStateMachine* circuit = record != nullptr ? view.circuits.CircuitOf(*record) : nullptr;
        if (circuit != nullptr) view.circuits.RestartRouterOnCircuit(*circuit);
    }
    ReplyRequestDone();
    return EIsisEventDispatch::kSuccess;
}

int EIsisOperations::StopHello() { return ChangeHellos(true); }

int EIsisOperations::ResumeHello() { return ChangeHellos(false); }

int EIsisOperations::ChangeHellos(bool stop)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    if (view.circuits.CircuitCount() == 0) return EIsisEventDispatch::kSuccess;
    if (view.circuits.FirstCircuitHellosStopped() == stop) {
        return stop ? EIsisEventDispatch::kHelloAlreadyPaused : EIsisEventDispatch::kHelloAlreadyRunning;
    }
    // One answer for the request: an engine already as asked is left as
    // it is.
    view.circuits.StopCircuitHellos(stop, kTraceOperation);
    ReplyRequestDone();
    return EIsisEventDispatch::kSuccess;
}
