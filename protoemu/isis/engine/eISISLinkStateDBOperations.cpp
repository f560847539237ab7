// What the test application asks of a running router through the event
// service: the overload bit of LSP 0 (ISO 10589 7.3.4), a graceful restart
// on the fly (RFC 5306), and the stop and resumption of its hellos. Each
// operation answers success itself; the dispatcher answers the rest.
#include <sstream>
#include <vector>

#include "eISISLinkStateDB.h"
#include "eIsisClvHandle.h"

namespace {

constexpr int kTraceOperation = 7;
constexpr int32_t kOperationRestarting = 1;
constexpr int32_t kOperationStarting = 2;

}  // namespace

void EIsisOperations::ReplyRequestDone()
{
    db.AcknowledgeRequest(db.GetRouterPath(), static_cast<uint32_t>(db.currentEventSequence), 0, nullptr, false);
}

int EIsisOperations::SetOverloadBit(bool on)
{
    if (on == db.overloadBit) return EISISLinkStateDB::kOverloadAsDesired;
    // New fragments take the bit from here on; of the present ones only
    // LSP 0 carries it.
    db.overloadBit = on;
    const EIsisLspId zeroth(db.ownSystemId, 0, 0);
    if (db.IsLogLevelEnabled(kTraceOperation)) {
        std::ostringstream text;
        text << "Changing Overload bit on LSP " << zeroth.ToHexString() << "\n";
        db.Log(kTraceOperation, text);
    }
    std::vector<EIsisOwnLsp*>::iterator own;
    if (db.FindLspInfo(zeroth, own, false)) {
        EISISBaseLinkState* copy = db.ReplaceLspPdu(*own, false);
        copy->SetOverload(db.overloadBit);
        db.InstallOwnLsp(*own, static_cast<uint16_t>(db.lspLifetime), false);
    }
    ReplyRequestDone();
    return EISISLinkStateDB::kSuccess;
}

int EIsisOperations::RestartOnTheFly()
{
    if (!db.gracefulRestart || db.circuits.empty()) return EISISLinkStateDB::kGracefulRestartNotEnabled;
    if (db.IsLogLevelEnabled(kTraceOperation)) {
        std::ostringstream text;
        text << "Restarting router " << db.ownSystemId.ToHexString() << "on the fly\n";
        db.Log(kTraceOperation, text);
    }
    db.lsdbSynchronized = false;
    // The database waits for its LSPs as it does after a start with a
    // restart configured; without T2 it would never synchronise again.
    if (db.restartMode == kOperationRestarting || db.restartMode == kOperationStarting) db.StartRestartTimers();
    for (CircuitNeighborRecord* record : std::vector<CircuitNeighborRecord*>(db.circuits)) {
        if (record != nullptr && record->stateMachine != nullptr) db.RestartRouterOnCircuit(*record->stateMachine);
    }
    ReplyRequestDone();
    return EISISLinkStateDB::kSuccess;
}

int EIsisOperations::StopHello() { return ChangeHellos(true); }

int EIsisOperations::ResumeHello() { return ChangeHellos(false); }

int EIsisOperations::ChangeHellos(bool stop)
{
    if (db.CircuitCount() == 0) return EISISLinkStateDB::kSuccess;
    if (db.FirstCircuitHellosStopped() == stop) {
        return stop ? EISISLinkStateDB::kHelloAlreadyPaused : EISISLinkStateDB::kHelloAlreadyRunning;
    }
    // One answer for the request: an engine already as asked is left as
    // it is.
    db.StopCircuitHellos(stop, kTraceOperation);
    ReplyRequestDone();
    return EISISLinkStateDB::kSuccess;
}
