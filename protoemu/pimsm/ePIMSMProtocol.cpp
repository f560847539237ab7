// The PIM-SM descriptor: the daemon-backed protocol of "pimd" ("c_pimd" in
// CPF mode), started once enabled and when its global statistics exist.
// One event serves a table message: its handler hears of a remove before
// the objects go and of every other command once it changed the tree.
#include "ePIMSMProtocol.h"

#include "eEventDataFamily.h"
#include "eHostProtocolFacts.h"
#include "ePIMSMConfigEvent.h"
#include "ePIMSMProtocolHandler.h"
#include "eProtocolTableApply.h"

namespace ePIMSM {

namespace {

constexpr int kProtocolType = EPIMSMServer::kProtocolType;
constexpr const char* kDaemon = "pimd";
constexpr const char* kCpfDaemon = "c_pimd";

}  // namespace

EProtocolDescriptor ProtocolDescriptor()
{
    EProtocolDescriptor d;
    d.name = EPIMSMServer::TableName().GetName();
    d.protocolType = kProtocolType;
    d.statGroupType = 9;
    d.packages.load = kDaemon;
    d.packages.loadCpf = kCpfDaemon;
    d.packages.remove = kDaemon;
    d.packages.removeCpf = kCpfDaemon;
    d.startable = true;
    d.start.startText = "Starting PIMSM Protocol Handler\n";
    d.start.disabledText = "PIMSM Protocol Handler not started because it's not enabled\n";
    d.start.statsText = "PIMSM Protocol Handler could not be started since global stats don't exist\n";
    d.start.stats = EProtocolStartRule::Stats::kRequired;
    d.start.passStats = true;
    d.makeRoot = [] { return EmProto_MakeRoot<EPIMSMServer>(); };
    d.keepsInterfaceTable = true;
    d.applyTable = [](EProtocolServer& server, EProtocolRoot& root, const EmProto_eHal::EmProto_ETableMessage& message,
                      bool dispatch, const EmProto_EESData&) {
        EmProto_TableApply::Common<EmProto_eHal::ConfigEventPIMSM, EPIMSMServer>(
            server, message, kProtocolType, EmProto_RootOf<EPIMSMServer>(&root), EPIMSMServer::TableName().GetName(),
            dispatch);
        return 0;
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    d.makeEvent = [](uint32_t argument, int kind) -> std::unique_ptr<EEventData> {
        return std::make_unique<EEventDataPIMSM>(argument, kind);
    };
    d.makeHandler = [](EPort* port, EmProto_EStatList* statistics) -> EProtocolHandler* {
        return new EPIMSMProtocolHandler(port, statistics);
    };
    d.globalStatsOrder = 6;
    // The port's filters are the handler's (SetPimPortFilters); no interface
    // requirements.
    EmProto_OwnerAndFamily<EPIMSMServer>(d.host, 11, 35, 4, {},
                                         EHostProtocolFacts::kNoRequirementRecord | EHostProtocolFacts::kNoPortValue);
    return d;
}

}  // namespace ePIMSM
