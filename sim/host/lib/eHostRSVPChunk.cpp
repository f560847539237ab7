#include "eHostRSVPChunk.h"

#include <functional>
#include <map>

#include <exception>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eHostChunkOptions.h"
#include "eHostProtocols.h"
#include "eHostRSVPLabels.h"
#include "eIPAddress.h"
#include "eInterfaceItem.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eRSVPConfigLists.h"

namespace EmProto_SimHost {

// Helpers of the RSVP-TE options, named apart from those of the other
// protocols' options that share a compilation unit with them.
namespace rsvpchunk {

using namespace ChunkValue;
using Build = RSVPChunkBuild;

EmProto_EIPAddress RsvpAddress(uint32_t hostOrder)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(hostOrder >> 24),
                                    static_cast<unsigned char>(hostOrder >> 16),
                                    static_cast<unsigned char>(hostOrder >> 8), static_cast<unsigned char>(hostOrder)};
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

EmProto_EIPAddressRange RsvpRange(const EmProto_EIPAddressRange& old, const EmProto_EIPAddress* start,
                                  const uint32_t* count)
{
    EmProto_EIPAddressRange range = old;
    if (start != nullptr) range.SetStart(*start);
    if (count != nullptr) range.SetCount(*count);
    return range;
}

// What an option does with its value on the object it applies to; false
// when the value is refused.
template <typename Object>
using RsvpSetter = std::function<bool(Object&, const std::string&)>;

template <typename Object>
RsvpSetter<Object> RsvpSwitch(std::function<void(Object&, bool)> set)
{
    return [=](Object& o, const std::string& v) {
        bool on = false;
        if (!Switch(v, on)) return false;
        set(o, on);
        return true;
    };
}

template <typename Object>
RsvpSetter<Object> RsvpNumber(uint32_t low, uint32_t high, std::function<void(Object&, uint32_t)> set)
{
    return [=](Object& o, const std::string& v) {
        uint32_t n = 0;
        if (!Number(v, low, high, n)) return false;
        set(o, n);
        return true;
    };
}

template <typename Object>
RsvpSetter<Object> RsvpDotted(std::function<void(Object&, const EmProto_EIPAddress&)> set)
{
    return [=](Object& o, const std::string& v) {
        uint32_t address = 0;
        if (!Dotted(v, address)) return false;
        set(o, RsvpAddress(address));
        return true;
    };
}

// FIRST-LAST, FIRST below LAST, both within low..high.
bool RsvpSpan(const std::string& v, uint32_t low, uint32_t high, uint32_t& first, uint32_t& last)
{
    const size_t dash = v.find('-');
    return dash != std::string::npos && Number(v.substr(0, dash), low, high, first) &&
           Number(v.substr(dash + 1), low, high, last) && first < last;
}

using PairObject = Build::Pair;
using TailObject = Build::Tail;

const std::map<std::string, RsvpSetter<PairObject>>& RsvpPairOptions()
{
    using P = PairObject;
    static const std::map<std::string, RsvpSetter<P>> options = {
        {"--pair-state", RsvpSwitch<P>([](P& p, bool on) { p.pair.SetEnabled(on); })},
        {"--neighbor", RsvpDotted<P>([](P& p, const EmProto_EIPAddress& a) { p.pair.SetNeighborAddress(a); })},
        {"--hellos", RsvpSwitch<P>([](P& p, bool on) { p.pair.SetHelloEnabled(on); })},
        {"--hello", RsvpNumber<P>(1, 0xFFFFFFFFu, [](P& p, uint32_t ms) { p.pair.SetHelloInterval(ms); })},
        {"--hello-multiplier",
         RsvpNumber<P>(1, 0xFFFF, [](P& p, uint32_t n) { p.pair.SetHelloTimeoutMultiplier(static_cast<uint16_t>(n)); })},
        {"--refresh-reduction", RsvpSwitch<P>([](P& p, bool on) { p.pair.SetRefreshReductionEnabled(on); })},
        {"--summary-refresh",
         RsvpNumber<P>(1, 0xFFFFFFFFu, [](P& p, uint32_t ms) { p.pair.SetSummaryRefreshInterval(ms); })},
        {"--labels",
         [](P& p, const std::string& v) {
             uint32_t first = 0, last = 0;
             if (!RsvpSpan(v, 16, ERSVPConfigNeighborPair::kMaxLabel, first, last)) return false;
             // Each bound keeps the other's side: the end goes out of the way first.
             p.pair.SetLabelRangeEnd(ERSVPConfigNeighborPair::kMaxLabel);
             p.pair.SetLabelRangeStart(first);
             p.pair.SetLabelRangeEnd(last);
             return true;
         }},
        // The name NSM knows the system interface by (as --bind gives it).
        {"--system-interface",
         [](P& p, const std::string& v) {
             if (v.empty() || v.size() >= 16 || v.find_first_of("/ \t") != std::string::npos) return false;
             p.systemInterface = v;
             p.pair.SetInterfaceDescription(v);
             return true;
         }},
    };
    return options;
}

const std::map<std::string, RsvpSetter<TailObject>>& RsvpTailOptions()
{
    using T = TailObject;
    using R = ERSVPConfigDestinationRange;
    static const std::map<std::string, RsvpSetter<T>> options = {
        {"--tail-state", RsvpSwitch<T>([](T& t, bool on) { t.range.SetEnabled(on); })},
        {"--end-point", RsvpDotted<T>([](T& t, const EmProto_EIPAddress& a) {
             t.range.SetTailAddresses(RsvpRange(t.range.GetTailAddresses(), &a, nullptr));
         })},
        {"--end-points", RsvpNumber<T>(1, 0xFFFFFFFFu, [](T& t, uint32_t n) {
             t.range.SetTailAddresses(RsvpRange(t.range.GetTailAddresses(), nullptr, &n));
         })},
        {"--tunnel-id", RsvpNumber<T>(0, 0xFFFF, [](T& t, uint32_t n) { t.range.SetFirstTunnelId(static_cast<uint16_t>(n)); })},
        {"--tunnels", RsvpNumber<T>(1, 0xFFFF, [](T& t, uint32_t n) { t.range.SetTunnelIdCount(static_cast<uint16_t>(n)); })},
        {"--refresh", RsvpNumber<T>(1, 0xFFFFFFFFu, [](T& t, uint32_t ms) { t.range.SetRefreshInterval(ms); })},
        // A point-to-multipoint tunnel: one P2MP ID, its leaves in --leaves ranges.
        {"--p2mp-id", RsvpNumber<T>(1, 0xFFFFFFFFu, [](T& t, uint32_t id) {
             t.range.SetSessionType(R::kSessionP2MP);
             const EmProto_EIPAddress start = RsvpAddress(id);
             const uint32_t one = 1;
             t.range.SetTailAddresses(RsvpRange(t.range.GetTailAddresses(), &start, &one));
         })},
    };
    return options;
}

const std::map<std::string, RsvpSetter<ERSVPConfigSenderRange>>& RsvpHeadOptions()
{
    using H = ERSVPConfigSenderRange;
    static const std::map<std::string, RsvpSetter<H>> options = {
        {"--head-state", RsvpSwitch<H>([](H& h, bool on) { h.SetEnabled(on); })},
        {"--senders", RsvpNumber<H>(1, 0xFFFFFFFFu, [](H& h, uint32_t n) {
             h.SetHeadAddresses(RsvpRange(h.GetHeadAddresses(), nullptr, &n));
         })},
        {"--lsp-id", RsvpNumber<H>(1, 0xFFFF, [](H& h, uint32_t n) { h.SetFirstLspId(static_cast<uint16_t>(n)); })},
        {"--lsp-ids", RsvpNumber<H>(1, 0xFFFF, [](H& h, uint32_t n) { h.SetLspIdCount(static_cast<uint16_t>(n)); })},
    };
    return options;
}

const std::map<std::string, RsvpSetter<ERSVPConfigTunnelLeafRange>>& RsvpLeafOptions()
{
    using L = ERSVPConfigTunnelLeafRange;
    static const std::map<std::string, RsvpSetter<L>> options = {
        {"--leaf-count", RsvpNumber<L>(1, 0xFFFFFFFFu, [](L& l, uint32_t n) {
             l.SetLeafAddresses(RsvpRange(l.GetLeafAddresses(), nullptr, &n));
         })},
    };
    return options;
}

PairObject* LastPair(Build& b) { return b.pairs.empty() ? nullptr : &b.pairs.back(); }
TailObject* LastTail(Build& b)
{
    PairObject* p = LastPair(b);
    return p == nullptr || p->tails.empty() ? nullptr : &p->tails.back();
}

template <typename Object>
std::string RsvpApply(const std::map<std::string, RsvpSetter<Object>>& options, const std::string& option,
                      const std::string& value, Object* object, const char* what, bool& known)
{
    const auto setter = options.find(option);
    known = setter != options.end();
    if (!known) return "";
    if (object == nullptr) return option + " applies to " + what;
    return setter->second(*object, value) ? "" : "bad value for " + option + ": " + value;
}

}  // namespace rsvpchunk

