// EIsisStoredLsps: the LSP store of one level's database and its timers
// (ISO 10589 7.3.16): every LSP (and, in the DCE emulation, every MGROUP
// PDU) of the level by LSP id, the router's own fragments, the comparison of
// two copies, flooding an entry to the circuits, the LSP and group
// statistics the store feeds, and the refresh, purge and removal queues that
// the tick works. It is a part the database is made of; the circuits, the
// engines and the timers' delivery are the database's.
//
// Threads: the dispatcher thread of the database changes the store and the
// queues, and the engines call back into them from that same delivery, so
// they carry no lock. lsdbLock guards what the handler's report threads read
// (hostNames, processedLspContents, the circuit report and the layer-2
// tables, eIsisLearnedTables.h); it is not re-entrant, and nothing that
// holds it calls out to code that may take it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "eCountedPtr.h"
#include "eIsisCircuitReport.h"
#include "eISISLinkState.h"
#include "eIsisCircuitNeighborRecord.h"
#include "eIsisLSP.h"
#include "eIsisLearnedTables.h"
#include "eIsisLspId.h"
#include "eIsisLspStore.h"
#include "eIsisLspTimers.h"
#include "eIsisOwnFragments.h"
#include "eIsisOwnLspFwd.h"
#include "eLspTimerQueue.h"
#include "ePortable.h"
#include "eThreadSafety.h"

class EISISLinkStateDB;
struct EIsisFloodingView;
class EEventIsValidObject;
class EEventDataSendResponseToNSM;
class EISISClvRouterCapability;

// A system's entry of hostNames.
struct HostNameRecord {
    std::string hostName;            // from its LSPs; empty until learned
    uint32_t extendedCircuitId = 0;  // from the three-way adjacency CLV (240) of its hellos
    bool pointToPoint = false;       // made or refreshed by a point-to-point adjacency
};

// What was learned from one received LSP: the copy it was learned from.
struct ProcessedLspContent {
    uint32_t sequenceNumber = 0;
    uint16_t checksum = 0;
    EmProto_ECountedRef<EISISBaseLinkState> pdu;
    uint32_t receivedTime = 0;  // tick of the copy's reception
};

class EIsisStoredLsps {
public:
    explicit EIsisStoredLsps(EISISLinkStateDB& database) : db(database) {}
    EIsisStoredLsps(const EIsisStoredLsps&) = delete;
    EIsisStoredLsps& operator=(const EIsisStoredLsps&) = delete;
    virtual ~EIsisStoredLsps();

    // Result of CompareLsp.
    enum LspAge : int { kFirstNewer = 1, kSame = 2, kSecondNewer = 3 };

    // --- LSP store ----------------------------------------------------------------
    std::vector<EIsisLSP>& GetStore(bool isMgroup) { return lspStore.Of(isMgroup); }
    EIsisOwnFragments::List& GetOwnList(bool isMgroup) { return ownFragments.Of(isMgroup); }
    static std::vector<EIsisLSP>::iterator LowerBoundByLspId(std::vector<EIsisLSP>::iterator first,
                                                             std::vector<EIsisLSP>::iterator last,
                                                             const EIsisLspId& id);
    static std::vector<EIsisLSP>::iterator UpperBoundByLspId(std::vector<EIsisLSP>::iterator first,
                                                             std::vector<EIsisLSP>::iterator last,
                                                             const EIsisLspId& id);
    // The store entry of exactly this id, or the end of the store.
    std::vector<EIsisLSP>::iterator FindLsp(const EIsisLspId& id, bool isMgroup);
    // Puts the entry at its place: a new id is inserted (and counted into the
    // LSP statistics), an id already stored takes the new entry in place of
    // the old one. Returns the entry's position.
    std::vector<EIsisLSP>::iterator InsertLsp(const EIsisLSP& entry, bool isMgroup);
    // Erases the entry of exactly this id (uncounting it); false when absent.
    bool RemoveLsp(const EIsisLspId& id, bool isMgroup);
    // Which copy is newer (ISO 10589 7.3.16): kFirstNewer, kSame, kSecondNewer.
    static int CompareLsp(const EIsisLSP& a, const EIsisLSP& b);
    // The store entry of the id for sending, re-encoded first when its
    // encoded flag is clear; an empty entry when absent.
    EIsisLSP GetLspForTransmit(const EIsisLspId& id);
    EIsisLSP GetMgroupLspForTransmit(const EIsisLspId& id);
    // True when the own list holds a fragment of this system id, whatever its
    // pseudonode and fragment numbers.
    bool HasLsp(const EIsisLspId& id, bool isMgroup);
    // True for an LSP of a system of the router's own: one the own list
    // holds (HasLsp), or one the router's configuration names, enabled or
    // not: the router itself and the nodes of its simulated topologies and
    // grids (ISO 10589 7.3.16.1: a copy of such an LSP that the router does
    // not originate is purged).
    // `mayRead`: the configured systems may be read from the configuration
    // (under its lock) when a change made them stale; a caller that may hold
    // that lock takes the ones read last.
    bool IsOwnSystem(const EIsisLspId& id, bool isMgroup, bool mayRead = true);
    // The configuration changed: the configured systems are read again once
    // the change is applied (ReadConfiguredSystems), or at the next
    // IsOwnSystem that may read.
    void ForgetConfiguredSystems() { configuredSystemsRead = false; }
    void ReadConfiguredSystems();
    // The own fragment of exactly this id: true and its position.
    bool FindLspInfo(const EIsisLspId& id, EIsisOwnFragments::List::iterator& out, bool isMgroup);
    // Marks the entry for sending on every circuit of the emulation mode.
    void FloodLsp(EIsisLSP& lsp, bool isMgroup);
    // Whether FloodLsp would flag the LSP on no circuit at all.
    bool FloodReachesNoCircuit(const EIsisLSP& lsp, bool isMgroup);
    // Every LSP of the store, in store order (a temporary designated IS
    // while the designated IS restarts, RFC 5306 section 3.2.2).
    void FloodAllLsps();
    // Every own fragment keeps its CLVs in non-decreasing rank.
    bool IsLspListOrdered(bool isMgroup);
    // The circuit table of a topology index: in mode 0 index 0 is circuits
    // and index 1 mtCircuits; the layer-2 modes keep theirs in their state.
    // Null when the mode has no such table (yet).
    std::vector<CircuitNeighborRecord*>* GetCircuitTable(unsigned index);
    // Adds a signed delta to the LSP-count statistics of the level: statistic
    // 8 or 9 of statList and the engines' LSP statistic, or the pending count
    // of the level while no engine is attached.
    void UpdateLspStatistics(int32_t delta);
    // Counts (kind 1) or uncounts (any other kind) the group and MAC records
    // a learned PDU carries.
    void UpdateGroupStatistics(const EISISBaseLinkState& pdu, int kind);

