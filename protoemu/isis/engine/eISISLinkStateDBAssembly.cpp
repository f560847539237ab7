// Assembly of the router's own LSP fragments: placement of a CLV in an
// originator's run of fragments by order rank (gap refill, spill, split,
// compaction at fragment 255), removal with purge of emptied fragments
// (ISO 10589 7.3.16.4: a purge is a header-only copy with lifetime 0),
// replacement in place, the pseudonode LSP, and the cleanup before a
// rebuild.
#include <algorithm>
#include <cstdint>
#include <set>
#include <sstream>
#include <utility>

#include "eISISClvIsReach.h"
#include "eISISNetworkRangeRecord.h"
#include "eISISOwnLsp.h"
#include "eISISRouteRangeRecord.h"
#include "eISISRouter.h"
#include "eISISSpbInstanceRecord.h"
#include "eIsisAssemblyRuns.h"
#include "eIsisCircuits.h"
#include "eIsisConfiguredContent.h"
#include "eIsisCustomTlvs.h"
#include "eIsisCircuitRecords.h"
#include "eIsisContentRecords.h"
#include "eIsisDatabaseState.h"
#include "eIsisLayer2Records.h"
#include "eIsisContentView.h"
#include "eIsisInterfaceAddresses.h"
#include "eIsisNeighbours.h"
#include "eIsisNetworkRanges.h"
#include "eIsisOwnPdus.h"
#include "eIsisRouteRanges.h"
#include "eIsisSimulatedTopologies.h"

namespace {

// A CLV of a code up to this one is never divided between fragments (the
// extended IS reachability among them); the codes above it may be.
constexpr uint32_t kLastUnsplitCode = 86;

const char* KindWord(bool isMgroup)
{
    return isMgroup ? "MGROUP-PDU" : "Lsp";
}

// The first own fragment at or after this LSP id (own lists are ordered by
// LSP id, each part compared as an unsigned number).
// The first fragment not before `id`. A grid's nodes are added and taken
// out in order, each next to the one before: where `hint`, or the end of
// the list, is that place already (checked against its neighbours), it
// is taken without a search.
size_t LowerBoundOwn(const EIsisOwnFragments::List& list, const EIsisLspId& id, size_t hint = SIZE_MAX)
{
    const auto before = [&](size_t i) { return list[i]->GetLspId() < id; };
    if (hint <= list.size() && (hint == list.size() || !before(hint)) && (hint == 0 || before(hint - 1))) return hint;
    if (list.empty() || before(list.size() - 1)) return list.size();
    return list.LowerBound(id, [](const EIsisOwnLsp* f, const EIsisLspId& key) { return f->GetLspId() < key; });
}

}  // namespace

// One originator's run of own fragments, as the placement changes it.
class EIsisOwnLspRun {
public:
    struct Item {
        EISISClvPtr clv;
        EIsisClvHandle* handle = nullptr;
    };

    EIsisOwnLspRun(EIsisOwnLspAssembly& assembly, const EIsisContentView& view, const EIsisPseudonodeId& originator,
                   bool isMgroup)
        : m_assembly(assembly), m_store(view.store), m_pdus(view.ownPdus), m_originator(originator),
          m_isMgroup(isMgroup), m_list(view.store.GetOwnList(isMgroup))
    {
        Refresh();
    }

    // Finds the run again after calls that placed CLVs on their own.
    void Refresh()
    {
        size_t& place = m_assembly.m_ownPlace[m_isMgroup ? 1 : 0];
        m_begin = place = LowerBoundOwn(m_list, EIsisLspId(m_originator, 0), place);
        // The run ends where the ordered list reaches the next originator;
        // a run is at most 256 fragments, most often one. When the list
        // ends with the originator's fragment, everything from the run's
        // first on is the originator's (a router's own run of a large
        // range is placed there CLV by CLV: no walk of its fragments).
        m_end = m_begin;
        if (m_begin < m_list.size() && m_list.back()->GetLspId().GetPseudonodeId() == m_originator) {
            m_end = m_list.size();
            return;
        }
        while (m_end < m_list.size() && m_list[m_end]->GetLspId().GetPseudonodeId() == m_originator) ++m_end;
    }

    size_t Count() const { return m_end - m_begin; }
    EIsisOwnLsp* At(size_t i) const { return m_list[m_begin + i]; }
    size_t Begin() const { return m_begin; }
    unsigned FragmentNumber(size_t i) const { return At(i)->GetFragmentNumber(); }
    size_t ClvCount(size_t i) const { return At(i)->clvHandles.size(); }
    uint32_t Rank(size_t i, size_t j) const { return At(i)->clvHandles[j]->clvRank; }
    uint32_t Length(size_t i, size_t j) const { return (*ClvAt(i, j))->GetTotalLength(); }
    uint32_t Size(size_t i) const { return At(i)->GetSize(); }
    uint32_t MaxSize() const { return static_cast<uint32_t>(m_assembly.maxLspSize); }
    static uint32_t RankOf(const Item& item) { return item.clv->GetOrderRank(); }
    static uint32_t LengthOf(const Item& item) { return item.clv->GetTotalLength(); }

    // The size of a fragment that holds no CLV (header and authentication).
    uint32_t EmptySize() const
    {
        if (Count() > 0) return Size(0) - static_cast<uint32_t>(At(0)->GetPdu()->GetClvTotalLength());
        return m_pdus.EmptyLspPduLength(m_isMgroup);
    }

    void Insert(size_t i, size_t j, Item item)
    {
        EIsisOwnLsp* fragment = At(i);
        const bool batched = m_assembly.m_batchDepth > 0;
        if (!batched || !m_assembly.BatchOwnsPdu(fragment)) m_assembly.ReplaceLspPdu(fragment, m_isMgroup);
        EISISMessage::Iterator before = fragment->GetPdu()->ClvEnd();
        EIsisClvHandleList::iterator handleBefore = fragment->clvHandles.end();
        if (j < fragment->clvHandles.size()) {
            handleBefore = std::next(fragment->clvHandles.begin(), static_cast<std::ptrdiff_t>(j));
            before = (*handleBefore)->clvPosition;
        }
        m_assembly.LinkClv(fragment, handleBefore, before, item.handle, item.clv);
        m_assembly.TraceClvChange("Adding Clv Type ", item.clv->GetType(), " to ", fragment->GetLspId(), m_isMgroup);
        if (batched) {
            m_assembly.BatchFragment(fragment, m_isMgroup);
            return;
        }
        m_assembly.InstallOwnLsp(fragment, static_cast<uint16_t>(m_store.lspLifetime), m_isMgroup);
    }

    void Create(size_t i, unsigned number, Item item)
    {
        m_assembly.CreateLspFragment(m_begin + i, EIsisLspId(m_originator, static_cast<uint8_t>(number)), item.handle,
                                     item.clv, m_isMgroup);
        ++m_end;
    }

    std::vector<Item> TakeTail(size_t i, size_t j)
    {
        EIsisOwnLsp* fragment = At(i);
        m_assembly.ReplaceLspPdu(fragment, m_isMgroup);
        std::vector<Item> moved;
        auto it = std::next(fragment->clvHandles.begin(), static_cast<std::ptrdiff_t>(j));
        while (it != fragment->clvHandles.end()) {
            EIsisClvHandle* handle = *it;
            m_assembly.TraceClvChange("Removing Clv Type ", handle->Clv().GetType(), " from ", fragment->GetLspId(),
                                      m_isMgroup);
            moved.push_back({handle->ClvRef(), handle});
            fragment->GetPdu()->RemoveClv(handle->clvPosition);
            it = fragment->clvHandles.erase(it);
            handle->fragment = nullptr;
            fragment->RebindClvPositions();
        }
        return moved;
    }