std::string RSVPChunkOption(RSVPChunkBuild& b, const std::string& option, const std::string& value)
{
    using namespace rsvpchunk;
    if (option == "--pair") {
        uint32_t address = 0, length = 0;
        if (!Prefix(value, address, length) || length == 0) return "bad value for --pair: " + value + " (A.B.C.D/LEN)";
        RSVPChunkBuild::Pair made;
        made.pair.SetOurAddress(RsvpAddress(address));
        made.pair.SetEnabled(true);
        made.prefixLength = length;
        b.pairs.push_back(made);
        return "";
    }
    if (option == "--tail") {
        PairObject* pair = LastPair(b);
        if (pair == nullptr) return "--tail applies to a pair: give --pair first";
        if (value != "ingress" && value != "egress") return "bad value for --tail: " + value + " (ingress|egress)";
        RSVPChunkBuild::Tail made;
        made.range.SetRole(value == "ingress" ? ERSVPConfigDestinationRange::kRoleIngress
                                              : ERSVPConfigDestinationRange::kRoleEgress);
        made.range.SetEnabled(true);
        pair->tails.push_back(made);
        return "";
    }
    if (option == "--head" || option == "--leaves") {
        TailObject* tail = LastTail(b);
        uint32_t address = 0;
        if (tail == nullptr) return option + " applies to a tail range: give --tail first";
        if (!Dotted(value, address)) return "bad value for " + option + ": " + value + " (A.B.C.D)";
        const EmProto_EIPAddress start = RsvpAddress(address);
        if (option == "--head") {
            ERSVPConfigSenderRange head;
            head.SetHeadAddresses(RsvpRange(head.GetHeadAddresses(), &start, nullptr));
            head.SetEnabled(true);
            tail->heads.push_back(head);
        } else {
            ERSVPConfigTunnelLeafRange leaves;
            leaves.SetLeafAddresses(RsvpRange(leaves.GetLeafAddresses(), &start, nullptr));
            leaves.SetEnabled(true);
            tail->leaves.push_back(leaves);
        }
        return "";
    }
    bool known = false;
    std::string refused = RsvpApply(RsvpPairOptions(), option, value, LastPair(b), "a pair: give --pair first", known);
    if (known) return refused;
    refused = RsvpApply(RsvpTailOptions(), option, value, LastTail(b), "a tail range: give --tail first", known);
    if (known) return refused;
    TailObject* tail = LastTail(b);
    ERSVPConfigSenderRange* head = tail != nullptr && !tail->heads.empty() ? &tail->heads.back() : nullptr;
    refused = RsvpApply(RsvpHeadOptions(), option, value, head, "a head range: give --head first", known);
    if (known) return refused;
    ERSVPConfigTunnelLeafRange* leaves = tail != nullptr && !tail->leaves.empty() ? &tail->leaves.back() : nullptr;
    refused = RsvpApply(RsvpLeafOptions(), option, value, leaves, "a leaf range: give --leaves first", known);
    if (known) return refused;
    return "unknown option " + option;
}

