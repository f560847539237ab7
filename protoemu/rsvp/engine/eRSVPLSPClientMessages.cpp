// The messages of the ingress LSP: its senders' Path and PathTear, and what
// it does with the PathErr, Resv and ResvTear of its session.
#include <arpa/inet.h>

#include <cstring>
#include <list>
#include <memory>

#include "eEventDataRSVP.h"
#include "eRSVPFlowDescriptors.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPLSPClient.h"
#include "eRSVPObjAdSpec.h"
#include "eRSVPObjDetour.h"
#include "eRSVPObjErrorSpec.h"
#include "eRSVPObjFlowSpec.h"
#include "eRSVPObjHopStyle.h"
#include "eRSVPObjLabel.h"
#include "eRSVPObjLabelRequest.h"
#include "eRSVPObjS2LSubLsp.h"
#include "eRSVPObjSession.h"
#include "eRSVPObjSessionAttribute.h"
#include "eRSVPPathMessages.h"
#include "eRSVPReceivedFields.h"
#include "eRSVPRefreshMessages.h"
#include "eRSVPResvMessages.h"
#include "eRSVPRoute.h"
#include "eTrace.h"

namespace ERSVP {

using Tail = ERSVPConfigDestinationRange;

namespace {

// RFC 4090, 6.5.2 and RFC 4736, 5: the Notify values by which a midpoint
// asks the head end to re-optimise.
bool AsksForReOptimisation(uint16_t value)
{
    return value == 3 || value == 6 || value == 7 || value == 8;
}

constexpr uint8_t kErrorCodeNotify = 25;

// The filter specs and labels of a received reservation, in a descriptor of
// its own form that no longer reads from the received message.
std::unique_ptr<WFFlowDescriptor> CopyOfReceivedFlow(ReservationMessage& message)
{
    WFFlowDescriptor* flow = message.GetFlowDescriptor();
    if (auto* se = dynamic_cast<SEFlowDescriptor*>(flow)) {
        auto copy = std::make_unique<SEFlowDescriptor>();
        for (unsigned n = 0; n < se->GetEntryCount(); ++n) {
            FilterSpecDescriptor* entry = se->GetEntry(n);
            if (entry == nullptr || entry->GetFilterSpec() == nullptr) continue;
            FilterSpecDescriptor only;
            only.SetFilterSpec(*entry->GetFilterSpec());
            if (entry->GetLabel() != nullptr) only.SetLabel(*entry->GetLabel());
            copy->AddEntry(only);
        }
        return copy;
    }
    if (auto* ff = dynamic_cast<FFFlowDescriptor*>(flow)) {
        auto copy = std::make_unique<FFFlowDescriptor>();
        const FFFlowDescriptor::SenderEntry* entry = nullptr;
        for (unsigned n = 0; ff->GetEntry(n, entry) == 0 && entry != nullptr; ++n) {
            if (entry->GetFilterSpec() == nullptr) continue;
            if (n == 0) {
                copy->SetFilterSpec(*entry->GetFilterSpec());
                if (entry->GetLabel() != nullptr) copy->SetLabel(*entry->GetLabel());
            } else {
                FFFlowDescriptor::SenderEntry next;
                next.SetFilterSpec(*entry->GetFilterSpec());
                if (entry->GetLabel() != nullptr) next.SetLabel(*entry->GetLabel());
                copy->AddEntry(next);
            }
        }
        return copy;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<Path> LSPClient::BuildPath(const ERSVPConfigSenderRange& range, int senderIndex,
                                           uint32_t refreshPeriod, bool alternateLspId, uint16_t subGroupId,
                                           const ERSVPConfigTunnelLeafRange* leafRange, uint32_t leafIndex,
                                           const ObjSenderTemplate* senderTemplate, bool reEvaluation,
                                           SenderState* sender)
{
    auto path = std::make_unique<Path>();
    if (IsRefreshReductionOn()) {
        path->SetFlag(Message::kFlagRefreshReductionCapable);
    }
    if (std::unique_ptr<ObjSession> session = BuildSessionForSender(range, senderIndex)) {
        path->SetSession(*session);
    }
    EmProto_EIPAddress leaf;
    bool routeFromEntry = false;
    if (GetTailRange().GetSessionType() == Tail::kSessionP2MP && leafRange != nullptr &&
        leafRange->GetLeafAddress(leafIndex, leaf)) {
        const ERSVPConfigSourceToLeaf* found = nullptr;
        const auto& entries = range.GetSourceToLeafs();
        for (auto it = entries.Begin(); it != entries.End() && found == nullptr; ++it) {
            const ERSVPConfigSourceToLeaf* entry = entries.GetItem(it);
            if (entry == nullptr || !entry->IsEnabled()) continue;
            const EmProto_EIPAddressRange& leaves = entry->GetLeafAddresses();
            EmProto_EIPAddress start = leaves.GetStart();
            uint32_t a = 0, b = 0;
            std::memcpy(&a, leaf.GetAddressBytes(), 4);
            std::memcpy(&b, start.GetAddressBytes(), 4);
            const uint32_t offset = ntohl(a) - ntohl(b);
            if (offset < leaves.GetCount()) {
                found = entry;
            }
        }
        S2LSubLspDescriptor descriptor;
        descriptor.SetS2LSubLsp(*BuildS2LSubLsp(leaf));
        if (found != nullptr) {
            if (std::unique_ptr<ObjP2MPSERO> sero = BuildSecondaryExplicitRoute(*found, leaf)) {
                descriptor.SetSERO(*sero);
            }
            if (std::unique_ptr<ObjExplicitRoute> ero = BuildSubLspExplicitRoute(*found, leaf)) {
                path->SetExplicitRoute(*ero);
                routeFromEntry = true;
            }
        }
        path->GetS2LSubLspDescriptorList().AddDescriptor(descriptor);
    }
    if (!routeFromEntry) {
        if (std::unique_ptr<ObjExplicitRoute> ero = BuildExplicitRoute()) {
            path->SetExplicitRoute(*ero);
        }
    }
    SenderDescriptor descriptor;
    if (senderTemplate != nullptr) {
        descriptor.SetSenderTemplate(*senderTemplate);
    } else if (std::unique_ptr<ObjSenderTemplate> built =
                   BuildSenderTemplate(range, senderIndex, alternateLspId, subGroupId)) {
        descriptor.SetSenderTemplate(*built);
    }
    descriptor.SetSenderTSpec(*BuildSenderTSpec(range));
    descriptor.SetAdSpec(*BuildAdSpec(range));
    if (std::unique_ptr<ObjRecordRoute> rro = BuildPathRecordRoute(range, senderIndex)) {
        descriptor.SetRecordRoute(*rro);
    }
    path->SetSenderDescriptor(descriptor);
    ObjLabelRequest request;
    request.SetL3PID(ObjLabelRequest::kL3PIDIPv4);
    path->SetLabelRequest(request);
    ObjTimeValues time;
    time.SetRefreshPeriod(refreshPeriod);
    path->SetTimeValues(time);
    path->SetRsvpHop(*BuildNextHop());
    if (std::unique_ptr<ObjSessionAttributeLSPTunnel> attribute =
            BuildSessionAttribute(range, senderIndex, reEvaluation, leaf)) {
        path->SetSessionAttribute(*attribute);
    }
    if (std::unique_ptr<ObjFastReroute> frr = BuildFastReroute(range)) {
        path->SetFastReroute(frr.get());
    }
    if (std::unique_ptr<ObjDetour> detour = BuildDetour(range)) {
        path->SetDetour(detour.get());
    }
    if (IsRefreshReductionActive() && sender != nullptr && GetIngressTable() != nullptr) {
        ObjMessageId id;
        id.SetEpoch(GetIngressTable()->GetEpochLocked());
        id.SetMessageId(GetIngressTable()->AssignOutgoingMessageId(*sender));
        // RFC 2961, 4.1: ask for an acknowledgement of every new Path.
        id.SetFlags(ObjMessageId::kFlagAckDesired);
        path->SetMessageId(id);
        TracePrefixed(6, "adding id to the path\n");
    } else {
        TracePrefixed(6, "no ref reduction enabled when creating path\n");
    }
    path->SetCustomObjects(range.GetPathObjects());
    return path;
}

std::unique_ptr<Path> LSPClient::BuildPathWithRecoveryLabel(const ERSVPConfigSenderRange& range, int senderIndex,
                                                            uint32_t refreshPeriod, bool alternateLspId,
                                                            uint32_t label, const ObjSenderTemplate* senderTemplate,
                                                            bool reEvaluation, SenderState* sender)
{
    std::unique_ptr<Path> path = BuildPath(range, senderIndex, refreshPeriod, alternateLspId, 0, nullptr, 0,
                                           senderTemplate, reEvaluation, sender);
    // RFC 3473, 9.1: the label a restarting neighbour gave us before.
    ObjLabel recovery;
    recovery.SetClass(kClassRecoveryLabel);
    recovery.SetLabel(label);
    path->GetSenderDescriptor().SetRecoveryLabel(recovery);
    return path;
}

std::unique_ptr<PathTear> LSPClient::BuildPathTear(const ERSVPConfigSenderRange& range, int senderIndex,
                                                   bool alternateLspId, uint16_t subGroupId,
                                                   const ERSVPConfigTunnelLeafRange* leafRange, uint32_t leafIndex)
{
    auto tear = std::make_unique<PathTear>();
    if (IsRefreshReductionOn()) {
        tear->SetFlag(Message::kFlagRefreshReductionCapable);
    }
    if (std::unique_ptr<ObjSession> session = BuildSessionForSender(range, senderIndex)) {
        tear->SetSession(*session);
    }
    EmProto_EIPAddress leaf;
    if (GetTailRange().GetSessionType() == Tail::kSessionP2MP && leafRange != nullptr &&
        leafRange->GetLeafAddress(leafIndex, leaf)) {
        S2LSubLspDescriptorList leaves;
        S2LSubLspDescriptor descriptor;
        descriptor.SetS2LSubLsp(*BuildS2LSubLsp(leaf));
        leaves.AddDescriptor(descriptor);
        tear->SetS2LSubLspDescriptorList(leaves);
    }
    SenderDescriptor descriptor;
    if (std::unique_ptr<ObjSenderTemplate> built = BuildSenderTemplate(range, senderIndex, alternateLspId, subGroupId)) {
        descriptor.SetSenderTemplate(*built);
    }
    descriptor.SetSenderTSpec(*BuildSenderTSpec(range));
    tear->SetSenderDescriptor(descriptor);
    tear->SetRsvpHop(*BuildNextHop());
    tear->SetCustomObjects(range.GetPathTearObjects());
    return tear;
}

void LSPClient::ProcessMessage(EEventDataRSVP& data, Message& message, const EmProto_EIPAddress&, uint16_t,
                               const EmProto_EIPAddress&, bool objectsInvalid)
{
    IngressSenderTable* table = GetIngressTable();
    switch (message.GetType()) {
    case Message::kTypePathErr: {
        auto& error = static_cast<PathErr&>(message);
        if (table != nullptr) {
            table->CountPathErrReceived(*this);
        }
        const uint8_t code = error.GetErrorCode();
        const uint16_t value = error.GetErrorValue();
        if (code == kErrorCodeNotify) {
            if (AsksForReOptimisation(value)) {
                TracePrefixed(6, "Mid Point LSR Requesting Path Re-Optimization. Error Code = NOTIFY and Error "
                                 "Value = " +
                                     std::to_string(value) + "\n");
                ReOptimizeOnPathErr(error);
            }
        } else {
            TracePrefixed(2, "Received Path Error from DUT : Error Code = " + std::to_string(code) +
                                 " and Error Value = " + std::to_string(value) + "\n");
        }
        break;
    }
    case Message::kTypeResvTear:
        ProcessResvTear(data, static_cast<ReservationMessage&>(message));
        break;
    case Message::kTypeResv: {
        auto& resv = static_cast<Resv&>(message);
        if (objectsInvalid) {
            if (message.HasUnknownClass()) {
                AnswerUnknownObject(resv, ObjErrorSpec::kCodeUnknownObjectClass, message.GetUnknownClassNum(),
                                    message.GetUnknownCType());
            } else if (message.HasUnknownCType()) {
                AnswerUnknownObject(resv, ObjErrorSpec::kCodeUnknownObjectCType, message.GetUnknownClassNum(),
                                    message.GetUnknownCType());
            }
            break;
        }
        if (!IsRefreshReductionOn()) {
            if (ObjMessageId* id = message.GetMessageId()) {
                // RFC 2961, 2: without refresh reduction MESSAGE_ID is a class
                // this node does not know.
                AnswerUnknownObject(resv, ObjErrorSpec::kCodeUnknownObjectClass, id->GetClass(), id->GetCType());
                break;
            }
        }
        ProcessResv(data, resv);
        break;
    }
    default:
        break;
    }
}

void LSPClient::ReOptimizeOnPathErr(PathErr& error)
{
    const ObjSenderTemplate* sender = error.GetSenderDescriptor().GetSenderTemplate();
    if (sender == nullptr) {
        TracePrefixed(2, "Sender template not found in Path Err\n");
    } else if (IngressSenderTable* table = GetIngressTable()) {
        table->HandlePathReOptimizationRequest(*this, *sender);
    }
}

void LSPClient::AnswerUnknownObject(Resv& resv, uint8_t code, uint8_t classNum, uint8_t cType)
{
    std::unique_ptr<ObjErrorSpec> error = BuildUnknownObjectError(code, classNum, cType);
    std::unique_ptr<WFFlowDescriptor> flow = CopyOfReceivedFlow(resv);
    SendResvErr(resv.GetStyle(), resv.GetRsvpHop(), *error, flow.get(), resv.GetSession());
}

bool LSPClient::ProcessReservationEntries(EEventDataRSVP& data, ReservationMessage& message, bool isResv,
                                          std::list<EmProto_EIPAddress>* confirmations)
{
    WFFlowDescriptor* flow = message.GetFlowDescriptor();
    const int kind = message.GetFlowDescriptorKind();
    if (flow == nullptr || (kind != WFFlowDescriptor::kKindFF && kind != WFFlowDescriptor::kKindSE)) {
        return false;
    }
    // The entries of the form: each FF descriptor, or each FILTER_SPEC of the
    // SE descriptor, from 0; only the named one when the packet names one.
    std::vector<FilterSpecDescriptor*> entries;
    if (auto* se = dynamic_cast<SEFlowDescriptor*>(flow)) {
        for (unsigned n = 0; n < se->GetEntryCount(); ++n) {
            entries.push_back(se->GetEntry(n));
        }
    } else if (auto* ff = dynamic_cast<FFFlowDescriptor*>(flow)) {
        // Of a received Resv every flow descriptor, the first included.
        const FFFlowDescriptor::SenderEntry* entry = nullptr;
        for (unsigned n = 0; ff->GetEntry(n, entry) == 0 && entry != nullptr; ++n) {
            entries.push_back(const_cast<FFFlowDescriptor::SenderEntry*>(entry));
        }
    }
    bool accepted = true;
    for (unsigned n = 0; n < entries.size(); ++n) {
        if (data.GetFilterIndexFlag() && n != data.GetFilterIndex()) {
            continue;
        }
        FilterSpecDescriptor* entry = entries[n];
        if (entry == nullptr || entry->GetFilterSpec() == nullptr) {
            continue;
        }
        std::unique_ptr<ObjErrorSpec> error;
        if (IngressSenderTable* table = GetIngressTable()) {
            // What the two flags report is not needed here.
            bool labelChangeMarked = false;
            bool makeBeforeBreakDone = false;
            error = table->ProcessReservation(*this, *entry->GetFilterSpec(), isResv ? entry->GetRecordRoute() : nullptr,
                                              entry->GetLabel(), message.GetMessageId(),
                                              isResv ? message.GetRefreshPeriod() : 0, labelChangeMarked,
                                              makeBeforeBreakDone, isResv);
        }
        if (error) {
            AnswerRefusedEntry(kind, *entry->GetFilterSpec(), entry->GetLabel(), *error, message);
            accepted = false;
        } else if (confirmations != nullptr && !entry->GetFilterSpec()->GetSenderAddress().IsUnset()) {
            confirmations->push_back(entry->GetFilterSpec()->GetSenderAddress());
        }
    }
    return accepted;
}

void LSPClient::AnswerRefusedEntry(int kind, const ObjFilterSpec& filter, const ObjLabel* label,
                                   const ObjErrorSpec& error, ReservationMessage& message)
{
    std::unique_ptr<WFFlowDescriptor> one;
    if (kind == WFFlowDescriptor::kKindSE) {
        auto se = std::make_unique<SEFlowDescriptor>();
        FilterSpecDescriptor only;
        only.SetFilterSpec(filter);
        if (label != nullptr) only.SetLabel(*label);
        se->AddEntry(only);
        one = std::move(se);
    } else {
        auto ff = std::make_unique<FFFlowDescriptor>();
        ff->SetFilterSpec(filter);
        if (label != nullptr) ff->SetLabel(*label);
        one = std::move(ff);
    }
    ObjSession* session = nullptr;
    ObjNextHop* hop = nullptr;
    ObjStyle* style = nullptr;
    if (auto* resv = dynamic_cast<Resv*>(&message)) {
        session = resv->GetSession();
        hop = resv->GetRsvpHop();
        style = resv->GetStyle();
    } else if (auto* tear = dynamic_cast<ResvTear*>(&message)) {
        session = tear->GetSession();
        hop = tear->GetRsvpHop();
        style = tear->GetStyle();
    }
    SendResvErr(style, hop, error, one.get(), session);
}

bool LSPClient::ProcessResvFields(EEventDataRSVP& data, const ResvFields& resv)
{
    // What ProcessMessage does with a valid Resv, in its order. A MESSAGE_ID
    // without refresh reduction, a confirmation asked for, a style other
    // than FF and SE, and an object whose body does not read are answered
    // from the message.
    const MessageView& view = resv.GetView();
    const MessageIdFields id = resv.GetMessageId();
    if (id.IsPresent() && (!IsRefreshReductionOn() || !id.IsRead())) return false;
    if (view.Find(kClassResvConfirm) != nullptr) return false;
    const StyleFields style = resv.GetStyle();
    if (!style.IsRead()) return false;
    const int kind = WFFlowDescriptor::ForStyleCode(static_cast<uint8_t>(style.GetOptionVector() & 0x1F));
    if (kind != WFFlowDescriptor::kKindFF && kind != WFFlowDescriptor::kKindSE) return false;
    const unsigned senders = resv.GetSenderCount();
    for (unsigned n = 0; n < senders; ++n) {
        if (!resv.GetSender(n).filterSpec.IsRead()) return false;
    }
    ObjMessageId messageId;
    if (id.IsPresent()) {
        messageId.SetFlags(id.GetFlags());
        messageId.SetEpoch(id.GetEpoch());
        messageId.SetMessageId(id.GetMessageId());
    }
    const uint32_t refreshPeriod = view.GetRefreshPeriod();
    IngressSenderTable* table = GetIngressTable();
    std::unique_ptr<Message> answering;  // made for a ResvErr alone
    for (unsigned n = 0; n < senders; ++n) {
        if (data.GetFilterIndexFlag() && n != data.GetFilterIndex()) {
            continue;
        }
        if (table == nullptr) {
            continue;
        }
        // The sender's FILTER_SPEC and LABEL as values of the classes the
        // flow descriptor's entry holds them as.
        const ResvFields::Sender sender = resv.GetSender(n);
        ObjectSlot<ObjFilterSpec> filterSlot;
        const ObjFilterSpec* filter = HoldIndexed(filterSlot, view.GetBytes(), *sender.filterSpec.GetRecord());
        if (filter == nullptr) {
            continue;
        }
        ObjectSlot<ObjLabel> labelSlot;
        const IndexRecord* labelRecord = sender.label.GetRecord();
        const ObjLabel* label = labelRecord != nullptr ? HoldIndexed(labelSlot, view.GetBytes(), *labelRecord) : nullptr;
        bool labelChangeMarked = false;
        bool makeBeforeBreakDone = false;
        // The table reads no recorded route of a Resv.
        std::unique_ptr<ObjErrorSpec> error =
            table->ProcessReservation(*this, *filter, nullptr, label, id.IsPresent() ? &messageId : nullptr,
                                      refreshPeriod, labelChangeMarked, makeBeforeBreakDone, true);
        if (error) {
            if (!answering) answering = view.MakeMessage();
            if (answering) AnswerRefusedEntry(kind, *filter, label, *error, static_cast<Resv&>(*answering));
        }
    }
    if (!data.GetFilterIndexFlag() || data.GetFilterIndex() == 0) {
        AddStatistic(kStatResvsRx, 1);
    }
    return true;
}

void LSPClient::ProcessResv(EEventDataRSVP& data, Resv& resv)
{
    std::list<EmProto_EIPAddress> confirmations;
    const int kind = resv.GetFlowDescriptorKind();
    const bool processed = kind == WFFlowDescriptor::kKindFF || kind == WFFlowDescriptor::kKindSE;
    const bool accepted = ProcessReservationEntries(data, resv, true, &confirmations);
    if (!data.GetFilterIndexFlag() || data.GetFilterIndex() == 0) {
        AddStatistic(kStatResvsRx, 1);
    }
    if (processed && accepted && resv.GetResvConfirm() != nullptr) {
        SendResvConf(confirmations, resv);
    }
}

void LSPClient::ProcessResvTear(EEventDataRSVP& data, ReservationMessage& tear)
{
    ProcessReservationEntries(data, tear, false, nullptr);
    if (!data.GetFilterIndexFlag() || data.GetFilterIndex() == 0) {
        AddStatistic(kStatResvTearsRx, 1);
    }
}

void LSPClient::SendResvErr(const ObjStyle* style, const ObjNextHop* previousHop, const ObjErrorSpec& error,
                            const WFFlowDescriptor* flow, const ObjSession* session)
{
    ResvErr message;
    if (IsRefreshReductionOn()) {
        message.SetFlag(Message::kFlagRefreshReductionCapable);
    }
    message.SetSession(session);
    message.SetErrorSpec(error);
    if (style != nullptr) message.SetStyle(*style);
    message.SetRsvpHop(*BuildNextHop());
    if (flow != nullptr) message.SetFlowDescriptor(*flow);
    message.SetCustomObjects(GetTailRange().GetResvErrObjects());
    SendDescriptor toHop = m_session;
    if (previousHop != nullptr) {
        toHop.destination = previousHop->GetHopAddress();
    }
    SendMessage(message, &toHop, GetTxContext(), nullptr);
    if (IngressSenderTable* table = GetIngressTable()) {
        table->CountResvErrSent(*this);
    }
}

void LSPClient::SendResvConf(const std::list<EmProto_EIPAddress>& addresses, Resv& resv)
{
    ObjResvConfirm* confirm = resv.GetResvConfirm();
    if (confirm == nullptr) {
        return;
    }
    ResvConf message;
    if (IsRefreshReductionOn()) {
        message.SetFlag(Message::kFlagRefreshReductionCapable);
    }
    message.SetSession(resv.GetSession());
    if (resv.GetStyle() != nullptr) message.SetStyle(*resv.GetStyle());
    if (resv.GetFlowDescriptor() != nullptr) message.SetFlowDescriptor(*resv.GetFlowDescriptor());
    message.SetResvConfirm(*confirm);
    SendDescriptor to = m_session;
    to.routerAlert = true;
    if (GetTailRange().GetSessionType() == Tail::kSessionP2P) {
        to.destination = m_lookup.tunnelEndpoint;
    }
    for (const EmProto_EIPAddress& address : addresses) {
        ObjErrConfirmation error;
        error.SetErrorNode(address);
        message.SetErrorSpec(&error);
        to.source = address;
        SendMessage(message, &to, GetTxContext(), nullptr);
        if (IngressSenderTable* table = GetIngressTable()) {
            table->CountResvConfSent(*this);
        }
    }
}

void LSPClient::AckMessageId(const EEventDataMessageId& data)
{
    SendMessageIdAck(data, m_session, m_prefix + " ");
}

void LSPClient::ProcessResvBlob(const EmProto_EBlob& blob)
{
    std::unique_ptr<Message> message;
    Message::DecodeMessage(blob, 0, message, nullptr);
    if (message && message->GetType() == Message::kTypeResv) {
        EEventDataRSVP everyDescriptor;
        ProcessResv(everyDescriptor, static_cast<Resv&>(*message));
    }
}

void LSPClient::ProcessMessageIdNacks(Message& message)
{
    for (unsigned n = 0;; ++n) {
        ObjMessageIdAck* ack = message.GetMessageIdAck(n);
        if (ack == nullptr) {
            break;
        }
        if (ack->IsNack() && GetIngressTable() != nullptr) {
            GetIngressTable()->HandleNack(ack->GetMessageId());
        }
    }
}

}  // namespace ERSVP
