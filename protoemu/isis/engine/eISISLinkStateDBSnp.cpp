// The database side of received CSNPs and PSNPs (ISO 10589 7.3.15.2): each
// entry against the stored copy of its id, which marks the receiving
// circuit's flags; the LSPs a CSNP's range omits go to the neighbour, and
// those the store lacks are requested through placeholder entries merged
// into the store in one step.
#include <algorithm>

#include "eISISLinkStateDB.h"
#include "eIsisCircuits.h"
#include "eIsisDatabaseCalls.h"
#include "eIsisDatabaseState.h"
#include "eIsisFloodingView.h"
#include "eIsisOwnPdus.h"
#include "eIsisReception.h"
#include "eIsisSnps.h"

#include "eISISOwnLsp.h"

void EIsisSnps::CompareSnpEntry(EISISStateMachine& engine, const SnpEntry& entry, EIsisLSP& stored, bool isMgroup,
                                FloodFlag answer)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    const uint32_t s = stored.GetSequenceNumber();
    if (entry.sequenceNumber < s) {
        view.calls.ChangeFlag(engine, kClearSsn, stored, isMgroup);
        view.calls.ChangeFlag(engine, answer, stored, isMgroup);
        return;
    }
    if (entry.sequenceNumber > s) {
        view.calls.ChangeFlag(engine, kSetSsn, stored, isMgroup);
        if (view.reception.IsPointToPoint(engine)) view.calls.ChangeFlag(engine, kClearSrm, stored, isMgroup);
        return;
    }
    if (entry.checksum != 0 && entry.checksum != stored.GetChecksum()) {
        // Same number, other contents: an own LSP goes out again above it,
        // any other is purged network-wide.
        EIsisOwnFragments::List::iterator own;
        if (view.store.FindLspInfo(stored.GetLspId(), own, isMgroup)) {
            (*own)->imageKnown = false;
            view.assembly.InstallOwnLsp(*own, static_cast<uint16_t>(view.store.lspLifetime), isMgroup);
        } else {
            view.assembly.PurgeOwnLsp(stored, isMgroup, 1);
        }
        return;
    }
    // The entry acknowledges the stored copy.
    if (view.reception.IsPointToPoint(engine)) view.calls.ChangeFlag(engine, kClearSrm, stored, isMgroup);
}

bool EIsisSnps::AddSnpPlaceholder(const SnpEntry& entry, std::vector<EIsisLSP>& added, bool isMgroup)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    if (entry.remainingLifetime == 0 || entry.sequenceNumber == 0) return false;
    EISISBaseLinkState* pdu = view.ownPdus.NewLspPdu(isMgroup);
    pdu->SetMaxAreaAddresses(view.settings.maxAreaAddresses);
    pdu->SetLspId(entry.lspId);
    pdu->SetRemainingLifetime(entry.remainingLifetime);
    pdu->SetChecksum(entry.checksum);
    // Sequence number 0: any real copy of the LSP is newer.
    pdu->SetSequenceNumber(0);
    EIsisLSP placeholder(pdu);
    placeholder.encoded = true;
    // Until a copy arrives the entry is a header with a made-up number and
    // nothing behind its checksum: it must never go out.
    placeholder.headersOnly = true;
    added.push_back(placeholder);
    return true;
}

