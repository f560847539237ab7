// EIsisCircuitDatabase: what a circuit (EISISStateMachine, one interface of
// one level) asks of the link-state database of its level, and nothing
// more. The database implements it; the circuit holds it instead of the
// database, so that the circuit's files know neither the database nor its
// parts.
//
// The calls are grouped by what the circuit needs them for: the router it
// belongs to, the timers and events it arms and posts, the own LSP's
// neighbour entries and the pseudonode, the store it floods from and feeds,
// the graceful restart it takes part in, and what its hellos learn and keep
// for the router (the layer-2 port state among them).
//
// Threads: the circuit calls it on the dispatcher thread that serves the
// database, one event at a time, as it called the database itself; the
// calls take the locks the database's parts take, the circuit holds none.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "eIPAddress.h"
#include "eIPMaskedAddress.h"
#include "eISISLspTracking.h"
#include "eIsisLSP.h"
#include "eIsisLspId.h"
#include "eIsisSnpEntry.h"

class EmProto_EStatList;
class EmProto_ETrace;
class EEventData;
class EEventIsValidObject;
class EEventListener;
class EStateMachineEvent;
class EISISBaseLinkState;
class EISISStateMachine;
class ELSInterface;
class ELSProtocolHandler;
class IsisRouterStatsNode;
struct EISISSPBMBVidTuple;
struct EISISTRILLPortData;
struct RBridgeEntry;
struct SpbPortData;

class EIsisCircuitDatabase {
public:
    // What is known of the device under test's IPv6 multi-topology support
    // (RFC 5120), learned from its hellos.
    enum Ipv6MtState : int32_t { kIpv6MtUnknown = 1, kIpv6MtSupported = 2, kIpv6MtNotSupported = 3 };

    // --- the router ---------------------------------------------------------------
    // The database's ID path: the router's path followed by the level.
    virtual const EmProto_EComponentId& RouterPath() const = 0;
    virtual const EIsisRouterId& OwnSystemId() const = 0;
    virtual uint8_t EmulationMode() const = 0;
    virtual bool MultiTopologyEnabled() const = 0;
    // The router's setting of the Adj-SID F flag, when it overrides the
    // one the adjacency's address family gives.
    virtual bool AdjSidFFlagOverride() const = 0;
    virtual bool AdjSidFFlagValue() const = 0;
    // The protocol handler the router belongs to, and the database's trace
    // channel.
    virtual ELSProtocolHandler* ProtocolHandler() const = 0;
    virtual EmProto_ETrace* TraceLogger() const = 0;
    // The port's IS-IS statistics (the database's list).
    virtual EmProto_EStatList* ProtocolStatList() const = 0;
    // The router's statistics node of the level, while it exists.
    virtual bool RouterStatsEnabled() const = 0;
    virtual IsisRouterStatsNode* RouterStatsNode() const = 0;
    // The router's configured topologies (DCE, mode 1).
    virtual const std::vector<uint16_t>& TopologyIds() const = 0;
    // What the SPB hellos (mode 2) carry of the router's SPB instance: its
    // topology, its four MCID values and its enabled base VIDs with their
    // ECT algorithms, in configuration order; false without an instance.
    virtual bool GetSpbHelloValues(uint16_t& mtId, std::array<EmProto_EBlob, 4>& mcids,
                                   std::vector<EISISSPBMBVidTuple>& baseVids) const = 0;
    // A copy of the TRILL RBridge table (mode 3) for the TRILL OAM answers,
    // taken under lsdbLock, which guards the table for the host's reports.
    // Empty in the other modes.
    virtual std::vector<RBridgeEntry> TrillRBridges() = 0;

    // --- timers and events --------------------------------------------------------
    // Arms a timer that posts the timer event with `kind` as its value
    // after `ms`; the handle is filled.
    virtual void StartTimer(EEventIsValidObject*& handle, uint32_t kind, int ms, EEventData* data,
                            int32_t priority) = 0;
    virtual void CancelTimer(EEventIsValidObject*& handle) = 0;
    // The listener and the key of the events the circuit posts (its
    // received frames), and their way to the handler's event generator.
    virtual EEventListener* CircuitEventListener() = 0;
    virtual void* GetEventKey(uint32_t kind) = 0;
    virtual void PostEngineEvent(EStateMachineEvent* event) = 0;

    // --- the own LSP's neighbour entries and the pseudonode --------------------------
    // One IS-neighbour entry per adjacency, circuit and topology.
    virtual void AddISNeighbor(EISISStateMachine& engine, const EIsisPseudonodeId& neighbour, unsigned topology) = 0;
    virtual void DropISNeighbor(EISISStateMachine& engine, const EIsisPseudonodeId& neighbour, unsigned topology) = 0;
    // Adds `to` when `from` is not there.
    virtual void ReplaceISNeighbor(EISISStateMachine& engine, const EIsisPseudonodeId& from,
                                   const EIsisPseudonodeId& to, unsigned topology) = 0;
    // The VLAN's neighbour CLV goes (DCE, mode 1).
    virtual void RemoveVlanNeighborClv(unsigned vlan) = 0;
    // The host entry of a point-to-point neighbour with its extended
    // circuit id, and its removal.
    virtual void AddPointToPointNeighbor(const EIsisRouterId& systemId, uint32_t circuitId) = 0;
    virtual void RemovePointToPointNeighbor(const EIsisRouterId& systemId) = 0;
    // The pseudonode LSP of a circuit the router becomes DIS of, its
    // neighbours following the circuit's, and its removal.
    virtual void CreatePseudonodeLsp(EISISStateMachine& circuit, const EIsisPseudonodeId& pseudonodeId) = 0;
    virtual void RefreshPseudonodeNeighbors(EISISStateMachine& circuit) = 0;
    virtual void ResignPseudonode(EISISStateMachine& circuit) = 0;
    virtual void RemovePseudonodeLsp() = 0;

