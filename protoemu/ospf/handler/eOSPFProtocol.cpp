// The OSPFv2 descriptor: a link-state root under the name "OSPF", started
// as an in-process engine (no daemon package) once enabled and given its
// global statistics.
#include "eOSPFProtocol.h"

#include "eConfigEvent.h"
#include "eOSPFProtocolHandler.h"
#include "eProtocolTableApply.h"

namespace {

constexpr int kProtocolType = 3;
constexpr int kStatGroupType = 3;

}  // namespace

EProtocolDescriptor EOSPFProtocolDescriptor()
{
    using Rule = EProtocolStartRule;
    const std::string name = EOSPFProtocolHandler::kProtocolName;
    EProtocolDescriptor d;
    d.name = name;
    d.protocolType = kProtocolType;
    d.statGroupType = kStatGroupType;
    d.startable = true;
    d.start.startText = "Starting OSPF Protocol Handler\n";
    d.start.disabledText = "OSPF Protocol Handler not started because it's not enabled\n";
    d.start.statsText = "OSPF Protocol Handler could not be started since global stats don't exist\n";
    d.start.stats = Rule::Stats::kRequired;
    d.start.passStats = true;
    d.makeRoot = [] { return EmProto_MakeRoot<EOSPFServer>(); };
    d.keepsInterfaceTable = true;
    d.applyTable = [name](EProtocolServer& server, EProtocolRoot& root,
                          const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch,
                          const EmProto_EESData& request) {
        EmProto_TableApply::LinkState<EmProto_eHal::ConfigEventLS>(server, message, kProtocolType,
                                                                   EmProto_RootOf<EOSPFServer>(&root), root.GetLock(),
                                                                   name, dispatch, false, request);
        return 0;
    };
    d.makeHandler = [](EPort* port, EmProto_EStatList* stats) -> EProtocolHandler* {
        return new EOSPFProtocolHandler(port, stats);
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    return d;
}

EmProto_ELock& GetOSPFLock(EProtocolServer& server)
{
    if (EProtocolRoot* root = server.FindRoot("OSPF")) {
        return root->GetLock();
    }
    // No OSPF root: the lock guards nothing.
    static EmProto_ELock unused;
    return unused;
}
