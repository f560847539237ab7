// ERSVP::LSP: one emulated LSP end point of one destination of a tail range
// of a neighbour pair, the base of the ingress (LSPClient) and egress
// (LSPServer) LSPs. It takes every event on a dispatcher thread of the
// handler's event generator, turns configuration events into edits of its
// own tail range copy, decodes received RSVP packets (reporting unknown
// objects), counts MESSAGE_ID_ACKs, and offers what both sides share:
// timers, sending, labels, statistics and trace texts.
//
// The dispatcher hands one LSP one event at a time, so the members here
// carry no lock; everything shared per neighbour pair has its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "eBlob.h"
#include "eComponentId.h"
#include "eEventListener.h"
#include "eIPAddress.h"
#include "eRSVPConfigDestinationRange.h"
#include "eRSVPConfigNeighborPair.h"
#include "eRSVPEngineEvents.h"
#include "eRSVPEngineSendRequest.h"
#include "eRSVPNeighborStatistic.h"
#include "eRSVPSendDescriptor.h"

class EEventGenerator;
class EEventDataRSVP;
class EEventIsValidObject;
class EmProto_ETrace;
class EEventDataEventScheduler;

namespace ERSVP {

class EgressReservationTable;
class FFFlowDescriptor;
class HandlerServices;
class ObjAdSpec;
class ObjDetour;
class ObjErrorSpec;
class ObjExplicitRoute;
class ObjFastReroute;
class ObjFilterSpec;
class ObjIntServSenderTSpec;
class ObjNextHop;
class ObjP2MPSERO;
class ObjRecordRoute;
class ObjResvConfirm;
class ObjS2LSubLsp;
class ObjSenderTemplate;
class ObjSession;
class ObjSessionAttributeLSPTunnel;
class ObjStyle;
class S2LSubLspFlowDescriptorList;
class WFFlowDescriptor;
class IngressSenderTable;
class LabelPool;
class Message;
class MessageView;
class PathFields;
class ResvFields;
class NeighborSharedFlags;
class NeighborTxContext;

// Counters of the port's aggregated RSVP-TE node.
enum AggregateStatistic : int {
    kAggregateIngressLspsConfigured = 0,
    kAggregateIngressLspsUp = 1,
    kAggregateEgressLspsUp = 2,
    kAggregateSessionFlaps = 3,
    kAggregateRateControlBlocked = 4,
    kAggregatePathsTx = 16,
    kAggregateResvsRx = 18,
    kAggregateResvErrsTx = 20,
    kAggregateResvConfsTx = 22,
    kAggregatePathsWithRecoveryLabelTx = 24,
    kAggregatePathErrsRx = 25,
    kAggregateAcksTx = 30,
    kAggregateAcksRx = 31,
    kAggregateNacksRx = 33,
    kAggregateDownState = 40,
    kAggregatePathSentState = 41,
    kAggregateUpState = 42,
    kAggregateIngressSubLspsConfigured = 43,
    kAggregatePathReEvaluationRequestsTx = 47,
};

// Entries of the handler's statistic list.
constexpr int kStatListIngressLspsConfigured = 24;
constexpr int kStatListIngressSubLspsConfigured = 28;
constexpr int kStatListIngressLspsUp = 25;
constexpr int kStatListEgressLspsUp = 26;
constexpr int kStatListSessionFlaps = 27;
constexpr int kStatListIngressSubLspsUp = 29;
constexpr int kStatListEgressSubLspsUp = 30;

// What a constructor is wired with; the handler owns all of it.
struct LSPWiring {
    EmProto_ETrace* trace = nullptr;
    LabelPool* labelPool = nullptr;
    IngressSenderTable* ingressTable = nullptr;
    EgressReservationTable* egressTable = nullptr;
    NeighborTxContext* txContext = nullptr;
    HandlerServices* services = nullptr;
};

class LSP : public EEventListener {
public:
    LSP(const ERSVPConfigNeighborPair& pair, uint32_t tailRangeId, uint32_t index, const LSPWiring& wiring);
    ~LSP() override;

    // The event entry; false once the LSP is removed (event 7).
    bool HandleEvent(EStateMachineEvent& event);
    bool ProcessEvent(EStateMachineEvent& event) override { return HandleEvent(event); }
    // The LSP itself for levels 0 to 2; the handler keys its events and
    // timers with level 2.
    void* GetEventKey(uint32_t level) override { return level <= 2 ? this : nullptr; }

