// An emulated OpenFlow switch: its defaults and lists, the bit-list and
// clamped edits, the packet-in count rules and rate, the list limits, the
// group features its group types ask for, the archive of version 17 and
// the block table of the older versions, and the field suite.
#include <gtest/gtest.h>

#include "configFieldsSuite.h"
#include "eOpenFlowFlowgridMatch.h"
#include "eOpenFlowSwitch.h"
#include "eOpenFlowTable.h"
#include "openflowConfigTestSupport.h"

using namespace OpenFlow;
using namespace openflowconfigtest;
using Switch = ConfigOpenFlowSwitch;

namespace {

// Gives the archive test and the field suite a switch that differs from a new one in most of its
// values and has at least one entry in each list. A value left at its default could get lost in a
// read or a copy unnoticed.
Switch SwitchFields()
{
    Switch s;
    s.SetName("Switch-7");
    s.SetSetting102(100);
    s.SetDescription("switch");
    s.AddPort(ConfigOpenFlowSwitchPort());
    // A table read from an archive is enabled.
    ConfigOpenFlowSwitchTable table;
    table.ConfigComponent::SetEnabled(true);
    s.AddTable(table);
    s.AddPacketIn(ConfigOpenFlowSwitchPacketIn());
    s.AddChannel(ConfigOpenFlowSwitchOFChannel());
    s.SetDatapathId(0x55);
    s.SetCapabilities(0x2F);
    s.SetActions(0x7F);
    s.SetManufacturerDescription("maker");
    s.SetHardwareDescription("hw");
    s.SetSoftwareDescription("sw");
    s.SetSerialNumber("sn");
    s.SetDatapathDescription("dp");
    s.SetPacketInCountLimit(900);
    s.SetSetting114(false);
    s.SetSetting115(true);
    s.SetSetting119(64);
    s.SetSetting120(true);
    s.SetSetting122(3);
    s.SetPacketInCount(600);
    s.SetPacketInIntervalMs(500);
    s.SetSetting126(20);
    s.SetUnlimitedPacketInCount(true);
    s.SetSetting129(true);
    s.SetSetting130(4);
    s.SetSetting131(2);
    // Index 6 is the group types mask. Its 3 has bits 0 and 1 set and so asks for two group
    // features. EnsureGroupFeatures has to come after this loop, as with the default mask 15 it
    // would make four.
    for (unsigned m = 0; m < Switch::kMaskCount; ++m) s.SetMask(m, static_cast<uint8_t>(m == 6 ? 3 : 1));
    s.SetMaxBands(5);
    s.SetMaxColor(6);
    s.SetMaxMeters(7);
    s.SetSetting155(100);
    s.SetSetting157(8);
    s.EnsureGroupFeatures();
    return s;
}

bool EditSwitch(Switch& s, uint32_t id, const std::string& bytes) { return Edit(s, id, bytes); }

// The tail every version from 4 to 9 has after block B4, up to the end.
struct OldBlocks {
    std::string b4;
    std::string b3 = "1 2 3 0 ";
    std::string b2 = "1 ";
    std::string bd = "77 ";
    std::string b1 = "0 " + ArchiveText(EmProto_eHal::EUniqueIDMapComponent<ConfigOpenFlowFlowgridMatch>());
    std::string ba = "12 ";
    std::string bc;
    std::string be = Token("old");
    std::string b5 = ArchiveText(EmProto_eHal::EUniqueIDMapComponent<ConfigOpenFlowControllerTable>());

    // The capabilities open block B4 and are passed in, because the reader converts them for some
    // versions. The ports and tables are those of a new switch.
    explicit OldBlocks(uint32_t capabilities)
    {
        const Switch fresh;
        b4 = std::to_string(capabilities) + " 4095 " + Token("m") + Token("h") + Token("s") + Token("n") + Token("d") +
             ArchiveText(fresh.GetPorts()) + "1000 " + ArchiveText(fresh.GetTables()) + "1 0 128 ";
        EmProto_EIPAddress remote;
        remote.FromString("192.0.2.9");
        bc = ArchiveText(remote);
    }
};

}  // namespace

