// The bytes of the LSPs simulated routers send: every own fragment of a
// small grid (node routes, host names; point-to-point and broadcast links,
// TE) and of a small chain of SR nodes, encoded as they first go out,
// against images written down once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eClock.h"
#include "eISISL3NetworkTopology.h"
#include "eISISNetworkTopology.h"
#include "eIsisEventDispatch.h"
#include "eIsisGrid.h"
#include "isisEngineTestSupport.h"
#include "isisSimulatedTopologyTestSupport.h"

namespace isissimulatedlspbytes_test {

using namespace isisengine_test;

const std::vector<unsigned char> kRouterSystemId = {0x19, 0x21, 0x68, 0x00, 0x95, 0x01};

// Every own fragment, LSP ID and image as hex, one a line.
std::string Images(EISISLinkStateDB& db)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (EIsisOwnLsp* fragment : db.ownFragments.ownLsps) {
        EmProto_EBlob image;
        db.RegenerateLsp(*fragment, image, false);
        out += fragment->GetLspId().ToHexString();
        out += ' ';
        for (unsigned i = 0; i < image.GetSize(); ++i) {
            out += digits[image.GetData()[i] >> 4];
            out += digits[image.GetData()[i] & 0x0F];
        }
        out += '\n';
    }
    return out;
}

struct SimulatedLspBytes : testing::Test {
    EmProto_Clock::ScopedManualClock clock{300000};
    EngineLab lab;
    EISISRouter* router = nullptr;

    void SetUp() override
    {
        router = &lab.port.AddRouter(kRouterSystemId, "10.95.0.1");
        router->SetWideMetric(true);
    }
    EISISLinkStateDB& Database()
    {
        lab.lsdb = std::make_unique<Harness>(lab.handler, lab.port, &lab.trace, 1, 1, &lab.protocolStats);
        return *lab.lsdb;
    }
};

TEST_F(SimulatedLspBytes, GridOfThreeByThreeWithNodeRoutes)
{
    router->AddGrid(isissimulatedtopology_test::Grid(3, 3));
    EXPECT_EQ(Images(Database()),
              "19 21 68 00 95 01 00 00  "
              "831b010012010003003d04b019216800950100000000000107730b8103cc818e160b1921680200010000000a0084040a"
              "5f000187080000000a180a5f00\n"
              "19 21 68 02 00 01 00 00  "
              "831b010012010003005704b0192168020001000000000001bfab0b8103cc818e16211921680200020000000a00192168"
              "0200040000000a001921680095010000000a008712000000002064000000000000002064000001\n"
              "19 21 68 02 00 02 00 00  "
              "831b010012010003005704b0192168020002000000000001d4230b8103cc818e16211921680200010000000a00192168"
              "0200030000000a001921680200050000000a008712000000002064000002000000002064000003\n"
              "19 21 68 02 00 03 00 00  "
              "831b010012010003004c04b0192168020003000000000001228b0b8103cc818e16161921680200020000000a00192168"
              "0200060000000a008712000000002064000004000000002064000005\n"
              "19 21 68 02 00 04 00 00  "
              "831b010012010003005704b0192168020004000000000001d8110b8103cc818e16211921680200050000000a00192168"
              "0200010000000a001921680200070000000a008712000000002064000006000000002064000007\n"
              "19 21 68 02 00 05 00 00  "
              "831b010012010003006204b0192168020005000000000001f3300b8103cc818e162c1921680200040000000a00192168"
              "0200060000000a001921680200020000000a001921680200080000000a00871200000000206400000800000000206400"
              "0009\n"
              "19 21 68 02 00 06 00 00  "
              "831b010012010003005704b019216802000600000000000109d20b8103cc818e16211921680200050000000a00192168"
              "0200030000000a001921680200090000000a00871200000000206400000a00000000206400000b\n"
              "19 21 68 02 00 07 00 00  "
              "831b010012010003004c04b0192168020007000000000001fe960b8103cc818e16161921680200080000000a00192168"
              "0200040000000a00871200000000206400000c00000000206400000d\n"
              "19 21 68 02 00 08 00 00  "
              "831b010012010003005704b0192168020008000000000001e0ec0b8103cc818e16211921680200070000000a00192168"
              "0200090000000a001921680200050000000a00871200000000206400000e00000000206400000f\n"
              "19 21 68 02 00 09 00 00  "
              "831b010012010003004c04b01921680200090000000000018efa0b8103cc818e16161921680200080000000a00192168"
              "0200060000000a008712000000002064000010000000002064000011\n");
}

