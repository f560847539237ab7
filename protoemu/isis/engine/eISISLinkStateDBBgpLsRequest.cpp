// BGP-LS answers to NSM's requests (RFC 7752): the router's node, its link
// to the neighbour of its first circuit, its node prefixes, SRv6 locators
// and route ranges, the nodes, prefixes and links of its simulated
// topologies, and what its databases learned; and the announcement and
// withdrawal of route ranges as they come and go.
#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "eBgpLsNsm.h"
#include "eEngineEventData.h"
#include "eISISEngineBgpLs.h"
#include "eISISInterface.h"
#include "eISISL3NetworkTopology.h"
#include "eISISNetworkTopology.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eISISSubClvCodePoints.h"
#include "eIsisBgpLsReports.h"
#include "eIsisCircuitNeighborRecord.h"
#include "eIsisCircuitQueries.h"
#include "eIsisCircuits.h"
#include "eIsisCircuitRecords.h"
#include "eIsisDatabaseState.h"
#include "eIsisBgpLsView.h"
#include "eIsisOwnPdus.h"
#include "eIsisRouteRanges.h"
#include "eLSProtocolHandler.h"

using isisbgpls::LsContext;
using isisbgpls::PrefixSidFlags;
using isisbgpls::SystemIdBytes;

namespace {

constexpr int kRequestRouterMatch = 1;
constexpr int kRequestTraceLevel = 6;

// Set: anything but the all-zero IPv4 address a database starts with.
bool IsAddressSet(const EmProto_EIPAddress& a)
{
    if (a.IsIPv6()) return true;
    const unsigned char* b = a.GetAddressBytes();
    return (b[0] | b[1] | b[2] | b[3]) != 0;
}

const EISISInterface* FirstRouterIface(const EISISRouter& router)
{
    const ELSInterfaceList& list = router.GetInterfaceList();
    for (auto it = list.Begin(); it != list.End(); ++it) {
        if (const auto* iface = dynamic_cast<const EISISInterface*>(list.GetItem(it))) return iface;
    }
    return nullptr;
}

std::vector<std::pair<uint32_t, uint32_t>> LabelRanges(const std::vector<EISISNetworkTopologyNode::LabelRange>& list)
{
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& r : list) out.emplace_back(r.rangeSize, r.firstLabel);
    return out;
}

}  // namespace

// --- the router's node prefixes -------------------------------------------------------

void EIsisBgpLsReports::SendRouterNodePrefixes(const EISISRouter& router, int mode,
                                               const EEventDataSendResponseToNSM* request)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    uint8_t systemId[6];
    SystemIdBytes(router.GetSystemId(), systemId);
    const uint8_t igpFlags = router.GetNodePrefixDownFlag() != 0 ? 0x80 : 0;
    if (router.IsSrv6Enabled()) {
        const EmProto_EIPAddress& prefix = router.GetSrv6NodePrefix();
        const auto prefixLength = static_cast<uint8_t>(std::min<uint32_t>(router.GetSrv6NodePrefixLength(), 128));
        auto one = [&](const uint16_t* topology) {
            LsContext c;
            c.Head(kBgpLsIPv6PrefixNlri, static_cast<uint8_t>(view.level));
            c.Node(kBgpLsLocalNode, systemId, 6);
            if (topology != nullptr) c.Descriptor(kBgpLsPrefixDescriptor, {263, *topology});
            c.Prefix(prefixLength, prefix.GetAddressBytes());
            c.Attribute(1152, {igpFlags});
            SendBgpLs(c.context, mode, request, kBgpLsAdvertise);
        };
        const auto& topologies = router.GetMultiTopologies();
        if (topologies.empty()) one(nullptr);
        for (const EISISRouter::TopologyEntry& t : topologies) {
            if (t.enabled) one(&t.mtId);
        }
        return;
    }
    if (!router.IsSrEnabled()) return;
    const EmProto_EBlob& node = router.GetNodePrefix();
    uint8_t prefix[4] = {};
    std::memcpy(prefix, node.GetData(), std::min(node.GetSize(), 4u));
    LsContext c;
    c.Head(kBgpLsIPv4PrefixNlri, static_cast<uint8_t>(view.level));
    c.Node(kBgpLsLocalNode, systemId, 6);
    c.Prefix(static_cast<uint8_t>(std::min<uint32_t>(router.GetNodePrefixLength(), 32)), prefix);
    if (router.IsNodeSidEnabled()) {
        c.PrefixSid(PrefixSidFlags(router.GetNodeSidRFlag(), router.GetNodeSidNFlag(), router.GetNodeSidPFlag(),
                                   router.GetNodeSidEFlag(), router.GetNodeSidVFlag(), router.GetNodeSidLFlag()),
                    view.settings.srAlgorithmBytes.empty() ? 0 : view.settings.srAlgorithmBytes.front(),
                    router.GetNodeSidValue());
    }
    c.Attribute(1152, {igpFlags});
    SendBgpLs(c.context, mode, request, kBgpLsAdvertise);
}

