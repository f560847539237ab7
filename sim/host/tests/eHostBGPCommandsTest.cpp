// BGP's commands of --serve and how the host stand-in shows the handler's
// answers: `summary` and `routes` are the client messages the handler
// reads (10/3 and 19/6); a neighbour's statistics list (6/3) and a route
// report (5/5), as the BGP handler builds them from the daemon's reports,
// shown by name and as prefixes; words the commands do not take.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eBGPOvOSReports.h"
#include "eHostCommands.h"
#include "eHostProtocols.h"
#include "eHostTestReading.h"
#include "eProtocolMessage.h"
#include "eStatId.h"
#include "ov_wire_bgp.h"

using namespace EmProto_SimHost;

namespace {

using Lines = std::vector<std::string>;

EmProto_eHal::EmProto_EProtocolMessage Request(const std::string& verb, const Words& words)
{
    const EHostCommand* command = FindHostCommand("BGP", verb);
    EXPECT_NE(command, nullptr) << verb;
    std::vector<EHostStep> steps;
    if (command == nullptr) return {};
    EXPECT_EQ(command->run({"BGP", {}}, words, steps), "");
    EXPECT_EQ(steps.size(), 1u);
    if (steps.size() != 1) return {};
    const EmProto_eHal::EmProto_EMessage message = hosttest::Envelope(steps[0].message);
    EXPECT_EQ(message.GetType(), EmProto_eHal::EmProto_EMessage::kProtocol);
    return hosttest::ReadBack<EmProto_eHal::EmProto_EProtocolMessage>(message.GetData());
}

EmProto_EArchive Loading(const EmProto_EBlob& data)
{
    EmProto_EArchive ar;
    ar.SetBuffer(data, false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    return ar;
}

void Put32(std::vector<uint8_t>& b, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

Lines Shown(const EmProto_eHal::EmProto_EOutgoingMessage& reply)
{
    const EmProto_EBlob blob = ObjectArchive(reply);
    const Bytes bytes(blob.GetData(), blob.GetData() + blob.GetSize());
    Lines lines;
    EXPECT_TRUE(FindHostProtocol("BGP")->replyLines(bytes, lines));
    return lines;
}

bool Has(const Lines& lines, const std::string& line)
{
    for (const std::string& l : lines) {
        if (l == line) return true;
    }
    return false;
}

}  // namespace

TEST(HostBGPCommands, SummaryAndRoutesAreTheClientMessagesTheHandlerReads)
{
    EmProto_eHal::EmProto_EProtocolMessage summary = Request("summary", {"10.0.0.2", "10.0.1.2"});
    EXPECT_EQ(summary.GetType(), 10u);
    EXPECT_EQ(summary.GetSubType(), 3u);
    EXPECT_EQ(summary.GetProtocolName().GetName(), "BGP");
    std::vector<EmProto_EStatIdCouple> couples;
    EmProto_EArchive ar = Loading(summary.GetData());
    ar >> couples;
    ASSERT_EQ(couples.size(), 2u);
    EXPECT_EQ(couples[0].id.ToString(), "BGP:10.0.0.2");
    EXPECT_EQ(couples[1].id.ToString(), "BGP:10.0.1.2");
    EXPECT_EQ(couples[0].statIds.size(), 71u) << "every neighbour statistic";

    EmProto_eHal::EmProto_EProtocolMessage routes = Request("routes", {"3.2", "1.1", "2.1"});
    EXPECT_EQ(routes.GetType(), 19u);
    EXPECT_EQ(routes.GetSubType(), 6u);
    EmProto_EArchive r = Loading(routes.GetData());
    EmProto_EComponentId path;
    std::vector<EmProto_eHal::EmProto_ConfigAddressFamilyId> families;
    r >> path >> families;
    EXPECT_EQ(path.ToString(), "3.2");
    ASSERT_EQ(families.size(), 2u);
    EXPECT_EQ(families[0].GetAfi(), 1);
    EXPECT_EQ(families[0].GetSafi(), 1);
    EXPECT_EQ(families[1].GetAfi(), 2);
    // No family named: the daemon is asked for all of them.
    EmProto_EArchive all = Loading(Request("routes", {"3.1"}).GetData());
    all >> path >> families;
    EXPECT_EQ(path.ToString(), "3.1");
    EXPECT_TRUE(families.empty());
}

TEST(HostBGPCommands, WordsTheCommandsDoNotTakeAreRefused)
{
    struct Case {
        const char* verb;
        Words words;
        const char* reason;
    };
    const Case cases[] = {
        {"summary", {}, "summary takes NAME..."},
        {"routes", {}, "routes takes PATH [AFI.SAFI...]"},
        {"routes", {"three"}, "routes takes PATH [AFI.SAFI...]"},
        {"routes", {"3.1", "1"}, "routes takes PATH [AFI.SAFI...]"},
        {"routes", {"3.1", "1.256"}, "routes takes PATH [AFI.SAFI...]"},
    };
    for (const Case& c : cases) {
        std::vector<EHostStep> steps;
        const std::string refused = FindHostCommand("BGP", c.verb)->run({"BGP", {}}, c.words, steps);
        EXPECT_EQ(refused.rfind(c.reason, 0), 0u) << c.verb << ": " << refused;
        EXPECT_TRUE(steps.empty());
    }
}

// The statistics list the handler makes of a summary record: a line a
// statistic by its name; the peer state by its name; "Active On" set only
// when the peer is active.
TEST(HostBGPReplies, ANeighboursStatisticsAreShownByName)
{
    for (const uint32_t active : {1u, 0u}) {
        std::vector<uint8_t> record(OV_BGP_SUM_LEN, 0);
        record[OV_BGP_SUM_OFF_PEER_IP + 4] = 10;
        record[OV_BGP_SUM_OFF_PEER_IP + 7] = 2;
        Put32(record, OV_BGP_SUM_OFF_PEER_AS, 65001);
        Put32(record, OV_BGP_SUM_OFF_ACTIVE, active);
        Put32(record, OV_BGP_SUM_OFF_STATE, 6);
        std::memcpy(&record[OV_BGP_SUM_OFF_STAT_ID], "BGP:10.0.0.2", 12);
        EBGP::SummaryStatsReport report;
        ASSERT_TRUE(report.Decode(record.data(), record.size()));
        EmProto_eHal::EmProto_EOutgoingMessage reply;
        report.BuildReply(reply, "BGP");
        const Lines lines = Shown(reply);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "  <- port CPU: BGP summary statistics of BGP:10.0.0.2 (71 statistics):");
        EXPECT_EQ(lines.size(), 72u);
        EXPECT_TRUE(Has(lines, "     Peer IP: 10.0.0.2"));
        EXPECT_TRUE(Has(lines, "     Peer AS number: 65001"));
        EXPECT_TRUE(Has(lines, "     State Machine State: Established"));
        EXPECT_TRUE(Has(lines, active != 0 ? "     Active On: true" : "     Active On: false"));
    }
}

// A route report of two IPv4 prefixes as the handler passes it on: the
// object, family and flags, then a line a prefix.
TEST(HostBGPReplies, ARouteReportIsALineAPrefix)
{
    std::vector<uint8_t> report(OV_BGP_RR_OFF_IDS, 0);
    auto put = [&](std::initializer_list<uint8_t> bytes) { report.insert(report.end(), bytes); };
    put({0, 0, 0, 1, 0, 0, 0, 2});                 // ids: 2
    put({0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2});     // AFI 1, SAFI 1, kind 0, 2 routes
    put({0, 16, 10, 1});                           // 10.1.0.0/16
    put({0, 24, 10, 2, 3});                        // 10.2.3.0/24
    EBGP::RouteReport routes;
    ASSERT_TRUE(routes.Decode(report.data(), report.size()));
    EmProto_eHal::EmProto_EOutgoingMessage reply;
    routes.BuildReply(reply, "BGP");
    EXPECT_EQ(Shown(reply), (Lines{"  <- port CPU: BGP route report of 3.2, AFI 1, SAFI 1, flags 0: 2 routes",
                                   "     10.1.0.0/16", "     10.2.3.0/24"}));
    // Another protocol's reply, or one of another kind, is not BGP's to show.
    Lines lines;
    EXPECT_FALSE(FindHostProtocol("BGP")->replyLines(hosttest::LearnedReply("RIP", 5, {}), lines));
    EXPECT_FALSE(FindHostProtocol("BGP")->replyLines(hosttest::LearnedReply("BGP", 7, {}), lines));
    EXPECT_TRUE(lines.empty());
}
