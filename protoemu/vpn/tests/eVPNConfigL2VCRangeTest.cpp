// The L2 VC range: the enable bits the PW type forces, clamped and guarded
// setters and edits, validity, per-VC values, VPLS id sequences and every
// archive version, read block by block.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "eVPNConfigL2InterfaceRange.h"
#include "eVPNConfigL2VCRange.h"
#include "eVPNPwTypes.h"
#include "vpnTestSupport.h"

using EVPN::ConfigL2InterfaceRange;
using EVPN::ConfigL2VCRange;
using namespace vpntest;

namespace vcrangetest {

// The five enable bits the PW type may force, in the order of the table
// strings below.
struct EnableBit {
    const char* name;
    // Pointers to member functions let one loop drive all five bits; std::invoke joins them with
    // the range under test.
    void (ConfigL2VCRange::*set)(bool);
    bool (ConfigL2VCRange::*get)() const;
};
// The loops use one index for this array and for the characters of a table string, so another
// entry here needs another character in every row of both tables.
const EnableBit kEnableBits[] = {
    {"control word", &ConfigL2VCRange::SetControlWord, &ConfigL2VCRange::GetControlWord},
    {"MTU", &ConfigL2VCRange::SetMtuEnabled, &ConfigL2VCRange::GetMtuEnabled},
    {"max cells", &ConfigL2VCRange::SetMaxATMCellsEnabled, &ConfigL2VCRange::GetMaxATMCellsEnabled},
    {"CEM payload", &ConfigL2VCRange::SetCemPayloadEnabled, &ConfigL2VCRange::GetCemPayloadEnabled},
    {"CEM options", &ConfigL2VCRange::SetCemOptionsEnabled, &ConfigL2VCRange::GetCemOptionsEnabled},
};

// An interface range of the given PW type; 0xFFFF comes only from an old
// archive.
ConfigL2InterfaceRange RangeOfType(uint32_t type)
{
    ConfigL2InterfaceRange range;
    if (type == EVPN::kPwLegacy) {
        // It must be a version 4 archive, because versions 1 to 3 turn 65535 into type 5.
        Read(range, "4 0 0 1 65535 0 17829889 0 17829889 0 1 4294967295 0 1 0 ");
    } else {
        range.SetVcType(type);
    }
    // SetVcType replaces a type it does not take by 4. Without this check a wrong number in a
    // table would quietly test the rules of type 4.
    EXPECT_EQ(range.GetVcType(), type);
    return range;
}

// The copy goes into the list directly and not through AddVCRange, which applies the PW type and
// adds a MAC/VLAN range by itself. The result refers to the stored copy, so it is valid only while
// the interface range lives.
ConfigL2VCRange& AddTo(ConfigL2InterfaceRange& range, const ConfigL2VCRange& vc = ConfigL2VCRange())
{
    return *range.GetVCRanges().GetItem(range.GetVCRanges().AddCopy(vc));
}

std::string Component()
{
    return "3 3 0 0 0 0 0 ";
}

}  // namespace vcrangetest

using namespace vcrangetest;

TEST(VPNL2VCRange, DefaultsOfANewRange)
{
    const ConfigL2VCRange r;
    EXPECT_EQ(r.GetId(), 0u);
    EXPECT_EQ(r.GetParent(), nullptr);
    EXPECT_EQ(r.GetVcId(), 10u);
    EXPECT_EQ(r.GetVcCount(), 1u);
    EXPECT_EQ(r.GetVcIdStep(), 1u);
    EXPECT_EQ(r.GetMtu(), 0u);
    EXPECT_EQ(r.GetCemPayloadBytes(), 48u);
    EXPECT_EQ(r.GetMaxATMCells(), 1u);
    EXPECT_EQ(r.GetIpAddressFamily(), 17u);
    EXPECT_EQ(r.GetIpAddressParameter(), 1u);
    EXPECT_EQ(r.GetExtraValue27(), 30u);
    EXPECT_EQ(r.GetExtraValue28(), 60u);
    EXPECT_EQ(r.GetExtraValue29(), 30u);
    EXPECT_EQ(r.GetExtraValue30(), 1u);
    EXPECT_EQ(r.GetExtraValue31(), 1u);
    EXPECT_EQ(r.GetFreq(), 8u);
    // 0x3F6 has bits 1, 2 and 4 to 9 set, which are the option bits of those numbers. Option bit 3
    // is off.
    EXPECT_EQ(r.GetFlags(), 0x3F6u);
    EXPECT_EQ(r.GetTdmFlags(), 0u);
    EXPECT_EQ(r.GetFecType(), 128u);
    EXPECT_EQ(r.GetAutoDiscovery(), 1u);
    EXPECT_EQ(r.GetTdmOptionCas(), 1u);
    EXPECT_EQ(r.GetVplsIdCount(), 1u);
    EXPECT_EQ(r.GetVplsIdStart().ToString(), "(100:1)");
    EXPECT_EQ(r.GetVplsIdStart().GetIpAddress(), Ip("1.1.1.1"));
    EXPECT_EQ(r.GetVplsIdStep().GetAssignedNumber(), 0u);
    EXPECT_EQ(r.GetVplsIdStep().GetSecondNumber(), 1u);
    EXPECT_EQ(r.GetVplsIdStep().GetIpAddress(), Ip("0.0.0.0"));
    EXPECT_EQ(r.GetLabelSpace().GetStart(), 16u);
    EXPECT_TRUE(r.GetPerVcValues().empty());
    // Sizes cannot be negative, so a sum of 0 proves that all four child lists are empty.
    EXPECT_EQ(r.GetMacVlanRanges().Size() + r.GetIpRanges().Size() + r.GetVplsMacRanges().Size() +
                  r.GetMultiSegmentCount(),
              0u);
}

// Per PW type, the five bits in table order: '1' forced on, '0' forced off,
// '-' as requested.
TEST(VPNL2VCRange, PwTypeForcesTheEnableBits)
{
    // For type 3, "-0100" means: the control word follows the request, MTU reads false even when
    // asked for, max cells reads true even when refused, and both CEM bits read false.
    const struct {
        uint32_t type;
        const char* bits;
    } cases[] = {
        {1, "11000"},  {2, "11000"},  {3, "-0100"},  {4, "-1000"},  {5, "-1000"},     {6, "-1000"},
        {7, "-1000"},  {8, "-----"},  {9, "-0100"},  {10, "-0100"}, {11, "-1000"},    {12, "-----"},
        {16, "-----"}, {17, "10000"}, {20, "10000"}, {21, "10000"}, {22, "-----"},    {23, "10000"},
        {25, "11000"}, {32776, "1001-"},                            {0xFFFF, "-1000"},
    };
    for (const auto& c : cases) {
        ConfigL2InterfaceRange range = RangeOfType(c.type);
        ConfigL2VCRange& vc = AddTo(range);
        for (size_t b = 0; b < std::size(kEnableBits); ++b) {
            // Each bit is requested both ways, since a forced bit and a free one differ in only
            // one of the two.
            for (bool requested : {false, true}) {
                std::invoke(kEnableBits[b].set, vc, requested);
                const bool expected = c.bits[b] == '-' ? requested : c.bits[b] == '1';
                EXPECT_EQ(std::invoke(kEnableBits[b].get, vc), expected)
                    << "type " << c.type << ", " << kEnableBits[b].name << " asked " << requested;
            }
        }
    }
    // Without a parent there is no PW type to force anything, so each request stands as made.
    ConfigL2VCRange alone;
    for (const EnableBit& bit : kEnableBits) {
        for (bool requested : {true, false}) {
            std::invoke(bit.set, alone, requested);
            EXPECT_EQ(std::invoke(bit.get, alone), requested) << bit.name << " without a parent";
        }
    }
}

