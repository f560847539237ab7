// EIsisSimulatedTopologies: the simulated topologies of one level's
// database (network topologies below the emulated router): the LSPs of
// their layer-3, DCE, TRILL and SPB nodes, the CLVs of their links and of
// the router's links into them, their nodes' segment-routing labels for
// NSM and their BGP-LS reports. It is a part the database is made of; the
// LSP assembly, the store and the traces it uses are the database's.
//
// Threads: the dispatcher thread of the database only (configuration
// events and the rebuild of the own LSPs); no lock of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "eComponentId.h"
#include "eIPAddress.h"
#include "eISISClvIsReach.h"
#include "eISISLinkState.h"
#include "eIsisLspId.h"
#include "eTrafficEngineeringData.h"

class EISISLinkStateDB;
struct EIsisContentView;
struct EIsisLayer2View;
class EISISRouter;
class EISISServer;
class EISISNetworkTopology;
class EISISNetworkTopologyNode;
class EISISNetworkTopologyNodeData;
class EISISNetworkTopologyLinkNode;
class EISISNetworkTopologyRtrLink;
class EISISL2NetworkTopologyData;
class EISISL2NodeTopologyRange;
class EISISL2NodeInterestedVLANRange;
class EISISL3NetworkTopologyData;
class EISISL3NetworkTopologyNodeData;
class EISISL3NetworkTopologyLinkNodeData;
class EISISSPBNetworkTopologyData;
class EISISRouteRange;
class EISISClvRouterCapability;
class EISISClvMTAwareCapability;
class EmProto_EMACAddress;
struct EIsisClvHandle;
struct EISISSRPrefixEntry;
struct LinkIsReachClvs;
struct LinkAddressClvs;
struct SimulatedLinkSide;
struct SimulatedLinkOwner;
struct TopologyRecord;
struct ov_bgp_ls_info_context;

class EIsisSimulatedTopologies {
public:
    explicit EIsisSimulatedTopologies(EISISLinkStateDB& database) : db(database) {}
    EIsisSimulatedTopologies(const EIsisSimulatedTopologies&) = delete;
    EIsisSimulatedTopologies& operator=(const EIsisSimulatedTopologies&) = delete;
    ~EIsisSimulatedTopologies();

    // The topology records and the link CLVs go (their handles went with
    // the own fragments).
    void ClearSimulatedTopologies();

