// IS-IS unicast and multicast MAC ranges: archive forms and versions, the
// rules of each field edit, source modes, copies, parents and paths.
#include <gtest/gtest.h>

#include "isisConfigTestSupport.h"
#include "eISISMacRange.h"
#include "eISISRouter.h"

using namespace lstest;

namespace {

using isisconfigtest::Mac;
using isisconfigtest::Num;
using isisconfigtest::Path;
using isisconfigtest::ReadWhole;


// Applies one edit; returns whether it was taken and checks the archive was
// read to its end exactly when it was.
template <typename Range>
bool EditReadToEnd(Range& range, uint32_t id, const std::string& value)
{
    // A path of one element: the first word of an edit path is the field ID.
    const std::vector<uint32_t> path = {id};
    EmProto_EArchive ar = Reader(value);
    const bool taken = range.ProcessEdit(path.begin(), path.end(), ar);
    // The value must not be empty, or a refused edit would also find the archive at its end and
    // fail this check.
    EXPECT_EQ(ar.AtEnd(), taken) << id;
    return taken;
}



}  // namespace

TEST(ISISMacRangeArchive, DefaultForms)
{
    EISISUnicastMacRange u;
    // After version and component come local ID, topology ID and enabled, all 0, then VLAN 1 and
    // count 1, then step and start. Step and start share the same default address.
    EXPECT_EQ(Bytes(u), "2 " + Bytes(kComponent) + "0 0 0 1 1 " + Bytes(Mac("00:00:00:00:00:01")) +
                            Bytes(Mac("00:00:00:00:00:01")));
    EISISMulticastMacRange m;
    // The first three zeros are byte option, topology ID and local ID. Then come enabled 0, VLAN
    // 1, source mode 0 and group count 1 with its step, source count 1 with its step, the
    // group-source step, the group start and the source start.
    EXPECT_EQ(Bytes(m), "4 " + Bytes(kComponent) + "0 0 0 0 1 0 1 " + Bytes(Mac("00:00:00:00:00:01")) + "1 " +
                            Bytes(Mac("00:00:00:00:00:01")) + Bytes(Mac("00:00:00:00:00:00")) +
                            Bytes(Mac("01:00:00:00:00:00")) + Bytes(Mac("00:00:00:00:00:00")));
}

// Version 2 differs from version 1 only by the component part in front of the fields. Both must
// read to the same range.
TEST(ISISMacRangeArchive, UnicastVersions)
{
    const std::string fields = "7 300 1 20 5 " + Bytes(Mac("00:00:00:00:01:00")) + Bytes(Mac("02:00:00:00:00:09"));
    for (const std::string& archive : {"2 " + Bytes(kComponent) + fields, "1 " + fields}) {
        EISISUnicastMacRange r;
        EXPECT_TRUE(ReadWhole(r, archive));
        EXPECT_EQ(r.GetLocalId(), 7u);
        EXPECT_EQ(r.GetTopologyId(), 300u);
        EXPECT_TRUE(r.IsEnabled());
        EXPECT_EQ(r.GetVlanId(), 20u);
        EXPECT_EQ(r.GetCount(), 5u);
        EXPECT_EQ(r.GetStep(), Mac("00:00:00:00:01:00"));
        EXPECT_EQ(r.GetStart(), Mac("02:00:00:00:00:09"));
        // A range read from version 1 is written as version 2, so the component part appears
        // although the input had none.
        EXPECT_EQ(Bytes(r), "2 " + Bytes(kComponent) + fields);
    }
    EXPECT_EQ(SerializeErrorOf([] {
                  EISISUnicastMacRange r;
                  Read(r, "3 ");
              }),
              "EISISUnicastMacRange::SerializeIn");
}