    void TailTaken(size_t i)
    {
        m_assembly.InstallOwnLsp(At(i), static_cast<uint16_t>(m_store.lspLifetime), m_isMgroup);
    }

    bool MayMoveTail(size_t i, size_t j, const Item& item) const
    {
        return IsisAssembly::TailMovesBack(*this, i, j, RankOf(item), LengthOf(item), EmptySize());
    }

    void Drop(const Item& item) { m_assembly.DropUnplacedHandle(item.handle, item.clv); }

    bool Full(const IsisAssembly::Window& w, Item item)
    {
        bool placed = false;
        if (w.c != 0 && IsisAssembly::CompactionWouldFit(*this, RankOf(item), LengthOf(item))) {
            placed =
                m_assembly.CompactLspFragments(m_begin, m_end - 1, m_originator, item.handle, item.clv, m_isMgroup);
        } else {
            placed = m_assembly.SplitIntoRun(*this, w.c, w.f, item.handle, item.clv, m_isMgroup);
        }
        Refresh();
        return placed;
    }

private:
    EISISMessage::Iterator ClvAt(size_t i, size_t j) const
    {
        return (*std::next(At(i)->clvHandles.begin(), static_cast<std::ptrdiff_t>(j)))->clvPosition;
    }

    EIsisOwnLspAssembly& m_assembly;
    EIsisStoredLsps& m_store;
    EIsisOwnPdus& m_pdus;
    EIsisPseudonodeId m_originator;
    bool m_isMgroup;
    EIsisOwnFragments::List& m_list;
    size_t m_begin = 0;
    size_t m_end = 0;
};

// --- helpers of the assembly ----------------------------------------------------------

EIsisOwnLspAssembly::~EIsisOwnLspAssembly()
{
    delete m_view;
}

const EIsisContentView& EIsisOwnLspAssembly::MakeView() const
{
    if (m_view == nullptr) m_view = new EIsisContentView(ContentViewOf(db));
    return *m_view;
}

void EIsisOwnLspAssembly::TraceClvChange(const char* what, uint32_t type, const char* preposition, const EIsisLspId& id,
                                         bool isMgroup)
{
    const EIsisContentView& view = View();
    if (!view.traces.IsLogLevelEnabled(view.traces.traceLevel)) return;
    std::ostringstream text;
    text << what << type << preposition << KindWord(isMgroup) << ' ' << id.ToHexString() << '\n';
    view.traces.Log(view.traces.traceLevel, text);
}

void EIsisOwnLspAssembly::TraceLspEvent(const char* what, const EIsisLspId& id, bool isMgroup)
{
    const EIsisContentView& view = View();
    if (!view.traces.IsLogLevelEnabled(view.traces.traceLevel)) return;
    std::ostringstream text;
    text << what << KindWord(isMgroup) << ' ' << id.ToHexString() << '\n';
    view.traces.Log(view.traces.traceLevel, text);
}

void EIsisOwnLspAssembly::LinkClv(EIsisOwnLsp* fragment, EIsisClvHandleList::iterator handleBefore,
                                  EISISMessage::Iterator before, EIsisClvHandle* handle, const EISISClvPtr& clv)
{
    fragment->GetPdu()->InsertClv(before, clv);
    fragment->clvHandles.insert(handleBefore, handle);
    handle->fragment = fragment;
    handle->clvRank = clv->GetOrderRank();
    fragment->RebindClvPositions();
}

void EIsisOwnLspAssembly::UnlinkClv(EIsisClvHandle* handle)
{
    EIsisOwnLsp* fragment = handle->fragment;
    fragment->GetPdu()->RemoveClv(handle->clvPosition);
    fragment->clvHandles.erase(handle->handlePosition);
    handle->fragment = nullptr;
    fragment->RebindClvPositions();
}

// --- placement ---------------------------------------------------------------------------

bool EIsisOwnLspAssembly::AddClvToLsp(const EIsisPseudonodeId& originator, EIsisClvHandle* handle,
                                      const EISISClvPtr& clv, bool isMgroup)
{
    const EIsisContentView& view = View();
    // Own LSPs are of the database's level, 1 or 2.
    if (!clv || handle == nullptr || (!isMgroup && view.level != 1 && view.level != 2)) return false;
    if (m_holding && !isMgroup && originator == m_heldOriginator) {
        const uint32_t length = clv->GetTotalLength();
        // As below: refused when an empty fragment cannot hold it.
        if (m_heldEmptySize + length > static_cast<uint32_t>(maxLspSize)) {
            TraceAddFailure(*clv);
            return false;
        }
        if (m_heldEmptySize + m_heldLength + length <= static_cast<uint64_t>(maxLspSize)) {
            m_held.push_back({handle, clv, length});
            m_heldLength += length;
            return true;
        }
        PlaceHeldClvsOneByOne();
    }
    EIsisOwnLspRun run(*this, view, originator, isMgroup);
    // A CLV that an empty fragment cannot hold would only ever go out as an
    // LSP above the size limit: refuse it.
    if (run.EmptySize() + clv->GetTotalLength() > static_cast<uint32_t>(maxLspSize)) {
        TraceAddFailure(*clv);
        return false;
    }
    return IsisAssembly::Place(run, EIsisOwnLspRun::Item{clv, handle});
}

bool EIsisOwnLspAssembly::LeadsWithInstanceIdentifiers(const EISISRouter* known) const
{
    const EIsisContentView& view = View();
    if (view.emulationMode != 0) return false;
    // The database's path is {server, 1, router local ID, ...}.
    const EISISRouter* router = known != nullptr && known->GetLocalId() == view.state.componentId.GetId(2)
                                    ? known
                                    : view.state.FindRouter(2);
    return router != nullptr && router->IsMultiInstance() && !router->GetInstances().empty();
}

void EIsisOwnLspAssembly::GatherNewLspClvs(const EIsisPseudonodeId& originator, const EISISRouter* known)
{
    const EIsisContentView& view = View();
    PlaceGatheredClvs();
    if (view.level != 1 && view.level != 2) return;
    EIsisOwnLspRun run(*this, view, originator, false);
    if (run.Count() != 0 || LeadsWithInstanceIdentifiers(known)) return;
    m_holding = true;
    m_heldOriginator = originator;
    m_held.clear();
    m_heldLength = 0;
    m_heldEmptySize = run.EmptySize();
}

void EIsisOwnLspAssembly::PlaceHeldClvsOneByOne()
{
    m_holding = false;
    std::vector<PendingClv> held;
    held.swap(m_held);
    // They fit one fragment together, so each finds room in it.
    for (const PendingClv& pending : held) AddClvToLsp(m_heldOriginator, pending.handle, pending.clv, false);
}

void EIsisOwnLspAssembly::PlaceGatheredClvs()
{
    if (!m_holding) return;
    m_holding = false;
    if (m_held.empty()) return;
    // Held only where GatherNewLspClvs found no instance identifiers to lead.
    if (!AddClvsToNewLsp(m_heldOriginator, m_held, false, true)) {
        PlaceHeldClvsOneByOne();
        return;
    }
    m_held.clear();
    // Placed one by one inside a batch, the fragment would have been the
    // batch's, installed again when it closes.
    if (m_batchDepth > 0) {
        const EIsisContentView& view = View();
        const EIsisOwnFragments::List& list = view.store.GetOwnList(false);
        const size_t at = m_ownPlace[0] = LowerBoundOwn(list, EIsisLspId(m_heldOriginator, 0), m_ownPlace[0]);
        if (at < list.size() && list[at]->GetLspId() == EIsisLspId(m_heldOriginator, 0)) {
            BatchFragment(list[at], false).installed = true;
        }
    }
}

