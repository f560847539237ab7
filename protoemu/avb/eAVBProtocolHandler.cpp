#include "eAVBProtocolHandler.h"

#include "eAVBOvOSSendRecvThread.h"
#include "eAVBServer.h"
#include "eEventDataFamily.h"
#include "ePort.h"
#include "eTrace.h"

namespace {

// The trace-level kind of an AVB event.
constexpr int kSetTraceLevelEvent = 1;

}  // namespace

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

bool EAVBProtocolHandler::Push()
{
    if (!SendCurrentTraceLevel()) Trace(kTraceError, "Unable to set up Traces in OvOS avbd\n");
    return true;
}

bool EAVBProtocolHandler::SendCurrentTraceLevel()
{
    EmProto_ETrace* trace = GetTrace();
    EAVBOvOSSendRecvThread* adapter = m_codec.Get();
    if (trace == nullptr || adapter == nullptr) return true;
    int level = kTraceLowDebug;
    while (level > kTraceCritical && !trace->IsLevelEnabled(level)) --level;
    return adapter->SendTraceLevel(static_cast<uint8_t>(level));
}

int EAVBProtocolHandler::SetTraceLevel(EEventData& event)
{
    auto* data = dynamic_cast<EEventDataAVB*>(&event);
    EmProto_ETrace* trace = GetTrace();
    EAVBOvOSSendRecvThread* adapter = m_codec.Get();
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

int EAVBProtocolHandler::HandleOvMsg(int applicationId, const unsigned char* buffer, int offset)
{
    // A frame before the adapter or after it went is dropped.
    return m_codec.With(
        [&](EAVBOvOSSendRecvThread& adapter) { return adapter.HandleMessage(applicationId, buffer, offset); }, 0);
}
