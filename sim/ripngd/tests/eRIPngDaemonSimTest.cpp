// The RIPng daemon stand-in: frames it cannot read are answered with the
// status that says why, never a crash; each request with its status and
// what it keeps; and, both ways against the library's RIPng handler, the
// handler's trace shows every answer and report the stand-in recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "eEventDataFamily.h"
#include "eFakeDaemon.h"
#include "eFakeFilterDevice.h"
#include "eRIPngDaemonSim.h"
#include "eRIPngProtocol.h"
#include "eRIPngProtocolHandler.h"
#include "ripngFrames.h"
#include "ripngTestSupport.h"
#include "testsupport/eventually.h"
#include "testsupport/temporaryRoot.h"

using EmProto_Sim::ERIPngDaemonSim;
using EmProto_Sim::ReadRipngFrame;
using EmProto_Sim::RipngRequest;
using namespace ripngtest;

namespace ripngd_sim_test {

// A request as the library frames it: both headers, then the payload.
Bytes Request(uint8_t type, uint8_t subtype, const Bytes& payload, uint16_t msgId, uint8_t port = 1)
{
    // ReplyFrame takes the port before the message id, the reverse of this function's own order.
    // It fills in both length fields from the payload, so a test that needs a wrong length has to
    // alter the finished bytes.
    return ReplyFrame(type, subtype, payload, port, msgId);
}

// Eight bytes: id, interval, offset, options and the enabled flag, the 16-bit fields high byte
// first. The offset is fixed at 5, which is why each router line expected from State() reads
// "offset 5".
Bytes RouterPayload(uint16_t id, uint16_t interval, uint8_t options, bool enabled)
{
    Bytes b;
    Put16(b, id);
    Put16(b, interval);
    Put16(b, 5);
    b.push_back(options);
    b.push_back(enabled ? 1 : 0);
    return b;
}

// Router, response mode, a zero byte, metric 1, local id and item take 16 bytes, then comes the
// description. The metric is fixed, so State() shows "metric 1" for an interface made here.
Bytes InterfacePayload(uint16_t router, uint8_t response, uint32_t localId, uint32_t item, const char* description)
{
    Bytes b;
    Put16(b, router);
    b.push_back(response);
    b.push_back(0);
    Put32(b, 1);
    Put32(b, localId);
    Put32(b, item);
    PutText(b, description);
    // Fills the rest of the description field with zeros, so the payload has the one length an
    // interface request may have whatever the text. A text too long for the field would be cut
    // here.
    b.resize(OV_RIPNG_IF_LEN, 0);
    return b;
}

// A payload of 56 bytes with tag 0, metric 1, enabled, step 1 and a next hop of all zeros,
// recorded as "::". Only the first byte of the prefix varies: 0x20 gives 2001::, while 0xff gives
// ff01::, a multicast prefix that the daemon refuses.
Bytes RangePayload(uint32_t index, uint16_t router, uint8_t length, uint8_t firstByte, uint32_t count)
{
    Bytes b;
    Put32(b, index);
    Put16(b, router);
    Put16(b, 0);
    b.push_back(length);
    b.push_back(1);
    b.push_back(1);
    b.push_back(0);
    Bytes first(16, 0);
    first[0] = firstByte;
    first[1] = 0x01;
    b.insert(b.end(), first.begin(), first.end());
    b.insert(b.end(), 16, 0);
    Put32(b, 1);
    Put32(b, count);
    Put32(b, 0);
    return b;
}

// The one status frame an answer holds: verdict, code and detail.
struct Status {
    uint8_t verdict = 0;
    uint16_t msgId = 0;
    uint16_t code = 0;
    Bytes detail;
    // Compares all four members, so a test that expects a Status also checks the echoed message id
    // and every byte of the detail.
    bool operator==(const Status&) const = default;
};

// The payload of a status frame is the message id, the code and then the detail, so 00 65 00 02 is
// message 101 with code 2 and no detail. A frame that is no status gives an all-zero Status, which
// equals no expected one because real verdicts run from 1 to 3.
Status StatusOf(const Bytes& frame)
{
    Frame f;
    Status s;
    // The size test guards the four payload bytes read below.
    if (!ParseFrame(frame, f) || f.type != OV_VD_TYPE_STATUS || f.payload.size() < 4) return s;
    s.verdict = f.subtype;
    s.msgId = static_cast<uint16_t>((f.payload[0] << 8) | f.payload[1]);
    s.code = static_cast<uint16_t>((f.payload[2] << 8) | f.payload[3]);
    s.detail.assign(f.payload.begin() + 4, f.payload.end());
    EXPECT_EQ(f.msgId, s.msgId) << "the reply carries the request's message id in its header too";
    return s;
}

// Every bad frame goes through the reader alone and then through the daemon, and both must agree
// on the status. The broken frames named longer, payloadPast and version are copies of one good
// router request with a single byte changed, so the change alone explains the refusal.
TEST(RipngdStandIn, FramesItCannotReadAreAnsweredWithTheirStatus)
{
    const Bytes router = Request(OV_RIPNG_TYPE_ROUTER, 1, RouterPayload(1, 30, 0, true), 0x1234);
    Bytes longer = router;
    longer[3] += 1;  // the frame header claims a byte that is not there
    Bytes payloadPast = router;
    // The frame header's length stays right here, so only the check of the inner length can catch
    // this one: it claims 9 payload bytes where 8 follow.
    payloadPast[11] += 1;  // the message header's payload length past the data
    Bytes version = router;
    version[4] = 2;
    // Both lengths agree with the 7 bytes that are there. What refuses it is the size a router
    // request must have, not a mismatch between the headers.
    Bytes shortRouter = Request(OV_RIPNG_TYPE_ROUTER, 1, Bytes(7, 0), 0x1234);
    struct Case {
        const char* what;
        Bytes frame;
        uint16_t status;
        // Stays 0 for the two frames that end before the id. The frame of 11 bytes lacks only its
        // last header byte, so its 0x1234 is still read and echoed.
        uint16_t msgId;  // echoed when it could be read
    };
    const Case cases[] = {
        {"nothing at all", {}, OV_VD_ST_BAD_LENGTH, 0},
        {"a frame header only", {8, 1, 0, 8}, OV_VD_ST_BAD_LENGTH, 0},
        {"one byte short of both headers", Bytes(router.begin(), router.begin() + 11), OV_VD_ST_BAD_LENGTH, 0x1234},
        {"a frame length past the data", longer, OV_VD_ST_BAD_LENGTH, 0x1234},
        {"a payload length past the data", payloadPast, OV_VD_ST_BAD_LENGTH, 0x1234},
        {"version 2", version, OV_VD_ST_VERSION, 0x1234},
        {"type 9", Request(9, 1, {}, 7), OV_VD_ST_UNKNOWN_TYPE, 7},
        {"a status: the daemon's own", Request(OV_VD_TYPE_STATUS, 1, {0, 1, 0, 1}, 8), OV_VD_ST_UNKNOWN_TYPE, 8},
        {"a trace: the daemon's own", Request(OV_VD_TYPE_TRACE, 1, Bytes(8, 0), 9), OV_VD_ST_UNKNOWN_TYPE, 9},
        {"control subtype 7", Request(OV_VD_TYPE_CONTROL, 7, {}, 10), OV_VD_ST_UNKNOWN_SUBTYPE, 10},
        {"a statistics report", Request(OV_RIPNG_TYPE_STATISTICS, 4, Bytes(16, 0), 11), OV_VD_ST_UNKNOWN_SUBTYPE, 11},
        {"router subtype 3", Request(OV_RIPNG_TYPE_ROUTER, 3, Bytes(8, 0), 12), OV_VD_ST_UNKNOWN_SUBTYPE, 12},
        {"a router of 7 bytes", shortRouter, OV_VD_ST_BAD_LENGTH, 0x1234},
        {"an open with a payload", Request(OV_VD_TYPE_CONTROL, 1, {0}, 13), OV_VD_ST_BAD_LENGTH, 13},
        {"an interface of 147 bytes", Request(OV_RIPNG_TYPE_INTERFACE, 1, Bytes(147, 0), 14), OV_VD_ST_BAD_LENGTH, 14},
        {"a range of 57 bytes", Request(OV_RIPNG_TYPE_ROUTE_RANGE, 2, Bytes(57, 0), 15), OV_VD_ST_BAD_LENGTH, 15},
    };
    // One daemon takes all the cases, so the single State() check after the loop covers every
    // refusal.
    ERIPngDaemonSim daemon;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RipngRequest request;
        EXPECT_EQ(ReadRipngFrame(c.frame.data(), c.frame.size(), request), c.status);
        // The first case passes size 0 with whatever pointer an empty vector gives, possibly null,
        // so the size has to be looked at before any byte.
        const auto answers = daemon.HandleRipng(c.frame.data(), c.frame.size());
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(StatusOf(answers[0]), (Status{OV_VD_STATUS_ERROR, c.msgId, c.status, {}}));
    }
    EXPECT_TRUE(daemon.State().empty()) << "nothing refused is kept";
    // The unchanged request must be read without complaint. Otherwise the altered copies above
    // could have been refused for a reason they all share.
    RipngRequest request;
    EXPECT_EQ(ReadRipngFrame(router.data(), router.size(), request), 0);
    EXPECT_EQ(request.msgId, 0x1234);
    EXPECT_EQ(request.payload, RouterPayload(1, 30, 0, true));
}