    virtual void Start(int systemInterfaceIndex);
    virtual void Stop(bool reply, const EmProto_EComponentId* path, uint32_t instance);
    virtual void Remove(bool reply, const EmProto_EComponentId* path, uint32_t instance) = 0;
    virtual void ProcessTimer(EStateMachineEvent& event);
    virtual void ProcessMessage(EEventDataRSVP& data, Message& message, const EmProto_EIPAddress& tailAddress,
                                uint16_t tunnelId, const EmProto_EIPAddress& sourceAddress,
                                bool objectsInvalid) = 0;
    // A received Path or Resv that reads in place, read through its field
    // readers with no message made; false hands it to ProcessMessage as a
    // message made over the same view. The LSP kinds that read them in
    // place say so; by default none does.
    virtual bool ProcessPathFields(EEventDataRSVP& data, const PathFields& path, const EmProto_EIPAddress& tailAddress,
                                   uint16_t tunnelId);
    virtual bool ProcessResvFields(EEventDataRSVP& data, const ResvFields& resv);
    // Nothing calls it: received NACKs go through ProcessMessageIdAcks.
    virtual void ProcessMessageIdNacks(Message& message);
    virtual void AckMessageId(const EEventDataMessageId& data);
    virtual void AddHeadRange(const ERSVPConfigSenderRange& range, uint32_t instance, bool reply);
    virtual void RemoveHeadRange(uint32_t headRangeId, bool reply, uint32_t instance);
    virtual void AddLeafRange(const ERSVPConfigTunnelLeafRange& range, uint32_t instance, bool reply);
    virtual void RemoveLeafRange(uint32_t leafRangeId, bool reply, uint32_t instance);
    virtual void UpdateSourceToLeaf(const ERSVPConfigSenderRange& range, const EmProto_EIPAddressRange& leaves,
                                    bool reply, uint32_t instance, const ERSVPConfigSourceToLeaf* entry);
    virtual void UpdateLeafRange(uint32_t leafRangeId, bool prune, bool reply, uint32_t instance);
    virtual void ReEvaluatePath(uint32_t headRangeId, bool reply, uint32_t instance);
    virtual void MakeBeforeBreak(uint32_t headRangeId, uint32_t a, uint32_t b, uint32_t c, bool reply,
                                 uint32_t instance, bool deferReply);
    // Event-scheduler requests; the result goes back to the dispatcher:
    // false once the LSP has deleted itself (kinds 16 and 18).
    virtual bool ProcessESEvent(EStateMachineEvent& event);
    // The requests by kind: (request instance, reply wanted, target id).
    virtual void ESGraftEgressSubLsp(uint32_t instance, bool reply, const EmProto_EComponentId& target);
    virtual void ESPruneIngressSubLsp(uint32_t instance, bool reply, const EmProto_EComponentId& target);
    virtual void ESPruneEgressSubLsp(uint32_t instance, bool reply, const EmProto_EComponentId& target);
    virtual void ESInitiateMakeBeforeBreak(uint32_t instance, bool reply, const EmProto_EComponentId& target);
    virtual void ESCompleteMakeBeforeBreak(uint32_t instance, bool reply, const EmProto_EComponentId& target,
                                           uint32_t kind);
    virtual void ESInitiatePathReOptimization(uint32_t instance, bool reply, const EmProto_EComponentId& target);
    virtual void ESDeactivateTailRange(uint32_t instance, bool reply, const EmProto_EComponentId& target);
    virtual void ESDeactivateHeadRange(uint32_t instance, bool reply, const EmProto_EComponentId& target);
    virtual void ESDeactivateNeighborPair(uint32_t instance, bool reply, const EmProto_EComponentId& target);
    virtual void ESDeactivateHeadToLeafRange(uint32_t instance, bool reply, const EmProto_EComponentId& target);
    virtual void ProcessResvBlob(const EmProto_EBlob& blob);

    // Wiring after construction.
    void SetEventGenerator(EEventGenerator* generator) { m_eventGenerator = generator; }
    void SetNeighborState(NeighborSharedFlags* flags) { m_neighborFlags = flags; }

    const EmProto_EComponentId& GetComponentId() const { return m_componentId; }
    const EmProto_EIPAddress& GetOurAddress() const { return m_ourAddress; }
    const EmProto_EIPAddress& GetNeighborAddress() const { return m_neighborAddress; }
    const ERSVPConfigDestinationRange& GetTailRange() const { return m_tailRange; }
    uint32_t GetIndex() const { return m_index; }
    std::string GetName() const { return m_statisticsName; }
    bool IsStarted() const { return m_started; }
    // The pair keeps the label records of reservations that went down.
    bool KeepsLearnedEntries() const { return m_keepsLearnedEntries; }
    int GetSystemInterfaceIndex() const { return m_systemInterfaceIndex; }
    bool IsRefreshReductionOn();
    bool IsRefreshReductionActive();
    void SetRestarting(bool on) { m_restarting = on; }
    bool IsRestarting() const { return m_restarting; }

