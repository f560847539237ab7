// BGP-LS reports of a simulated layer-3 node as its LSPs are made (RFC 7752
// 3.2, RFC 9085 SR attributes, RFC 9514 SRv6): the node NLRI, its node
// prefix, its route blocks and its links with their interface subnets, each
// one NLRI in one type-58 message; and the topology-wide route ranges a
// node advertises shifted by its number.
#include <algorithm>
#include <cstring>
#include <list>

#include "eBgpLsNsm.h"
#include "eISISEngineBgpLs.h"
#include "eISISL3NetworkTopology.h"
#include "eIsisBgpLsReports.h"
#include "eIsisBgpLsView.h"
#include "eIsisLayer2Content.h"
#include "eIsisOwnPdus.h"
#include "eIsisSimulatedTopologies.h"
#include "eISISNSMMessageHandler.h"
#include "eISISNetworkTopology.h"
#include "eISISRouter.h"
#include "eISISSubClvCodePoints.h"

namespace {

using isisbgpls::LsContext;
using Node = EISISNetworkTopologyNode;
using L3NodeData = EISISL3NetworkTopologyNodeData;

constexpr int kNodeLsMultiTopologyId = 263;
constexpr int kNodeLsIPv4Interface = 259;
constexpr int kNodeLsIPv4Neighbor = 260;
constexpr int kNodeLsIPv6Interface = 261;
constexpr int kNodeLsIPv6Neighbor = 262;
constexpr int kNodeLsNodeMsd = 266;
constexpr int kNodeLsAreaId = 1027;
constexpr int kNodeLsIPv4RouterId = 1028;
constexpr int kNodeLsLinkProtection = 1093;
constexpr int kNodeLsSrlg = 1096;
constexpr int kNodeLsAdjSid = 1099;
constexpr int kNodeLsLinkMsd = 267;
constexpr int kNodeLsEndXSid = 1106;
constexpr int kNodeLsLanEndXSid = 1107;
constexpr int kNodeLsSrLocalBlock = 1036;
constexpr int kNodeLsSrv6Capabilities = 1038;
constexpr int kNodeLsIgpFlags = 1152;
constexpr int kNodeLsPrefixMetric = 1155;
constexpr uint8_t kNodeLsIgpFlagsDown = 0x80;
constexpr uint8_t kNodeLsSrCapabilityI = 0x80;
constexpr uint8_t kNodeLsSrCapabilityV = 0x40;
// RFC 9352 2: the O flag of the SRv6 capabilities.
constexpr uint16_t kNodeLsSrv6CapabilityO = 0x4000;
// One NSM message holds 4,096 bytes; the header, the request name and the
// attributes of a route block take at most 256 of them.
constexpr int kNodeLsBgpLsMessageRoom = EISISNSMMessageHandler::kMessageSize - 256;

void NodeLsHead(LsContext& ls, int kind, int level, const EIsisRouterId& system)
{
    uint8_t id[6];
    system.ToBytes(id);
    ls.Head(kind, static_cast<uint8_t>(level));
    ls.Node(kBgpLsLocalNode, id, 6);
}

void NodeLsAddressPrefix(LsContext& ls, const EmProto_EIPAddress& address, uint32_t length)
{
    EmProto_EIPMaskedAddress masked(address);
    masked.SetPrefixLength(std::min<uint32_t>(length, address.IsIPv6() ? 128 : 32));
    const EmProto_EIPAddress network = masked.GetNetworkAddress();
    ls.Prefix(static_cast<uint8_t>(masked.GetPrefixLength()), network.GetAddressBytes());
}

EmProto_EIPAddress NodeLsIpv4Of(const EmProto_EBlob& blob)
{
    unsigned char bytes[4] = {};
    std::memcpy(bytes, blob.GetData(), std::min(blob.GetSize(), 4u));
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

}  // namespace

void EIsisSimulatedTopologies::ExportL3NodeToBgpLs(const Node& node, const L3NodeData& data)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    if (!IsSimulatedBgpLsOpen() || view.emulationMode != 0) return;
    const EIsisRouterId system = data.GetSystemId();
    const bool sr = node.GetSrEnabled();
    const bool srv6 = !sr && node.GetSrv6Enabled();
    std::vector<uint8_t> algorithms;
    for (uint32_t a : node.GetSrAlgorithms()) algorithms.push_back(static_cast<uint8_t>(a));
    {
        LsContext ls;
        NodeLsHead(ls, kBgpLsNodeNlri, view.level, system);
        if (data.GetIpv6MultiTopology()) ls.Attribute(kNodeLsMultiTopologyId, {2});
        if (node.GetTopology() != nullptr && node.GetTopology()->GetRouter() != nullptr) {
            uint8_t area[4] = {};
            EIsisOwnPdus::GetAreaId(*node.GetTopology()->GetRouter(), area);
            ls.Attribute(kNodeLsAreaId, {4, static_cast<const void*>(area)});
        }
        if (data.GetTrafficEngineering()) {
            const uint32_t te = data.GetTeRouterId();
            const uint8_t bytes[4] = {static_cast<uint8_t>(te >> 24), static_cast<uint8_t>(te >> 16),
                                      static_cast<uint8_t>(te >> 8), static_cast<uint8_t>(te)};
            ls.Attribute(kNodeLsIPv4RouterId, {static_cast<const void*>(bytes)});
        }
        if (sr) {
            std::vector<std::pair<uint32_t, uint32_t>> ranges;
            for (const Node::LabelRange& r : node.GetSrgbRanges()) ranges.emplace_back(r.rangeSize, r.firstLabel);
            const auto flags = static_cast<uint8_t>((node.GetSrCapIPv4() ? kNodeLsSrCapabilityI : 0) |
                                                    (node.GetSrCapIPv6() ? kNodeLsSrCapabilityV : 0));
            ls.SrCapabilities(flags, ranges, EISISSubClvCodePoints::Current().srCapabilityForm);
            if (node.GetSrlbEnabled()) {
                std::vector<std::pair<uint32_t, uint32_t>> local;
                for (const Node::LabelRange& r : node.GetSrlbRanges()) local.emplace_back(r.rangeSize, r.firstLabel);
                ls.Ranges(kNodeLsSrLocalBlock, node.GetSrlbFlags(), local);
            }
        } else if (srv6) {
            ls.Attribute(kNodeLsSrv6Capabilities, {kNodeLsSrv6CapabilityO});
            if (node.GetNodeMsdEnabled()) {
                uint8_t pairs[64] = {};
                const int n = EIsisLayer2Content::EncodeNodeMsdPairs(node, pairs);
                if (n > 0) ls.Attribute(kNodeLsNodeMsd, {static_cast<const void*>(pairs), static_cast<size_t>(n)});
            }
        }
        if (sr || srv6) ls.Algorithms(algorithms);
        SendSimulatedBgpLs(ls.context, 1);
    }
    if (sr) {
        LsContext ls;
        NodeLsHead(ls, kBgpLsIPv4PrefixNlri, view.level, system);
        NodeLsAddressPrefix(ls, NodeLsIpv4Of(node.GetNodePrefix()), node.GetNodePrefixLength());
        // RFC 8667 2.1.1.1: a label (V) is its low 20 bits.
        if (node.GetNodeSidEnabled() && !algorithms.empty()) {
            ls.PrefixSid(isisbgpls::PrefixSidFlags(node.GetSidFlagR(), node.GetSidFlagN(), node.GetSidFlagP(),
                                                   node.GetSidFlagE(), node.GetSidFlagV(), node.GetSidFlagL()),
                         algorithms.front(), isisbgpls::PrefixSidValue(node.GetNodeSidValue(), node.GetSidFlagV()));
        }
        ls.Attribute(kNodeLsIgpFlags, {static_cast<uint8_t>(node.GetPrefixDownFlag() ? kNodeLsIgpFlagsDown : 0)});
        SendSimulatedBgpLs(ls.context, 1);
    } else if (srv6) {
        LsContext ls;
        NodeLsHead(ls, kBgpLsIPv6PrefixNlri, view.level, system);
        NodeLsAddressPrefix(ls, node.GetSrv6Prefix(), node.GetSrv6PrefixLength());
        for (const Node::MtId& mt : node.GetMtIds()) {
            if (mt.advertised) ls.Descriptor(kBgpLsPrefixDescriptor, {kNodeLsMultiTopologyId, mt.topologyId});
        }
        SendSimulatedBgpLs(ls.context, 1);
    }
    ExportL3RouteBlock(node, data, false);
    ExportL3RouteBlock(node, data, true);
    const Node::LinkList& links = node.GetLinks();
    for (auto it = links.Begin(); it != links.End(); ++it) {
        const EISISNetworkTopologyLinkNode* link = links.GetItem(it);
        if (link != nullptr && link->IsEnabled()) ExportL3NodeLink(node, data, *link);
    }
}

