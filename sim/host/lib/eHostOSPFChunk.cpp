#include "eHostOSPFChunk.h"

#include <arpa/inet.h>

#include <cstring>

#include "eArchive.h"
#include "eBlob.h"
#include "eHostChunkOptions.h"
#include "eIPMaskedAddress.h"
#include "eOSPFInterface.h"
#include "eOSPFRouteRange.h"
#include "eOSPFRouter.h"
#include "eOSPFServer.h"
#include "eUID.h"
#include "eHostProtocols.h"
#include "eOSPFLabelRecords.h"
#include "eOSPFProtocolHandler.h"

namespace EmProto_SimHost {

using namespace ChunkValue;

namespace {

constexpr uint32_t kDefaultRouterId = 0x01010101;  // 1.1.1.1
constexpr size_t kPasswordLength = 8;              // the Hello's authentication field (RFC 2328 D.3)

EmProto_EIPMaskedAddress Masked(uint32_t hostOrder, uint32_t length)
{
    EmProto_EIPMaskedAddress address;
    const uint32_t wire = htonl(hostOrder);
    address.Set(reinterpret_cast<const unsigned char*>(&wire), EmProto_EIPAddress::kFamilyIPv4);
    address.SetPrefixLength(length);
    return address;
}

EmProto_EBlob IdBlob(uint32_t hostOrder)
{
    const uint32_t wire = htonl(hostOrder);
    EmProto_EBlob blob;
    blob.Assign(&wire, 4);
    return blob;
}

// A text edit of the interface's accessor (kind, reference, description).
void EditAccessor(EOSPFInterface& iface, uint32_t field, const std::string& value)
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

EOSPFRouter* StartRouter(OSPFChunkOptions& o, uint32_t id)
{
    EOSPFRouter router;
    router.SetEnabled(true);
    router.SetRouterId(IdBlob(id));
    // The router keeps what it learns: the learned-information tables list it.
    router.SetDiscardLearnedLSAs(false);
    o.router = o.server->AddRouter(router);
    o.iface = o.range = 0;
    return dynamic_cast<EOSPFRouter*>(o.server->GetRouterList().GetByID(o.router));
}

EOSPFRouter* CurrentRouter(OSPFChunkOptions& o)
{
    if (o.router == 0) return StartRouter(o, kDefaultRouterId);
    return dynamic_cast<EOSPFRouter*>(o.server->GetRouterList().GetByID(o.router));
}

EOSPFInterface* CurrentInterface(OSPFChunkOptions& o)
{
    if (o.iface == 0) return nullptr;
    return dynamic_cast<EOSPFInterface*>(CurrentRouter(o)->GetInterfaceList().GetByID(o.iface));
}

EOSPFRouteRange* CurrentRange(OSPFChunkOptions& o)
{
    if (o.range == 0) return nullptr;
    return dynamic_cast<EOSPFRouteRange*>(CurrentRouter(o)->GetRouteRangeList().GetByID(o.range));
}

bool ReadOrigin(const std::string& text, uint32_t& origin)
{
    static const std::pair<const char*, uint32_t> kOrigins[] = {
        {"summary", EOSPFRouteRange::kOriginSummary}, {"external1", EOSPFRouteRange::kOriginExternalType1},
        {"external2", EOSPFRouteRange::kOriginExternalType2}, {"nssa", EOSPFRouteRange::kOriginNSSA},
        {"stub", EOSPFRouteRange::kOriginStub}};
    for (const auto& [name, value] : kOrigins) {
        if (text == name) {
            origin = value;
            return true;
        }
    }
    return false;
}

// ROWSxCOLS
bool ReadDimensions(const std::string& text, uint32_t& rows, uint32_t& cols)
{
    const size_t x = text.find('x');
    const uint32_t most = static_cast<uint32_t>(EOSPFNetworkRange::kMaxDimension);
    return x != std::string::npos && Number(text.substr(0, x), 1, most, rows) &&
           Number(text.substr(x + 1), 1, most, cols);
}

// The interface holds copies of its grids: they are given to it again
// after every change.
void RefreshGrids(OSPFChunkOptions& o, EOSPFInterface& iface)
{
    iface.ClearNetworkRanges();
    for (const EOSPFNetworkRange& grid : o.grids[{o.router, o.iface}]) iface.AddNetworkRange(grid);
}

}  // namespace

OSPFChunkOptions::OSPFChunkOptions() : server(std::make_unique<EOSPFServer>()) {}
OSPFChunkOptions::~OSPFChunkOptions() = default;

std::string ReadOSPFChunkOption(int argc, char** argv, int& i, OSPFChunkOptions& o)
{
    const std::string option = argv[i];
    const int values = option == "--range" ? 2 : 1;
    if (i + values >= argc) return option + (values == 1 ? " needs a value" : " needs " + std::to_string(values) + " values");
    const std::string value = argv[++i];
    const std::string second = values == 2 ? argv[++i] : "";
    bool ok = true;
    uint32_t n = 0, m = 0;

    // The router level.
    if (option == "--router-id") {
        ok = Dotted(value, n);
        if (!ok) return "bad value for --router-id: " + value;
        if (o.router == 0 || !o.routerNamed) {
            CurrentRouter(o)->SetRouterId(IdBlob(n));
        } else {
            StartRouter(o, n);
        }
        o.routerNamed = true;
        return "";
    }
    if (option == "--router") {
        bool on = false;
        if (!Switch(value, on)) return "bad value for --router: " + value;
        CurrentRouter(o)->SetEnabled(on);
        return "";
    }
    if (option == "--interface") {
        if (!Prefix(value, n, m) || m == 0) return "bad value for --interface: " + value;
        EOSPFRouter* router = CurrentRouter(o);
        EOSPFInterface iface;
        iface.SetEnabled(true);
        o.iface = router->AddInterface(iface);
        CurrentInterface(o)->SetIPAddressOnly(Masked(n, m));
        return "";
    }
    if (option == "--range") {
        uint32_t origin = 0;
        if (!ReadOrigin(value, origin) || !Prefix(second, n, m) || m == 0) {
            return "bad values for --range: " + value + " " + second +
                   " (summary|external1|external2|nssa|stub A.B.C.D/LEN)";
        }
        EOSPFRouteRange range;
        range.SetEnabled(true);
        range.SetOrigin(origin);
        EmProto_EIPAddress first;
        const uint32_t wire = htonl(n);
        first.Set(&wire, EmProto_EIPAddress::kFamilyIPv4);
        range.SetAddress(first);
        range.SetMaskStart(m);
        range.SetMaskEnd(m);
        range.SetCount(1);
        range.SetStep(1);
        o.range = CurrentRouter(o)->AddRouteRange(range);
        return "";
    }

    // The range level.
    if (option == "--count" || option == "--step" || option == "--metric" || option == "--range-state") {
        EOSPFRouteRange* range = CurrentRange(o);
        if (range == nullptr) return option + " applies to a route range: give --range first";
        bool on = false;
        if (option == "--count" && (ok = Number(value, 1, 0xFFFFFFFFu, n))) range->SetCount(n);
        if (option == "--step" && (ok = Number(value, 1, 0xFFFFFFFFu, n))) range->SetStep(n);
        if (option == "--metric" && (ok = Number(value, 0, EOSPFRouteRange::kMaxMetric, n))) range->SetMetric(n);
        if (option == "--range-state" && (ok = Switch(value, on))) range->SetEnabled(on);
        return ok ? "" : "bad value for " + option + ": " + value;
    }

    // The interface level.
    static const char* const kInterfaceOptions[] = {
        "--interface-state", "--area", "--network", "--priority", "--cost", "--hello", "--dead", "--password",
        "--md5", "--system-interface", "--grid", "--grid-router-id", "--grid-router-id-step", "--grid-subnet",
        "--grid-subnet-step", "--grid-entry", "--grid-links"};
    bool known = false;
    for (const char* name : kInterfaceOptions) known = known || option == name;
    if (!known) return "unknown option " + option;
    EOSPFInterface* iface = CurrentInterface(o);
    if (iface == nullptr) return option + " applies to an interface: give --interface first";
    std::vector<EOSPFNetworkRange>& grids = o.grids[{o.router, o.iface}];

    if (option.rfind("--grid", 0) == 0) {
        if (iface->IsConnected()) return option + " is for an interface without --system-interface (a simulated one)";
        if (option == "--grid") {
            if (!ReadDimensions(value, n, m)) return "bad value for --grid: " + value + " (ROWSxCOLUMNS, each 1 to 200)";
            EOSPFNetworkRange grid;
            grid.SetNumberOfRows(static_cast<int32_t>(n), 0);
            grid.SetNumberOfCols(static_cast<int32_t>(m), 0);
            grids.push_back(grid);
            iface->SetAdvertiseNetworkRange(true);
        } else if (grids.empty()) {
            return option + " applies to a grid: give --grid first";
        } else {
            EOSPFNetworkRange& grid = grids.back();
            if (option == "--grid-router-id" && (ok = Dotted(value, n))) {
                grid.SetFirstRouterID(htonl(n), grid.GetRouterIDIncrementBy());
            } else if (option == "--grid-router-id-step" && (ok = Number(value, 1, 0x7FFFFFFF, n))) {
                grid.SetRouterIDIncrementBy(static_cast<int32_t>(n));
            } else if (option == "--grid-subnet" && (ok = Prefix(value, n, m) && m > 0)) {
                grid.SetFirstSubnet(Masked(n, m), grid.GetAddressIncrementBy());
            } else if (option == "--grid-subnet-step" && (ok = Number(value, 1, 0x7FFFFFFF, n))) {
                grid.SetAddressIncrementBy(static_cast<int32_t>(n));
            } else if (option == "--grid-entry") {
                ok = ReadDimensions(value, n, m) && n <= uint32_t(grid.GetNumberOfRows()) &&
                     m <= uint32_t(grid.GetNumberOfCols());
                if (ok) grid.SetEntryPoint(static_cast<int32_t>(n), static_cast<int32_t>(m));
            } else if (option == "--grid-links") {
                ok = value == "broadcast" || value == "point-to-point";
                if (ok) grid.SetPointToPoint(value == "point-to-point" ? 1 : 0, 0);
            }
        }
        if (!ok) return "bad value for " + option + ": " + value;
        RefreshGrids(o, *iface);
        return "";
    }

    bool on = false;
    if (option == "--interface-state") {
        if ((ok = Switch(value, on))) iface->SetEnabled(on);
    } else if (option == "--area") {
        ok = Dotted(value, n) || Number(value, 0, 0xFFFFFFFFu, n);
        if (ok) iface->SetAreaID(n);
    } else if (option == "--network") {
        ok = value == "broadcast" || value == "point-to-point";
        if (ok) {
            iface->SetNetworkType(value == "broadcast" ? ELSInterface::kNetworkBroadcast
                                                       : ELSInterface::kNetworkPointToPoint);
        }
    } else if (option == "--priority") {
        if ((ok = Number(value, 0, 255, n))) iface->SetPriority(n);
    } else if (option == "--cost") {
        if ((ok = Number(value, 1, EOSPFInterface::kMaxMetric, n))) iface->SetMetric(n);
    } else if (option == "--hello") {
        if ((ok = Number(value, 1, 65535, n))) iface->SetHelloInterval(n);
    } else if (option == "--dead") {
        if ((ok = Number(value, 1, 65535, n))) iface->SetDeadInterval(n);
    } else if (option == "--password") {
        ok = !value.empty() && value.size() <= kPasswordLength;
        if (ok) {
            iface->SetAuthenticationMethod(EOSPFInterface::kAuthSimplePassword);
            EmProto_EUID password;
            password.Set(value.data(), static_cast<int>(value.size()));
            iface->SetAuthenticationPassword(password);
        }
    } else if (option == "--md5") {
        const size_t colon = value.find(':');
        const std::string key = colon == std::string::npos ? "" : value.substr(colon + 1);
        ok = colon != std::string::npos && Number(value.substr(0, colon), 1, 255, n) && !key.empty() &&
             key.size() <= EOSPFInterface::kMD5KeyLength;
        if (ok) {
            iface->SetAuthenticationMethod(EOSPFInterface::kAuthMD5);
            iface->SetMD5AuthenticationKeyId(n);
            iface->SetMD5AuthenticationKey(key);
        }
    } else if (option == "--system-interface") {
        // A Linux interface name: what NSM binds the interface to.
        ok = !value.empty() && value.size() < 16 && value.find_first_of("/ \t") == std::string::npos;
        if (ok && !grids.empty()) return "--system-interface is for an interface without a grid";
        if (ok) {
            EditAccessor(*iface, EInterfaceAccessor::kFieldKind, kSystemInterfaceKind);
            EditAccessor(*iface, EInterfaceAccessor::kFieldReference, value);
            EditAccessor(*iface, EInterfaceAccessor::kFieldDescription, "bound by NSM");
            // The interface's own id stands for its index toward NSM.
            iface->GetInterfaceAccessor().SetIds({o.iface});
            iface->SetConnected(true);
        }
    }
    return ok ? "" : "bad value for " + option + ": " + value;
}

const char* OSPFChunkOptionsHelp()
{
    return "  OSPF (--make-chunk OSPF on|off FILE [OPTION VALUE]...): each option applies to\n"
           "  the router, interface, range or grid the last of these started:\n"
           "    --router-id A.B.C.D        starts a router (the first names the router of the\n"
           "                               options before it; 1.1.1.1 when none is named)\n"
           "    --router on|off            the router enabled (on)\n"
           "    --interface A.B.C.D/LEN    starts an interface of the router, with this address\n"
           "      --interface-state on|off   enabled (on)\n"
           "      --area N|A.B.C.D           its area (0)\n"
           "      --network broadcast|point-to-point   its network type (broadcast)\n"
           "      --priority N, --cost N     router priority (2) and cost (10)\n"
           "      --hello S, --dead S        hello and dead intervals in seconds (10, 40)\n"
           "      --password TEXT            simple password authentication (up to 8 characters)\n"
           "      --md5 KEYID:KEY            MD5 authentication (key id 1-255, up to 16 characters)\n"
           "      --system-interface NAME    the system interface NSM binds it to; without one\n"
           "                                 the interface is simulated: no engine runs on it\n"
           "      --grid ROWSxCOLS           a grid of simulated routers behind a simulated\n"
           "                                 interface, each linked to its right and lower one\n"
           "        --grid-router-id A.B.C.D   the first grid router's id (0.0.0.1)\n"
           "        --grid-router-id-step N    added for each next router (1)\n"
           "        --grid-subnet A.B.C.D/LEN  the first link subnet (0.0.0.0/24)\n"
           "        --grid-subnet-step N       addresses from one link subnet to the next (256)\n"
           "        --grid-entry ROWxCOL       the grid router the interface links to (1x1)\n"
           "        --grid-links broadcast|point-to-point   the links between grid routers:\n"
           "                                 transit networks with network LSAs (broadcast)\n"
           "                                 or point-to-point links with their subnets as stubs\n"
           "    --range ORIGIN A.B.C.D/LEN   starts a route range of the router; ORIGIN is\n"
           "                               summary, external1, external2, nssa or stub\n"
           "      --count N, --step N        prefixes in it (1) and the step between them (1)\n"
           "      --metric N                 their metric (0)\n"
           "      --range-state on|off       enabled (on)\n";
}

std::vector<uint8_t> OSPFChunk(OSPFChunkOptions& o)
{
    CurrentRouter(o);
    o.server->SetEnabled(o.on);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    o.server->SerializeOut(ar);
    EmProto_EBlob body;
    ar.GetBlob(body);
    std::string chunk(4, '\0');
    chunk += "OSPF";
    chunk.push_back('\0');
    chunk.append(reinterpret_cast<const char*>(body.GetData()), body.GetSize());
    return std::vector<uint8_t>(chunk.begin(), chunk.end());
}

// Helpers of OSPF's commands and records, named apart from those of the
// other protocols' files that share a compilation unit with them.
namespace ospfhost {

std::string DottedAddress(uint32_t hostOrder)
{
    const uint32_t wire = htonl(hostOrder);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &wire, text, sizeof text);
    return text;
}

}  // namespace ospfhost

