// Switch tables: counts, masks from numbers and texts, field sets, the
// metadata masks, the OpenFlow 1.0 wildcard word of the match groups, and
// the archive versions.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "configFieldsSuite.h"
#include "eOpenFlowSwitchTable.h"
#include "openflowConfigTestSupport.h"
#include "testsupport/sourceTree.h"

using OpenFlow::ConfigOpenFlowSwitchTable;
using namespace openflowconfigtest;

namespace {

using Table = ConfigOpenFlowSwitchTable;

// Copies the blob into a vector, which can be compared as a whole and printed byte by byte on
// failure. An empty blob gives an empty vector.
std::vector<uint8_t> Bytes(const EmProto_EBlob& blob)
{
    const uint8_t* p = blob.GetData();
    return std::vector<uint8_t>(p, p + blob.GetSize());
}

// Gives each listed field a value unlike its default and within its limits, so that none is
// clamped. The masks run from 1 to 13, which fits even the six-bit ones, and the six field sets
// are 0x15 shifted by their index.
Table TableFields()
{
    Table t;
    t.SetNamePrefix("Flows-");
    t.SetMatchGroups(0x0F0F);
    const std::vector<uint8_t> meta = {1, 2, 3, 4, 5, 6, 7, 8};
    t.SetMetadataMatch(EmProto_EBlob(meta.data(), 8));
    t.SetMetadataWrite(EmProto_EBlob(meta.data(), 4));
    // A hundred IDs from 10 in steps of 2 end at 208, below the highest table ID 254.
    t.SetTableIds(Decimal(10, 2, 100));
    t.SetConfigRange(Decimal(5, 0, 3));
    t.SetMaxEntriesRange(Decimal(2000, 0, 10));
    t.SetTableFlag(false);
    for (unsigned i = 0; i < Table::kMaskCount; ++i) t.SetMask(i, i + 1);
    t.SetNextTablesA(OpenFlow::ERangeListValue<unsigned short>("1-3,7"));
    t.SetNextTablesB(OpenFlow::ERangeListValue<unsigned short>("9"));
    for (unsigned i = 0; i < Table::kFieldSetCount; ++i) t.SetFieldSet(i, 0x15 << i);
    return t;
}

}  // namespace

