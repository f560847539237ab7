// What mldd sends for a port, read by the codec: status replies to pending
// requests by (request, verdict, status, detail), trace messages by
// (level, sub-type, code), dumps, and the frames it drops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eMLDMessageHandler.h"
#include "eMLDProtocolHandler.h"
#include "mldTestSupport.h"

using namespace mldtest;

namespace mld_replies_test {

struct Replies : ::testing::Test {
    std::unique_ptr<TracedPort> traced = std::make_unique<TracedPort>(4);
    EMLDProtocolHandler handler{&traced->port, nullptr};
    RecordingLink link;
    EMLDMessageHandler messages{&handler, &link};

    void SetUp() override { messages.SetTracer(traced->Channel()); }

    // The message id of a request of that code and sub-code.
    uint16_t Request(uint8_t code, uint8_t subCode)
    {
        const uint32_t count = messages.SendMessage(Bytes(4, 0), code, subCode);
        EXPECT_NE(count, 0u);
        link.frames.clear();
        return static_cast<uint16_t>(count);
    }
    void Deliver(const Bytes& frame)
    {
        EXPECT_EQ(messages.HandleDaemonMessage(OV_APP_MLD, frame.data(), frame.size(), 4), 0);
    }
};

Bytes Status(uint16_t msgId, uint16_t status, const Bytes& detail)
{
    Bytes payload;
    Put16(payload, msgId);
    Put16(payload, status);
    PutBytes(payload, detail);
    return payload;
}

Bytes Words(std::initializer_list<uint32_t> words)
{
    Bytes b;
    for (uint32_t w : words) Put32(b, w);
    return b;
}

struct ReplyCase {
    const char* name;
    uint8_t code;
    uint8_t subCode;
    uint8_t kind;
    uint16_t status;
    Bytes detail;
    const char* text;  // "" for none
    int level;         // of the line
    bool taken;
};

// Each row is delivered twice: with the channel at the line's level (the
// line is written) and one below (it is not).
TEST_F(Replies, StatusRepliesByRequestVerdictStatusAndDetail)
{
    const ReplyCase cases[] = {
        {"router added", 6, 1, 1, 1, {}, "Router successfully added\n", 7, true},
        {"router deleted", 6, 2, 1, 3, {}, "Router successfully deleted\n", 7, true},
        {"router option", 6, 1, 2, 1, {0, 9}, "Router option unknown for Router ID -> 9\n", 4, true},
        {"router version", 6, 1, 3, 3, {0, 5, 2}, "Unknow Router Version 2 specified for Router ID -> 5\n", 2, true},
        {"router interface", 6, 1, 3, 4, {0, 5, 0xEE, 0xEE, 0, 0, 0, 12},
         "Unknown interface ID 12 for Router ID 5\n", 2, true},
        {"router interface taken", 6, 1, 3, 5, {0, 2, 0, 3, 0, 0, 0, 9},
         "Interface ID 9 requested by 2 is already being used by Router ID 3\n", 2, true},
        {"router error without detail", 6, 1, 3, 2, {}, "", 2, true},
        {"host added", 5, 1, 1, 1, {}, "Host successfully added\n", 7, true},
        {"host success 4", 5, 1, 1, 4, {}, "Error Handling Status Message\n", 2, false},
        {"host report frequency", 5, 1, 2, 2, {},
         "Report frequency set to zero. Unsolicited reports will be generated only once.\n", 4, true},
        {"host option", 5, 1, 2, 1, Words({70000}), "Host option unknown for Host ID -> 70000\n", 4, true},
        {"host version", 5, 1, 3, 3, {0, 0, 0, 7, 3}, "Unknow Host Version 3 specified for Host ID -> 7\n", 2, true},
        {"host interface taken", 5, 1, 3, 5, Words({1, 2, 3}),
         "Interface ID 3 requested by 1 is already being used by Host ID 2\n", 2, true},
        {"range added", 7, 1, 1, 1, {}, "Multicast Group Range successfully added\n", 7, true},
        {"range index", 7, 1, 3, 2, Words({2, 1}), "Unknown Group Range Index 2 for Host Id 1\n", 2, true},
        {"range scope 0", 7, 1, 3, 4, Words({0, 0}), "Group From Address having scope 0 aren't permitted\n", 2, true},
        {"range node-local", 7, 1, 3, 5, Words({0, 0}),
         "Group From Address having a node-local scope aren't permitted\n", 2, true},
        {"range disable first", 7, 2, 3, 6, Words({2, 1}),
         "Disable Group Range Index 2 for Host Id 1 before reconfiguration\n", 2, true},
        {"sources updated", 8, 1, 1, 1, {}, "Source list successfully updated\n", 7, true},
        {"sources filter", 8, 1, 3, 3, {}, "Unknown filter mode\n", 2, true},
        {"sources start", 8, 1, 3, 4, [] {
             Bytes b(16, 0xAB);
             PutBytes(b, Words({1, 2, 3}));
             return b;
         }(),
         "Source list error(Invalid Source start address) for srclist index 1 group range index 2 Host Id 3\n", 2,
         true},
        {"sources warning", 8, 1, 2, 1, {}, "Error Handling Status Message\n", 2, false},
        {"rate control on", 2, 5, 1, 1, {1}, "Rate Control Turned On\n", 5, true},
        {"rate control off", 2, 5, 1, 1, {0}, "Rate Control Turned Off\n", 5, true},
        {"rate control empty", 2, 5, 1, 1, {}, "", 5, true},
        {"rate control too small", 2, 5, 2, 1, Words({10, 100}),
         "Rate Control Turned Off, Time Period of 10 is too small. Miniumum allowed 100\n", 4, true},
        {"start", 2, 2, 1, 1, {}, "", 7, true},
        {"no response", 7, 1, 3, 0x8004, {}, "No response recieved\n", 2, true},
        {"version", 5, 1, 1, 0x8005, {}, "Version mismatch error\n", 2, true},
        {"a detail cut short", 6, 1, 3, 5, {0, 2, 0}, "MLD status detail shorter than its fields, dropped\n", 2, false},
    };
    for (const ReplyCase& c : cases) {
        for (const bool below : {false, true}) {
            traced->Channel()->SetLevel(below ? c.level - 1 : c.level, false);
            const uint16_t id = Request(c.code, c.subCode);
            traced->Take();
            const Bytes payload = Status(id, c.status, c.detail);
            EXPECT_EQ(messages.HandleStatusReply(c.kind, EmProto_Wire::EWireReader(payload.data(), payload.size())),
                      c.taken)
                << c.name;
            const auto lines = traced->Take();
            if (*c.text == '\0' || below) {
                EXPECT_TRUE(lines.empty()) << c.name << ": " << (lines.empty() ? "" : lines[0]);
            } else {
                EXPECT_EQ(lines, (std::vector<std::string>{c.text})) << c.name;
            }
            EXPECT_EQ(messages.PendingCount(), 0u) << c.name << ": answered or failed, the record goes";
        }
    }
}

TEST_F(Replies, TheGroupFromAddressInItsIPv6Text)
{
    const uint16_t id = Request(7, 1);
    Bytes detail = Words({2, 1});
    PutBytes(detail, V6("ff00::5"));
    traced->Take();
    Deliver(MldFrame(OV_VD_TYPE_STATUS, 3, Status(id, 3, detail)));
    const auto lines = traced->Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Invalid Group From Address " + Ip("ff00::5").ToString() +
                            " for Group Range Index 2 for Host Id 1\n");
}

