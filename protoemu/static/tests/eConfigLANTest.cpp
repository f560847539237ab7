// The LAN range: its tag list and the text forms of it, its edits, every
// accepted archive version read as its table reads it (and a tag count
// outside 1..6 read in step), refused versions, and its text dump.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "staticTestSupport.h"

using namespace statictest;

namespace lan_test {

// Writes the value as archive text, reads it back through a fresh reader and hands that to
// ProcessEdit with a path of one field. T decides how the value is written, so a caller passes the
// type the field reads. After an accepted edit nothing may be left in the reader; a refused edit
// is not checked for that here.
template <typename T>
bool Edit(ConfigLAN& lan, uint32_t field, const T& value)
{
    EmProto_EArchive out = TestWriter();
    out << value;
    EmProto_EArchive ar = TestReader(out.ToText());
    const std::vector<uint32_t> path = {field};
    const bool done = lan.ProcessEdit(path.begin(), path.end(), ar);
    if (done) {
        EXPECT_EQ(ar.Remaining(), 0u) << field;
    }
    return done;
}

}  // namespace lan_test

using lan_test::Edit;

TEST(ConfigLAN, ANewRangeHasOneTagOfVlanOne)
{
    const ConfigLAN lan;
    EXPECT_EQ(lan.GetVlanTags(), std::vector<uint32_t>{1});
    EXPECT_EQ(lan.GetVlanId(0), 1u);
    EXPECT_EQ(lan.GetVlanPriority(0), 0u);
    // The stored word is plain 1, so its upper half is zero, yet the TPID reads 0x8100: a tag
    // without a TPID counts as 0x8100, in the number and in the text form.
    EXPECT_EQ(lan.GetTpid(0), 0x8100u);
    EXPECT_EQ(lan.GetTpidsText(), "0x8100");
    EXPECT_TRUE(lan.GetSkipZeroVlanId());
    EXPECT_EQ(lan.GetVcCount(), 1u);
    EXPECT_EQ(lan.GetCountPerVc(), 1u);
    EXPECT_EQ(lan.GetMacRange().GetCount(), 1u);
    EXPECT_TRUE(lan.GetMacRange().GetIncrement());
}

