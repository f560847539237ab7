// The CFM chunk the host stand-in writes: the root switched on or off with
// two bridges, every object enabled. Bridge 1 runs IEEE 802.1ag on item 1
// of the port's interface table with a MEP and a MIP at MD level 5 on VLAN
// 100; bridge 2 runs PBB-TE with a trunk carrying two services. The
// library's CFM handler takes it to cfmd (--daemon cfmd=PORT moves it to a
// stand-in). Its commands ask a bridge for its CCM, link-trace, Y.1731
// delay, loss, AIS, LCK and TST learned information; the answers are shown a line a record, and on a CPF port as
// the tables the library builds.
#include "eCFMLearnedInfo.h"
#include "eCFMLearnedInfoTables.h"
#include "eCFMServer.h"
#include "eConfigCFMBlocks.h"
#include "eConfigCommandPath.h"
#include "eHostCommands.h"
#include "eHostProtocols.h"
#include "eOutgoingProtocolMessage.h"

namespace EmProto_SimHost {

namespace cfmchunk {

using namespace CFM;

// The edit id of a point's or trunk's settings group as a whole.
constexpr uint32_t kWholeGroup = 101;

// Builds bridge 1 from the inside out: each child object is filled in before it is handed to its
// Add call. The operation mode is not set here, so the bridge runs in whatever mode a new
// ConfigCFMBridge has, unlike PbbTeBridge, which sets its own.
ConfigCFMBridge IeeeBridge()
{
    ConfigCFMBridge bridge;
    bridge.SetEnabled(true);
    bridge.SetBridgeMacAddress(EmProto_EMACAddress("00:00:5e:00:53:01"));
    ConfigCFMInterface interface;
    interface.SetEnabled(true);
    interface.SetInterfaceId(1);
    bridge.AddInterface(interface);
    ConfigCFMMultiMDLevel level;
    level.SetEnabled(true);
    level.SetMdLevel(5);
    level.SetMdName("md-5");
    bridge.AddMultiMDLevel(level);
    ConfigCFMVlan vlan;
    vlan.SetEnabled(true);
    // The word is a whole 802.1Q tag: the TPID in the upper 16 bits, then priority in the top
    // three bits of the lower half and the VLAN id in its last twelve. 0x0064 is therefore
    // priority 0 and id 100; priority 5 on the same VLAN would be 0x8100A064.
    vlan.GetVlan().SetFirstTag(0x81000064);  // TPID 0x8100, VLAN 100
    bridge.AddVlan(vlan);
    ConfigCFMMP mep;
    mep.SetEnabled(true);
    mep.SetMepId(1);
    mep.SetMpMacAddress(EmProto_EMACAddress("00:00:5e:00:53:11"));
    mep.SetShortMaName("ma-1");
    bridge.AddMP(mep);
    ConfigCFMMP mip;
    mip.SetEnabled(true);
    // Clearing this flag is what makes the second point a MIP. The MEP above leaves the flag at
    // its default and sets a MEP id and a short MA name instead, neither of which is set here.
    mip.SetMep(0);
    mip.SetMpMacAddress(EmProto_EMACAddress("00:00:5e:00:53:12"));
    bridge.AddMP(mip);
    return bridge;
}

// Builds bridge 2. Here the MEP id, the two MAC addresses and VLAN 200 belong to the trunk, so no
// interface, MD level, VLAN or point object is added as in IeeeBridge.
ConfigCFMBridge PbbTeBridge()
{
    ConfigCFMBridge bridge;
    bridge.SetEnabled(true);
    bridge.SetBridgeMacAddress(EmProto_EMACAddress("00:00:5e:00:53:02"));
    bridge.SetOperationMode(ConfigCFMBridge::kModePbbTe);
    ConfigCFMTrunk trunk;
    trunk.SetEnabled(true);
    trunk.SetMepId(2);
    trunk.SetFirstMacAddress(EmProto_EMACAddress("00:00:5e:00:53:21"));
    trunk.SetSecondMacAddress(EmProto_EMACAddress("00:00:5e:00:53:22"));
    trunk.SetVlanId(200);
    // One MAC range object per service, with I-SIDs 256 and 257. The options help at the end of
    // this file names the same two values, so change both together.
    for (uint32_t isid : {0x100u, 0x101u}) {
        ConfigCFMTrunkMacRange service;
        service.SetEnabled(true);
        service.SetIsid(isid);
        trunk.AddMacRange(service);
    }
    bridge.AddTrunk(trunk);
    return bridge;
}

// Only the root takes the `on` value. Both bridges and everything under them stay enabled, so a
// chunk made with `off` still carries the complete tree.
ConfigCFMServer DemonstrationTree(bool on)
{
    ConfigCFMServer server;
    server.SetEnabled(on);
    server.AddBridge(IeeeBridge());
    server.AddBridge(PbbTeBridge());
    return server;
}

// `ais PATH on|off`: the AIS settings of the point or trunk at PATH
// replaced by a block with AIS switched on or off, as an edit of the whole
// group (field 101 of a point's group 121, a trunk's 122): a Y.1731 or
// PBB-TE bridge sends it to cfmd.
std::string Ais(const EHostCommandContext& context, const Words& words, std::vector<EHostStep>& steps)
{
    EmProto_EComponentId path;
    // The word count is tested first because the later conditions index words[0] and words[1].
    // ReadPath fills in `path` as part of the test, so the path may be used only once this check
    // has passed.
    if (words.size() != 2 || !ReadPath(words[0], path) || (words[1] != "on" && words[1] != "off")) {
        return "ais takes PATH on|off";
    }
    // Ids count from 0, so in 101.B.104.N the id at index 2 is the list, 104 for points or 113 for
    // trunks. A path of another length, such as 101.1, gives 0, which is neither list, and is
    // refused below.
    const uint32_t list = path.GetLength() == 4 ? path.GetId(2) : 0;
    uint32_t group = 0;
    if (list == ConfigCFMBridge::kMPListId) group = ConfigCFMMP::kFieldAisParams;
    if (list == ConfigCFMBridge::kTrunkListId) group = ConfigCFMTrunk::kFieldAisParams;
    // A group still at 0 means neither list matched. Only the length and the list id decide this;
    // whether bridge B or object N exists is not looked at here.
    if (group == 0) return "ais: " + words[0] + " is no point (101.B.104.N) or trunk (101.B.113.N)";
    // Only the enabled flag is set on a new block. Because the edit replaces the whole group, the
    // other AIS settings of the point or trunk go back to the defaults of ConfigCFMAIS.
    ConfigCFMAIS ais;
    ais.SetAisEnabled(words[1] == "on");
    // The edit id has two parts, the settings group and then the group as a whole: {121, 101} for
    // a point and {122, 101} for a trunk. The path names the object itself and goes separately.
    steps.push_back(MessageStep("ais " + words[0] + " " + words[1],
                                ConfigurationCommand(context.protocol, EmProto_eHal::CommandPath::RootCommands::kCommandEdit, path,
                                                     {group, kWholeGroup}, ObjectArchive(ais))));
    return "";
}

// A client's learned request of `type` about the bridge at PATH: the
// bridge's path, then the command's values.
constexpr uint32_t kClientRequestSubType = 4;
// The message types of the learned requests. Ccm and LinkTrace repeat their number as fixed text
// in the step's title, while Measurement and Signals build the title from the constant; the help
// texts in CFMHostProtocol repeat the numbers as well. A changed constant has to be followed in
// those places.
constexpr uint32_t kCcmRequest = 40;
constexpr uint32_t kLinkTraceRequest = 41;
constexpr uint32_t kDelayRequest = 43;
constexpr uint32_t kLossRequest = 62;
constexpr uint32_t kAisRequest = 58;
constexpr uint32_t kLckRequest = 59;
constexpr uint32_t kTstRequest = 60;

// Shared by each of the learned commands. The caller supplies a function that writes the values
// specific to its request, and it is called once, before this method returns, so the stored bytes
// are complete when the step is made. `what` is the step's title.
EHostStep LearnedStep(const EHostCommandContext& context, const std::string& what, uint32_t type,
                      const EmProto_EComponentId& path, const std::function<void(EmProto_EArchive&)>& values)
{
    EmProto_EArchive ar;
    // The mode is set before anything is written, as the same archive class serves more than one
    // direction. After that the order of the calls is the layout of the message: the path has to
    // come before the values.
    ar.SetMode(EmProto_EArchive::kModeStoring);
    path.SerializeOut(ar);
    values(ar);
    EmProto_EBlob data;
    ar.GetBlob(data);
    return MessageStep(what, ProtocolMessage(type, kClientRequestSubType, context.protocol, data));
}

// `ccm PATH`: every remote MEP the bridge learned (no filter, no name).
std::string Ccm(const EHostCommandContext& context, const Words& words, std::vector<EHostStep>& steps)
{
    EmProto_EComponentId path;
    // The path is only parsed, not checked to be a bridge's. The usual form is 101.1 for the first
    // bridge.
    if (words.size() != 1 || !ReadPath(words[0], path)) return "ccm takes a bridge's PATH (101.B)";
    steps.push_back(LearnedStep(context, "ccm " + words[0] + " (message 40/4)", kCcmRequest, path,
                                [](EmProto_EArchive& ar) {
                                    // The operand types choose how each value is stored, so the
                                    // casts are part of the message layout. Dropping one, or
                                    // writing 0 for 0u, would pick another overload and could
                                    // shift the values after it.
                                    ar << 0u << 0u << 0u << static_cast<unsigned char>(0)
                                       << static_cast<unsigned char>(0) << std::string()
                                       << static_cast<unsigned char>(0);
                                }));
    return "";
}

// `linktrace PATH MAC`: the bridge's link traces toward MAC (TTL 64, a
// 5000 ms timeout, one trace).
std::string LinkTrace(const EHostCommandContext& context, const Words& words, std::vector<EHostStep>& steps)
{
    EmProto_EComponentId path;
    EmProto_EMACAddress target;
    // FromString both checks the address and fills in `target`, so a malformed MAC ends in the
    // usage text and no step is added.
    if (words.size() != 2 || !ReadPath(words[0], path) || !target.FromString(words[1].c_str())) {
        return "linktrace takes a bridge's PATH (101.B) and a MAC address";
    }
    steps.push_back(LearnedStep(context, "linktrace " + words[0] + " " + words[1] + " (message 41/4)",
                                kLinkTraceRequest, path, [target](EmProto_EArchive& ar) {
                                    // The target comes first of the two addresses; the second is a
                                    // newly constructed one that no argument fills. Next come two
                                    // zeros, the TTL as a single unsigned char, the timeout, and
                                    // the trace count after one more flag. The order and the types
                                    // both matter.
                                    ar << 0u;
                                    target.SerializeOut(ar);
                                    EmProto_EMACAddress().SerializeOut(ar);
                                    ar << 0u << 0u << static_cast<unsigned char>(64) << 5000u
                                       << static_cast<unsigned char>(0) << 1u << static_cast<unsigned short>(0)
                                       << static_cast<unsigned short>(0);
                                }));
    return "";
}

// `delay PATH MAC` and `loss PATH MAC`: the Y.1731 delay (the kind-1
// request) or loss measurements of the bridge at PATH toward MAC.
std::string Measurement(const EHostCommandContext& context, const Words& words, std::vector<EHostStep>& steps,
                        bool delay)
{
    // One body serves both commands, since the requests differ in just three things: the name used
    // in texts, the message type, and one extra value in the data.
    const std::string name = delay ? "delay" : "loss";
    EmProto_EComponentId path;
    EmProto_EMACAddress target;
    if (words.size() != 2 || !ReadPath(words[0], path) || !target.FromString(words[1].c_str())) {
        return name + " takes a bridge's PATH (101.B) and a MAC address";
    }
    // The number goes into the request and into the step's title, so the two cannot drift apart:
    // `delay` shows (message 43/4) and `loss` shows (message 62/4).
    const uint32_t type = delay ? kDelayRequest : kLossRequest;
    steps.push_back(LearnedStep(context, name + " " + words[0] + " " + words[1] + " (message " +
                                             std::to_string(type) + "/4)",
                                type, path, [target, delay](EmProto_EArchive& ar) {
                                    ar << 0u;
                                    target.SerializeOut(ar);
                                    EmProto_EMACAddress().SerializeOut(ar);
                                    ar << 0u << 0u << 5000u;
                                    // Only the delay request carries this value, the kind, between
                                    // the timeout and the trailing flags. Writing it for loss too
                                    // would push the remaining values of that request out of
                                    // place.
                                    if (delay) ar << 1u;
                                    ar << static_cast<unsigned char>(0) << static_cast<unsigned short>(0)
                                       << static_cast<unsigned short>(0) << 0u;
                                }));
    return "";
}
// The command table takes functions of three parameters, so Delay and Loss each fix the fourth
// parameter of Measurement.
std::string Delay(const EHostCommandContext& c, const Words& w, std::vector<EHostStep>& s)
{
    return Measurement(c, w, s, true);
}
std::string Loss(const EHostCommandContext& c, const Words& w, std::vector<EHostStep>& s)
{
    return Measurement(c, w, s, false);
}

// `signals PATH ais|lck|tst`: the AIS, LCK or TST state of the bridge's
// points.
std::string Signals(const EHostCommandContext& context, const Words& words, std::vector<EHostStep>& steps)
{
    EmProto_EComponentId path;
    // Pairs the word typed by the user with its request type. The matching entry supplies both the
    // number sent and the text shown, so another kind needs only another entry here and a mention
    // in the usage and help texts.
    const std::pair<const char*, uint32_t> kinds[] = {{"ais", kAisRequest}, {"lck", kLckRequest}, {"tst", kTstRequest}};
    if (words.size() == 2 && ReadPath(words[0], path)) {
        for (const auto& [kind, type] : kinds) {
            // words[1] is a string, so this compares the text and not the pointers; the match is
            // exact, and `AIS` in capitals is refused.
            if (words[1] != kind) continue;
            // These requests consist of the bridge's path alone, hence the function that writes
            // nothing.
            steps.push_back(LearnedStep(context,
                                        "signals " + words[0] + " " + kind + " (message " + std::to_string(type) +
                                            "/4)",
                                        type, path, [](EmProto_EArchive&) {}));
            return "";
        }
    }
    // Reached on a wrong word count, an unreadable path or an unknown kind, so one usage text
    // covers all three.
    return "signals takes a bridge's PATH (101.B) and ais, lck or tst";
}

// Only a word that is zero as a whole counts as no VLAN. A tag with id 100 and priority 5 reads
// "VLAN 100 priority 5", and a nonzero word whose id is 0 is still shown as VLAN 0.
std::string VlanText(uint32_t word)
{
    if (word == 0) return "no VLAN";
    return "VLAN " + std::to_string(CFMVlanWord::VlanId(word)) + " priority " +
           std::to_string(CFMVlanWord::Priority(word));
}

// An AIS, LCK or TST answer: a line a pair of points with its state and
// counters.
template <class Message>
bool SignalLines(const std::string& kind, const uint8_t* bytes, std::size_t size, const std::string& head,
                 std::vector<std::string>& lines)
{
    // Message may be any learned message with Create, Decode, a bridgeId and records that have
    // these address, VLAN, state and counter members. ReplyLines uses it for the AIS, LCK and TST
    // types, whose records share them.
    auto m = Message::Create(kBridgeIeee);
    // Only kCutShort is treated as a failed read. Even then the records held by the message are
    // listed, under a heading that says the answer was cut short.
    const bool read = m->Decode(bytes, size) != kCutShort;
    lines.push_back("  <- port CPU: CFM learned " + kind + " state of bridge " + std::to_string(m->bridgeId) + head +
                    (read ? ":" : ": cut short"));
    for (const auto& r : m->records) {
        lines.push_back("     " + r->localMacAddress.ToString() + " <-> " + r->remoteMacAddress.ToString() + ", " +
                        VlanText(r->sVlan) + ", " + GetTxStateString(r->GetTxState()) + " (" +
                        std::to_string(r->txCount) + " sent), " + GetRxStateString(r->GetRxState()) + " (" +
                        std::to_string(r->rxCount) + " received)");
    }
    // The result is constant so that a case in ReplyLines can return this call directly, meaning
    // that the message was recognized.
    return true;
}

// A learned answer the port forwards to its client: a line of what it is,
// then a line a record.
bool ReplyLines(const Bytes& message, std::vector<std::string>& lines)
{
    // Returns false, with `lines` untouched, for a message that is no CFM learned reply, and true
    // once lines were added for it. The name and type are looked at only after ReadProtocolReply
    // succeeds, because `reply` is not filled in before that.
    EmProto_eHal::EmProto_EOutgoingProtocolMessage reply;
    if (!ReadProtocolReply(message, reply) || reply.GetProtocolName() != ConfigCFMServer::GetStaticNameString() ||
        reply.GetType() != kLearnedReplyType) {
        return false;
    }
    // `data` is a reference and `bytes` points into its contents, so both depend on the local
    // `reply`. Decoding has to be finished before this method returns.
    const EmProto_EBlob& data = reply.GetData();
    const uint8_t* bytes = data.GetData();
    const std::size_t size = data.GetSize();
    const std::string head = " (" + std::to_string(size) + " bytes)";
    // Each known sub-type has its own message class, and all follow the same steps: create,
    // decode, a heading with bridge and size, then the records. Delay and loss messages are
    // created for kBridgeItu, the others for kBridgeIeee.
    switch (reply.GetSubType()) {
    case kSubTypeCCM: {
        auto m = CCMLearnedInfoMessage::Create(kBridgeIeee);
        const bool read = m->Decode(bytes, size) != kCutShort;
        lines.push_back("  <- port CPU: CFM learned CCM information of bridge " + std::to_string(m->bridgeId) + head +
                        (read ? ":" : ": cut short"));
        // The message keeps two lists, and both are printed in the same form, ordinary records
        // first. The note "in defect" comes from the record's own flag, not from the list it is
        // in. Looping over pointers avoids copying the lists.
        for (const auto* list : {&m->records, &m->defectRecords}) {
            for (const auto& r : *list) {
                lines.push_back("     MEP " + std::to_string(r->mepId) + " " + r->mepMacAddress.ToString() + " MA \"" +
                                r->shortMaName + "\" MD \"" + r->mdName + "\" level " + std::to_string(r->mdLevel) +
                                ", " + VlanText(r->sVlan) + (r->defect ? ", in defect" : "") +
                                (r->GetRdiRxState() ? ", RDI received" : ""));
            }
        }
        return true;
    }
    case kSubTypeLT: {
        auto m = LTLearnedInfoMessage::Create(kBridgeIeee);
        const bool read = m->Decode(bytes, size) != kCutShort;
        lines.push_back("  <- port CPU: CFM learned link traces of bridge " + std::to_string(m->bridgeId) + head +
                        (read ? ":" : ": cut short"));
        // A trace has a heading line and a deeper indented line for each reply. An incomplete
        // trace is marked and printed as it stands; its parts are not joined with those of a later
        // answer.
        for (const auto& hop : m->hops) {
            lines.push_back("     trace " + std::to_string(hop->transactionID) + " " +
                            hop->sourceMacAddress.ToString() + " -> " + hop->destMacAddress.ToString() + ", " +
                            std::to_string(hop->recentHopCount) + " replies" +
                            (hop->complete ? "" : " (continued in the next answer)"));
            for (const auto& r : hop->records) {
                // An ingress or egress address is printed only if the record marks it valid;
                // otherwise a dash takes its place, so that an unset address is not taken for a
                // real one.
                lines.push_back("       TTL " + std::to_string(r->timeToLive) + " ingress " +
                                (r->IsIngressValid() ? r->ingressMAC.ToString() : "-") + " egress " +
                                (r->IsEgressValid() ? r->egressMAC.ToString() : "-") +
                                (r->selfReply != 0 ? " (self)" : ""));
            }
        }
        return true;
    }
    case kSubTypePing: {
        // The command table below has no request for loopbacks, but an answer of this sub-type is
        // still decoded and shown.
        auto m = PingLearnedInfoMessage::Create(kBridgeIeee);
        const bool read = m->Decode(bytes, size) != kCutShort;
        lines.push_back("  <- port CPU: CFM learned loopbacks of bridge " + std::to_string(m->bridgeId) + head +
                        (read ? ":" : ": cut short"));
        for (const auto& r : m->records) {
            // The round-trip time is shown only for a reached target, as it has no meaning for the
            // others.
            lines.push_back("     " + r->sourceMacAddress.ToString() + " -> " + r->destMacAddress.ToString() + ", " +
                            (r->GetRecentReachability() ? "reached in " + std::to_string(r->recentRttUs) + " us"
                                                        : std::string("not reached")));
        }
        return true;
    }
    case kSubTypeDelay: {
        auto m = PerfInfoMessage::Create(kBridgeItu);
        const bool read = m->Decode(bytes, size) != kCutShort;
        lines.push_back("  <- port CPU: CFM learned delay measurements of bridge " + std::to_string(m->bridgeId) +
                        head + (read ? ":" : ": cut short"));
        for (const auto& r : m->records) {
            // Seconds and nanoseconds are separate fields and are printed side by side without
            // being added up: 0 and 1500 read "delay 0 s 1500 ns".
            lines.push_back("     " + r->sourceMacAddr.ToString() + " -> " + r->destMacAddr.ToString() + " level " +
                            std::to_string(r->megLevel) + ", delay " + std::to_string(r->recentDelaySec) + " s " +
                            std::to_string(r->recentDelayNanoSec) + " ns");
        }
        return true;
    }
    case kSubTypeLoss: {
        auto m = PerfLossInfoMessage::Create(kBridgeItu);
        const bool read = m->Decode(bytes, size) != kCutShort;
        lines.push_back("  <- port CPU: CFM learned loss measurements of bridge " + std::to_string(m->bridgeId) +
                        head + (read ? ":" : ": cut short"));
        for (const auto& r : m->records) {
            // Near-end and far-end loss each come as a count and a ratio. GetDottedPairString
            // turns the ratio field into text, so it must not be printed as a plain number like
            // the count beside it.
            lines.push_back("     " + r->sourceMacAddr.ToString() + " -> " + r->destMacAddr.ToString() + " level " +
                            std::to_string(r->megLevel) + ", near-end loss " + std::to_string(r->currentNearEndLoss) +
                            " (ratio " + GetDottedPairString(r->currentNearEndLossRatio) + "), far-end loss " +
                            std::to_string(r->currentFarEndLoss) + " (ratio " +
                            GetDottedPairString(r->currentFarEndLossRatio) + ")");
        }
        return true;
    }
    case kSubTypeAIS: return SignalLines<AISLearnedInfoMessage>("AIS", bytes, size, head, lines);
    case kSubTypeLCK: return SignalLines<LCKLearnedInfoMessage>("LCK", bytes, size, head, lines);
    case kSubTypeTST: return SignalLines<TSTLearnedInfoMessage>("TST", bytes, size, head, lines);
    // An unknown sub-type still belongs to CFM, as name and type were checked above. It is
    // reported by number and size, without decoding, and counts as handled.
    default:
        lines.push_back("  <- port CPU: CFM learned information, sub-type " + std::to_string(reply.GetSubType()) +
                        head);
        return true;
    }
}

// The columns shared by the AIS and LCK tables. The return type is deduced, so the definition has
// to stay above Views, which calls it. TST has its own list there, which gives up C-VLAN and the
// receive state for the out-of-sequence and PRBS error counters.
auto SignalCells()
{
    return std::vector{Cell("Local", "localMacAddress"), Cell("Remote", "remoteMacAddress"), Cell("S-VLAN", "sVlan"),
                       Cell("C-VLAN", "cVlan"), Cell("Tx", "txState"), Cell("Sent", "txCount"),
                       Cell("Rx", "rxState"), Cell("Received", "rxCount")};
}

// Each view ties a library table to a title and its columns. A Cell pairs the heading with the
// name of a record field; that name is plain text, so the compiler does not notice a misspelled
// one.
const std::vector<EHostLearnedView>& Views()
{
    // Built on the first call and kept until the program ends, which is why a reference can be
    // returned.
    static const std::vector<EHostLearnedView> views = {
        {ECFMLearnedInfo::kCcmTable,
         "CCM database",
         {Cell("MEP", "mepId"), Cell("MAC", "mepMacAddress"), Cell("MA", "shortMaName"), Cell("MD", "mdName"),
          Cell("Level", "mdLevel"), Cell("VLAN", "vlan"), Cell("RDI rx", "rdiRxState"),
          Cell("Some RMEP defect", "someRmepDefect")}},
        {ECFMLearnedInfo::kLinkTraceTable,
         "link traces",
         {Cell("Source", "sourceMacAddress"), Cell("Target", "destMacAddress"), Cell("Hops", "recentHopCount"),
          Cell("Status", "recentReplyStatus"), Cell("TTL", "timeToLive"), Cell("Ingress", "ingressMAC"),
          Cell("Egress", "egressMAC"), Cell("Self", "selfReply")}},
        {ECFMLearnedInfo::kLoopbackTable,
         "loopbacks",
         {Cell("Source", "sourceMacAddress"), Cell("Target", "destMacAddress"), Cell("Reached", "recentReachability"),
          Cell("RTT us", "recentRttUs"), Cell("Transaction", "transactionID")}},
        {ECFMLearnedInfo::kDelayTable,
         "Y.1731 delay measurements",
         {Cell("Source", "sourceMacAddr"), Cell("Target", "destMacAddr"), Cell("Level", "megLevel"),
          Cell("Delay s", "recentDelaySec"), Cell("Delay ns", "recentDelayNanoSec"), Cell("DMMs", "dmmSentCount"),
          Cell("Average ns", "avgDelayNanoSec"), Cell("S-VLAN", "sVlan")}},
        {ECFMLearnedInfo::kLossTable,
         "Y.1731 loss measurements",
         {Cell("Source", "sourceMacAddr"), Cell("Target", "destMacAddr"), Cell("Level", "megLevel"),
          Cell("Near loss", "currentNearEndLoss"), Cell("Near ratio", "currentNearEndLossRatio"),
          Cell("Far loss", "currentFarEndLoss"), Cell("Far ratio", "currentFarEndLossRatio"),
          Cell("LMMs", "lmmSentCount")}},
        {ECFMLearnedInfo::kAisTable, "Y.1731 AIS", SignalCells()},
        {ECFMLearnedInfo::kLckTable, "Y.1731 LCK", SignalCells()},
        {ECFMLearnedInfo::kTstTable,
         "Y.1731 TST",
         {Cell("Local", "localMacAddress"), Cell("Remote", "remoteMacAddress"), Cell("S-VLAN", "sVlan"),
          Cell("Tx", "txState"), Cell("Sent", "txCount"), Cell("Received", "rxCount"),
          Cell("Out of sequence", "outOfSeqTSTCount"), Cell("PRBS errors", "prbsBitErrCount")}},
    };
    return views;
}

}  // namespace cfmchunk

// Describes CFM to the host as a single entry: how to make its chunks, which commands it has, and
// how its answers are shown. The functions of namespace cfmchunk are reached from outside through
// this entry.
std::vector<EHostProtocol> CFMHostProtocol()
{
    EHostProtocol p;
    p.name = CFM::ConfigCFMServer::GetStaticNameString();
    // The lambda outlives `p`, a local, so it holds its own copy of the name; a reference would
    // dangle after the return. As with the commands, an empty string means success and any other
    // text is the error. The return type is spelled out because the two returns have different
    // types.
    p.makeChunk = [name = p.name](bool on, const Words& words, Bytes& chunk) -> std::string {
        // CFM has no options, so the first extra word is reported and `chunk` is left as it was.
        if (!words.empty()) return words.front() + " is no option of " + name;
        chunk = RootChunk(name, cfmchunk::DemonstrationTree(on));
        return "";
    };
    // Starts from the root type alone and does not use DemonstrationTree, so the bridges built
    // above belong only to makeChunk.
    p.defaultChunk = [name = p.name](bool on) { return DefaultRootChunk<CFM::ConfigCFMServer>(name, on); };
    // Each entry holds the command word, its help text and its function. These functions add steps
    // and return an empty string, or return a message and add nothing. The help texts carry their
    // own indentation and line ends, so new ones should keep the same column.
    p.commands = {{"ais",
                   "    ais PATH on|off     AIS of the point or trunk at PATH switched on or off (an\n"
                   "                        edit of its AIS settings; sent on a Y.1731 or PBB-TE bridge)\n",
                   &cfmchunk::Ais},
                  {"ccm",
                   "    ccm PATH            the remote MEPs the bridge at PATH (101.B) learned from CCMs,\n"
                   "                        as cfmd answers it (message 40/4)\n",
                   &cfmchunk::Ccm},
                  {"linktrace",
                   "    linktrace PATH MAC  the link traces of the bridge at PATH toward MAC, as cfmd\n"
                   "                        answers it (message 41/4)\n",
                   &cfmchunk::LinkTrace},
                  {"delay",
                   "    delay PATH MAC      the Y.1731 delay measurements of the bridge at PATH toward MAC,\n"
                   "                        as cfmd answers it (message 43/4)\n",
                   &cfmchunk::Delay},
                  {"loss",
                   "    loss PATH MAC       the Y.1731 loss measurements of the bridge at PATH toward MAC,\n"
                   "                        as cfmd answers it (message 62/4)\n",
                   &cfmchunk::Loss},
                  {"signals",
                   "    signals PATH ais|lck|tst  the AIS, LCK or TST state of the bridge at PATH's points,\n"
                   "                        as cfmd answers it (messages 58-60/4)\n",
                   &cfmchunk::Signals}};
    // Answers have two ways to be shown: replyLines turns a forwarded message into text, while the
    // protocol code and views below describe the tables the library fills.
    p.replyLines = &cfmchunk::ReplyLines;
    p.learnedCode = CFM::ECFMLearnedInfo::kProtocolCode;
    p.learnedViews = cfmchunk::Views();
    // This text describes the tree from IeeeBridge and PbbTeBridge by hand, so a change to the
    // levels, VLAN or I-SIDs there has to be repeated here.
    p.optionsHelp = [] {
        return std::string(
            "\n  CFM (--make-chunk CFM on|off FILE): no options; an IEEE 802.1ag bridge on item 1 of the\n"
            "    port's interface table with a MEP and a MIP, MD level 5 and VLAN 100, and a PBB-TE\n"
            "    bridge with a trunk carrying I-SIDs 0x100 and 0x101\n");
    };
    return {p};
}

}  // namespace EmProto_SimHost
