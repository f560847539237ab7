// The OSPFv3 descriptor: the daemon-backed protocol of "ospf6d", started
// once enabled and only while its global statistics exist. It shares IP
// protocol 89 with OSPFv2 (RFC 5340 A.1). Its handler hears of a remove
// before the objects go and of every other command once it changed the
// tree.
#include "eOSPF3Protocol.h"

#include "eDaemonDescriptor.h"
#include "eEventDataFamily.h"
#include "eHostProtocolFacts.h"
#include "eOSPF3ProtocolHandler.h"
#include "eOSPFProtocolFilter.h"
#include "eProtocolTableApply.h"

namespace {

void DescribeHostSide(EHostProtocolFacts& host)
{
    using F = EHostFilterStep;
    EmProto_OwnerAndFamily<EOSPF3Server>(host, 12, 39, 3, {{F::kIp, {kIpProtocolOspfPackets}}},
                                         EHostProtocolFacts::kNoRequirementRecord, "OSPF");
}

}  // namespace

EProtocolDescriptor EOSPF3ProtocolDescriptor()
{
    EProtocolDescriptor d = EmProto_DaemonKit::Describe<EOSPF3Server, EmProto_DaemonKit::None, EEventDataOSPF3,
                                                        EOSPF3ProtocolHandler>(
        {.name = EOSPF3Server::GetProtocolName(),
         .statGroupType = 11,
         .daemon = "ospf6d",
         .cpfDaemon = "c_ospf6d",
         .startText = "Starting OSPF3 Protocol Handler\n",
         .disabledText = "OSPFv3 Protocol Handler not started because it's not enabled\n",
         .statsText = "OSPFv3 Protocol Handler could not be started because global stats don't exist\n",
         .apply = EmProto_DaemonKit::Apply::kOwn,
         .globalStatsOrder = 7});
    d.applyTable = [](EProtocolServer& server, EProtocolRoot& root, const EmProto_eHal::EmProto_ETableMessage& message,
                      bool dispatch, const EmProto_EESData&) {
        EmProto_RootOf<EOSPF3Server>(&root)->ApplyCommands(
            EmProto_TableApply::ReadCommands(EOSPF3Server::kProtocolType, message), dispatch ? &server : nullptr);
        return 0;
    };
    DescribeHostSide(d.host);
    return d;
}
