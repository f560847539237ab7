#include "eLDPProtocolHandler.h"

#include "eDaemonLabelKinds.h"
#include "eDaemonTrace.h"
#include "eDynamicLabelChangePSWrapper.h"
#include "eEventDataFamily.h"
#include "eLDPProtocol.h"
#include "eLDPServer.h"
#include "ePort.h"
#include "eTrace.h"

namespace {

constexpr int kTraceErrors = 1;
constexpr int kTraceStartFailure = 2;
constexpr int kTraceLifecycle = 5;

// The port settings the root asks for at start, after the trace level: the
// sub-type, whether the root's setting sends it, the failure text and the
// texts written when it is sent or not needed.
struct PortSetting {
    uint8_t subType;
    bool (*sends)(const ELDPServer&);
    const char* failure;
    const char* sent;
    const char* notSent;
};

const PortSetting kPortSettings[] = {
    {kLdpPortDiscardSelfAdvertisedFecs, [](const ELDPServer& r) { return r.GetDiscardSelfAdvertisedFecs(); },
     "Unable to Enable Discard Self Advertised FECs\n",
     "Will Discard IPv4 Learned FECs received on an Interface if it matches any of the IPv4 FEC Range configured for "
     "the attached Router\n",
     "Will Retain all Learned IPv4 FECs (Including Learned FECs matching Configured IPv4 FEC Ranges) for this run\n"},
    {kLdpPortHelloJitterOff, [](const ELDPServer& r) { return !r.GetHelloJitter(); },
     "Unable to turn off port hello jitter\n", "LDP Hello Jitter is disabled for this port\n",
     "LDP Hello Jitter is enabled for this port\n"},
    {kLdpPortLabelExchangeOff, [](const ELDPServer& r) { return !r.GetLabelExchange(); },
     "Unable to disable Label Exchange\n", "Label Exchange is disabled for this port\n", nullptr},
    {kLdpPortLabelsForOam, [](const ELDPServer& r) { return r.GetUseLabelsForOam(); },
     "Unable to enable Use Labels for MPLS OAM\n", "Use Labels for MPLS OAM is enabled for this port\n", nullptr},
    {kLdpPortMulticast, [](const ELDPServer&) { return true; }, "Unable to send mLDP port parameters\n", nullptr,
     nullptr},
};

// The pairs a CPF port registers with its dynamic-label-change container.
constexpr EmProto_DaemonKit::LabelKind kLabelChangePairs[] = {{4, 5}, {2, 9}, {3, 13}};

}  // namespace

ELDPServer* ELDPProtocolHandler::GetLDPServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? ::GetLDPServer(port->GetProtocolServer()) : nullptr;
}

bool ELDPProtocolHandler::IsAtmPort() const
{
    const EPort* port = GetPort();
    return port != nullptr && port->GetPortType() == kAtmPortType;
}

void ELDPProtocolHandler::SetStat(uint32_t statId, uint32_t value)
{
    if (EmProto_EStatList* stats = GetStatList()) stats->SetStat(static_cast<int32_t>(statId), static_cast<int32_t>(value));
}

// --- start and stop --------------------------------------------------------------------

bool ELDPProtocolHandler::Push()
{
    const int pushed = SendRunningConfigs(GetLDPServer());
    if (pushed != 0) Trace(kTraceErrors, "Error Sending Running Configs to LDP Daemon\n");
    // The daemon holds the port settings but no configuration: the port
    // leaves (the last one restarts the daemon) and stays stopped.
    if (pushed == kPushCut) return false;
    if (EPort* port = GetPort(); port != nullptr && port->IsCPFMode()) {
        EmProto_DaemonKit::RegisterLabelKinds(GetDynamicLabelChangeContainer(), kLabelChangePairs);
    }
    return true;
}

void ELDPProtocolHandler::Stop()
{
    if (ELDPServer* root = GetLDPServer()) root->ClearEnableStates();
    ELDPHandlerKit::Stop();
}

int ELDPProtocolHandler::SendRunningConfigs(ELDPServer* root)
{
    ELDPOvOSSendRecvThread* codec = m_codec.Get();
    if (root == nullptr || codec == nullptr) return -1;
    codec->OvOSSendPortParams(kLdpPortConfigStart);
    if (!SetDaemonTraceLevel()) {
        Trace(kTraceStartFailure, "Unable to set up Traces in OvOS ldpd\n");
        return kPushCut;
    }
    for (const PortSetting& setting : kPortSettings) {
        if (setting.sends(*root)) {
            const int sent = codec->OvOSSendPortParams(setting.subType);
            if (sent != 0) {
                Trace(kTraceStartFailure, setting.failure);
                return sent;
            }
            if (setting.sent != nullptr) Trace(kTraceLifecycle, setting.sent);
        } else if (setting.notSent != nullptr) {
            Trace(kTraceLifecycle, setting.notSent);
        }
    }
    const int added = AddRouters(root);
    if (added != 0) Trace(kTraceStartFailure, "Unable to Add Routers to OvOS\n");
    return added;
}

int ELDPProtocolHandler::AddRouters(ELDPServer* root)
{
    if (root == nullptr || !m_codec) return 0;
    const ELDPOvOSSendRecvThread::PushScope scope(m_codec.Get());
    // AddRouter's own checks, made once for the walk: whether the port has
    // its LDP root (a look-up by name), and the codec, asked above.
    const bool served = GetLDPServer() != nullptr;
    ELDPServer::RouterList& routers = root->GetRouters();
    for (auto r = routers.Begin(); r != routers.End(); ++r) {
        ELDPRouter* router = routers.GetItem(r);
        if (router == nullptr || !router->IsEnabled()) continue;
        const int result = served ? EnableRouter(router, true) : kNullObject;
        if (result != 0) {
            EmProto_EComponentId path;
            router->GetIDPath(path);
            Trace(kTraceStartFailure,
                  ("Unable to Configure Router to OvOS for Router " + path.ToString() + "\n").c_str());
            return result;
        }
    }
    return 0;
}

bool ELDPProtocolHandler::SetDaemonTraceLevel()
{
    EmProto_ETrace* trace = GetTrace();
    ELDPOvOSSendRecvThread* codec = m_codec.Get();
    if (trace == nullptr || codec == nullptr) return true;
    return codec->OvOSSendTraceLevel(static_cast<uint8_t>(EmProto_DaemonTrace::PickLevel(trace))) == 0;
}

// --- trace levels ----------------------------------------------------

int ELDPProtocolHandler::SetTraceLevel(EEventData& event)
{
    const auto asked = EmProto_DaemonKit::AskedTraceLevel<EEventDataLDP>(event);
    ELDPOvOSSendRecvThread* codec = m_codec.Get();
    if (!asked || GetTrace() == nullptr || codec == nullptr) return 0;
    codec->OvOSSendTraceLevel(static_cast<uint8_t>(asked->asked));
    EmProto_DaemonKit::AnnounceTraceLevel(GetTrace(), asked->asked);
    return 1;
}

CPFMessaging* ELDPProtocolHandler::GetCPFMessaging() const
{
    EPort* port = GetPort();
    return port != nullptr ? port->GetCPFMessaging() : nullptr;
}
