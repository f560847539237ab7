// Route ranges in the router's own LSPs: the routes of each range packed
// into IP reachability CLVs (RFC 1195 5.1, RFC 5305 4, RFC 5308 2, RFC 5120
// 7) with their prefix SIDs (RFC 8667 2.1) and BIER info (RFC 8401), one
// slice per CLV; the removal of a range, the withdrawal of its first routes
// and their readvertisement.
#include <algorithm>
#include <cstdint>

#include "eISISClvSid.h"
#include "eISISOwnLsp.h"
#include "eISISRouteRange.h"
#include "eISISRouteRangeRecord.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eIsisBgpLsReports.h"
#include "eIsisCircuitDatabase.h"
#include "eIsisConfiguredContent.h"
#include "eIsisCircuitRecords.h"
#include "eIsisDatabaseState.h"
#include "eIsisContentView.h"
#include "eIsisEventDispatch.h"
#include "eIsisNeighbours.h"
#include "eIsisRouteRanges.h"

namespace {

bool RouteRecordBefore(const RouteRangeRecord* record, const EmProto_EComponentId& key)
{
    return record->key < key;
}

// The range's IPv6 step: up to 16 bytes, most significant first.
EmProto_eHal::EmProto_Integer16Byte Ipv6StepOf(const EISISRouteRange& range)
{
    uint8_t bytes[16] = {};
    const unsigned n = std::min(range.ipv6Step.GetSize(), 16u);
    for (unsigned i = 0; i < n; ++i) bytes[16 - n + i] = range.ipv6Step.GetData()[range.ipv6Step.GetSize() - n + i];
    EmProto_eHal::EmProto_Integer16Byte step;
    for (unsigned w = 0; w < 4; ++w) {
        step.SetWord(w, static_cast<uint32_t>(bytes[4 * w]) << 24 | static_cast<uint32_t>(bytes[4 * w + 1]) << 16 |
                            static_cast<uint32_t>(bytes[4 * w + 2]) << 8 | bytes[4 * w + 3]);
    }
    return step;
}

template <class Sid>
std::unique_ptr<Sid> RoutePrefixSid(const EISISRouteRange& range, uint32_t sid)
{
    auto sub = std::make_unique<Sid>();
    EISISPrefixSidValue& value = sub->value;
    value.flags = static_cast<uint8_t>(
        (range.prefixSidFlagR ? EISISPrefixSidValue::kR : 0) | (range.prefixSidFlagN ? EISISPrefixSidValue::kN : 0) |
        (range.prefixSidFlagP ? EISISPrefixSidValue::kP : 0) | (range.prefixSidFlagE ? EISISPrefixSidValue::kE : 0) |
        (range.prefixSidFlagV ? EISISPrefixSidValue::kV : 0) | (range.prefixSidFlagL ? EISISPrefixSidValue::kL : 0));
    value.algorithm = static_cast<uint8_t>(range.sidAlgorithm);
    // With V set the SID is a 20-bit label in 3 bytes, else a 4-byte index.
    value.sid = range.prefixSidFlagV ? sid & 0xFFFFF : sid;
    value.valueLength = range.prefixSidFlagV ? 3 : 4;
    return sub;
}

// Gives a range's new CLV room for its entries at once, as many as fit
// beside the first (the routes of a range are alike) and the range has.
template <class Clv>
void ReserveRangeEntries(Clv& clv, uint32_t entrySize, uint32_t routesLeft)
{
    if (entrySize == 0 || clv.GetMaxLength() < clv.GetLength()) return;
    clv.ReserveRoutes(std::min(routesLeft, (clv.GetMaxLength() - clv.GetLength()) / entrySize));
}

}  // namespace

std::vector<RouteRangeRecord*>::iterator EIsisRouteRanges::FindRouteRangeRecord(const EmProto_EComponentId& key)
{
    auto at = std::lower_bound(routeRangeTable.begin(), routeRangeTable.end(), key, RouteRecordBefore);
    if (at != routeRangeTable.end() && (*at)->key == key) return at;
    return routeRangeTable.end();
}

