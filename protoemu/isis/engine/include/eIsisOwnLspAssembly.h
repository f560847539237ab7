// EIsisOwnLspAssembly: the assembly of the router's own LSP fragments in
// one level's database: a CLV is placed in one of its originator's
// fragments by its order rank (gap refill, spill, split, compaction at
// fragment 255), taken out with a purge of the fragments it empties
// (ISO 10589 7.3.16.4: a purge is a header-only copy with lifetime 0),
// replaced in place, and the configured records that point into the
// fragments are freed before a rebuild. It is a part the database is made
// of; the store, the timers and the circuits are the database's.
//
// Threads: the dispatcher thread of the database only; no lock of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "eComponentId.h"
#include "eISISClv.h"
#include "eISISLinkState.h"
#include "eIsisCircuitNeighborRecord.h"
#include "eIsisLSP.h"
#include "eIsisLearnedTables.h"
#include "eIsisLspId.h"
#include "eIsisOwnLspFwd.h"

class EISISLinkStateDB;
class EISISRouter;
class EISISStateMachine;
class EIsisOwnLspRun;
struct EIsisContentView;
struct NetworkRangeRecord;

class EIsisOwnLspAssembly {
public:
    explicit EIsisOwnLspAssembly(EISISLinkStateDB& database) : db(database) {}
    EIsisOwnLspAssembly(const EIsisOwnLspAssembly&) = delete;
    EIsisOwnLspAssembly& operator=(const EIsisOwnLspAssembly&) = delete;
    virtual ~EIsisOwnLspAssembly();

