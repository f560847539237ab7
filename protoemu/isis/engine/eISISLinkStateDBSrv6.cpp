// SRv6 in the router's own LSPs (RFC 9352): locator prefixes, the locator
// TLVs with their End SIDs, and, once the first adjacency is up, the End.X
// SIDs of the router's adjacencies and the flexible-algorithm link
// attributes (RFC 9350 6) as neighbour entries of the first circuit.
#include <algorithm>
#include <cstring>
#include <set>

#include "eISISClvSRv6.h"
#include "eISISFlexAlgo.h"
#include "eISISInterface.h"
#include "eISISNeighbor.h"
#include "eISISRouter.h"
#include "eISISSRv6.h"
#include "eISISServer.h"
#include "eISISSrv6Wire.h"
#include "eIsisCircuitNeighborRecord.h"
#include "eIsisCircuits.h"
#include "eIsisConfiguredContent.h"
#include "eIsisCircuitRecords.h"
#include "eIsisDatabaseState.h"
#include "eIsisContentView.h"
#include "eIsisEventDispatch.h"
#include "eIsisNeighbours.h"
#include "eIsisSrv6Items.h"

namespace {

template <class Sid>
void FillSrv6SidTail(EISISSRv6SidCommon& out, const Sid& sid, uint16_t behavior)
{
    out.endpointBehavior = Srv6Wire16(behavior);
    const EmProto_EBlob bytes = sid.sid.GetBytes();
    std::memcpy(out.sid, bytes.GetData(), std::min(bytes.GetSize(), 16u));
    out.structurePresent = sid.sidStructureEnabled;
    out.structure = {sid.locatorBlockLength, sid.locatorNodeLength, sid.functionLength, sid.argumentLength};
    if (sid.customSubTlvsEnabled) out.otherSubSubClvs = sid.customSubTlvBytes;
}

// RFC 9352 7.2: flags, behaviour, SID and the sub-sub-TLV length byte
// behind the type and length: 22 bytes before the sub-sub-TLVs.
constexpr uint32_t kEndSidFixedSize = 22;
// 255 less the MT id (2) and the locator entry's fixed bytes (metric,
// flags, algorithm, size, sub-TLV length: 8).
constexpr uint32_t kLocatorTlvRoom = 245;

}  // namespace

void EIsisSrv6Items::AddSrv6Locator(const EISISRouter& router, const EISISSRv6LocatorEntry& locator)
{
    const EIsisContentView view = ContentViewOf(db);
    if (!locator.advertisePrefix) return;
    EISISClvIPv6Reachability::RouteData route;
    route.metric = locator.prefixMetric;
    route.upDown = locator.prefixUpDown != 0;
    route.external = locator.prefixExternal != 0;
    route.SetPrefix(locator.locator, static_cast<uint8_t>(std::min<uint32_t>(locator.prefixLength, 128)));
    PlaceIpv6Prefix(router, route, view.ownSystemId, false);
}

void EIsisSrv6Items::PlaceIpv6Prefix(const EISISRouter& router, const EISISClvIPv6Reachability::RouteData& route,
                                     const EIsisRouterId& systemId, bool zeroTopologyAsMt)
{
    // RFC 5120: the prefix once per enabled topology; the base topology's
    // form without topologies.
    bool any = false;
    for (const EISISRouter::TopologyEntry& entry : router.GetMultiTopologies()) {
        if (!entry.enabled) continue;
        any = true;
        PlaceIpv6PrefixInTopology(systemId, route, entry.mtId, zeroTopologyAsMt);
    }
    if (!any) PlaceIpv6PrefixInTopology(systemId, route, 0, false);
}

void EIsisSrv6Items::PlaceIpv6PrefixInTopology(const EIsisRouterId& systemId,
                                               const EISISClvIPv6Reachability::RouteData& route, uint16_t topologyId,
                                               bool zeroAsMt)
{
    const EIsisContentView view = ContentViewOf(db);
    if (topologyId != 0 || zeroAsMt) {
        auto clv = std::make_unique<EISISClvMTIPv6Reachability>();
        clv->SetTopologyId(topologyId);
        clv->AddRoute(route);
        view.configured.PlaceClvOf(systemId, ShareClv(std::move(clv)));
        return;
    }
    auto clv = std::make_unique<EISISClvIPv6Reachability>();
    clv->AddRoute(route);
    view.configured.PlaceClvOf(systemId, ShareClv(std::move(clv)));
}

