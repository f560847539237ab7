// The MPLS OAM descriptor: the daemon-backed protocol of "lspoamd" and its
// kernel module, started once enabled (it has no global statistics), with a
// start-up event that hands the handler the whole configuration.
#include "eLSPOAMProtocol.h"

#include "eDaemonDescriptor.h"
#include "eConfigEvent.h"
#include "eEventDataFamily.h"
#include "eLSPOAMProtocolHandler.h"

namespace LSPOAM {

namespace {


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
    EProtocolDescriptor d =
        EmProto_DaemonKit::Describe<ConfigLSPOAMServer, EmProto_eHal::ConfigEventLSPOAM, EEventDataLSPOAM,
                                    LSPOAMProtocolHandler>(
            {.name = ConfigLSPOAMServer::GetProtocolName(),
             .statGroupType = 20,
             .daemon = "lspoamd",
             .cpfDaemon = "c_lspoamd",
             .startText = "Starting LSPOAM Protocol Handler\n",
             .disabledText = "LSPOAM Protocol Handler not started because it's not enabled\n",
             .stats = EProtocolStartRule::Stats::kNone,
             .passStats = false,
             .module = "lspoam"});
    DescribeHostSide(d.host);
    return d;
}

}  // namespace LSPOAM
