#include "eAVBOvOSSendRecvThread.h"

#include "eAVBProtocolHandler.h"
#include "eOvOSMultiNicSendRecvThread.h"

bool EAVBOvOSSendRecvThread::SendTraceLevel(uint8_t level)
{
    constexpr uint8_t kControlSetTrace = 4;
    return m_thread != nullptr && m_handler != nullptr &&
           m_thread->SendControl(kControlSetTrace, level, m_handler->PortIndex());
}

int EAVBOvOSSendRecvThread::HandleMessage(int applicationId, const unsigned char* buffer, int position)
{
    return AVBDaemonCodec::HandleMessage(m_handler != nullptr ? m_handler->GetTrace() : nullptr,
                                         m_handler != nullptr ? m_handler->PortIndex() : 0, applicationId, buffer,
                                         position);
}
