// TRILL OAM echo: two emulated routers' channels talk through the port's
// layer-2 send (recorded by the stand-in host): request headers, replies,
// the echo-error and channel-error codes, the ping table of a run and its
// sequence numbers, and the TLV walk.
#include <gtest/gtest.h>

#include <map>

#include "eClock.h"
#include "eISISTRILLOAMChannel.h"
#include "eISISTRILLOAMPing.h"
#include "eSimHost.h"
#include "trillOamTestSupport.h"

using namespace EISISTrillOam;

namespace trilloamchannel {

using trilloamtest::kRA;
using trilloamtest::kRB;
const EIsisRouterId kRC(0x02000000, 0x000C);

std::string Hex(const EmProto_EBlob& b, unsigned from, unsigned n)
{
    std::string s = EmProto_EBlob(b.GetData() + from, std::min(n, b.GetSize() - from)).ToHexString(true);
    if (!s.empty()) s.pop_back();
    return s;
}

// The engine of one emulated router: its tables, and the port's send.
class FakeEngine : public Engine {
public:
    FakeEngine(EPort& port, const EIsisRouterId& own, const char* mac) : m_port(port), m_own(own), m_mac(mac) {}

    EIsisRouterId GetOwnSystemId() const override { return m_own; }
    EmProto_EMACAddress GetInterfaceMac() const override { return m_mac; }
    bool GetVlan(uint16_t& id, uint8_t& priority) const override
    {
        id = vlanId;
        priority = 5;
        return vlanId != 0;
    }
    uint32_t GetFrameSize() const override { return 1518; }
    int32_t GetHardwareType() const override { return 1; }
    int32_t GetInterfaceIndex() const override { return 7; }
    int32_t GetMtu() const override { return 1500; }
    std::vector<NicknameEntry> GetNicknames() const override { return nicknames; }
    bool GetNextHop(const EIsisRouterId& rbridge, EIsisRouterId& hop) const override
    {
        auto it = nextHops.find(rbridge);
        if (it == nextHops.end()) return false;
        hop = it->second;
        return true;
    }
    EmProto_EMACAddress GetLayer2MulticastMac() const override { return EmProto_EMACAddress("01:80:c2:00:00:40"); }
    void ArmTrillDataTimer(int32_t ms) override { timerMs = ms; }
    bool SendLayer2Frame(int32_t socket, int32_t type, int32_t index, int32_t mtu, const EmProto_EBlob& frame,
                         const EmProto_EMACAddress& destination) override
    {
        return m_port.SendLayer2Frame(socket, type, index, mtu, frame, destination, nullptr, nullptr);
    }
    void Count(Counter counter, uint32_t n) override { counters[counter] += n; }
    void IncrementStat(uint32_t id, uint32_t n) override { stats[id] += n; }
    bool IsTraceEnabled(int) const override { return false; }
    void Trace(int, const std::string&) override {}

    std::vector<NicknameEntry> nicknames;
    std::map<EIsisRouterId, EIsisRouterId> nextHops;
    std::map<Counter, uint32_t> counters;
    std::map<uint32_t, uint32_t> stats;
    int32_t timerMs = -1;
    uint16_t vlanId = 0;

private:
    EPort& m_port;
    EIsisRouterId m_own;
    EmProto_EMACAddress m_mac;
};

class TrillOamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        port.SetCallbackTable(EmProto_SimHost::RecordingCallbacks(host));
        a.nicknames = {{1, kRA, false}, {2, kRB, true}, {3, kRC, true}};
        b.nicknames = {{1, kRA, true}, {2, kRB, false}};
        channelA.socket = 11;
        channelB.socket = 12;
    }

    // The frames sent since the last call.
    std::vector<EmProto_SimHost::Layer2Frame> Sent()
    {
        auto all = EmProto_SimHost::Layer2Frames(host);
        std::vector<EmProto_SimHost::Layer2Frame> fresh(all.begin() + static_cast<long>(m_seen), all.end());
        m_seen = all.size();
        return fresh;
    }

    // Hands frames to a channel as the engine's TRILL data socket would.
    void Deliver(EISISTRILLOAMChannel& to, const std::vector<EmProto_SimHost::Layer2Frame>& frames)
    {
        trilloamtest::DeliverFrames(to, frames);
    }

    EmProto_Clock::ScopedManualClock clock{5000};
    EmProto_SimHost::PortRecord host;
    EPort port;
    FakeEngine a{port, kRA, "00:00:00:aa:00:01"};
    FakeEngine b{port, kRB, "00:00:00:bb:00:01"};
    EISISTRILLOAMChannel channelA{a};
    EISISTRILLOAMChannel channelB{b};

