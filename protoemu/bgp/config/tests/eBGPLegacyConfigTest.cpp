#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bgpConfigTestSupport.h"
#include "configFieldsSuite.h"
#include "eBGPLegacyConfig.h"
#include "testArchiveUtil.h"

namespace {

EmProto_EIPAddressRange Addresses(uint8_t last, unsigned count)
{
    EmProto_EIPAddressRange r;
    r.SetStart(IPv4(192, 0, 2, last));
    r.SetCount(count);
    return r;
}

EmProto_ERouteRange Route(uint8_t first)
{
    EmProto_ERouteRange r;
    r.SetAddress(IPv4(10, first, 0, 0));
    r.SetMasks(24);
    r.SetCount(1);
    return r;
}

EBGPInternalNeighborRange Range(uint8_t last, unsigned count)
{
    EBGPInternalNeighborRange r;
    r.SetLocalAddressRange(Addresses(last, count));
    return r;
}

const std::string kEmptyMap = "17829889 0 17829889 0 1 4294967295 0 ";
const std::string kDefaultGlobal = "1074860311 1 1 0 1 0 120 ";

}  // namespace

template <>
struct ConfigFieldsCase<EBGPInternalConfig> {
    static EBGPInternalConfig Fields()
    {
        EBGPInternalConfig c;
        c.SetInternalFlag1(true);
        c.SetInternalFlag2(true);
        c.SetLegacyLocalAs(9);
        c.GetRanges().AddNeighborRange(Range(1, 3));
        EBGPGlobalConfig g;
        // Reading takes the two-byte AS from legacyLocalAs.
        g.SetLocalAs2(9);
        g.SetLocalAs4(77);
        c.SetGlobalConfig(g);
        return c;
    }
    static const char* Defaults()
    {
        return "internalFlag2 = false\ninternalFlag1 = false\nlegacyLocalAs = 0\n"
               "ranges = [287454020 287904019 17829889 0 17829889 0 1 4294967295 0]\n"
               "globalConfig = [1074860311 1 1 0 1 0 120]\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<EBGPExternalConfig> {
    static EBGPExternalConfig Fields()
    {
        EBGPExternalConfig c;
        c.SetExternalFlag1(true);
        c.SetExternalFlag2(true);
        EBGPExternalNeighborRange r;
        r.SetRemoteAs(5);
        c.GetRanges().AddNeighborRange(r);
        EBGPGlobalConfig g;
        g.SetActiveConnect(false);
        c.SetGlobalConfig(g);
        return c;
    }
    static const char* Defaults()
    {
        return "externalFlag2 = false\nexternalFlag1 = false\n"
               "ranges = [288572501 287904019 17829889 0 17829889 0 1 4294967295 0]\n"
               "globalConfig = [1074860311 1 1 0 1 0 120]\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using LegacyConfigClasses = testing::Types<EBGPInternalConfig, EBGPExternalConfig>;
INSTANTIATE_TYPED_TEST_SUITE_P(BGPLegacyConfigs, ConfigFieldsSuite, LegacyConfigClasses);

TEST(BGPLegacyConfig, DefaultForms)
{
    // 0x35111113, two false flags, AS 0, the list (0x11223344, 0x11291113,
    // an empty map) and the default global block.
    EXPECT_EQ(ArchiveText(EBGPInternalConfig()), "890310931 0 0 0 287454020 287904019 " + kEmptyMap + kDefaultGlobal);
    EXPECT_EQ(ArchiveText(EBGPExternalConfig()), "1141969171 0 0 288572501 287904019 " + kEmptyMap + kDefaultGlobal);
    const EBGPInternalConfig back = FromArchiveText<EBGPInternalConfig>(ArchiveText(EBGPInternalConfig()));
    // The configuration's own AS (0) replaces the block's two-byte one.
    EBGPGlobalConfig expected;
    expected.SetLocalAs2(0);
    EXPECT_EQ(back.GetGlobalConfig(), expected);
    EXPECT_EQ(back.GetRanges().GetCount(), 0u);
}

TEST(BGPLegacyConfig, VersionsAndTheLegacyAs)
{
    const std::string global = "1074860311 1 7 0 1 0 120 ";
    const std::string list = "287454020 287904019 " + kEmptyMap;
    struct Case {
        std::string text;
        bool flag1, flag2;
    };
    const Case cases[] = {
        {"890310929 9 " + list + global, false, false},
        {"890310930 1 9 " + list + global, true, false},
        {"890310931 1 1 9 " + list + global, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EBGPInternalConfig config;
        EmProto_EArchive ar = TestReader(c.text);
        config.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
        EXPECT_EQ(config.GetInternalFlag1(), c.flag1);
        EXPECT_EQ(config.GetInternalFlag2(), c.flag2);
        // The block says 7; the configuration's own AS wins.
        EXPECT_EQ(config.GetGlobalConfig().GetLocalAs2(), 9);
    }
    const std::string externalList = "288572501 287904019 " + kEmptyMap;
    EXPECT_TRUE(FromArchiveText<EBGPExternalConfig>("1141969170 1 " + externalList + global).GetExternalFlag1());
    const EBGPExternalConfig first = FromArchiveText<EBGPExternalConfig>("1141969169 " + externalList + global);
    EXPECT_EQ(first.GetGlobalConfig().GetLocalAs2(), 7);
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EBGPInternalConfig>("890310932 "); }),
              "EBGPInternalConfig::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EBGPExternalConfig>("1141969172 "); }),
              "EBGPExternalConfig::SerializeIn");
    // Each list kind has its own word in front.
    EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<EBGPInternalNeighborRangeList>(externalList); }),
              "EBGPInternalNeighborRangeList::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<EBGPExternalNeighborRangeList>(list); }),
              "EBGPExternalNeighborRangeList::SerializeIn");
}

