// The EIGRP configuration chunk the host stand-in writes: the EIGRP root
// switched on or off with its emulated routers, each with its interface on
// an item of the port's interface table and its route ranges, built in
// EIGRP's own configuration classes and archived by them.
//
// Options apply to what the last one that starts something started:
// --router starts a router, --interface-id its interface, --range a route
// range of it.
#include <cstdint>
#include <map>
#include <string>

#include "eEigrpProtocol.h"
#include "eHostChunkOptions.h"
#include "eHostProtocols.h"
#include "eIPAddress.h"

namespace EmProto_SimHost {

namespace eigrpchunk {

using namespace ChunkValue;
using EIGRP::ConfigEigrpInterface;
using EIGRP::ConfigEigrpRouteRange;
using EIGRP::ConfigEigrpRouter;

struct Build {
    EIGRP::ConfigEigrpServer server;
    uint32_t router = 0;  // the router the last --router started; 0: none yet
    uint32_t range = 0;   // the range the last --range started (of that router)
};

ConfigEigrpRouter* RouterOf(Build& b)
{
    return b.server.FindRouter(EmProto_EComponentId(std::vector<uint32_t>{101, b.router}));
}

const std::map<std::string, Setter<ConfigEigrpRouter>>& RouterOptions()
{
    static const std::map<std::string, Setter<ConfigEigrpRouter>> options = {
        {"--router-state",
         [](ConfigEigrpRouter& r, const std::string& v) {
             bool on = false;
             if (!Switch(v, on)) return false;
             r.SetEnabled(on);
             return true;
         }},
        {"--k1", NumberField<ConfigEigrpRouter>(ConfigEigrpRouter::kFieldMetricK1, 0, 255)},
        {"--k3", NumberField<ConfigEigrpRouter>(ConfigEigrpRouter::kFieldMetricK3, 0, 255)},
    };
    return options;
}

const std::map<std::string, Setter<ConfigEigrpInterface>>& InterfaceOptions()
{
    static const std::map<std::string, Setter<ConfigEigrpInterface>> options = {
        {"--hello", NumberField<ConfigEigrpInterface>(ConfigEigrpInterface::kFieldHelloInterval, 1, 0xFFFF)},
        {"--hold", NumberField<ConfigEigrpInterface>(ConfigEigrpInterface::kFieldHoldTime, 1, 0xFFFF)},
        {"--bandwidth", NumberField<ConfigEigrpInterface>(ConfigEigrpInterface::kFieldBandwidth, 1, 0xFFFFFFFFu)},
    };
    return options;
}

std::string Option(Build& b, const std::string& option, const std::string& value)
{
    auto bad = [&] { return "bad value for " + option + ": " + value; };
    if (option == "--router") {
        bool on = false;
        if (!Switch(value, on)) return bad() + " (on|off)";
        ConfigEigrpRouter router;
        router.SetEnabled(on);
        b.router = b.server.AddRouter(router);
        b.range = 0;
        return "";
    }
    ConfigEigrpRouter* router = RouterOf(b);
    if (router == nullptr) return option + " applies to a router: give --router first";
    if (const auto setter = RouterOptions().find(option); setter != RouterOptions().end()) {
        return setter->second(*router, value) ? "" : bad();
    }
    if (option == "--interface-id") {
        uint32_t item = 0;
        if (!Number(value, 0, 0x7FFFFFFF, item)) return bad();
        ConfigEigrpInterface iface;
        iface.SetInterfaceId(item);
        iface.SetEnabled(true);
        // An EIGRP router runs on one interface.
        return router->AddInterface(iface) != 0 ? "" : option + ": the router has its interface";
    }
    if (option == "--range") {
        uint32_t address = 0, length = 0;
        if (!Prefix(value, address, length)) return bad() + " (A.B.C.D/LEN)";
        const uint8_t bytes[4] = {static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16),
                                  static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
        ConfigEigrpRouteRange range;
        range.GetRoutes().SetAddress(EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4));
        range.GetRoutes().SetMasks(length);
        range.SetEnabled(true);
        b.range = router->AddRouteRange(range);
        return "";
    }
    ConfigEigrpInterface* iface = router->GetInterfaceList().GetByID(1);
    if (const auto setter = InterfaceOptions().find(option); setter != InterfaceOptions().end()) {
        if (iface == nullptr) return option + " applies to an interface: give --interface-id first";
        return setter->second(*iface, value) ? "" : bad();
    }
    if (option == "--count") {
        ConfigEigrpRouteRange* range = router->GetRouteRangeList().GetByID(b.range);
        if (range == nullptr) return option + " applies to a range: give --range first";
        uint32_t n = 0;
        if (!Number(value, 1, 0xFFFFFFFFu, n)) return bad();
        range->GetRoutes().SetCount(n);
        return "";
    }
    return "unknown option " + option;
}

const char* Help()
{
    return "\n  EIGRP (--make-chunk EIGRP on|off FILE [OPTION VALUE]...):\n"
           "    --router on|off            starts a router\n"
           "      --router-state on|off, --k1 N, --k3 N (the metric weights)\n"
           "      --interface-id N           the router's one interface, on item N of the port's\n"
           "                                 interface table (enabled)\n"
           "        --hello S (5), --hold S (15), --bandwidth N (10000)\n"
           "      --range A.B.C.D/LEN        starts a route range of the router (enabled)\n"
           "        --count N\n";
}

}  // namespace eigrpchunk

std::vector<EHostProtocol> EIGRPHostProtocol()
{
    EHostProtocol p;
    p.name = EIGRP::ConfigEigrpServer::TableName().GetName();
    p.makeChunk = PairsChunk<eigrpchunk::Build>(p.name, &eigrpchunk::Option);
    p.optionsHelp = [] { return std::string(eigrpchunk::Help()); };
    return {p};
}

}  // namespace EmProto_SimHost
