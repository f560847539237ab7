// The RSVP-TE handler's neighbours and LSPs: their creation for a neighbour
// pair and its tail ranges, the objects a pair's state machines share (kept
// per pair from their first use until Stop), the interface records NSM is
// asked about, and what the state machines ask of the handler.
#include "eEventDataRSVPInterface.h"
#include "eEventListener.h"
#include "eInterfaceItem.h"
#include "ePort.h"
#include "eProtocolRSVP.h"
#include "eRSVPEgressReservationTable.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPLSPClient.h"
#include "eRSVPLSPServer.h"
#include "eRSVPMessageIdCounter.h"
#include "eRSVPNeighbor.h"
#include "eRSVPProtocolHandler.h"
#include "eRSVPServer.h"
#include "eRSVPStatistics.h"
#include "eStatList.h"

namespace ERSVP {

namespace {

std::string PairName(const ERSVPConfigNeighborPair& pair, const char* separator)
{
    EmProto_EIPAddress our;
    pair.GetOurAddress(our);
    return our.ToString() + separator + pair.GetNeighborAddress().ToString();
}

EmProto_EComponentId PairPath(const ERSVPConfigNeighborPair& pair)
{
    return EmProto_EComponentId(std::vector<uint32_t>{pair.GetId()});
}

ENSMInterface StartRecord(int32_t systemIndex, int32_t handle, const std::string& description,
                          const std::string& systemName)
{
    ENSMInterface record;
    record.SetSystemIndex(systemIndex);
    record.SetIfIndex(handle);
    record.SetName(description);
    record.SetSystemName(systemName);
    record.SetAddressFlags(ProtocolHandler::kInterfaceKnown);
    return record;
}

}  // namespace

// --- per-pair objects ---------------------------------------------------------------------

LabelPool& ProtocolHandler::GetPairLabelPool(const ERSVPConfigNeighborPair& pair)
{
    std::unique_ptr<LabelPool>& pool = m_labelPools[pair.GetId()];
    if (pool == nullptr) pool = std::make_unique<LabelPool>();
    // Bounds given again keep the labels in use; new bounds free them. An
    // end below the start leaves the pool as it is.
    const uint32_t start = pair.GetLabelRangeStart();
    const uint32_t end = pair.GetLabelRangeEnd();
    if (end >= start) pool->SetRange(start, end);
    return *pool;
}

NeighborLabelTables& ProtocolHandler::GetPairLabelTables(const ERSVPConfigNeighborPair& pair)
{
    EmProto_EAutoLock guard(m_labelTablesLock);
    std::unique_ptr<NeighborLabelTables>& tables = m_labelTables[pair.GetId()];
    if (tables == nullptr) {
        tables = std::make_unique<NeighborLabelTables>();
        tables->SetName(PairName(pair, "<->"));
    }
    tables->SetIdPath(PairPath(pair));
    return *tables;
}

MessageIdCounter& ProtocolHandler::GetPairCounter(const ERSVPConfigNeighborPair& pair)
{
    std::unique_ptr<MessageIdCounter>& counter = m_pairCounters[pair.GetId()];
    if (counter == nullptr) counter = std::make_unique<MessageIdCounter>();
    return *counter;
}

IngressSenderTable& ProtocolHandler::GetPairIngressState(const ERSVPConfigNeighborPair& pair)
{
    EmProto_EAutoLock guard(m_ingressStateLock);
    std::unique_ptr<IngressSenderTable>& state = m_ingressStates[pair.GetId()];
    if (state == nullptr) {
        state = std::make_unique<IngressSenderTable>(this);
        state->SetMessageIdCounter(&GetPairCounter(pair));
        state->SetLabelTable(&GetPairLabelTables(pair).GetClientTable());
    }
    return *state;
}

EgressReservationTable& ProtocolHandler::GetPairEgressState(const ERSVPConfigNeighborPair& pair)
{
    EmProto_EAutoLock guard(m_egressStateLock);
    std::unique_ptr<EgressReservationTable>& state = m_egressStates[pair.GetId()];
    if (state == nullptr) {
        state = std::make_unique<EgressReservationTable>();
        state->SetMessageIdCounter(&GetPairCounter(pair));
        state->SetLabelTable(&GetPairLabelTables(pair).GetServerTable());
    }
    return *state;
}

NeighborSharedFlags& ProtocolHandler::GetPairSharedFlags(const ERSVPConfigNeighborPair& pair)
{
    std::unique_ptr<NeighborSharedFlags>& flags = m_sharedFlags[pair.GetId()];
    if (flags == nullptr) flags = std::make_unique<NeighborSharedFlags>();
    return *flags;
}

// --- interface records ---------------------------------------------------------------------------

int32_t ProtocolHandler::RegisterNSMInterfaceIndex(int32_t handle, const std::string& description,
                                                   const EmProto_EComponentId& user, bool doRegister)
{
    if (doRegister) {
        ENSMInterface record;
        return RegisterNSMInterface(handle, description, user, record) ? record.GetSystemIndex() : -1;
    }
    EmProto_EAutoLock guard(m_interfaceLock);
    auto it = FindRecordLocked(handle, description);
    if (it == m_nsmInterfaces.end() || (it->GetAddressFlags() & kInterfaceKnown) == 0) return -1;
    return it->GetSystemIndex();
}

std::string ProtocolHandler::GetNSMSystemName(int32_t handle, const std::string& description)
{
    EmProto_EAutoLock guard(m_interfaceLock);
    auto it = FindRecordLocked(handle, description);
    return it != m_nsmInterfaces.end() ? it->GetSystemName() : std::string();
}

bool ProtocolHandler::UnregisterNSMInterface(int32_t handle, const std::string& description)
{
    EmProto_EAutoLock guard(m_interfaceLock);
    auto it = FindRecordLocked(handle, description);
    if (it == m_nsmInterfaces.end()) return false;
    m_nsmInterfaces.erase(it);
    EmProto_EAutoLock client(NSMClientLock());
    if (m_nsmRegistered && m_nsmHandler.GetNSMThread() != nullptr) m_nsmHandler.DeregisterInterface(handle, description);
    return true;
}

// --- neighbours and LSPs --------------------------------------------------------------------------

void ProtocolHandler::CreateNeighbor(ERSVPConfigNeighborPair& pair, bool found, uint32_t client)
{
    EPort* port = GetPort();
    int32_t handle = 0;
    std::string description;
    const EmProto_EInterfaceItem* interface = nullptr;
    if (port != nullptr && port->IsCPFMode()) {
        handle = static_cast<int32_t>(pair.GetInterfaceHandle());
        description = pair.GetInterfaceDescription();
    } else {
        interface = pair.GetInterface();
        if (interface == nullptr) {
            TraceText(1, "Could not find protocol interface!\n");
            if (found) EProtocolHandler::SendESReply(client, -1, ERSVPResultText[kResultInterfaceNotFound]);
            return;
        }
        handle = static_cast<int32_t>(interface->GetOwnerReference());
        description = interface->GetDescription();
    }
    const EmProto_EComponentId pairPath = PairPath(pair);
    NeighborTxContext* queue = m_rsvp->CreateTransmitQueue();

    NeighborWiring wiring;
    wiring.eventGenerator = &m_eventGenerator;
    wiring.trace = GetTrace();
    wiring.services = this;
    wiring.txContext = queue;
    wiring.replyPending = found;
    wiring.pendingInstance = client;
    auto* neighbor = new Neighbor(pair, wiring);
    if (port != nullptr) {
        bool added = false;
        port->AddStatHandle(PairName(pair, "-"), kStatKindRSVP, added);
    }
    neighbor->AttachIngressTable(&GetPairIngressState(pair));
    neighbor->AttachEgressTable(&GetPairEgressState(pair));
    // The neighbour sets the pair's hello and summary-refresh switches in
    // the flags it is given.
    neighbor->SetSharedFlags(&GetPairSharedFlags(pair));
    if (!AddNbrInListenerMap(pair.GetId(), neighbor)) {
        // The neighbour gives the queue back to the pool as it goes.
        delete neighbor;
        if (found) EProtocolHandler::SendESReply(client, -1, ERSVPResultText[kResultStateMachineRunning]);
        return;
    }
    KeepNeighborQueue(pair.GetId(), queue);
    PostToListener(neighbor, kEventAddListener, nullptr, 1);
    if (found) RequestCounters().AddCount(client, pairPath, 1 + EnabledLspCount(pair));

    const int32_t index = RegisterNSMInterfaceIndex(handle, description, pairPath, true);
    const std::string systemName = GetNSMSystemName(handle, description);
    if (index != -1) {
        PostToNeighborLow(pair.GetId(), kEventStartInterface,
                          new EEventDataRSVPInterface(StartRecord(index, handle, description, systemName)));
    }
    auto& ranges = pair.GetTailRanges();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        ERSVPConfigDestinationRange* range = ranges.GetItem(it);
        if (range == nullptr || !range->IsEnabled()) continue;
        CreateTailRangeLSPs(pair, *range, interface, queue, found, client, false, true);
    }
    // NSM may have reported the interface while the LSPs were being made:
    // its announcement then reached the neighbour alone.
    const int32_t rangeIndex = index != -1 ? index : RegisterNSMInterfaceIndex(handle, description, pairPath, false);
    if (rangeIndex != -1) {
        const std::string rangeSystemName = index != -1 ? systemName : GetNSMSystemName(handle, description);
        PostToTailRangesOfNeighbor(
            pair.GetId(), kEventStartInterface,
            new EEventDataRSVPInterface(StartRecord(rangeIndex, handle, description, rangeSystemName)), 2);
    }
}