void EIsisRouteRanges::ReleaseRouteRangeRecords()
{
    const EIsisContentView view = ContentViewOf(db);
    // The fragments are gone by now; a purge copy in the store may still
    // list slices in its report list.
    auto unlink = [&view](RouteRangeSlice* slice) {
        if ((slice->flags & RouteRangeSlice::kPending) == 0) return;
        auto stored = view.store.FindLsp(slice->reportLsp, false);
        if (stored != view.store.lspStore.lspList.end() && stored->GetPdu() != nullptr)
            stored->GetPdu()->RemoveTrackingEntry(slice);
    };
    for (RouteRangeRecord* record : routeRangeTable) {
        std::for_each(record->slices.begin(), record->slices.end(), unlink);
        std::for_each(record->retiring.begin(), record->retiring.end(), unlink);
        delete record;
    }
    routeRangeTable.clear();
    for (EISISRangeTrackingInfo* pending : pendingTrackingRanges) delete pending;
    pendingTrackingRanges.clear();
}

uint32_t EIsisRouteRanges::CountFloodTargets()
{
    const EIsisContentView view = ContentViewOf(db);
    const unsigned index = view.circuitRecords.dutIpv6MtState == EIsisCircuitDatabase::kIpv6MtSupported ? 1 : 0;
    switch (view.emulationMode) {
    case 0: return static_cast<uint32_t>((index == 1 ? view.circuitRecords.mtCircuits : view.circuitRecords.circuits).size());
    case 1:
    case 2:
    case 3: {
        const std::vector<CircuitNeighborRecord*>* table =
            view.layer2.GetLayer2CircuitTable(view.emulationMode == 1 ? index : 0);
        return table != nullptr ? static_cast<uint32_t>(table->size()) : 0;
    }
    default: return 0;
    }
}

