// LACP::LACPOvOSSendRecvThread: the adapter between one port's LACP handler
// and the process-wide link to lacpd. The handler makes one at every start
// and frees it at stop; each operation calls one builder of the embedded
// codec and traces a failure under its label. Not a thread: the link's is
// the only one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "eLACPOvOSMessageHandler.h"

class EOvOSMultiNicSendRecvThread;
namespace EmProto_eHal {
class EmProto_EClientID;
}

namespace LACP {

class ELACPProtocolHandler;

class LACPOvOSSendRecvThread {
public:
    using MH = LACPOvOSMessageHandler;

    LACPOvOSSendRecvThread(ELACPProtocolHandler* handler, EOvOSMultiNicSendRecvThread* thread);
    virtual ~LACPOvOSSendRecvThread();
    LACPOvOSSendRecvThread(const LACPOvOSSendRecvThread&) = delete;
    LACPOvOSSendRecvThread& operator=(const LACPOvOSSendRecvThread&) = delete;

    ELACPProtocolHandler* GetHandler() const { return m_handler; }
    LACPOvOSMessageHandler& GetMessageHandler() { return m_messages; }

    int ConfigTrace(int level);
    int ConfigTraceFromPort();
    int ConfigPortParameters();
    // The enables record the link's local ID as the last one enabled.
    int EnableLink(const ConfigLACPLink& link);
    int EnableStaticLink(const ConfigLACPLink& link);
    int DisableLink(const ConfigLACPLink& link);
    // Code 4, sub-code 10, the header alone.
    int DisableStaticLink(const ConfigLACPLink& link);
    int UpdateLink(const ConfigLACPLink& link);
    int UpdateStaticLink(const ConfigLACPLink& link);
    int SendMarkerRequest(const ConfigLACPLink& link);
    int StartStopPDUOnTheFly(const ConfigLACPLink& link, bool start);
    int InformLinkTrafficState(uint8_t state);
    int SendLearnedInfoMsg(const EmProto_eHal::EmProto_EClientID& client);
    // Trace level, port parameters, then every enabled link in ID order;
    // the first failure ends it.
    int FlushInitialConfig();
    int HandleOvMsg(const uint8_t* frame, int offset);

private:
    int Checked(int result, const char* label, int level);

    ELACPProtocolHandler* m_handler;  // not owned; the handler owns this adapter
    LACPOvOSMessageHandler m_messages;
};

}  // namespace LACP