void EIsisSimulatedTopologies::ExportL3RouteBlock(const Node& node, const L3NodeData& data, bool ipv6)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    const L3NodeData::RouteBlock& block = ipv6 ? data.GetIpv6Routes() : data.GetIpv4Routes();
    if (!block.routesEnabled || block.routeCount == 0) return;
    const EIsisRouterId system = data.GetSystemId();
    const int kind = ipv6 ? kBgpLsIPv6PrefixNlri : kBgpLsIPv4PrefixNlri;
    const auto length = static_cast<uint8_t>(std::min(block.prefix.GetPrefixLength(), ipv6 ? 128u : 32u));
    const uint8_t downFlags = block.downBit != 0 ? kNodeLsIgpFlagsDown : 0;
    EmProto_EIPAddress prefix = block.prefix.GetNetworkAddress();
    if (node.GetSrEnabled() && !node.GetSrv6Enabled()) {
        const uint8_t flags =
            isisbgpls::PrefixSidFlags(block.rFlag, block.nFlag, block.pFlag, block.eFlag, block.vFlag, block.lFlag);
        for (uint32_t i = 0; i < block.routeCount; ++i) {
            LsContext ls;
            NodeLsHead(ls, kind, view.level, system);
            ls.Prefix(length, prefix.GetAddressBytes());
            if (block.prefixSidEnabled) {
                ls.PrefixSid(flags, static_cast<uint8_t>(block.algorithm),
                             isisbgpls::PrefixSidValue(block.sidIndexStart + i, block.vFlag));
            }
            ls.Attribute(kNodeLsIgpFlags, {downFlags});
            ls.Attribute(kNodeLsPrefixMetric, {block.metric});
            SendSimulatedBgpLs(ls.context, 1);
            prefix.Increment(1, length);
        }
        return;
    }
    // One NLRI with a 265 per prefix, as many as one message holds.
    LsContext ls;
    NodeLsHead(ls, kind, view.level, system);
    const int entry = 5 + (length + 7) / 8;
    for (uint32_t i = 0; i < block.routeCount; ++i) {
        if (ov_nsm_bgp_ls_data_size(&ls.context) + entry > kNodeLsBgpLsMessageRoom) break;
        ls.Prefix(length, prefix.GetAddressBytes());
        prefix.Increment(1, length);
    }
    ls.Attribute(kNodeLsIgpFlags, {downFlags});
    ls.Attribute(kNodeLsPrefixMetric, {block.metric});
    SendSimulatedBgpLs(ls.context, 1);
}

