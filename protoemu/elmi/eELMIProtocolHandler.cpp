#include "eELMIProtocolHandler.h"

#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eClientID.h"
#include "eComponentId.h"
#include "eConfigELMIServer.h"
#include "eConfigCommandPath.h"
#include "eConfigEvent.h"
#include "eDaemonClientCommands.h"
#include "eDaemonHandlerKit.h"
#include "eDaemonHandlerRules.h"
#include "eDaemonLearnedAnswer.h"
#include "eDaemonTrace.h"
#include "eELMILearnedInfo.h"
#include "eELMIOvOSSendRecvThread.h"
#include "eELMIProtocol.h"
#include "eEventDataFamily.h"
#include "eInterfaceItem.h"
#include "eOutgoingMessage.h"
#include "ePort.h"
#include "eProtocolMessage.h"
#include "eStatList.h"
#include "eTrace.h"

namespace ELMI {

namespace {

// A learned answer goes to its client as a protocol message of this type.
constexpr uint32_t kLearnedAnswerType = 5;

constexpr int kLevelAnnounce = 5;
constexpr int kLevelResult = 6;

// The client commands: the daemon's sub-code of each.
struct LearnedRequest {
    uint32_t type;
    uint8_t subCode;
    int (ELMIOvOSMessageHandler::*send)(const ConfigELMILmi&, const EmProto_eHal::EmProto_EClientID&, uint8_t);
};
constexpr LearnedRequest kLearnedRequests[] = {
    {ELMIProtocolHandler::kClientLmiLearned, OV_ELMI_SUB_LMI_LEARNED, &ELMIOvOSMessageHandler::SendLmiLearnedRequestMsg},
    {ELMIProtocolHandler::kClientUniLearned, OV_ELMI_SUB_UNI_LEARNED, &ELMIOvOSMessageHandler::SendUniLearnedRequestMsg},
    {ELMIProtocolHandler::kClientEvcLearned, OV_ELMI_SUB_EVC_LEARNED, &ELMIOvOSMessageHandler::SendEvcLearnedRequestMsg},
};

// The field edits the daemon hears of at once: an LMI's overrides of the
// sequence numbers and the data instance, an EVC's status.
bool IsUniUpdateEdit(const std::vector<uint32_t>& fields)
{
    return fields.size() == 1 && (fields[0] == ConfigELMILmi::kFieldOverrideSendSequenceNumber ||
                                  fields[0] == ConfigELMILmi::kFieldOverrideReceiveSequenceNumber ||
                                  fields[0] == ConfigELMILmi::kFieldOverrideDataInstance);
}
bool IsEvcUpdateEdit(const std::vector<uint32_t>& fields)
{
    return fields.size() == 1 && fields[0] == ConfigELMIEvc::kFieldStatus;
}

using EmProto_eHal::CommandPath::PathOf;

bool ElmiEnabled(const EmProto_eHal::ConfigComponent* item) { return item != nullptr && item->IsEnabled(); }

}  // namespace

EmProto_DaemonKit::EDaemonOwnLink<ELMIOvOSSendRecvThread, ELMIProtocolHandler>& ELMIProtocolHandler::OwnLink()
{
    static EmProto_DaemonKit::EDaemonOwnLink<ELMIOvOSSendRecvThread, ELMIProtocolHandler> link(
        [](ELMIOvOSSendRecvThread* thread, ELMIProtocolHandler* maker) {
            thread->SetTrace(maker->GetTrace(), ELMIOvOSSendRecvThread::kThreadName);
        },
        // The next port to start meets a fresh daemon.
        [](ELMIProtocolHandler* last) { RestartDaemon(last, kFacts.daemonName); },
        // The thread writes on a registered port's channel, never on the
        // channel of a port that left.
        [](ELMIOvOSSendRecvThread* thread) {
            if (ELMIProtocolHandler* other = thread->AnyHandler()) thread->SetTrace(other->GetTrace(), "");
        });
    return link;
}

ELMIOvOSSendRecvThread* ELMIProtocolHandler::JoinLink()
{
    // The codec exists before the thread may hand the port a frame.
    return OwnLink().Join(this, Address().GetHost(), Address().GetPort(),
                          [this](ELMIOvOSSendRecvThread* thread) { MakeCodec(thread); });
}

uint8_t ELMIProtocolHandler::GetPortNumber() const
{
    EPortServices* port = GetPortServices();
    return port != nullptr ? static_cast<uint8_t>(port->GetPortNumber()) : 0;
}

ConfigELMIServer* ELMIProtocolHandler::GetELMIServer()
{
    EPort* port = GetPort();
    return port != nullptr ? ::GetELMIServer(port->GetProtocolServer()) : nullptr;
}

const std::string* ELMIProtocolHandler::GetInterfaceDescription(uint32_t uniqueId)
{
    ConfigELMIServer* root = GetELMIServer();
    const EmProto_EInterfaceItem* item = root != nullptr ? root->GetInterface(uniqueId) : nullptr;
    return item != nullptr ? &item->GetDescription() : nullptr;
}

// --- traces and statistics ---------------------------------------------------------------

void ELMIProtocolHandler::TraceResult(const std::string& name, int code, int level)
{
    EmProto_DaemonTrace::Result(GetTrace(), level, name, code, ELMIResultTexts());
}

void ELMIProtocolHandler::TraceItemResult(const std::string& name, const EmProto_eHal::ConfigComponent& item, int code,
                                          int level)
{
    EmProto_DaemonTrace::ObjectResult(GetTrace(), level, name, PathOf(item), code, ELMIResultTexts());
}

// --- start and stop ----------------------------------------------------------------------

int ELMIProtocolHandler::FlushInitialConfig()
{
    ELMIOvOSSendRecvThread* thread = CurrentSendRecvThread();
    if (GetELMIServer() == nullptr || thread == nullptr || !m_codec) return kELMINullPointer;
    thread->SetTrace(GetTrace(), "");
    return EmProto_DaemonKit::FlushOutcome(GetTrace(), "ELMID", m_codec.Get()->SendInitialConfig(), kELMISuccess);
}

void ELMIProtocolHandler::SetFiltersStart()
{
    // E-LMI opens nothing on the port's filters.
    if (ConfigELMIServer* root = GetELMIServer()) root->FiltersStart();
}

void ELMIProtocolHandler::SetFiltersStop()
{
    if (ConfigELMIServer* root = GetELMIServer()) root->FiltersStop();
}

// --- item states ---------------------------------------------------------------------------

int ELMIProtocolHandler::SendUniState(ConfigELMILmi& lmi, bool enable)
{
    if (!m_codec) return kELMINullPointer;
    return enable ? m_codec.Get()->EnableUni(lmi) : m_codec.Get()->DisableUni(lmi);
}

int ELMIProtocolHandler::SendUniStatusState(ConfigELMIUni& uni, bool enable)
{
    if (!m_codec) return kELMINullPointer;
    // A missing root or LMI is the codec's to answer.
    if (ConfigELMIServer* root = GetELMIServer()) {
        const ConfigELMILmi* lmi = root->FindLmi(PathOf(uni), ConfigELMIServer::kMatchPrefix);
        if (lmi != nullptr && !lmi->IsEnabled()) return kELMIAncestorNotEnabled;
    }
    return enable ? m_codec.Get()->EnableUniStatus(uni) : m_codec.Get()->DisableUniStatus(uni);
}

int ELMIProtocolHandler::SendEvcState(ConfigELMIEvc& evc, bool enable)
{
    if (!m_codec) return kELMINullPointer;
    ConfigELMIServer* root = GetELMIServer();
    if (root == nullptr || !ElmiEnabled(root->FindLmi(PathOf(evc), ConfigELMIServer::kMatchPrefix))) {
        return kELMIAncestorNotEnabled;
    }
    return enable ? m_codec.Get()->EnableEvc(evc) : m_codec.Get()->DisableEvc(evc);
}

int ELMIProtocolHandler::SendEvcMapEntryState(ConfigELMIEvcMapEntry& entry, bool enable)
{
    if (!m_codec) return kELMINullPointer;
    ConfigELMIServer* root = GetELMIServer();
    const EmProto_EComponentId path = PathOf(entry);
    if (root == nullptr || !ElmiEnabled(root->FindLmi(path, ConfigELMIServer::kMatchPrefix)) ||
        !ElmiEnabled(root->FindEvc(path, ConfigELMIServer::kMatchPrefix))) {
        return kELMIAncestorNotEnabled;
    }
    return enable ? m_codec.Get()->EnableEvcMapEntry(entry) : m_codec.Get()->DisableEvcMapEntry(entry);
}

int ELMIProtocolHandler::SendBwProfileState(ConfigELMIBwProfile& profile, bool enable)
{
    if (!m_codec) return kELMINullPointer;
    ConfigELMIServer* root = GetELMIServer();
    const EmProto_EComponentId path = PathOf(profile);
    if (root == nullptr || !ElmiEnabled(root->FindLmi(path, ConfigELMIServer::kMatchPrefix))) {
        return kELMIAncestorNotEnabled;
    }
    // A profile is an EVC's or a UNI's; its owner must be enabled.
    if (!ElmiEnabled(root->FindEvc(path, ConfigELMIServer::kMatchPrefix)) &&
        !ElmiEnabled(root->FindUni(path, ConfigELMIServer::kMatchPrefix))) {
        return kELMIAncestorNotEnabled;
    }
    return enable ? m_codec.Get()->EnableBwProfile(profile) : m_codec.Get()->DisableBwProfile(profile);
}

// --- configuration events ------------------------------------------------------------------

// Below an LMI a disabled ancestor is traced once, by the state
// operation's label, and is no failure of the add or remove. The first
// kind the path names exactly decides.
const ELMIProtocolHandler::Switch& ELMIProtocolHandler::Objects()
{
    using H = ELMIProtocolHandler;
    using R = ConfigELMIServer;
    using Rows = EmProto_DaemonKit::SwitchRows<H, R>;
    static constexpr Rows::Row kRows[] = {
        Rows::MutableOf<&R::FindLmi, &H::SendUniState>("Uni"),
        Rows::MutableOf<&R::FindUni, &H::SendUniStatusState>("UniStatus", true),
        Rows::MutableOf<&R::FindEvc, &H::SendEvcState>("Evc", true),
        Rows::MutableOf<&R::FindEvcMapEntry, &H::SendEvcMapEntryState>("EvcMapEntry", true),
        Rows::MutableOf<&R::FindBwProfile, &H::SendBwProfileState>("BwProfile", true),
    };
    static const Switch kObjects(
        kRows, {.ok = kELMISuccess,
                .ancestorDisabled = kELMIAncestorNotEnabled,
                .level = kLevelResult,
                .text = [](int code) { return ELMIResultTexts().Text(code); },
                .ready = [](H& h) { return h.GetELMIServer() != nullptr && h.GetAdapter() != nullptr; },
                .notReady = kELMINullPointer});
    return kObjects;
}

// A replace tells the daemon nothing, nor does an edit of another field
// than those it hears of at once.
int ELMIProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    if (event.GetCommandType() == ConfigELMIServer::kCommandEdit) HandleModifyEvent(event);
    return Objects().Handle(*this, GetELMIServer(), event);
}

