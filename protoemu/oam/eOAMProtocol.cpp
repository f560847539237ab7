// The link OAM descriptor: the daemon-backed protocol of "oamd", started once
// enabled and given its global statistics, with a start-up event that hands
// the handler the whole configuration.
#include "eOAMProtocol.h"

#include "eConfigEvent.h"
#include "eDaemonDescriptor.h"
#include "eEventDataFamily.h"
#include "eOAMProtocolHandler.h"

namespace OAM {

namespace {

// The host-configuration side: the port holder's owner and the handler
// family's row.
void DescribeHostSide(EHostProtocolFacts& host)
{
    EmProto_OwnerAndFamily<ConfigOAMServer>(host, 19, 78, 15, {});
}

}  // namespace

// "oamd" is loaded on every start; the loader ignores a repeat. A table
// message answers 1.
EProtocolDescriptor ProtocolDescriptor()
{
    EProtocolDescriptor d = EmProto_DaemonKit::Describe<ConfigOAMServer, EmProto_eHal::ConfigEventOAM, EEventDataOAM,
                                                        OAMProtocolHandler>(
        {.name = ConfigOAMServer::GetProtocolName(),
         .statGroupType = 18,
         .daemon = "oamd",
         .startText = "Starting OAM Protocol Handler\n",
         .disabledText = "OAM Protocol Handler not started because it's not enabled\n",
         .statsText = "OAM Protocol Handler could not be started since global stats don't exist\n",
         .globalStatsOrder = 15,
         .tableApplied = 1,
         .loadOnEveryStart = true});
    DescribeHostSide(d.host);
    return d;
}

}  // namespace OAM
