// The TRILL, SPBM, group address and MAC reachability CLVs: goldens of
// their encodings (RFC 7176, RFC 6329, RFC 6165 layouts), their decoders,
// the capability sub-CLV walks and the factory.
#include <gtest/gtest.h>

#include "eISISLayer2Clv.h"
#include "isisTestSupport.h"

using namespace IsisTest;

namespace {

EmProto_EMACAddress Mac(const char* text) { return EmProto_EMACAddress(text); }


// The decoded object of `hex` (type byte first) and what Decode returned.
template <class T>
T DecodeHex(const std::string& hex, uint32_t& consumed)
{
    // T needs a default constructor, since the decoder fills a blank object. The null argument
    // means that no dump tree is built; the test that checks dump output calls Decode itself.
    T item;
    EmProto_EBlob b = Bytes(hex);
    consumed = item.Decode(b, 0, nullptr);
    return item;
}

// A 29-octet sub-CLV shared by the SPBM and the MT-aware capability tests. Its length 27 (0x1B) is
// 8 for the root identifier, 4 + 2 + 4 up to the source ID, 1 for the tree count and 8 for the
// tuple.
EISISSPBMInstanceSubClv Instance()
{
    EISISSPBMInstanceSubClv i;
    i.cistRootIdentifier = Bytes("80 00 00 11 22 33 44 55");
    // The V flag shares a 32-bit word with the source ID, just above its 20 bits: 0x100000 |
    // 0x12345 is sent as 00 11 23 45.
    i.vFlag = true;
    i.spSourceId = 0x12345;
    i.bridgePriority = 0x8000;
    i.vlanTuples.push_back({false, 0x0080C201, 100});
    // The tuple is pushed straight into the vector, so its size is entered by hand: 1 flags octet,
    // 4 for the algorithm and 3 that begin with the 12-bit VID, where 100 (0x064) gives 06 40 00.
    i.tupleByteCount = 8;
    i.hasTuples = true;
    return i;
}

}  // namespace

TEST(ISISLayer2Clv, TrillSubClvGoldens)
{
    EISISSubClvRootIdentifier root;
    root.startingTreeNumber = 1;
    root.nicknames = {0x0102, 0x0304};

    EISISSubClvTrillVersion version;
    // The flags are sent as a 4-octet part after the version octet, giving length 5. The bare
    // object leaves flagsPartLength alone and is sent with length 1.
    version.flags = 0x81000000;
    version.flagsPartLength = 4;
    EISISSubClvTrillVersion bare;

    EISISSubClvRBCHANNELS channels;
    // The byte count and the offset share two octets: count 1 with offset 0 is sent as 02 00, so
    // the count starts one bit up in the first octet.
    channels.byteCount = 1;
    channels.bitmap = {0x4A};

    EISISSubClvNickName nick;
    // AddRecord returns the number of records held so far. A record takes 5 octets, 1 + 2 + 2, so
    // two of them give length 10 (0x0A).
    EXPECT_EQ(1u, nick.AddRecord({0x40, 0x8000, 0x1234}));
    EXPECT_EQ(2u, nick.AddRecord({0xC0, 0x0001, 0xABCD}));

    EISISSubClvTree tree;
    tree.treesToCompute = 2;
    tree.maxTreesAbleToCompute = 3;
    tree.treesToUse = 1;

    EISISSubClvFTAG ftag;
    // The router ID is given as its first four octets and its last two, which are sent as 00 11 22
    // 33 44 55. The record is 2 + 6 + 2 + 4 = 14 (0x0E) octets.
    ftag.AddRecord({1, EIsisRouterId(0x00112233, 0x4455), 0x0102, 7});

    EISISSubClvInterestedVlan vlans;
    // M4 is the top bit of the field that holds the start VLAN: 0x8000 | 10 is sent as 80 0A. The
    // fixed part is 10 octets and a root bridge adds 6, which gives length 16 (0x10).
    vlans.SetM4(true).SetVlanStart(10).SetVlanEnd(20).SetNickname(0x0203).SetLostCounter(5).AddRootBridge(
        Mac("00:01:02:03:04:05"));

    EISISTRILLMTUSubTLV mtu;
    // The failed flag is the top bit of the first octet, 80, and 1470 follows as 05 BE.
    mtu.failed = true;
    mtu.mtu = 1470;

    EISISTRILLVLANGroupSubTLV group;
    group.primaryVlan = 10;
    group.secondaryVlan = 20;
    group.secondaryVlans = {30};

    const struct {
        // Encoding goes through the base class, so GetTotalLength and Encode must agree for each
        // type. GetTotalLength includes the type and length octets.
        const EGenericTlvField* item;
        const char* hex;
    } cases[] = {
        {&root, "08 06 00 01 01 02 03 04"},
        {&version, "0D 05 00 81 00 00 00"},
        {&bare, "0D 01 00"},
        {&channels, "10 03 02 00 4A"},
        {&nick, "06 0A 40 80 00 12 34 C0 00 01 AB CD"},
        {&tree, "07 06 00 02 00 03 00 01"},
        {&ftag, "B5 0E 00 01 00 11 22 33 44 55 01 02 00 00 00 07"},
        {&vlans, "0A 10 02 03 80 0A 00 14 00 00 00 05 00 01 02 03 04 05"},
        {&mtu, "1C 03 80 05 BE"},
        {&group, "0E 06 00 0A 00 14 00 1E"},
    };
    for (const auto& c : cases) {
        EmProto_EBlob b = Room(64);
        EXPECT_EQ(c.item->GetTotalLength(), c.item->Encode(b, 0)) << c.hex;
        EXPECT_EQ(c.hex, Hex(b));
    }
}