// The cases form one conversation with a single daemon: each relies on what the earlier ones left
// behind, so moving or removing one changes the answers that follow. Among the successes for
// routers, interfaces and ranges, code 1 means added, 2 modified and 3 deleted.
TEST(RipngdStandIn, EachRequestIsAnsweredAndKept)
{
    auto detail16 = [](uint16_t v) { return Bytes{static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}; };
    // The detail of a refused interface: a router, a second 16-bit value, the item and the
    // description. When the item is taken, the first router is the one that holds it: router 2
    // asks for item 4 and the answer names router 1.
    auto ifDetail = [](uint16_t router, uint16_t value, uint32_t n, const char* text) {
        Bytes b;
        Put16(b, router);
        Put16(b, value);
        Put32(b, n);
        PutText(b, text);
        return b;
    };
    // The detail names the range first and its router second, the other way round from the
    // statistics request that causes it.
    Bytes rangeOfTwo;
    Put32(rangeOfTwo, 4);
    Put16(rangeOfTwo, 2);
    Bytes rate;
    Put32(rate, 1000);
    Put32(rate, 10);
    Bytes tooFast;
    Put32(tooFast, 50);
    Put32(tooFast, 10);
    // The warning's detail gives the refused period, 50, followed by the lowest one accepted, 100.
    Bytes warned;
    Put32(warned, 50);
    Put32(warned, ERIPngDaemonSim::kMinimumRatePeriod);
    // The refused prefix comes back whole as the detail. These 16 bytes must match what
    // RangePayload builds from a first byte of 0xff.
    Bytes multicast(16, 0);
    multicast[0] = 0xff;
    multicast[1] = 0x01;
    struct Case {
        const char* what;
        uint8_t type, subtype;
        Bytes payload;
        Status status;  // its msgId filled in below
    };
    // Router 2 is kept although its unknown option earns a warning. That is why the later
    // interface request under router 2 fails over the taken item and not over a missing router,
    // and why router 2 can be deleted once and not twice.
    const std::vector<Case> cases = {
        {"open", 2, 1, {}, {1, 0, 1, {}}},
        {"rate control on", 2, 6, rate, {1, 0, 1, {1}}},
        {"rate control period too small", 2, 6, tooFast, {2, 0, 1, warned}},
        {"an interface before its router", 6, 1, InterfacePayload(1, 0, 1, 4, "eth0"), {3, 0, 1, detail16(1)}},
        {"router 1 added", 5, 1, RouterPayload(1, 30, 1, true), {1, 0, 1, {}}},
        {"router 1 modified", 5, 1, RouterPayload(1, 10, 1, true), {1, 0, 2, {}}},
        {"router 0 cannot be made", 5, 1, RouterPayload(0, 30, 0, true), {3, 0, 2, detail16(0)}},
        {"an unknown option", 5, 1, RouterPayload(2, 30, 0x84, false), {2, 0, 1, {}}},
        {"interface 1 added", 6, 1, InterfacePayload(1, 2, 1, 4, "eth0"), {1, 0, 1, {}}},
        {"interface 1 modified", 6, 1, InterfacePayload(1, 1, 1, 4, "eth0"), {1, 0, 2, {}}},
        {"its item under another router", 6, 1, InterfacePayload(2, 0, 2, 4, "eth0"), {3, 0, 3, ifDetail(1, 2, 4, "eth0")}},
        {"response mode code 3", 6, 1, InterfacePayload(1, 3, 3, 5, "eth1"), {3, 0, 4, ifDetail(1, 0, 5, "eth1")}},
        {"deleting an unknown interface", 6, 2, InterfacePayload(1, 0, 9, 6, "eth9"), {3, 0, 2, ifDetail(1, 0, 6, "eth9")}},
        {"range 4 added", 7, 1, RangePayload(4, 1, 64, 0x20, 10), {1, 0, 1, {}}},
        {"range 4 modified", 7, 1, RangePayload(4, 1, 64, 0x20, 20), {1, 0, 2, {}}},
        {"prefix length 129", 7, 1, RangePayload(5, 1, 129, 0x20, 1), {3, 0, 3, {129}}},
        {"a multicast first prefix", 7, 1, RangePayload(5, 1, 16, 0xff, 1), {3, 0, 4, multicast}},
        {"a range of router 9", 7, 1, RangePayload(6, 9, 64, 0x20, 1), {3, 0, 1, detail16(9)}},
        {"deleting range 5 of router 1", 7, 2, RangePayload(5, 1, 64, 0x20, 1), {3, 0, 2, [] {
                                                                                     // Range 5 was sent twice above and refused both
                                                                                     // times, for its prefix length and for its multicast
                                                                                     // prefix. Being told that it is unknown shows that
                                                                                     // neither attempt left anything behind.
                                                                                     Bytes b;
                                                                                     Put32(b, 5);
                                                                                     Put16(b, 1);
                                                                                     return b;
                                                                                 }()}},
        {"statistics of range 4", 4, 3, [] {
             // A statistics request for a range holds the router, 16 zero bits and the range's
             // local id.
             Bytes b;
             Put16(b, 1);
             Put16(b, 0);
             Put32(b, 4);
             return b;
         }(), {1, 0, 1, {}}},
        {"statistics of range 4 under router 2", 4, 3, [] {
             // Router 2 and range 4 both exist at this point, but the range belongs to router 1.
             // Local ids count within their router, so the pair is unknown.
             Bytes b;
             Put16(b, 2);
             Put16(b, 0);
             Put32(b, 4);
             return b;
         }(), {3, 0, 2, rangeOfTwo}},
        {"router 2 deleted", 5, 2, RouterPayload(2, 30, 0, false), {1, 0, 3, {}}},
        {"router 2 again", 5, 2, RouterPayload(2, 30, 0, false), {3, 0, 1, detail16(2)}},
    };
    ERIPngDaemonSim daemon;
    uint16_t msgId = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The id is raised before use, so the case at index i carries 101 + i: record[1] below is
        // message 102 and record[13] is message 114.
        const Bytes frame = Request(c.type, c.subtype, c.payload, ++msgId);
        const auto answers = daemon.HandleRipng(frame.data(), frame.size());
        // A statistics request that succeeds is answered with a report after its status, so more
        // than one frame is allowed. Only the first, the status, is compared.
        ASSERT_FALSE(answers.empty());
        Status wanted = c.status;
        wanted.msgId = msgId;
        EXPECT_EQ(StatusOf(answers[0]), wanted);
    }
    // The modified values are the ones kept: interval 10 instead of 30, response 1 instead of 2
    // and count 20 instead of 10. Nothing of router 2 or of a refused request shows up.
    EXPECT_EQ(daemon.State(), (std::vector<std::string>{
                                  "port 1 router 1 interval 10 offset 5 options 0x1 enabled 1",
                                  "port 1 router 1 interface 1 item 4 metric 1 response 1",
                                  "port 1 router 1 range 4 2001::/64 count 20 metric 1 enabled 1",
                              }));
    const auto record = daemon.Record();
    // Refused requests are recorded too, one line each, which lets the index of a case serve as
    // the index of its line.
    ASSERT_EQ(record.size(), cases.size());
    EXPECT_EQ(record[1], "port 1 msg 102 control rate control 1000 10 -> 1/1, on");
    EXPECT_EQ(record[13], "port 1 msg 114 router 1 range 4 set: 2001::/64 count 10 step 1 tag 0 metric 1 next-hop :: "
                          "enabled 1 -> 1/1");

    // The update timer counts an advertisement of every enabled range of an
    // enabled router, and the statistics request reports it.
    const auto fired = daemon.UpdateTimerFired(2500);
    // One frame per port with an enabled router, and this daemon has heard from port 1 alone.
    ASSERT_EQ(fired.size(), 1u);
    Frame trace;
    ASSERT_TRUE(ParseFrame(fired[0], trace));
    EXPECT_EQ(trace.type, OV_VD_TYPE_TRACE);
    EXPECT_EQ(trace.subtype, OV_VD_TRACE_CODE);
    EXPECT_EQ(trace.payload, (Bytes{0, 0, 0, 5, 0, 0, 0, 2, 0, 1})) << "announce, code 1";
    Bytes which;
    Put16(which, 1);
    Put16(which, 0);
    Put32(which, 4);
    const Bytes request = Request(4, 3, which, 200);
    const auto answers = daemon.HandleRipng(request.data(), request.size());
    // The status comes first and the report follows it.
    ASSERT_EQ(answers.size(), 2u);
    Frame report;
    ASSERT_TRUE(ParseFrame(answers[1], report));
    EXPECT_EQ(report.subtype, OV_RIPNG_STATS_ROUTE_RANGE);
    // After the router and the range id comes 1, the single update round so far. The last two
    // numbers are the daemon's clock at that round split into seconds and milliseconds: 2500 gives
    // 2 and 0x1f4, which is 500.
    EXPECT_EQ(report.payload, (Bytes{0, 1, 0, 0, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 1,
                                     0xf4}));

    // A closed link drops every router.
    daemon.Dropped();
    EXPECT_TRUE(daemon.State().empty());
}