bool ProtocolHandler::CreateTailRangeLSPs(ERSVPConfigNeighborPair& pair, ERSVPConfigDestinationRange& range,
                                          const EmProto_EInterfaceItem* interface, NeighborTxContext* queue,
                                          bool found, uint32_t client, bool byTailRangeCommand, bool withNeighbor)
{
    // The ingress and egress states take their label tables from here.
    GetPairLabelTables(pair);
    LabelPool& pool = GetPairLabelPool(pair);
    IngressSenderTable& ingress = GetPairIngressState(pair);
    EgressReservationTable& egress = GetPairEgressState(pair);
    EmProto_EComponentId rangePath;
    range.GetComponentId(rangePath);
    const uint32_t pairId = pair.GetId();
    const uint32_t rangeId = rangePath.GetLastId();
    if (!WaitUntilGone([this, pairId, rangeId] { return HasTailRangeListener(pairId, rangeId); },
                       "tunnel tail range " + rangePath.ToString())) {
        if (found) EProtocolHandler::SendESReply(client, -1, ERSVPResultText[kResultStateMachineRunning]);
        return false;
    }
    LSPWiring wiring;
    wiring.trace = GetTrace();
    wiring.labelPool = &pool;
    wiring.ingressTable = &ingress;
    wiring.egressTable = &egress;
    wiring.txContext = queue;
    wiring.services = this;
    NeighborSharedFlags& flags = GetPairSharedFlags(pair);
    const int32_t count = range.GetLSPCount();
    for (int32_t i = 0; i < count; ++i) {
        LSP* lsp = nullptr;
        switch (range.GetRole()) {
        case ERSVPConfigDestinationRange::kRoleIngress: {
            LSPClientOptions options;
            options.replyWanted = found;
            options.requestInstance = client;
            options.tailLevelReply = byTailRangeCommand;
            options.lspLevelReply = !withNeighbor && !byTailRangeCommand;
            lsp = new LSPClient(pair, rangeId, static_cast<uint32_t>(i), wiring, options);
            MakeExtraEgress(pair, rangeId, static_cast<uint32_t>(i));
            break;
        }
        case ERSVPConfigDestinationRange::kRoleEgress:
            lsp = new LSPServer(pair, rangeId, static_cast<uint32_t>(i), wiring);
            break;
        default:
            break;
        }
        if (lsp == nullptr) continue;
        const EmProto_EComponentId& path = lsp->GetComponentId();
        lsp->SetEventGenerator(&m_eventGenerator);
        lsp->SetNeighborState(&flags);
        PostToListener(lsp, kEventAddListener, nullptr, 1);
        AddTailRangeInListenerMap(pairId, rangeId, path.GetId(2), lsp);
    }
    if (interface != nullptr) {
        const int32_t handle = static_cast<int32_t>(interface->GetOwnerReference());
        const int32_t index = RegisterNSMInterfaceIndex(handle, interface->GetDescription(), PairPath(pair), false);
        if (index != -1) {
            PostToTailRange(pairId, rangeId, kEventStartInterface,
                            new EEventDataRSVPInterface(StartRecord(index, handle, interface->GetDescription(), "")),
                            2);
        }
    }
    return true;
}

