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
#include "eISISClvTE.h"
#include "eISISLayer2Limits.h"
#include "eISISLinkStateDB.h"
#include "eISISOwnLsp.h"
#include "eISISSpbInstanceRecord.h"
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

}  // namespace

void EISISLinkStateDB::MarkDCERootClvDue(uint16_t topologyId) { dceRootClvsDue.insert(topologyId); }

void EISISLinkStateDB::ApplyDeferredDCERootClvs()
{
    std::set<uint16_t> due;
    due.swap(dceRootClvsDue);
    if (perVlanRecords == nullptr) return;
    for (uint16_t t : due) {
        DCETopologyState* r = perVlanRecords[t];
        if (r == nullptr) continue;
        EIsisClvHandle*& placement = t == 0 ? r->rootClvPlacement : r->mtRootClvPlacement;
        if (!r->broadcastRoot.selfIsRoot) {
            WithdrawPlacement(placement, false);
        } else if (placement != nullptr && placement->IsFilled()) {
            RefreshBroadcastRootClv(t);
        } else {
            AssumeBroadcastRoot(t);
        }
    }
}

void EISISLinkStateDB::TakeDCERootRole(uint16_t topologyId)
{
    perVlanRecords[topologyId]->broadcastRoot.selfIsRoot = true;
    MarkDCERootClvDue(topologyId);
}

void EISISLinkStateDB::LeaveDCERootRole(uint16_t topologyId)
{
    DCETopologyState& r = *perVlanRecords[topologyId];
    if (!r.broadcastRoot.selfIsRoot) return;
    r.nextTreeNumber = 1;
    r.ftagTable.clear();
    r.broadcastRoot.selfIsRoot = false;
    MarkDCERootClvDue(topologyId);
}

void EISISLinkStateDB::LogElection(const std::string& text) const
{
    LogText(kDceLevelElection, text);
}

