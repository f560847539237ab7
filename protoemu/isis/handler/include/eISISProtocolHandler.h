// EISISProtocolHandler: the IS-IS protocol handler of one port. For every
// started router it runs one link-state database (EISISLinkStateDB) and one
// interface engine (EISISStateMachine) per level, on the router's first
// enabled, connected interface, registered under that interface's ID path
// with 1001 (level 1) or 1002 (level 2) appended. Configuration events,
// event-service requests, NSM notifications and the SRv6 SIDs the BGP side
// hands over all end as events posted to those databases.
//
// Threads: the protocol server's thread constructs, starts, stops and feeds
// the handler; the engines' dispatcher threads call the handler services;
// the process's IS-IS NSM thread calls HandleNSMMessage; the host message
// queue's thread calls BgpIsisRxHandler.
//
// Locks: the NSM interface table lock before the process-wide IS-IS NSM
// lock; the process-wide IS-IS NSM lock before the timestamp context lock.
// The router table (interfaces, start flags and started-object lists), the
// two LSP record tables and the NSM interface table each have their own
// lock, and none is held while another of them is taken.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "eComponentId.h"
#include "eISISHandlerServices.h"
#include "eISISLearnedRoutes.h"
#include "eISISLinkStateDB.h"
#include "eISISTRILLOAMChannel.h"
#include "eISISNSMMessageHandler.h"
#include "eISISNSMSendRecvThread.h"
#include "eISISProtocolStack.h"
#include "eISISServer.h"
#include "eISISSubClvCodePoints.h"
#include "eIPAddress.h"
#include "eIPMaskedAddress.h"
#include "eLSProtocolHandler.h"
#include "eNSMInterface.h"
#include "ePortable.h"
#include "eProtocolDescriptor.h"
#include "eThreadSafety.h"

#include <boost/shared_ptr.hpp>

class EPort;
class EISISServer;
class IsisPortStatsNode;
class EISISLinkStateDB;
class EISISRouter;
class EISISInterface;
class EFilterManagerBase;
class EmProto_EStatList;
namespace EmProto_eHal {
class ECPFEmLearnedInfoDB;
}
struct ov_cpdp_db;
struct ov_txtimestamp_comp_info;
struct ov_nsm_address;
using nsm_msg_address = ov_nsm_address;

class EISISProtocolHandler : public ELSProtocolHandler, public EISISHandlerServices, public EISISNSMHandler {
public:
    static constexpr const char* kProtocolName = "ISIS";
    static constexpr uint32_t kLevel1Suffix = 1001;
    static constexpr uint32_t kLevel2Suffix = 1002;
    // Router start flags.
    static constexpr unsigned kLevel1Running = 1;
    static constexpr unsigned kLevel2Running = 2;
    // Object commands of the databases.
    static constexpr uint16_t kCommandStarted = 5;
    static constexpr uint16_t kCommandStopped = 6;
    static constexpr uint16_t kCommandEdit = 28;
    // The port's rate limiter that paces LSP transmission.
    static constexpr int kLspRateLimiter = 3;
    // How long Start waits for NSM's CPDP registration acknowledgement.
    static constexpr uint64_t kStartWaitMs = 20000;
    // A CPF-mode interface start waits this often, this long each, for its
    // NSM entry to go.
    static constexpr int kInterfaceWaitRounds = 20;
    static constexpr uint64_t kInterfaceWaitMs = 500;
    static constexpr const char* kProblemLog = "/shared/port/isis_problem.log";
    // Configuration event command types.
    enum ConfigCommand : int { kConfigRestart = 2, kConfigEnable = 3, kConfigDisable = 4, kConfigAdd = 5,
                               kConfigRemove = 6, kConfigEdit = 7 };
    // Path lookups of the server, and the pending-request relation of the
    // object itself.
    static constexpr int kPrefix = 1;
    static constexpr int kExact = 2;
    static constexpr int kSameObject = 2;
    // Event-service requests.
    static constexpr uint32_t kESFlagReply = 2;
    static constexpr uint32_t kESClassMask = 0x3C;
    static constexpr uint32_t kESClassNoAction = 8;
    static constexpr uint32_t kESTypeCancel = 3;
    static constexpr uint32_t kESStopRouter = 13;
    static constexpr uint32_t kESStopInterface = 15;
    // Pending requests a start completes.
    static constexpr uint32_t kPendingRouterStart = 12;
    static constexpr uint32_t kPendingInterfaceStart = 14;

