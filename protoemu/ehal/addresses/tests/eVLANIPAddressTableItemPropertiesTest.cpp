/*
 * Checks a stack of up to six VLAN tags together with its enabled, increment and no-zero settings.
 * Each tag is one 32-bit number with the TPID in the upper half and priority, CFI and VLAN ID in
 * the lower half, so the field setters, text lists and step functions all edit the same words.
 * Out-of-range input is clamped, masked or refused depending on the entry point, and the tests
 * record which applies where. Stored and Read carry the object through the archive, including
 * older layouts that lack some settings.
 */
#include <gtest/gtest.h>

#include <string>

#include "eArchive.h"
#include "eVLANIPAddressTableItemProperties.h"

using Vlan = EmProto_EVLANIPAddressTableItemProperties;

namespace {

std::string Stored(const Vlan& v)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << v;
    return ar.ToText();
}

// The start object is passed in so that a caller can see which settings an older layout leaves
// alone. Errors are not caught here but reach the caller.
Vlan Read(const std::string& text, Vlan start = Vlan())
{
    EmProto_EArchive ar;
    ar.SetBuffer(static_cast<unsigned>(text.size()), text.data(), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar >> start;
    return start;
}

}  // namespace

TEST(VlanProperties, DefaultsAndReset)
{
    Vlan v;
    EXPECT_FALSE(v.IsEnabled());
    EXPECT_EQ(v.GetIncrement(), 0);
    EXPECT_FALSE(v.GetNoZeroVlan());
    EXPECT_EQ(v.GetTags(), std::vector<uint32_t>{0x81000001u});
    // 2164260865 is 0x81000001, the default tag: TPID 0x8100, priority 0, CFI 0, VLAN ID 1. The 1
    // before it is the tag count.
    EXPECT_EQ(Stored(v), "4 0 0 0 1 2164260865 ");

    v.SetTPID(0x88A8, 0);
    v.SetPriority(5, 0);
    v.SetTagCount(3);
    v.SetEnabled(true);
    // Reset is not a return to the defaults: it keeps the first tag with its TPID and priority and
    // switches no-zero on. SetDefaults restores everything.
    v.Reset();
    EXPECT_EQ(v.GetTagCount(), 1u);
    EXPECT_EQ(v.GetTPID(0), 0x88A8);
    EXPECT_EQ(v.GetPriority(0), 5);
    EXPECT_TRUE(v.GetNoZeroVlan());
    EXPECT_FALSE(v.IsEnabled());
    v.SetDefaults();
    EXPECT_EQ(v, Vlan());

    // The first argument does not create tags; the stack starts empty, unlike that of a default
    // object, and is filled by AppendTag.
    Vlan bulk(4, true);
    EXPECT_EQ(bulk.GetTagCount(), 0u);
    EXPECT_TRUE(bulk.IsEnabled());
    bulk.AppendTag(0x91000005u);
    EXPECT_EQ(bulk.GetVlanId(0), 5);
}

TEST(VlanProperties, FieldsAndClamping)
{
    Vlan v;
    v.SetVlanId(5000, 0);
    EXPECT_EQ(v.GetVlanId(0), 4095);
    v.SetVlanId(0, 0);
    EXPECT_EQ(v.GetVlanId(0), 0);
    // Switching the rule on corrects an ID of 0 that is already stored, and later writes of 0 also
    // become 1.
    v.SetNoZeroVlan(true);
    EXPECT_EQ(v.GetVlanId(0), 1);
    v.SetVlanId(0, 0);
    EXPECT_EQ(v.GetVlanId(0), 1);
    // VLAN IDs are clamped, but a priority keeps its low three bits: 13 is 1101 binary, leaving
    // 101, which is 5.
    v.SetPriority(13, 0);
    EXPECT_EQ(v.GetPriority(0), 5);
    v.SetCFI(3, 0);
    EXPECT_EQ(v.GetCFI(0), 1);
    // Priority 5 shifted by 13 is 0xA000, CFI adds 0x1000 and the ID adds 1, which makes 0xB001
    // below the TPID.
    EXPECT_EQ(v.GetTag(0), 0x8100B001u);
    EXPECT_FALSE(v.SetTag(1, 7));
    EXPECT_TRUE(v.SetTag(0, 0x88A80064u));
    EXPECT_EQ(v.GetVlanId(0), 100);
    EXPECT_EQ(v.GetTagAt(3), 0u);
    v.SetVlanId(9, 3);  // past the stack: nothing
    EXPECT_EQ(v.GetTagCount(), 1u);
}

TEST(VlanProperties, NoZeroAppliesToEveryTag)
{
    Vlan v;
    v.SetTagCount(3);
    v.SetVlanId(0, 1);
    v.SetVlanId(7, 2);
    v.SetNoZeroVlan(true);
    EXPECT_EQ(v.GetVlanIdsString(), "1,1,7");
}

