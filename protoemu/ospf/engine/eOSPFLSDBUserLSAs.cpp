// User-defined LSAs in the link-state database: their event-service
// operations (age out, readvertise, delete attached routers or links),
// their activation and deactivation one by one and by group, and their
// removal.
#include <arpa/inet.h>

#include <functional>

#include "eOSPFLSDBInterface.h"
#include "eOSPFStateMachine.h"

using ELocal = EOSPFLSDBInterface::ELocalUserLSA;

namespace {

bool IsRangeUserLSA(const ELocal& entry)
{
    return entry.copy && EOSPFLSAKey::IsRangeType(entry.copy->GetLSType());
}

EOSPFLSAKey KeyOf(const ELocal& entry)
{
    EOSPFLSAHeader h = *entry.GetHeader();
    h.lsType = entry.GetLSType();
    return EOSPFLSAKey::Of(h);
}

}  // namespace

void EOSPFLSDBInterface::UserLSACommonTail(ELocalUserLSA& entry, bool exportWithdrawal, ELocalUserLSA* exported)
{
    if (exported != nullptr && bgpLs.IsModeSet()) {
        ExportLocalLSAToBGPLS(*exported, kExportLocal, !exportWithdrawal);
    }
    RemoveUserLSAHeaders(entry);
    OnLSDBChanged(GetSupportForRFC3623() && IsTopologyLSA(entry.GetLSA()));
    ScheduleFlood(100);
}

void EOSPFLSDBInterface::AgeOutUserLSA(uint32_t numberOfLSAs, uint32_t localId, uint32_t groupId, uint32_t percent,
                                       uint32_t sequence)
{
    uint32_t count = numberOfLSAs * percent / 100;
    if (count == 0 && numberOfLSAs != 0) {
        Trace(6, "Cannot age-out User LSA with 0 routes\n");
        SendESAckBySequence(sequence, nullptr);
        return;
    }
    ELocal* entry = FindUserLSAEntry(localId, groupId);
    if (entry == nullptr) {
        const std::string text = "Could not find User LSA";
        SendESAckBySequence(sequence, &text);
        return;
    }
    if (!entry->copy) {
        const std::string text = "Could not Age-Out Deactivated User LSA";
        SendESAckBySequence(sequence, &text);
        return;
    }
    if (!entry->copy->IsEnabled()) {
        SendESAckBySequence(sequence, nullptr);
        return;
    }
    if (!AnyFullNeighbor()) {
        const std::string text = "No neighbor in FULL state";
        SendESAckBySequence(sequence, &text);
        return;
    }
    const uint32_t available = entry->copy->GetNumberOfLSAs();
    if (available == 0 && numberOfLSAs != 0) {
        SendESAckBySequence(sequence, nullptr);
        return;
    }
    const bool range = IsRangeUserLSA(*entry);
    // A refused request changes nothing: refused before anything moves.
    if (!range && percent < 100) {
        const std::string text = "Could not partially Age-Out User LSA not supporting range";
        SendESAckBySequence(sequence, &text);
        return;
    }
    const bool partial = count < available;
    if (!partial) count = available;
    auto withdrawn = std::make_unique<ELocal>(*entry);
    withdrawn->MarkFlush();
    entry->SetESState(EESTrackingInfo::kAgedOut);
    if (sequence != 0) {
        withdrawn->SetESState(EESTrackingInfo::kAgedOut);
        withdrawn->SetESSequence(static_cast<int32_t>(sequence));
        withdrawn->tracking->es->blocking = true;
        withdrawn->tracking->es->counter = 0;
        Trace(6, "Ageing-out " + std::to_string(count) + " routes from available " + std::to_string(available) +
                     " routes (ES Blocking)\n");
    }
    const EOSPFLSAKey key = KeyOf(*withdrawn);
    flushedLSAs.erase(key);
    ELocal* flushed = withdrawn.get();
    if (range) {
        withdrawn->copy->SetNumberOfLSAs(count);
        flushedRangeLSAs.emplace(key, std::move(withdrawn));
        entry->pending = false;
        if (partial) {
            uint32_t start = ntohl(KeyOf(*entry).linkStateId);
            const uint32_t step = entry->copy->GetIncrementLinkStateIdBy();
            if (step != 0) {
                for (uint32_t i = 0; i < count && start <= 0xFFFFFFFFu - step; ++i) start += step;
                const uint32_t wire = htonl(start);
                EmProto_EBlob id;
                id.Assign(&wire, 4);
                entry->copy->SetLinkStateId(id);
                entry->copy->SetNumberOfLSAs(available - count);
            }
        } else {
            entry->SetActive(false, nullptr);
        }
    } else {
        flushedLSAs.emplace(key, std::move(withdrawn));
        entry->pending = false;
        entry->SetActive(false, nullptr);
    }
    UserLSACommonTail(*flushed, true, flushed);
}

