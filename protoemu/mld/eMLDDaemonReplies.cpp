// What mldd sends for a port: status replies to pending requests and trace
// messages, read within the bytes received and ending as text on the port's
// MLD trace channel, and learned information, which goes to the handler.
#include <iterator>
#include <string>

#include "eDaemonTrace.h"
#include "eIPAddress.h"
#include "eMLDMessageHandler.h"
#include "eMLDProtocolHandler.h"
#include "eTrace.h"

using EmProto_Wire::EWireReader;

namespace {

// --- status replies -------------------------------------------------------------------

constexpr int kMldAnySubCode = -1;

// A number (1, 2 or 4 bytes, written in decimal) or an IPv6 address (16
// bytes) of a reply's detail, with the text in front of it.
struct MldField {
    // Counted from the start of the reply's detail, not of the payload or the frame.
    uint8_t offset;
    // 1, 2 and 4 are read as numbers; any other width is taken as an address, so a new number
    // width needs its own case in MldFieldText.
    uint8_t width;
    // Null in the slots a row does not fill, which is how MldSay finds the end of the fields.
    const char* before;
};

enum class MldShape : uint8_t {
    kSay,     // the fields, each after its text, then the tail
    kSilent,  // taken without a word
    kOnOff,   // the tail when the first byte is not 0, else the first field's text
};

struct MldStatusRule {
    uint8_t code;     // the request's message code
    // Together with code and status this picks the row; the same status number means different
    // things under different verdicts, as status 1 does for a router: added, option unknown, or
    // unknown ID.
    uint8_t kind;     // the reply's verdict
    uint16_t status;  // its status code
    // An int and not a byte, so that -1 for any sub-code cannot collide with a real sub-code of 0
    // to 255.
    int subCode;      // the request's sub-code, or kMldAnySubCode
    // Must reach the end of the furthest field, because the fields are read without a further
    // check. The source list row with fields at 16, 20 and 24, each 4 wide, needs 24 + 4 = 28. A
    // row may ask for more than it prints.
    uint8_t needs;    // detail bytes the row reads; an empty detail is then taken without a word
    int level;
    MldShape shape;
    // Listed in the order of the sentence, not of the bytes. A row that fills all three has no
    // null slot, and the end of the array stops the loop.
    MldField fields[3];
    // Ends the sentence, or is all of it when there are no fields; for kOnOff it is the text for
    // on.
    const char* tail;
};

// Short names for the levels that success, warning and error replies are said at, to keep the
// table rows narrow.
constexpr int kSuccess = kTraceDebug;
constexpr int kWarning = kTraceWarning;
constexpr int kError = kTraceError;
using S = MldShape;

// Every reply the daemon's status codes give; anything else is not taken.
const MldStatusRule kMldStatusRules[] = {
    {OV_MLD_TYPE_GLOBAL, 1, 1, OV_MLD_GLOBAL_RATE_CONTROL, 1, kTraceAnnounce, S::kOnOff,
     {{0, 1, "Rate Control Turned Off\n"}}, "Rate Control Turned On\n"},
    {OV_MLD_TYPE_GLOBAL, 1, 1, kMldAnySubCode, 0, kSuccess, S::kSilent, {}, ""},
    {OV_MLD_TYPE_GLOBAL, 2, 1, OV_MLD_GLOBAL_RATE_CONTROL, 8, kWarning, S::kSay,
     {{0, 4, "Rate Control Turned Off, Time Period of "}, {4, 4, " is too small. Miniumum allowed "}}, "\n"},

    {OV_MLD_TYPE_ROUTER, 1, 1, kMldAnySubCode, 0, kSuccess, S::kSay, {}, "Router successfully added\n"},
    {OV_MLD_TYPE_ROUTER, 1, 2, kMldAnySubCode, 0, kSuccess, S::kSay, {}, "Router successfully modified\n"},
    {OV_MLD_TYPE_ROUTER, 1, 3, kMldAnySubCode, 0, kSuccess, S::kSay, {}, "Router successfully deleted\n"},
    {OV_MLD_TYPE_ROUTER, 2, 1, kMldAnySubCode, 2, kWarning, S::kSay,
     {{0, 2, "Router option unknown for Router ID -> "}}, "\n"},
    {OV_MLD_TYPE_ROUTER, 3, 1, kMldAnySubCode, 2, kError, S::kSay, {{0, 2, "Unknow Router ID -> "}}, "\n"},
    {OV_MLD_TYPE_ROUTER, 3, 2, kMldAnySubCode, 2, kError, S::kSay, {{0, 2, "Error Creating Router ID -> "}}, "\n"},
    {OV_MLD_TYPE_ROUTER, 3, 3, kMldAnySubCode, 3, kError, S::kSay,
     {{2, 1, "Unknow Router Version "}, {0, 2, " specified for Router ID -> "}}, "\n"},
    {OV_MLD_TYPE_ROUTER, 3, 4, kMldAnySubCode, 8, kError, S::kSay,
     {{4, 4, "Unknown interface ID "}, {0, 2, " for Router ID "}}, "\n"},
    {OV_MLD_TYPE_ROUTER, 3, 5, kMldAnySubCode, 8, kError, S::kSay,
     {{4, 4, "Interface ID "}, {0, 2, " requested by "}, {2, 2, " is already being used by Router ID "}}, "\n"},

    {OV_MLD_TYPE_HOST, 1, 1, kMldAnySubCode, 0, kSuccess, S::kSay, {}, "Host successfully added\n"},
    {OV_MLD_TYPE_HOST, 1, 2, kMldAnySubCode, 0, kSuccess, S::kSay, {}, "Host successfully modified\n"},
    {OV_MLD_TYPE_HOST, 1, 3, kMldAnySubCode, 0, kSuccess, S::kSay, {}, "Host successfully deleted\n"},
    {OV_MLD_TYPE_HOST, 2, 1, kMldAnySubCode, 4, kWarning, S::kSay, {{0, 4, "Host option unknown for Host ID -> "}},
     "\n"},
    {OV_MLD_TYPE_HOST, 2, 2, kMldAnySubCode, 0, kWarning, S::kSay, {},
     "Report frequency set to zero. Unsolicited reports will be generated only once.\n"},
    {OV_MLD_TYPE_HOST, 3, 1, kMldAnySubCode, 2, kError, S::kSay, {{0, 2, "Unknow Host ID -> "}}, "\n"},
    {OV_MLD_TYPE_HOST, 3, 2, kMldAnySubCode, 2, kError, S::kSay, {{0, 2, "Error Creating Host ID -> "}}, "\n"},
    {OV_MLD_TYPE_HOST, 3, 3, kMldAnySubCode, 5, kError, S::kSay,
     {{4, 1, "Unknow Host Version "}, {0, 4, " specified for Host ID -> "}}, "\n"},
    {OV_MLD_TYPE_HOST, 3, 4, kMldAnySubCode, 8, kError, S::kSay,
     {{4, 4, "Unknown interface ID "}, {0, 4, " for Host ID "}}, "\n"},
    {OV_MLD_TYPE_HOST, 3, 5, kMldAnySubCode, 12, kError, S::kSay,
     {{8, 4, "Interface ID "}, {0, 4, " requested by "}, {4, 4, " is already being used by Host ID "}}, "\n"},

    {OV_MLD_TYPE_GROUP_RANGE, 1, 1, kMldAnySubCode, 0, kSuccess, S::kSay, {},
     "Multicast Group Range successfully added\n"},
    {OV_MLD_TYPE_GROUP_RANGE, 1, 2, kMldAnySubCode, 0, kSuccess, S::kSay, {},
     "Multicast Group Range successfully modified\n"},
    {OV_MLD_TYPE_GROUP_RANGE, 1, 3, kMldAnySubCode, 0, kSuccess, S::kSay, {},
     "Multicast Group Range successfully deleted\n"},
    {OV_MLD_TYPE_GROUP_RANGE, 3, 1, kMldAnySubCode, 2, kError, S::kSay,
     {{0, 2, "Multicast Group Range Error, Unknow Host ID -> "}}, "\n"},
    {OV_MLD_TYPE_GROUP_RANGE, 3, 2, kMldAnySubCode, 8, kError, S::kSay,
     {{0, 4, "Unknown Group Range Index "}, {4, 4, " for Host Id "}}, "\n"},
    {OV_MLD_TYPE_GROUP_RANGE, 3, 3, kMldAnySubCode, 24, kError, S::kSay,
     {{8, 16, "Invalid Group From Address "}, {0, 4, " for Group Range Index "}, {4, 4, " for Host Id "}}, "\n"},
    {OV_MLD_TYPE_GROUP_RANGE, 3, 4, kMldAnySubCode, 8, kError, S::kSay, {},
     "Group From Address having scope 0 aren't permitted\n"},
    {OV_MLD_TYPE_GROUP_RANGE, 3, 5, kMldAnySubCode, 8, kError, S::kSay, {},
     "Group From Address having a node-local scope aren't permitted\n"},
    {OV_MLD_TYPE_GROUP_RANGE, 3, 6, kMldAnySubCode, 8, kError, S::kSay,
     {{0, 4, "Disable Group Range Index "}, {4, 4, " for Host Id "}}, " before reconfiguration\n"},

    {OV_MLD_TYPE_SOURCE_LIST, 1, 1, kMldAnySubCode, 0, kSuccess, S::kSay, {}, "Source list successfully updated\n"},
    {OV_MLD_TYPE_SOURCE_LIST, 3, 1, kMldAnySubCode, 2, kError, S::kSay,
     {{0, 2, "Source list error, Unknow Host ID -> "}}, "\n"},
    {OV_MLD_TYPE_SOURCE_LIST, 3, 2, kMldAnySubCode, 8, kError, S::kSay,
     {{0, 4, "Source list error, Unknown Group Range Index "}, {4, 4, " for Host Id "}}, "\n"},
    {OV_MLD_TYPE_SOURCE_LIST, 3, 3, kMldAnySubCode, 0, kError, S::kSay, {}, "Unknown filter mode\n"},
    {OV_MLD_TYPE_SOURCE_LIST, 3, 4, kMldAnySubCode, 28, kError, S::kSay,
     {{16, 4, "Source list error(Invalid Source start address) for srclist index "},
      {20, 4, " group range index "},
      {24, 4, " Host Id "}},
     "\n"},
};

// Finds the row for a reply from the request's code and sub-code and the reply's verdict and
// status. Null means that no row covers the combination, which the caller reports as an error.
const MldStatusRule* MldFindStatusRule(uint8_t code, uint8_t kind, uint16_t status, uint8_t subCode)
{
    // The first match wins, so a row for one sub-code must stand before the row for any sub-code.
    // The global rate control row does: the other way round, the silent row would take the reply
    // and nothing would be said of rate control turning on or off.
    for (const MldStatusRule& rule : kMldStatusRules) {
        if (rule.code != code || rule.kind != kind || rule.status != status) continue;
        if (rule.subCode != kMldAnySubCode && rule.subCode != subCode) continue;
        return &rule;
    }
    return nullptr;
}

// Turns one field into text. The results of the peeks are not looked at, so the caller must have
// compared the detail's size with the row's needs first.
std::string MldFieldText(const MldField& field, const EWireReader& detail)
{
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    switch (field.width) {
    // A uint8_t goes to std::to_string as an int, so a byte of 2 gives "2" and not a control
    // character.
    case 1: detail.PeekU8(field.offset, u8); return std::to_string(u8);
    case 2: detail.PeekU16(field.offset, u16); return std::to_string(u16);
    case 4: detail.PeekU32(field.offset, u32); return std::to_string(u32);
    default: {
        // Built from the bytes in place at the offset, with the family given outright so that they
        // are read as IPv6.
        const EmProto_EIPAddress address(detail.At(field.offset, OV_MLD_ADDRESS_LEN), EmProto_EIPAddress::kFamilyIPv6);
        return address.ToString();
    }
    }
}

// The rule's text for a detail that holds what the rule reads.
std::string MldSay(const MldStatusRule& rule, const EWireReader& detail)
{
    std::string text;
    switch (rule.shape) {
    case S::kSilent: break;
    case S::kOnOff: {
        uint8_t on = 0;
        detail.PeekU8(0, on);
        // A first byte of 1, or any other value but 0, gives "Rate Control Turned On"; 0 gives the
        // first field's text. That field's width is not used here.
        text = on != 0 ? rule.tail : rule.fields[0].before;
        break;
    }
    case S::kSay:
        // For a router reply with status 5 and a detail holding 4 at offset 0, 9 at offset 2 and 7
        // at offset 4, the fields are taken at 4, 0 and 2: "Interface ID 7 requested by 4 is
        // already being used by Router ID 9".
        for (const MldField& field : rule.fields) {
            // Has to come before the join below, since adding a null pointer to a string is
            // undefined.
            if (field.before == nullptr) break;
            text += field.before + MldFieldText(field, detail);
        }
        text += rule.tail;
        break;
    }
    return text;
}

// --- trace messages ---------------------------------------------------------------------

using MldTraceRule = EMLDMessageHandler::Codec::TraceRule;
using MldTA = EMLDMessageHandler::Codec::TraceAction;
// Marks a row that holds for every code. Such rows stand after the ranges of the same level and
// subtype, or they would hide them.
constexpr int kMldAnyCode = EMLDMessageHandler::Codec::kAnyCode;
constexpr uint8_t kMldText = OV_VD_TRACE_TEXT;
constexpr uint8_t kMldCodeText = OV_VD_TRACE_CODE_TEXT;
constexpr uint8_t kMldCode = OV_VD_TRACE_CODE;

// The first rule of the level and subtype whose code range holds the code
// applies; level 8 is dumped, and another level is not understood.
const MldTraceRule kMldTraceRules[] = {
    {OV_VD_TRACE_CRITICAL, kMldText, kMldAnyCode, 0, MldTA::kFixed, "Newly defined or unhandled Critical Msg!!!\n", 2,
     true},
    {OV_VD_TRACE_CRITICAL, kMldCodeText, 1, 2, MldTA::kText, "", 1, false},
    {OV_VD_TRACE_CRITICAL, kMldCodeText, 4, 8, MldTA::kText, "", 1, false},
    {OV_VD_TRACE_CRITICAL, kMldCodeText, kMldAnyCode, 0, MldTA::kFixed,
     "Newly defined or unhandled Critical Trace Code\n", 2, true},
    {OV_VD_TRACE_CRITICAL, kMldCode, 3, 3, MldTA::kFixed, "!!! FAILED TO OPEN CONNECTION WITH KESTOS !!!", 1, false},
    {OV_VD_TRACE_CRITICAL, kMldCode, kMldAnyCode, 0, MldTA::kFixed, "Newly defined or unhandled Critical Trace Code\n",
     2, true},
    {OV_VD_TRACE_ERROR, kMldText, kMldAnyCode, 0, MldTA::kText, "", 2, false},
    {OV_VD_TRACE_ERROR, kMldCodeText, 3, 14, MldTA::kText, "", 2, false},
    {OV_VD_TRACE_ERROR, kMldCodeText, kMldAnyCode, 0, MldTA::kFixed, "Newly defined or unhandled Error Trace Code\n", 2,
     true},
    {OV_VD_TRACE_ERROR, kMldCode, 1, 1, MldTA::kFixed, "!!!!! Truncated ICMPv6 Packet!!!!!", 2, false},
    {OV_VD_TRACE_ERROR, kMldCode, 2, 2, MldTA::kFixed, "!!!!! Recieved Fragmented Packet!!!!!", 2, false},
    {OV_VD_TRACE_ERROR, kMldCode, kMldAnyCode, 0, MldTA::kFixed, "Newly defined or unhandled Error Trace Code!!!\n", 2,
     true},
    {OV_VD_TRACE_ALERT, kMldText, kMldAnyCode, 0, MldTA::kFixed, "Newly defined or unhandled Alert Msg!!!\n", 2, true},
    {OV_VD_TRACE_ALERT, kMldCodeText, kMldAnyCode, 0, MldTA::kFixed, "Newly defined or unhandled Alert Trace Code!!!\n",
     2, true},
    {OV_VD_TRACE_ALERT, kMldCode, kMldAnyCode, 0, MldTA::kFixed, "Newly defined or unhandled Alert Trace Code!!!\n", 2,
     true},
    {OV_VD_TRACE_WARNING, kMldText, kMldAnyCode, 0, MldTA::kText, "", 4, false},
    {OV_VD_TRACE_WARNING, kMldCodeText, 1, 4, MldTA::kText, "", 4, false},
    {OV_VD_TRACE_WARNING, kMldCodeText, kMldAnyCode, 0, MldTA::kFixed,
     "Newly defined or unhandled Warning Trace Code\n", 2, true},
    {OV_VD_TRACE_WARNING, kMldCode, kMldAnyCode, 0, MldTA::kFixed,
     "Newly defined or unhandled Warning Trace Code!!!\n", 2, true},
    {OV_VD_TRACE_ANNOUNCE, kMldText, kMldAnyCode, 0, MldTA::kText, "", 5, false},
    {OV_VD_TRACE_ANNOUNCE, kMldCodeText, 1, 12, MldTA::kText, "", 5, false},
    {OV_VD_TRACE_ANNOUNCE, kMldCodeText, 16, 20, MldTA::kText, "", 5, false},
    {OV_VD_TRACE_ANNOUNCE, kMldCodeText, kMldAnyCode, 0, MldTA::kFixed, "Unknown Announce Trace Code\n", 2, true},
    {OV_VD_TRACE_ANNOUNCE, kMldCode, 13, 13, MldTA::kFixed, "Rate Control Timer Started", 5, false},
    {OV_VD_TRACE_ANNOUNCE, kMldCode, 14, 14, MldTA::kFixed, "Rate Control Timer Stopped", 5, false},
    {OV_VD_TRACE_ANNOUNCE, kMldCode, 15, 15, MldTA::kFixed, "Rate Control Timer Restarted", 5, false},
    {OV_VD_TRACE_ANNOUNCE, kMldCode, kMldAnyCode, 0, MldTA::kFixed,
     "Newly defined or unhandled Announce Trace Code!!!\n", 2, true},
    {OV_VD_TRACE_INFO, kMldText, kMldAnyCode, 0, MldTA::kText, "", 6, false},
    {OV_VD_TRACE_INFO, kMldCodeText, 1, 2, MldTA::kText, "", 6, false},
    {OV_VD_TRACE_INFO, kMldCodeText, kMldAnyCode, 0, MldTA::kFixed, "Newly defined of unhandled Info Trace Code\n", 2,
     true},
    {OV_VD_TRACE_INFO, kMldCode, kMldAnyCode, 0, MldTA::kFixed, "Newly defined or unhandled Info Trace Code!!!\n", 2,
     true},
    {OV_VD_TRACE_DEBUG, kMldText, kMldAnyCode, 0, MldTA::kText, "", 7, false},
    {OV_VD_TRACE_DEBUG, kMldCodeText, 1, 8, MldTA::kText, "", 7, false},
    {OV_VD_TRACE_DEBUG, kMldCodeText, kMldAnyCode, 0, MldTA::kFixed, "Newly defined or unhandled Debug Trace Code\n", 2,
     true},
    {OV_VD_TRACE_DEBUG, kMldCode, kMldAnyCode, 0, MldTA::kFixed, "Newly defined or unhandled Debug Trace Code\n", 2,
     true},
};

}  // namespace