TEST(VlanProperties, TagCount)
{
    Vlan v;
    EXPECT_FALSE(v.SetTagCount(0));
    EXPECT_EQ(v.GetTagCount(), 1u);
    // False does not mean unchanged: a count above six is cut to six and applied, whereas 0 is
    // refused outright.
    EXPECT_FALSE(v.SetTagCount(9));
    EXPECT_EQ(v.GetTagCount(), 6u);
    Vlan w;
    EXPECT_TRUE(w.SetTagCount(3));
    EXPECT_EQ(w.GetTags(), (std::vector<uint32_t>{0x81000001u, 0x81000001u, 0x81000001u}));
    EXPECT_EQ(w.ClearTags(), 3u);
    EXPECT_EQ(w.GetTagCount(), 0u);

    const uint32_t tags[3] = {0x81000000u, 0x88A80002u, 0x91000003u};
    Vlan s;
    // Whole tags are stored as given, so the first keeps ID 0 even though no-zero is switched on
    // in the same call.
    s.SetTags(3, tags, true);
    EXPECT_EQ(s.GetTags(), (std::vector<uint32_t>{0x81000000u, 0x88A80002u, 0x91000003u}));
    EXPECT_TRUE(s.GetNoZeroVlan());

    // Positions count from 1. Tags 1 and 3 go, and 9 lies past the stack and is ignored.
    const unsigned positions[3] = {1, 3, 9};
    s.RemoveTags(positions, 3);
    EXPECT_EQ(s.GetTags(), (std::vector<uint32_t>{0x88A80002u}));
    // Removing the last remaining tag has no effect; only ClearTags empties the stack.
    const unsigned all[1] = {1};
    s.RemoveTags(all, 1);
    EXPECT_EQ(s.GetTagCount(), 1u);
}

TEST(VlanProperties, Stepping)
{
    Vlan v;
    v.SetTagCount(2);
    v.SetVlanId(4090, 0);
    // The step is added to the ID of the tag before and stored in the given tag, modulo 4096: 4090
    // + 10 = 4100, which gives 4.
    EXPECT_EQ(v.StepVlanId(1, 10), 4);
    EXPECT_EQ(v.GetVlanId(1), 4);
    EXPECT_EQ(v.StepVlanId(1, -4091), 4095);
    v.SetVlanId(5, 0);
    v.SetNoZeroVlan(true);
    EXPECT_EQ(v.StepVlanId(1, -5), 0);  // the value before clamping
    EXPECT_EQ(v.GetVlanId(1), 1);

    v.SetPriority(6, 0);
    // Priorities wrap modulo 8 in the same manner: 6 + 3 gives 1, and 6 - 7 gives 7.
    v.StepPriority(1, 3);
    EXPECT_EQ(v.GetPriority(1), 1);
    v.StepPriority(1, -7);
    EXPECT_EQ(v.GetPriority(1), 7);

    // The TPIDs form a ring of 8100, 88A8, 9100 and 9200. Only the sign of the step counts, so 5
    // advances by one place and -3 goes back by one. An unknown TPID leads to 8100, unless the
    // step is 0, which copies it.
    struct Case {
        uint16_t previous;
        int step;
        uint16_t expected;
    } cases[] = {
        {0x8100, 1, 0x88A8}, {0x88A8, 5, 0x9100}, {0x9200, 1, 0x8100}, {0x8100, -3, 0x9200},
        {0x9100, -1, 0x88A8}, {0x9100, 0, 0x9100}, {0x1234, 1, 0x8100}, {0x1234, 0, 0x1234},
    };
    for (const Case& c : cases) {
        v.SetTPID(c.previous, 0);
        v.StepTPID(1, c.step);
        EXPECT_EQ(v.GetTPID(1), c.expected) << std::hex << c.previous << " " << std::dec << c.step;
    }
}

TEST(VlanProperties, TextForms)
{
    Vlan v;
    // Items are read as hex, and one that is unreadable or not a supported TPID becomes 0x8100.
    // The number of items sets the number of tags.
    v.SetTPIDsFromString("88a8,1234");
    EXPECT_EQ(v.GetTagCount(), 2u);
    EXPECT_EQ(v.GetTPIDsString(), "0x88A8,0x8100");
    v.SetTPIDsFromString("9100,9200,zz");
    EXPECT_EQ(v.GetTPIDsString(), "0x9100,0x9200,0x8100");

    v.SetVlanIdsFromString("1,2,3,4,5,6,7");
    EXPECT_EQ(v.GetTagCount(), 6u);
    EXPECT_EQ(v.GetVlanIdsString(), "1,2,3,4,5,6");
    v.SetVlanIdsFromString("100,5000,-1,12abc");
    EXPECT_EQ(v.GetVlanIdsString(), "100,4095,4095,12");
    // Empty text still leaves one tag, and a trailing comma, as in the next case, adds none.
    v.SetVlanIdsFromString("");
    EXPECT_EQ(v.GetTagCount(), 1u);
    v.SetVlanIdsFromString("0,7,");
    EXPECT_EQ(v.GetVlanIdsString(), "0,7");
    v.SetNoZeroVlan(true);
    v.SetVlanIdsFromString("0,7");
    EXPECT_EQ(v.GetVlanIdsString(), "1,7");

    // The text form limits 9 to 7, while SetPriority would mask it to 1.
    v.SetPrioritiesFromString("3,9");
    EXPECT_EQ(v.GetPrioritiesString(), "3,7");
    Vlan none;
    none.ClearTags();
    EXPECT_EQ(none.GetVlanIdsString(), "");
    EXPECT_EQ(none.GetTPIDsString(), "");
}

