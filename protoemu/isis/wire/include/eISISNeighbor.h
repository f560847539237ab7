// EISISNeighbor: what an interface's state machine keeps of one IS-IS
// neighbour it hears (identity, holding time, priority, LAN ID, adjacency
// state, the restart flags of its hellos, BFD registrations), turning its
// hellos into the Init -> Up transition with the session counters; and the
// graceful-restart helper states (RFC 5306) a router takes while it helps a
// restarting neighbour.
//
// The state machine itself belongs to the adjacency engine; the record and
// the helper states reach it through EISISNeighborEngine, the part of the
// state machine they use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "eIPAddress.h"
#include "eISISHello.h"
#include "eIsisLspId.h"
#include "eStatNode.h"
#include "eStateTable.h"

class EISISNeighbor;
class EISISHelperState;

class EISISNeighborEngine {
public:
    static constexpr int kPointToPoint = 1;
    static constexpr int kEmulationTrill = 3;
    static constexpr int kKeyBySnpa = 1;
    // Helper state numbers (the engine's own restart states are 0 to 3).
    static constexpr int kHelperRunning = 4;
    static constexpr int kHelperAdjSuppressed = 5;

    virtual ~EISISNeighborEngine() = default;

    virtual int GetCircuitType() const = 0;
    virtual int GetLevelBits() const = 0;
    virtual EIsisRouterId GetOwnMacAddress() const = 0;
    virtual int GetEmulationMode() const = 0;
    virtual int GetNeighborKeyMode() const = 0;
    // TRILL: the RBridge's TRILL adjacency (RFC 7177) has reached Report.
    virtual bool IsTrillAdjacencyReported(const EIsisRouterId& rbridge) const = 0;

    // Graceful restart of the router itself.
    virtual bool IsGracefulRestartEnabled() const = 0;
    virtual bool IsGracefulRestartFlagSet() const = 0;
    virtual void ClearGracefulRestartFlag() = 0;
    // The state byte of the restart object (0 Up, 1 not Up); false when
    // there is no restart object.
    virtual bool GetRestartObjectState(uint8_t& state) const = 0;
    virtual void StopRestartObject() = 0;
    virtual int GetGrMode() const = 0;
    virtual int GetGrStateNumber() const = 0;
    virtual void SetGrStateNumber(int number) = 0;
    // The helper machine's state number (4 Running, 5 AdjSuppressed; the
    // own restart's while it runs), kept apart from the own restart's by
    // engines that run both.
    virtual int GetHelperStateNumber() const { return GetGrStateNumber(); }
    virtual void SetHelperStateNumber(int number) { SetGrStateNumber(number); }
    virtual void StartEvent(int event) = 0;
    // Hands the event (0 restart request, 1 restart request cleared, 2 SA
    // set, 3 SA clear) to the current helper state, whose answer becomes
    // the current one.
    virtual void HelperEvent(int event, EISISNeighbor& neighbor) = 0;
    virtual void HelperOnRestartRequest(EISISNeighbor& neighbor) = 0;
    virtual void HelperOnSaSet(EISISNeighbor& neighbor) = 0;
    virtual void HelperOnSaClear(EISISNeighbor& neighbor) = 0;

    // A point-to-point hello's sender: true when it differs from the one
    // held (the engine adopts it).
    virtual bool SetPointToPointNeighbourId(const EIsisPseudonodeId& id) = 0;

    // Counters of the adjacency's level (1 or 2).
    virtual void AddSessionsUp(int level, int delta) = 0;
    virtual void SetSessionState(EISISNeighbor& neighbor, const char* text) = 0;
    // Adds to the named counter of the router's and the interface's nodes.
    virtual void AddNodeCount(const char* name, int delta) = 0;
    virtual bool HasStatisticsNode() const = 0;
    virtual int64_t AddToStatistic(int code, int delta) = 0;

