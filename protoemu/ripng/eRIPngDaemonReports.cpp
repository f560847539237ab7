// What ripngd sends for a port: status replies to pending requests, trace
// reports and statistics reports, each read within the bytes received and
// ending as text on the handler's trace channel.
#include <arpa/inet.h>

#include <iterator>
#include <sstream>
#include <string>

#include "eRIPngMessageHandler.h"
#include "eTrace.h"

using EmProto_Wire::EWireReader;

namespace {

// --- status replies -------------------------------------------------------------

// How a status reply's detail is read and said.
enum class RipngDetail {
    kNone,           // the text alone, whatever the detail
    kSilent,         // accepted without a word
    kRateFlag,       // first byte: nonzero `head`, zero `middle`
    kPeriodMinimum,  // head, period, middle, minimum, tail
    kRouter,         // head, router id, tail
    kIndexRouter,    // head, index, middle, router id, tail
    kInterfaceText,  // head, name ":" number, middle, router id, tail
    kPrefixLength,   // head, length, tail
    kPrefix,         // head, IPv6 prefix, tail
};

constexpr int kRipngAny = -1;

struct RipngStatusRule {
    uint8_t type;    // the request's message type
    uint8_t reply;   // the reply's subtype
    int status;      // the status code, or kRipngAny
    int request;     // the request's subtype, or kRipngAny
    RipngDetail detail;
    int level;
    const char* head;
    const char* middle;
    const char* tail;
};

// Every reply the daemon's status codes give; anything else fails.
const RipngStatusRule kRipngStatusRules[] = {
    {OV_VD_TYPE_CONTROL, 1, 1, OV_RIPNG_CONTROL_RATE, RipngDetail::kRateFlag, 5, "Rate Control Turned On\n",
     "Rate Control Turned Off\n", ""},
    {OV_VD_TYPE_CONTROL, 1, 1, kRipngAny, RipngDetail::kSilent, 0, "", "", ""},
    {OV_VD_TYPE_CONTROL, 2, 1, OV_RIPNG_CONTROL_RATE, RipngDetail::kPeriodMinimum, 4,
     "Rate Control Turned Off, Time Period of ", " is too small. Miniumum allowed ", "\n"},
    {OV_RIPNG_TYPE_STATISTICS, 1, 1, kRipngAny, RipngDetail::kNone, 7, "Stat request successful\n", "", ""},
    {OV_RIPNG_TYPE_STATISTICS, 1, kRipngAny, kRipngAny, RipngDetail::kSilent, 0, "", "", ""},
    {OV_RIPNG_TYPE_STATISTICS, 3, 1, kRipngAny, RipngDetail::kRouter, 2, "Unknow Router ID -> ", "", "\n"},
    {OV_RIPNG_TYPE_STATISTICS, 3, 2, kRipngAny, RipngDetail::kIndexRouter, 2, "Unknown Route Range Index ",
     " for Router Id ", "\n"},
    {OV_RIPNG_TYPE_ROUTER, 1, 1, kRipngAny, RipngDetail::kNone, 7, "Router successfully added\n", "", ""},
    {OV_RIPNG_TYPE_ROUTER, 1, 2, kRipngAny, RipngDetail::kNone, 7, "Router successfully modified\n", "", ""},
    {OV_RIPNG_TYPE_ROUTER, 1, 3, kRipngAny, RipngDetail::kNone, 7, "Router successfully deleted\n", "", ""},
    {OV_RIPNG_TYPE_ROUTER, 2, 1, kRipngAny, RipngDetail::kNone, 4, "Router option unknown\n", "", ""},
    {OV_RIPNG_TYPE_ROUTER, 3, 1, kRipngAny, RipngDetail::kRouter, 2, "Unknow Router ID -> ", "", "\n"},
    {OV_RIPNG_TYPE_ROUTER, 3, 2, kRipngAny, RipngDetail::kRouter, 2, "Error Creating Router ID -> ", "", "\n"},
    {OV_RIPNG_TYPE_INTERFACE, 1, 1, kRipngAny, RipngDetail::kNone, 7, "Interface successfully added\n", "", ""},
    {OV_RIPNG_TYPE_INTERFACE, 1, 2, kRipngAny, RipngDetail::kNone, 7, "Interface successfully modified\n", "", ""},
    {OV_RIPNG_TYPE_INTERFACE, 1, 3, kRipngAny, RipngDetail::kNone, 7, "Interface successfully deleted\n", "", ""},
    {OV_RIPNG_TYPE_INTERFACE, 3, 1, kRipngAny, RipngDetail::kRouter, 2, "Unknow Router ID -> ", "", "\n"},
    {OV_RIPNG_TYPE_INTERFACE, 3, 2, kRipngAny, RipngDetail::kInterfaceText, 2, "Unknown interface ", " for Router ID ",
     "\n"},
    {OV_RIPNG_TYPE_INTERFACE, 3, 3, kRipngAny, RipngDetail::kInterfaceText, 2, "Interface ",
     " has already been assigned to Router ID ", "\n"},
    {OV_RIPNG_TYPE_INTERFACE, 3, 4, kRipngAny, RipngDetail::kInterfaceText, 2, "Invalid Response Mode over interface ",
     " for Router ID ", "\n"},
    {OV_RIPNG_TYPE_ROUTE_RANGE, 1, 1, kRipngAny, RipngDetail::kNone, 7, "RouteRange successfully added\n", "", ""},
    {OV_RIPNG_TYPE_ROUTE_RANGE, 1, 2, kRipngAny, RipngDetail::kNone, 7, "RouteRange successfully modified\n", "", ""},
    {OV_RIPNG_TYPE_ROUTE_RANGE, 1, 3, kRipngAny, RipngDetail::kNone, 7, "RouteRange successfully deleted\n", "", ""},
    {OV_RIPNG_TYPE_ROUTE_RANGE, 3, 1, kRipngAny, RipngDetail::kRouter, 2, "Unknow Router ID -> ", "", "\n"},
    {OV_RIPNG_TYPE_ROUTE_RANGE, 3, 2, kRipngAny, RipngDetail::kIndexRouter, 2, "Unknown Route Range Index ",
     " for Router Id ", "\n"},
    {OV_RIPNG_TYPE_ROUTE_RANGE, 3, 3, kRipngAny, RipngDetail::kPrefixLength, 2, "Invalid Prefix Length ", "", "\n"},
    {OV_RIPNG_TYPE_ROUTE_RANGE, 3, 4, kRipngAny, RipngDetail::kPrefix, 2, "ERROR!!! Invalid first prefix ", "",
     " Route Range being ignored!!!\n"},
};

const RipngStatusRule* RipngFindStatusRule(uint8_t type, uint8_t reply, uint16_t status, uint8_t request)
{
    for (const RipngStatusRule& rule : kRipngStatusRules) {
        if (rule.type != type || rule.reply != reply) continue;
        if (rule.status != kRipngAny && rule.status != status) continue;
        if (rule.request != kRipngAny && rule.request != request) continue;
        return &rule;
    }
    return nullptr;
}

// The fixed part a detail layout needs, in bytes.
std::size_t RipngDetailLength(RipngDetail detail)
{
    switch (detail) {
    case RipngDetail::kRateFlag: return 1;
    case RipngDetail::kPeriodMinimum: return 8;
    case RipngDetail::kRouter: return 2;
    case RipngDetail::kIndexRouter: return OV_RIPNG_DT_INDEX_ROUTER + 2;
    case RipngDetail::kInterfaceText: return OV_RIPNG_DT_IF_NAME + 1;
    case RipngDetail::kPrefixLength: return 1;
    case RipngDetail::kPrefix: return OV_RIPNG_ADDRESS_LEN;
    default: return 0;
    }
}

enum class RipngSaid { kSaid, kShort };

// The rule's text for the detail; kShort when the detail holds less than
// the layout reads (a name must end inside it).
RipngSaid RipngSayDetail(const RipngStatusRule& rule, const EWireReader& detail, std::string& text)
{
    if (detail.Size() < RipngDetailLength(rule.detail)) return RipngSaid::kShort;
    uint16_t router = 0;
    uint32_t word = 0;
    uint32_t second = 0;
    uint8_t byte = 0;
    switch (rule.detail) {
    case RipngDetail::kNone: text = rule.head; break;
    case RipngDetail::kSilent: break;
    case RipngDetail::kRateFlag:
        detail.PeekU8(0, byte);
        text = byte != 0 ? rule.head : rule.middle;
        break;
    case RipngDetail::kPeriodMinimum:
        detail.PeekU32(OV_RIPNG_DT_PERIOD, word);
        detail.PeekU32(OV_RIPNG_DT_MINIMUM, second);
        text = rule.head + std::to_string(word) + rule.middle + std::to_string(second) + rule.tail;
        break;
    case RipngDetail::kRouter:
        detail.PeekU16(OV_RIPNG_DT_ROUTER, router);
        text = rule.head + std::to_string(router) + rule.tail;
        break;
    case RipngDetail::kIndexRouter:
        detail.PeekU32(OV_RIPNG_DT_INDEX, word);
        detail.PeekU16(OV_RIPNG_DT_INDEX_ROUTER, router);
        text = rule.head + std::to_string(word) + rule.middle + std::to_string(router) + rule.tail;
        break;
    case RipngDetail::kInterfaceText: {
        const auto* name = reinterpret_cast<const char*>(detail.Data() + OV_RIPNG_DT_IF_NAME);
        const std::size_t room = detail.Size() - OV_RIPNG_DT_IF_NAME;
        const std::size_t length = strnlen(name, room);
        if (length == room) return RipngSaid::kShort;
        detail.PeekU16(OV_RIPNG_DT_ROUTER, router);
        detail.PeekU32(OV_RIPNG_DT_IF_NUMBER, word);
        text = rule.head + std::string(name, length) + ":" + std::to_string(word) + rule.middle +
               std::to_string(router) + rule.tail;
        break;
    }
    case RipngDetail::kPrefixLength:
        detail.PeekU8(0, byte);
        text = rule.head + std::to_string(byte) + rule.tail;
        break;
    case RipngDetail::kPrefix: {
        char address[INET6_ADDRSTRLEN] = {};
        inet_ntop(AF_INET6, detail.Data(), address, sizeof address);
        text = rule.head + std::string(address) + rule.tail;
        break;
    }
    }
    return RipngSaid::kSaid;
}

// --- trace reports ----------------------------------------------------------------

using RipngTraceRule = ERIPngMessageHandler::Codec::TraceRule;
constexpr int kRipngAnyCode = ERIPngMessageHandler::Codec::kAnyCode;

using RipngTA = ERIPngMessageHandler::Codec::TraceAction;
// "Update Timer Fired": the rule's text, then the two statistics requests.
constexpr RipngTA kRipngTimer = RipngTA::kOwn;
constexpr uint8_t kRipngText = OV_VD_TRACE_TEXT;
constexpr uint8_t kRipngCodeText = OV_VD_TRACE_CODE_TEXT;
constexpr uint8_t kRipngCode = OV_VD_TRACE_CODE;

// The first rule of the category and subtype whose code range holds the
// code applies; a category, subtype or code without one fails.
const RipngTraceRule kRipngTraceRules[] = {
    {OV_VD_TRACE_CRITICAL, kRipngText, kRipngAnyCode, 0, RipngTA::kFixed,
     "Newly defined or unhandled Critical Msg!!!\n", 2, true},
    {OV_VD_TRACE_CRITICAL, kRipngCodeText, kRipngAnyCode, 0, RipngTA::kFixed,
     "Newly defined or unhandled Critical Trace Code!!!\n", 2, true},
    {OV_VD_TRACE_CRITICAL, kRipngCode, 1, 1, RipngTA::kFixed, "!!! FAILED TO OPEN DATA SOCKET !!!\n", 1, false},
    {OV_VD_TRACE_CRITICAL, kRipngCode, 2, 2, RipngTA::kFixed, "!!! FAILED TO OPEN CONNECTION WITH KESTOS !!!", 1,
     false},
    {OV_VD_TRACE_CRITICAL, kRipngCode, kRipngAnyCode, 0, RipngTA::kFixed,
     "Newly defined or unhandled Critical Trace Code\n", 2, true},
    {OV_VD_TRACE_ERROR, kRipngText, kRipngAnyCode, 0, RipngTA::kText, "", 2, false},
    {OV_VD_TRACE_ERROR, kRipngCodeText, 1, 11, RipngTA::kText, "", 2, false},
    {OV_VD_TRACE_ERROR, kRipngCodeText, kRipngAnyCode, 0, RipngTA::kFixed,
     "Newly defined or unhandled Error Trace Code\n", 2, true},
    {OV_VD_TRACE_ERROR, kRipngCode, kRipngAnyCode, 0, RipngTA::kFixed,
     "Newly defined or unhandled Error Trace Code!!!\n", 2, true},
    {OV_VD_TRACE_ALERT, kRipngText, kRipngAnyCode, 0, RipngTA::kFixed, "Newly defined or unhandled Alert Msg!!!\n",
     2, true},
    {OV_VD_TRACE_ALERT, kRipngCodeText, kRipngAnyCode, 0, RipngTA::kFixed,
     "Newly defined or unhandled Alert Trace Code!!!\n", 2, true},
    {OV_VD_TRACE_ALERT, kRipngCode, kRipngAnyCode, 0, RipngTA::kFixed,
     "Newly defined or unhandled Alert Trace Code!!!\n", 2, true},
    {OV_VD_TRACE_WARNING, kRipngText, kRipngAnyCode, 0, RipngTA::kText, "", 4, false},
    {OV_VD_TRACE_WARNING, kRipngCodeText, 1, 3, RipngTA::kText, "", 4, false},
    {OV_VD_TRACE_WARNING, kRipngCodeText, kRipngAnyCode, 0, RipngTA::kFixed,
     "Newly defined or unhandled Warning Trace Code\n", 2, true},
    {OV_VD_TRACE_WARNING, kRipngCode, kRipngAnyCode, 0, RipngTA::kFixed,
     "Newly defined or unhandled Warning Trace Code!!!\n", 2, true},
    {OV_VD_TRACE_ANNOUNCE, kRipngText, kRipngAnyCode, 0, RipngTA::kText, "", 5, false},
    {OV_VD_TRACE_ANNOUNCE, kRipngCodeText, 3, 6, RipngTA::kText, "", 5, false},
    {OV_VD_TRACE_ANNOUNCE, kRipngCodeText, kRipngAnyCode, 0, RipngTA::kFixed, "Unknown Announce Trace Code\n", 2,
     true},
    {OV_VD_TRACE_ANNOUNCE, kRipngCode, 1, 1, kRipngTimer, "Update Timer Fired\n", 5, false},
    {OV_VD_TRACE_ANNOUNCE, kRipngCode, 2, 2, RipngTA::kFixed, "Update Send Triggered\n", 5, false},
    {OV_VD_TRACE_ANNOUNCE, kRipngCode, kRipngAnyCode, 0, RipngTA::kFixed,
     "Newly defined or unhandled Announce Trace Code!!!\n", 2, true},
    {OV_VD_TRACE_INFO, kRipngText, kRipngAnyCode, 0, RipngTA::kText, "", 6, false},
    {OV_VD_TRACE_INFO, kRipngCodeText, 1, 1, RipngTA::kText, "Received: ", 6, false},
    {OV_VD_TRACE_INFO, kRipngCodeText, 2, 2, RipngTA::kText, "Sent: ", 6, false},
    {OV_VD_TRACE_INFO, kRipngCodeText, kRipngAnyCode, 0, RipngTA::kFixed,
     "Newly defined of unhandled Info Trace Code\n", 2, true},
    {OV_VD_TRACE_INFO, kRipngCode, kRipngAnyCode, 0, RipngTA::kFixed,
     "Newly defined or unhandled Info Trace Code!!!\n", 2, true},
    {OV_VD_TRACE_DEBUG, kRipngText, kRipngAnyCode, 0, RipngTA::kText, "", 7, false},
    {OV_VD_TRACE_DEBUG, kRipngCodeText, 1, 6, RipngTA::kText, "", 7, false},
    {OV_VD_TRACE_DEBUG, kRipngCodeText, kRipngAnyCode, 0, RipngTA::kFixed,
     "Newly defined or unhandled Debug Trace Code\n", 2, true},
    {OV_VD_TRACE_DEBUG, kRipngCode, kRipngAnyCode, 0, RipngTA::kFixed,
     "Newly defined or unhandled Debug Trace Code\n", 2, true},
    {OV_VD_TRACE_DUMP, kRipngText, kRipngAnyCode, 0, RipngTA::kIgnore, "", 0, false},
    {OV_VD_TRACE_DUMP, kRipngCodeText, kRipngAnyCode, 0, RipngTA::kIgnore, "", 0, false},
    {OV_VD_TRACE_DUMP, kRipngCode, kRipngAnyCode, 0, RipngTA::kIgnore, "", 0, false},
};

// Whole part plus the thousandths in integer arithmetic, as the daemon
// reports it, in the stream's default form.
std::string RipngSeconds(uint32_t whole, uint32_t thousandths)
{
    std::ostringstream text;
    text << static_cast<float>(whole + thousandths / 1000);
    return text.str();
}

}  // namespace

