// The BGP chunk --make-chunk writes: neighbour ranges with their addresses,
// AS numbers, peer type and peers, their route ranges, and the interface
// table item a range is bound to, read back in BGP's own classes; words it
// does not take are refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eBGPConfigNeighborRange.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPServer.h"
#include "eHostChunkCheck.h"
#include "eHostChunkOptions.h"
#include "eInterfaceTable.h"

using namespace EmProto_SimHost;

namespace {

template <class Root>
std::unique_ptr<Root> ReadBgpChunk(const std::vector<uint8_t>& chunk, const std::string& name)
{
    const size_t header = 4 + name.size() + 1;
    EXPECT_GT(chunk.size(), header);
    EmProto_EArchive ar;
    ar.SetBuffer(EmProto_EBlob(chunk.data() + header, static_cast<unsigned>(chunk.size() - header)), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    auto root = std::make_unique<Root>();
    root->SerializeIn(ar);
    EXPECT_TRUE(ar.AtEnd()) << name;
    return root;
}

}  // namespace

TEST(HostBgpChunk, RangesAndTheirRoutesReadBackAsDescribed)
{
    std::vector<uint8_t> file;
    ASSERT_EQ(MakeProtocolChunk("BGP", true,
                                {"--range", "10.0.0.1", "--interface", "vE", "--dut", "10.0.0.2", "--peers", "3",
                                 "--routes", "20.1.0.0/24", "--route-count", "100", "--range", "10.0.1.1",
                                 "--peer-type", "external", "--local-as", "65001", "--remote-as", "4200000000",
                                 "--four-byte-as", "on", "--range-state", "off", "--routes", "20.2.0.0/16",
                                 "--routes-state", "off"},
                                file),
              "");
    std::vector<std::vector<uint8_t>> chunks;
    ASSERT_EQ(SplitChunkFile(file, chunks), "");
    ASSERT_EQ(chunks.size(), 2u) << "the root, then the interface table";
    const auto root = ReadBgpChunk<EBGPServer>(chunks[0], "BGP");
    const auto table = ReadBgpChunk<EmProto_EInterfaceTable>(chunks[1], EmProto_EInterfaceTable::GetTableName().GetName());
    EXPECT_EQ(RefusedChunk(chunks[0]), "") << "the port takes the root";
    EXPECT_TRUE(root->IsEnabled());
    ASSERT_EQ(root->GetNeighborRangeCount(), 2u);

    const EBGP::ConfigNeighborRange& first = *root->GetNeighborRanges().GetByID(1);
    EXPECT_TRUE(first.IsEnabled());
    EXPECT_EQ(first.GetLocalAddress().ToString(), "10.0.0.1");
    EXPECT_EQ(first.GetDutAddress().ToString(), "10.0.0.2");
    EXPECT_EQ(first.GetPeerType(), static_cast<uint32_t>(EBGP::ConfigNeighborRange::kPeerInternal));
    EXPECT_EQ(first.GetNumberOfPeers(), 3u);
    ASSERT_EQ(first.GetInterfaceReference().GetIds(), std::vector<uint32_t>{1});
    ASSERT_NE(table->GetInterface(1), nullptr);
    EXPECT_EQ(table->GetInterface(1)->GetDescription(), "vE");
    const EBGP::ConfigRouteRange& routes = *first.GetRouteRanges().GetByID(1);
    EXPECT_TRUE(routes.GetEnabled());
    EXPECT_EQ(routes.GetRouteRange().GetAddress().ToString(), "20.1.0.0");
    EXPECT_EQ(routes.GetRouteRange().GetMaskStart(), 24);
    EXPECT_EQ(routes.GetRouteRange().GetCount(), 100u);

    const EBGP::ConfigNeighborRange& second = *root->GetNeighborRanges().GetByID(2);
    EXPECT_FALSE(second.IsEnabled());
    EXPECT_EQ(second.GetPeerType(), static_cast<uint32_t>(EBGP::ConfigNeighborRange::kPeerExternal));
    EXPECT_EQ(second.GetLocalAs(), 65001u);
    EXPECT_EQ(second.GetRemoteAs(), 4200000000u);
    EXPECT_TRUE(second.GetFourByteAs());
    EXPECT_FALSE(second.GetRouteRanges().GetByID(1)->GetEnabled());

    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{"--dut", "10.0.0.2"}, {"--range", "10.0.0.300"}, {"--range", "fe80::1"},
          {"--range", "10.0.0.1", "--peer-type", "confederation"}, {"--range", "10.0.0.1", "--route-count", "5"},
          {"--range", "10.0.0.1", "--routes", "20.0.0.0"}, {"--range", "10.0.0.1", "--peers", "0"},
          {"--range", "10.0.0.1", "--colour", "red"}}) {
        std::vector<uint8_t> none;
        EXPECT_NE(MakeProtocolChunk("BGP", true, refused, none), "") << refused.back();
    }
    std::vector<uint8_t> bare;
    ASSERT_EQ(MakeProtocolChunk("BGP", false, {"--range", "10.0.0.1"}, bare), "");
    chunks.clear();
    ASSERT_EQ(SplitChunkFile(bare, chunks), "");
    EXPECT_EQ(chunks.size(), 1u) << "no interface table without --interface";
}
