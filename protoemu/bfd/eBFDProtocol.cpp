// The BFD descriptor: the daemon-backed protocol of "bfdd" ("c_bfdd" in CPF
// mode), started once enabled and when its global statistics exist, with a
// start-up event of the whole tree. Its handler hears of a remove before the
// objects go and of every other command once it changed the tree.
#include "eBFDProtocol.h"

#include "eBFDProtocolHandler.h"
#include "eConfigEventBFD.h"
#include "eDaemonDescriptor.h"
#include "eEventDataFamily.h"
#include "eHostProtocolFacts.h"

namespace BFD {

namespace {

constexpr int kOwnerOrder = 16;
constexpr int32_t kFirstStat = 53;
constexpr int32_t kStatCount = 7;
constexpr uint16_t kUdpControl = 3784;   // RFC 5881
constexpr uint16_t kUdpEcho = 3785;      // RFC 5881
constexpr uint16_t kUdpMultihop = 4784;  // RFC 5883

}  // namespace

EProtocolDescriptor ProtocolDescriptor()
{
    EProtocolDescriptor d =
        EmProto_DaemonKit::Describe<ConfigBFDServer, EmProto_eHal::ConfigEventBFD, EEventDataBFD, BFDProtocolHandler>(
            {.name = ConfigBFDServer::TableName().GetName(),
             .statGroupType = 15,
             .daemon = "bfdd",
             .cpfDaemon = "c_bfdd",
             .startText = "Starting BFD Protocol Handler\n",
             .disabledText = "BFD Protocol Handler not started because it's not enabled\n",
             .statsText = "BFD Protocol Handler could not be started since global stats don't exist\n",
             .resetsWithServer = true,
             .globalStatsOrder = 12});
    EmProto_OwnerAndFamily<ConfigBFDServer>(d.host, kOwnerOrder, kFirstStat, kStatCount,
                                            {{EHostFilterStep::kUdp, {kUdpControl, kUdpEcho, kUdpMultihop}}});
    return d;
}

}  // namespace BFD