void ELMIProtocolHandler::HandleModifyEvent(const EmProto_eHal::EmProto_ConfigEvent& event)
{
    const std::vector<uint32_t>& fields = event.GetComponentId().AsVector();
    const bool uniUpdate = IsUniUpdateEdit(fields);
    const bool evcUpdate = IsEvcUpdateEdit(fields);
    if (!uniUpdate && !evcUpdate) return;  // the daemon learns other values with the next enable
    EmProto_EComponentId path;
    for (int i = 0; event.GetMultiComponentId().GetComponentId(i, path); ++i) {
        ConfigELMIServer* root = GetELMIServer();
        if (root == nullptr) return;
        // Exact look-ups: an edit of a profile or map entry below is not
        // the LMI's or the EVC's own.
        if (ConfigELMILmi* lmi = uniUpdate ? root->FindLmi(path) : nullptr) {
            const int result = m_codec ? m_codec.Get()->SendUniUpdate(*lmi) : kELMINullPointer;
            if (result != kELMISuccess) TraceItemResult("SendUniUpdate", *lmi, result, kLevelResult);
        } else if (ConfigELMIEvc* evc = evcUpdate ? root->FindEvc(path) : nullptr) {
            const int result = m_codec ? m_codec.Get()->SendEvcUpdate(*evc) : kELMINullPointer;
            if (result != kELMISuccess) TraceItemResult("SendEvcUpdate", *evc, result, kLevelResult);
        }
    }
}

