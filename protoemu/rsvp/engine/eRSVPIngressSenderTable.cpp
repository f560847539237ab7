#include "eRSVPIngressSenderTable.h"

#include <memory>

#include "eRSVPConfigSenderRange.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPLSPClient.h"
#include "eRSVPMessageIdCounter.h"
#include "eRSVPObjErrorSpec.h"
#include "eRSVPObjLabel.h"
#include "eRSVPObjMessageId.h"
#include "eRSVPPathMessages.h"
#include "eTrace.h"

namespace ERSVP {

void IngressSenderTable::SetTrace(EmProto_ETrace* trace, const std::string& prefix)
{
    EmProto_EAutoLock hold(m_lock);
    m_trace = trace;
    m_prefix = prefix;
}

bool IngressSenderTable::IsTraceEnabled(int level) const
{
    return m_trace != nullptr && m_trace->IsLevelEnabled(level);
}

void IngressSenderTable::Trace(int level, const std::string& text) const
{
    if (IsTraceEnabled(level)) {
        m_trace->TraceString(level, m_prefix.empty() ? text : m_prefix + " " + text);
    }
}

bool IngressSenderTable::Apply(LSPClient& lsp, SenderState& sender, SenderEvent event)
{
    const SenderMachine::StepType step = SenderTable().Apply(sender.state, event);
    if (step.Unexpected()) {
        Trace(6, step.Line("Sender"));
        return false;
    }
    switch (step.Action()) {
    case kSenderActionFirstPath:
        if (HandlerServices* services = ServicesOf(lsp); services != nullptr && services->IsLspTimingFeatureOn()) {
            sender.GetTimes().Start();
        }
        SendPath(lsp, sender, nullptr, false, true);
        if (sender.headRange != nullptr && sender.headRange->GetReoptimisation() &&
            sender.headRange->GetPeriodicReoptimisation() &&
            !(m_services != nullptr && m_services->IsSignallingDisabled())) {
            sender.ArmReEvaluationTimer();
        }
        sender.lsp = &lsp;
        break;
    case kSenderActionRefreshPath:
        SendPath(lsp, sender, &sender.senderTemplate, false, false);
        break;
    case kSenderActionCountedPath:
        SendPath(lsp, sender, &sender.senderTemplate, false, true);
        break;
    case kSenderActionReEvaluation:
        sender.built = false;
        SendPath(lsp, sender, &sender.senderTemplate, true, true);
        if (!lsp.IsRefreshReductionActive()) {
            sender.built = false;  // the next refresh drops the re-evaluation flag
        }
        break;
    case kSenderActionReplacementPath:
        sender.lsp = &lsp;
        if (HandlerServices* services = ServicesOf(lsp); services != nullptr && services->IsLspTimingFeatureOn()) {
            sender.GetTimes().Start();
        }
        SendPath(lsp, sender, &sender.senderTemplate, false, true);
        break;
    case kSenderActionNone:
    case kSenderActionUp:
    case kSenderActionDown:
    case kSenderActionTearDown:
        break;
    }
    return true;
}

void IngressSenderTable::SendPath(LSPClient& lsp, SenderState& sender, const ObjSenderTemplate* senderTemplate,
                                  bool reEvaluation, bool countAsSent)
{
    if (sender.headRange == nullptr) {
        return;
    }
    const bool m = lsp.IsRefreshReductionActive();
    const bool c = lsp.IsRefreshReductionOn();
    if (!sender.built || sender.rebuild || m != sender.builtWithMessageId ||
        c != sender.builtWithRefreshReductionFlag) {
        sender.built = true;
        const ERSVPConfigSenderRange& range = *sender.headRange;
        const int index = static_cast<int>(sender.senderIndex);
        const bool withRecovery = sender.recoveryLabel && sender.state == kSenderUp;
        std::unique_ptr<Path> path;
        if (lsp.GetTailRange().GetSessionType() == ERSVPConfigDestinationRange::kSessionP2MP) {
            path = lsp.BuildPath(range, index, sender.refreshPeriod, sender.alternateLspId,
                                 sender.senderTemplate.GetSubGroupId(), sender.leafRange, sender.firstSubLsp,
                                 senderTemplate, reEvaluation, &sender);
            if (path && withRecovery) {
                ObjLabel recovery;
                recovery.SetClass(kClassRecoveryLabel);
                recovery.SetLabel(sender.label);
                path->GetSenderDescriptor().SetRecoveryLabel(recovery);
                Trace(7, "Created P2MP Path with Recovery-Label\n" + path->ToString());
                sender.rebuild = false;
            }
        } else if (withRecovery) {
            path = lsp.BuildPathWithRecoveryLabel(range, index, sender.refreshPeriod, sender.alternateLspId,
                                                  sender.label, senderTemplate, reEvaluation, &sender);
            if (path) {
                Trace(7, "Created Path with Recovery-Label\n" + path->ToString());
            }
            sender.rebuild = false;
        } else {
            path = lsp.BuildPath(range, index, sender.refreshPeriod, sender.alternateLspId, 0, nullptr, 0,
                                 senderTemplate, reEvaluation, &sender);
        }
        sender.builtWithMessageId = m;
        sender.builtWithRefreshReductionFlag = c;
        sender.encodedPath.SetSize(0);
        sender.pathText.clear();
        if (path) {
            path->Encode(sender.encodedPath, 0);
            // The text only for a trace that shows it: made for every LSP's
            // Path, it cost more than the Path's own encode.
            if (IsTraceEnabled(7)) sender.pathText = path->ToString();
        }
    }
    lsp.SendBlob(sender.encodedPath, &sender.descriptor, lsp.GetTxContext(), sender.pendingReply.release());
    if (IsTraceEnabled(7)) {
        // A trace turned on after the Path was built reads the bytes kept.
        if (sender.pathText.empty()) sender.pathText = TextOfEncoded(sender.encodedPath);
        Trace(7, "Sending Path\n" + sender.pathText);
    }
    HandlerServices* services = m_services != nullptr ? m_services : lsp.GetServices();
    const bool senderNode = sender.statisticsOn && services != nullptr;
    if (countAsSent) {
        lsp.AddStatistic(kStatPathsTx, 1);
        if (services != nullptr) {
            services->AddAggregateStatistic(kAggregatePathsTx, 1);
        }
        if (senderNode) services->AddSenderStatistic(StatisticsNodeOf(lsp, sender), kSenderStatPathsTx, 1);
    }
    if (sender.recoveryLabel && services != nullptr) {
        services->AddAggregateStatistic(kAggregatePathsWithRecoveryLabelTx, 1);
        if (senderNode) {
            services->AddSenderStatistic(StatisticsNodeOf(lsp, sender), kSenderStatPathsWithRecoveryLabelTx, 1);
        }
    }
    if (services != nullptr && services->IsSignallingDisabled()) {
        services->AnswerPathLocally(sender.encodedPath, &lsp);
    } else {
        sender.ArmRefreshTimer();
    }
}

bool IngressSenderTable::StartSender(LSPClient& lsp, SenderState& sender)
{
    if (!Apply(lsp, sender, kSenderEventStart)) {
        return false;
    }
    if (sender.headRange != nullptr && IsTraceEnabled(6)) {
        Trace(6, "Starting sender: " +
                     lsp.DescribeSource(*sender.headRange, static_cast<int>(sender.senderIndex),
                                        sender.alternateLspId) +
                     "\n");
    }
    return true;
}

unsigned IngressSenderTable::StartPendingSenders(LSPClient& lsp, std::list<SenderState>& queue, unsigned n,
                                                 uint32_t& waitMs)
{
    HandlerServices* services = m_services != nullptr ? m_services : lsp.GetServices();
    const bool limited = services != nullptr && services->IsLspSetupRateLimited();
    unsigned started = 0;
    {
        EmProto_EAutoLock hold(m_lock);
        while (!queue.empty()) {
            if (limited && !services->CheckLspSetupRate(waitMs)) {
                services->AddAggregateStatistic(kAggregateRateControlBlocked, 1);
                break;
            }
            SenderState record = queue.front();
            queue.pop_front();
            if (limited) {
                if (!record.pendingReply) {
                    record.pendingReply = std::make_unique<SendRequest>();
                }
                record.pendingReply->flags |= SendRequest::kRateLimited;
            }
            SenderState& inserted = InsertSender(lsp, record.senderTemplate, record);
            if (StartSender(lsp, inserted)) {
                ++started;
            }
            if (n != 0 && --n == 0) {
                break;
            }
        }
    }
    if (services != nullptr && started != 0) {
        services->AddAggregateStatistic(kAggregatePathSentState, started);
        services->AddAggregateStatistic(kAggregateDownState, -static_cast<int64_t>(started));
    }
    return started;
}

SenderState& IngressSenderTable::InsertSender(LSPClient& lsp, const ObjSenderTemplate& senderTemplate,
                                              const SenderState& record)
{
    SenderMap& senders = m_lsps[&lsp];
    auto existing = senders.find(senderTemplate);
    if (existing != senders.end()) {
        RemoveMessageIds(existing->second);
        RemoveFromFastLookupHash(lsp, senderTemplate);
        senders.erase(existing);
    }
    SenderState& inserted = senders[senderTemplate];
    inserted = record;
    inserted.senderTemplate = senderTemplate;
    // Its timers file the LSP from now on, and those the record came with
    // at once.
    inserted.due.index = &m_due;
    inserted.due.key = DueKey{&lsp, 0};
    inserted.due.Note(inserted.refreshTimer);
    inserted.due.Note(inserted.stateTimer);
    AddToFastLookupHash(lsp, senderTemplate);
    return inserted;
}

unsigned IngressSenderTable::StartIdleSenders(LSPClient& lsp)
{
    return StartIdleSendersWhere(lsp, [](const SenderState&) { return true; });
}

unsigned IngressSenderTable::StartIdleSendersWhere(LSPClient& lsp,
                                                   const std::function<bool(const SenderState&)>& which)
{
    unsigned started = 0;
    {
        EmProto_EAutoLock hold(m_lock);
        auto it = m_lsps.find(&lsp);
        if (it != m_lsps.end()) {
            for (auto& [key, sender] : it->second) {
                if (sender.state == kSenderIdle && which(sender) && StartSender(lsp, sender)) ++started;
            }
        }
    }
    HandlerServices* services = m_services != nullptr ? m_services : lsp.GetServices();
    if (services != nullptr && started != 0) {
        services->AddAggregateStatistic(kAggregatePathSentState, started);
        services->AddAggregateStatistic(kAggregateDownState, -static_cast<int64_t>(started));
    }
    return started;
}

namespace {

FastLookupKey KeyOf(const LSPClient& lsp, const ObjSenderTemplate& senderTemplate)
{
    const SendDescriptor& descriptor = lsp.GetLookupDescriptor();
    FastLookupKey key;
    key.tunnelId = descriptor.tunnelId;
    key.lspId = senderTemplate.GetLspId();
    key.subGroupId = senderTemplate.GetSubGroupId();
    key.tunnelSender = senderTemplate.GetSenderAddress();
    // As the packet stack reads a received packet: from the neighbour to us.
    key.source = descriptor.source;
    key.destination = descriptor.destination;
    key.tunnelEndPoint = descriptor.tunnelEndpoint;
    key.interfaceIndex = lsp.GetSystemInterfaceIndex();
    return key;
}

// The key after its tunnel ID, as the hash's problem traces write it.
std::string KeyText(const FastLookupKey& key)
{
    return std::to_string(key.tunnelId) + " ,LSP ID: " + std::to_string(key.lspId) +
           " ,Sender IP:" + key.tunnelSender.ToString() + " ,Endpoint IP:" + key.tunnelEndPoint.ToString() +
           " ,Nbr Local IP: " + key.source.ToString() + " ,Nbr DUT IP: " +
           key.destination.ToString() + "\n";
}

}  // namespace

void IngressSenderTable::AddToFastLookupHash(LSPClient& lsp, const ObjSenderTemplate& senderTemplate)
{
    HandlerServices* services = m_services != nullptr ? m_services : lsp.GetServices();
    if (services == nullptr || !services->IsCPFMode()) {
        return;
    }
    const FastLookupKey key = KeyOf(lsp, senderTemplate);
    // The text only for a trace that shows it: made for every sender that
    // starts, under the table's lock, it held up every other start.
    if (IsTraceEnabled(7)) Trace(7, "Inserting key into fast lookup hash.:\npNonConstListener->m_descriptor.GetTunnelId(): " +
                 std::to_string(key.tunnelId) + "\nsenderTemplate.GetLSPId() : " + std::to_string(key.lspId) +
                 "\nsenderTemplate.GetSubGroupId() : " + std::to_string(key.subGroupId) +
                 "\nsenderTemplate.GetSrcAddress() : " + key.tunnelSender.ToString() +
                 "\npNonConstListener->m_descriptor.GetSrcForReceive() : " + key.source.ToString() +
                 "\npNonConstListener->m_descriptor.GetDstForReceive(): " + key.destination.ToString() +
                 "\npNonConstListener->m_descriptor.GetTunnelEndpoint() : " + key.tunnelEndPoint.ToString() +
                 "\npNonConstListener->GetConnectedInterfaceIndex() : " + std::to_string(key.interfaceIndex));
    if (!services->InsertFastLookupKey(key, &lsp)) {
        Trace(1, "Duplicate Lsp/Backup Lsp detected.Please correct configuration and then proceed.\nTunnel ID:" +
                     KeyText(key));
    }
}

void IngressSenderTable::RemoveFromFastLookupHash(LSPClient& lsp, const ObjSenderTemplate& senderTemplate)
{
    HandlerServices* services = m_services != nullptr ? m_services : lsp.GetServices();
    if (services == nullptr || !services->IsCPFMode()) {
        return;
    }
    const FastLookupKey key = KeyOf(lsp, senderTemplate);
    if (!services->RemoveFastLookupKey(key) && m_trace != nullptr && m_trace->IsLevelEnabled(4)) {
        Trace(2, "PROBLEM IN REMOVING LSP -> Tunnel ID: " + KeyText(key));
    }
}

void IngressSenderTable::RemoveLsp(LSPClient* lsp)
{
    EmProto_EAutoLock hold(m_lock);
    auto it = m_lsps.find(lsp);
    if (it == m_lsps.end()) {
        return;
    }
    for (auto& [key, sender] : it->second) {
        RemoveMessageIds(sender);
    }
    m_lsps.erase(it);
}

void IngressSenderTable::RemoveMessageIds(SenderState& sender)
{
    auto id = m_outgoingIds.find(sender.outgoingMessageId);
    if (id != m_outgoingIds.end() && id->second == &sender) {
        m_outgoingIds.erase(id);
    }
    RemoveIncomingMessageId(sender);
}

unsigned IngressSenderTable::CountUpSendersOfRange(LSPClient* lsp, uint32_t headRangeId)
{
    unsigned n = 0;
    auto it = m_lsps.find(lsp);
    if (it != m_lsps.end()) {
        for (auto& [key, sender] : it->second) {
            n += sender.headRange != nullptr && sender.headRange->GetLocalId() == headRangeId &&
                         sender.state == kSenderUp
                     ? 1
                     : 0;
        }
    }
    return n;
}

void IngressSenderTable::SendReEvaluationRequests(LSPClient& lsp, uint32_t headRangeId, bool withCompletion,
                                                  uint32_t instance)
{
    HandlerServices* services = m_services != nullptr ? m_services : lsp.GetServices();
    unsigned sentRequests = 0;
    bool attached = false;
    const ERSVPConfigSenderRange* range = lsp.GetTailRange().GetSenderRange(headRangeId);
    {
        EmProto_EAutoLock hold(m_lock);
        auto it = m_lsps.find(&lsp);
        if (it != m_lsps.end() && range != nullptr) {
            unsigned up = withCompletion ? CountUpSendersOfRange(&lsp, headRangeId) : 0;
            const unsigned count = static_cast<unsigned>(range->GetLSPCount());
            unsigned i = 0;
            for (auto& [key, sender] : it->second) {
                if (sender.headRange == nullptr || sender.headRange->GetLocalId() != headRangeId) continue;
                ++i;
                if (sender.state == kSenderUp) {
                    Trace(6, "ReEvaluation request for " +
                                 lsp.DescribeSource(*range, static_cast<int>(sender.senderIndex),
                                                    sender.alternateLspId) +
                                 " is sent.\n");
                    if (withCompletion && up != 0 && (--up == 0 || i == count)) {
                        EmProto_EComponentId path;
                        range->GetComponentId(path);
                        sender.pendingReply = MakeSendRequest(path, instance, SendRequest::kReport);
                        attached = true;
                    }
                    Apply(lsp, sender, kSenderEventReEvaluate);
                    ++sentRequests;
                    if (!(services != nullptr && services->IsSignallingDisabled())) {
                        sender.ArmReEvaluationTimer();
                    }
                }
                if (i == count) break;
            }
        }
    }
    if (withCompletion && !attached && services != nullptr) {
        const EmProto_EComponentId& lspPath = lsp.GetComponentId();
        EmProto_EComponentId path(std::vector<uint32_t>{lspPath.GetId(0), lspPath.GetId(1), 1, headRangeId});
        services->CompleteScheduledRequest(MakeSendRequest(path, instance, 0)->path, instance, 0, "", false);
    }
    if (sentRequests != 0) {
        if (services != nullptr) {
            services->AddAggregateStatistic(kAggregatePathReEvaluationRequestsTx, sentRequests);
        }
        lsp.AddStatistic(kStatReEvaluationRequestsTx, static_cast<int>(sentRequests));
    }
}

unsigned IngressSenderTable::RefreshDuePaths()
{
    unsigned refreshed = 0;
    // The neighbour restarts: its state is kept as it is until it is back.
    if (m_restartMode == 1) return 0;
    for (auto& [lsp, senders] : m_lsps) {
        for (auto& [key, sender] : senders) {
            if (sender.state != kSenderIdle && sender.IsRefreshDue() &&
                Apply(*lsp, sender, kSenderEventRefreshDue)) {
                ++refreshed;
            }
        }
    }
    return refreshed;
}

uint32_t IngressSenderTable::AssignOutgoingMessageId(SenderState& sender)
{
    auto old = m_outgoingIds.find(sender.outgoingMessageId);
    if (old != m_outgoingIds.end() && old->second == &sender) {
        m_outgoingIds.erase(old);
    }
    sender.outgoingMessageId = m_messageIds != nullptr ? m_messageIds->Next() : 0;
    m_outgoingIds[sender.outgoingMessageId] = &sender;
    return sender.outgoingMessageId;
}

bool IngressSenderTable::HandleNack(uint32_t messageId)
{
    EmProto_EAutoLock hold(m_lock);
    auto it = m_outgoingIds.find(messageId);
    if (it == m_outgoingIds.end() || it->second->lsp == nullptr) {
        return false;
    }
    SenderState& sender = *it->second;
    // RFC 2961, 4.5: a NACKed id names state the peer lost; the full Path
    // goes again.
    return Apply(*sender.lsp, sender, kSenderEventNack);
}

void IngressSenderTable::StopRefreshReduction()
{
    EmProto_EAutoLock hold(m_lock);
    m_outgoingIds.clear();
    m_incomingIds.Clear();
    for (auto& [lsp, senders] : m_lsps) {
        // Without signalling no Path is refreshed: the senders keep their
        // timers and intervals.
        if (SignallingDisabled(*lsp)) continue;
        for (auto& [key, sender] : senders) {
            sender.ArmRefreshTimerRandom();
            sender.refreshInterval = LSP::JitteredRefreshInterval(sender.refreshPeriod);
        }
    }
}

void IngressSenderTable::TraceMessageIds(const std::string& text) const
{
    Trace(7, text);
}

void IngressSenderTable::AddIncomingMessageId(const ObjMessageId* messageId, SenderState& sender)
{
    m_incomingIds.Add(messageId, sender, [this](const std::string& text) { TraceMessageIds(text); });
}

void IngressSenderTable::UpdateIncomingMessageId(const ObjMessageId* messageId, SenderState& sender)
{
    m_incomingIds.Update(messageId, sender, [this](const std::string& text) { TraceMessageIds(text); });
}

void IngressSenderTable::RemoveIncomingMessageId(SenderState& sender)
{
    m_incomingIds.Remove(sender, [this](const std::string& text) { TraceMessageIds(text); });
}

void IngressSenderTable::CollectRefreshIds(std::list<IdListItem>& out)
{
    EmProto_EAutoLock hold(m_lock);
    const bool disabled = m_services != nullptr && m_services->IsSignallingDisabled();
    for (auto& [id, sender] : m_outgoingIds) {
        if (sender->state != kSenderUp || !sender->builtWithMessageId) {
            continue;
        }
        Trace(7, "RefreshId resetting refresh timeout\n");
        IdListItem item;
        item.SetMessageId(id);
        out.push_back(item);
        if (!disabled) {
            sender->ArmRefreshTimer();
        }
    }
}

bool IngressSenderTable::RefreshByMessageId(uint32_t messageId)
{
    EmProto_EAutoLock hold(m_lock);
    std::list<SenderState*>* senders = m_incomingIds.Find(messageId);
    if (senders == nullptr || senders->empty() || (m_services != nullptr && m_services->IsSignallingDisabled())) {
        return false;
    }
    for (SenderState* sender : *senders) {
        Trace(7, "RefreshId resetting state timeout\n" + sender->ToString() + "\n");
        sender->ArmStateTimer();
    }
    return true;
}

void IngressSenderTable::ForgetMessageIds()
{
    EmProto_EAutoLock hold(m_lock);
    m_outgoingIds.clear();
    m_incomingIds.Clear();
}

void IngressSenderTable::ClearMessageIdMarks()
{
    EmProto_EAutoLock hold(m_lock);
    for (auto& [lsp, senders] : m_lsps) {
        for (auto& [key, sender] : senders) sender.builtWithMessageId = false;
    }
}

void IngressSenderTable::SetEpoch(uint32_t epoch)
{
    EmProto_EAutoLock hold(m_lock);
    m_epoch = epoch;
}

void IngressSenderTable::SetRestartMode(uint8_t mode)
{
    EmProto_EAutoLock hold(m_lock);
    m_restartMode = mode;
}

uint8_t IngressSenderTable::GetRestartMode()
{
    EmProto_EAutoLock hold(m_lock);
    return m_restartMode;
}

uint32_t IngressSenderTable::GetEpoch()
{
    EmProto_EAutoLock hold(m_lock);
    return m_epoch;
}

namespace {

void CountOnFirstSender(std::map<LSPClient*, IngressSenderTable::SenderMap>& lsps, LSPClient& lsp, int index,
                        int aggregate)
{
    auto it = lsps.find(&lsp);
    if (it == lsps.end() || it->second.empty()) {
        return;
    }
    lsp.AddStatistic(index, 1);
    if (HandlerServices* services = lsp.GetServices()) {
        services->AddAggregateStatistic(aggregate, 1);
    }
}

}  // namespace

void IngressSenderTable::CountPathErrReceived(LSPClient& lsp)
{
    EmProto_EAutoLock hold(m_lock);
    CountOnFirstSender(m_lsps, lsp, kStatPathErrsRx, kAggregatePathErrsRx);
}

void IngressSenderTable::CountResvErrSent(LSPClient& lsp)
{
    EmProto_EAutoLock hold(m_lock);
    CountOnFirstSender(m_lsps, lsp, kStatResvErrsTx, kAggregateResvErrsTx);
}

void IngressSenderTable::CountResvConfSent(LSPClient& lsp)
{
    EmProto_EAutoLock hold(m_lock);
    CountOnFirstSender(m_lsps, lsp, kStatResvConfsTx, kAggregateResvConfsTx);
}

bool IngressSenderTable::CopySenderState(LSPClient* lsp, const ObjSenderTemplate& senderTemplate, SenderState& out)
{
    EmProto_EAutoLock hold(m_lock);
    auto it = m_lsps.find(lsp);
    if (it == m_lsps.end()) {
        return false;
    }
    auto sender = it->second.find(senderTemplate);
    if (sender == it->second.end()) {
        return false;
    }
    out = sender->second;
    return true;
}

unsigned IngressSenderTable::CountSenders(LSPClient* lsp)
{
    EmProto_EAutoLock hold(m_lock);
    auto it = m_lsps.find(lsp);
    return it == m_lsps.end() ? 0 : static_cast<unsigned>(it->second.size());
}

void IngressSenderTable::ForEachSender(const std::function<void(LSPClient&, SenderState&)>& visit)
{
    for (auto& [lsp, senders] : m_lsps) {
        for (auto& [key, sender] : senders) {
            visit(*lsp, sender);
        }
    }
}

unsigned IngressSenderTable::CountSendersInState(uint32_t state)
{
    EmProto_EAutoLock hold(m_lock);
    unsigned n = 0;
    for (auto& [lsp, senders] : m_lsps) {
        for (auto& [key, sender] : senders) {
            n += sender.state == state ? 1 : 0;
        }
    }
    return n;
}

}  // namespace ERSVP
