// EISISLinkStateDB: the IS-IS link-state database of one emulated router at
// one level (ISO 10589 7.3). It keeps every LSP of its level that the router
// originates or learns (and, in the DCE emulation, every MGROUP PDU), the
// router's own fragments with the CLVs built from configuration, the timer
// queues that refresh, age out and remove LSPs, and it is the event listener
// through which the handler's dispatcher drives the router's interface
// engines of that level.
//
// The database is made of parts, each a base class in a header of its own
// with the state only it uses, reaching the rest through the view of its
// group of parts (eIsisLayer2View.h, eIsisBgpLsView.h, eIsisFloodingView.h,
// eIsisContentView.h), which the database gives:
// eIsisRouterSettings.h, eIsisStoredLsps.h (the store and its timers), eIsisRestartProcess.h,
// eIsisDatabaseTraces.h, eIsisEventDispatch.h, eIsisOwnLspAssembly.h,
// eIsisSimulatedTopologies.h, eIsisLayer2Content.h, eIsisBgpLsReports.h,
// eIsisNetworkRanges.h, eIsisRouteRanges.h, eIsisCustomTlvs.h,
// eIsisNeighbours.h, eIsisSrv6Items.h, eIsisInterfaceAddresses.h,
// eIsisConfiguredContent.h, eIsisOwnPdus.h, eIsisSnps.h, eIsisReception.h,
// eIsisLearnedLabels.h, eIsisOperations.h and eIsisCircuits.h (the engines,
// which no other part reaches into; one part calls another through the
// database as well). What stays here is shared by several parts: the
// router's state (eIsisDatabaseState.h), the layer-2 records
// (eIsisLayer2Records.h), the circuits' records (eIsisCircuitRecords.h),
// the own LSPs' content records (eIsisContentRecords.h) and the calls the
// test harness replaces (eIsisDatabaseCalls.h).
//
// Threads: one event at a time arrives through ProcessEvent on a dispatcher
// thread of the handler's event generator; the engines call back into the
// database from that same delivery, so the stores and queues carry no lock.
// The locks belong to the parts whose state they guard: lsdbLock
// (eIsisStoredLsps.h) guards what the handler's report threads read;
// restartSync's locks and floodLock are the restart process's
// (eIsisRestartProcess.h). Lock order: restartSync.t3Lock before floodLock;
// lsdbLock before the lock of the router's learned-label table, which both
// levels' databases share (eISISLearnedLabelTable.h, a leaf).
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
#include "eIsisCircuitDatabase.h"
#include "eIsisCircuitRecords.h"
#include "eIsisCircuits.h"
#include "eIsisCircuitNeighborRecord.h"
#include "eIsisConfiguredContent.h"
#include "eIsisContentRecords.h"
#include "eIsisCustomTlvs.h"
#include "eIsisDatabaseCalls.h"
#include "eIsisDatabaseState.h"
#include "eIsisDatabaseTimers.h"
#include "eIsisDatabaseTraces.h"
#include "eIsisEventDispatch.h"
#include "eIsisInterfaceAddresses.h"
#include "eIsisLSP.h"
#include "eIsisLayer2Records.h"
#include "eIsisLayer2Content.h"
#include "eIsisLearnedLabels.h"
#include "eIsisLspId.h"
#include "eIsisLspStore.h"
#include "eIsisLspTimers.h"
#include "eIsisNeighbours.h"
#include "eIsisNetworkRanges.h"
#include "eIsisOperations.h"
#include "eIsisOwnFragments.h"
#include "eIsisOwnLspAssembly.h"
#include "eIsisOwnLspFwd.h"
#include "eIsisOwnPdus.h"
#include "eIsisPcepReport.h"
#include "eIsisPseudonodeState.h"
#include "eIsisReception.h"
#include "eIsisRestartProcess.h"
#include "eIsisRouteRanges.h"
#include "eIsisRouterSettings.h"
#include "eIsisSimulatedTopologies.h"
#include "eIsisSnpEntry.h"
#include "eIsisSnps.h"
#include "eIsisSrv6Items.h"
#include "eIsisStoredLsps.h"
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
class EISISServer;
class EISISStateMachine;
class IsisRouterStatsNode;
class EEventDataSendResponseToNSM;
// The records by which the database remembers which CLVs carry which
// configured thing, and the layer-2 state (eISISLayer2State.h).
struct InterfaceAddressRecord;
struct NetworkRangeRecord;
struct SpbInstanceRecord;
struct DCETopologyState;
struct TRILLState;

