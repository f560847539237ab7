// The BGP configuration chunk the host stand-in writes: the BGP root
// switched on or off with its neighbour ranges (addresses, AS numbers, peer
// type, number of peers) and their route ranges, built in BGP's own
// configuration classes and archived by them. A range bound to a port
// interface (--interface) goes to bgpd when BGP starts on the port; the
// others when a configuration event names them.
//
// Options apply to what the last one that starts something started:
// --range starts a neighbour range, --routes a route range of it.
#include <cstdint>
#include <map>
#include <string>

#include "eBGPConfigNeighborRange.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPProtocol.h"
#include "eHostChunkOptions.h"
#include "eHostProtocols.h"
#include "eInterfaceTable.h"

namespace EmProto_SimHost {

namespace bgpchunk {

using namespace ChunkValue;
using EBGP::ConfigNeighborRange;
using EBGP::ConfigRouteRange;

struct Build {
    EBGPServer server;
    EmProto_EInterfaceTable interfaces;  // the items --interface made
    uint32_t range = 0;                  // the range the last --range started; 0: none yet
    uint32_t routes = 0;                 // the route range the last --routes started (of that range)
};

bool Ipv4(const std::string& text, EmProto_EIPAddress& address)
{
    uint32_t hostOrder = 0;
    if (!Dotted(text, hostOrder)) return false;
    return address.FromString(text) && address.IsIPv4();
}

template <typename Object>
Setter<Object> State()
{
    return SwitchSetter<Object>([](Object& o, bool on) { o.SetEnabled(on); });
}

template <typename Object, typename Set>
Setter<Object> Count(uint32_t low, uint32_t high, Set set)
{
    return [=](Object& o, const std::string& v) {
        uint32_t n = 0;
        if (!Number(v, low, high, n)) return false;
        set(o, n);
        return true;
    };
}

const std::map<std::string, Setter<ConfigNeighborRange>>& RangeOptions()
{
    static const std::map<std::string, Setter<ConfigNeighborRange>> options = {
        {"--range-state", State<ConfigNeighborRange>()},
        {"--dut",
         [](ConfigNeighborRange& r, const std::string& v) {
             EmProto_EIPAddress address;
             if (!Ipv4(v, address)) return false;
             r.SetDutAddress(address);
             return true;
         }},
        {"--peer-type",
         [](ConfigNeighborRange& r, const std::string& v) {
             if (v != "internal" && v != "external") return false;
             r.SetPeerType(v == "internal" ? ConfigNeighborRange::kPeerInternal : ConfigNeighborRange::kPeerExternal);
             return true;
         }},
        // RFC 6793: AS numbers take four bytes; a range speaks them with
        // --four-byte-as on.
        {"--local-as", Count<ConfigNeighborRange>(1, 0xFFFFFFFFu, [](ConfigNeighborRange& r, uint32_t n) {
             r.SetLocalAs(n);
         })},
        {"--remote-as", Count<ConfigNeighborRange>(1, 0xFFFFFFFFu, [](ConfigNeighborRange& r, uint32_t n) {
             r.SetRemoteAs(n);
         })},
        {"--four-byte-as", SwitchSetter<ConfigNeighborRange>([](ConfigNeighborRange& r, bool on) {
             r.SetFourByteAs(on);
         })},
        {"--peers", Count<ConfigNeighborRange>(1, 0xFFFF, [](ConfigNeighborRange& r, uint32_t n) {
             r.SetNumberOfPeers(n);
         })},
    };
    return options;
}

const std::map<std::string, Setter<ConfigRouteRange>>& RouteOptions()
{
    static const std::map<std::string, Setter<ConfigRouteRange>> options = {
        {"--routes-state", State<ConfigRouteRange>()},
        {"--route-count", Count<ConfigRouteRange>(1, 0xFFFFFFFFu, [](ConfigRouteRange& r, uint32_t n) {
             EmProto_EAnyIpRouteRange routes = r.GetRouteRange();
             routes.SetCount(n);
             r.SetRouteRange(routes);
         })},
    };
    return options;
}

std::string Option(Build& b, const std::string& option, const std::string& value)
{
    auto bad = [&] { return "bad value for " + option + ": " + value; };
    if (option == "--range") {
        EmProto_EIPAddress local;
        if (!Ipv4(value, local)) return bad() + " (A.B.C.D)";
        ConfigNeighborRange range;
        range.SetLocalAddress(local);
        range.SetEnabled(true);
        b.range = b.server.AddNeighborRange(range);
        b.routes = 0;
        return b.range != 0 ? "" : "the root holds no more neighbour ranges";
    }
    ConfigNeighborRange* range = b.server.GetNeighborRanges().GetByID(b.range);
    if (range == nullptr) return option + " applies to a neighbour range: give --range first";
    if (option == "--interface") {
        if (value.empty()) return bad() + " (an interface name)";
        const uint32_t item = SystemInterfaceId(b.interfaces, value);
        if (item == 0) return "the interface table holds no more interfaces";
        range->GetInterfaceReference().SetIds({item});
        return "";
    }
    if (option == "--routes") {
        uint32_t first = 0, length = 0;
        if (!Prefix(value, first, length)) return bad() + " (A.B.C.D/LEN)";
        EmProto_EIPAddress address;
        address.FromString(value.substr(0, value.find('/')));
        EmProto_EAnyIpRouteRange routes;
        routes.SetAddress(address);
        routes.SetMasks(length);
        routes.SetCount(1);
        routes.SetEnabled(true);
        ConfigRouteRange route;
        route.SetRouteRange(routes);
        route.SetEnabled(true);
        b.routes = EmProto_eHal::ConfigTree::AddCopyOf(range->GetRouteRanges(), route);
        return b.routes != 0 ? "" : "the range holds no more route ranges";
    }
    if (const auto setter = RangeOptions().find(option); setter != RangeOptions().end()) {
        return setter->second(*range, value) ? "" : bad();
    }
    const auto setter = RouteOptions().find(option);
    if (setter == RouteOptions().end()) return "unknown option " + option;
    ConfigRouteRange* routes = range->GetRouteRanges().GetByID(b.routes);
    if (routes == nullptr) return option + " applies to a route range: give --routes first";
    return setter->second(*routes, value) ? "" : bad();
}

const char* Help()
{
    return "\n  BGP (--make-chunk BGP on|off FILE [OPTION VALUE]...):\n"
           "    --range A.B.C.D              starts a neighbour range with that local address\n"
           "                                   (enabled, internal, one peer)\n"
           "      --range-state on|off, --dut A.B.C.D, --peer-type internal|external,\n"
           "      --local-as N, --remote-as N, --four-byte-as on|off, --peers N\n"
           "      --interface NAME           binds the range to the port's interface NAME: the\n"
           "                                   handler's start sends it to bgpd\n"
           "      --routes A.B.C.D/LEN       starts a route range of the range (enabled, one route)\n"
           "        --routes-state on|off, --route-count N\n";
}

}  // namespace bgpchunk

std::vector<EHostProtocol> BGPHostProtocol()
{
    EHostProtocol p;
    p.name = EmProto_eHal::EProtocolName::BGP().GetName();
    p.makeChunk = PairsChunk<bgpchunk::Build>(p.name, &bgpchunk::Option);
    p.optionsHelp = [] { return std::string(bgpchunk::Help()); };
    return {p};
}

}  // namespace EmProto_SimHost