// ApplyPwTypeRules from all five bits off and from all on: '1' set, '0'
// cleared, 'u' left as it was; then whether the TDM bit rate was enabled.
TEST(VPNL2VCRange, PwTypeRulesRederiveTheBits)
{
    // Type 4 from all bits on: "u1000" keeps the control word on, sets MTU and clears the other
    // three. The types 17, 21 and 23 have the same bits, but the bit rate is enabled only for 21
    // and 23.
    const struct {
        uint32_t type;
        const char* bits;
        bool bitRate;
    } cases[] = {
        {1, "11000", false},  {25, "11000", false},     {3, "u0100", false}, {10, "u0100", false},
        {4, "u1000", false},  {11, "u1000", false},     {0xFFFF, "u1000", false},
        {17, "1000u", false}, {21, "1000u", true},      {23, "1000u", true},
        {32776, "1001u", false},                        {8, "uuuuu", false}, {22, "uuuuu", false},
    };
    for (const auto& c : cases) {
        for (bool start : {false, true}) {
            ConfigL2VCRange source;
            // The bits are set on a range without a parent, because under a parent the setters
            // would already be overruled by the type and the wanted start could not be reached.
            for (const EnableBit& bit : kEnableBits) std::invoke(bit.set, source, start);
            ConfigL2InterfaceRange range = RangeOfType(c.type);
            ConfigL2VCRange& vc = AddTo(range, source);
            vc.ApplyPwTypeRules();
            for (size_t b = 0; b < std::size(kEnableBits); ++b) {
                const bool expected = c.bits[b] == 'u' ? start : c.bits[b] == '1';
                EXPECT_EQ(std::invoke(kEnableBits[b].get, vc), expected)
                    << "type " << c.type << " from " << start << ": " << kEnableBits[b].name;
            }
            EXPECT_EQ(vc.GetTdmBitRateEnabled(), c.bitRate) << "type " << c.type;
        }
    }
    // SONET/SDH emulation turns CEM options on only when there are options.
    ConfigL2InterfaceRange cem = RangeOfType(32776);
    // The options have to be there before the rules run. In the table above they are 0, and the
    // CEM options bit is left as it was.
    ConfigL2VCRange withOptions;
    withOptions.SetCemOptions(5);
    ConfigL2VCRange& vc = AddTo(cem, withOptions);
    vc.ApplyPwTypeRules();
    EXPECT_TRUE(vc.GetCemOptionsEnabled());
    // With no parent the rules have no type to go by and leave the flags at their defaults.
    ConfigL2VCRange detached;
    detached.ApplyPwTypeRules();
    EXPECT_EQ(detached.GetFlags(), ConfigL2VCRange::kDefaultFlags);
}

// Field edits with the clamps and replacements of their setters.
TEST(VPNL2VCRange, EditsClampOrReplaceValues)
{
    using R = ConfigL2VCRange;
    // Three treatments are mixed here. Some values are replaced or capped: VC ID 0 becomes 10, CEM
    // payload 10 becomes 48 and 5000 becomes 1023, and 70000 becomes 0xFFFF. Others lose their
    // high bits: 0x12345 becomes 0x2345, and auto-discovery 0x100 becomes 0. Of the extra values,
    // 27 and 30 accept 0, while 28, 29 and 31 raise it to 1.
    const struct {
        uint32_t field;
        uint32_t value;
        uint32_t expected;
        // std::function accepts a pointer to a member function and converts its result to
        // uint32_t, so getters with different integer types fit into one column.
        std::function<uint32_t(const R&)> get;
    } cases[] = {
        {R::kFieldVcId, 0, 10, &R::GetVcId},
        {R::kFieldVcId, 7, 7, &R::GetVcId},
        {R::kFieldMtu, 70000, 0xFFFF, &R::GetMtu},
        {R::kFieldMtu, 1500, 1500, &R::GetMtu},
        {R::kFieldMaxATMCells, 0, 1, &R::GetMaxATMCells},
        {R::kFieldMaxATMCells, 70000, 0xFFFF, &R::GetMaxATMCells},
        {R::kFieldCemPayloadBytes, 10, 48, &R::GetCemPayloadBytes},
        {R::kFieldCemPayloadBytes, 5000, 1023, &R::GetCemPayloadBytes},
        {R::kFieldCemPayloadBytes, 100, 100, &R::GetCemPayloadBytes},
        {R::kFieldCemOptions, 70000, 0xFFFF, &R::GetCemOptions},
        {R::kFieldVcCount, 0, 1, &R::GetVcCount},
        {R::kFieldVcCount, 70000, 0xFFFF, &R::GetVcCount},
        {R::kFieldVcIdStep, 0, 1, &R::GetVcIdStep},
        {R::kFieldVcIdStep, 70000, 0xFFFF, &R::GetVcIdStep},
        {R::kFieldExtraValue27, 0, 0, &R::GetExtraValue27},
        {R::kFieldExtraValue27, 0x12345, 0x2345, &R::GetExtraValue27},
        {R::kFieldExtraValue28, 0, 1, &R::GetExtraValue28},
        {R::kFieldExtraValue29, 0, 1, &R::GetExtraValue29},
        {R::kFieldExtraValue30, 0, 0, &R::GetExtraValue30},
        {R::kFieldExtraValue31, 0, 1, &R::GetExtraValue31},
        {R::kFieldVplsIdCount, 0, 1, &R::GetVplsIdCount},
        {R::kFieldVplsIdCount, 70000, 0xFFFF, &R::GetVplsIdCount},
        {R::kFieldFecType, 0x181, 0x81, &R::GetFecType},
        {R::kFieldAutoDiscovery, 0x100, 0, &R::GetAutoDiscovery},
        {R::kFieldSourceAiiForm, 1, 1, &R::GetSourceAiiForm},
        {R::kFieldSourceAiiNumber, 77, 77, &R::GetSourceAiiNumber},
        {R::kFieldTargetAiiForm, 0x101, 1, &R::GetTargetAiiForm},
        {R::kFieldTargetAiiNumber, 78, 78, &R::GetTargetAiiNumber},
        {R::kFieldPayloadSize, 0x12345, 0x2345, &R::GetPayloadSize},
        {R::kFieldIpAddressFamily, 18, 18, &R::GetIpAddressFamily},
        {R::kFieldIpAddressParameter, 0, 0, &R::GetIpAddressParameter},
    };
    for (const auto& c : cases) {
        // A new range for each case keeps an earlier edit from influencing a later one.
        R r;
        EXPECT_TRUE(Edit(r, {c.field}, c.value)) << "field " << c.field;
        EXPECT_EQ(c.get(r), c.expected) << "field " << c.field << " value " << c.value;
    }
    R r;
    // Descriptions are cut to 80 characters, and the edit still succeeds.
    EXPECT_TRUE(Edit(r, {R::kFieldDescription}, std::string(100, 'x')));
    EXPECT_EQ(r.GetDescription(), std::string(80, 'x'));
    EXPECT_TRUE(Edit(r, {R::kFieldPeerAddress}, Ip("10.1.1.1")));
    EXPECT_EQ(r.GetPeerAddress(), Ip("10.1.1.1"));
    // An IPv6 address is taken while the address family still has its default of 17.
    EXPECT_TRUE(Edit(r, {R::kFieldIpAddress}, Ip("2001::1")));
    EXPECT_EQ(r.GetIpAddress(), Ip("2001::1"));
    EXPECT_TRUE(Edit(r, {R::kFieldSourceAiiAddress}, Ip("10.0.0.1")));
    EXPECT_TRUE(Edit(r, {R::kFieldTargetAiiAddress}, Ip("10.0.0.2")));
    EXPECT_EQ(r.GetSourceAiiAddress(), Ip("10.0.0.1"));
    EXPECT_EQ(r.GetTargetAiiAddress(), Ip("10.0.0.2"));
}

