// The timers and the store behind the LSPs of simulated routers: for grids
// and chains of SR nodes of a few shapes, every store entry's LSP ID,
// sequence number, lifetime and checksum with the tick its refresh, its
// removal and its aging are due at, written down once, as the database
// stands after the first images went out, after the range (or each node)
// is taken out, and after it is added again; with the images beside them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "eClock.h"
#include "eISISL3NetworkTopology.h"
#include "eISISNetworkTopology.h"
#include "eIsisEventDispatch.h"
#include "eIsisGrid.h"
#include "isisEngineTestSupport.h"
#include "isisSimulatedTopologyTestSupport.h"

namespace isissimulatedlsptimers_test {

using namespace isisengine_test;

const std::vector<unsigned char> kRouterSystemId = {0x19, 0x21, 0x68, 0x00, 0x95, 0x01};

std::string Hex(const EmProto_EBlob& image)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < image.GetSize(); ++i) {
        out += digits[image.GetData()[i] >> 4];
        out += digits[image.GetData()[i] & 0x0F];
    }
    return out;
}

std::string Due(const ELspTimerQueue& queue, const EIsisLspId& id)
{
    return queue.Count(id) != 0 ? std::to_string(queue.DueAt(id)) : std::string("-");
}

// Every own fragment's image, then every store entry with its timers.
std::string State(EISISLinkStateDB& db, bool images)
{
    std::string out;
    if (images) {
        for (EIsisOwnLsp* fragment : db.ownFragments.ownLsps) {
            EmProto_EBlob image;
            db.RegenerateLsp(*fragment, image, false);
            out += fragment->GetLspId().ToHexString() + " " + Hex(image) + "\n";
        }
    }
    for (const EIsisLSP& entry : db.lspStore.lspList) {
        const EIsisLspId& id = entry.GetLspId();
        char line[160];
        std::snprintf(line, sizeof line, "%s seq %08x life %u sum %04x refresh %s removal %s aging %s\n",
                      id.ToHexString().c_str(), entry.GetSequenceNumber(),
                      static_cast<unsigned>(entry.GetPdu()->GetRemainingLifetime()),
                      static_cast<unsigned>(entry.GetChecksum()), Due(db.lspTimers.lspRefreshQueue, id).c_str(),
                      Due(db.lspTimers.lspRemovalQueue, id).c_str(), Due(db.lspTimers.lspAgingQueue, id).c_str());
        out += line;
    }
    return out;
}

EIsisRouterId ChainNode(uint16_t n) { return EIsisRouterId(0x19216803, n); }

// A chain of `count` SR nodes behind the router, node n with node SID n,
// the prefix 10.0.n.1/32 and the route 100.0.n.0/24.
void SrChain(EISISRouter& router, uint16_t count)
{
    using isissimulatedtopology_test::L3Link;
    router.SetNetworkTopologyEnabled(true);
    EIsisRouterId own;
    own.FromBlob(router.GetSystemId());
    EISISNetworkTopology made(std::make_shared<EISISL3NetworkTopologyData>());
    made.GetData().SetEnabled(true);
    for (uint16_t n = 1; n <= count; ++n) {
        const unsigned char prefix[4] = {10, 0, static_cast<unsigned char>(n), 1};
        EISISNetworkTopologyNode node =
            isissimulatedtopology_test::SrNode(ChainNode(n), n, prefix, "100.0." + std::to_string(n) + ".0");
        node.AddLink(L3Link<EISISNetworkTopologyLinkNode>(n == 1 ? own : ChainNode(n - 1)));
        if (n < count) node.AddLink(L3Link<EISISNetworkTopologyLinkNode>(ChainNode(n + 1)));
        made.AddNode(node);
    }
    made.AddRouterLink(L3Link<EISISNetworkTopologyRtrLink>(ChainNode(1)));
    router.AddNetworkTopology(made);
}

struct TimersCase {
    const char* name;
    void (*configure)(EISISRouter&);
    bool chain;  // a chain of SR nodes, else a grid
    const char* built;
    const char* removed;
    const char* added;
};

class SimulatedLspTimers : public testing::TestWithParam<TimersCase> {
protected:
    EmProto_Clock::ScopedManualClock clock{300000};
    EngineLab lab;
    EISISRouter* router = nullptr;

    void SetUp() override
    {
        SeedTheJitter();
        router = &lab.port.AddRouter(kRouterSystemId, "10.95.0.1");
        router->SetWideMetric(true);
    }
};

