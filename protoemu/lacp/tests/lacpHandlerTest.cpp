// The LACP daemon messages (goldens from the message tables), what the
// codec makes of lacpd's messages, and the handler against the fake lacpd
// on a loopback port.
#include <gtest/gtest.h>

#include <regex>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eClientID.h"
#include "eDaemonTranscript.h"
#include "eEventDataFamily.h"
#include "eFakeDaemon.h"
#include "eLACPProtocolHandler.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eProtocolMessage.h"
#include "eWireBytes.h"
#include "hostReplies.h"
#include "learnedRelayGolden.h"
#include "lacpTestSupport.h"
#include "testClient.h"
#include "testsupport/eventually.h"
#include "testsupport/portLab.h"
#include "testsupport/sourceTree.h"
#include "testsupport/temporaryRoot.h"

using namespace lacptest;
using Bytes = std::vector<uint8_t>;

namespace {

// A link's path from the root: the list's ID, 101, then the link's own.
EmProto_EComponentId LinkPath(uint32_t id) { return EmProto_EComponentId(std::vector<uint32_t>{101, id}); }

// Runs the codec of port 3 without a socket: the adapter gets no link, and a sink collects the
// frames it would send. The base builds the port and statistics before the handler uses them, and
// the handler is declared before the adapter that points to it, so keep that order.
struct CodecLab : testsupport::PortLab<ConfigLACPServer> {
    CodecLab() : PortLab(3, "LACP"), handler(&port, &stats), adapter(&handler, nullptr)
    {
        // Returning true means that the frame was accepted; a sink that returns false makes the
        // send fail with 8. The lambda holds `this`, so a lab must stay where it was built.
        adapter.GetMessageHandler().SetSink([this](const Bytes& bytes) {
            sent.push_back(bytes);
            return true;
        });
    }
    LACPOvOSMessageHandler& Codec() { return adapter.GetMessageHandler(); }
    // Builds a whole frame as lacpd would send it, with sequence number 9, and gives it to the
    // codec at the offset where the message header begins. The result is the codec's own code,
    // before the adapter turns it into 0.
    int Receive(uint8_t code, uint8_t subCode, uint8_t rc, const Bytes& payload, uint8_t option = 0)
    {
        Bytes frame(OV_FRAME_HEAD_LEN + payload.size());
        // The frame's length counts what follows the 4-byte frame header, so a message without
        // payload states 8.
        const ov_frame_hdr f{OV_APP_LACP, 3, static_cast<uint16_t>(frame.size() - OV_FRAME_HDR_LEN)};
        const ov_msg_hdr m{9, code, subCode, rc, option, static_cast<uint16_t>(payload.size())};
        ov_frame_head_write(frame.data(), &f, &m);
        std::copy(payload.begin(), payload.end(), frame.begin() + OV_FRAME_HEAD_LEN);
        // Kept in the lab so that a test can damage the same frame and hand it in again.
        received = frame;
        return Codec().HandleMessage(received.data(), received.size(), OV_FRAME_HDR_LEN);
    }
    ELACPProtocolHandler handler;
    LACPOvOSSendRecvThread adapter;
    std::vector<Bytes> sent;
    Bytes received;
};

// The 12 bytes that open an expected frame for port 3, for a given total size. The first length
// leaves out the 4-byte frame header and the second leaves out all 12 bytes: a total of 48 gives
// 44 and 36, a total of 12 gives 8 and 0. Both, like the sequence number, have the high byte
// first.
Bytes Head(uint16_t total, uint16_t seq, uint8_t code, uint8_t sub)
{
    const uint16_t rest = static_cast<uint16_t>(total - 4), stated = static_cast<uint16_t>(total - 12);
    return {18, 3, static_cast<uint8_t>(rest >> 8), static_cast<uint8_t>(rest), static_cast<uint8_t>(seq >> 8),
            static_cast<uint8_t>(seq), code, sub, 0, 0, static_cast<uint8_t>(stated >> 8),
            static_cast<uint8_t>(stated)};
}

}  // namespace