TEST_F(SimulatedLspBytes, BroadcastGridWithTeAndHostNames)
{
    EIsisGrid grid = isissimulatedtopology_test::Grid(2, 3);
    grid.SetLinkType(EIsisGrid::kBroadcast);
    grid.SetTeEnabled(true);
    grid.SetTeRouterIdStart(0x0A0A0001);
    grid.SetTeRouterIdStep(1);
    grid.SetHostNameEnabled(true);
    grid.SetHostNamePrefix("grid");
    router->AddGrid(grid);
    EXPECT_EQ(Images(Database()),
              "19 21 68 00 95 01 00 00  "
              "831b010012010003007604b0192168009501000000000001a3fc0b8103cc818e16441921680200010500000a39030400"
              "0000000904000000000a04000000000b2000000000000000000000000000000000000000000000000000000000000000"
              "00120300000084040a5f000187080000000a180a5f00\n"
              "19 21 68 02 00 01 00 00  "
              "831b010012010003012304b0192168020001000000000001c5b70b8103cc818e86040a0a00018908677269642e312e31"
              "16cc1921680200020200000a390304000000000904000000000a04000000000b20000000000000000000000000000000"
              "000000000000000000000000000000000012030000001921680200040100000a390304000000000904000000000a0400"
              "0000000b2000000000000000000000000000000000000000000000000000000000000000001203000000192168020001"
              "0500000a390304000000000904000000000a04000000000b200000000000000000000000000000000000000000000000"
              "000000000000000000120300000084040a0a0001870900000000200a0a00018712000000002064000000000000002064"
              "000001\n"
              "19 21 68 02 00 01 05 00  "
              "831b010012010003003304b01921680200010500000000011b2b03161619216802000100000000001921680095010000"
              "000000\n"
              "19 21 68 02 00 02 00 00  "
              "831b010012010003012304b0192168020002000000000001d3a00b8103cc818e86040a0a00028908677269642e312e32"
              "16cc1921680200020200000a390304000000000904000000000a04000000000b20000000000000000000000000000000"
              "000000000000000000000000000000000012030000001921680200030200000a390304000000000904000000000a0400"
              "0000000b2000000000000000000000000000000000000000000000000000000000000000001203000000192168020005"
              "0100000a390304000000000904000000000a04000000000b200000000000000000000000000000000000000000000000"
              "000000000000000000120300000084040a0a0002870900000000200a0a00028712000000002064000002000000002064"
              "000003\n"
              "19 21 68 02 00 02 02 00  "
              "831b010012010003003304b01921680200020200000000013b9f03161619216802000200000000001921680200010000"
              "000000\n"
              "19 21 68 02 00 03 00 00  "
              "831b01001201000300df04b01921680200030000000000016d8f0b8103cc818e86040a0a00038908677269642e312e33"
              "16881921680200030200000a390304000000000904000000000a04000000000b20000000000000000000000000000000"
              "000000000000000000000000000000000012030000001921680200060100000a390304000000000904000000000a0400"
              "0000000b200000000000000000000000000000000000000000000000000000000000000000120300000084040a0a0003"
              "870900000000200a0a00038712000000002064000004000000002064000005\n"
              "19 21 68 02 00 03 02 00  "
              "831b010012010003003304b0192168020003020000000001508703161619216802000300000000001921680200020000"
              "000000\n"
              "19 21 68 02 00 04 00 00  "
              "831b01001201000300df04b01921680200040000000000012ec70b8103cc818e86040a0a00048908677269642e322e31"
              "16881921680200050200000a390304000000000904000000000a04000000000b20000000000000000000000000000000"
              "000000000000000000000000000000000012030000001921680200040100000a390304000000000904000000000a0400"
              "0000000b200000000000000000000000000000000000000000000000000000000000000000120300000084040a0a0004"
              "870900000000200a0a00048712000000002064000006000000002064000007\n"
              "19 21 68 02 00 04 01 00  "
              "831b010012010003003304b0192168020004010000000001449303161619216802000400000000001921680200010000"
              "000000\n"
              "19 21 68 02 00 05 00 00  "
              "831b010012010003012304b01921680200050000000000015afa0b8103cc818e86040a0a00058908677269642e322e32"
              "16cc1921680200050200000a390304000000000904000000000a04000000000b20000000000000000000000000000000"
              "000000000000000000000000000000000012030000001921680200060200000a390304000000000904000000000a0400"
              "0000000b2000000000000000000000000000000000000000000000000000000000000000001203000000192168020005"
              "0100000a390304000000000904000000000a04000000000b200000000000000000000000000000000000000000000000"
              "000000000000000000120300000084040a0a0005870900000000200a0a00058712000000002064000008000000002064"
              "000009\n"
              "19 21 68 02 00 05 01 00  "
              "831b010012010003003304b0192168020005010000000001597b03161619216802000500000000001921680200020000"
              "000000\n"
              "19 21 68 02 00 05 02 00  "
              "831b010012010003003304b01921680200050200000000017a5703161619216802000500000000001921680200040000"
              "000000\n"
              "19 21 68 02 00 06 00 00  "
              "831b01001201000300df04b0192168020006000000000001ffe00b8103cc818e86040a0a00068908677269642e322e33"
              "16881921680200060200000a390304000000000904000000000a04000000000b20000000000000000000000000000000"
              "000000000000000000000000000000000012030000001921680200060100000a390304000000000904000000000a0400"
              "0000000b200000000000000000000000000000000000000000000000000000000000000000120300000084040a0a0006"
              "870900000000200a0a0006871200000000206400000a00000000206400000b\n"
              "19 21 68 02 00 06 01 00  "
              "831b010012010003003304b01921680200060100000000016e6303161619216802000600000000001921680200030000"
              "000000\n"
              "19 21 68 02 00 06 02 00  "
              "831b010012010003003304b01921680200060200000000018f3f03161619216802000600000000001921680200050000"
              "000000\n");
}

