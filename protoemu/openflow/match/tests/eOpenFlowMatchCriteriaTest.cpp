// The two match classes as values: their archive forms (golden tokens),
// the clamps and wildcard rules of the 1.0 word, the value map of 1.3.1
// with its wildcard invariants, and the conversion from 1.0 to 1.3.1.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "eOpenFlowMatchCriteria.h"
#include "eOpenFlowMatchCriteria131.h"
#include "openflowMatchTestSupport.h"

using namespace openflowmatchtest;
using OpenFlow::EOpenFlowMatchCriteria;
using OpenFlow::EOpenFlowMatchCriteria131;

namespace {

// Each token carries its own trailing blank, so the result can be pasted straight into an archive
// text. An n of 0 gives an empty string.
std::string Repeat(const std::string& token, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += token;
    return out;
}

// The address archive forms: version word, family, the bytes as a blob;
// version word and the six bytes as a blob.
const std::string kZeroIPv4 = std::string("403771666 17 1 4 ") + std::string(4, '\0');
// The zero bytes are appended as a counted string, since a literal converted from const char*
// would end at its first NUL.
const std::string kZeroMac = std::string("386994449 1 6 ") + std::string(6, '\0');

// Collects the keys of the value map, values and masks alike, widened to unsigned and put in order
// so that a test can compare them with a literal set.
std::set<unsigned> Keys(const EOpenFlowMatchCriteria131& c)
{
    std::set<unsigned> keys;
    for (const auto& entry : c.GetFieldValues()) keys.insert(entry.first);
    return keys;
}

// Reads the wildcard bits and not the value map, so together with Keys() it shows a field that is
// matched without a value, or a mask whose field is still wildcarded.
std::set<unsigned> MatchedFields(const EOpenFlowMatchCriteria131& c)
{
    std::set<unsigned> fields;
    for (unsigned i = 0; i < OpenFlow::kMatchFieldCount; ++i) {
        if (!c.IsWildcarded(i)) fields.insert(i);
    }
    return fields;
}

}  // namespace

// Word 0 means that no field is wildcarded: a new 1.0 match is an exact match on zeros, the
// opposite of a new 1.3.1 match. The archive holds four numbers, two IP addresses, two MAC
// addresses and five more numbers, thirteen items in that order.
TEST(OpenFlowMatch10, ANewMatchComparesEveryFieldAgainstZeroAndArchivesThirteenItems)
{
    const EOpenFlowMatchCriteria fresh;
    EXPECT_EQ(fresh.GetWildcards(), 0u);
    EXPECT_FALSE(fresh.IsWildcarded(EOpenFlowMatchCriteria::kWildcardAll));
    EXPECT_EQ(fresh.GetNwSrc().GetFamily(), EmProto_EIPAddress::kFamilyIPv4);
    EXPECT_EQ(fresh.GetNwDst().ToString(), "0.0.0.0");
    EXPECT_TRUE(fresh.GetDlSrc().IsZero());
    EXPECT_EQ(ArchiveText(fresh), "0 0 0 0 " + kZeroIPv4 + kZeroIPv4 + kZeroMac + kZeroMac + "0 0 0 0 0 ");
}

TEST(OpenFlowMatch10, EveryFieldComesBackFromItsArchiveUnclamped)
{
    EOpenFlowMatchCriteria c;
    c.SetWildcards(0x00123456);
    c.SetInPort(0xFFFD);
    c.SetDlVlan(100);
    c.SetDlType(0x86DD);
    c.SetTpSrc(179);
    c.SetTpDst(6653);
    c.SetNwProto(6);
    c.SetNwTos(46);
    c.SetDlVlanPcp(5);
    c.SetNwSrc(Ip("10.1.1.0"));
    // An IPv6 address in a 1.0 field checks that the archive carries the family along with the
    // bytes.
    c.SetNwDst(Ip("2001:db8::1"));
    c.SetDlSrc(Mac("00:1a:2b:3c:4d:5e"));
    c.SetDlDst(Mac("02:00:00:00:00:01"));
    EXPECT_EQ(ReadBack(c), c);
    EXPECT_EQ(ReadBack(c).GetNwDst().ToString(), "2001:DB8:0:0:0:0:0:1");
    // The reader stores what it reads: a DSCP of 100 and a priority of 300.
    const std::string bytes = ArchiveText(c);
    // Swaps the first three items, word, priority and DSCP, for ones the setters would have
    // clamped to 255 and 63. 0x00123456 is 1193046 in decimal, so the prefix cut off here must
    // match the values set above exactly, or the rest of the archive is misaligned.
    const std::string tampered = "1193046 300 100 " + bytes.substr(std::string("1193046 5 46 ").size());
    const EOpenFlowMatchCriteria read = FromArchiveText<EOpenFlowMatchCriteria>(tampered);
    EXPECT_EQ(read.GetNwTos(), 100);
    EXPECT_EQ(read.GetDlVlanPcp(), 300u);
    // Self-assignment changes nothing.
    EOpenFlowMatchCriteria& same = c;
    c = same;
    EXPECT_EQ(ReadBack(c), c);
}

