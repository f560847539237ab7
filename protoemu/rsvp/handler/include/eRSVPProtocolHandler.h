// ERSVP::ProtocolHandler: the per-port RSVP-TE handler. It owns what
// RSVP-TE runs on a port: the event generator of the neighbour and LSP
// state machines, the RSVP packet object with its receive thread and
// transmit sockets, the NSM message handler and the link to the process's
// RSVP-TE NSM client, the emulated interfaces registered with NSM, the
// statistics list and the option flags copied from the configuration root.
//
// The handler's units: construction, start and stop (eRSVPProtocolHandler),
// the listener registry with the event routing and the event-scheduler entry
// (eRSVPProtocolHandlerRegistry), the configuration events
// (eRSVPProtocolHandlerConfig), the neighbours, LSPs and per-pair objects
// (eRSVPProtocolHandlerPairs) and the NSM side (eRSVPProtocolHandlerNSM).
//
// Locks: the interface lock before the registry lock (NSM reports post to
// the users of a record while holding it) and before the process-wide NSM
// client lock, which guards the client pointer and every send through it;
// the ingress-state lock and the egress-state lock each alone; the worker
// lock alone. The registry lock is held only inside one registry or posting
// operation, never while a state machine runs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "eClientID.h"
#include "eClock.h"
#include "eComponentId.h"
#include "eConfigIPRouteRange.h"
#include "eEventGenerator.h"
#include "eIEEFloat.h"
#include "eIPAddress.h"
#include "eLayer2Provider.h"
#include "eNSMInterface.h"
#include "ePortable.h"
#include "eProtocolHandler.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPLabelPool.h"
#include "eRSVPNSMMessageHandler.h"
#include "eRSVPNSMSendRecvThread.h"
#include "eRSVPNeighborSharedFlags.h"
#include "eRSVPPacketServices.h"
#include "eRSVPRawIP.h"
#include "eRSVPStatistics.h"
#include "eRequestCounterMap.h"

class EEventData;
class EEventListener;
class ERSVPServer;
class ERSVPConfigNeighborPair;
class ERSVPConfigDestinationRange;
class ERSVPConfigSenderRange;
class ERSVPConfigTunnelLeafRange;
class ERSVPConfigSourceToLeaf;
class EmProto_EInterfaceItem;
class EmProto_EMultiComponentId;
class EmProto_EStatList;
namespace EmProto_eHal {
class EmProto_ConfigEvent;
class ECPFEmLearnedInfoCol;
class ECPFEmLearnedInfoDB;
class ECPFEmLearnedInfoTable;
namespace Protocol {
class RSVP;
class RSVPRecvThread;
class RSVPTransmitSocket;
}  // namespace Protocol
}  // namespace EmProto_eHal

// The label tracker's install ranges.
namespace EmProto_eHal {
class BasicIPRouteRange;
}  // namespace EmProto_eHal

