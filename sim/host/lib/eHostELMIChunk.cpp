// The E-LMI chunk the host stand-in writes: the root switched on or off
// with one LMI on item 1 of the port's interface table, its UNI with two
// bandwidth profiles and an EVC with two CE-VLAN ID map entries and a
// profile, every object enabled. Until the library has an E-LMI handler the
// port's CPU plays it, counting UNIs configured and running.
#include "eConfigELMIServer.h"
#include "eHostProtocols.h"

namespace EmProto_SimHost {

namespace elmichunk {

using namespace ELMI;

ConfigELMIServer DemonstrationTree(bool on)
{
    ConfigELMIBwProfile profile;
    profile.SetEnabled(true);
    ConfigELMIUni uni;
    uni.SetEnabled(true);
    uni.SetUniIdLength(5);
    uni.SetUniId("uni-1");
    uni.AddBwProfile(profile);
    profile.SetCirMultiplier(100);
    uni.AddBwProfile(profile);
    ConfigELMIEvcMapEntry entry;
    entry.SetEnabled(true);
    entry.SetFirstCeVlanId(100);
    entry.SetCeVlanIdCount(10);
    ConfigELMIEvc evc;
    evc.SetEnabled(true);
    evc.SetEvcIdLength(5);
    evc.SetEvcId("evc-1");
    evc.AddEvcMapEntry(entry);
    entry.SetFirstCeVlanId(200);
    evc.AddEvcMapEntry(entry);
    evc.AddBwProfile(profile);
    ConfigELMILmi lmi;
    lmi.SetEnabled(true);
    lmi.SetInterfaceId(1);
    lmi.AddUni(uni);
    lmi.AddEvc(evc);
    ConfigELMIServer server;
    server.SetEnabled(on);
    server.AddLmi(lmi);
    return server;
}

}  // namespace elmichunk

std::vector<EHostProtocol> ELMIHostProtocol()
{
    EHostProtocol p;
    p.name = ELMI::ConfigELMIServer::GetName();
    p.makeChunk = [name = p.name](bool on, const Words& words, Bytes& chunk) -> std::string {
        if (!words.empty()) return words.front() + " is no option of " + name;
        chunk = RootChunk(name, elmichunk::DemonstrationTree(on));
        return "";
    };
    p.defaultChunk = [name = p.name](bool on) { return DefaultRootChunk<ELMI::ConfigELMIServer>(name, on); };
    p.optionsHelp = [] {
        return std::string(
            "\n  ELMI (--make-chunk ELMI on|off FILE): no options; one LMI on item 1 of the port's\n"
            "    interface table with UNI \"uni-1\" (two bandwidth profiles) and EVC \"evc-1\" (CE-VLAN\n"
            "    IDs 100-109 and 200-209, one bandwidth profile)\n");
    };
    return {p};
}

}  // namespace EmProto_SimHost
