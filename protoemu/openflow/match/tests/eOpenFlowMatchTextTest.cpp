// The text forms of both match classes: every formatter wildcarded and
// set, the getters' defaults, and the 1.0 text setters with the numbers,
// addresses and wildcard texts they read. One round trip walks the field
// rows: each field's sample through its typed setter, the archive and back
// to its text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "eOpenFlowMatchCriteria.h"
#include "eOpenFlowMatchCriteria131.h"
#include "openflowMatchTestSupport.h"

using namespace openflowmatchtest;
using OpenFlow::EOpenFlowMatchCriteria;
using OpenFlow::EOpenFlowMatchCriteria131;
using M = EOpenFlowMatchCriteria131;

namespace {

using Formatter = std::string (M::*)() const;

// The 43 formatters of 1.3.1 by the field they show (the VLAN-present
// text and the cookie have none of their own).
struct Named {
    // One row of the formatter table. A negative field marks a text without a field row: -1 for
    // the VLAN-present text, -2 for the cookie.
    const char* name;
    Formatter text;
    int field;
};
// The 41 match fields plus the two texts without a row make 43. The table is built on the first
// call and shared by the tests that walk it.
const std::vector<Named>& Formatters131()
{
    static const std::vector<Named> all = {
        {"VlanPcp", &M::GetVlanPcpText, OpenFlow::kVlanPcp},
        {"IpDscp", &M::GetIpDscpText, OpenFlow::kIpDscp},
        {"IpEcn", &M::GetIpEcnText, OpenFlow::kIpEcn},
        {"IpProto", &M::GetIpProtoText, OpenFlow::kIpProto},
        {"Icmpv4Type", &M::GetIcmpv4TypeText, OpenFlow::kIcmpv4Type},
        {"Icmpv4Code", &M::GetIcmpv4CodeText, OpenFlow::kIcmpv4Code},
        {"Icmpv6Type", &M::GetIcmpv6TypeText, OpenFlow::kIcmpv6Type},
        {"Icmpv6Code", &M::GetIcmpv6CodeText, OpenFlow::kIcmpv6Code},
        {"MplsTc", &M::GetMplsTcText, OpenFlow::kMplsTc},
        {"MplsBos", &M::GetMplsBosText, OpenFlow::kMplsBos},
        {"InPort", &M::GetInPortText, OpenFlow::kInPort},
        {"InPhyPort", &M::GetInPhyPortText, OpenFlow::kInPhyPort},
        {"Ipv6Flabel", &M::GetIpv6FlabelText, OpenFlow::kIpv6Flabel},
        {"MplsLabel", &M::GetMplsLabelText, OpenFlow::kMplsLabel},
        {"PbbIsid", &M::GetPbbIsidText, OpenFlow::kPbbIsid},
        {"ExperimenterId", &M::GetExperimenterIdText, OpenFlow::kExperimenter},
        {"Ipv4Src", &M::GetIpv4SrcText, OpenFlow::kIpv4Src},
        {"Ipv4Dst", &M::GetIpv4DstText, OpenFlow::kIpv4Dst},
        {"ArpSpa", &M::GetArpSpaText, OpenFlow::kArpSpa},
        {"ArpTpa", &M::GetArpTpaText, OpenFlow::kArpTpa},
        {"Ipv6Src", &M::GetIpv6SrcText, OpenFlow::kIpv6Src},
        {"Ipv6Dst", &M::GetIpv6DstText, OpenFlow::kIpv6Dst},
        {"Ipv6NdTarget", &M::GetIpv6NdTargetText, OpenFlow::kIpv6NdTarget},
        {"EthSrc", &M::GetEthSrcText, OpenFlow::kEthSrc},
        {"EthDst", &M::GetEthDstText, OpenFlow::kEthDst},
        {"ArpSha", &M::GetArpShaText, OpenFlow::kArpSha},
        {"ArpTha", &M::GetArpThaText, OpenFlow::kArpTha},
        {"Ipv6NdSll", &M::GetIpv6NdSllText, OpenFlow::kIpv6NdSll},
        {"Ipv6NdTll", &M::GetIpv6NdTllText, OpenFlow::kIpv6NdTll},
        {"VlanVid", &M::GetVlanVidText, OpenFlow::kVlanVid},
        {"VlanPresent", &M::GetVlanPresentText, -1},
        {"EthType", &M::GetEthTypeText, OpenFlow::kEthType},
        {"TcpSrc", &M::GetTcpSrcText, OpenFlow::kTcpSrc},
        {"TcpDst", &M::GetTcpDstText, OpenFlow::kTcpDst},
        {"UdpSrc", &M::GetUdpSrcText, OpenFlow::kUdpSrc},
        {"UdpDst", &M::GetUdpDstText, OpenFlow::kUdpDst},
        {"SctpSrc", &M::GetSctpSrcText, OpenFlow::kSctpSrc},
        {"SctpDst", &M::GetSctpDstText, OpenFlow::kSctpDst},
        {"ArpOp", &M::GetArpOpText, OpenFlow::kArpOp},
        {"Ipv6Exthdr", &M::GetIpv6ExthdrText, OpenFlow::kIpv6Exthdr},
        {"Metadata", &M::GetMetadataText, OpenFlow::kMetadata},
        {"TunnelId", &M::GetTunnelIdText, OpenFlow::kTunnelId},
        {"Cookie", &M::GetCookieText, -2},
    };
    return all;
}

// Every named setter of 1.3.1, fed its field's sample; masks get the
// sample too (a mask is stored in its field's type).
using Setter = std::function<void(M&, const std::string&)>;
// The setters take different parameter types, so each is wrapped to accept the sample as text. The
// field number selects the row, and mask tells whether the value goes under the field's own key or
// its mask key.
struct TypedSetter {
    int field;
    bool mask;
    Setter set;
};

// Reads decimal digits and narrows to the setter's parameter type. A sample with a 0x prefix would
// stop at the x and give 0, so the samples of the numeric rows have to be decimal.
template <class T>
T Number(const std::string& s)
{
    return static_cast<T>(std::stoull(s));
}

// Each macro makes a lambda that converts the sample to the exact width or address type before
// calling the setter. The names are short enough to clash, so they are undefined right after the
// table.
#define U8(F) [](M& m, const std::string& s) { m.F(Number<uint8_t>(s)); }
#define U16(F) [](M& m, const std::string& s) { m.F(Number<uint16_t>(s)); }
#define U32(F) [](M& m, const std::string& s) { m.F(Number<uint32_t>(s)); }
#define U64(F) [](M& m, const std::string& s) { m.F(Number<unsigned long long>(s)); }
#define IP(F) [](M& m, const std::string& s) { m.F(Ip(s)); }
#define MAC(F) [](M& m, const std::string& s) { m.F(Mac(s)); }

// Lists 40 value setters and 16 mask setters. The experimenter field has no entry, since its data
// lies in members of its own and not in the value map. A new field setter has to be added here, or
// the counts in the round-trip test no longer fit.
const std::vector<TypedSetter>& Setters()
{
    using namespace OpenFlow;
    static const std::vector<TypedSetter> all = {
        {kVlanPcp, false, U8(SetVlanPcp)},          {kIpDscp, false, U8(SetIpDscp)},
        {kIpEcn, false, U8(SetIpEcn)},              {kIpProto, false, U8(SetIpProto)},
        {kIcmpv4Type, false, U8(SetIcmpv4Type)},    {kIcmpv4Code, false, U8(SetIcmpv4Code)},
        {kIcmpv6Type, false, U8(SetIcmpv6Type)},    {kIcmpv6Code, false, U8(SetIcmpv6Code)},
        {kMplsTc, false, U8(SetMplsTc)},            {kMplsBos, false, U8(SetMplsBos)},
        {kInPort, false, U32(SetInPort)},           {kInPhyPort, false, U32(SetInPhyPort)},
        {kIpv6Flabel, false, U32(SetIpv6Flabel)},   {kIpv6Flabel, true, U32(SetIpv6FlabelMask)},
        {kMplsLabel, false, U32(SetMplsLabel)},     {kPbbIsid, false, U32(SetPbbIsid)},
        {kPbbIsid, true, U32(SetPbbIsidMask)},      {kIpv4Src, false, IP(SetIpv4Src)},
        {kIpv4Src, true, IP(SetIpv4SrcMask)},       {kIpv4Dst, false, IP(SetIpv4Dst)},
        {kIpv4Dst, true, IP(SetIpv4DstMask)},       {kArpSpa, false, IP(SetArpSpa)},
        {kArpSpa, true, IP(SetArpSpaMask)},         {kArpTpa, false, IP(SetArpTpa)},
        {kArpTpa, true, IP(SetArpTpaMask)},         {kIpv6Src, false, IP(SetIpv6Src)},
        {kIpv6Src, true, IP(SetIpv6SrcMask)},       {kIpv6Dst, false, IP(SetIpv6Dst)},
        {kIpv6Dst, true, IP(SetIpv6DstMask)},       {kIpv6NdTarget, false, IP(SetIpv6NdTarget)},
        {kEthSrc, false, MAC(SetEthSrc)},           {kEthSrc, true, MAC(SetEthSrcMask)},
        {kEthDst, false, MAC(SetEthDst)},           {kEthDst, true, MAC(SetEthDstMask)},
        {kArpSha, false, MAC(SetArpSha)},           {kArpSha, true, MAC(SetArpShaMask)},
        {kArpTha, false, MAC(SetArpTha)},           {kArpTha, true, MAC(SetArpThaMask)},
        {kIpv6NdSll, false, MAC(SetIpv6NdSll)},     {kIpv6NdTll, false, MAC(SetIpv6NdTll)},
        {kVlanVid, false, U16(SetVlanVid)},         {kVlanVid, true, U16(SetVlanVidMask)},
        {kEthType, false, U16(SetEthType)},         {kTcpSrc, false, U16(SetTcpSrc)},
        {kTcpDst, false, U16(SetTcpDst)},           {kUdpSrc, false, U16(SetUdpSrc)},
        {kUdpDst, false, U16(SetUdpDst)},           {kSctpSrc, false, U16(SetSctpSrc)},
        {kSctpDst, false, U16(SetSctpDst)},         {kArpOp, false, U16(SetArpOp)},
        {kIpv6Exthdr, false, U16(SetIpv6Exthdr)},   {kIpv6Exthdr, true, U16(SetIpv6ExthdrMask)},
        {kMetadata, false, U64(SetMetadata)},       {kMetadata, true, U64(SetMetadataMask)},
        {kTunnelId, false, U64(SetTunnelId)},       {kTunnelId, true, U64(SetTunnelIdMask)},
    };
    return all;
}

#undef U8
#undef U16
#undef U32
#undef U64
#undef IP
#undef MAC

}  // namespace

