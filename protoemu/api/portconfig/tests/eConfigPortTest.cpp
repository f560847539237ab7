/*
 * Checks a port and its protocol owners without any registered chassis: the state of a fresh port,
 * the rules by which owners reset, save and load their roots, and the poll that moves data in both
 * directions. Outgoing records stay queued after a poll until the caller releases them, so a later
 * poll can deliver them again. Incoming messages are handed to a static callback within a time
 * budget per poll. Tests that install this callback remove it at the end, because it refers to
 * their local variables.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "eArchive.h"
#include "eClock.h"
#include "eConfigPort.h"
#include "ePortable.h"
#include "eProtocolRoots.h"
#include "eProtocolTypes.h"

namespace {

struct Expected {
    const char* table;
    int32_t type;
};

// Compared with port.Owners() by index, so the rows must follow the order of the owners as well as
// their names and ids.
const Expected kOwners[] = {
    {"INTERFACEMANAGER", 12}, {"BGP", 4},      {"ISIS", 1},     {"RSVP", 2},   {"OSPF", 3},     {"LDP", 8},
    {"RIPNG", 11},            {"RIP", 5},      {"IGMP", 14},    {"MLD", 16},   {"PIMSM", 15},   {"OSPF3", 17},
    {"STP", 18},              {"Static", 19},  {"EIGRP", 20},   {"BFD", 21},   {"CFM", 22},     {"LACP", 23},
    {"OAM", 24},              {"MPLS-TP", 25}, {"LSPOAM", 26},  {"ELMI", 27},  {"LISP", 28},    {"OpenFlow", 29},
};

std::shared_ptr<TlvQueueEntry> Entry(std::vector<uint8_t> bytes)
{
    auto entry = std::make_shared<TlvQueueEntry>();
    entry->bytes = std::move(bytes);
    return entry;
}

// The caller of PollPort frees the two arrays, but not the record bytes that the data entries
// point to. The counts are left alone, since a test may still pass the record to
// ReleasePolledOutput afterwards.
void FreeArrays(PortPollRecord& record)
{
    std::free(record.sizes);
    std::free(const_cast<uint8_t**>(record.data));
    record.sizes = nullptr;
    record.data = nullptr;
}

}  // namespace

TEST(ConfigPort, FreshHolder)
{
    EConfigPort port;
    EXPECT_TRUE(port.IsPortUp());
    EXPECT_EQ(0, port.GetApplicationOwned());
    EXPECT_EQ(0, port.GetFilterFlags().arpFilterSet);
    EXPECT_EQ(0, port.GetFilterFlags().pingFilterSet);
    EXPECT_FALSE(port.IsSendConfigAllowed());
    // Must hold before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(std::size(kOwners), port.Owners().size());
    for (size_t i = 0; i < std::size(kOwners); ++i) {
        const ProtocolConfig::Owner* owner = port.Owners()[i];
        EXPECT_EQ(kOwners[i].table, owner->GetTableName());
        EXPECT_EQ(kOwners[i].type, owner->GetProtocolType()) << kOwners[i].table;
        EXPECT_TRUE(owner->IsAtDefaults());
        EXPECT_EQ(&port, owner->GetPort());
        EXPECT_EQ(0, owner->started);
    }
    // Compares addresses rather than values: Common has to expose the port's own objects, not
    // copies of them.
    EXPECT_EQ(&port, &port.Common().GetPort());
    EXPECT_EQ(port.GetOwner<EBGPServer>().GetRoot(), port.Common().GetBGPRoot());
    EXPECT_EQ(port.GetOwner<EmProto_EInterfaceTable>().GetRoot(), port.Common().GetInterfaceTableRoot());
    EXPECT_EQ(&port.GetFilterFlags(), port.Common().GetFilterFlags());
}

TEST(ProtocolTypes, EachOwnerReportsTheIdOfItsServerType)
{
    // Checked while compiling, so a changed id breaks the build instead of a test run.
    static_assert(ProtocolConfig::GetProtocolType<EISISServer>() == 1);
    static_assert(ProtocolConfig::GetProtocolType<OpenFlow::ConfigOpenFlowServer>() == 29);
    EConfigPort port;
    EXPECT_EQ(port.GetOwner<EMLDServer>().GetProtocolType(), ProtocolConfig::GetProtocolType<EMLDServer>());
    EXPECT_EQ(port.GetOwner<STP::ConfigServer>().GetProtocolType(), ProtocolConfig::GetProtocolType<STP::ConfigServer>());
    std::set<int32_t> ids;
    for (const ProtocolConfig::Owner* owner : port.Owners()) ids.insert(owner->GetProtocolType());
    // A set drops duplicates, so 24 entries for 24 owners means that no two share an id. The ids
    // run from 1 to 29, and the gaps 6, 7, 9, 10 and 13 account for the other five.
    EXPECT_EQ(ids.size(), 24u) << "distinct";
    for (int32_t unused : {0, 6, 7, 9, 10, 13}) EXPECT_EQ(ids.count(unused), 0u) << unused;
}

// The interface table counts as enabled on a fresh port, whereas BGP follows the switch in its
// root.
TEST(ProtocolOwner, InterfaceTableIsAlwaysEnabled)
{
    EConfigPort port;
    EXPECT_TRUE(port.FindOwner("INTERFACEMANAGER")->IsEnabled());
    EXPECT_FALSE(port.FindOwner("BGP")->IsEnabled());
    port.GetOwner<EBGPServer>().GetRoot()->SetEnabled(true);
    EXPECT_TRUE(port.FindOwner("BGP")->IsEnabled());
}

TEST(ProtocolOwner, ResetRunsOnceBetweenLoads)
{
    EConfigPort port;
    auto& owner = port.GetOwner<EBGPServer>();
    // A range the owner does not know of tells whether a reset touched the
    // root.
    owner.GetRoot()->AddNeighborRange(EBGP::ConfigNeighborRange());
    owner.ResetRoot();
    EXPECT_EQ(owner.GetRoot()->GetNeighborRangeCount(), 1u);  // at defaults: the root is not touched

    // The archive is written from a separate server object, so the enabled state seen in the owner
    // afterwards can only have come from loading it.
    EBGPServer enabled;
    enabled.SetEnabled(true);
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    enabled.SerializeOut(out);
    EmProto_EArchive in;
    in.SetBuffer(out.GetBuffer(), false);
    in.SetMode(EmProto_EArchive::kModeLoading);
    owner.SerializeIn(in);
    EXPECT_FALSE(owner.IsAtDefaults());
    EXPECT_TRUE(owner.GetRoot()->IsEnabled());
    owner.ResetRoot();
    EXPECT_EQ(owner.GetRoot()->GetNeighborRangeCount(), 0u);
    // The owner is back at its defaults after the reset, so this new range survives the next
    // ResetRoot, just as the first one did.
    owner.GetRoot()->AddNeighborRange(EBGP::ConfigNeighborRange());
    owner.ResetRoot();
    EXPECT_EQ(owner.GetRoot()->GetNeighborRangeCount(), 1u);
    EXPECT_TRUE(owner.IsAtDefaults());
    EXPECT_FALSE(owner.GetRoot()->IsEnabled());
}

// The RSVP-TE root keeps the statistics switch itself: the host's port
// value, the root's edit 1 and its archive are one setting.
TEST(ProtocolOwner, RsvpRootHoldsTheStatisticsSwitch)
{
    EConfigPort port;
    auto& owner = port.GetOwner<ERSVPServer>();
    owner.SetStatsEnabled(true);
    EXPECT_TRUE(owner.GetRoot()->GetStatsEnabled());
    ESingleCommand off;
    off.SetType(ERSVPServer::kCommandEdit);
    off.SetPath({1});
    EmProto_EArchive value;
    value.SetMode(EmProto_EArchive::kModeStoring);
    value << false;
    // Moves the stored value into the command's data, which the edit then reads.
    value.GetBlob(off.GetDataRef());
    EXPECT_TRUE(owner.ApplyCommand(off));
    // The edit was applied to the root, and the owner must show the new value because it keeps no
    // second copy.
    EXPECT_FALSE(owner.GetStatsEnabled());

    owner.GetRoot()->SetStatsEnabled(true);
    owner.GetRoot()->AddNeighborPair(ERSVPConfigNeighborPair());
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    owner.ClearPending();
    owner.SerializeOut(out);
    // Clears the switch and the neighbor pair, so the values found after loading must come from
    // the archive.
    owner.ResetRoot();
    EXPECT_FALSE(owner.GetStatsEnabled());
    EXPECT_EQ(0u, owner.GetRoot()->GetNeighborPairs().GetCount());
    EmProto_EArchive in;
    in.SetBuffer(out.GetBuffer(), false);
    in.SetMode(EmProto_EArchive::kModeLoading);
    owner.SerializeIn(in);
    EXPECT_TRUE(owner.GetStatsEnabled());
    EXPECT_EQ(1u, owner.GetRoot()->GetNeighborPairs().GetCount());
}

TEST(ProtocolOwner, OwnedPortShowsAndKeepsOnlyDefaults)
{
    EConfigPort port;
    auto& owner = port.GetOwner<ERIPServer>();
    owner.ClearPending();
    owner.GetRoot()->SetEnabled(true);

    EmProto_EArchive free;
    free.SetMode(EmProto_EArchive::kModeStoring);
    owner.SerializeOut(free);
    EXPECT_TRUE(owner.GetRoot()->IsEnabled());  // written unchanged on a free port

    port.SetOwnership(1, 7);
    EmProto_EArchive owned;
    owned.SetMode(EmProto_EArchive::kModeStoring);
    // Writing on an owned port is not a read-only step: it puts the root back to its defaults, as
    // the next check shows.
    owner.SerializeOut(owned);
    EXPECT_FALSE(owner.GetRoot()->IsEnabled());
    // The archive read below must hold data, or a read position of 0 would prove nothing.
    EXPECT_GT(free.GetBuffer().GetSize(), 0u);

    // Reading on an owned port leaves the archive unread.
    EmProto_EArchive in;
    in.SetBuffer(free.GetBuffer(), false);
    in.SetMode(EmProto_EArchive::kModeLoading);
    owner.SerializeIn(in);
    EXPECT_EQ(0u, in.GetReadPosition());
    EXPECT_FALSE(owner.GetRoot()->IsEnabled());
    EXPECT_TRUE(owner.IsAtDefaults());
}

TEST(ConfigPort, TakeConfigRequestSocketsReplacesTheCallersList)
{
    EConfigPort port;
    port.AddConfigRequestSocket(4);
    port.AddConfigRequestSocket(9);
    // Starts with other values to show that the list is replaced, not appended to.
    std::list<int32_t> taken{1, 2, 3};
    port.TakeConfigRequestSockets(taken);
    EXPECT_EQ((std::list<int32_t>{4, 9}), taken);
    std::list<int32_t> again{5};
    // The first call emptied the port's list, so the 5 is replaced by nothing.
    port.TakeConfigRequestSockets(again);
    EXPECT_TRUE(again.empty());
}

TEST(ConfigPortPoll, EmptyPollLeavesTheArrays)
{
    EConfigPort port;
    PortPollRecord record;
    // Nonzero start values show that the poll writes the zeros itself. The arrays stay null, so
    // there is nothing to free after an empty poll.
    record.count = 9;
    record.releaseCount = 9;
    EXPECT_EQ(0, port.PollPort(record));
    EXPECT_EQ(0u, record.count);
    EXPECT_EQ(0u, record.releaseCount);
    EXPECT_EQ(nullptr, record.sizes);
    EXPECT_EQ(nullptr, record.data);
}

TEST(ConfigPortPoll, UnreleasedRecordsComeAgainFirst)
{
    EConfigPort port;
    // Record i holds i bytes of value i, so its size and its first byte both identify it.
    for (uint8_t i = 1; i <= 3; ++i) port.QueueOutgoingRecord(Entry(std::vector<uint8_t>(i, i)));
    PortPollRecord first;
    ASSERT_EQ(0, port.PollPort(first));
    ASSERT_EQ(3u, first.count);
    EXPECT_EQ(3u, first.releaseCount);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(i + 1, first.sizes[i]);
        EXPECT_EQ(i + 1, first.data[i][0]);
    }
    FreeArrays(first);

    port.QueueOutgoingRecord(Entry({4, 4, 4, 4}));
    PortPollRecord second;
    ASSERT_EQ(0, port.PollPort(second));
    // Three records delivered but not yet released, plus the new one, with the oldest first.
    ASSERT_EQ(4u, second.count);
    EXPECT_EQ(1u, second.sizes[0]);
    EXPECT_EQ(4u, second.sizes[3]);
    FreeArrays(second);

    // Removes the three oldest records. The 4-byte record was delivered by the second poll but is
    // not covered by this count, so it comes again.
    port.ReleasePolledOutput(first);  // release count 3
    PortPollRecord third;
    ASSERT_EQ(0, port.PollPort(third));
    ASSERT_EQ(1u, third.count);
    EXPECT_EQ(4u, third.sizes[0]);
    FreeArrays(third);
}

TEST(ConfigPortPoll, ReleaseCountBeyondTheDeliveredIsClamped)
{
    EConfigPort port;
    port.QueueOutgoingRecord(Entry({1}));
    PortPollRecord record;
    ASSERT_EQ(0, port.PollPort(record));
    FreeArrays(record);
    // One record was delivered, so a count of 1000 may remove just that one and must leave the
    // queue usable for the next record.
    record.releaseCount = 1000;
    port.ReleasePolledOutput(record);
    port.QueueOutgoingRecord(Entry({2}));
    PortPollRecord next;
    ASSERT_EQ(0, port.PollPort(next));
    ASSERT_EQ(1u, next.count);
    EXPECT_EQ(2, next.data[0][0]);
    FreeArrays(next);
}

TEST(ConfigPortPoll, IncomingMessagesStopAfterTheBudget)
{
    // Time moves only when the callback advances the clock, so the point where the poll stops is
    // exact.
    EmProto_Clock::ScopedManualClock clock(5000);
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> served;
    EConfigPort::SetGlobalMessageEntry([&](int32_t client, int32_t, uint32_t length, const uint8_t* data) {
        served.emplace_back(client, std::vector<uint8_t>(data, data + length));
        // Each message takes 500 ms of the poll's time.
        clock->Advance(500);
    });
    EConfigPort port;
    // Eight header bytes precede the payload. The callback gets the data behind them, so each
    // 9-byte message arrives as one byte, the client number.
    const std::vector<uint8_t> header(8, 0xEE);
    for (int32_t client = 1; client <= 4; ++client) {
        std::vector<uint8_t> bytes = header;
        bytes.push_back(static_cast<uint8_t>(client));
        port.QueueIncomingMessage(client, std::make_shared<EmProto_EBlob>(bytes.data(), bytes.size()));
    }
    port.QueueIncomingMessage(9, nullptr);
    PortPollRecord record;
    record.portHandle = 3;
    ASSERT_EQ(0, port.PollPort(record));
    // 500 ms after the first, 1000 ms after the second: more than 800.
    ASSERT_EQ(2u, served.size());
    EXPECT_EQ(1, served[0].first);
    EXPECT_EQ(std::vector<uint8_t>{1}, served[0].second);
    // Five elements were queued, counting the one without a blob, and two were served.
    EXPECT_EQ(3u, port.GetIncomingQueueSize());

    // The budget starts afresh with each poll, so clients 3 and 4 are served now. It runs out
    // again before the last element, which waits for a third poll.
    served.clear();
    ASSERT_EQ(0, port.PollPort(record));
    ASSERT_EQ(2u, served.size());
    EXPECT_EQ(3, served[0].first);
    EXPECT_EQ(4, served[1].first);
    // The element without a blob is popped and skipped.
    served.clear();
    ASSERT_EQ(0, port.PollPort(record));
    EXPECT_TRUE(served.empty());
    EXPECT_EQ(0u, port.GetIncomingQueueSize());
    // The callback is static and refers to locals of this test, so it must be removed before they
    // go out of scope.
    EConfigPort::SetGlobalMessageEntry(nullptr);
}

// Five bytes are fewer than the eight of the header, and an unsigned 5 - 8 would wrap to a huge
// length. The message is taken off the queue without reaching the callback.
TEST(ConfigPortPoll, MessageShorterThanItsHeaderIsDropped)
{
    int calls = 0;
    EConfigPort::SetGlobalMessageEntry([&](int32_t, int32_t, uint32_t, const uint8_t*) { ++calls; });
    EConfigPort port;
    const uint8_t shortMessage[5] = {1, 2, 3, 4, 5};
    port.QueueIncomingMessage(1, std::make_shared<EmProto_EBlob>(shortMessage, 5u));
    PortPollRecord record;
    EXPECT_EQ(0, port.PollPort(record));
    EXPECT_EQ(0, calls);
    EXPECT_EQ(0u, port.GetIncomingQueueSize());
    EConfigPort::SetGlobalMessageEntry(nullptr);
}

// Recording stores the numbers in the port and makes it findable by the pair. A port number of -1
// is an ordinary key, distinct from 1 on the same card.
TEST(ConfigPort, CardAndPortMap)
{
    auto port = std::make_shared<EConfigPort>();
    EConfigPort::RecordCardAndPort(port, 2, -1);
    EXPECT_EQ(2, port->GetCardNumber());
    EXPECT_EQ(-1, port->GetPortNumber());
    EXPECT_EQ(port, EConfigPort::FindByCardAndPort(2, -1));
    EXPECT_EQ(nullptr, EConfigPort::FindByCardAndPort(2, 1));
    // The map is static, so the entry is removed here to keep it out of other tests.
    EConfigPort::ForgetCardAndPort(2, -1);
    EXPECT_EQ(nullptr, EConfigPort::FindByCardAndPort(2, -1));
}
