// Link State Update reception (RFC 2328 13) in its two forms, the learned
// LSAs it installs and their expiry, and the graceful-restart helper entry
// that a neighbour's grace LSA triggers (RFC 3623).
#include <arpa/inet.h>

#include "eOSPFEngineWords.h"
#include "eOSPFInterfaceStateMachine.h"
#include "eOSPFLSAOpaque.h"
#include "eOSPFLSDBInterface.h"
#include "eOSPFNeighborStateMachineList.h"
#include "eOSPFRouterId.h"
#include "eOSPFStateMachine.h"

using ELocal = EOSPFLSDBInterface::ELocalUserLSA;

namespace {

using EOSPFEngineWords::Dotted;
using EOSPFEngineWords::HexId;

// Gives one trace line per LSA, with type and sequence number in decimal and the two identifiers
// in hex. ReceiveCommon appends these lines to longer messages, so each ends in a newline.
std::string LsaLine(const EOSPFLSAHeader& h)
{
    return "\ttype:" + std::to_string(h.lsType) + ", seq:" + std::to_string(h.lsSequenceNumber) +
           ", adv:" + HexId(h.advertisingRouter) + ", lsid:" + HexId(h.linkStateId) + "\n";
}

bool IsGrace(const EOSPFLSABase& lsa)
{
    // The type range is tested first, so IsGraceLSA is asked of opaque LSAs and of no others.
    const uint8_t type = lsa.GetLSType();
    return type >= kOSPFLSOpaqueLocal && type <= kOSPFLSOpaqueDomain && lsa.IsGraceLSA();
}

// Engine counters of received LSAs by LS type.
int ReceivedCounter(uint8_t lsType)
{
    // A type without a counter of its own gives -1, which CountReceivedLSA takes as nothing more
    // to add.
    switch (lsType) {
    case kOSPFLSRouter: return 31;
    case kOSPFLSNetwork: return 32;
    case kOSPFLSSummaryIP: return 33;
    case kOSPFLSSummaryAS: return 34;
    case kOSPFLSExternalAS: return 35;
    case kOSPFLSNSSA: return 36;
    case kOSPFLSOpaqueLocal: return 37;
    case kOSPFLSOpaqueArea: return 38;
    case kOSPFLSOpaqueDomain: return 39;
    default: return -1;
    }
}

constexpr int kCounterUpdatesRx = 23;
constexpr int kCounterLSAsRx = 29;
constexpr int kCounterGraceRx = 40;
// The O bit of the OSPF options field, by which a router says it handles opaque LSAs.
constexpr uint8_t kOptionO = 0x40;

}  // namespace

// A grace LSA goes to its own counter and to neither the total nor the per-type ones. A router
// LSA, by contrast, raises both 29 and 31. ReceiveCommon calls this before it looks at the
// checksum, so damaged LSAs are counted too.
void EOSPFLSDBInterface::CountReceivedLSA(const EOSPFLSABase& lsa)
{
    if (IsGrace(lsa)) {
        stateMachine->AddToCounter(kCounterGraceRx, 1);
        return;
    }
    stateMachine->AddToCounter(kCounterLSAsRx, 1);
    const int counter = ReceivedCounter(lsa.GetLSType());
    if (counter >= 0) {
        stateMachine->AddToCounter(counter, 1);
    }
}

// Answers a neighbour that sent an older instance by returning the database copy in an update of
// its own. On a point-to-point network it goes to the AllSPFRouters group, elsewhere straight to
// the source address of the received packet.
void EOSPFLSDBInterface::SendDatabaseCopy(const EOSPFPacketRef& packet, EOSPFLSABase& copy)
{
    EOSPFLinkStateUpdate update;
    update.AddLsa(copy);
    const EmProto_EIPAddress destination =
        GetNetworkType() == ELSInterface::kNetworkPointToPoint ? AllSPFRouters() : packet.GetSource();
    interfaceStateMachine->SendLinkStateUpdate(update, destination);
}

