// Route ranges, segment-routing mapping-server mappings, BIER sub-domains
// and network ranges in the link-state database: adding, enabling,
// disabling, removing, ageing out and readvertising them, the rebuild of
// all configured local objects, and the lookups of these objects.
#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "eOSPFEngineWords.h"
#include "eOSPFInterfaceStateMachine.h"
#include "eOSPFLSDBInterface.h"
#include "eOSPFNeighborStateMachineList.h"
#include "eOSPFServer.h"
#include "eOSPFStateMachine.h"

using ELocal = EOSPFLSDBInterface::ELocalUserLSA;
using ERange = EOSPFLSDBInterface::ELocalRouteRange;
using EGrid = EOSPFLSDBInterface::ELocalNetworkRange;
using EMapping = EOSPFLSDBInterface::ELocalSRMappingServerMapping;
using EBier = EOSPFLSDBInterface::ELocalBierSubDomain;

namespace {

using EOSPFEngineWords::HostOf;

EmProto_EComponentId PathOf(const EOSPFRouteRange& range)
{
    EmProto_EComponentId path;
    range.GetComponentId(path);
    return path;
}

}  // namespace

// --- common helpers ----------------------------------------------------------------------

bool EOSPFLSDBInterface::AnyFullNeighbor() const
{
    return neighborList != nullptr && neighborList->AnyAbove(EOSPFNeighborStateMachine::kLoading);
}

bool EOSPFLSDBInterface::FindPendingRequest(const EmProto_EComponentId& path, uint32_t kind,
                                            uint32_t& sequence) const
{
    EProtocolHandler* handler = stateMachine != nullptr ? stateMachine->GetProtocolHandler() : nullptr;
    return handler != nullptr && handler->FindClientByObject(path, kind, sequence, 2);
}

void EOSPFLSDBInterface::ApplyTracking(ELocalUserLSA& object, const EmProto_EComponentId& path,
                                       std::string& traceTail)
{
    EOSPFHandlerServices* services = stateMachine != nullptr ? stateMachine->GetServices() : nullptr;
    const std::string name = path.ToString();
    if (services != nullptr && services->IsTrackedObject(name)) {
        traceTail = " (Tracking is On)";
        object.SetCPDPTracking(true);
        object.SetTrackingName(name);
    } else {
        traceTail = " (Tracking is Off)";
    }
}

bool EOSPFLSDBInterface::RangeUsesExtPrefix(const EOSPFRouteRange& range) const
{
    return router && ((router->SegmentRoutingEnabled && range.PrefixSidEnabled) || router->BierEnabled);
}

void EOSPFLSDBInterface::InsertWithdrawnRange(std::unique_ptr<ELocalRouteRange> copy, bool replace)
{
    auto less = [](const std::unique_ptr<ERange>& a, const std::unique_ptr<ERange>& b) { return a->range < b->range; };
    auto at = std::lower_bound(withdrawnRouteRanges.begin(), withdrawnRouteRanges.end(), copy, less);
    const bool equal = at != withdrawnRouteRanges.end() && !(copy->range < (*at)->range);
    if (equal) {
        if (replace) *at = std::move(copy);
        return;
    }
    withdrawnRouteRanges.insert(at, std::move(copy));
}

// --- route ranges ---------------------------------------------------------------------------

void EOSPFLSDBInterface::AddRouteRange(const EOSPFRouteRange& configured)
{
    auto entry = std::make_unique<ERange>(routerId, configured, Now());
    entry->SetSequence(EOSPFSequence::kInitial);
    if (RangeUsesExtPrefix(configured)) {
        const uint32_t first = HostOf(configured.GetAddress());
        auto mark = extPrefixIndex.find(first);
        if (mark == extPrefixIndex.end() || !mark->second) {
            entry->srOn = router->SegmentRoutingEnabled && configured.PrefixSidEnabled;
            entry->bierOn = router->BierEnabled && configured.BierEnabled;
            const int32_t count = static_cast<int32_t>(entry->RouteCount());
            entry->MakeExtPrefixLSA(nextOpaqueInstance + 1, count);
            nextOpaqueInstance += count;
            extPrefixIndex[first] = true;
        }
    }
    const bool enabled = configured.IsEnabled();
    if (configured.GetOrigin() == EOSPFRouteRange::kOriginStub && enabled) {
        routerLsaCheckNeeded = true;
    }
    const bool exchanging = AnyNeighborBeyondExStart();
    if (exchanging) {
        entry->MarkPending();
    }
    const EmProto_EComponentId path = PathOf(configured);
    std::string tail;
    ApplyTracking(*entry, path, tail);
    Trace(6, "Adding Route Range " + path.ToString() + tail);
    routeRanges.push_back(std::move(entry));
    if (enabled) {
        OnLSDBChanged(true);
        if (exchanging) ScheduleFlood(100);
    }
}

