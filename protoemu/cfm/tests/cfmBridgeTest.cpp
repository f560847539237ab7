// The CFM bridge and interface: the field-table suite, the bridge's flag
// word and its side effects on the points, the list limits, the archive
// versions (the old AIS switch handed to the MEPs) and the observers told
// through the root.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cfmTestSupport.h"
#include "configFieldsSuite.h"
#include "eCFMServer.h"

using namespace cfmtest;

template <>
struct ConfigFieldsCase<ConfigCFMInterface> {
    static ConfigCFMInterface Fields() { return InterfaceFields(); }
    static const char* Defaults() { return "interfaceId = 0\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<ConfigCFMBridge> {
    static ConfigCFMBridge Fields() { return BridgeFields(); }
    static const char* Defaults() { return R"(CutomTLVList = [17829889 0 17829889 0 1 4294967295 0]
bridgeStoredValue = 0
etherType = 35074
CFMTrunkList = [17829889 0 17829889 0 1 4294967295 0]
bridgeValue = 10
bridgeMacAddress = 00:00:00:00:00:00
bridgeFlags = 0
InterfaceList = [17829889 0 17829889 0 1 4294967295 0]
CFMLinkList = [17829889 0 17829889 0 1 4294967295 0]
CFMMPList = [17829889 0 17829889 0 1 4294967295 0]
CFMMultiMDLevelList = [17829889 0 17829889 0 1 4294967295 0]
CFMVlanList = [17829889 0 17829889 0 1 4294967295 0]
)"; }
    static std::set<std::string> Unset() { return {}; }
    // Clearing the MEG-ID-format flag puts the points' MEG IDs back to
    // their default.
    static std::set<std::string> Coupled() { return {"megIdFormatFlag"}; }
};

using CFMBridgeClasses = testing::Types<ConfigCFMInterface, ConfigCFMBridge>;
INSTANTIATE_TYPED_TEST_SUITE_P(CFMBridge, ConfigFieldsSuite, CFMBridgeClasses);

namespace {

// A bridge's archive in the form of an older version: each version put its
// additions in front (6: the learned-information record, 5: the custom
// TLVs, 4: the stored value, 3: the EtherType and the trunks, 2: three
// legacy tables).
std::string BridgeArchive(unsigned version, const ConfigCFMBridge& b, const std::string& legacyInput = "0 ",
                          const std::string& legacyTables = "0 0 0 ")
{
    std::string s = ArchiveText(EmProto_eHal::ConfigComponent()) + std::to_string(version) + " ";
    if (version >= 6) s += legacyInput;
    if (version >= 5) s += ArchiveText(b.GetCustomTLVList());
    if (version >= 4) s += std::to_string(b.GetBridgeStoredValue()) + " ";
    if (version >= 3) s += std::to_string(b.GetEtherType()) + " " + ArchiveText(b.GetTrunkList());
    if (version >= 2) s += legacyTables;
    s += std::to_string(b.GetBridgeValue()) + " " + ArchiveText(b.GetBridgeMacAddress()) +
         std::to_string(b.GetBridgeFlags()) + " ";
    s += ArchiveText(b.GetInterfaceList()) + ArchiveText(b.GetLinkList()) + ArchiveText(b.GetMPList()) +
         ArchiveText(b.GetMdLevelList()) + ArchiveText(b.GetVlanList());
    return s;
}

ConfigCFMBridge Read(const std::string& text)
{
    ConfigCFMBridge b;
    EmProto_EArchive ar = TestReader(text);
    b.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    return b;
}

const ConfigCFMMP* FirstMP(const ConfigCFMBridge& b) { return b.GetMPList().GetByID(1); }

TEST(CFMBridge, NewBridgeHasItsSevenListsNamedAndNumbered)
{
    const ConfigCFMBridge b;
    EXPECT_EQ(b.GetOperationMode(), 0u);
    EXPECT_EQ(b.GetBridgeValue(), 10u);
    EXPECT_EQ(b.GetEtherType(), 0x8902u);
    const struct {
        const EmProto_eHal::ConfigComponent& list;
        const char* name;
        uint32_t id;
    } lists[] = {
        {b.GetInterfaceList(), "InterfaceList", 102}, {b.GetLinkList(), "CFMLinkList", 103},
        {b.GetMPList(), "CFMMPList", 104},           {b.GetMdLevelList(), "CFMMultiMDLevelList", 106},
        {b.GetVlanList(), "CFMVlanList", 107},       {b.GetTrunkList(), "CFMTrunkList", 113},
        {b.GetCustomTLVList(), "CutomTLVList", 115},
    };
    for (const auto& l : lists) {
        EXPECT_EQ(l.list.GetName(), l.name);
        EXPECT_EQ(l.list.GetLocalId(), l.id);
        EXPECT_EQ(l.list.GetParent(), &b);
    }
}

TEST(CFMBridge, CopiesOwnTheirLists)
{
    const ConfigCFMBridge b = BridgeFields();
    const ConfigCFMBridge copy(b);
    EXPECT_EQ(Archive(copy), Archive(b));
    EXPECT_EQ(copy.GetMPList().GetParentComponent(), &copy);
    EXPECT_EQ(copy.GetMPList().GetByID(1)->GetParent(), &copy.GetMPList());
    ConfigCFMBridge assigned;
    assigned = b;
    EXPECT_EQ(Archive(assigned), Archive(b));
    EXPECT_EQ(assigned.GetVlanList().GetParentComponent(), &assigned);
}

// A value below 0x0600 is a length, not an EtherType; an archive's value
// is kept as it is.
TEST(CFMBridge, EtherTypeEditsStayEtherTypes)
{
    const struct {
        const char* value;
        uint16_t stored;
    } cases[] = {{"100 ", 0x0600}, {"1535 ", 0x0600}, {"1536 ", 0x0600}, {"35074 ", 0x8902}};
    for (const auto& c : cases) {
        ConfigCFMBridge b;
        EXPECT_TRUE(Edit(b, ConfigCFMBridge::kFieldEtherType, c.value));
        EXPECT_EQ(b.GetEtherType(), c.stored) << c.value;
    }
    ConfigCFMBridge hundred;
    hundred.SetEtherType(100);
    EXPECT_EQ(Read(BridgeArchive(3, hundred)).GetEtherType(), 100u);
}

TEST(CFMBridge, FlagEditsSetTheirBits)
{
    const struct {
        uint32_t field;
        const char* value;
        uint16_t flags;
    } cases[] = {
        {ConfigCFMBridge::kFieldOperationMode, "2 ", 0x002}, {ConfigCFMBridge::kFieldOperationMode, "6 ", 0x002},
        {ConfigCFMBridge::kFieldAisFlag, "1 ", 0x008},       {ConfigCFMBridge::kFieldAisEnable, "3 ", 0x010},
        {ConfigCFMBridge::kFieldAisEnable, "2 ", 0x000},     {ConfigCFMBridge::kFieldBridgeOption, "7 ", 0x060},
        {ConfigCFMBridge::kFieldOptionFlag, "1 ", 0x080},    {ConfigCFMBridge::kFieldMegIdFormatFlag, "1 ", 0x100},
    };
    for (const auto& c : cases) {
        ConfigCFMBridge b;
        EXPECT_TRUE(Edit(b, c.field, c.value));
        EXPECT_EQ(b.GetBridgeFlags(), c.flags) << c.field << " " << c.value;
    }
}

// Bit 3 of a point's MEP options is a Y.1731 option: a change to mode 0
// (also by a value whose low bits are 0) takes it away, MEP or MIP.
TEST(CFMBridge, OperationModeZeroClearsThePointsYOption)
{
    ConfigCFMMP mip;
    mip.SetMep(0);
    const struct {
        uint32_t from;
        const char* to;
        bool cleared;
    } cases[] = {{1, "0 ", true}, {1, "4 ", true}, {1, "1 ", false}, {1, "5 ", false}, {0, "0 ", false}, {1, "2 ", false}};
    for (const auto& c : cases) {
        ConfigCFMBridge b;
        b.SetOperationMode(c.from);
        ConfigCFMMP mep;
        mep.SetMepOption(3, true).SetMepOption(1, true);
        ConfigCFMMP mipWithBit = mip;
        mipWithBit.SetMepOption(3, true);
        b.AddMP(mep);
        b.AddMP(mipWithBit);
        EXPECT_TRUE(Edit(b, ConfigCFMBridge::kFieldOperationMode, c.to));
        const uint8_t expected = c.cleared ? 0x02 : 0x0A;
        EXPECT_EQ(b.GetMPList().GetByID(1)->GetMepOptions(), expected) << c.from << " -> " << c.to;
        EXPECT_EQ(b.GetMPList().GetByID(2)->GetMepOptions(), c.cleared ? 0x00 : 0x08) << c.from << " -> " << c.to;
    }
}

TEST(CFMBridge, ClearingTheMegIdFormatFlagResetsThePointsMegIds)
{
    ConfigCFMBridge b;
    ConfigCFMMP formatted;
    formatted.SetMegIdFormat(3);
    formatted.SetMegId("icc-meg");
    ConfigCFMMP plain;
    plain.SetMegId("kept");
    b.AddMP(formatted);
    b.AddMP(plain);
    EXPECT_TRUE(Edit(b, ConfigCFMBridge::kFieldMegIdFormatFlag, "1 "));
    EXPECT_EQ(b.GetMPList().GetByID(1)->GetMegId(), "icc-meg");
    EXPECT_TRUE(Edit(b, ConfigCFMBridge::kFieldMegIdFormatFlag, "0 "));
    EXPECT_EQ(b.GetMPList().GetByID(1)->GetMegIdFormat(), 0u);
    EXPECT_EQ(b.GetMPList().GetByID(1)->GetMegId(), "Orva-00001");
    EXPECT_EQ(b.GetMPList().GetByID(2)->GetMegId(), "kept");
    EXPECT_FALSE(b.GetMegIdFormatFlag());
}

TEST(CFMBridge, TheEleventhCustomTlvIsRefused)
{
    ConfigCFMBridge b;
    for (uint32_t i = 1; i <= 10; ++i) EXPECT_EQ(b.AddCustomTLV(CustomTlvFields()), i);
    EXPECT_EQ(b.AddCustomTLV(CustomTlvFields()), 0u);
    EXPECT_EQ(b.GetCustomTLVList().GetCount(), 10u);
}

TEST(CFMBridge, AListEditReplacesTheList)
{
    ConfigCFMBridge b = BridgeFields();
    ConfigCFMBridge other;
    other.AddVlan(ConfigCFMVlan());
    other.AddVlan(VlanFields());
    EXPECT_TRUE(Edit(b, ConfigCFMBridge::kFieldVlans, ArchiveText(other.GetVlanList())));
    EXPECT_EQ(b.GetVlanList().GetCount(), 2u);
    EXPECT_EQ(b.GetVlanList().GetByID(2)->GetParent(), &b.GetVlanList());
}

TEST(CFMBridge, VersionSixIsWrittenInItsOrder)
{
    const ConfigCFMBridge b = BridgeFields();
    EXPECT_EQ(Archive(b), BridgeArchive(6, b));
}

// Older versions start from a new bridge's values for what they lack.
TEST(CFMBridge, OlderVersionsReadWhatTheyCarry)
{
    const ConfigCFMBridge fields = BridgeFields();
    for (unsigned version = 1; version <= 6; ++version) {
        SCOPED_TRACE(version);
        const ConfigCFMBridge b = Read(BridgeArchive(version, fields));
        EXPECT_EQ(b.GetBridgeMacAddress(), fields.GetBridgeMacAddress());
        EXPECT_EQ(b.GetBridgeFlags(), fields.GetBridgeFlags());
        EXPECT_EQ(b.GetMPList().GetCount(), 1u);
        EXPECT_EQ(b.GetEtherType(), version >= 3 ? fields.GetEtherType() : 0x8902);
        EXPECT_EQ(b.GetTrunkList().GetCount(), version >= 3 ? 1u : 0u);
        EXPECT_EQ(b.GetBridgeStoredValue(), version >= 4 ? fields.GetBridgeStoredValue() : 0u);
        EXPECT_EQ(b.GetCustomTLVList().GetCount(), version >= 5 ? 1u : 0u);
    }
    EXPECT_EQ(SerializeErrorOf([&] { Read(ArchiveText(EmProto_eHal::ConfigComponent()) + "7 "); }),
              "CFM::ConfigCFMBridge::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([&] { Read(ArchiveText(EmProto_eHal::ConfigComponent()) + "0 "); }),
              "CFM::ConfigCFMBridge::SerializeIn");
}

// The legacy tables and the old learned-information record are read and
// dropped; a count beyond the archive is refused before its loop.
TEST(CFMBridge, LegacyRecordsAreSkipped)
{
    const ConfigCFMBridge fields = BridgeFields();
    const std::string tables = "2 7 2 1 2 8 0 0 1 9 1 3 ";
    const ConfigCFMBridge b = Read(BridgeArchive(6, fields, "1 " + LegacyInputArchive(), tables));
    EXPECT_EQ(Archive(b), Archive(fields));
    EXPECT_EQ(SerializeErrorOf([&] { Read(BridgeArchive(2, fields, "", "4000000000 ")); }),
              "CFM::ConfigCFMBridge::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([&] { Read(BridgeArchive(2, fields, "", "1 7 4000000000 ")); }),
              "CFM::ConfigCFMBridge::SerializeIn");
}

// Before version 6 the bridge's AIS switch (bits 3 and 4) stood for its
// MEPs' AIS settings: mode 2 is gone, and an AIS block that is off takes
// the bridge's enable bit.
TEST(CFMBridge, OldArchivesHandTheAisSwitchToTheMeps)
{
    const struct {
        unsigned version;
        uint32_t mode;
        bool aisFlag;
        bool converted;
    } cases[] = {
        {5, 0, true, true}, {5, 2, true, true}, {1, 1, true, true}, {6, 0, true, false}, {5, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " mode " + std::to_string(c.mode));
        ConfigCFMBridge b;
        b.SetOperationMode(c.mode);
        b.SetAisFlag(c.aisFlag);
        b.SetAisEnable(1);
        ConfigCFMMP mep;
        mep.GetBlocks()->aisParams.SetAisMode(2);
        mep.GetBlocks()->aisParams.SetAisEnabled(false);
        ConfigCFMMP mip;
        mip.SetMep(0);
        b.AddMP(mep);
        b.AddMP(mip);
        ConfigCFMTrunk trunk;
        trunk.GetAisParams().SetAisMode(2);
        b.AddTrunk(trunk);
        const ConfigCFMBridge read = Read(BridgeArchive(c.version, b));
        const bool trunks = c.mode == ConfigCFMBridge::kModePbbTe;
        const ConfigCFMAIS& mepAis = FirstMP(read)->GetBlocks()->aisParams;
        const bool mepConverted = c.converted && !trunks;
        EXPECT_EQ(mepAis.GetAisMode(), mepConverted ? 0 : 2);
        EXPECT_EQ(mepAis.GetAisEnabled(), mepConverted);
        EXPECT_EQ(read.GetMPList().GetByID(2)->GetBlocks(), nullptr);
        if (c.version >= 3) {
            const ConfigCFMAIS& trunkAis = read.GetTrunkList().GetByID(1)->GetAisParams();
            EXPECT_EQ(trunkAis.GetAisMode(), c.converted && trunks ? 0 : 2);
        }
    }
}

// What the observers of the root hear from a bridge and its interfaces.
struct Heard : ECFMServerHooks {
    std::vector<std::string> lines;
    void BridgeEnabled(ConfigCFMBridge& b, bool on) override
    {
        lines.push_back("bridge " + std::to_string(b.IsEnabled()) + "->" + std::to_string(on));
    }
    void BridgeInterfaceRemoved(ConfigCFMBridge&, uint32_t id) override
    {
        lines.push_back("interface removed " + std::to_string(id));
    }
    void InterfaceEnabled(ConfigCFMInterface& i, bool on) override
    {
        lines.push_back("interface " + std::to_string(i.IsEnabled()) + "->" + std::to_string(on));
    }
    void InterfaceIdChanged(ConfigCFMInterface& i, uint32_t id) override
    {
        lines.push_back("interface id " + std::to_string(i.GetInterfaceId()) + "->" + std::to_string(id));
    }
    void InterfaceLocalIdChanged(ConfigCFMInterface& i, uint32_t id) override
    {
        lines.push_back("interface local id " + std::to_string(i.GetLocalId()) + "->" + std::to_string(id));
    }
};

TEST(CFMBridge, ObserversHearBeforeTheChange)
{
    ConfigCFMServer root;
    auto heard = std::make_shared<Heard>();
    root.AddHooks("a", heard);
    const uint32_t id = root.AddBridge(BridgeFields());
    ConfigCFMBridge& b = *root.GetBridgeList().GetByID(id);
    ConfigCFMInterface& i = *b.GetInterfaceList().GetByID(1);
    heard->lines.clear();
    b.SetEnabled(true);
    i.SetEnabled(true);
    EXPECT_TRUE(Edit(i, ConfigCFMInterface::kFieldInterfaceId, "7 "));
    i.SetLocalId(9);
    EXPECT_TRUE(b.RemoveInterface(1));
    EXPECT_EQ(heard->lines, (std::vector<std::string>{"bridge 0->1", "interface 0->1", "interface id 42->7",
                                                      "interface local id 1->9", "interface removed 1"}));
    // Outside a root's tree nobody is told.
    ConfigCFMBridge alone = BridgeFields();
    heard->lines.clear();
    alone.SetEnabled(true);
    alone.GetInterfaceList().GetByID(1)->SetInterfaceId(3);
    EXPECT_TRUE(heard->lines.empty());
}

TEST(CFMInterface, ReadsOnlyItsVersion)
{
    const ConfigCFMInterface i = InterfaceFields();
    EXPECT_EQ(Archive(i), ArchiveText(EmProto_eHal::ConfigComponent()) + "1 42 ");
    EXPECT_EQ(SerializeErrorOf([&] { ReadArchive<ConfigCFMInterface>(ArchiveText(EmProto_eHal::ConfigComponent()) + "2 1 "); }),
              "CFM::ConfigCFMInterface::SerializeIn");
}

}  // namespace
