// The LISP chunk the host stand-in writes: the root switched on or off with
// two emulated routers on item 1 of the port's interface table, every object
// enabled. Router 1 is an xTR: EID table 1 (instance 1) with the local EID
// range 10.1.0.0/24 and its locator 192.0.2.1, the remote EID range
// 10.2.0.0/24, and router 2 as its internal map server and resolver.
// Router 2 is the map server: EID table 1 (instance 1) accepting 10.0.0.0/8.
// The site EID range 10.0.0.0/8 (instance 1) is the map server's site. And
// the lines of locsepd's learned-information answers the port hands its
// client.
#include <cstdint>
#include <string>
#include <vector>

#include "eHostProtocols.h"
#include "eIPAddress.h"
#include "eLISPAcceptPrefix.h"
#include "eLISPEIDRangeLocal.h"
#include "eLISPEIDRangeRemote.h"
#include "eLISPEIDTable.h"
#include "eLISPInterface.h"
#include "eLISPLocator.h"
#include "eLISPMapServerResolverAddress.h"
#include "eLISPOvOSMessageHandler.h"
#include "eLISPProtocolHandler.h"
#include "eLISPServer.h"
#include "eOutgoingProtocolMessage.h"
#include "eRangeListValue.h"

namespace EmProto_SimHost {

namespace lispchunk {

using namespace LISP;

constexpr uint32_t kInstance = 1;
constexpr uint32_t kMapServerRouter = 2;

EmProto_EIPAddress V4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const uint8_t bytes[4] = {a, b, c, d};
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

ConfigLISPEIDTable Table()
{
    ConfigLISPEIDTable table;
    table.SetEnabled(true);
    table.SetInstanceIds(ERangeListValue(kInstance));
    return table;
}

ConfigLISPRouter Router(uint32_t routerId, uint8_t mode)
{
    ConfigLISPRouter router;
    router.SetEnabled(true);
    router.SetRouterId(routerId);
    router.SetTunnelRouterMode(mode);
    ConfigLISPInterface iface;
    iface.SetEnabled(true);
    iface.SetInterfaceItemId(1);
    router.AddInterface(iface);
    return router;
}

ConfigLISPServer DemonstrationTree(bool on)
{
    ConfigLISPServer server;
    server.SetEnabled(on);

    ConfigLISPRouter& xtr = *server.GetRouterList().GetByID(server.AddRouter(Router(1, ConfigLISPRouter::kModeXTR)));
    ConfigLISPEIDTable& eids = *xtr.GetEIDTableList().GetByID(xtr.AddEIDTable(Table()));
    ConfigLISPEIDRangeLocal local;
    local.SetEnabled(true);
    local.SetAddress(V4(10, 1, 0, 0));
    local.SetPrefixLength(24);
    ConfigLISPEIDRangeLocal& site = *eids.GetLocalRangeList().GetByID(eids.AddLocalRange(local));
    ConfigLISPLocator locator;
    locator.SetEnabled(true);
    locator.SetAddress(V4(192, 0, 2, 1));
    site.AddLocator(locator);
    ConfigLISPEIDRangeRemote remote;
    remote.SetEnabled(true);
    remote.SetAddress(V4(10, 2, 0, 0));
    remote.SetPrefixLength(24);
    eids.AddRemoteRange(remote);
    ConfigLISPMAPServerResolverAddress mapServer;
    mapServer.SetEnabled(true);
    mapServer.SetLocation(ConfigLISPMAPServerResolverAddress::kLocationInternal);
    mapServer.SetMsMrRouterIndex(kMapServerRouter);
    eids.AddMsMrAddress(mapServer);

    ConfigLISPRouter& ms = *server.GetRouterList().GetByID(server.AddRouter(Router(2, ConfigLISPRouter::kModeMSMR)));
    ConfigLISPEIDTable& registrations = *ms.GetEIDTableList().GetByID(ms.AddEIDTable(Table()));
    ConfigLISPAcceptPrefix prefix;
    prefix.SetEnabled(true);
    prefix.SetAddress(V4(10, 0, 0, 0));
    prefix.SetPrefixLength(8);
    registrations.AddAcceptPrefix(prefix);

    ConfigLISPAddressRange range;
    range.SetEnabled(true);
    range.SetInstanceId(kInstance);
    range.SetAddress(V4(10, 0, 0, 0));
    range.SetPrefixLength(8);
    server.AddAddressRange(range);
    return server;
}

// One learned answer: a line of what it is and how many bytes it holds.
bool ReplyLines(const Bytes& message, std::vector<std::string>& lines)
{
    EmProto_eHal::EmProto_EOutgoingProtocolMessage reply;
    if (!ReadProtocolReply(message, reply) || reply.GetProtocolName() != ConfigLISPServer::GetProtocolName() ||
        reply.GetType() != LISPOvOSMessageHandler::kLearnedInfoType) {
        return false;
    }
    const char* what = nullptr;
    switch (reply.GetSubType()) {
    case LISPOvOSMessageHandler::kSubTypeEIDRlocMap: what = "EID-to-RLOC traffic"; break;
    case LISPOvOSMessageHandler::kSubTypeRemoteEID: what = "remote EIDs"; break;
    case LISPOvOSMessageHandler::kSubTypeMapServer: what = "map-server registrations"; break;
    default: return false;
    }
    lines.push_back("  <- port CPU: LISP learned " + std::string(what) + " (" +
                    std::to_string(reply.GetData().GetSize()) + " bytes)");
    return true;
}

}  // namespace lispchunk

std::vector<EHostProtocol> LISPHostProtocol()
{
    EHostProtocol p;
    p.name = LISP::ConfigLISPServer::GetProtocolName();
    p.makeChunk = [name = p.name](bool on, const Words& words, Bytes& chunk) -> std::string {
        if (!words.empty()) return words.front() + " is no option of " + name;
        chunk = RootChunk(name, lispchunk::DemonstrationTree(on));
        return "";
    };
    p.defaultChunk = [name = p.name](bool on) { return DefaultRootChunk<LISP::ConfigLISPServer>(name, on); };
    p.replyLines = &lispchunk::ReplyLines;
    p.daemon = LISP::LISPProtocolHandler::kDaemonName;
    p.optionsHelp = [] {
        return std::string(
            "\n  LISP (--make-chunk LISP on|off FILE): no options; on item 1 of the port's interface\n"
            "    table the xTR router 1 (EID table of instance 1: local EID range 10.1.0.0/24 with\n"
            "    locator 192.0.2.1, remote EID range 10.2.0.0/24, router 2 as its map server and\n"
            "    resolver) and the map server router 2 (accepting 10.0.0.0/8), site EID range\n"
            "    10.0.0.0/8\n");
    };
    return {p};
}

}  // namespace EmProto_SimHost
