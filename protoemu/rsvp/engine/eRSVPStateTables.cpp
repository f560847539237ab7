#include "eRSVPEgressReservationTable.h"

#include "eRSVPConfigLabelTable.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPLSPServer.h"
#include "eRSVPMessageIdCounter.h"
#include "eRSVPObjLabel.h"
#include "eRSVPObjMessageId.h"
#include "eRSVPObjSessionAttribute.h"
#include "eRSVPPathMessages.h"
#include "eRSVPResvMessages.h"
#include "eTrace.h"

namespace ERSVP {

namespace {

constexpr int kAggregateEgressLspsUp = 2;
constexpr int kAggregateResvsTx = 7;
constexpr int kAggregatePathsWithRecoveryLabelRx = 13;
constexpr int kAggregateEgressSubLspsUp = 45;
constexpr int kStatListEgressLspsUp = 26;
constexpr int kStatListEgressSubLspsUp = 30;

bool IsP2MPSession(const ObjSession* session)
{
    return session != nullptr && (session->GetCType() == ObjSession::kCTypeP2MPLspTunnelIPv4 ||
                                  session->GetCType() == ObjSession::kCTypeP2MPLspTunnelIPv6);
}

// RFC 2205, 3.7: state lives (K + 0.5) * 1.5 * R without a refresh.
uint32_t StateLifetime(uint16_t keepMultiplier, uint32_t refreshPeriod)
{
    const long double lifetime = (keepMultiplier + 0.5L) * 1.5L * refreshPeriod;
    return static_cast<uint32_t>(lifetime);
}

}  // namespace

ReservationState& ReservationState::operator=(const ReservationState& other)
{
    if (this == &other) return *this;
    encodedResv = other.encodedResv;
    resvText = other.resvText;
    built = other.built;
    builtWithMessageId = other.builtWithMessageId;
    builtRefreshReductionCapable = other.builtRefreshReductionCapable;
    listedUnderIncomingId = other.listedUnderIncomingId;
    label = other.label;
    hop = other.hop;
    lifetimeTimer = other.lifetimeTimer;
    refreshTimer = other.refreshTimer;
    statId = other.statId;
    refreshInterval = other.refreshInterval;
    refreshPeriod = other.refreshPeriod;
    lifetime = other.lifetime;
    SetSession(other.session.get());
    SetSenderTSpec(other.senderTSpec.get());
    outgoingMessageId = other.outgoingMessageId;
    incomingMessageId = other.incomingMessageId;
    lsp = other.lsp;
    filterSpec = other.filterSpec;
    refreshedDuringRecovery = other.refreshedDuringRecovery;
    awaitingRecoveryLabel = other.awaitingRecoveryLabel;
    seStyle = other.seStyle;
    recordRoute = other.recordRoute;
    return *this;
}

void ReservationState::SetSession(const ObjSession* object)
{
    if (object == nullptr) {
        session.reset();
    } else {
        ObjSession::AssignClone(session, object);
    }
}

void ReservationState::SetSenderTSpec(const ObjFlowSpec* object)
{
    if (object == nullptr) {
        senderTSpec.reset();
    } else {
        ObjFlowSpec::AssignClone(senderTSpec, object);
    }
}

void ReservationState::ArmRandomRefresh()
{
    refreshTimer.Arm(static_cast<int>(ERandomRange(refreshPeriod, 0)), false);
}

std::string ReservationState::ToString() const
{
    return "Label: " + std::to_string(label) + ", StatId: " + std::to_string(statId) +
           ", Incomming Id: " + std::to_string(incomingMessageId) +
           ", Outgoing Id: " + std::to_string(outgoingMessageId);
}

void TunnelReservations::AddSharedLabel(const EmProto_EIPAddress& address, uint16_t lspId, uint32_t label,
                                        int32_t statId)
{
    auto [it, inserted] = sharedLabels.try_emplace(SenderLspKey{address, lspId});
    if (inserted) {
        it->second.label = label;
        it->second.statId = statId;
    }
    it->second.useCount += 1;
}

bool TunnelReservations::TakeSharedLabel(const EmProto_EIPAddress& address, uint16_t lspId, uint32_t& label,
                                         int32_t& statId)
{
    auto it = sharedLabels.find(SenderLspKey{address, lspId});
    if (it == sharedLabels.end()) return false;
    label = it->second.label;
    statId = it->second.statId;
    it->second.useCount += 1;
    return true;
}

void TunnelReservations::ReleaseSharedLabel(const EmProto_EIPAddress& address, uint16_t lspId)
{
    auto it = sharedLabels.find(SenderLspKey{address, lspId});
    if (it == sharedLabels.end()) return;
    if (it->second.useCount <= 1) {
        sharedLabels.erase(it);
    } else {
        it->second.useCount -= 1;
    }
}

bool TunnelReservations::HasSharedLabel(const EmProto_EIPAddress& address, uint16_t lspId) const
{
    return sharedLabels.count(SenderLspKey{address, lspId}) != 0;
}

void EgressReservationTable::SetTrace(EmProto_ETrace* trace, const std::string& prefix)
{
    EmProto_EAutoLock hold(m_lock);
    m_trace = trace;
    m_prefix = prefix;
}

void EgressReservationTable::SetLabelTable(ConfigLabelTable* table)
{
    EmProto_EAutoLock hold(m_lock);
    m_labelTable = table;
}

void EgressReservationTable::SetEpoch(uint32_t epoch)
{
    EmProto_EAutoLock hold(m_lock);
    m_epoch = epoch;
}

void EgressReservationTable::SetRestartMode(uint8_t mode)
{
    EmProto_EAutoLock hold(m_lock);
    m_restartMode = mode;
}

bool EgressReservationTable::IsTraceEnabled(int level) const
{
    return m_trace != nullptr && m_trace->IsLevelEnabled(level);
}

void EgressReservationTable::Trace(int level, const std::string& text) const
{
    if (IsTraceEnabled(level)) {
        m_trace->TraceString(level, m_prefix + text);
    }
}

void EgressReservationTable::ProcessPath(LSPServer& lsp, Path& path, const EmProto_EIPAddress& tailAddress,
                                         uint16_t tunnelId)
{
    EmProto_EAutoLock hold(m_lock);
    TunnelReservations& tunnel = m_lsps[&lsp][tunnelId];
    ObjSenderTemplate* sender = path.GetSenderDescriptor().GetSenderTemplate();
    if (sender == nullptr) {
        return;
    }
    const uint32_t refreshPeriod = path.GetTimeValues() != nullptr ? path.GetTimeValues()->GetRefreshPeriod() : 0;
    HandlerServices* services = lsp.GetServices();
    if (path.GetSenderDescriptor().GetRecoveryLabel() != nullptr && services != nullptr) {
        services->AddAggregateStatistic(kAggregatePathsWithRecoveryLabelRx, 1);
    }
    int tunnelUp = 0;
    int egressUp = 0;
    int subLspUp = 0;
    auto found = tunnel.reservations.find(*sender);
    if (found == tunnel.reservations.end()) {
        CreateReservation(lsp, tunnel, path, tailAddress, tunnelId, refreshPeriod, tunnelUp, egressUp, subLspUp);
    } else {
        RefreshReservation(lsp, found->second, path, refreshPeriod);
    }
    if (services == nullptr) {
        return;
    }
    if (!services->IsCPFMode()) {
        if (tunnelUp != 0) lsp.AddStatistic(kStatEgressTunnelsUp, tunnelUp);
        if (subLspUp != 0) lsp.AddStatistic(kStatEgressSubLspsUp, subLspUp);
    }
    if (egressUp != 0) {
        services->AddAggregateStatistic(kAggregateEgressLspsUp, egressUp);
        services->AddStatListEntry(kStatListEgressLspsUp, egressUp);
    }
    if (subLspUp != 0) {
        services->AddAggregateStatistic(kAggregateEgressSubLspsUp, subLspUp);
        services->AddStatListEntry(kStatListEgressSubLspsUp, subLspUp);
    }
}

void EgressReservationTable::CreateReservation(LSPServer& lsp, TunnelReservations& tunnel, Path& path,
                                               const EmProto_EIPAddress& tail, uint16_t tunnelId,
                                               uint32_t refreshPeriod, int& tunnelUp, int& egressUp,
                                               int& subLspUp)
{
    const ObjSenderTemplate& sender = *path.GetSenderDescriptor().GetSenderTemplate();
    const bool p2mp = IsP2MPSession(path.GetSession());
    const EmProto_EIPAddress& senderAddress = sender.GetSenderAddress();
    const uint16_t lspId = sender.GetLspId();
    ReservationState record;
    bool shared = false;
    if (p2mp && tunnel.TakeSharedLabel(senderAddress, lspId, record.label, record.statId)) {
        shared = true;
    } else {
        const bool cpf = lsp.GetServices() != nullptr && lsp.GetServices()->IsCPFMode();
        const bool got = p2mp && cpf ? lsp.AllocateSharedEgressLabel(senderAddress, tail, lspId, tunnelId, record.label)
                                     : lsp.AllocateLabel(record.label);
        if (!got) {
            Trace(2, "No more labels to assign.\n");
            return;
        }
        if (!p2mp) {
            tunnelUp = 1;
            egressUp = 1;
        } else if (!tunnel.HasSharedLabel(senderAddress, lspId)) {
            tunnelUp = 1;
            egressUp = 1;
        }
    }
    if (!shared) {
        auto retained = tunnel.retained.find(sender);
        if (retained != tunnel.retained.end()) {
            record.statId = retained->second.statId;
            tunnel.retained.erase(retained);
            if (m_labelTable != nullptr) m_labelTable->MarkEntryInUse(record.statId);
        } else if (m_labelTable != nullptr) {
            record.statId = m_labelTable->AllocateEntry();
        }
        if (p2mp) tunnel.AddSharedLabel(senderAddress, lspId, record.label, record.statId);
    }
    if (p2mp) subLspUp = 1;

    if (m_labelTable != nullptr) {
        m_labelTable->SetSource(record.statId, senderAddress, lspId);
        m_labelTable->SetLabel(record.statId, record.label);
        EmProto_EIPAddress destination;
        uint16_t configuredTunnel = 0;
        const int32_t index = static_cast<int32_t>(lsp.GetIndex());
        if (lsp.GetTailRange().GetDestinationAddress(index, destination) &&
            lsp.GetTailRange().GetTunnelId(index, configuredTunnel)) {
            m_labelTable->SetDestination(record.statId, destination, tunnelId);
        }
    }
    if (ObjNextHop* hop = path.GetRsvpHop()) record.hop = *hop;
    record.refreshPeriod = lsp.GetTailRange().GetRefreshInterval();
    record.refreshInterval = LSP::JitteredRefreshInterval(record.refreshPeriod);
    record.lifetime = StateLifetime(lsp.GetTailRange().GetTimeoutMultiplier(), refreshPeriod);
    record.recordRoute = path.GetSenderDescriptor().GetRecordRoute() != nullptr;
    record.filterSpec = sender;
    record.lsp = &lsp;
    if (ObjSessionAttributeLSPTunnel* attribute = path.GetSessionAttribute()) {
        record.seStyle = (attribute->GetFlags() & ObjSessionAttributeLSPTunnel::kFlagSEStyle) != 0;
        // RFC 3209, 4.7.1 and RFC 4090: label recording and local
        // protection both want the route recorded.
        if ((attribute->GetFlags() & 0x11) != 0) record.recordRoute = true;
    }
    ObjFastReroute fastReroute;
    if (path.GetFastReroute(fastReroute)) record.recordRoute = true;
    record.SetSession(path.GetSession());
    record.SetSenderTSpec(path.GetSenderDescriptor().GetSenderTSpec());

    ReservationState& stored = tunnel.reservations[sender];
    stored = record;
    stored.ArmLifetime();
    stored.ArmRefresh();
    m_incomingIds.Add(path.GetMessageId(), stored, [this](const std::string& text) { TraceMessageIds(text); });
    Trace(6, "Reservation for " + stored.filterSpec.ToString() + " created, " + "label: " +
                 std::to_string(stored.label) + "\n");
    SendResv(lsp, stored, DestinationOf(lsp, stored), true);
    if (m_restartMode == 2) stored.refreshedDuringRecovery = true;
}

void EgressReservationTable::RefreshReservation(LSPServer& lsp, ReservationState& reservation, Path& path,
                                                uint32_t refreshPeriod)
{
    if (ObjNextHop* hop = path.GetRsvpHop()) {
        const uint32_t lih = hop->GetLogicalInterfaceHandle();
        if (lih != reservation.hop.GetLogicalInterfaceHandle()) {
            Trace(6, "LIH in incoming Path for " + reservation.filterSpec.ToString() + " changed from " +
                         std::to_string(reservation.hop.GetLogicalInterfaceHandle()) + " to " +
                         std::to_string(lih) + "\n.");
            reservation.hop = *hop;
            reservation.built = false;
        }
    }
    m_incomingIds.Update(path.GetMessageId(), reservation,
                         [this](const std::string& text) { TraceMessageIds(text); });
    Trace(6, "Reservation for " + reservation.filterSpec.ToString() + " refreshed.\n");
    if (m_restartMode == 1) {
        reservation.ArmRefresh();
        SendResv(lsp, reservation, DestinationOf(lsp, reservation), true);
    } else if (m_restartMode == 2) {
        reservation.lifetime = StateLifetime(lsp.GetTailRange().GetTimeoutMultiplier(), refreshPeriod);
        reservation.refreshedDuringRecovery = true;
        SendResv(lsp, reservation, DestinationOf(lsp, reservation), true);
    }
    reservation.ArmLifetime();
    reservation.SetSenderTSpec(path.GetSenderDescriptor().GetSenderTSpec());
}

SendDescriptor EgressReservationTable::DestinationOf(LSPServer& lsp, const ReservationState& reservation) const
{
    SendDescriptor destination = lsp.GetSocketDescriptor();
    destination.destination = reservation.hop.GetHopAddress();
    return destination;
}

void EgressReservationTable::SendResv(LSPServer& lsp, ReservationState& reservation,
                                      const SendDescriptor& destination, bool countAsSent)
{
    const bool messageIds = lsp.IsRefreshReductionActive();
    const bool rrCapable = lsp.IsRefreshReductionOn();
    if (!reservation.built || messageIds != reservation.builtWithMessageId ||
        rrCapable != reservation.builtRefreshReductionCapable) {
        ObjMessageId messageId;
        if (messageIds) {
            if (reservation.builtWithMessageId) {
                auto old = m_outgoingIds.find(reservation.outgoingMessageId);
                if (old != m_outgoingIds.end() && old->second == &reservation) m_outgoingIds.erase(old);
            }
            const uint32_t id = m_messageIds != nullptr ? m_messageIds->Next() : 0;
            reservation.outgoingMessageId = id;
            m_outgoingIds[id] = &reservation;
            messageId.SetMessageId(id);
            messageId.SetEpoch(m_epoch);
            messageId.SetFlags(ObjMessageId::kFlagAckDesired);
        }
        std::unique_ptr<Resv> resv = lsp.BuildResv(reservation, reservation.session.get(),
                                                   reservation.senderTSpec.get(), reservation.refreshPeriod,
                                                   messageIds ? &messageId : nullptr);
        reservation.builtWithMessageId = messageIds;
        reservation.builtRefreshReductionCapable = rrCapable;
        reservation.built = true;
        reservation.encodedResv.SetSize(0);
        resv->Encode(reservation.encodedResv, 0);
        reservation.resvText = resv->ToString();
    }
    if (IsTraceEnabled(7)) {
        Trace(7, "Sending Resv\n");
        m_trace->TraceString(7, reservation.resvText);
    }
    if (countAsSent) {
        lsp.AddStatistic(kStatResvsTx, 1);
        if (lsp.GetServices() != nullptr) lsp.GetServices()->AddAggregateStatistic(kAggregateResvsTx, 1);
    }
    lsp.SendBlob(reservation.encodedResv, &destination, lsp.GetTxContext(), nullptr);
    reservation.ArmRefresh();
}

bool EgressReservationTable::ResendResvForMessageId(uint32_t messageId)
{
    EmProto_EAutoLock hold(m_lock);
    auto id = m_outgoingIds.find(messageId);
    if (id == m_outgoingIds.end()) return false;
    ReservationState* reservation = id->second;
    auto lsp = m_lsps.find(reservation->lsp);
    auto* session = dynamic_cast<const ObjLSPTunnelSession*>(reservation->session.get());
    if (lsp == m_lsps.end() || session == nullptr) return false;
    auto tunnel = lsp->second.find(session->GetTunnelId());
    if (tunnel == lsp->second.end()) return false;
    auto found = tunnel->second.reservations.find(reservation->filterSpec);
    if (found == tunnel->second.reservations.end()) return false;
    SendResv(*reservation->lsp, found->second, DestinationOf(*reservation->lsp, found->second), true);
    return true;
}

void EgressReservationTable::TraceMessageIds(const std::string& text) const
{
    Trace(7, text);
}

void EgressReservationTable::RemoveMessageIds(ReservationState& reservation)
{
    auto out = m_outgoingIds.find(reservation.outgoingMessageId);
    if (out != m_outgoingIds.end() && out->second == &reservation) m_outgoingIds.erase(out);
    m_incomingIds.Remove(reservation, [this](const std::string& text) { TraceMessageIds(text); });
}

void EgressReservationTable::CollectRefreshIds(std::list<IdListItem>& out)
{
    EmProto_EAutoLock hold(m_lock);
    for (auto& [id, reservation] : m_outgoingIds) {
        Trace(7, "RefreshId resetting refresh timeout\n");
        IdListItem item;
        item.SetMessageId(id);
        out.push_back(item);
        reservation->ArmRefresh();
    }
}

bool EgressReservationTable::RefreshByMessageId(uint32_t messageId)
{
    EmProto_EAutoLock hold(m_lock);
    std::list<ReservationState*>* reservations = m_incomingIds.Find(messageId);
    if (reservations == nullptr || reservations->empty()) return false;
    for (ReservationState* reservation : *reservations) {
        Trace(7, "RefreshId resetting state timeout\n" + reservation->ToString() + "\n");
        reservation->ArmLifetime();
    }
    return true;
}

void EgressReservationTable::ClearMessageIdMaps()
{
    EmProto_EAutoLock hold(m_lock);
    m_outgoingIds.clear();
    m_incomingIds.Clear();
}

void EgressReservationTable::ForgetMessageIds()
{
    EmProto_EAutoLock hold(m_lock);
    for (auto& [lsp, tunnels] : m_lsps) {
        for (auto& [tunnelId, tunnel] : tunnels) {
            for (auto& [filter, reservation] : tunnel.reservations) reservation.builtWithMessageId = false;
        }
    }
}

void EgressReservationTable::RestartRefresh()
{
    EmProto_EAutoLock hold(m_lock);
    m_outgoingIds.clear();
    m_incomingIds.Clear();
    for (auto& [lsp, tunnels] : m_lsps) {
        for (auto& [tunnelId, tunnel] : tunnels) {
            for (auto& [filter, reservation] : tunnel.reservations) {
                reservation.ArmRandomRefresh();
                reservation.refreshInterval = LSP::JitteredRefreshInterval(reservation.refreshPeriod);
            }
        }
    }
}

void EgressReservationTable::ReleaseReservation(LSPServer& lsp, TunnelReservations& tunnel, uint16_t,
                                                TunnelReservations::Map::iterator it)
{
    ReservationState& reservation = it->second;
    RemoveMessageIds(reservation);
    const bool p2mp = reservation.filterSpec.IsP2MP();
    if (p2mp) {
        const EmProto_EIPAddress& address = reservation.filterSpec.GetSenderAddress();
        const uint16_t lspId = reservation.filterSpec.GetLspId();
        tunnel.ReleaseSharedLabel(address, lspId);
        if (!tunnel.HasSharedLabel(address, lspId)) lsp.ReleaseLabel(reservation.label);
    } else {
        lsp.ReleaseLabel(reservation.label);
    }
    if (m_labelTable != nullptr) m_labelTable->RemoveEntryAndSubLsps(reservation.statId);
    tunnel.reservations.erase(it);
}

void EgressReservationTable::ProcessPathTear(LSPServer& lsp, PathTear& tear, const EmProto_EIPAddress&,
                                             uint16_t tunnelId)
{
    EmProto_EAutoLock hold(m_lock);
    ObjSenderTemplate* sender = tear.GetSenderDescriptor().GetSenderTemplate();
    auto owner = m_lsps.find(&lsp);
    if (sender == nullptr || owner == m_lsps.end()) return;
    auto tunnel = owner->second.find(tunnelId);
    if (tunnel == owner->second.end()) return;
    auto found = tunnel->second.reservations.find(*sender);
    if (found == tunnel->second.reservations.end()) return;
    Trace(6, "Reservation for " + found->second.filterSpec.ToString() + " deleted.\n");
    ReleaseReservation(lsp, tunnel->second, tunnelId, found);
}

void EgressReservationTable::RemoveLspReservations(LSPServer& lsp)
{
    EmProto_EAutoLock hold(m_lock);
    auto owner = m_lsps.find(&lsp);
    if (owner == m_lsps.end()) return;
    for (auto& [tunnelId, tunnel] : owner->second) {
        while (!tunnel.reservations.empty()) {
            lsp.SendResvTear(tunnel.reservations.begin()->second);
            ReleaseReservation(lsp, tunnel, tunnelId, tunnel.reservations.begin());
        }
    }
    m_lsps.erase(owner);
}

void EgressReservationTable::DropLsp(LSPServer* lsp)
{
    EmProto_EAutoLock hold(m_lock);
    auto owner = m_lsps.find(lsp);
    if (owner == m_lsps.end()) return;
    for (auto& [tunnelId, tunnel] : owner->second) {
        for (auto& [filter, reservation] : tunnel.reservations) RemoveMessageIds(reservation);
    }
    m_lsps.erase(owner);
}

unsigned EgressReservationTable::RefreshDueResvs()
{
    unsigned sent = 0;
    for (auto& [lsp, tunnels] : m_lsps) {
        for (auto& [tunnelId, tunnel] : tunnels) {
            for (auto& [filter, reservation] : tunnel.reservations) {
                if (reservation.RefreshExpired()) {
                    SendResv(*lsp, reservation, DestinationOf(*lsp, reservation), true);
                    ++sent;
                }
            }
        }
    }
    return sent;
}

bool EgressReservationTable::CopyReservation(LSPServer* lsp, uint16_t tunnelId, const ObjFilterSpec& filter,
                                             ReservationState& out)
{
    EmProto_EAutoLock hold(m_lock);
    auto owner = m_lsps.find(lsp);
    if (owner == m_lsps.end()) return false;
    auto tunnel = owner->second.find(tunnelId);
    if (tunnel == owner->second.end()) return false;
    auto found = tunnel->second.reservations.find(filter);
    if (found == tunnel->second.reservations.end()) return false;
    out = found->second;
    return true;
}

unsigned EgressReservationTable::CountReservations(LSPServer* lsp)
{
    EmProto_EAutoLock hold(m_lock);
    unsigned count = 0;
    auto owner = m_lsps.find(lsp);
    if (owner == m_lsps.end()) return 0;
    for (auto& [tunnelId, tunnel] : owner->second) count += static_cast<unsigned>(tunnel.reservations.size());
    return count;
}

}  // namespace ERSVP
