// Controller flow tables: the archive of a new table, the caps of the mask
// edits, the bit-number texts, the bit sets, the metadata masks, the copy
// without flow ranges the enable message carries, the older archives; and
// the table-modification parameter.
#include <gtest/gtest.h>

#include "configFieldsSuite.h"
#include "eOpenFlowTable.h"
#include "openflowConfigTestSupport.h"

using OpenFlow::ConfigOpenFlowControllerTable;
using OpenFlow::ConfigOpenFlowControllerTableFlowRange;
using OpenFlow::EOpenFlowTableModMessageTriggerParam;
using namespace openflowconfigtest;

namespace {

using CTable = ConfigOpenFlowControllerTable;
using CParam = EOpenFlowTableModMessageTriggerParam;

std::vector<uint8_t> BlobBytes(const EmProto_EBlob& blob)
{
    const uint8_t* p = blob.GetData();
    return std::vector<uint8_t>(p, p + blob.GetSize());
}

std::string AllFlags(unsigned width)
{
    std::string text = std::to_string(width) + " ";
    for (unsigned i = 0; i < width; ++i) text += "1 ";
    return text;
}

EmProto_EBlob TableBlob(const std::vector<uint8_t>& bytes)
{
    return EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size()));
}

CTable ControllerTableFields()
{
    CTable t;
    const auto edit = [&](uint32_t id, const std::string& value) { EXPECT_TRUE(Edit(t, id, value)) << id; };
    edit(CTable::kFieldMetadataMatch, ArchiveText(TableBlob({1, 2, 3, 4, 5, 6, 7, 8})));
    edit(CTable::kFieldMetadataWrite, ArchiveText(TableBlob({9, 8, 7, 6, 5, 4, 3, 2})));
    edit(CTable::kFieldMaxEntries, "500 ");
    edit(CTable::kFieldTableConfig, "1 ");
    for (uint32_t i = 0; i < CTable::kMaskCount; ++i) edit(CTable::kFieldFirstMask + i, std::to_string(i + 1) + " ");
    edit(CTable::kFieldNextTables, ArchiveText(OpenFlow::ERangeListValue<unsigned short>("1-3,7")));
    edit(CTable::kFieldNextTablesMiss, ArchiveText(OpenFlow::ERangeListValue<unsigned short>("9")));
    for (uint32_t i = 0; i < CTable::kBitSetCount; ++i) {
        edit(CTable::kFieldFirstBitSet + i, std::to_string(0x15u << i) + " ");
    }
    edit(CTable::kFieldExperimenterEnabled, "1 ");
    edit(CTable::kFieldExperimenterMissEnabled, "1 ");
    for (uint32_t i = 0; i < CTable::kExperimenterDataCount; ++i) {
        edit(CTable::kFieldFirstExperimenterData + i, BlobToken("x" + std::to_string(i)));
    }
    for (uint32_t i = 0; i < CTable::kExperimenterWordCount; ++i) {
        edit(CTable::kFieldFirstExperimenterWord + i, std::to_string(100 + i) + " ");
    }
    edit(CTable::kFieldExperimenterCount, "3 ");
    edit(CTable::kFieldExperimenterMissCount, "4 ");
    for (uint32_t i = 0; i < CTable::kExperimenterShortCount; ++i) {
        edit(CTable::kFieldFirstExperimenterShort + i, std::to_string(200 + i) + " ");
    }
    edit(CTable::kFieldTableId, "5 ");
    edit(CTable::kFieldTableName, Token("Table-5"));
    EXPECT_NE(t.AddFlowRange(ConfigOpenFlowControllerTableFlowRange()), 0u);
    return t;
}

}  // namespace

