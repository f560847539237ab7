// The BFD chunk the host stand-in writes: the root switched on or off with
// one router, its interface on item 1 of the port's interface table and one
// IPv4 session on it, every object enabled. BFD is in the demonstration's
// configuration.
#include "eBFDServer.h"
#include "eHostProtocols.h"

namespace EmProto_SimHost {

namespace bfdchunk {

using namespace BFD;

ConfigBFDServer DemonstrationTree(bool on)
{
    ConfigBFDSession session;
    session.SetEnabled(true);
    EmProto_EIPAddress peer;
    peer.FromString("192.0.2.2");
    session.SetAddress104(peer);
    ConfigBFDInterface iface;
    iface.SetEnabled(true);
    iface.SetInterfaceId(1);
    iface.AddSession(session);
    ConfigBFDRouter router;
    router.SetEnabled(true);
    router.AddInterface(iface);
    ConfigBFDServer server;
    server.SetEnabled(on);
    server.AddRouter(router);
    return server;
}

}  // namespace bfdchunk

std::vector<EHostProtocol> BFDHostProtocol()
{
    EHostProtocol p;
    p.name = BFD::ConfigBFDServer::TableName().GetName();
    p.makeChunk = [name = p.name](bool on, const Words& words, Bytes& chunk) -> std::string {
        if (!words.empty()) return words.front() + " is no option of " + name;
        chunk = RootChunk(name, bfdchunk::DemonstrationTree(on));
        return "";
    };
    p.defaultChunk = [name = p.name](bool on) { return DefaultRootChunk<BFD::ConfigBFDServer>(name, on); };
    p.optionsHelp = [] {
        return std::string(
            "\n  BFD (--make-chunk BFD on|off FILE): no options; one router with an interface on item 1\n"
            "    of the port's interface table and an IPv4 session to 192.0.2.2 on it\n");
    };
    // The port's CPU plays BFD's daemon side: routers configured and running.
    p.playedByCpu = true;
    p.configuredStat = 53;
    p.runningStat = 54;
    p.inDemonstration = true;
    return {p};
}

}  // namespace EmProto_SimHost
