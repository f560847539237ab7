// Segment routing and prefixes of simulated layer-3 nodes: the router
// capability CLV of a node with its SR capabilities, algorithms and local
// block (RFC 8667 3) or SRv6 capabilities and node MSD (RFC 9352 2,
// RFC 8491), the label of its node SID and the withdrawal of the labels a
// topology reported to NSM, its SRv6 locators (RFC 9352 7) and the
// reachability CLVs of a route range (RFC 5305 4, RFC 5308, RFC 5120).
#include <algorithm>
#include <cstring>
#include <list>
#include <memory>

#include "eISISClvRouterCap.h"
#include "eISISClvSRv6.h"
#include "eISISL3NetworkTopology.h"
#include "eISISNSMMessageHandler.h"
#include "eISISNetworkTopology.h"
#include "eISISRouteRange.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eISISSrv6Wire.h"
#include "eISISSubClvCodePoints.h"
#include "eIsisCircuits.h"
#include "eIsisConfiguredContent.h"
#include "eIsisDatabaseState.h"
#include "eIsisContentView.h"
#include "eIsisLayer2Content.h"
#include "eIsisOwnPdus.h"
#include "eIsisSimulatedTopologies.h"
#include "eIsisSrv6Items.h"

namespace {

using Node = EISISNetworkTopologyNode;

// RFC 9352 7.2: flags, behaviour, SID and the sub-sub-TLV length byte.
constexpr uint32_t kEndSidSize = 22;
// 255 less the MT id (2) and the locator entry's fixed bytes (8).
constexpr uint32_t kLocatorRoom = 245;
constexpr uint8_t kSrCapabilityI = 0x80;
constexpr uint8_t kSrCapabilityV = 0x40;

EISISSRv6EndSidData EndSidOf(const Node::EndSidEntry& sid)
{
    EISISSRv6EndSidData out;
    out.flags = sid.flags;
    out.endpointBehavior = Srv6Wire16(sid.behavior);
    const EmProto_EBlob bytes = sid.sid.GetBytes();
    std::memcpy(out.sid, bytes.GetData(), std::min(bytes.GetSize(), 16u));
    out.structurePresent = sid.structurePresent;
    out.structure = {sid.structureLengths[0], sid.structureLengths[1], sid.structureLengths[2],
                     sid.structureLengths[3]};
    if (sid.option) out.otherSubSubClvs = sid.byteList;
    return out;
}

// The locator's address with the bits beyond `length` cleared.
EmProto_EIPAddress Masked(const EmProto_EIPAddress& address, uint32_t length)
{
    EmProto_EIPMaskedAddress masked(address);
    masked.SetPrefixLength(std::min<uint32_t>(length, 128));
    return masked.GetNetworkAddress();
}

}  // namespace

// --- the router capability of a node ----------------------------------------------------------

EISISClvRouterCapability* EIsisSimulatedTopologies::BuildNodeRouterCapability(const Node& node)
{
    EISISClvRouterCapability* capability = EIsisOwnPdus::NewNodeRouterCapabilityClv(node);
    const uint8_t flags =
        static_cast<uint8_t>((node.GetSrCapIPv4() ? kSrCapabilityI : 0) | (node.GetSrCapIPv6() ? kSrCapabilityV : 0));
    if (node.GetSrv6Enabled()) {
        EIsisLayer2Content::SetSRv6CapabilitySubClv(*capability, node);
        if (node.GetNodeMsdEnabled()) EIsisLayer2Content::SetNodeMsdSubClv(*capability, node);
    } else {
        AddNodeSRCapability(*capability, node, flags);
    }
    // The algorithm sub-CLV is sent also when it lists none.
    EISISSubClvSRAlgo algorithms;
    for (uint32_t algorithm : node.GetSrAlgorithms()) algorithms.algorithms.push_back(static_cast<uint8_t>(algorithm));
    capability->srAlgos.push_back(algorithms);
    if (node.GetSrlbEnabled()) {
        EISISSubClvSRLB block;
        block.flags = node.GetSrlbFlags();
        for (const Node::LabelRange& range : node.GetSrlbRanges()) block.AddRange(range.firstLabel, range.rangeSize, 3);
        capability->srlbs.push_back(block);
    }
    return capability;
}

