// The BGP descriptor: the daemon-backed protocol of "bgpd" ("c_bgpd" in CPF
// mode), started once its root is enabled and the port has its global
// statistics list; the handler hears of every command of a table message
// (of a removal before the tree loses the object), and the trace level as a
// plain level.
#include "eBGPProtocol.h"

#include "eBGPOvOSProtocolHandler.h"
#include "eEventDataFamily.h"
#include "eHostProtocolFacts.h"
#include "eInterfaceLinkCommands.h"
#include "eProtocolTableApply.h"

namespace {

constexpr const char* kDaemonName = "bgpd";
constexpr const char* kCpfDaemonName = "c_bgpd";
constexpr int kStatGroupType = 1;
constexpr int kGlobalStatsOrder = 2;
constexpr int kTableApplied = 0;
constexpr uint16_t kTcpBgp = 179;  // RFC 4271 section 8.2.1

// The interface requirements of the ranges come with the handler; the
// root adds none of its own yet.
void CollectBgpInterfaceRequirements(const EBGPServer*, CInterfaceRequirementsList&) {}

// The port holder's owner and the handler family's row: BGP statistics
// from 18, three of them; TCP port 179.
void DescribeHostSide(EHostProtocolFacts& host)
{
    EmProto_OwnerAndFamily<EBGPServer>(host, 2, 18, 3, {{EHostFilterStep::kTcp, {kTcpBgp}}});
    host.collector = EmProto_Collector<EBGPServer>(&CollectBgpInterfaceRequirements);
    host.reportOrder = 1;
    // The command carries the range's current interface list.
    host.binders = {{CInterfaceRequirementsLink::kBgp,
                     [](ProtocolConfig::Owner&, const CInterfaceRequirementsLink&, EmProto_ECommandLog&) {}}};
}

}  // namespace

EProtocolDescriptor EBGPProtocolDescriptor()
{
    EProtocolDescriptor d;
    const std::string name = EmProto_eHal::EProtocolName::BGP().GetName();
    d.name = name;
    d.protocolType = EBGPServer::kProtocolType;
    d.statGroupType = kStatGroupType;
    d.packages.load = kDaemonName;
    d.packages.loadCpf = kCpfDaemonName;
    d.packages.remove = kDaemonName;
    d.packages.removeCpf = kCpfDaemonName;
    d.startable = true;
    d.start.startText = "Starting BGP Protocol Handler\n";
    d.start.disabledText = "BGP Protocol Handler not started because it's not enabled\n";
    d.start.statsText = "BGP Protocol Handler could not be started since global stats don't exist\n";
    d.start.startedText = "BGP Protocol Handler Started\n";
    d.start.stats = EProtocolStartRule::Stats::kRequired;
    d.start.passStats = true;
    d.makeRoot = [] { return EmProto_MakeRoot<EBGPServer>(); };
    d.keepsInterfaceTable = true;
    d.resetsWithServer = true;
    d.applyTable = [name](EProtocolServer& server, EProtocolRoot& root,
                          const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch, const EmProto_EESData&) {
        EmProto_TableApply::Common<EmProto_eHal::ConfigEventBGP, EBGPServer>(
            server, message, EBGPServer::kProtocolType, EmProto_RootOf<EBGPServer>(&root), name, dispatch);
        return kTableApplied;
    };
    d.makeEvent = [](uint32_t argument, int) -> std::unique_ptr<EEventData> {
        return std::make_unique<EEventDataSetTrace>(argument);
    };
    d.makeHandler = [](EPort* port, EmProto_EStatList* stats) -> EProtocolHandler* {
        return new EBGP::OvOSProtocolHandler(port, stats);
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    d.clearStatisticsOrder = 0;
    d.globalStatsOrder = kGlobalStatsOrder;
    DescribeHostSide(d.host);
    return d;
}
