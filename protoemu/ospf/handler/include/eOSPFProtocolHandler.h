// EOSPFProtocolHandler: the OSPFv2 protocol handler of one port. It owns the
// port's OSPF socket stack, runs one OSPF engine (EOSPFStateMachine) per
// enabled, connected interface of every enabled emulated router on the event
// generator of its link-state base, turns configuration events, client
// messages and event-service requests into engine events, keeps the
// interfaces NSM reports (with the static ARP entries between emulated
// interfaces of one VLAN stack) and joins the process-wide NSM client.
//
// Engines are per interface: a router's entry in the router map keeps the
// paths of all its engines; router-level events go to each of them, an
// event-service request to one, and disabling the router stops all.
//
// Threads: the protocol server's thread constructs, starts, stops and feeds
// the handler; the engines' dispatcher threads call the handler services;
// the NSM client thread calls the NSM operations.
//
// Locks, in the order they nest: the port's OSPF configuration lock, then
// routerMapLock, then the base's state-machine lock. nsmLock and cpdpLock
// each before the process-wide nsmGlobalLock. startLock alone. The NSM
// registry's locks are never taken while nsmGlobalLock is held.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "eComponentId.h"
#include "eIPMaskedAddress.h"
#include "eLSProtocolHandler.h"
#include "eNSMInterface.h"
#include "eOSPFHandlerServices.h"
#include "eOSPFNSMMessageHandler.h"
#include "ePortable.h"

class EPort;
class EOSPFBGPLS;
class EOSPFServer;
class EOSPFStateMachine;
class EOSPFLearnedConfig;
class EOSPFLSABase;
class EOSPFStatNode;
class EOSPFNSMSendRecvThread;
struct EOSPFLabelRecord;
class EmProto_EStatList;
class EmProto_EArchive;
struct ov_cpdp_db;
struct ov_comp_id_key;
struct ov_txtimestamp_comp_info;
struct ov_nsm_link;
using nsm_msg_link = ov_nsm_link;
namespace EmProto_eHal {
class ECPFEmLearnedInfoTableMetadata;
class ECPFEmLearnedInfoDB;
class ECPFEmLearnedInfoRow;
namespace Protocol {
class OSPF;
}
}  // namespace EmProto_eHal

class EOSPFProtocolHandler : public ELSProtocolHandler, public EOSPFHandlerServices {
public:
    static constexpr const char* kProtocolName = "OSPF";

    // Engine events the handler posts.
    enum EngineEvent : uint16_t {
        kInterfaceAddressLost = 17,
        kEventScheduler = 18,
        kBfdLinkDown = 22,
        kNSMInfoRequest = 47,
        kEnableInterface = 20483,
        kDisableInterface = 20484,
        kAddInterface = 20485,
        kRemoveInterface = 20486,
        kEnableRouteRange = 20487,
        kDisableRouteRange = 20488,
        kAddRouteRange = 20489,
        kRemoveRouteRange = 20490,
        kEnableUserLSA = 20491,
        kDisableUserLSA = 20492,
        kAddUserLSA = 20493,
        kRemoveUserLSA = 20494,
        kAddSRMappingServerMapping = 20495,
        kRemoveSRMappingServerMapping = 20498,
        kRemoveBierSubDomain = 20500,
        kAddUserLSAGroup = 20501,
        kEnableUserLSAGroup = 20502,
        kDisableUserLSAGroup = 20503,
        kRemoveUserLSAGroup = 20504,
    };

    // The port's global OSPF statistics.
    enum SessionStat : int32_t { kStatSessionsConfigured = 21, kStatFullNeighbors = 22, kStatSessionFlaps = 23 };