// Takes one message from the daemon and passes it on by its type. The return is 0 on every path,
// so a caller cannot tell a handled message from one that was ignored.
int EMLDMessageHandler::HandleDaemonMessage(int applicationId, const uint8_t* frame, std::size_t length, int offset)
{
    // A negative offset is turned away before the cast below, which would make a huge position of
    // it.
    if (applicationId != kApplicationId || offset < 0) return 0;
    Codec::Received received;
    // Fills in type, subtype, payload and the payload's place in the frame; a frame it cannot read
    // is left without a word.
    if (!m_codec.Read(frame, length, static_cast<std::size_t>(offset), received)) return 0;
    switch (received.type) {
    // The handler's bool is not used: it has already said what went wrong.
    case OV_VD_TYPE_STATUS: HandleStatusReply(received.subtype, received.payload); break;
    case OV_VD_TYPE_TRACE:
        // The frame and the payload's offset go along because a hex dump is laid out by frame
        // position. On false this general line follows any more exact one the handler has said.
        if (!HandleTraceMessage(received.subtype, received.payload, frame, received.payloadOffset)) {
            Say(kTraceError, "Trace Message Handler FAILURE!!!\n");
        }
        break;
    // Accepted and ignored; without this case a host message would be announced as not
    // implemented.
    case OV_MLD_TYPE_HOST: break;
    case OV_MLD_TYPE_ROUTER:
        // Learned information is the one router message acted on, and only while a handler is set.
        // Other subtypes are passed over in silence.
        if (received.subtype == OV_MLD_ROUTER_LEARNED && m_handler != nullptr) {
            m_handler->HandleLearnedInfo(received.payload.Data(), static_cast<int>(received.payload.Size()));
        }
        break;
    default:
        Say(kTraceAlert, "Handler Not Implemented, Shouldn't be recieving these types of messages from mldd\n");
        break;
    }
    return 0;
}