private:
    size_t m_seen = 0;
};


TEST_F(TrillOamTest, RequestHeaders)
{
    EISISTRILLOAMPing ping;
    ping.sourceNickname = 1;
    ping.destinationNickname = 2;
    channelA.StartPing(ping, EmProto_EComponentId("1.1.3.72.1"), EmProto_eHal::EmProto_EClientID());
    auto sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("08 7F 00 02 00 01 00 00 00 81", Hex(sent[0].bytes, 0, 10));
    // Inner header to all RBridges' channel address, the channel header,
    // the request's first word; nothing more.
    EXPECT_EQ("01 80 C2 00 00 42 00 00 00 AA 00 01 22 F5 00 04 40 00 00 00 00 00", Hex(sent[0].bytes, 10, 64));
    EXPECT_EQ(EmProto_EMACAddress("01:80:c2:00:00:40"), sent[0].destination);
    EXPECT_EQ(11, sent[0].socket);
    EXPECT_EQ(1500, sent[0].mtu);
    EXPECT_EQ(0, sent[0].flag);
    EXPECT_EQ(5000, a.timerMs);

    ping.rbChannel.SetUseTrillOptions(false);
    ping.rbChannel.SetChannelFlag15(true);
    ping.timeoutMs = 100;
    a.vlanId = 100;
    a.nextHops[kRB] = kRC;  // a known next hop: unicast toward it
    channelA.StartPing(ping, EmProto_EComponentId(), EmProto_eHal::EmProto_EClientID());
    sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("00 3F 00 02 00 01", Hex(sent[0].bytes, 0, 6));
    EXPECT_EQ("81 00 A0 64 22 F5 00 04 C0 00", Hex(sent[0].bytes, 18, 10));
    EXPECT_EQ(EmProto_EMACAddress("02:00:00:00:00:0c"), sent[0].destination);

    // No remote nickname: nickname 1, multi-destination.
    a.nicknames = {{1, kRA, false}};
    ping.destinationNickname = 0;
    channelA.StartPing(ping, EmProto_EComponentId(), EmProto_eHal::EmProto_EClientID());
    sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("08 3F 00 01 00 01", Hex(sent[0].bytes, 0, 6));
}