TEST(VPNL2VCRange, BooleanEditsSetTheirBits)
{
    using R = ConfigL2VCRange;
    const struct {
        uint32_t field;
        std::function<bool(const R&)> get;
    } cases[] = {
        {R::kFieldDescriptionEnabled, &R::GetDescriptionEnabled},
        {R::kFieldAuxFlag, &R::GetAuxFlag},
        {R::kFieldOptionFlag25, &R::GetOptionFlag25},
        {R::kFieldOptionFlag26, &R::GetOptionFlag26},
        {R::kFieldPayloadSizeEnabled, &R::GetPayloadSizeEnabled},
        {R::kFieldTdmBitRateEnabled, &R::GetTdmBitRateEnabled},
        {R::kFieldOptionBitsEnabled, &R::GetOptionBitsEnabled},
        {R::kFieldControlWord, &R::GetControlWord},
        {R::kFieldCemOptionsEnabled, &R::GetCemOptionsEnabled},
    };
    // Both directions are edited, so the test does not depend on whether a flag starts on or off.
    for (const auto& c : cases) {
        R r;
        EXPECT_TRUE(Edit(r, {c.field}, true));
        EXPECT_TRUE(c.get(r)) << "field " << c.field;
        EXPECT_TRUE(Edit(r, {c.field}, false));
        EXPECT_FALSE(c.get(r)) << "field " << c.field;
    }
    // Fields 59 to 67 are option bits 1 to 9, independent of each other.
    R r;
    // Odd numbers are switched on and even ones off, and reading starts only after all nine edits.
    // An edit that touched a neighbouring bit would break the pattern.
    for (uint32_t n = 1; n <= 9; ++n) {
        EXPECT_TRUE(Edit(r, {58 + n}, n % 2 == 1));
    }
    for (uint32_t n = 1; n <= 9; ++n) EXPECT_EQ(r.GetOptionBit(n), n % 2 == 1) << n;
    // Option n sits in bit n of the flag word: bits 1, 3, 5, 7 and 9 add up to 0x2AA.
    EXPECT_EQ(r.GetFlags() & R::kFlagOptionBits, 0x2AAu);
}

TEST(VPNL2VCRange, FieldsItDoesNotEditReadNothing)
{
    // 17, 20 and 24 are the numbers that ID paths use for the VPLS MAC, MAC/VLAN and IP ranges,
    // which cannot be edited as fields here. 68 is the first number behind the option bits 59 to
    // 67.
    for (const std::vector<uint32_t>& path : std::vector<std::vector<uint32_t>>{{}, {0}, {17}, {20}, {24}, {68}, {500}}) {
        ConfigL2VCRange r;
        EmProto_EArchive ar = TestReader("1 ");
        EXPECT_FALSE(r.ProcessEdit(path.begin(), path.end(), ar)) << (path.empty() ? 0 : path[0]);
        // Nothing may be consumed from the archive by a refused edit, and the range must still be
        // written exactly like a new one.
        EXPECT_EQ(ar.GetReadPosition(), 0u);
        EXPECT_EQ(Bytes(r), Bytes(ConfigL2VCRange()));
    }
}

TEST(VPNL2VCRange, LabelSpaceEditWholeOrByField)
{
    ConfigL2VCRange r;
    EmProto_eHal::ConfigLabelSpace space;
    space.SetStart(1000);
    EXPECT_TRUE(Edit(r, {ConfigL2VCRange::kFieldLabelSpace}, space));
    EXPECT_EQ(r.GetLabelSpace().GetStart(), 1000u);
    // With a longer path the rest is meant for the label space itself, so only its start changes.
    // The unknown 99 behind the same field makes the whole edit fail.
    EXPECT_TRUE(Edit(r, {ConfigL2VCRange::kFieldLabelSpace, EmProto_eHal::ConfigLabelSpace::kFieldStart}, 500u));
    EXPECT_EQ(r.GetLabelSpace().GetStart(), 500u);
    EXPECT_FALSE(Edit(r, {ConfigL2VCRange::kFieldLabelSpace, 99}, 1u));
}

TEST(VPNL2VCRange, MultiSegmentEditReplacesTheList)
{
    ConfigL2VCRange source;
    EVPN::ConfigL2VCMultiSegment segment;
    segment.SetVcId(5);
    source.AddMultiSegment(segment);
    source.AddMultiSegment(segment);
    ConfigL2VCRange r;
    // One segment is present beforehand; two afterwards, not three, means that the list was
    // replaced.
    r.AddMultiSegment(EVPN::ConfigL2VCMultiSegment());
    EXPECT_TRUE(Edit(r, {ConfigL2VCRange::kFieldMultiSegments}, source.GetMultiSegments()));
    ASSERT_EQ(r.GetMultiSegmentCount(), 2u);
    EXPECT_EQ(r.GetMultiSegmentAt(1)->GetVcId(), 5u);
    // The segments came from another range's list and must point to the range that now holds them.
    EXPECT_EQ(r.GetMultiSegmentAt(1)->GetParent(), &r);
    EXPECT_EQ(r.GetMultiSegmentAt(2), nullptr);
}