TEST(ISISLayer2Clv, TrillSubClvDecoders)
{
    uint32_t n = 0;
    // Type 9 has the layout of the root identifier sub-CLV, a starting number followed by
    // nicknames, so 6 octets hold two nicknames.
    auto used = DecodeHex<EISISSubClvTreeUsed>("09 06 00 01 01 02 03 04", n);
    EXPECT_EQ(8u, n);
    EXPECT_EQ(9u, used.GetType());
    EXPECT_EQ(1u, used.startingTreeNumber);
    EXPECT_EQ((std::vector<uint16_t>{0x0102, 0x0304}), used.nicknames);

    auto nick = DecodeHex<EISISSubClvNickName>("06 0A 40 80 00 12 34 C0 00 01 AB CD", n);
    EXPECT_EQ(12u, n);
    // Decoding marks the sub-CLV as present, the mark by which an enclosing CLV knows that it was
    // received.
    EXPECT_TRUE(nick.present);
    ASSERT_EQ(2u, nick.records.size());
    EXPECT_EQ(0xC0, nick.records[1].nicknamePriority);
    EXPECT_EQ(0xABCD, nick.records[1].nickname);

    // The tree sub-CLV reads its three counts whatever the length says.
    auto tree = DecodeHex<EISISSubClvTree>("07 08 00 02 00 03 00 01 FF FF", n);
    EXPECT_EQ(3u, tree.maxTreesAbleToCompute);
    EXPECT_EQ(1u, tree.treesToUse);
    EXPECT_TRUE(tree.present);

    auto version = DecodeHex<EISISSubClvTrillVersion>("0D 05 00 81 00 00 00", n);
    EXPECT_EQ(7u, n);
    EXPECT_EQ(0x81000000u, version.flags);
    EXPECT_EQ("0D 05 00 81 00 00 00", EncodeHex(version)) << "written back with its flags";
    // Length 1 means that no flags were sent. Encoding must keep it that way, or a received
    // sub-CLV would grow by 4 octets when it is sent again.
    auto bareVersion = DecodeHex<EISISSubClvTrillVersion>("0D 01 02", n);
    EXPECT_EQ(3u, n);
    EXPECT_EQ("0D 01 02", EncodeHex(bareVersion));

    auto channels = DecodeHex<EISISSubClvRBCHANNELS>("10 03 02 00 4A", n);
    EXPECT_EQ(5u, n);
    EXPECT_EQ(1u, channels.byteCount);
    EXPECT_EQ(0u, channels.offset);
    EXPECT_EQ(std::vector<uint8_t>{0x4A}, channels.bitmap);

    // Root bridges only when what follows the fixed part is a whole number.
    auto none = DecodeHex<EISISSubClvInterestedVlan>("0A 0A 02 03 80 0A 00 14 00 00 00 05", n);
    EXPECT_EQ(12u, n);
    EXPECT_TRUE(none.GetM4());
    EXPECT_EQ(10u, none.GetVlanStart());
    EXPECT_EQ(20u, none.GetVlanEnd());
    EXPECT_TRUE(none.GetRootBridges().empty());
    // Length 22 (0x16) leaves 12 octets after the fixed part, two MAC addresses. The start VLAN
    // comes as 00 0A here, with M4 clear.
    auto two = DecodeHex<EISISSubClvInterestedVlan>(
        "0A 16 02 03 00 0A 00 14 00 00 00 05 00 01 02 03 04 05 00 01 02 03 04 06", n);
    EXPECT_EQ(24u, n);
    ASSERT_EQ(2u, two.GetRootBridges().size());
    EXPECT_EQ(Mac("00:01:02:03:04:06"), two.GetRootBridges()[1]);
}

