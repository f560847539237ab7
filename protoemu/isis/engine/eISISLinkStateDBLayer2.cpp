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

std::vector<CircuitNeighborRecord*>* EIsisLayer2Content::GetLayer2CircuitTable(unsigned index)
{
    if (db.emulationMode == 1 && db.perVlanRecords != nullptr && index < EISISLinkStateDB::kVlanCount &&
        db.perVlanRecords[index] != nullptr) {
        return &db.perVlanRecords[index]->circuits;
    }
    if (db.emulationMode == 2 && db.spbInstance != nullptr) return &db.spbInstance->spbCircuits;
    return nullptr;
}

void EIsisLayer2Content::CleanupConfiguredMgroupPdus()
{
    // The own MGROUP PDUs go with their CLVs and handles, and their store
    // entries with them; the layer-2 records that named the handles start
    // afresh with the LSPs' cleanup.
    const size_t n = db.ownFragments.ownMgroupPdus.size();
    if (db.logger != nullptr && db.IsLogLevelEnabled(4)) {
        std::ostringstream text;
        text << "Cleaning up configured MGROUP-PDUs (maybe as part of rebuild): L2DB Size will be reduced from "
             << db.mgroupPduCount << " by " << n << "\n";
        db.Log(4, text);
    }
    for (EIsisOwnLsp* fragment : db.ownFragments.ownMgroupPdus) DropOwnMgroupFragment(fragment);
    db.ownFragments.ownMgroupPdus.clear();
    db.mgroupPduCount -= static_cast<int32_t>(n);
    dceMgroupBuilt = false;
}

void EIsisLayer2Content::DropOwnMgroupFragment(EIsisOwnLsp* fragment)
{
    for (EIsisClvHandle* handle : fragment->clvHandles) delete handle;
    fragment->clvHandles.clear();
    auto at = db.FindLsp(fragment->GetLspId(), true);
    if (at != db.lspStore.mgroupPduList.end()) db.lspStore.mgroupPduList.erase(at);
    delete fragment;
}

void EIsisLayer2Content::DropSystemMgroupPdus(const EIsisRouterId& systemId)
{
    auto first = std::lower_bound(db.ownFragments.ownMgroupPdus.begin(), db.ownFragments.ownMgroupPdus.end(),
                                  EIsisLspId(systemId, 0, 0),
                                  [](const EIsisOwnLsp* f, const EIsisLspId& id) { return f->GetLspId() < id; });
    auto last = first;
    while (last != db.ownFragments.ownMgroupPdus.end() && (*last)->GetLspId().GetSystemId() == systemId) {
        DropOwnMgroupFragment(*last);
        --db.mgroupPduCount;
        ++last;
    }
    db.ownFragments.ownMgroupPdus.erase(first, last);
}

// The own MGROUP PDU of DCE, when the database is built and when the router
// is configured again.
void EIsisLayer2Content::AddProtocolsSupportedClv(EISISRouter* router)
{
    if (router != nullptr && db.emulationMode == 1) AddDCEMgroupPduAndGrids(*router);
}

void EIsisLayer2Content::BuildOwnMgroupPdus(EISISRouter* router)
{
    if (router != nullptr && db.emulationMode == 1) AddDCEMgroupPduAndGrids(*router);
}

void EIsisLayer2Content::ForgetSystemHandles(const EIsisRouterId& systemId)
{
    db.ForgetCustomTlvCopies(systemId);
    if (db.spbInstance != nullptr) db.spbInstance->nodeClvHandles.erase(systemId);
}

void EIsisLayer2Content::ClearDCETopologies()
{
    if (db.perVlanRecords == nullptr) return;
    for (unsigned t = 0; t < EISISLinkStateDB::kVlanCount; ++t) {
        if (db.perVlanRecords[t] == nullptr) continue;
        EISISLinkStateDB::ReleaseCircuitRecords(db.perVlanRecords[t]->circuits);
        delete db.perVlanRecords[t];
        db.perVlanRecords[t] = nullptr;
    }
}

void EIsisLayer2Content::DestroyTRILLState()
{
    delete db.l2TopologyRanges;
    db.l2TopologyRanges = nullptr;
}
