// What an emulated DCE, SPB or TRILL router says of itself in its own LSPs:
// capability CLVs (router capability 242, MT-aware capability 144) with
// nicknames, trees, tree roots and FTAGs (RFC 7176 2.3), the
// multi-topology CLVs (229), the SPB instance with its service identifiers
// (RFC 6329 16), and the state of the topology ranges they come from.
#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>

#include "eISISClvTE.h"
#include "eISISHandlerServices.h"
#include "eISISL2TopologyRanges.h"
#include "eISISLayer2Limits.h"
#include "eISISRouter.h"
#include "eISISSPBTopologyRanges.h"
#include "eISISServer.h"
#include "eISISSpbInstanceRecord.h"
#include "eIsisCircuits.h"
#include "eIsisClvHandle.h"
#include "eIsisContentRecords.h"
#include "eIsisDatabaseState.h"
#include "eIsisLayer2Records.h"
#include "eIsisLayer2View.h"
#include "eIsisNeighbours.h"
#include "eLSProtocolHandler.h"

namespace {

// Fixed parts of the capability CLVs: Router ID and flags; topology id.
constexpr uint32_t kRouterCapabilityFixed = 5;
constexpr uint32_t kMtCapabilityFixed = 2;
constexpr uint32_t kMtIdsPerClv = 126;
constexpr uint32_t kFtagEntryLength = 14;

uint16_t NonZero(uint16_t nickname) { return nickname == 0 ? 1 : nickname; }

// The topology ids of a layer-2 range: first + i x step, i below count.
// Ids past the 12-bit space index no topology slot: the walk stops there.
std::vector<uint16_t> RangeTopologyIds(const EISISL2TopologyRanges& range)
{
    std::vector<uint16_t> ids;
    uint32_t id = range.GetTopologyId();
    for (uint32_t i = 0; i < range.GetTopologyCount(); ++i, id += range.GetTopologyStep()) {
        if (id > IsisLayer2::kHighestTopologyId) break;
        ids.push_back(static_cast<uint16_t>(id));
    }
    return ids;
}

void CopyInterestedVlanRanges(const EISISL2TopologyRanges& range, EISISL2InterestedVLANRangesMap& copies,
                              std::map<const EISISL2InterestedVLANRanges*, EmProto_EComponentId>& ids)
{
    const auto& ranges = range.GetInterestedVlanRanges();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        const EISISL2InterestedVLANRanges* vlans = ranges.GetItem(it);
        if (vlans == nullptr) continue;
        const EISISL2InterestedVLANRanges* copy = copies.GetItem(copies.AddCopy(*vlans));
        if (copy != nullptr) vlans->GetIDPath(ids[copy]);
    }
}

}  // namespace

bool L2NicknameHigher(const L2NicknameEntry& a, const L2NicknameEntry& b)
{
    if (a.treeRootPriority != b.treeRootPriority) return a.treeRootPriority > b.treeRootPriority;
    if (a.systemId != b.systemId) return b.systemId < a.systemId;
    return a.nickname > b.nickname;
}

bool RBridgeOrder::operator()(const RBridgeEntry& a, const RBridgeEntry& b) const
{
    if (a.treeRootPriority != b.treeRootPriority) return a.treeRootPriority < b.treeRootPriority;
    if (a.systemId != b.systemId) return a.systemId < b.systemId;
    return a.nickname < b.nickname;
}

DCETopologyState::~DCETopologyState()
{
    for (InterestedVlanRangeRecord* record : interestedVlanRecords) {
        for (InterestedVlanPiece* piece : record->lspPieces) delete piece;
        for (InterestedVlanPiece* piece : record->mgroupPieces) delete piece;
        delete record;
    }
}

TRILLState::~TRILLState()
{
    for (InterestedVlanRangeRecord* record : interestedVlanRecords) {
        for (InterestedVlanPiece* piece : record->lspPieces) delete piece;
        delete record;
    }
}

L2RangeRecord::~L2RangeRecord()
{
    for (L2RangeItem* item : items) delete item;
}

// --- placement helpers ----------------------------------------------------------------------

EIsisClvHandle* EIsisLayer2Content::PlaceNewClv(const EIsisPseudonodeId& lsp, const EISISClvPtr& clv, bool isMgroup)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    auto* handle = new EIsisClvHandle;
    if (view.assembly.AddClvToLsp(lsp, handle, clv, isMgroup)) return handle;
    delete handle;
    return nullptr;
}

void EIsisLayer2Content::WithdrawPlacement(EIsisClvHandle*& placement, bool isMgroup)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (placement == nullptr) return;
    if (placement->IsFilled()) view.assembly.RemoveClv(placement, isMgroup, false);
    delete placement;
    placement = nullptr;
}

uint8_t EIsisLayer2Content::Layer2Nlpid() const
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (const auto* services = dynamic_cast<const EISISHandlerServices*>(view.handler)) {
        return services->GetGlobalSettings().layer2Nlpid;
    }
    const EISISServer* server = view.state.GetServer();
    return server != nullptr ? server->GetLayer2Nlpid() : 0;
}

