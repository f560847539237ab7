// ELDPOvOSSendRecvThread: the LDP daemon codec (ELDPDaemonCodec) of one
// port's LDP handler on the process-wide link to the LDP daemon. It keeps
// its historic name but is no thread: the link is the shared send/receive
// thread, which the codec only borrows; what it sends, dumps and reads is
// the codec's.
#pragma once

#include "eLDPDaemonCodec.h"

class ELDPOvOSSendRecvThread : public ELDPDaemonCodec {
public:
    // Neither is owned; either may be null (nothing then is sent, or
    // traced).
    ELDPOvOSSendRecvThread(ELDPCodecOwner* handler, EmProto_eHal::OvOSSendRecvThread* thread)
        : ELDPDaemonCodec(handler, thread)
    {
    }

    virtual ELDPCodecOwner* GetProtocolHandler() const { return m_handler; }
};
