#include "eHostRIPChunk.h"

#include <algorithm>
#include <functional>
#include <map>

#include "eHostChunkOptions.h"
#include "eIPMaskedAddress.h"
#include "eHostProtocols.h"
#include "eHostStatNodes.h"

namespace EmProto_SimHost {

// Helpers of the RIP options, named apart from those of the other
// protocols' options that share a compilation unit with them.
namespace ripchunk {

using namespace ChunkValue;

EmProto_EIPAddress RipAddress(uint32_t hostOrder)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(hostOrder >> 24),
                                    static_cast<unsigned char>(hostOrder >> 16),
                                    static_cast<unsigned char>(hostOrder >> 8), static_cast<unsigned char>(hostOrder)};
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

using RipRouterSetter = std::function<bool(ERIPRouter&, const std::string&)>;
using RipRangeSetter = std::function<bool(ERIPRouteRange&, const std::string&)>;

RipRouterSetter RipRouterNumber(void (ERIPRouter::*set)(int), uint32_t low, uint32_t high)
{
    return [=](ERIPRouter& r, const std::string& v) {
        uint32_t n = 0;
        if (!Number(v, low, high, n)) return false;
        (r.*set)(static_cast<int>(n));
        return true;
    };
}

template <typename Object>
std::function<bool(Object&, const std::string&)> RipNamed(std::function<void(Object&, int)> set,
                                                      const std::map<std::string, int>& names)
{
    return [=](Object& o, const std::string& v) {
        const auto name = names.find(v);
        if (name == names.end()) return false;
        set(o, name->second);
        return true;
    };
}

const std::map<std::string, RipRouterSetter>& RipRouterOptions()
{
    static const std::map<std::string, RipRouterSetter> options = {
        {"--router-state",
         [](ERIPRouter& r, const std::string& v) {
             bool on = false;
             if (!Switch(v, on)) return false;
             r.SetEnabled(on);
             return true;
         }},
        {"--interface-id",
         [](ERIPRouter& r, const std::string& v) {
             uint32_t n = 0;
             if (!Number(v, 0, 0xFFFFFFFFu, n)) return false;
             r.SetInterfaceId(n);
             return true;
         }},
        {"--send", RipNamed<ERIPRouter>([](ERIPRouter& r, int t) { r.SetSendType(t); },
                                     {{"v2", ERIPRouter::kSendV2Multicast},
                                      {"v1-broadcast", ERIPRouter::kSendV1Broadcast},
                                      {"v2-broadcast", ERIPRouter::kSendV2Broadcast}})},
        // Any other value takes both versions.
        {"--receive", RipNamed<ERIPRouter>([](ERIPRouter& r, int t) { r.SetReceiveType(t); },
                                        {{"v1", ERIPRouter::kReceiveV1}, {"v2", ERIPRouter::kReceiveV2}, {"both", 3}})},
        {"--interval", RipRouterNumber(&ERIPRouter::SetUpdateInterval, 1, 0x7FFFFFFF)},
        {"--jitter", RipRouterNumber(&ERIPRouter::SetUpdateJitter, 0, ERIPRouter::kMaxJitter)},
    };
    return options;
}

const std::map<std::string, RipRangeSetter>& RipRangeOptions()
{
    static const std::map<std::string, RipRangeSetter> options = {
        {"--range-state",
         [](ERIPRouteRange& r, const std::string& v) {
             bool on = false;
             if (!Switch(v, on)) return false;
             r.SetEnabled(on);
             return true;
         }},
        {"--count",
         [](ERIPRouteRange& r, const std::string& v) {
             uint32_t n = 0;
             if (!Number(v, 1, 0xFFFFFFFFu, n)) return false;
             r.SetCount(n);
             return true;
         }},
        // RFC 2453 section 3.6: 16 is infinity.
        {"--metric",
         [](ERIPRouteRange& r, const std::string& v) {
             uint32_t n = 0;
             if (!Number(v, 1, 16, n)) return false;
             r.SetMetric(n);
             return true;
         }},
        {"--route-tag",
         [](ERIPRouteRange& r, const std::string& v) {
             uint32_t n = 0;
             if (!Number(v, 0, 0xFFFF, n)) return false;
             r.SetRouteTag(static_cast<uint16_t>(n));
             return true;
         }},
        {"--next-hop",
         [](ERIPRouteRange& r, const std::string& v) {
             uint32_t address = 0;
             if (!Dotted(v, address)) return false;
             r.SetNextHop(RipAddress(address));
             return true;
         }},
    };
    return options;
}

}  // namespace ripchunk