    // The store entry part of an own fragment.
    static EIsisLSP& LspEntryOf(EIsisOwnLsp* fragment);
    // Places a CLV in one of the originator's fragments by its order rank,
    // fills the handle, reinstalls and floods what changed; false when it
    // could not be placed (the handle then stays empty).
    bool AddClvToLsp(const EIsisPseudonodeId& originator, EIsisClvHandle* handle, const EISISClvPtr& clv,
                     bool isMgroup);
    // A new fragment with this CLV at `position` of the own list; returns
    // its position.
    size_t CreateLspFragment(size_t position, const EIsisLspId& id, EIsisClvHandle* handle, const EISISClvPtr& clv,
                             bool isMgroup);
    // An originator's CLVs, in the order they come: what placing them one
    // by one with AddClvToLsp gives, made at once when the originator has
    // no fragment yet and one fragment holds them all (one PDU, one
    // install). False, nothing placed, otherwise: the caller places them
    // one by one.
    struct PendingClv {
        EIsisClvHandle* handle = nullptr;
        EISISClvPtr clv;
        // The CLV's total length when the holder measured it already; 0:
        // not measured.
        uint32_t length = 0;
    };
    // withoutInstanceIdentifiers: the caller found LeadsWithInstanceIdentifiers
    // false for this build, so the new fragment is made without looking
    // the router up again (it would add no instance identifier).
    bool AddClvsToNewLsp(const EIsisPseudonodeId& originator, const std::vector<PendingClv>& clvs, bool isMgroup,
                         bool withoutInstanceIdentifiers = false);
    // True when new fragments lead with instance identifiers (RFC 8202 4).
    // `known`: the database's router as the caller holds it (a simulated
    // topology's owner), taken when its local ID is the one of the
    // database's path, so the server is not searched for it again.
    bool LeadsWithInstanceIdentifiers(const EISISRouter* known = nullptr) const;
    // Between these two, the LSP CLVs of an originator that has no fragment
    // yet are held back (AddClvToLsp answers true and leaves the handle
    // empty until the end) while one fragment holds them all, then placed
    // at once by AddClvsToNewLsp: what AddClvToLsp one by one would give.
    // The first CLV that one fragment would not hold places those held and
    // goes on one by one. Nothing is held for an originator that has
    // fragments, nor where every fragment leads with instance identifiers.
    void GatherNewLspClvs(const EIsisPseudonodeId& originator, const EISISRouter* known = nullptr);
    void PlaceGatheredClvs();
    // While a batch is open, a fragment whose PDU the batch made takes
    // further CLVs in place and is installed once when the batch closes
    // (the outermost close), not once per CLV. Batches nest.
    void OpenBatch();
    void CloseBatch();
    // Copy-on-write of a fragment's PDU: the fragment gets a private copy
    // (its handles re-pointed, both flags cleared), which is returned.
    EISISBaseLinkState* ReplaceLspPdu(EIsisOwnLsp* fragment, bool isMgroup);
    // Reinstalls a changed fragment in the store with a restarted lifetime
    // and floods it.
    void InstallOwnLsp(EIsisOwnLsp* fragment, uint16_t lifetime, bool isMgroup);
    // Shifts CLVs of a run whose last fragment is number 255 towards lower
    // numbers so that the CLV fits (positions in the own list).
    bool CompactLspFragments(size_t first, size_t last, const EIsisPseudonodeId& originator, EIsisClvHandle* handle,
                             const EISISClvPtr& clv, bool isMgroup);
    // After a split: the handle of the first part, taking the back
    // references of its entries; null when there is none.
    void SplitNeighborRefs(EIsisClvHandle* handle, EIsisClvHandle*& newHandle, uint32_t limit,
                           const EISISClvField& first);
    void SplitAddressRefs(EIsisClvHandle* handle, EIsisClvHandle*& newHandle, uint32_t limit,
                          const EISISClvField& first);
    void SplitRangeSliceRefs(EIsisClvHandle* handle, EIsisClvHandle*& newHandle, uint32_t limit,
                             const EISISClvField& first);
    // Takes the handle's CLV out of its fragment; a fragment left empty is
    // purged and (unless kept) freed. Returns the fragment's PDU or the
    // purge copy. The handle is not freed.
    EISISBaseLinkState* RemoveClv(EIsisClvHandle* handle, bool isMgroup, bool keepFragment);
    // Puts a header-only copy with lifetime 0 of the entry's LSP into the
    // store, floods it and schedules its removal; kind 2 unlinks it from
    // its network range. Returns the copy. `fragmentGoes`: the entry is an
    // own fragment freed right after, whose PDU, when only it and the store
    // hold it, becomes the purge itself (its CLVs dropped) in place of a
    // copy.
    EISISBaseLinkState* PurgeOwnLsp(EIsisLSP& entry, bool isMgroup, int kind, bool fragmentGoes = false);
    // The circuit stops being this router's DIS circuit: its pseudonode LSP
    // is withdrawn, or (not DIS) the store's LSPs of its LAN ID purged.
    void ResignPseudonode(EISISStateMachine& circuit);
    // Withdraw the neighbour CLV of a DCE VLAN's record or of the SPB
    // instance, with its circuits.
    void RemoveVlanNeighborClv(unsigned vlan);
    void RemoveSpbNeighborClv();
    // Withdraw the CLV that advertises a mapping-server entry or a BIER
    // sub-domain's prefixes, and its table entry.
    void RemoveIPv4MappingServerBinding(const EmProto_EComponentId& id);
    void RemoveIPv6MappingServerBinding(const EmProto_EComponentId& id);
    void RemoveBierSubDomain(const EmProto_EComponentId& id);
    // Withdraws a network range: the LSPs of its simulated routers are
    // purged, the CLVs it added to the router's LSPs removed. keepRecord
    // leaves the purges counted for the range, whose tracking then reports
    // `reportValue` once. 1 when withdrawn, 5 when no range has that id.
    int RemoveNetworkRange(const EmProto_EComponentId& id, bool keepRecord, uint32_t reportValue);
    // Purges every own LSP (or MGROUP PDU) of the range's routers and frees
    // those fragments with their handles.
    void PurgeNetworkRangeLsps(NetworkRangeRecord& record, bool keepRecord);
    void PurgeNetworkRangeMgroupPdus(NetworkRangeRecord& record);
    // The handle's CLV becomes newClv: in place when it fits its fragment,
    // else placed anew; false (the old CLV placed again) when it fits nowhere.
    bool ReplaceClv(EIsisClvHandle* handle, const EISISClvPtr& newClv, bool isMgroup);
    // Frees the own fragments, their handles and the configuration records
    // that point into them.
    void CleanupConfiguredLsps();
    // Frees the record of spbInstance.
    void DestroySpbInstance() EM_EXCLUDES(isisLearnedTables);
    // The steps the assembly is made of.
    friend class EIsisOwnLspRun;
    void InstallLspEntry(EIsisLSP& entry, uint16_t lifetime, bool isMgroup);
    // The same with the entry's store entry found already (or the store's
    // end when it has none), the store unchanged since.
    void InstallLspEntryAt(EIsisLSP& entry, uint16_t lifetime, bool isMgroup, std::vector<EIsisLSP>::iterator at);
    void TraceClvChange(const char* what, uint32_t type, const char* preposition, const EIsisLspId& id, bool isMgroup);
    void TraceLspEvent(const char* what, const EIsisLspId& id, bool isMgroup);
    void TraceAddFailure(const EISISClvField& clv);
    void LinkClv(EIsisOwnLsp* fragment, std::vector<EIsisClvHandle*>::iterator handleBefore,
                 EISISMessage::Iterator before, EIsisClvHandle* handle, const EISISClvPtr& clv);
    void UnlinkClv(EIsisClvHandle* handle);
    void InsertByRank(EIsisOwnLsp* fragment, EIsisClvHandle* handle, const EISISClvPtr& clv, bool beforeEqual);
    bool SplitIntoRun(EIsisOwnLspRun& run, size_t first, size_t last, EIsisClvHandle* handle, const EISISClvPtr& clv,
                      bool isMgroup);
    void AddInstanceIdentifierClvs(EIsisOwnLsp* fragment);
    // The steps of a new fragment: its PDU with the instance identifiers
    // (traced by the caller), then (its CLVs linked) its place in the own list, its sequence number,
    // install and refresh.
    EIsisOwnLsp* NewFragment(const EIsisLspId& id, bool isMgroup, bool withoutInstanceIdentifiers = false);
    void EnlistNewFragment(size_t position, EIsisOwnLsp* fragment, bool isMgroup);
    void DropUnplacedHandle(EIsisClvHandle* handle, const EISISClvPtr& clv);
    EISISBaseLinkState* DestroyEmptyFragment(EIsisOwnLsp* fragment, bool isMgroup, bool keepFragment);
    void PurgeNetworkRangeFragments(NetworkRangeRecord& record, bool isMgroup, int kind);
    bool ShiftLspFragments(size_t first, size_t last, EIsisClvHandle* handle, const EISISClvPtr& clv, bool isMgroup);
    static void ReleaseCircuitRecords(std::vector<CircuitNeighborRecord*>& table);
    void RemoveNeighborClv(std::vector<CircuitNeighborRecord*>& table, EIsisClvHandle*& handle);
    void RemoveTableClv(std::map<EmProto_EComponentId, EIsisClvHandle*>& table, const EmProto_EComponentId& id);
    // Purges (lifetime 0, flooded) and frees every own fragment of a
    // simulated router; the topology's record is its owner's to update.
    // hint: where the last call found its system's fragments (updated), for
    // systems taken out in order.
    void PurgeSystemFragments(const EIsisRouterId& systemId, bool isMgroup, int kind, size_t* hint = nullptr);
    // The purge of a system's fragments without taking them out of the own
    // list: their positions [first, last) (the search starts at `hint`).
    std::pair<size_t, size_t> PurgeSystemRun(const EIsisRouterId& systemId, bool isMgroup, int kind, size_t hint);
    // Frees an own fragment that has left (or is about to leave) its list,
    // with its handles.
    static void FreeFragment(EIsisOwnLsp* fragment);