// Handles a grace LSA apart from other learned LSAs, in three steps: let the helper logic see it,
// store it, acknowledge it. The flag `full` selects the install routine that matches the reception
// form in use.
void EOSPFLSDBInterface::InstallGraceLSA(EOSPFNeighborStateMachine& neighbor, const EOSPFLSABase& lsa, bool full)
{
    // The result of ProcessGraceLSA is not used: a refusal to help still leaves the LSA to be
    // stored and acknowledged. With helping switched off, the O bit decides instead, and a null
    // interface counts as having no options set.
    if (GetSupportForRFC3623() && GetRestartOptions() != 0) {
        ProcessGraceLSA(neighbor, lsa);
    } else if (((interface ? interface->GetOptions() : 0) & kOptionO) == 0) {
        // Not opaque capable: neither kept nor acknowledged.
        return;
    }
    // Discarding learned LSAs skips the storing but not the acknowledgement below, without which
    // the neighbour would keep retransmitting.
    if (!GetDiscardLearnedLSAs()) {
        if (full) {
            InstallFloodedLearnedLSA(lsa, false);
        } else {
            InstallLearnedLSA(lsa);
        }
    }
    QueueAck(lsa.GetHeader());
}

void EOSPFLSDBInterface::ReceiveUpdate(const EOSPFPacketRef& packet)
{
    ReceiveCommon(packet, false);
}

void EOSPFLSDBInterface::ReceiveUpdateWithFlooding(const EOSPFPacketRef& packet)
{
    ReceiveCommon(packet, true);
}

