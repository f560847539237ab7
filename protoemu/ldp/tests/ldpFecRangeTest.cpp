// The three FEC ranges of an LDP router: their archive versions as the
// version tables give them, the label rule and the clamps of their edits and
// setters, the prefix edits and validity.
#include <gtest/gtest.h>

#include "eLDPRouter.h"
#include "eRouteRange.h"
#include "ldpFieldsObjects.h"
#include "ldpVersionMatrix.h"

using namespace ldptest;

// The list that closes a row names the fields its text leaves out. Version 1 goes from its number
// straight to the common part, so the "0 9 " of the hop count flag and the hop count is missing
// there, and both names are listed.
TEST(LdpRequestingFecRange, EachVersionReadsItsItems)
{
    const ELDPRequestingFecRange r = RequestingFields();
    // After the peer address come flag3 (0), value4 (777), the ID (4) and the enabled flag (1),
    // then the route range. The numbers are those of RequestingFields and have to change together
    // with it.
    const std::string common = Bytes(Ip("192.0.2.9")) + "0 777 4 1 " + Bytes(r.GetFecRange());
    ExpectVersionMatrix<ELDPRequestingFecRange>(
        {
            {3, "3 " + kComponent2 + "0 9 " + common, {}},
            {2, "2 0 9 " + common, {}},
            {1, "1 " + common, {"hopCountFlag", "hopCount"}},
        },
        r);
}

TEST(LdpAdvertisingFecRange, EachVersionReadsItsItems)
{
    // Value5 is archived ahead of value4, hence "7 6 " for an object with value4 6 and value5 7.
    // Going down the rows the flags drop out one at a time: version 4 lacks flag7, version 3 lacks
    // flag6 as well.
    const ELDPAdvertisingFecRange r = AdvertisingFields();
    const std::string tail = "5 1 1000 4 ";  // id, enabled, label, increment
    ExpectVersionMatrix<ELDPAdvertisingFecRange>(
        {
            {6, "6 " + kComponent2 + "1 1 " + Bytes(r.GetFecRange()) + "7 6 " + tail, {}},
            {5, "5 1 1 " + Bytes(r.GetFecRange()) + "7 6 " + tail, {}},
            {4, "4 1 " + Bytes(r.GetFecRange()) + "7 6 " + tail, {"flag7"}},
            {3, "3 " + Bytes(r.GetFecRange()) + "7 6 " + tail, {"flag7", "flag6"}},
        },
        r);
}

// Versions 1 and 2 carry the prefixes as an older route range between the
// enabled flag and the label; the range takes its address, lengths, step and
// enabled flag.
TEST(LdpAdvertisingFecRange, OldVersionsConvertTheOlderRouteRange)
{
    EmProto_ERouteRange old;
    old.SetAddress(Ip("10.77.0.0"));
    old.SetMaskStart(20);
    old.SetMaskEnd(22);
    // The 3 is the number that must come back as the step of the converted range.
    old.SetRouteOrder(0, 3);
    old.SetEnabled(true);
    // Version 2 starts with value5 and value4 ("7 6 "), which version 1 does not have; from the ID
    // 5 onwards the two texts are the same.
    for (const std::string& archive : {"2 7 6 5 1 " + Bytes(old) + "1000 4 ", "1 5 1 " + Bytes(old) + "1000 4 "}) {
        SCOPED_TRACE(archive.substr(0, 2));
        ELDPAdvertisingFecRange r;
        Read(r, archive);
        EXPECT_EQ(r.GetFecRange().GetAddress(), Ip("10.77.0.0"));
        EXPECT_EQ(r.GetFecRange().GetMaskStart(), 20);
        EXPECT_EQ(r.GetFecRange().GetMaskEnd(), 22);
        EXPECT_EQ(r.GetFecRange().GetStep(), 3u);
        EXPECT_TRUE(r.GetFecRange().IsEnabled());
        EXPECT_EQ(r.GetId(), 5u);
        EXPECT_TRUE(r.IsEnabled());
        EXPECT_EQ(r.GetLabel(), 1000u);
        EXPECT_EQ(r.GetLabelIncrement(), 4);
        // Neither text holds flag6 or flag7, so both must read as false.
        EXPECT_FALSE(r.GetFlag6());
        EXPECT_FALSE(r.GetFlag7());
        const bool v2 = archive[0] == '2';
        // Version 1 carries no values, so both must come out as 1, the number an edit stores for a
        // given 0.
        EXPECT_EQ(r.GetValue4(), v2 ? 6u : 1u);
        EXPECT_EQ(r.GetValue5(), v2 ? 7u : 1u);
    }
}

