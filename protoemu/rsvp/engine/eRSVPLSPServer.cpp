#include "eRSVPLSPServer.h"

#include "eEventDataRSVP.h"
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
#include "eRSVPResvMessages.h"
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
    HoldTxContext(m_name + " ");
}

LSPServer::~LSPServer()
{
    if (EgressReservationTable* table = GetEgressTable()) {
        table->DropLsp(this);
    }
    ReleaseTxContext(m_name + " ");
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
    CompletePendingStart();
}

void LSPServer::Stop(bool reply, const EmProto_EComponentId* path, uint32_t instance)
{
    if (EgressReservationTable* table = GetEgressTable()) {
        table->RemoveLspReservations(*this);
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
    auto count = [&](int pairIndex, int aggregate) {
        AddStatistic(pairIndex, 1);
        if (services != nullptr) services->AddAggregateStatistic(aggregate, 1);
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
                count(kStatEgressOutOfOrderRx, kAggregateEgressOutOfOrderRx);
                SendPathErr(path, ObjErrorSpec::kCodeUnknownObjectClass, id->GetClass(), id->GetCType(), false);
                break;
            }
        }
        count(kStatPathsRx, kAggregatePathsRx);
        if (table != nullptr) table->ProcessPath(*this, path, tailAddress, tunnelId);
        break;
    }
    case Message::kTypeResvErr:
        count(kStatResvErrsRx, kAggregateResvErrsRx);
        break;
    case Message::kTypePathTear:
        count(kStatPathTearsRx, kAggregatePathTearsRx);
        if (table != nullptr) table->ProcessPathTear(*this, static_cast<PathTear&>(message), tailAddress, tunnelId);
        break;
    case Message::kTypeResvConf:
        count(kStatResvConfsRx, kAggregateResvConfsRx);
        break;
    default:
        break;
    }
}

void LSPServer::AckMessageId(const EEventDataMessageId& data)
{
    SendMessageIdAck(data, m_descriptor, m_name + " ");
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
        if (std::unique_ptr<ObjResvConfirm> confirm = BuildResvConfirm()) resv->SetResvConfirm(*confirm);
    }
    if (std::unique_ptr<ObjStyle> style = BuildStyle(reservation.seStyle)) resv->SetStyle(*style);

    std::unique_ptr<ObjFlowSpec> flow = ObjFlowSpec::FromSenderTSpec(flowSpec);
    const ObjFilterSpec filter = FilterOf(reservation);
    ObjLabel label;
    label.SetLabel(reservation.label);
    switch (GetTailRange().GetReservationStyle()) {
    case Tail::kStyleSharedExplicit: {
        SEFlowDescriptor se;
        se.SetFlowSpec(flow.get());
        FilterSpecDescriptor entry;
        entry.SetFilterSpec(filter);
        entry.SetLabel(label);
        se.AddEntry(entry);
        resv->SetFlowDescriptor(se);
        break;
    }
    case Tail::kStyleFixedFilter: {
        FFFlowDescriptor ff;
        ff.SetFlowSpec(flow.get());
        ff.SetFilterSpec(filter);
        ff.SetLabel(label);
        resv->SetFlowDescriptor(ff);
        break;
    }
    default:
        break;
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
    if (std::unique_ptr<WFFlowDescriptor> flow = BuildTearFlowDescriptor(FilterOf(reservation), nullptr)) {
        tear->SetFlowDescriptor(*flow);
    }
    tear->SetCustomObjects(GetTailRange().GetResvTearObjects());
    return tear;
}

void LSPServer::SendResvTear(const ReservationState& reservation)
{
    std::unique_ptr<ResvTear> tear = BuildResvTear(reservation, reservation.session.get());
    SendDescriptor toHop = m_descriptor;
    toHop.destination = reservation.hop.GetHopAddress();
    AddStatistic(kStatResvTearsTx, 1);
    if (GetServices() != nullptr) GetServices()->AddAggregateStatistic(kAggregateResvTearsTx, 1);
    SendMessage(*tear, &toHop, GetTxContext(), nullptr);
}

}  // namespace ERSVP
