// The OpenFlow descriptor: the daemon-backed protocol of "ofd", started
// once enabled, its global statistics optional; the root resets with its
// server, a start hands the handler a replace event naming the root, and
// the handler hears of a remove before the objects go and of every other
// command once it changed the tree.
#include "eOpenFlowProtocol.h"

#include "eEventDataFamily.h"
#include "eOpenFlowProtocolHandler.h"
#include "eProtocolTableApply.h"

namespace OpenFlow {

namespace {

using Server = ConfigOpenFlowServer;
constexpr int kTableApplied = 0;
constexpr int kClearStatisticsOrder = 1;

void DescribeHostSide(EHostProtocolFacts& host) { EmProto_OwnerAndFamily<Server>(host, 24, 0, 0, {}); }

}  // namespace

EProtocolDescriptor ProtocolDescriptor()
{
    const std::string name = Server::GetTableName();
    EProtocolDescriptor d;
    d.name = name;
    d.protocolType = Server::kProtocolType;
    d.packages.load = "ofd";
    d.packages.loadCpf = "c_ofd";
    d.packages.remove = "ofd";
    d.packages.removeCpf = "c_ofd";
    d.startable = true;
    d.start.startText = "Starting OpenFlow Protocol Handler\n";
    d.start.disabledText = "OpenFlow Protocol Handler not started because it's not enabled\n";
    d.start.stats = EProtocolStartRule::Stats::kOptional;
    d.start.passStats = true;
    d.start.startEvent = [](EProtocolRoot& root) {
        return EmProto_TableApply::StartEvent<EmProto_eHal::ConfigEventOpenFlow>(EmProto_RootOf<Server>(&root));
    };
    d.makeRoot = [] { return EmProto_MakeRoot<Server>(); };
    d.keepsInterfaceTable = true;
    d.resetsWithServer = true;
    d.applyTable = [name](EProtocolServer& server, EProtocolRoot& root,
                          const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch, const EmProto_EESData&) {
        EmProto_TableApply::Common<EmProto_eHal::ConfigEventOpenFlow>(server, message, Server::kProtocolType,
                                                                      EmProto_RootOf<Server>(&root), name, dispatch);
        return kTableApplied;
    };
    d.makeHandler = [](EPort* port, EmProto_EStatList*) -> EProtocolHandler* {
        return new OpenFlowProtocolHandler(port);
    };
    d.makeEvent = [](uint32_t argument, int kind) -> std::unique_ptr<EEventData> {
        return std::make_unique<EEventDataOpenFlow>(argument, kind);
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    d.clearStatisticsOrder = kClearStatisticsOrder;
    DescribeHostSide(d.host);
    return d;
}

}  // namespace OpenFlow