int EIsisRouteRanges::AddRouteRange(const EIsisRouterId& systemId, const EISISRouteRange& range, uint32_t sequence,
                                    bool readvertise)
{
    const EIsisContentView view = ContentViewOf(db);
    EmProto_EComponentId key;
    range.GetComponentId(key);
    EmProto_EIPMaskedAddress current;
    if (!readvertise && routeRangeFirstRoutes.count(key) == 0 && range.GetRoute(0, current)) {
        // Kept for the BGP-LS withdrawal after the range has left the
        // configuration.
        routeRangeFirstRoutes[key] = current;
        routeRangeCounts[key] = range.GetCount();
        if (range.GetAddress().IsIPv4()) {
            routeRangeIPv4Steps[key] = range.ipv4Step;
        } else if (range.GetAddress().IsIPv6()) {
            routeRangeIPv6Steps[key] = range.ipv6Step;
        }
        if (range.GetRouter() != nullptr) view.bgpLs.AnnounceRouteRange(*range.GetRouter(), range);
    }
    if (!range.IsEnabled()) return EIsisEventDispatch::kRouteRangeNotEnabled;
    const uint16_t family = range.GetAddress().GetFamily();
    const bool multiTopology = view.settings.multiTopologyEnabled && range.GetAddress().IsIPv6();
    const std::string name = key.ToString();
    const bool tracked = IsRangeTracked(name);
    if (tracked) view.traces.LogText(7, "Tracking RouteRange " + name + " for timestamp\n");
    view.traces.LogText(6, (readvertise ? "Readvertising RouteRange " : "Adding RouteRange ") + name + "\n");

    auto at = std::lower_bound(routeRangeTable.begin(), routeRangeTable.end(), key, RouteRecordBefore);
    RouteRangeRecord* record = nullptr;
    if (at != routeRangeTable.end() && (*at)->key == key) {
        record = *at;
        if (record->removed) {
            // Added again before its removal was reported: what the
            // removal left waits no more.
            SettleRangeReport(*record);
            record->removed = false;
            record->options = 0;
        } else if (!record->slices.empty()) {
            return EIsisEventDispatch::kInternalError;
        }
    } else {
        record = new RouteRangeRecord;
        record->key = key;
        record->name = name;
        routeRangeTable.insert(at, record);
    }
    // Every addition of a tracked range is time-stamped, a second one
    // after a removal too.
    if (tracked) record->options |= RouteRangeRecord::kTracked;
    record->totalRoutes = range.GetCount();
    record->countedRoutes = 0;
    if (view.events.esReplyPending) {
        record->options |= RouteRangeRecord::kAddReport;
        record->tag = sequence;
    }

    const EIsisPseudonodeId originator(systemId, 0);
    prefixSidBase = range.sidStart;
    current = EmProto_EIPMaskedAddress();
    range.GetRoute(0, current);
    uint32_t index = 0;
    // Once a CLV found no room, one as large finds none either: it is
    // dropped as the placement would drop it, without the walk.
    uint32_t refusedSize = UINT32_MAX;
    uint32_t placed = 0;
    const EISISRouter* router = view.state.FindRouter(2);
    while (index < record->totalRoutes) {
        const uint32_t first = index;
        EISISClvPtr clv = BuildRouteRangeClv(range, index, record->totalRoutes, family, current, multiTopology, router);
        if (!clv || index == first) break;  // nothing more the range can give
        if (clv->GetTotalLength() >= refusedSize) {
            view.assembly.TraceAddFailure(*clv);
            continue;
        }
        if (RouteRangeSlice* slice = PlaceRouteRangeSlice(*record, first, index, originator, clv)) {
            record->slices.push_back(slice);
            // The CLV's sends count the slice's routes for the range.
            clv->trackingEntry = slice;
        } else {
            refusedSize = std::min<uint32_t>(refusedSize, clv->GetTotalLength());
        }
    }
    // The sends are counted up to what found room, or a reply waiting for
    // them would wait for ever. What found room is what the slices hold:
    // a CLV whose rest found none was split first, and its first part is
    // advertised as a slice of its own.
    for (const RouteRangeSlice* slice : record->slices) placed += slice->endRoute - slice->firstRoute;
    record->unplacedRoutes = record->totalRoutes - std::min(placed, record->totalRoutes);
    if (record->slices.empty()) {
        // No LSP carries the range: nothing to wait for.
        record->options &= static_cast<uint8_t>(~RouteRangeRecord::kTracked);
        if (record->options & RouteRangeRecord::kAddReport) {
            record->options &= static_cast<uint8_t>(~RouteRangeRecord::kAddReport);
            AcknowledgeTransmitted(key, sequence);
        }
    }
    return EIsisEventDispatch::kSuccess;
}

