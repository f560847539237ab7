// The DCE broadcast root of each topology (RFC 7176 2.3: the tree-root
// priority, then the system id, elects the switch that announces the
// multi-destination trees), elected from the nickname, root-identifier and
// FTAG sub-CLVs of received LSPs and again when a switch's LSP expires; and
// the forgetting of expired SPB bridges.
//
// Both entries run outside any walk of the LSP store (reception before the
// received copy is stored, expiry after the removal pass), under lsdbLock;
// the root CLV they change is placed, rewritten or withdrawn once the lock
// is released, by ApplyDeferredDCERootClvs.
#include <algorithm>
#include <sstream>

#include "eISISClv.h"
#include "eISISClvRouterCap.h"
#include "eISISClvTE.h"
#include "eISISLayer2Limits.h"
#include "eISISSpbInstanceRecord.h"
#include "eIsisClvHandle.h"
#include "eIsisLayer2Records.h"
#include "eIsisLayer2View.h"
#include "ePortable.h"
#include "eTrace.h"

namespace {

constexpr int kDceLevelCollisions = 4;
constexpr int kDceLevelElection = 6;

struct DceCandidate {
    uint16_t priority = 0;
    EIsisRouterId systemId;
};

// A beats B: higher tree-root priority, or equal and higher system id.
bool DceBeats(const DceCandidate& a, const DceCandidate& b)
{
    if (a.priority != b.priority) return a.priority > b.priority;
    return b.systemId < a.systemId;
}

bool DceListed(const std::vector<uint16_t>& list, uint16_t t)
{
    return std::find(list.begin(), list.end(), t) != list.end();
}

L2NicknameEntry DceNicknameOf(const EISISNickNameRecord& record, const EIsisRouterId& owner)
{
    L2NicknameEntry e;
    e.systemId = owner;
    e.treeRootPriority = record.treeRootPriority;
    e.nickname = record.nickname;
    e.nicknamePriority = record.nicknamePriority;
    return e;
}

// What the steps of reading one received LSP share.
struct DceLspReading {
    explicit DceLspReading(const EISISBaseLinkState& lsp)
        : pdu(lsp), now(static_cast<uint32_t>(EGetTickCount())), sender(lsp.GetLspId().GetSystemId()),
          lspNumber(lsp.GetLspId().GetFragment())
    {
    }
    const EISISBaseLinkState& pdu;
    const uint32_t now;
    const EIsisRouterId sender;
    const uint8_t lspNumber;
    std::vector<uint16_t> met;       // topologies the LSP names, in order
    std::vector<uint16_t> excluded;  // named but not in the last hello
};

// The topology's record, made when it is first named; what an earlier
// LSP left in it is cleared when this LSP first names it.
DCETopologyState& DceRecordOf(const EIsisLayer2View& view, DceLspReading& reading, uint16_t t)
{
    DCETopologyState*& slot = view.layer2Records.perVlanRecords[t];
    if (slot == nullptr) {
        slot = new DCETopologyState;
        slot->topologyId = t;
    }
    DCETopologyState& r = *slot;
    if (!DceListed(reading.met, t)) {
        reading.met.push_back(t);
        r.receivedPriority = 0;
        r.receivedNicknames.clear();
        r.receivedTrees.clear();
        r.receivedFtags.clear();
        r.receivedFtagsMT.clear();
        r.nicknamesReceived = r.ftagsReceived = r.treesReceived = r.lspChanged = false;
    }
    return r;
}

// Nicknames equal to one of the router's own collide and are dropped.
void DceTakeNicknames(const EIsisLayer2View& view, const DceLspReading& reading, DCETopologyState& r,
                      const EISISSubClvNickName& sub)
{
    std::vector<uint16_t> collisions;
    for (const EISISNickNameRecord& announced : sub.records) {
        const bool own = std::any_of(r.ownNicknames.begin(), r.ownNicknames.end(),
                                     [&](const L2NicknameEntry& e) { return e.nickname == announced.nickname; });
        if (own) {
            collisions.push_back(announced.nickname);
        } else {
            r.receivedNicknames.push_back(DceNicknameOf(announced, reading.sender));
        }
    }
    r.nicknamesReceived = true;
    if (!r.receivedNicknames.empty()) {
        r.lspChanged = true;
        return;
    }
    r.lspChanged = false;
    if (view.traces.logger != nullptr && view.traces.IsLogLevelEnabled(kDceLevelCollisions)) {
        view.traces.logger->TraceString(kDceLevelCollisions, "\t  No unique nicknames received \n");
        view.traces.logger->TraceString(kDceLevelCollisions, "\t  Nicknames with collision :  ");
        for (uint16_t n : collisions)
            view.traces.logger->TraceString(kDceLevelCollisions, "\t" + std::to_string(n) + "\t");
    }
}

// Root identifiers and FTAGs of a router capability or MT-aware
// capability CLV.
template <class Capability, class FtagList>
void DceTakeTreesAndFtags(DCETopologyState& r, const Capability& capability, FtagList& ftagList)
{
    for (const auto& roots : capability.rootIdentifiers) {
        r.receivedTrees.insert(r.receivedTrees.end(), roots.nicknames.begin(), roots.nicknames.end());
        r.treesReceived = r.lspChanged = true;
    }
    for (const auto& ftags : capability.ftags) {
        ftagList.push_back(ftags);
        r.ftagsReceived = r.lspChanged = true;
    }
}

// The host name and, per topology, the nicknames, trees and FTAGs the
// LSP announces; a topology of an MT-aware capability CLV that the last
// hello did not list is left out of the election.
void DceReadClvs(const EIsisLayer2View& view, DceLspReading& reading) EM_REQUIRES(view.store.lsdbLock)
{
    for (const EISISClvPtr& clv : reading.pdu.GetClvs()) {
        if (const auto* name = EISISClvRows::As<EISISClvDynamicHostName>(clv.Get())) {
            if (!DceListed(reading.met, 0xFFFF)) {  // the first host-name CLV only
                view.store.hostNames[reading.sender].hostName = name->GetHostName();
                reading.met.push_back(0xFFFF);
            }
        } else if (const auto* capability = EISISClvRows::As<EISISClvRouterCapability>(clv.Get())) {
            DCETopologyState& r = DceRecordOf(view, reading, 0);
            if (!capability->nickName.records.empty()) DceTakeNicknames(view, reading, r, capability->nickName);
            DceTakeTreesAndFtags(r, *capability, r.receivedFtags);
        } else if (const auto* mtCapability = EISISClvRows::As<EISISClvMTAwareCapability>(clv.Get())) {
            const uint16_t t = mtCapability->topologyId & 0xFFF;
            const bool first = !DceListed(reading.met, t);
            DCETopologyState& r = DceRecordOf(view, reading, t);
            if (first && !DceListed(view.layer2Records.receivedTopologies, t)) {
                reading.excluded.push_back(t);
                view.layer2.LogElection(
                    IsisLayer2::Text("Topology ID of ", t, " not being advertised in the Hello But in the LSP", "\n"));
            }
            if (!mtCapability->nickName.records.empty()) {
                // The last MT-capability CLV of a topology with nicknames wins.
                r.receivedNicknames.clear();
                DceTakeNicknames(view, reading, r, mtCapability->nickName);
            }
            DceTakeTreesAndFtags(r, *mtCapability, r.receivedFtagsMT);
        }
    }
    reading.met.erase(std::remove(reading.met.begin(), reading.met.end(), uint16_t{0xFFFF}), reading.met.end());
}

// Topologies the sender's multi-topology CLV no longer lists: an inactive
// one's record goes, a root the sender was hands the role back to us.
void DceForgetUnlistedTopologies(const EIsisLayer2View& view, const DceLspReading& reading)
    EM_REQUIRES(isisLearnedTables)
{
    for (const EISISClvPtr& clv : reading.pdu.GetClvs()) {
        if (clv->GetType() != EISISClvRows::CodeOf<EISISClvMultiTopology>()) continue;
        const auto* mt = dynamic_cast<const EISISClvMultiTopology*>(clv.Get());
        if (mt == nullptr || mt->GetCount() == 0) break;
        std::vector<uint16_t> listed = {0};
        for (unsigned i = 0; i < mt->GetCount(); ++i) {
            const uint16_t t = mt->GetTopologyId(i) & 0xFFF;
            if (!DceListed(listed, t)) listed.push_back(t);
        }
        for (uint16_t t : view.layer2Records.lastMtTopologyIds) {
            if (DceListed(listed, t) || view.layer2Records.perVlanRecords[t] == nullptr) continue;
            DCETopologyState& r = *view.layer2Records.perVlanRecords[t];
            DCEBroadcastRoot& root = r.broadcastRoot;
            if (!r.active) {
                delete view.layer2Records.perVlanRecords[t];
                view.layer2Records.perVlanRecords[t] = nullptr;
            } else if (root.selfIsRoot) {
                view.layer2.ForgetSwitchNicknames(reading.sender, t);
                view.layer2.MarkDCERootClvDue(t);
            } else if (root.systemId == reading.sender) {
                root.trees.clear();
                root.nicknames.clear();
                view.layer2.ForgetSwitchNicknames(reading.sender, t);
                view.layer2.TakeDCERootRole(t);
                root.systemId = view.ownSystemId;
            }
        }
        view.layer2Records.lastMtTopologyIds = listed;
        break;
    }
}

// One topology's broadcast-root election on the LSP (RFC 7176 2.3): the
// sender's entry among the topology's switches, and the root it makes.
class DceElection {
public:
    DceElection(const EIsisLayer2View& database, const DceLspReading& lsp, uint16_t topology)
        : view(database), reading(lsp), t(topology), r(*database.layer2Records.perVlanRecords[topology]), root(r.broadcastRoot)
    {
    }