TEST_P(SimulatedLspTimers, AreTheStoreAndTheTimersWrittenDown)
{
    const TimersCase& c = GetParam();
    c.configure(*router);
    lab.lsdb = std::make_unique<Harness>(lab.handler, lab.port, &lab.trace, 1, 1, &lab.protocolStats);
    EISISLinkStateDB& db = *lab.lsdb;
    EXPECT_EQ(State(db, true), c.built);

    clock->Advance(5000);
    if (c.chain) {
        EISISNetworkTopology& topology =
            *router->GetNetworkTopologies().GetItem(router->GetNetworkTopologies().Begin());
        EISISNetworkTopology::NodeList& nodes = topology.GetNodes();
        for (auto it = nodes.Begin(); it != nodes.End(); ++it) {
            db.RemoveSimulatedNodeLsps(nodes.GetItem(it)->GetData()->GetSystemId());
        }
        EXPECT_EQ(State(db, false), c.removed);
        clock->Advance(3000);
        for (auto it = nodes.Begin(); it != nodes.End(); ++it) {
            db.ProcessL2CTNodeEnable(topology, *nodes.GetItem(it), nullptr);
        }
    } else {
        const EIsisGrid& grid = *router->GetGrids().GetItem(router->GetGrids().Begin());
        EmProto_EComponentId id;
        grid.GetComponentId(id);
        ASSERT_EQ(EIsisEventDispatch::kSuccess, db.RemoveNetworkRange(id, false, 0));
        EXPECT_EQ(State(db, false), c.removed);
        clock->Advance(3000);
        ASSERT_EQ(EIsisEventDispatch::kSuccess, db.AddNetworkRange(*router, grid, false, 0));
    }
    EXPECT_EQ(State(db, true), c.added);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimulatedLspTimers,
    testing::Values(
        TimersCase{"GridOfTwoByThree", [](EISISRouter& r) { r.AddGrid(isissimulatedtopology_test::Grid(2, 3)); },
                   false,
                   "19 21 68 00 95 01 00 00  831b010012010003003d04b019216800950100000000000107730b8103cc818e160b192"
                   "1680200010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 02 00 01 00 00  831b010012010003005704b0192168020001000000000001bfab0b8103cc818e1621192"
                   "1680200020000000a001921680200040000000a001921680095010000000a00871200000000206400000000000000206"
                   "4000001\n"
                   "19 21 68 02 00 02 00 00  831b010012010003005704b0192168020002000000000001d4230b8103cc818e1621192"
                   "1680200010000000a001921680200030000000a001921680200050000000a00871200000000206400000200000000206"
                   "4000003\n"
                   "19 21 68 02 00 03 00 00  831b010012010003004c04b0192168020003000000000001228b0b8103cc818e1616192"
                   "1680200020000000a001921680200060000000a008712000000002064000004000000002064000005\n"
                   "19 21 68 02 00 04 00 00  831b010012010003004c04b01921680200040000000000017d2d0b8103cc818e1616192"
                   "1680200050000000a001921680200010000000a008712000000002064000006000000002064000007\n"
                   "19 21 68 02 00 05 00 00  831b010012010003005704b01921680200050000000000016e770b8103cc818e1621192"
                   "1680200040000000a001921680200060000000a001921680200020000000a00871200000000206400000800000000206"
                   "4000009\n"
                   "19 21 68 02 00 06 00 00  831b010012010003004c04b01921680200060000000000010d910b8103cc818e1616192"
                   "1680200050000000a001921680200030000000a00871200000000206400000a00000000206400000b\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1200 sum 0773 refresh 1160017 removal - aging -\n"
                   "19 21 68 02 00 01 00 00  seq 00000001 life 1200 sum bfab refresh 1186852 removal - aging -\n"
                   "19 21 68 02 00 02 00 00  seq 00000001 life 1200 sum d423 refresh 1156799 removal - aging -\n"
                   "19 21 68 02 00 03 00 00  seq 00000001 life 1200 sum 228b refresh 1107155 removal - aging -\n"
                   "19 21 68 02 00 04 00 00  seq 00000001 life 1200 sum 7d2d refresh 1149243 removal - aging -\n"
                   "19 21 68 02 00 05 00 00  seq 00000001 life 1200 sum 6e77 refresh 1041650 removal - aging -\n"
                   "19 21 68 02 00 06 00 00  seq 00000001 life 1200 sum 0d91 refresh 1175294 removal - aging -\n",
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1200 sum 0773 refresh 1160017 removal - aging -\n"
                   "19 21 68 02 00 01 00 00  seq 00000001 life 0 sum bfab refresh - removal 1505000 aging -\n"
                   "19 21 68 02 00 02 00 00  seq 00000001 life 0 sum d423 refresh - removal 1505000 aging -\n"
                   "19 21 68 02 00 03 00 00  seq 00000001 life 0 sum 228b refresh - removal 1505000 aging -\n"
                   "19 21 68 02 00 04 00 00  seq 00000001 life 0 sum 7d2d refresh - removal 1505000 aging -\n"
                   "19 21 68 02 00 05 00 00  seq 00000001 life 0 sum 6e77 refresh - removal 1505000 aging -\n"
                   "19 21 68 02 00 06 00 00  seq 00000001 life 0 sum 0d91 refresh - removal 1505000 aging -\n",
                   "19 21 68 00 95 01 00 00  831b010012010003003d04b019216800950100000000000107730b8103cc818e160b192"
                   "1680200010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 02 00 01 00 00  831b010012010003005704b0192168020001000000000002bdac0b8103cc818e1621192"
                   "1680200020000000a001921680200040000000a001921680095010000000a00871200000000206400000000000000206"
                   "4000001\n"
                   "19 21 68 02 00 02 00 00  831b010012010003005704b0192168020002000000000002d2240b8103cc818e1621192"
                   "1680200010000000a001921680200030000000a001921680200050000000a00871200000000206400000200000000206"
                   "4000003\n"
                   "19 21 68 02 00 03 00 00  831b010012010003004c04b0192168020003000000000002208c0b8103cc818e1616192"
                   "1680200020000000a001921680200060000000a008712000000002064000004000000002064000005\n"
                   "19 21 68 02 00 04 00 00  831b010012010003004c04b01921680200040000000000027b2e0b8103cc818e1616192"
                   "1680200050000000a001921680200010000000a008712000000002064000006000000002064000007\n"
                   "19 21 68 02 00 05 00 00  831b010012010003005704b01921680200050000000000026c780b8103cc818e1621192"
                   "1680200040000000a001921680200060000000a001921680200020000000a00871200000000206400000800000000206"
                   "4000009\n"
                   "19 21 68 02 00 06 00 00  831b010012010003004c04b01921680200060000000000020b920b8103cc818e1616192"
                   "1680200050000000a001921680200030000000a00871200000000206400000a00000000206400000b\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1200 sum 0773 refresh 1160017 removal - aging -\n"
                   "19 21 68 02 00 01 00 00  seq 00000002 life 1200 sum bdac refresh 1081337 removal - aging -\n"
                   "19 21 68 02 00 02 00 00  seq 00000002 life 1200 sum d224 refresh 1131336 removal - aging -\n"
                   "19 21 68 02 00 03 00 00  seq 00000002 life 1200 sum 208c refresh 1136798 removal - aging -\n"
                   "19 21 68 02 00 04 00 00  seq 00000002 life 1200 sum 7b2e refresh 1129274 removal - aging -\n"
                   "19 21 68 02 00 05 00 00  seq 00000002 life 1200 sum 6c78 refresh 1053211 removal - aging -\n"
                   "19 21 68 02 00 06 00 00  seq 00000002 life 1200 sum 0b92 refresh 1021566 removal - aging -\n"},
        TimersCase{"BroadcastGridOfTwoByTwo",
                   [](EISISRouter& r) {
                       EIsisGrid grid = isissimulatedtopology_test::Grid(2, 2);
                       grid.SetLinkType(EIsisGrid::kBroadcast);
                       r.AddGrid(grid);
                   },
                   false,
                   "19 21 68 00 95 01 00 00  831b010012010003003d04b019216800950100000000000152230b8103cc818e160b192"
                   "1680200010500000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 02 00 01 00 00  831b010012010003005704b0192168020001000000000001698e0b8103cc818e1621192"
                   "1680200020200000a001921680200030100000a001921680200010500000a00871200000000206400000000000000206"
                   "4000001\n"
                   "19 21 68 02 00 01 05 00  831b010012010003003304b01921680200010500000000011b2b0316161921680200010"
                   "0000000001921680095010000000000\n"
                   "19 21 68 02 00 02 00 00  831b010012010003004c04b019216802000200000000000179380b8103cc818e1616192"
                   "1680200020200000a001921680200040100000a008712000000002064000002000000002064000003\n"
                   "19 21 68 02 00 02 02 00  831b010012010003003304b01921680200020200000000013b9f0316161921680200020"
                   "0000000001921680200010000000000\n"
                   "19 21 68 02 00 03 00 00  831b010012010003004c04b01921680200030000000000012b800b8103cc818e1616192"
                   "1680200040200000a001921680200030100000a008712000000002064000004000000002064000005\n"
                   "19 21 68 02 00 03 01 00  831b010012010003003304b019216802000301000000000143960316161921680200030"
                   "0000000001921680200010000000000\n"
                   "19 21 68 02 00 04 00 00  831b010012010003004c04b0192168020004000000000001f2b20b8103cc818e1616192"
                   "1680200040200000a001921680200040100000a008712000000002064000006000000002064000007\n"
                   "19 21 68 02 00 04 01 00  831b010012010003003304b0192168020004010000000001587e0316161921680200040"
                   "0000000001921680200020000000000\n"
                   "19 21 68 02 00 04 02 00  831b010012010003003304b0192168020004020000000001656f0316161921680200040"
                   "0000000001921680200030000000000\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1200 sum 5223 refresh 1160017 removal - aging -\n"
                   "19 21 68 02 00 01 00 00  seq 00000001 life 1200 sum 698e refresh 1149243 removal - aging -\n"
                   "19 21 68 02 00 01 05 00  seq 00000001 life 1200 sum 1b2b refresh 1107155 removal - aging -\n"
                   "19 21 68 02 00 02 00 00  seq 00000001 life 1200 sum 7938 refresh 1175294 removal - aging -\n"
                   "19 21 68 02 00 02 02 00  seq 00000001 life 1200 sum 3b9f refresh 1186852 removal - aging -\n"
                   "19 21 68 02 00 03 00 00  seq 00000001 life 1200 sum 2b80 refresh 1123336 removal - aging -\n"
                   "19 21 68 02 00 03 01 00  seq 00000001 life 1200 sum 4396 refresh 1156799 removal - aging -\n"
                   "19 21 68 02 00 04 00 00  seq 00000001 life 1200 sum f2b2 refresh 1128798 removal - aging -\n"
                   "19 21 68 02 00 04 01 00  seq 00000001 life 1200 sum 587e refresh 1041650 removal - aging -\n"
                   "19 21 68 02 00 04 02 00  seq 00000001 life 1200 sum 656f refresh 1073337 removal - aging -\n",
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1200 sum 5223 refresh 1160017 removal - aging -\n"
                   "19 21 68 02 00 01 00 00  seq 00000001 life 0 sum 698e refresh - removal 1505000 aging -\n"
                   "19 21 68 02 00 01 05 00  seq 00000001 life 0 sum 1b2b refresh - removal 1505000 aging -\n"
                   "19 21 68 02 00 02 00 00  seq 00000001 life 0 sum 7938 refresh - removal 1505000 aging -\n"
                   "19 21 68 02 00 02 02 00  seq 00000001 life 0 sum 3b9f refresh - removal 1505000 aging -\n"
                   "19 21 68 02 00 03 00 00  seq 00000001 life 0 sum 2b80 refresh - removal 1505000 aging -\n"
                   "19 21 68 02 00 03 01 00  seq 00000001 life 0 sum 4396 refresh - removal 1505000 aging -\n"
                   "19 21 68 02 00 04 00 00  seq 00000001 life 0 sum f2b2 refresh - removal 1505000 aging -\n"
                   "19 21 68 02 00 04 01 00  seq 00000001 life 0 sum 587e refresh - removal 1505000 aging -\n"
                   "19 21 68 02 00 04 02 00  seq 00000001 life 0 sum 656f refresh - removal 1505000 aging -\n",
                   "19 21 68 00 95 01 00 00  831b010012010003003d04b019216800950100000000000152230b8103cc818e160b192"
                   "1680200010500000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 02 00 01 00 00  831b010012010003005704b0192168020001000000000002678f0b8103cc818e1621192"
                   "1680200020200000a001921680200030100000a001921680200010500000a00871200000000206400000000000000206"
                   "4000001\n"
                   "19 21 68 02 00 01 05 00  831b010012010003003304b0192168020001050000000002192c0316161921680200010"
                   "0000000001921680095010000000000\n"
                   "19 21 68 02 00 02 00 00  831b010012010003004c04b019216802000200000000000277390b8103cc818e1616192"
                   "1680200020200000a001921680200040100000a008712000000002064000002000000002064000003\n"
                   "19 21 68 02 00 02 02 00  831b010012010003003304b019216802000202000000000239a00316161921680200020"
                   "0000000001921680200010000000000\n"
                   "19 21 68 02 00 03 00 00  831b010012010003004c04b019216802000300000000000229810b8103cc818e1616192"
                   "1680200040200000a001921680200030100000a008712000000002064000004000000002064000005\n"
                   "19 21 68 02 00 03 01 00  831b010012010003003304b019216802000301000000000241970316161921680200030"
                   "0000000001921680200010000000000\n"
                   "19 21 68 02 00 04 00 00  831b010012010003004c04b0192168020004000000000002f0b30b8103cc818e1616192"
                   "1680200040200000a001921680200040100000a008712000000002064000006000000002064000007\n"
                   "19 21 68 02 00 04 01 00  831b010012010003003304b0192168020004010000000002567f0316161921680200040"
                   "0000000001921680200020000000000\n"
                   "19 21 68 02 00 04 02 00  831b010012010003003304b019216802000402000000000263700316161921680200040"
                   "0000000001921680200030000000000\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1200 sum 5223 refresh 1160017 removal - aging -\n"
                   "19 21 68 02 00 01 00 00  seq 00000002 life 1200 sum 678f refresh 1164424 removal - aging -\n"
                   "19 21 68 02 00 01 05 00  seq 00000002 life 1200 sum 192c refresh 1021566 removal - aging -\n"
                   "19 21 68 02 00 02 00 00  seq 00000002 life 1200 sum 7739 refresh 1111198 removal - aging -\n"
                   "19 21 68 02 00 02 02 00  seq 00000002 life 1200 sum 39a0 refresh 1129274 removal - aging -\n"
                   "19 21 68 02 00 03 00 00  seq 00000002 life 1200 sum 2981 refresh 1196469 removal - aging -\n"
                   "19 21 68 02 00 03 01 00  seq 00000002 life 1200 sum 4197 refresh 1053211 removal - aging -\n"
                   "19 21 68 02 00 04 00 00  seq 00000002 life 1200 sum f0b3 refresh 1088030 removal - aging -\n"
                   "19 21 68 02 00 04 01 00  seq 00000002 life 1200 sum 567f refresh 1122887 removal - aging -\n"
                   "19 21 68 02 00 04 02 00  seq 00000002 life 1200 sum 6370 refresh 1206828 removal - aging -\n"},
        TimersCase{"GridOfOneRowWithManyNodeRoutes",
                   [](EISISRouter& r) {
                       EIsisGrid grid = isissimulatedtopology_test::Grid(1, 3);
                       std::vector<EIsisGridNodeRoutes> routes = grid.GetNodeRoutes();
                       routes.at(0).SetRoutesPerNode(40);
                       routes.at(0).SetCount(40);
                       grid.SetNodeRoutes(routes);
                       r.AddGrid(grid);
                   },
                   false,
                   "19 21 68 00 95 01 00 00  831b010012010003003d04b019216800950100000000000107730b8103cc818e160b192"
                   "1680200010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 02 00 01 00 00  831b01001201000301a404b01921680200010000000000012b650b8103cc818e1616192"
                   "1680200020000000a001921680095010000000a0087fc000000002064000000000000002064000001000000002064000"
                   "002000000002064000003000000002064000004000000002064000005000000002064000006000000002064000007000"
                   "00000206400000800000000206400000900000000206400000a00000000206400000b00000000206400000c000000002"
                   "06400000d00000000206400000e00000000206400000f000000002064000010000000002064000011000000002064000"
                   "012000000002064000013000000002064000014000000002064000015000000002064000016000000002064000017000"
                   "00000206400001800000000206400001900000000206400001a00000000206400001b876c00000000206400001c00000"
                   "000206400001d00000000206400001e00000000206400001f00000000206400002000000000206400002100000000206"
                   "400002200000000206400002300000000206400002400000000206400002500000000206400002600000000206400002"
                   "7\n"
                   "19 21 68 02 00 02 00 00  831b01001201000301a404b0192168020002000000000001a13a0b8103cc818e1616192"
                   "1680200010000000a001921680200030000000a0087fc000000002064000028000000002064000029000000002064000"
                   "02a00000000206400002b00000000206400002c00000000206400002d00000000206400002e00000000206400002f000"
                   "000002064000030000000002064000031000000002064000032000000002064000033000000002064000034000000002"
                   "064000035000000002064000036000000002064000037000000002064000038000000002064000039000000002064000"
                   "03a00000000206400003b00000000206400003c00000000206400003d00000000206400003e00000000206400003f000"
                   "000002064000040000000002064000041000000002064000042000000002064000043876c00000000206400004400000"
                   "000206400004500000000206400004600000000206400004700000000206400004800000000206400004900000000206"
                   "400004a00000000206400004b00000000206400004c00000000206400004d00000000206400004e00000000206400004"
                   "f\n"
                   "19 21 68 02 00 03 00 00  831b010012010003019904b01921680200030000000000019db20b8103cc818e160b192"
                   "1680200020000000a0087fc0000000020640000500000000020640000510000000020640000520000000020640000530"
                   "000000020640000540000000020640000550000000020640000560000000020640000570000000020640000580000000"
                   "0206400005900000000206400005a00000000206400005b00000000206400005c00000000206400005d0000000020640"
                   "0005e00000000206400005f0000000020640000600000000020640000610000000020640000620000000020640000630"
                   "000000020640000640000000020640000650000000020640000660000000020640000670000000020640000680000000"
                   "0206400006900000000206400006a00000000206400006b876c00000000206400006c00000000206400006d000000002"
                   "06400006e00000000206400006f000000002064000070000000002064000071000000002064000072000000002064000"
                   "073000000002064000074000000002064000075000000002064000076000000002064000077\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1200 sum 0773 refresh 1160017 removal - aging -\n"
                   "19 21 68 02 00 01 00 00  seq 00000001 life 1200 sum 2b65 refresh 1186852 removal - aging -\n"
                   "19 21 68 02 00 02 00 00  seq 00000001 life 1200 sum a13a refresh 1156799 removal - aging -\n"
                   "19 21 68 02 00 03 00 00  seq 00000001 life 1200 sum 9db2 refresh 1107155 removal - aging -\n",
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1200 sum 0773 refresh 1160017 removal - aging -\n"
                   "19 21 68 02 00 01 00 00  seq 00000001 life 0 sum 2b65 refresh - removal 1505000 aging -\n"
                   "19 21 68 02 00 02 00 00  seq 00000001 life 0 sum a13a refresh - removal 1505000 aging -\n"
                   "19 21 68 02 00 03 00 00  seq 00000001 life 0 sum 9db2 refresh - removal 1505000 aging -\n",
                   "19 21 68 00 95 01 00 00  831b010012010003003d04b019216800950100000000000107730b8103cc818e160b192"
                   "1680200010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 02 00 01 00 00  831b01001201000301a404b019216802000100000000000229660b8103cc818e1616192"
                   "1680200020000000a001921680095010000000a0087fc000000002064000000000000002064000001000000002064000"
                   "002000000002064000003000000002064000004000000002064000005000000002064000006000000002064000007000"
                   "00000206400000800000000206400000900000000206400000a00000000206400000b00000000206400000c000000002"
                   "06400000d00000000206400000e00000000206400000f000000002064000010000000002064000011000000002064000"
                   "012000000002064000013000000002064000014000000002064000015000000002064000016000000002064000017000"
                   "00000206400001800000000206400001900000000206400001a00000000206400001b876c00000000206400001c00000"
                   "000206400001d00000000206400001e00000000206400001f00000000206400002000000000206400002100000000206"
                   "400002200000000206400002300000000206400002400000000206400002500000000206400002600000000206400002"
                   "7\n"
                   "19 21 68 02 00 02 00 00  831b01001201000301a404b01921680200020000000000029f3b0b8103cc818e1616192"
                   "1680200010000000a001921680200030000000a0087fc000000002064000028000000002064000029000000002064000"
                   "02a00000000206400002b00000000206400002c00000000206400002d00000000206400002e00000000206400002f000"
                   "000002064000030000000002064000031000000002064000032000000002064000033000000002064000034000000002"
                   "064000035000000002064000036000000002064000037000000002064000038000000002064000039000000002064000"
                   "03a00000000206400003b00000000206400003c00000000206400003d00000000206400003e00000000206400003f000"
                   "000002064000040000000002064000041000000002064000042000000002064000043876c00000000206400004400000"
                   "000206400004500000000206400004600000000206400004700000000206400004800000000206400004900000000206"
                   "400004a00000000206400004b00000000206400004c00000000206400004d00000000206400004e00000000206400004"
                   "f\n"
                   "19 21 68 02 00 03 00 00  831b010012010003019904b01921680200030000000000029bb30b8103cc818e160b192"
                   "1680200020000000a0087fc0000000020640000500000000020640000510000000020640000520000000020640000530"
                   "000000020640000540000000020640000550000000020640000560000000020640000570000000020640000580000000"
                   "0206400005900000000206400005a00000000206400005b00000000206400005c00000000206400005d0000000020640"
                   "0005e00000000206400005f0000000020640000600000000020640000610000000020640000620000000020640000630"
                   "000000020640000640000000020640000650000000020640000660000000020640000670000000020640000680000000"
                   "0206400006900000000206400006a00000000206400006b876c00000000206400006c00000000206400006d000000002"
                   "06400006e00000000206400006f000000002064000070000000002064000071000000002064000072000000002064000"
                   "073000000002064000074000000002064000075000000002064000076000000002064000077\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1200 sum 0773 refresh 1160017 removal - aging -\n"
                   "19 21 68 02 00 01 00 00  seq 00000002 life 1200 sum 2966 refresh 1157243 removal - aging -\n"
                   "19 21 68 02 00 02 00 00  seq 00000002 life 1200 sum 9f3b refresh 1049650 removal - aging -\n"
                   "19 21 68 02 00 03 00 00  seq 00000002 life 1200 sum 9bb3 refresh 1183294 removal - aging -\n"},
        TimersCase{"ChainOfThreeSrNodes", [](EISISRouter& r) { SrChain(r, 3); }, true,
                   "19 21 68 00 95 01 00 00  831b010012010003003d04b019216800950100000000000113660b8103cc818e160b192"
                   "1680300010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 03 00 01 00 00  831b010012010003006404b0192168030001000000000001e07f0b8103cc818ef2070a0"
                   "00101001300160b1921680095010000000a00160b1921680300020000000a0087150000000a600a0001010b030600000"
                   "000000104010087080000000118640001\n"
                   "19 21 68 03 00 02 00 00  831b010012010003006404b019216803000200000000000127c50b8103cc818ef2070a0"
                   "00201001300160b1921680300010000000a00160b1921680300030000000a0087150000000a600a0002010b030600000"
                   "000000204010087080000000118640002\n"
                   "19 21 68 03 00 03 00 00  831b010012010003005704b0192168030003000000000001d7e20b8103cc818ef2070a0"
                   "00301001300160b1921680300020000000a0087150000000a600a0003010b03060000000000030401008708000000011"
                   "8640003\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1200 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 1200 sum e07f refresh 1186852 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 1200 sum 27c5 refresh 1156799 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 1200 sum d7e2 refresh 1107155 removal - aging -\n",
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1195 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 0 sum e07f refresh - removal 1505000 aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 0 sum 27c5 refresh - removal 1505000 aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 0 sum d7e2 refresh - removal 1505000 aging -\n",
                   "19 21 68 00 95 01 00 00  831b010012010003003d04a819216800950100000000000113660b8103cc818e160b192"
                   "1680300010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 03 00 01 00 00  831b010012010003006404b0192168030001000000000002de800b8103cc818ef2070a0"
                   "00101001300160b1921680095010000000a00160b1921680300020000000a0087150000000a600a0001010b030600000"
                   "000000104010087080000000118640001\n"
                   "19 21 68 03 00 02 00 00  831b010012010003006404b019216803000200000000000225c60b8103cc818ef2070a0"
                   "00201001300160b1921680300010000000a00160b1921680300030000000a0087150000000a600a0002010b030600000"
                   "000000204010087080000000118640002\n"
                   "19 21 68 03 00 03 00 00  831b010012010003005704b0192168030003000000000002d5e30b8103cc818ef2070a0"
                   "00301001300160b1921680300020000000a0087150000000a600a0003010b03060000000000030401008708000000011"
                   "8640003\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1192 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000002 life 1200 sum de80 refresh 1157243 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000002 life 1200 sum 25c6 refresh 1049650 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000002 life 1200 sum d5e3 refresh 1183294 removal - aging -\n"}),
    [](const testing::TestParamInfo<TimersCase>& each) { return std::string(each.param.name); });

