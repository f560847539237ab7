#include "eELMIOvOSSendRecvThread.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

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

// A lock of the thread's taken and given back, each step said under the
// operation's name: "<lock>.Locking ...", "<lock>.Locked ...",
// "<lock>.Unlocking ...", then `unlocked`.
class SaidLock {
public:
    template <class Say>
    SaidLock(Say say, EmProto_ELock& lock, std::string where, const char* unlocked = ".Unlocked ...")
        : m_say(std::move(say)), m_lock(lock), m_where(std::move(where)), m_unlocked(unlocked)
    {
        Line(".Locking ...");
        m_lock.Lock();
        Line(".Locked ...");
    }
    ~SaidLock()
    {
        Line(".Unlocking ...");
        m_lock.Unlock();
        Line(m_unlocked);
    }
    void SetUnlocked(const char* unlocked) { m_unlocked = unlocked; }
    SaidLock(const SaidLock&) = delete;
    SaidLock& operator=(const SaidLock&) = delete;

private:
    void Line(const char* step) { m_say((m_where + step + "\n").c_str()); }

    std::function<void(const char*)> m_say;
    EmProto_ELock& m_lock;
    std::string m_where;
    const char* m_unlocked;
};

constexpr const char* kAdd = "ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap ";
constexpr const char* kDelete = "ELMI::ELMIOvOSSendRecvThread::DeleteHandlerFromMap ";

std::string Said(const char* where, const std::string& text) { return where + text + "\n"; }

}  // namespace

bool ELMIOvOSSendRecvThread::AddHandlerToMap(ELMIProtocolHandler* handler, const std::string& host, int tcpPort)
{
    const auto say = [this](const char* text) { Say(text); };
    if (handler != nullptr) {
        const int32_t port = handler->GetPortNumber();
        {
            SaidLock mapped(say, mProtocolHandlerMapLock, std::string(kAdd) + "mProtocolHandlerMapLock");
            m_handlers[port] = handler;
        }
        SaidLock counted(say, RefCountLock(), std::string(kAdd) + "mSendRcvThreadRefCountLock", ".Unlock");
        ++m_RefCount;
        Say(Said(kAdd, "m_RefCount = " + std::to_string(m_RefCount) + "port_id =" + std::to_string(port)).c_str());
        // E-LMI never attaches as a CPF port.
        if (!g_started && !Start(host, tcpPort, false)) {
            Say(Said(kAdd, "start failed").c_str());
            counted.SetUnlocked(".Unlocked ...");
            return false;
        }
        if (!g_started) Say(Said(kAdd, "mStarted=true ...").c_str());
        g_started = true;
    }
    Say(Said(kAdd, "start success").c_str());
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
        Say(Said(kDelete, "stop success").c_str());
        return false;
    }
    Say(Said(kDelete, "pHandler not null").c_str());
    const auto say = [this](const char* text) { Say(text); };
    const int32_t port = handler->GetPortNumber();
    bool last = false;
    {
        SaidLock counted(say, RefCountLock(), std::string(kDelete) + "mSendRcvThreadRefCountLock");
        --m_RefCount;
        Say(Said(kDelete, "m_RefCount = " + std::to_string(m_RefCount) + "port_id =" + std::to_string(port)).c_str());
        if (m_RefCount > 0) {
            // The bound runs from the moment the clear goes out.
            const uint64_t deadline = EmProto_Clock::NowMs() + kFinalClearWaitMs;
            SendControl(kOV_MSG_GLOBAL_CLEAR_FINAL, 0, static_cast<uint8_t>(port));
            // Until the final clear the port's handler still gets its frames.
            if (IsConnected()) WaitForFinalClear(deadline);
        } else {
            Say(Said(kDelete, "ref count == 0").c_str());
            Stop(port);
            g_started = false;
            last = true;
        }
    }
    {
        SaidLock mapped(say, mProtocolHandlerMapLock, std::string(kDelete) + "mProtocolHandlerMapLock");
        m_handlers.erase(port);
    }
    Say(Said(kDelete, "stop success").c_str());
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
