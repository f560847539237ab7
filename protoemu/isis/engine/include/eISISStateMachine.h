// EISISStateMachine: the IS-IS engine of one emulated router on one
// interface at one level (ISO 10589 8.4). The link-state database of the
// level owns it (through a shared pointer) and is the event listener of
// everything that concerns it: the database lists and starts it, hands it
// received PDUs, interface notices and its timers, and stops it.
//
// This is the circuit: its copies of the router and interface settings,
// its system interface and packet-layer registration, its timers (1001 to
// 1011, armed through the database), its neighbour records, the packet
// boundary (frames in, demultiplexing, HMAC-MD5, frames out by destination
// and emulation mode), the acceptance checks every received PDU passes,
// and its 52 statistic values. The receivers of each PDU kind, the hello,
// flooding, sequence-number and graceful-restart machinery are the
// operations the other engine files add.
//
// Threads: after construction everything runs on the dispatcher thread
// that serves the database, one event at a time; the engine takes no lock
// of its own. OnReceivedFrame and OnReceivedTrillData run on the packet
// layer's thread and read only identity that does not change (the
// interface's local id, the database) before they post.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "eComponentId.h"
#include "eISISAreaAddressList.h"
#include "eISISClv.h"
#include "eISISHandlerServices.h"
#include "eISISInterface.h"
#include "eISISNeighbor.h"
#include "eISISNSMMessageHandler.h"
#include "eIPAddress.h"
#include "eIPMaskedAddress.h"
#include "eInterfaceItem.h"
#include "eIsisLSP.h"
#include "eIsisLSPFlagList.h"
#include "eIsisLspId.h"
#include "eIsisSnpEntry.h"
#include "eLSProtocolHandler.h"
#include "eProtocolLayers.h"
#include "eStateTable.h"

class EPort;
class EIsisCircuitDatabase;
class EISISLinkStateDB;
class EEventData;
class EEventDataISIS;
class EISISMessage;
class EISISBaseHello;
class EISISClvRestart;
class EISISBaseLinkState;
class EISISBaseCompleteSequence;
class EISISBasePartialSequence;
class EISISMTUProbe;
class EISISMTUAck;
class EISISRouter;
class EISISServer;
class EISISTRILLOAMChannel;
namespace EISISTrillOam {
class Engine;
}
class EmProto_EStatList;
class EmProto_ETrace;
class EEventIsValidObject;
class IsisNeighbourStatsNode;
class IsisRouterStatsNode;
class IsisPortStatsNode;
class EStatHandleSet;

// The flagged LSPs of a circuit: insertion-ordered, one entry per LSP
// identifier.
struct EIsisLSPByLspId {
    bool operator()(const EIsisLSP& a, const EIsisLSP& b) const { return a.GetLspId() < b.GetLspId(); }
};
using LspFlagSet = EIsisLSPFlagListT<EIsisLSP, EIsisLSPByLspId>;

// The first CLV of each class the receive path reads, of the PDU whose
// receiver runs: its list is walked once when the PDU is handed to its
// receiver, not once per check. Find answers as pdu.Find<T>() does; for
// another PDU (a caller outside the receive path) it asks the PDU.
class EISISReceivedClvs {
public:
    void Index(const EISISMessage& pdu);
    void Clear() { m_pdu = nullptr; }
    template <class T, class Pdu>
    const T* Find(const Pdu& pdu) const
    {
        const EISISClvField* first = static_cast<const void*>(&pdu) == static_cast<const void*>(m_pdu)
                                         ? m_first[Slot<T>()]
                                         : pdu.FindClv(EISISClvRows::CodeOf<T>());
        if (first == nullptr) return nullptr;
        // The decoder makes each code's own class: the cast is that check
        // alone, and the search through the bases only for anything else.
        if (typeid(*first) == typeid(T)) return static_cast<const T*>(first);
        return dynamic_cast<const T*>(first);
    }

private:
    template <class T>
    static constexpr unsigned Slot()
    {
        if constexpr (std::is_same_v<T, EISISClvAreaAddresses>) return 0;
        else if constexpr (std::is_same_v<T, EISISClvProtocolSupported>) return 1;
        else if constexpr (std::is_same_v<T, EISISClvInstanceIdentifier>) return 2;
        else if constexpr (std::is_same_v<T, EISISClvAuInformation>) return 3;
        else if constexpr (std::is_same_v<T, EISISClvRestart>) return 4;
        else if constexpr (std::is_same_v<T, EISISClvP2PThreeWayAdj>) return 5;
        else if constexpr (std::is_same_v<T, EISISClvIpInterfaceAddress>) return 6;
        else {
            static_assert(std::is_same_v<T, EISISClvIpv6InterfaceAddress>, "a CLV class the index keeps");
            return 7;
        }
    }
    static constexpr unsigned kSlots = 8;
    const EISISMessage* m_pdu = nullptr;
    std::array<const EISISClvField*, kSlots> m_first{};
};

class EISISStateMachine final : public ELSStateMachine, public EISISNeighborEngine {
public:
    static constexpr int kCounterCount = 52;

    // Timer identifiers (the value of the timer event).
    enum TimerId : uint32_t {
        kHelloTimer = 1001,
        kPsnpTimer = 1002,
        kMgroupPsnpTimer = 1003,
        kCsnpTimer = 1004,
        kSpareTimer = 1005,
        kCsnpOnceTimer = 1006,
        kSrmTimer = 1007,
        kSrmMgroupTimer = 1008,
        kNeighbourCheckTimer = 1009,
        kT1Timer = 1010,
        kTrillDataTimer = 1011,
    };
    // Listener kinds of the port's packet layer.
    enum ListenerKind : int32_t {
        kListenLayer2 = 0,
        kListenLevel1 = 1,
        kListenLevel2 = 2,
        kListenTrillData = 3,
        kListenLevel1Instance = 4,
        kListenLevel2Instance = 5,
    };
    enum NetworkType : uint32_t { kNetworkPointToPoint = 1, kNetworkBroadcast = 2 };
    enum HardwareType : int32_t { kHardwareEthernet = 1, kHardwarePpp = 512 };
    // Event types of ProcessEvent and of the packets posted to the database.
    enum EventType : uint16_t { kEventReceivedPdu = 15, kEventCannotHappen = 0x3001 };