TEST(ISISLayer2Clv, PortCapabilitySubClvs)
{
    EISISTRILLVLANFlagsSubTLV flags;
    flags.portId = 0x0102;
    flags.senderNickname = 0x0304;
    // The flags sit in the four bits above a 12-bit VLAN: af and by make the nibble 9 over VLAN
    // 100 (0x064), sent as 90 64, and tr over VLAN 1 gives 80 01.
    flags.af = true;
    flags.by = true;
    flags.outerVlan = 100;
    flags.tr = true;
    flags.designatedVlan = 1;
    EXPECT_EQ("01 08 01 02 03 04 90 64 80 01", EncodeHex(flags));

    EISISTRILLEnabledVLANsSubTLV enabled;
    enabled.startVlan = 10;
    enabled.bitmap = {0xA0};
    EISISTRILLAppointedForwardersSubTLV forwarders;
    forwarders.records.push_back({0x0102, 1, 4094});
    EISISPortTrillVersion version;
    // Unlike the TRILL version sub-CLV above, this one needs no flagsPartLength: its 4 flags
    // octets are sent without it.
    version.flags = 0x40000000;

    EISISClvPortCapability cap;
    cap.topologyId = 0xFFF;
    cap.vlanFlags = flags;
    // The presence mark is set after each assignment, so that assigning the whole object cannot
    // replace it.
    cap.vlanFlags.present = true;
    cap.enabledVlans = enabled;
    cap.enabledVlans.present = true;
    cap.appointedForwarders = forwarders;
    cap.appointedForwarders.present = true;
    cap.portTrillVersion = version;
    cap.portTrillVersion.present = true;
    // The length 32 (0x20) is 2 octets for the topology ID plus sub-CLVs of 10, 5, 8 and 7.
    const std::string hex = "8F 20 0F FF 01 08 01 02 03 04 90 64 80 01 02 03 00 0A A0 03 06 01 02 00 01 0F FE"
                            " 07 05 00 40 00 00 00";
    EXPECT_EQ(hex, EncodeHex(cap));

    uint32_t n = 0;
    auto back = DecodeHex<EISISClvPortCapability>(hex, n);
    EXPECT_EQ(34u, n);
    EXPECT_EQ(hex, EncodeHex(back));
    EXPECT_TRUE(back.vlanFlags.af && back.vlanFlags.by && back.vlanFlags.tr);
    EXPECT_EQ(4094u, back.appointedForwarders.records.at(0).endVlan);

    // A sub-CLV of a type the CLV does not define is stepped over.
    auto skipped = DecodeHex<EISISClvPortCapability>("8F 0C 00 05 05 01 AA 07 05 02 00 00 00 01", n);
    EXPECT_EQ(14u, n);
    EXPECT_EQ(5u, skipped.topologyId);
    EXPECT_TRUE(skipped.portTrillVersion.present);
    EXPECT_EQ(2u, skipped.portTrillVersion.maxVersion);
    EXPECT_EQ(1u, skipped.portTrillVersion.flags);
    // The skipped sub-CLV is not kept, so encoding gives 3 octets less: length 9, where 12 was
    // received.
    EXPECT_EQ("8F 09 00 05 07 05 02 00 00 00 01", EncodeHex(skipped));

    // A sub-CLV that claims more than the value holds ends the walk.
    auto cut = DecodeHex<EISISClvPortCapability>("8F 06 00 00 07 05 02 00", n);
    EXPECT_FALSE(cut.portTrillVersion.present);
}