    virtual bool IsBfdEnabled() const = 0;
    virtual bool GetNeighbourIPv4Address(const EIsisRouterId& snpa, EmProto_EIPAddress& out) const = 0;
    virtual bool GetNeighbourIPv6Address(const EIsisRouterId& snpa, EmProto_EIPAddress& out) const = 0;
    // True when the request went out to NSM.
    virtual bool RequestBfd(const EmProto_EIPAddress& address, bool registering) = 0;

    virtual bool IsTraceOn(int level) const = 0;
    virtual void TraceText(int level, const std::string& text) = 0;

    // The adjacency of `neighbour` went down from Up to Init while its
    // record stays (its LAN hellos no longer list us).
    virtual void AdjacencyWentDown(EISISNeighbor& neighbour) { (void)neighbour; }
};

class EISISNeighbor {
public:
    // The adjacency of the record (ISO 10589 8.4.2): made, initialising
    // once the neighbour's system is known, up once its hellos show that it
    // hears this router, initialising again once they no longer do.
    enum AdjacencyState : uint32_t { kStateNew, kStateInit, kStateUp, kStateCount };
    enum AdjacencyEvent : uint32_t {
        kAdjNeighbourSet,   // the record takes the neighbour's system
        kAdjHelloListsUs,   // a hello of the neighbour that lists our SNPA (any point-to-point hello)
        kAdjHelloOmitsUs,   // one that does not
        kAdjEventCount
    };
    using StateCell = EStateTable::State<AdjacencyState, kStateNew>;
    // The adjacency's rows and the names of its states and events.
    static const EStateTable::Table<AdjacencyState, AdjacencyEvent>& AdjacencyTable();

    explicit EISISNeighbor(EISISNeighborEngine* engine) : m_engine(engine) {}
    EISISNeighbor(const EISISNeighbor&) = delete;
    EISISNeighbor& operator=(const EISISNeighbor&) = delete;

    virtual void SetNeighbor(const EIsisRouterId& systemId, const EIsisRouterId& snpa, uint32_t holdingTime,
                             uint32_t priority);
    void SetPriority(uint32_t priority) { m_priority = priority; }
    void SetLanId(const EIsisPseudonodeId& lanId) { m_lanId = lanId; }
    virtual EIsisRouterId GetKey() const;
    uint32_t GetPriority() const { return m_priority; }
    const EIsisRouterId& GetSystemId() const { return m_systemId; }
    const EIsisPseudonodeId& GetLanId() const { return m_lanId; }
    const EIsisRouterId& GetSnpa() const { return m_snpa; }
    virtual uint32_t GetState() const { return m_state; }
    virtual ~EISISNeighbor();
    // Hellos go to ProcessHello; LSPs and sequence-number PDUs are only
    // checked to be of their family; other PDUs are ignored.
    virtual void ProcessPdu(EISISMessage& pdu);

    // The Init -> Up transition and the restart signalling of one hello;
    // true when the caller must act on an adjacency that is (now) Up.
    bool ProcessHello(const EISISBaseHello& hello, bool force);
    // The hello shows that the neighbour hears us (ISO 10589 8.4.2.4):
    // always on a point-to-point circuit; in TRILL once its adjacency is
    // reported; else when an IS Neighbors CLV lists our MAC address.
    bool ListsOwnSnpa(const EISISBaseHello& hello);
    bool IsTraceEnabled(int level) const { return m_engine != nullptr && m_engine->IsTraceOn(level); }

    // Another system behind the same SNPA takes the record over.
    void SetSystemId(const EIsisRouterId& systemId) { m_systemId = systemId; }
    uint32_t GetHoldingTime() const { return m_holdingTime; }
    void SetHoldingTime(uint32_t t) { m_holdingTime = t; }