// Sends the eight kinds of link message through one codec, so their sequence numbers run from 1 to
// 8, and compares each frame byte for byte.
TEST(LACPMessages, TheLinkMessages)
{
    CodecLab lab;
    lab.Root().AddLink(LinkFields());
    // The root's stored copy is used because it has its ID, 1, which the enable records as the
    // last one enabled.
    const ConfigLACPLink& link = *lab.Root().FindLink(LinkPath(1));
    ASSERT_EQ(lab.adapter.SendLink(LACPOvOSSendRecvThread::LinkMessage::kEnable, link), 0);
    ASSERT_EQ(lab.adapter.SendLink(LACPOvOSSendRecvThread::LinkMessage::kUpdate, link), 0);
    ASSERT_EQ(lab.adapter.SendLink(LACPOvOSSendRecvThread::LinkMessage::kMarker, link), 0);
    ASSERT_EQ(lab.adapter.SendLink(LACPOvOSSendRecvThread::LinkMessage::kDisableStatic, link), 0);
    ASSERT_EQ(lab.adapter.SendLink(LACPOvOSSendRecvThread::LinkMessage::kEnableStatic, link), 0);
    ASSERT_EQ(lab.adapter.SendLink(LACPOvOSSendRecvThread::LinkMessage::kUpdateStatic, link), 0);
    ASSERT_EQ(lab.adapter.SendLink(LACPOvOSSendRecvThread::LinkMessage::kStartPdus, link), 0);
    ASSERT_EQ(lab.adapter.SendLink(LACPOvOSSendRecvThread::LinkMessage::kStopPdus, link), 0);
    ASSERT_EQ(lab.sent.size(), 8u);
    // Attribute 15 is the one value sent in the processor's own byte order, so its expected bytes
    // are copied from memory instead of being written out high byte first.
    const uint16_t attr15 = 15;
    uint8_t host[2];
    std::memcpy(host, &attr15, 2);
    Bytes enable = Head(48, 1, 1, 1);
    // 36 bytes, the length Head(48, ...) states. The two addresses lie at offsets 0 and 10, the
    // 16-bit values around them have the high byte first, the flags are at 32 and attribute 1 is
    // last, at 34.
    const Bytes payload = {0, 0, 0, 0, 0, 0x0a, 0, 3, 0, 4, 0, 0, 0, 0, 0, 0x0b, 0, 7, 0, 8, 0, 9, 0, 10, 0, 11,
                           // "3-7" with attribute 16 not 0; attribute 15 in the processor's order
                           0, 3, 0, 7, host[0], host[1],
                           // flags: 14, 19 is 19, 20 is 20, so only bit 2; then attribute 1
                           0x00, 0x04, 0, 2};
    enable.insert(enable.end(), payload.begin(), payload.end());
    EXPECT_EQ(lab.sent[0], enable);
    EXPECT_EQ(lab.handler.GetLastEnabledLink(), 1u);
    // An update differs in its sub-code and flag bit 10 alone.
    Bytes update = enable;
    update[OV_MSG_OFF_SEQ + 1] = 2;
    update[OV_MSG_OFF_SUBCODE] = 3;
    // The flags are a 16-bit word with the high byte first, so 0x04 in the first byte is 0x0400,
    // bit 10.
    update[12 + OV_LACP_LINK_FLAGS] |= 0x04;
    EXPECT_EQ(lab.sent[1], update);
    // The marker and the static disable are the header alone.
    EXPECT_EQ(lab.sent[2], Head(12, 3, 1, 4));
    EXPECT_EQ(lab.sent[3], Head(12, 4, 4, 10));
    // A static enable has the full length but only attribute 4 filled in: its low byte is payload
    // byte 9, as in the enable above. Everything else stays 0, whatever the link holds.
    Bytes staticEnable = Head(48, 5, 4, 9);
    staticEnable.resize(48, 0);
    staticEnable[12 + 9] = 4;
    EXPECT_EQ(lab.sent[4], staticEnable);
    Bytes staticUpdate = Head(48, 6, 4, 11);
    staticUpdate.resize(48, 0);
    staticUpdate[12 + 9] = 4;
    // 0x20 in the high byte of the flags is bit 13; a static update differs from a static enable
    // in this, its sub-code and its sequence number.
    staticUpdate[12 + 32] = 0x20;
    EXPECT_EQ(lab.sent[5], staticUpdate);
    EXPECT_EQ(lab.sent[6], Head(12, 7, 1, 6));
    EXPECT_EQ(lab.sent[7], Head(12, 8, 1, 7));
    // The trace shows the frame in hexadecimal: application 18 is 12, port 3 is 03, and the length
    // 44 is 2c.
    EXPECT_TRUE(lab.host.Traced("SendLinkEnable:\n 12 03 00 2c 00 01 01 01"));
}