void EIsisSimulatedTopologies::ExportL3NodeLink(const Node& node, const L3NodeData& nodeData,
                                                const EISISNetworkTopologyLinkNode& link)
{
    const SimulatedLinkExport side{nodeData.GetTrafficEngineering(), nodeData.UsesWideMetrics(), node.GetSrEnabled(),
                                   node.GetSrv6Enabled()};
    ExportSimulatedLink(nodeData.GetSystemId(), link.GetNeighborSystemId(), link, side, false);
    // The link toward our router, from the router's side, unless the
    // router's links went out with the topology.
    const EISISNetworkTopology* topology = node.GetTopology();
    const EISISRouter* router = topology != nullptr ? topology->GetRouter() : nullptr;
    if (router != nullptr && !routerLinksExported) {
        EIsisRouterId own;
        own.FromBlob(router->GetSystemId());
        if (link.GetNeighborSystemId() == own) {
            ExportSimulatedLink(own, nodeData.GetSystemId(), link, side, true);
        }
    }
    routerLinksExported = false;
}

void EIsisSimulatedTopologies::ExportSimulatedLink(const EIsisRouterId& local, const EIsisRouterId& remote,
                                                   const EISISNetworkTopologyLinkNode& link,
                                                   const SimulatedLinkExport& side, bool reversed)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    const auto* data = dynamic_cast<const EISISL3NetworkTopologyLinkNodeData*>(link.GetData().get());
    const EmProto_EIPMaskedAddress* ipv4Local = nullptr;
    const EmProto_EIPMaskedAddress* ipv6Local = nullptr;
    const EmProto_EIPMaskedAddress* ipv4Remote = nullptr;
    const EmProto_EIPMaskedAddress* ipv6Remote = nullptr;
    if (data != nullptr) {
        // The last address of each family; the reverse link's own are the
        // link's neighbour addresses.
        for (const EmProto_EIPMaskedAddress& a : reversed ? data->GetNeighborAddresses() : data->GetInterfaceAddresses()) {
            (a.IsIPv6() ? ipv6Local : ipv4Local) = &a;
        }
        for (const EmProto_EIPMaskedAddress& a : reversed ? data->GetInterfaceAddresses() : data->GetNeighborAddresses()) {
            (a.IsIPv6() ? ipv6Remote : ipv4Remote) = &a;
        }
    }
    const bool te = side.te;
    LsContext ls;
    NodeLsHead(ls, kBgpLsLinkNlri, view.level, local);
    uint8_t far[6];
    remote.ToBytes(far);
    ls.Node(kBgpLsRemoteNode, far, 6);
    const auto add = [&](int code, const EmProto_EIPMaskedAddress* address) {
        if (address != nullptr) ls.Descriptor(kBgpLsLinkDescriptor, {code, static_cast<const void*>(address->GetAddressBytes())});
    };
    add(kNodeLsIPv4Interface, ipv4Local);
    add(kNodeLsIPv4Neighbor, ipv4Remote);
    add(kNodeLsIPv6Interface, ipv6Local);
    add(kNodeLsIPv6Neighbor, ipv6Remote);
    if (te && data != nullptr) EIsisBgpLsReports::ExportTeAttributes(data->GetTEData(), ls.context);
    if (data != nullptr && data->GetLinkProtectionEnabled() && data->GetLinkProtectionType() != 0) {
        ls.Attribute(kNodeLsLinkProtection, {static_cast<uint16_t>(data->GetLinkProtectionType() << 8)});
    }
    ls.Metric(link.GetMetric(), side.wide || te ? 1 : 0);
    if (data != nullptr && ipv4Local != nullptr && ipv4Remote != nullptr && data->GetSrlgEnabled() &&
        !data->GetSrlgs().empty()) {
        ls.Attribute(kNodeLsSrlg, {data->GetSrlgs().size(), data->GetSrlgs().data()});
    }
    if (data != nullptr && side.sr && !side.srv6 && data->GetAdjSidEnabled()) {
        // RFC 9085 2.2.1: a label (V) in 3 bytes, an index in 4.
        const bool label = data->GetAdjSidValueFlag();
        const uint32_t sid = label ? data->GetAdjSidValue() & 0xFFFFF : data->GetAdjSidValue();
        ls.Attribute(kNodeLsAdjSid, {SimulatedAdjSidFlags(*data), static_cast<uint8_t>(data->GetAdjSidWeight()),
                                     label ? 3 : 4, &sid});
    }
    if (data != nullptr && side.srv6 && data->GetSrv6Enabled()) {
        if (data->GetLinkMsdEnabled()) {
            uint8_t pairs[2 * EISISL3NetworkTopologyLinkNodeData::kMsdCount] = {};
            const int n = EIsisLayer2Content::EncodeLinkMsdPairs(*data, pairs);
            if (n > 0) ls.Attribute(kNodeLsLinkMsd, {static_cast<const void*>(pairs), static_cast<size_t>(n)});
        }
        // RFC 9514 4: End.X SIDs of a point-to-point link, LAN End.X SIDs
        // (with the neighbour) of a broadcast one, none of another kind.
        uint8_t neighbour[6];
        remote.ToBytes(neighbour);
        for (const EISISL3NetworkTopologyLinkNodeData::SRv6AdjSid& entry : data->GetSRv6AdjSids()) {
            const auto flags = static_cast<uint8_t>((entry.backupFlag ? 0x80 : 0) | (entry.setFlag ? 0x40 : 0) |
                                                    (entry.persistentFlag ? 0x20 : 0));
            if (link.GetLinkAttribute() == 0) {
                ls.Attribute(kNodeLsEndXSid, {flags, entry.algorithm, entry.weight, entry.endpointBehavior,
                                              entry.otherFlags, entry.sid.GetAddressBytes()});
            } else if (link.GetLinkAttribute() == 1) {
                ls.Attribute(kNodeLsLanEndXSid, {flags, entry.algorithm, entry.weight, entry.endpointBehavior,
                                                 entry.otherFlags, entry.sid.GetAddressBytes(), neighbour});
            }
        }
    }
    if (data != nullptr) {
        for (const EISISL3NetworkTopologyLinkNodeData::MtEntry& mt : data->GetMtEntries()) {
            if (mt.enabled) ls.Descriptor(kBgpLsLinkDescriptor, {kNodeLsMultiTopologyId, mt.mtId});
        }
    }
    SendSimulatedBgpLs(ls.context, 1);
    if (reversed) return;
    for (const EmProto_EIPMaskedAddress* subnet : {ipv4Local, ipv6Local}) {
        if (subnet == nullptr) continue;
        LsContext prefix;
        NodeLsHead(prefix, subnet->IsIPv6() ? kBgpLsIPv6PrefixNlri : kBgpLsIPv4PrefixNlri, view.level, local);
        NodeLsAddressPrefix(prefix, *subnet, subnet->GetPrefixLength());
        SendSimulatedBgpLs(prefix.context, 1);
    }
}