// Versions 4 to 1 share the tail in common and differ in what stands before it. Fields that an
// older version lacks must keep their default of 0.
TEST(ISISMacRangeArchive, MulticastVersionsEnterWhereTheirFieldsBegin)
{
    const std::string common = "1 30 2 4 " + Bytes(Mac("00:00:00:00:00:02")) + "3 " +
                               Bytes(Mac("00:00:00:00:00:04")) + Bytes(Mac("00:00:00:00:01:00")) +
                               Bytes(Mac("01:00:5e:00:00:01")) + Bytes(Mac("02:00:00:00:00:01"));
    // Ordered from newest to oldest, so version v is at index 4 - v. Version 2 has only the local
    // ID 6 before the common part, and version 1 has nothing.
    const std::string heads[] = {"4 " + Bytes(kComponent) + "200 900 6 ", "3 200 900 6 ", "2 6 ", "1 "};
    for (uint32_t v = 4; v >= 1; --v) {
        EISISMulticastMacRange r;
        SCOPED_TRACE(v);
        EXPECT_TRUE(ReadWhole(r, heads[4 - v] + common));
        EXPECT_EQ(r.GetByteOption(), v >= 3 ? 200u : 0u);
        EXPECT_EQ(r.GetTopologyId(), v >= 3 ? 900u : 0u);
        EXPECT_EQ(r.GetLocalId(), v >= 2 ? 6u : 0u);
        EXPECT_TRUE(r.IsEnabled());
        EXPECT_EQ(r.GetVlanId(), 30u);
        EXPECT_EQ(r.GetSourceMode(), 2u);
        EXPECT_EQ(r.GetGroupCount(), 4u);
        EXPECT_EQ(r.GetGroupStep(), Mac("00:00:00:00:00:02"));
        EXPECT_EQ(r.GetSourceCount(), 3u);
        EXPECT_EQ(r.GetSourceStep(), Mac("00:00:00:00:00:04"));
        EXPECT_EQ(r.GetGroupSourceStep(), Mac("00:00:00:00:01:00"));
        EXPECT_EQ(r.GetGroupStart(), Mac("01:00:5e:00:00:01"));
        EXPECT_EQ(r.GetSourceStart(), Mac("02:00:00:00:00:01"));
        // Only version 4 supplies the whole head, so only its text can be compared with what is
        // written.
        if (v == 4) {
            EXPECT_EQ(Bytes(r), heads[0] + common);
        }
    }
    EXPECT_EQ(SerializeErrorOf([] {
                  EISISMulticastMacRange r;
                  Read(r, "5 ");
              }),
              "EISISMulticastMacRange::SerializeIn");
}

TEST(ISISMacRangeArchive, ValuesReadAreStoredAsRead)
{
    // A multicast start and a count beyond the field: the setters would
    // refuse both, the reader keeps them.
    EISISUnicastMacRange r;
    // The words are version 1, local ID 0, topology ID 70000, enabled, VLAN 5000 and count 0.
    // Edits with these values would store 65535, 4095 and 1 instead.
    Read(r, "1 0 70000 1 5000 0 " + Bytes(Mac("00:00:00:00:00:01")) + Bytes(Mac("01:00:00:00:00:01")));
    EXPECT_EQ(r.GetTopologyId(), 70000u);
    EXPECT_EQ(r.GetVlanId(), 5000u);
    EXPECT_EQ(r.GetCount(), 0u);
    EXPECT_EQ(r.GetStart(), Mac("01:00:00:00:00:01"));
}