// --- client requests and learned information -----------------------------------------------

bool ELMIProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                               const EmProto_eHal::EmProto_EClientID& client)
{
    Trace(kLevelAnnounce, "ProtocolHandler Received Protocol Msg From Client\n");
    if (message.GetSubType() != kClientSubType) return false;
    const uint32_t type = message.GetType();
    for (const LearnedRequest& request : kLearnedRequests) {
        if (request.type == type) return RequestLearnedInfo(message, client, type) != kELMISuccess;
    }
    return false;
}

int ELMIProtocolHandler::RequestLearnedInfo(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                            const EmProto_eHal::EmProto_EClientID& client, uint32_t type)
{
    ConfigELMIServer* root = GetELMIServer();
    if (root == nullptr) return kELMINullPointer;
    EmProto_EComponentId path;
    try {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(message.GetData(), false);
        path = EmProto_DaemonKit::ReadPath(ar);
    } catch (const EmProto_ESerializeError&) {
        // No LMI named: answered as an unknown one.
        return kELMINullPointer;
    }
    const ConfigELMILmi* lmi = root->FindLmi(path);
    if (lmi == nullptr || !m_codec) return kELMINullPointer;
    for (const LearnedRequest& request : kLearnedRequests) {
        if (request.type == type) return (m_codec.Get()->*request.send)(*lmi, client, request.subCode);
    }
    return kELMINullPointer;
}

