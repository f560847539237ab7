// The BFD descriptor: the daemon-backed protocol of "bfdd" ("c_bfdd" in CPF
// mode), started once enabled and when its global statistics exist, with a
// start-up event of the whole tree. Its handler hears of a remove before the
// objects go and of every other command once it changed the tree.
#include "eBFDProtocol.h"

#include "eBFDProtocolHandler.h"
#include "eConfigEventBFD.h"
#include "eEventDataFamily.h"
#include "eHostProtocolFacts.h"
#include "eProtocolTableApply.h"

namespace BFD {

namespace {

constexpr const char* kDaemon = "bfdd";
constexpr const char* kCpfDaemon = "c_bfdd";
constexpr int kStatGroupType = 15;
constexpr int kGlobalStatsOrder = 12;
constexpr int kOwnerOrder = 16;
constexpr int32_t kFirstStat = 53;
constexpr int32_t kStatCount = 7;
constexpr uint16_t kUdpControl = 3784;   // RFC 5881
constexpr uint16_t kUdpEcho = 3785;      // RFC 5881
constexpr uint16_t kUdpMultihop = 4784;  // RFC 5883

}  // namespace

EProtocolDescriptor ProtocolDescriptor()
{
    const std::string name = ConfigBFDServer::TableName().GetName();
    EProtocolDescriptor d;
    d.name = name;
    d.protocolType = ConfigBFDServer::kProtocolType;
    d.statGroupType = kStatGroupType;
    d.packages.load = kDaemon;
    d.packages.loadCpf = kCpfDaemon;
    d.packages.remove = kDaemon;
    d.packages.removeCpf = kCpfDaemon;
    d.startable = true;
    d.start.startText = "Starting BFD Protocol Handler\n";
    d.start.disabledText = "BFD Protocol Handler not started because it's not enabled\n";
    d.start.statsText = "BFD Protocol Handler could not be started since global stats don't exist\n";
    d.start.stats = EProtocolStartRule::Stats::kRequired;
    d.start.passStats = true;
    d.start.startEvent = [](EProtocolRoot& root) {
        return EmProto_TableApply::StartEvent<EmProto_eHal::ConfigEventBFD, ConfigBFDServer>(
            EmProto_RootOf<ConfigBFDServer>(&root));
    };
    d.makeRoot = [] { return EmProto_MakeRoot<ConfigBFDServer>(); };
    d.keepsInterfaceTable = true;
    d.resetsWithServer = true;
    d.applyTable = [name](EProtocolServer& server, EProtocolRoot& root,
                          const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch, const EmProto_EESData&) {
        EmProto_TableApply::Common<EmProto_eHal::ConfigEventBFD, ConfigBFDServer>(
            server, message, ConfigBFDServer::kProtocolType, EmProto_RootOf<ConfigBFDServer>(&root), name, dispatch);
        return 0;
    };
    d.makeEvent = [](uint32_t argument, int kind) -> std::unique_ptr<EEventData> {
        return std::make_unique<EEventDataBFD>(argument, kind);
    };
    d.makeHandler = [](EPort* port, EmProto_EStatList* stats) -> EProtocolHandler* {
        return new BFDProtocolHandler(port, stats);
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    d.globalStatsOrder = kGlobalStatsOrder;
    EmProto_OwnerAndFamily<ConfigBFDServer>(d.host, kOwnerOrder, kFirstStat, kStatCount,
                                            {{EHostFilterStep::kUdp, {kUdpControl, kUdpEcho, kUdpMultihop}}});
    return d;
}

}  // namespace BFD