// --- route ranges ---------------------------------------------------------------------

void EIsisBgpLsReports::AnnounceRouteRange(const EISISRouter& router, const EISISRouteRange& range)
{
    if (!IsBgpLsExportOn()) return;
    SendRouterNodeNlri(router, kBgpLsUnsolicited, nullptr);
    if (router.IsSrEnabled() && !router.IsSrv6Enabled()) SendRouterNodePrefixes(router, kBgpLsUnsolicited, nullptr);
    if (range.IsEnabled()) ExportRangePrefixes(range, range.GetCount(), kBgpLsAdvertise);
}

void EIsisBgpLsReports::WithdrawRemovedRouteRange(const EmProto_EComponentId& path)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    EISISRouter* router = view.state.FindRouter(kRequestRouterMatch);
    if (router == nullptr) return;
    auto first = view.routeRanges.routeRangeFirstRoutes.find(path);
    if (first == view.routeRanges.routeRangeFirstRoutes.end() || !IsBgpLsExportOn()) return;
    uint8_t systemId[6];
    SystemIdBytes(router->GetSystemId(), systemId);
    EmProto_EIPMaskedAddress current = first->second;
    const int prefixLength = static_cast<int>(current.GetPrefixLength());
    const uint32_t n = view.routeRanges.routeRangeCounts.count(path) != 0 ? view.routeRanges.routeRangeCounts[path] : 0;
    auto withdraw = [&](int kind, auto step) {
        for (uint32_t i = 0; i < n; ++i) {
            LsContext c;
            c.Head(kind, static_cast<uint8_t>(view.level));
            c.Node(kBgpLsLocalNode, systemId, 6);
            c.Prefix(static_cast<uint8_t>(prefixLength), current.GetAddressBytes());
            SendBgpLs(c.context, kBgpLsUnsolicited, nullptr, kBgpLsWithdraw);
            current.Increment(step, prefixLength);
        }
    };
    if (auto v4 = view.routeRanges.routeRangeIPv4Steps.find(path); v4 != view.routeRanges.routeRangeIPv4Steps.end()) {
        withdraw(kBgpLsIPv4PrefixNlri, v4->second);
        view.routeRanges.routeRangeIPv4Steps.erase(v4);
    }
    if (auto v6 = view.routeRanges.routeRangeIPv6Steps.find(path); v6 != view.routeRanges.routeRangeIPv6Steps.end()) {
        const EmProto_eHal::EmProto_Integer16Byte step = isisbgpls::Ipv6Step(v6->second);
        withdraw(kBgpLsIPv6PrefixNlri, step);
        view.routeRanges.routeRangeIPv6Steps.erase(v6);
    }
    view.routeRanges.routeRangeFirstRoutes.erase(first);
    view.routeRanges.routeRangeCounts.erase(path);
}

// --- simulated topologies -------------------------------------------------------------

