// The controller's topology and channel replies, written field by field
// at the offsets of their entries: the sizes they consume, the names and
// addresses of a link, a channel's first part and its continuations (held
// or not), the defaults a part leaves, counts past the bytes given, and
// the channel message's Clear and deep copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "eOpenFlowChannelRecords.h"
#include "openflowLearnedTestSupport.h"

using namespace OpenFlow;
using namespace openflow_learned_test;

namespace channel_records_test {

Reply ReplyHeader(uint16_t count)
{
    Reply r(12);
    r.Put(0, 4, 3).Put(4, 4, 8).Put(8, 2, 1).Put(10, 2, count);
    return r;
}

Bytes Link(uint64_t first, const std::string& firstName, const std::string& secondName)
{
    Reply r(80);
    r.Put(0, 8, first).Put(8, 8, first + 1).Put(16, 4, 11).Put(20, 4, 12).Put(24, 4, 13).Put(28, 4, 14);
    std::memcpy(r.bytes.data() + 32, firstName.data(), std::min<size_t>(16, firstName.size()));
    std::memcpy(r.bytes.data() + 48, secondName.data(), std::min<size_t>(16, secondName.size()));
    r.Put(64, 6, 0x0A0B0C0D0E0F).Put(70, 6, 0x020000000001).Put(76, 1, 9);
    return r.bytes;
}

struct ChannelEntry {
    uint32_t number = 4;
    uint64_t sessionId = 0x0102030405060708ull;
    uint16_t ports = 0;
    bool detail = false;
    uint8_t continuation = 0;
    uint8_t flag = 1;
    uint8_t state = 3;
    uint8_t auxiliaries = 0;
};

Bytes Channel(const ChannelEntry& e)
{
    Reply r(24);
    r.Put(0, 8, e.sessionId).Put(8, 4, e.number).Put(12, 2, e.ports).Put(16, 2, e.detail ? 1 : 0);
    r.Put(20, 1, e.continuation).Put(21, 1, e.flag).Put(22, 1, e.state).Put(23, 1, 4);
    if (e.continuation == 0) {
        Reply f(40);
        f.Put(0, 8, 0xAABBCCDD00112233ull).Put(8, 4, 1).Put(12, 4, 2).Put(16, 4, 0xC7).Put(20, 4, 0xFFF);
        f.Put(24, 2, 1).Put(26, 2, 5).Put(28, 2, 6).Put(32, 1, 7).Put(33, 1, 2);
        r.Append(f.bytes);
    }
    if (e.detail) {
        Reply d(80);
        d.Put(0, 4, 40).Put(4, 2, 41).Put(6, 2, 42).Put(32, 4, 0xFFFFFFFF).Put(37, 1, e.auxiliaries).Put(38, 1, 43);
        d.Put(40, 4, 44);
        r.Append(d.bytes);
        for (uint8_t i = 0; i < e.auxiliaries; ++i) {
            Reply a(8);
            a.Put(0, 2, 100 + i).Put(2, 2, 200).Put(4, 1, 1).Put(5, 1, 9);
            r.Append(a.bytes);
        }
    }
    for (uint16_t i = 0; i < e.ports; ++i) {
        Reply p(60);
        p.Put(0, 4, 1 + i).Put(4, 6, 0x0A0000000001 + i);
        std::memcpy(p.bytes.data() + 10, "eth1", 4);
        for (size_t w = 0; w < 8; ++w) p.Put(28 + 4 * w, 4, 1000 + w);
        r.Append(p.bytes);
    }
    return r.bytes;
}

OpenFlowOFChannelLearnedInfoMessage::ChannelKey KeyOf(const ChannelEntry& e)
{
    uint8_t raw[8];
    for (int i = 0; i < 8; ++i) raw[i] = static_cast<uint8_t>(e.sessionId >> (8 * (7 - i)));
    uint32_t low = 0, high = 0;
    std::memcpy(&low, raw, 4);
    std::memcpy(&high, raw + 4, 4);
    return {e.number, high, low};
}

}  // namespace channel_records_test

using namespace channel_records_test;