// What BuildNodeRouterCapability reads of an SR node (not SRv6) and the
// codes its CLV was made with.
struct EIsisSimulatedTopologies::BuiltNodeCapability {
    EISISClvPtr clv;
    const EISISClvRouterCapability* typed = nullptr;
    EISISSubClvCodePoints codePoints;
    EmProto_EBlob teRouterId;
    EmProto_EBlob nodePrefix;
    uint32_t nodePrefixLength = 0;
    bool downFlag = false;
    bool floodFlag = false;
    bool srCapIPv4 = false;
    bool srCapIPv6 = false;
    bool srlbEnabled = false;
    uint8_t srlbFlags = 0;
    std::vector<Node::LabelRange> srgbRanges;
    std::vector<Node::LabelRange> srlbRanges;
    std::list<uint32_t> algorithms;

    bool Matches(const Node& node) const
    {
        return nodePrefixLength == node.GetNodePrefixLength() && downFlag == node.GetCapabilityDownFlag() &&
               floodFlag == node.GetCapabilityFloodFlag() && srCapIPv4 == node.GetSrCapIPv4() &&
               srCapIPv6 == node.GetSrCapIPv6() && srlbEnabled == node.GetSrlbEnabled() &&
               srlbFlags == node.GetSrlbFlags() && nodePrefix == node.GetNodePrefix() &&
               teRouterId == node.GetTeRouterId() && srgbRanges == node.GetSrgbRanges() &&
               srlbRanges == node.GetSrlbRanges() && algorithms == node.GetSrAlgorithms() &&
               codePoints == EISISSubClvCodePoints::Current();
    }
    void Take(const Node& node, EISISClvPtr built, const EISISClvRouterCapability* builtTyped)
    {
        clv = std::move(built);
        typed = builtTyped;
        codePoints = typed->codePoints;
        teRouterId = node.GetTeRouterId();
        nodePrefix = node.GetNodePrefix();
        nodePrefixLength = node.GetNodePrefixLength();
        downFlag = node.GetCapabilityDownFlag();
        floodFlag = node.GetCapabilityFloodFlag();
        srCapIPv4 = node.GetSrCapIPv4();
        srCapIPv6 = node.GetSrCapIPv6();
        srlbEnabled = node.GetSrlbEnabled();
        srlbFlags = node.GetSrlbFlags();
        srgbRanges = node.GetSrgbRanges();
        srlbRanges = node.GetSrlbRanges();
        algorithms = node.GetSrAlgorithms();
    }
};

void EIsisSimulatedTopologies::BuiltNodeCapabilityDelete::operator()(BuiltNodeCapability* built) const
{
    delete built;
}

EISISClvPtr EIsisSimulatedTopologies::NodeRouterCapability(const Node& node, const EISISClvRouterCapability*& typed)
{
    // The CLV is shared and never changed once made, so a node built again
    // from the same fields places the same object.
    if (!node.GetSrv6Enabled() && m_builtCapability != nullptr && m_builtCapability->Matches(node)) {
        typed = m_builtCapability->typed;
        return m_builtCapability->clv;
    }
    EISISClvRouterCapability* capability = BuildNodeRouterCapability(node);
    EISISClvPtr clv(capability);
    typed = capability;
    if (node.GetSrv6Enabled()) return clv;
    if (m_builtCapability == nullptr) m_builtCapability.reset(new BuiltNodeCapability);
    m_builtCapability->Take(node, clv, capability);
    return clv;
}

void EIsisSimulatedTopologies::AddNodeSRCapability(EISISClvRouterCapability& capability, const Node& node,
                                                   uint8_t flags)
{
    switch (EISISSubClvCodePoints::Current().srCapabilityForm) {
    case 0:
        for (const Node::LabelRange& range : node.GetSrgbRanges()) {
            EISISSubClvSRCap one;
            one.flags = flags;
            one.range.Set(range.rangeSize);
            one.sid.valueLength = 3;
            one.sid.value = range.firstLabel;
            capability.srCaps.push_back(one);
        }
        break;
    case 1: {
        EISISSubClvSRCapNew all;
        all.flags = flags;
        for (const Node::LabelRange& range : node.GetSrgbRanges()) all.AddRange(range.firstLabel, range.rangeSize, 3);
        capability.srCapNews.push_back(all);
        break;
    }
    default: break;
    }
}

uint32_t EIsisSimulatedTopologies::NodeSidLabel(const Node& node, const EISISClvRouterCapability& capability)
{
    if (!node.GetNodeSidEnabled()) return 0;
    if (node.GetSidFlagV()) return node.GetNodeSidValue() & 0xFFFFF;
    return EIsisOwnPdus::SidIndexToLabel(capability, node.GetNodeSidValue());
}