TEST(ISISLayer2Clv, MTAwareCapabilityAndNeighbour)
{
    EISISClvMTAwareCapability cap;
    // Overload is the top bit of the two octets and the topology ID the low 12 bits, so topology
    // 0xFFF must leave the upper bits clear.
    cap.overload = true;
    cap.topologyId = 2;
    EXPECT_EQ("90 02 80 02", EncodeHex(cap));
    cap.overload = false;
    cap.topologyId = 0xFFF;
    EXPECT_EQ("90 02 0F FF", EncodeHex(cap));

    cap.topologyId = 0;
    // Adding a record is enough to have the nickname sent, with no presence mark set here. Inside
    // this CLV it has type 106 (6A), not the 6 it has on its own.
    cap.nickName.AddRecord({0x40, 0x8000, 0x1234});
    EISISSubClvRootIdentifier root;
    root.startingTreeNumber = 1;
    root.nicknames = {0x1234};
    // The root identifier was built with its own type 8, and AddRootIdentifierMT stores it as type
    // 108 (6C), the number that this CLV uses.
    cap.AddRootIdentifierMT(root);
    cap.spbmInstances.push_back(Instance());
    // The order on the wire is nickname, root identifiers, SPBM instances. The length 44 (0x2C) is
    // 2 + 7 + 6 + 29.
    const std::string hex = "90 2C 00 00 6A 05 40 80 00 12 34 6C 04 00 01 12 34"
                            " 01 1B 80 00 00 11 22 33 44 55 00 00 00 00 80 00 00 11 23 45 01 40 00 80 C2 01 06 40 00";
    EXPECT_EQ(hex, EncodeHex(cap));
    uint32_t n = 0;
    auto back = DecodeHex<EISISClvMTAwareCapability>(hex, n);
    EXPECT_EQ(46u, n);
    EXPECT_EQ(hex, EncodeHex(back));
    ASSERT_EQ(1u, back.rootIdentifiers.size());
    EXPECT_EQ(108u, back.rootIdentifiers[0].GetType());
    ASSERT_EQ(1u, back.spbmInstances.size());
    EXPECT_EQ(0x12345u, back.spbmInstances[0].spSourceId);

    EISISTRILLNeighborTLV neighbour;
    neighbour.sFlag = true;
    // A record is 9 octets: a flag octet, the MTU and the MAC. With the CLV's own flags octet, 80
    // for sFlag, the length is 10.
    neighbour.records.push_back({false, 1500, Mac("00:11:22:33:44:55")});
    EXPECT_EQ("91 0A 80 00 05 DC 00 11 22 33 44 55", EncodeHex(neighbour));
    auto decoded = DecodeHex<EISISTRILLNeighborTLV>("91 0A 80 00 05 DC 00 11 22 33 44 55", n);
    EXPECT_EQ(12u, n);
    EXPECT_TRUE(decoded.sFlag);
    EXPECT_FALSE(decoded.lFlag);
    EXPECT_EQ(1500u, decoded.records.at(0).mtu);
    EXPECT_EQ(Mac("00:11:22:33:44:55"), decoded.records.at(0).mac);
}

