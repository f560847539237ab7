// EIsisLayer2Content: the layer-2 side of one level's database (DCE, TRILL
// and SPB emulation, modes 1 to 3): the layer-2 CLVs of the router's own
// LSPs and MGROUP PDUs (capabilities, nicknames, trees, interested VLANs,
// MAC and group ranges, the SPB instance), the layer-2 grids and SPBM
// ranges, the SPB edits, the DCE broadcast-root election and the expiry of
// learned switches and bridges. It is a part the database is made of; the
// LSP assembly, the store, the traces and the layer-2 tables the receiving
// side shares are the database's.
//
// Threads: the dispatcher thread of the database. The layer-2 tables the
// learned-information reports read (eIsisLearnedTables.h) change and are
// read here under the store's lsdbLock: what a CLV needs of them is taken
// into locals under the lock, and the CLV is placed once it is let go (the
// placing reaches the assembly, the flooding and the engines, which nothing
// that holds the lock may call). No lock of its own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "eISISClv.h"
#include "eISISClvIsReach.h"
#include "eIsisLspId.h"
#include "eIsisOwnLspFwd.h"
#include "eIsisStoredLsps.h"
#include "eThreadSafety.h"

class EISISLinkStateDB;
class EISISRouter;
class EISISServer;
class EISISBaseLinkState;
class EISISClvRouterCapability;
class EISISClvMTAwareCapability;
class EISISMACReachabilityTLV;
class EISISSubClvLinkMSD;
class EISISNetworkTopology;
class EISISNetworkTopologyNode;
class EISISL3NetworkTopologyLinkNodeData;
class EISISL2Grid;
class EISISL2TopologyRanges;
class EISISL2InterestedVLANRanges;
class EISISSPBTopologyRanges;
class EISISSPBMNetworkRange;
class EISISSPBMNodeTopologyRange;
class EISISSPBBaseVIDRange;
class EISISSPBISidRanges;
class EISISSPBNodeBaseVIDRange;
class EISISUnicastMacRange;
class EISISMulticastMacRange;
class EISISGroupRange;
class EmProto_EMACAddress;
class EEventDataCommand;
struct EISISSPBMBVidTuple;
struct GridNeighborAccumulator;
struct NetworkRangeRecord;
struct L2RangeRecord;
struct L2NicknameEntry;
struct RBridgeEntry;

class EIsisLayer2Content {
public:
    explicit EIsisLayer2Content(EISISLinkStateDB& database) : db(database) {}
    EIsisLayer2Content(const EIsisLayer2Content&) = delete;
    EIsisLayer2Content& operator=(const EIsisLayer2Content&) = delete;