// Shared body of both reception forms. Each LSA is handled by itself, and `continue` marks the
// point where its fate is settled. Work that concerns the whole packet, such as change notice,
// flooding and the acknowledgement timer, is gathered in flags and queues and done once after the
// loop.
void EOSPFLSDBInterface::ReceiveCommon(const EOSPFPacketRef& packet, bool full)
{
    const EOSPFLinkStateUpdate* update = packet.IsEmpty() ? nullptr : packet.GetLinkStateUpdate();
    if (update == nullptr || stateMachine == nullptr || interfaceStateMachine == nullptr) {
        return;
    }
    if (IsTraceEnabled(7)) {
        std::string text = "Interface " + GetInterfaceAddress().ToString() + ", Rcv LSUpdate to " +
                           std::to_string(update->lsas.size()) + " LSAs from " + Dotted(update->GetRouterId()) + "\n";
        // The LSA lines are added at level 8, though the text itself is traced at level 7.
        if (IsTraceEnabled(8)) {
            for (const auto& lsa : update->lsas) {
                if (lsa) text += LsaLine(lsa->GetHeader());
            }
        }
        stateMachine->Trace(7, text);
    }
    if (update->GetMalformedLsaCount() > 0) {
        // Left out by the decoder: neither installed nor acknowledged.
        Trace(6, "Interface " + GetInterfaceAddress().ToString() + ", " +
                     std::to_string(update->GetMalformedLsaCount()) + " malformed LSA(s) from " +
                     Dotted(update->GetRouterId()) + " refused\n");
    }
    // An update that matches no known neighbour is dropped here, before counters or database are
    // touched.
    std::shared_ptr<EOSPFNeighborStateMachine> sender =
        neighborList != nullptr ? neighborList->FindForPacket(packet) : nullptr;
    if (!sender) {
        return;
    }
    stateMachine->AddToCounter(kCounterUpdatesRx, 1);
    sender->CountUpdateReceived();
    // These flags collect the outcome over the whole packet, so an update with ten new LSAs leads
    // to a single OnLSDBChanged call rather than ten.
    bool installed = false, changed = false, reoriginated = false, floodedBack = false;
    // When this is set, ordinary LSAs from neighbours are passed to LearnSegmentRoutingData but
    // not stored in learnedLSAs. Grace LSAs take their own path and do not look at it.
    const bool srOnly = router && router->GetReceivedLSAFlag();
    for (const auto& item : update->lsas) {
        if (!item) continue;
        const EOSPFLSABase& lsa = *item;
        const EOSPFLSAHeader& h = lsa.GetHeader();
        CountReceivedLSA(lsa);
        if (!h.checksumValid) {
            // RFC 2328 13 step 1: a damaged LSA is dropped unacknowledged.
            Trace(8, "Interface " + GetInterfaceAddress().ToString() + ", LSA checksum error, dropped\n" + LsaLine(h));
            continue;
        }
        const bool own = IsSelfOriginated(h);
        // The simple form: no flooding back and no arrival guard. Its tests run in a fixed order:
        // implied acknowledgement, self-originated, grace, discard, and last the comparison with
        // the learned copy.
        if (!full) {
            if (!sender->OnLSAReceived(lsa)) {
                continue;  // an implied acknowledgement
            }
            bool scheduled = false;
            // Zero means the LSA was dealt with as one of this router's own, so it is acknowledged
            // and goes no further. Another result lets it continue as a learned LSA.
            if (HandleSelfOriginatedLSA(lsa, scheduled) == 0) {
                reoriginated = reoriginated || scheduled;
                QueueAck(h);
                continue;
            }
            // A grace LSA is about the neighbour's restart, not its
            // topology: helping does not depend on learning LSAs.
            if (IsGrace(lsa)) {
                InstallGraceLSA(*sender, lsa, false);
                continue;
            }
            if (GetDiscardLearnedLSAs()) {
                QueueAck(h);
                continue;
            }
            if (!own) {
                if (EOSPFLSABase* copy = GetLearnedLSACopy(h)) {
                    // If the database holds a later instance, for example sequence number 6
                    // against a received 5, the neighbour gets that copy instead of an
                    // acknowledgement. An equal instance passes on, is turned down by
                    // InstallLearnedLSA and is acknowledged below.
                    if (copy->GetHeader().Compare(h) == EOSPFLSAHeader::kThisMoreRecent) {
                        SendDatabaseCopy(packet, *copy);
                        continue;
                    }
                }
            }
            const bool learnt = LearnSegmentRoutingData(lsa);
            if (!srOnly) {
                changed = InstallLearnedLSA(lsa) || changed;
                installed = true;
            } else {
                changed = learnt || changed;
            }
            QueueAck(h);
            continue;
        }
        // The full procedure (RFC 2328 13 steps 4 to 8).
        NetworkRangeList::iterator grid;
        // LSAs that this side answers for never reach the learned database in this form. The
        // iterator `grid` is there because the range lookup requires it; its value is not used.
        if (own || FindCoveringUserLSA(h) != nullptr || FindNetworkRangeForHeader(h, grid)) {
            if (!sender->OnLSAReceived(lsa)) {
                QueueAck(h);
                continue;
            }
            bool scheduled = false;
            HandleSelfOriginatedLSA(lsa, scheduled);
            // When a new instance has been scheduled, no acknowledgement is queued, as the flood
            // of that newer instance answers the neighbour. Otherwise the LSA is acknowledged
            // here.
            if (scheduled) {
                reoriginated = true;
            } else {
                QueueAck(h);
            }
            continue;
        }
        EOSPFLSABase* copy = GetLearnedLSACopy(h);
        const int order = copy != nullptr ? copy->GetHeader().Compare(h) : EOSPFLSAHeader::kOtherMoreRecent;
        bool install = false;
        if (copy != nullptr && order == EOSPFLSAHeader::kOtherMoreRecent) {
            // MinLSArrival: an instance that replaced the copy only moments
            // ago is not taken again.
            if (copy->GetHeader().lsAge <= kArrivalGuardSeconds) {
                continue;
            }
            install = true;
        } else if (copy != nullptr) {
            // The neighbour sent an instance no newer than ours although we had asked it for a
            // newer one. That contradicts the database exchange, so BadLSRequest is raised (RFC
            // 2328 13 step 6). A newer instance has already been taken by the branch above.
            if (sender->IsOnRequestList(h)) {
                if (IsTraceEnabled(7)) {
                    stateMachine->Trace(7, "LSA exists in Learned database as well as neighbors Request List\n"
                                           "Generating BadLSRequest\n" + LsaLine(h));
                }
                stateMachine->PostSelfEvent(EOSPFNeighborStateMachine::kBadLSRequest,
                                            static_cast<uint32_t>(sender->GetIndex()));
                continue;
            }
            // A duplicate may be the neighbour's implied acknowledgement of our own flood, so it
            // is taken off the retransmission list. It is also acknowledged, in case the neighbour
            // missed an earlier acknowledgement.
            if (order == EOSPFLSAHeader::kSameInstance) {
                sender->RemoveFromRetransmissionList(h);
                QueueAck(h);
                continue;
            }
            // A copy at MaxAge with the highest sequence number is being flushed so that numbering
            // can restart. Sending it back would hinder that, so the received LSA is dropped in
            // silence (RFC 2328 13 step 8).
            const bool wrapped = static_cast<int32_t>(copy->GetHeader().lsAge) >= maxAgeSeconds &&
                                 copy->GetHeader().lsSequenceNumber == EOSPFSequence::kMax;
            if (!wrapped) {
                SendDatabaseCopy(packet, *copy);
            }
            continue;
        } else if (static_cast<int32_t>(h.lsAge) >= maxAgeSeconds) {
            // An LSA at MaxAge with no copy here has nothing to flush. It is acknowledged and
            // dropped unless a neighbour is still exchanging its database and might yet list the
            // old instance (RFC 2328 13 step 4).
            install = (neighborList != nullptr && neighborList->AnyExchanging()) || srOnly;
            if (!install) {
                QueueAck(h);
                continue;
            }
        } else {
            install = true;
        }
        if (!install) continue;
        if (IsGrace(lsa)) {
            sender->RemoveFromRequestList(h);
            InstallGraceLSA(*sender, lsa, true);
            continue;
        }
        if (GetDiscardLearnedLSAs()) {
            // The request is met even though the LSA is not kept. Left on the list, it would still
            // count as outstanding.
            sender->RemoveFromRequestList(h);
            QueueAck(h);
            continue;
        }
        // Flooding is decided before installing because its result is needed twice: to mark the
        // stored entry as pending, and to decide whether an acknowledgement is due.
        const bool flooded = FloodReceivedLSA(lsa, *sender);
        floodedBack = floodedBack || flooded;
        const bool learnt = LearnSegmentRoutingData(lsa);
        if (!srOnly) {
            changed = InstallFloodedLearnedLSA(lsa, flooded) || changed;
        } else {
            changed = learnt || changed;
        }
        installed = true;
        // An LSA flooded back out of the receiving interface reaches the sender as an implied
        // acknowledgement, so an explicit one is queued in the other case alone.
        if (!flooded) {
            QueueAck(h);
        }
    }
    if (installed) {
        OnLSDBChanged(changed);
    }
    if (full && floodedBack) {
        ScheduleDRFlood(100);
    }
    if (reoriginated) {
        ScheduleFlood(100);
    }
    sender->OnUpdateProcessed();
    // The acknowledgements of all LSAs in the packet wait in pendingAcks and leave through one
    // timer with no delay. The flag keeps a timer that is already pending from being started
    // again.
    if (!pendingAcks.empty() && !ackTimerPending) {
        ScheduleTimer(ackTimer, kAckTimer, 0);
        ackTimerPending = true;
    }
}

