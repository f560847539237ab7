// The IGMPv3 and MLD descriptors: roots made with the port's protocol
// server and given its interface table, their commands applied in order
// (a remove told to a running handler before the objects go, every other
// command once it changed the tree), started once enabled and when their
// global statistics exist. IGMPv3 runs in the host process; MLD's handler
// drives mldd.
#include "eMCGMProtocol.h"

#include <memory>
#include <utility>
#include <vector>

#include "eEngineDescriptor.h"
#include "eEventDataFamily.h"
#include "eIgmpServerRecord.h"
#include "eInterfaceLinkCommands.h"
#include "eProtocolTableApply.h"

namespace {

constexpr uint16_t kIpProtocolIgmp = 2;     // RFC 3376 section 4
constexpr uint16_t kIpProtocolIcmpv6 = 58;  // MLD messages are ICMPv6 (RFC 3810 section 5)

// The checks of EnableIgmpObject.
enum IgmpCheck : int {
    kIgmpCheckPassed = 0,
    kIgmpInterfaceTaken = 1,
    kIgmpLastGroupNotMulticast = 2,
    kIgmpFirstGroupNotMulticast = 4,
};

EProtocolPackages McgmPackages(const char* name, const char* cpfName)
{
    EProtocolPackages packages;
    packages.load = name;
    packages.loadCpf = cpfName;
    packages.remove = name;
    packages.removeCpf = cpfName;
    return packages;
}

// What the IGMPv3 and MLD descriptors share: the root's table name, an
// applier through which the root takes a table message's commands in order
// itself, and the trace-level and statistics-clear events of `TraceEvent`.
template <class Root, class TraceEvent>
EProtocolDescriptor McgmDescribe(EmProto_EngineKit::EngineRow row)
{
    row.name = Root::TableName().GetName();
    row.applyTable = [](EProtocolServer& server, EProtocolRoot& root,
                        const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch, const EmProto_EESData&) {
        if (Root* typed = EmProto_RootOf<Root>(&root)) {
            typed->ApplyCommands(EmProto_TableApply::ReadCommands(Root::kProtocolType, message),
                                 dispatch ? &server : nullptr, typed->GetTableName());
        }
        return 0;
    };
    row.makeEvent = [](uint32_t argument, int kind) -> std::unique_ptr<EEventData> {
        return std::make_unique<TraceEvent>(argument, kind);
    };
    return EmProto_EngineKit::Describe<Root>(std::move(row));
}

void DescribeIgmpHostSide(EHostProtocolFacts& host)
{
    EmProto_OwnerAndFamily<EIGMPv3Server>(host, 9, 42, 2, {{EHostFilterStep::kIp, {kIpProtocolIgmp}}});
    host.collector = EmProto_Collector<EIGMPv3Server>(&CollectIgmpInterfaceRequirements);
    host.multicastReport = true;
    auto bind = [](EIGMPv3Server* root, int, const CInterfaceRequirementsLink& link, EmProto_ECommandLog& log) {
        BindIgmpHost(root, link.ids, log, static_cast<uint32_t>(link.interfaceId));
    };
    host.binders = {{CInterfaceRequirementsLink::kIgmp, EmProto_Binder<EIGMPv3Server>(bind)}};
    // The host asks for the port's IGMPv3 settings: the answer holds the
    // root's record, and stays empty on a port that holds no root.
    host.records = {{"GetIGMPServer", "GetIGMPServerReturn",
                     [](ETlvRecordReader&, std::vector<uint8_t>& reply, ProtocolConfig::Owner* owner) {
                         if (const EIGMPv3Server* root = EmProto_OwnedRoot<EIGMPv3Server>(owner)) {
                             WriteIgmpServerRecord(reply, *root);
                         }
                     }}};
    host.hostRunsWithoutPortCpu = true;
}

void DescribeMldHostSide(EHostProtocolFacts& host)
{
    EmProto_OwnerAndFamily<EMLDServer>(host, 10, 44, 2, {{EHostFilterStep::kIp, {kIpProtocolIcmpv6}}},
                                       EHostProtocolFacts::kNoRequirementRecord);
}

}  // namespace