// Matches a status reply with the request it answers and says the text of the matching row. The
// answer is true for a reply that was understood, even when nothing is said, and false for one
// that was dropped, unknown or cut short.
bool EMLDMessageHandler::HandleStatusReply(uint8_t kind, const EWireReader& payload)
{
    // Filled in by OpenStatus. The row is looked up with the request's type and sub-code, while
    // the reply brings only the verdict and the status.
    Pending request;
    uint16_t status = 0;
    EWireReader detail;
    // Only kDetail goes on to the table. For the other two fates the codec has settled the reply,
    // and nothing more is said here.
    switch (m_codec.OpenStatus(payload, request, status, detail)) {
    case Codec::StatusFate::kDropped: return false;
    case Codec::StatusFate::kHandled: return true;
    case Codec::StatusFate::kDetail: break;
    }
    const MldStatusRule* rule = MldFindStatusRule(request.type, kind, status, request.subtype);
    if (rule == nullptr) {
        Say(kTraceError, "Error Handling Status Message\n");
        return false;
    }
    // A detail the row reads is optional; one cut short is not read.
    if (detail.Size() == 0 && rule->needs != 0) return true;
    // Past this check the detail holds all the bytes the row reads, which MldSay and MldFieldText
    // rely on. With 5 bytes for a row that needs 8 the reply is dropped rather than printed with a
    // made-up number.
    if (detail.Size() < rule->needs) {
        Say(kTraceError, "MLD status detail shorter than its fields, dropped\n");
        return false;
    }
    const std::string text = MldSay(*rule, detail);
    // A silent row gives an empty text, and so no empty line reaches the trace.
    if (!text.empty()) Say(rule->level, text);
    return true;
}