    // Statistics of the handler's per-link list.
    enum LinkStat : int32_t {
        kLinkCircuitType = 0,
        kLinkState = 1,
        kLinkHellosSent = 3,
        kLinkLspsSent = 4,
        kLinkCsnpsSent = 5,
        kLinkPsnpsSent = 6,
        kLinkHellosReceived = 7,
        kLinkLspsReceived = 8,
        kLinkCsnpsReceived = 9,
        kLinkPsnpsReceived = 10,
        kLinkUnknownReceived = 11,
        kLinkHellosProcessed = 12,
        kLinkLspsProcessed = 13,
        kLinkCsnpsProcessed = 14,
        kLinkPsnpsProcessed = 15,
        kLinkHellosRejected = 16,
        kLinkLspsRejected = 17,
        kLinkCsnpsRejected = 18,
        kLinkPsnpsRejected = 19,
    };
    // Statistics of the port's IS-IS list (the database's list).
    enum ProtocolStat : int32_t {
        kL1SessionsConfigured = 0,
        kL1SessionUp = 1,
        kL1Neighbors = 2,
        kL2SessionsConfigured = 3,
        kL2SessionUp = 4,
        kL2Neighbors = 5,
        kL1SessionFlaps = 6,
        kL2SessionFlaps = 7,
    };

    // A received frame as event 15 carries it: the copy, the offset of the
    // IS-IS header in it and the frame's source address; the event's
    // payload itself.
    struct ReceivedFrame;
    struct ReceivedTrillFrame;
    // What the acceptance checks answer (ISO 10589 7.3.15, 8.4.2).
    struct Acceptance {
        bool reject = false;
        bool ignore = false;
        std::vector<std::string> reasons;  // gathered only while level 6 is traced
    };

    // `path` is the interface's ID path followed by 1001 (level 1) or 1002
    // (level 2); level 1 gives a level-1 engine, any other value level 2.
    // `lsdb` is the database of the level (eIsisCircuitDatabase.h: what the
    // engine asks of it), or none.
    EISISStateMachine(EPort* port, EIsisCircuitDatabase* lsdb, const EmProto_EComponentId& path, int level,
                      bool threeWay = false, uint32_t extendedCircuitId = 0, bool padding = false);
    EISISStateMachine(const EISISStateMachine&) = delete;
    EISISStateMachine& operator=(const EISISStateMachine&) = delete;
    ~EISISStateMachine() override;

    // --- life cycle ---------------------------------------------------------------
    bool ProcessEvent(EStateMachineEvent& event) override;
    void* GetTargetKey(uint32_t) override { return nullptr; }
    void Start() override;
    // The database has started the engine.
    void OnStarted() {}
    void Stop() override;
    // A link notice (address unset) or an address notice of the interface.
    void OnInterfaceUp(const std::string& name, uint32_t mtu, int32_t ifIndex, int32_t hardwareType,
                       const EmProto_EIPMaskedAddress& address);
    void UnregisterListener();
    // A timer of this engine, handed on by the database.
    void OnTimer(EStateMachineEvent& event);
    // Arms a timer through the database; without `data` the event names
    // this engine by its serial.
    void StartTimer(EEventIsValidObject*& handle, uint32_t id, int ms, EEventData* data, int32_t flag);
    void CancelTimer(EEventIsValidObject*& handle);
    void CancelTimers();
    // The database goes: the timers are cancelled and nothing of the
    // engine refers to the database afterwards.
    void ForgetDatabase();
    void ClearNeighbours();
    void MarkHelloStale() { helloStale = true; }
    // Each of two engines of one interface gets the other's ID path.
    static void LinkTwin(EISISStateMachine& level1, EISISStateMachine& level2);
    void ReleaseTwinLink();
    bool HasTwin() const { return twinComponentId != nullptr; }
    // Unique for the life of the process: a timer event still queued for
    // an engine that went, and a neighbour record that outlived it, never
    // reach one made later at its address.
    uintptr_t GetSerial() const { return serial; }

    // --- packet boundary ------------------------------------------------------------
    // The packet layer's receive entries (registered by OnInterfaceUp).
    static void OnReceivedFrame(void* engine, const unsigned char* frame, int32_t length,
                                const unsigned char* sourceMac);
    static void OnReceivedTrillData(void* engine, const unsigned char* frame, int32_t length,
                                    const unsigned char* sourceMac);
    // A received PDU or TRILL data frame, on the dispatcher thread.
    void ReceivePacket(const EEventDataISIS& payload);
    // The payload as a received frame's, or null when it is another kind.
    static const EEventDataISIS* AsReceivedFrame(const EEventData& data);
    // RFC 5304 over the received frame from the header offset on, read in
    // place (the fields that count as zero are fed in as zeros); true
    // accepts.
    bool CheckAuthentication(const EISISMessage& pdu, const EmProto_EBlob& frame, uint32_t headerOffset);
    // The PDU to its destination by type and emulation mode; the packet
    // layer's status.
    bool Send(EISISMessage& pdu);
    bool Send(EIsisLSP& lsp);
    // The hex dump of a frame for the traces, the values of its
    // authentication CLVs blanked.
    static std::string DumpForTrace(const EmProto_EBlob& frame, uint32_t headerOffset);
    // The destination of a PDU (all zero for none).
    EIsisRouterId GetDestination(const EISISMessage& pdu) const;

