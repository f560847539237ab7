// EIGRP::EIGRPOvOSSendRecvThread: the adapter between one port's EIGRP
// handler and the process-wide link to eigrpd, on the kit's send/receive
// base (which holds the handler and the codec and traces a refused message
// under its operation's label). Every frame the link delivers for the port
// comes back through HandleOvMsg. Not a thread: the link's is the only one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eDaemonSendRecv.h"
#include "eEigrpOvOSMessageHandler.h"

class EOvOSMultiNicSendRecvThread;
namespace EmProto_eHal {
class EmProto_EClientID;
}

namespace EIGRP {

class EIGRPProtocolHandler;

class EIGRPOvOSSendRecvThread
    : public EmProto_DaemonKit::SendRecvBase<EIGRPOvOSSendRecvThread, EIGRPProtocolHandler, EIGRPOvOSMessageHandler> {
public:
    static constexpr int kNoHandler = MH::kNullPointer;

    // `handler` may be null (every operation then answers 1), `thread` too
    // (every message is then refused, 11).
    EIGRPOvOSSendRecvThread(EIGRPProtocolHandler* handler, EOvOSMultiNicSendRecvThread* thread);

    // The daemon's trace level for the port (control code 4).
    int ConfigTrace(int level) { return SendTraceLevel(level); }
    // Control code 7 with the port number.
    int ClearStatistics();
    // An object's enable or disable message, refused under "<Enable|Disable>
    // <Kind> (Send<Kind>Msg)"; an enabled router goes on, in id order, to
    // its enabled named interfaces and its enabled route ranges (through the
    // handler's per-object operations). The first failure ends it.
    template <class Item>
    int SetState(const Item& item, bool enable);
    // From the root: both words, or two zeros while they are switched off.
    int ConfigPortParameters();
    // Traced whatever the result: the request is a client's.
    int RequestRouteLearned(const ConfigEigrpRouter& router, const EmProto_eHal::EmProto_EClientID& client);
    // Trace level, port parameters, then every enabled router in id order;
    // the first failure ends it.
    int FlushInitialConfig();
    // A frame the link delivered (its frame length already in host order),
    // the message header at `offset`: 13 for another application.
    int HandleOvMsg(int applicationId, const uint8_t* frame, int offset);
    int SetStatValue(uint32_t statId, uint32_t value);
    int SendLearnedToClient(const uint8_t* payload, std::size_t length);

private:
    friend SendRecvBase;
    void Report(const char* label, int code, int level);
};

}  // namespace EIGRP