    // False when the sender is new to the topology and its LSP gave no
    // nicknames.
    bool Run() EM_REQUIRES(isisLearnedTables)
    {
        // A nickname sub-CLV whose nicknames all collided keeps the
        // topology out of the election for this LSP.
        if (r.nicknamesReceived && r.receivedNicknames.empty()) return true;
        if (!r.active) {
            NewEntry(0);
            if (r.nicknamesReceived) {
                std::vector<L2NicknameEntry> copy = r.receivedNicknames;
                view.layer2.RecordSwitchNicknames(copy, reading.sender, t);
            }
            return true;
        }
        if (r.nicknamesReceived) {
            std::stable_sort(r.receivedNicknames.begin(), r.receivedNicknames.end(), L2NicknameHigher);
            std::vector<L2NicknameEntry> copy = r.receivedNicknames;
            view.layer2.RecordSwitchNicknames(copy, reading.sender, t);
            r.receivedPriority = r.receivedNicknames.front().treeRootPriority;
            senderNickname = r.receivedNicknames.front().nickname;
        }
        std::stable_sort(r.ownNicknames.begin(), r.ownNicknames.end(), L2NicknameHigher);
        ownPriority = r.ownNicknames.empty() ? 0 : r.ownNicknames.front().treeRootPriority;
        ownNickname = r.ownNicknames.empty() ? 0 : r.ownNicknames.front().nickname;
        if (!r.lspChanged) return true;

        auto it = r.remoteSwitches.find(reading.sender);
        if (it != r.remoteSwitches.end() && it->second.priority != 0) {
            ElectOnKnownSwitch(it->second);
            return true;
        }
        // A switch not yet known in the topology. Topology 0 counts it as
        // learned, once, until it expires.
        if (t == 0 && it == r.remoteSwitches.end() && view.layer2Records.dceLearnedSwitches.insert(reading.sender).second) {
            view.layer2.CountLearnedRBridges(1);
        }
        if (!r.nicknamesReceived) return false;
        ElectOnNewSwitch();
        return true;
    }

private:
    DceCandidate Self() const { return DceCandidate{ownPriority, view.ownSystemId}; }
    DceCandidate Sender() const { return DceCandidate{r.receivedPriority, reading.sender}; }
    DceCandidate Root() const { return DceCandidate{root.priority, root.systemId}; }
    std::string SenderText() const { return reading.sender.ToHexString(); }