    // Client messages.
    enum MessageType : uint32_t {
        kMsgSummary = 10,
        kMsgLSDB = 12,
        kMsgActivation = 57,
        kMsgLearnedInfo = 101,
        kMsgLSAHeaders = 102,
    };
    static constexpr uint32_t kSubTypeLSDB = 4;
    static constexpr uint32_t kSubTypeActivation = 4;
    static constexpr uint32_t kSubTypeLearnedInfo = 1;
    static constexpr uint32_t kSubTypeLSAHeaders = 1;
    static constexpr uint32_t kLSDBReplyType = 5;
    static constexpr uint32_t kLSDBReplySubType = 5;
    static constexpr uint32_t kLSDBChunk = 1000;
    static constexpr uint32_t kLSAHeaderChunk = 10000;
    static constexpr int32_t kLearnedInfoFirstWord = 1;
    static constexpr int kCpfProtocolCode = 2;
    static constexpr const char* kHeaderTableName = "headerLsaTable";

    // Event-service requests.
    static constexpr uint32_t kESFlagPending = 2;
    static constexpr uint32_t kESClassMask = 0x3C;
    static constexpr uint32_t kESClassRegisterOnly = 8;
    static constexpr uint32_t kESTypeCancel = 3;
    enum ESEvent : uint32_t {
        kESDisableRouter = 4,
        kESDisableInterface = 6,
        kESValuePairsA = 26,
        kESValuePairsB = 27,
    };
    // Event numbers under which pending requests wait on an object.
    enum PendingKind : uint32_t {
        kPendingActivateRouter = 3,
        kPendingActivateInterface = 5,
        kPendingEnableRouteRange = 7,
        kPendingDisableRouteRange = 9,
    };

    static constexpr uint8_t kIpProtocolOspf = 89;
    static constexpr int kRateLimiter = 1;
    static constexpr uint64_t kStartWaitMs = 20000;  // for the CPDP registration acknowledgement

    EOSPFProtocolHandler(EPort* port, EmProto_EStatList* statList);
    // The base's assignment resets the handler after copying, which loses
    // the port and trace channel; this one binds them again.
    EOSPFProtocolHandler& operator=(const EOSPFProtocolHandler& other);
    EOSPFProtocolHandler(const EOSPFProtocolHandler&) = delete;
    ~EOSPFProtocolHandler() override;

    // When (clock time) a start held for NSM's acknowledgement of the CPDP
    // registration goes on without it; 0 while no start is held.
    uint64_t StartHeldUntilMs();

    // --- the protocol handler -----------------------------------------------------
    // OSPF packets reach the engines through the stack's socket thread.
    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    EProtocolHandler* Clone() const override;
    void Start() override;
    void Stop() override;
    bool MatchesProtocolName(const std::string& name) const override;
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    std::string GetProtocolName() const override;
    void SetFiltersStart() override;
    void SetFiltersStop() override;
    int ProcessESEvent(const EmProto_EESData& record) override;
    int GetCpfProtocolId() override { return kCpfProtocolCode; }
    void SendObjectNotification(const std::list<EmProto_EComponentId>& ids, uint8_t value,
                                const std::string& text) override;
    void ResetHandler() override;
    void StartProtocol(EEventGenerator& generator, EmProto_eHal::Protocol::Stack& stack) override;

    // --- what the engines ask of the handler -----------------------------------------
    EOSPFServer* GetOSPFServer() override { return GetServer(); }
    EmProto_EBaseLock* GetServerLock() override;
    bool LookupNsmInterface(uint32_t interfaceId, const std::string& layerName, const EmProto_EComponentId& path,
                            EOSPFNsmInterfaceInfo& out) override;
    void ReleaseNsmInterface(uint32_t interfaceId, const std::string& layerName,
                             const EmProto_EComponentId& path) override;
    int RequestBfdSession(uint32_t interfaceId, const std::string& layerName, const EmProto_EIPAddress& peer,
                          bool registerSession) override;
    void ReplyES(uint32_t sequence, int result, const std::string& text) override;
    bool GetNeighborStatsFlag() const override { return m_engineFlag; }
    // The transmit-timestamp context and its lock, for engines that stamp
    // what they send.
    ov_cpdp_db* GetTimestampContext() override { return m_cpdpTracker; }
    EmProto_EBaseLock* GetTimestampLock() override { return &m_cpdpLock; }
    // The BGP-LS exporter of the engine with that path; one per path, kept
    // as long as the handler, and bound afresh each time an engine of the
    // path asks for it (its database starts without export).
    EOSPFBgpLsExporter* GetBgpLsExporter(const EmProto_EComponentId& enginePath) override;
    // The exporter of the path, or none (tests).
    EOSPFBGPLS* FindBgpLsExporter(const EmProto_EComponentId& enginePath);
    // An object NSM has asked the CPDP tracker to follow.
    bool IsTrackedObject(const std::string& name) override { return IsComponentTracked(name); }
    // The originator of the router's own LSAs that all engines of the
    // router share; one per router path, kept as long as the handler.
    std::shared_ptr<EOSPFRouterOrigin> GetRouterOrigin(const EmProto_EComponentId& routerPath) override;

