// The links of simulated topologies in the LSPs of their near ends: the
// table of the CLVs placed for each directed link, so that a link can be
// withdrawn, and the CLVs of a link by the emulation mode: the SPB link
// metric (RFC 6329 13.2), one neighbour CLV per topology in DCE and TRILL
// (RFC 5120 MT IS reachability), and in layer 3 the neighbour with its TE
// (RFC 5305), adjacency-SID (RFC 8667 2.2), link-MSD (RFC 8491) and
// protection sub-CLVs, the interface addresses and connected prefixes, the
// SRLGs (RFC 5307 1.3) and the End.X SIDs (RFC 9352 8).
#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>

#include "eISISClvRouterCap.h"
#include "eISISClvSRv6.h"
#include "eISISClvSid.h"
#include "eISISClvTE.h"
#include "eISISL2NetworkTopology.h"
#include "eISISL3NetworkTopology.h"
#include "eISISNetworkTopology.h"
#include "eISISRouter.h"
#include "eISISSPBNetworkTopology.h"
#include "eISISSPBNodeTopologyRange.h"
#include "eISISSimulatedLinks.h"
#include "eISISSpbInstanceRecord.h"
#include "eISISSrv6Wire.h"
#include "eIsisClvHandle.h"
#include "eIsisConfiguredContent.h"
#include "eIsisContentRecords.h"
#include "eIsisContentView.h"
#include "eIsisNeighbours.h"
#include "eIsisSimulatedTopologies.h"
#include "eIsisSrv6Items.h"

namespace {

using NeighborData = EISISClvExISReachability::NeighborData;
using LinkData = EISISL3NetworkTopologyLinkNodeData;

constexpr int32_t kPointToPoint = 0;
constexpr int32_t kBroadcast = 1;
constexpr uint8_t kSpbmLinkMetricType = 29;
// End.X SID sub-CLVs gathered in one neighbour entry before it is placed.
constexpr unsigned kEndXSidsPerEntry = 5;

// The slot's CLV takes the entry, or is placed and begun again with it.
template <class Clv, class Add, class Flush>
void AddToSlot(std::unique_ptr<Clv>& slot, Add add, Flush flush)
{
    if (!slot) slot = std::make_unique<Clv>();
    if (add(*slot)) return;
    flush(ShareClv(std::move(slot)));
    slot = std::make_unique<Clv>();
    add(*slot);
}

std::unique_ptr<ESubClvExISReachability> AdjacencySidSubClv(const LinkData& data, int32_t networkType,
                                                             const EIsisRouterId& neighbour)
{
    const uint8_t flags = EIsisSimulatedTopologies::SimulatedAdjSidFlags(data);
    // The V flag makes the SID a 3-byte label, else a 4-byte index.
    const uint32_t sid = data.GetAdjSidValueFlag() ? data.GetAdjSidValue() & 0xFFFFFF : data.GetAdjSidValue();
    if (networkType == kBroadcast) {
        auto lan = std::make_unique<EISISSubClvAdjLanSid>();
        lan->flags = flags;
        lan->weight = static_cast<uint8_t>(data.GetAdjSidWeight());
        lan->neighborSystemId = neighbour;
        lan->sids.push_back(sid);
        return lan;
    }
    auto adj = std::make_unique<EISISSubSClvAdjSid>();
    adj->flags = flags;
    adj->weight = static_cast<uint8_t>(data.GetAdjSidWeight());
    adj->sids.push_back(sid);
    return adj;
}

// The link MSD sub-CLV when the link advertises any MSD; null otherwise.
std::unique_ptr<EISISSubClvLinkMSD> LinkMsdSubClv(const LinkData& data)
{
    auto msd = std::make_unique<EISISSubClvLinkMSD>();
    bool any = false;
    for (unsigned k = 0; k < LinkData::kMsdCount; ++k) {
        const LinkData::Msd entry = data.GetMsd(k);
        msd->hasValue[k] = entry.enabled;
        msd->values[k] = static_cast<uint8_t>(entry.value);
        any = any || entry.enabled;
    }
    return any ? std::move(msd) : nullptr;
}

// RFC 6329 13.2: SPB link metric (3 bytes), number of ports, port id.
std::unique_ptr<ESubClvUnknown> SpbLinkMetricSubClv(uint32_t metric, uint16_t ports, uint16_t portId)
{
    const unsigned char bytes[6] = {static_cast<unsigned char>(metric >> 16), static_cast<unsigned char>(metric >> 8),
                                    static_cast<unsigned char>(metric),       static_cast<unsigned char>(ports),
                                    static_cast<unsigned char>(portId >> 8),  static_cast<unsigned char>(portId)};
    auto sub = std::make_unique<ESubClvUnknown>();
    sub->typeCode = kSpbmLinkMetricType;
    sub->value.Assign(bytes, sizeof bytes);
    return sub;
}

// The SRLG CLV keeps its values as the bytes it writes, least significant
// first; RFC 5307 1.3 puts each SRLG on the wire most significant first.
uint32_t SrlgWireValue(uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}

EmProto_EIPAddress PrefixOf(const EmProto_EIPAddress& address, uint8_t length)
{
    EmProto_EIPMaskedAddress masked(address);
    masked.SetPrefixLength(length);
    return masked.GetNetworkAddress();
}

}  // namespace