TEST_F(SimulatedLspBytes, ChainOfFourSrNodes)
{
    using isissimulatedtopology_test::L3Link;
    router->SetNetworkTopologyEnabled(true);
    EIsisRouterId own;
    own.FromBlob(router->GetSystemId());
    const auto id = [](uint16_t n) { return EIsisRouterId(0x19216803, n); };
    constexpr uint16_t kNodes = 4;
    EISISNetworkTopology made(std::make_shared<EISISL3NetworkTopologyData>());
    made.GetData().SetEnabled(true);
    for (uint16_t n = 1; n <= kNodes; ++n) {
        const unsigned char prefix[4] = {10, 0, static_cast<unsigned char>(n), 1};
        EISISNetworkTopologyNode node =
            isissimulatedtopology_test::SrNode(id(n), n, prefix, "100.0." + std::to_string(n) + ".0");
        node.AddLink(L3Link<EISISNetworkTopologyLinkNode>(n == 1 ? own : id(static_cast<uint16_t>(n - 1))));
        if (n < kNodes) node.AddLink(L3Link<EISISNetworkTopologyLinkNode>(id(static_cast<uint16_t>(n + 1))));
        made.AddNode(node);
    }
    made.AddRouterLink(L3Link<EISISNetworkTopologyRtrLink>(id(1)));
    router->AddNetworkTopology(made);
    EXPECT_EQ(Images(Database()),
              "19 21 68 00 95 01 00 00  "
              "831b010012010003003d04b019216800950100000000000113660b8103cc818e160b1921680300010000000a0084040a"
              "5f000187080000000a180a5f00\n"
              "19 21 68 03 00 01 00 00  "
              "831b010012010003006404b0192168030001000000000001e07f0b8103cc818ef2070a000101001300160b1921680095"
              "010000000a00160b1921680300020000000a0087150000000a600a0001010b0306000000000001040100870800000001"
              "18640001\n"
              "19 21 68 03 00 02 00 00  "
              "831b010012010003006404b019216803000200000000000127c50b8103cc818ef2070a000201001300160b1921680300"
              "010000000a00160b1921680300030000000a0087150000000a600a0002010b0306000000000002040100870800000001"
              "18640002\n"
              "19 21 68 03 00 03 00 00  "
              "831b010012010003006404b019216803000300000000000120c50b8103cc818ef2070a000301001300160b1921680300"
              "020000000a00160b1921680300040000000a0087150000000a600a0003010b0306000000000003040100870800000001"
              "18640003\n"
              "19 21 68 03 00 04 00 00  "
              "831b010012010003005704b0192168030004000000000001852f0b8103cc818ef2070a000401001300160b1921680300"
              "030000000a0087150000000a600a0004010b030600000000000404010087080000000118640004\n");
}