    // Flags of the restart signalling; the state machine sets and clears
    // some of them itself.
    uint8_t bfdRegisteredIPv4 = 0;
    uint8_t bfdRegisteredIPv6 = 0;
    uint8_t neighborRestarting = 0;
    uint8_t restartFinished = 0;
    uint8_t restartClvSeen = 0;
    uint8_t restartRequestSeen = 0;
    uint8_t ra = 0;
    uint8_t rr = 0;
    uint8_t sa = 0;
    // The LAN ID of the adjacency withdrawn while the helper suppresses it.
    EIsisPseudonodeId suppressedLanId;
    // When the restart this router helps with must have ended (a
    // millisecond tick; RFC 5306 3.2.1).
    int32_t restartDeadline = 0;
    // When the holding time of its last hello runs out (a millisecond tick;
    // compared by the sign of the difference).
    int32_t expiry = 0;
    // The neighbour's statistics node, held from its router's keeper
    // (IsisNeighbourStatsNode::ForNeighbour), which shares it among the
    // records of the system and frees no node that a record holds; the
    // hold goes back with the record, whatever ends it and in whatever
    // order records, engines and databases go. None when the keeper
    // refused one.
    EStatNodeHold statsNode;
    // The neighbour's last hello that reached a receiver, decoded, and the
    // frame it came in: a neighbour says the same thing hello after hello,
    // and a frame of the same octets from the same SNPA decodes to the
    // same PDU, so the receive path takes this one instead of decoding the
    // frame again (and runs every check and step on it as on a fresh one).
    // Out of the record while a hello of its neighbour is processed.
    struct LastHello {
        EmProto_EBlob frame;
        uint32_t headerOffset = 0;
        std::unique_ptr<EISISMessage> pdu;
    };
    LastHello lastHello;

private:
    void Trace(int level, const std::string& text) const;
    int Level() const { return (m_engine->GetLevelBits() & 1) ? 1 : 2; }

    EISISNeighborEngine* m_engine;
    uint32_t m_holdingTime = 0;
    // The applier: the one place the adjacency's state is written. 1 when
    // the step brought the adjacency up, -1 when it took it down, else 0.
    int ApplyAdjacency(AdjacencyEvent event);
    // The adjacency counters and session state of a step that brought the
    // adjacency up (`moved` 1) or down (-1).
    void CountAdjacencyMove(int moved);
    StateCell m_state;
    uint32_t m_priority = 0;
    EIsisPseudonodeId m_lanId;
    EIsisRouterId m_systemId;
    EIsisRouterId m_snpa;
};

// The helper machine: four events, each answered with the state that
// follows. One shared instance of each state; a null engine changes nothing.
class EISISHelperState {
public:
    virtual ~EISISHelperState() = default;
    virtual EISISHelperState* RestartRequest(EISISNeighborEngine* engine, EISISNeighbor& neighbor);
    virtual EISISHelperState* RestartRequestCleared(EISISNeighborEngine* engine);
    virtual EISISHelperState* SaSet(EISISNeighborEngine* engine, EISISNeighbor& neighbor);
    virtual EISISHelperState* SaClear(EISISNeighborEngine* engine, EISISNeighbor& neighbor);
    // Event by number (0 to 3).
    EISISHelperState* Dispatch(int event, EISISNeighborEngine* engine, EISISNeighbor& neighbor);
};

class EISISHelperState_Running : public EISISHelperState {
public:
    static EISISHelperState_Running* Instance();
    EISISHelperState* RestartRequest(EISISNeighborEngine* engine, EISISNeighbor& neighbor) override;
    EISISHelperState* RestartRequestCleared(EISISNeighborEngine* engine) override;
    EISISHelperState* SaSet(EISISNeighborEngine* engine, EISISNeighbor& neighbor) override;
};

class EISISHelperState_AdjSuppressed : public EISISHelperState {
public:
    static EISISHelperState_AdjSuppressed* Instance();
    EISISHelperState* RestartRequest(EISISNeighborEngine* engine, EISISNeighbor& neighbor) override;
    EISISHelperState* RestartRequestCleared(EISISNeighborEngine* engine) override;
    EISISHelperState* SaSet(EISISNeighborEngine* engine, EISISNeighbor& neighbor) override;
    EISISHelperState* SaClear(EISISNeighborEngine* engine, EISISNeighbor& neighbor) override;
};