    // --- receivers of each PDU kind --------------------------------------------------
    // What the three-way handshake (RFC 5303) made of an accepted
    // point-to-point hello: whether the neighbour takes part, and the state
    // it reported (-1 for none).
    struct ThreeWayReport {
        bool takesPart = false;
        int state = -1;
    };
    void ReceiveHello(const EISISBaseHello& hello);
    // "L1", "L2", or "PP" and the circuit type ("1+2" for both levels).
    static std::string WriteHelloKind(const EISISBaseHello& hello);
    // The received PDU is shared with the database, which may keep it.
    void ReceiveLsp(const EmProto_ECountedRef<EISISBaseLinkState>& holder, bool mgroup);
    void ReceiveCsnp(EISISBaseCompleteSequence& csnp, bool mgroup);
    void ReceivePsnp(EISISBasePartialSequence& psnp, bool mgroup);
    bool ReplyToMtuProbe(EISISMTUProbe& probe);
    void ProcessMtuAck(EISISMTUAck& ack);

    // --- acceptance checks ---------------------------------------------------------
    void CheckHelloAcceptance(const EISISBaseHello& hello, Acceptance& out);
    void CheckLspAcceptance(EISISBaseLinkState& lsp, Acceptance& out);
    void CheckCsnpAcceptance(EISISMessage& csnp, Acceptance& out);
    void CheckPsnpAcceptance(EISISMessage& psnp, Acceptance& out);
    void CheckAdjacencyExists(const EISISMessage& pdu, Acceptance& out);
    void CheckLevelAndAreaCount(const EISISMessage& pdu, Acceptance& out);
    void CheckClearTextPassword(const EISISMessage& pdu, Acceptance& out);
    void CheckInstanceIdentifier(const EISISMessage& pdu, Acceptance& out);
    void CheckAreaAddresses(const EISISClvAreaAddresses* areas, Acceptance& out);
    // Whether one of the addresses of an area CLV's value (read where it
    // lies, every address whole) is ours, when nothing but that outcome is
    // asked for (no line to write, no TRILL rule); false leaves it to the
    // whole check.
    bool AreasShareOneQuietly(const unsigned char* value, uint32_t length) const;
    // The PDU's first area CLV checked (an LSP's read in place while it is
    // not made).
    void CheckAreaAddressesOf(const EISISMessage& pdu, Acceptance& out);
    template <class Areas>
    void CheckAreaList(const Areas& areas, Acceptance& out);
    // A hello's Protocols Supported CLV becomes the interface's (auto-adjust).
    void AdoptProtocolsSupported(const EISISClvProtocolSupported* neighbours);
    void SetAreaReceivePasswords(const std::vector<std::string>& passwords) { areaReceivePasswords = passwords; }
    void SetDomainReceivePasswords(const std::vector<std::string>& passwords) { domainReceivePasswords = passwords; }

    // --- adjacencies (ISO 10589 8.4.2, 8.4.5; RFC 5303) ------------------------------------
    // The three-way CLV of an accepted point-to-point hello; false when the
    // hello is refused (traced and counted here).
    bool EvaluateThreeWay(const EISISBaseHello& hello, ThreeWayReport& out);
    // The own three-way state after a hello reporting `reported`; -1 for a
    // report that is no state.
    int RunThreeWayHandshake(EISISNeighbor& neighbour, int reported);
    // The handshake's own state (RFC 5303 3.2): its values are the state
    // byte of the three-way CLV, which carries it in our hellos; the events
    // are the states a hello reports, then a restarting start and a stop.
    enum ThreeWayState : uint8_t { kThreeWayUp, kThreeWayInitializing, kThreeWayDown, kThreeWayStateCount };
    enum ThreeWayEvent : uint8_t {
        kThreeWayReportsUp,
        kThreeWayReportsInitializing,
        kThreeWayReportsDown,
        kThreeWayRestartingStart,
        kThreeWayStopped,
        kThreeWayEventCount
    };
    using ThreeWayCell = EStateTable::State<ThreeWayState, kThreeWayDown>;
    static const EStateTable::Table<ThreeWayState, ThreeWayEvent>& ThreeWayTable();
    // The applier: the one place the handshake's state is written; traces
    // and counts the row, and writes the state into our CLV. `neighbour`
    // is the hello's sender (null for a start or a stop).
    void ApplyThreeWay(EISISNeighbor* neighbour, ThreeWayEvent event);
    // One CSNP within 1 to 1000 ms (timer 1006).
    void ScheduleCsnpSoon();
    // The designated IS of the LAN; true when it changes (check-only: would
    // change).
    bool RunDisElection(bool checkOnly);
    // A LAN adjacency went from Up to Init (`wentDown`) or from Init to Up.
    void LanAdjacencyChanged(bool wentDown);
    int32_t BecomeDis();
    void ResignDis();
    int32_t ResetDisToSelf();
    EIsisRouterId GetOwnElectionKey() const { return localSnpa; }
    int32_t GetOwnPriority() const { return levelConfig->GetPriority(); }
    // The LAN ID the own LSP lists as its IS neighbour; true when it changed.
    bool SetLanId(const EIsisPseudonodeId& id);
    void RefreshPseudonode();