    EISISProtocolHandler(EPort* port, EmProto_EStatList* statList);
    // The base's assignment resets the handler after copying, which loses
    // the port and trace channel; this one binds them again.
    EISISProtocolHandler& operator=(const EISISProtocolHandler& other);
    EISISProtocolHandler(const EISISProtocolHandler&) = delete;
    ~EISISProtocolHandler() override;

    // --- the protocol handler ---------------------------------------------------
    // IS-IS frames reach the engines through the stack object.
    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    EProtocolHandler* Clone() const override;
    void Start() override;
    // The process-wide code points a start publishes for the server's codes.
    static EISISSubClvCodePoints CodePointsOf(const EISISServer::TypeCodes& types);
    void Stop() override;
    bool MatchesProtocolName(const std::string& name) const override { return name == kProtocolName; }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    std::string GetProtocolName() const override { return kProtocolName; }
    void SetFiltersStart() override;
    void SetFiltersStop() override;
    int ProcessESEvent(const EmProto_EESData& record) override;
    void ResetHandler() override;
    void StartProtocol(EEventGenerator& generator, EmProto_eHal::Protocol::Stack& stack) override;

    // The port filter of an emulation mode: the TRILL IS-IS EtherType
    // 0x22F4 in modes 1 and 3 (and TRILL data, 0x22F3, outside CPF mode),
    // the IS-IS switch with EtherType 0x8870 otherwise.
    static void ApplyFilters(EFilterManagerBase* filters, uint8_t emulationMode, bool cpfMode, bool on);

    // --- router table -------------------------------------------------------------
    void SetRouterInterface(const EmProto_EComponentId& router, const EmProto_EComponentId& iface);
    bool FindRouterInterface(const EmProto_EComponentId& router, EmProto_EComponentId& iface);
    void RemoveRouterInterface(const EmProto_EComponentId& router);
    unsigned GetStartFlags(const EmProto_EComponentId& router);
    void SetStartFlags(const EmProto_EComponentId& router, unsigned flags);

    // Posting to a router's levels: bit 0 of the mask level 1, bit 1 level
    // 2; nothing without a router-interface entry (the data is deleted).
    virtual void PostEventToRouter(int kind, const EmProto_EComponentId& router, unsigned levelMask);
    virtual void PostCommandEventToRouter(int kind, const EmProto_EComponentId& router,
                                          const EmProto_EComponentId& argument, unsigned levelMask);
    virtual void PostEventWithDataToRouter(int kind, const EmProto_EComponentId& router, EEventData* data,
                                           unsigned levelMask);
    // Level 1 when bit 0 is set, else level 2 when bit 1 is; never both.
    void PostEventToFirstLevel(int kind, const EmProto_EComponentId& router, unsigned levelMask);
    void PostEventWithDataToFirstLevel(int kind, const EmProto_EComponentId& router, unsigned levelMask,
                                       EEventData* data);

    // Hands a new engine to its database (event 501).
    void AttachStateMachine(EEventListener* database, const boost::shared_ptr<EISISStateMachine>& engine);
    // The per-interface statistics list of a group ("ISIS", group), made on
    // first use with the 19 interface statistics.
    EmProto_EStatList* GetStatList(const std::string& group);

    // --- configuration events ----------------------------------------------------------
    void RestartObjects(const EmProto_EMultiComponentId& ids);
    void StartObjects(const EmProto_EMultiComponentId& ids);
    void StopObjects(const EmProto_EMultiComponentId& ids);
    void StartRouter(EISISRouter& router);
    void StartInterface(EISISRouter& router, EISISInterface& iface);
    void StopInterface(const EmProto_EComponentId& iface);
    // Command 28 for the edited objects: a router gets the field-id list,
    // another object its path extended by the first field id.
    void ApplyFieldEdits(const EmProto_eHal::EmProto_ConfigEvent& event);
    // The objects a router started and announces again when one of its
    // interfaces starts, in the order they started.
    std::vector<EmProto_EComponentId> GetStartedObjects(const EmProto_EComponentId& router);

