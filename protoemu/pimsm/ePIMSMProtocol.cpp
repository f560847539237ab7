// The PIM-SM descriptor: the daemon-backed protocol of "pimd" ("c_pimd" in
// CPF mode), started once enabled and when its global statistics exist.
// One event serves a table message: its handler hears of a remove before
// the objects go and of every other command once it changed the tree.
#include "ePIMSMProtocol.h"

#include "eDaemonDescriptor.h"
#include "eEventDataFamily.h"
#include "eHostProtocolFacts.h"
#include "ePIMSMConfigEvent.h"
#include "ePIMSMProtocolHandler.h"

namespace ePIMSM {

EProtocolDescriptor ProtocolDescriptor()
{
    EProtocolDescriptor d =
        EmProto_DaemonKit::Describe<EPIMSMServer, EmProto_eHal::ConfigEventPIMSM, EEventDataPIMSM,
                                    EPIMSMProtocolHandler, EmProto_DaemonKit::None>(
            {.name = EPIMSMServer::TableName().GetName(),
             .statGroupType = 9,
             .daemon = "pimd",
             .cpfDaemon = "c_pimd",
             .startText = "Starting PIMSM Protocol Handler\n",
             .disabledText = "PIMSM Protocol Handler not started because it's not enabled\n",
             .statsText = "PIMSM Protocol Handler could not be started since global stats don't exist\n",
             .globalStatsOrder = 6});
    EmProto_OwnerAndFamily<EPIMSMServer>(d.host, 11, 35, 4, {},
                                         EHostProtocolFacts::kNoRequirementRecord | EHostProtocolFacts::kNoPortValue);
    return d;
}

}  // namespace ePIMSM
