// EPort: the per-port object of the library. It owns the port's protocol
// server, tracer and "EHAL" channel, statistics, packet-filter managers,
// rate limiters and the host callback table; every protocol handler reaches
// its port through it. Host messages enter through ProcessMessage and
// received packets through DispatchPacket.
//
// Locks: serverLock orders server start, shut-down, stop-all and packet
// dispatch. The only path holding two of the port's locks is the
// global-statistics reporter: its own lock, then globalStatsLock. Each
// statistic-kind map, the server statistics, each rate limiter and the
// stack filter set have their own lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "eBlob.h"
#include "eCPFMessaging.h"
#include "eMACAddress.h"
#include "eFilterManager.h"
#include "ePortCallbacks.h"
#include "ePortServices.h"
#include "ePortTracer.h"
#include "eRateLimiter.h"
#include "eStackFilter.h"
#include "eStatList.h"
#include "eStatRegistration.h"
#include "eTrace.h"

namespace EmProto_eHal {
class EmProto_EMessage;
class EmProto_EGlobalMessage;
class EmProto_EOutgoingMessage;
class EmProto_EOutgoingGlobalMessage;
class EmProto_EClientID;
}  // namespace EmProto_eHal
class EProtocolServer;
class EmProto_EPacket;

// The global-statistics reporter shared by a port and its thread. The
// thread ends when it finds port null or periodMs 0.
struct EGlobalStatsReporter {
    std::mutex lock;                  // guards every field below
    std::condition_variable_any wake;  // the port's changes wake the thread
    class EPort* port = nullptr;
    int32_t periodMs = 0;
    uint32_t lastSendTick = 0;
    bool enabled = false;
};

class EPort : public EPortServices, public EStatPort {
public:
    enum PortType : uint32_t { kPortTypeNone = 0, kPortTypeEthernet = 2, kPortTypePOS = 3 };
    static constexpr int kRateLimiterCount = 7;
    static constexpr int32_t kDefaultReportPeriodMs = 500;
    // One unconditional report at least this often, changed or not.
    static constexpr uint32_t kFullReportIntervalMs = 120000;

    EPort();
    ~EPort() override;
    EPort(const EPort&) = delete;
    EPort& operator=(const EPort&) = delete;

    void Reset();

    // --- accessors -----------------------------------------------------------
    uint32_t GetPortNumber() const override { return m_portNumber.load(std::memory_order_relaxed); }
    // Also tells both filter managers; a positive number is bound on their handles.
    void SetPortNumber(uint32_t port);
    uint32_t GetCardNumber() const { return m_cardNumber; }
    void SetCardNumber(uint32_t card) { m_cardNumber = card; }
    uint32_t GetPortType() const { return m_portType; }
    void SetPortType(uint32_t type) { m_portType = type; }
    bool IsEthernet() const { return m_portType == kPortTypeEthernet; }
    bool IsPOS() const { return m_portType == kPortTypePOS; }
    // The port kind the host set is 3 (POS): IS-IS runs its circuits
    // point-to-point there.
    bool IsPortKind3() const { return m_portType == kPortTypePOS; }

    EPort* AsPort() override { return this; }
    bool IsCPFMode() const override { return m_cpfMode.load(std::memory_order_relaxed); }
    void SetCPFMode() { m_cpfMode.store(true, std::memory_order_relaxed); }
    void ClearCPFMode() { m_cpfMode.store(false, std::memory_order_relaxed); }
    static CPFMessaging* GetCPFMessaging() { return EmProto_GetCPFMessaging(); }
    static void SetCPFMessaging(CPFMessaging* messaging) { EmProto_SetCPFMessaging(messaging); }

    EProtocolServer& GetProtocolServer() { return *m_protocolServer; }
    EFilterManagerBase* GetFilterManager() { return &m_filterManager; }
    EFilterManagerBase* GetSecondFilterManager() { return &m_secondFilterManager; }
    EKernelFilterManager& GetKernelFilterManager() { return m_filterManager; }
    EKernelFilterManager& GetSecondKernelFilterManager() { return m_secondFilterManager; }

