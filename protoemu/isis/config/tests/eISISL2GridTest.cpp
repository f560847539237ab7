// Layer-2 grids and their items: default forms and every archive version,
// the clamped views and node system IDs, edits, per-node MAC and group
// ranges, parents after copies, and paths.
#include <gtest/gtest.h>

#include "isisConfigTestSupport.h"
#include "eISISL2Grid.h"
#include "eISISRouter.h"

using namespace lstest;
using namespace isisconfigtest;

namespace {

// rows, columns and the rest of group 8 of a grid with distinct values.
std::string Group8(const std::string& lists)
{
    return lists + "9 10 0 12 13 300 0 0 2 3 " + Bytes(EIsisRouterId(1, 2)) + Bytes(EIsisRouterId(0, 5)) +
           "20 4 6 11 1 ";
}

}  // namespace

TEST(ISISL2GridArchive, DefaultForm)
{
    EISISL2Grid g;
    EXPECT_EQ(Bytes(g), "7 " + Bytes(kComponent) + kEmptyMap + "0 " + kEmptyMap + Bytes(std::string()) + "0 " +
                            kEmptyMap + Bytes(Ip("0.0.0.0")) + kEmptyMap + kEmptyMap + kEmptyMap + kEmptyMap +
                            "65535 0 2 1 1 1 0 0 0 0 1 0 0 1 0 1 10 3 3 0 0 ");
    EXPECT_EQ(g.GetNodeSystemId(1, 1), EIsisRouterId(0, 0));
    EXPECT_EQ(g.GetNodeSystemId(2, 3), EIsisRouterId(0, 5));
    EXPECT_EQ(g.GetNodeSystemId(3, 3), EIsisRouterId(0, 8));
    EXPECT_EQ(g.GetNodeSystemId(0, 0), EIsisRouterId(0, 0));
}

TEST(ISISL2GridArchive, EachVersionAddsItsGroupInFront)
{
    EISISL2Grid source;
    source.AddUnicastMacRange(EISISL2GridUnicastMACRange());
    source.AddTopologyRange(EISISL2TopologyRangesPerNetworkRange());
    source.AddInterestedVlanRange(EISISL2InterestedVLANRangesPerNetworkRange());
    source.AddOutsideLink(EISISL2GridOutsideLinks());
    const std::string unicast = Bytes(source.GetUnicastMacRanges());
    const std::string topologies = Bytes(source.GetTopologyRanges());
    const std::string vlans = Bytes(source.GetInterestedVlanRanges());
    const std::string links = Bytes(source.GetOutsideLinks());
    const std::string tail = Group8(kEmptyMap + kEmptyMap + kEmptyMap + links);
    const std::string v2 = Bytes(Ip("10.0.0.9")) + tail;
    const std::string v3 = vlans + v2;
    const std::string v4 = Bytes(std::string("tor")) + "1 " + v3;
    const std::string v5 = "1 " + topologies + v4;
    const std::string v6 = unicast + v5;
    const struct {
        std::string archive;
        unsigned version;
    } cases[] = {
        {"7 " + Bytes(kComponent) + v6, 7}, {"6 " + v6, 6}, {"5 " + v5, 5}, {"4 " + v4, 4},
        {"3 " + v3, 3},                     {"2 " + v2, 2}, {"1 " + tail, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EISISL2Grid g;
        EXPECT_TRUE(ReadWhole(g, c.archive));
        EXPECT_EQ(g.GetUnicastMacRanges().Size(), c.version >= 6 ? 1u : 0u);
        EXPECT_EQ(g.GetSpareFlag23(), c.version >= 5);
        EXPECT_EQ(g.GetTopologyRanges().Size(), c.version >= 5 ? 1u : 0u);
        EXPECT_EQ(g.GetHostNamePrefix(), c.version >= 4 ? "tor" : "");
        EXPECT_EQ(g.IsHostNameEnabled(), c.version >= 4);
        EXPECT_EQ(g.GetInterestedVlanRanges().Size(), c.version >= 3 ? 1u : 0u);
        EXPECT_EQ(g.GetCapabilityRouterId(), Ip(c.version >= 2 ? "10.0.0.9" : "0.0.0.0"));
        EXPECT_EQ(g.GetOutsideLinks().Size(), 1u);
        EXPECT_EQ(g.FindOutsideLink(1)->GetGrid(), &g);
        EXPECT_EQ(g.GetSpareWord9(), 9u);
        EXPECT_EQ(g.GetSpareWord11(), 1u);  // archived 0, clamped into 1..10
        EXPECT_EQ(g.GetSpareWord14(), 300u);
        EXPECT_EQ(g.GetConnectedRow(), 2u);
        EXPECT_EQ(g.GetConnectedColumn(), 3u);
        EXPECT_EQ(g.GetStartSystemId(), EIsisRouterId(1, 2));
        EXPECT_EQ(g.GetMetric(), 20u);
        EXPECT_EQ(g.GetRows(), 4u);
        EXPECT_EQ(g.GetColumns(), 6u);
        EXPECT_EQ(g.GetLocalId(), 11u);
        EXPECT_TRUE(g.IsEnabled());
        EXPECT_EQ(g.GetNodeSystemId(2, 1), EIsisRouterId(1, 2 + 6 * 5));
        if (c.version >= 5) {
            EXPECT_EQ(g.FindTopologyRange(1)->GetGrid(), &g);
        }
        if (c.version >= 3) {
            EXPECT_EQ(g.FindInterestedVlanRange(1)->GetTopologyRange(), nullptr);
        }
    }
    EISISL2Grid g;
    Read(g, cases[0].archive);
    std::string written = cases[0].archive;
    const std::string words = "9 10 0 12 ";
    written.replace(written.find(words), words.size(), "9 10 1 12 ");
    EXPECT_EQ(Bytes(g), written);
    for (const std::string& bad : {std::string("8 "), std::string("0 "), std::string("-1 ")}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read(g, bad); }), "EISISL2Grid::SerializeIn") << bad;
    }
}

