#include "eOpenFlowProtocolHandler.h"

#include <memory>
#include <type_traits>

#include "eClientID.h"
#include "eDaemonHandlerKit.h"
#include "eDaemonHandlerRules.h"
#include "eDaemonLearnedAnswer.h"
#include "eEventDataFamily.h"
#include "eFilterManager.h"
#include "eOpenFlowDevice.h"
#include "eOpenFlowLearnedInfo.h"
#include "eOpenFlowResult.h"
#include "eOpenFlowServer.h"
#include "eOpenFlowSwitchPort.h"
#include "eOpenFlowSwitchTable.h"
#include "eOutgoingMessage.h"
#include "ePort.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"
#include "eTrace.h"

namespace OpenFlow {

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

int OpenFlowProtocolHandler::SendInitialConfig()
{
    OpenFlowSendRecvThread* sender = m_codec.Get();
    if (GetConfigServer() == nullptr || sender == nullptr) return kResultNullPointer;
    return EmProto_DaemonKit::FlushOutcome(GetTrace(), "OpenFlowD", sender->FlushInitialConfig(), kResultSuccess);
}

void OpenFlowProtocolHandler::Stopped()
{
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
}

int OpenFlowProtocolHandler::SetTraceLevel(EEventData& event)
{
    auto* data = dynamic_cast<EEventDataOpenFlow*>(&event);
    OpenFlowSendRecvThread* sender = m_codec.Get();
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
    return EmProto_DaemonKit::PushTraceLevel(trace, data->GetArg(), {.ok = kResultSuccess, .text = &ResultText},
                                             [sender](int level) { return sender->ConfigTrace(level); });
}

void OpenFlowProtocolHandler::TraceResult(const char* text, int result, int level)
{
    OpenFlow::TraceResult(GetTrace(), text != nullptr ? text : "", result, level);
}

int OpenFlowProtocolHandler::SendPortParameters()
{
    OpenFlowSendRecvThread* sender = m_codec.Get();
    return sender != nullptr ? sender->SendPortMag() : int{kResultNullPointer};
}

void OpenFlowProtocolHandler::ForwardLearnedInfo(LearnedKind kind, const uint8_t* payload, std::size_t length)
{
    // The client record names the addressee; a reply too short to hold it
    // names nobody.
    EmProto_DaemonKit::RelayLearned(*this, payload, length, kLearnedInfoMessageType,
                                    kFirstLearnedInfoSubtype + static_cast<uint32_t>(kind));
}

namespace {

template <class Object>
int ApplyThrough(OpenFlowProtocolHandler& handler, const Object& object, bool enabled)
{
    if constexpr (std::is_same_v<Object, ConfigOpenFlowInterface>) return handler.ApplyInterface(object, enabled);
    // A port being enabled is known to the daemon by its configuration of
    // now, whatever becomes of the enable.
    if constexpr (std::is_same_v<Object, ConfigOpenFlowSwitchPort>) {
        if (enabled) object.TakeEnableSnapshot();
    }
    OpenFlowSendRecvThread* sender = handler.GetSender();
    if (sender == nullptr || handler.GetConfigServer() == nullptr) return kResultNullPointer;
    if (const int check = handler.CheckAncestors(object); check != kResultSuccess) return check;
    // A switch's tables all go to the daemon, the disabled ones with their
    // flag: there is no table disable.
    if constexpr (std::is_same_v<Object, ConfigOpenFlowSwitchTable>) return sender->Enable(object);
    return enabled ? sender->Enable(object) : sender->Disable(object);
}

}  // namespace

#define OPENFLOW_APPLY_HOOK(Type)                                        \
    int OpenFlowProtocolHandler::Apply(const Type& object, bool enabled) \
    {                                                                    \
        return ApplyThrough(*this, object, enabled);                     \
    }
OPENFLOW_WALKED_OBJECTS(OPENFLOW_APPLY_HOOK)
#undef OPENFLOW_APPLY_HOOK

}  // namespace OpenFlow