    // --- neighbours ------------------------------------------------------------------
    using NeighbourList = std::list<std::unique_ptr<EISISNeighbor>>;
    NeighbourList::iterator FindNeighbour(const EIsisRouterId& snpa);
    // The PDU of a received hello frame whose octets are those of the last
    // hello its sender's record kept (taken out of that record, `from`),
    // else null; and a processed hello kept in its sender's record, the
    // frame copied unless it is the one the record gave.
    std::unique_ptr<EISISMessage> TakeRepeatHello(const EmProto_EBlob& frame, uint32_t headerOffset,
                                                  const EIsisRouterId& sourceMac, const EISISNeighbor*& from);
    static void KeepLastHello(EISISNeighbor& sender, const EmProto_EBlob& frame, uint32_t headerOffset,
                              std::unique_ptr<EISISMessage> pdu, const EISISNeighbor* from);
    // The record holds the statistics node of the system it is of now.
    void HoldNeighbourNode(EISISNeighbor& neighbour);
    // Tells the router's log of the neighbour nodes (of these systems) the
    // host would not take back.
    void SayNeighbourNodesKept(const std::vector<std::string>& systems);
    // Takes the record in (the engine owns it from now on).
    void AddNeighbour(EISISNeighbor* neighbour);
    // True when the record was listed; `next` gets the position behind it.
    bool RemoveNeighbour(EISISNeighbor* neighbour, NeighbourList::iterator* next = nullptr);
    void InsertNeighbourOrdered(EISISNeighbor* neighbour);
    bool SetNeighbourIPv4Address(const EIsisRouterId& snpa, const EmProto_EIPAddress& address);
    bool SetNeighbourIPv6Address(const EIsisRouterId& snpa, const EmProto_EIPAddress& address);
    bool HasNeighbours() const { return !neighbours.empty(); }
    EISISNeighbor* GetFirstNeighbour(NeighbourList::const_iterator& at) const;
    EISISNeighbor* FindNeighbourBySystemId(const EIsisRouterId& systemId) const;
    // The metric the level's settings give the circuit.
    uint32_t GetCircuitMetric() const { return levelConfig->GetMetric(); }
    EISISNeighbor* GetNextNeighbour(NeighbourList::const_iterator& at) const;
    // The adjacency whose neighbour has this interface address, or none.
    EISISNeighbor* FindAdjacencyByAddress(const EmProto_EIPAddress& address);
    void AdjacencyDown(EISISNeighbor* adjacency, uint32_t reason);
    // The dead-neighbour check (timer 1009): schedules it when `expiry`
    // comes before the one it waits for.
    void ScheduleNeighbourCheck(int32_t expiry);
    // Sets the DIS's identity; true when the system id changed.
    bool UpdateDis(const EIsisRouterId& systemId, const EIsisRouterId& snpa, int32_t priority);

    // --- statistics ------------------------------------------------------------------
    // counters[index] += delta, published through the router's handle; the
    // new value.
    int64_t AddToStatistic(int index, int delta) override;
    int32_t SetStatistic(int index, int32_t value);
    int32_t GetStatistic(int index) const;
    void PublishStatistics();
    void ClearStatistics();
    IsisRouterStatsNode* GetRouterStatsNode() const;
    EmProto_EStatList* GetLinkStats() const { return linkStats; }

    // --- traces and settings ----------------------------------------------------------
    bool IsTraceOn(int traceLevel) const override
    {
        // While a received PDU is handled, its channel's level as read once
        // when it came in.
        if (pduTraceLevel >= 0) return traceLevel == 1 || (traceLevel > 0 && pduTraceLevel >= traceLevel);
        return trace != nullptr && trace->IsLevelEnabled(traceLevel);
    }
    void TraceText(int traceLevel, const std::string& text) override
    {
        if (IsTraceOn(traceLevel)) WriteTrace(traceLevel, text.c_str());
    }
    // The same for a fixed line: nothing is made of it while its level is off.
    void TraceText(int traceLevel, const char* text)
    {
        if (IsTraceOn(traceLevel)) WriteTrace(traceLevel, text);
    }
    void TraceStream(int traceLevel, const std::ostringstream& text) { TraceText(traceLevel, text.str()); }
    const std::string& GetTracePrefix() const { return tracePrefix; }
    EISISServer* GetProtocolServer() const;
    EISISRouter* FindRouterConfig() const;
    EISISHandlerServices* GetServices() const { return services; }

    // Local id of the interface: the element of the ID path before the
    // level's 1001 or 1002.
    uint32_t GetInterfaceLocalId() const;
    const EmProto_EComponentId& GetComponentId() const { return componentId; }
    int GetLevel() const { return static_cast<int>(level); }
    // The database the engine was made for, as the code that made both
    // knows it (the engine itself knows only what it asks of it).
    template <class Database = EISISLinkStateDB>
    Database* GetLsdb() const
    {
        return static_cast<Database*>(lsdb);
    }
    // The emulated interface item as NSM knows it.
    uint32_t GetItemId() const { return itemId; }
    std::string GetItemName() const { return itemName; }

    // --- hellos (ISO 10589 8.4.1, 9.5 to 9.7) ---------------------------------------------
    // Rebuilds the hello when it is stale, then sends it; `restarting` is
    // the neighbour whose restart request (RFC 5306) it acknowledges.
    bool SendHello(EISISNeighbor* restarting = nullptr);
    // The empty hello of the circuit's kind with its source and
    // authentication; none on a LAN of neither level.
    std::unique_ptr<EISISBaseHello> CreateHelloPdu() const;
    void ResumeHello();
    void CancelHelloTimer();
    // The circuit type the hellos carry: both levels with a twin.
    int GetHelloCircuitType() const { return twinComponentId != nullptr ? 3 : static_cast<int>(level); }
    const EISISBaseHello* GetCachedHello() const { return cachedHello.get(); }

