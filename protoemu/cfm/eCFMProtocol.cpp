// The CFM descriptor: the daemon-backed protocol of "cfmd" ("c_cfmd" in CPF
// mode), started once its root is enabled and the port has its global
// statistics list, with a start-up event of the whole tree; the handler
// hears of a remove before the objects go and of every other command once
// the tree took it.
#include "eCFMProtocol.h"

#include "eCFMProtocolHandler.h"
#include "eEventDataFamily.h"
#include "eHostProtocolFacts.h"
#include "eProtocolTableApply.h"

namespace CFM {

namespace {

constexpr int kStatGroupType = 16;
constexpr int kGlobalStatsOrder = 13;
constexpr int kTableApplied = 0;

}  // namespace

EProtocolDescriptor ProtocolDescriptor()
{
    using Event = EmProto_eHal::ConfigEventCFM;
    const std::string name = ConfigCFMServer::GetStaticNameString();
    EProtocolDescriptor d;
    d.name = name;
    d.protocolType = ConfigCFMServer::kProtocolType;
    d.statGroupType = kStatGroupType;
    d.packages.load = "cfmd";
    d.packages.loadCpf = "c_cfmd";
    d.packages.remove = "cfmd";
    d.packages.removeCpf = "c_cfmd";
    d.startable = true;
    d.start.startText = "Starting CFM Protocol Handler\n";
    d.start.disabledText = "CFM Protocol Handler not started because it's not enabled\n";
    d.start.statsText = "CFM Protocol Handler could not be started since global stats don't exist\n";
    d.start.stats = EProtocolStartRule::Stats::kRequired;
    d.start.passStats = true;
    d.start.startEvent = [](EProtocolRoot& root) {
        return EmProto_TableApply::StartEvent<Event, ConfigCFMServer>(EmProto_RootOf<ConfigCFMServer>(&root));
    };
    d.makeRoot = [] { return EmProto_MakeRoot<ConfigCFMServer>(); };
    d.keepsInterfaceTable = true;
    d.resetsWithServer = true;
    d.applyTable = [name](EProtocolServer& server, EProtocolRoot& root,
                          const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch, const EmProto_EESData&) {
        EmProto_TableApply::Common<Event, ConfigCFMServer>(server, message, ConfigCFMServer::kProtocolType,
                                                           EmProto_RootOf<ConfigCFMServer>(&root), name, dispatch);
        return kTableApplied;
    };
    d.makeHandler = [](EPort* port, EmProto_EStatList* stats) -> EProtocolHandler* {
        return new CFMProtocolHandler(port, stats);
    };
    d.makeEvent = [](uint32_t argument, int kind) -> std::unique_ptr<EEventData> {
        return std::make_unique<EEventDataCFM>(argument, kind);
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    d.globalStatsOrder = kGlobalStatsOrder;
    // The port holder's owner and the handler family's row: the daemon's
    // statistics from 60, ten of them; no interface requirements.
    EmProto_OwnerAndFamily<ConfigCFMServer>(d.host, 17, 60, 10, {});
    return d;
}

}  // namespace CFM