void EIsisLayer2Content::ForgetLayer2Placements()
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    // The handles went with the fragments: the records naming them start
    // afresh. The election's outcome is no configuration: a root keeps its
    // role and the rebuild places its root CLV again.
    auto forgetVlanRecords = [](std::vector<InterestedVlanRangeRecord*>& records) {
        for (InterestedVlanRangeRecord* record : records) {
            for (InterestedVlanPiece* piece : record->lspPieces) delete piece;
            for (InterestedVlanPiece* piece : record->mgroupPieces) delete piece;
            delete record;
        }
        records.clear();
    };
    if (view.layer2Records.perVlanRecords != nullptr) {
        for (unsigned t = 0; t < EIsisLayer2Records::kVlanCount; ++t) {
            DCETopologyState* record = view.layer2Records.perVlanRecords[t];
            if (record == nullptr) continue;
            record->rootClvPlacement = nullptr;
            record->mtRootClvPlacement = nullptr;
            record->nicknameClvPlacement = nullptr;
            record->lspCapabilityPlacements.clear();
            record->lspMtCapabilityPlacements.clear();
            record->mgroupCapabilityPlacements.clear();
            record->mgroupMtCapabilityPlacements.clear();
            forgetVlanRecords(record->interestedVlanRecords);
        }
    }
    if (view.layer2Records.l2TopologyRanges != nullptr) {
        view.layer2Records.l2TopologyRanges->treeRootPlacement = nullptr;
        view.layer2Records.l2TopologyRanges->capabilityPlacements.clear();
        forgetVlanRecords(view.layer2Records.l2TopologyRanges->interestedVlanRecords);
    }
    if (view.spbInstance != nullptr) {
        view.spbInstance->capabilityClvHandles.clear();
        view.spbInstance->nodeClvHandles.clear();
    }
    view.contentRecords.mtClvHandles.clear();
    for (std::vector<L2RangeRecord*>* records :
         {&unicastMacRanges, &multicastMacRanges, &multicastIpv4Ranges, &multicastIpv6Ranges}) {
        for (L2RangeRecord* record : *records) delete record;
        records->clear();
    }
}

// --- new capability CLVs (RFC 7981, RFC 7176 2.3) ------------------------------------------------

EISISClvRouterCapability* EIsisLayer2Content::NewRouterCapabilityClv()
{
    auto* clv = new EISISClvRouterCapability;
    clv->routerId = routerCapabilityId;
    clv->flags = 0;
    return clv;
}

EISISClvMTAwareCapability* EIsisLayer2Content::NewMTCapabilityClv(uint16_t topologyId)
{
    auto* clv = new EISISClvMTAwareCapability;
    clv->topologyId = topologyId & 0xFFF;
    return clv;
}

void EIsisLayer2Content::RemoveSPBInstanceClvs()
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.spbInstance == nullptr) return;
    for (EIsisClvHandle*& placement : view.spbInstance->capabilityClvHandles) WithdrawPlacement(placement, false);
    view.spbInstance->capabilityClvHandles.clear();
}

// --- DCE broadcast root -----------------------------------------------------------------------

EISISClvField* EIsisLayer2Content::BuildBroadcastRootClv(uint16_t topologyId)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    DCETopologyState& r = *view.layer2Records.perVlanRecords[topologyId];
    const uint32_t n = r.treeCount;
    r.nextTreeNumber = 1;
    // The candidates, the trees and the FTAGs are those of this build only;
    // they replace the root's under lsdbLock once chosen.
    std::vector<L2NicknameEntry> candidates = r.ownNicknames;
    for (const auto& [system, list] : r.switchNicknames) candidates.insert(candidates.end(), list.begin(), list.end());
    std::stable_sort(candidates.begin(), candidates.end(), L2NicknameHigher);
    std::vector<uint16_t> treeRoots;
    std::map<uint16_t, EISISFTAGRecord> ftagTable;

    const bool mt = topologyId != 0;
    const uint32_t fixed = mt ? kMtCapabilityFixed : kRouterCapabilityFixed;
    // The root CLV holds its fixed part, the root identifiers (4 + 2 a tree)
    // and the FTAG entries (2 + 14 a tree): trees past what fits are not
    // announced.
    auto fits = [&](uint32_t trees) {
        uint32_t length = fixed + 4 + 2 * trees;
        if (r.ftagEnabled) length += 2 + kFtagEntryLength * trees;
        return length <= IsisLayer2::kMaxValue;
    };
    EISISSubClvRootIdentifier roots;
    EISISSubClvFTAG ftags;
    roots.startingTreeNumber = 1;
    uint32_t ftagNumber = r.ftagBase;
    auto take = [&](const L2NicknameEntry& c) {
        if (r.ftagEnabled) {
            EISISFTAGRecord entry;
            entry.ftagNumber = r.nextTreeNumber++;
            entry.systemId = view.ownSystemId;
            entry.nickname = c.nickname;
            entry.value = (ftagNumber++ & 0xFFFF) << 16;
            ftagTable[c.nickname] = entry;
            ftags.AddRecord(entry);
        }
        roots.nicknames.push_back(c.nickname);
    };
    if (!candidates.empty()) take(candidates.front());
    for (size_t i = 1; i < candidates.size() && roots.nicknames.size() < n; ++i) {
        if (!fits(static_cast<uint32_t>(roots.nicknames.size()) + 1)) {
            if (view.traces.IsLogLevelEnabled(IsisLayer2::kLevelLimits)) {
                std::ostringstream text;
                text << "Topology " << topologyId << ": " << roots.nicknames.size()
                     << " trees fill the root CLV, the others are not announced\n";
                view.traces.Log(IsisLayer2::kLevelLimits, text);
            }
            break;
        }
        take(candidates[i]);
        treeRoots.push_back(candidates[i].nickname);
    }
    view.store.LockLsdb();
    r.ftagTable.swap(ftagTable);
    r.broadcastRoot.trees.swap(treeRoots);
    r.broadcastRoot.nicknames.swap(candidates);
    view.store.UnlockLsdb();
    if (mt) {
        auto* clv = NewMTCapabilityClv(topologyId);
        clv->AddRootIdentifierMT(roots);
        if (r.ftagEnabled) {
            EISISSubClvFTAGMT mtFtags;
            mtFtags.records = ftags.records;
            clv->ftags.push_back(mtFtags);
        }
        return clv;
    }
    EISISClvRouterCapability* clv = NewRouterCapabilityClv();
    clv->rootIdentifiers.push_back(roots);
    if (r.ftagEnabled) clv->ftags.push_back(ftags);
    return clv;
}

