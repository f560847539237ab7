// A second decoder reads the LSPs of a TRILL router's grid nodes: tshark's
// isis dissector finds each node's host name, its nicknames (wrapping past
// the top of the nickname space), trees and interested VLANs shifted by the
// node's index, every checksum good and nothing malformed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "eISISL2Grid.h"
#include "eRefereeSupport.h"
#include "isisLayer2GridTestSupport.h"
#include "isisLayer2TestSupport.h"

using namespace isisengine_test;

namespace isislayer2gridnodestshark {

// Builds a TRILL lab whose router holds a 1 x 2 grid, lets the engine create the nodes' LSPs, and
// regenerates them as images wrapped in LLC frames. The frames go into a temporary capture file,
// tshark is run over it once per field, and its text output is compared with values worked out by
// hand. All configuration has to be in place before the lab makes its database, and all tshark
// runs must end before the capture is deleted.
const EIsisRouterId kOwn(0x11223344, 0x5566);

// One line per frame: the field's values in it, lower case.
std::vector<std::string> PerFrame(const std::string& read, const std::string& field)
{
    // With occurrence=a a field that repeats in a frame prints all its values, joined by commas,
    // so one node's four nicknames come back as one string. Lower-casing keeps the comparison
    // independent of how hex digits are printed.
    std::vector<std::string> out = Referee::RunLines(read + " -T fields -E occurrence=a -e " + field);
    for (std::string& line : out) std::transform(line.begin(), line.end(), line.begin(), ::tolower);
    return out;
}

TEST(LiveISISLayer2GridNodesTshark, TsharkReadsEveryGridNodesLsp)
{
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    Layer2Lab lab(EISISServer::kModeTrill);
    EISISL2TopologyRanges zero(0);
    zero.SetEnabled(true);
    zero.SetNicknamesFromList({EISISNicknameList(10, 1, 1)});
    zero.SetTreeCount(1);
    lab.router->AddL2TopologyRange(zero);
    EISISL2Grid grid;
    grid.SetEnabled(true);
    grid.SetRows(1);
    grid.SetColumns(2);
    grid.SetStartSystemId(EIsisRouterId(0x0A000000, 0x0010));
    grid.SetSystemIdStep(EIsisRouterId(0, 1));
    grid.SetHostNameEnabled(true);
    grid.SetHostNamePrefix("grid");
    // Later edits must go to the grid the router holds, so it is fetched by the id that adding it
    // returned.
    EISISL2Grid& added = *lab.router->GetL2Grids().GetByID(lab.router->AddL2Grid(grid));
    EISISL2TopologyRangesPerNetworkRange topology;
    topology.SetEnabled(true);
    topology.SetTopologyId(0);
    topology.SetTopologyCount(1);
    // Step 2 from 65530 gives 65530, 65532 and 65534, then wraps to 1 and not to 0; the second
    // node goes on with 3, 5, 7 and 9.
    topology.SetStartNickname(65530);
    topology.SetNicknamesPerNode(4);
    topology.SetNicknameStep(2);
    topology.SetNicknamePriority(64);
    topology.SetTreeCount(3);
    EISISL2TopologyRangesPerNetworkRange& range =
        *added.GetTopologyRanges().GetByID(added.AddTopologyRange(topology));
    range.AddInterestedVlanRange(isislayer2grid_test::GridVlans(100, 5, 1, 10, 1, false));
    Harness& db = lab.Make();

    std::vector<std::vector<unsigned char>> frames;
    for (EIsisOwnLsp* fragment : db.ownFragments.ownLsps) {
        // The router's own LSPs are among the own fragments too; the capture is to hold the grid
        // nodes' alone.
        if (fragment->GetLspId().GetSystemId() == kOwn) continue;
        EmProto_EBlob image;
        db.RegenerateLsp(*fragment, image, false);
        frames.push_back(IsisTest::LlcFrame(image, fragment->GetLspId().GetSystemId(), EISISMessage::AllL1IS()));
    }
    // One fragment per node: the expected lists below match a frame to its node by position.
    ASSERT_EQ(2u, frames.size());
    const std::string path = Referee::TempDir() + "/grid-nodes.pcap";
    ASSERT_TRUE(Referee::WritePcap(path, frames));
    const std::string read = "tshark -r " + path;
    const auto malformed = Referee::RunLines(read + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'");
    const auto checksums = Referee::RunLines(read + " -T fields -e isis.lsp.checksum.status");
    const auto hostNames = PerFrame(read, "isis.lsp.hostname");
    const auto nicknames = PerFrame(read, "isis.lsp.rt_capable.nickname.nickname");
    const auto trees = PerFrame(read, "isis.lsp.rt_capable.trees.nof_trees_to_use");
    const auto vlanStart = PerFrame(read, "isis.lsp.rt_capable.interested_vlans.vlan_start_id");
    const auto vlanEnd = PerFrame(read, "isis.lsp.rt_capable.interested_vlans.vlan_end_id");
    // The directory can be removed once it is empty, so the file goes first.
    unlink(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());

    // The streamed message is evaluated just when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(malformed.empty()) << malformed.front();
    EXPECT_EQ(std::vector<std::string>(2, "1"), checksums);
    EXPECT_EQ((std::vector<std::string>{"grid.1.1", "grid.1.2"}), hostNames);
    EXPECT_EQ((std::vector<std::string>{"0xfffa,0xfffc,0xfffe,0x0001", "0x0003,0x0005,0x0007,0x0009"}), nicknames);
    EXPECT_EQ((std::vector<std::string>{"3", "3"}), trees);
    EXPECT_EQ((std::vector<std::string>{"100", "110"}), vlanStart);
    EXPECT_EQ((std::vector<std::string>{"104", "114"}), vlanEnd);
}

}  // namespace isislayer2gridnodestshark
