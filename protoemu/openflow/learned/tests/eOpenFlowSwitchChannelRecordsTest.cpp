// The switch side's channel replies (peers continued by their id, ports)
// and host-simulation results, written field by field at their offsets,
// and the switch side's texts where they differ from the controller's.
#include <gtest/gtest.h>

#include <functional>

#include <cstring>

#include "eOpenFlowLearnedTexts.h"
#include "eOpenFlowSwitchChannelRecords.h"
#include "openflowLearnedTestSupport.h"

using namespace OpenFlow;
using namespace openflow_learned_test;

namespace switch_channel_test {

// One peer as a single part of a reply describes it.
struct Peer {
    uint16_t id;
    // Also the number of 8-byte connection records SwitchChannel writes after the peer.
    uint8_t aux;
    // The number of connections over all parts. While it is above what has arrived, a later part
    // can continue the peer.
    uint8_t total;
};

// Writes one channel entry in the order the decoder reads it: 24 fixed bytes, 40 bytes of features
// in a first part only, then 80 bytes per peer with 8 for each of its connections, then 60 per
// port. For peers {1, 3, 3} and {2, 0, 0} and one port that is 24 + 40 + 104 + 80 + 60 = 308.
Bytes SwitchChannel(uint8_t continuation, std::initializer_list<Peer> peers, uint16_t ports)
{
    Reply r(24);
    // The peer and port counts are taken from the arguments, so they agree with what is appended
    // below. The tests get an entry that announces too much by cutting bytes off its end.
    r.Put(0, 8, 0x1111222233334444ull).Put(8, 4, 12).Put(12, 2, ports).Put(16, 2, peers.size());
    r.Put(20, 1, continuation).Put(23, 1, 4);
    // A continuation goes straight from the fixed bytes to its peers. Writing the features there
    // too would shift each peer by 40 bytes.
    if (continuation == 0) {
        Reply f(40);
        f.Put(0, 8, 99).Put(16, 4, 0x1FF).Put(20, 4, 3).Put(24, 2, 1).Put(26, 2, 0xFFFF).Put(28, 2, 7);
        f.Put(30, 2, 0x0102).Put(32, 1, 8).Put(33, 1, 2).Put(34, 1, 2);
        r.Append(f.bytes);
    }
    for (const Peer& p : peers) {
        Reply e(80);
        e.Put(0, 4, 70).Put(4, 2, p.id).Put(32, 4, 2).Put(36, 1, 5).Put(37, 1, p.aux).Put(38, 1, p.total);
        e.Put(56, 8, 1000).Put(72, 8, 3000);
        r.Append(e.bytes);
        // The connections of a peer follow it directly, before the next peer, so a decoder has to
        // step over 80 + 8 * aux bytes to reach that one.
        for (uint8_t i = 0; i < p.aux; ++i) {
            Reply a(8);
            a.Put(0, 2, i).Put(4, 1, 1);
            r.Append(a.bytes);
        }
    }
    for (uint16_t i = 0; i < ports; ++i) {
        Reply p(60);
        p.Put(0, 4, 9 + i);
        // Copies the seven letters without a terminator, so where the name ends depends on the
        // bytes the 60-byte Reply starts out with.
        std::memcpy(p.bytes.data() + 10, "sw-port", 7);
        r.Append(p.bytes);
    }
    return r.bytes;
}

// The 12 bytes in front of the channel entries; the count at offset 10 has to match the number of
// entries the caller appends.
Reply Header(uint16_t count)
{
    Reply r(12);
    r.Put(0, 4, 6).Put(4, 4, 1).Put(8, 2, 1).Put(10, 2, count);
    return r;
}

// One result is 32 bytes plus 32 for each hop, so two hops make 96. It has no message header in
// front. The hop ids count up from 100, which lets a test see the order of the hops.
Bytes HostResult(uint32_t value, uint16_t hops)
{
    Reply r(32);
    r.Put(0, 4, value).Put(4, 6, 0x020000000001).Put(10, 6, 0x020000000002).Put(16, 4, 0x0A000001);
    r.Put(20, 4, 0x0A000002).Put(24, 2, hops).Put(26, 1, 1).Put(27, 1, 4);
    for (uint16_t i = 0; i < hops; ++i) {
        Reply h(32);
        h.Put(0, 8, 100 + i).Put(8, 4, 0xC0000201).Put(20, 4, 7).Put(28, 1, 1).Put(29, 1, 3);
        r.Append(h.bytes);
    }
    return r.bytes;
}

}  // namespace switch_channel_test