// --- what the state machines ask of the handler -----------------------------------------------------

void ProtocolHandler::QueueMessage(const EmProto_EBlob& packet, LSP* key, NeighborTxContext* context,
                                   const SendDescriptor* descriptor, SendRequest* record)
{
    SendDescriptor chosen;
    if (descriptor != nullptr) {
        chosen = *descriptor;
    } else {
        EmProto_EAutoLock guard(m_socketLock);
        auto it = m_sendDescriptors.find(key);
        if (it == m_sendDescriptors.end()) {
            delete record;
            return;
        }
        chosen = it->second;
    }
    EmProto_eHal::Protocol::RSVPDescriptor wire;
    wire.SetSource(chosen.source);
    wire.SetDestination(chosen.destination);
    wire.SetTransmitSocket(chosen.routerAlert ? 1 : 0);
    wire.SetTunnelEndPoint(chosen.tunnelEndpoint);
    wire.SetTunnelId(chosen.tunnelId);
    wire.SetLspId(chosen.lspId);
    wire.SetSubGroupId(chosen.subGroupId);
    m_rsvp->QueueMessage(0, packet, context, &wire, record);
}

namespace {

// An ingress LSP hears Resv, PathErr and ResvTear; an egress LSP Path,
// PathTear, ResvErr and ResvConf.
bool IsIngressDescriptor(const SendDescriptor& descriptor)
{
    return (descriptor.kindMask & SendDescriptor::kKindResv) != 0;
}

bool IsEgressDescriptor(const SendDescriptor& descriptor)
{
    return (descriptor.kindMask & EmProto_eHal::Protocol::RSVPMessageFlag::kPath) != 0;
}

// Records that `lsp` holds `tableKey` in one of the packet object's maps.
template <class Key>
void EnterTable(std::map<Key, LSP*>& owners, const Key& tableKey, LSP* lsp, bool& entered, Key& held)
{
    owners[tableKey] = lsp;
    entered = true;
    held = tableKey;
}

}  // namespace

