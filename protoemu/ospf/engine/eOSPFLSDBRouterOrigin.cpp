// The LSAs an emulated router originates as a whole (its router LSA, its
// Router Address, Router Information, Extended Prefix and Extended Link
// LSAs), which every engine of the router floods on its own interface: the
// engine's side of the originator they share (EOSPFRouterOrigin).
#include "eOSPFHandlerServices.h"
#include "eOSPFLSDBInterface.h"
#include "eOSPFStateMachine.h"

using ELocal = EOSPFLSDBInterface::ELocalUserLSA;
using Slot = EOSPFRouterOrigin::Slot;

void EOSPFLSDBInterface::JoinOrigin()
{
    if (stateMachine == nullptr) {
        return;
    }
    if (!routerOrigin) {
        const std::vector<uint32_t>& ids = stateMachine->GetIdPath().AsVector();
        EOSPFHandlerServices* services = stateMachine->GetServices();
        if (services != nullptr && ids.size() >= 3) {
            routerOrigin = services->GetRouterOrigin(EmProto_EComponentId(std::vector<uint32_t>(ids.begin(), ids.begin() + 3)));
        }
        if (!routerOrigin) {
            routerOrigin = std::make_shared<EOSPFRouterOrigin>();
        }
    }
    EOSPFStateMachine* engine = stateMachine;
    // Only posts: the origin calls it with its lock held.
    routerOrigin->Join(this, engine->GetInterfaceId(), [engine] { engine->PostSelfEvent(kSharedLSAsChanged, 0); });
}

void EOSPFLSDBInterface::LeaveOrigin()
{
    if (routerOrigin) {
        routerOrigin->Leave(this);
    }
}

std::optional<Slot> EOSPFLSDBInterface::SharedSlot(const ELocal& entry) const
{
    if (!routerOrigin) {
        return std::nullopt;
    }
    if (&entry == &routerLsa) return EOSPFRouterOrigin::kRouter;
    if (&entry == &teRouterLsa) return EOSPFRouterOrigin::kTERouter;
    if (&entry == &routerInfoLsa) return EOSPFRouterOrigin::kRouterInformation;
    if (&entry == &extPrefixLsa) return EOSPFRouterOrigin::kExtendedPrefix;
    if (&entry == &extLinkLsa) return EOSPFRouterOrigin::kExtendedLink;
    return std::nullopt;
}

ELocal& EOSPFLSDBInterface::SharedEntry(Slot slot)
{
    switch (slot) {
    case EOSPFRouterOrigin::kTERouter: return teRouterLsa;
    case EOSPFRouterOrigin::kRouterInformation: return routerInfoLsa;
    case EOSPFRouterOrigin::kExtendedPrefix: return extPrefixLsa;
    case EOSPFRouterOrigin::kExtendedLink: return extLinkLsa;
    default: return routerLsa;
    }
}

EOSPFRouterOrigin::Guard EOSPFLSDBInterface::LockShared(const ELocal& entry)
{
    return SharedSlot(entry) ? routerOrigin->Lock() : EOSPFRouterOrigin::Guard();
}

bool EOSPFLSDBInterface::SyncShared(ELocal& entry, Slot slot)
{
    // What this engine recorded last is what its entry holds, or older.
    const EOSPFRouterOrigin::Instance* last = routerOrigin->Find(GetAreaId(), slot);
    if (last == nullptr || last->by == this) {
        return false;
    }
    if (!last->lsa) {
        if (!entry.HasCopy() && entry.GetSequence() == last->sequence) {
            return false;
        }
        entry.Clear();
        entry.sequence = last->sequence;
        entry.wrapping = last->wrapping;
        return true;
    }
    if (entry.HasCopy() && entry.GetSequence() == last->sequence && entry.copy->IsEnabled() == last->enabled &&
        entry.wrapping == last->wrapping && HasSameContents(entry.copy->GetLSA(), *last->lsa)) {
        return false;
    }
    // The flooding state (pending, sent, install time) is the engine's own.
    entry.header.reset();
    entry.copy = std::make_unique<EOSPFUserLSA>(*last->lsa);
    entry.copy->SetEnabled(last->enabled);
    entry.SetSequence(last->sequence);
    entry.copy->GetLSA().GetHeader().checksumValid = false;
    entry.wrapping = last->wrapping;
    entry.flush = last->wrapping;
    return true;
}

void EOSPFLSDBInterface::RecordShared(ELocal& entry, Slot slot)
{
    EOSPFRouterOrigin::Instance instance;
    instance.sequence = entry.GetSequence();
    instance.wrapping = entry.wrapping;
    if (entry.copy) {
        instance.lsa.reset(entry.copy->GetLSA().Clone());
        instance.lsa->GetHeader().lsSequenceNumber = instance.sequence;
        instance.enabled = entry.copy->IsEnabled();
    }
    routerOrigin->Record(this, GetAreaId(), slot, std::move(instance));
}

