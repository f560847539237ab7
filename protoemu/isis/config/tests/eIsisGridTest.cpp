// Simulated grids: the archive form and its versions, the derived node
// values (sizes, system IDs, metrics), the element clamps, edits and the
// elements' back-references to their grid.
#include <gtest/gtest.h>

#include <string>

#include "isisConfigTestSupport.h"
#include "eISISRouter.h"
#include "eIsisGrid.h"

using namespace lstest;

namespace {

using isisconfigtest::Edit;
using isisconfigtest::Path;
using isisconfigtest::ReadWhole;



// Sets the mask length as given, so a caller can build a range with length 0 and see where the
// grid corrects it and where it lets it stand.
EmProto_EAnyIpRouteRange RangeOf(const char* address, unsigned length)
{
    EmProto_EAnyIpRouteRange r;
    r.SetAddress(Ip(address));
    r.SetMaskStart(length);
    return r;
}

// Compares addresses, so it catches an element that still points at the grid it was copied,
// swapped or read from. An empty list passes without a check, so callers that mean to test a list
// fill it first.
void ExpectPointsTo(const EIsisGrid& g)
{
    for (const auto& r : g.GetNodeRoutes()) EXPECT_EQ(r.GetGrid(), &g);
    for (const auto& l : g.GetOutsideLinks()) EXPECT_EQ(l.GetGrid(), &g);
    for (const auto& p : g.GetTePaths()) EXPECT_EQ(p.GetGrid(), &g);
}

}  // namespace

// Pins both the field order and the defaults of a new grid, because the expected text is spelled
// out rather than read back through the getters.
TEST(IsisGridArchive, DefaultForm)
{
    EIsisGrid g;
    const std::string te = Bytes(EmProto_ETrafficEngineeringData());
    // The last six numbers are metric 10, wide metrics on, 3 rows, 3 columns, local ID 0 and not
    // enabled. The connected row is stored here as 0, although GetConnectedRow reads it as 1.
    EXPECT_EQ(Bytes(g), "6 " + Bytes(kComponent) + "10 " + Bytes(std::string()) + "0 " + "0 1 1 1 " + "0 0 " + te +
                            "0 " + te + "0 0 0 0 0 " + "1 0 0 1 0 1 " + "10 1 3 3 0 0 ");
}