void EOSPFLSDBInterface::SetRouteRangeEnabled(const EOSPFRouteRange& configured, const EmProto_EComponentId& path,
                                              bool enable)
{
    const uint32_t kind = enable ? kESEnableRouteRange : kESDisableRouteRange;
    RouteRangeList::iterator it;
    if (!FindRouteRangeByConfig(configured.GetLocalId(), it)) {
        const std::string text = "Route Range does not exist";
        SendESAck(path, kind, &text);
        return;
    }
    ERange& entry = **it;
    if (entry.IsActive() == enable) {
        SendESAck(path, kind, nullptr);
        return;
    }
    const bool exchanging = AnyNeighborBeyondExStart();
    const bool stub = entry.range.GetOrigin() == EOSPFRouteRange::kOriginStub;
    const std::string pathText = path.ToString();
    uint32_t sequence = 0;
    if (enable || stub) {
        if (exchanging) {
            auto copy = std::make_unique<ERange>(entry);
            copy->MarkFlush();
            InsertWithdrawnRange(std::move(copy), false);
        }
        std::string tail;
        ApplyTracking(entry, path, tail);
        Trace(6, std::string(enable ? "Enabling Route Range " : "Disabling Route Range ") + pathText + tail + "\n");
        if (FindPendingRequest(path, kind, sequence)) {
            entry.SetESState(enable ? EESTrackingInfo::kActivating : EESTrackingInfo::kDeactivating);
            entry.SetESSequence(static_cast<int32_t>(sequence));
            entry.tracking->es->blocking = true;
            Trace(6, std::string(enable ? "Activating Route Range " : "Deactivating Route Range ") + pathText +
                         " (ES Blocking)\n");
        }
        if (enable) {
            entry.SetEnabled(true, &configured);
        } else {
            entry.SetEnabled(false);
        }
    } else {
        if (exchanging) {
            auto copy = std::make_unique<ERange>(entry);
            if (entry.tracking && entry.tracking->es && entry.tracking->es->state == EESTrackingInfo::kReadvertised) {
                // A readvertisement still under way: the whole configured
                // range is withdrawn.
                copy->range = configured;
                copy->range.SetMaskEnd(static_cast<unsigned>(copy->range.GetMaskStart()));
                copy->range.SetEnabled(true);
                copy->BuildLSAs();
                entry.SetESState(0);
            }
            copy->MarkFlush();
            auto less = [](const std::unique_ptr<ERange>& a, const ERange& b) { return a->range < b.range; };
            auto at = std::lower_bound(withdrawnRouteRanges.begin(), withdrawnRouteRanges.end(), *copy, less);
            if (at != withdrawnRouteRanges.end() && !(copy->range < (*at)->range)) withdrawnRouteRanges.erase(at);
            std::string tail;
            ApplyTracking(*copy, path, tail);
            Trace(6, "Disabling Route Range " + pathText + tail + "\n");
            if (FindPendingRequest(path, kESDisableRouteRange, sequence)) {
                copy->SetESState(EESTrackingInfo::kDeactivating);
                copy->SetESSequence(static_cast<int32_t>(sequence));
                copy->tracking->es->blocking = true;
                Trace(6, "Deactivating Route Range " + pathText + " (ES Blocking) Sequence : " +
                             std::to_string(sequence) + "\n");
            }
            InsertWithdrawnRange(std::move(copy), true);
        }
        entry.SetEnabled(false);
    }
    if (stub) {
        entry.pending = false;
        routerLsaCheckNeeded = true;
        if (!enable) {
            BuildRouterLSA();
            if (exchanging) routerLsa.MarkPending();
        }
    }
    OnLSDBChanged(true);
    if (exchanging) {
        ScheduleFlood(100);
    } else {
        entry.pending = false;
        SendESAck(path, kind, nullptr);
    }
}

bool EOSPFLSDBInterface::RemoveRouteRange(const EmProto_EComponentId& path)
{
    RouteRangeList::iterator it;
    if (!FindRouteRangeByConfig(EOSPFRouteRange::GetRouteRangeLocalId(path), it)) {
        return false;
    }
    const EOSPFRouteRange range = (*it)->range;
    ExportRouteRangePrefixesIfAllowed(&range, false);
    SetRouteRangeEnabled(range, path, false);
    if (FindRouteRangeByConfig(range.GetLocalId(), it)) {
        routeRanges.erase(it);
    }
    return true;
}

