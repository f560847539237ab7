/*
 * Keeps the egress side's reservations, answering Paths with Resvs and removing what is torn down
 * or times out. Each LSP server has its tunnels, and a tunnel holds reservations by sender, labels
 * shared by P2MP sub-LSPs and records retained for their label-table entries. A first Path goes
 * through CreateReservation, a later one through RefreshReservation or RefreshPathInPlace.
 * RemoveReservation adds up counts that ApplyRemovalCounts then reports. Armed timers are filed in
 * m_due, from which TakeDueLsps and ExpireDueLsp find the tunnels to sweep. Helpers that do not
 * take m_lock rely on their caller for it.
 */
#include "eRSVPEgressReservationTable.h"

#include "eRSVPConfigLabelTable.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPLSPServer.h"
#include "eRSVPMessageIdCounter.h"
#include "eRSVPObjLabel.h"
#include "eRSVPObjMessageId.h"
#include "eRSVPObjSessionAttribute.h"
#include "eRSVPPathMessages.h"
#include "eRSVPReceivedFields.h"
#include "eRSVPResvMessages.h"
#include "eTrace.h"

namespace ERSVP {

namespace {

// Label-table restart states (RFC 3473, 9.5.2).
constexpr uint32_t kRestartNone = 0;
// Set by MarkRestarting when our own restart begins, and replaced by stale once recovery starts.
constexpr uint32_t kRestartRestarting = 1;
// The reservation waits for a Path to confirm its label; an entry still in this state at the end
// of recovery loses its reservation.
constexpr uint32_t kRestartStale = 2;
// The Path named the label that was reserved, so the reservation goes on as before.
constexpr uint32_t kRestartRecovered = 3;

constexpr int kAggregateResvsTx = 7;
constexpr int kAggregatePathsWithRecoveryLabelRx = 13;
constexpr int kAggregateEgressSubLspsUp = 45;

// The P2MP LSP a reservation belongs to, as the egress-up counts key it.
EgressLSPUniqueIdKey TrackerKey(const ObjFilterSpec& filter, const ObjSession* session,
                                const EmProto_EIPAddress& tail, uint16_t tunnelId)
{
    // The same key has to come out when the LSP goes up and when it goes down. CreateReservation
    // passes the Path's tail address and RemoveReservation the LSP's own, so the two must agree
    // for the count to be found again.
    EgressLSPUniqueIdKey key;
    key.sender = filter.GetSenderAddress();
    key.tail = tail;
    if (const auto* tunnel = dynamic_cast<const ObjLSPTunnelSession*>(session)) key.p2mpId = tunnel->GetEndPoint();
    key.lspId = filter.GetLspId();
    key.tunnelId = tunnelId;
    return key;
}

// The label table knows a sub-LSP by its leaf and sub-group, and a reservation is filed there
// under its first leaf. With no leaf the key carries a default address.
ConfigLabelTable::SubLspKey FirstLeafKey(const ReservationState& reservation)
{
    EmProto_EIPAddress leaf;
    reservation.GetFirstLeaf(leaf);
    return ConfigLabelTable::SubLspKey(leaf, reservation.filterSpec.GetSubGroupOriginator(),
                                       reservation.filterSpec.GetSubGroupId());
}

// Zero stands for a session that is missing or is not a tunnel session.
uint16_t TunnelIdOf(const ReservationState& reservation)
{
    const auto* tunnel = dynamic_cast<const ObjLSPTunnelSession*>(reservation.session.get());
    return tunnel != nullptr ? tunnel->GetTunnelId() : 0;
}

bool IsP2MPSession(const ObjSession* session)
{
    return session != nullptr && (session->GetCType() == ObjSession::kCTypeP2MPLspTunnelIPv4 ||
                                  session->GetCType() == ObjSession::kCTypeP2MPLspTunnelIPv6);
}


}  // namespace

// The reservation gets a clone of its own, since the session it comes from belongs to a message
// that does not outlive its handling. A null source empties the target.
void CopySession(std::unique_ptr<ObjSession>& to, const ObjSession* from)
{
    if (from == nullptr) {
        to.reset();
    } else {
        ObjSession::AssignClone(to, from);
    }
}

void CopySenderTSpec(std::unique_ptr<ObjFlowSpec>& to, const ObjFlowSpec* from)
{
    if (from == nullptr) {
        to.reset();
    } else {
        ObjFlowSpec::AssignClone(to, from);
    }
}

void CopyS2LList(std::unique_ptr<S2LSubLspDescriptorList>& to, const S2LSubLspDescriptorList* from)
{
    S2LSubLspDescriptorList::AssignCopy(to, from);
}

// False leaves the output untouched: there is no list, the list is empty or its first descriptor
// has no sub-LSP. Leaves after the first are not looked at, so counting and pruning match a
// reservation by its first leaf alone.
bool ReservationState::GetFirstLeaf(EmProto_EIPAddress& out) const
{
    if (s2lList == nullptr || s2lList->GetDescriptors().empty()) return false;
    const ObjS2LSubLsp* first = s2lList->GetDescriptors().front().GetS2LSubLsp();
    if (first == nullptr) return false;
    out = first->GetDestination();
    return true;
}

// A time drawn from within the refresh period keeps reservations that are armed together from
// sending together; RestartRefresh depends on this.
void ReservationState::ArmRandomRefresh()
{
    refreshTimer.Arm(static_cast<int>(ERandomRange(refreshPeriod, 0)), false);
    due.Note(refreshTimer);
}

std::string ReservationState::ToString() const
{
    return "Label: " + std::to_string(label) + ", StatId: " + std::to_string(statId) +
           ", Incomming Id: " + std::to_string(incomingMessageId) +
           ", Outgoing Id: " + std::to_string(outgoingMessageId) +
           (s2lList != nullptr ? ", S2L SubLsp List present" : "");
}

// Counts one use of the label and stores the label only for the first. A later call for the same
// sender and LSP ID keeps what is stored and ignores its own label and entry number.
void TunnelReservations::AddSharedLabel(const EmProto_EIPAddress& address, uint16_t lspId, uint32_t label,
                                        int32_t statId)
{
    auto [it, inserted] = sharedLabels.try_emplace(LSPSenderUniqueIdKey{address, lspId});
    if (inserted) {
        it->second.label = label;
        it->second.statId = statId;
    }
    it->second.useCount += 1;
}

// On success the caller has taken one use, which ReleaseSharedLabel must give back. False leaves
// the outputs untouched and tells CreateReservation to allocate a label.
bool TunnelReservations::TakeSharedLabel(const EmProto_EIPAddress& address, uint16_t lspId, uint32_t& label,
                                         int32_t& statId)
{
    auto it = sharedLabels.find(LSPSenderUniqueIdKey{address, lspId});
    if (it == sharedLabels.end()) return false;
    label = it->second.label;
    statId = it->second.statId;
    it->second.useCount += 1;
    return true;
}

// The last use takes the entry away, so HasSharedLabel afterwards tells whether the label is still
// needed. Two sub-LSPs make a count of 2: the first release leaves 1, the second erases the entry.
void TunnelReservations::ReleaseSharedLabel(const EmProto_EIPAddress& address, uint16_t lspId)
{
    auto it = sharedLabels.find(LSPSenderUniqueIdKey{address, lspId});
    if (it == sharedLabels.end()) return;
    if (it->second.useCount <= 1) {
        sharedLabels.erase(it);
    } else {
        it->second.useCount -= 1;
    }
}

bool TunnelReservations::HasSharedLabel(const EmProto_EIPAddress& address, uint16_t lspId) const
{
    return sharedLabels.count(LSPSenderUniqueIdKey{address, lspId}) != 0;
}

void EgressReservationTable::SetTrace(EmProto_ETrace* trace, const std::string& prefix)
{
    EmProto_EAutoLock hold(m_lock);
    m_trace = trace;
    m_prefix = prefix;
}

// The pointer may be null: the code below tests it before each use and then goes without
// label-table entries.
void EgressReservationTable::SetLabelTable(ConfigLabelTable* table)
{
    EmProto_EAutoLock hold(m_lock);
    m_labelTable = table;
}

// Applies to Message-IDs given out from now on. A Resv that is already encoded keeps the epoch it
// was built with until SendResv builds it again.
void EgressReservationTable::SetEpoch(uint32_t epoch)
{
    EmProto_EAutoLock hold(m_lock);
    m_epoch = epoch;
}

// RefreshState compares the mode with 1 and 2. In both a refreshing Path is answered with a Resv
// at once; in mode 2 it also sets the lifetime and marks the reservation as refreshed during
// recovery.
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

// Handles a Path that has been read into objects. The sender is looked up within the LSP and
// tunnel: an unknown one gets a reservation, a known one is refreshed. What came up is returned in
// three counters and reported at the end.
void EgressReservationTable::ProcessPath(LSPServer& lsp, Path& path, const EmProto_EIPAddress& tailAddress,
                                         uint16_t tunnelId)
{
    EmProto_EAutoLock hold(m_lock);
    ObjSenderTemplate* sender = path.GetSenderDescriptor().GetSenderTemplate();
    if (sender == nullptr) {
        return;
    }
    // Zero stands for a Path without TIME_VALUES and goes as it is into the lifetime calculation.
    const uint32_t refreshPeriod = path.GetTimeValues() != nullptr ? path.GetTimeValues()->GetRefreshPeriod() : 0;
    HandlerServices* services = lsp.GetServices();
    if (path.GetSenderDescriptor().GetRecoveryLabel() != nullptr) {
        if (services != nullptr) services->AddAggregateStatistic(kAggregatePathsWithRecoveryLabelRx, 1);
        lsp.AddLspStatistic(kLspPathsWithRecoveryLabelRx, 1);
    }
    // A Path must not bring a pruned leaf back. One such leaf drops the whole message, and this
    // comes before the lookup below so that no tunnel entry is made for it.
    if (IsP2MPSession(path.GetSession())) {
        for (const S2LSubLspDescriptor& d : path.GetS2LSubLspDescriptorList().GetDescriptors()) {
            if (d.GetS2LSubLsp() != nullptr && lsp.IsLeafPruned(d.GetS2LSubLsp()->GetDestination())) return;
        }
    }
    int tunnelUp = 0;
    int egressUp = 0;
    int subLspUp = 0;
    // This makes the LSP's and the tunnel's entries if they are not there yet, so a failed
    // creation below can leave the tunnel empty.
    TunnelReservations& tunnel = m_lsps[&lsp][tunnelId];
    auto found = tunnel.reservations.find(*sender);
    if (found == tunnel.reservations.end()) {
        CreateReservation(lsp, tunnel, path, tailAddress, tunnelId, refreshPeriod, tunnelUp, egressUp, subLspUp);
        // A tunnel that got no reservation goes on the next sweep.
        if (tunnel.reservations.empty() && tunnel.retained.empty()) m_due.Note(DueKey{&lsp, tunnelId}, EGetTickCount());
    } else {
        RefreshReservation(lsp, found->second, path, refreshPeriod);
    }
    if (services == nullptr) {
        return;
    }
    // In CPF mode the pair's own statistics are left out, while the aggregate counts below are
    // kept in both modes.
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

// Needs the label table, the services and the LSP times option all at once; if one is missing,
// neither the status nor the stamp is written.
void EgressReservationTable::StampUpTime(LSPServer& lsp, int32_t statId)
{
    if (m_labelTable == nullptr || lsp.GetServices() == nullptr || !lsp.GetServices()->IsLspTimesOptionOn()) return;
    m_labelTable->SetStatus(statId, 0);
    m_labelTable->SetUpTimeStamp(statId, static_cast<uint32_t>(EGetTickCount()));
}

// Goes from the label to the label-table entry, the record, its place in the map, the timers, the
// Message-ID and at last the Resv. The label comes first because it can fail, and then nothing has
// been stored yet. The counters are only set here, not cleared, so the caller passes them in as
// zero.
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
    // The sub-LSPs of one P2MP LSP share a label and a label-table entry. Taking the share also
    // counts the use, so the code below adds the shared label only for the first sub-LSP.
    if (p2mp && tunnel.TakeSharedLabel(senderAddress, lspId, record.label, record.statId)) {
        shared = true;
    } else {
        const bool cpf = lsp.GetServices() != nullptr && lsp.GetServices()->IsCPFMode();
        // A label from AllocateSharedEgressLabel has to go back through ReleaseSharedEgressLabel,
        // and one from AllocateLabel through ReleaseLabel. RemoveReservation makes the same choice
        // from the same two conditions.
        const bool got = p2mp && cpf ? lsp.AllocateSharedEgressLabel(senderAddress, tail, lspId, tunnelId, record.label)
                                     : lsp.AllocateLabel(record.label);
        if (!got) {
            Trace(2, "No more labels to assign.\n");
            return;
        }
        if (!p2mp) {
            lsp.ReportEgressLsp(sender, tunnelId, record.label, true);
            tunnelUp = 1;
            egressUp = 1;
        } else if (!tunnel.HasSharedLabel(senderAddress, lspId)) {
            const EgressLSPUniqueIdKey key = TrackerKey(sender, path.GetSession(), tail, tunnelId);
            // The egress count follows the P2MP LSP and not its labels. The first user of the key
            // marks it up and is counted; a later one adds a reference, and the LSP goes down when
            // the last reference is released.
            if (lsp.IsEgressLspUp(key)) {
                lsp.AddEgressLspUpRef(key);
            } else {
                lsp.MarkEgressLspUp(key);
                egressUp = 1;
            }
            tunnelUp = 1;
        }
    }
    if (!shared) {
        auto retained = tunnel.retained.find(sender);
        // This sender was here before and its label-table entry was kept as inactive. The new
        // reservation takes over that entry's number and not a new one, and the retained record
        // goes because the reservation now stands for it. The label itself is the one just
        // allocated.
        if (retained != tunnel.retained.end()) {
            record.statId = retained->second.statId;
            tunnel.retained.erase(retained);
            if (m_labelTable != nullptr) m_labelTable->MarkEntryInUse(record.statId);
        } else if (m_labelTable != nullptr) {
            record.statId = m_labelTable->AllocateEntry();
        }
        // Only now are both the label and the entry number known, and later sub-LSPs copy the two
        // together.
        if (p2mp) tunnel.AddSharedLabel(senderAddress, lspId, record.label, record.statId);
    }
    if (p2mp) subLspUp = 1;

    // For a further sub-LSP this writes the same source and label into the shared entry once more.
    if (m_labelTable != nullptr) {
        m_labelTable->SetSource(record.statId, senderAddress, lspId);
        m_labelTable->SetLabel(record.statId, record.label);
        EmProto_EIPAddress destination;
        uint16_t configuredTunnel = 0;
        const int32_t index = static_cast<int32_t>(lsp.GetIndex());
        // The entry gets its destination only if the tail range yields an address and a tunnel for
        // this index. The tunnel number stored is the one from the Path.
        if (lsp.GetTailRange().GetDestinationAddress(index, destination) &&
            lsp.GetTailRange().GetTunnelId(index, configuredTunnel)) {
            m_labelTable->SetDestination(record.statId, destination, tunnelId);
        }
        if (!p2mp) StampUpTime(lsp, record.statId);
    }
    if (ObjNextHop* hop = path.GetRsvpHop()) record.hop = *hop;
    // Two periods meet here. Our Resvs go out at the tail range's own interval, while the lifetime
    // follows the period announced in the Path, since that is how often the neighbour refreshes.
    record.refreshPeriod = lsp.GetTailRange().GetRefreshInterval();
    record.refreshInterval = LSP::JitteredRefreshInterval(record.refreshPeriod);
    record.lifetime = LSP::StateLifetime(lsp.GetTailRange().GetTimeoutMultiplier(), refreshPeriod);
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
    if (p2mp) {
        record.SetS2LList(&path.GetS2LSubLspDescriptorList());
        if (m_labelTable != nullptr) {
            for (const S2LSubLspDescriptor& d : record.s2lList->GetDescriptors()) {
                // A descriptor without a sub-LSP object has no leaf to file and is passed over.
                if (d.GetS2LSubLsp() == nullptr) continue;
                m_labelTable->AddSubLsp(record.statId,
                                        ConfigLabelTable::SubLspKey(d.GetS2LSubLsp()->GetDestination(),
                                                                    sender.GetSubGroupOriginator(),
                                                                    sender.GetSubGroupId()));
            }
            // Once the sub-LSPs are there, so the first one carries it too.
            StampUpTime(lsp, record.statId);
        }
    }

    // The record is copied to its final place before timers and ids are set up, because the id
    // maps keep pointers to it. An element of this map must therefore not move while it is
    // registered there.
    ReservationState& stored = tunnel.reservations[sender];
    stored = record;
    // Set after the copy, which would overwrite it, and before the arming below, which files the
    // timers in the index under this key.
    stored.due.index = &m_due;
    stored.due.key = DueKey{&lsp, tunnelId};
    stored.ArmLifetime();
    stored.ArmRefresh();
    m_incomingIds.Add(path.GetMessageId(), stored, [this](const std::string& text) { TraceMessageIds(text); });
    if (IsTraceEnabled(6)) {
        Trace(6, "Reservation for " + stored.filterSpec.ToString() + " created, " + "label: " +
                     std::to_string(stored.label) + "\n");
    }
    SendResv(lsp, stored, DestinationOf(lsp, stored), true);
    // A reservation made during recovery counts as refreshed by its Path, so
    // ApplyUnrecoveredLifetimes leaves its lifetime alone.
    if (m_restartMode == 2) stored.refreshedDuringRecovery = true;
}

// Takes a Path for a known sender. After our own restart the first such Path settles whether the
// old label stands, and a Resv goes out whatever the result. Otherwise RefreshState does the work.
void EgressReservationTable::RefreshReservation(LSPServer& lsp, ReservationState& reservation, Path& path,
                                                uint32_t refreshPeriod)
{
    if (ObjNextHop* hop = path.GetRsvpHop()) {
        const uint32_t lih = hop->GetLogicalInterfaceHandle();
        // The Resv returns the neighbour's handle in its hop object, so a new handle makes the
        // encoded message out of date and SendResv has to build it again.
        if (lih != reservation.hop.GetLogicalInterfaceHandle()) {
            Trace(6, "LIH in incoming Path for " + reservation.filterSpec.ToString() + " changed from " +
                         std::to_string(reservation.hop.GetLogicalInterfaceHandle()) + " to " +
                         std::to_string(lih) + "\n.");
            reservation.hop = *hop;
            reservation.built = false;
        }
    }
    if (reservation.awaitingRecoveryLabel) {
        // RFC 3473, 9.5.2: the Path of a stale reservation names the label
        // the neighbour still forwards with.
        const ObjLabel* recovery = path.GetSenderDescriptor().GetRecoveryLabel();
        // With label 100 reserved, a recovery label of 100 keeps the reservation as it is. A
        // recovery label of 200, or none at all, makes it take a new label.
        if (recovery != nullptr && recovery->GetLabel() == reservation.label) {
            if (m_labelTable != nullptr) m_labelTable->SetEntryState(reservation.statId, kRestartRecovered);
            Trace(7, "Recovery-Label " + std::to_string(recovery->GetLabel()) + " Matches with reserved-label " +
                         std::to_string(reservation.label) + ". State Recovered.\n");
        } else {
            if (IsTraceEnabled(4)) {
                Trace(2, recovery != nullptr ? "Recovery-Label " + std::to_string(recovery->GetLabel()) +
                                                   " does not match with reserved-label " +
                                                   std::to_string(reservation.label) + "\n"
                                             : std::string("Recovery-Label Not found in Path-Message\n"));
            }
            // The old label is given back only once a new one is taken, so
            // that no two reservations ever advertise the same label.
            uint32_t fresh = 0;
            // If no label is free, the reservation goes on with its old one and the encoded Resv
            // stays valid.
            if (lsp.AllocateLabel(fresh)) {
                // The point-to-point LSP is reported as gone under the old label and as up under
                // the new one, so what is reported matches the label in use.
                if (!reservation.filterSpec.IsP2MP()) {
                    const uint16_t tunnelId = TunnelIdOf(reservation);
                    lsp.ReportEgressLsp(reservation.filterSpec, tunnelId, reservation.label, false);
                    lsp.ReportEgressLsp(reservation.filterSpec, tunnelId, fresh, true);
                }
                lsp.ReleaseLabel(reservation.label);
                reservation.label = fresh;
                reservation.built = false;
                if (m_labelTable != nullptr) m_labelTable->SetLabel(reservation.statId, fresh);
                if (IsTraceEnabled(4)) Trace(2, "Assigning a New Label " + std::to_string(fresh) + "\n");
            }
            // Done whether or not a new label was found. The entry is no longer stale, so the end
            // of recovery does not remove the reservation.
            if (m_labelTable != nullptr) m_labelTable->SetEntryState(reservation.statId, kRestartNone);
        }
        // One Path settles the question, and the Paths that follow are ordinary refreshes.
        reservation.awaitingRecoveryLabel = false;
        m_incomingIds.Update(path.GetMessageId(), reservation,
                             [this](const std::string& text) { TraceMessageIds(text); });
        SendResv(lsp, reservation, DestinationOf(lsp, reservation), true);
        reservation.ArmLifetime();
        reservation.ArmRefresh();
        return;
    }
    RefreshState(lsp, reservation, path.GetMessageId(), refreshPeriod);
    reservation.SetSenderTSpec(path.GetSenderDescriptor().GetSenderTSpec());
}

// The part of a refresh that both ways of reading a Path share. Outside a restart it registers the
// Message-ID and arms the lifetime again, and sends nothing: the Resv goes out by its own refresh
// timer. The refresh period counts only in mode 2, where it replaces the lifetime that
// StartRecoveryLifetimes had set.
void EgressReservationTable::RefreshState(LSPServer& lsp, ReservationState& reservation,
                                          const ObjMessageId* messageId, uint32_t refreshPeriod)
{
    m_incomingIds.Update(messageId, reservation, [this](const std::string& text) { TraceMessageIds(text); });
    if (IsTraceEnabled(6)) Trace(6, "Reservation for " + reservation.filterSpec.ToString() + " refreshed.\n");
    if (m_restartMode == 1) {
        reservation.ArmRefresh();
        SendResv(lsp, reservation, DestinationOf(lsp, reservation), true);
    } else if (m_restartMode == 2) {
        reservation.lifetime = LSP::StateLifetime(lsp.GetTailRange().GetTimeoutMultiplier(), refreshPeriod);
        reservation.refreshedDuringRecovery = true;
        SendResv(lsp, reservation, DestinationOf(lsp, reservation), true);
    }
    reservation.ArmLifetime();
}

// Decides whether a Path can be handled from its bytes and, if so, forms the key to look it up by.
// False sends the caller back to the message's objects, and the key is then left untouched.
bool EgressReservationTable::KeyOfPathInPlace(const PathFields& path, ObjSenderTemplate& key)
{
    // A field a Path holds but whose body does not read is read by the
    // message's objects, as is everything of a P2MP session or a restart.
    const SessionFields session = path.GetSession();
    if (!session.IsRead() || session.IsP2MP()) return false;
    if (path.GetView().Find(kClassRecoveryLabel) != nullptr) return false;
    const HopFields hop = path.GetRsvpHop();
    const TimeValuesFields time = path.GetTimeValues();
    const MessageIdFields id = path.GetMessageId();
    // An absent field is no obstacle: RefreshPathInPlace then keeps the hop it has, passes no
    // Message-ID and takes the period as zero.
    if ((hop.IsPresent() && !hop.IsRead()) || (time.IsPresent() && !time.IsRead()) ||
        (id.IsPresent() && !id.IsRead())) {
        return false;
    }
    // The point-to-point senders: their address and LSP ID are the key.
    const SenderFields sender = path.GetSenderTemplate();
    if (!sender.IsRead() || (sender.GetCType() != ObjFilterSpec::kCTypeLspTunnelIPv4 &&
                             sender.GetCType() != ObjFilterSpec::kCTypeLspTunnelIPv6)) {
        return false;
    }
    key = ObjSenderTemplate(sender.GetCType());
    EmProto_EIPAddress address;
    sender.GetAddress(address);
    key.SetSenderAddress(address);
    key.SetLspId(sender.GetLspId());
    return true;
}

// Refreshes a reservation without making the whole Path's objects. It returns false for an unknown
// sender, or one that still has to settle its recovery label, and does so before it changes a
// reservation, so the same Path can then be given to ProcessPath.
bool EgressReservationTable::RefreshPathInPlace(LSPServer& lsp, const PathFields& path, const ObjFilterSpec& key,
                                                uint16_t tunnelId)
{
    EmProto_EAutoLock hold(m_lock);
    TunnelReservations& tunnel = m_lsps[&lsp][tunnelId];
    auto found = tunnel.reservations.find(key);
    if (found == tunnel.reservations.end() || found->second.awaitingRecoveryLabel) return false;
    ReservationState& reservation = found->second;
    const MessageView& view = path.GetView();
    const HopFields hop = path.GetRsvpHop();
    if (hop.IsPresent()) {
        const uint32_t lih = hop.GetHandle();
        // The rule is the same as in RefreshReservation. The hop object is made only when the
        // handle has changed, so the usual refresh does without it.
        if (lih != reservation.hop.GetLogicalInterfaceHandle()) {
            Trace(6, "LIH in incoming Path for " + reservation.filterSpec.ToString() + " changed from " +
                         std::to_string(reservation.hop.GetLogicalInterfaceHandle()) + " to " +
                         std::to_string(lih) + "\n.");
            // The state keeps the hop as its object reads.
            ObjectSlot<ObjNextHop> object;
            if (const ObjNextHop* changed = HoldIndexed(object, view.GetBytes(), *view.Find(kClassRsvpHop))) {
                reservation.hop = *changed;
            }
            reservation.built = false;
        }
    }
    const TimeValuesFields time = path.GetTimeValues();
    const MessageIdFields id = path.GetMessageId();
    ObjMessageId messageId;
    if (id.IsPresent()) {
        messageId.SetFlags(id.GetFlags());
        messageId.SetEpoch(id.GetEpoch());
        messageId.SetMessageId(id.GetMessageId());
    }
    RefreshState(lsp, reservation, id.IsPresent() ? &messageId : nullptr, time.IsPresent() ? time.GetRefreshPeriod() : 0);
    // The state keeps a copy of the SENDER_TSPEC as its object reads.
    ObjectSlot<ObjFlowSpec, ObjIntServSenderTSpec> tspec;
    const IndexRecord* record = view.Find(kClassSenderTSpec);
    reservation.SetSenderTSpec(record != nullptr ? HoldIndexed(tspec, view.GetBytes(), *record) : nullptr);
    return true;
}

// A Resv travels hop by hop, so it goes to the hop the Path named and not to the sender. The rest
// of the descriptor is the LSP's own.
SendDescriptor EgressReservationTable::DestinationOf(LSPServer& lsp, const ReservationState& reservation) const
{
    SendDescriptor destination = lsp.GetSocketDescriptor();
    destination.destination = reservation.hop.GetHopAddress();
    return destination;
}

// Sends the Resv from its stored encoding and starts the refresh timer again. The message is built
// anew only if it is marked as not built, or if the use of Message-IDs or the capability flag has
// changed since. A plain refresh thus repeats the same bytes and the same id, which tells the
// neighbour that nothing has changed.
void EgressReservationTable::SendResv(LSPServer& lsp, ReservationState& reservation,
                                      const SendDescriptor& destination, bool countAsSent)
{
    const bool messageIds = lsp.IsRefreshReductionActive();
    const bool rrCapable = lsp.IsRefreshReductionOn();
    if (!reservation.built || messageIds != reservation.builtWithMessageId ||
        rrCapable != reservation.builtRefreshReductionCapable) {
        ObjMessageId messageId;
        if (messageIds) {
            // The old id is taken out of the map before the new one goes in, but only if it still
            // leads to this reservation; after the maps were cleared it may be missing.
            if (reservation.builtWithMessageId) {
                auto old = m_outgoingIds.find(reservation.outgoingMessageId);
                if (old != m_outgoingIds.end() && old->second == &reservation) m_outgoingIds.erase(old);
            }
            // A receiver takes a known id to mean unchanged state, so a message that is built
            // again needs a new one. Without a counter the id is zero.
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
        // The buffer is reused, and emptying it keeps bytes of a longer earlier message from being
        // sent along.
        reservation.encodedResv.SetSize(0);
        resv->Encode(reservation.encodedResv, 0);
        // The text only for a trace that shows it (see SendPath).
        reservation.resvText = IsTraceEnabled(7) ? resv->ToString() : std::string();
    }
    if (IsTraceEnabled(7)) {
        Trace(7, "Sending Resv\n");
        // The message may have been built while this trace level was off; its text is then made
        // from the encoded bytes and kept for the next time.
        if (reservation.resvText.empty()) reservation.resvText = TextOfEncoded(reservation.encodedResv);
        m_trace->TraceString(7, reservation.resvText);
    }
    if (countAsSent) {
        lsp.AddStatistic(kStatResvsTx, 1);
        if (lsp.GetServices() != nullptr) lsp.GetServices()->AddAggregateStatistic(kAggregateResvsTx, 1);
        lsp.AddLspStatistic(kLspResvsTx, 1);
    }
    lsp.SendBlob(reservation.encodedResv, &destination, lsp.GetTxContext(), nullptr);
    // Whatever caused the send, the next refresh is timed from here.
    reservation.ArmRefresh();
}

// Answers a NACK by sending the full Resv again. The id leads to a reservation, which is then
// looked up once more by LSP, tunnel and sender, so that only one filed in the table is sent.
// False means that the id could not be traced to such a reservation.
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

// Has to run before a reservation is erased, since both maps point at it. The outgoing id is
// erased only if it still leads to this reservation and not to another.
void EgressReservationTable::RemoveMessageIds(ReservationState& reservation)
{
    auto out = m_outgoingIds.find(reservation.outgoingMessageId);
    if (out != m_outgoingIds.end() && out->second == &reservation) m_outgoingIds.erase(out);
    m_incomingIds.Remove(reservation, [this](const std::string& text) { TraceMessageIds(text); });
}

// Adds to the list without clearing it. An id put into a summary refresh counts as a refresh of
// its Resv, so the reservation's own timer starts again. While summaries come more often than that
// timer runs out, no full Resvs are needed.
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

// Several reservations can stand under one incoming id, and then each of them gets its lifetime
// anew. False leads to a NACK, which asks the neighbour for the full Path.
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

// Empties the maps but leaves the reservations marked as built with an id; ForgetMessageIds resets
// those marks.
void EgressReservationTable::ClearMessageIdMaps()
{
    EmProto_EAutoLock hold(m_lock);
    m_outgoingIds.clear();
    m_incomingIds.Clear();
}

// With the mark off and refresh reduction active, the next SendResv builds the message again with
// a new id and does not look for the old one.
void EgressReservationTable::ForgetMessageIds()
{
    EmProto_EAutoLock hold(m_lock);
    for (auto& [lsp, tunnels] : m_lsps) {
        for (auto& [tunnelId, tunnel] : tunnels) {
            for (auto& [filter, reservation] : tunnel.reservations) reservation.builtWithMessageId = false;
        }
    }
}

// Takes the table back from summary refreshes to Resvs sent one by one. The encoded messages may
// still carry a Message-ID; SendResv notices the change and builds them without it.
void EgressReservationTable::RestartRefresh()
{
    EmProto_EAutoLock hold(m_lock);
    m_outgoingIds.clear();
    m_incomingIds.Clear();
    for (auto& [lsp, tunnels] : m_lsps) {
        for (auto& [tunnelId, tunnel] : tunnels) {
            for (auto& [filter, reservation] : tunnel.reservations) {
                // Without the random time, reservations whose timers the summaries had reset
                // together would also send together.
                reservation.ArmRandomRefresh();
                reservation.refreshInterval = LSP::JitteredRefreshInterval(reservation.refreshPeriod);
            }
        }
    }
}

namespace {

constexpr int kAggregateResvLifetimeExpirations = 10;
constexpr int kAggregateUnrecoveredResvsDeleted = 14;
constexpr int kStatUnrecoveredResvsDeleted = 36;

// What each cause of removal does: the ResvTear, whether the pair's
// keep-learned-entries option keeps the label-table entry (marked down with
// the reason) and a retained copy, what else happens to the entry, whether
// the Egress Tunnels Up count follows, and the texts of the removal and of a
// P2MP LSP the egress-up counts do not know.
struct RemovalVariant {
    bool resvTear;
    bool honoursKeep;
    // Read only for an entry or sub-LSP that is kept as inactive, so the rows that do not honour
    // the option hold a zero that is not used.
    uint8_t downReason;
    bool leavesOnly;        // only the leaf leaves the label table (done before)
    bool countsTunnels;     // pair statistic 20 follows the labels given back
    const char* traceText;  // follows "Reservation for " and the sender it names
    bool traceWhileShared;
    bool traceRecordText;   // the reservation's text instead of the label
    bool p2mpTraceAtLevel2; // P2MP at level 2 while level 4 is on
    const char* trackerText;
    bool trackerWithP2mpId;
};

constexpr const char* kTrackerMissing = "is not present in LSP tracker map while trying to decrement. ";
constexpr const char* kTrackerMissingBlank = " is not present in LSP tracker map while trying to decrement. ";

// Indexed by RemovalCause, so the rows have to keep that order. A PathTear needs no ResvTear in
// answer, and the recovery time-out row has none because RemoveUnrecoveredReservations sends it
// itself when asked to.
const RemovalVariant kRemovalVariants[] = {
    /* PathTear */
    {false, true, 2, false, true, " removed, label: ", true, false, false, kTrackerMissing, false},
    /* LSP teardown */
    {true, false, 0, false, true, " removed, label: ", false, false, false, kTrackerMissingBlank, true},
    /* recovery time-out */
    {false, false, 0, false, true, " removed due to Recovery-timeout, label: ", false, false, true, kTrackerMissing,
     true},
    /* lifetime expiry */
    {true, true, 3, false, true, " removed, label: ", false, false, false, kTrackerMissingBlank, true},
    /* leaf prune */
    {true, false, 0, true, false, " removed, ", false, true, false, kTrackerMissingBlank, true},
};

}  // namespace

void EgressReservationTable::SetKeepLearnedEntries(bool on)
{
    EmProto_EAutoLock hold(m_lock);
    m_keepLearnedEntries = on;
}

// Takes one reservation out together with its label, label-table entry and ids, as the row for the
// cause says. It only adds to the counts, so the caller has to pass them to ApplyRemovalCounts
// afterwards. The iterator is gone when this returns, and a caller in a loop has to fetch the next
// one first.
void EgressReservationTable::RemoveReservation(LSPServer& lsp, TunnelReservations& tunnel, uint16_t tunnelId,
                                               TunnelReservations::Map::iterator it, RemovalCause cause,
                                               RemovalCounts& counts, const EmProto_EComponentId* replyPath,
                                               uint32_t instance)
{
    const RemovalVariant& variant = kRemovalVariants[cause];
    ReservationState& reservation = it->second;
    // The next sweep erases the tunnel should this leave it empty.
    m_due.Note(DueKey{&lsp, tunnelId}, EGetTickCount());
    if (variant.resvTear) {
        // Goes out first, while the record still has its session and its label has not been given
        // back.
        lsp.SendResvTear(reservation, replyPath, instance);
    }
    const bool p2mp = reservation.filterSpec.IsP2MP();
    const EmProto_EIPAddress& address = reservation.filterSpec.GetSenderAddress();
    const uint16_t lspId = reservation.filterSpec.GetLspId();
    bool stillInUse = false;
    if (p2mp) {
        // This sub-LSP's use is given back before the question is asked, so the answer is about
        // the other sub-LSPs alone.
        tunnel.ReleaseSharedLabel(address, lspId);
        stillInUse = tunnel.HasSharedLabel(address, lspId);
    }
    // The copy and the inactive entry need both: a cause that honours the option and the option
    // switched on.
    const bool keep = variant.honoursKeep && m_keepLearnedEntries;
    if (!stillInUse) {
        const bool cpf = lsp.GetServices() != nullptr && lsp.GetServices()->IsCPFMode();
        if (p2mp && cpf) {
            lsp.ReleaseSharedEgressLabel(address, lsp.GetTailAddress(), lspId, tunnelId);
        } else {
            lsp.ReleaseLabel(reservation.label);
        }
        if (!p2mp) lsp.ReportEgressLsp(reservation.filterSpec, tunnelId, reservation.label, false);
        // When a leaf is pruned, PruneLeaf has taken the sub-LSP out of the label table
        // beforehand, so the table is left alone here.
        if (m_labelTable != nullptr && !variant.leavesOnly) {
            if (keep) {
                m_labelTable->SetEntryInactive(reservation.statId, variant.downReason);
                if (p2mp) {
                    m_labelTable->SetSubLspInactive(reservation.statId, FirstLeafKey(reservation),
                                                    variant.downReason, false);
                }
            } else {
                m_labelTable->RemoveEntryAndSubLsps(reservation.statId);
            }
        }
        if (variant.countsTunnels) counts.givenBack += 1;
        const bool level2 = p2mp && variant.p2mpTraceAtLevel2;
        if (!level2 || IsTraceEnabled(4)) {
            Trace(level2 ? 2 : 6, "Reservation for " + reservation.filterSpec.ToString() + variant.traceText +
                                      (variant.traceRecordText ? reservation.ToString()
                                                               : std::to_string(reservation.label)) +
                                      "\n");
        }
        if (!p2mp) {
            counts.lspsDown += 1;
        } else {
            const EgressLSPUniqueIdKey key =
                TrackerKey(reservation.filterSpec, reservation.session.get(), lsp.GetTailAddress(), tunnelId);
            // Two labels under one key make two tunnels given back but one LSP down, because the
            // LSP is counted only when its last reference goes.
            if (!lsp.IsEgressLspUp(key)) {
                std::string text = "ERROR::Entry for " + reservation.filterSpec.ToString();
                if (variant.trackerWithP2mpId) text += "p2mp id" + key.p2mpId.ToString();
                Trace(2, text + variant.trackerText);
            } else {
                lsp.ReleaseEgressLspUpRef(key);
                if (!lsp.IsEgressLspUp(key)) counts.lspsDown += 1;
            }
        }
    } else {
        // Other sub-LSPs still use the label, so the entry stays and only this leaf is marked
        // inactive or removed.
        if (m_labelTable != nullptr && !variant.leavesOnly) {
            if (keep) {
                m_labelTable->SetSubLspInactive(reservation.statId, FirstLeafKey(reservation), variant.downReason,
                                                false);
            } else {
                m_labelTable->RemoveSubLsp(reservation.statId, FirstLeafKey(reservation));
            }
        }
        if (variant.traceWhileShared) {
            Trace(6, "Reservation for " + reservation.filterSpec.ToString() + variant.traceText +
                         std::to_string(reservation.label) + "\n");
        }
    }
    if (p2mp) counts.subLsps += 1;
    // Freed before the copy below is made, so a retained record does not carry them along;
    // CreateReservation needs just its entry number.
    reservation.SetSenderTSpec(nullptr);
    reservation.SetSession(nullptr);
    RemoveMessageIds(reservation);
    // The copy is made after the ids are removed and before the erase, because the key and the
    // record are both part of the element that is about to go.
    if (keep) {
        tunnel.retained[it->first] = reservation;
    }
    tunnel.reservations.erase(it);
}

// Turns the numbers of what was removed into statistics: the up counts fall and the flaps rise.
// Flaps follow the sub-LSPs if there were some, otherwise the LSPs. Three sub-LSPs of one P2MP LSP
// give -1 LSP, -3 sub-LSPs and 3 flaps; two point-to-point LSPs give -2 LSPs and 2 flaps. Counters
// with no change are not touched.
void EgressReservationTable::ApplyRemovalCounts(LSPServer& lsp, const RemovalCounts& counts)
{
    HandlerServices* services = lsp.GetServices();
    if (services == nullptr) return;
    if (!services->IsCPFMode() && counts.givenBack != 0) lsp.AddStatistic(kStatEgressTunnelsUp, -counts.givenBack);
    if (counts.subLsps != 0) lsp.AddStatistic(kStatEgressSubLspsUp, -counts.subLsps);
    const int flaps = counts.subLsps != 0 ? counts.subLsps : counts.lspsDown;
    const std::pair<int, int> aggregate[] = {{kAggregateEgressLspsUp, -counts.lspsDown},
                                             {kAggregateEgressSubLspsUp, -counts.subLsps},
                                             {kAggregateSessionFlaps, flaps}};
    for (const auto& [counter, delta] : aggregate) {
        if (delta != 0) services->AddAggregateStatistic(counter, delta);
    }
    const std::pair<int, int> list[] = {
        {kStatListEgressLspsUp, -counts.lspsDown}, {kStatListEgressSubLspsUp, -counts.subLsps}, {kStatListSessionFlaps, flaps}};
    for (const auto& [entry, delta] : list) {
        if (delta != 0) services->AddStatListEntry(entry, delta);
    }
}

// A tear for an unknown LSP, tunnel or sender is ignored, and looking it up leaves no empty
// entries behind.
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
    RemovalCounts counts;
    RemoveReservation(lsp, tunnel->second, tunnelId, found, kRemovalPathTear, counts);
    // An emptied tunnel goes right away and does not wait for the next sweep; one that still has
    // retained records stays.
    if (tunnel->second.reservations.empty() && tunnel->second.retained.empty()) owner->second.erase(tunnel);
    ApplyRemovalCounts(lsp, counts);
}

// Removes the LSP's tunnels; the caller holds the lock. The result tells whether the reply path
// went out with a ResvTear. The LSP's own entry stays in the map with no tunnels, which lets
// RemoveAllReservations call this while it walks through that map.
bool EgressReservationTable::RemoveLspLocked(LSPServer& lsp, const EmProto_EComponentId* replyPath,
                                             uint32_t instance)
{
    auto owner = m_lsps.find(&lsp);
    if (owner == m_lsps.end()) return false;
    RemovalCounts counts;
    bool replied = false;
    for (auto tunnel = owner->second.begin(); tunnel != owner->second.end();) {
        // Retained records have no reservation left but still hold a label-table entry, which goes
        // for good with the LSP.
        for (auto& [filter, retained] : tunnel->second.retained) {
            if (m_labelTable != nullptr) m_labelTable->RemoveEntryAndSubLsps(retained.statId);
        }
        tunnel->second.retained.clear();
        while (!tunnel->second.reservations.empty()) {
            // The request goes with the tunnel's last ResvTear.
            const bool last = tunnel->second.reservations.size() == 1;
            RemoveReservation(lsp, tunnel->second, tunnel->first, tunnel->second.reservations.begin(),
                              kRemovalLspTeardown, counts, last ? replyPath : nullptr, instance);
            replied = replied || (last && replyPath != nullptr);
        }
        tunnel = owner->second.erase(tunnel);
    }
    ApplyRemovalCounts(lsp, counts);
    return replied;
}

void EgressReservationTable::RemoveLspReservations(LSPServer& lsp, bool reply, const EmProto_EComponentId* path,
                                                   uint32_t instance)
{
    EmProto_EAutoLock hold(m_lock);
    const bool replied = RemoveLspLocked(lsp, reply ? path : nullptr, instance);
    // With no reservation there was no ResvTear to carry the request, so it is completed here and
    // the one who asked is not left waiting.
    if (reply && path != nullptr && !replied && lsp.GetServices() != nullptr) {
        lsp.GetServices()->CompleteScheduledRequest(EmProto_EMultiComponentId(*path), instance, 0, "", false);
    }
}

unsigned EgressReservationTable::CountReservationsToLeaf(LSPServer* lsp, const EmProto_EIPAddress& leaf)
{
    EmProto_EAutoLock hold(m_lock);
    return CountToLeafLocked(lsp, leaf);
}

// Split from the public method so that PruneLeaf can count under the lock it already holds.
unsigned EgressReservationTable::CountToLeafLocked(LSPServer* lsp, const EmProto_EIPAddress& leaf) const
{
    auto owner = m_lsps.find(lsp);
    if (owner == m_lsps.end()) return 0;
    unsigned count = 0;
    for (const auto& [tunnelId, tunnel] : owner->second) {
        for (const auto& [filter, reservation] : tunnel.reservations) {
            EmProto_EIPAddress first;
            if (reservation.GetFirstLeaf(first) && first == leaf) ++count;
        }
    }
    return count;
}

// Removes the reservations whose first leaf is the given one. They are counted beforehand, because
// the reply has to go with the last ResvTear and the last one must be known when it is sent.
void EgressReservationTable::PruneLeaf(LSPServer& lsp, const EmProto_EIPAddress& leaf, bool reply,
                                       const EmProto_EComponentId* path, uint32_t instance)
{
    EmProto_EAutoLock hold(m_lock);
    unsigned left = CountToLeafLocked(&lsp, leaf);
    // Nothing matches, so there will be no ResvTear, and a waiting request is completed at once.
    if (left == 0) {
        if (reply && path != nullptr && lsp.GetServices() != nullptr) {
            lsp.GetServices()->CompleteScheduledRequest(EmProto_EMultiComponentId(*path), instance, 0, "", false);
        }
        return;
    }
    auto matches = [&leaf](const ReservationState& reservation) {
        EmProto_EIPAddress first;
        return reservation.GetFirstLeaf(first) && first == leaf;
    };
    // The count above was not zero, so the LSP has an entry and this does not create one.
    TunnelMap& tunnels = m_lsps[&lsp];
    // The leaf leaves every entry first; an entry goes with its last leaf.
    if (m_labelTable != nullptr) {
        for (auto& [tunnelId, tunnel] : tunnels) {
            for (auto& [filter, reservation] : tunnel.reservations) {
                if (matches(reservation)) m_labelTable->RemoveSubLsp(reservation.statId, FirstLeafKey(reservation));
            }
        }
    }
    RemovalCounts counts;
    for (auto& [tunnelId, tunnel] : tunnels) {
        for (auto it = tunnel.reservations.begin(); it != tunnel.reservations.end();) {
            // Fetched before the removal, which erases the element the iterator stands on.
            auto next = std::next(it);
            if (matches(it->second)) {
                // With three matches the value goes from 3 to 2, 1 and 0, and the third removal
                // carries the reply path. Tunnels emptied on the way stay until the next sweep,
                // for which RemoveReservation has filed them.
                const bool last = --left == 0;
                RemoveReservation(lsp, tunnel, tunnelId, it, kRemovalLeafPrune, counts,
                                  last && reply ? path : nullptr, instance);
            }
            it = next;
        }
    }
    ApplyRemovalCounts(lsp, counts);
}

void EgressReservationTable::RemoveAllReservations()
{
    EmProto_EAutoLock hold(m_lock);
    for (auto& [lsp, tunnels] : m_lsps) RemoveLspLocked(*lsp, nullptr, 0);
}

// Closes our own recovery: a reservation whose entry is still stale was not confirmed by a Path
// and goes. One with a matching or a new label has left that state and stays. Without a label
// table nothing counts as stale.
void EgressReservationTable::RemoveUnrecoveredReservations(bool sendTear)
{
    EmProto_EAutoLock hold(m_lock);
    for (auto& [lsp, tunnels] : m_lsps) {
        RemovalCounts counts;
        for (auto tunnel = tunnels.begin(); tunnel != tunnels.end();) {
            tunnel->second.retained.clear();
            for (auto it = tunnel->second.reservations.begin(); it != tunnel->second.reservations.end();) {
                auto next = std::next(it);
                if (m_labelTable != nullptr && m_labelTable->GetEntryState(it->second.statId) == kRestartStale) {
                    // Sent here because the table row for a recovery time-out sends none; with no
                    // recovery time configured the caller asks for silence.
                    if (sendTear) lsp->SendResvTear(it->second);
                    lsp->AddStatistic(kStatUnrecoveredResvsDeleted, 1);
                    lsp->AddLspStatistic(kLspUnrecoveredResvsDeleted, 1);
                    if (lsp->GetServices() != nullptr) {
                        lsp->GetServices()->AddAggregateStatistic(kAggregateUnrecoveredResvsDeleted, 1);
                    }
                    RemoveReservation(*lsp, tunnel->second, tunnel->first, it, kRemovalRecoveryTimeout, counts);
                }
                it = next;
            }
            // The retained records were cleared above, so having no reservations is enough for the
            // tunnel to go.
            tunnel = tunnel->second.reservations.empty() ? tunnels.erase(tunnel) : std::next(tunnel);
        }
        ApplyRemovalCounts(*lsp, counts);
    }
}

// Sweeps all of the LSP's tunnels, whatever is filed as due. It does not take the lock itself.
void EgressReservationTable::ExpireReservations(LSPServer& lsp)
{
    auto owner = m_lsps.find(&lsp);
    if (owner == m_lsps.end()) return;
    SweepTunnels(lsp, owner->second, nullptr);
}

// Removes what has outlived its lifetime and sends the Resvs that are due, in the listed tunnels
// or, with a null list, in all of them. The counts are gathered over the whole sweep and reported
// once.
void EgressReservationTable::SweepTunnels(LSPServer& lsp, TunnelMap& tunnels, const std::vector<uint16_t>* only)
{
    RemovalCounts counts;
    int expired = 0;
    // One clock read for the LSP's reservations (the handler's pass calls
    // this for every egress LSP with a timer due each second).
    const int32_t now = EGetTickCount();
    // Handles one tunnel and erases it if nothing is left in it. The iterator passed in may then
    // be gone, so the loop has to go on with the one returned.
    auto sweep = [&](TunnelMap::iterator tunnel) {
        for (auto it = tunnel->second.reservations.begin(); it != tunnel->second.reservations.end();) {
            auto next = std::next(it);
            // Tested before the refresh, so a reservation that is over does not send another Resv
            // on its way out.
            if (it->second.LifetimeExpiredAt(now)) {
                ++expired;
                RemoveReservation(lsp, tunnel->second, tunnel->first, it, kRemovalLifetime, counts);
            } else if (it->second.RefreshExpiredAt(now)) {
                SendResv(lsp, it->second, DestinationOf(lsp, it->second), true);
            }
            it = next;
        }
        const bool empty = tunnel->second.reservations.empty() && tunnel->second.retained.empty();
        return empty ? tunnels.erase(tunnel) : std::next(tunnel);
    };
    if (only == nullptr) {
        for (auto tunnel = tunnels.begin(); tunnel != tunnels.end();) tunnel = sweep(tunnel);
    } else {
        for (uint16_t tunnelId : *only) {
            auto tunnel = tunnels.find(tunnelId);
            // The next listed tunnel is looked up afresh, so the iterator returned is not needed
            // here. A tunnel that has gone since it was filed is skipped.
            if (tunnel != tunnels.end()) sweep(tunnel);
        }
    }
    // RFC 2205, 3.7: each expiry is a Resv whose Path state timed out.
    if (expired != 0) {
        lsp.AddStatistic(kStatResvLifetimeExpirations, expired);
        lsp.AddLspStatistic(kLspResvLifetimeExpirations, expired);
        if (lsp.GetServices() != nullptr) {
            lsp.GetServices()->AddAggregateStatistic(kAggregateResvLifetimeExpirations, expired);
        }
    }
    ApplyRemovalCounts(lsp, counts);
}

// Collects the LSPs with something due and groups their tunnels. Due keys for tunnels 1 and 2 of
// one LSP and tunnel 1 of another give two entries, the first with two tunnels. Tunnels taken from
// the index are filed again by ExpireDueLsp, so the caller has to hand each entry on to it.
void EgressReservationTable::TakeDueLsps(std::vector<DueLsp>& out)
{
    EmProto_EAutoLock hold(m_lock);
    out.clear();
    m_due.TakeDue(EGetTickCount(), m_dueKeys);
    // The keys come in order: the tunnels of one LSP one after another.
    for (std::size_t i = 0; i < m_dueKeys.size();) {
        std::size_t end = i;
        DueLsp due;
        while (end < m_dueKeys.size() && m_dueKeys[end].lsp == m_dueKeys[i].lsp) {
            due.tunnels.push_back(static_cast<uint16_t>(m_dueKeys[end].part));
            ++end;
        }
        // The pointer in the key is only compared and not followed, because the LSP may have been
        // dropped since the key was filed. It is used only once the map has confirmed it.
        auto owner = m_lsps.find(static_cast<LSPServer*>(const_cast<void*>(m_dueKeys[i].lsp)));
        // Has to come before the jumps below, or a skipped group would be looked at again without
        // end.
        i = end;
        if (owner == m_lsps.end()) continue;
        due.lsp = owner->first;
        if (due.lsp->GetEgressTable() != this) {
            // Not this table's to sweep; kept filed as it stands.
            ExpireDueLsp(due, false);
            continue;
        }
        const EmProto_EComponentId& id = due.lsp->GetComponentId();
        due.pairId = id.GetId(0);
        due.rangeId = id.GetId(1);
        due.index = id.GetId(2);
        out.push_back(std::move(due));
    }
}

// Sweeps the listed tunnels if asked to, then files each under its new earliest time. The order
// matters: the sweep arms refresh timers again and removes reservations, which changes that time.
void EgressReservationTable::ExpireDueLsp(const DueLsp& due, bool sweep)
{
    auto owner = m_lsps.find(due.lsp);
    if (owner == m_lsps.end()) return;
    if (sweep) SweepTunnels(*due.lsp, owner->second, &due.tunnels);
    for (uint16_t tunnelId : due.tunnels) {
        auto tunnel = owner->second.find(tunnelId);
        // The sweep has erased this tunnel, so there is nothing left to file.
        if (tunnel == owner->second.end()) continue;
        const DueKey key{due.lsp, tunnelId};
        // One entry in the index covers the tunnel, so it must stand at the earliest of all
        // lifetimes and refresh times in it, or the first one due would be found late.
        EarliestDue earliest;
        for (const auto& [filter, reservation] : tunnel->second.reservations) {
            earliest.Add(reservation.lifetimeTimer);
            earliest.Add(reservation.refreshTimer);
        }
        earliest.FileUnder(m_due, key);
        for (auto& [filter, reservation] : tunnel->second.reservations) reservation.due.Refiled(earliest);
        // A tunnel left empty goes on the next sweep.
        if (tunnel->second.reservations.empty() && tunnel->second.retained.empty()) {
            m_due.Note(key, EGetTickCount());
        }
    }
}

// The visitor may change a reservation but must not remove one, since the loops still stand on it.
// The lock is left to the caller.
void EgressReservationTable::ForEachReservation(const std::function<void(LSPServer&, ReservationState&)>& visit)
{
    for (auto& [lsp, tunnels] : m_lsps) {
        for (auto& [tunnelId, tunnel] : tunnels) {
            for (auto& [filter, reservation] : tunnel.reservations) visit(*lsp, reservation);
        }
    }
}

namespace {

// A reservation's course through a restart, one row per hook: what happens
// to its lifetime and refresh timers, to the label-table entry's restart
// state and to the flags the next Path looks at.
enum class Lifetime : uint8_t { kKeep, kStop, kArm, kRecoveryTime, kUnrecovered };
enum class Refresh : uint8_t { kKeep, kStop, kArm };

struct RestartRow {
    bool onlyUnrefreshed;  // reservations a Path did not refresh during recovery
    Lifetime lifetime;
    Refresh refresh;
    bool clearRefreshed;   // refreshedDuringRecovery cleared
    bool setsEntryState;
    uint32_t entryState;
    // The hooks can only set this flag; RefreshReservation clears it with the first Path that
    // settles the label.
    bool awaitRecoveryLabel;
    int8_t lspRestartMark;  // -1 unchanged, else the mark of every egress LSP
};

// Indexed by RestartHook, so the rows have to keep that order. MarkStale is the row that both
// marks the entry and makes the next Path prove its label.
constexpr RestartRow kRestartRows[] = {
    /* StopTimers */
    {false, Lifetime::kStop, Refresh::kStop, false, false, 0, false, -1},
    /* StartRecoveryLifetimes */
    {false, Lifetime::kRecoveryTime, Refresh::kKeep, true, false, 0, false, -1},
    /* RestartTimers */
    {false, Lifetime::kArm, Refresh::kArm, false, false, 0, false, -1},
    /* ApplyUnrecoveredLifetimes */
    {true, Lifetime::kUnrecovered, Refresh::kKeep, false, false, 0, false, -1},
    /* MarkRestarting */
    {false, Lifetime::kKeep, Refresh::kKeep, false, true, kRestartRestarting, false, 1},
    /* ClearLspRestartMarks */
    {false, Lifetime::kKeep, Refresh::kKeep, false, false, 0, false, 0},
    /* MarkStale */
    {false, Lifetime::kKeep, Refresh::kKeep, false, true, kRestartStale, true, -1},
};

}  // namespace

// Carries out one row for the whole table under a single lock, so other calls see all of the
// reservations either before or after the hook.
void EgressReservationTable::ApplyRestartHook(RestartHook hook, uint32_t recoveryMs)
{
    EmProto_EAutoLock hold(m_lock);
    const RestartRow& row = kRestartRows[hook];
    if (row.lspRestartMark >= 0) {
        // Done apart from the visit below, so that an LSP without reservations gets its mark too.
        for (auto& [lsp, tunnels] : m_lsps) lsp->SetRestarting(row.lspRestartMark == 1);
    }
    ForEachReservation([&](LSPServer& lsp, ReservationState& r) {
        // A Path in recovery has already given this reservation a lifetime of its own, which must
        // not be overwritten.
        if (row.onlyUnrefreshed && r.refreshedDuringRecovery) return;
        switch (row.lifetime) {
        case Lifetime::kKeep:
            break;
        case Lifetime::kStop:
            r.StopLifetime();
            break;
        case Lifetime::kArm:
            r.ArmLifetime();
            break;
        case Lifetime::kRecoveryTime:
            // The recovery time serves as the lifetime for now, so a reservation no Path refreshes
            // runs out with it.
            r.lifetime = recoveryMs;
            r.ArmLifetime();
            break;
        case Lifetime::kUnrecovered:
            // Back to the configured lifetime: a multiplier of 3 and an interval of 30000 give
            // 90000.
            r.lifetime = static_cast<uint32_t>(lsp.GetTailRange().GetTimeoutMultiplier()) *
                         lsp.GetTailRange().GetRefreshInterval();
            r.ArmLifetime();
            break;
        }
        if (row.refresh == Refresh::kStop) r.StopRefresh();
        if (row.refresh == Refresh::kArm) r.ArmRefresh();
        if (row.clearRefreshed) r.refreshedDuringRecovery = false;
        if (row.setsEntryState && m_labelTable != nullptr) m_labelTable->SetEntryState(r.statId, row.entryState);
        if (row.awaitRecoveryLabel) r.awaitingRecoveryLabel = true;
    });
}

void EgressReservationTable::StopTimers() { ApplyRestartHook(kHookStopTimers, 0); }
void EgressReservationTable::StartRecoveryLifetimes(uint32_t recoveryMs)
{
    ApplyRestartHook(kHookStartRecoveryLifetimes, recoveryMs);
}
void EgressReservationTable::RestartTimers() { ApplyRestartHook(kHookRestartTimers, 0); }
void EgressReservationTable::ApplyUnrecoveredLifetimes() { ApplyRestartHook(kHookApplyUnrecoveredLifetimes, 0); }
void EgressReservationTable::MarkRestarting() { ApplyRestartHook(kHookMarkRestarting, 0); }
void EgressReservationTable::ClearLspRestartMarks() { ApplyRestartHook(kHookClearLspRestartMarks, 0); }
void EgressReservationTable::MarkStale() { ApplyRestartHook(kHookMarkStale, 0); }

// Forgets an LSP without sending ResvTears, releasing labels or counting anything. The ids have to
// go first, as they point at reservations that are erased with the entry. Keys of the LSP may stay
// in the due index, where TakeDueLsps passes over them.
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

// Goes through all reservations, whatever the due index says, and returns how many Resvs went out.
// Sending arms the timer again, so the next call does not repeat them. Lifetimes are not looked
// at, and the lock is not taken here.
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

// Hands out a copy made under the lock, so the caller can read it while the table changes. The
// output is untouched when the reservation is not found.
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

// Retained records are not counted, only reservations that stand.
unsigned EgressReservationTable::CountReservations(LSPServer* lsp)
{
    EmProto_EAutoLock hold(m_lock);
    unsigned count = 0;
    auto owner = m_lsps.find(lsp);
    if (owner == m_lsps.end()) return 0;
    for (auto& [tunnelId, tunnel] : owner->second) count += static_cast<unsigned>(tunnel.reservations.size());
    return count;
}

// Also counts a tunnel that has only retained records left, or one that is empty and waits for the
// next sweep.
unsigned EgressReservationTable::CountTunnels(LSPServer* lsp)
{
    EmProto_EAutoLock hold(m_lock);
    auto owner = m_lsps.find(lsp);
    return owner == m_lsps.end() ? 0 : static_cast<unsigned>(owner->second.size());
}

}  // namespace ERSVP