void EIsisLayer2Content::AssumeBroadcastRoot(uint16_t topologyId)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    DCETopologyState& r = *view.layer2Records.perVlanRecords[topologyId];
    const EISISClvPtr clv = ShareClv(std::unique_ptr<EISISClvField>(BuildBroadcastRootClv(topologyId)));
    EIsisClvHandle*& placement = topologyId == 0 ? r.rootClvPlacement : r.mtRootClvPlacement;
    WithdrawPlacement(placement, false);
    placement = PlaceNewClv(EIsisPseudonodeId(view.ownSystemId, 0), clv, false);
    view.store.LockLsdb();
    r.broadcastRoot.selfIsRoot = true;
    view.store.UnlockLsdb();
}

void EIsisLayer2Content::RefreshBroadcastRootClv(uint16_t topologyId)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.layer2Records.perVlanRecords == nullptr || topologyId > IsisLayer2::kHighestTopologyId ||
        view.layer2Records.perVlanRecords[topologyId] == nullptr)
        return;
    if (!ReadDceTopologyFlags(topologyId).selfIsRoot) return;
    DCETopologyState& r = *view.layer2Records.perVlanRecords[topologyId];
    EIsisClvHandle* placement = topologyId == 0 ? r.rootClvPlacement : r.mtRootClvPlacement;
    const EISISClvPtr clv = ShareClv(std::unique_ptr<EISISClvField>(BuildBroadcastRootClv(topologyId)));
    if (placement != nullptr && placement->IsFilled()) view.assembly.ReplaceClv(placement, clv, false);
}

void EIsisLayer2Content::ResignBroadcastRoot(uint16_t topologyId)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (!ReadDceTopologyFlags(topologyId).selfIsRoot) return;
    DCETopologyState& r = *view.layer2Records.perVlanRecords[topologyId];
    r.nextTreeNumber = 1;
    WithdrawPlacement(topologyId == 0 ? r.rootClvPlacement : r.mtRootClvPlacement, false);
    view.store.LockLsdb();
    r.ftagTable.clear();
    r.broadcastRoot.selfIsRoot = false;
    view.store.UnlockLsdb();
}

EIsisLayer2Content::DceTopologyFlags EIsisLayer2Content::ReadDceTopologyFlags(uint16_t topologyId)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    DceTopologyFlags flags;
    if (view.layer2Records.perVlanRecords == nullptr || topologyId > IsisLayer2::kHighestTopologyId) return flags;
    const DCETopologyState* r = view.layer2Records.perVlanRecords[topologyId];
    if (r == nullptr) return flags;
    view.store.LockLsdb();
    flags.active = r->active;
    flags.selfIsRoot = r->broadcastRoot.selfIsRoot;
    view.store.UnlockLsdb();
    return flags;
}

void EIsisLayer2Content::RecordSwitchNicknames(std::vector<L2NicknameEntry>& entries, const EIsisRouterId& systemId,
                                               uint16_t topologyId)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    DCETopologyState& r = *view.layer2Records.perVlanRecords[topologyId];
    for (auto it = r.nicknameOwners.begin(); it != r.nicknameOwners.end();) {
        it = it->second.systemId == systemId ? r.nicknameOwners.erase(it) : std::next(it);
    }
    for (L2NicknameEntry& e : entries) {
        NicknameOwner& owner = r.nicknameOwners[e.nickname];
        owner.systemId = systemId;
        owner.treeRootPriority = e.treeRootPriority;
        e.systemId = systemId;
    }
    r.switchNicknames[systemId] = entries;
}

void EIsisLayer2Content::ForgetSwitchNicknames(const EIsisRouterId& systemId, uint16_t topologyId)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    DCETopologyState& r = *view.layer2Records.perVlanRecords[topologyId];
    auto& candidates = r.broadcastRoot.nicknames;
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&](const L2NicknameEntry& e) { return e.systemId == systemId; }),
                     candidates.end());
    for (auto it = r.nicknameOwners.begin(); it != r.nicknameOwners.end();) {
        it = it->second.systemId == systemId ? r.nicknameOwners.erase(it) : std::next(it);
    }
}

// --- TRILL topology and tree roots --------------------------------------------------------------

void EIsisLayer2Content::AddTRILLTopology(const EIsisRouterId& systemId, const EISISL2TopologyRanges& range)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    const uint16_t t = static_cast<uint16_t>(range.GetTopologyId());
    if (view.layer2Records.l2TopologyRanges != nullptr && view.layer2Records.l2TopologyRanges->configured) {
        if (view.traces.IsLogLevelEnabled(IsisLayer2::kLevelLimits)) {
            std::ostringstream text;
            text << "The Topology Id:" << t << " already present\n";
            view.traces.Log(IsisLayer2::kLevelLimits, text);
        }
        return;
    }
    // A new record is made whole before the reports can find it.
    TRILLState* made = view.layer2Records.l2TopologyRanges == nullptr ? new TRILLState : nullptr;
    TRILLState& state = made != nullptr ? *made : *view.layer2Records.l2TopologyRanges;
    state.topologyId = t;
    CopyInterestedVlanRanges(range, state.interestedVlanRanges, state.interestedVlanRangeIds);
    state.configured = true;
    view.store.LockLsdb();
    for (const EISISNicknameList& configured : range.GetNicknames()) {
        RBridgeEntry entry;
        entry.systemId = systemId;
        entry.nickname = NonZero(configured.GetNickname());
        entry.nicknamePriority = static_cast<uint8_t>(configured.GetPriority());
        entry.treeRootPriority = configured.GetTreeRootPriority();
        const bool taken = std::any_of(state.rbridges.begin(), state.rbridges.end(),
                                       [&](const RBridgeEntry& e) { return e.nickname == entry.nickname; });
        if (!taken) state.rbridges.insert(entry);
    }
    state.treeCount = static_cast<uint16_t>(range.GetTreeCount());
    if (made != nullptr) view.layer2Records.l2TopologyRanges = made;
    view.store.UnlockLsdb();
}

