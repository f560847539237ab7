// IS-IS's learned information as the host stand-in shows it: the requests
// of its learned command, the handler's tables and replies as a user reads
// them, and the neighbours its statistics nodes hold.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "eArchive.h"
#include "eHostChunkOptions.h"
#include "eHostCommands.h"
#include "eHostLearnedPrinter.h"
#include "eHostStatNodes.h"
#include "eHostTestReading.h"
#include "eISISLearnedRoutes.h"
#include "eISISProtocolHandler.h"
#include "eMessage.h"
#include "eOutgoingMessage.h"
#include "eProtocolMessage.h"

using namespace EmProto_SimHost;

// The host stand-in's statistics engine, as the program exports it.
extern "C" int StatApi_CreateNode(void* record, void* table)
{
    return CreateStatNode(static_cast<EStatNode::NodeRecord*>(record), static_cast<const EStatNode::Descriptor*>(table));
}

extern "C" int StatApi_RemoveNode(void* record)
{
    return RemoveStatNode(static_cast<const EStatNode::NodeRecord*>(record));
}

namespace isislearnedtest {

using hosttest::ReadBack;

EmProto_eHal::EmProto_EProtocolMessage RequestOf(const EHostStep& step)
{
    const auto message = hosttest::Envelope(step.message);
    EXPECT_EQ(message.GetType(), EmProto_eHal::EmProto_EMessage::kProtocol);
    return ReadBack<EmProto_eHal::EmProto_EProtocolMessage>(message.GetData());
}

// A reply of the handler (54 or 55) as the port's CPU sends it.
Bytes Reply(const std::string& router, const EISISLearnedInfo& info)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    EmProto_EComponentId(router).SerializeOut(ar);
    info.SerializeOut(ar);
    EmProto_EBlob data;
    ar.GetBlob(data);
    EmProto_eHal::EmProto_EOutgoingProtocolMessage answer;
    answer.Set(EISISProtocolHandler::kLearnedReplyType, data);
    answer.SetSubType(EISISProtocolHandler::kLearnedReplySubType);
    answer.SetProtocolName(EmProto_eHal::EProtocolName("ISIS"));
    EmProto_eHal::EmProto_EOutgoingMessage message;
    message.Set(EmProto_eHal::EmProto_EOutgoingMessage::kProtocol, ObjectArchive(answer));
    const EmProto_EBlob blob = ObjectArchive(message);
    return Bytes(blob.GetData(), blob.GetData() + blob.GetSize());
}

EmProto_EIPMaskedAddress Prefix(const char* address, unsigned length)
{
    EmProto_EIPMaskedAddress prefix;
    prefix.FromString(address);
    prefix.SetPrefixLength(length);
    return prefix;
}

}  // namespace isislearnedtest

using namespace isislearnedtest;