TEST_F(TrillOamTest, RunRepliesAndTable)
{
    EISISTRILLOAMPing ping;
    ping.requestCount = 3;
    EmProto_eHal::EmProto_EClientID client;
    channelA.StartPing(ping, EmProto_EComponentId("1.1.3.72.1"), client);
    auto requests = Sent();
    ASSERT_EQ(6u, requests.size());
    EXPECT_EQ(6u, a.counters[Counter::kEchoRequestSent]);
    EXPECT_EQ(6u, a.stats[kStatEchoTx]);
    for (unsigned i = 0; i < 6; ++i) {
        // Sequences 0-2 to nickname 2, then 3-5 to nickname 3.
        EXPECT_EQ(i < 3 ? "00 02" : "00 03", Hex(requests[i].bytes, 2, 2));
        EXPECT_EQ("00 00 00 0" + std::to_string(i), Hex(requests[i].bytes, 28, 4));
    }

    clock->Advance(20);
    Deliver(channelB, requests);
    EXPECT_EQ(3u, b.counters[Counter::kEchoRequestReceived]);
    EXPECT_EQ(3u, b.stats[kStatEchoReplyTx]);
    auto answers = Sent();
    ASSERT_EQ(6u, answers.size());
    // A reply: from 2 to 1, hop count 63, the responder TLV.
    EXPECT_EQ("08 3F 00 01 00 02", Hex(answers[0].bytes, 0, 6));
    EXPECT_EQ("22 F5 00 04 40 00 10 00 00 00 00 0A 00 05 00 06 02 00 00 00 00 0B", Hex(answers[0].bytes, 18, 64));
    // Nickname 3 is not B's: echo error 2, the request carried back.
    EXPECT_EQ("22 F5 00 05 40 00 00 00 00 03 00 02 00 0A 00 05 00 06 02 00 00 00 00 0B",
              Hex(answers[3].bytes, 18, 24));
    EXPECT_EQ(Hex(requests[3].bytes, 0, 64), Hex(answers[3].bytes, 42, 64));

    clock->Advance(5);
    Deliver(channelA, answers);
    EXPECT_EQ(3u, a.stats[kStatEchoReplyRx]);
    EXPECT_EQ(3u, a.counters[Counter::kEchoErrorReceived]);
    const auto table = channelA.GetPingTable();
    ASSERT_EQ(6u, table.size());
    for (uint32_t s = 0; s < 3; ++s) {
        const TrillPingRecord& r = table.at(s);
        EXPECT_EQ(1, r.sourceNickname);
        EXPECT_EQ(2, r.destinationNickname);
        EXPECT_EQ(5000, r.sentMs);
        EXPECT_EQ(5025, r.answeredMs);
        EXPECT_TRUE(r.answerIsReply);
        EXPECT_EQ(63, r.answerHopCount);
        EXPECT_EQ(kRB, r.responderId);
    }
    // The errors came from nickname 2, not from the nickname pinged (3):
    // another RBridge's error does not overwrite the entry.
    for (uint32_t s = 3; s < 6; ++s) EXPECT_EQ(0, table.at(s).answeredMs);

    // The table as the client's learned ping records.
    const auto pings = ToLearnedPings(table);
    ASSERT_EQ(6u, pings.size());
    EXPECT_EQ(1, pings[2].sourceNickname);
    EXPECT_EQ(2, pings[2].destinationNickname);
    EXPECT_EQ(2, pings[2].sequence);
    EXPECT_TRUE(pings[2].reply);
    EXPECT_EQ(63, pings[2].hopCount);
    EXPECT_EQ(25u, pings[2].roundTripMs);
    EXPECT_EQ(3, pings[5].destinationNickname);
    EXPECT_FALSE(pings[5].reply);
    EXPECT_EQ(0u, pings[5].roundTripMs);
    EISISLearnedInfo info;
    info.SetPings(pings);
    EXPECT_EQ(6u, info.Count());
    EXPECT_EQ(EmProto_EComponentId("1.1.3.72.1"), channelA.GetRequestPath());
}