    // The port's tracer: the origin of its channels' time stamps.
    EmProto_EPortTracer* GetTracer() override { return &m_tracer; }
    EmProto_EPortTracer* GetStartTime() { return &m_tracer; }
    EmProto_ETrace* GetTrace() override { return m_trace; }

    // Processor cores of the port; the online processors unless the
    // creator of the port set another count.
    int32_t GetCoreCount() const { return m_coreCount; }
    void SetCoreCount(int32_t count) { m_coreCount = count; }

    // Registers the statistics paths of the in-process engines with the
    // host's statistics manager, in the order IS-IS, OSPF, RSVP-TE, RIP, so
    // that the host's requests for their statistics reach this port.
    void EnableEngineStatNodes();

    bool IsProtocolServerStarted() const { return m_serverStarted.load(); }
    bool IsServerShutDown() const { return m_serverShutDown.load(); }

    EmProto_EStackFilter& GetStackFilter() { return m_stackFilter; }
    bool HasStackFilterItems() { return m_stackFilter.HasItems(); }
    bool ContainsStackFilterItem(const EmProto_EStackFilterItem& item) { return m_stackFilter.Contains(item); }
    bool AddStackFilterItem(const EmProto_EStackFilterItem& item) { return m_stackFilter.Insert(item); }
    bool RemoveStackFilterItem(const EmProto_EStackFilterItem& item) { return m_stackFilter.Remove(item); }

    // The port's statistics lists (the port's own and each protocol's
    // global list); changed only while the host sets up statistics groups.
    EmProto_EStatLists& GetStatLists() override { return m_statLists; }

    // --- host-facing operations ---------------------------------------------
    // Copies the table into the port and into its tracer; 1.
    int SetCallbackTable(const EPortCallbacks& callbacks);
    EPortCallbacks GetCallbackTable();
    // Stamps port and card numbers into the message and calls the host's
    // SendEvent; true when the host took it.
    bool PostEventToHost(EmProto_eHal::EmProto_EOutgoingMessage& message);
    // In CPF mode true at once, nothing sent; else as PostEventToHost.
    bool SendEventToHost(EmProto_eHal::EmProto_EOutgoingMessage& message) override;
    bool SendPacketToStack(const EmProto_EBlob& packet);
    bool SendDataToHost(const EmProto_EBlob& data);
    bool SendPdu(void* a, void* b, void* c, void* d, void* e, void* f, void* g, void* h);
    bool SendPduFlagged(void* a, void* b, void* c, void* d, void* e, void* f, void* g, void* h, unsigned char flag);
    // The typed form of slot 5: a layer-2 frame (from its first header
    // after the outer Ethernet one) that the host sends on the interface,
    // adding the outer header toward `destination`. Each argument goes to
    // the slot as a pointer to it, in this order, with the flag 0. False
    // when the host has no such callback or did not send the frame.
    bool SendLayer2Frame(int32_t socket, int32_t hardwareType, int32_t interfaceIndex, int32_t mtu,
                         const EmProto_EBlob& frame, const EmProto_EMACAddress& destination, void* routerContext,
                         void* interfaceContext);
    // The typed form of slot 4: an IS-IS PDU that the host sends on the
    // interface behind the 802.3 length and the LLC header of the OSI
    // network layer, toward `destination`. Arguments go to the slot as
    // SendLayer2Frame's do. False when the host has no such callback or did
    // not send the frame.
    bool SendIsisFrame(int32_t socket, int32_t hardwareType, int32_t interfaceIndex, int32_t mtu,
                       const EmProto_EBlob& frame, const EmProto_EMACAddress& destination, void* auxiliary,
                       void* handler);
    // The typed forms of slots 6 and 7: a listener of the frames of `kind`
    // on the system interface `name` (index, MTU, hardware type); the host
    // stores the socket it receives them on in `*socket`. The listener,
    // `socket` and `handler` go to the slot as they are, every other
    // argument as a pointer to it (the receive entry too). False when the
    // host has no such callback or refused.
    bool RegisterPacketListener(void* listener, EPortCallbacks::PacketReceiveFn receive, int32_t kind,
                                const std::string& name, int32_t interfaceIndex, int32_t mtu, int32_t hardwareType,
                                int32_t* socket, void* handler);
    bool UnregisterPacketListener(int32_t interfaceIndex, void* listener, int32_t kind);
    // Answers an event-service request: in CPF mode through CPFMessaging,
    // else as an event-service reply to the client. Always 1.
    int SendESReply(const EmProto_eHal::EmProto_EClientID& client, uint32_t instance, int result,
                    const std::string& text) override;

