// The OSPFv3 configuration chunk the host stand-in writes: the OSPFv3 root
// switched on or off with its emulated routers (segment routing on, one
// SRGB of 8000 labels from 16000) and below each its interface, route
// ranges, network-range grids and groups of user LSAs, built in OSPFv3's
// own configuration classes and archived by them.
//
// Options apply to the router the last --router started. The entry also
// reads objects of a chunk for an add, and shows the learned-LSA block the
// port forwards to its client.
#include <sstream>
#include <string>

#include "ECPFEmLearnedInfoDB.h"
#include "eHostChunkOptions.h"
#include "eHostLearnedPrinter.h"
#include "eOSPF3LearnedTables.h"
#include "eHostProtocols.h"
#include "eIPAddress.h"
#include "eOSPF3ProtocolHandler.h"
#include "eOSPF3Server.h"
#include "eWireBytes.h"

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
    if (option == "--sr") {
        if (value != "on" && value != "off") return bad() + " (on or off)";
        router->SetSrEnabled(value == "on");
        return "";
    }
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

std::string OSPF3ObjectAt(const Bytes& chunk, const EmProto_EComponentId& path, EmProto_EBlob& object)
{
    EOSPF3Server server;
    if (!ReadRootChunk(chunk, EOSPF3Server::GetProtocolName(), server)) {
        return "the chunk's OSPF3 configuration does not read";
    }
    const std::vector<uint32_t> ids = path.GetIds();
    if (const EOSPF3Router* router = server.FindRouter(ids)) {
        object = ObjectArchive(*router);
    } else if (const EOSPF3Interface* iface = server.FindInterface(ids)) {
        object = ObjectArchive(*iface);
    } else if (const EOSPF3RouteRange* range = server.FindRouteRange(ids)) {
        object = ObjectArchive(*range);
    } else if (const EOSPF3NetworkRange* grid = server.FindNetworkRange(ids)) {
        object = ObjectArchive(*grid);
    } else if (const EOSPF3UserLSAGroup* group = server.FindUserLSAGroup(ids)) {
        object = ObjectArchive(*group);
    } else {
        return "the chunk has no OSPF3 router, interface, route range, network range or user LSA group at " +
               path.ToString();
    }
    return "";
}

const std::vector<EHostLearnedView>& OSPF3Views()
{
    static const std::vector<EHostLearnedView> views = {
        {kOSPF3HeaderLsaTable,
         "headerLsaTable (the LSA headers of the router's database)",
         {Cell("Link state ID", "linkStateId"), Cell("Adv. router", "advRouterID"), Cell("Sequence", "seqNum"),
          Cell("Age", "age"), Cell("LS type", "ospfv3TableType")}},
    };
    return views;
}

// ospf6d's learned-LSA block as the port forwards it outside CPF mode: its
// head (a word, the LSA count, the last-chunk flag), then its LSA headers
// as the CPF side's header table.
bool OSPF3ReplyLines(const Bytes& message, std::vector<std::string>& lines)
{
    EmProto_eHal::EmProto_EOutgoingProtocolMessage reply;
    if (!ReadProtocolReply(message, reply) || reply.GetProtocolName() != EOSPF3ProtocolHandler::kProtocolName ||
        reply.GetType() != EOSPF3ProtocolHandler::kLearnedReplyType ||
        reply.GetSubType() != EOSPF3ProtocolHandler::kLearnedReplySubType) {
        return false;
    }
    const EmProto_EBlob& data = reply.GetData();
    EmProto_Wire::EWireReader in(data);
    uint32_t word = 0;
    uint16_t count = 0, last = 0;
    const std::string head = "  <- port CPU: OSPF3 learned LSAs (" + std::to_string(data.GetSize()) + " bytes)";
    if (!in.U32(word) || !in.U16(count) || !in.U16(last)) {
        lines.push_back(head + ": shorter than its head");
        return true;
    }
    lines.push_back(head + ": " + std::to_string(count) + (count == 1 ? " LSA" : " LSAs") +
                    (last != 0 ? " (last)" : " (more to come)") + ", " + std::to_string(in.Left()) +
                    " bytes of LSAs:");
    bool lastBlock = false;
    std::istringstream table(LearnedTablesText(OSPF3Views(), *EOSPF3HeaderLsaTable(data.GetData(), data.GetSize(),
                                                                                  lastBlock)));
    for (std::string line; std::getline(table, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return true;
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
            "      --sr on|off                its segment routing (on unless this says off)\n"
            "      --interface-id N           its interface, on item N of the port's interface table\n"
            "      --range X:X::X/LEN         a route range of the router (enabled, one route)\n"
            "      --grid RxC                 a network range of R rows and C columns (enabled)\n"
            "      --user-lsas N              a group of N intra-area-prefix user LSAs (enabled)\n");
    };
    p.objectAt = &OSPF3ObjectAt;
    p.replyLines = &OSPF3ReplyLines;
    p.learnedCode = EOSPF3ProtocolHandler::kCpfProtocolId;
    return {p};
}

}  // namespace EmProto_SimHost