// Returns true when the LSA must go back out of this interface. It is first put on the neighbours'
// retransmission lists, with the sender passed along; if that adds nothing, there is no one left
// to flood to.
bool EOSPFLSDBInterface::FloodReceivedLSA(const EOSPFLSABase& lsa, EOSPFNeighborStateMachine& sender)
{
    if (neighborList == nullptr || !neighborList->AddToRetransmissionLists(lsa, &sender)) {
        return false;
    }
    // RFC 2328 13.3: only the DR floods a received LSA back out of the
    // interface it came in on.
    if (sender.GetRouterId() != drRouterId && routerId == drRouterId && interfaceStateMachine != nullptr &&
        interfaceStateMachine->GetState() != EOSPFInterfaceStateMachine::kBackup) {
        return true;
    }
    // This router is not the one to send the LSA here, so the list entries just made are taken
    // back. Otherwise it would retransmit an LSA it never flooded.
    neighborList->RemoveFromRetransmissionLists(lsa.GetHeader());
    return false;
}

// Decides whether to help, or go on helping, a restarting neighbour. The checks on adjacency and
// pending topology changes come first, then EvaluateGraceLSA judges the LSA itself and reports
// through `ended` whether the restart is over.
bool EOSPFLSDBInterface::ProcessGraceLSA(EOSPFNeighborStateMachine& neighbor, const EOSPFLSABase& lsa)
{
    // True from 3600 seconds, the OSPF MaxAge. A restarted router flushes its grace LSA at that
    // age to say it has finished.
    const bool maxAge = lsa.GetHeader().lsAge > 3599;
    const std::string from = Dotted(lsa.GetHeader().advertisingRouter);
    Trace(7, "Received Grace LSA from neighbor: " + from + "\n");
    // A neighbour already being helped is let through in other states, since its grace LSA may
    // renew or end the help.
    if (neighbor.GetState() != EOSPFNeighborStateMachine::kFull && !neighbor.IsHelperMode()) {
        Trace(7, "Cannot enter in Helper Mode for neighbor:" + from + ", neighbor is not kFull.\n");
        return false;
    }
    // The retransmission list is examined when help is requested, not when the grace LSA is
    // flushed, so unacknowledged LSAs cannot block the end of a restart. Opaque LSAs on the list
    // do not count, as they are not topology types.
    if (!maxAge) {
        for (const auto& entry : neighbor.GetRetransmissionList()) {
            const uint8_t type = entry.second.lsType;
            const bool topology = (type >= kOSPFLSRouter && type <= kOSPFLSExternalAS) || type == kOSPFLSNSSA;
            if (topology && !WasResent(entry.second)) {
                Trace(7, "Cannot enter Helper Mode for Nbr : " + from + ", Retrans. List not empty\n");
                neighbor.ClearHelperState();
                return false;
            }
        }
    }
    bool ended = false;
    const bool result = neighbor.EvaluateGraceLSA(lsa, ended);
    // Leaving helper mode re-originates the router LSA, and the network LSA if this router is the
    // DR, so the area sees the actual adjacencies again (RFC 3623 3.2). Helper mode is cleared
    // last, after both have been built.
    if (result && ended && neighbor.IsHelperMode()) {
        BuildRouterLSA();
        routerLsa.MarkPending();
        if (interfaceStateMachine != nullptr &&
            interfaceStateMachine->GetState() == EOSPFInterfaceStateMachine::kDR) {
            OriginateNetworkLSA();
        }
        ScheduleFlood(100);
        neighbor.SetHelperMode(false);
    }
    return result;
}