// Follows attribute 17's two numbers into the enable message. Frame offsets 38 and 40 are payload
// offsets 26 and 28 behind the 12 header bytes, and the flags at 44 are payload offset 32. In
// these cases bit 4 is set just where attribute 16 is 0.
TEST(LACPMessages, Attribute17AndTheFlags)
{
    struct Case {
        uint16_t attribute16;
        const char* text;
        uint16_t at38, at40;
        bool bit4;
    };
    for (const Case& c : {Case{2, "3-7", 3, 7, false}, Case{2, "3", 3, 10, false}, Case{0, "12", 12, 0, true}}) {
        // A new lab for each case, so that the link gets ID 1 and the frame is the first one sent.
        CodecLab lab;
        ConfigLACPLink link;
        link.SetAttribute16(c.attribute16);
        link.SetAttribute17(c.text);
        lab.Root().AddLink(link);
        ASSERT_EQ(lab.adapter.SendLink(LACPOvOSSendRecvThread::LinkMessage::kEnable, *lab.Root().FindLink(LinkPath(1))), 0);
        const Bytes& m = lab.sent.at(0);
        EXPECT_EQ(EmProto_Wire::Load16(&m[38]), c.at38) << c.text;
        EXPECT_EQ(EmProto_Wire::Load16(&m[40]), c.at40) << c.text;
        EXPECT_EQ((EmProto_Wire::Load16(&m[44]) & 0x10) != 0, c.bit4) << c.text;
    }
}

TEST(LACPMessages, PortParametersLearnedRequestAndTrafficState)
{
    CodecLab lab;
    ASSERT_EQ(lab.adapter.ConfigPortParameters(), 0);
    // The option is read from the root at each send, so the same call now gives 1 in the first
    // payload byte where it gave 0 before.
    lab.Root().SetPortParameter(true);
    ASSERT_EQ(lab.adapter.ConfigPortParameters(), 0);
    const auto client = testsupport::Client("console", 42);
    ASSERT_EQ(lab.adapter.SendLearnedInfoMsg(client), 0);
    ASSERT_EQ(lab.adapter.InformLinkTrafficState(2), 0);
    ASSERT_EQ(lab.sent.size(), 4u);
    Bytes off = Head(16, 1, 3, 8), on = Head(16, 2, 3, 8);
    off.resize(16, 0);
    on.resize(16, 0);
    on[12] = 1;
    EXPECT_EQ(lab.sent[0], off);
    EXPECT_EQ(lab.sent[1], on);
    // The request has a fixed size: 12 header bytes, the 132-byte client record and 44 zero bytes
    // make 188.
    Bytes learned = Head(188, 3, 1, 5);
    Bytes record(132);
    client.Encode(record.data());
    learned.insert(learned.end(), record.begin(), record.end());
    learned.resize(188, 0);
    EXPECT_EQ(lab.sent[2], learned);
    // The traffic state travels as the sub-code, here 2, so the message needs no payload.
    EXPECT_EQ(lab.sent[3], Head(12, 4, 5, 2));
    EXPECT_TRUE(lab.host.Traced("Request for LearnedInfo, (SendLearnedInfoMsg) Returned 0 (Success)\n"));
    // Unknown pairs and no link.
    ConfigLACPLink link;
    // Code 1 with sub-code 5 is the learned-information request, not a link message, so
    // SendLinkMsg refuses it with 4, as it does the unknown pair 4 and 1.
    EXPECT_EQ(lab.Codec().SendLinkMsg(link, 1, 5), 4);
    EXPECT_EQ(lab.Codec().SendLinkMsg(link, 4, 1), 4);
    LACPOvOSMessageHandler alone(3, nullptr);
    // The pair 1 and 1 is a valid enable, so the result 1 comes from what this codec lacks and not
    // from the message.
    EXPECT_EQ(alone.SendLinkMsg(link, 1, 1), 1);
    EXPECT_EQ(alone.SendGlobalControlMsg(4, 8), 1);
}