void EIsisSrv6Items::AddSrv6LocatorEndSids(const EISISSRv6LocatorEntry& locator)
{
    const EIsisContentView view = ContentViewOf(db);
    const EISISRouter* router = locator.GetRouter();
    if (router == nullptr || router->GetMultiTopologies().empty()) return;
    EISISSRv6LocatorData base;
    base.metric = Srv6Wire32(locator.metric);
    base.flags = locator.GetFlags();
    base.algorithm = locator.algorithm;
    base.locatorSize = static_cast<uint8_t>(locator.locatorLength & 0xFF);
    const EmProto_EBlob octets = locator.GetLocatorOctets();
    base.locator.assign(octets.GetData(), octets.GetData() + octets.GetSize());
    const uint32_t emptyRoom = kLocatorTlvRoom - static_cast<uint32_t>(base.locator.size());
    for (const EISISRouter::TopologyEntry& entry : router->GetMultiTopologies()) {
        if (!entry.enabled) continue;
        EISISSRv6LocatorData data = base;
        uint32_t room = emptyRoom;
        auto flush = [&] {
            auto tlv = std::make_unique<EISISClvSRv6LocatorTlv>();
            tlv->topology = Srv6Wire16(entry.mtId);
            tlv->locators.push_back(data);
            view.configured.PlaceOwnClv(ShareClv(std::move(tlv)));
            data.endSids.clear();
            room = emptyRoom;
        };
        for (const EISISSRv6EndSID* sid : locator.GetAttachedEndSids()) {
            EISISSRv6EndSidData endSid;
            endSid.flags = sid->flags;
            FillSrv6SidTail(endSid, *sid, sid->endpointBehavior);
            const uint32_t size = kEndSidFixedSize + endSid.SubSubClvLength();
            if (size > emptyRoom) {
                // It fits no locator TLV, not even an empty one.
                auto alone = std::make_unique<EISISClvSRv6LocatorTlv>();
                alone->locators.push_back(base);
                alone->locators.back().endSids.push_back(endSid);
                view.assembly.TraceAddFailure(*alone);
                continue;
            }
            if (size > room) flush();
            data.endSids.push_back(endSid);
            room -= size;
        }
        if (!data.endSids.empty()) flush();
    }
}

void EIsisSrv6Items::AddConfiguredSrv6Locators()
{
    for (const EISISSRv6LocatorEntry* locator : advertisedSrv6Locators) {
        if (locator->GetRouter() != nullptr) AddSrv6Locator(*locator->GetRouter(), *locator);
    }
    for (const EISISSRv6LocatorEntry* locator : completeSrv6Locators) AddSrv6LocatorEndSids(*locator);
}

// --- the adjacency-driven SRv6 and flexible-algorithm link entries --------------------------------

const EISISInterface* EIsisSrv6Items::FirstRouterInterface(const EISISRouter& router) const
{
    const ELSInterfaceList& list = router.GetInterfaceList();
    for (auto it = list.Begin(); it != list.End(); ++it) {
        if (const auto* first = dynamic_cast<const EISISInterface*>(list.GetItem(it))) return first;
    }
    return nullptr;
}

const CircuitNeighborRecord* EIsisSrv6Items::FirstCircuitRecord() const
{
    const EIsisContentView view = ContentViewOf(db);
    for (const CircuitNeighborRecord* record : view.circuitRecords.circuits) {
        if (view.circuits.CircuitOf(*record) != nullptr) return record;
    }
    return nullptr;
}

void EIsisSrv6Items::AdvertiseSrv6EndXSidsOnce()
{
    const EIsisContentView view = ContentViewOf(db);
    const EISISRouter* router = view.state.FindRouter(2);
    const EISISInterface* first = router != nullptr ? FirstRouterInterface(*router) : nullptr;
    const CircuitNeighborRecord* record = FirstCircuitRecord();
    if (first == nullptr || record == nullptr || !router->IsSrv6Enabled() || !first->srv6Enabled) return;
    if (srv6EndXSidsAdvertised) return;
    AddSrv6EndXSidClvs(*router, *first, *record);
    srv6EndXSidsAdvertised = true;
}

