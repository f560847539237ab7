// The RIP descriptor: a root under the name "RIP" that the first table
// message makes, an in-process protocol (no daemon package, no global
// statistics) whose handler hears of a delete before the objects go and of
// every other command once it changed the tree, which changes under the
// root's lock.
#include "eRIPProtocol.h"

#include <utility>

#include "eCommandLog.h"
#include "eConfigEvent.h"
#include "eEngineDescriptor.h"
#include "eIPMaskedAddress.h"
#include "eInterfaceLinkCommands.h"
#include "ePort.h"
#include "eProtocolTableApply.h"
#include "eRIPMessage.h"
#include "eRIPProtocolHandler.h"
#include "eTlvRecord.h"
#include "eWireBytes.h"

namespace {

constexpr int kProtocolType = ERIPServer::kProtocolType;

// The host-configuration side of RIP: the port holder's owner, the handler
// family's row, the requirement collector, the link binder and the
// receive-filter record.
void DescribeHostSide(EHostProtocolFacts& host)
{
    using F = EHostFilterStep;
    EmProto_OwnerAndFamily<ERIPServer>(host, 8, 0, 0, {{F::kUdp, {EmProto_eHal::RIP::kPort}}},
                                       EHostProtocolFacts::kNoRunningState);
    host.collector = EmProto_Collector<ERIPServer>(&CollectRipInterfaceRequirements);
    host.reportOrder = 5;
    host.binders = {{CInterfaceRequirementsLink::kRip,
                     EmProto_Binder<ERIPServer>([](ERIPServer* root, int, const CInterfaceRequirementsLink& link,
                                                   EmProto_ECommandLog& log) {
                         BindRipRouter(root, link.ids, log, static_cast<uint32_t>(link.interfaceId));
                     })}};
    host.records = {{"CreateRIPIPv4Filter", "CreateRIPIPv4FilterReturn",
                     [](ETlvRecordReader&, std::vector<uint8_t>& reply, ProtocolConfig::Owner* owner) {
                         uint32_t filter = 0;
                         uint32_t mask = 0;
                         ComputeRipIPv4Filter(EmProto_OwnedRoot<ERIPServer>(owner), filter, mask);
                         AppendBigEndian32Value(reply, filter);
                         AppendBigEndian32Value(reply, mask);
                     }}};
}

}  // namespace

EProtocolDescriptor ERIPProtocolDescriptor()
{
    // Started whether enabled or not, and without global statistics.
    EProtocolStartRule start;
    start.startText = "Starting RIP Protocol Handler\n";
    start.startedText = "RIP Protocol Handler Started\n";
    start.startEvent = [](EProtocolRoot& root) {
        return EmProto_TableApply::StartEvent<EmProto_eHal::ConfigEventRIP>(EmProto_RootOf<ERIPServer>(&root));
    };
    return EmProto_EngineKit::Describe<ERIPServer>({
        .name = ERIPServer::TableName().GetName(),
        .startTexts = EmProto_EngineKit::StartTexts::kOwn,
        .start = std::move(start),
        .lazyRoot = true,
        .applyTable = [](EProtocolServer& server, EProtocolRoot& root,
                         const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch, const EmProto_EESData&) {
            ERIPServer* rip = EmProto_RootOf<ERIPServer>(&root);
            rip->SetApplyLock(&root.GetLock());
            rip->ApplyCommands(EmProto_TableApply::ReadCommands(kProtocolType, message), dispatch ? &server : nullptr);
            return 0;
        },
        .makeHandler = [](EPort* port, EmProto_EStatList*) -> EProtocolHandler* {
            return new EmProto_eHal::RIP::ProtocolHandler(port);
        },
        .engineStatNode = 4,
        .describeHost = &DescribeHostSide,
    });
}

void CollectRipInterfaceRequirements(const ERIPServer* root, CInterfaceRequirementsList& list)
{
    if (root == nullptr) return;
    const ERIPRouterList& routers = root->GetRouterList();
    for (auto it = routers.Begin(); it != routers.End(); ++it) {
        const ERIPRouter* router = routers.GetItem(it);
        if (router == nullptr || !router->IsEnabled()) continue;
        const EmProto_EIPMaskedAddress address = router->GetIPAddress();
        CInterfaceRequirements requirement;
        requirement.SetIPAddress(static_cast<const EmProto_EIPAddress&>(address));
        requirement.SetMaskLength(static_cast<int32_t>(address.GetPrefixLength()));
        requirement.SetConnected(true);
        EmProto_EComponentId path;
        router->GetComponentId(path);
        requirement.AddRipLink(path);
        AddInterfaceRequirement(list, requirement);
    }
}

int BindRipRouter(ERIPServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log, uint32_t interfaceId)
{
    if (root == nullptr || root->FindRouterByPath(path, ERIPServer::kMatchExact) == nullptr) return 0;
    return EmProto_LogAndApply(root, kProtocolType, MakeFieldCommand(path, {ERIPRouter::kFieldInterfaceId}, interfaceId),
                               log);
}

// It starts from the first enabled router's network with every mask bit
// set, the narrowest filter that still matches each address merged into it.
void ComputeRipIPv4Filter(const ERIPServer* root, uint32_t& filter, uint32_t& mask)
{
    filter = 0;
    mask = 0;
    if (root == nullptr) return;
    const ERIPRouterList& routers = root->GetRouterList();
    for (auto it = routers.Begin(); it != routers.End(); ++it) {
        const ERIPRouter* router = routers.GetItem(it);
        if (router == nullptr || !router->IsEnabled()) continue;
        const EmProto_EIPMaskedAddress address = router->GetInterfaceAddress();
        if (!address.IsIPv4()) continue;
        filter = EmProto_Wire::Load32(address.GetNetworkAddress().GetAddressBytes());
        mask = 0xFFFFFFFFu;
        root->ComputeIPv4Filter(filter, mask);
        return;
    }
}