TEST(OpenFlowSwitch, ANewSwitch)
{
    const Switch s;
    EXPECT_EQ(s.GetDatapathId(), 1u);
    EXPECT_EQ(s.GetCapabilities(), 1007u);
    EXPECT_EQ(s.GetActionsWord(), 4095u);
    EXPECT_EQ(s.GetManufacturerDescription(), "Orva");
    const uint8_t masks[] = {7, 7, 15, 0, 7, 0, 15, 15, 3, 15};
    for (unsigned m = 0; m < Switch::kMaskCount; ++m) EXPECT_EQ(s.GetMask(m), masks[m]) << m;
    EXPECT_EQ(s.GetSetting155(), 4092);
    struct List {
        const EmProto_eHal::ConfigComponent& list;
        const char* name;
        uint32_t id;
    };
    // The base class reference lets lists of different item types share one loop. The parent has
    // to be this very switch, not an equal one.
    for (const List& l : {List{s.GetPorts(), "SwitchPortList", 112}, List{s.GetTables(), "SwitchTableList", 116},
                          List{s.GetPacketIns(), "SwitchPacketInList", 123},
                          List{s.GetChannels(), "SwitchOFChannelList", 128},
                          List{s.GetGroupFeatures(), "SwitchGroupFeatureList", 156}}) {
        EXPECT_EQ(l.list.GetName(), l.name);
        EXPECT_EQ(l.list.GetLocalId(), l.id);
        EXPECT_EQ(l.list.GetParent(), &s);
    }
}

TEST(OpenFlowSwitch, BitListAndClampedEdits)
{
    Switch s;
    // A bit-list edit replaces the whole word. The result 35 is 1 + 2 + 32: bit 4, worth 16, is
    // named in the list but not stored, and the default 1007 lacks it too.
    EXPECT_TRUE(EditSwitch(s, 105, Token("0\n1\n4\n5\n")));
    EXPECT_EQ(s.GetCapabilities(), 35u);
    EXPECT_TRUE(EditSwitch(s, 105, Token("")));
    EXPECT_EQ(s.GetCapabilities(), 0u);
    // Numbers outside 0 to 31 set nothing (64 would otherwise set bit 0).
    EXPECT_TRUE(EditSwitch(s, 106, Token("64\n2\n33\n")));
    EXPECT_EQ(s.GetActionsWord(), 4u);
    struct Case {
        uint32_t id;
        std::string value;
        unsigned mask;
        uint8_t stored;
    };
    // A value over the limit is held at the limit, not cut to its low bits: bits 0 and 3 make 1 +
    // 8 = 9, stored as 7, where 9 & 7 would leave 1. Bit 8 does not fit in the eight-bit mask and
    // adds nothing, so that case stores 0 and not 7. Ids 135 and 145 reach the same mask, the
    // first by bit list and the second by number, and so do 144 and 153.
    const Case cases[] = {
        {135, Token("0\n3\n"), Switch::kPacketInMaster, 7},
        {135, Token("8\n"), Switch::kPacketInMaster, 0},
        {145, "9 ", Switch::kPacketInMaster, 7},
        {154, "5 ", Switch::kMeterBandTypes, 3},
        {153, "200 ", Switch::kMeterCapabilities, 15},
        {141, Token("0\n2\n"), Switch::kGroupTypes, 5},
        {144, Token("1\n"), Switch::kMeterCapabilities, 2},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(EditSwitch(s, c.id, c.value)) << c.id;
        EXPECT_EQ(s.GetMask(c.mask), c.stored) << c.id;
    }
    EXPECT_EQ(s.GetMaskText(Switch::kGroupTypes), "0\n2\n");
    EXPECT_TRUE(EditSwitch(s, 125, "10 "));
    EXPECT_EQ(s.GetPacketInIntervalMs(), 50u);
    EXPECT_TRUE(EditSwitch(s, 155, "0 "));
    EXPECT_EQ(s.GetSetting155(), 1);
    EXPECT_TRUE(EditSwitch(s, 110, Token(std::string(40, 'x'))));
    EXPECT_EQ(s.GetSerialNumber().size(), 31u);
    EXPECT_TRUE(EditSwitch(s, 1, Token("sw")));
    // False means that the switch does not take the id. A value that was only clamped, as above,
    // still returns true.
    EXPECT_FALSE(EditSwitch(s, 101, "1 "));
}