void ELMIProtocolHandler::HandleLearnedInfo(uint8_t subCode, const uint8_t* payload, std::size_t length)
{
    static constexpr int kSubtypes[] = {LmiLearnedInfoMessage::kSubtype, UniLearnedInfoMessage::kSubtype,
                                        EvcLearnedInfoMessage::kSubtype};
    if (subCode < OV_ELMI_SUB_LMI_LEARNED || subCode > OV_ELMI_SUB_EVC_LEARNED) return;
    const auto subtype = static_cast<uint32_t>(kSubtypes[subCode - OV_ELMI_SUB_LMI_LEARNED]);
    if (!EmProto_DaemonKit::RelayLearned(*this, payload, length, kLearnedAnswerType, subtype)) {
        TraceResult("HandleLearnedInfo (no client record)", kELMIBadMsgLength, kLevelResult);
    }
}

// --- trace level ---------------------------------------------------------------------------

int ELMIProtocolHandler::SetTraceLevel(EEventData& event)
{
    auto* data = dynamic_cast<EEventDataELMI*>(&event);
    if (data == nullptr || GetTrace() == nullptr || CurrentSendRecvThread() == nullptr ||
        data->GetKind() != EEventDataELMI::kSetTraceLevelEvent) {
        return 0;
    }
    static constexpr EmProto_DaemonKit::TraceLevelRules kRules{
        .ok = kELMISuccess, .resultLevel = kLevelResult, .text = [](int code) { return ELMIResultTexts().Text(code); },
        .announceLevel = 0};
    return EmProto_DaemonKit::PushTraceLevel(GetTrace(), data->GetArg(), kRules, [this](int level) {
        return m_codec ? m_codec.Get()->ConfigTrace(level) : static_cast<int>(kELMINullPointer);
    });
}

}  // namespace ELMI
