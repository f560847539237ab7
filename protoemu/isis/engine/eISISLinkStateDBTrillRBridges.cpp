// The RBridges of a TRILL campus as their LSPs announce them (RFC 6325
// 3.7, RFC 7176 2.3.2): each new RBridge counted once, the nicknames an
// LSP announces replacing those it announced before, a nickname another
// entry already holds refused, the tree roots derived again; and what a
// removed or purged LSP announced forgotten.
#include <algorithm>
#include <sstream>

#include "eISISClvRouterCap.h"
#include "eISISLayer2State.h"
#include "eISISStatistics.h"
#include "eIsisCircuits.h"
#include "eIsisDatabaseState.h"
#include "eIsisLayer2Records.h"
#include "eIsisLayer2View.h"
#include "ePort.h"
#include "ePortable.h"
#include "eStatList.h"

namespace {

constexpr int32_t kStatRBridgesLearned = 10;
constexpr int kEngineStatRBridgesLearned = 32;
constexpr int kConflictTraceLevel = 7;

}  // namespace

void EIsisLayer2Content::CountLearnedRBridges(int32_t delta)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.state.port != nullptr) {
        IsisPortStatsNode& node = IsisPortStatsNode::ForPort(view.state.port->GetPortNumber());
        if (node.IsEnabled() && node.HasNode()) node.AddToCounter(IsisPortStatsNode::kRBridgesLearned, delta);
    }
    if (view.state.routerStatsEnabled && view.state.routerStatsNode && view.state.routerStatsNode->HasNode() &&
        view.state.routerStatsNode->GetLevel() == 1) {
        view.state.routerStatsNode->AddToCounter(IsisRouterStatsNode::kRBridgesLearned, delta);
    }
    if (view.state.statList != nullptr) {
        if (delta > 0) {
            view.state.statList->IncrementStat(kStatRBridgesLearned, delta);
        } else {
            view.state.statList->DecrementStat(kStatRBridgesLearned, -delta);
        }
    }
    view.circuits.AddToCircuitStatistics(kEngineStatRBridgesLearned, delta);
    view.layer2Records.nicknameCount += delta;
}

void EIsisLayer2Content::LearnTRILLRBridges([[maybe_unused]] const EIsisStoredLsps& store,
                                            const EISISBaseLinkState& pdu)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.emulationMode != 3 || view.layer2Records.l2TopologyRanges == nullptr) return;
    TRILLState& state = *view.layer2Records.l2TopologyRanges;
    const EIsisRouterId source = pdu.GetLspId().GetSystemId();
    const EIsisLspId id = pdu.GetLspId();
    if (state.knownRBridges.emplace(source, std::map<uint8_t, uint32_t>()).second) CountLearnedRBridges(1);
    // What this LSP announced before goes first: a new copy keeping its
    // nicknames does not conflict with itself.
    for (auto it = state.rbridges.begin(); it != state.rbridges.end();) {
        it = it->lspId == id && it->receivedTime != 0 ? state.rbridges.erase(it) : std::next(it);
    }
    const uint32_t now = static_cast<uint32_t>(EGetTickCount());
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        if (clv->GetType() != EISISClvRows::CodeOf<EISISClvRouterCapability>()) continue;
        const auto* capability = dynamic_cast<const EISISClvRouterCapability*>(clv.Get());
        if (capability == nullptr || !capability->nickName.present) continue;
        for (const EISISNickNameRecord& announced : capability->nickName.records) {
            RBridgeEntry entry;
            entry.systemId = source;
            entry.originSystemId = source;
            entry.treeRootPriority = announced.treeRootPriority;
            entry.nickname = announced.nickname;
            entry.nicknamePriority = announced.nicknamePriority;
            entry.lspId = id;
            entry.receivedTime = now == 0 ? 1 : now;
            entry.sequenceNumber = pdu.GetSequenceNumber();
            const auto holder = std::find_if(state.rbridges.begin(), state.rbridges.end(),
                                             [&](const RBridgeEntry& e) { return e.nickname == entry.nickname; });
            if (holder == state.rbridges.end()) {
                AddRBridge(entry);
                continue;
            }
            // The first holder keeps a nickname, whoever announces it later.
            if (view.traces.IsLogLevelEnabled(kConflictTraceLevel)) {
                std::ostringstream text;
                text << "Conflicting NickName From: Router = " << holder->systemId.ToHexString()
                     << " With Router = " << source.ToHexString() << " NickName = " << entry.nickname << "\n";
                view.traces.Log(kConflictTraceLevel, text);
            }
        }
    }
    trillTreeRootsDue = true;
}

void EIsisLayer2Content::ForgetTRILLLsp(EIsisStoredLsps& store, const EIsisLspId& id)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.layer2Records.l2TopologyRanges == nullptr) return;
    TRILLState& state = *view.layer2Records.l2TopologyRanges;
    for (auto it = state.rbridges.begin(); it != state.rbridges.end();) {
        it = it->lspId == id && it->originSystemId != EIsisRouterId() ? state.rbridges.erase(it) : std::next(it);
    }
    trillTreeRootsDue = true;
    if (id.GetFragment() != 0) return;
    store.hostNames.erase(id.GetSystemId());
    if (state.knownRBridges.erase(id.GetSystemId()) != 0) CountLearnedRBridges(-1);
}

void EIsisLayer2Content::ApplyDeferredTRILLTreeRoots()
{
    if (!trillTreeRootsDue) return;
    trillTreeRootsDue = false;
    UpdateTRILLTreeRootClv();
}