    EOSPFServer* GetServer() const;
    void IncrementSessionStat(int32_t id);
    void DecrementSessionStat(int32_t id);
    // The first three IDs: the router above any object.
    static EmProto_EComponentId GetRouterPath(const EmProto_EComponentId& path);
    bool IsStarted() const { return m_started.load(); }
    bool GetEngineFlag() const { return m_engineFlag; }
    EmProto_eHal::Protocol::OSPF* GetOSPFStack() const { return m_ospfStack.get(); }
    EmProto_EStatList* GetStatList() const { return m_statList; }
    static EOSPFStatNode& PortStatNode(EPort* port);

    // --- configuration events and activation -----------------------------------------
    // Posts a command event carrying the path to every engine of the router
    // above it; false without a server, router or engine.
    bool PostToRouter(uint16_t kind, const EmProto_EComponentId& path);
    // The first engine path of the router; false when it has none.
    bool FindStateMachineKey(const EmProto_EComponentId& routerPath, EmProto_EComponentId& out);
    std::vector<EmProto_EComponentId> GetRouterEngines(const EmProto_EComponentId& routerPath);
    void EnableComponents(const EmProto_EMultiComponentId& objects, bool enable);
    void AddComponents(const EmProto_EMultiComponentId& objects);
    void RemoveComponents(const EmProto_EMultiComponentId& objects);
    // Replaced objects and field edits of a router or interface reach its
    // running engines by restarting them: an engine reads its configuration
    // when it starts.
    void ReapplyComponents(const EmProto_EMultiComponentId& objects);
    void ActivateRouter(const EmProto_EComponentId& path, bool enable);
    void ActivateInterface(const EmProto_EComponentId& path, bool enable);
    void AddInterface(const EmProto_EComponentId& path, bool enabled);
    void ActivateInterfaceCPF(const EmProto_EComponentId& path);

    // --- client messages and event-service requests -------------------------------------
    int ProcessLSDBRequest(const EmProto_eHal::EmProto_EProtocolMessage& message,
                           const EmProto_eHal::EmProto_EClientID& client);
    int ProcessActivationRequest(const EmProto_eHal::EmProto_EProtocolMessage& message);
    int ProcessGetLearnedStateMachineInfo(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                          const EmProto_eHal::EmProto_EClientID& client);
    // Learned LSAs of an interface as the seven learned-LSA tables, 5000
    // LSAs per reply; false when the interface or its engine is missing.
    bool ProcessCPFGetLearnedInfo(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                  const EmProto_eHal::EmProto_EClientID& client);
    static constexpr uint32_t kLearnedBatch = 100000;
    static constexpr uint32_t kLearnedChunk = 5000;
    static constexpr int32_t kLearnedInfoTableCount = 7;
    // The seven tables of a learned-LSA reply, empty.
    static std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoDB> NewLearnedLSADatabase();
    int ProcessESCommand(const EmProto_EESData& record);
    int ProcessESValuePairEvent(const EmProto_EESData& record);
    // The column definitions of a learned-LSA table type (0 headers, 1 to 7
    // by LSA kind); a type above 7 adds nothing.
    static void BuildLSATableColumns(uint32_t tableType, EmProto_eHal::ECPFEmLearnedInfoTableMetadata& metadata);
    // The table type of an LS type.
    static uint32_t GetOspfTableType(uint32_t lsType);
    // One row of the LSA-header table.
    static void FillHeaderRow(const EOSPFLSABase& lsa, EmProto_eHal::ECPFEmLearnedInfoRow& row);