    // --- timer queues ---------------------------------------------------------------
    void ScheduleLspRemoval(uint32_t due, EIsisLSP& lsp);
    void ScheduleLspRefresh(uint32_t due, EIsisLSP& lsp);
    void ScheduleLspPurge(uint32_t due, EIsisLSP& lsp);
    void ScheduleMgroupPduRemoval(uint32_t due, EIsisLSP& lsp);
    void ScheduleMgroupPduRefresh(uint32_t due, EIsisLSP& lsp);
    void ScheduleMgroupPduPurge(uint32_t due, EIsisLSP& lsp);
    void CancelPurgedLspRemoval(EIsisLSP& lsp);
    void CancelLspPurge(EIsisLSP& lsp);
    void CancelMgroupPduPurge(EIsisLSP& lsp);
    void CancelPurgedMgroupPduRemoval(EIsisLSP& lsp);
    // True when the timer queues' changes are traced, one line each (a
    // batch of them then goes one by one, so the lines stay in order).
    bool TracesTimers();

    // Every hold of lsdbLock that reaches the layer-2 tables goes through
    // these: the tables are known to the analysis by the stand-in taken
    // with it.
    void LockLsdb() EM_ACQUIRE(lsdbLock, isisLearnedTables)
    {
        lsdbLock.Lock();
        isisLearnedTables.Take();
    }
    void UnlockLsdb() EM_RELEASE(lsdbLock, isisLearnedTables)
    {
        isisLearnedTables.Give();
        lsdbLock.Unlock();
    }