// Ties the table to the shared field suite. TableFields covers every field of the listing and none
// depends on another, so both exception sets are empty.
template <>
struct ConfigFieldsCase<Table> {
    static Table Fields() { return TableFields(); }
    // Every mask at its width, every field set full, metadata masks of
    // ones, table IDs from 1 (wrap 254), 10000 entries per table.
    static const char* Defaults()
    {
        // The masks differ in width: 63 is 6 bits, 16383 is 14, 65535 is 16 and 32767 is 15. A
        // field set is listed as its width, 40 or 37, followed by one flag per bit. In a raw
        // string \xFF is four plain characters, so the metadata bytes are compared in their
        // escaped form.
        return R"(tableFlag = true
instructionMaskA = 63
instructionMaskB = 63
capabilityMask1 = 16383
capabilityMask2 = 65535
capabilityMask3 = 65535
capabilityMask4 = 65535
capabilityMask5 = 65535
capabilityMask6 = 65535
capabilityMask7 = 65535
capabilityMask8 = 32767
capabilityMask9 = 32767
capabilityMask10 = 32767
capabilityMask11 = 32767
nextTablesA = [2 1 0 255 0]
nextTablesB = [2 1 0 255 0]
matchFieldsA = [40 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1]
matchFieldsB = [40 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1]
setFieldsA = [37 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1]
setFieldsB = [37 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1]
setFieldsC = [37 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1]
setFieldsD = [37 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1]
metadataMatch = [1 8 \xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF]
metadataWrite = [1 8 \xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF]
namePrefix = "Table-"
configRange = [1 274 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">1</value><value name="stepCount">4294967295</value><value name="increment">True</value></counter></mesh></multiValue>]
tableIds = [1 267 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">1</value><value name="stepCount">254</value><value name="increment">True</value></counter></mesh></multiValue>]
maxEntriesRange = [1 278 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">10000</value><value name="stepValue">0</value><value name="stepCount">4294967295</value><value name="increment">True</value></counter></mesh></multiValue>]
matchGroups = 4095
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowTable, ConfigFieldsSuite, testing::Types<Table>);

// A refused count or range leaves the old values in place although Edit returns true, so each step
// checks the getters. The table ID range and the config range are resized together with the count.
TEST(OpenFlowSwitchTable, CountsUpTo254Tables)
{
    Table t;
    EXPECT_TRUE(Edit(t, Table::kFieldCount, "255 "));
    EXPECT_EQ(t.GetCount(), 1u);
    EXPECT_TRUE(Edit(t, Table::kFieldCount, "254 "));
    EXPECT_EQ(t.GetCount(), 254u);
    EXPECT_EQ(t.GetTableIds().GetTotalCount(), 254u);
    EXPECT_EQ(t.GetConfigRange().GetTotalCount(), 254u);
    // Table IDs from 100 up pass 254 at the 156th table: all three keep 254.
    t.SetCount(1);
    ASSERT_TRUE(Edit(t, Table::kFieldTableIds, Written(Decimal(100, 1, 254))));
    // 200 tables from ID 100 would end at 299, so the count and the ID range both stay at 1. 155
    // tables end exactly at 254 and are accepted.
    t.SetCount(200);
    EXPECT_EQ(t.GetCount(), 1u);
    EXPECT_EQ(t.GetTableIds().GetTotalCount(), 1u);
    t.SetCount(155);
    EXPECT_EQ(t.GetCount(), 155u);
    // A range with an ID above 254 is refused.
    const MVConfigRange before = t.GetTableIds();
    // A single ID of 255 with step 0 is already too high, whatever the count.
    EXPECT_TRUE(Edit(t, Table::kFieldTableIds, Written(Decimal(255, 0, 1))));
    EXPECT_EQ(t.GetTableIds(), before);
}

TEST(OpenFlowSwitchTable, MasksFromNumbersAndTexts)
{
    struct Case {
        uint32_t id;
        std::string value;  // the archive text of the edit's value
        unsigned mask;
        uint32_t stored;
    };
    // A value above a mask's width becomes the full mask and is not cut bit by bit: 70000 gives
    // 0x3FFF in a 14-bit mask. The two instruction masks go through a byte first, so 300 turns
    // into 300 - 256 = 44. Texts act alike: bit 6 makes 64, which is over 63 and gives 63, while
    // bit 8 does not fit the byte and gives 0.
    const Case cases[] = {
        {Table::kFieldFirstMask, "200 ", 0, 63},
        {Table::kFieldFirstMask + 1, "300 ", 1, 44},  // one byte read
        {Table::kFieldFirstMaskText, Token("6\n"), 0, 63},
        {Table::kFieldFirstMaskText, Token("8\n"), 0, 0},
        {Table::kFieldFirstMaskText + 1, Token("0\n5\n"), 1, 0x21},
        {Table::kFieldFirstMaskText + 2, Token("14\n"), 2, 0x3FFF},
        {Table::kFieldFirstMaskText + 2, Token("0\n13\n"), 2, 0x2001},
        {Table::kFieldFirstMaskText + 2, Token("40\nx\n"), 2, 1},
        {Table::kFieldFirstMaskText + 2, Token(""), 2, 0},
        {Table::kFieldFirstMask + 2, "70000 ", 2, 0x3FFF},
        {Table::kFieldFirstMask + 3, "70000 ", 3, 0xFFFF},
        {Table::kFieldFirstMask + 12, "70000 ", 12, 0x7FFF},
        {Table::kFieldFirstMaskText + 12, Token("15\n"), 12, 0x7FFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.value);
        Table t;
        EXPECT_TRUE(Edit(t, c.id, c.value));
        EXPECT_EQ(t.GetMask(c.mask), c.stored);
    }
    Table t;
    // 0xA has bits 1 and 3 set, and the text lists them in rising order, one per line.
    t.SetMask(2, 0xA);
    EXPECT_EQ(t.GetMaskText(2), "1\n3\n");
    // The match groups take their text unclamped.
    EXPECT_TRUE(Edit(t, Table::kFieldMatchGroupsText, Token("0\n20\n")));
    // Bit 20 lies far above the twelve default groups and is still stored: 0x100000 + 1.
    EXPECT_EQ(t.GetMatchGroups(), 0x100001u);
    EXPECT_TRUE(Edit(t, Table::kFieldMatchGroups, "7 "));
    EXPECT_EQ(t.GetMatchGroups(), 7u);
}

// Sets 0 and 1 are 40 bits wide, the four after them 37. Unlike the masks above, a text with a bit
// past the width loses that bit and keeps the others.
TEST(OpenFlowSwitchTable, FieldSetsHoldTheirWidth)
{
    Table t;
    // This number is 2^64 - 1, with all 64 bits set, so what remains shows the width of the set.
    EXPECT_TRUE(Edit(t, Table::kFieldFirstFieldSet, "18446744073709551615 "));
    EXPECT_EQ(t.GetFieldSet(0), (1ull << 40) - 1);
    EXPECT_TRUE(Edit(t, Table::kFieldFirstFieldSet + 2, "18446744073709551615 "));
    EXPECT_EQ(t.GetFieldSet(2), (1ull << 37) - 1);
    EXPECT_TRUE(Edit(t, Table::kFieldFirstFieldSetText, Token("39\n40\n")));
    EXPECT_EQ(t.GetFieldSet(0), 1ull << 39);
    // Bit 37 is the first one past the width and is dropped. The text read back is sorted,
    // although 0 was given last.
    EXPECT_TRUE(Edit(t, Table::kFieldFirstFieldSetText + 5, Token("36\n37\n0\n")));
    EXPECT_EQ(t.GetFieldSet(5), (1ull << 36) | 1);
    EXPECT_EQ(t.GetFieldSetText(5), "0\n36\n");
    t.SetFieldSetBit(1, 3, false);
    EXPECT_FALSE(t.TestFieldSetBit(1, 3));
    EXPECT_TRUE(t.TestFieldSetBit(1, 39));
    // Asking for a bit past the width gives false, even though bit 39, the last one inside, is
    // set.
    EXPECT_FALSE(t.TestFieldSetBit(1, 40));
}

TEST(OpenFlowSwitchTable, MetadataMasksAreEightBytes)
{
    Table t;
    EXPECT_EQ(Bytes(t.GetMetadataMatch()), std::vector<uint8_t>(8, 0xFF));
    // A short value is aligned to the right, with zeros in front: four bytes end up as the last
    // four of eight.
    EXPECT_TRUE(Edit(t, Table::kFieldMetadataMatch, BlobToken("\x01\x02\x03\x04")));
    EXPECT_EQ(Bytes(t.GetMetadataMatch()), (std::vector<uint8_t>{0, 0, 0, 0, 1, 2, 3, 4}));
    // Of nine bytes the last eight are kept, so the leading 09 is dropped.
    EXPECT_TRUE(Edit(t, Table::kFieldMetadataWrite, BlobToken("\x09\x01\x02\x03\x04\x05\x06\x07\x08")));
    EXPECT_EQ(Bytes(t.GetMetadataWrite()), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    t.Reset();
    // A reset leaves the mask with no bytes, not with eight ones as in a new table. Copying such a
    // table brings the mask back to eight bytes, now zeros.
    EXPECT_EQ(t.GetMetadataMatch().GetSize(), 0u);
    EXPECT_EQ(t.GetNamePrefix(), "");
    const Table copy(t);
    EXPECT_EQ(Bytes(copy.GetMetadataMatch()), std::vector<uint8_t>(8, 0));
}

// Masks, field sets, match groups and the flag return to the values of a new table, while the
// table IDs and the next tables stay as filled.
TEST(OpenFlowSwitchTable, ResetKeepsTheRangesAndTheNextTables)
{
    Table t = TableFields();
    t.Reset();
    const Table fresh;
    for (unsigned i = 0; i < Table::kMaskCount; ++i) EXPECT_EQ(t.GetMask(i), fresh.GetMask(i)) << i;
    for (unsigned i = 0; i < Table::kFieldSetCount; ++i) EXPECT_EQ(t.GetFieldSet(i), fresh.GetFieldSet(i)) << i;
    EXPECT_EQ(t.GetMatchGroups(), Table::kAllMatchGroups);
    EXPECT_TRUE(t.GetTableFlag());
    EXPECT_EQ(t.GetTableIds(), TableFields().GetTableIds());
    EXPECT_EQ(t.GetNextTablesA(), TableFields().GetNextTablesA());
}

TEST(OpenFlowSwitchTable, MatchGroupsGiveTheOpenFlow10WildcardWord)
{
    // The words scapy writes for a match without each field (regenerated by
    // tests/data/openflow_table_wildcards.py).
    std::ifstream in(testsupport::SourcePath("protoemu/openflow/config/tests/data/openflow_table_wildcards.txt"));
    ASSERT_TRUE(in.good());
    unsigned bit = 0;
    std::string name, word;
    unsigned lines = 0;
    uint32_t all = 0;
    while (in >> bit >> name >> word) {
        SCOPED_TRACE(name);
        Table t;
        // One group at a time, so each wildcard word from the data file is matched to a single
        // bit.
        t.SetMatchGroups(1u << bit);
        const uint32_t expected = static_cast<uint32_t>(std::stoul(word, nullptr, 16));
        EXPECT_EQ(t.MatchGroupsAsWildcards(), expected);
        all |= expected;
        ++lines;
    }
    // Makes sure the file was read to its end: without it an empty or broken file would pass with
    // nothing compared.
    EXPECT_EQ(lines, 12u);
    Table t;
    EXPECT_EQ(t.MatchGroupsAsWildcards(), 0x3FFFFFu);
    // The words of the single groups together fill the 22 bits that a table with default groups
    // gives.
    EXPECT_EQ(all, 0x3FFFFFu);
    t.SetMatchGroups(0x100);
    // A group need not map to one bit: group bit 8 sets the six bits 8 to 13, which in OpenFlow
    // 1.0 hold the wildcarded length of the source address.
    EXPECT_EQ(t.MatchGroupsAsWildcards(), 0x3F00u);
    t.SetMatchGroups(0xFFFFF000);
    // Bits from 12 up, which the match groups can store, add nothing to the word.
    EXPECT_EQ(t.MatchGroupsAsWildcards(), 0u);
}

// A table comes out of a read enabled even if it was disabled when written. The comparison is
// therefore made with a copy that has been enabled.
TEST(OpenFlowSwitchTable, ArchiveVersionsAndTheEnabledFlag)
{
    Table t = TableFields();
    t.SetEnabled(false);
    const Table read = ReadBack<Table>(ArchiveText(t));
    EXPECT_TRUE(read.IsEnabled());
    Table enabled = t;
    enabled.SetEnabled(true);
    EXPECT_EQ(ArchiveText(read), ArchiveText(enabled));

    // Version 2: the metadata masks and every-version fields only.
    const std::string base = BaseText(t);
    // The fields shared by versions 1 and 2, in stored order. 3855 is 0x0F0F, the match groups of
    // the filled table.
    const std::string tail = Token("Flows-") + Written(t.GetConfigRange()) + Written(t.GetTableIds()) +
                             Written(t.GetMaxEntriesRange()) + "3855 ";
    Table v2;
    EmProto_EArchive ar = TestReader(base + "2 " + BlobToken("\x01\x02") + BlobToken("\x03") + tail);
    v2.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    // Stored masks are fitted on reading just as in an edit: two bytes move to the end behind six
    // zeros.
    EXPECT_EQ(Bytes(v2.GetMetadataMatch()), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(v2.GetNamePrefix(), "Flows-");
    EXPECT_EQ(v2.GetTableIds(), t.GetTableIds());
    EXPECT_EQ(v2.GetMatchGroups(), 0x0F0Fu);
    // The flag and the masks are not in a version 2 text, so they keep a new table's values and
    // not the false and 1 of the filled table.
    EXPECT_TRUE(v2.GetTableFlag());
    EXPECT_EQ(v2.GetMask(0), 63u);
    Table v1;
    EmProto_EArchive ar1 = TestReader(base + "1 " + tail);
    v1.SerializeIn(ar1);
    EXPECT_EQ(ar1.Remaining(), 0u);
    // Version 1 has no metadata masks either, so the eight ones of a new table remain.
    EXPECT_EQ(Bytes(v1.GetMetadataMatch()), std::vector<uint8_t>(8, 0xFF));
    EXPECT_EQ(v1.GetMaxEntriesRange(), t.GetMaxEntriesRange());
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Table>(base + "4 "); }), Table::kReadFunction);
}

// What a Reset gives back and what it keeps, as captured.
TEST(OpenFlowTableGolden, ResetAsCaptured)
{
    // Lists the table before and after the reset, so the stored result shows both what changes and
    // what is kept.
    Table t = ConfigFieldsCase<Table>::Fields();
    std::string out = ArchiveAndListing("fields", t);
    t.Reset();
    out += ArchiveAndListing("reset", t);
    ExpectGolden("SwitchTableReset.txt", out);
}

TEST(OpenFlowSwitchTable, AnAssignmentTakesEveryFieldAndFitsTheMasks)
{
    const Table source = TableFields();
    Table target;
    // The target gets its own mask and name first, so an equal archive afterwards means the
    // assignment replaced them.
    EXPECT_TRUE(Edit(target, Table::kFieldMetadataMatch, BlobToken("\x01\x02")));
    target.SetName("other");
    target = source;
    EXPECT_EQ(ArchiveText(target), ArchiveText(source));
    EXPECT_EQ(ArchiveText(target), ArchiveText(Table(source)));

    // Masks a reset emptied come out eight bytes long, as in a copy.
    Table emptied = TableFields();
    emptied.Reset();
    Table assigned = TableFields();
    // The target's masks were filled before, so the eight zeros come from fitting the empty source
    // masks, not from what it held.
    assigned = emptied;
    EXPECT_EQ(Bytes(assigned.GetMetadataMatch()), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(Bytes(assigned.GetMetadataWrite()), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(ArchiveText(assigned), ArchiveText(Table(emptied)));

    // A self-assignment keeps the empty masks.
    const Table& same = emptied;
    // Assigning a table to itself must change nothing: fitting the masks here would turn the empty
    // ones into eight zeros.
    emptied = same;
    EXPECT_EQ(emptied.GetMetadataMatch().GetSize(), 0u);
}
