// The LDP descriptor: the daemon-backed protocol of "ldpd" ("c_ldpd" in CPF
// mode), started once enabled and when its global statistics exist. One
// event serves a table message: its handler hears of a remove before the
// objects go and of every other command once it changed the tree.
#include "eLDPProtocol.h"

#include "eDaemonDescriptor.h"
#include "eEventDataFamily.h"
#include "eInterfaceLinkCommands.h"
#include "eLDPConfigEvent.h"
#include "eProtocolTableApply.h"

namespace {

constexpr int kProtocolType = ELDPServer::kProtocolType;

// The host-configuration side of LDP: the port holder's owner, the handler
// family's row with discovery over UDP and sessions over TCP (RFC 5036),
// the requirement collector and the link binder.
void DescribeHostSide(EHostProtocolFacts& host)
{
    using F = EHostFilterStep;
    EmProto_OwnerAndFamily<ELDPServer>(host, 6, 31, 4, {{F::kUdp, {ELDPServer::kPort}}, {F::kTcp, {ELDPServer::kPort}}});
    host.collector = EmProto_Collector<ELDPServer>(&CollectLdpInterfaceRequirements);
    host.reportOrder = 6;
    host.binders = {{CInterfaceRequirementsLink::kLdp,
                     EmProto_Binder<ELDPServer>([](ELDPServer* root, int, const CInterfaceRequirementsLink& link,
                                                   EmProto_ECommandLog& log) {
                         BindLdpInterface(root, link.ids, log, static_cast<uint32_t>(link.interfaceId));
                     })}};
}

}  // namespace

EProtocolDescriptor ELDPProtocolDescriptor()
{
    // The handler comes from the handler library, which registers it.
    EProtocolDescriptor d = EmProto_DaemonKit::Describe<ELDPServer, EmProto_eHal::ConfigEventLDP, EEventDataLDP,
                                                        EmProto_DaemonKit::None, EmProto_DaemonKit::None>(
        {.name = ELDPServer::TableName().GetName(),
         .statGroupType = 6,
         .daemon = "ldpd",
         .cpfDaemon = "c_ldpd",
         .startText = "Starting LDP Protocol Handler\n",
         .disabledText = "LDP Protocol Handler not started because it's not enabled\n",
         .statsText = "LDP Protocol Handler could not be started since global stats don't exist\n",
         .globalStatsOrder = 5});
    DescribeHostSide(d.host);
    return d;
}

void CollectLdpInterfaceRequirements(const ELDPServer* root, CInterfaceRequirementsList& list)
{
    if (root == nullptr) return;
    const ELDPServer::RouterList& routers = root->GetRouters();
    for (auto r = routers.Begin(); r != routers.End(); ++r) {
        const ELDPRouter* router = routers.GetItem(r);
        if (router == nullptr) continue;
        const ELDPRouter::InterfaceList& interfaces = router->GetInterfaces();
        for (auto i = interfaces.Begin(); i != interfaces.End(); ++i) {
            const ELDPInterface* iface = interfaces.GetItem(i);
            if (iface == nullptr) continue;
            const int32_t mode = iface->GetDiscoveryMode();
            // Extended discovery reaches its peers over a routed path.
            const bool targeted = mode == ELDPInterface::kDiscoveryExtended || mode == ELDPInterface::kDiscoveryExtendedOnly;
            CInterfaceRequirements requirement;
            requirement.SetIPAddress(iface->GetAddress());
            requirement.SetMaskLength(static_cast<int32_t>(iface->GetPrefixLength()));
            requirement.SetConnected(!(iface->IsEnabled() && targeted));
            EmProto_EComponentId path;
            iface->GetIDPath(path);
            requirement.AddLdpLink(path);
            AddInterfaceRequirement(list, requirement);
        }
    }
}

int BindLdpInterface(ELDPServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log,
                     uint32_t interfaceId)
{
    if (root == nullptr || root->GetInterface(path, ELDPServer::kMatchExact) == nullptr) return 0;
    return EmProto_LogAndApply(root, kProtocolType,
                               MakeFieldCommand(path, {ELDPInterface::kFieldInterfaceId}, interfaceId), log);
}