void EIsisLayer2Content::AddRBridge(const RBridgeEntry& entry)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.emulationMode != 3 || view.layer2Records.l2TopologyRanges == nullptr) return;
    view.layer2Records.l2TopologyRanges->rbridges.insert(entry);
}

void EIsisLayer2Content::UpdateTRILLTreeRootClv()
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.layer2Records.l2TopologyRanges == nullptr) return;
    TRILLState& state = *view.layer2Records.l2TopologyRanges;
    // What the CLV needs of the RBridge table is taken under lsdbLock; the
    // CLV is placed once the lock is let go.
    view.store.LockLsdb();
    const std::vector<RBridgeEntry> rbridges(state.rbridges.begin(), state.rbridges.end());
    const uint16_t treeCount = state.treeCount;
    view.store.UnlockLsdb();
    if (rbridges.empty()) {
        // No nickname left to root a tree: the CLV of the last set goes.
        WithdrawPlacement(state.treeRootPlacement, false);
        return;
    }
    const RBridgeEntry& highest = *rbridges.rbegin();
    if (highest.originSystemId != EIsisRouterId()) {
        // Another RBridge is the broadcast root.
        WithdrawPlacement(state.treeRootPlacement, false);
        return;
    }
    // RFC 7176 2.3.4: tree roots from tree 1 on; the highest entry roots
    // the first tree and is not listed. The CLV holds 5 + 4 + 2 a nickname.
    constexpr size_t kMaxRoots = (IsisLayer2::kMaxValue - kRouterCapabilityFixed - 4) / 2;
    EISISSubClvRootIdentifier roots;
    roots.startingTreeNumber = 1;
    const size_t wanted = treeCount > 0 ? treeCount - 1u : 0u;
    for (auto it = std::next(rbridges.rbegin()); it != rbridges.rend(); ++it) {
        if (roots.nicknames.size() >= wanted) break;
        if (roots.nicknames.size() == kMaxRoots) {
            if (view.traces.IsLogLevelEnabled(IsisLayer2::kLevelLimits)) {
                view.traces.LogText(
                    IsisLayer2::kLevelLimits,
                    IsisLayer2::Text(kMaxRoots, " tree roots fill the tree-root CLV, the others are not announced\n"));
            }
            break;
        }
        roots.nicknames.push_back(it->nickname);
    }
    EISISClvRouterCapability* capability = NewRouterCapabilityClv();
    capability->rootIdentifiers.push_back(roots);
    const EISISClvPtr clv = ShareClv(std::unique_ptr<EISISClvRouterCapability>(capability));
    if (state.treeRootPlacement != nullptr && state.treeRootPlacement->IsFilled() &&
        state.treeRootSystemId == highest.systemId) {
        view.assembly.ReplaceClv(state.treeRootPlacement, clv, false);
        return;
    }
    WithdrawPlacement(state.treeRootPlacement, false);
    state.treeRootPlacement = PlaceNewClv(EIsisPseudonodeId(highest.systemId, 0), clv, false);
    state.treeRootSystemId = highest.systemId;
}

// --- multi-topology CLVs and removal of DCE topologies ---------------------------------------

void EIsisLayer2Content::UpdateMultiTopologyClv(const EIsisPseudonodeId& lsp, bool removeFirst)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (!view.settings.multiTopologyEnabled && view.emulationMode != 2) return;
    if (removeFirst) {
        for (EIsisClvHandle*& placement : view.contentRecords.mtClvHandles) WithdrawPlacement(placement, false);
        view.contentRecords.mtClvHandles.clear();
    }
    std::unique_ptr<EISISClvMultiTopology> clv;
    auto place = [&] {
        if (EIsisClvHandle* placement = PlaceNewClv(lsp, ShareClv(std::move(clv)), false)) {
            view.contentRecords.mtClvHandles.push_back(placement);
        }
    };
    for (uint16_t id : view.contentRecords.topologyIds) {
        if (clv && clv->GetCount() == kMtIdsPerClv) place();
        if (!clv) clv = std::make_unique<EISISClvMultiTopology>();
        clv->AddTopologyId(id);
    }
    if (clv) place();
}

void EIsisLayer2Content::RemoveNicknameCapabilityClv(uint16_t topologyId)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.layer2Records.perVlanRecords == nullptr || topologyId > IsisLayer2::kHighestTopologyId ||
        view.layer2Records.perVlanRecords[topologyId] == nullptr)
        return;
    WithdrawPlacement(view.layer2Records.perVlanRecords[topologyId]->nicknameClvPlacement, false);
}

void EIsisLayer2Content::RemoveDCETopologyRange(const EIsisPseudonodeId& lsp, const EISISL2TopologyRanges& range)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.layer2Records.perVlanRecords == nullptr) return;
    for (uint16_t t : RangeTopologyIds(range)) {
        DCETopologyState* record = view.layer2Records.perVlanRecords[t];
        if (record == nullptr) {
            if (view.traces.IsLogLevelEnabled(IsisLayer2::kLevelLimits)) {
                view.traces.LogText(IsisLayer2::kLevelLimits,
                                    IsisLayer2::Text("The Topology Id:", t, " Not at all present\n"));
            }
            continue;
        }
        auto drop = [t](std::vector<uint16_t>& ids) { ids.erase(std::remove(ids.begin(), ids.end(), t), ids.end()); };
        drop(view.contentRecords.topologyIds);
        drop(view.layer2Records.previousCommonTopologies);
        UpdateMultiTopologyClv(lsp, true);
        if (std::find(view.layer2Records.receivedTopologies.begin(), view.layer2Records.receivedTopologies.end(), t) !=
            view.layer2Records.receivedTopologies.end()) {
            RemoveNicknameCapabilityClv(t);
        }
        auto withdrawAll = [this](EISISCapabilityPlacements& list, bool isMgroup) {
            for (EIsisClvHandle*& placement : list) WithdrawPlacement(placement, isMgroup);
            list.clear();
        };
        withdrawAll(t == 0 ? record->lspCapabilityPlacements : record->lspMtCapabilityPlacements, false);
        withdrawAll(t == 0 ? record->mgroupCapabilityPlacements : record->mgroupMtCapabilityPlacements, true);
        if (ReadDceTopologyFlags(t).selfIsRoot) {
            WithdrawPlacement(t == 0 ? record->rootClvPlacement : record->mtRootClvPlacement, false);
        }
        view.assembly.RemoveVlanNeighborClv(t);
        EIsisOwnLspAssembly::ReleaseCircuitRecords(record->circuits);
        // The reports find the record no more before it goes.
        view.store.LockLsdb();
        view.layer2Records.perVlanRecords[t] = nullptr;
        view.store.UnlockLsdb();
        delete record;
    }
}

