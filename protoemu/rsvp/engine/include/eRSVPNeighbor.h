// ERSVP::Neighbor: the state machine of one neighbour pair, one emulated
// RSVP-TE router (our address) facing one neighbour on the device under
// test. It runs the hello exchange of RFC 3209 section 5 with the
// graceful-restart extensions of RFC 3473 section 9 (RESTART_CAP), keeps the
// neighbour's liveness, helps the neighbour through its restarts, plays
// restarts of its own, registers the neighbour with BFD, and does the
// neighbour's half of refresh reduction (RFC 2961: Srefresh, Ack, NACK).
//
// Liveness and own restart are two transition tables of the state-table
// library (state x event -> action, next), each state written by its
// table's Apply alone. The LSP state lives in the pair's two state tables, which
// the neighbour drives as a whole through NeighborTables.
//
// The dispatcher hands the neighbour one event at a time, so its members
// carry no lock; the shared flags, the transmit context and the tables have
// their own.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eEventListener.h"
#include "eIPAddress.h"
#include "eRSVPConfigNeighborPair.h"
#include "eRSVPEngineEvents.h"
#include "eRSVPLabelPool.h"
#include "eRSVPNeighborDescriptor.h"
#include "eRSVPNeighborStatistic.h"
#include "eRSVPNeighborTables.h"
#include "eStateTable.h"

class EEventGenerator;
class EEventDataBFDLinkDown;
class EEventDataMessageId;
class EEventDataRSVP;
class EEventIsValidObject;
class EmProto_EBlob;
class EmProto_ETrace;

namespace ERSVP {

class Ack;
class HandlerServices;
class Hello;
class IdListItem;
class Message;
class NeighborSharedFlags;
class NeighborTxContext;
class ObjHello;
class SRefresh;

// Traces a message sent or received: a Hello only at level 8, any other
// message by name at level 6, its text at 7 and its bytes at 8.
void TracePacket(EmProto_ETrace* trace, Message& message, const EmProto_EBlob& bytes, bool sending);

struct NeighborWiring {
    EEventGenerator* eventGenerator = nullptr;
    EmProto_ETrace* trace = nullptr;
    HandlerServices* services = nullptr;
    NeighborTxContext* txContext = nullptr;
    bool replyPending = false;
    uint32_t pendingInstance = 0;
};

class Neighbor : public EEventListener {
public:
    enum State : uint8_t { kUnknown = 0, kDown = 1, kUp = 2, kRestarting = 3, kRecovering = 4 };
    enum OwnState : uint8_t { kOwnNone = 0, kOwnUp = 1, kOwnRestarting = 2, kOwnRecovering = 3 };
    enum Timer : int {
        kTimerHello = 0,
        kTimerSrefresh = 1,
        kTimerHousekeeping = 2,
        kTimerPeerRestart = 3,
        kTimerPeerRecovery = 4,
        kTimerCycleDelay = 5,
        kTimerOwnRestart = 6,
        kTimerOwnRecovery = 7,
        kTimerCount = 8,
    };
    // The events only a neighbour takes, numbered with the engine's
    // (eRSVPEngineEvents.h), which it takes too.
    enum EventType : uint16_t {
        kEventRemove = 7,
        kEventBfdLinkDown = 22,
        kEventBundleReceived = 30,
        kEventRestartOnTheFly = 31,
        kEventInterface = 37,
    };
    enum ESKind : uint32_t {
        kESRestartNeighbor = 3,
        kESStopHello = 4,
        kESResumeHello = 5,
        kESStartSRefresh = 6,
        kESStopSRefresh = 7,
        kESDeactivate = 16,
    };
    static constexpr uint32_t kHousekeepingMs = 5000;
    static constexpr uint32_t kInfiniteRestart = 0xFFFFFFFF;
    // At most this many ids in the one MESSAGE_ID_LIST of an Srefresh.
    static constexpr unsigned kIdsPerSrefresh = 340;

    Neighbor(const ERSVPConfigNeighborPair& pair, const NeighborWiring& wiring);
    ~Neighbor() override;

    bool HandleEvent(EStateMachineEvent& event);
    bool ProcessEvent(EStateMachineEvent& event) override { return HandleEvent(event); }
    void* GetEventKey(uint32_t level) override { return level <= 2 ? this : nullptr; }