TEST_F(Replies, RepliesItCannotMatch)
{
    const uint16_t id = Request(6, 1);
    traced->Take();
    EXPECT_FALSE(messages.HandleStatusReply(1, EmProto_Wire::EWireReader(nullptr, 0)));
    EXPECT_TRUE(traced->Take().empty()) << "an empty reply says nothing";
    EXPECT_EQ(messages.PendingCount(), 1u) << "and leaves the record";
    const Bytes other = Status(static_cast<uint16_t>(id + 1), 1, {});
    EXPECT_FALSE(messages.HandleStatusReply(1, EmProto_Wire::EWireReader(other.data(), other.size())));
    EXPECT_EQ(traced->Take(), (std::vector<std::string>{"Couldn't find msg_id in msg_queue\n"}));
    EXPECT_EQ(messages.PendingCount(), 1u);
}

TEST_F(Replies, FramesOfOtherKinds)
{
    const Bytes status = MldFrame(OV_VD_TYPE_STATUS, 1, Status(Request(6, 1), 1, {}));
    traced->Take();
    EXPECT_EQ(messages.HandleDaemonMessage(OV_APP_RIPNG, status.data(), status.size(), 4), 0);
    EXPECT_TRUE(traced->Take().empty()) << "another application's frame is ignored";
    EXPECT_EQ(messages.PendingCount(), 1u);
    Deliver(MldFrame(OV_MLD_TYPE_HOST, 1, {1, 2, 3}));
    EXPECT_TRUE(traced->Take().empty()) << "the daemon's own host messages are dropped";
    Deliver(MldFrame(9, 1, {}));
    EXPECT_EQ(traced->Take(),
              (std::vector<std::string>{
                  "Handler Not Implemented, Shouldn't be recieving these types of messages from mldd\n"}));
    Bytes cut = status;
    cut.resize(cut.size() - 1);
    Deliver(cut);
    EXPECT_EQ(traced->Take(), (std::vector<std::string>{"MLD frame shorter than its payload length, dropped\n"}));
    Deliver(Bytes(cut.begin(), cut.begin() + 9));
    EXPECT_EQ(traced->Take(), (std::vector<std::string>{"MLD frame shorter than its headers, dropped\n"}));
    Deliver(status);
    EXPECT_EQ(traced->Take(), (std::vector<std::string>{"Router successfully added\n"}));
}