// Builds an archive of versions 6 down to 1 from the same pieces and checks that the fields a
// version lacks come out at fixed values, while the common tail reads the same in all six.
TEST(IsisGridArchive, EachVersionEntersWhereItsFieldsBegin)
{
    EIsisGridOutsideLink link;
    link.SetRow(2);
    EmProto_ETrafficEngineeringData te;
    te.SetTEMetric(44);
    // Newest fields first: a later version puts its own fields directly after the version word,
    // ahead of the older ones. Version 4 is therefore "4 ", the host name piece, the TE piece, the
    // links piece and the tail, without the component and the metric 20.
    const std::vector<std::pair<uint32_t, std::string>> segments = {
        {6, Bytes(kComponent)},
        {5, "20 "},
        {4, Bytes(std::string("node")) + "1 "},
        {3, "1 0 167772161 2 "},
        {2, Bytes(std::vector<EIsisGridOutsideLink>{link}) + "0 " + Bytes(te) + "1 " + Bytes(te)},
    };
    // Five routes per node marks this entry, so the check after the read can tell it from a
    // default one.
    EIsisGridNodeRoutes routes;
    routes.SetRoutesPerNode(5);
    // The part that versions 1 to 6 share: a range with mask length 0, the link type with the
    // connected row and column, the node routes, start ID (0, 16) and step (0, 2), then metric,
    // metric style, rows, columns, local ID and the enabled flag.
    const std::string tail = Bytes(std::vector<EmProto_EAnyIpRouteRange>{RangeOf("10.0.0.0", 0)}) + "1 2 2 " +
                             Bytes(std::vector<EIsisGridNodeRoutes>{routes}) + "1 0 16 1 0 2 " +
                             "30 0 4 5 7 1 ";
    for (uint32_t v = 6; v >= 1; --v) {
        std::string archive = std::to_string(v) + " ";
        for (const auto& s : segments) {
            // A piece belongs to its own version and to the later ones. For v = 3 this takes the
            // pieces marked 3 and 2 and leaves out 6, 5 and 4.
            if (s.first <= v) archive += s.second;
        }
        archive += tail;
        EIsisGrid g;
        SCOPED_TRACE(v);
        // Reading to the last byte matters as much as the values: a field taken in the wrong
        // version would shift the ones after it or leave bytes over.
        EXPECT_TRUE(ReadWhole(g, archive));
        // Before version 5 the metric is not in the archive, and the grid ends up with the 10 that
        // a new one has.
        EXPECT_EQ(g.GetStoredMtMetric(), v >= 5 ? 20u : 10u);
        EXPECT_EQ(g.GetHostNamePrefix(), v >= 4 ? "node" : "");
        EXPECT_EQ(g.IsHostNameEnabled(), v >= 4);
        EXPECT_EQ(g.IsTeEnabled(), v >= 3);
        // Holds for all six versions: from 3 on the 0 in the TE piece says so, and below that the
        // flag reads false as well, although a new grid writes 1 in that place.
        EXPECT_EQ(g.GetTeOptionFlag(), false);
        EXPECT_EQ(g.GetTeRouterIdStart(), v >= 3 ? 167772161u : 1u);
        EXPECT_EQ(g.GetTeRouterIdStep(), v >= 3 ? 2u : 1u);
        EXPECT_EQ(g.GetOutsideLinks().size(), v >= 2 ? 1u : 0u);
        EXPECT_EQ(g.GetLinkTeData().GetTEMetric(), v >= 2 ? 44u : EmProto_ETrafficEngineeringData().GetTEMetric());
        EXPECT_EQ(g.UsesConnectionTeData(), v >= 2);
        // The archive does not pass through the clamps.
        ASSERT_EQ(g.GetLinkAddressRanges().size(), 1u);
        // Length 0 survives the read, whereas the same range sent as an edit comes out with length
        // 1; see FieldsAndClamps.
        EXPECT_EQ(g.GetLinkAddressRanges()[0].GetMaskStart(), 0);
        EXPECT_EQ(g.GetLinkType(), 1u);
        EXPECT_EQ(g.GetConnectedRow(), 2u);
        ASSERT_EQ(g.GetNodeRoutes().size(), 1u);
        EXPECT_EQ(g.GetNodeRoutes()[0].GetRoutesPerNode(), 5u);
        EXPECT_EQ(g.GetStartSystemId(), EIsisRouterId(0, 16));
        EXPECT_EQ(g.GetSystemIdStep(), EIsisRouterId(0, 2));
        EXPECT_EQ(g.GetStoredMetric(), 30u);
        EXPECT_FALSE(g.IsWideMetrics());
        EXPECT_EQ(g.GetStoredRows(), 4u);
        EXPECT_EQ(g.GetStoredColumns(), 5u);
        EXPECT_EQ(g.GetLocalId(), 7u);
        EXPECT_TRUE(g.IsEnabled());
        // The elements were made while the lists were being read, so the read has to point them at
        // this grid.
        ExpectPointsTo(g);
        // The writer puts out version 6, so just that archive can come back byte for byte. An
        // older one would gain the newer fields and another version word.
        if (v == 6) {
            EXPECT_EQ(Bytes(g), archive);
        }
    }
}

