// The EIGRP descriptor: the daemon-backed protocol of "eigrpd", whose
// handler is started once its root is enabled and the port has its global
// statistics list (which the handler is given), with a
// start-up event of the whole tree; the handler hears of a remove before
// the objects go and of every other command once the tree took it.
#include "eEigrpProtocol.h"

#include "eDaemonDescriptor.h"
#include "eEigrpProtocolHandler.h"
#include "eEventDataFamily.h"

namespace EIGRP {

namespace {

constexpr uint16_t kIpProtocolEigrp = 88;

// The port holder's owner and the handler family's row: EIGRP statistics
// from 49, four of them; the port filter passes IP protocol 88.
void DescribeHostSide(EHostProtocolFacts& host)
{
    EmProto_OwnerAndFamily<ConfigEigrpServer>(host, 15, 49, 4, {{EHostFilterStep::kIp, {kIpProtocolEigrp}}});
}

}  // namespace

EProtocolDescriptor ProtocolDescriptor()
{
    EProtocolDescriptor d =
        EmProto_DaemonKit::Describe<ConfigEigrpServer, EmProto_eHal::ConfigEventEigrp, EEventDataEIGRP,
                                    EIGRPProtocolHandler>(
            {.name = ConfigEigrpServer::TableName().GetName(),
             .statGroupType = 14,
             .daemon = "eigrpd",
             .startText = "Starting EIGRP Protocol Handler\n",
             .disabledText = "EIGRP Protocol Handler not started because it's not enabled\n",
             .statsText = "EIGRP Protocol Handler could not be started since global stats don't exist\n",
             .apply = EmProto_DaemonKit::Apply::kEachChange,
             .globalStatsOrder = 11,
             .clearStatisticsOrder = 3});
    DescribeHostSide(d.host);
    return d;
}

}  // namespace EIGRP
