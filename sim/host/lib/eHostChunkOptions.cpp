#include "eHostChunkOptions.h"

#include <arpa/inet.h>

#include <bit>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "eArchive.h"
#include "eBlob.h"
#include "eCommandLog.h"
#include "eConfigPort.h"
#include "eInterfaceTable.h"
#include "eMessage.h"
#include "eConfigTPOAMLspPwRange.h"
#include "eConfigTPOAMRouter.h"
#include "eConfigTPOAMServer.h"
#include "eHostISISChunk.h"
#include "eHostOSPFChunk.h"
#include "eHostRIPChunk.h"
#include "eHostRIPngChunk.h"
#include "eHostRSVPChunk.h"
#include "eIEEFloat.h"
#include "eIPAddress.h"
#include "eLSPOAMInterface.h"
#include "eLSPOAMRouter.h"
#include "eLSPOAMServer.h"
#include "eMACAddress.h"
#include "eProtocolRoots.h"

namespace EmProto_SimHost {

namespace ChunkValue {

bool Dotted(const std::string& text, uint32_t& hostOrder)
{
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    hostOrder = ntohl(a.s_addr);
    return true;
}

bool Number(const std::string& text, uint32_t low, uint32_t high, uint32_t& out)
{
    if (text.empty() || text.size() > 10 || text[0] == '-' || text[0] == '+') return false;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (*end != '\0' || value < low || value > high) return false;
    out = static_cast<uint32_t>(value);
    return true;
}

bool Switch(const std::string& text, bool& out)
{
    if (text != "on" && text != "off") return false;
    out = text == "on";
    return true;
}

bool Prefix(const std::string& text, uint32_t& hostOrder, uint32_t& length)
{
    const size_t slash = text.find('/');
    return slash != std::string::npos && Dotted(text.substr(0, slash), hostOrder) &&
           Number(text.substr(slash + 1), 0, 32, length);
}

}  // namespace ChunkValue

using namespace ChunkValue;

namespace {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<std::string>;

Bytes Chunk(const std::string& protocol, const EmProto_EArchive& ar)
{
    EmProto_EBlob body;
    ar.GetBlob(body);
    std::string chunk(4, '\0');
    chunk += protocol;
    chunk.push_back('\0');
    chunk.append(reinterpret_cast<const char*>(body.GetData()), body.GetSize());
    return Bytes(chunk.begin(), chunk.end());
}

template <typename Root>
Bytes RootChunk(const std::string& protocol, const Root& root)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    root.SerializeOut(ar);
    return Chunk(protocol, ar);
}

// A protocol switched on or off and otherwise at its defaults. One without
// a configuration tree of its own yet is archived as its switch alone, as
// its stand-in root writes it.
template <typename Root>
Bytes DefaultRootChunk(const std::string& protocol, bool on)
{
    Root root;
    root.SetEnabled(on);
    return RootChunk(protocol, root);
}

Bytes SwitchChunk(const std::string& protocol, bool on)
{
    if (protocol == "OSPF") return DefaultRootChunk<EOSPFServer>(protocol, on);
    if (protocol == "ISIS") return DefaultRootChunk<EISISServer>(protocol, on);
    if (protocol == "RSVP") return DefaultRootChunk<ERSVPServer>(protocol, on);
    if (protocol == "OAM") return DefaultRootChunk<OAM::ConfigOAMServer>(protocol, on);
    if (protocol == "MPLS-TP") return DefaultRootChunk<TPOAM::ConfigTPOAMServer>(protocol, on);
    if (protocol == "LSPOAM") return DefaultRootChunk<LSPOAM::ConfigLSPOAMServer>(protocol, on);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << on;
    return Chunk(protocol, ar);
}

// One field of a configuration object set through the object's own edit of
// that field, as the host's edits set it.
template <typename Write>
bool Edit(EmProto_eHal::ConfigComponent& object, uint32_t field, Write write)
{
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    write(out);
    EmProto_EBlob blob;
    out.GetBlob(blob);
    EmProto_EArchive in;
    in.SetBuffer(blob, false);
    in.SetMode(EmProto_EArchive::kModeLoading);
    const std::vector<uint32_t> path{field};
    return object.ProcessEdit(path.begin(), path.end(), in);
}

bool EditNumber(EmProto_eHal::ConfigComponent& object, uint32_t field, uint32_t value)
{
    return Edit(object, field, [&](EmProto_EArchive& ar) { ar << value; });
}

// A value in milliseconds, fractions allowed, as a single-precision float.
bool Milliseconds(const std::string& text, float& out)
{
    if (text.empty() || text.size() > 12) return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !(value > 0.0) || value > 3600000.0) return false;
    out = static_cast<float>(value);
    return true;
}

