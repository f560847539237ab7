// The OpenFlow daemon frame as the message handler writes and reads it:
// header words big-endian and payload integers little-endian, the
// per-port sequence, the port and control messages, the dump of sent
// messages, the dispatch of received codes with its length checks, and
// the result codes in both trace forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eOpenFlowMessageHandler.h"
#include "eOpenFlowResult.h"
#include "eTrace.h"
#include "recordingTracer.h"

using OpenFlow::OpenFlowMessageHandler;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr uint8_t kPort = 3;

// The owner the message handler reaches its port, trace and link
// through: it records every frame and takes or refuses them as told.
class RecordingOwner : public OpenFlow::OpenFlowMessageOwner {
public:
    // The starting level lets the level 8 dumps through; tests that need silence lower it with
    // Level.
    RecordingOwner() : trace("OpenFlow", &tracer) { trace.SetLevel(kTraceLowDebug, true); }
    uint8_t GetPortNumber() const override { return kPort; }
    EmProto_ETrace* GetTrace() const override { return &trace; }
    bool SendFrame(const uint8_t* frame, std::size_t length) override
    {
        // The bytes are copied, and recorded before the answer is given, so a refused frame can be
        // inspected as well and counts in the frame indexes the tests use.
        frames.emplace_back(frame, frame + length);
        return accept;
    }
    void Level(int level) { trace.SetLevel(level, true); }

    // Declared ahead of trace because members are built in declaration order and trace is given
    // this object's address.
    testsupport::RecordingTracer tracer;
    // Mutable because the const GetTrace hands out a non-const pointer.
    mutable EmProto_ETrace trace;
    std::vector<Bytes> frames;
    bool accept = true;
};

// The range must lie inside b, as nothing checks it here; callers compare the size first.
Bytes Slice(const Bytes& b, size_t at, size_t n) { return Bytes(b.begin() + at, b.begin() + at + n); }

// A received frame as the link hands it on: the frame length (bytes 2-3)
// already in host order, the message header big-endian.
Bytes Received(uint8_t code, uint16_t statedPayload, size_t actualPayload, uint8_t rc = 0)
{
    // The stated and the actual payload are separate so that a frame can contradict itself:
    // Received(5, 10, 4) writes 0 and 10 into bytes 10 and 11 but has only four payload bytes
    // behind them.
    Bytes f(OV_FRAME_HEAD_LEN + actualPayload, 0);
    f[0] = OV_APP_OPENFLOW;
    f[1] = kPort;
    const uint16_t rest = static_cast<uint16_t>(f.size() - OV_FRAME_HDR_LEN);
    // Copied in the host's own byte order, unlike the payload length below, which is written high
    // byte first.
    std::memcpy(&f[2], &rest, 2);
    f[4] = 0;
    f[5] = 9;
    f[6] = code;
    f[8] = rc;
    f[10] = static_cast<uint8_t>(statedPayload >> 8);
    f[11] = static_cast<uint8_t>(statedPayload);
    return f;
}

}  // namespace

TEST(OpenFlowFrame, HeaderWordsAreBigEndianAndPayloadIntegersLittleEndian)
{
    RecordingOwner owner;
    OpenFlowMessageHandler handler(&owner);
    // A payload of 300 makes both length fields need two bytes, so a swapped order would be
    // visible.
    EmProto_eHal::EFrameWriter message = handler.NewMessage(OV_OPENFLOW_CODE_SWITCH_PORT, OV_OPENFLOW_SUB_ENABLE, 300);
    message.LE32(0, 5);
    message.LE64(4, 0x0000000200000001ull);
    EXPECT_EQ(handler.Transmit("SendSwitchPortMsg", message), OpenFlow::kResultSuccess);
    ASSERT_EQ(owner.frames.size(), 1u);
    const Bytes& f = owner.frames[0];
    ASSERT_EQ(f.size(), 312u);
    // The frame length is 0x0134 = 308, the 312 bytes less the first four; the payload length is
    // 0x012c = 300.
    EXPECT_EQ(Slice(f, 0, 12), (Bytes{24, kPort, 0x01, 0x34, 0x00, 0x01, 7, 1, 0, 0, 0x01, 0x2c}));
    EXPECT_EQ(Slice(f, 12, 12), (Bytes{0x05, 0, 0, 0, 0x01, 0, 0, 0, 0x02, 0, 0, 0}));
    // Payload bytes that were not written go out as zero: 4 + 8 were set, and 288 remain.
    EXPECT_EQ(Slice(f, 24, 288), Bytes(288, 0));
}

