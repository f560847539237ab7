// EmProto_eHal::RIP::ProtocolHandler ("RIP"): RIP on one port. It owns one
// engine (EventHandler) per enabled router of the port's RIP tree, in the
// base's engine map under the router's path; the event generator that runs
// them, one event at a time per engine; the RIP stack with its socket
// thread; and the layer-2 link through which the stack's packets reach the
// port. It turns configuration events, event-service requests and the
// protocol's start and stop into engine events, and does nothing else to an
// engine: what an engine sends, and when, is the engine's.
//
// Threads: the protocol server's thread starts, stops and feeds the
// handler; the engines run on the generator's dispatchers and call back
// only the base's pending-request services.
//
// Locks: the base's state-machine lock guards the engine map and is held
// while events are posted, so the generator's queue lock is taken after it
// and never before.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eEventGenerator.h"
#include "eLayer2Provider.h"
#include "eProtocolHandler.h"
#include "eRIPStack.h"

class EFilterManagerBase;
class EPort;
class ERIPServer;

namespace EmProto_eHal::RIP {

class ProtocolHandler : public EProtocolHandler {
public:
    static constexpr uint16_t kFilterPort = 520;
    static constexpr int32_t kMaxQueuedPerPriority = 4000;

    // Command types of a configuration event.
    enum Command : int { kModify = 2, kEnable = 3, kDisable = 4, kAdd = 5, kDelete = 6, kFieldEdit = 7 };
    // The router fields whose edit needs a new engine (the address, the
    // interface the router stands on), and the one that needs a new update
    // schedule.
    static constexpr uint32_t kFieldNewEngineA = 1;
    static constexpr uint32_t kFieldNewEngineB = 2;
    static constexpr uint32_t kFieldInterval = 10;
    static constexpr uint32_t kFieldInterface = 11;
    // Event-service requests.
    static constexpr uint32_t kESTypeCancel = 3;
    static constexpr uint32_t kESFlagReply = 2;
    static constexpr uint32_t kESClassMask = 0x3C;
    static constexpr uint32_t kESClassRegisterOnly = 8;
    static constexpr uint32_t kESDisableRouter = 4;

    // The port's frame sender for the stack.
    class Layer2Link : public ELayer2Provider {
    public:
        explicit Layer2Link(EPort* port = nullptr) : m_port(port) {}
        void Bind(EPort* port) { m_port = port; }
        EPort* GetPort() const { return m_port; }
        // The port's send to its stack; false without a port.
        bool SendFrame(const EmProto_EBlob& frame) override;

    private:
        EPort* m_port;  // not owned; null until bound
    };

    explicit ProtocolHandler(EPortServices* port);
    // The base part and the statistics flag; the link bound to the same
    // port; no stack.
    ProtocolHandler(const ProtocolHandler& other);
    ProtocolHandler& operator=(const ProtocolHandler&) = delete;
    ~ProtocolHandler() override;

    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    // The RIP stack takes nothing on this path: the packet is dropped.
    void Dispatch(const EmProto_EPacket& packet) override;
    EProtocolHandler* Clone() const override { return new ProtocolHandler(*this); }
    void Start() override;
    void Stop() override;
    bool MatchesProtocolName(const std::string& name) const override;
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return false;
    }
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    std::string GetProtocolName() const override;
    void SetFiltersStart() override;
    void SetFiltersStop() override;
    int ProcessESEvent(const EmProto_EESData& data) override;

    // Starts the engines of the enabled routers that have none, restarts
    // the others, and removes those of routers no longer enabled. False
    // without port or server.
    bool SyncRouters();
    // Makes and starts the router's engine (a running one is started
    // again); false before Start.
    bool AddEngine(const EmProto_EComponentId& routerPath);
    bool RemoveEngine(const EmProto_EComponentId& routerPath);
    // Posts an event of `type` with `payload` (owned by the event) to the
    // router's engine; false, and the payload deleted, without one.
    bool PostToEngine(int type, const EmProto_EComponentId& routerPath, EEventData* payload);
    bool HasEngine(const EmProto_EComponentId& routerPath);
    int DropEngine(EEventListener* engine);
    std::vector<EmProto_EComponentId> GetEnginePaths();
    // The paths of the enabled routers of the port's RIP server, in ID order.
    void CollectEnabledRouters(std::vector<EmProto_EComponentId>& out);

    static int AddPortFilter(EFilterManagerBase* filters);
    static int RemovePortFilter(EFilterManagerBase* filters);

    // One of the two conditions for per-router statistics; off unless set.
    bool GetStatisticsFlag() const { return m_statistics; }
    void SetStatisticsFlag(bool on) { m_statistics = on; }
    Stack* GetStack() const { return m_stack.get(); }
    EEventGenerator& GetEventGenerator() { return m_generator; }
    Layer2Link& GetLayer2Link() { return m_link; }
    bool IsStarted() const { return m_started; }
    // The dispatchers the generator may grow to: the port's cores, at
    // least 2.
    int GetDispatcherLimit() const;

protected:
    // A new engine for the router (the tests put their own in its place).
    virtual EEventListener* CreateEngine(const EmProto_EComponentId& routerPath);
    // Every event the handler sends an engine goes through here.
    virtual void Post(uint16_t type, EEventListener* engine, EEventData* payload);

private:
    ERIPServer* GetServer() const;
    void RemoveAllEngines();
    void ApplyToRouter(int command, const EmProto_EComponentId& path, bool enabled,
                       const EmProto_EComponentId& fields);
    void ApplyToRange(int command, const EmProto_EComponentId& path, const EmProto_EComponentId& routerPath,
                      bool rangeEnabled);
    void TraceText(int level, const char* text);

    bool m_statistics = false;
    std::unique_ptr<Stack> m_stack;  // made by Start
    EEventGenerator m_generator;
    Layer2Link m_link;
    bool m_started = false;
};

}  // namespace EmProto_eHal::RIP