// Handles one trace message: level first, then dump or text. False makes the caller add its
// failure line, so it is also the answer for messages that were said but count as unhandled.
bool EMLDMessageHandler::HandleTraceMessage(uint8_t subtype, const EWireReader& payload, const uint8_t* frame,
                                            std::size_t payloadOffset)
{
    // The comparison works as a range, so it relies on the three trace subtypes having values next
    // to each other, with text lowest and code highest.
    if (payload.Size() == 0 || subtype < OV_VD_TRACE_TEXT || subtype > OV_VD_TRACE_CODE) return false;
    uint32_t level = 0;
    if (!payload.PeekU32(OV_VD_TR_LEVEL, level)) {
        Say(kTraceError, "MLD trace message shorter than its level, dropped\n");
        return false;
    }
    // Dumps leave before ReadTrace and the rule table, so the table needs no row for this level.
    if (level == OV_VD_TRACE_DUMP) {
        // Said at the low debug level whatever the message carries, and counted as handled even
        // when that level is not being traced.
        TraceHexDump("Hex Dump -->::", frame, payloadOffset, payload.Size(), kTraceLowDebug);
        return true;
    }
    Codec::TraceReport report;
    // Text and code are taken out only if the lengths the message claims fit the bytes received.
    if (!Codec::ReadTrace(subtype, payload, report)) {
        Say(kTraceError, "MLD trace message longer than the payload received, dropped\n");
        return false;
    }
    // Critical messages with code and text have rows for codes 1 to 2 and 4 to 8, so code 3 falls
    // through to the row for any code, with its "unhandled" text.
    const MldTraceRule* rule =
        Codec::FindTraceRule(std::begin(kMldTraceRules), std::end(kMldTraceRules), subtype, report);
    // No row covers this level and subtype, which is how a level unknown to the table ends.
    if (rule == nullptr) return false;
    m_codec.SayTraceRule(*rule, report);
    // A row can be said and still fail: the "unhandled" texts appear on the trace and are then
    // followed by the caller's failure line.
    return !rule->fails;
}

void EMLDMessageHandler::TraceHexDump(const std::string& heading, const uint8_t* frame, std::size_t payloadOffset,
                                      std::size_t payloadLength, int level)
{
    // Asks whether the level is traced before the dump is built, so an unwatched port does not pay
    // for formatting the bytes.
    if (payloadLength == 0 || !m_codec.Tracing(level)) return;
    // The payload's bytes after its level and length words.
    const std::size_t from = payloadOffset + OV_VD_TR_TEXT;
    // Both ends are positions in the frame, not in the payload: a payload of 40 bytes at offset 20
    // ends at 60.
    Say(level, EmProto_DaemonTrace::DumpByFrameOffset(heading, frame, from, payloadOffset + payloadLength));
}
