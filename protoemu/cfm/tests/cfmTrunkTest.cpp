// The PBB-TE trunk: its packed defaults, edit rules, the gated second VLAN,
// the full service list and the archives of its four versions.
#include <gtest/gtest.h>

#include <string>

#include "cfmTestSupport.h"

using namespace cfmtest;

namespace {

// Pins what a default-constructed trunk reports, both the packed words as a whole and the fields
// read out of them. The list's name and local id count as part of that default state.
TEST(CFMTrunk, NewTrunk)
{
    const ConfigCFMTrunk t;
    // The format, level and interval values expected below add up to this word when laid out as
    // three-bit groups from the low end: 2 + (0 << 3) + (4 << 6) + (4 << 9) = 2306 = 0x902.
    EXPECT_EQ(t.GetTrunkFlags(), 0x902u);
    EXPECT_EQ(t.GetShortMaNameFormat(), 2u);
    EXPECT_EQ(t.GetMdLevel(), 0u);
    EXPECT_EQ(t.GetCciInterval(), 4u);
    EXPECT_EQ(t.GetMdNameFormat(), 4u);
    // The upper half is the 802.1Q tag type 0x8100 and the low bits hold VLAN 1.
    EXPECT_EQ(t.GetVlanTag(), 0x81000001u);
    EXPECT_EQ(t.GetMepId(), 1u);
    EXPECT_EQ(t.GetTrunkVlanId2(), 1u);
    EXPECT_TRUE(t.GetShortMaName().empty());
    EXPECT_TRUE(t.GetMdName().empty());
    EXPECT_EQ(t.GetTrunkMacRangeList().GetCount(), 0u);
    EXPECT_EQ(t.GetTrunkMacRangeList().GetName(), "PBBTEMacRangeList");
    EXPECT_EQ(t.GetTrunkMacRangeList().GetLocalId(), 113u);
}

TEST(CFMTrunk, EditRules)
{
    // One edit by field id: the value sent, a getter to read the result, and what must come back.
    // The getter is a plain function pointer, so the lambdas in the table cannot capture anything.
    struct Case {
        uint32_t id;
        uint32_t value;
        uint32_t (*get)(const ConfigCFMTrunk&);
        uint32_t stored;
    };
    // Out-of-range input follows two rules. Some fields keep the low bits: 13 becomes 13 & 7 = 5
    // for field 104, and 9 becomes 1 for field 107. Others stop at a limit: 12 becomes 7 for field
    // 106, 5000 becomes 4095 for field 110, and 0 is raised to 1 for field 101.
    const Case cases[] = {
        {101, 0, [](const ConfigCFMTrunk& t) -> uint32_t { return t.GetMepId(); }, 1},
        {101, 10000, [](const ConfigCFMTrunk& t) -> uint32_t { return t.GetMepId(); }, 8191},
        {104, 13, [](const ConfigCFMTrunk& t) -> uint32_t { return t.GetShortMaNameFormat(); }, 5},
        {106, 12, [](const ConfigCFMTrunk& t) -> uint32_t { return t.GetMdLevel(); }, 7},
        {107, 9, [](const ConfigCFMTrunk& t) -> uint32_t { return t.GetCciInterval(); }, 1},
        {109, 15, [](const ConfigCFMTrunk& t) -> uint32_t { return t.GetMdNameFormat(); }, 7},
        {110, 5000, [](const ConfigCFMTrunk& t) -> uint32_t { return t.GetVlanId(); }, 4095},
        {111, 9, [](const ConfigCFMTrunk& t) -> uint32_t { return t.GetVlanPriority(); }, 7},
        {112, 0x1234, [](const ConfigCFMTrunk& t) -> uint32_t { return t.GetVlanTpid(); }, 0x1234},
        {120, 7, [](const ConfigCFMTrunk& t) -> uint32_t { return t.GetRdiMode(); }, 3},
        {121, 3, [](const ConfigCFMTrunk& t) -> uint32_t { return t.GetTrunkFlags(); }, 0x4902},
    };
    for (const Case& c : cases) {
        // A fresh trunk for each case, so the flags word checked for field 121 shows 0x4000 added
        // to the default 0x902 and nothing left by earlier rows.
        ConfigCFMTrunk t;
        EXPECT_TRUE(Edit(t, c.id, std::to_string(c.value) + " "));
        EXPECT_EQ(c.get(t), c.stored) << c.id << " " << c.value;
    }
    ConfigCFMTrunk t;
    // An empty name is replaced by a default on edit, although a new trunk starts with an empty
    // one.
    EXPECT_TRUE(Edit(t, ConfigCFMTrunk::kFieldShortMaName, ArchiveText(std::string())));
    EXPECT_EQ(t.GetShortMaName(), "Orva-0");
    // Overlong names are cut, not refused: 50 characters become 45 here and 43 for the MD name.
    EXPECT_TRUE(Edit(t, ConfigCFMTrunk::kFieldShortMaName, ArchiveText(std::string(50, 's'))));
    EXPECT_EQ(t.GetShortMaName(), std::string(45, 's'));
    EXPECT_TRUE(Edit(t, ConfigCFMTrunk::kFieldMdName, ArchiveText(std::string(50, 'd'))));
    EXPECT_EQ(t.GetMdName(), std::string(43, 'd'));
    EXPECT_TRUE(Edit(t, ConfigCFMTrunk::kFieldAisParams, Archive(AisFields())));
    EXPECT_EQ(Archive(t.GetAisParams()), Archive(AisFields()));
    EXPECT_TRUE(Edit(t, ConfigCFMTrunk::kFieldPriorityParams, Archive(PriorityFields())));
    EXPECT_EQ(t.GetPriorityParams().GetPriority9(), PriorityFields().GetPriority9());
    t.ResetPackedDefaults();
    EXPECT_EQ(t.GetVlanTag(), 0x81000001u);
    EXPECT_EQ(t.GetTrunkFlags(), 0x902u);
}

TEST(CFMTrunk, SecondVlanIdOnlyWhileItsOptionIsSet)
{
    ConfigCFMTrunk t;
    // The edit still reports success while the option is off; only the stored value shows that it
    // was ignored.
    EXPECT_TRUE(Edit(t, ConfigCFMTrunk::kFieldTrunkVlanId2, "100 "));
    EXPECT_EQ(t.GetTrunkVlanId2(), 1u);
    t.SetMepOption2(5, true);
    EXPECT_TRUE(Edit(t, ConfigCFMTrunk::kFieldTrunkVlanId2, "100 "));
    EXPECT_EQ(t.GetTrunkVlanId2(), 100u);
    // With the option on, the limit is a clamp: 9000 gives 4095, not its low twelve bits, 808.
    EXPECT_TRUE(Edit(t, ConfigCFMTrunk::kFieldTrunkVlanId2, "9000 "));
    EXPECT_EQ(t.GetTrunkVlanId2(), 4095u);
}

TEST(CFMTrunk, AtMostAHundredServices)
{
    ConfigCFMTrunk t;
    // A zero return means the range was refused. ASSERT ends the test at the first refusal, so the
    // next check really tries the 101st range.
    for (int i = 0; i < 100; ++i) ASSERT_NE(t.AddMacRange(ConfigCFMTrunkMacRange()), 0u) << i;
    EXPECT_EQ(t.AddMacRange(ConfigCFMTrunkMacRange()), 0u);
    EXPECT_EQ(t.GetTrunkMacRangeList().GetCount(), 100u);
}

TEST(CFMTrunk, CopiesOwnTheirServices)
{
    const ConfigCFMTrunk t = TrunkFields();
    const ConfigCFMTrunk copy(t);
    EXPECT_EQ(Archive(copy), Archive(t));
    // The archives would match even if the copied list still pointed at the source trunk, so the
    // parent is checked separately, here and after assignment.
    EXPECT_EQ(copy.GetTrunkMacRangeList().GetParentComponent(), &copy);
    ConfigCFMTrunk assigned;
    assigned = t;
    EXPECT_EQ(Archive(assigned), Archive(t));
    EXPECT_EQ(assigned.GetTrunkMacRangeList().GetParentComponent(), &assigned);
}

// Each version carries fewer rows; what an older one lacks stays as it was.
TEST(CFMTrunk, OlderVersionsKeepWhatTheyDoNotCarry)
{
    const ConfigCFMTrunk fields = TrunkFields();
    const std::string component = ArchiveText(EmProto_eHal::ConfigComponent());
    // The rows shared by the two older layouts: MEP id 9, two zero MACs, the flags (2306 = 0x902),
    // the VLAN tag (2164260865 = 0x81000001) and both names.
    const std::string tail = "9 " + ZeroMac() + ZeroMac() + "2306 2164260865 " + ArchiveText(std::string("ma")) +
                             ArchiveText(std::string("md"));
    // Reading over a filled trunk, not a new one, makes untouched fields distinguishable from
    // fields reset to defaults.
    ConfigCFMTrunk v1 = fields;
    {
        EmProto_EArchive ar = TestReader(component + "1 " + tail);
        v1.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
    }
    EXPECT_EQ(v1.GetMepId(), 9u);
    EXPECT_EQ(v1.GetShortMaName(), "ma");
    // Version 1 has no service list, so the one range from the filled trunk survives.
    EXPECT_EQ(v1.GetTrunkMacRangeList().GetCount(), 1u);
    EXPECT_EQ(v1.GetTrunkVlanId2(), fields.GetTrunkVlanId2());
    EXPECT_EQ(Archive(v1.GetAisParams()), Archive(fields.GetAisParams()));
    ConfigCFMTrunk v2 = fields;
    {
        // Version 2 puts the list before the shared rows. An empty list is still carried data and
        // replaces the existing range.
        EmProto_EArchive ar = TestReader(component + "2 " + ArchiveText(CFMTrunkMacRangeList()) + tail);
        v2.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
    }
    EXPECT_EQ(v2.GetTrunkMacRangeList().GetCount(), 0u);
    EXPECT_EQ(v2.GetMepOptions2(), fields.GetMepOptions2());
    const ConfigCFMTrunk back = ReadArchive<ConfigCFMTrunk>(Archive(fields));
    EXPECT_EQ(Archive(back), Archive(fields));
    // A version past the fourth must fail, and the error names the reading function.
    EXPECT_EQ(SerializeErrorOf([&] { ReadArchive<ConfigCFMTrunk>(component + "5 "); }),
              "CFM::ConfigCFMTrunk::SerializeIn");
}

}  // namespace