TEST(OpenFlowTopology, LinksAreAppendedInReplyOrder)
{
    OpenFlowOFTopologyLearnedInfoMessage m;
    Bytes none = ReplyHeader(0).bytes;
    EXPECT_EQ(m.Decode(none.data(), none.size()), 12);
    EXPECT_TRUE(m.links.empty());
    EXPECT_TRUE(m.headerFlag);
    EXPECT_EQ(m.deviceIndex, 3u);
    EXPECT_EQ(m.interfaceIndex, 8u);

    Bytes two = Concat({ReplyHeader(2).bytes, Link(1, "sixteen-letters!", "ab"), Link(5, "sw", "")});
    EXPECT_EQ(m.Decode(two.data(), two.size()), 172);
    ASSERT_EQ(m.links.size(), 2u);
    const auto& a = m.links.front();
    EXPECT_EQ(a.firstEndId, 1u);
    EXPECT_EQ(a.secondEndId, 2u);
    EXPECT_EQ(a.value4, 14u);
    EXPECT_EQ(a.firstEndName, "sixteen-letters!");
    EXPECT_EQ(a.secondEndName, "ab");
    EXPECT_EQ(a.firstEndAddress, EmProto_EMACAddress("0a:0b:0c:0d:0e:0f"));
    EXPECT_EQ(a.linkByte, 9u);
    EXPECT_EQ(m.links.back().firstEndId, 5u);

    // A count past the bytes given ends with the links that were whole.
    Bytes lying = Concat({ReplyHeader(3).bytes, Link(7, "x", "y")});
    EXPECT_EQ(m.Decode(lying.data(), lying.size()), 92);
    EXPECT_EQ(m.links.size(), 3u);

    OpenFlowOFTopologyLearnedInfoMessage copy(m);
    EXPECT_TRUE(copy.headerFlag);
    EXPECT_EQ(copy.deviceIndex, 0u);
    EXPECT_TRUE(copy.links.empty());
    m.Clear();
    EXPECT_TRUE(m.links.empty());
    EXPECT_EQ(m.deviceIndex, 0u);
}

TEST(OpenFlowChannel, EntriesConsumeTheirBlocks)
{
    ChannelEntry plain;
    Bytes one = Concat({ReplyHeader(1).bytes, Channel(plain)});
    OpenFlowOFChannelLearnedInfoMessage m;
    EXPECT_EQ(m.Decode(one.data(), one.size()), 12 + 24 + 40);
    ASSERT_EQ(m.channels.size(), 1u);
    const auto& c = *m.channels.at(KeyOf(plain));
    EXPECT_EQ(c.sessionId, 0x0102030405060708ull);
    EXPECT_EQ(c.channelNumber, 4u);
    EXPECT_EQ(c.switchId, 0xAABBCCDD00112233ull);
    EXPECT_EQ(c.capabilities, 0xC7u);
    EXPECT_EQ(c.actions, 0xFFFu);
    EXPECT_EQ(c.errorPresent, 1u);
    EXPECT_EQ(c.errorType, 5u);
    EXPECT_EQ(c.errorCode, 6u);
    EXPECT_EQ(c.featureByte, 7u);
    EXPECT_EQ(c.peerOrigin, 2u);
    EXPECT_EQ(c.channelState, 3u);
    EXPECT_EQ(c.version, 4u);
    EXPECT_EQ(c.role, 2);
    EXPECT_EQ(c.channelFlag, 1u);
    EXPECT_EQ(c.componentPath, EmProto_EComponentId(std::vector<uint32_t>{101, 3, 102, 8}));

    ChannelEntry full;
    full.number = 5;
    full.detail = true;
    full.auxiliaries = 3;
    full.ports = 2;
    Bytes big = Concat({ReplyHeader(1).bytes, Channel(full)});
    OpenFlowOFChannelLearnedInfoMessage n;
    EXPECT_EQ(n.Decode(big.data(), big.size()), 12 + 24 + 40 + 80 + 24 + 120);
    const auto& d = *n.channels.at(KeyOf(full));
    EXPECT_EQ(d.channelNumber, 40u);
    EXPECT_EQ(d.detailValue1, 41u);
    EXPECT_EQ(d.role, -1);
    EXPECT_EQ(d.auxiliaryCount, 3u);
    EXPECT_EQ(d.detailByte, 43u);
    EXPECT_EQ(d.detailValue3, 44u);
    ASSERT_EQ(d.auxiliaryConnections.size(), 3u);
    EXPECT_EQ(d.auxiliaryConnections.back()->auxValue1, 102u);
    EXPECT_EQ(d.auxiliaryConnections.back()->auxByte2, 9u);
    ASSERT_EQ(d.ports.size(), 2u);
    EXPECT_EQ(d.ports.back()->portNumber, 2u);
    EXPECT_EQ(d.ports.back()->name, "eth1");
    EXPECT_EQ(d.ports.back()->maxSpeed, 1007u);
    EXPECT_EQ(d.ports.back()->hardwareAddress, EmProto_EMACAddress("0a:00:00:00:00:02"));

    // Entries announced past the bytes given: the whole ones are kept.
    big.resize(big.size() - 1);
    OpenFlowOFChannelLearnedInfoMessage cut;
    EXPECT_EQ(cut.Decode(big.data(), big.size()), 12);
    EXPECT_TRUE(cut.channels.empty());
}