void EIsisOwnLspAssembly::TraceAddFailure(const EISISClvField& clv)
{
    const EIsisContentView& view = View();
    if (!view.traces.IsLogLevelEnabled(6)) return;
    std::ostringstream text;
    text << "Failed to add Clv type " << clv.GetType() << " size " << clv.GetTotalLength() << '\n';
    view.traces.Log(6, text);
}

bool EIsisOwnLspAssembly::SplitIntoRun(EIsisOwnLspRun& run, size_t first, size_t last, EIsisClvHandle* handle,
                                       const EISISClvPtr& clv, bool isMgroup)
{
    const EIsisContentView& view = View();
    // The earlier candidate with the most room takes the first part.
    size_t best = first;
    int64_t maxFree = 0;
    for (size_t i = first; i < last; ++i) {
        const int64_t room = static_cast<int64_t>(maxLspSize) - run.Size(i);
        if (room > maxFree) {
            maxFree = room;
            best = i;
        }
    }
    if (maxFree <= 85 || clv->GetType() <= kLastUnsplitCode) {
        TraceAddFailure(*clv);
        return false;
    }
    std::unique_ptr<EISISClvField> firstPart;
    std::unique_ptr<EISISClvField> rest;
    clv->Split(static_cast<uint32_t>(maxFree - 2), firstPart, rest);
    if (!firstPart || !rest) return false;
    EIsisClvHandle* firstHandle = nullptr;
    const uint32_t limit = static_cast<uint32_t>(maxFree - 2);
    if (!handle->Refs().neighborRefs.empty()) {
        SplitNeighborRefs(handle, firstHandle, limit, *firstPart);
    } else if (!handle->Refs().addressRefs.empty()) {
        SplitAddressRefs(handle, firstHandle, limit, *firstPart);
    } else if (!handle->Refs().rangeSliceRefs.empty()) {
        SplitRangeSliceRefs(handle, firstHandle, limit, *firstPart);
    }
    if (firstHandle == nullptr) return false;
    // A route range's CLV holds one slice: each part names the slice it
    // now carries, so that its sends count for the range.
    if (firstHandle->Refs().rangeSliceRefs.size() == 1) firstPart->trackingEntry = firstHandle->Refs().rangeSliceRefs.front();
    if (handle->Refs().rangeSliceRefs.size() == 1) rest->trackingEntry = handle->Refs().rangeSliceRefs.front();
    EIsisOwnLsp* fragment = run.At(best);
    ReplaceLspPdu(fragment, isMgroup);
    LinkClv(fragment, fragment->clvHandles.end(), fragment->GetPdu()->ClvEnd(), firstHandle,
            ShareClv(std::move(firstPart)));
    InstallOwnLsp(fragment, static_cast<uint16_t>(view.store.lspLifetime), isMgroup);
    EIsisPseudonodeId originator = fragment->GetLspId().GetPseudonodeId();
    return AddClvToLsp(originator, handle, ShareClv(std::move(rest)), isMgroup);
}

size_t EIsisOwnLspAssembly::CreateLspFragment(size_t position, const EIsisLspId& id, EIsisClvHandle* handle,
                                              const EISISClvPtr& clv, bool isMgroup)
{
    TraceLspEvent("Creating new ", id, isMgroup);
    EIsisOwnLsp* fragment = NewFragment(id, isMgroup);
    LinkClv(fragment, fragment->clvHandles.end(), fragment->GetPdu()->ClvEnd(), handle, clv);
    TraceClvChange("Adding Clv Type ", clv->GetType(), " to ", id, isMgroup);
    EnlistNewFragment(position, fragment, isMgroup);
    if (m_batchDepth > 0) BatchFragment(fragment, isMgroup);
    return position;
}

void EIsisOwnLspAssembly::OpenBatch()
{
    ++m_batchDepth;
}

void EIsisOwnLspAssembly::CloseBatch()
{
    if (m_batchDepth == 0 || --m_batchDepth > 0) return;
    const EIsisContentView& view = View();
    std::vector<BatchedFragment> batched;
    batched.swap(m_batched);
    for (const BatchedFragment& b : batched) {
        // Only a fragment still listed with the batch's PDU: one that went,
        // or that another change gave a PDU of its own, was installed then.
        const EIsisOwnFragments::List& list = view.store.GetOwnList(b.isMgroup);
        size_t& place = m_ownPlace[b.isMgroup ? 1 : 0];
        const size_t at = place = LowerBoundOwn(list, b.id, place);
        if (at == list.size() || list[at] != b.fragment || list[at]->GetPdu() != b.pdu) continue;
        const auto lifetime = static_cast<uint16_t>(view.store.lspLifetime);
        // A fragment enlisted whole and unchanged since is installed again
        // only where that would change something.
        if (b.installed && InstallWouldRepeat(*list[at], lifetime, b.isMgroup)) continue;
        InstallOwnLsp(list[at], lifetime, b.isMgroup);
    }
    // The list's room is kept for the next batch (one per simulated node).
    batched.clear();
    if (m_batched.empty()) m_batched.swap(batched);
}

bool EIsisOwnLspAssembly::BatchOwnsPdu(const EIsisOwnLsp* fragment) const
{
    for (const BatchedFragment& b : m_batched) {
        if (b.fragment == fragment) return b.pdu == fragment->GetPdu();
    }
    return false;
}

EIsisOwnLspAssembly::BatchedFragment& EIsisOwnLspAssembly::BatchFragment(EIsisOwnLsp* fragment, bool isMgroup)
{
    for (BatchedFragment& b : m_batched) {
        if (b.fragment != fragment) continue;
        b.id = fragment->GetLspId();
        b.pdu = fragment->GetPdu();
        b.isMgroup = isMgroup;
        b.installed = false;
        return b;
    }
    m_batched.push_back({fragment->GetLspId(), fragment, fragment->GetPdu(), isMgroup});
    return m_batched.back();
}

bool EIsisOwnLspAssembly::InstallWouldRepeat(const EIsisOwnLsp& fragment, uint16_t lifetime, bool isMgroup) const
{
    const EIsisContentView& view = View();
    // The install sets the flags it left and the expiry of the tick it
    // reads: the same while the tick has not moved.
    const EISISBaseLinkState* pdu = fragment.GetPdu();
    if (fragment.encoded || pdu == nullptr) return false;
    if (pdu->GetExpiryInstant() != static_cast<int32_t>(static_cast<uint32_t>(EGetTickCount()) + lifetime * 1000u)) {
        return false;
    }
    // The flooding would set SRM again (and trace it) on any circuit it
    // reaches.
    return view.store.FloodReachesNoCircuit(fragment, isMgroup);
}

EIsisOwnLsp* EIsisOwnLspAssembly::NewFragment(const EIsisLspId& id, bool isMgroup, bool withoutInstanceIdentifiers)
{
    const EIsisContentView& view = View();
    auto* fragment = new EIsisOwnLsp;
    fragment->pdu = EmProto_ECountedRef<EISISBaseLinkState>(view.ownPdus.NewLspPdu(isMgroup));
    fragment->GetPdu()->SetMaxAreaAddresses(view.settings.maxAreaAddresses);
    fragment->GetPdu()->SetLspId(id);
    // A pseudonode LSP is no router's own: no attached bit (ISO 10589 9.9).
    if (id.GetCircuit() != 0) fragment->GetPdu()->SetAttachedDefault(false);
    if (!withoutInstanceIdentifiers) AddInstanceIdentifierClvs(fragment);
    return fragment;
}