void ProtocolHandler::RegisterSocket(LSP* key, const SendDescriptor& descriptor)
{
    if (key == nullptr) return;
    EmProto_EAutoLock guard(m_socketLock);
    m_sendDescriptors[key] = descriptor;
    LspTableEntries& entries = m_lspTableEntries[key];
    LeaveLspTables(key, entries);
    const int32_t interfaceIndex = key->GetSystemInterfaceIndex();
    // A later LSP of the same key takes the entry over.
    if (IsIngressDescriptor(descriptor) && !IsCPFMode()) {
        // On a CPF port ingress LSPs are found per sender in the LSP hash.
        EmProto_eHal::Protocol::RSVPIngressKey ingress;
        ingress.tunnelId = descriptor.tunnelId;
        ingress.source = descriptor.source;
        ingress.destination = descriptor.destination;
        ingress.tunnelEndPoint = descriptor.tunnelEndpoint;
        ingress.interfaceIndex = interfaceIndex;
        m_rsvp->EraseIngress(ingress);
        m_rsvp->InsertIngress(ingress, key);
        EnterTable(m_ingressOwners, ingress, key, entries.ingress, entries.ingressKey);
    }
    if (IsEgressDescriptor(descriptor)) {
        EmProto_eHal::Protocol::RSVPEgressKey egress;
        egress.tunnelEndPoint = descriptor.tunnelEndpoint;
        egress.interfaceIndex = interfaceIndex;
        m_rsvp->EraseEgress(egress);
        m_rsvp->InsertEgress(egress, key);
        EnterTable(m_egressOwners, egress, key, entries.egress, entries.egressKey);
    }
}

void ProtocolHandler::UnregisterSocket(LSP* key)
{
    EmProto_EAutoLock guard(m_socketLock);
    m_sendDescriptors.erase(key);
    auto it = m_lspTableEntries.find(key);
    if (it == m_lspTableEntries.end()) return;
    LeaveLspTables(key, it->second);
    m_lspTableEntries.erase(it);
}

namespace {

// Takes `tableKey` out of the packet object's map when `lsp` still holds it;
// an entry another LSP has taken over stays.
template <class Key, class Erase>
void LeaveTable(std::map<Key, LSP*>& owners, const Key& tableKey, LSP* lsp, bool& entered, Erase erase)
{
    if (!entered) return;
    auto owner = owners.find(tableKey);
    if (owner != owners.end() && owner->second == lsp) {
        erase(tableKey);
        owners.erase(owner);
    }
    entered = false;
}

}  // namespace

