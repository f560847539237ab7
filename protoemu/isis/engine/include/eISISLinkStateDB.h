// EISISLinkStateDB: the IS-IS link-state database of one emulated router at
// one level (ISO 10589 7.3). It keeps every LSP of its level that the router
// originates or learns (and, in the DCE emulation, every MGROUP PDU), the
// router's own fragments with the CLVs built from configuration, the timer
// queues that refresh, age out and remove LSPs, and it is the event listener
// through which the handler's dispatcher drives the router's interface
// engines of that level.
//
// The database is made of parts, each a base class in a header of its own
// with the state only it uses, reaching the rest through the database:
// eIsisSimulatedTopologies.h, eIsisLayer2Content.h, eIsisBgpLsReports.h,
// eIsisNetworkRanges.h, eIsisRouteRanges.h, eIsisCustomTlvs.h,
// eIsisNeighbours.h, eIsisSrv6Items.h, eIsisInterfaceAddresses.h,
// eIsisConfiguredContent.h, eIsisOwnPdus.h, eIsisSnps.h, eIsisReception.h,
// eIsisLearnedLabels.h and eIsisOperations.h (one part calls another through
// the database as well).
//
// Threads: one event at a time arrives through ProcessEvent on a dispatcher
// thread of the handler's event generator; the engines call back into the
// database from that same delivery, so the stores and queues carry no lock.
// lsdbLock guards what the handler's report threads read (hostNames,
// processedLspContents and the layer-2 tables); it is not re-entrant. Lock
// order: restartSync.t3Lock before floodLock.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "eBlob.h"
#include "eComponentId.h"
#include "eCountedPtr.h"
#include "eEventData.h"
#include "eEventIsValidObject.h"
#include "eEventListener.h"
#include "eIPAddress.h"
#include "eIPMaskedAddress.h"
#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"
#include "eISISClvRouterCap.h"
#include "eISISLayer2PortData.h"
#include "eISISLinkState.h"
#include "eIsisBgpLsExport.h"
#include "eIsisBgpLsReports.h"
#include "eIsisConfiguredContent.h"
#include "eIsisCustomTlvs.h"
#include "eIsisInterfaceAddresses.h"
#include "eIsisLSP.h"
#include "eIsisLayer2Content.h"
#include "eIsisLearnedLabels.h"
#include "eIsisLspId.h"
#include "eIsisLspStore.h"
#include "eIsisLspTimers.h"
#include "eIsisNeighbours.h"
#include "eIsisNetworkRanges.h"
#include "eIsisOwnFragments.h"
#include "eIsisOwnLspFwd.h"
#include "eIsisOperations.h"
#include "eIsisOwnPdus.h"
#include "eIsisPcepReport.h"
#include "eIsisPseudonodeState.h"
#include "eIsisReception.h"
#include "eIsisRestartSync.h"
#include "eIsisRouteRanges.h"
#include "eIsisSimulatedTopologies.h"
#include "eIsisSnpEntry.h"
#include "eIsisSnps.h"
#include "eIsisSrv6Items.h"
#include "eLspTimerQueue.h"
#include "ePortable.h"
#include "eThreadSafety.h"
#include "eTrafficEngineeringData.h"

class EPort;
class ELSProtocolHandler;
class EmProto_EStatList;
class EmProto_ETrace;
class OvOSSendRecvThread;
class EISISRouter;
class EISISRouterCustomTLVs;
class EISISServer;
class EISISNetworkTopologyNode;
class EISISL3NetworkTopologyLinkNodeData;
class EISISNetworkTopologyNodeData;
class EISISL2NetworkTopologyData;
class EISISL2NodeTopologyRange;
class EISISL2NodeInterestedVLANRange;
class EISISSPBNetworkTopologyData;
class EISISNetworkTopology;
class EISISNetworkTopologyLinkNode;
class EISISClvMTAwareCapability;
class EmProto_EMACAddress;
class EISISUnicastMacRange;
class EISISMulticastMacRange;
class EISISGroupRange;
class EISISL2InterestedVLANRanges;
class EISISStateMachine;
class IsisRouterStatsNode;
class EISISSRv6AdjSID;
class EISISRouterFlexAlgo;
class EISISInterfaceFlexAlgoApps;
class EISISSRv6LocatorEntry;
class EEventDataCommand;
class EEventDataISIS;
class EEventDataISISInterface;
class EEventDataBFDLinkDown;
class EEventDataEventScheduler;
class EEventDataSendResponseToNSM;
class EEventDataLSDBClientRegisterEvent;
class EEventSRLabelRequest;
class EGenericTlvField;
class EISISL2TopologyRanges;
class EISISSPBTopologyRanges;
class ELSInterface;
class EISISInterface;
class EISISRouteRange;
class EISISSRMappingServer;
class EISISBierSubDomain;
class EISISNSMMessageHandler;
class EISISNetworkTopology;
class EISISNetworkTopologyLinkNode;
class EISISNetworkTopologyRtrLink;
class EISISL3NetworkTopologyLinkNodeData;
class EISISL3NetworkTopologyNodeData;
// Simulated topologies: the topology data of layer 3 and the SR labels reported to NSM.
class EISISL3NetworkTopologyData;
struct EISISSRPrefixEntry;
struct LinkIsReachClvs;
struct LinkAddressClvs;
struct SimulatedLinkSide;
struct SimulatedLinkOwner;
struct ov_bgp_ls_info_context;