TEST(OpenFlowSwitch, PacketInCountRulesAndRate)
{
    Switch s;
    EXPECT_TRUE(EditSwitch(s, 124, "5000 "));
    EXPECT_EQ(s.GetPacketInCount(), 1000u);
    EXPECT_TRUE(EditSwitch(s, 124, "0 "));
    EXPECT_EQ(s.GetPacketInCount(), 1u);
    // Id 158 lifts the limit of 1000 and clears its flag. A wider bound remains, so 200000 is
    // stored as 100000.
    EXPECT_TRUE(EditSwitch(s, 158, "1 "));
    EXPECT_FALSE(s.GetLimitPacketInCount());
    EXPECT_TRUE(EditSwitch(s, 124, "200000 "));
    EXPECT_EQ(s.GetPacketInCount(), 100000u);
    // Putting the limit back also has to lower a count that is now too large, here from 100000 to
    // 1000.
    EXPECT_TRUE(EditSwitch(s, 127, "1 "));
    EXPECT_FALSE(s.GetUnlimitedPacketInCount());
    EXPECT_EQ(s.GetPacketInCount(), 1000u);
    EXPECT_TRUE(EditSwitch(s, 129, "1 "));
    EXPECT_TRUE(EditSwitch(s, 114, "1 "));
    EXPECT_FALSE(s.GetSetting129());

    Switch r;
    EXPECT_EQ(r.GetPacketInRate(), 0u);
    ConfigOpenFlowSwitchPacketIn on;
    // With no packet-in in the list the rate is 0, whatever the count is. One enabled entry makes
    // the default count of 500 show.
    on.ConfigComponent::SetEnabled(true);
    r.AddPacketIn(on);
    EXPECT_EQ(r.GetPacketInRate(), 500u);
    // The rate is the count scaled from the interval in milliseconds to one second: 300 * 1000 /
    // 200 = 1500.
    EXPECT_EQ(r.GetPacketInRate(300, 200), 1500u);
    // Below a second: no division by zero.
    EXPECT_EQ(r.GetPacketInRate(300, 50), 6000u);
    EXPECT_EQ(Switch::PacketInRate(300, 0, true), 0u);
    EXPECT_EQ(r.GetPacketInRate(false), 0u);
}

TEST(OpenFlowSwitch, ListLimits)
{
    Switch s;
    for (unsigned i = 0; i < Switch::kMaxPacketIns; ++i) ASSERT_NE(s.AddPacketIn(ConfigOpenFlowSwitchPacketIn()), 0u);
    EXPECT_EQ(s.AddPacketIn(ConfigOpenFlowSwitchPacketIn()), 0u);
    s.EnsureGroupFeatures();
    // The default group types mask 15 gives one feature for each of its four bits, and a fifth is
    // refused with the id 0. A feature is found by the value of its bit, so 4 below means bit 2.
    EXPECT_EQ(s.GetGroupFeatures().GetCount(), 4u);
    EXPECT_EQ(s.AddGroupFeature(ConfigOpenFlowSwitchGroupFeature()), 0u);
    ASSERT_NE(s.FindGroupFeature(4), nullptr);
    EXPECT_EQ(s.FindGroupFeature(4)->GetName(), "Indirect Group");
    ConfigOpenFlowSwitchTable table;
    // The limit applies to the sum of the counts, not to the number of entries: 254 + 1 = 255 is
    // accepted, and one more table of count 1 is refused.
    table.SetCount(254);
    ASSERT_NE(s.AddTable(table), 0u);
    table.SetCount(1);
    const uint32_t last = s.AddTable(table);
    ASSERT_NE(last, 0u);
    EXPECT_EQ(s.GetTableCount(0), 255u);
    // Passing an id leaves that entry out of the sum, so 255 - 1 = 254, while 0 leaves out
    // nothing. The port count below follows the same rule.
    EXPECT_EQ(s.GetTableCount(last), 254u);
    EXPECT_EQ(s.AddTable(table), 0u);
    const uint32_t port = s.AddPort(ConfigOpenFlowSwitchPort());
    EXPECT_EQ(s.GetPortCount(0), s.GetPorts().GetItem(s.GetPorts().Begin())->GetCount());
    EXPECT_EQ(s.GetPortCount(port), 0u);
    ConfigOpenFlowSwitchPort other;
    other.SetName("p");
    // The settings are copied into the entry, which keeps its own id and its link to the switch.
    // The source port stays without a switch.
    EXPECT_TRUE(s.ModifyPort(port, other));
    EXPECT_EQ(s.GetPorts().GetByID(port)->GetName(), "p");
    EXPECT_EQ(s.GetPorts().GetByID(port)->GetLocalId(), port);
    EXPECT_FALSE(s.ModifyPort(99, other));
    EXPECT_EQ(s.GetPorts().GetByID(port)->GetSwitch(), &s);
    EXPECT_EQ(other.GetSwitch(), nullptr);
}