    void NewEntry(uint16_t priority) EM_REQUIRES(isisLearnedTables)
    {
        DCERemoteSwitch entry;
        entry.lastReceived = reading.now;
        entry.sequenceNumber = reading.pdu.GetSequenceNumber();
        entry.lspNumber = reading.lspNumber;
        entry.nicknames = r.receivedNicknames;
        entry.priority = priority;
        entry.nicknameLspNumber = reading.lspNumber;
        r.remoteSwitches[reading.sender] = entry;
    }
    // The FTAG table from the FTAG sub-CLVs of the topology's capability
    // CLVs (topology 0's router capability, an MT-aware one otherwise).
    void RefillFtags() EM_REQUIRES(isisLearnedTables)
    {
        auto store = [&](const auto& subs) EM_REQUIRES(isisLearnedTables) {
            for (const auto& sub : subs) {
                for (const EISISFTAGRecord& entry : sub.records) r.ftagTable[entry.nickname] = entry;
            }
        };
        if (t == 0) {
            store(r.receivedFtags);
        } else {
            store(r.receivedFtagsMT);
        }
    }
    void SenderBecomesRoot() EM_REQUIRES(isisLearnedTables)
    {
        root.systemId = reading.sender;
        root.priority = r.receivedPriority;
        root.nickname = senderNickname;
        root.nicknames = r.receivedNicknames;
        if (r.treesReceived) root.trees = r.receivedTrees;
    }
    void SelfTakesRole() EM_REQUIRES(isisLearnedTables)
    {
        view.layer2.TakeDCERootRole(t);
        root.priority = ownPriority;
        root.systemId = view.ownSystemId;
        root.nickname = ownNickname;
    }
    // We are root and the sender beats us: it takes the role over.
    void HandRoleToSender() EM_REQUIRES(isisLearnedTables)
    {
        view.layer2.LogElection("Broadcast root is changing (Self --> " + SenderText() + ")\n");
        view.layer2.LeaveDCERootRole(t);
        if (r.ftagsReceived) RefillFtags();
        SenderBecomesRoot();
    }
    // Another switch is root and the sender beats it; its FTAGs replace
    // the root's.
    void RootMovesToSender(bool refill) EM_REQUIRES(isisLearnedTables)
    {
        view.layer2.LogElection("Broadcast root is changing (" + root.systemId.ToHexString() + " --> " + SenderText() +
                                ")\n");
        r.ftagTable.clear();
        if (refill) RefillFtags();
        SenderBecomesRoot();
    }