EISISClvPtr EIsisRouteRanges::BuildRouteRangeClv(const EISISRouteRange& range, uint32_t& index, uint32_t end,
                                                 uint16_t family, EmProto_EIPMaskedAddress& current, bool multiTopology,
                                                 const EISISRouter* router)
{
    const EIsisContentView view = ContentViewOf(db);
    bool upDown = range.GetUpDownBit();
    if (view.level == 2 && upDown) {
        // RFC 5302 4.1: routes leaked down carry the bit; level 2 never.
        view.traces.LogText(7, "Redistribution(Up/Down) bit Not Set for L2 LSP \n");
        upDown = false;
    }
    const bool bier = router != nullptr && router->IsBierEnabled() && range.bierEnabled;
    if (index == 0) {
        bierBfrIdCounter = range.bfrIdStart;
        bierBfrIdStep = range.bfrIdStep;
    }
    const bool prefixSid = view.settings.srEnabled && range.prefixSidEnabled;
    const uint32_t metric = range.GetMetric();
    const int prefixLength = range.GetMaskStart();

    if (family == EmProto_EIPAddress::kFamilyIPv6) {
        std::unique_ptr<EISISClvIPv6Reachability> clv;
        if (multiTopology) {
            auto mt = std::make_unique<EISISClvMTIPv6Reachability>();
            mt->SetTopologyId(2);
            clv = std::move(mt);
        } else {
            clv = std::make_unique<EISISClvIPv6Reachability>();
        }
        const EmProto_eHal::EmProto_Integer16Byte step = Ipv6StepOf(range);
        while (index < end) {
            EmProto_EIPMaskedAddress route = current;
            if (!range.ipv6StepEnabled && !range.GetRoute(index, route)) {
                ++index;  // a route the range cannot compute is skipped
                continue;
            }
            EISISClvIPv6Reachability::RouteData entry;
            entry.metric = metric;
            entry.upDown = upDown;
            entry.external = range.GetExternalBit();
            entry.SetPrefix(route, static_cast<uint8_t>(prefixLength));
            if (range.ipv6StepEnabled) {
                if (prefixSid) entry.AddSubClv(RoutePrefixSid<EISISSubClvPrefixIPv6Sid>(range, prefixSidBase + index));
                if (bier) EIsisNeighbours::AddIPv6BierSubClvs(*router, range, entry, bierBfrIdCounter);
            }
            if (clv->GetCount() == 0) ReserveRangeEntries(*clv, entry.size, end - index);
            if (!clv->AddRoute(entry)) break;
            if (range.ipv6StepEnabled) {
                if (bier) bierBfrIdCounter = static_cast<uint16_t>(bierBfrIdCounter + bierBfrIdStep);
                current.Increment(step, prefixLength);
            }
            ++index;
        }
        return ShareClv(std::move(clv));
    }
    if (family != EmProto_EIPAddress::kFamilyIPv4) {
        index = end;
        return EISISClvPtr();
    }
    if (view.settings.wideMetrics) {
        auto clv = std::make_unique<EISISClvExIPERI>();
        // Without sub-CLVs one entry serves every route, only its prefix
        // set anew; with them each route starts from a fresh one.
        EISISClvExIPERI::RouteData entry;
        while (index < end) {
            if (prefixSid || bier) entry = EISISClvExIPERI::RouteData();
            entry.metric = metric;
            entry.upDown = upDown;
            entry.SetPrefix(current, static_cast<uint8_t>(prefixLength));
            if (prefixSid) entry.AddSubClv(RoutePrefixSid<EISISSubClvPrefixIPv4Sid>(range, prefixSidBase + index));
            if (bier) EIsisNeighbours::AddIPv4BierSubClvs(*router, range, entry, bierBfrIdCounter);
            if (clv->GetCount() == 0) ReserveRangeEntries(*clv, entry.size, end - index);
            if (!clv->AddRoute(entry)) break;
            if (bier) bierBfrIdCounter = static_cast<uint16_t>(bierBfrIdCounter + bierBfrIdStep);
            current.Increment(range.ipv4Step, prefixLength);
            ++index;
        }
        return ShareClv(std::move(clv));
    }
    const bool external = range.GetExternalBit();
    std::unique_ptr<EISISClvIpReachability> clv;
    if (external) {
        clv = std::make_unique<EISISClvIpERI>();
    } else {
        clv = std::make_unique<EISISClvIpIRI>();
    }
    while (index < end) {
        if (!clv->AddAddress(current, static_cast<uint8_t>(current.GetPrefixLength()), static_cast<uint8_t>(metric),
                             upDown ? 1 : 0, external ? 1 : 0)) {
            break;
        }
        current.Increment(range.ipv4Step, static_cast<int>(current.GetPrefixLength()));
        ++index;
    }
    return ShareClv(std::move(clv));
}

RouteRangeSlice* EIsisRouteRanges::PlaceRouteRangeSlice(RouteRangeRecord& record, uint32_t first, uint32_t end,
                                                        const EIsisPseudonodeId& originator, const EISISClvPtr& clv)
{
    const EIsisContentView view = ContentViewOf(db);
    auto* slice = new RouteRangeSlice;
    slice->range = &record;
    slice->firstRoute = first;
    slice->endRoute = end;
    slice->routesInClv = end - first;
    auto* handle = new EIsisClvHandle;
    handle->EditRefs().rangeSliceRefs.push_back(slice);
    slice->clvHandle = handle;
    if (view.assembly.AddClvToLsp(originator, handle, clv, false)) return slice;
    // The routes of a CLV without room stay unadvertised.
    delete slice;
    delete handle;
    return nullptr;
}