void EIsisSnps::ProcessCsnpEntries(EISISStateMachine& engine, const EIsisLspId& start, const EIsisLspId& end,
                                   const std::vector<SnpEntry>& entries, bool isMgroup)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    std::vector<EIsisLSP>& store = view.store.GetStore(isMgroup);
    auto firstIt = EIsisStoredLsps::LowerBoundByLspId(store.begin(), store.end(), start);
    auto lastIt = EIsisStoredLsps::UpperBoundByLspId(firstIt, store.end(), end);
    const size_t first = static_cast<size_t>(firstIt - store.begin());
    const size_t last = static_cast<size_t>(lastIt - store.begin());
    std::vector<EIsisLSP> added;
    // ISO 10589 7.3.15.2 b 3 and c: a stored LSP that the neighbour holds
    // an older copy of, or none within the CSNP's range, goes to it on this
    // circuit whoever originated it; restricting flooding to our own LSPs
    // does not withhold an answer.
    constexpr FloodFlag answer = kAnswerSrm;
    size_t p = first;
    auto q = entries.begin();
    while (p < last || q != entries.end()) {
        if (q == entries.end() || (p < last && store[p].IsBeforeLspId(q->lspId))) {
            // Within the range but not listed: the neighbour lacks it.
            view.calls.ChangeFlag(engine, answer, store[p], isMgroup);
            ++p;
            continue;
        }
        if (p == last || store[p].IsKeyBefore(q->lspId)) {
            if (AddSnpPlaceholder(*q, added, isMgroup)) added.back().placeholder = true;
            ++q;
            continue;
        }
        EIsisLSP& stored = store[p];
        // A listed copy of the same number with another checksum shows the
        // stored contents to be corrupt. An entry with checksum 0 says
        // nothing about them.
        if (!view.store.storeHeadersOnly && q->sequenceNumber == stored.GetSequenceNumber() && q->checksum != 0 &&
            q->checksum != stored.GetChecksum()) {
            db.ForgetLspContents(stored);
        }
        if (!stored.encoded) view.ownPdus.RegenerateLsp(stored, view.state.scratchBlob, isMgroup);
        CompareSnpEntry(engine, *q, stored, isMgroup, answer);
        ++p;
        ++q;
    }
    MergeSnpPlaceholders(engine, first, last, added, isMgroup);
}

void EIsisSnps::ProcessPsnpEntries(EISISStateMachine& engine, const std::vector<SnpEntry>& entries, bool isMgroup)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    if (entries.empty()) return;
    std::vector<EIsisLSP>& store = view.store.GetStore(isMgroup);
    auto firstIt = EIsisStoredLsps::LowerBoundByLspId(store.begin(), store.end(), entries.front().lspId);
    auto lastIt = EIsisStoredLsps::UpperBoundByLspId(firstIt, store.end(), entries.back().lspId);
    const size_t first = static_cast<size_t>(firstIt - store.begin());
    const size_t last = static_cast<size_t>(lastIt - store.begin());
    std::vector<EIsisLSP> added;
    // ISO 10589 7.3.17: on a LAN the designated IS answers what a PSNP asks
    // for, the LSPs of every system; the others leave the answer to it and
    // send only what they originate themselves.
    const FloodFlag answer = view.reception.IsPointToPoint(engine) || view.circuits.CircuitIsDis(engine) ? kAnswerSrm : kSetSrm;
    size_t p = first;
    for (const SnpEntry& q : entries) {
        p = static_cast<size_t>(EIsisStoredLsps::LowerBoundByLspId(store.begin() + static_cast<std::ptrdiff_t>(p),
                                                                    store.begin() + static_cast<std::ptrdiff_t>(last),
                                                                    q.lspId) -
                                store.begin());
        if (p < last && store[p].EqualsLspId(q.lspId)) {
            if (!store[p].encoded) view.ownPdus.RegenerateLsp(store[p], view.state.scratchBlob, isMgroup);
            CompareSnpEntry(engine, q, store[p], isMgroup, answer);
        } else {
            AddSnpPlaceholder(q, added, isMgroup);
        }
    }
    MergeSnpPlaceholders(engine, first, last, added, isMgroup);
}

void EIsisSnps::MergeSnpPlaceholders(EISISStateMachine& engine, size_t first, size_t last, std::vector<EIsisLSP>& added,
                                     bool isMgroup)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    const size_t n = added.size();
    if (n == 0) return;
    view.store.CountStoreChange(isMgroup, static_cast<int32_t>(n));
    std::vector<EIsisLSP>& store = view.store.GetStore(isMgroup);
    const auto at = store.begin() + static_cast<std::ptrdiff_t>(last);
    store.insert(at, added.begin(), added.end());
    // Both runs are ordered and share no id.
    std::inplace_merge(store.begin() + static_cast<std::ptrdiff_t>(first),
                       store.begin() + static_cast<std::ptrdiff_t>(last),
                       store.begin() + static_cast<std::ptrdiff_t>(last + n),
                       [](const EIsisLSP& a, const EIsisLSP& b) { return a.GetLspId() < b.GetLspId(); });
    for (EIsisLSP& placeholder : added) {
        // The store's entry of the id is the one requested.
        auto stored = view.store.FindLsp(placeholder.GetLspId(), isMgroup);
        view.calls.ChangeFlag(engine, kSetSsn, stored != store.end() ? *stored : placeholder, isMgroup);
    }
    added.clear();
}
