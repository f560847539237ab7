// The MPLS-TP OAM chunk the host stand-in writes: the MPLS-TP root switched
// on or off with its routers, their interfaces and the LSP and pseudowire
// ranges on them, built in MPLS-TP's own configuration classes.
//
// Options apply to what the last one that starts something started:
// --router-number starts a router, --interface-id an interface of it,
// --range a range on that interface.
#include <bit>
#include <map>

#include "eConfigTPOAMLspPwRange.h"
#include "eConfigTPOAMRouter.h"
#include "eConfigTPOAMServer.h"
#include "eHostChunkOptions.h"
#include "eHostProtocols.h"
#include "eIEEFloat.h"
#include "eMACAddress.h"

namespace EmProto_SimHost {

using namespace ChunkValue;

// Helpers of the MPLS-TP options, named apart from those of the other
// protocols' files that share a compilation unit with them.
namespace tpoamchunk {

struct TPOAMBuild {
    TPOAM::ConfigTPOAMServer server;
    uint32_t router = 0, iface = 0, range = 0;
    bool routerNamed = false;

    TPOAM::ConfigTPOAMRouter* Router()
    {
        if (router == 0) {
            TPOAM::ConfigTPOAMRouter made;
            made.SetEnabled(true);
            router = server.AddRouter(made);
        }
        return server.GetRouterList().GetByID(router);
    }
    TPOAM::ConfigTPOAMInterface* Interface() { return iface == 0 ? nullptr : Router()->GetInterfaceList().GetByID(iface); }
    TPOAM::ConfigTPOAMLspPwRange* Range()
    {
        TPOAM::ConfigTPOAMInterface* i = Interface();
        return i == nullptr || range == 0 ? nullptr : i->GetLspPwRangeList().GetByID(range);
    }
};

using Range = TPOAM::ConfigTPOAMLspPwRange;

// The range's fields by option; field numbers are the range's own edits.
const std::map<std::string, Setter<Range>>& RangeOptions()
{
    static const std::map<std::string, Setter<Range>> options = {
        {"--range-state", SwitchSetter<Range>([](Range& r, bool on) { r.SetEnabled(on); })},
        {"--lsp-count", NumberField<Range>(110, 1, Range::kMaxCount)},
        {"--pw-per-lsp", NumberField<Range>(111, 1, Range::kMaxCount)},
        {"--out-label", NumberField<Range>(112, Range::kMinLabel, Range::kMaxLabel)},
        {"--in-label", NumberField<Range>(113, Range::kMinLabel, Range::kMaxLabel)},
        {"--pw-out-label", NumberField<Range>(114, Range::kMinLabel, Range::kMaxLabel)},
        {"--pw-in-label", NumberField<Range>(115, Range::kMinLabel, Range::kMaxLabel)},
        {"--destination-global", NumberField<Range>(105, 0, 0xFFFFFFFFu)},
        {"--destination-node", NumberField<Range>(106, 0, 0xFFFFFFFFu)},
        {"--source-global", NumberField<Range>(125, 0, 0xFFFFFFFFu)},
        {"--source-node", NumberField<Range>(126, 0, 0xFFFFFFFFu)},
        {"--local-mep", NumberField<Range>(124, 1, Range::kMaxMepId)},
        {"--peer-mep", NumberField<Range>(127, 1, Range::kMaxMepId)},
        {"--meg-level", NumberField<Range>(187, 0, 7)},
        {"--traffic-class", NumberField<Range>(167, 0, Range::kMaxTrafficClass)},
        // The range's own codes: BFD continuity check 0, Y.1731 CCM 1.
        {"--cc",
         [](Range& r, const std::string& v) {
             return (v == "bfd" || v == "y1731") && EditNumber(r, 122, v == "bfd" ? 0 : 1);
         }},
        {"--meg-id",
         [](Range& r, const std::string& v) {
             return !v.empty() && v.size() <= Range::kMaxMegIdLength &&
                    Edit(r, 123, [&](EmProto_EArchive& ar) { ar << v; });
         }},
        // Both directions' continuity-check intervals.
        {"--interval",
         [](Range& r, const std::string& v) {
             float ms = 0;
             if (!Milliseconds(v, ms)) return false;
             const EIEEFloat interval = EIEEFloat::FromBits(std::bit_cast<uint32_t>(ms));
             auto write = [&](EmProto_EArchive& ar) { interval.SerializeOut(ar); };
             return Edit(r, 120, write) && Edit(r, 121, write);
         }},
    };
    return options;
}

std::string TPOAMOption(TPOAMBuild& b, const std::string& option, const std::string& value)
{
    uint32_t n = 0;
    if (option == "--high-performance") {
        bool on = false;
        if (!Switch(value, on)) return "bad value for --high-performance: " + value;
        b.server.SetHighPerformanceMode(on);
        return "";
    }
    if (option == "--router-number") {
        if (!Number(value, 1, 0xFFFFFFFFu, n)) return "bad value for --router-number: " + value;
        if (b.routerNamed) {
            b.router = b.iface = b.range = 0;
        }
        b.Router()->SetRouterNumber(n);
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
        TPOAM::ConfigTPOAMInterface iface;
        iface.SetEnabled(true);
        iface.SetInterfaceId(n);
        b.iface = b.Router()->AddInterface(iface);
        b.range = 0;
        return "";
    }
    if (option == "--mac" || option == "--interface-state" || option == "--range") {
        TPOAM::ConfigTPOAMInterface* iface = b.Interface();
        if (iface == nullptr) return option + " applies to an interface: give --interface-id first";
        if (option == "--mac") {
            EmProto_EMACAddress mac;
            if (!mac.FromString(value.c_str())) return "bad value for --mac: " + value;
            iface->SetMacAddress(mac);
        } else if (option == "--interface-state") {
            bool on = false;
            if (!Switch(value, on)) return "bad value for --interface-state: " + value;
            iface->SetEnabled(on);
        } else {
            static const std::map<std::string, uint8_t> kTypes = {
                {"lsp", Range::kLspRange}, {"pw", Range::kPwRange}, {"nested-pw", Range::kNestedPwRange}};
            const auto type = kTypes.find(value);
            if (type == kTypes.end()) return "bad value for --range: " + value + " (lsp|pw|nested-pw)";
            Range range;
            range.SetEnabled(true);
            range.SetRangeType(type->second);
            b.range = iface->AddLspPwRange(range);
        }
        return "";
    }
    const auto setter = RangeOptions().find(option);
    if (setter == RangeOptions().end()) return "unknown option " + option;
    Range* range = b.Range();
    if (range == nullptr) return option + " applies to a range: give --range first";
    return setter->second(*range, value) ? "" : "bad value for " + option + ": " + value;
}

const char* TPOAMChunkOptionsHelp()
{
    return "\n  MPLS-TP (--make-chunk MPLS-TP on|off FILE [OPTION VALUE]...):\n"
           "    --high-performance on|off  the kernel module takes sessions over (on)\n"
           "    --router-number N          starts a router (the first numbers the router of the\n"
           "                               options before it; 1 when none is numbered)\n"
           "    --router on|off            the router enabled (on)\n"
           "    --interface-id N           starts an interface of the router: item N of the\n"
           "                               port's interface table\n"
           "      --mac XX:XX:XX:XX:XX:XX    the MAC address it sends to\n"
           "      --interface-state on|off   enabled (on)\n"
           "      --range lsp|pw|nested-pw   starts a range of LSPs or pseudowires on it\n"
           "        --range-state on|off, --lsp-count N, --pw-per-lsp N\n"
           "        --out-label N, --in-label N, --pw-out-label N, --pw-in-label N   first labels\n"
           "        --source-global N, --source-node N, --destination-global N, --destination-node N\n"
           "        --local-mep N, --peer-mep N, --meg-id TEXT, --meg-level N\n"
           "        --cc bfd|y1731             the continuity check (bfd)\n"
           "        --interval MS              its interval, both ways\n"
           "        --traffic-class N          its traffic class (7)\n";
}

}  // namespace tpoamchunk

std::vector<EHostProtocol> TPOAMHostProtocol()
{
    using namespace tpoamchunk;
    EHostProtocol p;
    p.name = TPOAM::ConfigTPOAMServer::GetProtocolName();
    p.makeChunk = PairsChunk<TPOAMBuild>(p.name, &TPOAMOption);
    p.optionsHelp = [] { return std::string(TPOAMChunkOptionsHelp()); };
    return {p};
}

}  // namespace EmProto_SimHost
