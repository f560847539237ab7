// EOSPFStateMachine: the OSPFv2 engine of one configured interface of one
// emulated router. It owns the interface's raw socket, database, interface
// state machine, neighbour list and counters, and routes every event of
// the interface (start and stop, received packets, timers, database
// commands) to the part that owns it. All of it runs on one dispatcher
// thread of the handler's event generator at a time; the engine takes no
// lock of its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "eLSProtocolHandler.h"
#include "eOSPFHandlerServices.h"
#include "eOSPFInterfaceStateMachine.h"
#include "eOSPFLSDBInterface.h"
#include "eOSPFNeighborStateMachineList.h"
#include "eOSPFPacketEventData.h"

class EmProto_EStatList;
class EStatHandleSet;
class EOSPFRouteRange;
class EOSPFUserLSA;
class EOSPFUserLSAGroup;
struct list;
class EOSPFServer;
class EOSPFRouter;
class EOSPFInterface;
namespace EmProto_eHal::Protocol {
class OSPF;
}

class EOSPFStateMachine : public ELSStateMachine {
public:
    enum EventKind : uint16_t {
        kReceivedPacket = 16,
        kSocketShutdown = 17,
        kEventScheduler = 18,
        kBfdLinkDown = 22,
        kBgpLsExport = 47,
        kDispatcherCall = 48,
    };
    static constexpr int kCounterCount = 47;
    enum Counter : int {
        kHellosTx = 0,
        kLSAsAcknowledged = 4,
        kNeighborsDownCount = 14,
        kHellosRx = 22,
        kHelperModeAttempted = 41,
        kHelperModeFailed = 42,
        kFullNeighbors = 44,
        kSessionFlaps = 45,
        kRateLimited = 46,
    };
    // Handler statistics the engine keeps (ids of the handler's list).
    enum HandlerStat : int32_t {
        kStatInterfaceState = 0,
        kStatHelloRx = 1,
        kStatHelloTx = 6,
        kStatDbdTx = 7,
        kStatRequestTx = 8,
        kStatUpdateTx = 9,
        kStatAckTx = 10,
        kStatEngines = 21,
        kStatFullNeighbors = 22,
        kStatSessionFlaps = 23,
    };
    static constexpr int32_t kPostPriority = 2;
    static constexpr int32_t kHelloPriority = 1;
    static constexpr uint8_t kIpProtocolOspf = 89;
    static constexpr int kTosInternetworkControl = 0xC0;
    // Socket-level option of the port's kernel that loops the engine's own
    // multicasts back to the other engines of the port.
    static constexpr int kPortKernelLoopbackOption = 52;
    // Statistics handles of the port for OSPF routers.
    static constexpr int kStatHandleKind = 1;
    // Event-service request kinds answered at start and stop.
    enum ESActivation : uint32_t {
        kESRouterActivate = 3,
        kESRouterDeactivate = 4,
        kESInterfaceActivate = 5,
        kESInterfaceDeactivate = 6,
    };

    // Holds the protocol server's lock (when the handler has one) for a
    // scope; configuration objects are read only under it.
    class ServerLockScope {
    public:
        explicit ServerLockScope(EOSPFHandlerServices* services);
        ~ServerLockScope();
        ServerLockScope(const ServerLockScope&) = delete;
        ServerLockScope& operator=(const ServerLockScope&) = delete;

    private:
        EmProto_EBaseLock* m_lock;
    };

    EOSPFStateMachine(ELSProtocolHandler* handler, EPort* port, EmProto_ETrace* trace, EEventGenerator* generator,
                      EmProto_eHal::Protocol::OSPF* protocol, const EmProto_EComponentId& path,
                      EmProto_EStatList* stats = nullptr, const std::string& layerName = std::string());
    ~EOSPFStateMachine() override;

    bool ProcessEvent(EStateMachineEvent& event) override;
    void* GetTargetKey(uint32_t level) override { return level <= 2 ? this : nullptr; }
    void Start() override;
    void Stop() override;

    // Runs fn on the dispatcher thread that serves this engine and waits
    // for it: how other threads read the engine's database. False when the
    // engine dropped the call (stopped or removed) or the wait passed the
    // limit. Never called from this engine's own events.
    bool RunOnDispatcher(const std::function<void(EOSPFStateMachine&)>& fn, int limitMs = 5000);