    // Sending; all of it is silent without the services or while the
    // handler has signalling disabled.
    void BindSocket(const SendDescriptor& descriptor);
    void UnbindSocket();
    void SendBlob(const EmProto_EBlob& packet, const SendDescriptor* descriptor,
                  NeighborTxContext* context, SendRequest* record);
    void SendMessage(Message& message, const SendDescriptor* descriptor,
                     NeighborTxContext* context, SendRequest* record);
    void SendMessageWithReply(Message& message, const SendDescriptor* descriptor,
                              NeighborTxContext* context, const EmProto_EComponentId& path, uint32_t instance,
                              bool withRecord);

    // One-shot timers on the event generator's timer thread; they come back
    // as type 8 events whose value is the kind.
    void StartTimer(EEventListener* listener, EEventIsValidObject** handle, int kind, uint32_t ms,
                    EEventData* data, int priority);
    void CancelTimer(EEventIsValidObject** handle);

    // Refresh interval drawn around a refresh period (RFC 2205, 3.7: the
    // interval is chosen at random from [0.5R, 1.5R]).
    static uint32_t JitteredRefreshInterval(uint32_t periodMs);
    // RFC 2205, 3.7: state lives (K + 0.5) x 1.5 x R without a refresh,
    // truncated to whole milliseconds, and at most kMaxStateLifetimeMs.
    static uint32_t StateLifetime(uint16_t keepMultiplier, uint32_t refreshPeriodMs);
    // The longest a timer measures: its expiry is compared by the sign of a
    // 32-bit difference (about 24.8 days).
    static constexpr uint32_t kMaxStateLifetimeMs = 0x7FFFFFFF;

    int AddStatistic(int index, int delta);

    bool AllocateLabel(uint32_t& label);
    void ReleaseLabel(uint32_t label);
    bool AllocateSharedEgressLabel(const EmProto_EIPAddress& sender, const EmProto_EIPAddress& tail, uint16_t lspId,
                                   uint16_t tunnelId, uint32_t& label);
    void ReleaseSharedEgressLabel(const EmProto_EIPAddress& sender, const EmProto_EIPAddress& tail,
                                  uint16_t lspId, uint16_t tunnelId);

    // The objects of this LSP's messages, from its tail range copy: each a
    // new object, or null when the configuration calls for none or a
    // lookup by index fails.
    std::unique_ptr<ObjSession> BuildSession() const;
    std::unique_ptr<ObjSession> BuildSessionForSender(const ERSVPConfigSenderRange& range, int senderIndex) const;
    std::unique_ptr<ObjSenderTemplate> BuildSenderTemplate(const ERSVPConfigSenderRange& range, int senderIndex,
                                                           bool alternateLspId, uint16_t subGroupId);
    std::unique_ptr<ObjIntServSenderTSpec> BuildSenderTSpec(const ERSVPConfigSenderRange& range) const;
    std::unique_ptr<ObjAdSpec> BuildAdSpec(const ERSVPConfigSenderRange& range) const;
    std::unique_ptr<ObjSessionAttributeLSPTunnel> BuildSessionAttribute(const ERSVPConfigSenderRange& range,
                                                                        int senderIndex, bool reEvaluation,
                                                                        const EmProto_EIPAddress& leaf) const;
    std::unique_ptr<ObjNextHop> BuildNextHop() const;
    std::unique_ptr<ObjRecordRoute> BuildPathRecordRoute(const ERSVPConfigSenderRange& range, int senderIndex) const;
    std::unique_ptr<ObjExplicitRoute> BuildExplicitRoute() const;
    std::unique_ptr<ObjExplicitRoute> BuildSubLspExplicitRoute(const ERSVPConfigSourceToLeaf& entry,
                                                               const EmProto_EIPAddress& leaf) const;
    std::unique_ptr<ObjP2MPSERO> BuildSecondaryExplicitRoute(const ERSVPConfigSourceToLeaf& entry,
                                                             const EmProto_EIPAddress& leaf) const;
    std::unique_ptr<ObjS2LSubLsp> BuildS2LSubLsp(const EmProto_EIPAddress& leaf) const;
    std::unique_ptr<ObjFastReroute> BuildFastReroute(const ERSVPConfigSenderRange& range) const;
    std::unique_ptr<ObjDetour> BuildDetour(const ERSVPConfigSenderRange& range) const;
    std::unique_ptr<ObjStyle> BuildStyle(bool seStyleDesired) const;
    std::unique_ptr<ObjResvConfirm> BuildResvConfirm() const;
    std::unique_ptr<WFFlowDescriptor> BuildTearFlowDescriptor(const ObjFilterSpec& filter,
                                                              const S2LSubLspFlowDescriptorList* subLsps) const;

    std::string DescribeDestination() const;
    std::string DescribeSource(const ERSVPConfigSenderRange& range, int senderIndex, bool alternateLspId) const;

