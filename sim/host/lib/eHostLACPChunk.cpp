// The LACP configuration chunk the host stand-in writes: the LACP root
// switched on or off with its port parameter and its links, built in LACP's
// own configuration classes and archived by them. Options after --link
// apply to the link it started.
#include <cstdint>
#include <map>
#include <string>

#include "eHostChunkOptions.h"
#include "eHostProtocols.h"
#include "eLACPProtocol.h"

namespace EmProto_SimHost {

namespace lacpchunk {

using namespace ChunkValue;
using LACP::ConfigLACPLink;

// Option() fills one Build across successive options. The current link is kept as an ID into the
// server's list, not as a pointer, so each link option looks it up afresh.
struct Build {
    LACP::ConfigLACPServer server;
    uint32_t link = 0;  // the link the last --link started; 0: none yet
};

// Pairs each option name with a function that parses the value and stores it in the link. A setter
// returns false for a bad value, and Option() makes the message from that. The map is built on the
// first call and shared by later ones.
const std::map<std::string, Setter<ConfigLACPLink>>& LinkOptions()
{
    static const std::map<std::string, Setter<ConfigLACPLink>> options = {
        {"--link-state",
         [](ConfigLACPLink& l, const std::string& v) {
             bool on = false;
             if (!Switch(v, on)) return false;
             l.SetEnabled(on);
             return true;
         }},
        {"--key", NumberField<ConfigLACPLink>(ConfigLACPLink::kFieldAttribute4, 0, 0xFFFF)},
        {"--port-priority", NumberField<ConfigLACPLink>(ConfigLACPLink::kFieldAttribute3, 0, 0xFFFF)},
        {"--timeout", NumberField<ConfigLACPLink>(ConfigLACPLink::kFieldAttribute15, 1, 255)},
    };
    return options;
}

std::string Option(Build& b, const std::string& option, const std::string& value)
{
    auto bad = [&] { return "bad value for " + option + ": " + value; };
    if (option == "--port-parameter") {
        bool on = false;
        if (!Switch(value, on)) return bad() + " (on|off)";
        b.server.SetPortParameter(on);
        return "";
    }
    if (option == "--link") {
        EmProto_EMACAddress mac;
        if (!mac.FromString(value.c_str())) return bad() + " (XX:XX:XX:XX:XX:XX)";
        ConfigLACPLink link;
        link.SetAttribute2(mac);
        link.SetEnabled(true);
        // The link is complete before it is added. What AddLink returns is the key GetByID takes
        // further down, so --key or --timeout reaches the link held by the server and not this
        // local.
        b.link = b.server.AddLink(link);
        return "";
    }
    // The lookup may give null, so the pointer is tested before use. The option name is checked
    // first: a misspelt option is reported as unknown even when no link has been started.
    ConfigLACPLink* link = b.server.GetLinkList().GetByID(b.link);
    const auto setter = LinkOptions().find(option);
    if (setter == LinkOptions().end()) return "unknown option " + option;
    if (link == nullptr) return option + " applies to a link: give --link first";
    return setter->second(*link, value) ? "" : bad();
}

const char* Help()
{
    return "\n  LACP (--make-chunk LACP on|off FILE [OPTION VALUE]...):\n"
           "    --port-parameter on|off      the port parameter lacpd takes (off)\n"
           "    --link XX:XX:XX:XX:XX:XX     starts a link with that system MAC address (enabled)\n"
           "      --link-state on|off, --key N (1), --port-priority N (1), --timeout 1..255 (5)\n";
}

}  // namespace lacpchunk

// The result goes into a list of one entry, the form the LDP and LISP functions return too.
std::vector<EHostProtocol> LACPHostProtocol()
{
    EHostProtocol p;
    p.name = LACP::ConfigLACPServer::TableName().GetName();
    p.makeChunk = PairsChunk<lacpchunk::Build>(p.name, &lacpchunk::Option);
    p.optionsHelp = [] { return std::string(lacpchunk::Help()); };
    return {p};
}

}  // namespace EmProto_SimHost
