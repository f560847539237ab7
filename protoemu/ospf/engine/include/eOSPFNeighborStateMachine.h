// EOSPFNeighborStateMachine: what one OSPF interface knows about one
// neighbouring router: identity, the adjacency state of RFC 2328 section
// 10, its timers and the database-exchange flags. It is no event listener:
// the neighbour list hands it hellos, neighbour events (kinds 0x3000 to
// 0x3FFE whose value is the neighbour index) and neighbour timers, all on
// the engine's dispatcher thread.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "eEventData.h"
#include "eIPAddress.h"
#include "eOSPFLSAKey.h"
#include "eOSPFMessage.h"
#include "eOSPFPacketEventData.h"
#include "eStateMachineEvent.h"
#include "eStateTable.h"

class EOSPFStateMachine;
class EOSPFLSDBInterface;
class EOSPFInterfaceStateMachine;
class EEventIsValidObject;

class EOSPFNeighborStateMachine {
public:
    // RFC 2328 10.1, in its order: "Init or greater" compares.
    enum State : int32_t {
        kDown,
        kAttempt,
        kInit,
        kTwoWay,
        kExStart,
        kExchange,
        kLoading,
        kFull,
        kStateCount
    };
    // The events of RFC 2328 10.2 (and the out-of-band resynchronisation of
    // RFC 4811), as engine event kinds whose value is the neighbour index.
    enum Event : uint16_t {
        kHelloReceived = 0x3000,
        kStart = 0x3001,
        k2WayReceived = 0x3002,
        kNegotiationDone = 0x3003,
        kExchangeDone = 0x3004,
        kBadLSRequest = 0x3005,
        kLoadingDone = 0x3006,
        kAdjacencyOK = 0x3007,
        kSeqNumberMismatch = 0x3008,
        k1WayReceived = 0x3009,
        kKillNeighbor = 0x300A,
        kInactivityTimer = 0x300B,
        kLinkDown = 0x300C,
        kOOBResync = 0x300D,
        kEventEnd
    };
    static constexpr int kEventCount = kEventEnd - kHelloReceived;
    // What decides the rows whose new state "depends upon action routine".
    enum Fact : EStateTable::Facts {
        kAdjacent = 0x1,         // an adjacency should be formed (RFC 2328 10.4)
        kRequestsPending = 0x2,  // the link-state request list is not empty
        kHelping = 0x4,          // graceful-restart helper of the neighbour (RFC 3623)
        kNbma = 0x8,             // the neighbour is on an NBMA network
    };
    enum Action : uint8_t {
        kNoAction,
        kRestartInactivity,    // a hello was heard: restart the inactivity clock, ask for BFD
        kClearLists,           // the exchange lists go
        kEndResyncAndHelping,  // the DR or BDR changed: a pending resync and helping end
        kPollNbma,             // send the neighbour a Hello, start the inactivity clock
        kActionCount
    };
    using Machine = EStateTable::Table<State, uint16_t, Action>;
    using StateCell = EStateTable::State<State>;

    // The table: its rows for (state, event) under the facts, null when the
    // event is unexpected in that state.
    static const Machine& Table();
    static const char* StateName(int32_t state);
    static const char* EventName(uint16_t event);
    static const char* ActionName(Action action);
    static constexpr uint16_t kFirstEvent = 0x3000;
    static constexpr uint16_t kLastEvent = 0x3FFE;
    enum Timer : uint32_t {
        kDbdTimer = 0x3000,
        kRequestTimer = 0x3001,
        kUpdateTimer = 0x3002,
        kResyncTimer = 0x3003,
        kGraceTimer = 0x3004,
    };
    static constexpr int kDbdRetransmitMs = 5000;
    static constexpr int kRequestRetransmitMs = 5000;
    using RequestSet = std::set<EOSPFLSRequestEntry>;
    using MaxAgeCopies = std::map<EOSPFLSAKey, std::unique_ptr<EOSPFLSABase>, EOSPFLSAKeyOrder>;

    // Names the neighbour a timer belongs to.
    class TimerData : public EEventData {
    public:
        explicit TimerData(int32_t neighborIndex) : index(neighborIndex) {}
        EEventData* Clone() const override { return new TimerData(*this); }
        int32_t index;
    };

