#include "eRSVPLSP.h"

#include <algorithm>
#include <cstdlib>

#include "eEngineEventData.h"
#include "eESData.h"
#include "eEventDataRSVP.h"
#include "eEventDataRSVPInterface.h"
#include "eEventGenerator.h"
#include "eRSVPConfigLists.h"
#include "eRSVPEgressReservationTable.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPLabelPool.h"
#include "eRSVPMessage.h"
#include "eRSVPMessageIdAck.h"
#include "eRSVPMessageView.h"
#include "eRSVPNeighborTxContext.h"
#include "eRSVPNeighborSharedFlags.h"
#include "eRSVPObjErrorSpec.h"
#include "eRSVPObjMessageId.h"
#include "eRSVPReceivedFields.h"
#include "eRSVPRefreshMessages.h"
#include "eTimerListEntry.h"
#include "eTrace.h"

namespace ERSVP {

LSP::LSP(const ERSVPConfigNeighborPair& pair, uint32_t tailRangeId, uint32_t index, const LSPWiring& wiring)
    : m_port(pair.GetPort()),
      m_statisticsFlag(pair.statisticsOn),
      m_services(wiring.services),
      m_trace(wiring.trace),
      m_index(index),
      m_labelPool(wiring.labelPool),
      m_txContext(wiring.txContext),
      m_copyPeerCapability(pair.GetLearnPeerRRCapable()),
      m_ingressTable(wiring.ingressTable),
      m_egressTable(wiring.egressTable)
{
    pair.CopyTailRange(tailRangeId, m_tailRange);
    m_keepsLearnedEntries = pair.GetKeepLabelHistory();
    pair.GetOurAddress(m_ourAddress);
    pair.GetNeighborAddress(m_neighborAddress);
    m_componentId = EmProto_EComponentId(std::vector<uint32_t>{pair.GetId(), tailRangeId, index});
    m_statisticsName = m_ourAddress.ToString() + "-" + m_neighborAddress.ToString();
}

LSP::~LSP() = default;

bool LSP::IsTraceEnabled(int level) const
{
    return m_trace != nullptr && m_trace->IsLevelEnabled(level);
}

void LSP::Trace(int level, const std::string& text) const
{
    if (IsTraceEnabled(level)) {
        m_trace->TraceString(level, text);
    }
}

bool LSP::HandleEvent(EStateMachineEvent& event)
{
    if (!m_restarting && IsTraceEnabled(8)) {
        Trace(8, "LSP processing event: " + event.ToString() + "\n");
    }
    EEventData* data = event.GetData();
    const uint16_t type = event.GetType();
    switch (type) {
    case kEventStart:
    case kEventStop:
    case kEventDelete:
    case kEventHeadRangeAdded:
    case kEventHeadRangeRemoved:
    case kEventLeafRangeAdded:
    case kEventLeafRangeRemoved:
    case kEventLeafRangeChanged:
    case kEventSourceToLeafAdded:
    case kEventSourceToLeafRemoved:
    case kEventReEvaluatePath:
    case kEventMakeBeforeBreak:
        return HandleConfigEvent(type, data);
    case kEventTimer:
        if (m_started && event.GetValue() != kTimerKindIgnored) {
            ProcessTimer(event);
        }
        return true;
    case kEventPacket:
        if (!m_restarting && m_started) {
            if (auto* rsvp = dynamic_cast<EEventDataRSVP*>(data)) {
                ProcessPacket(*rsvp);
            }
        }
        return true;
    case kEventAckMessageId:
        if (auto* id = dynamic_cast<EEventDataMessageId*>(data)) {
            AckMessageId(*id);
        }
        return true;
    case kEventInterfaceAnnounced:
        if (auto* announced = dynamic_cast<EEventDataRSVPInterface*>(data)) {
            Trace(7, announced->ToString());
            ENSMInterface interface;
            announced->GetInterface(interface);
            Start(interface.GetSystemIndex());
        }
        return true;
    case kEventScheduler:
        return ProcessESEvent(event);
    case kEventPcepTailRange:
    case kEventPcepLsp:
    case kEventIgnored46:
        return true;
    default:
        if (IsTraceEnabled(6)) {
            Trace(6, "LSP dropped event " + std::to_string(type) + " \n");
        }
        return true;
    }
}

bool LSP::HandleConfigEvent(uint16_t type, EEventData* data)
{
    const bool p2mp = m_tailRange.GetSessionType() == ERSVPConfigDestinationRange::kSessionP2MP;
    switch (type) {
    case kEventStart:
        if (auto* announced = dynamic_cast<EEventDataRSVPInterface*>(data)) {
            ENSMInterface interface;
            announced->GetInterface(interface);
            if (interface.GetSystemIndex() != -1) {
                Start(interface.GetSystemIndex());
            }
        }
        return true;
    case kEventStop:
        Stop(false, nullptr, 0);
        return true;
    case kEventDelete:
        return RemoveSelf();
    case kEventHeadRangeAdded:
        if (auto* e = dynamic_cast<EEventDataSenderRange*>(data); e && e->GetRange() != nullptr) {
            m_tailRange.ReplaceOrAddSenderRange(e->GetId(), *e->GetRange());
            if (const ERSVPConfigSenderRange* stored = m_tailRange.GetSenderRange(e->GetId())) {
                AddHeadRange(*stored, e->GetClient(), e->GetHasClient());
            }
        }
        return true;
    case kEventHeadRangeRemoved:
        if (auto* e = dynamic_cast<EEventDataSenderRange*>(data)) {
            RemoveHeadRange(e->GetId(), false, 0);
            m_tailRange.EraseSenderRange(e->GetId());
        }
        return true;
    case kEventLeafRangeAdded:
        if (auto* e = dynamic_cast<EEventDataTunnelLeafRange*>(data); e && p2mp && e->GetRange() != nullptr) {
            ERSVPConfigLists::ReplaceOrAdd(m_tailRange.GetLeafRanges(), e->GetId(), *e->GetRange());
            if (const ERSVPConfigTunnelLeafRange* stored = m_tailRange.GetLeafRanges().GetByID(e->GetId())) {
                AddLeafRange(*stored, e->GetClient(), e->GetHasClient());
                UpdateLeafRange(e->GetId(), stored->GetLeafFlag(), false, 0);
            }
        }
        return true;
    case kEventLeafRangeRemoved:
        if (auto* e = dynamic_cast<EEventDataTunnelLeafRange*>(data); e && p2mp) {
            RemoveLeafRange(e->GetId(), false, 0);
            UpdateLeafRange(e->GetId(), false, false, 0);
            m_tailRange.GetLeafRanges().EraseByID(e->GetId());
        }
        return true;
    case kEventLeafRangeChanged:
        if (auto* e = dynamic_cast<EEventDataTunnelLeafRange*>(data)) {
            if (e->GetRange() != nullptr && m_tailRange.GetLeafRanges().GetByID(e->GetId()) != nullptr) {
                UpdateLeafRange(e->GetId(), e->GetRange()->GetLeafFlag(), false, 0);
            }
        }
        return true;
    case kEventSourceToLeafAdded:
        if (auto* e = dynamic_cast<EEventDataS2LInfo*>(data); e && p2mp && e->GetItem() != nullptr) {
            if (ERSVPConfigSenderRange* head = m_tailRange.GetSenderRange(e->GetHeadRangeId())) {
                ERSVPConfigLists::ReplaceOrAdd(head->GetSourceToLeafs(), e->GetId(), *e->GetItem());
                UpdateSourceToLeaf(*head, e->GetItem()->GetLeafAddresses(), e->GetHasClient(), e->GetClient(),
                                   head->GetSourceToLeafs().GetByID(e->GetId()));
            }
        }
        return true;
    case kEventSourceToLeafRemoved:
        if (auto* e = dynamic_cast<EEventDataS2LInfo*>(data); e && p2mp) {
            ERSVPConfigSenderRange* head = m_tailRange.GetSenderRange(e->GetHeadRangeId());
            const ERSVPConfigSourceToLeaf* entry = head ? head->GetSourceToLeafs().GetByID(e->GetId()) : nullptr;
            if (entry != nullptr) {
                const EmProto_EIPAddressRange leaves = entry->GetLeafAddresses();
                head->GetSourceToLeafs().EraseByID(e->GetId());
                UpdateSourceToLeaf(*head, leaves, false, 0, nullptr);
            }
        }
        return true;
    case kEventReEvaluatePath:
        if (auto* e = dynamic_cast<EEventDataSenderRange*>(data)) {
            Trace(6, "LSP Received ReEvaluateRSVPPath request\n");
            ReEvaluatePath(e->GetId(), false, 0);
        }
        return true;
    case kEventMakeBeforeBreak:
        if (auto* e = dynamic_cast<EEventDataSenderRange*>(data)) {
            Trace(6, "LSP Received Make-before-break request\n");
            MakeBeforeBreak(e->GetId(), 0, 0, 0, false, 0, false);
        }
        return true;
    default:
        return true;
    }
}

bool LSP::RemoveSelf()
{
    DeleteForScheduler(false, nullptr, 0);
    return false;
}

void LSP::ProcessPacket(EEventDataRSVP& data)
{
    // The message is read where it was received. A Path or Resv that reads
    // in place goes to the LSP's field readers with no message made; any
    // other message, and a Path or Resv the readers do not take, is read as
    // the message of its type over the event's bytes, its objects decoded
    // as the handlers ask for them.
    const EmProto_EBlob& bytes = data.GetData();
    const MessageView view(bytes, 0);
    if (view.IsMessage() && view.ReadsInPlace() && !view.HasOverlongObject()) {
        if (view.GetType() == Message::kTypePath) {
            const PathFields path(view);
            if (path.IsValid()) {
                ReceiveInPlace(data, view, [&] {
                    return ProcessPathFields(data, path, data.GetTailAddress(), data.GetTunnelId());
                });
                return;
            }
        } else if (view.GetType() == Message::kTypeResv) {
            const ResvFields resv(view);
            if (resv.IsValid()) {
                ReceiveInPlace(data, view, [&] { return ProcessResvFields(data, resv); });
                return;
            }
        }
    }
    std::unique_ptr<Message> message = view.MakeMessage();
    if (!message) {
        return;
    }
    const uint8_t type = view.GetType();
    const bool sessionMessage = type >= Message::kTypePath && type <= Message::kTypeResvConf;
    if (message->IsValid()) {
        TraceMessage(m_trace, *message, bytes, true);
        NotePeerCapability(data, view);
        if (sessionMessage) {
            ProcessMessageIdAcks(*message);
            ProcessMessage(data, *message, data.GetTailAddress(), data.GetTunnelId(), data.GetSource(), false);
        }
        return;
    }
    TraceMessage(m_trace, *message, bytes, true);
    if (IsTraceEnabled(5)) {
        Trace(5, message->GetName() + " - Message Dropped. All Objects are not Valid.\n");
    }
    std::string text;
    if (message->HasUnknownClass()) {
        text = "Class " + std::to_string(message->GetUnknownClassNum()) + " Unknown.\n";
    } else if (message->HasUnknownCType()) {
        text = "C-Type " + std::to_string(message->GetUnknownCType()) + " Unknown for Class " +
               std::to_string(message->GetUnknownClassNum()) + ".\n";
    } else {
        return;
    }
    Trace(5, text);
    // RFC 2205, 3.10: the ingress or egress answers an unknown object of a
    // Path or Resv with a PathErr or ResvErr.
    if (type == Message::kTypePath || type == Message::kTypeResv) {
        ProcessMessage(data, *message, data.GetTailAddress(), data.GetTunnelId(), data.GetSource(), true);
    }
}

template <class Handle>
void LSP::ReceiveInPlace(EEventDataRSVP& data, const MessageView& view, Handle&& handle)
{
    // What a valid message goes through before its handler, in the order
    // the message read over the view goes through it; the trace alone
    // makes that message, to print it.
    if (m_trace != nullptr && m_trace->IsLevelEnabled(6)) {
        if (std::unique_ptr<Message> traced = view.MakeMessage()) TraceMessage(m_trace, *traced, view.GetBytes(), true);
    }
    NotePeerCapability(data, view);
    ProcessMessageIdAcks(view);
    if (!handle()) {
        std::unique_ptr<Message> message = view.MakeMessage();
        if (message) {
            ProcessMessage(data, *message, data.GetTailAddress(), data.GetTunnelId(), data.GetSource(), false);
        }
    }
}

void LSP::NotePeerCapability(EEventDataRSVP& data, const MessageView& view)
{
    const bool headerCapable = view.TestFlag(Message::kFlagRefreshReductionCapable);
    if (m_neighborFlags != nullptr) {
        const bool capable = headerCapable || data.GetRefreshReductionFlag() != 0;
        // RFC 2961, 2: a peer that stops setting the flag can no longer
        // take summary refreshes; the whole pair goes back to full ones.
        if (m_neighborFlags->SetPeerCapable(capable)) {
            if (m_ingressTable != nullptr) {
                m_ingressTable->StopRefreshReduction();
            }
            if (m_egressTable != nullptr) {
                m_egressTable->RestartRefresh();
            }
        }
    }
    if (m_copyPeerCapability && m_txContext != nullptr) {
        m_txContext->m_peerRefreshReductionCapable = headerCapable;
    }
}

bool LSP::ProcessPathFields(EEventDataRSVP&, const PathFields&, const EmProto_EIPAddress&, uint16_t)
{
    return false;
}

bool LSP::ProcessResvFields(EEventDataRSVP&, const ResvFields&)
{
    return false;
}

void LSP::ProcessMessageIdAcks(Message& message)
{
    unsigned n = 0;
    CountMessageIdAcks([&]() -> const ObjMessageIdAck* { return message.GetMessageIdAck(n++); });
}

void LSP::ProcessMessageIdAcks(const MessageView& view)
{
    // Each MESSAGE_ID_ACK record decoded as the message's getter decodes it
    // (C-Types other than ACK and NACK make no ack); most messages have none.
    const ObjectIndex& index = view.GetIndex();
    auto at = index.begin();
    std::unique_ptr<Object> held;
    CountMessageIdAcks([&]() -> const ObjMessageIdAck* {
        while (at != index.end()) {
            const IndexRecord& record = *at++;
            if (record.classNum != kClassMessageIdAck) continue;
            held = view.Decode(record);
            if (const auto* ack = dynamic_cast<const ObjMessageIdAck*>(held.get())) return ack;
        }
        return nullptr;
    });
}

template <class Next>
void LSP::CountMessageIdAcks(Next&& next)
{
    int acks = 0;
    int nacks = 0;
    for (;;) {
        const ObjMessageIdAck* ack = next();
        if (ack == nullptr) {
            break;
        }
        if (ack->GetCType() == ObjMessageIdAck::kCTypeAck) {
            ++acks;
        } else if (ack->GetCType() == ObjMessageIdAck::kCTypeNack) {
            ++nacks;
            const bool known = m_ingressTable != nullptr && m_ingressTable->HandleNack(ack->GetMessageId());
            if (!known && m_egressTable != nullptr) {
                m_egressTable->ResendResvForMessageId(ack->GetMessageId());
            }
        }
    }
    if (acks != 0) {
        AddStatistic(kStatAcksRx, acks);
        if (m_services != nullptr) {
            m_services->AddAggregateStatistic(kAggregateAcksRx, acks);
        }
    }
    if (nacks != 0) {
        AddStatistic(kStatNacksRx, nacks);
        if (m_services != nullptr) {
            m_services->AddAggregateStatistic(kAggregateNacksRx, nacks);
        }
    }
}

void LSP::Start(int systemInterfaceIndex)
{
    m_started = true;
    m_systemInterfaceIndex = systemInterfaceIndex;
}

void LSP::SendMessageIdAck(const EEventDataMessageId& data, const SendDescriptor& to, const std::string& prefix)
{
    if (!IsRefreshReductionActive()) {
        return;
    }
    Ack ack;
    std::string trace;
    BuildMessageIdAck(data, ack, trace);
    Trace(5, prefix + trace);
    AddStatistic(kStatAcksTx, 1);
    if (GetServices() != nullptr) {
        GetServices()->AddAggregateStatistic(kAggregateAcksTx, 1);
    }
    SendMessage(ack, &to, GetTxContext(), nullptr);
}

uint32_t LSP::StateLifetime(uint16_t keepMultiplier, uint32_t refreshPeriodMs)
{
    // (K + 0.5) x 1.5 x R = (2K + 1) x 3R / 4, exact in 64 bits (below
    // 2^17 x 3 x 2^32); the division truncates as the rule does. R is the
    // peer's: held at what a timer can measure, a large R keeps its state
    // that long instead of wrapping into a lifetime near 0.
    const uint64_t lifetime = (2 * uint64_t{keepMultiplier} + 1) * 3 * refreshPeriodMs / 4;
    return static_cast<uint32_t>(std::min<uint64_t>(lifetime, kMaxStateLifetimeMs));
}

bool LSP::AnswerRepeatedStart()
{
    if (!m_started) {
        return false;
    }
    if (m_pendingReply && m_services != nullptr) {
        m_services->CompleteScheduledRequest(m_pendingReply->path, m_pendingReply->instance, 0,
                                             "State Machine Already Running", false);
    }
    m_pendingReply.reset();
    return true;
}

void LSP::CompletePendingStart()
{
    if (m_pendingReply && m_services != nullptr) {
        m_services->CompleteScheduledRequest(m_pendingReply->path, m_pendingReply->instance, 0, "", false);
    }
    m_pendingReply.reset();
}

void LSP::HoldTxContext(const std::string& prefix)
{
    if (m_txContext != nullptr) {
        m_txContext->AddReference();
    }
    Trace(5, prefix + "Destination machine created\n");
}

void LSP::ReleaseTxContext(const std::string& prefix)
{
    if (m_txContext != nullptr) {
        if (m_services != nullptr) {
            m_services->ReleaseTransmitQueue(m_txContext);
        } else {
            m_txContext->Release();
        }
    }
    Trace(5, prefix + "Destination machine destroyed\n");
}

std::unique_ptr<ObjErrorSpec> LSP::BuildUnknownObjectError(uint8_t code, uint8_t classNum, uint8_t cType) const
{
    std::unique_ptr<ObjErrorSpec> error;
    if (code == ObjErrorSpec::kCodeUnknownObjectCType) {
        error = std::make_unique<ObjErrUnknownObjectCType>(classNum, cType);
    } else {
        error = std::make_unique<ObjErrUnknownObjectClass>(classNum, cType);
    }
    error->SetErrorNode(m_ourAddress);
    return error;
}

void LSP::Stop(bool, const EmProto_EComponentId*, uint32_t)
{
    m_started = false;
}

void LSP::ProcessTimer(EStateMachineEvent&) {}
void LSP::ProcessMessageIdNacks(Message&) {}
void LSP::AckMessageId(const EEventDataMessageId&) {}
void LSP::AddHeadRange(const ERSVPConfigSenderRange&, uint32_t, bool) {}
void LSP::RemoveHeadRange(uint32_t, bool, uint32_t) {}
void LSP::AddLeafRange(const ERSVPConfigTunnelLeafRange&, uint32_t, bool) {}
void LSP::RemoveLeafRange(uint32_t, bool, uint32_t) {}
void LSP::UpdateSourceToLeaf(const ERSVPConfigSenderRange&, const EmProto_EIPAddressRange&, bool, uint32_t,
                             const ERSVPConfigSourceToLeaf*)
{
}
void LSP::UpdateLeafRange(uint32_t, bool, bool, uint32_t) {}
void LSP::ReEvaluatePath(uint32_t, bool, uint32_t) {}
void LSP::MakeBeforeBreak(uint32_t, uint32_t, uint32_t, uint32_t, bool, uint32_t, bool) {}
bool LSP::ProcessESEvent(EStateMachineEvent& event)
{
    Trace(6, "EventScheduler Event Received for RSVP LSP\n");
    const auto* data = dynamic_cast<const EEventDataEventScheduler*>(event.GetData());
    if (data == nullptr) {
        return true;
    }
    const EmProto_EESData request = data->request;
    const EmProto_EComponentId& target = data->target;
    const bool reply = (request.flag & EmProto_EESData::kFlagBlocking) != 0;
    const uint32_t instance = request.instance;
    switch (request.event) {
    case 9: ESGraftEgressSubLsp(instance, reply, target); break;
    case 10: ESPruneIngressSubLsp(instance, reply, target); break;
    case 11: ESPruneEgressSubLsp(instance, reply, target); break;
    case 12: ESInitiateMakeBeforeBreak(instance, reply, target); break;
    case 13:
    case 25:
    case 26: ESCompleteMakeBeforeBreak(instance, reply, target, request.event); break;
    case 14: ESInitiatePathReOptimization(instance, reply, target); break;
    case 16: ESDeactivateNeighborPair(instance, reply, target); return false;
    case 18: ESDeactivateTailRange(instance, reply, target); return false;
    case 20: ESDeactivateHeadRange(instance, reply, target); break;
    case 22: ESDeactivateHeadToLeafRange(instance, reply, target); break;
    case 27: ProcessResvBlob(request.data); break;
    default: break;
    }
    return true;
}

void LSP::ESGraftEgressSubLsp(uint32_t, bool, const EmProto_EComponentId&) {}
void LSP::ESPruneIngressSubLsp(uint32_t, bool, const EmProto_EComponentId&) {}
void LSP::ESPruneEgressSubLsp(uint32_t, bool, const EmProto_EComponentId&) {}
void LSP::ESInitiateMakeBeforeBreak(uint32_t, bool, const EmProto_EComponentId&) {}
void LSP::ESCompleteMakeBeforeBreak(uint32_t, bool, const EmProto_EComponentId&, uint32_t) {}
void LSP::ESInitiatePathReOptimization(uint32_t, bool, const EmProto_EComponentId&) {}
void LSP::ESDeactivateHeadRange(uint32_t, bool, const EmProto_EComponentId&) {}
void LSP::ESDeactivateHeadToLeafRange(uint32_t, bool, const EmProto_EComponentId&) {}
void LSP::ProcessResvBlob(const EmProto_EBlob&) {}

void LSP::ESDeactivateTailRange(uint32_t instance, bool reply, const EmProto_EComponentId& target)
{
    Trace(6, "ES Event: Deactivate tunnel tail range: " + target.ToString() + "\n");
    DeleteForScheduler(reply, &target, instance);
}

void LSP::ESDeactivateNeighborPair(uint32_t instance, bool reply, const EmProto_EComponentId& target)
{
    DeleteForScheduler(false, nullptr, 0);
    if (reply) {
        CompleteRequest(target, instance, 0, "");
    }
}

void LSP::DeleteForScheduler(bool reply, const EmProto_EComponentId* target, uint32_t instance)
{
    Remove(reply, target, instance);
    if (m_services != nullptr) {
        m_services->DeleteTailRangeListener(m_componentId.GetId(0), m_componentId.GetId(1),
                                            m_componentId.GetId(2));
    }
    UnbindSocket();
    if (EListenerToken* token = GetToken()) {
        token->Invalidate();
    }
}

void LSP::CompleteRequest(const EmProto_EComponentId& target, uint32_t instance, int result,
                          const std::string& text)
{
    if (m_services != nullptr) {
        m_services->CompleteScheduledRequest(MakeSendRequest(target, instance, 0)->path, instance, result, text,
                                             false);
    }
}

bool LSP::IsRefreshReductionOn()
{
    return m_neighborFlags != nullptr && m_neighborFlags->IsRefreshReductionEnabled();
}

bool LSP::IsRefreshReductionActive()
{
    return m_neighborFlags != nullptr && m_neighborFlags->IsRefreshReductionEnabled() &&
           m_neighborFlags->IsPeerCapable();
}

void LSP::BindSocket(const SendDescriptor& descriptor)
{
    if (m_services != nullptr) {
        m_services->RegisterSocket(this, descriptor);
    }
}

void LSP::UnbindSocket()
{
    if (m_services != nullptr) {
        m_services->UnregisterSocket(this);
    }
}

void LSP::SendBlob(const EmProto_EBlob& packet, const SendDescriptor* descriptor,
                   NeighborTxContext* context, SendRequest* record)
{
    if (m_services == nullptr || m_services->IsSignallingDisabled()) {
        delete record;
        return;
    }
    m_services->QueueMessage(packet, this, context, descriptor, record);
}

void LSP::SendMessage(Message& message, const SendDescriptor* descriptor,
                      NeighborTxContext* context, SendRequest* record)
{
    if (m_services == nullptr || m_services->IsSignallingDisabled()) {
        delete record;
        return;
    }
    EmProto_EBlob bytes;
    if (message.Encode(bytes, 0) == 0) {
        // A mandatory object is missing: nothing that could be sent.
        delete record;
        return;
    }
    TraceMessage(m_trace, message, bytes, false);
    SendBlob(bytes, descriptor, context, record);
}

void LSP::SendMessageWithReply(Message& message, const SendDescriptor* descriptor,
                               NeighborTxContext* context, const EmProto_EComponentId& path, uint32_t instance,
                               bool withRecord)
{
    SendRequest* record = nullptr;
    if (withRecord) {
        record = MakeSendRequest(path, instance, SendRequest::kReport).release();
    }
    SendMessage(message, descriptor, context, record);
}

void LSP::StartTimer(EEventListener* listener, EEventIsValidObject** handle, int kind, uint32_t ms,
                     EEventData* data, int priority)
{
    if (m_eventGenerator == nullptr || listener == nullptr) {
        delete data;
        return;
    }
    auto* entry = new EmProto_ETimerListEntry(listener->GetEventKey(2), listener, static_cast<uint32_t>(kind),
                                              static_cast<int>(ms), data, priority);
    if (m_eventGenerator->GetTimerEventsGenerator().ScheduleTimer(handle, entry) != 0) {
        entry->DestroyPayload();
        delete entry;
    }
}

void LSP::CancelTimer(EEventIsValidObject** handle)
{
    if (m_eventGenerator != nullptr) {
        m_eventGenerator->GetTimerEventsGenerator().CancelTimer(handle);
    }
}

uint32_t LSP::JitteredRefreshInterval(uint32_t periodMs)
{
    // Below 1000 ms the cap R/4 + R - 1000 falls to 0..248 ms (0 a timer
    // that never fires): such periods refresh as a period of 1000 ms does.
    if (periodMs >= 800 && periodMs < 1000) {
        periodMs = 1000;
    }
    const uint32_t m = periodMs > 1000 ? periodMs : 1000;
    const uint32_t x = static_cast<uint32_t>(std::rand()) % m + m / 2;
    const uint32_t cap = periodMs / 4 + periodMs - 1000;
    return x < cap ? x : cap;
}

int LSP::AddStatistic(int index, int delta)
{
    if (m_services == nullptr || index < 0 || index > kStatLast) {
        return 0;
    }
    return m_services->AddNeighborStatistic(m_statisticsName, index, delta) ? delta : 0;
}

bool LSP::AllocateLabel(uint32_t& label)
{
    if (m_tailRange.GetUseFixedLabel()) {
        label = m_tailRange.GetFixedLabel();
        return true;
    }
    return m_labelPool != nullptr && m_labelPool->Allocate(label);
}

void LSP::ReleaseLabel(uint32_t label)
{
    if (!m_tailRange.GetUseFixedLabel() && m_labelPool != nullptr) {
        m_labelPool->Release(label);
    }
}

bool LSP::AllocateSharedEgressLabel(const EmProto_EIPAddress& sender, const EmProto_EIPAddress& tail,
                                    uint16_t lspId, uint16_t tunnelId, uint32_t& label)
{
    if (m_tailRange.GetUseFixedLabel()) {
        label = m_tailRange.GetFixedLabel();
        return true;
    }
    if (m_services == nullptr || m_labelPool == nullptr) {
        return false;
    }
    SharedEgressLabels& shared = m_services->GetSharedEgressLabels();
    EmProto_EAutoLock hold(shared.lock);
    const EgressLSPUniqueLabelKey key{sender, tail, lspId, tunnelId};
    auto it = shared.entries.find(key);
    if (it != shared.entries.end()) {
        ++it->second.references;
        label = it->second.label;
        return true;
    }
    if (!m_labelPool->Allocate(label)) {
        return false;
    }
    shared.entries.emplace(key, SharedEgressLabels::Entry{label, 1});
    return true;
}

void LSP::ReleaseSharedEgressLabel(const EmProto_EIPAddress& sender, const EmProto_EIPAddress& tail,
                                   uint16_t lspId, uint16_t tunnelId)
{
    if (m_tailRange.GetUseFixedLabel() || m_services == nullptr || m_labelPool == nullptr) {
        return;
    }
    SharedEgressLabels& shared = m_services->GetSharedEgressLabels();
    EmProto_EAutoLock hold(shared.lock);
    auto it = shared.entries.find(EgressLSPUniqueLabelKey{sender, tail, lspId, tunnelId});
    if (it == shared.entries.end()) {
        return;
    }
    if (it->second.references <= 1) {
        m_labelPool->Release(it->second.label);
        shared.entries.erase(it);
    } else {
        --it->second.references;
    }
}

std::string LSP::DescribeDestination() const
{
    std::string text = "Dst: ";
    const int32_t index = static_cast<int32_t>(m_index);
    EmProto_EIPAddress address;
    switch (m_tailRange.GetSessionType()) {
    case ERSVPConfigDestinationRange::kSessionIPv4: {
        uint16_t port = 0;
        uint8_t protocol = 0;
        if (m_tailRange.GetDestinationAddress(index, address) && m_tailRange.GetDestinationPort(index, port) &&
            m_tailRange.GetProtocolId(index, protocol)) {
            text += "L " + address.ToString() + ":" + std::to_string(port) + ":" + std::to_string(protocol);
        }
        break;
    }
    case ERSVPConfigDestinationRange::kSessionP2P:
    case ERSVPConfigDestinationRange::kSessionP2MP: {
        uint16_t tunnelId = 0;
        if (m_tailRange.GetDestinationAddress(index, address) && m_tailRange.GetTunnelId(index, tunnelId)) {
            text += m_tailRange.GetSessionType() == ERSVPConfigDestinationRange::kSessionP2P ? "T" : "P2MP ID:";
            text += address.ToString() + ":" + (tunnelId == 0 ? std::string("*") : std::to_string(tunnelId));
        }
        break;
    }
    default:
        text += "invalid";
        break;
    }
    return text;
}

std::string LSP::DescribeSource(const ERSVPConfigSenderRange& range, int senderIndex, bool alternateLspId) const
{
    std::string text = "Src: ";
    const int32_t type = m_tailRange.GetSessionType();
    if (type < ERSVPConfigDestinationRange::kSessionIPv4 || type > ERSVPConfigDestinationRange::kSessionP2MP) {
        return text;
    }
    EmProto_EIPAddress source;
    uint16_t lspId = 0;
    if (!range.GetSourceAddress(senderIndex, source) || !range.GetLspId(senderIndex, lspId, alternateLspId)) {
        return text + "invalid";
    }
    // The head range numbers the senders of a plain session with the same
    // field: there it is their source port.
    if (type == ERSVPConfigDestinationRange::kSessionP2MP) {
        text += "P2MP:";
    }
    return text + source.ToString() + ":" + std::to_string(lspId);
}

std::string TextOfEncoded(const EmProto_EBlob& bytes)
{
    std::unique_ptr<Message> message;
    Message::DecodeMessage(bytes, 0, message, nullptr);
    return message ? message->ToString() : std::string();
}

void TraceMessage(EmProto_ETrace* trace, Message& message, const EmProto_EBlob& bytes, bool receiving)
{
    if (trace == nullptr) {
        return;
    }
    const char* verb = receiving ? "Receiving " : "Sending ";
    if (message.GetType() == Message::kTypeHello) {
        if (trace->IsLevelEnabled(8)) {
            trace->TraceString(8, std::string(verb) + "Hello:\n" + message.ToString() + "Raw Data: " +
                                      bytes.ToHexString() + "\n\n");
        }
        return;
    }
    if (!trace->IsLevelEnabled(6)) {
        return;
    }
    std::string text = verb + message.GetName();
    if (trace->IsLevelEnabled(7)) {
        text += ":\n" + message.ToString();
    }
    if (trace->IsLevelEnabled(8)) {
        text += "Raw Data: " + bytes.ToHexString() + "\n";
    }
    trace->TraceString(6, text + "\n");
}

}  // namespace ERSVP
