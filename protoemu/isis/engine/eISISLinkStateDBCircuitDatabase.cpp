// The database as its circuits see it (EIsisCircuitDatabase): each call is
// handed to the part that keeps what it asks for, each accessor names the
// database's own member.
#include <array>
#include <vector>

#include "eISISLayer2State.h"
#include "eISISLinkStateDB.h"

// --- the router -------------------------------------------------------------------
const EmProto_EComponentId& EISISLinkStateDB::RouterPath() const
{
    return componentId;
}
const EIsisRouterId& EISISLinkStateDB::OwnSystemId() const
{
    return ownSystemId;
}
uint8_t EISISLinkStateDB::EmulationMode() const
{
    return emulationMode;
}
bool EISISLinkStateDB::MultiTopologyEnabled() const
{
    return multiTopologyEnabled;
}
bool EISISLinkStateDB::AdjSidFFlagOverride() const
{
    return adjSidFFlagOverride;
}
bool EISISLinkStateDB::AdjSidFFlagValue() const
{
    return adjSidFFlagValue;
}
ELSProtocolHandler* EISISLinkStateDB::ProtocolHandler() const
{
    return handler;
}
EmProto_ETrace* EISISLinkStateDB::TraceLogger() const
{
    return logger;
}
EmProto_EStatList* EISISLinkStateDB::ProtocolStatList() const
{
    return statList;
}
bool EISISLinkStateDB::RouterStatsEnabled() const
{
    return routerStatsEnabled;
}
IsisRouterStatsNode* EISISLinkStateDB::RouterStatsNode() const
{
    return routerStatsNode;
}
const std::vector<uint16_t>& EISISLinkStateDB::TopologyIds() const
{
    return topologyIds;
}
bool EISISLinkStateDB::GetSpbHelloValues(uint16_t& mtId, std::array<EmProto_EBlob, 4>& mcids,
                                         std::vector<EISISSPBMBVidTuple>& baseVids) const
{
    return EIsisLayer2Content::GetSpbHelloValues(mtId, mcids, baseVids);
}
std::vector<RBridgeEntry> EISISLinkStateDB::TrillRBridges()
{
    std::vector<RBridgeEntry> table;
    LockLsdb();
    if (const TRILLState* trill = l2TopologyRanges) table.assign(trill->rbridges.begin(), trill->rbridges.end());
    UnlockLsdb();
    return table;
}

// --- timers and events --------------------------------------------------------------
EEventListener* EISISLinkStateDB::CircuitEventListener()
{
    return this;
}

// --- the own LSP's neighbour entries and the pseudonode ----------------------------------
void EISISLinkStateDB::AddISNeighbor(EISISStateMachine& engine, const EIsisPseudonodeId& neighbour, unsigned topology)
{
    EIsisNeighbours::AddISNeighbor(engine, neighbour, topology);
}
void EISISLinkStateDB::DropISNeighbor(EISISStateMachine& engine, const EIsisPseudonodeId& neighbour, unsigned topology)
{
    EIsisNeighbours::DropISNeighbor(engine, neighbour, topology);
}
void EISISLinkStateDB::ReplaceISNeighbor(EISISStateMachine& engine, const EIsisPseudonodeId& from,
                                         const EIsisPseudonodeId& to, unsigned topology)
{
    EIsisNeighbours::ReplaceISNeighbor(engine, from, to, topology);
}
void EISISLinkStateDB::RemoveVlanNeighborClv(unsigned vlan)
{
    EIsisOwnLspAssembly::RemoveVlanNeighborClv(vlan);
}
void EISISLinkStateDB::AddPointToPointNeighbor(const EIsisRouterId& systemId, uint32_t circuitId)
{
    EIsisNeighbours::AddPointToPointNeighbor(systemId, circuitId);
}
void EISISLinkStateDB::RemovePointToPointNeighbor(const EIsisRouterId& systemId)
{
    EIsisNeighbours::RemovePointToPointNeighbor(systemId);
}
void EISISLinkStateDB::CreatePseudonodeLsp(EISISStateMachine& circuit, const EIsisPseudonodeId& pseudonodeId)
{
    EIsisNeighbours::CreatePseudonodeLsp(circuit, pseudonodeId);
}
void EISISLinkStateDB::RefreshPseudonodeNeighbors(EISISStateMachine& circuit)
{
    EIsisNeighbours::RefreshPseudonodeNeighbors(circuit);
}
void EISISLinkStateDB::ResignPseudonode(EISISStateMachine& circuit)
{
    EIsisOwnLspAssembly::ResignPseudonode(circuit);
}
void EISISLinkStateDB::RemovePseudonodeLsp()
{
    EIsisNeighbours::RemovePseudonodeLsp();
}

