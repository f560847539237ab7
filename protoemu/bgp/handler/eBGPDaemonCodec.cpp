// The reading of bgpd's messages for a port: how much of a daemon message
// each type consumes, and which of the handler's routines reads it.
#include <string>

#include "eBGPOvOSProtocolHandler.h"
#include "eDaemonHandlerKit.h"
#include "ov_wire_bgp.h"

// How much of a daemon message each type consumes, and what reads it. A
// message is taken only whole within its frame: the summary report's
// record is 828 bytes after 8, the trace text its stated length after 12,
// the others their length field (header and body); a message past its
// frame is dropped (0).
namespace {

using EBGP::OvOSProtocolHandler;

// kFrame: the bytes up to the frame's end go to the routine, and nothing
// is consumed.
enum class Consumed { kSummary, kFour, kLength, kTrace, kFrame };

using ReportRoutine = void (OvOSProtocolHandler::*)(const uint8_t*, std::size_t);

struct ReportRow {
    uint16_t type;
    Consumed consumed;
    bool reported;          // read by a routine; without one yet, traced and dropped
    ReportRoutine routine;  // given the bytes from `body` to the frame's end
    unsigned body;
};

constexpr unsigned kTraceTextAt = 12;
constexpr int kTraceDaemon = 4;  // the daemon's texts and the reports not read here

constexpr ReportRow kReports[] = {
    {OV_BGP_REPORT_SUMMARY_STATS, Consumed::kSummary, true, &OvOSProtocolHandler::HandleSummaryStatsMsg,
     OV_BGP_RPT_SUMMARY_OFF_RECORD},
    {OV_BGP_REPORT_PEER_STATE_CHANGE, Consumed::kFour, false, nullptr, 0},
    {OV_BGP_REPORT_RECEIVED_ROUTES, Consumed::kLength, true, &OvOSProtocolHandler::HandleRouteReportMsg,
     OV_BGP_RPT_ROUTES_OFF_REPORT},
    {OV_BGP_TRACE, Consumed::kTrace, false, nullptr, 0},
    {OV_BGP_REPORT_INTERFACES, Consumed::kLength, true, &OvOSProtocolHandler::HandleInterfacesMsg,
     OV_BGP_RPT_INTERFACES_OFF_REPORT},
    {OV_BGP_LABEL_INSTALL_STATUS, Consumed::kLength, true, &OvOSProtocolHandler::HandleLabelInstallStatusMsg,
     OV_BGP_RPT_LABELS_OFF_REPORT},
    {OV_BGP_CPF_LEARNED_INFO, Consumed::kFrame, true, &OvOSProtocolHandler::HandleCpfLearnedInfoMsg,
     OV_BGP_RPT_ROUTES_OFF_REPORT},
};
constexpr ReportRow kOtherReport = {0, Consumed::kLength, false, nullptr, 0};

uint32_t Be32At(const unsigned char* m, std::size_t at)
{
    return static_cast<uint32_t>(m[at]) << 24 | static_cast<uint32_t>(m[at + 1]) << 16 |
           static_cast<uint32_t>(m[at + 2]) << 8 | m[at + 3];
}

}  // namespace

namespace EBGP {

int OvOSProtocolHandler::HandleOvMsg(int applicationId, const unsigned char* buffer, int offset)
{
    if (buffer == nullptr || applicationId != OV_APP_BGP || offset < 0) return 0;
    const std::size_t length = EmProto_DaemonKit::LinkFrameLength(buffer);
    const auto at = static_cast<std::size_t>(offset);
    if (length < at + 4) return 0;
    const unsigned char* m = buffer + at;
    const std::size_t room = length - at;
    const auto type = static_cast<uint16_t>(m[0] << 8 | m[1]);
    const unsigned stated = static_cast<unsigned>(m[2] << 8 | m[3]);
    const ReportRow* row = &kOtherReport;
    for (const ReportRow& r : kReports) {
        if (r.type == type) row = &r;
    }
    // `extent`: the message's bytes, which must all lie in the frame. A
    // length field counts the message's header and body; what such a
    // message consumes counts the frame header too (N + 4).
    unsigned extent = 0;
    unsigned consumed = 0;
    switch (row->consumed) {
        case Consumed::kSummary: extent = consumed = OV_BGP_RPT_SUMMARY_CONSUMED; break;
        case Consumed::kFour: extent = consumed = 4; break;
        case Consumed::kLength:
            extent = stated;
            consumed = stated + 4;
            break;
        case Consumed::kFrame: extent = static_cast<unsigned>(room); break;
        case Consumed::kTrace: {
            if (room < kTraceTextAt) return 0;
            const uint32_t textLength = Be32At(m, 8);
            if (textLength > room - kTraceTextAt) return 0;
            if (textLength != 0) {
                TraceLine(kTraceDaemon, std::string(reinterpret_cast<const char*>(m + kTraceTextAt), textLength).c_str());
            }
            return static_cast<int>(textLength + kTraceTextAt);
        }
    }
    if (extent > room) return 0;
    if (row->routine != nullptr) {
        // A report never reads past the length it states.
        (this->*row->routine)(m + row->body, extent > row->body ? extent - row->body : 0);
    } else if (row->reported) {
        TraceLine(kTraceDaemon,
            ("BGP::OvOSProtocolHandler: report of type " + std::to_string(type) + " not read here\n").c_str());
    }
    return static_cast<int>(consumed);
}

}  // namespace EBGP