    // --- flooding (ISO 10589 7.3.15, 7.3.17) -----------------------------------------------
    // The SRM and SSN flags of this circuit; `mgroup` selects the MGROUP
    // PDUs' sets, timers and wording. SetSRM flags an LSP for transmission
    // unless it is one this circuit does not flood; with `answer` the LSP
    // goes to a neighbour that lacks it (ISO 10589 7.3.15.1 e, 7.3.15.2 b
    // and c), also when the router floods its own LSPs only.
    void SetSRM(EIsisLSP& lsp, bool mgroup, bool answer = false);
    void ClearSRM(EIsisLSP& lsp, bool mgroup);
    void SetSSN(EIsisLSP& lsp, bool mgroup);
    void ClearSSN(EIsisLSP& lsp, bool mgroup);
    bool IsPointToPoint() const { return networkType == kNetworkPointToPoint; }
    // Timers 1007, 1008, 1002 and 1003 with a delay from 1 to the LSP
    // retransmit interval (the first two) or the PSNP interval.
    void StartSrmTimer();
    void StartMgroupSrmTimer();
    void StartPsnpTimer();
    void StartMgroupPsnpTimer();
    // Timers 1007 and 1008: a burst of flagged LSPs, paced by the port's
    // rate limiter.
    void OnSrmTimer(bool mgroup);
    // --- sequence-number PDUs (ISO 10589 7.3.17, 9.10 to 9.13) ---------------------------
    // Empty SNPs of the circuit's kind with their authentication; none for
    // a PSNP at a level other than 1 or 2.
    std::unique_ptr<EISISBaseCompleteSequence> NewCsnp(bool mgroup) const;
    std::unique_ptr<EISISBasePartialSequence> NewPsnp(bool mgroup) const;
    // The CSNPs that cover the level's whole database, sent.
    void SendCsnps(bool mgroup);
    // The CSNPs of a sorted store, handed to `send` one by one.
    void BuildCsnps(const std::vector<EIsisLSP>& store, bool mgroup,
                    const std::function<void(EISISBaseCompleteSequence&)>& send);
    // Traces, counts and sends one CSNP; the packet layer's status.
    bool SendCsnp(EISISBaseCompleteSequence& csnp);
    // The level's multi-topology identifiers changed: the hello is rebuilt
    // and the neighbours get the database again.
    void OnMtIdChanged();
    // Takes the oldest SSN entries off the set; none when it is empty.
    std::unique_ptr<EISISBasePartialSequence> BuildPsnp(bool mgroup);
    // Timers 1002 and 1003.
    void OnPsnpTimer(bool mgroup);
    void DumpSnpEntries(const EISISMessage& pdu);
    // Every entry of the PDU's LSP entries CLVs, in PDU order.
    static void ForEachLspEntry(const EISISMessage& pdu,
                                const std::function<void(const EISISClvLSPEntry::LSPEntry&)>& fn);
    // The sender's record while its adjacency is up.
    EISISNeighbor* FindUpNeighbour(const EIsisRouterId& snpa);
    // Whether the adjacency of the record is up: the three-way state of a
    // point-to-point circuit that uses it, else the record's own.
    bool AdjacencyUp(const EISISNeighbor& neighbour) const;
    void ProcessCsnp(EISISNeighbor& neighbour, EISISBaseCompleteSequence& csnp, bool mgroup);
    void ProcessPsnp(EISISNeighbor& neighbour, EISISBasePartialSequence& psnp, bool mgroup);
    void OnT1Expiry();
    void OnTrillDataTimer();
    // The graceful-restart machines (RFC 5306) of a router that restarts
    // (mode 1) or starts (mode 2).
    void RestartEvent(int event);
    // The router restarts on the fly: the restart (or start) machine begins
    // again with "Router Restarts".
    void RestartRouter();
    // The restart handshake on this circuit is over (T1 stopped).
    bool IsT1Stopped() const;
    // The CSNP ranges received while restarting cover every LSP ID from
    // all zeros to all ones (RFC 5306 3.2.3).
    bool IsCsnpSetComplete() const;
    // The node-prefix labels of the router's simulated topology, announced
    // to NSM; withdrawn with the list kept for them when `router` is none.
    void InstallSimulatedLabels(const EISISRouter& router);
    void WithdrawSimulatedLabels(const EISISRouter* router);
    // Registers a neighbour's addresses for BFD (RFC 5880) at NSM, once
    // per family.
    void RegisterNeighbourBfd(EISISNeighbor& neighbour);
    // The seams of the layer-2 emulations' hellos (TRILL, SPB): false ends
    // the hello's processing silently.
    bool ProcessTrillHello(const EISISBaseHello& hello, Acceptance& result);
    bool ProcessSpbHello(const EISISBaseHello& hello, Acceptance& result);
    void UpdateTrillBypass();
    void AddTrillNeighborClvs(EISISBaseHello& hello);
    void AddTrillPortCapability(EISISBaseHello& hello);
    // What the receivers do with a PDU the acceptance checks let through.
    void ProcessAcceptedHello(const EISISBaseHello& hello, const ThreeWayReport& threeWay);

    // --- graceful restart (RFC 5306): the restart, start and helper machines ---------------
    // Event numbers of the restart (mode 1) and start (mode 2) machines.
    enum RestartMachineEvent : int {
        kRouterRestarts = 0, kRestartRxRestartAck = 1, kRestartRxCsnpSet = 2, kRestartRxWithoutRestartTlv = 3,
        kRestartT1Expiry = 4, kRestartNthT1Expiry = 5, kRestartT2Expiry = 6, kRestartT3Expiry = 7,
        kRestartLsdbSync = 8,
    };
    enum StartMachineEvent : int {
        kRouterStarts = 0, kStartRxRestartAck = 1, kStartRxCsnpSet = 2, kStartRxWithoutRestartTlv = 3,
        kStartAdjacencyUp = 4, kStartT1Expiry = 5, kStartNthT1Expiry = 6, kStartT2Expiry = 7, kStartLsdbSync = 8,
    };
    // State numbers: 0 Init, 1 Restarting (Starting), 2 SeenRestartAck,
    // 3 SeenCSNPSet, 4 Running; the helper's are 4 Running and 5
    // AdjSuppressed.
    enum RestartStateNumber : int {
        kGrInit = 0, kGrRestarting = 1, kGrSeenRestartAck = 2, kGrSeenCsnpSet = 3, kGrRunning = 4,
        kGrAdjSuppressed = 5,
    };
    static constexpr int kT1Ms = 6000;
    // A received CSNP's range and entries while the router restarts or
    // starts; a complete set is the machine's "Rx CSNP Set".
    void CheckCsnpSet(const EIsisLspId& start, const EIsisLspId& end, const std::vector<SnpEntry>& entries);
    void AddExpectedLsps(const std::vector<SnpEntry>& entries);
    // The neighbour is the LAN's DIS and every other neighbour that sends a
    // restart CLV asks for a restart or is being helped.
    bool IsRestartingDis(const EISISNeighbor& neighbour) const;
    // The helper's state number while the own machine, if any, is Running.
    int GetHelperStateNumber() const override;
    void SetHelperStateNumber(int number) override { helperStateNumber = number; }
    // Whether the interface has a restart (mode 1) or start (mode 2) machine.
    bool HasRestartMachine() const { return grEnabled && grMode == 1; }
    bool HasStartMachine() const { return grEnabled && grMode == 2; }
    // One row of the restart or start machine's table.
    struct OwnRow {
        uint32_t states;  // a bit per state number
        int event;
        void (EISISStateMachine::*action)();
        int next;  // a state number, or -1 for unchanged
    };
    template <std::size_t N, std::size_t E, std::size_t S>
    void RunOwnMachine(const OwnRow (&table)[N], int event, const char* const (&events)[E],
                       const char* const (&states)[S]);
    // The actions the machines' tables name.
    void RestartOnRouterRestarts();
    void RestartOnRxRestartAck();
    void RestartOnRxCsnpSet();
    void RestartOnRxWithoutRestartTlv();
    void RestartOnT1Expiry();
    void RestartOnNthT1Expiry();
    void RestartOnT2Expiry();
    void RestartOnT3Expiry();
    void RestartOnLsdbSync();
    void StartOnRouterStarts();
    void StartOnRxRestartAck();
    void StartOnRxCsnpSet();
    void StartOnRxWithoutRestartTlv();
    void StartOnAdjacencyUp();
    void StartOnT1Expiry();
    void StartOnNthT1Expiry();
    void StartOnT2Expiry();
    void StartOnLsdbSync();
    void ArmT1();
    // T1 is over: cancelled and marked stopped.
    void StopT1();
    void SendFreshHello();
    // RR and SA clear, a fresh hello and the hello timer: hellos as without
    // a restart.
    void ResumeNormalHellos();
    // A starting router's handshake is over: T1 stops, hellos keep SA.
    void EndStartHandshake();
    // T1 stopped because the restart was acknowledged with a complete CSNP
    // set (or given up at the Nth expiry).
    bool t1Stopped = false;
    bool csnpSetSeen = false;
    bool adjacencyUpSeen = false;
    // The helper's own state number, apart from the own restart's, so that
    // helping a neighbour never opens the own machine's gates.
    int32_t helperStateNumber = kGrRunning;