    // A switch with a priority on record: a changed priority may move the
    // root; the root's own LSP refreshes what the root announces.
    void ElectOnKnownSwitch(DCERemoteSwitch& entry) EM_REQUIRES(isisLearnedTables)
    {
        const uint16_t stored = entry.priority;
        if (entry.nicknameLspNumber == reading.lspNumber) {
            entry.lastReceived = reading.now;
            entry.sequenceNumber = reading.pdu.GetSequenceNumber();
            entry.lspNumber = reading.lspNumber;
        }
        if (!r.nicknamesReceived) r.receivedPriority = stored;
        if (r.nicknamesReceived && r.receivedPriority != stored) {
            view.layer2.LogElection(IsisLayer2::Text("Priority of ", SenderText(), " is changed from ", stored, " to ",
                                                     r.receivedPriority, "\n"));
            entry.priority = r.receivedPriority;
            if (root.selfIsRoot) {
                if (DceBeats(Sender(), Self())) {
                    HandRoleToSender();
                } else {
                    root.nickname = ownNickname;
                    view.layer2.MarkDCERootClvDue(t);
                }
            } else if (root.systemId == reading.sender) {
                if (DceBeats(Self(), Sender())) {
                    view.layer2.LogElection("Broadcast root is changing (" + SenderText() + " --> Self)\n");
                    SelfTakesRole();
                }
            } else if (DceBeats(Sender(), Root())) {
                RootMovesToSender(r.ftagsReceived);
            }
        } else if (!root.selfIsRoot && root.systemId == reading.sender) {
            if (r.ftagsReceived) {
                r.ftagTable.clear();
                RefillFtags();
            }
            root.nicknames = r.receivedNicknames;
            if (r.treesReceived) root.trees = r.receivedTrees;
        } else if (root.selfIsRoot) {
            root.nickname = ownNickname;
        }
    }

