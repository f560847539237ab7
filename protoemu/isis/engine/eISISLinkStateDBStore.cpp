// The LSP stores of the database: every LSP (and MGROUP PDU) of the level
// by LSP identifier, the comparison of two copies, the LSP and group
// statistics they feed, and flooding an entry to the circuits.
#include <algorithm>
#include <sstream>

#include "eISISEngineShared.h"
#include "eISISL2Grid.h"
#include "eIsisCircuits.h"
#include "eIsisDatabaseCalls.h"
#include "eIsisCircuitRecords.h"
#include "eIsisDatabaseState.h"
#include "eIsisFloodingView.h"
#include "eIsisOwnPdus.h"
#include "eIsisSnps.h"
#include "eISISNetworkTopology.h"
#include "eISISRouter.h"
#include "eISISSPBMNetworkRange.h"
#include "eISISStatistics.h"
#include "eStatList.h"
#include "eTrace.h"

namespace {

constexpr int32_t kMsPerSecond = 1000;

// Whether the PDU's remaining lifetime reads 0 now (a purge, or a copy
// whose time has run out), as GetRemainingLifetime() would say. Mostly
// the cheap tick settles it: the exact tick lies at most `lag` after it,
// and a whole second left at both ends (or none at the cheap one) is the
// answer at the exact tick too. Only within a second of the end is the
// exact clock read.
struct CoarseNow {
    int32_t tick;
    int32_t lag;
};

CoarseNow ReadCoarseNow()
{
    CoarseNow now{0, 0};
    now.tick = EGetCoarseTickCount(now.lag);
    return now;
}

bool LifetimeIsOver(const EISISBaseLinkState& pdu, const CoarseNow& now)
{
    if (pdu.GetChecksum() == 0) return true;
    const int32_t most = ETickDiff(pdu.GetExpiryInstant(), now.tick);
    if (most < kMsPerSecond) return true;
    if (ETickDiff(most, now.lag) >= kMsPerSecond) return false;
    return pdu.GetRemainingLifetime() == 0;
}

// Learned-group statistics of the handler's list and of the engines.
constexpr int32_t kStatMacGroups = 11;
constexpr int32_t kStatIpv4Groups = 12;
constexpr int32_t kStatIpv6Groups = 13;
constexpr int kEngineStatUnicastMacs = 45;
constexpr int kEngineStatMacGroups = 33;
constexpr int kEngineStatIpv4Groups = 34;
constexpr int kEngineStatIpv6Groups = 35;

// Every node of a grid-shaped range, row by row.
template <class Grid>
void AddGridSystems(const Grid& grid, std::set<EIsisRouterId>& out)
{
    for (uint32_t r = 1; r <= grid.GetRows(); ++r) {
        for (uint32_t c = 1; c <= grid.GetColumns(); ++c) out.insert(grid.GetNodeSystemId(r, c));
    }
}

template <class List, class Fn>
void ForEachItem(const List& list, Fn fn)
{
    for (auto it = list.Begin(); it != list.End(); ++it) {
        if (const auto* item = list.GetItem(it)) fn(*item);
    }
}

}  // namespace

EIsisStoredLsps::~EIsisStoredLsps()
{
    delete m_view;
}

const EIsisFloodingView& EIsisStoredLsps::View()
{
    if (m_view == nullptr) m_view = new EIsisFloodingView(FloodingViewOf(db));
    return *m_view;
}

std::vector<EIsisLSP>::iterator EIsisStoredLsps::LowerBoundByLspId(std::vector<EIsisLSP>::iterator first,
                                                                   std::vector<EIsisLSP>::iterator last,
                                                                   const EIsisLspId& id)
{
    return EIsisLspStore::LowerBound(first, last, id);
}

std::vector<EIsisLSP>::iterator EIsisStoredLsps::UpperBoundByLspId(std::vector<EIsisLSP>::iterator first,
                                                                   std::vector<EIsisLSP>::iterator last,
                                                                   const EIsisLspId& id)
{
    return EIsisLspStore::UpperBound(first, last, id);
}

std::vector<EIsisLSP>::iterator EIsisStoredLsps::FindLsp(const EIsisLspId& id, bool isMgroup)
{
    return lspStore.Find(id, isMgroup);
}

bool EIsisStoredLsps::HasLsp(const EIsisLspId& id, bool isMgroup)
{
    return ownFragments.HasSystem(id, isMgroup);
}

bool EIsisStoredLsps::FindLspInfo(const EIsisLspId& id, EIsisOwnFragments::List::iterator& out, bool isMgroup)
{
    return ownFragments.Find(id, out, isMgroup);
}