std::vector<EHostProtocol> OSPFHostProtocol()
{
    using namespace ospfhost;
    using H = EOSPFProtocolHandler;
    EHostProtocol p;
    p.name = H::kProtocolName;
    p.makeChunk = [](bool on, const Words& words, Bytes& chunk) {
        OSPFChunkOptions options;
        options.on = on;
        std::vector<std::string> copy = words;
        std::vector<char*> argv;
        for (std::string& w : copy) argv.push_back(w.data());
        for (int i = 0; i < static_cast<int>(argv.size()); ++i) {
            const std::string refused = ReadOSPFChunkOption(static_cast<int>(argv.size()), argv.data(), i, options);
            if (!refused.empty()) return refused;
        }
        chunk = OSPFChunk(options);
        return std::string();
    };
    p.optionsHelp = [] { return std::string(OSPFChunkOptionsHelp()); };
    auto learned = [](uint32_t type, uint32_t subType, const char* what) {
        return [=](const EHostCommandContext&, const EmProto_EComponentId& path, std::vector<EHostStep>& steps) {
            steps.push_back(MessageStep(std::string(what) + " " + path.ToString(),
                                        ProtocolMessage(type, subType, H::kProtocolName, LearnedTablesRequest(path))));
        };
    };
    auto activation = [](bool enable) {
        return [=](const EHostCommandContext&, const EmProto_EComponentId& path, std::vector<EHostStep>& steps) {
            steps.push_back(MessageStep((enable ? "activate " : "deactivate ") + path.ToString(),
                                        ProtocolMessage(H::kMsgActivation, H::kSubTypeActivation, H::kProtocolName,
                                                        PathRequest(path, enable))));
        };
    };
    p.commands = {
        PathCommand("lsa-headers", "    lsa-headers PATH    the LSA headers of an interface's engine (message 102/1)\n",
                    learned(H::kMsgLSAHeaders, H::kSubTypeLSAHeaders, "lsa-headers")),
        PathCommand("learned", "    learned PATH        the learned-LSA tables of an interface (message 101/1)\n",
                    learned(H::kMsgLearnedInfo, H::kSubTypeLearnedInfo, "learned")),
        PathCommand("activate",
                    "    activate PATH, deactivate PATH   run or stop a router or interface's engines\n"
                    "                        (the activation message 57/4; its configuration stays)\n",
                    activation(true)),
        PathCommand("deactivate", "", activation(false)),
    };
    // The protocol's code in the port's learned-information messages.
    p.learnedCode = 2;
    // OSPF's records are its segment-routing labels.
    p.learnedRecordLines = [](uint32_t count, const void* records) {
        std::vector<std::string> lines;
        const auto* bytes = static_cast<const uint8_t*>(records);
        for (uint32_t i = 0; i < count; ++i) {
            EOSPFLabelRecord r;
            std::memcpy(&r, bytes + static_cast<std::size_t>(i) * sizeof r, sizeof r);
            lines.push_back(DottedAddress(r.prefix) + "/" + std::to_string(r.prefixLength) + " label " +
                            std::to_string(r.label));
        }
        return lines;
    };
    return {p};
}

}  // namespace EmProto_SimHost