TEST(LdpIncludeIpFecRange, EachVersionReadsItsItems)
{
    const ELDPIncludeIpFecRange r = IncludeIpFields();
    // The ID 6 and the enabled flag; flag2 stands in front of them from version 2 on.
    const std::string common = "6 1 " + Bytes(r.GetFecRange());
    ExpectVersionMatrix<ELDPIncludeIpFecRange>(
        {
            {3, "3 " + kComponent2 + "1 " + common, {}},
            {2, "2 1 " + common, {}},
            {1, "1 " + common, {"flag2"}},
        },
        r);
}

TEST(LdpFecRanges, UnknownVersionsAreRefusedWithTheClassText)
{
    // The outer lambdas capture nothing, so each converts to a plain function pointer and readers
    // of three different classes fit in one table.
    const struct {
        const char* archive;
        std::string (*read)(const char*);
        const char* function;
    } cases[] = {
        {"0 ", [](const char* a) { return SerializeErrorOf([&] { FromArchiveText<ELDPRequestingFecRange>(a); }); },
         "ELDPRequestingFecRange::SerializeIn"},
        {"4 ", [](const char* a) { return SerializeErrorOf([&] { FromArchiveText<ELDPRequestingFecRange>(a); }); },
         "ELDPRequestingFecRange::SerializeIn"},
        {"7 ", [](const char* a) { return SerializeErrorOf([&] { FromArchiveText<ELDPAdvertisingFecRange>(a); }); },
         "ELDPAdvertisingFecRange::SerializeIn"},
        {"0 ", [](const char* a) { return SerializeErrorOf([&] { FromArchiveText<ELDPAdvertisingFecRange>(a); }); },
         "ELDPAdvertisingFecRange::SerializeIn"},
        {"4 ", [](const char* a) { return SerializeErrorOf([&] { FromArchiveText<ELDPIncludeIpFecRange>(a); }); },
         "ELDPIncludeIpFecRange::SerializeIn"},
    };
    // Each text holds a version number just outside the known ones and nothing after it, so the
    // version alone has to raise the error.
    for (const auto& c : cases) EXPECT_EQ(c.read(c.archive), c.function) << c.archive;
}

// 0, 3 and 16..0xFFFFF are kept; above stores 0xFFFFF; the other reserved
// labels store 3; a reserved label has no increment.
TEST(LdpAdvertisingFecRange, TheLabelRule)
{
    const struct {
        uint32_t given, stored;
        int32_t increment;
    } cases[] = {
        {0, 0, 0},       {1, 3, 0},           {2, 3, 0},          {3, 3, 0},
        {4, 3, 0},       {15, 3, 0},          {16, 16, 5},        {1048575, 1048575, 5},
        {1048576, 1048575, 5}, {0xFFFFFFFF, 1048575, 5},
    };
    for (const auto& c : cases) {
        // The edit and the setter go through the same cases, since both have to apply the same
        // rule.
        for (bool edited : {false, true}) {
            ELDPAdvertisingFecRange r;
            // The increment goes in before the label, so that storing a reserved label has to
            // clear it: 15 is stored as 3 and the 5 becomes 0, while 16 is kept and the 5 stays.
            r.SetLabelIncrement(5);
            if (edited) {
                EXPECT_TRUE(Edit(r, {ELDPAdvertisingFecRange::kFieldLabel}, c.given));
            } else {
                r.SetLabel(c.given);
            }
            EXPECT_EQ(r.GetLabel(), c.stored) << c.given;
            EXPECT_EQ(r.GetLabelIncrement(), c.increment) << c.given;
            // This judges the stored label, which the rule has already replaced, so it holds even
            // after 0xFFFFFFFF was given.
            EXPECT_TRUE(r.IsLabelValid());
        }
    }
    // The static check judges the number as given and replaces nothing: 4 is refused here although
    // SetLabel(4) succeeds by storing 3.
    for (uint32_t label : {1u, 2u, 4u, 15u, 1048576u}) EXPECT_FALSE(ELDPAdvertisingFecRange::IsValidLabel(label));
}

