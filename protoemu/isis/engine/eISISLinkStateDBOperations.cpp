// What the test application asks of a running router through the event
// service: the overload bit of LSP 0 (ISO 10589 7.3.4), a graceful restart
// on the fly (RFC 5306), and the stop and resumption of its hellos. Each
// operation answers success itself; the dispatcher answers the rest.
#include <sstream>
#include <vector>

#include "eISISLinkStateDB.h"
#include "eIsisClvHandle.h"
#include "eISISStateMachine.h"

namespace {

constexpr int kTraceOperation = 7;
constexpr int32_t kOperationRestarting = 1;
constexpr int32_t kOperationStarting = 2;

}  // namespace

void EISISLinkStateDB::ReplyRequestDone()
{
    AcknowledgeRequest(GetRouterPath(), static_cast<uint32_t>(currentEventSequence), 0, nullptr, false);
}

int EISISLinkStateDB::SetOverloadBit(bool on)
{
    if (on == overloadBit) return kOverloadAsDesired;
    // New fragments take the bit from here on; of the present ones only
    // LSP 0 carries it.
    overloadBit = on;
    const EIsisLspId zeroth(ownSystemId, 0, 0);
    if (IsLogLevelEnabled(kTraceOperation)) {
        std::ostringstream text;
        text << "Changing Overload bit on LSP " << zeroth.ToHexString() << "\n";
        Log(kTraceOperation, text);
    }
    std::vector<EIsisOwnLsp*>::iterator own;
    if (FindLspInfo(zeroth, own, false)) {
        EISISBaseLinkState* copy = ReplaceLspPdu(*own, false);
        copy->SetOverload(overloadBit);
        InstallOwnLsp(*own, static_cast<uint16_t>(lspLifetime), false);
    }
    ReplyRequestDone();
    return kSuccess;
}

int EISISLinkStateDB::RestartOnTheFly()
{
    if (!gracefulRestart || circuits.empty()) return kGracefulRestartNotEnabled;
    if (IsLogLevelEnabled(kTraceOperation)) {
        std::ostringstream text;
        text << "Restarting router " << ownSystemId.ToHexString() << "on the fly\n";
        Log(kTraceOperation, text);
    }
    lsdbSynchronized = false;
    // The database waits for its LSPs as it does after a start with a
    // restart configured; without T2 it would never synchronise again.
    if (restartMode == kOperationRestarting || restartMode == kOperationStarting) StartRestartTimers();
    for (CircuitNeighborRecord* record : std::vector<CircuitNeighborRecord*>(circuits)) {
        if (record != nullptr && record->stateMachine != nullptr) record->stateMachine->RestartRouter();
    }
    ReplyRequestDone();
    return kSuccess;
}

int EISISLinkStateDB::StopHello() { return ChangeHellos(true); }

int EISISLinkStateDB::ResumeHello() { return ChangeHellos(false); }

int EISISLinkStateDB::ChangeHellos(bool stop)
{
    if (stateMachines.empty()) return kSuccess;
    if (stateMachines.front()->suppressHellos == stop) return stop ? kHelloAlreadyPaused : kHelloAlreadyRunning;
    // One answer for the request: an engine already as asked is left as
    // it is.
    for (auto& engine : std::vector<boost::shared_ptr<EISISStateMachine>>(stateMachines)) {
        if (engine->suppressHellos == stop) continue;
        if (IsLogLevelEnabled(kTraceOperation)) {
            std::ostringstream text;
            text << (stop ? "Stopping" : "Resuming") << " hello for router " << ownSystemId.ToHexString() << "\n";
            Log(kTraceOperation, text);
        }
        engine->suppressHellos = stop;
        if (stop) {
            engine->CancelHelloTimer();
        } else {
            engine->ResumeHello();
        }
    }
    ReplyRequestDone();
    return kSuccess;
}