TEST(OpenFlowMatchText, EveryFieldRowRoundTripsItsSampleThroughItsSetterAndTheArchive)
{
    unsigned values = 0;
    unsigned masks = 0;
    for (const TypedSetter& setter : Setters()) {
        // Indexing by field number relies on the rows standing in field order.
        const OpenFlow::MatchFieldRow& row = OpenFlow::kMatchFieldRows[setter.field];
        SCOPED_TRACE(row.name);
        // Reads as an implication: a mask setter is only allowed on a maskable row, while a value
        // setter passes on either kind.
        EXPECT_EQ(setter.mask, row.maskable && setter.mask);
        M m;
        setter.set(m, row.sample);
        // For the IPv4 source the value goes under 16 and its mask under 16 + 41 = 57.
        const uint8_t key = static_cast<uint8_t>(setter.field + (setter.mask ? OpenFlow::kMatchMaskKeyOffset : 0));
        // Stops here if nothing was stored, because begin() is dereferenced next.
        ASSERT_EQ(m.GetFieldValues().size(), 1u);
        EXPECT_EQ(m.GetFieldValues().begin()->first, key);
        // A value clears its bit and reads as the sample's text; a mask
        // leaves the field wildcarded.
        EXPECT_EQ(m.IsWildcarded(setter.field), setter.mask);
        const M read = ReadBack(m);
        EXPECT_EQ(read, m);
        if (!setter.mask) {
            // The text is taken from the match that was read back, so the setter, the blob, the
            // archive and the formatter are checked in one chain.
            EXPECT_EQ(read.FieldText(row.field), row.sampleText);
            ++values;
        } else {
            M shown = read;
            // A lone mask leaves the bit set and the text would be a star. Clearing it on a copy
            // makes the formatter look for a value, which it does not find.
            shown.SetWildcard(setter.field, false);
            // The formatter never shows the mask: the field reads its default.
            EXPECT_NE(shown.FieldText(row.field), "*");
            ++masks;
        }
    }
    // The totals catch a setter that was dropped from the table, which the loop alone would not
    // notice.
    EXPECT_EQ(values, 40u);
    EXPECT_EQ(masks, 16u);
    // Each maskable field's mask setter and no other.
    for (const OpenFlow::MatchFieldRow& row : OpenFlow::kMatchFieldRows) {
        unsigned n = 0;
        // The conditional covers the whole comparison, so this counts the mask setters of the row.
        // A missing one and a doubled one both fail below.
        for (const TypedSetter& s : Setters()) n += s.field == row.field && s.mask ? 1 : 0;
        EXPECT_EQ(n, row.maskable ? 1u : 0u) << row.name;
    }
}