    // --- BGP-LS and PCEP reports of received LSPs, under lsdbLock (the rest: eIsisBgpLsReports.h) ---
    // The NLRIs of a processed received LSP, one message each: in the mode
    // and for the request given (unsolicited and none on receipt). The
    // gates and lookups are this database's.
    void ExportLspContents(const EISISBaseLinkState& pdu, int mode, const EEventDataSendResponseToNSM* request,
                           bool onReceipt) EM_REQUIRES(lsdbLock);
    void SendWithdrawnLSPInfoToPCEP(const EISISBaseLinkState& pdu) EM_REQUIRES(lsdbLock);
    // Every processed received LSP reported to PCEP in one report, the
    // labels over the device under test's router capability as it now is;
    // nothing without it.
    void SendLearnedToPcep(uint32_t threadIndex) EM_REQUIRES(lsdbLock);
    // The records PCEP was sent of learned prefix SIDs carry the labels
    // that the device under test's SRGB gives their indexes. `dut`: its
    // router capability as it now is. True when an index gets another
    // label over it than over the SRGB the records were last reported
    // over, which SendLearnedToPcep then mends; else the records go on over
    // it. Unknown now or before, nothing moved that a report could mend.
    bool PcepLabelsMoved(const std::optional<EISISClvRouterCapability>& dut) EM_REQUIRES(lsdbLock);
    // A copy stopped counting (purged, aged out, removed): when that moved
    // the device under test's labels, every learned LSP is reported again,
    // as a received copy that moves them has it. Nothing without a PCEP
    // client.
    void ReportLearnedWhenDutLabelsMoved() EM_REQUIRES(lsdbLock);
    // The router capability of a learned system (SystemRouterCapability,
    // with `arriving` taken in): in mode 0 with circuits the first
    // adjacency's system's (none without one), else the given system's
    // (system 0 without one); none unless SR without SRv6 is on.
    std::optional<EISISClvRouterCapability> FindNeighborRouterCapability(
        const EIsisRouterId* systemId, const EISISBaseLinkState* arriving = nullptr) const EM_REQUIRES(lsdbLock);
    // What the router capability CLVs of a system's indexed LSPs carry
    // together (EISISClvRouterCapability::TakeLater), those of its
    // fragments in fragment order: `arriving`, a copy about to be indexed,
    // in place of the indexed copy of its id. Pseudonode LSPs describe no
    // router, and a copy whose lifetime ran out is no longer used (ISO
    // 10589 7.3.16.4), so neither gives anything. None when no copy
    // carries one.
    std::optional<EISISClvRouterCapability> SystemRouterCapability(const EIsisRouterId& system,
                                                                   const EISISBaseLinkState* arriving = nullptr) const
        EM_REQUIRES(lsdbLock);
    // The node NLRI of a system's indexed fragment 0 sent again on receipt,
    // its router capability with `arriving` (another of its fragments)
    // taken in, after that fragment changed what the capability carries.
    void ExportSystemNode(const EIsisRouterId& system, const EISISBaseLinkState& arriving) EM_REQUIRES(lsdbLock);

    // Every LSP and MGROUP PDU of the level, by LSP id.
    EIsisLspStore lspStore;
    // The router's own fragments of the level, by LSP id; owned.
    EIsisOwnFragments ownFragments;
    // The refresh, purge and removal queues of the stored LSPs, and the tick
    // that works them.
    EIsisLspTimers lspTimers;
    EEventIsValidObject* lspTimerTick = nullptr;
    int32_t lspLifetime = 1200;
    int32_t lspRefreshInterval = 900;
    int32_t zeroAgeLifetime = 60;
    bool storeHeadersOnly = true;
    // Only LSPs of systems this database originates are flooded (on by
    // default; learned LSPs are not passed on).
    bool floodOwnLspsOnly = true;
    // The system ids of the router's configuration (IsOwnSystem), read
    // from the configuration when first needed after a change.
    std::set<EIsisRouterId> configuredSystems;
    bool configuredSystemsRead = false;
    // The counts of the store, and of the level while no engine is attached.
    int32_t lspCount = 0;
    int32_t mgroupPduCount = 0;
    int32_t pendingL1LspCount = 0;
    int32_t pendingL2LspCount = 0;
    bool countLspsInStatistics = true;
    EmProto_ELock lsdbLock;
    std::map<EIsisRouterId, HostNameRecord> hostNames EM_GUARDED_BY(lsdbLock);
    std::map<EIsisLspId, ProcessedLspContent> processedLspContents EM_GUARDED_BY(lsdbLock);
    EIsisCircuitReport circuitReport EM_GUARDED_BY(lsdbLock);
    // The {first label, size} ranges of the device under test's SRGB, a
    // range that carries on where the one before it ends merged with it,
    // that PCEP's records were last reported over (PcepLabelsMoved); none
    // before the first.
    std::optional<std::vector<std::pair<uint32_t, uint32_t>>> pcepDutLabels EM_GUARDED_BY(lsdbLock);

protected:
    friend class EISISLinkStateDB;
    friend class EIsisSnps;
    // The tick (eISISLinkStateDBTimers.cpp).
    void RunTick();
    void RemoveDueLsps(ELspTimerQueue& queue, uint32_t now, bool isMgroup);
    void AgeDueLsps(ELspTimerQueue& queue, uint32_t now, bool isMgroup);
    void RefreshDueLsps(ELspTimerQueue& queue, uint32_t now, bool isMgroup);
    void ScheduleIn(ELspTimerQueue& queue, uint32_t due, EIsisLSP& lsp, const char* text, const char* what);
    void CancelIn(ELspTimerQueue& queue, EIsisLSP& lsp, const char* text);
    void CountStoreChange(bool isMgroup, int32_t delta);
    EIsisLSP TransmitLookup(const EIsisLspId& id, bool isMgroup);

private:
    // The database's view, made at the first step and kept (its members
    // are references: a view made later would bind the same).
    const EIsisFloodingView& View();

    EISISLinkStateDB& db;
    EIsisFloodingView* m_view = nullptr;
};