using namespace switch_channel_test;

TEST(OpenFlowSwitchChannel, AFirstPartReadsFeaturesPeersAndPorts)
{
    // The first peer has all three of its connections and the second has none, so both are
    // complete within this part.
    Bytes payload = Concat({Header(1).bytes, SwitchChannel(0, {{1, 3, 3}, {2, 0, 0}}, 1)});
    SwitchOFChannelLearnedInfoMessage m;
    EXPECT_EQ(m.Decode(payload.data(), payload.size()), 12 + 24 + 40 + (80 + 24) + 80 + 60);
    ASSERT_EQ(m.channels.size(), 1u);
    const auto& c = *m.channels.begin()->second;
    EXPECT_EQ(c.sessionNumber, 12u);
    EXPECT_EQ(c.sessionId, 0x1111222233334444ull);
    EXPECT_EQ(c.switchId, 99u);
    EXPECT_EQ(c.featureValue3, 0x0102u);
    EXPECT_EQ(c.fragmentHandling, 2u);
    EXPECT_EQ(c.peerOrigin, 2u);
    EXPECT_EQ(c.version, 4u);
    // The 6 comes from the start of the message header, while 101 and 102 are supplied by the
    // decoder.
    EXPECT_EQ(c.componentPath, EmProto_EComponentId(std::vector<uint32_t>{101, 6, 102, 1}));
    ASSERT_EQ(c.peers.size(), 2u);
    const auto& p = *c.peers.front();
    EXPECT_EQ(p.channelNumber, 70u);
    EXPECT_EQ(p.peerId, 1u);
    EXPECT_EQ(p.role, 2u);
    EXPECT_EQ(p.channelState, 5u);
    EXPECT_EQ(p.auxiliaryConnections.size(), 3u);
    EXPECT_EQ(p.detailCounter1, 1000u);
    EXPECT_EQ(p.detailCounter3, 3000u);
    ASSERT_EQ(c.ports.size(), 1u);
    EXPECT_EQ(c.ports.front()->name, "sw-port");

    OpenFlowSwitchOFChannelLearnedInfoRecord copy(c);
    ASSERT_EQ(copy.peers.size(), 2u);
    // The copy owns its peers, and the next check shows that the connections inside them came
    // along.
    EXPECT_NE(copy.peers.front().get(), c.peers.front().get());
    EXPECT_EQ(copy.peers.front()->auxiliaryConnections.size(), 3u);

    // Peers announced past the bytes given: nothing of the entry is taken.
    payload.resize(payload.size() - 61);
    // The 61 bytes removed are the 60-byte port and the last byte of the second peer, which leaves
    // 259 of 320. The first peer is still whole, yet only the 12 header bytes count as consumed. A
    // fresh message is used because m already holds the channel.
    SwitchOFChannelLearnedInfoMessage cut;
    EXPECT_EQ(cut.Decode(payload.data(), payload.size()), 12);
    EXPECT_TRUE(cut.channels.empty());
}

