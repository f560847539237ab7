#include "eHostMCGMChunk.h"

#include "eHostChunkOptions.h"
#include "eHostProtocols.h"
#include "eIPAddress.h"

namespace EmProto_SimHost {

// Helpers of the multicast options, named apart from those of the other
// protocols' options that share a compilation unit with them.
namespace mcgmchunk {

using namespace ChunkValue;

// An address of the protocol's family, with "/N" (a count) when `count` is
// asked for.
bool McgmAddress(const std::string& text, bool ipv6, EmProto_EIPAddress& address, uint32_t* count)
{
    std::string host = text;
    if (count != nullptr) {
        *count = 1;
        const std::size_t slash = text.find('/');
        if (slash != std::string::npos) {
            if (!Number(text.substr(slash + 1), 1, 0xFFFFFFFFu, *count)) return false;
            host = text.substr(0, slash);
        }
    }
    return address.FromString(host) && (ipv6 ? address.IsIPv6() : address.IsIPv4());
}

}  // namespace mcgmchunk

template <class Server>
std::string MCGMChunkOption(MCGMChunkBuild<Server>& b, const std::string& option, const std::string& value)
{
    using namespace mcgmchunk;
    using Host = std::remove_pointer_t<decltype(b.server.GetHostByID(1))>;
    using Router = std::remove_pointer_t<decltype(b.server.GetRouterByID(1))>;
    using GroupRange = std::remove_pointer_t<decltype(b.server.FindGroupRange(EmProto_EComponentId(), 0))>;
    using SourceRange = std::remove_pointer_t<decltype(b.server.FindSourceRange(EmProto_EComponentId(), 0))>;
    constexpr bool ipv6 = std::is_same_v<Server, EMLDServer>;
    auto bad = [&] { return "bad value for " + option + ": " + value; };
    uint32_t n = 0;
    if (option == "--host" || option == "--router") {
        if (!Number(value, 0, 0x7FFFFFFF, n)) return bad() + " (an item of the port's interface table)";
        if (option == "--host") {
            Host host;
            host.SetEnabled(true);
            host.SetInterfaceId(n);
            b.host = b.server.AddHost(host);
            b.range = 0;
            b.routerLast = false;
        } else {
            Router router;
            router.SetEnabled(true);
            router.SetInterfaceId(n);
            b.router = b.server.AddRouter(router);
            b.routerLast = true;
        }
        return "";
    }
    if (option == "--version") {
        if (!Number(value, 1, 3, n)) return bad() + " (1 to 3)";
        if (b.routerLast && b.server.GetRouterByID(b.router) != nullptr) {
            b.server.GetRouterByID(b.router)->SetVersion(n);
        } else if (!b.routerLast && b.server.GetHostByID(b.host) != nullptr) {
            b.server.GetHostByID(b.host)->SetVersion(n);
        } else {
            return "--version applies to a host or a router: give --host or --router first";
        }
        return "";
    }
    if (option == "--system-interface") {
        if (value.empty()) return bad() + " (an interface name)";
        Router* router = b.routerLast ? b.server.GetRouterByID(b.router) : nullptr;
        Host* host = b.routerLast ? nullptr : b.server.GetHostByID(b.host);
        if (router == nullptr && host == nullptr) {
            return "--system-interface applies to a host or a router: give --host or --router first";
        }
        const uint32_t id = SystemInterfaceId(b.interfaces, value);
        if (id == 0) return "the interface table holds no more interfaces";
        if (router != nullptr) router->SetInterfaceId(id);
        if (host != nullptr) host->SetInterfaceId(id);
        return "";
    }
    if (option == "--query-interval") {
        Router* router = b.server.GetRouterByID(b.router);
        if (router == nullptr) return "--query-interval applies to a router: give --router first";
        if (!Number(value, 1, 31744, n)) return bad() + " (1 to 31744 seconds)";
        router->SetQueryInterval(static_cast<uint16_t>(n));
        return "";
    }
    Host* host = b.server.GetHostByID(b.host);
    if (host == nullptr) return option + " applies to a host: give --host first";
    if (option == "--host-address") {
        EmProto_EIPAddress address;
        if (!McgmAddress(value, false, address, nullptr)) return bad() + " (A.B.C.D)";
        if constexpr (requires { host->SetHostAddress(address); }) {
            host->SetHostAddress(address);
            return "";
        }
        return "--host-address is an IGMPv3 host's";
    }
    if (option == "--group") {
        EmProto_EIPAddress first;
        uint32_t count = 0;
        if (!McgmAddress(value, ipv6, first, &count) || !GroupRange::IsMulticastAddress(first)) {
            return bad() + (ipv6 ? " (FFxx::X[/COUNT])" : " (224-239.B.C.D[/COUNT])");
        }
        GroupRange range;
        range.SetGroupFrom(first);
        range.SetGroupCount(count);
        range.SetEnabled(true);
        b.range = host->AddGroupRange(range);
        return "";
    }
    EMCGMGroupRange* range = host->GetGroupRangeList().GetByID(b.range);
    if (range == nullptr) return option + " applies to a group range: give --group first";
    if (option == "--mode") {
        if (value != "include" && value != "exclude") return bad() + " (include or exclude)";
        range->SetSourceMode(value == "include" ? 0 : 1);
        return "";
    }
    if (option == "--source") {
        EmProto_EIPAddress start;
        uint32_t count = 0;
        if (!McgmAddress(value, ipv6, start, &count)) {
            return bad() + (ipv6 ? " (X:X::X[/COUNT])" : " (A.B.C.D[/COUNT])");
        }
        SourceRange source;
        source.SetStart(start);
        source.SetCount(count);
        if (range->AddSourceRange(source) == 0) return "the group range holds no more sources";
        return "";
    }
    return "unknown option " + option;
}

template std::string MCGMChunkOption(MCGMChunkBuild<EIGMPv3Server>&, const std::string&, const std::string&);
template std::string MCGMChunkOption(MCGMChunkBuild<EMLDServer>&, const std::string&, const std::string&);

namespace {

// One line of --help: the option at its indent, its text from column 31.
std::string McgmHelpLine(const std::string& option, const std::string& text)
{
    std::string line = option;
    line.resize(line.size() < 31 ? 31 : line.size() + 1, ' ');
    return line + text + "\n";
}

std::string McgmChunkOptionsHelp(const std::string& name, bool ipv6)
{
    const std::string group = ipv6 ? "FFxx::X[/COUNT]" : "A.B.C.D[/COUNT]";
    const std::string source = ipv6 ? "X:X::X[/COUNT]" : "A.B.C.D[/COUNT]";
    std::string help = "\n  " + name + " (--make-chunk " + name + " on|off FILE [OPTION VALUE]...):\n";
    help += McgmHelpLine("    --host N", "starts a host on item N of the port's interface table (enabled)");
    if (!ipv6) help += McgmHelpLine("      --host-address A.B.C.D", "the address the host's interface needs");
    help += McgmHelpLine("      --group " + group, "starts a group range of the host (enabled, COUNT groups)");
    help += McgmHelpLine("        --mode include|exclude", "how the range's sources are taken (exclude)");
    help += McgmHelpLine("        --source " + source, "a source range of the group range");
    help += McgmHelpLine("    --router N", "starts a querier on item N of the port's interface table (enabled)");
    help += McgmHelpLine("      --query-interval S", "seconds (125)");
    help += McgmHelpLine("    --version N", "of the host or router started last");
    help += McgmHelpLine("    --system-interface NAME", "the interface of the host or router started last: the");
    help += McgmHelpLine("", "item NAME of the port's interface table the chunk file carries");
    help += McgmHelpLine("", "(hosts and routers without one are not sent to the daemon)");
    return help;
}

}  // namespace

template <class Server>
EHostProtocol MCGMChunkEntry()
{
    constexpr bool ipv6 = std::is_same_v<Server, EMLDServer>;
    EHostProtocol p;
    p.name = Server::TableName().GetName();
    p.makeChunk = PairsChunk<MCGMChunkBuild<Server>>(p.name, &MCGMChunkOption<Server>);
    p.defaultChunk = [name = p.name](bool on) { return DefaultRootChunk<Server>(name, on); };
    p.optionsHelp = [name = p.name] { return McgmChunkOptionsHelp(name, ipv6); };
    return p;
}

template EHostProtocol MCGMChunkEntry<EIGMPv3Server>();
template EHostProtocol MCGMChunkEntry<EMLDServer>();

std::vector<EHostProtocol> MCGMHostProtocol()
{
    // IGMPv3 runs in the host process: the port's CPU plays it as a host
    // would, with a handler that only takes its start and stop. MLD's
    // entry is its own file's (it runs through its daemon).
    EHostProtocol igmp = MCGMChunkEntry<EIGMPv3Server>();
    igmp.playedByCpu = true;
    return {igmp};
}

}  // namespace EmProto_SimHost