TEST(ISISLayer2Clv, SpbmGoldens)
{
    const std::string instance = "01 1B 80 00 00 11 22 33 44 55 00 00 00 00 80 00 00 11 23 45 01 40 00 80 C2 01 06 40 00";
    EXPECT_EQ(instance, EncodeHex(Instance()));
    uint32_t n = 0;
    auto i = DecodeHex<EISISSPBMInstanceSubClv>(instance, n);
    EXPECT_EQ(29u, n);
    EXPECT_TRUE(i.vFlag);
    EXPECT_EQ(0x12345u, i.spSourceId);
    EXPECT_EQ(1u, i.numberOfTrees);
    ASSERT_EQ(1u, i.vlanTuples.size());
    EXPECT_EQ(100u, i.vlanTuples[0].baseVid);
    EXPECT_EQ(0u, i.tupleByteCount);  // the builder's count is not the decoder's

    EISISSPBMServiceIdentifier service;
    service.bMac = Mac("00:01:02:03:04:05");
    service.baseVid = 4095;
    // An entry packs two flags into the octet above a 24-bit I-SID: the first flag gives 80 and
    // the second 40. I-SID 0xFFFFFF checks that a full value does not spill into them.
    service.iSidEntries = {{true, false, 0x010203}, {false, true, 0xFFFFFF}};
    const std::string serviceHex = "03 10 00 01 02 03 04 05 0F FF 80 01 02 03 40 FF FF FF";
    EXPECT_EQ(serviceHex, EncodeHex(service));
    auto s = DecodeHex<EISISSPBMServiceIdentifier>(serviceHex, n);
    EXPECT_EQ(18u, n);
    EXPECT_EQ(serviceHex, EncodeHex(s));

    EISISSPBMBVlanIdentifier bvid;
    // The base VID fills the upper 12 bits of the last two octets and the flags the low four, so
    // VID 0xFFF is sent as FF FC and has to be shifted down by 4 when read.
    bvid.tuples.push_back({true, 0x0080C201, 0xFFF});
    EXPECT_EQ("06 06 00 80 C2 01 FF FC", EncodeHex(bvid));
    auto b = DecodeHex<EISISSPBMBVlanIdentifier>("06 06 00 80 C2 01 FF FC", n);
    EXPECT_TRUE(b.tuples.at(0).uFlag);
    EXPECT_EQ(0xFFFu, b.tuples.at(0).baseVid);

    EISISSPBMLinkMetric metric;
    // Only the low three octets of the metric are sent, AB CD EF, so a larger value would not
    // survive.
    metric.spbLinkMetric = 0x00ABCDEF;
    metric.numberOfPorts = 1;
    metric.portIdentifier = 2;
    EXPECT_EQ("1D 06 AB CD EF 01 00 02", EncodeHex(metric));

    EISISSPBMMCIDSubClv mcid;
    // Bytes reads hex digits, so 64 letters give the 32 octets of the name, each AA, and 32
    // letters give the 16 octets of the digest, each DD.
    mcid.mcid.configurationName = Bytes(std::string(64, 'A'));
    mcid.mcid.configurationDigest = Bytes(std::string(32, 'D'));
    mcid.mcid.revisionLevel = 0x0102;
    mcid.auxMcid = mcid.mcid;
    EmProto_EBlob room = Room(200);
    // One MCID is 1 + 32 + 2 + 16 = 51 octets, two are 102, and the header makes 104.
    EXPECT_EQ(104u, mcid.Encode(room, 0));
    ASSERT_EQ(104u, room.GetSize());
    EXPECT_EQ(0x04, room.GetData()[0]);
    EXPECT_EQ(102, room.GetData()[1]);
    // Within the first MCID, offset 33 is the high octet of the revision level and offset 35 the
    // first octet of the digest. The 2 skips the sub-CLV header.
    EXPECT_EQ(0x01, room.GetData()[2 + 33]);
    EXPECT_EQ(0xDD, room.GetData()[2 + 35]);
    EISISSPBMMCIDSubClv mcidBack;
    EXPECT_EQ(104u, mcidBack.Decode(room, 0, nullptr));
    EXPECT_EQ(Hex(room), EncodeHex(mcidBack));
}

