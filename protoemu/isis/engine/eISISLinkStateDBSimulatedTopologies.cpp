// Simulated topologies behind the emulated router: the LSPs of a layer-3
// node (multi-topology, TE, SR node prefix, route blocks), the addition of a
// topology and the enabling of one node with the records that removal reads,
// the addition of node and router links, and the removal of nodes and
// topologies with the purge of their LSPs (ISO 10589 7.3.16.4).
#include <algorithm>
#include <cstring>
#include <list>
#include <memory>

#include "eISISClvRouterCap.h"
#include "eISISClvSid.h"
#include "eISISClvTE.h"
#include "eISISEngineBgpLs.h"
#include "eISISHandlerServices.h"
#include "eISISL3NetworkTopology.h"
#include "eISISLayer2State.h"
#include "eISISNSMMessageHandler.h"
#include "eISISNetworkTopology.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eISISTopologyRecord.h"
#include "eIsisBgpLsReports.h"
#include "eIsisCircuits.h"
#include "eIsisConfiguredContent.h"
#include "eIsisDatabaseState.h"
#include "eIsisLayer2Records.h"
#include "eIsisLayer2View.h"
#include "eIsisContentView.h"
#include "eIsisSimulatedTopologies.h"

namespace {

using Node = EISISNetworkTopologyNode;
using L3NodeData = EISISL3NetworkTopologyNodeData;

// RFC 5120 7.2: a CLV 229 holds at most 127 two-byte topology ids.
constexpr unsigned kTopologyIdsPerClv = 127;
// The node prefix of a simulated router goes with the default metric.
constexpr uint32_t kNodePrefixMetric = 10;
constexpr uint8_t kAttrFlagN = 0x20;  // RFC 7794 2.1
constexpr const char* kPrefixMaskError =
    "Error in Configuartion, Node Prefix Mask should always be 32 in Simulated Router for this scenario";

EmProto_EIPAddress Ipv4Of(const EmProto_EBlob& blob)
{
    unsigned char bytes[4] = {};
    std::memcpy(bytes, blob.GetData(), std::min(blob.GetSize(), 4u));
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

EmProto_EIPAddress Ipv4Of(uint32_t value)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

// The prefix's network address, as GetNetworkAddress() gives it (the
// bytes past the family's length zero), without clearing the address
// through the 128-bit integer first.
EmProto_EIPAddress NetworkOf(const EmProto_EIPMaskedAddress& prefix)
{
    const unsigned short family = prefix.IsIPv4() ? EmProto_EIPAddress::kFamilyIPv4 : EmProto_EIPAddress::kFamilyIPv6;
    const unsigned length = EmProto_EIPAddress::LengthOf(family);
    unsigned char bytes[16] = {};
    const unsigned char* address = prefix.GetAddressBytes();
    const unsigned char* mask = prefix.GetMaskBytes();
    for (unsigned i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(address[i] & mask[i]);
    return EmProto_EIPAddress(bytes, family);
}

// RFC 8667 2.1: with V the SID is a 3-byte label (its low 20 bits),
// otherwise a 4-byte index.
template <class Sub>
std::unique_ptr<Sub> PrefixSid(uint8_t flags, uint32_t sid, uint8_t algorithm)
{
    auto sub = std::make_unique<Sub>();
    const bool label = (flags & EISISPrefixSidValue::kV) != 0;
    sub->value.flags = flags;
    sub->value.algorithm = algorithm;
    sub->value.sid = label ? sid & 0xFFFFF : sid;
    sub->value.valueLength = label ? 3 : 4;
    return sub;
}

EIsisRouterId SystemIdOf(const EISISRouter& router)
{
    EIsisRouterId id;
    id.FromBlob(router.GetSystemId());
    return id;
}

}  // namespace

// --- the LSPs of a layer-3 node ---------------------------------------------------------------------

EIsisSimulatedTopologies::~EIsisSimulatedTopologies()
{
    delete m_contentView;
    delete m_layer2View;
}

const EIsisContentView& EIsisSimulatedTopologies::MakeContentView() const
{
    if (m_contentView == nullptr) m_contentView = new EIsisContentView(ContentViewOf(db));
    return *m_contentView;
}

const EIsisLayer2View& EIsisSimulatedTopologies::Layer2View() const
{
    if (m_layer2View == nullptr) m_layer2View = new EIsisLayer2View(Layer2ViewOf(db));
    return *m_layer2View;
}

void EIsisSimulatedTopologies::GenerateL3NodeLsps(const EISISRouter& router, Node& node,
                                                  const EISISL3NetworkTopologyData& topology, SrLabelList* srLabels)
{
    const EIsisContentView& view = ContentView();
    if (!node.IsEnabled() || node.GetData() == nullptr) return;
    const EIsisRouterId system = node.GetData()->GetSystemId();
    const bool hostName = topology.GetHostNameEnabled() && !topology.GetHostName().empty();
    view.layer2.AddBasicLspClvs(EIsisPseudonodeId(system, 0), 0, hostName, topology.GetHostName(),
                                static_cast<int>(node.GetID()) - 1, 0);
    // A layer-3 node's data, known by its kind word.
    if (node.GetData()->GetKind() != L3NodeData::kKindL3) return;
    const auto* data = static_cast<const L3NodeData*>(node.GetData().get());
    AddL3NodeMultiTopologyClvs(node);
    if (data->GetTrafficEngineering()) {
        view.configured.PlaceClvOf(system, ShareClv(std::make_unique<EISISClvTERouterId>(data->GetTeRouterId())));
        EISISClvExIPERI::RouteData route;
        route.metric = 0;
        route.SetPrefix(Ipv4Of(data->GetTeRouterId()), 32);
        auto clv = std::make_unique<EISISClvExIPERI>();
        clv->AddRoute(std::move(route));
        view.configured.PlaceClvOf(system, ShareClv(std::move(clv)));
    }
    if (data->IsEnabled()) AddNodeRouteRanges(system, topology, node.GetID() - 1, *data);
    ExportL3NodeToBgpLs(node, *data);
    AddL3NodePrefix(router, node, srLabels);
    AddL3NodeRouteBlock(node, *data, false);
    AddL3NodeRouteBlock(node, *data, true);
    AddNodeSRv6Locators(node);
}

void EIsisSimulatedTopologies::AddL3NodeMultiTopologyClvs(Node& node)
{
    const EIsisContentView& view = ContentView();
    if (node.GetSrv6Enabled()) {
        std::vector<uint16_t> extra = node.GetWorkIds();
        const Node::LinkList& links = node.GetLinks();
        for (auto it = links.Begin(); it != links.End(); ++it) {
            const EISISNetworkTopologyLinkNode* link = links.GetItem(it);
            if (link == nullptr || !link->IsEnabled()) continue;
            const auto* linkData = dynamic_cast<const EISISL3NetworkTopologyLinkNodeData*>(link->GetData().get());
            if (linkData == nullptr) continue;
            for (const EISISL3NetworkTopologyLinkNodeData::MtEntry& mt : linkData->GetMtEntries()) {
                if (!mt.enabled || EIsisLayer2Content::HasTopologyId(node, mt.mtId)) continue;
                extra.push_back(mt.mtId);
                node.SetWorkIds(extra);
            }
        }
    }
    if (node.GetMtCount() == 0) return;
    const EIsisRouterId system = node.GetData()->GetSystemId();
    const auto place = [&](const std::vector<uint16_t>& ids) {
        std::unique_ptr<EISISClvMultiTopology> clv;
        for (uint16_t id : ids) {
            if (clv == nullptr) clv = std::make_unique<EISISClvMultiTopology>();
            clv->AddTopologyId(id);
            if (clv->GetCount() == kTopologyIdsPerClv) view.configured.PlaceClvOf(system, ShareClv(std::move(clv)));
        }
        if (clv != nullptr) view.configured.PlaceClvOf(system, ShareClv(std::move(clv)));
    };
    std::vector<uint16_t> own;
    for (const Node::MtId& mt : node.GetMtIds()) {
        if (mt.advertised) own.push_back(mt.topologyId);
    }
    place(own);
    place(node.GetWorkIds());
}

void EIsisSimulatedTopologies::AddL3NodePrefix(const EISISRouter& router, Node& node, SrLabelList* srLabels)
{
    const EIsisContentView& view = ContentView();
    const EIsisRouterId system = node.GetData()->GetSystemId();
    if (node.GetSrEnabled()) {
        const EISISClvRouterCapability* typed = nullptr;
        const EISISClvPtr capability = NodeRouterCapability(node, typed);
        const uint32_t label = NodeSidLabel(node, *typed);
        view.configured.PlaceClvOf(system, capability);
        NodePrefixKey key;
        const EmProto_EBlob& prefix = node.GetNodePrefix();
        if (prefix.GetSize() != 0) std::memcpy(key.prefix, prefix.GetData(), std::min(prefix.GetSize(), 4u));
        key.length = static_cast<uint8_t>(std::min<uint32_t>(node.GetNodePrefixLength(), 32));
        key.down = node.GetPrefixDownFlag();
        key.sid = node.GetNodeSidEnabled();
        if (key.sid) {
            const std::list<uint32_t>& algorithms = node.GetSrAlgorithms();
            key.sidFlags = isisbgpls::PrefixSidFlags(node.GetSidFlagR(), node.GetSidFlagN(), node.GetSidFlagP(),
                                                     node.GetSidFlagE(), node.GetSidFlagV(), node.GetSidFlagL());
            key.sidValue = node.GetNodeSidValue();
            key.algorithm = static_cast<uint8_t>(algorithms.empty() ? 0 : algorithms.front());
        }
        key.nFlag = node.GetSidFlagN();
        // The CLV is shared and never changed once made.
        if (!m_nodePrefixClv || !(key == m_nodePrefixKey)) {
            EISISClvExIPERI::RouteData route;
            route.metric = kNodePrefixMetric;
            route.upDown = key.down;
            route.SetPrefix(EmProto_EIPAddress(key.prefix, EmProto_EIPAddress::kFamilyIPv4), key.length);
            if (key.sid) route.AddSubClv(PrefixSid<EISISSubClvPrefixIPv4Sid>(key.sidFlags, key.sidValue, key.algorithm));
            auto attributes = std::make_unique<EISISSubClvIPv4ExtendedReachabilityAttrFlags>();
            attributes->flags = key.nFlag ? kAttrFlagN : 0;
            route.AddSubClv(std::move(attributes));
            auto clv = std::make_unique<EISISClvExIPERI>();
            clv->AddRoute(std::move(route));
            m_nodePrefixClv = ShareClv(std::move(clv));
            m_nodePrefixKey = key;
        }
        view.configured.PlaceClvOf(system, m_nodePrefixClv);
        if (srLabels == nullptr || !router.IsNetworkTopologyEnabled() || view.emulationMode != 0 ||
            node.GetSidAnnounced()) {
            return;
        }
        if (node.GetNodePrefixLength() != 32) {
            view.traces.LogText(1, kPrefixMaskError);
            return;
        }
        EISISSRPrefixEntry entry;
        entry.label = label;
        entry.prefix = Ipv4Of(node.GetNodePrefix());
        entry.value = node.GetID();
        srLabels->push_back(entry);
        node.SetSidAnnounced(true);
        return;
    }
    if (!node.GetSrv6Enabled()) return;
    view.configured.PlaceClvOf(system, EISISClvPtr(BuildNodeRouterCapability(node)));
    EISISClvIPv6Reachability::RouteData route;
    route.metric = kNodePrefixMetric;
    route.SetPrefix(node.GetSrv6Prefix(), static_cast<uint8_t>(std::min<uint32_t>(node.GetSrv6PrefixLength(), 128)));
    auto attributes = std::make_unique<EISISSubClvIPv6ExtendedReachabilityAttrFlags>();
    attributes->flags = kAttrFlagN;
    route.AddSubClv(std::move(attributes));
    bool any = false;
    for (const Node::MtId& mt : node.GetMtIds()) {
        if (!mt.advertised) continue;
        any = true;
        auto clv = std::make_unique<EISISClvMTIPv6Reachability>();
        clv->SetTopologyId(mt.topologyId);
        clv->AddRoute(route);
        view.configured.PlaceClvOf(system, ShareClv(std::move(clv)));
    }
    if (!any) {
        auto clv = std::make_unique<EISISClvIPv6Reachability>();
        clv->AddRoute(route);
        view.configured.PlaceClvOf(system, ShareClv(std::move(clv)));
    }
}

void EIsisSimulatedTopologies::AddL3NodeRouteBlock(const Node& node, const L3NodeData& data, bool ipv6)
{
    const EIsisContentView& view = ContentView();
    const L3NodeData::RouteBlock& block = ipv6 ? data.GetIpv6Routes() : data.GetIpv4Routes();
    if (!block.routesEnabled || block.routeCount == 0) return;
    const EIsisRouterId system = node.GetData()->GetSystemId();
    const auto length = static_cast<uint8_t>(std::min(block.prefix.GetPrefixLength(), ipv6 ? 128u : 32u));
    const bool withSid = node.GetSrEnabled() && block.prefixSidEnabled;
    const uint8_t flags = isisbgpls::PrefixSidFlags(block.rFlag, block.nFlag, block.pFlag, block.eFlag, block.vFlag, block.lFlag);
    const auto algorithm = static_cast<uint8_t>(block.algorithm);
    const EmProto_EIPAddress network = NetworkOf(block.prefix);
    // The CLVs are shared and never changed once made: a block of the same
    // fields as the one placed last places the same CLVs.
    RouteBlockKey key;
    key.ipv4 = network.IsIPv4();
    std::memcpy(key.network, network.GetAddressBytes(), sizeof key.network);
    key.length = length;
    key.count = block.routeCount;
    key.metric = block.metric;
    key.down = block.downBit != 0;
    key.external = block.origin != 0;
    key.withSid = withSid;
    if (withSid) {
        key.sidFlags = flags;
        key.algorithm = algorithm;
        key.sidIndexStart = block.sidIndexStart;
    }
    key.wideMetrics = data.UsesWideMetrics();
    key.multiTopology = data.GetIpv6MultiTopology();
    BuiltRouteBlock& built = m_builtRouteBlocks[ipv6 ? 1 : 0];
    if (!built.clvs.empty() && built.key == key) {
        for (const EISISClvPtr& clv : built.clvs) view.configured.PlaceClvOf(system, clv);
        return;
    }
    built.clvs.clear();
    built.key = key;
    const auto place = [&](EISISClvPtr clv) {
        built.clvs.push_back(std::move(clv));
        view.configured.PlaceClvOf(system, built.clvs.back());
    };
    // One CLV is filled while entries fit (255 bytes); the entry that does
    // not fit begins the next, with the same SID.
    const auto fill = [&](auto clv, auto add) {
        EmProto_EIPAddress prefix = network;
        for (uint32_t i = 0; i < block.routeCount; ++i) {
            if (!add(*clv, prefix, i)) {
                place(ShareClv(std::move(clv)));
                clv = std::make_unique<typename decltype(clv)::element_type>();
                add(*clv, prefix, i);
            }
            prefix.Increment(1, length);
        }
        place(ShareClv(std::move(clv)));
    };
    if (ipv6) {
        const auto add = [&](EISISClvIPv6Reachability& clv, const EmProto_EIPAddress& prefix, uint32_t i) {
            EISISClvIPv6Reachability::RouteData route;
            route.metric = block.metric;
            route.upDown = block.downBit != 0;
            route.external = block.origin != 0;
            route.SetPrefix(prefix, length);
            if (withSid) route.AddSubClv(PrefixSid<EISISSubClvPrefixIPv6Sid>(flags, block.sidIndexStart + i, algorithm));
            return clv.AddRoute(std::move(route));
        };
        if (data.GetIpv6MultiTopology()) {
            auto clv = std::make_unique<EISISClvMTIPv6Reachability>();
            clv->SetTopologyId(2);
            // A CLV begun after a full one keeps topology 2.
            fill(std::move(clv), [&](EISISClvMTIPv6Reachability& c, const EmProto_EIPAddress& p, uint32_t i) {
                c.SetTopologyId(2);
                return add(c, p, i);
            });
        } else {
            fill(std::make_unique<EISISClvIPv6Reachability>(), add);
        }
        return;
    }
    if (data.UsesWideMetrics()) {
        fill(std::make_unique<EISISClvExIPERI>(),
             [&](EISISClvExIPERI& clv, const EmProto_EIPAddress& prefix, uint32_t i) {
                 EISISClvExIPERI::RouteData route;
                 route.metric = block.metric;
                 route.upDown = block.downBit != 0;
                 route.SetPrefix(prefix, length);
                 if (withSid) {
                     route.AddSubClv(PrefixSid<EISISSubClvPrefixIPv4Sid>(flags, block.sidIndexStart + i, algorithm));
                 }
                 return clv.AddRoute(std::move(route));
             });
        return;
    }
    // ISO 10589 9.11: the default metric is six bits.
    const auto metric = static_cast<uint8_t>(std::min<uint32_t>(block.metric, L3NodeData::kNarrowMetricMax));
    fill(std::make_unique<EISISClvIpIRI>(), [&](EISISClvIpIRI& clv, const EmProto_EIPAddress& prefix, uint32_t) {
        return clv.AddAddress(prefix, length, metric, block.downBit != 0 ? 1 : 0, 0);
    });
}

// --- enabling nodes and adding topologies ------------------------------------------------------------

TopologyRecord* EIsisSimulatedTopologies::FindTopologyRecord(const EmProto_EComponentId& id) const
{
    const auto at = topologyNodeIndex.find(id);
    return at == topologyNodeIndex.end() ? nullptr : at->second;
}

TopologyRecord& EIsisSimulatedTopologies::MakeTopologyRecord(const EmProto_EComponentId& id)
{
    TopologyRecord*& slot = topologyNodeIndex[id];
    if (slot == nullptr) {
        slot = new TopologyRecord;
        slot->componentId = id;
    }
    return *slot;
}

void EIsisSimulatedTopologies::SendSimulatedSrLabels(SrLabelList& labels, uint8_t type)
{
    const EIsisContentView& view = ContentView();
    if (labels.empty() || view.circuits.stateMachines.empty()) return;
    EISISNSMMessageHandler* nsm = view.circuits.FirstCircuitNsm();
    if (nsm != nullptr) nsm->SendSRPrefixList(view.circuits.FirstCircuitIfIndex(), labels, type);
}

void EIsisSimulatedTopologies::AddCustomTopology(const EISISRouter& router, EISISNetworkTopology& topology)
{
    const EIsisContentView& view = ContentView();
    EmProto_EComponentId id;
    topology.GetComponentId(id);
    if (view.traces.IsLogLevelEnabled(6)) view.traces.LogText(6, "Adding Custom Top " + id.ToString() + "\n");
    if (!topology.GetData().IsEnabled() || FindTopologyRecord(id) != nullptr) return;
    TopologyRecord& record = MakeTopologyRecord(id);
    SrLabelList labels;
    EISISNetworkTopology::NodeList& nodes = topology.GetNodes();
    for (auto it = nodes.Begin(); it != nodes.End(); ++it) {
        Node* node = nodes.GetItem(it);
        if (node == nullptr) continue;
        ProcessL2CTNodeEnable(topology, *node, &labels);
        // Only an enabled node counts as originated, so that it can be
        // enabled later.
        if (node->IsEnabled() && node->GetData() != nullptr) record.nodeSystemIds.insert(node->GetData()->GetSystemId());
    }
    SendSimulatedSrLabels(labels, EISISNSMMessageHandler::kSrPrefixInstall);
    const EIsisRouterId routerId = SystemIdOf(router);
    routerLinksExported = false;
    if (IsSimulatedBgpLsOpen() && view.emulationMode == 0) {
        ExportRouterLinksToBgpLs(topology, router);
        routerLinksExported = true;
    }
    const EISISNetworkTopology::RouterLinkList& links = topology.GetRouterLinks();
    for (auto it = links.Begin(); it != links.End(); ++it) {
        const EISISNetworkTopologyRtrLink* link = links.GetItem(it);
        if (link == nullptr) continue;
        AddRouterLinkClvs(routerId, *link);
        record.routerLinkNeighbors.insert(link->GetNeighborSystemId());
    }
    if (view.emulationMode == 3) view.layer2.UpdateTRILLTreeRootClv();
    view.bgpLs.SendISISNetworkTopologyInfoToPCEP(topology, router, false, nullptr, 0);
}

void EIsisSimulatedTopologies::AddRouterCustomTopologies(EISISRouter& router)
{
    // The LSPs the records named went with the old fragments.
    ClearSimulatedTopologies();
    EISISRouter::NetworkTopologyList& topologies = router.GetNetworkTopologies();
    for (auto it = topologies.Begin(); it != topologies.End(); ++it) {
        if (EISISNetworkTopology* topology = topologies.GetItem(it)) AddCustomTopology(router, *topology);
    }
}

bool EIsisSimulatedTopologies::IsNodeTopologyUsable(const EISISNetworkTopology* topology) const
{
    const EIsisContentView& view = ContentView();
    if (topology == nullptr) {
        view.traces.LogText(7, "Network Topology Is NULL\n");
        return false;
    }
    if (!topology->GetData().IsEnabled()) {
        view.traces.LogText(7, "Network Topology Data Is Not Enabled\n");
        return false;
    }
    return true;
}

void EIsisSimulatedTopologies::EnableTopologyNode(Node& node)
{
    const EIsisContentView& view = ContentView();
    const EISISNetworkTopology* topology = node.GetTopology();
    if (!IsNodeTopologyUsable(topology)) return;
    if (node.GetData() == nullptr) return;
    const EIsisRouterId system = node.GetData()->GetSystemId();
    EmProto_EComponentId id;
    topology->GetComponentId(id);
    const TopologyRecord* found = FindTopologyRecord(id);
    if (found != nullptr && found->nodeSystemIds.count(system) != 0) {
        view.traces.LogText(7, "Trying to Enable Node That is already Enabled\n");
        return;
    }
    SrLabelList labels;
    ProcessL2CTNodeEnable(*topology, node, &labels);
    SendSimulatedSrLabels(labels, EISISNSMMessageHandler::kSrPrefixInstall);
    if (!node.IsEnabled()) return;
    // The topology's data may have been enabled after the topology came:
    // its record begins here.
    TopologyRecord& record = MakeTopologyRecord(id);
    record.nodeSystemIds.insert(system);
    if (topology->GetRouter() != nullptr) {
        view.bgpLs.SendISISNetworkTopologyNodeInfoToPCEP(node, *topology->GetRouter(), false, nullptr, 0);
    }
    if (view.emulationMode == 3) view.layer2.UpdateTRILLTreeRootClv();
    const EISISNetworkTopology::NodeList& nodes = topology->GetNodes();
    for (auto it = nodes.Begin(); it != nodes.End(); ++it) {
        const Node* other = nodes.GetItem(it);
        if (other == nullptr || !other->IsEnabled() || other->GetData() == nullptr) continue;
        const EIsisRouterId& from = other->GetData()->GetSystemId();
        if (from == view.ownSystemId) continue;
        const Node::LinkList& links = other->GetLinks();
        for (auto l = links.Begin(); l != links.End(); ++l) {
            const EISISNetworkTopologyLinkNode* link = links.GetItem(l);
            if (link != nullptr && link->IsEnabled() && link->GetNeighborSystemId() == system) {
                AddTopologyLinkClvs(from, *link);
            }
        }
    }
    const EISISNetworkTopology::RouterLinkList& routerLinks = topology->GetRouterLinks();
    for (auto it = routerLinks.Begin(); it != routerLinks.End(); ++it) {
        const EISISNetworkTopologyRtrLink* link = routerLinks.GetItem(it);
        if (link == nullptr || link->GetNeighborSystemId() != system) continue;
        AddRouterLinkClvs(view.ownSystemId, *link);
        record.routerLinkNeighbors.insert(system);
    }
}

// --- links added later -------------------------------------------------------------------------------

void EIsisSimulatedTopologies::ProcessTopologyLinkAdd(const Node& node, const EISISNetworkTopologyLinkNode& link)
{
    const EIsisContentView& view = ContentView();
    if (node.GetData() == nullptr) return;
    // A disabled link is not exported: nothing would withdraw it.
    const auto* data = dynamic_cast<const L3NodeData*>(node.GetData().get());
    if (data != nullptr && link.IsEnabled() && IsSimulatedBgpLsOpen() && view.emulationMode == 0) {
        ExportL3NodeLink(node, *data, link);
    }
    AddTopologyLinkClvs(node.GetData()->GetSystemId(), link);
}

void EIsisSimulatedTopologies::ProcessRouterLinkAdd(EISISNetworkTopologyRtrLink& link)
{
    const EIsisContentView& view = ContentView();
    const EISISNetworkTopology* topology = link.GetTopology();
    const EISISRouter* router = topology != nullptr ? topology->GetRouter() : nullptr;
    // As a node link: a disabled one is not exported.
    if (router != nullptr && link.IsEnabled() && IsSimulatedBgpLsOpen() && view.emulationMode == 0) {
        ExportSimulatedLink(view.ownSystemId, link.GetNeighborSystemId(), link, RouterLinkExport(*router), false);
    }
    AddRouterLinkClvs(view.ownSystemId, link);
    if (topology == nullptr || !link.IsEnabled()) return;
    EmProto_EComponentId id;
    topology->GetComponentId(id);
    if (TopologyRecord* record = FindTopologyRecord(id)) record->routerLinkNeighbors.insert(link.GetNeighborSystemId());
}

// --- removal -----------------------------------------------------------------------------------------

void EIsisSimulatedTopologies::RemoveSimulatedNodeLsps(const EIsisRouterId& systemId)
{
    const EIsisContentView& view = ContentView();
    if (view.emulationMode == 3 && view.layer2Records.l2TopologyRanges != nullptr) {
        view.store.LockLsdb();
        auto& rbridges = view.layer2Records.l2TopologyRanges->rbridges;
        for (auto it = rbridges.begin(); it != rbridges.end();) {
            it = it->systemId == systemId ? rbridges.erase(it) : std::next(it);
        }
        view.store.UnlockLsdb();
    }
    view.assembly.PurgeSystemFragments(systemId, false, 1, &m_purgePlace[0]);
    // The row's handles went with the fragments.
    if (auto row = linkClvs.extract(systemId)) {
        for (auto& entry : row.mapped()) {
            if (m_spareLinkEntries.size() < kSpareLinkEntries) {
                m_spareLinkEntries.splice(m_spareLinkEntries.end(), entry.second);
            } else {
                entry.second.clear();
            }
        }
        m_spareLinkRow = std::move(row);
    }
    RemoveNodeMgroupPdus(systemId);
}

void EIsisSimulatedTopologies::RemoveNodeMgroupPdus(const EIsisRouterId& systemId)
{
    const EIsisContentView& view = ContentView();
    // Nothing to purge without M-group PDUs (DCE and TRILL nodes have them).
    if (view.store.GetOwnList(true).empty()) return;
    view.assembly.PurgeSystemFragments(systemId, true, 1, &m_purgePlace[1]);
}

void EIsisSimulatedTopologies::ClearSimulatedTopologies()
{
    for (auto& entry : topologyNodeIndex) delete entry.second;
    topologyNodeIndex.clear();
    topologyNodeRecords.clear();
    linkClvs.clear();
    m_spareLinkRow = {};
    m_spareLinkEntries.clear();
}

void EIsisSimulatedTopologies::RemoveNetworkTopology(const EmProto_EComponentId& path)
{
    const EIsisContentView& view = ContentView();
    TopologyRecord* record = FindTopologyRecord(path);
    if (record == nullptr) return;
    for (const EIsisRouterId& id : record->nodeSystemIds) RemoveSimulatedNodeLsps(id);
    WithdrawTopologySRLabels(path);
    for (const EIsisRouterId& id : record->routerLinkNeighbors) DeleteLink(view.ownSystemId, id);
    topologyNodeIndex.erase(path);
    delete record;
    if (view.emulationMode == 3) view.layer2.UpdateTRILLTreeRootClv();
}

void EIsisSimulatedTopologies::RemoveTopologyNode(const EmProto_EComponentId& path)
{
    const EIsisContentView& view = ContentView();
    EISISServer* server = view.state.GetServer();
    Node* node = server != nullptr ? server->FindNetworkTopologyNode(path, 2) : nullptr;
    if (node == nullptr) return;
    const EISISNetworkTopology* topology = node->GetTopology();
    if (!IsNodeTopologyUsable(topology)) return;
    EmProto_EComponentId id;
    topology->GetComponentId(id);
    TopologyRecord* record = FindTopologyRecord(id);
    if (record == nullptr || node->GetData() == nullptr) return;
    const EISISRouter* router = topology->GetRouter();
    if (router != nullptr) view.bgpLs.SendISISNetworkTopologyNodeInfoToPCEP(*node, *router, true, nullptr, 0);
    const EIsisRouterId system = node->GetData()->GetSystemId();
    if (record->nodeSystemIds.count(system) != 0) {
        RemoveSimulatedNodeLsps(system);
        const Node::LinkList& links = node->GetLinks();
        for (auto it = links.Begin(); it != links.End(); ++it) {
            const EISISNetworkTopologyLinkNode* link = links.GetItem(it);
            if (link != nullptr && link->IsEnabled()) DeleteLink(link->GetNeighborSystemId(), system);
        }
        // The router's own links toward the node go with it.
        if (record->routerLinkNeighbors.erase(system) != 0) DeleteLink(view.ownSystemId, system);
        if (view.emulationMode == 3) view.layer2.UpdateTRILLTreeRootClv();
        record->nodeSystemIds.erase(system);
    }
    if (router == nullptr || !router->IsNetworkTopologyEnabled() || !node->GetSrEnabled() ||
        !node->GetSidAnnounced()) {
        return;
    }
    if (node->GetNodePrefixLength() != 32) {
        view.traces.LogText(1, kPrefixMaskError);
        return;
    }
    const std::unique_ptr<EISISClvRouterCapability> capability(BuildNodeRouterCapability(*node));
    EISISSRPrefixEntry entry;
    entry.label = NodeSidLabel(*node, *capability);
    entry.prefix = Ipv4Of(node->GetNodePrefix());
    entry.value = node->GetID();
    SrLabelList labels{entry};
    if (view.circuits.stateMachines.empty()) return;
    SendSimulatedSrLabels(labels, EISISNSMMessageHandler::kSrPrefixWithdraw);
    node->SetSidAnnounced(false);
}

// --- configuration events ----------------------------------------------------------------------------

void EIsisSimulatedTopologies::AddSimulatedTopologyObject(EISISServer& server, const EmProto_EComponentId& path,
                                                          int kind)
{
    switch (kind) {
    case EIsisEventDispatch::kKindNetworkTopology: {
        EISISNetworkTopology* topology = server.FindNetworkTopologyObject(path, 2);
        if (topology != nullptr && topology->GetRouter() != nullptr) AddCustomTopology(*topology->GetRouter(), *topology);
        return;
    }
    case EIsisEventDispatch::kKindTopologyNode:
        if (Node* node = server.FindNetworkTopologyNode(path, 2)) EnableTopologyNode(*node);
        return;
    case EIsisEventDispatch::kKindRouterLink:
        if (EISISNetworkTopologyRtrLink* link = server.FindNetworkTopologyRtrLink(path, 2)) ProcessRouterLinkAdd(*link);
        return;
    case EIsisEventDispatch::kKindNodeLink: {
        const EISISNetworkTopologyLinkNode* link = server.FindNetworkTopologyLinkNode(path, 2);
        const Node* node = link != nullptr ? link->GetNode() : nullptr;
        if (node != nullptr) ProcessTopologyLinkAdd(*node, *link);
        return;
    }
    default: return;
    }
}

void EIsisSimulatedTopologies::RemoveSimulatedTopologyObject(const EmProto_EComponentId& path, int kind)
{
    if (kind == EIsisEventDispatch::kKindNetworkTopology) RemoveNetworkTopology(path);
    if (kind == EIsisEventDispatch::kKindTopologyNode) RemoveTopologyNode(path);
}
