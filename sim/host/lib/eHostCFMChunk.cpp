// The CFM chunk the host stand-in writes: the root switched on or off with
// two bridges, every object enabled. Bridge 1 runs IEEE 802.1ag on item 1
// of the port's interface table with a MEP and a MIP at MD level 5 on VLAN
// 100; bridge 2 runs PBB-TE with a trunk carrying two services. Until the
// library has a CFM handler the port's CPU plays the protocol.
#include "eCFMServer.h"
#include "eHostProtocols.h"

namespace EmProto_SimHost {

namespace cfmchunk {

using namespace CFM;

constexpr int32_t kBridgesConfigured = 60;
constexpr int32_t kBridgesRunning = 61;

ConfigCFMBridge IeeeBridge()
{
    ConfigCFMBridge bridge;
    bridge.SetEnabled(true);
    bridge.SetBridgeMacAddress(EmProto_EMACAddress("00:00:5e:00:53:01"));
    ConfigCFMInterface interface;
    interface.SetEnabled(true);
    interface.SetInterfaceId(1);
    bridge.AddInterface(interface);
    ConfigCFMMultiMDLevel level;
    level.SetEnabled(true);
    level.SetMdLevel(5);
    level.SetMdName("md-5");
    bridge.AddMultiMDLevel(level);
    ConfigCFMVlan vlan;
    vlan.SetEnabled(true);
    vlan.GetVlan().SetFirstTag(0x81000064);  // TPID 0x8100, VLAN 100
    bridge.AddVlan(vlan);
    ConfigCFMMP mep;
    mep.SetEnabled(true);
    mep.SetMepId(1);
    mep.SetMpMacAddress(EmProto_EMACAddress("00:00:5e:00:53:11"));
    mep.SetShortMaName("ma-1");
    bridge.AddMP(mep);
    ConfigCFMMP mip;
    mip.SetEnabled(true);
    mip.SetMep(0);
    mip.SetMpMacAddress(EmProto_EMACAddress("00:00:5e:00:53:12"));
    bridge.AddMP(mip);
    return bridge;
}

ConfigCFMBridge PbbTeBridge()
{
    ConfigCFMBridge bridge;
    bridge.SetEnabled(true);
    bridge.SetBridgeMacAddress(EmProto_EMACAddress("00:00:5e:00:53:02"));
    bridge.SetOperationMode(ConfigCFMBridge::kModePbbTe);
    ConfigCFMTrunk trunk;
    trunk.SetEnabled(true);
    trunk.SetMepId(2);
    trunk.SetFirstMacAddress(EmProto_EMACAddress("00:00:5e:00:53:21"));
    trunk.SetSecondMacAddress(EmProto_EMACAddress("00:00:5e:00:53:22"));
    trunk.SetVlanId(200);
    for (uint32_t isid : {0x100u, 0x101u}) {
        ConfigCFMTrunkMacRange service;
        service.SetEnabled(true);
        service.SetIsid(isid);
        trunk.AddMacRange(service);
    }
    bridge.AddTrunk(trunk);
    return bridge;
}

ConfigCFMServer DemonstrationTree(bool on)
{
    ConfigCFMServer server;
    server.SetEnabled(on);
    server.AddBridge(IeeeBridge());
    server.AddBridge(PbbTeBridge());
    return server;
}

}  // namespace cfmchunk

std::vector<EHostProtocol> CFMHostProtocol()
{
    EHostProtocol p;
    p.name = CFM::ConfigCFMServer::GetStaticNameString();
    p.makeChunk = [name = p.name](bool on, const Words& words, Bytes& chunk) -> std::string {
        if (!words.empty()) return words.front() + " is no option of " + name;
        chunk = RootChunk(name, cfmchunk::DemonstrationTree(on));
        return "";
    };
    p.defaultChunk = [name = p.name](bool on) { return DefaultRootChunk<CFM::ConfigCFMServer>(name, on); };
    p.optionsHelp = [] {
        return std::string(
            "\n  CFM (--make-chunk CFM on|off FILE): no options; an IEEE 802.1ag bridge on item 1 of the\n"
            "    port's interface table with a MEP and a MIP, MD level 5 and VLAN 100, and a PBB-TE\n"
            "    bridge with a trunk carrying I-SIDs 0x100 and 0x101\n");
    };
    p.playedByCpu = true;
    p.configuredStat = cfmchunk::kBridgesConfigured;
    p.runningStat = cfmchunk::kBridgesRunning;
    return {p};
}

}  // namespace EmProto_SimHost