// --- one SR node of a chain taken out and added again ------------------------------------------------

// A chain of `count` SR nodes (as SrChain) with `tweak` applied to each node
// and to each of its links before the chain joins the router.
void SrChainWith(EISISRouter& router, uint16_t count, void (*tweak)(uint16_t, EISISNetworkTopologyNode&),
                 void (*tweakLink)(uint16_t, unsigned, EISISL3NetworkTopologyLinkNodeData&))
{
    using isissimulatedtopology_test::L3Link;
    router.SetNetworkTopologyEnabled(true);
    EIsisRouterId own;
    own.FromBlob(router.GetSystemId());
    EISISNetworkTopology made(std::make_shared<EISISL3NetworkTopologyData>());
    made.GetData().SetEnabled(true);
    for (uint16_t n = 1; n <= count; ++n) {
        const unsigned char prefix[4] = {10, 0, static_cast<unsigned char>(n), 1};
        EISISNetworkTopologyNode node =
            isissimulatedtopology_test::SrNode(ChainNode(n), n, prefix, "100.0." + std::to_string(n) + ".0");
        unsigned k = 0;
        const auto link = [&](const EIsisRouterId& to) {
            auto built = L3Link<EISISNetworkTopologyLinkNode>(to);
            auto data = std::make_shared<EISISL3NetworkTopologyLinkNodeData>();
            if (tweakLink != nullptr) tweakLink(n, k++, *data);
            built.SetData(data);
            return built;
        };
        node.AddLink(link(n == 1 ? own : ChainNode(n - 1)));
        if (n < count) node.AddLink(link(ChainNode(n + 1)));
        if (tweak != nullptr) tweak(n, node);
        made.AddNode(node);
    }
    made.AddRouterLink(L3Link<EISISNetworkTopologyRtrLink>(ChainNode(1)));
    router.AddNetworkTopology(made);
}