// The text edits, each on a new range: the list takes the number of values
// (at most six), IDs at most 4095, priorities at most 7, TPIDs one of the
// four accepted or 0x8100.
TEST(ConfigLAN, TheTagTextEdits)
{
    struct Case {
        uint32_t field;
        std::string text;
        std::string ids, priorities, tpids;
    };
    // TPIDs are hexadecimal with or without 0x. In "88a8,9100,1234" the last is no accepted TPID
    // and becomes 0x8100, and the three values stretch the list to three tags, each with ID 1 and
    // priority 0. A seventh value is dropped, and an empty text still leaves one tag.
    const std::vector<Case> cases = {
        {ConfigLAN::kFieldVlanIds, "100,200,300", "100,200,300", "0,0,0", "0x8100,0x8100,0x8100"},
        {ConfigLAN::kFieldTpids, "88a8,9100,1234", "1,1,1", "0,0,0", "0x88A8,0x9100,0x8100"},
        {ConfigLAN::kFieldTpids, "0x9200,zz", "1,1", "0,0", "0x9200,0x8100"},
        {ConfigLAN::kFieldVlanPriorities, "9", "1", "7", "0x8100"},
        {ConfigLAN::kFieldVlanPriorities, "1,6", "1,1", "1,6", "0x8100,0x8100"},
        {ConfigLAN::kFieldVlanIds, "1,2,3,4,5,6,7", "1,2,3,4,5,6", "0,0,0,0,0,0",
         "0x8100,0x8100,0x8100,0x8100,0x8100,0x8100"},
        {ConfigLAN::kFieldVlanIds, "", "1", "0", "0x8100"},
        // No number reads 0, which the skip rule stores as 1.
        {ConfigLAN::kFieldVlanIds, "abc,0,5000", "1,1,4095", "0,0,0", "0x8100,0x8100,0x8100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConfigLAN lan;
        // Bad values are corrected, not refused: each of these texts counts as a done edit.
        EXPECT_TRUE(Edit(lan, c.field, c.text));
        EXPECT_EQ(lan.GetVlanIdsText(), c.ids);
        EXPECT_EQ(lan.GetVlanPrioritiesText(), c.priorities);
        EXPECT_EQ(lan.GetTpidsText(), c.tpids);
    }
    // A text sets one property and keeps the others of the tags it keeps.
    ConfigLAN lan;
    lan.SetVlanIds("10,20");
    lan.SetVlanPriorities("3,4");
    lan.SetTpids("88a8,88a8");
    // The list grows from two tags to three. The first two take the new IDs and keep priorities 3
    // and 4 and TPID 0x88A8, while the third starts with priority 0 and TPID 0x8100.
    lan.SetVlanIds("11,21,31");
    EXPECT_EQ(lan.GetVlanPrioritiesText(), "3,4,0");
    EXPECT_EQ(lan.GetTpidsText(), "0x88A8,0x88A8,0x8100");
    // A tag that is added starts as kAddedTag, which carries VLAN ID 1. Taking 1 off and adding 31
    // gives the same word with ID 31.
    EXPECT_EQ(lan.GetVlanTags()[2], ConfigLAN::kAddedTag - 1 + 31);
}

TEST(ConfigLAN, TheTagCountIsHeldWithinOneToSix)
{
    struct Case {
        uint32_t count;
        bool inRange;
        unsigned held;
    };
    // A false result does not mean that nothing changed. A count of 0 is refused and leaves one
    // tag, 9 is refused and leaves six. The edit below must give the same result and the same tags
    // as the direct call.
    for (const Case& c : std::vector<Case>{{0, false, 1}, {1, true, 1}, {3, true, 3}, {6, true, 6}, {9, false, 6}}) {
        ConfigLAN lan;
        EXPECT_EQ(lan.SetVlanCount(c.count), c.inRange) << c.count;
        EXPECT_EQ(lan.GetVlanCount(), c.held) << c.count;
        ConfigLAN edited;
        EXPECT_EQ(Edit(edited, ConfigLAN::kFieldVlanCount, c.count), c.inRange) << c.count;
        EXPECT_EQ(edited.GetVlanTags(), lan.GetVlanTags());
    }
    ConfigLAN lan;
    lan.SetVlanCount(3);
    // The first tag keeps its word 1 while the new ones are kAddedTag. The words differ, so code
    // that compares raw tags must not expect a grown list to repeat its first word.
    EXPECT_EQ(lan.GetVlanTags(), (std::vector<uint32_t>{1, ConfigLAN::kAddedTag, ConfigLAN::kAddedTag}));
}

TEST(ConfigLAN, ZeroVlanIdsBecomeOneWhileSkipped)
{
    ConfigLAN lan;
    lan.SetVlanId(0, 0);
    EXPECT_EQ(lan.GetVlanId(0), 1u);
    lan.SetSkipZeroVlanId(false);
    lan.SetVlanId(0, 0);
    EXPECT_EQ(lan.GetVlanId(0), 0u);
    // Switching the rule on also rewrites what is already stored: the 0 set while it was off
    // becomes 1 at once, without another SetVlanId.
    lan.SetSkipZeroVlanId(true);
    EXPECT_EQ(lan.GetVlanId(0), 1u);
    EXPECT_EQ(lan.ClampVlanId(4096), 4095u);
    EXPECT_EQ(ConfigLAN::LimitVlanId(70000), 4095u);
    // The low half 0x3123 holds priority 1 in bits 13 to 15, bit 12 set and the ID 0x123 in the
    // low twelve bits, so neither of the upper parts may leak into the ID.
    EXPECT_EQ(ConfigLAN::VlanIdOfTag(0x81003123), 0x123u);
}

TEST(ConfigLAN, TagAccessors)
{
    ConfigLAN lan;
    // The setter masks where the text edit limits: 9 is binary 1001 and its low three bits give 1,
    // while the text "9" gives 7.
    lan.SetVlanPriority(9, 0);
    EXPECT_EQ(lan.GetVlanPriority(0), 1u) << "the low three bits";
    lan.SetTpid(0x88A8, 0);
    lan.SetVlanId(77, 0);
    // The layout of a tag word: TPID in the upper 16 bits, priority in bits 13 to 15, ID in bits 0
    // to 11. Each of the three setters must leave the parts of the others alone.
    EXPECT_EQ(lan.GetFirstVlanTag(), (0x88A8u << 16) | (1u << 13) | 77u);
    // An index outside the list reads 0 and changes nothing.
    const std::vector<uint32_t> before = lan.GetVlanTags();
    // The list holds one tag, so 1 is the first index past its end, 6 is the first past the
    // largest list and 100 is far outside both.
    for (unsigned index : {1u, 6u, 100u}) {
        EXPECT_EQ(lan.GetVlanId(index), 0u);
        EXPECT_EQ(lan.GetVlanTag(index), 0u);
        EXPECT_EQ(lan.GetVlanTagAt(index), 0u);
        lan.SetVlanId(5, index);
        lan.SetVlanPriority(5, index);
        lan.SetTpid(0x9100, index);
    }
    EXPECT_EQ(lan.GetVlanTags(), before);
    // Bit 12 is carried, and only the expanded form drops it.
    lan.SetFirstVlanTag((1u << 12) | (3u << 13) | 10u);
    EXPECT_EQ(lan.GetVlanId(0), 10u);
    EXPECT_EQ(lan.GetVlanPriority(0), 3u);
    // The word set was 0x700A. The expanded form fills the zero upper half with 0x8100 and clears
    // bit 12, which gives 0x8100600A.
    EXPECT_EQ(lan.GetExpandedVlanTags(), std::vector<uint32_t>{(0x8100u << 16) | (3u << 13) | 10u});
}

// The edits that take numbers: a count of 0 is ignored and still taken;
// 109 reads a switch; 114 is no field of the range.
TEST(ConfigLAN, NumberEdits)
{
    ConfigLAN lan;
    EXPECT_TRUE(Edit(lan, ConfigLAN::kFieldVcCount, 0u));
    EXPECT_TRUE(Edit(lan, ConfigLAN::kFieldCountPerVc, 0u));
    EXPECT_EQ(lan.GetVcCount(), 1u);
    EXPECT_EQ(lan.GetCountPerVc(), 1u);
    EXPECT_TRUE(Edit(lan, ConfigLAN::kFieldVcCount, 8u));
    EXPECT_EQ(lan.GetVcCount(), 8u);
    // The flag and the number are two ways to the same increment: true stores 1, and the second
    // edit replaces it with 300.
    EXPECT_TRUE(Edit(lan, ConfigLAN::kFieldVlanIncrementFlag, true));
    EXPECT_EQ(lan.GetVlanIncrement(), 1u);
    EXPECT_TRUE(Edit(lan, ConfigLAN::kFieldVlanIncrement, static_cast<uint16_t>(300)));
    EXPECT_EQ(lan.GetVlanIncrement(), 300u);
    EXPECT_TRUE(Edit(lan, ConfigLAN::kFieldFirstTag, 0x91000005u));
    EXPECT_EQ(lan.GetTpid(0), 0x9100u);
    EXPECT_FALSE(Edit(lan, 114, 3u));
    {
        // A field of none reads nothing.
        const std::vector<uint32_t> path = {114};
        // The token and the space after it make two characters. Both must still be there, so a
        // refused field leaves the reader where it was.
        EmProto_EArchive ar = TestReader("3 ");
        EXPECT_FALSE(lan.ProcessEdit(path.begin(), path.end(), ar));
        EXPECT_EQ(ar.Remaining(), 2u);
    }
    EXPECT_TRUE(Edit(lan, EmProto_eHal::ConfigComponent::kFieldName, std::string("lan9")));
    EXPECT_EQ(lan.GetName(), "lan9");
    EXPECT_FALSE(Edit(lan, ConfigLAN::kFieldSkipZeroVlanId + 100, 1u));
    const std::vector<uint32_t> none;
    EmProto_EArchive ar = TestReader("5 ");
    EXPECT_TRUE(lan.ProcessEdit(none.begin(), none.end(), ar)) << "an empty edit is done";
}

// Every version as its table reads it, from hand-written tokens: what a
// version lacks keeps the defaults (the B-MAC address, the MAC range's
// start, step and mode and the first tag what they were).
TEST(ConfigLAN, EveryVersionReadsItsFields)
{
    const std::string mac = ArchiveText(Mac("00:aa:bb:cc:dd:ee"));
    const std::string range = ArchiveText(MacRange());
    const std::string w1 = std::to_string(kTag1) + " ";
    const std::string w2 = std::to_string(kTag2) + " ";
    const std::string head = Component("lan", 0);

    // Version 14 is what the range writes.
    const std::string v14 = head + "14 1 " + mac + "0 1 1 3 4 2 " + w1 + w2 + "9 7 1 12 13 1 2 " + range;
    EXPECT_EQ(Text(LANFields()), v14);
    EXPECT_EQ(Text(Read<ConfigLAN>(v14)), v14);

    struct Case {
        const char* name;
        std::string bytes;
        std::function<void(const ConfigLAN&)> check;
    };
    const std::vector<Case> cases = {
        {"v10: the increment twice, the second stays", head + "10 1 1 3 4 2 " + w1 + w2 + "9 7 1 12 13 1 0 2 " + range,
         [](const ConfigLAN& l) {
             EXPECT_EQ(l.GetVlanIncrement(), 0u);
             EXPECT_EQ(l.GetMacRangeMode(), 1);
             EXPECT_EQ(l.GetVcCount(), 3u);
             EXPECT_EQ(l.GetCountPerVc(), 4u);
             EXPECT_TRUE(l.GetSkipZeroVlanId());
             EXPECT_FALSE(l.GetAuxFlag());
             EXPECT_EQ(l.GetVlanTags(), (std::vector<uint32_t>{kTag1, kTag2}));
         }},
        {"v8", head + "8 2 " + w1 + w2 + "9 7 1 12 13 1 1 2 " + range,
         [](const ConfigLAN& l) {
             EXPECT_EQ(l.GetVlanIncrement(), 1u);
             // Version 8 carries neither a range mode nor VC counts, so this 0 and the VC count of
             // 1 are defaults.
             EXPECT_EQ(l.GetMacRangeMode(), 0);
             EXPECT_EQ(l.GetVcCount(), 1u);
             EXPECT_EQ(l.GetAuxValue(), 9u);
             EXPECT_EQ(l.GetTrafficGroupId(), 7u);
             EXPECT_TRUE(l.GetSiteIdEnabled());
             EXPECT_EQ(l.GetSiteId(), 12u);
             EXPECT_EQ(l.GetAtmRef(), 13u);
             EXPECT_TRUE(l.GetVlanEnabled());
             EXPECT_EQ(l.GetAtmEncapsulation(), 2u);
             EXPECT_EQ(l.GetMacRange().GetCount(), 10u);
             EXPECT_EQ(l.GetVlanTags(), (std::vector<uint32_t>{kTag1, kTag2}));
         }},
        // Nine words announced, all nine read: the first six are the tags and
        // the fields after them stay in step.
        {"v8 with nine tags", head + "8 9 " + w1 + w2 + "3 4 5 6 7 8 9 9 7 1 12 13 1 1 2 " + range,
         [](const ConfigLAN& l) {
             EXPECT_EQ(l.GetVlanTags(), (std::vector<uint32_t>{kTag1, kTag2, 3, 4, 5, 6}));
             // The words 7, 8 and 9 are read and dropped. Had reading stopped after six tags, the
             // aux value would be 7 and the traffic group 8.
             EXPECT_EQ(l.GetAuxValue(), 9u);
             EXPECT_EQ(l.GetTrafficGroupId(), 7u);
             EXPECT_EQ(l.GetMacRange().GetCount(), 10u);
         }},
        {"v8 without tags", head + "8 0 9 7 1 12 13 1 1 2 " + range,
         [](const ConfigLAN& l) {
             EXPECT_EQ(l.GetVlanTags(), std::vector<uint32_t>{1});
             EXPECT_EQ(l.GetAuxValue(), 9u);
         }},
        {"v3: one tag word", head + "3 1 " + w1 + "1 2 " + range,
         [](const ConfigLAN& l) {
             EXPECT_TRUE(l.GetVlanEnabled());
             // Version 3 has no tag count: the word after the first 1 is the tag itself, and the
             // list becomes that one tag.
             EXPECT_EQ(l.GetVlanTags(), std::vector<uint32_t>{kTag1});
             EXPECT_EQ(l.GetVlanIncrement(), 1u);
             EXPECT_EQ(l.GetAtmEncapsulation(), 2u);
             EXPECT_EQ(l.GetAtmRef(), 0u);
             EXPECT_EQ(l.GetTrafficGroupId(), 0u);
         }},
        {"v2: the MAC range alone", head + "2 " + range,
         [](const ConfigLAN& l) {
             EXPECT_EQ(l.GetMacRangeMode(), 0);
             EXPECT_EQ(l.GetVlanTags(), std::vector<uint32_t>{1});
             EXPECT_FALSE(l.GetVlanEnabled());
             EXPECT_EQ(l.GetMacRange().GetStart().ToString(), "00:10:94:00:00:01");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConfigLAN lan = Read<ConfigLAN>(c.bytes);
        EXPECT_EQ(lan.GetName(), "lan");
        EXPECT_TRUE(lan.IsEnabled());
        c.check(lan);
    }

    // Read over a range that had its own: the fields of the defaults' reset
    // are back, the B-MAC address and the first tag are kept.
    const ConfigLAN over = Read<ConfigLAN>(head + "2 " + ArchiveText(EmProto_EMACAddressRange()), LANFields());
    EXPECT_EQ(over.GetBMacAddress().ToString(), "00:aa:bb:cc:dd:ee");
    // LANFields has two tags and version 2 has none to replace them. The list is cut to its first
    // word, which stays kTag1 and does not go back to 1.
    EXPECT_EQ(over.GetVlanTags(), std::vector<uint32_t>{kTag1});
    EXPECT_EQ(over.GetTrafficGroupId(), 0u);
    EXPECT_FALSE(over.GetAuxFlag());
    EXPECT_TRUE(over.GetSkipZeroVlanId());
    EXPECT_EQ(over.GetMacRangeMode(), 0);

    // The versions 1 and 15 lie right beside the oldest and the newest read above, 2 and 14, and
    // so fix both ends of the accepted range.
    for (const char* version : {"0 ", "1 ", "15 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read<ConfigLAN>(head + version); }), "ConfigLAN::SerializeIn") << version;
    }
    // A count the archive cannot hold is refused before anything is read.
    EXPECT_EQ(SerializeErrorOf([&] { Read<ConfigLAN>(head + "8 4000000000 1 "); }), "ConfigLAN::SerializeIn");
}

TEST(ConfigLAN, TheDumpWithVlansOffAndOn)
{
    ConfigLAN lan;
    lan.SetName("east");
    EXPECT_EQ(lan.ToString(),
              "enabled: 0\nname: east\nlocalId: 0\n"
              "MAC range start :00:00:00:00:00:00B MAC Address :00:00:00:00:00:00, MAC Increment : Yes, "
              "increment :00:00:00:00:00:01, count :1, VLAN Enabled:No");
    lan.SetVlanEnabled(true);
    EXPECT_EQ(lan.ToString(),
              "enabled: 0\nname: east\nlocalId: 0\n"
              "MAC range start :00:00:00:00:00:00B MAC Address :00:00:00:00:00:00, MAC Increment : Yes, "
              "increment :00:00:00:00:00:01, count :1, VLAN Enabled:Yes, MAC Range Mode: Normal, VLAN Count :1, "
              "VLAN Tag :1;, VLAN Increment :0, ATM AAL5 :LLC routed SNAP, ATM Ref  :0, Number of VCs : 1, "
              "Count per VC : 1, Site Id Enabled:No");
    // With the MAC increment off the step is left out of the text, and with the site ID on its
    // value follows the switch. The default range above shows the opposite of both.
    EXPECT_EQ(LANFields().ToString(),
              "enabled: 1\nname: lan\nlocalId: 0\n"
              "MAC range start :00:10:94:00:00:01B MAC Address :00:aa:bb:cc:dd:ee, MAC Increment : No, count :10, "
              "VLAN Enabled:Yes, MAC Range Mode: Bundled, VLAN Count :2, VLAN Tag :" +
                  std::to_string(kTag1) + ";" + std::to_string(kTag2) +
                  ";, VLAN Increment :1, ATM AAL5 :LLC Bridged 802.3 no FCS, ATM Ref  :13, Number of VCs : 3, "
                  "Count per VC : 4, Site Id Enabled:Yes, Site Id :12, Traffic Group Id :7");
}

TEST(ConfigLAN, ACopyTakesEverythingButTheParent)
{
    // Declared first and so destroyed last: the ranges below keep a pointer to it.
    ConfigLAN parent;
    ConfigLAN lan = LANFields();
    lan.SetParentComponent(&parent);
    lan.SetLocalId(4);
    const ConfigLAN copy(lan);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetLocalId(), 4u);
    EXPECT_EQ(Text(copy), Text(lan));
    ConfigLAN assigned;
    assigned.SetParentComponent(&parent);
    assigned = ConfigLAN();
    assigned = lan;
    EXPECT_EQ(assigned.GetParent(), &parent);
    EXPECT_EQ(Text(assigned), Text(lan));
}