// A router's learned command asks for the tables of each interface of the
// router the port took (101), then for its routes (54), then reads its
// neighbours; a path of an interface asks for that interface's tables.
TEST(HostISISLearned, TheLearnedCommandAsksForTheTablesOfEachInterfaceThenForTheRoutes)
{
    Bytes chunk;
    ASSERT_EQ(MakeProtocolChunk("ISIS", true,
                                {"--router", "1921.6800.0001", "--interface", "10.60.0.2/24", "--interface",
                                 "10.61.0.2/24"},
                                chunk),
              "");
    const EHostCommand* learned = FindHostCommand("ISIS", "learned");
    ASSERT_NE(learned, nullptr);
    std::vector<EHostStep> steps;
    ASSERT_EQ(learned->run({"ISIS", chunk}, {"0.1.1"}, steps), "");
    ASSERT_EQ(steps.size(), 4u);
    for (int i = 0; i < 2; ++i) {
        const auto request = RequestOf(steps[i]);
        EXPECT_EQ(request.GetType(), EISISProtocolHandler::kMsgCpfLearnedInfo);
        EXPECT_EQ(request.GetProtocolName().GetName(), "ISIS");
        EmProto_EArchive outer;
        outer.SetBuffer(request.GetData(), false);
        outer.SetMode(EmProto_EArchive::kModeLoading);
        EmProto_EBlob inner;
        outer >> inner;
        EXPECT_EQ(ReadBack<EmProto_EComponentId>(inner).ToString(), i == 0 ? "0.1.1.1.1" : "0.1.1.1.2");
    }
    const auto routes = RequestOf(steps[2]);
    EXPECT_EQ(routes.GetType(), EISISProtocolHandler::kMsgLearnedInfo);
    EXPECT_EQ(routes.GetSubType(), EISISProtocolHandler::kRequestSubType);
    EmProto_EArchive ar;
    ar.SetBuffer(routes.GetData(), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    EmProto_EComponentId router;
    router.SerializeIn(ar);
    uint8_t flags = 0;
    ar >> flags;
    EXPECT_EQ(router.ToString(), "0.1.1");
    EXPECT_EQ(flags, EISISLearnedInfo::kIPv4Routes | EISISLearnedInfo::kIPv6Routes);
    EXPECT_TRUE(steps[3].message.empty());
    EXPECT_TRUE(static_cast<bool>(steps[3].lines));

    steps.clear();
    ASSERT_EQ(learned->run({"ISIS", chunk}, {"0.1.1.1.2"}, steps), "");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(RequestOf(steps[0]).GetType(), EISISProtocolHandler::kMsgCpfLearnedInfo);
    EXPECT_EQ(RequestOf(steps[1]).GetType(), EISISProtocolHandler::kMsgLearnedInfo);
}

// The tables of a 101 reply, as the handler builds them, each a title and
// its rows under the columns a user reads.
TEST(HostISISLearned, TheHandlersLspTablesAreShownAsTables)
{
    EmProto_eHal::ECPFEmLearnedInfoDB db(0, 101);
    ASSERT_TRUE(EISISProtocolHandler::CreateLearnedTables(db, 0));
    for (const char* prefix : {"10.60.0.0", "100.64.1.0"}) {
        EmProto_eHal::ECPFEmLearnedInfoRow row;
        row.SetValue("systemId", MVValue(0x192168000009ull, 48));
        row.SetValue("pseudonodeIndex", MVValue(0u));
        row.SetValue("lspIndex", MVValue(1u));
        row.SetValue("hostname", MVValue::CreateStringValue("frr"));
        row.SetValue("seqNum", MVValue(4u));
        row.SetValue("age", MVValue(12u));
        row.SetValue("learnedVia", MVValue(2u));
        row.SetValue("metric", MVValue(10u));
        EmProto_EIPAddress address;
        address.FromString(prefix);
        uint32_t value = 0;
        std::memcpy(&value, address.GetAddressBytes(), 4);
        row.SetValue("ipPrefix", MVValue(ntohl(value)));
        row.SetValue("mask", MVValue(24u));
        row.SetValue("sid_label", prefix[2] == '.' ? MVValue::CreateStringValue(" ") : MVValue(16001u));
        ASSERT_TRUE(db.AddRow("learnedIPv4Prefixes", row));
    }
    std::vector<std::string> shown;
    LearnedInfoPrinter printer([&](const std::string& text) { shown.push_back(text); });
    EXPECT_EQ(printer.SendLearnedInfo(1, EISISProtocolHandler::kCpfProtocolCode, {0, 1, 1, 1, 1}, db, 1), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0],
              "  <- learned information [port 1] ISIS 0.1.1.1.1 (last):\n"
              "     the LSPs' IPv4 prefixes: 2 rows\n"
              "       LSP                   level  sequence    age  hostname  prefix         metric  label\n"
              "       1921.6800.0009.00-01  2      0x00000004  12   frr       10.60.0.0/24   10      -\n"
              "       1921.6800.0009.00-01  2      0x00000004  12   frr       100.64.1.0/24  10      16001\n"
              "     the LSPs' IPv6 prefixes: 0 rows\n"
              "     the LSPs' SR adjacencies: 0 rows\n"
              "     the LSPs' SRv6 SIDs: 0 rows");
}

// The archive replies of 54 (routes) and 55 (TRILL pings), and the empty
// reply that ends a request's replies.
TEST(HostISISLearned, TheHandlersRepliesAreShownAsTables)
{
    const EHostProtocol* isis = FindHostProtocol("ISIS");
    ASSERT_NE(isis, nullptr);
    ASSERT_TRUE(static_cast<bool>(isis->replyLines));

    EISISLearnedRouteLsp lsp;
    lsp.lspId = EIsisLspId(EIsisPseudonodeId(EIsisRouterId(0x19216800, 0x0009), 0), 0);
    lsp.ageSeconds = 7;
    lsp.lspValue = 5;
    lsp.level = 1;
    lsp.routes = {{Prefix("10.60.0.0", 24), 10}, {Prefix("10.61.0.0", 24), 20}};
    EISISLearnedInfo info;
    info.SetIPv4Routes({lsp});
    EISISLearnedTRILLPingInfo ping;
    ping.sourceNickname = 1;
    ping.destinationNickname = 2;
    ping.sequence = 3;
    ping.reply = true;
    ping.roundTripMs = 4;
    info.SetPings({ping});
    std::vector<std::string> lines;
    ASSERT_TRUE(isis->replyLines(Reply("0.1.1", info), lines));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "  <- ISIS learned information of 0.1.1:",
                         "     IPv4 routes: 2",
                         "       LSP                   level  sequence    age  hostname  prefix        metric",
                         "       1921.6800.0009.00-00  1      0x00000005  7              10.60.0.0/24  10",
                         "       1921.6800.0009.00-00  1      0x00000005  7              10.61.0.0/24  20",
                         "     TRILL pings: 1",
                         "       source  destination  sequence  hops  round trip",
                         "       1       2            3         0     4 ms",
                     }));
    ASSERT_TRUE(isis->replyLines(Reply("0.1.1", EISISLearnedInfo()), lines));
    EXPECT_EQ(lines, std::vector<std::string>{"  <- ISIS learned information of 0.1.1: end"});

    // Another protocol's reply of the same type is not IS-IS's to show.
    Bytes other = Reply("0.1.1", info);
    const std::string name = "ISIS";
    const auto at = std::search(other.begin(), other.end(), name.begin(), name.end());
    ASSERT_NE(at, other.end());
    std::copy_n("RSVP", 4, at);
    EXPECT_FALSE(isis->replyLines(other, lines));
}

