// The copy rules of the learned-information messages and session records
// that own what they decoded, and of a switch channel: a copy of a message
// takes its values and none of its records; an assignment takes the same
// and empties the target's; a merged session's index of its entries starts
// empty in a copy and is emptied by an assignment; a switch channel copies
// as a value. A self-assignment keeps everything as it was.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "eOpenFlowChannelRecords.h"
#include "eOpenFlowMeterGroupRecords.h"
#include "eOpenFlowStatRecords.h"
#include "eOpenFlowSwitchChannelRecords.h"

using namespace OpenFlow;

namespace message_copies_test {

// Links get value1 10, 11 and so on, so a test can tell which link survived. The message leaves by
// return of a local, which has to be elided or moved: under the copy rule tested below, a copy on
// the way out would lose the links and both indices.
OpenFlowOFTopologyLearnedInfoMessage Topology(bool flag, uint32_t device, uint32_t interface, int links)
{
    OpenFlowOFTopologyLearnedInfoMessage m;
    m.headerFlag = flag;
    m.deviceIndex = device;
    m.interfaceIndex = interface;
    for (int i = 0; i < links; ++i) {
        OpenFlowOFTopologyLearnedInfoRecord link;
        link.value1 = static_cast<uint32_t>(10 + i);
        m.links.push_back(link);
    }
    return m;
}

// Indices are not part of a message's copied value. A new copy therefore has them at 0, while an
// assigned target goes on with the ones it had, and neither ever sees the source's 5 and 6.
TEST(OpenFlowMessageCopies, ATopologyCopyTakesTheFlagAloneAndAnAssignmentKeepsTheIndices)
{
    const OpenFlowOFTopologyLearnedInfoMessage source = Topology(true, 5, 6, 2);
    const OpenFlowOFTopologyLearnedInfoMessage copy(source);
    EXPECT_TRUE(copy.headerFlag);
    EXPECT_EQ(copy.deviceIndex, 0u);
    EXPECT_EQ(copy.interfaceIndex, 0u);
    EXPECT_TRUE(copy.links.empty());

    // Each starting value differs from the source's (false against true, 8 and 9 against 5 and 6,
    // three links against two), so a field that was taken, kept or emptied can be told apart from
    // the other two outcomes.
    OpenFlowOFTopologyLearnedInfoMessage target = Topology(false, 8, 9, 3);
    target = source;
    EXPECT_TRUE(target.headerFlag);
    EXPECT_EQ(target.deviceIndex, 8u);
    EXPECT_EQ(target.interfaceIndex, 9u);
    EXPECT_TRUE(target.links.empty());
    EXPECT_EQ(source.links.size(), 2u);

    // The assignment goes through a const reference to the same object. An operator that emptied
    // its links without first checking for itself would leave none here, instead of two with the
    // last at 10 + 1 = 11.
    OpenFlowOFTopologyLearnedInfoMessage self = Topology(true, 3, 4, 2);
    const OpenFlowOFTopologyLearnedInfoMessage& same = self;
    self = same;
    EXPECT_TRUE(self.headerFlag);
    EXPECT_EQ(self.deviceIndex, 3u);
    ASSERT_EQ(self.links.size(), 2u);
    EXPECT_EQ(self.links.back().value1, 11u);
}

// Results are numbered from 20, so the last of two has hostValue 21. The message owns them through
// unique_ptr, and as with the topology helper the return must not go through the copy constructor,
// which would drop them.
SwitchHostSimulationLearnedInfoMessage HostSimulation(uint32_t carried, uint32_t last, int results)
{
    SwitchHostSimulationLearnedInfoMessage m;
    m.carriedValue = carried;
    m.lastHostValue = last;
    for (int i = 0; i < results; ++i) {
        auto r = std::make_unique<SwitchHostSimulationLearnedInfoRecord>();
        r->hostValue = static_cast<uint32_t>(20 + i);
        m.results.push_back(std::move(r));
    }
    return m;
}

// Unlike the topology message, both plain values travel here, in a copy and in an assignment
// alike; just the owned results stay behind.
TEST(OpenFlowMessageCopies, AHostSimulationCopyTakesTheTwoValuesAndNoResults)
{
    const SwitchHostSimulationLearnedInfoMessage source = HostSimulation(7, 8, 2);
    const SwitchHostSimulationLearnedInfoMessage copy(source);
    EXPECT_EQ(copy.carriedValue, 7u);
    EXPECT_EQ(copy.lastHostValue, 8u);
    EXPECT_TRUE(copy.results.empty());

    // Three results against the source's two: the target must end with none, neither its own three
    // nor copies of the two. The source is then checked to still have its pair, since an
    // assignment must not move them out.
    SwitchHostSimulationLearnedInfoMessage target = HostSimulation(1, 2, 3);
    target = source;
    EXPECT_EQ(target.carriedValue, 7u);
    EXPECT_EQ(target.lastHostValue, 8u);
    EXPECT_TRUE(target.results.empty());
    EXPECT_EQ(source.results.size(), 2u);

    SwitchHostSimulationLearnedInfoMessage self = HostSimulation(3, 4, 2);
    const SwitchHostSimulationLearnedInfoMessage& same = self;
    self = same;
    EXPECT_EQ(self.carriedValue, 3u);
    ASSERT_EQ(self.results.size(), 2u);
    EXPECT_EQ(self.results.back()->hostValue, 21u);
}

// Entry addresses are compared, not just the count, because a self-assignment that cloned the
// entries and freed the old ones would still show two entries.
TEST(OpenFlowMessageCopies, ASessionSelfAssignmentKeepsItsEntries)
{
    PortStatSessionLearnedInfoRecord s;
    s.sessionId = 9;
    s.AddEntry(std::make_unique<PortStatLearnedInfoRecord>());
    s.AddEntry(std::make_unique<PortStatLearnedInfoRecord>());
    // Taken before the assignment and used for comparison alone. They are never dereferenced, so
    // the check stays valid even if the entries had been replaced.
    const std::vector<const void*> before{s.entries.front().get(), s.entries.back().get()};
    const PortStatSessionLearnedInfoRecord& same = s;
    s = same;
    EXPECT_EQ(s.sessionId, 9u);
    ASSERT_EQ(s.entries.size(), 2u);
    EXPECT_EQ(s.entries.front().get(), before[0]);
    EXPECT_EQ(s.entries.back().get(), before[1]);
}

// A meter session with entries of the given ids, each filed in the index.
MeterStatsSessionLearnedInfoRecord Meters(uint64_t session, std::vector<uint32_t> ids)
{
    MeterStatsSessionLearnedInfoRecord s;
    s.sessionId = session;
    s.replyStatus = 2;
    s.version = 4;
    // Ids should be distinct, since a repeated one would add a second entry while the index went
    // on to point at the later one alone.
    for (uint32_t id : ids) {
        auto e = std::make_unique<MeterStatsLearnedInfoRecord>();
        e->meterId = id;
        // Ten times the id, so a list of flow counts names the entries and their order: ids 1 and
        // 2 read as 10 and 20.
        e->flowCount = id * 10;
        // The index takes a plain pointer and must do so before the next line moves the entry
        // away, after which e is null. The entry itself stays at the same heap address once the
        // session owns it, so the pointer remains good.
        s.entryIndex[id] = e.get();
        s.AddEntry(std::move(e));
    }
    return s;
}

// Reads the entries in their stored order through the common base. The cast to a reference throws
// std::bad_cast on an entry of another type, so a wrong record fails the test instead of being
// misread.
std::vector<uint32_t> FlowCounts(const SessionLearnedInfoRecordBase& s)
{
    std::vector<uint32_t> out;
    for (const auto& e : s.entries) out.push_back(dynamic_cast<const MeterStatsLearnedInfoRecord&>(*e).flowCount);
    return out;
}

// The index points into the session's own entries. Copied as it stands, it would lead from the new
// session into the source's entries, which is why a copy clones the entries but starts with no
// index.
TEST(OpenFlowMessageCopies, AMergedSessionCopyHoldsItsEntriesAndAnEmptyIndex)
{
    const MeterStatsSessionLearnedInfoRecord source = Meters(5, {1, 2});
    const MeterStatsSessionLearnedInfoRecord copy(source);
    EXPECT_EQ(copy.sessionId, 5u);
    EXPECT_EQ(copy.replyStatus, 2);
    EXPECT_EQ(copy.version, 4);
    EXPECT_EQ(FlowCounts(copy), (std::vector<uint32_t>{10, 20}));
    EXPECT_NE(copy.entries.front().get(), source.entries.front().get());
    EXPECT_TRUE(copy.entryIndex.empty());

    // The target begins with three indexed entries that the assignment replaces. Index pointers
    // kept from before would refer to entries that are gone, so the index must end empty, while
    // the source keeps its own two.
    MeterStatsSessionLearnedInfoRecord target = Meters(6, {3, 4, 5});
    target = source;
    EXPECT_EQ(target.sessionId, 5u);
    EXPECT_EQ(FlowCounts(target), (std::vector<uint32_t>{10, 20}));
    EXPECT_NE(target.entries.front().get(), source.entries.front().get());
    EXPECT_TRUE(target.entryIndex.empty());
    EXPECT_EQ(source.entryIndex.size(), 2u);

    // Here the index has to survive, because the entries it points to do. Id 8 must still lead to
    // the very first entry, whose address was noted before the assignment.
    MeterStatsSessionLearnedInfoRecord self = Meters(7, {8, 9});
    const void* first = self.entries.front().get();
    const MeterStatsSessionLearnedInfoRecord& same = self;
    self = same;
    EXPECT_EQ(self.sessionId, 7u);
    EXPECT_EQ(FlowCounts(self), (std::vector<uint32_t>{80, 90}));
    EXPECT_EQ(self.entries.front().get(), first);
    ASSERT_EQ(self.entryIndex.size(), 2u);
    EXPECT_EQ(self.entryIndex.at(8), first);
}

// A switch channel with every field off its default (by `base`), ports
// and peers with connections of their own.
OpenFlowSwitchOFChannelLearnedInfoRecord SwitchChannel(uint32_t base, int ports, int peers)
{
    OpenFlowSwitchOFChannelLearnedInfoRecord c;
    // Most scalars are the base plus an offset of their own, so two fields swapped in a copy
    // change the result. With base 100 the path is 101, 100, 102, 101, the session id 102 and the
    // switch id 113.
    c.componentPath = EmProto_EComponentId(std::vector<uint32_t>{101, base, 102, base + 1});
    c.sessionId = base + 2;
    c.featureValue2 = base + 3;
    c.featureByte = base + 4;
    c.capabilities = base + 5;
    c.actions = base + 6;
    c.featureValue1 = base + 7;
    c.sessionNumber = base + 8;
    c.fragmentHandling = 2;
    c.errorPresent = static_cast<uint16_t>(base + 9);
    c.errorType = static_cast<uint16_t>(base + 10);
    c.errorCode = static_cast<uint16_t>(base + 11);
    c.featureValue3 = static_cast<uint16_t>(base + 12);
    c.peerOrigin = 2;
    c.version = 4;
    c.switchId = base + 13;
    for (int i = 0; i < ports; ++i) {
        auto p = std::make_unique<OpenFlowSwitchPortsLearnedInfoRecord>();
        p->portNumber = base + 20 + static_cast<uint32_t>(i);
        p->name = "port" + std::to_string(i);
        c.ports.push_back(std::move(p));
    }
    // Each peer gets one auxiliary connection, which gives the channel a second level of ownership
    // for the copy to reproduce. Peer ids start at base + 30 and connection values at base + 40,
    // clear of the port numbers from base + 20.
    for (int i = 0; i < peers; ++i) {
        auto p = std::make_unique<OpenFlowSwitchSessionPeersLearnedInfoRecord>();
        p->peerId = static_cast<uint16_t>(base + 30 + i);
        auto aux = std::make_unique<OpenFlowSwitchAuxConnectionLearnedInfoRecord>();
        aux->auxValue2 = static_cast<uint16_t>(base + 40 + i);
        p->auxiliaryConnections.push_back(std::move(aux));
        c.peers.push_back(std::move(p));
    }
    return c;
}

// Every field, the ports' and peers' values (a peer's with its
// connections').
std::vector<uint64_t> Values(const OpenFlowSwitchOFChannelLearnedInfoRecord& c)
{
    // Fifteen scalars come first, then the path's ids, the ports and the peers. The Clear check
    // below cuts its expected list at 15, so a scalar added or removed here needs that number
    // changed too. A port's name enters as its length, 5 for "port0".
    std::vector<uint64_t> v{c.sessionId,    c.featureValue2, c.featureByte,      c.capabilities, c.actions,
                            c.featureValue1, c.sessionNumber, c.fragmentHandling, c.errorPresent, c.errorType,
                            c.errorCode,    c.featureValue3, c.peerOrigin,       c.version,      c.switchId};
    for (uint32_t w : c.componentPath.GetIds()) v.push_back(w);
    for (const auto& p : c.ports) {
        v.push_back(p->portNumber);
        v.push_back(p->name.size());
    }
    for (const auto& p : c.peers) {
        v.push_back(p->peerId);
        for (const auto& a : p->auxiliaryConnections) v.push_back(a->auxValue2);
    }
    return v;
}

// No port, peer or connection of `a` is one of `b`'s.
void ExpectOwnRecords(const OpenFlowSwitchOFChannelLearnedInfoRecord& a,
                      const OpenFlowSwitchOFChannelLearnedInfoRecord& b)
{
    // Every record of one channel is compared with every record of the other, so sharing is found
    // even between different positions. Equal values are left to Values.
    for (const auto& p : a.ports) {
        for (const auto& q : b.ports) EXPECT_NE(p.get(), q.get());
    }
    for (const auto& p : a.peers) {
        for (const auto& q : b.peers) {
            EXPECT_NE(p.get(), q.get());
            for (const auto& x : p->auxiliaryConnections) {
                for (const auto& y : q->auxiliaryConnections) EXPECT_NE(x.get(), y.get());
            }
        }
    }
}

TEST(OpenFlowMessageCopies, ASwitchChannelCopiesAsAValue)
{
    const OpenFlowSwitchOFChannelLearnedInfoRecord source = SwitchChannel(100, 2, 2);
    const std::vector<uint64_t> want = Values(source);
    const OpenFlowSwitchOFChannelLearnedInfoRecord copy(source);
    EXPECT_EQ(Values(copy), want);
    ExpectOwnRecords(copy, source);

    // The target has more ports than the source (3 against 2) and fewer peers (1 against 2), so
    // the assignment has to shrink one list and grow the other.
    OpenFlowSwitchOFChannelLearnedInfoRecord target = SwitchChannel(500, 3, 1);
    target = source;
    EXPECT_EQ(Values(target), want);
    ExpectOwnRecords(target, source);
    EXPECT_EQ(Values(source), want);

    OpenFlowSwitchOFChannelLearnedInfoRecord self = SwitchChannel(200, 1, 1);
    const std::vector<uint64_t> kept = Values(self);
    const void* port = self.ports.front().get();
    const OpenFlowSwitchOFChannelLearnedInfoRecord& same = self;
    self = same;
    EXPECT_EQ(Values(self), kept);
    EXPECT_EQ(self.ports.front().get(), port);

    // Clear puts the scalars back to those of a new record and drops ports and peers, but leaves
    // the component path alone.
    OpenFlowSwitchOFChannelLearnedInfoRecord cleared = SwitchChannel(300, 2, 2);
    cleared.Clear();
    const OpenFlowSwitchOFChannelLearnedInfoRecord fresh;
    std::vector<uint64_t> expected = Values(fresh);
    // Keeps the new record's 15 scalars and cuts off whatever follows. The path of base 300 is
    // then appended, and with no port or peer values after it the list also proves that both lists
    // are empty.
    expected.resize(15);
    for (uint32_t w : std::vector<uint32_t>{101, 300, 102, 301}) expected.push_back(w);
    EXPECT_EQ(Values(cleared), expected);
}

// A channel message with a channel per key, each record's fields from
// its key.
OpenFlowOFChannelLearnedInfoMessage Channels(bool flag, uint32_t device, std::vector<uint32_t> keys)
{
    OpenFlowOFChannelLearnedInfoMessage m;
    m.headerFlag = flag;
    m.deviceIndex = device;
    m.interfaceIndex = device + 1;
    // Every field is the key plus its own offset: key 10 gives session 10, channel number 11,
    // auxiliary count 12, detail byte 13 and a port numbered 14.
    for (uint32_t k : keys) {
        auto r = std::make_unique<OpenFlowOFChannelLearnedInfoRecord>();
        r->sessionId = k;
        r->channelNumber = k + 1;
        r->auxiliaryCount = static_cast<uint16_t>(k + 2);
        r->detailByte = static_cast<uint16_t>(k + 3);
        auto port = std::make_unique<OpenFlowPortsLearnedInfoRecord>();
        port->portNumber = k + 4;
        r->ports.push_back(std::move(port));
        m.channels.emplace(OpenFlowOFChannelLearnedInfoMessage::ChannelKey{k, 0, k}, std::move(r));
    }
    return m;
}

// Per channel: key, session, channel number, auxiliary count, detail byte,
// its ports' numbers.
std::vector<uint64_t> ChannelValues(const OpenFlowOFChannelLearnedInfoMessage& m)
{
    std::vector<uint64_t> v;
    for (const auto& [key, r] : m.channels) {
        // The key's first part is listed beside the record's session id, so a channel filed under
        // the wrong key shows up as two different numbers.
        v.insert(v.end(), {std::get<0>(key), r->sessionId, r->channelNumber, r->auxiliaryCount, r->detailByte});
        for (const auto& p : r->ports) v.push_back(p->portNumber);
    }
    return v;
}

// In contrast to the topology and host simulation messages, the owned records do come along here,
// as clones with ports of their own; the indices still follow the topology rule.
TEST(OpenFlowMessageCopies, AChannelMessageCopyOwnsCopiesOfItsChannels)
{
    const OpenFlowOFChannelLearnedInfoMessage source = Channels(true, 5, {10, 20});
    // A channel's copy leaves its auxiliary count and detail byte behind.
    const std::vector<uint64_t> copied{10, 10, 11, 0, 0, 14, 20, 20, 21, 0, 0, 24};
    const OpenFlowOFChannelLearnedInfoMessage copy(source);
    EXPECT_TRUE(copy.headerFlag);
    EXPECT_EQ(copy.deviceIndex, 0u);
    EXPECT_EQ(ChannelValues(copy), copied);
    EXPECT_NE(copy.channels.begin()->second.get(), source.channels.begin()->second.get());
    EXPECT_NE(copy.channels.begin()->second->ports.front().get(),
              source.channels.begin()->second->ports.front().get());

    // Three channels give way to clones of the source's two, and the target's indices 8 and 9
    // stay. The source must still list 12 and 13 where the clones have zeros.
    OpenFlowOFChannelLearnedInfoMessage target = Channels(false, 8, {1, 2, 3});
    target = source;
    EXPECT_TRUE(target.headerFlag);
    EXPECT_EQ(target.deviceIndex, 8u);
    EXPECT_EQ(target.interfaceIndex, 9u);
    EXPECT_EQ(ChannelValues(target), copied);
    EXPECT_NE(target.channels.begin()->second.get(), source.channels.begin()->second.get());
    EXPECT_EQ(ChannelValues(source), (std::vector<uint64_t>{10, 10, 11, 12, 13, 14, 20, 20, 21, 22, 23, 24}));

    // The values 9 and 10 are the auxiliary count and detail byte, which a channel's copy would
    // reset to 0. Their survival, with the unchanged address, shows that the channel was not
    // cloned.
    OpenFlowOFChannelLearnedInfoMessage self = Channels(true, 3, {7});
    const void* channel = self.channels.begin()->second.get();
    const OpenFlowOFChannelLearnedInfoMessage& same = self;
    self = same;
    EXPECT_EQ(ChannelValues(self), (std::vector<uint64_t>{7, 7, 8, 9, 10, 11}));
    EXPECT_EQ(self.channels.begin()->second.get(), channel);
    EXPECT_EQ(self.deviceIndex, 3u);
}

}  // namespace message_copies_test
