// EIsisReception: the update process of one level's database (ISO 10589
// 7.3.15, 7.3.16): an LSP an engine accepted against the stored copy of its
// id, the copies of the router's own systems' LSPs, flooding and
// acknowledgement through the circuits' flags, the aging entry of what is
// stored, and the restart bookkeeping of RFC 5306 for LSPs that arrive
// while it waits. It is a part the database is made of; the store, the
// flags, the own fragments and the restart state are the database's.
//
// Threads: the dispatcher thread of the database only; no lock of its own
// (what is learned from a copy is taken under the database's lsdbLock).
#pragma once

#include <cstddef>
#include <cstdint>

class EISISLinkStateDB;
class EISISStateMachine;
class EIsisLSP;
class EIsisOwnLsp;

class EIsisReception {
public:
    explicit EIsisReception(EISISLinkStateDB& database) : db(database) {}
    EIsisReception(const EIsisReception&) = delete;
    EIsisReception& operator=(const EIsisReception&) = delete;
    virtual ~EIsisReception() = default;

    // An LSP (or MGROUP PDU) an engine accepted; `received` refers to the
    // received PDU, encoded and no placeholder. Virtual: the engine's tests
    // record what reaches the database.
    virtual void ReceiveLSP(EISISStateMachine& engine, EIsisLSP& received, bool mgroupPdu);
    // Synchronised: no restart or start (RFC 5306) is waiting for its LSPs.
    bool IsSynchronized() const;
    bool IsPointToPoint(const EISISStateMachine& engine) const;

private:
    void ReceiveOwnSystemLsp(EISISStateMachine& engine, EIsisLSP& received, bool mgroupPdu);
    void ReceiveOtherLsp(EISISStateMachine& engine, EIsisLSP& received, bool mgroupPdu);
    // The newer received copy goes into the store entry at `target`.
    void InstallReceivedLsp(EISISStateMachine& engine, EIsisLSP& received, size_t target, bool mgroupPdu);
    // Purges a copy of an own system's LSP the router does not originate
    // (PurgeOwnLsp) and sends the purge back on the receiving circuit.
    void PurgeReceivedOwnLsp(EISISStateMachine& engine, EIsisLSP& received, bool mgroupPdu);
    // A received copy of an own fragment with a higher sequence number (or
    // another checksum) is taken over above it (ISO 10589 7.3.16.1).
    void TakeOverOwnLsp(EIsisOwnLsp* fragment, EIsisLSP& stored, uint32_t sequence, bool mgroupPdu);
    void HandleSelfOriginatedLSPs(EISISStateMachine& engine, EIsisLSP& received);

    EISISLinkStateDB& db;
};