TEST(VlanProperties, CopyCompareSwap)
{
    Vlan a;
    a.SetTagCount(3);
    a.SetVlanId(30, 2);
    a.SetEnabled(true);
    a.SetIncrement(1);
    Vlan b(a);
    EXPECT_FALSE(b != a);
    EXPECT_FALSE(a != a);
    b.SetVlanId(31, 2);
    EXPECT_TRUE(b != a);
    Vlan c;
    c.Swap(b);
    EXPECT_EQ(c.GetVlanId(2), 31);
    // The swap hands b the untouched defaults of c, so every setting has to move, not only the
    // tags.
    EXPECT_EQ(b, Vlan());
    c = a;
    EXPECT_EQ(c, a);
}

TEST(VlanProperties, ArchiveVersions)
{
    Vlan v;
    v.SetTagCount(2);
    v.SetTag(1, 0x88A8A00Au);
    v.SetEnabled(true);
    v.SetIncrement(1);
    v.SetNoZeroVlan(true);
    const std::string text = Stored(v);
    EXPECT_EQ(text, "4 1 1 1 2 2164260865 2292752394 ");
    EXPECT_EQ(Read(text), v);

    Vlan start;
    // Both settings differ from their defaults, so a value that survives a load can be told from
    // one that was reset.
    start.SetNoZeroVlan(true);
    start.SetIncrement(1);
    const Vlan v3 = Read("3 0 1 1 2164260869 ", start);
    EXPECT_TRUE(v3.GetNoZeroVlan());
    EXPECT_EQ(v3.GetIncrement(), 0);
    EXPECT_EQ(v3.GetVlanId(0), 5);
    // Layout 2 holds the enabled flag, the count and the tags; the increment of 1 comes from
    // start.
    const Vlan v2 = Read("2 1 2 1 2 ", start);
    EXPECT_EQ(v2.GetIncrement(), 1);
    EXPECT_TRUE(v2.IsEnabled());
    EXPECT_EQ(v2.GetTags(), (std::vector<uint32_t>{1u, 2u}));  // stored as read, no-zero not applied

    // Older 16-bit layout: VLAN ID bits 11-0, priority 14-12, CFI 15.
    const Vlan v1 = Read("1 1 1 36869 ");
    // 36869 is 0x9005: bit 15 gives CFI 1, the next three bits give priority 1, and the low twelve
    // give ID 5. This layout has no TPID, so 0x8100 is filled in.
    EXPECT_EQ(v1.GetTPID(0), 0x8100);
    EXPECT_EQ(v1.GetPriority(0), 1);
    EXPECT_EQ(v1.GetCFI(0), 1);
    EXPECT_EQ(v1.GetVlanId(0), 5);

    const Vlan single = Read("320168209 1 99 4097 9 3 ", start);
    EXPECT_TRUE(single.IsEnabled());
    // The expected tag is 0x3001, with priority 1, CFI 1 and ID 1; its TPID half is zero here,
    // unlike in layout 1.
    EXPECT_EQ(single.GetTags(), std::vector<uint32_t>{(1u << 13) | (1u << 12) | 1u});
    EXPECT_EQ(single.GetIncrement(), 1);

    // Counts past six read six tags; the further tokens stay unread.
    const Vlan many = Read("2 0 8 1 2 3 4 5 6 7 8 ");
    EXPECT_EQ(many.GetTagCount(), 6u);
    EXPECT_EQ(many.GetTagAt(5), 6u);

    // An unknown layout number and negative counts must throw; unlike a count of 8, a negative one
    // is not brought into range.
    for (const char* bad : {"5 0 0 0 1 1 ", "4 0 0 0 -1 1 ", "1 0 -3 "}) {
        try {
            Read(bad);
            FAIL() << bad;
        } catch (const EmProto_ESerializeError& e) {
            EXPECT_EQ(e.Function(), "EmProto_EVLANIPAddressTableItemProperties::SerializeIn");
        }
    }
}