    // --- TRILL hellos (RFC 6325 4.4, RFC 7176 4.4, RFC 7177) -----------------------------
    // An MTU probe of the database's probe size to the RBridge; the send
    // result, 0 when its probes are used up (the test then failed).
    int SendMtuProbe(const EIsisRouterId& systemId);
    // Cancels and re-arms timer 1011 for the TRILL data channel.
    void ArmTrillDataTimer(int ms);
    // The appointed-forwarder rules of a DRB, and their appointments as
    // VLAN ranges.
    void AppointForwardersRule1();
    void AppointForwardersRule3();
    void AppointForwardersRule4();
    void BuildAppointedForwarderRanges();
    // The port's VLAN, 1 without one.
    uint16_t TrillPortVlan() const;

    // --- the neighbour records' view of the engine (EISISNeighborEngine) -------------------
    int GetCircuitType() const override { return static_cast<int>(networkType); }
    int GetLevelBits() const override { return static_cast<int>(level); }
    EIsisRouterId GetOwnMacAddress() const override { return localSnpa; }
    // The mode of the PDU being received, read once at its start; else the
    // database's.
    int GetEmulationMode() const final { return receivingMode >= 0 ? receivingMode : DatabaseEmulationMode(); }
    int DatabaseEmulationMode() const;
    int GetNeighborKeyMode() const override { return hardwareType == kHardwareEthernet ? kKeyBySnpa : 0; }
    bool IsTrillAdjacencyReported(const EIsisRouterId& rbridge) const override;
    bool IsGracefulRestartEnabled() const override { return grEnabled; }
    bool IsGracefulRestartFlagSet() const override { return threeWayInUse; }
    void ClearGracefulRestartFlag() override { threeWayInUse = false; }
    bool GetRestartObjectState(uint8_t& state) const override;
    void StopRestartObject() override;
    int GetGrMode() const override { return grMode; }
    int GetGrStateNumber() const override { return restartStateNumber; }
    void SetGrStateNumber(int number) override { restartStateNumber = number; }
    void StartEvent(int event) override;
    void HelperEvent(int event, EISISNeighbor& neighbour) override;
    void HelperOnRestartRequest(EISISNeighbor& neighbour) override;
    void HelperOnSaSet(EISISNeighbor& neighbour) override;
    void HelperOnSaClear(EISISNeighbor& neighbour) override;
    bool SetPointToPointNeighbourId(const EIsisPseudonodeId& id) override;
    void AddSessionsUp(int adjacencyLevel, int delta) override;
    void SetSessionState(EISISNeighbor& neighbour, const char* text) override;
    void AdjacencyWentDown(EISISNeighbor& neighbour) override;
    void AddNodeCount(const char* name, int delta) override;
    bool HasStatisticsNode() const override;
    bool IsBfdEnabled() const override { return interfaceConfig.IsBfdRegistration(); }
    bool GetNeighbourIPv4Address(const EIsisRouterId& snpa, EmProto_EIPAddress& out) const override;
    bool GetNeighbourIPv6Address(const EIsisRouterId& snpa, EmProto_EIPAddress& out) const override;
    bool RequestBfd(const EmProto_EIPAddress& address, bool registering) override;

    // --- members ---------------------------------------------------------------------------
    const uintptr_t serial;
    // Set by Start, cleared by Stop; received PDUs are delivered only while
    // it is set.
    bool running = false;
    // Set when the database has taken the engine into its list.
    bool listed = false;
    // Hellos are neither built nor sent while set.
    bool suppressHellos = false;
    bool helloStale = true;
    bool sendCsnpOnTimer = false;
    // Hellos of systems refused because the LAN circuit had its most
    // neighbours (counted also as rejected hellos).
    uint64_t refusedNeighbours = 0;

