// The layer-2 emulations (DCE, SPB, TRILL) and the simulated topologies as
// the database core sees them: their circuit tables, the topology ranges
// that build their state, and the release of that state. Filled by the
// layer-2 and topology code; until then the layer-2 modes keep no state.
#include <algorithm>
#include <sstream>

#include "eISISLinkStateDB.h"
#include "eISISOwnLsp.h"
#include "eISISRouter.h"
#include "eISISSpbInstanceRecord.h"

std::vector<CircuitNeighborRecord*>* EISISLinkStateDB::GetLayer2CircuitTable(unsigned index)
{
    if (emulationMode == 1 && perVlanRecords != nullptr && index < kVlanCount && perVlanRecords[index] != nullptr) {
        return &perVlanRecords[index]->circuits;
    }
    if (emulationMode == 2 && spbInstance != nullptr) return &spbInstance->spbCircuits;
    return nullptr;
}

void EISISLinkStateDB::CleanupConfiguredMgroupPdus()
{
    // The own MGROUP PDUs go with their CLVs and handles, and their store
    // entries with them; the layer-2 records that named the handles start
    // afresh with the LSPs' cleanup.
    const size_t n = ownFragments.ownMgroupPdus.size();
    if (logger != nullptr && IsLogLevelEnabled(4)) {
        std::ostringstream text;
        text << "Cleaning up configured MGROUP-PDUs (maybe as part of rebuild): L2DB Size will be reduced from "
             << mgroupPduCount << " by " << n << "\n";
        Log(4, text);
    }
    for (EIsisOwnLsp* fragment : ownFragments.ownMgroupPdus) DropOwnMgroupFragment(fragment);
    ownFragments.ownMgroupPdus.clear();
    mgroupPduCount -= static_cast<int32_t>(n);
    dceMgroupBuilt = false;
}

void EISISLinkStateDB::DropOwnMgroupFragment(EIsisOwnLsp* fragment)
{
    for (EIsisClvHandle* handle : fragment->clvHandles) delete handle;
    fragment->clvHandles.clear();
    auto at = FindLsp(fragment->GetLspId(), true);
    if (at != lspStore.mgroupPduList.end()) lspStore.mgroupPduList.erase(at);
    delete fragment;
}

void EISISLinkStateDB::DropSystemMgroupPdus(const EIsisRouterId& systemId)
{
    auto first = std::lower_bound(ownFragments.ownMgroupPdus.begin(), ownFragments.ownMgroupPdus.end(),
                                  EIsisLspId(systemId, 0, 0),
                                  [](const EIsisOwnLsp* f, const EIsisLspId& id) { return f->GetLspId() < id; });
    auto last = first;
    while (last != ownFragments.ownMgroupPdus.end() && (*last)->GetLspId().GetSystemId() == systemId) {
        DropOwnMgroupFragment(*last);
        --mgroupPduCount;
        ++last;
    }
    ownFragments.ownMgroupPdus.erase(first, last);
}

// The own MGROUP PDU of DCE, when the database is built and when the router
// is configured again.
void EISISLinkStateDB::AddProtocolsSupportedClv(EISISRouter* router)
{
    if (router != nullptr && emulationMode == 1) AddDCEMgroupPduAndGrids(*router);
}

void EISISLinkStateDB::BuildOwnMgroupPdus(EISISRouter* router)
{
    if (router != nullptr && emulationMode == 1) AddDCEMgroupPduAndGrids(*router);
}

void EISISLinkStateDB::ForgetSystemHandles(const EIsisRouterId& systemId)
{
    ForgetCustomTlvCopies(systemId);
    if (spbInstance != nullptr) spbInstance->nodeClvHandles.erase(systemId);
}


void EISISLinkStateDB::ClearDCETopologies()
{
    if (perVlanRecords == nullptr) return;
    for (unsigned t = 0; t < kVlanCount; ++t) {
        if (perVlanRecords[t] == nullptr) continue;
        ReleaseCircuitRecords(perVlanRecords[t]->circuits);
        delete perVlanRecords[t];
        perVlanRecords[t] = nullptr;
    }
}

void EISISLinkStateDB::DestroyTRILLState()
{
    delete l2TopologyRanges;
    l2TopologyRanges = nullptr;
}
