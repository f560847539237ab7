// The CFM descriptor: the daemon-backed protocol of "cfmd" ("c_cfmd" in CPF
// mode), started once its root is enabled and the port has its global
// statistics list, with a start-up event of the whole tree; the handler
// hears of a remove before the objects go and of every other command once
// the tree took it.
#include "eCFMProtocol.h"

#include "eDaemonDescriptor.h"
#include "eCFMProtocolHandler.h"
#include "eEventDataFamily.h"
#include "eHostProtocolFacts.h"

namespace CFM {

EProtocolDescriptor ProtocolDescriptor()
{
    EProtocolDescriptor d =
        EmProto_DaemonKit::Describe<ConfigCFMServer, EmProto_eHal::ConfigEventCFM, EEventDataCFM, CFMProtocolHandler>(
            {.name = ConfigCFMServer::GetStaticNameString(),
             .statGroupType = 16,
             .daemon = "cfmd",
             .cpfDaemon = "c_cfmd",
             .startText = "Starting CFM Protocol Handler\n",
             .disabledText = "CFM Protocol Handler not started because it's not enabled\n",
             .statsText = "CFM Protocol Handler could not be started since global stats don't exist\n",
             .resetsWithServer = true,
             .globalStatsOrder = 13});
    EmProto_OwnerAndFamily<ConfigCFMServer>(d.host, 17, 60, 10, {});
    return d;
}

}  // namespace CFM
