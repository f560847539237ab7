// EmProto_eHal::RIP::EventHandler: the engine of one emulated RIP router.
// The protocol handler makes one per enabled router; from then on the
// engine is driven by events only, one at a time, on a dispatcher thread of
// the handler's event generator.
//
// It plays a RIP speaker that advertises what it is configured with: one
// UDP socket bound to the router's address and port 520; a route table of
// one entry per enabled route range, whose routes go out in regular
// updates (the interval plus a random extra delay), in triggered updates
// after configuration changes (each followed by a hold-down of 1 to 5 s,
// RFC 2453 section 3.10.1) and in responses to requests; a general request
// at start; the event-service operations on its route ranges. It checks
// and counts what it receives (RFC 2453 section 3.9) and learns no routes.
//
// The router's configuration is read, under the RIP root's lock, each time
// it is needed; the router may be gone, and the operations that need it
// then do nothing. What is sent is built from the route table's copies of
// the ranges, without the lock.
//
// The engine has no lock of its own: only its dispatcher touches it. Its
// socket, timers, posts and sends go through the virtual operations below,
// which the tests replace.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>

#include "eComponentId.h"
#include "eEventIsValidObject.h"
#include "eEventListener.h"
#include "eIPMaskedAddress.h"
#include "eRIPMessage.h"
#include "eRIPPeerEntry.h"
#include "eRIPRouterTableEntry.h"
#include "eRIPStatistics.h"

class EEventGenerator;
class EPort;
class EmProto_EESData;
class EmProto_ETrace;
class EmProto_ELock;
class ERIPRouter;
class ERIPRouteRange;
class ERIPServer;

namespace EmProto_eHal::RIP {

class ProtocolHandler;
class ReceivedData;
class Stack;

class EventHandler : public EEventListener {
public:
    // Every event of the handler, the socket thread and the engine itself.
    static constexpr int32_t kPriority = 2;

    // Event types of RIP's own operations.
    enum EventType : uint16_t {
        kTriggeredUpdate = 4096,
        kUpdateIntervalChanged = 4097,
        kWithdrawRange = 4098,
        kActivateRange = 4099,
        kEventScheduler = 4100,
    };
    enum TimerKind : uint32_t { kTimerUpdate = 1, kTimerHoldDown = 2 };
    // kStopUpdate: every route the router advertises, at metric 16, as it
    // stops.
    enum UpdateKind : int { kRegularUpdate = 0, kTriggeredUpdateKind = 1, kResponseUpdate = 2, kStopUpdate = 3 };
    // Event-service events, as the clients number them.
    enum ESEvent : uint32_t {
        kESActivateRouter = 3,
        kESDeactivateRouter = 4,
        kESActivateRange = 5,
        kESDeactivateRange = 6,
        kESPauseUpdates = 7,
        kESResumeUpdates = 8,
        kESWithdrawRoutes = 9,
        kESReadvertiseRoutes = 10,
    };
    static constexpr uint32_t kESFlagReply = 2;
    // The value pair of a withdrawal: the percentage of the range's routes.
    static constexpr uint32_t kWithdrawPercentName = 1001;
    // States of a route-table entry.
    static constexpr uint32_t kStateActive = RouterTableEntry::kStateAdvertised;
    static constexpr uint32_t kStateWithdrawing = RouterTableEntry::kStateWithdrawn;
    // A withdrawn range is advertised with metric 16 this long, then
    // dropped (RFC 2453 section 3.8: the garbage-collection time).
    static constexpr int kWithdrawSeconds = 120;
    // A re-advertisement sends at most this many routes at once; the rest
    // return with the next regular update.
    static constexpr uint32_t kMaxReadvertised = 100;
    static constexpr int kDefaultInterval = 30;
    // Whatever the engine sends of its table (a regular, triggered or
    // answering update, a client's withdrawal or re-advertisement, the
    // withdrawal of everything as the router stops) goes out in runs of
    // kPaceMessages messages kPaceMs apart (625 datagrams a second): a burst
    // overflows a peer's receive buffer, and what a peer lost of an update
    // it holds only after the next one, 30 s later, of a withdrawal sent
    // once not until its routes time out (RFC 2453 section 3.10.1 asks
    // triggered updates to spare the peers). FRR's ripd, sent 100,000
    // routes, lost datagrams of the first update and of a stop in runs of
    // 25 messages 10 ms apart (2,500 a second) and none at this pace. An
    // update of one run is never slowed.
    static constexpr uint32_t kPaceMessages = 5;
    static constexpr uint32_t kPaceMs = 8;
    // Silent peers are forgotten after the route timeout of RFC 2453
    // section 3.8; the table holds at most this many.
    static constexpr int32_t kPeerTimeoutMs = 180000;
    static constexpr std::size_t kMaxPeers = 256;
    // The path element that holds a route range's ID: [0, 1, router, 1, range].
    static constexpr int kRangeIdIndex = 4;