    // --- the store: flooding and reception ------------------------------------------
    virtual bool HasLsp(const EIsisLspId& id, bool isMgroup) = 0;
    // The LSP is one of the router's own systems (`mayRead`: its stored
    // copy may be read).
    virtual bool IsOwnSystem(const EIsisLspId& id, bool isMgroup, bool mayRead) = 0;
    // The router floods its own LSPs only.
    virtual bool FloodsOwnLspsOnly() const = 0;
    // The stored copy for transmission (an empty handle when it is gone).
    virtual EIsisLSP GetLspForTransmit(const EIsisLspId& id) = 0;
    virtual EIsisLSP GetMgroupLspForTransmit(const EIsisLspId& id) = 0;
    // The store for a CSNP, every own entry's encoding brought up to date.
    virtual std::vector<EIsisLSP> SnapshotLspStore(bool isMgroup) = 0;
    virtual void FloodAllLsps() = 0;
    // An accepted LSP (or MGROUP PDU), CSNP entries with their range, PSNP
    // entries.
    virtual void ReceiveLSP(EISISStateMachine& engine, EIsisLSP& received, bool mgroupPdu) = 0;
    virtual void ProcessCsnpEntries(EISISStateMachine& engine, const EIsisLspId& start, const EIsisLspId& end,
                                    const std::vector<SnpEntry>& entries, bool isMgroup) = 0;
    virtual void ProcessPsnpEntries(EISISStateMachine& engine, const std::vector<SnpEntry>& entries, bool isMgroup) = 0;
    // The layer-2 LSPs: DCE (mode 1) and SPB (mode 2) checks of a received
    // one, false refusing it; what an SPB bridge taught goes.
    virtual bool ProcessDCELsp(const EISISBaseLinkState& pdu) = 0;
    virtual bool ProcessSPBLsp(const EISISBaseLinkState& pdu) = 0;
    virtual void ForgetSpbNeighbour(const EIsisRouterId& systemId) = 0;
    virtual void ExpireSPBBridge(const EIsisRouterId& systemId) = 0;
    // The route ranges whose transmission the sent LSPs report, and the
    // report of one sent LSP.
    virtual EISISPendingRanges& PendingTrackingRanges() = 0;
    virtual void ProcessTrackingReport(EISISStateMachine& engine, EISISTrackingReport& report) = 0;

    // --- graceful restart -------------------------------------------------------------
    // No restart or start is waiting for its LSPs any longer.
    virtual bool IsRestartSyncDone() const = 0;
    virtual void UpdateT3(uint16_t seconds) = 0;
    virtual void AddExpectedLsp(const EIsisLspId& id, uint32_t sequenceNumber, uint16_t remainingLifetime) = 0;
    virtual void FloodZerothLsp() = 0;
    // The flag the restart sets when the zeroth LSP is flooded at once.
    virtual uint8_t SharedFlag() const = 0;
    virtual void SetSharedFlag(uint8_t value) = 0;

    // --- what the circuit learns for the router ---------------------------------------
    // An address the circuit learned for its configured interface.
    virtual void AddInterfaceAddress(const EIsisRouterId& systemId, const ELSInterface& iface,
                                     const EmProto_EIPAddress& address, uint8_t prefixLength) = 0;
    // An area the circuit adopted from a neighbour (auto-adjust).
    virtual void AddAutoAdjustedArea(EISISStateMachine& circuit, const EmProto_EBlob& area) = 0;
    // The interface's addresses the router's link reports carry: the
    // global IPv4 and IPv6 addresses with their prefix lengths, the other
    // IPv6 address.
    virtual void SetLinkIpv4Address(const EmProto_EIPMaskedAddress& address) = 0;
    virtual void SetLinkIpv6Address(const EmProto_EIPMaskedAddress& address) = 0;
    virtual void SetOtherLinkIpv6Address(const EmProto_EIPMaskedAddress& address) = 0;
    // The first accepted hello of the level gives its sender's first
    // interface addresses (once).
    virtual bool& FirstHelloTaken() = 0;
    virtual EmProto_EIPAddress& FirstNeighbourIpv4Address() = 0;
    virtual EmProto_EIPAddress& FirstNeighbourIpv6Address() = 0;
    // The device under test's IPv6 multi-topology support (Ipv6MtState).
    virtual int32_t& DutIpv6MtState() = 0;
    // DCE (mode 1): the hellos' sender, the topologies it lists, those it
    // shares with the router now and before.
    virtual void SetDceNeighbourSystemId(const EIsisRouterId& systemId) = 0;
    virtual std::vector<uint16_t>& ReceivedTopologies() = 0;
    virtual std::vector<uint16_t>& CommonTopologies() = 0;
    virtual std::vector<uint16_t>& PreviousCommonTopologies() = 0;
    // What the TRILL (mode 3) and SPB (mode 2) hellos keep of the port.
    virtual EISISTRILLPortData& TrillPort() = 0;
    virtual SpbPortData& SpbPort() = 0;
    virtual void RefreshOwnSpbBaseVids() = 0;

protected:
    EIsisCircuitDatabase() = default;
    EIsisCircuitDatabase(const EIsisCircuitDatabase&) = delete;
    EIsisCircuitDatabase& operator=(const EIsisCircuitDatabase&) = delete;
    ~EIsisCircuitDatabase() = default;
};