// --- the table of a link's CLVs ----------------------------------------------------------------

void EIsisSimulatedTopologies::AddLinkClv(const EIsisRouterId& from, const EIsisRouterId& to, EIsisClvHandle* placement,
                                          uint32_t type)
{
    LinkClvList& list = m_placingList != nullptr && from == m_placingFrom && to == m_placingTo ? *m_placingList
                                                                                               : linkClvs[from][to];
    if (m_spareLinkEntries.empty()) {
        list.push_back(placement);
    } else {
        list.splice(list.end(), m_spareLinkEntries, m_spareLinkEntries.begin());
        list.back() = placement;
    }
    const EIsisDatabaseTraces& traces = ContentView().traces;
    if (!traces.IsLogLevelEnabled(8)) return;
    std::ostringstream text;
    text << "Link From = " << from.ToHexString() << " To = " << to.ToHexString() << "Adding Clv Type "
         << type << " List Size = " << list.size() << '\n';
    traces.Log(8, text);
}

EIsisSimulatedTopologies::LinkClvRow& EIsisSimulatedTopologies::LinkRowOf(const EIsisRouterId& from)
{
    const auto at = linkClvs.lower_bound(from);
    if (at != linkClvs.end() && at->first == from) return at->second;
    if (!m_spareLinkRow.empty() && m_spareLinkRow.key() == from) {
        return linkClvs.insert(at, std::move(m_spareLinkRow))->second;
    }
    return linkClvs.emplace_hint(at, from, LinkClvRow())->second;
}

int EIsisSimulatedTopologies::DeleteLink(const EIsisRouterId& from, const EIsisRouterId& to)
{
    const EIsisContentView& view = ContentView();
    LinkClvList& list = linkClvs[from][to];
    while (!list.empty()) {
        EIsisClvHandle* handle = list.front();
        list.pop_front();
        if (handle->IsFilled()) view.assembly.RemoveClv(handle, false, false);
        delete handle;
    }
    if (view.traces.IsLogLevelEnabled(8)) {
        std::ostringstream text;
        text << "Delete Link From = " << from.ToHexString() << " To = " << to.ToHexString()
             << " List Size = " << list.size() << '\n';
        view.traces.Log(8, text);
    }
    return 0;
}

void EIsisSimulatedTopologies::PlaceLinkClv(const EIsisRouterId& from, const EIsisRouterId& to, EISISClvPtr clv)
{
    if (m_linkCapture != nullptr) m_linkCapture->push_back(clv);
    auto* handle = new EIsisClvHandle;
    // A CLV that found no room is not the link's: the handle stays ours.
    if (!ContentView().assembly.AddClvToLsp(EIsisPseudonodeId(from, 0), handle, clv, false)) {
        delete handle;
        return;
    }
    AddLinkClv(from, to, handle, clv->GetType());
}