    // --- NSM interface table -------------------------------------------------------------
    bool RegisterNSMInterface(int32_t ifIndex, const std::string& name, EISISStateMachine& engine,
                              std::string& systemName, int32_t& linkValue, int32_t& systemIndex,
                              int32_t& secondLinkValue, EmProto_EIPMaskedAddress& address);
    // As above, for a user named by its engine path and levels (tests, the
    // engines' services).
    bool RegisterNSMUser(int32_t ifIndex, const std::string& name, const EmProto_EComponentId& enginePath,
                         int engineLevel, ENSMInterface& out);
    bool UnregisterNSMInterface(int32_t ifIndex, const std::string& name);
    // 17 registers the session, 18 ends it; the family is the peer's.
    int SendBFDSessionToNSM(uint32_t ifIndex, const std::string& name, const EmProto_EIPAddress& peer,
                            bool registerSession);
    void UpdateNSMInterfaceLink(int32_t ifIndex, const std::string& name, const std::string& systemName,
                                int32_t linkValue, int32_t systemIndex, int32_t secondLinkValue);
    // NSM's address record; only in CPF mode.
    void SetNSMInterfaceAddress(const nsm_msg_address& record);
    void NSMInterfaceDown(int32_t ifIndex, const std::string& name);
    void NSMBFDLinkDown(int32_t ifIndex, const std::string& name, const EmProto_EIPAddress& peer);
    void NSMSRLabelRequest(int32_t requestValue, int32_t ifIndex, const std::string& name,
                           const EmProto_EIPMaskedAddress& prefix);
    void SendResponseToNSM(uint8_t kind, int32_t ifIndex, const std::string& name, uint16_t length,
                           const uint8_t* data, const std::list<EmProto_EComponentId>& ids);
    // NSM messages 78 (with the client value) and 79; `body` of `length`.
    void NSMLSDBClientRegistration(const uint8_t* body, std::size_t length, int type);
    bool SetNSMInterfaceSystemName(const std::string& name, int32_t ifIndex, const std::string& systemName);
    std::vector<ENSMInterface> GetNSMInterfaces();
    // The transmit-timestamp report of the context; always 0.
    static int OnTxTimestamp(void* handler, ov_cpdp_db* db, ov_txtimestamp_comp_info* record, const char* text);
    int SendTxTimestampToNSM(int kind, const uint8_t* record, std::size_t length, const char* text);
    // One NSM message for this port (the NSM thread): the body of `length`
    // bytes at `offset`. 0 handled, 2 a type without an entry.
    int HandleNSMMessage(unsigned type, const uint8_t* buffer, int offset, int length) override;
    // NSM's INFO requests stop (0x20) and resume (0x40) the BGP-LS export.
    bool IsLinkStateExportStopped() const { return m_nsmHandler.IsBgpLsHold(); }
    bool IsStarted() const { return m_started.load(); }

    // --- BGP-to-IS-IS SIDs ------------------------------------------------------------------
    // One message from the BGP side: 144 bytes of head, then 40 bytes per
    // SID record; a message shorter than its record count says is dropped.
    void ReceiveBgpSids(const uint8_t* message, std::size_t length);
    bool IsForwarderOpen() const { return m_forwarderOpen; }
    static constexpr std::size_t kSidHeadSize = 144;
    static constexpr std::size_t kSidRecordSize = 40;

    // --- what the engines ask of the handler ----------------------------------------------------
    bool LookupInterface(uint32_t itemId, const std::string& itemName, EISISStateMachine& engine,
                         EISISSystemInterface& out) override;
    void RemoveInterface(uint32_t itemId, const std::string& itemName, EISISStateMachine& engine) override;
    EISISNSMMessageHandler* GetNSMMessageHandler() override;
    const EISISGlobalSettings& GetGlobalSettings() const override { return m_settings; }
    bool TakePromiscuousWarning() override { return !m_promiscuousWarned.exchange(true); }
    EmProto_EStatList* GetLinkStatList(const EmProto_EComponentId& enginePath) override;
    // Whether NSM asked the CPDP tracker to follow the component.
    bool IsComponentTracked(const std::string& dottedId) override;
    // The time-stamp requests of an LSP just sent ({code 1 to 4, 3 zero
    // bytes, 16-bit name length with its zero, 2 zero bytes, the name}):
    // the components are reported the hardware's time of the send.
    void RequestTransmitTimestamps(EISISStateMachine& engine, const std::vector<EmProto_EBlob>& requests) override;

    // --- the process's IS-IS NSM client ----------------------------------------------------
    int GetNsmPortNumber() const override;
    uint8_t GetEmulationMode() const override;
    void SetNSMThread(EISISNSMSendRecvThread* thread) override { m_nsmHandler.SetNSMThread(thread); }

