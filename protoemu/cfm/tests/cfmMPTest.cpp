// The maintenance point: MEP and MIP, the blocks that come and go with the
// state, the edits a MIP takes without reading, and the four archive
// versions.
#include <gtest/gtest.h>

#include <string>

#include "cfmTestSupport.h"

using namespace cfmtest;

namespace {

TEST(CFMMaintenancePoint, NewPointIsAMepWithDefaultBlocks)
{
    const ConfigCFMMP m;
    EXPECT_EQ(m.GetMepId(), 1u);
    EXPECT_EQ(m.GetMpFlags(), 0x45u);
    EXPECT_TRUE(m.IsMep());
    EXPECT_EQ(m.GetShortMaNameFormat(), 2u);
    EXPECT_EQ(m.GetCciInterval(), 4u);
    ASSERT_TRUE(m.HasBlocks());
    EXPECT_EQ(Archive(m.GetBlocks()->tstParams), Archive(ConfigCFMTST()));
    EXPECT_EQ(Archive(m.GetBlocks()->optionalTlv), Archive(ConfigOptionalTLV()));
}

TEST(CFMMaintenancePoint, LeavingTheMepStateLosesBlocksAndOptions)
{
    ConfigCFMMP m = MpFields();
    EXPECT_TRUE(Edit(m, ConfigCFMMP::kFieldIsMep, "0 "));
    EXPECT_FALSE(m.IsMep());
    EXPECT_FALSE(m.HasBlocks());
    EXPECT_EQ(m.GetMepOptions(), 0u);
    EXPECT_EQ(m.GetMepOptions2(), 0u);
    EXPECT_TRUE(Edit(m, ConfigCFMMP::kFieldIsMep, "1 "));
    ASSERT_TRUE(m.HasBlocks());
    EXPECT_EQ(Archive(m.GetBlocks()->aisParams), Archive(ConfigCFMAIS())) << "default blocks, not the old ones";
}

TEST(CFMMaintenancePoint, MepIdRules)
{
    struct Case {
        bool mep;
        uint16_t before;
        uint32_t edit;      // 0: edit 102 with 1 instead of an id edit
        std::string value;
        uint16_t after;
    };
    const Case cases[] = {
        {true, 1, ConfigCFMMP::kFieldMepId, "0 ", 1},     {true, 1, ConfigCFMMP::kFieldMepId, "9000 ", 8191},
        {false, 1, ConfigCFMMP::kFieldMepId, "0 ", 0},    {false, 1, ConfigCFMMP::kFieldMepId, "9000 ", 9000},
        {false, 9000, ConfigCFMMP::kFieldIsMep, "1 ", 8191}, {false, 0, ConfigCFMMP::kFieldIsMep, "1 ", 1},
    };
    for (const Case& c : cases) {
        ConfigCFMMP m;
        m.SetMep(0);
        m.SetMepId(c.before);
        m.SetMep(c.mep ? 1 : 0);
        EXPECT_TRUE(Edit(m, c.edit, c.value));
        EXPECT_EQ(m.GetMepId(), c.after) << c.edit << " " << c.value;
    }
}

TEST(CFMMaintenancePoint, NamesAndCodes)
{
    ConfigCFMMP m;
    EXPECT_TRUE(Edit(m, ConfigCFMMP::kFieldShortMaName, ArchiveText(std::string())));
    EXPECT_EQ(m.GetShortMaName(), "Orva-0");
    EXPECT_TRUE(Edit(m, ConfigCFMMP::kFieldShortMaName, ArchiveText(std::string(50, 'n'))));
    EXPECT_EQ(m.GetShortMaName(), std::string(45, 'n'));
    EXPECT_TRUE(Edit(m, ConfigCFMMP::kFieldMegId, ArchiveText(std::string(60, 'g'))));
    EXPECT_EQ(m.GetMegId(), std::string(60, 'g'));
    EXPECT_TRUE(Edit(m, ConfigCFMMP::kFieldMegIdFormat, "9 "));
    EXPECT_TRUE(Edit(m, ConfigCFMMP::kFieldRdiMode, "6 "));
    EXPECT_TRUE(Edit(m, ConfigCFMMP::kFieldOptionBit12, "3 "));
    EXPECT_EQ(m.GetMpFlags(), 0x45u | (1u << 7) | (2u << 10) | (1u << 12));
}

TEST(CFMMaintenancePoint, BlockEditsOnAMepReadOnAMipAreTakenUnread)
{
    ConfigCFMMP mep;
    EXPECT_TRUE(Edit(mep, ConfigCFMMP::kFieldTstParams, Archive(TstFields())));
    EXPECT_EQ(Archive(mep.GetBlocks()->tstParams), Archive(TstFields()));
    EXPECT_TRUE(Edit(mep, ConfigCFMMP::kFieldExtraMacAddress1 + 2,
                     ArchiveText(EmProto_EMACAddress("00:00:5e:00:53:09"))));
    EXPECT_EQ(mep.GetBlocks()->extraMacAddress[2], EmProto_EMACAddress("00:00:5e:00:53:09"));
    ConfigCFMMP mip;
    mip.SetMep(0);
    const std::vector<uint32_t> path = {ConfigCFMMP::kFieldAisParams};
    const std::string bytes = Archive(AisFields());
    EmProto_EArchive ar = TestReader(bytes);
    EXPECT_TRUE(mip.ProcessEdit(path.begin(), path.end(), ar));
    EXPECT_EQ(ar.Remaining(), bytes.size());
    EXPECT_FALSE(mip.HasBlocks());
}

TEST(CFMMaintenancePoint, CopiesFollowTheSourcesState)
{
    const ConfigCFMMP mep = MpFields();
    ConfigCFMMP mip;
    mip.SetMep(0);
    ConfigCFMMP target = mip;
    EXPECT_FALSE(target.HasBlocks());
    target = mep;
    ASSERT_TRUE(target.HasBlocks());
    EXPECT_EQ(Archive(target), Archive(mep));
    target = mip;
    EXPECT_FALSE(target.HasBlocks());
    EXPECT_EQ(Archive(target), Archive(mip));
}

TEST(CFMMaintenancePoint, ArchiveVersions)
{
    const ConfigCFMMP mep = MpFields();
    const ConfigCFMMP back = ReadArchive<ConfigCFMMP>(Archive(mep));
    EXPECT_EQ(Archive(back), Archive(mep));
    ConfigCFMMP mip;
    mip.SetMep(0);
    const ConfigCFMMP readMip = ReadArchive<ConfigCFMMP>(Archive(mip));
    EXPECT_FALSE(readMip.HasBlocks());

    const std::string component = ArchiveText(EmProto_eHal::ConfigComponent());
    const std::string tail = ZeroMac() + ArchiveText(std::string("ma")) + "0 0 ";
    // Version 1 keeps the megId and blocks it finds.
    ConfigCFMMP v1 = mep;
    {
        EmProto_EArchive ar = TestReader(component + "1 7 69 " + tail);
        v1.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
    }
    EXPECT_EQ(v1.GetMegId(), "meg-1");
    EXPECT_EQ(v1.GetMepId(), 7u);
    ASSERT_TRUE(v1.HasBlocks());
    EXPECT_EQ(Archive(v1.GetBlocks()->lmParams), Archive(LmFields()));
    // ...unless the flags it reads make a MIP.
    ConfigCFMMP v1mip = mep;
    {
        EmProto_EArchive ar = TestReader(component + "1 7 68 " + tail);
        v1mip.SerializeIn(ar);
    }
    EXPECT_FALSE(v1mip.HasBlocks());
    // A version-3 MEP without blocks gets default ones.
    ConfigCFMMP v3 = mep;
    {
        EmProto_EArchive ar = TestReader(component + "3 0 0 0 " + ArchiveText(std::string("m")) + "7 69 " + tail);
        v3.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
    }
    ASSERT_TRUE(v3.HasBlocks());
    EXPECT_EQ(Archive(v3.GetBlocks()->lmParams), Archive(ConfigCFMLM()));
    EXPECT_EQ(SerializeErrorOf([&] { ReadArchive<ConfigCFMMP>(component + "5 "); }), "CFM::ConfigCFMMP::SerializeIn");
}

TEST(CFMMaintenancePoint, ClearOptionalTlvFlags)
{
    ConfigCFMMP m;
    m.ClearOptionalTlvFlags();
    EXPECT_EQ(m.GetBlocks()->optionalTlv.GetTlvFlags(), 0u);
    m.SetMep(0);
    m.ClearOptionalTlvFlags();
    EXPECT_FALSE(m.HasBlocks());
}

}  // namespace