// --- learned LSAs --------------------------------------------------------------------------

void EOSPFLSDBInterface::IndexLearned(const ELocalUserLSA& entry)
{
    const EOSPFLSAHeader* h = entry.GetHeader();
    if (h == nullptr || h->lsType < kOSPFLSOpaqueLocal || h->lsType > kOSPFLSOpaqueDomain) {
        return;
    }
    const uint8_t opaqueType = reinterpret_cast<const uint8_t*>(&h->linkStateId)[0];
    if (opaqueType == kOSPFOpaqueRouterInfo || opaqueType == kOSPFOpaqueExtendedPrefix ||
        opaqueType == kOSPFOpaqueExtendedLink) {
        // The index is keyed by the advertising router in host order. UnindexLearned must convert
        // the same way to find the entry.
        learnedOpaqueByRouter[ntohl(h->advertisingRouter)].insert(EOSPFLSAKey::Of(*h));
    }
}

void EOSPFLSDBInterface::UnindexLearned(const ELocalUserLSA& entry)
{
    const EOSPFLSAHeader* h = entry.GetHeader();
    if (h == nullptr) {
        return;
    }
    // No type check is needed here: a key that was never indexed erases nothing. Dropping an
    // emptied set keeps routers without such LSAs out of the map.
    auto it = learnedOpaqueByRouter.find(ntohl(h->advertisingRouter));
    if (it != learnedOpaqueByRouter.end()) {
        it->second.erase(EOSPFLSAKey::Of(*h));
        if (it->second.empty()) {
            learnedOpaqueByRouter.erase(it);
        }
    }
}