    // The layer-2 emulations' reading of a received LSP with lifetime left:
    // true when it may be stored (DCE, SPB).
    bool ProcessDCELsp(const EISISBaseLinkState& pdu) EM_EXCLUDES(isisLearnedTables);
    bool ProcessSPBLsp(const EISISBaseLinkState& pdu);
    // The SPB data learned of a system go (its LSP was purged, or its
    // hello refused), with its place among the learned bridges.
    void ForgetSpbNeighbour(const EIsisRouterId& systemId);
    // The own base VIDs of the SPB hellos' agreement, from the SPB
    // instance when there is one.
    void RefreshOwnSpbBaseVids();
    // The SPB instance's values the SPB hellos carry: the topology, the
    // MCIDs, the enabled base VIDs with their ECT algorithms; false
    // without an instance.
    bool GetSpbHelloValues(uint16_t& mtId, std::array<EmProto_EBlob, 4>& mcids,
                           std::vector<EISISSPBMBVidTuple>& baseVids) const;
    // SPBM ranges and L2 grids: one node's adjacencies (RFC 6329 13.2 link
    // metric per entry) and MT-aware capability CLVs (RFC 6329 13.1, 13.3).
    void AddSpbmGridNeighbor(const EISISSPBMNetworkRange& range, const EIsisRouterId& owner,
                             EISISClvExISReachability::NeighborData& entry, const EIsisPseudonodeId& neighbour,
                             GridNeighborAccumulator& accumulator, int row, int column, bool ownLink);
    void AddSpbmGridNodeAdjacencies(const EISISSPBMNetworkRange& range, const EIsisRouterId& routerSystemId,
                                    uint32_t rowIndex, uint32_t columnIndex);
    void AddSpbmGridNodeCapabilities(const EISISSPBMNetworkRange& range, const EIsisLspId& nodeLsp, uint32_t rowIndex,
                                     uint32_t columnIndex);
    void AddL2GridNeighbor(const EISISL2Grid& grid, const EIsisRouterId& node,
                           EISISClvExISReachability::NeighborData& entry, const EIsisPseudonodeId& neighbour,
                           GridNeighborAccumulator& accumulator, uint16_t topologyId);
    void AddL2GridNodeAdjacencies(const EISISL2Grid& grid, const EIsisRouterId& routerSystemId, uint32_t rowIndex,
                                  uint32_t columnIndex, uint16_t topologyId);
    // The SPB link-metric sub-CLV (RFC 6329 13.2) of an IS reachability entry.
    static std::unique_ptr<ESubClvExISReachability> MakeSpbLinkMetricSubClv(uint32_t metric, uint32_t numberOfPorts,
                                                                            uint32_t portId);
    // The SPB edits of event 28 (emulation mode 2).
    void ApplySpbEdit(const EmProto_EComponentId& path);
    void RebuildSpbBaseVids(const EISISSPBBaseVIDRange& range);
    void RebuildSpbEct(const EISISSPBBaseVIDRange& range);
    void ApplySpbBridgePriority(const EISISSPBTopologyRanges& range);
    void ApplySpbLinkMetric(const EISISSPBTopologyRanges& range);
    void RebuildSpbmNodes(const EISISSPBMNodeTopologyRange& range, bool adjacencies);
    // An I-SID range of the router's SPB topology added or removed: the
    // instance CLVs again from its base-VID range.
    void UpdateSpbIsidRanges(const EISISSPBISidRanges& range);
    // Change kinds 5 (add), 6 (remove) and 28 (edit) below a base-VID
    // range rebuild the router's SPB instance; other kinds change nothing.
    void OnSpbConfigChange(const EmProto_EComponentId& path, int kind);
    // A simulated SPB topology's nodes after an edit of one of their ranges:
    // each node's LSPs are purged and built again, in node order.
    void RebuildSpbTopologyNodes(const EISISSPBNodeBaseVIDRange& range, EISISNetworkTopology& topology);
    // Layer-2 ranges leave the own LSPs (unicast MAC) or, but in the TRILL
    // emulation, the own MGROUP PDUs (the multicast ones).
    void RemoveUnicastMacRange(const std::vector<uint32_t>& id);
    void RemoveMulticastMacRange(const std::vector<uint32_t>& id);
    void RemoveMulticastIpv4Range(const std::vector<uint32_t>& id);
    void RemoveMulticastIpv6Range(const std::vector<uint32_t>& id);
    void RemoveL2Range(std::vector<L2RangeRecord*>& table, EIsisL2RefList EIsisClvRefs::*refs,
                       const std::vector<uint32_t>& id, bool isMgroup, const char* removing, const char* absent);
    void ProcessSpbEdit(EEventDataCommand& command);
    // The circuit table of a layer-2 mode: mode 1 the per-VLAN record of the
    // index, mode 2 the circuits of spbInstance, mode 3 those of
    // l2TopologyRanges; null while the record does not exist.
    std::vector<CircuitNeighborRecord*>* GetLayer2CircuitTable(unsigned index);
    void CleanupConfiguredMgroupPdus();
    // An own MGROUP PDU fragment goes with its handles and store entry, not
    // purged: the one given, or every one of a simulated system.
    void DropOwnMgroupFragment(EIsisOwnLsp* fragment);
    void DropSystemMgroupPdus(const EIsisRouterId& systemId);
    void AddProtocolsSupportedClv(EISISRouter* router);
    void BuildOwnMgroupPdus(EISISRouter* router);
    // The layer-2 records go (their tables with them) before the
    // configured ranges build them again.
    void ClearDCETopologies() EM_EXCLUDES(isisLearnedTables);
    void DestroyTRILLState() EM_EXCLUDES(isisLearnedTables);
    // A new router capability CLV with the Router ID of routerCapabilityId
    // and flags 0 (RFC 7981); the caller owns it.
    EISISClvRouterCapability* NewRouterCapabilityClv();
    // A new MT-aware capability CLV of a topology (RFC 7176 2.3); the
    // caller owns it.
    static EISISClvMTAwareCapability* NewMTCapabilityClv(uint16_t topologyId);
    // The SPB instance CLVs of spbInstance leave the LSPs.
    void RemoveSPBInstanceClvs();
    // DCE broadcast root of a topology: the root CLV with the tree roots
    // and FTAGs, placed, rewritten and withdrawn; the switches' nicknames
    // the tree roots are chosen from.
    EISISClvField* BuildBroadcastRootClv(uint16_t topologyId) EM_EXCLUDES(isisLearnedTables);
    void AssumeBroadcastRoot(uint16_t topologyId) EM_EXCLUDES(isisLearnedTables);
    void RefreshBroadcastRootClv(uint16_t topologyId) EM_EXCLUDES(isisLearnedTables);
    void ResignBroadcastRoot(uint16_t topologyId) EM_EXCLUDES(isisLearnedTables);
    void RecordSwitchNicknames(std::vector<L2NicknameEntry>& entries, const EIsisRouterId& systemId,
                               uint16_t topologyId) EM_REQUIRES(isisLearnedTables);
    void ForgetSwitchNicknames(const EIsisRouterId& systemId, uint16_t topologyId) EM_REQUIRES(isisLearnedTables);
    // Whether a DCE topology is one the router configured and whether the
    // router is its broadcast root, read under lsdbLock, which the caller
    // does not hold; both false while the topology has no record.
    struct DceTopologyFlags {
        bool active = false;
        bool selfIsRoot = false;
    };
    DceTopologyFlags ReadDceTopologyFlags(uint16_t topologyId) EM_EXCLUDES(isisLearnedTables);
    // TRILL: the topology range's state, the RBridge table and the
    // tree-root identifiers CLV (RFC 7176 2.3.4) of the broadcast root.
    void AddTRILLTopology(const EIsisRouterId& systemId, const EISISL2TopologyRanges& range)
        EM_EXCLUDES(isisLearnedTables);
    void AddRBridge(const RBridgeEntry& entry) EM_REQUIRES(isisLearnedTables);
    void UpdateTRILLTreeRootClv() EM_EXCLUDES(isisLearnedTables);
    void ApplyDeferredTRILLTreeRoots() EM_EXCLUDES(isisLearnedTables);
    // The RBridges and nicknames a received LSP announces (the caller holds
    // the store's lsdbLock); what a removed or purged LSP announced goes.
    // Both run while the store is being changed (the received copy not yet
    // in place, a removal pass half done): the tree-root CLV they change is
    // rebuilt once the change is over, by ApplyDeferredTRILLTreeRoots.
    void LearnTRILLRBridges(const EIsisStoredLsps& store, const EISISBaseLinkState& pdu)
        EM_REQUIRES(store.lsdbLock, isisLearnedTables);
    void ForgetTRILLLsp(EIsisStoredLsps& store, const EIsisLspId& id) EM_REQUIRES(store.lsdbLock, isisLearnedTables);
    bool trillTreeRootsDue = false;
    // The records that name handles of a simulated system's fragments
    // (custom TLV copies, SPBM node CLVs) forget them as the fragments go.
    void ForgetSystemHandles(const EIsisRouterId& systemId);
    // --- SPBM network ranges and layer-2 grids; their records are the
    // database's networkRangeRecords ---
    void AddSPBMNetworkRange(const EISISRouter& router, const EISISSPBMNetworkRange& range);
    void AddSPBMGridNodeLsps(const EISISRouter& router, const EISISSPBMNetworkRange& range);
    // The router's link to the range's entry node (RFC 6329 13.2 metric of
    // the SPB instance) in its own LSP, the CLV's handle in `handles`.
    void AddSpbmRouterLink(const EISISSPBMNetworkRange& range, const EIsisRouterId& routerSystemId,
                           std::vector<EIsisClvHandle*>& handles);
    void AddConfiguredSpbmNetworkRange(EISISServer* server, const EmProto_EComponentId& path);
    void AddConfiguredL2Grid(EISISServer* server, const EmProto_EComponentId& path);
    // The rebuild's step: every SPBM range (SPB) or layer-2 grid (DCE, TRILL).
    void AddRouterLayer2Grids(const EISISRouter& router);
    void AddDCEMgroupPduAndGrids(const EISISRouter& router);
    void ApplyL2GridChange(const EISISL2Grid& grid);
    void AddL2Grid(const EISISRouter& router, const EISISL2Grid& grid);
    void AddL2GridNodes(const EISISRouter& router, const EISISL2Grid& grid);
    void AddL2GridNodeCapabilityClvs(const EISISL2Grid& grid, const EIsisLspId& node, uint32_t nodeIndex);
    void AddL2GridNodeMulticastRanges(const EISISL2Grid& grid, const EIsisLspId& node, uint32_t rowIndex,
                                      uint32_t columnIndex);
    void AddGridUnicastMacRanges(const EISISL2Grid& grid, const EIsisLspId& node, uint32_t rowIndex,
                                 uint32_t columnIndex);
    void AddGridMulticastMacRanges(const EISISL2Grid& grid, const EIsisLspId& node, uint32_t rowIndex,
                                   uint32_t columnIndex);
    void AddGridIPv4GroupRanges(const EISISL2Grid& grid, const EIsisLspId& node, uint32_t rowIndex,
                                uint32_t columnIndex);
    void AddGridIPv6GroupRanges(const EISISL2Grid& grid, const EIsisLspId& node, uint32_t rowIndex,
                                uint32_t columnIndex);
    // The area-address CLVs of the own MGROUP PDU; a grid node's MGROUP PDU
    // takes the first.
    std::vector<EISISClvPtr> mgroupAreaClvs;
    // Set while the own MGROUP PDU of DCE holds its configured contents
    // (protocols, areas, group ranges); its cleanup clears it.
    bool dceMgroupBuilt = false;
    // A removed grid's node nicknames leave the DCE topologies' own
    // nicknames and the TRILL RBridge table, and what was chosen from them
    // (broadcast-root and tree-root CLVs) is chosen again.
    void ForgetGridNodeNicknames(const NetworkRangeRecord& record) EM_EXCLUDES(isisLearnedTables);
    // A DCE root role the rebuild kept: its root CLV is placed again.
    void RestoreDCERootClvs() EM_EXCLUDES(isisLearnedTables);
    // DCE broadcast-root election on received LSPs, expiry of DCE switches and SPB bridges.
    void ExpireDCESwitch(const EIsisRouterId& systemId) EM_EXCLUDES(isisLearnedTables);
    void ExpireSPBBridge(const EIsisRouterId& systemId) EM_EXCLUDES(isisLearnedTables);
    void ExpireLayer2Systems(const std::vector<EIsisRouterId>& systems);
    void MarkDCERootClvDue(uint16_t topologyId);
    void ApplyDeferredDCERootClvs() EM_EXCLUDES(isisLearnedTables);
    void TakeDCERootRole(uint16_t topologyId) EM_REQUIRES(isisLearnedTables);
    void LeaveDCERootRole(uint16_t topologyId) EM_REQUIRES(isisLearnedTables);
    void LogElection(const std::string& text) const;
    void TakeBackLearnedSwitch();
    std::set<uint16_t> dceRootClvsDue;
    // The learned-RBridge counters: the port's and the router's nodes,
    // statistic 10, the engines' statistic 32 and nicknameCount.
    void CountLearnedRBridges(int32_t delta);
    // Multi-topology CLVs (229) of topologyIds; the topologies of a DCE
    // range with every CLV the router originated for them.
    void UpdateMultiTopologyClv(const EIsisPseudonodeId& lsp, bool removeFirst);
    void RemoveDCETopologyRange(const EIsisPseudonodeId& lsp, const EISISL2TopologyRanges& range)
        EM_EXCLUDES(isisLearnedTables);
    void RemoveNicknameCapabilityClv(uint16_t topologyId);
    // SPB (RFC 6329): the state of the first SPB topology range and the
    // zeroth LSP's CLVs with the SPB instance.
    void AddSPBTopologyRange(const EIsisRouterId& systemId, const EISISSPBTopologyRanges& range)
        EM_EXCLUDES(isisLearnedTables);
    void AddSPBZerothLspClvs(const EISISRouter& router);
    void AddSPBInstanceClvs(const EISISRouter& router);
    // DCE topologies of a layer-2 topology range, announced at once or not.
    void AddDCETopologyRange(const EIsisPseudonodeId& lsp, const EISISL2TopologyRanges& range, bool announce)
        EM_EXCLUDES(isisLearnedTables);
    // Nickname and tree sub-CLVs of the own capability CLVs and the
    // layer-2 CLVs of the zeroth LSP.
    void AddDCENicknameClvs(const EIsisPseudonodeId& lsp, uint16_t topologyId);
    void AddDCEZerothLspClvs(const EISISRouter& router);
    void AddTRILLNicknameClvs(const EIsisPseudonodeId& lsp) EM_EXCLUDES(isisLearnedTables);
    void AddTRILLZerothLspClvs(const EISISRouter& router);
    // Interested-VLAN sub-CLVs (RFC 7176 2.3.6) of a range in the own
    // capability CLVs, and their removal.
    void AddInterestedVlanRange(const EIsisPseudonodeId& lsp, const EISISL2InterestedVLANRanges& range,
                                uint16_t topologyId);
    void RemoveInterestedVlanRange(const EmProto_EComponentId& id, const EISISL2TopologyRanges& range);
    // A record's pieces leave their CLVs, which are replaced (or withdrawn
    // with their last sub-CLV).
    void RemoveInterestedVlanPieces(std::vector<InterestedVlanPiece*>& pieces, EISISCapabilityPlacements& list,
                                    bool isMgroup);
    // MAC reachability CLVs (147, RFC 6165) of unicast MAC ranges.
    void AddUnicastMacRange(const EIsisPseudonodeId& lsp, const EISISUnicastMacRange& range);
    EISISMACReachabilityTLV* BuildMacReachabilityClv(const EISISUnicastMacRange& range, EmProto_EMACAddress& mac,
                                                     uint32_t& index, uint32_t count);
    void AddMacReachabilityClvs(const EIsisPseudonodeId& lsp, const EISISUnicastMacRange& range);
    // Group address CLVs (142, RFC 7176 2.1) of MAC, IPv4 and IPv6 group
    // ranges: the router's own with their records, simulated nodes' without.
    void AddGroupRanges(const EISISRouter& router, const EIsisPseudonodeId& lsp, bool isMgroup);
    void AddMacGroupRange(const EIsisPseudonodeId& lsp, const EISISMulticastMacRange& range, bool isMgroup);
    void AddIPv4GroupRange(const EIsisPseudonodeId& lsp, const EISISGroupRange& range, bool isMgroup);
    void AddIPv6GroupRange(const EIsisPseudonodeId& lsp, const EISISGroupRange& range, bool isMgroup);
    void AddMacGroupAddressClvs(const EIsisPseudonodeId& lsp, const EISISMulticastMacRange& range);
    void AddIPv4GroupAddressClvs(const EIsisPseudonodeId& lsp, const EISISGroupRange& range);
    void AddIPv6GroupAddressClvs(const EIsisPseudonodeId& lsp, const EISISGroupRange& range);
    // The first CLVs of every simulated node's LSP: protocols, area, host
    // name with its node suffixes, LSP buffer size.
    void AddBasicLspClvs(const EIsisPseudonodeId& lsp, uint8_t nlpid, bool hostNameEnabled, const std::string& hostName,
                         int firstSuffix, int secondSuffix);
    // The TRILL version sub-CLV (RFC 7176 2.3.1), with the RBridge channel
    // sub-CLV under the TRILL option.
    void AddTrillVersionSubClv(EISISClvRouterCapability& capability) const;
    static bool HasTopologyId(const EISISNetworkTopologyNode& node, uint16_t topologyId);
    static void SetSRv6CapabilitySubClv(EISISClvRouterCapability& capability, const EISISNetworkTopologyNode& node);
    static void SetNodeMsdSubClv(EISISClvRouterCapability& capability, const EISISNetworkTopologyNode& node);
    static int EncodeNodeMsdPairs(const EISISNetworkTopologyNode& node, uint8_t* out);
    static int EncodeLinkMsdPairs(const EISISL3NetworkTopologyLinkNodeData& link, uint8_t* out);
    static EISISSubClvLinkMSD* NewLinkMsdSubClv(const EISISL3NetworkTopologyLinkNodeData& link, bool& advertised);
    // The NLPID the layer-2 emulations advertise (the handler's copy of the
    // port setting, else the server's).
    uint8_t Layer2Nlpid() const;
    // A new zero-filled handle for a CLV of the own LSPs; freed again when
    // the CLV could not be placed (null then).
    EIsisClvHandle* PlaceNewClv(const EIsisPseudonodeId& lsp, const EISISClvPtr& clv, bool isMgroup);
    void WithdrawPlacement(EIsisClvHandle*& placement, bool isMgroup);
    // The handles of the layer-2 records went with the own fragments.
    void ForgetLayer2Placements();
    // The dynamic host name CLV (RFC 5301) of the router, when it has one;
    // the protocols supported of the layer-2 NLPID; the LSP buffer size
    // when it is advertised.
    void PlaceHostName(const EIsisPseudonodeId& lsp, const EISISRouter& router);
    void PlaceLayer2Protocols(const EIsisPseudonodeId& lsp);
    void PlaceLspBufferSize(const EIsisPseudonodeId& lsp);
    // The layer-2 content of the own LSPs in modes 1 to 3.
    void AddLayer2Contents(EISISRouter& router);
    void SetLayer2RouterSettings(const EISISRouter& router);
    // The Router ID of the router's capability CLVs (its TE router id).
    uint32_t routerCapabilityId = 0;
    // The router's TRILL option: option flags and an RBridge channel
    // sub-CLV with the TRILL version.
    bool trillOptionFlag = false;
    // The router's own layer-2 ranges, each with the CLVs that carry it.
    std::vector<L2RangeRecord*> unicastMacRanges;
    std::vector<L2RangeRecord*> multicastMacRanges;
    std::vector<L2RangeRecord*> multicastIpv4Ranges;
    std::vector<L2RangeRecord*> multicastIpv6Ranges;
    // The LSP buffer size CLV (14) of the layer-2 own LSPs.
    bool advertiseLspBufferSize = false;
    uint16_t lspBufferSize = 0;

private:
    // The protocols CLV of AddBasicLspClvs, made once for the last NLPID
    // asked and shared by the nodes' LSPs (no CLV edits it once placed).
    const EISISClvPtr& NodeProtocolsClv(uint8_t nlpid);

    EISISLinkStateDB& db;
    EISISClvPtr m_nodeProtocols;
    uint8_t m_nodeProtocolsNlpid = 0;
};