std::shared_ptr<EISISL3NetworkTopologyNodeData> L3DataOf(EISISNetworkTopologyNode& node)
{
    return std::dynamic_pointer_cast<EISISL3NetworkTopologyNodeData>(node.GetData()->Clone());
}

void AdjSids(uint16_t n, unsigned k, EISISL3NetworkTopologyLinkNodeData& data)
{
    data.SetAdjSidEnabled(true);
    data.SetAdjSidValue(16000 + 10u * n + k);
    data.SetAdjSidWeight(n);
    if (((n + k) & 1) != 0) {
        data.SetAdjSidBackupFlag(true);
        data.SetAdjSidValueFlag(true);
        data.SetAdjSidLocalFlag(true);
    }
}

void TeNodes(uint16_t n, EISISNetworkTopologyNode& node)
{
    auto data = L3DataOf(node);
    data->SetTrafficEngineering(true);
    data->SetTeRouterId(0x0A630000u + n);
    node.SetData(data);
}

void RouteSids(uint16_t n, EISISNetworkTopologyNode& node)
{
    auto data = L3DataOf(node);
    EISISL3NetworkTopologyNodeData::RouteBlock& v4 = data->GetIpv4Routes();
    v4.routeCount = 3;
    v4.prefixSidEnabled = true;
    v4.sidIndexStart = 100u * n;
    v4.nFlag = n == 2;
    EISISL3NetworkTopologyNodeData::RouteBlock& v6 = data->GetIpv6Routes();
    v6.routesEnabled = true;
    EmProto_EIPAddress first;
    first.FromString(("2001:db8:" + std::to_string(n) + "::").c_str());
    v6.prefix = EmProto_EIPMaskedAddress(first);
    v6.prefix.SetPrefixLength(64);
    v6.routeCount = 2;
    v6.metric = 7;
    v6.prefixSidEnabled = true;
    v6.sidIndexStart = 200u * n;
    node.SetData(data);
    node.SetSidFlagN(n != 3);
    node.SetPrefixDownFlag(n == 1);
    node.SetSrAlgorithms({n == 2 ? 1u : 0u});
}

void AdjSidsOnTeNodes(uint16_t n, EISISNetworkTopologyNode& node)
{
    TeNodes(n, node);
    RouteSids(n, node);
}