    // --- links, node segment routing, SRv6 and their BGP-LS form ---
    // The CLVs placed for each directed link of a simulated topology (near
    // end, far end), in the order placed; the handles of a node's LSPs go
    // with its fragments, so the table is emptied whenever they do.
    using LinkClvList = std::list<EIsisClvHandle*>;
    using LinkClvRow = std::map<EIsisRouterId, LinkClvList>;
    std::map<EIsisRouterId, LinkClvRow> linkClvs;
    // `type`: the placed CLV's code, for the trace.
    void AddLinkClv(const EIsisRouterId& from, const EIsisRouterId& to, EIsisClvHandle* placement, uint32_t type);
    // Takes the link's CLVs out of the LSPs; 0.
    int DeleteLink(const EIsisRouterId& from, const EIsisRouterId& to);
    void CommitLinkIsReachClvs(LinkIsReachClvs& clvs, const EIsisRouterId& from, const EIsisRouterId& to);
    void CommitLinkAddressClvs(LinkAddressClvs& clvs, const EIsisRouterId& from, const EIsisRouterId& to);
    // One interface address of a link and its connected prefix.
    void AddLinkAddressClvs(bool wideMetric, LinkAddressClvs& clvs, uint32_t metric, const EIsisRouterId& from,
                            const EmProto_EIPAddress& address, uint8_t prefixLength, uint32_t mtIpv6Metric, bool mtIpv6,
                            const EIsisRouterId& to, bool linkMtList, const EISISL3NetworkTopologyLinkNodeData& data,
                            bool routerMt);
    // The neighbour entry of a link with its TE, adjacency-SID, link-MSD
    // and protection sub-CLVs (RFC 5305, 8667, 8491); `entry` keeps what
    // it holds and what is added.
    void AddLinkIsReach(const EIsisRouterId& from, const EIsisPseudonodeId& to, uint32_t metric,
                        EISISClvExISReachability::NeighborData& entry, LinkIsReachClvs& clvs,
                        const SimulatedLinkSide& side, bool multiTopology, bool te, bool wideMetric,
                        const EmProto_ETrafficEngineeringData& teData);
    // The link's End.X SIDs (RFC 9352 8), five to a neighbour entry.
    void AddLinkSRv6EndXSids(const EIsisRouterId& from, bool nodeSrv6, bool extendedIs, const SimulatedLinkSide& side);
    // A link of a simulated node, and one from the emulated router into a
    // topology, advertised once by the emulation mode.
    void AddTopologyLinkClvs(const EIsisRouterId& from, const EISISNetworkTopologyLinkNode& link);
    void AddRouterLinkClvs(const EIsisRouterId& from, const EISISNetworkTopologyRtrLink& link);
    void AddLayer3LinkClvs(const EIsisRouterId& from, const EISISNetworkTopologyLinkNode& link,
                           const SimulatedLinkOwner& owner);
    // Places the CLV in the near end's LSPs and records it for the link.
    void PlaceLinkClv(const EIsisRouterId& from, const EIsisRouterId& to, EISISClvPtr clv);
    // The router capability CLV of a simulated node (RFC 7981) with its SR
    // (RFC 8667 3) or SRv6 (RFC 9352 2) sub-CLVs; the caller owns it.
    EISISClvRouterCapability* BuildNodeRouterCapability(const EISISNetworkTopologyNode& node);
    // The same CLV of an SR node, shared: the one built last when the node
    // asks for what it was built from (a node taken out and made again
    // unchanged), else one built now. `typed` is set to it.
    EISISClvPtr NodeRouterCapability(const EISISNetworkTopologyNode& node, const EISISClvRouterCapability*& typed);
    void AddNodeSRCapability(EISISClvRouterCapability& capability, const EISISNetworkTopologyNode& node, uint8_t flags);
    // The label of the node's node SID: 0 when disabled, the SID's low 20
    // bits with the V flag, else the SID index through the capability's
    // SRGB ranges.
    static uint32_t NodeSidLabel(const EISISNetworkTopologyNode& node, const EISISClvRouterCapability& capability);
    // The node labels reported to NSM for the topology's enabled SR nodes
    // are withdrawn (message 40).
    void WithdrawTopologySRLabels(const EmProto_EComponentId& path);
    // A simulated node's SRv6 locators (RFC 9352 7) with their prefixes and
    // BGP-LS reports, and one route range's reachability CLVs.
    void AddNodeSRv6Locators(const EISISNetworkTopologyNode& node);
    void AddRouteRangeReachability(const EIsisRouterId& systemId, const EISISRouteRange& range,
                                   const EISISL3NetworkTopologyNodeData& nodeData);
    // BGP-LS reports of simulated topologies (RFC 7752, RFC 9514): a node's
    // SRv6 locators with their End SIDs, and the withdrawal of a link
    // between nodes or from the router (its CLVs go in every case).
    void ExportNodeSRv6Locators(const EISISNetworkTopologyNode& node);
    int WithdrawTopologyLink(const EISISNetworkTopologyLinkNode& link);
    void WithdrawRouterLink(const EISISNetworkTopologyRtrLink& link);
    // Simulated-topology reports go out only while NSM does not hold them
    // and the database has its BGP-LS parameters.
    bool IsSimulatedBgpLsOpen() const;
    void SendSimulatedBgpLs(ov_bgp_ls_info_context& context, uint8_t action);
    // --- node LSPs, topology add, node enable, link add, removal ---
    using SrLabelList = std::list<EISISSRPrefixEntry>;
    void GenerateL3NodeLsps(const EISISRouter& router, EISISNetworkTopologyNode& node,
                            const EISISL3NetworkTopologyData& topology, SrLabelList* srLabels);
    void AddL3NodeMultiTopologyClvs(EISISNetworkTopologyNode& node);
    void AddL3NodePrefix(const EISISRouter& router, EISISNetworkTopologyNode& node, SrLabelList* srLabels);
    void AddL3NodeRouteBlock(const EISISNetworkTopologyNode& node, const EISISL3NetworkTopologyNodeData& data,
                             bool ipv6);
    void ProcessL2CTNodeEnable(const EISISNetworkTopology& topology, EISISNetworkTopologyNode& node,
                               SrLabelList* srLabels);
    void AddCustomTopology(const EISISRouter& router, EISISNetworkTopology& topology);
    void EnableTopologyNode(EISISNetworkTopologyNode& node);
    // A node's topology that exists and whose data is enabled; else traced.
    bool IsNodeTopologyUsable(const EISISNetworkTopology* topology) const;
    // The router's topologies as its own LSPs are built anew.
    void AddRouterCustomTopologies(EISISRouter& router);
    TopologyRecord* FindTopologyRecord(const EmProto_EComponentId& id) const;
    TopologyRecord& MakeTopologyRecord(const EmProto_EComponentId& id);
    void SendSimulatedSrLabels(SrLabelList& labels, uint8_t type);
    void AddSimulatedTopologyObject(EISISServer& server, const EmProto_EComponentId& path, int kind);
    void RemoveSimulatedNodeLsps(const EIsisRouterId& systemId);
    void RemoveNodeMgroupPdus(const EIsisRouterId& systemId);
    void ProcessTopologyLinkAdd(const EISISNetworkTopologyNode& node, const EISISNetworkTopologyLinkNode& link);
    void ProcessRouterLinkAdd(EISISNetworkTopologyRtrLink& link);
    void RemoveNetworkTopology(const EmProto_EComponentId& path);
    void RemoveTopologyNode(const EmProto_EComponentId& path);
    void RemoveSimulatedTopologyObject(const EmProto_EComponentId& path, int kind);
    // BGP-LS reports of a layer-3 node (RFC 7752 3.2, RFC 9085, RFC 9514)
    // and the topology's route ranges shifted to node n.
    void ExportL3NodeToBgpLs(const EISISNetworkTopologyNode& node, const EISISL3NetworkTopologyNodeData& data);
    void ExportL3RouteBlock(const EISISNetworkTopologyNode& node, const EISISL3NetworkTopologyNodeData& data,
                            bool ipv6);
    // The link NLRI of a node's link with its TE, protection, metric, SRLG
    // and adjacency-SID attributes, then the link's subnets as prefixes.
    void ExportL3NodeLink(const EISISNetworkTopologyNode& node, const EISISL3NetworkTopologyNodeData& data,
                          const EISISNetworkTopologyLinkNode& link);
    // One link NLRI between two simulated (or our) routers, the link's
    // attributes as the near end's settings give them; the reverse form
    // swaps the link's address lists and reports no subnets. The router's
    // links of a topology go from our router.
    struct SimulatedLinkExport {
        bool te = false;
        bool wide = false;
        bool sr = false;
        bool srv6 = false;
    };
    void ExportSimulatedLink(const EIsisRouterId& local, const EIsisRouterId& remote,
                             const EISISNetworkTopologyLinkNode& link, const SimulatedLinkExport& side, bool reversed);
    static SimulatedLinkExport RouterLinkExport(const EISISRouter& router);
    void ExportRouterLinksToBgpLs(const EISISNetworkTopology& topology, const EISISRouter& router);
    // Set once a topology's router links went out: the next node link
    // toward our router sends no reverse link.
    bool routerLinksExported = false;
    // The flags byte of a simulated link's adjacency SID (RFC 8667 2.2.1).
    static uint8_t SimulatedAdjSidFlags(const EISISL3NetworkTopologyLinkNodeData& data);
    void AddNodeRouteRanges(const EIsisRouterId& system, const EISISL3NetworkTopologyData& topology, uint32_t n,
                            const EISISL3NetworkTopologyNodeData& data);
    // Layer-2 simulated nodes (RFC 7176 TRILL and DCE, RFC 6329 SPB): the
    // LSPs of a node of a DCE or TRILL topology, its capability CLVs with
    // nickname, trees and interested VLANs (the MGROUP PDU's share too),
    // its MAC and group ranges shifted by the node number n, and the SPB
    // instance with its service identifiers.
    void GenerateL2CTNodeLsps(const EISISRouter& router, EISISNetworkTopologyNode& node,
                              const EISISL2NetworkTopologyData& topology);
    void AddNodeCapabilityClvs(const EIsisPseudonodeId& lsp, const EISISNetworkTopologyNodeData& node,
                               const EISISL2NodeTopologyRange& range, uint32_t capabilityRouterId, uint32_t n);
    void AddNodeMtCapabilityClvs(const EIsisPseudonodeId& lsp, const EISISNetworkTopologyNodeData& node,
                                 const EISISL2NodeTopologyRange& range, uint32_t n);
    void AddInterestedVlanSubClv(const EISISL2NodeInterestedVLANRange& range, EISISClvRouterCapability& capability,
                                 uint16_t vlanStart, uint16_t vlanEnd, EmProto_EMACAddress& rootBridge);
    void AddMtInterestedVlanSubClv(const EISISL2NodeInterestedVLANRange& range, EISISClvMTAwareCapability& capability,
                                   uint16_t vlanStart, uint16_t vlanEnd, EmProto_EMACAddress& rootBridge);
    void AddNodeGroupRanges(const EISISNetworkTopologyNode& node, const EIsisPseudonodeId& lsp,
                            const EISISL2NetworkTopologyData& topology, uint32_t n);
    void AddNodeIPv4GroupRanges(const EISISNetworkTopologyNode& node, const EIsisPseudonodeId& lsp,
                                const EISISL2NetworkTopologyData& topology, uint32_t n);
    void AddNodeIPv6GroupRanges(const EISISNetworkTopologyNode& node, const EIsisPseudonodeId& lsp,
                                const EISISL2NetworkTopologyData& topology, uint32_t n);
    void AddNodeMulticastMacRanges(const EISISNetworkTopologyNode& node, const EIsisPseudonodeId& lsp,
                                   const EISISL2NetworkTopologyData& topology, uint32_t n);
    void AddNodeUnicastMacRanges(const EISISNetworkTopologyNode& node, const EIsisPseudonodeId& lsp,
                                 const EISISL2NetworkTopologyData& topology, uint32_t n);
    void GenerateSpbNodeLsps(EISISNetworkTopologyNode& node, const EISISSPBNetworkTopologyData& topology);
    void AddSpbNodeInstanceClvs(const EIsisPseudonodeId& lsp, const EISISNetworkTopologyNode& node,
                                const EISISSPBNetworkTopologyData& topology, uint32_t n);
    // The records of the topologies and their nodes, in the order added
    // and by component id (the index owns them).
    std::vector<TopologyRecord*> topologyNodeRecords;
    std::map<EmProto_EComponentId, TopologyRecord*> topologyNodeIndex;

private:
    // The database's views, each made at its first use and kept (their
    // members are references: a view made later would bind the same).
    // The content view is read inline, as every step asks for it.
    const EIsisContentView& ContentView() const
    {
        if (m_contentView != nullptr) return *m_contentView;
        return MakeContentView();
    }
    const EIsisContentView& MakeContentView() const;
    const EIsisLayer2View& Layer2View() const;