TEST(OpenFlowMatchText, A131MatchReadsStarsWhenWildcardedAndTheGetterDefaultsWithoutValues)
{
    const M fresh;
    for (const Named& f : Formatters131()) {
        // The cookie is not a match field and has no wildcard bit, so it shows its value, 0, even
        // in a new match. The VLAN-present text has an answer of its own for a wildcarded VLAN id.
        const std::string expect = f.field == -1 ? "N/A" : f.field == -2 ? "0" : "*";
        EXPECT_EQ((fresh.*f.text)(), expect) << f.name;
    }
    EXPECT_EQ(Formatters131().size(), 43u);
    // Every bit cleared, no value stored: the defaults by kind.
    M bare;
    // Puts the match in the state that clearing bits without storing values can produce. The
    // formatters must then fall back to defaults and not fail on the missing keys.
    bare.SetAllWildcards(false);
    for (const Named& f : Formatters131()) {
        std::string expect = "0";
        if (f.field >= 0) {
            // The row's text kind decides the default: 0x0 for hex types, all ones for MAC and IP
            // addresses, in the form of the field's family, and 0 for the remaining kinds.
            switch (OpenFlow::kMatchFieldRows[f.field].text) {
            case OpenFlow::MatchTextKind::kTypeHex: expect = "0x0"; break;
            case OpenFlow::MatchTextKind::kMac: expect = "ff:ff:ff:ff:ff:ff"; break;
            case OpenFlow::MatchTextKind::kAddress:
                expect = OpenFlow::kMatchFieldRows[f.field].ipv6 ? "FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF"
                                                                 : "255.255.255.255";
                break;
            default: break;
            }
        }
        // Without a stored VLAN id the present bit cannot be set, so the answer is No and no
        // longer N/A.
        if (f.field == -1) expect = "No";
        EXPECT_EQ((bare.*f.text)(), expect) << f.name;
    }
    EXPECT_EQ(bare.GetFieldUInt8(OpenFlow::kVlanPcp), 0);
    EXPECT_EQ(bare.GetFieldUInt64(OpenFlow::kMetadata), 0u);
    // Mask keys without a value read as all ones too, which is the mask of an exact match. The
    // family depends on the key: 61 gives an IPv6 address, 63 and 57 give IPv4 ones.
    EXPECT_EQ(bare.GetFieldIPAddress(61).ToString(), "FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF");
    EXPECT_EQ(bare.GetFieldIPAddress(63).ToString(), "255.255.255.255");
    EXPECT_EQ(bare.GetFieldIPAddress(57).ToString(), "255.255.255.255");
    // Holds one byte beforehand, so that the size check below can tell whether a failed lookup
    // wrote to the output.
    EmProto_EBlob untouched(reinterpret_cast<const unsigned char*>("x"), 1);
    EXPECT_FALSE(bare.GetFieldBlob(OpenFlow::kEthSrc, untouched));
    EXPECT_EQ(untouched.GetSize(), 1u);
}

