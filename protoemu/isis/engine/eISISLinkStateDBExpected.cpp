// The expected-LSP table of a restarting or starting router (RFC 5306
// 3.4): the LSP IDs its neighbours' CSNPs announced, each until the LSP
// arrives or the lifetime announced for it has run out. The database is
// synchronised only once the table is empty.
#include <sstream>
#include <vector>

#include "eISISLinkStateDB.h"

namespace {

constexpr int kTraceExpected = 7;
constexpr int kExpectedLspRearmMs = 1000;

}  // namespace

void EISISLinkStateDB::AddExpectedLsp(const EIsisLspId& id, uint32_t sequenceNumber, uint16_t remainingLifetime)
{
    EmProto_EAutoLock held(expectedLspLock);
    // A second announcement keeps the first one's expiry.
    if (expectedLsps.count(id) != 0) return;
    // An LSP already here is not waited for, unless it is one of the
    // router's own systems': their copies must come back from the network.
    if (!HasLsp(id, false) && FindLsp(id, false) != lspList.end()) return;
    const uint32_t due = static_cast<uint32_t>(EGetTickCount()) + static_cast<uint32_t>(remainingLifetime) * 1000u;
    expectedLsps.emplace(id, sequenceNumber);
    if (IsLogLevelEnabled(kTraceExpected)) {
        std::ostringstream text;
        text << " Adding LSPID :  " << id.ToHexString() << " into Expected LSP Table" << "\n";
        Log(kTraceExpected, text);
    }
    expectedLspQueue.Schedule(due, id);
}

void EISISLinkStateDB::DeleteExpectedLsp(const EIsisLspId& id)
{
    EmProto_EAutoLock held(expectedLspLock);
    expectedLspQueue.Cancel(id);
    auto at = expectedLsps.find(id);
    if (at == expectedLsps.end()) return;
    if (IsLogLevelEnabled(kTraceExpected)) {
        std::ostringstream text;
        text << " Deleting LSPID :  " << id.ToHexString() << " from  Expected LSP Table" << "\n";
        Log(kTraceExpected, text);
    }
    expectedLsps.erase(at);
}

void EISISLinkStateDB::ExpectedLspTimerExpiry()
{
    {
        EmProto_EAutoLock held(expectedLspLock);
        std::vector<EIsisLspId> due;
        expectedLspQueue.PopDue(static_cast<uint32_t>(EGetTickCount()), due);
        for (const EIsisLspId& id : due) expectedLsps.erase(id);
    }
    StartTimer(expectedLspTimer, kTimerExpectedLsp, kExpectedLspRearmMs, nullptr, 1);
}

void EISISLinkStateDB::ClearExpectedLsps()
{
    EmProto_EAutoLock held(expectedLspLock);
    expectedLspQueue.Clear();
    expectedLsps.clear();
}