int ERIPngMessageHandler::HandleDaemonMessage(int applicationId, const uint8_t* frame, std::size_t length, int offset)
{
    if (applicationId != kApplicationId) return 0;
    Codec::Received received;
    if (offset < 0) {
        Say(kTraceError, "RIPng frame shorter than its headers, dropped\n");
        return 0;
    }
    if (!m_codec.Read(frame, length, static_cast<std::size_t>(offset), received)) return 0;
    const EWireReader& payload = received.payload;
    switch (received.type) {
    case OV_VD_TYPE_STATUS: HandleStatusMessage(received.subtype, payload); break;
    case OV_VD_TYPE_TRACE:
        if (!HandleTraceMessage(received.subtype, payload)) Say(kTraceError, "Trace Message Handler FAILURE!!!\n");
        break;
    case OV_RIPNG_TYPE_STATISTICS:
        if (!HandleStatisticsMessage(received.subtype, payload)) {
            Say(kTraceError, "Statistics Message Handler FAILURE!!!\n");
        }
        break;
    default:
        Say(kTraceAlert, "Handler Not Implemented, Shouldn't be recieving these types of messages from ripngd\n");
        break;
    }
    return 0;
}

bool ERIPngMessageHandler::HandleStatusMessage(uint8_t reply, EWireReader payload)
{
    Pending request;
    uint16_t status = 0;
    EWireReader detail;
    switch (m_codec.OpenStatus(payload, request, status, detail)) {
    case Codec::StatusFate::kDropped: return false;
    case Codec::StatusFate::kHandled: return true;
    case Codec::StatusFate::kDetail: break;
    }
    const RipngStatusRule* rule = RipngFindStatusRule(request.type, reply, status, request.subtype);
    if (rule == nullptr) {
        Say(kTraceError, "Error Handling Status Message\n");
        return false;
    }
    // A detail the layout reads is optional; one cut short is not read.
    if (detail.Size() == 0 && RipngDetailLength(rule->detail) != 0) return true;
    std::string text;
    if (RipngSayDetail(*rule, detail, text) == RipngSaid::kShort) {
        Say(kTraceError, "RIPng status detail shorter than its fields, dropped\n");
        return false;
    }
    if (!text.empty()) Say(rule->level, text);
    return true;
}

