// The MD levels, VLANs, MAC ranges and PBB-TE services of a CFM bridge:
// their edit rules, the TPID rule, the old archive versions and the lists.
#include <gtest/gtest.h>

#include <string>

#include "cfmTestSupport.h"

using namespace cfmtest;
using EmProto_eHal::ConfigVlan;

namespace {


TEST(CFMMdLevel, EditsClampCutAndReplace)
{
    ConfigCFMMultiMDLevel m;
    EXPECT_TRUE(Edit(m, ConfigCFMMultiMDLevel::kFieldMdLevel, "9 "));
    EXPECT_EQ(m.GetMdLevel(), 7u);
    EXPECT_EQ(m.GetMdNameFormat(), 4u);
    EXPECT_TRUE(Edit(m, ConfigCFMMultiMDLevel::kFieldMdNameFormat, "13 "));
    EXPECT_EQ(m.GetMdNameFormat(), 5u);
    EXPECT_EQ(m.GetMdLevel(), 7u);
    EXPECT_TRUE(Edit(m, ConfigCFMMultiMDLevel::kFieldMdName, ArchiveText(std::string(60, 'm'))));
    EXPECT_EQ(m.GetMdName(), std::string(43, 'm'));
    EXPECT_TRUE(Edit(m, ConfigCFMMultiMDLevel::kFieldMdName, ArchiveText(std::string())));
    EXPECT_EQ(m.GetMdName(), "Orvacom-0");
}

TEST(CFMVlan, EditsOfTheTwoTags)
{
    struct Case {
        uint32_t id;
        uint32_t value;
        uint32_t outer;
        uint32_t inner;
        uint32_t flags;
    };
    const Case cases[] = {
        {101, 3, 0x81000001, 0x81000001, 1},       {102, 5000, 0x81000FFF, 0x81000001, 0},
        {103, 7, 0x81000001, 0x81000007, 0},       {104, 2, 0x81001001, 0x81000001, 0},
        {105, 1, 0x81000001, 0x81001001, 0},       {106, 9, 0x8100E001, 0x81000001, 0},
        {107, 3, 0x81000001, 0x81006001, 0},       {108, 0x88A8, 0x88A80001, 0x81000001, 0},
        {108, 0x8800, 0x81000001, 0x81000001, 0},  {109, 0x9200, 0x81000001, 0x92000001, 0},
    };
    for (const Case& c : cases) {
        ConfigCFMVlan v;
        EXPECT_TRUE(Edit(v, c.id, std::to_string(c.value) + " "));
        EXPECT_EQ(v.GetVlan().GetFirstTag(), c.outer) << c.id << " " << c.value;
        EXPECT_EQ(v.GetVlan().GetSecondTag(), c.inner) << c.id << " " << c.value;
        EXPECT_EQ(v.GetVlan().GetFlags(), c.flags) << c.id << " " << c.value;
    }
}

TEST(CFMVlan, ArchivesOfBothVersions)
{
    const std::string component = ArchiveText(EmProto_eHal::ConfigComponent());
    const std::string emptyList = ArchiveText(CFMMacRangeList());
    const ConfigCFMVlan v1 = ReadArchive<ConfigCFMVlan>(component + "1 6 2164260874 2164260865 " + emptyList);
    EXPECT_EQ(v1.GetVlan().GetFlags(), 0u);
    EXPECT_EQ(v1.GetVlan().GetFirstTag(), 0x8100000Au);
    const ConfigCFMVlan v = VlanFields();
    const ConfigCFMVlan back = ReadArchive<ConfigCFMVlan>(Archive(v));
    EXPECT_EQ(back.GetVlan(), v.GetVlan());
    EXPECT_EQ(back.GetMacRangeList().GetCount(), 1u);
    EXPECT_EQ(Archive(back), Archive(v));
    EXPECT_EQ(SerializeErrorOf([&] { ReadArchive<ConfigCFMVlan>(component + "3 "); }),
              "CFM::ConfigCFMVlan::SerializeIn");
}

TEST(CFMVlan, ListIsTheVlansAndClearEmptiesIt)
{
    ConfigCFMVlan v;
    EXPECT_EQ(v.GetMacRangeList().GetName(), "MacRangeList");
    EXPECT_EQ(v.GetMacRangeList().GetLocalId(), 110u);
    const uint32_t id = v.AddMacRange(MacRangeFields());
    EXPECT_NE(id, 0u);
    const ConfigCFMVlan copy(v);
    EXPECT_EQ(copy.GetMacRangeList().GetCount(), 1u);
    EXPECT_EQ(copy.GetMacRangeList().GetParentComponent(), &copy);
    v.ClearVlan();
    EXPECT_EQ(v.GetMacRangeList().GetCount(), 0u);
    EXPECT_EQ(v.GetVlan().GetFirstTag(), 1u);
    EXPECT_EQ(v.GetVlan().GetSecondTag(), 0u);
}

TEST(CFMMacRange, CountEditOfZeroIsOneButAnArchiveKeepsIt)
{
    ConfigCFMMacRange r;
    EXPECT_TRUE(Edit(r, ConfigCFMMacRange::kFieldMacCount, "0 "));
    EXPECT_EQ(r.GetMacCount(), 1u);
    const std::string component = ArchiveText(EmProto_eHal::ConfigComponent());
    const ConfigCFMMacRange read = ReadArchive<ConfigCFMMacRange>(component + "1 " + ZeroMac() + ZeroMac() + "0 0 ");
    EXPECT_EQ(read.GetMacCount(), 0u);
}

TEST(CFMTrunkMacRange, VlanEditsWaitForTheVlan)
{
    ConfigCFMTrunkMacRange t;
    EXPECT_TRUE(Edit(t, ConfigCFMTrunkMacRange::kFieldIsid, "16777216 "));
    EXPECT_EQ(t.GetIsid(), 0xFFFFFFu);
    EXPECT_TRUE(Edit(t, ConfigCFMTrunkMacRange::kFieldOuterVlanId, "10 "));
    EXPECT_EQ(t.GetVlan().GetFirstTag(), 0x81000001u);
    EXPECT_TRUE(Edit(t, ConfigCFMTrunkMacRange::kFieldVlanEnabled, "1 "));
    struct Case {
        uint32_t id;
        uint32_t value;
        uint32_t outer;
        uint32_t inner;
        uint32_t flags;
    };
    const Case cases[] = {
        {104, 3, 0x81000001, 0x81000001, 1},      {105, 10, 0x8100000A, 0x81000001, 0},
        {106, 5000, 0x81000001, 0x81000FFF, 0},   {109, 9, 0x8100E001, 0x81000001, 0},
        {110, 1, 0x81000001, 0x81002001, 0},      {111, 0x8800, 0x81000001, 0x81000001, 0},
        {112, 0x88A8, 0x81000001, 0x88A80001, 0},
    };
    for (const Case& c : cases) {
        ConfigCFMTrunkMacRange r;
        r.SetVlanEnabled(true);
        EXPECT_TRUE(Edit(r, c.id, std::to_string(c.value) + " "));
        EXPECT_EQ(r.GetVlan().GetFirstTag(), c.outer) << c.id;
        EXPECT_EQ(r.GetVlan().GetSecondTag(), c.inner) << c.id;
        EXPECT_EQ(r.GetVlan().GetFlags(), c.flags) << c.id;
    }
}

TEST(CFMTrunkMacRange, MacRangeEditsReachTheEmbeddedRange)
{
    ConfigCFMTrunkMacRange t;
    EXPECT_TRUE(Edit(t, ConfigCFMTrunkMacRange::kFieldFirstMacAddress,
                     ArchiveText(EmProto_EMACAddress("00:00:5e:00:53:01"))));
    EXPECT_TRUE(Edit(t, ConfigCFMTrunkMacRange::kFieldSecondMacAddress,
                     ArchiveText(EmProto_EMACAddress("00:00:5e:00:53:02"))));
    EXPECT_TRUE(Edit(t, ConfigCFMTrunkMacRange::kFieldMacCount, "0 "));
    EXPECT_TRUE(Edit(t, ConfigCFMTrunkMacRange::kFieldMacRangeValue, "9 "));
    EXPECT_EQ(t.GetMacRange().GetFirstMacAddress(), EmProto_EMACAddress("00:00:5e:00:53:01"));
    EXPECT_EQ(t.GetMacRange().GetSecondMacAddress(), EmProto_EMACAddress("00:00:5e:00:53:02"));
    EXPECT_EQ(t.GetMacRange().GetMacCount(), 1u);
    EXPECT_EQ(t.GetMacRange().GetMacRangeValue(), 9u);
    // 101, 107 and 108 are the component part's or nobody's.
    EXPECT_FALSE(Edit(t, 107, "1 "));
    EXPECT_EQ(ConfigCFMTrunkMacRange::ITagEtherTypeText(5), "0x88E7");
}

TEST(CFMTrunkMacRange, VersionOneHasNoVlanFlagAndTheReadStartsFromAReset)
{
    const std::string component = ArchiveText(EmProto_eHal::ConfigComponent());
    ConfigCFMTrunkMacRange t = TrunkMacRangeFields();
    EmProto_EArchive ar = TestReader(component + "1 16777300 " + ArchiveText(ConfigVlan()) +
                                     ArchiveText(ConfigCFMMacRange()));
    t.SerializeIn(ar);
    EXPECT_FALSE(t.GetVlanEnabled());
    EXPECT_EQ(t.GetIsid(), 16777300u) << "an archive's I-SID is kept as read";
    EXPECT_EQ(t.GetMacRange().GetMacCount(), 1u);
    const ConfigCFMTrunkMacRange fields = TrunkMacRangeFields();
    const ConfigCFMTrunkMacRange back = ReadArchive<ConfigCFMTrunkMacRange>(Archive(fields));
    EXPECT_TRUE(back.GetVlanEnabled());
    EXPECT_EQ(Archive(back), Archive(fields));
    EXPECT_EQ(SerializeErrorOf([&] { ReadArchive<ConfigCFMTrunkMacRange>(component + "3 "); }),
              "CFM::ConfigCFMTrunkMacRange::SerializeIn");
}

}  // namespace