TEST(ISISLayer2Clv, GroupAddressAndMacReachability)
{
    EISISMACGroupSubClv mac;
    mac.vlan = 10;
    // The record has no sources, so it takes 7 octets: a source count of 0 and the group MAC. With
    // 5 fixed octets the sub-CLV has length 12 (0x0C), and its header brings the CLV to 14.
    mac.AddGroupRecord({Mac("01:00:5E:00:00:01"), {}});
    EISISGroupAddressClv group;
    group.AddMACGroupSubClv(mac);
    EXPECT_EQ(14u, group.GetLength());
    const std::string hex = "8E 0E 01 0C 00 00 00 0A 01 00 01 00 5E 00 00 01";
    EXPECT_EQ(hex, EncodeHex(group));

    uint32_t n = 0;
    auto back = DecodeHex<EISISGroupAddressClv>(hex, n);
    EXPECT_EQ(16u, n);
    EXPECT_EQ(1u, back.macRecordCount);
    ASSERT_EQ(1u, back.macGroups.size());
    EXPECT_EQ(1u, back.macGroups[0].records.size());
    EXPECT_EQ(14u, back.GetLength());

    DecodeHex<EISISGroupAddressClv>("8E 00", n);
    EXPECT_EQ(2u, n);

    // Decoded again into the same object: the CLV's own groups, once.
    EmProto_EBlob again = Bytes(hex);
    EXPECT_EQ(16u, back.Decode(again, 0, nullptr));
    EXPECT_EQ(1u, back.macGroups.size());
    EXPECT_EQ(1u, back.macRecordCount);
    EXPECT_EQ(14u, back.GetLength());
    EXPECT_EQ(hex, EncodeHex(back));
    EmProto_EBlob empty = Bytes("8E 00");
    EXPECT_EQ(2u, back.Decode(empty, 0, nullptr));
    EXPECT_TRUE(back.macGroups.empty());
    EXPECT_EQ(0u, back.macRecordCount);

    EPacketDumpNode node;
    EISISGroupAddressClv bad;
    EmProto_EBlob badBytes = Bytes("8E 03 04 01 00");
    // Unlike the port capability CLV, this one does not step over a type it does not know:
    // decoding fails with 0. The error node points at the type octet itself, offset 2 and length
    // 1.
    EXPECT_EQ(0u, bad.Decode(badBytes, 0, &node));
    ASSERT_EQ(1u, node.GetChildCount());
    // The type is appended as a raw character, not as a digit, so the expected text ends in the
    // octet 04.
    EXPECT_EQ(std::string("Not a valid Type: ") + '\x04', node.GetChild(0)->GetText());
    EXPECT_EQ(2u, node.GetChild(0)->GetPosition());
    EXPECT_EQ(1u, node.GetChild(0)->GetLength());

    // A record is read only within the length and the count byte.
    auto counted = DecodeHex<EISISMACGroupSubClv>("01 0C 00 00 00 0A 05 00 01 00 5E 00 00 01", n);
    EXPECT_EQ(1u, counted.records.size());

    EISISIPv4GroupSubClv v4;
    // A record takes 1 octet for the source count plus the group and its sources, all of the given
    // address size: 1 + 3 * 4 = 13 for IPv4 and 1 + 3 * 16 = 49 for IPv6.
    v4.AddGroupRecord({Ip("239.1.1.1"), 4, {Ip("10.0.0.1"), Ip("10.0.0.2")}});
    EXPECT_EQ(5u + 13u, v4.GetLength());
    EISISIPv6GroupSubClv v6;
    v6.AddGroupRecord({Ip("ff05::1"), 16, {Ip("2001:db8::1"), Ip("2001:db8::2")}});
    EXPECT_EQ(5u + 49u, v6.GetLength());
    EISISGroupAddressClv both;
    both.AddIPv4GroupSubClv(v4);
    both.AddIPv6GroupSubClv(v6);
    const std::string bothHex = EncodeHex(both);
    auto bothBack = DecodeHex<EISISGroupAddressClv>(bothHex, n);
    // The CLV header, then sub-CLVs of 18 and 54 octets, each with its own 2-octet header.
    EXPECT_EQ(2u + 20u + 56u, n);
    EXPECT_EQ(bothHex, EncodeHex(bothBack));
    EXPECT_EQ(1u, bothBack.ipv4RecordCount);
    EXPECT_EQ(Ip("2001:db8::2"), bothBack.ipv6Groups.at(0).records.at(0).sources.at(1));

    EISISMACReachabilityTLV reach;
    reach.confidence = 255;
    reach.vlan = 20;
    reach.macs = {Mac("00:00:00:00:00:01"), Mac("00:00:00:00:00:02")};
    // Five fixed octets, with the confidence FF and VLAN 20 (00 14), come before the MACs: 5 + 2 *
    // 6 = 17 (0x11).
    const std::string reachHex = "93 11 00 00 FF 00 14 00 00 00 00 00 01 00 00 00 00 00 02";
    EXPECT_EQ(reachHex, EncodeHex(reach));
    auto reachBack = DecodeHex<EISISMACReachabilityTLV>(reachHex, n);
    EXPECT_EQ(19u, n);
    EXPECT_EQ(20u, reachBack.vlan);
    EXPECT_EQ(2u, reachBack.macs.size());

    EISISMACReachabilityTLV full;
    while (full.GetLength() + 6 <= full.GetMaxLength()) full.macs.push_back(Mac("00:00:5E:00:53:01"));
    // 5 + 41 * 6 = 251; a 42nd MAC would need 257, more than the one-octet length can express.
    EXPECT_EQ(41u, full.macs.size());
    EXPECT_EQ(251u, full.GetLength());
}

