// IS-IS's commands of --serve and how the host stand-in shows what the
// IS-IS handler answers: a router's learned information as a user reads it
// (the LSPs its databases hold with their prefixes, its routes and its
// neighbours), TRILL OAM pings, and the objects of an IS-IS chunk for the
// add command.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>

#include "eArchive.h"
#include "eHostISISChunk.h"
#include "eHostProtocols.h"
#include "eHostStatNodes.h"
#include "eISISInterface.h"
#include "eISISLearnedRoutes.h"
#include "eISISProtocolHandler.h"
#include "eISISRouteRange.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eIsisLspId.h"

namespace EmProto_SimHost {

namespace isiscommands {

using H = EISISProtocolHandler;

constexpr int kExact = ELSServer::kMatchExact;
// Paths of the tree: the router 0.1.R, its interface 0.1.R.1.I.
constexpr unsigned kRouterPathLength = 3;
constexpr unsigned kInterfacePathLength = 5;
// What a learned-information request of the routes asks for (54 and 55
// take the router's path and a flags byte).
constexpr uint8_t kRouteFlags = EISISLearnedInfo::kIPv4Routes | EISISLearnedInfo::kIPv6Routes;

// "1921.6800.0001" from the hexadecimal digits of a system id, whatever
// separates them ("19 21 68 00 00 01 ").
std::string SystemIdText(const std::string& hex)
{
    std::string digits;
    for (char c : hex) {
        if (std::isxdigit(static_cast<unsigned char>(c))) digits += static_cast<char>(std::toupper(c));
    }
    std::string out;
    for (size_t i = 0; i < digits.size(); i += 4) out += (out.empty() ? "" : ".") + digits.substr(i, 4);
    return out;
}

std::string Byte2(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
}

std::string LspIdText(const EIsisLspId& id)
{
    return SystemIdText(id.GetSystemId().ToHexString()) + "." + Byte2(id.GetCircuit()) + "-" + Byte2(id.GetFragment());
}

// A sequence number as IS-IS tools print it.
std::string Sequence(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

std::string Number(const std::string& cell)
{
    return cell.empty() ? "-" : cell;
}

// The LSP of a row of the learned tables: "1921.6800.0001.00-00".
std::string RowLsp(const LearnedRow& row)
{
    auto byte = [&](const char* name) {
        const auto found = row.find(name);
        return found == row.end() || found->second.empty() ? std::string("00")
                                                           : Byte2(static_cast<unsigned>(std::stoul(found->second)));
    };
    const auto system = row.find("systemId");
    return SystemIdText(system != row.end() ? system->second : "") + "." + byte("pseudonodeIndex") + "-" +
           byte("lspIndex");
}

std::string RowSequence(const LearnedRow& row)
{
    const auto found = row.find("seqNum");
    if (found == row.end() || found->second.empty()) return "-";
    return Sequence(static_cast<uint32_t>(std::stoul(found->second)));
}

std::string RowPrefix(const LearnedRow& row)
{
    const auto prefix = row.find("ipPrefix");
    const auto mask = row.find("mask");
    return (prefix != row.end() ? prefix->second : "?") + "/" + (mask != row.end() ? mask->second : "?");
}

// The label column holds a blank when the label cannot be worked out.
std::string RowLabel(const LearnedRow& row)
{
    const auto found = row.find("sid_label");
    return found == row.end() || found->second.find_first_not_of(' ') == std::string::npos ? "-" : found->second;
}

using Column = std::pair<std::string, std::function<std::string(const LearnedRow&)>>;

std::vector<Column> PrefixColumns()
{
    return {{"LSP", &RowLsp},
            Cell("level", "learnedVia"),
            {"sequence", &RowSequence},
            Cell("age", "age"),
            Cell("hostname", "hostname"),
            {"prefix", &RowPrefix},
            Cell("metric", "metric"),
            {"label", &RowLabel}};
}

std::vector<EHostLearnedView> LearnedViews()
{
    return {
        {"learnedIPv4Prefixes", "the LSPs' IPv4 prefixes", PrefixColumns()},
        {"learnedIPv6Prefixes", "the LSPs' IPv6 prefixes", PrefixColumns()},
        {"learnedSRAdjacencies",
         "the LSPs' SR adjacencies",
         {{"node", [](const LearnedRow& row) { return SystemIdText(row.count("nodeSystemId") ? row.at("nodeSystemId") : ""); }},
          Cell("LSP number", "lspIndex"),
          {"neighbour",
           [](const LearnedRow& row) {
               return SystemIdText(row.count("ngbrNodeSystemId") ? row.at("ngbrNodeSystemId") : "");
           }},
          Cell("link", "linkType"),
          Cell("MPLS SID", "mplsSid"),
          Cell("SRv6 SID", "srv6Sid"),
          Cell("level", "learnedVia")}},
        {"learnedSRv6Sids",
         "the LSPs' SRv6 SIDs",
         {{"node", [](const LearnedRow& row) { return SystemIdText(row.count("nodeSystemId") ? row.at("nodeSystemId") : ""); }},
          Cell("LSP number", "lspIndex"),
          Cell("locator", "locator"),
          Cell("size", "locatorSize"),
          Cell("end SID", "endSid"),
          Cell("function", "function")}},
    };
}

EmProto_EComponentId RouterOf(const EmProto_EComponentId& path)
{
    std::vector<uint32_t> ids = path.AsVector();
    ids.resize(std::min<size_t>(ids.size(), kRouterPathLength));
    return EmProto_EComponentId(ids);
}

// The router of the chunk the port took last; null without one.
EISISRouter* ChunkRouter(EISISServer& server, const Bytes& chunk, const EmProto_EComponentId& router)
{
    if (chunk.empty() || !ReadRootChunk(chunk, H::kProtocolName, server)) return nullptr;
    return dynamic_cast<EISISRouter*>(server.FindRouter(router, kExact));
}

// The neighbours of a router as its statistics nodes give them (one node
// per neighbour and level, named by both system ids).
std::vector<std::string> NeighbourLines(const std::string& systemId)
{
    const std::string& own = systemId;
    std::vector<std::vector<std::string>> rows;
    for (const StatNodeView& node : StatNodesUnder("OvRouter/")) {
        for (const char* level : {"1", "2"}) {
            const std::string mark = std::string("/ISIS/L") + level + "/RouterID-" + own + "/NeighborID-";
            const size_t at = node.path.find(mark);
            if (at == std::string::npos) continue;
            const std::string prefix = std::string("ISIS L") + level + " ";
            const StatValue* state = FindStat(node, prefix + "Session State");
            const StatValue* hellos = FindStat(node, prefix + "Hellos Rx");
            const StatValue* p2p = FindStat(node, prefix + "Point-to-Point Hellos Rx");
            const StatValue* lsps = FindStat(node, prefix + "LSP Rx");
            rows.push_back({SystemIdText(node.path.substr(at + mark.size())), level,
                            state != nullptr ? state->value : "?",
                            std::to_string((hellos != nullptr ? hellos->counter : 0) + (p2p != nullptr ? p2p->counter : 0)),
                            std::to_string(lsps != nullptr ? lsps->counter : 0)});
        }
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> lines{"  <- ISIS neighbours of " + SystemIdText(own) + " (its statistics): " +
                                   std::to_string(rows.size()) + (rows.size() == 1 ? " neighbour" : " neighbours")};
    if (rows.empty()) return lines;
    for (const std::string& line : AlignedTable({"neighbour", "level", "state", "hellos in", "LSPs in"}, rows)) {
        lines.push_back("     " + line);
    }
    return lines;
}

void Learned(const EHostCommandContext& context, const EmProto_EComponentId& path, std::vector<EHostStep>& steps)
{
    const EmProto_EComponentId router = RouterOf(path);
    EISISServer server;
    EISISRouter* configured = ChunkRouter(server, context.chunk, router);
    // The tables are kept per interface: the one asked for, or every
    // interface of the router.
    std::vector<EmProto_EComponentId> interfaces;
    if (path.GetLength() >= kInterfacePathLength) {
        std::vector<uint32_t> ids = path.AsVector();
        ids.resize(kInterfacePathLength);
        interfaces.emplace_back(ids);
    } else if (configured != nullptr) {
        ELSInterfaceList& list = configured->GetInterfaceList();
        for (auto it = list.Begin(); it != list.End(); ++it) interfaces.push_back(router + ELSRouter::kInterfaceList + list.GetIDAt(it));
    }
    for (const EmProto_EComponentId& iface : interfaces) {
        steps.push_back(MessageStep("learned " + iface.ToString() + " (its LSPs, message 101)",
                                    ProtocolMessage(H::kMsgCpfLearnedInfo, H::kRequestSubType, H::kProtocolName,
                                                    LearnedTablesRequest(iface))));
    }
    steps.push_back(MessageStep("learned " + router.ToString() + " (its routes, message 54)",
                                ProtocolMessage(H::kMsgLearnedInfo, H::kRequestSubType, H::kProtocolName,
                                                PathRequest(router, kRouteFlags))));
    if (configured != nullptr) {
        EIsisRouterId id;
        id.FromBlob(configured->GetSystemId());
        const std::string systemId = id.ToHexString();
        EHostStep neighbours;
        neighbours.lines = [systemId] { return NeighbourLines(systemId); };
        steps.push_back(std::move(neighbours));
    }
}

void TrillPing(const EHostCommandContext&, const EmProto_EComponentId& path, std::vector<EHostStep>& steps)
{
    steps.push_back(MessageStep("trill-ping " + path.ToString() + " (message 55)",
                                ProtocolMessage(H::kMsgTrillOam, H::kRequestSubType, H::kProtocolName,
                                                PathRequest(RouterOf(path), uint8_t{0}))));
}

std::vector<std::string> RouteLines(const char* family, const std::vector<EISISLearnedRouteLsp>& lsps)
{
    std::vector<std::vector<std::string>> rows;
    for (const EISISLearnedRouteLsp& lsp : lsps) {
        for (const EISISLearnedRoute& route : lsp.routes) {
            rows.push_back({LspIdText(lsp.lspId), std::to_string(lsp.level), Sequence(lsp.lspValue),
                            std::to_string(lsp.ageSeconds), lsp.hostName,
                            route.prefix.ToString() + "/" + std::to_string(route.prefix.GetPrefixLength()),
                            std::to_string(route.metric)});
        }
    }
    std::vector<std::string> lines{std::string("     ") + family + " routes: " + std::to_string(rows.size())};
    if (rows.empty()) return lines;
    for (const std::string& line :
         AlignedTable({"LSP", "level", "sequence", "age", "hostname", "prefix", "metric"}, rows)) {
        lines.push_back("       " + line);
    }
    return lines;
}

std::vector<std::string> PingLines(const std::vector<EISISLearnedTRILLPingInfo>& pings)
{
    std::vector<std::vector<std::string>> rows;
    for (const EISISLearnedTRILLPingInfo& ping : pings) {
        rows.push_back({std::to_string(ping.sourceNickname), std::to_string(ping.destinationNickname),
                        std::to_string(ping.sequence), std::to_string(ping.hopCount),
                        ping.reply ? std::to_string(ping.roundTripMs) + " ms" : "no reply"});
    }
    std::vector<std::string> lines{"     TRILL pings: " + std::to_string(rows.size())};
    if (rows.empty()) return lines;
    for (const std::string& line : AlignedTable({"source", "destination", "sequence", "hops", "round trip"}, rows)) {
        lines.push_back("       " + line);
    }
    return lines;
}

// A reply of 54 or 55: the router's path, then its learned information;
// the empty one ends the replies of a request.
bool ReplyLines(const Bytes& bytes, std::vector<std::string>& lines)
{
    EmProto_eHal::EmProto_EOutgoingProtocolMessage reply;
    if (!ReadProtocolReply(bytes, reply) || reply.GetType() != H::kLearnedReplyType ||
        reply.GetSubType() != H::kLearnedReplySubType || reply.GetProtocolName() != H::kProtocolName) {
        return false;
    }
    EmProto_EComponentId router;
    EISISLearnedInfo info;
    try {
        EmProto_EArchive ar;
        ar.SetBuffer(reply.GetData(), false);
        ar.SetMode(EmProto_EArchive::kModeLoading);
        router.SerializeIn(ar);
        info.SerializeIn(ar);
    } catch (const std::exception&) {
        lines = {"  <- ISIS learned information: a reply that does not read"};
        return true;
    }
    const std::string head = "  <- ISIS learned information of " + router.ToString();
    const unsigned others = info.Count() - info.CountOfKind(EISISLearnedInfo::kIPv4Routes) -
                            info.CountOfKind(EISISLearnedInfo::kIPv6Routes) - static_cast<unsigned>(info.GetPings().size());
    if (info.Count() == 0) {
        lines = {head + ": end"};
        return true;
    }
    lines = {head + ":"};
    const std::vector<EISISLearnedRouteLsp> ipv4 = info.GetIPv4Routes();
    const std::vector<EISISLearnedRouteLsp> ipv6 = info.GetIPv6Routes();
    if (!ipv4.empty()) for (const std::string& l : RouteLines("IPv4", ipv4)) lines.push_back(l);
    if (!ipv6.empty()) for (const std::string& l : RouteLines("IPv6", ipv6)) lines.push_back(l);
    const std::vector<EISISLearnedTRILLPingInfo> pings = info.GetPings();
    if (!pings.empty()) for (const std::string& l : PingLines(pings)) lines.push_back(l);
    if (others != 0) lines.push_back("     and " + std::to_string(others) + " records of the layer-2 modes");
    return true;
}

// A router, interface or route range of an IS-IS chunk.
std::string ObjectAt(const Bytes& chunk, const EmProto_EComponentId& path, EmProto_EBlob& object)
{
    EISISServer server;
    if (!ReadRootChunk(chunk, H::kProtocolName, server)) return "the chunk's IS-IS configuration does not read";
    if (ELSRouteRange* range = server.FindRouteRange(path, kExact)) {
        object = ObjectArchive(*range);
    } else if (ELSInterface* iface = server.FindInterface(path, kExact)) {
        object = ObjectArchive(*iface);
    } else if (ELSRouter* router = server.FindRouter(path, kExact)) {
        object = ObjectArchive(*router);
    } else {
        return "the chunk has no IS-IS router, interface or route range at " + path.ToString();
    }
    return "";
}

}  // namespace isiscommands

void AddISISCommands(EHostProtocol& p)
{
    using namespace isiscommands;
    p.commands = {
        PathCommand("learned",
                    "    learned PATH        a router's learned information (PATH 0.1.1, or an interface\n"
                    "                        0.1.1.1.1): the LSPs of its databases with their prefixes\n"
                    "                        (message 101 per interface), its routes (message 54) and\n"
                    "                        its neighbours (its statistics), as tables\n",
                    &Learned),
        PathCommand("trill-ping",
                    "    trill-ping PATH     the TRILL OAM pings of a router (message 55); their results\n"
                    "                        follow as a table\n",
                    &TrillPing),
    };
    p.replyLines = &ReplyLines;
    p.learnedViews = LearnedViews();
    p.objectAt = &ObjectAt;
}

}  // namespace EmProto_SimHost
