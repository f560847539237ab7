// Resv and ResvTear reception at the ingress: a reservation brings its
// sender up, refreshes it or takes it down again.
#include "eRSVPIngressSenderTable.h"

#include <memory>

#include "eRSVPConfigSenderRange.h"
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

}  // namespace

std::unique_ptr<ObjErrorSpec> IngressSenderTable::ProcessReservation(LSPClient& lsp, const ObjFilterSpec& filter,
                                                                     const ObjRecordRoute*, const ObjLabel* label,
                                                                     const ObjMessageId* messageId,
                                                                     uint32_t refreshPeriod, bool isResv)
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
    unsigned& upSubLsps = m_upSubLsps[&lsp];
    const std::string name =
        sender.headRange != nullptr
            ? lsp.DescribeSource(*sender.headRange, static_cast<int>(sender.senderIndex), sender.alternateLspId)
            : std::string();
    HandlerServices* services = m_services;
    if (isResv) {
        const uint32_t newLabel = label != nullptr ? label->GetLabel() : sender.label;
        if (state == kSenderPathSent) {
            if (sender.builtWithMessageId) {
                // Summary refresh keeps the Path from here on (RFC 2961, 5).
                sender.refreshInterval = 0;
                sender.ArmRefreshTimer();
            }
            Trace(6, "Reservation for " + name + " up. Label: " + std::to_string(newLabel) + "\n");
            tunnelsUp = !p2mp || upSubLsps == 0 ? 1 : 0;
            if (filter.GetCType() == 12) {
                ++upSubLsps;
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
        Apply(lsp, sender, kSenderEventResvAccepted);
    } else {
        if (services != nullptr) {
            services->AddAggregateStatistic(kAggregateResvTearsRx, 1);
        }
        if (state == kSenderUp) {
            if (filter.GetCType() == 12) {
                subLspsUp = -1;
                if (upSubLsps > 0) --upSubLsps;
            }
            upState = -1;
            tunnelsUp = !p2mp || upSubLsps == 0 ? -1 : 0;
            RemoveIncomingMessageId(sender);
            Trace(6, "Reservation for " + name + " down.\n");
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