    // Stamps router ID, area and authentication of an outgoing packet.
    bool FillHeader(EOSPFMessage& message);
    // Sends a stamped packet to the destination; false when it did not
    // leave. Virtual so that tests can catch what would be sent.
    virtual bool SendPacket(EOSPFMessage& message, const EmProto_EIPAddress& destination);
    // The same through the transmit-timestamp component, which takes the
    // tracking list (component records of tracked route ranges).
    virtual bool SendPacketTimestamped(EOSPFMessage& message, const EmProto_EIPAddress& destination,
                                       struct list* tracking);
    void ProcessReceivedPacket(const EOSPFPacketRef& packet);
    // Hex dump of encoded bytes for the packet trace, passwords blanked.
    static std::string DumpForTrace(const EOSPFMessage& message, const EmProto_EBlob& bytes);

    // Timer and event services of the engine's parts.
    virtual void ScheduleTimer(EEventIsValidObject*& handle, uint32_t id, int ms, EEventData* data,
                               int32_t priority);
    virtual void CancelTimer(EEventIsValidObject*& handle);
    virtual void PostSelfEvent(uint16_t kind, uint32_t value);
    virtual void PostSelfEventWithData(uint16_t kind, EEventData* data, int32_t priority);
    virtual uint32_t GetElapsedMilliseconds() const;
    uint32_t GetElapsedSeconds() const { return GetElapsedMilliseconds() / 1000; }

    void AddToCounter(int index, int32_t n);
    int32_t GetCounter(int index) const { return index >= 0 && index < kCounterCount ? m_counters[index] : 0; }
    void ResetCounters();
    void PublishCounters();
    void IncrementStat(int32_t id, int32_t n = 1);
    void SetStat(int32_t id, int32_t value);

    EOSPFHandlerServices* GetServices() const { return m_services; }
    EOSPFServer* GetServer() const;
    const EOSPFRouter* GetRouterConfig() const;
    const EOSPFInterface* GetInterfaceConfig() const;
    bool GetEnableDRouter() const;
    std::string GetRouterIdText() const;
    uint32_t GetInterfaceId() const;
    // 0 sent, 7 send failed, 1 nobody to send it (no layer, no handler
    // services or no NSM client).
    int RequestBfdSession(const EmProto_EIPAddress& peer, bool registerSession);
    // Event-service reply through the handler: result 0 success, -1
    // failure with text.
    void ReplyES(uint32_t sequence, int result, const std::string& text);
    // Configuration objects named by an ID path (under the server lock).
    EOSPFRouteRange* FindRouteRange(const EmProto_EComponentId& path) const;
    EOSPFUserLSA* FindUserLSA(const EmProto_EComponentId& path) const;
    EOSPFUserLSAGroup* FindUserLSAGroup(const EmProto_EComponentId& path) const;

    EOSPFLSDBInterface& GetDatabase() { return m_database; }
    EOSPFInterfaceStateMachine* GetInterfaceStateMachine() const { return m_ism.get(); }
    EOSPFNeighborStateMachineList& GetNeighborList() { return m_neighbors; }
    uint32_t GetCryptoSequence() const { return m_cryptoSequence; }
    int GetSocket() const { return m_socket; }
    const std::string& GetLayerName() const { return m_layerName; }

    // Socket (raw IPv4, protocol 89).
    bool InitSocket();
    bool OpenSocket();
    void ShutdownSocket();
    void CloseSocket();
    void LeaveGroups();
    void JoinAllDRouters();
    void LeaveAllDRouters();

    // Engine trace line: the dotted ID path, then the text.
    void TraceLine(int level, const std::string& text) const;

private:
    void ChangeGroup(const char* group, bool join);
    void HandleEventScheduler(EStateMachineEvent& event);
    bool Transmit(EOSPFMessage& message, const EmProto_EIPAddress& destination, struct list* tracking);
    void AnswerPending(uint32_t routerKind, uint32_t interfaceKind, bool start);
    void RegisterStatHandle();
    void ReleaseStatHandle();

    uint32_t m_creationTime;  // clock-seam milliseconds
    EmProto_eHal::Protocol::OSPF* m_protocol;  // not owned; null: no socket
    EmProto_EStatList* m_stats;                // not owned
    EOSPFHandlerServices* m_services;          // the handler, when it offers them
    EOSPFLSDBInterface m_database;
    std::unique_ptr<EOSPFInterfaceStateMachine> m_ism;
    EOSPFNeighborStateMachineList m_neighbors;
    std::string m_layerName;
    uint32_t m_cryptoSequence = 0;
    int m_socket = -1;
    std::array<int32_t, kCounterCount> m_counters{};
    EStatHandleSet* m_statHandle = nullptr;  // the port's, named by m_statName
    std::string m_statName;
};
