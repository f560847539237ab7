#include "eHostOSPFChunk.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>

#include "eArchive.h"
#include "eBlob.h"
#include "eIPMaskedAddress.h"
#include "eOSPFInterface.h"
#include "eOSPFRouter.h"
#include "eOSPFServer.h"

namespace EmProto_SimHost {

namespace {

bool ReadDotted(const std::string& text, uint32_t& out)
{
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    out = ntohl(a.s_addr);
    return true;
}

bool ReadNumber(const std::string& text, uint32_t low, uint32_t high, uint32_t& out)
{
    if (text.empty() || text.size() > 10) return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    if (*end != '\0' || text[0] == '-' || value < low || value > high) return false;
    out = static_cast<uint32_t>(value);
    return true;
}

bool ReadSwitch(const std::string& text, bool& out)
{
    if (text != "on" && text != "off") return false;
    out = text == "on";
    return true;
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

}  // namespace

std::string ReadOSPFChunkOption(int argc, char** argv, int& i, OSPFChunkOptions& o)
{
    const std::string option = argv[i];
    if (i + 1 >= argc) return option + " needs a value";
    const std::string value = argv[++i];
    bool ok = true;
    if (option == "--router-id") {
        ok = ReadDotted(value, o.routerId);
    } else if (option == "--router") {
        ok = ReadSwitch(value, o.routerEnabled);
    } else if (option == "--interface") {
        const std::size_t slash = value.find('/');
        ok = slash != std::string::npos && ReadDotted(value.substr(0, slash), o.address) &&
             ReadNumber(value.substr(slash + 1), 1, 32, o.prefixLength);
        o.hasInterface = ok;
    } else if (option == "--interface-state") {
        ok = ReadSwitch(value, o.interfaceEnabled);
    } else if (option == "--area") {
        ok = ReadDotted(value, o.area) || ReadNumber(value, 0, 0xFFFFFFFFu, o.area);
    } else if (option == "--network") {
        ok = value == "broadcast" || value == "point-to-point";
        o.networkType = value == "broadcast" ? ELSInterface::kNetworkBroadcast : ELSInterface::kNetworkPointToPoint;
    } else if (option == "--hello") {
        ok = ReadNumber(value, 1, 65535, o.helloInterval);
    } else if (option == "--dead") {
        ok = ReadNumber(value, 1, 65535, o.deadInterval);
    } else if (option == "--system-interface") {
        // A Linux interface name: what NSM binds the interface to.
        ok = !value.empty() && value.size() < 16 && value.find_first_of("/ \t") == std::string::npos;
        o.systemInterface = value;
    } else {
        return "unknown option " + option;
    }
    return ok ? "" : "bad value for " + option + ": " + value;
}

const char* OSPFChunkOptionsHelp()
{
    return "  OSPF chunk options (--make-chunk OSPF on|off FILE [OPTION VALUE]...):\n"
           "    --router-id A.B.C.D        the emulated router's id (1.1.1.1)\n"
           "    --router on|off            the router enabled (on)\n"
           "    --interface A.B.C.D/LEN    give the router one interface with this address\n"
           "    --interface-state on|off   the interface enabled (on)\n"
           "    --area N|A.B.C.D           its area (0)\n"
           "    --network broadcast|point-to-point   its network type (broadcast)\n"
           "    --hello S, --dead S        hello and dead intervals in seconds (10, 40)\n"
           "    --system-interface NAME    the system interface NSM binds it to; without\n"
           "                               one the interface is not connected and no\n"
           "                               engine runs on it\n";
}

std::vector<uint8_t> OSPFChunk(const OSPFChunkOptions& o)
{
    EOSPFServer server;
    server.SetEnabled(o.on);
    EOSPFRouter router;
    router.SetEnabled(o.routerEnabled);
    const uint32_t id = htonl(o.routerId);
    EmProto_EBlob idBlob;
    idBlob.Assign(&id, 4);
    router.SetRouterId(idBlob);
    // The router keeps what it learns: the learned-information tables list it.
    router.SetDiscardLearnedLSAs(false);
    const uint32_t routerId = server.AddRouter(router);
    if (o.hasInterface) {
        auto* added = dynamic_cast<EOSPFRouter*>(server.GetRouterList().GetByID(routerId));
        EOSPFInterface iface;
        iface.SetEnabled(o.interfaceEnabled);
        const uint32_t ifaceId = added->AddInterface(iface);
        auto* made = dynamic_cast<EOSPFInterface*>(added->GetInterfaceList().GetByID(ifaceId));
        EmProto_EIPMaskedAddress address;
        const uint32_t wire = htonl(o.address);
        address.Set(reinterpret_cast<const unsigned char*>(&wire), EmProto_EIPAddress::kFamilyIPv4);
        address.SetPrefixLength(o.prefixLength);
        made->SetIPAddressOnly(address);
        made->SetNetworkType(o.networkType);
        made->SetHelloInterval(o.helloInterval);
        made->SetDeadInterval(o.deadInterval);
        made->SetAreaID(o.area);
        if (!o.systemInterface.empty()) {
            EditAccessor(*made, EInterfaceAccessor::kFieldKind, kSystemInterfaceKind);
            EditAccessor(*made, EInterfaceAccessor::kFieldReference, o.systemInterface);
            EditAccessor(*made, EInterfaceAccessor::kFieldDescription, "bound by NSM");
            // The interface's own id stands for its index toward NSM.
            made->GetInterfaceAccessor().SetIds({ifaceId});
            made->SetConnected(true);
        }
    }
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    server.SerializeOut(ar);
    EmProto_EBlob body;
    ar.GetBlob(body);
    std::string chunk(4, '\0');
    chunk += "OSPF";
    chunk.push_back('\0');
    chunk.append(reinterpret_cast<const char*>(body.GetData()), body.GetSize());
    return std::vector<uint8_t>(chunk.begin(), chunk.end());
}

}  // namespace EmProto_SimHost