// --- removal, partial withdrawal and readvertisement ----------------------------------------------

void EIsisRouteRanges::ReleaseRouteRangeSlice(RouteRangeSlice* slice)
{
    const EIsisContentView view = ContentViewOf(db);
    UnlinkSliceReport(*slice);
    EIsisClvHandle* handle = slice->clvHandle;
    if (handle != nullptr) {
        auto& refs = handle->EditRefs().rangeSliceRefs;
        refs.erase(std::remove(refs.begin(), refs.end(), slice), refs.end());
        if (refs.empty()) {
            if (handle->IsFilled()) view.assembly.RemoveClv(handle, false, false);
            delete handle;
        }
    }
    delete slice;
}

int EIsisRouteRanges::RemoveRouteRange(const EmProto_EComponentId& path, uint32_t sequence)
{
    const EIsisContentView view = ContentViewOf(db);
    if (view.configured.FindConfiguredRouteRange(path) == nullptr) view.bgpLs.WithdrawRemovedRouteRange(path);
    const std::string name = path.ToString();
    const bool tracked = IsRangeTracked(name);
    auto at = FindRouteRangeRecord(path);
    if (at == routeRangeTable.end() || (*at)->removed) {
        view.traces.LogText(6, "Attempted to remove a Route Range that wasn't there\n");
        return EIsisEventDispatch::kRouteRangeNotFound;
    }
    RouteRangeRecord* record = *at;
    SettleRangeReport(*record);
    record->options = 0;
    view.traces.LogText(6, "Removing Route Range " + name + "\n");
    // A tracked range, or one whose removal is to be answered, keeps its
    // record until the LSPs without its routes have gone out.
    const bool report = view.events.esReplyPending;
    const bool keep = tracked || report;
    if (tracked) record->options = RouteRangeRecord::kRemovedTracked;
    if (report) record->options |= RouteRangeRecord::kRemoveReport;
    record->countedRoutes = 0;
    record->tag = sequence;
    size_t done = 0;
    for (; done < record->slices.size(); ++done) {
        RouteRangeSlice* slice = record->slices[done];
        EIsisClvHandle* handle = slice->clvHandle;
        if (handle != nullptr) {
            // A CLV that also holds routes of another range stays, and so
            // does the rest of this one.
            bool shared = false;
            for (const RouteRangeSlice* other : handle->Refs().rangeSliceRefs) shared = shared || other->range != record;
            if (shared) break;
            // Every slice of this record in the CLV goes with it: the others
            // are later ones of the record, freed in their turn.
            int32_t routes = 0;
            for (RouteRangeSlice* sibling : handle->Refs().rangeSliceRefs) {
                routes += static_cast<int32_t>(sibling->routesInClv);
                if (sibling != slice) sibling->clvHandle = nullptr;
            }
            handle->EditRefs().rangeSliceRefs.assign(1, slice);
            if (keep && handle->IsFilled()) {
                LinkSliceReport(*slice, view.assembly.RemoveClv(handle, false, false), routes);
                slice->flags |= RouteRangeSlice::kRetire;
                record->countdown += static_cast<uint32_t>(routes);
                record->retiring.push_back(slice);
                continue;
            }
        }
        ReleaseRouteRangeSlice(slice);
    }
    if (done != record->slices.size()) {
        record->slices.erase(record->slices.begin(), record->slices.begin() + static_cast<std::ptrdiff_t>(done));
        return EIsisEventDispatch::kInternalError;
    }
    record->slices.clear();
    if (keep && record->retiring.empty() && report) {
        // No LSP lost a route of it: nothing to wait for.
        record->options &= static_cast<uint8_t>(~RouteRangeRecord::kRemoveReport);
        AcknowledgeTransmitted(path, sequence);
    }
    if (!keep || (!tracked && record->retiring.empty())) {
        routeRangeTable.erase(at);
        delete record;
        return EIsisEventDispatch::kSuccess;
    }
    record->removed = true;
    return EIsisEventDispatch::kSuccess;
}

