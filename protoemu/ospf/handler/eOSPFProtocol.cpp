// The OSPFv2 descriptor: a link-state root under the name "OSPF", started
// as an in-process engine (no daemon package) once enabled and given its
// global statistics.
#include "eOSPFProtocol.h"

#include "eConfigEvent.h"
#include "eEngineDescriptor.h"
#include "eLSInterfaceRequirements.h"
#include "eOSPFInterface.h"
#include "eOSPFProtocolHandler.h"
#include "eProtocolTableApply.h"
#include "eStatRegistration.h"

namespace {

constexpr int kProtocolType = EOSPFServer::kProtocolType;
constexpr int kStatGroupType = 3;
// OSPFv2 and OSPFv3 alike.
constexpr uint16_t kIpProtocolOspf = 89;

// The host-configuration side of OSPFv2: the port holder's owner, the
// handler family's row, the requirement collector and the link binder.
void DescribeHostSide(EHostProtocolFacts& host)
{
    using F = EHostFilterStep;
    EmProto_OwnerAndFamily<EOSPFServer>(host, 5, 21, 3, {{F::kIp, {kIpProtocolOspf}}}, EHostProtocolFacts::kNoTrait,
                                        "OSPF3");
    host.collector = EmProto_Collector<EOSPFServer>(&CollectOspfInterfaceRequirements);
    host.reportOrder = 4;
    host.binders = {{CInterfaceRequirementsLink::kOspf,
                     EmProto_Binder<EOSPFServer>([](EOSPFServer* root, int, const CInterfaceRequirementsLink& link,
                                                    EmProto_ECommandLog& log) {
                         BindOspfInterface(root, link.ids, log, static_cast<uint32_t>(link.interfaceId));
                     })}};
}

}  // namespace

EProtocolDescriptor EOSPFProtocolDescriptor()
{
    const std::string name = EOSPFProtocolHandler::kProtocolName;
    return EmProto_EngineKit::Describe<EOSPFServer>({
        .name = name,
        .statGroupType = kStatGroupType,
        .applyTable = [name](EProtocolServer& server, EProtocolRoot& root,
                             const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch,
                             const EmProto_EESData& request) {
            EmProto_TableApply::LinkState<EmProto_eHal::ConfigEventLS>(
                server, message, kProtocolType, EmProto_RootOf<EOSPFServer>(&root), root.GetLock(), name, dispatch,
                false, request);
            return 0;
        },
        .makeHandler = [](EPort* port, EmProto_EStatList* stats) -> EProtocolHandler* {
            return new EOSPFProtocolHandler(port, stats);
        },
        .engineStatNode = 2,
        .globalStatsOrder = 3,
        .cpfEventLog = true,
        .statPathGroup = {kStatGroupOSPF, 47, 1},
        .describeHost = &DescribeHostSide,
    });
}

void CollectOspfInterfaceRequirements(EOSPFServer* root, CInterfaceRequirementsList& list)
{
    if (root == nullptr) return;
    EmProto_ForEachLSInterface<EOSPFInterfaceList, EOSPFInterface>(*root, [&](EOSPFInterface& item) {
        if (!item.IsConnected() || !item.IsEnabled()) return;
        CInterfaceRequirements requirement = EmProto_LSInterfaceRequirement(item);
        requirement.SetMTU(item.GetMTU());
        EmProto_EComponentId path;
        item.GetComponentId(path);
        requirement.AddOspfLink(path);
        AddInterfaceRequirement(list, requirement);
    });
}

int BindOspfInterface(ELSServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log, uint32_t interfaceId)
{
    return EmProto_BindLSInterface(root, kProtocolType, path, log, interfaceId);
}

EmProto_ELock& GetOSPFLock(EProtocolServer& server)
{
    if (EProtocolRoot* root = server.FindRoot("OSPF")) {
        return root->GetLock();
    }
    // No OSPF root: the lock guards nothing.
    static EmProto_ELock unused;
    return unused;
}
