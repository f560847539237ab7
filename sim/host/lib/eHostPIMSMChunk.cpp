// The PIM-SM chunk the host stand-in writes: the root switched on or off
// with one router, its interface with a bootstrap, one range of each kind
// the interface archives and two source filters, every object enabled.
#include "eHostProtocols.h"
#include "ePIMSMServer.h"

namespace EmProto_SimHost {

namespace pimsmchunk {

using namespace ePIMSM;

EPIMSMServer DemonstrationTree(bool on)
{
    EPIMSMInterface iface;
    iface.SetEnabled(true);
    iface.SetInterfaceId(1);
    iface.SetBootstrapEnabled(true);
    EPIMSMMulticastGroupRange group;
    group.SetEnabled(true);
    iface.AddMulticastGroupRangeCopy(group);
    EPIMSMRegisterRange reg;
    reg.SetEnabled(true);
    iface.AddRegisterRangeCopy(reg);
    // Assert ranges travel only in their own add commands: the interface's
    // archive leaves them out.
    EPIMSMDataMDTRange mdt;
    mdt.SetEnabled(true);
    iface.AddDataMDTRangeCopy(mdt);
    EPIMSMCRPRange crp;
    crp.SetEnabled(true);
    iface.AddCRPRangeCopy(crp);
    EPIMSMRouter router;
    router.SetEnabled(true);
    router.AddInterfaceCopy(iface);
    EPIMSMServer server;
    server.SetEnabled(on);
    server.AddRouterCopy(router);
    EPIMSMFilterList filters;
    ParseFilterList(filters, "10.0.0.0/8,192.168.0.0/16", true, EmProto_EIPAddress::kFamilyIPv4);
    server.SetSrcIpFilters(filters);
    return server;
}

}  // namespace pimsmchunk

std::vector<EHostProtocol> PIMSMHostProtocol()
{
    EHostProtocol p;
    p.name = ePIMSM::EPIMSMServer::TableName().GetName();
    p.makeChunk = [name = p.name](bool on, const Words& words, Bytes& chunk) -> std::string {
        if (!words.empty()) return words.front() + " is no option of " + name;
        chunk = RootChunk(name, pimsmchunk::DemonstrationTree(on));
        return "";
    };
    p.defaultChunk = [name = p.name](bool on) { return DefaultRootChunk<ePIMSM::EPIMSMServer>(name, on); };
    p.optionsHelp = [] {
        return std::string(
            "\n  PIMSM (--make-chunk PIMSM on|off FILE): no options; one router with an interface on\n"
            "    item 1 of the port's interface table, its bootstrap, a multicast group, register,\n"
            "    data MDT and C-RP range and the source filters 10.0.0.0/8 and 192.168.0.0/16\n");
    };
    return {p};
}

}  // namespace EmProto_SimHost