    // --- messages and packets -------------------------------------------------
    // A message of the host; ignored on a CPF port, whose messages come
    // from the CPF side instead (ProcessCPFMessage, ignored on any other).
    void ProcessMessage(const EmProto_eHal::EmProto_EMessage& message);
    void ProcessCPFMessage(const EmProto_eHal::EmProto_EMessage& message);
    bool DispatchPacket(const EmProto_EBlob& packet);
    bool DispatchPacket(const EmProto_EPacket& packet);

    bool StartProtocolServer();
    int ShutdownProtocolServer();
    int PrintPortType();

    // --- global messages ------------------------------------------------------
    int ProcessGlobalMessage(const EmProto_eHal::EmProto_EMessage& message);
    bool ProcessStartStop(const EmProto_eHal::EmProto_EGlobalMessage& message,
                          EmProto_eHal::EmProto_EOutgoingGlobalMessage& answer);
    int ProcessGlobalSetMessage(const EmProto_eHal::EmProto_EGlobalMessage& message);
    int ClearAllStatistics();
    int SetLogLevel(const EmProto_eHal::EmProto_EGlobalMessage& message, bool cpf);
    void RunPortCheck(const EmProto_eHal::EmProto_EGlobalMessage& message,
                      EmProto_eHal::EmProto_EOutgoingGlobalMessage& answer);
    const EmProto_EBlob& GetRecordNameBuffer(bool second) const
    {
        return second ? m_recordNameBuffer2 : m_recordNameBuffer;
    }

    // --- statistic handle sets (kinds 1 OSPF, 2 IS-IS, 3 RSVP-TE) ---------------
    static std::string StatPath(uint32_t port, int kind, const std::string& name);
    EStatHandleSet* AddStatHandle(const std::string& name, int kind, bool& added);
    bool RemoveStatHandle(const std::string& name, int kind);
    int ReleaseStatHandles(int kind);
    bool SetOSPFStatValue(EStatHandleSet* set, int index, int32_t value);
    bool SetISISStatValue(EStatHandleSet* set, int index, int32_t value);
    // Adds to the value (an atomic add, so that the engines sharing a set
    // add up without the IS-IS handles' lock) and writes the sum through a
    // handle there, under that lock.
    bool AddISISStatValue(EStatHandleSet* set, int index, int32_t delta);
    bool SetRSVPStatValue(const std::string& name, int index, int32_t delta);
    bool ResetRSVPStatValues(const std::string& name, int index);
    EmProto_ELock* GetStatLock(int kind) override;
    EStatHandleSetMap& GetStatHandleSets(int kind) override;

    // --- global and server statistics -------------------------------------------
    void CreateGlobalStats();
    void CreateServerStats();
    bool SendGlobalStats(const EmProto_eHal::EmProto_EClientID& client);
    void SetServerStats(const EmProto_eHal::EmProto_EGlobalMessage& message);
    void IncrementServerStat(int32_t id, int32_t n);
    bool CopyServerStats(EmProto_EStatList& list);
    bool HasStatsReporter();
    void EnableStatsReporter(bool enabled);
    // Non-zero: the reporter's period, creating an enabled reporter when
    // there is none; 0 ends the reporter.
    void SetStatsReportPeriod(int32_t periodMs);
    bool IsStatsReporterEnabled();
    int32_t GetStatsReportPeriod();