// Own fragments and the tickets by which callers own their CLVs are named
// in eIsisOwnLspFwd.h, defined in eISISOwnLsp.h.
// The records by which the database remembers which CLVs carry which
// configured or learned thing.
struct InterfaceAddressRecord;
struct InterfaceAddressItem;
struct RouteRangeRecord;
struct RouteRangeSlice;
struct NetworkRangeRecord;
struct L2RangeRecord;
struct L2RangeItem;
struct SpbInstanceRecord;
struct GridNeighborAccumulator;
struct GridAddressAccumulator;
class EIsisGrid;
class EISISL2Grid;
class EISISSPBMNetworkRange;
class EISISSPBMNodeTopologyRange;
class EISISSPBBaseVIDRange;
class EISISSPBISidRanges;
class EISISSPBNodeBaseVIDRange;
// Layer-2 and simulated-topology state (eISISLayer2State.h).
struct DCETopologyState;
struct TRILLState;
struct L2NicknameEntry;
struct RBridgeEntry;
struct TopologyRecord;

// One adjacency as the router's LSPs advertise it; owned by the circuit
// table that holds it, which is sorted by neighbour id.
struct CircuitNeighborRecord {
    EIsisPseudonodeId neighborId;
    EISISStateMachine* stateMachine = nullptr;  // the circuit's engine; not owned
    EIsisClvHandle* clvHandle = nullptr;        // the neighbour CLV carrying the entry
    uint32_t adjacencyValue = 0;                // copied from the engine for the adjacency SID
    // The SRLG CLV (RFC 5307 1.3) of a point-to-point adjacency; replaced
    // with every rebuild of the neighbour CLV, withdrawn with the record.
    EIsisClvHandle* srlgHandle = nullptr;
};

// A system's entry of hostNames.
struct HostNameRecord {
    std::string hostName;            // from its LSPs; empty until learned
    uint32_t extendedCircuitId = 0;  // from the three-way adjacency CLV (240) of its hellos
    bool pointToPoint = false;       // made or refreshed by a point-to-point adjacency
};

// Prefixes ordered by address, then prefix length.
struct EIsisMaskedAddressLess {
    bool operator()(const EmProto_EIPMaskedAddress& a, const EmProto_EIPMaskedAddress& b) const
    {
        if (a < b || b < a) return a < b;
        return a.GetPrefixLength() < b.GetPrefixLength();
    }
};

// What was learned from one received LSP: the copy it was learned from.
struct ProcessedLspContent {
    uint32_t sequenceNumber = 0;
    uint16_t checksum = 0;
    EmProto_ECountedRef<EISISBaseLinkState> pdu;
    uint32_t receivedTime = 0;  // tick of the copy's reception
};