// What an option does with its value on the object it applies to; false
// when the value is refused.
template <typename Object>
using Setter = std::function<bool(Object&, const std::string&)>;

template <typename Object>
Setter<Object> NumberField(uint32_t field, uint32_t low, uint32_t high)
{
    return [=](Object& o, const std::string& v) {
        uint32_t n = 0;
        return Number(v, low, high, n) && EditNumber(o, field, n);
    };
}

template <typename Object>
Setter<Object> SwitchSetter(std::function<void(Object&, bool)> set)
{
    return [=](Object& o, const std::string& v) {
        bool on = false;
        if (!Switch(v, on)) return false;
        set(o, on);
        return true;
    };
}

// --- MPLS-TP ----------------------------------------------------------------------------------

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

// --- MPLS OAM ---------------------------------------------------------------------------------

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

// Options of one value each, in order.
template <typename Build>
std::string ReadPairs(const Words& words, Build& build,
                      std::string (*read)(Build&, const std::string&, const std::string&))
{
    for (size_t i = 0; i < words.size(); i += 2) {
        if (i + 1 >= words.size()) return words[i] + " needs a value";
        const std::string refused = read(build, words[i], words[i + 1]);
        if (!refused.empty()) return refused;
    }
    return "";
}

}  // namespace

std::string ReadDescriptionFile(const std::string& path, std::vector<std::string>& words)
{
    std::ifstream in(path);
    if (!in) return "cannot read " + path;
    std::string line;
    while (std::getline(in, line)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string word;
        bool first = true;
        while (fields >> word) {
            words.push_back(first && word.rfind("--", 0) != 0 ? "--" + word : word);
            first = false;
        }
    }
    return "";
}

std::string MakeProtocolChunk(const std::string& protocol, bool on, const std::vector<std::string>& words,
                              std::vector<uint8_t>& chunk)
{
    if (protocol == "OSPF") {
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
        return "";
    }
    if (protocol == "MPLS-TP") {
        TPOAMBuild build;
        build.server.SetEnabled(on);
        const std::string refused = ReadPairs(words, build, &TPOAMOption);
        if (!refused.empty()) return refused;
        chunk = RootChunk(protocol, build.server);
        return "";
    }
    if (protocol == "LSPOAM") {
        LSPOAMBuild build;
        build.server.SetEnabled(on);
        const std::string refused = ReadPairs(words, build, &LSPOAMOption);
        if (!refused.empty()) return refused;
        chunk = RootChunk(protocol, build.server);
        return "";
    }
    if (protocol == "RIP") {
        RIPChunkBuild build;
        build.server.SetEnabled(on);
        const std::string refused = ReadPairs(words, build, &RIPChunkOption);
        if (!refused.empty()) return refused;
        chunk = RootChunk(protocol, build.server);
        return "";
    }
    if (protocol == "RIPNG") {
        RIPngChunkBuild build;
        build.server.SetEnabled(on);
        const std::string refused = ReadPairs(words, build, &RIPngChunkOption);
        if (!refused.empty()) return refused;
        chunk = RootChunk(protocol, build.server);
        return "";
    }
    if (protocol == "RSVP" && !words.empty()) {
        RSVPChunkBuild build;
        build.on = on;
        const std::string refused = ReadPairs(words, build, &RSVPChunkOption);
        if (!refused.empty()) return refused;
        ERSVPServer server;
        EmProto_EInterfaceTable interfaces;
        AssembleRSVP(build, server, interfaces);
        chunk = RootChunk(protocol, server);
        if (interfaces.GetInterfaces().GetCount() != 0) {
            const Bytes table = RootChunk(EmProto_EInterfaceTable::GetTableName().GetName(), interfaces);
            chunk.insert(chunk.end(), table.begin(), table.end());
        }
        return "";
    }
    if (protocol == "ISIS" && !words.empty()) {
        ISISChunkBuild build;
        build.server.SetEnabled(on);
        const std::string refused = ReadPairs(words, build, &ISISChunkOption);
        if (!refused.empty()) return refused;
        chunk = RootChunk(protocol, build.server);
        return "";
    }
    if (!words.empty()) return "options are OSPF's, ISIS's, RSVP's, MPLS-TP's, LSPOAM's, RIP's and RIPNG's only";
    chunk = SwitchChunk(protocol, on);
    return "";
}

