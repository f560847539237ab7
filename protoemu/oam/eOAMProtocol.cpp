// The link OAM descriptor: the daemon-backed protocol of "oamd", started once
// enabled and given its global statistics, with a start-up event that hands
// the handler the whole configuration.
#include "eOAMProtocol.h"

#include "eConfigEvent.h"
#include "eDaemonDescriptor.h"
#include "eEventDataFamily.h"
#include "eOAMProtocolHandler.h"
#include "eProtocolTableApply.h"

namespace OAM {

namespace {

constexpr int kProtocolType = ConfigOAMServer::kProtocolType;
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
    using Event = EmProto_eHal::ConfigEventOAM;
    const std::string name = ConfigOAMServer::GetProtocolName();
    EProtocolDescriptor d = EmProto_DaemonKit::Describe<ConfigOAMServer, Event, EEventDataOAM, OAMProtocolHandler>(
        {.name = name,
         .statGroupType = 18,
         .daemon = "oamd",
         .startText = "Starting OAM Protocol Handler\n",
         .disabledText = "OAM Protocol Handler not started because it's not enabled\n",
         .statsText = "OAM Protocol Handler could not be started since global stats don't exist\n",
         .apply = EmProto_DaemonKit::Apply::kOwn,
         .globalStatsOrder = 15});
    // "oamd" is loaded on every start; the loader ignores a repeat.
    d.packages.loadOnEveryStart = true;
    d.applyTable = [name](EProtocolServer& server, EProtocolRoot& root,
                          const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch, const EmProto_EESData&) {
        EmProto_TableApply::Common<Event>(server, message, kProtocolType, EmProto_RootOf<ConfigOAMServer>(&root), name,
                                          dispatch);
        return kTableApplied;
    };
    DescribeHostSide(d.host);
    return d;
}

}  // namespace OAM