void EIsisOwnLspAssembly::EnlistNewFragment(size_t position, EIsisOwnLsp* fragment, bool isMgroup)
{
    const EIsisContentView& view = View();
    const EIsisLspId& id = fragment->GetLspId();
    EIsisOwnFragments::List& list = view.store.GetOwnList(isMgroup);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), fragment);

    // A purge copy still in the store lends its sequence number, so the
    // new fragment supersedes it everywhere (ISO 10589 7.3.16.1); the
    // install then makes the store entry refer to the new PDU.
    std::vector<EIsisLSP>& store = view.store.GetStore(isMgroup);
    auto at = view.store.FindLsp(id, isMgroup);
    fragment->GetPdu()->SetSequenceNumber(at != store.end() ? at->GetSequenceNumber() : 0);
    const auto lifetime = static_cast<uint16_t>(view.store.lspLifetime);
    // The install finds the store as the search above left it.
    InstallLspEntryAt(*fragment, lifetime, isMgroup, at);
    // Now is the tick the install read: the expiry it set less the lifetime.
    const uint32_t now = static_cast<uint32_t>(fragment->GetPdu()->GetExpiryInstant()) - lifetime * 1000u;

    // The refresh comes between 0.75 and 1 refresh interval from now, so the
    // fragments of one rebuild do not all refresh at once.
    const uint32_t r = static_cast<uint32_t>(view.store.lspRefreshInterval);
    const uint32_t jitter = ERandomScaled(r * 1000u) - 1u;
    const uint32_t due = now + (r * 3000u + jitter) / 4u;
    if (isMgroup) {
        view.store.CancelMgroupPduPurge(*fragment);
        view.store.CancelPurgedMgroupPduRemoval(*fragment);
        view.store.ScheduleMgroupPduRefresh(due, *fragment);
    } else {
        view.store.CancelLspPurge(*fragment);
        if (m_deferringRemovalCancels && !view.store.TracesTimers()) {
            m_removalCancels.push_back(id);
        } else {
            view.store.CancelPurgedLspRemoval(*fragment);
        }
        view.store.ScheduleLspRefresh(due, *fragment);
    }
}

bool EIsisOwnLspAssembly::AddClvsToNewLsp(const EIsisPseudonodeId& originator, const std::vector<PendingClv>& clvs,
                                          bool isMgroup, bool withoutInstanceIdentifiers)
{
    const EIsisContentView& view = View();
    if (clvs.empty() || (!isMgroup && view.level != 1 && view.level != 2)) return false;
    EIsisOwnLspRun run(*this, view, originator, isMgroup);
    if (run.Count() != 0) return false;
    uint64_t length = 0;
    for (const PendingClv& pending : clvs) {
        if (!pending.clv || pending.handle == nullptr) return false;
        length += pending.length != 0 ? pending.length : pending.clv->GetTotalLength();
    }

    const EIsisLspId id(originator, 0);
    EIsisOwnLsp* fragment = NewFragment(id, isMgroup, withoutInstanceIdentifiers);
    // A fragment that leads with instance identifiers is left to placement
    // one CLV at a time, and so are CLVs that one fragment cannot hold.
    if (!fragment->clvHandles.empty() || fragment->GetSize() + length > static_cast<uint64_t>(maxLspSize)) {
        for (EIsisClvHandle* handle : fragment->clvHandles) delete handle;
        delete fragment;
        return false;
    }

    const bool traced = view.traces.IsLogLevelEnabled(view.traces.traceLevel);
    if (traced) TraceLspEvent("Creating new ", id, isMgroup);
    // Each CLV goes where placement would put it in the one fragment: the
    // first makes it, each later one is inserted by its rank, after those
    // of its rank already there. CLVs that come in rank order (a grid
    // node's do) so keep their order.
    const size_t n = clvs.size();
    // Scratch kept from one new fragment to the next; used up before the
    // fragment is enlisted (which may place further CLVs).
    std::vector<uint32_t>& ranks = m_newRanks;
    std::vector<size_t>& order = m_newOrder;
    ranks.resize(n);
    bool inOrder = true;
    for (size_t k = 0; k < n; ++k) {
        ranks[k] = clvs[k].clv->GetOrderRank();
        if (k != 0 && ranks[k] < ranks[k - 1]) inOrder = false;
    }
    order.clear();
    if (!inOrder) {
        // In one fragment the window search puts a CLV after every CLV of
        // its rank or below: a stable insertion by the ranks read above.
        order.resize(n);
        for (size_t k = 0; k < n; ++k) {
            const uint32_t rank = ranks[k];
            size_t p = k;
            for (; p > 0 && rank < ranks[p - 1]; --p) {
                ranks[p] = ranks[p - 1];
                order[p] = order[p - 1];
            }
            ranks[p] = rank;
            order[p] = k;
        }
    }

    EISISBaseLinkState& pdu = *fragment->GetPdu();
    pdu.ReserveClvs(n);
    EIsisClvHandleList& handles = fragment->clvHandles;
    handles.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        const PendingClv& pending = clvs[inOrder ? k : order[k]];
        pdu.AddClv(pending.clv, pending.length != 0 ? pending.length : pending.clv->GetTotalLength());
        handles.push_back(pending.handle);
        pending.handle->fragment = fragment;
        pending.handle->clvRank = ranks[k];
    }
    fragment->RebindClvPositions();
    if (traced) {
        for (const PendingClv& pending : clvs) {
            TraceClvChange("Adding Clv Type ", pending.clv->GetType(), " to ", id, isMgroup);
        }
    }
    EnlistNewFragment(run.Begin(), fragment, isMgroup);
    return true;
}

EIsisLSP& EIsisOwnLspAssembly::LspEntryOf(EIsisOwnLsp* fragment)
{
    return *fragment;
}

void EIsisOwnLspAssembly::InstallOwnLsp(EIsisOwnLsp* fragment, uint16_t lifetime, bool isMgroup)
{
    InstallLspEntry(*fragment, lifetime, isMgroup);
}

void EIsisOwnLspAssembly::InstallLspEntry(EIsisLSP& entry, uint16_t lifetime, bool isMgroup)
{
    InstallLspEntryAt(entry, lifetime, isMgroup, View().store.FindLsp(entry.GetLspId(), isMgroup));
}

void EIsisOwnLspAssembly::InstallLspEntryAt(EIsisLSP& entry, uint16_t lifetime, bool isMgroup,
                                            std::vector<EIsisLSP>::iterator at)
{
    const EIsisContentView& view = View();
    entry.encoded = false;
    entry.GetPdu()->SetRemainingLifetime(lifetime);
    // The store shares the PDU and takes the flags (a store entry installed
    // itself stays as it is).
    // A store copy of its own (LSP 0 reflooded with or without the overload
    // bit) advanced its number as it went out; the fragment goes on above
    // it, or neighbours holding that number would take the change for the
    // copy they have (ISO 10589 7.3.16.1).
    if (at != view.store.GetStore(isMgroup).end() && &*at != &entry && at->GetPdu() != entry.GetPdu() &&
        at->GetSequenceNumber() > entry.GetSequenceNumber()) {
        entry.GetPdu()->SetSequenceNumber(at->GetSequenceNumber());
    }
    if (at != view.store.GetStore(isMgroup).end() && &*at != &entry) {
        // The entry found takes the PDU and flags in place (no header-only
        // copy any more).
        at->pdu = entry.pdu;
        at->encoded = entry.encoded;
        at->placeholder = entry.placeholder;
        at->headersOnly = false;
    } else if (at == view.store.GetStore(isMgroup).end()) {
        EIsisLSP copy;
        copy.pdu = entry.pdu;
        copy.encoded = entry.encoded;
        copy.placeholder = entry.placeholder;
        view.store.InsertLsp(copy, isMgroup);
    }
    view.store.FloodLsp(entry, isMgroup);
}

EISISBaseLinkState* EIsisOwnLspAssembly::ReplaceLspPdu(EIsisOwnLsp* fragment, bool isMgroup)
{
    const EIsisContentView& view = View();
    EISISBaseLinkState* copy = view.ownPdus.NewLspPdu(isMgroup);
    copy->SetMaxAreaAddresses(view.settings.maxAreaAddresses);
    copy->CopyFrom(*fragment->GetPdu());
    fragment->pdu = EmProto_ECountedRef<EISISBaseLinkState>(copy);
    fragment->RebindClvPositions();
    fragment->encoded = false;
    fragment->placeholder = false;
    return copy;
}

