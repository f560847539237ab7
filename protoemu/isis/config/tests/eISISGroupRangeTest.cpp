// Multicast group ranges: defaults per family, the setters' rules (class D
// groups, unicast sources, steps that need counts, source modes), edits,
// archive versions and paths.
#include <gtest/gtest.h>

#include "isisConfigTestSupport.h"
#include "eISISGroupRange.h"
#include "eISISRouter.h"

using namespace lstest;

namespace {

using isisconfigtest::Edit;
using isisconfigtest::ReadWhole;


// spareByte10 ... sourceStart of a range with distinct values, localId 9.
std::string CommonTail()
{
    // After two flags come VLAN 20, source mode 2, four groups with their step, three sources with
    // their step, the step of the sources per group, and the two start addresses. The local ID is
    // not in it: callers put it in front, because the oldest version has none.
    return "1 1 20 2 4 " + Bytes(Ip("0.0.1.0")) + "3 " + Bytes(Ip("0.0.0.2")) + Bytes(Ip("0.1.0.0")) +
           Bytes(Ip("225.1.1.1")) + Bytes(Ip("10.0.0.1"));
}

}  // namespace

TEST(ISISGroupRangeArchive, DefaultFormPerFamily)
{
    EISISGroupRange r;
    EXPECT_EQ(Bytes(r), "17829892 " + Bytes(kComponent) + "0 0 0 0 0 1 0 1 " + Bytes(Ip("0.0.0.1")) + "1 " +
                            Bytes(Ip("0.0.0.1")) + Bytes(Ip("0.0.0.0")) + Bytes(Ip("224.0.0.0")) +
                            Bytes(Ip("0.0.0.0")));
    // Resetting to the other family replaces the addresses and steps by IPv6 ones; the range is
    // disabled again and on VLAN 1.
    r.Reset(true);
    EXPECT_TRUE(r.IsIPv6());
    EXPECT_EQ(r.GetGroupStart(), Ip("FF03::0"));
    EXPECT_EQ(r.GetGroupStep(), Ip("0::1"));
    EXPECT_EQ(r.GetSourceStart(), Ip("0::0"));
    EXPECT_EQ(r.GetSourceStep(), Ip("0::1"));
    EXPECT_EQ(r.GetSourceGroupStep(), Ip("0::0"));
    EXPECT_FALSE(r.IsEnabled());
    EXPECT_EQ(r.GetVlanId(), 1u);
}

TEST(ISISGroupRangeArchive, VersionsAndTheirFields)
{
    // Going down from 17829892, each version loses leading fields: first the component part, then
    // the spare byte and topology ID, then the local ID. A field that is not in the archive reads
    // as 0.
    const struct {
        std::string archive;
        uint32_t spare, topology, localId;
    } cases[] = {
        {"17829892 " + Bytes(kComponent) + "7 300 9 " + CommonTail(), 7, 300, 9},
        {"17829891 7 300 9 " + CommonTail(), 7, 300, 9},
        {"17829890 9 " + CommonTail(), 0, 0, 9},
        {"17829889 " + CommonTail(), 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.substr(0, 9));
        EISISGroupRange r(true);
        EXPECT_TRUE(ReadWhole(r, c.archive));
        EXPECT_EQ(r.GetSpareByte10(), c.spare);
        EXPECT_EQ(r.GetTopologyId(), c.topology);
        EXPECT_EQ(r.GetLocalId(), c.localId);
        EXPECT_TRUE(r.IsIPv6());  // stored as read, whatever the addresses
        EXPECT_TRUE(r.IsEnabled());
        EXPECT_EQ(r.GetVlanId(), 20u);
        EXPECT_EQ(r.GetSourceMode(), 2u);
        EXPECT_EQ(r.GetGroupCount(), 4u);
        EXPECT_EQ(r.GetGroupStep(), Ip("0.0.1.0"));
        EXPECT_EQ(r.GetSourceCount(), 3u);
        EXPECT_EQ(r.GetSourceStep(), Ip("0.0.0.2"));
        EXPECT_EQ(r.GetSourceGroupStep(), Ip("0.1.0.0"));
        EXPECT_EQ(r.GetGroupStart(), Ip("225.1.1.1"));
        EXPECT_EQ(r.GetSourceStart(), Ip("10.0.0.1"));
    }
    EISISGroupRange r;
    Read(r, cases[0].archive);
    EXPECT_EQ(Bytes(r), cases[0].archive);
    // The first two lie directly above and below the accepted run of versions.
    for (const std::string& bad : {std::string("17829893 "), std::string("17829888 "), std::string("4 ")}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read(r, bad); }), "EISISGroupRange::SerializeIn") << bad;
    }
}