TEST(OpenFlowMatchText, A131MatchShowsItsValuesInTheirKinds)
{
    struct Case {
        const char* what;
        std::function<void(M&)> set;
        Formatter text;
        const char* expect;
    };
    // The VLAN id 0x1064 is the present bit 0x1000 plus 0x064, which is 100. The id text shows the
    // low 12 bits, so it reads 100 with or without the bit, and only the present text tells the
    // two apart.
    const Case cases[] = {
        {"ETH_TYPE 0x86DD", [](M& m) { m.SetEthType(0x86DD); }, &M::GetEthTypeText, "0x86DD"},
        {"ETH_TYPE 0x0800", [](M& m) { m.SetEthType(0x0800); }, &M::GetEthTypeText, "0x800"},
        {"VLAN id with the present bit", [](M& m) { m.SetVlanVid(0x1064); }, &M::GetVlanVidText, "100"},
        {"present", [](M& m) { m.SetVlanVid(0x1064); }, &M::GetVlanPresentText, "Yes"},
        {"VLAN id without it", [](M& m) { m.SetVlanVid(0x0064); }, &M::GetVlanVidText, "100"},
        {"not present", [](M& m) { m.SetVlanVid(0x0064); }, &M::GetVlanPresentText, "No"},
        {"an 8-bit 65 is a number", [](M& m) { m.SetIpProto(65); }, &M::GetIpProtoText, "65"},
        {"MAC in lowercase", [](M& m) { m.SetEthSrc(Mac("00:1A:2B:3C:4D:5E")); }, &M::GetEthSrcText,
         "00:1a:2b:3c:4d:5e"},
        {"IPv6 uncompressed", [](M& m) { m.SetIpv6Src(Ip("2001:db8::1")); }, &M::GetIpv6SrcText,
         "2001:DB8:0:0:0:0:0:1"},
        {"cookie", [](M& m) { m.SetCookie(18446744073709551615ull); }, &M::GetCookieText, "18446744073709551615"},
        {"experimenter id", [](M& m) {
             m.SetExperimenterId(0x00002320);
             // Without this the formatter would show a star in place of the id.
             m.SetWildcard(OpenFlow::kExperimenter, false);
         },
         &M::GetExperimenterIdText, "8992"},
        {"a mask is never shown", [](M& m) {
             m.SetIpv4Src(Ip("10.1.1.0"));
             // The mask is stored beside the address, but the text stays a bare address without a
             // prefix.
             m.SetIpv4SrcMask(Ip("255.255.255.0"));
         },
         &M::GetIpv4SrcText, "10.1.1.0"},
    };
    for (const Case& c : cases) {
        M m;
        c.set(m);
        EXPECT_EQ((m.*c.text)(), c.expect) << c.what;
    }
}

