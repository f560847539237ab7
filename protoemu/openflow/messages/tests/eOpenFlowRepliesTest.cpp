// The daemon's replies as the link hands them on: acknowledgements checked
// against the request they echo, the daemon's return codes with their
// texts, learned information forwarded whatever its return code, and the
// daemon's own traces.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "eOpenFlowMessageHandler.h"
#include "eOpenFlowResult.h"
#include "eTrace.h"
#include "recordingTracer.h"

using namespace OpenFlow;

namespace openflowrepliestest {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t kPort = 4;

class ForwardingOwner : public OpenFlowMessageOwner {
public:
    ForwardingOwner() : trace("OpenFlow", &tracer) { trace.SetLevel(kTraceLowDebug, true); }
    uint8_t GetPortNumber() const override { return kPort; }
    EmProto_ETrace* GetTrace() const override { return &trace; }
    bool SendFrame(const uint8_t*, std::size_t) override { return true; }
    int ForwardLearned(LearnedKind kind, const uint8_t* payload, std::size_t length) override
    {
        forwarded.push_back({kind, Bytes(payload, payload + length)});
        return 0;
    }

    testsupport::RecordingTracer tracer;
    mutable EmProto_ETrace trace;
    std::vector<std::pair<LearnedKind, Bytes>> forwarded;
};

// A reply as the link leaves it: the frame length in host order, the
// message header's words in network order, `payload` bytes of zero with
// the 16-bit native field `field` at `fieldAt`.
Bytes Reply(uint8_t code, uint8_t subCode, uint8_t rc, std::size_t payload, int fieldAt = -1, uint16_t field = 0,
            uint8_t option = 0)
{
    Bytes f(OV_FRAME_HEAD_LEN + payload, 0);
    f[0] = OV_APP_OPENFLOW;
    f[1] = kPort;
    const uint16_t rest = static_cast<uint16_t>(f.size() - OV_FRAME_HDR_LEN);
    std::memcpy(&f[2], &rest, 2);
    f[5] = 7;
    f[6] = code;
    f[7] = subCode;
    f[8] = rc;
    f[9] = option;
    f[10] = static_cast<uint8_t>(payload >> 8);
    f[11] = static_cast<uint8_t>(payload);
    if (fieldAt >= 0) std::memcpy(&f[OV_FRAME_HEAD_LEN + fieldAt], &field, 2);
    return f;
}

std::string Handle(ForwardingOwner& owner, const Bytes& frame)
{
    OpenFlowMessageHandler handler(&owner);
    EXPECT_EQ(handler.HandleDaemonMsg(frame.data(), OV_FRAME_HDR_LEN), kResultSuccess);
    return owner.tracer.Take();
}

const std::string kWrongLength = " Returned 2 (Incorrect PH<->Daemon OpenFlow Msg Length)\n";

}  // namespace openflowrepliestest

using openflowrepliestest::Bytes;
using openflowrepliestest::ForwardingOwner;
using openflowrepliestest::Handle;
using openflowrepliestest::kWrongLength;
using openflowrepliestest::Reply;

