// Label tables: entries and sub-LSPs, the lookups over several tables, the
// chunks sent to clients, the archive form, and the table's lock under
// threads that share it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "eClock.h"
#include "eRSVPConfigLabelTable.h"
#include "rsvpConfigTestSupport.h"

using namespace rsvptest;

namespace {

using Table = ERSVP::ConfigLabelTable;
using Key = Table::SubLspKey;

Key SubLsp(const char* destination, uint16_t group = 0)
{
    return Key(Ip(destination), Ip("1.1.1.1"), group);
}

// An entry from `source` to `destination` with the label.
int32_t AddLsp(Table& table, const char* source, const char* destination, uint32_t label)
{
    // The ID numbers are fixed at 1 for the source and 2 for the destination; the archive strings
    // and entry texts expected further down depend on them.
    const int32_t handle = table.AllocateEntry();
    table.SetSource(handle, Ip(source), 1);
    table.SetDestination(handle, Ip(destination), 2);
    table.SetLabel(handle, label);
    return handle;
}

}  // namespace

TEST(RsvpLabelTable, HandlesComeFromTheTableItself)
{
    Table table;
    EXPECT_EQ(table.AllocateEntry(), 0);
    EXPECT_EQ(table.AllocateEntry(), 1);
    Table::Entry entry;
    ASSERT_TRUE(table.FindEntry(1, entry));
    EXPECT_EQ(entry.active, 1);
    EXPECT_EQ(entry.label, Table::kNoLabel);
    EXPECT_FALSE(table.FindEntry(2, entry));

    Table other;
    for (int i = 0; i < 5; ++i) other.AllocateEntry();
    // Reading replaces the two entries with the five of the other table, handles 0 to 4, but
    // leaves this table's own handle counter at 2.
    ReadBack(table, Archived(other));
    EXPECT_EQ(table.GetEntryCount(), 5);
    // The archive carries no next handle.
    EXPECT_EQ(table.AllocateEntry(), 2);
    // Handle 2 was among the five read in, so the allocation lands on an existing entry and the
    // count stays at 5.
    EXPECT_EQ(table.GetEntryCount(), 5);
}

TEST(RsvpLabelTable, TheHiddenLabelIsLeftOutOfTheLookups)
{
    Table table;
    // The entry is stored under its handle like any other; its label value alone keeps it out of
    // the address and label lookups.
    const int32_t hidden = AddLsp(table, "1.0.0.1", "2.0.0.1", Table::kHiddenLabel);
    EmProto_EIPAddress source;
    EmProto_EIPAddress destination;
    uint32_t label = 0;
    EXPECT_FALSE(table.GetEntryAddresses(hidden, source, destination, label));
    uint32_t count = 0;
    bool found = false;
    // The count and the found flag are carried in and out, so they must be set to 0 and false
    // before the first table is asked.
    EXPECT_FALSE(table.FindLabel(Ip("1.0.0.1"), Ip("2.0.0.1"), count, label, found));
    EXPECT_EQ(count, 0u);
    const int32_t shown = AddLsp(table, "1.0.0.1", "2.0.0.1", 500);
    ASSERT_TRUE(table.GetEntryAddresses(shown, source, destination, label));
    EXPECT_EQ(source, Ip("1.0.0.1"));
    EXPECT_EQ(destination, Ip("2.0.0.1"));
    EXPECT_EQ(label, 500u);
}

TEST(RsvpLabelTable, FindLabelOverTwoTables)
{
    Table a;
    Table b;
    AddLsp(a, "1.0.0.1", "2.0.0.1", 100);
    // Differs in the source address alone, so it must not be counted: the total of 2 below is one
    // match from each table.
    AddLsp(a, "1.0.0.9", "2.0.0.1", 101);
    AddLsp(b, "1.0.0.1", "2.0.0.1", 200);
    uint32_t count = 0;
    uint32_t label = 0;
    bool found = false;
    EXPECT_TRUE(a.FindLabel(Ip("1.0.0.1"), Ip("2.0.0.1"), count, label, found));
    // The second table also has a match and raises the count to 2, but a label was already found.
    // The call therefore returns false and leaves 100 in place instead of writing 200.
    EXPECT_FALSE(b.FindLabel(Ip("1.0.0.1"), Ip("2.0.0.1"), count, label, found));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(label, 100u);
    EXPECT_TRUE(found);
}