void EOSPFLSDBInterface::AgeOutRouteRange(uint32_t count, uint32_t rangeId, const EmProto_EComponentId& /*path*/,
                                          uint32_t percent, uint32_t sequence)
{
    uint32_t g = count * percent / 100;
    if (g == 0) {
        SendESAckBySequence(sequence, nullptr);
        return;
    }
    RouteRangeList::iterator it;
    if (!FindRouteRangeByConfig(rangeId, it)) {
        const std::string text = "Could not find Route Range";
        SendESAckBySequence(sequence, &text);
        return;
    }
    ERange& entry = **it;
    const bool agedOut = entry.tracking && entry.tracking->es && entry.tracking->es->state == EESTrackingInfo::kAgedOut;
    if (!entry.IsActive()) {
        if (agedOut) {
            SendESAckBySequence(sequence, nullptr);
        } else {
            const std::string text = "Could not Age-Out Deactivate Route Range";
            SendESAckBySequence(sequence, &text);
        }
        return;
    }
    const bool exporting = bgpLs.IsAllowed();
    if (!AnyFullNeighbor() && !exporting) {
        const std::string text = "No neighbor in full stat";
        SendESAckBySequence(sequence, &text);
        return;
    }
    const uint32_t available = entry.RouteCount();
    const bool partial = g < available;
    if (!partial) g = available;
    Trace(6, "Ageing-out " + std::to_string(g) + " routes from available " + std::to_string(available) + " routes\n");
    // With the export on the request is answered here, once; the flush
    // then carries no sequence number.
    const uint32_t tracked = exporting ? 0 : sequence;
    auto copy = std::make_unique<ERange>(entry);
    copy->MarkFlush();
    copy->CutToFirst(g);
    const bool extended = entry.extPrefixLsa != nullptr;
    if (extended) {
        copy->MakeExtPrefixLSA(entry.firstOpaqueInstance, static_cast<int32_t>(g));
    }
    auto advanceEntry = [&]() {
        if (partial) {
            entry.StartAtRoute(g);
            if (extended) {
                entry.MakeExtPrefixLSA(entry.firstOpaqueInstance + static_cast<int32_t>(g),
                                       static_cast<int32_t>(available - g));
            }
        } else {
            entry.SetEnabled(false);
        }
    };
    if (entry.range.GetOrigin() == EOSPFRouteRange::kOriginStub) {
        entry.SetESState(EESTrackingInfo::kAgedOut);
        entry.SetESSequence(static_cast<int32_t>(tracked));
        if (exporting) {
            ExportRouteRangePrefixes(&copy->range, false);
            SendESAckBySequence(sequence, nullptr);
        }
        advanceEntry();
        if (partial) entry.pending = false;
        InsertWithdrawnRange(std::move(copy), true);
        routerLsaCheckNeeded = true;
        RemoveUserLSAHeaders(routerLsa);
        BuildRouterLSA();
        if (!exporting) routerLsa.MarkPending();
    } else {
        if (tracked != 0) {
            copy->SetESState(EESTrackingInfo::kAgedOut);
            copy->SetESSequence(static_cast<int32_t>(tracked));
            copy->tracking->es->blocking = true;
        }
        entry.SetESState(EESTrackingInfo::kAgedOut);
        advanceEntry();
        if (exporting) {
            ExportRouteRangePrefixes(&copy->range, false);
            SendESAckBySequence(sequence, nullptr);
        }
        const ERange& flushed = *copy;
        RemoveRangeHeaders(flushed);
        InsertWithdrawnRange(std::move(copy), true);
    }
    OnLSDBChanged(true);
    ScheduleFlood(100);
}

void EOSPFLSDBInterface::ReadvertiseRouteRangeById(uint32_t count, uint32_t rangeId, const EmProto_EComponentId& path,
                                                   const EmProto_EIPAddress& first, uint32_t sequence)
{
    RouteRangeList::iterator it;
    if (!FindRouteRangeByConfig(rangeId, it)) {
        const std::string text = "Route Range does not exist";
        SendESAckBySequence(sequence, &text);
        return;
    }
    ReadvertiseRouteRange(count, **it, path, first, sequence);
}