// --- compaction at the fragment limit ----------------------------------------------------

bool EIsisOwnLspAssembly::CompactLspFragments(size_t first, size_t last, const EIsisPseudonodeId& originator,
                                              EIsisClvHandle* handle, const EISISClvPtr& clv, bool isMgroup)
{
    const EIsisContentView& view = View();
    const bool placed = ShiftLspFragments(first, last, handle, clv, isMgroup);
    // Shifting may have moved every CLV out of a fragment; a fragment never
    // stays without CLVs, it is purged.
    EIsisOwnLspRun run(*this, view, originator, isMgroup);
    for (size_t i = run.Count(); i-- > 0;) {
        if (run.At(i)->clvHandles.empty()) DestroyEmptyFragment(run.At(i), isMgroup, false);
    }
    return placed;
}

bool EIsisOwnLspAssembly::ShiftLspFragments(size_t first, size_t last, EIsisClvHandle* handle, const EISISClvPtr& clv,
                                            bool isMgroup)
{
    const EIsisContentView& view = View();
    EIsisOwnFragments::List& list = view.store.GetOwnList(isMgroup);
    const int64_t maxSize = maxLspSize;
    const uint32_t rank = clv->GetOrderRank();
    const int64_t length = clv->GetTotalLength();
    const uint16_t lifetime = static_cast<uint16_t>(view.store.lspLifetime);
    bool gapAllowed = true;
    size_t x = first;
    while (x < last) {
        const size_t y = x + 1;
        EIsisOwnLsp* fx = list[x];
        EIsisOwnLsp* fy = list[y];
        if (fy->clvHandles.empty()) {
            x = y;
            continue;
        }
        int64_t room = maxSize - fx->GetSize();
        uint32_t prev = fy->clvHandles.front()->Clv().GetOrderRank();
        bool blockedSet = false;
        uint32_t blocked = 0;
        bool changedX = false;
        bool changedY = false;
        bool placed = false;
        // By position: moving a CLV out of Y takes its handle out of Y's
        // list, and the next one takes its place.
        size_t k = 0;
        while (k < fy->clvHandles.size()) {
            EIsisClvHandle* n = fy->clvHandles[k];
            const uint32_t r = n->Clv().GetOrderRank();
            const int64_t len = n->Clv().GetTotalLength();
            if (room >= length && ((!blockedSet && r >= rank) || (blockedSet && blocked >= rank))) {
                if (!changedX) ReplaceLspPdu(fx, isMgroup);
                changedX = true;
                // X may already hold CLVs of higher rank than the new one;
                // it goes before them, so that X stays in rank order.
                InsertByRank(fx, handle, clv, false);
                placed = true;
                break;
            }
            if (room < len || (r != prev && blockedSet)) {
                blockedSet = true;
                blocked = r;
                ++k;
                continue;
            }
            if (!changedX) ReplaceLspPdu(fx, isMgroup);
            if (!changedY) ReplaceLspPdu(fy, isMgroup);
            changedX = changedY = true;
            const EISISClvPtr moving = n->ClvRef();
            UnlinkClv(n);
            InsertByRank(fx, n, moving, false);
            room -= len;
            if (room == 0) break;
            prev = r;
        }
        if (changedX) InstallOwnLsp(fx, lifetime, isMgroup);
        if (changedY) InstallOwnLsp(fy, lifetime, isMgroup);
        if (placed) return true;
        if (fy->GetFragmentNumber() != fx->GetFragmentNumber() + 1u && gapAllowed && !fy->clvHandles.empty()) {
            // The missing number takes Y's first CLV.
            ReplaceLspPdu(fy, isMgroup);
            EIsisClvHandle* moving = fy->clvHandles.front();
            const EISISClvPtr movingClv = moving->ClvRef();
            UnlinkClv(moving);
            EIsisLspId id = fx->GetLspId();
            id.SetFragment(static_cast<uint8_t>(fx->GetFragmentNumber() + 1u));
            CreateLspFragment(y, id, moving, movingClv, isMgroup);
            InstallOwnLsp(fy, lifetime, isMgroup);
            gapAllowed = false;
            ++last;
            x = y;
            continue;
        }
        x = y;
    }
    EIsisOwnLsp* fl = list[last];
    if (maxSize - fl->GetSize() < length) return false;
    ReplaceLspPdu(fl, isMgroup);
    InsertByRank(fl, handle, clv, true);
    InstallOwnLsp(fl, lifetime, isMgroup);
    return true;
}

void EIsisOwnLspAssembly::InsertByRank(EIsisOwnLsp* fragment, EIsisClvHandle* handle, const EISISClvPtr& clv,
                                       bool beforeEqual)
{
    const uint32_t rank = clv->GetOrderRank();
    auto before = std::find_if(fragment->clvHandles.begin(), fragment->clvHandles.end(), [&](const EIsisClvHandle* h) {
        const uint32_t r = h->Clv().GetOrderRank();
        return beforeEqual ? r >= rank : r > rank;
    });
    const EISISMessage::Iterator at =
        before == fragment->clvHandles.end() ? fragment->GetPdu()->ClvEnd() : (*before)->clvPosition;
    LinkClv(fragment, before, at, handle, clv);
}

// --- removal and purge ----------------------------------------------------------------------

EISISBaseLinkState* EIsisOwnLspAssembly::RemoveClv(EIsisClvHandle* handle, bool isMgroup, bool keepFragment)
{
    const EIsisContentView& view = View();
    EIsisOwnLsp* fragment = handle->fragment;
    const EIsisLspId id = fragment->GetLspId();
    TraceClvChange("Removing Clv Type ", handle->Clv().GetType(), " from ", id, isMgroup);
    ReplaceLspPdu(fragment, isMgroup);
    UnlinkClv(handle);
    if (!fragment->clvHandles.empty()) {
        InstallOwnLsp(fragment, static_cast<uint16_t>(view.store.lspLifetime), isMgroup);
        return fragment->GetPdu();
    }
    return DestroyEmptyFragment(fragment, isMgroup, keepFragment);
}

EISISBaseLinkState* EIsisOwnLspAssembly::DestroyEmptyFragment(EIsisOwnLsp* fragment, bool isMgroup, bool keepFragment)
{
    const EIsisContentView& view = View();
    const EIsisLspId id = fragment->GetLspId();
    TraceLspEvent("Destroying Empty ", id, isMgroup);
    EISISBaseLinkState* purge = PurgeOwnLsp(*fragment, isMgroup, 1);
    view.store.lspTimers.Refresh(isMgroup).Cancel(id);
    EIsisOwnFragments::List& list = view.store.GetOwnList(isMgroup);
    const size_t at = LowerBoundOwn(list, id);
    if (at < list.size() && list[at] == fragment) list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    if (!keepFragment) delete fragment;
    return purge;
}

namespace {

// Whether a fragment's PDU may turn into its own purge: the fragment and
// the store entry hold it and nothing else does (no one reading contents,
// no one comparing with what went out), it holds no received octets, and
// its authentication and digest are what a new purge would have. The
// header is then the one a copy would take, the CLVs are what it drops.
bool PurgeInPlace(const EIsisLSP& entry, const EIsisLSP& stored, EIsisOwnPdus& pdus)
{
    const EISISBaseLinkState* pdu = entry.GetPdu();
    if (pdu == nullptr || stored.GetPdu() != pdu) return false;
    if (entry.pdu.GetStrongCount() != 2 || entry.pdu.GetBlockCount() != 2 || pdu->HasReceivedOctets()) return false;
    // A digest position left from an earlier image would sign the purge;
    // an HMAC-MD5 purge's encode sets its own.
    if (pdu->GetDigestPosition() > 0 && pdu->GetAuthType() != EISISAuthSettings::kHmacMd5) return false;
    return pdus.HasLevelAuth(*pdu);
}

}  // namespace