// A start's push: trace level, port parameters, then the enabled links;
// the first refusal ends it, traced with its label and, for the first two
// steps, the step's own line.
TEST(LACPMessages, ThePushEndsAtItsFirstRefusal)
{
    struct Case {
        int refused;  // the send refused, from 1
        const char* returned;
        const char* step;
    };
    const Case cases[] = {
        {1, "ConfigTrace (SendGlobalControlMsg) Returned 8", "Failed to set up Port Traces in OvOS LACPD\n"},
        {2, "ConfigPortParameters (SendPortParameters) Returned 8", "Failed to set Port Parameters in OvOS LACPD\n"},
        {3, "EnableLink (SendLinkMsg) Returned 8", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        CodecLab lab;
        ConfigLACPLink link;
        // Without an enabled link the push would end after two sends, and the third case would
        // have nothing to refuse.
        link.SetEnabled(true);
        lab.Root().AddLink(link);
        int sends = 0;
        // Accepts the sends before the chosen one and refuses that one: with 2, the first gives 1
        // < 2, true, and the second 2 < 2, false.
        lab.Codec().SetSink([&](const Bytes&) { return ++sends < c.refused; });
        EXPECT_EQ(lab.adapter.FlushInitialConfig(), 8);
        // The count stops at the refused send, so nothing was tried after it.
        EXPECT_EQ(sends, c.refused);
        EXPECT_TRUE(lab.host.Traced(c.returned));
        if (c.step != nullptr) {
            EXPECT_TRUE(lab.host.Traced(c.step));
        }
        // The link enabled last is the one the push reached.
        if (c.refused == 3) {
            // The ID is recorded although this enable was refused, so it does not prove that lacpd
            // has the link.
            EXPECT_EQ(lab.handler.GetLastEnabledLink(), 1u);
        }
    }
}

// Feeds the codec one message of lacpd per case. The result tells whether the message was
// understood; an error code that lacpd reports in it is only traced, so an enable reply carrying
// 17 still gives 0.
TEST(LACPMessages, WhatTheDaemonSends)
{
    struct Case {
        const char* name;
        uint8_t code, subCode, rc, option;
        Bytes payload;
        const char* traced;
        int result;
    };
    // Enable and update replies must have 36 payload bytes, so 35 gives 2, while a marker reply
    // must have none. For trace text the option is the level. A null trace means that only the
    // result is checked.
    const Case cases[] = {
        {"enable reply of 35", 1, 1, 0, 0, Bytes(35), "HandleLinkMsgCodeEnable Returned 2 (Incorrect PH<->Daemon LACP Msg Length)\n", 2},
        {"update reply of 35", 1, 3, 0, 0, Bytes(35), "HandleLinkMsgCodeUpdate Returned 2", 2},
        {"enable reply, 17", 1, 1, 17, 0, Bytes(36), "LinkMsg Enable Recv'd Returned 17 (LinkMsg Link Index Exists)\n", 0},
        {"marker reply with a payload", 1, 4, 0, 0, Bytes(2), "HandleLinkMsgCodeSendMarker Returned 2", 2},
        {"disable reply, 3, dumped", 1, 2, 3, 0, {}, "LinkMsg Disable Recv'd:\n 12 03 00 08 00 09 01 02 03 00 00 00\n", 0},
        {"disable reply, 40", 4, 2, 40, 0, {}, "LinkMsg Disable Recv'd Returned 40 (PH<->LACPD Unclassified Error)\n", 0},
        {"link sub-code 8", 1, 8, 0, 0, {}, "HandleLinkMsg Returned 4 (Unknown PH<->Daemon LACP Msg Sub Code)\n", 4},
        {"start reply ignored", 1, 6, 0, 0, Bytes(3), nullptr, 0},
        {"port parameters", 3, 8, 0, 0, {}, "HandlePortParametersMsg Returned 0 (Success)\n", 0},
        {"code 9", 9, 1, 0, 0, {}, "HandleLACPMsg Returned 3 (Unknown PH<->Daemon LACP Msg Code)\n", 3},
        {"code 0", 0, 1, 0, 0, {}, "HandleLACPMsg Returned 3", 3},
        {"traffic state ignored", 5, 1, 0, 0, {}, nullptr, 0},
        {"trace return code 0", 2, 3, 0, 6, {}, "TraceMsg Recv'd Returned 0 (Unknown Trace Return Code)\n", 0},
        {"trace return code 1", 2, 3, 1, 6, {}, "TraceMsg Recv'd Returned 1 (Unclassified Error in LACPD)\n", 0},
        {"trace text of level 12", 2, 1, 0, 12, {'h', 'i'}, "LACP hi", 0},
        {"trace sub-code 5", 2, 5, 0, 6, {1}, "HandleTraceMsg Returned 4", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new lab for each case, so that a line traced by an earlier one cannot satisfy this
        // one.
        CodecLab lab;
        EXPECT_EQ(lab.Receive(c.code, c.subCode, c.rc, c.payload, c.option), c.result);
        if (c.traced != nullptr) {
            EXPECT_TRUE(lab.host.Traced(c.traced)) << c.traced;
        }
    }
    // The adapter's answer is 0 whatever the codec made of it.
    CodecLab lab;
    // The codec gives 3 for the unknown code 9, yet the adapter must answer 0 for the same frame.
    lab.Receive(9, 1, 0, {});
    EXPECT_EQ(lab.adapter.HandleOvMsg(lab.received.data(), OV_FRAME_HDR_LEN), 0);
    // A payload length beyond the frame is not read.
    lab.received[OV_MSG_OFF_LENGTH + 1] = 200;
    EXPECT_EQ(lab.Codec().HandleMessage(lab.received.data(), lab.received.size(), OV_FRAME_HDR_LEN), 2);
    // 6 bytes with the message starting at 4 leave only 2 of its 8 header bytes, which gives 11,
    // not the 2 of a wrong length.
    EXPECT_EQ(lab.Codec().HandleMessage(lab.received.data(), 6, OV_FRAME_HDR_LEN), 11);
}

// An answer starts with the 132-byte record of the client that asked. The handler uses it to
// address the event and passes on only what follows, here the single byte 'r'.
TEST(LACPMessages, LearnedInformationGoesToTheClientItNames)
{
    CodecLab lab;
    const auto client = testsupport::Client("console", 42);
    Bytes payload(132);
    client.Encode(payload.data());
    payload.push_back('r');
    EXPECT_EQ(lab.Receive(1, 5, 0, payload), 0);
    // One byte short of the client record. The codec still answers 0; the refusal shows in the
    // trace, and no second event reaches the host.
    EXPECT_EQ(lab.Receive(1, 5, 0, Bytes(131)), 0);
    EXPECT_TRUE(lab.host.Traced("SendLearnedToClient Returned 2"));
    const auto events = lab.host.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].GetClientId(), client);
    // The event's data is itself an archived protocol message, so it is read back before its type
    // and content can be checked.
    EmProto_eHal::EmProto_EOutgoingProtocolMessage answer;
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(events[0].GetData(), false);
    answer.SerializeIn(ar);
    EXPECT_EQ(answer.GetType(), 5u);
    // The same number as ConfigLACPServer::kProtocolType.
    EXPECT_EQ(answer.GetSubType(), 23u);
    EXPECT_EQ(answer.GetProtocolName(), "LACP");
    EXPECT_EQ(answer.GetData().GetSize(), 1u);
}