TEST(OpenFlowMatchText, A10MatchShowsItsFieldsAndStarsForWildcardedOnes)
{
    EOpenFlowMatchCriteria m;
    EXPECT_EQ(m.GetInPortText(), "0");
    EXPECT_EQ(m.GetDlVlanText(), "0");
    EXPECT_EQ(m.GetDlSrcText(), "00:00:00:00:00:00");
    EXPECT_EQ(m.GetDlDstText(), "00:00:00:00:00:00");
    EXPECT_EQ(m.GetDlTypeText(), "0x0");
    EXPECT_EQ(m.GetNwProtoText(), "0");
    EXPECT_EQ(m.GetTpSrcText(), "0");
    EXPECT_EQ(m.GetTpDstText(), "0");
    // A count of 0 ignored bits is a prefix of 32, and the 1.0 address text carries it even for an
    // exact match.
    EXPECT_EQ(m.GetNwSrcText(), "0.0.0.0/32");
    EXPECT_EQ(m.GetNwDstText(), "0.0.0.0/32");
    EXPECT_EQ(m.GetDlVlanPcpText(), "0");
    EXPECT_EQ(m.GetNwTosText(), "0");
    m.SetDlType(0x0800);
    // 65 is the character code of A, so a formatter that streamed the 8-bit value as a character
    // would show a letter here.
    m.SetNwProto(65);
    m.SetDlSrc(Mac("00:1A:2B:3C:4D:5E"));
    EXPECT_EQ(m.GetDlTypeText(), "0x800");
    EXPECT_EQ(m.GetNwProtoText(), "65");
    EXPECT_EQ(m.GetDlSrcText(), "00:1a:2b:3c:4d:5e");
    m.SetNwSrc(Ip("10.1.1.0"));
    // Replaces the whole word. The count says how many low bits are ignored, so 8 is shown as a
    // prefix of 32 - 8 = 24.
    m.SetWildcards(8u << EOpenFlowMatchCriteria::kNwSrcShift);
    EXPECT_EQ(m.GetNwSrcText(), "10.1.1.0/24");
    m.SetWildcards(0);
    EXPECT_EQ(m.GetNwSrcText(), "10.1.1.0/32");
    m.SetNwDst(Ip("2001:db8::5"));
    // The prefix is still 32 minus the count for an IPv6 address; it is not scaled to 128 bits.
    m.SetWildcards(8u << EOpenFlowMatchCriteria::kNwDstShift);
    EXPECT_EQ(m.GetNwDstText(), "2001:DB8:0:0:0:0:0:5/24");
    // This also fills both address counts beyond 32, so the addresses read as stars like the other
    // ten fields.
    m.SetWildcards(EOpenFlowMatchCriteria::kWildcardAll);
    for (const std::string& text :
         {m.GetInPortText(), m.GetDlVlanText(), m.GetDlSrcText(), m.GetDlDstText(), m.GetDlTypeText(),
          m.GetNwProtoText(), m.GetTpSrcText(), m.GetTpDstText(), m.GetNwSrcText(), m.GetNwDstText(),
          m.GetDlVlanPcpText(), m.GetNwTosText()}) {
        EXPECT_EQ(text, "*");
    }
}