namespace {

// What differs between a router link and a node link.
struct LinkSide {
    const uint8_t* localId;
    bool te;
    bool wide;
    bool sr;
    bool srv6;
    bool adjSidLast;  // node links add the Adj-SID after the SRv6 attributes
};

}  // namespace

void EIsisBgpLsReports::SendTopologyLink(const EISISNetworkTopologyLinkNode& item, const void* sideData, int mode,
                                         const EEventDataSendResponseToNSM* request)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    const LinkSide& side = *static_cast<const LinkSide*>(sideData);
    const auto* data = dynamic_cast<const EISISL3NetworkTopologyLinkNodeData*>(item.GetData().get());
    if (data == nullptr) return;
    uint8_t remote[6];
    item.GetNeighborSystemId().ToBytes(remote);
    LsContext c;
    c.Head(kBgpLsLinkNlri, static_cast<uint8_t>(view.level));
    c.Node(kBgpLsLocalNode, side.localId, 6);
    c.Node(kBgpLsRemoteNode, remote, 6);
    // The last address of each family on each end.
    const EmProto_EIPMaskedAddress* local4 = nullptr;
    const EmProto_EIPMaskedAddress* local6 = nullptr;
    const EmProto_EIPMaskedAddress* remote4 = nullptr;
    const EmProto_EIPMaskedAddress* remote6 = nullptr;
    for (const EmProto_EIPMaskedAddress& a : data->GetInterfaceAddresses()) (a.IsIPv4() ? local4 : local6) = &a;
    for (const EmProto_EIPMaskedAddress& a : data->GetNeighborAddresses()) (a.IsIPv4() ? remote4 : remote6) = &a;
    if (local4 != nullptr) c.Descriptor(kBgpLsLinkDescriptor, {259, local4->GetAddressBytes()});
    if (remote4 != nullptr) c.Descriptor(kBgpLsLinkDescriptor, {260, remote4->GetAddressBytes()});
    if (local6 != nullptr) c.Descriptor(kBgpLsLinkDescriptor, {261, local6->GetAddressBytes()});
    if (remote6 != nullptr) c.Descriptor(kBgpLsLinkDescriptor, {262, remote6->GetAddressBytes()});
    if (side.te) ExportTeAttributes(data->GetTEData(), c.context);
    if (data->GetLinkProtectionEnabled() && data->GetLinkProtectionType() != 0) {
        c.Attribute(1093, {static_cast<uint16_t>(data->GetLinkProtectionType() << 8)});
    }
    c.Metric(side.wide ? item.GetMetric() & 0xFFFFFF : item.GetMetric() & 0xFF, side.wide ? 1 : 0);
    if (local4 != nullptr && remote4 != nullptr && data->GetSrlgEnabled()) {
        static const uint32_t kNone = 0;
        const auto& srlgs = data->GetSrlgs();
        c.Attribute(1096, {srlgs.size(), srlgs.empty() ? &kNone : srlgs.data()});
    }
    auto adjSid = [&]() {
        if (!side.sr || side.srv6 || !data->GetAdjSidEnabled()) return;
        const bool v = data->GetAdjSidValueFlag();
        const uint8_t flags = static_cast<uint8_t>(
            (data->GetEffectiveAdjSidFFlag() ? 0x80 : 0) | (data->GetAdjSidBackupFlag() ? 0x40 : 0) | (v ? 0x20 : 0) |
            (data->GetAdjSidLocalFlag() ? 0x10 : 0) | (data->GetAdjSidSetFlag() ? 0x08 : 0) |
            (data->GetAdjSidPersistentFlag() ? 0x04 : 0));
        const uint32_t sid = v ? data->GetAdjSidValue() & 0xFFFFFF : data->GetAdjSidValue();
        c.Attribute(1099, {flags, data->GetAdjSidWeight() & 0xFF, v ? 3 : 4, &sid});
    };
    if (!side.adjSidLast) adjSid();
    if (side.srv6 && data->GetSrv6Enabled()) {
        if (data->GetLinkMsdEnabled()) {
            const EISISSubClvCodePoints codes = EISISSubClvCodePoints::Current();
            uint8_t pairs[10];
            unsigned n = 0;
            for (unsigned k = 0; k < EISISL3NetworkTopologyLinkNodeData::kMsdCount; ++k) {
                const auto msd = data->GetMsd(k);
                if (!msd.enabled) continue;
                pairs[n++] = codes.MsdType(k + 1);
                pairs[n++] = static_cast<uint8_t>(msd.value);
            }
            static const uint8_t kNone = 0;
            c.Attribute(267, {n, n != 0 ? pairs : &kNone});
        }
        for (const auto& entry : data->GetSRv6AdjSids()) {
            const uint8_t flags = static_cast<uint8_t>((entry.backupFlag ? 0x80 : 0) | (entry.setFlag ? 0x40 : 0) |
                                                       (entry.persistentFlag ? 0x20 : 0));
            if (item.GetLinkAttribute() == 0) {
                c.Attribute(1106, {flags, entry.algorithm, entry.weight, entry.endpointBehavior, entry.otherFlags,
                                   entry.sid.GetAddressBytes()});
            } else if (item.GetLinkAttribute() == 1) {
                c.Attribute(1107, {flags, entry.algorithm, entry.weight, entry.endpointBehavior, entry.otherFlags,
                                   entry.sid.GetAddressBytes(), remote});
            }
        }
    }
    if (side.adjSidLast) adjSid();
    for (const auto& mt : data->GetMtEntries()) {
        if (mt.enabled) c.Descriptor(kBgpLsLinkDescriptor, {263, mt.mtId});
    }
    if (mode != kBgpLsAnswer && mode != kBgpLsUnsolicited) return;
    SendBgpLs(c.context, mode, request, kBgpLsAdvertise);
    if (local4 != nullptr) {
        ExportPrefix(static_cast<uint8_t>(local4->GetPrefixLength()), 1, local4->GetAddressBytes(), side.localId,
                     kBgpLsAdvertise, mode, request, nullptr);
    }
    if (local6 != nullptr) {
        ExportPrefix(static_cast<uint8_t>(local6->GetPrefixLength()), 2, local6->GetAddressBytes(), side.localId,
                     kBgpLsAdvertise, mode, request, nullptr);
    }
}