std::string RIPChunkOption(RIPChunkBuild& b, const std::string& option, const std::string& value)
{
    uint32_t address = 0;
    uint32_t length = 0;
    if (option == "--router" || option == "--range") {
        if (!ChunkValue::Prefix(value, address, length)) return "bad value for " + option + ": " + value + " (A.B.C.D/LEN)";
        EmProto_EIPMaskedAddress prefix(ripchunk::RipAddress(address));
        prefix.SetPrefixLength(length);
        if (option == "--router") {
            ERIPRouter router;
            router.SetAddress(prefix);
            router.SetEnabled(true);
            b.router = b.server.AddRouter(router);
            b.range = 0;
            return "";
        }
        ERIPRouter* router = b.server.GetRouter(b.router);
        if (router == nullptr) return "--range applies to a router: give --router first";
        ERIPRouteRange range;
        range.SetAddress(prefix.GetNetworkAddress());
        range.SetMaskStart(length);
        range.SetMaskEnd(length);
        range.SetEnabled(true);
        b.range = router->AddRouteRange(range);
        return "";
    }
    if (const auto setter = ripchunk::RipRouterOptions().find(option); setter != ripchunk::RipRouterOptions().end()) {
        ERIPRouter* router = b.server.GetRouter(b.router);
        if (router == nullptr) return option + " applies to a router: give --router first";
        return setter->second(*router, value) ? "" : "bad value for " + option + ": " + value;
    }
    const auto setter = ripchunk::RipRangeOptions().find(option);
    if (setter == ripchunk::RipRangeOptions().end()) return "unknown option " + option;
    ERIPRouter* router = b.server.GetRouter(b.router);
    ERIPRouteRange* range = router != nullptr ? router->GetRouteRange(b.range) : nullptr;
    if (range == nullptr) return option + " applies to a range: give --range first";
    return setter->second(*range, value) ? "" : "bad value for " + option + ": " + value;
}

const char* RIPChunkOptionsHelp()
{
    return "\n  RIP (--make-chunk RIP on|off FILE [OPTION VALUE]...):\n"
           "    --router A.B.C.D/LEN       starts a router on that address (enabled)\n"
           "      --router-state on|off, --interface-id N (item N of the port's interface table)\n"
           "      --send v2|v1-broadcast|v2-broadcast   how it sends its updates (v2: to 224.0.0.9)\n"
           "      --receive v1|v2|both       what it takes (v2)\n"
           "      --interval S, --jitter S   update interval (30) and its random extra delay (5, at most 15)\n"
           "      --range A.B.C.D/LEN        starts a route range of the router (enabled, one route)\n"
           "        --range-state on|off, --count N, --metric 1..16, --route-tag N, --next-hop A.B.C.D\n";
}

