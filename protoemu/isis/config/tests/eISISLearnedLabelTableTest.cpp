// The router's learned-label table: a prefix's label comes from the LSPs of
// the router's level databases that give it one, the latest learned
// holding, and goes with the last of them.
#include <gtest/gtest.h>

#include <optional>

#include "eISISLearnedLabelTable.h"
#include "eISISRouter.h"

namespace {

EmProto_EIPMaskedAddress Host(const char* text)
{
    EmProto_EIPMaskedAddress prefix;
    prefix.FromString(text);
    prefix.SetPrefixLength(32);
    return prefix;
}

int64_t Label(const EISISLearnedLabelTable& table, const char* text)
{
    return table.LabelOf(Host(text)).value_or(-1);
}

const EIsisLspId kLsp(EIsisRouterId(0x0A0B0C0D, 0), 0, 0);

}  // namespace

// One router system sends the same prefix in its level-1 and its level-2
// LSP: the prefix keeps a label while either is held.
TEST(ISISLearnedLabelTable, APrefixOfBothLevelsKeepsALabelWhileEitherGivesIt)
{
    EISISLearnedLabelTable table;
    const EISISLearnedLabelTable::Source level1{1, kLsp};
    const EISISLearnedLabelTable::Source level2{2, kLsp};
    EXPECT_TRUE(table.Learn(level1, {{Host("10.0.0.1"), 16001}})) << "the table's one prefix";
    EXPECT_FALSE(table.Learn(level2, {{Host("10.0.0.2"), 17002}, {Host("10.0.0.1"), 17001}}));
    EXPECT_EQ(17001, Label(table, "10.0.0.1")) << "the latest learned";
    table.Forget(level2);
    EXPECT_EQ(16001, Label(table, "10.0.0.1"));
    EXPECT_EQ(-1, Label(table, "10.0.0.2"));
    // Learned again alike, the prefix stays the table's only one.
    EXPECT_TRUE(table.Learn(level1, {{Host("10.0.0.1"), 16001}}));
    EXPECT_FALSE(table.Learn(level1, {}));
    EXPECT_EQ(-1, Label(table, "10.0.0.1"));
    table.Forget(level1);
    EXPECT_TRUE(table.Learn(level2, {{Host("10.0.0.3"), 17003}})) << "the one prefix again";
    EmProto_EIPMaskedAddress v6;
    v6.FromString("2001:db8::1");
    v6.SetPrefixLength(128);
    EXPECT_FALSE(table.Learn(level1, {{v6, 5}})) << "another family than the table's";
    EXPECT_EQ(std::nullopt, table.LabelOf(v6));
}

// The table is the router's engine state: a router reset for a new
// configuration lets it go whole.
TEST(ISISLearnedLabelTable, ARouterResetStartsAnEmptyTable)
{
    EISISRouter router;
    router.GetLearnedLabels().Learn({1, kLsp}, {{Host("10.0.0.1"), 16001}});
    EXPECT_EQ(16001, Label(router.GetLearnedLabels(), "10.0.0.1"));
    router.Reset();
    EXPECT_EQ(-1, Label(router.GetLearnedLabels(), "10.0.0.1"));
    EXPECT_EQ(0u, router.GetLearnedLabels().Count());
    EXPECT_TRUE(router.GetLearnedLabels().Learn({1, kLsp}, {{Host("10.0.0.2"), 16002}}));
}