int EIsisRouteRanges::ReadvertiseRouteRange(const EISISRouteRange& range)
{
    const EIsisContentView view = ContentViewOf(db);
    const EISISRouter* router = range.GetRouter();
    EIsisRouterId systemId;
    if (router != nullptr) systemId.FromBlob(router->GetSystemId());
    return AddRouteRange(systemId, range, static_cast<uint32_t>(view.events.currentEventSequence), true);
}

int EIsisRouteRanges::PartialWithdrawRouteRange(const EmProto_EComponentId& path, uint32_t count, int32_t percent,
                                                uint16_t family, bool external, uint32_t sequence)
{
    const EIsisContentView view = ContentViewOf(db);
    // Counted in 64 bits: a large range at 100 % does not wrap.
    uint64_t withdraw = percent > 0 ? static_cast<uint64_t>(count) * static_cast<uint64_t>(percent) / 100 : 0;
    if (CountFloodTargets() == 0) return EIsisEventDispatch::kNoRouteToWithdraw;
    // A removed range's record only waits for its report.
    auto at = FindRouteRangeRecord(path);
    if (at == routeRangeTable.end() || (*at)->removed) {
        view.traces.LogText(6, "Attempted to partially withdraw a Route Range that wasn't there\n");
        return EIsisEventDispatch::kRouteRangeNotFound;
    }
    RouteRangeRecord* record = *at;
    const std::string name = path.ToString();
    if (withdraw > record->totalRoutes) {
        if (view.traces.IsLogLevelEnabled(4)) {
            std::ostringstream text;
            text << withdraw << " routes are not present to withdraw, hence withdrawing all remaining routes "
                 << "from Route Range " << name << "\n";
            view.traces.Log(4, text);
        }
        withdraw = record->totalRoutes;
    }
    if (withdraw == 0) return EIsisEventDispatch::kNoRouteToWithdraw;
    const uint32_t d = static_cast<uint32_t>(withdraw);
    if (view.traces.IsLogLevelEnabled(7)) {
        std::ostringstream text;
        text << "Withdrawing " << d << " routes from Route Range " << name << "\n";
        view.traces.Log(7, text);
    }
    SettleRangeReport(*record);
    // Without a reply there is nothing to report: the withdrawn slices go
    // at once. With one, they stay in the report lists of the LSPs that
    // lost their routes until those have gone out.
    const bool report = view.events.esReplyPending;
    record->options |= report ? RouteRangeRecord::kWithdrawReport : RouteRangeRecord::kWithdrawing;
    record->tag = sequence;
    const int64_t already = static_cast<int64_t>(count) - record->totalRoutes;
    uint32_t linked = 0;
    while (!record->slices.empty()) {
        RouteRangeSlice* slice = record->slices.front();
        const int64_t remain = static_cast<int64_t>(slice->endRoute) - d - already;
        if (remain > 0) {
            const uint32_t taken = slice->endRoute - slice->firstRoute - static_cast<uint32_t>(remain);
            slice->firstRoute = static_cast<uint32_t>(slice->endRoute - remain);
            slice->routesInClv = static_cast<uint32_t>(remain);
            TrimRouteRangeClv(*slice, family, external, static_cast<uint32_t>(remain));
            if (report && slice->clvHandle != nullptr && slice->clvHandle->IsFilled()) {
                LinkSliceReport(*slice, slice->clvHandle->fragment->GetPdu(), static_cast<int32_t>(taken));
                linked += taken;
            }
            break;
        }
        // Every route of the slice goes, and with the last its CLV.
        record->slices.erase(record->slices.begin());
        EIsisClvHandle* handle = slice->clvHandle;
        if (report && handle != nullptr && handle->Refs().rangeSliceRefs.size() == 1 && handle->IsFilled()) {
            LinkSliceReport(*slice, view.assembly.RemoveClv(handle, false, false),
                            static_cast<int32_t>(slice->routesInClv));
            slice->flags |= RouteRangeSlice::kRetire;
            linked += slice->routesInClv;
            record->retiring.push_back(slice);
        } else {
            ReleaseRouteRangeSlice(slice);
        }
        if (remain == 0) break;
    }
    record->totalRoutes -= d;
    record->countdown = linked;
    if (report && linked == 0) {
        record->options &= static_cast<uint8_t>(~RouteRangeRecord::kWithdrawReport);
        AcknowledgeTransmitted(path, sequence);
    }
    return EIsisEventDispatch::kSuccess;
}