// --- chosen nodes of larger grids and topologies, and after an edit ---------------------------------

// The images of the own fragments whose LSP IDs are listed, in the order
// of the own list.
std::string ImagesOf(EISISLinkStateDB& db, const std::vector<std::string>& lspIds)
{
    std::string out;
    const std::string all = Images(db);
    for (size_t at = 0; at < all.size();) {
        const size_t end = all.find('\n', at);
        const std::string line = all.substr(at, end - at + 1);
        for (const std::string& id : lspIds) {
            if (line.compare(0, id.size(), id) == 0) out += line;
        }
        at = end + 1;
    }
    return out;
}

EIsisRouterId GridNode(uint16_t n) { return EIsisRouterId(0x19216802, n); }
EIsisRouterId ChainNode(uint16_t n) { return EIsisRouterId(0x19216803, n); }

std::string LspIdOf(const EIsisRouterId& system, uint8_t pseudonode = 0)
{
    return EIsisLspId(system, pseudonode, 0).ToHexString();
}

// A 4 x 5 grid entered at row 2, column 3 (node 8), metric 7, two routes
// a node, host names.
EIsisGrid FourByFive()
{
    EIsisGrid grid = isissimulatedtopology_test::Grid(4, 5);
    grid.SetConnectedRow(2);
    grid.SetConnectedColumn(3);
    grid.SetMetric(7);
    grid.SetHostNameEnabled(true);
    grid.SetHostNamePrefix("edge");
    return grid;
}

// A chain of `count` SR nodes behind the router, as ChainOfFourSrNodes,
// each link with an Adj-SID of its own (16000 + 10 x node + link), the
// links of even nodes at metric 20 with the backup and value flags.
EISISNetworkTopology SrChainWithAdjSids(const EISISRouter& router, uint16_t count)
{
    using isissimulatedtopology_test::L3Link;
    EIsisRouterId own;
    own.FromBlob(router.GetSystemId());
    EISISNetworkTopology made(std::make_shared<EISISL3NetworkTopologyData>());
    made.GetData().SetEnabled(true);
    for (uint16_t n = 1; n <= count; ++n) {
        const unsigned char prefix[4] = {10, 1, static_cast<unsigned char>(n), 1};
        EISISNetworkTopologyNode node =
            isissimulatedtopology_test::SrNode(ChainNode(n), 100 + n, prefix, "100.1." + std::to_string(n) + ".0");
        uint32_t link = 0;
        auto withAdjSid = [&](EISISNetworkTopologyLinkNode withSid) {
            auto data = std::make_shared<EISISL3NetworkTopologyLinkNodeData>();
            data->SetAdjSidEnabled(true);
            data->SetAdjSidValue(16000 + 10u * n + ++link);
            if (n % 2 == 0) {
                data->SetAdjSidBackupFlag(true);
                data->SetAdjSidValueFlag(true);
                data->SetAdjSidLocalFlag(true);
                withSid.SetMetric(20);
            }
            withSid.SetData(data);
            return withSid;
        };
        node.AddLink(withAdjSid(L3Link<EISISNetworkTopologyLinkNode>(n == 1 ? own : ChainNode(n - 1))));
        if (n < count) node.AddLink(withAdjSid(L3Link<EISISNetworkTopologyLinkNode>(ChainNode(n + 1))));
        made.AddNode(node);
    }
    made.AddRouterLink(L3Link<EISISNetworkTopologyRtrLink>(ChainNode(1)));
    return made;
}