// The handler of port 5 against the stand-in listening on a free port.
struct RipngdBothWays : ::testing::Test {
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-ripngd"};
    EFakeFilterDevice filters;
    EmProto_Sim::EFakeDaemon link;
    ERIPngDaemonSim daemon;
    std::unique_ptr<TracedPort> port;

    void SetUp() override
    {
        // The scripts go under the temporary root, so the test leaves the machine's own daemon
        // folders alone.
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(temporary.Path(), ERIPngProtocolHandler::kDaemonName));
        filters.SetPresent(true);
        // The daemon is wired in before the link listens, so no frame can arrive while there is
        // nobody to answer it.
        daemon.Serve(link);
        // Port 0 lets the system pick a free port, which keeps test runs from colliding. The
        // number it picked is then given to the handler class.
        const int tcp = link.Listen(0);
        ASSERT_GT(tcp, 0);
        ERIPngProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
        port = std::make_unique<TracedPort>(5);
    }
    void TearDown() override
    {
        // The port goes first, while the address it used still stands. The address is static and
        // outlives this test, so it is put back for whichever test runs next.
        port.reset();
        ERIPngProtocolHandler::SetDaemonAddress(ERIPngProtocolHandler::kDaemonHost, ERIPngProtocolHandler::kDaemonPort);
    }
    bool Traced(const std::string& text)
    {
        // Answers cross a real socket and arrive some time later, so the lines are fetched afresh
        // on each try. A match anywhere within a line is enough, unlike in Recorded, which wants
        // the whole line.
        return testsupport::Eventually([&] {
            const auto lines = port->Lines();
            return std::any_of(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.find(text) != std::string::npos; });
        });
    }
    bool Recorded(const std::string& text)
    {
        return testsupport::Eventually([&] {
            const auto lines = daemon.Record();
            return std::find(lines.begin(), lines.end(), text) != lines.end();
        });
    }
};

