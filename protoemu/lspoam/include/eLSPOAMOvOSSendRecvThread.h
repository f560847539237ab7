// LSPOAMOvOSSendRecvThread: one port's adapter to lspoamd. It decides what
// to send for a router, an interface, the port's trace level and
// parameters, a learned-information request or a trigger, traces what
// fails, and hands what comes back to the port's protocol handler. It
// stands on the kit's send/receive base, which owns its message handler
// (made with this adapter as its owner) and traces a refused message under
// its operation's label. Every operation answers a result (0 success, 1
// without a handler).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eDaemonCodecOwner.h"
#include "eDaemonSendRecv.h"
#include "eLSPOAMOvOSMessageHandler.h"
#include "eLSPOAMTriggerAttributes.h"

class EOvOSMultiNicSendRecvThread;
class EmProto_EInterfaceItem;
class EmProto_ETrace;

namespace EmProto_eHal {
class EmProto_EClientID;
}

namespace LSPOAM {

class LSPOAMProtocolHandler;
class ConfigLSPOAMServer;
class ConfigLSPOAMRouter;
class ConfigLSPOAMInterface;

class LSPOAMOvOSSendRecvThread
    : public EmProto_DaemonKit::SendRecvBase<LSPOAMOvOSSendRecvThread, LSPOAMProtocolHandler, LSPOAMOvOSMessageHandler>,
      public EmProto_DaemonKit::CodecOwner<LSPOAMOvOSSendRecvThread> {
public:
    static constexpr int kNoHandler = kNullPointer;

    LSPOAMOvOSSendRecvThread(LSPOAMProtocolHandler* handler, EOvOSMultiNicSendRecvThread* thread);

    int SendTraceLevel(uint8_t level);
    // The highest level from 8 down to 2 that the handler's channel admits,
    // else 1.
    int ConfigTrace();
    // A router's enable is followed by its enabled interfaces that have a
    // port interface.
    int State(const ConfigLSPOAMRouter& router, bool enable);
    int State(const ConfigLSPOAMInterface& iface, bool enable);
    int SendPortParameters();
    int SendInitialConfig();
    int RequestInterfaceLearnedInfo(const ConfigLSPOAMRouter& router, const ConfigLSPOAMInterface& iface,
                                    const EmProto_eHal::EmProto_EClientID& client);
    // A trigger's message (LSPOAMProtocolHandler's trigger rows).
    using SendRecvBase::Send;

    // A frame of the daemon link for this port: application 21 goes to the
    // message handler, another application is refused with 13.
    int HandleOvMsg(int applicationId, const unsigned char* buffer, std::size_t length, std::size_t offset);
    int SetStatValue(uint32_t kind, uint32_t statId, uint32_t value);

    // The port's configuration and interface table, through the handler (its
    // channel, number and mode are the kit's CodecOwner's).
    ConfigLSPOAMServer* GetServer();
    const EmProto_EInterfaceItem* GetInterfaceItem(uint32_t interfaceId);
    const std::string* GetInterfaceDescription(uint32_t interfaceId);

    // A learned-information reply of the kind (LSPOAMProtocolHandler::
    // LearnedInfoKind) to the client it names.
    int DeliverLearnedInfo(int kind, const uint8_t* buffer, std::size_t length);

    void TraceResult(const std::string& text, int code, int level);

private:
    friend SendRecvBase;
    void Report(const char* label, int code, int level);
};

}  // namespace LSPOAM