void EOSPFLSDBInterface::ReadvertiseRouteRange(uint32_t count, ELocalRouteRange& entry,
                                               const EmProto_EComponentId& /*path*/, const EmProto_EIPAddress& first,
                                               uint32_t sequence)
{
    auto state = [&entry]() {
        return entry.tracking && entry.tracking->es ? entry.tracking->es->state : 0;
    };
    bool wasFull = false;
    if (!entry.IsActive() && state() == EESTrackingInfo::kAgedOut) {
        entry.SetEnabled(true);
        wasFull = true;
    }
    if (!entry.IsActive()) {
        const std::string text = "Could not Readvertise a Deactivated Route Range";
        SendESAckBySequence(sequence, &text);
        return;
    }
    bool replied = false;
    if (bgpLs.IsAllowed()) {
        ExportRouteRangePrefixes(&entry.range, true);
        SendESAckBySequence(sequence, nullptr);
        replied = true;
    }
    if (state() != EESTrackingInfo::kAgedOut) {
        Trace(6, "Route Range has not been aged out\n");
        if (!replied) SendESAckBySequence(sequence, nullptr);
        return;
    }
    if (!AnyFullNeighbor()) {
        Trace(2, "Cannot readvertise since there is no neighbor in FULL state as of now\n");
        if (!replied) {
            const std::string text = "No neighbor is FULL state";
            SendESAckBySequence(sequence, &text);
        }
        return;
    }
    const uint32_t current = entry.RouteCount();
    const uint32_t readvertised = wasFull ? count : (count > current ? count - current : 0);
    const int32_t firstInstance = entry.firstOpaqueInstance - static_cast<int32_t>(readvertised);
    const bool stub = entry.range.GetOrigin() == EOSPFRouteRange::kOriginStub;
    entry.range.SetAddress(first);
    entry.range.SetCount(stub ? count : readvertised);
    if (entry.extPrefixLsa) {
        entry.MakeExtPrefixLSA(firstInstance, static_cast<int32_t>(readvertised));
    }
    EmProto_EBlob start;
    start.Assign(first.GetAddressBytes(), 4);
    entry.SetESState(EESTrackingInfo::kReadvertised);
    entry.SetReadvertiseTarget(start, static_cast<int32_t>(count));
    entry.SetESSequence(static_cast<int32_t>(replied ? 0 : sequence));
    entry.tracking->es->blocking = true;
    entry.tracking->es->counter = 0;
    entry.SetEnabled(true);
    // The peers may still hold the MaxAge instances of these routes: a new
    // instance must be newer than those (RFC 2328 13.1).
    if (!wasFull) AdvanceSequence(entry, entry.GetSequence());
    entry.MarkPending();
    if (stub) {
        routerLsaCheckNeeded = true;
        RemoveUserLSAHeaders(routerLsa);
        BuildRouterLSA();
        routerLsa.MarkPending();
    } else {
        RemoveRangeHeaders(entry);
    }
    OnLSDBChanged(true);
    ScheduleFlood(100);
}

// --- mapping-server mappings and BIER sub-domains ------------------------------------------

void EOSPFLSDBInterface::AddSRMapping(const EOSPFSRMappingServerMapping& mapping)
{
    auto entry = std::make_unique<EMapping>(routerId, mapping, Now());
    entry->SetSequence(EOSPFSequence::kInitial);
    entry->opaqueInstance = ++nextOpaqueInstance;
    entry->BuildLSA(1);
    entry->SetEnabled(true);
    const bool exchanging = AnyNeighborBeyondExStart();
    if (exchanging) entry->MarkPending();
    srMappings.push_back(std::move(entry));
    if (mapping.IsEnabled() && exchanging) ScheduleFlood(100);
}

void EOSPFLSDBInterface::AddBierSubDomain(const EOSPFBierSubDomain& subDomain)
{
    auto entry = std::make_unique<EBier>(routerId, subDomain, Now(), router.get());
    entry->SetSequence(EOSPFSequence::kInitial);
    entry->opaqueInstance = ++nextOpaqueInstance;
    entry->BuildLSA(1);
    const bool exchanging = AnyNeighborBeyondExStart();
    if (exchanging) entry->MarkPending();
    entry->active = true;
    bierSubDomains.push_back(std::move(entry));
    if (exchanging) ScheduleFlood(100);
}

