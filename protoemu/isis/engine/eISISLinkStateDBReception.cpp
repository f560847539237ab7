// The update process of the database (ISO 10589 7.3.15, 7.3.16): an LSP an
// engine accepted against the stored copy of its id, the copies of the
// router's own systems' LSPs, flooding and acknowledgement through the
// circuits' flags, the aging entry of what is stored, and the restart
// bookkeeping of RFC 5306 for LSPs that arrive while it waits.
#include <algorithm>
#include <sstream>

#include "eISISLayer2State.h"
#include "eISISLinkStateDB.h"
#include "eISISOwnLsp.h"

bool EIsisReception::IsSynchronized() const
{
    return db.lsdbSynchronized || !(db.gracefulRestart && (db.restartMode == 1 || db.restartMode == 2));
}

bool EIsisReception::IsPointToPoint(const EISISStateMachine& engine) const
{
    return db.CircuitIsPointToPoint(&engine);
}

void EIsisReception::ReceiveLSP(EISISStateMachine& engine, EIsisLSP& received, bool mgroupPdu)
{
    // The router's own system ids and those of the simulated systems it
    // originates for or has configured (a disabled node's LSP that a peer
    // kept across our restart is ours to purge).
    if (db.IsOwnSystem(received.GetLspId(), mgroupPdu)) {
        ReceiveOwnSystemLsp(engine, received, mgroupPdu);
    } else {
        ReceiveOtherLsp(engine, received, mgroupPdu);
    }
    db.ApplyDeferredTRILLTreeRoots();
}

void EIsisReception::ReceiveOwnSystemLsp(EISISStateMachine& engine, EIsisLSP& received, bool mgroupPdu)
{
    std::vector<EIsisLSP>& store = db.GetStore(mgroupPdu);
    const EIsisLspId id = received.GetLspId();
    const uint16_t receivedLifetime = received.GetPdu()->GetRemainingLifetime();
    auto at = db.FindLsp(id, mgroupPdu);
    if (at == store.end()) {
        // A system of ours that the store does not know (ISO 10589
        // 7.3.16.1 c): purged, once the database is in step.
        if (receivedLifetime == 0) {
            if (IsPointToPoint(engine)) db.ChangeFlag(engine, EISISLinkStateDB::kSetSsn, received, mgroupPdu);
            return;
        }
        if (IsSynchronized()) {
            PurgeReceivedOwnLsp(engine, received, mgroupPdu);
            return;
        }
        HandleSelfOriginatedLSPs(engine, received);
        return;
    }
    EIsisLSP& stored = *at;
    stored.placeholder = false;
    EIsisOwnFragments::List::iterator own;
    if (!db.FindLspInfo(id, own, mgroupPdu)) {
        // An LSP the router no longer originates.
        if (receivedLifetime == 0) {
            if (IsPointToPoint(engine)) db.ChangeFlag(engine, EISISLinkStateDB::kSetSsn, received, mgroupPdu);
            return;
        }
        if (IsSynchronized()) {
            if (received.GetSequenceNumber() > stored.GetSequenceNumber()) {
                stored.GetPdu()->SetSequenceNumber(received.GetSequenceNumber());
            }
            PurgeReceivedOwnLsp(engine, received, mgroupPdu);
            return;
        }
        HandleSelfOriginatedLSPs(engine, received);
        return;
    }
    if (!stored.encoded) {
        db.RegenerateLsp(stored, db.scratchBlob, mgroupPdu);
    }
    const uint32_t rs = received.GetSequenceNumber();
    const uint32_t ss = stored.GetSequenceNumber();
    // Lifetimes play no part for an own LSP: the router's copy is the
    // authority unless the network holds a higher number.
    if (rs < ss) {
        db.ChangeFlag(engine, EISISLinkStateDB::kSetSrm, stored, mgroupPdu);
        db.ChangeFlag(engine, EISISLinkStateDB::kClearSsn, stored, mgroupPdu);
    } else if (rs == ss && received.GetChecksum() == stored.GetChecksum()) {
        db.ChangeFlag(engine, EISISLinkStateDB::kClearSrm, stored, mgroupPdu);
        if (IsPointToPoint(engine)) db.ChangeFlag(engine, EISISLinkStateDB::kSetSsn, stored, mgroupPdu);
    } else {
        TakeOverOwnLsp(*own, stored, rs, mgroupPdu);
    }
    if (!IsSynchronized()) HandleSelfOriginatedLSPs(engine, received);
}