bool EOSPFLSDBInterface::TakeShared(ELocal& entry, Slot slot)
{
    std::unique_ptr<ELocal> before;
    if (slot == EOSPFRouterOrigin::kTERouter && entry.HasCopy()) {
        before = std::make_unique<ELocal>(entry);
    }
    if (!SyncShared(entry, slot)) {
        return false;
    }
    if (entry.HasCopy()) {
        // This interface's neighbours get the router's instance too.
        entry.MarkPending();
        entry.installTime = Now();
        ScheduleFlood(100);
    } else if (before) {
        // Withdrawn by another engine: the neighbours here hold it as well
        // (RFC 2328 14.1).
        before->wrapping = false;
        before->MarkFlush();
        const EOSPFLSAKey key = EOSPFLSAKey::Of(*before->GetHeader());
        flushedLSAs.erase(key);
        flushedLSAs.emplace(key, std::move(before));
        ScheduleFlood(100);
    }
    if (slot == EOSPFRouterOrigin::kRouter) {
        if (const auto* lsa = dynamic_cast<const EOSPFLSARouter*>(entry.GetLSA())) {
            routerLsaFlags = lsa->flags;
        }
    }
    return true;
}

bool EOSPFLSDBInterface::IsSharedInstance(const ELocal& entry, const EOSPFLSAHeader& received)
{
    if (!SharedSlot(entry) || !entry.copy || received.lsSequenceNumber != entry.GetSequence() ||
        received.lsAge >= EOSPFLSAHeader::kMaxAge) {
        return false;
    }
    std::unique_ptr<EOSPFLSABase> ours(entry.copy->GetLSA().Clone());
    ours->GetHeader().lsSequenceNumber = entry.GetSequence();
    EmProto_EBlob bytes;
    const unsigned n = ours->Encode(bytes, 0);
    return EOSPFLSABase::ComputeChecksum(bytes, 0, n) == received.lsChecksum;
}

void EOSPFLSDBInterface::AdoptSharedLSAs()
{
    if (!routerOrigin || stateMachine == nullptr) {
        return;
    }
    std::vector<Slot> changed;
    {
        EOSPFRouterOrigin::Guard guard = routerOrigin->Lock();
        routerOrigin->Taken(this);
        for (int s = 0; s < EOSPFRouterOrigin::kSlotCount; ++s) {
            const auto slot = static_cast<Slot>(s);
            if (TakeShared(SharedEntry(slot), slot)) {
                changed.push_back(slot);
            }
        }
    }
    if (changed.empty()) {
        return;
    }
    UpdateOpaqueOption();
    rangeStubLinks = ActiveStubRangeRoutes();
    // In slot order, the router LSA first: a segment-routing LSA's
    // difference looks at what the router LSA gives the export now.
    for (Slot slot : changed) {
        if (slot != EOSPFRouterOrigin::kTERouter) ExportOwnLsaChange(SharedEntry(slot));
    }
}

std::vector<EOSPFLSARouterInterfaceDescription> EOSPFLSDBInterface::OwnLinks() const
{
    std::vector<EOSPFLSARouterInterfaceDescription> links;
    AppendOwnLinks(links);
    return links;
}

bool EOSPFLSDBInterface::RouterHasTEInterface() const
{
    if (!router) {
        return false;
    }
    const uint32_t own = stateMachine != nullptr ? stateMachine->GetInterfaceId() : 0;
    if (interface && (stateMachine == nullptr || interface->GetLocalId() == own) && interface->IsEnabled() &&
        interface->IsTEEnabled()) {
        return true;
    }
    const ELSInterfaceList& list = router->GetInterfaceList();
    for (auto it = list.Begin(); it != list.End(); ++it) {
        const auto* config = dynamic_cast<const EOSPFInterface*>(list.GetItem(it));
        // The engine's own interface is described by its own copy.
        if (config == nullptr || (stateMachine != nullptr && config->GetLocalId() == own)) continue;
        if (config->IsEnabled() && config->IsTEEnabled()) return true;
    }
    return false;
}

void EOSPFLSDBInterface::WithdrawTELSA(ELocal& entry)
{
    // LSAs already sent are withdrawn, not left to age at the peers.
    if (entry.HasCopy()) {
        auto copy = std::make_unique<ELocal>(entry);
        copy->MarkFlush();
        const EOSPFLSAKey key = EOSPFLSAKey::Of(*copy->GetHeader());
        flushedLSAs.erase(key);
        flushedLSAs.emplace(key, std::move(copy));
        ScheduleFlood(100);
    }
    entry.Clear();
}