void EIsisSimulatedTopologies::CommitLinkIsReachClvs(LinkIsReachClvs& clvs, const EIsisRouterId& from,
                                                     const EIsisRouterId& to)
{
    if (clvs.mtExtended) PlaceLinkClv(from, to, ShareClv(std::move(clvs.mtExtended)));
    if (clvs.extended) PlaceLinkClv(from, to, ShareClv(std::move(clvs.extended)));
    if (clvs.narrow) PlaceLinkClv(from, to, ShareClv(std::move(clvs.narrow)));
}

void EIsisSimulatedTopologies::CommitLinkAddressClvs(LinkAddressClvs& clvs, const EIsisRouterId& from,
                                                     const EIsisRouterId& to)
{
    if (clvs.ipv6Addresses) PlaceLinkClv(from, to, ShareClv(std::move(clvs.ipv6Addresses)));
    if (clvs.ipv4Addresses) PlaceLinkClv(from, to, ShareClv(std::move(clvs.ipv4Addresses)));
    if (clvs.narrowPrefixes) PlaceLinkClv(from, to, ShareClv(std::move(clvs.narrowPrefixes)));
    if (clvs.extendedPrefixes) PlaceLinkClv(from, to, ShareClv(std::move(clvs.extendedPrefixes)));
    if (clvs.ipv6Prefixes) PlaceLinkClv(from, to, ShareClv(std::move(clvs.ipv6Prefixes)));
    if (clvs.mtIpv6Prefixes) PlaceLinkClv(from, to, ShareClv(std::move(clvs.mtIpv6Prefixes)));
}

// --- one link's CLVs -----------------------------------------------------------------------------

void EIsisSimulatedTopologies::AddLinkAddressClvs(bool wideMetric, LinkAddressClvs& clvs, uint32_t metric,
                                                  const EIsisRouterId& from, const EmProto_EIPAddress& address,
                                                  uint8_t prefixLength, uint32_t mtIpv6Metric, bool mtIpv6,
                                                  const EIsisRouterId& to, bool linkMtList, const LinkData& data,
                                                  bool routerMt)
{
    const auto flush = [&](EISISClvPtr clv) { PlaceLinkClv(from, to, std::move(clv)); };
    if (address.IsIPv6()) {
        AddToSlot(clvs.ipv6Addresses, [&](EISISClvIpv6InterfaceAddress& c) { return c.AddAddress(address); }, flush);
        EISISClvIPv6Reachability::RouteData route;
        route.metric = metric;
        route.SetPrefix(PrefixOf(address, prefixLength), prefixLength);
        if (routerMt) {
            EIsisSrv6Items& srv6 = ContentView().srv6;
            // RFC 5120: the prefix in each topology of the link, placed at
            // once and not the link's (it stays when the link goes).
            const bool perTopology = linkMtList && !data.GetMtEntries().empty();
            if (perTopology) {
                for (const LinkData::MtEntry& entry : data.GetMtEntries()) {
                    if (entry.enabled) srv6.PlaceIpv6PrefixInTopology(from, route, entry.mtId, false);
                }
            } else {
                srv6.PlaceIpv6PrefixInTopology(from, route, 0, false);
            }
        } else if (mtIpv6) {
            route.metric = mtIpv6Metric;
            AddToSlot(clvs.mtIpv6Prefixes, [&](EISISClvMTIPv6Reachability& c) { return c.AddRoute(route); }, flush);
        } else {
            AddToSlot(clvs.ipv6Prefixes, [&](EISISClvIPv6Reachability& c) { return c.AddRoute(route); }, flush);
        }
        return;
    }
    if (!address.IsIPv4()) return;
    AddToSlot(clvs.ipv4Addresses, [&](EISISClvIpInterfaceAddress& c) { return c.AddAddress(address); }, flush);
    if (wideMetric) {
        EISISClvExIPERI::RouteData route;
        route.metric = metric;
        route.SetPrefix(PrefixOf(address, prefixLength), prefixLength);
        AddToSlot(clvs.extendedPrefixes, [&](EISISClvExIPERI& c) { return c.AddRoute(route); }, flush);
    } else {
        const auto narrow = static_cast<uint8_t>(std::min<uint32_t>(metric, 63));
        AddToSlot(clvs.narrowPrefixes,
                  [&](EISISClvIpIRI& c) { return c.AddAddress(address, prefixLength, narrow, 0, 0); }, flush);
    }
}