std::vector<EIsisLSP>::iterator EIsisStoredLsps::InsertLsp(const EIsisLSP& entry, bool isMgroup)
{
    std::vector<EIsisLSP>& store = GetStore(isMgroup);
    const EIsisLspId& id = entry.GetLspId();
    auto it = LowerBoundByLspId(store.begin(), store.end(), id);
    if (it != store.end() && it->EqualsLspId(id)) {
        *it = entry;
        return it;
    }
    it = store.insert(it, entry);
    CountStoreChange(isMgroup, 1);
    return it;
}

bool EIsisStoredLsps::RemoveLsp(const EIsisLspId& id, bool isMgroup)
{
    std::vector<EIsisLSP>& store = GetStore(isMgroup);
    auto it = FindLsp(id, isMgroup);
    if (it == store.end()) {
        return false;
    }
    store.erase(it);
    CountStoreChange(isMgroup, -1);
    return true;
}

void EIsisStoredLsps::CountStoreChange(bool isMgroup, int32_t delta)
{
    int32_t& count = isMgroup ? mgroupPduCount : lspCount;
    // Counted always; a configuration event publishes its net change once.
    count += delta;
    if (countLspsInStatistics) UpdateLspStatistics(delta);
}

int EIsisStoredLsps::CompareLsp(const EIsisLSP& a, const EIsisLSP& b)
{
    // ISO 10589 7.3.16.1: the higher sequence number is newer; with equal
    // numbers a copy whose lifetime has run out (a purge) is newer.
    const uint32_t sa = a.GetSequenceNumber();
    const uint32_t sb = b.GetSequenceNumber();
    if (sa != sb) {
        return sa > sb ? kFirstNewer : kSecondNewer;
    }
    const CoarseNow now = ReadCoarseNow();
    const bool aPurged = LifetimeIsOver(*a.GetPdu(), now);
    const bool bPurged = LifetimeIsOver(*b.GetPdu(), now);
    if (aPurged == bPurged) {
        return kSame;
    }
    return aPurged ? kFirstNewer : kSecondNewer;
}

EIsisLSP EIsisStoredLsps::TransmitLookup(const EIsisLspId& id, bool isMgroup)
{
    const EIsisFloodingView& view = View();
    auto it = FindLsp(id, isMgroup);
    if (it == GetStore(isMgroup).end()) {
        return EIsisLSP();
    }
    // An own LSP changed since its last transmission goes out with the next
    // sequence number (ISO 10589 7.3.16.2).
    if (!it->encoded) {
        view.ownPdus.RegenerateLsp(*it, view.state.scratchBlob, isMgroup);
    }
    return *it;
}

EIsisLSP EIsisStoredLsps::GetLspForTransmit(const EIsisLspId& id)
{
    return TransmitLookup(id, false);
}

EIsisLSP EIsisStoredLsps::GetMgroupLspForTransmit(const EIsisLspId& id)
{
    return TransmitLookup(id, true);
}

void EIsisStoredLsps::ReadConfiguredSystems()
{
    const EIsisFloodingView& view = View();
    configuredSystems.clear();
    configuredSystems.insert(view.ownSystemId);
    IsisConfigReadLock guard(view.state.port);
    if (const EISISRouter* router = view.state.FindRouter(2)) {
        ForEachItem(router->GetNetworkTopologies(), [&](const EISISNetworkTopology& topology) {
            ForEachItem(topology.GetNodes(), [&](const EISISNetworkTopologyNode& node) {
                if (node.GetData() != nullptr) configuredSystems.insert(node.GetData()->GetSystemId());
            });
        });
        ForEachItem(router->GetGrids(), [&](const EIsisGrid& grid) { AddGridSystems(grid, configuredSystems); });
        ForEachItem(router->GetL2Grids(), [&](const EISISL2Grid& grid) { AddGridSystems(grid, configuredSystems); });
        ForEachItem(router->GetSPBMNetworkRanges(),
                    [&](const EISISSPBMNetworkRange& range) { AddGridSystems(range, configuredSystems); });
    }
    configuredSystemsRead = true;
}

bool EIsisStoredLsps::IsOwnSystem(const EIsisLspId& id, bool isMgroup, bool mayRead)
{
    if (HasLsp(id, isMgroup)) return true;
    if (!configuredSystemsRead && mayRead) ReadConfiguredSystems();
    return configuredSystems.count(id.GetSystemId()) != 0;
}

std::vector<CircuitNeighborRecord*>* EIsisStoredLsps::GetCircuitTable(unsigned index)
{
    const EIsisFloodingView& view = View();
    if (view.emulationMode == 0) {
        return index == 0 ? &view.circuitRecords.circuits : index == 1 ? &view.circuitRecords.mtCircuits : nullptr;
    }
    return view.layer2.GetLayer2CircuitTable(index);
}