// An edit of a known field is always taken and its value read, even when the value is limited or
// ignored. The result therefore shows only whether the ID is known, and the getters must be
// checked for the effect.
TEST(ISISMacRangeEdit, UnicastRules)
{
    EISISUnicastMacRange r;
    EXPECT_TRUE(EditReadToEnd(r, 3, Num(5000)));
    EXPECT_EQ(r.GetVlanId(), 4095u);
    // Count is held within 1 to 65535: 0 becomes 1 and 70000 becomes 65535.
    EXPECT_TRUE(EditReadToEnd(r, 6, Num(0)));
    EXPECT_EQ(r.GetCount(), 1u);
    EXPECT_TRUE(EditReadToEnd(r, 6, Num(70000)));
    EXPECT_EQ(r.GetCount(), 65535u);
    EXPECT_TRUE(EditReadToEnd(r, 2, Num(70000)));
    EXPECT_EQ(r.GetTopologyId(), 65535u);
    // The lowest bit of the first octet marks a group address. A unicast range ignores such a
    // start and keeps the one it has.
    EXPECT_TRUE(EditReadToEnd(r, 4, Bytes(Mac("01:00:5e:00:00:01"))));
    EXPECT_EQ(r.GetStart(), Mac("00:00:00:00:00:01"));
    EXPECT_TRUE(EditReadToEnd(r, 4, Bytes(Mac("02:00:00:00:00:01"))));
    EXPECT_EQ(r.GetStart(), Mac("02:00:00:00:00:01"));
    // A single address has no use for a step, so the step edit below is taken without effect. The
    // same edit works once the count is 10, which makes the order of count and step matter.
    EXPECT_TRUE(EditReadToEnd(r, 6, Num(1)));
    EXPECT_TRUE(EditReadToEnd(r, 5, Bytes(Mac("00:00:00:00:01:00"))));
    EXPECT_EQ(r.GetStep(), Mac("00:00:00:00:00:01"));
    EXPECT_TRUE(EditReadToEnd(r, 6, Num(10)));
    EXPECT_TRUE(EditReadToEnd(r, 5, Bytes(Mac("00:00:00:00:01:00"))));
    EXPECT_EQ(r.GetStep(), Mac("00:00:00:00:01:00"));
    EXPECT_FALSE(EditReadToEnd(r, 1, Num(1)));  // enabling is a command of its own
    EXPECT_FALSE(EditReadToEnd(r, 7, Num(1)));
    // With no field ID in the path there is nothing to edit; the call must return false rather
    // than read past the end of the path.
    const std::vector<uint32_t> none;
    EmProto_EArchive ar = Reader("1 ");
    EXPECT_FALSE(r.ProcessEdit(none.begin(), none.end(), ar));
}

// The source mode decides which other edits have an effect. Changing it also resets the
// group-source step, so the mode has to be edited before the values that depend on it.
TEST(ISISMacRangeEdit, MulticastSourceModes)
{
    EISISMulticastMacRange r;
    EXPECT_TRUE(EditReadToEnd(r, 3, Num(8)));
    // Mode 1 fixes one source and a group-source step of 1. A later edit of the source count to 4
    // is taken but leaves it at 1.
    EXPECT_TRUE(EditReadToEnd(r, 10, Num(1)));
    EXPECT_EQ(r.GetSourceCount(), 1u);
    EXPECT_EQ(r.GetGroupSourceStep(), Mac("00:00:00:00:00:01"));
    EXPECT_TRUE(EditReadToEnd(r, 5, Num(4)));
    EXPECT_EQ(r.GetSourceCount(), 1u);
    // Entering mode 2 clears the group-source step. From here both the source count and the steps
    // can be edited.
    EXPECT_TRUE(EditReadToEnd(r, 10, Num(2)));
    EXPECT_EQ(r.GetGroupSourceStep(), Mac("00:00:00:00:00:00"));
    EXPECT_TRUE(EditReadToEnd(r, 5, Num(4)));
    EXPECT_EQ(r.GetSourceCount(), 4u);
    EXPECT_TRUE(EditReadToEnd(r, 7, Bytes(Mac("00:00:00:00:01:00"))));
    EXPECT_EQ(r.GetGroupSourceStep(), Mac("00:00:00:00:01:00"));
    EXPECT_TRUE(EditReadToEnd(r, 6, Bytes(Mac("00:00:00:00:00:10"))));
    EXPECT_EQ(r.GetSourceStep(), Mac("00:00:00:00:00:10"));
    // The current mode again changes nothing; an unknown mode only itself.
    EXPECT_TRUE(EditReadToEnd(r, 10, Num(2)));
    EXPECT_EQ(r.GetGroupSourceStep(), Mac("00:00:00:00:01:00"));
    // Mode 7 is stored as it is, neither limited nor refused, and the step and the count of 4 from
    // mode 2 remain.
    EXPECT_TRUE(EditReadToEnd(r, 10, Num(7)));
    EXPECT_EQ(r.GetSourceMode(), 7u);
    EXPECT_EQ(r.GetGroupSourceStep(), Mac("00:00:00:00:01:00"));
    EXPECT_EQ(r.GetSourceCount(), 4u);
    // Mode 0 clears the step again, and the edit after it cannot set a new one.
    EXPECT_TRUE(EditReadToEnd(r, 10, Num(0)));
    EXPECT_EQ(r.GetGroupSourceStep(), Mac("00:00:00:00:00:00"));
    EXPECT_TRUE(EditReadToEnd(r, 7, Bytes(Mac("00:00:00:00:01:00"))));  // only in stepped mode
    EXPECT_EQ(r.GetGroupSourceStep(), Mac("00:00:00:00:00:00"));
}