    EOSPFNeighborStateMachine(EOSPFStateMachine* engine, EOSPFLSDBInterface* database, int32_t index,
                              EOSPFInterfaceStateMachine* ism);
    // This router itself as a candidate of the DR election.
    EOSPFNeighborStateMachine(int32_t priority, uint32_t routerId, const EmProto_EIPAddress& address, bool declaresDR,
                              bool declaresBDR);
    // A neighbour is one adjacency, with its own timers and lists: never
    // copied.
    EOSPFNeighborStateMachine(const EOSPFNeighborStateMachine&) = delete;
    EOSPFNeighborStateMachine& operator=(const EOSPFNeighborStateMachine&) = delete;
    virtual ~EOSPFNeighborStateMachine();

    int32_t GetState() const { return m_state; }
    uint32_t GetRouterId() const { return m_routerId; }
    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    int32_t GetPriority() const { return m_priority; }
    bool DeclaresDR() const { return m_declaresDR != 0; }
    bool DeclaresBDR() const { return m_declaresBDR != 0; }
    int32_t GetIndex() const { return m_index; }
    bool IsHelperMode() const { return m_helperMode != 0; }
    uint32_t GetDDSequence() const { return m_ddSequence; }
    bool IsMaster() const { return m_master != 0; }
    const EOSPFDatabaseDescription& GetLastSentDbd() const { return m_lastSentDbd; }
    const std::deque<EOSPFLSAHeader>& GetSummaryList() const { return m_summary; }
    const RequestSet& GetPendingRequests() const { return m_pendingRequests; }
    const RequestSet& GetOutstandingRequests() const { return m_outstandingRequests; }
    const EOSPFHeaderSet& GetRetransmissionList() const { return m_retransmission; }
    const MaxAgeCopies& GetMaxAgeCopies() const { return m_maxAgeCopies; }
    uint32_t GetGracePeriod() const { return m_gracePeriod; }
    uint32_t GetRestartReason() const { return m_restartReason; }
    bool IsOOBCapable() const { return m_oobCapable != 0; }
    bool IsResyncPending() const { return m_resyncPending != 0; }
    bool IsResyncInProgress() const { return m_resyncInProgress != 0; }
    bool IsBfdRegistered() const { return m_bfdRegistered != 0; }
    void ClearBfdRegistered() { m_bfdRegistered = 0; }

    // False outside 0x3000 to 0x3FFE; true otherwise, also when the event
    // is for another neighbour or unexpected in the state.
    bool HandleEvent(EStateMachineEvent& event);
    bool ProcessTimerEvent(EStateMachineEvent& event);
    bool InitFromHello(const EOSPFPacketRef& packet);
    void ProcessHello(const EOSPFPacketRef& packet);
    bool ShouldBeAdjacent() const;
    bool IsInactive() const;
    // The neighbour leaves: KillNbr (the interface stops) or
    // InactivityTimer (the list's sweep).
    void Shutdown(Event why = kKillNeighbor);
    void OnBfdLinkDown();
    void UpdateStateCounters(int32_t state, int delta);
    void CountHelperFailure();

    static std::string GetStateName(int32_t state) { return StateName(state); }
    static const char* GetStatisticsText(int32_t state);

    // Database exchange and reliable flooding towards the neighbour.
    void ProcessDatabaseDescription(const EOSPFPacketRef& packet);
    void ProcessLSRequest(const EOSPFPacketRef& packet);
    void ProcessLSAck(const EOSPFPacketRef& packet);
    bool OnLSAReceived(const EOSPFLSABase& lsa);
    bool IsOnRequestList(const EOSPFLSAHeader& header) const;
    void RemoveFromRequestList(const EOSPFLSAHeader& header);
    void RemoveFromRetransmissionList(const EOSPFLSAHeader& header);
    void OnUpdateProcessed();
    bool AddToRetransmissionList(const EOSPFLSABase& lsa, const EOSPFNeighborStateMachine* source);
    void MergeRetransmissionList(const EOSPFHeaderSet& headers);
    void AddMaxAgeCopy(const EOSPFLSABase& lsa);
    const EOSPFLSABase* FindMaxAgeCopy(const EOSPFLSAHeader& header) const;
    void RemoveMaxAgeCopy(const EOSPFLSAHeader& header);
    void StartUpdateTimer(int ms);
    void ResendDBD();
    void RetransmitRequests();
    void RetransmitUpdates();
    void CountUpdateReceived() {}