    uint16_t GetLastLspId() const { return m_lastLspId; }
    void SetLastLspId(uint16_t id) { m_lastLspId = id; }
    EmProto_ETrace* GetTrace() const { return m_trace; }
    HandlerServices* GetServices() const { return m_services; }
    NeighborTxContext* GetTxContext() const { return m_txContext; }
    IngressSenderTable* GetIngressTable() const { return m_ingressTable; }
    EgressReservationTable* GetEgressTable() const { return m_egressTable; }
    LabelPool* GetLabelPool() const { return m_labelPool; }
    EPort* GetPort() const { return m_port; }
    bool GetStatisticsFlag() const { return m_statisticsFlag; }
    ERSVPConfigDestinationRange& EditTailRange() { return m_tailRange; }

protected:
    bool HandleConfigEvent(uint16_t type, EEventData* data);
    void ProcessPacket(EEventDataRSVP& data);
    // A valid Path or Resv read in place: traced, its header's refresh
    // reduction flag noted, its acks counted, then `handle` (false: handed
    // to ProcessMessage as the message made over the view).
    template <class Handle>
    void ReceiveInPlace(EEventDataRSVP& data, const MessageView& view, Handle&& handle);
    // The peer's refresh reduction capability from a valid message's header.
    void NotePeerCapability(EEventDataRSVP& data, const MessageView& view);
    void ProcessMessageIdAcks(Message& message);
    // The same for the MESSAGE_ID_ACKs of a message read in place.
    void ProcessMessageIdAcks(const MessageView& view);
    // The acks and NACKs handed out one by one by `next` (null at the end).
    template <class Next>
    void CountMessageIdAcks(Next&& next);
    void Trace(int level, const std::string& text) const;
    bool IsTraceEnabled(int level) const;

    // RFC 2961, 4.4: an Ack of a MESSAGE_ID that asked for one, only while
    // refresh reduction is active with the neighbour.
    void SendMessageIdAck(const EEventDataMessageId& data, const SendDescriptor& to, const std::string& prefix);
    // A Start of a started LSP only answers the pending request; true then.
    bool AnswerRepeatedStart();
    // The pending request of the first Start is answered with success.
    void CompletePendingStart();
    // The LSP holds one reference of the pair's transmit context for its
    // lifetime; both trace under the prefix.
    void HoldTxContext(const std::string& prefix);
    void ReleaseTxContext(const std::string& prefix);
    // RFC 2205, appendix B: error codes 13 and 14 carry the offending class
    // number and C-Type; the error node is our address.
    std::unique_ptr<ObjErrorSpec> BuildUnknownObjectError(uint8_t code, uint8_t classNum, uint8_t cType) const;

    std::unique_ptr<SendRequest> m_pendingReply;  // egress: waits for the start

    // An event-scheduler request answered: result 0 or -1, a text or none.
    void CompleteRequest(const EmProto_EComponentId& target, uint32_t instance, int result,
                         const std::string& text);
    // Removal, the handler's listener gone and no further event: the end
    // of a tail range or neighbour pair deactivation.
    void DeleteForScheduler(bool reply, const EmProto_EComponentId* target, uint32_t instance);

private:
    bool RemoveSelf();
    // The sub-LSP route steps shared by the ERO and the SERO of an entry.
    void FillSubLspRoute(ObjExplicitRoute& route, const ERSVPConfigSourceToLeaf& entry,
                         const EmProto_EIPAddress& leaf) const;

    EPort* m_port;
    bool m_statisticsFlag;
    uint16_t m_lastLspId = 0;
    HandlerServices* m_services;
    EmProto_ETrace* m_trace;
    ERSVPConfigDestinationRange m_tailRange;
    uint32_t m_index;
    bool m_restarting = false;  // written by the tables under their lock; a plain byte
    EEventGenerator* m_eventGenerator = nullptr;
    LabelPool* m_labelPool;
    EmProto_EIPAddress m_ourAddress;
    EmProto_EIPAddress m_neighborAddress;
    EmProto_EComponentId m_componentId;
    NeighborSharedFlags* m_neighborFlags = nullptr;
    std::string m_statisticsName;
    bool m_started = false;
    bool m_keepsLearnedEntries = false;
    NeighborTxContext* m_txContext;
    bool m_copyPeerCapability;
    IngressSenderTable* m_ingressTable;
    EgressReservationTable* m_egressTable;
    int m_systemInterfaceIndex = 0;
};

// Traces a message sent or received: its name at level 6, its text at 7,
// its bytes at 8; a Hello only at level 8.
void TraceMessage(EmProto_ETrace* trace, Message& message, const EmProto_EBlob& bytes, bool receiving);
// The text of a message kept encoded (empty for bytes that do not decode).
std::string TextOfEncoded(const EmProto_EBlob& bytes);

}  // namespace ERSVP
