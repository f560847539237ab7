#include "eHostISISChunk.h"

#include <cctype>
#include <vector>

#include "eArchive.h"
#include "eHostChunkOptions.h"
#include "eHostOSPFChunk.h"
#include "eIPMaskedAddress.h"
#include "eISISInterface.h"
#include "eISISL3NetworkTopology.h"
#include "eISISNetworkTopology.h"
#include "eISISRouteRange.h"
#include "eISISRouter.h"
#include "eIsisGrid.h"
#include "eHostProtocols.h"

namespace EmProto_SimHost {

namespace isischunk {

using namespace ChunkValue;

constexpr int kExact = 2;
constexpr uint32_t kTopologyLinkMetric = 10;
constexpr uint32_t kSrgbFirst = 16000;
constexpr uint32_t kSrgbSize = 8000;
constexpr uint32_t kMaxTopologyNodes = 65535;
constexpr uint32_t kMaxGridSide = 255;

// Hexadecimal digits with dots anywhere between pairs ("1921.6800.0001",
// "49.0001") as bytes; false for an odd count or another character.
bool HexBytes(const std::string& text, std::vector<unsigned char>& out)
{
    std::string digits;
    for (char c : text) {
        if (c == '.') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        digits += c;
    }
    if (digits.empty() || digits.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < digits.size(); i += 2) {
        out.push_back(static_cast<unsigned char>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    }
    return true;
}

void EditAccessor(EISISInterface& iface, uint32_t field, const std::string& value)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << value;
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    EmProto_EArchive in;
    in.SetBuffer(blob, false);
    in.SetMode(EmProto_EArchive::kModeLoading);
    const std::vector<uint32_t> path{field};
    iface.GetInterfaceAccessor().ProcessEdit(path.begin(), path.end(), in);
}

EISISRouter* Router(ISISChunkBuild& b)
{
    return b.router == 0 ? nullptr
                         : b.server.FindRouter(EmProto_EComponentId(std::vector<uint32_t>{0, 1, b.router}), kExact);
}

EISISInterface* Interface(ISISChunkBuild& b)
{
    return b.iface == 0 ? nullptr
                        : b.server.FindInterface(
                              EmProto_EComponentId(std::vector<uint32_t>{0, 1, b.router, 1, b.iface}), kExact);
}

// Node n of a router's simulated topology: the router's system id with
// its fourth byte one higher and n in the last two bytes.
EIsisRouterId TopologyNodeId(const EISISRouter& router, uint32_t n)
{
    std::vector<unsigned char> id(router.GetSystemId().GetData(),
                                  router.GetSystemId().GetData() + router.GetSystemId().GetSize());
    id.resize(6);
    id[3] = static_cast<unsigned char>(id[3] + 1);
    id[4] = static_cast<unsigned char>(n >> 8);
    id[5] = static_cast<unsigned char>(n);
    EmProto_EBlob blob(id.data(), 6);
    EIsisRouterId out;
    out.FromBlob(blob);
    return out;
}

template <class LinkType>
LinkType TopologyLink(const EIsisRouterId& to)
{
    LinkType link;
    link.SetEnabled(true);
    link.SetNeighborSystemId(to);
    link.SetMetric(kTopologyLinkMetric);
    link.SetData(std::make_shared<EISISL3NetworkTopologyLinkNodeData>());
    return link;
}

// A chain of `count` SR nodes behind the router: node n with node SID
// index n in the SRGB 16000-23999, node prefix 10.200.<n/256>.<n%256>/32
// and the route 100.<64 + n/256>.<n%256>.0/24 at metric 1; node 1 is
// linked to the router, every node to its neighbours in the chain.
std::string AddTopology(EISISRouter& router, uint32_t count)
{
    EIsisRouterId own;
    own.FromBlob(router.GetSystemId());
    router.SetWideMetric(true);
    router.SetNetworkTopologyEnabled(true);
    EISISNetworkTopology made(std::make_shared<EISISL3NetworkTopologyData>());
    made.GetData().SetEnabled(true);
    for (uint32_t n = 1; n <= count; ++n) {
        EISISNetworkTopologyNode node;
        node.SetEnabled(true);
        auto data = std::make_shared<EISISL3NetworkTopologyNodeData>();
        data->SetSystemId(TopologyNodeId(router, n));
        data->SetWideMetrics(true);
        EISISL3NetworkTopologyNodeData::RouteBlock& block = data->GetIpv4Routes();
        block.routesEnabled = true;
        const unsigned char route[4] = {100, static_cast<unsigned char>(64 + n / 256), static_cast<unsigned char>(n % 256),
                                        0};
        block.prefix = EmProto_EIPMaskedAddress(EmProto_EIPAddress(route, EmProto_EIPAddress::kFamilyIPv4));
        block.prefix.SetPrefixLength(24);
        block.routeCount = 1;
        block.metric = 1;
        node.SetData(data);
        node.SetSrEnabled(true);
        node.SetSrCapIPv4(true);
        node.AddSrgbRange(kSrgbFirst, kSrgbSize);
        node.SetNodeSidEnabled(true);
        node.SetNodeSidValue(n);
        node.SetNodePrefixLength(32);
        const unsigned char prefix[4] = {10, 200, static_cast<unsigned char>(n / 256), static_cast<unsigned char>(n % 256)};
        node.SetNodePrefix(EmProto_EBlob(prefix, 4));
        node.AddLink(TopologyLink<EISISNetworkTopologyLinkNode>(n == 1 ? own : TopologyNodeId(router, n - 1)));
        if (n < count) node.AddLink(TopologyLink<EISISNetworkTopologyLinkNode>(TopologyNodeId(router, n + 1)));
        made.AddNode(node);
    }
    made.AddRouterLink(TopologyLink<EISISNetworkTopologyRtrLink>(TopologyNodeId(router, 1)));
    return router.AddNetworkTopology(made) == 0 ? "the router took no topology" : "";
}

// A grid of rows x columns simulated routers behind the router, attached
// at its first row and column: the router at position k (row by row, from
// 0) has the router's system id with its fourth byte plus 2 and k + 1 in
// its last two bytes, and the route 100.128.<k>.0/24.
std::string AddGrid(EISISRouter& router, uint32_t rows, uint32_t columns)
{
    std::vector<unsigned char> id(router.GetSystemId().GetData(),
                                  router.GetSystemId().GetData() + router.GetSystemId().GetSize());
    id.resize(6);
    id[3] = static_cast<unsigned char>(id[3] + 2);
    id[4] = 0;
    id[5] = 1;
    EIsisRouterId first;
    first.FromBlob(EmProto_EBlob(id.data(), 6));
    EIsisGrid grid;
    grid.SetEnabled(true);
    grid.SetRows(rows);
    grid.SetColumns(columns);
    grid.SetConnectedRow(1);
    grid.SetConnectedColumn(1);
    grid.SetStartSystemId(first);
    EIsisGridNodeRoutes routes;
    routes.SetEnabled(true);
    EmProto_EIPAddress start;
    start.FromString("100.128.0.0");
    routes.SetAddress(start);
    routes.SetMaskStart(24);
    routes.SetCount(1);
    routes.SetRoutesPerNode(1);
    grid.AddNodeRoutes(routes);
    router.SetWideMetric(true);
    return router.AddGrid(grid) == 0 ? "the router took no grid" : "";
}

// ADDRESS/LEN of either family, the length within the family's bits.
bool AddressWithLength(const std::string& text, EmProto_EIPMaskedAddress& out)
{
    const size_t slash = text.find('/');
    uint32_t length = 0;
    if (slash == std::string::npos || !out.FromString(text.substr(0, slash)) || (!out.IsIPv4() && !out.IsIPv6())) {
        return false;
    }
    return Number(text.substr(slash + 1), 1, out.IsIPv4() ? 32 : 128, length) && out.SetPrefixLength(length);
}

}  // namespace isischunk

std::string ISISChunkOption(ISISChunkBuild& b, const std::string& option, const std::string& value)
{
    using namespace isischunk;
    std::vector<unsigned char> bytes;
    uint32_t n = 0;
    if (option == "--router") {
        if (!HexBytes(value, bytes) || bytes.size() != 6) return "bad value for --router: " + value + " (a system id)";
        ELSRouter plain;
        plain.SetEnabled(true);
        b.router = b.server.AddRouter(plain);
        b.iface = 0;
        EISISRouter* router = Router(b);
        if (router == nullptr) return "the server took no router";
        router->SetSystemId(EmProto_EBlob(bytes.data(), static_cast<int>(bytes.size())));
        router->SetMaxAreaAddresses(3);
        // The router keeps what it learns: the learned-information tables
        // list it.
        router->SetReceivedLspOption(false);
        return "";
    }
    EISISRouter* router = Router(b);
    if (router == nullptr) return option + " applies to a router: give --router first";
    if (option == "--area") {
        if (!HexBytes(value, bytes) || bytes.size() > 13) return "bad value for --area: " + value;
        router->GetAreaAddressList().Add(EmProto_EBlob(bytes.data(), static_cast<int>(bytes.size())));
        return "";
    }
    if (option == "--topology") {
        if (router->GetNetworkTopologies().Size() != 0) return "--topology: the router has a topology already";
        if (!Number(value, 1, kMaxTopologyNodes, n)) return "bad value for --topology: " + value + " (1 to 65535 nodes)";
        return AddTopology(*router, n);
    }
    if (option == "--grid") {
        const size_t x = value.find('x');
        uint32_t columns = 0;
        if (x == std::string::npos || !Number(value.substr(0, x), 1, kMaxGridSide, n) ||
            !Number(value.substr(x + 1), 1, kMaxGridSide, columns)) {
            return "bad value for --grid: " + value + " (ROWSxCOLUMNS, 1 to 255 each)";
        }
        return AddGrid(*router, n, columns);
    }
    if (option == "--disable-node") {
        EISISRouter::NetworkTopologyList& topologies = router->GetNetworkTopologies();
        EISISNetworkTopology* topology = topologies.Size() == 0 ? nullptr : topologies.GetItem(topologies.Begin());
        if (topology == nullptr) return "--disable-node applies to a topology: give --topology first";
        EISISNetworkTopology::NodeList& nodes = topology->GetNodes();
        if (!Number(value, 1, nodes.Size(), n)) return "bad value for --disable-node: " + value + " (a node of the topology)";
        auto it = nodes.Begin();
        for (uint32_t i = 1; i < n; ++i) ++it;
        nodes.GetItem(it)->SetEnabled(false);
        return "";
    }
    if (option == "--route") {
        // PREFIX/LEN[xCOUNT]: COUNT networks of that length from PREFIX on.
        const size_t x = value.find('x');
        EmProto_EIPMaskedAddress prefix;
        uint32_t count = 1;
        if (!AddressWithLength(value.substr(0, x), prefix) ||
            (x != std::string::npos && !Number(value.substr(x + 1), 1, 1000000, count))) {
            return "bad value for --route: " + value + " (PREFIX/LEN or PREFIX/LENxCOUNT, IPv4 or IPv6)";
        }
        EISISRouteRange range;
        range.SetEnabled(true);
        range.SetAddress(prefix);
        range.SetMaskStart(prefix.GetPrefixLength());
        range.SetCount(count);
        return router->AddRouteRange(range) == 0 ? "the router took no route range" : "";
    }
    if (option == "--lsp-pacing") {
        // COUNT/MS: COUNT LSPs a burst, MS milliseconds between bursts.
        const size_t slash = value.find('/');
        uint32_t burst = 0;
        if (slash == std::string::npos || !Number(value.substr(0, slash), 1, 10000, burst) ||
            !Number(value.substr(slash + 1), 1, 60000, n)) {
            return "bad value for --lsp-pacing: " + value + " (COUNT/MS)";
        }
        router->SetLspBurstSize(burst);
        router->SetLspTransmitInterval(n);
        return "";
    }
    if (option == "--lsp-lifetime" || option == "--lsp-refresh") {
        if (!Number(value, 1, 65535, n)) return "bad value for " + option + ": " + value;
        if (option == "--lsp-lifetime") {
            router->SetLspLifetime(n);
        } else {
            router->SetLspRefreshInterval(n);
        }
        return "";
    }
    if (option == "--interface") {
        EmProto_EIPMaskedAddress address;
        if (!AddressWithLength(value, address)) {
            return "bad value for --interface: " + value + " (A.B.C.D/N or an IPv6 address/N)";
        }
        EISISInterface iface;
        iface.SetEnabled(true);
        iface.SetIPAddressOnly(address);
        b.iface = router->AddInterface(iface);
        return b.iface == 0 ? "the router took no interface" : "";
    }
    EISISInterface* iface = Interface(b);
    if (iface == nullptr) return option + " applies to an interface: give --interface first";
    if (option == "--level") {
        if (value == "1") iface->SetLevel(EISISInterface::kLevel1);
        else if (value == "2") iface->SetLevel(EISISInterface::kLevel2);
        else if (value == "1-2") iface->SetLevel(EISISInterface::kLevel12);
        else return "bad value for --level: " + value + " (1, 2 or 1-2)";
        return "";
    }
    if (option == "--network") {
        if (value == "point-to-point") {
            iface->SetNetworkType(ELSInterface::kNetworkPointToPoint);
            iface->SetThreeWayHandshake(true);
        } else if (value != "broadcast") {
            return "bad value for --network: " + value + " (point-to-point or broadcast)";
        }
        return "";
    }
    if (option == "--priority") {
        // The DIS election's priority of both levels (ISO 10589 8.4.5).
        if (!Number(value, 0, 127, n)) return "bad value for --priority: " + value + " (0 to 127)";
        iface->GetLevel1Info().SetPriority(static_cast<int32_t>(n));
        iface->GetLevel2Info().SetPriority(static_cast<int32_t>(n));
        return "";
    }
    if (option == "--hello" || option == "--hold") {
        if (!Number(value, 1, 65535, n)) return "bad value for " + option + ": " + value;
        for (EISISLevelXInfo* info : {&iface->GetLevel1Info(), &iface->GetLevel2Info()}) {
            if (option == "--hello") {
                info->SetHelloInterval(static_cast<int32_t>(n));
            } else {
                info->SetHoldingTime(static_cast<int32_t>(n));
            }
        }
        return "";
    }
    if (option == "--system-interface") {
        // A Linux interface name: what NSM binds the interface to.
        if (value.empty() || value.size() >= 16 || value.find_first_of("/ \t") != std::string::npos) {
            return "bad value for --system-interface: " + value;
        }
        EditAccessor(*iface, EInterfaceAccessor::kFieldKind, kSystemInterfaceKind);
        EditAccessor(*iface, EInterfaceAccessor::kFieldReference, value);
        EditAccessor(*iface, EInterfaceAccessor::kFieldDescription, "bound by NSM");
        // Its frames leave with that interface's own address, which is
        // then the SNPA our neighbours list in their LAN hellos.
        EmProto_EBlob mac;
        if (SystemInterfaceMac(value, mac)) {
            iface->SetMacAddressLength(static_cast<int32_t>(mac.GetSize()));
            iface->SetMacAddress(mac);
        }
        // The interface's own id stands for its index toward NSM.
        iface->GetInterfaceAccessor().SetIds({b.iface});
        iface->SetConnected(true);
        return "";
    }
    return "unknown option " + option;
}

const char* ISISChunkOptionsHelp()
{
    return "\n  ISIS (--make-chunk ISIS on|off FILE [OPTION VALUE]...):\n"
           "    --router SYSTEMID          starts an emulated router (1921.6800.0001)\n"
           "    --area AREA                an area address of the router (49.0001)\n"
           "    --lsp-lifetime S, --lsp-refresh S   the lifetime and refresh interval of its LSPs\n"
           "    --lsp-pacing COUNT/MS      COUNT LSPs a burst, MS ms between bursts, per level and\n"
           "                               interface (1/33 unless given; a large grid goes faster\n"
           "                               with 100/10)\n"
           "    --route PREFIX/LEN[xCOUNT] a route range of the router, IPv4 or IPv6: COUNT\n"
           "                               networks from PREFIX on (1)\n"
           "    --topology N               a simulated topology of N SR nodes behind the router, a\n"
           "                               chain from the router: node n has the router's system id\n"
           "                               with its fourth byte plus 1 and n in its last two bytes,\n"
           "                               node SID index n (SRGB 16000-23999), node prefix\n"
           "                               10.200.<n/256>.<n%256>/32, route 100.<64+n/256>.<n%256>.0/24\n"
           "      --disable-node K           node K of that topology is disabled\n"
           "    --grid RxC                 a simulated grid of R x C routers behind the router,\n"
           "                               attached at row 1, column 1: the k-th (row by row, from\n"
           "                               0) has the router's system id with its fourth byte plus 2\n"
           "                               and k + 1 in its last two bytes, and a route\n"
           "                               100.128.<k>.0/24\n"
           "    --interface ADDRESS/N      starts an interface of the router (IPv4 or IPv6)\n"
           "      --level 1|2|1-2            the levels it runs (1-2)\n"
           "      --network point-to-point|broadcast   (point-to-point takes the three-way handshake)\n"
           "      --priority P               its DIS priority at both levels (64)\n"
           "      --hello S, --hold S        hello interval and holding time of both levels\n"
           "      --system-interface NAME    the Linux interface NSM binds it to; its MAC\n"
           "                                 address where the chunk is made is the\n"
           "                                 interface's (a LAN adjacency needs it)\n";
}

std::vector<EHostProtocol> ISISHostProtocol()
{
    EHostProtocol p;
    p.name = EISISServer().GetName();
    p.makeChunk = PairsChunk<ISISChunkBuild>(p.name, &ISISChunkOption);
    p.optionsHelp = [] { return std::string(ISISChunkOptionsHelp()); };
    // The protocol's code in the port's learned-information messages.
    p.learnedCode = 3;
    AddISISCommands(p);
    return {p};
}

}  // namespace EmProto_SimHost