    // --- learned information (eISISLearnedInfo*.cpp) ---------------------------------------
    // Client requests: 54 records in archive form, 55 TRILL OAM pings, 101
    // tables of named columns.
    static constexpr uint32_t kMsgLearnedInfo = 54;
    static constexpr uint32_t kMsgTrillOam = 55;
    static constexpr uint32_t kMsgCpfLearnedInfo = 101;
    static constexpr uint32_t kRequestSubType = 4;
    // The replies: protocol message 5, sub-type 5.
    static constexpr uint32_t kLearnedReplyType = 5;
    static constexpr uint32_t kLearnedReplySubType = 5;
    // The protocol code of the learned-information tables.
    static constexpr int kCpfProtocolCode = 3;
    // No reply carries more records than this.
    static constexpr unsigned kLearnedBatch = 1500;

    // The tables of an emulation mode, created empty in `db`; false (none
    // created) for a mode other than 0 to 3.
    static bool CreateLearnedTables(EmProto_eHal::ECPFEmLearnedInfoDB& db, uint8_t mode);
    // "1 (End (no PSP, no USP))": the code, then its name.
    static std::string FormatSRv6EndpointBehavior(uint16_t code);

    bool ProcessGetISISLearnedInfo(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                   const EmProto_eHal::EmProto_EClientID& client);
    int ProcessGetISISTRILLOAMInfo(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                   const EmProto_eHal::EmProto_EClientID& client);
    bool ProcessCPFGetISISLearnedInfo(const EmProto_eHal::EmProto_EProtocolMessage& message);
    // The layer-3 tables of each object (kinds 1 to 3), from the level
    // whose database keeps LSP contents (level 1 first), each handed over.
    void ProcessLearnedInfoForObjects(const EmProto_EMultiComponentId& objects, int kind,
                                      const EmProto_eHal::EmProto_EClientID& client);
    // The results of the pings a type-55 request started, sent when the
    // run's timer fires; always 1.
    int SendTRILLPingResults(const EmProto_EComponentId& router, const EmProto_eHal::EmProto_EClientID& client,
                             const std::map<uint32_t, EISISTrillOam::TrillPingRecord>& results) override;

    // The database of an interface's level (1 or 2); null when none runs.
    EISISLinkStateDB* FindLevelDatabase(const EmProto_EComponentId& iface, int level);
    // Table form: the rows of one level's database.
    bool BuildLearnedLSPRows(EISISLinkStateDB& db, uint32_t level, EmProto_eHal::ECPFEmLearnedInfoDB& info);
    bool BuildLearnedTRILLRows(EISISLinkStateDB& db, uint32_t level, EmProto_eHal::ECPFEmLearnedInfoDB& info);
    bool BuildLearnedDceRbridgeRows(EISISLinkStateDB& db, uint32_t level, EmProto_eHal::ECPFEmLearnedInfoDB& info);
    bool BuildLearnedSpbBridgeRows(EISISLinkStateDB& db, uint32_t level, EmProto_eHal::ECPFEmLearnedInfoDB& info);
    void BuildLearnedMulticastGroupRows(EISISLinkStateDB& db, uint32_t level, EmProto_eHal::ECPFEmLearnedInfoDB& info)
        EM_REQUIRES(db.lsdbLock);

    // Archive form: each reply is the router path and the records.
    void SendLearnedInfoReply(const EmProto_EComponentId& router, const EISISLearnedInfo& set,
                              const EmProto_eHal::EmProto_EClientID& client);
    // `carried`: the prefixes the set holds already, and those it holds
    // when the walk ends; they count toward the limit of the next reply.
    bool CollectLearnedRoutes(EISISLinkStateDB& db, const EmProto_eHal::EmProto_EClientID& client,
                              const EmProto_EComponentId& router, EISISLearnedInfo& set, uint8_t flags, uint32_t level,
                              unsigned* carried = nullptr);
    bool CollectLearnedRBridges(EISISLinkStateDB& db, const EmProto_eHal::EmProto_EClientID& client,
                                const EmProto_EComponentId& router) EM_REQUIRES(db.lsdbLock, isisLearnedTables);
    bool BuildLearnedSpbBridgeRecords(EISISLinkStateDB& db, const EmProto_eHal::EmProto_EClientID& client,
                                      const EmProto_EComponentId& router);
    bool BuildLearnedDceSwitchRecords(EISISLinkStateDB& db, const EmProto_eHal::EmProto_EClientID& client,
                                      const EmProto_EComponentId& router, unsigned topology)
        EM_REQUIRES(db.lsdbLock, isisLearnedTables);

