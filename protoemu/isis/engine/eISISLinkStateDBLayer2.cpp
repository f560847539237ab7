// The layer-2 emulations (DCE, SPB, TRILL) and the simulated topologies as
// the database core sees them: their circuit tables, the topology ranges
// that build their state, and the release of that state. Filled by the
// layer-2 and topology code; until then the layer-2 modes keep no state.
#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

#include "eISISOwnLsp.h"
#include "eISISRouter.h"
#include "eISISSpbInstanceRecord.h"
#include "eIsisCustomTlvs.h"
#include "eIsisLayer2Records.h"
#include "eIsisLayer2View.h"

std::vector<CircuitNeighborRecord*>* EIsisLayer2Content::GetLayer2CircuitTable(unsigned index)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.emulationMode == 1 && view.layer2Records.perVlanRecords != nullptr && index < EIsisLayer2Records::kVlanCount &&
        view.layer2Records.perVlanRecords[index] != nullptr) {
        return &view.layer2Records.perVlanRecords[index]->circuits;
    }
    if (view.emulationMode == 2 && view.spbInstance != nullptr) return &view.spbInstance->spbCircuits;
    return nullptr;
}

void EIsisLayer2Content::CleanupConfiguredMgroupPdus()
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    // The own MGROUP PDUs go with their CLVs and handles, and their store
    // entries with them; the layer-2 records that named the handles start
    // afresh with the LSPs' cleanup.
    const size_t n = view.store.ownFragments.ownMgroupPdus.size();
    if (view.traces.logger != nullptr && view.traces.IsLogLevelEnabled(4)) {
        std::ostringstream text;
        text << "Cleaning up configured MGROUP-PDUs (maybe as part of rebuild): L2DB Size will be reduced from "
             << view.store.mgroupPduCount << " by " << n << "\n";
        view.traces.Log(4, text);
    }
    for (EIsisOwnLsp* fragment : view.store.ownFragments.ownMgroupPdus) DropOwnMgroupFragment(fragment);
    view.store.ownFragments.ownMgroupPdus.clear();
    view.store.mgroupPduCount -= static_cast<int32_t>(n);
    dceMgroupBuilt = false;
}

void EIsisLayer2Content::DropOwnMgroupFragment(EIsisOwnLsp* fragment)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    for (EIsisClvHandle* handle : fragment->clvHandles) delete handle;
    fragment->clvHandles.clear();
    auto at = view.store.FindLsp(fragment->GetLspId(), true);
    if (at != view.store.lspStore.mgroupPduList.end()) view.store.lspStore.mgroupPduList.erase(at);
    delete fragment;
}

void EIsisLayer2Content::DropSystemMgroupPdus(const EIsisRouterId& systemId)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    auto first = std::lower_bound(view.store.ownFragments.ownMgroupPdus.begin(),
                                  view.store.ownFragments.ownMgroupPdus.end(), EIsisLspId(systemId, 0, 0),
                                  [](const EIsisOwnLsp* f, const EIsisLspId& id) { return f->GetLspId() < id; });
    auto last = first;
    while (last != view.store.ownFragments.ownMgroupPdus.end() && (*last)->GetLspId().GetSystemId() == systemId) {
        DropOwnMgroupFragment(*last);
        --view.store.mgroupPduCount;
        ++last;
    }
    view.store.ownFragments.ownMgroupPdus.erase(first, last);
}

// The own MGROUP PDU of DCE, when the database is built and when the router
// is configured again.
void EIsisLayer2Content::AddProtocolsSupportedClv(EISISRouter* router)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (router != nullptr && view.emulationMode == 1) AddDCEMgroupPduAndGrids(*router);
}

void EIsisLayer2Content::BuildOwnMgroupPdus(EISISRouter* router)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (router != nullptr && view.emulationMode == 1) AddDCEMgroupPduAndGrids(*router);
}

void EIsisLayer2Content::ForgetSystemHandles(const EIsisRouterId& systemId)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    view.customTlvs.ForgetCustomTlvCopies(systemId);
    if (view.spbInstance != nullptr) view.spbInstance->nodeClvHandles.erase(systemId);
}

void EIsisLayer2Content::ClearDCETopologies()
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.layer2Records.perVlanRecords == nullptr) return;
    // The reports find the records no more before they go.
    std::vector<DCETopologyState*> gone;
    view.store.LockLsdb();
    for (unsigned t = 0; t < EIsisLayer2Records::kVlanCount; ++t) {
        if (view.layer2Records.perVlanRecords[t] == nullptr) continue;
        gone.push_back(view.layer2Records.perVlanRecords[t]);
        view.layer2Records.perVlanRecords[t] = nullptr;
    }
    view.store.UnlockLsdb();
    for (DCETopologyState* record : gone) {
        EIsisOwnLspAssembly::ReleaseCircuitRecords(record->circuits);
        delete record;
    }
}

void EIsisLayer2Content::DestroyTRILLState()
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    view.store.LockLsdb();
    TRILLState* gone = std::exchange(view.layer2Records.l2TopologyRanges, nullptr);
    view.store.UnlockLsdb();
    delete gone;
}