void EIsisSimulatedTopologies::AddLinkIsReach(const EIsisRouterId& from, const EIsisPseudonodeId& to, uint32_t metric,
                                              NeighborData& entry, LinkIsReachClvs& clvs, const SimulatedLinkSide& side,
                                              bool multiTopology, bool te, bool wideMetric,
                                              const EmProto_ETrafficEngineeringData& teData)
{
    if (side.link == nullptr || side.data == nullptr) return;
    const LinkData& data = *side.data;
    const int32_t networkType = side.link->GetLinkAttribute();
    const bool adjSidOn = side.srEnabled && data.GetAdjSidEnabled() &&
                          (networkType == kPointToPoint || networkType == kBroadcast);
    const EIsisRouterId& neighbour = to.GetSystemId();
    const auto flush = [&](EISISClvPtr clv) { PlaceLinkClv(from, neighbour, std::move(clv)); };
    entry.neighborId = to;
    entry.metric = metric;
    bool teAdded = false;
    bool adjSidAdded = false;
    uint32_t running = 0;

    if (multiTopology && !side.srv6Enabled) {
        if (te) {
            EIsisNeighbours::AddTeSubClvs(entry, teData, running);
            teAdded = true;
        }
        if (adjSidOn) {
            entry.AddSubClv(AdjacencySidSubClv(data, networkType, neighbour));
            adjSidAdded = true;
        }
        AddToSlot(clvs.mtExtended, [&](EISISClvMTExISReachability& c) { return c.AddNeighbor(entry); }, flush);
    }
    if (wideMetric) {
        if (!teAdded && te) EIsisNeighbours::AddTeSubClvs(entry, teData, running);
        if (!adjSidAdded && (networkType == kPointToPoint || networkType == kBroadcast)) {
            if (side.srv6Enabled) {
                if (data.GetSrv6Enabled() && data.GetLinkMsdEnabled()) entry.AddSubClv(LinkMsdSubClv(data));
            } else if (adjSidOn) {
                entry.AddSubClv(AdjacencySidSubClv(data, networkType, neighbour));
            }
        }
        if (data.GetLinkProtectionEnabled() && data.GetLinkProtectionType() != 0) {
            auto protection = std::make_unique<EISISSubClvLinkProtection>();
            protection->capabilities = data.GetLinkProtectionType();
            entry.AddSubClv(std::move(protection));
        }
        AddToSlot(clvs.extended, [&](EISISClvExISReachability& c) { return c.AddNeighbor(entry); }, flush);
    } else {
        AddToSlot(clvs.narrow,
                  [&](EISISClvISNeighborLSP& c) { return c.AddNeighbor(to, static_cast<uint8_t>(metric)); }, flush);
    }

    // The link MSD per topology of an SRv6 link (RFC 8491, RFC 5120),
    // placed at once and not the link's.
    if (!side.srv6Enabled || !data.GetSrv6Enabled() || !data.GetLinkMsdEnabled() ||
        !data.GetMultiTopologyEnabled()) {
        return;
    }
    EIsisConfiguredContent& configured = ContentView().configured;
    for (const LinkData::MtEntry& mt : data.GetMtEntries()) {
        if (!mt.enabled || mt.mtId == 0) continue;
        std::unique_ptr<EISISSubClvLinkMSD> msd = LinkMsdSubClv(data);
        if (!msd) continue;
        NeighborData alone;
        alone.neighborId = to;
        alone.metric = metric;
        alone.AddSubClv(std::move(msd));
        auto clv = std::make_unique<EISISClvMTExISReachability>();
        clv->SetTopologyId(mt.mtId);
        clv->AddNeighbor(alone);
        configured.PlaceClvOf(from, ShareClv(std::move(clv)));
    }
}