    // --- NSM interface table -----------------------------------------------------------
    bool AcquireNSMInterface(uint32_t ifIndex, const std::string& name, const EmProto_EComponentId& user,
                             EmProto_EIPMaskedAddress& address, std::string& systemName, int32_t& linkValue,
                             bool& paired);
    bool ReleaseNSMInterface(uint32_t ifIndex, const std::string& name);
    // 0 sent, 1 no NSM client, 7 refused.
    int SetBFDSessionRegistration(uint32_t ifIndex, const std::string& name, const EmProto_EIPAddress& peer,
                                  bool registerSession);
    bool UpdateNSMInterfaceLink(const nsm_msg_link& link);
    bool AddNSMInterfaceAddress(uint32_t ifIndex, const std::string& name, const uint8_t* address,
                                uint8_t prefixLength);
    void RemoveNSMInterface(uint32_t ifIndex, const std::string& name);
    void HandleBFDLinkDown(uint32_t ifIndex, const std::string& name, const EmProto_EIPAddress& peer);
    void HandleOSPFInfoRequest(uint8_t flags, uint32_t ifIndex, const std::string& name, uint16_t dataLength,
                               const uint8_t* data, const std::list<EmProto_EComponentId>& paths);
    int DispatchNSMMessage(unsigned type, const uint8_t* buffer, int offset, int length);
    void SetNSMThread(EOSPFNSMSendRecvThread* thread);
    EOSPFNSMMessageHandler& GetNSMMessageHandler() { return m_nsmMessageHandler; }
    // A copy of the interface table (tests, the configuration dump).
    std::vector<ENSMInterface> GetNSMInterfaces();
    bool IsGrouped(uint32_t ifIndex, const std::string& name);

    // Component tracking and the CPDP registration acknowledgement, as the
    // NSM messages 27 to 29 carry them.
    int ApplyComponentTrack(int type, const ov_comp_id_key& key);
    void OnCPDPRegisterAck();
    int OnCPDPTracking(ov_cpdp_db* tracker, const ov_txtimestamp_comp_info& record, const char* text);
    int SendCPDPTrackingUpdate(const ov_txtimestamp_comp_info& record, const char* text);
    bool IsComponentTracked(const std::string& dottedPath);

    // --- configuration dump ------------------------------------------------------------------
    // Appends the running configuration to the dump file of this second.
    void DumpConfiguration();
    // The dump's text: empty without a server.
    std::string ConfigurationText();
    // "/shared/port/%d_%b_%Y_%I_%M_%S_%P.txt" of the time.
    static std::string DumpFileName(const std::tm& local);
    static constexpr const char* kConfigDumpMarker = "/shared/port/ConfigDump";
    // The TCP port the next listener binds (9244 unless set; 0: one the
    // system chooses, as the tests take).
    static void SetConfigDumpPort(int port);
    static int ConfigDumpPort();
    static bool HasConfigDumpListener();
    // The port the listener of the process is bound to; 0 when none listens.
    static int ConfigDumpListenerPort();

    // Process-wide state shared by the OSPF handlers of all ports.
    static bool GetDRouterEnabled();
    static bool GetDRouterPairAll();
    static EOSPFNSMSendRecvThread* GetNSMThread();

protected:
    // A new engine for an interface (tests put their own in its place).
    virtual EEventListener* CreateStateMachine(const EmProto_EComponentId& path, EmProto_EStatList* stats,
                                               const std::string& itemName);
    // The engine's link-state database as the replies read it.
    virtual bool HasLSAs(EOSPFStateMachine& engine);
    virtual bool GetLSABatch(EOSPFStateMachine& engine, EOSPFLearnedConfig& batch, uint32_t start, uint32_t max);
    // The router's settings for learned information: segment-routing rows,
    // and label records in place of LSAs.
    virtual bool IsSRLearnedInfoEnabled(EOSPFStateMachine& engine);
    virtual bool IsLabelRecordMode(EOSPFStateMachine& engine);
    // Where learned information goes: the port's CPF messaging.
    virtual void SendLearnedInfo(const EmProto_EComponentId& path, const EmProto_eHal::ECPFEmLearnedInfoDB& db,
                                 bool last);
    virtual void SendLearnedRecords(int clientId, const std::vector<EOSPFLabelRecord>& records, bool last);

private:
    // An interface of the NSM table is named by (index, name).
    using NSMKey = std::pair<int32_t, std::string>;
    // VLAN stack of an interface: the tag count and the first six pairs.
    struct VlanKey {
        uint8_t count = 0;
        nsm_tag_pair pairs[kNsmMaxTagPairs];
        bool operator<(const VlanKey& other) const;
    };
    static VlanKey VlanKeyOf(const ENSMInterface& entry);