TEST(OpenFlowSwitch, ArchiveOfVersion17)
{
    const Switch s = SwitchFields();
    const std::string text = ArchiveText(s);
    EXPECT_EQ(text.substr(0, BaseText(s).size() + 3), BaseText(s) + "17 ");
    const auto back = ReadBack<Switch>(text);
    EXPECT_EQ(ArchiveText(back), text);
    // Each list has to name the switch it now lives in. A parent pointer taken over from the
    // source would dangle once the source is gone.
    EXPECT_EQ(back.GetChannels().GetParent(), &back);
    const Switch copy(s);
    EXPECT_EQ(ArchiveText(copy), text);
    EXPECT_EQ(copy.GetPorts().GetParent(), &copy);
    for (const char* word : {"0 ", "18 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Switch>(BaseText(s) + word); }), Switch::kReadFunction) << word;
    }
}

TEST(OpenFlowSwitch, OlderVersionsByBlock)
{
    const std::string base = BaseText(Switch());
    // Version 9: B9 B8 B7 B6 B5 B4 B3 B2 BD B1 BA BC BE; the one channel
    // from the address, enabled as the switch is.
    const OldBlocks old(0x3F);
    const std::string b9 = "20 ", b8 = "300 2000 1 ", b7 = ArchiveText(Switch().GetPacketIns()), b6 = "1 0 5 ";
    const auto nine =
        ReadBack<Switch>(base + "9 " + b9 + b8 + b7 + b6 + old.b5 + old.b4 + old.b3 + old.b2 + old.bd + old.b1 +
                         old.ba + old.bc + old.be);
    ASSERT_EQ(nine.GetChannels().GetCount(), 1u);
    const ConfigOpenFlowSwitchOFChannel& channel = *nine.GetChannels().GetItem(nine.GetChannels().Begin());
    EXPECT_EQ(channel.GetName(), "SwitchOFChannel1");
    EXPECT_EQ(channel.GetRemoteAddress().ToString(), "192.0.2.9");
    EXPECT_EQ(channel.IsEnabled(), nine.IsEnabled());
    EXPECT_EQ(nine.GetDatapathId(), 77u);
    EXPECT_EQ(nine.GetDescription(), "old");
    // The interval is held within 50 to 1000 also when read.
    EXPECT_EQ(nine.GetPacketInIntervalMs(), 1000u);
    EXPECT_EQ(nine.GetPacketInCount(), 300u);
    // Capabilities of version 12 and older gain bit 6 for bit 5.
    EXPECT_EQ(nine.GetCapabilities(), 0x5Fu);
    EXPECT_EQ(nine.GetGroupFeatures().GetCount(), 4u);

    // Version 1: B1 BA BC BE; the reset's values elsewhere.
    const auto one = ReadBack<Switch>(base + "1 " + old.b1 + old.ba + old.bc + old.be);
    // The reset's values are not those of a new switch: the actions are 0 here and 4095 there, and
    // the manufacturer is empty instead of a set text.
    EXPECT_EQ(one.GetActionsWord(), 0u);
    EXPECT_EQ(one.GetManufacturerDescription(), "");
    EXPECT_FALSE(one.GetSetting114());
    EXPECT_EQ(one.GetDatapathId(), 1u);
    EXPECT_EQ(one.GetChannels().GetCount(), 1u);

    // Versions 12 and 13 differ only in the capabilities.
    const std::string b12 = "1 9 0 ", b11 = ArchiveText(Switch().GetChannels());
    // Version 12 stores the channels as a list in B11, so this tail has no BC block and no remote
    // address to make a channel from.
    const std::string tail12 = b12 + b11 + b9 + b8 + b7 + b6 + old.b4 + old.bd + old.ba + old.be;
    EXPECT_EQ(ReadBack<Switch>(base + "12 " + tail12).GetCapabilities(), 0x5Fu);
    EXPECT_EQ(ReadBack<Switch>(base + "13 " + tail12).GetCapabilities(), 0x3Fu);

    // groupTypes 5 in a version-15 archive: "All Group" and "Indirect Group".
    const std::string b15 = "0 " + ArchiveText(Switch().GetGroupFeatures()) + "7 7 15 0 7 0 5 15 3 15 50 50 1000 ";
    // The ten masks in B15 stand in index order, with 5 at index 6. Its bits 0 and 2 lead to the
    // features 1 and 4, and 2 must be absent.
    const auto fifteen = ReadBack<Switch>(base + "15 " + b15 + "1 " + tail12);
    EXPECT_EQ(fifteen.GetGroupFeatures().GetCount(), 2u);
    EXPECT_NE(fifteen.FindGroupFeature(1), nullptr);
    EXPECT_NE(fifteen.FindGroupFeature(4), nullptr);
    EXPECT_EQ(fifteen.FindGroupFeature(2), nullptr);
}

template <>
struct ConfigFieldsCase<Switch> {
    static Switch Fields() { return SwitchFields(); }
    // The expected text is itself made from a new switch, so the known default values are pinned
    // by DefaultListingHoldsTheTable at the end.
    static const char* Defaults()
    {
        static const std::string text = Listing();
        return text.c_str();
    }
    // The version needs a device.
    static std::set<std::string> Unset() { return {"protocolVersion"}; }
    // The paired flags clear each other; the count is bound by its limit.
    static std::set<std::string> Coupled()
    {
        return {"unlimitedPacketInCount", "limitPacketInCount", "packetInCount", "packetInCountLimit", "setting114",
                "setting129"};
    }
    static std::string Listing()
    {
        const Switch s;
        std::string out;
        for (const auto& row : Switch::Fields().Rows()) {
            // A row is left out when it is not meant for listing or cannot give a text. The order
            // protects the access through ops.
            if ((row.uses & EmProto_eHal::kFieldListed) == 0 || row.ops == nullptr || row.ops->text == nullptr) {
                continue;
            }
            out += std::string(row.name) + " = " + Switch::Fields().Text(row, s) + "\n";
        }
        return out;
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowSwitch, ConfigFieldsSuite, testing::Types<Switch>);

TEST(OpenFlowSwitch, DefaultListingHoldsTheTable)
{
    const std::string listing = ConfigFieldsCase<Switch>::Listing();
    // The line end is part of each text, so that "setting131 = 1" does not also match a longer
    // number such as 10.
    for (const char* line :
         {"datapathId = 1\n", "capabilities = 1007\n", "actions = 4095\n", "manufacturerDescription = \"Orva\"\n",
          "packetInMaskSlave = 0\n", "flowRemovedMaskMaster = 15\n", "setting155 = 4092\n", "maxMeters = 1000\n",
          "packetInCount = 500\n", "setting119 = 128\n", "setting131 = 1\n", "setting114 = true\n"}) {
        EXPECT_NE(listing.find(line), std::string::npos) << line;
    }
}
