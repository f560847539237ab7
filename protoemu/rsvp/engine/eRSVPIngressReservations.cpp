// Resv and ResvTear reception at the ingress: a reservation brings its
// sender up, refreshes it or takes it down again.
#include "eRSVPIngressSenderTable.h"

#include <memory>

#include "eFeatureVariable.h"
#include "eRSVPConfigLabelTable.h"
#include "eRSVPConfigSenderRange.h"
#include "eRSVPConfigTunnelLeafRange.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPLSPClient.h"
#include "eRSVPObjErrorSpec.h"
#include "eRSVPObjLabel.h"
#include "eRSVPObjMessageId.h"
#include "eTrace.h"

namespace ERSVP {

namespace {

constexpr int kAggregateResvTearsRx = 19;
constexpr int kAggregateIngressSubLspsUp = 44;

// Kinds of the dynamic label change container.
constexpr int kLabelChangeP2P = 10;
constexpr int kLabelChangeP2MP = 11;
constexpr int kLabelChangePerTailRange = 15;
// Results of a change the container could not apply to traffic.
constexpr int kChangeRefusedImplicitNull = -15;
constexpr int kChangeRefusedNotApplied = -10;
constexpr int64_t kImplicitNull = 3;  // RFC 3032, 2.1

uint32_t BigEndianWord(const EmProto_EIPAddress& address)
{
    const unsigned char* b = address.GetAddressBytes();
    return address.IsIPv4() ? (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3] : 0;
}

}  // namespace

void IngressSenderTable::SetLabelTable(ConfigLabelTable* table)
{
    EmProto_EAutoLock hold(m_lock);
    m_labelTable = table;
}

void IngressSenderTable::SetKeepLearnedEntries(bool on)
{
    EmProto_EAutoLock hold(m_lock);
    m_keepLearnedEntries = on;
}

void IngressSenderTable::StampSetupTime(LSPClient& lsp, SenderState& sender)
{
    HandlerServices* services = ServicesOf(lsp);
    if (m_labelTable == nullptr || services == nullptr || !services->IsLspTimingFeatureOn()) return;
    LSPTimesFeature& times = sender.GetTimes();
    times.Touch();
    m_labelTable->SetTimes(sender.labelRecordId, static_cast<uint32_t>(times.GetDuration()),
                           static_cast<uint32_t>(times.GetLastTime()));
}

void IngressSenderTable::OpenLabelRecord(LSPClient& lsp, SenderState& sender, const ObjFilterSpec& filter)
{
    if (m_labelTable == nullptr) return;
    if (sender.previousLabelRecordId == -1) {
        sender.labelRecordId = m_labelTable->AllocateEntry();
    } else {
        // The record a torn reservation left behind (keep-learned-entries).
        sender.labelRecordId = sender.previousLabelRecordId;
        m_labelTable->MarkEntryInUse(sender.labelRecordId);
        sender.previousLabelRecordId = -1;
    }
    StampSetupTime(lsp, sender);
    const int index = static_cast<int>(sender.senderIndex);
    EmProto_EIPAddress source;
    uint16_t lspId = 0;
    uint16_t primaryLspId = 0;
    HandlerServices* services = m_services != nullptr ? m_services : lsp.GetServices();
    const ERSVPConfigSenderRange* range = sender.headRange;
    if (range != nullptr && range->GetSourceAddress(index, source) &&
        range->GetLspId(index, lspId, sender.alternateLspId)) {
        if (services != nullptr && services->IsCPFMode() && range->GetLspId(index, primaryLspId, false)) {
            // Under CPF control the record also names the primary LSP and the tail range.
            m_labelTable->SetSource(sender.labelRecordId, source, lspId, primaryLspId, lsp.GetComponentId().GetId(1));
        } else {
            m_labelTable->SetSource(sender.labelRecordId, source, lspId);
        }
    }
    EmProto_EIPAddress destination;
    uint16_t tunnelId = 0;
    const int32_t lspIndex = static_cast<int32_t>(lsp.GetIndex());
    if (lsp.GetTailRange().GetDestinationAddress(lspIndex, destination) &&
        lsp.GetTailRange().GetTunnelId(lspIndex, tunnelId)) {
        m_labelTable->SetDestination(sender.labelRecordId, destination, tunnelId);
    }
    EmProto_EIPAddress leaf;
    if (filter.GetCType() == ObjFilterSpec::kCTypeP2MPLspTunnelIPv4 && sender.leafRange != nullptr &&
        sender.leafRange->GetLeafAddress(sender.firstSubLsp, leaf)) {
        m_labelTable->AddSubLsp(sender.labelRecordId, ConfigLabelTable::SubLspKey(leaf, filter.GetSubGroupOriginator(),
                                                                                  filter.GetSubGroupId()));
        // The times again, now that the sub-LSP holds them too.
        StampSetupTime(lsp, sender);
    }
}

std::vector<uint32_t> IngressSenderTable::LabelChangeKey(const LSPClient& lsp, const SenderState& sender)
{
    const EmProto_EComponentId& path = lsp.GetComponentId();
    std::vector<uint32_t> key{path.GetId(0), path.GetId(1)};
    if (sender.headRange == nullptr) return key;
    const int32_t lspIndex = static_cast<int32_t>(lsp.GetIndex());
    const ERSVPConfigSenderRange& range = *sender.headRange;
    EmProto_EIPAddress endPoint;
    uint16_t tunnelId = 0;
    EmProto_EIPAddress source;
    lsp.GetTailRange().GetDestinationAddress(lspIndex, endPoint);
    lsp.GetTailRange().GetTunnelId(lspIndex, tunnelId);
    range.GetSourceAddress(static_cast<int32_t>(sender.senderIndex), source);
    const uint16_t base =
        sender.alternateLspId ? static_cast<uint16_t>(range.GetReoptLspIdBase()) : range.GetFirstLspId();
    const uint16_t offset = static_cast<uint16_t>(sender.senderTemplate.GetLspId() - base);
    key.insert(key.end(), {BigEndianWord(endPoint), tunnelId, range.GetLocalId(), BigEndianWord(source), offset});
    return key;
}

void IngressSenderTable::ChangeTrafficLabel(LSPClient& lsp, const SenderState& sender, int64_t oldLabel,
                                            uint32_t newLabel, bool makeBeforeBreakCompleted)
{
    HandlerServices* services = m_services != nullptr ? m_services : lsp.GetServices();
    if (services == nullptr || sender.headRange == nullptr) return;
    const bool p2mp = lsp.GetTailRange().GetSessionType() == ERSVPConfigDestinationRange::kSessionP2MP;
    // The configuration holds no per-tail-range selector yet: kinds 10 and 11.
    const bool perTailRange = false;
    const int kind = perTailRange ? kLabelChangePerTailRange : p2mp ? kLabelChangeP2MP : kLabelChangeP2P;
    if (!services->IsLabelChangeKindRegistered(kind)) return;
    std::vector<uint32_t> key = LabelChangeKey(lsp, sender);
    // A per-tail-range change names the pair and the tail range only.
    if (kind == kLabelChangePerTailRange) key.resize(2);
    const int result =
        services->ChangeLabel(kind, key, static_cast<uint32_t>(key.size() * 32), newLabel);
    const std::string name =
        lsp.DescribeSource(*sender.headRange, static_cast<int>(sender.senderIndex), sender.alternateLspId);
    const std::string reason = makeBeforeBreakCompleted ? "This was due to Make-before-break completion."
                               : oldLabel == -1           ? "This was due to new label recieved from DUT in Down state."
                                                          : "Label changed from " + std::to_string(oldLabel) +
                                                                " by DUT in Up state.";
    const std::string head = "Label changed for " + name + " to " + std::to_string(newLabel) + "." + reason;
    if (result >= 0) {
        Trace(6, head + "This was updated in traffic stream successfully.\n");
        return;
    }
    std::string detail;
    if (result == kChangeRefusedImplicitNull) {
        detail = " new label being implicit NULL.This is not supportedas part of dynamic label change.";
    } else if (result == kChangeRefusedNotApplied) {
        detail = oldLabel == kImplicitNull
                     ? " label changing from Implicit NULL.This is not supported as part of dynamic label change."
                     : " traffic not applied on this particular lsp.";
    } else {
        detail = " internal error :" + std::to_string(result) + " .";
    }
    Trace(2, head + "This was NOT updated in traffic stream due to" + detail + "\n");
}

namespace {

// What MPLS OAM is told of an ingress LSP, label and flags aside.
void FillOamEntry(const LSPClient& lsp, const ERSVPConfigSenderRange& range, const ObjFilterSpec& filter,
                  OamLspDeletion& entry)
{
    entry.ingress = true;
    entry.source = filter.GetSenderAddress();
    uint16_t tunnelId = 0;
    lsp.GetTailRange().GetDestinationAddress(static_cast<int32_t>(lsp.GetIndex()), entry.endPoint);
    lsp.GetTailRange().GetTunnelId(static_cast<int32_t>(lsp.GetIndex()), tunnelId);
    entry.tunnelId = tunnelId;
    entry.lspId = filter.GetLspId();
    entry.interfaceIndex = lsp.GetSystemInterfaceIndex();
    entry.name = range.GetOamText();
    entry.value = range.GetOamValue();
}

bool AnnouncedToOam(const ERSVPConfigSenderRange* range)
{
    return range != nullptr && (range->GetOamOptionA() || range->GetOamOptionB());
}

}  // namespace

void IngressSenderTable::WithdrawFromOam(LSPClient& lsp, const SenderState& sender, const ObjFilterSpec& filter)
{
    HandlerServices* services = m_services != nullptr ? m_services : lsp.GetServices();
    if (services == nullptr || !AnnouncedToOam(sender.headRange)) return;
    OamLspDeletion deletion;
    FillOamEntry(lsp, *sender.headRange, filter, deletion);
    services->NotifyLSPOAMDelete(deletion);
}

void IngressSenderTable::AnnounceToOam(LSPClient& lsp, const SenderState& sender, const ObjFilterSpec& filter,
                                       uint32_t label, bool withdrawFirst)
{
    HandlerServices* services = m_services != nullptr ? m_services : lsp.GetServices();
    if (services == nullptr || filter.IsP2MP() || !AnnouncedToOam(sender.headRange)) return;
    if (withdrawFirst) WithdrawFromOam(lsp, sender, filter);
    const ERSVPConfigSenderRange& range = *sender.headRange;
    OamLspAnnouncement add;
    FillOamEntry(lsp, range, filter, add);
    add.label = label;
    add.flags = (range.GetOamOptionA() ? 4u : 0u) | (range.GetOamOptionB() ? 1u : 0u);
    services->NotifyLSPOAMAdd(add);
}

std::unique_ptr<ObjErrorSpec> IngressSenderTable::ProcessReservation(LSPClient& lsp, const ObjFilterSpec& filter,
                                                                     const ObjRecordRoute*, const ObjLabel* label,
                                                                     const ObjMessageId* messageId,
                                                                     uint32_t refreshPeriod, bool& labelChangeMarked,
                                                                     bool& makeBeforeBreakDone, bool isResv)
{
    ObjSenderTemplate key(filter.GetCType());
    static_cast<ObjFilterSpec&>(key) = filter;
    key.SetClass(kClassSenderTemplate);
    EmProto_EAutoLock hold(m_lock);
    auto owner = m_lsps.find(&lsp);
    if (owner == m_lsps.end()) {
        return nullptr;
    }
    auto found = owner->second.find(key);
    if (found == owner->second.end()) {
        Trace(6, "ERROR :: No matching sender found.\n");
        return nullptr;
    }
    SenderState& sender = found->second;
    const bool p2mp = lsp.GetTailRange().GetSessionType() == ERSVPConfigDestinationRange::kSessionP2MP;
    const uint32_t state = sender.state;
    if (state == kSenderIdle) {
        if (!isResv) {
            return nullptr;
        }
        Trace(4, "No Sender Information\n");
        return std::make_unique<ObjErrNoSenderInformation>();
    }
    int tunnelsUp = 0;
    int subLspsUp = 0;
    int pathSent = 0;
    int upState = 0;
    // A replacement awaiting its first Resv, and whether this Resv completed
    // its make-before-break.
    const bool replacement = sender.makeBeforeBreak;
    bool makeBeforeBreakCompleted = false;
    const int senderIndex = static_cast<int>(sender.senderIndex);
    auto tunnelHasUpSubLsps = [&]() {
        return p2mp && sender.headRange != nullptr &&
               lsp.HasUpSubLsps(*sender.headRange, senderIndex, sender.alternateLspId);
    };
    // The sender's name only for a trace that shows it: made for every
    // refreshing Resv, it cost more than the refresh itself.
    auto name = [&]() {
        return sender.headRange != nullptr
                   ? lsp.DescribeSource(*sender.headRange, static_cast<int>(sender.senderIndex), sender.alternateLspId)
                   : std::string();
    };
    HandlerServices* services = ServicesOf(lsp);
    if (isResv) {
        const uint32_t newLabel = label != nullptr ? label->GetLabel() : sender.label;
        if (state == kSenderPathSent) {
            if (sender.builtWithMessageId) {
                // Summary refresh keeps the Path from here on (RFC 2961, 5).
                sender.refreshInterval = 0;
                sender.ArmRefreshTimer();
            }
            OpenLabelRecord(lsp, sender, filter);
            if (replacement) makeBeforeBreakCompleted = CompleteMakeBeforeBreak(lsp, sender, makeBeforeBreakDone);
            if (IsTraceEnabled(6)) Trace(6, "Reservation for " + name() + " up. Label: " + std::to_string(newLabel) + "\n");
            tunnelsUp = tunnelHasUpSubLsps() ? 0 : 1;
            if (filter.GetCType() == 12) {
                if (sender.headRange != nullptr) {
                    lsp.IncrementUpSubLspCount(*sender.headRange, senderIndex, sender.alternateLspId);
                }
                subLspsUp = 1;
            }
            AddIncomingMessageId(messageId, sender);
            pathSent = -1;
            upState = 1;
        } else {
            UpdateIncomingMessageId(messageId, sender);
        }
        if (services != nullptr) {
            services->AddAggregateStatistic(kAggregateResvsRx, 1);
        }
        sender.label = newLabel;
        if (services == nullptr || !services->IsSignallingDisabled()) {
            const uint16_t keep = sender.headRange != nullptr ? sender.headRange->GetTimeoutMultiplier() : 0;
            sender.stateLifetime = LSP::StateLifetime(keep, refreshPeriod);
            sender.ArmStateTimer();
        }
        if (m_restartMode == 2) {
            // RFC 3473, 9.5.2: the neighbour holds the reservation again;
            // the next Path goes without the Recovery Label.
            sender.recoveryLabel = false;
            sender.rebuild = true;
        }
        // The label the record held before this Resv, -1 without one (read
        // alone: every refreshing Resv copied the whole record, its texts
        // and sub-LSPs, under the table's lock).
        const int64_t held = m_labelTable != nullptr ? m_labelTable->GetLabel(sender.labelRecordId) : -1;
        const bool haveRecord = held >= 0;
        const int64_t oldLabel = haveRecord && held != int64_t{ConfigLabelTable::kNoLabel} ? held : -1;
        const bool labelChanged = oldLabel != static_cast<int64_t>(newLabel);
        if (labelChanged) {
            if (haveRecord) m_labelTable->SetLabel(sender.labelRecordId, newLabel);
            // A replacement's label reaches the traffic and the label
            // tracker once its make-before-break completed.
            const bool trafficFollows = !replacement || makeBeforeBreakCompleted;
            if (trafficFollows) {
                ChangeTrafficLabel(lsp, sender, oldLabel, newLabel, makeBeforeBreakCompleted);
            }
            EmProto_EIPAddress source;
            EmProto_EIPAddress destination;
            uint32_t used = ConfigLabelTable::kHiddenLabel;
            if (haveRecord && !m_labelTable->GetEntryAddresses(sender.labelRecordId, source, destination, used)) {
                used = ConfigLabelTable::kHiddenLabel;
            }
            if (trafficFollows && services != nullptr && !services->IsLabelTrackerEmpty() &&
                used != ConfigLabelTable::kHiddenLabel) {
                if (state == kSenderUp && oldLabel >= 0 &&
                    services->MarkTrackedPairDown(source, destination, static_cast<uint32_t>(oldLabel))) {
                    labelChangeMarked = true;
                }
                services->OnTrackedLspUp(source, destination, used, this);
            }
        }
        if (labelChanged || state == kSenderPathSent) {
            AnnounceToOam(lsp, sender, filter, labelChanged && !haveRecord ? ConfigLabelTable::kHiddenLabel : newLabel,
                          state == kSenderUp);
            // The record of a point-to-point LSP carries the name its head
            // range gives the LSP toward MPLS OAM.
            if (!p2mp && haveRecord && sender.headRange != nullptr) {
                m_labelTable->SetHeadRangeText(sender.labelRecordId, sender.headRange->GetOamText());
            }
        }
        Apply(lsp, sender, kSenderEventResvAccepted);
    } else {
        if (services != nullptr) {
            services->AddAggregateStatistic(kAggregateResvTearsRx, 1);
        }
        if (state == kSenderUp) {
            if (filter.GetCType() == 12) subLspsUp = -1;
            if (p2mp && sender.headRange != nullptr) {
                lsp.DecrementUpSubLspCount(*sender.headRange, senderIndex, sender.alternateLspId);
            }
            upState = -1;
            tunnelsUp = tunnelHasUpSubLsps() ? 0 : -1;
            if (tunnelsUp == -1) {
                if (!filter.IsP2MP()) WithdrawFromOam(lsp, sender, filter);
                EmProto_EIPAddress source;
                EmProto_EIPAddress destination;
                uint32_t used = 0;
                if (services != nullptr && !services->IsLabelTrackerEmpty() && m_labelTable != nullptr &&
                    m_labelTable->GetEntryAddresses(sender.labelRecordId, source, destination, used)) {
                    services->MarkTrackedPairDown(source, destination, used);
                }
            }
            if (m_labelTable != nullptr) {
                if (m_keepLearnedEntries) {
                    // Reason 1: the reservation was torn.
                    m_labelTable->SetEntryInactive(sender.labelRecordId, 1);
                    sender.previousLabelRecordId = sender.labelRecordId;
                } else {
                    m_labelTable->RemoveEntryAndSubLsps(sender.labelRecordId);
                }
            }
            RemoveIncomingMessageId(sender);
            if (IsTraceEnabled(6)) Trace(6, "Reservation for " + name() + " down.\n");
            pathSent = 1;
            Apply(lsp, sender, kSenderEventResvLost);
            if (sender.refreshInterval == 0 && !(services != nullptr && services->IsSignallingDisabled())) {
                sender.ArmRefreshTimerSoon();
                sender.refreshInterval = LSP::JitteredRefreshInterval(sender.refreshPeriod);
            }
        }
    }
    const int flaps = subLspsUp == -1 || (subLspsUp == 0 && tunnelsUp == -1) ? 1 : 0;
    if (tunnelsUp != 0) lsp.AddStatistic(kStatIngressTunnelsUp, tunnelsUp);
    if (subLspsUp != 0) lsp.AddStatistic(kStatIngressSubLspsUp, subLspsUp);
    if (services != nullptr) {
        const std::pair<int, int> aggregate[] = {{kAggregatePathSentState, pathSent},
                                                 {kAggregateUpState, upState},
                                                 {kAggregateIngressLspsUp, tunnelsUp},
                                                 {kAggregateIngressSubLspsUp, subLspsUp},
                                                 {kAggregateSessionFlaps, flaps}};
        for (const auto& [counter, delta] : aggregate) {
            if (delta != 0) services->AddAggregateStatistic(counter, delta);
        }
        const std::pair<int, int> list[] = {
            {kStatListIngressLspsUp, tunnelsUp}, {kStatListIngressSubLspsUp, subLspsUp}, {kStatListSessionFlaps, flaps}};
        for (const auto& [entry, delta] : list) {
            if (delta != 0) services->AddStatListEntry(entry, delta);
        }
    }
    return nullptr;
}

}  // namespace ERSVP