void EOSPFLSDBInterface::ReadvertiseUserLSA(uint32_t numberOfLSAs, uint32_t localId, const EmProto_EBlob& linkStateId,
                                            const EOSPFUserLSA& configured, uint32_t groupId, uint32_t sequence)
{
    ELocal* entry = FindUserLSAEntry(localId, groupId);
    if (entry == nullptr) {
        const std::string text = "User LSA does not exist";
        SendESAckBySequence(sequence, &text);
        return;
    }
    auto state = [entry]() { return entry->tracking && entry->tracking->es ? entry->tracking->es->state : 0; };
    bool reactivated = false;
    if (!entry->IsActive() && state() == EESTrackingInfo::kAgedOut) {
        entry->SetActive(true, nullptr);
        reactivated = true;
    }
    if (!entry->copy || !entry->copy->IsEnabled()) {
        const std::string text = "Could not Readvertise a Deactivated User LSA";
        SendESAckBySequence(sequence, &text);
        return;
    }
    if (state() != EESTrackingInfo::kAgedOut) {
        SendESAckBySequence(sequence, nullptr);
        return;
    }
    if (!AnyFullNeighbor()) {
        const std::string text = "No neighbor in FULL state";
        SendESAckBySequence(sequence, &text);
        return;
    }
    const bool range = IsRangeUserLSA(*entry);
    const uint32_t held = entry->copy->GetNumberOfLSAs();
    const uint32_t n = reactivated ? numberOfLSAs : (numberOfLSAs > held ? numberOfLSAs - held : 0);
    entry->SetESState(EESTrackingInfo::kReadvertised);
    entry->SetReadvertiseTarget(linkStateId, static_cast<int32_t>(numberOfLSAs));
    entry->SetESSequence(static_cast<int32_t>(sequence));
    entry->tracking->es->blocking = true;
    entry->tracking->es->counter = 0;
    entry->MarkPending();
    if (range) {
        entry->copy->SetNumberOfLSAs(n);
        entry->copy->SetLinkStateId(linkStateId);
    } else if (entry->copy->GetLSType() == kOSPFLSRouter) {
        std::vector<EOSPFLSARouterInterfaceDescription> links;
        if (configured.GetLinks(links)) entry->copy->SetLinks(links);
    } else if (entry->copy->GetLSType() == kOSPFLSNetwork) {
        std::vector<uint32_t> routers;
        if (configured.GetLinks(routers)) entry->copy->SetLinks(routers);
    }
    AdvanceSequence(*entry, entry->GetSequence());
    UserLSACommonTail(*entry, false, entry);
}

namespace {

// One algorithm in two variants: removes configured values by 1-based index
// from the advertised copy.
template <typename Value, typename Take, typename Remove>
bool DeleteByIndexes(const std::vector<Value>& configured, const std::vector<uint32_t>& indexes, Take take,
                     Remove remove, const std::function<void(std::size_t)>& failed)
{
    bool any = false;
    for (std::size_t k = 0; k < indexes.size(); ++k) {
        const uint32_t i = indexes[k];
        if (i < 1 || i > configured.size() || !remove(take(configured[i - 1]))) {
            failed(k);
            continue;
        }
        any = true;
    }
    return any;
}

}  // namespace

