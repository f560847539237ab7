#include "eELMIOvOSSendRecvThread.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "eClock.h"
#include "eELMIOvOSMessageHandler.h"
#include "eELMIProtocolHandler.h"
#include "eTrace.h"
#include "ov_frame.h"

namespace ELMI {

namespace {

// One count lock and one started flag for every thread the process makes.
EmProto_ELock& RefCountLock()
{
    static EmProto_ELock lock;
    return lock;
}
bool g_started = false;  // guarded by RefCountLock()

constexpr std::size_t kDumpedHeader = 4;

}  // namespace

ELMIOvOSSendRecvThread::ELMIOvOSSendRecvThread()
{
    std::memset(GetReceiveBufferForUpdate(), 0, kReceiveBufferSize);
    SetSendWait(kSendWaitSeconds);
}

ELMIOvOSSendRecvThread::~ELMIOvOSSendRecvThread()
{
    // A thread still running would route frames into a map going away.
    EmProto_EThreadObject::Stop();
}

bool ELMIOvOSSendRecvThread::IsStarted()
{
    EmProto_EAutoLock guard(RefCountLock());
    return g_started;
}

void ELMIOvOSSendRecvThread::Say(const char* text)
{
    if (EmProto_ETrace* trace = GetTrace()) trace->Trace(kTraceLevel, text);
}

int ELMIOvOSSendRecvThread::GetRefCount()
{
    EmProto_EAutoLock guard(RefCountLock());
    return m_RefCount;
}

ELMIProtocolHandler* ELMIOvOSSendRecvThread::FindHandler(int port)
{
    EmProto_EAutoLock guard(mProtocolHandlerMapLock);
    auto it = m_handlers.find(port);
    return it == m_handlers.end() ? nullptr : it->second;
}

ELMIProtocolHandler* ELMIOvOSSendRecvThread::AnyHandler()
{
    EmProto_EAutoLock guard(mProtocolHandlerMapLock);
    return m_handlers.empty() ? nullptr : m_handlers.begin()->second;
}

bool ELMIOvOSSendRecvThread::AddHandlerToMap(ELMIProtocolHandler* handler, const std::string& host, int tcpPort)
{
    if (handler == nullptr) {
        Say("ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap start success\n");
        return true;
    }
    const int32_t port = handler->GetPortNumber();
    Say("ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mProtocolHandlerMapLock.Locking ...\n");
    mProtocolHandlerMapLock.Lock();
    Say("ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mProtocolHandlerMapLock.Locked ...\n");
    m_handlers[port] = handler;
    Say("ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mProtocolHandlerMapLock.Unlocking ...\n");
    mProtocolHandlerMapLock.Unlock();
    Say("ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mProtocolHandlerMapLock.Unlocked ...\n");

    Say("ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mSendRcvThreadRefCountLock.Locking ...\n");
    RefCountLock().Lock();
    Say("ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mSendRcvThreadRefCountLock.Locked ...\n");
    ++m_RefCount;
    Say(("ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap m_RefCount = " + std::to_string(m_RefCount) + "port_id =" +
         std::to_string(port) + "\n")
            .c_str());
    if (!g_started) {
        // E-LMI never attaches as a CPF port.
        if (!Start(host, tcpPort, false)) {
            Say("ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap start failed\n");
            Say("ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mSendRcvThreadRefCountLock.Unlocking ...\n");
            RefCountLock().Unlock();
            Say("ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mSendRcvThreadRefCountLock.Unlocked ...\n");
            return false;
        }
        g_started = true;
        Say("ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mStarted=true ...\n");
    }
    Say("ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mSendRcvThreadRefCountLock.Unlocking ...\n");
    RefCountLock().Unlock();
    Say("ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mSendRcvThreadRefCountLock.Unlock\n");
    Say("ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap start success\n");
    return true;
}

void ELMIOvOSSendRecvThread::WaitForFinalClear(uint64_t deadline)
{
    // In slices of the echo wait, the last one ending at the bound, so that a
    // failed connection ends it early and the bound itself holds.
    while (!WaitForCompletion(std::min(deadline, EmProto_Clock::NowMs() + kEchoWaitMs))) {
        if (EmProto_Clock::NowMs() >= deadline) {
            Log("No final clear from elmid, detached anyway\n", 4);
            return;
        }
        if (!IsConnected()) return;
    }
}

bool ELMIOvOSSendRecvThread::DeleteHandlerFromMap(ELMIProtocolHandler* handler)
{
    Say("ELMI::ELMIOvOSSendRecvThread::DeleteHandlerFromMap\n");
    if (handler == nullptr) {
        Say("ELMI::ELMIOvOSSendRecvThread::DeleteHandlerFromMap stop success\n");
        return false;
    }
    Say("ELMI::ELMIOvOSSendRecvThread::DeleteHandlerFromMap pHandler not null\n");
    const int32_t port = handler->GetPortNumber();
    Say("ELMI::ELMIOvOSSendRecvThread::DeleteHandlerFromMap mSendRcvThreadRefCountLock.Locking ...\n");
    RefCountLock().Lock();
    Say("ELMI::ELMIOvOSSendRecvThread::DeleteHandlerFromMap mSendRcvThreadRefCountLock.Locked ...\n");
    --m_RefCount;
    Say(("ELMI::ELMIOvOSSendRecvThread::DeleteHandlerFromMap m_RefCount = " + std::to_string(m_RefCount) +
         "port_id =" + std::to_string(port) + "\n")
            .c_str());
    bool last = false;
    if (m_RefCount > 0) {
        // The bound runs from the moment the clear goes out.
        const uint64_t deadline = EmProto_Clock::NowMs() + kFinalClearWaitMs;
        SendControl(kOV_MSG_GLOBAL_CLEAR_FINAL, 0, static_cast<uint8_t>(port));
        // Until the final clear the port's handler still gets its frames.
        if (IsConnected()) WaitForFinalClear(deadline);
    } else {
        Say("ELMI::ELMIOvOSSendRecvThread::DeleteHandlerFromMap ref count == 0\n");
        Stop(port);
        g_started = false;
        last = true;
    }
    Say("ELMI::ELMIOvOSSendRecvThread::DeleteHandlerFromMap mSendRcvThreadRefCountLock.Unlocking ...\n");
    RefCountLock().Unlock();
    Say("ELMI::ELMIOvOSSendRecvThread::DeleteHandlerFromMap mSendRcvThreadRefCountLock.Unlocked ...\n");

    Say("ELMI::ELMIOvOSSendRecvThread::DeleteHandlerFromMap mProtocolHandlerMapLock.Locking ...\n");
    mProtocolHandlerMapLock.Lock();
    Say("ELMI::ELMIOvOSSendRecvThread::DeleteHandlerFromMap mProtocolHandlerMapLock.Locked ...\n");
    m_handlers.erase(port);
    Say("ELMI::ELMIOvOSSendRecvThread::DeleteHandlerFromMap mProtocolHandlerMapLock.Unlocking ...\n");
    mProtocolHandlerMapLock.Unlock();
    Say("ELMI::ELMIOvOSSendRecvThread::DeleteHandlerFromMap mProtocolHandlerMapLock.Unlocked ...\n");
    Say("ELMI::ELMIOvOSSendRecvThread::DeleteHandlerFromMap stop success\n");
    return last;
}

int ELMIOvOSSendRecvThread::HandleOvMsg(int headerLength)
{
    if (GetFrameHeader() == nullptr) return kELMINullPointer;
    // The reader has read the header and as many bytes as it states.
    return HandleFrame(GetReceiveBuffer(), OV_FRAME_HDR_LEN + GetFrameLength(), static_cast<std::size_t>(headerLength));
}

int ELMIOvOSSendRecvThread::HandleFrame(const uint8_t* frame, std::size_t received, std::size_t headerLength)
{
    if (frame == nullptr || received < kDumpedHeader) return kELMINullPointer;
    EmProto_EAutoLock guard(mProtocolHandlerMapLock);
    auto it = m_handlers.find(frame[1]);
    if (it == m_handlers.end()) return kELMINullPointer;
    ELMIProtocolHandler* handler = it->second;
    ELMIOvOSMessageHandler* codec = handler->GetMessageHandler();
    if (codec == nullptr) return kELMINullPointer;
    uint16_t stated;
    std::memcpy(&stated, frame + 2, sizeof stated);
    int result;
    if (frame[0] != ELMIOvOSMessageHandler::kApplicationId) {
        codec->TraceHexDump("HandleOvMsg", frame, kDumpedHeader, kTraceLevel);
        result = kELMIUnknownOvMsgCode;
    } else if (stated != received - kDumpedHeader) {
        codec->TraceHexDump("HandleOvMsg", frame, kDumpedHeader, kTraceLevel);
        result = kELMIBadOvMsgLength;
    } else {
        result = codec->HandleMsg(frame, received, headerLength);
    }
    if (result != kELMISuccess) handler->TraceResult("HandleOvMsg", result, kResultLevel);
    return result;
}

int ELMIOvOSSendRecvThread::SetDaemonStatistic(uint32_t, uint32_t statId, uint32_t value)
{
    const ov_frame_hdr* header = GetFrameHeader();
    if (header != nullptr) SetDaemonStatisticForPort(header->port, statId, value);
    return 1;
}

int ELMIOvOSSendRecvThread::SetDaemonStatisticForPort(uint8_t port, uint32_t statId, uint32_t value)
{
    EmProto_EAutoLock guard(mProtocolHandlerMapLock);
    auto it = m_handlers.find(port);
    if (it != m_handlers.end()) it->second->SetDaemonStat(static_cast<int32_t>(statId), static_cast<int32_t>(value));
    return 1;
}

}  // namespace ELMI