    EIsisRouterId localSnpa;
    EIsisRouterId disSnpa;
    int32_t socket = 0;
    int32_t ifIndex = 0;
    int32_t hardwareType = 0;
    uint32_t mtu = 0;
    EmProto_EIPMaskedAddress interfaceAddress;
    // The system interface's IPv6 link-local address as NSM reported it;
    // unset until then.
    EmProto_EIPAddress ipv6LinkLocal;
    std::unique_ptr<EISISTRILLOAMChannel> trillDataChannel;

    EEventIsValidObject* helloTimer = nullptr;
    EEventIsValidObject* psnpTimer = nullptr;
    EEventIsValidObject* mgroupPsnpTimer = nullptr;
    EEventIsValidObject* csnpTimer = nullptr;
    EEventIsValidObject* spareTimer = nullptr;
    EEventIsValidObject* csnpOnceTimer = nullptr;
    EEventIsValidObject* srmTimer = nullptr;
    EEventIsValidObject* srmMgroupTimer = nullptr;
    EEventIsValidObject* neighbourCheckTimer = nullptr;
    EEventIsValidObject* t1Timer = nullptr;
    EEventIsValidObject* trillDataTimer = nullptr;

    bool teEnabled = false;
    uint32_t maxAreaAddresses = 0;
    EISISAreaAddressList areaAddresses;
    // The area a received PDU's areas are read into one by one, kept
    // from PDU to PDU so that reading them allocates nothing.
    EmProto_EBlob receivedArea;
    // The CLVs of the PDU whose receiver runs (ReceivePacket).
    EISISReceivedClvs receivedClvs;
    // The database's emulation mode, read once for the PDU whose receiver
    // runs (its checks and counts ask for it again and again); -1 between
    // PDUs. The database takes its mode when it starts, never while one of
    // its engines handles a PDU.
    int receivingMode = -1;
    // The record an accepted hello found or made, for its counts; cleared
    // as each PDU comes in.
    EISISNeighbor* helloSender = nullptr;
    EISISClvProtocolSupported protocolsSupported;
    EIsisRouterId systemId;
    bool skipAuthentication = false;
    uint32_t areaAuthType = 0;
    uint32_t domainAuthType = 0;
    std::vector<std::string> areaReceivePasswords;
    std::vector<std::string> domainReceivePasswords;
    std::string areaPassword;
    std::string domainPassword;
    uint32_t lspsPerBurst = 0;
    uint32_t burstGap = 0;
    uint32_t psnpInterval = 0;
    uint32_t csnpInterval = 0;
    uint32_t lspRetransmitInterval = 0;
    uint32_t maxPduSize = 0;
    // The largest PDU the interface itself takes; auto-adjust stays below.
    uint32_t interfaceMaxPduSize = 0;
    std::string interfaceName;
    uint32_t networkType = kNetworkBroadcast;
    EISISInterface interfaceConfig;
    EISISLevelXInfo* levelConfig = nullptr;  // into interfaceConfig
    EmProto_EInterfaceItem interfaceItem;
    std::unique_ptr<EmProto_EVLAN> vlan;
    bool ipv6Enabled = false;
    uint32_t level = 2;
    std::string tracePrefix;

    // The LAN's designated IS as this circuit knows it (ISO 10589 8.4.5):
    // its LAN ID (system id and pseudonode byte, zero while unknown) and
    // whether this router is it.
    EIsisPseudonodeId lanId;
    EIsisRouterId disSystemId;
    int32_t disPriority = 0;
    bool isDis = false;
    bool disElected = false;
    // The sender of the point-to-point hellos (zero while unknown).
    EIsisPseudonodeId p2pNeighbourId;

    // The flooding flags (ISO 10589 7.3.15): one set per flag and PDU kind,
    // by LSP identifier in the order first flagged.
    LspFlagSet srmLsps;
    LspFlagSet srmMgroupPdus;
    LspFlagSet ssnLsps;
    LspFlagSet ssnMgroupPdus;
    bool srmTimerArmed = false;
    bool srmMgroupTimerArmed = false;
    bool psnpTimerArmed = false;
    bool psnpMgroupTimerArmed = false;
    // When each LSP (MGROUP PDU) last went out on this circuit, on the
    // millisecond tick.
    std::map<EIsisLspId, uint32_t> lspLastSent;
    std::map<EIsisLspId, uint32_t> mgroupLastSent;

    // The circuit's neighbour records, in list order; owned.
    NeighbourList neighbours;
    std::map<EIsisRouterId, EmProto_EIPAddress> neighbourIPv4Addresses;
    std::map<EIsisRouterId, EmProto_EIPAddress> neighbourIPv6Addresses;
    bool neighbourCheckArmed = false;
    int32_t nextNeighbourExpiry = 0;

    bool grEnabled = false;
    int32_t grMode = 0;
    int32_t grDraftVersion = 2;
    int32_t grHoldingTime = 0;
    int32_t restartStateNumber = 0;
    int32_t t1ExpiryCount = 0;
    // The ranges (start to end LSP ID) of the CSNPs received while
    // restarting, by start.
    std::map<EIsisLspId, EIsisLspId> csnpRanges;
    EISISHelperState* helperState = nullptr;