// Values beyond the limit are clamped and not truncated: a priority of 70000 becomes 255, where
// keeping its low 8 bits would give 112.
TEST(OpenFlowMatch10, ClampsAndWildcardBits)
{
    struct Case {
        const char* what;
        uint32_t dscp;
        uint32_t pcp;
        uint8_t expectDscp;
        uint32_t expectPcp;
    };
    for (const Case& c : {Case{"at the limits", 63, 255, 63, 255}, Case{"one above", 64, 256, 63, 255},
                          Case{"far above", 255, 70000, 63, 255}, Case{"inside", 7, 7, 7, 7}}) {
        SCOPED_TRACE(c.what);
        EOpenFlowMatchCriteria m;
        m.SetNwTos(static_cast<uint8_t>(c.dscp));
        m.SetDlVlanPcp(c.pcp);
        EXPECT_EQ(m.GetNwTos(), c.expectDscp);
        EXPECT_EQ(m.GetDlVlanPcp(), c.expectPcp);
    }
    EOpenFlowMatchCriteria m;
    m.SetWildcards(0xFFC00001);  // the carried bits 22-31 and in_port
    // The source count is a six-bit number in bits 8 to 13. Setting the whole mask ORs in 0x3F00,
    // a count of 63, and clearing it takes those six bits away while the carried high bits and
    // in_port stay.
    m.SetWildcard(EOpenFlowMatchCriteria::kWildcardNwSrcMask, true);
    EXPECT_EQ(m.GetWildcards(), 0xFFC03F01u);
    EXPECT_EQ(m.GetNwSrcText(), "*");
    m.SetWildcard(EOpenFlowMatchCriteria::kWildcardNwSrcMask, false);
    EXPECT_EQ(m.GetWildcards(), 0xFFC00001u);
    EXPECT_FALSE(m.IsWildcarded(0));
    // Only bit 0 of the two asked for is set, so one overlapping bit is enough for a yes. An empty
    // mask overlaps nothing and gives no.
    EXPECT_TRUE(m.IsWildcarded(0x3));
    // A count of 32 to 63 wildcards the whole source address.
    for (uint32_t count = 32; count <= 63; ++count) {
        // Six bits can count to 63 although an IPv4 address has 32 bits. From 32 on no address bit
        // is left to compare, so the text is a star and not a prefix of 0 or less.
        m.SetWildcards(count << EOpenFlowMatchCriteria::kNwSrcShift);
        EXPECT_EQ(m.GetNwSrcText(), "*") << count;
    }
}