namespace ERSVP {

class EgressReservationTable;
class ObjExplicitRoute;
class ObjRecordRoute;
class IngressSenderTable;
class LSPClient;
class LSPServer;
class MessageIdCounter;
class NeighborTxContext;

// The reply texts of configuration and event-scheduler requests.
enum ResultIndex : int {
    kResultSuccess = 0,
    kResultNeighborPairNotFound = 1,
    kResultTailRangeNotFound = 2,
    kResultHeadRangeNotFound = 3,
    kResultLeafRangeNotFound = 4,
    kResultSourceToLeafNotFound = 5,
    kResultNeighborRestarting = 6,
    kResultRestartingModeNotEnabled = 7,
    kResultHelloAlreadyPaused = 8,
    kResultHelloAlreadyRunning = 9,
    kResultSRefreshAlreadyStarted = 10,
    kResultSRefreshAlreadyStopped = 11,
    kResultPacketSendFailed = 12,
    kResultNoChangeInConfig = 13,
    kResultParentNotFound = 14,
    kResultInterfaceNotFound = 15,
    kResultStateMachineRunning = 16,
    kResultMax = 17,
    kResultCount = 18,
};
extern const char* const ERSVPResultText[kResultCount];

// What the event generator is started with.
struct EventQueueLimits {
    int32_t listenersPerDispatcher = 1;
    int32_t initialDispatchers = 2;
    int32_t maximumDispatchers = 2;
    int32_t maximumQueued = 20000;
    bool operator==(const EventQueueLimits&) const = default;
};

class ProtocolHandler : public EProtocolHandler,
                        public HandlerServices,
                        public EmProto_eHal::Protocol::RSVPPacketServices {
public:
    // State-machine event types the handler posts.
    enum EventType : uint16_t {
        kEventAddListener = 1,
        kEventStartInterface = 3,
        kEventDelete = 7,
        kEventSchedulerRequest = 42,
    };
    // Event-scheduler request types, flags and codes.
    static constexpr uint32_t kESTypeCancel = 3;
    static constexpr uint32_t kESFlagReply = 2;
    static constexpr uint32_t kESModeMask = 0x3C;
    static constexpr uint32_t kESModeIgnored = 8;
    // Pending client requests are filed under these kinds.
    enum RequestKind : uint32_t {
        kRequestLeafRange = 8,
        kRequestNeighborPair = 15,
        kRequestTailRange = 17,
        kRequestHeadRange = 19,
        kRequestSourceToLeaf = 21,
    };
    // The port's rate limiters of LSP set-up and of the transmit thread.
    static constexpr int kLspSetupLimiter = 5;
    static constexpr int kTransmitLimiter = 6;
    static constexpr uint32_t kRateWindowMs = 1000;
    // The port's statistic-handle kind of RSVP-TE.
    static constexpr int kStatKindRSVP = 3;
    static constexpr int kStatSessionFlaps = 27;
    // Waits for an old registry entry to go: polled every millisecond,
    // given up after this long.
    static constexpr uint64_t kRegistryWaitMs = 10000;
    static constexpr const char* kCardTypeFile = "/proc/sys/net/cardtype";

    // The registry entry of one neighbour pair.
    class NbrListenerAndChildTailRangeListeners {
    public:
        using LspMap = std::map<uint32_t, EEventListener*>;
        bool AddTailRangeListener(uint32_t rangeId, uint32_t lspId, EEventListener* listener);
        bool DeleteTailRangeListener(uint32_t rangeId, uint32_t lspId);
        EEventListener* GetNeighborListener() const { return m_neighbor; }
        bool HasTailRange(uint32_t rangeId) const { return m_tailRanges.count(rangeId) != 0; }
        size_t CountTailRangeListeners() const;
        void MarkNeighborDeleted()
        {
            m_deleted = true;
            m_neighbor = nullptr;
        }
        bool IsDeleted() const { return m_deleted; }
        bool IsInUse() const { return !m_deleted || !m_tailRanges.empty(); }
        bool HasTailRanges() const { return !m_tailRanges.empty(); }
        const std::map<uint32_t, LspMap>& TailRanges() const { return m_tailRanges; }

        bool m_deleted = false;
        EEventListener* m_neighbor = nullptr;  // not owned
        std::map<uint32_t, LspMap> m_tailRanges;  // listeners not owned
    };

    // Flag bit 0 of an interface record: NSM reported the interface.
    static constexpr unsigned char kInterfaceKnown = 1;
    // State-machine events of the NSM side.
    enum NSMEvent : uint16_t {
        kEventStop = 4,
        kEventBfdLinkDown = 22,
        kEventInterfaceKnown = 37,
        kEventPcepTailRange = 43,
        kEventPcepLsp = 45,
    };

    // The layer-2 provider handed to the RSVP packet object.
    class Layer2Link : public ELayer2Provider {
    public:
        bool SendFrame(const EmProto_EBlob& frame) override;
        EPort* port = nullptr;  // not owned
    };

    ProtocolHandler(EPort* port, EmProto_EStatList* statistics,
                    EmProto_eHal::Protocol::RSVPRawIP& sockets = EmProto_eHal::Protocol::KernelRawIP());
    ~ProtocolHandler() override;
    ProtocolHandler(const ProtocolHandler&) = delete;
    ProtocolHandler& operator=(const ProtocolHandler&) = delete;

    // --- EProtocolHandler ------------------------------------------------------
    bool AcceptsPacket(const EmProto_EPacket& packet) override;
    void Dispatch(const EmProto_EPacket& packet) override;
    EProtocolHandler* Clone() const override;
    bool MatchesProtocolName(const std::string& name) const override { return name == "RSVP"; }
    std::string GetProtocolName() const override { return "RSVP"; }
    void Start() override;
    void Stop() override;
    bool IsStarted() const { return m_started; }
    // Client messages 10, 23, 38, 39, 51, 52 and 53; others are traced.
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    // IP protocol 46 on the port's packet filter.
    void SetFiltersStart() override;
    void SetFiltersStop() override;
    int ProcessESEvent(const EmProto_EESData& data) override;
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;

    // The event generator's sizing: card type 223 and ports of 4 cores or
    // more queue 120000 events per priority; smaller ports 60000 with the
    // hardware drop filter of AIS frames, else 20000.
    static EventQueueLimits ChooseQueueLimits(int cardType, int cores, bool dropAisFilter);
    // The first number of the card type file; -1 when there is none.
    static int ReadCardType(const char* path = kCardTypeFile);

    // --- listener registry --------------------------------------------------------------
    // Waits (bounded) for an earlier entry of the id to go; false when it
    // did not.
    bool AddNbrInListenerMap(uint32_t nbrId, EEventListener* listener);
    bool IsNbrInListenerMap(uint32_t nbrId);
    EEventListener* FindNbrListener(uint32_t nbrId);
    bool HasTailRangeListener(uint32_t nbrId, uint32_t rangeId);
    bool AddTailRangeInListenerMap(uint32_t nbrId, uint32_t rangeId, uint32_t lspId, EEventListener* listener);
    bool DeleteNbr(uint32_t nbrId);
    bool DeleteTailRangeListener(uint32_t nbrId, uint32_t rangeId, uint32_t lspId, bool, const EmProto_EIPAddress&);
    LSPClient* FindFirstIngressLSP(uint32_t nbrId, uint32_t rangeId);
    // The listeners registered for a tail range (0 without entry or range).
    size_t CountTailRangeListeners(uint32_t nbrId, uint32_t rangeId);

    // --- posting: each consumes `data` ------------------------------------------------------
    bool PostToNeighbor(uint32_t nbrId, uint16_t type, EEventData* data);
    bool PostToNeighborLow(uint32_t nbrId, uint16_t type, EEventData* data);
    bool PostToTailRangesOfNeighbor(uint32_t nbrId, uint16_t type, EEventData* data, int priority);
    bool PostToNeighborAndTailRanges(uint32_t nbrId, uint16_t type, EEventData* data, int priority);
    bool PostToAll(uint16_t type, EEventData* data, int priority);
    // The LSPs of the pair's enabled tail ranges.
    static int32_t EnabledLspCount(const ERSVPConfigNeighborPair& pair);
    // One event of the type to a listener; the listener is not registered.
    void PostToListener(EEventListener* listener, uint16_t type, EEventData* data, int priority);

    // --- event-scheduler requests ------------------------------------------------------------
    // The process's counters of replies still expected per request.
    static ERequestCounterMap& RequestCounters();
    // Answers the client's request when the last expected reply came (or at
    // once with `abort`); the counter's result code.
    int CompleteRequest(const EmProto_EComponentId& path, uint32_t instance, int result, const std::string& text,
                        bool abort);
    // An event-scheduler request for one LSP (code 25) to its tail range.
    void PostInternalSchedulerEvent(const EmProto_EComponentId& lspPath);

    // --- configuration events ------------------------------------------------------------------
    void ApplyGlobalCommand(int type, ERSVPServer& server);
    int ApplyObjectCommand(int type, const EmProto_EComponentId& path, ERSVPServer& server, bool unchanged);
    void ApplyNeighborPairCommand(int type, ERSVPConfigNeighborPair* pair, const EmProto_EComponentId& path,
                                  bool unchanged);
    void ApplyTailRangeCommand(int type, ERSVPConfigNeighborPair& pair, ERSVPConfigDestinationRange* range,
                               const EmProto_EComponentId& path);
    void ApplyHeadRangeCommand(int type, ERSVPConfigSenderRange* range, const EmProto_EComponentId& path);
    void ApplyLeafRangeCommand(int type, ERSVPConfigTunnelLeafRange* range, const EmProto_EComponentId& path);
    void ApplyHeadToLeafCommand(int type, ERSVPConfigSourceToLeaf* item, const EmProto_EComponentId& path);
    void ReleaseNeighborStatistics(const ERSVPConfigNeighborPair* pair);
    bool GetRateControl() const { return m_rateControl; }

    // --- neighbours, LSPs and per-pair objects ---------------------------------------------------
    void CreateNeighbor(ERSVPConfigNeighborPair& pair, bool found, uint32_t client);
    // False when the old LSPs of the range did not go in time.
    bool CreateTailRangeLSPs(ERSVPConfigNeighborPair& pair, ERSVPConfigDestinationRange& range,
                             const EmProto_EInterfaceItem* interface, NeighborTxContext* queue, bool found,
                             uint32_t client, bool byTailRangeCommand, bool withNeighbor);
    // The system index NSM reported for the interface, or -1; `doRegister`
    // registers it (and adds the user) when missing.
    int32_t RegisterNSMInterfaceIndex(int32_t handle, const std::string& description,
                                      const EmProto_EComponentId& user, bool doRegister);
    std::string GetNSMSystemName(int32_t handle, const std::string& description);
    bool UnregisterNSMInterface(int32_t handle, const std::string& description);
    LabelPool& GetPairLabelPool(const ERSVPConfigNeighborPair& pair);
    NeighborLabelTables& GetPairLabelTables(const ERSVPConfigNeighborPair& pair);
    IngressSenderTable& GetPairIngressState(const ERSVPConfigNeighborPair& pair);
    EgressReservationTable& GetPairEgressState(const ERSVPConfigNeighborPair& pair);
    MessageIdCounter& GetPairCounter(const ERSVPConfigNeighborPair& pair);
    NeighborSharedFlags& GetPairSharedFlags(const ERSVPConfigNeighborPair& pair);

    // --- HandlerServices and the packet layer's services ----------------------------------------
    void QueueMessage(const EmProto_EBlob& packet, LSP* key, NeighborTxContext* context,
                      const SendDescriptor* descriptor, SendRequest* record) override;
    void RegisterSocket(LSP* key, const SendDescriptor& descriptor) override;
    void UnregisterSocket(LSP* key) override;
    bool InsertFastLookupKey(const FastLookupKey& key, LSP* lsp) override;
    bool RemoveFastLookupKey(const FastLookupKey& key) override;
    void DeleteTailRangeListener(uint32_t pairId, uint32_t tailRangeId, uint32_t index) override;
    void CompleteScheduledRequest(const EmProto_EMultiComponentId& path, uint32_t instance, int result,
                                  const std::string& text, bool abort) override;
    bool IsCPFMode() override;
    bool IsCPFMode() const override;
    bool AddNeighborStatistic(const std::string& name, int index, int32_t delta) override;
    void AddAggregateStatistic(int counter, int64_t delta) override;
    SharedEgressLabels& GetSharedEgressLabels() override { return m_sharedEgressLabels; }
    void AddStatListEntry(int id, int32_t delta) override;
    bool IsLspSetupRateLimited() override;
    bool CheckLspSetupRate(uint32_t& waitMs) override;
    void SendESReply(uint32_t instance, int result, const std::string& text) override;
    void DeleteNeighbor(uint32_t pairId) override;
    EgressLspUpCounts* GetEgressLspUpCounts() override { return &m_egressLspUpCounts; }
    EgressListeners* GetEgressListeners() override { return &m_egressListeners; }
    // The neighbours' own descriptors (hellos, Srefresh, Ack) and their
    // entries in the packet object's neighbour map.
    void QueueNeighborMessage(const EmProto_EBlob& packet, Neighbor* key, NeighborTxContext* context) override;
    void RegisterNeighborSocket(Neighbor* key, const NeighborDescriptor& descriptor) override;
    void UnregisterNeighborSocket(Neighbor* key) override;
    void BindNeighbor(const NeighborKey& key, Neighbor* neighbor) override;
    void UnbindNeighbor(const NeighborKey& key) override;

    // The port's RSVP-TE configuration root; null without port or root.
    ERSVPServer* GetRSVPServer() const;
    int GetNsmPortNumber() const;
    void TraceText(int level, const std::string& text);

    // --- the process's RSVP-TE NSM client ----------------------------------------
    // The client lock and the thread it guards (null while no handler is
    // registered).
    static EmProto_ELock& NSMClientLock();
    static ERSVPNSMSendRecvThread* GetNSMClient();
    // Registers with the client (creating it for the first handler of the
    // process) with the configuration root's service option; the start
    // sequence's NSM step.
    void StartNSMClient();
    // Deregisters every interface record and then the handler from the
    // client; the stop sequence's NSM steps.
    void StopNSMClient();
    ERSVPNSMMessageHandler& GetNSMMessageHandler() { return m_nsmHandler; }

    // --- interface records -----------------------------------------------------------
    // The record of the interface with `user` among its users, registered
    // with NSM (type 8) when new; true when NSM has reported it, with the
    // record in `out`.
    bool RegisterNSMInterface(int32_t ifIndex, const std::string& name, const EmProto_EComponentId& user,
                              ENSMInterface& out);
    std::set<ENSMInterface> GetNSMInterfaces();
    // NSM's link add (2) and delete (5) and a BFD link down (22).
    void NSMInterfaceUp(int32_t ifIndex, const std::string& name, int32_t systemIndex, const std::string& systemName,
                        int32_t linkValue);
    void NSMInterfaceDown(int32_t ifIndex, const std::string& name);
    void NSMBfdLinkDown(int32_t ifIndex, const EmProto_EIPAddress& peer);
    // Above 30 the RSVP sockets may send to broadcast addresses (each
    // switched once).
    void EnableBroadcast(int value);
    bool IsBroadcastEnabled() const { return m_broadcast.load(); }

    // --- NSM messages for the port --------------------------------------------------
    int HandleNSMMessage(unsigned type, const uint8_t* buffer, int offset, int length);
    // 63: to the tail range when the root, the pair and the tail range
    // exist and are enabled; 73: to the tail range when the pair and the
    // tail range exist. The body's first two words (little-endian) name them.
    void HandlePcepTailRangeMessage(const uint8_t* body, int length);
    void HandlePcepLspMessage(const uint8_t* body, int length);

    // Label tracking and dynamic label change (NSM 12, 13, 35; after a link
    // add the pending label mappings of the interface): filled by the label
    // tracker.
    virtual void TrackRequest(const EmProto_EIPAddress& endPoint, const EmProto_EIPAddress& sender);
    virtual void UntrackRequest(const EmProto_EIPAddress& endPoint, const EmProto_EIPAddress& sender);
    virtual void DynamicLabelChange(const uint8_t* body, int length);
    virtual void SendPendingLabelMappings(int32_t ifIndex, const std::string& name);

    // Posting: the event (which takes `data`) to one user of an interface
    // record (a neighbour pair: its neighbour and LSPs), and to every LSP of
    // a tail range (true when one was posted).
    virtual void PostToInterfaceUser(const EmProto_EComponentId& user, uint16_t type, EEventData* data, int priority);
    virtual bool PostToTailRange(uint32_t pairId, uint32_t tailRangeId, uint16_t type, EEventData* data,
                                 int priority);

    // --- NSM forwarding for the state machines: 1 without the client --------------
    int SendEgressLabel39(const EmProto_EIPAddress& endPoint, uint32_t label, const EmProto_EIPAddress& local);
    int SendEgressLabel40(const EmProto_EIPAddress& endPoint, uint32_t label, const EmProto_EIPAddress& local);
    int LSPOAMAddLSP(bool ingress, const EmProto_EIPAddress& sender, const EmProto_EIPAddress& endPoint,
                     uint16_t tunnelId, uint16_t lspId, int lspNumber, uint32_t lspValue, uint8_t oamMask,
                     const std::string& ifName, int ifIndex, bool addReference = true);
    int LSPOAMDeleteLSP(bool ingress, const EmProto_EIPAddress& sender, const EmProto_EIPAddress& endPoint,
                        unsigned short tunnelId, unsigned short lspId, int lspNumber, const std::string& ifName,
                        const int& ifIndex);
    // -1 without the client; under the client lock.
    int SendNSMRaw(const uint8_t* buffer, int length);
    // 17 with `start`, else 18; 1 without the client.
    int RequestBfdSession(int32_t ifIndex, const std::string& name, const EmProto_EIPAddress& peer, bool start);

    // --- client messages (10, 23, 38, 39, 51, 52, 53) and learned information ----------
    // Requests 23, 38 and 39 carry this subtype; replies are protocol
    // messages of type 5: a label table chunk (5) or an install reply (7).
    static constexpr uint32_t kClientSubType = 4;
    static constexpr uint32_t kReplyType = 5;
    static constexpr uint32_t kReplyLabelTable = 5;
    static constexpr uint32_t kReplyInstallLabels = 7;
    // Learned-information answers go to CPF messaging under these codes;
    // label records leave in batches of at most kLabelRecordBatch.
    static constexpr int kLearnedProtocolCode = 7;
    static constexpr int kLearnedMessageCode = 8;
    static constexpr uint32_t kLabelRecordBatch = 500;
    // Learned-information request types.
    enum LearnedRequest : uint32_t {
        kLearnedAssigned = 1,
        kLearnedReceived = 2,
        kLearnedLabelRecords = 4,
        kLearnedP2MPAssigned = 5,
        kLearnedP2MPReceived = 6,
        kLearnedP2MPLabelRecords = 7,
        kLearnedLabelWalk = 8,
    };
    // One label batch record, six words in the processor's byte order.
    struct LabelBatchRecord {
        uint32_t reserved;  // left as it is
        uint32_t sender;    // IPv4, first byte most significant
        uint32_t recordWord;
        uint32_t endPoint;
        uint32_t tunnelId;
        uint32_t label;
    };
    static_assert(sizeof(LabelBatchRecord) == 24, "a label batch record is six words");
    // What the learned tables show of one label table entry: the entry and
    // what the LSP learned beside it (none of it kept by the label tables yet,
    // so an entry read from them has no bandwidth, routes or path name).
    struct LearnedLabelRecord {
        ConfigLabelTable::Entry entry;
        bool hasBandwidth = false;
        EIEEFloat bandwidth;  // bytes per second
        std::shared_ptr<const ObjExplicitRoute> explicitRoute;
        std::shared_ptr<const ObjRecordRoute> recordRoute;
        std::string symbolicPathName;
        uint32_t recordWord = 0;
    };
    using LearnedColumns = std::vector<std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoCol>>;

    // 23/4: the label tables related to the requested path in chunks, then
    // an empty table as end marker; false for another subtype. These two
    // throw the archive's error for a body that does not read, which
    // ProcessClientMessage answers false.
    bool ProcessGetRSVPLabels(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client);
    // 38/4 and 39/4: false (no reply) when the pair or its interface is
    // not usable; else the ranges not done are answered.
    bool ProcessInstallLabels(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client, bool install);
    // Pending install requests are filed by client and key, so two clients
    // using the same key each get their own reply. False when the client
    // already has one under the key.
    bool AddPendingInstallClient(const EmProto_eHal::EmProto_EClientID& client, uint32_t key);
    size_t CountPendingInstallClients();
    // Sends the install reply to the client when its request under the key
    // is still pending, and forgets the request.
    void SendInstallLabelsReply(const EmProto_eHal::EmProto_EClientID& client, const EmProto_EComponentId& pair,
                                uint32_t key, uint16_t notDone, const EmProto_eHal::BasicIPRouteRange& sender,
                                const std::vector<EmProto_eHal::BasicIPRouteRange>& remaining);

    // The learned-information requests of a caller outside the port.
    virtual int ProcessLearnedInfoRequest(const EmProto_EMultiComponentId& objects, uint32_t type,
                                          const EmProto_eHal::EmProto_EClientID& client);
    int BuildAssignedTable(const EmProto_EComponentId& path, bool last);
    int BuildReceivedTable(const EmProto_EComponentId& path, bool last);
    int BuildP2MPAssignedTable(const EmProto_EComponentId& path, bool last);
    int BuildP2MPReceivedTable(const EmProto_EComponentId& path, bool last);
    int SendLabelRecords(const EmProto_EComponentId& path, const EmProto_eHal::EmProto_EClientID& client,
                         uint32_t type);
    int SendP2MPLabelRecords(const EmProto_EComponentId& path, const EmProto_eHal::EmProto_EClientID& client);
    // A database of the request type (1, 2, 5, 6) holding its one empty
    // table; null for the other types.
    static std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoDB> NewLearnedDatabase(uint32_t type);
    // The rows of one entry in "rsvpAssignedTable" (`received` false) or
    // "rsvpReceivedTable"; nothing for an entry with leaves.
    static void AddLabelRows(EmProto_eHal::ECPFEmLearnedInfoTable& table, const LearnedLabelRecord& record,
                             bool received, const EmProto_EIPAddress& our, const EmProto_EIPAddress& dut);
    // One row per leaf in a P2MP table.
    static void AddP2MPRows(EmProto_eHal::ECPFEmLearnedInfoTable& table, const LearnedLabelRecord& record,
                            const EmProto_EIPAddress& our, const EmProto_EIPAddress& dut);
    // The four route cells of a row from column `first` on.
    static void FillEroCells(const ObjExplicitRoute* route, unsigned index, const LearnedColumns& columns,
                             size_t first);
    static void FillRroCells(const ObjRecordRoute* route, unsigned index, const LearnedColumns& columns,
                             size_t first);

    bool GetOptionFlagA() const { return m_optionA; }
    bool GetOptionFlagB() const { return m_optionB; }
    bool GetOptionFlagC() const { return m_optionC; }
    bool GetOptionFlagD() const { return m_optionD; }
    bool GetReEvaluationPending() const { return m_reEvaluationPending; }
    void SetReEvaluationPending(bool on) { m_reEvaluationPending = on; }
    EmProto_EStatList* GetStatList() const { return m_statList; }
    EEventGenerator& GetEventGenerator() { return m_eventGenerator; }
    EmProto_eHal::Protocol::RSVP* GetRSVP() const { return m_rsvp; }
    // What Start gave the event generator (for inspection).
    const EventQueueLimits& GetQueueLimits() const { return m_queueLimits; }

    // --- the state machines' remaining services: statistics nodes, BFD, MPLS OAM, ----------------
    // --- label bindings, options, signalling-disabled mode, transmit queues ----------------------
    // (eRSVPProtocolHandlerServices)
    // The event-scheduler request that hands an ingress LSP a Resv built here.
    static constexpr uint32_t kESResvBlob = 27;
    bool IsPerLspStatisticsOn() const override;
    bool IsPerNeighborStatisticsOn() const override;
    void* CreateNeighborStatisticsNode(uint32_t port, const std::string& our, const std::string& neighbor) override;
    void ReleaseNeighborStatisticsNode(void* node) override;
    void AddNeighborCounter(const std::string& name, NeighborCounter counter, int64_t delta,
                            bool perNeighbor) override;
    void AddSenderStatistic(const std::string& node, int counter, int64_t delta) override;
    void DeleteSenderStatistics(const std::string& node) override;
    void* RegisterEgressLspStatistics(const std::string& path) override;
    void AddEgressLspStatistic(void* node, int counter, int64_t delta) override;
    void ZeroEgressLspStatistics(void* node) override;
    void RegisterBfdSession(uint32_t interfaceHandle, const std::string& name,
                            const EmProto_EIPAddress& peer) override;
    void DeregisterBfdSession(const std::string& name, uint32_t interfaceHandle,
                              const EmProto_EIPAddress& peer) override;
    void NotifyLSPOAMAdd(const OamLspAnnouncement& announcement) override;
    void NotifyLSPOAMDelete(const OamLspDeletion& deletion) override;
    bool IsLabelBindingReportingOn() const override;
    void ReportLabelBindingAdd(const EmProto_EIPAddress& destination, uint32_t label,
                               const EmProto_EIPAddress& local) override;
    void ReportLabelBindingDelete(const EmProto_EIPAddress& destination, uint32_t label,
                                  const EmProto_EIPAddress& local) override;
    bool IsLspTimesOptionOn() const override;
    bool IsLspTimingFeatureOn() const override;
    // Announces the LSPs still announced to MPLS OAM again.
    void UpdateOamLsps() override;
    bool IsSignallingDisabled() const override;
    // Builds the Resv of the Path with the pair's extra egress LSP and hands
    // it to the ingress LSP as event-scheduler request 27.
    void AnswerPathLocally(const EmProto_EBlob& path, LSP* lsp) override;
    void ReleaseTransmitQueue(NeighborTxContext* queue) override;
    void CountBundleSent(const std::string& queueName) override;
    // Set when PCC is configured on the port: nothing goes on the wire.
    void SetSignallingDisabled(bool disabled);
    // The pair's extra egress LSP of the signalling-disabled mode, built
    // once per pair with its first ingress LSP; never registered.
    void MakeExtraEgress(const ERSVPConfigNeighborPair& pair, uint32_t tailRangeId, uint32_t index);
    bool HasExtraEgress(uint32_t pairId);
    // Remembers the queue of a pair's newest neighbour (holding a reference)
    // and gives up the one remembered before.
    void KeepNeighborQueue(uint32_t pairId, NeighborTxContext* queue);
    // After the state machines are gone: those queues and the extra egress
    // LSPs.
    void ReleaseServicesAtStop();
    // The nodes by neighbour name ("our-neighbour") and by sender path.
    ERSVPStatNode* FindNeighborStatisticsNode(const std::string& name);
    ERSVPStatNode* FindSenderStatisticsNode(const std::string& node);
    size_t CountOamLsps();
    size_t CountEgressStatisticsNodes();
    // --- label tracker, periodic worker and dynamic label change ---------------------------
    // The tracked (tunnel end point, tunnel sender) pairs, each bound to the
    // label, outgoing interface and next hop of a matching ingress LSP and
    // reported to NSM (label mappings 14 add, 15 withdraw, 16 replace, 25 a
    // destination without LSP). Everything below is guarded by the tracker
    // lock; lock order: the ingress-state lock, one ingress pair state, the
    // tracker lock, the interface lock, the NSM client lock.
    struct TrackedDestination;
    struct TrackedLabelRecord {
        uint32_t label = 0;
        int32_t systemIndex = 0;  // -1 while NSM has not reported the interface
        uint8_t prefixLength = 32;
        int32_t interfaceIndex = 0;  // the interface's owner reference
        EmProto_EIPAddress nextHop;
    };
    struct TrackedPair {
        EmProto_EIPAddress sender;
        bool unresolved = false;
        int32_t lspCount = 0;
        bool clientMark = false;
        int32_t clientInstalls = 0;  // the client's share of requestCount
        int32_t requestCount = 0;
        std::unique_ptr<TrackedLabelRecord> record;
        TrackedDestination* destination = nullptr;  // the owner
    };
    struct TrackedDestination {
        EmProto_EIPAddress endPoint;
        int32_t unresolvedCount = 0;
        int32_t boundCount = 0;
        bool reEvaluate = false;
        std::list<std::unique_ptr<TrackedPair>> pairs;
    };
    // A copy of one pair and its destination's counts, for inspection.
    struct TrackedPairView {
        bool unresolved = false;
        int32_t lspCount = 0;
        bool clientMark = false;
        int32_t requestCount = 0;
        bool bound = false;
        TrackedLabelRecord record;
        int32_t destinationUnresolved = 0;
        int32_t destinationBound = 0;
        bool destinationReEvaluate = false;
    };
    static constexpr int kLabelChangeP2PKind = 10;
    static constexpr int kLabelChangeP2MPKind = 11;

    // Tracker lock held: the pair (created with `create`; `clientInstall`
    // with `create` sets the client mark and counts the install).
    TrackedPair* FindTrackedPair(const EmProto_EIPAddress& sender, const EmProto_EIPAddress& endPoint, bool create,
                                 bool clientInstall);
    // NSM 12 and 13; they take the locks themselves.
    void HandleTrackRequest(const EmProto_EIPAddress& endPoint, const EmProto_EIPAddress& sender);
    void HandleUntrackRequest(const EmProto_EIPAddress& endPoint, const EmProto_EIPAddress& sender);
    // Tracker lock held: the pair's record filled from the neighbour pair
    // `pairId`; 1 when the mapping (14) was sent.
    int BindTrackedLabel(uint32_t label, const EmProto_EIPAddress& sender, const EmProto_EIPAddress& endPoint,
                         uint32_t pairId, TrackedPair& pair);
    bool IsLabelTrackerEmpty() override;
    // Called with the ingress pair state locked.
    void OnTrackedLspUp(const EmProto_EIPAddress& source, const EmProto_EIPAddress& destination, uint32_t label,
                        IngressSenderTable* table) override;
    bool MarkTrackedPairDown(const EmProto_EIPAddress& source, const EmProto_EIPAddress& destination,
                             uint32_t label) override;
    // Tracker lock held: the records waiting for the interface get it.
    void ResendPendingLabels(int32_t systemIndex, int32_t interfaceIndex);
    // Takes the ingress-state lock and the tracker lock.
    void ReEvaluateTrackedLabels();
    // Tracker lock held: the client marks of a destination, or of one pair.
    void ReleaseTrackedPairs(TrackedDestination& destination);
    void ReleaseTrackedPairs(TrackedPair& pair);
    // Every pair withdrawn (25 for each bound destination) and forgotten.
    void ClearLabelTracker();
    // Under the tracker lock; false when the pair is not tracked.
    bool InspectTrackedPair(const EmProto_EIPAddress& sender, const EmProto_EIPAddress& endPoint,
                            TrackedPairView& out);
    size_t CountTrackedDestinations();
    int32_t GetClientInstalledCount();

    // Client installs of the labels toward every address of `range`.
    bool InstallLabelRange(const EmProto_EIPAddress& sender, const EmProto_eHal::BasicIPRouteRange& range);
    bool RemoveLabelRange(const EmProto_EIPAddress& sender, const EmProto_eHal::BasicIPRouteRange& range);
    // The outgoing interface of the ingress pair state of `pairId`,
    // registered with NSM; false without pair or interface, or while NSM
    // has not reported it.
    bool ResolveInstallInterface(uint32_t pairId, int32_t& systemIndex, int32_t& interfaceIndex,
                                 EmProto_EIPAddress& nextHop);

    // The periodic worker: a listener on the handler's generator whose
    // timer on the port's wheel runs a pass each second; Stop ends it and
    // waits until it is gone. Its two passes:
    class ReservationPoller;
    void StartReservationPoller();
    void StopReservationPoller();
    void ProcessIngressReservations();
    void ProcessEgressReservations();

    // NSM 35 to the port's dynamic label change container, and the label
    // sync-up of point-to-point (10) or P2MP (11) LSPs; returns 1.
    void HandleDynamicLabelChange(const uint8_t* body, int length);
    int SyncLabels(int type);
    bool IsLabelChangeKindRegistered(int kind) override;
    int ChangeLabel(int kind, const std::vector<uint32_t>& key, uint32_t bits, uint32_t label) override;

protected:
    // One pass of the periodic worker, once a second while started.
    virtual void ReservationPollPass();
    // The card type and the hardware AIS filter query of this port.
    virtual int GetCardType() const;
    virtual bool PortSupportsDropAis() const;

private:
    using Registry = std::map<uint32_t, NbrListenerAndChildTailRangeListeners>;
    bool PostToNeighborAt(uint32_t nbrId, uint16_t type, EEventData* data, int priority);
    // Under the registry lock.
    void PostLocked(EEventListener* listener, uint16_t type, EEventData* data, int priority);
    int PostToRangeLocked(const NbrListenerAndChildTailRangeListeners::LspMap& lsps, uint16_t type,
                          const EEventData* data, int priority);
    // Polls `present` each millisecond through the clock seam until it is
    // false; false (traced at level 2) after kRegistryWaitMs.
    bool WaitUntilGone(const std::function<bool()>& present, const std::string& what);
    // The pending request of `kind` for exactly `path`.
    bool FindRequest(const EmProto_EComponentId& path, uint32_t kind, uint32_t& instance);
    void ReplyToRequest(const EmProto_EComponentId& path, uint32_t kind, int result, int text);
    void ReportMissingParent(const char* words, const EmProto_EComponentId& path, uint32_t kind);
    void DeregisterAllInterfaces();
    void ArmRateLimiters(uint32_t count);
    void DisarmRateLimiters();
    void ClearPortCounters();
    void ProcessESObject(const EmProto_EESData& data, const EmProto_EComponentId& path);
    void WithdrawAllTrackedLabels();
    void EmptyPairMaps();

    // With the interface lock held.
    std::set<ENSMInterface>::iterator FindRecordLocked(int32_t ifIndex, const std::string& name);

    ERSVPNSMMessageHandler m_nsmHandler;
    EmProto_ELock m_interfaceLock;          // guards m_nsmInterfaces
    std::set<ENSMInterface> m_nsmInterfaces;  // records are replaced, never changed in place
    EmProto_ELock m_labelTrackerLock;
    bool m_reEvaluationPending = false;
    uint32_t m_clientInstalledCount = 0;
    bool m_optionA = false;
    bool m_optionB = false;
    bool m_optionC = false;
    bool m_optionD = false;
    EmProto_EStatList* m_statList = nullptr;  // not owned
    EmProto_ELock m_registryLock;  // guards m_CompIdToListenerThreeLevelMap
    Registry m_CompIdToListenerThreeLevelMap;
    EEventGenerator m_eventGenerator;
    EmProto_eHal::Protocol::RSVP* m_rsvp = nullptr;  // owned
    bool m_started = false;
    // Per neighbour pair, by its local id; the values outlive neighbours
    // and LSPs and go at Stop.
    std::map<uint32_t, std::unique_ptr<LabelPool>> m_labelPools;
    // The configuration thread adds tables and Stop empties the map while
    // host threads, the tracker and the worker walk it: its lock guards the
    // map, each table has a lock of its own.
    EmProto_ELock m_labelTablesLock;
    std::map<uint32_t, std::unique_ptr<NeighborLabelTables>> m_labelTables;  // guarded by m_labelTablesLock
    std::map<uint32_t, std::unique_ptr<EgressReservationTable>> m_egressStates;  // guarded by m_egressStateLock
    std::map<uint32_t, std::unique_ptr<IngressSenderTable>> m_ingressStates;     // guarded by m_ingressStateLock
    std::map<uint32_t, std::unique_ptr<NeighborSharedFlags>> m_sharedFlags;
    std::map<uint32_t, std::unique_ptr<MessageIdCounter>> m_pairCounters;
    EmProto_ELock m_ingressStateLock;
    EmProto_ELock m_egressStateLock;
    Layer2Link m_layer2;
    EmProto_eHal::Protocol::RSVPRawIP& m_sockets;
    EmProto_eHal::Protocol::RSVPRecvThread* m_recvThread = nullptr;         // owned
    EmProto_eHal::Protocol::RSVPTransmitSocket* m_alertSocket = nullptr;    // owned
    EmProto_eHal::Protocol::RSVPTransmitSocket* m_plainSocket = nullptr;    // owned
    // The periodic worker while registered (the loop owns and deletes it).
    ReservationPoller* m_poller = nullptr;  // guarded by m_workerLock
    bool m_pollerGone = true;               // likewise; set when the poller is deleted
    std::mutex m_workerLock;
    std::condition_variable m_pollerChanged;
    EventQueueLimits m_queueLimits;
    SharedEgressLabels m_sharedEgressLabels;
    EgressLspUpCounts m_egressLspUpCounts;
    EgressListeners m_egressListeners;
    // The packet object's ingress and egress map entries of one LSP.
    struct LspTableEntries {
        bool ingress = false;
        EmProto_eHal::Protocol::RSVPIngressKey ingressKey;
        bool egress = false;
        EmProto_eHal::Protocol::RSVPEgressKey egressKey;
    };
    // Takes the LSP's entries out of the packet object's maps where it still
    // holds them; under m_socketLock.
    void LeaveLspTables(LSP* key, LspTableEntries& entries);

    EmProto_ELock m_socketLock;  // guards the descriptor and table-entry maps below
    std::map<LSP*, SendDescriptor> m_sendDescriptors;  // what an LSP sends through when it names none
    std::map<LSP*, LspTableEntries> m_lspTableEntries;
    // Which LSP holds each key of the packet object's ingress and egress maps.
    std::map<EmProto_eHal::Protocol::RSVPIngressKey, LSP*> m_ingressOwners;
    std::map<EmProto_eHal::Protocol::RSVPEgressKey, LSP*> m_egressOwners;
    std::map<Neighbor*, NeighborDescriptor> m_neighborDescriptors;
    // The transmit queue of each pair's latest neighbour; configuration thread only.
    std::map<uint32_t, NeighborTxContext*> m_neighborQueues;
    bool m_rateControl = false;
    std::atomic<bool> m_broadcast{false};
    bool m_nsmRegistered = false;  // between StartNSMClient and StopNSMClient

    // --- the state machines' remaining services (eRSVPProtocolHandlerServices) -------------------
    struct ExtraEgressDeleter {
        void operator()(LSPServer* lsp) const;
    };
    // An announced LSP: ingress, source, end point, tunnel id, LSP id.
    using OamKey = std::tuple<bool, EmProto_EIPAddress, EmProto_EIPAddress, uint16_t, uint16_t>;
    static OamKey KeyOf(const OamLspDeletion& lsp);
    int SendOamAdd(const OamLspAnnouncement& announcement, bool addReference);
    uint32_t StatisticsPortNumber() const;
    ERSVPStatNode* PortStatisticsNode() const;

    EmProto_ELock m_statisticsLock;  // guards the four node maps below
    std::map<void*, std::unique_ptr<ERSVPStatNode>> m_neighborNodes;
    std::map<std::string, ERSVPStatNode*> m_neighborNodeByName;  // the newest node of each name
    std::map<std::string, std::unique_ptr<ERSVPStatNode>> m_senderNodes;
    std::map<void*, std::unique_ptr<ERSVPStatNode>> m_egressNodes;
    EmProto_ELock m_oamLock;  // guards m_oamLsps
    std::map<OamKey, OamLspAnnouncement> m_oamLsps;
    std::atomic<bool> m_signallingDisabled{false};
    EmProto_ELock m_extraEgressLock;  // guards m_extraEgress
    std::map<uint32_t, std::unique_ptr<LSPServer, ExtraEgressDeleter>> m_extraEgress;
    // The label tracker's state (guarded by m_labelTrackerLock).
    std::list<std::unique_ptr<TrackedDestination>> m_trackedDestinations;
    // Which neighbour pair each ingress pair state belongs to, as last seen
    // under the ingress-state lock; guarded by m_labelTrackerLock.
    std::map<const IngressSenderTable*, uint32_t> m_trackedStateIds;
    // Tracker lock held.
    int SendTrackedMapping(uint8_t type, const TrackedDestination& destination, const TrackedPair& pair,
                           const TrackedLabelRecord& record, bool flag);
    int SendDestinationWithoutLsp(const TrackedDestination& destination);
    void EraseTrackedPair(TrackedDestination& destination, TrackedPair* pair);
    // Ingress-state lock held: the first label of (sender, end point) in
    // the client tables, the pair it was found under and the matches.
    bool FindIngressLabel(const EmProto_EIPAddress& sender, const EmProto_EIPAddress& endPoint, uint32_t& label,
                          uint32_t& pairId, int32_t& matches);
    // The neighbour pair's interface as NSM knows it; false without one.
    bool TrackedInterfaceOf(uint32_t pairId, int32_t& handle, std::string& description,
                            EmProto_EIPAddress& neighbor, bool& havePair);
    // --- client messages and learned information ---
    // The label tables of the first pair whose client (or server) table
    // is related to the path, cut into chunks; empty without one.
    ConfigLabelTableList ChunksOfFirstRelated(const EmProto_EComponentId& path, bool serverSelects,
                                              bool readServer);
    int BuildLearnedTable(const EmProto_EComponentId& path, bool last, uint32_t type);
    int SendBatches(const EmProto_EComponentId& path, const EmProto_eHal::EmProto_EClientID& client, uint32_t type);
    EmProto_ELock m_pendingInstallLock;  // guards m_pendingInstalls
    std::set<std::pair<EmProto_eHal::EmProto_EClientID, uint32_t>> m_pendingInstalls;
};

}  // namespace ERSVP
