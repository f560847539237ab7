// The STP chunk --make-chunk writes: what its options describe reads back
// from it, the port downloads it into its owner of the root and archives
// the same bytes again, and refused options say why.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eConfigPort.h"
#include "eHostRegistered.h"
#include "eHostChunkOptions.h"
#include "eHostInterface.h"
#include "ePHCommon.h"
#include "eProtocols.h"
#include "eSTPConfigServer.h"

using namespace EmProto_SimHost;

namespace stp_chunk_test {

// Options attach to the object opened last: --cost 19 and --port-number 3 to interface 2, --state
// off to interface 3, both --vlans ranges and --instance-priority to MSTI 5. The second --bridge
// leaves all of that and starts afresh in pvst mode.
const std::vector<std::string> kWords = {
    "--bridge", "00:00:00:00:01:01", "--mode", "mstp", "--priority", "4096", "--hello", "1000",
    "--forward-delay", "4000", "--max-age", "6000",
    "--interface", "2", "--cost", "19", "--port-number", "3",
    "--interface", "3", "--state", "off",
    "--msti", "5", "--vlans", "10-20", "--vlans", "30-40", "--instance-priority", "8192",
    "--bridge", "00:00:00:00:01:02", "--mode", "pvst", "--vlan", "100",
};

}  // namespace stp_chunk_test

TEST(STPChunk, TheOptionsReadBackThroughThePort)
{
    // Filed before the port is used, since the download goes through the registry; the filing runs
    // once however many tests call it.
    hosttest::FileProtocols();
    std::vector<uint8_t> chunk;
    ASSERT_EQ(MakeProtocolChunk("STP", true, stp_chunk_test::kWords, chunk), "");

    EConfigPort port;
    ASSERT_TRUE(hosttest::Downloads(port, "STP", chunk));
    const STP::ConfigServer& root = *port.GetOwner<STP::ConfigServer>().GetRoot();
    EXPECT_TRUE(root.IsEnabled());
    ASSERT_EQ(root.GetBridgeList().Size(), 2u);

    // GetByID takes the place in the list, counted from 1 in the order of the options, not the
    // number given with them: interface 2 is at ID 1, and interface 3, switched off, at ID 2.
    const STP::ConfigBridge& first = *root.GetBridgeList().GetByID(1);
    EXPECT_TRUE(first.IsEnabled());
    EXPECT_EQ(first.GetBridgeMAC().ToString(), "00:00:00:00:01:01");
    EXPECT_EQ(first.GetModeName(), "mstp");
    EXPECT_EQ(first.GetBridgePriority(), 4096u);
    EXPECT_EQ(first.GetHelloInterval(), 1000u);
    EXPECT_EQ(first.GetForwardDelay(), 4000u);
    EXPECT_EQ(first.GetMaxAge(), 6000u);
    ASSERT_EQ(first.GetInterfaceList().Size(), 2u);
    const STP::ConfigInterface& item = *first.GetInterfaceList().GetByID(1);
    EXPECT_EQ(item.GetInterfaceId(), 2u);
    EXPECT_EQ(item.GetCost(), 19u);
    EXPECT_EQ(item.GetPortNumber(), 3);
    EXPECT_FALSE(first.GetInterfaceList().GetByID(2)->IsEnabled());
    const STP::ConfigMultipleSpanningTreeInstances& msti = *first.GetMstiList().GetByID(1);
    EXPECT_TRUE(msti.IsEnabled()) << "mstp keeps its MSTIs";
    EXPECT_EQ(msti.GetMstiId(), 5u);
    EXPECT_EQ(msti.GetRegionalPriority(), 8192u);
    ASSERT_EQ(msti.GetVlanList().Size(), 2u);
    EXPECT_EQ(msti.GetVlanList().GetByID(2)->GetStartVlan(), 30u);
    EXPECT_EQ(msti.GetVlanList().GetByID(2)->GetStopVlan(), 40u);

    const STP::ConfigBridge& second = *root.GetBridgeList().GetByID(2);
    EXPECT_EQ(second.GetModeName(), "pvst");
    ASSERT_EQ(second.GetVlanList().Size(), 1u);
    // A pvst VLAN's number is read through GetMstiId, as an MSTI's is: --vlan 100 comes back as
    // 100.
    EXPECT_EQ(second.GetVlanList().GetByID(1)->GetMstiId(), 100u);
    EXPECT_TRUE(second.GetVlanList().GetByID(1)->IsEnabled());

    // Comparing the archived bytes with the whole chunk also covers values not checked one by one
    // above, such as the first VLAN range, 10-20.
    EXPECT_TRUE(hosttest::ArchivesAgain(port, "STP", chunk));
}

TEST(STPChunk, RefusedOptionsSayWhy)
{
    // An empty option list is accepted, so the refusals below come from the options themselves.
    std::vector<uint8_t> off;
    ASSERT_EQ(MakeProtocolChunk("STP", false, {}, off), "");
    std::vector<uint8_t> chunk;
    // Among the rows, 70000 does not fit in 16 bits, 30-20 runs backwards, and --vlans follows a
    // --vlan where it needs an --msti.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"--interface", "1"},  // before any bridge
             {"--mode", "mstp"},
             {"--bridge", "00:10"},
             {"--bridge", "00:00:00:00:00:01", "--mode", "fast"},
             {"--bridge", "00:00:00:00:00:01", "--priority", "70000"},
             {"--bridge", "00:00:00:00:00:01", "--cost", "5"},  // an interface option on a bridge
             {"--bridge", "00:00:00:00:00:01", "--msti", "0"},
             {"--bridge", "00:00:00:00:00:01", "--msti", "2", "--vlans", "30-20"},
             {"--bridge", "00:00:00:00:00:01", "--vlan", "5", "--vlans", "1-2"},
             {"--bridge", "00:00:00:00:00:01", "--state", "maybe"},
             {"--password", "x"},
         }) {
        // The failure message prints the first two words, so a row needs at least two.
        EXPECT_NE(MakeProtocolChunk("STP", true, words, chunk), "") << words[0] << " " << words[1];
    }
}