TEST(OpenFlowMatch10, PrefixLengthsAndMasks)
{
    struct Case {
        unsigned length;
        uint32_t mask;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0x80000000}, Case{16, 0xFFFF0000}, Case{24, 0xFFFFFF00},
                          Case{31, 0xFFFFFFFE}, Case{32, 0xFFFFFFFF}}) {
        // A length of n sets the top n bits, so 24 gives 0xFFFFFF00, and the two functions undo
        // each other over the range 0 to 32.
        EXPECT_EQ(EOpenFlowMatchCriteria::PrefixLengthToMask(c.length), c.mask) << c.length;
        EXPECT_EQ(EOpenFlowMatchCriteria::MaskToPrefixLength(c.mask), c.length) << c.length;
    }
    // Past 32 the whole mask (a shift by 32 would be undefined).
    EXPECT_EQ(EOpenFlowMatchCriteria::PrefixLengthToMask(33), 0xFFFFFFFFu);
    // This length is above the largest signed int, so a cap tested in signed arithmetic would see
    // a negative number and miss it.
    EXPECT_EQ(EOpenFlowMatchCriteria::PrefixLengthToMask(4000000000u), 0xFFFFFFFFu);
    // 32 minus the trailing zero bits.
    EXPECT_EQ(EOpenFlowMatchCriteria::MaskToPrefixLength(0x80000001), 32u);
    // Eight trailing zeros give 24, although only one bit is set. Holes in a mask are not
    // detected, so 0x80000001 above counts as a full 32.
    EXPECT_EQ(EOpenFlowMatchCriteria::MaskToPrefixLength(0x00000100), 24u);
}

TEST(OpenFlowMatch131, ANewMatchWildcardsAll41FieldsAndHoldsNothing)
{
    const EOpenFlowMatchCriteria131 fresh;
    EXPECT_TRUE(fresh.GetFieldWildcards().all());
    EXPECT_TRUE(fresh.GetFieldValues().empty());
    EXPECT_EQ(fresh.GetExperimenterPayload().GetSize(), 0u);
    // After the 41 flags come the number of stored values, the experimenter mask flag, the empty
    // payload as version 1 and size 0, then the experimenter id, length and field, the cookie and
    // its mask.
    EXPECT_EQ(ArchiveText(fresh), "41 " + Repeat("1 ", 41) + "0 0 1 0 0 0 0 0 0 ");
}

TEST(OpenFlowMatch131, AnInPortOf5IsTheTwoByteBlobUnderKey10)
{
    EOpenFlowMatchCriteria131 c;
    // The cookie is set only to be removed again: the zeros at the end of the archive below show
    // that Reset() clears it.
    c.SetCookie(7);
    c.Reset();
    c.SetInPort(5);
    // Flag 10 is the one cleared. Then come one entry, key 10, and a blob of version 1 and size 2
    // whose bytes are "5 ", the archive text of the number itself. No separator follows the blob,
    // because the blank belongs to its two bytes.
    EXPECT_EQ(ArchiveText(c), "41 " + Repeat("1 ", 10) + "0 " + Repeat("1 ", 30) + "1 10 1 2 5 0 1 0 0 0 0 0 0 ");
    EmProto_EBlob blob;
    ASSERT_TRUE(c.GetFieldBlob(OpenFlow::kInPort, blob));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize()), "5 ");
    EXPECT_EQ(c.GetFieldUInt32(OpenFlow::kInPort), 5u);
}

TEST(OpenFlowMatch131, WildcardBitsAndTheValueMapKeepTheirInvariants)
{
    EOpenFlowMatchCriteria131 c;
    c.SetMetadata(9);
    c.SetMetadataMask(0xFF);
    c.SetTunnelId(1);
    c.SetTunnelIdMask(2);
    // 41 is also the map key of the mask of field 0, so an unchecked index could reach into the
    // value map. The key set below must be the same as before the call.
    c.SetWildcard(41, true);  // no such field
    // A mask is stored under its field number plus 41: metadata is 39 with its mask at 80, the
    // tunnel id 40 with its mask at 81.
    EXPECT_EQ(Keys(c), (std::set<unsigned>{39, 40, 80, 81}));
    c.SetWildcard(40, true);
    EXPECT_EQ(Keys(c), (std::set<unsigned>{39, 80}));
    EXPECT_TRUE(c.IsWildcarded(40));
    // A mask alone leaves its field wildcarded; the value clears the bit;
    // wildcarding takes both away.
    c.SetIpv4SrcMask(Ip("255.255.255.0"));
    EXPECT_TRUE(c.IsWildcarded(OpenFlow::kIpv4Src));
    // 57 is the mask key of the IPv4 source, 16 + 41.
    EXPECT_EQ(Keys(c).count(57), 1u);
    c.SetIpv4Src(Ip("10.1.1.0"));
    EXPECT_FALSE(c.IsWildcarded(OpenFlow::kIpv4Src));
    c.SetWildcard(OpenFlow::kIpv4Src, true);
    EXPECT_EQ(Keys(c), (std::set<unsigned>{39, 80}));
    // Clearing a bit creates no value; a stored key is replaced, never
    // doubled.
    c.SetWildcard(OpenFlow::kTcpSrc, false);
    // A field can therefore be matched without a stored value, and code that reads the map must
    // cope with the missing key.
    EXPECT_EQ(Keys(c).count(OpenFlow::kTcpSrc), 0u);
    c.SetTcpSrc(1);
    c.SetTcpSrc(2);
    // The three entries are the metadata value, its mask and one TCP source port.
    EXPECT_EQ(c.GetFieldValues().size(), 3u);
    EXPECT_EQ(c.GetFieldUInt16(OpenFlow::kTcpSrc), 2);
}