    // A switch new to the topology, with nicknames.
    void ElectOnNewSwitch() EM_REQUIRES(isisLearnedTables)
    {
        NewEntry(r.receivedPriority);
        if (root.selfIsRoot) {
            if (DceBeats(Sender(), Self())) {
                HandRoleToSender();
            } else {
                view.layer2.MarkDCERootClvDue(t);
            }
        } else if (root.rootKnown) {
            if (DceBeats(Sender(), Root())) RootMovesToSender(true);
        } else if (DceBeats(Self(), Sender())) {
            if (ownPriority != 0) {
                view.layer2.LogElection("Acquiring Broadcast role\n");
                SelfTakesRole();
                root.rootKnown = true;
            }
        } else {
            r.ftagTable.clear();
            RefillFtags();
            SenderBecomesRoot();
            root.rootKnown = true;
        }
    }

    const EIsisLayer2View& view;
    const DceLspReading& reading;
    const uint16_t t;
    DCETopologyState& r;
    DCEBroadcastRoot& root;
    uint16_t senderNickname = 0;
    uint16_t ownPriority = 0;
    uint16_t ownNickname = 0;
};

}  // namespace

void EIsisLayer2Content::MarkDCERootClvDue(uint16_t topologyId)
{
    dceRootClvsDue.insert(topologyId);
}

void EIsisLayer2Content::ApplyDeferredDCERootClvs()
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    std::set<uint16_t> due;
    due.swap(dceRootClvsDue);
    if (view.layer2Records.perVlanRecords == nullptr) return;
    for (uint16_t t : due) {
        DCETopologyState* r = view.layer2Records.perVlanRecords[t];
        if (r == nullptr) continue;
        EIsisClvHandle*& placement = t == 0 ? r->rootClvPlacement : r->mtRootClvPlacement;
        if (!ReadDceTopologyFlags(t).selfIsRoot) {
            WithdrawPlacement(placement, false);
        } else if (placement != nullptr && placement->IsFilled()) {
            RefreshBroadcastRootClv(t);
        } else {
            AssumeBroadcastRoot(t);
        }
    }
}

void EIsisLayer2Content::TakeDCERootRole(uint16_t topologyId)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    view.layer2Records.perVlanRecords[topologyId]->broadcastRoot.selfIsRoot = true;
    MarkDCERootClvDue(topologyId);
}

void EIsisLayer2Content::LeaveDCERootRole(uint16_t topologyId)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    DCETopologyState& r = *view.layer2Records.perVlanRecords[topologyId];
    if (!r.broadcastRoot.selfIsRoot) return;
    r.nextTreeNumber = 1;
    r.ftagTable.clear();
    r.broadcastRoot.selfIsRoot = false;
    MarkDCERootClvDue(topologyId);
}

void EIsisLayer2Content::LogElection(const std::string& text) const
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    view.traces.LogText(kDceLevelElection, text);
}

bool EIsisLayer2Content::ProcessDCELsp(const EISISBaseLinkState& pdu)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    DceLspReading reading(pdu);
    if (view.layer2Records.perVlanRecords == nullptr || view.store.HasLsp(EIsisLspId(reading.sender, 0, 0), false)) return true;
    view.store.LockLsdb();
    DceReadClvs(view, reading);
    DceForgetUnlistedTopologies(view, reading);
    bool result = true;
    for (uint16_t t : reading.met) {
        if (view.layer2Records.perVlanRecords[t] == nullptr || DceListed(reading.excluded, t)) continue;
        if (!DceElection(view, reading, t).Run()) result = false;
    }
    view.store.UnlockLsdb();
    ApplyDeferredDCERootClvs();
    return result;
}

