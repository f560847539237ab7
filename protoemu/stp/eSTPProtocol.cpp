// The STP descriptor: the daemon-backed protocol of "stpd", started once
// its root is enabled and the port has its global statistics list, with a
// start-up event of the whole tree; the handler hears of every command of a
// table message once the tree took it, and the trace level as a plain
// level.
#include "eSTPProtocol.h"

#include "eEventDataFamily.h"
#include "eProtocolTableApply.h"

namespace STP {

namespace {

constexpr const char* kDaemonName = "stpd";
constexpr int kStatGroupType = 12;
constexpr int kGlobalStatsOrder = 10;
constexpr int kTableApplied = 0;

// The port holder's owner and the handler family's row: STP statistics
// from 46, three of them; the port's STP frame switch.
void DescribeHostSide(EHostProtocolFacts& host)
{
    EmProto_OwnerAndFamily<ConfigServer>(host, 13, 46, 3, {{EHostFilterStep::kStpSwitch, {}}});
}

}  // namespace

EProtocolDescriptor ProtocolDescriptor()
{
    const std::string name = ConfigServer::TableName().GetName();
    EProtocolDescriptor d;
    d.name = name;
    d.protocolType = ConfigServer::kProtocolType;
    d.statGroupType = kStatGroupType;
    d.packages.load = kDaemonName;
    d.packages.loadCpf = kDaemonName;
    d.packages.remove = kDaemonName;
    d.packages.removeCpf = kDaemonName;
    d.startable = true;
    d.start.startText = "Starting STP Protocol Handler\n";
    d.start.disabledText = "STP Protocol Handler not started because it's not enabled\n";
    d.start.statsText = "STP Protocol Handler could not be started since global stats don't exist\n";
    d.start.stats = EProtocolStartRule::Stats::kRequired;
    d.start.passStats = false;
    d.start.startEvent = [](EProtocolRoot& root) {
        return EmProto_TableApply::StartEvent<EmProto_eHal::ConfigEventSTP, ConfigServer>(
            EmProto_RootOf<ConfigServer>(&root));
    };
    d.makeRoot = [] { return EmProto_MakeRoot<ConfigServer>(); };
    d.keepsInterfaceTable = true;
    d.applyTable = [name](EProtocolServer& server, EProtocolRoot& root,
                          const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch, const EmProto_EESData&) {
        EmProto_TableApply::Common<EmProto_eHal::ConfigEventSTP, ConfigServer>(
            server, message, ConfigServer::kProtocolType, EmProto_RootOf<ConfigServer>(&root), name, dispatch);
        return kTableApplied;
    };
    d.makeEvent = [](uint32_t argument, int) -> std::unique_ptr<EEventData> {
        return std::make_unique<EEventDataSetTrace>(argument);
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    d.globalStatsOrder = kGlobalStatsOrder;
    DescribeHostSide(d.host);
    return d;
}

}  // namespace STP