// --- the handler ----------------------------------------------------------------------

class LACPHandlerFixture : public ::testing::Test {
protected:
    // Prepares a root directory with restart scripts for both packages, so that a test can see
    // which of them was restarted. Listening on port 0 lets the system choose a free port, which
    // must be known before the handlers are directed to it.
    void SetUp() override
    {
        temporary.Use();
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), "lacpd"));
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), "c_lacpd"));
        tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        ELACPProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    }
    // The address belongs to the handler class, not to one handler, so it would otherwise stay set
    // for the tests that run afterwards.
    void TearDown() override { ELACPProtocolHandler::SetDaemonAddress("127.0.0.1", ELACPProtocolHandler::kDaemonPort); }

    // The actions logged by a package's restart script, oldest first. A log that does not exist
    // gives an empty list, which the tests read as no restart.
    std::vector<std::string> Restarts(const char* daemonName)
    {
        std::vector<std::string> lines;
        std::ifstream in(root / "opt" / daemonName / "restart.log");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // (code, sub-code) of the application-18 messages, in arrival order.
    std::vector<std::pair<int, int>> Received()
    {
        std::vector<std::pair<int, int>> out;
        for (const EmProto_Sim::DaemonFrame& frame : daemon.Frames()) {
            // The body starts with a two-byte sequence number, so the code and sub-code are bytes
            // 2 and 3. Bodies too short for the 8-byte header are skipped.
            if (frame.app == OV_APP_LACP && frame.body.size() >= 8) out.emplace_back(frame.body[2], frame.body[3]);
        }
        return out;
    }
    // The levels the daemon was sent, in order. They travel under the control application as code
    // 4 with the level in the option, which is why Received does not list them.
    std::vector<int> TraceLevels()
    {
        std::vector<int> out;
        for (const EmProto_Sim::DaemonFrame& frame : daemon.Frames()) {
            if (frame.app == OV_APP_CONTROL && frame.Code() == 4) out.push_back(frame.Option());
        }
        return out;
    }
    // Waits up to ten seconds for at least n application-18 messages. Frames of other applications
    // do not count, so a start's trace level is not included in n. Callers compare the whole list
    // afterwards to catch a surplus message that has already arrived.
    bool WaitForKinds(size_t n)
    {
        return testsupport::Eventually(
            [&] {
                if (Received().size() >= n) return true;
                // Sleeps until any further frame arrives, for 5 ms at most, so that the polling
                // does not spin.
                daemon.WaitForFrames(daemon.Frames().size() + 1, std::chrono::milliseconds(5));
                return false;
            },
            std::chrono::seconds(10), std::chrono::microseconds(0));
    }

    testsupport::TemporaryRoot temporary{{"/opt/bin", "/bin", "/var/log", "/shared/port"}, "lacpph"};
    // Initialised from `temporary`, so it must stay declared after it.
    std::filesystem::path root{temporary.Path()};
    int tcp = 0;
    EmProto_Sim::EFakeDaemon daemon;
};