void EIsisReception::PurgeReceivedOwnLsp(EISISStateMachine& engine, EIsisLSP& received, bool mgroupPdu)
{
    db.PurgeOwnLsp(received, mgroupPdu, 1);
    // The neighbour that sent the copy holds it: the purge goes back on its
    // circuit also while the circuit tables do not list it yet (an
    // adjacency that has just come up; ISO 10589 7.3.16.1).
    auto purge = db.FindLsp(received.GetLspId(), mgroupPdu);
    if (purge != db.GetStore(mgroupPdu).end()) db.ChangeFlag(engine, EISISLinkStateDB::kSetSrm, *purge, mgroupPdu);
}

void EIsisReception::TakeOverOwnLsp(EIsisOwnLsp* fragment, EIsisLSP& stored, uint32_t sequence, bool mgroupPdu)
{
    // The fragment gets a private copy, its handles re-pointed; the store
    // shares it from the installation on.
    EISISBaseLinkState* copy = db.ReplaceLspPdu(fragment, mgroupPdu);
    copy->SetSequenceNumber(sequence);
    // The network holds another copy under that number: ours goes above it.
    fragment->imageKnown = false;
    stored.pdu = fragment->pdu;
    stored.encoded = false;
    stored.headersOnly = false;
    // Not encoded: the next transmission goes out with sequence + 1.
    db.InstallOwnLsp(fragment, static_cast<uint16_t>(db.lspLifetime), mgroupPdu);
}

void EIsisReception::ReceiveOtherLsp(EISISStateMachine& engine, EIsisLSP& received, bool mgroupPdu)
{
    std::vector<EIsisLSP>& store = db.GetStore(mgroupPdu);
    const EIsisLspId id = received.GetLspId();
    auto at = db.FindLsp(id, mgroupPdu);
    if (at != store.end()) {
        EIsisLSP& stored = *at;
        switch (EISISLinkStateDB::CompareLsp(received, stored)) {
        case EISISLinkStateDB::kSame:
            // Equal numbers and both alive (or both purged) but another
            // checksum: one of the copies is corrupt (ISO 10589 7.3.16.2).
            if (received.GetChecksum() != 0 && received.GetChecksum() != stored.GetChecksum()) {
                db.PurgeOwnLsp(received, mgroupPdu, 1);
            } else {
                db.ChangeFlag(engine, EISISLinkStateDB::kClearSrm, stored, mgroupPdu);
                if (IsPointToPoint(engine)) db.ChangeFlag(engine, EISISLinkStateDB::kSetSsn, stored, mgroupPdu);
            }
            break;
        case EISISLinkStateDB::kSecondNewer:
            // ISO 10589 7.3.15.1 e 2: the sender holds an older copy; ours
            // goes back to it (after its restart, so that the originator
            // can go on above the number it had, 7.3.16.1).
            db.ChangeFlag(engine, EISISLinkStateDB::kAnswerSrm, stored, mgroupPdu);
            db.ChangeFlag(engine, EISISLinkStateDB::kClearSsn, stored, mgroupPdu);
            break;
        default:
            InstallReceivedLsp(engine, received, static_cast<size_t>(at - store.begin()), mgroupPdu);
            break;
        }
    } else if (received.GetPdu()->GetRemainingLifetime() == 0) {
        // A purge of an LSP the database does not hold is acknowledged and
        // not stored (ISO 10589 7.3.16.4 a).
        if (IsPointToPoint(engine)) db.ChangeFlag(engine, EISISLinkStateDB::kSetSsn, received, mgroupPdu);
    } else {
        auto inserted = db.InsertLsp(received, mgroupPdu);
        InstallReceivedLsp(engine, received, static_cast<size_t>(inserted - store.begin()), mgroupPdu);
    }

    if (db.gracefulRestart && (db.restartMode == 1 || db.restartMode == 2) && !db.lsdbSynchronized) {
        db.DeleteExpectedLsp(id);
        // The layer-2 modes synchronise on the circuits of their base VLAN.
        static const std::vector<CircuitNeighborRecord*> kNoCircuits;
        const std::vector<CircuitNeighborRecord*>* engines = &db.circuits;
        if (db.emulationMode != 0) {
            engines =
                db.perVlanRecords && db.perVlanRecords[0] != nullptr ? &db.perVlanRecords[0]->circuits : &kNoCircuits;
        }
        db.CompleteSynchronization(*engines, " Generating LSDBSync event from ReceiveLSP : non self originated : \n");
    }
}

