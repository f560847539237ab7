// Target FEC sub-TLV texts, their checks and the pseudowire copy.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <string>
#include <vector>

#include "ov_mpls_oam_fec.h"

namespace {

uint32_t ip(const char* text)
{
    in_addr a{};
    inet_pton(AF_INET, text, &a);
    return a.s_addr;
}

// One sub-TLV of each kind the builders make, with the values the texts
// and wire forms below are written for.
struct SampleFecs {
    // The tests unpack this struct with structured bindings, which go by position. All members
    // have one type, so a change of their order would still compile and would pair the names with
    // other sub-TLVs.
    ov_mpls_oam_fec_tlv ldp, rsvp, l2vpn, dep, f128, f129, sbfd;
    SampleFecs()
    {
        ov_mpls_oam_fec_ldp_ipv4_set(&ldp, ip("10.1.2.3"), 24);
        ov_mpls_oam_fec_rsvp_ipv4_set(&rsvp, ip("2.2.2.2"), 7, ip("1.1.1.1"), 9);
        // The text gives each octet in hex without padding, so 0, 1, 0, 64, 0, 0, 0, a run
        // together as 01064000a.
        const uint8_t rd[8] = {0, 1, 0, 0x64, 0, 0, 0, 0x0a};
        ov_mpls_oam_fec_bgp_l2vpn_set(&l2vpn, rd, 3, 4, 19);
        ov_mpls_oam_fec_128_deprecated_set(&dep, ip("3.3.3.3"), 100, 5);
        ov_mpls_oam_fec_128_set(&f128, ip("1.1.1.1"), ip("3.3.3.3"), 100, 5);
        // The first word is printed eight wide with spaces and the second with leading zeros:
        // seven spaces, 1 and then 00ABCDEF.
        const uint32_t agi[2] = {0x1, 0xabcdef};
        ov_mpls_oam_fec_129_set(&f129, ip("1.1.1.1"), ip("3.3.3.3"), 5, agi, 0x10, 0x20);
        ov_mpls_oam_fec_sbfd_static_initiator_set(&sbfd, 4000000000u);
    }
};

std::string render(const ov_mpls_oam_fec_tlv& fec, size_t size = OV_MPLS_OAM_FEC_TEXT_SIZE)
{
    char buf[OV_MPLS_OAM_FEC_TEXT_SIZE];
    // The fill makes a missing terminator visible: strnlen would run on to size and the x bytes
    // would end up in the compared string.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(ov_mpls_oam_fec_to_string(&fec, buf, size), 0);
    return std::string(buf, strnlen(buf, size));
}

TEST(MplsOamFec, BuiltSubTlvsRenderTheirMainTextOnly)
{
    const SampleFecs f;
    const auto& [ldp, rsvp, l2vpn, dep, f128, f129, sbfd] = f;

    const struct { const ov_mpls_oam_fec_tlv* fec; const char* text; } rows[] = {
        {&ldp, "LDP IPv4 FEC : 10.1.2.0/24"},
        {&rsvp, "RSVP IPv4 FEC: 1.1.1.1 -> 2.2.2.2:T 7 L 9"},
        {&l2vpn, "BGP L2VPN:3-4 RD:01064000a Encap:19"},
        {&dep, "LDP FEC128(Depr):3.3.3.3 Type: 5 PW ID: 100"},
        {&f128, "LDP FEC128:1.1.1.1-3.3.3.3 Type: 5 PW ID: 100"},
        {&f129, "LDP FEC129:1.1.1.1-3.3.3.3 Type: 5 AGI:       100ABCDEF SAII:      10 TAII:      20"},
        {&sbfd, "SBFD Static Initiator:4000000000"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(render(*r.fec), r.text) << "type " << r.fec->type;
}

TEST(MplsOamFec, FailedChecksFollowTheMainText)
{
    ov_mpls_oam_fec_tlv ldp;
    ov_mpls_oam_fec_ldp_ipv4_set(&ldp, ip("10.0.0.0"), 8);
    ldp.value[6] = 1;  // padding bytes 0, 1, 0
    EXPECT_EQ(render(ldp), "LDP IPv4 FEC : 10.0.0.0/8Warning : Padding was non-zero (0x000100) ");
    // The length counts four address octets and the prefix length, 5 in all, without the padding.
    // Each failed check adds its own text, the length before the padding.
    ldp.length = 6;
    EXPECT_EQ(render(ldp),
              "LDP IPv4 FEC : 10.0.0.0/8ERROR : Length was 6 ( expected 5) "
              "Warning : Padding was non-zero (0x000100) ");

    ov_mpls_oam_fec_tlv rsvp;
    ov_mpls_oam_fec_rsvp_ipv4_set(&rsvp, ip("2.2.2.2"), 7, ip("1.1.1.1"), 9);
    uint32_t ext = 5;
    // The builder puts the sender's address here, and the text leaves the field out while it has
    // that value. The record keeps the field in host order, so a plain 5 prints as 5.
    std::memcpy(rsvp.value + 8, &ext, 4);
    EXPECT_EQ(render(rsvp), "RSVP IPv4 FEC: 1.1.1.1 -> 2.2.2.2:T 7 L 9 Ext Tunn ID : 5 ");

    ov_mpls_oam_fec_tlv f129;
    const uint32_t agi[2] = {0, 0};
    ov_mpls_oam_fec_129_set(&f129, ip("1.1.1.1"), ip("3.3.3.3"), 5, agi, 1, 2);
    // Two addresses fill octets 0 to 7, the type 8 and 9, the AGI with its two-octet head 10 to
    // 19, the SAII 20 to 25 and the TAII 26 to 31. One wrong octet makes the report give both type
    // and length.
    f129.value[20] = 2;  // SAII type
    f129.value[27] = 3;  // TAII length
    EXPECT_EQ(render(f129),
              "LDP FEC129:1.1.1.1-3.3.3.3 Type: 5 AGI:       000000000 SAII:       1 TAII:       2"
              "ERROR : SAII unexpected : Type 2 ( exp. 1) / Len 4 (exp.4)"
              "ERROR : TAII unexpected : Type 1 ( exp. 1) / Len 3 (exp.4)");

    ov_mpls_oam_fec_tlv l2vpn;
    const uint8_t rd[8] = {};
    ov_mpls_oam_fec_bgp_l2vpn_set(&l2vpn, rd, 1, 2, 4);
    EXPECT_EQ(render(l2vpn), "BGP L2VPN:1-2 RD:00000000 Encap:4ERROR:Encap was 4(expected 19) ");
}

TEST(MplsOamFec, UnknownTypeAndShortBuffers)
{
    ov_mpls_oam_fec_tlv other{};
    other.type = 42;
    other.length = 7;
    EXPECT_EQ(render(other), "FEC Type 42 Len 7");
    // Ten bytes hold nine characters and the terminator; the cut is not an error.
    EXPECT_EQ(render(other, 10), "FEC Type ");

    char untouched[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(ov_mpls_oam_fec_to_string(&other, untouched, 0), 0);
    EXPECT_EQ(std::string(untouched, 4), "abcd");
}

TEST(MplsOamFec, PseudowireCopyTakesOnlyPseudowireTypes)
{
    ov_mpls_oam_fec_tlv f128, copy;
    ov_mpls_oam_fec_128_set(&f128, ip("1.1.1.1"), ip("3.3.3.3"), 100, 5);
    f128.value[14] = 0xff;  // stray padding is not copied
    uint32_t size = 99;
    EXPECT_EQ(ov_mpls_oam_fec_pw_copy(&f128, &copy, &size), 0);
    // Four octets of type and length and a value of 16; the 129 form below gives 4 + 32 = 36.
    EXPECT_EQ(size, 20u);
    EXPECT_EQ(render(copy), "LDP FEC128:1.1.1.1-3.3.3.3 Type: 5 PW ID: 100");

    const uint32_t agi[2] = {1, 2};
    ov_mpls_oam_fec_tlv f129;
    ov_mpls_oam_fec_129_set(&f129, ip("1.1.1.1"), ip("3.3.3.3"), 5, agi, 3, 4);
    EXPECT_EQ(ov_mpls_oam_fec_pw_copy(&f129, &copy, &size), 0);
    EXPECT_EQ(size, 36u);
    EXPECT_EQ(std::memcmp(&copy, &f129, sizeof copy), 0);

    // The unary plus turns each lambda into a function pointer; without it the two would have
    // different types and the list could not be deduced.
    for (auto set : {+[](ov_mpls_oam_fec_tlv* f) { ov_mpls_oam_fec_128_deprecated_set(f, 1, 2, 3); },
                     +[](ov_mpls_oam_fec_tlv* f) { ov_mpls_oam_fec_ldp_ipv4_set(f, 1, 32); }}) {
        ov_mpls_oam_fec_tlv src;
        set(&src);
        // The fill shows that a refused copy leaves the target alone, while the size is still set
        // to 0.
        std::memset(&copy, 0xee, sizeof copy);
        size = 99;
        EXPECT_EQ(ov_mpls_oam_fec_pw_copy(&src, &copy, &size), -1);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(copy.type, 0xeeee);
    }
}

// Sub-TLVs as RFC 8029 section 3.2 puts them on the wire turn into the
// records the builders make, and back.
TEST(MplsOamFec, WireOrderFlipsToTheRecordAndBack)
{
    const SampleFecs f;
    const auto& [ldp, rsvp, l2vpn, dep, f128, f129, sbfd] = f;
    const struct {
        const ov_mpls_oam_fec_tlv* record;
        std::vector<uint8_t> wire;  // the value
    } rows[] = {
        {&rsvp, {2, 2, 2, 2, 0, 0, 0, 7, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 9}},
        {&l2vpn, {0, 1, 0, 0x64, 0, 0, 0, 0x0a, 0, 3, 0, 4, 0, 19, 0, 0}},
        {&dep, {3, 3, 3, 3, 0, 0, 0, 100, 0, 5, 0, 0}},
        {&f128, {1, 1, 1, 1, 3, 3, 3, 3, 0, 0, 0, 100, 0, 5, 0, 0}},
        {&f129, {1, 1, 1, 1, 3, 3, 3, 3, 0, 5, 1, 8, 0, 0, 0, 1, 0, 0xab, 0xcd, 0xef, 1, 4, 0, 0, 0, 0x10, 1, 4,
                 0, 0, 0, 0x20}},
        {&sbfd, {0xee, 0x6b, 0x28, 0}},
    };
    for (const auto& r : rows) {
        // Zeroed because the first memcmp below spans the whole record, past the end of the value.
        ov_mpls_oam_fec_tlv fec{};
        // Type and length go in already in host order: the flip turns the fields of the value and
        // leaves these two as they are.
        fec.type = r.record->type;
        fec.length = r.record->length;
        std::memcpy(fec.value, r.wire.data(), r.wire.size());
        ov_mpls_oam_fec_flip_order(&fec);
        EXPECT_EQ(std::memcmp(&fec, r.record, sizeof fec), 0) << "type " << fec.type;
        ov_mpls_oam_fec_flip_order(&fec);
        EXPECT_EQ(std::memcmp(fec.value, r.wire.data(), r.wire.size()), 0) << "type " << fec.type;
    }
    // An LDP IPv4 sub-TLV holds an address and octets: nothing to turn.
    ov_mpls_oam_fec_tlv turned = ldp;
    ov_mpls_oam_fec_flip_order(&turned);
    EXPECT_EQ(std::memcmp(&turned, &ldp, sizeof ldp), 0);
}

TEST(MplsOamFec, LdpPrefixIsMaskedToItsLength)
{
    ov_mpls_oam_fec_tlv f;
    // Seventeen bits keep the top bit of the third octet: 255 becomes 128, and the last octet
    // becomes 0.
    ov_mpls_oam_fec_ldp_ipv4_set(&f, ip("10.1.255.255"), 17);
    EXPECT_EQ(render(f), "LDP IPv4 FEC : 10.1.128.0/17");
    // Length 0 is an edge case of its own, since shifting a 32-bit word by 32 is undefined in C++.
    ov_mpls_oam_fec_ldp_ipv4_set(&f, ip("10.1.255.255"), 0);
    EXPECT_EQ(render(f), "LDP IPv4 FEC : 0.0.0.0/0");
}

}  // namespace