namespace ripchunk {

constexpr int kExact = 2;

// The statistics node of a router, named by its address, below the port's
// RIP node: "OvRouter/Port1/RIP/RouterID-10.60.0.2/".
const StatNodeView* RouterNode(const std::vector<StatNodeView>& nodes, const std::string& address)
{
    for (const StatNodeView& node : nodes) {
        if (node.path.size() > address.size() + 1 && node.path.find("/RIP/RouterID-" + address + "/") != std::string::npos) {
            return &node;
        }
    }
    return nullptr;
}

const StatNodeView* PortNode(const std::vector<StatNodeView>& nodes)
{
    for (const StatNodeView& node : nodes) {
        if (node.path.size() > 5 && node.path.compare(node.path.size() - 5, 5, "/RIP/") == 0) return &node;
    }
    return nullptr;
}

// RIP learns no routes from the device under test (its engines count what
// arrives and keep no table), and its handler answers no client request:
// what a user reads of it is what the router counted, as its statistics
// give it, or the port's sums when the router publishes none.
std::vector<std::string> CountedLines(const std::string& router, const std::string& address)
{
    const std::vector<StatNodeView> nodes = StatNodesUnder("OvRouter/");
    const StatNodeView* node = address.empty() ? nullptr : RouterNode(nodes, address);
    std::string whose = "router " + router + (address.empty() ? "" : " (" + address + ")");
    if (node == nullptr) {
        node = PortNode(nodes);
        whose = "the port's routers (router " + router + " publishes no statistics of its own)";
    }
    std::vector<std::string> lines{"  <- RIP keeps no learned routes: what the device under test sent is counted. "
                                   "The counts of " + whose + ":"};
    if (node == nullptr) {
        lines.push_back("     none: RIP has not run on the port");
        return lines;
    }
    std::vector<std::vector<std::string>> rows;
    for (const StatValue& value : node->values) {
        rows.push_back({value.name, value.text ? value.value : std::to_string(value.counter)});
    }
    for (const std::string& line : AlignedTable({"statistic", "value"}, rows)) lines.push_back("     " + line);
    return lines;
}

void Learned(const EHostCommandContext& context, const EmProto_EComponentId& path, std::vector<EHostStep>& steps)
{
    std::vector<uint32_t> ids = path.AsVector();
    ids.resize(std::min<size_t>(ids.size(), 3));
    const EmProto_EComponentId routerPath(ids);
    std::string address;
    ERIPServer server;
    if (!context.chunk.empty() && ReadRootChunk(context.chunk, context.protocol, server)) {
        if (const ERIPRouter* router = server.FindRouter(routerPath, kExact)) {
            address = EmProto_EIPAddress(router->GetAddress()).ToString();
        }
    }
    EHostStep step;
    step.lines = [router = routerPath.ToString(), address] { return CountedLines(router, address); };
    steps.push_back(std::move(step));
}

// A router or route range of a RIP chunk.
std::string ObjectAt(const Bytes& chunk, const EmProto_EComponentId& path, EmProto_EBlob& object)
{
    ERIPServer server;
    if (!ReadRootChunk(chunk, ERIPServer::TableName().GetName(), server)) {
        return "the chunk's RIP configuration does not read";
    }
    if (const ERIPRouteRange* range = server.FindRouteRange(path, kExact)) {
        object = ObjectArchive(*range);
    } else if (const ERIPRouter* router = server.FindRouter(path, kExact)) {
        object = ObjectArchive(*router);
    } else {
        return "the chunk has no RIP router or route range at " + path.ToString();
    }
    return "";
}

}  // namespace ripchunk

std::vector<EHostProtocol> RIPHostProtocol()
{
    EHostProtocol p;
    p.name = ERIPServer::TableName().GetName();
    p.makeChunk = PairsChunk<RIPChunkBuild>(p.name, &RIPChunkOption);
    p.optionsHelp = [] { return std::string(RIPChunkOptionsHelp()); };
    p.commands = {PathCommand("learned",
                              "    learned PATH        what a router (PATH 0.1.1) counted of what the device under\n"
                              "                        test sent (RIP keeps no learned routes), from its\n"
                              "                        statistics\n",
                              &ripchunk::Learned)};
    p.objectAt = &ripchunk::ObjectAt;
    return {p};
}

}  // namespace EmProto_SimHost