TEST(OpenFlowReplies, AcknowledgementsAreCheckedAndTheirReturnCodesTraced)
{
    struct Case {
        const char* what;
        Bytes reply;
        std::string trace;
    };
    const Case cases[] = {
        {"a device enable of code 0", Reply(2, 1, 0, 300), ""},
        {"a device enable of code 17", Reply(2, 1, 17, 300),
         "DeviceMsg Enable Recv'd Returned 17 (DeviceMsg Rtr Index Exists)\n"},
        {"a device enable one short", Reply(2, 1, 17, 299), "HandleDeviceMsgCodeEnable" + kWrongLength},
        {"an interface code past its texts", Reply(3, 1, 21, 192),
         "IFMsg Enable Recv'd Returned 21 (PH<->OFD Unclassified Error)\n"},
        {"a code between the shared and the class's", Reply(3, 2, 9, 8),
         "IFMsg Disable Recv'd Returned 9 (PH<->OFD Unclassified Error)\n"},
        {"a session's completion", Reply(4, 19, 23, 12),
         "SessionMsg Disable Recv'd Returned 23 (SessionMsg Session Already Configured with Datapath ID 0)\n"},
        {"a controller-table disable", Reply(9, 2, 18, 55), ""},
        {"a switch-port enable with its field", Reply(7, 1, 16, 34, 20, 10),
         "SwitchPortMsg Enable Recv'd Returned 16 (SwitchPortMsg Unknown Device Index)\n"},
        {"a switch-port enable without it", Reply(7, 1, 16, 24, 20, 10),
         "HandleSwitchPortMsgCodeEnable" + kWrongLength},
        {"a switch-port disable echoing the request", Reply(7, 2, 17, 40),
         "SwitchPortMsg Disable Recv'd Returned 17 (SwitchPortMsg Unknown Interface Index)\n"},
        {"a switch-port disable of the fixed part", Reply(7, 2, 17, 24),
         "SwitchPortMsg Disable Recv'd Returned 17 (SwitchPortMsg Unknown Interface Index)\n"},
        {"a switch-port disable of neither", Reply(7, 2, 17, 30), "HandleSwitchPortMsgCodeDisable" + kWrongLength},
        // The length field lies past what arrived: no read beyond it.
        {"a host range too short for its field", Reply(18, 1, 0, 10), "HandleSwitchHostRangeMsgCodeEnable" + kWrongLength},
        {"a clear trigger's acknowledgement", Reply(18, 55, 3, 0), ""},
        {"a packet-in pause", Reply(11, 26, 22, 20),
         "SwitchPacketInMsg Disable Recv'd Returned 22 (SwitchPacketInMsg Format or Value not supported)\n"},
        {"a group modify with its buckets", Reply(15, 43, 20, 30, 20, 6),
         "ControllerGroupMsg Enable Recv'd Returned 20 (ControllerGroupMsg ControllerGroup Index Already Used)\n"},
        {"an unknown switch sub-code", Reply(12, 16, 0, 12),
         "HandleSwitchMsg Returned 4 (Unknown PH<->Daemon OpenFlow Msg Sub Code)\n"},
        {"a trigger without learned information", Reply(3, 11, 0, 140),
         "HandleInterfaceMsg Returned 4 (Unknown PH<->Daemon OpenFlow Msg Sub Code)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForwardingOwner owner;
        EXPECT_EQ(Handle(owner, c.reply), c.trace);
        EXPECT_TRUE(owner.forwarded.empty());
    }
}

TEST(OpenFlowReplies, ASharedReturnCodeIsTracedAndTheMessageDumped)
{
    ForwardingOwner owner;
    const std::string trace = Handle(owner, Reply(4, 1, 2, 60));
    const std::string line = "SessionMsg Enable Recv'd Returned 2 (Unknown PH<->OFD Msg Subcode)\n";
    ASSERT_EQ(trace.substr(0, line.size()), line);
    // The message from its 8-byte header on, dumped at level 7.
    const std::string dump = trace.substr(line.size());
    EXPECT_EQ(dump.rfind("SessionMsg Enable Recv'd:\n 00 07 04 01 02 00 00 3c", 0), 0u) << dump;
    EXPECT_EQ(dump.size(), std::string("SessionMsg Enable Recv'd:\n").size() + 68 * 3 + 1);
    owner.trace.SetLevel(kTraceAnnounce, true);
    EXPECT_EQ(Handle(owner, Reply(4, 1, 2, 60)), "");
}

TEST(OpenFlowReplies, LearnedInformationIsForwardedWhateverItsReturnCode)
{
    ForwardingOwner owner;
    Bytes reply = Reply(3, 4, 9, 132 + 500);
    reply[OV_FRAME_HEAD_LEN] = 0xC1;
    reply.back() = 0xEE;
    const std::string trace = Handle(owner, reply);
    EXPECT_EQ(trace.rfind("Flow Stats Learned Message:\n 18 04", 0), 0u);
    ASSERT_EQ(owner.forwarded.size(), 1u);
    EXPECT_EQ(owner.forwarded[0].first, LearnedKind::kFlowStats);
    EXPECT_EQ(owner.forwarded[0].second, Bytes(reply.begin() + OV_FRAME_HEAD_LEN, reply.end()));

    Handle(owner, Reply(18, 54, 0, 140));
    Handle(owner, Reply(3, 50, 0, 10));
    ASSERT_EQ(owner.forwarded.size(), 3u);
    EXPECT_EQ(owner.forwarded[1].first, LearnedKind::kHost);
    EXPECT_EQ(owner.forwarded[2].first, LearnedKind::kSwitchConfig);
    EXPECT_EQ(owner.forwarded[2].second.size(), 10u);
}

TEST(OpenFlowReplies, TheDaemonsTracesGoAtTheirLevelEightAtMost)
{
    ForwardingOwner owner;
    Bytes text = Reply(6, 14, 0, 5, -1, 0, 12);
    std::memcpy(&text[OV_FRAME_HEAD_LEN], "hello", 5);
    EXPECT_EQ(Handle(owner, text), "hello");
    owner.trace.SetLevel(kTraceDebug, true);
    EXPECT_EQ(Handle(owner, text), "");

    owner.trace.SetLevel(kTraceLowDebug, true);
    Bytes binary = Reply(6, 15, 0, 2, -1, 0, 3);
    binary[OV_FRAME_HEAD_LEN] = 0xAB;
    EXPECT_EQ(Handle(owner, binary), "Binary TraceMsg Recv'd:\n ab 00\n");
    EXPECT_EQ(Handle(owner, Reply(6, 14, 0, 0, -1, 0, 3)), "HandleTraceMsg" + kWrongLength);
    EXPECT_EQ(Handle(owner, Reply(6, 16, 0, 4, -1, 0, 3)),
              "HandleTraceMsg Returned 4 (Unknown PH<->Daemon OpenFlow Msg Sub Code)\n");
}

TEST(OpenFlowReplies, ReturnCodeTextsFollowTheSharedAndTheClassTables)
{
    EXPECT_STREQ(OpenFlowMessageHandler::ReturnCodeText(12, 1), "Unknown PH<->OFD Msg Code");
    EXPECT_STREQ(OpenFlowMessageHandler::ReturnCodeText(12, 3), "PH<->OFD Ov Msg Len Too Short");
    EXPECT_STREQ(OpenFlowMessageHandler::ReturnCodeText(12, 4), "PH<->OFD  Msg Len Too Short");
    EXPECT_STREQ(OpenFlowMessageHandler::ReturnCodeText(12, 5), "PH<->OFD Unclassified Error");
    EXPECT_STREQ(OpenFlowMessageHandler::ReturnCodeText(12, 22), "SwitchMsg Switch Unsupported Capabilities");
    EXPECT_STREQ(OpenFlowMessageHandler::ReturnCodeText(12, 23), "PH<->OFD Unclassified Error");
    EXPECT_STREQ(OpenFlowMessageHandler::ReturnCodeText(13, 20),
                 "SwitchOFChannelMsg Switch OF Channel Already Configured with same Remote IP");
}
