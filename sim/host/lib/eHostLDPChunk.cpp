/*
 * Builds a tree of LDP configuration objects from option and value pairs, and turns LDP reply
 * messages into text lines. Each option passes through LDPChunkOption with an LDPChunkBuild, which
 * holds the server and the IDs of the objects started last. Starting an object moves its ID on and
 * clears the IDs below it, so order matters: router before interface, interface before peer, L2
 * range before VC range. For replies, ReplyLines checks the message, OpenReply reads the object
 * path, and one of three printers reads on from the same archive. LDPHostProtocol hands out both
 * halves.
 */
#include "eHostLDPChunk.h"

#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "eAnyIpRouteRange.h"
#include "eArchive.h"
#include "eConfigIPRouteRange.h"
#include "eHostChunkOptions.h"
#include "eHostProtocols.h"
#include "eIPAddress.h"
#include "eLDPLearnedLabel.h"
#include "eLDPLearnedLabelSet.h"
#include "eLDPOvOSSendRecvThread.h"
#include "eLDPServer.h"
#include "eOutgoingProtocolMessage.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "eVPNConfigL2VCRange.h"

namespace EmProto_SimHost {

// Helpers of the LDP options, named apart from those of the other
// protocols' options that share a compilation unit with them.
namespace ldpchunk {

using namespace ChunkValue;

// An IPv6 address that parses is refused as well, so callers may read four address bytes once this
// returns true. They use address only in that case.
bool LdpIpv4(const std::string& text, EmProto_EIPAddress& address)
{
    return address.FromString(text) && !address.IsIPv6();
}

uint32_t LdpWord(const EmProto_EIPAddress& address)
{
    const unsigned char* b = address.GetAddressBytes();
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 | b[3];
}

// The switch of the object `find` gives, with the option that starts one
// named in the refusal.
template <class Object>
using LdpFind = std::function<Object*(LDPChunkBuild&)>;

// Makes the handler of an on|off option for one kind of object. The object is looked up when the
// option is applied, not when the handler is made, so it is the one current at that moment.
// starter is kept as a bare pointer and must outlive the handler; the table below passes string
// literals.
template <class Object>
std::function<std::string(LDPChunkBuild&, const std::string&, const std::string&)> LdpState(LdpFind<Object> find,
                                                                                            const char* starter)
{
    return [find, starter](LDPChunkBuild& b, const std::string& option, const std::string& v) -> std::string {
        Object* object = find(b);
        // A missing object is reported before the value is looked at, so the user first learns
        // which option has to come earlier.
        if (object == nullptr) return option + " applies to what " + starter + " starts: give " + starter + " first";
        bool on = false;
        if (!Switch(v, on)) return "bad value for " + option + ": " + v;
        object->SetEnabled(on);
        return "";
    };
}

// This and the lookups below walk from the server down by the IDs in the build state. Each passes
// a null parent on as null, so a caller needs one test for the whole chain.
ELDPRouter* LdpRouter(LDPChunkBuild& b) { return b.server.GetRouters().GetByID(b.router); }
ELDPInterface* LdpInterface(LDPChunkBuild& b)
{
    ELDPRouter* r = LdpRouter(b);
    return r != nullptr ? r->GetInterfaces().GetByID(b.iface) : nullptr;
}
// A peer is reached through router and interface, so its ID has meaning only together with the
// current b.router and b.iface.
ELDPTargetedPeer* LdpPeer(LDPChunkBuild& b)
{
    ELDPInterface* i = LdpInterface(b);
    return i != nullptr ? i->GetTargetedPeers().GetByID(b.peer) : nullptr;
}
ELDPAdvertisingFecRange* LdpFec(LDPChunkBuild& b)
{
    ELDPRouter* r = LdpRouter(b);
    return r != nullptr ? r->GetAdvertisingFecRanges().GetByID(b.fec) : nullptr;
}
EVPN::ConfigL2InterfaceRange* LdpL2(LDPChunkBuild& b)
{
    ELDPRouter* r = LdpRouter(b);
    return r != nullptr ? r->GetL2InterfaceRanges().GetByID(b.l2) : nullptr;
}
// VC range IDs are local to their L2 range, which is why the search starts from the current L2
// range.
EVPN::ConfigL2VCRange* LdpVc(LDPChunkBuild& b)
{
    EVPN::ConfigL2InterfaceRange* l2 = LdpL2(b);
    return l2 != nullptr ? l2->GetVCRanges().GetByID(b.vc) : nullptr;
}

using LdpOption = std::function<std::string(LDPChunkBuild&, const std::string&, const std::string&)>;

// The router's switches: what --router started is changed.
LdpOption LdpRouterSwitch(void (ELDPRouter::*set)(bool))
{
    // The setter is a pointer to member function, so another boolean switch of the router needs
    // only one more entry in LdpOptions().
    return [set](LDPChunkBuild& b, const std::string& option, const std::string& v) -> std::string {
        ELDPRouter* r = LdpRouter(b);
        if (r == nullptr) return option + " applies to a router: give --router first";
        bool on = false;
        if (!Switch(v, on)) return "bad value for " + option + ": " + v;
        (r->*set)(on);
        return "";
    };
}

// Holds the options that change an object already started; those that start one are handled in
// LDPChunkOption. The object type is written out in each LdpState entry because it cannot be
// deduced from a plain function pointer through std::function.
const std::map<std::string, LdpOption>& LdpOptions()
{
    static const std::map<std::string, LdpOption> options = {
        {"--router-state", LdpState<ELDPRouter>(&LdpRouter, "--router")},
        {"--l2-params", LdpRouterSwitch(&ELDPRouter::SetL2ParamFlag)},
        {"--interface-state", LdpState<ELDPInterface>(&LdpInterface, "--interface-id")},
        {"--peer-state", LdpState<ELDPTargetedPeer>(&LdpPeer, "--peer")},
        {"--fec-state", LdpState<ELDPAdvertisingFecRange>(&LdpFec, "--fec-range")},
        {"--l2-state", LdpState<EVPN::ConfigL2InterfaceRange>(&LdpL2, "--l2-range")},
        {"--vc-state", LdpState<EVPN::ConfigL2VCRange>(&LdpVc, "--vc-range")},
    };
    return options;
}

}  // namespace ldpchunk

// Applies one option and returns an empty string, or the text of the refusal. Each value is parsed
// before anything is added, so a refused option leaves the tree in b.server as it was.
std::string LDPChunkOption(LDPChunkBuild& b, const std::string& option, const std::string& value)
{
    using namespace ldpchunk;
    auto bad = [&] { return "bad value for " + option + ": " + value; };
    if (option == "--router") {
        EmProto_EIPAddress id;
        // LdpWord runs only once LdpIpv4 has succeeded, since it reads the bytes of a parsed IPv4
        // address.
        if (!LdpIpv4(value, id) || LdpWord(id) == 0) return bad() + " (A.B.C.D, not 0.0.0.0)";
        ELDPRouter router;
        router.SetRouterId(LdpWord(id));
        router.SetEnabled(true);
        b.router = b.server.AddRouter(router);
        // These IDs belong to the previous router. Kept, they would be looked up in the new
        // router's lists and could hit an unrelated object, or let --peer-state pass without an
        // interface having been started.
        b.iface = b.peer = b.fec = b.l2 = b.vc = 0;
        return "";
    }
    ELDPRouter* router = LdpRouter(b);
    // The table goes before the null check on router because its handlers do their own lookup and
    // name the option that is missing, such as --peer for --peer-state. Past the check below,
    // router can be used without a test.
    if (const auto setter = LdpOptions().find(option); setter != LdpOptions().end()) {
        return setter->second(b, option, value);
    }
    if (router == nullptr) return option + " applies to a router: give --router first";
    // Both options start an interface and differ only in where the item number comes from:
    // --interface-id takes it from the value, --system-interface gets it for a name from
    // b.interfaces, where 0 means that no item could be given.
    if (option == "--interface-id" || option == "--system-interface") {
        uint32_t item = 0;
        if (option == "--system-interface") {
            if (value.empty()) return bad() + " (an interface name)";
            item = SystemInterfaceId(b.interfaces, value);
            if (item == 0) return "the interface table holds no more interfaces";
        } else if (!Number(value, 0, 0x7FFFFFFF, item)) {
            return bad();
        }
        ELDPInterface iface;
        iface.SetInterfaceId(item);
        iface.SetEnabled(true);
        b.iface = router->AddInterface(iface);
        // Only the peer hangs off the interface. FEC and L2 ranges belong to the router, so those
        // started earlier stay current.
        b.peer = 0;
        return "";
    }
    if (option == "--peer") {
        ELDPInterface* iface = LdpInterface(b);
        if (iface == nullptr) return "--peer applies to an interface: give --interface-id first";
        EmProto_EIPAddress address;
        if (!LdpIpv4(value, address)) return bad() + " (A.B.C.D)";
        ELDPTargetedPeer peer;
        peer.SetAddress(address);
        peer.SetEnabled(true);
        b.peer = iface->AddTargetedPeer(peer);
        return "";
    }
    if (option == "--fec-range") {
        const std::size_t slash = value.find('/');
        EmProto_EIPAddress first;
        uint32_t length = 0;
        if (slash == std::string::npos || !LdpIpv4(value.substr(0, slash), first) ||
            !Number(value.substr(slash + 1), 1, 32, length)) {
            return bad() + " (A.B.C.D/LEN)";
        }
        EmProto_EAnyIpRouteRange prefixes;
        prefixes.SetAddress(first);
        prefixes.SetMasks(length);
        // One option advertises one prefix; several prefixes take several --fec-range options.
        prefixes.SetCount(1);
        ELDPAdvertisingFecRange range;
        range.SetFecRange(prefixes);
        range.SetEnabled(true);
        b.fec = router->AddAdvertisingFecRange(range);
        return "";
    }
    if (option == "--l2-range") {
        uint32_t count = 0;
        if (!Number(value, 1, 0xFFFF, count)) return bad() + " (its interface count, 1 to 65535)";
        EVPN::ConfigL2InterfaceRange range;
        range.SetCount(count);
        range.SetEnabled(true);
        // AddCopyWithID takes its ID from the caller, so the lowest free one is searched for: with
        // 1 and 2 taken, the new range gets 3. The search starts at 1 because 0 stands for nothing
        // started in the build state.
        uint32_t id = 1;
        while (router->GetL2InterfaceRanges().GetByID(id) != nullptr) ++id;
        router->GetL2InterfaceRanges().AddCopyWithID(id, range);
        b.l2 = id;
        // The former VC range sits under another L2 range, so --vc-state must wait for a new
        // --vc-range.
        b.vc = 0;
        return "";
    }
    if (option == "--vc-range") {
        EVPN::ConfigL2InterfaceRange* l2 = LdpL2(b);
        if (l2 == nullptr) return "--vc-range applies to an L2 range: give --l2-range first";
        const std::size_t colon = value.find(':');
        EmProto_EIPAddress peer;
        uint32_t vcId = 0;
        if (colon == std::string::npos || !LdpIpv4(value.substr(0, colon), peer) ||
            !Number(value.substr(colon + 1), 1, 0xFFFFFFFFu, vcId)) {
            return bad() + " (PEER:VCID, A.B.C.D:N)";
        }
        EVPN::ConfigL2VCRange vc;
        vc.SetPeerAddress(peer);
        vc.SetVcId(vcId);
        vc.SetEnabled(true);
        // The search covers this L2 range only, so numbering starts at 1 again under each one.
        uint32_t id = 1;
        while (l2->GetVCRanges().GetByID(id) != nullptr) ++id;
        l2->GetVCRanges().AddCopyWithID(id, vc);
        b.vc = id;
        return "";
    }
    return "unknown option " + option;
}

// The text is kept by hand: an option added to LDPChunkOption or LdpOptions() needs its line here
// too. Deeper indentation means the option applies to the object started by the less indented one
// above it.
const char* LDPChunkOptionsHelp()
{
    return "\n  LDP (--make-chunk LDP on|off FILE [OPTION VALUE]...):\n"
           "    --router A.B.C.D           starts a router with that router ID (enabled)\n"
           "      --router-state on|off, --l2-params on|off (the router's L2 parameters)\n"
           "      --interface-id N           starts an interface of the router on item N of the\n"
           "                                 port's interface table (enabled)\n"
           "      --system-interface NAME    the same on the port's interface NAME\n"
           "        --interface-state on|off\n"
           "        --peer A.B.C.D             starts a targeted peer of the interface (enabled)\n"
           "          --peer-state on|off\n"
           "      --fec-range A.B.C.D/LEN    starts an advertising FEC range of the router (enabled)\n"
           "        --fec-state on|off\n"
           "      --l2-range N               starts an L2 interface range of N interfaces (enabled)\n"
           "        --l2-state on|off\n"
           "        --vc-range A.B.C.D:N       starts a VC range of the L2 range to that peer with\n"
           "                                   VC ID N (enabled)\n"
           "          --vc-state on|off\n";
}

// ---- the replies of the LDP handler ----------------------------------------

namespace ldpreply {

// The reply type and the learned-label subtype share the value 5 but are compared with different
// fields of the message, so they are not interchangeable.
constexpr uint32_t kReplyType = 5;
constexpr uint32_t kLearnedLabels = 5;
constexpr uint32_t kAtmLabels = 6;
constexpr uint32_t kInstalledLabels = 7;
constexpr uint8_t kAtmLastPart = 2;

// Takes the top byte first, the reverse of LdpWord: 0x0A010000 prints as 10.1.0.0.
std::string Dotted(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::string RecordLine(const ELDPLearnedLabelBase& record)
{
    const std::string label = " label " + std::to_string(record.GetLabel());
    // The kind alone picks the class for the static_cast, with no check at run time, so a record
    // must report the kind of its real class. An unlisted kind is printed through the base class
    // only.
    switch (record.GetKind()) {
    case ELDPLearnedLabelBase::kKindIPv4Atm: {
        const auto& r = static_cast<const ELDPLearnedLabelIPv4Atm&>(record);
        return "IPv4 FEC " + Dotted(r.GetFec()) + "/" + std::to_string(r.GetPrefixLength()) + " ATM label " +
               r.GetLabelText();
    }
    case ELDPLearnedLabelBase::kKindIPv4: {
        const auto& r = static_cast<const ELDPLearnedLabelIPv4&>(record);
        return "IPv4 FEC " + Dotted(r.GetFec()) + "/" + std::to_string(r.GetPrefixLength()) + label;
    }
    case ELDPLearnedLabelBase::kKindMartini: {
        const auto& r = static_cast<const ELDPLearnedLabelMartini&>(record);
        return "pseudowire VC " + std::to_string(r.GetVcId()) + " type " + std::to_string(r.GetVcType()) + " group " +
               std::to_string(r.GetGroupId()) + " peer " + r.GetAddress().ToString() + label +
               (r.GetPseudoWire() ? ", up" : ", down");
    }
    case ELDPLearnedLabelBase::kKindMulticast: {
        const auto& r = static_cast<const EMulticastLDPLearnedLabelIPv4&>(record);
        return "P2MP root " + Dotted(r.GetRootAddress()) + label + ", " +
               std::to_string(r.GetOpaqueValues().GetCount()) + " opaque values";
    }
    default: return "FEC kind " + std::to_string(record.GetKind()) + label;
    }
}

// A reply's archive: the object's path, then what the daemon sent.
bool OpenReply(const EmProto_EBlob& data, EmProto_EArchive& ar, EmProto_EComponentId& path)
{
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(data, false);
    try {
        // The path must be read first: it leaves the archive at the start of the daemon's data,
        // where the line printers continue. A path that throws while being read gives false.
        path.SerializeIn(ar);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void LearnedLines(EmProto_EArchive& ar, const EmProto_EComponentId& path, std::vector<std::string>& lines)
{
    ELDPLearnedLabelSet set;
    bool whole = false;
    const unsigned read = set.ReadReply(ar, &whole);
    const std::string head = "  <- port CPU: LDP learned labels of " + path.ToString();
    if (set.GetEntryCount() == 0 && set.GetTotalCount() == 0) {
        lines.push_back(head + ": none");
        return;
    }
    // A part is the last when its start plus its entry count reaches the total: start 8 with 2
    // entries of 10 is the last, start 0 with 8 of 10 is not. The test uses the set's entry count
    // and not the number returned by ReadReply.
    lines.push_back(head + ": " + std::to_string(read) + " of " + std::to_string(set.GetTotalCount()) +
                    " from " + std::to_string(set.GetStartIndex()) +
                    (set.GetStartIndex() + set.GetEntryCount() == set.GetTotalCount() ? " (last)" : " (more to come)") +
                    (whole ? "" : ", the rest cut short"));
    for (const auto& record : set.GetLabels()) {
        if (record != nullptr) lines.push_back("     " + RecordLine(*record));
    }
}

void AtmLines(EmProto_EArchive& ar, const EmProto_EComponentId& path, std::vector<std::string>& lines)
{
    const EmProto_EBlob& buffer = ar.GetBuffer();
    const unsigned at = ar.GetReadPosition();
    // The subtraction is unsigned, so a read position beyond the end has to be caught here, or the
    // result would wrap to a huge size.
    const std::size_t rest = at <= buffer.GetSize() ? buffer.GetSize() - at : 0;
    const uint8_t db = rest != 0 ? buffer.GetData()[at] : 0;
    // The labels are counted, not decoded. The first byte after the path is the part marker and is
    // left out of the count: 21 remaining bytes print as 20.
    lines.push_back("  <- port CPU: LDP assigned ATM labels of " + path.ToString() + ": " +
                    std::to_string(rest == 0 ? 0 : rest - 1) + " bytes" +
                    (db == kAtmLastPart ? " (last part)" : " (more to come)"));
}

void InstalledLines(EmProto_EArchive& ar, const EmProto_EComponentId& path, std::vector<std::string>& lines)
{
    uint32_t handle = 0;
    unsigned short a = 0;
    unsigned short b = 0;
    unsigned short part = 0;
    uint32_t parts = 0;
    uint32_t count = 0;
    std::vector<std::string> ranges;
    try {
        // The order and the widths of these variables are the layout of the message, so changing a
        // type shifts every field after it.
        ar >> handle >> a >> b >> part >> parts >> count;
        for (uint32_t i = 0; i < count; ++i) {
            EmProto_eHal::BasicIPRouteRange range;
            range.SerializeIn(ar);
            ranges.push_back("     " + range.GetFirstAddress().ToString() + "/" +
                             std::to_string(range.GetPrefixLength()) + " x" + std::to_string(range.GetCount()));
        }
    } catch (const std::exception&) {
        // Ranges read before the failure are kept and this line marks where they stop. The count
        // in the header line stays the one the message announced.
        ranges.push_back("     (cut short)");
    }
    // The header is written after the loop, so even a message that ends within its fixed fields
    // gets a line, with zeros for what was not read. Parts are numbered from 0 in the message:
    // part 0 of 3 prints as part 1 of 3.
    lines.push_back("  <- port CPU: LDP installed labels of " + path.ToString() + ", handle " +
                    std::to_string(handle) + ", part " + std::to_string(part + 1) + " of " + std::to_string(parts) +
                    ": " + std::to_string(count) + (count == 1 ? " range" : " ranges"));
    lines.insert(lines.end(), ranges.begin(), ranges.end());
}

// False means the message is not one of these replies, and lines is then untouched. True means it
// was handled, even if all that could be said is that its path was unreadable.
bool ReplyLines(const Bytes& message, std::vector<std::string>& lines)
{
    EmProto_eHal::EmProto_EOutgoingProtocolMessage reply;
    if (!ReadProtocolReply(message, reply) || reply.GetProtocolName() != ELDPServer::TableName().GetName() ||
        reply.GetType() != kReplyType) {
        return false;
    }
    const uint32_t subType = reply.GetSubType();
    if (subType != kLearnedLabels && subType != kAtmLabels && subType != kInstalledLabels) return false;
    EmProto_EArchive ar;
    EmProto_EComponentId path;
    if (!OpenReply(reply.GetData(), ar, path)) {
        lines.push_back("  <- port CPU: an LDP reply without its object's path");
        return true;
    }
    if (subType == kLearnedLabels) {
        LearnedLines(ar, path, lines);
    } else if (subType == kAtmLabels) {
        AtmLines(ar, path, lines);
    } else {
        InstalledLines(ar, path, lines);
    }
    return true;
}

}  // namespace ldpreply

std::vector<EHostProtocol> LDPHostProtocol()
{
    EHostProtocol p;
    p.name = ELDPServer::TableName().GetName();
    p.makeChunk = PairsChunk<LDPChunkBuild>(p.name, &LDPChunkOption);
    p.optionsHelp = [] { return std::string(LDPChunkOptionsHelp()); };
    p.replyLines = &ldpreply::ReplyLines;
    // This code comes from the send and receive thread's class, so it follows that definition and
    // is not repeated here as a number.
    p.learnedCode = ELDPOvOSSendRecvThread::kCpfProtocol;
    return {p};
}

}  // namespace EmProto_SimHost