TEST(OpenFlowMatch131, ExperimenterClampsAndRoundTrips)
{
    EOpenFlowMatchCriteria131 c;
    c.SetExperimenterLength(300);
    c.SetExperimenterField(200);
    EXPECT_EQ(c.GetExperimenterLength(), 251u);
    EXPECT_EQ(c.GetExperimenterField(), 127u);
    // The limits themselves must pass unchanged, which a clamp that is off by one would fail.
    c.SetExperimenterLength(251);
    c.SetExperimenterField(127);
    EXPECT_EQ(c.GetExperimenterLength(), 251u);
    EXPECT_EQ(c.GetExperimenterField(), 127u);
    c.SetExperimenterId(0x2320);
    c.SetExperimenterHasMask(true);
    // The zero byte inside the payload checks that it is carried by its size and not as a C
    // string.
    const unsigned char payload[] = {1, 2, 3, 0, 5};
    c.SetExperimenterPayload(EmProto_EBlob(payload, sizeof payload));
    // The id text reads as a star while the experimenter field is wildcarded, so its bit has to be
    // cleared for the 8992 (0x2320) expected below.
    c.SetWildcard(OpenFlow::kExperimenter, false);
    // The top bit is set, so a cookie passed through a signed 64-bit number would come back as
    // negative text.
    c.SetCookie(0xFEDCBA9876543210ull);
    c.SetCookieMask(~0ull);
    c.SetVlanVid(0x1064);
    c.SetVlanVidMask(0x1000);
    c.SetIpv6Src(Ip("2001:db8::1"));
    c.SetEthDst(Mac("01:80:c2:00:00:0e"));
    const EOpenFlowMatchCriteria131 read = ReadBack(c);
    EXPECT_EQ(read, c);
    EXPECT_EQ(read.GetExperimenterIdText(), "8992");
    EXPECT_EQ(ReadBack(read), c);
    EOpenFlowMatchCriteria131 copy(c);
    EXPECT_EQ(copy, c);
    EOpenFlowMatchCriteria131& same = copy;
    copy = same;
    EXPECT_EQ(copy, c);
}

// Reading merges into the value map instead of replacing it. A caller who wants exactly what the
// archive holds must read into a new match.
TEST(OpenFlowMatch131, TheReaderAddsToWhatItHoldsAndIsBoundedByTheArchive)
{
    EOpenFlowMatchCriteria131 held;
    held.SetInPort(9);
    EOpenFlowMatchCriteria131 other;
    other.SetInPort(5);
    other.SetTcpDst(80);
    EmProto_EArchive ar = TestReader(ArchiveText(other));
    held.SerializeIn(ar);
    // The key already there keeps its value.
    EXPECT_EQ(held.GetFieldUInt32(OpenFlow::kInPort), 9u);
    EXPECT_EQ(held.GetFieldUInt16(OpenFlow::kTcpDst), 80);
    // 43 flags: the first 41 set the bits, the other two are read and
    // dropped; the archive stays in step.
    const std::string surplus = "43 " + Repeat("0 ", 41) + "1 1 0 0 1 0 0 0 0 0 0 ";
    EmProto_EArchive extra = TestReader(surplus);
    EOpenFlowMatchCriteria131 read;
    read.SerializeIn(extra);
    // Nothing left over proves that the two surplus flags were consumed. Had they stayed, the
    // first of them would have been taken for the number of stored values.
    EXPECT_EQ(extra.Remaining(), 0u);
    EXPECT_TRUE(read.GetFieldWildcards().none());
    // A count the archive cannot hold is refused before anything is read.
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EOpenFlowMatchCriteria131>("4000000000 1 1 "); }),
              EOpenFlowMatchCriteria131::kReadFunction);
    // A flag count of 0 is accepted here, so it is the second count, that of the stored values,
    // that is refused.
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EOpenFlowMatchCriteria131>("0 99999 "); }),
              EOpenFlowMatchCriteria131::kReadFunction);
}

