// The link OAM descriptor: the daemon-backed protocol of "oamd", started once
// enabled and given its global statistics, with a start-up event that hands
// the handler the whole configuration.
#include "eOAMProtocol.h"

#include "eConfigEvent.h"
#include "eEventDataFamily.h"
#include "eOAMProtocolHandler.h"
#include "eProtocolTableApply.h"

namespace OAM {

namespace {

constexpr int kProtocolType = ConfigOAMServer::kProtocolType;
constexpr int kStatGroupType = 18;
// What a table message of the link OAM root answers.
constexpr int kTableApplied = 1;

// The host-configuration side: the port holder's owner and the handler
// family's row.
void DescribeHostSide(EHostProtocolFacts& host)
{
    EmProto_OwnerAndFamily<ConfigOAMServer>(host, 19, 78, 15, {});
}

}  // namespace

EProtocolDescriptor ProtocolDescriptor()
{
    using Rule = EProtocolStartRule;
    using Event = EmProto_eHal::ConfigEventOAM;
    const std::string name = ConfigOAMServer::GetProtocolName();
    EProtocolDescriptor d;
    d.name = name;
    d.protocolType = kProtocolType;
    d.statGroupType = kStatGroupType;
    d.packages.load = "oamd";
    d.packages.loadCpf = "oamd";
    d.packages.remove = "oamd";
    d.packages.removeCpf = "oamd";
    // "oamd" is loaded on every start; the loader ignores a repeat.
    d.packages.loadOnEveryStart = true;
    d.startable = true;
    d.start.startText = "Starting OAM Protocol Handler\n";
    d.start.disabledText = "OAM Protocol Handler not started because it's not enabled\n";
    d.start.statsText = "OAM Protocol Handler could not be started since global stats don't exist\n";
    d.start.stats = Rule::Stats::kRequired;
    d.start.passStats = true;
    d.start.startEvent = [](EProtocolRoot& root) {
        return EmProto_TableApply::StartEvent<Event>(EmProto_RootOf<ConfigOAMServer>(&root));
    };
    d.makeRoot = [] { return EmProto_MakeRoot<ConfigOAMServer>(); };
    d.keepsInterfaceTable = true;
    d.applyTable = [name](EProtocolServer& server, EProtocolRoot& root,
                          const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch, const EmProto_EESData&) {
        EmProto_TableApply::Common<Event>(server, message, kProtocolType, EmProto_RootOf<ConfigOAMServer>(&root), name,
                                          dispatch);
        return kTableApplied;
    };
    d.makeHandler = [](EPort* port, EmProto_EStatList* stats) -> EProtocolHandler* {
        return new OAMProtocolHandler(port, stats);
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    d.makeEvent = [](uint32_t argument, int kind) -> std::unique_ptr<EEventData> {
        return std::make_unique<EEventDataOAM>(argument, kind);
    };
    d.globalStatsOrder = 15;
    DescribeHostSide(d.host);
    return d;
}

}  // namespace OAM
