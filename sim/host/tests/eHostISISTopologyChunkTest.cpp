// The simulated topology of an IS-IS router in a --make-chunk ISIS chunk:
// its SR nodes, their links and the disabled node read back from the chunk;
// the options refuse what they cannot take.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eHostChunkOptions.h"
#include "eISISL3NetworkTopology.h"
#include "eISISNetworkTopology.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eIsisGrid.h"

using namespace EmProto_SimHost;

namespace {

// Builds an ISIS chunk from the option words, steps over its header and loads the rest into a
// fresh server, which the caller then owns. The checks are EXPECT and not ASSERT because the
// function returns a value, and gtest allows ASSERT just in functions returning void.
std::unique_ptr<EISISServer> ReadBackIsis(const std::vector<std::string>& words)
{
    std::vector<uint8_t> chunk;
    EXPECT_EQ(MakeProtocolChunk("ISIS", true, words, chunk), "");
    // Four bytes of leading word, then "ISIS" with its terminating zero, five bytes; the server's
    // own data therefore starts at byte 9.
    const size_t header = 4 + 5;
    EmProto_EArchive ar;
    ar.SetBuffer(EmProto_EBlob(chunk.data() + header, static_cast<unsigned>(chunk.size() - header)), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    auto server = std::make_unique<EISISServer>();
    server->SerializeIn(ar);
    // The loader must use up the chunk exactly. Bytes left over would mean that writer and reader
    // disagree about the layout, even if the fields checked later happen to look right.
    EXPECT_TRUE(ar.AtEnd());
    return server;
}

TEST(ISISTopologyChunk, ChainOfSrNodesBehindTheRouterReadsBack)
{
    // Three nodes are asked for and the third is switched off, so the last node of the chain
    // differs from the others in both its state and its link count.
    const auto server = ReadBackIsis({"--router", "1921.6800.0001", "--area", "49.0001", "--lsp-lifetime", "60",
                                      "--lsp-refresh", "20", "--topology", "3", "--disable-node", "3"});
    EISISRouter* router = server->FindRouter(EmProto_EComponentId("0.1.1"), 2);
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->GetLspLifetime(), 60u);
    EXPECT_EQ(router->GetLspRefreshInterval(), 20u);
    EXPECT_TRUE(router->IsNetworkTopologyEnabled());
    // This must be an ASSERT, because the next line dereferences the item at Begin(), which an
    // empty list does not have.
    ASSERT_EQ(router->GetNetworkTopologies().Size(), 1u);
    EISISNetworkTopology& topology = *router->GetNetworkTopologies().GetItem(router->GetNetworkTopologies().Begin());
    EXPECT_TRUE(topology.GetData().IsEnabled());
    ASSERT_EQ(topology.GetNodeCount(), 3u);
    ASSERT_EQ(topology.GetRouterLinks().Size(), 1u);
    // A system id is held as four high bytes and two low ones. Router 1921.6800.0001 gets nodes
    // 1921.6801.000n, and its single link leads to the first of them, 1921.6801.0001.
    EXPECT_EQ(topology.GetRouterLinks().GetItem(topology.GetRouterLinks().Begin())->GetNeighborSystemId(),
              EIsisRouterId(0x19216801, 0x0001));
    // Counts nodes from 1 in list order, as --disable-node does. The expected values below are
    // derived from it, so the check also pins the order in which nodes are read back.
    unsigned n = 0;
    const EISISNetworkTopology::NodeList& nodes = topology.GetNodes();
    for (auto it = nodes.Begin(); it != nodes.End(); ++it) {
        ++n;
        SCOPED_TRACE(n);
        const EISISNetworkTopologyNode& node = *nodes.GetItem(it);
        EXPECT_EQ(node.IsEnabled(), n != 3);
        EXPECT_EQ(node.GetData()->GetSystemId(), EIsisRouterId(0x19216801, static_cast<uint16_t>(n)));
        EXPECT_TRUE(node.GetSrEnabled());
        // The SID is a small index and not a label: segment routing adds it to the first label of
        // the SRGB, so node 2 stands for 16000 + 2 = 16002.
        EXPECT_EQ(node.GetNodeSidValue(), n);
        ASSERT_EQ(node.GetSrgbCount(), 1u);
        EXPECT_EQ(node.GetSrgbRanges()[0].firstLabel, 16000u);
        // The node prefix is kept as raw address bytes, 10.200.0.n, so it is compared as a
        // four-byte blob and not as text.
        const unsigned char prefix[4] = {10, 200, 0, static_cast<unsigned char>(n)};
        EXPECT_EQ(node.GetNodePrefix(), EmProto_EBlob(prefix, 4));
        // The node hands out its data through a base type, while the IPv4 routes belong to the L3
        // type. The cast gives null if loading created another kind of data.
        const auto* data = dynamic_cast<const EISISL3NetworkTopologyNodeData*>(node.GetData().get());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetIpv4Routes().prefix.EmProto_EIPAddress::ToString(), "100.64." + std::to_string(n) + ".0");
        // Node 1 links to the router and node 2, node 2 to nodes 1 and 3, and node 3 to node 2
        // alone, which gives 2, 2 and 1.
        EXPECT_EQ(node.GetLinks().Size(), n == 3 ? 1u : 2u) << "the chain's links";
    }
}