TEST(OpenFlowMatch131, ConvertingFromOpenFlow10)
{
    struct Case {
        const char* what;
        uint32_t wildcards;
        std::set<unsigned> fields;  // matched, with a value each
        std::set<unsigned> masks;
        const char* srcMask;
    };
    // The twelve 1.0 fields become fourteen, since each of the two transport ports is written to a
    // TCP and a UDP field. Only the two IPv4 addresses bring masks, under 57 and 58.
    const std::set<unsigned> every = {0, 1, 3, 10, 16, 17, 23, 24, 29, 30, 31, 32, 33, 34};
    std::set<unsigned> noSource = every;
    noSource.erase(16);
    const Case cases[] = {
        {"word 0", 0, every, {57, 58}, "255.255.255.255"},
        {"everything wildcarded", 0x3FFFFF, {}, {}, nullptr},
        {"nw_src count 8", 8u << 8, every, {57, 58}, "255.255.255.0"},
        {"nw_src count 31", 31u << 8, every, {57, 58}, "128.0.0.0"},
        {"nw_src count 32", 32u << 8, noSource, {58}, nullptr},
        {"nw_src count 40", 40u << 8, noSource, {58}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EOpenFlowMatchCriteria m;
        m.SetWildcards(c.wildcards);
        EOpenFlowMatchCriteria131 converted;
        // Neither the cookie nor the MPLS label has a source in a 1.0 match. If the conversion did
        // not start from a reset, the label would show up in both sets below and the cookie would
        // not be 0.
        converted.SetCookie(3);
        converted.SetMplsLabel(16);
        EXPECT_EQ(&converted.ConvertFromOpenFlow10(m), &converted);
        EXPECT_EQ(MatchedFields(converted), c.fields);
        std::set<unsigned> keys = c.fields;
        keys.insert(c.masks.begin(), c.masks.end());
        EXPECT_EQ(Keys(converted), keys);
        if (c.srcMask != nullptr) {
            EXPECT_EQ(converted.GetFieldIPAddress(57).ToString(), c.srcMask);
        }
        EXPECT_EQ(converted.GetCookie(), 0u);
    }
    // Values pass unchanged: a reserved port stays as it is, TCP and UDP
    // both take the transport ports, the priority its low 8 bits.
    EOpenFlowMatchCriteria m;
    m.SetInPort(0xFFFD);
    m.SetTpSrc(1000);
    m.SetTpDst(2000);
    m.SetDlVlan(0xFFFF);
    m.SetNwSrc(Ip("10.1.1.0"));
    m.SetDlDst(Mac("00:00:00:00:00:07"));
    EOpenFlowMatchCriteria131 converted;
    converted.ConvertFromOpenFlow10(m);
    // The 16-bit port is zero-extended and not moved into the reserved range of the 32-bit ports
    // of 1.3.
    EXPECT_EQ(converted.GetFieldUInt32(OpenFlow::kInPort), 0x0000FFFDu);
    EXPECT_EQ(converted.GetFieldUInt16(OpenFlow::kTcpSrc), 1000);
    EXPECT_EQ(converted.GetFieldUInt16(OpenFlow::kUdpSrc), 1000);
    EXPECT_EQ(converted.GetFieldUInt16(OpenFlow::kTcpDst), 2000);
    EXPECT_EQ(converted.GetFieldUInt16(OpenFlow::kUdpDst), 2000);
    // The VLAN id keeps its full 16 bits and is not cut down to 12.
    EXPECT_EQ(converted.GetFieldUInt16(OpenFlow::kVlanVid), 0xFFFF);
    EXPECT_EQ(converted.GetIpv4SrcText(), "10.1.1.0");
    EXPECT_EQ(converted.GetEthDstText(), "00:00:00:00:00:07");
}
