// The trace kit every daemon-backed handler shares: the three dump forms
// byte for byte, result lines over a protocol's texts, the level told to a
// daemon, daemon texts of a stated length and the shared trace message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eComponentId.h"
#include "eDaemonTrace.h"
#include "eTrace.h"
#include "recordingTracer.h"

namespace daemon_trace_test {

namespace DT = EmProto_DaemonTrace;

// The trace takes the tracer's address, so the tracer is declared first: it is built before the
// trace and outlives it.
struct Channel {
    testsupport::RecordingTracer tracer;
    EmProto_ETrace trace{"KIT", &tracer};
    explicit Channel(int level = kTraceLowDebug) { trace.SetLevel(level, false); }
    // A substring search, so a match says nothing of what else was written; the checks for silence
    // compare the whole of lines with an empty string instead.
    bool Wrote(const std::string& text) { return tracer.lines.find(text) != std::string::npos; }
};

std::string Repeat(const std::string& part, int n)
{
    std::string all;
    for (int i = 0; i < n; ++i) all += part;
    return all;
}

TEST(DaemonTraceDumps, TheThreeFormsByteForByte)
{
    const std::vector<uint8_t> bytes = {0x00, 0x0a, 0xff};
    EXPECT_EQ(DT::DumpOnOneLine("Send", bytes.data(), bytes.size()), "Send: 00 0a ff\n");
    EXPECT_EQ(DT::DumpInLines("Recv", bytes.data(), bytes.size()), "Recv:\n 00 0a ff\n");
    // 201 bytes fill two lines of 100 and leave one over, so both the break after a full line and
    // the newline closing a partial one show up.
    const std::vector<uint8_t> many(201, 0x5a);
    EXPECT_EQ(DT::DumpInLines("L", many.data(), many.size()),
              "L:\n" + Repeat(" 5a", 100) + "\n" + Repeat(" 5a", 100) + "\n 5a\n");
    EXPECT_EQ(DT::DumpOnOneLine("L", many.data(), 0), "");
    EXPECT_EQ(DT::DumpInLines("L", nullptr, 3), "");
}

// Numbered by frame offset: a 188-byte trace payload at offset 12 dumps
// offsets 20 to 199, a line ending with offset 100 and then the rest.
TEST(DaemonTraceDumps, ByFrameOffsetBreaksAfterEachHundredth)
{
    std::vector<uint8_t> frame(200);
    // Each byte holds its own offset, so the hex in the dump tells which offset was printed:
    // offset 20 appears as 14.
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i);
    const std::string text = DT::DumpByFrameOffset("Hex Dump -->::", frame.data(), 20, 200);
    std::string first;
    std::string second;
    char hex[4];
    // The break follows the offset, not the number of bytes printed: offsets 20 to 100 put 81
    // bytes on the first line, and 101 to 199 leave 99 for the second, as the end offset 200 is
    // exclusive.
    for (int at = 20; at <= 100; ++at) {
        std::snprintf(hex, sizeof hex, "%.2x ", at);
        first += hex;
    }
    for (int at = 101; at < 200; ++at) {
        std::snprintf(hex, sizeof hex, "%.2x ", at);
        second += hex;
    }
    EXPECT_EQ(text, "Hex Dump -->:::\n" + first + "\n" + second + "\n");
    EXPECT_EQ(DT::DumpByFrameOffset("T", frame.data(), 5, 5), "");
    // Offset 100 (hex 64) is the only byte and closes its line at once; the line for the rest
    // stays empty but still gets its newline, hence two in a row.
    EXPECT_EQ(DT::DumpByFrameOffset("T", frame.data(), 100, 101), "T:\n64 \n\n") << "a full line, no partial one";
}

TEST(DaemonTraceResults, LinesOverTheProtocolsTexts)
{
    static const char* const kTexts[] = {"Success", "Bad Length"};
    // Two texts cover the codes 0 and 1, so 2 and -1 test both sides of the table's range.
    const DT::CodeTexts texts{kTexts, "Unclassified Error"};
    EXPECT_STREQ(texts.Text(1), "Bad Length");
    EXPECT_STREQ(texts.Text(2), "Unclassified Error");
    EXPECT_STREQ(texts.Text(-1), "Unclassified Error");
    Channel c;
    DT::Result(&c.trace, kTraceDebug, "HandleMsg", 1, texts);
    EXPECT_TRUE(c.Wrote("HandleMsg Returned 1 (Bad Length)\n"));
    const EmProto_EComponentId path(std::vector<uint32_t>{0, 3});
    DT::ObjectResult(&c.trace, kTraceDebug, "Enable", path, 7, texts);
    EXPECT_TRUE(c.Wrote("Enable (" + path.ToString() + ") Returned 7 (Unclassified Error)\n"));
    Channel quiet(kTraceError);
    DT::Result(&quiet.trace, kTraceDebug, "HandleMsg", 1, texts);
    DT::Result(nullptr, kTraceDebug, "HandleMsg", 1, texts);
    EXPECT_EQ(quiet.tracer.lines, "") << "a level the channel does not enable writes nothing";
}

