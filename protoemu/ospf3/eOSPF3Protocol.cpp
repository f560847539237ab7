// The OSPFv3 descriptor: the daemon-backed protocol of "ospf6d", started
// once enabled and only while its global statistics exist. It shares IP
// protocol 89 with OSPFv2 (RFC 5340 A.1). Its handler hears of a remove
// before the objects go and of every other command once it changed the
// tree.
#include "eOSPF3Protocol.h"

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
    EProtocolDescriptor d;
    d.name = EOSPF3Server::GetProtocolName();
    d.protocolType = EOSPF3Server::kProtocolType;
    d.statGroupType = 11;
    d.packages.load = "ospf6d";
    d.packages.loadCpf = "c_ospf6d";
    d.packages.remove = "ospf6d";
    d.packages.removeCpf = "c_ospf6d";
    d.startable = true;
    d.start.startText = "Starting OSPF3 Protocol Handler\n";
    d.start.disabledText = "OSPFv3 Protocol Handler not started because it's not enabled\n";
    d.start.statsText = "OSPFv3 Protocol Handler could not be started because global stats don't exist\n";
    d.start.stats = EProtocolStartRule::Stats::kRequired;
    d.start.passStats = true;
    d.makeRoot = [] { return EmProto_MakeRoot<EOSPF3Server>(); };
    d.keepsInterfaceTable = true;
    d.applyTable = [](EProtocolServer& server, EProtocolRoot& root, const EmProto_eHal::EmProto_ETableMessage& message,
                      bool dispatch, const EmProto_EESData&) {
        EmProto_RootOf<EOSPF3Server>(&root)->ApplyCommands(
            EmProto_TableApply::ReadCommands(EOSPF3Server::kProtocolType, message), dispatch ? &server : nullptr);
        return 0;
    };
    d.makeEvent = [](uint32_t argument, int kind) -> std::unique_ptr<EEventData> {
        return std::make_unique<EEventDataOSPF3>(argument, kind);
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    d.globalStatsOrder = 7;
    d.makeHandler = [](EPort* port, EmProto_EStatList* statistics) -> EProtocolHandler* {
        return new EOSPF3ProtocolHandler(port, statistics);
    };
    DescribeHostSide(d.host);
    return d;
}