void EIsisLayer2Content::ExpireDCESwitch(const EIsisRouterId& systemId)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.layer2Records.perVlanRecords == nullptr) return;
    view.store.LockLsdb();
    const std::string expiredText = systemId.ToHexString();
    for (unsigned t = 0; t < EIsisLayer2Records::kVlanCount; ++t) {
        DCETopologyState* record = view.layer2Records.perVlanRecords[t];
        if (record == nullptr) continue;
        if (!record->active) {
            delete record;
            view.layer2Records.perVlanRecords[t] = nullptr;
            continue;
        }
        DCETopologyState& r = *record;
        for (auto it = r.nicknameOwners.begin(); it != r.nicknameOwners.end();) {
            it = it->second.systemId == systemId ? r.nicknameOwners.erase(it) : std::next(it);
        }
        if (r.remoteSwitches.erase(systemId) == 0) continue;
        // Its nicknames stop being tree-root candidates.
        r.switchNicknames.erase(systemId);
        std::stable_sort(r.ownNicknames.begin(), r.ownNicknames.end(), L2NicknameHigher);
        const uint16_t ownPriority = r.ownNicknames.empty() ? 0 : r.ownNicknames.front().treeRootPriority;
        DCEBroadcastRoot& root = r.broadcastRoot;
        const uint16_t topology = static_cast<uint16_t>(t);
        if (root.selfIsRoot) {
            ForgetSwitchNicknames(systemId, topology);
            MarkDCERootClvDue(topology);
            continue;
        }
        if (!(root.systemId == systemId)) continue;
        // The root expired: the router or the highest remaining switch.
        const DceCandidate self{ownPriority, view.ownSystemId};
        DceCandidate next;
        const bool anyLeft = !r.remoteSwitches.empty();
        if (anyLeft) {
            next.systemId = r.remoteSwitches.rbegin()->first;
            auto listed = r.switchNicknames.find(next.systemId);
            if (listed != r.switchNicknames.end() && !listed->second.empty()) {
                std::vector<L2NicknameEntry> ordered = listed->second;
                std::stable_sort(ordered.begin(), ordered.end(), L2NicknameHigher);
                next.priority = ordered.front().treeRootPriority;
            }
        }
        if (!anyLeft || self.priority > next.priority ||
            (self.priority == next.priority && next.systemId < view.ownSystemId)) {
            TakeDCERootRole(topology);
            LogElection("Broadcast root is changing and I'm the Root " + expiredText + " --> Self) due to timeout\n");
            root.priority = ownPriority;
            root.systemId = view.ownSystemId;
        } else {
            LogElection("Broadcast root is changing ( " + expiredText + " -->" + next.systemId.ToHexString() +
                        " due to timeout\n");
            root.trees.clear();
            root.nicknames.clear();
            root.systemId = next.systemId;
            root.priority = r.remoteSwitches.rbegin()->second.priority;
        }
    }
    // Counted once when its LSP was first met in topology 0.
    if (view.layer2Records.dceLearnedSwitches.erase(systemId) != 0) TakeBackLearnedSwitch();
    view.store.UnlockLsdb();
    ApplyDeferredDCERootClvs();
}

void EIsisLayer2Content::ExpireSPBBridge(const EIsisRouterId& systemId)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.spbInstance == nullptr) return;
    view.store.LockLsdb();
    if (view.spbInstance->remoteBridges.erase(systemId) != 0) TakeBackLearnedSwitch();
    view.store.hostNames.erase(systemId);
    view.store.UnlockLsdb();
}

void EIsisLayer2Content::TakeBackLearnedSwitch()
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.layer2Records.nicknameCount > 0) CountLearnedRBridges(-1);
}

void EIsisLayer2Content::ExpireLayer2Systems(const std::vector<EIsisRouterId>& systems)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    for (const EIsisRouterId& system : systems) {
        if (view.emulationMode == 1) ExpireDCESwitch(system);
        if (view.emulationMode == 2) ExpireSPBBridge(system);
    }
}