namespace {

// Moves a removed object's flush copy into its withdrawn list (replacing
// one of the same opaque instance); without a neighbour beyond ExStart
// there is nobody to flush it from and the object simply goes.
template <typename T, typename List, typename Withdrawn, typename Activate>
bool RemoveOpaqueObject(List& list, typename List::iterator it, Withdrawn& withdrawn, bool exchanging,
                        Activate activate)
{
    if (exchanging) {
        auto copy = std::make_unique<T>(**it);
        activate(*copy);
        copy->MarkFlush();
        const int32_t instance = copy->opaqueInstance;
        auto same = std::find_if(withdrawn.begin(), withdrawn.end(),
                                 [instance](const std::unique_ptr<T>& w) { return w->opaqueInstance == instance; });
        if (same != withdrawn.end()) withdrawn.erase(same);
        auto at = std::lower_bound(withdrawn.begin(), withdrawn.end(), instance,
                                   [](const std::unique_ptr<T>& w, int32_t i) { return w->opaqueInstance < i; });
        withdrawn.insert(at, std::move(copy));
    }
    list.erase(it);
    return exchanging;
}

}  // namespace

void EOSPFLSDBInterface::RemoveSRMapping(const EmProto_EComponentId& path)
{
    const uint32_t id = path.AsVector().empty() ? 0xFFFFFFFFu : path.AsVector().back();
    SRMappingList::iterator it;
    if (!FindSRMappingByConfig(id, it)) {
        return;
    }
    if (RemoveOpaqueObject<EMapping>(srMappings, it, withdrawnSrMappings, AnyNeighborBeyondExStart(),
                                     [](EMapping& m) { m.SetEnabled(true); })) {
        ScheduleFlood(100);
    }
}

void EOSPFLSDBInterface::RemoveBierSubDomain(const EmProto_EComponentId& path)
{
    const uint32_t id = path.AsVector().empty() ? 0xFFFFFFFFu : path.AsVector().back();
    BierSubDomainList::iterator it;
    if (!FindBierSubDomainByConfig(id, it)) {
        return;
    }
    if (RemoveOpaqueObject<EBier>(bierSubDomains, it, withdrawnBierSubDomains, AnyNeighborBeyondExStart(),
                                  [](EBier& b) { b.active = true; })) {
        ScheduleFlood(100);
    }
}

// --- network ranges ----------------------------------------------------------------------------

uint32_t EOSPFLSDBInterface::NetworkRangeRouterLimit(const EOSPFNetworkRange& range)
{
    const uint32_t room = 0xFFFFFFFFu - ntohl(range.GetFirstRouterID());
    const uint64_t n = static_cast<uint64_t>(std::max(range.GetNumberOfRows(), 0)) *
                       static_cast<uint64_t>(std::max(range.GetNumberOfCols(), 0));
    const uint32_t step = static_cast<uint32_t>(range.GetRouterIDIncrementBy());
    if (n == 0 || step == 0 || step <= room / n) {
        return 0;
    }
    return room / step + 1;
}

std::unique_ptr<EGrid> EOSPFLSDBInterface::MakeNetworkRange(const EOSPFInterface& config,
                                                            const EOSPFNetworkRange& range, const char* limitText)
{
    const uint32_t limit = NetworkRangeRouterLimit(range);
    if (limit != 0) {
        const uint64_t n = static_cast<uint64_t>(range.GetNumberOfRows()) * static_cast<uint64_t>(range.GetNumberOfCols());
        Trace(4, std::string(limitText) + std::to_string(n) + " Routers, Running With " + std::to_string(limit) +
                     " Routers.\n");
    }
    const EmProto_EIPMaskedAddress masked = config.GetIPAddress();
    EmProto_EIPAddress address;
    address.Set(masked.GetAddressBytes(), EmProto_EIPAddress::kFamilyIPv4);
    auto entry = std::make_unique<EGrid>(routerId, address, range, masked.GetPrefixLength(), Now(), limit);
    entry->SetSequence(EOSPFSequence::kInitial);
    entry->SetIdBitLength(config.GetLocalId());
    entry->entryMetric = config.GetMetric();
    return entry;
}

namespace {

bool ContributesNetworkRanges(const EOSPFInterface& config, uint32_t area)
{
    return config.IsEnabled() && !config.IsConnected() && config.GetAdvertiseNetworkRange() &&
           config.GetAreaID() == area && !config.GetNetworkRanges().empty();
}

}  // namespace

void EOSPFLSDBInterface::AddNetworkRanges(const EOSPFInterface& config)
{
    if (!ContributesNetworkRanges(config, GetAreaId())) {
        return;
    }
    for (const EOSPFNetworkRange& range : config.GetNetworkRanges()) {
        auto entry = MakeNetworkRange(config, range, "NetworkRange: Can Not Support ");
        if (AnyNeighborBeyondExStart()) entry->MarkPending();
        networkRanges.push_back(std::move(entry));
    }
}