TEST(ISISTopologyChunk, GridBehindTheRouterReadsBack)
{
    const auto server = ReadBackIsis({"--router", "1921.6800.0002", "--area", "49.0001", "--grid", "2x3"});
    EISISRouter* router = server->FindRouter(EmProto_EComponentId("0.1.1"), 2);
    ASSERT_NE(router, nullptr);
    // Grids are indexed from 0, whereas rows and columns inside a grid count from 1, as the two
    // corner checks below show.
    const EIsisGrid* grid = router->GetGridAt(0);
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->IsEnabled());
    EXPECT_EQ(grid->GetRows(), 2u);
    EXPECT_EQ(grid->GetColumns(), 3u);
    EXPECT_EQ(grid->GetNodeSystemId(1, 1), EIsisRouterId(0x19216802, 0x0001));
    // The last corner of a 2x3 grid is node 2 * 3 = 6. The middle group of the id follows the
    // router: router 0002 gives 6802 here, as router 0001 gives 6801 in the chain test.
    EXPECT_EQ(grid->GetNodeSystemId(2, 3), EIsisRouterId(0x19216802, 0x0006));
}

TEST(ISISTopologyChunk, RouteRangesPacingPriorityAndIpv6InterfacesReadBack)
{
    const auto server = ReadBackIsis({"--router", "1921.6800.0003", "--area", "49.0001", "--lsp-pacing", "100/10",
                                      "--route", "100.70.0.0/24x4", "--route", "2001:db8:70::/64",
                                      "--interface", "2001:db8:62::3/64", "--priority", "100"});
    EISISRouter* router = server->FindRouter(EmProto_EComponentId("0.1.1"), 2);
    ASSERT_NE(router, nullptr);
    // In "100/10" the burst size comes before the slash and the transmit interval after it.
    EXPECT_EQ(router->GetLspBurstSize(), 100u);
    EXPECT_EQ(router->GetLspTransmitInterval(), 10u);
    const ELSRouteRangeList& ranges = router->GetRouteRangeList();
    std::vector<std::string> read;
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        // The list is typed for a more general range, so each item is cast to the IS-IS one before
        // its fields are read.
        const auto* range = dynamic_cast<const EISISRouteRange*>(ranges.GetItem(it));
        ASSERT_NE(range, nullptr);
        EXPECT_TRUE(range->IsEnabled());
        // Each range is written back in the style of the --route option, so one vector comparison
        // covers address, mask, count and order. The IPv6 route was given without a count and
        // reads back as x1, its address in capitals with the zero groups written out.
        read.push_back(range->GetAddress().ToString() + "/" + std::to_string(range->GetMaskStart()) + "x" +
                       std::to_string(range->GetCount()));
    }
    EXPECT_EQ(read, (std::vector<std::string>{"100.70.0.0/24x4", "2001:DB8:70:0:0:0:0:0/64x1"}));
    // The interface's path extends its router's path 0.1.1 by two more numbers.
    const EISISInterface* iface = server->FindInterface(EmProto_EComponentId("0.1.1.1.1"), 2);
    ASSERT_NE(iface, nullptr);
    EXPECT_TRUE(iface->GetIPAddress().IsIPv6());
    EXPECT_EQ(iface->GetIPAddress().GetPrefixLength(), 64u);
    // A single --priority sets both levels, so each is checked separately.
    EXPECT_EQ(iface->GetLevel1Info().GetPriority(), 100);
    EXPECT_EQ(iface->GetLevel2Info().GetPriority(), 100);
}

TEST(ISISTopologyChunk, TopologyOptionsRefuseWhatTheyCannotTake)
{
    // Some rows break an order or a dependency: --topology before a router, --disable-node without
    // a topology, a second --topology for one router. Others are just past a limit: node 3 of 2,
    // mask 33 for IPv4, 129 for IPv6, and priority 128 where IS-IS has seven bits, 0 to 127. The
    // rest are zeros or half-given pairs, such as "2" for a grid.
    const std::vector<std::vector<std::string>> refused = {
        {"--topology", "2"},
        {"--router", "1921.6800.0001", "--topology", "0"},
        {"--router", "1921.6800.0001", "--topology", "2", "--topology", "2"},
        {"--router", "1921.6800.0001", "--disable-node", "1"},
        {"--router", "1921.6800.0001", "--topology", "2", "--disable-node", "3"},
        {"--router", "1921.6800.0001", "--lsp-lifetime", "0"},
        {"--router", "1921.6800.0001", "--grid", "2"},
        {"--router", "1921.6800.0001", "--grid", "0x3"},
        {"--router", "1921.6800.0001", "--route", "100.70.0.0/33"},
        {"--router", "1921.6800.0001", "--route", "2001:db8::/129"},
        {"--router", "1921.6800.0001", "--route", "100.70.0.0/24x0"},
        {"--router", "1921.6800.0001", "--lsp-pacing", "100"},
        {"--router", "1921.6800.0001", "--interface", "2001:db8::1/129"},
        {"--router", "1921.6800.0001", "--interface", "10.0.0.1/24", "--priority", "128"},
    };
    for (const auto& words : refused) {
        std::vector<uint8_t> chunk;
        // An empty string means success, so any text counts as a refusal. The wording is not
        // checked here; the row's last word identifies it when it fails.
        EXPECT_NE(MakeProtocolChunk("ISIS", true, words, chunk), "") << words.back();
    }
}

}  // namespace