TEST(ISISGroupRangeEdit, AddressRules)
{
    EISISGroupRange r;
    const struct {
        const char* address;
        bool stored;
    } groups[] = {{"240.0.0.1", false}, {"223.255.255.255", false}, {"239.255.255.255", true}, {"10.0.0.1", false}};
    for (const auto& g : groups) {
        EISISGroupRange fresh;
        // The edit reports true even for an address the setter turns down: the result tells that
        // the field ID is known, not that the value was stored.
        EXPECT_TRUE(Edit(fresh, 2, Bytes(Ip(g.address))));
        EXPECT_EQ(fresh.GetGroupStart(), g.stored ? Ip(g.address) : Ip("224.0.0.0")) << g.address;
    }
    EISISGroupRange six(true);
    six.SetGroupStart(Ip("FF05::9"));
    EXPECT_EQ(six.GetGroupStart(), Ip("FF05::9"));
    // A refused unicast address leaves the group set before, not the default of the family.
    six.SetGroupStart(Ip("2001::1"));
    EXPECT_EQ(six.GetGroupStart(), Ip("FF05::9"));

    // The source rule is the reverse of the group rule: a multicast address is turned down.
    r.SetSourceStart(Ip("225.0.0.1"));
    EXPECT_EQ(r.GetSourceStart(), Ip("0.0.0.0"));
    r.SetSourceStart(Ip("10.0.0.1"));
    EXPECT_EQ(r.GetSourceStart(), Ip("10.0.0.1"));
    EXPECT_TRUE(Edit(r, 5, "0 "));
    EXPECT_EQ(r.GetSourceCount(), 0u);
    r.SetSourceStart(Ip("10.0.0.2"));
    EXPECT_EQ(r.GetSourceStart(), Ip("10.0.0.1"));

    // The group count is still 1, and a step is taken only when there is more than one group. The
    // same call works once the count is 2.
    r.SetGroupStep(Ip("0.0.0.4"));
    EXPECT_EQ(r.GetGroupStep(), Ip("0.0.0.1"));
    r.SetGroupCount(2);
    r.SetGroupStep(Ip("0.0.0.4"));
    EXPECT_EQ(r.GetGroupStep(), Ip("0.0.0.4"));

    // The source step depends on the source count in the same way: the count was set to 0 above,
    // and the step is accepted after it is raised to 2.
    r.SetSourceStep(Ip("0.0.0.8"));
    EXPECT_EQ(r.GetSourceStep(), Ip("0.0.0.1"));
    r.SetSourceCount(2);
    r.SetSourceStep(Ip("0.0.0.8"));
    EXPECT_EQ(r.GetSourceStep(), Ip("0.0.0.8"));
}

TEST(ISISGroupRangeEdit, SourceModes)
{
    EISISGroupRange r;
    r.SetGroupCount(3);
    r.SetSourceGroupStep(Ip("0.0.1.0"));  // only in mode 2
    EXPECT_EQ(r.GetSourceGroupStep(), Ip("0.0.0.0"));
    r.SetSourceCount(4);
    // Mode 1 brings the source count from 4 down to 1 and sets the step per group to 0.0.0.1.
    EXPECT_TRUE(Edit(r, 9, "1 "));
    EXPECT_EQ(r.GetSourceCount(), 1u);
    EXPECT_EQ(r.GetSourceGroupStep(), Ip("0.0.0.1"));
    // While mode 1 holds, the count cannot leave 1, which in turn keeps the source step from being
    // set.
    r.SetSourceCount(5);
    EXPECT_EQ(r.GetSourceCount(), 1u);
    r.SetSourceStep(Ip("0.0.0.9"));
    EXPECT_EQ(r.GetSourceStep(), Ip("0.0.0.1"));
    r.SetSourceMode(1);
    EXPECT_EQ(r.GetSourceGroupStep(), Ip("0.0.0.1"));
    // Entering mode 2 keeps the step that mode 1 left; from here on it can be edited.
    r.SetSourceMode(2);
    EXPECT_EQ(r.GetSourceGroupStep(), Ip("0.0.0.1"));
    r.SetSourceGroupStep(Ip("0.0.1.0"));
    EXPECT_EQ(r.GetSourceGroupStep(), Ip("0.0.1.0"));
    // Mode 0 clears the step per group, so a value set in mode 2 does not survive the change.
    r.SetSourceMode(0);
    EXPECT_EQ(r.GetSourceGroupStep(), Ip("0.0.0.0"));

    EISISGroupRange six(true);
    six.SetSourceMode(1);
    EXPECT_EQ(six.GetSourceGroupStep(), Ip("0::1"));
    six.SetSourceMode(0);
    EXPECT_EQ(six.GetSourceGroupStep(), Ip("0::0"));
}

