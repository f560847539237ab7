// EIsisEventDispatch: how one level's database answers the events the
// handler posts to it: the start, stop and destruction of the router, the
// configuration objects that join or leave its LSPs, the edits and the
// event-service operations, the engines that join, the interfaces that come
// up, the client registrations, the segment-routing label requests and the
// host's TRILL OAM ping requests, with the replies each request is owed.
// The database's ProcessEvent hands every event here; it is a part the
// database is made of, and the work the events ask for belongs to the other
// parts.
//
// Threads: the dispatcher thread of the database only; no lock of its own
// (a configuration event's work holds the configuration's read lock).
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "eClientID.h"
#include "eComponentId.h"
#include "eEventData.h"
#include "eISISTRILLOAMPing.h"

class EISISLinkStateDB;
class EISISServer;
class EISISStateMachine;
class EStateMachineEvent;
class EEventDataCommand;
class EEventDataISIS;
class EEventDataISISInterface;
class EEventDataBFDLinkDown;
class EEventDataEventScheduler;
class EEventDataLSDBClientRegisterEvent;
class EEventSRLabelRequest;

class EIsisEventDispatch {
public:
    explicit EIsisEventDispatch(EISISLinkStateDB& database) : db(database) {}
    EIsisEventDispatch(const EIsisEventDispatch&) = delete;
    EIsisEventDispatch& operator=(const EIsisEventDispatch&) = delete;
    virtual ~EIsisEventDispatch() = default;

    // Event kinds the handler posts to the database.
    enum EventKind : uint16_t {
        kEventStart = 3,
        kEventStop = 4,
        kEventAdd = 5,
        kEventRemove = 6,
        kEventDestroy = 7,
        kEventTimer = 8,
        kEventReceivedPdu = 15,
        kEventInterfaceUp = 19,
        kEventInterfaceListener = 20,
        kEventScheduler = 21,
        kEventBfdLinkDown = 22,
        kEventEdit = 28,
        kEventBgpLsRequest = 47,
        kEventClientRegister = 48,
        kEventClientDeregister = 49,
        kEventBgpSrv6Add = 50,
        kEventBgpSrv6Remove = 51,
        kEventSrLabelRequest = 52,
        kEventEngineAdd = 501,
        kEventTrillPing = 502,
    };
    // Timer kinds of the database's own timers.
    enum TimerKind : uint32_t {
        kTimerT2 = 1,
        kTimerT3 = 2,
        kTimerExpectedLsp = 3,
        kTimerLspTick = 4,
    };
    // Bits of clientFlags.
    static constexpr uint32_t kPcepRegistered = 0x1;
    static constexpr uint32_t kLsdbClient = 0x2;
    static constexpr uint32_t kCommandFlag = 0x4;
    // Request kinds of the event-service requests the database answers.
    static constexpr uint32_t kRequestRouter = 13;
    static constexpr uint32_t kRequestInterface = 14;
    static constexpr uint32_t kRequestRouteRange = 16;
    static constexpr uint32_t kRequestNetworkRange = 18;
    // Router edit id of the overload setting.
    static constexpr uint32_t kEditOverload = 16;

    // The payload of event 501: an engine that joins the database.
    class EEventDataISISSMAdd : public EEventData {
    public:
        explicit EEventDataISISSMAdd(const boost::shared_ptr<EISISStateMachine>& engine) : stateMachine(engine) {}
        EEventData* Clone() const override { return new EEventDataISISSMAdd(*this); }
        boost::shared_ptr<EISISStateMachine> stateMachine;
    };

    // The payload of event 502: a client's TRILL OAM ping request (55)
    // with the router's ping settings as the request found them. The run
    // reads the interface its engine keeps and arms the engine's timer, so
    // it starts here, on the dispatcher, never on the host's thread.
    class EEventDataTrillPing : public EEventData {
    public:
        EEventDataTrillPing(const EISISTRILLOAMPing& settings, const EmProto_EComponentId& routerId,
                            const EmProto_eHal::EmProto_EClientID& requester)
            : ping(settings), router(routerId), client(requester)
        {
        }
        EEventData* Clone() const override { return new EEventDataTrillPing(*this); }
        EISISTRILLOAMPing ping;
        EmProto_EComponentId router;
        EmProto_eHal::EmProto_EClientID client;
    };

