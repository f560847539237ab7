/*
 * Checks ConfigExtendedCommunity, an eight-octet BGP extended community, through its outward
 * forms: archive text, readable text, wire octets and tshark's reading of those octets.
 * Community() builds the populated values from plain arguments and Encoded() turns one into its
 * octets, so most cases are short tables. The live test at the end needs python3 with scapy and
 * tshark. It packs encoded communities into an UPDATE, has a script write the capture and compares
 * tshark's fields with the values put in.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bgpConfigTestSupport.h"
#include "eBGPConfigExtendedCommunity.h"
#include "eRefereeSupport.h"
#include "testArchiveUtil.h"
#include "testsupport/sourceTree.h"

using namespace EBGP;

namespace {

// The six value octets are split according to the type, as the text cases below show: two then
// four for type 0, four then two for types 1 and 2. The defaults leave both type bits clear and
// choose format 2, which prints decimal; format 1 prints hexadecimal.
ConfigExtendedCommunity Community(uint8_t type, uint8_t subType, ConfigExtendedCommunity::Value value,
                                  bool iana = false, bool transitive = false, uint32_t format = 2)
{
    ConfigExtendedCommunity c;
    c.SetCommunityType(type);
    c.SetCommunitySubType(subType);
    c.SetCommunityValue(value);
    c.SetIanaAuthorityBit(iana);
    c.SetTransitiveBit(transitive);
    c.SetValueFormat(format);
    return c;
}

std::vector<unsigned char> Encoded(const ConfigExtendedCommunity& c)
{
    EmProto_EBlob blob;
    // Room for exactly one record, so octets that Encode() failed to write would show up as a
    // short result.
    blob.SetCapacity(8, false);
    EXPECT_EQ(c.Encode(blob, 0), 8u);
    return BytesOf(blob);
}

}  // namespace

TEST(BGPConfigExtendedCommunity, ArchiveVersions)
{
    const ConfigExtendedCommunity full = Community(1, 3, {10, 0, 0, 1, 0, 7}, true, true, 1);
    ConfigExtendedCommunity withOption = full;
    withOption.SetCommunityOption(9);
    // Version 3 comes first, then option 9, the format and the two bits (all 1 here), type 1,
    // sub-type 3 and the six value octets. Version 2 lacks the option and the format, and version
    // 1 lacks the two bits as well.
    EXPECT_EQ(ArchiveText(withOption), "3 9 1 1 1 1 3 10 0 0 1 0 7 ");
    EXPECT_EQ(FromArchiveText<ConfigExtendedCommunity>("3 9 1 1 1 1 3 10 0 0 1 0 7 "), withOption);
    // Older versions leave the rest at the defaults.
    EXPECT_EQ(FromArchiveText<ConfigExtendedCommunity>("2 1 1 1 3 10 0 0 1 0 7 "),
              Community(1, 3, {10, 0, 0, 1, 0, 7}, true, true));
    const ConfigExtendedCommunity v1 = FromArchiveText<ConfigExtendedCommunity>("1 1 3 10 0 0 1 0 7 ");
    EXPECT_EQ(v1, Community(1, 3, {10, 0, 0, 1, 0, 7}));
    EXPECT_FALSE(v1.GetIanaAuthorityBit() || v1.GetTransitiveBit());
    EXPECT_EQ(v1.GetCommunityOption(), 0u);
    EXPECT_EQ(v1.GetValueFormat(), 2u);
    // The versions just outside the known range of 1 to 3 are refused with an error that names the
    // reader.
    for (const char* bad : {"0 ", "4 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<ConfigExtendedCommunity>(bad); }),
                  "EBGP::ConfigExtendedCommunity::SerializeIn");
    }
}

TEST(BGPConfigExtendedCommunity, TextForm)
{
    struct Case {
        ConfigExtendedCommunity community;
        const char* text;
    };
    // Type 0 takes the first two octets as the administrator: 0xFD 0xE8 is 65000, and the last
    // four give 100. Type 1 prints the first four as a dotted address and type 2 as one number,
    // 0xFA56EA00 being 4200000000. In format 1 the address is a plain hexadecimal number without
    // leading zeros, hence 0xA000001. Sub-type 9 has no name, so its number is printed.
    const Case cases[] = {
        {ConfigExtendedCommunity(), "target:, 0::0"},
        {Community(0, 2, {0xFD, 0xE8, 0, 0, 0, 100}), "target:, 65000::100"},
        {Community(0, 2, {0xFD, 0xE8, 0, 0, 0, 100}, false, false, 1), "target:, 0xFDE8::0x64"},
        {Community(1, 3, {10, 0, 0, 1, 0, 7}), "origin:, 10.0.0.1::7"},
        {Community(1, 3, {10, 0, 0, 1, 0, 7}, false, false, 1), "origin:, 0xA000001::0x7"},
        {Community(2, 2, {0xFA, 0x56, 0xEA, 0x00, 0, 5}), "target:, 4200000000::5"},
        {Community(0, 4, {0xFD, 0xE8, 0x44, 0x7A, 0, 0}), "bandwidth:, 65000::1148846080"},
        {Community(0, 9, {0, 1, 0, 0, 0, 2}, true, true), "subtype: 9, 1::2, IANA authority bit, transitive bit"},
        {Community(0, 2, {0, 1, 0, 0, 0, 2}, false, true), "target:, 1::2, transitive bit"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.community.ToString(), c.text);
}

TEST(BGPConfigExtendedCommunity, EncodeSetsTheTypeBitsAndStaysInTheBlob)
{
    EXPECT_EQ(Encoded(Community(1, 3, {10, 0, 0, 1, 0, 7})),
              (std::vector<unsigned char>{0x01, 0x03, 10, 0, 0, 1, 0, 7}));
    // The first octet is the type with two high bits laid over it, so 0x80 + 0x40 + 2 gives 0xC2.
    // On the wire a set 0x40 means that the community is not transitive across ASes, so true for
    // the last argument marks a non-transitive one.
    EXPECT_EQ(Encoded(Community(2, 2, {1, 2, 3, 4, 5, 6}, true, true))[0], 0xC2);
    EXPECT_EQ(Encoded(Community(0, 2, {}, true, false))[0], 0x80);
    EXPECT_EQ(Encoded(Community(0, 2, {}, false, true))[0], 0x40);
    // Cut off, the type and sub-type octets are written where they fit and
    // the value only whole, never a part of it; the length is the record's
    // all the same.
    struct Cut {
        unsigned room;  // capacity left at the offset
        std::vector<unsigned char> written;
    };
    // With 7 octets left, 5 remain after the type and sub-type, too few for the six-octet value,
    // so the record stops after two.
    const Cut cuts[] = {
        {8, {0x01, 0x03, 10, 0, 0, 1, 0, 7}}, {7, {0x01, 0x03}}, {4, {0x01, 0x03}},
        {2, {0x01, 0x03}},                    {1, {0x01}},       {0, {}},
    };
    for (const Cut& c : cuts) {
        EmProto_EBlob small;
        small.SetCapacity(8 + c.room, false);
        // Filler in the first eight octets makes the record start at offset 8, which shows that
        // room is counted from the offset and not from the start of the blob.
        small.Fill(0xEE, 0, 8);
        EXPECT_EQ(Community(1, 3, {10, 0, 0, 1, 0, 7}).Encode(small, 8), 8u);
        const std::vector<unsigned char> written = BytesOf(small);
        ASSERT_EQ(written.size(), 8 + c.written.size()) << c.room;
        EXPECT_EQ(std::vector<unsigned char>(written.begin() + 8, written.end()), c.written) << c.room;
    }
    EmProto_EBlob none;
    EXPECT_EQ(Community(1, 3, {}).Encode(none, 100), 8u);
    EXPECT_EQ(none.GetSize(), 0u);
}

// The encoded communities in the EXTENDED_COMMUNITIES attribute (RFC 4360
// section 2) of an UPDATE, dissected by tshark.
TEST(LiveBGPConfigExtendedCommunity, EncodedCommunitiesDissectCleanly)
{
    const std::vector<ConfigExtendedCommunity> communities = {
        Community(0, 2, {0xFD, 0xE8, 0, 0, 0, 100}),
        Community(1, 3, {10, 0, 0, 1, 0, 7}),
        // RFC 7153: link bandwidth is a non-transitive two-octet-AS kind.
        Community(0, 4, {0xFD, 0xE8, 0x44, 0x7A, 0, 0}, false, true),
        Community(0, 2, {0xFD, 0xE9, 0, 0, 0, 1}, false, true),
        Community(2, 2, {0xFA, 0x56, 0xEA, 0x00, 0, 5}, true, false),
    };
    // The mandatory attributes come first so that the UPDATE is well formed: ORIGIN IGP, an empty
    // AS_PATH and NEXT_HOP 192.0.2.1.
    std::vector<unsigned char> attributes = {0x40, 0x01, 0x01, 0x00, 0x40, 0x02, 0x00, 0x40, 0x03, 0x04, 192, 0, 2, 1};
    // Flags 0xC0 mark the attribute as optional and transitive, and 16 is its type code. The
    // length is a single octet: five communities give 40, and more than 31 would need the
    // extended-length flag with a two-octet length.
    attributes.push_back(0xC0);
    attributes.push_back(16);
    attributes.push_back(static_cast<unsigned char>(8 * communities.size()));
    for (const ConfigExtendedCommunity& c : communities) {
        const std::vector<unsigned char> bytes = Encoded(c);
        attributes.insert(attributes.end(), bytes.begin(), bytes.end());
    }
    const std::string dir = Referee::TempDir();
    const std::string pcap = dir + "/update.pcap";
    const std::string script = testsupport::SourcePath("protoemu/ehal/routes/tests/data/bgp_update_pcap.py");
    int status = 0;
    Referee::RunCommand("/usr/bin/python3 " + script + " " + pcap + " 18c00002 " + Referee::Hex(attributes) + " 2>&1",
                        status);
    ASSERT_EQ(status, 0) << "python3 with scapy is needed for this test";
    const std::string tshark = "tshark -n -r " + pcap;
    // The filter prints just the packets with a malformed part, so empty output is the good
    // result. A tshark that failed to start would print nothing either, which is why the status is
    // checked next.
    EXPECT_EQ(Referee::RunCommand(tshark + " -Y _ws.malformed 2>/dev/null", status), "");
    ASSERT_EQ(status, 0) << "tshark is needed for this test";
    // Semicolons part the columns, and commas part repeated values within one, in the order of the
    // communities. The bandwidth octets 0x447A0000 are the IEEE float 1.953125 x 2^9, hence 1000.
    const std::string out = Referee::RunCommand(
        tshark + " -T fields -E 'separator=;' -e bgp.ext_com.type -e bgp.ext_com.type.auth -e bgp.ext_com.type.tran"
                 " -e bgp.ext_com.value_as2 -e bgp.ext_com.value_an4 -e bgp.ext_com.value_IP4"
                 " -e bgp.ext_com.value_an2 -e bgp.ext_com.value_link_bw -e bgp.ext_com.value_as4 2>/dev/null",
        status);
    ASSERT_EQ(status, 0);
    // Types with their two bits; the AS2 values and numbers of the two route
    // targets and the bandwidth, the IPv4 route origin, the bandwidth as a
    // float (the four-octet-AS kind with the IANA bit set is no kind tshark
    // names, so only its type is shown).
    EXPECT_EQ(out, "0x00,0x01,0x40,0x40,0x82;0,0,0,0,1;0,0,1,1,0;65000,65000,65001;100,1;10.0.0.1;7;1000;\n");
    // rmdir takes just an empty directory, so the capture has to go first.
    std::remove(pcap.c_str());
    ::rmdir(dir.c_str());
}