    // --- rate limiters (indices 1 to 6) --------------------------------------------
    bool RateLimitArm(int index, uint32_t windowMs, uint32_t maxEvents);
    int RateLimitConfigure(int index, uint32_t windowMs, uint32_t maxEvents);
    bool RateLimitDisarm(int index);
    bool RateLimitCheck(int index, uint32_t& waitMs);
    bool RateLimitIsArmed(int index);

private:
    void Trace(int level, const std::string& text) const;
    // ProcessMessage and ProcessCPFMessage past their mode checks.
    void ProcessIncoming(const EmProto_eHal::EmProto_EMessage& message);
    // ProcessMessage past its checks: the message of a valid kind, which may throw.
    void ProcessMessageOfKind(const EmProto_eHal::EmProto_EMessage& message, uint32_t kind);
    void SendGlobalAnswer(const EmProto_eHal::EmProto_EMessage& message,
                          const EmProto_eHal::EmProto_EOutgoingGlobalMessage& answer);
    void InstallRecordNames(const EmProto_EBlob& data, bool second);
    void ApplyRecords(const EmProto_EBlob& data, bool second);
    void SwitchFilter(uint32_t type, const EmProto_eHal::EmProto_EGlobalMessage& message);
    void StartReporter(int32_t periodMs, bool enabled);
    void StopReporter();
    static void RunReporter(std::shared_ptr<EGlobalStatsReporter> reporter);
    ERateLimiter* Limiter(int index);

    // The statistics nodes of the in-process engines: IS-IS, OSPF, RSVP-TE, RIP.
    struct EngineStatNode {
        StatPathRegistration registration;
        bool enabled = false;
    };
    static constexpr int kEngineStatNodeCount = 4;
    EngineStatNode m_engineStatNodes[kEngineStatNodeCount];
    std::atomic<bool> m_cpfMode{false};
    EStatHandleSetMap m_ospfStatHandles;   // guarded by m_ospfStatLock
    EmProto_ELock m_ospfStatLock;
    EStatHandleSetMap m_isisStatHandles;   // guarded by m_isisStatLock
    EmProto_ELock m_isisStatLock;
    EStatHandleSetMap m_rsvpStatHandles;   // guarded by m_rsvpStatLock
    EmProto_ELock m_rsvpStatLock;
    EmProto_EPortTracer m_tracer;
    EmProto_EStatLists m_statLists;
    EmProto_ELock m_serverLock;  // orders server start, shut-down, stop-all and packet dispatch
    std::unique_ptr<EProtocolServer> m_protocolServer;
    uint32_t m_portType = kPortTypeNone;
    EmProto_ELock m_callbackLock;  // guards m_callbacks
    EPortCallbacks m_callbacks;
    std::atomic<bool> m_serverStarted{false};  // written under m_serverLock
    EmProto_EStackFilter m_stackFilter;
    EmProto_ETrace* m_trace = nullptr;  // "EHAL", owned by the channel registry
    std::atomic<bool> m_serverShutDown{false};
    EmProto_EStatList* m_serverStats = nullptr;  // element of m_statLists; guarded by m_serverStatsLock
    EmProto_ELock m_globalStatsLock;             // held while global statistics are assembled and sent
    EmProto_ELock m_serverStatsLock;
    EmProto_EBlob m_recordNameBuffer;   // bytes of the last record-name list of type 22
    EmProto_EBlob m_recordNameBuffer2;  // and of type 39
    std::atomic<uint32_t> m_portNumber{0};
    uint32_t m_cardNumber = 0;
    EKernelFilterManager m_filterManager;
    EKernelFilterManager m_secondFilterManager;  // the OSPFv3 handler's filters only
    uint32_t m_lastFullStatsSend = 0;             // guarded by m_globalStatsLock
    std::unique_ptr<EmProto_EStatList> m_statsSnapshot;  // guarded by m_globalStatsLock
    std::mutex m_reporterLock;  // guards m_statsReporter and m_reporterThread
    std::shared_ptr<EGlobalStatsReporter> m_statsReporter;
    std::thread m_reporterThread;
    ERateLimiter m_rateLimiters[kRateLimiterCount];
    int32_t m_coreCount;
};

// Files the port's configuration-record handlers now (the host runs the
// same registration at start-up).
void EmProto_RegisterPortRecordHandlers();
