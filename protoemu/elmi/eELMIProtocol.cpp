// The E-LMI descriptor: the daemon-backed protocol of "elmid", started once
// its root is enabled and the port has its global statistics list, with a
// start-up event of the whole tree; the handler hears of a remove before
// the objects go and of every other command once the tree took it.
#include "eELMIProtocol.h"

#include "eELMIProtocolHandler.h"

#include "eEventDataFamily.h"
#include "eHostProtocolFacts.h"
#include "eProtocolTableApply.h"

namespace ELMI {

namespace {

constexpr const char* kDaemonName = "elmid";
constexpr int kStatGroupType = 21;
constexpr int kGlobalStatsOrder = 17;
constexpr int kTableApplied = 0;

}  // namespace

EProtocolDescriptor ProtocolDescriptor()
{
    const std::string name = ConfigELMIServer::TableName().GetName();
    EProtocolDescriptor d;
    d.name = name;
    d.protocolType = ConfigELMIServer::kProtocolType;
    d.statGroupType = kStatGroupType;
    d.packages.load = kDaemonName;
    d.packages.loadCpf = kDaemonName;
    d.packages.remove = kDaemonName;
    d.packages.removeCpf = kDaemonName;
    d.startable = true;
    d.start.startText = "Starting ELMI Protocol Handler\n";
    d.start.disabledText = "ELMI Protocol Handler not started because it's not enabled\n";
    d.start.statsText = "ELMI Protocol Handler could not be started since global stats don't exist\n";
    d.start.stats = EProtocolStartRule::Stats::kRequired;
    d.start.passStats = true;
    d.start.startEvent = [](EProtocolRoot& root) {
        return EmProto_TableApply::StartEvent<EmProto_eHal::ConfigEventELMI, ConfigELMIServer>(
            EmProto_RootOf<ConfigELMIServer>(&root));
    };
    d.makeRoot = [] { return EmProto_MakeRoot<ConfigELMIServer>(); };
    d.keepsInterfaceTable = true;
    d.resetsWithServer = true;
    d.applyTable = [name](EProtocolServer& server, EProtocolRoot& root,
                          const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch, const EmProto_EESData&) {
        EmProto_TableApply::Common<EmProto_eHal::ConfigEventELMI, ConfigELMIServer>(
            server, message, ConfigELMIServer::kProtocolType, EmProto_RootOf<ConfigELMIServer>(&root), name, dispatch);
        return kTableApplied;
    };
    d.makeEvent = [](uint32_t argument, int kind) -> std::unique_ptr<EEventData> {
        return std::make_unique<EEventDataELMI>(argument, kind);
    };
    d.makeHandler = [](EPort* port, EmProto_EStatList* statistics) -> EProtocolHandler* {
        return new ELMIProtocolHandler(port, statistics);
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    d.globalStatsOrder = kGlobalStatsOrder;
    // The port holder's owner and the handler family's row: the UNI-C and
    // UNI-N statistics from 96, eighteen of them; no interface requirements.
    EmProto_OwnerAndFamily<ConfigELMIServer>(d.host, 22, 96, 18, {});
    return d;
}

}  // namespace ELMI