std::vector<uint8_t> TableCommandMessage(const std::string& table, const ESingleCommand& command)
{
    EConfigPort port;
    const ProtocolConfig::Owner* owner = port.FindOwner(table);
    EmProto_ECommandLog log;
    log.AddCommand(owner != nullptr ? owner->GetProtocolType() : 0, command);
    std::list<EmProto_eHal::EmProto_EMessage> messages;
    log.SendInChunks(table, messages, ECustomDataInserter::GetDefault());
    if (messages.empty()) return {};
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    messages.front().SerializeOut(ar);
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    return std::vector<uint8_t>(blob.GetData(), blob.GetData() + blob.GetSize());
}

std::vector<uint8_t> InterfaceTableMessage(const std::vector<uint8_t>& chunk)
{
    const std::string name = EmProto_EInterfaceTable::GetTableName().GetName();
    const size_t body = 4 + name.size() + 1;
    if (chunk.size() <= body || std::string(reinterpret_cast<const char*>(chunk.data()) + 4) != name) return {};
    // The table itself: no parent, id 0.
    ESingleCommand command;
    command.SetType(EmProto_EInterfaceTable::kCommandReplace);
    command.SetMultiComponentId(EmProto_EMultiComponentId(std::vector<uint32_t>(), std::vector<uint32_t>{0}));
    command.GetDataRef() = EmProto_EBlob(chunk.data() + body, static_cast<unsigned>(chunk.size() - body));
    return TableCommandMessage(name, command);
}

std::string ProtocolChunkOptionsHelp()
{
    return std::string(OSPFChunkOptionsHelp()) +
           "\n  MPLS-TP (--make-chunk MPLS-TP on|off FILE [OPTION VALUE]...):\n"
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
           "        --traffic-class N          its traffic class (7)\n"
           "\n  LSPOAM, MPLS OAM (--make-chunk LSPOAM on|off FILE [OPTION VALUE]...):\n"
           "    --router-number N          starts a router (the first numbers the router of the\n"
           "                               options before it)\n"
           "    --router on|off            the router enabled (on)\n"
           "    --interface-id N           starts an interface of the router: item N of the\n"
           "                               port's interface table\n"
           "      --interface-state on|off, --periodic-ping on|off, --validate-fec on|off\n"
           "      --bfd-tx MS, --bfd-rx MS, --bfd-multiplier N, --discriminators FIRST-LAST\n"
           "      --echo-interval MS, --echo-timeout MS\n"
           "      --reply-mode none|udp|udp-router-alert|control-channel\n"
           "      --cc-type 0|1, --cv-type 0|1\n" +
           RIPChunkOptionsHelp() + RIPngChunkOptionsHelp() + ISISChunkOptionsHelp() + RSVPChunkOptionsHelp() +
           "\n  Instead of options, --from DESCRIPTION reads them from a file: one option a\n"
           "  line, with or without its \"--\", then its values; \"#\" starts a comment.\n";
}

}  // namespace EmProto_SimHost