void EIsisSimulatedTopologies::WithdrawTopologySRLabels(const EmProto_EComponentId& path)
{
    const EIsisContentView& view = ContentView();
    EISISServer* server = view.state.GetServer();
    if (server == nullptr) return;
    EISISNetworkTopology* topology = server->FindNetworkTopologyObject(path, 2);
    if (topology == nullptr || topology->GetRouter() == nullptr || !topology->GetRouter()->IsNetworkTopologyEnabled()) {
        return;
    }
    std::list<EISISSRPrefixEntry> labels;
    EISISNetworkTopology::NodeList& nodes = topology->GetNodes();
    for (auto it = nodes.Begin(); it != nodes.End(); ++it) {
        Node* node = nodes.GetItem(it);
        if (node == nullptr || !node->IsEnabled() || !node->GetSrEnabled() || !node->GetSidAnnounced()) continue;
        if (node->GetNodePrefixLength() != 32) {
            if (view.traces.IsLogLevelEnabled(1)) {
                view.traces.LogText(
                    1,
                    "Error in Configuartion, Node Prefix Mask should always be 32 in Simulated Router for "
                    "this scenario");
            }
            continue;
        }
        const std::unique_ptr<EISISClvRouterCapability> capability(BuildNodeRouterCapability(*node));
        EISISSRPrefixEntry entry;
        entry.label = NodeSidLabel(*node, *capability);
        const EmProto_EBlob& prefix = node->GetNodePrefix();
        unsigned char bytes[4] = {};
        std::memcpy(bytes, prefix.GetData(), std::min(prefix.GetSize(), 4u));
        entry.prefix.Set(bytes, EmProto_EIPAddress::kFamilyIPv4);
        entry.value = node->GetID();
        labels.push_back(entry);
        node->SetSidAnnounced(false);
    }
    if (labels.empty() || view.circuits.stateMachines.empty()) return;
    EISISNSMMessageHandler* nsm = view.circuits.FirstCircuitNsm();
    // The sender takes the records, 340 to a message.
    if (nsm != nullptr) {
        nsm->SendSRPrefixList(view.circuits.FirstCircuitIfIndex(), labels, EISISNSMMessageHandler::kSrPrefixWithdraw);
    }
}

// --- SRv6 locators and route ranges ---------------------------------------------------------------

void EIsisSimulatedTopologies::AddNodeSRv6Locators(const Node& node)
{
    // Neither CLVs nor BGP-LS reports without locators.
    if (node.GetLocators().empty()) return;
    const EIsisContentView& view = ContentView();
    const EIsisRouterId& system = node.GetData()->GetSystemId();
    for (const Node::LocatorEntry& locator : node.GetLocators()) {
        // The locator's fields: length in prefixLength; the IPv6 prefix's
        // length, up/down and external bits in the three values after the
        // advertisement switch and metric.
        const uint32_t locatorLength = std::min<uint32_t>(locator.prefixLength, 128);
        if (locator.advertisePrefix) {
            EISISClvIPv6Reachability::RouteData route;
            route.metric = locator.prefixMetric;
            route.upDown = locator.extraValue2 != 0;
            route.external = locator.extraValue3 != 0;
            const auto length = static_cast<uint8_t>(std::min<uint32_t>(locator.extraValue1, 128));
            route.SetPrefix(Masked(locator.locator, length), length);
            bool any = false;
            for (const Node::MtId& mt : node.GetMtIds()) {
                if (!mt.advertised) continue;
                any = true;
                view.srv6.PlaceIpv6PrefixInTopology(system, route, mt.topologyId, false);
            }
            if (!any) view.srv6.PlaceIpv6PrefixInTopology(system, route, 0, false);
        }
        if (node.GetMtCount() == 0) continue;

        EISISSRv6LocatorData base;
        base.metric = Srv6Wire32(locator.metric);
        base.flags = static_cast<uint8_t>(locator.flags | (locator.downFlag ? 0x80 : 0));
        base.algorithm = locator.algorithm;
        base.locatorSize = static_cast<uint8_t>(locatorLength);
        const EmProto_EIPAddress cleared = Masked(locator.locator, locatorLength);
        const unsigned char* bytes = cleared.GetAddressBytes();
        base.locator.assign(bytes, bytes + (locatorLength + 7) / 8);
        const uint32_t emptyRoom = kLocatorRoom - static_cast<uint32_t>(base.locator.size());
        for (const Node::MtId& mt : node.GetMtIds()) {
            if (!mt.advertised) continue;
            EISISSRv6LocatorData data = base;
            uint32_t room = emptyRoom;
            const auto place = [&] {
                auto tlv = std::make_unique<EISISClvSRv6LocatorTlv>();
                tlv->topology = Srv6Wire16(mt.topologyId);
                tlv->locators.push_back(data);
                view.configured.PlaceClvOf(system, ShareClv(std::move(tlv)));
                data.endSids.clear();
                room = emptyRoom;
            };
            for (const Node::EndSidEntry& sid : locator.endSids) {
                const EISISSRv6EndSidData endSid = EndSidOf(sid);
                const uint32_t size = kEndSidSize + endSid.SubSubClvLength();
                if (size > room && !data.endSids.empty()) place();
                data.endSids.push_back(endSid);
                room -= std::min(size, room);
            }
            if (!data.endSids.empty()) place();
        }
    }
    // The same locators as BGP-LS prefixes and SIDs.
    ExportNodeSRv6Locators(node);
}

