// The layer-2 emulations (DCE, SPB, TRILL) and the simulated topologies as
// the database core sees them: their circuit tables, the topology ranges
// that build their state, and the release of that state. Filled by the
// layer-2 and topology code; until then the layer-2 modes keep no state.
#include "eISISLinkStateDB.h"
#include "eISISSpbInstanceRecord.h"

std::vector<CircuitNeighborRecord*>* EISISLinkStateDB::GetLayer2CircuitTable(unsigned index)
{
    if (emulationMode == 1 && perVlanRecords != nullptr && index < kVlanCount && perVlanRecords[index] != nullptr) {
        return &perVlanRecords[index]->circuits;
    }
    if (emulationMode == 2 && spbInstance != nullptr) return &spbInstance->spbCircuits;
    return nullptr;
}

void EISISLinkStateDB::CleanupConfiguredMgroupPdus() {}

void EISISLinkStateDB::AddProtocolsSupportedClv(EISISRouter*) {}

void EISISLinkStateDB::BuildOwnMgroupPdus(EISISRouter*) {}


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