TEST(ISISL2GridViews, ClampedRowsColumnsAndNodes)
{
    const struct {
        uint32_t rows, columns, readRows, readColumns;
    } sizes[] = {
        {0, 3, 1, 3},     {200000, 3, 100000, 1}, {50000, 3, 50000, 2},
        {99999, 5, 99999, 1}, {3, 0, 3, 1},       {100000, 1, 100000, 1},
    };
    for (const auto& s : sizes) {
        EISISL2Grid g;
        g.SetRows(s.rows);
        g.SetColumns(s.columns);
        EXPECT_EQ(g.GetRows(), s.readRows) << s.rows;
        EXPECT_EQ(g.GetColumns(), s.readColumns) << s.rows << "x" << s.columns;
    }
    EISISL2Grid g;
    EXPECT_EQ(g.GetConnectedRow(), 1u);
    g.SetConnectedRow(7);
    EXPECT_EQ(g.GetConnectedRow(), 3u);
    g.SetConnectedColumn(2);
    EXPECT_EQ(g.GetConnectedColumn(), 2u);
    g.SetSystemIdStep(EIsisRouterId(0, 0));
    EXPECT_EQ(g.GetNodeSystemId(1, 3), EIsisRouterId(0, 2));
    g.SetSystemIdStep(EIsisRouterId(0, 0x8000));
    g.SetStartSystemId(EIsisRouterId(0, 0x8000));
    EXPECT_EQ(g.GetNodeSystemId(1, 2), EIsisRouterId(1, 0));
    g.SetMetric(100);
    EXPECT_EQ(g.GetMetric(), 63u);
}

