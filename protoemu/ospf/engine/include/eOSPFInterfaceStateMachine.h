// EOSPFInterfaceStateMachine: the interface state machine of RFC 2328
// section 9 for one OSPF interface engine: the interface state, the DR and
// BDR election (9.4), the periodic and unicast Hellos, the backup seen
// while waiting, and the senders of the other packet types. Its events and
// timers reach it through the engine, on the engine's dispatcher thread.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "eIPAddress.h"
#include "eOSPFLSAKey.h"
#include "eOSPFMessage.h"
#include "eOSPFPacketEventData.h"
#include "eStateMachineEvent.h"
#include "eStateTable.h"

class EOSPFStateMachine;
class EOSPFLSDBInterface;
class EOSPFNeighborStateMachineList;
class EEventIsValidObject;
struct list;

class EOSPFInterfaceStateMachine {
public:
    // The values are the interface state statistic's.
    enum State : int32_t {
        kDown = 0,
        kPointPoint = 1,
        kWaiting = 2,
        kDR = 3,
        kBackup = 4,
        kDROther = 5,
        kLoopback = 6,
        kStateCount
    };
    // The events of RFC 2328 9.2 as engine event kinds. The lower-level
    // indications (InterfaceDown, LoopInd, UnloopInd) are the engine's own:
    // its stop is InterfaceDown; the queue does not carry them.
    enum Event : uint16_t {
        kIE1_InterfaceUp = 0x2000,
        kIE2_InterfaceDown = 0x2001,
        kIE3_InterfaceLoopback = 0x2002,
        kIE4_InterfaceLoopbackDown = 0x2003,
        kIE5_HelloWithDR = 0x2004,  // BackupSeen
        kIE6_WaitTimerExpired = 0x2005,
        kIE10_ValidNeighborChange = 0x2009,
    };
    // What decides the rows whose new state "depends upon action routine".
    enum Fact : EStateTable::Facts {
        kBroadcast = 0x1,       // a network that elects a DR
        kElectedDR = 0x2,       // the election (RFC 2328 9.4) makes this router DR
        kElectedBackup = 0x4,   // ... or Backup
    };
    enum Action : uint8_t {
        kNoAction,
        kStartHello,         // InterfaceUp: the Hello timer
        kStartHelloAndWait,  // InterfaceUp on a broadcast network: the Hello and wait timers
        kElect,              // take the election's DR and BDR (RFC 2328 9.4)
        kReset,              // InterfaceDown: variables reset, timers stopped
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
    static constexpr uint16_t kFirstEvent = 0x2000;
    static constexpr uint16_t kLastEvent = 0x2FFE;
    enum Timer : uint32_t {
        kWaitTimer = 0x2000,
        kHelloTimer = 0x2001,
        kFloodTimer = 0x2002,
        kDRFloodTimer = 0x2003,
    };
    static constexpr int32_t kTimerPriority = 1;
    static constexpr uint8_t kOptionDC = 0x40;  // never claimed in periodic Hellos
    static constexpr uint8_t kOptionN = 0x08;

    EOSPFInterfaceStateMachine(EOSPFStateMachine* engine, EOSPFLSDBInterface* database);
    EOSPFInterfaceStateMachine(const EOSPFInterfaceStateMachine&) = delete;
    EOSPFInterfaceStateMachine& operator=(const EOSPFInterfaceStateMachine&) = delete;
    // False outside 0x2000 to 0x2FFE; true otherwise.
    virtual bool HandleEvent(EStateMachineEvent& event);
    virtual ~EOSPFInterfaceStateMachine();
    // The action of InterfaceUp: the Hello timer, and the wait timer on a
    // broadcast network.
    virtual void InterfaceUp();