void EIsisSrv6Items::AddSrv6EndXSidClvs(const EISISRouter& router, const EISISInterface&,
                                        const CircuitNeighborRecord& record)
{
    const EIsisContentView view = ContentViewOf(db);
    const EISISStateMachine* engine = view.circuits.CircuitOf(record);
    if (engine == nullptr) return;
    const EISISStateMachine& circuit = *engine;
    const bool pointToPoint = view.circuits.CircuitIsPointToPoint(&circuit);
    EIsisRouterId firstAdjacency;
    if (const EISISNeighbor* n = view.circuits.FirstNeighbour(circuit)) firstAdjacency = n->GetSystemId();
    auto fresh = [&] {
        EISISClvExISReachability::NeighborData entry;
        entry.neighborId = record.neighborId;
        entry.metric = view.circuits.CircuitSettings(circuit).GetMetric();
        return entry;
    };
    EISISClvExISReachability::NeighborData entry = fresh();
    unsigned inEntry = 0;
    auto flush = [&] {
        if (view.settings.wideMetrics) {
            auto clv = std::make_unique<EISISClvExISReachability>();
            clv->AddNeighbor(entry);
            view.configured.PlaceOwnClv(ShareClv(std::move(clv)));
        }
        // Multi-topology for SRv6 is the router's topology setting here:
        // the interface has no switch of its own.
        if (router.IsMultiTopologyEnabled()) {
            for (const EISISRouter::TopologyEntry& topology : router.GetMultiTopologies()) {
                if (!topology.enabled || topology.mtId == 0) continue;
                auto clv = std::make_unique<EISISClvMTExISReachability>();
                clv->SetTopologyId(topology.mtId);
                clv->AddNeighbor(entry);
                view.configured.PlaceOwnClv(ShareClv(std::move(clv)));
            }
        }
        entry = fresh();
        inEntry = 0;
    };
    for (const EISISSRv6AdjSID* sid : pendingSrv6AdjSids) {
        std::unique_ptr<EISISSubClvSRv6EndXSID> sub;
        if (pointToPoint) {
            sub = std::make_unique<EISISSubClvSRv6EndXSID>();
        } else {
            auto lan = std::make_unique<EISISSubClvSRv6LanEndXSID>();
            lan->neighborSystemId = firstAdjacency;
            sub = std::move(lan);
        }
        sub->flags = sid->GetFlags();
        sub->algorithm = sid->algorithm;
        sub->weight = sid->weight;
        FillSrv6SidTail(*sub, *sid, sid->endpointBehavior);
        entry.AddSubClv(std::move(sub));
        // RFC 9352 8.1: five End.X SIDs to an entry.
        if (++inEntry == 5) flush();
    }
    if (inEntry != 0) flush();
}

void EIsisSrv6Items::AdvertiseFlexAlgoLinksOnce()
{
    const EIsisContentView view = ContentViewOf(db);
    const EISISRouter* router = view.state.FindRouter(2);
    const EISISInterface* first = router != nullptr ? FirstRouterInterface(*router) : nullptr;
    const CircuitNeighborRecord* record = FirstCircuitRecord();
    if (first == nullptr || record == nullptr || flexAlgoLinksAdvertised) return;
    if (pendingFlexAlgoApps.size() != first->flexAlgoAppCount) return;
    AddFlexAlgoLinkClvs(*router, *first, *record);
    flexAlgoLinksAdvertised = true;
}

void EIsisSrv6Items::AddFlexAlgoLinkClvs(const EISISRouter& router, const EISISInterface&,
                                         const CircuitNeighborRecord& record)
{
    const EIsisContentView view = ContentViewOf(db);
    const EISISNeighborEntryContext context = view.neighbours.NeighborEntryContext();
    for (const EISISInterfaceFlexAlgoApps* item : pendingFlexAlgoApps) {
        if (router.IsTEEnabled()) {
            EISISClvExISReachability::NeighborData entry;
            view.neighbours.BuildNeighborEntry(context, record, item->teData, entry);
            auto clv = std::make_unique<EISISClvExISReachability>();
            clv->AddNeighbor(entry);
            view.configured.PlaceOwnClv(ShareClv(std::move(clv)));
        }
        if (!router.IsMultiTopologyEnabled()) continue;
        // An item names no topology: it applies to every one.
        for (const EISISRouter::TopologyEntry& topology : router.GetMultiTopologies()) {
            if (!topology.enabled || topology.mtId == 0) continue;
            EISISClvExISReachability::NeighborData entry;
            view.neighbours.BuildNeighborEntry(context, record, item->teData, entry);
            auto clv = std::make_unique<EISISClvMTExISReachability>();
            clv->SetTopologyId(topology.mtId);
            clv->AddNeighbor(entry);
            view.configured.PlaceOwnClv(ShareClv(std::move(clv)));
        }
    }
}

// --- configuration additions of the SRv6 and flexible-algorithm items -----------------------------