TEST(RsvpLabelTable, EntryTimesAndTheInactiveMarkAreMirroredIntoTheFirstSubLsp)
{
    Table table;
    const int32_t handle = table.AllocateEntry();
    table.AddSubLsp(handle, SubLsp("10.0.0.3"));
    table.AddSubLsp(handle, SubLsp("10.0.0.1", 9));
    // Added last but first in key order: group 2 sorts before group 9 for the same destination,
    // and both sort before 10.0.0.3. The mirrored values follow key order, not the order of
    // adding.
    table.AddSubLsp(handle, SubLsp("10.0.0.1", 2));
    table.SetSetupTime(handle, 40);
    table.SetUpTimeStamp(handle, 50);
    table.SetEntryInactive(handle, 3);
    Table::SubLsps subLsps;
    ASSERT_TRUE(table.GetSubLsps(handle, subLsps));
    ASSERT_EQ(subLsps.size(), 3u);
    // The fields are setup time, up time stamp, active and status. A sub-LSP that has just been
    // added starts with both times 0, active 1 and status 0.
    const Table::SubLspInfo mirrored{40, 50, 0, 3};
    const Table::SubLspInfo untouched{0, 0, 1, 0};
    EXPECT_EQ(subLsps.begin()->first, SubLsp("10.0.0.1", 2));
    EXPECT_EQ(subLsps.at(SubLsp("10.0.0.1", 2)), mirrored);
    EXPECT_EQ(subLsps.at(SubLsp("10.0.0.1", 9)), untouched);
    EXPECT_EQ(subLsps.at(SubLsp("10.0.0.3")), untouched);
    uint32_t setup = 0;
    uint32_t up = 0;
    ASSERT_TRUE(table.GetTimes(handle, setup, up));
    EXPECT_EQ(setup, 40u);
    EXPECT_EQ(up, 50u);
    // Marking in use and a sub-LSP's own inactive mark are not mirrored.
    table.MarkEntryInUse(handle);
    table.SetSubLspInactive(handle, SubLsp("10.0.0.3"), 2, false);
    table.GetSubLsps(handle, subLsps);
    EXPECT_EQ(subLsps.at(SubLsp("10.0.0.1", 2)).active, 0);
    EXPECT_EQ(subLsps.at(SubLsp("10.0.0.3")).status, 2);
    EXPECT_EQ(table.GetActiveCount(), 1);
    EXPECT_EQ(table.GetRecordCount(), 3);
    // No sub-LSP has this key, yet the last argument, true, passes the mark on to the entry, which
    // goes from in use to inactive with status 5. The earlier call passed false.
    table.SetSubLspInactive(handle, SubLsp("10.9.9.9"), 5, true);
    Table::Entry entry;
    table.FindEntry(handle, entry);
    EXPECT_EQ(entry.active, 0);
    EXPECT_EQ(entry.status, 5);
    // Taking a sub-LSP back in use.
    table.AddSubLsp(handle, SubLsp("10.0.0.3"));
    EXPECT_EQ(table.GetActiveCount(), 2);
    // The status word alone, mirrored, the activity left as it is.
    table.SetStatus(handle, 0);
    table.FindEntry(handle, entry);
    table.GetSubLsps(handle, subLsps);
    EXPECT_EQ(entry.status, 0);
    EXPECT_EQ(entry.active, 0);
    EXPECT_EQ(subLsps.at(SubLsp("10.0.0.1", 2)).status, 0);
    EXPECT_EQ(subLsps.at(SubLsp("10.0.0.3")).status, 2);
}

TEST(RsvpLabelTable, RemovingTheLastSubLspRemovesTheEntry)
{
    Table table;
    const int32_t plain = table.AllocateEntry();
    // An entry without sub-LSPs goes as well when a removal is asked of it, whatever the key.
    table.RemoveSubLsp(plain, SubLsp("10.0.0.1"));
    EXPECT_EQ(table.GetEntryCount(), 0);
    const int32_t p2mp = table.AllocateEntry();
    table.AddSubLsp(p2mp, SubLsp("10.0.0.1"));
    table.AddSubLsp(p2mp, SubLsp("10.0.0.2"));
    table.RemoveSubLsp(p2mp, SubLsp("10.0.0.1"));
    // An unknown key changes nothing while another sub-LSP remains, so the entry outlives this
    // call.
    table.RemoveSubLsp(p2mp, SubLsp("10.0.0.9"));
    EXPECT_EQ(table.GetEntryCount(), 1);
    table.RemoveSubLsp(p2mp, SubLsp("10.0.0.2"));
    EXPECT_EQ(table.GetEntryCount(), 0);
    // The entry is already gone, and the call must accept a handle that no longer exists.
    table.RemoveSubLsp(p2mp, SubLsp("10.0.0.2"));
    const int32_t last = table.AllocateEntry();
    table.AddSubLsp(last, SubLsp("10.0.0.2"));
    table.RemoveEntryAndSubLsps(last);
    EXPECT_EQ(table.GetEntryCount(), 0);
}

