// EOSPF3OvOSSendRecvThread: the port's way to ospf6d (not a thread: the
// one thread is the shared link). One operation per configuration change,
// each announced on the trace with the object's path before its codec call;
// a router's and a group's enable cascade to what they hold. It sends the
// port's whole configuration when the handler starts, hands ospf6d's frames
// of application 12 to the codec and the codec's findings to the handler.
//
// Threads: configuration operations on the caller's thread, HandleOvMsg and
// what it reaches on the link's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eDaemonSendRecv.h"
#include "eOSPF3OvOSMessageHandler.h"

class EmProto_EComponentId;
class EmProto_ETrace;
class EOSPF3ProtocolHandler;


class EOSPF3OvOSSendRecvThread
    : public EmProto_DaemonKit::SendRecvBase<EOSPF3OvOSSendRecvThread, EOSPF3ProtocolHandler,
                                             EOSPF3OvOSMessageHandler> {
public:
    static constexpr int kNoHandler = EOSPF3OvOSMessageHandler::kMissing;

    // The codec is made with this adapter as its owner.
    EOSPF3OvOSSendRecvThread(EOSPF3ProtocolHandler* handler, EmProto_eHal::OvOSSendRecvThread* thread);

    EOSPF3ProtocolHandler* GetProtocolHandler() const { return m_handler; }

    int SendPortParameters(const EOSPF3Server* server);
    // The router, then in id order its enabled route ranges, enabled network
    // ranges, enabled groups with their enabled user LSAs, and its enabled
    // interfaces bound to a named port interface. The first failure ends it.
    int EnableRouter(const EOSPF3Router* router);
    int DisableRouter(const EOSPF3Router* router);
    int EnableInterface(const EOSPF3Interface* iface);
    int DisableInterface(const EOSPF3Interface* iface);
    int EnableRouteRange(const EOSPF3RouteRange* range);
    int DisableRouteRange(const EOSPF3RouteRange* range);
    int EnableNetworkRange(const EOSPF3NetworkRange* range);
    int DisableNetworkRange(const EOSPF3NetworkRange* range);
    // The group, then its enabled user LSAs in id order.
    int EnableUserLSAGroup(const EOSPF3UserLSAGroup* group);
    int DisableUserLSAGroup(const EOSPF3UserLSAGroup* group);
    int EnableUserLSA(const EOSPF3UserLSA* lsa);
    int DisableUserLSA(const EOSPF3UserLSA* lsa);

    int SendRouteLearnedMsg(const EOSPF3Router* router, const EmProto_eHal::EmProto_EClientID& client);
    int SendGracefulRestartTriggerMsg(const EOSPF3Router* router, const EmProto_eHal::EmProto_EClientID& client,
                                      bool restart, uint16_t value1, uint16_t value2, uint16_t value3);
    int ConfigTrace(int level);
    // The highest of 8 down to 2 the handler's channel has, else 1; 0
    // without a channel.
    int SendCurrentTraceLevel();
    // The trace level, the port parameters, then every enabled router of the
    // port's root with what it holds; the first failure ends it.
    int FlushInitialConfig();

    // A frame of `length` bytes, its message header at `offset`.
    int HandleOvMsg(int applicationId, const uint8_t* frame, std::size_t length, std::size_t offset);
    // A learned-routes reply's payload, for the handler's decoder.
    int LearnedRoutes(const uint8_t* payload, std::size_t length);

    // A statistic ospf6d reports, set on the handler's list.
    int SetStatValue(uint32_t statId, uint32_t value);
    void ReportResult(const std::string& text, int code, int level);

private:
    friend SendRecvBase;
    void Report(const char* label, int code, int level);
    // The line "<Enable|Disable><kind> (<path>)\n" at level 6, then the
    // object's message; kMissing without a handler or object, or for an
    // object not yet in place.
    template <class Object>
    int Toggle(const char* kind, const Object* object, bool enable, int (MH::*message)(const Object*, int),
               bool placed = true);
};
