// A second decoder reads our layer-2 CLVs: tshark's isis dissector finds
// the TRILL port capability (with the SPB MCID and B-VID) and neighbour
// CLVs of a hello, and the SPB, group address and MAC reachability CLVs of
// an LSP, our TRILL sub-CLVs in a router capability and our SPB link metric
// in an extended IS reachability entry, with the fields we encoded and
// nothing malformed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "eClock.h"
#include "eISISHello.h"
#include "eISISLayer2Clv.h"
#include "eISISLinkState.h"
#include "eRefereeSupport.h"
#include "isisTestSupport.h"

using namespace IsisTest;

namespace {

// The bridge that sends every layer-2 PDU here.
const EIsisRouterId kBridge(0x02000000, 0x0001);


std::vector<std::vector<unsigned char>> Layer2Pdus()
{
    std::vector<std::vector<unsigned char>> frames;

    EISISHelloL1 hello;
    hello.SetSourceId(kBridge);
    hello.SetHoldingTime(30);
    hello.SetPriority(64);
    hello.SetLanId(EIsisPseudonodeId(kBridge, 1));
    auto port = std::make_unique<EISISClvPortCapability>();
    port->vlanFlags.portId = 0x0102;
    port->vlanFlags.senderNickname = 0x0304;
    port->vlanFlags.af = true;
    port->vlanFlags.outerVlan = 100;
    port->vlanFlags.designatedVlan = 1;
    port->vlanFlags.present = true;
    port->appointedForwarders.records.push_back({0x0304, 1, 200});
    port->appointedForwarders.present = true;
    port->portTrillVersion.present = true;
    port->mcid.mcid.configurationName = Bytes(std::string(64, '0'));
    port->mcid.mcid.configurationDigest = Bytes(std::string(32, '1'));
    port->mcid.auxMcid = port->mcid.mcid;
    port->mcid.present = true;
    port->bVid.tuples.push_back({true, 0x0080C201, 0xFFF});
    port->bVid.present = true;
    hello.AddClv(ShareClv(std::move(port)));
    auto neighbour = std::make_unique<EISISTRILLNeighborTLV>();
    neighbour->sFlag = neighbour->lFlag = true;
    neighbour->records.push_back({false, 1500, EmProto_EMACAddress("00:11:22:33:44:55")});
    hello.AddClv(ShareClv(std::move(neighbour)));
    frames.push_back(LlcFrame(hello, kBridge, EISISMessage::AllL1IS()));

    EISISLinkStateL1 lsp;
    lsp.SetLspId(EIsisLspId(kBridge, 0, 0));
    lsp.SetSequenceNumber(1);
    lsp.SetRemainingLifetime(1200);
    auto cap = std::make_unique<EISISClvMTAwareCapability>();
    cap->topologyId = 0;
    EISISSPBMInstanceSubClv instance;
    instance.cistRootIdentifier = Bytes("80 00 02 00 00 00 00 01");
    instance.vFlag = true;
    instance.spSourceId = 0x12345;
    instance.bridgePriority = 0x8000;
    instance.vlanTuples.push_back({false, 0x0080C201, 100});
    cap->spbmInstances.push_back(instance);
    EISISSPBMServiceIdentifier service;
    service.bMac = EmProto_EMACAddress("00:01:02:03:04:05");
    service.baseVid = 100;
    service.iSidEntries = {{true, true, 0x010203}};
    cap->AddServiceIdentifier(service);
    lsp.AddClv(ShareClv(std::move(cap)));
    auto group = std::make_unique<EISISGroupAddressClv>();
    EISISMACGroupSubClv macGroup;
    macGroup.vlan = 10;
    macGroup.AddGroupRecord({EmProto_EMACAddress("01:00:5e:00:00:01"), {}});
    group->AddMACGroupSubClv(macGroup);
    lsp.AddClv(ShareClv(std::move(group)));
    auto reach = std::make_unique<EISISMACReachabilityTLV>();
    reach->confidence = 255;
    reach->vlan = 20;
    // Two addresses: the dissector reads the first two as the chassis and
    // FAN addresses and steps 5 bytes too far after them, so a third and
    // later address read past the CLV (41 addresses fill one: unit test).
    reach->macs = {EmProto_EMACAddress("00:00:5e:00:53:01"), EmProto_EMACAddress("00:00:5e:00:53:02")};
    lsp.AddClv(ShareClv(std::move(reach)));
    // The router capability (242) and extended IS reachability (22) CLVs
    // are not ours: their raw forms carry our sub-CLVs.
    EISISSubClvNickName nick;
    nick.AddRecord({0x40, 0x8000, 0x0102});
    EISISSubClvTree tree;
    tree.treesToCompute = 2;
    tree.maxTreesAbleToCompute = 3;
    tree.treesToUse = 1;
    EISISSubClvRootIdentifier root;
    root.startingTreeNumber = 1;
    root.nicknames = {0x0102, 0x0304};
    EISISSubClvTreeUsed used;
    used.startingTreeNumber = 1;
    used.nicknames = {0x0102};
    EISISSubClvInterestedVlan vlans;
    vlans.SetM4(true).SetVlanStart(10).SetVlanEnd(20).SetNickname(0x0102);
    EISISSubClvTrillVersion version;
    version.flags = 0x81000000;
    version.flagsPartLength = 4;
    // (The dissector knows no RBridge channels sub-CLV (16): a unit test
    // holds its golden.)
    EmProto_EBlob capabilityValue = Room(250);
    capabilityValue.SetUsedSize(5);
    std::fill(capabilityValue.GetData(), capabilityValue.GetData() + 5, 0);
    capabilityValue.GetData()[0] = 10;  // router ID 10.0.0.1
    capabilityValue.GetData()[3] = 1;
    for (const EGenericTlvField* sub : std::initializer_list<const EGenericTlvField*>{
             &nick, &tree, &root, &used, &vlans, &version}) {
        sub->Encode(capabilityValue, capabilityValue.GetSize());
    }
    auto capability = std::make_unique<EISISClvUnknown>();
    capability->typeByte = 242;
    capability->value = capabilityValue;
    lsp.AddClv(ShareClv(std::move(capability)));
    EISISSPBMLinkMetric metric;
    metric.spbLinkMetric = 0x00ABCDEF;
    metric.numberOfPorts = 1;
    metric.portIdentifier = 2;
    EmProto_EBlob reachabilityValue = Room(64);
    reachabilityValue.SetUsedSize(11);
    std::fill(reachabilityValue.GetData(), reachabilityValue.GetData() + 11, 0);
    reachabilityValue.GetData()[0] = 0x02;  // neighbour 0200.0000.0002.00
    reachabilityValue.GetData()[5] = 0x02;
    reachabilityValue.GetData()[9] = 10;  // metric
    reachabilityValue.GetData()[10] = 8;  // sub-CLV bytes
    metric.Encode(reachabilityValue, 11);
    auto reachability = std::make_unique<EISISClvUnknown>();
    reachability->typeByte = 22;
    reachability->value = reachabilityValue;
    lsp.AddClv(ShareClv(std::move(reachability)));
    EmProto_EBlob first = Room(lsp.GetPduLength());
    lsp.Encode(first, 0);  // the checksum is known from the second encode on
    frames.push_back(LlcFrame(lsp, kBridge, EISISMessage::AllL1IS()));
    return frames;
}

std::string Field(const std::string& base, const std::string& field)
{
    const auto lines = Referee::RunLines(base + " -T fields -E occurrence=a -e " + field);
    std::string all;
    for (const auto& l : lines) all += l;
    return all;
}

}  // namespace

