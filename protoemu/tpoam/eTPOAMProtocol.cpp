// The MPLS-TP OAM descriptor: the daemon-backed protocol of "tpoamd", started
// once enabled and given its global statistics, with a start-up event that
// hands the handler the whole configuration.
#include "eTPOAMProtocol.h"

#include "eDaemonDescriptor.h"
#include "eConfigEvent.h"
#include "eEventDataFamily.h"
#include "eTPOAMProtocolHandler.h"

namespace TPOAM {

namespace {


// The host-configuration side: the port holder's owner and the handler
// family's row.
void DescribeHostSide(EHostProtocolFacts& host)
{
    EmProto_OwnerAndFamily<ConfigTPOAMServer>(host, 20, 93, 3, {});
}

}  // namespace

EProtocolDescriptor ProtocolDescriptor()
{
    EProtocolDescriptor d =
        EmProto_DaemonKit::Describe<ConfigTPOAMServer, EmProto_eHal::ConfigEventTPOAM, EEventDataTPOAM,
                                    TPOAMProtocolHandler>(
            {.name = ConfigTPOAMServer::GetProtocolName(),
             .statGroupType = 19,
             .daemon = "tpoamd",
             .startText = "Starting TPOAM Protocol Handler\n",
             .disabledText = "MPLS-TP Protocol Handler not started because it's not enabled\n",
             .statsText = "MPLS-TP Protocol Handler could not be started since global stats don't exist\n",
             .globalStatsOrder = 16});
    DescribeHostSide(d.host);
    return d;
}

}  // namespace TPOAM