TEST(OpenFlowSwitchChannel, APeerBelowItsTotalIsContinuedByItsId)
{
    // Peer 4 arrives in three parts with 2, 2 and 1 of its 5 connections. The last part also
    // brings a new peer and a port, so continuing one peer must not disturb what follows it.
    Bytes payload = Concat({Header(3).bytes, SwitchChannel(0, {{4, 2, 5}}, 0), SwitchChannel(1, {{4, 2, 5}}, 0),
                            SwitchChannel(1, {{4, 1, 5}, {7, 0, 0}}, 1)});
    SwitchOFChannelLearnedInfoMessage m;
    EXPECT_EQ(m.Decode(payload.data(), payload.size()),
              12 + (24 + 40 + 96) + (24 + 96) + (24 + 88 + 80 + 60));
    const auto& c = *m.channels.begin()->second;
    // Peer 4 is kept once although it was sent three times; peer 7 is the second.
    ASSERT_EQ(c.peers.size(), 2u);
    EXPECT_EQ(c.peers.front()->auxiliaryCount, 5u);
    EXPECT_EQ(c.peers.front()->auxiliaryConnections.size(), 5u);
    EXPECT_EQ(c.peers.back()->peerId, 7u);
    EXPECT_EQ(c.ports.size(), 1u);

    // A peer that has all its connections is not continued.
    Bytes full = Concat({Header(2).bytes, SwitchChannel(0, {{4, 2, 2}}, 0), SwitchChannel(1, {{4, 1, 2}}, 0)});
    SwitchOFChannelLearnedInfoMessage n;
    n.Decode(full.data(), full.size());
    // Peer 4 was complete with 2 of 2, so the later part with the same id is filed as a second
    // peer. Ids are therefore not unique in the list.
    EXPECT_EQ(n.channels.begin()->second->peers.size(), 2u);
}

TEST(OpenFlowSwitchHostSimulation, ResultsAccumulateWithTheirHops)
{
    SwitchHostSimulationLearnedInfoMessage m;
    Bytes none = HostResult(5, 0);
    EXPECT_EQ(m.Decode(none.data(), none.size()), 32);
    Bytes two = HostResult(6, 2);
    // Each call decodes one result and adds it to those already in the message, so the two calls
    // need no order beyond the one the list keeps.
    EXPECT_EQ(m.Decode(two.data(), two.size()), 32 + 64);
    ASSERT_EQ(m.results.size(), 2u);
    // Follows the latest result: 5 after the first call, 6 after this one.
    EXPECT_EQ(m.lastHostValue, 6u);
    EXPECT_TRUE(m.results.front()->hops.empty());
    const auto& r = *m.results.back();
    EXPECT_EQ(r.reachability, 1u);
    EXPECT_EQ(r.packetType, 4u);
    EXPECT_EQ(r.GetPacketTypeText(), "Ping Request");
    EXPECT_EQ(r.GetReachabilityText(), "Host Reachable");
    EXPECT_EQ(r.firstMac, EmProto_EMACAddress("02:00:00:00:00:01"));
    ASSERT_EQ(r.hops.size(), 2u);
    // The second hop was written with 100 + 1, so the hops are kept in the order they arrive.
    EXPECT_EQ(r.hops.back()->hopId, 101u);
    EXPECT_EQ(r.hops.back()->hopValue20, 7u);
    EXPECT_TRUE(r.hops.back()->flag);
    EXPECT_EQ(r.hops.back()->GetHopTypeText(), "Output to Controller");

    SwitchHostSimulationLearnedInfoRecord copy(r);
    EXPECT_EQ(copy.hops.size(), 2u);

    // Hops announced past the bytes given: the result is not taken.
    Bytes cut = HostResult(7, 3);
    cut.resize(cut.size() - 1);
    // Three hops need 32 + 96 = 128 bytes and 127 are given. The two hops that are whole are not
    // kept either, and the earlier results stay.
    EXPECT_EQ(m.Decode(cut.data(), cut.size()), 0);
    EXPECT_EQ(m.results.size(), 2u);

    SwitchHostSimulationLearnedInfoMessage other;
    other.carriedValue = 3;
    m.Merge(other);
    EXPECT_EQ(m.carriedValue, 3u);
    // Merge takes this value from the other message even when it is 0 there: the 6 from the last
    // decode is overwritten.
    EXPECT_EQ(m.lastHostValue, 0u);
    EXPECT_EQ(m.results.size(), 2u);
    SwitchHostSimulationLearnedInfoMessage copied(m);
    // Copying a message leaves the results behind, unlike copying a single result, which takes its
    // hops along.
    EXPECT_TRUE(copied.results.empty());
    m.Clear();
    EXPECT_TRUE(m.results.empty());
}