TEST(OpenFlowFrame, TheSequenceStartsAt1AndWrapsFrom65535To0EvenForRefusedMessages)
{
    RecordingOwner owner;
    OpenFlowMessageHandler handler(&owner);
    // Bytes 4 and 5 hold the sequence, high byte first.
    auto sequenceOf = [](const Bytes& f) { return static_cast<unsigned>(f[4] << 8 | f[5]); };
    handler.SendPortMsg(OV_OPENFLOW_SUB_PORT_PARAMETERS);
    owner.accept = false;
    // NewMessage takes the number, not Transmit. This message therefore uses up 2 although the
    // link refuses it, and the next one gets 3.
    EmProto_eHal::EFrameWriter refused = handler.NewMessage(OV_OPENFLOW_CODE_DEVICE, OV_OPENFLOW_SUB_ENABLE, 4);
    EXPECT_EQ(handler.Transmit("SendDeviceMsg", refused), OpenFlow::kResultCommunication);
    owner.accept = true;
    handler.SendPortMsg(OV_OPENFLOW_SUB_PORT_PARAMETERS);
    ASSERT_EQ(owner.frames.size(), 3u);
    EXPECT_EQ(sequenceOf(owner.frames[0]), 1u);
    EXPECT_EQ(sequenceOf(owner.frames[1]), 2u);
    EXPECT_EQ(sequenceOf(owner.frames[2]), 3u);
    while (handler.GetSequence() != 65535) handler.NewMessage(OV_OPENFLOW_CODE_PORT, 0, 0);
    // The loop above only built messages and sent none, so the next recorded frame is number 3 in
    // the list. GetSequence gives the number to be used next, here 65535, and the send after that
    // wraps to 0.
    handler.SendPortMsg(0);
    handler.SendPortMsg(0);
    EXPECT_EQ(sequenceOf(owner.frames[3]), 65535u);
    EXPECT_EQ(sequenceOf(owner.frames[4]), 0u);
    // Control frames carry 0 and take no number.
    handler.SendGlobalControlMsg(OV_OPENFLOW_CONTROL_TRACE_LEVEL, 6);
    EXPECT_EQ(sequenceOf(owner.frames[5]), 0u);
    // The previous frame carried 0 as well, because of the wrap. The counter still standing at 1
    // is what shows that the control frame took nothing from it.
    EXPECT_EQ(handler.GetSequence(), 1u);
}

TEST(OpenFlowFrame, ThePortMessageAndTheControlFrames)
{
    RecordingOwner owner;
    OpenFlowMessageHandler handler(&owner);
    EXPECT_EQ(handler.SendPortMsg(OV_OPENFLOW_SUB_PORT_PARAMETERS), 0);
    owner.accept = false;
    // A refused port message still answers 0.
    EXPECT_EQ(handler.SendPortMsg(OV_OPENFLOW_SUB_PORT_PARAMETERS), 0);
    owner.accept = true;
    EXPECT_EQ(handler.SendGlobalControlMsg(OV_OPENFLOW_CONTROL_TRACE_LEVEL, 6), 0);
    EXPECT_EQ(handler.SendGlobalControlMsg(OV_OPENFLOW_CONTROL_CLEAR_STATS, 0), 0);
    ASSERT_EQ(owner.frames.size(), 4u);
    // Entry 1 is the refused port message, so the two control frames are entries 2 and 3.
    EXPECT_EQ(owner.frames[0], (Bytes{24, kPort, 0, 8, 0, 1, 1, 0, 0, 0, 0, 0}));
    // Control frames differ from port messages in the first byte, 1 instead of 24, and carry their
    // value, here level 6, in byte 9.
    EXPECT_EQ(owner.frames[2], (Bytes{1, kPort, 0, 8, 0, 0, 4, 0, 0, 6, 0, 0}));
    EXPECT_EQ(owner.frames[3], (Bytes{1, kPort, 0, 8, 0, 0, 7, 0, 0, 0, 0, 0}));
    // Sent messages are dumped at level 8, control frames are not.
    const std::string dumps = owner.tracer.Take();
    // The second dump belongs to the refused message: dumping does not depend on the link's
    // answer.
    EXPECT_EQ(dumps, "SendPortMsg:\n 18 03 00 08 00 01 01 00 00 00 00 00\nSendPortMsg:\n 18 03 00 08 00 02 01 00 00 00 00 00\n");
}

