// The LACP descriptor: the daemon-backed protocol of "lacpd" ("c_lacpd" in
// CPF mode), started once its root is enabled and the port has its global
// statistics list, with a start-up event of the whole tree; the handler
// hears of a remove before the links go and of every other command, the
// link triggers among them, once the root took it.
#include "eLACPProtocol.h"

#include "eDaemonDescriptor.h"
#include "eEventDataFamily.h"
#include "eLACPProtocolHandler.h"

namespace LACP {

namespace {


// The port holder's owner and the handler family's row: LACP statistics
// from 70, eight of them; LACP runs on the port, so it asks for no
// interface and has no link of the interface table.
void DescribeHostSide(EHostProtocolFacts& host)
{
    EmProto_OwnerAndFamily<ConfigLACPServer>(host, 18, 70, 8, {},
                                             EHostProtocolFacts::kNoRequirementRecord |
                                                 EHostProtocolFacts::kNoTableLink);
}

}  // namespace

EProtocolDescriptor ProtocolDescriptor()
{
    EProtocolDescriptor d =
        EmProto_DaemonKit::Describe<ConfigLACPServer, EmProto_eHal::ConfigEventLACP, EEventDataLACP,
                                    ELACPProtocolHandler>(
            {.name = ConfigLACPServer::TableName().GetName(),
             .statGroupType = 17,
             .daemon = "lacpd",
             .cpfDaemon = "c_lacpd",
             .startText = "Starting LACP Protocol Handler\n",
             .disabledText = "LACP Protocol Handler not started because it's not enabled\n",
             .statsText = "LACP Protocol Handler could not be started since global stats don't exist\n",
             .apply = EmProto_DaemonKit::Apply::kEachChange,
             .keepsInterfaceTable = false,
             .globalStatsOrder = 14});
    DescribeHostSide(d.host);
    return d;
}

}  // namespace LACP