TEST(RsvpLabelTable, ChunksForClients)
{
    // Holds the clock still, so the ages worked out from the stamps are exactly 10 and 30 however
    // long the test runs.
    EmProto_Clock::ScopedManualClock clock(5000);
    Table table;
    table.SetName("N ServerTable");
    table.SetComponentId(Path({1, 2}));
    // One more than two full chunks: 3001 entries at 1500 a chunk give 1500, 1500 and 1. Handles
    // run from 0 to 3000, so the last chunk holds handle 3000 alone.
    for (int i = 0; i < 3001; ++i) {
        const int32_t handle = table.AllocateEntry();
        table.SetUpTimeStamp(handle, static_cast<uint32_t>(EGetTickCount()) - 10);
    }
    table.AddSubLsp(3000, SubLsp("10.0.0.1"));
    // A stamp 30 back, where the entry's own is 10 back, shows that the sub-LSP's stamp is
    // converted by itself and not taken from its entry.
    table.SetSubLspTimes(3000, SubLsp("10.0.0.1"), 0, static_cast<uint32_t>(EGetTickCount()) - 30);
    std::list<Table> chunks;
    // With true as the last argument, the chunks carry the time passed since each stamp in place
    // of the stamp, so a client needs no knowledge of this clock.
    table.SplitIntoChunks(chunks, Table::kChunkSize, true);
    ASSERT_EQ(chunks.size(), 3u);
    const int sizes[] = {1500, 1500, 1};
    int index = 0;
    for (const Table& chunk : chunks) {
        EXPECT_EQ(chunk.GetEntryCount(), sizes[index++]);
        EXPECT_EQ(chunk.GetComponentId(), Path({1, 2}));
        // Chunks carry the component ID but not the table's name.
        EXPECT_EQ(chunk.GetName(), "");
    }
    EXPECT_EQ(chunks.front().GetHandles().front(), 0);
    EXPECT_EQ(chunks.back().GetHandles().front(), 3000);
    uint32_t setup = 0;
    uint32_t up = 0;
    chunks.front().GetTimes(0, setup, up);
    EXPECT_EQ(up, 10u);
    Table::SubLsps subLsps;
    chunks.back().GetSubLsps(3000, subLsps);
    EXPECT_EQ(subLsps.begin()->second.upTimeStamp, 30u);
    // The table itself keeps its stamps; without conversion nor do chunks change them.
    table.GetTimes(0, setup, up);
    EXPECT_EQ(up, static_cast<uint32_t>(EGetTickCount()) - 10);
    std::list<Table> plain;
    table.SplitIntoChunks(plain, 2000, false);
    ASSERT_EQ(plain.size(), 2u);
    plain.front().GetTimes(0, setup, up);
    EXPECT_EQ(up, static_cast<uint32_t>(EGetTickCount()) - 10);
    std::list<Table> none;
    // An empty table gives no chunk at all, rather than one empty chunk.
    Table().SplitIntoChunks(none, 1500, true);
    EXPECT_TRUE(none.empty());
}

