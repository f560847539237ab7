#include "eAVBProtocolHandler.h"

#include "eOvOSMultiNicSendRecvThread.h"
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
    if (trace == nullptr || !m_codec) return true;
    int level = kTraceLowDebug;
    while (level > kTraceCritical && !trace->IsLevelEnabled(level)) --level;
    return SendTraceLevel(static_cast<uint8_t>(level));
}

bool EAVBProtocolHandler::SendTraceLevel(uint8_t level)
{
    constexpr uint8_t kControlSetTrace = 4;
    const EmProto_DaemonKit::JoinedLink* joined = m_codec.Get();
    return joined != nullptr && joined->link != nullptr && joined->link->SendControl(kControlSetTrace, level, PortIndex());
}

int EAVBProtocolHandler::SetTraceLevel(EEventData& event)
{
    auto* data = dynamic_cast<EEventDataAVB*>(&event);
    EmProto_ETrace* trace = GetTrace();
    if (data == nullptr || trace == nullptr || !m_codec || data->GetKind() != kSetTraceLevelEvent) return 0;
    // The daemon takes the level's low byte; whether it went out is not
    // looked at.
    SendTraceLevel(static_cast<uint8_t>(data->GetArg()));
    if (trace->IsLevelEnabled(kTraceAnnounce)) {
        trace->TraceString(kTraceAnnounce,
                           "Set Trace Message at Level " + std::to_string(data->GetArg()) + " Sent To daemon\n");
    }
    return 1;
}

int EAVBProtocolHandler::HandleOvMsg(int applicationId, const unsigned char* buffer, int offset)
{
    // A frame before the start or after the stop is dropped.
    return m_codec.With(
        [&](EmProto_DaemonKit::JoinedLink&) {
            return AVBDaemonCodec::HandleMessage(GetTrace(), PortIndex(), applicationId, buffer, offset);
        },
        0);
}
