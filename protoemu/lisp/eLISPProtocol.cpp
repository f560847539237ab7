// The LISP descriptor: the daemon-backed protocol of "locsepd", started once
// enabled (global statistics optional), with a start-up event that hands the
// handler the whole configuration; the port's packet filter passes LISP
// control messages to it.
#include "eLISPProtocol.h"

#include "eLISPProtocolHandler.h"

#include "eConfigEvent.h"
#include "eEventDataFamily.h"
#include "eHostProtocolFacts.h"
#include "eProtocolTableApply.h"

namespace LISP {

namespace {

constexpr int kProtocolType = ConfigLISPServer::kProtocolType;
constexpr int kStatGroupType = 22;
constexpr uint16_t kUdpLispControl = 4342;  // RFC 6830 section 5.1

// The host-configuration side: the port holder's owner and the handler
// family's row.
void DescribeHostSide(EHostProtocolFacts& host)
{
    EmProto_OwnerAndFamily<ConfigLISPServer>(host, 23, 0, 0, {{EHostFilterStep::kUdp, {kUdpLispControl}}});
}

}  // namespace

EProtocolDescriptor ProtocolDescriptor()
{
    using Rule = EProtocolStartRule;
    using Event = EmProto_eHal::ConfigEventLISP;
    const std::string name = ConfigLISPServer::GetProtocolName();
    EProtocolDescriptor d;
    d.name = name;
    d.protocolType = kProtocolType;
    d.statGroupType = kStatGroupType;
    d.packages.load = "locsepd";
    d.packages.loadCpf = "locsepd";
    d.packages.remove = "locsepd";
    d.packages.removeCpf = "locsepd";
    d.startable = true;
    d.start.startText = "Starting LISP Protocol Handler\n";
    d.start.disabledText = "LISP Protocol Handler not started because it's not enabled\n";
    d.start.stats = Rule::Stats::kOptional;
    d.start.passStats = true;
    d.start.startEvent = [](EProtocolRoot& root) {
        return EmProto_TableApply::StartEvent<Event>(EmProto_RootOf<ConfigLISPServer>(&root));
    };
    d.makeRoot = [] { return EmProto_MakeRoot<ConfigLISPServer>(); };
    d.keepsInterfaceTable = true;
    d.applyTable = [name](EProtocolServer& server, EProtocolRoot& root,
                          const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch, const EmProto_EESData&) {
        EmProto_TableApply::Common<Event>(server, message, kProtocolType, EmProto_RootOf<ConfigLISPServer>(&root), name,
                                          dispatch);
        return 0;
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    d.makeEvent = [](uint32_t argument, int kind) -> std::unique_ptr<EEventData> {
        return std::make_unique<EEventDataLISP>(argument, kind);
    };
    d.makeHandler = [](EPort* port, EmProto_EStatList* statistics) -> EProtocolHandler* {
        return new LISPProtocolHandler(port, statistics);
    };
    DescribeHostSide(d.host);
    return d;
}

}  // namespace LISP
