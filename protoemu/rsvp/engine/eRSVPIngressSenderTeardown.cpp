// The ingress sender table taking senders down with PathTears: one sender
// (make-before-break), all senders of an LSP (stop), those of one head
// range or leaf range (removal); and the per-range starts, the rebuild
// toward changed leaves and the timer pass over one LSP.
#include <memory>
#include <vector>

#include "eRSVPConfigLabelTable.h"
#include "eRSVPConfigSenderRange.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPLSPClient.h"
#include "eRSVPPathMessages.h"
#include "eRSVPTimerAt.h"

namespace ERSVP {

namespace {

constexpr int kTeardownPathTearsTx = 17;
constexpr int kExpiryPathLifetimeExpirations = 21;
constexpr uint32_t kChildHeadRange = 1;
constexpr uint32_t kChildLeafRange = 37;

bool IsP2MP(const LSPClient& lsp)
{
    return lsp.GetTailRange().GetSessionType() == ERSVPConfigDestinationRange::kSessionP2MP;
}

uint32_t IPv4Value(const EmProto_EIPAddress& address)
{
    const unsigned char* b = address.GetAddressBytes();
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}

unsigned SubLspCount(const SenderState& sender)
{
    return sender.lastSubLsp < sender.firstSubLsp ? 0 : sender.lastSubLsp - sender.firstSubLsp + 1;
}

}  // namespace

EmProto_EComponentId IngressSenderTable::ChildPath(const LSPClient& lsp, uint32_t kind, uint32_t id)
{
    // The LSP's own id is (pair, tail range, destination index).
    const EmProto_EComponentId& own = lsp.GetComponentId();
    EmProto_EComponentId path(std::vector<uint32_t>{own.GetId(0), own.GetId(1)});
    path.Append(kind);
    path.Append(id);
    return path;
}

void IngressSenderTable::Answer(LSPClient& lsp, const EmProto_EComponentId& path, uint32_t instance)
{
    if (HandlerServices* services = ServicesOf(lsp)) {
        services->CompleteScheduledRequest(MakeSendRequest(path, instance, 0)->path, instance, 0, "", false);
    }
}

void IngressSenderTable::DetachStatistics(LSPClient& lsp, SenderState& sender)
{
    HandlerServices* services = ServicesOf(lsp);
    if (sender.statisticsOn && services != nullptr) {
        services->DeleteSenderStatistics(StatisticsNodeOf(lsp, sender));
    }
    sender.statisticsOn = false;
}

unsigned IngressSenderTable::CountPathTears(LSPClient& lsp, const uint32_t* headRangeId)
{
    auto it = m_lsps.find(&lsp);
    if (it == m_lsps.end()) {
        return 0;
    }
    const bool p2mp = IsP2MP(lsp);
    unsigned n = 0;
    for (auto& [key, sender] : it->second) {
        if (sender.state == kSenderIdle || sender.headRange == nullptr ||
            (headRangeId != nullptr && sender.headRange->GetLocalId() != *headRangeId)) {
            continue;
        }
        n += p2mp ? SubLspCount(sender) : 1;
    }
    return n;
}

unsigned IngressSenderTable::CountLeafRangeSubLsps(LSPClient& lsp, uint32_t leafRangeId)
{
    auto it = m_lsps.find(&lsp);
    if (it == m_lsps.end()) {
        return 0;
    }
    unsigned n = 0;
    for (auto& [key, sender] : it->second) {
        if (sender.state != kSenderIdle && sender.leafRange != nullptr &&
            sender.leafRange->GetLocalId() == leafRangeId) {
            n += SubLspCount(sender);
        }
    }
    return n;
}

void IngressSenderTable::SendTear(LSPClient& lsp, SenderState& sender, bool subLsp, uint32_t leafIndex,
                                  TearReply* reply)
{
    std::unique_ptr<PathTear> tear =
        subLsp ? lsp.BuildPathTear(*sender.headRange, static_cast<int>(sender.senderIndex), sender.alternateLspId,
                                   sender.senderTemplate.GetSubGroupId(), sender.leafRange, leafIndex)
               : lsp.BuildPathTear(*sender.headRange, static_cast<int>(sender.senderIndex), sender.alternateLspId, 0,
                                   nullptr, 0);
    if (!tear) {
        return;
    }
    if (reply != nullptr && !reply->carried) {
        if (reply->remaining > 0) --reply->remaining;
        const bool last = reply->remaining == 0;
        lsp.SendMessageWithReply(*tear, &sender.descriptor, lsp.GetTxContext(), reply->path, reply->instance, last);
        reply->carried = last;
    } else {
        lsp.SendMessage(*tear, &sender.descriptor, lsp.GetTxContext(), nullptr);
    }
}

void IngressSenderTable::TearStarted(LSPClient& lsp, SenderState& sender, bool sendPointToPoint, TearReply* reply,
                                     DownCounts& counts, const std::string& traceText)
{
    const ERSVPConfigSenderRange& range = *sender.headRange;
    const int index = static_cast<int>(sender.senderIndex);
    // The sender's own count goes before its node is detached.
    AddSenderStatistic(lsp, sender, kSenderStatPathTearsTx, 1);
    if (!IsP2MP(lsp)) {
        if (sendPointToPoint) {
            SendTear(lsp, sender, false, 0, reply);
        }
        DetachStatistics(lsp, sender);
        if (sender.state == kSenderUp) {
            AnnounceOamDelete(lsp, sender);
            ++counts.lsps;
        }
    } else {
        for (uint32_t leaf = sender.firstSubLsp; leaf <= sender.lastSubLsp; ++leaf) {
            if (lsp.HasUpSubLsps(range, index, sender.alternateLspId)) {
                DetachStatistics(lsp, sender);
                ++counts.lsps;
            }
            if (sender.state == kSenderUp) ++counts.subLsps;
            if (lsp.HasSenderIdEntry(range, index, sender.alternateLspId)) {
                lsp.EraseSenderIdEntry(range, index, sender.alternateLspId);
            }
            SendTear(lsp, sender, true, leaf, reply);
        }
    }
    lsp.AddStatistic(kStatPathTearsTx, 1);
    if (HandlerServices* services = ServicesOf(lsp)) {
        services->AddAggregateStatistic(kTeardownPathTearsTx, 1);
    }
    if (sender.state == kSenderPathSent) --counts.pathSent;
    if (sender.state == kSenderUp) ++counts.up;
    Trace(6, traceText + NameOf(lsp, sender) + "\n");
}

void IngressSenderTable::ReleaseTornSender(LSPClient& lsp, HandlerServices* services, SenderState& sender)
{
    Apply(lsp, sender, kSenderEventTear);
    ReportLabelChange(services, sender);
    RemoveLabelRecords(sender);
    sender.builtWithMessageId = false;
    RemoveMessageIds(sender);
}

void IngressSenderTable::SendPathTear(LSPClient& lsp, SenderState& sender, bool withCompletion,
                                      const EmProto_EComponentId& path, uint32_t instance)
{
    HandlerServices* services = ServicesOf(lsp);
    DownCounts counts;
    TearReply reply;
    reply.path = path;
    reply.instance = instance;
    bool answerNow = false;
    if (sender.state != kSenderIdle && sender.headRange != nullptr) {
        const bool cpf = services != nullptr && services->IsCPFMode();
        reply.remaining = IsP2MP(lsp) ? SubLspCount(sender) : 1;
        TearStarted(lsp, sender, !cpf, withCompletion ? &reply : nullptr, counts, "Sending Path Tear for sender: ");
        // A P2P sender in CPF mode sends nothing to carry the request.
        answerNow = withCompletion && !reply.carried;
    }
    ReleaseTornSender(lsp, services, sender);
    ApplyDownCounts(lsp, counts);
    if (answerNow) {
        Answer(lsp, path, instance);
    }
}

void IngressSenderTable::StopSenders(LSPClient& lsp, bool withCompletion, const EmProto_EComponentId& path,
                                     uint32_t instance)
{
    HandlerServices* services = ServicesOf(lsp);
    DownCounts counts;
    TearReply reply;
    reply.path = path;
    reply.instance = instance;
    {
        EmProto_EAutoLock hold(m_lock);
        auto it = m_lsps.find(&lsp);
        if (it != m_lsps.end()) {
            reply.remaining = withCompletion ? CountPathTears(lsp, nullptr) : 0;
            for (auto& [key, sender] : it->second) {
                if (sender.state != kSenderIdle && sender.headRange != nullptr) {
                    TearStarted(lsp, sender, true, withCompletion ? &reply : nullptr, counts, "Stopping sender: ");
                }
                ReleaseTornSender(lsp, services, sender);
                RemoveFromFastLookupHash(lsp, key);
            }
            m_lsps.erase(it);
        }
        ApplyDownCounts(lsp, counts);
    }
    if (withCompletion && !reply.carried) {
        Answer(lsp, path, instance);
    }
}

void IngressSenderTable::RemoveSendersWhere(LSPClient& lsp, bool remove, bool replyWanted, uint32_t instance,
                                            const RemovalSteps& steps, const EmProto_EComponentId& immediatePath)
{
    TearReply reply;
    reply.instance = instance;
    {
        EmProto_EAutoLock hold(m_lock);
        auto it = m_lsps.find(&lsp);
        if (it != m_lsps.end()) {
            DownCounts counts;
            reply.remaining = replyWanted ? steps.countTears() : 0;
            for (auto sender = it->second.begin(); sender != it->second.end();) {
                SenderState& s = sender->second;
                if (s.headRange == nullptr || !steps.match(s)) {
                    ++sender;
                    continue;
                }
                steps.tear(s, replyWanted ? &reply : nullptr, counts);
                if (!remove) {
                    ++sender;
                    continue;
                }
                Trace(6, "Removing sender: " + NameOf(lsp, s) + "\n");
                RemoveMessageIds(s);
                RemoveFromFastLookupHash(lsp, sender->first);
                sender = it->second.erase(sender);
            }
            ApplyDownCounts(lsp, counts);
        }
    }
    if (replyWanted && !reply.carried) {
        Answer(lsp, immediatePath, instance);
    }
}

void IngressSenderTable::RemoveSendersOfHeadRange(LSPClient& lsp, uint32_t headRangeId, bool remove,
                                                  bool replyWanted, uint32_t instance)
{
    HandlerServices* services = ServicesOf(lsp);
    RemovalSteps steps;
    steps.countTears = [&] { return CountPathTears(lsp, &headRangeId); };
    steps.match = [headRangeId](const SenderState& s) { return s.headRange->GetLocalId() == headRangeId; };
    steps.tear = [&](SenderState& s, TearReply* reply, DownCounts& counts) {
        if (reply != nullptr) s.headRange->GetComponentId(reply->path);
        if (s.state != kSenderIdle) {
            TearStarted(lsp, s, true, reply, counts, "Stopping sender: ");
        } else {
            Trace(6, "Stopping sender: " + NameOf(lsp, s) + "\n");
        }
        ReleaseTornSender(lsp, services, s);
    };
    RemoveSendersWhere(lsp, remove, replyWanted, instance, steps, ChildPath(lsp, kChildHeadRange, headRangeId));
}

void IngressSenderTable::RemoveSendersOfLeafRange(LSPClient& lsp, uint32_t leafRangeId, bool remove,
                                                  bool replyWanted, uint32_t instance)
{
    HandlerServices* services = ServicesOf(lsp);
    RemovalSteps steps;
    steps.countTears = [&] { return CountLeafRangeSubLsps(lsp, leafRangeId); };
    steps.match = [leafRangeId](const SenderState& s) {
        return s.leafRange != nullptr && s.leafRange->GetLocalId() == leafRangeId;
    };
    steps.tear = [&](SenderState& s, TearReply* reply, DownCounts& counts) {
        if (reply != nullptr) s.leafRange->GetComponentId(reply->path);
        const ERSVPConfigSenderRange& range = *s.headRange;
        const int index = static_cast<int>(s.senderIndex);
        if (s.state != kSenderIdle) {
            AddSenderStatistic(lsp, s, kSenderStatPathTearsTx, 1);
            for (uint32_t leaf = s.firstSubLsp; leaf <= s.lastSubLsp; ++leaf) {
                lsp.ReleaseSubGroupId(range, index, s.senderTemplate.GetSubGroupId(), s.alternateLspId);
                SendTear(lsp, s, true, leaf, reply);
            }
            lsp.AddStatistic(kStatPathTearsTx, 1);
            if (services != nullptr) services->AddAggregateStatistic(kTeardownPathTearsTx, 1);
            if (s.state == kSenderPathSent) --counts.pathSent;
        }
        if (s.state == kSenderUp) {
            lsp.DecrementUpSubLspCount(range, index, s.alternateLspId);
            const bool tunnelDown = !lsp.HasUpSubLsps(range, index, s.alternateLspId);
            if (tunnelDown) ReportLabelChange(services, s);
            RemoveLabelRecords(s);
            s.builtWithMessageId = false;
            if (tunnelDown) {
                DetachStatistics(lsp, s);
                ++counts.lsps;
            }
            ++counts.subLsps;
            ++counts.up;
            Trace(6, "Stopping sender: " + NameOf(lsp, s) + "\n");
        } else {
            if (m_labelTable != nullptr && s.previousLabelRecordId != -1) {
                m_labelTable->RemoveEntry(s.previousLabelRecordId);
            }
            s.previousLabelRecordId = -1;
        }
        Apply(lsp, s, kSenderEventTear);
    };
    RemoveSendersWhere(lsp, remove, replyWanted, instance, steps, ChildPath(lsp, kChildLeafRange, leafRangeId));
}

void IngressSenderTable::StartSendersOfHeadRange(LSPClient& lsp, uint32_t headRangeId)
{
    StartIdleSendersWhere(lsp, [headRangeId](const SenderState& s) {
        return s.headRange != nullptr && s.headRange->GetLocalId() == headRangeId;
    });
}

void IngressSenderTable::StartSendersOfLeafRange(LSPClient& lsp, uint32_t leafRangeId)
{
    StartIdleSendersWhere(lsp, [leafRangeId](const SenderState& s) {
        return s.leafRange != nullptr && s.leafRange->GetLocalId() == leafRangeId;
    });
}

void IngressSenderTable::RefreshSendersToLeaves(LSPClient& lsp, const ERSVPConfigSenderRange& range,
                                                const EmProto_EIPAddressRange& leaves, bool replyWanted,
                                                uint32_t instance, const ERSVPConfigSourceToLeaf* entry)
{
    EmProto_EComponentId path;
    if (entry != nullptr) entry->GetComponentId(path);
    SenderState* last = nullptr;
    {
        EmProto_EAutoLock hold(m_lock);
        auto it = m_lsps.find(&lsp);
        if (it != m_lsps.end()) {
            const bool disabled = SignallingDisabled(lsp);
            for (auto& [key, sender] : it->second) {
                if (sender.headRange == nullptr || sender.headRange->GetLocalId() != range.GetLocalId()) continue;
                EmProto_EIPAddress leaf;
                if (sender.leafRange != nullptr) sender.leafRange->GetLeafAddress(sender.firstSubLsp, leaf);
                const int64_t offset = static_cast<int64_t>(static_cast<int32_t>(IPv4Value(leaf) -
                                                                                 IPv4Value(leaves.GetStart())));
                if (offset < 0 || offset >= static_cast<int64_t>(leaves.GetCount())) continue;
                sender.built = false;
                sender.builtWithMessageId = false;
                sender.DisarmRefreshTimer();
                if (!disabled) {
                    const uint32_t interval = sender.refreshInterval;
                    sender.refreshInterval = 1;
                    sender.ArmRefreshTimer();
                    sender.refreshInterval = interval;
                }
                last = &sender;
            }
            if (replyWanted && last != nullptr) {
                last->pendingReply = MakeSendRequest(path, instance, SendRequest::kReport);
            }
        }
    }
    if (replyWanted && last == nullptr) {
        Answer(lsp, path, instance);
    }
}

void IngressSenderTable::ExpireReservations(LSPClient& lsp)
{
    EmProto_EAutoLock hold(m_lock);
    // The neighbour restarts: its state is kept as it is until it is back.
    if (m_restartMode == 1) return;
    auto it = m_lsps.find(&lsp);
    if (it == m_lsps.end()) return;
    ExpireSenders(lsp, it->second, EGetTickCount());
}

void IngressSenderTable::ExpireDueReservations(const std::function<void(LSPClient&, SenderState&)>& first)
{
    EmProto_EAutoLock hold(m_lock);
    if (m_restartMode == 1) return;
    // One clock read for the pass: a timer that comes due while the pass
    // serves the others is the next pass's.
    const int32_t now = EGetTickCount();
    m_due.TakeDue(now, m_dueKeys);
    for (const DueKey& key : m_dueKeys) {
        // An LSP gone since it was filed is no longer in the table.
        auto it = m_lsps.find(static_cast<LSPClient*>(const_cast<void*>(key.lsp)));
        if (it == m_lsps.end()) continue;
        ExpireSenders(*it->first, it->second, now, first ? &first : nullptr);
        FileDue(*it->first, it->second);
    }
}

void IngressSenderTable::FileDue(LSPClient& lsp, SenderMap& senders)
{
    EarliestDue earliest;
    for (const auto& [key, sender] : senders) {
        earliest.Add(sender.refreshTimer);
        earliest.Add(sender.stateTimer);
        earliest.Add(sender.reEvaluationTimer);
    }
    earliest.FileUnder(m_due, DueKey{&lsp, 0});
    for (auto& [key, sender] : senders) sender.due.Refiled(earliest);
}

void IngressSenderTable::ExpireSenders(LSPClient& lsp, SenderMap& senders, int32_t now,
                                       const std::function<void(LSPClient&, SenderState&)>* first)
{
    HandlerServices* services = ServicesOf(lsp);
    DownCounts counts;
    for (auto& [key, sender] : senders) {
        if (first != nullptr) (*first)(lsp, sender);
        if (sender.state == kSenderUp && ExpiredAt(sender.stateTimer, now)) {
            Apply(lsp, sender, kSenderEventResvLost);
            ++counts.up;
            ++counts.pathSent;
            if (sender.senderTemplate.GetCType() == 12) ++counts.subLsps;
            bool tunnelDown = true;
            if (sender.headRange != nullptr) {
                const int index = static_cast<int>(sender.senderIndex);
                lsp.DecrementUpSubLspCount(*sender.headRange, index, sender.alternateLspId);
                tunnelDown = !lsp.HasUpSubLsps(*sender.headRange, index, sender.alternateLspId);
            }
            if (tunnelDown) {
                if (sender.senderTemplate.GetCType() == 7) AnnounceOamDelete(lsp, sender);
                ++counts.lsps;
                ReportLabelChange(services, sender);
            }
            if (lsp.KeepsLearnedEntries()) {
                if (m_labelTable != nullptr) m_labelTable->SetEntryInactive(sender.labelRecordId, 3);
                sender.previousLabelRecordId = sender.labelRecordId;
            } else if (m_labelTable != nullptr) {
                m_labelTable->RemoveEntry(sender.labelRecordId);
            }
            RemoveIncomingMessageId(sender);
            sender.builtWithMessageId = false;
            Trace(6, "Reservation for " + NameOf(lsp, sender) + " down.\n");
            if (sender.refreshInterval == 0 && !SignallingDisabled(lsp)) {
                sender.ArmRefreshTimerSoon();
                sender.refreshInterval = LSP::JitteredRefreshInterval(sender.refreshPeriod);
            }
        } else if (sender.state != kSenderIdle && ExpiredAt(sender.refreshTimer, now)) {
            lsp.AddStatistic(kStatPathLifetimeExpirations, 1);
            if (services != nullptr) services->AddAggregateStatistic(kExpiryPathLifetimeExpirations, 1);
            AddSenderStatistic(lsp, sender, kSenderStatPathLifetimeExpirations, 1);
            SendPath(lsp, sender, &sender.senderTemplate, false, true);
        }
    }
    ApplyDownCounts(lsp, counts);
}

}  // namespace ERSVP