void AssembleRSVP(const RSVPChunkBuild& build, ERSVPServer& server, EmProto_EInterfaceTable& interfaces)
{
    server.SetEnabled(build.on);
    for (const RSVPChunkBuild::Pair& made : build.pairs) {
        ERSVPConfigNeighborPair pair = made.pair;
        for (const RSVPChunkBuild::Tail& tailMade : made.tails) {
            ERSVPConfigDestinationRange tail = tailMade.range;
            for (const ERSVPConfigSenderRange& head : tailMade.heads) tail.AddSenderRange(head);
            for (const ERSVPConfigTunnelLeafRange& leaves : tailMade.leaves) {
                ERSVPConfigLists::AddCopy(tail.GetLeafRanges(), leaves);
            }
            pair.AddTailRange(tail);
        }
        server.AddNeighborPair(pair);
        if (made.systemInterface.empty()) continue;
        EmProto_EInterfaceItem item;
        item.SetEnabled(true);
        item.SetName(made.systemInterface);
        item.SetDescription(made.systemInterface);
        item.GetIPv4Item().SetAddress(made.pair.GetConfiguredOurAddress());
        item.GetIPv4Item().SetPrefixLength(made.prefixLength);
        item.GetIPv4Item().SetEnabled(true);
        interfaces.AddInterface(item);
    }
}