TEST(LiveISISLayer2Tshark, TsharkReadsTrillSpbAndGroupClvs)
{
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    EmProto_Clock::ScopedManualClock clock(100000);
    char path[] = "/tmp/isis_l2_tshark_XXXXXX.pcap";
    const int fd = mkstemps(path, 5);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(Referee::WritePcap(path, Layer2Pdus()));
    const std::string base = std::string("tshark -r ") + path;
    const auto malformed = Referee::RunLines(base + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'");
    const std::string outerVlan = Field(base, "isis.hello.vlan_flags.outer_vlan");
    const std::string afEnd = Field(base, "isis.hello.af.end_vlan");
    const std::string mtu = Field(base, "isis.hello.trill_neighbor.mtu");
    const std::string snpa = Field(base, "isis.hello.trill_neighbor.snpa");
    const std::string baseVid = Field(base, "isis.lsp.mt_cap_spb_instance.vlanid_tuple.basevid");
    const std::string spSource = Field(base, "isis.lsp.mt_cap.spsourceid");
    const std::string iSid = Field(base, "isis.lsp.mt_cap_spbm_service_identifier.i_sid");
    const std::string groupMac = Field(base, "isis.lsp.grp_macaddr.group_address");
    const std::string groupVlan = Field(base, "isis.lsp.grp_macaddr.vlan_id");
    const std::string reachVlan = Field(base, "isis.lsp.mac_reachability.vlan");
    const std::string chassis = Field(base, "isis.lsp.mac_reachability.chassismac");
    const std::string mcid = Field(base, "isis.hello.mcid");
    const std::string bvid = Field(base, "isis.hello.bvid");
    const std::string nickname = Field(base, "isis.lsp.rt_capable.nickname.nickname");
    const std::string trees = Field(base, "isis.lsp.rt_capable.trees.maximum_nof_trees_to_compute");
    const std::string roots = Field(base, "isis.lsp.rt_capable.tree_root_id.nickname");
    const std::string usedTrees = Field(base, "isis.lsp.rt_capable.tree_used_id.nickname");
    const std::string vlanStart = Field(base, "isis.lsp.rt_capable.interested_vlans.vlan_start_id");
    const std::string trillVersion = Field(base, "isis.lsp.rt_capable.trill.affinity_tlv");
    const std::string linkMetric = Field(base, "isis.lsp.spb.link_metric");
    const auto checksum = Referee::RunLines(base + " -Y isis.lsp.checksum.status -T fields -e isis.lsp.checksum.status");
    unlink(path);

    EXPECT_TRUE(malformed.empty()) << malformed.front();
    EXPECT_EQ("100", outerVlan);
    EXPECT_EQ("200", afEnd);
    EXPECT_EQ("1500", mtu);
    EXPECT_EQ("0011.2233.4455", snpa);
    EXPECT_EQ("100", baseVid);
    EXPECT_EQ("0x00012345", spSource);
    EXPECT_EQ("0x010203", iSid);
    EXPECT_EQ("0100.5e00.0001", groupMac);
    EXPECT_EQ("10", groupVlan);
    EXPECT_EQ("20", reachVlan);
    EXPECT_EQ("00:00:5e:00:53:01", chassis);
    EXPECT_EQ(std::vector<std::string>{"1"}, checksum);
    EXPECT_FALSE(mcid.empty());
    EXPECT_EQ("0x0fff", bvid);
    EXPECT_EQ("0x0102", nickname);
    EXPECT_EQ("3", trees);
    EXPECT_EQ("0x0102,0x0304", roots);
    EXPECT_EQ("0x0102", usedTrees);
    EXPECT_EQ("10", vlanStart);
    EXPECT_EQ("1", trillVersion);  // bit 31 of 0x81000000
    EXPECT_EQ("0xabcdef", linkMetric);
}