class EISISLinkStateDB : public EIsisDatabaseState,
                         public EIsisLayer2Records,
                         public EIsisCircuitRecords,
                         public EIsisContentRecords,
                         public EEventListener,
                         public EIsisDatabaseTimers,
                         public EIsisRouterSettings,
                         public EIsisStoredLsps,
                         public EIsisRestartProcess,
                         public EIsisDatabaseTraces,
                         public EIsisEventDispatch,
                         public EIsisOwnLspAssembly,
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
                         public EIsisOperations,
                         public EIsisCircuits,
                         public EIsisCircuitDatabase,
                         public EIsisDatabaseCalls {
public:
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
    void StartTimer(EEventIsValidObject*& handle, uint32_t kind, int ms, EEventData* data, int32_t priority) override;
    void CancelTimer(EEventIsValidObject*& handle) override;
    void CancelAllTimers();
    // Lets every engine go: each cancels its timers and forgets the
    // database (an engine still held elsewhere outlives it safely).
    void ReleaseEngines();
    // An event of one of the database's engines (a received frame) for the
    // handler's event generator; deleted when there is none. Virtual: the
    // test harness queues events itself.
    void PostEngineEvent(EStateMachineEvent* event) override;

    // Every circuit's restart handshake is over; false without circuits.
    // Virtual: the tests hold the handshakes open.
    bool AllRestartHandshakesDone() override { return EveryRestartHandshakeDone(); }
    // --- what the engines hand over (ISO 10589 7.3.15) --------------------------------
    // The flags the database sets and clears on a circuit (FloodFlag of
    // eIsisSnps.h). Every flag change of the database goes through
    // ChangeFlag; virtual: the tests record them.
    void ChangeFlag(EISISStateMachine& engine, FloodFlag flag, EIsisLSP& lsp, bool isMgroup) override;
    // What was learned from the LSP of the entry's id is withdrawn (the LSP
    // left the database, or a CSNP showed its copy to be corrupt).
    void ForgetLspContents(const EIsisLSP& entry);
    // What was learned from the LSP of the entry's id that readers take no
    // more once its lifetime ran out goes (the labels), ahead of its
    // removal.
    void AgeOutLspContents(const EIsisLSP& entry);
    // Every `kPruneTicks`th tick: the handler may drop what it still holds
    // of LSPs that are gone. Virtual: the tests count the calls.
    static constexpr int32_t kPruneTicks = 1200;
    void PruneLspReferences(bool isMgroup) override;

    // --- route-range transmission reports (eISISLinkStateDBRangeReports.cpp) ---


    // --- calls into the rest of the database -------------------------------------
    // Hands an engine's timer to its engine; the database's own go to
    // OnDatabaseTimer.
    void OnTimer(EStateMachineEvent& event);
    void OnDatabaseTimer(EStateMachineEvent& event);
    // The segment-routing label reply to NSM (message code 86). Virtual: the
    // test harness records replies.
    void SendSRLabelResponseMsg(int32_t requestId, const EmProto_EIPMaskedAddress& prefix, uint32_t label, bool found,
                                uint32_t code) override;
    void ReleaseProcessedContents();

    // --- a new router capability CLV: the layer-2 content's and the own PDUs' ---
    using EIsisLayer2Content::NewRouterCapabilityClv;
    using EIsisOwnPdus::NewRouterCapabilityClv;

    // --- what a circuit asks of its database (eIsisCircuitDatabase.h,
    // eISISLinkStateDBCircuitDatabase.cpp) ------------------------------------------
    const EmProto_EComponentId& RouterPath() const override;
    const EIsisRouterId& OwnSystemId() const override;
    uint8_t EmulationMode() const override;
    bool MultiTopologyEnabled() const override;
    bool AdjSidFFlagOverride() const override;
    bool AdjSidFFlagValue() const override;
    ELSProtocolHandler* ProtocolHandler() const override;
    EmProto_ETrace* TraceLogger() const override;
    EmProto_EStatList* ProtocolStatList() const override;
    bool RouterStatsEnabled() const override;
    IsisRouterStatsNode* RouterStatsNode() const override;
    const std::vector<uint16_t>& TopologyIds() const override;
    bool GetSpbHelloValues(uint16_t& mtId, std::array<EmProto_EBlob, 4>& mcids,
                           std::vector<EISISSPBMBVidTuple>& baseVids) const override;
    std::vector<RBridgeEntry> TrillRBridges() override EM_EXCLUDES(isisLearnedTables);
    EEventListener* CircuitEventListener() override;
    void AddISNeighbor(EISISStateMachine& engine, const EIsisPseudonodeId& neighbour, unsigned topology) override;
    void DropISNeighbor(EISISStateMachine& engine, const EIsisPseudonodeId& neighbour, unsigned topology) override;
    void ReplaceISNeighbor(EISISStateMachine& engine, const EIsisPseudonodeId& from, const EIsisPseudonodeId& to,
                           unsigned topology) override;
    void RemoveVlanNeighborClv(unsigned vlan) override;
    void AddPointToPointNeighbor(const EIsisRouterId& systemId, uint32_t circuitId) override;
    void RemovePointToPointNeighbor(const EIsisRouterId& systemId) override;
    void CreatePseudonodeLsp(EISISStateMachine& circuit, const EIsisPseudonodeId& pseudonodeId) override;
    void RefreshPseudonodeNeighbors(EISISStateMachine& circuit) override;
    void ResignPseudonode(EISISStateMachine& circuit) override;
    void RemovePseudonodeLsp() override;
    bool HasLsp(const EIsisLspId& id, bool isMgroup) override;
    bool IsOwnSystem(const EIsisLspId& id, bool isMgroup, bool mayRead = true) override;
    bool FloodsOwnLspsOnly() const override;
    EIsisLSP GetLspForTransmit(const EIsisLspId& id) override;
    EIsisLSP GetMgroupLspForTransmit(const EIsisLspId& id) override;
    std::vector<EIsisLSP> SnapshotLspStore(bool isMgroup) override;
    void FloodAllLsps() override;
    void ReceiveLSP(EISISStateMachine& engine, EIsisLSP& received, bool mgroupPdu) override;
    void ProcessCsnpEntries(EISISStateMachine& engine, const EIsisLspId& start, const EIsisLspId& end,
                            const std::vector<SnpEntry>& entries, bool isMgroup) override;
    void ProcessPsnpEntries(EISISStateMachine& engine, const std::vector<SnpEntry>& entries, bool isMgroup) override;
    bool ProcessDCELsp(const EISISBaseLinkState& pdu) override;
    bool ProcessSPBLsp(const EISISBaseLinkState& pdu) override;
    void ForgetSpbNeighbour(const EIsisRouterId& systemId) override;
    void ExpireSPBBridge(const EIsisRouterId& systemId) override;
    EISISPendingRanges& PendingTrackingRanges() override;
    void ProcessTrackingReport(EISISStateMachine& engine, EISISTrackingReport& report) override;
    bool IsRestartSyncDone() const override;
    void UpdateT3(uint16_t seconds) override;
    void AddExpectedLsp(const EIsisLspId& id, uint32_t sequenceNumber, uint16_t remainingLifetime) override;
    void FloodZerothLsp() override;
    uint8_t SharedFlag() const override;
    void SetSharedFlag(uint8_t value) override;
    void AddInterfaceAddress(const EIsisRouterId& systemId, const ELSInterface& iface,
                             const EmProto_EIPAddress& address, uint8_t prefixLength) override;
    void AddAutoAdjustedArea(EISISStateMachine& circuit, const EmProto_EBlob& area) override;
    void SetLinkIpv4Address(const EmProto_EIPMaskedAddress& address) override;
    void SetLinkIpv6Address(const EmProto_EIPMaskedAddress& address) override;
    void SetOtherLinkIpv6Address(const EmProto_EIPMaskedAddress& address) override;
    bool& FirstHelloTaken() override;
    EmProto_EIPAddress& FirstNeighbourIpv4Address() override;
    EmProto_EIPAddress& FirstNeighbourIpv6Address() override;
    int32_t& DutIpv6MtState() override;
    void SetDceNeighbourSystemId(const EIsisRouterId& systemId) override;
    std::vector<uint16_t>& ReceivedTopologies() override;
    std::vector<uint16_t>& CommonTopologies() override;
    std::vector<uint16_t>& PreviousCommonTopologies() override;
    EISISTRILLPortData& TrillPort() override;
    SpbPortData& SpbPort() override;
    void RefreshOwnSpbBaseVids() override;


protected:
    friend class EIsisStoredLsps;
    friend class EIsisRestartProcess;
    friend class EIsisDatabaseTraces;
    friend class EIsisEventDispatch;
    friend class EIsisOwnLspAssembly;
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
    friend class EIsisCircuits;

private:
    void Construct();
    void CopyRouterSettings(EISISRouter& router);
    void BuildTraceName();
    void BuildLayer2State(EISISRouter& router);
    // The enabled layer-2 (modes 1, 3) or SPB (mode 2) topology ranges of
    // the router, added after topologyIds is emptied.
    void AddConfiguredTopologyRanges(EISISRouter& router, const EIsisRouterId& systemId);

    // Learning from a received LSP (ISO 10589 9.8 dynamic host names,
    // RFC 8667 prefix SIDs, group records); called before the store takes it.
    void ProcessReceivedLspContents(EIsisLSP& received);
    // The withdrawal of what the indexed copy of an LSP id contributed;
    // the caller holds lsdbLock.
    void WithdrawIndexedContents(const EIsisLspId& id) EM_REQUIRES(lsdbLock);
    // The labels of a system's indexed LSPs but `except` learned again over
    // its router capability as it now is; true when the router's table got
    // its first prefix.
    bool RelearnSystemLabels(EISISRouter& router, const EIsisLspId& except,
                             const EISISClvRouterCapability* capability) EM_REQUIRES(lsdbLock);
    // Whether the indexed copy of an LSP id carries a router capability CLV.
    bool IndexedCopyCarriesCapability(const EIsisLspId& id) const EM_REQUIRES(lsdbLock);
    // A copy of `id` no longer counts (purged, aged out, forgotten): the
    // labels its LSP gave leave the router's table, and when it carried a
    // router capability CLV the labels of its system's other LSPs are
    // learned again over what the capability carries without it.
    void UnlearnLspLabels(const EIsisLspId& id, bool carriedCapability) EM_REQUIRES(lsdbLock);
};