// Tells whether a replacement counts as a change for graceful restart, and marks the new entry
// when it does. With restart support off, or with no earlier instance to compare, the answer is
// false.
bool EOSPFLSDBInterface::ContentChangeMatters(const EOSPFLSABase& received, const ELocalUserLSA* held,
                                              ELocalUserLSA& replacing)
{
    if (!GetSupportForRFC3623() || GetRestartOptions() == 0 || held == nullptr || !held->copy) {
        return false;
    }
    // A topology LSA with the same contents is a periodic refresh, not a change. Other LSA types
    // skip this comparison and count as changed whenever they replace a held one.
    if (IsTopologyLSA(&received) && HasSameContents(received, held->copy->GetLSA())) {
        return false;
    }
    replacing.resent = true;
    return true;
}

// Installs an LSA if it is newer than the held one, and returns whether the contents changed in
// the sense of ContentChangeMatters. A first instance is stored but returns false.
bool EOSPFLSDBInterface::InstallLearnedLSA(const EOSPFLSABase& lsa)
{
    if (stateMachine == nullptr || interfaceStateMachine == nullptr) {
        return false;
    }
    const EOSPFLSAHeader& h = lsa.GetHeader();
    // The install time is set back by the age on arrival, so age is later just now minus
    // installTime. An LSA of age 600 arriving at 10000 is stored with 9400.
    auto entry = std::make_unique<ELocal>(EOSPFUserLSA(lsa), Now() - h.lsAge);
    const EOSPFLSAKey key = EOSPFLSAKey::Of(h);
    auto it = learnedLSAs.find(key);
    if (it == learnedLSAs.end()) {
        // An LSA already at MaxAge is not stored in this form; its export is withdrawn instead.
        if (h.lsAge < EOSPFLSAHeader::kMaxAge) {
            IndexLearned(*entry);
            ELocal* added = entry.get();
            learnedLSAs.emplace(key, std::move(entry));
            ExportLocalLSAToBGPLS(*added, kExportLearned, true);
        } else {
            ExportLocalLSAToBGPLS(*entry, kExportLearned, false);
        }
        return false;
    }
    const ELocal& held = *it->second;
    if (!held.copy) {
        return false;
    }
    EOSPFLSAHeader current = held.copy->GetLSA().GetHeader();
    // The stored header still has the age from its arrival. Comparing with that would make an old
    // copy look younger than it is, and age settles the order when sequence numbers and checksums
    // are equal.
    current.lsAge = CurrentAge(held);
    if (current.Compare(h) != EOSPFLSAHeader::kOtherMoreRecent) {
        return false;
    }
    // `held` refers to the entry erased below, so the comparison, the withdrawal and the gathering
    // of exported entries must all come before the erase.
    const bool result = ContentChangeMatters(lsa, &held, *entry);
    const bool maxAged = h.lsAge >= EOSPFLSAHeader::kMaxAge;
    if (maxAged) {
        ExportLocalLSAToBGPLS(*it->second, kExportLearned, false);
    }
    const std::vector<EOSPFBgpLsEntry> exported =
        !maxAged && bgpLs.IsAllowed() ? GatherBgpLsEntries(*it->second, kExportLearned) : std::vector<EOSPFBgpLsEntry>();
    UnindexLearned(held);
    learnedLSAs.erase(it);
    if (!maxAged) {
        IndexLearned(*entry);
        ELocal* added = entry.get();
        learnedLSAs.emplace(key, std::move(entry));
        // The new instance replaces the old at the export too: what left
        // it is withdrawn.
        if (bgpLs.IsAllowed()) ExportBgpLsChange(exported, GatherBgpLsEntries(*added, kExportLearned));
    }
    return result;
}