Bytes Trace(uint32_t level, uint8_t subtype, uint16_t code, const std::string& text)
{
    Bytes payload;
    Put32(payload, level);
    Put32(payload, static_cast<uint32_t>(text.size() + (subtype == 1 ? 0 : 2)));
    if (subtype != 1) Put16(payload, code);
    if (subtype != 3) payload.insert(payload.end(), text.begin(), text.end());
    return payload;
}

struct TraceCase {
    uint32_t level;
    uint8_t subtype;
    uint16_t code;
    const char* text;
    const char* line;
    int lineLevel;
    bool understood;
};

TEST_F(Replies, TraceMessagesByLevelSubTypeAndCode)
{
    const TraceCase cases[] = {
        {1, 1, 0, "x", "Newly defined or unhandled Critical Msg!!!\n", 2, false},
        {1, 2, 1, "socket gone", "socket gone\n", 1, true},
        {1, 2, 3, "", "Newly defined or unhandled Critical Trace Code\n", 2, false},
        {1, 3, 3, "", "!!! FAILED TO OPEN CONNECTION WITH KESTOS !!!", 1, true},
        {2, 1, 0, "bad", "bad\n", 2, true},
        {2, 2, 15, "z", "Newly defined or unhandled Error Trace Code\n", 2, false},
        {2, 3, 1, "", "!!!!! Truncated ICMPv6 Packet!!!!!", 2, true},
        {2, 3, 2, "", "!!!!! Recieved Fragmented Packet!!!!!", 2, true},
        {3, 1, 0, "a", "Newly defined or unhandled Alert Msg!!!\n", 2, false},
        {4, 2, 4, "warn", "warn\n", 4, true},
        {4, 3, 1, "", "Newly defined or unhandled Warning Trace Code!!!\n", 2, false},
        {5, 2, 16, "ann", "ann\n", 5, true},
        {5, 2, 14, "ann", "Unknown Announce Trace Code\n", 2, false},
        {5, 3, 13, "", "Rate Control Timer Started", 5, true},
        {5, 3, 14, "", "Rate Control Timer Stopped", 5, true},
        {5, 3, 15, "", "Rate Control Timer Restarted", 5, true},
        {6, 2, 3, "i", "Newly defined of unhandled Info Trace Code\n", 2, false},
        {6, 1, 0, "info", "info\n", 6, true},
        {7, 2, 8, "dbg", "dbg\n", 7, true},
        {7, 3, 1, "", "Newly defined or unhandled Debug Trace Code\n", 2, false},
        {7, 1, 0, "", "", 7, true},
    };
    for (const TraceCase& c : cases) {
        traced->Channel()->SetLevel(c.lineLevel, false);
        traced->Take();
        Deliver(MldFrame(OV_VD_TYPE_TRACE, c.subtype, Trace(c.level, c.subtype, c.code, c.text)));
        std::vector<std::string> expected;
        if (*c.line != '\0') expected.push_back(c.line);
        if (!c.understood) expected.push_back("Trace Message Handler FAILURE!!!\n");
        EXPECT_EQ(traced->Take(), expected) << c.level << "/" << int(c.subtype) << "/" << c.code;
        traced->Channel()->SetLevel(c.lineLevel - 1, false);
        const Bytes payload = Trace(c.level, c.subtype, c.code, c.text);
        EXPECT_EQ(messages.HandleTraceMessage(c.subtype, EmProto_Wire::EWireReader(payload.data(), payload.size()),
                                              payload.data(), 0),
                  c.understood);
    }
}

