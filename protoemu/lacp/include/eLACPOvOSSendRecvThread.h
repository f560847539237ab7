// LACP::LACPOvOSSendRecvThread: the adapter between one port's LACP handler
// and the process-wide link to lacpd, on the kit's send/receive base (which
// holds the handler and the codec and traces a refused message under its
// operation's label): each operation calls one builder of the codec. Not a
// thread: the link's is the only one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "eDaemonSendRecv.h"
#include "eLACPOvOSMessageHandler.h"

class EOvOSMultiNicSendRecvThread;
namespace EmProto_eHal {
class EmProto_EClientID;
}

namespace LACP {

class ELACPProtocolHandler;

class LACPOvOSSendRecvThread
    : public EmProto_DaemonKit::SendRecvBase<LACPOvOSSendRecvThread, ELACPProtocolHandler, LACPOvOSMessageHandler> {
public:
    static constexpr int kNoHandler = MH::kNullPointer;

    LACPOvOSSendRecvThread(ELACPProtocolHandler* handler, EOvOSMultiNicSendRecvThread* thread);

    int ConfigTrace(int level) { return SendTraceLevel(level); }
    int ConfigPortParameters();
    // A link's message, a refusal an error; the enables record the link's
    // local ID as the last one enabled. A static link's disable is code 4,
    // sub-code 10, the header alone.
    enum class LinkMessage {
        kEnable, kEnableStatic, kDisable, kDisableStatic, kUpdate, kUpdateStatic, kMarker, kStartPdus, kStopPdus
    };
    int SendLink(LinkMessage message, const ConfigLACPLink& link);
    int InformLinkTrafficState(uint8_t state);
    // Traced whatever the result: the request is a client's.
    int SendLearnedInfoMsg(const EmProto_eHal::EmProto_EClientID& client);
    // Trace level, port parameters, then every enabled link in ID order;
    // the first failure ends it.
    int FlushInitialConfig();
    int HandleOvMsg(const uint8_t* frame, int offset);

private:
    friend SendRecvBase;
    void Report(const char* label, int code, int level);
};

}  // namespace LACP