TEST(OpenFlowFrame, WithoutAnOwnerNothingIsSentAndTheResultIs1)
{
    // Each entry point has to check for the owner itself, since building a message still works
    // without one.
    OpenFlowMessageHandler handler(nullptr);
    EXPECT_EQ(handler.SendPortMsg(0), OpenFlow::kResultNullPointer);
    EXPECT_EQ(handler.SendGlobalControlMsg(4, 1), OpenFlow::kResultNullPointer);
    EmProto_eHal::EFrameWriter message = handler.NewMessage(2, 1, 8);
    EXPECT_EQ(handler.Transmit("SendDeviceMsg", message), OpenFlow::kResultNullPointer);
    EXPECT_EQ(handler.HandleDaemonMsg(nullptr, 4), OpenFlow::kResultNullPointer);
    // A payload no frame can carry is never handed over.
    RecordingOwner owner;
    OpenFlowMessageHandler withOwner(&owner);
    // The payload alone is as large as OV_FRAME_MAX, so the headers push the frame over it. The
    // result is the same as for a refusal by the link; the empty frame list tells the two apart.
    EmProto_eHal::EFrameWriter huge = withOwner.NewMessage(9, 1, OV_FRAME_MAX);
    EXPECT_EQ(withOwner.Transmit("SendTableMsg", huge), OpenFlow::kResultCommunication);
    EXPECT_TRUE(owner.frames.empty());
}

TEST(OpenFlowFrame, DumpsHold100BytesToALine)
{
    RecordingOwner owner;
    OpenFlowMessageHandler handler(&owner);
    Bytes bytes(250);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
    // Splits at newlines and keeps empty lines as empty strings. The text must end in a newline,
    // as the dumps do, because the search moves on from each one found.
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find('\n', at);
            out.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return out;
    };
    handler.DumpMsg("Msg", bytes.data(), 250, 8);
    std::vector<std::string> got = lines(owner.tracer.Take());
    // The title, then 100, 100 and 50 bytes. A byte takes three characters, a space and two hex
    // digits, which gives lines of 300, 300 and 150. The second line of bytes starts at 100, hex
    // 64.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "Msg:");
    EXPECT_EQ(got[1].size(), 300u);
    EXPECT_EQ(got[1].substr(0, 9), " 00 01 02");
    EXPECT_EQ(got[2].substr(0, 9), " 64 65 66");
    EXPECT_EQ(got[3].size(), 150u);
    EXPECT_EQ(got[3].substr(144), " f8 f9");
    handler.DumpMsg("Msg", bytes.data(), 200, 8);
    const std::string full = owner.tracer.Take();
    got = lines(full);
    ASSERT_EQ(got.size(), 4u);
    // A length that is an exact multiple of 100 ends with an empty line: the newline of the full
    // line is followed by the closing one.
    EXPECT_EQ(got[3], "");
    EXPECT_EQ(full.substr(full.size() - 2), "\n\n");
    handler.DumpMsg("Msg", bytes.data(), 0, 8);
    // With no bytes even the title is left out.
    EXPECT_EQ(owner.tracer.Take(), "");
    owner.Level(7);
    handler.DumpMsg("Msg", bytes.data(), 10, 8);
    EXPECT_EQ(owner.tracer.Take(), "");
}

TEST(OpenFlowFrame, ReceivedCodesReachTheirHandlers)
{
    const std::string unknown = "HandleOpenFlowMsg Returned 3 (Unknown PH<->Daemon OpenFlow Msg Code)\n";
    struct Case {
        uint8_t code;
        std::string trace;
    };
    // Codes 0, 19, 20 and 255 have no handler, code 5 is handled silently, and code 1 reports the
    // result code from the frame, which Received leaves at 0.
    for (const Case& c : {Case{0, unknown}, Case{19, unknown}, Case{20, unknown}, Case{255, unknown},
                          Case{5, ""}, Case{1, "HandlePortParametersMsg Returned 0 (Success)\n"}}) {
        SCOPED_TRACE(static_cast<int>(c.code));
        RecordingOwner owner;
        OpenFlowMessageHandler handler(&owner);
        const Bytes frame = Received(c.code, 4, 4);
        // An unknown code still returns 0; the 3 appears only in the trace.
        EXPECT_EQ(handler.HandleDaemonMsg(frame.data(), OV_FRAME_HDR_LEN), 0);
        EXPECT_EQ(owner.tracer.Take(), c.trace);
        // The current message is cleared once handling ends, so no pointer into the caller's frame
        // is kept.
        EXPECT_EQ(handler.GetCurrentMessage().header, nullptr);
        // The unknown-code trace is at level 7.
        owner.Level(6);
        handler.HandleDaemonMsg(frame.data(), OV_FRAME_HDR_LEN);
        EXPECT_EQ(owner.tracer.Take(), "");
    }
}

