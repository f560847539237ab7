// What ripngd sends for a port and what the trace channel then shows:
// status replies to each kind of request, trace reports of every category,
// statistics reports, and frames that are dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eRIPngMessageHandler.h"
#include "eRIPngProtocolHandler.h"
#include "ripngFrames.h"
#include "ripngTestSupport.h"

using namespace ripngtest;

namespace ripng_reports_test {

using Lines = std::vector<std::string>;
const char* const kTraceFailure = "Trace Message Handler FAILURE!!!\n";
const char* const kStatsFailure = "Statistics Message Handler FAILURE!!!\n";
const char* const kStatusError = "Error Handling Status Message\n";

struct Reports : ::testing::Test {
    TracedPort traced{1};
    ERIPngProtocolHandler handler{&traced.port};
    RecordingLink link;
    ERIPngMessageHandler messages{&handler, &link};

    // Hands the daemon's frame to the message handler; the lines traced.
    Lines Receive(const Bytes& frame)
    {
        traced.Take();
        EXPECT_EQ(messages.HandleDaemonMessage(OV_APP_RIPNG, frame.data(), frame.size(), OV_FRAME_HDR_LEN), 0);
        return traced.Take();
    }
    // A request of the type and subtype, pending; its message ID.
    uint16_t Request(uint8_t type, uint8_t subtype)
    {
        const uint32_t id = messages.Transmit(type, subtype, Bytes(8, 0));
        EXPECT_NE(id, 0u);
        return static_cast<uint16_t>(id);
    }
    static Bytes Status(uint16_t msgId, uint16_t code, const Bytes& detail)
    {
        Bytes payload;
        Put16(payload, msgId);
        Put16(payload, code);
        payload.insert(payload.end(), detail.begin(), detail.end());
        return payload;
    }
};

Bytes InterfaceDetail(uint16_t router, uint16_t value, uint32_t number, const char* name, bool terminated = true)
{
    Bytes d;
    Put16(d, router);
    Put16(d, value);
    Put32(d, number);
    PutText(d, name, terminated);
    return d;
}

Bytes IndexRouter(uint32_t index, uint16_t router)
{
    Bytes d;
    Put32(d, index);
    Put16(d, router);
    return d;
}

TEST_F(Reports, StatusRepliesByRequest)
{
    struct Case {
        const char* what;
        uint8_t type;
        uint8_t subtype;
        uint8_t reply;
        uint16_t status;
        Bytes detail;
        Lines lines;
    };
    const Bytes prefix = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
    const Case cases[] = {
        {"open accepted", 2, 1, 1, 1, {}, {}},
        {"open, another status", 2, 1, 1, 2, {}, {kStatusError}},
        {"open warned", 2, 1, 2, 1, {}, {kStatusError}},
        {"open refused", 2, 1, 3, 1, {}, {kStatusError}},
        {"rate on", 2, 6, 1, 1, {1}, {"Rate Control Turned On\n"}},
        {"rate off", 2, 6, 1, 1, {0}, {"Rate Control Turned Off\n"}},
        {"rate, no detail", 2, 6, 1, 1, {}, {}},
        {"rate period", 2, 6, 2, 1, {0, 0, 0, 50, 0, 0, 0, 100},
         {"Rate Control Turned Off, Time Period of 50 is too small. Miniumum allowed 100\n"}},
        {"rate period cut short", 2, 6, 2, 1, {0, 0, 0, 50},
         {"RIPng status detail shorter than its fields, dropped\n"}},
        {"stat ok", 4, 1, 1, 1, {}, {"Stat request successful\n"}},
        {"stat other", 4, 1, 1, 4, {}, {}},
        {"stat router", 4, 3, 3, 1, {0, 9}, {"Unknow Router ID -> 9\n"}},
        {"stat range", 4, 3, 3, 2, IndexRouter(4, 9), {"Unknown Route Range Index 4 for Router Id 9\n"}},
        {"stat warned", 4, 3, 2, 1, {}, {kStatusError}},
        {"router added", 5, 1, 1, 1, {}, {"Router successfully added\n"}},
        {"router modified", 5, 1, 1, 2, {7}, {"Router successfully modified\n"}},
        {"router deleted", 5, 2, 1, 3, {}, {"Router successfully deleted\n"}},
        {"router, status 4", 5, 1, 1, 4, {}, {kStatusError}},
        {"router option", 5, 1, 2, 1, {}, {"Router option unknown\n"}},
        {"router unknown", 5, 1, 3, 1, {0x01, 0x02}, {"Unknow Router ID -> 258\n"}},
        {"router not made", 5, 1, 3, 2, {0, 7}, {"Error Creating Router ID -> 7\n"}},
        {"router unknown, no detail", 5, 1, 3, 1, {}, {}},
        {"router unknown, cut short", 5, 1, 3, 1, {5}, {"RIPng status detail shorter than its fields, dropped\n"}},
        {"router, error 3", 5, 1, 3, 3, {}, {kStatusError}},
        {"interface added", 6, 1, 1, 1, {}, {"Interface successfully added\n"}},
        {"interface deleted", 6, 2, 1, 3, {}, {"Interface successfully deleted\n"}},
        {"interface router", 6, 1, 3, 1, {0, 3}, {"Unknow Router ID -> 3\n"}},
        {"interface unknown", 6, 1, 3, 2, InterfaceDetail(3, 0, 2, "eth1"),
         {"Unknown interface eth1:2 for Router ID 3\n"}},
        {"interface taken", 6, 1, 3, 3, InterfaceDetail(3, 1, 2, "eth1"),
         {"Interface eth1:2 has already been assigned to Router ID 3\n"}},
        {"interface mode", 6, 1, 3, 4, InterfaceDetail(3, 0, 2, "eth1"),
         {"Invalid Response Mode over interface eth1:2 for Router ID 3\n"}},
        {"interface name not ended", 6, 1, 3, 4, InterfaceDetail(3, 0, 2, "eth1", false),
         {"RIPng status detail shorter than its fields, dropped\n"}},
        {"interface warned", 6, 1, 2, 1, {}, {kStatusError}},
        {"range added", 7, 1, 1, 1, {}, {"RouteRange successfully added\n"}},
        {"range modified", 7, 1, 1, 2, {}, {"RouteRange successfully modified\n"}},
        {"range router", 7, 1, 3, 1, {0, 2}, {"Unknow Router ID -> 2\n"}},
        {"range index", 7, 1, 3, 2, IndexRouter(6, 2), {"Unknown Route Range Index 6 for Router Id 2\n"}},
        {"range length", 7, 1, 3, 3, {129}, {"Invalid Prefix Length 129\n"}},
        {"range prefix", 7, 1, 3, 4, prefix,
         {"ERROR!!! Invalid first prefix 2001:db8::1 Route Range being ignored!!!\n"}},
        {"range, error 5", 7, 1, 3, 5, {}, {kStatusError}},
        // A status keeps no record: nothing answers it.
        {"a status request", 1, 1, 1, 1, {}, {"Couldn't find msg_id in msg_queue\n"}},
        {"a trace request", 3, 1, 1, 1, {}, {kStatusError}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint16_t id = Request(c.type, c.subtype);
        EXPECT_EQ(Receive(ReplyFrame(OV_VD_TYPE_STATUS, c.reply, Status(id, c.status, c.detail))), c.lines);
        ERIPngMessageHandler::Pending record;
        EXPECT_FALSE(messages.FindPending(id, record)) << "answered or failed, the record is gone";
    }
}

// Six status codes any request may get: each says its text and answers it.
TEST_F(Reports, GenericStatusCodes)
{
    const std::pair<uint16_t, const char*> codes[] = {
        {0x8001, "Unknown Message Type\n"}, {0x8002, "Message handler not present\n"},
        {0x8003, "Erroneous message length\n"}, {0x8004, "No response recieved\n"},
        {0x8005, "Version mismatch error\n"}, {0x8006, "Unknown message subtype\n"},
    };
    const uint8_t types[] = {2, 4, 5, 6, 7};
    for (auto [code, text] : codes) {
        for (uint8_t type : types) {
            const uint16_t id = Request(type, 1);
            EXPECT_EQ(Receive(ReplyFrame(OV_VD_TYPE_STATUS, 3, Status(id, code, {1, 2, 3}))), Lines{text});
            EXPECT_EQ(Receive(ReplyFrame(OV_VD_TYPE_STATUS, 3, Status(id, code, {}))),
                      Lines{"Couldn't find msg_id in msg_queue\n"})
                << "answered once";
        }
    }
}

TEST_F(Reports, StatusFramesThatNameNothing)
{
    EXPECT_EQ(Receive(ReplyFrame(OV_VD_TYPE_STATUS, 1, Status(0xFFFE, 1, {}))),
              Lines{"Couldn't find msg_id in msg_queue\n"});
    EXPECT_EQ(Receive(ReplyFrame(OV_VD_TYPE_STATUS, 1, {})), Lines{});
    EXPECT_EQ(Receive(ReplyFrame(OV_VD_TYPE_STATUS, 1, {0, 1, 0})),
              Lines{"RIPng status reply shorter than its message id and status, dropped\n"});
}

Bytes TraceText(uint32_t category, const std::string& text, uint32_t length)
{
    Bytes p;
    Put32(p, category);
    Put32(p, length);
    p.insert(p.end(), text.begin(), text.end());
    return p;
}

Bytes TraceCode(uint32_t category, uint16_t code, const std::string& text)
{
    Bytes p;
    Put32(p, category);
    Put32(p, static_cast<uint32_t>(text.size() + 2));
    Put16(p, code);
    p.insert(p.end(), text.begin(), text.end());
    return p;
}

TEST_F(Reports, TraceReportsOfEveryCategory)
{
    struct Case {
        const char* what;
        uint8_t subtype;
        Bytes payload;
        Lines lines;
    };
    const std::string nul("ab\0cd", 5);
    const Case cases[] = {
        {"critical text", 1, TraceText(1, "x", 1), {"Newly defined or unhandled Critical Msg!!!\n", kTraceFailure}},
        {"error text", 1, TraceText(2, "boom", 4), {"boom\n"}},
        {"alert text", 1, TraceText(3, "x", 1), {"Newly defined or unhandled Alert Msg!!!\n", kTraceFailure}},
        {"warning text", 1, TraceText(4, "careful", 7), {"careful\n"}},
        {"announce text", 1, TraceText(5, "note", 4), {"note\n"}},
        {"info text", 1, TraceText(6, "info", 4), {"info\n"}},
        {"debug text", 1, TraceText(7, "dbg", 3), {"dbg\n"}},
        {"quiet text", 1, TraceText(8, "x", 1), {}},
        {"no category", 1, TraceText(0, "x", 1), {kTraceFailure}},
        {"category 9", 1, TraceText(9, "x", 1), {kTraceFailure}},
        {"empty text", 1, TraceText(2, "", 0), {}},
        {"a text ended inside", 1, TraceText(2, nul, 5), {"ab\n"}},
        {"a text longer than the frame", 1, TraceText(2, "abc", 9),
         {"RIPng trace report longer than the payload received, dropped\n", kTraceFailure}},
        {"critical code text", 2, TraceCode(1, 5, "x"),
         {"Newly defined or unhandled Critical Trace Code!!!\n", kTraceFailure}},
        {"error code 11", 2, TraceCode(2, 11, "err"), {"err\n"}},
        {"error code 12", 2, TraceCode(2, 12, "err"), {"Newly defined or unhandled Error Trace Code\n", kTraceFailure}},
        {"alert code", 2, TraceCode(3, 1, "x"), {"Newly defined or unhandled Alert Trace Code!!!\n", kTraceFailure}},
        {"warning code 3", 2, TraceCode(4, 3, "w"), {"w\n"}},
        {"warning code 4", 2, TraceCode(4, 4, "w"), {"Newly defined or unhandled Warning Trace Code\n", kTraceFailure}},
        {"announce code 6", 2, TraceCode(5, 6, "a"), {"a\n"}},
        {"announce code 2", 2, TraceCode(5, 2, "a"), {"Unknown Announce Trace Code\n", kTraceFailure}},
        {"received", 2, TraceCode(6, 1, "pkt"), {"Received: pkt\n"}},
        {"sent", 2, TraceCode(6, 2, "pkt"), {"Sent: pkt\n"}},
        {"info code 3", 2, TraceCode(6, 3, "pkt"), {"Newly defined of unhandled Info Trace Code\n", kTraceFailure}},
        {"debug code 1", 2, TraceCode(7, 1, "d"), {"d\n"}},
        {"debug code 7", 2, TraceCode(7, 7, "d"), {"Newly defined or unhandled Debug Trace Code\n", kTraceFailure}},
        {"quiet code", 2, TraceCode(8, 99, "d"), {}},
        {"code text shorter than its code", 2, TraceText(2, "", 1),
         {"RIPng trace report longer than the payload received, dropped\n", kTraceFailure}},
        {"data socket", 3, TraceCode(1, 1, ""), {"!!! FAILED TO OPEN DATA SOCKET !!!\n"}},
        {"kestos", 3, TraceCode(1, 2, ""), {"!!! FAILED TO OPEN CONNECTION WITH KESTOS !!!"}},
        {"critical code 3", 3, TraceCode(1, 3, ""),
         {"Newly defined or unhandled Critical Trace Code\n", kTraceFailure}},
        {"error code", 3, TraceCode(2, 1, ""), {"Newly defined or unhandled Error Trace Code!!!\n", kTraceFailure}},
        {"alert code only", 3, TraceCode(3, 1, ""),
         {"Newly defined or unhandled Alert Trace Code!!!\n", kTraceFailure}},
        {"warning code only", 3, TraceCode(4, 1, ""),
         {"Newly defined or unhandled Warning Trace Code!!!\n", kTraceFailure}},
        {"update sent", 3, TraceCode(5, 2, ""), {"Update Send Triggered\n"}},
        {"announce code 3", 3, TraceCode(5, 3, ""),
         {"Newly defined or unhandled Announce Trace Code!!!\n", kTraceFailure}},
        {"info code only", 3, TraceCode(6, 1, ""), {"Newly defined or unhandled Info Trace Code!!!\n", kTraceFailure}},
        {"debug code only", 3, TraceCode(7, 1, ""), {"Newly defined or unhandled Debug Trace Code\n", kTraceFailure}},
        {"quiet code only", 3, TraceCode(8, 1, ""), {}},
        {"code cut short", 3, Bytes{0, 0, 0, 5, 0, 0, 0, 2, 0},
         {"RIPng trace report longer than the payload received, dropped\n", kTraceFailure}},
        {"subtype 4", 4, TraceCode(2, 1, "x"), {kTraceFailure}},
        {"empty", 1, {}, {kTraceFailure}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Receive(ReplyFrame(OV_VD_TYPE_TRACE, c.subtype, c.payload)), c.lines);
    }
    EXPECT_TRUE(link.frames.empty()) << "only the update timer sends";
}

// The update timer's report asks for both statistics, whose replies are
// traced again; without a channel nobody would read them.
TEST_F(Reports, UpdateTimerAsksForStatistics)
{
    EXPECT_EQ(Receive(ReplyFrame(OV_VD_TYPE_TRACE, 3, TraceCode(5, 1, ""))), Lines{"Update Timer Fired\n"});
    ASSERT_EQ(link.frames.size(), 2u);
    Frame frames[2];
    ASSERT_TRUE(ParseFrame(link.frames[0], frames[0]));
    ASSERT_TRUE(ParseFrame(link.frames[1], frames[1]));
    EXPECT_EQ(frames[0].type * 10 + frames[0].subtype, 41);
    EXPECT_EQ(frames[1].type * 10 + frames[1].subtype, 42);

    ERIPngProtocolHandler bare(nullptr);
    ERIPngMessageHandler quiet(&bare, &link);
    link.frames.clear();
    const Bytes frame = ReplyFrame(OV_VD_TYPE_TRACE, 3, TraceCode(5, 1, ""));
    quiet.HandleDaemonMessage(OV_APP_RIPNG, frame.data(), frame.size(), OV_FRAME_HDR_LEN);
    EXPECT_TRUE(link.frames.empty());
}

TEST_F(Reports, StatisticsReports)
{
    Bytes frames;
    for (uint32_t v : {1u, 2u, 3u, 4u}) Put32(frames, v);
    Bytes routes;
    Put32(routes, 7);
    Put32(routes, 8);
    Bytes range;
    Put16(range, 3);
    Put16(range, 0xFFFF);
    for (uint32_t v : {4u, 10u, 5u, 2500u, 123456789u, 999u}) Put32(range, v);
    struct Case {
        const char* what;
        uint8_t subtype;
        Bytes payload;
        Lines lines;
    };
    const Case cases[] = {
        {"frames", 4, frames,
         {"Frame/Byte Count Statistics\nFrames Received\tBytes Received\tFrames Trasmitted\tBytes Transmitted\n"
          "\t1\t\t\t2\t\t\t3\t\t\t4\n"}},
        {"routes", 5, routes, {"Route Statistics\nRoutes Received\tRoutes Trasmitted\n\t7\t\t\t8\n"}},
        // Thousandths are added whole (2500 adds 2), then printed as a float.
        {"range", 6, range,
         {"Route Range Statistics\nRouter\tRoute Range\tAdvertisement Count\tAverage Time\tLast Advertisement Time\n"
          "3\t\t4\t\t10\t\t7\t\t1.23457e+08\n"}},
        {"cut short", 6, Bytes(range.begin(), range.end() - 1),
         {"RIPng statistics report shorter than its counts, dropped\n", kStatsFailure}},
        {"a request subtype", 1, frames, {kStatsFailure}},
        {"subtype 7", 7, frames, {kStatsFailure}},
        {"empty", 4, {}, {kStatsFailure}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Receive(ReplyFrame(OV_RIPNG_TYPE_STATISTICS, c.subtype, c.payload)), c.lines);
    }
}

TEST_F(Reports, FramesOfOtherKindsAndShortFrames)
{
    EXPECT_EQ(Receive(ReplyFrame(9, 1, {1, 2, 3})),
              Lines{"Handler Not Implemented, Shouldn't be recieving these types of messages from ripngd\n"});
    for (uint8_t type : {2, 5, 6, 7}) {
        EXPECT_EQ(Receive(ReplyFrame(type, 1, {})),
                  Lines{"Handler Not Implemented, Shouldn't be recieving these types of messages from ripngd\n"});
    }
    // Another application's frame is not RIPng's to read.
    const Bytes other = ReplyFrame(OV_VD_TYPE_TRACE, 1, TraceText(2, "boom", 4));
    traced.Take();
    EXPECT_EQ(messages.HandleDaemonMessage(OV_APP_LINK_OAM, other.data(), other.size(), OV_FRAME_HDR_LEN), 0);
    EXPECT_TRUE(traced.Take().empty());
    // Headers cut short, a payload length past the frame, an offset past it.
    const Bytes whole = ReplyFrame(OV_VD_TYPE_TRACE, 1, TraceText(2, "boom", 4));
    Bytes cut(whole.begin(), whole.begin() + 10);
    EXPECT_EQ(Receive(cut), Lines{"RIPng frame shorter than its headers, dropped\n"});
    Bytes longer = whole;
    longer[OV_FRAME_HDR_LEN + OV_VD_HDR_LENGTH + 1] = static_cast<uint8_t>(whole.size());
    EXPECT_EQ(Receive(longer), Lines{"RIPng frame shorter than its payload length, dropped\n"});
    traced.Take();
    messages.HandleDaemonMessage(OV_APP_RIPNG, whole.data(), whole.size(), -1);
    messages.HandleDaemonMessage(OV_APP_RIPNG, whole.data(), whole.size(), static_cast<int>(whole.size()));
    EXPECT_EQ(traced.Take(), (Lines{"RIPng frame shorter than its headers, dropped\n",
                                    "RIPng frame shorter than its headers, dropped\n"}));
    // A payload the header states shorter than what follows is read as stated.
    Bytes shorter = ReplyFrame(OV_VD_TYPE_TRACE, 1, TraceText(2, "boom", 4));
    shorter.push_back('!');
    EXPECT_EQ(Receive(shorter), Lines{"boom\n"});
}

}  // namespace ripng_reports_test