TEST(VPNL2VCRange, VplsIdEditsKeepTheStepOfTheStartsType)
{
    ConfigL2VCRange r;
    EmProto_eHal::EVPLSId step;
    step.SetAssignedNumber(0xFFFF);
    // 70000 needs more than 16 bits, which the second number has while the step is of type 0.
    step.SetSecondNumber(70000);
    EXPECT_TRUE(Edit(r, {ConfigL2VCRange::kFieldVplsIdStep}, step));
    EXPECT_EQ(r.GetVplsIdStep().GetType(), 0u);
    EXPECT_EQ(r.GetVplsIdStep().GetSecondNumber(), 70000u);
    // A start of type 1 makes the step type 1, both numbers 16-bit.
    EmProto_eHal::EVPLSId start;
    start.SetType(1);
    EXPECT_TRUE(Edit(r, {ConfigL2VCRange::kFieldVplsIdStart}, start));
    EXPECT_EQ(r.GetVplsIdStep().GetType(), 1u);
    // The step is capped when its type changes: 70000 becomes 0xFFFF, where cutting the high bits
    // would have given 4464.
    EXPECT_EQ(r.GetVplsIdStep().GetSecondNumber(), 0xFFFFu);
    // The type of the given step does not count. It is 0 here, yet the stored step stays at type 1
    // to match the start.
    EmProto_eHal::EVPLSId typeZero;
    typeZero.SetSecondNumber(3);
    EXPECT_TRUE(Edit(r, {ConfigL2VCRange::kFieldVplsIdStep}, typeZero));
    EXPECT_EQ(r.GetVplsIdStep().GetType(), 1u);
    EXPECT_EQ(r.GetVplsIdStep().GetSecondNumber(), 3u);
}

// The RTP fields are taken only while the RTP header is included and the
// TDM options are on (the SSRC also only in timestamp mode); a refused
// edit still counts as handled.
TEST(VPNL2VCRange, TdmFieldsOnlyWhileTheirGuardsHold)
{
    using R = ConfigL2VCRange;
    // Freq goes in steps of 8: 12 gives 8, 0 is raised to 8, and 70000 ends at 0xFFF8, the largest
    // multiple of 8 in 16 bits. The payload type is capped at 127. Where a guard fails, the
    // expected value is the default: freq 8, payload type 0, CAS 1.
    const struct {
        bool rtp, options, timestamp;
        uint32_t field, value;
        uint32_t expected;
        std::function<uint32_t(const R&)> get;
    } cases[] = {
        {true, true, false, R::kFieldFreq, 12, 8, &R::GetFreq},
        {true, true, false, R::kFieldFreq, 0, 8, &R::GetFreq},
        {true, true, false, R::kFieldFreq, 16, 16, &R::GetFreq},
        {true, true, false, R::kFieldFreq, 70000, 0xFFF8, &R::GetFreq},
        {false, true, false, R::kFieldFreq, 16, 8, &R::GetFreq},
        {true, true, false, R::kFieldPayloadType, 200, 127, &R::GetPayloadType},
        {true, true, false, R::kFieldPayloadType, 96, 96, &R::GetPayloadType},
        {false, true, false, R::kFieldPayloadType, 96, 0, &R::GetPayloadType},
        {true, true, true, R::kFieldSsrc, 1234, 1234, &R::GetSsrc},
        {true, true, false, R::kFieldSsrc, 1234, 0, &R::GetSsrc},
        {false, true, false, R::kFieldTdmOptionByte, 9, 9, &R::GetTdmOptionByte},
        {false, false, false, R::kFieldTdmOptionByte, 9, 0, &R::GetTdmOptionByte},
        {false, true, false, R::kFieldTdmOptionCas, 0, 0, &R::GetTdmOptionCas},
        {false, false, false, R::kFieldTdmOptionCas, 0, 1, &R::GetTdmOptionCas},
        {false, true, false, R::kFieldTdmOptionSignalling, 3, 3, &R::GetTdmOptionSignalling},
        {false, false, false, R::kFieldTdmOptionSignalling, 3, 0, &R::GetTdmOptionSignalling},
    };
    for (const auto& c : cases) {
        R r;
        // The order matters: timestamp mode can change only while header and options are both on,
        // so its edit comes after theirs.
        EXPECT_TRUE(Edit(r, {R::kFieldIncludeRTPHeader}, c.rtp));
        EXPECT_TRUE(Edit(r, {R::kFieldTdmOptionsEnabled}, c.options));
        EXPECT_TRUE(Edit(r, {R::kFieldTimestampMode}, c.timestamp));
        EXPECT_TRUE(Edit(r, {c.field}, c.value)) << "field " << c.field;
        EXPECT_EQ(c.get(r), c.expected) << "field " << c.field << " value " << c.value << " rtp " << c.rtp;
    }
    R r;
    // The bit rate has a guard of its own. Until it is enabled the edit reports success but the
    // value stays 0.
    EXPECT_TRUE(Edit(r, {R::kFieldTdmBitRate}, 2048u));
    EXPECT_EQ(r.GetTdmBitRate(), 0u);
    r.SetTdmBitRateEnabled(true);
    EXPECT_TRUE(Edit(r, {R::kFieldTdmBitRate}, 2048u));
    EXPECT_EQ(r.GetTdmBitRate(), 2048u);
    // Timestamp mode changes only while both the header and the options are on.
    EXPECT_TRUE(Edit(r, {R::kFieldTimestampMode}, true));
    EXPECT_FALSE(r.GetTimestampMode());
}

TEST(VPNL2VCRange, RtpHeaderAndTdmOptionsFlags)
{
    ConfigL2VCRange r;
    // Including the RTP header also turns the TDM options on.
    EXPECT_TRUE(Edit(r, {ConfigL2VCRange::kFieldIncludeRTPHeader}, true));
    EXPECT_TRUE(r.GetIncludeRTPHeader());
    EXPECT_TRUE(r.GetTdmOptionsEnabled());
    EXPECT_TRUE(Edit(r, {ConfigL2VCRange::kFieldTdmOptionsEnabled}, false));
    EXPECT_TRUE(r.GetTdmOptionsEnabled()) << "kept on while the header is included";
    // The reverse does not hold: dropping the header leaves the options on, and only then can they
    // be switched off by their own edit.
    EXPECT_TRUE(Edit(r, {ConfigL2VCRange::kFieldIncludeRTPHeader}, false));
    EXPECT_FALSE(r.GetIncludeRTPHeader());
    EXPECT_TRUE(r.GetTdmOptionsEnabled());
    EXPECT_TRUE(Edit(r, {ConfigL2VCRange::kFieldTdmOptionsEnabled}, false));
    EXPECT_FALSE(r.GetTdmOptionsEnabled());
}

// CAS and flag 56 belong to CESoPSN with CAS, signalling to both CESoPSN
// types; a range without a parent takes them all.
TEST(VPNL2VCRange, CesopsnOptionsFollowThePwType)
{
    const struct {
        uint32_t type;  // 0: no parent
        bool cas, signalling, flag56;
    } cases[] = {
        {0, true, true, true}, {23, true, true, true}, {21, false, true, false}, {5, false, false, false},
    };
    for (const auto& c : cases) {
        // Type 0 stands for a range without a parent. Asking RangeOfType for it would fail its
        // check, since SetVcType turns 0 into 4, so an unused range of type 5 is made instead.
        ConfigL2InterfaceRange range = RangeOfType(c.type == 0 ? 5 : c.type);
        ConfigL2VCRange detached;
        // Both branches give an existing object, so the reference binds to the detached range or
        // to the stored copy and nothing is duplicated.
        ConfigL2VCRange& vc = c.type == 0 ? detached : AddTo(range);
        // The options must be on first, or the CAS and signalling edits would be refused by that
        // guard and not by the PW type.
        vc.SetTdmOptionsEnabled(true);
        EXPECT_TRUE(Edit(vc, {ConfigL2VCRange::kFieldTdmOptionCas}, 0u));
        EXPECT_TRUE(Edit(vc, {ConfigL2VCRange::kFieldTdmOptionSignalling}, 4u));
        EXPECT_TRUE(Edit(vc, {ConfigL2VCRange::kFieldTdmOptionFlag56}, true));
        // A refused edit leaves the default, which is 1 for CAS and 0 for signalling.
        EXPECT_EQ(vc.GetTdmOptionCas(), c.cas ? 0u : 1u) << c.type;
        EXPECT_EQ(vc.GetTdmOptionSignalling(), c.signalling ? 4u : 0u) << c.type;
        EXPECT_EQ(vc.GetTdmOptionFlag56(), c.flag56) << c.type;
    }
}