    EventHandler(ProtocolHandler* handler, EPort* port, EmProto_ETrace* trace, EEventGenerator* generator, Stack* stack,
                 const EmProto_EComponentId& routerPath);
    ~EventHandler() override;

    bool ProcessEvent(EStateMachineEvent& event) override;
    // The engine itself for levels 0 to 2, else none.
    void* GetEventKey(uint32_t level) override;

    // Re-arms the regular-update timer (while updates are scheduled),
    // synchronises the route table and sends a regular update.
    void Update();
    void OnTimer(uint32_t kind);
    void OnStart();
    void OnStop();

    // Whether the entry's network lies in the range of a route-table entry.
    bool IsRouteAdvertised(const Entry* entry) const;

    // --- what the engine holds (read on its dispatcher, or by tests) -----------
    const EmProto_EComponentId& GetRouterPath() const { return m_routerPath; }
    bool IsRunning() const { return m_running; }
    bool IsHoldDownActive() const { return m_holdDown; }
    bool IsTriggeredUpdatePending() const { return m_triggeredPending; }
    bool AreUpdatesScheduled() const { return m_updatesScheduled; }
    int GetSocket() const { return m_socket; }
    const std::map<uint32_t, RouterTableEntry>& GetRouteTable() const { return m_routes; }
    const std::map<EmProto_EIPAddress, PeerEntry>& GetPeers() const { return m_peers; }
    const std::map<uint32_t, uint32_t>& GetWithdrawalProgress() const { return m_withdrawn; }
    RIPStatistics& GetRouterStatistics() { return m_statistics; }

protected:
    // What a router's settings are at one moment, read under the root lock.
    struct RouterSettings {
        bool present = false;
        int sendType = 0;
        int operationMode = 0;
        int receiveType = 0;
        int interval = kDefaultInterval;
        int jitter = 0;
        bool authentication = false;
        std::string key;
        bool sendRequest = false;
        bool statistics = false;
        EmProto_EIPMaskedAddress interfaceAddress;
        int version = 2;
    };

    // --- the engine's world (the tests put their own in its place) -------------
    // Opens the router's socket on its interface address and port 520,
    // joined to 224.0.0.9, and registers it with the stack; -1 when that
    // failed.
    virtual int OpenSocket();
    // Unregisters the socket, leaves the group and closes it.
    virtual void CloseSocket(int socket);
    virtual bool SendDatagram(const EmProto_EBlob& bytes, const EmProto_EIPAddress& destination, uint16_t port);
    virtual void ScheduleTimer(uint32_t kind, uint32_t milliseconds);
    virtual void CancelTimer(uint32_t kind);
    virtual void PostToSelf(uint16_t type);
    // The pause between two runs of a long update, on the clock.
    virtual void Pause(uint32_t milliseconds);

    RouterSettings ReadRouter();
    // Closes the socket the engine holds, if any.
    void CloseOwnSocket();
    const EmProto_EIPMaskedAddress& GetInterfaceAddress() const { return m_interfaceAddress; }
    EmProto_ETrace* GetTrace() const { return m_trace; }
    // The trace text at `level` with its "%1", "%2", "%3" replaced; nothing
    // is formatted while the level is off.
    void Trace(int level, const char* text, const std::string& a1 = std::string(),
               const std::string& a2 = std::string(), const std::string& a3 = std::string()) const;

private:
    // The port's RIP server, and the lock it is read under (null without a
    // root); the engine's router in it, null when it has gone (read with
    // the lock held).
    ERIPServer* Server() const;
    EmProto_ELock* RootLock() const;
    const ERIPRouter* FindRouter(ERIPServer* server) const;

