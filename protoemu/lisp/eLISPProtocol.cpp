// The LISP descriptor: the daemon-backed protocol of "locsepd", started once
// enabled (global statistics optional), with a start-up event that hands the
// handler the whole configuration; the port's packet filter passes LISP
// control messages to it.
#include "eLISPProtocol.h"

#include "eDaemonDescriptor.h"
#include "eLISPProtocolHandler.h"

#include "eConfigEvent.h"
#include "eEventDataFamily.h"
#include "eHostProtocolFacts.h"

namespace LISP {

namespace {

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
    EProtocolDescriptor d =
        EmProto_DaemonKit::Describe<ConfigLISPServer, EmProto_eHal::ConfigEventLISP, EEventDataLISP,
                                    LISPProtocolHandler>({.name = ConfigLISPServer::GetProtocolName(),
                                                          .statGroupType = 22,
                                                          .daemon = "locsepd",
                                                          .startText = "Starting LISP Protocol Handler\n",
                                                          .disabledText =
                                                              "LISP Protocol Handler not started because it's not enabled\n",
                                                          .stats = EProtocolStartRule::Stats::kOptional});
    DescribeHostSide(d.host);
    return d;
}

}  // namespace LISP
