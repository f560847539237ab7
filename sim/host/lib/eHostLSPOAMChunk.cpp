// The MPLS OAM (LSPOAM) chunk the host stand-in writes: the MPLS OAM root
// switched on or off with its routers and their interfaces, built in MPLS
// OAM's own configuration classes.
//
// Options apply to what the last one that starts something started:
// --router-number starts a router, --interface-id an interface of it.
#include <map>

#include "eHostChunkOptions.h"
#include "eHostProtocols.h"
#include "eLSPOAMInterface.h"
#include "eLSPOAMRouter.h"
#include "eLSPOAMServer.h"

namespace EmProto_SimHost {

using namespace ChunkValue;

// Helpers of the MPLS OAM options, named apart from those of the other
// protocols' files that share a compilation unit with them.
namespace lspoamchunk {

struct LSPOAMBuild {
    LSPOAM::ConfigLSPOAMServer server;
    uint32_t router = 0, iface = 0;
    bool routerNamed = false;

    LSPOAM::ConfigLSPOAMRouter* Router()
    {
        if (router == 0) {
            LSPOAM::ConfigLSPOAMRouter made;
            made.SetEnabled(true);
            router = server.AddRouter(made);
        }
        return server.GetRouterList().GetByID(router);
    }
    LSPOAM::ConfigLSPOAMInterface* Interface()
    {
        return iface == 0 ? nullptr : Router()->GetInterfaceList().GetByID(iface);
    }
};

using OamInterface = LSPOAM::ConfigLSPOAMInterface;

const std::map<std::string, Setter<OamInterface>>& OamInterfaceOptions()
{
    using I = OamInterface;
    auto number = [](void (I::*set)(uint32_t), uint32_t low, uint32_t high) -> Setter<I> {
        return [=](I& i, const std::string& v) {
            uint32_t n = 0;
            if (!Number(v, low, high, n)) return false;
            (i.*set)(n);
            return true;
        };
    };
    auto flag = [](uint32_t bit) -> Setter<I> { return SwitchSetter<I>([=](I& i, bool on) { i.SetFlag(bit, on); }); };
    static const std::map<std::string, Setter<I>> options = {
        {"--interface-state", SwitchSetter<I>([](I& i, bool on) { i.SetEnabled(on); })},
        {"--bfd-tx", number(&I::SetBfdTxInterval, I::kBfdIntervalMin, 0xFFFFFFFFu)},
        {"--bfd-rx", number(&I::SetBfdMinRxInterval, I::kBfdIntervalMin, 0xFFFFFFFFu)},
        {"--bfd-multiplier", number(&I::SetBfdMultiplier, 1, I::kBfdMultiplierMax)},
        {"--echo-interval", number(&I::SetEchoRequestInterval, 1, 0xFFFFFFFFu)},
        {"--echo-timeout", number(&I::SetEchoResponseTimeout, 1, 0xFFFFFFFFu)},
        {"--periodic-ping", flag(I::kFlagPeriodicPing)},
        {"--validate-fec", flag(I::kFlagValidateFec)},
        // The interface's own codes; lspoamd's are 1 and 2.
        {"--cc-type",
         [](I& i, const std::string& v) {
             uint32_t n = 0;
             if (!Number(v, 0, 1, n)) return false;
             i.SetCcType(static_cast<uint8_t>(n));
             return true;
         }},
        {"--cv-type",
         [](I& i, const std::string& v) {
             uint32_t n = 0;
             if (!Number(v, 0, 1, n)) return false;
             i.SetBfdCvType(static_cast<uint8_t>(n));
             return true;
         }},
        {"--reply-mode",
         [](I& i, const std::string& v) {
             static const std::map<std::string, uint8_t> kModes = {
                 {"none", 0}, {"udp", 1}, {"udp-router-alert", 2}, {"control-channel", 3}};
             const auto mode = kModes.find(v);
             if (mode == kModes.end()) return false;
             i.SetReplyMode(mode->second);
             return true;
         }},
        // FIRST-LAST
        {"--discriminators",
         [](I& i, const std::string& v) {
             const size_t dash = v.find('-');
             uint32_t first = 0, last = 0;
             if (dash == std::string::npos || !Number(v.substr(0, dash), 1, 0xFFFFFFFEu, first) ||
                 !Number(v.substr(dash + 1), first + 1, 0xFFFFFFFFu, last)) {
                 return false;
             }
             // Each end keeps the other's side: the start goes out of the way first.
             i.SetBfdDiscriminatorStart(0);
             i.SetBfdDiscriminatorEnd(last);
             i.SetBfdDiscriminatorStart(first);
             return true;
         }},
    };
    return options;
}

std::string LSPOAMOption(LSPOAMBuild& b, const std::string& option, const std::string& value)
{
    uint32_t n = 0;
    if (option == "--router-number") {
        if (!Number(value, 1, 0xFFFFFFFFu, n)) return "bad value for --router-number: " + value;
        if (b.routerNamed) {
            b.router = b.iface = 0;
        }
        b.Router()->SetRouterParameter(n);
        b.routerNamed = true;
        return "";
    }
    if (option == "--router") {
        bool on = false;
        if (!Switch(value, on)) return "bad value for --router: " + value;
        b.Router()->SetEnabled(on);
        return "";
    }
    if (option == "--interface-id") {
        if (!Number(value, 0, 0xFFFFFFFFu, n)) return "bad value for --interface-id: " + value;
        OamInterface iface;
        iface.SetEnabled(true);
        iface.SetInterfaceId(n);
        b.iface = b.Router()->AddInterface(iface);
        return "";
    }
    const auto setter = OamInterfaceOptions().find(option);
    if (setter == OamInterfaceOptions().end()) return "unknown option " + option;
    OamInterface* iface = b.Interface();
    if (iface == nullptr) return option + " applies to an interface: give --interface-id first";
    return setter->second(*iface, value) ? "" : "bad value for " + option + ": " + value;
}

const char* LSPOAMChunkOptionsHelp()
{
    return "\n  LSPOAM, MPLS OAM (--make-chunk LSPOAM on|off FILE [OPTION VALUE]...):\n"
           "    --router-number N          starts a router (the first numbers the router of the\n"
           "                               options before it)\n"
           "    --router on|off            the router enabled (on)\n"
           "    --interface-id N           starts an interface of the router: item N of the\n"
           "                               port's interface table\n"
           "      --interface-state on|off, --periodic-ping on|off, --validate-fec on|off\n"
           "      --bfd-tx MS, --bfd-rx MS, --bfd-multiplier N, --discriminators FIRST-LAST\n"
           "      --echo-interval MS, --echo-timeout MS\n"
           "      --reply-mode none|udp|udp-router-alert|control-channel\n"
           "      --cc-type 0|1, --cv-type 0|1\n";
}

}  // namespace lspoamchunk

std::vector<EHostProtocol> LSPOAMHostProtocol()
{
    using namespace lspoamchunk;
    EHostProtocol p;
    p.name = LSPOAM::ConfigLSPOAMServer::GetProtocolName();
    p.makeChunk = PairsChunk<LSPOAMBuild>(p.name, &LSPOAMOption);
    p.optionsHelp = [] { return std::string(LSPOAMChunkOptionsHelp()); };
    // The protocol's code in the port's learned-information messages.
    p.learnedCode = 20;
    return {p};
}

}  // namespace EmProto_SimHost
