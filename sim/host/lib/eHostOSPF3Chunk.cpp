// The OSPFv3 configuration chunk the host stand-in writes: the OSPFv3 root
// switched on or off with its emulated routers (segment routing on, one
// SRGB of 8000 labels from 16000) and below each its interface, route
// ranges, network-range grids and groups of user LSAs, built in OSPFv3's
// own configuration classes and archived by them.
//
// Options apply to the router the last --router started.
#include <string>

#include "eHostChunkOptions.h"
#include "eHostProtocols.h"
#include "eIPAddress.h"
#include "eOSPF3Server.h"

namespace EmProto_SimHost {

namespace {

struct OSPF3ChunkBuild {
    EOSPF3Server server;
    uint32_t router = 0;  // the router the last --router started; 0: none yet
};

// X:X::X/LEN
bool Ospf3Prefix(const std::string& text, EmProto_EIPAddress& address, uint32_t& length)
{
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos || !ChunkValue::Number(text.substr(slash + 1), 0, 128, length)) return false;
    return address.FromString(text.substr(0, slash)) && address.IsIPv6();
}

// RxC, each 1 to 200.
bool Ospf3Grid(const std::string& text, uint32_t& rows, uint32_t& columns)
{
    const std::size_t x = text.find('x');
    return x != std::string::npos && ChunkValue::Number(text.substr(0, x), 1, EOSPF3NetworkRange::kMaxGrid, rows) &&
           ChunkValue::Number(text.substr(x + 1), 1, EOSPF3NetworkRange::kMaxGrid, columns);
}

std::string OSPF3ChunkOption(OSPF3ChunkBuild& b, const std::string& option, const std::string& value)
{
    auto bad = [&] { return "bad value for " + option + ": " + value; };
    if (option == "--router") {
        uint32_t id = 0;
        if (!ChunkValue::Dotted(value, id)) return bad() + " (A.B.C.D)";
        EOSPF3Router router;
        router.SetRouterId(id);
        router.SetEnabled(true);
        router.SetSrEnabled(true);
        router.SetSrgbRangeCount(1);
        router.SetSrgbRanges({{16000, 8000}});
        b.router = b.server.AddRouter(router);
        return "";
    }
    EOSPF3Router* router = b.server.GetRouterByID(b.router);
    if (router == nullptr) return option + " applies to a router: give --router first";
    if (option == "--interface-id") {
        uint32_t item = 0;
        if (!ChunkValue::Number(value, 0, 0x7FFFFFFF, item)) return bad();
        EOSPF3Interface iface;
        iface.SetInterfaceId(item);
        iface.SetEnabled(true);
        if (router->AddInterface(iface) == 0) return "a router has one interface";
        return "";
    }
    if (option == "--range") {
        EmProto_EIPAddress first;
        uint32_t length = 0;
        if (!Ospf3Prefix(value, first, length)) return bad() + " (X:X::X/LEN)";
        EOSPF3RouteRange range;
        first.SetKind(EOSPF3RouteRange::kKindOrdinary);
        range.SetAddress(first);
        range.SetMaskStart(length);
        range.SetMaskEnd(length);
        range.SetEnabled(true);
        router->AddRouteRange(range);
        return "";
    }
    if (option == "--grid") {
        uint32_t rows = 0;
        uint32_t columns = 0;
        if (!Ospf3Grid(value, rows, columns)) return bad() + " (RxC, 1 to 200 each)";
        EOSPF3NetworkRange grid;
        grid.SetRows(rows);
        grid.SetColumns(columns);
        grid.SetFirstRouterId(router->GetRouterId() + 1);
        grid.SetEnabled(true);
        router->AddNetworkRange(grid);
        return "";
    }
    if (option == "--user-lsas") {
        uint32_t count = 0;
        if (!ChunkValue::Number(value, 1, 100, count)) return bad() + " (1 to 100)";
        EOSPF3UserLSAGroup group;
        group.SetEnabled(true);
        for (uint32_t i = 0; i < count; ++i) {
            EOSPF3UserLSA lsa;
            lsa.SetLSAType(EOSPF3LSABase::kIntraAreaPrefix);
            lsa.GetLSA().SetAdvertisingRouterId(router->GetRouterId());
            lsa.GetLSA().SetLinkStateId(i + 1);
            lsa.SetEnabled(true);
            group.AddUserLSA(lsa);
        }
        router->AddUserLSAGroup(group);
        return "";
    }
    return "unknown option " + option;
}

}  // namespace

std::vector<EHostProtocol> OSPF3HostProtocol()
{
    EHostProtocol p;
    p.name = EOSPF3Server::GetProtocolName();
    p.makeChunk = PairsChunk<OSPF3ChunkBuild>(p.name, &OSPF3ChunkOption);
    p.defaultChunk = [name = p.name](bool on) { return DefaultRootChunk<EOSPF3Server>(name, on); };
    p.optionsHelp = [] {
        return std::string(
            "\n  OSPF3 (--make-chunk OSPF3 on|off FILE [OPTION VALUE]...):\n"
            "    --router A.B.C.D           starts a router with that router ID (enabled, segment routing\n"
            "                                 on with the labels 16000 to 23999)\n"
            "      --interface-id N           its interface, on item N of the port's interface table\n"
            "      --range X:X::X/LEN         a route range of the router (enabled, one route)\n"
            "      --grid RxC                 a network range of R rows and C columns (enabled)\n"
            "      --user-lsas N              a group of N intra-area-prefix user LSAs (enabled)\n");
    };
    return {p};
}

}  // namespace EmProto_SimHost