    // The size own fragments are built to: the router's setting, lowered
    // when an interface that comes up carries less (its MTU less the LLC
    // header).
    int32_t maxLspSize = 1492;

private:
    // The database's view its steps work through: made at the first step
    // (the database is whole by then) and kept, as its members are
    // references that a view made later would bind the same. Read inline,
    // as every step asks for it.
    const EIsisContentView& View() const
    {
        if (m_view != nullptr) return *m_view;
        return MakeView();
    }
    const EIsisContentView& MakeView() const;

    // A fragment the open batch changed, with the PDU the batch gave it.
    struct BatchedFragment {
        EIsisLspId id;
        const EIsisOwnLsp* fragment = nullptr;
        const EISISBaseLinkState* pdu = nullptr;
        bool isMgroup = false;
        // Installed as it is when it was enlisted, and not changed since.
        bool installed = false;
    };
    // The PDU the open batch made for this fragment, still its own: CLVs go
    // into it in place.
    bool BatchOwnsPdu(const EIsisOwnLsp* fragment) const;
    BatchedFragment& BatchFragment(EIsisOwnLsp* fragment, bool isMgroup);
    // Whether installing a fragment installed unchanged before would
    // change nothing now (see CloseBatch).
    bool InstallWouldRepeat(const EIsisOwnLsp& fragment, uint16_t lifetime, bool isMgroup) const;

    // The CLVs held back so far placed one by one; holding ends.
    void PlaceHeldClvsOneByOne();

    EISISLinkStateDB& db;
    mutable EIsisContentView* m_view = nullptr;
    int m_batchDepth = 0;
    std::vector<BatchedFragment> m_batched;
    // The originator whose CLVs are held back, and the held CLVs with
    // their length and that of an empty fragment.
    bool m_holding = false;
    EIsisPseudonodeId m_heldOriginator;
    std::vector<PendingClv> m_held;
    uint64_t m_heldLength = 0;
    uint32_t m_heldEmptySize = 0;
    // Where the last search of an own list (and of the MGROUP list) for an
    // originator's run found it: the steps of one new fragment look for the
    // same place, and a rebuild's next originator mostly follows it. Only a
    // guess, checked before it is used.
    size_t m_ownPlace[2] = {SIZE_MAX, SIZE_MAX};
    // AddClvsToNewLsp's ranks and their CLVs' order, kept for their room.
    std::vector<uint32_t> m_newRanks;
    std::vector<size_t> m_newOrder;
    // While a range's nodes are purged, the refresh timers of their
    // fragments, taken out together at the end (CancelMany); null
    // otherwise.
    std::vector<EIsisLspId>* m_deferredRefreshCancels = nullptr;
    std::vector<EIsisLspId> m_refreshCancels;
    // While a range's nodes are made (DeferRemovalCancels to
    // FlushRemovalCancels), the purge removals their new fragments
    // supersede, taken out together at the end; taken out at once before
    // any removal is scheduled in between.
    bool m_deferringRemovalCancels = false;
    std::vector<EIsisLspId> m_removalCancels;

public:
    // The removal-timer cancels of new fragments gathered from here to
    // FlushRemovalCancels and done in one pass (nothing else reads the
    // removal queue in between: its tick does not run inside a change).
    void DeferRemovalCancels();
    void FlushRemovalCancels();
    // The gathered cancels done, and the gathering ended.
    void EndRemovalCancels();
};