void EIsisBgpLsReports::SendTopologyRouterLinksToBGPLS(const EISISNetworkTopology& topology, const EISISRouter& router,
                                                       const EEventDataSendResponseToNSM* request, int mode)
{
    uint8_t local[6];
    SystemIdBytes(router.GetSystemId(), local);
    const LinkSide side{local, router.IsTEEnabled(), router.IsWideMetricInUse(), router.IsSrEnabled(),
                        router.IsSrv6Enabled(), false};
    const auto& links = topology.GetRouterLinks();
    for (auto it = links.Begin(); it != links.End(); ++it) {
        if (const EISISNetworkTopologyRtrLink* link = links.GetItem(it)) SendTopologyLink(*link, &side, mode, request);
    }
}

void EIsisBgpLsReports::SendTopologyNodeLinksToBGPLS(const EISISNetworkTopologyNode& node, const EISISRouter&,
                                                     const EEventDataSendResponseToNSM& request)
{
    const auto* data = dynamic_cast<const EISISL3NetworkTopologyNodeData*>(node.GetData().get());
    if (data == nullptr) return;
    uint8_t local[6];
    data->GetSystemId().ToBytes(local);
    const LinkSide side{local, data->GetTrafficEngineering(), data->UsesWideMetrics(), node.GetSrEnabled(),
                        node.GetSrv6Enabled(), true};
    const auto& links = node.GetLinks();
    for (auto it = links.Begin(); it != links.End(); ++it) {
        const EISISNetworkTopologyLinkNode* link = links.GetItem(it);
        if (link != nullptr && link->IsEnabled()) SendTopologyLink(*link, &side, kBgpLsAnswer, &request);
    }
}

