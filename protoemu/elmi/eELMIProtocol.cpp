// The E-LMI descriptor: the daemon-backed protocol of "elmid", started once
// its root is enabled and the port has its global statistics list, with a
// start-up event of the whole tree; the handler hears of a remove before
// the objects go and of every other command once the tree took it.
#include "eELMIProtocol.h"

#include "eDaemonDescriptor.h"
#include "eELMIProtocolHandler.h"

#include "eEventDataFamily.h"
#include "eHostProtocolFacts.h"

namespace ELMI {

EProtocolDescriptor ProtocolDescriptor()
{
    EProtocolDescriptor d =
        EmProto_DaemonKit::Describe<ConfigELMIServer, EmProto_eHal::ConfigEventELMI, EEventDataELMI,
                                    ELMIProtocolHandler>(
            {.name = ConfigELMIServer::TableName().GetName(),
             .statGroupType = 21,
             .daemon = "elmid",
             .startText = "Starting ELMI Protocol Handler\n",
             .disabledText = "ELMI Protocol Handler not started because it's not enabled\n",
             .statsText = "ELMI Protocol Handler could not be started since global stats don't exist\n",
             .resetsWithServer = true,
             .globalStatsOrder = 17});
    EmProto_OwnerAndFamily<ConfigELMIServer>(d.host, 22, 96, 18, {});
    return d;
}

}  // namespace ELMI
