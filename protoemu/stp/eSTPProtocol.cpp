// The STP descriptor: the daemon-backed protocol of "stpd", started once
// its root is enabled and the port has its global statistics list, with a
// start-up event of the whole tree; the handler hears of every command of a
// table message once the tree took it, and the trace level as a plain
// level.
#include "eSTPProtocol.h"

#include "eDaemonDescriptor.h"
#include "eEventDataFamily.h"

namespace STP {

namespace {


// The port holder's owner and the handler family's row: STP statistics
// from 46, three of them; the port's STP frame switch.
void DescribeHostSide(EHostProtocolFacts& host)
{
    EmProto_OwnerAndFamily<ConfigServer>(host, 13, 46, 3, {{EHostFilterStep::kStpSwitch, {}}});
}

}  // namespace

EProtocolDescriptor ProtocolDescriptor()
{
    // The handler comes from the handler library, which registers it.
    EProtocolDescriptor d = EmProto_DaemonKit::Describe<ConfigServer, EmProto_eHal::ConfigEventSTP, EEventDataSetTrace,
                                                        EmProto_DaemonKit::None>(
        {.name = ConfigServer::TableName().GetName(),
         .statGroupType = 12,
         .daemon = "stpd",
         .startText = "Starting STP Protocol Handler\n",
         .disabledText = "STP Protocol Handler not started because it's not enabled\n",
         .statsText = "STP Protocol Handler could not be started since global stats don't exist\n",
         .passStats = false,
         .globalStatsOrder = 10});
    DescribeHostSide(d.host);
    return d;
}

}  // namespace STP