template <>
struct ConfigFieldsCase<CTable> {
    static CTable Fields() { return ControllerTableFields(); }
    // Full sets and masks, metadata masks of ones, 1000 entries, table 1.
    static const char* Defaults()
    {
        return R"(metadataMatch = [1 8 \xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF]
metadataWrite = [1 8 \xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF]
maxEntries = 1000
tableConfig = 3
instructionSet = 127
instructionSetMiss = 127
propertyMask = 65535
writeActionSet = 131071
writeActionSetMiss = 131071
applyActionSet = 131071
applyActionSetMiss = 131071
nextTables = [2 1 0 255 0]
nextTablesMiss = [2 1 0 255 0]
matchFields = [41 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1]
wildcardFields = [41 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1]
writeSetFields = [37 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1]
writeSetFieldsMiss = [37 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1]
applySetFields = [37 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1]
applySetFieldsMiss = [37 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1]
experimenterEnabled = false
experimenterMissEnabled = false
experimenterData1 = [1 0]
experimenterData2 = [1 0]
experimenterData3 = [1 0]
experimenterData4 = [1 0]
experimenterData5 = [1 0]
experimenterData6 = [1 0]
experimenterData7 = [1 0]
experimenterData8 = [1 0]
experimenterData9 = [1 0]
experimenterData10 = [1 0]
experimenterCount = 0
experimenterMissCount = 0
experimenterWord1 = 0
experimenterWord2 = 0
experimenterWord3 = 0
experimenterWord4 = 0
experimenterWord5 = 0
experimenterWord6 = 0
experimenterWord7 = 0
experimenterWord8 = 0
experimenterWord9 = 0
experimenterWord10 = 0
experimenterWord11 = 0
experimenterWord12 = 0
experimenterShort1 = 0
experimenterShort2 = 0
experimenterShort3 = 0
experimenterShort4 = 0
experimenterShort5 = 0
experimenterShort6 = 0
experimenterShort7 = 0
experimenterShort8 = 0
experimenterShort9 = 0
experimenterShort10 = 0
tableId = 1
tableName = "Table-1"
spareByte = 0
flowRangeList = [17829889 0 17829889 0 1 4294967295 0]
)";
    }
    // No edit sets the spare byte; a listing shows the flow-range list node.
    static std::set<std::string> Unset() { return {"spareByte", "flowRangeList"}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<CParam> {
    static CParam Fields()
    {
        CParam p;
        p.SetAllTables(true);
        p.SetConfig(9);
        return p;
    }
    static const char* Defaults() { return "allTables = false\nconfig = 3\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

TEST(OpenFlowControllerTable, ANewTablesArchive)
{
    const CTable t;
    const std::string ones = ArchiveText(TableBlob(std::vector<uint8_t>(8, 0xFF)));
    std::string expected = BaseText(t) + "4 " + ones + ones + "1000 3 127 127 65535 131071 131071 131071 131071 " +
                           ArchiveText(t.GetNextTables()) + ArchiveText(t.GetNextTablesMiss()) + AllFlags(41) +
                           AllFlags(41) + AllFlags(37) + AllFlags(37) + AllFlags(37) + AllFlags(37) + "0 0 ";
    for (unsigned i = 0; i < CTable::kExperimenterDataCount; ++i) expected += ArchiveText(EmProto_EBlob());
    expected += "0 0 ";
    for (unsigned i = 0; i < CTable::kExperimenterWordCount + CTable::kExperimenterShortCount; ++i) expected += "0 ";
    expected += "1 " + Token("Table-1") + "0 " + ArchiveText(t.GetFlowRanges());
    EXPECT_EQ(ArchiveText(t), expected);
    EXPECT_EQ(ArchiveText(t.GetNextTables()), "2 1 0 255 0 ");
    EXPECT_EQ(t.GetFlowRanges().GetName(), "TableFlowRangeList");
    EXPECT_EQ(t.GetFlowRanges().GetLocalId(), 101u);
    EXPECT_EQ(t.GetFlowRanges().GetParent(), &t);
}

TEST(OpenFlowControllerTable, MaskEditsAreCapped)
{
    struct Case {
        uint32_t id;
        const char* value;
        unsigned mask;
        uint32_t stored;
    };
    const Case cases[] = {
        {CTable::kFieldFirstMask, "200 ", 0, 127},
        {CTable::kFieldFirstMask + 1, "100 ", 1, 100},
        {CTable::kFieldFirstMask + 2, "70000 ", 2, 0xFFFF},
        {CTable::kFieldFirstMask + 3, "196608 ", 3, 0x1FFFF},
        {CTable::kFieldFirstMask + 6, "5 ", 6, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CTable t;
        EXPECT_TRUE(Edit(t, c.id, c.value));
        EXPECT_EQ(t.GetMask(c.mask), c.stored);
    }
    CTable t;
    EXPECT_TRUE(Edit(t, CTable::kFieldExperimenterCount, "200 "));
    EXPECT_EQ(t.GetExperimenterCount(), 127);
    EXPECT_TRUE(Edit(t, CTable::kFieldExperimenterMissCount, "128 "));
    EXPECT_EQ(t.GetExperimenterMissCount(), 127);
}

TEST(OpenFlowControllerTable, BitNumberTexts)
{
    struct Case {
        uint32_t id;
        const char* text;
        unsigned mask;
        uint32_t stored;
    };
    const Case cases[] = {
        {CTable::kFieldFirstMaskText, "1\n3\n9\n", 0, 10},
        {CTable::kFieldFirstMaskText, "7", 0, 127},
        {CTable::kFieldFirstMaskText, "", 0, 0},
        {CTable::kFieldFirstMaskText + 1, "\n\n6\n", 1, 64},
        {CTable::kFieldFirstMaskText + 2, "0\n20\n", 2, 0xFFFF},
        {CTable::kFieldFirstMaskText + 2, "1\n40\n", 2, 2},
        {CTable::kFieldFirstMaskText + 3, "16\n", 3, 0x10000},
        {CTable::kFieldFirstMaskText + 3, "17\n", 3, 0x1FFFF},
        {CTable::kFieldFirstMaskText + 6, "x\n33\n", 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTable t;
        EXPECT_TRUE(Edit(t, c.id, Token(c.text)));
        EXPECT_EQ(t.GetMask(c.mask), c.stored);
    }
    CTable t;
    EXPECT_TRUE(Edit(t, CTable::kFieldFirstBitSetText, Token("0\n40\n41\n")));
    EXPECT_EQ(t.GetBitSet(0), (1ull << 40) | 1);
    EXPECT_EQ(t.GetBitSetText(0), "0\n40\n");
    EXPECT_TRUE(Edit(t, CTable::kFieldFirstBitSetText + 2, Token("36\n37\n")));
    EXPECT_EQ(t.GetBitSet(2), 1ull << 36);
    EXPECT_EQ(t.GetMaskText(0), "0\n1\n2\n3\n4\n5\n6\n");
    EXPECT_TRUE(Edit(t, CTable::kFieldFirstMaskText + 2, Token("")));
    EXPECT_EQ(t.GetMaskText(2), "");
    EXPECT_TRUE(Edit(t, CTable::kFieldFirstMask + 2, "5 "));
    EXPECT_EQ(t.GetMaskText(2), "0\n2\n");
}

TEST(OpenFlowControllerTable, BitSetsKeepTheirWidth)
{
    CTable t;
    EXPECT_TRUE(Edit(t, CTable::kFieldFirstBitSet + 1, "18446744073709551615 "));
    EXPECT_EQ(t.GetBitSet(1), (1ull << 41) - 1);
    EXPECT_TRUE(Edit(t, CTable::kFieldFirstBitSet + 5, "18446744073709551615 "));
    EXPECT_EQ(t.GetBitSet(5), (1ull << 37) - 1);
    t.SetBit(0, 40, false);
    EXPECT_FALSE(t.TestBit(0, 40));
    EXPECT_TRUE(t.TestBit(0, 39));
    t.SetBit(0, 41, true);
    EXPECT_FALSE(t.TestBit(0, 41));
    t.SetBit(3, 36, false);
    EXPECT_EQ(t.GetBitSet(3), (1ull << 36) - 1);
    EXPECT_FALSE(t.TestBit(3, 37));
    // Flags past a set's width are read and dropped.
    CTable read = ControllerTableFields();
    std::string text = ArchiveText(read);
    const std::string sets = AllFlags(37);
    CTable full;
    const std::string fullText = ArchiveText(full);
    const size_t at = fullText.find(sets);
    ASSERT_NE(at, std::string::npos);
    std::string wider = fullText;
    wider.replace(at, sets.size(), "38 " + sets.substr(3) + "1 ");
    EXPECT_EQ(ArchiveText(ReadBack<CTable>(wider)), fullText);
}

TEST(OpenFlowControllerTable, MetadataMasksHoldEightBytes)
{
    CTable t;
    EXPECT_TRUE(Edit(t, CTable::kFieldMetadataMatch, ArchiveText(TableBlob({1, 2, 3, 4}))));
    EXPECT_EQ(BlobBytes(t.GetMetadataMatch()), (std::vector<uint8_t>{0, 0, 0, 0, 1, 2, 3, 4}));
    t.SetMetadataWrite(TableBlob({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(BlobBytes(t.GetMetadataWrite()), (std::vector<uint8_t>{3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(OpenFlowControllerTable, TheEnableCopyCarriesNoFlowRanges)
{
    CTable live = ControllerTableFields();
    live.AddFlowRange(ConfigOpenFlowControllerTableFlowRange());
    live.AddFlowRange(ConfigOpenFlowControllerTableFlowRange());
    ASSERT_EQ(live.GetFlowRanges().GetCount(), 3u);
    CParam param;
    param.SetConfig(0);
    live.SetTableModParam(param);

    CTable sent;
    sent.CopyWithoutFlowRanges(live);
    EXPECT_EQ(sent.GetFlowRanges().GetCount(), 0u);
    EXPECT_EQ(live.GetFlowRanges().GetCount(), 3u);
    EXPECT_EQ(sent.GetTableName(), "Table-5");
    EXPECT_EQ(sent.GetTableModParam().GetConfig(), 3u);
    const std::string text = ArchiveText(sent);
    EXPECT_EQ(text.substr(text.size() - ArchiveText(CTable().GetFlowRanges()).size()),
              ArchiveText(CTable().GetFlowRanges()));

    // A full copy takes the ranges, under the copy.
    const CTable copy(live);
    EXPECT_EQ(copy.GetFlowRanges().GetCount(), 3u);
    EXPECT_EQ(copy.GetFlowRanges().GetParent(), &copy);
    EXPECT_EQ(ArchiveText(copy), ArchiveText(live));
}

TEST(OpenFlowControllerTable, OlderArchives)
{
    const CTable fields = ControllerTableFields();
    const std::string base = BaseText(fields);
    const std::string now = ArchiveText(fields);
    CTable read;
    {
        EmProto_EArchive ar = TestReader(now);
        read.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
    }
    EXPECT_EQ(ArchiveText(read), now);
    EXPECT_EQ(read.GetFlowRanges().GetParent(), &read);

    // Version 2: the number, the name, the spare byte and the ranges; the
    // properties at their reset values and the metadata masks empty.
    const std::string tail = Token("Table-5") + "0 " + ArchiveText(fields.GetFlowRanges());
    CTable two = ControllerTableFields();
    {
        EmProto_EArchive ar = TestReader(base + "2 9 " + tail);
        two.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
    }
    EXPECT_EQ(two.GetTableId(), 9);
    EXPECT_EQ(two.GetTableName(), "Table-5");
    EXPECT_EQ(two.GetMask(0), 127u);
    EXPECT_EQ(two.GetBitSet(0), (1ull << 41) - 1);
    EXPECT_EQ(two.GetMaxEntries(), 1000u);
    EXPECT_EQ(two.GetMetadataMatch().GetSize(), 0u);
    EXPECT_EQ(two.GetMetadataWrite().GetSize(), 0u);
    EXPECT_EQ(two.GetFlowRanges().GetCount(), 1u);
    // The next-table lists stay through the reset.
    EXPECT_EQ(two.GetNextTables(), fields.GetNextTables());

    const CTable one = ReadBack<CTable>(base + "1 0 " + ArchiveText(CTable().GetFlowRanges()));
    EXPECT_EQ(one.GetTableName(), "Table-1");
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack<CTable>(base + "5 "); }), CTable::kReadFunction);
}

TEST(OpenFlowTableModParam, ArchiveForm)
{
    CParam p;
    EXPECT_EQ(ArchiveText(p), "0 3 ");
    const CParam read = FromArchiveText<CParam>("1 7 ");
    EXPECT_TRUE(read.GetAllTables());
    EXPECT_EQ(read.GetConfig(), 7u);
    CParam copy = read;
    copy = copy;
    EXPECT_EQ(copy.GetConfig(), 7u);
    copy.Reset();
    EXPECT_EQ(ArchiveText(copy), "0 3 ");
}

using TableClasses = testing::Types<CTable, CParam>;
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowControllerTable, ConfigFieldsSuite, TableClasses);

TEST(OpenFlowControllerTable, AnAssignmentTakesEveryFieldAndFitsTheMasks)
{
    CTable source = ControllerTableFields();
    source.AddFlowRange(ConfigOpenFlowControllerTableFlowRange());
    CTable target;
    target.SetMetadataWrite(TableBlob({1, 2}));
    target.AddFlowRange(ConfigOpenFlowControllerTableFlowRange());
    target.AddFlowRange(ConfigOpenFlowControllerTableFlowRange());
    target = source;
    EXPECT_EQ(ArchiveText(target), ArchiveText(source));
    EXPECT_EQ(ArchiveText(target), ArchiveText(CTable(source)));
    EXPECT_EQ(target.GetFlowRanges().GetCount(), source.GetFlowRanges().GetCount());
    EXPECT_EQ(target.GetFlowRanges().GetParent(), &target);

    // A new table over a filled one.
    const CTable fresh;
    CTable assigned = ControllerTableFields();
    assigned = fresh;
    EXPECT_EQ(ArchiveText(assigned), ArchiveText(fresh));
    EXPECT_EQ(assigned.GetMetadataMatch().GetSize(), 8u);
    EXPECT_EQ(assigned.GetFlowRanges().GetCount(), 0u);

    // A self-assignment keeps the object as it was.
    const std::string before = ArchiveText(source);
    const CTable& same = source;
    source = same;
    EXPECT_EQ(ArchiveText(source), before);
    EXPECT_EQ(source.GetFlowRanges().GetCount(), 2u);
}
