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
#include "eISISStateMachine.h"

void EISISLinkStateDB::ChangeFlag(EISISStateMachine& engine, FloodFlag flag, EIsisLSP& lsp, bool isMgroup)
{
    switch (flag) {
    case kSetSrm: engine.SetSRM(lsp, isMgroup); break;
    case kClearSrm: engine.ClearSRM(lsp, isMgroup); break;
    case kSetSsn: engine.SetSSN(lsp, isMgroup); break;
    case kClearSsn: engine.ClearSSN(lsp, isMgroup); break;
    case kAnswerSrm: engine.SetSRM(lsp, isMgroup, true); break;
    }
}

bool EISISLinkStateDB::IsSynchronized() const
{
    return lsdbSynchronized || !(gracefulRestart && (restartMode == 1 || restartMode == 2));
}

bool EISISLinkStateDB::IsPointToPoint(const EISISStateMachine& engine) const
{
    return engine.IsPointToPoint();
}

void EISISLinkStateDB::ReceiveLSP(EISISStateMachine& engine, EIsisLSP& received, bool mgroupPdu)
{
    // The router's own system ids and those of the simulated systems it
    // originates for or has configured (a disabled node's LSP that a peer
    // kept across our restart is ours to purge).
    if (IsOwnSystem(received.GetLspId(), mgroupPdu)) {
        ReceiveOwnSystemLsp(engine, received, mgroupPdu);
    } else {
        ReceiveOtherLsp(engine, received, mgroupPdu);
    }
    ApplyDeferredTRILLTreeRoots();
}

