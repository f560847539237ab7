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
    // An object's enable or disable: the line "<Enable|Disable><kind>
    // (<path>)\n" at level 6, then its message; kMissing without a handler
    // or object, or for a range not yet in place. An enabled router goes on,
    // in id order, to its enabled route ranges, network ranges, groups and
    // its enabled interfaces bound to a named port interface; an enabled
    // group to its enabled user LSAs. The first failure ends it.
    template <class Object>
    int SetState(const Object* object, bool enable);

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
};
