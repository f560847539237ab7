// The OpenFlow descriptor: the daemon-backed protocol of "ofd", started
// once enabled, its global statistics optional; the root resets with its
// server, a start hands the handler a replace event naming the root, and
// the handler hears of a remove before the objects go and of every other
// command once it changed the tree.
#include "eOpenFlowProtocol.h"

#include "eDaemonDescriptor.h"
#include "eEventDataFamily.h"
#include "eOpenFlowProtocolHandler.h"

namespace OpenFlow {

namespace {

using Server = ConfigOpenFlowServer;

void DescribeHostSide(EHostProtocolFacts& host) { EmProto_OwnerAndFamily<Server>(host, 24, 0, 0, {}); }

}  // namespace

EProtocolDescriptor ProtocolDescriptor()
{
    EProtocolDescriptor d = EmProto_DaemonKit::Describe<Server, EmProto_eHal::ConfigEventOpenFlow, EEventDataOpenFlow,
                                                        OpenFlowProtocolHandler>(
        {.name = Server::GetTableName(),
         .daemon = "ofd",
         .cpfDaemon = "c_ofd",
         .startText = "Starting OpenFlow Protocol Handler\n",
         .disabledText = "OpenFlow Protocol Handler not started because it's not enabled\n",
         .stats = EProtocolStartRule::Stats::kOptional,
         .resetsWithServer = true,
         .clearStatisticsOrder = 1});
    DescribeHostSide(d.host);
    return d;
}

}  // namespace OpenFlow