TEST(OpenFlowMatchText, The10TextSettersReadNumbersAndWildcardTexts)
{
    using Set = void (EOpenFlowMatchCriteria::*)(const std::string&);
    using Get = std::string (EOpenFlowMatchCriteria::*)() const;
    struct Case {
        const char* text;
        Set set;
        Get get;
        uint32_t bit;
        const char* expect;  // the field's text after the setter
    };
    using C = EOpenFlowMatchCriteria;
    // Numbers are read up to the first character that does not fit, and a text without digits
    // gives 0. The ports and the protocol keep their low bits: 70000 - 65536 = 4464, and 300 - 256
    // = 44. The DSCP is cut to 8 bits first and clamped second, so 300 becomes 44 while 64 and -1
    // become 63. The priority is clamped at full width, so 300 and -1 give 255. The Ethernet type
    // is hexadecimal with or without 0x.
    const Case cases[] = {
        {"70000", &C::SetInPortText, &C::GetInPortText, C::kWildcardInPort, "4464"},
        {"abc", &C::SetInPortText, &C::GetInPortText, C::kWildcardInPort, "0"},
        {"12xyz", &C::SetDlVlanText, &C::GetDlVlanText, C::kWildcardDlVlan, "12"},
        {"  -1", &C::SetTpSrcText, &C::GetTpSrcText, C::kWildcardTpSrc, "65535"},
        {"+80", &C::SetTpDstText, &C::GetTpDstText, C::kWildcardTpDst, "80"},
        {"300", &C::SetNwProtoText, &C::GetNwProtoText, C::kWildcardNwProto, "44"},
        {"64", &C::SetNwTosText, &C::GetNwTosText, C::kWildcardNwTos, "63"},
        {"300", &C::SetNwTosText, &C::GetNwTosText, C::kWildcardNwTos, "44"},
        {"-1", &C::SetNwTosText, &C::GetNwTosText, C::kWildcardNwTos, "63"},
        {"300", &C::SetDlVlanPcpText, &C::GetDlVlanPcpText, C::kWildcardDlVlanPcp, "255"},
        {"-1", &C::SetDlVlanPcpText, &C::GetDlVlanPcpText, C::kWildcardDlVlanPcp, "255"},
        {"7", &C::SetDlVlanPcpText, &C::GetDlVlanPcpText, C::kWildcardDlVlanPcp, "7"},
        {"0x88cc", &C::SetDlTypeText, &C::GetDlTypeText, C::kWildcardDlType, "0x88CC"},
        {"88CC", &C::SetDlTypeText, &C::GetDlTypeText, C::kWildcardDlType, "0x88CC"},
        {" 88cc", &C::SetDlTypeText, &C::GetDlTypeText, C::kWildcardDlType, "0x88CC"},
        {"zz", &C::SetDlTypeText, &C::GetDlTypeText, C::kWildcardDlType, "0x0"},
        {"00:1A:2B:3C:4D:5E", &C::SetDlSrcText, &C::GetDlSrcText, C::kWildcardDlSrc, "00:1a:2b:3c:4d:5e"},
        {"02:00:00:00:00:09", &C::SetDlDstText, &C::GetDlDstText, C::kWildcardDlDst, "02:00:00:00:00:09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EOpenFlowMatchCriteria m;
        // Starting with every bit set makes it visible that the setter clears its own field's bit
        // and no other.
        m.SetWildcards(C::kWildcardAll);
        (m.*c.set)(c.text);
        // Holds for unreadable texts as well: "abc" is not a wildcard text, so the field becomes
        // matched against 0.
        EXPECT_FALSE(m.IsWildcarded(c.bit));
        EXPECT_EQ(m.GetWildcards(), C::kWildcardAll & ~c.bit);
        EXPECT_EQ((m.*c.get)(), c.expect);
        // A blank text or a "*" sets the bit and keeps the value.
        for (const char* wildcard : {"", "   ", "*", " * "}) {
            // A fresh copy for each text, so that every one starts from the value set above.
            EOpenFlowMatchCriteria w = m;
            (w.*c.set)(wildcard);
            EXPECT_TRUE(w.IsWildcarded(c.bit));
            // Taking the bit away again brings back the stored value, which a star would hide.
            w.SetWildcard(c.bit, false);
            EXPECT_EQ((w.*c.get)(), c.expect);
        }
    }
}

TEST(OpenFlowMatchText, AddressTextsSetTheAddressAndItsBitCount)
{
    using C = EOpenFlowMatchCriteria;
    struct Case {
        const char* what;
        uint32_t startCount;
        const char* text;
        const char* address;  // the address afterwards
        uint32_t count;       // bits 8-13 afterwards
    };
    const Case cases[] = {
        {"address and prefix", 0, "10.1.1.0/24", "10.1.1.0", 8},
        {"blanks around each part", 0, " 10.1.1.0 / 24 ", "10.1.1.0", 8},
        {"the address alone wildcards it", 0, "10.1.1.0", "10.1.1.0", 32},
        {"a prefix above 32", 0, "10.1.1.0/40", "10.1.1.0", 0},
        {"a negative prefix", 0, "10.1.1.0/-3", "10.1.1.0", 0},
        {"an empty prefix", 0, "10.1.1.0/", "10.1.1.0", 32},
        {"IPv6 with a prefix", 0, "2001:db8::/64", "2001:DB8:0:0:0:0:0:0", 0},
        {"no address", 0, "nonsense/16", "0.0.0.0", 16},
        {"a star inside", 8, "10.*.1.0/24", "192.0.2.1", 8},
        {"a star inside, a count above 32", 40, "10.1.*", "192.0.2.1", 32},
        {"empty", 8, "", "192.0.2.1", 32},
        {"blank", 8, "   ", "192.0.2.1", 32},
        {"a star between blanks", 8, " * ", "192.0.2.1", 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EOpenFlowMatchCriteria m;
        // An address that none of the texts contains, so a row that expects it shows that the
        // address was left alone.
        m.SetNwSrc(Ip("192.0.2.1"));
        // A bit outside the source count is set as well. The setter has to replace its six bits
        // and leave the rest of the word untouched.
        m.SetWildcards(C::kWildcardTpDst | (c.startCount << C::kNwSrcShift));
        m.SetNwSrcText(c.text);
        EXPECT_EQ(m.GetNwSrc().ToString(), c.address);
        EXPECT_EQ(m.GetNwSrcWildcardCount(), c.count);
        EXPECT_TRUE(m.IsWildcarded(C::kWildcardTpDst));
        EXPECT_EQ(m.GetNwDstWildcardCount(), 0u);
    }
    EOpenFlowMatchCriteria m;
    m.SetNwDstText("2001:db8::1/120");
    EXPECT_EQ(m.GetNwDstWildcardCount(), 0u);  // 32 - 32
    // The earlier count of 0 is overwritten by 32 - 24 = 8, and the formatter turns it back into
    // 24.
    m.SetNwDstText("2001:db8::1/24");
    EXPECT_EQ(m.GetNwDstText(), "2001:DB8:0:0:0:0:0:1/24");
    EXPECT_EQ(m.GetNwSrcWildcardCount(), 0u);
    // "*" alone leaves the address and makes the prefix 0.
    EmProto_EIPAddress address = Ip("10.9.9.9");
    // 17 is neither a default nor a result of these texts, so it shows whether the parser wrote
    // the length.
    unsigned length = 17;
    EXPECT_TRUE(OpenFlow::ParseAddressPrefixText("*", address, length));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(address.ToString(), "10.9.9.9");
    length = 17;
    // The parser does not trim, so a blank before the star makes it refuse the text and leave the
    // length alone. The text setters accept such input because blanks around a star count as a
    // wildcard text there.
    EXPECT_FALSE(OpenFlow::ParseAddressPrefixText(" *", address, length));
    EXPECT_EQ(length, 17u);
}

TEST(OpenFlowMatchText, WildcardTexts)
{
    // Empty and blank texts count as wildcards, and so does a single star with blanks, tabs or
    // newlines around it.
    for (const char* text : {"", "   ", "*", " * ", "\t*\n"}) EXPECT_TRUE(OpenFlow::IsWildcardText(text)) << text;
    // Anything beside the star, even a second one, makes the text an ordinary one. A 0 is a value
    // to match and not a wildcard.
    for (const char* text : {"**", "0", "* 1", "x"}) EXPECT_FALSE(OpenFlow::IsWildcardText(text)) << text;
}
