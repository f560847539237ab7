/*
 * Checks address, checksum and packet helpers against literal results, slower reference code and,
 * for one BFD packet, tshark. P, Str and Ref turn text into prefixes and back, so that the prefix
 * cases can compare readable strings. Crc32Reference and ChecksumReference recompute bit by bit or
 * word by word what crc32_update and in_checksum return for random data. The live case builds a
 * whole Ethernet frame, stores it as a capture file and passes that to RunCommand; it is skipped
 * where tshark is absent. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "linklist.h"
#include "prefix.h"
#include "sockunion.h"
#include "stream.h"
#include "ov_bfd_packet.h"
#include "ov_checksum.h"
#include "ov_frame_hdr.h"
#include "ov_hexdump.h"
#include "pktutil.h"
#include "testsupport/labels.h"

namespace {

prefix P(const char* text)
{
    // Zeroed first, so a text that fails to parse still returns a defined value after the failure
    // is recorded.
    prefix p{};
    EXPECT_TRUE(str2prefix(text, &p)) << text;
    return p;
}

// A prefix that lives until the end of the full expression.
struct Ref {
    explicit Ref(const char* text) : p(P(text)) {}
    // Implicit on purpose: Ref("...") can stand directly where a const prefix* is expected.
    operator const prefix*() const { return &p; }
    prefix p;
};

std::string Str(const prefix& p)
{
    // The longest IPv6 text takes 45 characters, "/128" four more and the terminator one, so 64 is
    // enough. The return type copies the text out before buf goes away.
    char buf[64];
    return prefix2str(&p, buf, sizeof buf);
}

}  // namespace

TEST(Prefix, ParsingTable)
{
    struct Case {
        const char* text;
        int ok;
        const char* shown;
    } cases[] = {
        {"10.1.2.3", 1, "10.1.2.3/32"},
        {"10.1.2.3/20", 1, "10.1.2.3/20"},
        {"10.1.2.3/33", 0, nullptr},
        {"10.1.2.3/289", 0, nullptr},  // 289 would wrap to 33 in a byte
        {"10.1.2.3/", 0, nullptr},
        {"10.1.2.3/2x", 0, nullptr},
        {"10.1.2/8", 0, nullptr},
        {"2001:db8::1", 1, "2001:db8::1/128"},
        {"2001:db8::/129", 0, nullptr},
        {"2001:db8::/64", 1, "2001:db8::/64"},
    };
    for (const Case& c : cases) {
        prefix p{};
        EXPECT_EQ(str2prefix(c.text, &p), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(Str(p), c.shown);
        }
    }
}

TEST(Prefix, MasksAndMatches)
{
    prefix p = P("10.1.2.3/20");
    apply_mask_ipv4(&p);
    EXPECT_EQ(Str(p), "10.1.0.0/20");
    prefix d = P("10.1.2.3/0");
    apply_mask(&d);
    EXPECT_EQ(Str(d), "0.0.0.0/0");
    EXPECT_TRUE(prefix_is_default_ipv4(&d));
    EXPECT_TRUE(prefix_match(&p, Ref("10.1.15.9/32")));
    EXPECT_FALSE(prefix_match(&p, Ref("10.1.16.9/32")));
    // Host bits beyond the length do not count in prefix_cmp, but the length itself does: the same
    // address with /21 differs.
    EXPECT_EQ(prefix_cmp(&p, Ref("10.1.7.7/20")), 0);
    EXPECT_NE(prefix_cmp(&p, Ref("10.1.7.7/21")), 0);
    // Three results: 1 for the same network and length, 0 when the address lies in the network but
    // the length differs, -1 for another network or another family.
    EXPECT_EQ(prefix_network_match(&p, Ref("10.1.9.9/24")), 0);
    EXPECT_EQ(prefix_network_match(&p, Ref("10.1.9.9/20")), 1);
    EXPECT_EQ(prefix_network_match(&p, Ref("10.2.0.0/20")), -1);
    EXPECT_EQ(prefix_network_match(&p, Ref("::/0")), -1);
    prefix c = P("172.16.5.4/30");
    // The first byte picks the length and the given /30 is dropped: 172 is class B and gives /16,
    // 200 is class C and gives /24.
    apply_classful_mask_ipv4(&c);
    EXPECT_EQ(Str(c), "172.16.0.0/16");
    c = P("200.1.2.3/30");
    apply_classful_mask_ipv4(&c);
    EXPECT_EQ(Str(c), "200.1.2.0/24");
    in_addr mask;
    masklen_to_ipv4_mask(20, &mask);
    // The mask is stored in network order, so ntohl is needed before comparing: 20 one bits
    // followed by 12 zero bits.
    EXPECT_EQ(ntohl(mask.s_addr), 0xfffff000u);
    EXPECT_EQ(masklen_ipv4(mask), 20);
    in6_addr mask6;
    // 65 crosses a byte boundary: eight full bytes and one bit of the ninth.
    masklen_to_ipv6_mask(65, &mask6);
    EXPECT_EQ(masklen_ipv6(&mask6), 65);
    prefix copy{};
    prefix_copy(&copy, &p);
    EXPECT_TRUE(prefix_same(&copy, &p));
    EXPECT_STREQ(prefix_family_name(&p), "inet");
    EXPECT_EQ(afi_to_family(AFI_IP6), PREFIX_AF_INET6);
    EXPECT_EQ(family_to_afi(PREFIX_AF_INET), AFI_IP);
    // A family that is neither IPv4 nor IPv6 maps to 0.
    EXPECT_EQ(family_to_afi(7), 0);
}

TEST(Prefix, AddressArithmetic)
{
    in6_addr a;
    inet_pton(AF_INET6, "2001:db8::", &a);
    // The step is added at the last bit of the prefix, here bit 64, so the fourth 16-bit group
    // goes from 0 to 1.
    EXPECT_EQ(ov_ipv6_prefix_increment(&a, 64, 1), 1);
    char text[64];
    EXPECT_STREQ(inet_ntop(AF_INET6, &a, text, sizeof text), "2001:db8:0:1::");
    inet_pton(AF_INET6, "ff00::", &a);
    // ff00::/8 has its top byte at 0xff already, so one more step has no room and the result is 0.
    EXPECT_EQ(ov_ipv6_prefix_increment(&a, 8, 1), 0);
    inet_pton(AF_INET6, "ffff:ffff:ffff:ffff::", &a);
    EXPECT_EQ(ov_ipv6_prefix_increment(&a, 64, 1), 0);  // carry out of the top
    in_addr v4;
    inet_pton(AF_INET, "223.255.255.255", &v4);
    EXPECT_EQ(ipv4_add_checked(&v4, 1), 0);
    EXPECT_STREQ(inet_ntop(AF_INET, &v4, text, sizeof text), "223.255.255.255");
    inet_pton(AF_INET, "10.0.0.255", &v4);
    // The carry moves into the next byte of the dotted form, so the addition works on the
    // host-order value.
    EXPECT_EQ(ipv4_add_checked(&v4, 1), 1);
    EXPECT_STREQ(inet_ntop(AF_INET, &v4, text, sizeof text), "10.0.1.0");
    EXPECT_EQ(ipv4_add_checked(&v4, 0), 1);
    EXPECT_EQ(ipv4_add_checked(nullptr, 1), 0);
    // Words run from most to least significant. Adding 1 to 64 low one bits clears x[2] and x[3]
    // and carries into x[1]; the return value is the carry out of x[0].
    uint32_t x[4] = {0, 0, 0xffffffff, 0xffffffff}, one[4] = {0, 0, 0, 1};
    EXPECT_EQ(ipv6_add(x, one), 0u);
    EXPECT_EQ(x[1], 1u);
    uint32_t top[4] = {0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff};
    EXPECT_EQ(ipv6_add(top, one), 1u);
    uint8_t bytes[16];
    memset(bytes, 0xff, 16);
    // Twelve bits keep byte 0 whole, the upper half of byte 1 and nothing after it.
    ipv6_mask_bytes(bytes, 12);
    EXPECT_EQ(bytes[0], 0xff);
    EXPECT_EQ(bytes[1], 0xf0);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(hex_to_bytes16("000102030405060708090a0b0c0d0e0f", bytes), 0);
    EXPECT_EQ(bytes[15], 0x0f);
    EXPECT_EQ(hex_to_bytes16("00zz", bytes), -1);
    EXPECT_TRUE(text_is_digits(""));
    EXPECT_FALSE(text_is_digits("1a"));
}

TEST(Prefix, Ranges)
{
    ipv4_range r{};
    in_addr a;
    inet_pton(AF_INET, "10.0.0.77", &a);
    // A count of 0 is refused, as is a length above 32 on the next line.
    EXPECT_EQ(ipv4_range_init(&r, a, 24, 0, nullptr, nullptr), -1);
    EXPECT_EQ(ipv4_range_init(&r, a, 33, 3, nullptr, nullptr), -1);
    ASSERT_EQ(ipv4_range_init(&r, a, 24, 3, nullptr, nullptr), 0);
    std::vector<std::string> seen;
    while (ipv4_range_next(&r) == 0) seen.push_back(Str(r.current));
    // The first call of ipv4_range_next yields the start itself rather than the one after it. Each
    // success leaves its prefix in current, and the call after the third ends the loop.
    EXPECT_EQ(seen, (std::vector<std::string>{"10.0.0.0/24", "10.0.1.0/24", "10.0.2.0/24"}));

    ipv6_range r6{};
    in6_addr b;
    inet_pton(AF_INET6, "2001:db8::5", &b);
    // 7 is not a known next hop family, so the range is refused. With the IPv4 family the next hop
    // is 32 bits wide, although the prefixes are IPv6.
    EXPECT_EQ(ipv6_range_init(&r6, &b, 64, 2, 7, &a, nullptr), -1);
    ASSERT_EQ(ipv6_range_init(&r6, &b, 64, 2, PREFIX_AF_INET, &a, nullptr), 0);
    EXPECT_EQ(r6.nexthop_bits, 32);
    seen.clear();
    while (ipv6_range_next(&r6) == 0) seen.push_back(Str(r6.current));
    EXPECT_EQ(seen, (std::vector<std::string>{"2001:db8::/64", "2001:db8:0:1::/64"}));
}

namespace {

// Bit-at-a-time CRC-32 (IEEE 802.3, reflected): the reference for the
// table-driven one.
uint32_t Crc32Reference(const uint8_t* p, size_t n)
{
    // Starting from all ones and inverting at the end are part of the standard CRC-32; without
    // them leading zero bytes would not change the result.
    uint32_t crc = 0xffffffff;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // 0u - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Ones' complement sum by end-around carry on every addition.
uint16_t ChecksumReference(const uint8_t* p, size_t n)
{
    uint16_t sum = 0;
    for (size_t i = 0; i < n; i += 2) {
        // An odd last byte becomes the high half of a word padded with zero: 01 02 03 is summed as
        // 0x0102 + 0x0300.
        uint16_t word = static_cast<uint16_t>(p[i] << 8 | (i + 1 < n ? p[i + 1] : 0));
        uint32_t s = static_cast<uint32_t>(sum) + word;
        // One fold is enough: the largest sum, 0xffff + 0xffff = 0x1fffe, folds to 0xffff.
        sum = static_cast<uint16_t>((s & 0xffff) + (s >> 16));
    }
    return static_cast<uint16_t>(~sum);
}

}  // namespace

TEST(Checksum, KnownValuesAndReferences)
{
    // The published check value of CRC-32 for these nine digits.
    EXPECT_EQ(crc32_update(0, "123456789", 9), 0xCBF43926u);
    // RFC 1071 section 3 example: the sum is 0xddf2.
    const uint8_t rfc[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    // The words add up to 0x2ddf0; folding the carry gives 0xddf0 + 2 = 0xddf2.
    EXPECT_EQ(in_checksum(rfc, sizeof rfc), static_cast<uint16_t>(~0xddf2));
    const uint8_t odd[] = {0x01, 0x02, 0x03};
    EXPECT_EQ(in_checksum(odd, 3), static_cast<uint16_t>(~(0x0102 + 0x0300)));
    // The fixed seed makes a failing round repeatable. Lengths run from 0 to 1499, odd ones
    // included.
    std::mt19937 rng(3);
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> data(rng() % 1500);
        for (auto& b : data) b = static_cast<uint8_t>(rng());
        ASSERT_EQ(crc32_update(0, data.data(), data.size()), Crc32Reference(data.data(), data.size()));
        ASSERT_EQ(in_checksum(data.data(), data.size()), ChecksumReference(data.data(), data.size()));
    }
    // CRC continues over split buffers.
    EXPECT_EQ(crc32_update(crc32_update(0, "1234", 4), "56789", 5), 0xCBF43926u);
}

TEST(Checksum, PseudoHeaderOfAUdpDatagramVerifiesToZero)
{
    // Bytes 4 and 5 hold the UDP length 12, and bytes 6 and 7 the checksum, which must be zero
    // while it is being computed.
    uint8_t udp[12] = {0x04, 0xd2, 0x0e, 0xc8, 0x00, 0x0c, 0x00, 0x00, 'd', 'a', 't', 'a'};
    const uint8_t src[4] = {192, 0, 2, 1}, dst[4] = {192, 0, 2, 2};
    uint16_t c = udp_checksum(udp, sizeof udp, src, dst, 4);
    udp[6] = static_cast<uint8_t>(c >> 8);
    udp[7] = static_cast<uint8_t>(c);
    // With the checksum in place the words sum to 0xffff, whose complement is 0. A receiver
    // verifies a datagram the same way.
    EXPECT_EQ(udp_checksum(udp, sizeof udp, src, dst, 4), 0);
    const uint8_t src6[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const uint8_t dst6[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    // Clears the IPv4 result first; otherwise it would be summed into the IPv6 one.
    udp[6] = udp[7] = 0;
    c = udp_checksum(udp, sizeof udp, src6, dst6, 16);
    udp[6] = static_cast<uint8_t>(c >> 8);
    udp[7] = static_cast<uint8_t>(c);
    EXPECT_EQ(udp_checksum(udp, sizeof udp, src6, dst6, 16), 0);
    // The pseudo header holds the protocol number, 17 for UDP and 6 for TCP, so a valid UDP
    // checksum does not verify as TCP.
    EXPECT_NE(tcp_checksum(udp, sizeof udp, src6, dst6, 16), 0);
}

TEST(FrameHeader, ByteOrderOfLengthAndSequence)
{
    ov_frame_hdr h{};
    ov_frame_hdr_set_port(&h, 1, 8, 3);
    ov_frame_hdr_hton(&h);
    // Looking at raw bytes shows the wire layout on a host of either byte order: the length 8 must
    // appear as 0, 8.
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&h);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[1], 3);
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(b[3], 8);
    ov_frame_hdr_ntoh(&h);
    EXPECT_EQ(h.length, 8);
    ov_msg_hdr m{};
    m.seq = 0x0102;
    m.length = 0x0304;
    ov_msg_hdr_hton(&m);
    const uint8_t* mb = reinterpret_cast<const uint8_t*>(&m);
    EXPECT_EQ(mb[0], 1);
    // The low byte of 0x0304 lands in byte 7, so the length fills the last two of the first eight
    // bytes.
    EXPECT_EQ(mb[7], 4);
    ov_msg_hdr_ntoh(&m);
    EXPECT_EQ(m.seq, 0x0102);
}

TEST(Bfd, CheckOrderAndResults)
{
    stream* s = stream_create(24);
    ASSERT_EQ(bfd_packet_build(s, 0, 0xc0, 3, 1, 0, 1000000, 1000000, 0), 24);
    uint8_t pkt[24];
    memcpy(pkt, s->data, 24);
    EXPECT_EQ(bfd_packet_check(pkt, 24), BFD_CHECK_OK);
    EXPECT_EQ(bfd_packet_check(pkt, 23), BFD_CHECK_BAD_LENGTH);
    uint8_t t[24];
    memcpy(t, pkt, 24);
    // 0x04 is the authentication bit. It stays set while the version is broken next, so the change
    // from -2 to -1 proves that the version is checked first.
    t[1] |= 0x04;
    EXPECT_EQ(bfd_packet_check(t, 24), -2);
    t[0] = 0;
    EXPECT_EQ(bfd_packet_check(t, 24), -1);
    memcpy(t, pkt, 24);
    // The packet's own length byte claims 48 bytes where 24 were received.
    t[3] = 48;
    EXPECT_EQ(bfd_packet_check(t, 24), -3);
    memcpy(t, pkt, 24);
    // Both the sender's discriminator and the detect multiplier are zero here. Getting -4 and not
    // -5 shows that the discriminator is checked first.
    t[4] = t[5] = t[6] = t[7] = 0;
    t[2] = 0;
    EXPECT_EQ(bfd_packet_check(t, 24), -4);
    memcpy(t, pkt, 24);
    t[2] = 0;
    EXPECT_EQ(bfd_packet_check(t, 24), -5);
    EXPECT_EQ(bfd_packet_build(s, 0, 0, 3, 1, 0, 1, 1, 0), 0);  // no room left
    stream_destroy(s);
}

// RFC 5880 section 6.8.6: only version 1 in the top three bits of the first
// byte is taken, whatever the diagnostic below them.
TEST(Bfd, OnlyVersionOneIsTaken)
{
    stream* s = stream_create(24);
    ASSERT_EQ(bfd_packet_build(s, 0, 0xc0, 3, 1, 0, 1000000, 1000000, 0), 24);
    for (int version = 0; version < 8; ++version) {
        for (uint8_t diag : {0, 1, 0x1f}) {
            uint8_t pkt[24];
            memcpy(pkt, s->data, 24);
            // The version fills the top three bits and the diagnostic the lower five: version 1
            // with 0x1f gives 0x3f.
            pkt[0] = uint8_t(version << 5 | diag);
            EXPECT_EQ(bfd_packet_check(pkt, 24), version == 1 ? BFD_CHECK_OK : BFD_CHECK_BAD_VERSION)
                << "version " << version << " diagnostic " << int(diag);
        }
    }
    stream_destroy(s);
}

namespace {

// Runs a shell command and returns what it wrote to standard output. status gets the exit code, or
// -1 if the command could not be started or did not exit normally, for example when a signal ended
// it.
std::string RunCommand(const std::string& command, int& status)
{
    std::string out;
    testsupport::RequireLiveLabelForCommand(command);
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) {
        status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // Reached after end of file, so the command is not cut off by a pipe closed under it while it
    // still writes.
    int raw = pclose(p);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// Stores x high byte first. The vector does not grow, so at + 1 must already be inside it.
void Put16(std::vector<uint8_t>& v, size_t at, uint16_t x)
{
    v[at] = static_cast<uint8_t>(x >> 8);
    v[at + 1] = static_cast<uint8_t>(x);
}

}  // namespace

// The BFD control packet we build, in an Ethernet/IPv4/UDP frame with our
// own checksums, as tshark reads it.
TEST(LiveBfd, TsharkDecodesTheControlPacket)
{
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    stream* s = stream_create(24);
    ASSERT_EQ(bfd_packet_build(s, 1, 0xc0 | 0x20, 3, 0x11223344, 0x55667788, 300000, 400000, 50),
              24);
    // Ethernet, IPv4 and UDP headers plus the packet, 66 bytes. The zero fill also clears both
    // checksum fields before they are computed.
    std::vector<uint8_t> f(14 + 20 + 8 + 24, 0);
    const uint8_t macs[12] = {2, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 1};
    memcpy(f.data(), macs, 12);
    Put16(f, 12, 0x0800);
    uint8_t* ip = f.data() + 14;
    // Version 4 and a header of five 32-bit words, which is 20 bytes.
    ip[0] = 0x45;
    Put16(f, 16, 20 + 8 + 24);
    ip[8] = 255;  // RFC 5881 section 5: TTL 255
    ip[9] = 17;
    const uint8_t src[4] = {192, 0, 2, 1}, dst[4] = {192, 0, 2, 2};
    memcpy(ip + 12, src, 4);
    memcpy(ip + 16, dst, 4);
    // Computed after the other header fields are set, since it covers them; offset 24 is byte 10
    // of the IP header.
    Put16(f, 24, in_checksum(ip, 20));
    Put16(f, 34, 49152);
    Put16(f, 36, 3784);  // RFC 5881: single-hop control port
    Put16(f, 38, 8 + 24);
    memcpy(f.data() + 42, s->data, 24);
    // Must follow the copy of the payload, which the sum covers. UDP starts at 34, so its checksum
    // sits at 40.
    Put16(f, 40, udp_checksum(f.data() + 34, 32, src, dst, 4));
    stream_destroy(s);

    // A writable array, because mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/mcore-bfd-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/bfd.pcap";
    FILE* out = fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // The pcap file header in host byte order; readers tell the order from the magic number. The
    // last two words are the snapshot length and link type 1, Ethernet.
    const uint32_t gh[6] = {0xa1b2c3d4, 0x00040002, 0, 0, 65535, 1};
    fwrite(gh, 4, 6, out);
    const uint32_t rh[4] = {1, 0, static_cast<uint32_t>(f.size()), static_cast<uint32_t>(f.size())};
    fwrite(rh, 4, 4, out);
    fwrite(f.data(), 1, f.size(), out);
    // Closing flushes the buffered frame, so tshark finds a complete file.
    fclose(out);

    int status = 0;
    std::string fields = RunCommand("tshark -r " + path +
                                 " -o udp.check_checksum:TRUE -o ip.check_checksum:TRUE"
                                 " -T fields -E separator=, -e bfd.version -e bfd.diag -e bfd.sta"
                                 " -e bfd.detect_time_multiplier -e bfd.my_discriminator"
                                 " -e bfd.your_discriminator -e bfd.desired_min_tx_interval"
                                 " -e bfd.required_min_rx_interval"
                                 " -e bfd.required_min_echo_interval 2>/dev/null",
                             status);
    ASSERT_EQ(status, 0);
    // State 3 is 0xc0 shifted down by six. The echo interval was passed as 50 and reads 50000, so
    // that argument is in milliseconds while the other two intervals are in microseconds.
    EXPECT_EQ(fields,
              "1,0x01,0x03,3,0x11223344,0x55667788,300000,400000,50000\n");
    std::string malformed = RunCommand("tshark -r " + path + " -Y '_ws.malformed || _ws.expert.severity >= 6291456' 2>/dev/null", status);
    // A failed run would print nothing too, so the empty output counts only together with exit
    // status 0.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(malformed, "");
    unlink(path.c_str());
    rmdir(dir);
}

TEST(OpaqueTlv, ParseStopsAtWhatDoesNotFitAndWritesSteppedValues)
{
    const uint8_t in[] = {
        7, 0, 2, 0, 4, 0x00, 0xff, 0x00, 0x01,  // type 7, value 00ff, step 0001
        9, 0, 3, 0, 3, 1, 2,                    // cut short
    };
    uint32_t remaining = sizeof in;
    // The first entry takes 5 header bytes plus a 2-byte value and a 2-byte step, 9 of 16. The
    // second would need 5 + 3 + 3 = 11 bytes but has 7, so it stays unread and remaining is 7.
    list* l = opaque_tlv_list_parse(in, &remaining, 10, 1);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->count, 1u);
    EXPECT_EQ(remaining, 7u);
    uint8_t out[16];
    // The filler makes sure that the two padding zeros compared below are really written.
    memset(out, 0xee, sizeof out);
    EXPECT_EQ(opaque_tlv_list_write(l, out, sizeof out, 1), 7u);
    // One step turns 00ff into 0100, with the carry crossing bytes; the value is then padded to
    // the written length 4.
    const uint8_t expect[] = {7, 0, 4, 0x01, 0x00, 0, 0};
    EXPECT_EQ(memcmp(out, expect, sizeof expect), 0);
    EXPECT_EQ(opaque_tlv_list_write(l, out, 6, 0), 0u);  // does not fit
    list_destroy(l);

    remaining = sizeof in;
    // A limit of 0 entries still gives a list, and consumes no input.
    l = opaque_tlv_list_parse(in, &remaining, 0, 1);
    EXPECT_EQ(l->count, 0u);
    EXPECT_EQ(remaining, sizeof in);
    list_destroy(l);
}

TEST(HexDump, LinesAndTruncation)
{
    std::vector<uint8_t> bytes(600);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
    char buf[2000];
    hex_dump_text(buf, sizeof buf, bytes.data(), 17);
    EXPECT_STREQ(buf, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n\t10");
    hex_dump_text(buf, sizeof buf, bytes.data(), 0);
    EXPECT_STREQ(buf, "");
    size_t n = hex_dump_text(buf, sizeof buf, bytes.data(), 600);
    // The dump stops after 486 bytes; the last index is 485, whose low byte is E5. Exactly 486
    // bytes therefore fit without the mark, as the next call shows.
    EXPECT_EQ(std::string(buf).substr(n - 12), "E5 Truncated");
    n = hex_dump_text(buf, sizeof buf, bytes.data(), 486);
    EXPECT_EQ(std::string(buf).substr(n - 2), "E5");
    // A small buffer gets whole pieces only, always terminated.
    char tiny[8];
    memset(tiny, 'x', sizeof tiny);
    // Each byte takes three characters. Two of them and the terminator use 7 of 8; a third would
    // need 10.
    EXPECT_EQ(hex_dump_text(tiny, sizeof tiny, bytes.data(), 600), 6u);
    EXPECT_STREQ(tiny, "00 01 ");
}

TEST(Utilities, BandwidthTimeAndFlags)
{
    float bytes = 0;
    EXPECT_EQ(bandwidth_parse("10M", &bytes), 0);
    // Text is in bits per second and the float in bytes per second, hence the division by 8.
    EXPECT_FLOAT_EQ(bytes, 10000000.0f / 8);
    EXPECT_EQ(bandwidth_parse("10x", &bytes), -1);
    EXPECT_EQ(bandwidth_parse("11G", &bytes), -1);
    EXPECT_EQ(bandwidth_parse("0", &bytes), -1);
    EXPECT_EQ(bandwidth_parse("1.5k", &bytes), 0);
    EXPECT_FLOAT_EQ(bytes, 187.5f);
    char text[16];
    EXPECT_STREQ(bandwidth_to_text(text, 1250000.0f), "10m");
    EXPECT_STREQ(bandwidth_to_text(text, 312.5f), "2.5k");
    EXPECT_STREQ(bandwidth_to_text(text, 100.0f), "800");
    EXPECT_STREQ(bandwidth_to_text(text, 125000000.0f), "1g");
    char flags[64];
    EXPECT_STREQ(interface_flags_text(flags, sizeof flags, 0x1 | 0x2 | 0x1000), "  <UP,BROADCAST,MULTICAST>");
    // Unlike the hex dump, this text is cut anywhere: seven characters and the terminator.
    EXPECT_STREQ(interface_flags_text(flags, 8, 0x1 | 0x2), "  <UP,B");
    timeval a{5, 500000}, b{3, 0};
    EXPECT_DOUBLE_EQ(timeval_diff(&a, &b), 2.5);
    EXPECT_DOUBLE_EQ(interval_seconds(nullptr), 0.0);
    // The earlier time comes first in the pair; the interval is the second minus the first.
    timeval_pair pair{b, a};
    EXPECT_DOUBLE_EQ(interval_seconds(&pair), 2.5);
    ov_stat_record* r = ov_stat_record_new();
    EXPECT_EQ(r->words[2], 0u);
    ov_stat_record_free(r);
}