void EIsisRouteRanges::TrimRouteRangeClv(RouteRangeSlice& slice, uint16_t family, bool, uint32_t keep)
{
    const EIsisContentView view = ContentViewOf(db);
    EIsisClvHandle* handle = slice.clvHandle;
    if (handle == nullptr || !handle->IsFilled()) return;
    if (family != EmProto_EIPAddress::kFamilyIPv4 && family != EmProto_EIPAddress::kFamilyIPv6) return;
    const EISISClvField& clv = handle->Clv();
    // The copy keeps the CLV's own kind, so a trimmed CLV is what was sent.
    auto keepLast = [keep](const auto& from, auto to) {
        using Route = typename std::remove_reference_t<decltype(from)>::RouteData;
        const unsigned n = from.GetCount();
        for (unsigned i = n > keep ? n - keep : 0; i < n; ++i) {
            Route route;
            if (from.GetRoute(i, route)) to->AddRoute(route);
        }
        return ShareClv(std::move(to));
    };
    EISISClvPtr trimmed;
    if (const auto* mt = dynamic_cast<const EISISClvMTIPv6Reachability*>(&clv)) {
        auto to = std::make_unique<EISISClvMTIPv6Reachability>();
        to->SetTopologyId(mt->GetTopologyId());
        trimmed = keepLast(*mt, std::move(to));
    } else if (const auto* six = dynamic_cast<const EISISClvIPv6Reachability*>(&clv)) {
        trimmed = keepLast(*six, std::make_unique<EISISClvIPv6Reachability>());
    } else if (const auto* wide = dynamic_cast<const EISISClvExIPERI*>(&clv)) {
        trimmed = keepLast(*wide, std::make_unique<EISISClvExIPERI>());
    } else if (const auto* narrow = dynamic_cast<const EISISClvIpReachability*>(&clv)) {
        std::unique_ptr<EISISClvIpReachability> to;
        if (narrow->GetType() == EISISClvRows::CodeOf<EISISClvIpERI>()) {
            to = std::make_unique<EISISClvIpERI>();
        } else {
            to = std::make_unique<EISISClvIpIRI>();
        }
        const unsigned n = narrow->GetCount();
        for (unsigned i = n > keep ? n - keep : 0; i < n; ++i) {
            EmProto_EIPAddress address;
            uint8_t prefixLength = 0, metric = 0, upDown = 0, external = 0;
            if (narrow->GetAddress(i, address, prefixLength, metric, upDown, external)) {
                to->AddAddress(address, prefixLength, metric, upDown, external);
            }
        }
        trimmed = ShareClv(std::move(to));
    }
    if (trimmed) view.assembly.ReplaceClv(handle, trimmed, false);
}