TEST(ISISGroupRangeEdit, ClampsAndUnknownIds)
{
    // The getter is a member pointer, so one table covers several fields. Values are clamped and
    // not wrapped: 5000 becomes VLAN 4095 and 70000 becomes 0xFFFF. A group count of 0 is raised
    // to 1, unlike the source count, which may be 0.
    const struct {
        uint32_t id, value, stored;
        uint32_t (EISISGroupRange::*get)() const;
    } cases[] = {
        {1, 5000, 4095, &EISISGroupRange::GetVlanId},          {1, 4095, 4095, &EISISGroupRange::GetVlanId},
        {3, 0, 1, &EISISGroupRange::GetGroupCount},            {3, 70000, 0xFFFF, &EISISGroupRange::GetGroupCount},
        {5, 70000, 0xFFFF, &EISISGroupRange::GetSourceCount},  {10, 300, 255, &EISISGroupRange::GetSpareByte10},
        {11, 70000, 0xFFFF, &EISISGroupRange::GetTopologyId},  {11, 1234, 1234, &EISISGroupRange::GetTopologyId},
    };
    for (const auto& c : cases) {
        EISISGroupRange r;
        EXPECT_TRUE(Edit(r, c.id, std::to_string(c.value) + " "));
        EXPECT_EQ((r.*c.get)(), c.stored) << c.id << " " << c.value;
    }
    EISISGroupRange r;
    // 12 is one past the highest ID edited in this table, 11. An unknown ID gives false and leaves
    // the value in the archive.
    for (uint32_t id : {0u, 12u, 99u}) {
        EmProto_EArchive ar = Reader("7 ");
        const EmProto_eHal::FieldPath path{id};
        EXPECT_FALSE(r.ProcessEdit(path.begin(), path.end(), ar)) << id;
        EXPECT_FALSE(ar.AtEnd());
    }
    const EmProto_eHal::FieldPath none;
    EmProto_EArchive ar = Reader("7 ");
    EXPECT_FALSE(r.ProcessEdit(none.begin(), none.end(), ar));
    // The same range went through all the refused edits and still equals a new one.
    EXPECT_EQ(Bytes(r), Bytes(EISISGroupRange()));
}

TEST(ISISGroupRangeTree, RouterReferenceAndPaths)
{
    EISISRouter router;
    router.SetLocalId(3);
    EISISGroupRange held;
    held.SetParent(&router);
    held.SetLocalId(4);
    held.SetParent(nullptr);  // a null parent keeps the router
    EXPECT_EQ(held.GetRouter(), &router);

    EmProto_EComponentId routerPath;
    router.GetComponentId(routerPath);
    EmProto_EComponentId path;
    // The path is the router's own, then 33 for an IPv4 range, then the local ID. An IPv6 range
    // uses 34 instead.
    held.GetIDPath(path);
    EmProto_EComponentId expected = routerPath;
    expected.Append(33);
    expected.Append(4);
    EXPECT_EQ(path, expected);

    EISISGroupRange six(true);
    six.SetRouter(&router);
    six.SetLocalId(2);
    six.GetIDPath(path);
    expected = routerPath;
    expected.Append(34);
    expected.Append(2);
    EXPECT_EQ(path, expected);
    // Setting a null router does detach the range, unlike a null parent. Its path is then empty,
    // and what `path` held before is gone.
    six.SetRouter(nullptr);
    six.GetIDPath(path);
    EXPECT_EQ(path.GetLength(), 0u);

    EISISGroupRange source(true);
    source.SetLocalId(8);
    source.SetTopologyId(77);
    // Assignment takes local ID and family and drops the router the target had, so the range must
    // be attached again afterwards.
    held = source;
    EXPECT_EQ(held.GetRouter(), nullptr);
    EXPECT_EQ(held.GetLocalId(), 8u);
    EXPECT_TRUE(held.IsIPv6());

    EISISGroupRange a, b;
    a.SetRouter(&router);
    b.SetRouter(&router);
    b.SetLocalId(5);
    // Both ranges start with the router. After the swap the one it was called on has none, while
    // the argument still has it.
    a.Swap(b);
    EXPECT_EQ(a.GetRouter(), nullptr);
    EXPECT_EQ(b.GetRouter(), &router);
    EXPECT_EQ(a.GetLocalId(), 5u);
    EISISGroupRange copy(b);
    EXPECT_EQ(copy.GetRouter(), nullptr);
    // A parent that is not a router clears the reference, where a null parent keeps it.
    b.SetParent(&kComponent);
    EXPECT_EQ(b.GetRouter(), nullptr);

}

TEST(ISISGroupRangeTree, Recognisers)
{
    // The fourth ID picks the family, and the path must be five IDs long: the same start with four
    // or six is refused for both families.
    const struct {
        std::vector<uint32_t> ids;
        bool ipv4, ipv6;
    } cases[] = {
        {{0, 1, 3, 33, 4}, true, false}, {{0, 1, 3, 34, 4}, false, true}, {{0, 1, 3, 34}, false, false},
        {{0, 1, 3, 33, 4, 1}, false, false}, {{0, 1, 3, 43, 4}, false, false},
    };
    for (const auto& c : cases) {
        EmProto_EComponentId p;
        p.Assign(c.ids);
        EXPECT_EQ(EISISGroupRange::IsIPv4GroupRangePath(p), c.ipv4) << p.GetLength();
        EXPECT_EQ(EISISGroupRange::IsIPv6GroupRangePath(p), c.ipv6) << p.GetLength();
    }
}