TEST(OpenFlowChannel, ContinuationsCompleteTheHeldChannel)
{
    ChannelEntry first;
    first.ports = 1;
    first.flag = 0;
    ChannelEntry more;
    more.continuation = 1;
    more.state = 9;
    more.ports = 2;
    ChannelEntry unknown = more;
    unknown.number = 77;
    ChannelEntry other;
    other.number = 6;
    other.continuation = 2;
    other.detail = true;
    Bytes payload = Concat({ReplyHeader(4).bytes, Channel(first), Channel(unknown), Channel(more), Channel(other)});
    OpenFlowOFChannelLearnedInfoMessage m;
    EXPECT_EQ(m.Decode(payload.data(), payload.size()),
              static_cast<int>(12 + (24 + 40 + 60) + (24 + 120) + (24 + 120) + (24 + 80)));
    ASSERT_EQ(m.channels.size(), 2u);
    const auto& c = *m.channels.at(KeyOf(first));
    EXPECT_EQ(c.ports.size(), 3u);
    EXPECT_EQ(c.channelState, 3u);
    EXPECT_EQ(c.channelFlag, 0u);
    // Continuation byte 2: a new channel without its features block.
    const auto& o = *m.channels.at(KeyOf(other));
    EXPECT_EQ(o.switchId, 0u);
    EXPECT_EQ(o.peerOrigin, 1u);
    EXPECT_EQ(o.channelFlag, 1u);
    EXPECT_EQ(o.role, -1);

    OpenFlowOFChannelLearnedInfoMessage copy(m);
    ASSERT_EQ(copy.channels.size(), 2u);
    EXPECT_NE(copy.channels.at(KeyOf(first)).get(), m.channels.at(KeyOf(first)).get());
    EXPECT_EQ(copy.channels.at(KeyOf(first))->ports.size(), 3u);
    EXPECT_EQ(copy.channels.at(KeyOf(other))->auxiliaryCount, 0u);
    m.Clear();
    EXPECT_TRUE(m.channels.empty());
    EXPECT_FALSE(m.headerFlag);
}

TEST(OpenFlowChannel, ClearKeepsThePathAndTheDetailCounts)
{
    OpenFlowOFChannelLearnedInfoRecord r;
    r.componentPath = EmProto_EComponentId(std::vector<uint32_t>{101, 1, 102, 1});
    r.auxiliaryCount = 3;
    r.detailByte = 4;
    r.role = 0;
    r.peerOrigin = 2;
    r.ports.push_back(std::make_unique<OpenFlowPortsLearnedInfoRecord>());
    r.Clear();
    EXPECT_EQ(r.auxiliaryCount, 3u);
    EXPECT_EQ(r.detailByte, 4u);
    EXPECT_EQ(r.componentPath, EmProto_EComponentId(std::vector<uint32_t>{101, 1, 102, 1}));
    EXPECT_EQ(r.role, 2);
    EXPECT_EQ(r.peerOrigin, 1u);
    EXPECT_TRUE(r.ports.empty());

    OpenFlowPortsLearnedInfoRecord p;
    p.name = "eth9";
    p.maxSpeed = 5;
    p.Clear();
    EXPECT_EQ(p.name, "eth9");
    EXPECT_EQ(p.maxSpeed, 0u);
    OpenFlowAuxConnectionLearnedInfoRecord a;
    EXPECT_EQ(a.auxByte1, 2u);
}