// --- the request ----------------------------------------------------------------------

void EIsisBgpLsReports::SendSimulatedNode(const EISISRouter& router, const EISISNetworkTopologyNode& node,
                                          const EEventDataSendResponseToNSM& request)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    const auto* data = dynamic_cast<const EISISL3NetworkTopologyNodeData*>(node.GetData().get());
    if (data == nullptr) return;
    uint8_t systemId[6];
    data->GetSystemId().ToBytes(systemId);
    std::vector<uint8_t> algorithms;
    for (uint32_t a : node.GetSrAlgorithms()) algorithms.push_back(static_cast<uint8_t>(a));
    const bool sr = node.GetSrEnabled();
    const bool srv6 = node.GetSrv6Enabled();
    {
        LsContext c;
        c.Head(kBgpLsNodeNlri, static_cast<uint8_t>(view.level));
        c.Node(kBgpLsLocalNode, systemId, 6);
        if (data->GetIpv6MultiTopology()) c.Attribute(263, {2, 0, 2});
        uint8_t area[4] = {};
        EIsisOwnPdus::GetAreaId(router, area);
        c.Attribute(1027, {4, static_cast<const void*>(area)});
        if (data->GetTrafficEngineering()) c.Attribute(1028, {data->GetTeRouterId()});
        if (sr) {
            const uint8_t flags =
                static_cast<uint8_t>((node.GetSrCapIPv4() ? 0x80 : 0) | (node.GetSrCapIPv6() ? 0x40 : 0));
            c.SrCapabilities(flags, LabelRanges(node.GetSrgbRanges()),
                             EISISSubClvCodePoints::Current().srCapabilityForm);
            if (node.GetSrlbEnabled()) c.Ranges(1036, node.GetSrlbFlags(), LabelRanges(node.GetSrlbRanges()));
        } else if (srv6) {
            c.Attribute(1038, {0x4000});
            if (node.GetNodeMsdEnabled()) {
                const EISISSubClvCodePoints codes = EISISSubClvCodePoints::Current();
                uint8_t pairs[10];
                unsigned n = 0;
                for (unsigned k = 0; k < EISISNetworkTopologyNode::kMsdCount; ++k) {
                    const auto msd = node.GetNodeMsd(k);
                    if (!msd.present) continue;
                    pairs[n++] = codes.MsdType(k + 1);
                    pairs[n++] = msd.value;
                }
                static const uint8_t kNone = 0;
                c.Attribute(266, {n, n != 0 ? pairs : &kNone});
            }
        }
        if (sr || srv6) c.Algorithms(algorithms);
        SendBgpLs(c.context, kBgpLsAnswer, &request, kBgpLsAdvertise);
    }
    if (sr) {
        const EmProto_EBlob& blob = node.GetNodePrefix();
        uint8_t prefix[4] = {};
        std::memcpy(prefix, blob.GetData(), std::min(blob.GetSize(), 4u));
        LsContext c;
        c.Head(kBgpLsIPv4PrefixNlri, static_cast<uint8_t>(view.level));
        c.Node(kBgpLsLocalNode, systemId, 6);
        c.Prefix(static_cast<uint8_t>(std::min<uint32_t>(node.GetNodePrefixLength(), 32)), prefix);
        if (node.GetNodeSidEnabled() && !algorithms.empty()) {
            c.PrefixSid(PrefixSidFlags(node.GetSidFlagR(), node.GetSidFlagN(), node.GetSidFlagP(), node.GetSidFlagE(),
                                       node.GetSidFlagV(), node.GetSidFlagL()),
                        algorithms.front(), node.GetNodeSidValue());
        }
        c.Attribute(1152, {node.GetPrefixDownFlag() ? 0x80 : 0});
        SendBgpLs(c.context, kBgpLsAnswer, &request, kBgpLsAdvertise);
    } else if (srv6) {
        LsContext c;
        c.Head(kBgpLsIPv6PrefixNlri, static_cast<uint8_t>(view.level));
        c.Node(kBgpLsLocalNode, systemId, 6);
        for (const auto& mt : node.GetMtIds()) {
            if (mt.advertised) c.Descriptor(kBgpLsPrefixDescriptor, {263, mt.topologyId});
        }
        c.Prefix(static_cast<uint8_t>(std::min<uint32_t>(node.GetSrv6PrefixLength(), 128)),
                 node.GetSrv6Prefix().GetAddressBytes());
        SendBgpLs(c.context, kBgpLsAnswer, &request, kBgpLsAdvertise);
    }
    AnswerNodePrefixRequest(node, request);
    SendTopologyNodeLinksToBGPLS(node, router, request);
}