EProtocolDescriptor EIGMPProtocolDescriptor()
{
    return McgmDescribe<EIGMPv3Server, EEventDataIGMP>({
        .statGroupType = 8,
        .packages = McgmPackages("igmpd", "c_igmpd"),
        .clearStatisticsOrder = 2,
        .globalStatsOrder = 8,
        .globalEventStats = {42, 43},
        .describeHost = &DescribeIgmpHostSide,
    });
}

EProtocolDescriptor EMLDConfigDescriptor()
{
    return McgmDescribe<EMLDServer, EEventDataMLD>({
        .statGroupType = 10,
        .packages = McgmPackages("mldd", "c_mldd"),
        .clearStatisticsOrder = 4,
        .globalStatsOrder = 9,
        .globalEventStats = {44, 45},
        .describeHost = &DescribeMldHostSide,
    });
}

void CollectIgmpInterfaceRequirements(const EIGMPv3Server* root, CInterfaceRequirementsList& list)
{
    if (root == nullptr) return;
    const EMCGMHostList& hosts = root->GetHostList();
    for (auto it = hosts.Begin(); it != hosts.End(); ++it) {
        const auto* host = dynamic_cast<const EIGMPv3Host*>(hosts.GetItem(it));
        if (host == nullptr || host->GetAddress().IsUnset()) continue;
        CInterfaceRequirements requirement;
        requirement.SetIPAddress(host->GetAddress());
        EmProto_EComponentId path;
        host->GetIDPath(path);
        requirement.AddIgmpLink(path);
        AddInterfaceRequirement(list, requirement);
    }
}

int BindIgmpHost(EIGMPv3Server* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log,
                 uint32_t interfaceId)
{
    if (root == nullptr || root->FindHost(path, EMCGMServer::kMatchExact) == nullptr) return 0;
    const int result =
        EmProto_LogAndApply(root, EIGMPv3Server::kProtocolType,
                            MakeFieldCommand(path, {0, EMCGMHost::kFieldInterfaceId}, interfaceId), log);
    if (!root->IsInterfaceUnique(path)) {
        EmProto_LogAndApply(root, EIGMPv3Server::kProtocolType, MakeStateCommand(path, EMCGMServer::kCommandDisable),
                            log);
    }
    EnableIgmpObject(root, path, log);
    return result;
}

int EnableIgmpObject(EIGMPv3Server* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log)
{
    if (root == nullptr) return kIgmpCheckPassed;
    EIGMPv3Host* host = root->FindHost(path, EMCGMServer::kMatchExact);
    EIGMPv3GroupRange* range = host == nullptr ? root->FindGroupRange(path, EMCGMServer::kMatchExact) : nullptr;
    int check = kIgmpCheckPassed;
    if (host != nullptr) {
        check = root->IsInterfaceUnique(path) ? kIgmpCheckPassed : kIgmpInterfaceTaken;
    } else if (range != nullptr) {
        check = !range->IsGroupFromMulticast()  ? kIgmpFirstGroupNotMulticast
                : !range->IsLastGroupMulticast() ? kIgmpLastGroupNotMulticast
                                                 : kIgmpCheckPassed;
    }
    if (check != kIgmpCheckPassed) return check;
    if (EmProto_LogAndApply(root, EIGMPv3Server::kProtocolType, MakeStateCommand(path, EMCGMServer::kCommandEnable),
                            log) == 0) {
        return check;
    }
    // The ranges were waiting for their host's interface; the flags change
    // in place and are not logged.
    if (host != nullptr) {
        EMCGMGroupRangeList& ranges = host->GetGroupRangeList();
        for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
            if (auto* igmp = dynamic_cast<EIGMPv3GroupRange*>(ranges.GetItem(it))) igmp->SetUpdateRequired(false);
        }
    } else if (range != nullptr) {
        range->SetUpdateRequired(false);
    }
    return check;
}
