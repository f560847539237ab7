// The ingress sender table's operations on every sender at once, for the
// neighbour: teardown when it is gone, the timer and recovery steps of its
// graceful restart, and our own restart.
#include <cstdlib>
#include <memory>

#include "eRSVPConfigLabelTable.h"
#include "eRSVPConfigSenderRange.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPLSPClient.h"
#include "eRSVPPathMessages.h"

namespace ERSVP {

namespace {

// Counters of the port's aggregated node that only the lifecycle moves.
constexpr int kPortPathTearsTx = 17;
constexpr int kPortIngressSubLspsUp = 44;

}  // namespace

HandlerServices* IngressSenderTable::ServicesOf(const LSPClient& lsp) const
{
    return m_services != nullptr ? m_services : lsp.GetServices();
}

bool IngressSenderTable::SignallingDisabled(const LSPClient& lsp) const
{
    HandlerServices* services = ServicesOf(lsp);
    return services != nullptr && services->IsSignallingDisabled();
}

std::string IngressSenderTable::NameOf(const LSPClient& lsp, const SenderState& sender)
{
    if (sender.headRange == nullptr) {
        return std::string();
    }
    return lsp.DescribeSource(*sender.headRange, static_cast<int>(sender.senderIndex), sender.alternateLspId);
}

std::string IngressSenderTable::StatisticsNodeOf(const LSPClient& lsp, const SenderState& sender)
{
    EmProto_EIPAddress destination;
    uint16_t tunnelId = 0;
    lsp.GetTailRange().GetDestinationAddress(static_cast<int32_t>(lsp.GetIndex()), destination);
    lsp.GetTailRange().GetTunnelId(static_cast<int32_t>(lsp.GetIndex()), tunnelId);
    return "OurAddress-" + lsp.GetOurAddress().ToString() + "/NeighbourAddress-" +
           lsp.GetNeighborAddress().ToString() + "/SourceAddress-" +
           sender.senderTemplate.GetSenderAddress().ToString() + "/LSPId-" +
           std::to_string(sender.senderTemplate.GetLspId()) + "/DestAddress-" + destination.ToString() +
           "/TunnelId-" + std::to_string(tunnelId);
}

void IngressSenderTable::AddSenderStatistic(LSPClient& lsp, const SenderState& sender, int counter, int64_t delta)
{
    HandlerServices* services = ServicesOf(lsp);
    if (sender.statisticsOn && services != nullptr) {
        services->AddSenderStatistic(StatisticsNodeOf(lsp, sender), counter, delta);
    }
}

void IngressSenderTable::ReportLabelChange(HandlerServices* services, const SenderState& sender)
{
    EmProto_EIPAddress source;
    EmProto_EIPAddress destination;
    uint32_t label = 0;
    if (services == nullptr || m_labelTable == nullptr ||
        !m_labelTable->GetEntryAddresses(sender.labelRecordId, source, destination, label)) {
        return;
    }
    services->MarkTrackedPairDown(source, destination, label);
}

void IngressSenderTable::RemoveLabelRecords(SenderState& sender)
{
    if (m_labelTable != nullptr) {
        m_labelTable->RemoveEntry(sender.labelRecordId);
        if (sender.previousLabelRecordId != -1) {
            m_labelTable->RemoveEntry(sender.previousLabelRecordId);
        }
    }
    sender.previousLabelRecordId = -1;
}

void IngressSenderTable::AnnounceOamDelete(LSPClient& lsp, const SenderState& sender)
{
    HandlerServices* services = ServicesOf(lsp);
    const ERSVPConfigSenderRange* range = sender.headRange;
    if (services == nullptr || range == nullptr || !(range->GetOamOptionA() || range->GetOamOptionB())) {
        return;
    }
    OamLspDeletion deletion;
    deletion.ingress = true;
    deletion.source = sender.senderTemplate.GetSenderAddress();
    lsp.GetTailRange().GetDestinationAddress(static_cast<int32_t>(lsp.GetIndex()), deletion.endPoint);
    lsp.GetTailRange().GetTunnelId(static_cast<int32_t>(lsp.GetIndex()), deletion.tunnelId);
    deletion.lspId = sender.senderTemplate.GetLspId();
    deletion.interfaceIndex = lsp.GetSystemInterfaceIndex();
    deletion.name = range->GetOamText();
    deletion.value = range->GetOamValue();
    services->NotifyLSPOAMDelete(deletion);
}

void IngressSenderTable::ApplyDownCounts(LSPClient& lsp, const DownCounts& counts)
{
    const int flaps = counts.subLsps != 0 ? counts.subLsps : counts.lsps;
    if (counts.lsps != 0) lsp.AddStatistic(kStatIngressTunnelsUp, -counts.lsps);
    if (counts.subLsps != 0) lsp.AddStatistic(kStatIngressSubLspsUp, -counts.subLsps);
    HandlerServices* services = ServicesOf(lsp);
    if (services == nullptr) {
        return;
    }
    const std::pair<int, int> aggregate[] = {{kAggregateIngressLspsUp, -counts.lsps},
                                             {kAggregatePathSentState, counts.pathSent},
                                             {kAggregateUpState, -counts.up},
                                             {kPortIngressSubLspsUp, -counts.subLsps},
                                             {kAggregateSessionFlaps, flaps}};
    for (const auto& [counter, delta] : aggregate) {
        if (delta != 0) services->AddAggregateStatistic(counter, delta);
    }
    const std::pair<int, int> list[] = {{kStatListIngressLspsUp, -counts.lsps},
                                        {kStatListIngressSubLspsUp, -counts.subLsps},
                                        {kStatListSessionFlaps, flaps}};
    for (const auto& [entry, delta] : list) {
        if (delta != 0) services->AddStatListEntry(entry, delta);
    }
}

void IngressSenderTable::TearDownAll()
{
    EmProto_EAutoLock hold(m_lock);
    for (auto& [lsp, senders] : m_lsps) {
        HandlerServices* services = ServicesOf(*lsp);
        const bool registryEmpty = services == nullptr || services->IsLabelTrackerEmpty();
        const bool p2mp = lsp->GetTailRange().GetSessionType() == ERSVPConfigDestinationRange::kSessionP2MP;
        DownCounts counts;
        for (auto& [key, sender] : senders) {
            if (sender.state != kSenderUp || sender.headRange == nullptr) {
                continue;
            }
            const ERSVPConfigSenderRange& range = *sender.headRange;
            const int index = static_cast<int>(sender.senderIndex);
            if (!p2mp) {
                std::unique_ptr<PathTear> tear = lsp->BuildPathTear(range, index, sender.alternateLspId, 0, nullptr, 0);
                if (tear) lsp->SendMessage(*tear, &sender.descriptor, lsp->GetTxContext(), nullptr);
                Apply(*lsp, sender, kSenderEventResvLost);
                ++counts.lsps;
                ++counts.up;
                ++counts.pathSent;
                AnnounceOamDelete(*lsp, sender);
            } else {
                for (uint32_t leaf = sender.firstSubLsp; leaf <= sender.lastSubLsp; ++leaf) {
                    lsp->DecrementUpSubLspCount(range, index, sender.alternateLspId);
                    if (!lsp->HasUpSubLsps(range, index, sender.alternateLspId)) ++counts.lsps;
                    std::unique_ptr<PathTear> tear =
                        lsp->BuildPathTear(range, index, sender.alternateLspId,
                                           sender.senderTemplate.GetSubGroupId(), sender.leafRange, leaf);
                    if (tear) lsp->SendMessage(*tear, &sender.descriptor, lsp->GetTxContext(), nullptr);
                    // The sender's reservation goes with its first sub-LSP.
                    if (sender.state == kSenderUp) Apply(*lsp, sender, kSenderEventResvLost);
                    ++counts.subLsps;
                    ++counts.up;
                    ++counts.pathSent;
                }
            }
            lsp->AddStatistic(kStatPathTearsTx, 1);
            if (services != nullptr) services->AddAggregateStatistic(kPortPathTearsTx, 1);
            AddSenderStatistic(*lsp, sender, kSenderStatPathTearsTx, 1);
            if (!registryEmpty) ReportLabelChange(services, sender);
            RemoveLabelRecords(sender);
            RemoveMessageIds(sender);
            sender.builtWithMessageId = false;
            Trace(6, "Reservation for " + NameOf(*lsp, sender) + " down.\n");
            if (sender.refreshInterval == 0 && !SignallingDisabled(*lsp)) {
                sender.ArmRefreshTimerSoon();
                sender.refreshInterval = LSP::JitteredRefreshInterval(sender.refreshPeriod);
            }
        }
        ApplyDownCounts(*lsp, counts);
    }
}

void IngressSenderTable::SuspendRefresh()
{
    EmProto_EAutoLock hold(m_lock);
    ForEachSender([](LSPClient&, SenderState& sender) {
        sender.DisarmStateTimer();
        sender.DisarmRefreshTimer();
    });
}

void IngressSenderTable::ResumeRefresh()
{
    EmProto_EAutoLock hold(m_lock);
    ForEachSender([this](LSPClient& lsp, SenderState& sender) {
        if (!SignallingDisabled(lsp)) {
            sender.ArmStateTimer();
            sender.ArmRefreshTimer();
        }
    });
}

void IngressSenderTable::SetRecoveryTime(uint32_t ms)
{
    EmProto_EAutoLock hold(m_lock);
    ForEachSender([ms](LSPClient&, SenderState& sender) { sender.stateLifetime = ms; });
}

void IngressSenderTable::StartRecovery(uint32_t neighborRecoveryMs)
{
    EmProto_EAutoLock hold(m_lock);
    const uint32_t half = neighborRecoveryMs / 2;
    ForEachSender([this, half](LSPClient& lsp, SenderState& sender) {
        if (!lsp.IsStarted()) {
            return;
        }
        sender.rebuild = true;
        sender.recoveryLabel = true;
        const uint32_t interval = sender.refreshInterval;
        sender.DisarmRefreshTimer();
        // A delay of 0 leaves the refresh timer disarmed.
        const uint32_t delay = half == 0 ? 0 : static_cast<uint32_t>(std::rand()) % half;
        if (!SignallingDisabled(lsp)) {
            sender.refreshInterval = delay;
            sender.ArmRefreshTimer();
            sender.refreshInterval = interval;
            sender.ArmStateTimer();
        }
    });
}

void IngressSenderTable::EndRecovery()
{
    EmProto_EAutoLock hold(m_lock);
    ForEachSender([this](LSPClient& lsp, SenderState& sender) {
        if (!sender.recoveryLabel) {
            return;
        }
        if (!SignallingDisabled(lsp) && sender.headRange != nullptr) {
            sender.stateLifetime = sender.headRange->GetRefreshInterval() *
                                   static_cast<uint32_t>(static_cast<uint16_t>(sender.headRange->GetTimeoutMultiplier()));
            sender.ArmStateTimer();
        }
        sender.recoveryLabel = false;
        sender.rebuild = true;
    });
}

void IngressSenderTable::ResendAll()
{
    EmProto_EAutoLock hold(m_lock);
    ForEachSender([this](LSPClient& lsp, SenderState& sender) {
        SendPath(lsp, sender, &sender.senderTemplate, false, true);
        if (!SignallingDisabled(lsp)) {
            sender.ArmStateTimer();
            sender.ArmRefreshTimer();
        }
    });
}

void IngressSenderTable::SetOwnRestart()
{
    EmProto_EAutoLock hold(m_lock);
    for (auto& [lsp, senders] : m_lsps) {
        if (!senders.empty()) lsp->SetRestarting(true);
    }
}

void IngressSenderTable::ClearOwnRestart()
{
    EmProto_EAutoLock hold(m_lock);
    for (auto& [lsp, senders] : m_lsps) {
        if (!senders.empty()) lsp->SetRestarting(false);
    }
}

}  // namespace ERSVP