const char* RSVPChunkOptionsHelp()
{
    return "\n  RSVP, RSVP-TE (--make-chunk RSVP on|off FILE [OPTION VALUE]...):\n"
           "    --pair A.B.C.D/LEN         starts a neighbour pair: the emulated router's address (enabled)\n"
           "      --neighbor A.B.C.D         the address of the device under test\n"
           "      --system-interface NAME    the pair's interface: a port interface NAME with the pair's\n"
           "                                 address, registered with NSM under NAME (written into FILE\n"
           "                                 after the RSVP chunk)\n"
           "      --pair-state on|off, --hellos on|off (off), --hello MS (5), --hello-multiplier N (3)\n"
           "      --refresh-reduction on|off (off), --summary-refresh MS (30000), --labels FIRST-LAST\n"
           "      --tail ingress|egress      starts a tunnel tail range of the pair (enabled): the emulated\n"
           "                                 router is the head (ingress) or the tail (egress) of its tunnels\n"
           "        --end-point A.B.C.D, --end-points N   the tunnels' end points (an egress: its own)\n"
           "        --tunnel-id N, --tunnels N            first tunnel id (1) and how many per end point\n"
           "        --tail-state on|off, --refresh MS (30000)\n"
           "        --p2mp-id N                a point-to-multipoint tunnel of that P2MP ID\n"
           "        --leaves A.B.C.D           starts a range of its leaves, --leaf-count N (1)\n"
           "        --head A.B.C.D             starts a head range of an ingress tail range: the senders\n"
           "          --senders N, --lsp-id N (1), --lsp-ids N (1), --head-state on|off\n";
}

namespace rsvpchunk {

// The lines of an RSVP-TE label table chunk the port's CPU sends its
// client; false when the message is none.
bool LabelReplyLines(const Bytes& bytes, std::vector<std::string>& lines)
{
    EmProto_eHal::EmProto_EOutgoingProtocolMessage answer;
    RSVPLabelReply reply;
    if (!ReadProtocolReply(bytes, answer) || !ReadRSVPLabelReply(answer, reply)) return false;
    lines = RSVPLabelLines(reply);
    return true;
}

}  // namespace rsvpchunk

std::vector<EHostProtocol> RSVPHostProtocol()
{
    EHostProtocol p;
    p.name = ERSVPServer::TableName().GetName();
    // Without options the root alone, switched.
    p.makeChunk = [name = p.name](bool on, const Words& words, Bytes& chunk) {
        if (words.empty()) {
            chunk = DefaultRootChunk<ERSVPServer>(name, on);
            return std::string();
        }
        RSVPChunkBuild build;
        build.on = on;
        const std::string refused = ReadPairs(words, build, &RSVPChunkOption);
        if (!refused.empty()) return refused;
        ERSVPServer server;
        EmProto_EInterfaceTable interfaces;
        AssembleRSVP(build, server, interfaces);
        chunk = RootChunk(name, server);
        if (interfaces.GetInterfaces().GetCount() != 0) {
            const Bytes table = RootChunk(EmProto_EInterfaceTable::GetTableName().GetName(), interfaces);
            chunk.insert(chunk.end(), table.begin(), table.end());
        }
        return std::string();
    };
    p.optionsHelp = [] { return std::string(RSVPChunkOptionsHelp()); };
    auto labels = [name = p.name](const char* verb) {
        return [=](const EHostCommandContext&, const EmProto_EComponentId& path, std::vector<EHostStep>& steps) {
            steps.push_back(MessageStep(std::string(verb) + " " + path.ToString(),
                                        ProtocolMessage(kRSVPLabelRequestType, kRSVPLabelRequestSubType, name,
                                                        RSVPLabelRequest(path))));
        };
    };
    p.commands = {
        PathCommand("labels",
                    "    labels PATH, learned PATH   RSVP-TE's label tables of a neighbour pair (PATH 1:\n"
                    "                        both of pair 1, 1.1 its ingress table, 1.2 its egress\n"
                    "                        table; message 23/4): one line per entry, then \"<- RSVP\n"
                    "                        labels PATH: end\"\n",
                    labels("labels")),
        PathCommand("learned", "", labels("learned")),
    };
    p.replyLines = &rsvpchunk::LabelReplyLines;
    return {p};
}

}  // namespace EmProto_SimHost
