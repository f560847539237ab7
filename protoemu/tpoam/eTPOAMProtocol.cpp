// The MPLS-TP OAM descriptor: the daemon-backed protocol of "tpoamd", started
// once enabled and given its global statistics, with a start-up event that
// hands the handler the whole configuration.
#include "eTPOAMProtocol.h"

#include "eConfigEvent.h"
#include "eEventDataFamily.h"
#include "eTPOAMProtocolHandler.h"
#include "eProtocolTableApply.h"

namespace TPOAM {

namespace {

constexpr int kProtocolType = ConfigTPOAMServer::kProtocolType;
constexpr int kStatGroupType = 19;

// The host-configuration side: the port holder's owner and the handler
// family's row.
void DescribeHostSide(EHostProtocolFacts& host)
{
    EmProto_OwnerAndFamily<ConfigTPOAMServer>(host, 20, 93, 3, {});
}

}  // namespace

EProtocolDescriptor ProtocolDescriptor()
{
    using Rule = EProtocolStartRule;
    using Event = EmProto_eHal::ConfigEventTPOAM;
    const std::string name = ConfigTPOAMServer::GetProtocolName();
    EProtocolDescriptor d;
    d.name = name;
    d.protocolType = kProtocolType;
    d.statGroupType = kStatGroupType;
    d.packages.load = "tpoamd";
    d.packages.loadCpf = "tpoamd";
    d.packages.remove = "tpoamd";
    d.packages.removeCpf = "tpoamd";
    d.startable = true;
    d.start.startText = "Starting TPOAM Protocol Handler\n";
    d.start.disabledText = "MPLS-TP Protocol Handler not started because it's not enabled\n";
    d.start.statsText = "MPLS-TP Protocol Handler could not be started since global stats don't exist\n";
    d.start.stats = Rule::Stats::kRequired;
    d.start.passStats = true;
    d.start.startEvent = [](EProtocolRoot& root) {
        return EmProto_TableApply::StartEvent<Event>(EmProto_RootOf<ConfigTPOAMServer>(&root));
    };
    d.makeRoot = [] { return EmProto_MakeRoot<ConfigTPOAMServer>(); };
    d.keepsInterfaceTable = true;
    d.applyTable = [name](EProtocolServer& server, EProtocolRoot& root,
                          const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch, const EmProto_EESData&) {
        EmProto_TableApply::Common<Event>(server, message, kProtocolType, EmProto_RootOf<ConfigTPOAMServer>(&root), name,
                                          dispatch);
        return 0;
    };
    d.makeHandler = [](EPort* port, EmProto_EStatList* stats) -> EProtocolHandler* {
        return new TPOAMProtocolHandler(port, stats);
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    d.makeEvent = [](uint32_t argument, int kind) -> std::unique_ptr<EEventData> {
        return std::make_unique<EEventDataTPOAM>(argument, kind);
    };
    d.globalStatsOrder = 16;
    DescribeHostSide(d.host);
    return d;
}

}  // namespace TPOAM