void EIsisSimulatedTopologies::AddLinkSRv6EndXSids(const EIsisRouterId& from, bool nodeSrv6, bool extendedIs,
                                                   const SimulatedLinkSide& side)
{
    if (side.link == nullptr || side.data == nullptr) return;
    const LinkData& data = *side.data;
    if (!side.link->IsEnabled() || !nodeSrv6 || !data.GetSrv6Enabled()) return;
    const EIsisPseudonodeId to(side.link->GetNeighborSystemId(), 0);
    const bool broadcast = side.link->GetLinkAttribute() == kBroadcast;
    NeighborData entry;
    entry.neighborId = to;
    entry.metric = side.link->GetMetric();
    unsigned gathered = 0;
    EIsisConfiguredContent& configured = ContentView().configured;
    // Placed at once and not the link's.
    const auto place = [&] {
        if (extendedIs) {
            auto clv = std::make_unique<EISISClvExISReachability>();
            clv->AddNeighbor(entry);
            configured.PlaceClvOf(from, ShareClv(std::move(clv)));
        }
        if (data.GetMultiTopologyEnabled()) {
            for (const LinkData::MtEntry& mt : data.GetMtEntries()) {
                if (!mt.enabled || mt.mtId == 0) continue;
                auto clv = std::make_unique<EISISClvMTExISReachability>();
                clv->SetTopologyId(mt.mtId);
                clv->AddNeighbor(entry);
                configured.PlaceClvOf(from, ShareClv(std::move(clv)));
            }
        }
        entry.subClvs.clear();
        entry.subClvLength = 0;
        gathered = 0;
    };
    for (const LinkData::SRv6AdjSid& sid : data.GetSRv6AdjSids()) {
        std::unique_ptr<EISISSubClvSRv6EndXSID> sub;
        if (broadcast) {
            auto lan = std::make_unique<EISISSubClvSRv6LanEndXSID>();
            lan->neighborSystemId = to.GetSystemId();
            sub = std::move(lan);
        } else {
            sub = std::make_unique<EISISSubClvSRv6EndXSID>();
        }
        sub->flags = sid.GetFlags();
        sub->algorithm = sid.algorithm;
        sub->weight = sid.weight;
        sub->endpointBehavior = Srv6Wire16(sid.endpointBehavior);
        const EmProto_EBlob bytes = sid.sid.GetBytes();
        std::memcpy(sub->sid, bytes.GetData(), std::min(bytes.GetSize(), 16u));
        sub->structurePresent = sid.sidStructurePresent;
        sub->structure = {sid.locatorBlockLength, sid.locatorNodeLength, sid.functionLength, sid.argumentLength};
        if (sid.extraBytesPresent) sub->otherSubSubClvs = sid.extraBytes;
        entry.AddSubClv(std::move(sub));
        if (++gathered == kEndXSidsPerEntry) place();
    }
    if (gathered != 0) place();
}

// --- links by emulation mode ---------------------------------------------------------------------