    EISISLinkStateDB& db;
    mutable EIsisContentView* m_contentView = nullptr;
    mutable EIsisLayer2View* m_layer2View = nullptr;
    // While one link's CLVs are placed: its list in linkClvs, found once
    // for all of them (nothing erases from the table meanwhile).
    LinkClvList* m_placingList = nullptr;
    EIsisRouterId m_placingFrom;
    EIsisRouterId m_placingTo;
    // The layer-3 links built last and what each was built from: a node
    // taken out and made again (an edit) builds its links again, and one
    // whose fields are unchanged places the same shared CLVs. Only links
    // whose CLVs are all the link's own (no addresses, TE or SRv6) are
    // kept; the oldest makes way.
    struct LinkBuildKey {
        EIsisRouterId from;
        EIsisRouterId to;
        uint32_t metric = 0;
        int32_t networkType = 0;
        bool wideMetric = false;
        bool multiTopology = false;
        bool adjSid = false;
        uint8_t adjSidFlags = 0;
        uint32_t adjSidValue = 0;
        uint8_t adjSidWeight = 0;
        uint8_t protection = 0;
        bool operator==(const LinkBuildKey&) const = default;
    };
    struct BuiltLink {
        LinkBuildKey key;
        std::vector<EISISClvPtr> clvs;
    };
    static constexpr size_t kBuiltLinks = 8;
    BuiltLink m_builtLinks[kBuiltLinks];
    size_t m_nextBuiltLink = 0;
    // While a link is built for m_builtLinks: every CLV placed as the link's.
    std::vector<EISISClvPtr>* m_linkCapture = nullptr;
    // While one node's links are added: its near end's row of linkClvs,
    // found at its first link (nothing erases from the table meanwhile).
    struct LinksOfNode {
        bool active = false;
        EIsisRouterId from;
        LinkClvRow* row = nullptr;
    };
    LinksOfNode m_linksOfNode;
    // The row of the node whose LSPs went last, out of the table with its
    // lists emptied: the node made again (an edit) takes it back.
    std::map<EIsisRouterId, LinkClvRow>::node_type m_spareLinkRow;
    // The list entries of the links of nodes whose LSPs went, kept (up to
    // kSpareLinkEntries) for the links of the next nodes made instead of
    // freed and allocated again; what they hold is never read.
    static constexpr size_t kSpareLinkEntries = 64;
    LinkClvList m_spareLinkEntries;
    // The near end's row of linkClvs, made (or taken back) when missing.
    LinkClvRow& LinkRowOf(const EIsisRouterId& from);
    // The node prefix CLV (extended IP reachability with the prefix SID
    // and attribute flags) of an SR node placed last, and what it was made
    // of: a node made again with the same places the same shared CLV.
    struct NodePrefixKey {
        unsigned char prefix[4] = {};
        uint8_t length = 0;
        bool down = false;
        bool sid = false;
        uint8_t sidFlags = 0;
        uint32_t sidValue = 0;
        uint8_t algorithm = 0;
        bool nFlag = false;
        bool operator==(const NodePrefixKey&) const = default;
    };
    NodePrefixKey m_nodePrefixKey;
    EISISClvPtr m_nodePrefixClv;
    // The CLVs of the IPv4 and of the IPv6 route block placed last and what
    // they were made of, likewise.
    struct RouteBlockKey {
        bool ipv4 = false;
        unsigned char network[16] = {};
        uint8_t length = 0;
        uint32_t count = 0;
        uint32_t metric = 0;
        bool down = false;
        bool external = false;
        bool withSid = false;
        uint8_t sidFlags = 0;
        uint8_t algorithm = 0;
        uint32_t sidIndexStart = 0;
        bool wideMetrics = false;
        bool multiTopology = false;
        bool operator==(const RouteBlockKey&) const = default;
    };
    struct BuiltRouteBlock {
        RouteBlockKey key;
        std::vector<EISISClvPtr> clvs;
    };
    BuiltRouteBlock m_builtRouteBlocks[2];
    // Where the last purged system's fragments began in the own list and
    // in the M-group list: the next purge looks there first (a node taken
    // out and made again comes back to its place).
    size_t m_purgePlace[2] = {SIZE_MAX, SIZE_MAX};
    // The router capability NodeRouterCapability built last and what it
    // read from its node.
    struct BuiltNodeCapability;
    struct BuiltNodeCapabilityDelete {
        void operator()(BuiltNodeCapability* built) const;
    };
    std::unique_ptr<BuiltNodeCapability, BuiltNodeCapabilityDelete> m_builtCapability;
};