// --- SPB (RFC 6329) --------------------------------------------------------------------------------

void EIsisLayer2Content::AddSPBTopologyRange(const EIsisRouterId&, const EISISSPBTopologyRanges& range)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    view.contentRecords.topologyIds.push_back(0);
    if (view.spbInstance != nullptr && view.spbInstance->rangeApplied) return;
    if (view.spbInstance != nullptr) {
        const auto& ranges = range.GetBaseVidRanges();
        for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
            if (const EISISSPBBaseVIDRange* vid = ranges.GetItem(it)) view.spbInstance->baseVidRanges.AddCopy(*vid);
        }
        view.spbInstance->mcidValues = {range.GetMcidName(), range.GetMcidDigest(), range.GetAuxMcidName(),
                                        range.GetAuxMcidDigest()};
        view.spbInstance->rangeApplied = true;
        return;
    }
    // The instance is made whole before the reports can find it.
    auto* made =
        new SpbInstanceRecord(static_cast<uint16_t>(range.GetTopologyId()), range.GetMcidName(), range.GetMcidDigest(),
                              range.GetAuxMcidName(), range.GetAuxMcidDigest(), range.GetBaseVidRanges());
    SpbInstanceRecord& spb = *made;
    spb.cistRootId = range.GetCistRootId();
    spb.cistExternalRootPathCost = range.GetCistExternalRootPathCost();
    spb.bridgePriority = static_cast<uint16_t>(range.GetBridgePriority());
    spb.spSourceId = range.GetSpSourceId() & 0xFFFFF;
    spb.linkMetric = range.GetLinkMetric();
    spb.numberOfPorts = static_cast<uint16_t>(range.GetNumberOfPorts());
    spb.portId = static_cast<uint16_t>(range.GetPortIdentifier());
    spb.vFlag = range.GetVFlag();
    for (auto it = spb.baseVidRanges.Begin(); it != spb.baseVidRanges.End(); ++it) {
        const EISISSPBBaseVIDRange* vid = spb.baseVidRanges.GetItem(it);
        if (vid == nullptr) continue;
        const int32_t index = vid->GetEctAlgorithmIndex();
        if (index < 0 || static_cast<size_t>(index) >= view.spbEctAlgorithms.size()) {
            // The 16 ECT algorithms of IEEE 802.1aq 28.12.3; another index
            // names none and the base VID keeps no ECT entry.
            if (view.traces.IsLogLevelEnabled(IsisLayer2::kLevelLimits)) {
                view.traces.LogText(IsisLayer2::kLevelLimits,
                                    IsisLayer2::Text("Base VID ", vid->GetBaseVid(), ": ECT algorithm index ", index,
                                                     " names no ECT algorithm\n"));
            }
            continue;
        }
        spb.ectByBaseVid[static_cast<uint16_t>(vid->GetBaseVid())] = view.spbEctAlgorithms[static_cast<size_t>(index)];
    }
    view.store.LockLsdb();
    view.spbInstance = made;
    view.store.UnlockLsdb();
}

void EIsisLayer2Content::AddSPBZerothLspClvs(const EISISRouter& router)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.spbInstance == nullptr) return;
    const EIsisPseudonodeId lsp(view.ownSystemId, 0);
    PlaceLayer2Protocols(lsp);
    auto topologies = std::make_unique<EISISClvMultiTopology>();
    topologies->AddTopologyId(view.spbInstance->mtId);
    PlaceNewClv(lsp, ShareClv(std::move(topologies)), false);
    PlaceHostName(lsp, router);
    AddSPBInstanceClvs(router);
}

void EIsisLayer2Content::PlaceLayer2Protocols(const EIsisPseudonodeId& lsp)
{
    auto protocols = std::make_unique<EISISClvProtocolSupported>();
    protocols->AddProtocol(Layer2Nlpid());
    PlaceNewClv(lsp, ShareClv(std::move(protocols)), false);
}

void EIsisLayer2Content::PlaceLspBufferSize(const EIsisPseudonodeId& lsp)
{
    if (!advertiseLspBufferSize) return;
    auto size = std::make_unique<EISISLSPBufferSize>();
    size->bufferSize = lspBufferSize;
    PlaceNewClv(lsp, ShareClv(std::move(size)), false);
}

void EIsisLayer2Content::PlaceHostName(const EIsisPseudonodeId& lsp, const EISISRouter& router)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (!router.IsHostNameEnabled() || router.GetHostName().empty()) return;
    auto clv = std::make_unique<EISISClvDynamicHostName>();
    clv->SetHostName(router.GetHostName());
    if (view.traces.IsLogLevelEnabled(IsisLayer2::kLevelChanges)) {
        view.traces.LogText(IsisLayer2::kLevelChanges,
                            IsisLayer2::Text("Adding host name ", router.GetHostName(), " in Lsp\n"));
    }
    PlaceNewClv(lsp, ShareClv(std::move(clv)), false);
}