    void AttachIngressTable(IngressSenderTable* table);
    void AttachEgressTable(EgressReservationTable* table);
    // Attaches the pair's shared flags and switches refresh reduction and
    // hellos in them as the pair is configured.
    void SetSharedFlags(NeighborSharedFlags* flags);
    // A stand-in for the attached tables (tests); null: the attached ones.
    void SetTables(NeighborTables* tables) { m_tables = tables != nullptr ? tables : &m_link; }

    bool Start(int32_t interfaceIndex, const std::string& interfaceName, uint32_t mtu);
    void Stop();
    bool HandleControlEvent(uint16_t type, EEventData* data);

    // Hellos.
    void ReceiveHello(Hello& hello);
    void SendHello(ObjHello& object);
    void SendHelloRequest();
    void SendHelloAck();
    void HandleHelloTimeout();
    void HandleHelloInstance(const ObjHello& hello);
    void StopGracefulRestart();
    void HaltGracefulRestart();

    // Refresh reduction.
    void SendSrefresh();
    void BuildSrefreshMessages(std::list<SRefresh>& out);
    void ProcessSrefresh(SRefresh& message);
    void ProcessMessageIdAcks(Message& message);
    void ProcessAckList(Ack& message);
    void AckMessageId(const EEventDataMessageId& data);
    static void MoveIdListItems(std::list<IdListItem>& from, std::list<IdListItem>& to, unsigned count);

    // Own graceful restart and the event-scheduler requests.
    void RestartOnTheFly(bool fromScheduler);
    bool HandleESEvent(EStateMachineEvent& event);
    void ESRestartNeighbor(uint32_t instance, bool reply);
    void ESStopHello(uint32_t instance, bool reply);
    void ESResumeHello(uint32_t instance, bool reply);
    void ESStartSRefresh(uint32_t instance, bool reply);
    void ESStopSRefresh(uint32_t instance, bool reply);
    void ESDeactivate(uint32_t instance, bool reply, const std::string& components);

    // Timers: one-shot, each back as a type 8 event carrying its id.
    virtual void StartTimer(int id, uint32_t ms);
    virtual void StopTimer(int id);
    void StopAllTimers();
    // Hello, Srefresh, neighbour restart and neighbour recovery.
    void StopPeerTimers();
    // Cycle delay, own restart and own recovery.
    void StopRestartTimers();

    void SendMessage(Message& message);
    int ReportStatistic(int index, int value);

    std::string GetName() const { return m_name; }
    void SetName(const EmProto_EIPAddress& our, const EmProto_EIPAddress& neighbor);
    std::string GetStateName() const { return StateName(m_state); }
    std::string GetOwnRestartStateName() const;
    static std::string StateName(uint8_t state);
    static std::string PairText(const ERSVPConfigNeighborPair& pair);
    // The pair's label tables take the pair's text as their name.
    static void NameLabelTablePair(const ERSVPConfigNeighborPair& pair, NeighborLabelTables& tables);
    static uint32_t RandomBetween(uint32_t a, uint32_t b);

    uint8_t GetState() const { return m_state; }
    uint8_t GetOwnRestartState() const { return m_ownState; }
    uint32_t GetOwnInstance() const { return m_ownInstance; }
    uint32_t GetNeighborInstance() const { return m_neighborInstance; }
    uint16_t GetHelloCountdown() const { return m_helloCountdown; }
    uint16_t GetCyclesLeft() const { return m_cyclesLeft; }
    uint32_t GetEpoch() const { return m_epoch; }
    uint32_t GetAdvertisedRecoveryTime() const { return m_advertisedRecovery; }
    bool IsStarted() const { return m_started; }
    bool IsOwnRestartInProgress() const { return m_ownRestartInProgress; }
    bool IsBfdRegistered() const { return m_bfdRegistered; }
    const ERSVPConfigNeighborPair& GetPair() const { return m_pair; }
    ERSVPConfigNeighborPair& EditPair() { return m_pair; }