void EIsisSrv6Items::AddSrv6OrFlexAlgoItem(EISISServer& server, const EmProto_EComponentId& path, int kind)
{
    const EIsisContentView view = ContentViewOf(db);
    switch (kind) {
    case EIsisEventDispatch::kKindSrv6AdjSid: {
        EISISSRv6AdjSID* sid = server.FindSRv6AdjSID(path, 2);
        if (sid == nullptr || sid->GetInterface() == nullptr) return;
        pendingSrv6AdjSids.push_back(sid);
        pendingItemPaths[sid] = path;
        return;
    }
    case EIsisEventDispatch::kKindInterfaceFlexAlgoApps: {
        EISISInterfaceFlexAlgoApps* item = server.FindInterfaceFlexAlgoApps(path, 2);
        const EISISInterface* owner = item != nullptr ? item->GetInterface() : nullptr;
        if (owner == nullptr) return;
        pendingFlexAlgoApps.push_back(item);
        pendingItemPaths[item] = path;
        if (pendingFlexAlgoApps.size() == owner->flexAlgoAppCount) {
            flexAlgoAppsComplete = true;
            flexAlgoAppsCursor = pendingFlexAlgoApps.begin();
        }
        return;
    }
    case EIsisEventDispatch::kKindSrv6Locator: {
        const EISISSRv6LocatorEntry* locator = server.FindSRv6Locator(path, 2);
        if (locator == nullptr || locator->GetRouter() == nullptr) return;
        AddSrv6Locator(*locator->GetRouter(), *locator);
        advertisedSrv6Locators.push_back(locator);
        pendingItemPaths[locator] = path;
        return;
    }
    case EIsisEventDispatch::kKindSrv6EndSid: {
        const EISISSRv6EndSID* sid = server.FindSRv6EndSID(path, 2);
        EmProto_EComponentId locatorPath;
        for (unsigned i = 0; i < 5 && i < path.GetLength(); ++i) locatorPath.Append(path.GetId(static_cast<int>(i)));
        EISISSRv6LocatorEntry* locator = server.FindSRv6Locator(locatorPath, 2);
        if (sid == nullptr || locator == nullptr || sid->GetLocator() != locator) return;
        locator->AttachEndSid(sid);
        if (locator->GetAttachedEndSids().size() == locator->endSidCount) {
            AddSrv6LocatorEndSids(*locator);
            completeSrv6Locators.push_back(locator);
            pendingItemPaths[locator] = locatorPath;
        }
        return;
    }
    case EIsisEventDispatch::kKindFlexAlgorithm: {
        EISISRouterFlexAlgo* algorithm = server.FindRouterFlexAlgo(path, 2);
        if (algorithm == nullptr || algorithm->GetRouter() == nullptr) return;
        pendingFlexAlgos.push_back(algorithm);
        pendingItemPaths[algorithm] = path;
        EISISRouter* router = view.state.FindRouter(2);
        if (router != nullptr && router == algorithm->GetRouter() &&
            router->GetFlexAlgorithms().Size() == router->GetFlexAlgoCount()) {
            view.configured.RebuildOwnLsps(router);
        }
        return;
    }
    default: return;
    }
}

bool EIsisSrv6Items::DropPendingItemsUnder(const EmProto_EComponentId& path)
{
    // The configuration has freed the objects already: they are known by
    // the paths they were added under, never looked at.
    std::set<const void*> gone;
    for (auto it = pendingItemPaths.begin(); it != pendingItemPaths.end();) {
        // The removed object itself (2), or one below it (3).
        const int relation = it->second.CompareHierarchy(path);
        if (relation == 2 || relation == 3) {
            gone.insert(it->first);
            it = pendingItemPaths.erase(it);
        } else {
            ++it;
        }
    }
    if (gone.empty()) return false;
    auto dropFrom = [&gone](auto& list) {
        list.remove_if([&gone](const auto* item) { return gone.count(item) != 0; });
    };
    dropFrom(pendingSrv6AdjSids);
    dropFrom(pendingFlexAlgos);
    dropFrom(pendingFlexAlgoApps);
    dropFrom(completeSrv6Locators);
    dropFrom(advertisedSrv6Locators);
    flexAlgoAppsCursor = pendingFlexAlgoApps.begin();
    return true;
}

void EIsisSrv6Items::DropSrv6OrFlexAlgoItem(const EmProto_EComponentId& path)
{
    const EIsisContentView view = ContentViewOf(db);
    DropPendingItemsUnder(path);
    if (EISISRouter* router = view.state.FindRouter(2)) view.configured.RebuildOwnLsps(router);
}
