// The RSVP-TE handler's label tracker: the (tunnel end point, tunnel
// sender) pairs other protocols (through NSM) and clients ask the label
// of, bound to the label, outgoing interface and next hop of a matching
// ingress LSP and reported to NSM as label mappings; their re-evaluation
// when an LSP they relied on went down; and the client installs of labels
// by end-point range.
#include "eConfigIPRouteRange.h"
#include "eInterfaceItem.h"
#include "ePort.h"
#include "eRSVPConfigLabelTable.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPLSPClient.h"
#include "eRSVPProtocolHandler.h"
#include "eRSVPServer.h"

namespace ERSVP {

namespace {

constexpr uint16_t kFamilyInet = 2;
constexpr uint8_t kHostPrefix = 32;
constexpr uint32_t kMappingConstant = 3;
constexpr uint8_t kTypeAdd = ERSVPNSMMessageHandler::kLabelAdd;
constexpr uint8_t kTypeWithdraw = ERSVPNSMMessageHandler::kLabelWithdraw;
constexpr uint8_t kTypeReplace = ERSVPNSMMessageHandler::kLabelReplace;

EmProto_EComponentId PairPathOf(uint32_t pairId)
{
    return EmProto_EComponentId(std::vector<uint32_t>{pairId});
}

EmProto_EIPAddress ZeroIPv4()
{
    const uint8_t zero[4] = {0, 0, 0, 0};
    EmProto_EIPAddress address;
    address.Set(zero, EmProto_EIPAddress::kFamilyIPv4);
    return address;
}

void Decrement(int32_t& count)
{
    if (count > 0) --count;
}

}  // namespace

// --- sends --------------------------------------------------------------------------------------

int ProtocolHandler::SendTrackedMapping(uint8_t type, const TrackedDestination& destination, const TrackedPair& pair,
                                        const TrackedLabelRecord& record, bool flag)
{
    EmProto_EAutoLock client(NSMClientLock());
    return m_nsmHandler.SendLabelMapping(destination.endPoint, pair.sender, record.label, record.nextHop,
                                         record.systemIndex, kFamilyInet, type, record.prefixLength,
                                         kMappingConstant, flag);
}

int ProtocolHandler::SendDestinationWithoutLsp(const TrackedDestination& destination)
{
    EmProto_EAutoLock client(NSMClientLock());
    return m_nsmHandler.SendLabelMapping(destination.endPoint, ZeroIPv4(), 0, destination.endPoint, 0, kFamilyInet,
                                         ERSVPNSMMessageHandler::kLabelNoLsp, 0, kMappingConstant, true);
}

// --- pairs ------------------------------------------------------------------------------------------

ProtocolHandler::TrackedPair* ProtocolHandler::FindTrackedPair(const EmProto_EIPAddress& sender,
                                                               const EmProto_EIPAddress& endPoint, bool create,
                                                               bool clientInstall)
{
    TrackedDestination* destination = nullptr;
    for (auto& entry : m_trackedDestinations) {
        if (entry->endPoint == endPoint) {
            destination = entry.get();
            break;
        }
    }
    TrackedPair* pair = nullptr;
    if (destination != nullptr) {
        for (auto& entry : destination->pairs) {
            if (entry->sender == sender) {
                pair = entry.get();
                break;
            }
        }
    }
    if (pair == nullptr) {
        if (!create) return nullptr;
        if (destination == nullptr) {
            auto made = std::make_unique<TrackedDestination>();
            made->endPoint = endPoint;
            destination = made.get();
            m_trackedDestinations.push_back(std::move(made));
        }
        auto made = std::make_unique<TrackedPair>();
        made->sender = sender;
        made->destination = destination;
        pair = made.get();
        destination->pairs.push_back(std::move(made));
    }
    if (create && clientInstall) {
        pair->clientMark = true;
        ++pair->clientInstalls;
        ++m_clientInstalledCount;
    }
    return pair;
}

void ProtocolHandler::EraseTrackedPair(TrackedDestination& destination, TrackedPair* pair)
{
    // The destination's counts keep to the pairs it still has.
    if (pair->record != nullptr) Decrement(destination.boundCount);
    if (pair->unresolved) Decrement(destination.unresolvedCount);
    destination.pairs.remove_if([pair](const std::unique_ptr<TrackedPair>& entry) { return entry.get() == pair; });
    if (destination.pairs.empty()) {
        m_trackedDestinations.remove_if(
            [&destination](const std::unique_ptr<TrackedDestination>& entry) { return entry.get() == &destination; });
    }
}

bool ProtocolHandler::IsLabelTrackerEmpty()
{
    EmProto_EAutoLock guard(m_labelTrackerLock);
    return m_trackedDestinations.empty();
}

bool ProtocolHandler::InspectTrackedPair(const EmProto_EIPAddress& sender, const EmProto_EIPAddress& endPoint,
                                         TrackedPairView& out)
{
    EmProto_EAutoLock guard(m_labelTrackerLock);
    const TrackedPair* pair = FindTrackedPair(sender, endPoint, false, false);
    if (pair == nullptr) return false;
    out.unresolved = pair->unresolved;
    out.lspCount = pair->lspCount;
    out.clientMark = pair->clientMark;
    out.requestCount = pair->requestCount;
    out.bound = pair->record != nullptr;
    out.record = pair->record != nullptr ? *pair->record : TrackedLabelRecord();
    out.destinationUnresolved = pair->destination->unresolvedCount;
    out.destinationBound = pair->destination->boundCount;
    out.destinationReEvaluate = pair->destination->reEvaluate;
    return true;
}

size_t ProtocolHandler::CountTrackedDestinations()
{
    EmProto_EAutoLock guard(m_labelTrackerLock);
    return m_trackedDestinations.size();
}

int32_t ProtocolHandler::GetClientInstalledCount()
{
    EmProto_EAutoLock guard(m_labelTrackerLock);
    return static_cast<int32_t>(m_clientInstalledCount);
}

// --- lookups --------------------------------------------------------------------------------------

bool ProtocolHandler::FindIngressLabel(const EmProto_EIPAddress& sender, const EmProto_EIPAddress& endPoint,
                                       uint32_t& label, uint32_t& pairId, int32_t& matches)
{
    bool found = false;
    matches = 0;
    EmProto_EAutoLock tablesGuard(m_labelTablesLock);
    for (const auto& [id, state] : m_ingressStates) {
        m_trackedStateIds[state.get()] = id;
        auto tables = m_labelTables.find(id);
        if (tables == m_labelTables.end() || tables->second == nullptr) continue;
        const ConfigLabelTable& table = tables->second->GetClientTable();
        for (int32_t handle : table.GetHandles()) {
            ConfigLabelTable::Entry entry;
            // Entries of LSPs that are down (kept for their return) and
            // those without a label yet do not carry traffic.
            if (!table.FindEntry(handle, entry) || entry.source != sender || entry.destination != endPoint ||
                entry.label == ConfigLabelTable::kHiddenLabel || entry.label == ConfigLabelTable::kNoLabel ||
                entry.active == 0) {
                continue;
            }
            ++matches;
            if (!found) {
                found = true;
                label = entry.label;
                pairId = id;
            }
        }
    }
    return found;
}

bool ProtocolHandler::TrackedInterfaceOf(uint32_t pairId, int32_t& handle, std::string& description,
                                         EmProto_EIPAddress& neighbor, bool& havePair)
{
    havePair = false;
    ERSVPServer* root = GetRSVPServer();
    ERSVPConfigNeighborPair* pair = root != nullptr ? root->GetNeighborPair(PairPathOf(pairId)) : nullptr;
    if (pair == nullptr) return false;
    havePair = true;
    neighbor = pair->GetNeighborAddress();
    EPort* port = GetPort();
    if (port != nullptr && port->IsCPFMode()) {
        handle = static_cast<int32_t>(pair->GetInterfaceHandle());
        description = pair->GetInterfaceDescription();
        return true;
    }
    const EmProto_EInterfaceItem* interface = pair->GetInterface();
    if (interface == nullptr) return false;
    handle = static_cast<int32_t>(interface->GetOwnerReference());
    description = interface->GetDescription();
    return true;
}

// --- binding --------------------------------------------------------------------------------------

int ProtocolHandler::BindTrackedLabel(uint32_t label, const EmProto_EIPAddress& sender,
                                      const EmProto_EIPAddress& endPoint, uint32_t pairId, TrackedPair& pair)
{
    (void)sender;
    (void)endPoint;
    if (pair.record == nullptr) {
        pair.record = std::make_unique<TrackedLabelRecord>();
        pair.record->nextHop = ZeroIPv4();
    }
    TrackedLabelRecord& record = *pair.record;
    record.label = label;
    int32_t handle = 0;
    std::string description;
    EmProto_EIPAddress neighbor;
    bool havePair = false;
    if (GetNSMClient() == nullptr) return 0;
    if (!TrackedInterfaceOf(pairId, handle, description, neighbor, havePair)) return 0;
    const int32_t systemIndex = RegisterNSMInterfaceIndex(handle, description, PairPathOf(pairId), false);
    record.interfaceIndex = handle;
    record.systemIndex = systemIndex;
    record.nextHop = neighbor;
    record.prefixLength = kHostPrefix;
    // Sent once NSM reports the interface.
    if (systemIndex == -1) return 0;
    const bool onlyClient = pair.clientMark && pair.requestCount == 1;
    SendTrackedMapping(kTypeAdd, *pair.destination, pair, record, !onlyClient);
    return 1;
}

void ProtocolHandler::HandleTrackRequest(const EmProto_EIPAddress& endPoint, const EmProto_EIPAddress& sender)
{
    {
        EmProto_EAutoLock tracker(m_labelTrackerLock);
        TrackedPair* pair = FindTrackedPair(sender, endPoint, true, false);
        ++pair->requestCount;
        if (pair->record != nullptr) {
            SendTrackedMapping(kTypeAdd, *pair->destination, *pair, *pair->record, true);
            return;
        }
    }
    EmProto_EAutoLock ingress(m_ingressStateLock);
    EmProto_EAutoLock tracker(m_labelTrackerLock);
    // The pair may have been bound or withdrawn while no lock was held.
    TrackedPair* pair = FindTrackedPair(sender, endPoint, false, false);
    if (pair == nullptr || pair->record != nullptr) return;
    TrackedDestination& destination = *pair->destination;
    uint32_t label = 0;
    uint32_t pairId = 0;
    int32_t matches = 0;
    if (FindIngressLabel(sender, endPoint, label, pairId, matches)) {
        BindTrackedLabel(label, sender, endPoint, pairId, *pair);
        if (pair->unresolved) Decrement(destination.unresolvedCount);
        pair->unresolved = false;
        pair->lspCount = matches;
        pair->record->label = label;
        pair->record->prefixLength = kHostPrefix;
        ++destination.boundCount;
        return;
    }
    // A pair already waiting is counted once.
    if (!pair->unresolved) ++destination.unresolvedCount;
    pair->unresolved = true;
    destination.reEvaluate = true;
}

void ProtocolHandler::HandleUntrackRequest(const EmProto_EIPAddress& endPoint, const EmProto_EIPAddress& sender)
{
    EmProto_EAutoLock tracker(m_labelTrackerLock);
    for (auto it = m_trackedDestinations.begin(); it != m_trackedDestinations.end(); ++it) {
        TrackedDestination& destination = **it;
        if (!(destination.endPoint == endPoint)) continue;
        TrackedPair* pair = nullptr;
        for (auto& entry : destination.pairs) {
            if (entry->sender == sender) {
                pair = entry.get();
                break;
            }
        }
        if (pair == nullptr) continue;
        const int32_t before = pair->requestCount;
        Decrement(pair->requestCount);
        if (before <= 1) {
            // Also drops the destination when it was its last pair.
            EraseTrackedPair(destination, pair);
            return;
        }
        if (pair->record != nullptr) SendTrackedMapping(kTypeAdd, destination, *pair, *pair->record, false);
        return;
    }
}

void ProtocolHandler::TrackRequest(const EmProto_EIPAddress& endPoint, const EmProto_EIPAddress& sender)
{
    HandleTrackRequest(endPoint, sender);
}

void ProtocolHandler::UntrackRequest(const EmProto_EIPAddress& endPoint, const EmProto_EIPAddress& sender)
{
    HandleUntrackRequest(endPoint, sender);
}

// --- what the LSPs report ---------------------------------------------------------------------------

void ProtocolHandler::OnTrackedLspUp(const EmProto_EIPAddress& source, const EmProto_EIPAddress& destination,
                                     uint32_t label, IngressSenderTable* table)
{
    // The caller holds the table's lock: its LSPs name the neighbour pair.
    bool named = false;
    uint32_t pairId = 0;
    if (table != nullptr) {
        table->ForEachSender([&](LSPClient& lsp, SenderState&) {
            if (!named) {
                pairId = lsp.GetComponentId().GetId(0);
                named = true;
            }
        });
    }
    EmProto_EAutoLock tracker(m_labelTrackerLock);
    TrackedPair* pair = FindTrackedPair(source, destination, false, false);
    if (pair == nullptr) return;
    if (pair->record != nullptr) {
        if (pair->record->label != label) ++pair->lspCount;
        return;
    }
    if (!named && table != nullptr) {
        auto known = m_trackedStateIds.find(table);
        if (known != m_trackedStateIds.end()) {
            pairId = known->second;
            named = true;
        }
    }
    TrackedDestination& owner = *pair->destination;
    BindTrackedLabel(label, source, destination, pairId, *pair);
    ++pair->lspCount;
    if (pair->unresolved) Decrement(owner.unresolvedCount);
    pair->unresolved = false;
    pair->record->label = label;
    pair->record->prefixLength = kHostPrefix;
    ++owner.boundCount;
    if (owner.unresolvedCount == 0) owner.reEvaluate = false;
}

bool ProtocolHandler::MarkTrackedPairDown(const EmProto_EIPAddress& source, const EmProto_EIPAddress& destination,
                                          uint32_t label)
{
    EmProto_EAutoLock tracker(m_labelTrackerLock);
    if (m_trackedDestinations.empty()) return false;
    TrackedPair* pair = FindTrackedPair(source, destination, false, false);
    if (pair == nullptr || pair->record == nullptr) return false;
    Decrement(pair->lspCount);
    if (pair->record->label != label) return false;
    TrackedDestination& owner = *pair->destination;
    if (!pair->unresolved) ++owner.unresolvedCount;
    pair->unresolved = true;
    owner.reEvaluate = true;
    m_reEvaluationPending = true;
    return true;
}

void ProtocolHandler::ResendPendingLabels(int32_t systemIndex, int32_t interfaceIndex)
{
    if (m_trackedDestinations.empty() || GetNSMClient() == nullptr) return;
    for (auto& destination : m_trackedDestinations) {
        for (auto& pair : destination->pairs) {
            TrackedLabelRecord* record = pair->record.get();
            if (record == nullptr || record->systemIndex != -1 || record->interfaceIndex != interfaceIndex) continue;
            record->systemIndex = systemIndex;
            SendTrackedMapping(kTypeAdd, *destination, *pair, *record, true);
        }
    }
}

void ProtocolHandler::SendPendingLabelMappings(int32_t ifIndex, const std::string& name)
{
    // The caller holds the tracker lock; NSM has just reported the record.
    const int32_t systemIndex = RegisterNSMInterfaceIndex(ifIndex, name, EmProto_EComponentId(), false);
    if (systemIndex == -1) return;
    ResendPendingLabels(systemIndex, ifIndex);
}

// --- re-evaluation --------------------------------------------------------------------------------

void ProtocolHandler::ReEvaluateTrackedLabels()
{
    EmProto_EAutoLock ingress(m_ingressStateLock);
    EmProto_EAutoLock tracker(m_labelTrackerLock);
    bool replace = true;
    for (auto& entry : m_trackedDestinations) {
        TrackedDestination& destination = *entry;
        if (!destination.reEvaluate) continue;
        bool left = false;
        for (auto& item : destination.pairs) {
            TrackedPair& pair = *item;
            if (pair.clientMark && pair.requestCount == 1) replace = false;
            if (!pair.unresolved) continue;
            if (pair.lspCount == 0) {
                if (pair.record == nullptr) continue;
                Decrement(destination.unresolvedCount);
                Decrement(destination.boundCount);
                if (destination.unresolvedCount > 0 || destination.boundCount > 0) {
                    TrackedLabelRecord withdrawn = *pair.record;
                    withdrawn.nextHop = destination.endPoint;
                    withdrawn.prefixLength = kHostPrefix;
                    SendTrackedMapping(kTypeWithdraw, destination, pair, withdrawn, replace);
                    pair.record.reset();
                    continue;
                }
                // The destination's last label: it goes as a whole.
                pair.record.reset();
                ReleaseTrackedPairs(destination);
                SendDestinationWithoutLsp(destination);
                left = true;
                break;
            }
            uint32_t label = 0;
            uint32_t pairId = 0;
            int32_t matches = 0;
            if (FindIngressLabel(pair.sender, destination.endPoint, label, pairId, matches)) {
                uint8_t type = kTypeReplace;
                if (!replace) {
                    if (pair.record != nullptr) {
                        SendTrackedMapping(kTypeWithdraw, destination, pair, *pair.record, false);
                    }
                    type = kTypeAdd;
                }
                if (pair.record == nullptr) {
                    pair.record = std::make_unique<TrackedLabelRecord>();
                    ++destination.boundCount;
                }
                TrackedLabelRecord& record = *pair.record;
                int32_t handle = 0;
                std::string description;
                EmProto_EIPAddress neighbor = ZeroIPv4();
                bool havePair = false;
                if (TrackedInterfaceOf(pairId, handle, description, neighbor, havePair)) {
                    record.interfaceIndex = handle;
                    record.systemIndex = RegisterNSMInterfaceIndex(handle, description, PairPathOf(pairId), false);
                } else {
                    record.interfaceIndex = 0;
                    record.systemIndex = 0;
                }
                record.nextHop = neighbor;
                record.label = label;
                record.prefixLength = kHostPrefix;
                SendTrackedMapping(type, destination, pair, record, replace);
                // Bound again.
                pair.unresolved = false;
                pair.lspCount = matches;
                Decrement(destination.unresolvedCount);
                continue;
            }
            if (!pair.clientMark && pair.record != nullptr) {
                pair.record.reset();
                Decrement(destination.boundCount);
            }
            if (destination.boundCount == 0) {
                ReleaseTrackedPairs(destination);
                SendDestinationWithoutLsp(destination);
                left = true;
                break;
            }
        }
        if (!left && destination.unresolvedCount == 0) destination.reEvaluate = false;
    }
    m_reEvaluationPending = false;
}

// --- client marks and the stop -------------------------------------------------------------------

void ProtocolHandler::ReleaseTrackedPairs(TrackedPair& pair)
{
    // Only a client's install is withdrawn here; NSM's requests stay. The
    // mark stays while the client has installs left.
    if (!pair.clientMark) return;
    Decrement(pair.requestCount);
    Decrement(pair.clientInstalls);
    if (m_clientInstalledCount > 0) --m_clientInstalledCount;
    if (pair.requestCount == 0 && pair.record != nullptr) {
        SendTrackedMapping(kTypeWithdraw, *pair.destination, pair, *pair.record, false);
        pair.record.reset();
        Decrement(pair.destination->boundCount);
    }
    if (pair.clientInstalls == 0) pair.clientMark = false;
}

void ProtocolHandler::ReleaseTrackedPairs(TrackedDestination& destination)
{
    if (m_clientInstalledCount == 0) return;
    for (auto& pair : destination.pairs) ReleaseTrackedPairs(*pair);
}

void ProtocolHandler::ClearLabelTracker()
{
    EmProto_EAutoLock tracker(m_labelTrackerLock);
    m_reEvaluationPending = false;
    if (GetNSMClient() != nullptr) {
        for (auto& destination : m_trackedDestinations) {
            if (destination->pairs.empty() || destination->boundCount <= 0) continue;
            ReleaseTrackedPairs(*destination);
            SendDestinationWithoutLsp(*destination);
        }
    }
    m_trackedDestinations.clear();
    m_trackedStateIds.clear();
    m_clientInstalledCount = 0;
}

void ProtocolHandler::WithdrawAllTrackedLabels()
{
    ClearLabelTracker();
}

// --- client installs --------------------------------------------------------------------------------

bool ProtocolHandler::ResolveInstallInterface(uint32_t pairId, int32_t& systemIndex, int32_t& interfaceIndex,
                                              EmProto_EIPAddress& nextHop)
{
    int32_t handle = 0;
    std::string description;
    EmProto_EIPAddress neighbor;
    bool havePair = false;
    const bool haveInterface = TrackedInterfaceOf(pairId, handle, description, neighbor, havePair);
    if (!havePair) return false;
    nextHop = neighbor;
    if (!haveInterface) return false;
    systemIndex = RegisterNSMInterfaceIndex(handle, description, PairPathOf(pairId), true);
    interfaceIndex = handle;
    return systemIndex != -1;
}

bool ProtocolHandler::InstallLabelRange(const EmProto_EIPAddress& sender, const EmProto_eHal::BasicIPRouteRange& range)
{
    if (range.GetCount() == 0) return true;
    struct PendingInstall {
        EmProto_EIPAddress endPoint;
        TrackedLabelRecord record;
        int32_t matches = 0;
    };
    std::vector<PendingInstall> pending;
    {
        EmProto_EAutoLock ingress(m_ingressStateLock);
        // The ids the tracker keeps are refreshed under both locks.
        EmProto_EAutoLock tracker(m_labelTrackerLock);
        for (unsigned i = 0; i < range.GetCount(); ++i) {
            PendingInstall install;
            install.endPoint = range.GetFirstAddress();
            install.endPoint.Increment(i, static_cast<int>(range.GetPrefixLength()));
            uint32_t pairId = 0;
            if (!FindIngressLabel(sender, install.endPoint, install.record.label, pairId, install.matches)) {
                return false;
            }
            if (!ResolveInstallInterface(pairId, install.record.systemIndex, install.record.interfaceIndex,
                                         install.record.nextHop)) {
                return false;
            }
            install.record.prefixLength = kHostPrefix;
            pending.push_back(install);
        }
    }
    EmProto_EAutoLock tracker(m_labelTrackerLock);
    for (const PendingInstall& install : pending) {
        TrackedPair* pair = FindTrackedPair(sender, install.endPoint, true, true);
        ++pair->requestCount;
        if (pair->record != nullptr) continue;
        pair->record = std::make_unique<TrackedLabelRecord>(install.record);
        SendTrackedMapping(kTypeAdd, *pair->destination, *pair, *pair->record, false);
        pair->lspCount += install.matches;
        if (pair->unresolved) Decrement(pair->destination->unresolvedCount);
        pair->unresolved = false;
        ++pair->destination->boundCount;
    }
    return true;
}

bool ProtocolHandler::RemoveLabelRange(const EmProto_EIPAddress& sender, const EmProto_eHal::BasicIPRouteRange& range)
{
    if (range.GetCount() == 0) return true;
    EmProto_EAutoLock tracker(m_labelTrackerLock);
    for (unsigned i = 0; i < range.GetCount(); ++i) {
        EmProto_EIPAddress endPoint = range.GetFirstAddress();
        endPoint.Increment(i, static_cast<int>(range.GetPrefixLength()));
        TrackedPair* pair = FindTrackedPair(sender, endPoint, false, false);
        if (pair == nullptr || !pair->clientMark) continue;
        ReleaseTrackedPairs(*pair);
        // Nobody asks for it any more.
        if (pair->requestCount == 0) EraseTrackedPair(*pair->destination, pair);
    }
    return true;
}

}  // namespace ERSVP