TEST(OpenFlowFrame, AFrameShorterThanItsHeaderOrItsStatedPayloadIsDropped)
{
    const std::string dropped = "HandleDaemonMsg Returned 14 (Incorrect PH<->Daemon Ov Msg Length)\n";
    struct Case {
        const char* what;
        Bytes frame;
        int headerOffset;
        int result;
    };
    Bytes eight = Received(0, 0, 0);
    // Cuts the message header in half. HandleDaemonMsg is given no size and has only the length in
    // bytes 2-3 to go by, so that field is rewritten to 4 to match the 8 bytes left.
    eight.resize(8);
    const uint16_t four = 4;
    std::memcpy(&eight[2], &four, 2);
    // Code 5 (a flow range's reply) is taken without a word once it fits.
    const Case cases[] = {
        {"a frame of 8 bytes", eight, OV_FRAME_HDR_LEN, 14},
        {"a payload stated past the frame", Received(5, 10, 4), OV_FRAME_HDR_LEN, 14},
        {"a header past the frame", Received(5, 0, 4), 12, 14},
        {"a negative header offset", Received(5, 0, 4), -1, 14},
        {"exactly the stated payload", Received(5, 4, 4), OV_FRAME_HDR_LEN, 0},
        {"less stated than follows", Received(5, 2, 4), OV_FRAME_HDR_LEN, 0},
    };
    // An offset of 12 into a 16-byte frame leaves 4 bytes, too few for the 8-byte message header.
    // A stated payload of 10 with 4 present is refused, while 2 stated with 4 present passes:
    // surplus bytes are tolerated.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingOwner owner;
        OpenFlowMessageHandler handler(&owner);
        EXPECT_EQ(handler.HandleDaemonMsg(c.frame.data(), c.headerOffset), c.result);
        EXPECT_EQ(owner.tracer.Take(), c.result == 0 ? "" : dropped);
    }
}

namespace {

// A configuration object that counts how often its path is asked for.
class CountingComponent : public EmProto_eHal::ConfigComponent {
public:
    void GetIDPath(EmProto_EComponentId& path) const override
    {
        // Counting the calls lets a test see whether a trace line was formatted at all, which
        // empty output alone would not show.
        ++asked;
        for (uint32_t id : {101u, 1u, 102u, 2u}) path.Append(id);
    }
    mutable int asked = 0;
};

}  // namespace

TEST(OpenFlowResults, EveryCodeHasItsTextAndOthersAreUnclassified)
{
    // The loop checks the lookup against its own table; the literal checks after it pin down
    // actual numbers and texts, and 17 and -1 lie just outside the known range on either side.
    for (const OpenFlow::OpenFlowResultRow& row : OpenFlow::kOpenFlowResultRows) {
        EXPECT_STREQ(OpenFlow::ResultText(row.code), row.text);
    }
    EXPECT_STREQ(OpenFlow::ResultText(16), "Unknown Stat Id");
    EXPECT_STREQ(OpenFlow::ResultText(0), "Success");
    EXPECT_STREQ(OpenFlow::ResultText(17), "Unclassified Error");
    EXPECT_STREQ(OpenFlow::ResultText(-1), "Unclassified Error");
}

TEST(OpenFlowResults, BothTraceFormsKeepTheNumberAndAreBuiltOnlyWhenTraced)
{
    RecordingOwner owner;
    owner.Level(6);
    // The label is used as it stands, so its trailing space gives two spaces before "Returned".
    OpenFlow::TraceResult(&owner.trace, "SendFlowStatsLearnedMsg ", 16, 2);
    OpenFlow::TraceResult(&owner.trace, "Flow Add Trigger (SendFlowRangeTriggerMsg)", -1, 2);
    EXPECT_EQ(owner.tracer.Take(),
              "SendFlowStatsLearnedMsg  Returned 16 (Unknown Stat Id)\n"
              "Flow Add Trigger (SendFlowRangeTriggerMsg) Returned -1 (Unclassified Error)\n");
    const CountingComponent object;
    // Level 6 equals the level set above and is still traced. The path is asked for once and
    // joined with dots.
    OpenFlow::TraceObjectResult(&owner.trace, object, "EnableDevice", 17, 6);
    EXPECT_EQ(owner.tracer.Take(), "EnableDevice (101.1.102.2) Returned 17 (Unclassified Error)\n");
    EXPECT_EQ(object.asked, 1);
    // With the level off nothing is formatted: the path is not even asked.
    OpenFlow::TraceObjectResult(&owner.trace, object, "AddSwitchPort", 8, 7);
    OpenFlow::TraceResult(&owner.trace, "SendPortMsg", 11, 7);
    // A null trace is accepted by both forms and, like a level that is off, leads to no
    // formatting; the count stays at 1.
    OpenFlow::TraceResult(nullptr, "SendPortMsg", 11, 1);
    OpenFlow::TraceObjectResult(nullptr, object, "SetSwitchPort", 11, 1);
    EXPECT_EQ(owner.tracer.Take(), "");
    EXPECT_EQ(object.asked, 1);
    EXPECT_EQ(OpenFlow::ResultLine("x", 0), "x Returned 0 (Success)\n");
}