void EIsisSimulatedTopologies::AddTopologyLinkClvs(const EIsisRouterId& from, const EISISNetworkTopologyLinkNode& link)
{
    if (!link.IsEnabled()) return;
    const EIsisRouterId& to = link.GetNeighborSystemId();
    LinkClvRow* row = m_linksOfNode.row;
    if (!m_linksOfNode.active || row == nullptr || !(m_linksOfNode.from == from)) {
        row = &LinkRowOf(from);
        if (m_linksOfNode.active) {
            m_linksOfNode.from = from;
            m_linksOfNode.row = row;
        }
    }
    LinkClvList& placed = (*row)[to];
    if (!placed.empty()) return;
    struct Placing {
        EIsisSimulatedTopologies& owner;
        Placing(EIsisSimulatedTopologies& o, LinkClvList& list, const EIsisRouterId& from, const EIsisRouterId& to)
            : owner(o)
        {
            owner.m_placingList = &list;
            owner.m_placingFrom = from;
            owner.m_placingTo = to;
        }
        ~Placing() { owner.m_placingList = nullptr; }
        Placing(const Placing&) = delete;
        Placing& operator=(const Placing&) = delete;
    } placing(*this, placed, from, to);
    const EISISNetworkTopologyNode* node = link.GetNode();
    const EISISNetworkTopology* topology = node != nullptr ? node->GetTopology() : nullptr;
    if (topology == nullptr) return;
    const uint8_t emulationMode = ContentView().emulationMode;

    if (emulationMode == 2) {
        const auto* spb = dynamic_cast<const EISISSPBNetworkTopologyData*>(&topology->GetData());
        if (!node->IsEnabled() || spb == nullptr || !spb->IsEnabled()) return;
        uint16_t ports = 0;
        uint16_t portId = 0;
        const EISISSPBNodeTopologyRangeMap& ranges = spb->GetNodeTopologyRanges();
        if (const EISISSPBNodeTopologyRange* first = ranges.GetItem(ranges.Begin())) {
            ports = first->GetPortCount() & 0xFF;
            portId = first->GetPortId();
        }
        NeighborData entry;
        entry.neighborId = EIsisPseudonodeId(to, 0);
        entry.metric = spb->GetIsReachabilityMetric();
        entry.AddSubClv(SpbLinkMetricSubClv(link.GetMetric(), ports, portId));
        auto clv = std::make_unique<EISISClvExISReachability>();
        clv->AddNeighbor(entry);
        PlaceLinkClv(from, to, ShareClv(std::move(clv)));
        return;
    }
    if (emulationMode == 1 || emulationMode == 3) {
        const auto* l2 = dynamic_cast<const EISISL2NetworkTopologyData*>(&topology->GetData());
        if (l2 == nullptr || !l2->IsEnabled()) return;
        std::vector<uint16_t> ids;
        const auto& ranges = l2->GetTopologyRanges();
        for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
            const EISISL2NodeTopologyRange* range = ranges.GetItem(it);
            if (range == nullptr || !range->IsEnabled()) continue;
            for (uint16_t n = 0; n < range->GetVlanCount(); ++n) {
                ids.push_back(static_cast<uint16_t>(range->GetVlanId() + n));
            }
        }
        for (uint16_t t : ids) {
            NeighborData entry;
            entry.neighborId = EIsisPseudonodeId(to, 0);
            entry.metric = link.GetMetric();
            if (t == 0) {
                auto clv = std::make_unique<EISISClvExISReachability>();
                clv->AddNeighbor(entry);
                PlaceLinkClv(from, to, ShareClv(std::move(clv)));
            } else {
                auto clv = std::make_unique<EISISClvMTExISReachability>();
                clv->SetTopologyId(t);
                clv->AddNeighbor(entry);
                PlaceLinkClv(from, to, ShareClv(std::move(clv)));
            }
        }
        return;
    }
    // A layer-3 node's data, known by its kind word (no class derives from
    // the layer-3 one).
    const EISISNetworkTopologyNodeData* anyData = node->GetData().get();
    if (anyData == nullptr || anyData->GetKind() != EISISL3NetworkTopologyNodeData::kKindL3) return;
    const auto* nodeData = static_cast<const EISISL3NetworkTopologyNodeData*>(anyData);
    SimulatedLinkOwner owner;
    owner.wideMetric = nodeData->UsesWideMetrics();
    owner.te = nodeData->GetTrafficEngineering();
    owner.multiTopology = nodeData->GetIpv6MultiTopology();
    owner.mtIpv6Metric = nodeData->GetMetric();
    owner.routerMt = topology->GetRouter() != nullptr && topology->GetRouter()->IsMultiTopologyEnabled();
    owner.srEnabled = node->GetSrEnabled();
    owner.srv6Enabled = node->GetSrv6Enabled();
    owner.extendedIs = owner.wideMetric;
    AddLayer3LinkClvs(from, link, owner);
}