void EIsisLayer2Content::AddSPBInstanceClvs(const EISISRouter&)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.spbInstance == nullptr) return;
    SpbInstanceRecord& spb = *view.spbInstance;
    const EIsisPseudonodeId lsp(view.ownSystemId, 0);
    using MtCapability = std::unique_ptr<EISISClvMTAwareCapability>;
    auto place = [&](MtCapability clv) {
        if (EIsisClvHandle* placement = PlaceNewClv(lsp, ShareClv(std::move(clv)), false)) {
            spb.capabilityClvHandles.push_back(placement);
        }
    };
    auto instance = [&] {
        EISISSPBMInstanceSubClv i;
        i.cistRootIdentifier = spb.cistRootId;
        i.cistExternalRootPathCost = spb.cistExternalRootPathCost;
        i.bridgePriority = spb.bridgePriority;
        i.vFlag = spb.vFlag;
        i.spSourceId = spb.spSourceId;
        i.numberOfTrees = static_cast<uint8_t>(spb.numberOfTrees);
        return i;
    };
    MtCapability c0(NewMTCapabilityClv(spb.mtId));
    if (spb.baseVidRanges.Size() == 0) {
        place(std::move(c0));
        return;
    }
    // VLAN tuples (8 bytes) in the instance sub-CLV (19 + its header) while
    // the CLV stays within 255 bytes; then a new CLV with a new instance.
    EISISSPBMInstanceSubClv current = instance();
    for (auto it = spb.baseVidRanges.Begin(); it != spb.baseVidRanges.End(); ++it) {
        const EISISSPBBaseVIDRange* vid = spb.baseVidRanges.GetItem(it);
        if (vid == nullptr) continue;
        if (c0->GetLength() + 2 + current.GetLength() + 8 > IsisLayer2::kMaxValue) {
            if (!current.vlanTuples.empty()) c0->spbmInstances.push_back(current);
            place(std::move(c0));
            c0.reset(NewMTCapabilityClv(spb.mtId));
            current = instance();
        }
        if (!vid->GetEnabled()) continue;
        EISISSPBMVlanTuple tuple;
        tuple.uFlag = vid->GetUFlag();
        const int32_t index = vid->GetEctAlgorithmIndex();
        if (index < 0 || static_cast<size_t>(index) >= view.spbEctAlgorithms.size()) {
            // No ECT algorithm to announce the base VID with: no tuple.
            view.traces.LogText(IsisLayer2::kLevelLimits,
                                IsisLayer2::Text("Base VID ", vid->GetBaseVid(), ": ECT algorithm index ", index,
                                                 " names no ECT algorithm\n"));
            continue;
        }
        tuple.ectAlgorithm = view.spbEctAlgorithms[static_cast<size_t>(index)];
        tuple.baseVid = static_cast<uint16_t>(vid->GetBaseVid() & 0xFFF);
        current.vlanTuples.push_back(tuple);
    }
    if (!current.vlanTuples.empty()) c0->spbmInstances.push_back(current);

    // Service identifiers (8 + 4 an I-SID with their header) in C0 while it
    // has room, then in CLVs that hold only service identifiers; a split
    // one goes on with its B-MAC and base VID in the next.
    MtCapability p;
    auto target = [&]() -> EISISClvMTAwareCapability& { return p ? *p : *c0; };
    auto next = [&] {
        place(p ? std::move(p) : std::move(c0));
        p.reset(NewMTCapabilityClv(spb.mtId));
    };
    for (auto it = spb.baseVidRanges.Begin(); it != spb.baseVidRanges.End(); ++it) {
        const EISISSPBBaseVIDRange* vid = spb.baseVidRanges.GetItem(it);
        if (vid == nullptr) continue;
        EISISSPBMServiceIdentifier service;
        service.bMac = vid->GetBMac();
        service.baseVid = static_cast<uint16_t>(vid->GetBaseVid() & 0xFFF);
        const EISISSPBMServiceIdentifier empty = service;
        const auto& isids = vid->GetISidRanges();
        if (isids.Size() == 0 && target().GetLength() + 2 + service.GetLength() > IsisLayer2::kMaxValue) next();
        for (auto jt = isids.Begin(); jt != isids.End(); ++jt) {
            const EISISSPBISidRanges* isid = isids.GetItem(jt);
            if (isid == nullptr) continue;
            if (target().GetLength() + 2 + service.GetLength() + 4 > IsisLayer2::kMaxValue) {
                if (!service.iSidEntries.empty()) target().serviceIdentifiers.push_back(service);
                next();
                service = empty;
            }
            if (!vid->GetEnabled() || !isid->IsEnabled()) continue;
            EISISSPBMISidEntry entry;
            entry.tFlag = isid->GetTBit();
            entry.rFlag = isid->GetRBit();
            entry.iSid = isid->GetIsid() & 0xFFFFFF;
            service.iSidEntries.push_back(entry);
        }
        target().serviceIdentifiers.push_back(service);
    }
    place(p ? std::move(p) : std::move(c0));
}

// --- DCE topologies of a layer-2 topology range ---------------------------------------------