TEST(ISISMacRangeEdit, MulticastAddressesCountsAndOptions)
{
    EISISMulticastMacRange r;
    EXPECT_TRUE(EditReadToEnd(r, 2, Num(5000)));
    EXPECT_EQ(r.GetVlanId(), 4095u);
    EXPECT_TRUE(EditReadToEnd(r, 4, Bytes(Mac("00:00:00:00:00:02"))));  // one group: no step
    EXPECT_EQ(r.GetGroupStep(), Mac("00:00:00:00:00:01"));
    EXPECT_TRUE(EditReadToEnd(r, 3, Num(0)));
    EXPECT_EQ(r.GetGroupCount(), 1u);
    EXPECT_TRUE(EditReadToEnd(r, 3, Num(70000)));
    EXPECT_EQ(r.GetGroupCount(), 65535u);
    // The same edit had no effect above with one group; with 65535 groups it is stored.
    EXPECT_TRUE(EditReadToEnd(r, 4, Bytes(Mac("00:00:00:00:00:02"))));
    EXPECT_EQ(r.GetGroupStep(), Mac("00:00:00:00:00:02"));
    // The rule is the reverse of the unicast one: 02 in the first octet has no group bit, so the
    // group start is left alone. The source start below must be unicast again.
    EXPECT_TRUE(EditReadToEnd(r, 8, Bytes(Mac("02:00:00:00:00:01"))));
    EXPECT_EQ(r.GetGroupStart(), Mac("01:00:00:00:00:00"));
    EXPECT_TRUE(EditReadToEnd(r, 8, Bytes(Mac("01:00:5e:00:00:05"))));
    EXPECT_EQ(r.GetGroupStart(), Mac("01:00:5e:00:00:05"));
    EXPECT_TRUE(EditReadToEnd(r, 9, Bytes(Mac("01:00:5e:00:00:05"))));
    EXPECT_EQ(r.GetSourceStart(), Mac("00:00:00:00:00:00"));
    EXPECT_TRUE(EditReadToEnd(r, 9, Bytes(Mac("02:00:00:00:00:07"))));
    EXPECT_EQ(r.GetSourceStart(), Mac("02:00:00:00:00:07"));
    // With no sources the start address is locked: the edit to :08 is taken, but :07 stays.
    EXPECT_TRUE(EditReadToEnd(r, 5, Num(0)));
    EXPECT_TRUE(EditReadToEnd(r, 9, Bytes(Mac("02:00:00:00:00:08"))));
    EXPECT_EQ(r.GetSourceStart(), Mac("02:00:00:00:00:07"));
    EXPECT_TRUE(EditReadToEnd(r, 5, Num(70000)));
    EXPECT_EQ(r.GetSourceCount(), 65535u);
    // The byte option is limited to 8 bits, so 300 becomes 255.
    EXPECT_TRUE(EditReadToEnd(r, 11, Num(300)));
    EXPECT_EQ(r.GetByteOption(), 255u);
    EXPECT_TRUE(EditReadToEnd(r, 12, Num(70000)));
    EXPECT_EQ(r.GetTopologyId(), 65535u);
    EXPECT_FALSE(EditReadToEnd(r, 13, Num(1)));
}