    // A triggered update now, or after the hold-down; `synchronise` first
    // takes the configuration's changes into the route table.
    void HandleTriggeredUpdateWanted(bool synchronise);
    void HandleRangeEvent(EStateMachineEvent& event);
    void HandleEventScheduler(EStateMachineEvent& event);
    void Receive(const ReceivedData& data);
    // The RFC 2453 section 3.9 checks of one datagram; false (and the peer's
    // bad packets counted) when it is to be dropped.
    bool Accept(const ReceivedData& data, const Message& message, const RouterSettings& router, PeerEntry* peer);
    static bool IsValidRoute(const Entry& entry, int version);
    PeerEntry* FindOrAddPeer(const EmProto_EIPAddress& source, bool& known);

    void SynchroniseRouteTable();
    // The table's entry of a range, made or brought up to date from it
    // (its state is left as it was).
    RouterTableEntry& TakeOverRange(const ERIPRouteRange& range);
    static void StartWithdrawal(RouterTableEntry& entry);
    void WithdrawRange(const EmProto_EComponentId& rangePath);
    void ActivateRange(const EmProto_EComponentId& rangePath);
    // Where a message goes: by the send mode, or (an answer to a query
    // from another port) to the querier.
    struct Destination {
        const EmProto_EIPAddress* address = nullptr;
        uint16_t port = kPort;
    };
    void SendUpdate(int kind);
    void SendUpdate(int kind, const Destination& to);
    void SendGeneralRequest();
    // Routes [first, end) of an entry at `metric` into `working`, which is
    // sent (and counted under `packetCounter`) each time it fills and then
    // starts again from the template; the number of routes added.
    uint32_t AddRoutes(Message& working, const Message& templ, const RouterTableEntry& entry,
                       const RouterSettings& router, uint32_t first, uint32_t end, uint32_t metric, int packetCounter,
                       const Destination& to);
    bool AddRoute(Message& message, const RouterTableEntry& entry, uint32_t index, uint32_t metric,
                  const RouterSettings& router) const;
    Message MakeTemplate(const RouterSettings& router) const;
    bool SendMessage(const Message& message, const RouterSettings& router, const Destination& to);
    // SendMessage for a message of the update under way, paced.
    bool SendUpdateMessage(const Message& message, const RouterSettings& router, const Destination& to);
    void SendRoutes(uint32_t rangeId, uint32_t first, uint32_t end, bool withdraw);

    void Reply(const EmProto_EESData& request, int result, const std::string& text);
    void ReplyPending(const EmProto_EComponentId& path, uint32_t event);
    void WithdrawPercentage(const EmProto_EComponentId& rangePath, int32_t percent, const EmProto_EESData& request);
    void Readvertise(const EmProto_EComponentId& rangePath, const EmProto_EESData& request);

    void ArmUpdateTimer();
    uint32_t HoldDownSeconds();
    // Adds to the port's aggregate and to the router's counter.
    void Count(int counter, int64_t n = 1);
    void CountRoutes(uint32_t metric, uint32_t n);
    static uint32_t RangeIdOf(const EmProto_EComponentId& path) { return path.GetId(kRangeIdIndex); }

    ProtocolHandler* m_handler;   // owner; null: no timers
    EPort* m_port;                // not owned
    EmProto_ETrace* m_trace;      // the handler's channel
    EEventGenerator* m_generator;  // not owned
    Stack* m_stack;               // not owned
    EmProto_EComponentId m_routerPath;
    std::string m_name;  // the router path as text, the "%1" of most traces

    EEventIsValidObject* m_updateTimer = nullptr;    // the pending regular-update timer
    EEventIsValidObject* m_holdDownTimer = nullptr;  // the pending hold-down timer
    bool m_running = false;
    bool m_holdDown = false;          // a triggered update went out; its hold-down runs
    bool m_triggeredPending = false;  // a triggered update was wanted during the hold-down
    bool m_updatesScheduled = true;   // false while regular updates are paused
    int m_socket = -1;
    int m_sendType = 0;
    uint32_t m_updateMessages = 0;  // messages of the update under way so far
    EmProto_EIPMaskedAddress m_interfaceAddress;
    // The router as the last update read it: a router removed from the
    // configuration still withdraws what it advertised with it.
    RouterSettings m_lastRouter;
    std::map<uint32_t, RouterTableEntry> m_routes;  // by range ID
    std::map<EmProto_EIPAddress, PeerEntry> m_peers;
    std::map<uint32_t, uint32_t> m_withdrawn;  // range ID -> routes withdrawn from its start
    // Ranges deactivated by a client: kept withdrawn until they are
    // enabled again.
    std::set<uint32_t> m_deactivated;
    RIPStatistics m_statistics;  // the router's node
    std::mt19937 m_random;
};

}  // namespace EmProto_eHal::RIP
