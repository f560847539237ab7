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

namespace {

const std::string kAdd = "ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap ";
const std::string kDelete = "ELMI::ELMIOvOSSendRecvThread::DeleteHandlerFromMap ";

// `locked()` with `lock` held, each step said under `where`: "<lock>.Locking
// ...", "<lock>.Locked ...", "<lock>.Unlocking ...", then the last step
// `locked()` answers.
template <class Say, class Locked>
void SaidLocked(Say say, EmProto_ELock& lock, const std::string& where, Locked locked)
{
    say(where + ".Locking ...");
    lock.Lock();
    say(where + ".Locked ...");
    const char* unlocked = locked();
    say(where + ".Unlocking ...");
    lock.Unlock();
    say(where + unlocked);
}

}  // namespace

bool ELMIOvOSSendRecvThread::AddHandlerToMap(ELMIProtocolHandler* handler, const std::string& host, int tcpPort)
{
    const auto say = [this](const std::string& text) { Say((text + "\n").c_str()); };
    bool started = true;
    if (handler != nullptr) {
        const int32_t port = handler->GetPortNumber();
        SaidLocked(say, mProtocolHandlerMapLock, kAdd + "mProtocolHandlerMapLock", [&] {
            m_handlers[port] = handler;
            return ".Unlocked ...";
        });
        SaidLocked(say, RefCountLock(), kAdd + "mSendRcvThreadRefCountLock", [&] {
            ++m_RefCount;
            say(kAdd + "m_RefCount = " + std::to_string(m_RefCount) + "port_id =" + std::to_string(port));
            if (g_started) return ".Unlock";
            // E-LMI never attaches as a CPF port.
            started = Start(host, tcpPort, false);
            g_started = started;
            say(kAdd + (started ? "mStarted=true ..." : "start failed"));
            return started ? ".Unlock" : ".Unlocked ...";
        });
    }
    if (started) say(kAdd + "start success");
    return started;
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
    const auto say = [this](const std::string& text) { Say((text + "\n").c_str()); };
    say("ELMI::ELMIOvOSSendRecvThread::DeleteHandlerFromMap");
    if (handler == nullptr) {
        say(kDelete + "stop success");
        return false;
    }
    say(kDelete + "pHandler not null");
    const int32_t port = handler->GetPortNumber();
    bool last = false;
    SaidLocked(say, RefCountLock(), kDelete + "mSendRcvThreadRefCountLock", [&] {
        --m_RefCount;
        say(kDelete + "m_RefCount = " + std::to_string(m_RefCount) + "port_id =" + std::to_string(port));
        if (m_RefCount > 0) {
            // The bound runs from the moment the clear goes out.
            const uint64_t deadline = EmProto_Clock::NowMs() + kFinalClearWaitMs;
            SendControl(kOV_MSG_GLOBAL_CLEAR_FINAL, 0, static_cast<uint8_t>(port));
            // Until the final clear the port's handler still gets its frames.
            if (IsConnected()) WaitForFinalClear(deadline);
        } else {
            say(kDelete + "ref count == 0");
            Stop(port);
            g_started = false;
            last = true;
        }
        return ".Unlocked ...";
    });
    SaidLocked(say, mProtocolHandlerMapLock, kDelete + "mProtocolHandlerMapLock", [&] {
        m_handlers.erase(port);
        return ".Unlocked ...";
    });
    say(kDelete + "stop success");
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