void EIsisStoredLsps::FloodLsp(EIsisLSP& lsp, bool isMgroup)
{
    const EIsisFloodingView& view = View();
    // Flooding to every circuit of the level (ISO 10589 7.3.15.1); the
    // layer-2 modes flood on the circuits of their base topology.
    if (std::vector<CircuitNeighborRecord*>* table = GetCircuitTable(0)) {
        for (CircuitNeighborRecord* record : *table) {
            if (EISISStateMachine* circuit = record != nullptr ? view.circuits.CircuitOf(*record) : nullptr) {
                view.calls.ChangeFlag(*circuit, EIsisSnps::kSetSrm, lsp, isMgroup);
            }
        }
    }
    // An own pseudonode LSP goes out on the LAN it stands for, in every
    // change, refresh and purge, whatever the tables hold: the DIS is
    // elected before the router's own LSP names the LAN, and it is that
    // entry that puts the circuit into them (ISO 10589 7.3.8).
    const EIsisPseudonodeId originator = lsp.GetLspId().GetPseudonodeId();
    if (isMgroup || originator.GetCircuit() == 0 || originator.GetSystemId() != view.ownSystemId) return;
    view.circuits.SetSrmOnCircuitsOfLan(originator, lsp, isMgroup);
}

bool EIsisStoredLsps::FloodReachesNoCircuit(const EIsisLSP& lsp, bool isMgroup)
{
    const EIsisFloodingView& view = View();
    // The circuits and the LAN of FloodLsp above.
    if (std::vector<CircuitNeighborRecord*>* table = GetCircuitTable(0)) {
        for (const CircuitNeighborRecord* record : *table) {
            if (record != nullptr && view.circuits.CircuitOf(*record) != nullptr) return false;
        }
    }
    const EIsisPseudonodeId originator = lsp.GetLspId().GetPseudonodeId();
    return isMgroup || originator.GetCircuit() == 0 || originator.GetSystemId() != view.ownSystemId;
}

void EIsisStoredLsps::FloodAllLsps()
{
    for (EIsisLSP& lsp : lspStore.lspList) {
        FloodLsp(lsp, false);
    }
}

bool EIsisStoredLsps::IsLspListOrdered(bool isMgroup)
{
    const EIsisFloodingView& view = View();
    for (EIsisOwnLsp* fragment : GetOwnList(isMgroup)) {
        const EISISBaseLinkState* pdu = view.assembly.LspEntryOf(fragment).GetPdu();
        if (pdu == nullptr) continue;
        const auto& clvs = pdu->GetClvs();
        const auto unordered = std::adjacent_find(clvs.begin(), clvs.end(), [](const EISISClvPtr& a, const EISISClvPtr& b) {
            return b->GetOrderRank() < a->GetOrderRank();
        });
        if (unordered != clvs.end()) {
            return false;
        }
    }
    return true;
}

void EIsisStoredLsps::UpdateLspStatistics(int32_t delta)
{
    const EIsisFloodingView& view = View();
    AddToIsisStatList(view.state.statList, view.level == 1 ? EIsisDatabaseState::kStatL1Lsps : EIsisDatabaseState::kStatL2Lsps,
                      delta);
    if (view.circuits.stateMachines.empty()) {
        (view.level == 1 ? pendingL1LspCount : pendingL2LspCount) += delta;
        return;
    }
    view.circuits.AddToCircuitStatistics(view.level == 1 ? EIsisDatabaseState::kEngineStatL1Lsps : EIsisDatabaseState::kEngineStatL2Lsps,
                              delta);
}

void EIsisStoredLsps::UpdateGroupStatistics(const EISISBaseLinkState& pdu, int kind)
{
    const EIsisFloodingView& view = View();
    // The counts are 8 bits wide: a PDU contributes its counts modulo 256,
    // the same when it is counted and when it is uncounted.
    const EISISGroupRecordCounts counts = CountGroupRecords(pdu, view.emulationMode == 3);
    const int32_t sign = kind == 1 ? 1 : -1;
    AddToIsisStatList(view.state.statList, kStatMacGroups, sign * counts.macGroups);
    AddToIsisStatList(view.state.statList, kStatIpv4Groups, sign * counts.ipv4Groups);
    AddToIsisStatList(view.state.statList, kStatIpv6Groups, sign * counts.ipv6Groups);
    view.circuits.AddToCircuitStatistics({{kEngineStatUnicastMacs, sign * counts.unicastMacs},
                               {kEngineStatMacGroups, sign * counts.macGroups},
                               {kEngineStatIpv4Groups, sign * counts.ipv4Groups},
                               {kEngineStatIpv6Groups, sign * counts.ipv6Groups}});
}