TEST(VPNL2VCRange, Validity)
{
    // FEC type 128 needs a peer address. 129 can do without one as long as auto-discovery is on.
    // 130 is not valid even with a peer. The label start must lie from 16, the first label that is
    // not reserved, to 0xFFFFF, the largest 20-bit label.
    const struct {
        uint8_t fec;
        const char* peer;
        uint8_t autoDiscovery;
        uint32_t labelStart;
        bool valid;
    } cases[] = {
        {128, "10.0.0.1", 1, 16, true},        {128, "0.0.0.0", 1, 16, false},
        {129, "0.0.0.0", 1, 16, true},         {129, "0.0.0.0", 0, 16, false},
        {129, "10.0.0.1", 0, 16, true},        {130, "10.0.0.1", 1, 16, false},
        {128, "10.0.0.1", 1, 15, false},       {128, "10.0.0.1", 1, 0xFFFFF, true},
        {128, "10.0.0.1", 1, 0x100000, false},
    };
    for (const auto& c : cases) {
        ConfigL2VCRange r;
        r.SetFecType(c.fec);
        r.SetPeerAddress(Ip(c.peer));
        r.SetAutoDiscovery(c.autoDiscovery);
        // The end is placed above every start in the table, so the start is the only label value
        // that varies.
        r.GetLabelSpace().SetEnd(0x200000);
        r.GetLabelSpace().SetStart(c.labelStart);
        // A uint8_t would be printed as a character, hence the conversions to int.
        EXPECT_EQ(r.IsValid(), c.valid) << int(c.fec) << " " << c.peer << " " << int(c.autoDiscovery) << " "
                                        << c.labelStart;
    }
    // A VC id of 0 comes only from an archive; the PWid FEC needs one.
    ConfigL2VCRange zero;
    zero.SetPeerAddress(Ip("10.0.0.1"));
    std::string bytes = Bytes(zero);
    const std::string peer = Bytes(Ip("10.0.0.1"));
    // The VC ID is written right behind the peer address, so its place is found by searching for
    // the bytes of that address. This needs an address that is not the default.
    const size_t at = bytes.rfind(peer) + peer.size();
    // "10 " is three characters long, so the replacement depends on the default VC ID of 10.
    bytes.replace(at, 3, "0 ");  // the VC id 10 behind the peer address
    Read(zero, bytes);
    EXPECT_EQ(zero.GetVcId(), 0u);
    EXPECT_FALSE(zero.IsValid());
    // The same range with VC ID 0 becomes valid, as FEC type 129 does not use the VC ID.
    zero.SetFecType(129);
    EXPECT_TRUE(zero.IsValid());
}

TEST(VPNL2VCRange, PerVcValuesFollowTheVcCount)
{
    ConfigL2VCRange r;
    r.SetVcCount(3);
    EXPECT_EQ(r.GetPerVcValues(), (std::vector<uint32_t>{0, 0, 0}));
    // The value comes first and the position second, counted from 1: 5 lands in the middle of
    // three. Positions 0 and 4 lie outside and the writes are ignored.
    r.SetPerVcValue(5, 2);
    r.SetPerVcValue(9, 0);
    r.SetPerVcValue(9, 4);
    EXPECT_EQ(r.GetPerVcValues(), (std::vector<uint32_t>{0, 5, 0}));
    EXPECT_EQ(r.GetPerVcValue(2), 5u);
    // Reading behind the end gives 0. Position 0 is ignored when written, but reads the first
    // value.
    EXPECT_EQ(r.GetPerVcValue(4), 0u);
    r.SetPerVcValue(7, 1);
    EXPECT_EQ(r.GetPerVcValue(0), 7u) << "position 0 reads the first value";
    // Shrinking from 3 to 2 drops the last value and keeps 7 and 5.
    r.SetVcCount(2);
    EXPECT_EQ(r.GetPerVcValues(), (std::vector<uint32_t>{7, 5}));
    r.AppendPerVcValue(8);
    r.RemoveLastPerVcValue();
    EXPECT_EQ(r.GetPerVcValues(), (std::vector<uint32_t>{7, 5}));

    // A new MAC/VLAN range has its per-VC flag on, so the false below can only come from the edit
    // of the VC range.
    r.AddMacVlanRange(EVPN::ConfigL2MacVlanRange());
    // A number other than 0, here 2, switches the values off. That empties the list and also
    // clears the flag in the MAC/VLAN range.
    EXPECT_TRUE(Edit(r, {ConfigL2VCRange::kFieldPerVcValuesOff}, 2u));
    EXPECT_TRUE(r.GetPerVcValuesOff());
    EXPECT_TRUE(r.GetPerVcValues().empty());
    EXPECT_FALSE(r.GetFirstMacVlanRange()->GetPerVcFlag());
    // Removing from an empty list must do nothing.
    r.RemoveLastPerVcValue();
    EXPECT_EQ(r.GetPerVcValue(0), 0u);
    // While the values are off, a new VC count does not create any. Switching them on again makes
    // one for each of the 4 VCs, all 0; the earlier 7 and 5 are gone.
    r.SetVcCount(4);
    EXPECT_TRUE(r.GetPerVcValues().empty());
    EXPECT_TRUE(Edit(r, {ConfigL2VCRange::kFieldPerVcValuesOff}, 0u));
    EXPECT_EQ(r.GetPerVcValues(), (std::vector<uint32_t>{0, 0, 0, 0}));
}