// The three forms of the shared list: a sequence and an older map append
// with new IDs, the current map is read as it is.
TEST(BGPLegacyConfig, ListForms)
{
    EBGPInternalNeighborRange a = Range(1, 3);
    a.SetLocalId(7);
    const std::string one = ArchiveText(a);
    EBGPInternalNeighborRangeList holder;
    holder.AddNeighborRange(a);
    holder.GetByID(1)->SetLocalId(1);
    const std::string written = ArchiveText(holder);
    const std::string map = written.substr(std::string("287454020 287904019 ").size());
    struct Case {
        std::string text;
        uint32_t id;
    };
    const Case cases[] = {
        {"287454020 287904017 1 " + one, 1},
        {"287454020 287904018 " + map, 1},
        {"287454020 287904019 " + map, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 30));
        EBGPInternalConfig config;
        EBGPInternalNeighborRangeList& list = config.GetRanges();
        EmProto_EArchive ar = TestReader(c.text);
        list.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
        ASSERT_EQ(list.GetCount(), 1u);
        ASSERT_NE(list.GetByID(c.id), nullptr);
        EXPECT_EQ(list.GetByID(c.id)->GetLocalAddressRange(), Addresses(1, 3));
    }
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EBGPInternalNeighborRangeList>("287454020 287904020 "); }),
              "template<ItemType> EBGPNeighborRangeList::SerializeIn");
}

TEST(BGPLegacyConfig, PairsAndCounts)
{
    EBGPInternalConfig config;
    EBGPInternalNeighborRangeList& list = config.GetRanges();
    list.AddNeighborRange(Range(1, 3));
    list.AddNeighborRange(Range(10, 5));
    EXPECT_EQ(list.GetTotalCount(), 8u);
    EXPECT_EQ(list.GetByID(1)->GetParent(), &config);
    std::vector<uint32_t> path;
    list.GetByID(2)->GetIDPath(path);
    EXPECT_EQ(path, (std::vector<uint32_t>{1, 2}));

    // A new address range: a range holding just that route range; the same
    // route again adds nothing.
    EXPECT_TRUE(list.AddRouteRange(Range(20, 1), Route(1)));
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetByID(3)->GetRouteRangeCount(), 1u);
    EXPECT_TRUE(list.AddRouteRange(Range(20, 1), Route(1)));
    EXPECT_EQ(list.GetByID(3)->GetRouteRangeCount(), 1u);
    EBGPInternalNeighborRange range;
    EmProto_ERouteRange route;
    EXPECT_TRUE(list.GetPairAt(0, range, route));
    EXPECT_FALSE(list.GetPairAt(1, range, route));
    // The last route range of a range takes the range with it.
    EXPECT_TRUE(list.RemovePairAt(0));
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetByID(3), nullptr);

    EBGPInternalNeighborRange changed = Range(1, 4);
    changed.SetHoldTime(12);
    EXPECT_TRUE(config.ModifyNeighborRange(1, changed));
    EXPECT_EQ(list.GetByID(1)->GetHoldTime(), 12u);
    EXPECT_EQ(list.GetByID(1)->GetLocalId(), 1u);
    EXPECT_EQ(list.GetByID(1)->GetParent(), &config);
    EXPECT_FALSE(config.ModifyNeighborRange(9, changed));

    // A copy's ranges belong to the copy.
    const EBGPInternalConfig copy(config);
    EXPECT_EQ(copy.GetRanges().GetByID(1)->GetParent(), &copy);
}

TEST(BGPLegacyConfig, Edits)
{
    EBGPInternalConfig config;
    EmProto_EArchive as = TestReader("9 ");
    EXPECT_TRUE(config.ApplyEdit({2}, as));
    EXPECT_EQ(config.GetLegacyLocalAs(), 9);
    // 1 and an id: one global setting; 1 alone: the whole block.
    EmProto_EArchive one = TestReader("0 ");
    EXPECT_TRUE(config.ApplyEdit({1, 1}, one));
    EXPECT_FALSE(config.GetGlobalConfig().GetActiveConnect());
    EmProto_EArchive whole = TestReader("1074860311 5 6 1 1 2 3 ");
    EXPECT_TRUE(config.ApplyEdit({1}, whole));
    EXPECT_EQ(config.GetGlobalConfig().GetLocalAs4(), 5u);
    EXPECT_TRUE(config.GetGlobalConfig().GetGlobalFlag());
    EBGPExternalConfig external;
    EmProto_EArchive refused = TestReader("9 ");
    EXPECT_FALSE(external.ApplyEdit({2}, refused));
    EXPECT_EQ(refused.Remaining(), 2u);
}