// Checks that the error carries the function of the reader that met the bad version word, so a bad
// list element is reported under the element's class and not under the grid.
TEST(IsisGridArchive, UnknownVersionsAreSerializeErrors)
{
    const struct {
        std::string archive;
        std::string function;
    } cases[] = {
        {"7 ", "EIsisGrid::SerializeIn"},
        {"0 ", "EIsisGrid::SerializeIn"},
        {"1 1 2 ", "EIsisGridNodeRoutes::SerializeIn"},
        {"2 1 2 ", "EIsisGridOutsideLink::SerializeIn"},
        {"2 1 2 ", "EIsisGridTEPath::SerializeIn"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SerializeErrorOf([&] {
                      // A reader made afresh per case keeps the bytes one failed read left behind
                      // out of the next case.
                      EmProto_EArchive ar = Reader(c.archive);
                      if (c.function == "EIsisGrid::SerializeIn") {
                          EIsisGrid g;
                          ar >> g;
                          return;
                      }
                      // A version-2 grid whose element list holds a bad element.
                      ar.GetUnsigned();
                      // Drops the leading number so that the list reader starts at the count. Of
                      // "2 1 2 " it then sees one element whose version word is 2, which the three
                      // element classes refuse.
                      std::vector<EIsisGridNodeRoutes> routes;
                      std::vector<EIsisGridOutsideLink> links;
                      std::vector<EIsisGridTEPath> paths;
                      if (c.function == "EIsisGridNodeRoutes::SerializeIn") ar >> routes;
                      if (c.function == "EIsisGridOutsideLink::SerializeIn") ar >> links;
                      if (c.function == "EIsisGridTEPath::SerializeIn") ar >> paths;
                  }),
                  c.function);
    }
}

// Rows are held to 1 to 100000, and columns to what keeps rows times columns within 100000 but at
// least 1.
TEST(IsisGridValues, SizesAndConnectedNode)
{
    // For 50000 rows and 3 columns, 100000 / 50000 allows 2 columns. For 99999 rows the quotient
    // rounds down to 1, and 200000 rows are first cut to 100000, which also leaves 1.
    const struct {
        uint32_t rows, columns, readRows, readColumns;
    } cases[] = {
        {3, 3, 3, 3}, {0, 4, 1, 4}, {200000, 7, 100000, 1}, {50000, 3, 50000, 2}, {99999, 5, 99999, 1}, {2, 0, 2, 1},
    };
    for (const auto& c : cases) {
        EIsisGrid g;
        g.SetRows(c.rows);
        g.SetColumns(c.columns);
        EXPECT_EQ(g.GetRows(), c.readRows) << c.rows;
        EXPECT_EQ(g.GetColumns(), c.readColumns) << c.rows << "x" << c.columns;
    }
    EIsisGrid g;
    // A new grid stores 0 here, which reads as the first row.
    EXPECT_EQ(g.GetConnectedRow(), 1u);
    // Row 7 is beyond the 3 rows of a new grid and reads as 3, the last row. Column 2 lies inside
    // and stays.
    g.SetConnectedRow(7);
    g.SetConnectedColumn(2);
    EXPECT_EQ(g.GetConnectedRow(), 3u);
    EXPECT_EQ(g.GetConnectedColumn(), 2u);
}

// Nodes are numbered row by row from 1: the offset is (row - 1) * columns + (column - 1), and the
// ID is the start plus that many steps.
TEST(IsisGridValues, NodeSystemIds)
{
    EIsisGrid g;
    EXPECT_EQ(g.GetNodeSystemId(1, 1), EIsisRouterId(0, 0));
    // In the default 3 by 3 grid row 2, column 3 has offset 1 * 3 + 2 = 5, and the last node has 2
    // * 3 + 2 = 8.
    EXPECT_EQ(g.GetNodeSystemId(2, 3), EIsisRouterId(0, 5));
    EXPECT_EQ(g.GetNodeSystemId(3, 3), EIsisRouterId(0, 8));
    // Row and column 0 count as 1, so this is the first node again and the offset does not wrap
    // below zero.
    EXPECT_EQ(g.GetNodeSystemId(0, 0), EIsisRouterId(0, 0));
    // A zero step works as a step of 1; otherwise the nodes would share one system ID. Row 2,
    // column 1 has offset 3.
    g.SetSystemIdStep(EIsisRouterId(0, 0));
    EXPECT_EQ(g.GetNodeSystemId(2, 1), EIsisRouterId(0, 3));
    // With step (1, 0) the second node raises the first part from 0x11 to 0x12 and leaves 0xFFFF
    // as it is, so the two parts step together as one number.
    g.SetStartSystemId(EIsisRouterId(0x11, 0xFFFF));
    g.SetSystemIdStep(EIsisRouterId(1, 0));
    EXPECT_EQ(g.GetNodeSystemId(1, 2), EIsisRouterId(0x12, 0xFFFF));
}