TEST(OpenFlowSwitchChannel, SwitchTextsDifferWhereTheSwitchDoes)
{
    OpenFlowSwitchSessionPeersLearnedInfoRecord peer;
    peer.channelState = 5;
    EXPECT_EQ(peer.GetChannelStateText(), "Feature Reply Sent");
    // Role 0, the value a new record has, is not a known role.
    EXPECT_EQ(peer.GetRoleText(), "<Unknown>");
    peer.role = 1;
    EXPECT_EQ(peer.GetRoleText(), "Equal");

    OpenFlowSwitchOFChannelLearnedInfoRecord c;
    // Nine bits are set but eight texts are expected. Every text ends in a space and a bar stands
    // only between two of them, so the last one keeps its trailing space.
    c.capabilities = 0x1FF;
    EXPECT_EQ(c.GetCapabilitiesText(),
              "Flow statistics |Table statistics |Port statistics |802.1d spanning tree |Reserved |"
              "Can reassemble IP fragments |Queue statistics |Match IP addresses in ARP pkts ");
    // The ninth bit alone has no text, and the result is empty rather than a default.
    c.capabilities = 0x100;
    EXPECT_EQ(c.GetCapabilitiesText(), "");
    EXPECT_EQ(c.GetFragmentHandlingText(), "No special handling for fragments");
    // While errorPresent is not set, both getters answer "NA". It has to be set before the type
    // and code below have any effect.
    EXPECT_EQ(c.GetErrorTypeText(), "NA");
    EXPECT_EQ(c.GetErrorText(), "NA");
    c.errorPresent = 1;
    c.errorType = 0xFFFF;
    c.errorCode = 7;
    EXPECT_EQ(c.GetErrorTypeText(), "Experimenter error messages");
    // For this type the text is made from the code itself, so 7 gives "Unknown7".
    EXPECT_EQ(c.GetErrorText(), "Unknown7");
    // The same unlisted pair, type 0 with code 5, is empty in one table and "<Unknown>" in the
    // other, so the two defaults cannot be merged.
    EXPECT_EQ(OpenFlowSwitchOFChannelLearnedInfoRecord::ErrorCodeText13(0, 5), "");
    EXPECT_EQ(OpenFlowSwitchOFChannelLearnedInfoRecord::ErrorCodeText10(0, 5), "<Unknown>");
    // OpenFlow 1.0 errors by the low 8 bits on the switch side, by all 16
    // on the controller side.
    EXPECT_EQ(OpenFlowSwitchOFChannelLearnedInfoRecord::ErrorTypeText10(0x0101), "Request was not understood");
    EXPECT_EQ(ErrorTypeText10(0x0101), "<Unknown>");
    // Type and code are both cut to their low 8 bits: 0x0101 becomes 1 and 0x0102 becomes 2.
    EXPECT_EQ(OpenFlowSwitchOFChannelLearnedInfoRecord::ErrorCodeText10(0x0101, 0x0102),
              "Stats request type not supported");

    OpenFlowSwitchPortsLearnedInfoRecord port;
    port.state = 0x101;
    port.current = 0x1000;
    // A state without a match gets a text of its own, while the features below without a match
    // give an empty string.
    EXPECT_EQ(port.GetStateText(), "Unknown State");
    EXPECT_EQ(port.GetCurrentText(), "");
}

