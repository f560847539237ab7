/*
 * Checks the header layers one at a time, without a packet around them: fields are set and encoded
 * into a blob at an offset, or given bytes are decoded and the fields read back. Two limits of the
 * blob matter throughout, its size, which bounds what a decoder may read, and its capacity, which
 * bounds what an encoder may write. Many cases therefore use a blob that is too short or that has
 * stale bytes behind its size. The IPv4 layers share one running identification counter, also
 * across threads, so tests compare identifications with one taken just before and not with fixed
 * values.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "eProtocolLayers.h"
#include "eProtocolName.h"
#include "reusedBlob.h"
#include "testsupport/sourceTree.h"

namespace {

// The size is exactly the number of bytes listed, so a list cut short stands for a truncated
// frame.
EmProto_EBlob Bytes(std::initializer_list<unsigned char> bytes)
{
    return EmProto_EBlob(bytes.begin(), static_cast<unsigned>(bytes.size()));
}

// An empty blob with room for n bytes.
EmProto_EBlob Room(unsigned n)
{
    EmProto_EBlob blob;
    blob.SetCapacity(n, false);
    return blob;
}

// Copies up to the size, not the capacity, so comparing the result checks the blob's length along
// with its bytes.
std::vector<unsigned char> Vec(const EmProto_EBlob& blob)
{
    return std::vector<unsigned char>(blob.GetData(), blob.GetData() + blob.GetSize());
}

// Reads two bytes in network order: 0x12, 0x34 gives 0x1234. The caller sees to it that both bytes
// exist.
uint16_t Word(const EmProto_EBlob& blob, unsigned at)
{
    return static_cast<uint16_t>((blob[at] << 8) | blob[at + 1]);
}

}  // namespace

TEST(IPv4Layer, DefaultHeaderGolden)
{
    EmProto_EIPv4 ip;
    EmProto_EBlob blob = Room(20);
    // Asking for an identification uses it up, so the header gets the one after. Storing the sum
    // in 16 bits makes 65535 + 1 come out as 0, as the counter does.
    const uint16_t id = EmProto_EIPv4::NextIdentification() + 1;
    EXPECT_EQ(ip.Encode(blob, 0), 20);
    ASSERT_EQ(blob.GetSize(), 20u);
    // Version 4 with 5 words of header, the default TOS 0xC0, and a total length of 20 as no
    // payload is set.
    const std::vector<unsigned char> head = {0x45, 0xC0, 0x00, 0x14};
    EXPECT_EQ(std::vector<unsigned char>(blob.GetData(), blob.GetData() + 4), head);
    EXPECT_EQ(Word(blob, 4), id);
    EXPECT_EQ(Word(blob, 6), 0);
    EXPECT_EQ(blob[8], 0x40);
    EXPECT_EQ(blob[9], 0x00);
    // Starts at 12 because bytes 10 and 11 hold the checksum, which changes with the
    // identification.
    for (unsigned i = 12; i < 20; ++i) EXPECT_EQ(blob[i], 0) << i;
    // Summing a header together with its own checksum gives 0 when the checksum is right, so no
    // expected value has to be worked out.
    EXPECT_EQ(EmProto_EIPv4::Checksum(blob, 0, 20), 0);

    EmProto_EIPv4 back;
    EXPECT_EQ(back.Decode(blob, 0), 20);
    EXPECT_EQ(back.GetVersion(), 4);
    EXPECT_EQ(back.GetPayloadLength(), 0);
    EXPECT_EQ(back.GetTTL(), 64);
    EXPECT_EQ(back.GetIdentification(), id);
    EXPECT_EQ(back.GetChecksum(), Word(blob, 10));
}

TEST(IPv4Layer, RouterAlertHeader)
{
    EmProto_EIPv4 ip;
    ip.SetRouterAlert(true);
    ip.SetPayloadLength(100);
    ip.SetProtocol(46);
    ip.SetAddresses(0x0A000001, 0x0A000002);
    EmProto_EBlob blob = Room(24);
    // The option adds 4 bytes: 20 + 4 = 24, or 6 words, hence 0x46 in the first byte. The total
    // length becomes 24 + 100 = 124.
    EXPECT_EQ(ip.GetHeaderLength(), 24);
    EXPECT_EQ(ip.Encode(blob, 0), 24);
    EXPECT_EQ(blob[0], 0x46);
    EXPECT_EQ(Word(blob, 2), 124);
    EXPECT_EQ((std::vector<unsigned char>(blob.GetData() + 20, blob.GetData() + 24)),
              (std::vector<unsigned char>{0x94, 0x04, 0x00, 0x00}));
    EXPECT_EQ(EmProto_EIPv4::Checksum(blob, 0, 24), 0);

    EmProto_EIPv4 back;
    EXPECT_EQ(back.Decode(blob, 0), 24);
    EXPECT_TRUE(back.GetRouterAlert());
    EXPECT_EQ(back.GetHeaderLength(), 24);
    EXPECT_EQ(back.GetPayloadLength(), 100);
    uint32_t s = 0, d = 0;
    back.GetAddresses(s, d);
    EXPECT_EQ(s, 0x0A000001u);
    EXPECT_EQ(d, 0x0A000002u);
}

TEST(IPv4Layer, ShortCapacityWritesWhatFitsAndStillTakesAnIdentification)
{
    EmProto_EIPv4 ip;
    EmProto_EBlob blob = Room(10);
    const uint16_t before = EmProto_EIPv4::NextIdentification();
    // The result is the full header length even though 10 bytes were written, so it can't be used
    // to tell whether the header fitted.
    EXPECT_EQ(ip.Encode(blob, 0), 20);
    EXPECT_EQ(blob.GetSize(), 10u);
    EXPECT_EQ(blob[0], 0x45);
    EXPECT_EQ(Word(blob, 4), static_cast<uint16_t>(before + 1));
    // Encoding took exactly one identification: before, then before + 1 in the header, then before
    // + 2 here.
    EXPECT_EQ(EmProto_EIPv4::NextIdentification(), static_cast<uint16_t>(before + 2));
}

TEST(IPv4Layer, IdentificationsFollowEachOtherAndWrap)
{
    EmProto_EIPv4 ip;
    EmProto_EBlob a = Room(20), b = Room(20);
    ip.Encode(a, 0);
    ip.Encode(b, 0);
    EXPECT_EQ(Word(b, 4), static_cast<uint16_t>(Word(a, 4) + 1));
    uint16_t last = EmProto_EIPv4::NextIdentification();
    // 65536 steps go once round the whole 16-bit range, so the step from 65535 to 0 is met
    // wherever the counter stood at the start.
    for (int i = 0; i < 65536; ++i) {
        const uint16_t next = EmProto_EIPv4::NextIdentification();
        // Stops at the first gap; going on could report thousands of them.
        ASSERT_EQ(next, static_cast<uint16_t>(last + 1));
        last = next;
    }
}

TEST(IPv4Layer, TwoThreadsNeverShareAnIdentification)
{
    // Together well within the 65536 identifications of one wrap.
    constexpr int kEach = 30000;
    std::vector<uint16_t> a, b;
    auto take = [](std::vector<uint16_t>& out) {
        // Layer, blob and output vector belong to one thread, which leaves the identification
        // counter as the thing the two compete for.
        EmProto_EIPv4 ip;
        EmProto_EBlob blob = Room(20);
        for (int i = 0; i < kEach; ++i) {
            ip.Encode(blob, 0);
            out.push_back(Word(blob, 4));
        }
    };
    // std::thread copies its arguments, so std::ref is needed for the results to land in a and b.
    std::thread ta(take, std::ref(a));
    std::thread tb(take, std::ref(b));
    ta.join();
    tb.join();
    std::set<uint16_t> seen(a.begin(), a.end());
    // A set drops duplicates, so equal sizes mean that the first thread got no identification
    // twice.
    EXPECT_EQ(seen.size(), a.size());
    for (uint16_t id : b) {
        EXPECT_TRUE(seen.insert(id).second) << "identification " << id << " taken twice";
    }
}

TEST(IPv4Layer, WrittenHeaderChecksumsToZeroWithAndWithoutRouterAlert)
{
    // The odd offset matters because the checksum pairs bytes from the start of the header, not
    // from the start of the blob.
    struct Case {
        bool routerAlert;
        int offset;
    };
    // Behind nothing, behind an Ethernet header, and at an odd offset.
    const Case cases[] = {{false, 0}, {false, 14}, {false, 3}, {true, 0}, {true, 14}, {true, 3}};
    for (const Case& c : cases) {
        EmProto_EIPv4 ip;
        ip.SetRouterAlert(c.routerAlert);
        ip.SetTOS(0xB8);
        ip.SetTTL(1);
        ip.SetProtocol(2);
        ip.SetPayloadLength(1480);
        ip.SetFlagsAndFragmentOffset(0x4000);
        ip.SetAddresses(0xC0A80101, 0xE0000016);
        const int length = c.routerAlert ? 24 : 20;
        EmProto_EBlob blob = Room(static_cast<unsigned>(c.offset + length));
        blob.Fill(0xEE, 0, static_cast<unsigned>(c.offset));
        EXPECT_EQ(ip.Encode(blob, c.offset), length);
        ASSERT_EQ(blob.GetSize(), static_cast<unsigned>(c.offset + length));
        EXPECT_EQ(EmProto_EIPv4::Checksum(blob, c.offset, length), 0)
            << "router alert " << c.routerAlert << ", offset " << c.offset;
        EXPECT_EQ(blob[static_cast<unsigned>(c.offset)], c.routerAlert ? 0x46 : 0x45);
        if (c.offset > 0) {
            EXPECT_EQ(blob[static_cast<unsigned>(c.offset - 1)], 0xEE);  // nothing before the header touched
        }

        // One byte less of room: the header is written field by field as far
        // as it fits, with the same bytes except the next identification and
        // the checksum (the missing byte counts as 0 in it).
        EmProto_EBlob cut = Room(static_cast<unsigned>(c.offset + length - 1));
        // The return value is still the full length, as it does not depend on the room.
        EXPECT_EQ(ip.Encode(cut, c.offset), length);
        ASSERT_EQ(cut.GetSize(), static_cast<unsigned>(c.offset + length - 1));
        const unsigned o = static_cast<unsigned>(c.offset);
        // Each Encode takes a new identification, so the second header is one ahead of the first,
        // with the same 16-bit wrap.
        EXPECT_EQ(Word(cut, o + 4), static_cast<uint16_t>(Word(blob, o + 4) + 1));
        // Runs to the last byte the shorter blob holds: 0 to 18 for a 20-byte header, 0 to 22 for
        // one of 24.
        for (unsigned i = 0; i + 1 < static_cast<unsigned>(length); ++i) {
            // 4 and 5 are the identification, 10 and 11 the checksum that depends on it.
            if (i == 4 || i == 5 || i == 10 || i == 11) continue;
            EXPECT_EQ(cut[o + i], blob[o + i]) << "byte " << i << ", router alert " << c.routerAlert;
        }
    }
}

TEST(IPv4Layer, ChecksumFollowsRfc1071)
{
    // The worked example of RFC 1071 section 3: sum 0xDDF2.
    EmProto_EBlob sample = Bytes({0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7});
    // 0x0001 + 0xF203 + 0xF4F5 + 0xF6F7 = 0x2DDF0; adding the carry 2 back in gives 0xDDF2, and
    // the checksum is its complement, 0x220D.
    EXPECT_EQ(EmProto_EIPv4::Checksum(sample, 0, 8), static_cast<uint16_t>(~0xDDF2));
    // With nothing to sum the result is the complement of 0. A negative length counts as nothing
    // as well.
    EXPECT_EQ(EmProto_EIPv4::Checksum(sample, 0, 0), 0xFFFF);
    EXPECT_EQ(EmProto_EIPv4::Checksum(sample, 0, -3), 0xFFFF);
    // An odd last byte is the high byte of a word.
    EmProto_EBlob odd = Bytes({0x12});
    EXPECT_EQ(EmProto_EIPv4::Checksum(odd, 0, 1), static_cast<uint16_t>(~0x1200));
    // Bytes past the size count as zero.
    EXPECT_EQ(EmProto_EIPv4::Checksum(odd, 0, 4), static_cast<uint16_t>(~0x1200));
}

// A received frame sits in a blob larger than itself, the bytes past its
// size left from an earlier frame: a range running past the size sums zeros
// there, never those stale bytes. The frame is the packet fuzzer's PPP seed
// (RIP over UDP over IPv4), whose IPv4 header starts at byte 4.
TEST(IPv4Layer, ChecksumSumsNothingPastTheSize)
{
    // A file that can't be opened yields an empty vector, which the size check below turns into a
    // clear failure.
    std::ifstream in(testsupport::SourcePath("fuzz/corpus/fuzz_packet_decoder/ppp_rip"), std::ios::binary);
    const std::vector<unsigned char> frame{std::istreambuf_iterator<char>(in), {}};
    // 4 bytes of PPP, 20 of IPv4 and 12 of UDP with payload; the offsets used below rest on this
    // size.
    ASSERT_EQ(frame.size(), 36u);
    const unsigned size = static_cast<unsigned>(frame.size());
    const EmProto_EBlob exact(frame.data(), size);
    EmProto_EBlob reused;
    // The spare 64 bytes exceed the furthest overrun below, which is 35 bytes, so a sum that
    // ignored the size would meet 0xA5 and not the end of the buffer.
    reused.SetCapacity(size + 64, false);
    reused.Fill(0xA5, 0, size + 64);
    std::copy(frame.begin(), frame.end(), reused.GetData());
    // Brings the size back to the frame's while the capacity and the bytes behind it stay as they
    // are.
    reused.Truncate(size);
    ASSERT_EQ(reused.GetSize(), size);

    EXPECT_EQ(EmProto_EIPv4::Checksum(reused, 4, 20), 0);  // the header's own checksum holds
    // With a length of 36, start 0 ends exactly at the size, while 1, 4 and 35 run past it by as
    // many bytes. The odd starts also shift the pairing of the bytes.
    for (int start : {0, 1, 4, 35}) {
        const int length = static_cast<int>(size);
        EXPECT_EQ(EmProto_EIPv4::Checksum(reused, start, length), EmProto_EIPv4::Checksum(exact, start, length))
            << "start " << start;
    }
    // The zeros the range runs into: the frame's last byte pairs with one.
    EXPECT_EQ(EmProto_EIPv4::Checksum(reused, 35, 2), static_cast<uint16_t>(~(frame[35] << 8)));
}

TEST(IPv4Layer, DecoderHonoursHeaderLengthAndKeepsWholeTos)
{
    // IHL 7: an 8-byte option area holding a timestamp option (68), not a
    // router alert; TOS 0xB8 (DSCP EF).
    EmProto_EBlob blob = Bytes({0x47, 0xB8, 0x00, 0x24, 0x12, 0x34, 0x40, 0x00, 0x05, 0x11, 0x00, 0x00,
                                10, 0, 0, 1, 10, 0, 0, 2,
                                0x44, 0x08, 0x05, 0x00, 0, 0, 0, 0,
                                0xAA, 0xBB, 0xCC, 0xDD, 0, 0, 0, 0});
    EmProto_EIPv4 ip;
    // 7 words are 28 bytes. The payload length follows from that and not from the fixed 20: 0x24 =
    // 36, less 28, is 8.
    EXPECT_EQ(ip.Decode(blob, 0), 28);
    EXPECT_EQ(ip.GetHeaderLength(), 28);
    EXPECT_EQ(ip.GetTOS(), 0xB8);
    // The option area is there but its type is 68 and not 148, so having options isn't enough to
    // set the flag.
    EXPECT_FALSE(ip.GetRouterAlert());
    EXPECT_EQ(ip.GetPayloadLength(), 8);
    EXPECT_EQ(ip.GetFlagsAndFragmentOffset(), 0x4000);
    EXPECT_EQ(ip.GetProtocol(), 17);
}

TEST(IPv4Layer, OneLayerDecodesHeadersOfEachLengthInTurn)
{
    // IHL 6 with a router alert, IHL 5, then IHL 3 (below the fixed 20
    // bytes, which it still describes), all into one layer.
    struct Case {
        unsigned char versionAndLength;
        int headerLength;
        bool routerAlert;
        int payload;
    };
    // The total length is 0x28 = 40 in each case, which leaves 40 - 24 = 16 or 40 - 20 = 20. A
    // header length of 3 words would be 12 bytes and is raised to 20. The first case comes back at
    // the end to show that the shorter headers left nothing behind.
    const Case cases[] = {{0x46, 24, true, 16}, {0x45, 20, false, 20}, {0x43, 20, false, 20}, {0x46, 24, true, 16}};
    EmProto_EIPv4 ip;
    for (const Case& c : cases) {
        // The router alert bytes stand at offset 20 in each case. With a 20-byte header they
        // belong to the payload, so the flag must be false there, even just after a header that
        // set it.
        EmProto_EBlob blob = Bytes({c.versionAndLength, 0x10, 0x00, 0x28, 0xAB, 0xCD, 0x40, 0x00, 0x02, 0x11, 0x12,
                                    0x34, 192, 0, 2, 1, 198, 51, 100, 7, 0x94, 0x04, 0x00, 0x00});
        EXPECT_EQ(ip.Decode(blob, 0), c.headerLength);
        EXPECT_EQ(ip.GetHeaderLength(), c.headerLength);
        EXPECT_EQ(ip.GetRouterAlert(), c.routerAlert);
        EXPECT_EQ(ip.GetPayloadLength(), c.payload);
        EXPECT_EQ(ip.GetVersion(), 4);
        EXPECT_EQ(ip.GetTOS(), 0x10);
        EXPECT_EQ(ip.GetIdentification(), 0xABCD);
        EXPECT_EQ(ip.GetFlagsAndFragmentOffset(), 0x4000);
        EXPECT_EQ(ip.GetTTL(), 2);
        EXPECT_EQ(ip.GetProtocol(), 17);
        EXPECT_EQ(ip.GetChecksum(), 0x1234);
        uint32_t s = 0, d = 0;
        ip.GetAddresses(s, d);
        EXPECT_EQ(s, 0xC0000201u);
        EXPECT_EQ(d, 0xC6336407u);
        EXPECT_EQ(ip.GetType(), EmProto_EProtocol::kTypeIPv4);
    }
}

TEST(IPv4Layer, DecoderNeverReadsPastTheFrame)
{
    // Room for a whole header, but the frame holds 12 bytes: the stale
    // bytes behind the size are not taken for addresses.
    EmProto_EBlob blob = Room(40);
    blob.Fill(0x77, 0, 40);
    const unsigned char head[12] = {0x45, 0x00, 0x00, 0x28, 0, 1, 0, 0, 64, 6, 0, 0};
    // Assign replaces the contents but leaves the capacity at 40, so bytes 12 to 39 still hold
    // 0x77.
    blob.Assign(head, 12);
    ASSERT_EQ(blob.GetCapacity(), 40u);
    EmProto_EIPv4 ip;
    ip.Decode(blob, 0);
    // Starting from 1 shows that the zeros below were really written by GetAddresses.
    uint32_t s = 1, d = 1;
    ip.GetAddresses(s, d);
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(d, 0u);
    EXPECT_EQ(ip.GetProtocol(), 6);
    // Offset 12 is where the frame ends, so no header can start there although the buffer goes on.
    EXPECT_FALSE(EmProto_EIPv4::IsIPv4Header(blob, 12));
    EXPECT_TRUE(EmProto_EIPv4::IsIPv4Header(blob, 0));
}

TEST(IPv4Layer, LengthFieldAndCompleteness)
{
    EmProto_EBlob blob = Bytes({0x45, 0, 0x00, 0x30, 0, 0});
    EmProto_EIPv4 ip;
    // The field is read from bytes 2 and 3 behind the offset, and it says 48 while 6 bytes are
    // present.
    EXPECT_EQ(ip.GetLengthField(blob, 0), 0x30);
    EXPECT_FALSE(ip.IsComplete(blob, 0));
    // From offset 3 the field would be bytes 5 and 6, and byte 6 does not exist. -1 keeps that
    // apart from a length of 0.
    EXPECT_EQ(ip.GetLengthField(blob, 3), -1);
    EXPECT_FALSE(ip.IsComplete(blob, 3));
    EmProto_EBlob whole = Bytes({0x45, 0, 0x00, 0x04});
    // Completeness weighs the length field against the bytes present: 4 announced and 4 held is
    // enough.
    EXPECT_TRUE(ip.IsComplete(whole, 0));
}

TEST(IPv4Layer, RouterAlertOptionHelpers)
{
    EmProto_EBlob blob = Room(3);
    // The option's full 4 bytes are returned although just 3 fitted, the same rule as for the
    // encoders.
    EXPECT_EQ(WriteIPv4RouterAlertOption(blob, 0), 4);
    EXPECT_EQ(Vec(blob), (std::vector<unsigned char>{0x94, 0x04, 0x00}));
    EmProto_EStringList list;
    bool alert = false;
    // The missing fourth byte counts as matching.
    EXPECT_EQ(ReadIPv4Option(blob, 0, alert, &list, blob.GetSize()), 4);
    EXPECT_TRUE(alert);
    EmProto_EBlob other = Bytes({0x44, 0x04, 0, 0});
    EXPECT_EQ(ReadIPv4Option(other, 0, alert, &list, other.GetSize()), 4);
    // The flag was true from the call before, so this shows that the reader clears it as well as
    // sets it.
    EXPECT_FALSE(alert);
    // Both calls appended a description to the same list, in the order of the calls.
    ASSERT_EQ(list.GetSize(), 2u);
    EXPECT_EQ(*list.GetFront(), "Router Alert Option");
    EmProto_EStringList::Position pos = list.Begin();
    ++pos;
    EXPECT_EQ(*pos, "Unrecognized Option");
}

TEST(UDPLayer, ResetEncodesGolden)
{
    EUDP udp;
    EmProto_EBlob blob = Room(8);
    EXPECT_EQ(udp.Encode(blob, 0), 8);
    // A new layer starts with both ports 63 (0x3F), length 8 for the bare header, and checksum 0.
    EXPECT_EQ(Vec(blob), (std::vector<unsigned char>{0x00, 0x3F, 0x00, 0x3F, 0x00, 0x08, 0x00, 0x00}));
}

TEST(UDPLayer, LengthsAndPorts)
{
    EmProto_EBlob blob = Room(60);
    blob.Fill(0, 0, 60);
    EUDP udp;
    udp.SetPorts(520);
    // The length on the wire counts the header too, 92 + 8 = 100, and decoding takes the 8 off
    // again.
    udp.SetPayloadLength(92);
    udp.Encode(blob, 0);
    blob.SetUsedSize(60);
    EUDP back;
    EXPECT_EQ(back.GetLengthField(blob, 0), 100);
    // 100 bytes are announced and 60 are there.
    EXPECT_FALSE(back.IsComplete(blob, 0));
    // The length sits 4 bytes into the header; from offset 55 that is bytes 59 and 60, one past
    // the end.
    EXPECT_EQ(back.GetLengthField(blob, 55), -1);
    back.Decode(blob, 0);
    EXPECT_TRUE(back.IsRIP());
    EXPECT_EQ(back.GetPayloadLength(), 92);
    EXPECT_TRUE(EUDP::IsRIPPacket(blob, 0));
    EXPECT_FALSE(EUDP::IsRIPngPacket(blob, 0));
    // Just 3 bytes are left from offset 57, not enough to hold both ports.
    EXPECT_FALSE(EUDP::IsRIPPacket(blob, 57));
    EUDP len;
    len.SetLength(8);
    EXPECT_EQ(len.GetLength(), 8);
    // The length does not go below the 8 bytes of the header.
    len.SetLength(5);
    EXPECT_EQ(len.GetLength(), 8);
    len.SetLength(9);
    EXPECT_EQ(len.GetLength(), 9);
}

TEST(EthernetLayers, FrameKindBoundaries)
{
    // The same two bytes are either a length or a type. Up to 0x05DC = 1500 they are an 802.3
    // length, from 0x0600 = 1536 an EtherType, and the values between, tested at both ends, are
    // neither.
    struct Case {
        unsigned short value;
        bool ethernetII;
        bool ieee8023;
    } cases[] = {
        {0x0600, true, false}, {0x05DC, false, true}, {0x05DD, false, false},
        {0x05FF, false, false}, {0x0800, true, false}, {0x0000, false, true},
    };
    for (const Case& c : cases) {
        EmProto_EBlob blob = Bytes({static_cast<unsigned char>(c.value >> 8), static_cast<unsigned char>(c.value)});
        EXPECT_EQ(EEthernetII::IsEthernetIIFrame(blob, 0), c.ethernetII) << std::hex << c.value;
        EXPECT_EQ(EmProto_E8023::Is8023Frame(blob, 0), c.ieee8023) << std::hex << c.value;
    }
}

TEST(EthernetLayers, Ieee8023LengthAndLlc)
{
    EmProto_E8023 llc;
    EXPECT_TRUE(llc.SetPayloadLength(1500));
    // The 3 LLC bytes count towards the length field, so 1500 is stored as 1503.
    EXPECT_EQ(llc.GetPayloadLength(), 1503);
    // One more than 1500 is refused, and the refusal also resets the length to 0 instead of
    // keeping the earlier value, so the result must be looked at.
    EXPECT_FALSE(llc.SetPayloadLength(1501));
    EXPECT_EQ(llc.GetPayloadLength(), 0);
    llc.SetPayloadLength(40);
    EmProto_EBlob blob = Room(5);
    EXPECT_EQ(llc.Encode(blob, 0), 5);
    // 40 + 3 = 43 = 0x2B, followed by the LLC bytes.
    EXPECT_EQ(Vec(blob), (std::vector<unsigned char>{0x00, 0x2B, 0xFE, 0xFE, 0x03}));
    EmProto_E8023 back;
    EXPECT_EQ(back.Decode(blob, 0), 5);
    EXPECT_EQ(back.GetLength(), 43);
}

TEST(EthernetLayers, UnsetMacAddressesEncodeAsZeros)
{
    EmProto_EBlob blob = Room(12);
    // Leaves 0xEE in the buffer, so the zeros found later must have been written by Encode and
    // can't be what was there before.
    blob.Fill(0xEE, 0, 12);
    blob.Truncate(0);
    EmProto_EEthernetMACLayer mac;
    EXPECT_EQ(mac.Encode(blob, 0), 12);
    EXPECT_EQ(Vec(blob), std::vector<unsigned char>(12, 0));
    // So does a copy of a layer never set.
    EmProto_EEthernetMACLayer copy(mac);
    EmProto_EBlob again = Room(12);
    copy.Encode(again, 0);
    EXPECT_EQ(Vec(again), std::vector<unsigned char>(12, 0));
}

TEST(EthernetLayers, MacAddressesRoundTrip)
{
    EmProto_EEthernetMACLayer mac;
    // One address is a byte too long and the other four too short: the first is cut to 6 bytes,
    // the second filled up with zeros at the end.
    mac.SetAddresses(Bytes({1, 2, 3, 4, 5, 6, 7}), Bytes({0xA, 0xB}));
    EmProto_EBlob d, s;
    mac.GetAddresses(d, s);
    EXPECT_EQ(Vec(d), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Vec(s), (std::vector<unsigned char>{0xA, 0xB, 0, 0, 0, 0}));
    EmProto_EBlob blob = Room(14);
    mac.Encode(blob, 2);
    EXPECT_EQ(blob.GetSize(), 14u);
    EmProto_EEthernetMACLayer back;
    // Decode answers here with the offset behind the addresses, 2 + 12 = 14, and not with their
    // length.
    EXPECT_EQ(back.Decode(blob, 2), 14);
    back.GetAddresses(d, s);
    EXPECT_EQ(Vec(d), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(back.IsComplete(blob, 2));
    // From offset 3 the 12 bytes would end at 15, one beyond the blob. An offset far outside is
    // answered with false as well.
    EXPECT_FALSE(back.IsComplete(blob, 3));
    EXPECT_FALSE(back.IsComplete(blob, 100));
}

TEST(VLANLayer, TagDecodingAndCfi)
{
    EXPECT_TRUE(EmProto_EVLAN::IsVLANTag(Bytes({0x81, 0x00, 0xA0, 0x64}), 0));
    EXPECT_FALSE(EmProto_EVLAN::IsVLANTag(Bytes({0x88, 0xA8, 0xA0, 0x64}), 0));
    EmProto_EVLAN vlan;
    // 0xA064 splits into 3 bits of priority (5), one CFI bit (0) and 12 bits of VLAN id (0x064 =
    // 100).
    EmProto_EBlob tag = Bytes({0x81, 0x00, 0xA0, 0x64, 0x08, 0x00});
    EXPECT_EQ(vlan.Decode(tag, 0), 4);
    EXPECT_EQ(vlan.GetPriority(), 5);
    EXPECT_EQ(vlan.GetCFI(), 0);
    EXPECT_EQ(vlan.GetVlanId(), 100);
    // What is left of the blob behind the 4-byte tag, here the EtherType.
    EXPECT_EQ(vlan.GetPayloadLength(), 2);
    EmProto_EVLAN cfi;
    // 0x1FFF has the CFI bit and the whole id set and priority 0, so a mask that is one bit off
    // would show.
    cfi.Decode(Bytes({0x81, 0x00, 0x1F, 0xFF}), 0);
    EXPECT_EQ(cfi.GetCFI(), 1);
    EXPECT_EQ(cfi.GetVlanId(), 0xFFF);
    // Without TPID 0x8100 the layer keeps its reset values.
    EmProto_EVLAN other;
    other.Decode(Bytes({0x88, 0xA8, 0xA0, 0x64}), 0);
    EXPECT_EQ(other.GetVlanId(), 0);
    EXPECT_EQ(other.GetPriority(), 0);
    // The setter stores the bit.
    EmProto_EVLAN built;
    built.SetCFI(1);
    EXPECT_EQ(built.GetCFI(), 1);
    EmProto_EBlob out = Room(4);
    EXPECT_EQ(built.Encode(out, 0), 4);
    EXPECT_EQ(out.GetSize(), 0u);
}

TEST(PPPLayer, ProtocolNormalisingAndPrefixes)
{
    EPPP ppp;
    // With true the EtherType is translated to the PPP number, 0x0800 to 0x0021. Reading with true
    // translates back, and reading with false gives the stored number.
    EXPECT_EQ(ppp.SetProtocol(0x0800, true), 0x0021);
    EXPECT_TRUE(ppp.CarriesIPv4());
    EXPECT_EQ(ppp.GetProtocol(true), 0x0800);
    EXPECT_EQ(ppp.GetProtocol(false), 0x0021);
    ppp.SetProtocol(0xFEFE, false);
    // The translated answer is 0x0800 for this value too, so it doesn't prove that IPv4 is
    // carried; CarriesIPv4 tells the two apart.
    EXPECT_EQ(ppp.GetProtocol(true), 0x0800);
    EXPECT_FALSE(ppp.CarriesIPv4());

    // A full prefix is 2 bytes of address and control followed by 2 of protocol. The PPP ones
    // start with FF 03, the HDLC ones with 0F 00 for unicast or 8F 00 for broadcast.
    EXPECT_EQ(Vec(EPPP::PPPIPv4Prefix()), (std::vector<unsigned char>{0xFF, 0x03, 0x00, 0x21}));
    EXPECT_EQ(Vec(EPPP::PPPOSIPrefix()), (std::vector<unsigned char>{0xFF, 0x03, 0x00, 0x23}));
    EXPECT_EQ(Vec(EPPP::HDLCIPv4Prefix()), (std::vector<unsigned char>{0x0F, 0x00, 0x08, 0x00}));
    EXPECT_EQ(Vec(EPPP::HDLCOSIPrefix()), (std::vector<unsigned char>{0x8F, 0x00, 0xFE, 0xFE}));
    EXPECT_EQ(Vec(EPPP::HDLCSLARPPrefix()), (std::vector<unsigned char>{0x8F, 0x00, 0x80, 0x35}));
    EXPECT_EQ(Vec(EPPP::PPPAddressControl()), (std::vector<unsigned char>{0xFF, 0x03}));
    EXPECT_EQ(Vec(EPPP::HDLCUnicastAddressControl()), (std::vector<unsigned char>{0x0F, 0x00}));
    EXPECT_EQ(Vec(EPPP::HDLCBroadcastAddressControl()), (std::vector<unsigned char>{0x8F, 0x00}));

    for (auto prefix : {EPPP::PPPIPv4Prefix(), EPPP::HDLCIPv4Prefix(), EPPP::HDLCOSIPrefix()}) {
        EXPECT_TRUE(EPPP::IsPPPFrame(prefix, 0));
    }
    // The second byte has to match as well as the first, and a single byte is too short to decide.
    EXPECT_FALSE(EPPP::IsPPPFrame(Bytes({0xFF, 0x04}), 0));
    EXPECT_FALSE(EPPP::IsPPPFrame(Bytes({0xFF}), 0));

    EPPP built;
    built.SetProtocol(0x0800, true);
    EmProto_EBlob blob = Room(4);
    EXPECT_EQ(built.Encode(blob, 0), 4);
    // The address and control bytes FF 03 come from the layer itself, as just the protocol was
    // set.
    EXPECT_EQ(Vec(blob), (std::vector<unsigned char>{0xFF, 0x03, 0x00, 0x21}));
}

TEST(ISLLayer, DecodesThePublishedHeader)
{
    EmProto_EBlob frame = Bytes({0x01, 0x00, 0x0C, 0x00, 0x00, 0x03,        // DA, type 0 user 3
                                 0x00, 0x11, 0x22, 0x33, 0x44, 0x55,        // SA
                                 0x00, 0x40,                                // length
                                 0xAA, 0xAA, 0x03,                          // SNAP
                                 0x00, 0x11, 0x22,                          // high bytes of SA
                                 0x00, 0xC9,                                // VLAN 100, BPDU 1
                                 0x00, 0x07,                                // index
                                 0x00, 0x00,                                // reserved
                                 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});  // inner DA, SA
    ASSERT_TRUE(EISL::IsISLFrame(frame, 0));
    EISL isl;
    EXPECT_EQ(isl.Decode(frame, 0), 26);
    // The ISL destination has 5 bytes; it is shown as a 6-byte address with a zero in front.
    EXPECT_EQ(isl.GetDestination().ToString(), "00:01:00:0c:00:00");
    EXPECT_EQ(isl.GetSource().ToString(), "00:11:22:33:44:55");
    // Byte 5 holds two values, the frame type in its high half and the user bits in its low half:
    // 0x03 is type 0, user 3.
    EXPECT_EQ(isl.GetUser(), 3);
    EXPECT_EQ(isl.GetFrameType(), 0);
    EXPECT_EQ(isl.GetLength(), 0x40);
    EXPECT_EQ(Vec(isl.GetSnap()), (std::vector<unsigned char>{0xAA, 0xAA, 0x03}));
    // 0x00C9 = 201: the lowest bit is the BPDU flag and the rest, 201 >> 1 = 100, is the VLAN.
    EXPECT_EQ(isl.GetVlan(), 100);
    EXPECT_EQ(isl.GetBpdu(), 1);
    EXPECT_EQ(isl.GetIndex(), 7);
    EXPECT_EQ(isl.GetInnerDestination().ToString(), "01:02:03:04:05:06");
    EXPECT_EQ(isl.GetInnerSource().ToString(), "07:08:09:0a:0b:0c");
    // The frame has 38 bytes and the header takes 26. The two inner addresses read above are part
    // of this payload.
    EXPECT_EQ(isl.GetPayloadLength(), 12);
    EXPECT_EQ(isl.GetLengthField(frame, 0), 0x40);
    // The length field announces 64 bytes, more than the whole blob holds.
    EXPECT_FALSE(isl.IsComplete(frame, 0));

    // 27 bytes are enough for an ISL header, so this frame is turned down for its contents and not
    // for its size.
    EmProto_EBlob plain = Bytes({0x01, 0x00, 0x5E, 0x00, 0x00, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(EISL::IsISLFrame(plain, 0));
    EISL fresh;
    EXPECT_EQ(Vec(fresh.GetSnap()), (std::vector<unsigned char>{0xAA, 0xAA, 0x03}));
    EXPECT_EQ(fresh.GetLengthField(Bytes({1}), 0), -1);
}

TEST(LoopbackLayer, HasNoBytes)
{
    ELoopback loop;
    EmProto_EBlob blob = Room(4);
    EXPECT_EQ(loop.GetType(), 13);
    EXPECT_EQ(loop.GetHeaderLength(), 0);
    EXPECT_EQ(loop.Encode(blob, 0), 0);
    EXPECT_EQ(blob.GetSize(), 0u);
    // An empty blob is complete for a layer that needs no bytes.
    EXPECT_TRUE(loop.IsComplete(blob, 0));
    EXPECT_EQ(loop.GetLengthField(blob, 0), 0);
}

TEST(ProtocolLayer, BaseFlags)
{
    EUDP udp;
    EXPECT_FALSE(udp.IsValid());
    // The answers match the flag as it was before the call: false for the first, true for the
    // second. They do not say whether the change succeeded.
    EXPECT_FALSE(udp.SetValid(true));
    EXPECT_TRUE(udp.SetValid(false));
    EXPECT_EQ(udp.GetType(), 9);
    EUDP copy(udp);
    EXPECT_EQ(copy.GetType(), 9);
}

// A frame in a reused receive buffer: every layer reads only the frame's own
// bytes, never the stale ones between its size and the buffer's capacity.
TEST(HeaderLayers, ReadOnlyTheBytesTheFrameHolds)
{
    EmProto_EBlob blob;
    // 13 bytes: the MAC addresses and one byte of an EtherType.
    FillReused(blob, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x08});
    EEthernetII ethernet;
    // The EtherType needs bytes 12 and 13. With one of them missing the field reads 0, and not
    // 0x08 joined to a stale byte.
    ethernet.Decode(blob, 12);
    EXPECT_EQ(ethernet.GetEtherType(), 0);
    EXPECT_FALSE(EEthernetII::IsEthernetIIFrame(blob, 12));

    FillReused(blob, {0xFF, 0x03, 0x00});
    EPPP ppp;
    // The same holds for the PPP protocol in bytes 2 and 3, of which just the first is there.
    ppp.Decode(blob, 0);
    EXPECT_EQ(ppp.GetProtocol(false), 0);

    // A TPID alone is not a tag.
    FillReused(blob, {0x81, 0x00});
    EXPECT_FALSE(EmProto_EVLAN::IsVLANTag(blob, 0));
    EXPECT_FALSE(EmProto_EVLAN::IsVLANTag(Bytes({0x81, 0x00}), 0));
    EXPECT_TRUE(EmProto_EVLAN::IsVLANTag(Bytes({0x81, 0x00, 0x00, 0x64}), 0));
    FillReused(blob, {0x81, 0x00, 0xA0});
    EmProto_EVLAN vlan;
    // The TPID is complete but the two bytes behind it are not, so the layer stays at its reset
    // values; a VLAN id made from half a field would mislead.
    vlan.Decode(blob, 0);
    EXPECT_EQ(vlan.GetVlanId(), 0);

    FillReused(blob, {0x00, 0x3F, 0x00, 0x3F, 0x00});
    EUDP udp;
    // 5 bytes hold both ports and half of the length. The ports are read, 0x003F = 63, while the
    // length stays at its reset value 8 and the checksum at 0.
    udp.Decode(blob, 0);
    EXPECT_EQ(udp.GetSourcePort(), 63);
    EXPECT_EQ(udp.GetDestinationPort(), 63);
    EXPECT_EQ(udp.GetLength(), 8);
    EXPECT_EQ(udp.GetChecksum(), 0);

    // 13 bytes of ISL header: the length field's second byte is missing.
    FillReused(blob, {0x01, 0x00, 0x0C, 0x00, 0x00, 0, 1, 2, 3, 4, 5, 6, 0x00});
    EISL isl;
    EXPECT_EQ(isl.GetLengthField(blob, 0), -1);
    // The length lies in bytes 12 and 13, so the fourteenth byte is the one that turns -1 into a
    // value.
    FillReused(blob, {0x01, 0x00, 0x0C, 0x00, 0x00, 0, 1, 2, 3, 4, 5, 6, 0x00, 0x20});
    EXPECT_EQ(isl.GetLengthField(blob, 0), 0x20);
}