int EIsisRouteRanges::PartialReadvertiseRouteRange(const EISISRouteRange& range, uint32_t sequence)
{
    const EIsisContentView view = ContentViewOf(db);
    if (!range.IsEnabled()) return EIsisEventDispatch::kRouteRangeNotEnabled;
    if (CountFloodTargets() == 0) return EIsisEventDispatch::kNoRouteToReadvertise;
    EmProto_EComponentId key;
    range.GetComponentId(key);
    auto at = FindRouteRangeRecord(key);
    if (at == routeRangeTable.end() || (*at)->removed) return EIsisEventDispatch::kRouteRangeNotFound;
    RouteRangeRecord* record = *at;
    const uint32_t withdrawn = range.GetCount() > record->totalRoutes ? range.GetCount() - record->totalRoutes : 0;
    if (view.traces.IsLogLevelEnabled(6)) {
        std::ostringstream text;
        text << "Readvertising " << withdrawn << " route(s) from Route Range " << key.ToString() << "\n";
        view.traces.Log(6, text);
    }
    if (withdrawn == 0) return EIsisEventDispatch::kNoRouteToReadvertise;
    SettleRangeReport(*record);
    if (view.events.esReplyPending) {
        record->options |= RouteRangeRecord::kReadvertiseReport;
        record->tag = sequence;
    }
    record->countdown = withdrawn;
    RestoreWithdrawnRoutes(range, *record);
    if ((record->options & RouteRangeRecord::kReadvertiseReport) && record->countdown == 0) {
        // No LSP took a route back: nothing to wait for.
        record->options &= static_cast<uint8_t>(~RouteRangeRecord::kReadvertiseReport);
        AcknowledgeTransmitted(key, sequence);
    }
    return EIsisEventDispatch::kSuccess;
}

void EIsisRouteRanges::RestoreWithdrawnRoutes(const EISISRouteRange& range, RouteRangeRecord& record)
{
    const EIsisContentView view = ContentViewOf(db);
    record.options = static_cast<uint8_t>(record.options &
                                          ~(RouteRangeRecord::kWithdrawing | RouteRangeRecord::kWithdrawReport));
    const bool multiTopology = view.settings.multiTopologyEnabled && range.GetAddress().IsIPv6();
    RouteRangeSlice* firstRemaining = record.slices.empty() ? nullptr : record.slices.front();
    record.totalRoutes = range.GetCount();
    record.unplacedRoutes = 0;
    prefixSidBase = range.sidStart;
    const EIsisPseudonodeId originator(view.ownSystemId, 0);
    std::vector<RouteRangeSlice*> rebuilt;
    uint32_t built = 0;
    uint32_t index = 0;
    // With a reply asked, each LSP that takes routes back reports them;
    // the pending count becomes what was placed.
    const bool report = (record.options & RouteRangeRecord::kReadvertiseReport) != 0;
    uint32_t linked = 0;
    const EISISRouter* router = view.state.FindRouter(2);
    auto link = [&](RouteRangeSlice& slice, uint32_t routes) {
        if (!report || slice.clvHandle == nullptr || !slice.clvHandle->IsFilled()) return;
        LinkSliceReport(slice, slice.clvHandle->fragment->GetPdu(), static_cast<int32_t>(routes));
        linked += routes;
    };
    while (built < record.countdown && index < record.totalRoutes) {
        EmProto_EIPMaskedAddress current;
        range.GetRoute(index, current);
        const uint32_t first = index;
        EISISClvPtr clv = BuildRouteRangeClv(range, index, record.totalRoutes, range.GetAddress().GetFamily(), current,
                                             multiTopology, router);
        if (!clv || index == first) break;
        if (firstRemaining == nullptr || firstRemaining->firstRoute >= index) {
            if (RouteRangeSlice* slice = PlaceRouteRangeSlice(record, built, index, originator, clv)) {
                rebuilt.push_back(slice);
                link(*slice, slice->routesInClv);
            }
        } else {
            // The CLV reaches into the first slice still advertised: that
            // slice takes its routes from `built` on.
            const uint32_t kept = firstRemaining->routesInClv;
            firstRemaining->firstRoute = built;
            firstRemaining->endRoute = index;
            firstRemaining->routesInClv = index - built;
            view.assembly.ReplaceClv(firstRemaining->clvHandle, clv, false);
            link(*firstRemaining, index - built > kept ? index - built - kept : 0);
            firstRemaining = nullptr;
            built = index;
            break;
        }
        built = index;
    }
    record.slices.insert(record.slices.begin(), rebuilt.begin(), rebuilt.end());
    record.countdown = report ? linked : 0;
}