// The ceiling is applied when the metric is read and depends on the grid's settings at that time:
// 63 for narrow metrics, 0xFFFFFF once wide metrics or TE are on.
TEST(IsisGridValues, MetricsFollowTheMetricStyle)
{
    EIsisGrid g;
    g.SetWideMetrics(false);
    g.SetMetric(100);
    EXPECT_EQ(g.GetMetric(), 63u);
    g.SetMetric(0x2000000);
    // TE lifts the ceiling although wide metrics are still off, so the value above 0xFFFFFF is cut
    // to that and not to 63.
    g.SetTeEnabled(true);
    EXPECT_EQ(g.GetMetric(), 0xFFFFFFu);
    EXPECT_EQ(g.GetMtMetric(), 10u);
    g.SetTeEnabled(false);
    g.SetWideMetrics(true);
    EXPECT_EQ(g.GetMetric(), 0xFFFFFFu);

    EIsisGridNodeRoutes routes;
    routes.SetMetric(100);
    // Without a grid the entry has no metric style to follow, so 100 stands. The copy held by the
    // narrow grid below reads 63.
    EXPECT_EQ(routes.GetMetric(), 100u);
    EIsisGrid narrow;
    narrow.SetWideMetrics(false);
    narrow.AddNodeRoutes(routes);
    EXPECT_EQ(narrow.GetNodeRoutesAt(0)->GetMetric(), 63u);
    // Routes have a higher ceiling than links under wide metrics: 0xFE000000 instead of 0xFFFFFF.
    // The grid has wide metrics on by now.
    routes.SetMetric(0xFFFFFFFF);
    g.AddNodeRoutes(routes);
    EXPECT_EQ(g.GetNodeRoutesAt(0)->GetMetric(), 0xFE000000u);
}

TEST(IsisGridValues, EachNodeAdvertisesTheNextBlockOfRoutesPerNode)
{
    // Four routes a node from 10.0.0.0/24: node k's block starts 4k /24s on,
    // and keeps the entry's own count, step and SIDs.
    EIsisGridNodeRoutes routes;
    routes.SetAddress(Ip("10.0.0.0"));
    routes.SetMaskStart(24);
    // Three routes in blocks of four leave the last /24 of a block unused, which shows that the
    // spacing comes from the routes per node and not from the count.
    routes.SetCount(3);
    routes.SetRoutesPerNode(4);
    routes.sidStart = 700;
    const struct {
        uint32_t node;
        const char* first;
    } kCases[] = {{0, "10.0.0.0"}, {1, "10.0.4.0"}, {2, "10.0.8.0"}, {5, "10.0.20.0"}, {63, "10.0.252.0"},
                  {64, "10.1.0.0"}};
    for (const auto& c : kCases) {
        EISISRouteRange out;
        ASSERT_TRUE(routes.GetNodeRange(c.node, out)) << c.node;
        EXPECT_EQ(out.GetAddress(), Ip(c.first)) << c.node;
        EXPECT_EQ(out.GetCount(), 3u);
        EXPECT_EQ(out.GetStep(), routes.GetStep());
        EXPECT_EQ(out.sidStart, 700u);
    }
    // A block past the end of the address space is not advertised.
    routes.SetAddress(Ip("255.255.0.0"));
    EISISRouteRange out;
    EXPECT_FALSE(routes.GetNodeRange(100, out));
}