void EOSPFLSDBInterface::NetworkLSADelNeighbors(uint32_t localId, const std::vector<uint32_t>& configured,
                                                uint32_t groupId, uint32_t sequence,
                                                const std::vector<uint32_t>& indexes)
{
    ELocal* entry = FindUserLSAEntry(localId, groupId);
    if (entry == nullptr) {
        const std::string text = "Could not find User LSA";
        SendESAckBySequence(sequence, &text);
        return;
    }
    if (!entry->copy || !entry->copy->IsEnabled() || entry->copy->GetLSType() != kOSPFLSNetwork) {
        const std::string text = "User LSA either Deactivated or not Network LSA";
        SendESAckBySequence(sequence, &text);
        return;
    }
    if (!AnyFullNeighbor()) {
        const std::string text = "No neighbor in FULL state";
        SendESAckBySequence(sequence, &text);
        return;
    }
    if (indexes.empty()) {
        SendESAckBySequence(sequence, nullptr);
        return;
    }
    const bool any = DeleteByIndexes(
        configured, indexes, [](uint32_t wire) { return ntohl(wire); },
        [entry](uint32_t id) { return entry->copy->RemoveAttachedRouter(id); },
        [this](std::size_t k) {
            Trace(4, "NetworkLSADelNeighbors: Could not delete neighbor for index " + std::to_string(k));
        });
    if (!any) {
        SendESAckBySequence(sequence, nullptr);
        return;
    }
    entry->SetESState(EESTrackingInfo::kAgedOut);
    entry->SetESSequence(static_cast<int32_t>(sequence));
    if (!entry->IsActive()) entry->SetActive(true, nullptr);
    entry->MarkPending();
    AdvanceSequence(*entry, entry->GetSequence());
    UserLSACommonTail(*entry, false, nullptr);
}

void EOSPFLSDBInterface::RouterLSADelLinks(uint32_t localId,
                                           const std::vector<EOSPFLSARouterInterfaceDescription>& configured,
                                           uint32_t groupId, uint32_t sequence, const std::vector<uint32_t>& indexes)
{
    ELocal* entry = FindUserLSAEntry(localId, groupId);
    if (entry == nullptr) {
        const std::string text = "Could not find Router LSA";
        SendESAckBySequence(sequence, &text);
        return;
    }
    if (!entry->copy || !entry->copy->IsEnabled() || entry->copy->GetLSType() != kOSPFLSRouter) {
        const std::string text = "User LSA is either Deactivated or not Router LSA";
        SendESAckBySequence(sequence, &text);
        return;
    }
    if (!AnyFullNeighbor()) {
        const std::string text = "No neighbor in FULL state";
        SendESAckBySequence(sequence, &text);
        return;
    }
    if (indexes.empty()) {
        SendESAckBySequence(sequence, nullptr);
        return;
    }
    const bool any = DeleteByIndexes(
        configured, indexes, [](const EOSPFLSARouterInterfaceDescription& l) { return ntohl(l.linkId); },
        [entry](uint32_t id) { return entry->copy->RemoveRouterLink(id); },
        [this](std::size_t k) { Trace(4, "RouterLSADelLinks: Could not delete link for index " + std::to_string(k)); });
    if (!any) {
        SendESAckBySequence(sequence, nullptr);
        return;
    }
    entry->SetESState(EESTrackingInfo::kAgedOut);
    entry->SetESSequence(static_cast<int32_t>(sequence));
    if (!entry->IsActive()) entry->SetActive(true, nullptr);
    entry->MarkPending();
    AdvanceSequence(*entry, entry->GetSequence());
    UserLSACommonTail(*entry, false, nullptr);
}

