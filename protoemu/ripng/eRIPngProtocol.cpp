// The RIPng descriptor: the daemon-backed protocol of "ripngd", started
// once enabled, with no global statistics and no start-up event (the
// handler sends the whole configuration itself when it starts). Its
// handler hears of a remove before the objects go and of every other
// command once it changed the tree.
#include "eRIPngProtocol.h"

#include "eDaemonDescriptor.h"
#include "eEventDataFamily.h"
#include "eInterfaceLinkCommands.h"
#include "eProtocolTableApply.h"
#include "eRIPngProtocolHandler.h"

namespace {

constexpr int kRipngProtocolType = ERIPngServer::kProtocolType;

// The host-configuration side of RIPng: the port holder's owner, the
// handler family's row, the requirement collector and the link binder.
void DescribeHostSide(EHostProtocolFacts& host)
{
    using F = EHostFilterStep;
    EmProto_OwnerAndFamily<ERIPngServer>(host, 7, 0, 0, {{F::kUdp, {ERIPngProtocolHandler::kUdpPort}}},
                                         EHostProtocolFacts::kNoRunningState);
    host.collector = EmProto_Collector<ERIPngServer>(&CollectRipngInterfaceRequirements);
    host.reportOrder = 7;
    host.binders = {{CInterfaceRequirementsLink::kRipng,
                     EmProto_Binder<ERIPngServer>([](ERIPngServer* root, int, const CInterfaceRequirementsLink& link,
                                                     EmProto_ECommandLog& log) {
                         BindRipngInterface(root, link.ids, log, static_cast<uint32_t>(link.interfaceId));
                     })}};
}

}  // namespace

EProtocolDescriptor ERIPngProtocolDescriptor()
{
    // The handler sends the whole configuration itself when it starts.
    EProtocolDescriptor d = EmProto_DaemonKit::Describe<ERIPngServer, EmProto_DaemonKit::None, EEventDataRIPng,
                                                        ERIPngProtocolHandler>(
        {.name = ERIPngServer::TableName().GetName(),
         .daemon = ERIPngProtocolHandler::kDaemonName,
         .startText = "Starting RIPng Protocol Handler\n",
         .disabledText = "RIPng Protocol Handler not started because it's not enabled\n",
         .stats = EProtocolStartRule::Stats::kNone,
         .passStats = false,
         .apply = EmProto_DaemonKit::Apply::kOwn});
    d.applyTable = [](EProtocolServer& server, EProtocolRoot& root, const EmProto_eHal::EmProto_ETableMessage& message,
                      bool dispatch, const EmProto_EESData&) {
        EmProto_RootOf<ERIPngServer>(&root)->ApplyCommands(
            EmProto_TableApply::ReadCommands(kRipngProtocolType, message), dispatch ? &server : nullptr);
        return 0;
    };
    DescribeHostSide(d.host);
    return d;
}

void CollectRipngInterfaceRequirements(const ERIPngServer* root, CInterfaceRequirementsList& list)
{
    if (root == nullptr) return;
    const ERIPngRouterList& routers = root->GetRouterList();
    for (auto r = routers.Begin(); r != routers.End(); ++r) {
        const ERIPngRouter* router = routers.GetItem(r);
        if (router == nullptr) continue;
        const ERIPngInterfaceList& interfaces = router->GetInterfaceList();
        for (auto i = interfaces.Begin(); i != interfaces.End(); ++i) {
            const ERIPngInterface* iface = interfaces.GetItem(i);
            if (iface == nullptr || !iface->IsEnabled()) continue;
            CInterfaceRequirements requirement;
            requirement.SetConnected(true);
            EmProto_EComponentId path;
            iface->GetComponentId(path);
            requirement.AddRipngLink(path);
            AddInterfaceRequirement(list, requirement);
        }
    }
}

// Two enabled interfaces of one router cannot run on one item of the
// interface table: an interface whose new item another one holds (or that
// is not found) is disabled.
int BindRipngInterface(ERIPngServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log,
                       uint32_t interfaceId)
{
    if (root == nullptr || root->FindInterfaceByPath(path, ERIPngServer::kMatchExact) == nullptr) return 0;
    const int result = EmProto_LogAndApply(
        root, kRipngProtocolType, MakeFieldCommand(path, {ERIPngInterface::kFieldInterfaceId}, interfaceId), log);
    if (root->HasInterfaceConflict(path) != 0) {
        EmProto_LogAndApply(root, kRipngProtocolType, MakeStateCommand(path, ERIPngServer::kCommandDisable), log);
    }
    return result;
}