namespace {

struct LacpPort : testsupport::PortLab<ConfigLACPServer> {
    explicit LacpPort(uint32_t number) : PortLab(number, "LACP")
    {
        // Values other than 0, so that the zeroing done by a start can be seen.
        for (int32_t id = 70; id <= 77; ++id) stats.SetStat(id, 7);
    }
    uint32_t AddLink(bool enabled)
    {
        ConfigLACPLink link;
        link.SetEnabled(enabled);
        return Root().AddLink(link);
    }
    // Tests a clone instead of the handler built for the port. The prototype is gone when this
    // returns, so the clone must not depend on it.
    std::unique_ptr<ELACPProtocolHandler> MakeHandler()
    {
        ELACPProtocolHandler prototype(&port, &stats);
        return std::unique_ptr<ELACPProtocolHandler>(static_cast<ELACPProtocolHandler*>(prototype.Clone()));
    }
};

// Hands the handler an event for links of list 101 without applying the command to the root. The
// links therefore keep their enabled state and stay in the list, even after a disable or remove
// event.
void Event(ELACPProtocolHandler& handler, ConfigLACPServer& server, int type, std::vector<uint32_t> ids)
{
    EmProto_eHal::ConfigEventLACP event;
    event.SetServer(&server);
    event.SetCommandType(type);
    event.SetMultiComponentId(EmProto_EMultiComponentId(std::vector<uint32_t>{101}, ids));
    EXPECT_EQ(handler.HandleConfigEvent(event), 1) << type;
}

using Kinds = std::vector<std::pair<int, int>>;

}  // namespace

TEST_F(LACPHandlerFixture, StartFlushesTheEnabledLinksAndTheLastStopRestartsTheDaemon)
{
    LacpPort p3(3);
    LacpPort p4(4);
    // Links 1 and 3 are enabled and 2 is not, so the push must skip the middle one and end with 3
    // as the last enabled.
    p3.AddLink(true);
    p3.AddLink(false);
    p3.AddLink(true);
    auto h3 = p3.MakeHandler();
    auto h4 = p4.MakeHandler();
    h3->Start();
    h4->Start();
    ASSERT_TRUE(h3->IsStarted() && h4->IsStarted());
    ASSERT_TRUE(WaitForKinds(4));
    // Port 3 sends its port parameters and two enables before port 4, which has no links, sends
    // its port parameters alone.
    EXPECT_EQ(Received(), (Kinds{{3, 8}, {1, 1}, {1, 1}, {3, 8}}));
    // Both handlers share one connection to the daemon.
    EXPECT_EQ(daemon.Connections(), 1);
    EXPECT_EQ(h3->GetLastEnabledLink(), 3u);
    EXPECT_EQ(h3->GetCpfProtocolId(), 10);
    for (int32_t id = 70; id <= 77; ++id) EXPECT_EQ(p3.stats.GetStat(id), 0);
    EXPECT_TRUE(p3.host.Traced("LACP Protocol Handler Started\n"));
    EXPECT_TRUE(p3.host.Traced("Initial Configuration Completed in OvOS LACPD\n"));
    h3->Stop();
    EXPECT_EQ(h3->GetLastEnabledLink(), 0u);
    EXPECT_EQ(h3->GetAdapter(), nullptr);
    // Port 4 still uses the link, so this stop must not restart the daemon; the next one is the
    // last and does.
    EXPECT_EQ(Restarts("lacpd"), std::vector<std::string>{});
    h4->Stop();
    EXPECT_EQ(ELACPProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(Restarts("lacpd"), (std::vector<std::string>{"stop", "start"}));
    EXPECT_TRUE(p3.host.Traced("LACP Protocol Handler Stopped\n"));
}

TEST_F(LACPHandlerFixture, ACpfPortRestartsThePackageItLoaded)
{
    LacpPort p(3);
    // The mode has to be set before the start, since the stop restarts the package that was in use
    // then.
    p.port.SetCPFMode();
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    handler->Stop();
    EXPECT_EQ(Restarts("c_lacpd"), (std::vector<std::string>{"stop", "start"}));
    EXPECT_EQ(Restarts("lacpd"), std::vector<std::string>{});
}

TEST_F(LACPHandlerFixture, EventsTriggersClientRequestsAndStatistics)
{
    LacpPort p(3);
    p.AddLink(true);
    p.AddLink(false);
    auto handler = p.MakeHandler();
    handler->Start();
    // The start gives two messages, the port parameters and link 1's enable. Waiting for them
    // keeps them ahead of the events below.
    ASSERT_TRUE(WaitForKinds(2));
    ConfigLACPServer& server = p.Root();
    // Enable and disable whatever the link's state; the others only for an
    // enabled link.
    Event(*handler, server, 3, {2});
    Event(*handler, server, 4, {1});
    Event(*handler, server, 5, {2});
    Event(*handler, server, 6, {1, 2, 9});
    Event(*handler, server, 11, {1, 2});
    Event(*handler, server, 12, {1});
    Event(*handler, server, 13, {1});
    Event(*handler, server, 14, {1});
    EmProto_eHal::ConfigEventLACP other;
    // An edit event with no server set is not handled and gives 0.
    other.SetCommandType(7);
    EXPECT_EQ(handler->HandleConfigEvent(other), 0);
    ASSERT_TRUE(WaitForKinds(9));
    EXPECT_EQ(Received(), (Kinds{{3, 8}, {1, 1}, {1, 1}, {1, 2}, {1, 2}, {1, 3}, {1, 4}, {1, 6}, {1, 7}}));

    const auto client = testsupport::Client("console", 42);
    EmProto_eHal::EmProto_EProtocolMessage request;
    request.SetType(45);
    request.SetSubType(4);
    // Type 45 with sub-type 4 sends the learned-information request, and the result is false
    // although it was sent.
    EXPECT_FALSE(handler->ProcessClientMessage(request, client));
    ASSERT_TRUE(WaitForKinds(10));
    EXPECT_EQ(Received().back(), (std::pair<int, int>{1, 5}));
    request.SetType(46);
    EXPECT_FALSE(handler->ProcessClientMessage(request, client));

    // Level 9 sends 0.
    EEventDataLACP nine(9, EEventDataLACP::kSetTraceLevelEvent);
    EXPECT_EQ(handler->SetTraceLevel(nine), 1);
    EEventDataLACP other2(4, 0);
    EXPECT_EQ(handler->SetTraceLevel(other2), 0);
    // The first level, 8, came from the start and the 0 from the request for 9. The event of
    // another type must send nothing, so there are exactly two.
    ASSERT_TRUE(testsupport::Eventually([&] { return TraceLevels().size() == 2; }));
    EXPECT_EQ(TraceLevels(), (std::vector<int>{8, 0}));

    // Set, decrement and increment.
    handler->SetStatValue(0, 76, 5);
    handler->SetStatValue(1, 76, 2);
    handler->SetStatValue(2, 77, 4);
    EXPECT_EQ(p.stats.GetStat(76), 3);
    EXPECT_EQ(p.stats.GetStat(77), 4);
    handler->Stop();
    EXPECT_EQ(p.stats.GetStat(76), 0);
    // After the stop nothing reaches a link.
    request.SetType(45);
    // The same request gave false while the handler was started.
    EXPECT_TRUE(handler->ProcessClientMessage(request, client));
}

// The start connects first and then fails to push, so it has to undo what it did: no adapter is
// left, and the process-wide link is gone.
TEST_F(LACPHandlerFixture, AFailedFlushLeavesTheHandlerStoppedAndOffTheLink)
{
    // A handler of no port has no configuration to flush.
    ELACPProtocolHandler handler(nullptr, nullptr);
    ASSERT_EQ(handler.GetServer(), nullptr);
    handler.Start();
    EXPECT_FALSE(handler.IsStarted());
    EXPECT_EQ(handler.GetAdapter(), nullptr);
    EXPECT_EQ(ELACPProtocolHandler::CurrentSendRecvThread(), nullptr);
    // The failed start was the only user of the link, so giving it up restarts the daemon just as
    // a last stop does.
    EXPECT_EQ(Restarts("lacpd"), (std::vector<std::string>{"stop", "start"}));
}

namespace {

// Two lower-case digits for each byte, each pair after a space; no bytes give an empty string. A
// pair takes exactly the four characters of the buffer, its closing zero included.
std::string LacpHex(const uint8_t* bytes, std::size_t length)
{
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, " %02x", bytes[i]);
        out += pair;
    }
    return out;
}

}  // namespace