void EIsisLayer2Content::AddDCETopologyRange(const EIsisPseudonodeId& lsp, const EISISL2TopologyRanges& range,
                                             bool announce)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.layer2Records.perVlanRecords == nullptr) return;
    const uint32_t last = range.GetTopologyId() + (range.GetTopologyCount() - 1) * range.GetTopologyStep();
    if (range.GetTopologyCount() != 0 && last > IsisLayer2::kHighestTopologyId &&
        view.traces.IsLogLevelEnabled(IsisLayer2::kLevelLimits)) {
        view.traces.LogText(IsisLayer2::kLevelLimits,
                            IsisLayer2::Text("The Topology Ids of the range run past ", IsisLayer2::kHighestTopologyId,
                                             ": those beyond are not added\n"));
    }
    auto ownEntry = [&](const EISISNicknameList& configured) {
        L2NicknameEntry e;
        e.systemId = view.ownSystemId;
        e.treeRootPriority = configured.GetTreeRootPriority();
        e.nicknamePriority = static_cast<uint8_t>(configured.GetPriority());
        e.nickname = NonZero(configured.GetNickname());
        return e;
    };
    for (uint16_t t : RangeTopologyIds(range)) {
        if (ReadDceTopologyFlags(t).active) {
            if (view.traces.IsLogLevelEnabled(IsisLayer2::kLevelLimits)) {
                view.traces.LogText(IsisLayer2::kLevelLimits,
                                    IsisLayer2::Text("The Topology Id:", t, " already present\n"));
            }
            continue;
        }
        DCETopologyState*& slot = view.layer2Records.perVlanRecords[t];
        // A new record is made whole before the reports can find it.
        const bool made = slot == nullptr;
        DCETopologyState* record = made ? new DCETopologyState : slot;
        record->topologyId = t;
        for (const EISISNicknameList& configured : range.GetNicknames()) {
            const L2NicknameEntry e = ownEntry(configured);
            const bool taken = std::any_of(record->ownNicknames.begin(), record->ownNicknames.end(),
                                           [&](const L2NicknameEntry& o) { return o.nickname == e.nickname; });
            // A new record takes each nickname once; an activated one takes
            // the range's list as it is.
            if (!made || !taken) record->ownNicknames.push_back(e);
        }
        CopyInterestedVlanRanges(range, record->interestedVlanRanges, record->interestedVlanRangeIds);
        record->treeCount = static_cast<uint16_t>(range.GetTreeCount());
        record->ftagBase = range.GetStartFtag();
        record->ftagEnabled = range.IsFtagEnabled();
        view.store.LockLsdb();
        record->active = true;
        record->broadcastRoot = DCEBroadcastRoot();
        slot = record;
        view.store.UnlockLsdb();
        view.contentRecords.topologyIds.push_back(t);
        if (!announce) continue;
        if (std::find(view.layer2Records.receivedTopologies.begin(), view.layer2Records.receivedTopologies.end(), t) !=
            view.layer2Records.receivedTopologies.end()) {
            for (auto& engine : view.circuits.stateMachines) {
                view.neighbours.AddISNeighbor(*engine, EIsisPseudonodeId(view.layer2Records.dceNeighbourSystemId, 0), t);
            }
        }
        AddDCENicknameClvs(lsp, t);
    }
}

// --- nickname CLVs and the zeroth LSP of DCE and TRILL ------------------------------------------

namespace {

// Nickname entries (5 bytes each) go into capability CLVs of one kind while
// the CLV with its nickname sub-CLV stays within 255 bytes, then the tree
// sub-CLV (8 bytes with its header).
template <class Clv, class Sub, class TreeSub>
void PackNicknames(const std::vector<EISISNickNameRecord>& entries, uint16_t treeCount,
                   const std::function<Clv*()>& make, const std::function<void(Clv*)>& place, Sub Clv::*nickSub,
                   TreeSub Clv::*treeSub)
{
    Clv* clv = make();
    std::vector<EISISNickNameRecord> list;
    auto attach = [&] {
        if (list.empty()) return;
        (clv->*nickSub).records = list;
        (clv->*nickSub).present = true;
        list.clear();
    };
    for (const EISISNickNameRecord& e : entries) {
        if (IsisLayer2::kMaxValue < clv->GetLength() + 5 * list.size() + 9) {
            attach();
            place(clv);
            clv = make();
        }
        list.push_back(e);
    }
    attach();
    if (clv->GetLength() + 8 > IsisLayer2::kMaxValue) {
        place(clv);
        clv = make();
    }
    (clv->*treeSub).treesToCompute = treeCount;
    (clv->*treeSub).maxTreesAbleToCompute = treeCount;
    (clv->*treeSub).treesToUse = treeCount;
    (clv->*treeSub).present = true;
    place(clv);
}

EISISNickNameRecord NicknameRecord(uint16_t nickname, uint8_t nicknamePriority, uint16_t treeRootPriority)
{
    EISISNickNameRecord r;
    r.nickname = nickname == 0 ? 1 : nickname;
    r.nicknamePriority = nicknamePriority;
    r.treeRootPriority = treeRootPriority;
    return r;
}

// Without a nickname of its own a switch announces nickname 1 at tree-root
// priority 255.
const EISISNickNameRecord kDefaultNickname = NicknameRecord(1, 1, 255);

}  // namespace

void EIsisLayer2Content::AddDCENicknameClvs(const EIsisPseudonodeId& lsp, uint16_t topologyId)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.layer2Records.perVlanRecords == nullptr || topologyId > IsisLayer2::kHighestTopologyId ||
        view.layer2Records.perVlanRecords[topologyId] == nullptr)
        return;
    DCETopologyState& r = *view.layer2Records.perVlanRecords[topologyId];
    // The router announces its own nicknames; those its grid nodes added to
    // the list are theirs to announce.
    std::vector<EISISNickNameRecord> entries;
    for (const L2NicknameEntry& e : r.ownNicknames) {
        if (e.systemId != view.ownSystemId) continue;
        entries.push_back(NicknameRecord(e.nickname, e.nicknamePriority, e.treeRootPriority));
    }
    if (entries.empty()) entries.push_back(kDefaultNickname);
    if (topologyId == 0) {
        PackNicknames<EISISClvRouterCapability>(
            entries, r.treeCount, [this] { return NewRouterCapabilityClv(); },
            [&](EISISClvRouterCapability* clv) {
                EIsisClvHandle* placement =
                    PlaceNewClv(lsp, ShareClv(std::unique_ptr<EISISClvRouterCapability>(clv)), false);
                if (placement != nullptr) r.lspCapabilityPlacements.push_back(placement);
            },
            &EISISClvRouterCapability::nickName, &EISISClvRouterCapability::tree);
    } else {
        PackNicknames<EISISClvMTAwareCapability>(
            entries, r.treeCount, [topologyId] { return NewMTCapabilityClv(topologyId); },
            [&](EISISClvMTAwareCapability* clv) {
                EIsisClvHandle* placement =
                    PlaceNewClv(lsp, ShareClv(std::unique_ptr<EISISClvMTAwareCapability>(clv)), false);
                if (placement != nullptr) r.lspMtCapabilityPlacements.push_back(placement);
            },
            &EISISClvMTAwareCapability::nickName, &EISISClvMTAwareCapability::tree);
    }
    for (auto it = r.interestedVlanRanges.Begin(); it != r.interestedVlanRanges.End(); ++it) {
        if (const EISISL2InterestedVLANRanges* vlans = r.interestedVlanRanges.GetItem(it)) {
            AddInterestedVlanRange(lsp, *vlans, topologyId);
        }
    }
}

