// The router's learned-label table: a prefix's label comes from the LSPs of
// the router's level databases that give it one, the latest learned
// holding, and goes with the last of them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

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

// A peer that churns its prefixes for days: each LSP copy of one source
// gives prefixes none gave before, beside a source that keeps giving the
// same ones. The table holds what is given now, and its tree no more than
// the nodes of those prefixes and their branching nodes; forgotten, the
// table holds nothing.
TEST(ISISLearnedLabelTable, ItsTreeFollowsWhatIsGivenNow)
{
    EISISLearnedLabelTable table;
    const EISISLearnedLabelTable::Source churning{2, kLsp};
    const EISISLearnedLabelTable::Source steady{1, EIsisLspId(EIsisRouterId(0x0A0B0C0E, 0), 0, 0)};
    auto prefix = [](uint32_t n, unsigned length) {
        const unsigned char b[4] = {static_cast<unsigned char>(10 + (n >> 24)), static_cast<unsigned char>(n >> 16),
                                    static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)};
        EmProto_EIPMaskedAddress p;
        p.Set(b, EmProto_EIPAddress::kFamilyIPv4);
        p.SetPrefixLength(length);
        return p;
    };
    EISISLearnedLabelTable::Labels kept;
    for (uint32_t i = 0; i < 10; ++i) kept.emplace_back(prefix(i << 8, 24), static_cast<int32_t>(16000 + i));
    table.Learn(steady, kept);
    constexpr uint32_t kPerCopy = 50;
    for (uint32_t copy = 0; copy < 200; ++copy) {
        SCOPED_TRACE("copy " + std::to_string(copy));
        EISISLearnedLabelTable::Labels labels;
        for (uint32_t i = 0; i < kPerCopy; ++i) {
            // Host routes and /28s of a range that moves on with each copy.
            const uint32_t n = 0x10000 + (copy * kPerCopy + i) * 16;
            labels.emplace_back(prefix(n, i % 2 == 0 ? 32 : 28), static_cast<int32_t>(17000 + i));
        }
        table.Learn(churning, labels);
        ASSERT_EQ(10 + kPerCopy, table.Count());
        ASSERT_LE(table.NodeCount(), 2 * table.Count() - 1);
        EXPECT_EQ(17000 + kPerCopy - 1, table.LabelOf(labels.back().first).value_or(-1));
        if (copy > 0) {
            const uint32_t before = 0x10000 + ((copy - 1) * kPerCopy) * 16;
            EXPECT_EQ(std::nullopt, table.LabelOf(prefix(before, 32))) << "the last copy's prefixes went";
        }
    }
    table.Forget(churning);
    EXPECT_EQ(10u, table.Count());
    EXPECT_LE(table.NodeCount(), 19u);
    EXPECT_EQ(16009, table.LabelOf(prefix(9 << 8, 24)).value_or(-1));
    table.Forget(steady);
    EXPECT_EQ(0u, table.Count());
    EXPECT_EQ(0u, table.NodeCount());
}

// 0xFFFFFFFF is no MPLS label, and the tree's mark of a node without a
// datum: a prefix given it is not learned, and a node that held it could
// not be told from a branching node that the tree may delete. Here it
// would be the prefix covering two others, one of which then goes.
TEST(ISISLearnedLabelTable, ALabelOfAllOnesIsNotLearned)
{
    EISISLearnedLabelTable table;
    const EISISLearnedLabelTable::Source covering{1, kLsp};
    const EISISLearnedLabelTable::Source covered{2, kLsp};
    EmProto_EIPMaskedAddress pair;
    pair.FromString("10.0.0.0");
    pair.SetPrefixLength(31);
    EXPECT_FALSE(table.Learn(covering, {{pair, -1}}));
    EXPECT_EQ(0u, table.Count());
    EXPECT_EQ(std::nullopt, table.LabelOf(pair));
    table.Learn(covered, {{Host("10.0.0.0"), 16000}, {Host("10.0.0.1"), 16001}});
    table.Learn(covered, {{Host("10.0.0.1"), 16001}});
    table.Forget(covering);
    EXPECT_EQ(1u, table.Count());
    EXPECT_EQ(1u, table.NodeCount());
    EXPECT_EQ(16001, Label(table, "10.0.0.1"));
    table.Forget(covered);
    EXPECT_EQ(0u, table.NodeCount());
}