// --- the store: flooding and reception ----------------------------------------------
bool EISISLinkStateDB::HasLsp(const EIsisLspId& id, bool isMgroup)
{
    return EIsisStoredLsps::HasLsp(id, isMgroup);
}
bool EISISLinkStateDB::IsOwnSystem(const EIsisLspId& id, bool isMgroup, bool mayRead)
{
    return EIsisStoredLsps::IsOwnSystem(id, isMgroup, mayRead);
}
bool EISISLinkStateDB::FloodsOwnLspsOnly() const
{
    return floodOwnLspsOnly;
}
EIsisLSP EISISLinkStateDB::GetLspForTransmit(const EIsisLspId& id)
{
    return EIsisStoredLsps::GetLspForTransmit(id);
}
EIsisLSP EISISLinkStateDB::GetMgroupLspForTransmit(const EIsisLspId& id)
{
    return EIsisStoredLsps::GetMgroupLspForTransmit(id);
}
std::vector<EIsisLSP> EISISLinkStateDB::SnapshotLspStore(bool isMgroup)
{
    return EIsisInterfaceAddresses::SnapshotLspStore(isMgroup);
}
void EISISLinkStateDB::FloodAllLsps()
{
    EIsisStoredLsps::FloodAllLsps();
}
void EISISLinkStateDB::ReceiveLSP(EISISStateMachine& engine, EIsisLSP& received, bool mgroupPdu)
{
    EIsisReception::ReceiveLSP(engine, received, mgroupPdu);
}
void EISISLinkStateDB::ProcessCsnpEntries(EISISStateMachine& engine, const EIsisLspId& start, const EIsisLspId& end,
                                          const std::vector<SnpEntry>& entries, bool isMgroup)
{
    EIsisSnps::ProcessCsnpEntries(engine, start, end, entries, isMgroup);
}
void EISISLinkStateDB::ProcessPsnpEntries(EISISStateMachine& engine, const std::vector<SnpEntry>& entries,
                                          bool isMgroup)
{
    EIsisSnps::ProcessPsnpEntries(engine, entries, isMgroup);
}
bool EISISLinkStateDB::ProcessDCELsp(const EISISBaseLinkState& pdu)
{
    return EIsisLayer2Content::ProcessDCELsp(pdu);
}
bool EISISLinkStateDB::ProcessSPBLsp(const EISISBaseLinkState& pdu)
{
    return EIsisLayer2Content::ProcessSPBLsp(pdu);
}
void EISISLinkStateDB::ForgetSpbNeighbour(const EIsisRouterId& systemId)
{
    EIsisLayer2Content::ForgetSpbNeighbour(systemId);
}
void EISISLinkStateDB::ExpireSPBBridge(const EIsisRouterId& systemId)
{
    EIsisLayer2Content::ExpireSPBBridge(systemId);
}
EISISPendingRanges& EISISLinkStateDB::PendingTrackingRanges()
{
    return pendingTrackingRanges;
}
void EISISLinkStateDB::ProcessTrackingReport(EISISStateMachine& engine, EISISTrackingReport& report)
{
    EIsisRouteRanges::ProcessTrackingReport(engine, report);
}

// --- graceful restart ------------------------------------------------------------------
bool EISISLinkStateDB::IsRestartSyncDone() const
{
    return EIsisRestartProcess::IsRestartSyncDone();
}
void EISISLinkStateDB::UpdateT3(uint16_t seconds)
{
    EIsisRestartProcess::UpdateT3(seconds);
}
void EISISLinkStateDB::AddExpectedLsp(const EIsisLspId& id, uint32_t sequenceNumber, uint16_t remainingLifetime)
{
    EIsisRestartProcess::AddExpectedLsp(id, sequenceNumber, remainingLifetime);
}
void EISISLinkStateDB::FloodZerothLsp()
{
    EIsisRestartProcess::FloodZerothLsp();
}
uint8_t EISISLinkStateDB::SharedFlag() const
{
    return sharedFlag;
}
void EISISLinkStateDB::SetSharedFlag(uint8_t value)
{
    sharedFlag = value;
}

// --- what the circuit learns for the router -------------------------------------------
void EISISLinkStateDB::AddInterfaceAddress(const EIsisRouterId& systemId, const ELSInterface& iface,
                                           const EmProto_EIPAddress& address, uint8_t prefixLength)
{
    EIsisInterfaceAddresses::AddInterfaceAddress(systemId, iface, address, prefixLength);
}
void EISISLinkStateDB::AddAutoAdjustedArea(EISISStateMachine& circuit, const EmProto_EBlob& area)
{
    EIsisInterfaceAddresses::AddAutoAdjustedArea(circuit, area);
}
void EISISLinkStateDB::SetLinkIpv4Address(const EmProto_EIPMaskedAddress& address)
{
    linkIpv4AddressA = address;
    linkIpv4PrefixLength = static_cast<int32_t>(address.GetPrefixLength());
}
void EISISLinkStateDB::SetLinkIpv6Address(const EmProto_EIPMaskedAddress& address)
{
    linkIpv6AddressA = address;
    linkIpv6PrefixLength = static_cast<int32_t>(address.GetPrefixLength());
}
void EISISLinkStateDB::SetOtherLinkIpv6Address(const EmProto_EIPMaskedAddress& address)
{
    linkIpv6AddressC = address;
}
bool& EISISLinkStateDB::FirstHelloTaken()
{
    return firstHelloTaken;
}
EmProto_EIPAddress& EISISLinkStateDB::FirstNeighbourIpv4Address()
{
    return firstNeighbourIpv4Address;
}
EmProto_EIPAddress& EISISLinkStateDB::FirstNeighbourIpv6Address()
{
    return firstNeighbourIpv6Address;
}
int32_t& EISISLinkStateDB::DutIpv6MtState()
{
    return dutIpv6MtState;
}
void EISISLinkStateDB::SetDceNeighbourSystemId(const EIsisRouterId& systemId)
{
    dceNeighbourSystemId = systemId;
}
std::vector<uint16_t>& EISISLinkStateDB::ReceivedTopologies()
{
    return receivedTopologies;
}
std::vector<uint16_t>& EISISLinkStateDB::CommonTopologies()
{
    return commonTopologies;
}
std::vector<uint16_t>& EISISLinkStateDB::PreviousCommonTopologies()
{
    return previousCommonTopologies;
}
EISISTRILLPortData& EISISLinkStateDB::TrillPort()
{
    return trillPortData;
}
SpbPortData& EISISLinkStateDB::SpbPort()
{
    return spbPortData;
}
void EISISLinkStateDB::RefreshOwnSpbBaseVids()
{
    EIsisLayer2Content::RefreshOwnSpbBaseVids();
}
