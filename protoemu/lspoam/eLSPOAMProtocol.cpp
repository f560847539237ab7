// The MPLS OAM descriptor: the daemon-backed protocol of "lspoamd" and its
// kernel module, started once enabled (it has no global statistics), with a
// start-up event that hands the handler the whole configuration.
#include "eLSPOAMProtocol.h"

#include "eConfigEvent.h"
#include "eEventDataFamily.h"
#include "eLSPOAMProtocolHandler.h"
#include "eProtocolTableApply.h"

namespace LSPOAM {

namespace {

constexpr int kProtocolType = ConfigLSPOAMServer::kProtocolType;
constexpr int kStatGroupType = 20;

constexpr uint16_t kUdpBfdControl = 3784;   // RFC 5881
constexpr uint16_t kUdpBfdMultihop = 4784;  // RFC 5883
constexpr uint16_t kUdpLspPing = 3503;      // RFC 8029

// The host-configuration side: the port holder's owner and the handler
// family's row.
void DescribeHostSide(EHostProtocolFacts& host)
{
    using F = EHostFilterStep;
    EmProto_OwnerAndFamily<ConfigLSPOAMServer>(host, 21, 0, 0,
                                               {{F::kUdp, {kUdpBfdControl, kUdpBfdMultihop, kUdpLspPing}}});
}

}  // namespace

EProtocolDescriptor ProtocolDescriptor()
{
    using Rule = EProtocolStartRule;
    using Event = EmProto_eHal::ConfigEventLSPOAM;
    const std::string name = ConfigLSPOAMServer::GetProtocolName();
    EProtocolDescriptor d;
    d.name = name;
    d.protocolType = kProtocolType;
    d.statGroupType = kStatGroupType;
    d.packages.load = "lspoamd";
    d.packages.loadCpf = "c_lspoamd";
    d.packages.remove = "lspoamd";
    d.packages.removeCpf = "c_lspoamd";
    // The daemon needs its kernel module: loaded before it, deleted after it.
    d.packages.module = "lspoam";
    d.startable = true;
    d.start.startText = "Starting LSPOAM Protocol Handler\n";
    d.start.disabledText = "LSPOAM Protocol Handler not started because it's not enabled\n";
    d.start.stats = Rule::Stats::kNone;
    d.start.passStats = false;
    d.start.startEvent = [](EProtocolRoot& root) {
        return EmProto_TableApply::StartEvent<Event>(EmProto_RootOf<ConfigLSPOAMServer>(&root));
    };
    d.makeRoot = [] { return EmProto_MakeRoot<ConfigLSPOAMServer>(); };
    d.keepsInterfaceTable = true;
    d.applyTable = [name](EProtocolServer& server, EProtocolRoot& root,
                          const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch, const EmProto_EESData&) {
        EmProto_TableApply::Common<Event>(server, message, kProtocolType, EmProto_RootOf<ConfigLSPOAMServer>(&root), name,
                                          dispatch);
        return 0;
    };
    d.makeHandler = [](EPort* port, EmProto_EStatList* stats) -> EProtocolHandler* {
        return new LSPOAMProtocolHandler(port, stats);
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    d.makeEvent = [](uint32_t argument, int kind) -> std::unique_ptr<EEventData> {
        return std::make_unique<EEventDataLSPOAM>(argument, kind);
    };
    DescribeHostSide(d.host);
    return d;
}

}  // namespace LSPOAM