    bool StartEngine(const EmProto_EComponentId& routerPath, const EmProto_EComponentId& path,
                     EmProto_EStatList* stats, const std::string& itemName);
    void StopEngine(const EmProto_EComponentId& path);
    void StopRouterEngines(const EmProto_EComponentId& routerPath);
    void RestartEngine(const EmProto_EComponentId& path);
    EmProto_EStatList* CreateRouterStatList(const EmProto_EComponentId& path);
    void ActivateInterfaceAs(const EmProto_EComponentId& path, bool enable, bool cpf);
    bool AnswerPending(const EmProto_EComponentId& path, uint32_t kind, int result, const std::string& text);
    bool EngineForRequest(const EmProto_EComponentId& path, EmProto_EComponentId& engine);

    void SendLSDBChunk(const EmProto_EComponentId& path, const EOSPFLearnedConfig& batch,
                       const EmProto_eHal::EmProto_EClientID& client);
    std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoDB> NewHeaderDatabase();

    // With nsmLock held.
    void PairWithGroup(const NSMKey& key);
    void UnpairFromGroup(const NSMKey& key);
    void RemoveFromGroup(const NSMKey& key);
    bool InGroup(const NSMKey& key) const;
    static bool HasAddress(const ENSMInterface& entry) { return (entry.GetAddressFlags() & 1u) != 0; }

    static int TrackingCallback(void* user, ov_cpdp_db* db, ov_txtimestamp_comp_info* item, const char* text);
    void TraceText(int level, const std::string& text);

    std::map<NSMKey, ENSMInterface> m_nsmInterfaces;  // guarded by m_nsmLock
    EmProto_ELock m_nsmLock;
    std::multimap<VlanKey, NSMKey> m_vlanGroups;  // guarded by m_nsmLock
    ov_cpdp_db* m_cpdpTracker = nullptr;          // owned; created by Start, freed by Stop
    EmProto_ELock m_cpdpLock;                     // held whenever m_cpdpTracker is used
    EOSPFNSMMessageHandler m_nsmMessageHandler;
    bool m_engineFlag = false;  // read by the engines; never set here, copied on assignment
    std::atomic<bool> m_started{false};
    std::unique_ptr<EmProto_eHal::Protocol::OSPF> m_ospfStack;
    EmProto_EStatList* m_statList = nullptr;  // the port's global OSPF list; not owned
    // Engine path -> its BGP-LS exporter. The engines hold the exporters
    // without owning them, and an engine may outlive its registration until
    // the generator stops, so none goes before the handler does.
    std::map<EmProto_EComponentId, std::unique_ptr<EOSPFBGPLS>> m_bgpLs;  // guarded by m_bgpLsLock
    EmProto_ELock m_bgpLsLock;
    // Router path -> the originator its engines share.
    std::map<EmProto_EComponentId, std::shared_ptr<EOSPFRouterOrigin>> m_routerOrigins;  // guarded by m_routerMapLock
    // Router path -> paths of its engines, in the order they started.
    std::map<EmProto_EComponentId, std::vector<EmProto_EComponentId>> m_routerStateMachines;  // guarded by m_routerMapLock
    EmProto_ELock m_routerMapLock;

    // Start's wait for the CPDP registration acknowledgement.
    enum StartWait { kNotWaiting, kWaiting, kAcknowledged };
    std::mutex m_startLock;  // guards m_startWait and m_startHeldUntilMs
    std::condition_variable_any m_startSignal;
    StartWait m_startWait = kNotWaiting;
    uint64_t m_startHeldUntilMs = 0;
};