// Node routes entries of a grid of kGridNodes nodes, some of whose blocks
// or first routes run past the end of the address space.
const struct NodeRoutesEntry {
    // First route of node 0; later nodes start further on.
    const char* first;
    unsigned length;
    uint32_t count;
    uint32_t step;
    // Distance between the blocks of neighbouring nodes, counted in routes. It may be smaller than
    // the count, as with 5 routes in blocks of 2.
    uint32_t perNode;
} kNodeRoutesEntries[] = {{"100.0.0.0", 32, 2, 1, 2},     {"10.0.0.0", 24, 3, 1, 4},
                          {"10.0.0.0", 24, 5, 3, 2},      {"255.255.255.0", 32, 9, 2, 7},
                          {"223.255.250.0", 24, 40, 1, 3}, {"2001:db8::", 64, 4, 2, 5},
                          {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ff00", 128, 30, 1, 16}};
// Enough nodes to run off the end. The last entry has 256 addresses left and blocks of 16, so node
// 15 is the last to start inside and has room for 16 of its 30 routes.
constexpr uint32_t kGridNodes = 300;

// Builds the same entry for both tests below, with a SID start other than zero so that a range
// that lost it would show.
EIsisGridNodeRoutes NodeRoutesOf(const NodeRoutesEntry& e)
{
    EIsisGridNodeRoutes routes;
    routes.SetAddress(Ip(e.first));
    routes.SetMaskStart(e.length);
    routes.SetCount(e.count);
    routes.SetStep(e.step);
    routes.SetRoutesPerNode(e.perNode);
    routes.sidStart = 40;
    return routes;
}

// The node ranges of a whole grid in turn are GetNodeRange's, node by node,
// where the counts are clamped at the end of the address space too.
TEST(IsisGridValues, NodeRangesOfAGridAreEachNodesRange)
{
    constexpr uint32_t kNodes = kGridNodes;
    for (const auto& e : kNodeRoutesEntries) {
        const EIsisGridNodeRoutes routes = NodeRoutesOf(e);
        // Made once for the whole grid and const, so Get has to answer for a node without relying
        // on the call before.
        const EIsisGridNodeRoutes::NodeRanges ranges(routes, kNodes);
        for (uint32_t node = 0; node < kNodes; ++node) {
            EISISRouteRange one;
            EISISRouteRange each;
            const bool found = routes.GetNodeRange(node, one);
            ASSERT_EQ(ranges.Get(node, each), found) << e.first << " node " << node;
            // Without a range the two outputs hold nothing to compare; that both calls say so has
            // been checked above.
            if (!found) continue;
            EXPECT_EQ(each.GetAddress(), one.GetAddress()) << e.first << " node " << node;
            EXPECT_EQ(each.GetCount(), one.GetCount()) << e.first << " node " << node;
            EXPECT_EQ(each.GetStep(), one.GetStep()) << e.first << " node " << node;
            EXPECT_EQ(each.GetMaskStart(), one.GetMaskStart()) << e.first << " node " << node;
            EXPECT_EQ(each.sidStart, one.sidStart) << e.first << " node " << node;
        }
    }
}

// The range Node gives for node after node (its metric set by the caller
// each time, as the grid's nodes do) is GetNodeRange's; null where that
// finds none, and a node found after one that was not is whole again.
TEST(IsisGridValues, NodeRangesNodeAfterNodeAreEachNodesRange)
{
    for (const auto& e : kNodeRoutesEntries) {
        const EIsisGridNodeRoutes routes = NodeRoutesOf(e);
        // Not const here, unlike in the test above: Node hands out a pointer through which the
        // caller may change the range.
        EIsisGridNodeRoutes::NodeRanges ranges(routes, kGridNodes);
        // Every node in turn, then some again out of turn.
        std::vector<uint32_t> nodes;
        for (uint32_t node = 0; node < kGridNodes; ++node) nodes.push_back(node);
        // Jumps back from 299 to 7 and on past the middle. In the last entry 299 has no range, so
        // 7 and later 3 must recover from a null result as well as from going backwards.
        for (uint32_t node : {7u, 0u, 299u, 3u, 150u}) nodes.push_back(node);
        for (uint32_t node : nodes) {
            EISISRouteRange one;
            const bool found = routes.GetNodeRange(node, one);
            EISISRouteRange* each = ranges.Node(node);
            ASSERT_EQ(each != nullptr, found) << e.first << " node " << node;
            if (!found) continue;
            EXPECT_EQ(each->GetAddress(), one.GetAddress()) << e.first << " node " << node;
            EXPECT_EQ(each->GetCount(), one.GetCount()) << e.first << " node " << node;
            EXPECT_EQ(each->GetStep(), one.GetStep()) << e.first << " node " << node;
            EXPECT_EQ(each->GetMaskStart(), one.GetMaskStart()) << e.first << " node " << node;
            EXPECT_EQ(each->GetMaskEnd(), one.GetMaskEnd()) << e.first << " node " << node;
            EXPECT_EQ(each->sidStart, one.sidStart) << e.first << " node " << node;
            // Equal address, count and step could still hide a difference inside the range, so the
            // single routes are compared too.
            for (uint32_t i = 0; i < one.GetCount(); ++i) {
                EmProto_EIPMaskedAddress a;
                EmProto_EIPMaskedAddress b;
                ASSERT_EQ(each->GetRoute(i, a), one.GetRoute(i, b)) << e.first << " node " << node << " route " << i;
                EXPECT_EQ(a, b) << e.first << " node " << node << " route " << i;
            }
            // Changes the range after its checks, so the next node has to come out right from a
            // range the caller has altered. The metric itself is not compared.
            each->SetMetric(node + 1);
        }
    }
}

// Edits go by field number and end in the setters' limits. The result tells whether the field was
// known, not whether the value was kept as sent.
TEST(IsisGridEdit, FieldsAndClamps)
{
    EISISRouter router;
    EIsisGrid g;
    g.SetParent(&router);
    EXPECT_EQ(g.GetRouter(), &router);
    // The edit is taken but has no effect while the router has multi-topology off: the metric
    // stays 10 until the same edit is sent again with it on.
    EXPECT_TRUE(Edit(g, 23, "40 "));
    EXPECT_EQ(g.GetStoredMtMetric(), 10u);
    router.SetMultiTopologyEnabled(true);
    EXPECT_TRUE(Edit(g, 23, "40 "));
    EXPECT_EQ(g.GetStoredMtMetric(), 40u);
    // No field has number 24, so the edit is refused.
    EXPECT_FALSE(Edit(g, 24, "1 "));
    // 200000 rows become 100000, and the 3 columns then read as 1 because the grid may not exceed
    // 100000 nodes.
    EXPECT_TRUE(Edit(g, 1, "200000 "));
    EXPECT_EQ(g.GetRows(), 100000u);
    EXPECT_EQ(g.GetColumns(), 1u);
    EXPECT_TRUE(Edit(g, 9, Bytes(std::vector<EmProto_EAnyIpRouteRange>{RangeOf("10.0.0.0", 0)})));
    EXPECT_EQ(g.GetLinkAddressRangeAt(0)->GetMaskStart(), 1);
    // A longer prefix is cut to 255 characters and not refused; exactly 255 pass unchanged below.
    EXPECT_TRUE(Edit(g, 22, Bytes(std::string(300, 'x'))));
    EXPECT_EQ(g.GetHostNamePrefix(), std::string(255, 'x'));
    g.SetHostNamePrefix(std::string(255, 'y'));
    EXPECT_EQ(g.GetHostNamePrefix(), std::string(255, 'y'));
    EXPECT_TRUE(Edit(g, 3, Bytes(EIsisRouterId(1, 2))));
    EXPECT_EQ(g.GetStartSystemId(), EIsisRouterId(1, 2));
    EXPECT_TRUE(Edit(g, 20, "1 "));
    EXPECT_TRUE(g.GetTeOptionFlag());
    // The edit replaces the whole list, so the two new links must be pointed at the grid
    // afterwards.
    EXPECT_TRUE(Edit(g, 12, Bytes(std::vector<EIsisGridOutsideLink>(2))));
    EXPECT_EQ(g.GetOutsideLinks().size(), 2u);
    ExpectPointsTo(g);
    // An empty path names no field, so it is refused even though a value is there to read.
    const std::vector<uint32_t> none;
    EmProto_EArchive ar = Reader("1 ");
    EXPECT_FALSE(g.ProcessEdit(none.begin(), none.end(), ar));
    EIsisGrid loose;
    // A parent that is not a router gives a null router instead of a wrongly typed one.
    loose.SetParent(&kComponent);
    EXPECT_EQ(loose.GetRouter(), nullptr);
}

TEST(IsisGridElements, ClampedPositionsAndLinkSubnets)
{
    EIsisGrid g;
    g.SetRows(5);
    EIsisGridTEPath path;
    path.SetStartRow(2);
    path.SetEndRow(9);
    // The row step is limited to the distance between the rows: 9 - 2 = 7 without a grid, and 5 -
    // 2 = 3 once a grid of 5 rows has cut the end row.
    path.SetRowStep(10);
    EXPECT_EQ(path.GetEndRow(), 9u);  // no grid: only 0 is corrected
    EXPECT_EQ(path.GetRowStep(), 7u);
    g.AddTePath(path);
    const EIsisGridTEPath& held = *g.GetTePathAt(0);
    EXPECT_EQ(held.GetStartRow(), 2u);
    EXPECT_EQ(held.GetEndRow(), 5u);
    EXPECT_EQ(held.GetRowStep(), 3u);
    EXPECT_EQ(held.GetStartColumn(), 1u);
    EXPECT_EQ(held.GetColumnStep(), 0u);

    EIsisGridOutsideLink link;
    link.SetRow(9);
    link.SetColumn(0);
    // Link subnets must hold two hosts: IPv4 lengths end at 30 and IPv6 lengths at 126. A length
    // of 0 is raised to 1.
    link.AddLinkAddress(Net("192.0.2.1", 32));
    link.AddLinkAddress(Net("192.0.2.9", 0));
    link.AddLinkAddress(Net("2001:db8::1", 128));
    EXPECT_EQ(link.GetLinkAddresses()[0].GetPrefixLength(), 30u);
    EXPECT_EQ(link.GetLinkAddresses()[1].GetPrefixLength(), 1u);
    EXPECT_EQ(link.GetLinkAddresses()[2].GetPrefixLength(), 126u);
    EXPECT_TRUE(link.SetLinkAddressAt(1, Net("198.51.100.0", 31)));
    EXPECT_EQ(link.GetLinkAddresses()[1].GetPrefixLength(), 30u);
    // Index 3 is one past the last of the three addresses. It and -1 are refused, and the list
    // keeps its size.
    EXPECT_FALSE(link.SetLinkAddressAt(3, Net("198.51.100.0", 24)));
    EXPECT_FALSE(link.SetLinkAddressAt(-1, Net("198.51.100.0", 24)));
    EXPECT_FALSE(link.RemoveLinkAddressAt(3));
    EXPECT_TRUE(link.RemoveLinkAddressAt(0));
    EXPECT_EQ(link.GetLinkAddresses().size(), 2u);
    // The list holds a copy that knows its grid, so row 9 now reads as 5 and column 0 as 1.
    g.AddOutsideLink(link);
    EXPECT_EQ(g.GetOutsideLinkAt(0)->GetRow(), 5u);
    EXPECT_EQ(g.GetOutsideLinkAt(0)->GetColumn(), 1u);

    // The result is true when the length was already allowed and false when it had to be changed.
    // The change is made in the argument itself.
    EmProto_EIPMaskedAddress inside = Net("10.0.0.0", 24);
    EXPECT_TRUE(EIsisGrid::ClampLinkPrefix(inside));
    EmProto_EIPMaskedAddress outside = Net("10.0.0.0", 31);
    EXPECT_FALSE(EIsisGrid::ClampLinkPrefix(outside));
    EXPECT_EQ(outside.GetPrefixLength(), 30u);
    EmProto_EAnyIpRouteRange range = RangeOf("2001:db8::", 64);
    EXPECT_TRUE(EIsisGrid::ClampRangePrefix(range));
}

TEST(IsisGridElements, ListsKeepTheirBackReferences)
{
    EISISRouter router;
    EIsisGrid g;
    g.SetParent(&router);
    g.SetLocalId(4);
    g.AddNodeRoutes(EIsisGridNodeRoutes());
    g.AddNodeRoutes(EIsisGridNodeRoutes());
    g.AddOutsideLink(EIsisGridOutsideLink());
    g.AddTePath(EIsisGridTEPath());
    ExpectPointsTo(g);
    // With two entries held, index 2 is one past the end and nothing is removed.
    EXPECT_FALSE(g.RemoveNodeRoutesAt(2));
    EXPECT_TRUE(g.RemoveNodeRoutesAt(0));
    EXPECT_EQ(g.GetNodeRoutesAt(1), nullptr);
    ExpectPointsTo(g);

    // A copy takes the contents and the local ID but not the parent, and its elements must point
    // at the copy.
    EIsisGrid copy(g);
    EXPECT_EQ(copy.GetRouter(), nullptr);
    EXPECT_EQ(copy.GetLocalId(), 4u);
    ExpectPointsTo(copy);
    EIsisGrid other;
    other.SetParent(&router);
    // The contents change places while the parents stay, so the router remains with the grid it
    // was set on.
    other.Swap(copy);
    ExpectPointsTo(other);
    ExpectPointsTo(copy);
    EXPECT_EQ(other.GetRouter(), &router);
    EXPECT_EQ(copy.GetRouter(), nullptr);
    // Reset empties the lists and the local ID but leaves the grid attached to its router.
    other.Reset();
    EXPECT_EQ(other.GetLocalId(), 0u);
    EXPECT_EQ(other.GetRouter(), &router);
    EXPECT_TRUE(other.GetNodeRoutes().empty());
    EIsisGrid assigned;
    assigned = g;
    ExpectPointsTo(assigned);
    EXPECT_EQ(assigned.GetRouter(), nullptr);
    EIsisGrid read;
    Read(read, Bytes(g));
    ExpectPointsTo(read);
    EXPECT_EQ(Bytes(read), Bytes(g));
}

// A grid's path is its router's path followed by list index 10 and the grid's local ID.
TEST(IsisGridPath, RecognisedByListIndexTen)
{
    EISISRouter router;
    router.SetLocalId(2);
    EIsisGrid g;
    g.SetParent(&router);
    g.SetLocalId(6);
    EmProto_EComponentId path;
    g.GetComponentId(path);
    EmProto_EComponentId expected;
    router.GetComponentId(expected);
    expected.Append(10);
    expected.Append(6);
    EXPECT_EQ(path, expected);
    EXPECT_TRUE(EIsisGrid::IsGridPath(Path({0, 1, 2, 10, 6})));
    EXPECT_EQ(EIsisGrid::GetGridIdFromPath(Path({0, 1, 2, 10, 6})), 6u);
    // ID 0 stands for no grid: here the list index is 11, and in the next line the path ends
    // before the ID.
    EXPECT_EQ(EIsisGrid::GetGridIdFromPath(Path({0, 1, 2, 11, 6})), 0u);
    EXPECT_EQ(EIsisGrid::GetGridIdFromPath(Path({0, 1, 2, 10})), 0u);
}
