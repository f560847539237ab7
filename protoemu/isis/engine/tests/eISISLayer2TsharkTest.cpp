// A second decoder reads the own LSPs of emulated layer-2 routers: tshark's
// isis dissector finds in the LSPs of a TRILL, an SPB and a DCE router the
// nicknames, trees, tree roots, interested VLANs, group addresses, MAC
// reachability, SPB instance and service identifiers with the values
// configured, every checksum good and nothing malformed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "eISISMacRange.h"
#include "eISISSPBISidRanges.h"
#include "eISISSPBTopologyRanges.h"
#include "eRefereeSupport.h"
#include "isisLayer2TestSupport.h"

using namespace isisengine_test;

namespace isislayer2tshark {

// Every own fragment of the lab's router as an LLC frame.
void Frames(Layer2Lab& lab, std::vector<std::vector<unsigned char>>& out)
{
    // The host name is set before Make so that the LSPs carry it. The fragments are appended to
    // `out`, so the order of the calls is the order of the frames in the capture, and the expected
    // strings of the test depend on that order.
    lab.router->SetHostNameEnabled(true);
    lab.router->SetHostName("bridge");
    Harness& db = lab.Make();
    for (EIsisOwnLsp* fragment : db.ownFragments.ownLsps) {
        EmProto_EBlob image;
        db.RegenerateLsp(*fragment, image, false);
        out.push_back(IsisTest::LlcFrame(image, fragment->GetLspId().GetSystemId(), EISISMessage::AllL1IS()));
    }
}

// Runs tshark once for one field and joins the frames' values with ";". Values within one frame
// come separated by tshark's default ",", so "0x0304,0x0102;0x0506" means two values in one frame
// and one in a later frame. Frames without the field print an empty line, which is skipped, so the
// result does not tell which frame lacked it.
std::string Field(const std::string& base, const std::string& field)
{
    std::string all;
    for (const auto& line : Referee::RunLines(base + " -T fields -E occurrence=a -e " + field)) {
        if (line.empty()) continue;
        if (!all.empty()) all += ";";
        all += line;
    }
    return all;
}

TEST(LiveISISLayer2OwnLspTshark, TsharkReadsTheOwnLspsOfTrillSpbAndDce)
{
    // Without the external program there is nothing to compare with, so the test is skipped rather
    // than failed.
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    std::vector<std::vector<unsigned char>> frames;

    // The three labs have system ids ending in 01, 02 and 03, which keeps their LSPs apart in the
    // one capture they share.
    Layer2Lab trill(EISISServer::kModeTrill, {0x02, 0x00, 0x00, 0x00, 0x00, 0x01});
    EISISL2TopologyRanges topology(0);
    // 0x0304 has the lower third value (100 against 300), so it is expected first although it is
    // listed second here.
    topology.SetNicknamesFromList({EISISNicknameList(0x0102, 200, 300), EISISNicknameList(0x0304, 200, 100)});
    topology.SetTreeCount(2);
    EISISL2InterestedVLANRanges vlans;
    vlans.SetEnabled(true);
    vlans.SetBooleanParamsBit(EISISL2InterestedVLANRanges::kBitM4, true);
    vlans.GetVlanRange().SetStartVlan(10);
    // Eleven VLANs from 10 with step 1 end at 10 + 10 = 20, the end VLAN that tshark must report.
    vlans.GetVlanRange().SetVlanCount(11);
    vlans.GetVlanRange().SetVlanStep(1);
    topology.AddInterestedVlanRange(vlans);
    trill.router->AddL2TopologyRange(topology);
    EISISUnicastMacRange macs;
    macs.SetEnabled(true);
    // The range covers the addresses ending in 53:01 and 53:02, but the check below expects only
    // the first in the field it reads.
    macs.SetCount(2);
    macs.SetStart(EmProto_EMACAddress("00:00:5e:00:53:01"));
    macs.SetStep(EmProto_EMACAddress("00:00:00:00:00:01"));
    macs.SetVlanId(20);
    trill.router->AddUnicastMacRange(macs);
    EISISMulticastMacRange groups;
    groups.SetEnabled(true);
    groups.SetVlanId(30);
    groups.SetGroupCount(1);
    // No sources: the group address alone has to be enough for the group to be announced.
    groups.SetSourceCount(0);
    groups.SetGroupStart(EmProto_EMACAddress("01:00:5e:00:00:01"));
    trill.router->AddMulticastMacRange(groups);
    Frames(trill, frames);

    Layer2Lab spb(EISISServer::kModeSpb, {0x02, 0x00, 0x00, 0x00, 0x00, 0x02});
    EISISSPBTopologyRanges spbRange;
    spbRange.SetTopologyId(0);
    // A bridge identifier of eight bytes: two of priority (0x8000), then six of MAC address.
    spbRange.SetCistRootId(Layer2Blob({0x80, 0, 2, 0, 0, 0, 0, 1}));
    spbRange.SetBridgePriority(0x8000);
    spbRange.SetSpSourceId(0x12345);
    spbRange.SetVFlag(true);
    EISISSPBBaseVIDRange vid;
    vid.SetBaseVid(100);
    vid.SetEctAlgorithmIndex(0);
    vid.SetBMac(EmProto_EMACAddress("00:01:02:03:04:05"));
    // The service identifier sits inside the base VID, and that inside the topology range. They
    // are filled from the inside out, each complete before it is added to the next.
    EISISSPBISidRanges isid;
    isid.SetIsid(0x010203);
    isid.SetTBit(true);
    isid.SetRBit(true);
    vid.AddISidRange(isid);
    spbRange.AddBaseVidRange(vid);
    spb.router->AddSPBTopologyRange(spbRange);
    Frames(spb, frames);

    Layer2Lab dce(EISISServer::kModeDce, {0x02, 0x00, 0x00, 0x00, 0x00, 0x03});
    EISISL2TopologyRanges base(0);
    base.SetNicknamesFromList({EISISNicknameList(0x0506, 200, 64)});
    base.SetTreeCount(4);
    dce.router->AddL2TopologyRange(base);
    Frames(dce, frames);
    // At least one frame per router. A router may need more fragments, so the checksum check goes
    // by the real number of frames.
    ASSERT_GE(frames.size(), 3u);

    const std::string path = Referee::TempDir() + "/layer2-own.pcap";
    ASSERT_TRUE(Referee::WritePcap(path, frames));
    const std::string read = "tshark -r " + path;
    // The display filter lets through only frames with a problem, so no output is the good result.
    const auto malformed = Referee::RunLines(read + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'");
    const auto checksums = Referee::RunLines(read + " -T fields -e isis.lsp.checksum.status");
    const std::string nicknames = Field(read, "isis.lsp.rt_capable.nickname.nickname");
    const std::string trees = Field(read, "isis.lsp.rt_capable.trees.maximum_nof_trees_to_compute");
    const std::string roots = Field(read, "isis.lsp.rt_capable.tree_root_id.nickname");
    const std::string vlanStart = Field(read, "isis.lsp.rt_capable.interested_vlans.vlan_start_id");
    const std::string vlanEnd = Field(read, "isis.lsp.rt_capable.interested_vlans.vlan_end_id");
    const std::string groupMac = Field(read, "isis.lsp.grp_macaddr.group_address");
    const std::string groupVlan = Field(read, "isis.lsp.grp_macaddr.vlan_id");
    const std::string reachVlan = Field(read, "isis.lsp.mac_reachability.vlan");
    const std::string chassis = Field(read, "isis.lsp.mac_reachability.chassismac");
    const std::string baseVid = Field(read, "isis.lsp.mt_cap_spb_instance.vlanid_tuple.basevid");
    const std::string spSource = Field(read, "isis.lsp.mt_cap.spsourceid");
    const std::string iSid = Field(read, "isis.lsp.mt_cap_spbm_service_identifier.i_sid");
    const std::string hostNames = Field(read, "isis.lsp.hostname");
    // The output of every tshark run is already held in strings, so the capture can go before the
    // checks, and a failing expectation leaves no file behind. The file goes first, since rmdir
    // only removes an empty directory.
    unlink(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());

    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(malformed.empty()) << malformed.front();
    // tshark prints status 1 for a good checksum. Comparing the whole vector also catches a frame
    // for which no status was printed.
    EXPECT_EQ(std::vector<std::string>(frames.size(), "1"), checksums);
    // TRILL's nicknames in the RBridge table's order (ascending tree-root
    // priority), then DCE topology 0's.
    EXPECT_EQ("0x0304,0x0102;0x0506", nicknames);
    // The SPB router adds no entry, so the two values are those of the TRILL and the DCE router.
    EXPECT_EQ("2;4", trees);
    EXPECT_EQ("0x0304", roots) << "tree 2 of the TRILL broadcast root";
    EXPECT_EQ("10", vlanStart);
    EXPECT_EQ("20", vlanEnd);
    EXPECT_EQ("0100.5e00.0001", groupMac);
    EXPECT_EQ("30", groupVlan);
    EXPECT_EQ("20", reachVlan);
    EXPECT_EQ("00:00:5e:00:53:01", chassis);
    EXPECT_EQ("100", baseVid);
    // The configured 0x12345, padded by tshark to eight hex digits.
    EXPECT_EQ("0x00012345", spSource);
    EXPECT_EQ("0x010203", iSid);
    // One name from each of the three routers; a name repeated in a further fragment would show up
    // as an extra entry.
    EXPECT_EQ("bridge;bridge;bridge", hostNames);
}

}  // namespace isislayer2tshark
