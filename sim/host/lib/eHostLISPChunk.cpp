// The LISP chunk the host stand-in writes. Without options: the root
// switched on or off with two emulated routers on item 1 of the port's
// interface table, every object enabled. Router 1 is an xTR: EID table 1
// (instance 1) with the local EID range 10.1.0.0/24 and its locator
// 192.0.2.1, the remote EID range 10.2.0.0/24, and router 2 as its internal
// map server and resolver. Router 2 is the map server: EID table 1
// (instance 1) accepting 10.0.0.0/8. The site EID range 10.0.0.0/8
// (instance 1) is the map server's site. With options: the routers, EID
// ranges, map-server addresses, accept prefixes and site ranges they
// describe, each router on a port interface of its own. And the lines of
// locsepd's learned-information answers the port hands its client, decoded.
#include <arpa/inet.h>

#include <cstdint>
#include <string>
#include <vector>

#include "eHostChunkOptions.h"
#include "eHostProtocols.h"
#include "eIPAddress.h"
#include "eInterfaceTable.h"
#include "eLISPAcceptPrefix.h"
#include "eLISPEIDRangeLocal.h"
#include "eLISPEIDRangeRemote.h"
#include "eLISPEIDTable.h"
#include "eLISPInterface.h"
#include "eLISPLearnedInfo.h"
#include "eLISPLocator.h"
#include "eLISPMapServerResolverAddress.h"
#include "eLISPOvOSMessageHandler.h"
#include "eLISPProtocolHandler.h"
#include "eLISPServer.h"
#include "eOutgoingProtocolMessage.h"
#include "eRangeListValue.h"