bool EISISLinkStateDB::ProcessDCELsp(const EISISBaseLinkState& pdu)
{
    const uint32_t now = static_cast<uint32_t>(EGetTickCount());
    const EIsisRouterId sender = pdu.GetLspId().GetSystemId();
    const uint8_t lspNumber = pdu.GetLspId().GetFragment();
    if (perVlanRecords == nullptr || HasLsp(EIsisLspId(sender, 0, 0), false)) return true;
    lsdbLock.Lock();
    bool result = true;

    std::vector<uint16_t> met;       // topologies the LSP names, in order
    std::vector<uint16_t> excluded;  // named but not in the last hello
    auto record = [&](uint16_t t) -> DCETopologyState& {
        if (perVlanRecords[t] == nullptr) {
            perVlanRecords[t] = new DCETopologyState;
            perVlanRecords[t]->topologyId = t;
        }
        DCETopologyState& r = *perVlanRecords[t];
        if (!DceListed(met, t)) {
            met.push_back(t);
            r.receivedPriority = 0;
            r.receivedNicknames.clear();
            r.receivedTrees.clear();
            r.receivedFtags.clear();
            r.receivedFtagsMT.clear();
            r.nicknamesReceived = r.ftagsReceived = r.treesReceived = r.lspChanged = false;
        }
        return r;
    };
    // Nicknames equal to one of the router's own collide and are dropped.
    auto takeNicknames = [&](DCETopologyState& r, const EISISSubClvNickName& sub) {
        std::vector<uint16_t> collisions;
        for (const EISISNickNameRecord& announced : sub.records) {
            const bool own = std::any_of(r.ownNicknames.begin(), r.ownNicknames.end(),
                                         [&](const L2NicknameEntry& e) { return e.nickname == announced.nickname; });
            if (own) {
                collisions.push_back(announced.nickname);
            } else {
                r.receivedNicknames.push_back(DceNicknameOf(announced, sender));
            }
        }
        r.nicknamesReceived = true;
        if (!r.receivedNicknames.empty()) {
            r.lspChanged = true;
            return;
        }
        r.lspChanged = false;
        if (logger != nullptr && IsLogLevelEnabled(kDceLevelCollisions)) {
            logger->TraceString(kDceLevelCollisions, "\t  No unique nicknames received \n");
            logger->TraceString(kDceLevelCollisions, "\t  Nicknames with collision :  ");
            for (uint16_t n : collisions) logger->TraceString(kDceLevelCollisions, "\t" + std::to_string(n) + "\t");
        }
    };

    // Root identifiers and FTAGs of a capability CLV (242 or 144).
    auto takeTreesAndFtags = [](DCETopologyState& r, const auto& capability, auto& ftagList) {
        for (const auto& roots : capability.rootIdentifiers) {
            r.receivedTrees.insert(r.receivedTrees.end(), roots.nicknames.begin(), roots.nicknames.end());
            r.treesReceived = r.lspChanged = true;
        }
        for (const auto& ftags : capability.ftags) {
            ftagList.push_back(ftags);
            r.ftagsReceived = r.lspChanged = true;
        }
    };
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        if (const auto* name = EISISClvRows::As<EISISClvDynamicHostName>(clv.Get())) {
            if (!DceListed(met, 0xFFFF)) {  // the first host-name CLV only
                hostNames[sender].hostName = name->GetHostName();
                met.push_back(0xFFFF);
            }
        } else if (const auto* capability = EISISClvRows::As<EISISClvRouterCapability>(clv.Get())) {
            DCETopologyState& r = record(0);
            if (!capability->nickName.records.empty()) takeNicknames(r, capability->nickName);
            takeTreesAndFtags(r, *capability, r.receivedFtags);
        } else if (const auto* mtCapability = EISISClvRows::As<EISISClvMTAwareCapability>(clv.Get())) {
            const uint16_t t = mtCapability->topologyId & 0xFFF;
            const bool first = !DceListed(met, t);
            DCETopologyState& r = record(t);
            if (first && !DceListed(receivedTopologies, t)) {
                excluded.push_back(t);
                LogElection(IsisLayer2::Text("Topology ID of ", t,
                                             " not being advertised in the Hello But in the LSP", "\n"));
            }
            if (!mtCapability->nickName.records.empty()) {
                // The last MT-capability CLV of a topology with nicknames wins.
                r.receivedNicknames.clear();
                takeNicknames(r, mtCapability->nickName);
            }
            takeTreesAndFtags(r, *mtCapability, r.receivedFtagsMT);
        }
    }
    met.erase(std::remove(met.begin(), met.end(), uint16_t{0xFFFF}), met.end());

    // Topologies the sender's multi-topology CLV (229) no longer lists.
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        if (clv->GetType() != EISISClvRows::CodeOf<EISISClvMultiTopology>()) continue;
        const auto* mt = dynamic_cast<const EISISClvMultiTopology*>(clv.Get());
        if (mt == nullptr || mt->GetCount() == 0) break;
        std::vector<uint16_t> listed = {0};
        for (unsigned i = 0; i < mt->GetCount(); ++i) {
            const uint16_t t = mt->GetTopologyId(i) & 0xFFF;
            if (!DceListed(listed, t)) listed.push_back(t);
        }
        for (uint16_t t : lastMtTopologyIds) {
            if (DceListed(listed, t) || perVlanRecords[t] == nullptr) continue;
            DCETopologyState& r = *perVlanRecords[t];
            DCEBroadcastRoot& root = r.broadcastRoot;
            if (!r.active) {
                delete perVlanRecords[t];
                perVlanRecords[t] = nullptr;
            } else if (root.selfIsRoot) {
                ForgetSwitchNicknames(sender, t);
                MarkDCERootClvDue(t);
            } else if (root.systemId == sender) {
                root.trees.clear();
                root.nicknames.clear();
                ForgetSwitchNicknames(sender, t);
                TakeDCERootRole(t);
                root.systemId = ownSystemId;
            }
        }
        lastMtTopologyIds = listed;
        break;
    }

    for (uint16_t t : met) {
        if (perVlanRecords[t] == nullptr || DceListed(excluded, t)) continue;
        DCETopologyState& r = *perVlanRecords[t];
        // A nickname sub-CLV whose nicknames all collided keeps the
        // topology out of the election for this LSP.
        if (r.nicknamesReceived && r.receivedNicknames.empty()) continue;
        DCEBroadcastRoot& root = r.broadcastRoot;
        auto newEntry = [&](uint16_t priority) {
            DCERemoteSwitch entry;
            entry.lastReceived = now;
            entry.sequenceNumber = pdu.GetSequenceNumber();
            entry.lspNumber = lspNumber;
            entry.nicknames = r.receivedNicknames;
            entry.priority = priority;
            entry.nicknameLspNumber = lspNumber;
            r.remoteSwitches[sender] = entry;
        };
        if (!r.active) {
            newEntry(0);
            if (r.nicknamesReceived) {
                std::vector<L2NicknameEntry> copy = r.receivedNicknames;
                RecordSwitchNicknames(copy, sender, t);
            }
            continue;
        }
        uint16_t senderNickname = 0;
        if (r.nicknamesReceived) {
            std::stable_sort(r.receivedNicknames.begin(), r.receivedNicknames.end(), L2NicknameHigher);
            std::vector<L2NicknameEntry> copy = r.receivedNicknames;
            RecordSwitchNicknames(copy, sender, t);
            r.receivedPriority = r.receivedNicknames.front().treeRootPriority;
            senderNickname = r.receivedNicknames.front().nickname;
        }
        std::stable_sort(r.ownNicknames.begin(), r.ownNicknames.end(), L2NicknameHigher);
        const uint16_t ownPriority = r.ownNicknames.empty() ? 0 : r.ownNicknames.front().treeRootPriority;
        const uint16_t ownNickname = r.ownNicknames.empty() ? 0 : r.ownNicknames.front().nickname;
        if (!r.lspChanged) continue;

        const std::string senderText = sender.ToHexString();
        auto refillFtags = [&]() {
            auto store = [&](const auto& subs) {
                for (const auto& sub : subs) {
                    for (const EISISFTAGRecord& entry : sub.records) r.ftagTable[entry.nickname] = entry;
                }
            };
            if (t == 0) {
                store(r.receivedFtags);
            } else {
                store(r.receivedFtagsMT);
            }
        };
        auto senderBecomesRoot = [&]() {
            root.systemId = sender;
            root.priority = r.receivedPriority;
            root.nickname = senderNickname;
            root.nicknames = r.receivedNicknames;
            if (r.treesReceived) root.trees = r.receivedTrees;
        };
        auto selfTakesRole = [&]() {
            TakeDCERootRole(t);
            root.priority = ownPriority;
            root.systemId = ownSystemId;
            root.nickname = ownNickname;
        };
        const DceCandidate self{ownPriority, ownSystemId};
        auto it = r.remoteSwitches.find(sender);
        if (it != r.remoteSwitches.end() && it->second.priority != 0) {
            DCERemoteSwitch& entry = it->second;
            const uint16_t stored = entry.priority;
            if (entry.nicknameLspNumber == lspNumber) {
                entry.lastReceived = now;
                entry.sequenceNumber = pdu.GetSequenceNumber();
                entry.lspNumber = lspNumber;
            }
            if (!r.nicknamesReceived) r.receivedPriority = stored;
            const DceCandidate from{r.receivedPriority, sender};
            if (r.nicknamesReceived && r.receivedPriority != stored) {
                LogElection(IsisLayer2::Text("Priority of ", senderText, " is changed from ", stored, " to ",
                                             r.receivedPriority, "\n"));
                entry.priority = r.receivedPriority;
                if (root.selfIsRoot) {
                    if (DceBeats(from, self)) {
                        LogElection("Broadcast root is changing (Self --> " + senderText + ")\n");
                        LeaveDCERootRole(t);
                        if (r.ftagsReceived) refillFtags();
                        senderBecomesRoot();
                    } else {
                        root.nickname = ownNickname;
                        MarkDCERootClvDue(t);
                    }
                } else if (root.systemId == sender) {
                    if (DceBeats(self, from)) {
                        LogElection("Broadcast root is changing (" + senderText + " --> Self)\n");
                        selfTakesRole();
                    }
                } else if (DceBeats(from, DceCandidate{root.priority, root.systemId})) {
                    LogElection("Broadcast root is changing (" + root.systemId.ToHexString() + " --> " + senderText +
                                ")\n");
                    r.ftagTable.clear();
                    if (r.ftagsReceived) refillFtags();
                    senderBecomesRoot();
                }
            } else if (!root.selfIsRoot && root.systemId == sender) {
                if (r.ftagsReceived) {
                    r.ftagTable.clear();
                    refillFtags();
                }
                root.nicknames = r.receivedNicknames;
                if (r.treesReceived) root.trees = r.receivedTrees;
            } else if (root.selfIsRoot) {
                root.nickname = ownNickname;
            }
            continue;
        }

        // A switch not yet known in the topology. Topology 0 counts it as
        // learned, once, until it expires.
        if (t == 0 && it == r.remoteSwitches.end() && dceLearnedSwitches.insert(sender).second) {
            CountLearnedRBridges(1);
        }
        if (!r.nicknamesReceived) {
            result = false;
            continue;
        }
        newEntry(r.receivedPriority);
        const DceCandidate from{r.receivedPriority, sender};
        if (root.selfIsRoot) {
            if (DceBeats(from, self)) {
                LogElection("Broadcast root is changing (Self --> " + senderText + ")\n");
                LeaveDCERootRole(t);
                if (r.ftagsReceived) refillFtags();
                senderBecomesRoot();
            } else {
                MarkDCERootClvDue(t);
            }
        } else if (root.rootKnown) {
            if (DceBeats(from, DceCandidate{root.priority, root.systemId})) {
                LogElection("Broadcast root is changing (" + root.systemId.ToHexString() + " --> " + senderText +
                            ")\n");
                r.ftagTable.clear();
                refillFtags();
                senderBecomesRoot();
            }
        } else if (DceBeats(self, from)) {
            if (ownPriority != 0) {
                LogElection("Acquiring Broadcast role\n");
                selfTakesRole();
                root.rootKnown = true;
            }
        } else {
            r.ftagTable.clear();
            refillFtags();
            senderBecomesRoot();
            root.rootKnown = true;
        }
    }
    lsdbLock.Unlock();
    ApplyDeferredDCERootClvs();
    return result;
}