    std::unique_ptr<EISISClvP2PThreeWayAdj> threeWayClv;
    ThreeWayCell threeWayState;
    bool threeWayInUse = false;
    // The point-to-point neighbour's extended circuit id as first learned.
    uint32_t neighbourExtendedCircuitId = 0;
    // The last hello built; resent as it is while helloStale is clear.
    std::unique_ptr<EISISBaseHello> cachedHello;
    // The restart signalling of the own hellos (RFC 5306): the restart
    // machines set what the next hello asks for.
    bool sendRR = false;
    bool sendSA = false;
    bool rrSent = false;
    bool restartAckSeen = false;
    // The F flag (RFC 8667 2.2.1) of the Adj-SID of the last adjacency:
    // the adjacency runs over IPv6.
    uint32_t adjSidFFlag = 0;
    bool twinLinked = false;
    std::unique_ptr<EmProto_EComponentId> twinComponentId;
    bool paddingEnabled = false;
    bool listenerRegistered = false;
    // The trace has said that the Ethernet interface has no MAC address.
    bool unsetMacTold = false;
    std::string itemName;
    uint32_t itemId = 0;
    bool srLabelsActive = false;
    // The node-prefix label entries last installed at NSM.
    std::vector<EISISSRPrefixEntry> srLabelList;

private:
    void Construct(bool threeWay, uint32_t extendedCircuitId);
    void CopyInterfaceItem(const EISISInterface& configured);
    void BuildProtocolsSupported(const EISISRouter& router, uint8_t emulationMode);
    void BuildTracePrefix();
    void OnAddressNotice(const EmProto_EIPMaskedAddress& address);
    // An interface outside the port's interface table, bound to a system interface
    void TakeOwnAddress(const EISISInterface& configured);
    // Unregisters the packet-layer listeners (kinds 5 or 2, or 4 or 1, and 3).
    void UnregisterFromPacketLayer();
    int32_t ListenerKindOfLevel() const;
    bool UsesInstanceIdentifiers() const;
    void ArmHelloTimer(int32_t flag);
    void CheckDeadNeighbours();
    void SendRouterState(uint8_t type);
    // `type` is the PDU's type as its header gives it (GetPduType()).
    // A line whose level is on, behind the circuit's prefix.
    void WriteTrace(int traceLevel, const char* text);
    // `kind` is the PDU type's receive kind, as the receive path found it.
    void CountReceived(const EISISMessage& pdu, unsigned kind, EISISNeighbor& neighbour);
    void CountGroupRecordsReceived(const EISISBaseLinkState& pdu, bool mgroup, IsisNeighbourStatsNode* node);
    void PostPacketEvent(uint16_t type, EEventData* data, bool hello);
    void SetLinkState(bool up);
    void AddPortNodeCount(int index, int64_t delta);
    // The session counters of removing an adjacency.
    void CountAdjacencyLoss(const EISISNeighbor& neighbour);
    // The counters of the three-way handshake's moves (RFC 5303).
    void CountThreeWayUp(EISISNeighbor& neighbour);
    void CountThreeWayFallBack(EISISNeighbor& neighbour);
    void AddInitCount(int delta);
    // The steps of building a hello.
    std::unique_ptr<EISISBaseHello> BuildHello(EISISNeighbor* restarting, EISISClvRestart*& acknowledgement);
    void AddTopologyClvs(EISISBaseHello& hello);
    void AddSpbClvs(EISISBaseHello& hello);
    void AddNeighbourClvs(EISISBaseHello& hello);
    void AddRestartClv(EISISBaseHello& hello, EISISNeighbor* restarting, EISISClvRestart*& acknowledgement);
    void AddCustomTlvs(EISISBaseHello& hello);
    void CountHelloSent();
    // The steps of processing an accepted hello.
    void DetectIpv6MultiTopology(const EISISBaseHello& hello);
    void UpdateDceTopologies(const EISISBaseHello& hello);
    void RecordNeighbourAddresses(const EISISBaseHello& hello, const EIsisRouterId& snpa);
    bool UpdateKnownNeighbour(EISISNeighbor& neighbour, const EISISBaseHello& hello,
                              const EIsisPseudonodeId& helloLanId, uint32_t helloPriority);
    void GiveRestartEvents(const EISISBaseHello& hello, bool& ackToRestart);
    bool RefreshHelperMarks(EISISNeighbor& neighbour);
    void RefreshHoldTimer(EISISNeighbor& neighbour, bool scheduleAtOnce);
    // The IS-neighbour entry of the own LSP for the topologies the mode
    // keeps: replaced, or dropped.
    void ReplaceLanNeighbour(const EIsisPseudonodeId& from, const EIsisPseudonodeId& to);
    // The node-prefix label entry of the router, its prefix checked first;
    // false when its prefix is no host route.
    bool BuildSimulatedLabel(const EISISRouter& router, EISISSRPrefixEntry& out);
    // Writes the reasons of a refused PDU after its "Rejected" line.
    void TraceRejected(const EISISMessage& pdu, const Acceptance& result);
    void AddReason(Acceptance& out, const std::string& reason) const;
    // The neighbours a LAN circuit keeps at most (the handler's setting).
    size_t MaxLanNeighbours() const;
    bool SendFrame(EISISMessage& pdu, const EIsisRouterId& destination);
    // The counters of a transmitted LSP or MGROUP PDU.
    void CountLspSent(const EISISBaseLinkState& pdu, bool mgroup);
    // One sent PDU (or `count` records) into the port's, the router's and
    // the interface's counter of its kind.
    void CountSent(int portCounter, int routerCounter, int statistic, int count = 1);
    // The Instance Identifier CLV (RFC 8202) every CSNP of a run carries;
    // none without multi-instance.
    EISISClvPtr CsnpInstanceIdentifierClv() const;

    EmProto_EComponentId componentId;
    EIsisCircuitDatabase* lsdb;  // not owned
    EPort* port;                 // not owned
    EmProto_ETrace* trace;       // the database's channel
    int pduTraceLevel = -1;      // that channel's level for the PDU being handled; -1 outside one
    EISISHandlerServices* services = nullptr;
    EmProto_EStatList* linkStats = nullptr;      // the handler's, else ownLinkStats
    EmProto_EStatList* protocolStats = nullptr;  // the database's
    std::unique_ptr<EmProto_EStatList> ownLinkStats;
    std::array<int32_t, kCounterCount> counters{};
    EStatHandleSet* statHandle = nullptr;  // the port's, named by statName
    IsisPortStatsNode* portNode = nullptr;  // the port's, kept for the process's life
    std::string statName;
    uint32_t interfaceLocalId = 0;

    // What the TRILL data channel uses of the engine; made with the
    // channel, in the TRILL emulation with TRILL OAM on for the router.
    class TrillOamSeam;
    void MakeTrillDataChannel(const EISISRouter& router);
    std::unique_ptr<EISISTrillOam::Engine> trillOamSeam;
};