void EIsisBgpLsReports::ExportBgpLsOnRequest(EEventDataSendResponseToNSM& request)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    bgpLsExport.Remember(request.GetRequestId(), request.GetName());
    EISISServer* server = view.state.GetServer();
    const std::list<EmProto_EComponentId> ids = request.GetComponentIds();
    EISISRouter* router =
        server != nullptr && !ids.empty() ? server->FindRouter(ids.front(), kRequestRouterMatch) : nullptr;
    if (router == nullptr) {
        // Nothing to answer for: a request naming no router.
        view.traces.LogText(kRequestTraceLevel, "BGP-LS request names no router\n");
        return;
    }
    const EISISInterface* first = FirstRouterIface(*router);
    uint8_t systemId[6];
    SystemIdBytes(router->GetSystemId(), systemId);
    const EIsisRouterId own(EIsisRouterId::Zero());
    EIsisRouterId routerId;
    routerId.FromBytes(systemId);

    SendRouterNodeNlri(*router, kBgpLsAnswer, &request);
    if (router->IsSrv6Enabled()) ExportSrv6Locators(*router);

    if (!view.circuitRecords.circuits.empty()) {
        LsContext c;
        c.Head(kBgpLsLinkNlri, static_cast<uint8_t>(view.level));
        c.Node(kBgpLsLocalNode, systemId, 6);
        uint8_t remote[7];
        lastNeighborId.GetSystemId().ToBytes(remote);
        remote[6] = lastNeighborId.GetCircuit();
        const bool neighborKnown = !(lastNeighborId.GetSystemId() == own);
        if (lastNeighborId.GetCircuit() != 0) {
            // RFC 7752 3.2.1.4: a pseudonode ends in its own byte.
            c.Node(kBgpLsRemoteNode, remote, 7);
        } else if (neighborKnown) {
            c.Node(kBgpLsRemoteNode, remote, 6);
        } else {
            c.EmptyNode(kBgpLsRemoteNode);
        }
        const bool self = lastNeighborId.GetSystemId() == routerId;
        const bool v4 = IsAddressSet(linkIpv4AddressB) && IsAddressSet(linkIpv4AddressA);
        const bool v6 = IsAddressSet(linkIpv6AddressB) && IsAddressSet(linkIpv6AddressA);
        if (v4) {
            c.Descriptor(kBgpLsLinkDescriptor, {259, linkIpv4AddressB.GetAddressBytes()});
            c.Descriptor(kBgpLsLinkDescriptor, {260, (self ? linkIpv4AddressB : linkIpv4AddressA).GetAddressBytes()});
        }
        if (v6) {
            c.Descriptor(kBgpLsLinkDescriptor, {261, linkIpv6AddressB.GetAddressBytes()});
            c.Descriptor(kBgpLsLinkDescriptor, {262, (self ? linkIpv6AddressB : linkIpv6AddressA).GetAddressBytes()});
        }
        if (router->IsTEEnabled() && first != nullptr) ExportTeAttributes(first->GetTEData(), c.context);
        if (first != nullptr && first->linkProtectionEnabled && first->linkProtectionType != 0) {
            c.Attribute(1093, {static_cast<uint16_t>(first->linkProtectionType << 8)});
        }
        const uint32_t metric = first != nullptr ? first->GetMetric() : 0;
        c.Metric(router->IsWideMetricInUse() ? metric & 0xFFFFFF : metric & 0xFF, router->IsWideMetricInUse() ? 1 : 0);
        if (v4 && first != nullptr && first->srlgEnabled) {
            static const uint32_t kNone = 0;
            c.Attribute(1096,
                        {first->srlgValues.size(), first->srlgValues.empty() ? &kNone : first->srlgValues.data()});
        }
        if (first != nullptr && router->IsSrEnabled() && first->adjSidEnabled && !router->IsSrv6Enabled()) {
            const uint8_t flags = static_cast<uint8_t>(
                (first->adjSidFFlagEnable && first->adjSidFFlag ? 0x80 : 0) | (first->adjSidBFlag ? 0x40 : 0) |
                (first->adjSidVFlag ? 0x20 : 0) | (first->adjSidLFlag ? 0x10 : 0) | (first->adjSidSFlag ? 0x08 : 0) |
                (first->adjSidPFlag ? 0x04 : 0));
            const uint32_t sid = first->adjSidVFlag ? first->adjSid & 0xFFFFFF : first->adjSid;
            c.Attribute(1099, {flags, first->adjSidWeight & 0xFF, first->adjSidVFlag ? 3 : 4, &sid});
        }
        if (router->IsSrv6Enabled()) {
            for (const EISISRouter::TopologyEntry& t : router->GetMultiTopologies()) {
                if (t.enabled) c.Descriptor(kBgpLsLinkDescriptor, {263, t.mtId});
            }
        }
        const CircuitNeighborRecord* record = view.circuitRecords.circuits.front();
        if (first != nullptr && record != nullptr &&
            EIsisCircuitQueries::CircuitIsPointToPoint(view.circuits.CircuitOf(*record))) {
            ExportSrv6EndXSids(*router, *first, false, remote, c.context);
        }
        SendBgpLs(c.context, kBgpLsAnswer, &request, kBgpLsAdvertise);
        if (v4) {
            ExportPrefix(static_cast<uint8_t>(linkIpv4PrefixLength), 1, linkIpv4AddressB.GetAddressBytes(), systemId,
                         kBgpLsAdvertise, kBgpLsUnsolicited, nullptr, nullptr);
        }
        if (v6) {
            ExportPrefix(static_cast<uint8_t>(linkIpv6PrefixLength), 2, linkIpv6AddressC.GetAddressBytes(), systemId,
                         kBgpLsAdvertise, kBgpLsUnsolicited, nullptr, router->IsSrv6Enabled() ? router : nullptr);
        }
    }

    SendRouterNodePrefixes(*router, kBgpLsAnswer, &request);
    AnswerPrefixRequest(*router, request);

    const auto& topologies = router->GetNetworkTopologies();
    for (auto it = topologies.Begin(); it != topologies.End(); ++it) {
        const EISISNetworkTopology* topology = topologies.GetItem(it);
        if (topology == nullptr || !topology->GetData().IsEnabled()) continue;
        SendTopologyRouterLinksToBGPLS(*topology, *router, &request, kBgpLsAnswer);
        const auto& nodes = topology->GetNodes();
        for (auto n = nodes.Begin(); n != nodes.End(); ++n) {
            const EISISNetworkTopologyNode* node = nodes.GetItem(n);
            if (node == nullptr || !node->IsEnabled() || node->GetData() == nullptr || !node->GetData()->IsEnabled()) {
                continue;
            }
            SendSimulatedNode(*router, *node, request);
        }
    }

    if (first == nullptr || server->GetEmulationMode() != 0 || view.handler == nullptr) return;
    for (uint32_t suffix : {1001u, 1002u}) {
        EmProto_EComponentId path;
        first->GetComponentId(path);
        path.Append(suffix);
        if (auto* walked = dynamic_cast<EIsisStoredLsps*>(view.handler->FindStateMachine(path))) {
            SendLSDBToBGPLS(*walked, request, *router);
        }
    }
}
