// The static endpoint chunk --make-chunk writes: what its options describe
// reads back from it, the port downloads it into its owner of the root and
// archives the same bytes again, and refused options say why.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eConfigPort.h"
#include "eHostRegistered.h"
#include "eHostChunkOptions.h"
#include "eHostInterface.h"
#include "ePHCommon.h"
#include "eProtocols.h"
#include "eStaticConfigServer.h"

using namespace EmProto_SimHost;

namespace static_chunk_test {

const std::vector<std::string> kWords = {
    "--lan", "00:10:94:00:00:01", "--mac-count", "20", "--vlan-ids", "100,200", "--tpids", "88a8,8100",
    "--traffic-group", "3", "--bmac", "00:aa:00:00:00:01",
    "--atm", "1/32", "--atm-count", "8", "--vci-step", "1", "--aal5", "4", "--atm-name", "vc", "--state", "off",
    "--fr", "16", "--fr-count", "4", "--dlci-step", "2", "--traffic-group", "4",
    "--ip", "20.0.0.1/24", "--ip-count", "10", "--interface-id", "2",
    "--group", "uplinks", "--member", "2", "--member", "3", "--traffic-group", "5",
};

}  // namespace static_chunk_test

using static_chunk_test::kWords;

TEST(StaticChunk, TheOptionsReadBackThroughThePort)
{
    hosttest::FileProtocols();
    std::vector<uint8_t> chunk;
    ASSERT_EQ(MakeProtocolChunk("Static", true, kWords, chunk), "");

    EConfigPort port;
    ASSERT_TRUE(hosttest::Downloads(port, "Static", chunk));
    const Static::ConfigServer& root = *port.GetOwner<Static::ConfigServer>().GetRoot();
    EXPECT_TRUE(root.IsEnabled());

    const ConfigLAN& lan = *root.GetLANList().GetByID(1);
    EXPECT_TRUE(lan.IsEnabled());
    EXPECT_EQ(lan.GetMacRange().GetStart().ToString(), "00:10:94:00:00:01");
    EXPECT_EQ(lan.GetMacRange().GetCount(), 20u);
    EXPECT_TRUE(lan.GetVlanEnabled());
    EXPECT_EQ(lan.GetVlanIdsText(), "100,200");
    EXPECT_EQ(lan.GetTpidsText(), "0x88A8,0x8100");
    EXPECT_EQ(lan.GetTrafficGroupId(), 3u);
    EXPECT_EQ(lan.GetBMacAddress().ToString(), "00:aa:00:00:00:01");
    const ConfigATMRange& atm = *root.GetATMList().GetByID(1);
    EXPECT_FALSE(atm.IsEnabled());
    EXPECT_EQ(atm.GetVpi(), 1u);
    EXPECT_EQ(atm.GetVci(), 32u);
    EXPECT_EQ(atm.GetCount(), 8u);
    EXPECT_EQ(atm.GetVciIncrement(), 1u);
    EXPECT_EQ(atm.GetAal5Encapsulation(), 4u);
    EXPECT_EQ(atm.GetAtmName(), "vc");
    const ConfigFRRange& fr = *root.GetFRList().GetByID(1);
    EXPECT_EQ(fr.GetDlciStart(), 16u);
    EXPECT_EQ(fr.GetCount(), 4u);
    EXPECT_EQ(fr.GetDlciIncrement(), 2u);
    EXPECT_EQ(fr.GetTrafficGroupId(), 4u);
    const Static::ConfigIPRange& ip = *root.GetIPList().GetByID(1);
    EXPECT_EQ(ip.GetRouteRange().GetAddress().ToString(), "20.0.0.1");
    EXPECT_EQ(ip.GetRouteRange().GetMaskStart(), 24);
    EXPECT_EQ(ip.GetRouteRange().GetCount(), 10u);
    EXPECT_EQ(ip.GetInterfaceId(), 2u);
    const Static::ConfigInterfaceGroup& group = *root.GetInterfaceGroupList().GetByID(1);
    EXPECT_EQ(group.GetDescription(), "uplinks");
    EXPECT_EQ(group.GetTrafficGroupId(), 5u);
    ASSERT_EQ(group.GetInterfaceList().Size(), 2u);
    EXPECT_EQ(group.GetInterfaceList().GetByID(2)->GetInterfaceId(), 3u);

    // The port's owner archives what the chunk carried.
    EXPECT_TRUE(hosttest::ArchivesAgain(port, "Static", chunk));
}

TEST(StaticChunk, RefusedOptionsSayWhy)
{
    std::vector<uint8_t> off;
    ASSERT_EQ(MakeProtocolChunk("Static", false, {}, off), "");
    std::vector<uint8_t> chunk;
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"--vlan-ids", "1"},  // before any LAN range
             {"--traffic-group", "1"},
             {"--lan", "00:10"},
             {"--atm", "1"},
             {"--atm", "300/1"},
             {"--fr", "1024"},
             {"--ip", "20.0.0.1"},
             {"--lan", "00:00:00:00:00:01", "--aal5", "1"},  // an ATM option on a LAN range
             {"--atm", "1/1", "--aal5", "8"},
             {"--group", "g", "--member", "x"},
             {"--group", "g", "--state", "maybe"},
             {"--lan", "00:00:00:00:00:01", "--mac-count", "0"},
             {"--password", "x"},
         }) {
        EXPECT_NE(MakeProtocolChunk("Static", true, words, chunk), "") << words[0] << " " << words[1];
    }
}
