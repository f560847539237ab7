// The BGP configuration chunk the host stand-in writes: the BGP root
// switched on or off with its neighbour ranges (addresses, AS numbers, peer
// type, number of peers) and their route ranges, built in BGP's own
// configuration classes and archived by them. A range bound to a port
// interface (--interface) goes to bgpd when BGP starts on the port; the
// others when a configuration event names them.
//
// Options apply to what the last one that starts something started:
// --range starts a neighbour range, --routes a route range of it.
//
// Its commands ask bgpd, through the handler, for a neighbour's summary
// statistics (`summary`, message 10/3) and for the routes an object
// learned (`routes`, 19/6); the answers are shown as a user reads them:
// the neighbour's statistics by name, the routes as prefixes.
#include <arpa/inet.h>

#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eBGPConfigNeighborRange.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPLearnedInfo.h"
#include "eBGPProtocol.h"
#include "eConfigIPRouteExtInfo.h"
#include "eConfigIPRoutePrefix.h"
#include "eHostChunkOptions.h"
#include "eHostProtocols.h"
#include "eInterfaceTable.h"
#include "eProtocolName.h"
#include "eStatDefinitions.h"
#include "eStatId.h"
#include "eStatList.h"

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

namespace bgpcommands {

// The client messages the commands send, and the replies they are
// answered with.
constexpr uint32_t kSummaryType = 10;
constexpr uint32_t kSummarySubType = 3;
constexpr uint32_t kRoutesType = 19;
constexpr uint32_t kRoutesSubType = 6;
constexpr uint32_t kStatsReplyType = 6;
constexpr uint32_t kStatsReplySubType = 3;
constexpr uint32_t kRoutesReplyType = 5;
constexpr uint32_t kRoutesReplySubType = 5;
// (flags >> 1) & 7 of a route report: the kind of its routes.
constexpr unsigned kKindShift = 1;
constexpr unsigned kKindMask = 7;

std::string Joined(const Words& words)
{
    std::string out;
    for (const std::string& w : words) out += " " + w;
    return out;
}

// `summary NAME...`: the summary statistics of each neighbour NAME names
// (one statistics request each, for every neighbour statistic).
std::string Summary(const EHostCommandContext& context, const Words& words, std::vector<EHostStep>& steps)
{
    if (words.empty()) return "summary takes NAME... (a neighbour's statistics name each)";
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < EmProto_EStatTables::kBgpNeighborStatCount; ++i) {
        ids.push_back(EmProto_EStatTables::kBgpNeighborStats[i].id);
    }
    std::vector<EmProto_EStatIdCouple> couples;
    for (const std::string& name : words) couples.emplace_back(EmProto_EStatId(context.protocol, name), ids);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << couples;
    EmProto_EBlob data;
    ar.GetBlob(data);
    steps.push_back(MessageStep("summary" + Joined(words) + " (message 10/3)",
                                ProtocolMessage(kSummaryType, kSummarySubType, context.protocol, data)));
    return "";
}

// "1.1": an AFI and a SAFI.
bool ReadFamily(const std::string& word, EmProto_eHal::EmProto_ConfigAddressFamilyId& family)
{
    const std::size_t dot = word.find('.');
    uint32_t afi = 0, safi = 0;
    if (dot == std::string::npos || !ChunkValue::Number(word.substr(0, dot), 0, 0xFFFF, afi) ||
        !ChunkValue::Number(word.substr(dot + 1), 0, 0xFF, safi)) {
        return false;
    }
    family.SetAfi(static_cast<uint16_t>(afi));
    family.SetSafi(static_cast<uint8_t>(safi));
    return true;
}

// `routes PATH [AFI.SAFI...]`: the routes the object at PATH learned, of
// each family named; none named asks for every family.
std::string Routes(const EHostCommandContext& context, const Words& words, std::vector<EHostStep>& steps)
{
    const char* usage = "routes takes PATH [AFI.SAFI...] (a neighbour range 3.N, families as 1.1)";
    EmProto_EComponentId path;
    if (words.empty() || !ReadPath(words[0], path)) return usage;
    std::vector<EmProto_eHal::EmProto_ConfigAddressFamilyId> families;
    for (std::size_t i = 1; i < words.size(); ++i) {
        EmProto_eHal::EmProto_ConfigAddressFamilyId family;
        if (!ReadFamily(words[i], family)) return usage;
        families.push_back(family);
    }
    steps.push_back(MessageStep("routes" + Joined(words) + " (message 19/6)",
                                ProtocolMessage(kRoutesType, kRoutesSubType, context.protocol,
                                                PathRequest(path, families))));
    return "";
}

std::string StatName(int32_t id)
{
    for (int32_t i = 0; i < EmProto_EStatTables::kBgpNeighborStatCount; ++i) {
        if (EmProto_EStatTables::kBgpNeighborStats[i].id == id) return EmProto_EStatTables::kBgpNeighborStats[i].name;
    }
    return "statistic " + std::to_string(id);
}

