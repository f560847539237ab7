#include "eAVBProtocolHandler.h"

#include "eAVBOvOSSendRecvThread.h"
#include "eAVBServer.h"
#include "eDaemonAddress.h"
#include "eEventDataFamily.h"
#include "eFilterManager.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eOvOSSharedLink.h"
#include "ePort.h"
#include "eTrace.h"

namespace {

// The trace-level kind of an AVB event.
constexpr int kSetTraceLevelEvent = 1;

EDaemonAddress g_avbdAddress(EAVBProtocolHandler::kDaemonName, EAVBProtocolHandler::kDaemonPort);

EOvOSSharedLink& AvbLink()
{
    static EOvOSSharedLink link(EAVBProtocolHandler::kThreadName, [](EProtocolHandler* handler) {
        // The next port to start meets a fresh daemon.
        EProtocolHandler::RestartDaemon(handler, EAVBProtocolHandler::kDaemonName);
    });
    return link;
}

}  // namespace

EAVBProtocolHandler::EAVBProtocolHandler(EPort* port) : EProtocolHandler(port)
{
    SetPort(port);
}

EAVBProtocolHandler::EAVBProtocolHandler(const EAVBProtocolHandler& other) : EProtocolHandler()
{
    CopyFrom(other);
}

EAVBProtocolHandler::~EAVBProtocolHandler()
{
    if (m_started) RunStop();
    // A start whose registration failed has left already; one that never
    // started is not in the map.
    AvbLink().Leave(this);
}

EAVBServer* EAVBProtocolHandler::GetServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? GetAVBServer(port->GetProtocolServer()) : nullptr;
}

uint8_t EAVBProtocolHandler::PortIndex() const
{
    EPort* port = GetPort();
    return port != nullptr ? static_cast<uint8_t>(port->GetPortNumber()) : 0;
}

void EAVBProtocolHandler::SetDaemonAddress(const std::string& host, int port)
{
    g_avbdAddress.Set(host, port);
}

void EAVBProtocolHandler::ResetDaemonAddress()
{
    g_avbdAddress.Reset();
}

EOvOSMultiNicSendRecvThread* EAVBProtocolHandler::CurrentSendRecvThread()
{
    return AvbLink().Current();
}

EmProto_eHal::OvOSDaemonLink* EAVBProtocolHandler::GetSendRecvThread()
{
    return CurrentSendRecvThread();
}

void EAVBProtocolHandler::Start()
{
    if (m_started || GetServer() == nullptr) return;
    // The adapter is there before the link may hand the port a frame.
    EOvOSMultiNicSendRecvThread* thread =
        AvbLink().Join(this, g_avbdAddress.GetHost(), g_avbdAddress.GetPort(), [this](EOvOSMultiNicSendRecvThread* link) {
            m_adapter.Replace(std::make_unique<EAVBOvOSSendRecvThread>(this, link));
        });
    if (thread == nullptr) {
        // A refused registration: the adapter has no link, and the first
        // trace-level send fails.
        m_adapter.Replace(std::make_unique<EAVBOvOSSendRecvThread>(this, nullptr));
    }
    EmProto_ETrace* trace = GetTrace();
    if (!SendCurrentTraceLevel() && trace != nullptr) {
        trace->TraceString(kTraceError, "Unable to set up Traces in OvOS avbd\n");
    }
    if (trace != nullptr) trace->TraceString(kTraceAnnounce, "AVB Protocol Handler Started\n");
    m_started = true;
    SetFiltersStart();
}

void EAVBProtocolHandler::Stop()
{
    if (m_started) RunStop();
}

void EAVBProtocolHandler::RunStop()
{
    // Off the link first: no frame reaches the adapter once it is freed.
    AvbLink().Leave(this);
    m_adapter.Replace(nullptr);
    m_started = false;
    SetFiltersStop();
    if (EmProto_ETrace* trace = GetTrace()) trace->TraceString(kTraceAnnounce, "AVB Protocol Handler Stopped\n");
}

bool EAVBProtocolHandler::SendCurrentTraceLevel()
{
    EmProto_ETrace* trace = GetTrace();
    EAVBOvOSSendRecvThread* adapter = m_adapter.Get();
    if (trace == nullptr || adapter == nullptr) return true;
    int level = kTraceLowDebug;
    while (level > kTraceCritical && !trace->IsLevelEnabled(level)) --level;
    return adapter->SendTraceLevel(static_cast<uint8_t>(level));
}

int EAVBProtocolHandler::SetTraceLevel(EEventData& event)
{
    auto* data = dynamic_cast<EEventDataAVB*>(&event);
    EmProto_ETrace* trace = GetTrace();
    EAVBOvOSSendRecvThread* adapter = m_adapter.Get();
    if (data == nullptr || trace == nullptr || adapter == nullptr || data->GetKind() != kSetTraceLevelEvent) return 0;
    // The daemon takes the level's low byte; whether it went out is not
    // looked at.
    adapter->SendTraceLevel(static_cast<uint8_t>(data->GetArg()));
    if (trace->IsLevelEnabled(kTraceAnnounce)) {
        trace->TraceString(kTraceAnnounce,
                           "Set Trace Message at Level " + std::to_string(data->GetArg()) + " Sent To daemon\n");
    }
    return 1;
}

void EAVBProtocolHandler::SetFiltersStart()
{
    if (EPort* port = GetPort()) {
        if (EFilterManagerBase* filters = port->GetFilterManager()) filters->EnableAVB(true);
    }
}

void EAVBProtocolHandler::SetFiltersStop()
{
    if (EPort* port = GetPort()) {
        if (EFilterManagerBase* filters = port->GetFilterManager()) filters->EnableAVB(false);
    }
}

int EAVBProtocolHandler::HandleOvMsg(int applicationId, const unsigned char* buffer, int offset)
{
    // A frame before the adapter or after it went is dropped.
    return m_adapter.With(
        [&](EAVBOvOSSendRecvThread& adapter) { return adapter.HandleMessage(applicationId, buffer, offset); }, 0);
}
