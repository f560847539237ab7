// The SPB instance CLVs of the router as the SPB edits rebuild them, until
// the SPB instance code brings its own: the withdrawal takes the instance's
// capability CLVs out; the addition builds nothing.
#include "eISISLinkStateDB.h"
#include "eISISOwnLsp.h"
#include "eISISSpbInstanceRecord.h"

void EISISLinkStateDB::RemoveSPBInstanceClvs()
{
    if (spbInstance == nullptr) return;
    for (EIsisClvHandle* handle : spbInstance->capabilityClvHandles) {
        if (handle->IsFilled()) RemoveClv(handle, false, false);
        delete handle;
    }
    spbInstance->capabilityClvHandles.clear();
}

void EISISLinkStateDB::AddSPBInstanceClvs(const EISISRouter&) {}