struct ChosenImagesCase {
    const char* name;
    void (*configure)(EISISRouter&);
    // Run on the built database once its images went out (may be null).
    void (*edit)(EISISRouter&, EISISLinkStateDB&);
    std::vector<std::string> lspIds;
    const char* images;
};

class SimulatedLspChosenBytes : public SimulatedLspBytes, public testing::WithParamInterface<ChosenImagesCase> {};

TEST_P(SimulatedLspChosenBytes, AreTheImagesWrittenDown)
{
    const ChosenImagesCase& c = GetParam();
    c.configure(*router);
    EISISLinkStateDB& db = Database();
    if (c.edit != nullptr) {
        Images(db);
        c.edit(*router, db);
    }
    EXPECT_EQ(ImagesOf(db, c.lspIds), c.images);
}

// The grid's metric and its node routes changed, and the range taken out
// and added again, as a configuration edit does.
void EditGrid(EISISRouter& router, EISISLinkStateDB& db)
{
    EIsisGrid& grid = *router.GetGrids().GetItem(router.GetGrids().Begin());
    EmProto_EComponentId id;
    grid.GetComponentId(id);
    ASSERT_EQ(EIsisEventDispatch::kSuccess, db.RemoveNetworkRange(id, false, 0));
    grid.SetMetric(33);
    std::vector<EIsisGridNodeRoutes> routes = grid.GetNodeRoutes();
    EmProto_EIPAddress first;
    first.FromString("100.7.0.0");
    routes.at(0).SetAddress(first);
    routes.at(0).SetMaskStart(31);
    routes.at(0).SetCount(3);
    routes.at(0).SetRoutesPerNode(3);
    grid.SetNodeRoutes(routes);
    ASSERT_EQ(EIsisEventDispatch::kSuccess, db.AddNetworkRange(router, grid, false, 0));
}

// The middle node's first link at metric 55, its LSPs taken out and
// built again.
void EditChainNode(EISISRouter& router, EISISLinkStateDB& db)
{
    EISISNetworkTopology& topology = *router.GetNetworkTopologies().GetItem(router.GetNetworkTopologies().Begin());
    EISISNetworkTopology::NodeList& nodes = topology.GetNodes();
    auto it = nodes.Begin();
    ++it;
    EISISNetworkTopologyNode& node = *nodes.GetItem(it);
    EISISNetworkTopologyNode::LinkList& links = node.GetLinks();
    links.GetItem(links.Begin())->SetMetric(55);
    db.RemoveSimulatedNodeLsps(node.GetData()->GetSystemId());
    db.ProcessL2CTNodeEnable(topology, node, nullptr);
}

const std::vector<std::string> kGridChosen = {
    LspIdOf(GridNode(1)),  LspIdOf(GridNode(3)),  LspIdOf(GridNode(5)), LspIdOf(GridNode(8)),
    LspIdOf(GridNode(13)), LspIdOf(GridNode(16)), LspIdOf(GridNode(20)),
};