void EIsisSimulatedTopologies::AddRouteRangeReachability(const EIsisRouterId& systemId, const EISISRouteRange& range,
                                                         const EISISL3NetworkTopologyNodeData& nodeData)
{
    const EIsisContentView& view = ContentView();
    const uint32_t count = range.GetCount();
    const auto length = static_cast<uint8_t>(std::max(range.GetMaskStart(), 0));
    // One CLV is filled; a full one is placed and the route that did not
    // fit begins the next; the last is placed also when it holds none.
    const auto fill = [&](auto clv, auto add) {
        for (uint32_t i = 0; i < count; ++i) {
            EmProto_EIPMaskedAddress route;
            if (!range.GetRoute(i, route)) continue;
            if (add(*clv, route)) continue;
            view.configured.PlaceClvOf(systemId, ShareClv(std::move(clv)));
            clv = std::make_unique<typename decltype(clv)::element_type>();
            add(*clv, route);
        }
        view.configured.PlaceClvOf(systemId, ShareClv(std::move(clv)));
    };
    if (range.GetAddress().IsIPv6()) {
        const auto add = [&](EISISClvIPv6Reachability& clv, const EmProto_EIPMaskedAddress& route) {
            EISISClvIPv6Reachability::RouteData entry;
            entry.metric = range.GetMetric();
            entry.upDown = range.GetUpDownBit();
            entry.external = range.GetExternalBit();
            entry.SetPrefix(route, length);
            return clv.AddRoute(entry);
        };
        if (nodeData.GetIpv6MultiTopology()) {
            fill(std::make_unique<EISISClvMTIPv6Reachability>(),
                 [&](EISISClvMTIPv6Reachability& clv, const EmProto_EIPMaskedAddress& route) { return add(clv, route); });
        } else {
            fill(std::make_unique<EISISClvIPv6Reachability>(), add);
        }
        return;
    }
    if (!range.GetAddress().IsIPv4()) return;
    if (nodeData.UsesWideMetrics()) {
        fill(std::make_unique<EISISClvExIPERI>(), [&](EISISClvExIPERI& clv, const EmProto_EIPMaskedAddress& route) {
            EISISClvExIPERI::RouteData entry;
            entry.metric = range.GetMetric();
            entry.upDown = range.GetUpDownBit();
            entry.SetPrefix(route, length);
            return clv.AddRoute(entry);
        });
        return;
    }
    const auto narrow = [&](EISISClvIpReachability& clv, const EmProto_EIPMaskedAddress& route) {
        return clv.AddAddress(route, static_cast<uint8_t>(route.GetPrefixLength()),
                              static_cast<uint8_t>(std::min<uint32_t>(range.GetMetric(), 63)),
                              range.GetUpDownBit() ? 1 : 0, range.GetExternalBit() ? 1 : 0);
    };
    if (range.GetExternalBit()) {
        fill(std::make_unique<EISISClvIpERI>(),
             [&](EISISClvIpERI& clv, const EmProto_EIPMaskedAddress& route) { return narrow(clv, route); });
    } else {
        fill(std::make_unique<EISISClvIpIRI>(),
             [&](EISISClvIpIRI& clv, const EmProto_EIPMaskedAddress& route) { return narrow(clv, route); });
    }
}