TEST(ISISMacRangeTree, ParentsCopiesAndPaths)
{
    EISISRouter router;
    router.SetLocalId(4);
    EISISUnicastMacRange u;
    u.SetLocalId(9);
    u.SetParent(&router);
    EXPECT_EQ(u.GetParent(), &router);
    // Null does not detach the range from its router. A component that is no router does, as the
    // SetParent call further down shows.
    u.SetParent(nullptr);
    EXPECT_EQ(u.GetParent(), &router);
    EmProto_EComponentId path;
    u.GetComponentId(path);
    EmProto_EComponentId expected;
    router.GetComponentId(expected);
    // The path is the router's own path, then 12 for the unicast range list, then the local ID.
    // Multicast ranges use 11 in the same place.
    expected.Append(12);
    expected.Append(9);
    EXPECT_EQ(path, expected);
    // A copy takes the values and the local ID but no parent, so it belongs to no router until it
    // is given one.
    EISISUnicastMacRange copy(u);
    EXPECT_EQ(copy.GetLocalId(), 9u);
    EXPECT_EQ(copy.GetParent(), nullptr);
    u.SetParent(&kComponent);
    EXPECT_EQ(u.GetParent(), nullptr);
    u.GetComponentId(path);
    // The variable still held the longer path under the router, so equality also shows that
    // GetComponentId replaces what was there.
    EXPECT_EQ(path, Path({12, 9}));

    EISISMulticastMacRange m;
    m.SetLocalId(2);
    m.SetParentRouter(&router);
    EISISMulticastMacRange assigned;
    assigned = m;
    EXPECT_EQ(assigned.GetLocalId(), 2u);
    EXPECT_EQ(assigned.GetParent(), nullptr);
    m.GetComponentId(path);
    EXPECT_EQ(path.GetId(static_cast<int>(path.GetLength()) - 2), 11u);
    EISISMulticastMacRange read;
    // The archive carries the local ID but does not bring back the parent.
    Read(read, Bytes(m));
    EXPECT_EQ(read.GetParent(), nullptr);
    EXPECT_EQ(read.GetLocalId(), 2u);

    EXPECT_TRUE(EISISUnicastMacRange::IsUnicastMacRangePath(Path({0, 1, 4, 12, 9})));
    EXPECT_FALSE(EISISUnicastMacRange::IsUnicastMacRangePath(Path({0, 1, 4, 11, 9})));
    EXPECT_TRUE(EISISMulticastMacRange::IsMulticastMacRangePath(Path({0, 1, 4, 11, 9})));
    EXPECT_FALSE(EISISMulticastMacRange::IsMulticastMacRangePath(Path({0, 1, 4, 12, 9})));
    // Both the list word and the length count: a path that stops at the list or goes on below the
    // range is not the range itself.
    EXPECT_FALSE(EISISMulticastMacRange::IsMulticastMacRangePath(Path({0, 1, 4, 11})));
    EXPECT_FALSE(EISISMulticastMacRange::IsMulticastMacRangePath(Path({0, 1, 4, 11, 9, 1})));
}

TEST(ISISMacRangeTree, SwapKeepsParents)
{
    EISISRouter router;
    EISISUnicastMacRange a;
    a.SetParentRouter(&router);
    a.SetVlanId(10);
    EISISUnicastMacRange b;
    b.SetVlanId(20);
    // The VLANs change places while each range stays under its own parent; a has a router and b
    // has none, before and after.
    a.Swap(b);
    EXPECT_EQ(a.GetVlanId(), 20u);
    EXPECT_EQ(b.GetVlanId(), 10u);
    EXPECT_EQ(a.GetParent(), &router);
    EXPECT_EQ(b.GetParent(), nullptr);
}