EIsisSimulatedTopologies::SimulatedLinkExport EIsisSimulatedTopologies::RouterLinkExport(const EISISRouter& router)
{
    return {router.IsTEEnabled(), router.IsWideMetricInUse(), router.IsSrEnabled(), router.IsSrv6Enabled()};
}

void EIsisSimulatedTopologies::ExportRouterLinksToBgpLs(const EISISNetworkTopology& topology, const EISISRouter& router)
{
    EIsisRouterId own;
    own.FromBlob(router.GetSystemId());
    const EISISNetworkTopology::RouterLinkList& links = topology.GetRouterLinks();
    for (auto it = links.Begin(); it != links.End(); ++it) {
        const EISISNetworkTopologyRtrLink* link = links.GetItem(it);
        if (link != nullptr && link->IsEnabled()) {
            ExportSimulatedLink(own, link->GetNeighborSystemId(), *link, RouterLinkExport(router), false);
        }
    }
}

// --- topology route ranges of a node -----------------------------------------------------------------

void EIsisSimulatedTopologies::AddNodeRouteRanges(const EIsisRouterId& system,
                                                  const EISISL3NetworkTopologyData& topology, uint32_t n,
                                                  const L3NodeData& data)
{
    const EISISL3NetworkTopologyData::NodeRoutesList& ranges = topology.GetNodeRoutes();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        const EIsisNetworkTopologyNodeRoutes* range = ranges.GetItem(it);
        if (range == nullptr || !range->IsEnabled()) continue;
        EISISRouteRange shifted;
        range->RouteRangeForNode(n, shifted);
        AddRouteRangeReachability(system, shifted, data);
    }
}