struct SrNodeCase {
    const char* name;
    uint16_t count;
    void (*tweak)(uint16_t, EISISNetworkTopologyNode&);
    void (*tweakLink)(uint16_t, unsigned, EISISL3NetworkTopologyLinkNodeData&);
    uint16_t taken;  // the node taken out and added again (1 is the first)
    const char* built;
    const char* removed;
    const char* added;
};

class SimulatedSrNodeTimers : public testing::TestWithParam<SrNodeCase> {
protected:
    EmProto_Clock::ScopedManualClock clock{300000};
    EngineLab lab;
    EISISRouter* router = nullptr;

    void SetUp() override
    {
        SeedTheJitter();
        router = &lab.port.AddRouter(kRouterSystemId, "10.95.0.1");
        router->SetWideMetric(true);
    }
};

TEST_P(SimulatedSrNodeTimers, AreTheStoreAndTheTimersWrittenDown)
{
    const SrNodeCase& c = GetParam();
    SrChainWith(*router, c.count, c.tweak, c.tweakLink);
    lab.lsdb = std::make_unique<Harness>(lab.handler, lab.port, &lab.trace, 1, 1, &lab.protocolStats);
    EISISLinkStateDB& db = *lab.lsdb;
    EXPECT_EQ(State(db, true), c.built);

    EISISNetworkTopology& topology = *router->GetNetworkTopologies().GetItem(router->GetNetworkTopologies().Begin());
    EISISNetworkTopology::NodeList& nodes = topology.GetNodes();
    auto it = nodes.Begin();
    for (uint16_t n = 1; n < c.taken; ++n) ++it;
    EISISNetworkTopologyNode& node = *nodes.GetItem(it);
    clock->Advance(5000);
    db.RemoveSimulatedNodeLsps(node.GetData()->GetSystemId());
    EXPECT_EQ(State(db, false), c.removed);
    clock->Advance(3000);
    db.ProcessL2CTNodeEnable(topology, node, nullptr);
    EXPECT_EQ(State(db, true), c.added);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimulatedSrNodeTimers,
    testing::Values(
        SrNodeCase{"ChainWithAdjSidsMiddleNode", 4, nullptr, AdjSids, 2,
                   "19 21 68 00 95 01 00 00  831b010012010003003d04b019216800950100000000000113660b8103cc818e160b192"
                   "1680300010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 03 00 01 00 00  831b010012010003007304b019216803000100000000000150a30b8103cc818ef2070a0"
                   "0010100130016121921680095010000000a071f057001003e8a16131921680300020000000a081f06000100003e8b871"
                   "50000000a600a0001010b030600000000000104010087080000000118640001\n"
                   "19 21 68 03 00 02 00 00  831b010012010003007304b019216803000200000000000188e10b8103cc818ef2070a0"
                   "0020100130016131921680300010000000a081f06000200003e9416121921680300030000000a071f057002003e95871"
                   "50000000a600a0002010b030600000000000204010087080000000118640002\n"
                   "19 21 68 03 00 03 00 00  831b010012010003007304b0192168030003000000000001c3890b8103cc818ef2070a0"
                   "0030100130016121921680300020000000a071f057003003e9e16131921680300040000000a081f06000300003e9f871"
                   "50000000a600a0003010b030600000000000304010087080000000118640003\n"
                   "19 21 68 03 00 04 00 00  831b010012010003005f04b0192168030004000000000001078d0b8103cc818ef2070a0"
                   "0040100130016131921680300030000000a081f06000400003ea887150000000a600a0004010b0306000000000004040"
                   "10087080000000118640004\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1200 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 1200 sum 50a3 refresh 1186852 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 1200 sum 88e1 refresh 1156799 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 1200 sum c389 refresh 1107155 removal - aging -\n"
                   "19 21 68 03 00 04 00 00  seq 00000001 life 1200 sum 078d refresh 1149243 removal - aging -\n",
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1195 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 1195 sum 50a3 refresh 1186852 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 0 sum 88e1 refresh - removal 1505000 aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 1195 sum c389 refresh 1107155 removal - aging -\n"
                   "19 21 68 03 00 04 00 00  seq 00000001 life 1195 sum 078d refresh 1149243 removal - aging -\n",
                   "19 21 68 00 95 01 00 00  831b010012010003003d04a819216800950100000000000113660b8103cc818e160b192"
                   "1680300010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 03 00 01 00 00  831b010012010003007304a819216803000100000000000150a30b8103cc818ef2070a0"
                   "0010100130016121921680095010000000a071f057001003e8a16131921680300020000000a081f06000100003e8b871"
                   "50000000a600a0001010b030600000000000104010087080000000118640001\n"
                   "19 21 68 03 00 02 00 00  831b010012010003007304b019216803000200000000000286e20b8103cc818ef2070a0"
                   "0020100130016131921680300010000000a081f06000200003e9416121921680300030000000a071f057002003e95871"
                   "50000000a600a0002010b030600000000000204010087080000000118640002\n"
                   "19 21 68 03 00 03 00 00  831b010012010003007304a8192168030003000000000001c3890b8103cc818ef2070a0"
                   "0030100130016121921680300020000000a071f057003003e9e16131921680300040000000a081f06000300003e9f871"
                   "50000000a600a0003010b030600000000000304010087080000000118640003\n"
                   "19 21 68 03 00 04 00 00  831b010012010003005f04a8192168030004000000000001078d0b8103cc818ef2070a0"
                   "0040100130016131921680300030000000a081f06000400003ea887150000000a600a0004010b0306000000000004040"
                   "10087080000000118640004\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1192 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 1192 sum 50a3 refresh 1186852 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000002 life 1200 sum 86e2 refresh 1049650 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 1192 sum c389 refresh 1107155 removal - aging -\n"
                   "19 21 68 03 00 04 00 00  seq 00000001 life 1192 sum 078d refresh 1149243 removal - aging -\n"},
        SrNodeCase{"ChainWithAdjSidsFirstNode", 4, nullptr, AdjSids, 1,
                   "19 21 68 00 95 01 00 00  831b010012010003003d04b019216800950100000000000113660b8103cc818e160b192"
                   "1680300010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 03 00 01 00 00  831b010012010003007304b019216803000100000000000150a30b8103cc818ef2070a0"
                   "0010100130016121921680095010000000a071f057001003e8a16131921680300020000000a081f06000100003e8b871"
                   "50000000a600a0001010b030600000000000104010087080000000118640001\n"
                   "19 21 68 03 00 02 00 00  831b010012010003007304b019216803000200000000000188e10b8103cc818ef2070a0"
                   "0020100130016131921680300010000000a081f06000200003e9416121921680300030000000a071f057002003e95871"
                   "50000000a600a0002010b030600000000000204010087080000000118640002\n"
                   "19 21 68 03 00 03 00 00  831b010012010003007304b0192168030003000000000001c3890b8103cc818ef2070a0"
                   "0030100130016121921680300020000000a071f057003003e9e16131921680300040000000a081f06000300003e9f871"
                   "50000000a600a0003010b030600000000000304010087080000000118640003\n"
                   "19 21 68 03 00 04 00 00  831b010012010003005f04b0192168030004000000000001078d0b8103cc818ef2070a0"
                   "0040100130016131921680300030000000a081f06000400003ea887150000000a600a0004010b0306000000000004040"
                   "10087080000000118640004\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1200 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 1200 sum 50a3 refresh 1186852 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 1200 sum 88e1 refresh 1156799 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 1200 sum c389 refresh 1107155 removal - aging -\n"
                   "19 21 68 03 00 04 00 00  seq 00000001 life 1200 sum 078d refresh 1149243 removal - aging -\n",
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1195 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 0 sum 50a3 refresh - removal 1505000 aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 1195 sum 88e1 refresh 1156799 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 1195 sum c389 refresh 1107155 removal - aging -\n"
                   "19 21 68 03 00 04 00 00  seq 00000001 life 1195 sum 078d refresh 1149243 removal - aging -\n",
                   "19 21 68 00 95 01 00 00  831b010012010003003d04a819216800950100000000000113660b8103cc818e160b192"
                   "1680300010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 03 00 01 00 00  831b010012010003007304b01921680300010000000000024ea40b8103cc818ef2070a0"
                   "0010100130016121921680095010000000a071f057001003e8a16131921680300020000000a081f06000100003e8b871"
                   "50000000a600a0001010b030600000000000104010087080000000118640001\n"
                   "19 21 68 03 00 02 00 00  831b010012010003007304a819216803000200000000000188e10b8103cc818ef2070a0"
                   "0020100130016131921680300010000000a081f06000200003e9416121921680300030000000a071f057002003e95871"
                   "50000000a600a0002010b030600000000000204010087080000000118640002\n"
                   "19 21 68 03 00 03 00 00  831b010012010003007304a8192168030003000000000001c3890b8103cc818ef2070a0"
                   "0030100130016121921680300020000000a071f057003003e9e16131921680300040000000a081f06000300003e9f871"
                   "50000000a600a0003010b030600000000000304010087080000000118640003\n"
                   "19 21 68 03 00 04 00 00  831b010012010003005f04a8192168030004000000000001078d0b8103cc818ef2070a0"
                   "0040100130016131921680300030000000a081f06000400003ea887150000000a600a0004010b0306000000000004040"
                   "10087080000000118640004\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1192 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000002 life 1200 sum 4ea4 refresh 1049650 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 1192 sum 88e1 refresh 1156799 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 1192 sum c389 refresh 1107155 removal - aging -\n"
                   "19 21 68 03 00 04 00 00  seq 00000001 life 1192 sum 078d refresh 1149243 removal - aging -\n"},
        SrNodeCase{"ChainWithAdjSidsLastNode", 4, nullptr, AdjSids, 4,
                   "19 21 68 00 95 01 00 00  831b010012010003003d04b019216800950100000000000113660b8103cc818e160b192"
                   "1680300010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 03 00 01 00 00  831b010012010003007304b019216803000100000000000150a30b8103cc818ef2070a0"
                   "0010100130016121921680095010000000a071f057001003e8a16131921680300020000000a081f06000100003e8b871"
                   "50000000a600a0001010b030600000000000104010087080000000118640001\n"
                   "19 21 68 03 00 02 00 00  831b010012010003007304b019216803000200000000000188e10b8103cc818ef2070a0"
                   "0020100130016131921680300010000000a081f06000200003e9416121921680300030000000a071f057002003e95871"
                   "50000000a600a0002010b030600000000000204010087080000000118640002\n"
                   "19 21 68 03 00 03 00 00  831b010012010003007304b0192168030003000000000001c3890b8103cc818ef2070a0"
                   "0030100130016121921680300020000000a071f057003003e9e16131921680300040000000a081f06000300003e9f871"
                   "50000000a600a0003010b030600000000000304010087080000000118640003\n"
                   "19 21 68 03 00 04 00 00  831b010012010003005f04b0192168030004000000000001078d0b8103cc818ef2070a0"
                   "0040100130016131921680300030000000a081f06000400003ea887150000000a600a0004010b0306000000000004040"
                   "10087080000000118640004\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1200 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 1200 sum 50a3 refresh 1186852 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 1200 sum 88e1 refresh 1156799 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 1200 sum c389 refresh 1107155 removal - aging -\n"
                   "19 21 68 03 00 04 00 00  seq 00000001 life 1200 sum 078d refresh 1149243 removal - aging -\n",
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1195 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 1195 sum 50a3 refresh 1186852 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 1195 sum 88e1 refresh 1156799 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 1195 sum c389 refresh 1107155 removal - aging -\n"
                   "19 21 68 03 00 04 00 00  seq 00000001 life 0 sum 078d refresh - removal 1505000 aging -\n",
                   "19 21 68 00 95 01 00 00  831b010012010003003d04a819216800950100000000000113660b8103cc818e160b192"
                   "1680300010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 03 00 01 00 00  831b010012010003007304a819216803000100000000000150a30b8103cc818ef2070a0"
                   "0010100130016121921680095010000000a071f057001003e8a16131921680300020000000a081f06000100003e8b871"
                   "50000000a600a0001010b030600000000000104010087080000000118640001\n"
                   "19 21 68 03 00 02 00 00  831b010012010003007304a819216803000200000000000188e10b8103cc818ef2070a0"
                   "0020100130016131921680300010000000a081f06000200003e9416121921680300030000000a071f057002003e95871"
                   "50000000a600a0002010b030600000000000204010087080000000118640002\n"
                   "19 21 68 03 00 03 00 00  831b010012010003007304a8192168030003000000000001c3890b8103cc818ef2070a0"
                   "0030100130016121921680300020000000a071f057003003e9e16131921680300040000000a081f06000300003e9f871"
                   "50000000a600a0003010b030600000000000304010087080000000118640003\n"
                   "19 21 68 03 00 04 00 00  831b010012010003005f04b0192168030004000000000002058e0b8103cc818ef2070a0"
                   "0040100130016131921680300030000000a081f06000400003ea887150000000a600a0004010b0306000000000004040"
                   "10087080000000118640004\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1192 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 1192 sum 50a3 refresh 1186852 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 1192 sum 88e1 refresh 1156799 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 1192 sum c389 refresh 1107155 removal - aging -\n"
                   "19 21 68 03 00 04 00 00  seq 00000002 life 1200 sum 058e refresh 1049650 removal - aging -\n"},
        SrNodeCase{"TeChainMiddleNode", 3, TeNodes, nullptr, 2,
                   "19 21 68 00 95 01 00 00  831b010012010003003d04b019216800950100000000000113660b8103cc818e160b192"
                   "1680300010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 03 00 01 00 00  831b01001201000300e704b0192168030001000000000001adf00b8103cc818ef2070a0"
                   "0010100130086040a63000116441921680095010000000a390304000000000904000000000a04000000000b200000000"
                   "000000000000000000000000000000000000000000000000000000000120300000016441921680300020000000a39030"
                   "4000000000904000000000a04000000000b2000000000000000000000000000000000000000000000000000000000000"
                   "000001203000000870900000000200a63000187150000000a600a0001010b03060000000000010401008708000000011"
                   "8640001\n"
                   "19 21 68 03 00 02 00 00  831b01001201000300e704b019216803000200000000000110190b8103cc818ef2070a0"
                   "0020100130086040a63000216441921680300010000000a390304000000000904000000000a04000000000b200000000"
                   "000000000000000000000000000000000000000000000000000000000120300000016441921680300030000000a39030"
                   "4000000000904000000000a04000000000b2000000000000000000000000000000000000000000000000000000000000"
                   "000001203000000870900000000200a63000287150000000a600a0002010b03060000000000020401008708000000011"
                   "8640002\n"
                   "19 21 68 03 00 03 00 00  831b01001201000300a104b019216803000300000000000180490b8103cc818ef2070a0"
                   "0030100130086040a63000316441921680300020000000a390304000000000904000000000a04000000000b200000000"
                   "0000000000000000000000000000000000000000000000000000000001203000000870900000000200a6300038715000"
                   "0000a600a0003010b030600000000000304010087080000000118640003\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1200 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 1200 sum adf0 refresh 1186852 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 1200 sum 1019 refresh 1156799 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 1200 sum 8049 refresh 1107155 removal - aging -\n",
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1195 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 1195 sum adf0 refresh 1186852 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 0 sum 1019 refresh - removal 1505000 aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 1195 sum 8049 refresh 1107155 removal - aging -\n",
                   "19 21 68 00 95 01 00 00  831b010012010003003d04a819216800950100000000000113660b8103cc818e160b192"
                   "1680300010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 03 00 01 00 00  831b01001201000300e704a8192168030001000000000001adf00b8103cc818ef2070a0"
                   "0010100130086040a63000116441921680095010000000a390304000000000904000000000a04000000000b200000000"
                   "000000000000000000000000000000000000000000000000000000000120300000016441921680300020000000a39030"
                   "4000000000904000000000a04000000000b2000000000000000000000000000000000000000000000000000000000000"
                   "000001203000000870900000000200a63000187150000000a600a0001010b03060000000000010401008708000000011"
                   "8640001\n"
                   "19 21 68 03 00 02 00 00  831b01001201000300e704b01921680300020000000000020e1a0b8103cc818ef2070a0"
                   "0020100130086040a63000216441921680300010000000a390304000000000904000000000a04000000000b200000000"
                   "000000000000000000000000000000000000000000000000000000000120300000016441921680300030000000a39030"
                   "4000000000904000000000a04000000000b2000000000000000000000000000000000000000000000000000000000000"
                   "000001203000000870900000000200a63000287150000000a600a0002010b03060000000000020401008708000000011"
                   "8640002\n"
                   "19 21 68 03 00 03 00 00  831b01001201000300a104a819216803000300000000000180490b8103cc818ef2070a0"
                   "0030100130086040a63000316441921680300020000000a390304000000000904000000000a04000000000b200000000"
                   "0000000000000000000000000000000000000000000000000000000001203000000870900000000200a6300038715000"
                   "0000a600a0003010b030600000000000304010087080000000118640003\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1192 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 1192 sum adf0 refresh 1186852 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000002 life 1200 sum 0e1a refresh 1157243 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 1192 sum 8049 refresh 1107155 removal - aging -\n"},
        SrNodeCase{"ChainWithRouteSidsAndIpv6FirstNode", 3, RouteSids, nullptr, 1,
                   "19 21 68 00 95 01 00 00  831b010012010003003d04b019216800950100000000000113660b8103cc818e160b192"
                   "1680300010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 03 00 01 00 00  831b01001201000300c004b01921680300010000000000015a640b8103cc818ef2080a0"
                   "0010100130100160b1921680095010000000a00160b1921680300020000000a0087150000000ae00a0001010b0306400"
                   "000000001040120873300000001586400010803060000000000640000000158640002080306000000000065000000015"
                   "8640003080306000000000066ec2e00000007204020010db8000100000803060000000000c800000007204020010db80"
                   "00100010803060000000000c9\n"
                   "19 21 68 03 00 02 00 00  831b01001201000300c004b019216803000200000000000121250b8103cc818ef2080a0"
                   "0020100130101160b1921680300010000000a00160b1921680300030000000a0087150000000a600a0002010b0306400"
                   "100000002040120873300000001586400020803064000000000c800000001586400030803064000000000c9000000015"
                   "86400040803064000000000caec2e00000007204020010db80002000008030600000000019000000007204020010db80"
                   "0020001080306000000000191\n"
                   "19 21 68 03 00 03 00 00  831b01001201000300b304b019216803000300000000000193e00b8103cc818ef2080a0"
                   "0030100130100160b1921680300020000000a0087150000000a600a0003010b030600000000000304010087330000000"
                   "15864000308030600000000012c000000015864000408030600000000012d000000015864000508030600000000012ee"
                   "c2e00000007204020010db80003000008030600000000025800000007204020010db800030001080306000000000259\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1200 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 1200 sum 5a64 refresh 1186852 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 1200 sum 2125 refresh 1156799 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 1200 sum 93e0 refresh 1107155 removal - aging -\n",
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1195 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 0 sum 5a64 refresh - removal 1505000 aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 1195 sum 2125 refresh 1156799 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 1195 sum 93e0 refresh 1107155 removal - aging -\n",
                   "19 21 68 00 95 01 00 00  831b010012010003003d04a819216800950100000000000113660b8103cc818e160b192"
                   "1680300010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 03 00 01 00 00  831b01001201000300c004b019216803000100000000000258650b8103cc818ef2080a0"
                   "0010100130100160b1921680095010000000a00160b1921680300020000000a0087150000000ae00a0001010b0306400"
                   "000000001040120873300000001586400010803060000000000640000000158640002080306000000000065000000015"
                   "8640003080306000000000066ec2e00000007204020010db8000100000803060000000000c800000007204020010db80"
                   "00100010803060000000000c9\n"
                   "19 21 68 03 00 02 00 00  831b01001201000300c004a819216803000200000000000121250b8103cc818ef2080a0"
                   "0020100130101160b1921680300010000000a00160b1921680300030000000a0087150000000a600a0002010b0306400"
                   "100000002040120873300000001586400020803064000000000c800000001586400030803064000000000c9000000015"
                   "86400040803064000000000caec2e00000007204020010db80002000008030600000000019000000007204020010db80"
                   "0020001080306000000000191\n"
                   "19 21 68 03 00 03 00 00  831b01001201000300b304a819216803000300000000000193e00b8103cc818ef2080a0"
                   "0030100130100160b1921680300020000000a0087150000000a600a0003010b030600000000000304010087330000000"
                   "15864000308030600000000012c000000015864000408030600000000012d000000015864000508030600000000012ee"
                   "c2e00000007204020010db80003000008030600000000025800000007204020010db800030001080306000000000259\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1192 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000002 life 1200 sum 5865 refresh 1157243 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 1192 sum 2125 refresh 1156799 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 1192 sum 93e0 refresh 1107155 removal - aging -\n"},
        SrNodeCase{"ChainWithRouteSidsAndIpv6LastNode", 3, RouteSids, nullptr, 3,
                   "19 21 68 00 95 01 00 00  831b010012010003003d04b019216800950100000000000113660b8103cc818e160b192"
                   "1680300010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 03 00 01 00 00  831b01001201000300c004b01921680300010000000000015a640b8103cc818ef2080a0"
                   "0010100130100160b1921680095010000000a00160b1921680300020000000a0087150000000ae00a0001010b0306400"
                   "000000001040120873300000001586400010803060000000000640000000158640002080306000000000065000000015"
                   "8640003080306000000000066ec2e00000007204020010db8000100000803060000000000c800000007204020010db80"
                   "00100010803060000000000c9\n"
                   "19 21 68 03 00 02 00 00  831b01001201000300c004b019216803000200000000000121250b8103cc818ef2080a0"
                   "0020100130101160b1921680300010000000a00160b1921680300030000000a0087150000000a600a0002010b0306400"
                   "100000002040120873300000001586400020803064000000000c800000001586400030803064000000000c9000000015"
                   "86400040803064000000000caec2e00000007204020010db80002000008030600000000019000000007204020010db80"
                   "0020001080306000000000191\n"
                   "19 21 68 03 00 03 00 00  831b01001201000300b304b019216803000300000000000193e00b8103cc818ef2080a0"
                   "0030100130100160b1921680300020000000a0087150000000a600a0003010b030600000000000304010087330000000"
                   "15864000308030600000000012c000000015864000408030600000000012d000000015864000508030600000000012ee"
                   "c2e00000007204020010db80003000008030600000000025800000007204020010db800030001080306000000000259\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1200 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 1200 sum 5a64 refresh 1186852 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 1200 sum 2125 refresh 1156799 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 1200 sum 93e0 refresh 1107155 removal - aging -\n",
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1195 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 1195 sum 5a64 refresh 1186852 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 1195 sum 2125 refresh 1156799 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 0 sum 93e0 refresh - removal 1505000 aging -\n",
                   "19 21 68 00 95 01 00 00  831b010012010003003d04a819216800950100000000000113660b8103cc818e160b192"
                   "1680300010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 03 00 01 00 00  831b01001201000300c004a81921680300010000000000015a640b8103cc818ef2080a0"
                   "0010100130100160b1921680095010000000a00160b1921680300020000000a0087150000000ae00a0001010b0306400"
                   "000000001040120873300000001586400010803060000000000640000000158640002080306000000000065000000015"
                   "8640003080306000000000066ec2e00000007204020010db8000100000803060000000000c800000007204020010db80"
                   "00100010803060000000000c9\n"
                   "19 21 68 03 00 02 00 00  831b01001201000300c004a819216803000200000000000121250b8103cc818ef2080a0"
                   "0020100130101160b1921680300010000000a00160b1921680300030000000a0087150000000a600a0002010b0306400"
                   "100000002040120873300000001586400020803064000000000c800000001586400030803064000000000c9000000015"
                   "86400040803064000000000caec2e00000007204020010db80002000008030600000000019000000007204020010db80"
                   "0020001080306000000000191\n"
                   "19 21 68 03 00 03 00 00  831b01001201000300b304b019216803000300000000000291e10b8103cc818ef2080a0"
                   "0030100130100160b1921680300020000000a0087150000000a600a0003010b030600000000000304010087330000000"
                   "15864000308030600000000012c000000015864000408030600000000012d000000015864000508030600000000012ee"
                   "c2e00000007204020010db80003000008030600000000025800000007204020010db800030001080306000000000259\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1192 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 1192 sum 5a64 refresh 1186852 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 1192 sum 2125 refresh 1156799 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000002 life 1200 sum 91e1 refresh 1157243 removal - aging -\n"},
        SrNodeCase{"TeChainWithAdjSidsRouteSidsAndIpv6MiddleNode", 5, AdjSidsOnTeNodes, AdjSids, 3,
                   "19 21 68 00 95 01 00 00  831b010012010003003d04b019216800950100000000000113660b8103cc818e160b192"
                   "1680300010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 03 00 01 00 00  831b010012010003015204b01921680300010000000000016c240b8103cc818ef2080a0"
                   "001010013010086040a630001164b1921680095010000000a400304000000000904000000000a04000000000b2000000"
                   "0000000000000000000000000000000000000000000000000000000000012030000001f057001003e8a164c192168030"
                   "0020000000a410304000000000904000000000a04000000000b200000000000000000000000000000000000000000000"
                   "00000000000000000000012030000001f06000100003e8b870900000000200a63000187150000000ae00a0001010b030"
                   "640000000000104012087330000000158640001080306000000000064000000015864000208030600000000006500000"
                   "00158640003080306000000000066ec2e00000007204020010db8000100000803060000000000c800000007204020010"
                   "db8000100010803060000000000c9\n"
                   "19 21 68 03 00 02 00 00  831b010012010003015204b0192168030002000000000001c9360b8103cc818ef2080a0"
                   "002010013010186040a630002164c1921680300010000000a410304000000000904000000000a04000000000b2000000"
                   "0000000000000000000000000000000000000000000000000000000000012030000001f06000200003e94164b1921680"
                   "300030000000a400304000000000904000000000a04000000000b2000000000000000000000000000000000000000000"
                   "0000000000000000000000012030000001f057002003e95870900000000200a63000287150000000a600a0002010b030"
                   "6400100000002040120873300000001586400020803064000000000c800000001586400030803064000000000c900000"
                   "001586400040803064000000000caec2e00000007204020010db80002000008030600000000019000000007204020010"
                   "db800020001080306000000000191\n"
                   "19 21 68 03 00 03 00 00  831b010012010003015204b01921680300030000000000011a270b8103cc818ef2080a0"
                   "003010013010086040a630003164b1921680300020000000a400304000000000904000000000a04000000000b2000000"
                   "0000000000000000000000000000000000000000000000000000000000012030000001f057003003e9e164c192168030"
                   "0040000000a410304000000000904000000000a04000000000b200000000000000000000000000000000000000000000"
                   "00000000000000000000012030000001f06000300003e9f870900000000200a63000387150000000a600a0003010b030"
                   "60000000000030401008733000000015864000308030600000000012c000000015864000408030600000000012d00000"
                   "0015864000508030600000000012eec2e00000007204020010db80003000008030600000000025800000007204020010"
                   "db800030001080306000000000259\n"
                   "19 21 68 03 00 04 00 00  831b010012010003015204b019216803000400000000000187770b8103cc818ef2080a0"
                   "004010013010086040a630004164c1921680300030000000a410304000000000904000000000a04000000000b2000000"
                   "0000000000000000000000000000000000000000000000000000000000012030000001f06000400003ea8164b1921680"
                   "300050000000a400304000000000904000000000a04000000000b2000000000000000000000000000000000000000000"
                   "0000000000000000000000012030000001f057004003ea9870900000000200a63000487150000000a600a0004010b030"
                   "640000000000404012087330000000158640004080306000000000190000000015864000508030600000000019100000"
                   "00158640006080306000000000192ec2e00000007204020010db80004000008030600000000032000000007204020010"
                   "db800040001080306000000000321\n"
                   "19 21 68 03 00 05 00 00  831b010012010003010404b0192168030005000000000001da1a0b8103cc818ef2080a0"
                   "005010013010086040a630005164b1921680300040000000a400304000000000904000000000a04000000000b2000000"
                   "0000000000000000000000000000000000000000000000000000000000012030000001f057005003eb28709000000002"
                   "00a63000587150000000a600a0005010b0306400000000005040120873300000001586400050803060000000001f4000"
                   "00001586400060803060000000001f500000001586400070803060000000001f6ec2e00000007204020010db80005000"
                   "00803060000000003e800000007204020010db8000500010803060000000003e9\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1200 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 1200 sum 6c24 refresh 1186852 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 1200 sum c936 refresh 1156799 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 1200 sum 1a27 refresh 1107155 removal - aging -\n"
                   "19 21 68 03 00 04 00 00  seq 00000001 life 1200 sum 8777 refresh 1149243 removal - aging -\n"
                   "19 21 68 03 00 05 00 00  seq 00000001 life 1200 sum da1a refresh 1041650 removal - aging -\n",
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1195 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 1195 sum 6c24 refresh 1186852 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 1195 sum c936 refresh 1156799 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000001 life 0 sum 1a27 refresh - removal 1505000 aging -\n"
                   "19 21 68 03 00 04 00 00  seq 00000001 life 1195 sum 8777 refresh 1149243 removal - aging -\n"
                   "19 21 68 03 00 05 00 00  seq 00000001 life 1195 sum da1a refresh 1041650 removal - aging -\n",
                   "19 21 68 00 95 01 00 00  831b010012010003003d04a819216800950100000000000113660b8103cc818e160b192"
                   "1680300010000000a0084040a5f000187080000000a180a5f00\n"
                   "19 21 68 03 00 01 00 00  831b010012010003015204a81921680300010000000000016c240b8103cc818ef2080a0"
                   "001010013010086040a630001164b1921680095010000000a400304000000000904000000000a04000000000b2000000"
                   "0000000000000000000000000000000000000000000000000000000000012030000001f057001003e8a164c192168030"
                   "0020000000a410304000000000904000000000a04000000000b200000000000000000000000000000000000000000000"
                   "00000000000000000000012030000001f06000100003e8b870900000000200a63000187150000000ae00a0001010b030"
                   "640000000000104012087330000000158640001080306000000000064000000015864000208030600000000006500000"
                   "00158640003080306000000000066ec2e00000007204020010db8000100000803060000000000c800000007204020010"
                   "db8000100010803060000000000c9\n"
                   "19 21 68 03 00 02 00 00  831b010012010003015204a8192168030002000000000001c9360b8103cc818ef2080a0"
                   "002010013010186040a630002164c1921680300010000000a410304000000000904000000000a04000000000b2000000"
                   "0000000000000000000000000000000000000000000000000000000000012030000001f06000200003e94164b1921680"
                   "300030000000a400304000000000904000000000a04000000000b2000000000000000000000000000000000000000000"
                   "0000000000000000000000012030000001f057002003e95870900000000200a63000287150000000a600a0002010b030"
                   "6400100000002040120873300000001586400020803064000000000c800000001586400030803064000000000c900000"
                   "001586400040803064000000000caec2e00000007204020010db80002000008030600000000019000000007204020010"
                   "db800020001080306000000000191\n"
                   "19 21 68 03 00 03 00 00  831b010012010003015204b019216803000300000000000218280b8103cc818ef2080a0"
                   "003010013010086040a630003164b1921680300020000000a400304000000000904000000000a04000000000b2000000"
                   "0000000000000000000000000000000000000000000000000000000000012030000001f057003003e9e164c192168030"
                   "0040000000a410304000000000904000000000a04000000000b200000000000000000000000000000000000000000000"
                   "00000000000000000000012030000001f06000300003e9f870900000000200a63000387150000000a600a0003010b030"
                   "60000000000030401008733000000015864000308030600000000012c000000015864000408030600000000012d00000"
                   "0015864000508030600000000012eec2e00000007204020010db80003000008030600000000025800000007204020010"
                   "db800030001080306000000000259\n"
                   "19 21 68 03 00 04 00 00  831b010012010003015204a819216803000400000000000187770b8103cc818ef2080a0"
                   "004010013010086040a630004164c1921680300030000000a410304000000000904000000000a04000000000b2000000"
                   "0000000000000000000000000000000000000000000000000000000000012030000001f06000400003ea8164b1921680"
                   "300050000000a400304000000000904000000000a04000000000b2000000000000000000000000000000000000000000"
                   "0000000000000000000000012030000001f057004003ea9870900000000200a63000487150000000a600a0004010b030"
                   "640000000000404012087330000000158640004080306000000000190000000015864000508030600000000019100000"
                   "00158640006080306000000000192ec2e00000007204020010db80004000008030600000000032000000007204020010"
                   "db800040001080306000000000321\n"
                   "19 21 68 03 00 05 00 00  831b010012010003010404a8192168030005000000000001da1a0b8103cc818ef2080a0"
                   "005010013010086040a630005164b1921680300040000000a400304000000000904000000000a04000000000b2000000"
                   "0000000000000000000000000000000000000000000000000000000000012030000001f057005003eb28709000000002"
                   "00a63000587150000000a600a0005010b0306400000000005040120873300000001586400050803060000000001f4000"
                   "00001586400060803060000000001f500000001586400070803060000000001f6ec2e00000007204020010db80005000"
                   "00803060000000003e800000007204020010db8000500010803060000000003e9\n"
                   "19 21 68 00 95 01 00 00  seq 00000001 life 1192 sum 1366 refresh 1160017 removal - aging -\n"
                   "19 21 68 03 00 01 00 00  seq 00000001 life 1192 sum 6c24 refresh 1186852 removal - aging -\n"
                   "19 21 68 03 00 02 00 00  seq 00000001 life 1192 sum c936 refresh 1156799 removal - aging -\n"
                   "19 21 68 03 00 03 00 00  seq 00000002 life 1200 sum 1828 refresh 1183294 removal - aging -\n"
                   "19 21 68 03 00 04 00 00  seq 00000001 life 1192 sum 8777 refresh 1149243 removal - aging -\n"
                   "19 21 68 03 00 05 00 00  seq 00000001 life 1192 sum da1a refresh 1041650 removal - aging -\n"}),
    [](const testing::TestParamInfo<SrNodeCase>& each) { return std::string(each.param.name); });

}  // namespace isissimulatedlsptimers_test
