#include "eOpenFlowProtocolHandler.h"

#include <memory>

#include "eClientID.h"
#include "eDaemonAddress.h"
#include "eEventDataFamily.h"
#include "eFilterManager.h"
#include "eOpenFlowDevice.h"
#include "eOpenFlowLearnedInfo.h"
#include "eOpenFlowResult.h"
#include "eOpenFlowServer.h"
#include "eOpenFlowSwitchPort.h"
#include "eOpenFlowSwitchTable.h"
#include "eOutgoingMessage.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eOvOSSharedLink.h"
#include "ePort.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"
#include "eTrace.h"

namespace OpenFlow {

namespace {

const char* DaemonOf(EProtocolHandler* handler)
{
    EPort* port = handler != nullptr ? handler->GetPort() : nullptr;
    return port != nullptr && port->IsCPFMode() ? OpenFlowProtocolHandler::kCpfDaemonName
                                                : OpenFlowProtocolHandler::kDaemonName;
}

// The link of every OpenFlow port; the last port to leave restarts the
// daemon under the link's lock, so the next start meets a fresh one.
EOvOSSharedLink& Link()
{
    static EOvOSSharedLink link(OpenFlowProtocolHandler::kThreadName, [](EProtocolHandler* handler) {
        EProtocolHandler::RestartDaemon(handler, DaemonOf(handler));
    });
    return link;
}

EDaemonAddress g_ofdAddress(OpenFlowProtocolHandler::kDaemonName, OpenFlowProtocolHandler::kDaemonPort);

}  // namespace

OpenFlowProtocolHandler::OpenFlowProtocolHandler(EPort* port) { SetPort(port); }

OpenFlowProtocolHandler::OpenFlowProtocolHandler(const OpenFlowProtocolHandler& other)
    : EProtocolHandler(), OpenFlowHandlerSide()
{
    CopyFrom(other);
}

OpenFlowProtocolHandler::~OpenFlowProtocolHandler()
{
    if (m_started) {
        StopSequence();
    } else {
        // Stopped only through ClearStarted: the link must not keep a
        // handler that is going away.
        DestroySendRecvThreadInstance();
    }
    m_sendRecv.Replace(nullptr);
}

EProtocolHandler* OpenFlowProtocolHandler::Clone() const { return new OpenFlowProtocolHandler(*this); }

ConfigOpenFlowServer* OpenFlowProtocolHandler::GetConfigServer() const
{
    EPort* port = GetPort();
    if (port == nullptr) return nullptr;
    return EmProto_RootOf<ConfigOpenFlowServer>(
        port->GetProtocolServer().FindRoot(ConfigOpenFlowServer::GetTableName()));
}

uint8_t OpenFlowProtocolHandler::GetPortNumber() const
{
    EPort* port = GetPort();
    return static_cast<uint8_t>(port != nullptr ? port->GetPortNumber() : 0);
}

EmProto_eHal::OvOSDaemonLink* OpenFlowProtocolHandler::GetSendRecvThread() { return Link().Current(); }

EOvOSMultiNicSendRecvThread* OpenFlowProtocolHandler::CurrentSendRecvThread() { return Link().Current(); }

void OpenFlowProtocolHandler::SetDaemonAddress(const std::string& host, int port) { g_ofdAddress.Set(host, port); }

EOvOSMultiNicSendRecvThread* OpenFlowProtocolHandler::GetSendRecvThreadInstance()
{
    // The sender exists before the port is registered: the link may hand
    // the port a frame as soon as it is.
    return Link().Join(this, g_ofdAddress.GetHost(), g_ofdAddress.GetPort(), [this](EOvOSMultiNicSendRecvThread* link) {
        m_sendRecv.Replace(std::make_unique<OpenFlowSendRecvThread>(this, link));
    });
}

void OpenFlowProtocolHandler::DestroySendRecvThreadInstance() { Link().Leave(this); }

void OpenFlowProtocolHandler::Start()
{
    if (m_started) return;
    if (GetSendRecvThreadInstance() == nullptr) {
        // Refused: the handler has left the link again and runs with a
        // sender that reaches nobody, so the flush below fails.
        m_sendRecv.Replace(std::make_unique<OpenFlowSendRecvThread>(this, nullptr));
    }
    EmProto_ETrace* trace = GetTrace();
    if (SendInitialConfig() != kResultSuccess && trace != nullptr) {
        trace->Trace(kTraceCritical, "Error Sending Configuration to OvOS OpenFlowD\n");
    }
    if (trace != nullptr) trace->Trace(kTraceAnnounce, "OpenFlow Protocol Handler Started\n");
    m_started = true;
    SetFiltersStart();
}

int OpenFlowProtocolHandler::SendInitialConfig()
{
    OpenFlowSendRecvThread* sender = m_sendRecv.Get();
    if (GetConfigServer() == nullptr || sender == nullptr) return kResultNullPointer;
    const int result = sender->FlushInitialConfig();
    if (EmProto_ETrace* trace = GetTrace()) {
        if (result != kResultSuccess) {
            trace->Trace(kTraceError, "Failed to Flush Down Initial Config to OvOS OpenFlowD\n");
        } else {
            trace->Trace(kTraceInfo, "Initial Configuration Completed in OvOS OpenFlowD\n");
        }
    }
    return result;
}

void OpenFlowProtocolHandler::Stop()
{
    if (m_started) StopSequence();
}

void OpenFlowProtocolHandler::StopSequence()
{
    // Off the link first: no frame of the link's thread meets the sender
    // being deleted.
    DestroySendRecvThreadInstance();
    m_sendRecv.Replace(nullptr);
    m_started = false;
    EPort* port = GetPort();
    EFilterManagerBase* filters = port != nullptr ? port->GetFilterManager() : nullptr;
    if (filters != nullptr) {
        for (const FilterPortUse& use : filterPortUses) {
            const uint16_t number = static_cast<uint16_t>(use.port);
            filters->RemoveTCPPorts(1, &number);
            filters->RemoveUDPPorts(1, &number);
        }
    }
    filterPortUses.clear();
    interfaceFilterPorts.clear();
    OpenFlowMessageHandler::RemovePortFiles(GetPortNumber());
    if (EmProto_ETrace* trace = GetTrace()) trace->Trace(kTraceAnnounce, "OpenFlow Protocol Handler Stopped\n");
}

int OpenFlowProtocolHandler::HandleOvMsg(int applicationId, const unsigned char* buffer, int offset)
{
    return m_sendRecv.With(
        [&](OpenFlowSendRecvThread& sender) { return sender.HandleOvMsg(applicationId, buffer, offset); },
        static_cast<int>(kResultNullPointer));
}

int OpenFlowProtocolHandler::SetTraceLevel(EEventData& event)
{
    auto* data = dynamic_cast<EEventDataOpenFlow*>(&event);
    OpenFlowSendRecvThread* sender = m_sendRecv.Get();
    EmProto_ETrace* trace = GetTrace();
    if (data == nullptr || trace == nullptr || sender == nullptr) return 0;
    if (data->GetKind() == EEventDataOpenFlow::kClearStatisticsEvent) {
        // Not a trace level: the host hears false whatever the daemon got.
        const int result = sender->ClearAllStatistics();
        if (result != kResultSuccess) {
            TraceResult("Clear All Statistics ", result, kTraceInfo);
        } else if (trace->IsLevelEnabled(kTraceAnnounce)) {
            trace->Trace(kTraceAnnounce, "Clear All Statistics Sent To daemon\n");
        }
        return 0;
    }
    if (data->GetKind() != EEventDataOpenFlow::kSetTraceLevelEvent) return 0;
    const uint32_t requested = data->GetArg();
    const int level = requested >= 1 && requested <= 8 ? static_cast<int>(requested) : 0;
    if (const int result = sender->ConfigTrace(level); result != kResultSuccess) {
        TraceResult(("SetTrace at Level " + std::to_string(level)).c_str(), result, kTraceInfo);
        return 0;
    }
    if (trace->IsLevelEnabled(kTraceAnnounce)) {
        trace->TraceString(kTraceAnnounce,
                           "Set Trace Message at Level " + std::to_string(requested) + " Sent To daemon\n");
    }
    return 1;
}

void OpenFlowProtocolHandler::TraceResult(const char* text, int result, int level)
{
    OpenFlow::TraceResult(GetTrace(), text != nullptr ? text : "", result, level);
}

void OpenFlowProtocolHandler::TraceReturnText(const char* text, int code, const char* codeText, int level)
{
    OpenFlow::TraceReturnText(GetTrace(), text != nullptr ? text : "", code, codeText, level);
}

int OpenFlowProtocolHandler::SendPortParameters()
{
    OpenFlowSendRecvThread* sender = m_sendRecv.Get();
    return sender != nullptr ? sender->SendPortMag() : int{kResultNullPointer};
}

void OpenFlowProtocolHandler::ForwardLearnedInfo(LearnedKind kind, const uint8_t* payload, std::size_t length)
{
    // The client record names the addressee; a reply too short to hold
    // it names nobody.
    const std::size_t record = EmProto_eHal::EmProto_EClientID::kRecordLength;
    EPort* port = GetPort();
    if (payload == nullptr || length < record || port == nullptr) return;
    EmProto_eHal::EmProto_EClientID client;
    client.Decode(payload, static_cast<unsigned>(length), 0);
    EmProto_eHal::EmProto_EOutgoingMessage out;
    ForwardLearnedInfoReply(out, kName, client, EmProto_EBlob(payload + record, static_cast<unsigned>(length - record)),
                            kFirstLearnedInfoSubtype + static_cast<uint32_t>(kind));
    port->SendEventToHost(out);
}

// The per-object operations: the object's enable (with its subtree) or
// disable through the sender, never under a disabled ancestor (8); 1
// without a root or a sender. A device has no ancestor to check.
#define OF_HOOK(Hook, Type, Enable, Disable)                                \
    int OpenFlowProtocolHandler::Hook(const Type& object, bool enabled)       \
    {                                                                         \
        OpenFlowSendRecvThread* sender = m_sendRecv.Get();                    \
        if (sender == nullptr || GetConfigServer() == nullptr) return kResultNullPointer; \
        if (const int check = CheckAncestors(object); check != kResultSuccess) return check; \
        return enabled ? sender->Enable(object) : sender->Disable(object);    \
    }

OF_HOOK(ApplyDevice, ConfigOpenFlowDevice, EnableDevice, DisableDevice)
OF_HOOK(ApplySession, ConfigOpenFlowSession, EnableSession, DisableSession)
OF_HOOK(ApplySwitch, ConfigOpenFlowSwitch, EnableSwitch, DisableSwitch)
OF_HOOK(ApplyFlowRange, ConfigOpenFlowFlowgridMatch, EnableFlowRange, DisableFlowRange)
OF_HOOK(ApplyControllerTable, ConfigOpenFlowControllerTable, EnableTableMsg, DisableTableMsg)
OF_HOOK(ApplyControllerGroup, ConfigOpenFlowGroup, EnableControllerGroupMsg, DisableControllerGroupMsg)
OF_HOOK(ApplyControllerMeter, ConfigOpenFlowMeter, EnableControllerMeterMsg, DisableControllerMeterMsg)
OF_HOOK(ApplyTableFlowRange, ConfigOpenFlowControllerTableFlowRange, EnableTableFlowRangeMsg,
        DisableTableFlowRangeMsg)
OF_HOOK(ApplySwitchOFChannel, ConfigOpenFlowSwitchOFChannel, EnableSwitchOFChannel, DisableSwitchOFChannel)
OF_HOOK(ApplySwitchAuxConnection, ConfigOpenFlowSwitchAuxiliaryConnection, EnableSwitchAuxConnection,
        DisableSwitchAuxConnection)
OF_HOOK(ApplySwitchPacketIn, ConfigOpenFlowSwitchPacketIn, EnableSwitchPacketInMsg, DisableSwitchPacketInMsg)
OF_HOOK(ApplySwitchHostRange, ConfigOpenFlowSwitchHostRange, EnableSwitchHostRangeMsg, DisableSwitchHostRangeMsg)

#undef OF_HOOK

int OpenFlowProtocolHandler::ApplySwitchPort(const ConfigOpenFlowSwitchPort& port, bool enabled)
{
    // A port being enabled is known to the daemon by its configuration of
    // now, whatever becomes of the enable.
    if (enabled) port.TakeEnableSnapshot();
    OpenFlowSendRecvThread* sender = m_sendRecv.Get();
    if (sender == nullptr || GetConfigServer() == nullptr) return kResultNullPointer;
    if (const int check = CheckAncestors(port); check != kResultSuccess) return check;
    return enabled ? sender->EnableSwitchPort(port) : sender->DisableSwitchPort(port);
}

int OpenFlowProtocolHandler::ApplySwitchTable(const ConfigOpenFlowSwitchTable& table, bool)
{
    // A switch's tables all go to the daemon, the disabled ones with
    // their flag: there is no table disable.
    OpenFlowSendRecvThread* sender = m_sendRecv.Get();
    if (sender == nullptr || GetConfigServer() == nullptr) return kResultNullPointer;
    if (const int check = CheckAncestors(table); check != kResultSuccess) return check;
    return sender->EnableSwitchTable(table);
}

}  // namespace OpenFlow