// What the statistics engine laid out, read back as it holds it now.
TEST(HostStatNodes, ANodeIsReadWithItsCountersAndText)
{
    EStatNode node;
    node.SetEnabled(true);
    const EStatNode::Descriptor table[] = {EStatNode::Text("ISIS L1 Session State", 16),
                                           EStatNode::Counter("ISIS L1 Hellos Rx")};
    const std::string path = "OvRouter/Port9/ISIS/L1/RouterID-19 21 68 00 00 01 /NeighborID-19 21 68 00 00 09 ";
    ASSERT_EQ(node.Create({table, 2, 15}, path), 0);
    node.SetText("Full");
    node.AddToCounter(1, 3);
    const std::vector<StatNodeView> views = StatNodesUnder("OvRouter/Port9/");
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].path, path);
    const StatValue* state = FindStat(views[0], "ISIS L1 Session State");
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->text);
    EXPECT_EQ(state->value, "Full");
    const StatValue* hellos = FindStat(views[0], "ISIS L1 Hellos Rx");
    ASSERT_NE(hellos, nullptr);
    EXPECT_EQ(hellos->counter, 3);
    EXPECT_EQ(FindStat(views[0], "ISIS L1 LSP Rx"), nullptr);
    EXPECT_TRUE(StatNodesUnder("OvRouter/Port8/").empty());
}

// A node the library takes back leaves the engine at once, also the one a
// node of the same path took the place of; a reading taken before keeps
// what it read.
TEST(HostStatNodes, ANodeTakenBackIsNoLongerRead)
{
    const EStatNode::Descriptor table[] = {EStatNode::Text("ISIS L1 Session State", 16),
                                           EStatNode::Counter("ISIS L1 Hellos Rx")};
    const std::string path = "OvRouter/Port7/ISIS/L1/RouterID-19 21 68 00 00 01 /NeighborID-19 21 68 00 00 09 ";
    EStatNode first, second;
    for (EStatNode* node : {&first, &second}) {
        node->SetEnabled(true);
        ASSERT_EQ(node->Create({table, 2, 15}, path), 0);
    }
    second.SetText("Full");
    const std::vector<StatNodeView> before = StatNodesUnder("OvRouter/Port7/");
    ASSERT_EQ(before.size(), 1u) << "the second took the first's place";
    EXPECT_EQ(first.Remove(), 0);
    EXPECT_EQ(StatNodesUnder("OvRouter/Port7/").size(), 1u);
    EXPECT_EQ(second.Remove(), 0);
    EXPECT_FALSE(second.HasNode());
    EXPECT_EQ(second.GetRecord(), nullptr);
    EXPECT_TRUE(StatNodesUnder("OvRouter/Port7/").empty());
    second.SetText("Init");
    EXPECT_EQ(second.GetText(), "") << "an object without a node does nothing";
    const EStatNode::NodeRecord unknown{};
    EXPECT_EQ(RemoveStatNode(&unknown), -1) << "a record the engine was never given";
    const StatValue* state = FindStat(before[0], "ISIS L1 Session State");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->value, "Full");
}

// A table the entry has no view of (those of the layer-2 modes) is shown
// under its own name with every column, in name order.
TEST(HostISISLearned, ATableWithoutAViewIsShownWithEveryColumn)
{
    EmProto_eHal::ECPFEmLearnedInfoDB db(0, 101);
    ASSERT_TRUE(EISISProtocolHandler::CreateLearnedTables(db, 2));
    // A row of the handler sets every column.
    EmProto_eHal::ECPFEmLearnedInfoRow row;
    const auto table = db.GetTable("learnedSpbBridges");
    ASSERT_NE(table, nullptr);
    for (size_t i = 0; i < table->GetColumnCount(); ++i) row.SetValue(table->GetColumnAt(i)->GetName(), MVValue(0u));
    row.SetValue("seqNum", MVValue(9u));
    row.SetValue("mBit", MVValue(1u));
    ASSERT_TRUE(db.AddRow("learnedSpbBridges", row));
    std::vector<std::string> shown;
    LearnedInfoPrinter printer([&](const std::string& text) { shown.push_back(text); });
    printer.SendLearnedInfo(1, EISISProtocolHandler::kCpfProtocolCode, {0, 1, 1, 1, 1}, db, 1);
    ASSERT_EQ(shown.size(), 1u);
    const std::string head = "  <- learned information [port 1] ISIS 0.1.1.1.1 (last):\n"
                             "     learnedSpbBridges: 1 row\n"
                             "       age  auxillaryMcid  baseVid  bridgePriority  ectAlgorithm  hostname  isid  lspIndex  mBit";
    EXPECT_EQ(shown[0].substr(0, head.size()), head) << shown[0];
}