TEST_F(TrillOamTest, ErrorCodes)
{
    EISISTRILLOAMPing ping;
    ping.sourceNickname = 1;
    ping.destinationNickname = 2;
    channelA.StartPing(ping, EmProto_EComponentId(), EmProto_eHal::EmProto_EClientID());
    const EmProto_EBlob request = Sent().at(0).bytes;

    // Byte edits of the request (offset, value); the answer's channel
    // protocol and code (echo error code for 5, ERR for 1; none: no answer).
    const struct {
        const char* what;
        unsigned offset;
        unsigned char value;
        int protocol, code;
    } cases[] = {
        {"options 0x81", 9, 0x81, 4, -1},   {"options 0x80", 9, 0x80, 5, 4},   {"options 0xC1", 9, 0xC1, 5, 5},
        {"hop count 0", 1, 0x40, 5, 6},     {"version 1", 24, 0x10, 1, 3},     {"flag 13", 26, 0x60, 1, 4},
        {"protocol 7", 25, 0x07, 1, 5},     {"ERR on echo", 27, 0x02, 1, 5},   {"echo type 2", 28, 0x20, 5, 0},
        {"egress 9", 3, 0x09, 5, 2},        {"ingress 9", 5, 0x09, 5, 3},      {"ethertype", 22, 0x88, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmProto_EBlob bytes = request;
        bytes.GetData()[c.offset] = c.value;
        const uint32_t received = b.counters[Counter::kFrameReceived];
        Deliver(channelB, {EmProto_SimHost::Layer2Frame{0, 0, 0, 0, bytes, {}, 0}});
        EXPECT_EQ(received + 1, b.counters[Counter::kFrameReceived]);
        const auto answers = Sent();
        if (c.protocol == 0) {
            EXPECT_TRUE(answers.empty());
            continue;
        }
        ASSERT_EQ(1u, answers.size());
        const EmProto_EBlob& answer = answers[0].bytes;
        // Back to the request's ingress, from B's own nickname.
        EXPECT_EQ(Hex(bytes, 4, 2) + " 00 02", Hex(answer, 2, 4));
        TrillDataFrame f;
        f.bytes = answer;
        uint32_t p = f.trill.Decode(answer, 0);
        p += f.inner.Decode(answer, p);
        p += f.channel.Decode(answer, p);
        EXPECT_EQ(c.protocol, f.channel.protocol);
        if (c.protocol == 5) {
            f.echoError.Decode(answer, p);
            EXPECT_EQ(c.code, f.echoError.errorCode);
            EXPECT_EQ(Hex(bytes, 0, 64), Hex(answer, p + 18, 64));
        } else if (c.protocol == 1) {
            EXPECT_EQ(c.code, f.channel.errorCode);
            EXPECT_TRUE(f.channel.flag15);
            EXPECT_EQ(Hex(bytes, 0, 64), Hex(answer, p, 64));
        }
    }

    // An error from the RBridge pinged is recorded as the entry's answer.
    ping.hopCount = 0;
    channelA.StartPing(ping, EmProto_EComponentId(), EmProto_eHal::EmProto_EClientID());
    Deliver(channelB, Sent());
    Deliver(channelA, Sent());
    const TrillPingRecord r = channelA.GetPingTable().at(0);
    EXPECT_NE(0, r.answeredMs);
    EXPECT_FALSE(r.answerIsReply);
    EXPECT_EQ(kRB, r.responderId);
}

TEST(TrillOamCodec, TlvWalk)
{
    // A type-2 TLV declaring length 4 consumes its header only; the next
    // TLV is read from its value.
    EmProto_EBlob bytes;
    bytes.FromHexString("100000050012000200040005000602000000000B");
    EchoBody body;
    EXPECT_EQ(6u + 4u + 10u, body.Decode(bytes, 0));
    EXPECT_EQ(EchoBody::kReply, body.messageType);
    EXPECT_EQ(5u, body.sequence);
    ASSERT_EQ(2u, body.tlvs.size());
    EXPECT_EQ(2, body.tlvs[0].type);
    EXPECT_EQ(0, body.tlvs[0].value2or3);
    EXPECT_EQ(kRB, body.tlvs[1].responderId);

    // A type above 5 is its type alone.
    EchoTlv high;
    high.type = 9;
    EmProto_EBlob room;
    room.SetCapacity(8, false);
    room.SetSize(0);
    EXPECT_EQ(2u, high.Encode(room, 0));
    EXPECT_EQ(2u, room.GetSize());
    EchoTlv read;
    EXPECT_EQ(2u, read.Decode(room, 0));

    // A truncated header reads its missing fields as zero.
    TrillHeader trill;
    EmProto_EBlob shortFrame;
    shortFrame.FromHexString("0841");
    EXPECT_EQ(10u, trill.Decode(shortFrame, 0));
    EXPECT_EQ(1u, trill.hopCount);
    EXPECT_EQ(0u, trill.egressNickname);
    EXPECT_EQ(0u, trill.firstOptionWord);
}

}  // namespace trilloamchannel
