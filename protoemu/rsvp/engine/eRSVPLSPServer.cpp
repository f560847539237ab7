#include "eRSVPLSPServer.h"

#include "eEventDataRSVP.h"
#include "ePort.h"
#include "eRSVPConfigTunnelLeafRange.h"
#include "eRSVPEgressReservationTable.h"
#include "eRSVPFlowDescriptors.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPMessage.h"
#include "eRSVPNeighborTxContext.h"
#include "eRSVPObjErrorSpec.h"
#include "eRSVPObjFlowSpec.h"
#include "eRSVPObjHopStyle.h"
#include "eRSVPObjLabel.h"
#include "eRSVPObjMessageId.h"
#include "eRSVPPathMessages.h"
#include "eRSVPReceivedFields.h"
#include "eRSVPResvMessages.h"
#include "eRSVPRoute.h"
#include "eTrace.h"

namespace ERSVP {

namespace {

// Counters of the port's aggregated node that the egress side writes.
enum EgressAggregate : int {
    kAggregatePathsRx = 5,
    kAggregatePathTearsRx = 6,
    kAggregateResvTearsTx = 8,
    kAggregateResvErrsRx = 9,
    kAggregateResvConfsRx = 11,
    kAggregateEgressOutOfOrderRx = 12,
    kAggregatePathErrsTx = 15,
};

using Tail = ERSVPConfigDestinationRange;

// RFC 2205, 3.1.4: the Resv side names the sender by a FILTER_SPEC with the
// body of the Path's SENDER_TEMPLATE.
ObjFilterSpec FilterOf(const ReservationState& reservation)
{
    ObjFilterSpec filter = reservation.filterSpec;
    filter.SetClass(kClassFilterSpec);
    return filter;
}

// A recorded hop: a strict IP sub-object of a full-length address.
void RecordHop(ObjExplicitRoute& route, const EmProto_EIPAddress& address)
{
    RouteSubobjectIP hop;
    hop.SetAddress(address, 0);
    hop.SetLoose(false);
    route.AddSubobject(hop);
}

}  // namespace

LSPServer::LSPServer(const ERSVPConfigNeighborPair& pair, uint32_t tailRangeId, uint32_t index,
                     const LSPWiring& wiring)
    : LSP(pair, tailRangeId, index, wiring)
{
    m_descriptor.source = GetOurAddress();
    m_descriptor.destination = GetNeighborAddress();
    // The egress kinds: Path, PathTear, ResvErr, ResvConf and the Ack.
    m_descriptor.kindMask = 0x4B2;
    GetTailRange().GetDestinationAddress(static_cast<int32_t>(index), m_descriptor.tunnelEndpoint);
    m_name = DescribeDestination();
    if (EgressReservationTable* table = GetEgressTable()) {
        table->SetTrace(GetTrace(), m_name + " ");
        table->SetKeepLearnedEntries(pair.GetKeepLabelHistory());
    }
    if (GetStatisticsFlag() && GetServices() != nullptr && GetServices()->IsPerLspStatisticsOn()) {
        const std::string path = "OvRouter/Port" + std::to_string(GetPort() != nullptr ? GetPort()->GetPortNumber() : 0) +
                                 "/RSVP" + "/" + "OurAddress-" + GetOurAddress().ToString() + "/NeighbourAddress-" +
                                 GetNeighborAddress().ToString() + "/DestAddress-" +
                                 m_descriptor.tunnelEndpoint.ToString();
        m_statisticsNode = GetServices()->RegisterEgressLspStatistics(path);
    }
    const auto& leafRanges = GetTailRange().GetLeafRanges();
    std::vector<uint32_t> pruned;
    for (auto it = leafRanges.Begin(); it != leafRanges.End(); ++it) {
        const ERSVPConfigTunnelLeafRange* range = leafRanges.GetItem(it);
        if (range != nullptr && range->IsEnabled() && range->GetLeafFlag()) pruned.push_back(range->GetLocalId());
    }
    for (uint32_t id : pruned) UpdateLeafRange(id, true, false, 0);
    HoldTxContext(m_name + " ");
}

LSPServer::~LSPServer()
{
    if (EgressReservationTable* table = GetEgressTable()) {
        table->DropLsp(this);
    }
    ReleaseTxContext(m_name + " ");
    if (m_statisticsNode != nullptr && GetServices() != nullptr) {
        GetServices()->ZeroEgressLspStatistics(m_statisticsNode);
    }
    m_statisticsNode = nullptr;
}

void LSPServer::AddLspStatistic(int counter, int64_t delta)
{
    if (m_statisticsNode != nullptr && delta != 0 && GetServices() != nullptr) {
        GetServices()->AddEgressLspStatistic(m_statisticsNode, counter, delta);
    }
}

void LSPServer::TracePrefixed(int level, const std::string& text) const
{
    if (IsTraceEnabled(level)) {
        Trace(level, m_name + " " + text);
    }
}

void LSPServer::Start(int systemInterfaceIndex)
{
    if (AnswerRepeatedStart()) {
        return;
    }
    LSP::Start(systemInterfaceIndex);
    BindSocket(m_descriptor);
    if (EgressListeners* listeners = GetServices() != nullptr ? GetServices()->GetEgressListeners() : nullptr) {
        // A later LSP of the same end point and interface takes the entry over.
        EmProto_EAutoLock hold(listeners->lock);
        listeners->entries[{m_descriptor.tunnelEndpoint, GetSystemInterfaceIndex()}] = this;
    }
    CompletePendingStart();
}

void LSPServer::Stop(bool reply, const EmProto_EComponentId* path, uint32_t instance)
{
    if (EgressReservationTable* table = GetEgressTable()) {
        table->RemoveLspReservations(*this, reply, path, instance);
    } else if (reply && path != nullptr && GetServices() != nullptr) {
        GetServices()->CompleteScheduledRequest(EmProto_EMultiComponentId(*path), instance, 0, "", false);
    }
    if (EgressListeners* listeners = GetServices() != nullptr ? GetServices()->GetEgressListeners() : nullptr) {
        EmProto_EAutoLock hold(listeners->lock);
        auto it = listeners->entries.find({m_descriptor.tunnelEndpoint, GetSystemInterfaceIndex()});
        if (it != listeners->entries.end() && it->second == this) listeners->entries.erase(it);
    }
    UnbindSocket();
    LSP::Stop(reply, path, instance);
}

void LSPServer::Remove(bool reply, const EmProto_EComponentId* path, uint32_t instance)
{
    Stop(reply, path, instance);
}

void LSPServer::ProcessMessage(EEventDataRSVP&, Message& message, const EmProto_EIPAddress& tailAddress,
                               uint16_t tunnelId, const EmProto_EIPAddress&, bool objectsInvalid)
{
    HandlerServices* services = GetServices();
    auto count = [&](int pairIndex, int aggregate, int own) {
        AddStatistic(pairIndex, 1);
        if (services != nullptr) services->AddAggregateStatistic(aggregate, 1);
        AddLspStatistic(own, 1);
    };
    EgressReservationTable* table = GetEgressTable();
    switch (message.GetType()) {
    case Message::kTypePath: {
        auto& path = static_cast<Path&>(message);
        if (objectsInvalid) {
            if (message.HasUnknownClass()) {
                SendPathErr(path, ObjErrorSpec::kCodeUnknownObjectClass, message.GetUnknownClassNum(),
                            message.GetUnknownCType(), true);
            } else if (message.HasUnknownCType()) {
                SendPathErr(path, ObjErrorSpec::kCodeUnknownObjectCType, message.GetUnknownClassNum(),
                            message.GetUnknownCType(), true);
            }
            break;
        }
        if (!IsRefreshReductionOn()) {
            if (ObjMessageId* id = message.GetMessageId()) {
                // RFC 2961, 2: without refresh reduction MESSAGE_ID is a class
                // this node does not know.
                count(kStatEgressOutOfOrderRx, kAggregateEgressOutOfOrderRx, kLspEgressOutOfOrderRx);
                SendPathErr(path, ObjErrorSpec::kCodeUnknownObjectClass, id->GetClass(), id->GetCType(), false);
                break;
            }
        }
        count(kStatPathsRx, kAggregatePathsRx, kLspPathsRx);
        if (table != nullptr) table->ProcessPath(*this, path, tailAddress, tunnelId);
        break;
    }
    case Message::kTypeResvErr:
        count(kStatResvErrsRx, kAggregateResvErrsRx, kLspResvErrsRx);
        break;
    case Message::kTypePathTear:
        count(kStatPathTearsRx, kAggregatePathTearsRx, kLspPathTearsRx);
        if (table != nullptr) table->ProcessPathTear(*this, static_cast<PathTear&>(message), tailAddress, tunnelId);
        break;
    case Message::kTypeResvConf:
        count(kStatResvConfsRx, kAggregateResvConfsRx, kLspResvConfsRx);
        break;
    default:
        break;
    }
}

bool LSPServer::ProcessPathFields(EEventDataRSVP&, const PathFields& path, const EmProto_EIPAddress& tailAddress,
                                  uint16_t tunnelId)
{
    // What ProcessMessage does with a valid Path, in its order. A MESSAGE_ID
    // without refresh reduction is answered from the message.
    if (!IsRefreshReductionOn() && path.GetMessageId().IsPresent()) return false;
    EgressReservationTable* table = GetEgressTable();
    ObjSenderTemplate key;
    if (table != nullptr && !EgressReservationTable::KeyOfPathInPlace(path, key)) return false;
    AddStatistic(kStatPathsRx, 1);
    if (HandlerServices* services = GetServices()) services->AddAggregateStatistic(kAggregatePathsRx, 1);
    AddLspStatistic(kLspPathsRx, 1);
    if (table != nullptr && !table->RefreshPathInPlace(*this, path, key, tunnelId)) {
        // A new reservation keeps the Path's objects: read as the message.
        std::unique_ptr<Message> message = path.GetView().MakeMessage();
        if (message) table->ProcessPath(*this, static_cast<Path&>(*message), tailAddress, tunnelId);
    }
    return true;
}

void LSPServer::AckMessageId(const EEventDataMessageId& data)
{
    SendMessageIdAck(data, m_descriptor, m_name + " ");
}

void LSPServer::ProcessMessageIdNacks(Message& message)
{
    EgressReservationTable* table = GetEgressTable();
    for (unsigned n = 0; table != nullptr; ++n) {
        ObjMessageIdAck* ack = message.GetMessageIdAck(n);
        if (ack == nullptr) break;
        if (ack->GetCType() == ObjMessageIdAck::kCTypeNack) table->ResendResvForMessageId(ack->GetMessageId());
    }
}

void LSPServer::UpdateLeafRange(uint32_t leafRangeId, bool prune, bool reply, uint32_t instance)
{
    const ERSVPConfigTunnelLeafRange* range = GetTailRange().GetLeafRanges().GetByID(leafRangeId);
    if (range == nullptr || !range->IsEnabled()) return;
    const EmProto_EIPAddressRange& leaves = range->GetLeafAddresses();
    const unsigned count = leaves.GetCount();
    // The leaf range's ID path: [pair id, tail range id, 37, leaf range id].
    const EmProto_EComponentId& tailPath = GetComponentId();
    const EmProto_EComponentId leafPath(std::vector<uint32_t>{tailPath.GetId(0), tailPath.GetId(1), 37, leafRangeId});
    EgressReservationTable* table = GetEgressTable();
    for (unsigned i = 0; i < count; ++i) {
        EmProto_EIPAddress leaf;
        if (!range->GetLeafAddress(i, leaf)) continue;
        if (!prune) {
            m_prunedLeaves.erase(leaf);
            continue;
        }
        m_prunedLeaves[leaf] = leafRangeId;
        if (table == nullptr) continue;
        const bool last = i + 1 == count;
        table->PruneLeaf(*this, leaf, last && reply, last ? &leafPath : nullptr, last ? instance : 0);
    }
}

void LSPServer::SendPathErr(Path& path, uint8_t code, uint8_t classNum, uint8_t cType, bool withCustomTlvs)
{
    std::unique_ptr<ObjErrorSpec> error = BuildUnknownObjectError(code, classNum, cType);
    PathErr answer;
    if (ObjSession* session = path.GetSession()) answer.SetSession(*session);
    answer.SetSenderDescriptor(path.GetSenderDescriptor());
    S2LSubLspDescriptorList& subLsps = path.GetS2LSubLspDescriptorList();
    if (!subLsps.GetDescriptors().empty()) answer.SetS2LSubLspDescriptorList(subLsps);
    answer.SetErrorSpec(*error);
    if (withCustomTlvs) answer.SetCustomObjects(GetTailRange().GetPathErrObjects());
    AddStatistic(kStatPathErrsTx, 1);
    if (GetServices() != nullptr) GetServices()->AddAggregateStatistic(kAggregatePathErrsTx, 1);
    AddLspStatistic(kLspPathErrsTx, 1);
    SendMessage(answer, &m_descriptor, GetTxContext(), nullptr);
}

std::unique_ptr<Resv> LSPServer::BuildResv(ReservationState& reservation, const ObjSession* session,
                                           const Object* flowSpec, uint32_t refreshPeriod,
                                           const ObjMessageId* messageId)
{
    auto resv = std::make_unique<Resv>();
    if (IsRefreshReductionOn()) resv->SetFlag(Message::kFlagRefreshReductionCapable);
    resv->SetSession(session);
    ObjTimeValues time;
    time.SetRefreshPeriod(refreshPeriod);
    resv->SetTimeValues(time);
    std::unique_ptr<ObjNextHop> hop = BuildNextHop();
    hop->SetLogicalInterfaceHandle(reservation.hop.GetLogicalInterfaceHandle());
    resv->SetRsvpHop(*hop);
    if (GetTailRange().GetRequestResvConf()) {
        if (std::unique_ptr<ObjResvConfirm> confirm = BuildResvConfirm()) {
            // RFC 4875, 6.1: the confirmation goes to the sub-group originator.
            if (GetTailRange().GetSessionType() == Tail::kSessionP2MP && reservation.filterSpec.IsP2MP()) {
                confirm->SetAddress(reservation.filterSpec.GetSubGroupOriginator());
            }
            resv->SetResvConfirm(*confirm);
        }
    }
    if (std::unique_ptr<ObjStyle> style = BuildStyle(reservation.seStyle)) resv->SetStyle(*style);

    ObjLabel label;
    label.SetLabel(reservation.label);
    if (std::unique_ptr<WFFlowDescriptor> flow = BuildResvFlowDescriptor(
            flowSpec, FilterOf(reservation), label, reservation.recordRoute, reservation.s2lList.get())) {
        resv->SetFlowDescriptor(*flow);
    }
    if (IsRefreshReductionActive()) {
        TracePrefixed(6, "Resv creation - ref red detected\n");
        if (messageId != nullptr) resv->SetMessageId(*messageId);
        // Summary refresh (RFC 2961, 5) keeps the state from here on.
        reservation.refreshInterval = 0;
    }
    resv->SetCustomObjects(GetTailRange().GetResvObjects());
    return resv;
}

std::unique_ptr<ResvTear> LSPServer::BuildResvTear(const ReservationState& reservation, const ObjSession* session)
{
    auto tear = std::make_unique<ResvTear>();
    if (IsRefreshReductionOn()) tear->SetFlag(Message::kFlagRefreshReductionCapable);
    tear->SetSession(session);
    std::unique_ptr<ObjNextHop> hop = BuildNextHop();
    hop->SetLogicalInterfaceHandle(reservation.hop.GetLogicalInterfaceHandle());
    tear->SetRsvpHop(*hop);
    if (std::unique_ptr<ObjStyle> style = BuildStyle(reservation.seStyle)) tear->SetStyle(*style);
    S2LSubLspFlowDescriptorList subLsps;
    if (reservation.s2lList != nullptr) {
        for (const S2LSubLspDescriptor& d : reservation.s2lList->GetDescriptors()) {
            if (d.GetS2LSubLsp() == nullptr) continue;
            S2LSubLspFlowDescriptor entry;
            entry.SetS2LSubLsp(*d.GetS2LSubLsp());
            subLsps.Append(entry);
        }
    }
    if (std::unique_ptr<WFFlowDescriptor> flow = BuildTearFlowDescriptor(
            FilterOf(reservation), reservation.s2lList != nullptr ? &subLsps : nullptr)) {
        tear->SetFlowDescriptor(*flow);
    }
    tear->SetCustomObjects(GetTailRange().GetResvTearObjects());
    return tear;
}

void LSPServer::SendResvTear(const ReservationState& reservation, const EmProto_EComponentId* path,
                             uint32_t instance)
{
    std::unique_ptr<ResvTear> tear = BuildResvTear(reservation, reservation.session.get());
    SendDescriptor toHop = m_descriptor;
    toHop.destination = reservation.hop.GetHopAddress();
    AddStatistic(kStatResvTearsTx, 1);
    if (GetServices() != nullptr) GetServices()->AddAggregateStatistic(kAggregateResvTearsTx, 1);
    AddLspStatistic(kLspResvTearsTx, 1);
    if (path != nullptr) {
        SendMessageWithReply(*tear, &toHop, GetTxContext(), *path, instance, true);
    } else {
        SendMessage(*tear, &toHop, GetTxContext(), nullptr);
    }
}

std::unique_ptr<WFFlowDescriptor> LSPServer::BuildResvFlowDescriptor(const Object* flowSpec,
                                                                     const ObjFilterSpec& filter,
                                                                     const ObjLabel& label, bool recordRoute,
                                                                     const S2LSubLspDescriptorList* subLsps) const
{
    EmProto_EIPAddress leaf;
    bool haveLeaf = false;
    if (filter.GetCType() == ObjFilterSpec::kCTypeP2MPLspTunnelIPv4 && subLsps != nullptr &&
        !subLsps->GetDescriptors().empty() && subLsps->GetDescriptors().front().GetS2LSubLsp() != nullptr) {
        leaf = subLsps->GetDescriptors().front().GetS2LSubLsp()->GetDestination();
        haveLeaf = true;
    }
    std::unique_ptr<ObjRecordRoute> route = BuildResvRecordRoute(recordRoute, haveLeaf ? &leaf : nullptr);
    std::unique_ptr<ObjFlowSpec> flow = ObjFlowSpec::FromSenderTSpec(flowSpec);
    // RFC 4875, 6.1: each S2L sub-LSP of the Path comes back with the
    // route recorded toward its leaf.
    const SubLspRecordRouteSource srro = [this](const EmProto_EIPAddress& to) {
        return BuildSecondaryRecordRoute(to);
    };
    FilterSpecDescriptor entry;
    entry.SetFilterSpec(filter);
    entry.SetLabel(label);
    if (route) entry.SetRecordRoute(*route);
    if (subLsps != nullptr) entry.AddS2LEntriesFromPath(*subLsps, srro);
    switch (GetTailRange().GetReservationStyle()) {
    case Tail::kStyleSharedExplicit: {
        auto se = std::make_unique<SEFlowDescriptor>();
        se->SetFlowSpec(flow.get());
        se->AddEntry(entry);
        return se;
    }
    case Tail::kStyleFixedFilter: {
        auto ff = std::make_unique<FFFlowDescriptor>();
        ff->SetFlowSpec(flow.get());
        ff->SetFilterSpec(filter);
        ff->SetLabel(label);
        if (route) ff->SetRecordRoute(*route);
        if (subLsps != nullptr) ff->AddS2LEntriesFromPath(*subLsps, srro);
        return ff;
    }
    default:
        return nullptr;
    }
}

void LSPServer::AddRouteTail(ObjRecordRoute& route, const EmProto_EIPAddress& leaf) const
{
    const Tail& tail = GetTailRange();
    for (const ERSVPConfigRROItem& item : tail.GetRroItems()) route.AdoptSubobject(RouteSubobject::FromRROItem(item));
    if (tail.GetP2mpRouteOption(Tail::kP2mpLeafInResvRro) && leaf != GetOurAddress()) {
        RecordHop(route, leaf);
    }
}

std::unique_ptr<ObjRecordRoute> LSPServer::BuildResvRecordRoute(bool recordRequested,
                                                                const EmProto_EIPAddress* leaf) const
{
    const Tail& tail = GetTailRange();
    if (tail.GetResvRroFromPath()) {
        if (!recordRequested) return nullptr;
        auto route = std::make_unique<ObjRecordRoute>();
        RecordHop(*route, GetOurAddress());
        const EmProto_EIPAddress& last = leaf != nullptr ? *leaf : GetTailAddress();
        if (last != GetOurAddress()) RecordHop(*route, last);
        return route;
    }
    if (tail.GetSessionType() == Tail::kSessionP2MP) {
        if (!tail.GetP2mpRouteOption(Tail::kP2mpResvRro)) return nullptr;
        auto route = std::make_unique<ObjRecordRoute>();
        if (tail.GetP2mpRouteOption(Tail::kP2mpOwnAddressFirst)) {
            RecordHop(*route, GetOurAddress());
        }
        if (leaf != nullptr) {
            AddRouteTail(*route, *leaf);
        } else {
            for (const ERSVPConfigRROItem& item : tail.GetRroItems()) {
                route->AdoptSubobject(RouteSubobject::FromRROItem(item));
            }
        }
        if (route->GetSubobjectCount() == 0) return nullptr;
        return route;
    }
    if (tail.GetRroItemCount() == 0) return nullptr;
    auto route = std::make_unique<ObjRecordRoute>();
    for (const ERSVPConfigRROItem& item : tail.GetRroItems()) route->AdoptSubobject(RouteSubobject::FromRROItem(item));
    return route;
}

std::unique_ptr<ObjP2MPSRRO> LSPServer::BuildSecondaryRecordRoute(const EmProto_EIPAddress& leaf) const
{
    const Tail& tail = GetTailRange();
    if (tail.GetResvRroFromPath() || tail.GetSessionType() != Tail::kSessionP2MP ||
        !tail.GetP2mpRouteOption(Tail::kP2mpResvSrro)) {
        return nullptr;
    }
    auto route = std::make_unique<ObjP2MPSRRO>();
    if (tail.GetP2mpRouteOption(Tail::kP2mpOwnAddressFirst)) {
        RecordHop(*route, GetOurAddress());
    }
    AddRouteTail(*route, leaf);
    if (route->GetSubobjectCount() == 0) return nullptr;
    return route;
}

void LSPServer::ReportEgressLsp(const ObjFilterSpec& filter, uint16_t tunnelId, uint32_t label, bool added)
{
    HandlerServices* services = GetServices();
    if (services == nullptr) return;
    if (services->IsLabelBindingReportingOn()) {
        EmProto_EIPAddress destination;
        GetTailRange().GetDestinationAddress(static_cast<int32_t>(GetIndex()), destination);
        if (added) {
            services->ReportLabelBindingAdd(destination, label, GetOurAddress());
        } else {
            services->ReportLabelBindingDelete(destination, label, GetOurAddress());
        }
    }
    if (!GetTailRange().GetAnnounceToOam()) return;
    OamLspAnnouncement entry;
    entry.ingress = false;
    entry.source = filter.GetSenderAddress();
    entry.endPoint = GetTailAddress();
    entry.tunnelId = tunnelId;
    entry.lspId = filter.GetLspId();
    entry.interfaceIndex = GetSystemInterfaceIndex();
    entry.name = GetTailRange().GetOamText();
    entry.value = GetTailRange().GetOamValue();
    if (added) {
        entry.label = label;
        services->NotifyLSPOAMAdd(entry);
    } else {
        services->NotifyLSPOAMDelete(entry);
    }
}

void LSPServer::MarkEgressLspUp(const EgressLSPUniqueIdKey& key)
{
    EgressLspUpCounts* up = GetServices() != nullptr ? GetServices()->GetEgressLspUpCounts() : nullptr;
    if (up == nullptr) return;
    EmProto_EAutoLock hold(up->lock);
    up->counts.try_emplace(key, 1);
}

void LSPServer::AddEgressLspUpRef(const EgressLSPUniqueIdKey& key)
{
    EgressLspUpCounts* up = GetServices() != nullptr ? GetServices()->GetEgressLspUpCounts() : nullptr;
    if (up == nullptr) return;
    EmProto_EAutoLock hold(up->lock);
    auto it = up->counts.find(key);
    if (it != up->counts.end()) it->second += 1;
}

void LSPServer::ReleaseEgressLspUpRef(const EgressLSPUniqueIdKey& key)
{
    EgressLspUpCounts* up = GetServices() != nullptr ? GetServices()->GetEgressLspUpCounts() : nullptr;
    if (up == nullptr) return;
    EmProto_EAutoLock hold(up->lock);
    auto it = up->counts.find(key);
    if (it == up->counts.end()) return;
    if (it->second == 0) {
        TracePrefixed(7, "Neighbor Ref count for Egress LSP UP is already zero - can't reduce the value any more\n");
        up->counts.erase(it);
    } else if (--it->second == 0) {
        up->counts.erase(it);
    }
}

bool LSPServer::IsEgressLspUp(const EgressLSPUniqueIdKey& key) const
{
    EgressLspUpCounts* up = GetServices() != nullptr ? GetServices()->GetEgressLspUpCounts() : nullptr;
    if (up == nullptr) return false;
    EmProto_EAutoLock hold(up->lock);
    auto it = up->counts.find(key);
    return it != up->counts.end() && it->second != 0;
}

bool LSPServer::BuildDummyResvFromPath(const EmProto_EBlob& encoded, EmProto_EBlob& out, const LSP& ingress)
{
    Tail& tail = EditTailRange();
    tail.ClearRroItems();
    for (const ERSVPConfigRROItem& item : ingress.GetTailRange().GetRroItems()) tail.AddRroItem(item);
    tail.SetSendRro(true);
    std::unique_ptr<Message> message;
    Message::DecodeMessage(encoded, 0, message, nullptr);
    if (!message || message->GetType() != Message::kTypePath) return false;
    auto& path = static_cast<Path&>(*message);
    ObjSenderTemplate* sender = path.GetSenderDescriptor().GetSenderTemplate();
    if (sender == nullptr) return false;
    ReservationState state;
    state.filterSpec = *sender;
    state.SetSession(path.GetSession());
    if (ObjNextHop* hop = path.GetRsvpHop()) state.hop = *hop;
    state.seStyle = true;
    state.label = 0;
    state.recordRoute = false;
    state.lsp = this;
    std::unique_ptr<Resv> resv = BuildResv(state, state.session.get(), path.GetSenderDescriptor().GetSenderTSpec(),
                                           0, path.GetMessageId());
    out.SetSize(0);
    resv->Encode(out, 0);
    return true;
}

}  // namespace ERSVP