TEST(LdpAdvertisingFecRange, IncrementAndValuesFollowTheLabel)
{
    ELDPAdvertisingFecRange r;
    // The reverse order of the label cases: with a reserved label already in place, a later
    // increment must be dropped at once.
    r.SetLabel(3);
    r.SetLabelIncrement(5);
    EXPECT_EQ(r.GetLabelIncrement(), 0);
    // True means that the field was found and the edit taken, not that the 5 was stored.
    EXPECT_TRUE(Edit(r, {ELDPAdvertisingFecRange::kFieldLabelIncrement}, 5));
    EXPECT_EQ(r.GetLabelIncrement(), 0);
    r.SetLabel(100);
    r.SetLabelIncrement(5);
    EXPECT_EQ(r.GetLabelIncrement(), 5);

    // A reserved label also holds value4 at 1, so the 7 is lost; with label 100 the same 7 is
    // kept.
    r.SetLabel(0);
    r.SetValue4(7);
    EXPECT_EQ(r.GetValue4(), 1u);
    r.SetLabel(100);
    EXPECT_TRUE(Edit(r, {ELDPAdvertisingFecRange::kFieldValue4}, 7u));
    EXPECT_EQ(r.GetValue4(), 7u);
    // Even with an ordinary label a 0 is raised to 1, for value4 and value5 alike.
    EXPECT_TRUE(Edit(r, {ELDPAdvertisingFecRange::kFieldValue4}, 0u));
    EXPECT_EQ(r.GetValue4(), 1u);
    EXPECT_TRUE(Edit(r, {ELDPAdvertisingFecRange::kFieldValue5}, 0u));
    EXPECT_EQ(r.GetValue5(), 1u);
}

// value4 within 1..65535 with 300 for 0, the hop count within 1..255; the
// setters say when they changed the value, the edits never fail.
TEST(LdpRequestingFecRange, ClampsOfValue4AndTheHopCount)
{
    // The two fields treat 0 differently: value4 takes 300, the hop count its lower bound 1. From
    // 256 on only the hop count is cut, until 65536 passes the upper bound of value4 too.
    const struct {
        uint32_t given, value4, hopCount;
        bool value4Kept, hopKept;
    } cases[] = {
        {0, 300, 1, false, false},     {1, 1, 1, true, true},       {255, 255, 255, true, true},
        {256, 256, 255, true, false},  {65535, 65535, 255, true, false},
        {65536, 65535, 255, false, false},
    };
    for (const auto& c : cases) {
        ELDPRequestingFecRange r;
        // The setters return true when the number was stored as given and false when it was
        // replaced: 256 gives true for value4, but false for the hop count, which becomes 255.
        EXPECT_EQ(r.SetValue4(c.given), c.value4Kept) << c.given;
        EXPECT_EQ(r.SetHopCount(c.given), c.hopKept) << c.given;
        EXPECT_EQ(r.GetValue4(), c.value4) << c.given;
        EXPECT_EQ(r.GetHopCount(), c.hopCount) << c.given;
        // A fresh object, so that the results of the edits cannot be left over from the setters.
        ELDPRequestingFecRange e;
        EXPECT_TRUE(Edit(e, {ELDPRequestingFecRange::kFieldValue4}, c.given));
        EXPECT_TRUE(Edit(e, {ELDPRequestingFecRange::kFieldHopCount}, c.given));
        EXPECT_EQ(e.GetValue4(), c.value4) << c.given;
        EXPECT_EQ(e.GetHopCount(), c.hopCount) << c.given;
    }
}