void EOSPFLSDBInterface::RemoveNetworkRange(const EOSPFInterface& config)
{
    const EmProto_EIPMaskedAddress masked = config.GetIPAddress();
    EmProto_EIPAddress address;
    address.Set(masked.GetAddressBytes(), EmProto_EIPAddress::kFamilyIPv4);
    for (auto it = networkRanges.begin(); it != networkRanges.end(); ++it) {
        if (!((*it)->range.GetEntryNBInterfaceIP() == address)) continue;
        if (AnyNeighborBeyondExStart()) {
            auto copy = std::make_unique<EGrid>(**it);
            copy->MarkFlush();
            auto same = std::find_if(withdrawnNetworkRanges.begin(), withdrawnNetworkRanges.end(),
                                     [&](const std::unique_ptr<EGrid>& w) {
                                         return w->range == copy->range &&
                                                w->range.GetEntryNBInterfaceIP() == copy->range.GetEntryNBInterfaceIP();
                                     });
            if (same != withdrawnNetworkRanges.end()) {
                *same = std::move(copy);
            } else {
                withdrawnNetworkRanges.push_back(std::move(copy));
            }
            ScheduleFlood(100);
        }
        networkRanges.erase(it);
        return;
    }
}

void EOSPFLSDBInterface::RebuildLocalObjects()
{
    flushedLSAs.clear();
    flushedRangeLSAs.clear();
    localUserLSAs.clear();
    routeRanges.clear();
    withdrawnRouteRanges.clear();
    networkRanges.clear();
    withdrawnNetworkRanges.clear();
    withdrawnSrMappings.clear();
    withdrawnBierSubDomains.clear();
    if (!router) {
        return;
    }
    const ELSRouteRangeList& ranges = router->GetRouteRangeList();
    for (auto it = ranges.Begin(); it != ranges.End() && stateMachine != nullptr; ++it) {
        const auto* configured = dynamic_cast<const EOSPFRouteRange*>(ranges.GetItem(it));
        if (configured == nullptr) continue;
        auto entry = std::make_unique<ERange>(routerId, *configured, Now());
        entry->SetSequence(EOSPFSequence::kInitial);
        EmProto_EIPMaskedAddress route;
        if (RangeUsesExtPrefix(*configured) && configured->GetRoute(0, route)) {
            entry->srOn = router->SegmentRoutingEnabled && configured->PrefixSidEnabled;
            entry->bierOn = router->BierEnabled && configured->BierEnabled;
            const int32_t count = static_cast<int32_t>(entry->RouteCount());
            entry->MakeExtPrefixLSA(nextOpaqueInstance + 1, count);
            nextOpaqueInstance += count;
            extPrefixIndex[HostOf(configured->GetAddress())] = true;
        }
        routeRanges.push_back(std::move(entry));
    }
    const EOSPFRouter::GroupMap& groups = router->GetUserLSAGroups();
    for (auto g = groups.Begin(); g != groups.End(); ++g) {
        const EOSPFUserLSAGroup* group = groups.GetItem(g);
        if (group == nullptr || !group->IsEnabled() || !GroupInArea(*group)) continue;
        const auto& lsas = group->GetUserLSAs();
        for (auto l = lsas.Begin(); l != lsas.End() && stateMachine != nullptr; ++l) {
            const EOSPFUserLSA* user = lsas.GetItem(l);
            if (user == nullptr) continue;
            auto entry = std::make_unique<ELocal>(*user, Now());
            entry->SetSequence(EOSPFSequence::kInitial);
            entry->groupId = group->GetLocalId();
            const EOSPFLSAHeader* h = entry->GetHeader();
            if (h == nullptr) continue;
            EOSPFLSAHeader key = *h;
            key.lsType = entry->GetLSType();
            localUserLSAs.emplace(EOSPFLSAKey::Of(key), std::move(entry));
        }
    }
    const ELSInterfaceList& interfaces = router->GetInterfaceList();
    for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
        const auto* config = dynamic_cast<const EOSPFInterface*>(interfaces.GetItem(it));
        if (config == nullptr || !ContributesNetworkRanges(*config, GetAreaId())) continue;
        networkRanges.push_back(
            MakeNetworkRange(*config, config->GetNetworkRanges().front(), "NeworkRange: Can Not Support "));
    }
    BuildRouterLSA();
}