// What every link event, client request, trace level and statistic record
// sends the daemon, hands the host, leaves in the port's statistics and
// traces: the frames and host messages byte for byte, step by step. A trace
// level asked after each step marks where the step's frames end.
TEST_F(LACPHandlerFixture, EventTranscriptIsPinned)
{
    LacpPort p(3);
    p.AddLink(true);
    p.AddLink(false);
    auto handler = p.MakeHandler();
    ConfigLACPServer& server = p.Root();
    EmProto_Sim::StepTranscript steps(daemon, 3, "Set Trace Message at Level 3");
    // How many host events are already in the transcript, so that each step adds only its own.
    std::size_t events = 0;
    std::string transcript;
    // Runs one action and writes its result, the frames up to the mark, new host events, the
    // statistics and the traces. The mark must be sent after the action, or the action's frames
    // would be counted in the next step.
    auto step = [&](const std::string& title, const std::function<int()>& act) {
        transcript += "== " + title + " -> " + std::to_string(act()) + "\n";
        EEventDataLACP mark(3, EEventDataLACP::kSetTraceLevelEvent);
        handler->SetTraceLevel(mark);
        // This leaves the lambda only; the test itself goes on with the next step.
        ASSERT_TRUE(steps.Frames(transcript)) << "no mark after " << title;
        const auto hostEvents = p.host.Events();
        for (; events < hostEvents.size(); ++events) {
            const auto inner = testsupport::ProtocolMessageOf(hostEvents[events]);
            const EmProto_EBlob& data = inner.GetData();
            transcript += "host " + hostEvents[events].GetClientId().GetName() + " " +
                          std::to_string(inner.GetType()) + "/" + std::to_string(inner.GetSubType()) + ":" +
                          LacpHex(data.GetData(), data.GetSize()) + "\n";
        }
        std::string stats = "stats";
        for (int32_t id = 70; id <= 77; ++id) stats += " " + std::to_string(p.stats.GetStat(id));
        transcript += stats + "\n";
        steps.Traces(p.host.Traces(), transcript);
    };
    // Must be the first step, because the mark after each step needs a started handler to carry it
    // to the daemon.
    step("start", [&] {
        handler->Start();
        return handler->IsStarted() ? 1 : 0;
    });
    // Each type is tried on an enabled link, a disabled one and an absent one, 30 steps in all.
    // The events are not applied to the root, so the links are in the same state for every type.
    for (int type : {3, 4, 5, 6, 11, 12, 13, 14, 2, 7}) {
        for (uint32_t id : {1u, 2u, 9u}) {
            step("event " + std::to_string(type) + " link " + std::to_string(id), [&] {
                EmProto_eHal::ConfigEventLACP event;
                event.SetServer(&server);
                event.SetCommandType(type);
                event.SetMultiComponentId(EmProto_EMultiComponentId(std::vector<uint32_t>{101}, {id}));
                return handler->HandleConfigEvent(event);
            });
        }
    }
    const auto client = testsupport::Client("console", 42);
    for (uint32_t type : {45u, 46u}) {
        for (uint32_t subType : {4u, 5u}) {
            step("request " + std::to_string(type) + "/" + std::to_string(subType), [&] {
                EmProto_eHal::EmProto_EProtocolMessage request;
                request.SetType(type);
                request.SetSubType(subType);
                return handler->ProcessClientMessage(request, client) ? 1 : 0;
            });
        }
    }
    for (uint32_t asked : {0u, 1u, 8u, 9u}) {
        step("trace level " + std::to_string(asked), [&] {
            EEventDataLACP e(asked, EEventDataLACP::kSetTraceLevelEvent);
            return handler->SetTraceLevel(e);
        });
    }
    step("another event", [&] {
        EEventDataLACP e(4, 0);
        return handler->SetTraceLevel(e);
    });
    // Kind 3 lies outside the kinds 0 to 2. Each kind has its own statistic and value, such as 73
    // and 7 for kind 2, so one step's result does not hide another's.
    for (uint32_t kind : {0u, 1u, 2u, 3u}) {
        step("statistic kind " + std::to_string(kind), [&] {
            handler->SetStatValue(kind, 71 + kind, 5 + kind);
            return 0;
        });
    }
    // Application 19, one past LACP's own, handed to the handler directly.
    step("frame of another application", [&] {
        const Bytes frame = EmProto_Sim::EFakeDaemon::Frame(OV_APP_LACP + 1, 3, Bytes(8, 0));
        return handler->HandleOvMsg(OV_APP_LACP + 1, frame.data(), OV_FRAME_HDR_LEN);
    });
    // Outside the steps, because no mark can be sent once the handler has stopped; only the final
    // statistics are added.
    handler->Stop();
    std::string stats = "stopped, stats";
    for (int32_t id = 70; id <= 77; ++id) stats += " " + std::to_string(p.stats.GetStat(id));
    transcript += stats + "\n";
    const std::filesystem::path golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/eventTranscript.txt");
    // With the variable set, the run records the transcript as the new golden file. The temporary
    // stream closes at the end of this statement, so the file is complete before it is read below.
    if (std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr) std::ofstream(golden) << transcript;
    std::ifstream in(golden);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(transcript, expected.str());
}

// The handler is never started, as passing an answer to a client needs the port and not the link
// to the daemon.
TEST(LACPRelay, LearnedAnswersArePinned)
{
    testsupport::PortLab<LACP::ConfigLACPServer> lab(3, "LACP");
    LACP::ELACPProtocolHandler handler(&lab.port, &lab.stats);
    std::string transcript;
    // The lambda appends to the transcript while the call is still running, and the returned text
    // is appended afterwards. The "->" results therefore all come before that text in the golden
    // file.
    transcript += testsupport::LearnedRelayTranscript(lab, [&](const uint8_t* p, std::size_t n) {
        transcript += "-> " + std::to_string(handler.SendLearnedToClient(p, n)) + "\n";
    });
    testsupport::ExpectGoldenFile(transcript, PROTOEMU_TEST_DATA_DIR "/learnedRelay.txt");
}