// Installs without comparing instances, because ReceiveCommon has already judged them. Unlike
// InstallLearnedLSA it also stores an LSA at MaxAge, which then stays until
// RemoveExpiredLearnedLSAs or a later instance removes it.
bool EOSPFLSDBInterface::InstallFloodedLearnedLSA(const EOSPFLSABase& lsa, bool flood)
{
    if (stateMachine == nullptr || interfaceStateMachine == nullptr) {
        return false;
    }
    const EOSPFLSAHeader& h = lsa.GetHeader();
    auto entry = std::make_unique<ELocal>(EOSPFUserLSA(lsa), Now() - h.lsAge);
    entry->copy->SetEnabled(true);
    // Marks the entry as awaiting the flood that ReceiveCommon schedules after the loop.
    if (flood) {
        entry->MarkPending();
    }
    const EOSPFLSAKey key = EOSPFLSAKey::Of(h);
    bool result = false;
    auto it = learnedLSAs.find(key);
    const bool maxAged = h.lsAge >= EOSPFLSAHeader::kMaxAge;
    const bool held = it != learnedLSAs.end();
    std::vector<EOSPFBgpLsEntry> exported;
    if (held) {
        result = ContentChangeMatters(lsa, it->second.get(), *entry);
        if (maxAged) {
            // At MaxAge the old export is withdrawn outright. Otherwise its entries are saved, so
            // that after the replacement just the difference is exported.
            ExportLocalLSAToBGPLS(*it->second, kExportLearned, false);
        } else if (bgpLs.IsAllowed()) {
            exported = GatherBgpLsEntries(*it->second, kExportLearned);
        }
        UnindexLearned(*it->second);
        learnedLSAs.erase(it);
    }
    IndexLearned(*entry);
    ELocal* added = entry.get();
    learnedLSAs.emplace(key, std::move(entry));
    if (held && !maxAged) {
        // What left the replaced instance is withdrawn.
        if (bgpLs.IsAllowed()) ExportBgpLsChange(exported, GatherBgpLsEntries(*added, kExportLearned));
    } else if (!held) {
        // A first instance is announced to the export, or withdrawn if it arrived at MaxAge.
        ExportLocalLSAToBGPLS(*added, kExportLearned, !maxAged);
    }
    return result;
}

void EOSPFLSDBInterface::RemoveExpiredLearnedLSAs()
{
    if (stateMachine == nullptr) {
        return;
    }
    const uint32_t now = Now();
    for (auto it = learnedLSAs.begin(); it != learnedLSAs.end();) {
        // The successor is taken before the erase, which invalidates `it`.
        auto next = std::next(it);
        // As installTime is set back by the arrival age, this measures the age of the LSA itself,
        // not the time since it was received.
        if (now - it->second->installTime >= kLearnedExpirySeconds) {
            if (IsTraceEnabled(7)) {
                const EOSPFLSAHeader* h = it->second->GetHeader();
                stateMachine->Trace(7, "Removing learned LSA. Adv. router id : " +
                                           Dotted(h ? h->advertisingRouter : 0) + " Link Id : " +
                                           Dotted(h ? h->linkStateId : 0) + "\n");
            }
            OnLSDBChanged(true);
            // Withdrawal and unindexing read the header and contents of the entry, so both must
            // happen before it is erased.
            ExportLocalLSAToBGPLS(*it->second, kExportLearned, false);
            UnindexLearned(*it->second);
            learnedLSAs.erase(it);
        }
        it = next;
    }
    // The timer is started anew after each pass, whether or not something expired, which keeps the
    // ageing going.
    ScheduleTimer(learnedAgeTimer, kLearnedAgeTimer, kLearnedAgeMs);
}