    // What each transition does; the tables below name them.
    enum LivenessEvent : uint8_t {
        kLiveHelloReceived,
        kLiveRecoveryExpired,
        kLiveLostHelperOff,
        kLiveLostRestarting,
        kLiveLostRecovering,
        kLiveLostNoTimes,
        kLiveRestartExpired,
        kLiveNewInstanceHelperOff,
        kLiveNewInstanceRecovering,
        kLiveNewInstanceNoRecovery,
        kLiveSameInstance,
        kLiveHalted,
        kLiveEventCount,
    };
    enum OwnEvent : uint8_t {
        kOwnProcessStart,
        kOwnCycleDue,
        kOwnRestartExpired,
        kOwnRecoveryExpired,
        kOwnOnTheFly,
        kOwnHalted,
        kOwnEventCount,
    };
    // What decides the own-restart rows whose next state depends on the
    // cycle: a restart time to play, else recovery follows at once.
    enum OwnFact : EStateTable::Facts {
        kOwnRestartTimeToPlay = 0x1,
    };
    using StateCell = EStateTable::State<State>;
    using OwnStateCell = EStateTable::State<OwnState>;
    // The tables' rows for (state, event) under the facts; null when the
    // event is unexpected in that state.
    static const EStateTable::Row* LookUpLiveness(uint8_t state, LivenessEvent event);
    static const EStateTable::Row* LookUpOwn(uint8_t state, OwnEvent event, EStateTable::Facts facts);

protected:
    void Trace(int level, const std::string& text) const;
    bool IsTraceEnabled(int level) const;
    void ExpireTimer(int id);
    void ClearTimerHandle(int id) { m_timers[id] = nullptr; }

private:
    void ApplyLiveness(LivenessEvent event);
    void ApplyOwn(OwnEvent event);
    // The actions of the own-restart rows that start a cycle, start its
    // recovery and end it; the rows have set the state.
    void StartRestartCycle();
    void StartRecovery();
    void EndRestartCycle();
    void ReceivePacket(EEventDataRSVP& data);
    void HandleBfdLinkDown(EStateMachineEvent& event);
    void HousekeepingTick();
    void SrefreshTick();
    void HelloTick();
    void StartHellos();
    void EnterRecovering(uint32_t recoveryMs);
    void CountPeerRestart();
    void AddCounter(NeighborCounter counter, int64_t delta);
    void ReplyES(bool reply, const std::string& refusal);
    void CompletePendingRequest();
    void Remove();
    bool HellosEnabled() const;
    bool RefreshReductionEnabled() const;
    NeighborKey Key() const;
    EmProto_EMultiComponentId PairPath() const;
    void ReportAckCounts(int acks, int nacks);
    std::string Address() const { return m_neighborAddress.ToString(); }

    ERSVPConfigNeighborPair m_pair;
    EEventIsValidObject* m_timers[kTimerCount] = {};
    EEventGenerator* m_eventGenerator;
    HandlerServices* m_services;
    EmProto_ETrace* m_trace;
    NeighborTxContext* m_txContext;
    NeighborSharedFlags* m_flags = nullptr;
    NeighborTableLink m_link;
    NeighborTables* m_tables = &m_link;
    EmProto_EIPAddress m_ourAddress;
    EmProto_EIPAddress m_neighborAddress;
    EmProto_EComponentId m_componentId;
    std::string m_name;
    std::string m_bfdSessionName;  // always empty
    bool m_started = false;
    uint32_t m_ownInstance = 0;
    uint32_t m_neighborInstance = 0;  // 0: none seen
    uint32_t m_epoch = 0;
    bool m_helloIdle = true;
    bool m_srefreshIdle = true;
    StateCell m_state;        // written by ApplyLiveness alone
    OwnStateCell m_ownState;  // written by ApplyOwn alone
    uint8_t m_peerRestartState = 0;  // what both tables were last told
    uint16_t m_cyclesLeft = 0;
    uint16_t m_helloCountdown = 0;  // 0: not counting
    uint32_t m_neighborRestartTime = 0;
    uint32_t m_neighborRecoveryTime = 0;
    uint32_t m_advertisedRestart = 0;
    uint32_t m_advertisedRecovery = 0;
    int32_t m_recoveryStart = 0;  // EGetTickCount
    uint32_t m_pendingInstance;
    bool m_replyPending;
    bool m_ownRestartInProgress = false;
    bool m_copyPeerCapability;
    bool m_bfdRegistered = false;
    int32_t m_interfaceIndex = 0;
    void* m_statisticsNode = nullptr;
    bool m_perNeighborStatistics = false;  // the pair's flag and the handler's switch
};

}  // namespace ERSVP