// --- lookups ------------------------------------------------------------------------------------

const EOSPFUserLSAGroup* EOSPFLSDBInterface::FindGroupOfUserLSA(const EOSPFUserLSA& lsa) const
{
    if (!router) return nullptr;
    const EOSPFRouter::GroupMap& groups = router->GetUserLSAGroups();
    for (auto g = groups.Begin(); g != groups.End(); ++g) {
        const EOSPFUserLSAGroup* group = groups.GetItem(g);
        if (group == nullptr) continue;
        const auto& lsas = group->GetUserLSAs();
        for (auto l = lsas.Begin(); l != lsas.End(); ++l) {
            const EOSPFUserLSA* user = lsas.GetItem(l);
            if (user != nullptr && user->GetLocalId() == lsa.GetLocalId()) return group;
        }
    }
    return nullptr;
}

EOSPFUserLSAGroup* EOSPFLSDBInterface::FindUserLSAGroup(const EOSPFUserLSAGroup& group)
{
    return router ? router->GetUserLSAGroup(group.GetLocalId()) : nullptr;
}

bool EOSPFLSDBInterface::FindRouteRangeByConfig(uint32_t localId, RouteRangeList::iterator& out)
{
    out = std::find_if(routeRanges.begin(), routeRanges.end(),
                       [localId](const std::unique_ptr<ERange>& r) { return r->range.GetLocalId() == localId; });
    return out != routeRanges.end();
}

bool EOSPFLSDBInterface::HasActiveRouteRangeOfOrigin(uint32_t origin) const
{
    return std::any_of(routeRanges.begin(), routeRanges.end(), [origin](const std::unique_ptr<ERange>& r) {
        return r->IsActive() && r->range.GetOrigin() == origin;
    });
}

bool EOSPFLSDBInterface::FindRouteRangeForHeader(const EOSPFLSAHeader& header, RouteRangeList::iterator& out)
{
    out = routeRanges.end();
    if (!EOSPFLSAKey::IsRangeType(header.lsType)) return false;
    out = std::find_if(routeRanges.begin(), routeRanges.end(),
                       [&](const std::unique_ptr<ERange>& r) { return r->Covers(header); });
    return out != routeRanges.end();
}

EOSPFLSABase* EOSPFLSDBInterface::GetRouteRangeLSAForHeader(const EOSPFLSAHeader& header)
{
    RouteRangeList::iterator it;
    if (!FindRouteRangeForHeader(header, it)) return nullptr;
    return (*it)->GetLSAForHeader(header, GetInterfaceAddress(), -1);
}

bool EOSPFLSDBInterface::FindActiveRouteRangeForHeader(const EOSPFLSAHeader& header, RouteRangeList::iterator& out)
{
    out = routeRanges.end();
    const bool opaque = header.lsType >= kOSPFLSOpaqueLocal && header.lsType <= kOSPFLSOpaqueDomain;
    if (!EOSPFLSAKey::IsRangeType(header.lsType) && !opaque) return false;
    out = std::find_if(routeRanges.begin(), routeRanges.end(), [&](const std::unique_ptr<ERange>& r) {
        return r->IsActive() && (opaque ? r->CoversExtPrefix(header) : r->Covers(header));
    });
    return out != routeRanges.end();
}

bool EOSPFLSDBInterface::FindSRMappingByConfig(uint32_t localId, SRMappingList::iterator& out)
{
    out = std::find_if(srMappings.begin(), srMappings.end(),
                       [localId](const std::unique_ptr<EMapping>& m) { return m->mapping.GetLocalId() == localId; });
    return out != srMappings.end();
}

bool EOSPFLSDBInterface::FindSRMappingForHeader(const EOSPFLSAHeader& header, SRMappingList::iterator& out)
{
    out = srMappings.end();
    if (header.lsType < kOSPFLSOpaqueLocal || header.lsType > kOSPFLSOpaqueDomain) return false;
    out = std::find_if(srMappings.begin(), srMappings.end(),
                       [&](const std::unique_ptr<EMapping>& m) { return m->Covers(header); });
    return out != srMappings.end();
}

bool EOSPFLSDBInterface::FindBierSubDomainByConfig(uint32_t localId, BierSubDomainList::iterator& out)
{
    out = std::find_if(bierSubDomains.begin(), bierSubDomains.end(),
                       [localId](const std::unique_ptr<EBier>& b) { return b->subDomain.GetLocalId() == localId; });
    return out != bierSubDomains.end();
}