TEST(VPNL2VCRange, VplsIdSequences)
{
    using EmProto_eHal::EVPLSId;
    // The returned number of texts is checked on each use, next to the texts themselves.
    const auto texts = [](const ConfigL2VCRange& r) {
        std::vector<std::string> out;
        EXPECT_EQ(r.GetVplsIdTexts(out), r.GetVplsIdCount());
        return out;
    };
    ConfigL2VCRange asBased;  // start 100:1, step 0:1
    asBased.SetVplsIdCount(3);
    std::string text;
    // Positions count from 0, so position 2 gives 1 + 2 * 1 = 3 behind the unchanged 100.
    asBased.GetVplsIdText(2, text);
    EXPECT_EQ(text, "(100:3)");
    EXPECT_EQ(texts(asBased), (std::vector<std::string>{"(100:1)", "(100:2)", "(100:3)"}));

    ConfigL2VCRange byAddress;
    EVPLSId start;
    start.SetType(1);
    start.SetSecondNumber(7);
    EVPLSId step;
    step.SetIpAddress(Ip("0.0.0.1"));
    // The second number of a new EVPLSId is 1, as the four-byte start below shows, so it has to be
    // cleared for the 7 to stay put.
    step.SetSecondNumber(0);
    byAddress.SetVplsIdStart(start);
    byAddress.SetVplsIdStep(step);
    byAddress.GetVplsIdText(2, text);
    EXPECT_EQ(text, "(1.1.1.3:7)");

    // Four-byte AS numbers step as two-byte ones do and keep their type.
    ConfigL2VCRange fourByte;
    start = EVPLSId();
    start.SetType(2);
    start.SetAssignedNumber(70000);
    step = EVPLSId();
    step.SetAssignedNumber(2);
    step.SetSecondNumber(1);
    fourByte.SetVplsIdStart(start);
    fourByte.SetVplsIdStep(step);
    fourByte.SetVplsIdCount(2);
    // Both numbers step at once: 70000 + 2 = 70002 and 1 + 1 = 2.
    EXPECT_EQ(texts(fourByte), (std::vector<std::string>{"(70000:1)", "(70002:2)"}));

    // Two-byte numbers stop at 0xFFFF.
    ConfigL2VCRange clamped;
    step = EVPLSId();
    step.SetAssignedNumber(40000);
    step.SetSecondNumber(0);
    clamped.SetVplsIdStep(step);
    // 100 + 2 * 40000 = 80100 is more than two bytes hold, so the result stays at 65535 and does
    // not wrap round.
    clamped.GetVplsIdText(2, text);
    EXPECT_EQ(text, "(65535:1)");

    EXPECT_EQ(asBased.GetVcIdText(), "10");
    // The FEC type chooses the identifier: 128 shows the VC ID and 129 the VPLS ID. GetCount
    // follows the same choice, giving 3 VPLS IDs under 129 and 5 VCs under 128.
    asBased.SetFecType(129);
    EXPECT_EQ(asBased.GetVcIdText(), "(100:1)");
    EXPECT_EQ(asBased.GetCount(), 3u);
    asBased.SetVcCount(5);
    asBased.SetFecType(128);
    EXPECT_EQ(asBased.GetCount(), 5u);
}

TEST(VPNL2VCRange, ChildAddersAndPositions)
{
    ConfigL2VCRange r;
    EXPECT_EQ(r.AddMacVlanRange(EVPN::ConfigL2MacVlanRange()), 1u);
    // The adder takes one MAC/VLAN range and answers 0 for a second; the same goes for the IP
    // range. VPLS MAC ranges are not limited to one.
    EXPECT_EQ(r.AddMacVlanRange(EVPN::ConfigL2MacVlanRange()), 0u);
    EXPECT_EQ(r.GetMacVlanRanges().Size(), 1u);
    EXPECT_EQ(r.AddIpRange(EVPN::ConfigL2IPRange()), 1u);
    EXPECT_EQ(r.AddIpRange(EVPN::ConfigL2IPRange()), 0u);
    EXPECT_EQ(r.AddVplsMacRange(EVPN::ConfigL2VplsMacRange()), 1u);
    EXPECT_EQ(r.AddVplsMacRange(EVPN::ConfigL2VplsMacRange()), 2u);
    EXPECT_TRUE(r.RemoveVplsMacRange(1));
    // Removal closes the gap in the positions, but the remaining range keeps ID 2.
    EXPECT_EQ(r.GetVplsMacRangeAt(0)->GetId(), 2u);
    EXPECT_EQ(r.GetVplsMacRangeAt(1), nullptr);
    EXPECT_EQ(r.GetFirstMultiSegment(), nullptr);
    EXPECT_EQ(r.GetMultiSegmentAt(0), nullptr);
    EVPN::ConfigL2IPRange ip;
    ip.SetPrefixLength(30);
    // Modifying replaces the values under an existing ID and keeps the parent link. An ID that is
    // not in the list is refused.
    EXPECT_TRUE(r.ModifyIpRange(1, ip));
    EXPECT_EQ(r.GetFirstIpRange()->GetPrefixLength(), 30u);
    EXPECT_FALSE(r.ModifyIpRange(2, ip));
    EXPECT_EQ(r.GetIpRange(1)->GetParent(), &r);
}

// The child lists are made only when first reached; until then each reads,
// archives and copies as a list as made, and a list once used keeps its ID
// state through copies even when empty again.
TEST(VPNL2VCRange, ChildListsMadeOnFirstUseReadAsListsAsMade)
{
    // Being const, this range can be read only through the const getters, which must give an
    // answer although no list was made.
    const ConfigL2VCRange untouched;
    EXPECT_EQ(untouched.GetVplsMacRanges().Size(), 0u);
    EXPECT_EQ(untouched.GetFirstMacVlanRange(), nullptr);
    EXPECT_EQ(untouched.GetFirstIpRange(), nullptr);
    EXPECT_EQ(untouched.GetMultiSegmentCount(), 0u);
    ConfigL2VCRange reached;
    // These getters are called on a range that is not const, just to reach each list. The archive
    // must not tell a list that was reached from one that was not.
    reached.GetVplsMacRanges();
    reached.GetMacVlanRanges();
    reached.GetIpRanges();
    reached.GetMultiSegments();
    EXPECT_EQ(Bytes(reached), Bytes(untouched));

    ConfigL2VCRange used;
    // One range is added and removed, so the list is empty but ID 1 is used up.
    EXPECT_EQ(used.AddVplsMacRange(EVPN::ConfigL2VplsMacRange()), 1u);
    EXPECT_TRUE(used.RemoveVplsMacRange(1));
    ConfigL2VCRange copy(used);
    EXPECT_EQ(Bytes(copy), Bytes(used));
    EXPECT_EQ(copy.AddVplsMacRange(EVPN::ConfigL2VplsMacRange()), 2u) << "the copy's IDs go on from the used list's";
    EXPECT_EQ(copy.GetVplsMacRangeAt(0)->GetParent(), &copy);
    // Assigning from an untouched range must also drop the ID state, so the next range added gets
    // ID 1 again, not 3.
    copy = untouched;
    EXPECT_EQ(Bytes(copy), Bytes(untouched));
    EXPECT_EQ(copy.AddVplsMacRange(EVPN::ConfigL2VplsMacRange()), 1u);
}