void EISISLinkStateDB::ExpireDCESwitch(const EIsisRouterId& systemId)
{
    if (perVlanRecords == nullptr) return;
    lsdbLock.Lock();
    const std::string expiredText = systemId.ToHexString();
    for (unsigned t = 0; t < kVlanCount; ++t) {
        DCETopologyState* record = perVlanRecords[t];
        if (record == nullptr) continue;
        if (!record->active) {
            delete record;
            perVlanRecords[t] = nullptr;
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
        const DceCandidate self{ownPriority, ownSystemId};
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
            (self.priority == next.priority && next.systemId < ownSystemId)) {
            TakeDCERootRole(topology);
            LogElection("Broadcast root is changing and I'm the Root " + expiredText + " --> Self) due to timeout\n");
            root.priority = ownPriority;
            root.systemId = ownSystemId;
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
    if (dceLearnedSwitches.erase(systemId) != 0) TakeBackLearnedSwitch();
    lsdbLock.Unlock();
    ApplyDeferredDCERootClvs();
}

void EISISLinkStateDB::ExpireSPBBridge(const EIsisRouterId& systemId)
{
    if (spbInstance == nullptr) return;
    lsdbLock.Lock();
    if (spbInstance->remoteBridges.erase(systemId) != 0) TakeBackLearnedSwitch();
    hostNames.erase(systemId);
    lsdbLock.Unlock();
}

void EISISLinkStateDB::TakeBackLearnedSwitch()
{
    if (nicknameCount > 0) CountLearnedRBridges(-1);
}

void EISISLinkStateDB::ExpireLayer2Systems(const std::vector<EIsisRouterId>& systems)
{
    for (const EIsisRouterId& system : systems) {
        if (emulationMode == 1) ExpireDCESwitch(system);
        if (emulationMode == 2) ExpireSPBBridge(system);
    }
}
