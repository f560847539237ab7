// Golden decodes of whole frames: each row is a frame and the one-line
// description of every layer its decode gives (type, header and payload
// lengths, the fields the packet answers), taken by a fresh packet, by one
// packet reused across the rows, and by a new packet per row while the
// layers of every earlier row are still held (as a receive loop makes a
// packet per frame and a handler keeps some layers).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ePacket.h"
#include "eRefereeSupport.h"

namespace packet_golden {

using Referee::FromHex;

std::string Describe(const EmProto_EPacket& packet)
{
    std::string out;
    char line[160];
    for (const auto& layer : packet.GetLayers()) {
        std::snprintf(line, sizeof line, "[%d v%d h%d p%d", layer->GetType(), layer->IsValid() ? 1 : 0,
                      layer->GetHeaderLength(), layer->GetPayloadLength());
        out += line;
        if (const auto* ip = dynamic_cast<const EmProto_EIPv4*>(layer.get())) {
            uint32_t source = 0, destination = 0;
            ip->GetAddresses(source, destination);
            std::snprintf(line, sizeof line, " ver%d tos%u id%u ff%u ttl%u pr%u ck%u %08x>%08x", ip->GetVersion(),
                          ip->GetTOS(), ip->GetIdentification(), ip->GetFlagsAndFragmentOffset(), ip->GetTTL(),
                          ip->GetProtocol(), ip->GetChecksum(), source, destination);
            out += line;
        } else if (const auto* udp = dynamic_cast<const EUDP*>(layer.get())) {
            std::snprintf(line, sizeof line, " %u>%u len%u ck%u", udp->GetSourcePort(), udp->GetDestinationPort(),
                          udp->GetLength(), udp->GetChecksum());
            out += line;
        } else if (const auto* ethernet = dynamic_cast<const EEthernetII*>(layer.get())) {
            std::snprintf(line, sizeof line, " et%04x", ethernet->GetEtherType());
            out += line;
        } else if (const auto* vlan = dynamic_cast<const EmProto_EVLAN*>(layer.get())) {
            std::snprintf(line, sizeof line, " vid%d pri%d cfi%d", vlan->GetVlanId(), vlan->GetPriority(),
                          vlan->GetCFI());
            out += line;
        } else if (const auto* mac = dynamic_cast<const EmProto_EEthernetMACLayer*>(layer.get())) {
            EmProto_EBlob destination, source;
            mac->GetAddresses(destination, source);
            out += " " + Referee::Hex(destination.GetData(), destination.GetSize()) + ">" +
                   Referee::Hex(source.GetData(), source.GetSize());
        }
        out += "]";
    }
    const unsigned char* data = nullptr;
    int length = 0;
    if (packet.GetPayload(EmProto_EProtocol::kTypeUDP, data, length)) out += " udp+" + std::to_string(length);
    out += packet.CarriesIPv4() ? " ip4" : "";
    out += packet.GetUDPLayer() ? " udp" : "";
    return out;
}

struct Frame {
    const char* hex;
    int link;
    const char* decoded;
};

const std::vector<Frame>& Frames()
{
    static const std::vector<Frame> rows = {
        // The bench's 64-byte Ethernet/IPv4/UDP frame.
        {"0011223344550066778899aa"
         "0800"
         "45c0001edead00004011"
         "0000c0000201c0000202"
         "1388138900160000"
         "0000000000000000000000000000000000000000000000",
         EmProto_EPacket::kLinkEthernet,
         "[1 v1 h12 p0 001122334455>0066778899aa][2 v1 h2 p63 et0800][8 v1 h20 p10 ver4 tos192 id57005 ff0 ttl64 pr17 "
         "ck0 c0000201>c0000202][9 v1 h8 p14 5000>5001 len22 ck0] udp+14 ip4 udp"},
        // One VLAN tag, IPv4 carrying OSPF.
        {"01005e000005001122334455"
         "81006064"
         "0800"
         "4500001c00010000405900000a000001e0000005"
         "abababababababab",
         EmProto_EPacket::kLinkEthernet,
         "[1 v1 h12 p0 01005e000005>001122334455][5 v1 h4 p30 vid100 pri3 cfi0][2 v1 h2 p44 et0800][8 v1 h20 p8 ver4 "
         "tos0 id1 ff0 ttl64 pr89 ck0 0a000001>e0000005] ip4"},
        // 802.3 length and LLC.
        {"0180c2000014001122334455"
         "0020"
         "fefe03"
         "83",
         EmProto_EPacket::kLinkEthernet, "[1 v1 h12 p0 0180c2000014>001122334455][3 v1 h5 p32]"},
        // IPv4 with the router-alert option, UDP cut short.
        {"0011223344550066778899aa"
         "0800"
         "46000020000100000111"
         "0000c0000201e0000016"
         "94040000"
         "02090208",
         EmProto_EPacket::kLinkEthernet,
         "[1 v1 h12 p0 001122334455>0066778899aa][2 v1 h2 p40 et0800][8 v1 h24 p8 ver4 tos0 id1 ff0 ttl1 pr17 ck0 "
         "c0000201>e0000016][9 v1 h8 p0 521>520 len8 ck0] ip4 udp"},
        // PPP carrying IPv4/UDP to RIP.
        {"ff030021"
         "4500002400010000401100000a0000010a000002"
         "0208020800100000"
         "0201000000000000",
         EmProto_EPacket::kLinkPPP,
         "[4 v1 h4 p36][8 v1 h20 p16 ver4 tos0 id1 ff0 ttl64 pr17 ck0 0a000001>0a000002][9 v1 h8 p8 520>520 len16 ck0] "
         "udp+8 ip4 udp"},
        // Raw IP: the loopback layer, then IPv4/UDP.
        {"4500001c0001000040110000"
         "7f0000017f000001"
         "3039303a00080000",
         EmProto_EPacket::kLinkRawIP,
         "[13 v1 h0 p0][8 v1 h20 p8 ver4 tos0 id1 ff0 ttl64 pr17 ck0 7f000001>7f000001][9 v1 h8 p0 12345>12346 len8 "
         "ck0] udp+0 ip4 udp"},
        // Cut short at every layer boundary.
        {"00112233445500667788", EmProto_EPacket::kLinkEthernet, "[1 v1 h12 p0 001122334455>000000000000]"},
        {"0011223344550066778899aa"
         "08",
         EmProto_EPacket::kLinkEthernet, "[1 v1 h12 p0 001122334455>0066778899aa][3 v1 h5 p0]"},
        {"0011223344550066778899aa"
         "0800"
         "45c0001e",
         EmProto_EPacket::kLinkEthernet,
         "[1 v1 h12 p0 001122334455>0066778899aa][2 v1 h2 p16 et0800][8 v1 h20 p10 ver4 tos192 id57005 ff0 ttl64 pr0 "
         "ck0 00000000>00000000] ip4"},
        {"0011223344550066778899aa"
         "0800"
         "45c0001edead00004011"
         "0000c0000201c0000202"
         "1388",
         EmProto_EPacket::kLinkEthernet,
         "[1 v1 h12 p0 001122334455>0066778899aa][2 v1 h2 p34 et0800][8 v1 h20 p10 ver4 tos192 id57005 ff0 ttl64 pr17 "
         "ck0 c0000201>c0000202][9 v1 h8 p0 5000>63 len8 ck0] ip4 udp"},
        // An EtherType that is no IPv4, and an unknown link type.
        {"0011223344550066778899aa"
         "86dd"
         "6000000000081140",
         EmProto_EPacket::kLinkEthernet, "[1 v1 h12 p0 001122334455>0066778899aa][2 v1 h2 p20 et86dd]"},
        {"45000014000100004011000001020304", 9, ""},
    };
    return rows;
}

TEST(PacketGolden, FramesDecodeToTheirLayers)
{
    EmProto_EBlob reusedBlob;
    EmProto_EPacket reused(&reusedBlob);
    // Every row's blob and layers stay alive to the end, as a handler may
    // keep them.
    std::vector<std::unique_ptr<EmProto_EBlob>> blobs;
    std::vector<std::vector<std::shared_ptr<EmProto_EProtocol>>> held;
    std::vector<std::string> heldDescribed;
    for (const Frame& row : Frames()) {
        SCOPED_TRACE(row.hex);
        blobs.push_back(std::make_unique<EmProto_EBlob>());
        EmProto_EBlob& blob = *blobs.back();
        const std::vector<unsigned char> bytes = FromHex(row.hex);
        blob.Assign(bytes.data(), static_cast<unsigned>(bytes.size()));
        std::string fresh;
        {
            EmProto_EPacket packet(&blob);
            packet.Decode(0, row.link);
            fresh = Describe(packet);
            held.push_back(packet.GetLayers());
            heldDescribed.push_back(fresh);
        }
        if (std::getenv("PROTOEMU_PRINT_GOLDENS")) std::printf("FRAME \"%s\"\n", fresh.c_str());
        EXPECT_EQ(fresh, row.decoded);

        // A packet made and dropped per frame, none of its layers kept.
        for (int i = 0; i < 3; ++i) {
            EmProto_EPacket packet(&blob);
            packet.Decode(0, row.link);
            EXPECT_EQ(Describe(packet), fresh);
        }
        // One packet over every row.
        reusedBlob = blob;
        reused.Decode(0, row.link);
        EXPECT_EQ(Describe(reused), fresh);
    }
    // The held layers are as their decode left them.
    for (std::size_t r = 0; r < held.size(); ++r) {
        EmProto_EBlob& blob = *blobs[r];
        EmProto_EPacket again(&blob);
        again.Decode(0, Frames()[r].link);
        ASSERT_EQ(held[r].size(), again.GetLayers().size()) << "row " << r;
        for (std::size_t i = 0; i < held[r].size(); ++i) {
            EXPECT_EQ(held[r][i]->GetType(), again.GetLayers()[i]->GetType()) << "row " << r;
            EXPECT_EQ(held[r][i]->GetHeaderLength(), again.GetLayers()[i]->GetHeaderLength()) << "row " << r;
            EXPECT_EQ(held[r][i]->GetPayloadLength(), again.GetLayers()[i]->GetPayloadLength()) << "row " << r;
        }
    }
}

// Every field a caller can change, changed, so that a layer left in the
// thread's spare block for the next decode is nothing like a fresh one.
void Scribble(EmProto_EProtocol& layer)
{
    layer.SetValid(false);
    layer.SetType(EmProto_EProtocol::kTypeNone);
    const unsigned char other[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    if (auto* ip = dynamic_cast<EmProto_EIPv4*>(&layer)) {
        ip->SetAddresses(0x01010101, 0x02020202);
        ip->SetPayloadLength(999);
        ip->SetProtocol(99);
        ip->SetTTL(9);
        ip->SetTOS(9);
        ip->SetRouterAlert(true);
        ip->SetFlagsAndFragmentOffset(0x4000);
    } else if (auto* udp = dynamic_cast<EUDP*>(&layer)) {
        udp->SetPorts(7);
        udp->SetLength(999);
        udp->SetChecksum(0xBEEF);
    } else if (auto* ethernet = dynamic_cast<EEthernetII*>(&layer)) {
        ethernet->SetEtherType(0x1234);
    } else if (auto* vlan = dynamic_cast<EmProto_EVLAN*>(&layer)) {
        vlan->SetVlanId(4000);
        vlan->SetPriority(7);
        vlan->SetCFI(1);
    } else if (auto* mac = dynamic_cast<EmProto_EEthernetMACLayer*>(&layer)) {
        mac->SetAddresses(EmProto_EBlob(other, 6), EmProto_EBlob(other, 6));
    }
}

TEST(PacketGolden, LayersChangedByTheirReaderReadAsFreshAtTheNextDecode)
{
    // Each row after every row: the first packet's changed layers are left,
    // held by no one, to the thread's next decode.
    for (const Frame& before : Frames()) {
        for (const Frame& row : Frames()) {
            SCOPED_TRACE(std::string(before.hex) + " then " + row.hex);
            const std::vector<unsigned char> first = FromHex(before.hex), second = FromHex(row.hex);
            EmProto_EBlob blob;
            blob.Assign(first.data(), static_cast<unsigned>(first.size()));
            {
                EmProto_EPacket packet(&blob);
                packet.Decode(0, before.link);
                for (const auto& layer : packet.GetLayers()) Scribble(*layer);
            }
            blob.Assign(second.data(), static_cast<unsigned>(second.size()));
            EmProto_EPacket packet(&blob);
            packet.Decode(0, row.link);
            EXPECT_EQ(Describe(packet), row.decoded);
            // The option the header length of a decoded header hides.
            if (const EmProto_EIPv4* ip = packet.GetIPv4Layer()) {
                EmProto_EIPv4 fresh;
                fresh.Decode(blob, packet.GetLayerOffset(EmProto_EProtocol::kTypeIPv4, false));
                EXPECT_EQ(ip->GetRouterAlert(), fresh.GetRouterAlert());
            }
        }
    }
}

}  // namespace packet_golden