void EISISLinkStateDB::ReceiveOwnSystemLsp(EISISStateMachine& engine, EIsisLSP& received, bool mgroupPdu)
{
    std::vector<EIsisLSP>& store = GetStore(mgroupPdu);
    const EIsisLspId id = received.GetLspId();
    const uint16_t receivedLifetime = received.GetPdu()->GetRemainingLifetime();
    auto at = FindLsp(id, mgroupPdu);
    if (at == store.end()) {
        // A system of ours that the store does not know (ISO 10589
        // 7.3.16.1 c): purged, once the database is in step.
        if (receivedLifetime == 0) {
            if (IsPointToPoint(engine)) ChangeFlag(engine, kSetSsn, received, mgroupPdu);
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
    std::vector<EIsisOwnLsp*>::iterator own;
    if (!FindLspInfo(id, own, mgroupPdu)) {
        // An LSP the router no longer originates.
        if (receivedLifetime == 0) {
            if (IsPointToPoint(engine)) ChangeFlag(engine, kSetSsn, received, mgroupPdu);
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
        RegenerateLsp(stored, scratchBlob, mgroupPdu);
    }
    const uint32_t rs = received.GetSequenceNumber();
    const uint32_t ss = stored.GetSequenceNumber();
    // Lifetimes play no part for an own LSP: the router's copy is the
    // authority unless the network holds a higher number.
    if (rs < ss) {
        ChangeFlag(engine, kSetSrm, stored, mgroupPdu);
        ChangeFlag(engine, kClearSsn, stored, mgroupPdu);
    } else if (rs == ss && received.GetChecksum() == stored.GetChecksum()) {
        ChangeFlag(engine, kClearSrm, stored, mgroupPdu);
        if (IsPointToPoint(engine)) ChangeFlag(engine, kSetSsn, stored, mgroupPdu);
    } else {
        TakeOverOwnLsp(*own, stored, rs, mgroupPdu);
    }
    if (!IsSynchronized()) HandleSelfOriginatedLSPs(engine, received);
}

void EISISLinkStateDB::PurgeReceivedOwnLsp(EISISStateMachine& engine, EIsisLSP& received, bool mgroupPdu)
{
    PurgeOwnLsp(received, mgroupPdu, 1);
    // The neighbour that sent the copy holds it: the purge goes back on its
    // circuit also while the circuit tables do not list it yet (an
    // adjacency that has just come up; ISO 10589 7.3.16.1).
    auto purge = FindLsp(received.GetLspId(), mgroupPdu);
    if (purge != GetStore(mgroupPdu).end()) ChangeFlag(engine, kSetSrm, *purge, mgroupPdu);
}

void EISISLinkStateDB::TakeOverOwnLsp(EIsisOwnLsp* fragment, EIsisLSP& stored, uint32_t sequence, bool mgroupPdu)
{
    // The fragment gets a private copy, its handles re-pointed; the store
    // shares it from the installation on.
    EISISBaseLinkState* copy = ReplaceLspPdu(fragment, mgroupPdu);
    copy->SetSequenceNumber(sequence);
    // The network holds another copy under that number: ours goes above it.
    fragment->imageKnown = false;
    stored.pdu = fragment->pdu;
    stored.encoded = false;
    stored.headersOnly = false;
    // Not encoded: the next transmission goes out with sequence + 1.
    InstallOwnLsp(fragment, static_cast<uint16_t>(lspLifetime), mgroupPdu);
}

void EISISLinkStateDB::ReceiveOtherLsp(EISISStateMachine& engine, EIsisLSP& received, bool mgroupPdu)
{
    std::vector<EIsisLSP>& store = GetStore(mgroupPdu);
    const EIsisLspId id = received.GetLspId();
    auto at = FindLsp(id, mgroupPdu);
    if (at != store.end()) {
        EIsisLSP& stored = *at;
        switch (CompareLsp(received, stored)) {
        case kSame:
            // Equal numbers and both alive (or both purged) but another
            // checksum: one of the copies is corrupt (ISO 10589 7.3.16.2).
            if (received.GetChecksum() != 0 && received.GetChecksum() != stored.GetChecksum()) {
                PurgeOwnLsp(received, mgroupPdu, 1);
            } else {
                ChangeFlag(engine, kClearSrm, stored, mgroupPdu);
                if (IsPointToPoint(engine)) ChangeFlag(engine, kSetSsn, stored, mgroupPdu);
            }
            break;
        case kSecondNewer:
            // ISO 10589 7.3.15.1 e 2: the sender holds an older copy; ours
            // goes back to it (after its restart, so that the originator
            // can go on above the number it had, 7.3.16.1).
            ChangeFlag(engine, kAnswerSrm, stored, mgroupPdu);
            ChangeFlag(engine, kClearSsn, stored, mgroupPdu);
            break;
        default:
            InstallReceivedLsp(engine, received, static_cast<size_t>(at - store.begin()), mgroupPdu);
            break;
        }
    } else if (received.GetPdu()->GetRemainingLifetime() == 0) {
        // A purge of an LSP the database does not hold is acknowledged and
        // not stored (ISO 10589 7.3.16.4 a).
        if (IsPointToPoint(engine)) ChangeFlag(engine, kSetSsn, received, mgroupPdu);
    } else {
        auto inserted = InsertLsp(received, mgroupPdu);
        InstallReceivedLsp(engine, received, static_cast<size_t>(inserted - store.begin()), mgroupPdu);
    }

    if (gracefulRestart && (restartMode == 1 || restartMode == 2) && !lsdbSynchronized) {
        DeleteExpectedLsp(id);
        // The layer-2 modes synchronise on the circuits of their base VLAN.
        static const std::vector<CircuitNeighborRecord*> kNoCircuits;
        const std::vector<CircuitNeighborRecord*>* engines = &circuits;
        if (emulationMode != 0) {
            engines = perVlanRecords && perVlanRecords[0] != nullptr ? &perVlanRecords[0]->circuits : &kNoCircuits;
        }
        CompleteSynchronization(*engines, " Generating LSDBSync event from ReceiveLSP : non self originated : \n");
    }
}

void EISISLinkStateDB::InstallReceivedLsp(EISISStateMachine& engine, EIsisLSP& received, size_t target,
                                          bool mgroupPdu)
{
    if (storeHeadersOnly && !(gracefulRestart && restartMode == 3)) {
        EISISBaseLinkState* header = NewLspPdu(mgroupPdu);
        header->CopyHeader(*received.GetPdu());
        // The contents are not kept, the octets are: a neighbour that asks
        // for the LSP gets it as it arrived (ISO 10589 7.3.15, 7.3.17).
        if (received.GetPdu()->WriteReceivedOctets(scratchBlob)) {
            header->KeepReceivedOctets(scratchBlob.GetData(), scratchBlob.GetSize());
        }
        received.pdu = EmProto_ECountedRef<EISISBaseLinkState>(header);
        received.encoded = true;
        received.headersOnly = true;
    } else {
        received.headersOnly = false;
        // In the DCE emulation only the MGROUP PDUs carry what is learned.
        // The older copy is still in the store while this runs.
        if (!(emulationMode == 1 && !mgroupPdu)) ProcessReceivedLspContents(received);
    }

    std::vector<EIsisLSP>& store = GetStore(mgroupPdu);
    EIsisLSP& stored = store[target];
    stored.pdu = received.pdu;
    stored.encoded = received.encoded;
    stored.headersOnly = received.headersOnly;
    stored.placeholder = false;

    const uint16_t remaining = stored.GetPdu()->GetRemainingLifetime();
    const uint32_t now = static_cast<uint32_t>(EGetTickCount());
    if (remaining > 0) {
        if (mgroupPdu) {
            CancelPurgedMgroupPduRemoval(stored);
            ScheduleMgroupPduPurge(now + remaining * 1000u, stored);
        } else {
            CancelPurgedLspRemoval(stored);
            ScheduleLspPurge(now + remaining * 1000u, stored);
        }
    } else {
        // A purge keeps a pending aging entry; the removal comes first.
        const uint32_t due = now + static_cast<uint32_t>(zeroAgeLifetime) * 1000u;
        if (mgroupPdu) {
            ScheduleMgroupPduRemoval(due, stored);
        } else {
            ScheduleLspRemoval(due, stored);
        }
    }

    // Flooding on the other circuits, acknowledgement on the receiving one
    // (ISO 10589 7.3.16.4 b).
    auto floodTable = [&](std::vector<CircuitNeighborRecord*>& table) {
        for (CircuitNeighborRecord* record : table) {
            if (record == nullptr || record->stateMachine == nullptr || record->stateMachine == &engine) continue;
            ChangeFlag(*record->stateMachine, kSetSrm, stored, mgroupPdu);
            ChangeFlag(*record->stateMachine, kClearSsn, stored, mgroupPdu);
        }
    };
    auto acknowledge = [&]() {
        ChangeFlag(engine, kClearSrm, stored, mgroupPdu);
        if (IsPointToPoint(engine)) ChangeFlag(engine, kSetSsn, stored, mgroupPdu);
    };
    if (emulationMode == 1) {
        // Each VLAN's circuits, the receiving circuit acknowledging after
        // each: not at all while no VLAN record exists.
        if (!perVlanRecords) return;
        for (unsigned vlan = 0; vlan < kVlanCount; ++vlan) {
            DCETopologyState* record = perVlanRecords[vlan];
            if (record == nullptr) continue;
            floodTable(record->circuits);
            acknowledge();
        }
        return;
    }
    if (std::vector<CircuitNeighborRecord*>* table = GetCircuitTable(0)) floodTable(*table);
    acknowledge();
}

void EISISLinkStateDB::HandleSelfOriginatedLSPs(EISISStateMachine&, EIsisLSP& received)
{
    const EIsisLspId id = received.GetLspId();
    // Looked up among the LSPs whatever the PDU kind: what is collected is
    // purged as an LSP when the restart completes.
    if (FindLsp(id, false) == lspStore.lspList.end()) {
        restartSync.KeepStale(id, received);
    }
    DeleteExpectedLsp(id);
    CompleteSynchronization(circuits, " Generating LSDBSync event from HandleSelfOriginatedLSPs: \n");
}