    void SetNeighborList(EOSPFNeighborStateMachineList* list) { m_neighbors = list; }
    bool ProcessTimerEvent(EStateMachineEvent& event);
    void ProcessHello(const EOSPFPacketRef& packet);
    void StartStopPeriodicHellos(bool start, uint32_t sequence);
    bool SendHello();
    bool SendUnicastHello(const EmProto_EIPAddress& address);
    // The engine stops: InterfaceDown.
    void Stop();

    int32_t GetState() const { return m_state; }
    bool IsAdjacencyCapable() const;
    uint32_t GetDRRouterId() const { return m_drRouterId; }
    uint32_t GetBDRRouterId() const { return m_bdrRouterId; }
    bool AreHellosStopped() const { return m_hellosStopped; }
    static std::string GetStateName(int32_t state) { return StateName(state); }
    EmProto_EIPAddress GetFloodDestination() const;
    // Milliseconds between periodic Hellos.
    int GetHelloPeriodMs() const;

    void ScheduleTimer(EEventIsValidObject*& handle, uint32_t id, int ms);
    void CancelTimer(EEventIsValidObject*& handle);
    void RearmHelloTimer(int ms) { ScheduleTimer(m_helloTimer, kHelloTimer, ms); }

    bool SendDatabaseDescription(EOSPFDatabaseDescription& dbd, const EmProto_EIPAddress& address);
    bool SendLinkStateRequest(EOSPFLinkStateRequest& request, const EmProto_EIPAddress& address);
    // With a tracking list (owned from here on) the update leaves through
    // the transmit-timestamp component.
    bool SendLinkStateUpdate(EOSPFLinkStateUpdate& update, const EmProto_EIPAddress& destination,
                             struct list* tracking = nullptr);
    bool SendAcknowledgements(const std::list<EOSPFLSAHeader>& headers);

    // The flood queue (RFC 2328 13.3), sent in paced bursts.
    void QueueForFlooding(const EOSPFHeaderSet& headers);
    void QueueForDRFlooding(const EOSPFHeaderSet& headers);
    void ArmFloodTimer(int ms);
    void ArmDRFloodTimer(int ms);
    void FloodQueued();
    void FloodQueuedAsDR();
    const EOSPFHeaderSet& GetFloodQueue() const { return m_floodQueue; }
    static constexpr int kRateLimiter = 1;


private:
    // The outcome of the DR election (RFC 2328 9.4), router IDs in wire
    // order.
    struct Election {
        uint32_t dr = 0;
        uint32_t bdr = 0;
        int32_t state = kDROther;  // this router's part
    };

    // The table applier: every state change of the interface goes through
    // it; Entered does what a new state brings.
    void Apply(uint16_t event);
    EStateTable::Facts ComputeFacts(EStateTable::Facts wanted);
    void Entered(const Machine::StepType& step);
    void Carry(Action action, int32_t from);
    Election Elect() const;
    void TakeElection(int32_t from);
    void Reset();
    void TraceState() const;
    std::string Prefix() const;
    std::string Who() const;
    bool BuildHello(EOSPFHello& hello, bool unicast, bool& someInactive) const;
    void AddLls(EOSPFMessage& message, EOspfLls& lls);
    bool CanFlood() const;
    bool CanFloodAsDR() const;
    void FloodBurst(bool asDR);
    void FinishFlood();

    EEventIsValidObject* m_waitTimer = nullptr;
    EEventIsValidObject* m_helloTimer = nullptr;
    EEventIsValidObject* m_floodTimer = nullptr;
    EEventIsValidObject* m_drFloodTimer = nullptr;
    EOSPFStateMachine* m_engine;                        // not owned
    EOSPFLSDBInterface* m_database;                     // not owned
    EOSPFNeighborStateMachineList* m_neighbors = nullptr;  // not owned
    EOSPFHeaderSet m_floodQueue;
    StateCell m_state;  // written by Apply alone
    uint32_t m_drRouterId = 0;   // wire order
    uint32_t m_bdrRouterId = 0;  // wire order
    bool m_hellosStopped = false;
    Election m_election;  // computed for the rows of an election event, taken by its action
};