    // Results of the operations that configuration changes and
    // event-service requests run; every one but kSuccess has a text.
    enum Result : int {
        kSuccess = 1,
        kRouterNotFound = 2,
        kInterfaceNotFound = 3,
        kRouteRangeNotFound = 4,
        kNetworkRangeNotFound = 5,
        kNoRouteToWithdraw = 6,
        kNoRouteToReadvertise = 7,
        kHelloAlreadyPaused = 8,
        kHelloAlreadyRunning = 9,
        kOverloadAsDesired = 10,
        kInternalError = 11,
        kRouteRangeNotEnabled = 12,
        kIpv6NotForMt = 13,
        kNetworkRangeNotEnabled = 14,
        kGracefulRestartNotEnabled = 15,
    };
    // The text of a result; "Success" for 1, null outside the table.
    static const char* ResultText(int result);
    // Event-service operation codes.
    enum ESOperation : uint32_t {
        kESOverloadClear = 3,
        kESReadvertise = 4,
        kESRestartOnTheFly = 6,
        kESResumeHello = 7,
        kESOverloadSet = 8,
        kESStopHello = 9,
        kESPartialWithdraw = 10,
        kESRemoveInterface = 15,
        kESRemoveRouteRange = 17,
        kESRemoveNetworkRange = 19,
    };
    // The value pair of a partial withdrawal: its number and type.
    static constexpr uint32_t kWithdrawPercentName = 1001;

    // What a configuration path names, told by its length and the list
    // index before its last id.
    enum ConfigurationKind : int {
        kKindNone,
        kKindInterface,
        kKindRouteRange,
        kKindNetworkRange,
        kKindMulticastMacRange,
        kKindUnicastMacRange,
        kKindIpv4GroupRange,
        kKindIpv6GroupRange,
        kKindL2NetworkRange,
        kKindNetworkTopology,
        kKindL2TopologyRange,
        kKindSpbmNetworkRange,
        kKindCustomTlv,
        kKindIpv4MappingServer,
        kKindIpv6MappingServer,
        kKindBierSubDomain,
        kKindSrv6Locator,
        kKindFlexAlgorithm,
        kKindTopologyNode,
        kKindRouterLink,
        kKindInterestedVlanRange,
        kKindSrv6EndSid,
        kKindSrv6AdjSid,
        kKindInterfaceFlexAlgoApps,
        kKindSpbIsidRange,
        kKindNodeLink,
    };
    static ConfigurationKind ClassifyConfigurationPath(const EmProto_EComponentId& path);

    // When started: cancels the timers and clears lsdbStarted.
    void Stop();

    // Events 5 and 6: the object the path names joins or leaves the LSPs
    // (a missing or foreign payload is traced).
    void ProcessConfigurationAdd(EEventDataCommand* command);
    void ProcessConfigurationRemove(EEventDataCommand* command);
    void AddConfiguredObject(EISISServer* server, const EmProto_EComponentId& path);
    void RemoveConfiguredObject(const EmProto_EComponentId& path);
    // "<what><path> but couldn't find the data" at level 6.
    void TraceNotFound(const char* what, const EmProto_EComponentId& path);
    // The client request waiting for the object of `path` sets
    // esReplyPending and currentEventSequence.
    void FindPendingRequest(const EmProto_EComponentId& path, uint32_t kind);
    // The net change of the LSP counts of one configuration event.
    void PublishLspCountChange(int32_t lspsBefore, int32_t mgroupBefore);
    void ProcessESOperation(EEventDataEventScheduler& request);
    // Answers the request being handled (status 0 done, -1 failed): once
    // per level when the circuits serve both levels.
    void AcknowledgeRequest(const EmProto_EComponentId& path, uint32_t sequence, int status, const char* text,
                            bool counted);

    int32_t currentEventSequence = 0;
    bool esReplyPending = false;
    uint32_t clientFlags = 0;
    bool lsdbClientActive = false;
    bool lsdbStarted = false;

protected:
    friend class EISISLinkStateDB;
    void OnStart();
    bool OnDestroy();
    void OnReceivedPdu(const EEventDataISIS& payload);
    void OnInterfaceUp(const EEventDataISISInterface& payload);
    void OnBfdLinkDown(EStateMachineEvent& event, const EEventDataBFDLinkDown& payload);
    void OnEdit(EEventDataCommand* command);
    void OnOverloadEdit();
    void OnClientRegister(const EEventDataLSDBClientRegisterEvent& payload);
    void OnSrLabelRequest(const EEventSRLabelRequest& payload);
    void OnEngineAdd(const EEventDataISISSMAdd& payload);
    // Answers a pending event-service request of the first interface.
    void AcknowledgeInterfaceRequest();

private:
    EISISLinkStateDB& db;
};
