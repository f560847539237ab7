// The BGP descriptor: the daemon-backed protocol of "bgpd" ("c_bgpd" in CPF
// mode), started once its root is enabled and the port has its global
// statistics list; the handler hears of every command of a table message
// (of a removal before the tree loses the object), and the trace level as a
// plain level.
#include "eBGPProtocol.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "eBGPOvOSProtocolHandler.h"
#include "eConfigIPRouteRange.h"
#include "eDaemonDescriptor.h"
#include "eEventDataFamily.h"
#include "eHostProtocolFacts.h"
#include "eInterfaceLinkCommands.h"
#include "eProtocolTableApply.h"

namespace {

// A link request names a range and the interface it is to use: the
// command sets the range's list of interfaces with that one added, so that
// the request binds it (the list as it stands alone would change nothing).
void BindNeighborRange(EBGPServer* root, int type, const CInterfaceRequirementsLink& link, EmProto_ECommandLog& log)
{
    BindBgpNeighborRange(root, link.ids, log, static_cast<uint32_t>(link.interfaceId), type);
}

// The port holder's owner and the handler family's row: BGP statistics
// from 18, three of them; the sessions' TCP port.
void DescribeHostSide(EHostProtocolFacts& host)
{
    EmProto_OwnerAndFamily<EBGPServer>(host, 2, 18, 3, {{EHostFilterStep::kTcp, {EBGPServer::kTcpPort}}});
    host.collector = EmProto_Collector<EBGPServer>(&CollectBgpInterfaceRequirements);
    host.reportOrder = 1;
    host.binders = {{CInterfaceRequirementsLink::kBgp, EmProto_Binder<EBGPServer>(&BindNeighborRange)}};
    // The chunks the host moves, built or set, leave the neighbour ranges'
    // opaque route ranges out (the ranges archive them only while the
    // process-wide switch is on).
    host.chunkScope = [](const std::function<void()>& transfer) {
        EBGP::OpaqueRoutesOffScope off;
        transfer();
    };
}

}  // namespace

EProtocolDescriptor EBGPProtocolDescriptor()
{
    // The trace level comes as a plain level.
    EProtocolDescriptor d = EmProto_DaemonKit::Describe<EBGPServer, EmProto_eHal::ConfigEventBGP, EEventDataSetTrace,
                                                        EBGP::OvOSProtocolHandler, EmProto_DaemonKit::None>(
        {.name = EmProto_eHal::EProtocolName::BGP().GetName(),
         .statGroupType = 1,
         .daemon = "bgpd",
         .cpfDaemon = "c_bgpd",
         .startText = "Starting BGP Protocol Handler\n",
         .disabledText = "BGP Protocol Handler not started because it's not enabled\n",
         .statsText = "BGP Protocol Handler could not be started since global stats don't exist\n",
         .resetsWithServer = true,
         .globalStatsOrder = 2});
    d.start.startedText = "BGP Protocol Handler Started\n";
    DescribeHostSide(d.host);
    return d;
}

// One requirement per peer of every enabled range whose interface comes from
// the port's table (a reference of the default kind): the peers' addresses
// step by one from the range's local address (an IPv4 one gives way to the
// interface's), each on a connected /24 or /64 whose IPv4 gateway is the
// interface's, or the local address where the interface has none.
void CollectBgpInterfaceRequirements(const EBGPServer* root, CInterfaceRequirementsList& list)
{
    if (root == nullptr) return;
    using EmProto_eHal::EmProto_ConfigIPRouteRange;
    const EBGPServer::NeighborRanges& ranges = root->GetNeighborRanges();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        const EBGP::ConfigNeighborRange* range = ranges.GetItem(it);
        if (range == nullptr || !range->IsEnabled() || !range->GetInterfaceReference().IsDefaultKind()) continue;
        const EmProto_EIPAddress local = range->GetEffectiveLocalAddress();
        EmProto_EIPAddress gateway;
        if (!range->GetInterfaceGateway(gateway) || gateway.IsUnset()) gateway = local;
        const uint32_t count = range->GetNumberOfPeers();
        std::unique_ptr<EmProto_ConfigIPRouteRange> peers;
        if (local.IsIPv4()) {
            peers = std::make_unique<EmProto_eHal::EmProto_ConfigIPv4RouteRange>(local, 32, 32, 1, count);
        } else if (local.IsIPv6()) {
            peers = std::make_unique<EmProto_eHal::EmProto_ConfigIPv6RouteRange>(local, 128, 128, 1, count);
        } else {
            continue;
        }
        const int32_t maskLength = local.IsIPv4() ? 24 : 64;
        EmProto_EComponentId path;
        range->GetIDPath(path);
        for (uint32_t i = 0; i < count; ++i) {
            EmProto_EIPAddress address;
            unsigned length = 0;
            if (!peers->GetRoute(i, address, length)) continue;
            CInterfaceRequirements requirement;
            requirement.SetIPAddress(address);
            requirement.SetMaskLength(maskLength);
            requirement.SetConnected(true);
            requirement.SetIPv4ConnectedIP(gateway);
            requirement.AddBgpLink(path, i);
            AddInterfaceRequirement(list, requirement);
        }
    }
}

int BindBgpNeighborRange(EBGPServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log,
                         uint32_t interfaceId, int protocolType)
{
    const EBGP::ConfigNeighborRange* range = root != nullptr ? root->FindNeighborRange(path, true) : nullptr;
    if (range == nullptr) return 0;
    std::vector<uint32_t> ids = range->GetInterfaceReference().GetIds();
    if (std::find(ids.begin(), ids.end(), interfaceId) == ids.end()) ids.push_back(interfaceId);
    const ESingleCommand command = MakeFieldListCommand(path, {EBGP::ConfigNeighborRange::kFieldInterfaceIds}, ids);
    return EmProto_LogAndApply(root, protocolType, command, log);
}