void EOSPFLSDBInterface::ActivateUserLSA(const EOSPFUserLSA& lsa, const EmProto_EComponentId* path)
{
    if (stateMachine == nullptr || lsa.GetParentGroup() == nullptr || !router) {
        return;
    }
    EOSPFUserLSAGroup* group = router->GetUserLSAGroup(lsa.GetParentGroup()->GetLocalId());
    if (group == nullptr) {
        return;
    }
    group->GetUserLSAs().AddCopyWithID(lsa.GetLocalId(), lsa);
    if (!GroupInArea(*group)) {
        return;
    }
    auto entry = std::make_unique<ELocal>(lsa, Now());
    entry->SetSequence(EOSPFSequence::kInitial);
    entry->groupId = group->GetLocalId();
    if (!group->IsEnabled() || !entry->copy || !entry->copy->IsEnabled()) {
        return;
    }
    const bool exchanging = AnyNeighborBeyondExStart();
    const bool topology = GetSupportForRFC3623() && IsTopologyLSA(entry->GetLSA());
    uint32_t sequence = 0;
    bool blocking = false;
    if (path != nullptr && FindPendingRequest(*path, kESEnableUserLSA, sequence)) {
        entry->SetESState(EESTrackingInfo::kActivating);
        entry->SetESSequence(static_cast<int32_t>(sequence));
        entry->tracking->es->blocking = true;
        blocking = exchanging;
        Trace(6, "Activating User LSA " + path->ToString() + " (ES Blocking)\n");
    }
    OnLSDBChanged(topology);
    if (exchanging) {
        entry->MarkPending();
        ScheduleFlood(100);
    }
    ELocal* added = entry.get();
    localUserLSAs.emplace(KeyOf(*entry), std::move(entry));
    UpdateOpaqueOption();
    if (bgpLs.IsModeSet()) {
        ExportLocalLSAToBGPLS(*added, kExportLocal, true);
    }
    // Without a neighbour to send it to nothing will answer the request
    // later: it is answered now.
    if (path != nullptr && !blocking) {
        SendESAck(*path, kESEnableUserLSA, nullptr);
    }
}

void EOSPFLSDBInterface::SetUserLSAActive(const EOSPFUserLSA& lsa, uint32_t groupId, bool activate,
                                          const EmProto_EComponentId* path, ELocalUserLSA* entry)
{
    const uint32_t kind = activate ? kESEnableUserLSA : kESDisableUserLSA;
    const EOSPFUserLSAGroup* group = router ? router->GetUserLSAGroup(groupId) : nullptr;
    if (group == nullptr || !GroupInArea(*group)) {
        if (path != nullptr) {
            const std::string text = "User LSA Group is in different area than this Interface";
            SendESAck(*path, kind, &text);
        }
        return;
    }
    const bool exchanging = AnyNeighborBeyondExStart();
    UserLSAMultimap::iterator where = localUserLSAs.end();
    if (entry == nullptr) {
        entry = FindUserLSAEntryIn(lsa.GetLocalId(), groupId, &where);
    } else {
        for (auto it = localUserLSAs.begin(); it != localUserLSAs.end(); ++it) {
            if (it->second.get() == entry) where = it;
        }
    }
    if (entry == nullptr) {
        if (activate) {
            ActivateUserLSA(lsa, path);
        } else if (path != nullptr) {
            const std::string text = "User LSA not found";
            SendESAck(*path, kind, &text);
        }
        return;
    }
    if (!entry->copy || entry->copy->IsEnabled() == activate) {
        if (path != nullptr) SendESAck(*path, kind, nullptr);
        return;
    }
    const bool topology = GetSupportForRFC3623() && IsTopologyLSA(entry->GetLSA());
    bool blocked = false;
    if (activate) {
        entry->SetActive(true, &lsa);
        if (!exchanging) entry->pending = false;
        if (path != nullptr) {
            const std::string text = path->ToString();
            Trace(6, "Checking to see if User LSA " + text + " requires ES Blocking or not\n");
            uint32_t sequence = 0;
            if (FindPendingRequest(*path, kESEnableUserLSA, sequence)) {
                entry->SetESState(EESTrackingInfo::kActivating);
                entry->SetESSequence(static_cast<int32_t>(sequence));
                entry->tracking->es->blocking = true;
                blocked = true;
                Trace(6, "Activating User LSA " + text + " (ES Blocking)\n");
            } else {
                Trace(6, "Activating User LSA " + text + " (ES Non Blocking)\n");
            }
        }
        UpdateOpaqueOption();
    } else {
        if (exchanging) {
            auto withdrawn = std::make_unique<ELocal>(*entry);
            if (IsRangeUserLSA(*entry) && entry->tracking && entry->tracking->es &&
                entry->tracking->es->state == EESTrackingInfo::kReadvertised) {
                withdrawn->SetActive(true, &lsa);
                entry->SetESState(0);
            }
            withdrawn->MarkFlush();
            const EOSPFLSAKey key = KeyOf(*withdrawn);
            if (flushedLSAs.erase(key) == 0) {
                auto run = flushedRangeLSAs.equal_range(key);
                for (auto it = run.first; it != run.second; ++it) {
                    if (it->second->copy && withdrawn->copy &&
                        it->second->copy->GetLocalId() == withdrawn->copy->GetLocalId() &&
                        it->second->groupId == withdrawn->groupId) {
                        flushedRangeLSAs.erase(it);
                        break;
                    }
                }
            }
            uint32_t sequence = 0;
            if (path != nullptr && FindPendingRequest(*path, kESDisableUserLSA, sequence)) {
                withdrawn->SetESState(EESTrackingInfo::kDeactivating);
                withdrawn->SetESSequence(static_cast<int32_t>(sequence));
                withdrawn->tracking->es->blocking = true;
                blocked = true;
                Trace(6, "Deactivating User LSA " + path->ToString() + " (ES Blocking)\n");
            }
            if (IsRangeUserLSA(*withdrawn)) {
                flushedRangeLSAs.emplace(key, std::move(withdrawn));
            } else {
                flushedLSAs.emplace(key, std::move(withdrawn));
            }
        }
        if (bgpLs.IsModeSet()) {
            ExportLocalLSAToBGPLS(*entry, kExportLocal, false);
        }
        if (where != localUserLSAs.end()) localUserLSAs.erase(where);
        UpdateOpaqueOption();
    }
    if (topology) {
        OnLSDBChanged(true);
    }
    if (exchanging) {
        ScheduleFlood(100);
        // Without a pending request nothing waits for the send.
        if (path != nullptr && !blocked) SendESAck(*path, kind, nullptr);
    } else if (path != nullptr) {
        SendESAck(*path, kind, nullptr);
    }
}