namespace EmProto_SimHost {

namespace lispchunk {

using namespace LISP;

constexpr uint32_t kInstance = 1;
// This index must match the place of the map server in DemonstrationTree, which adds it as the
// second router and gives it router ID 2.
constexpr uint32_t kMapServerRouter = 2;

// The bytes are given in the order they are written, so no byte order conversion is needed, in
// contrast to HostOrderV4.
EmProto_EIPAddress V4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const uint8_t bytes[4] = {a, b, c, d};
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

// Gives an enabled EID table in the default instance. CurrentTable starts from it too and then
// puts in the instance chosen by the options.
ConfigLISPEIDTable Table()
{
    ConfigLISPEIDTable table;
    table.SetEnabled(true);
    table.SetInstanceIds(ERangeListValue(kInstance));
    return table;
}

// Serves the demonstration tree only. Its interface is fixed to item 1, whereas a router made by
// the options gets its interfaces from --system-interface.
ConfigLISPRouter Router(uint32_t routerId, uint8_t mode)
{
    ConfigLISPRouter router;
    router.SetEnabled(true);
    router.SetRouterId(routerId);
    router.SetTunnelRouterMode(mode);
    ConfigLISPInterface iface;
    iface.SetEnabled(true);
    iface.SetInterfaceItemId(1);
    router.AddInterface(iface);
    return router;
}

// The tree is filled from the top down: each object is added, fetched again by the ID the add
// returned, and then given its children. Only the root follows on; the objects below it are
// enabled in both cases, so switching the root off keeps the configuration under it.
ConfigLISPServer DemonstrationTree(bool on)
{
    ConfigLISPServer server;
    server.SetEnabled(on);

    // The reference is to the router in the server's list, so the table added next lands in the
    // tree and not in a temporary. Neither xtr nor eids is used after the second AddRouter, so
    // nothing here depends on references surviving a growing list.
    ConfigLISPRouter& xtr = *server.GetRouterList().GetByID(server.AddRouter(Router(1, ConfigLISPRouter::kModeXTR)));
    ConfigLISPEIDTable& eids = *xtr.GetEIDTableList().GetByID(xtr.AddEIDTable(Table()));
    ConfigLISPEIDRangeLocal local;
    local.SetEnabled(true);
    local.SetAddress(V4(10, 1, 0, 0));
    local.SetPrefixLength(24);
    // Here site is the local range as stored in the table. The locator has to be added to it,
    // since local has already been handed over.
    ConfigLISPEIDRangeLocal& site = *eids.GetLocalRangeList().GetByID(eids.AddLocalRange(local));
    ConfigLISPLocator locator;
    locator.SetEnabled(true);
    locator.SetAddress(V4(192, 0, 2, 1));
    site.AddLocator(locator);
    ConfigLISPEIDRangeRemote remote;
    remote.SetEnabled(true);
    remote.SetAddress(V4(10, 2, 0, 0));
    remote.SetPrefixLength(24);
    eids.AddRemoteRange(remote);
    ConfigLISPMAPServerResolverAddress mapServer;
    mapServer.SetEnabled(true);
    mapServer.SetLocation(ConfigLISPMAPServerResolverAddress::kLocationInternal);
    // This points at a router that is added only further down. Inserting another router between
    // the two would make the index name the wrong one.
    mapServer.SetMsMrRouterIndex(kMapServerRouter);
    eids.AddMsMrAddress(mapServer);

    ConfigLISPRouter& ms = *server.GetRouterList().GetByID(server.AddRouter(Router(2, ConfigLISPRouter::kModeMSMR)));
    ConfigLISPEIDTable& registrations = *ms.GetEIDTableList().GetByID(ms.AddEIDTable(Table()));
    ConfigLISPAcceptPrefix prefix;
    prefix.SetEnabled(true);
    prefix.SetAddress(V4(10, 0, 0, 0));
    prefix.SetPrefixLength(8);
    registrations.AddAcceptPrefix(prefix);

    ConfigLISPAddressRange range;
    range.SetEnabled(true);
    range.SetInstanceId(kInstance);
    range.SetAddress(V4(10, 0, 0, 0));
    range.SetPrefixLength(8);
    server.AddAddressRange(range);
    return server;
}

// --- the options ----------------------------------------------------------------------------

// What the options built so far, and the objects the next options apply to
// (0: none started yet).
struct LISPChunkBuild {
    ConfigLISPServer server;
    EmProto_EInterfaceTable interfaces;
    // The IDs are nested: table belongs to router; local, remote, mapServer and accept belong to
    // table; site belongs directly to the server and so outlives a change of router.
    uint32_t router = 0, table = 0, local = 0, remote = 0, mapServer = 0, accept = 0, site = 0;
    // Kept when a new router starts: after --instance 5, the table of the next --router begins
    // with instance 5 as well.
    uint32_t instance = kInstance;
    // The object --count applies to: the last range started.
    enum Last { kNothing, kLocal, kRemote, kAccept, kSite } last = kNothing;
};

// ChunkValue::Dotted and ChunkValue::Prefix deliver the address as a host-order number, while the
// address class is given bytes. htonl puts the first octet first in memory, so 0x0A010000 becomes
// 10, 1, 0, 0 on any host.
EmProto_EIPAddress HostOrderV4(uint32_t hostOrder)
{
    const uint32_t wire = htonl(hostOrder);
    return EmProto_EIPAddress(reinterpret_cast<const uint8_t*>(&wire), EmProto_EIPAddress::kFamilyIPv4);
}

// The match is exact and case-sensitive, and mode is left alone when nothing matches.
bool ReadMode(const std::string& text, uint8_t& mode)
{
    static const std::pair<const char*, uint8_t> kModes[] = {{"xtr", ConfigLISPRouter::kModeXTR},
                                                             {"itr", ConfigLISPRouter::kModeITR},
                                                             {"etr", ConfigLISPRouter::kModeETR},
                                                             {"msmr", ConfigLISPRouter::kModeMSMR}};
    for (const auto& [name, value] : kModes) {
        if (text == name) {
            mode = value;
            return true;
        }
    }
    return false;
}

// Returns the current router and makes an enabled xTR if there is none, so options can be given
// without --router. Because a call may add to the tree, callers validate their value first.
ConfigLISPRouter* CurrentRouter(LISPChunkBuild& b)
{
    if (b.router == 0) {
        // Its interfaces come with --system-interface.
        ConfigLISPRouter router;
        router.SetEnabled(true);
        // The count is taken before the router is added, so the first router gets ID 1 and the
        // third gets 3.
        router.SetRouterId(b.server.GetRouterList().GetCount() + 1);
        router.SetTunnelRouterMode(ConfigLISPRouter::kModeXTR);
        b.router = b.server.AddRouter(router);
        // These IDs point into the previous router's table. site stays, as site ranges are held by
        // the server.
        b.table = b.local = b.remote = b.mapServer = b.accept = 0;
    }
    return b.server.GetRouterList().GetByID(b.router);
}

// Each router built from options gets one EID table, made the first time an option needs it. If
// there is no router either, CurrentRouter makes that first.
ConfigLISPEIDTable* CurrentTable(LISPChunkBuild& b)
{
    ConfigLISPRouter* router = CurrentRouter(b);
    if (b.table == 0) {
        ConfigLISPEIDTable table = Table();
        table.SetInstanceIds(ERangeListValue(b.instance));
        b.table = router->AddEIDTable(table);
    }
    return router->GetEIDTableList().GetByID(b.table);
}

ConfigLISPEIDRangeLocal* CurrentLocal(LISPChunkBuild& b)
{
    // The zero test comes before CurrentTable so that merely asking for a local range does not
    // create a router and a table.
    return b.local == 0 ? nullptr : CurrentTable(b)->GetLocalRangeList().GetByID(b.local);
}

// The address stays current until the next --router. Options such as --local in between do not end
// it, and a --key after them still goes to the address.
ConfigLISPMAPServerResolverAddress* CurrentMapServer(LISPChunkBuild& b)
{
    return b.mapServer == 0 ? nullptr : CurrentTable(b)->GetMsMrAddressList().GetByID(b.mapServer);
}

std::string Refused(const std::string& option, const std::string& value)
{
    return "bad value for " + option + ": " + value;
}

// Applies one option; an empty string means success, anything else is the text of the refusal.
// Values are checked before the first call that could create a router or table, so a refused
// option leaves b.server unchanged.
std::string LISPChunkOption(LISPChunkBuild& b, const std::string& option, const std::string& value)
{
    uint32_t n = 0, length = 0;
    bool on = false;
    if (option == "--router") {
        uint8_t mode = 0;
        if (!ReadMode(value, mode)) return Refused(option, value) + " (xtr, itr, etr or msmr)";
        // Zero makes CurrentRouter start a new router instead of returning the present one. It
        // starts as an xTR and gets the requested mode right after.
        b.router = 0;
        CurrentRouter(b)->SetTunnelRouterMode(mode);
        // The IDs of the former router's ranges have just been cleared. A --count that still
        // followed last would look up ID 0 and use the null result.
        b.last = LISPChunkBuild::kNothing;
        return "";
    }
    if (option == "--router-state") {
        if (!ChunkValue::Switch(value, on)) return Refused(option, value);
        CurrentRouter(b)->SetEnabled(on);
        return "";
    }
    if (option == "--system-interface") {
        // The name may have 1 to 15 characters, without slash, space or tab. It is checked here so
        // that a refused name never reaches the interface table in b.interfaces.
        if (value.empty() || value.size() >= 16 || value.find_first_of("/ \t") != std::string::npos) {
            return Refused(option, value);
        }
        const uint32_t item = SystemInterfaceId(b.interfaces, value);
        if (item == 0) return "the port's interface table holds no more interfaces";
        ConfigLISPInterface iface;
        iface.SetEnabled(true);
        iface.SetInterfaceItemId(item);
        CurrentRouter(b)->AddInterface(iface);
        return "";
    }
    if (option == "--instance") {
        if (!ChunkValue::Number(value, 0, 0xFFFFFF, n)) return Refused(option, value) + " (0 to 16777215)";
        // The number is stored for tables and site ranges made later, and the next line changes
        // the table that is current now. A site range added earlier keeps the instance it was
        // given.
        b.instance = n;
        CurrentTable(b)->SetInstanceIds(ERangeListValue(n));
        return "";
    }
    if (option == "--key" || option == "--auth") {
        uint8_t sha = 0;
        if (option == "--key" && (value.empty() || value.size() > 80)) return Refused(option, value) + " (1 to 80 characters)";
        if (option == "--auth") {
            if (value != "sha1" && value != "sha256") return Refused(option, value) + " (sha1 or sha256)";
            sha = value == "sha256" ? 1 : 0;
        }
        // A map-server address takes the key its registrations are signed
        // with; without one, the EID table checks registrations with it.
        if (ConfigLISPMAPServerResolverAddress* address = CurrentMapServer(b)) {
            if (option == "--key") address->SetAuthKey(value);
            else address->SetAuthAlgorithm(sha ? ConfigLISPMAPServerResolverAddress::kAuthSha256
                                               : ConfigLISPMAPServerResolverAddress::kAuthSha1);
        } else if (option == "--key") {
            CurrentTable(b)->SetAuthKey(value);
        } else {
            CurrentTable(b)->SetAuthAlgorithm(sha ? ConfigLISPEIDTable::kAuthSha256 : ConfigLISPEIDTable::kAuthSha1);
        }
        return "";
    }
    if (option == "--allow-all-eids") {
        if (!ChunkValue::Switch(value, on)) return Refused(option, value);
        // A new EID table takes registrations of every EID: its accept
        // prefixes limit nothing until this is off.
        CurrentTable(b)->SetTableOption(ConfigLISPEIDTable::kOptionAllowAllEids, on);
        return "";
    }
    if (option == "--map-server") {
        if (!ChunkValue::Dotted(value, n)) return Refused(option, value);
        ConfigLISPMAPServerResolverAddress address;
        address.SetEnabled(true);
        // An external server is reached by its address. The demonstration tree uses the internal
        // location instead, which names a router by index.
        address.SetLocation(ConfigLISPMAPServerResolverAddress::kLocationExternal);
        address.SetType(ConfigLISPMAPServerResolverAddress::kTypeBoth);
        address.SetAddress(HostOrderV4(n));
        b.mapServer = CurrentTable(b)->AddMsMrAddress(address);
        return "";
    }
    if (option == "--local" || option == "--remote" || option == "--accept" || option == "--site") {
        if (!ChunkValue::Prefix(value, n, length) || length == 0) return Refused(option, value);
        // This also runs for --site, although its range goes to the server, so a --site given
        // first brings in the default xTR and its table.
        ConfigLISPEIDTable& table = *CurrentTable(b);
        if (option == "--local") {
            ConfigLISPEIDRangeLocal range;
            range.SetEnabled(true);
            range.SetAddress(HostOrderV4(n));
            range.SetPrefixLength(static_cast<uint16_t>(length));
            // The router's interface addresses are locators of the range, and
            // its ITR asks from them: locsepd sends Map-Requests for a table
            // only from such a range.
            range.SetLocalRangeOption(ConfigLISPEIDRangeLocal::kOptionAllInterfaceAddresses, true);
            b.local = table.AddLocalRange(range);
            // last has to be set together with the ID: --count goes by last to the matching list
            // and uses the ID there without a null check. A new kind of range needs both, and a
            // case in that switch.
            b.last = LISPChunkBuild::kLocal;
        } else if (option == "--remote") {
            ConfigLISPEIDRangeRemote range;
            range.SetEnabled(true);
            range.SetAddress(HostOrderV4(n));
            range.SetPrefixLength(static_cast<uint16_t>(length));
            b.remote = table.AddRemoteRange(range);
            b.last = LISPChunkBuild::kRemote;
        } else if (option == "--accept") {
            ConfigLISPAcceptPrefix prefix;
            prefix.SetEnabled(true);
            prefix.SetAddress(HostOrderV4(n));
            prefix.SetPrefixLength(static_cast<uint16_t>(length));
            b.accept = table.AddAcceptPrefix(prefix);
            b.last = LISPChunkBuild::kAccept;
        } else {
            ConfigLISPAddressRange range;
            range.SetEnabled(true);
            // The instance is copied at this moment, so --instance has to come before the --site
            // it is meant for.
            range.SetInstanceId(b.instance);
            range.SetAddress(HostOrderV4(n));
            range.SetPrefixLength(static_cast<uint16_t>(length));
            range.SetRefuseInside(0);
            b.site = b.server.AddAddressRange(range);
            b.last = LISPChunkBuild::kSite;
        }
        return "";
    }
    if (option == "--count") {
        if (!ChunkValue::Number(value, 1, 0xFFFFFFFFu, n)) return Refused(option, value);
        // --count follows the last range of any kind, while --locator follows the last local one.
        // In --local A --remote B --count 4 --locator C, the count goes to B and the locator to A.
        switch (b.last) {
        case LISPChunkBuild::kLocal: CurrentLocal(b)->SetCount(n); break;
        case LISPChunkBuild::kRemote: CurrentTable(b)->GetRemoteRangeList().GetByID(b.remote)->SetCount(n); break;
        case LISPChunkBuild::kAccept: CurrentTable(b)->GetAcceptPrefixList().GetByID(b.accept)->SetCount(n); break;
        case LISPChunkBuild::kSite: b.server.GetAddressRangeList().GetByID(b.site)->SetCount(n); break;
        default: return "--count applies to a range: give --local, --remote, --accept or --site first";
        }
        return "";
    }
    if (option == "--locator" || option == "--proxy-reply" || option == "--interface-locators") {
        // All three options need a local range, so this is settled before the value is parsed.
        // Each new --local replaces the range they act on, and --router leaves none.
        ConfigLISPEIDRangeLocal* local = CurrentLocal(b);
        if (local == nullptr) return option + " applies to a local EID range: give --local first";
        if (option != "--locator") {
            if (!ChunkValue::Switch(value, on)) return Refused(option, value);
            // A range made by --local already has its interface addresses as locators, so
            // --interface-locators matters mainly for switching that off.
            local->SetLocalRangeOption(option == "--proxy-reply" ? ConfigLISPEIDRangeLocal::kOptionProxyMapReply
                                                                 : ConfigLISPEIDRangeLocal::kOptionAllInterfaceAddresses,
                                       on);
            return "";
        }
        if (!ChunkValue::Dotted(value, n)) return Refused(option, value);
        ConfigLISPLocator locator;
        locator.SetEnabled(true);
        locator.SetAddress(HostOrderV4(n));
        // Both flags are set for each locator given by option, and no option here changes them.
        locator.SetLocatorOption(ConfigLISPLocator::kOptionLocal, true);
        locator.SetLocatorOption(ConfigLISPLocator::kOptionReachable, true);
        local->AddLocator(locator);
        return "";
    }
    return "unknown option " + option;
}

// The text is kept by hand next to the code: it repeats the option names and limits of
// LISPChunkOption and the prefixes of DemonstrationTree, so a change in either belongs here too.
const char* LISPChunkOptionsHelp()
{
    return "\n  LISP (--make-chunk LISP on|off FILE [OPTION VALUE]...): each option applies to the\n"
           "  router, map-server address or range the last of these started; without options\n"
           "  the demonstration tree (an xTR, router 1, registering 10.1.0.0/24 with router 2, an\n"
           "  internal map server accepting 10.0.0.0/8, on item 1 of the port's interface table):\n"
           "    --router xtr|itr|etr|msmr  starts a router (router N is the Nth; an xTR when none\n"
           "                               is named), with one EID table\n"
           "      --router-state on|off      the router enabled (on)\n"
           "      --system-interface NAME    the router's interface: the port interface NAME,\n"
           "                                 registered with NSM under NAME (written into FILE\n"
           "                                 after the LISP chunk)\n"
           "      --instance N               the EID table's instance id, and the site ranges' (1)\n"
           "      --key TEXT, --auth sha1|sha256   the authentication key and its type (sha1) of\n"
           "                                 the last --map-server, else of the EID table (the\n"
           "                                 key a map server checks registrations with)\n"
           "      --map-server A.B.C.D       an external map server and resolver of the EID table\n"
           "      --local A.B.C.D/LEN        starts a local EID range (registered with the map\n"
           "                                 servers), --count N prefixes of that length (1)\n"
           "        --locator A.B.C.D          a locator of the range (local, reachable)\n"
           "        --proxy-reply on|off       the map server answers Map-Requests for it (off)\n"
           "        --interface-locators on|off   the router's interface addresses are locators of\n"
           "                                 the range too (on; its ITR asks only from such a range)\n"
           "      --remote A.B.C.D/LEN       starts a remote EID range (resolved through the map\n"
           "                                 resolvers), --count N\n"
           "      --accept A.B.C.D/LEN       a map server's accept prefix, --count N\n"
           "      --allow-all-eids on|off    the EID table takes registrations of every EID (on, as\n"
           "                                 a new EID table does): off, a map server takes only\n"
           "                                 the EIDs its --accept prefixes let in\n"
           "    --site A.B.C.D/LEN           a site EID range of the instance, registrations\n"
           "                                 inside it accepted, --count N\n";
}

// --- the learned answers ----------------------------------------------------------------------

std::string PrefixText(const LISPLearnedInfoRecordBase& record)
{
    return record.GetEID().ToString() + "/" + std::to_string(record.GetPrefixLength()) + " instance " +
           std::to_string(record.GetInstanceId());
}

std::string LocatorsText(const LISPLearnedInfoRecordBase& record)
{
    if (record.GetLocators().empty()) return "no locators";
    std::string text = record.GetLocators().size() == 1 ? "locator" : "locators";
    const char* separator = " ";
    for (const LISPEIDRLOCLearnedInfoRecord& locator : record.GetLocators()) {
        text += separator + locator.GetAddress().ToString() + " (priority " + std::to_string(locator.GetPriority()) +
                ", weight " + std::to_string(locator.GetWeight()) + ")";
        separator = ", ";
    }
    return text;
}

// records is the count the caller passes, which can exceed the lines printed below the header,
// since records of another class are skipped.
std::string HeaderLine(const std::string& what, uint32_t router, std::size_t records, bool complete)
{
    return "  <- port CPU: LISP " + what + " of router " + std::to_string(router) + ": " + std::to_string(records) +
           (records == 1 ? " record" : " records") + (complete ? "" : " (more follow)");
}

void RegistrationLines(Bytes& data, std::vector<std::string>& lines)
{
    LISPMapServerLearnedInfoMsg reply;
    // A result of 0 means the answer could not be decoded. It still gets a line with its size, so
    // the user sees that something arrived.
    if (reply.Decode(data.data(), data.size()) == 0) {
        lines.push_back("  <- port CPU: LISP map-server registrations (" + std::to_string(data.size()) +
                        " bytes, not readable)");
        return;
    }
    lines.push_back(HeaderLine("map-server registrations", reply.GetRouterIndex(), reply.GetRecordCount(),
                               reply.IsComplete() != 0));
    for (const auto& [key, records] : reply.GetRecords()) {
        for (const auto& [eid, base] : records) {
            // The message holds its records through base pointers. A null pointer or a record of
            // another class gives null here and is passed over.
            const auto* record = dynamic_cast<const LISPMapServerLearnedInfoRecord*>(base.get());
            if (record == nullptr) continue;
            // A record that is not a registration carries counters in place of a source and
            // locators, so it is printed in a form of its own and the loop moves on.
            if (!record->IsRegistration()) {
                std::string counters;
                for (std::size_t i = 0; i < LISPMapServerLearnedInfoRecord::kCounters; ++i) {
                    counters += " " + std::to_string(record->GetCounter(i));
                }
                const std::string text = record->GetText().empty() ? "" : " " + record->GetText();
                lines.push_back("     " + PrefixText(*record) + ":" + text + " registration counters" + counters);
                continue;
            }
            lines.push_back("     " + PrefixText(*record) + ": registered by " + record->GetSource().ToString() + ", " +
                            LocatorsText(*record) + ", TTL " + record->GetLifetimeText());
        }
    }
}

void MapCacheLines(Bytes& data, std::vector<std::string>& lines)
{
    LISPEIDToRLOCMapLearnedInfoMsg reply;
    if (reply.Decode(data.data(), data.size()) == 0) {
        lines.push_back("  <- port CPU: LISP map cache (" + std::to_string(data.size()) + " bytes, not readable)");
        return;
    }
    // The three totals come from the reply itself and are not counted from the records, so they do
    // not depend on which lines are printed below.
    lines.push_back(HeaderLine("map cache", reply.GetRouterIndex(), reply.GetRecordCount(), reply.IsComplete() != 0) +
                    ", " + std::to_string(reply.GetResolvedCount()) + " resolved, " +
                    std::to_string(reply.GetUnresolvedCount()) + " unresolved, " +
                    std::to_string(reply.GetNegativeCount()) + " negative");
    for (const auto& [key, records] : reply.GetRecords()) {
        for (const auto& [eid, base] : records) {
            const auto* record = dynamic_cast<const LISPEIDToRLOCMapLearnedInfoRecord*>(base.get());
            if (record == nullptr) continue;
            std::string line = "     " + PrefixText(*record) + ": " + record->GetStateText();
            if (!record->GetActionText().empty()) line += " (" + record->GetActionText() + ")";
            // An unresolved entry is printed with its state alone; locators and a TTL are added
            // only for the other states.
            if (record->GetState() != LISPEIDToRLOCMapLearnedInfoRecord::kUnresolved) {
                line += ", " + LocatorsText(*record) + ", TTL " + record->GetLifetimeText();
            }
            lines.push_back(line);
        }
    }
}

void TrafficLines(Bytes& data, std::vector<std::string>& lines)
{
    LISPRemoteEIDRlocLearnedInfoMessage reply;
    if (reply.Decode(data.data(), data.size()) == 0) {
        lines.push_back("  <- port CPU: LISP EID-to-RLOC traffic (" + std::to_string(data.size()) +
                        " bytes, not readable)");
        return;
    }
    // The blocks are not decoded. Only their number and total size are shown, so a change in their
    // content does not affect this line.
    std::size_t bytes = 0;
    for (const EmProto_EBlob& block : reply.GetBlocks()) bytes += block.GetSize();
    lines.push_back("  <- port CPU: LISP EID-to-RLOC traffic of router " + std::to_string(reply.GetRouterIndex()) +
                    ", EID table " + std::to_string(reply.GetTableIndex()) + ": " +
                    std::to_string(reply.GetBlocks().size()) + " blocks, " + std::to_string(bytes) + " bytes" +
                    (reply.IsLast() ? "" : " (more follow)"));
}

// One learned answer, decoded: a header line, then a line a record.
bool ReplyLines(const Bytes& message, std::vector<std::string>& lines)
{
    EmProto_eHal::EmProto_EOutgoingProtocolMessage reply;
    // The tests run in this order because the reply's fields are meaningful only after
    // ReadProtocolReply has filled them.
    if (!ReadProtocolReply(message, reply) || reply.GetProtocolName() != ConfigLISPServer::GetProtocolName() ||
        reply.GetType() != LISPOvOSMessageHandler::kLearnedInfoType) {
        return false;
    }
    const EmProto_EBlob& blob = reply.GetData();
    // The decoders turn header words around in place: a copy of our own.
    Bytes data(blob.GetData(), blob.GetData() + blob.GetSize());
    // A known subtype counts as handled even if its decoder fails, since the printer then says so
    // itself. An unknown one returns false with no line added.
    switch (reply.GetSubType()) {
    case LISPOvOSMessageHandler::kSubTypeEIDRlocMap: TrafficLines(data, lines); break;
    case LISPOvOSMessageHandler::kSubTypeRemoteEID: MapCacheLines(data, lines); break;
    case LISPOvOSMessageHandler::kSubTypeMapServer: RegistrationLines(data, lines); break;
    default: return false;
    }
    return true;
}

// A general learned request (96, 97): the router's path, then "all" on.
Bytes GeneralRequest(uint32_t type, const EmProto_EComponentId& path)
{
    // The type tells the two requests apart; the subtype is the same for both.
    return ProtocolMessage(type, LISPProtocolHandler::kClientSubType, ConfigLISPServer::GetProtocolName(),
                           PathRequest(path, true));
}

}  // namespace lispchunk

// Differs from the LACP and LDP entries in having a tree of its own for a call without options,
// and in offering commands that ask for learned information.
std::vector<EHostProtocol> LISPHostProtocol()
{
    EHostProtocol p;
    p.name = LISP::ConfigLISPServer::GetProtocolName();
    auto built = PairsChunk<lispchunk::LISPChunkBuild>(p.name, &lispchunk::LISPChunkOption);
    // The name and the builder are captured by value because the lambda is returned inside p and
    // outlives this function's locals.
    p.makeChunk = [name = p.name, built](bool on, const Words& words, Bytes& chunk) -> std::string {
        // A single option is enough to leave the demonstration tree out altogether: the options
        // build from an empty server and do not modify that tree.
        if (!words.empty()) return built(on, words, chunk);
        chunk = RootChunk(name, lispchunk::DemonstrationTree(on));
        return "";
    };
    p.defaultChunk = [name = p.name](bool on) { return DefaultRootChunk<LISP::ConfigLISPServer>(name, on); };
    p.replyLines = &lispchunk::ReplyLines;
    p.daemon = LISP::LISPProtocolHandler::kDaemonName;
    p.optionsHelp = [] { return std::string(lispchunk::LISPChunkOptionsHelp()); };
    using LISP::LISPProtocolHandler;
    // Makes the step builder for a command from a list of request types. The inner lambda copies
    // the list, because the outer one's parameter is gone by the time a command runs.
    auto request = [](std::vector<uint32_t> types) {
        return [types](const EHostCommandContext&, const EmProto_EComponentId& path, std::vector<EHostStep>& steps) {
            for (uint32_t type : types) {
                // One message step is added per type, in list order, so learned asks for the map
                // cache first and then for the registrations. The label tells only these two types
                // apart: a third type would be shown as map-cache unless the choice is extended.
                steps.push_back(MessageStep((type == LISPProtocolHandler::kClientMapServerLearned ? "registrations "
                                                                                                 : "map-cache ") +
                                                path.ToString(),
                                            lispchunk::GeneralRequest(type, path)));
            }
        };
    };
    p.commands = {
        PathCommand("registrations",
                    "    registrations PATH  what the map server router PATH (101.N, router N)\n"
                    "                        holds registered (message 97/4, answered as 5/47): a\n"
                    "                        line an EID prefix, who registered it, its locators\n",
                    request({LISPProtocolHandler::kClientMapServerLearned})),
        PathCommand("map-cache",
                    "    map-cache PATH      the map cache of router PATH (96/4, answered as\n"
                    "                        5/46): a line a remote EID prefix, resolved or not\n",
                    request({LISPProtocolHandler::kClientRemoteEIDLearned})),
        PathCommand("learned",
                    "    learned PATH        both of the above\n",
                    request({LISPProtocolHandler::kClientRemoteEIDLearned,
                             LISPProtocolHandler::kClientMapServerLearned})),
    };
    return {p};
}

}  // namespace EmProto_SimHost
