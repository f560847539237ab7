// The requests the library sends mldd, on a link that records them: both
// headers, each payload byte for byte, what a whole-host update and the
// configuration push send in which order, the numbering and the pending
// records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eClientID.h"
#include "eMLDMessageHandler.h"
#include "eMLDProtocolHandler.h"
#include "mldTestSupport.h"

using namespace mldtest;

namespace mld_messages_test {

// The codec under test is built directly on the recording link, apart from the handler's own, so
// no daemon or started handler is needed. It holds pointers to the handler and the link and is
// therefore declared last: it is constructed after them and destroyed before them.
struct Messages : ::testing::Test {
    TracedPort traced{9};
    EMLDProtocolHandler handler{&traced.port, nullptr};
    RecordingLink link;
    EMLDMessageHandler messages{&handler, &link};

    void SetUp() override { messages.SetTracer(traced.Channel()); }

    // Folds type and subtype into one number so that a sequence of frames compares as a list: type
    // 2, subtype 5 gives 25. This stays unambiguous only while subtypes are below 10.
    static std::vector<int> Kinds(const std::vector<Frame>& frames)
    {
        std::vector<int> kinds;
        for (const Frame& f : frames) kinds.push_back(f.type * 10 + f.subtype);
        return kinds;
    }
};

Bytes Zeros(std::size_t n) { return Bytes(n, 0); }

// A fixed text field: resize pads a short text with zeros and cuts a long one, with no terminator
// added when the text fills the field.
Bytes Text(const std::string& text, std::size_t field)
{
    Bytes b(text.begin(), text.end());
    b.resize(field, 0);
    return b;
}

TEST_F(Messages, BothHeadersInFrontOfThePayload)
{
    const uint32_t count = messages.SendReportType(143);
    ASSERT_NE(count, 0u);
    ASSERT_EQ(link.frames.size(), 1u);
    // The outer header is 8 bytes with the port number 9 in the second. Its length of 12 equals
    // what follows the length field: the header's other 4 bytes, 4 of MLD header and 4 of payload.
    // The inner length of 4 covers the payload alone.
    Bytes expected = {OV_APP_MLD, 9, 0, 12, 1, 0};
    // The count is shared by the whole process, so its value depends on the tests run before; only
    // its low 16 bits travel, and they are also the key of the pending record.
    Put16(expected, static_cast<uint16_t>(count));
    PutBytes(expected, {2, 6, 0, 4, 143, 0, 0, 0});
    EXPECT_EQ(link.frames[0], expected);
    EMLDMessageHandler::Pending pending;
    ASSERT_TRUE(messages.FindPending(static_cast<uint16_t>(count), pending));
    EXPECT_EQ(pending.type, 2);
    EXPECT_EQ(pending.subtype, 6);
    EXPECT_EQ(pending.status, EMLDMessageHandler::Codec::kStatusWaiting);
}

TEST_F(Messages, GlobalRequestsCarryTheirWords)
{
    messages.SendRateControl(0x01020304, 5, 6, 7);
    messages.SendLeaveOnStop(1);
    messages.SendGlobalFlags(192, 1);
    const auto sent = link.Sent();
    ASSERT_EQ(Kinds(sent), (std::vector<int>{25, 28, 29}));
    // Each parameter is a 32-bit word, high byte first. The one-byte settings below are padded
    // with zeros to a full word instead.
    EXPECT_EQ(sent[0].payload, (Bytes{1, 2, 3, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7}));
    EXPECT_EQ(sent[1].payload, (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(sent[2].payload, (Bytes{192, 1, 0, 0}));
}

TEST_F(Messages, HostRecordByteForByte)
{
    EmProto_EInterfaceTable table;
    EmProto_EInterfaceItem item;
    // The item's description is what the host record carries as protocol ID text. The host reaches
    // it through its interface id and the server's table, so both have to be set before sending.
    item.SetDescription(std::string(140, 'h'));  // cut to the field's 132 bytes
    const uint32_t itemId = table.AddInterface(item);
    EMLDServer server;
    server.SetInterfaceTable(&table);
    EMLDHost host;
    host.SetEnabled(true);
    host.SetVersion(2);
    host.SetInterfaceId(itemId);
    host.SetGQResponseMode(true);
    host.SetSQResponseMode(false);
    host.SetUPResponseMode(true);
    host.SetRouterAlert(false);
    host.SetSuppressReports(true);
    host.SetRespToQueryImmediately(false);
    host.SetExtraFlag(true);
    host.SetReportFreq(0x12345);
    host.SetHostRobustness(3);
    const uint32_t id = server.AddHost(host);
    // The server's own host is sent, not the local one: it carries the id that AddHost returned
    // and can reach the interface table.
    const EMCGMHost& held = *server.GetHostByID(id);
    ASSERT_NE(messages.SendHost(held, EMLDMessageHandler::kActionAdd), 0u);
    ASSERT_NE(messages.SendHost(held, EMLDMessageHandler::kActionDelete), 0u);
    const auto sent = link.Sent();
    ASSERT_EQ(Kinds(sent), (std::vector<int>{51, 52}));
    Bytes expected;
    Put32(expected, id);
    PutBytes(expected, {1, 2, 0, 0});
    Put32(expected, itemId);
    // The report frequency 0x12345 keeps only its low 16 bits and goes out as 0x2345. The
    // robustness of 3 takes the next single byte, which leaves the text unaligned and the record
    // to be filled with 3 zeros: 4 + 4 + 4 + 5 + 132 + 3 = 152.
    PutBytes(expected, {0x00, 0x55, 0x23, 0x45, 3});  // flags: bits 0, 2, 4, 6
    PutBytes(expected, Text(std::string(132, 'h'), 132));
    PutBytes(expected, Zeros(3));
    ASSERT_EQ(expected.size(), 152u);
    EXPECT_EQ(sent[0].payload, expected);
    // A delete needs only the 4-byte id.
    Bytes remove;
    Put32(remove, id);
    EXPECT_EQ(sent[1].payload, remove);
}

TEST_F(Messages, AHostWithoutProtocolIdTextIsNotSent)
{
    EMLDHost host;
    host.SetEnabled(true);
    // Actions 0 to 3 include the whole-host update, which must stop before its first step:
    // otherwise group ranges would go out for a host the daemon was never given.
    for (int action = 0; action <= 3; ++action) EXPECT_EQ(messages.SendHost(host, action), 0u);
    EXPECT_TRUE(link.frames.empty());
    EXPECT_EQ(traced.Take().back(), "Ignoring Host message for empty Protocol ID\n");
}

TEST_F(Messages, RouterRecordAndItsDeleteWithFlags)
{
    EmProto_EInterfaceTable table;
    EmProto_EInterfaceItem item;
    item.SetDescription("eth-r");
    const uint32_t itemId = table.AddInterface(item);
    EMLDServer server;
    server.SetInterfaceTable(&table);
    EMLDRouter router;
    router.SetEnabled(true);
    router.SetVersion(2);
    router.SetInterfaceId(itemId);
    router.SetRouterFlags(0x25);
    router.SetLastMemberQueryCount(3);
    router.SetRobustness(4);
    router.SetQueryInterval(125);
    router.SetStartupQueryCount(2);
    router.SetLastMemberQueryInterval(1000);
    router.SetQueryResponseInterval(10000);
    const uint32_t id = server.AddRouter(router);
    const EMCGMRouter& held = *server.GetRouterByID(id);
    messages.SendRouter(held, EMLDMessageHandler::kActionAdd);
    messages.SendRouter(held, EMLDMessageHandler::kActionDelete);
    // The whole-host action has no meaning for a router and is refused without a frame, so only
    // the add and the delete are recorded.
    EXPECT_EQ(messages.SendRouter(held, 3), 0u);
    const auto sent = link.Sent();
    ASSERT_EQ(Kinds(sent), (std::vector<int>{61, 62}));
    Bytes expected;
    // Unlike a host's, a router's id takes 16 bits. The bytes 3 and 4 are the last member query
    // count and the robustness; the query interval 125 and the startup count 2 take 16 bits each,
    // and the two longer intervals a word each.
    Put16(expected, static_cast<uint16_t>(id));
    PutBytes(expected, {1, 2});
    Put32(expected, itemId);
    PutBytes(expected, {0x25, 0, 3, 4, 0, 125, 0, 2});
    Put32(expected, 1000);
    Put32(expected, 10000);
    PutBytes(expected, Text("eth-r", 132));
    ASSERT_EQ(expected.size(), 156u);
    EXPECT_EQ(sent[0].payload, expected);
    Bytes remove;
    Put16(remove, static_cast<uint16_t>(id));
    // The router's delete repeats the flags byte behind the id, so flags changed before the delete
    // would change this message too.
    PutBytes(remove, {0, 0x25});
    EXPECT_EQ(sent[1].payload, remove);
}

// A group range with three sources, packing off, IncrementStep 1 outside
// CPF mode; then the same sources as a source list.
TEST_F(Messages, GroupRangeWithSourcesAndTheSourceList)
{
    EMLDGroupRange range;
    range.SetEnabled(true);
    // With packing off, both limits of 9 set below must go out as zeros; values other than zero
    // are used so that the test can tell.
    range.SetPackingFlag(false);
    range.SetRecordsPerFrame(9);
    range.SetSourcesPerRecord(9);
    range.SetGroupFrom(Ip("ff03::1:2"));
    range.SetGroupCount(5);
    range.SetIncrementStep(1);
    range.SetSourceMode(1);
    for (const char* start : {"2001:db8::1", "2001:db8::2", "2001:db8::3"}) {
        EMLDSourceRange source;
        source.SetStart(Ip(start));
        source.SetCount(4);
        source.SetSourceIncrement(Ip("::10"));
        range.AddSourceRange(source);
    }
    messages.SendGroupRange(7, 3, range, EMLDMessageHandler::kActionAdd, true);
    messages.SendGroupRange(7, 3, range, EMLDMessageHandler::kActionUpdate, false);
    messages.SendGroupRange(7, 3, range, EMLDMessageHandler::kActionDelete, true);
    // Action 4 is a join, which exists for source lists but not for group ranges.
    EXPECT_EQ(messages.SendGroupRange(7, 3, range, 4, true), 0u);
    messages.SendSourceList(7, 3, range.GetSourceMode(), range.GetSourceList(), EMLDMessageHandler::kActionUpdate, 0);
    const auto sent = link.Sent();
    ASSERT_EQ(Kinds(sent), (std::vector<int>{71, 72, 73, 81}));

    Bytes head;
    // The range id comes before the host id, the reverse of the argument order. The block up to
    // and including the step is 56 bytes, and the source count and filter mode bring it to 64.
    Put32(head, 3);
    Put32(head, 7);
    PutBytes(head, {1, 0, 0, 0});
    PutBytes(head, Zeros(8));  // packing off
    PutBytes(head, V6("ff03::1:2"));
    Put32(head, 5);
    PutBytes(head, Zeros(15));
    head.push_back(1);  // the step at byte 55
    Bytes entries;
    for (const char* start : {"2001:db8::1", "2001:db8::2", "2001:db8::3"}) {
        PutBytes(entries, V6(start));
        Put32(entries, 4);
        PutBytes(entries, V6("::10"));
    }
    Bytes withSources = head;
    Put32(withSources, 3);
    // Source mode 1 is sent as filter 2, and mode 0 as 1: the wire value is one higher than the
    // configured one.
    PutBytes(withSources, {2, 0, 0, 0});
    PutBytes(withSources, entries);
    ASSERT_EQ(withSources.size(), 172u);
    EXPECT_EQ(sent[0].payload, withSources);
    Bytes without = head;
    Put32(without, 0);
    PutBytes(without, {2, 0, 0, 0});
    EXPECT_EQ(sent[1].payload, without) << "no entries, the filter mode kept";
    // The delete ignores the request for sources: range id and host id are all it carries.
    EXPECT_EQ(sent[2].payload, (Bytes{0, 0, 0, 3, 0, 0, 0, 7}));

    Bytes list;
    Put32(list, 3);
    Put32(list, 7);
    PutBytes(list, {2, 0, 0, 0});
    Put32(list, 0);
    Put32(list, 3);
    PutBytes(list, entries);
    // The list ends in zeros the size of one more 36-byte entry, and the stated length includes
    // them: 20 + 3 * 36 + 36 = 164.
    PutBytes(list, Zeros(36));
    ASSERT_EQ(list.size(), 164u);
    EXPECT_EQ(sent[3].payload, list);
    EXPECT_EQ(sent[3].payloadLength, 164);
}

TEST_F(Messages, SourceListActionsAndModes)
{
    EMCGMSourceRangeList none;
    messages.SendSourceList(1, 2, 0, none, EMLDMessageHandler::kActionAdd, 0);
    // The subtypes do not follow the order of the actions: join (4) is sent as 3 and leave (5) as
    // 2, while add and update share 1. Delete has no message and is refused.
    messages.SendSourceList(1, 2, 0, none, EMLDMessageHandler::kActionJoin, 0);
    messages.SendSourceList(1, 2, 0, none, EMLDMessageHandler::kActionLeave, 0);
    EXPECT_EQ(messages.SendSourceList(1, 2, 0, none, EMLDMessageHandler::kActionDelete, 0), 0u);
    // Drops the lines traced so far, so that the comparison below sees only the refused mode's
    // text.
    traced.Take();
    EXPECT_EQ(messages.SendSourceList(1, 2, 2, none, EMLDMessageHandler::kActionAdd, 0), 0u);
    EXPECT_EQ(traced.Take(), (std::vector<std::string>{"Unknown Source Mode 2\n"}));
    const auto sent = link.Sent();
    EXPECT_EQ(Kinds(sent), (std::vector<int>{81, 83, 82}));
    // Even an empty list keeps the trailing entry of zeros: 20 + 36 = 56 bytes.
    EXPECT_EQ(sent[0].payload.size(), 56u);
    EXPECT_EQ(sent[0].payload[8], 1) << "include";
}

TEST_F(Messages, AnAddressThatIsNotIPv6IsReplaced)
{
    EMLDGroupRange range;
    // An IPv4 address cannot fill a 16-byte MLD field. The request is still sent with a substitute
    // in its place, and each replacement is traced.
    range.SetGroupFrom(Ip("225.0.0.1"));
    EMLDSourceRange source;
    source.SetStart(Ip("10.0.0.1"));
    source.SetSourceIncrement(Ip("0.0.0.1"));
    range.AddSourceRange(source);
    traced.Take();
    messages.SendGroupRange(1, 1, range, EMLDMessageHandler::kActionAdd, true);
    const auto sent = link.Sent();
    ASSERT_EQ(sent.size(), 1u);
    Bytes group = {0xFF, 0x02};
    group.resize(16, 0);
    // The group address lies at byte 20. The first source entry starts at 64, its count at 80 and
    // its increment at 84.
    EXPECT_EQ(Bytes(sent[0].payload.begin() + 20, sent[0].payload.begin() + 36), group);
    EXPECT_EQ(Bytes(sent[0].payload.begin() + 64, sent[0].payload.begin() + 80), Zeros(16));
    EXPECT_EQ(Bytes(sent[0].payload.begin() + 84, sent[0].payload.begin() + 100), Zeros(16));
    const auto lines = traced.Take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Invalid Group From address received, setting address to FF02::0"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Invalid Source address received, setting address to 0::0"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Invalid Source address incr received, setting address to 0::0"),
              lines.end());
}

TEST_F(Messages, LearnedRequestCarriesTheClientRecord)
{
    EMLDServer server;
    const uint32_t id = server.AddRouter(EMLDRouter());
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("gui");
    client.SetId(0x0A0B0C0D);
    // -1 tells a missing router from a refused request, which gives 0. Nothing is sent for it, as
    // the single recorded frame shows.
    EXPECT_EQ(messages.SendLearnedInfoRequest(nullptr, client), -1);
    EXPECT_GT(messages.SendLearnedInfoRequest(server.GetRouterByID(id), client), 0);
    const auto sent = link.Sent();
    ASSERT_EQ(Kinds(sent), (std::vector<int>{63}));
    Bytes expected;
    Put16(expected, static_cast<uint16_t>(id));
    PutBytes(expected, {0, 0});
    // The client's record is a 128-byte name field and a 4-byte id. The daemon's answer starts
    // with the same kind of record, which is how it finds its way back to the client.
    PutBytes(expected, Text("gui", 128));
    Put32(expected, 0x0A0B0C0D);
    EXPECT_EQ(sent[0].payload, expected);
}

// The whole host: disabled on a default accessor, its group ranges, then
// as it is.
TEST_F(Messages, WholeHostUpdateSendsHostRangesHost)
{
    EMLDServer server;
    Tree tree;
    tree.Build(server);
    const EMCGMHost& host = *server.GetHostByID(1);
    ASSERT_NE(messages.SendHost(host, EMLDMessageHandler::kActionWholeHost), 0u);
    const auto sent = link.Sent();
    ASSERT_EQ(Kinds(sent), (std::vector<int>{51, 71, 71, 51}));
    // Byte 4, right after the id, is the enabled flag: off in the first host record and on in the
    // last. Both go out as the same add message.
    EXPECT_EQ(sent[0].payload[4], 0);
    EXPECT_EQ(sent[3].payload[4], 1);
    // The first range has three sources, so its 64 bytes are followed by 3 * 36 = 108 more. A
    // whole-host update thus sends the ranges with their sources.
    EXPECT_EQ(sent[1].payload.size(), 64u + 3 * 36);
}

TEST_F(Messages, ConfigurationPushInOrder)
{
    EMLDServer server;
    Tree tree;
    tree.Build(server);
    ASSERT_TRUE(messages.SendConfig(server));
    const auto sent = link.Sent();
    // Rate control, report type, leave on stop, flags; host 1 and its two
    // ranges (host 2 has no protocol ID text); querier 1 (2 is disabled).
    EXPECT_EQ(Kinds(sent), (std::vector<int>{25, 26, 28, 29, 51, 71, 71, 61}));
    // The trace level is a control frame of the framework, recorded apart from the MLD requests,
    // so it does not appear in the sequence above.
    ASSERT_EQ(link.controls.size(), 1u);
    EXPECT_EQ(link.controls[0], (std::vector<uint8_t>{EMLDMessageHandler::kControlTraceLevel, 8}))
        << "the highest level the channel has";
}

TEST_F(Messages, ARefusedFrameStaysPending)
{
    link.accept = false;
    traced.Take();
    EXPECT_EQ(messages.SendStart(), 0u);
    EXPECT_EQ(traced.Take(), (std::vector<std::string>{"Message transmission failed\n"}));
    // The record is made although the link refused the frame, and it is not taken back: the result
    // of 0 does not mean an empty table.
    EXPECT_EQ(messages.PendingCount(), 1u);
    EMLDServer server;
    EXPECT_FALSE(messages.SendConfig(server));
    // The first failure ends the push, so the last line names the rate control, its first request.
    EXPECT_EQ(traced.Take().back(), "Failed to set Rate Control Parameters \n");
}

// The counter is the process's: 65,536 messages on, a message takes the
// number of the first again and its record replaces the older one.
TEST_F(Messages, TheCounterWrapsAtSixteenBits)
{
    const uint32_t first = messages.SendStart();
    ASSERT_NE(first, 0u);
    messages.SetTracer(nullptr);
    // These take the next 65,535 numbers, so with the first message every 16-bit value is in use
    // once and the flush has to reuse the first.
    for (int i = 0; i < 65535; ++i) messages.SendLeaveOnStop(0);
    const uint32_t again = messages.SendFlushConfig();
    EXPECT_EQ(again, first + 65536);
    EXPECT_EQ(static_cast<uint16_t>(again), static_cast<uint16_t>(first));
    EMLDMessageHandler::Pending pending;
    ASSERT_TRUE(messages.FindPending(static_cast<uint16_t>(first), pending));
    EXPECT_EQ(pending.subtype, OV_MLD_GLOBAL_FLUSH);
    // 65,537 messages were numbered, but the flush took over the first one's record. No reply
    // arrives in this test, so the other records all remain.
    EXPECT_EQ(messages.PendingCount(), 65536u);
}

}  // namespace mld_messages_test
