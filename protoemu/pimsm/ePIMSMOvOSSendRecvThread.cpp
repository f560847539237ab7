#include "ePIMSMOvOSSendRecvThread.h"

namespace ePIMSM {

int EPIMSMOvOSSendRecvThread::HandleOvMsg(int offset)
{
    // The multi-port link finds the frame's handler under its map lock and
    // hands it the frame there; the handler checks the application and the
    // length before its codec reads anything.
    const int result = EOvOSMultiNicSendRecvThread::HandleDaemonMsg(offset);
    return result < 0 ? 1 : result;
}

}  // namespace ePIMSM