TEST(RsvpLabelTable, ArchiveForm)
{
    Table empty;
    empty.SetName("N ServerTable");
    empty.SetComponentId(Path({1, 2}));
    // In order: version 0, the name's length 13 and its text, the component ID, and an entry count
    // of 0.
    EXPECT_EQ(Archived(empty), "0 13 N ServerTable" + Bytes(Path({1, 2})) + "0 ");

    Table table;
    table.SetComponentId(Path({3, 1}));
    const int32_t handle = AddLsp(table, "1.0.0.1", "2.0.0.1", 16);
    table.SetEntryState(handle, Table::kStateStale);
    // Set before the sub-LSP is added, so there is nothing to mirror into yet and the sub-LSP is
    // archived with zero times. Swapping the two steps would change the expected text.
    table.SetTimes(handle, 7, 8);
    table.AddSubLsp(handle, SubLsp("10.0.0.1", 4));
    // The extra numbers 11 and 12 and the head range text are given values here to show that the
    // archive leaves them out.
    table.SetSource(handle, Ip("1.0.0.1"), 1, 11, 12);
    table.SetHeadRangeText(handle, "head");
    // After the addresses and IDs, "16 2 1 0 7 8 1" is label, state, active, status, setup time,
    // up time stamp and number of sub-LSPs. The sub-LSP follows with its two addresses, group 4,
    // active 1 and three zeros.
    const std::string expected = "0 0 " + Bytes(Path({3, 1})) + "1 0 " + Bytes(Ip("1.0.0.1")) + "1 " +
                                 Bytes(Ip("2.0.0.1")) + "2 16 2 1 0 7 8 1 " + Bytes(Ip("10.0.0.1")) +
                                 Bytes(Ip("1.1.1.1")) + "4 1 0 0 0 ";
    EXPECT_EQ(Archived(table), expected);
    Table back;
    // Gives the table an entry of its own, so that the read is seen to replace the content and not
    // add to it.
    back.AllocateEntry();
    ReadBack(back, expected);
    EXPECT_EQ(Archived(back), expected);
    Table::Entry entry;
    ASSERT_TRUE(back.FindEntry(0, entry));
    EXPECT_EQ(entry.sourceExtraA, 0u);
    EXPECT_EQ(entry.headRangeText, "");
    EXPECT_EQ(back.GetStateAt(0), Table::kStateStale);

    // A handle that occurs twice keeps the later entry.
    const std::string twice = "0 0 " + Bytes(Path({})) + "2 5 " + Bytes(Ip("1.0.0.1")) + "1 " + Bytes(Ip("2.0.0.1")) +
                              "2 16 0 1 0 0 0 0 5 " + Bytes(Ip("1.0.0.1")) + "1 " + Bytes(Ip("2.0.0.1")) +
                              "2 17 0 1 0 0 0 0 ";
    ReadBack(back, twice);
    EXPECT_EQ(back.GetEntryCount(), 1);
    EXPECT_EQ(back.GetLabel(5), 17);
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(back, "1 "); }), "ERSVP::ConfigLabelTable::SerializeIn");
    // A count the archive cannot hold is refused before anything is made.
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(back, "0 0 " + Bytes(Path({})) + "4000000000 "); }),
              "ERSVP::ConfigLabelTable::SerializeIn");
    // The entry is the one with handle 5 from the earlier read. A refused read that had cleared
    // the table first would give 0 here.
    EXPECT_EQ(back.GetEntryCount(), 1);
}