void EOSPFLSDBInterface::SetUserLSAGroupActive(const EOSPFUserLSAGroup& configured, bool activate)
{
    if (!router) {
        return;
    }
    EOSPFUserLSAGroup* stored = router->GetUserLSAGroup(configured.GetLocalId());
    if (stored == nullptr || stored->IsEnabled() == activate) {
        return;
    }
    const uint32_t id = configured.GetLocalId();
    if (activate) {
        router->ModifyUserLSAGroup(id, configured);
        const EOSPFUserLSAGroup group(configured);
        const auto& lsas = group.GetUserLSAs();
        for (auto l = lsas.Begin(); l != lsas.End(); ++l) {
            const EOSPFUserLSA* user = lsas.GetItem(l);
            if (user != nullptr && user->IsEnabled()) SetUserLSAActive(*user, id, true, nullptr, nullptr);
        }
    } else {
        const EOSPFUserLSAGroup group(*stored);
        const auto& lsas = group.GetUserLSAs();
        for (auto l = lsas.Begin(); l != lsas.End(); ++l) {
            const EOSPFUserLSA* user = lsas.GetItem(l);
            if (user != nullptr) SetUserLSAActive(*user, id, false, nullptr, nullptr);
        }
        router->ModifyUserLSAGroup(id, configured);
    }
    UpdateOpaqueOption();
}

bool EOSPFLSDBInterface::RemoveUserLSAGroup(uint32_t groupId)
{
    const EOSPFUserLSAGroup* stored = router ? router->GetUserLSAGroup(groupId) : nullptr;
    if (stored == nullptr) {
        return false;
    }
    EOSPFUserLSAGroup disabled(*stored);
    disabled.SetEnabled(false);
    SetUserLSAGroupActive(disabled, false);
    router->EraseUserLSAGroup(groupId);
    UpdateOpaqueOption();
    return true;
}

bool EOSPFLSDBInterface::RemoveUserLSA(const EmProto_EComponentId& path)
{
    const auto& ids = path.AsVector();
    const uint32_t groupId = ids.size() >= 3 ? ids[ids.size() - 3] : 0xFFFFFFFFu;
    bool result = false;
    ELocal* entry = FindUserLSAEntry(path);
    if (entry != nullptr && entry->copy) {
        const EOSPFUserLSA configured(*entry->copy);
        SetUserLSAActive(configured, groupId, false, nullptr, entry);
        result = true;
    }
    if (router && !ids.empty()) {
        if (EOSPFUserLSAGroup* group = router->GetUserLSAGroup(groupId)) group->EraseUserLSA(ids.back());
    }
    return result;
}