    EISISServer* GetServer() const;
    EmProto_EStatList* GetPortStatList() const { return m_statList; }
    EmProto_eHal::Protocol::ISIS& GetStack() { return *m_isisStack; }
    // The port's statistics node, made on first use.
    static IsisPortStatsNode& PortStatNode(EPort* port);
    // The first three IDs: the router above any object.
    static EmProto_EComponentId GetRouterComponentId(const EmProto_EComponentId& path);

protected:
    // A new link-state database of a router's level (tests put their own
    // in its place).
    virtual EISISLinkStateDB* CreateDatabase(const std::vector<unsigned>& path, int level);
    // The port's CPF-mode interface start sleeps here between its looks at
    // the NSM table (tests count the waits).
    virtual void WaitForNSMEntry(uint64_t ms);
    // Deferred start under a seam: whether the transmit-timestamp context
    // reports hardware stamps (a stock kernel has none).
    virtual bool TimestampsSupported(ov_cpdp_db* context);

private:
    using NSMKey = std::pair<std::string, int32_t>;
    void TraceText(int level, const std::string& text);
    // Builds the databases and engines of a router on an interface.
    void BuildRouterLevels(const EmProto_EComponentId& router, EISISInterface& iface, bool countPending);
    void RemoveRouterLevels(const EmProto_EComponentId& router, const EmProto_EComponentId& iface,
                            unsigned levels);
    // Posts kind to the levels of every user of an entry.
    void PostToUsers(const ENSMInterface& entry, int kind, const EEventData* prototype);
    void AnnounceObject(const EmProto_EComponentId& id, uint16_t command, bool routerMustBeEnabled);
    void AddStartedObject(const EmProto_EComponentId& router, const EmProto_EComponentId& id);
    void RemoveStartedObject(const EmProto_EComponentId& router, const EmProto_EComponentId& id);
    void AnnounceStartedObjects(EISISRouter& router);
    void OpenForwarder();
    void OnRegisterAck();
    void ApplyComponentTrack(int type, const uint8_t* body, std::size_t length);
    void OnInfoRequest(const uint8_t* body, std::size_t length);

    std::unique_ptr<EmProto_eHal::Protocol::ISIS> m_isisStack;
    EISISNSMMessageHandler m_nsmHandler;
    std::map<NSMKey, ENSMInterface> m_nsmInterfaces;  // guarded by m_nsmLock
    // The IPv6 link-local address NSM reported of an interface, handed also
    // to an engine that looks the interface up after the report; guarded by
    // m_nsmLock.
    std::map<NSMKey, EmProto_EIPMaskedAddress> m_nsmLinkLocals;
    EmProto_ELock m_nsmLock;
    ov_cpdp_db* m_cpdpTracker = nullptr;  // owned; made by Start, freed by Stop
    EmProto_ELock m_cpdpLock;
    std::atomic<bool> m_promiscuousWarned{false};
    EISISGlobalSettings m_settings;
    EmProto_EStatList* m_statList = nullptr;  // the port's IS-IS list; not owned
    std::atomic<bool> m_started{false};
    int m_forwarderHandle = 0;
    bool m_forwarderOpen = false;

    // Router path -> interface path, start flags and started objects.
    struct RouterState {
        EmProto_EComponentId iface;
        bool hasInterface = false;
        unsigned startFlags = 0;
        std::vector<EmProto_EComponentId> startedObjects;
    };
    std::map<EmProto_EComponentId, RouterState> m_routers;  // guarded by m_routerLock
    EmProto_ELock m_routerLock;

    // Start's wait for the CPDP registration acknowledgement.
    // A stop during the wait cancels the start.
    enum StartWait { kNotWaiting, kWaiting, kAcknowledged, kCancelled };
    std::mutex m_startLock;  // guards m_startWait
    std::condition_variable_any m_startSignal;
    StartWait m_startWait = kNotWaiting;
};

// The host message queue's receive callback for the SIDs the BGP side hands
// over; only the message is read.
struct ovmq_addr_t;
void BgpIsisRxHandler(ovmq_addr_t* from, ovmq_addr_t* to, uint8_t* message, std::size_t length, void* user);

// IS-IS with its handler, for the protocol registry.
EProtocolDescriptor EISISHandlerProtocolDescriptor();