TEST_F(RipngdBothWays, TheHandlersTraceShowsEveryAnswerAndReport)
{
    // Everything is configured before the handler exists, so Start() has the complete set to send,
    // including two entries the daemon must refuse: the multicast range and the second use of item
    // 4.
    ERIPngServer& server = *GetRIPngServer(port->port.GetProtocolServer());
    server.SetEnabled(true);
    server.SetRateControl(1000, 10);
    server.AddRouter(Router(100));
    server.AddRouter(Router(200));
    server.GetRouter(1)->AddInterface(Interface(4));
    server.GetRouter(1)->AddRouteRange(Range("2001:db8:aa::", 64, 10));
    server.GetRouter(1)->AddRouteRange(Range("ff0e::", 16, 1));
    // The same item of the interface table as router 1's.
    server.GetRouter(2)->AddInterface(Interface(4));
    ERIPngProtocolHandler handler(&port->port);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    for (const char* line : {"Router successfully added\n", "Interface successfully added\n",
                             "RouteRange successfully added\n", "Rate Control Turned On\n",
                             "ERROR!!! Invalid first prefix ff0e:: Route Range being ignored!!!\n",
                             "Interface :4 has already been assigned to Router ID 1\n"}) {
        EXPECT_TRUE(Traced(line)) << line;
    }
    // The routers appear under their local ids 1 and 2, not as 100 and 200. The ff0e:: range and
    // router 2's interface are missing because both were refused.
    EXPECT_EQ(daemon.State(), (std::vector<std::string>{
                                  "port 5 router 1 interval 30 offset 5 options 0x0 enabled 1",
                                  "port 5 router 2 interval 30 offset 5 options 0x0 enabled 1",
                                  "port 5 router 1 interface 1 item 4 metric 1 response 0",
                                  "port 5 router 1 range 1 2001:db8:aa::/64 count 10 metric 1 enabled 1",
                              }));

    // The update timer: the handler asks for both statistics, the stand-in
    // reports them and the handler traces what the record says it sent.
    for (const auto& frame : daemon.UpdateTimerFired(1000)) ASSERT_TRUE(link.SendRaw(frame));
    EXPECT_TRUE(Traced("Update Timer Fired\n"));
    EXPECT_TRUE(Traced("Stat request successful\n"));
    // The record line goes on with the counters after this text. They depend on all the traffic so
    // far, so the test takes them from the record instead of fixing numbers.
    const std::string reported = "statistics frames -> 1/1, 4/4 ";
    std::string tabbed;
    ASSERT_TRUE(testsupport::Eventually([&] {
        for (const std::string& line : daemon.Record()) {
            const std::size_t at = line.find(reported);
            if (at == std::string::npos) continue;
            // Cleared for each match, so the latest report wins and nothing is joined from two
            // lines. Every space becomes three tabs, the spacing the handler puts between its
            // columns.
            tabbed.clear();
            for (char c : line.substr(at + reported.size())) tabbed += c == ' ' ? std::string("\t\t\t") : std::string(1, c);
        }
        return !tabbed.empty();
    }));
    // Compared character by character, spelling and tabs included, with what the handler traces.
    EXPECT_TRUE(Traced("Frame/Byte Count Statistics\nFrames Received\tBytes Received\tFrames Trasmitted\tBytes "
                       "Transmitted\n\t" + tabbed + "\n"));
    // Both counts are zero because the daemon neither sends nor receives routes.
    EXPECT_TRUE(Traced("Route Statistics\nRoutes Received\tRoutes Trasmitted\n\t0\t\t\t0\n"));

    // A configuration change goes through too; the port's detach empties it.
    EXPECT_EQ(port->Count("Router successfully deleted\n"), 0);
    // The 2 is the subtype for deleting, the same one the table of the previous test uses for
    // routers.
    handler.GetMessageHandler()->Router(*server.GetRouter(2), 2);
    EXPECT_TRUE(Traced("Router successfully deleted\n"));
    // The id field has 16 bits while the handler's counter may run past them, hence the mask:
    // 65537 would be recorded as 1. The counter has to be read before another message is numbered.
    EXPECT_TRUE(Recorded("port 5 msg " + std::to_string(ERIPngMessageHandler::MessagesNumbered() & 0xFFFF) +
                         " router 2 delete -> 1/3"));
    handler.Stop();
    EXPECT_TRUE(Recorded("port 5 detach"));
    EXPECT_TRUE(Recorded("link closed: every router dropped")) << "the last port gone, the link closes";
    // State() is read once, without waiting, so it must come after the waits for the detach and
    // for the closed link.
    EXPECT_TRUE(daemon.State().empty());
}

}  // namespace ripngd_sim_test