// The switch side's value texts: each value compared whole, every other
// value the getter's default.
TEST(OpenFlowSwitchChannelTexts, ValuesAndTheirDefaults)
{
    // The lambdas below hold references to these records and write to them, so they have to live
    // until the last row has run.
    OpenFlowSwitchOFChannelLearnedInfoRecord c;
    OpenFlowSwitchSessionPeersLearnedInfoRecord peer;
    SwitchHostSimulationLearnedInfoRecord host;
    SwitchHostSimulationHopLearnedInfoRecord hop;
    struct Row {
        // Sets one field and returns its text, so every getter can be run from the same table
        // whatever record it belongs to.
        std::function<std::string(unsigned)> text;
        unsigned value;
        const char* expected;
    };
    // The field has 8 bits, hence the cast; the largest value in the table is 10, so nothing is
    // cut off.
    auto fragments = [&](unsigned v) { c.fragmentHandling = static_cast<uint8_t>(v); return c.GetFragmentHandlingText(); };
    auto origin = [&](unsigned v) { c.peerOrigin = static_cast<uint8_t>(v); return c.GetPeerOriginText(); };
    auto state = [&](unsigned v) { peer.channelState = static_cast<uint8_t>(v); return peer.GetChannelStateText(); };
    auto role = [&](unsigned v) { peer.role = v; return peer.GetRoleText(); };
    auto reach = [&](unsigned v) { host.reachability = static_cast<uint8_t>(v); return host.GetReachabilityText(); };
    auto packet = [&](unsigned v) { host.packetType = static_cast<uint8_t>(v); return host.GetPacketTypeText(); };
    auto hopType = [&](unsigned v) { hop.hopType = static_cast<uint8_t>(v); return hop.GetHopTypeText(); };
    // The defaults differ by getter: reachability and packet type answer "Error Value", the others
    // "<Unknown>". Known values can have gaps, as channel state 3 lies between 2 and 5 and gets
    // the default.
    const Row rows[] = {
        {fragments, 0, "No special handling for fragments"}, {fragments, 1, "Drop fragments"},
        {fragments, 2, "Reassemble"}, {fragments, 3, "<Unknown>"},
        {origin, 1, "Learned"}, {origin, 2, "Configured"}, {origin, 0, "<Unknown>"},
        {state, 0, "TCP Connection down"}, {state, 1, "TCP Connection Open"}, {state, 2, "Hello Received"},
        {state, 3, "<Unknown>"}, {state, 5, "Feature Reply Sent"},
        {role, 0, "<Unknown>"}, {role, 1, "Equal"}, {role, 2, "Master"}, {role, 3, "Slave"}, {role, 4, "<Unknown>"},
        {reach, 1, "Host Reachable"}, {reach, 2, "Host Unreachable"}, {reach, 3, "Host Reachability Unknown"},
        {reach, 0, "Error Value"},
        {packet, 0, "Any Ethernet"}, {packet, 1, "Any IP"}, {packet, 2, "ARP Request"}, {packet, 3, "ARP Reply"},
        {packet, 4, "Ping Request"}, {packet, 5, "Ping Reply"}, {packet, 6, "Error Value"},
        {hopType, 0, "<Unknown>"}, {hopType, 1, "Output to Switch Port"}, {hopType, 2, "Input from Switch Port"},
        {hopType, 3, "Output to Controller"}, {hopType, 4, "Input from Controller"}, {hopType, 5, "Dropped by Switch"},
        {hopType, 6, "Output to External Port"}, {hopType, 7, "Output to Host"},
        {hopType, 8, "Dropped at Switch Output Port"}, {hopType, 9, "Dropped at Switch Input Port"},
        {hopType, 10, "<Unknown>"},
    };
    // The same number occurs for several getters, so a failure is told apart by the expected text
    // and not by the printed value alone.
    for (const auto& r : rows) EXPECT_EQ(r.text(r.value), r.expected) << r.value;
}