TEST(VPNL2VCRange, CopySwapAndResetKeepTheParent)
{
    ConfigL2InterfaceRange holder = RangeOfType(5);
    ConfigL2VCRange& vc = AddTo(holder);
    vc.SetDescription("pw");
    vc.SetVcCount(2);
    vc.SetPerVcValue(4, 2);
    vc.AddVplsMacRange(EVPN::ConfigL2VplsMacRange());
    vc.AddMultiSegment(EVPN::ConfigL2VCMultiSegment());

    const ConfigL2VCRange copy(vc);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetId(), vc.GetId());
    EXPECT_EQ(copy.GetDescription(), "pw");
    EXPECT_EQ(copy.GetPerVcValues(), vc.GetPerVcValues());
    EXPECT_EQ(copy.GetVplsMacRangeAt(0)->GetParent(), &copy);
    // The children are separate objects: a shared child could not have the copy as its parent
    // while the original still owns it.
    EXPECT_NE(copy.GetVplsMacRangeAt(0), vc.GetVplsMacRangeAt(0));
    EXPECT_EQ(copy.GetFirstMultiSegment()->GetParent(), &copy);
    EXPECT_EQ(Bytes(copy), Bytes(vc));

    ConfigL2VCRange other;
    // Only the contents change sides. The holder stays the parent of vc, and the children moved to
    // the other range point to that one.
    other.Swap(vc);
    EXPECT_EQ(vc.GetParent(), &holder);
    EXPECT_EQ(other.GetParent(), nullptr);
    EXPECT_EQ(other.GetVplsMacRangeAt(0)->GetParent(), &other);
    EXPECT_EQ(vc.GetVplsMacRanges().Size(), 0u);

    vc = other;
    EXPECT_EQ(vc.GetParent(), &holder);
    EXPECT_EQ(vc.GetVplsMacRangeAt(0)->GetParent(), &vc);
    // Self-assignment has to leave the description and the rest in place.
    vc = vc;
    EXPECT_EQ(vc.GetDescription(), "pw");
    vc.Reset();
    EXPECT_EQ(vc.GetParent(), &holder);
    // Equal bytes mean that the ID is back at its default too; the parent is the one thing that
    // Reset leaves alone.
    EXPECT_EQ(Bytes(vc), Bytes(ConfigL2VCRange()));
}

// Every version from 1 to 16, each block with values other than the
// defaults: a version reads the blocks of its number and below, and up to
// version 14 the enable bits as single booleans after the flag word.
TEST(VPNL2VCRange, EachVersionReadsItsBlocks)
{
    EVPN::ConfigL2VCMultiSegment segment;
    segment.SetVcId(77);
    ConfigL2VCRange lists;
    lists.AddMultiSegment(segment);
    EVPN::ConfigL2IPRange ip;
    ip.SetPrefixLength(16);
    lists.AddIpRange(ip);
    EVPN::ConfigL2MacVlanRange mv;
    mv.SetCount(55);
    // ID 5 is added before ID 3, straight into the list because AddMacVlanRange takes only one.
    // The load below keeps a single range, ID 3 with count 33, and so goes by the lower ID and not
    // by the order of adding.
    lists.GetMacVlanRanges().AddCopyWithID(5, mv);
    mv.SetCount(33);
    lists.GetMacVlanRanges().AddCopyWithID(3, mv);
    lists.AddVplsMacRange(EVPN::ConfigL2VplsMacRange());
    EmProto_eHal::EVPLSId start;
    start.SetAssignedNumber(200);
    EmProto_eHal::EVPLSId step;
    step.SetSecondNumber(2);
    EmProto_eHal::ConfigLabelSpace space;
    space.SetStart(20);

    struct Block {
        // Both ends are included, and 99 stands for a block that has not been dropped by version
        // 16.
        unsigned from, upTo;
        std::string bytes;
    };
    // The order is that of the archive: blocks of newer versions come first and those of version 1
    // last. Moving an entry would shift every value read after it.
    const std::vector<Block> blocks = {
        {16, 99, Component()},
        {14, 99, "1025 "},  // option bits enabled, reserved bit 10
        {13, 99, Bytes(lists.GetMultiSegments())},
        {12, 99, "300 1000 16 5 6 0 2 3 "},
        {11, 99, "129 0 4 " + Bytes(start) + Bytes(step) + "11 1 12 1 " + Bytes(Ip("2.2.2.2")) + Bytes(Ip("3.3.3.3"))},
        {10, 14, "1 "},  // per-VC values off
        {9, 99, "3 31 61 32 2 5 "},
        {8, 99, Bytes(lists.GetIpRanges())},
        {7, 99, "18 " + Bytes(Ip("4.4.4.4")) + "9 "},
        {6, 99, "2 7 8 "},
        {5, 99, Bytes(lists.GetMacVlanRanges())},
        {4, 14, "1 "},  // aux flag
        {3, 99, "9 "},
        {2, 99, Bytes(lists.GetVplsMacRanges())},
        {1, 99, "42 " + Bytes(Ip("5.5.5.5")) + "100 "},
        {1, 14, "1 "},  // control word
        {1, 99, Bytes(space)},
        {1, 14, "1 "},  // MTU enabled
        {1, 99, "1500 "},
        {1, 14, "1 "},  // max cells enabled
        {1, 99, "2 "},
        {1, 14, "1 "},  // description enabled
        {1, 99, Text("d")},
        {1, 14, "1 "},  // CEM payload enabled
        {1, 99, "64 "},
        {1, 14, "1 "},  // CEM options enabled
        {1, 99, "7 3 "},  // CEM options, VC count
        {1, 14, "1 "},  // enabled
    };
    for (unsigned v = 1; v <= 16; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        std::string archive = std::to_string(v) + " ";
        for (const Block& b : blocks) {
            // Version 3, for example, gets "9 " and the VPLS MAC list, followed by the version 1
            // blocks including their single booleans.
            if (v >= b.from && v <= b.upTo) archive += b.bytes;
        }
        ConfigL2VCRange r;
        r.SetDescription("old");
        Read(r, archive);
        const bool loose = v <= 14;
        EXPECT_EQ(r.GetOptionBitsEnabled(), v >= 14);
        // Before version 14 the option bits keep their defaults, where bit 1 is on. The archived
        // flag word 1025 is 1024 + 1, so it clears bits 1 to 9.
        EXPECT_EQ(r.GetOptionBit(1), v < 14);
        // Bit 10 is set in the archived word and must be dropped by the load.
        EXPECT_EQ(r.GetFlags() & ConfigL2VCRange::kFlagReserved, 0u);
        EXPECT_EQ(r.GetMultiSegmentCount(), v >= 13 ? 1u : 0u);
        EXPECT_EQ(r.GetPayloadSize(), v >= 12 ? 300u : 0u);
        EXPECT_EQ(r.GetTdmBitRate(), v >= 12 ? 1000u : 0u);
        EXPECT_EQ(r.GetFreq(), v >= 12 ? 16u : 8u);
        EXPECT_EQ(r.GetSsrc(), v >= 12 ? 6u : 0u);
        EXPECT_EQ(r.GetTdmOptionCas(), v >= 12 ? 0u : 1u);
        EXPECT_EQ(r.GetTdmOptionByte(), v >= 12 ? 3u : 0u);
        EXPECT_EQ(r.GetFecType(), v >= 11 ? 129u : 128u);
        EXPECT_EQ(r.GetAutoDiscovery(), v >= 11 ? 0u : 1u);
        EXPECT_EQ(r.GetVplsIdCount(), v >= 11 ? 4u : 1u);
        EXPECT_EQ(r.GetVplsIdStart().GetAssignedNumber(), v >= 11 ? 200u : 100u);
        EXPECT_EQ(r.GetVplsIdStep().GetSecondNumber(), v >= 11 ? 2u : 1u);
        EXPECT_EQ(r.GetTargetAiiNumber(), v >= 11 ? 12u : 0u);
        EXPECT_EQ(r.GetTargetAiiAddress(), Ip(v >= 11 ? "3.3.3.3" : "0.0.0.0"));
        // The boolean exists in versions 10 to 14 only. From 15 on the flag word decides, and
        // there the bit is clear.
        EXPECT_EQ(r.GetPerVcValuesOff(), v >= 10 && v <= 14);
        EXPECT_EQ(r.GetTdmFlags(), v >= 9 ? 3u : 0u);
        EXPECT_EQ(r.GetExtraValue28(), v >= 9 ? 61u : 60u);
        EXPECT_EQ(r.GetExtraValue31(), v >= 9 ? 5u : 1u);
        // Versions below 8 carry no IP range, yet the load leaves one default range with prefix
        // length 24. The MAC/VLAN range below is filled in the same way before version 5, with ID
        // 1 and count 1.
        ASSERT_EQ(r.GetIpRanges().Size(), 1u);
        EXPECT_EQ(r.GetFirstIpRange()->GetPrefixLength(), v >= 8 ? 16u : 24u);
        EXPECT_EQ(r.GetFirstIpRange()->GetParent(), &r);
        EXPECT_EQ(r.GetIpAddressFamily(), v >= 7 ? 18u : 17u);
        EXPECT_EQ(r.GetIpAddress(), Ip(v >= 7 ? "4.4.4.4" : "0.0.0.0"));
        EXPECT_EQ(r.GetIpAddressParameter(), v >= 7 ? 9u : 1u);
        // The archive holds two values, 7 and 8, but a VC count of 3, so the list is extended by a
        // 0. When the values are switched off it is empty.
        const std::vector<uint32_t> perVc = r.GetPerVcValuesOff() ? std::vector<uint32_t>{}
                                            : v >= 6              ? std::vector<uint32_t>{7, 8, 0}
                                                                  : std::vector<uint32_t>{0, 0, 0};
        EXPECT_EQ(r.GetPerVcValues(), perVc);
        ASSERT_EQ(r.GetMacVlanRanges().Size(), 1u);
        EXPECT_EQ(r.GetFirstMacVlanRange()->GetId(), v >= 5 ? 3u : 1u);
        EXPECT_EQ(r.GetFirstMacVlanRange()->GetCount(), v >= 5 ? 33u : 1u);
        EXPECT_EQ(r.GetAuxFlag(), v >= 4 && v <= 14);
        EXPECT_EQ(r.GetVcIdStep(), v >= 3 ? 9u : 1u);
        EXPECT_EQ(r.GetVplsMacRanges().Size(), v >= 2 ? 1u : 0u);
        EXPECT_EQ(r.GetId(), 42u);
        EXPECT_EQ(r.GetPeerAddress(), Ip("5.5.5.5"));
        EXPECT_EQ(r.GetVcId(), 100u);
        EXPECT_EQ(r.GetLabelSpace().GetStart(), 20u);
        EXPECT_EQ(r.GetMtu(), 1500u);
        EXPECT_EQ(r.GetMaxATMCells(), 2u);
        EXPECT_EQ(r.GetDescription(), "d");
        EXPECT_EQ(r.GetCemPayloadBytes(), 64u);
        EXPECT_EQ(r.GetCemOptions(), 7u);
        EXPECT_EQ(r.GetVcCount(), 3u);
        // Up to version 14 the booleans set the enable bits; the flag word
        // of versions 14 to 16 has them clear.
        EXPECT_EQ(r.GetControlWord(), loose);
        EXPECT_EQ(r.GetMtuEnabled(), loose);
        EXPECT_EQ(r.GetMaxATMCellsEnabled(), loose);
        EXPECT_EQ(r.GetDescriptionEnabled(), loose);
        EXPECT_EQ(r.GetCemPayloadEnabled(), loose);
        EXPECT_EQ(r.GetCemOptionsEnabled(), loose);
        EXPECT_EQ(r.IsEnabled(), loose);
        EXPECT_EQ(r.GetParent(), nullptr);
    }
}