EISISBaseLinkState* EIsisOwnLspAssembly::PurgeOwnLsp(EIsisLSP& entry, bool isMgroup, int kind, bool fragmentGoes)
{
    const EIsisContentView& view = View();
    // A removal scheduled now must not be taken by a cancel gathered before.
    if (!isMgroup && !m_removalCancels.empty()) FlushRemovalCancels();
    const EIsisLspId id = entry.GetLspId();
    auto at = view.store.FindLsp(id, isMgroup);
    EISISBaseLinkState* purge = nullptr;
    if (fragmentGoes && !isMgroup && at != view.store.GetStore(isMgroup).end() &&
        PurgeInPlace(entry, *at, view.ownPdus)) {
        // ISO 10589 7.3.16.4: the purge keeps the header and no CLV.
        purge = entry.GetPdu();
        purge->RemoveAllClvs();
        at->encoded = false;
        at->placeholder = false;
        at->headersOnly = false;
    } else if (at != view.store.GetStore(isMgroup).end()) {
        purge = view.ownPdus.NewLspPdu(isMgroup);
        purge->CopyHeader(*at->GetPdu());
        at->pdu = EmProto_ECountedRef<EISISBaseLinkState>(purge);
        at->encoded = false;
        at->placeholder = false;
        // A purge is transmitted as the header it is.
        at->headersOnly = false;
    } else {
        purge = view.ownPdus.NewLspPdu(isMgroup);
        purge->CopyHeader(*entry.GetPdu());
        at = view.store.InsertLsp(EIsisLSP(purge), isMgroup);
    }
    if (kind == 2) purge->SetOwnTracking({});
    // A purge of an LSP that never went out, or that has aged out anyway,
    // is kept only for the zero-age lifetime (ISO 10589 7.3.16.4).
    const int hold = entry.GetPdu()->GetRemainingLifetime() > 0 ? view.store.lspLifetime : view.store.zeroAgeLifetime;
    InstallLspEntryAt(*at, 0, isMgroup, at);
    // A lifetime of 0 set the expiry to the tick the install read: now.
    const uint32_t due = static_cast<uint32_t>(at->GetPdu()->GetExpiryInstant()) + static_cast<uint32_t>(hold) * 1000u;
    if (isMgroup) {
        view.store.ScheduleMgroupPduRemoval(due, *at);
    } else {
        view.store.ScheduleLspRemoval(due, *at);
    }
    return purge;
}

void EIsisOwnLspAssembly::ResignPseudonode(EISISStateMachine& circuit)
{
    const EIsisContentView& view = View();
    if (view.circuits.CircuitIsDis(circuit)) {
        view.neighbours.RemovePseudonodeLsp();
        return;
    }
    // Another system is DIS: its pseudonode LSPs in the store are purged,
    // fragment 0 first.
    const EIsisPseudonodeId lan = view.circuits.CircuitLanId(circuit);
    for (auto i =
             static_cast<size_t>(view.store.LowerBoundByLspId(view.store.lspStore.lspList.begin(),
                                                              view.store.lspStore.lspList.end(), EIsisLspId(lan, 0)) -
                                 view.store.lspStore.lspList.begin());
         i < view.store.lspStore.lspList.size() && view.store.lspStore.lspList[i].GetLspId().GetPseudonodeId() == lan;
         ++i) {
        PurgeOwnLsp(view.store.lspStore.lspList[i], false, 1);
    }
}

void EIsisOwnLspAssembly::RemoveVlanNeighborClv(unsigned vlan)
{
    const EIsisContentView& view = View();
    if (view.layer2Records.perVlanRecords == nullptr || vlan >= EIsisLayer2Records::kVlanCount ||
        view.layer2Records.perVlanRecords[vlan] == nullptr)
        return;
    RemoveNeighborClv(view.layer2Records.perVlanRecords[vlan]->circuits, view.layer2Records.perVlanRecords[vlan]->neighborClvHandle);
}

void EIsisOwnLspAssembly::RemoveSpbNeighborClv()
{
    const EIsisContentView& view = View();
    if (view.spbInstance == nullptr) return;
    RemoveNeighborClv(view.spbInstance->spbCircuits, view.spbInstance->neighborClvHandle);
}

void EIsisOwnLspAssembly::RemoveNeighborClv(std::vector<CircuitNeighborRecord*>& table, EIsisClvHandle*& handle)
{
    if (handle == nullptr) return;
    ReleaseCircuitRecords(table);
    RemoveClv(handle, false, false);
    delete handle;
    handle = nullptr;
}

void EIsisOwnLspAssembly::RemoveTableClv(std::map<EmProto_EComponentId, EIsisClvHandle*>& table,
                                         const EmProto_EComponentId& id)
{
    auto it = table.find(id);
    if (it == table.end()) return;
    // The table owns the handle: it goes with its entry.
    EIsisClvHandle* handle = it->second;
    table.erase(it);
    if (handle == nullptr) return;
    if (handle->IsFilled()) RemoveClv(handle, false, false);
    delete handle;
}

void EIsisOwnLspAssembly::RemoveIPv4MappingServerBinding(const EmProto_EComponentId& id)
{
    const EIsisContentView& view = View();
    RemoveTableClv(view.configured.ipv4BindingHandles, id);
}

void EIsisOwnLspAssembly::RemoveIPv6MappingServerBinding(const EmProto_EComponentId& id)
{
    const EIsisContentView& view = View();
    RemoveTableClv(
        view.settings.multiTopologyEnabled ? view.configured.mtIpv6BindingHandles : view.configured.ipv6BindingHandles,
        id);
}

void EIsisOwnLspAssembly::RemoveBierSubDomain(const EmProto_EComponentId& id)
{
    const EIsisContentView& view = View();
    RemoveTableClv(view.configured.bierIpv4PrefixHandles, id);
    RemoveTableClv(view.configured.bierIpv6PrefixHandles, id);
    RemoveTableClv(view.configured.bierMtIpv6PrefixHandles, id);
}

// --- network ranges --------------------------------------------------------------------------

int EIsisOwnLspAssembly::RemoveNetworkRange(const EmProto_EComponentId& id, bool keepRecord, uint32_t reportValue)
{
    const EIsisContentView& view = View();
    auto at = std::lower_bound(
        view.contentRecords.networkRangeRecords.begin(), view.contentRecords.networkRangeRecords.end(), id,
        [](const NetworkRangeRecord* r, const EmProto_EComponentId& key) { return r->componentId < key; });
    if (at == view.contentRecords.networkRangeRecords.end() || !((*at)->componentId == id)) return 5;
    NetworkRangeRecord* record = *at;
    view.customTlvs.ForgetCustomTlvGrid(id);
    if (record->tracking) {
        record->tracking->sendCount = 0;
        if (keepRecord) {
            // The purges' sends complete the count once, then the PDUs drop
            // the tracking record.
            record->tracking->state = EISISLspTrackingInfo::kStateOneShot;
            record->tracking->tag = reportValue;
        }
    }
    view.layer2.ForgetGridNodeNicknames(*record);
    PurgeNetworkRangeLsps(*record, keepRecord);
    PurgeNetworkRangeMgroupPdus(*record);
    for (EIsisClvHandle*& slot : record->clvHandles) {
        EIsisClvHandle* handle = std::exchange(slot, nullptr);
        if (handle == nullptr) continue;
        if (handle->IsFilled()) RemoveClv(handle, false, false);
        delete handle;
    }
    view.contentRecords.networkRangeRecords.erase(at);
    // The tracking record lives on in the purge copies that still count
    // their sends for it.
    delete record;
    return 1;
}