TEST(ISISL2GridEdit, FieldsAndClamps)
{
    const struct {
        uint32_t id, value, stored;
        uint32_t (EISISL2Grid::*get)() const;
    } cases[] = {
        {1, 5, 5, &EISISL2Grid::GetRows},
        {2, 7, 7, &EISISL2Grid::GetColumns},
        {5, 2, 2, &EISISL2Grid::GetConnectedRow},
        {6, 2, 2, &EISISL2Grid::GetConnectedColumn},
        {7, 30, 30, &EISISL2Grid::GetMetric},
        {9, 70000, 0xFFFF, &EISISL2Grid::GetSpareWord9},
        {10, 70000, 0xFFFF, &EISISL2Grid::GetSpareWord10},
        {11, 0, 1, &EISISL2Grid::GetSpareWord11},
        {11, 25, 10, &EISISL2Grid::GetSpareWord11},
        {12, 70000, 0xFFFF, &EISISL2Grid::GetSpareWord12},
        {13, 4, 4, &EISISL2Grid::GetSpareWord13},
        {14, 300, 255, &EISISL2Grid::GetSpareWord14},
    };
    for (const auto& c : cases) {
        EISISL2Grid g;
        EXPECT_TRUE(Edit(g, c.id, std::to_string(c.value) + " "));
        EXPECT_EQ((g.*c.get)(), c.stored) << c.id << " " << c.value;
    }
    EISISL2Grid g;
    EXPECT_TRUE(Edit(g, 3, Bytes(EIsisRouterId(7, 1))));
    EXPECT_EQ(g.GetStartSystemId(), EIsisRouterId(7, 1));
    EXPECT_TRUE(Edit(g, 4, Bytes(EIsisRouterId(0, 16))));
    EXPECT_EQ(g.GetSystemIdStep(), EIsisRouterId(0, 16));
    EXPECT_TRUE(Edit(g, 8, Bytes(Ip("192.0.2.1"))));
    EXPECT_EQ(g.GetCapabilityRouterId(), Ip("192.0.2.1"));
    EXPECT_TRUE(Edit(g, 21, "1 "));
    EXPECT_TRUE(g.IsHostNameEnabled());
    EXPECT_TRUE(Edit(g, 22, Bytes(std::string(300, 'h'))));
    EXPECT_EQ(g.GetHostNamePrefix(), std::string(255, 'h'));
    EXPECT_TRUE(Edit(g, 22, Bytes(std::string(255, 'k'))));
    EXPECT_EQ(g.GetHostNamePrefix(), std::string(255, 'k'));
    EXPECT_TRUE(Edit(g, 23, "1 "));
    EXPECT_TRUE(g.GetSpareFlag23());
    EXPECT_TRUE(g.ClearSpareFlag23());
    EXPECT_FALSE(g.GetSpareFlag23());

    EmProto_EIPAddress unset;
    unset.SetFamily(0);
    g.SetCapabilityRouterId(unset);
    EXPECT_TRUE(g.GetCapabilityRouterId().IsIPv4());

    for (uint32_t id : {0u, 15u, 20u, 24u}) {
        EmProto_EArchive ar = Reader("1 ");
        const EmProto_eHal::FieldPath path{id};
        EXPECT_FALSE(g.ProcessEdit(path.begin(), path.end(), ar)) << id;
        EXPECT_FALSE(ar.AtEnd());
    }
}

