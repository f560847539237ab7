// The LACP descriptor: the daemon-backed protocol of "lacpd" ("c_lacpd" in
// CPF mode), started once its root is enabled and the port has its global
// statistics list, with a start-up event of the whole tree; the handler
// hears of a remove before the links go and of every other command, the
// link triggers among them, once the root took it.
#include "eLACPProtocol.h"

#include "eEventDataFamily.h"
#include "eLACPProtocolHandler.h"
#include "eProtocolTableApply.h"

namespace LACP {

namespace {

constexpr const char* kDaemonName = "lacpd";
constexpr const char* kCpfDaemonName = "c_lacpd";
constexpr int kStatGroupType = 17;
constexpr int kGlobalStatsOrder = 14;
constexpr int kTableApplied = 0;

// The port holder's owner and the handler family's row: LACP statistics
// from 70, eight of them; LACP runs on the port, so it asks for no
// interface and has no link of the interface table.
void DescribeHostSide(EHostProtocolFacts& host)
{
    EmProto_OwnerAndFamily<ConfigLACPServer>(host, 18, 70, 8, {},
                                             EHostProtocolFacts::kNoRequirementRecord |
                                                 EHostProtocolFacts::kNoTableLink);
}

}  // namespace

EProtocolDescriptor ProtocolDescriptor()
{
    const std::string name = ConfigLACPServer::TableName().GetName();
    EProtocolDescriptor d;
    d.name = name;
    d.protocolType = ConfigLACPServer::kProtocolType;
    d.statGroupType = kStatGroupType;
    d.packages.load = kDaemonName;
    d.packages.loadCpf = kCpfDaemonName;
    d.packages.remove = kDaemonName;
    d.packages.removeCpf = kCpfDaemonName;
    d.startable = true;
    d.start.startText = "Starting LACP Protocol Handler\n";
    d.start.disabledText = "LACP Protocol Handler not started because it's not enabled\n";
    d.start.statsText = "LACP Protocol Handler could not be started since global stats don't exist\n";
    d.start.stats = EProtocolStartRule::Stats::kRequired;
    d.start.passStats = true;
    d.start.startEvent = [](EProtocolRoot& root) {
        return EmProto_TableApply::StartEvent<EmProto_eHal::ConfigEventLACP, ConfigLACPServer>(
            EmProto_RootOf<ConfigLACPServer>(&root));
    };
    d.makeRoot = [] { return EmProto_MakeRoot<ConfigLACPServer>(); };
    d.keepsInterfaceTable = false;
    d.applyTable = [name](EProtocolServer& server, EProtocolRoot& root,
                          const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch, const EmProto_EESData&) {
        // Each command with its own event, and one whose data cannot be
        // read refused alone.
        EmProto_TableApply::EachChange<EmProto_eHal::ConfigEventLACP>(
            dispatch ? &server : nullptr, EmProto_TableApply::ReadCommands(ConfigLACPServer::kProtocolType, message),
            *EmProto_RootOf<ConfigLACPServer>(&root), name);
        return kTableApplied;
    };
    d.makeHandler = [](EPort* port, EmProto_EStatList* stats) -> EProtocolHandler* {
        return new ELACPProtocolHandler(port, stats);
    };
    d.makeEvent = [](uint32_t argument, int kind) -> std::unique_ptr<EEventData> {
        return std::make_unique<EEventDataLACP>(argument, kind);
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    d.globalStatsOrder = kGlobalStatsOrder;
    DescribeHostSide(d.host);
    return d;
}

}  // namespace LACP
