// EIsisRestartProcess: the restart and start synchronisation of one level's
// database (RFC 5306 3.3, 3.4): T2 and T3, the expected-LSP table the
// neighbours' CSNPs fill, the handshakes of the circuits, and the flooding
// of the router's own LSPs, LSP 0 with the overload bit while the router is
// not synchronised. It is a part the database is made of; the store, the
// engines and the timers' delivery are the database's.
//
// Threads: the dispatcher thread of the database. restartSync has a lock
// for each of its tables and T3 (its t3Lock also guards t3Timer); floodLock
// is held while LSP 0's copy is replaced and flooded. Lock order:
// restartSync.t3Lock before floodLock (T3's expiry floods LSP 0 with t3Lock
// held).
#pragma once

#include <cstdint>
#include <vector>

#include "eIsisCircuitNeighborRecord.h"
#include "eIsisLSP.h"
#include "eIsisLspId.h"
#include "eIsisRestartSync.h"
#include "ePortable.h"
#include "eThreadSafety.h"

class EISISLinkStateDB;
class EISISStateMachine;
class EEventIsValidObject;

class EIsisRestartProcess {
public:
    explicit EIsisRestartProcess(EISISLinkStateDB& database) : db(database) {}
    EIsisRestartProcess(const EIsisRestartProcess&) = delete;
    EIsisRestartProcess& operator=(const EIsisRestartProcess&) = delete;
    virtual ~EIsisRestartProcess() = default;

    // The restart synchronisation (RFC 5306 3.4) is complete: every LSP
    // expected has arrived.
    bool IsRestartSyncDone() const { return lsdbSynchronized; }
    // A helper's remaining time (RFC 5306 3.3.1): T3 restarts with it when
    // it ends earlier than T3 does.
    void UpdateT3(uint16_t seconds);

    // Every circuit's restart handshake is over (T1 stopped); false
    // without circuits. The database's AllRestartHandshakesDone.
    bool EveryRestartHandshakeDone();
    // T2, the expected-LSP timer and (restarting) T3 start: the database
    // waits for its LSPs.
    void StartRestartTimers();
    // T2 ends the wait for the database, synchronised or not.
    void T2Expiry();
    // T3 (restart only): no adjacency came back in time, LSP 0 goes out
    // with the overload bit.
    void T3Expiry();
    // The synchronisation completed: the restart timers stop and the own
    // LSPs go out without the overload bit.
    void FinishRestart();
    void FinishStart();
    // LSP 0's store copy refloods, with the overload bit while
    // overloadInZerothLsp is set; the own fragment keeps its PDU.
    void FloodZerothLsp();
    // Every own LSP refloods, LSP 0 without the overload bit; the stale
    // copies of LSPs no longer originated are purged.
    void FloodNonOverloadedSelfOriginatedLSPs();
    bool GetOverloadInZerothLsp() const { return overloadInZerothLsp; }
    void SetOverloadInZerothLsp(bool on) { overloadInZerothLsp = on; }

    // --- the expected-LSP table (RFC 5306 3.4) ----------------------------------------
    // An LSP a neighbour's CSNP announced while the router restarts or
    // starts; expected until it arrives or its announced lifetime ends.
    void AddExpectedLsp(const EIsisLspId& id, uint32_t sequenceNumber, uint16_t remainingLifetime);
    void DeleteExpectedLsp(const EIsisLspId& id);
    void ExpectedLspTimerExpiry();
    void ClearExpectedLsps();

    bool gracefulRestart = false;
    int32_t restartMode = 0;
    bool lsdbSynchronized = false;
    bool overloadInZerothLsp = false;
    // Kept here for the engines' hello handling; during a restart it lets
    // own LSPs other than the zeroth one be flooded.
    uint8_t sharedFlag = 0;
    EEventIsValidObject* t2Timer = nullptr;
    EEventIsValidObject* t3Timer = nullptr;
    EEventIsValidObject* expectedLspTimer = nullptr;
    // T3, the expected-LSP table and the stale own LSPs of a restart or
    // start.
    EIsisRestartSync restartSync;
    EmProto_ELock floodLock EM_ACQUIRED_AFTER(restartSync.t3Lock);

protected:
    friend class EISISLinkStateDB;
    // With nothing expected any more and every handshake done, the engines
    // get "LSDB Sync" and the restart or start finishes; true when it did.
    bool CompleteSynchronization(const std::vector<CircuitNeighborRecord*>& engines, const char* text);
    // The restart machine's event in restart mode 1, the start machine's
    // otherwise.
    void SendRestartEvent(EISISStateMachine& engine, int restartEvent, int startEvent);
    // LSP 0's store copy is replaced by a copy with the overload bit set
    // or cleared as asked (or left) and flooded with a fresh lifetime.
    void RefloodZerothLspCopy(EIsisLSP& stored, bool setOverload, bool clearOverload);

private:
    EISISLinkStateDB& db;
};
