// The EIGRP descriptor: the daemon-backed protocol of "eigrpd", whose
// handler is started once its root is enabled and the port has its global
// statistics list (which the handler is given), with a
// start-up event of the whole tree; the handler hears of a remove before
// the objects go and of every other command once the tree took it.
#include "eEigrpProtocol.h"

#include "eEigrpProtocolHandler.h"
#include "eEventDataFamily.h"
#include "eProtocolTableApply.h"

namespace EIGRP {

namespace {

constexpr const char* kDaemonName = "eigrpd";
constexpr int kStatGroupType = 14;
constexpr int kGlobalStatsOrder = 11;
constexpr int kClearStatisticsOrder = 3;
constexpr int kTableApplied = 0;
constexpr uint16_t kIpProtocolEigrp = 88;

// The port holder's owner and the handler family's row: EIGRP statistics
// from 49, four of them; the port filter passes IP protocol 88.
void DescribeHostSide(EHostProtocolFacts& host)
{
    EmProto_OwnerAndFamily<ConfigEigrpServer>(host, 15, 49, 4, {{EHostFilterStep::kIp, {kIpProtocolEigrp}}});
}

}  // namespace

EProtocolDescriptor ProtocolDescriptor()
{
    const std::string name = ConfigEigrpServer::TableName().GetName();
    EProtocolDescriptor d;
    d.name = name;
    d.protocolType = ConfigEigrpServer::kProtocolType;
    d.statGroupType = kStatGroupType;
    d.packages.load = kDaemonName;
    d.packages.loadCpf = kDaemonName;
    d.packages.remove = kDaemonName;
    d.packages.removeCpf = kDaemonName;
    d.startable = true;
    d.start.startText = "Starting EIGRP Protocol Handler\n";
    d.start.disabledText = "EIGRP Protocol Handler not started because it's not enabled\n";
    d.start.statsText = "EIGRP Protocol Handler could not be started since global stats don't exist\n";
    d.start.stats = EProtocolStartRule::Stats::kRequired;
    d.start.passStats = true;
    d.start.startEvent = [](EProtocolRoot& root) {
        return EmProto_TableApply::StartEvent<EmProto_eHal::ConfigEventEigrp, ConfigEigrpServer>(
            EmProto_RootOf<ConfigEigrpServer>(&root));
    };
    d.makeRoot = [] { return EmProto_MakeRoot<ConfigEigrpServer>(); };
    d.keepsInterfaceTable = true;
    d.applyTable = [name](EProtocolServer& server, EProtocolRoot& root,
                          const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch, const EmProto_EESData&) {
        // Each command with its own event, and one whose data cannot be
        // read refused alone: the host's archive never reaches past it.
        EmProto_TableApply::EachChange<EmProto_eHal::ConfigEventEigrp>(
            dispatch ? &server : nullptr, EmProto_TableApply::ReadCommands(ConfigEigrpServer::kProtocolType, message),
            *EmProto_RootOf<ConfigEigrpServer>(&root), name);
        return kTableApplied;
    };
    d.makeHandler = [](EPort* port, EmProto_EStatList* stats) -> EProtocolHandler* {
        return new EIGRPProtocolHandler(port, stats);
    };
    d.makeEvent = [](uint32_t argument, int kind) -> std::unique_ptr<EEventData> {
        return std::make_unique<EEventDataEIGRP>(argument, kind);
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    d.globalStatsOrder = kGlobalStatsOrder;
    d.clearStatisticsOrder = kClearStatisticsOrder;
    DescribeHostSide(d.host);
    return d;
}

}  // namespace EIGRP
