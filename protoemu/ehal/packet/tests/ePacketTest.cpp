/*
 * Builds frames byte by byte, decodes them and checks which layers come out, where they start and
 * what payload they carry. A packet is given a pointer to a blob, and Decode walks it from the
 * given start according to the link type; the tests then ask for layers by type number. A layer
 * that is absent shows up as -1, false or a null pointer, not as an error. The last two tests
 * compare with outside programs: frames made by scapy are decoded here, and headers encoded here
 * are dissected by tshark.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ePacket.h"
#include "eRefereeSupport.h"
#include "testsupport/sourceTree.h"

namespace {

// The bytes often come from a temporary vector that is gone after the statement, so the tests
// count on the blob having its own bytes.
EmProto_EBlob Blob(const std::vector<unsigned char>& bytes)
{
    return EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size()));
}

// Lists the layers in decode order by type number. As the expectations below use them: 1 MAC
// addresses, 2 Ethernet II, 3 IEEE 802.3, 4 PPP, 5 VLAN tag, 6 ISL, 8 IPv4, 9 UDP, 13 loopback.
std::vector<int> Types(const EmProto_EPacket& packet)
{
    std::vector<int> out;
    for (const auto& layer : packet.GetLayers()) out.push_back(layer->GetType());
    return out;
}

// A minimal IPv4 header (checksum left 0) with the given protocol and
// total length.
std::vector<unsigned char> IPv4Header(unsigned char protocol, unsigned short total)
{
    return {0x45, 0x00, static_cast<unsigned char>(total >> 8), static_cast<unsigned char>(total), 0, 1, 0, 0,
            64, protocol, 0, 0, 10, 0, 0, 1, 224, 0, 0, 5};
}

// Joins the parts in order. An inner brace list such as {0x08, 0x00} becomes a vector of its own,
// so loose header bytes can stand between named parts.
std::vector<unsigned char> Concat(std::initializer_list<std::vector<unsigned char>> parts)
{
    std::vector<unsigned char> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Destination first, then source. These are 12 bytes, so an EtherType, length or VLAN tag put
// behind them starts at offset 12.
const std::vector<unsigned char> kMacs = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x05, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55};

}  // namespace

TEST(Packet, EthernetOspf)
{
    const std::vector<unsigned char> payload(8, 0xAB);
    // 12 address bytes, 2 of EtherType, 20 of IPv4 and 8 of payload make 42; the IPv4 total length
    // of 28 covers the last two parts.
    EmProto_EBlob frame = Blob(Concat({kMacs, {0x08, 0x00}, IPv4Header(89, 28), payload}));
    EmProto_EPacket packet(&frame);
    packet.Decode(0, EmProto_EPacket::kLinkEthernet);
    EXPECT_EQ(Types(packet), (std::vector<int>{1, 2, 8}));
    EXPECT_TRUE(packet.IsOSPF());
    EXPECT_FALSE(packet.IsRSVP());
    EXPECT_TRUE(packet.IsIPv4Valid());
    EXPECT_FALSE(packet.IsUDPValid());
    // With false the answer is where the layer starts, 12 + 2 = 14; with true it is where its
    // header ends, 14 + 20 = 34.
    EXPECT_EQ(packet.GetLayerOffset(8, false), 14);
    EXPECT_EQ(packet.GetLayerOffset(8, true), 34);
    const unsigned char* data = nullptr;
    int length = 0;
    ASSERT_TRUE(packet.GetPayload(8, data, length));
    // The payload pointer leads into the frame itself, so it is good only as long as the blob
    // keeps those bytes in place.
    EXPECT_EQ(data, frame.GetData() + 34);
    EXPECT_EQ(length, 8);
    // Ethernet II counts its payload from the start of the blob; the
    // packet keeps it inside the frame.
    ASSERT_TRUE(packet.GetPayload(2, data, length));
    EXPECT_EQ(data, frame.GetData() + 14);
    // 42 bytes of frame less the 14 in front of the payload.
    EXPECT_EQ(length, 28);
    EmProto_EBlob address;
    ASSERT_TRUE(packet.GetIPv4SourceAddress(address));
    EXPECT_EQ(address.ToHexString(), "0A 00 00 01");
    ASSERT_TRUE(packet.GetIPv4DestinationAddress(address));
    EXPECT_EQ(address.ToHexString(), "E0 00 00 05");
}

TEST(Packet, EthernetWithOneVlanTag)
{
    // The tag is 0x8100 followed by 0xA064, whose low 12 bits are 0x064 = 100. Its 4 bytes move
    // the IPv4 header from offset 14 to 18.
    EmProto_EBlob frame = Blob(Concat({kMacs, {0x81, 0x00, 0xA0, 0x64, 0x08, 0x00}, IPv4Header(6, 20)}));
    EmProto_EPacket packet(&frame);
    packet.Decode(0, EmProto_EPacket::kLinkEthernet);
    EXPECT_EQ(Types(packet), (std::vector<int>{1, 5, 2, 8}));
    ASSERT_NE(packet.GetVLANLayer(), nullptr);
    EXPECT_EQ(packet.GetVLANLayer()->GetVlanId(), 100);
    // TCP is recognised although the list ends at IPv4: protocol 6 gets no layer of its own.
    EXPECT_TRUE(packet.IsTCP());
    EXPECT_EQ(packet.GetLayerOffset(8, false), 18);
}

TEST(Packet, SecondVlanTagReadsAsEtherType)
{
    // One tag is decoded at most. The second 0x8100 is not below 0x0600, so it passes as an
    // EtherType, and as that is not 0x0800 the decoding ends there.
    EmProto_EBlob frame = Blob(Concat({kMacs, {0x81, 0x00, 0x00, 0x0A, 0x81, 0x00, 0x00, 0x0B, 0x08, 0x00}}));
    EmProto_EPacket packet(&frame);
    packet.Decode(0, EmProto_EPacket::kLinkEthernet);
    EXPECT_EQ(Types(packet), (std::vector<int>{1, 5, 2}));
    EXPECT_FALSE(packet.CarriesIPv4());
}

TEST(Packet, Ieee8023CarriesNoIPv4)
{
    // 0x0020 is no more than 1500, so it reads as a length and makes this an 802.3 frame. The
    // well-formed IPv4 header behind the three LLC bytes must stay undecoded.
    EmProto_EBlob frame = Blob(Concat({kMacs, {0x00, 0x20, 0xFE, 0xFE, 0x03}, IPv4Header(89, 20)}));
    EmProto_EPacket packet(&frame);
    packet.Decode(0, EmProto_EPacket::kLinkEthernet);
    EXPECT_EQ(Types(packet), (std::vector<int>{1, 3}));
    EXPECT_FALSE(packet.CarriesIPv4());
    EXPECT_EQ(packet.GetIPv4Layer(), nullptr);
}

TEST(Packet, PppRip)
{
    // Both ports are 0x0208 = 520, the RIP port. The UDP length 0x000C = 12 is 8 bytes of header
    // and 4 of payload, which with the IPv4 header gives the total of 32.
    const std::vector<unsigned char> udp = {0x02, 0x08, 0x02, 0x08, 0x00, 0x0C, 0x00, 0x00, 1, 2, 0, 0};
    EmProto_EBlob frame = Blob(Concat({{0xFF, 0x03, 0x00, 0x21}, IPv4Header(17, 32), udp}));
    EmProto_EPacket packet(&frame);
    packet.Decode(0, EmProto_EPacket::kLinkPPP);
    EXPECT_EQ(Types(packet), (std::vector<int>{4, 8, 9}));
    EXPECT_TRUE(packet.IsRIP());
    EXPECT_FALSE(packet.IsRIPng());
    const unsigned char* data = nullptr;
    int length = 0;
    ASSERT_TRUE(packet.GetPayload(9, data, length));
    // 4 bytes of PPP, 20 of IPv4 and 8 of UDP lie before the payload.
    EXPECT_EQ(data, frame.GetData() + 32);
    EXPECT_EQ(length, 4);
}

TEST(Packet, RawIpStartsWithLoopback)
{
    EmProto_EBlob frame = Blob(IPv4Header(46, 20));
    EmProto_EPacket packet(&frame);
    packet.Decode(0, EmProto_EPacket::kLinkRawIP);
    // The loopback layer stands in for the missing link header and takes no bytes, which is why
    // IPv4 still starts at 0.
    EXPECT_EQ(Types(packet), (std::vector<int>{13, 8}));
    EXPECT_EQ(packet.GetLayerOffset(8, false), 0);
    EXPECT_TRUE(packet.IsRSVP());
}

TEST(Packet, ShortFramesYieldFewerLayers)
{
    // The addresses alone make a layer, but there is no EtherType behind them to go on with.
    EmProto_EBlob macOnly = Blob(kMacs);
    EmProto_EPacket a(&macOnly);
    a.Decode(0, EmProto_EPacket::kLinkEthernet);
    EXPECT_EQ(Types(a), (std::vector<int>{1}));

    // The protocol says UDP, yet the frame ends with the IPv4 header, so no UDP layer is made and
    // the questions about type 9 must fail cleanly.
    EmProto_EBlob noUdp = Blob(Concat({kMacs, {0x08, 0x00}, IPv4Header(17, 20)}));
    EmProto_EPacket b(&noUdp);
    b.Decode(0, EmProto_EPacket::kLinkEthernet);
    EXPECT_EQ(Types(b), (std::vector<int>{1, 2, 8}));
    EXPECT_EQ(b.GetUDPLayer(), nullptr);
    EXPECT_EQ(b.GetLayerOffset(9, false), -1);
    const unsigned char* data = nullptr;
    int length = 0;
    EXPECT_FALSE(b.GetPayload(9, data, length));

    EmProto_EBlob empty;
    EmProto_EPacket c(&empty);
    c.Decode(0, EmProto_EPacket::kLinkEthernet);
    EXPECT_TRUE(c.GetLayers().empty());
    c.Decode(0, EmProto_EPacket::kLinkPPP);
    EXPECT_TRUE(c.GetLayers().empty());
}

TEST(Packet, HeaderLengthPastTheFrameGivesNoPayload)
{
    // IHL 15 (60 bytes) in a 24-byte datagram.
    std::vector<unsigned char> ip = IPv4Header(17, 24);
    // Version 4 with a header length of 15 words, 15 * 4 = 60.
    ip[0] = 0x4F;
    ip.insert(ip.end(), {1, 2, 3, 4});
    EmProto_EBlob frame = Blob(ip);
    EmProto_EPacket packet(&frame);
    packet.Decode(0, EmProto_EPacket::kLinkRawIP);
    // The IPv4 layer is listed all the same; just its payload is refused. Finding a layer
    // therefore doesn't promise a payload, and the result of GetPayload has to be checked.
    EXPECT_EQ(Types(packet), (std::vector<int>{13, 8}));
    const unsigned char* data = nullptr;
    int length = 0;
    EXPECT_FALSE(packet.GetPayload(8, data, length));
}

TEST(Packet, UnknownLinkTypeAndRedecoding)
{
    EmProto_EBlob frame = Blob(Concat({kMacs, {0x08, 0x00}, IPv4Header(89, 20)}));
    EmProto_EPacket packet(&frame);
    // 7 is a link type the decoder does not know, which leaves the list empty.
    packet.Decode(0, 7);
    EXPECT_TRUE(packet.GetLayers().empty());
    packet.Decode(0, EmProto_EPacket::kLinkEthernet);
    // Decoding twice must replace the layers. If they were appended, the list would read 1, 2, 8,
    // 1, 2, 8.
    packet.Decode(0, EmProto_EPacket::kLinkEthernet);
    EXPECT_EQ(Types(packet), (std::vector<int>{1, 2, 8}));
    for (const auto& layer : packet.GetLayers()) EXPECT_TRUE(layer->IsValid());

    // A copied packet shares the decoded layers and points to the same blob; neither is
    // duplicated.
    EmProto_EPacket copy(packet);
    EXPECT_EQ(copy.GetIPv4Layer(), packet.GetIPv4Layer());
    EXPECT_EQ(copy.GetData(), &frame);
    // Types 3 and 9 are not in this frame: the length answers -1 and the validity false.
    EXPECT_EQ(packet.GetLayerPayloadLength(3), -1);
    EXPECT_FALSE(packet.IsLayerValid(9));
}

// Layers share one block per decode: whatever still holds a layer of an
// earlier decode (a copy of the packet, a kept layer) keeps it as it was
// when the packet decodes the next frame.
TEST(Packet, KeptLayersSurviveTheNextDecode)
{
    EmProto_EBlob frame = Blob(Concat({kMacs, {0x08, 0x00}, IPv4Header(89, 20)}));
    EmProto_EPacket packet(&frame);
    packet.Decode(0, EmProto_EPacket::kLinkEthernet);
    const EmProto_EPacket copy(packet);
    const std::shared_ptr<EmProto_EProtocol> kept = packet.GetLayers().back();

    // The packet keeps pointing to this blob, so assigning new bytes to it is enough for the next
    // Decode to see another frame.
    frame = Blob(Concat({kMacs, {0x08, 0x00}, IPv4Header(17, 28), {0x02, 0x08, 0x02, 0x08, 0, 8, 0, 0}}));
    packet.Decode(0, EmProto_EPacket::kLinkEthernet);
    EXPECT_TRUE(packet.IsRIP());
    EXPECT_EQ(kept.get(), copy.GetIPv4Layer());
    // Had the second decode written into the block that the copy still holds, the kept layer would
    // now say protocol 17 instead of 89.
    EXPECT_NE(kept.get(), packet.GetIPv4Layer());
    // The cast is unchecked. It holds because the first frame ends in its IPv4 layer, so back()
    // was of that type.
    EXPECT_EQ(static_cast<const EmProto_EIPv4&>(*kept).GetProtocol(), 89);

    // Decoded again with nothing else holding its layers, the packet
    // answers for the new frame alone.
    packet.Decode(0, EmProto_EPacket::kLinkEthernet);
    packet.Decode(0, EmProto_EPacket::kLinkEthernet);
    EXPECT_EQ(Types(packet), (std::vector<int>{1, 2, 8, 9}));
    EXPECT_EQ(packet.GetUDPLayer()->GetDestinationPort(), 520);
}

// The shared layer list is made on the first question after a decode; two
// threads asking a const packet at once get the one list.
TEST(Packet, LayerListAskedFromTwoThreadsIsTheOneList)
{
    EmProto_EBlob frame = Blob(Concat({kMacs, {0x08, 0x00}, IPv4Header(17, 28), {0x02, 0x08, 0x02, 0x08, 0, 8, 0, 0}}));
    EmProto_EPacket packet(&frame);
    packet.Decode(0, EmProto_EPacket::kLinkEthernet);
    const EmProto_EPacket& shared = packet;
    // Each thread writes a slot of its own, and the slots are read after both joins, so the test
    // itself needs no lock.
    const std::vector<std::shared_ptr<EmProto_EProtocol>>* seen[2] = {};
    std::thread a([&] { seen[0] = &shared.GetLayers(); });
    std::thread b([&] { seen[1] = &shared.GetLayers(); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    // This has to stop the test on failure, because the lines below index entries 2 and 3.
    ASSERT_EQ(Types(packet), (std::vector<int>{1, 2, 8, 9}));
    EXPECT_EQ(packet.GetLayers()[3].get(), packet.GetUDPLayer());
    EXPECT_EQ(packet.GetLayers()[2].get(), packet.GetIPv4Layer());
}

TEST(Packet, IslFrameIsOneLayer)
{
    // A 26-byte ISL header with a whole Ethernet frame behind it. The link type is plain Ethernet,
    // so the decoder has to tell ISL from the bytes, and it does not go on into the inner frame.
    std::vector<unsigned char> isl = {0x01, 0x00, 0x0C, 0x00, 0x00, 0x00, 0, 0x11, 0x22, 0x33, 0x44, 0x55,
                                      0x00, 0x40, 0xAA, 0xAA, 0x03, 0, 0x11, 0x22, 0x00, 0xC8, 0, 0, 0, 0};
    EmProto_EBlob frame = Blob(Concat({isl, kMacs, {0x08, 0x00}, IPv4Header(89, 20)}));
    EmProto_EPacket packet(&frame);
    packet.Decode(0, EmProto_EPacket::kLinkEthernet);
    EXPECT_EQ(Types(packet), (std::vector<int>{6}));
    EXPECT_FALSE(packet.CarriesIPv4());
}

// Frames built by scapy decode to the layers and offsets scapy sees.
TEST(LivePacket, AgreesWithScapy)
{
    int status = 0;
    // Error output is merged in so that a failure message shows it. A successful run must then
    // print nothing but frame lines, as any other line would fail to parse below.
    const std::string out =
        Referee::RunCommand("/usr/bin/python3 " + testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/scapy_frames.py") + " 2>&1", status);
    ASSERT_EQ(status, 0) << "python3 with scapy is needed for this test: " << out;
    std::istringstream lines(out);
    std::string line;
    int frames = 0;
    while (std::getline(lines, line)) {
        // One frame per line, eight fields parted by blanks. The types are a comma list without
        // blanks, such as 1,2,8, and an offset of -1 stands for an absent layer.
        std::istringstream in(line);
        std::string name, hex, types;
        int link = 0, ipOffset = 0, udpOffset = 0, payloadOffset = 0, payloadLength = 0;
        in >> name >> link >> hex >> types >> ipOffset >> udpOffset >> payloadOffset >> payloadLength;
        ASSERT_FALSE(in.fail()) << line;
        ++frames;
        EmProto_EBlob frame = Blob(Referee::FromHex(hex));
        EmProto_EPacket packet(&frame);
        packet.Decode(0, link);
        std::string ours;
        for (int t : Types(packet)) ours += (ours.empty() ? "" : ",") + std::to_string(t);
        EXPECT_EQ(ours, types) << name;
        EXPECT_EQ(packet.GetLayerOffset(8, false), ipOffset) << name;
        EXPECT_EQ(packet.GetLayerOffset(9, false), udpOffset) << name;
        const unsigned char* data = nullptr;
        int length = 0;
        // A negative offset means that no IPv4 payload is expected, and GetPayload has to refuse
        // too.
        if (payloadOffset >= 0) {
            ASSERT_TRUE(packet.GetPayload(8, data, length)) << name;
            EXPECT_EQ(data - frame.GetData(), payloadOffset) << name;
            EXPECT_EQ(length, payloadLength) << name;
        } else {
            EXPECT_FALSE(packet.GetPayload(8, data, length)) << name;
        }
    }
    // Without a minimum, a script that printed nothing would pass with no frame compared.
    EXPECT_GE(frames, 9);
}

// IPv4 and UDP headers from our encoders, checked by tshark with header
// checksum validation on.
TEST(LivePacket, EncodedHeadersPassTshark)
{
    std::vector<std::vector<unsigned char>> frames;
    for (int variant = 0; variant < 3; ++variant) {
        // The three frames carry 10, 17 and 24 payload bytes, and the middle one also has the
        // 4-byte router alert option.
        const bool routerAlert = variant == 1;
        const unsigned payload = 10 + 7 * variant;  // odd lengths too
        const int ipLength = routerAlert ? 24 : 20;
        EmProto_EBlob blob;
        // Room for the whole frame is reserved before encoding, since an encoder writes no further
        // than the capacity.
        blob.SetCapacity(14 + ipLength + 8 + payload, false);
        EmProto_EEthernetMACLayer mac;
        const unsigned char dst[6] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x09};
        const unsigned char src[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
        mac.SetAddresses(EmProto_EBlob(dst, 6), EmProto_EBlob(src, 6));
        mac.Encode(blob, 0);
        EEthernetII eth;
        eth.SetEtherType(0x0800);
        eth.Encode(blob, 12);
        EmProto_EIPv4 ip;
        ip.SetRouterAlert(routerAlert);
        ip.SetProtocol(17);
        ip.SetTOS(static_cast<uint8_t>(0xC0 - 8 * variant));
        ip.SetAddresses(0x0A000001 + variant, 0xE0000009);
        // To IPv4 the 8 bytes of UDP header are payload as well.
        ip.SetPayloadLength(static_cast<uint16_t>(8 + payload));
        EXPECT_EQ(ip.Encode(blob, 14), ipLength);
        EUDP udp;
        // Ports no dissector claims, so the made-up payload stays opaque.
        udp.SetPorts(static_cast<uint16_t>(40000 + variant));
        udp.SetPayloadLength(static_cast<uint16_t>(payload));
        udp.Encode(blob, 14 + ipLength);
        for (unsigned i = 0; i < payload; ++i) blob[14 + ipLength + 8 + i] = static_cast<unsigned char>(i);
        // The payload was stored by index, so the used size is set to take it in; the copy below
        // goes by GetSize().
        blob.SetUsedSize(14 + ipLength + 8 + payload);
        frames.emplace_back(blob.GetData(), blob.GetData() + blob.GetSize());
    }
    const std::string dir = Referee::TempDir();
    const std::string pcap = dir + "/headers.pcap";
    ASSERT_TRUE(Referee::WritePcap(pcap, frames));
    int status = 0;
    const std::string tshark = "tshark -n -o ip.check_checksum:TRUE -r " + pcap;
    // The filter selects frames with a problem, so empty output is the good result. Status 1 is a
    // verified header checksum.
    std::string out = Referee::RunCommand(
        tshark + " -Y '_ws.malformed or ip.checksum.status != 1 or _ws.expert.severity >= warning' 2>/dev/null",
        status);
    ASSERT_EQ(status, 0) << "tshark is needed for this test";
    EXPECT_EQ(out, "");
    out = Referee::RunCommand(tshark +
                                  " -T fields -E separator=: -e ip.hdr_len -e ip.len -e ip.dsfield"
                                  " -e ip.opt.type -e udp.dstport -e udp.length 2>/dev/null",
                              status);
    ASSERT_EQ(status, 0);
    // Header length, total length, TOS, option type, port and UDP length. For the second frame: 24
    // + 8 + 17 = 49, 0xC0 - 8 = 0xB8, option 0x94 = 148 and 8 + 17 = 25. The field is empty where
    // there is no option.
    EXPECT_EQ(out,
              "20:38:0xc0::40000:18\n"
              "24:49:0xb8:148:40001:25\n"
              "20:52:0xb0::40002:32\n");
    // The capture goes first because rmdir removes just an empty directory.
    std::remove(pcap.c_str());
    ::rmdir(dir.c_str());
}