void EIsisOwnLspAssembly::PurgeNetworkRangeLsps(NetworkRangeRecord& record, bool keepRecord)
{
    PurgeNetworkRangeFragments(record, false, keepRecord ? 1 : 2);
}

void EIsisOwnLspAssembly::PurgeNetworkRangeMgroupPdus(NetworkRangeRecord& record)
{
    PurgeNetworkRangeFragments(record, true, 1);
}

void EIsisOwnLspAssembly::PurgeNetworkRangeFragments(NetworkRangeRecord& record, bool isMgroup, int kind)
{
    EIsisOwnFragments::List& list = View().store.GetOwnList(isMgroup);
    if (list.empty()) return;
    // Each node's fragments are purged, freed and taken out in turn: the
    // own list's gap stays where the range's nodes were, so taking a node
    // out moves only its own fragments, and what a node frees is at hand
    // for the next node's purge copies.
    size_t hint = SIZE_MAX;
    // The refresh timers of the purged fragments go at the end, together
    // (nothing schedules a refresh of a purged fragment in between).
    m_refreshCancels.clear();
    m_deferredRefreshCancels = &m_refreshCancels;
    for (uint32_t k = 0; k < record.nodeCount; ++k) {
        const auto [first, last] = PurgeSystemRun(record.NodeSystemId(k), isMgroup, kind, hint);
        hint = first;
        if (first == last) continue;
        for (size_t i = first; i < last; ++i) FreeFragment(list[i]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(first), list.begin() + static_cast<std::ptrdiff_t>(last));
    }
    m_deferredRefreshCancels = nullptr;
    View().store.lspTimers.Refresh(isMgroup).CancelMany(m_refreshCancels);
    m_refreshCancels.clear();
}

std::pair<size_t, size_t> EIsisOwnLspAssembly::PurgeSystemRun(const EIsisRouterId& systemId, bool isMgroup, int kind,
                                                              size_t hint)
{
    const EIsisContentView& view = View();
    EIsisOwnFragments::List& list = view.store.GetOwnList(isMgroup);
    ELspTimerQueue& refresh = view.store.lspTimers.Refresh(isMgroup);
    const size_t first = LowerBoundOwn(list, EIsisLspId(systemId, 0, 0), hint);
    size_t last = first;
    while (last < list.size() && list[last]->GetLspId().GetSystemId() == systemId) ++last;
    for (size_t i = first; i < last; ++i) {
        EIsisOwnLsp* fragment = list[i];
        if (kind == 2) fragment->GetPdu()->SetOwnTracking({});
        // Each caller frees the run's fragments once they are purged.
        PurgeOwnLsp(*fragment, isMgroup, kind, true);
        if (m_deferredRefreshCancels != nullptr) {
            m_deferredRefreshCancels->push_back(fragment->GetLspId());
        } else {
            refresh.Cancel(fragment->GetLspId());
        }
    }
    // The handles of a simulated router's fragments belong to them.
    if (!isMgroup && first != last) view.layer2.ForgetSystemHandles(systemId);
    return {first, last};
}

void EIsisOwnLspAssembly::DeferRemovalCancels()
{
    m_deferringRemovalCancels = true;
}

void EIsisOwnLspAssembly::FlushRemovalCancels()
{
    View().store.lspTimers.lspRemovalQueue.CancelMany(m_removalCancels);
    m_removalCancels.clear();
}

void EIsisOwnLspAssembly::EndRemovalCancels()
{
    m_deferringRemovalCancels = false;
    FlushRemovalCancels();
}

void EIsisOwnLspAssembly::FreeFragment(EIsisOwnLsp* fragment)
{
    for (EIsisClvHandle* handle : fragment->clvHandles) delete handle;
    delete fragment;
}

void EIsisOwnLspAssembly::PurgeSystemFragments(const EIsisRouterId& systemId, bool isMgroup, int kind, size_t* hint)
{
    EIsisOwnFragments::List& list = View().store.GetOwnList(isMgroup);
    const auto [first, last] = PurgeSystemRun(systemId, isMgroup, kind, hint != nullptr ? *hint : SIZE_MAX);
    if (hint != nullptr) *hint = first;
    for (size_t i = first; i < last; ++i) FreeFragment(list[i]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(first), list.begin() + static_cast<std::ptrdiff_t>(last));
}

// --- replacement -------------------------------------------------------------------------------

bool EIsisOwnLspAssembly::ReplaceClv(EIsisClvHandle* handle, const EISISClvPtr& newClv, bool isMgroup)
{
    const EIsisContentView& view = View();
    EIsisOwnLsp* fragment = handle->fragment;
    const int64_t size =
        static_cast<int64_t>(fragment->GetSize()) + newClv->GetTotalLength() - handle->Clv().GetTotalLength();
    if (size <= maxLspSize) {
        if (view.traces.IsLogLevelEnabled(view.traces.traceLevel)) {
            std::ostringstream text;
            text << "Replacing Clv Type " << handle->Clv().GetType() << (isMgroup ? " in MGroup-Pdu " : " in Lsp ")
                 << fragment->GetLspId().ToHexString() << '\n';
            view.traces.Log(view.traces.traceLevel, text);
        }
        ReplaceLspPdu(fragment, isMgroup);
        fragment->GetPdu()->ReplaceClv(handle->clvPosition, newClv);
        handle->clvRank = newClv->GetOrderRank();
        InstallOwnLsp(fragment, static_cast<uint16_t>(view.store.lspLifetime), isMgroup);
        return true;
    }
    const EIsisPseudonodeId originator = fragment->GetLspId().GetPseudonodeId();
    const EISISClvPtr old = handle->ClvRef();
    RemoveClv(handle, isMgroup, false);
    if (AddClvToLsp(originator, handle, newClv, isMgroup)) return true;
    AddClvToLsp(originator, handle, old, isMgroup);
    return false;
}

// --- instance identifiers, dropped CLVs, split back-references ------------------------------

void EIsisOwnLspAssembly::AddInstanceIdentifierClvs(EIsisOwnLsp* fragment)
{
    const EIsisContentView& view = View();
    // RFC 8202 4: every LSP of a non-zero instance carries its IID-TLV.
    if (view.emulationMode != 0) return;
    const EISISRouter* router = view.state.FindRouter(2);
    if (router == nullptr || !router->IsMultiInstance()) return;
    for (const EISISRouter::InstanceEntry& entry : router->GetInstances()) {
        auto clv = std::make_unique<EISISClvInstanceIdentifier>();
        clv->SetIID(entry.instanceId);
        if (entry.enabled) {
            for (uint16_t id : entry.topologyIds) clv->AddITID(id);
        }
        auto* handle = new EIsisClvHandle;
        LinkClv(fragment, fragment->clvHandles.end(), fragment->GetPdu()->ClvEnd(), handle, ShareClv(std::move(clv)));
    }
}

void EIsisOwnLspAssembly::DropUnplacedHandle(EIsisClvHandle* handle, const EISISClvPtr& clv)
{
    const EIsisContentView& view = View();
    TraceAddFailure(*clv);
    // The neighbours of a CLV that is no longer advertised leave their
    // circuit table with it.
    std::vector<CircuitNeighborRecord*>* table = nullptr;
    switch (view.emulationMode) {
    case 0:
        table = clv->GetType() == EISISClvRows::CodeOf<EISISClvMTExISReachability>() ? &view.circuitRecords.mtCircuits
                                                                                     : &view.circuitRecords.circuits;
        break;
    case 2: table = view.spbInstance != nullptr ? &view.spbInstance->spbCircuits : nullptr; break;
    default: break;
    }
    for (CircuitNeighborRecord* record : handle->Refs().neighborRefs) {
        std::vector<CircuitNeighborRecord*>* holder = table;
        if (view.emulationMode == 1) {
            for (unsigned vlan = 0; vlan < EIsisLayer2Records::kVlanCount && holder == nullptr; ++vlan) {
                std::vector<CircuitNeighborRecord*>* t = view.layer2.GetLayer2CircuitTable(vlan);
                if (t != nullptr && std::find(t->begin(), t->end(), record) != t->end()) holder = t;
            }
        } else if (view.emulationMode == 3) {
            holder = view.layer2.GetLayer2CircuitTable(0);
        }
        if (holder != nullptr) holder->erase(std::remove(holder->begin(), holder->end(), record), holder->end());
        delete record;
    }
    delete handle;
}