void EIsisLayer2Content::AddTRILLNicknameClvs(const EIsisPseudonodeId& lsp)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.layer2Records.l2TopologyRanges == nullptr) return;
    TRILLState& state = *view.layer2Records.l2TopologyRanges;
    // Only the router's own entries: grid nodes and learned RBridges
    // announce theirs in their own LSPs.
    std::vector<EISISNickNameRecord> entries;
    view.store.LockLsdb();
    for (const RBridgeEntry& e : state.rbridges) {
        if (e.systemId != view.ownSystemId) continue;
        entries.push_back(NicknameRecord(e.nickname, e.nicknamePriority, e.treeRootPriority));
    }
    const uint16_t treeCount = state.treeCount;
    view.store.UnlockLsdb();
    if (entries.empty()) entries.push_back(kDefaultNickname);
    bool first = true;
    PackNicknames<EISISClvRouterCapability>(
        entries, treeCount,
        [&] {
            EISISClvRouterCapability* clv = NewRouterCapabilityClv();
            if (first) {
                first = false;
                view.traces.LogText(IsisLayer2::kLevelChanges, "Adding Trill Version 0\n");
                AddTrillVersionSubClv(*clv);
            }
            return clv;
        },
        [&](EISISClvRouterCapability* clv) {
            EIsisClvHandle* placement =
                PlaceNewClv(lsp, ShareClv(std::unique_ptr<EISISClvRouterCapability>(clv)), false);
            if (placement != nullptr) state.capabilityPlacements.push_back(placement);
        },
        &EISISClvRouterCapability::nickName, &EISISClvRouterCapability::tree);
    for (auto it = state.interestedVlanRanges.Begin(); it != state.interestedVlanRanges.End(); ++it) {
        if (const EISISL2InterestedVLANRanges* vlans = state.interestedVlanRanges.GetItem(it)) {
            AddInterestedVlanRange(lsp, *vlans, 0);
        }
    }
}

void EIsisLayer2Content::AddDCEZerothLspClvs(const EISISRouter& router)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    const EIsisPseudonodeId lsp(view.ownSystemId, 0);
    PlaceLayer2Protocols(lsp);
    UpdateMultiTopologyClv(lsp, false);
    PlaceHostName(lsp, router);
    const std::vector<uint16_t> ids = view.contentRecords.topologyIds;
    for (uint16_t id : ids) AddDCENicknameClvs(lsp, id);
}

void EIsisLayer2Content::AddTRILLZerothLspClvs(const EISISRouter& router)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    const EIsisPseudonodeId lsp(view.ownSystemId, 0);
    PlaceLayer2Protocols(lsp);
    PlaceHostName(lsp, router);
    PlaceLspBufferSize(lsp);
    AddTRILLNicknameClvs(lsp);
}

void EIsisLayer2Content::AddLayer2Contents(EISISRouter& router)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    switch (view.emulationMode) {
    case 1:
        AddDCEZerothLspClvs(router);
        AddRouterLayer2Grids(router);
        RestoreDCERootClvs();
        AddDCEMgroupPduAndGrids(router);
        break;
    case 2:
        AddSPBZerothLspClvs(router);
        AddRouterLayer2Grids(router);
        break;
    case 3: {
        AddTRILLZerothLspClvs(router);
        const EIsisPseudonodeId lsp(view.ownSystemId, 0);
        const auto& macs = router.GetUnicastMacRanges();
        for (auto it = macs.Begin(); it != macs.End(); ++it) {
            if (const EISISUnicastMacRange* range = macs.GetItem(it)) AddUnicastMacRange(lsp, *range);
        }
        AddGroupRanges(router, lsp, false);
        // The grid nodes' nicknames join the RBridges before the tree
        // roots are chosen.
        AddRouterLayer2Grids(router);
        UpdateTRILLTreeRootClv();
        break;
        }
        default: break;
        }
}

void EIsisLayer2Content::RestoreDCERootClvs()
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.layer2Records.perVlanRecords == nullptr) return;
    for (unsigned t = 0; t < EIsisLayer2Records::kVlanCount; ++t) {
        DCETopologyState* record = view.layer2Records.perVlanRecords[t];
        if (record == nullptr || !ReadDceTopologyFlags(static_cast<uint16_t>(t)).selfIsRoot) continue;
        const EIsisClvHandle* placement = t == 0 ? record->rootClvPlacement : record->mtRootClvPlacement;
        if (placement == nullptr) AssumeBroadcastRoot(static_cast<uint16_t>(t));
    }
}

void EIsisLayer2Content::SetLayer2RouterSettings(const EISISRouter& router)
{
    const EmProto_EBlob& id = router.GetTeRouterId();
    uint32_t value = 0;
    for (unsigned i = 0; i < 4 && i < id.GetSize(); ++i) value = value << 8 | id.GetData()[i];
    routerCapabilityId = value;
}