TEST(ISISL2GridTree, ParentsAfterCopiesAndPaths)
{
    EISISRouter router;
    router.SetLocalId(2);
    EISISL2Grid source;
    source.AddUnicastMacRange(EISISL2GridUnicastMACRange());
    source.AddMulticastMacRange(EISISL2GridMulticastMACRange());
    source.AddIPv4GroupRange(EISISL2GridMulticastIPGroupRange());
    source.AddIPv6GroupRange(EISISL2GridMulticastIPGroupRange(true));
    source.AddOutsideLink(EISISL2GridOutsideLinks());
    source.AddTopologyRange(EISISL2TopologyRangesPerNetworkRange());
    source.AddInterestedVlanRange(EISISL2InterestedVLANRangesPerNetworkRange());

    EISISL2Grid held;
    held.SetParent(&router);
    held.SetLocalId(5);
    held = source;
    held.SetParent(nullptr);  // keeps the router
    EXPECT_EQ(held.GetRouter(), &router);
    EXPECT_EQ(held.GetLocalId(), 0u);
    held.SetLocalId(5);
    EXPECT_EQ(held.FindUnicastMacRange(1)->GetGrid(), &held);
    EXPECT_EQ(held.FindMulticastMacRange(1)->GetGrid(), &held);
    EXPECT_EQ(held.FindIPv4GroupRange(1)->GetGrid(), &held);
    EXPECT_EQ(held.FindIPv6GroupRange(1)->GetGrid(), &held);
    EXPECT_EQ(held.FindOutsideLink(1)->GetGrid(), &held);
    EXPECT_EQ(held.FindTopologyRange(1)->GetGrid(), &held);
    EXPECT_EQ(held.FindInterestedVlanRange(1)->GetTopologyRange(), nullptr);

    EISISL2Grid copy(held);
    EXPECT_EQ(copy.GetRouter(), nullptr);
    EXPECT_EQ(copy.FindOutsideLink(1)->GetGrid(), &copy);
    EISISL2Grid other;
    other.Swap(held);
    EXPECT_EQ(other.FindTopologyRange(1)->GetGrid(), &other);
    EXPECT_EQ(held.GetTopologyRanges().Size(), 0u);
    EXPECT_EQ(held.GetRouter(), &router);
    EXPECT_EQ(other.GetRouter(), nullptr);
    held.Swap(other);

    EmProto_EComponentId base;
    router.GetComponentId(base);
    EmProto_EComponentId path, expected = base;
    held.GetIDPath(path);
    expected.Append(43);
    expected.Append(5);
    EXPECT_EQ(path, expected);
    const struct {
        uint32_t list;
        void (*path)(const EISISL2Grid&, EmProto_EComponentId&);
    } items[] = {
        {15, [](const EISISL2Grid& g, EmProto_EComponentId& p) { g.FindUnicastMacRange(1)->GetIDPath(p); }},
        {16, [](const EISISL2Grid& g, EmProto_EComponentId& p) { g.FindMulticastMacRange(1)->GetIDPath(p); }},
        {17, [](const EISISL2Grid& g, EmProto_EComponentId& p) { g.FindIPv4GroupRange(1)->GetIDPath(p); }},
        {18, [](const EISISL2Grid& g, EmProto_EComponentId& p) { g.FindIPv6GroupRange(1)->GetIDPath(p); }},
        {19, [](const EISISL2Grid& g, EmProto_EComponentId& p) { g.FindOutsideLink(1)->GetIDPath(p); }},
        {24, [](const EISISL2Grid& g, EmProto_EComponentId& p) { g.FindTopologyRange(1)->GetIDPath(p); }},
    };
    for (const auto& item : items) {
        item.path(held, path);
        EmProto_EComponentId want = expected;
        want.Append(item.list);
        want.Append(1);
        EXPECT_EQ(path, want) << item.list;
    }
    EmProto_EComponentId vlanPath;
    held.FindInterestedVlanRange(1)->GetIDPath(vlanPath);
    EXPECT_EQ(vlanPath.GetLength(), 0u);

    EXPECT_TRUE(held.EraseOutsideLink(1));
    EXPECT_FALSE(held.EraseOutsideLink(1));
    EISISL2GridOutsideLinks link;
    link.SetRow(2);
    EXPECT_TRUE(held.ModifyUnicastMacRange(1, EISISL2GridUnicastMACRange()));
    EXPECT_FALSE(held.ModifyOutsideLink(1, link));
    EXPECT_EQ(held.FindUnicastMacRange(1)->GetLocalId(), 1u);
}