bool EOSPFLSDBInterface::FindBierSubDomainForHeader(const EOSPFLSAHeader& header, BierSubDomainList::iterator& out)
{
    out = bierSubDomains.end();
    if (header.lsType < kOSPFLSOpaqueLocal || header.lsType > kOSPFLSOpaqueDomain) return false;
    out = std::find_if(bierSubDomains.begin(), bierSubDomains.end(),
                       [&](const std::unique_ptr<EBier>& b) { return b->Covers(header); });
    return out != bierSubDomains.end();
}

namespace {

bool NetworkRangeType(const EOSPFLSAHeader& header)
{
    if (header.lsType == kOSPFLSRouter || header.lsType == kOSPFLSNetwork) return true;
    return header.lsType == kOSPFLSOpaqueArea && (ntohl(header.linkStateId) & 0xFFFFFF) < 0x800000;
}

}  // namespace

bool EOSPFLSDBInterface::FindNetworkRangeForHeader(const EOSPFLSAHeader& header, NetworkRangeList::iterator& out)
{
    out = networkRanges.end();
    if (!NetworkRangeType(header)) return false;
    out = std::find_if(networkRanges.begin(), networkRanges.end(),
                       [&](const std::unique_ptr<EGrid>& g) { return g->Contains(header); });
    return out != networkRanges.end();
}

bool EOSPFLSDBInterface::FindActiveNetworkRangeForHeader(const EOSPFLSAHeader& header,
                                                         NetworkRangeList::iterator& out)
{
    out = networkRanges.end();
    if (!NetworkRangeType(header)) return false;
    out = std::find_if(networkRanges.begin(), networkRanges.end(),
                       [&](const std::unique_ptr<EGrid>& g) { return g->IsActive() && g->Contains(header); });
    return out != networkRanges.end();
}

ELocal* EOSPFLSDBInterface::FindUserLSAEntry(const EmProto_EComponentId& path)
{
    const auto& ids = path.AsVector();
    if (ids.size() < 6 || ids[ids.size() - 2] != 1) {
        return nullptr;
    }
    return FindUserLSAEntry(ids.back(), ids[ids.size() - 3]);
}

ELocal* EOSPFLSDBInterface::FindUserLSAEntry(uint32_t localId, uint32_t groupId)
{
    return FindUserLSAEntryIn(localId, groupId, nullptr);
}

ELocal* EOSPFLSDBInterface::FindUserLSAEntryIn(uint32_t localId, uint32_t groupId, UserLSAMultimap::iterator* where)
{
    for (auto it = localUserLSAs.begin(); it != localUserLSAs.end(); ++it) {
        const ELocal& entry = *it->second;
        if (entry.copy && entry.copy->GetLocalId() == localId && entry.groupId == groupId) {
            if (where != nullptr) *where = it;
            return it->second.get();
        }
    }
    return nullptr;
}

EOSPFLSABase* EOSPFLSDBInterface::GetRangeLSACopy(const EOSPFLSAHeader& request, ELocalRouteRange& range)
{
    const uint16_t age = stateMachine != nullptr ? CurrentAge(range) : 0;
    if (request.lsType >= kOSPFLSOpaqueLocal && request.lsType <= kOSPFLSOpaqueDomain) {
        return range.GetExtPrefixLSAForHeader(request, age == 0 ? 1 : age);
    }
    return range.GetLSAForHeader(request, GetInterfaceAddress(), age);
}

EOSPFLSABase* EOSPFLSDBInterface::GetSingleLSACopy(const EOSPFLSAHeader& /*request*/, ELocalUserLSA& object)
{
    EOSPFLSAOpaqueArea* lsa = nullptr;
    if (auto* m = dynamic_cast<EMapping*>(&object)) lsa = m->extPrefixLsa.get();
    if (auto* b = dynamic_cast<EBier*>(&object)) lsa = b->extPrefixLsa.get();
    if (lsa == nullptr) return nullptr;
    const uint16_t age = CurrentAge(object);
    if (age != 0) lsa->GetHeader().lsAge = age;
    lsa->GetHeader().lsSequenceNumber = object.GetSequence();
    lsa->GetHeader().checksumValid = false;
    return lsa;
}

EOSPFLSABase* EOSPFLSDBInterface::GetNetworkRangeLSACopy(const EOSPFLSAHeader& request, ELocalNetworkRange& range)
{
    return range.GetLSAForHeader(request, CurrentAge(range));
}