TEST(DaemonTraceLevels, TheHighestEnabledFromEightDownToTwoElseOne)
{
    struct Case {
        int channel;
        int told;
    };
    // A channel at 0 still tells the daemon 1, as a missing trace does below.
    for (const Case& c : {Case{8, 8}, Case{5, 5}, Case{2, 2}, Case{1, 1}, Case{0, 1}}) {
        Channel channel(c.channel);
        EXPECT_EQ(DT::PickLevel(&channel.trace), c.told) << "channel at " << c.channel;
    }
    EXPECT_EQ(DT::PickLevel(nullptr), 1);
}

TEST(DaemonTraceTexts, TheStatedLengthWithinWhatIsThere)
{
    // The calls below pass the length the daemon states, then the bytes really there; the NUL at
    // index 3 ends the text when the stated length reaches past it.
    const uint8_t bytes[] = {'a', 'b', 'c', 0, 'd', 'e'};
    EXPECT_EQ(DT::DaemonText(bytes, 2, sizeof bytes), "ab");
    EXPECT_EQ(DT::DaemonText(bytes, 6, sizeof bytes), "abc") << "up to a NUL";
    EXPECT_EQ(DT::DaemonText(bytes + 4, 10, 2), "de") << "cut to what is there, no terminator needed";
    EXPECT_EQ(DT::DaemonText(nullptr, 3, 3), "");
}

// The shared daemon trace message: level above 8 is 8, an empty text or
// dump is a bad length (2), a return code with a payload too, another
// sub-code 4; a level the channel does not enable gives the caller's code.
TEST(DaemonTraceMessages, EachSubCodeAndItsFailures)
{
    static const char* const kTexts[] = {"Success", "One", "Bad Length", "Three", "Bad Sub Code"};
    DT::TraceMessageRules rules;
    rules.unclassified = "Unclassified Error in D";
    // Lies outside the codes 0 to 4 that have texts, so it can be told apart from the message's
    // own results.
    rules.notEnabled = 9;
    rules.results = DT::CodeTexts{kTexts};
    const uint8_t text[] = {'h', 'i', '\n'};
    struct Case {
        uint8_t subCode;
        uint8_t level;
        uint8_t returnCode;
        std::size_t length;
        int result;
        const char* wrote;
    };
    // Sub-code 1 writes the payload as text, 2 as a hex dump (68 69 0a is "hi" and a newline), and
    // 3 names the return code.
    const Case cases[] = {
        {1, 12, 0, 3, DT::kTraceMessageOk, "hi\n"},
        {1, 3, 0, 0, DT::kTraceMessageBadLength, "HandleTraceMsg Returned 2 (Bad Length)\n"},
        {2, 5, 0, 3, DT::kTraceMessageOk, "Binary TraceMsg Recv'd:\n 68 69 0a\n"},
        {2, 5, 0, 0, DT::kTraceMessageBadLength, "HandleTraceMsg Returned 2 (Bad Length)\n"},
        {3, 5, 1, 0, DT::kTraceMessageOk, "TraceMsg Recv'd Returned 1 (Unclassified Error in D)\n"},
        {3, 5, 4, 0, DT::kTraceMessageOk, "TraceMsg Recv'd Returned 4 (Unknown Trace Return Code)\n"},
        {3, 5, 1, 3, DT::kTraceMessageBadLength, "HandleTraceMsg Returned 2 (Bad Length)\n"},
        {7, 5, 0, 0, DT::kTraceMessageBadSubCode, "HandleTraceMsg Returned 4 (Bad Sub Code)\n"},
    };
    for (const Case& c : cases) {
        Channel channel;
        DT::TraceMessage message;
        message.subCode = c.subCode;
        message.level = c.level;
        message.returnCode = c.returnCode;
        // The pointer is set even in the rows of length 0, so the length alone makes those
        // messages bad.
        message.payload = text;
        message.length = c.length;
        EXPECT_EQ(DT::HandleTraceMessage(&channel.trace, message, rules), c.result) << c.wrote;
        EXPECT_TRUE(channel.Wrote(c.wrote)) << channel.tracer.lines;
    }
    // The message itself is valid; the 9 comes about because the channel stays at the error level
    // while the message asks for 6.
    Channel quiet(kTraceError);
    DT::TraceMessage message;
    message.subCode = 1;
    message.level = 6;
    message.payload = text;
    message.length = 3;
    EXPECT_EQ(DT::HandleTraceMessage(&quiet.trace, message, rules), 9);
}

}  // namespace daemon_trace_test
