#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configFieldsSuite.h"
#include "eBGPRouteConfig.h"
#include "testArchiveUtil.h"

template <>
struct ConfigFieldsCase<EBGPGlobalConfig> {
    static EBGPGlobalConfig Fields()
    {
        EBGPGlobalConfig g;
        g.SetGlobalValue1(7);
        g.SetGlobalValue2(300);
        g.SetLocalAs4(4200000000u);
        g.SetLocalAs2(65001);
        g.SetActiveConnect(false);
        g.SetGlobalFlag(true);
        return g;
    }
    static const char* Defaults()
    {
        return "localAs4 = 1\nlocalAs2 = 1\nglobalFlag = false\nactiveConnect = true\nglobalValue1 = 0\n"
               "globalValue2 = 120\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(BGPGlobal, ConfigFieldsSuite, testing::Types<EBGPGlobalConfig>);

TEST(BGPGlobalConfig, DefaultArchiveForm)
{
    EXPECT_EQ(ArchiveText(EBGPGlobalConfig()), "1074860311 1 1 0 1 0 120 ");
    EXPECT_EQ(FromArchiveText<EBGPGlobalConfig>("1074860311 1 1 0 1 0 120 "), EBGPGlobalConfig());
}

// Each older version carries a tail of the newest items; what it lacks
// keeps the value it had.
TEST(BGPGlobalConfig, EveryVersionReadsItsItems)
{
    struct Case {
        const char* text;
        uint32_t as4;
        uint16_t as2;
        bool flag;
        bool active;
    };
    const Case cases[] = {
        {"1074860305 5 6 ", 9, 9, true, false},
        {"1074860306 1 5 6 ", 9, 9, true, true},
        {"1074860307 0 1 5 6 ", 9, 9, false, true},
        {"1074860308 77 0 1 5 6 ", 9, 77, false, true},
        {"1074860309 88 77 0 1 5 6 ", 88, 77, false, true},
        // The dropped flag comes first and is taken off.
        {"1074860310 1 88 77 0 1 5 6 ", 88, 77, false, true},
        {"1074860311 88 77 0 1 5 6 ", 88, 77, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EBGPGlobalConfig g;
        g.SetLocalAs4(9);
        g.SetLocalAs2(9);
        g.SetGlobalFlag(true);
        g.SetActiveConnect(false);
        EmProto_EArchive ar = TestReader(c.text);
        g.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
        EXPECT_EQ(g.GetGlobalValue1(), 5u);
        EXPECT_EQ(g.GetGlobalValue2(), 6u);
        EXPECT_EQ(g.GetLocalAs4(), c.as4);
        EXPECT_EQ(g.GetLocalAs2(), c.as2);
        EXPECT_EQ(g.GetGlobalFlag(), c.flag);
        EXPECT_EQ(g.GetActiveConnect(), c.active);
    }
    for (const char* bad : {"1074860304 ", "1074860312 ", "7 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<EBGPGlobalConfig>(bad); }), "EBGPGlobalConfig::SerializeIn")
            << bad;
    }
}

TEST(BGPGlobalConfig, TheSetterKeepsTheSecondValueOffZeroEditsAndArchivesDoNot)
{
    EBGPGlobalConfig g;
    g.SetGlobalValue2(0);
    EXPECT_EQ(g.GetGlobalValue2(), 120u);
    EmProto_EArchive ar = TestReader("0 ");
    EXPECT_TRUE(g.ApplyEdit({3}, ar));
    EXPECT_EQ(g.GetGlobalValue2(), 0u);
    EXPECT_EQ(FromArchiveText<EBGPGlobalConfig>("1074860305 0 0 ").GetGlobalValue2(), 0u);
}

TEST(BGPGlobalConfig, EditsByFieldId)
{
    EBGPGlobalConfig g;
    const std::vector<std::pair<uint32_t, const char*>> edits = {
        {1, "0 "}, {2, "11 "}, {3, "12 "}, {4, "13 "}, {5, "70000 "}};
    for (const auto& [id, value] : edits) {
        EmProto_EArchive ar = TestReader(value);
        EXPECT_TRUE(g.ApplyEdit({id}, ar)) << id;
    }
    EXPECT_FALSE(g.GetActiveConnect());
    EXPECT_EQ(g.GetGlobalValue1(), 11u);
    EXPECT_EQ(g.GetGlobalValue2(), 12u);
    EXPECT_EQ(g.GetLocalAs2(), 13u);
    EXPECT_EQ(g.GetLocalAs4(), 70000u);
    const EBGPGlobalConfig before = g;
    for (const std::vector<uint32_t>& ids : {std::vector<uint32_t>{}, {6}, {0}}) {
        EmProto_EArchive ar = TestReader("1 ");
        EXPECT_FALSE(g.ApplyEdit(ids, ar));
        EXPECT_EQ(ar.Remaining(), 2u);
    }
    EXPECT_EQ(g, before);
}