TEST(ISISLayer2Clv, FactoryAndShortCapacity)
{
    const struct {
        uint32_t type;
        const char* hex;
    } cases[] = {
        {142, "8E 0E 01 0C 00 00 00 0A 01 00 01 00 5E 00 00 01"},
        {143, "8F 09 00 05 07 05 02 00 00 00 01"},
        {144, "90 04 80 02 6B 00"},
        {145, "91 0A 80 00 05 DC 00 11 22 33 44 55"},
        {147, "93 0B 00 00 FF 00 14 00 00 00 00 00 01"},
    };
    for (const auto& c : cases) {
        // With a null source the factory gives a blank object of the type; given an object, as
        // below, it gives a copy. The copy and the clone must both encode to the bytes first
        // decoded.
        std::unique_ptr<EISISClvField> clv = EISISClvField::Create(c.type, nullptr);
        EXPECT_EQ(c.type, clv->GetType());
        EmProto_EBlob b = Bytes(c.hex);
        EXPECT_EQ(b.GetSize(), clv->Decode(b, 0, nullptr)) << c.hex;
        if (c.type == 144) {
            // A tree sub-CLV shorter than its counts is read short and sent whole.
            EXPECT_EQ("90 0A 80 02 6B 06 00 00 00 00 00 00", EncodeHex(*clv));
            continue;
        }
        EXPECT_EQ(c.hex, EncodeHex(*clv));
        std::unique_ptr<EISISClvField> copy = EISISClvField::Create(c.type, clv.get());
        EXPECT_EQ(c.hex, EncodeHex(*copy));
        EXPECT_EQ(c.hex, EncodeHex(*clv->Clone()));
    }

    // A capacity that ends inside the value: what fits is written, the
    // whole length counted.
    EISISTRILLNeighborTLV neighbour;
    // The first member of a record is its own flag, sent as the 80 before the MTU, while the CLV's
    // flags octet stays 00. The cut at 6 octets falls between the MTU and the MAC.
    neighbour.records.push_back({true, 1500, Mac("00:11:22:33:44:55")});
    EmProto_EBlob small = Room(6);
    EXPECT_EQ(12u, neighbour.Encode(small, 0));
    EXPECT_EQ("91 0A 00 80 05 DC", Hex(small));
}