TEST(RsvpLabelTable, ByHandleByPositionAndTexts)
{
    Table table;
    table.SetName("1.1.1.1<->2.2.2.2 ClientTable");
    const int32_t handle = AddLsp(table, "1.0.0.1", "2.0.0.1", 16);
    table.SetHeadRangeText(handle, "head range");
    EXPECT_EQ(table.GetEntryText(handle), "Src: 1.0.0.1:1/Dst: T2.0.0.1:2");
    EXPECT_EQ(table.GetLabelAndEntryText(handle), "16:Src: 1.0.0.1:1/Dst: T2.0.0.1:2");
    // Handle 9 does not exist. Lookups by handle answer this with an empty text, label -1 or state
    // 0, and lookups by position do the same for label and state when the position is past the
    // end.
    EXPECT_EQ(table.GetEntryText(9), "");
    EXPECT_EQ(Table::GetStateText(1), "Restarting");
    EXPECT_EQ(Table::GetStateText(2), "Stale");
    EXPECT_EQ(Table::GetStateText(3), "Recovered");
    EXPECT_EQ(Table::GetStateText(7), "None");
    EXPECT_EQ(table.GetLabel(9), -1);
    EXPECT_EQ(table.GetLabelAt(0), 16);
    EXPECT_EQ(table.GetLabelAt(1), -1);
    EXPECT_EQ(table.GetStateAt(1), 0u);
    EmProto_EIPAddress address;
    uint32_t id = 0;
    EXPECT_TRUE(table.GetSourceAt(0, address, id));
    EXPECT_EQ(address, Ip("1.0.0.1"));
    EXPECT_TRUE(table.GetDestinationAt(0, address, id));
    EXPECT_EQ(id, 2u);
    EXPECT_FALSE(table.GetDestinationAt(-1, address, id));
    EXPECT_EQ(table.GetEntryState(9), 0u);
    EXPECT_TRUE(table.IsRelatedTo(Path({})));
    table.SetComponentId(Path({4, 1}));
    // Two component IDs are related when one is a prefix of the other: {4} and {4, 1, 7} both fit
    // {4, 1}, while {4, 2} parts from it at the second step.
    EXPECT_TRUE(table.IsRelatedTo(Path({4})));
    EXPECT_TRUE(table.IsRelatedTo(Path({4, 1, 7})));
    EXPECT_FALSE(table.IsRelatedTo(Path({4, 2})));

    // Copies leave the head range's text behind.
    Table::Entry found;
    // FindEntry still hands over the text; it is the copy constructor, used next, that drops it.
    ASSERT_TRUE(table.FindEntry(handle, found));
    EXPECT_EQ(found.headRangeText, "head range");
    const Table::Entry copied(found);
    EXPECT_EQ(copied.headRangeText, "");
    std::list<Table::Entry> entries;
    table.CopyEntries(entries, 1);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().label, 16u);
    const Table tableCopy(table);
    EXPECT_EQ(Archived(tableCopy), Archived(table));

    Table other;
    other.AllocateEntry();
    other.SetLabel(0, 99);
    other.AllocateEntry();
    // Both tables have a handle 0. The merged table's entry wins, so label 16 becomes 99, and
    // handle 1 is added beside it.
    table.Merge(other);
    EXPECT_EQ(table.GetEntryCount(), 2);
    EXPECT_EQ(table.GetLabel(0), 99);
    std::vector<std::pair<std::string, uint32_t>> published;
    table.PublishStatistics([&](const std::string& name, uint32_t value) { published.emplace_back(name, value); });
    // One value is published for each entry, and the first is the label of handle 0.
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(published[0].second, 99u);
}

// Engine threads and the handler's thread share the tables: under the
// thread sanitizer every access here is checked for a race.
TEST(RsvpLabelTable, ThreadsShareATable)
{
    Table table;
    table.SetComponentId(Path({1, 1}));
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t) {
        writers.emplace_back([&table, t] {
            for (int i = 0; i < 300; ++i) {
                const int32_t handle = table.AllocateEntry();
                table.SetLabel(handle, static_cast<uint32_t>(16 + i));
                table.SetTimes(handle, 1, 2);
                table.AddSubLsp(handle, SubLsp("10.0.0.1", static_cast<uint16_t>(t)));
                table.SetEntryState(handle, Table::kStateStale);
                // This is the entry's sole sub-LSP, so the entry goes with it: 100 of the 300
                // rounds in each writer.
                if (i % 3 == 0) table.RemoveSubLsp(handle, SubLsp("10.0.0.1", static_cast<uint16_t>(t)));
                // When i is a multiple of 15 the entry was removed just above, so this call meets
                // a missing handle and must not bring the entry back.
                if (i % 5 == 0) table.SetEntryInactive(handle, 3);
            }
        });
    }
    // Nothing is checked inside the loop, because what a pass sees depends on how far the writers
    // are. Splitting, searching, copying and finding just have to run alongside the changes.
    std::thread reader([&] {
        while (!stop.load()) {
            std::list<Table> chunks;
            table.SplitIntoChunks(chunks, 100, true);
            uint32_t count = 0;
            uint32_t label = 0;
            bool found = false;
            table.FindLabel(EmProto_EIPAddress(), EmProto_EIPAddress(), count, label, found);
            const Table copy(table);
            Table::Entry entry;
            table.FindEntry(0, entry);
            (void)Archived(copy);
        }
    });
    // The writers are joined before the stop flag is set, so the reader keeps going for as long as
    // they change the table.
    for (std::thread& writer : writers) writer.join();
    stop.store(true);
    reader.join();
    // Three writers make 300 entries each and remove 100 each, leaving 600. Two threads given the
    // same handle would make this count fall short.
    EXPECT_EQ(table.GetEntryCount(), 900 - 300);
    // Handles of removed entries are not given out again: 900 were handed out as 0 to 899, so the
    // next is 900 although 600 entries remain.
    EXPECT_EQ(table.AllocateEntry(), 900);
}