void EIsisSimulatedTopologies::AddRouterLinkClvs(const EIsisRouterId& from, const EISISNetworkTopologyRtrLink& link)
{
    if (!link.IsEnabled()) return;
    const EIsisRouterId& to = link.GetNeighborSystemId();
    if (!linkClvs[from][to].empty()) return;
    const EISISNetworkTopology* topology = link.GetTopology();
    const EIsisContentView& view = ContentView();

    if (view.emulationMode == 2) {
        if (topology == nullptr) return;
        const auto* spb = dynamic_cast<const EISISSPBNetworkTopologyData*>(&topology->GetData());
        if (spb == nullptr) return;
        const uint16_t ports = view.spbInstance != nullptr ? view.spbInstance->numberOfPorts & 0xFF : 0;
        const uint16_t portId = view.spbInstance != nullptr ? view.spbInstance->portId : 0;
        NeighborData entry;
        entry.neighborId = EIsisPseudonodeId(to, 0);
        entry.metric = spb->GetIsReachabilityMetric();
        entry.AddSubClv(SpbLinkMetricSubClv(link.GetMetric(), ports, portId));
        auto clv = std::make_unique<EISISClvExISReachability>();
        clv->AddNeighbor(entry);
        PlaceLinkClv(from, to, ShareClv(std::move(clv)));
        return;
    }
    if (view.emulationMode == 1 || view.emulationMode == 3) {
        // The router's own topologies; the base one when it has none yet
        // (kept in the list afterwards).
        std::vector<uint16_t>& topologyIds = view.contentRecords.topologyIds;
        if (topologyIds.empty()) topologyIds.push_back(0);
        for (uint16_t t : topologyIds) {
            NeighborData entry;
            entry.neighborId = EIsisPseudonodeId(to, 0);
            entry.metric = link.GetMetric();
            if (t == 0) {
                auto clv = std::make_unique<EISISClvExISReachability>();
                clv->AddNeighbor(entry);
                PlaceLinkClv(from, to, ShareClv(std::move(clv)));
            } else {
                auto clv = std::make_unique<EISISClvMTExISReachability>();
                clv->SetTopologyId(t);
                clv->AddNeighbor(entry);
                PlaceLinkClv(from, to, ShareClv(std::move(clv)));
            }
        }
        return;
    }
    if (topology == nullptr) return;
    const EISISRouter* router = topology->GetRouter();
    SimulatedLinkOwner owner;
    owner.wideMetric = view.settings.wideMetrics;
    owner.te = view.settings.teEnabled;
    owner.multiTopology = view.settings.multiTopologyEnabled;
    owner.mtIpv6Metric = link.GetMetric();
    owner.routerMt = router != nullptr && router->IsMultiTopologyEnabled();
    owner.srv6Enabled = router != nullptr && router->IsSrv6Enabled();
    owner.extendedIs = router != nullptr && router->IsWideMetricInUse();
    // The adjacency SIDs of a router link follow the first node of its
    // topology.
    const EISISNetworkTopology::NodeList& nodes = topology->GetNodes();
    if (const EISISNetworkTopologyNode* first = nodes.GetItem(nodes.Begin())) owner.srEnabled = first->GetSrEnabled();
    AddLayer3LinkClvs(from, link, owner);
}