TEST(VPNL2VCRange, WrittenFormReadsBackTheSame)
{
    ConfigL2InterfaceRange holder = RangeOfType(23);
    ConfigL2VCRange& vc = AddTo(holder);
    // Options and header are switched on before the freq, which would otherwise be refused and
    // keep its default of 8.
    vc.SetTdmOptionsEnabled(true);
    vc.SetIncludeRTPHeader(true);
    vc.SetFreq(64);
    vc.SetDescription("circuit");
    vc.SetVcCount(2);
    vc.SetPerVcValue(3, 1);
    vc.SetPeerAddress(Ip("192.0.2.1"));
    vc.AddVplsMacRange(EVPN::ConfigL2VplsMacRange());
    vc.AddMultiSegment(EVPN::ConfigL2VCMultiSegment());
    vc.AddMacVlanRange(EVPN::ConfigL2MacVlanRange());
    vc.AddIpRange(EVPN::ConfigL2IPRange());
    const std::string bytes = Bytes(vc);
    // 3 is the length of "16 ", the version the range is written as.
    EXPECT_EQ(bytes.substr(0, 3 + Component().size()), "16 " + Component());

    ConfigL2VCRange& read = AddTo(holder);
    Read(read, bytes);
    // The ID is part of the archive. This range was added as the second one, so the bytes can
    // match only if the load took over the ID of the first.
    EXPECT_EQ(Bytes(read), bytes);
    EXPECT_EQ(read.GetParent(), &holder) << "a load keeps the parent";
    EXPECT_EQ(read.GetVplsMacRangeAt(0)->GetParent(), &read);
}

TEST(VPNL2VCRange, UnknownVersionsAreRefused)
{
    // 0 and 17 lie next to the accepted versions 1 to 16. 4294967295 is the largest 32-bit number
    // and would be -1 if it were compared as signed.
    for (const char* archive : {"0 ", "17 ", "4294967295 "}) {
        ConfigL2VCRange r;
        EXPECT_EQ(SerializeErrorOf([&] { Read(r, archive); }), "EVPN::ConfigL2VCRange::SerializeIn") << archive;
    }
}

// The per-VC values go through the archive's list writer, which wants a
// storing archive.
TEST(VPNL2VCRange, WritingNeedsAStoringArchive)
{
    const ConfigL2VCRange r;
    // An archive made without arguments is not a storing one, so writing fails once the per-VC
    // list is reached, even though that list is empty.
    EmProto_EArchive ar;
    EXPECT_EQ(SerializeErrorOf([&] { r.SerializeOut(ar); }), "template<ItemType> SerializeOut(..,list)");
    ConfigL2VCRange read;
    EmProto_EArchive storing = TestWriter();
    storing.PutUnsigned(6);  // version 6 begins with the per-VC values
    // The error names the list reader and not the VC range, so the version number was accepted
    // before the storing archive was refused.
    EXPECT_EQ(SerializeErrorOf([&] { read.SerializeIn(storing); }), "template<ItemType> SerializeIn(..,list)");
}