void ProtocolHandler::LeaveLspTables(LSP* key, LspTableEntries& entries)
{
    LeaveTable(m_ingressOwners, entries.ingressKey, key, entries.ingress,
               [this](const EmProto_eHal::Protocol::RSVPIngressKey& k) { m_rsvp->EraseIngress(k); });
    LeaveTable(m_egressOwners, entries.egressKey, key, entries.egress,
               [this](const EmProto_eHal::Protocol::RSVPEgressKey& k) { m_rsvp->EraseEgress(k); });
}

bool ProtocolHandler::InsertFastLookupKey(const FastLookupKey& key, LSP* lsp)
{
    return m_rsvp->InsertIngressLsp(key, lsp);
}

bool ProtocolHandler::RemoveFastLookupKey(const FastLookupKey& key)
{
    return m_rsvp->EraseIngressLsp(key);
}

void ProtocolHandler::RegisterNeighborSocket(Neighbor* key, const NeighborDescriptor& descriptor)
{
    EmProto_EAutoLock guard(m_socketLock);
    m_neighborDescriptors[key] = descriptor;
}

void ProtocolHandler::UnregisterNeighborSocket(Neighbor* key)
{
    EmProto_EAutoLock guard(m_socketLock);
    m_neighborDescriptors.erase(key);
}

void ProtocolHandler::QueueNeighborMessage(const EmProto_EBlob& packet, Neighbor* key, NeighborTxContext* context)
{
    EmProto_eHal::Protocol::RSVPDescriptor wire;
    {
        EmProto_EAutoLock guard(m_socketLock);
        auto it = m_neighborDescriptors.find(key);
        if (it == m_neighborDescriptors.end()) return;
        wire.SetSource(it->second.local);
        wire.SetDestination(it->second.remote);
        wire.SetTTL(it->second.ttl);
    }
    // Messages to the neighbour itself carry no Router Alert.
    wire.SetTransmitSocket(0);
    m_rsvp->QueueMessage(0, packet, context, &wire, nullptr);
}

namespace {

// What a received message from the neighbour is found by: it comes from
// the neighbour to our address.
EmProto_eHal::Protocol::RSVPNeighborKey ReceiveKey(const NeighborKey& key)
{
    EmProto_eHal::Protocol::RSVPNeighborKey out;
    out.source = key.neighbor;
    out.destination = key.our;
    out.ttl = key.ttl;
    out.interfaceIndex = static_cast<int32_t>(key.interfaceIndex);
    return out;
}

}  // namespace

void ProtocolHandler::BindNeighbor(const NeighborKey& key, Neighbor* neighbor)
{
    m_rsvp->InsertNeighbor(ReceiveKey(key), neighbor);
}

void ProtocolHandler::UnbindNeighbor(const NeighborKey& key)
{
    m_rsvp->EraseNeighbor(ReceiveKey(key));
}

void ProtocolHandler::DeleteTailRangeListener(uint32_t pairId, uint32_t tailRangeId, uint32_t index)
{
    DeleteTailRangeListener(pairId, tailRangeId, index, false, EmProto_EIPAddress());
}

void ProtocolHandler::DeleteNeighbor(uint32_t pairId)
{
    if (IsNbrInListenerMap(pairId)) DeleteNbr(pairId);
}

bool ProtocolHandler::IsCPFMode()
{
    EPort* port = GetPort();
    return port != nullptr && port->IsCPFMode();
}

bool ProtocolHandler::IsCPFMode() const
{
    EPort* port = GetPort();
    return port != nullptr && port->IsCPFMode();
}

bool ProtocolHandler::AddNeighborStatistic(const std::string&, int, int32_t)
{
    // The per-neighbour nodes are made by the statistics unit.
    return false;
}

void ProtocolHandler::AddAggregateStatistic(int counter, int64_t delta)
{
    if (EPort* port = GetPort()) ERSVPStatNode::ForPort(port->GetPortNumber()).Add(counter, delta, nullptr);
}

void ProtocolHandler::AddStatListEntry(int id, int32_t delta)
{
    // One locked addition: LSPs on several dispatcher threads add at once.
    if (m_statList != nullptr) m_statList->IncrementStat(id, delta);
}

bool ProtocolHandler::IsLspSetupRateLimited()
{
    EPort* port = GetPort();
    return port != nullptr && port->RateLimitIsArmed(kLspSetupLimiter);
}

bool ProtocolHandler::CheckLspSetupRate(uint32_t& waitMs)
{
    EPort* port = GetPort();
    return port == nullptr || port->RateLimitCheck(kLspSetupLimiter, waitMs);
}

}  // namespace ERSVP
