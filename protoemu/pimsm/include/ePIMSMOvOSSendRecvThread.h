// EPIMSMOvOSSendRecvThread: the one link of all PIM-SM ports to pimd
// (127.0.0.1:3610). It is the multi-port link with PIM-SM's own reading of
// daemon frames: a frame of another application (14) or whose length is not
// what arrived (15) is dumped and not decoded, and a frame for a port
// without a handler is dropped (1). Event-service replies, session data and
// statistics are the multi-port link's. The handler-map lock is held while
// a frame is decoded, so a port cannot leave during its frame.
#pragma once

#include <cstdint>

#include "eOvOSMultiNicSendRecvThread.h"
#include "ePIMSMDaemonCodec.h"

namespace ePIMSM {

class EPIMSMOvOSSendRecvThread : public EOvOSMultiNicSendRecvThread {
public:
    static constexpr const char* kStartFailed = "EPIMSMOvOSSendRecvThread::AddHandlerToMap start failed\n";

    // The frame in delivery; 1 when its port has no handler.
    int HandleOvMsg(int offset);
    int HandleDaemonMsg(int offset) override { return HandleOvMsg(offset); }
};

}  // namespace ePIMSM