class EISISLinkStateDB : public EEventListener,
                         public EIsisSimulatedTopologies,
                         public EIsisLayer2Content,
                         public EIsisBgpLsReports,
                         public EIsisNetworkRanges,
                         public EIsisRouteRanges,
                         public EIsisCustomTlvs,
                         public EIsisNeighbours,
                         public EIsisSrv6Items,
                         public EIsisInterfaceAddresses,
                         public EIsisConfiguredContent,
                         public EIsisOwnPdus,
                         public EIsisSnps,
                         public EIsisReception,
                         public EIsisLearnedLabels,
                         public EIsisOperations {
public:
    // Event kinds the handler posts to the database.
    enum EventKind : uint16_t {
        kEventStart = 3,
        kEventStop = 4,
        kEventAdd = 5,
        kEventRemove = 6,
        kEventDestroy = 7,
        kEventTimer = 8,
        kEventReceivedPdu = 15,
        kEventInterfaceUp = 19,
        kEventInterfaceListener = 20,
        kEventScheduler = 21,
        kEventBfdLinkDown = 22,
        kEventEdit = 28,
        kEventBgpLsRequest = 47,
        kEventClientRegister = 48,
        kEventClientDeregister = 49,
        kEventBgpSrv6Add = 50,
        kEventBgpSrv6Remove = 51,
        kEventSrLabelRequest = 52,
        kEventEngineAdd = 501,
    };
    // Timer kinds of the database's own timers.
    enum TimerKind : uint32_t {
        kTimerT2 = 1,
        kTimerT3 = 2,
        kTimerExpectedLsp = 3,
        kTimerLspTick = 4,
    };
    // Result of CompareLsp.
    enum LspAge : int { kFirstNewer = 1, kSame = 2, kSecondNewer = 3 };
    // What the database knows of the device under test's IPv6
    // multi-topology support (RFC 5120), learned from its hellos.
    enum Ipv6MtState : int32_t { kIpv6MtUnknown = 1, kIpv6MtSupported = 2, kIpv6MtNotSupported = 3 };
    // Bits of clientFlags.
    static constexpr uint32_t kPcepRegistered = 0x1;
    static constexpr uint32_t kLsdbClient = 0x2;
    static constexpr uint32_t kCommandFlag = 0x4;

    static constexpr unsigned kVlanCount = 4096;
    // Statistics of the handler's list and of the engines the database
    // counts its LSPs into, per level.
    static constexpr int32_t kStatL1Lsps = 8;
    static constexpr int32_t kStatL2Lsps = 9;
    static constexpr int kEngineStatL1Lsps = 5;
    static constexpr int kEngineStatL2Lsps = 13;
    // Request kinds of the event-service requests the database answers.
    static constexpr uint32_t kRequestRouter = 13;
    static constexpr uint32_t kRequestInterface = 14;
    // Router edit id of the overload setting.
    static constexpr uint32_t kEditOverload = 16;

    // The payload of event 501: an engine that joins the database.
    class EEventDataISISSMAdd : public EEventData {
    public:
        explicit EEventDataISISSMAdd(const boost::shared_ptr<EISISStateMachine>& engine) : stateMachine(engine) {}
        EEventData* Clone() const override { return new EEventDataISISSMAdd(*this); }
        boost::shared_ptr<EISISStateMachine> stateMachine;
    };

    // For the router named by the first three elements of `componentId`
    // (the first interface's id followed by 1001 or 1002); builds the
    // router's own LSPs. `handlerEntry` is kept and not used.
    EISISLinkStateDB(ELSProtocolHandler* handler, EPort* port, void* handlerEntry, EmProto_EStatList* statList,
                     EmProto_ETrace* logger, OvOSSendRecvThread* sendRecvThread,
                     const std::vector<unsigned>& componentId, int level);
    ~EISISLinkStateDB() override;

    // --- listener ---------------------------------------------------------------
    bool ProcessEvent(EStateMachineEvent& event) override;
    void* GetEventKey(uint32_t kind) override { return Query(kind); }
    // The database itself for kinds 0 to 2, none otherwise.
    EISISLinkStateDB* Query(unsigned kind) { return kind <= 2 ? this : nullptr; }

    // --- timers -----------------------------------------------------------------
    // Arms a timer that posts event 8 with `kind` as its value after `ms`;
    // the handle is filled. Virtual: the test harness keeps timers itself.
    virtual void StartTimer(EEventIsValidObject*& handle, uint32_t kind, int ms, EEventData* data,
                            int32_t priority);
    virtual void CancelTimer(EEventIsValidObject*& handle);
    void CancelAllTimers();
    // Lets every engine go: each cancels its timers and forgets the
    // database (an engine still held elsewhere outlives it safely).
    void ReleaseEngines();
    // An event of one of the database's engines (a received frame) for the
    // handler's event generator; deleted when there is none. Virtual: the
    // test harness queues events itself.
    virtual void PostEngineEvent(EStateMachineEvent* event);
    // When started: cancels the timers and clears lsdbStarted.
    void Stop();

    // The restart synchronisation (RFC 5306 3.4) is complete: every LSP
    // expected has arrived.
    bool IsRestartSyncDone() const { return lsdbSynchronized; }
    // A helper's remaining time (RFC 5306 3.3.1): T3 restarts with it when
    // it ends earlier than T3 does.
    void UpdateT3(uint16_t seconds);

    // --- restart and start synchronisation (RFC 5306 3.3, 3.4) --------------------------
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
    // Every circuit's restart handshake is over; false without circuits.
    // Virtual: the tests hold the handshakes open.
    virtual bool AllRestartHandshakesDone();
    bool GetOverloadInZerothLsp() const { return overloadInZerothLsp; }
    void SetOverloadInZerothLsp(bool on) { overloadInZerothLsp = on; }

    // --- the expected-LSP table (RFC 5306 3.4) ----------------------------------------
    // An LSP a neighbour's CSNP announced while the router restarts or
    // starts; expected until it arrives or its announced lifetime ends.
    void AddExpectedLsp(const EIsisLspId& id, uint32_t sequenceNumber, uint16_t remainingLifetime);
    void DeleteExpectedLsp(const EIsisLspId& id);
    void ExpectedLspTimerExpiry();
    void ClearExpectedLsps();

    // --- what the engines hand over (ISO 10589 7.3.15) --------------------------------
    // The flags the database sets and clears on a circuit (FloodFlag of
    // eIsisSnps.h). Every flag change of the database goes through
    // ChangeFlag; virtual: the tests record them.
    virtual void ChangeFlag(EISISStateMachine& engine, FloodFlag flag, EIsisLSP& lsp, bool isMgroup);
    // What was learned from the LSP of the entry's id is withdrawn (the LSP
    // left the database, or a CSNP showed its copy to be corrupt).
    void ForgetLspContents(const EIsisLSP& entry);
    // Every `kPruneTicks`th tick: the handler may drop what it still holds
    // of LSPs that are gone. Virtual: the tests count the calls.
    static constexpr int32_t kPruneTicks = 1200;
    virtual void PruneLspReferences(bool isMgroup);

    // --- the engines' calls into the router's LSPs ----------------------------------

    // --- LSP store ----------------------------------------------------------------
    std::vector<EIsisLSP>& GetStore(bool isMgroup) { return lspStore.Of(isMgroup); }
    std::vector<EIsisOwnLsp*>& GetOwnList(bool isMgroup) { return ownFragments.Of(isMgroup); }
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
    bool FindLspInfo(const EIsisLspId& id, std::vector<EIsisOwnLsp*>::iterator& out, bool isMgroup);
    // Marks the entry for sending on every circuit of the emulation mode.
    void FloodLsp(EIsisLSP& lsp, bool isMgroup);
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

    // --- traces -----------------------------------------------------------------
    bool IsLogLevelEnabled(int level) const;
    void Log(int level, const std::ostringstream& text) const;
    void LogText(int level, const std::string& text) const;
    // " LSP List (n LSPs)" (or the MGROUP form) and one line per fragment.
    void TraceOwnLsps(bool isMgroup);

    void LockLsdb() EM_ACQUIRE(lsdbLock) { lsdbLock.Lock(); }
    void UnlockLsdb() EM_RELEASE(lsdbLock) { lsdbLock.Unlock(); }

    // Own-LSP assembly (eISISLinkStateDBAssembly.cpp)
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
    // its network range. Returns the copy.
    EISISBaseLinkState* PurgeOwnLsp(EIsisLSP& entry, bool isMgroup, int kind);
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
    void DestroySpbInstance();
    // The steps the assembly is made of.
    friend class EIsisOwnLspRun;
    void InstallLspEntry(EIsisLSP& entry, uint16_t lifetime, bool isMgroup);
    void TraceClvChange(const char* what, uint32_t type, const char* preposition, const EIsisLspId& id, bool isMgroup);
    void TraceLspEvent(const char* what, const EIsisLspId& id, bool isMgroup);
    void TraceAddFailure(const EISISClvField& clv);
    void LinkClv(EIsisOwnLsp* fragment, std::vector<EIsisClvHandle*>::iterator handleBefore,
                 EISISMessage::Iterator before, EIsisClvHandle* handle, const EISISClvPtr& clv);
    void UnlinkClv(EIsisClvHandle* handle);
    void InsertByRank(EIsisOwnLsp* fragment, EIsisClvHandle* handle, const EISISClvPtr& clv, bool beforeEqual);
    bool SplitIntoRun(EIsisOwnLspRun& run, size_t first, size_t last, EIsisClvHandle* handle,
                      const EISISClvPtr& clv, bool isMgroup);
    void AddInstanceIdentifierClvs(EIsisOwnLsp* fragment);
    void DropUnplacedHandle(EIsisClvHandle* handle, const EISISClvPtr& clv);
    EISISBaseLinkState* DestroyEmptyFragment(EIsisOwnLsp* fragment, bool isMgroup, bool keepFragment);
    void PurgeNetworkRangeFragments(NetworkRangeRecord& record, bool isMgroup, int kind);
    bool ShiftLspFragments(size_t first, size_t last, EIsisClvHandle* handle, const EISISClvPtr& clv, bool isMgroup);
    static void ReleaseCircuitRecords(std::vector<CircuitNeighborRecord*>& table);
    // The records' links as BGP-LS link NLRIs to NSM.
    void AnnounceNeighborLinks(const std::vector<CircuitNeighborRecord*>& records);
    void RemoveNeighborClv(std::vector<CircuitNeighborRecord*>& table, EIsisClvHandle*& handle);
    void RemoveTableClv(std::map<EmProto_EComponentId, EIsisClvHandle*>& table, const EmProto_EComponentId& id);

    // --- the router's own LSPs from its configuration ----------------------------------
    // Results of the operations that configuration changes and
    // event-service requests run; every one but kSuccess has a text.
    enum Result : int {
        kSuccess = 1,
        kRouterNotFound = 2,
        kInterfaceNotFound = 3,
        kRouteRangeNotFound = 4,
        kNetworkRangeNotFound = 5,
        kNoRouteToWithdraw = 6,
        kNoRouteToReadvertise = 7,
        kHelloAlreadyPaused = 8,
        kHelloAlreadyRunning = 9,
        kOverloadAsDesired = 10,
        kInternalError = 11,
        kRouteRangeNotEnabled = 12,
        kIpv6NotForMt = 13,
        kNetworkRangeNotEnabled = 14,
        kGracefulRestartNotEnabled = 15,
    };
    // The text of a result; "Success" for 1, null outside the table.
    static const char* ResultText(int result);
    // Event-service operation codes.
    enum ESOperation : uint32_t {
        kESOverloadClear = 3,
        kESReadvertise = 4,
        kESRestartOnTheFly = 6,
        kESResumeHello = 7,
        kESOverloadSet = 8,
        kESStopHello = 9,
        kESPartialWithdraw = 10,
        kESRemoveInterface = 15,
        kESRemoveRouteRange = 17,
        kESRemoveNetworkRange = 19,
    };
    // The value pair of a partial withdrawal: its number and type.
    static constexpr uint32_t kWithdrawPercentName = 1001;
    static constexpr uint32_t kRequestRouteRange = 16;
    static constexpr uint32_t kRequestNetworkRange = 18;

    // What a configuration path names, told by its length and the list
    // index before its last id.
    enum ConfigurationKind : int {
        kKindNone,
        kKindInterface,
        kKindRouteRange,
        kKindNetworkRange,
        kKindMulticastMacRange,
        kKindUnicastMacRange,
        kKindIpv4GroupRange,
        kKindIpv6GroupRange,
        kKindL2NetworkRange,
        kKindNetworkTopology,
        kKindL2TopologyRange,
        kKindSpbmNetworkRange,
        kKindCustomTlv,
        kKindIpv4MappingServer,
        kKindIpv6MappingServer,
        kKindBierSubDomain,
        kKindSrv6Locator,
        kKindFlexAlgorithm,
        kKindTopologyNode,
        kKindRouterLink,
        kKindInterestedVlanRange,
        kKindSrv6EndSid,
        kKindSrv6AdjSid,
        kKindInterfaceFlexAlgoApps,
        kKindSpbIsidRange,
        kKindNodeLink,
    };
    static ConfigurationKind ClassifyConfigurationPath(const EmProto_EComponentId& path);
    void AddConfiguredObject(EISISServer* server, const EmProto_EComponentId& path);
    void RemoveConfiguredObject(const EmProto_EComponentId& path);
    // "<what><path> but couldn't find the data" at level 6.
    void TraceNotFound(const char* what, const EmProto_EComponentId& path);
    // The client request waiting for the object of `path` sets
    // esReplyPending and currentEventSequence.
    void FindPendingRequest(const EmProto_EComponentId& path, uint32_t kind);
    // The net change of the LSP counts of one configuration event.
    void PublishLspCountChange(int32_t lspsBefore, int32_t mgroupBefore);




    // --- route-range transmission reports (eISISLinkStateDBRangeReports.cpp) ---


    // --- calls into the rest of the database -------------------------------------
    // Hands an engine's timer to its engine; the database's own go to
    // OnDatabaseTimer.
    void OnTimer(EStateMachineEvent& event);
    void OnDatabaseTimer(EStateMachineEvent& event);
    // Events 5 and 6: the object the path names joins or leaves the LSPs
    // (a missing or foreign payload is traced).
    void ProcessConfigurationAdd(EEventDataCommand* command);
    void ProcessConfigurationRemove(EEventDataCommand* command);
    void ProcessESOperation(EEventDataEventScheduler& request);
    // Answers the request being handled (status 0 done, -1 failed): once
    // per level when the circuits serve both levels.
    void AcknowledgeRequest(const EmProto_EComponentId& path, uint32_t sequence, int status, const char* text,
                            bool counted);
    // The segment-routing label reply to NSM (message code 86). Virtual: the
    // test harness records replies.
    virtual void SendSRLabelResponseMsg(int32_t requestId, const EmProto_EIPMaskedAddress& prefix, uint32_t label,
                                        bool found, uint32_t code);
    void DeregisterPcep();
    void ReleaseProcessedContents();

    // --- layer-2 state the receiving side shares (the own content: eIsisLayer2Content.h) ---
    // A new router capability CLV with the Router ID of routerCapabilityId
    // and flags 0 (RFC 7981); the caller owns it.
    EISISClvRouterCapability* NewRouterCapabilityClv();
    using EIsisOwnPdus::NewRouterCapabilityClv;
    // The RBridges and nicknames a received LSP announces (the caller holds
    // lsdbLock); what a removed or purged LSP announced goes.
    // Both run while the store is being changed (the received copy not yet
    // in place, a removal pass half done): the tree-root CLV they change is
    // rebuilt once the change is over, by ApplyDeferredTRILLTreeRoots.
    void LearnTRILLRBridges(const EISISBaseLinkState& pdu) EM_REQUIRES(lsdbLock);
    void ForgetTRILLLsp(const EIsisLspId& id) EM_REQUIRES(lsdbLock);
    std::set<EIsisRouterId> dceLearnedSwitches;   // counted as learned, until they expire
    std::vector<uint16_t> lastMtTopologyIds;       // of the last received multi-topology CLV

    // --- BGP-LS and PCEP reports of received LSPs, under lsdbLock (the rest: eIsisBgpLsReports.h) ---
    // The NLRIs of a processed received LSP, one message each: in the mode
    // and for the request given (unsolicited and none on receipt). The
    // gates and lookups are this database's.
    void ExportLspContents(const EISISBaseLinkState& pdu, int mode, const EEventDataSendResponseToNSM* request,
                           bool onReceipt) EM_REQUIRES(lsdbLock);
    void SendWithdrawnLSPInfoToPCEP(const EISISBaseLinkState& pdu) EM_REQUIRES(lsdbLock);
    const EISISClvRouterCapability* FindNeighborRouterCapability(const EIsisRouterId* systemId) const
        EM_REQUIRES(lsdbLock);

    // Purges (lifetime 0, flooded) and frees every own fragment of a
    // simulated router; the topology's record is its owner's to update.
    void PurgeSystemFragments(const EIsisRouterId& systemId, bool isMgroup, int kind);

    // --- members -------------------------------------------------------------------
    bool srEnabled = false;
    std::vector<uint32_t> srAlgorithms;
    std::vector<uint8_t> srAlgorithmBytes;
    uint32_t srAlgorithmCount = 0;
    bool adjSidEnabled = false;
    uint32_t adjSidValue = 9001;  // a 20-bit label with the V flag, else an index
    bool adjSidBFlag = false;
    bool adjSidVFlag = false;
    bool adjSidLFlag = false;
    bool adjSidSFlag = false;
    bool adjSidPFlag = false;
    uint32_t adjSidWeight = 0;
    bool srv6Enabled = false;
    // Prepared at construction; the CLVs placed in the LSPs are built anew.
    EISISClvRouterCapability routerCapability;
    int32_t firstInterfaceNetworkType = 0;
    // The last BGP-LS request, which unsolicited exports answer to, and the
    // list the link export is handed.
    EIsisBgpLsExport bgpLsExport;
    bool lsdbClientActive = false;
    EmProto_EIPAddress linkIpv4AddressA;
    EmProto_EIPAddress linkIpv6AddressA;
    EmProto_EIPAddress linkIpv4AddressB;
    EmProto_EIPAddress linkIpv6AddressB;
    EmProto_EIPAddress linkIpv6AddressC;
    int32_t linkIpv4PrefixLength = 0;
    int32_t linkIpv6PrefixLength = 0;
    EIsisPseudonodeId lastNeighborId;
    std::map<EmProto_EComponentId, EmProto_EIPMaskedAddress> routeRangeFirstRoutes;
    std::map<EmProto_EComponentId, uint32_t> routeRangeCounts;
    std::map<EmProto_EComponentId, uint32_t> routeRangeIPv4Steps;
    std::map<EmProto_EComponentId, EmProto_EBlob> routeRangeIPv6Steps;
    std::map<EmProto_EComponentId, EIsisClvHandle*> ipv4BindingHandles;
    std::map<EmProto_EComponentId, EIsisClvHandle*> ipv6BindingHandles;
    std::map<EmProto_EComponentId, EIsisClvHandle*> mtIpv6BindingHandles;
    std::map<EmProto_EComponentId, EIsisClvHandle*> bierIpv4PrefixHandles;
    std::map<EmProto_EComponentId, EIsisClvHandle*> bierIpv6PrefixHandles;
    std::map<EmProto_EComponentId, EIsisClvHandle*> bierMtIpv6PrefixHandles;
    std::list<EIsisClvHandle*> mtClvHandles;
    EEventIsValidObject* t2Timer = nullptr;
    EEventIsValidObject* t3Timer = nullptr;
    EEventIsValidObject* expectedLspTimer = nullptr;
    EEventIsValidObject* lspTimerTick = nullptr;
    std::map<EIsisRouterId, HostNameRecord> hostNames EM_GUARDED_BY(lsdbLock);
    std::vector<boost::shared_ptr<EISISStateMachine>> stateMachines;
    std::string traceName;
    int32_t traceLevel = 7;
    uint32_t clvSearchStamp = 0;
    std::vector<CircuitNeighborRecord*> circuits;
    std::vector<CircuitNeighborRecord*> mtCircuits;
    std::vector<InterfaceAddressRecord*> interfaceAddressEntries;
    std::vector<uint16_t> topologyIds;
    std::unique_ptr<DCETopologyState*[]> perVlanRecords;  // mode 1: kVlanCount entries
    SpbInstanceRecord* spbInstance = nullptr;             // mode 2; owned
    std::array<uint32_t, 16> spbEctAlgorithms{};
    TRILLState* l2TopologyRanges = nullptr;  // mode 3; owned
    // --- what the TRILL (mode 3) and SPB (mode 2) hellos keep of the port ---
    EISISTRILLPortData trillPortData;
    SpbPortData spbPortData;
    // The router's own fragments of the level, by LSP id; owned.
    EIsisOwnFragments ownFragments;
    std::vector<NetworkRangeRecord*> networkRangeRecords;
    // Every LSP and MGROUP PDU of the level, by LSP id.
    EIsisLspStore lspStore;
    std::map<EIsisLspId, ProcessedLspContent> processedLspContents EM_GUARDED_BY(lsdbLock);
    EmProto_ELock lsdbLock;
    std::vector<EISISClvPtr> configuredClvs;
    // The pseudonode LSP of a circuit the router is DIS of.
    EIsisPseudonodeState pseudonodeLsp;
    int32_t maxLspSize = 1492;
    EPort* port;
    void* handlerEntry;
    EmProto_EStatList* statList;
    EmProto_ETrace* logger;
    OvOSSendRecvThread* sendRecvThread;
    ELSProtocolHandler* handler;
    EmProto_EComponentId componentId;
    bool wideMetrics = false;
    bool teEnabled = false;
    EmProto_EBlob teRouterId;
    EIsisRouterId ownSystemId;
    // The system ids of the router's configuration (IsOwnSystem), read
    // from the configuration when first needed after a change.
    std::set<EIsisRouterId> configuredSystems;
    bool configuredSystemsRead = false;
    int32_t lspLifetime = 1200;
    int32_t lspRefreshInterval = 900;
    int32_t zeroAgeLifetime = 60;
    EmProto_ELock floodLock EM_ACQUIRED_AFTER(restartSync.t3Lock);
    EmProto_EBlob scratchBlob;
    // The refresh, purge and removal queues of the stored LSPs.
    EIsisLspTimers lspTimers;
    int32_t level;
    int32_t routerIsType = 0;
    bool storeHeadersOnly = true;
    // Only LSPs of systems this database originates are flooded (on by
    // default; learned LSPs are not passed on).
    bool floodOwnLspsOnly = true;
    // Kept here for the engines' hello handling; during a restart it lets
    // own LSPs other than the zeroth one be flooded.
    uint8_t sharedFlag = 0;
    bool attachedBit = true;
    bool partitionRepairBit = false;
    bool overloadBit = false;
    bool teRouterIdRoute = true;
    int32_t l1AuthType = 0;
    int32_t l2AuthType = 0;
    std::string l1AuthKey;
    std::string l2AuthKey;
    bool gracefulRestart = false;
    int32_t restartMode = 0;
    EmProto_EComponentId firstInterfaceId;
    bool lsdbSynchronized = false;
    bool overloadInZerothLsp = false;
    int32_t currentEventSequence = 0;
    bool esReplyPending = false;
    // T3, the expected-LSP table and the stale own LSPs of a restart or
    // start; its t3Lock also guards t3Timer.
    EIsisRestartSync restartSync;
    int32_t pendingL1LspCount = 0;
    int32_t pendingL2LspCount = 0;
    // The router's statistics node of the level, kept while the port's
    // IS-IS node is; routerStatsEnabled says it exists.
    bool routerStatsEnabled = false;
    // Kept by its path for the life of the process (ForRouter); not owned.
    IsisRouterStatsNode* routerStatsNode = nullptr;
    int32_t nicknameCount = 0;
    int32_t lspCount = 0;
    int32_t mgroupPduCount = 0;
    // The first accepted hello of the level gave its sender's first
    // interface addresses (once).
    bool firstHelloTaken = false;
    EmProto_EIPAddress firstNeighbourIpv4Address;
    EmProto_EIPAddress firstNeighbourIpv6Address;
    // DCE (mode 1): the hellos' sender, the topologies it lists, those it
    // shares with the router now and before.
    EIsisRouterId dceNeighbourSystemId;
    std::vector<uint16_t> receivedTopologies;
    std::vector<uint16_t> commonTopologies;
    std::vector<uint16_t> previousCommonTopologies;
    // The Adj-SID F flag from the first interface: given, or by family.
    bool adjSidFFlagOverride = false;
    bool adjSidFFlagValue = false;
    int32_t dutIpv6MtState = 1;
    // Learned-information labels of SR indexes come from the SRGB of the
    // neighbour (set) or of each LSP's originator.
    bool useNeighborSrgb = true;
    uint8_t maxAreaAddresses = 0;
    uint8_t emulationMode = 0;
    bool multiTopologyEnabled = false;
    bool lsdbStarted = false;
    bool countLspsInStatistics = true;
    uint32_t clientFlags = 0;
    std::map<EmProto_EIPMaskedAddress, EIsisClvHandle*, EIsisMaskedAddressLess> bgpSrv6PrefixHandles;
    std::list<EISISSRv6AdjSID*> pendingSrv6AdjSids;
    std::list<EISISRouterFlexAlgo*> pendingFlexAlgos;
    std::list<EISISInterfaceFlexAlgoApps*> pendingFlexAlgoApps;
    std::list<EISISInterfaceFlexAlgoApps*>::iterator flexAlgoAppsCursor;
    bool flexAlgoLinksAdvertised = false;
    bool srv6EndXSidsAdvertised = false;
    std::list<EISISSRv6LocatorEntry*> completeSrv6Locators;

protected:
    friend class EIsisSimulatedTopologies;
    friend class EIsisLayer2Content;
    friend class EIsisBgpLsReports;
    friend class EIsisConfiguredContent;
    friend class EIsisInterfaceAddresses;
    friend class EIsisSrv6Items;
    friend class EIsisNeighbours;
    friend class EIsisCustomTlvs;
    friend class EIsisRouteRanges;
    friend class EIsisNetworkRanges;
    friend class EIsisOwnPdus;
    friend class EIsisSnps;
    friend class EIsisReception;
    friend class EIsisLearnedLabels;
    friend class EIsisOperations;
    // The port's IS-IS configuration root and its lock; null without one.
    EISISServer* GetServer() const;
    EmProto_ELock* GetServerLock() const;
    // The first three ids of componentId: server level, 1, router local id.
    EmProto_EComponentId GetRouterPath() const;
    EISISRouter* FindRouter(int match) const;

private:
    void Construct();
    void CopyRouterSettings(EISISRouter& router);
    void BuildTraceName();
    void StartRestartTimers();
    void BuildLayer2State(EISISRouter& router);
    // The enabled layer-2 (modes 1, 3) or SPB (mode 2) topology ranges of
    // the router, added after topologyIds is emptied.
    void AddConfiguredTopologyRanges(EISISRouter& router, const EIsisRouterId& systemId);

    void OnStart();
    bool OnDestroy();
    void OnReceivedPdu(const EEventDataISIS& payload);
    void OnInterfaceUp(const EEventDataISISInterface& payload);
    void OnBfdLinkDown(EStateMachineEvent& event, const EEventDataBFDLinkDown& payload);
    void OnEdit(EEventDataCommand* command);
    void OnOverloadEdit();
    void OnClientRegister(const EEventDataLSDBClientRegisterEvent& payload);
    void OnSrLabelRequest(const EEventSRLabelRequest& payload);
    void OnEngineAdd(const EEventDataISISSMAdd& payload);
    // Answers a pending event-service request of the first interface.
    void AcknowledgeInterfaceRequest();

    void ScheduleIn(ELspTimerQueue& queue, uint32_t due, EIsisLSP& lsp, const char* text, const char* what);
    void CancelIn(ELspTimerQueue& queue, EIsisLSP& lsp, const char* text);
    void CountStoreChange(bool isMgroup, int32_t delta);
    EIsisLSP TransmitLookup(const EIsisLspId& id, bool isMgroup);

    // Restart bookkeeping of the update process.
    // With nothing expected any more and every handshake done, the engines
    // get "LSDB Sync" and the restart or start finishes; true when it did.
    bool CompleteSynchronization(const std::vector<CircuitNeighborRecord*>& engines, const char* text);
    // The restart machine's event in restart mode 1, the start machine's
    // otherwise.
    void SendRestartEvent(EISISStateMachine& engine, int restartEvent, int startEvent);
    // LSP 0's store copy is replaced by a copy with the overload bit set
    // or cleared as asked (or left) and flooded with a fresh lifetime.
    void RefloodZerothLspCopy(EIsisLSP& stored, bool setOverload, bool clearOverload);
    // Learning from a received LSP (ISO 10589 9.8 dynamic host names,
    // RFC 8667 prefix SIDs, group records); called before the store takes it.
    void ProcessReceivedLspContents(EIsisLSP& received);
    // The withdrawal of what the indexed copy of an LSP id contributed;
    // the caller holds lsdbLock.
    void WithdrawIndexedContents(const EIsisLspId& id) EM_REQUIRES(lsdbLock);

    // The tick (eISISLinkStateDBTimers.cpp).
    void RunTick();
    void RemoveDueLsps(ELspTimerQueue& queue, uint32_t now, bool isMgroup);
    void AgeDueLsps(ELspTimerQueue& queue, uint32_t now, bool isMgroup);
    void RefreshDueLsps(ELspTimerQueue& queue, uint32_t now, bool isMgroup);
};