INSTANTIATE_TEST_SUITE_P(
    Cases, SimulatedLspChosenBytes,
    testing::Values(
        // Corners, an edge, the entry node and an inner node; the router's
        // own LSP with its side of the entry link.
        ChosenImagesCase{"WideGrid",
                         [](EISISRouter& r) { r.AddGrid(FourByFive()); },
                         nullptr,
                         [] {
                             std::vector<std::string> ids = kGridChosen;
                             ids.push_back(LspIdOf(EIsisRouterId(0x19216800, 0x9501)));
                             return ids;
                         }(),
                         "19 21 68 00 95 01 00 00  "
                         "831b010012010003003d04b019216800950100000000000133430b8103cc818e160b192168020008000000070084040a"
                         "5f000187080000000a180a5f00\n"
                         "19 21 68 02 00 01 00 00  "
                         "831b010012010003005604b019216802000100000000000191450b8103cc818e8908656467652e312e31161619216802"
                         "0002000000070019216802000600000007008712000000002064000000000000002064000001\n"
                         "19 21 68 02 00 03 00 00  "
                         "831b010012010003006104b019216802000300000000000167a60b8103cc818e8908656467652e312e33162119216802"
                         "000200000007001921680200040000000700192168020008000000070087120000000020640000040000000020640000"
                         "05\n"
                         "19 21 68 02 00 05 00 00  "
                         "831b010012010003005604b0192168020005000000000001e9ce0b8103cc818e8908656467652e312e35161619216802"
                         "0004000000070019216802000a00000007008712000000002064000008000000002064000009\n"
                         "19 21 68 02 00 08 00 00  "
                         "831b010012010003007704b019216802000800000000000128b70b8103cc818e8908656467652e322e33163719216802"
                         "000700000007001921680200090000000700192168020003000000070019216802000d00000007001921680095010000"
                         "000700871200000000206400000e00000000206400000f\n"
                         "19 21 68 02 00 0D 00 00  "
                         "831b010012010003006c04b019216802000d000000000001ee0e0b8103cc818e8908656467652e332e33162c19216802"
                         "000c000000070019216802000e0000000700192168020008000000070019216802001200000007008712000000002064"
                         "000018000000002064000019\n"
                         "19 21 68 02 00 10 00 00  "
                         "831b010012010003005604b01921680200100000000000016b090b8103cc818e8908656467652e342e31161619216802"
                         "0011000000070019216802000b0000000700871200000000206400001e00000000206400001f\n"
                         "19 21 68 02 00 14 00 00  "
                         "831b010012010003005604b0192168020014000000000001c3920b8103cc818e8908656467652e342e35161619216802"
                         "0013000000070019216802000f00000007008712000000002064000026000000002064000027\n"},
        ChosenImagesCase{"NarrowGrid",
                         [](EISISRouter& r) {
                             r.SetWideMetric(false);
                             EIsisGrid grid = FourByFive();
                             grid.SetWideMetrics(false);
                             r.AddGrid(grid);
                         },
                         nullptr, kGridChosen, "19 21 68 02 00 01 00 00  "
                         "831b010012010003005d04b01921680200010000000000019c880b8103cc818e8908656467652e312e31021700078080"
                         "8019216802000200078080801921680200060080180080808064000000ffffffff0080808064000001ffffffff\n"
                         "19 21 68 02 00 03 00 00  "
                         "831b010012010003006804b019216802000300000000000131a90b8103cc818e8908656467652e312e33022200078080"
                         "80192168020002000780808019216802000400078080801921680200080080180080808064000004ffffffff00808080"
                         "64000005ffffffff\n"
                         "19 21 68 02 00 05 00 00  "
                         "831b010012010003005d04b01921680200050000000000012bdb0b8103cc818e8908656467652e312e35021700078080"
                         "80192168020004000780808019216802000a0080180080808064000008ffffffff0080808064000009ffffffff\n"
                         "19 21 68 02 00 08 00 00  "
                         "831b010012010003007e04b01921680200080000000000012c7d0b8103cc818e8908656467652e322e33023800078080"
                         "8019216802000700078080801921680200090007808080192168020003000780808019216802000d0007808080192168"
                         "009501008018008080806400000effffffff008080806400000fffffffff\n"
                         "19 21 68 02 00 0D 00 00  "
                         "831b010012010003007304b019216802000d000000000001d86f0b8103cc818e8908656467652e332e33022d00078080"
                         "8019216802000c000780808019216802000e000780808019216802000800078080801921680200120080180080808064"
                         "000018ffffffff0080808064000019ffffffff\n"
                         "19 21 68 02 00 10 00 00  "
                         "831b010012010003005d04b0192168020010000000000001358d0b8103cc818e8908656467652e342e31021700078080"
                         "80192168020011000780808019216802000b008018008080806400001effffffff008080806400001fffffffff\n"
                         "19 21 68 02 00 14 00 00  "
                         "831b010012010003005d04b0192168020014000000000001c3e00b8103cc818e8908656467652e342e35021700078080"
                         "80192168020013000780808019216802000f0080180080808064000026ffffffff0080808064000027ffffffff\n"},
        ChosenImagesCase{"MultiTopologyGrid",
                         [](EISISRouter& r) {
                             r.SetMultiTopologyEnabled(true);
                             r.AddGrid(FourByFive());
                         },
                         nullptr, kGridChosen, "19 21 68 02 00 01 00 00  "
                         "831b010012010003007604b0192168020001000000000001276b0b8103cc818ee504000000028908656467652e312e31"
                         "de1800021921680200020000000700192168020006000000070016161921680200020000000700192168020006000000"
                         "07008712000000002064000000000000002064000001\n"
                         "19 21 68 02 00 03 00 00  "
                         "831b010012010003008c04b019216802000300000000000194780b8103cc818ee504000000028908656467652e312e33"
                         "de2300021921680200020000000700192168020004000000070019216802000800000007001621192168020002000000"
                         "0700192168020004000000070019216802000800000007008712000000002064000004000000002064000005\n"
                         "19 21 68 02 00 05 00 00  "
                         "831b010012010003007604b019216802000500000000000147270b8103cc818ee504000000028908656467652e312e35"
                         "de180002192168020004000000070019216802000a00000007001616192168020004000000070019216802000a000000"
                         "07008712000000002064000008000000002064000009\n"
                         "19 21 68 02 00 08 00 00  "
                         "831b01001201000300b804b019216802000800000000000122a80b8103cc818ee504000000028908656467652e322e33"
                         "de39000219216802000700000007001921680200090000000700192168020003000000070019216802000d0000000700"
                         "192168009501000000070016371921680200070000000700192168020009000000070019216802000300000007001921"
                         "6802000d00000007001921680095010000000700871200000000206400000e00000000206400000f\n"
                         "19 21 68 02 00 0D 00 00  "
                         "831b01001201000300a204b019216802000d000000000001b6680b8103cc818ee504000000028908656467652e332e33"
                         "de2e000219216802000c000000070019216802000e000000070019216802000800000007001921680200120000000700"
                         "162c19216802000c000000070019216802000e0000000700192168020008000000070019216802001200000007008712"
                         "000000002064000018000000002064000019\n"
                         "19 21 68 02 00 10 00 00  "
                         "831b010012010003007604b0192168020010000000000001d6450b8103cc818ee504000000028908656467652e342e31"
                         "de180002192168020011000000070019216802000b00000007001616192168020011000000070019216802000b000000"
                         "0700871200000000206400001e00000000206400001f\n"
                         "19 21 68 02 00 14 00 00  "
                         "831b010012010003007604b0192168020014000000000001f6010b8103cc818ee504000000028908656467652e342e35"
                         "de180002192168020013000000070019216802000f00000007001616192168020013000000070019216802000f000000"
                         "07008712000000002064000026000000002064000027\n"},
        ChosenImagesCase{"GridAfterItsMetricAndRoutesAreEdited",
                         [](EISISRouter& r) { r.AddGrid(FourByFive()); }, EditGrid, kGridChosen, "19 21 68 02 00 01 00 00  "
                         "831b010012010003005f04b019216802000100000000000259a30b8103cc818e8908656467652e312e31161619216802"
                         "000200000021001921680200060000002100871b000000001f64070000000000001f64070002000000001f64070004\n"
                         "19 21 68 02 00 03 00 00  "
                         "831b010012010003006a04b01921680200030000000000024bb20b8103cc818e8908656467652e312e33162119216802"
                         "0002000000210019216802000400000021001921680200080000002100871b000000001f6407000c000000001f640700"
                         "0e000000001f64070010\n"
                         "19 21 68 02 00 05 00 00  "
                         "831b010012010003005f04b0192168020005000000000002277f0b8103cc818e8908656467652e312e35161619216802"
                         "0004000000210019216802000a0000002100871b000000001f64070018000000001f6407001a000000001f6407001c\n"
                         "19 21 68 02 00 08 00 00  "
                         "831b010012010003008004b01921680200080000000000020e470b8103cc818e8908656467652e322e33163719216802"
                         "000700000021001921680200090000002100192168020003000000210019216802000d00000021001921680095010000"
                         "002100871b000000001f6407002a000000001f6407002c000000001f6407002e\n"
                         "19 21 68 02 00 0D 00 00  "
                         "831b010012010003007504b019216802000d0000000000020d390b8103cc818e8908656467652e332e33162c19216802"
                         "000c000000210019216802000e000000210019216802000800000021001921680200120000002100871b000000001f64"
                         "070048000000001f6407004a000000001f6407004c\n"
                         "19 21 68 02 00 10 00 00  "
                         "831b010012010003005f04b0192168020010000000000002ab1c0b8103cc818e8908656467652e342e31161619216802"
                         "0011000000210019216802000b0000002100871b000000001f6407005a000000001f6407005c000000001f6407005e\n"
                         "19 21 68 02 00 14 00 00  "
                         "831b010012010003005f04b019216802001400000000000279f70b8103cc818e8908656467652e342e35161619216802"
                         "0013000000210019216802000f0000002100871b000000001f64070072000000001f64070074000000001f64070076\n"},
        ChosenImagesCase{"SrChainWithAdjSids",
                         [](EISISRouter& r) {
                             r.SetNetworkTopologyEnabled(true);
                             r.AddNetworkTopology(SrChainWithAdjSids(r, 3));
                         },
                         nullptr,
                         {LspIdOf(ChainNode(1)), LspIdOf(ChainNode(2)), LspIdOf(ChainNode(3))},
                         "19 21 68 03 00 01 00 00  "
                         "831b010012010003007404b0192168030001000000000001b4450b8103cc818ef2070a01010100130016131921680095"
                         "010000000a081f06000000003e8b16131921680300020000000a081f06000000003e8c87150000000a600a0101010b03"
                         "0600000000006504010087080000000118640101\n"
                         "19 21 68 03 00 02 00 00  "
                         "831b010012010003007204b019216803000200000000000121620b8103cc818ef2070a01020100130016121921680300"
                         "0100000014071f057000003e95161219216803000300000014071f057000003e9687150000000a600a0102010b030600"
                         "000000006604010087080000000118640102\n"
                         "19 21 68 03 00 03 00 00  "
                         "831b010012010003005f04b0192168030003000000000001ec530b8103cc818ef2070a01030100130016131921680300"
                         "020000000a081f06000000003e9f87150000000a600a0103010b030600000000006704010087080000000118640103\n"},
        ChosenImagesCase{"SrChainAfterALinkMetricIsEdited",
                         [](EISISRouter& r) {
                             r.SetNetworkTopologyEnabled(true);
                             r.AddNetworkTopology(SrChainWithAdjSids(r, 3));
                         },
                         EditChainNode,
                         {LspIdOf(ChainNode(1)), LspIdOf(ChainNode(2)), LspIdOf(ChainNode(3))},
                         "19 21 68 03 00 01 00 00  "
                         "831b010012010003007404b0192168030001000000000001b4450b8103cc818ef2070a01010100130016131921680095"
                         "010000000a081f06000000003e8b16131921680300020000000a081f06000000003e8c87150000000a600a0101010b03"
                         "0600000000006504010087080000000118640101\n"
                         "19 21 68 03 00 02 00 00  "
                         "831b010012010003007204b0192168030002000000000002d38b0b8103cc818ef2070a01020100130016121921680300"
                         "0100000037071f057000003e95161219216803000300000014071f057000003e9687150000000a600a0102010b030600"
                         "000000006604010087080000000118640102\n"
                         "19 21 68 03 00 03 00 00  "
                         "831b010012010003005f04b0192168030003000000000001ec530b8103cc818ef2070a01030100130016131921680300"
                         "020000000a081f06000000003e9f87150000000a600a0103010b030600000000006704010087080000000118640103\n"}),
    [](const testing::TestParamInfo<ChosenImagesCase>& each) { return std::string(each.param.name); });

}  // namespace isissimulatedlspbytes_test
