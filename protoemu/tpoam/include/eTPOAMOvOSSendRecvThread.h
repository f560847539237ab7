// TPOAMOvOSSendRecvThread: the adapter between one port's MPLS-TP protocol
// handler and the process-wide link to tpoamd, on the kit's send/receive
// base (which holds the handler and the codec and traces a refused message
// under its operation's label). Every frame the link delivers to the
// handler comes back through HandleOvMsg.
#pragma once

#include <cstdint>

#include "eClientID.h"
#include "eDaemonSendRecv.h"
#include "eTPOAMOvOSMessageHandler.h"

class EOvOSMultiNicSendRecvThread;

namespace TPOAM {

class TPOAMProtocolHandler;

class TPOAMOvOSSendRecvThread
    : public EmProto_DaemonKit::SendRecvBase<TPOAMOvOSSendRecvThread, TPOAMProtocolHandler, TPOAMOvOSMessageHandler> {
public:
    using Targets = MH::Targets;
    static constexpr int kNoHandler = MH::kNoAdapter;

    // `handler` and `thread` may be null: every operation then answers 1
    // (no handler) or 11 (no thread).
    TPOAMOvOSSendRecvThread(TPOAMProtocolHandler* handler, EOvOSMultiNicSendRecvThread* thread);

    // The daemon's trace level for this port (control code 4).
    int ConfigTrace(int level) { return SendTraceLevel(level); }
    // Trace level, port parameters and every enabled router, in id order.
    int SendInitialConfig();
    int SendPortParams();

    // A router's enable is followed by its enabled interfaces that have a
    // port interface description, an interface's by its enabled ranges.
    int State(const ConfigTPOAMRouter& router, bool enable);
    int State(const ConfigTPOAMInterface& iface, bool enable);
    int State(const ConfigTPOAMLspPwRange& range, bool enable);

    // A client command's message (TPOAMProtocolHandler::SendCommand).
    using SendRecvBase::Send;

    // A frame the link delivered: `frame` holds the frame header (its length
    // already in host order) and the message header at `offset`. 13 for a
    // frame of another application.
    int HandleOvMsg(int applicationId, const uint8_t* frame, int offset);
    // A statistic the daemon reported; the kind is not looked at.
    void SetStatValue(uint32_t kind, uint32_t statId, uint32_t value);

private:
    friend SendRecvBase;
    void Report(const char* label, int code, int level);
};

}  // namespace TPOAM