bool ERIPngMessageHandler::HandleTraceMessage(uint8_t subtype, EWireReader payload)
{
    if (payload.Size() == 0 || subtype < OV_VD_TRACE_TEXT || subtype > OV_VD_TRACE_CODE) return false;
    Codec::TraceReport report;
    if (!Codec::ReadTrace(subtype, payload, report)) {
        Say(kTraceError, "RIPng trace report longer than the payload received, dropped\n");
        return false;
    }
    const RipngTraceRule* rule =
        Codec::FindTraceRule(std::begin(kRipngTraceRules), std::end(kRipngTraceRules), subtype, report);
    if (rule == nullptr) return false;
    m_codec.SayTraceRule(*rule, report);
    if (rule->action == kRipngTimer) {
        Say(rule->traceLevel, rule->text);
        // Their replies are traced again; without a channel nobody reads them.
        if (m_trace != nullptr) {
            RequestFrameStatistics();
            RequestRouteStatistics();
        }
    }
    return !rule->fails;
}

bool ERIPngMessageHandler::HandleStatisticsMessage(uint8_t subtype, EWireReader payload)
{
    if (payload.Size() == 0) return false;
    std::size_t needed = 0;
    switch (subtype) {
    case OV_RIPNG_STATS_FRAMES: needed = OV_RIPNG_SR_FRAMES_LEN; break;
    case OV_RIPNG_STATS_ROUTES: needed = OV_RIPNG_SR_ROUTES_LEN; break;
    case OV_RIPNG_STATS_ROUTE_RANGE: needed = OV_RIPNG_SR_RR_LEN; break;
    default: return false;
    }
    if (payload.Size() < needed) {
        Say(kTraceError, "RIPng statistics report shorter than its counts, dropped\n");
        return false;
    }
    auto word = [&](std::size_t at) {
        uint32_t value = 0;
        payload.PeekU32(at, value);
        return std::to_string(value);
    };
    std::string text;
    if (subtype == OV_RIPNG_STATS_FRAMES) {
        text =
            "Frame/Byte Count Statistics\nFrames Received\tBytes Received\tFrames Trasmitted\tBytes Transmitted\n\t" +
            word(0) + "\t\t\t" + word(4) + "\t\t\t" + word(8) + "\t\t\t" + word(12) + "\n";
    } else if (subtype == OV_RIPNG_STATS_ROUTES) {
        text = "Route Statistics\nRoutes Received\tRoutes Trasmitted\n\t" + word(0) + "\t\t\t" + word(4) + "\n";
    } else {
        uint16_t router = 0;
        uint32_t times[4] = {};
        payload.PeekU16(OV_RIPNG_SR_RR_ROUTER, router);
        for (std::size_t i = 0; i < 4; ++i) payload.PeekU32(OV_RIPNG_SR_RR_AVERAGE + 4 * i, times[i]);
        text = "Route Range Statistics\nRouter\tRoute Range\tAdvertisement Count\tAverage Time\tLast Advertisement "
               "Time\n" +
               std::to_string(router) + "\t\t" + word(OV_RIPNG_SR_RR_RANGE) + "\t\t" + word(OV_RIPNG_SR_RR_ADVERTISED) +
               "\t\t" + RipngSeconds(times[0], times[1]) + "\t\t" + RipngSeconds(times[2], times[3]) + "\n";
    }
    Say(kTraceInfo, text);
    return true;
}