namespace {

TEST(CFMLink, ExtraInterfacesJoinOnlyAMultiInterfaceLink)
{
    ConfigCFMLink l;
    l.SetFirstInterfaceId(1);
    l.SetSecondInterfaceId(2);
    l.AddExtraInterface(3);
    l.AddExtraInterface(4);
    l.AddExtraInterface(3);
    EXPECT_EQ(l.GetExtraInterfaceIds(), (std::list<uint32_t>{4, 3}));
    EXPECT_TRUE(l.JoinsInterface(1));
    EXPECT_TRUE(l.JoinsInterface(2));
    EXPECT_FALSE(l.JoinsInterface(3)) << "type 2 joins only its first two";
    EXPECT_TRUE(Edit(l, ConfigCFMLink::kFieldLinkType, "5 "));
    EXPECT_EQ(l.GetLinkType(), 1u);
    EXPECT_TRUE(l.JoinsInterface(3));
    EXPECT_FALSE(l.JoinsInterface(5));
    l.RemoveExtraInterface(3);
    EXPECT_FALSE(l.JoinsInterface(3));
}

TEST(CFMLink, ListEditReplacesAndAReadStartsFromANewLink)
{
    ConfigCFMLink l = LinkFields();
    EXPECT_TRUE(Edit(l, ConfigCFMLink::kFieldExtraInterfaceIds, "2 7 8 "));
    EXPECT_EQ(l.GetExtraInterfaceIds(), (std::list<uint32_t>{7, 8}));
    const std::string component = ArchiveText(EmProto_eHal::ConfigComponent());
    ConfigCFMLink r = LinkFields();
    EmProto_EArchive ar = TestReader(component + "1 9 6 1 2 0 ");
    r.SerializeIn(ar);
    EXPECT_EQ(r.GetLinkValue(), 9u);
    EXPECT_EQ(r.GetLinkType(), 2u);
    EXPECT_TRUE(r.GetExtraInterfaceIds().empty());
    EXPECT_EQ(Archive(ReadArchive<ConfigCFMLink>(Archive(LinkFields()))), Archive(LinkFields()));
    // A count larger than what follows is refused before anything is read.
    EXPECT_EQ(SerializeErrorOf([&] { ReadArchive<ConfigCFMLink>(component + "1 1 2 0 0 4000000000 "); }) != "", true);
    EXPECT_EQ(SerializeErrorOf([&] { ReadArchive<ConfigCFMLink>(component + "2 "); }), "CFM::ConfigCFMLink::SerializeIn");
}

}  // namespace