// Field 1 alone is a whole route range; followed by a field of the route
// range it edits only that field.
TEST(LdpFecRanges, ThePrefixEditTakesAWholeRangeOrOneOfItsFields)
{
    ELDPIncludeIpFecRange r;
    const EmProto_EAnyIpRouteRange whole = Prefixes("10.20.0.0", 16, 4);
    EXPECT_TRUE(Edit(r, {ELDPIncludeIpFecRange::kFieldFecRange}, whole));
    // Comparing the archive text covers every archived item of the range at once, not just the
    // address and the lengths.
    EXPECT_EQ(Bytes(r.GetFecRange()), Bytes(whole));
    // The path has two steps: the range inside this object, then the field inside the range. The
    // address checked below must survive it.
    EXPECT_TRUE(Edit(r, {ELDPIncludeIpFecRange::kFieldFecRange, EmProto_EAnyIpRouteRange::kFieldMaskStart}, 20u));
    EXPECT_EQ(r.GetFecRange().GetMaskStart(), 20);
    EXPECT_EQ(r.GetFecRange().GetAddress(), Ip("10.20.0.0"));
    EXPECT_TRUE(Edit(r, {ELDPIncludeIpFecRange::kFieldFecRange, EmProto_EAnyIpRouteRange::kFieldAddress}, Ip("10.30.0.0")));
    EXPECT_EQ(r.GetFecRange().GetAddress(), Ip("10.30.0.0"));

    ELDPRequestingFecRange q;
    EXPECT_TRUE(Edit(q, {ELDPRequestingFecRange::kFieldPeerAddress}, Ip("2001:db8::1")));
    EXPECT_EQ(q.GetPeerAddress(), Ip("2001:db8::1"));
}

TEST(LdpFecRanges, Validity)
{
    ELDPRequestingFecRange q;
    // A new object is invalid because its address is still zero; setting a real prefix is enough
    // to make it valid.
    EXPECT_FALSE(q.IsValid()) << "0.0.0.0";
    q.SetFecRange(Prefixes("10.0.0.0", 8, 1));
    EXPECT_TRUE(q.IsValid());

    ELDPAdvertisingFecRange a;
    a.SetFecRange(Prefixes("10.0.0.0", 8, 1));
    EXPECT_TRUE(a.IsValid());
    a.SetFecRange(Prefixes("0.0.0.0", 8, 1));
    EXPECT_FALSE(a.IsValid());

    ELDPIncludeIpFecRange i;
    i.SetFecRange(Prefixes("10.0.0.0", 8, 1));
    EXPECT_TRUE(i.IsValid());
    // Only an archive gives a prefix block a first length of 0 (a setter
    // holds it at 1 or more, and a step at 1 or more).
    std::string archive = Bytes(Prefixes("10.0.0.0", 24, 1));
    // The text has the first and last length side by side, and both become 0. If the pattern were
    // not found, replace would throw on npos, so a changed layout cannot slip through unnoticed.
    archive.replace(archive.find(" 24 24 "), 7, " 0 0 ");
    EmProto_EAnyIpRouteRange zero;
    Read(zero, archive);
    // Makes sure the patched length really arrived, as the invalid result below must come from the
    // 0 and nothing else.
    ASSERT_EQ(zero.GetMaskStart(), 0);
    i.SetFecRange(zero);
    EXPECT_FALSE(i.IsValid()) << "prefix length 0";
}

TEST(LdpFecRanges, ACopyHasNoParentAndAResetKeepsIt)
{
    ELDPRequestingFecRange r = RequestingFields();
    ELDPRouter router;
    r.SetParent(&router);
    EXPECT_EQ(r.GetParent(), &router);
    // The copy takes the enabled flag but not the parent, so whoever stores a copy has to attach
    // it again.
    const ELDPRequestingFecRange copy(r);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_TRUE(copy.IsEnabled());
    r.SetParent(nullptr);
    EXPECT_EQ(r.GetParent(), &router) << "null keeps the parent";
    r.Reset();
    EXPECT_EQ(r.GetParent(), &router);
    EXPECT_EQ(r.GetId(), 0u);
    // A component that is not a router clears the parent, unlike null, which leaves the earlier
    // one in place.
    r.SetParent(&kStranger);
    EXPECT_EQ(r.GetParent(), nullptr) << "no router";

    EmProto_EComponentId path;
    ELDPAdvertisingFecRange a;
    a.SetId(9);
    a.GetIDPath(path);
    // The path ends in the range's own ID, 9, and needs no parent to be built.
    EXPECT_EQ(path.ToString(), "2.9");
}