namespace {

// The number of IS neighbour entries of a neighbour CLV.
unsigned NeighborEntryCount(const EISISClvField& clv)
{
    if (const auto* narrow = dynamic_cast<const EISISClvISNeighborLSP*>(&clv)) return narrow->GetCount();
    if (const auto* wide = dynamic_cast<const EISISClvExISReachability*>(&clv)) return wide->GetCount();
    return 0;
}

}  // namespace

void EIsisOwnLspAssembly::SplitNeighborRefs(EIsisClvHandle* handle, EIsisClvHandle*& newHandle, uint32_t,
                                            const EISISClvField& first)
{
    newHandle = new EIsisClvHandle;
    const size_t n = std::min<size_t>(NeighborEntryCount(first), handle->Refs().neighborRefs.size());
    auto end = handle->Refs().neighborRefs.begin() + static_cast<std::ptrdiff_t>(n);
    for (auto it = handle->Refs().neighborRefs.begin(); it != end; ++it) {
        (*it)->clvHandle = newHandle;
        newHandle->EditRefs().neighborRefs.push_back(*it);
    }
    handle->EditRefs().neighborRefs.erase(handle->EditRefs().neighborRefs.begin(), end);
}

// The interface address items belong to the interface-address records;
// until those records exist no first part gets a handle, so such CLVs are
// not split.
void EIsisOwnLspAssembly::SplitAddressRefs(EIsisClvHandle*, EIsisClvHandle*& newHandle, uint32_t, const EISISClvField&)
{
    newHandle = nullptr;
}

void EIsisOwnLspAssembly::SplitRangeSliceRefs(EIsisClvHandle* handle, EIsisClvHandle*& newHandle, uint32_t,
                                              const EISISClvField& first)
{
    const EIsisContentView& view = View();
    view.neighbours.SplitRangeShares(handle, newHandle, first);
}

void EIsisOwnLspAssembly::DestroySpbInstance()
{
    const EIsisContentView& view = View();
    // The reports find the instance no more before it goes.
    view.store.LockLsdb();
    SpbInstanceRecord* gone = std::exchange(view.spbInstance, nullptr);
    view.store.UnlockLsdb();
    delete gone;
}

// --- cleanup ------------------------------------------------------------------------------------

void EIsisOwnLspAssembly::ReleaseCircuitRecords(std::vector<CircuitNeighborRecord*>& table)
{
    // Placed handles go with their fragments; one the assembly could not
    // place belongs to the records alone.
    std::set<EIsisClvHandle*> unplaced;
    for (CircuitNeighborRecord* record : table) {
        for (EIsisClvHandle* handle : {record->clvHandle, record->srlgHandle}) {
            if (handle != nullptr && !handle->IsFilled()) unplaced.insert(handle);
        }
        delete record;
    }
    for (EIsisClvHandle* handle : unplaced) delete handle;
    table.clear();
}

void EIsisOwnLspAssembly::CleanupConfiguredLsps()
{
    const EIsisContentView& view = View();
    // DCE keeps group ranges, interested VLANs and grid contents in the own
    // MGROUP PDUs, whose records the layer-2 cleanup below forgets: the
    // PDUs go with them, whichever rebuild asked, and are built again with
    // the LSPs.
    if (view.emulationMode == 1 && !view.store.ownFragments.ownMgroupPdus.empty())
        view.layer2.CleanupConfiguredMgroupPdus();
    const size_t n = view.store.ownFragments.ownLsps.size();
    ReleaseCircuitRecords(view.circuitRecords.circuits);
    ReleaseCircuitRecords(view.circuitRecords.mtCircuits);
    switch (view.emulationMode) {
    case 1:
        for (unsigned vlan = 0; vlan < EIsisLayer2Records::kVlanCount; ++vlan) {
            if (std::vector<CircuitNeighborRecord*>* table = view.layer2.GetLayer2CircuitTable(vlan))
                ReleaseCircuitRecords(*table);
        }
        break;
    case 2:
        if (view.spbInstance != nullptr) ReleaseCircuitRecords(view.spbInstance->spbCircuits);
        break;
    case 3:
        if (std::vector<CircuitNeighborRecord*>* table = view.layer2.GetLayer2CircuitTable(0))
            ReleaseCircuitRecords(*table);
        break;
    default:
        break;
    }

    // The pseudonode's handles the assembly could not place are the
    // database's own to free; placed ones go with their fragments.
    if (view.contentRecords.pseudonodeLsp.pseudonodeContext != nullptr &&
        !view.contentRecords.pseudonodeLsp.pseudonodeContext->IsFilled())
        delete view.contentRecords.pseudonodeLsp.pseudonodeContext;
    for (EIsisClvHandle* handle : view.contentRecords.pseudonodeLsp.pseudonodeMoreContexts) {
        if (!handle->IsFilled()) delete handle;
    }
    // The simulated links' handles go with the fragments below.
    view.topologies.linkClvs.clear();
    const bool storeIsOwn = n == view.store.lspStore.lspList.size();
    if (storeIsOwn) view.store.lspStore.lspList.clear();
    for (EIsisOwnLsp* fragment : view.store.ownFragments.ownLsps) {
        for (EIsisClvHandle* handle : fragment->clvHandles) delete handle;
        fragment->clvHandles.clear();
        if (!storeIsOwn) {
            auto at = view.store.FindLsp(fragment->GetLspId(), false);
            if (at != view.store.lspStore.lspList.end()) view.store.lspStore.lspList.erase(at);
        }
        delete fragment;
    }
    view.contentRecords.configuredClvs.clear();
    view.interfaceAddresses.ReleaseInterfaceRecords();
    view.routeRanges.ReleaseRouteRangeRecords();
    view.networkRanges.ReleaseNetworkRangeRecords();
    view.layer2.ForgetLayer2Placements();
    view.customTlvs.ForgetCustomTlvs();
    // Every handle into the freed fragments is gone; the tables that named
    // them must not be used again (their owners advertise them anew).
    view.contentRecords.pseudonodeLsp.pseudonodeContext = nullptr;
    view.contentRecords.pseudonodeLsp.pseudonodeMoreContexts.clear();
    view.configured.ipv4BindingHandles.clear();
    view.configured.ipv6BindingHandles.clear();
    view.configured.mtIpv6BindingHandles.clear();
    view.configured.bierIpv4PrefixHandles.clear();
    view.configured.bierIpv6PrefixHandles.clear();
    view.configured.bierMtIpv6PrefixHandles.clear();
    view.configured.bgpSrv6PrefixHandles.clear();

    if (view.traces.logger != nullptr && view.traces.IsLogLevelEnabled(4)) {
        std::ostringstream text;
        text << "Cleaning up configured LSPs (maybe as part of rebuild): L2DB Size will be reduced from "
             << view.store.lspCount << " ( includes Learned LSPs ) by " << n << " (this routers's number of LSPs). \n";
        view.traces.Log(4, text);
    }
    view.store.ownFragments.ownLsps.clear();
    if (view.store.countLspsInStatistics && n != 0) view.store.UpdateLspStatistics(-static_cast<int>(n));
    view.store.lspCount -= static_cast<int>(n);
}