void EIsisReception::InstallReceivedLsp(EISISStateMachine& engine, EIsisLSP& received, size_t target, bool mgroupPdu)
{
    if (db.storeHeadersOnly && !(db.gracefulRestart && db.restartMode == 3)) {
        EISISBaseLinkState* header = db.NewLspPdu(mgroupPdu);
        header->CopyHeader(*received.GetPdu());
        // The contents are not kept, the octets are: a neighbour that asks
        // for the LSP gets it as it arrived (ISO 10589 7.3.15, 7.3.17).
        if (received.GetPdu()->WriteReceivedOctets(db.scratchBlob)) {
            header->KeepReceivedOctets(db.scratchBlob.GetData(), db.scratchBlob.GetSize());
        }
        received.pdu = EmProto_ECountedRef<EISISBaseLinkState>(header);
        received.encoded = true;
        received.headersOnly = true;
    } else {
        received.headersOnly = false;
        // In the DCE emulation only the MGROUP PDUs carry what is learned.
        // The older copy is still in the store while this runs.
        if (!(db.emulationMode == 1 && !mgroupPdu)) db.ProcessReceivedLspContents(received);
    }

    std::vector<EIsisLSP>& store = db.GetStore(mgroupPdu);
    EIsisLSP& stored = store[target];
    stored.pdu = received.pdu;
    stored.encoded = received.encoded;
    stored.headersOnly = received.headersOnly;
    stored.placeholder = false;

    const uint16_t remaining = stored.GetPdu()->GetRemainingLifetime();
    const uint32_t now = static_cast<uint32_t>(EGetTickCount());
    if (remaining > 0) {
        if (mgroupPdu) {
            db.CancelPurgedMgroupPduRemoval(stored);
            db.ScheduleMgroupPduPurge(now + remaining * 1000u, stored);
        } else {
            db.CancelPurgedLspRemoval(stored);
            db.ScheduleLspPurge(now + remaining * 1000u, stored);
        }
    } else {
        // A purge keeps a pending aging entry; the removal comes first.
        const uint32_t due = now + static_cast<uint32_t>(db.zeroAgeLifetime) * 1000u;
        if (mgroupPdu) {
            db.ScheduleMgroupPduRemoval(due, stored);
        } else {
            db.ScheduleLspRemoval(due, stored);
        }
    }

    // Flooding on the other circuits, acknowledgement on the receiving one
    // (ISO 10589 7.3.16.4 b).
    auto floodTable = [&](std::vector<CircuitNeighborRecord*>& table) {
        for (CircuitNeighborRecord* record : table) {
            EISISStateMachine* circuit = record != nullptr ? db.CircuitOf(*record) : nullptr;
            if (circuit == nullptr || circuit == &engine) continue;
            db.ChangeFlag(*circuit, EISISLinkStateDB::kSetSrm, stored, mgroupPdu);
            db.ChangeFlag(*circuit, EISISLinkStateDB::kClearSsn, stored, mgroupPdu);
        }
    };
    auto acknowledge = [&]() {
        db.ChangeFlag(engine, EISISLinkStateDB::kClearSrm, stored, mgroupPdu);
        if (IsPointToPoint(engine)) db.ChangeFlag(engine, EISISLinkStateDB::kSetSsn, stored, mgroupPdu);
    };
    if (db.emulationMode == 1) {
        // Each VLAN's circuits, the receiving circuit acknowledging after
        // each: not at all while no VLAN record exists.
        if (!db.perVlanRecords) return;
        for (unsigned vlan = 0; vlan < EISISLinkStateDB::kVlanCount; ++vlan) {
            DCETopologyState* record = db.perVlanRecords[vlan];
            if (record == nullptr) continue;
            floodTable(record->circuits);
            acknowledge();
        }
        return;
    }
    if (std::vector<CircuitNeighborRecord*>* table = db.GetCircuitTable(0)) floodTable(*table);
    acknowledge();
}

void EIsisReception::HandleSelfOriginatedLSPs(EISISStateMachine&, EIsisLSP& received)
{
    const EIsisLspId id = received.GetLspId();
    // Looked up among the LSPs whatever the PDU kind: what is collected is
    // purged as an LSP when the restart completes.
    if (db.FindLsp(id, false) == db.lspStore.lspList.end()) {
        db.restartSync.KeepStale(id, received);
    }
    db.DeleteExpectedLsp(id);
    db.CompleteSynchronization(db.circuits, " Generating LSDBSync event from HandleSelfOriginatedLSPs: \n");
}
