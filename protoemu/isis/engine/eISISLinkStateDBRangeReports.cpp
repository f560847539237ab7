// What the sends of the router's own LSPs report about its route ranges:
// the slices linked into an LSP's report list, the time-stamp requests of
// tracked ranges handed to the protocol handler, and the replies of the
// requests (addition, removal, partial withdrawal or readvertisement)
// that wait until every LSP that carries their change has gone out.
#include <algorithm>

#include "eISISHandlerServices.h"
#include "eISISOwnLsp.h"
#include "eISISRouteRangeRecord.h"
#include "eIsisFloodingView.h"
#include "eIsisRouteRanges.h"
#include "eLSProtocolHandler.h"

void FreeRetiredRouteRangeSlice(RouteRangeSlice* slice)
{
    if (EIsisClvHandle* handle = slice->clvHandle) {
        auto& refs = handle->EditRefs().rangeSliceRefs;
        refs.erase(std::remove(refs.begin(), refs.end(), slice), refs.end());
        // A handle still placed belongs to its fragment's CLV list.
        if (refs.empty() && !handle->IsFilled()) delete handle;
    }
    delete slice;
}

void RouteRangeRecord::RetireEntry(EISISRangeTrackingEntry* entry)
{
    auto* slice = static_cast<RouteRangeSlice*>(entry);
    retiring.erase(std::remove(retiring.begin(), retiring.end(), slice), retiring.end());
    slices.erase(std::remove(slices.begin(), slices.end(), slice), slices.end());
    FreeRetiredRouteRangeSlice(slice);
}

void EIsisRouteRanges::LinkSliceReport(RouteRangeSlice& slice, EISISBaseLinkState* pdu, int32_t routes)
{
    if (pdu == nullptr) return;
    if ((slice.flags & RouteRangeSlice::kPending) == 0) {
        pdu->AddTrackingEntry(&slice);
        slice.flags |= RouteRangeSlice::kPending;
        slice.reportLsp = pdu->GetLspId();
        slice.entryCount = 0;
    }
    slice.entryCount += routes;
}

void EIsisRouteRanges::UnlinkSliceReport(RouteRangeSlice& slice)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    if ((slice.flags & RouteRangeSlice::kPending) == 0) return;
    // The list lives in the LSP's current PDU: the store's copy, and the
    // fragment's while it is being changed (the copies carry it along).
    auto stored = view.store.FindLsp(slice.reportLsp, false);
    if (stored != view.store.lspStore.lspList.end() && stored->GetPdu() != nullptr)
        stored->GetPdu()->RemoveTrackingEntry(&slice);
    EIsisOwnFragments::List::iterator own;
    if (view.store.FindLspInfo(slice.reportLsp, own, false)) (*own)->GetPdu()->RemoveTrackingEntry(&slice);
    slice.flags &= static_cast<uint8_t>(~RouteRangeSlice::kPending);
    slice.entryCount = 0;
}

void EIsisRouteRanges::SettleRangeReport(RouteRangeRecord& record)
{
    for (RouteRangeSlice* slice : record.slices) UnlinkSliceReport(*slice);
    for (RouteRangeSlice* slice : record.retiring) {
        UnlinkSliceReport(*slice);
        FreeRetiredRouteRangeSlice(slice);
    }
    record.retiring.clear();
    // A reported operation that a new one overtakes is answered now: its
    // LSPs will not go out as it left them.
    if (record.options & RouteRangeRecord::kReported) AcknowledgeTransmitted(record.key, record.tag);
    record.options &= static_cast<uint8_t>(~(RouteRangeRecord::kReported | RouteRangeRecord::kWithdrawing));
    record.countdown = 0;
}

bool EIsisRouteRanges::IsRangeTracked(const std::string& dottedId)
{
    auto* services = dynamic_cast<EISISHandlerServices*>(FloodingViewOf(db).handler);
    return services != nullptr && services->IsComponentTracked(dottedId);
}

void EIsisRouteRanges::AcknowledgeTransmitted(const EmProto_EComponentId& path, uint32_t sequence)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    // The reply was asked for when the request was processed, whatever
    // the request being processed now wants.
    const bool current = view.events.esReplyPending;
    view.events.esReplyPending = true;
    view.events.AcknowledgeRequest(path, sequence, 0, nullptr, false);
    view.events.esReplyPending = current;
}

void EIsisRouteRanges::ProcessTrackingReport(EISISStateMachine& engine, EISISTrackingReport& report)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    if (!report.messages.empty()) {
        if (auto* services = dynamic_cast<EISISHandlerServices*>(view.handler)) {
            services->RequestTransmitTimestamps(engine, report.messages);
        }
    }
    for (const EISISTrackingReport::Completion& completion : report.completions) {
        auto* record = dynamic_cast<RouteRangeRecord*>(completion.range);
        AcknowledgeTransmitted(record != nullptr ? record->key : view.componentId, completion.tag);
    }
    // An untracked range kept only for its removal's reply goes now.
    std::vector<RouteRangeRecord*> done;
    for (const EISISTrackingReport::Completion& completion : report.completions) {
        auto* record = dynamic_cast<RouteRangeRecord*>(completion.range);
        if (record != nullptr && record->removed && (record->options & RouteRangeRecord::kRemovedTracked) == 0 &&
            std::find(done.begin(), done.end(), record) == done.end()) {
            done.push_back(record);
        }
    }
    for (RouteRangeRecord* record : done) {
        auto at = FindRouteRangeRecord(record->key);
        if (at == routeRangeTable.end() || *at != record) continue;
        SettleRangeReport(*record);
        routeRangeTable.erase(at);
        delete record;
    }
}