    // Graceful-restart helper and out-of-band resynchronisation.
    bool EvaluateGraceLSA(const EOSPFLSABase& lsa, bool& restartEnded);
    void ClearHelperState();
    void SetHelperMode(bool on) { m_helperMode = on ? 1 : 0; }
    // A database change ends a pending resync (then 1-way) and helping;
    // true when helping ended.
    bool OnDatabaseChanged(bool endResyncs, bool endHelperModes);

private:
    std::string TracePrefix() const;
    std::string TracePrefix(int32_t state) const;
    std::string Who() const;
    void TraceEvent(uint16_t code, int32_t state) const;
    void Trace(int level, const std::string& text) const;
    bool IsTraceEnabled(int level) const;
    void PostSelf(uint16_t code);

    // The table applier: every state change of the neighbour goes through
    // it; Entered does what a new state brings.
    void Apply(uint16_t event);
    EStateTable::Facts ComputeFacts(EStateTable::Facts wanted) const;
    void Entered(const Machine::StepType& step);
    void Carry(Action action);
    void RestartInactivity();
    void EndResyncAndHelping();
    void RequestsAnswered();
    void EnterDown();
    void EnterExStart();
    void EnterExchange();
    void EnterFull();
    bool Negotiate(const EOSPFDatabaseDescription& dbd, uint32_t neighborRouterId);
    void ProcessExchangeDBD(const EOSPFDatabaseDescription& dbd);
    void ProcessDBDHeaders(const EOSPFDatabaseDescription& dbd);
    void BuildDBD(EOSPFDatabaseDescription& dbd);
    void SendDBD(EOSPFDatabaseDescription& dbd);
    std::string DbdSummary(const EOSPFDatabaseDescription& dbd) const;
    void SendRequests();
    EmProto_EIPAddress ExchangeDestination() const;
    void ScheduleRouterLsaCheck(int ms);
    bool ProcessLls(const EOSPFPacketRef& packet);
    bool CheckResyncBit(const EOSPFDatabaseDescription& dbd);
    void EndResync(const char* trace);
    void CountHelperAttempt();
    void ClearLists();
    void CancelTimers();
    void CancelTimer(EEventIsValidObject*& handle);
    void ScheduleTimer(EEventIsValidObject*& handle, uint32_t id, int ms);
    void ReleaseBfd();
    void RegisterBfd();
    bool IsListedInHello(const EOSPFHello& hello) const;

    // Timer handles, borrowed from the timer service (null: not armed).
    EEventIsValidObject* m_dbdTimer = nullptr;
    EEventIsValidObject* m_requestTimer = nullptr;
    EEventIsValidObject* m_updateTimer = nullptr;
    EEventIsValidObject* m_resyncTimer = nullptr;
    EEventIsValidObject* m_graceTimer = nullptr;
    StateCell m_state;  // written by Apply alone
    uint8_t m_statsEnabled = 0;
    uint32_t m_routerId = 0;  // wire order
    EmProto_EIPAddress m_address;
    EmProto_EIPAddress m_designatedRouter;
    EmProto_EIPAddress m_backupDesignatedRouter;
    int32_t m_priority = 0;
    uint32_t m_lastHelloTime = 0;
    int32_t m_index = 0;
    uint32_t m_neighborOptions = 0;
    EOSPFDatabaseDescription m_lastReceivedDbd;
    EOSPFDatabaseDescription m_lastSentDbd;
    uint8_t m_initial = 0, m_more = 0, m_master = 0;
    uint8_t m_declaresDR = 0, m_declaresBDR = 0;
    uint32_t m_ddSequence = 0;
    EOSPFStateMachine* m_engine = nullptr;
    EOSPFLSDBInterface* m_database = nullptr;
    EOSPFInterfaceStateMachine* m_ism = nullptr;
    uint8_t m_resyncPending = 0, m_oobCapable = 0, m_resyncInProgress = 0, m_helperMode = 0;
    uint32_t m_gracePeriod = 0;
    uint32_t m_restartReason = 0;
    uint8_t m_bfdRegistered = 0;
    std::deque<EOSPFLSAHeader> m_summary;
    RequestSet m_pendingRequests;
    RequestSet m_outstandingRequests;
    EOSPFHeaderSet m_retransmission;
    MaxAgeCopies m_maxAgeCopies;
    // Highest MD5 sequence number accepted from this neighbour (RFC 2328
    // D.5.1: it may not go back, else a recorded packet could be replayed).
    uint32_t m_cryptoSequence = 0;
    bool m_cryptoSeen = false;

public:
    // True when the MD5 sequence number of a packet from this neighbour is
    // not below the last accepted one; remembers it.
    bool AcceptCryptoSequence(uint32_t sequence);
};