TEST_F(Replies, TraceMessagesItDoesNotUnderstand)
{
    for (const Bytes& payload : {Trace(9, 1, 0, "x"), Trace(0, 1, 0, "x"), Bytes{0, 0, 0}}) {
        EXPECT_FALSE(messages.HandleTraceMessage(1, EmProto_Wire::EWireReader(payload.data(), payload.size()),
                                                 payload.data(), 0));
    }
    const Bytes ok = Trace(2, 1, 0, "x");
    EXPECT_FALSE(messages.HandleTraceMessage(4, EmProto_Wire::EWireReader(ok.data(), ok.size()), ok.data(), 0));
    EXPECT_FALSE(messages.HandleTraceMessage(1, EmProto_Wire::EWireReader(ok.data(), 0), ok.data(), 0));
    // A stated text longer than the payload is not read past it.
    Bytes longer = Trace(2, 1, 0, "abc");
    longer[7] = 200;
    traced->Take();
    EXPECT_FALSE(
        messages.HandleTraceMessage(1, EmProto_Wire::EWireReader(longer.data(), longer.size()), longer.data(), 0));
    EXPECT_EQ(traced->Take(),
              (std::vector<std::string>{"MLD trace message longer than the payload received, dropped\n"}));
}

// Level 8: the payload after its two words, numbered by frame offset.
TEST_F(Replies, LevelEightIsAHexDump)
{
    Bytes payload;
    Put32(payload, 8);
    Put32(payload, 180);
    for (int i = 0; i < 180; ++i) payload.push_back(static_cast<uint8_t>(i));
    ASSERT_EQ(payload.size(), 188u);
    const Bytes frame = MldFrame(OV_VD_TYPE_TRACE, 1, payload);
    traced->Take();
    Deliver(frame);
    const auto lines = traced->Take();
    ASSERT_EQ(lines.size(), 1u);
    std::string first;
    std::string second;
    char hex[4];
    for (std::size_t at = 20; at < 200; ++at) {
        std::snprintf(hex, sizeof hex, "%.2x ", frame[at]);
        (at <= 100 ? first : second) += hex;
    }
    EXPECT_EQ(lines[0], "Hex Dump -->:::\n" + first + "\n" + second + "\n");
    traced->Channel()->SetLevel(7, false);
    Deliver(frame);
    EXPECT_TRUE(traced->Take().empty());
}

}  // namespace mld_replies_test
