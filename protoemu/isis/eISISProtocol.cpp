// The IS-IS descriptor: a link-state root under the name "ISIS" whose table
// commands a remove reaches the handler before the root applies it. The
// protocol has no handler of the library yet: a start that passes the
// enabled and statistics checks finds no handler to make.
#include "eISISProtocol.h"

#include "eConfigEvent.h"
#include "eEngineDescriptor.h"
#include "eLSInterfaceRequirements.h"
#include "eProtocolTableApply.h"
#include "eStatRegistration.h"

namespace {

constexpr const char* kName = "ISIS";
constexpr int kProtocolType = EISISServer::kProtocolType;
constexpr int kStatGroupType = 4;
// What a table message of the IS-IS root answers.
constexpr int kTableApplied = 1;
// IS-IS PDUs ride on this EtherType.
constexpr uint16_t kEtherTypeIsis = 0x8870;

// The host-configuration side of IS-IS: the port holder's owner, the
// handler family's row, the requirement collector and the link binder.
void DescribeHostSide(EHostProtocolFacts& host)
{
    using F = EHostFilterStep;
    // The switch first, on start and on stop alike.
    EmProto_OwnerAndFamily<EISISServer>(host, 3, 0, 18, {{F::kIsisSwitch, {}}, {F::kMac, {kEtherTypeIsis}}});
    host.collector = EmProto_Collector<EISISServer>(&CollectIsisInterfaceRequirements);
    host.reportOrder = 3;
    host.binders = {{CInterfaceRequirementsLink::kIsis,
                     EmProto_Binder<EISISServer>([](EISISServer* root, int, const CInterfaceRequirementsLink& link,
                                                    EmProto_ECommandLog& log) {
                         BindIsisInterface(root, link.ids, log, static_cast<uint32_t>(link.interfaceId));
                     })}};
}

}  // namespace

EProtocolDescriptor EISISProtocolDescriptor()
{
    return EmProto_EngineKit::Describe<EISISServer>({
        .name = kName,
        .statGroupType = kStatGroupType,
        .applyTable = [](EProtocolServer& server, EProtocolRoot& root,
                         const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch,
                         const EmProto_EESData& request) {
            EmProto_TableApply::LinkState<EmProto_eHal::ConfigEventLS>(
                server, message, kProtocolType, EmProto_RootOf<EISISServer>(&root), root.GetLock(), kName, dispatch,
                true, request);
            return kTableApplied;
        },
        .engineStatNode = 1,
        .globalStatsOrder = 1,
        .cpfEventLog = true,
        .statPathGroup = {kStatGroupISIS, 52, 2},
        .describeHost = &DescribeHostSide,
    });
}

void CollectIsisInterfaceRequirements(EISISServer* root, CInterfaceRequirementsList& list)
{
    if (root == nullptr) return;
    // Every IS-IS interface is a link-state interface; one already bound to
    // an item needs nothing.
    EmProto_ForEachLSInterface<ELSInterfaceList, ELSInterface>(*root, [&](ELSInterface& item) {
        if (!item.IsConnected() || !item.IsEnabled() || item.GetInterfaceItemId() != 0) return;
        CInterfaceRequirements requirement = EmProto_LSInterfaceRequirement(item);
        EmProto_EComponentId path;
        item.GetComponentId(path);
        requirement.AddIsisLink(path);
        AddInterfaceRequirement(list, requirement);
    });
}

int BindIsisInterface(ELSServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log, uint32_t interfaceId)
{
    return EmProto_BindLSInterface(root, kProtocolType, path, log, interfaceId);
}

EmProto_ELock& GetISISLock(EProtocolServer& server)
{
    if (EProtocolRoot* root = server.FindRoot(kName)) {
        return root->GetLock();
    }
    // No IS-IS root: the lock guards nothing.
    static EmProto_ELock unused;
    return unused;
}