void EIsisSimulatedTopologies::AddLayer3LinkClvs(const EIsisRouterId& from, const EISISNetworkTopologyLinkNode& link,
                                                 const SimulatedLinkOwner& owner)
{
    // Likewise the link's data.
    const EISISNetworkTopologyLinkNodeData* anyData = link.GetData().get();
    if (anyData == nullptr || anyData->GetKind() != LinkData::kKindL3) return;
    const auto* data = static_cast<const LinkData*>(anyData);
    const EIsisRouterId& to = link.GetNeighborSystemId();
    const int32_t networkType = link.GetLinkAttribute();
    // A link without addresses, TE or SRv6 places its neighbour CLVs only,
    // from the fields the key holds: built again unchanged, it places the
    // CLVs it placed before, in their order.
    struct Capture {
        std::vector<EISISClvPtr>*& slot;
        ~Capture() { slot = nullptr; }
    } capture{m_linkCapture};
    if (data->GetInterfaceAddresses().empty() && !owner.te && !owner.srv6Enabled) {
        LinkBuildKey key;
        key.from = from;
        key.to = to;
        key.metric = link.GetMetric();
        key.networkType = networkType;
        key.wideMetric = owner.wideMetric;
        key.multiTopology = owner.multiTopology;
        key.adjSid = owner.srEnabled && data->GetAdjSidEnabled() &&
                     (networkType == kPointToPoint || networkType == kBroadcast);
        if (key.adjSid) {
            key.adjSidFlags = SimulatedAdjSidFlags(*data);
            key.adjSidValue = data->GetAdjSidValue();
            key.adjSidWeight = static_cast<uint8_t>(data->GetAdjSidWeight());
        }
        if (owner.wideMetric && data->GetLinkProtectionEnabled()) key.protection = data->GetLinkProtectionType();
        // Newest first: a node made again finds its links among the last.
        for (size_t i = 1; i <= kBuiltLinks; ++i) {
            const BuiltLink& built = m_builtLinks[(m_nextBuiltLink + kBuiltLinks - i) % kBuiltLinks];
            if (built.clvs.empty() || !(built.key == key)) continue;
            for (const EISISClvPtr& clv : built.clvs) PlaceLinkClv(from, to, clv);
            return;
        }
        BuiltLink& built = m_builtLinks[m_nextBuiltLink];
        m_nextBuiltLink = (m_nextBuiltLink + 1) % kBuiltLinks;
        built.key = key;
        built.clvs.clear();
        m_linkCapture = &built.clvs;
    }
    SimulatedLinkSide side;
    side.link = &link;
    side.data = data;
    side.srEnabled = owner.srEnabled;
    side.srv6Enabled = owner.srv6Enabled;

    NeighborData entry;
    entry.neighborId = EIsisPseudonodeId(to, 0);
    LinkAddressClvs addresses;
    LinkIsReachClvs reach;
    // 0.0.0.0 when the link names no IPv4 neighbour address.
    const unsigned char none[4] = {};
    EmProto_EIPAddress neighbourAddress;
    neighbourAddress.Set(none, EmProto_EIPAddress::kFamilyIPv4);
    for (const EmProto_EIPMaskedAddress& far : data->GetNeighborAddresses()) {
        if (far.IsIPv4()) neighbourAddress = static_cast<const EmProto_EIPAddress&>(far);
    }

    for (const EmProto_EIPMaskedAddress& address : data->GetInterfaceAddresses()) {
        const EmProto_EIPAddress& own = address;
        AddLinkAddressClvs(owner.wideMetric, addresses, link.GetMetric(), from, own,
                           static_cast<uint8_t>(address.GetPrefixLength()), owner.mtIpv6Metric, owner.multiTopology,
                           to, data->GetMultiTopologyEnabled(), *data, owner.routerMt);
        if (!address.IsIPv4()) continue;
        if (owner.te) {
            auto sub = std::make_unique<ESubClvIPv4InterfaceAddress>();
            sub->address = own;
            entry.AddSubClv(std::move(sub));
            if (networkType == kPointToPoint) {
                auto farSub = std::make_unique<ESubClvIPv4NeighborAddress>();
                farSub->address = neighbourAddress;
                entry.AddSubClv(std::move(farSub));
            }
        }
        if (networkType == kPointToPoint && data->GetSrlgEnabled()) {
            auto srlg = std::make_unique<EISISClvSRLGInformation>();
            srlg->neighborSystemId = to;
            srlg->flags = EISISClvSRLGInformation::kNumbered;
            srlg->interfaceAddress = own;
            srlg->neighborAddress = neighbourAddress;
            for (uint32_t value : data->GetSrlgs()) srlg->values.push_back(SrlgWireValue(value));
            PlaceLinkClv(from, to, ShareClv(std::move(srlg)));
        }
    }
    CommitLinkAddressClvs(addresses, from, to);
    AddLinkIsReach(from, EIsisPseudonodeId(to, 0), link.GetMetric(), entry, reach, side, owner.multiTopology,
                   owner.te, owner.wideMetric, data->GetTEData());
    CommitLinkIsReachClvs(reach, from, to);
    AddLinkSRv6EndXSids(from, owner.srv6Enabled, owner.extendedIs, side);
}

uint8_t EIsisSimulatedTopologies::SimulatedAdjSidFlags(const EISISL3NetworkTopologyLinkNodeData& data)
{
    uint8_t flags = data.GetEffectiveAdjSidFFlag() ? EISISSubSClvAdjSid::kF : 0;
    if (data.GetAdjSidBackupFlag()) flags |= EISISSubSClvAdjSid::kB;
    if (data.GetAdjSidValueFlag()) flags |= EISISSubSClvAdjSid::kV;
    if (data.GetAdjSidLocalFlag()) flags |= EISISSubSClvAdjSid::kL;
    if (data.GetAdjSidSetFlag()) flags |= EISISSubSClvAdjSid::kS;
    if (data.GetAdjSidPersistentFlag()) flags |= EISISSubSClvAdjSid::kP;
    return flags;
}
