// Make-before-break at the ingress (RFC 3209, 4.6.4): replacements with
// the head range's other LSP-id set signal first, and the senders they
// replace are torn down when a replacement's first Resv arrives; the
// device under test asks for it with a PathErr (RFC 4736).
#include <memory>
#include <vector>

#include "eRSVPConfigSenderRange.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPLSPClient.h"

namespace ERSVP {

namespace {

constexpr int kPortPathReOptimizations = 46;
constexpr int kStatPathReOptimizations = 39;
constexpr uint32_t kHeadRangeKind = 1;

std::string SkipText(const ObjFilterSpec& senderTemplate)
{
    return "Skipping Re-optimization for LSP::\n" + senderTemplate.ToString() + "\n" +
           "Reason:: Make-b4-break is in progress for this LSP\n";
}

}  // namespace

void IngressSenderTable::SendPathOfSender(LSPClient& lsp, const ObjSenderTemplate& senderTemplate)
{
    auto it = m_lsps.find(&lsp);
    if (it == m_lsps.end()) return;
    auto sender = it->second.find(senderTemplate);
    if (sender == it->second.end()) return;
    Apply(lsp, sender->second, kSenderEventReplace);
}

unsigned IngressSenderTable::CountUpSendersWithLspId(LSPClient& lsp, uint32_t senderIndex, uint16_t lspId)
{
    auto it = m_lsps.find(&lsp);
    if (it == m_lsps.end()) return 0;
    unsigned n = 0;
    for (auto& [key, sender] : it->second) {
        uint16_t id = 0;
        if (sender.state == kSenderUp && sender.senderIndex == senderIndex && sender.headRange != nullptr &&
            sender.headRange->GetLspId(static_cast<int32_t>(senderIndex), id, sender.alternateLspId) && id == lspId) {
            ++n;
        }
    }
    return n;
}

void IngressSenderTable::StartMakeBeforeBreak(LSPClient& lsp, uint32_t headRangeId, bool one, uint32_t headIndex,
                                              uint32_t lspIndex, bool replyWanted, uint32_t instance,
                                              bool waitForCompletion)
{
    unsigned started = 0;
    bool replyWaits = false;
    bool replyAttached = false;
    {
        EmProto_EAutoLock hold(m_lock);
        auto it = m_lsps.find(&lsp);
        if (it != m_lsps.end()) {
            const bool p2mp = lsp.GetTailRange().GetSessionType() == ERSVPConfigDestinationRange::kSessionP2MP;
            std::vector<SenderState> work;
            int matched = 0;
            for (auto& [key, sender] : it->second) {
                const ERSVPConfigSenderRange* range = sender.headRange;
                if (range == nullptr || range->GetLocalId() != headRangeId) continue;
                if (one && sender.senderIndex != headIndex * static_cast<uint16_t>(range->GetLspIdCount()) + lspIndex) {
                    continue;
                }
                ++matched;
                if (sender.makeBeforeBreak || sender.reOptimisation) {
                    Trace(6, SkipText(sender.senderTemplate));
                } else {
                    sender.reOptimisation = true;
                    work.push_back(sender);
                }
                if (!p2mp && (one || matched == range->GetLSPCount())) break;
            }
            for (size_t i = 0; i < work.size(); ++i) {
                const SenderState& old = work[i];
                const ERSVPConfigSenderRange& range = *old.headRange;
                const int index = static_cast<int>(old.senderIndex);
                Trace(6, "Sending out path with new lsp id for Make Before Break\nOld LSP / Sub LSP :: \n" +
                             old.senderTemplate.ToString() + "\n");
                const uint16_t subGroup = p2mp ? lsp.AllocateSubGroupId(range, index, !old.alternateLspId) : 0;
                std::unique_ptr<ObjSenderTemplate> replacementTemplate =
                    lsp.BuildSenderTemplate(range, index, !old.alternateLspId, subGroup);
                if (!replacementTemplate) continue;
                SenderState record;
                SenderState::CopyForMakeBeforeBreak(record, old);
                record.replacedTemplate = old.senderTemplate;
                EmProto_EComponentId rangePath;
                range.GetComponentId(rangePath);
                if (replyWanted) {
                    if (waitForCompletion) {
                        record.replyPending = true;
                        record.replyContext = instance;
                        ++lsp.MakeBeforeBreakReplyCounts()[rangePath];
                        replyWaits = true;
                    } else if (i + 1 == work.size()) {
                        record.pendingReply = MakeSendRequest(rangePath, instance, SendRequest::kReport);
                        replyAttached = true;
                    }
                }
                SenderState& inserted = InsertSender(lsp, *replacementTemplate, record);
                Trace(6, "Replacement LSP / Sub LSP :: \n" + replacementTemplate->ToString() + "\n");
                if (range.GetPeriodicReoptimisation() && range.GetReoptimisation() && !SignallingDisabled(lsp)) {
                    inserted.ArmReEvaluationTimer();
                }
                SendPathOfSender(lsp, *replacementTemplate);
                if (p2mp) lsp.IncrementPendingReplacementCount(range, index, inserted.alternateLspId);
                ++started;
            }
        }
    }
    if ((waitForCompletion && !replyWaits) || (!waitForCompletion && !replyAttached)) {
        if (waitForCompletion || replyWanted) {
            Answer(lsp, ChildPath(lsp, kHeadRangeKind, headRangeId), instance);
        }
    }
    if (HandlerServices* services = ServicesOf(lsp); services != nullptr && started != 0) {
        services->AddAggregateStatistic(kAggregatePathSentState, started);
    }
}

void IngressSenderTable::HandlePathReOptimizationRequest(LSPClient& lsp, const ObjSenderTemplate& object)
{
    if (object.GetCType() == 12 || object.GetCType() == 13) {
        SenderState copy;
        if (!CopySenderState(&lsp, object, copy) || copy.headRange == nullptr) {
            Trace(6, "Path re-optimization request rejected since could not find matching Sender\n");
            return;
        }
        if (!copy.headRange->GetReoptimisation()) {
            Trace(6, "Path Re-Optimization is not supported for this Head LSR\n");
            return;
        }
        const ERSVPConfigSenderRange& range = *copy.headRange;
        const uint32_t addresses = range.GetHeadAddresses().GetCount();
        const uint32_t perAddress = addresses == 0 ? 0 : static_cast<uint32_t>(range.GetLSPCount()) / addresses;
        const uint32_t lspIds = static_cast<uint32_t>(range.GetLspIdCount());
        const uint32_t headIndex = perAddress == 0 ? 0 : copy.senderIndex / perAddress;
        const uint32_t lspIndex = lspIds == 0 ? 0 : copy.senderIndex % lspIds;
        Trace(6, "Path Reoptimization is recieved from DUT for Sender corresponding to HeadRange " +
                     std::to_string(range.GetLocalId()) + ",Head Index " + std::to_string(headIndex) + ",LspIndex " +
                     std::to_string(lspIndex) + "\n");
        StartMakeBeforeBreak(lsp, range.GetLocalId(), true, headIndex, lspIndex, false, 0, false);
        return;
    }
    {
        EmProto_EAutoLock hold(m_lock);
        auto it = m_lsps.find(&lsp);
        if (it == m_lsps.end()) return;
        auto found = it->second.find(object);
        if (found == it->second.end() || found->second.headRange == nullptr) return;
        SenderState& old = found->second;
        const ERSVPConfigSenderRange& range = *old.headRange;
        if (!range.GetReoptimisation()) {
            Trace(6, "Path Re-Optimization is not supported for this Head LSR\n");
            return;
        }
        if (old.makeBeforeBreak || old.reOptimisation) {
            Trace(6, SkipText(object));
            return;
        }
        std::unique_ptr<ObjSenderTemplate> replacementTemplate =
            lsp.BuildSenderTemplate(range, static_cast<int>(old.senderIndex), !old.alternateLspId, 0);
        if (!replacementTemplate) return;
        old.reOptimisation = true;
        SenderState record;
        SenderState::CopyForMakeBeforeBreak(record, old);
        record.replacedTemplate = object;
        SenderState& inserted = InsertSender(lsp, *replacementTemplate, record);
        Trace(6, "Sending out path with new lsp id for Path Re-Optimization\nOld LSP / Sub LSP :: \n" +
                     object.ToString() + "\nReplacement LSP / Sub LSP :: \n" + replacementTemplate->ToString() + "\n");
        if (range.GetPeriodicReoptimisation() && range.GetReoptimisation() && !SignallingDisabled(lsp)) {
            inserted.ArmReEvaluationTimer();
        }
        SendPathOfSender(lsp, *replacementTemplate);
    }
    if (HandlerServices* services = ServicesOf(lsp)) {
        services->AddAggregateStatistic(kAggregatePathSentState, 1);
    }
}

bool IngressSenderTable::CompleteMakeBeforeBreak(LSPClient& lsp, SenderState& replacement, bool& makeBeforeBreak)
{
    auto it = m_lsps.find(&lsp);
    if (it == m_lsps.end() || replacement.headRange == nullptr) return false;
    SenderMap& senders = it->second;
    const ERSVPConfigSenderRange& range = *replacement.headRange;
    EmProto_EComponentId rangePath;
    range.GetComponentId(rangePath);
    // True when the deferred reply's count reached 0 with this Resv.
    auto countDown = [&]() {
        bool due = false;
        if (replacement.replyPending) {
            auto& counts = lsp.MakeBeforeBreakReplyCounts();
            auto count = counts.find(rangePath);
            if (count != counts.end() && --count->second <= 0) {
                counts.erase(count);
                due = true;
            }
            replacement.replyPending = false;
        }
        return due;
    };
    HandlerServices* services = ServicesOf(lsp);
    if (lsp.GetTailRange().GetSessionType() != ERSVPConfigDestinationRange::kSessionP2MP) {
        makeBeforeBreak = true;
        auto old = senders.find(replacement.replacedTemplate);
        if (old == senders.end()) return true;
        const bool due = countDown();
        SendPathTear(lsp, old->second, due, rangePath, replacement.replyContext);
        RemoveFromFastLookupHash(lsp, old->first);
        senders.erase(old);
        if (services != nullptr) services->AddAggregateStatistic(kPortPathReOptimizations, 1);
        lsp.AddStatistic(kStatPathReOptimizations, 1);
        replacement.makeBeforeBreak = false;
        return true;
    }
    bool due = countDown();
    const int index = static_cast<int>(replacement.senderIndex);
    if (!lsp.DecrementPendingReplacementCount(range, index, replacement.alternateLspId)) return false;
    const uint16_t oldId = replacement.replacedTemplate.GetLspId();
    const uint16_t newId = replacement.senderTemplate.GetLspId();
    unsigned upOld = CountUpSendersWithLspId(lsp, replacement.senderIndex, oldId);
    if (due && upOld == 0) {
        Answer(lsp, rangePath, replacement.replyContext);
        due = false;
    }
    const uint32_t context = replacement.replyContext;
    for (auto sender = senders.begin(); sender != senders.end();) {
        SenderState& s = sender->second;
        uint16_t id = 0;
        if (s.senderIndex != replacement.senderIndex || s.headRange == nullptr ||
            !s.headRange->GetLspId(index, id, s.alternateLspId)) {
            ++sender;
            continue;
        }
        if (id == newId) {
            s.makeBeforeBreak = false;
        }
        if (id != oldId || &s == &replacement) {
            ++sender;
            continue;
        }
        if (s.state == kSenderUp) {
            --upOld;
            SendPathTear(lsp, s, due && upOld == 0, rangePath, context);
        } else {
            RemoveMessageIds(s);
        }
        RemoveFromFastLookupHash(lsp, sender->first);
        sender = senders.erase(sender);
    }
    if (services != nullptr) services->AddAggregateStatistic(kPortPathReOptimizations, 1);
    lsp.AddStatistic(kStatPathReOptimizations, 1);
    return true;
}

}  // namespace ERSVP