// A neighbour's statistics list: its name, then a line a statistic, by
// the names of the neighbour statistics (the list carries ids alone).
bool StatisticsLines(const EmProto_EBlob& data, std::vector<std::string>& lines)
{
    EmProto_EArchive ar;
    ar.SetBuffer(data, false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    unsigned count = 0;
    EmProto_EStatList list(false);
    ar >> count;
    if (count != 1) return false;
    ar >> list;
    std::vector<int32_t> ids;
    list.GetStatIds(ids);
    lines.push_back("  <- port CPU: BGP summary statistics of " + list.GetId().GetName() + " (" +
                    std::to_string(ids.size()) + " statistics):");
    for (const int32_t id : ids) lines.push_back("     " + StatName(id) + ": " + list.GetStatText(id));
    return true;
}

// A prefix as the daemon gives it (length in bits, the bytes it covers):
// an address of the family with its length, else the bytes in hex.
std::string PrefixText(const EmProto_eHal::EmProto_ConfigIPRoutePrefix& route, uint16_t afi)
{
    EmProto_EBlob bytes;
    uint32_t bits = 0;
    route.GetRouteBytes(bytes, bits);
    const std::size_t width = afi == 1 ? 4 : afi == 2 ? 16 : 0;
    if (width == 0 || bytes.GetSize() > width) return bytes.ToHexString() + " /" + std::to_string(bits);
    unsigned char address[16] = {};
    for (std::size_t i = 0; i < bytes.GetSize(); ++i) address[i] = bytes.GetData()[i];
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(afi == 1 ? AF_INET : AF_INET6, address, text, sizeof text);
    return std::string(text) + "/" + std::to_string(bits);
}

template <typename Route>
void RouteLines(EmProto_EArchive& ar, uint16_t afi, std::vector<std::string>& routes)
{
    unsigned count = 0;
    ar >> count;
    for (unsigned i = 0; i < count; ++i) {
        Route route;
        route.SerializeIn(ar);
        std::string line = "     " + PrefixText(route, afi);
        if constexpr (requires { route.GetAsPath(); }) {
            line += ", origin " + route.GetOriginText() + ", MED " + std::to_string(route.GetMed()) +
                    ", local preference " + std::to_string(route.GetLocalPref()) + ", AS path \"" +
                    route.GetAsPath() + "\"";
        }
        routes.push_back(line);
    }
}

// A route report: the object, its family and flags, a line a route.
bool RouteReportLines(const EmProto_EBlob& data, std::vector<std::string>& lines)
{
    EmProto_EArchive ar;
    ar.SetBuffer(data, false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    EmProto_EComponentId path;
    uint16_t afi = 0;
    uint8_t safi = 0;
    uint32_t flags = 0;
    ar >> path >> afi >> safi >> flags;
    std::vector<std::string> routes;
    switch ((flags >> kKindShift) & kKindMask) {
        case 0: RouteLines<EmProto_eHal::EmProto_ConfigIPRoutePrefix>(ar, afi, routes); break;
        case 1: RouteLines<EmProto_eHal::ConfigIPRouteExtInfo>(ar, afi, routes); break;
        case 2: RouteLines<EmProto_eHal::ConfigIPRouteExtInfoLevel2>(ar, afi, routes); break;
        default: break;
    }
    lines.push_back("  <- port CPU: BGP route report of " + path.ToString() + ", AFI " + std::to_string(afi) +
                    ", SAFI " + std::to_string(safi) + ", flags " + std::to_string(flags) + ": " +
                    std::to_string(routes.size()) + " routes");
    lines.insert(lines.end(), routes.begin(), routes.end());
    return true;
}

bool ReplyLines(const Bytes& message, std::vector<std::string>& lines)
{
    EmProto_eHal::EmProto_EOutgoingProtocolMessage reply;
    if (!ReadProtocolReply(message, reply) || reply.GetProtocolName() != EmProto_eHal::EProtocolName::BGP().GetName()) {
        return false;
    }
    std::vector<std::string> shown;
    try {
        if (reply.GetType() == kStatsReplyType && reply.GetSubType() == kStatsReplySubType) {
            if (!StatisticsLines(reply.GetData(), shown)) return false;
        } else if (reply.GetType() == kRoutesReplyType && reply.GetSubType() == kRoutesReplySubType) {
            RouteReportLines(reply.GetData(), shown);
        } else {
            return false;
        }
    } catch (const std::exception&) {
        return false;  // shown as the bytes it holds
    }
    lines.insert(lines.end(), shown.begin(), shown.end());
    return true;
}

}  // namespace bgpcommands

std::vector<EHostProtocol> BGPHostProtocol()
{
    EHostProtocol p;
    p.name = EmProto_eHal::EProtocolName::BGP().GetName();
    p.makeChunk = PairsChunk<bgpchunk::Build>(p.name, &bgpchunk::Option);
    p.optionsHelp = [] { return std::string(bgpchunk::Help()); };
    p.commands = {{"summary",
                   "    summary NAME...     the summary statistics of the neighbours the statistics names\n"
                   "                        NAME give, as bgpd answers them (message 10/3)\n",
                   &bgpcommands::Summary},
                  {"routes",
                   "    routes PATH [AFI.SAFI...]  the routes the object at PATH (a neighbour range 3.N)\n"
                   "                        learned, of each family (1.1: IPv4 unicast; none: all), as\n"
                   "                        bgpd answers them (message 19/6)\n",
                   &bgpcommands::Routes}};
    p.replyLines = &bgpcommands::ReplyLines;
    p.learnedCode = EBGPLearnedInfo::kCpfProtocolCode;
    return {p};
}

}  // namespace EmProto_SimHost
