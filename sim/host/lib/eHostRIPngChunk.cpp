#include "eHostRIPngChunk.h"

#include <functional>
#include <map>

#include "eHostChunkOptions.h"
#include "eIPAddress.h"
#include "eHostProtocols.h"

namespace EmProto_SimHost {

// Helpers of the RIPng options, named apart from those of the other
// protocols' options that share a compilation unit with them.
namespace ripngchunk {

using namespace ChunkValue;

// An IPv6 address, with "/LEN" (0 to 128) when `length` is asked for.
bool RipngAddress(const std::string& text, EmProto_EIPAddress& address, uint32_t* length)
{
    std::string host = text;
    if (length != nullptr) {
        const std::size_t slash = text.find('/');
        if (slash == std::string::npos || !Number(text.substr(slash + 1), 0, 128, *length)) return false;
        host = text.substr(0, slash);
    }
    return address.FromString(host) && address.IsIPv6();
}

using RipngRouterSetter = std::function<bool(ERIPngRouter&, const std::string&)>;
using RipngInterfaceSetter = std::function<bool(ERIPngInterface&, const std::string&)>;
using RipngRangeSetter = std::function<bool(ERIPngRouteRange&, const std::string&)>;

template <typename Object>
std::function<bool(Object&, const std::string&)> RipngState()
{
    return [](Object& o, const std::string& v) {
        bool on = false;
        if (!Switch(v, on)) return false;
        o.SetEnabled(on);
        return true;
    };
}

template <typename Object, typename Set>
std::function<bool(Object&, const std::string&)> RipngNumber(uint32_t low, uint32_t high, Set set)
{
    return [=](Object& o, const std::string& v) {
        uint32_t n = 0;
        if (!Number(v, low, high, n)) return false;
        set(o, n);
        return true;
    };
}

const std::map<std::string, RipngRouterSetter>& RipngRouterOptions()
{
    static const std::map<std::string, RipngRouterSetter> options = {
        {"--router-state", RipngState<ERIPngRouter>()},
        {"--interval", RipngNumber<ERIPngRouter>(1, 0x7FFFFFFF, [](ERIPngRouter& r, uint32_t n) {
             r.SetUpdateInterval(static_cast<int>(n));
         })},
        {"--offset", RipngNumber<ERIPngRouter>(0, ERIPngRouter::kMaxOffset, [](ERIPngRouter& r, uint32_t n) {
             r.SetUpdateIntervalOffset(static_cast<int>(n));
         })},
    };
    return options;
}

const std::map<std::string, RipngInterfaceSetter>& RipngInterfaceOptions()
{
    static const std::map<std::string, RipngInterfaceSetter> options = {
        {"--interface-state", RipngState<ERIPngInterface>()},
        {"--response-mode", RipngNumber<ERIPngInterface>(0, 2, [](ERIPngInterface& i, uint32_t n) {
             i.SetResponseMode(static_cast<int>(n));
         })},
    };
    return options;
}

const std::map<std::string, RipngRangeSetter>& RipngRangeOptions()
{
    static const std::map<std::string, RipngRangeSetter> options = {
        {"--range-state", RipngState<ERIPngRouteRange>()},
        {"--count",
         RipngNumber<ERIPngRouteRange>(1, 0xFFFFFFFFu, [](ERIPngRouteRange& r, uint32_t n) { r.SetCount(n); })},
        {"--route-tag",
         RipngNumber<ERIPngRouteRange>(
             0, 0xFFFF, [](ERIPngRouteRange& r, uint32_t n) { r.SetRouteTag(static_cast<uint16_t>(n)); })},
        {"--next-hop",
         [](ERIPngRouteRange& r, const std::string& v) {
             EmProto_EIPAddress hop;
             if (!RipngAddress(v, hop, nullptr)) return false;
             r.SetNextHop(hop);
             return true;
         }},
    };
    return options;
}

}  // namespace ripngchunk

std::string RIPngChunkOption(RIPngChunkBuild& b, const std::string& option, const std::string& value)
{
    using namespace ripngchunk;
    auto bad = [&] { return "bad value for " + option + ": " + value; };
    if (option == "--router") {
        uint32_t id = 0;
        if (!ChunkValue::Number(value, 1, ERIPngRouter::kMaxRouterId, id)) return bad() + " (1 to 65535)";
        ERIPngRouter router;
        router.SetRouterId(static_cast<int>(id));
        router.SetEnabled(true);
        b.router = b.server.AddRouter(router);
        b.iface = 0;
        b.range = 0;
        return "";
    }
    ERIPngRouter* router = b.server.GetRouter(b.router);
    if (router == nullptr) return option + " applies to a router: give --router first";
    if (option == "--interface-id") {
        uint32_t item = 0;
        if (!ChunkValue::Number(value, 0, 0x7FFFFFFF, item)) return bad();
        ERIPngInterface iface;
        iface.SetInterfaceId(static_cast<int>(item));
        iface.SetMetric(1);
        iface.SetEnabled(true);
        b.iface = router->AddInterface(iface);
        b.rangeLast = false;
        return "";
    }
    if (option == "--range") {
        EmProto_EIPAddress first;
        uint32_t length = 0;
        if (!RipngAddress(value, first, &length)) return bad() + " (X:X::X/LEN)";
        ERIPngRouteRange range;
        range.SetAddress(first);
        range.SetMaskStart(length);
        range.SetMaskEnd(length);
        range.SetEnabled(true);
        b.range = router->AddRouteRange(range);
        b.rangeLast = true;
        return "";
    }
    if (const auto setter = RipngRouterOptions().find(option); setter != RipngRouterOptions().end()) {
        return setter->second(*router, value) ? "" : bad();
    }
    ERIPngInterface* iface = router->GetInterface(b.iface);
    ERIPngRouteRange* range = router->GetRouteRange(b.range);
    if (option == "--metric") {
        // RFC 2080 section 2.1: 16 is infinity.
        uint32_t metric = 0;
        if (!ChunkValue::Number(value, 1, 16, metric)) return bad();
        if (b.rangeLast && range != nullptr) {
            range->SetMetric(static_cast<uint16_t>(metric));
        } else if (!b.rangeLast && iface != nullptr) {
            iface->SetMetric(static_cast<int>(metric));
        } else {
            return "--metric applies to an interface or a range: give --interface-id or --range first";
        }
        return "";
    }
    if (const auto setter = RipngInterfaceOptions().find(option); setter != RipngInterfaceOptions().end()) {
        if (iface == nullptr) return option + " applies to an interface: give --interface-id first";
        return setter->second(*iface, value) ? "" : bad();
    }
    const auto setter = RipngRangeOptions().find(option);
    if (setter == RipngRangeOptions().end()) return "unknown option " + option;
    if (range == nullptr) return option + " applies to a range: give --range first";
    return setter->second(*range, value) ? "" : bad();
}

const char* RIPngChunkOptionsHelp()
{
    return "\n  RIPNG (--make-chunk RIPNG on|off FILE [OPTION VALUE]...):\n"
           "    --router N                 starts a router with router ID N (1 to 65535, enabled)\n"
           "      --router-state on|off, --interval S (30), --offset S (5, at most 15)\n"
           "      --interface-id N           starts an interface of the router on item N of the\n"
           "                                 port's interface table (enabled, metric 1)\n"
           "        --interface-state on|off, --response-mode 0|1|2\n"
           "      --range X:X::X/LEN         starts a route range of the router (enabled, one route)\n"
           "        --range-state on|off, --count N, --route-tag N, --next-hop X:X::X\n"
           "      --metric 1..16             of the interface or range started last\n";
}

std::vector<EHostProtocol> RIPngHostProtocol()
{
    EHostProtocol p;
    p.name = ERIPngServer::TableName().GetName();
    p.makeChunk = PairsChunk<RIPngChunkBuild>(p.name, &RIPngChunkOption);
    p.optionsHelp = [] { return std::string(RIPngChunkOptionsHelp()); };
    return {p};
}

}  // namespace EmProto_SimHost