TEST(ISISL2GridTree, Recognisers)
{
    using U = EISISL2GridUnicastMACRange;
    using M = EISISL2GridMulticastMACRange;
    using G = EISISL2GridMulticastIPGroupRange;
    using L = EISISL2GridOutsideLinks;
    const struct {
        std::vector<uint32_t> ids;
        uint32_t grid, unicast, multicast, group, link;
    } cases[] = {
        {{0, 1, 2, 43, 5}, 5, 0, 0, 0, 0},
        {{0, 1, 2, 43, 5, 15, 3}, 0, 3, 0, 0, 0},
        {{0, 1, 2, 43, 5, 16, 3}, 0, 0, 3, 0, 0},
        {{0, 1, 2, 43, 5, 17, 3}, 0, 0, 0, 3, 0},
        {{0, 1, 2, 43, 5, 18, 3}, 0, 0, 0, 3, 0},
        {{0, 1, 2, 43, 5, 19, 3}, 0, 0, 0, 0, 3},
        // An interface's SRv6 adjacency SID shares code 19 in the sixth
        // place; the fourth place tells them apart.
        {{0, 1, 2, 1, 4, 19, 3}, 0, 0, 0, 0, 0},
        {{0, 1, 2, 44, 5}, 0, 0, 0, 0, 0},
        {{0, 1, 2, 43, 5, 15}, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const EmProto_EComponentId p = Path(c.ids);
        SCOPED_TRACE(::testing::PrintToString(c.ids));
        EXPECT_EQ(EISISL2Grid::GetGridIdFromPath(p), c.grid);
        EXPECT_EQ(U::GetUnicastMACRangeIdFromPath(p), c.unicast);
        EXPECT_EQ(M::GetMulticastMACRangeIdFromPath(p), c.multicast);
        EXPECT_EQ(G::GetGroupRangeIdFromPath(p), c.group);
        EXPECT_EQ(L::GetOutsideLinkIdFromPath(p), c.link);
    }
    EXPECT_TRUE(G::IsIPv4GroupRangePath(Path({0, 1, 2, 43, 5, 17, 3})));
    EXPECT_FALSE(G::IsIPv4GroupRangePath(Path({0, 1, 2, 43, 5, 18, 3})));
    EXPECT_TRUE(G::IsIPv6GroupRangePath(Path({0, 1, 2, 43, 5, 18, 3})));
}

TEST(ISISL2GridItems, DefaultFormsAndVersions)
{
    const std::string head = "3 " + Bytes(kComponent);
    EXPECT_EQ(Bytes(EISISL2GridOutsideLinks()), head + "0 1 1 " + Bytes(EIsisRouterId()));
    EXPECT_EQ(Bytes(EISISL2GridUnicastMACRange()),
              head + "0 " + Bytes(EISISUnicastMacRange()) + Bytes(Mac("00:00:00:00:01:00")));
    EXPECT_EQ(Bytes(EISISL2GridMulticastMACRange()), head + "0 " + Bytes(EISISMulticastMacRange()) +
                                                          Bytes(Mac("00:00:00:00:01:00")) +
                                                          Bytes(Mac("00:00:00:00:01:00")));
    EXPECT_EQ(Bytes(EISISL2GridMulticastIPGroupRange()),
              head + "0 0 " + Bytes(EISISGroupRange()) + Bytes(Ip("0.0.1.0")) + Bytes(Ip("0.0.1.0")));
    EXPECT_EQ(Bytes(EISISL2GridMulticastIPGroupRange(true)),
              head + "0 1 " + Bytes(EISISGroupRange(true)) + Bytes(Ip("00::10")) + Bytes(Ip("00::10")));

    const std::string linkTail = "9 4 " + Bytes(EIsisRouterId(3, 4));
    const struct {
        std::string archive;
        uint32_t localId;
    } links[] = {{head + "6 " + linkTail, 6}, {"2 6 " + linkTail, 6}, {"1 " + linkTail, 0}};
    for (const auto& c : links) {
        EISISL2GridOutsideLinks l;
        EXPECT_TRUE(ReadWhole(l, c.archive));
        EXPECT_EQ(l.GetLocalId(), c.localId);
        EXPECT_EQ(l.GetRow(), 9u);
        EXPECT_EQ(l.GetNeighborSystemId(), EIsisRouterId(3, 4));
    }
    EISISL2GridMulticastIPGroupRange six(true);
    six.SetLocalId(4);
    EISISL2GridMulticastIPGroupRange read;
    Read(read, Bytes(six));
    EXPECT_TRUE(read.IsIPv6());
    EXPECT_TRUE(read.GetRange().IsIPv6());
    EXPECT_EQ(read.GetNodeGroupStep(), Ip("00::10"));
    EXPECT_EQ(read.GetLocalId(), 4u);

    const struct {
        std::string function;
        void (*read)(const std::string&);
    } readers[] = {
        {"EISISL2GridOutsideLinks::SerializeIn",
         [](const std::string& a) {
             EISISL2GridOutsideLinks x;
             Read(x, a);
         }},
        {"EISISL2GridUnicastMACRange::SerializeIn",
         [](const std::string& a) {
             EISISL2GridUnicastMACRange x;
             Read(x, a);
         }},
        {"EISISL2GridMulticastMACRange::SerializeIn",
         [](const std::string& a) {
             EISISL2GridMulticastMACRange x;
             Read(x, a);
         }},
        {"EISISL2GridMulticastIPGroupRange::SerializeIn",
         [](const std::string& a) {
             EISISL2GridMulticastIPGroupRange x;
             Read(x, a);
         }},
    };
    for (const auto& r : readers) {
        EXPECT_EQ(SerializeErrorOf([&] { r.read("4 "); }), r.function);
        EXPECT_EQ(SerializeErrorOf([&] { r.read("0 "); }), r.function);
    }
}

TEST(ISISL2GridItems, EditsAndOutsideLinkClamps)
{
    EISISL2GridUnicastMACRange u;
    EXPECT_FALSE(Edit(u, 7, Bytes(Mac("00:00:00:00:00:02"))));
    EXPECT_TRUE(Edit(u, 4, Bytes(Mac("00:00:00:00:00:09"))));
    EXPECT_EQ(u.GetRange().GetStep(), Mac("00:00:00:00:00:01"));
    EXPECT_TRUE(Edit(u, 3, "0 "));
    EXPECT_EQ(u.GetRange().GetCount(), 1u);
    EXPECT_TRUE(Edit(u, 3, "5 "));
    EXPECT_TRUE(Edit(u, 4, Bytes(Mac("00:00:00:00:00:09"))));
    EXPECT_EQ(u.GetRange().GetStep(), Mac("00:00:00:00:00:09"));
    EXPECT_TRUE(Edit(u, 1, "1 "));
    EXPECT_TRUE(u.GetRange().IsEnabled());
    EXPECT_TRUE(Edit(u, 2, "5000 "));
    EXPECT_EQ(u.GetRange().GetVlanId(), 4095u);
    EXPECT_TRUE(Edit(u, 5, Bytes(Mac("01:00:00:00:00:01"))));
    EXPECT_EQ(u.GetRange().GetStart(), Mac("00:00:00:00:00:01"));
    EXPECT_TRUE(Edit(u, 6, Bytes(Mac("01:00:00:00:00:00"))));
    EXPECT_EQ(u.GetNodeMacStep(), Mac("01:00:00:00:00:00"));

    EISISL2GridMulticastMACRange m;
    EXPECT_TRUE(Edit(m, 8, Bytes(Mac("01:00:5E:00:00:07"))));
    EXPECT_EQ(m.GetRange().GetGroupStart(), Mac("01:00:5E:00:00:07"));
    EXPECT_TRUE(Edit(m, 11, Bytes(Mac("00:00:00:00:00:10"))));
    EXPECT_EQ(m.GetNodeGroupMacStep(), Mac("00:00:00:00:00:10"));
    EXPECT_TRUE(Edit(m, 12, Bytes(Mac("00:00:00:00:00:20"))));
    EXPECT_EQ(m.GetNodeSourceMacStep(), Mac("00:00:00:00:00:20"));
    EXPECT_TRUE(Edit(m, 10, "1 "));
    EXPECT_EQ(m.GetRange().GetSourceMode(), 1u);
    EXPECT_FALSE(Edit(m, 13, "1 "));

    EISISL2GridMulticastIPGroupRange g;
    EXPECT_TRUE(Edit(g, 8, Bytes(Ip("240.0.0.1"))));
    EXPECT_EQ(g.GetRange().GetGroupStart(), Ip("224.0.0.0"));
    EXPECT_TRUE(Edit(g, 8, Bytes(Ip("225.0.0.1"))));
    EXPECT_EQ(g.GetRange().GetGroupStart(), Ip("225.0.0.1"));
    EXPECT_TRUE(Edit(g, 9, Bytes(Ip("10.1.0.1"))));
    EXPECT_EQ(g.GetRange().GetSourceStart(), Ip("10.1.0.1"));
    EXPECT_TRUE(Edit(g, 11, Bytes(Ip("0.0.2.0"))));
    EXPECT_EQ(g.GetNodeGroupStep(), Ip("0.0.2.0"));
    EXPECT_TRUE(Edit(g, 1, "1 "));
    EXPECT_TRUE(g.GetRange().IsEnabled());
    EXPECT_FALSE(Edit(g, 13, "1 "));

    EISISL2GridOutsideLinks l;
    EXPECT_TRUE(Edit(l, 1, "9 "));
    EXPECT_TRUE(Edit(l, 2, "0 "));
    EXPECT_TRUE(Edit(l, 3, Bytes(EIsisRouterId(0, 77))));
    EXPECT_FALSE(Edit(l, 4, "1 "));
    EXPECT_EQ(l.GetRow(), 9u);
    EXPECT_EQ(l.GetColumn(), 1u);
    EISISL2Grid grid;
    grid.AddOutsideLink(l);
    EXPECT_EQ(grid.FindOutsideLink(1)->GetRow(), 3u);
    EXPECT_EQ(grid.FindOutsideLink(1)->GetNeighborSystemId(), EIsisRouterId(0, 77));
    l.Reset();
    EXPECT_EQ(l.GetRow(), 1u);

    // An IPv6 element assigned over an IPv4 one takes its family and code.
    EISISL2GridMulticastIPGroupRange four;
    four.Assign(EISISL2GridMulticastIPGroupRange(true));
    EXPECT_TRUE(four.IsIPv6());
    grid.AddIPv4GroupRange(four);
    EmProto_EComponentId path;
    grid.FindIPv4GroupRange(1)->GetIDPath(path);
    EXPECT_EQ(path, Path({18, 1}));  // the grid itself has no router, so no path
}

TEST(ISISL2GridItems, PerNodeRanges)
{
    EISISL2GridUnicastMACRange u;
    EISISUnicastMacRange node;
    u.GetNodeRange(0, node);
    EXPECT_EQ(node.GetStart(), Mac("00:00:00:00:00:01"));
    u.GetNodeRange(3, node);
    EXPECT_EQ(node.GetStart(), Mac("00:00:00:00:03:01"));
    // A step that would turn the start into a group address is not taken.
    u.SetNodeMacStep(Mac("01:00:00:00:00:00"));
    u.GetNodeRange(1, node);
    EXPECT_EQ(node.GetStart(), Mac("00:00:00:00:00:01"));
    u.GetNodeRange(2, node);
    EXPECT_EQ(node.GetStart(), Mac("02:00:00:00:00:01"));

    EISISL2GridMulticastMACRange m;
    m.GetRange().SetGroupStart(Mac("01:00:5E:00:00:01"));
    m.GetRange().SetSourceStart(Mac("00:00:00:00:00:05"));
    EISISMulticastMacRange mnode;
    m.GetNodeRange(2, mnode);
    EXPECT_EQ(mnode.GetGroupStart(), Mac("01:00:5E:00:02:01"));
    EXPECT_EQ(mnode.GetSourceStart(), Mac("00:00:00:00:02:05"));

    EISISL2GridMulticastIPGroupRange g;
    g.GetRange().SetGroupStart(Ip("225.0.0.1"));
    g.GetRange().SetSourceStart(Ip("10.0.0.1"));
    EISISGroupRange gnode;
    g.GetNodeRange(2, gnode);
    EXPECT_EQ(gnode.GetGroupStart(), Ip("225.0.2.1"));
    EXPECT_EQ(gnode.GetSourceStart(), Ip("10.0.2.1"));
    // Past 239.255.255.255 the group start is no group: the range's own.
    g.GetRange().SetGroupStart(Ip("239.255.255.0"));
    g.GetNodeRange(1, gnode);
    EXPECT_EQ(gnode.GetGroupStart(), Ip("239.255.255.0"));

    EISISL2GridMulticastIPGroupRange six(true);
    six.GetRange().SetGroupStart(Ip("FF03::1"));
    six.GetNodeRange(3, gnode);
    EXPECT_EQ(gnode.GetGroupStart(), Ip("FF03::31"));
}
